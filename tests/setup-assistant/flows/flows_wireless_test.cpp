// The wizard on a PC with a wireless interface (the stand-in wireless
// service over the PC's link): the new station's own network joined and the
// station found over it, then a network of its own, joining the home
// network, or extending it.
#include <gtest/gtest.h>

#include "NewStationSteps.h"

#include <prsht.h>

#include "WirelessTestSupport.h"
#include "basestation/core/WizardConverters.h"
#include "basestation/net/UnusedAddress.h"
#include "framework/Strings.h"
#include "setup-assistant/app/CBaseStationManager.h"

using namespace flowtest;
using managertest::Number;
using managertest::Store;
using managertest::Text;
namespace n = uinode;

namespace {

const char kNewNetwork[] = "Orbel Network 0a0b0c";
const uint32_t kCompactModel = 102;

uint32_t NobodyAnswers(uint32_t) { return kArpNoReply; }

class WirelessFlow : public NewStationSteps {
 protected:
  void SetUp() override {
    NewStationSteps::SetUp();
    if (IsSkipped()) return;
    provisioning.reset(new ProvisioningServer);
    standin.reset(new StandinDll("capabilities"));
    ASSERT_NE(standin->control(), nullptr);
    const std::wstring guid = AdapterGuid(managertest::kPcAddress);
    ASSERT_FALSE(guid.empty()) << "no adapter with " << managertest::kPcAddress;
    (*standin)->AddInterface(guid.c_str(), TRUE);
    const DWORD wpa2[] = {kWzcAuthWpa2Psk, kWzcPrivacyAes, 6, 6};
    (*standin)->SetCapabilities(wpa2, 2);
    // The new station's own network, open, as it leaves the factory.
    WzcStandinNetwork air = AirNetwork(kNewNetwork, kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0, 2);
    std::memcpy(air.bssid, managertest::kNewStationMac, 6);
    (*standin)->AddNetwork(air);
    SetArpProbe(&NobodyAnswers);
  }
  void TearDown() override {
    FlowTest::TearDown();
    if (standin && standin->control() != nullptr) {
      EXPECT_EQ((*standin)->Outstanding(), 0) << "buffers the wireless service handed out were not given back";
    }
    standin.reset();
    provisioning.reset();
    SetArpProbe(nullptr);
  }

  // The key of a network's passphrase at a security level.
  static std::vector<uint8_t> KeyOf(const char* ssid, uint32_t level, const char16_t* passphrase) {
    CBaseStation like;
    like.m_networkName = std::u16string(ssid, ssid + std::strlen(ssid));
    like.m_securityLevel = level;
    like.m_networkKey = passphrase;
    std::vector<uint8_t> key;
    CBaseStationAccess access;
    EXPECT_EQ(access.MakeWirelessProfile(&like, key), 0);
    return key;
  }
  static std::vector<uint8_t> Wpa2Key(const char* ssid, const char16_t* passphrase) {
    return KeyOf(ssid, kSecLevelWPA2, passphrase);
  }

  // A WPA2 network in the air whose key is that of `passphrase`, sent by
  // the station `bssid`.
  void AddWpa2Network(const char* ssid, const char16_t* passphrase, const uint8_t bssid[6]) {
    const std::vector<uint8_t> key = Wpa2Key(ssid, passphrase);
    ASSERT_EQ(key.size(), 32u);
    AddAirNetwork(AirNetwork(ssid, kWzcAuthWpa2Psk, kWzcPrivacyAes, key.data(), 32, 2), bssid);
  }
  // A 128-bit WEP network whose key the station makes of `passphrase`.
  void AddWepNetwork(const char* ssid, const char16_t* passphrase, const uint8_t bssid[6]) {
    const std::vector<uint8_t> key = KeyOf(ssid, kSecLevelWEP128, passphrase);
    ASSERT_EQ(key.size(), 13u);
    AddAirNetwork(AirNetwork(ssid, kWzcAuthShared, kWzcPrivacyWep, key.data(), 13, 2), bssid);
  }
  void AddAirNetwork(WzcStandinNetwork air, const uint8_t bssid[6]) {
    std::memcpy(air.bssid, bssid, 6);
    (*standin)->AddNetwork(air);
  }

