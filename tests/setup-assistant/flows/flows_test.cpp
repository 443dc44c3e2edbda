// The wizard's runs from the welcome page to the last page, each against a
// simulated station: what the user answers, the nodes the wizard went
// through (its log), what the station stored, the snapshot written and the
// password remembered.
#include <gtest/gtest.h>

#include "NewStationSteps.h"

#include <prsht.h>

#include "basestation/core/ConfigMessage.h"
#include "basestation/core/WizardConverters.h"
#include "basestation/win32/BaseStationManager.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/app/PasswordStore.h"
#include "setup-assistant/lib/UiNodes.h"

using namespace flowtest;
using managertest::Number;
using managertest::Text;
namespace n = uinode;

namespace {

// The user's answers from the station list to the summary: a network of
// its own with WPA2, a fixed WAN address, a new base-station password to
// remember.
class NewStation : public NewStationSteps {
 protected:
  void ThroughTheQuestions() {
    PickFromTheList();
    if (HasFatalFailure()) return;
    ThroughNameAndSecurity();
    if (HasFatalFailure()) return;
    // A station whose WAN port used DHCP is asked first whether to keep it.
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    Click(IDC_DHCP_DONT_USE);
    Next();
    ASSERT_TRUE(WaitForPage(n::ConnectVia));
    Click(IDC_VIA_LAN);
    Next();
    ASSERT_TRUE(WaitForPage(n::InternetTcpIp));
    Choose(IDC_TCPIP_CONFIGURE, 1);
    Address(IDC_TCPIP_ADDRESS, 0xC0A80A02);
    Address(IDC_TCPIP_MASK, 0xFFFFFF00);
    Address(IDC_TCPIP_ROUTER, 0xC0A80A01);
    Address(IDC_TCPIP_DNS, 0xC0A80A01);
    Next();
    ASSERT_TRUE(WaitForPage(n::BasePWSetup));
    Type(IDC_BPW_PASSWORD, L"open sesame");
    Type(IDC_BPW_VERIFY, L"open sesame");
    EXPECT_EQ(IsDlgButtonChecked(Page(), IDC_BPW_REMEMBER), BST_CHECKED);
    Next();
  }
};

// The nodes of a new station set up over Ethernet, from the welcome page to
// the summary, when the user changes the Internet side to a fixed address.
const std::vector<std::wstring> kQuestionsPath{
    n::WelcomeScreen,          n::WelcomeBack,     n::AskWhichUnconfVentoraBaseStation,
    n::CheckBSFirmwareVersion, n::NetworkNameSetup, n::WirelessSecuritySetup,
    n::DHCPSettings,           n::ConnectVia,       n::InternetTcpIp,
    n::BasePWSetup,            n::ConfirmEntireConfig};

class Failures : public NewStation {
 protected:
  // From the welcome page through Update to the write's failure page.
  void UpToTheWriteFailure() {
    ThroughTheWelcome();
    ThroughTheQuestions();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    Next();
    ASSERT_TRUE(WaitForPage(n::CannotWriteToVentora, 60000));
  }
};

}  // namespace

TEST_F(NewStation, OverEthernetTheAnswersAreWrittenAndTheStationIsFoundAgain) {
  RunWizard([&] {
    ThroughTheWelcome();
    ThroughTheQuestions();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    HWND page = Page();
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_SUM_NAME)), L"Lamp Room");
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_SUM_NETWORK_NAME)), L"Lighthouse");
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_SUM_SECURITY)), L"WPA2 Personal");
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_SUM_TCPIP)), L"Using static IP");
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_SUM_ADDRESS)), L"192.168.10.2");
    Next();
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  });

  ExpectPath(Then(kQuestionsPath, {n::Congrats}));
  const std::wstring log = Log();
  EXPECT_NE(log.find(L"Finished writing to base station ok"), std::wstring::npos);

  const managertest::Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "syNm"), "Lamp Room");
  EXPECT_EQ(Text(store, "raNm"), "Lighthouse");
  EXPECT_EQ(Text(store, "syPW"), "open sesame");
  EXPECT_EQ(Text(store, "raCr"), "keep the light on");
  EXPECT_EQ(SecurityModeToLevel(Number(store, "raWM")), kSecLevelWPA2);
  EXPECT_EQ(store.at("waIP"), Be32(0xC0A80A02));
  EXPECT_EQ(store.at("waSM"), Be32(0xFFFFFF00));
  EXPECT_EQ(store.at("waRA"), Be32(0xC0A80A01));
  EXPECT_EQ(store.at("waD1"), Be32(0xC0A80A01));
  EXPECT_FALSE(newStation.Log("action").empty());  // the closing restart

  const std::vector<std::wstring> snapshots = Snapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].find(L"Lamp Room"), 0u) << fw::WideToUtf8(snapshots[0]);
  std::wstring remembered;
  EXPECT_TRUE(SheetObject().GetPasswordStore().Find(kNewStationMacText, &remembered));
  EXPECT_EQ(remembered, L"open sesame");
}

