// The configuration window, its pages and its dialogs as the user sees
// them: no label, button or check box whose text does not fit, at the
// display's DPI (the test runs at 96 and at 144 DPI), and a picture of each
// for a look.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cwctype>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "tests/support/KeyboardConventions.h"
#include "tests/support/TextFit.h"
#include "framework/Dpi.h"
#include "admin-utility/app/ChangePasswordDialog.h"
#include "admin-utility/app/PasswordDialog.h"
#include "admin-utility/app/EditAccessControlDialog.h"
#include "admin-utility/app/EditPortMappingDialog.h"
#include "admin-utility/app/EditStringDialog.h"
#include "admin-utility/app/InternetConnectionWarning.h"
#include "admin-utility/app/NetworkPasswordDialog.h"
#include "admin-utility/app/PrivateAddressingDialog.h"
#include "admin-utility/app/ProfilesDialog.h"

using namespace configtest;

namespace {

class ConfigLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareProcess(); }
};

// Shows a dialog modelessly, checks it, pictures it, and destroys it.
void Look(CDialog& dialog, UINT templateId, const wchar_t* name) {
  SCOPED_TRACE(fw::WideToUtf8(name));
  ASSERT_TRUE(dialog.Create(templateId));
  dialog.ShowWindow(SW_SHOW);
  PumpPending();
  EXPECT_EQ(ClippedTexts(dialog.m_hWnd), std::vector<std::wstring>{});
  EXPECT_EQ(TabOrderJumps(dialog.m_hWnd), std::vector<std::string>{});
  EXPECT_EQ(guitest::KeyboardFaults(dialog.m_hWnd), std::vector<std::string>{});
  SaveWindowPicture(dialog.m_hWnd, name);
  dialog.DestroyWindow();
  PumpPending();
}

TEST_F(ConfigLayout, RunsAtTheDpiItWasGiven) {
  const char* wanted = std::getenv("VENTORA_DPI");
  if (wanted == nullptr) GTEST_SKIP() << "no DPI given";
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(wanted));
  ReleaseDC(nullptr, screen);
}

TEST_F(ConfigLayout, TheWindowAndItsPagesShowEveryText) {
  BaseStation record = StationRecord();
  record.AddCapability(FourCC("Prof"));
  record.AddCapability(FourCC("RadD"));
  record.AddCapability(FourCC("DisW"));
  record.AddCapability(FourCC("BSTA"));
  record.AddCapability(FourCC("POE-"));
  record.isAC = 0;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  for (int page = 0; page < w->Sheet().GetPageCount(); ++page) {
    w->Sheet().SetActivePage(page);
    PumpPending();
    SCOPED_TRACE(page);
    EXPECT_EQ(ClippedTexts(w.hwnd), std::vector<std::wstring>{});
    EXPECT_EQ(OverfullLists(w.hwnd), std::vector<int>{});
    // Tab goes through the page as it reads.
    EXPECT_EQ(TabOrderJumps(w->Sheet().GetPage(page)->m_hWnd), std::vector<std::string>{})
        << fw::WideToUtf8(Text(w->Sheet().GetPage(page)->m_hWnd));
    // The window's keys and the tab's together, Enter from every field.
    EXPECT_EQ(guitest::KeyboardFaults(w.hwnd), std::vector<std::string>{})
        << fw::WideToUtf8(Text(w->Sheet().GetPage(page)->m_hWnd));
    // One picture per tab, named after it.
    std::wstring name = L"config-tab-" + Text(w->Sheet().GetPage(page)->m_hWnd);
    for (wchar_t& c : name) c = (c == L' ') ? L'-' : static_cast<wchar_t>(towlower(c));
    SaveWindowPicture(w.hwnd, name.c_str());
  }
  // Every tab shows whole, in as many rows as they take (none scrolled out
  // of sight), and the pages begin below the rows.
  {
    record.hw01 = 0;  // a modem: the Dial-In tab
    record.auPr = 1;  // the Music tab
    ConfigWindow all(&record);
    ASSERT_TRUE(all.Alive());
    CTabCtrl& tabs = all->Sheet().GetTabControl();
    const RECT client = tabs.GetClientRect();
    int rowsBottom = 0;
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
      const RECT item = tabs.GetItemRect(i);
      EXPECT_GE(item.left, client.left) << i;
      EXPECT_LE(item.right, client.right) << i;
      rowsBottom = std::max(rowsBottom, static_cast<int>(item.bottom));
    }
    EXPECT_EQ(FindWindowExW(tabs.m_hWnd, nullptr, L"msctls_updown32", nullptr), nullptr) << "tabs scroll";
    RECT page = all->Sheet().GetActivePage()->GetWindowRect();
    MapWindowPoints(nullptr, tabs.m_hWnd, reinterpret_cast<POINT*>(&page), 2);
    EXPECT_GE(page.top, rowsBottom);
    SaveWindowPicture(all.hwnd, L"config-all-tabs");
  }
  // The buttons below the sheet stay inside the window.
  RECT client = w->GetClientRect();
  for (int id : {IDOK, IDC_REVERT, IDC_PROFILE}) {
    RECT r = CWnd(GetDlgItem(w.hwnd, id)).GetRectInParent();
    EXPECT_LE(r.right, client.right) << id;
    EXPECT_LE(r.bottom, client.bottom) << id;
    EXPECT_GE(r.top, w->Sheet().GetRectInParent().bottom) << id;
  }
  // The power marks stand under the slider's stops.
  HWND ventora = w.PageWindow(kConfigPageVentora);
  RECT channel = {};
  SendMessageW(GetDlgItem(ventora, IDC_VP_POWER), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  MapWindowPoints(GetDlgItem(ventora, IDC_VP_POWER), ventora, reinterpret_cast<POINT*>(&channel), 2);
  const int marks[] = {IDC_VP_POWER_10, IDC_VP_POWER_25, IDC_VP_POWER_50, IDC_VP_POWER_100};
  for (int i = 0; i < 4; ++i) {
    RECT r = CWnd(GetDlgItem(ventora, marks[i])).GetRectInParent();
    const int stop = channel.left + (channel.right - channel.left) * i / 3;
    EXPECT_NEAR((r.left + r.right) / 2, stop, fw::ScaleForWindow(ventora, 4)) << i;
  }
}