  std::string Associated() {
    char ssid[33] = {};
    (*standin)->GetAssociated(ssid);
    return ssid;
  }

  // The last list of preferred networks the PC's service was given.
  std::vector<WzcStandinGivenEntry> LastGivenList() {
    const DWORD lists = (*standin)->ListsGiven();
    if (lists == 0) return {};
    return GivenList(lists - 1);
  }
  std::vector<WzcStandinGivenEntry> GivenList(DWORD i) {
    std::vector<WzcStandinGivenEntry> entries(8);
    entries.resize((*standin)->GivenList(i, entries.data(), 8, nullptr));
    return entries;
  }

  // Welcome, "a new base station", its network joined from the intro, and
  // the station read over it.
  void ThroughTheIntro() {
    ThroughTheWelcome();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::UnconfEZIntro));
    Next();
    // Every station on the test's one link answers on whichever network
    // the PC joined: with the home station there too, the user picks the
    // new one from the list.
    if (withHomeStation) PickFromTheList();
    ASSERT_TRUE(WaitForPage(n::CreateOrJoinNetwork, 60000));
  }

  // A network of the station's own: its name and security, its WAN port
  // left on DHCP.
  void ThroughAnOwnNetwork() {
    Click(IDC_CJ_CREATE);
    Next();
    ThroughNameAndSecurity();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    Click(IDC_DHCP_USE);
    Next();
  }

  // Through the intro to an existing network: joining it or extending it.
  void ThroughTheIntroTo(UINT joinOrExtend) {
    ThroughTheIntro();
    if (HasFatalFailure()) return;
    Click(IDC_CJ_FIRST);
    Next();
    ASSERT_TRUE(WaitForPage(n::JoinOrExtendNetwork));
    Click(joinOrExtend);
    Next();
  }

  // Joining or extending: the network picked on the list page with the
  // station's new name.
  void PickNetwork(const std::wstring& node, const wchar_t* network) {
    ASSERT_TRUE(WaitForPage(node));
    HWND combo = GetDlgItem(Page(), IDC_JS_NETWORK);
    int index = -1;
    for (int i = 0; i < 100 && index < 0; ++i) {
      index = static_cast<int>(
          SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(network)));
      if (index < 0) Sleep(50);
    }
    ASSERT_GE(index, 0) << "the list has no " << fw::WideToUtf8(network);
    Choose(IDC_JS_NETWORK, index);
    Type(IDC_JS_NAME, L"Porch");
  }

  CBaseStation* Listed(const uint8_t mac[6]) {
    CBaseStation* found = nullptr;
    OnUi([&] { found = SheetObject().GetStationManager()->FindBaseStationByMAC(mac); });
    return found;
  }

  std::unique_ptr<ProvisioningServer> provisioning;
  std::unique_ptr<StandinDll> standin;
};

class WirelessNewStation : public WirelessFlow {};

// The nodes up to the question whether to create a network or use one:
// with the home station answering on the link too, the new station's
// network holds two stations, and the user picks the new one from the list.
const std::vector<std::wstring> kToCreateOrJoin{
    n::WelcomeScreen,          n::WelcomeBack,        n::UnconfEZIntro, n::AskWhichUnconfVentoraBaseStation,
    n::CheckBSFirmwareVersion, n::CreateOrJoinNetwork};
// Extending, the main station is read once more before its write; that
// read chooses no node, and its choice is logged as the empty name.
const wchar_t kMainRead[] = L"";

// Join and extend find the home station's network beside the new one.
class WirelessHome : public WirelessFlow {
 protected:
  WirelessHome() { withHomeStation = true; }
  void SetUp() override {
    WirelessFlow::SetUp();
    if (IsSkipped()) return;
    AddWpa2Network("Home Net", u"correct horse battery", managertest::kHomeStationMac);
  }
};

