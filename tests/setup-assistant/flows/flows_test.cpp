// The wizard's runs from the welcome page to the last page, each against a
// simulated station: what the user answers, the nodes the wizard went
// through (its log), what the station stored, the snapshot written and the
// password remembered.
#include <gtest/gtest.h>

#include "FlowSupport.h"

#include <prsht.h>

#include "basestation/core/WizardConverters.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/lib/UiNodes.h"

using namespace flowtest;
using managertest::Number;
using managertest::Text;
namespace n = uinode;

namespace {

const wchar_t kNewStationMacText[] = L"00:16:CB:0A:0B:0C";

std::vector<uint8_t> Address(uint32_t a) {
  return {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
}

class NewStation : public FlowTest {
 protected:
  // The answers of the question pages a new station is led through, as a
  // user gives them: a network of its own with WPA2, a fixed WAN address, a
  // new base-station password to remember.
  void SetUp() override {
    FlowTest::SetUp();
    if (IsSkipped()) return;
    StandInFor(n::AskWhichUnconfVentoraBaseStation,
               {nullptr, [](IStationManager& m) { return m.FindBaseStationByMAC(managertest::kNewStationMac); }});
    StandInFor(n::NetworkNameSetup, {[](CBaseStation& s) {
                 s.m_networkName = u"Lighthouse";
                 s.m_newName = u"Lamp Room";
               }});
    StandInFor(n::WirelessSecuritySetup, {[](CBaseStation& s) {
                 s.m_securityLevel = kSecLevelWPA2;
                 s.m_networkKey = u"keep the light on";
               }});
    // A station whose WAN port used DHCP is asked first whether to keep it.
    StandInFor(n::DHCPSettings, {[](CBaseStation& s) { s.m_useDhcp = 0; }});
    StandInFor(n::ConnectVia, {[](CBaseStation& s) { s.m_enInternetConnectVia = kenConnectViaLan; }});
    StandInFor(n::InternetTcpIp, {[](CBaseStation& s) {
                 s.m_useDhcp = 0;
                 s.m_wanAddress = 0xC0A80A02;
                 s.m_subnetMask = 0xFFFFFF00;
                 s.m_router = 0xC0A80A01;
                 s.m_dnsServer1 = 0xC0A80A01;
               }});
    StandInFor(n::BasePWSetup, {[](CBaseStation& s) {
                 s.m_newPassword = u"open sesame";
                 s.m_rememberPassword = 1;
               }});
  }

  // Welcome, then "set up a new base station" once discovery lists it.
  void ThroughTheWelcome() {
    ASSERT_TRUE(WaitForPage(n::WelcomeScreen));
    Next();
    ASSERT_TRUE(WaitForPage(n::WelcomeBack));
    CBaseStation* found = nullptr;
    for (int i = 0; i < 200 && found == nullptr; ++i) {
      OnUi([&] {
        SheetObject().GetStationManager()->RefreshBaseStations();
        found = SheetObject().GetStationManager()->FindBaseStationByMAC(managertest::kNewStationMac);
      });
      if (found == nullptr) Sleep(100);
    }
    ASSERT_NE(found, nullptr) << "discovery never listed the new station";
    EXPECT_EQ(IsDlgButtonChecked(Page(), IDC_CHOICE_NEW_STATION), BST_CHECKED);
    Next();
  }

  // From the station list to the summary, answering every question.
  void ThroughTheQuestions() {
    for (const wchar_t* node : {n::AskWhichUnconfVentoraBaseStation, n::NetworkNameSetup, n::WirelessSecuritySetup}) {
      ASSERT_TRUE(WaitForPage(node));
      Next();
    }
    // The Internet questions, however the station's WAN port was set.
    for (;;) {
      std::wstring at;
      ASSERT_TRUE([&] {
        for (int i = 0; i < 600; ++i) {
          OnUi([&] {
            at = SheetObject().Engine().InTransition() ? L"" : SheetObject().GetCurrentNode();
          });
          if (at == n::DHCPSettings || at == n::ConnectVia || at == n::InternetTcpIp || at == n::BasePWSetup)
            return true;
          Sleep(20);
        }
        return false;
      }()) << fw::WideToUtf8(at);
      ASSERT_TRUE(WaitForPage(at));
      Next();
      if (at == n::BasePWSetup) break;
    }
  }
};

class Failures : public NewStation {};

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

  const std::vector<std::wstring> path = Path();
  EXPECT_TRUE(FollowsPath(path, {n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation,
                                 n::CheckBSFirmwareVersion, n::NetworkNameSetup, n::WirelessSecuritySetup,
                                 n::InternetTcpIp, n::BasePWSetup, n::ConfirmEntireConfig, n::Congrats}))
      << Describe(path);
  const std::wstring log = Log();
  EXPECT_NE(log.find(L"Finished writing to base station ok"), std::wstring::npos);

  const managertest::Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "syNm"), "Lamp Room");
  EXPECT_EQ(Text(store, "raNm"), "Lighthouse");
  EXPECT_EQ(Text(store, "syPW"), "open sesame");
  EXPECT_EQ(Text(store, "raCr"), "keep the light on");
  EXPECT_EQ(SecurityModeToLevel(Number(store, "raWM")), kSecLevelWPA2);
  EXPECT_EQ(store.at("waIP"), Address(0xC0A80A02));
  EXPECT_EQ(store.at("waSM"), Address(0xFFFFFF00));
  EXPECT_EQ(store.at("waRA"), Address(0xC0A80A01));
  EXPECT_EQ(store.at("waD1"), Address(0xC0A80A01));
  EXPECT_FALSE(newStation.Log("action").empty());  // the closing restart

  const std::vector<std::wstring> snapshots = Snapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].find(L"Lamp Room"), 0u) << fw::WideToUtf8(snapshots[0]);
  std::wstring remembered;
  EXPECT_TRUE(SheetObject().GetPasswordStore().Find(kNewStationMacText, &remembered));
  EXPECT_EQ(remembered, L"open sesame");
}

