// The security, reset-options, SNMP-entry and options dialogs and the SNMP
// and event-log pages as the user sees them: no text that does not fit, at
// the display's DPI (the test runs at 96 and at 144 DPI), and a picture of
// each for a look.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "tests/support/KeyboardConventions.h"
#include "admin-utility/app/BaseStationOptionsDialog.h"
#include "admin-utility/app/EventsPage.h"
#include "admin-utility/app/ResetOptionsDialog.h"
#include "admin-utility/app/SNMPIPAccessDialog.h"
#include "admin-utility/app/SNMPPage.h"
#include "admin-utility/app/SecuritySettingsDialog.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "tests/support/TextFit.h"

using namespace configtest;

namespace {

class OptionsLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareProcess(); }
};

// Every visible control lies inside the dialog's client area.
void ExpectInside(HWND dialog) {
  // Only the right and bottom edges are compared. GetWindowRect gives screen coordinates, and
  // MapWindowPoints with a null source maps both corners, read as two POINTs, into the dialog's
  // client coordinates. The control ID is streamed so a failure names the control.
  RECT client;
  GetClientRect(dialog, &client);
  // Walks only the dialog's direct children; controls on pages inside a sheet are not reached from
  // here.
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    // Hidden controls are skipped because the layouts hide and show controls for each choice, and
    // a hidden control may sit outside the visible area.
    if (!IsWindowVisible(c)) continue;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_LE(r.right, client.right) << GetDlgCtrlID(c);
    EXPECT_LE(r.bottom, client.bottom) << GetDlgCtrlID(c);
  }
}

// The name goes into SCOPED_TRACE so each failure says which layout it came from. Every check
// compares against an empty list, so a failure prints the offending texts or controls. Because
// these are EXPECTs, the picture is still saved when a check fails.
void Check(HWND dialog, const wchar_t* name) {
  SCOPED_TRACE(fw::WideToUtf8(name));
  // Pending messages are handled first so that the layout a caller has just changed is in place
  // before anything is measured.
  PumpPending();
  EXPECT_EQ(ClippedTexts(dialog), std::vector<std::wstring>{});
  ExpectInside(dialog);
  EXPECT_EQ(TabOrderJumps(dialog), std::vector<std::string>{});
  EXPECT_EQ(guitest::KeyboardFaults(dialog), std::vector<std::string>{});
  SaveWindowPicture(dialog, name);
}

// Builds one record that is used to lay out every dialog and page. It adds a list of capabilities,
// two printers, two SNMP addresses and two event-log entries, so the lists and optional controls
// have content.
BaseStation FullStation() {
  BaseStation r = StationRecord();
  for (PropertyCode code : {FourCC("WPA-"), FourCC("AES-"), FourCC("SysL"), FourCC("NTP-"), FourCC("OMAC"),
                            FourCC("RePr"), FourCC("USB-"), FourCC("NPMP"), FourCC("DisE")})
    r.AddCapability(code);
  r.leAc = 2;
  r.raWM = 4;
  // raWE holds 32 bytes, each set to 1.
  r.raWE = std::vector<uint8_t>(32, 1);
  r.ntSV = "time.orbel.com";
  r.slCl = 0x0A000001;
  r.prnR.resize(2);
  const char* names[] = {"Office Laser", "Photo Inkjet"};
  for (int i = 0; i < 2; ++i) {
    PrinterEntry& p = r.prnR[i];
    // Zeroing the whole entry first terminates the three strings copied below, since memcpy copies
    // no terminator. Each string has its own 64-byte slot in body, at offsets 0, 64 and 128.
    std::memset(&p, 0, sizeof p);
    p.word0 = 1;
    std::memcpy(p.body, names[i], std::strlen(names[i]));
    std::memcpy(p.body + 64, "Orbel", 5);
    std::memcpy(p.body + 128, "LX-20", 5);
  }
  r.snLW = {0x0A000001, 0xC0A80102};
  r.snLL = {0x0A000001};
  r.evtL.resize(2);
  r.evtL[0] = EventLogEntry{124, 2, 1, 12, 0, 0, {5, 3, 0}, "Started"};
  r.evtL[1] = EventLogEntry{124, 2, 1, 13, 2, 5, {6, 4, 0}, "Link up on the WAN port"};
  return r;
}

