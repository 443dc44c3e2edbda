// The base-station options dialog's pages (what each control stores, what
// each refuses, Cancel) and the SNMP and event-log pages over list files
// written by hand.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "admin-utility/app/BaseStationOptionsDialog.h"
#include "admin-utility/app/EventsPage.h"
#include "admin-utility/app/SNMPPage.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/lib/PrinterEntries.h"
#include "admin-utility/ui/DialogHelpers.h"

using namespace configtest;

namespace {

class OptionPages : public ::testing::Test {
 protected:
  // TZ=EST5 puts local time five hours behind UTC with no daylight rule. In the event-log test
  // this means 12:00:00 PM on screen is exported as 17:00:00.
  static void SetUpTestSuite() {
    PrepareProcess();
    _putenv("TZ=EST5");
    _tzset();
  }
};

// Adds the capabilities that give the options dialog five pages, which CancelAndPagesByCapability
// checks. Of the three printers, only the middle one has word0 0. The printer tests show it has no
// list row: row 1 is prnR[2], and renaming that row leaves "Gone" unchanged.
BaseStation OptionsStation() {
  BaseStation r = StationRecord();
  for (PropertyCode code : {FourCC("SysL"), FourCC("NTP-"), FourCC("OMAC"), FourCC("RePr"), FourCC("USB-"),
                            FourCC("NPMP"), FourCC("DisE")})
    r.AddCapability(code);
  r.leAc = 1;
  r.prnR.resize(3);
  const char* names[] = {"Office", "Gone", "Photo"};
  for (int i = 0; i < 3; ++i) {
    std::memset(&r.prnR[i], 0, sizeof r.prnR[i]);
    r.prnR[i].word0 = i == 1 ? 0 : 1;
    SetPrinterName(r.prnR[i], names[i]);
  }
  return r;
}

// LVM_SETITEMTEXTW relabels the row directly, with no label-edit notifications. pszText points
// into name, which outlives the call because SendDlgItemMessageW is synchronous.
void SetRowName(HWND page, int row, const std::wstring& name) {
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = const_cast<wchar_t*>(name.c_str());
  SendDlgItemMessageW(page, IDC_OPT_PRINTERS, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

// Table-driven. Each case starts from a fresh OptionsStation, optionally prepares it, fills the
// controls of one page, and presses OK. In an accepted case no message appears and the dialog
// closes. In a refused case exactly the named message appears, the dialog stays open and is
// cancelled, and the record still compares equal to the prepared one.
TEST_F(OptionPages, EachPageStoresItsControls) {
  enum { General, Logging, StatusLight, Mac, Printers };
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> prepare;
    int page;
    std::function<void(HWND)> fill;
    UINT message;  // 0: accepted
    std::function<void(const BaseStation&)> check;
  } cases[] = {
      {"WAN port off", nullptr, General, [](HWND p) { ClickCheck(p, IDC_OPT_WAN_PORT, false); }, 0,
       [](const BaseStation& r) { EXPECT_EQ(r.waSD & 0xF, 15u); }},
      {"WAN port on again: automatic speed", [](BaseStation& r) { r.waSD = 0x3F; }, General,
       [](HWND p) { ClickCheck(p, IDC_OPT_WAN_PORT, true); }, 0, [](const BaseStation& r) { EXPECT_EQ(r.waSD, 0x30u); }},
      {"services", nullptr, General,
       [](HWND p) {
         ClickCheck(p, IDC_OPT_SNMP, false);
         ClickCheck(p, IDC_OPT_REMOTE_CONFIG, false);
         ClickCheck(p, IDC_OPT_REMOTE_PRINTING, false);
         ClickCheck(p, IDC_OPT_NAT_PMP, true);
       },
       0,
       [](const BaseStation& r) {
         EXPECT_EQ(r.snAF & 1, 1u);
         EXPECT_EQ(r.waNM, 1);
         EXPECT_EQ(r.usbF, 0u);
         EXPECT_EQ(r.naFl & 1, 1u);
       }},
      {"syslog and time server", nullptr, Logging,
       [](HWND p) {
         ClickCheck(p, IDC_OPT_SYSLOG, true);
         SendDlgItemMessageW(p, IDC_OPT_SYSLOG_ADDRESS, IPM_SETADDRESS, 0, 0x0A000009);
         // Level row 6 is stored as slvl 6. The status-light case below shows that a row index
         // need not equal the stored value there: row 1 stores leAc 2.
         ChooseRow(p, IDC_OPT_SYSLOG_LEVEL, 6);
         ClickCheck(p, IDC_OPT_NTP, true);
         TypeText(p, IDC_OPT_NTP_SERVER, L"time.asia.orbel.com");
       },
       0,
       [](const BaseStation& r) {
         EXPECT_EQ(r.slCl, 0x0A000009u);
         EXPECT_EQ(r.slvl, 6u);
         EXPECT_EQ(r.ntSV, "time.asia.orbel.com");
       }},
      {"syslog without an address", nullptr, Logging, [](HWND p) { ClickCheck(p, IDC_OPT_SYSLOG, true); },
       IDS_NO_ADDRESS, nullptr},
      {"status light flashes", nullptr, StatusLight, [](HWND p) { ChooseRow(p, IDC_OPT_STATUS_LIGHT, 1); }, 0,
       [](const BaseStation& r) { EXPECT_EQ(r.leAc, 2u); }},
      {"a wireless override", nullptr, Mac,
       [](HWND p) {
         ClickCheck(p, IDC_OPT_WIRELESS_MAC, true);
         TypeText(p, IDC_OPT_WIRELESS_MAC_TEXT, L"02:11:22:33:44:55");
       },
       0,
       [](const BaseStation& r) {
         // The colon-separated text becomes six bytes in raMO.
         EXPECT_EQ(r.raMO, std::vector<uint8_t>({2, 0x11, 0x22, 0x33, 0x44, 0x55}));
       }},
      {"an override taken away", [](BaseStation& r) { r.waMO = {2, 0, 0, 0, 0, 1}; }, Mac,
       [](HWND p) { ClickCheck(p, IDC_OPT_WAN_MAC, false); }, 0,
       [](const BaseStation& r) { EXPECT_EQ(r.waMO, std::vector<uint8_t>(6, 0)); }},
      {"an odd first byte", nullptr, Mac,
       [](HWND p) {
         ClickCheck(p, IDC_OPT_WAN_MAC, true);
         TypeText(p, IDC_OPT_WAN_MAC_TEXT, L"01:00:00:00:00:00");
       },
       IDS_OVERRIDE_MAC_INVALID, nullptr},
      {"all FF", nullptr, Mac,
       [](HWND p) {
         ClickCheck(p, IDC_OPT_WIRELESS_MAC, true);
         TypeText(p, IDC_OPT_WIRELESS_MAC_TEXT, L"FF:FF:FF:FF:FF:FF");
       },
       IDS_OVERRIDE_MAC_INVALID, nullptr},
      {"a printer renamed", nullptr, Printers, [](HWND p) { SetRowName(p, 1, L"Darkroom"); }, 0,
       [](const BaseStation& r) {
         EXPECT_EQ(PrinterName(r.prnR[0]), "Office");
         EXPECT_EQ(PrinterName(r.prnR[1]), "Gone");
         // Row 1 of the list is the third entry, because the "Gone" printer (word0 0) has no row.
         EXPECT_EQ(PrinterName(r.prnR[2]), "Darkroom");
       }},
      {"a printer name of 64 bytes", nullptr, Printers, [](HWND p) { SetRowName(p, 0, std::wstring(64, L'n')); },
       IDS_PRINTER_NAME_TOO_LONG, nullptr},
      {"names that differ in case only", nullptr, Printers, [](HWND p) { SetRowName(p, 1, L"OFFICE"); },
       IDS_PRINTER_NAMES_SAME, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = OptionsStation();
    if (c.prepare) c.prepare(record);
    // The copy is taken after prepare, so refused cases are compared with the prepared record.
    const BaseStation before = record;
    // The pointer lets the second callback reach the pages of the dialog while DoModal runs; it is
    // cleared once DoModal returns.
    BaseStationOptionsDialog* dialog = nullptr;
    std::vector<std::wstring> messages;
    bool closed = false;
    Acting(
        [&] {
          BaseStationOptionsDialog d(nullptr, record);
          dialog = &d;
          d.DoModal();
          dialog = nullptr;
        },
        [&](DWORD thread) {
          HWND d = FindDialog(thread, nullptr, WithControl(IDC_OPT_SHEET));
          ASSERT_NE(d, nullptr);
          HWND page = dialog->Page(c.page)->m_hWnd;
          c.fill(page);
          PostMessageW(d, WM_COMMAND, IDOK, 0);
          messages = TakeMessages(thread, d, IDOK, 1000, 300);
          closed = guitest::WaitUntilGone(d, 2000);
          // A refused dialog stays open, so it is cancelled here to let DoModal return.
          if (!closed) Press(d, IDCANCEL);
        });
    EXPECT_EQ(messages, c.message ? std::vector<std::wstring>{Res(c.message)} : std::vector<std::wstring>{});
    EXPECT_EQ(closed, c.message == 0);
    if (c.check) c.check(record);
    // A refusal must leave every setting as it was before OK.
    if (c.message) { EXPECT_EQ(record.CompareSettings(before, nullptr), kNoErr); }
  }
}

// OK without a change keeps what the boxes and lists cannot show: the WAN
// port box shows what a client or a station with its radio off does,
// whatever the stored speed; flags of more than one bit; a level and a
// light of no row; an override of more than six bytes.
TEST_F(OptionPages, OkWithoutAChangeKeepsWhatTheControlsCannotShow) {
  // Each record holds a value the controls cannot show. Raising the dialog and pressing OK with no
  // change must report no message and must leave CompareSettings finding no difference.
  const struct {
    const char* what;
    std::function<void(BaseStation&)> prepare;
  } records[] = {
      {"a client's port, on", [](BaseStation& r) { r.raSt = 1; r.waSD = 0x32; }},
      {"a port off, radio off", [](BaseStation& r) { r.raSt = 3; r.waSD = 0x3F; }},
      {"a port off without the capability to say so", [](BaseStation& r) {
         r.RemoveCapability(FourCC("DisE"));
         r.waSD = 0x0F;
       }},
      {"flags of more than one bit", [](BaseStation& r) { r.usbF = 3; r.waNM = 5; }},
      {"a level and a light of no row", [](BaseStation& r) { r.slvl = 9; r.leAc = 3; }},
      {"an override of seven bytes", [](BaseStation& r) { r.raMO = {0x02, 0x16, 0xCB, 0x0A, 0x0B, 0x0C, 0xFF}; }},
  };
  for (const auto& c : records) {
    SCOPED_TRACE(c.what);
    BaseStation record = OptionsStation();
    c.prepare(record);
    const BaseStation before = record;
    BOOL ok = FALSE;
    std::vector<std::wstring> messages;
    Acting([&] { ok = BaseStationOptionsDialog::Run(nullptr, record); },
           [&](DWORD thread) {
             HWND d = FindDialog(thread, nullptr, WithControl(IDC_OPT_SHEET));
             ASSERT_NE(d, nullptr);
             PostMessageW(d, WM_COMMAND, IDOK, 0);
             messages = TakeMessages(thread, d, IDOK, 500, 300);
           });
    EXPECT_TRUE(ok);
    EXPECT_EQ(messages, std::vector<std::wstring>{});
    std::vector<PropertyCode> differences;
    EXPECT_EQ(record.CompareSettings(before, &differences), kNoErr);
    // Each differing property is reported by its code's text, so a failure names what changed.
    for (PropertyCode code : differences) ADD_FAILURE() << PropertyCodeText(code);
  }
}

// Unchecking the WAN port and choosing light row 1, then pressing Cancel, must leave the record
// equal to the copy. The page count is read while the dialog is up.
TEST_F(OptionPages, CancelAndPagesByCapability) {
  BaseStation record = OptionsStation();
  const BaseStation before = record;
  int pages = 0;
  BaseStationOptionsDialog* dialog = nullptr;
  Acting(
      [&] {
        BaseStationOptionsDialog d(nullptr, record);
        dialog = &d;
        d.DoModal();
      },
      [&](DWORD thread) {
        HWND d = FindDialog(thread, nullptr, WithControl(IDC_OPT_SHEET));
        ASSERT_NE(d, nullptr);
        pages = dialog->Sheet().GetPageCount();
        ClickCheck(dialog->Page(0)->m_hWnd, IDC_OPT_WAN_PORT, false);
        ChooseRow(dialog->Page(2)->m_hWnd, IDC_OPT_STATUS_LIGHT, 1);
        Press(d, IDCANCEL);
      });
  EXPECT_EQ(pages, 5);
  EXPECT_EQ(record.CompareSettings(before, nullptr), kNoErr);

  // The static IsPageShown is checked apart from any dialog. A plain record with leAc 0 shows only
  // page 0. With "RePr" and "POE-" added, page 4 depends on isAC: it is hidden at 0 and shown at
  // 1.
  BaseStation plain = StationRecord();
  plain.leAc = 0;
  EXPECT_TRUE(BaseStationOptionsDialog::IsPageShown(0, plain));
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(BaseStationOptionsDialog::IsPageShown(i, plain)) << i;
  plain.AddCapability(FourCC("RePr"));
  plain.AddCapability(FourCC("POE-"));
  plain.isAC = 0;
  EXPECT_FALSE(BaseStationOptionsDialog::IsPageShown(4, plain));
  plain.isAC = 1;
  EXPECT_TRUE(BaseStationOptionsDialog::IsPageShown(4, plain));
}

// Each case gives a radio state and raNA, then checks the WAN box, its explanation and whether the
// SNMP box is enabled. raSt 1 leaves the box unchecked with the client text and services disabled.
// raSt 3 checks it with the radio-off text and services enabled. raSt 0 checks it, with services
// following raNA.
TEST_F(OptionPages, WanPortShowsWhyItIsOffOrOn) {
  struct Case {
    uint32_t raSt;
    uint8_t raNA;
    bool checked;
    // With 0 the text is not compared.
    UINT text;  // 0: the template's
    bool servicesEnabled;
  } cases[] = {{1, 1, false, IDS_WAN_PORT_CLIENT, false}, {3, 1, true, IDS_WAN_PORT_RADIO_OFF, true},
               {0, 0, true, 0, false}, {0, 1, true, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raSt);
    BaseStation record = OptionsStation();
    record.raSt = c.raSt;
    record.raNA = c.raNA;
    BaseStationOptionsDialog d(nullptr, record);
    ASSERT_TRUE(d.Create(IDD_OPTIONS));
    // Page 0's window exists after Create, without the dialog being shown.
    HWND page = d.Page(0)->m_hWnd;
    EXPECT_EQ(GetDlgItemCheck(page, IDC_OPT_WAN_PORT) == BST_CHECKED, c.checked);
    if (c.text) { EXPECT_EQ(Text(GetDlgItem(page, IDC_OPT_WAN_TEXT)), Res(c.text)); }
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, IDC_OPT_SNMP)) != FALSE, c.servicesEnabled);
    d.DestroyWindow();
    PumpPending();
  }
}

