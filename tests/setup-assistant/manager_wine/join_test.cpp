// The PC's wireless interface through the stand-in wireless service: a new
// station's open network joined and the station found and read over it, a
// wrong key refused and the right one taken, the stopped service told once,
// and a service DLL that faults taken for no wireless at all.
#include "ManagerWineSupport.h"

#include "setup-assistant/lib/UiNodes.h"

using namespace managertest;
namespace n = uinode;

namespace {

class Join : public ManagerTest {
 protected:
  bool WithHomeStation() const override { return false; }
  void SetUp() override {
    ManagerTest::SetUp();
    if (IsSkipped()) return;
    provisioning.reset(new ProvisioningServer);
  }
  void TearDown() override {
    ManagerTest::TearDown();
    provisioning.reset();
  }
  void MakeWirelessManager() {
    MakeManager("capabilities");
    ASSERT_NE(standin->control(), nullptr);
    const DWORD wpa2[] = {kWzcAuthWpa2Psk, kWzcPrivacyAes, 6, 6};
    (*standin)->SetCapabilities(wpa2, 2);
  }
  // "Secured" in the air, WPA2 with the key of `passphrase`, joined two
  // queries after the service is told to.
  void AddSecuredNetwork(const char16_t* passphrase) {
    CBaseStation like;
    like.m_networkName = u"Secured";
    like.m_securityLevel = kSecLevelWPA2;
    like.m_networkKey = passphrase;
    std::vector<uint8_t> key;
    ASSERT_EQ(manager->Access().MakeWirelessProfile(&like, key), 0);
    ASSERT_EQ(key.size(), 32u);
    (*standin)->AddNetwork(AirNetwork("Secured", kWzcAuthWpa2Psk, kWzcPrivacyAes, key.data(), 32, 2));
    manager->ScanWirelessNetworks(false);
  }
  std::string Associated() {
    char ssid[33] = {};
    (*standin)->GetAssociated(ssid);
    return ssid;
  }
  std::unique_ptr<ProvisioningServer> provisioning;
};

TEST_F(Join, ANewStationsNetworkIsJoinedAndTheStationFoundAndReadThere) {
  MakeWirelessManager();
  WzcStandinNetwork air = AirNetwork("Orbel Network 0a0b0c", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0, 4);
  std::memcpy(air.bssid, kNewStationMac, 6);
  (*standin)->AddNetwork(air);
  ASSERT_TRUE(manager->IsWirelessAvailable());
  EXPECT_EQ(manager->GetWirelessLayoutKind(), 3u);

  manager->ScanWirelessNetworks(false);
  CBaseStation* fresh = manager->FindBaseStationByMAC(kNewStationMac);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->m_networkName, kNewStationNetwork);
  EXPECT_EQ(fresh->m_isBaseStation, 1u);
  EXPECT_EQ(fresh->m_configured, 0u);
  EXPECT_EQ(fresh->m_seenInScan, 1u);

  // A new station, and exactly one: its intro, then the join, the
  // detection over the wireless interface, the read and the firmware check.
  pages.choices[n::WelcomeBack] = true;
  EXPECT_EQ(Engine().NextFromNode(n::WelcomeBack, nullptr), n::UnconfEZIntro);
  EXPECT_EQ(Engine().CurrentStation(), fresh);
  EXPECT_EQ(Engine().NextFromNode(n::UnconfEZIntro, fresh), n::CreateOrJoinNetwork);

  EXPECT_EQ(Associated(), "Orbel Network 0a0b0c");
  ASSERT_GE((*standin)->ListsGiven(), 1u);
  const std::vector<WzcStandinGivenEntry> given = [&] {
    std::vector<WzcStandinGivenEntry> entries(4);
    entries.resize((*standin)->GivenList(0, entries.data(), 4, nullptr));
    return entries;
  }();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_STREQ(given[0].ssid, "Orbel Network 0a0b0c");
  EXPECT_EQ(given[0].privacy, kWzcPrivacyNone);
  EXPECT_EQ(given[0].keyLength, 0u);
  EXPECT_EQ(provisioning->Document(0).find("networkKey>"), std::string::npos) << provisioning->Document(0);

  EXPECT_EQ(fresh->m_foundByDiscovery, 1u);
  EXPECT_EQ(fresh->m_resolvedOverWireless, 1u) << "found on the wireless interface";
  EXPECT_EQ(fresh->m_name, u"Orbel Ventora 0a0b0c");
  EXPECT_EQ(fresh->m_networkToJoin, kNewStationNetwork);
  EXPECT_EQ(Engine().CurrentStation(), fresh);
  EXPECT_EQ(Engine().SelectedNetworkName(), kNewStationNetwork);
  EXPECT_EQ(User::Get().stationPrompts + User::Get().networkPrompts, 0);
}

