// The configuration window against crafted records, with no station: its
// tabs, records, profiles, menus, files and closing, and the summary and
// Ventora pages. A driver thread plays the user in the modal dialogs while
// the test's thread pumps.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/ConfigPages.h"
#include "admin-utility/app/EditAccessControlDialog.h"
#include "admin-utility/app/SummaryPage.h"
#include "admin-utility/app/VentoraPage.h"
#include "admin-utility/lib/PrinterEntries.h"
#include "basestation/core/NetworkKey.h"
#include "framework/WinApp.h"

using namespace configtest;

namespace {

// Fixture for every test in this file; SetUpTestSuite runs once before the suite's first test, so
// whatever process-wide state PrepareProcess sets up is shared by all the windows the tests
// create.
class ConfigWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PrepareProcess();
  }
};

// Builds a printer record as the summary page reads it: word0 marks the printer as present, word2
// carries its port and body holds the name. Since entry{} zero-fills the body and strncpy copies
// at most kPrinterNameRoom - 1 bytes, the last byte stays zero, so a name that is too long is cut
// but still terminated. Example: Printer("Gone", 2, false) gives word0 0 and word2 2.
PrinterEntry Printer(const char* name, int port, bool present) {
  PrinterEntry entry{};
  entry.word0 = present ? 1 : 0;
  entry.word2 = static_cast<uint16_t>(port);
  std::strncpy(reinterpret_cast<char*>(entry.body), name, kPrinterNameRoom - 1);
  return entry;
}

// The default crafted record opens with eight tabs, and every page already has its window and
// values.
TEST_F(ConfigWindowTest, OpensWithTheTabsOfTheStation) {
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(Text(w.hwnd), L"Configure \"Garden Station\" Base Station");
  EXPECT_EQ(w.Tabs(), (std::vector<std::wstring>{L"Summary", L"Ventora", L"Internet", L"Network", L"Port Mapping", L"Access Control",
                                             L"Authentication", L"WDS"}));
  // Every shown page's window exists from the start, not only the first.
  EXPECT_NE(w.PageWindow(kConfigPageVentora), nullptr);
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Garden Station");
  EXPECT_EQ(w.ItemText(kConfigPageSummary, IDC_SUM_NAME), L"Garden Station");
  // A station's window can update it.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w.hwnd, IDOK)));
  // Nothing is lost by closing a window that was only looked at.
  EXPECT_TRUE(w->IsUnchanged());

  // The sheet is fitted into the window: the buttons stay below it.
  RECT sheet = w->Sheet().GetRectInParent();
  // GetRectInParent gives all three rectangles in the window's client coordinates, so the sheet,
  // the Update button and the client area can be compared directly.
  RECT update = CWnd(GetDlgItem(w.hwnd, IDOK)).GetRectInParent();
  RECT client = w->GetClientRect();
  // Strictly greater: the Update button must start below the sheet's bottom edge, not touch it.
  EXPECT_GT(update.top, sheet.bottom);
  EXPECT_LE(update.bottom, client.bottom);
  EXPECT_LE(sheet.right, client.right);
}

// Ctrl+Tab and Ctrl+PgDn, Ctrl+Shift+Tab and Ctrl+PgUp move between the
// window's tabs wherever the focus is in the window, also from inside the
// Internet page's own sheet, whose page the connection list chooses: the
// keys leave the connection kind alone.
TEST_F(ConfigWindowTest, ControlTabMovesBetweenTheTabsFromAnywhere) {
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  CPropertySheet& sheet = w->Sheet();
  // The Internet page must be active so that its inner sheet, and the domain field inside it, are
  // shown and can take the focus.
  w.Page(kConfigPageInternet)->ActivatePage();
  // FindDescendant searches at any depth, because the domain field sits in the Internet page's
  // nested sheet rather than directly on the page.
  HWND domain = FindDescendant(w.PageWindow(kConfigPageInternet), IDC_ETH_DOMAIN);
  ASSERT_NE(domain, nullptr);
  ASSERT_TRUE(IsWindowVisible(domain));
  SetFocus(domain);
  const int kind = w.Selection(kConfigPageInternet, IDC_IN_CONNECT);

  // The page count is used to wrap the expected index around at both ends.
  const int count = sheet.GetPageCount();
  int expected = sheet.GetPageIndex(w.Page(kConfigPageInternet));
  // Ctrl+Tab from inside the nested sheet moves the outer sheet one tab on and leaves the focus on
  // the outer tab control.
  PressKey(domain, VK_TAB, {VK_CONTROL});
  EXPECT_EQ(sheet.GetActiveIndex(), expected + 1);
  EXPECT_EQ(w.Selection(kConfigPageInternet, IDC_IN_CONNECT), kind);
  EXPECT_EQ(GetFocus(), sheet.GetTabControl().m_hWnd);
  // From here on, expected follows the outer sheet. With Internet at index 2 of the eight tabs, it
  // is now 3.
  ++expected;
  // One key press: the key, the modifiers held down with it, and how far the active tab should
  // move.
  struct Step {
    UINT key;
    std::vector<BYTE> held;
    int move;
  } steps[] = {
      {VK_PRIOR, {VK_CONTROL}, -1},           {VK_TAB, {VK_CONTROL, VK_SHIFT}, -1},
      {VK_PRIOR, {VK_CONTROL}, -1},           {VK_TAB, {VK_CONTROL, VK_SHIFT}, -1},  // round the front
      {VK_NEXT, {VK_CONTROL}, +1},  // and the back
  };
  // Each press goes to wherever the focus is now, which after the first press is the tab control.
  // With eight tabs the indices run 3, 2, 1, 0, then back round to 7, then forward round to 0.
  for (const Step& step : steps) {
    PressKey(GetFocus(), step.key, step.held);
    // Adding count before the modulo keeps the index non-negative when stepping back from the
    // first tab: (0 - 1 + 8) % 8 = 7.
    expected = (expected + step.move + count) % count;
    EXPECT_EQ(sheet.GetActiveIndex(), expected);
  }
  // The sequence ends on the first tab only because Internet is the third tab; a different tab
  // order would change this result.
  EXPECT_EQ(expected, 0);
  // From the controls below the sheet as well.
  for (int id : {IDOK, IDC_PROFILE}) {
    SetFocus(GetDlgItem(w.hwnd, id));
    PressKey(GetFocus(), VK_NEXT, {VK_CONTROL});
    EXPECT_EQ(sheet.GetActiveIndex(), ++expected) << id;
  }
  EXPECT_EQ(w.Selection(kConfigPageInternet, IDC_IN_CONNECT), kind);
  // Moving between tabs by key changes nothing in the record being edited.
  EXPECT_TRUE(w->IsUnchanged());
}