// ------------------------------------------------------------ firmware

namespace {
std::string Hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += digits[p[i] >> 4];
    text += digits[p[i] & 15];
  }
  return text;
}
}  // namespace

TEST_F(NewStation, OldFirmwareIsUpdatedFromTheBuiltInImageAndTheStationReadAgainIsSetUp) {
  newStation.Set("syVs", managertest::Bytes("6.0"));
  RunWizard([&] {
    ThroughTheWelcome();
    if (HasFatalFailure()) return;
    PickFromTheList();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::NetworkNameSetup, 120000));
    ThroughNameAndSecurity();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    Next();
    ThroughPasswordAndWrite();
  });
  // The image built into the program for the compact model, whole.
  HRSRC found = FindResourceW(nullptr, L"FirmwareImage", L"VentoraCorvaneFirmware");
  ASSERT_NE(found, nullptr);
  const uint8_t* image = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  const size_t size = SizeofResource(nullptr, found);
  const std::vector<StationEvent> uploads = newStation.Log("upload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].Field("command"), "3");
  EXPECT_EQ(uploads[0].Field("size"), std::to_string(size));
  EXPECT_EQ(uploads[0].Field("head"), Hex(image, 16));
  EXPECT_EQ(uploads[0].Field("tail"), Hex(image + size - 8, 8));
  const std::vector<std::wstring>& messages = managertest::User::Get().messages;
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], L"A newer version (6.2) of Ventora Corvane firmware is available. Would you like to install it now?");
  EXPECT_EQ(messages[1], L"The base station firmware was successfully updated.");
  // Read once before the update and once after it.
  const std::wstring log = Log();
  const size_t first = log.find(L"Trying to read from base station with");
  ASSERT_NE(first, std::wstring::npos);
  EXPECT_NE(log.find(L"Trying to read from base station with", first + 1), std::wstring::npos);
  // The update sits inside the firmware check: the path is that of a
  // station whose firmware was current.
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation, n::CheckBSFirmwareVersion,
              n::NetworkNameSetup, n::WirelessSecuritySetup, n::DHCPSettings, n::BasePWSetup, n::ConfirmEntireConfig,
              n::Congrats});
  // What the user answered after the update is what the station stores.
  const managertest::Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "syNm"), "Lamp Room");
  EXPECT_EQ(Text(store, "raNm"), "Lighthouse");
  EXPECT_EQ(Text(store, "raCr"), "keep the light on");
  EXPECT_EQ(Text(store, "syPW"), "open sesame");
  EXPECT_EQ(Snapshots().size(), 1u);
}

// ------------------------------------------------------------ failures