// The join the extension makes without a wait dialog, to a network this PC
// has a saved profile for: the PC gets on it only after a few looks, as on
// a busy PC or network, and the join still succeeds once a station answers
// there.
TEST_F(Join, AJoinWithoutTheWaitDialogLooksAgainUntilThePcIsOnTheNetwork) {
  MakeWirelessManager();
  WzcStandinNetwork air = AirNetwork("Orbel Network 0a0b0c", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0, 4);
  std::memcpy(air.bssid, kNewStationMac, 6);
  (*standin)->AddNetwork(air);
  const std::vector<uint8_t> saved =
      ListOf(0, {PatternedEntry(712, "Orbel Network 0a0b0c", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0)});
  (*standin)->SetPreferredListBytes(saved.data(), static_cast<DWORD>(saved.size()));
  manager->ScanWirelessNetworks(false);
  EXPECT_TRUE(manager->ConnectTo(true, kNewStationNetwork, u"", false, false));
  EXPECT_EQ(Associated(), "Orbel Network 0a0b0c");
}

TEST_F(Join, AWrongKeyIsRefusedAndTheRightOneJoins) {
  MakeWirelessManager();
  AddSecuredNetwork(u"the right passphrase");
  CBaseStation* secured = manager->FindBaseStationByNetworkName(u"Secured");
  ASSERT_NE(secured, nullptr);
  EXPECT_EQ(secured->m_securityLevel, kSecLevelWPA2);
  EXPECT_EQ(secured->m_isBaseStation, 0u);

  // The wrong key: the profile is set, the service never gets on.
  SetWizardClockSpeedup(50);
  User::Get().networkPasswords = {L"a wrong passphrase"};
  EXPECT_EQ(manager->PrepareWirelessProfile(secured), 0);
  EXPECT_FALSE(manager->ConnectTo(true, u"Secured", u"", false, true));
  EXPECT_EQ(Associated(), "");

  // The service has a profile now: the user does not take it and types
  // the right key.
  SetWizardClockSpeedup(4);
  User::Get().messageAnswers = {IDNO};
  User::Get().networkPasswords = {L"the right passphrase"};
  User::Get().messages.clear();
  EXPECT_EQ(manager->PrepareWirelessProfile(secured), 0);
  ASSERT_EQ(User::Get().messages.size(), 1u);
  EXPECT_EQ(User::Get().messages[0],
            L"The Ventora Setup Assistant found a wireless network profile for the network \"Secured\" on your "
            L"computer. If you would like to use this profile, click Yes; otherwise, click No to override this profile "
            L"with automatic settings.");
  EXPECT_TRUE(manager->ConnectTo(true, u"Secured", u"", false, true));
  EXPECT_EQ(Associated(), "Secured");
  EXPECT_EQ(User::Get().networkPrompts, 2);
}

TEST_F(Join, AStoppedServiceIsToldOnceARun) {
  MakeWirelessManager();
  ASSERT_TRUE(manager->IsWirelessAvailable());
  (*standin)->FailNext(kStandinQueryInterface, 1717, 1000);
  manager->ScanWirelessNetworks(false);
  manager->ScanWirelessNetworks(false);
  EXPECT_EQ(User::Get().messages,
            (std::vector<std::wstring>{L"The Wireless Zero Configuration service is not active.\n\nFor best results, "
                                       L"use Windows to start the Wireless Zero Configuration service."}));
}

TEST_F(Join, AnyOtherFailureOfTheWirelessSystemIsToldOnceWithWhatToTryAndItsCode) {
  MakeWirelessManager();
  ASSERT_TRUE(manager->IsWirelessAvailable());
  (*standin)->FailNext(kStandinQueryInterface, ERROR_ACCESS_DENIED, 1000);
  manager->ScanWirelessNetworks(false);
  manager->ScanWirelessNetworks(false);
  EXPECT_EQ(User::Get().messages,
            (std::vector<std::wstring>{
                L"An error occurred while trying to use the wireless networking system. Base stations on the wired "
                L"network can still be set up; to reach one over the air, make sure the wireless card is turned on "
                L"and working, then try again.\n\nError code: 5"}));
}

TEST_F(Join, AServiceThatFaultsCountsAsNoWirelessAndTheWiredPathStillWorks) {
  MakeWirelessManager();
  (*standin)->FaultNext(kStandinEnumInterfaces, 1000);
  EXPECT_FALSE(manager->IsWirelessAvailable());
  manager->ScanWirelessNetworks(true);
  EXPECT_TRUE(User::Get().messages.empty());
  CBaseStation* fresh = WaitForStation(kNewStationMac);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->m_resolvedOverWireless, 0u);
  EXPECT_EQ(manager->ReadBaseStation(fresh), 0);
  EXPECT_EQ(fresh->m_networkName, kNewStationNetwork);
}

TEST_F(Join, AKeyGivenToTheJoinMakesTheProfileTheServiceLacks) {
  MakeWirelessManager();
  AddSecuredNetwork(u"the right passphrase");
  EXPECT_TRUE(manager->ConnectTo(true, u"Secured", u"the right passphrase", false, true));
  EXPECT_EQ(Associated(), "Secured");
  EXPECT_EQ(User::Get().networkPrompts, 0);
}

}  // namespace