// The home network is protected by 128-bit WEP, its key made of a pass
// phrase that is not of a key's size.
class WirelessWepHome : public WirelessFlow {
 protected:
  WirelessWepHome() { withHomeStation = true; }
  void SetUp() override {
    WirelessFlow::SetUp();
    if (IsSkipped()) return;
    AddWepNetwork("Home Net", u"abcdefg", managertest::kHomeStationMac);
  }
};

// Extending the home network with a new station whose password is no
// longer the one the wizard read it with: a write of this run gave it
// another, or someone changed it meanwhile. The station asks for the
// password it stores.
class ExtendRetry : public WirelessHome {
 protected:
  void SetUp() override {
    WirelessHome::SetUp();
    if (IsSkipped()) return;
    newStation.Reset("password_in_store=true");
    // The user types the home network's password (for each join that
    // needs it) and the main station's.
    managertest::User::Get().networkPasswords = {L"correct horse battery", L"correct horse battery"};
    managertest::User::Get().stationPasswords = {L"sesame"};
  }

  // Back, page by page, to `node`.
  void BackTo(const std::wstring& node) {
    for (int i = 0; i < 12 && CurrentNode() != node; ++i) Back();
    ASSERT_TRUE(WaitForPage(node));
  }

  // The home network chosen to extend, and Next; meanwhile someone gives
  // the new station another password.
  void ExtendAfterThePasswordChanged() {
    ThroughTheIntroTo(IDC_JE_EXTEND);
    if (HasFatalFailure()) return;
    PickNetwork(n::SelectNetworkToExtend, L"Home Net");
    newStation.Set("syPW", managertest::Bytes("harbour light"));
    Next();
  }

  // The extension as the stations keep it; the new station still opens
  // with `password`.
  void ExpectExtended(const char* password) {
    EXPECT_EQ(Number(homeStation.GetStore(), "wdFl"), 1u);
    const Store remote = newStation.GetStore();
    EXPECT_EQ(Text(remote, "raNm"), "Home Net");
    EXPECT_EQ(Number(remote, "wdFl"), 2u);
    EXPECT_EQ(Text(remote, "syNm"), "Porch");
    EXPECT_EQ(Text(remote, "syPW"), password);
    EXPECT_EQ(Associated(), "Home Net");
  }
};

const wchar_t kNewStationName[] = L"Orbel Ventora 0a0b0c";

}  // namespace

TEST_F(WirelessNewStation, ItsNetworkIsJoinedTheStationConfiguredAndThePcFollowsTheNewName) {
  // A public WAN address: no bridge-mode question on the way.
  newStation.Set("waIP", Be32(0xCB007105));
  bool overWireless = false;
  RunWizard([&] {
    ThroughTheIntro();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Associated(), kNewNetwork);
    CBaseStation* station = Listed(managertest::kNewStationMac);
    ASSERT_NE(station, nullptr);
    OnUi([&] { overWireless = station->m_resolvedOverWireless != 0; });
    ThroughAnOwnNetwork();
    if (HasFatalFailure()) return;
    // The station comes back under its new name, with the new key.
    AddWpa2Network("Lighthouse", u"keep the light on", managertest::kNewStationMac);
    ThroughPasswordAndWrite();
  });
  EXPECT_TRUE(overWireless) << "the station was found on the wireless interface";

  // The only new station found is the one set up: no list to choose from.
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::CheckBSFirmwareVersion, n::CreateOrJoinNetwork,
              n::NetworkNameSetup, n::WirelessSecuritySetup, n::DHCPSettings, n::BasePWSetup, n::ConfirmEntireConfig,
              n::Congrats});
  EXPECT_EQ(managertest::User::Get().networkPrompts, 0);

  const Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "raNm"), "Lighthouse");
  EXPECT_EQ(Text(store, "raCr"), "keep the light on");
  EXPECT_EQ(Text(store, "syNm"), "Lamp Room");

  // The PC's profile names the new network, with its key, and it is on it.
  const std::vector<WzcStandinGivenEntry> given = LastGivenList();
  ASSERT_FALSE(given.empty());
  EXPECT_STREQ(given[0].ssid, "Lighthouse");
  EXPECT_EQ(given[0].privacy, kWzcPrivacyAes);
  EXPECT_EQ(given[0].keyLength, 32u);
  EXPECT_EQ(Associated(), "Lighthouse");
}