// Ctrl+Tab and Ctrl+PgDn switch the options' tabs from a page's control
// and from the dialog's own buttons alike.
TEST_F(OptionPages, ControlTabSwitchesTheTabsFromAnywhereInTheDialog) {
  BaseStation record = OptionsStation();
  BaseStationOptionsDialog d(nullptr, record);
  ASSERT_TRUE(d.Create(IDD_OPTIONS));
  d.ShowWindow(SW_SHOW);
  PumpPending();
  // At least three pages are needed for the moves from 0 to 1 to 2 and back to 1.
  ASSERT_GE(d.Sheet().GetPageCount(), 3);
  SetFocus(GetDlgItem(d.Page(0)->m_hWnd, IDC_OPT_WAN_PORT));
  // From a control on page 0, Ctrl+Tab moves to page 1. The next presses are made from Cancel:
  // Ctrl+PgDn moves on to page 2, and Ctrl+Shift+Tab moves back to page 1.
  PressKey(GetFocus(), VK_TAB, {VK_CONTROL});
  EXPECT_EQ(d.Sheet().GetActiveIndex(), 1);
  SetFocus(GetDlgItem(d.m_hWnd, IDCANCEL));
  PressKey(GetFocus(), VK_NEXT, {VK_CONTROL});
  EXPECT_EQ(d.Sheet().GetActiveIndex(), 2);
  PressKey(GetFocus(), VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(d.Sheet().GetActiveIndex(), 1);
  d.DestroyWindow();
  PumpPending();
}

// ---- The SNMP and event-log pages, in a sheet of their own ----

class PageHost {
 public:
  // Runs the steps in this order: create the host, set the record, add the page, set the sheet,
  // place the sheet, then fill the page. The return values of Create and PlaceSheetInControl are
  // not checked. The page and record are held by reference, so both must outlive the host; the
  // tests declare them first.
  PageHost(ConfigPage& page, BaseStation& record) : host_(IDD_OPTIONS) {
    host_.Create(IDD_OPTIONS);
    page.SetBaseStation(&record);
    sheet_.AddPage(&page);
    page.SetPropertySheet(&sheet_);
    PlaceSheetInControl(sheet_, &host_, IDC_OPT_SHEET);
    page.UpdatePageFromBaseStation();
  }
  // Destroying the host and pumping messages tears the sheet down while the page object still
  // exists.
  ~PageHost() {
    host_.DestroyWindow();
    PumpPending();
  }

 private:
  CDialog host_;
  CPropertySheet sheet_;
};

// The process ID in the name keeps concurrent runs from sharing files; GetTempPathW returns the
// folder with a trailing backslash.
std::wstring TempPath(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"ventora-options-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  ASSERT_EQ(WriteConfigFile(fw::ToU16(path), std::vector<uint8_t>(bytes.begin(), bytes.end())), kNoErr);
}

std::string ReadFile(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadConfigFile(fw::ToU16(path), bytes), kNoErr);
  return std::string(bytes.begin(), bytes.end());
}