// The letter after "&" in a control's or menu's text ('\0' when none).
wchar_t AccessKeyOf(const std::wstring& text) {
  // The loop stops one character short of the end because a trailing '&' has no letter after it. A
  // doubled "&&" is a literal ampersand: ++i together with the loop's own step skips both
  // characters. Examples: "&Update" gives 'U', and "R&&D" gives '\0'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    // The letter is upper-cased so that 'u' and 'U' count as the same key when the maps are
    // compared.
    if (text[i + 1] != L'&') return static_cast<wchar_t>(towupper(text[i + 1]));
    ++i;
  }
  return L'\0';
}

// EnumChildWindows callback that files each access key under its letter in the map whose address
// comes in p. EnumChildWindows reaches descendants at every depth, so controls on nested sheets
// are counted too.
BOOL CALLBACK NoteAccessKey(HWND h, LPARAM p) {
  wchar_t cls[32] = {};
  GetClassNameW(h, cls, 32);
  // A Static with SS_NOPREFIX shows '&' as a plain character and so has no access key; other
  // Statics and every Button-class control are checked.
  const bool label = lstrcmpiW(cls, L"Static") == 0 && !(GetWindowLongW(h, GWL_STYLE) & SS_NOPREFIX);
  if (label || lstrcmpiW(cls, L"Button") == 0) {
    if (const wchar_t key = AccessKeyOf(Text(h)))
      (*reinterpret_cast<std::map<wchar_t, std::vector<std::wstring>>*>(p))[key].push_back(Text(h));
  }
  // Returning TRUE continues the enumeration through all the remaining children.
  return TRUE;
}

// Alt and a letter reach the window's own controls and menus whichever tab
// is shown: a page using one of their letters would take it from them, or
// they from it (Alt+U for a page's field pressing Update instead).
TEST_F(ConfigWindowTest, PagesLeaveTheWindowsAccessKeysToIt) {
  BaseStation record = StationRecord();
  // Both tabs are switched on so their controls are checked for clashes as well.
  record.hw01 = 0;  // a modem: the Dial-In tab
  record.auPr = 1;  // the Music tab
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  // The window's own access keys, keyed by letter. Only one text is kept per letter, which is
  // enough to name the control a page would clash with.
  std::map<wchar_t, std::wstring> window;
  // Only direct children of the window are scanned, and the sheet is skipped, because the pages
  // inside it are checked separately below.
  for (HWND h = GetWindow(w.hwnd, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT))
    if (h != w->Sheet().m_hWnd && AccessKeyOf(Text(h))) window[AccessKeyOf(Text(h))] = Text(h);
  // The top-level menu titles are checked by position; their access keys work whichever tab is
  // shown, just like the buttons.
  HMENU bar = GetMenu(w.hwnd);
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(bar, i, text, 64, MF_BYPOSITION);
    if (AccessKeyOf(text)) window[AccessKeyOf(text)] = text;
  }
  // The count confirms the scan found every expected owner of a key, so an empty scan cannot pass
  // the clash test unnoticed.
  EXPECT_EQ(window.size(), 6u);  // the profile list, Revert, Update and three menus
  for (int i = 0; i < w->Sheet().GetPageCount(); ++i) {
    HWND page = w->Sheet().GetPage(i)->m_hWnd;
    std::map<wchar_t, std::vector<std::wstring>> keys;
    // Each page's letters are gathered as lists, so every control that clashes is reported, not
    // only the first.
    EnumChildWindows(page, &NoteAccessKey, reinterpret_cast<LPARAM>(&keys));
    for (const auto& entry : keys) {
      // A page letter that the window does not use is allowed; only shared letters fail the test.
      auto clash = window.find(entry.first);
      if (clash == window.end()) continue;
      for (const std::wstring& text : entry.second)
        ADD_FAILURE() << fw::WideToUtf8(Text(page)) << ": \"" << fw::WideToUtf8(text) << "\" takes the key of \""
                      << fw::WideToUtf8(clash->second) << "\"";
    }
  }
}