// ------------------------------------------------------------ failures

TEST_F(Failures, AReadThatFailsEndsOnTheReadFailureWithTheStationsStatus) {
  newStation.Reset("corrupt_checksum=[20]");
  int32_t status = 0;
  RunWizard([&] {
    ThroughTheWelcome();
    ASSERT_TRUE(WaitForPage(n::AskWhichUnconfVentoraBaseStation));
    Next();
    ASSERT_TRUE(WaitForPage(n::CannotReadFromVentora, 60000));
    OnUi([&] { status = SheetObject().GetStationManager()->GetLastStatus(); });
  });
  EXPECT_NE(status, 0);
  EXPECT_NE(Log().find(L"reading from base station failed with error " + std::to_wstring(status)), std::wstring::npos);
  EXPECT_TRUE(Snapshots().empty());
}

TEST_F(Failures, AWriteTheStationRefusesEndsOnTheWriteFailureAndChangesNothing) {
  // The station refuses the new name: nothing of the write takes effect.
  newStation.Reset("element_status={\"73794e6d\":-12}");
  int32_t status = 0;
  RunWizard([&] {
    ThroughTheWelcome();
    ThroughTheQuestions();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    Next();
    ASSERT_TRUE(WaitForPage(n::CannotWriteToVentora, 60000));
    OnUi([&] { status = SheetObject().GetStationManager()->GetLastStatus(); });
  });
  EXPECT_NE(status, 0);
  EXPECT_NE(Text(newStation.GetStore(), "syNm"), "Lamp Room");
  std::wstring remembered;
  EXPECT_FALSE(SheetObject().GetPasswordStore().Find(kNewStationMacText, &remembered));
}

TEST_F(Failures, AStationThatDoesNotComeBackAfterTheWriteIsReportedSoAfterItsSettingsWereKept) {
  newStation.Reset("vanish_after_restart=true");
  RunWizard([&] {
    ThroughTheWelcome();
    ThroughTheQuestions();
    ASSERT_TRUE(WaitForPage(n::ConfirmEntireConfig));
    Next();
    ASSERT_TRUE(WaitForPage(n::CannotConnectToNetworkAfterWrite, 120000));
  });
  EXPECT_EQ(Text(newStation.GetStore(), "syNm"), "Lamp Room");
  EXPECT_EQ(Snapshots().size(), 1u);
  const std::vector<std::wstring> path = Path();
  EXPECT_TRUE(FollowsPath(path, {n::ConfirmEntireConfig, n::CannotConnectToNetworkAfterWrite})) << Describe(path);
  EXPECT_FALSE(FollowsPath(path, {n::ConfirmEntireConfig, n::Congrats})) << Describe(path);
}
