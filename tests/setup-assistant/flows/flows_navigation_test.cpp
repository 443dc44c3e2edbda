// Going back through the wizard: the station comes back as it was when the
// user left the page, the pages after it are gone, and a changed answer is
// what gets written.
#include <gtest/gtest.h>

#include "NewStationSteps.h"

#include "basestation/core/WizardConverters.h"
#include "framework/Strings.h"

using namespace flowtest;
using managertest::Number;
using managertest::Text;
namespace n = uinode;

namespace {

struct StationState {
  bool present = false;
  uint32_t securityLevel = 0;
  std::u16string networkKey;
  std::u16string networkName;
  uint32_t useDhcp = 0;
  uint32_t connectVia = 0;
};

class Navigation : public NewStationSteps {
 protected:
  StationState Current() {
    StationState state;
    OnUi([&] {
      const CBaseStation* s = SheetObject().Engine().CurrentStation();
      if (s == nullptr) return;
      state.present = true;
      state.securityLevel = s->m_securityLevel;
      state.networkKey = s->m_networkKey;
      state.networkName = s->m_networkName;
      state.useDhcp = s->m_useDhcp;
      state.connectVia = s->m_enInternetConnectVia;
    });
    return state;
  }

  // The sheet's pages before the shown one are the nodes the history says
  // were left, oldest first; the shown one is the last page.
  void ExpectPagesMatchHistory(const std::wstring& shown) {
    std::vector<std::wstring> pages, left;
    OnUi([&] {
      pages = SheetObject().Engine().Pages();
      for (const HistoryEntry& e : SheetObject().Engine().History())
        if (!e.node.empty()) left.insert(left.begin(), e.node);
    });
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back(), shown);
    // Nodes without a page of their own (the firmware check) are left too.
    std::vector<std::wstring> leftWithPages;
    for (const std::wstring& node : left)
      if (std::find(pages.begin(), pages.end(), node) != pages.end()) leftWithPages.push_back(node);
    EXPECT_EQ(leftWithPages, std::vector<std::wstring>(pages.begin(), pages.end() - 1))
        << "pages " << Describe(pages) << "; history " << Describe(left);
    EXPECT_EQ(std::find(left.begin(), left.end(), shown), left.end()) << "the shown page is not left yet";
  }
};

}  // namespace

TEST_F(Navigation, BackRestoresTheStationAsLeftAndAnEditedAnswerIsWritten) {
  RunWizard([&] {
    ThroughTheWelcome();
    if (HasFatalFailure()) return;
    PickFromTheList();
    if (HasFatalFailure()) return;
    ThroughNameAndSecurity();
    if (HasFatalFailure()) return;
    // Forward three pages, changing the Internet side on the way.
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    const StationState leftSecurity = Current();
    ASSERT_TRUE(leftSecurity.present);
    EXPECT_EQ(leftSecurity.securityLevel, kSecLevelWPA2);
    EXPECT_EQ(leftSecurity.networkKey, u"keep the light on");
    EXPECT_EQ(leftSecurity.useDhcp, 1u);
    Click(IDC_DHCP_DONT_USE);
    Next();
    ASSERT_TRUE(WaitForPage(n::ConnectVia));
    Click(IDC_VIA_PPPOE);
    Next();
    ASSERT_TRUE(WaitForPage(n::InternetPPPoe));
    ExpectPagesMatchHistory(n::InternetPPPoe);
    EXPECT_EQ(Current().useDhcp, 0u);
    EXPECT_EQ(Current().connectVia, uint32_t(kenConnectViaDslUsingPpoe));

    // Back to the security page: the station is as it was when it was left.
    Back();
    ASSERT_TRUE(WaitForPage(n::ConnectVia));
    ExpectPagesMatchHistory(n::ConnectVia);
    Back();
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    EXPECT_EQ(Current().useDhcp, 0u) << "the DHCP page was left with DHCP off";
    Back();
    ASSERT_TRUE(WaitForPage(n::WirelessSecuritySetup));
    ExpectPagesMatchHistory(n::WirelessSecuritySetup);
    const StationState back = Current();
    EXPECT_EQ(back.securityLevel, kSecLevelWPA2);
    EXPECT_EQ(back.networkKey, u"keep the light on");
    EXPECT_EQ(back.networkName, u"Lighthouse");
    EXPECT_EQ(back.useDhcp, 1u);
    EXPECT_EQ(back.connectVia, leftSecurity.connectVia);
    HWND page = Page();
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_SEC_WPA), BST_CHECKED);
    EXPECT_EQ(guitest::WindowText(GetDlgItem(page, IDC_SEC_PASSWORD)), L"keep the light on");

    // A different answer, then forward again by another way.
    Type(IDC_SEC_PASSWORD, L"a brighter light");
    Type(IDC_SEC_VERIFY, L"a brighter light");
    Next();
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    EXPECT_EQ(IsDlgButtonChecked(Page(), IDC_DHCP_USE), BST_CHECKED) << "the page shows the restored station";
    EXPECT_EQ(Current().networkKey, u"a brighter light");
    Next();
    ThroughPasswordAndWrite();
  });

  // Back chooses no node: the path goes on from the security page.
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation, n::CheckBSFirmwareVersion,
              n::NetworkNameSetup, n::WirelessSecuritySetup, n::DHCPSettings, n::ConnectVia, n::InternetPPPoe,
              n::DHCPSettings, n::BasePWSetup, n::ConfirmEntireConfig, n::Congrats});
  const managertest::Store store = newStation.GetStore();
  EXPECT_EQ(Text(store, "raCr"), "a brighter light");
  EXPECT_EQ(SecurityModeToLevel(Number(store, "raWM")), kSecLevelWPA2);
  // What was answered on the pages left behind is not written.
  EXPECT_EQ(Number(store, "waCV"), 0x300u);
  EXPECT_EQ(Text(store, "peUN"), "pppuser");
}

TEST_F(Navigation, BackToTheStartForgetsTheStationAndTheLaterPages) {
  RunWizard([&] {
    ThroughTheWelcome();
    if (HasFatalFailure()) return;
    PickFromTheList();
    ASSERT_TRUE(WaitForPage(n::NetworkNameSetup, 60000));
    EXPECT_TRUE(Current().present);
    for (const wchar_t* node : {n::AskWhichUnconfVentoraBaseStation, n::WelcomeBack}) {
      Back();
      ASSERT_TRUE(WaitForPage(node));
      ExpectPagesMatchHistory(node);
    }
    EXPECT_FALSE(Current().present);
    Back();
    ASSERT_TRUE(WaitForPage(n::WelcomeScreen));
    std::vector<std::wstring> pages;
    OnUi([&] { pages = SheetObject().Engine().Pages(); });
    EXPECT_EQ(pages, std::vector<std::wstring>{n::WelcomeScreen});
  });
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation, n::CheckBSFirmwareVersion,
              n::NetworkNameSetup});
}