TEST_F(Failures, AReadThatFailsEndsOnTheReadFailureWithTheStationsStatus) {
  newStation.Reset("corrupt_checksum=[20]");
  int32_t status = 0;
  std::wstring shown;
  RunWizard([&] {
    ThroughTheWelcome();
    if (HasFatalFailure()) return;
    PickFromTheList();
    ASSERT_TRUE(WaitForPage(n::CannotReadFromVentora, 60000));
    OnUi([&] { status = SheetObject().GetStationManager()->GetLastStatus(); });
    shown = guitest::WindowText(GetDlgItem(Page(), IDC_NO_NETWORKS_TEXT));
  });
  // A damaged reply has no cause to name: the page says what to try, with
  // the code after it.
  EXPECT_EQ(status, -6);
  EXPECT_EQ(shown,
            L"Cannot read from base station.\n\nThe base station reported an error. Restart the base station, wait "
            L"until its status light shows that it is ready, then try again.\n\nError code: -6\n\nClick Back to try "
            L"again.");
  EXPECT_NE(Log().find(L"reading from base station failed with error " + std::to_wstring(status)), std::wstring::npos);
  EXPECT_TRUE(Snapshots().empty());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation, n::CannotReadFromVentora});
}

// A write the station refuses, or one it stops answering in the middle of,
// ends on the write failure, which says what happened in words and what to
// try, with the code after it; nothing is remembered.
class WriteFailures : public Failures {
 protected:
  // `expected` is the manager's status, `shown` the code the page gives
  // (the same but for a refused setting, shown by the station's number).
  void ExpectWriteFailure(const char* fault, int32_t expected, const wchar_t* cause, int32_t shown) {
    newStation.Reset(fault);
    int32_t status = 0;
    std::wstring text;
    RunWizard([&] {
      UpToTheWriteFailure();
      if (HasFatalFailure()) return;
      OnUi([&] { status = SheetObject().GetStationManager()->GetLastStatus(); });
      text = guitest::WindowText(GetDlgItem(Page(), IDC_NO_NETWORKS_TEXT));
    });
    EXPECT_EQ(status, expected);
    EXPECT_EQ(text, std::wstring(L"Cannot write to base station.\n\n") + cause + L"\n\nError code: " +
                        std::to_wstring(shown) + L"\n\nClick Back to try again.");
    std::wstring remembered;
    EXPECT_FALSE(SheetObject().GetPasswordStore().Find(kNewStationMacText, &remembered));
    ExpectPath(Then(kQuestionsPath, {n::CannotWriteToVentora}));
  }
};

TEST_F(WriteFailures, ARefusedSettingIsSaidSoAndTheStationKeepsThatOneAndTakesTheRest) {
  // A write is one stream: the station refuses the new name, with a number
  // that also means a lost connection, takes every other setting, its new
  // password among them, and restarts. It is told as a refusal, with the
  // station's own number.
  ExpectWriteFailure("element_status={\"73794e6d\":-11}", SettingRefusedStatus(-11),
                     L"The base station refused one of the settings. Check the settings you changed and try again.", -11);
  const managertest::Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "syNm"), "Orbel Ventora 0a0b0c");
  EXPECT_EQ(Text(store, "raNm"), "Lighthouse");
  EXPECT_EQ(Text(store, "raCr"), "keep the light on");
  EXPECT_EQ(Text(store, "syPW"), "open sesame");
  EXPECT_FALSE(newStation.Log("action").empty());  // the closing restart
}

namespace {

// The station refuses the new name and takes the rest of the write, its new
// password too; the user goes Back and presses Update again, and the
// station now takes the name.
class RetryAfterAPartWrite : public Failures {
 protected:
  // Up to the failure, then back on the summary with the station taking
  // every setting; `passwordNow`: what the station asks for by then, when
  // not the password the user chose.
  void BackOnTheSummaryAfterThePartWrite(const char* passwordNow) {
    UpToTheWriteFailure();
    if (HasFatalFailure()) return;
    newStation.Switch("element_status={}");
    if (passwordNow != nullptr) newStation.Set("syPW", managertest::Bytes(passwordNow));
    Back();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
  }
  // `typed`: the user's answers to the prompt; `tryAgain`: to the question
  // after a password the station refused.
  void Retry(const char* passwordNow, std::deque<std::wstring> typed, std::deque<int> tryAgain = {}) {
    managertest::User::Get().stationPasswords = typed;
    managertest::User::Get().messageAnswers = tryAgain;
    RunWizard([&] {
      BackOnTheSummaryAfterThePartWrite(passwordNow);
      if (HasFatalFailure()) return;
      Next();
      ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
      Finish();
    });
    ExpectPath(Then(kQuestionsPath, {n::CannotWriteToVentora, n::Congrats}));
    ExpectEveryChangeWritten();
  }
  void ExpectEveryChangeWritten() {
    const managertest::Store store = newStation.GetStore();
    EXPECT_EQ(Text(store, "syNm"), "Lamp Room");
    EXPECT_EQ(Text(store, "syPW"), "open sesame");
    std::wstring remembered;
    EXPECT_TRUE(SheetObject().GetPasswordStore().Find(kNewStationMacText, &remembered));
    EXPECT_EQ(remembered, L"open sesame");
  }
  void SetUp() override {
    Failures::SetUp();
    newStation.Reset("password_in_store=true element_status={\"73794e6d\":-12}");
  }
};

const wchar_t kTryAgain[] = L"The password you entered was incorrect. Would you like to try again?";

}  // namespace