// The page starts with two entries, one per distinct address across snLW and snLL; Revert is
// disabled until something changes.
TEST_F(OptionPages, SnmpPageImportsExportsAndReverts) {
  BaseStation record = StationRecord();
  record.snLW = {0x0A000001, 0x0A000002};
  record.snLL = {0x0A000001};
  SNMPPage page;
  PageHost host(page, record);
  EXPECT_EQ(page.AccessList().size(), 2u);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.m_hWnd, IDC_SNMP_REVERT)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, IDC_SNMP_EXPORT)));

  // A file as an editor leaves it: a byte-order mark, CR LF, a bad part.
  const std::wstring in = TempPath(L"in.txt");
  WriteFile(in, "\xEF\xBB\xBF" "10.0.0.2\tno\tYES\r\n10.0.300.1\tYes\tYes\r\n172.16.0.1\tYes\tNo\r\n");
  std::vector<std::wstring> messages = MessagesOf([&] { page.ImportFromFile(in); }, IDOK);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(page.AccessList().size(), 3u);
  EXPECT_EQ(page.AccessList()[1].access, kSNMPAccessLAN);
  EXPECT_EQ(page.AccessList()[2].address, 0xAC100001u);
  EXPECT_EQ(page.ChangeCount(), 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, IDC_SNMP_REVERT)));

  const std::wstring out = TempPath(L"out.txt");
  EXPECT_TRUE(MessagesOf([&] { page.ExportToFile(out); }, IDOK).empty());
  EXPECT_EQ(ReadFile(out), "10.0.0.1\tYes\tYes\r\n10.0.0.2\tNo\tYes\r\n172.16.0.1\tYes\tNo\r\n");

  ASSERT_TRUE(page.UpdateBaseStationFromPage());
  EXPECT_EQ(record.snLW, std::vector<uint32_t>({0x0A000001, 0xAC100001}));
  EXPECT_EQ(record.snLL, std::vector<uint32_t>({0x0A000001, 0x0A000002}));

  // Files that cannot be read or written say so and change nothing.
  EXPECT_EQ(MessagesOf([&] { page.ImportFromFile(TempPath(L"missing.txt")); }, IDOK),
            std::vector<std::wstring>{Res(IDS_SNMP_READ_FAILED)});
  EXPECT_EQ(MessagesOf([&] { page.ExportToFile(TempPath(L"no-folder\\out.txt")); }, IDOK),
            std::vector<std::wstring>{Res(IDS_SNMP_WRITE_FAILED)});
  EXPECT_EQ(page.AccessList().size(), 3u);

  // More new addresses than the list takes: Cancel imports nothing, OK
  // fills the list to its limit.
  std::string many;
  // i/256 and i%256 give distinct addresses; for example, i = 300 gives 10.9.1.44. These lines end
  // in LF only.
  for (unsigned i = 0; i < kMaxSNMPAccessEntries; ++i)
    many += "10.9." + std::to_string(i / 256) + "." + std::to_string(i % 256) + "\tYes\tNo\n";
  WriteFile(in, many);
  messages = MessagesOf([&] { page.ImportFromFile(in); }, IDCANCEL);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(page.AccessList().size(), 3u);
  // With three entries already present, only the first kMaxSNMPAccessEntries - 3 new addresses
  // fit.
  MessagesOf([&] { page.ImportFromFile(in); }, IDOK);
  EXPECT_EQ(page.AccessList().size(), kMaxSNMPAccessEntries);

  // Revert: the lists as the record now holds them (saved above).
  SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SNMP_REVERT, BN_CLICKED), 0);
  EXPECT_EQ(page.AccessList().size(), 3u);
  EXPECT_EQ(page.ChangeCount(), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.m_hWnd, IDC_SNMP_REVERT)));
  DeleteFileW(in.c_str());
  DeleteFileW(out.c_str());
}