// A new network protected by 128-bit WEP with 26 letters for its password:
// no key in hexadecimal, so the user is asked, says Yes, and the station
// and the PC both make the key of exactly those letters.
TEST_F(WirelessNewStation, AWepPasswordOfTwentySixLettersIsAskedAboutAndBothSidesMakeTheKeyOfIt) {
  const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz";
  const std::wstring question =
      L"The password you entered should be 13 characters, or 26 hexadecimal digits, for compatibility with "
      L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password.";
  // What any computer makes of the letters (and nothing else) as a pass phrase.
  const uint8_t key[13] = {0xa0, 0x04, 0x8b, 0x16, 0xfd, 0x21, 0x4b, 0x17, 0xfc, 0x5e, 0x22, 0xe3, 0xd3};
  newStation.Set("waIP", Be32(0xCB007105));
  managertest::User::Get().messageAnswers = {IDYES};
  RunWizard([&] {
    ThroughTheIntro();
    if (HasFatalFailure()) return;
    Click(IDC_CJ_CREATE);
    Next();
    ThroughNameAndSecurity(IDC_SEC_WEP, kLetters);
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    EXPECT_EQ(managertest::User::Get().messages, std::vector<std::wstring>{question});
    Click(IDC_DHCP_USE);
    Next();
    // The station comes back on its new network, with that key.
    AddAirNetwork(AirNetwork("Lighthouse", kWzcAuthShared, kWzcPrivacyWep, key, 13, 2), managertest::kNewStationMac);
    ThroughPasswordAndWrite();
  });
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::CheckBSFirmwareVersion, n::CreateOrJoinNetwork,
              n::NetworkNameSetup, n::WirelessSecuritySetup, n::DHCPSettings, n::BasePWSetup, n::ConfirmEntireConfig,
              n::Congrats});
  const Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "raNm"), "Lighthouse");
  EXPECT_EQ(Number(store, "raWM"), 2u);
  EXPECT_EQ(Text(store, "raCr"), "abcdefghijklmnopqrstuvwxyz") << "what was typed, and nothing else";
  EXPECT_EQ(store.at("raWE"), std::vector<uint8_t>(key, key + 13));
  const std::vector<WzcStandinGivenEntry> given = LastGivenList();
  ASSERT_FALSE(given.empty());
  EXPECT_STREQ(given[0].ssid, "Lighthouse");
  EXPECT_EQ(std::vector<uint8_t>(given[0].key, given[0].key + given[0].keyLength), std::vector<uint8_t>(key, key + 13));
  EXPECT_EQ(Associated(), "Lighthouse");
}

TEST_F(WirelessHome, TheCompactStationJoinsTheHomeNetwork) {
  RunWizard([&] {
    ThroughTheIntroTo(IDC_JE_JOIN);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::SelectNetworkToJoin));
    // Nothing is chosen for the user, least of all the station's own
    // network, which it cannot join.
    HWND combo = GetDlgItem(Page(), IDC_JS_NETWORK);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"Orbel Network 0a0b0c")),
              CB_ERR);
    Type(IDC_JS_NAME, L"Porch");
    EXPECT_FALSE(NextEnabled());
    PickNetwork(n::SelectNetworkToJoin, L"Home Net");
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(Page(), IDC_JS_PASSWORD))) << "no saved profile: the key is typed";
    Type(IDC_JS_PASSWORD, L"correct horse battery");
    Type(IDC_JS_VERIFY, L"correct horse battery");
    Next();
    ASSERT_TRUE(WaitForPage(n::BasePWSetup));
    Type(IDC_BPW_PASSWORD, L"open sesame");
    Type(IDC_BPW_VERIFY, L"open sesame");
    Next();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    // The summary names the network the station will be on.
    EXPECT_EQ(guitest::WindowText(GetDlgItem(Page(), IDC_SUM_NETWORK_NAME)), L"Home Net");
    Next();
    ASSERT_TRUE(WaitForPage(n::CongratsWhenJoin, 120000));
    Finish();
  });
  ExpectPath(Then(kToCreateOrJoin, {n::JoinOrExtendNetwork, n::SelectNetworkToJoin, n::BasePWSetup,
                                    n::ConfirmEntireConfig, n::CongratsWhenJoin}));
  const Store store = newStation.GetStore();
  EXPECT_EQ(Number(store, "syAP"), kCompactModel);
  EXPECT_EQ(Text(store, "raNm"), "Home Net");
  EXPECT_EQ(Number(store, "raSt"), 1u) << "a client of the home network";
  EXPECT_EQ(Text(store, "syNm"), "Porch");
  EXPECT_EQ(Associated(), "Home Net");
}