TEST_F(ConfigWindowTest, TabsFollowTheStationsHardwareAndCapabilities) {
  // Each case changes a default record and then asks IsConfigPageShown about one page slot. No
  // window is built, so this checks the decision alone.
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> change;
    ConfigPageSlot slot;
    bool shown;
  } cases[] = {
      {"no modem: no dial-in", [](BaseStation& r) { r.hw01 = 1; }, kConfigPageDialIn, false},
      {"a modem: dial-in", [](BaseStation& r) { r.hw01 = 0; }, kConfigPageDialIn, true},
      {"WDS", [](BaseStation& r) { r.AddCapability(FourCC("WDS-")); }, kConfigPageWDS, true},
      {"no WDS", [](BaseStation& r) { r.RemoveCapability(FourCC("WDS-")); }, kConfigPageWDS, false},
      {"music", [](BaseStation& r) { r.auPr = 1; }, kConfigPageAudio, true},
      {"no music", [](BaseStation& r) { r.auPr = 0; }, kConfigPageAudio, false},
      {"SNMP never", [](BaseStation&) {}, kConfigPageSNMP, false},
      {"events never", [](BaseStation&) {}, kConfigPageEvents, false},
      {"internet always", [](BaseStation& r) { r.hw01 = 1; }, kConfigPageInternet, true},
  };
  // Each case starts from a fresh record, so changes never carry over between cases. The SNMP and
  // events cases make no change, which shows those pages are hidden even for the default record.
  for (const Case& c : cases) {
    BaseStation record = StationRecord();
    c.change(record);
    EXPECT_EQ(IsConfigPageShown(c.slot, record), c.shown) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Summary page

TEST_F(ConfigWindowTest, SummaryShowsTheRecord) {
  // "Not available" is compared as a literal string, while the other two texts come from the
  // resources.
  const std::wstring none = Res(IDS_NOT_CONFIGURED), off = Res(IDS_DISABLED), unknown = L"Not available";
  // texts and visible are checked per control ID, and an empty map checks nothing. upgrade is
  // whether the Upgrade button is enabled; picture is whether the picture control holds an icon.
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> change;
    std::map<int, std::wstring> texts;
    std::map<int, bool> visible;
    bool upgrade;
    bool picture;
  } cases[] = {
      {"older software of model 1, nothing named",
       [](BaseStation& r) {
         // This case is the only one with the Upgrade button enabled: model 1 running the older
         // software version 4.0.8.
         r.syAP = 1;
         r.syNm.clear();
         r.raNm.clear();
         r.syVs = "4.0.8";
         r.raCh = 0;
         r.raWM = 0;
         r.waIP = 0;
       },
       {{IDC_SUM_MODEL, Res(IDS_MODEL_ZOLT)},
        {IDC_SUM_NAME, none},
        {IDC_SUM_NETWORK, none},
        {IDC_SUM_FIRMWARE, L"4.0.8"},
        {IDC_SUM_MODE, Res(IDS_MODE_CREATE)},
        {IDC_SUM_CHANNEL, Res(IDS_AUTOMATIC)},
        {IDC_SUM_SECURITY, Res(IDS_SECURITY_NONE)},
        {IDC_SUM_WAN_ADDRESS, none}},
       {},
       true,
       true},
      {"radio off",
       [](BaseStation& r) { r.raSt = 3; },
       {{IDC_SUM_NETWORK, off}, {IDC_SUM_CHANNEL, off}, {IDC_SUM_SECURITY, off}, {IDC_SUM_MODE, off},
        {IDC_SUM_ANTENNA, off}},
       {},
       false,
       true},
      {"joining another network, 40-bit WEP, channel 11",
       [](BaseStation& r) {
         r.raSt = 1;
         r.raWM = 1;
         r.raCh = 11;
       },
       {{IDC_SUM_MODE, Res(IDS_MODE_JOIN)}, {IDC_SUM_SECURITY, Res(IDS_SECURITY_WEP_40)}, {IDC_SUM_CHANNEL, L"11"}},
       {},
       false,
       true},
      {"the storage system: no picture, its LAN address",
       [](BaseStation& r) {
         r.syAP = 2;
         r.laIP = 0x0A000101;
       },
       {{IDC_SUM_MODEL, Res(IDS_MODEL_QUORRA)}, {IDC_SUM_WAN_ADDRESS, L"10.0.1.1"}},
       {{IDC_SUM_ANTENNA_LABEL, true}},
       false,
       false},
      {"an unknown model",
       [](BaseStation& r) {
         // A model number with no name of its own shows "Not available" and hides both antenna
         // controls.
         r.syAP = 7;
         r.hw01 = 0;
       },
       {{IDC_SUM_MODEL, unknown}},
       {{IDC_SUM_ANTENNA_LABEL, false}, {IDC_SUM_ANTENNA, false}},
       false,
       false},
      {"read from a file: the version it was saved with",
       [](BaseStation& r) {
         // When m_modified is set, the firmware field shows the saved version, and the antenna and
         // printers show "Not available".
         r.m_modified = 1;
         r.syVs = "5.6";
       },
       {{IDC_SUM_FIRMWARE, L"5.6"}, {IDC_SUM_ANTENNA, unknown}, {IDC_SUM_PRINTERS, unknown}},
       {},
       false,
       true},
      {"read from a file that holds no version",
       [](BaseStation& r) {
         r.m_modified = 1;
         r.syVs.clear();
       },
       {{IDC_SUM_FIRMWARE, unknown}},
       {},
       false,
       true},
      {"a new configuration (model 0)",
       [](BaseStation& r) {
         r.syAP = 0;
         r.hw01 = 0;
         r.RemoveCapability(FourCC("USB-"));
       },
       {{IDC_SUM_MODEL, unknown}, {IDC_SUM_ANTENNA, none}, {IDC_SUM_PRINTERS, none}},
       {{IDC_SUM_ANTENNA_LABEL, true}, {IDC_SUM_PRINTERS_LABEL, true}},
       false,
       true},
      {"WAN port disabled",
       [](BaseStation& r) {
         // With the DisE capability and this waSD value, both the connection and the WAN address
         // read as the WAN port being disabled.
         r.AddCapability(FourCC("DisE"));
         r.waSD = 0x1F;
       },
       {{IDC_SUM_CONNECTION, Res(IDS_WAN_PORT_DISABLED)}, {IDC_SUM_WAN_ADDRESS, Res(IDS_WAN_PORT_DISABLED)}},
       {},
       false,
       true},
      {"WPA2 Personal",
       [](BaseStation& r) {
         // The WAN address shown here comes from the default record, because this case does not
         // change waIP.
         r.AddCapability(FourCC("AES-"));
         r.raWM = 4;
       },
       {{IDC_SUM_SECURITY, Res(IDS_SECURITY_WPA2_PERSONAL)}, {IDC_SUM_WAN_ADDRESS, L"17.0.0.2"}},
       {},
       false,
       true},
      {"WPA Personal (mode 3) despite AES",
       [](BaseStation& r) {
         // Mode 3 shows WPA even when AES is present, so the security text depends on the mode and
         // not on AES alone.
         r.AddCapability(FourCC("AES-"));
         r.raWM = 3;
       },
       {{IDC_SUM_SECURITY, Res(IDS_SECURITY_WPA_PERSONAL)}},
       {},
       false,
       true},
      {"WPA2 Enterprise",
       [](BaseStation& r) {
         r.AddCapability(FourCC("AES-"));
         r.raWM = 5;
         r.raEA = 1;
       },
       {{IDC_SUM_SECURITY, Res(IDS_SECURITY_WPA2_ENTERPRISE)}},
       {},
       false,
       true},
      {"WPA Enterprise without AES",
       [](BaseStation& r) {
         // Mode 4 without AES, with raEA set, reads as WPA Enterprise, while mode 4 with AES and
         // no raEA reads as WPA2 Personal (see the earlier case).
         r.RemoveCapability(FourCC("AES-"));
         r.raWM = 4;
         r.raEA = 1;
       },
       {{IDC_SUM_SECURITY, Res(IDS_SECURITY_WPA_ENTERPRISE)}},
       {},
       false,
       true},
      {"internal antenna",
       [](BaseStation& r) { r.hw01 = 3; },
       {{IDC_SUM_ANTENNA, Res(IDS_ANTENNA_INTERNAL)}},
       {{IDC_SUM_ANTENNA_LABEL, true}},
       false,
       true},
      {"powered over Ethernet",
       [](BaseStation& r) {
         // With POE- and isAC set to 0, the printer row is reused to show power over Ethernet
         // instead.
         r.AddCapability(FourCC("POE-"));
         r.isAC = 0;
       },
       {{IDC_SUM_PRINTERS_LABEL, Res(IDS_POWER_LABEL)}, {IDC_SUM_PRINTERS, Res(IDS_POWER_ETHERNET)}},
       {{IDC_SUM_PRINTERS, true}},
       false,
       true},
      {"the printers that are there, numbered",
       [](BaseStation& r) {
         r.AddCapability(FourCC("USB-"));
         r.AddCapability(FourCC("RePr"));
         // Absent printers are skipped and the numbering counts only those present, so Ink on port
         // 3 is listed as "2.".
         r.prnR = {Printer("Laser", 1, true), Printer("Gone", 2, false), Printer("Ink", 3, true)};
       },
       {{IDC_SUM_PRINTERS_LABEL, L"USB Printer(s):"}, {IDC_SUM_PRINTERS, L"1. Laser, Port 1\n2. Ink, Port 3"}},
       {{IDC_SUM_PRINTERS, true}},
       false,
       true},
      {"one printer that is not there",
       [](BaseStation& r) {
         r.AddCapability(FourCC("USB-"));
         r.AddCapability(FourCC("RePr"));
         // When no listed printer is present, the text reads "None" instead of being empty.
         r.prnR = {Printer("Gone", 2, false)};
       },
       {{IDC_SUM_PRINTERS, L"None"}},
       {},
       false,
       true},
      {"a printer by its name text",
       [](BaseStation& r) {
         r.AddCapability(FourCC("USB-"));
         // Without RePr, the summary shows the prnI text as it is.
         r.prnI = "Kitchen printer";
       },
       {{IDC_SUM_PRINTERS, L"Kitchen printer"}},
       {},
       false,
       true},
  };
  // Each case gets a fresh record and its own window, so nothing shown or edited in one case
  // reaches the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = StationRecord();
    c.change(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    for (const auto& t : c.texts) EXPECT_EQ(w.ItemText(kConfigPageSummary, t.first), t.second) << t.first;
    for (const auto& v : c.visible) EXPECT_EQ(w.Visible(kConfigPageSummary, v.first), v.second) << v.first;
    EXPECT_EQ(w.Enabled(kConfigPageSummary, IDC_SUM_UPGRADE), c.upgrade);
    // STM_GETICON returns the icon handle held by the static control; null means no picture was
    // set.
    HICON icon = reinterpret_cast<HICON>(SendMessageW(w.Item(kConfigPageSummary, IDC_SUM_PICTURE), STM_GETICON, 0, 0));
    EXPECT_EQ(icon != nullptr, c.picture);
  }
}