// Lays the security dialog out once for each of the five choices. It does not return to the first
// choice in between, so each layout is reached from the one before it.
TEST_F(OptionsLayout, SecurityDialogAtEveryChoice) {
  BaseStation record = FullStation();
  SecuritySettingsDialog d(nullptr, record, false);
  ASSERT_TRUE(d.Create(IDD_NETWORK_SECURITY));
  d.ShowWindow(SW_SHOW);
  // The names are indexed by combo position, so their order must follow the combo's rows.
  const wchar_t* names[] = {L"security-off", L"security-wep40", L"security-wep128", L"security-wpa",
                            L"security-enterprise"};
  for (int choice = 0; choice < 5; ++choice) {
    SetComboSelection(d.m_hWnd, IDC_SEC_SECURITY, choice);
    // The layout update is called directly after each selection, so the test does not depend on
    // whether setting the selection notifies the dialog.
    d.UpdateSecurityLayout();
    Check(d.m_hWnd, names[choice]);
  }
  d.DestroyWindow();
  PumpPending();
}

TEST_F(OptionsLayout, SmallDialogs) {
  BaseStation record = FullStation();
  // The "Prof" capability and a profile made from the current settings are added before the reset
  // dialog is built, so that dialog is laid out with a profile in the record.
  record.AddCapability(FourCC("Prof"));
  int32_t index = -1;
  record.AddProfileFromCurrentSettings("Away", &index);
  {
    ResetOptionsDialog d(nullptr, record);
    ASSERT_TRUE(d.Create(IDD_RESET_OPTIONS));
    d.ShowWindow(SW_SHOW);
    Check(d.m_hWnd, L"reset-options");
    d.DestroyWindow();
  }
  {
    SNMPIPAccessDialog d(nullptr, SNMPAccessEntry{0x0A000001, 3}, true);
    ASSERT_TRUE(d.Create(IDD_SNMP_ACCESS));
    d.ShowWindow(SW_SHOW);
    Check(d.m_hWnd, L"snmp-access-entry");
    d.DestroyWindow();
  }
  PumpPending();
}

// The dialog is as large as its sheet: a dialog's margin to its right,
// the template's gap below it to the buttons, whether the tabs take two rows
// (every page) or one (the WAN port page alone).
void ExpectSizedToItsSheet(BaseStationOptionsDialog& d) {
  // MapDialogRect scales dialog units by the dialog's own font, so the same expectations hold at
  // 96 and 144 DPI. The tolerance of one pixel absorbs rounding in that conversion.
  RECT units = {0, 0, 7, 12};  // the margin; the gap above the buttons
  MapDialogRect(d.m_hWnd, &units);
  const RECT sheet = d.Sheet().GetRectInParent();
  const RECT ok = CWnd(GetDlgItem(d.m_hWnd, IDOK)).GetRectInParent();
  const RECT client = d.GetClientRect();
  EXPECT_NEAR(client.right - sheet.right, units.right, 1);
  EXPECT_NEAR(ok.top - sheet.bottom, units.bottom, 1);
  // The Cancel button's right edge must keep the same margin as the sheet, so the buttons line up
  // with the sheet's right side.
  EXPECT_NEAR(client.right - CWnd(GetDlgItem(d.m_hWnd, IDCANCEL)).GetRectInParent().right, units.right, 1);
}