TEST_F(WirelessWepHome, AJoinKeyOfAnotherSizeIsAskedAboutNoStaysAndYesGoesOn) {
  const std::wstring question =
      L"The password you entered should be 13 characters, or 26 hexadecimal digits, for compatibility with "
      L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password.";
  managertest::User::Get().messageAnswers = {IDNO, IDYES};
  RunWizard([&] {
    ThroughTheIntroTo(IDC_JE_JOIN);
    if (HasFatalFailure()) return;
    PickNetwork(n::SelectNetworkToJoin, L"Home Net");
    Type(IDC_JS_PASSWORD, L"abcdefg");
    Type(IDC_JS_VERIFY, L"abcdefg");
    Next(false);
    ASSERT_TRUE(WaitForPage(n::SelectNetworkToJoin));
    EXPECT_EQ(managertest::User::Get().messages, std::vector<std::wstring>{question});
    Next();
    ThroughPasswordAndWrite(n::CongratsWhenJoin);
  });
  EXPECT_EQ(managertest::User::Get().messages, (std::vector<std::wstring>{question, question}));
  ExpectPath(Then(kToCreateOrJoin, {n::JoinOrExtendNetwork, n::SelectNetworkToJoin, n::BasePWSetup,
                                    n::ConfirmEntireConfig, n::CongratsWhenJoin}));
  const Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "raNm"), "Home Net");
  EXPECT_EQ(Text(store, "raCr"), "abcdefg");
  EXPECT_EQ(Number(store, "raSt"), 1u) << "a client of the home network";
  EXPECT_EQ(Associated(), "Home Net");
}

TEST_F(WirelessHome, JoiningThroughTheSavedProfileGivesTheStationItsKeyAndKeepsTheProfile) {
  // This PC has joined the home network before: its saved profile holds the
  // network's key, and the user says to use it.
  const std::vector<uint8_t> homeKey = Wpa2Key("Home Net", u"correct horse battery");
  ASSERT_EQ(homeKey.size(), 32u);
  const size_t entrySize = (*standin)->LayoutKind() == 1 ? 160 : 712;
  const std::vector<uint8_t> preferred =
      ListOf(0, {PatternedEntry(entrySize, "Home Net", kWzcAuthWpa2Psk, kWzcPrivacyAes, homeKey.data(), 32)});
  (*standin)->SetPreferredListBytes(preferred.data(), static_cast<DWORD>(preferred.size()));
  managertest::User::Get().messageAnswers = {IDYES};
  RunWizard([&] {
    ThroughTheIntroTo(IDC_JE_JOIN);
    if (HasFatalFailure()) return;
    PickNetwork(n::SelectNetworkToJoin, L"Home Net");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Page(), IDC_JS_PASSWORD))) << "the saved profile gives the key";
    Next();
    ThroughPasswordAndWrite(n::CongratsWhenJoin);
  });
  ExpectPath(Then(kToCreateOrJoin, {n::JoinOrExtendNetwork, n::SelectNetworkToJoin, n::BasePWSetup,
                                    n::ConfirmEntireConfig, n::CongratsWhenJoin}));
  const std::vector<std::wstring>& messages = managertest::User::Get().messages;
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].rfind(L"The Ventora Setup Assistant found a wireless network profile for the network "
                              L"\"Home Net\" on your computer.", 0),
            0u);
  EXPECT_EQ(managertest::User::Get().networkPrompts, 0);

  // The station joins with the profile's key: the pre-shared key itself.
  const Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "raNm"), "Home Net");
  EXPECT_EQ(Number(store, "raSt"), 1u);
  std::string hex;
  for (uint8_t b : homeKey) {
    static const char kHex[] = "0123456789abcdef";
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  EXPECT_EQ(Text(store, "raCr"), hex);

  // The PC's profile of the home network never took another key, and the PC
  // is back on the network through it.
  for (DWORD i = 0; i < (*standin)->ListsGiven(); ++i)
    for (const WzcStandinGivenEntry& e : GivenList(i))
      if (std::string(e.ssid) == "Home Net") {
        EXPECT_EQ(std::vector<uint8_t>(e.key, e.key + e.keyLength), homeKey) << "list " << i;
      }
  EXPECT_EQ(Associated(), "Home Net");
}