// The three entries share a date. IDs 9 and 7 have the same time, and ID 4 is 1h:2m:5s later. With
// TZ=EST5 the screen shows local 12-hour times, and the export shows 24-hour UTC.
TEST_F(OptionPages, EventsPageSortsAndExportsWhatItShows) {
  BaseStation record = StationRecord();
  record.evtL = {EventLogEntry{124, 2, 1, 12, 0, 0, {9, 3, 0}, "Started"},
                 EventLogEntry{124, 2, 1, 13, 2, 5, {4, 6, 0}, "Link up"},
                 EventLogEntry{124, 2, 1, 12, 0, 0, {7, 1, 0}, "Same time"}};
  EventsPage page;
  PageHost host(page, record);
  auto column = [&](int c) {
    std::vector<std::wstring> cells;
    for (const auto& row : page.ShownRows()) cells.push_back(row[static_cast<size_t>(c)]);
    return cells;
  };
  EXPECT_EQ(column(0), std::vector<std::wstring>({L"2024-03-01 12:00:00 PM", L"2024-03-01 01:02:05 PM",
                                                  L"2024-03-01 12:00:00 PM"}));
  // The first sort is ascending, with equal times ordered by ID (7 before 9). Sorting the same
  // column again reverses the whole order, ties included.
  page.SortBy(kEventColumnDateTime);
  EXPECT_EQ(column(1), std::vector<std::wstring>({L"7", L"9", L"4"}));  // equal times by ID
  page.SortBy(kEventColumnDateTime);
  EXPECT_EQ(column(1), std::vector<std::wstring>({L"4", L"9", L"7"}));
  page.SortBy(kEventColumnPriority);
  EXPECT_EQ(column(2), std::vector<std::wstring>({L"1", L"3", L"6"}));

  ChooseRow(page.m_hWnd, IDC_EVENTS_FORMAT, kEventTimeDelta);
  EXPECT_EQ(column(0), std::vector<std::wstring>({L"2024-03-01 12:00:00 PM", L"1h:2m:5s", L"1h:2m:5s"}));
  ChooseRow(page.m_hWnd, IDC_EVENTS_FORMAT, kEventTimeUTC);
  // The export follows the order and time format on screen: sorted by message, and in UTC after
  // choosing kEventTimeUTC.
  page.SortBy(kEventColumnMessage);

  const std::wstring out = TempPath(L"events.txt");
  EXPECT_TRUE(MessagesOf([&] { page.ExportToFile(out); }, IDOK).empty());
  // A header line and an empty line come before the rows, and each line ends in CR LF.
  EXPECT_EQ(ReadFile(out),
            "Date/Time\tID\tPriority\tMessage\r\n\r\n"
            "2024-03-01 18:02:05\t4\t6\tLink up\r\n"
            "2024-03-01 17:00:00\t7\t1\tSame time\r\n"
            "2024-03-01 17:00:00\t9\t3\tStarted\r\n");
  EXPECT_EQ(MessagesOf([&] { page.ExportToFile(TempPath(L"no-folder\\events.txt")); }, IDOK),
            std::vector<std::wstring>{Res(IDS_EVENTS_WRITE_FAILED)});
  DeleteFileW(out.c_str());
}

}  // namespace