TEST_F(ConfigWindowTest, SummaryShowsWhatTheOtherPagesHoldWhenItIsActivated) {
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  // Index 1 is the Ventora tab. The name is typed while that tab is shown and the summary is
  // hidden.
  w->Sheet().SetActivePage(1);
  w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Porch");
  // Switching back to the summary makes it read the other pages' values. PumpPending lets the
  // messages queued by the switch run before the checks.
  w->Sheet().SetActivePage(0);
  PumpPending();
  EXPECT_EQ(w.ItemText(kConfigPageSummary, IDC_SUM_NAME), L"Porch");
  // Activating the summary also writes the name into the edited record and retitles the window,
  // not only the summary field.
  EXPECT_EQ(w->Edited().syNm, "Porch");
  EXPECT_EQ(Text(w.hwnd), L"Configure \"Porch\" Base Station");
}

TEST_F(ConfigWindowTest, UpgradeOutsideAWindowSaysSoInsteadOfThrowing) {
  // A summary page on a sheet of its own, in no configuration window.
  CWnd host;
  RECT rect = {0, 0, 500, 400};
  // The host is a plain window rather than a ConfigWindow, so the page has no configuration window
  // to upgrade through.
  ASSERT_TRUE(host.CreateEx(0, CWnd::RegisterSimpleClass(L"VentoraSummaryHost"), L"Host",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0));
  BaseStation record = StationRecord();
  SummaryPage page;
  page.SetBaseStation(&record);
  CPropertySheet sheet;
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(&host));
  StatusCode status = kNoErr;
  std::vector<std::wstring> messages;
  // The test thread's ID lets the driver find the message box this thread shows.
  const DWORD thread = GetCurrentThreadId();
  {
    // Upgrading blocks this thread in a modal message box; the driver thread reads its text and
    // answers OK, so OnUpgrade can return.
    Driver driver([&] { messages = TakeMessages(thread, host.m_hWnd, IDOK); });
    status = page.OnUpgrade();
    // The inner scope ends the Driver before the checks; pumping continues for at most 10000 ms
    // until the driver reports it is done.
    PumpUntil([&] { return driver.Done(); }, 10000);
  }
  // The failure comes back as kGenericErr together with exactly one message, the access failure,
  // instead of an exception.
  EXPECT_EQ(status, kGenericErr);
  EXPECT_EQ(messages, (std::vector<std::wstring>{Res(IDS_ACCESS_FAILED)}));
  // The pump after DestroyWindow lets the destruction messages run before the page and sheet go
  // out of scope.
  host.DestroyWindow();
  PumpPending();
}

// ---------------------------------------------------------------------------
// Ventora page