TEST_F(RetryAfterAPartWrite, TheRetryUsesTheNewPasswordTheStationTookWithoutAskingTheUser) {
  Retry(nullptr, {});
  EXPECT_EQ(managertest::User::Get().stationPrompts, 0);
  EXPECT_NE(Log().find(L"Trying to write to base station with the new password"), std::wstring::npos);
}

TEST_F(RetryAfterAPartWrite, WhenNeitherPasswordOpensTheStationThePromptNamesItAndAsksAgainAfterASlip) {
  Retry("harbour light", {L"harbour lite", L"harbour light"}, {IDYES});
  EXPECT_EQ(managertest::User::Get().stationPromptNames,
            (std::vector<std::wstring>{L"Orbel Ventora 0a0b0c", L"Orbel Ventora 0a0b0c"}));
  EXPECT_EQ(managertest::User::Get().messages, std::vector<std::wstring>{kTryAgain});
  EXPECT_EQ(managertest::User::Get().messageTypes, std::vector<UINT>{MB_YESNO | MB_ICONQUESTION});
}

TEST_F(RetryAfterAPartWrite, CancellingThePromptLeavesTheSummaryToGoBackOrUpdateAgain) {
  RunWizard([&] {
    BackOnTheSummaryAfterThePartWrite("harbour light");
    if (HasFatalFailure()) return;
    Next();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    EXPECT_EQ(managertest::User::Get().stationPrompts, 1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Sheet(), ID_WIZBACK)));
    EXPECT_EQ(guitest::WindowText(GetDlgItem(Sheet(), ID_WIZNEXT)), L"Update");
    // Back leads where it led before the write, and Update asks once more.
    Back();
    ASSERT_TRUE(WaitForPage(n::BasePWSetup));
    Next();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    managertest::User::Get().stationPasswords = {L"harbour light"};
    Next();
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  });
  EXPECT_EQ(managertest::User::Get().stationPrompts, 2);
  ExpectPath(Then(kQuestionsPath, {n::CannotWriteToVentora, n::ConfirmEntireConfig, n::Congrats}));
  ExpectEveryChangeWritten();
}

TEST_F(WriteFailures, AStationThatStopsAnsweringIsSaidSo) {
  ExpectWriteFailure("close_mid_write=3", -11,
                     L"The base station stopped answering or refused a request before the operation was finished. "
                     L"Make sure the base station is turned on and connected to the network, then try again.",
                     -11);
}