TEST_F(OptionsLayout, OptionsDialogAndEveryPage) {
  {
    // Without "OMAC" and "RePr", and with leAc at 0, the dialog has a single page; the assertion
    // below checks this before the layout is judged.
    BaseStation alone = StationRecord();
    alone.RemoveCapability(FourCC("OMAC"));
    alone.RemoveCapability(FourCC("RePr"));
    alone.leAc = 0;
    BaseStationOptionsDialog d(nullptr, alone);
    ASSERT_TRUE(d.Create(IDD_OPTIONS));
    d.ShowWindow(SW_SHOW);
    ASSERT_EQ(d.Sheet().GetPageCount(), 1);
    Check(d.m_hWnd, L"options-one-page");
    ExpectSizedToItsSheet(d);
    d.DestroyWindow();
    PumpPending();
  }
  BaseStation record = FullStation();
  BaseStationOptionsDialog d(nullptr, record);
  ASSERT_TRUE(d.Create(IDD_OPTIONS));
  d.ShowWindow(SW_SHOW);
  ASSERT_EQ(d.Sheet().GetPageCount(), 5);
  ExpectSizedToItsSheet(d);
  const wchar_t* names[] = {L"options-general", L"options-logging", L"options-status-light", L"options-mac",
                            L"options-printers"};
  // Each page is made active before Check, so the page being checked is the one on screen; the
  // names must follow the sheet's page order.
  for (int i = 0; i < 5; ++i) {
    d.Sheet().SetActivePage(i);
    Check(d.m_hWnd, names[i]);
    // Tab order is also checked on the page's own window, as well as on the dialog that Check
    // examines.
    EXPECT_EQ(TabOrderJumps(d.Sheet().GetPage(i)->m_hWnd), std::vector<std::string>{}) << fw::WideToUtf8(names[i]);
    // Lists hold their columns without scrolling sideways.
    EXPECT_EQ(OverfullLists(d.m_hWnd), std::vector<int>{});
    // The sheet stays above the buttons.
    EXPECT_LE(d.Sheet().GetRectInParent().bottom, CWnd(GetDlgItem(d.m_hWnd, IDOK)).GetRectInParent().top);
  }
  d.DestroyWindow();
  PumpPending();
}

// Shows the SNMP and event-log pages in a sheet of their own. The host is an IDD_OPTIONS dialog
// with OK and Cancel hidden, and the sheet is placed into its IDC_OPT_SHEET control.
TEST_F(OptionsLayout, SnmpAndEventPages) {
  BaseStation record = FullStation();
  CDialog host(IDD_OPTIONS);
  ASSERT_TRUE(host.Create(IDD_OPTIONS));
  ShowDlgItem(host.m_hWnd, IDOK, FALSE);
  ShowDlgItem(host.m_hWnd, IDCANCEL, FALSE);
  CPropertySheet sheet;
  SNMPPage snmp;
  EventsPage events;
  // For each page, the record is set before AddPage and the sheet is set after it.
  for (ConfigPage* page : {static_cast<ConfigPage*>(&snmp), static_cast<ConfigPage*>(&events)}) {
    page->SetBaseStation(&record);
    sheet.AddPage(page);
    page->SetPropertySheet(&sheet);
  }
  ASSERT_TRUE(PlaceSheetInControl(sheet, &host, IDC_OPT_SHEET));
  RECT r = sheet.GetWindowRect();
  // The host is resized to the sheet's size plus 40 pixels of width and 80 of height. These are
  // fixed pixels, not scaled with the DPI.
  SetWindowPos(host.m_hWnd, nullptr, 0, 0, r.right - r.left + 40, r.bottom - r.top + 80, SWP_NOMOVE | SWP_NOZORDER);
  // The pages are filled from the record after the sheet has been placed and before the host is
  // shown.
  snmp.UpdatePageFromBaseStation();
  events.UpdatePageFromBaseStation();
  host.ShowWindow(SW_SHOW);
  sheet.SetActivePage(0);
  PumpPending();
  EXPECT_EQ(ClippedTexts(snmp.m_hWnd), std::vector<std::wstring>{});
  SaveWindowPicture(host.m_hWnd, L"page-snmp");
  sheet.SetActivePage(1);
  PumpPending();
  EXPECT_EQ(ClippedTexts(events.m_hWnd), std::vector<std::wstring>{});
  SaveWindowPicture(host.m_hWnd, L"page-events");
  host.DestroyWindow();
  PumpPending();
}

}  // namespace