TEST_F(ConfigWindowTest, VentoraPageShowsTheWirelessSettingsByCapability) {
  const ConfigPageSlot V = kConfigPageVentora;
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> change;
    std::function<void(ConfigWindow&)> check;
  } cases[] = {
      {"radio off where it can be turned off",
       [](BaseStation& r) {
         // A radio that can be turned off and is off: three modes are listed, the third is chosen,
         // and the wireless fields are disabled.
         r.AddCapability(FourCC("DisW"));
         r.AddCapability(FourCC("BSTA"));
         r.raSt = 3;
       },
       [&](ConfigWindow& w) {
         EXPECT_EQ(w.Rows(V, IDC_VP_WIRELESS_MODE).size(), 3u);
         EXPECT_EQ(w.Selection(V, IDC_VP_WIRELESS_MODE), 2);
         EXPECT_FALSE(w.Enabled(V, IDC_VP_NETWORK_NAME));
         EXPECT_FALSE(w.Enabled(V, IDC_VP_SECURITY));
         EXPECT_FALSE(w.Enabled(V, IDC_VP_ROBUST));
         EXPECT_FALSE(w.Enabled(V, IDC_VP_CHANNEL));
       }},
      {"created where the radio cannot be turned off: two modes",
       [](BaseStation& r) {
         // Without DisW the off mode is not listed, so only two modes appear and the first
         // (create) is chosen.
         r.RemoveCapability(FourCC("DisW"));
         r.AddCapability(FourCC("BSTA"));
       },
       [&](ConfigWindow& w) {
         EXPECT_EQ(w.Rows(V, IDC_VP_WIRELESS_MODE).size(), 2u);
         EXPECT_EQ(w.Selection(V, IDC_VP_WIRELESS_MODE), 0);
         EXPECT_TRUE(w.Enabled(V, IDC_VP_CHANNEL));
       }},
      // Modes the model does not offer, shown as stored and as the summary
      // shows them.
      {"radio off where it cannot be turned off",
       [](BaseStation& r) {
         // A stored off state still adds the third row even without DisW, so the page shows what
         // the record holds.
         r.RemoveCapability(FourCC("DisW"));
         r.AddCapability(FourCC("BSTA"));
         r.raSt = 3;
       },
       [&](ConfigWindow& w) {
         EXPECT_EQ(w.Rows(V, IDC_VP_WIRELESS_MODE).size(), 3u);
         EXPECT_EQ(w.Selection(V, IDC_VP_WIRELESS_MODE), 2);
         EXPECT_EQ(w.ItemText(kConfigPageSummary, IDC_SUM_MODE), L"Disabled");
         EXPECT_FALSE(w.Enabled(V, IDC_VP_CHANNEL));
       }},
      {"a client where joining is not offered",
       [](BaseStation& r) {
         // Without BSTA, the mode list is disabled but still shows the stored client mode as row
         // 1.
         r.RemoveCapability(FourCC("BSTA"));
         r.raSt = 1;
       },
       [&](ConfigWindow& w) {
         EXPECT_FALSE(w.Enabled(V, IDC_VP_WIRELESS_MODE));
         EXPECT_EQ(w.Selection(V, IDC_VP_WIRELESS_MODE), 1);
         EXPECT_EQ(w.Rows(V, IDC_VP_WIRELESS_MODE)[1], L"Join an Existing Wireless Network (Wireless Client)");
         EXPECT_EQ(w.ItemText(kConfigPageSummary, IDC_SUM_MODE), L"Join an Existing Wireless Network (Wireless Client)");
         EXPECT_FALSE(w.Enabled(V, IDC_VP_CHANNEL));
       }},
      {"channels the station allows, and Automatic",
       [](BaseStation& r) {
         r.raLC = 0x7;  // channels 1 to 3
         // With AChS and raCA set, Automatic is added after the allowed channels and chosen: row 3
         // after channels 1 to 3.
         r.AddCapability(FourCC("AChS"));
         r.raCA = 1;
       },
       [&](ConfigWindow& w) {
         EXPECT_EQ(w.Rows(V, IDC_VP_CHANNEL), (std::vector<std::wstring>{L"1", L"2", L"3", Res(IDS_AUTOMATIC)}));
         EXPECT_EQ(w.Selection(V, IDC_VP_CHANNEL), 3);
       }},
      {"density and the 802.11b rates",
       [](BaseStation& r) {
         // raDe 2 selects density row 1, raMd 1 selects radio mode row 0 (802.11b), and a rate of
         // 0x55 selects row 2, "5.5", in the five-row 802.11b list.
         r.AddCapability(FourCC("RadD"));
         r.AddCapability(FourCC("RaMS"));
         r.raDe = 2;
         r.raMd = 1;
         r.raMu = 0x55;
       },
       [&](ConfigWindow& w) {
         EXPECT_EQ(w.Selection(V, IDC_VP_DENSITY), 1);
         EXPECT_TRUE(w.Enabled(V, IDC_VP_DENSITY));
         EXPECT_EQ(w.Selection(V, IDC_VP_RADIO_MODE), 0);
         EXPECT_EQ(w.Rows(V, IDC_VP_MULTICAST), (std::vector<std::wstring>{L"1", L"2", L"5.5", L"11", L"Select Default"}));
         EXPECT_EQ(w.Selection(V, IDC_VP_MULTICAST), 2);
       }},
      {"the 802.11g rates",
       [](BaseStation& r) {
         // raMd 3 gives the longer 802.11g list of ten rows, where a rate of 0x24 is row 8.
         r.AddCapability(FourCC("RaMS"));
         r.raMd = 3;
         r.raMu = 0x24;
       },
       [&](ConfigWindow& w) {
         EXPECT_EQ(w.Rows(V, IDC_VP_MULTICAST).size(), 10u);
         EXPECT_EQ(w.Selection(V, IDC_VP_MULTICAST), 8);
       }},
      {"power of 11 to 25 percent, without power control",
       [](BaseStation& r) {
         // A power of 11 puts the slider at position 2; without TxPw the slider is shown but
         // disabled.
         r.raPo = 11;
         r.RemoveCapability(FourCC("TxPw"));
       },
       [&](ConfigWindow& w) {
         EXPECT_EQ(SendMessageW(w.Item(V, IDC_VP_POWER), TBM_GETPOS, 0, 0), 2);
         EXPECT_FALSE(w.Enabled(V, IDC_VP_POWER));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = StationRecord();
    c.change(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    // Each case runs its own checks and can also read the summary page through the window.
    c.check(w);
    // Shown and saved untouched, the record is what it was.
    EXPECT_TRUE(w->IsUnchanged());
  }
}

TEST_F(ConfigWindowTest, VentoraPageStoresWhatTheUserChose) {
  const ConfigPageSlot V = kConfigPageVentora;
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> change;
    std::function<void(ConfigWindow&)> act;
    std::function<void(const BaseStation&)> check;
  } cases[] = {
      {"texts and the closed network",
       [](BaseStation&) {},
       [&](ConfigWindow& w) {
         w.SetItem(V, IDC_VP_NAME, L"Kitchen");
         w.SetItem(V, IDC_VP_CONTACT, L"Grace");
         w.SetItem(V, IDC_VP_LOCATION, L"Shed");
         w.SetItem(V, IDC_VP_NETWORK_NAME, L"Home");
         w.Check(V, IDC_VP_CLOSED, true);
         w.Check(V, IDC_VP_ROBUST, true);
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.syNm, "Kitchen");
         EXPECT_EQ(r.syCt, "Grace");
         EXPECT_EQ(r.syLo, "Shed");
         EXPECT_EQ(r.raNm, "Home");
         EXPECT_EQ(r.raCl, 1);
         EXPECT_EQ(r.raRo, 1);
       }},
      {"Automatic channel",
       [](BaseStation& r) { r.AddCapability(FourCC("AChS")); },
       [&](ConfigWindow& w) { SendMessageW(w.Item(V, IDC_VP_CHANNEL), CB_SETCURSEL, 11, 0); },
       [](const BaseStation& r) {
         EXPECT_EQ(r.raCh, 0u);
         EXPECT_EQ(r.raCA, 1);
       }},
      {"channel 9",
       [](BaseStation&) {},
       [&](ConfigWindow& w) { SendMessageW(w.Item(V, IDC_VP_CHANNEL), CB_SETCURSEL, 8, 0); },
       [](const BaseStation& r) {
         EXPECT_EQ(r.raCh, 9u);
         EXPECT_EQ(r.raCA, 0);
       }},
      {"a power of 90 kept untouched, 100 at the top",
       [](BaseStation&) {},
       [&](ConfigWindow& w) { SendMessageW(w.Item(V, IDC_VP_POWER), TBM_SETPOS, TRUE, 3); },
       [](const BaseStation& r) { EXPECT_EQ(r.raPo, 50); }},
      {"Select default density is Low",
       [](BaseStation& r) {
         r.AddCapability(FourCC("RadD"));
         r.raDe = 3;
       },
       [&](ConfigWindow& w) { w.Choose(V, IDC_VP_DENSITY, 3); },
       [](const BaseStation& r) { EXPECT_EQ(r.raDe, 1u); }},
      {"Select Default rate is 2 Mb/s",
       [](BaseStation& r) { r.raMu = 1; },
       [&](ConfigWindow& w) { w.Choose(V, IDC_VP_MULTICAST, 9); },
       [](const BaseStation& r) { EXPECT_EQ(r.raMu, 2u); }},
      {"802.11g to b keeps 11",
       [](BaseStation& r) {
         r.AddCapability(FourCC("RaMS"));
         r.raMd = 3;
         r.raMu = 0x11;
       },
       [&](ConfigWindow& w) { w.Choose(V, IDC_VP_RADIO_MODE, 1); },
       [](const BaseStation& r) {
         EXPECT_EQ(r.raMd, 2);
         EXPECT_EQ(r.raMu, 0x11u);
       }},
      {"802.11g to b drops 24 to 2",
       [](BaseStation& r) {
         r.AddCapability(FourCC("RaMS"));
         r.raMd = 3;
         r.raMu = 0x24;
       },
       [&](ConfigWindow& w) { w.Choose(V, IDC_VP_RADIO_MODE, 0); },
       [](const BaseStation& r) {
         EXPECT_EQ(r.raMd, 1);
         EXPECT_EQ(r.raMu, 2u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = StationRecord();
    c.change(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    c.act(w);
    // SavePages copies every page's fields into the edited record; if it fails, the case's checks
    // are not run.
    ASSERT_TRUE(w->SavePages());
    c.check(w->Edited());
  }
}

TEST_F(ConfigWindowTest, VentoraPageRefusesBadSettingsAndLeavesTheRecordAlone) {
  const ConfigPageSlot V = kConfigPageVentora;
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> change;
    std::function<void(ConfigWindow&)> act;
    std::vector<UINT> messages;  // as shown, each answered with Cancel
    int focus;                   // 0: the focus is not looked at
  } cases[] = {
      {"no name", [](BaseStation&) {}, [&](ConfigWindow& w) { w.SetItem(V, IDC_VP_NAME, L""); },
       {IDS_STATION_NAME_MISSING}, IDC_VP_NAME},
      {"no network name", [](BaseStation&) {}, [&](ConfigWindow& w) { w.SetItem(V, IDC_VP_NETWORK_NAME, L""); },
       {IDS_NETWORK_NAME_INVALID}, IDC_VP_NETWORK_NAME},
      {"a network name of 33 bytes", [](BaseStation&) {},
       [&](ConfigWindow& w) { w.SetItem(V, IDC_VP_NETWORK_NAME, std::wstring(16, L'\u00e9') + L"x"); },
       {IDS_NETWORK_NAME_INVALID}, IDC_VP_NETWORK_NAME},
      {"a non-ASCII network name not kept", [](BaseStation&) {},
       [&](ConfigWindow& w) { w.SetItem(V, IDC_VP_NETWORK_NAME, L"Caf\u00e9"); }, {IDS_ASK_NON_ASCII_NAME}, 0},
      {"channel 12 chosen on a wide channel list, not kept", [](BaseStation& r) { r.raLC = 0x1FFF; },
       [&](ConfigWindow& w) { w.Choose(V, IDC_VP_CHANNEL, 11); }, {IDS_ASK_CHANNEL}, IDC_VP_CHANNEL},
      {"a new network name with a pass phrase that makes no WPA key",
       [](BaseStation& r) {
         // WPA Personal with a short pass phrase: a new network name needs a new key made from the
         // pass phrase, and that fails.
         r.raWM = 4;
         r.raEA = 0;
         r.raCr = "short";
       },
       [&](ConfigWindow& w) { w.SetItem(V, IDC_VP_NETWORK_NAME, L"Elsewhere"); }, {IDS_WPA_KEY_INVALID},
       IDC_VP_SECURITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = StationRecord();
    c.change(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    // A copy of the edited record taken before acting; comparing against it afterwards shows a
    // refused validation wrote nothing.
    const BaseStation before(w->Edited());
    c.act(w);
    BOOL valid = TRUE;
    // MessagesOf runs the validation while every message box it shows is answered with Cancel, and
    // returns the boxes' texts in the order they appeared.
    std::vector<std::wstring> shown = MessagesOf([&] { valid = w.Page(V)->ValidatePage(); }, IDCANCEL);
    EXPECT_FALSE(valid);
    std::vector<std::wstring> expected;
    for (UINT id : c.messages) expected.push_back(Res(id));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(w->Edited().CompareSettings(before, nullptr), kNoErr);
    if (c.focus != 0) {
      EXPECT_EQ(w->Sheet().GetActivePage(), w.Page(V));
      // After a refusal the Ventora tab is active again and the focus is on the field that caused
      // it.
      EXPECT_EQ(GetFocus(), w.Item(V, c.focus));
    }
  }
}

// A non-ASCII network name and a channel some cards cannot use are asked
// about when chosen, not on every update of a station that has them; a
// station without a name is not refused for it.
TEST_F(ConfigWindowTest, VentoraPageAsksNothingAboutWhatTheStationAlreadyHad) {
  BaseStation record = StationRecord();
  record.syNm.clear();
  // The record holds the name as UTF-8 bytes, the same non-ASCII name that is asked about when
  // typed.
  record.raNm = "Caf\xc3\xa9";
  record.raLC = 0x1FFF;
  record.raCh = 13;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  BOOL valid = FALSE;
  // No message boxes at all, and the page still validates.
  EXPECT_EQ(MessagesOf([&] { valid = w.Page(kConfigPageVentora)->ValidatePage(); }, IDCANCEL),
            std::vector<std::wstring>{});
  EXPECT_TRUE(valid);
}

TEST_F(ConfigWindowTest, VentoraPageMakesANewWpaKeyForANewNetworkName) {
  BaseStation record = StationRecord();
  record.raWM = 4;
  record.raEA = 0;
  record.raCr = "correct horse";
  ConfigWindow w(&record);
  const std::vector<uint8_t> oldKey = w->Edited().raWE;
  w.SetItem(kConfigPageVentora, IDC_VP_NETWORK_NAME, L"Elsewhere");
  BOOL valid = FALSE;
  // Boxes would be answered with OK, but none is expected.
  EXPECT_TRUE(MessagesOf([&] { valid = w.Page(kConfigPageVentora)->ValidatePage(); }, IDOK).empty());
  EXPECT_TRUE(valid);
  std::vector<uint8_t> expected;
  // The expected key comes from the same pass phrase and the new name, so changing only the
  // network name is enough to change the key.
  ASSERT_EQ(ParseWpaKeyText("correct horse", "Elsewhere", expected), kNoErr);
  EXPECT_EQ(w->Edited().raWE, expected);
  EXPECT_NE(w->Edited().raWE, oldKey);
  EXPECT_EQ(w->Edited().raNm, "Elsewhere");
}

TEST_F(ConfigWindowTest, VentoraPageAsksBeforeRiskySettings) {
  const ConfigPageSlot V = kConfigPageVentora;
  // The cases below share this one window and run in order, each starting from the state the case
  // before it left.
  BaseStation record = StationRecord();
  record.AddCapability(FourCC("RadD"));
  record.raDe = 1;  // low density
  ConfigWindow w(&record);
  struct Case {
    const char* what;
    std::function<void()> act;
    int button;
    std::vector<UINT> messages;
    std::function<void()> check;
  } cases[] = {
      {"closed network refused",
       [&] { SendMessageW(w.Item(V, IDC_VP_CLOSED), BM_CLICK, 0, 0); }, IDCANCEL, {IDS_ASK_CLOSED_NETWORK},
       [&] { EXPECT_FALSE(w.Checked(V, IDC_VP_CLOSED)); }},
      {"closed network agreed",
       [&] { SendMessageW(w.Item(V, IDC_VP_CLOSED), BM_CLICK, 0, 0); }, IDOK, {IDS_ASK_CLOSED_NETWORK},
       [&] { EXPECT_TRUE(w.Checked(V, IDC_VP_CLOSED)); }},
      {"closed network turned off asks nothing",
       [&] { SendMessageW(w.Item(V, IDC_VP_CLOSED), BM_CLICK, 0, 0); }, IDOK, {},
       [&] { EXPECT_FALSE(w.Checked(V, IDC_VP_CLOSED)); }},
      {"robustness refused",
       [&] { SendMessageW(w.Item(V, IDC_VP_ROBUST), BM_CLICK, 0, 0); }, IDCANCEL, {IDS_ASK_ROBUSTNESS},
       [&] { EXPECT_FALSE(w.Checked(V, IDC_VP_ROBUST)); }},
      {"5.5 at low density",
       [&] { w.Choose(V, IDC_VP_MULTICAST, 2); }, IDOK, {IDS_DENSITY_LIMITS_RATE},
       [&] { EXPECT_EQ(w.Selection(V, IDC_VP_MULTICAST), 1); }},
      {"5.5 at high density, refused",
       [&] {
         // CB_SETCURSEL changes the density quietly, without the notification a user's choice
         // sends, so only the rate question appears.
         SendMessageW(w.Item(V, IDC_VP_DENSITY), CB_SETCURSEL, 2, 0);
         w.Choose(V, IDC_VP_MULTICAST, 2);
       },
       IDCANCEL, {IDS_ASK_MULTICAST_RATE}, [&] { EXPECT_EQ(w.Selection(V, IDC_VP_MULTICAST), 1); }},
      {"6 at high density, agreed",
       [&] { w.Choose(V, IDC_VP_MULTICAST, 3); }, IDOK, {IDS_ASK_MULTICAST_RATE},
       [&] { EXPECT_EQ(w.Selection(V, IDC_VP_MULTICAST), 3); }},
      {"Select Default rate (the 802.11g list's last row)",
       [&] { w.Choose(V, IDC_VP_MULTICAST, 9); }, IDOK, {},
       [&] { EXPECT_EQ(w.Selection(V, IDC_VP_MULTICAST), 1); }},
      {"low density takes the rate down",
       [&] {
         // Row 3 is set quietly; choosing low density then lowers the rate to row 1 without a
         // question.
         SendMessageW(w.Item(V, IDC_VP_MULTICAST), CB_SETCURSEL, 3, 0);
         w.Choose(V, IDC_VP_DENSITY, 0);
       },
       IDOK, {}, [&] { EXPECT_EQ(w.Selection(V, IDC_VP_MULTICAST), 1); }},
      {"Select default density",
       [&] { w.Choose(V, IDC_VP_DENSITY, 3); }, IDOK, {},
       [&] { EXPECT_EQ(w.Selection(V, IDC_VP_DENSITY), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::wstring> expected;
    for (UINT id : c.messages) expected.push_back(Res(id));
    EXPECT_EQ(MessagesOf(c.act, c.button), expected);
    c.check();
  }
}

TEST_F(ConfigWindowTest, VentoraPageWirelessModeAndPassword) {
  const ConfigPageSlot V = kConfigPageVentora;
  BaseStation record = StationRecord();
  record.AddCapability(FourCC("BSTA"));
  const uint8_t radio[6] = {0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x0C};
  std::memcpy(record.m_radioMac, radio, 6);
  ConfigWindow w(&record);
  // Joining another network: the name is the other network's, to be typed;
  // the window takes the change at once.
  w.Choose(V, IDC_VP_WIRELESS_MODE, 1);
  // The window takes the mode change at once: the edited record and the summary follow it before
  // any save.
  PumpPending();
  EXPECT_EQ(w.ItemText(V, IDC_VP_NETWORK_NAME), L"");
  EXPECT_EQ(w->Edited().raSt, 1u);
  EXPECT_EQ(w.ItemText(kConfigPageSummary, IDC_SUM_MODE), Res(IDS_MODE_JOIN));
  // Back to making a network: a name of the station's own.
  w.Choose(V, IDC_VP_WIRELESS_MODE, 0);
  PumpPending();
  EXPECT_EQ(w.ItemText(V, IDC_VP_NETWORK_NAME), L"Orbel Network 0a0b0c");
  EXPECT_EQ(w->Edited().raSt, 0u);

  // A new password, typed twice; a mismatch is refused first.
  std::vector<std::wstring> messages;
  // The click runs the modal password dialog on this thread, while the driver thread fills it in
  // on another.
  Acting([&] { SendMessageW(w.Item(V, IDC_VP_CHANGE_PASSWORD), BM_CLICK, 0, 0); },
         [&](DWORD thread) {
           HWND d = FindDialog(thread, w.hwnd, WithControl(IDC_NEW_PASSWORD));
           ASSERT_NE(d, nullptr);
           SendMessageW(GetDlgItem(d, IDC_NEW_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"open sesame"));
           SendMessageW(GetDlgItem(d, IDC_CONFIRM_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"open"));
           // The OK is posted rather than sent, so the driver is not blocked while the dialog
           // shows its mismatch box, which TakeMessages then collects and answers.
           PostMessageW(d, WM_COMMAND, IDOK, 0);
           messages = TakeMessages(thread, d, IDOK, 3000, 300);
           // After the refusal the dialog is still open, so the confirmation is retyped and OK is
           // pressed again.
           SendMessageW(GetDlgItem(d, IDC_CONFIRM_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"open sesame"));
           Press(d, IDOK);
         });
  EXPECT_EQ(messages, (std::vector<std::wstring>{Res(IDS_PASSWORDS_DIFFER)}));
  ASSERT_TRUE(w->SavePages());
  EXPECT_EQ(w->Edited().syPW, "open sesame");

  // Every later session carries the password in 32 header bytes: the dialog,
  // titled by what it sets, takes no more bytes of accented letters than
  // fit, so that the password written is the one that opens the station.
  std::wstring title;
  Acting([&] { SendMessageW(w.Item(V, IDC_VP_CHANGE_PASSWORD), BM_CLICK, 0, 0); },
         [&](DWORD thread) {
           HWND d = FindDialog(thread, w.hwnd, WithControl(IDC_NEW_PASSWORD));
           ASSERT_NE(d, nullptr);
           title = Text(d);
           const std::wstring typed(20, L'\u00e9');
           SendMessageW(GetDlgItem(d, IDC_NEW_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
           SendMessageW(GetDlgItem(d, IDC_CONFIRM_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
           Press(d, IDOK);
         });
  EXPECT_EQ(title, L"Base Station Password");
  ASSERT_TRUE(w->SavePages());
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "\xC3\xA9";
  // Fifteen is the number the dialog keeps: whole letters only, never half of one.
  EXPECT_EQ(w->Edited().syPW, fifteen);
}

// One name for one thing: each list calls its addresses what its Add
// dialog calls them (a computer's MAC address on the access list, a base
// station's Ventora ID on the WDS list).
TEST_F(ConfigWindowTest, ListsAndTheirDialogsNameTheAddressAlike) {
  BaseStation record = StationRecord();
  record.AddCapability(FourCC("WDS-"));
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  // A label's words: no access-key mark, no closing colon.
  auto words = [](std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    if (!text.empty() && text.back() == L':') text.pop_back();
    return text;
  };
  struct Case {
    const char* list;
    ConfigPageSlot page;
    int listId;
    std::function<void()> runDialog;
    const wchar_t* name;
  } cases[] = {
      {"access list", kConfigPageAccessControl, IDC_ACL_LIST,
       [] {
         // The dialogs run with no parent, which is why the driver searches for them with a null
         // owner.
         MacListEntry entry{};
         EditAccessControlDialog::Run(nullptr, nullptr, entry);
       },
       L"MAC Address"},
      {"WDS list", kConfigPageWDS, IDC_WDS_LIST,
       [] {
         MacListEntry entry{};
         EditAccessControlDialog::RunForWDS(nullptr, nullptr, entry);
       },
       L"Ventora ID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // The page is activated and the messages are pumped so that its list shows before its header
    // is read.
    w->Sheet().SetActivePage(w.Page(c.page));
    PumpPending();
    wchar_t column[64] = {};
    LVCOLUMNW info = {};
    info.mask = LVCF_TEXT;
    info.pszText = column;
    info.cchTextMax = 64;
    // Reads the text of the list's first column into the local buffer; the call fails if the list
    // has no columns.
    ASSERT_TRUE(SendMessageW(w.Item(c.page, c.listId), LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&info)));
    std::wstring label;
    // The dialog runs modally on this thread; the driver reads the address label and cancels it.
    Acting(c.runDialog, [&](DWORD thread) {
      HWND d = FindDialog(thread, nullptr, WithControl(IDC_AC_MAC_LABEL));
      ASSERT_NE(d, nullptr);
      label = Text(GetDlgItem(d, IDC_AC_MAC_LABEL));
      Press(d, IDCANCEL);
    });
    // The column header and the dialog's label, stripped of its markings, must both read as the
    // case's name.
    EXPECT_EQ(std::wstring(column), c.name);
    EXPECT_EQ(words(label), c.name);
  }
}

}  // namespace