namespace {

// The sheet shows the waits of the library's operations, as in the program.
class SheetShowsOperations : public OperationHost {
 public:
  HWND sheet = nullptr;
  HWND GetMainWindow() override { return sheet; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
};

}  // namespace

// The user closes the wizard while "Writing To Base Station" waits on a
// station that holds the write for a minute before it takes it in, and
// answers Yes: the wait ends at once, the write cut short rather than
// waited for, the station is left as it was, and the user is told that it
// may have taken some of the settings, for the wizard cannot know how many
// reached it.
TEST_F(Failures, ClosedWhileWritingTheWizardEndsAtOnceAndSaysTheStationMayHaveTakenSomeSettings) {
  // Within the client's wait for the station's answer (30 s): the wait
  // ends by the cut, or by the station taking the write in.
  newStation.Reset("reply_delay={\"21\":25}");
  const managertest::Store before = newStation.GetStore();
  managertest::User::Get().messageAnswers = {IDYES};
  SheetShowsOperations operations;
  SetOperationHost(&operations);
  RunWizard([&] {
    operations.sheet = Sheet();
    ThroughTheWelcome();
    ThroughTheQuestions();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    Next(false);
    const DWORD thread = GetWindowThreadProcessId(Sheet(), nullptr);
    HWND wait = guitest::FindThreadDialog(
        thread, Sheet(), [](HWND h) { return guitest::WindowText(h) == L"Writing To Base Station"; }, 20000);
    ASSERT_NE(wait, nullptr);
    PostMessageW(Sheet(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(guitest::WaitUntilGone(Sheet(), 30000));
  });
  SetOperationHost(nullptr);
  EXPECT_EQ(managertest::User::Get().messages,
            (std::vector<std::wstring>{
                L"Are you sure you want to cancel?",
                L"Setting up the base station \"Orbel Ventora 0a0b0c\" was canceled while it was being updated; some "
                L"of its settings may have changed. Run the Ventora Setup Assistant again to check its settings."}));
  EXPECT_EQ(managertest::User::Get().messageTypes,
            (std::vector<UINT>{MB_YESNO | MB_ICONQUESTION, MB_OK | MB_ICONWARNING}));
  // The station saw the write's connection end while it held the write.
  std::vector<StationEvent> gone;
  for (int i = 0; i < 300 && gone.empty(); ++i) {
    gone = newStation.Log("gone");
    if (gone.empty()) Sleep(100);
  }
  ASSERT_EQ(gone.size(), 1u) << "the wait lasted until the station took the write";
  EXPECT_EQ(gone[0].Field("command"), "21");
  EXPECT_TRUE(newStation.Log("write-done").empty());
  EXPECT_EQ(newStation.GetStore(), before);
  EXPECT_TRUE(Snapshots().empty());
  ExpectPath(kQuestionsPath);
}

TEST_F(Failures, AStationThatDoesNotComeBackAfterTheWriteIsReportedSoAfterItsSettingsWereKept) {
  newStation.Reset("vanish_after_restart=true");
  RunWizard([&] {
    ThroughTheWelcome();
    ThroughTheQuestions();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    Next();
    ASSERT_TRUE(WaitForPage(n::CannotConnectToNetworkAfterWrite, 120000));
    // The settings were written: only Finish is left (the page's buttons
    // come by a posted message).
    for (int i = 0; i < 100 && !IsWindowVisible(GetDlgItem(Sheet(), ID_WIZFINISH)); ++i) Sleep(20);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Sheet(), ID_WIZBACK)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(Sheet(), ID_WIZFINISH)));
    Finish();
  });
  EXPECT_EQ(Text(newStation.GetStore(), "syNm"), "Lamp Room");
  EXPECT_EQ(Snapshots().size(), 1u);
  ExpectPath(Then(kQuestionsPath, {n::CannotConnectToNetworkAfterWrite}));
}

// ------------------------------------------------------------ a new station beside a configured one

namespace {

class TwoStations : public NewStation {
 protected:
  TwoStations() { withHomeStation = true; }
};

}  // namespace

TEST_F(TwoStations, SettingUpANewStationOffersOnlyTheNewOneAndWritesNothingToTheOther) {
  const managertest::Store homeBefore = homeStation.GetStore();
  std::vector<std::pair<std::wstring, std::wstring>> offered;
  RunWizard([&] {
    // Both are listed before the user chooses, so that the list could
    // offer either.
    ThroughTheWelcome({managertest::kNewStationMac, managertest::kHomeStationMac});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::AskWhichUnconfVentoraBaseStation, 60000));
    offered = Rows(IDC_SB_LIST);
    PickFromTheList();
    if (HasFatalFailure()) return;
    ThroughNameAndSecurity();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    Next();
    ThroughPasswordAndWrite();
  });
  EXPECT_EQ(offered, (std::vector<std::pair<std::wstring, std::wstring>>{
                         {L"Orbel Ventora 0a0b0c", kNewStationMacText}}));
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation, n::CheckBSFirmwareVersion,
              n::NetworkNameSetup, n::WirelessSecuritySetup, n::DHCPSettings, n::BasePWSetup, n::ConfirmEntireConfig,
              n::Congrats});
  EXPECT_EQ(Text(newStation.GetStore(), "syNm"), "Lamp Room");
  EXPECT_EQ(managertest::ChangedCodes(homeBefore, homeStation.GetStore()), std::set<std::string>());
  for (const StationEvent& e : homeStation.Log("request"))
    EXPECT_NE(e.Field("command"), "21") << "nothing is written to the configured station";
}