TEST_F(WirelessHome, TheNewStationExtendsTheHomeNetwork) {
  // The user types the home network's password and the main station's.
  managertest::User::Get().networkPasswords = {L"correct horse battery"};
  managertest::User::Get().stationPasswords = {L"sesame"};
  RunWizard([&] {
    ThroughTheIntroTo(IDC_JE_EXTEND);
    if (HasFatalFailure()) return;
    PickNetwork(n::SelectNetworkToExtend, L"Home Net");
    Next();
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  });
  ExpectPath(Then(kToCreateOrJoin, {n::JoinOrExtendNetwork, n::SelectNetworkToExtend, n::ExtendOneMainBaseStation,
                                    kMainRead, n::Congrats}));
  const Store main = homeStation.GetStore();
  EXPECT_EQ(Number(main, "wdFl"), 1u);
  EXPECT_EQ(Text(main, "raNm"), "Home Net");
  const Store remote = newStation.GetStore();
  EXPECT_EQ(Text(remote, "raNm"), "Home Net");
  EXPECT_EQ(Number(remote, "wdFl"), 2u);
  EXPECT_EQ(Associated(), "Home Net");
  EXPECT_NE(Log().find(L"master is up."), std::wstring::npos);
  EXPECT_EQ(Log().find(L"Rollback"), std::wstring::npos);
}

TEST_F(WirelessHome, ExtendingWpa2WithoutWpaOverWdsIsRefused) {
  // The new station cannot carry WPA over its link to the main one.
  newStation.Set("feat", managertest::Bytes("WPA-AES-WDS-"));
  const Store homeBefore = homeStation.GetStore();
  RunWizard([&] {
    ThroughTheIntroTo(IDC_JE_EXTEND);
    if (HasFatalFailure()) return;
    PickNetwork(n::SelectNetworkToExtend, L"Home Net");
    Next();
    ASSERT_TRUE(WaitForPage(n::ExtendNotAllowedOnWPAT38Remote, 60000));
  });
  EXPECT_EQ(managertest::ChangedCodes(homeBefore, homeStation.GetStore()), std::set<std::string>());
  for (const StationEvent& e : homeStation.Log("request"))
    EXPECT_NE(e.Field("command"), "21") << "nothing is written to the main station";
  ExpectPath(Then(kToCreateOrJoin,
                  {n::JoinOrExtendNetwork, n::SelectNetworkToExtend, n::ExtendNotAllowedOnWPAT38Remote}));
}