TEST_F(ConfigLayout, TheDialogsShowEveryText) {
  BaseStation record = StationRecord();
  record.dhBg = 0xC0A80102;
  std::vector<PortMappingEntry> list;
  {
    ChangePasswordDialog d(nullptr, 31, IDS_TITLE_STATION_PASSWORD, TRUE);
    Look(d, IDD_CHANGE_PASSWORD, L"config-change-password");
  }
  // The password prompt with the longest station name a station keeps, and
  // counting several stations.
  const std::wstring prompts[] = {
      fw::FormatResString(IDS_PASSWORD_PROMPT_NAMED, L"Gartenh\u00e4uschen am M\u00fchlbach, Nordseite"),
      fw::FormatResString(IDS_PASSWORD_PROMPT_SEVERAL, 12),
  };
  for (size_t i = 0; i < 2; ++i) {
    PasswordDialog d(nullptr);
    d.SetPrompt(prompts[i]);
    Look(d, IDD_PASSWORD, i == 0 ? L"config-password-named" : L"config-password-several");
  }
  for (uint32_t kind : {1u, 2u, 4u}) {
    NetworkPasswordDialog d(nullptr, record, kind);
    Look(d, IDD_NETWORK_PASSWORD, (L"config-network-password-" + std::to_wstring(kind)).c_str());
  }
  for (int index : {0, -1}) {
    EditPortMappingDialog d(nullptr, PortMappingEntry{0xC0A8010A, 548, 548}, record, list, index);
    Look(d, IDD_EDIT_PORT_MAPPING, index < 0 ? L"config-add-port-mapping" : L"config-edit-port-mapping");
  }
  {
    EditAccessControlDialog d(nullptr, nullptr);
    Look(d, IDD_EDIT_ACCESS_CONTROL, L"config-edit-access-control");
  }
  {
    const MacListEntry station{{0x00, 0x16, 0xCB, 0x00, 0x01, 0x02}, "Main hall"};
    EditAccessControlDialog d(nullptr, &station);
    d.SetTexts(Res(IDS_WDS_PROMPT), Res(IDS_WDS_ID_LABEL));
    Look(d, IDD_EDIT_ACCESS_CONTROL, L"config-edit-wds-entry");
  }
  {
    PrivateAddressingDialog d(nullptr, 0xC0A80100, 201);
    Look(d, IDD_PRIVATE_ADDRESSING, L"config-private-addressing");
  }
  for (bool two : {true, false}) {
    InternetConnectionWarning d(nullptr, two);
    Look(d, IDD_INTERNET_WARNING, two ? L"config-internet-warning-two-ports" : L"config-internet-warning-one-port");
  }
  {
    EditStringDialog d(nullptr, IDS_CREATE_PROFILE, IDS_PROFILE_NAME_LABEL, "untitled copy", 32, nullptr, nullptr);
    Look(d, IDD_EDIT_STRING, L"config-edit-string");
  }
  {
    record.AddCapability(FourCC("Prof"));
    ProfilesDialog d(nullptr, record);
    Look(d, IDD_PROFILES, L"config-profiles");
  }
}

}  // namespace