// ------------------------------------------------------------ a configured station

namespace {

const wchar_t kPasswordIncorrect[] = L"The password you entered was incorrect. Would you like to try again?";

class Configured : public NewStationSteps {
 protected:
  Configured() { withHomeStation = true; }
  // The password this PC remembers for the home station.
  void RememberHomePassword(const wchar_t* password) {
    CPasswordStore store;
    store.Load();
    ASSERT_TRUE(store.Remember(kHomeStationMacText, password));
  }
  // Welcome, then "change settings on an existing base station" once
  // discovery lists it, and that station read.
  void ThroughTheWelcome() {
    ToWelcomeBack({managertest::kHomeStationMac});
    if (HasFatalFailure()) return;
    ChooseExistingStation(kHomeStationMacText);
    if (HasFatalFailure()) return;
    Next();
  }
  // The current settings as read, then the summary and the write.
  void ThroughSummaryAndWrite() {
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    Next();
    ASSERT_TRUE(WaitForPage(n::Congrats, 120000));
    Finish();
  }
};

const std::vector<std::wstring> kCurrentSettingsPath{
    n::WelcomeScreen,          n::WelcomeBack,     n::AskWhichVentoraBaseStation,
    n::CheckBSFirmwareVersion, n::CurrentSettings, n::ConfirmEntireConfig,
    n::Congrats};

}  // namespace

TEST_F(Configured, ReadWithTheStoredPasswordOneChangeOnTheCurrentSettingsIsWritten) {
  RememberHomePassword(L"sesame");
  const managertest::Store before = homeStation.GetStore();
  RunWizard([&] {
    ThroughTheWelcome();
    ASSERT_TRUE(WaitForPage(n::CurrentSettings, 60000));
    HWND page = Page();
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_CS_NETWORK_NAME)), L"Home Net");
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_CS_STATION_NAME)), L"Home");
    // The one change: the station's name.
    OnUi([&] { SetDlgItemTextW(page, IDC_CS_STATION_NAME, L"Home Office"); });
    Next();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    EXPECT_EQ(guitest::WindowText(GetDlgItem(Page(), IDC_SUM_NAME)), L"Home Office");
    ThroughSummaryAndWrite();
  });
  ExpectPath(kCurrentSettingsPath);
  EXPECT_NE(Log().find(L"Trying to read from base station with password from storage"), std::wstring::npos);
  EXPECT_EQ(managertest::User::Get().stationPrompts, 0);
  const managertest::Store after = homeStation.GetStore();
  EXPECT_EQ(Text(after, "syNm"), "Home Office");
  // What the user did not touch is as it was.
  for (const char* code : {"raNm", "raWM", "raCr", "syPW", "waCV", "waIP"})
    EXPECT_EQ(Text(after, code), Text(before, code)) << code;
  std::wstring remembered;
  EXPECT_TRUE(SheetObject().GetPasswordStore().Find(kHomeStationMacText, &remembered));
  EXPECT_EQ(remembered, L"sesame");
}