TEST_F(WirelessHome, ARemoteThatRefusesItsWriteTakesTheMainStationBack) {
  // The new station refuses its new network name: the main station, already
  // written, is rolled back.
  newStation.Reset("element_status={\"72614e6d\":-12}");
  // The user types the home network's password and the main station's.
  managertest::User::Get().networkPasswords = {L"correct horse battery"};
  managertest::User::Get().stationPasswords = {L"sesame"};
  const Store homeBefore = homeStation.GetStore();
  RunWizard([&] {
    ThroughTheIntroTo(IDC_JE_EXTEND);
    if (HasFatalFailure()) return;
    PickNetwork(n::SelectNetworkToExtend, L"Home Net");
    Next();
    ASSERT_TRUE(WaitForPage(n::CannotWriteToVentora, 120000));
  });
  const std::wstring log = Log();
  EXPECT_NE(log.find(L"writing to remote failed"), std::wstring::npos);
  EXPECT_NE(log.find(L"Rollback: Finished with error code 0"), std::wstring::npos);
  std::vector<std::string> mainWrites;
  for (const StationEvent& e : homeStation.Log("request"))
    if (e.Field("command") == "21") mainWrites.push_back(e.Field("status"));
  EXPECT_EQ(mainWrites, (std::vector<std::string>{"0", "0"})) << "written, then taken back";
  EXPECT_EQ(managertest::ChangedCodes(homeBefore, homeStation.GetStore()), std::set<std::string>());
  EXPECT_NE(Text(newStation.GetStore(), "raNm"), "Home Net");
  ExpectPath(Then(kToCreateOrJoin, {n::JoinOrExtendNetwork, n::SelectNetworkToExtend, n::ExtendOneMainBaseStation,
                                    kMainRead, n::CannotWriteToVentora}));
}

TEST_F(WirelessHome, StartAgainOnTheHomeStationCreatesANewNetworkAndThePcFollowsIt) {
  // The user types the home network's password and then the station's.
  managertest::User::Get().networkPasswords = {L"correct horse battery"};
  managertest::User::Get().stationPasswords = {L"sesame"};
  const Store before = homeStation.GetStore();
  RunWizard([&] {
    ToWelcomeBack({managertest::kNewStationMac, managertest::kHomeStationMac});
    if (HasFatalFailure()) return;
    ChangeSettingsOnAnExistingStation();
    // Two networks, each with its station: the user picks the home one,
    // then the home station among those that answer on it.
    ASSERT_TRUE(WaitForPage(n::AskWhichNetwork, 60000));
    ASSERT_TRUE(SelectRow(IDC_SN_LIST, kHomeStationMacText));
    Next();
    ASSERT_TRUE(WaitForPage(n::AskWhichVentoraBaseStation, 60000));
    ASSERT_TRUE(SelectRow(IDC_SB_LIST, kHomeStationMacText));
    Next();
    ASSERT_TRUE(WaitForPage(n::CurrentSettings, 60000));
    Click(IDC_CS_START_AGAIN);
    ASSERT_TRUE(WaitForPage(n::CreateOrJoinNetworkOnStartAgain, 60000));
    Click(IDC_CJ_CREATE);
    Next();
    ASSERT_TRUE(WaitForPage(n::NetworkNameSetup));
    Type(IDC_NN_NETWORK_NAME, L"Harbour");
    Next();
    ASSERT_TRUE(WaitForPage(n::WirelessSecuritySetup));
    Next();
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    Next();
    ASSERT_TRUE(WaitForPage(n::BasePWSetup));
    Next();
    // The station comes back under its new name, with the key it kept.
    AddWpa2Network("Harbour", u"correct horse battery", managertest::kHomeStationMac);
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    Next();
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  });
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichNetwork, n::AskWhichVentoraBaseStation,
              n::CheckBSFirmwareVersion, n::CurrentSettings, n::CreateOrJoinNetworkOnStartAgain, n::NetworkNameSetup,
              n::WirelessSecuritySetup, n::DHCPSettings, n::BasePWSetup, n::ConfirmEntireConfig, n::Congrats});
  EXPECT_EQ(managertest::User::Get().networkPrompts, 1);
  EXPECT_EQ(managertest::User::Get().stationPrompts, 1);
  const Store after = homeStation.GetStore();
  EXPECT_EQ(Text(after, "raNm"), "Harbour");
  EXPECT_EQ(Text(after, "raCr"), "correct horse battery");
  EXPECT_EQ(SecurityModeToLevel(Number(after, "raWM")), kSecLevelWPA2);
  for (const char* code : {"syNm", "syPW", "raSt", "waCV"}) EXPECT_EQ(Text(after, code), Text(before, code)) << code;
  EXPECT_EQ(Text(newStation.GetStore(), "raNm"), "Orbel Network 0a0b0c") << "the other station is left alone";
  EXPECT_EQ(Associated(), "Harbour");
}