TEST_F(Configured, PasswordChainStoredThenDefaultThenAskedUntilRightAndTheRightOneIsRemembered) {
  RememberHomePassword(L"not it");
  managertest::User::Get().stationPasswords = {L"nope", L"sesame"};
  managertest::User::Get().messageAnswers = {IDYES};  // try again
  RunWizard([&] {
    ThroughTheWelcome();
    ASSERT_TRUE(WaitForPage(n::CurrentSettings, 60000));
    Next();
    ThroughSummaryAndWrite();
  });
  const std::wstring log = Log();
  size_t at = 0;
  for (const wchar_t* line : {L"Trying to read from base station with password from storage",
                              L"Trying to read from base station with default password",
                              L"Trying to read from base station with new password",
                              L"Trying to read from base station with new password"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::wstring::npos) << fw::WideToUtf8(line);
    ++at;
  }
  EXPECT_EQ(managertest::User::Get().stationPrompts, 2);
  // Each prompt says which station's password it wants.
  EXPECT_EQ(managertest::User::Get().stationPromptNames, (std::vector<std::wstring>{L"Home", L"Home"}));
  EXPECT_EQ(managertest::User::Get().messages, std::vector<std::wstring>{kPasswordIncorrect});
  // A question: Yes or No, with the question mark.
  EXPECT_EQ(managertest::User::Get().messageTypes, std::vector<UINT>{MB_YESNO | MB_ICONQUESTION});
  // The prompts ask again on the same page: the path has no detour.
  ExpectPath(kCurrentSettingsPath);
  EXPECT_EQ(Text(homeStation.GetStore(), "syPW"), "sesame");
  // The password that opened the station replaces the one that did not.
  std::wstring remembered;
  EXPECT_TRUE(SheetObject().GetPasswordStore().Find(kHomeStationMacText, &remembered));
  EXPECT_EQ(remembered, L"sesame");
}

TEST_F(Configured, PasswordPromptCancelledReturnsToTheStationList) {
  managertest::User::Get().stationPasswords = {L"nope"};
  managertest::User::Get().messageAnswers = {IDNO};  // no second try
  RunWizard([&] {
    ThroughTheWelcome();
    ASSERT_TRUE(WaitForPage(n::AskWhichVentoraBaseStation, 60000));
    // Cancel at the prompt itself comes back too.
    ASSERT_TRUE(SelectRow(IDC_SB_LIST, kHomeStationMacText));
    Next();
    ASSERT_TRUE(WaitForPage(n::AskWhichVentoraBaseStation, 60000));
  });
  EXPECT_EQ(managertest::User::Get().stationPrompts, 2);
  EXPECT_NE(Log().find(L"User said they don't want to try entering a password again."), std::wstring::npos);
  EXPECT_NE(Log().find(L"User canceled from entering base station password"), std::wstring::npos);
  EXPECT_EQ(Text(homeStation.GetStore(), "syNm"), "Home");
  // Each time the wizard stays on the list it came from.
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichVentoraBaseStation});
}

TEST_F(Configured, StartAgainAsksTheQuestionsOfANewNetworkAndWritesTheAnswers) {
  RememberHomePassword(L"sesame");
  const managertest::Store before = homeStation.GetStore();
  RunWizard([&] {
    ThroughTheWelcome();
    ASSERT_TRUE(WaitForPage(n::CurrentSettings, 60000));
    // Nothing typed here counts once the user starts again.
    OnUi([&] { SetDlgItemTextW(Page(), IDC_CS_STATION_NAME, L""); });
    Click(IDC_CS_START_AGAIN);
    // The station keeps its name; the network's name is the user's to give
    // again.
    ASSERT_TRUE(WaitForPage(n::NetworkNameSetup, 60000));
    EXPECT_EQ(guitest::WindowText(GetDlgItem(Page(), IDC_NN_BASE_NAME)), L"Home");
    EXPECT_EQ(guitest::WindowText(GetDlgItem(Page(), IDC_NN_NETWORK_NAME)), L"");
    Type(IDC_NN_NETWORK_NAME, L"Harbour");
    Next();
    // The security the station has is offered again, key and all.
    ASSERT_TRUE(WaitForPage(n::WirelessSecuritySetup));
    EXPECT_EQ(IsDlgButtonChecked(Page(), IDC_SEC_WPA), BST_CHECKED);
    EXPECT_EQ(guitest::WindowText(GetDlgItem(Page(), IDC_SEC_PASSWORD)), L"correct horse battery");
    Next();
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    EXPECT_EQ(IsDlgButtonChecked(Page(), IDC_DHCP_USE), BST_CHECKED);
    Next();
    // The password that opened the station is its password still.
    ASSERT_TRUE(WaitForPage(n::BasePWSetup));
    EXPECT_EQ(guitest::WindowText(GetDlgItem(Page(), IDC_BPW_PASSWORD)), L"sesame");
    Next();
    ThroughSummaryAndWrite();
  });
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichVentoraBaseStation, n::CheckBSFirmwareVersion,
              n::CurrentSettings, n::NetworkNameSetup, n::WirelessSecuritySetup, n::DHCPSettings, n::BasePWSetup,
              n::ConfirmEntireConfig, n::Congrats});
  const managertest::Store after = homeStation.GetStore();
  EXPECT_EQ(Text(after, "raNm"), "Harbour");
  EXPECT_EQ(Text(after, "syNm"), "Home");
  EXPECT_EQ(Text(after, "raCr"), "correct horse battery");
  EXPECT_EQ(SecurityModeToLevel(Number(after, "raWM")), kSecLevelWPA2);
  for (const char* code : {"syPW", "waCV", "waIP"}) EXPECT_EQ(Text(after, code), Text(before, code)) << code;
}

// ------------------------------------------------------------ an older model

namespace {

// An older model the wizard cannot set up (its own fixture: the model is
// announced when the station starts).
class OlderModel : public NewStationSteps {
 protected:
  void TearDown() override {
    // Nothing was read or written.
    EXPECT_EQ(Log().find(L"Trying to read from base station"), std::wstring::npos);
    EXPECT_TRUE(Snapshots().empty());
    EXPECT_EQ(Text(newStation.GetStore(), "syNm"), "Orbel Ventora 0a0b0c");
    NewStationSteps::TearDown();
  }
  std::wstring shown;
};

}  // namespace

TEST_F(OlderModel, IsOfferedAsNewOnlyAfterScanAgainAndChosenEndsOnThePageThatSaysItCannotBeSetUp) {
  std::wstring before;
  bool nextBefore = true;
  RunWizard([&] {
    // Listed by discovery before the user chooses "a new base station".
    ThroughTheWelcome();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(n::AskWhichUnconfVentoraBaseStation, 60000));
    EXPECT_TRUE(Rows(IDC_SB_LIST).empty());
    before = guitest::WindowText(GetDlgItem(Page(), IDC_SB_INTRO));
    nextBefore = NextEnabled();
    // Scan Again lists every station found.
    Click(IDC_SB_SCAN);
    Settle();
    EXPECT_EQ(Rows(IDC_SB_LIST), (std::vector<std::pair<std::wstring, std::wstring>>{
                                     {L"Orbel Ventora 0a0b0c", kNewStationMacText}}));
    PickFromTheList();
    ASSERT_TRUE(WaitForPage(n::ErrUnsupportedBaseStation, 60000));
    shown = guitest::WindowText(GetDlgItem(Page(), IDC_NO_NETWORKS_TEXT));
  });
  EXPECT_EQ(before, L"No new Ventora base stations have been found. Click Scan Again to try to locate your new "
                    L"Ventora base station.");
  EXPECT_FALSE(nextBefore) << "nothing to choose";
  EXPECT_EQ(shown, L"This version of the Ventora Setup Assistant cannot set up this Ventora base station. Please use "
                   L"the Ventora Admin Utility to set it up.");
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation, n::ErrUnsupportedBaseStation});
}

TEST_F(OlderModel, ChosenAmongAllStationsEndsOnThePageThatSaysItCannotBeSetUp) {
  RunWizard([&] {
    ToWelcomeBack();
    if (HasFatalFailure()) return;
    ChooseExistingStation(kNewStationMacText);
    if (HasFatalFailure()) return;
    Next();
    ASSERT_TRUE(WaitForPage(n::ErrUnsupportedBaseStation, 60000));
  });
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichVentoraBaseStation, n::ErrUnsupportedBaseStation});
}