TEST_F(ExtendRetry, AStationThatTookItsNewPasswordInAPartWriteExtendsTheNetworkWithIt) {
  // A network of its own first: the station refuses its new name, takes
  // the rest, its new password among them, and restarts.
  newStation.Reset("password_in_store=true element_status={\"73794e6d\":-12}");
  // A public WAN address: no bridge-mode question on the way.
  newStation.Set("waIP", Be32(0xCB007105));
  RunWizard([&] {
    ThroughTheIntro();
    if (HasFatalFailure()) return;
    ThroughAnOwnNetwork();
    if (HasFatalFailure()) return;
    ThroughPasswordToTheWrite(n::CannotWriteToVentora);
    if (HasFatalFailure()) return;
    // The user goes Back and extends the home network instead: the pages
    // hold the station as it was read, the station wants "open sesame".
    newStation.Switch("element_status={}");
    BackTo(n::CreateOrJoinNetwork);
    if (HasFatalFailure()) return;
    Click(IDC_CJ_FIRST);
    Next();
    ASSERT_TRUE(WaitForPage(n::JoinOrExtendNetwork));
    Click(IDC_JE_EXTEND);
    Next();
    PickNetwork(n::SelectNetworkToExtend, L"Home Net");
    Next();
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  });
  ExpectPath(Then(kToCreateOrJoin,
                  {n::NetworkNameSetup, n::WirelessSecuritySetup, n::DHCPSettings, n::BasePWSetup,
                   n::ConfirmEntireConfig, n::CannotWriteToVentora, n::JoinOrExtendNetwork, n::SelectNetworkToExtend,
                   n::ExtendOneMainBaseStation, kMainRead, n::Congrats}));
  // Only the main station's password was asked for.
  EXPECT_EQ(managertest::User::Get().stationPromptNames, std::vector<std::wstring>{L"Home"});
  EXPECT_NE(Log().find(L"Trying to write to base station with the new password"), std::wstring::npos);
  ExpectExtended("open sesame");
}

TEST_F(ExtendRetry, ARemoteWhosePasswordChangedMeanwhileIsAskedForByItsName) {
  managertest::User::Get().stationPasswords = {L"sesame", L"harbour light"};
  RunWizard([&] {
    ExtendAfterThePasswordChanged();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  });
  ExpectPath(Then(kToCreateOrJoin, {n::JoinOrExtendNetwork, n::SelectNetworkToExtend, n::ExtendOneMainBaseStation,
                                    kMainRead, n::Congrats}));
  EXPECT_EQ(managertest::User::Get().stationPromptNames, (std::vector<std::wstring>{L"Home", kNewStationName}));
  EXPECT_EQ(Log().find(L"Rollback"), std::wstring::npos);
  // The station keeps the password the user gave for it.
  ExpectExtended("harbour light");
}

TEST_F(ExtendRetry, CancellingTheRemotesPromptTakesTheMainStationBackAndLeavesThePageToTryAgain) {
  const Store homeBefore = homeStation.GetStore();
  RunWizard([&] {
    ExtendAfterThePasswordChanged();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::SelectNetworkToExtend, 120000));
    EXPECT_EQ(managertest::User::Get().stationPrompts, 2);
    EXPECT_EQ(managertest::ChangedCodes(homeBefore, homeStation.GetStore()), std::set<std::string>())
        << "the main station is as it was";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Sheet(), ID_WIZBACK)));
    managertest::User::Get().stationPasswords = {L"harbour light"};
    Next();
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  });
  ExpectPath(Then(kToCreateOrJoin, {n::JoinOrExtendNetwork, n::SelectNetworkToExtend, n::ExtendOneMainBaseStation,
                                    kMainRead, n::SelectNetworkToExtend, n::ExtendOneMainBaseStation, kMainRead,
                                    n::Congrats}));
  EXPECT_EQ(managertest::User::Get().stationPromptNames,
            (std::vector<std::wstring>{L"Home", kNewStationName, kNewStationName}));
  ExpectExtended("harbour light");
}
