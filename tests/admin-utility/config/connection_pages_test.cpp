// The connection tabs of the configuration window against crafted records,
// with no station: the Internet page and its sub-pages, the authentication,
// dial-in, WDS and music pages. Each page: what its controls store, what it
// refuses (with the record untouched), and that filling and saving it
// untouched changes nothing. A driver thread plays the user in the modal
// dialogs while the test's thread pumps.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "tests/support/KeyboardConventions.h"
#include "tests/support/TextFit.h"
#include "admin-utility/app/InternetPage.h"
#include "admin-utility/app/WDSPage.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "framework/WinApp.h"

using namespace configtest;

namespace {

class ConnectionPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareProcess(); }
};

// The simulated station's kind of record with a modem, WEP (so that WDS is
// allowed) and every connection tab.
BaseStation Record() {
  BaseStation r = StationRecord();
  r.hw01 = 6;  // a modem
  r.raWM = 2;
  r.auPr = 1;
  return r;
}

// The record's address order: 192.168.1.2 is 0xC0A80102.
constexpr uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

MacListEntry Peer(uint8_t last, const char* text) {
  MacListEntry e{};
  const uint8_t mac[6] = {0x00, 0x16, 0xCB, 0x00, 0x00, last};
  std::memcpy(e.mac, mac, 6);
  std::strncpy(e.text, text, sizeof e.text);
  return e;
}

// ---- Working controls of any page as the user does ----
void SetAddress(HWND page, int id, uint32_t address) {
  SendMessageW(GetDlgItem(page, id), IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}
bool IsChecked(HWND page, int id) { return SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
int Row(HWND page, int id) { return static_cast<int>(SendMessageW(GetDlgItem(page, id), CB_GETCURSEL, 0, 0)); }
std::wstring RowText(HWND page, int id) {
  const int row = Row(page, id);
  return row < 0 ? std::wstring() : CComboBox(GetDlgItem(page, id)).GetLBText(row);
}
std::vector<std::wstring> Rows(HWND page, int id) {
  std::vector<std::wstring> rows;
  CComboBox combo(GetDlgItem(page, id));
  for (int i = 0; i < combo.GetCount(); ++i) rows.push_back(combo.GetLBText(i));
  return rows;
}
std::wstring ItemText(HWND page, int id) { return Text(GetDlgItem(page, id)); }
bool IsEnabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
// Shown on its page (the page itself may be hidden behind another tab).
bool IsShown(HWND page, int id) { return (GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }

InternetPage* Internet(ConfigWindow& w) { return dynamic_cast<InternetPage*>(w.Page(kConfigPageInternet)); }
HWND SubPageWindow(ConfigWindow& w, int index) { return Internet(w)->SubPage(index)->m_hWnd; }
WDSPage* Wds(ConfigWindow& w) { return dynamic_cast<WDSPage*>(w.Page(kConfigPageWDS)); }

// The Change Password dialog of a button, answered with `password`.
void ChangePassword(HWND page, int button, const std::wstring& password) {
  Command(page, button, [&](DWORD thread) {
    HWND dialog = FindDialog(thread, nullptr, WithControl(IDC_NEW_PASSWORD));
    ASSERT_NE(dialog, nullptr);
    TypeText(dialog, IDC_NEW_PASSWORD, password);
    TypeText(dialog, IDC_CONFIRM_PASSWORD, password);
    Press(dialog, IDOK);
  });
}

// A refusal: `validate` answers FALSE after one message, `message`, with
// `tab` the active page, the focus on `focus`, and the record as it was.
void ExpectRefusal(ConfigWindow& w, const std::function<BOOL()>& validate, UINT message, ConfigPageSlot tab,
                   HWND focus) {
  const BaseStation before = w->Edited();
  BOOL valid = TRUE;
  EXPECT_EQ(MessagesOf([&] { valid = validate(); }, IDOK), (std::vector<std::wstring>{Res(message)}));
  EXPECT_FALSE(valid);
  EXPECT_EQ(w->Sheet().GetActivePage(), w.Page(tab));
  EXPECT_EQ(GetFocus(), focus);
  EXPECT_EQ(w->Edited().CompareSettings(before, nullptr), kNoErr);
}

// ===========================================================================
// The Internet page

struct KindCase {
  const char* name;
  std::function<void(BaseStation&)> setup;
  std::vector<std::wstring> rows;  // empty: the modem station's full list
  std::wstring chosen;
  int subPage;
  std::vector<std::string> changes = {};  // what the save may change
};

const std::vector<std::wstring> kFullList = {
    L"Ethernet",          L"Modem V.90",     L"Modem V.34", L"PPP over Ethernet (PPPoE)", L"America Online (AOLnet, V.90)",
    L"America Online (AOLnet, V.34)", L"America Online (DSL)", L"Ventora (WDS)"};

// Each kind opens on its own entry from the record, with the values of its
// sub-page that the lists cannot show (an idle time of 45 seconds, a
// country id the table lacks, a port speed of no row), and saves back what
// it was given.
TEST_F(ConnectionPages, EachKindOpensFromTheRecordAndSavesItUnchanged) {
  const KindCase cases[] = {
      {"ethernet", [](BaseStation& r) {
         r.feat.push_back(FourCC("SDuW"));
         r.waSD = 0x34;  // 4 is no row of the port list
         r.waDN = "example.net";
       }, {}, L"Ethernet", kSubPageEthernet},
      {"ethernet by DHCP", [](BaseStation& r) {
         r.waCV = 0x300;
         r.waDC = "garden";
         r.waC1 = Address(10, 9, 8, 7);
       }, {}, L"Ethernet", kSubPageEthernet},
      {"modem V.90", [](BaseStation& r) {
         r.waIn = 4; r.waCV = 0x900; r.moMP = 1; r.moPN = "5551234"; r.moUN = "ada"; r.moPW = "pw";
         r.moID = 45; r.moCI = 99; r.moCC = 77;
       }, {}, L"Modem V.90", kSubPageModemV90},
      {"modem V.34", [](BaseStation& r) { r.waIn = 4; r.waCV = 0x800; r.moMP = 7; r.moMF = 0x10; }, {},
       L"Modem V.34", kSubPageModemV34},
      {"America Online V.34", [](BaseStation& r) { r.waIn = 4; r.waCV = 0x900; r.moMF = 1; r.moMP = 2; r.moID = 1800; }, {},
       L"America Online (AOLnet, V.34)", kSubPageAOLV34},
      {"PPPoE", [](BaseStation& r) {
         r.waCV = 0x900; r.peUN = "ada"; r.pePW = "pw"; r.peSC = 0; r.peAC = 0; r.peID = 45;
         r.waD1 = Address(1, 1, 1, 1); r.waDN = "isp.example";
       }, {}, L"PPP over Ethernet (PPPoE)", kSubPagePPPoE},
      {"America Online over DSL", [](BaseStation& r) {
         r.waCV = 0x900; r.peAO = 1; r.peUN = "bghwdd/wnb.dzhy.bes.vnotg.6.Pxdjtds"; r.peSC = 1; r.peAC = 1; r.peID = 0;
       }, {}, L"America Online (DSL)", kSubPageAOLDSL},
      {"WDS remote", [](BaseStation& r) {
         r.wdFl = 6; r.wdLs = {Peer(1, "main")};
       }, {}, L"Ventora (WDS)", kSubPageWDS},
      {"WDS relay", [](BaseStation& r) {
         r.wdFl = 3; r.wdLs = {Peer(1, "main"), Peer(2, "den"), Peer(3, "porch")};
       }, {}, L"Ventora (WDS)", kSubPageWDS},
      {"wireless client", [](BaseStation& r) { r.raSt = 1; r.waCV = 0x300; }, {L"Wireless Network"},
       L"Wireless Network", kSubPageWireless},
      // A record on a kind that the station's list lacks (a modem setting
      // on a station without one) shows that kind with no entry chosen, and
      // keeps it until the user chooses another.
      {"a modem record on a station without a modem", [](BaseStation& r) {
         r.hw01 = 7; r.waIn = 4; r.waCV = 0x900; r.moPN = "5551234"; r.moUN = "ada"; r.moPW = "pw";
       },
       {L"Ethernet", L"PPP over Ethernet (PPPoE)", L"America Online (DSL)", L"Ventora (WDS)"}, L"",
       kSubPageModemV90},
      // Without the capability there is no WDS tab to keep a relay's peers:
      // the Internet page's WDS sub-page keeps them itself.
      {"a WDS relay on a station without the capability", [](BaseStation& r) {
         r.RemoveCapability(FourCC("WDS-"));
         r.wdFl = 3 | 4; r.wdLs = {Peer(1, "main"), Peer(2, "den")};
       },
       {L"Ethernet", L"Modem V.90", L"Modem V.34", L"PPP over Ethernet (PPPoE)", L"America Online (AOLnet, V.90)",
        L"America Online (AOLnet, V.34)", L"America Online (DSL)"}, L"", kSubPageWDS},
      {"no modem", [](BaseStation& r) { r.hw01 = 7; },
       {L"Ethernet", L"PPP over Ethernet (PPPoE)", L"America Online (DSL)", L"Ventora (WDS)"}, L"Ethernet",
       kSubPageEthernet},
      // A station with its radio off takes no part in a WDS: the WDS tab
      // shows it off, and the station keeps its WDS for the day the radio
      // is on again.
      {"radio off", [](BaseStation& r) { r.raSt = 3; r.aWan = 1; r.wdFl = 2; r.wdLs = {Peer(1, "main")}; },
       {L"Ethernet", L"Modem V.90", L"Modem V.34", L"PPP over Ethernet (PPPoE)", L"America Online (AOLnet, V.90)",
        L"America Online (AOLnet, V.34)", L"America Online (DSL)"}, L"Ethernet", kSubPageEthernet},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    c.setup(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageInternet);
    EXPECT_EQ(Rows(page, IDC_IN_CONNECT), c.rows.empty() ? kFullList : c.rows);
    EXPECT_EQ(RowText(page, IDC_IN_CONNECT), c.chosen);
    EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), c.subPage);
    EXPECT_EQ(SavedChanges(w), c.changes);
  }
}

struct ChoiceCase {
  std::wstring entry;
  std::function<void(ConfigWindow&, HWND subPage)> fill;
  std::function<void(const BaseStation&)> check;
};

// Choosing a kind from an Ethernet station and saving writes that kind; the
// window filled again opens on it.
TEST_F(ConnectionPages, EachKindChosenIsWrittenAndReadBack) {
  const ChoiceCase cases[] = {
      {L"Modem V.90", nullptr, [](const BaseStation& r) {
         EXPECT_EQ(r.waIn, 4u); EXPECT_EQ(r.waCV, 0x900u); EXPECT_EQ(r.moMF & 1, 0u); EXPECT_EQ(r.moMP, 1u);
       }},
      {L"Modem V.34", nullptr, [](const BaseStation& r) { EXPECT_EQ(r.waIn, 4u); EXPECT_NE(r.moMP, 1u); }},
      {L"PPP over Ethernet (PPPoE)", nullptr, [](const BaseStation& r) {
         EXPECT_EQ(r.waIn, 16u); EXPECT_EQ(r.waCV, 0x900u); EXPECT_EQ(r.peAO, 0);
       }},
      {L"America Online (AOLnet, V.90)", nullptr, [](const BaseStation& r) {
         EXPECT_EQ(r.waIn, 4u); EXPECT_EQ(r.moMF & 1, 1u); EXPECT_EQ(r.moMP, 1u);
       }},
      {L"America Online (AOLnet, V.34)", nullptr, [](const BaseStation& r) {
         EXPECT_EQ(r.moMF & 1, 1u); EXPECT_NE(r.moMP, 1u);
       }},
      {L"America Online (DSL)", nullptr, [](const BaseStation& r) {
         EXPECT_EQ(r.waIn, 16u); EXPECT_EQ(r.waCV, 0x900u); EXPECT_EQ(r.peAO, 1);
         EXPECT_EQ(r.peUN, "bghwdd/wnb.dzhy.bes.vnotg.6.Pxdjtds"); EXPECT_EQ(r.pePW, ""); EXPECT_EQ(r.waD1, 0u);
       }},
      {L"Ventora (WDS)", [](ConfigWindow&, HWND sub) { TypeText(sub, IDC_WDSI_MAC, L"00:16:cb:00:00:09"); },
       [](const BaseStation& r) {
         EXPECT_EQ(r.waIn, 16u);
         EXPECT_EQ(r.wdFl & 3, 2u);
         ASSERT_EQ(r.wdLs.size(), 1u);
         EXPECT_EQ(r.wdLs[0].mac[5], 9);
       }},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(fw::WideToUtf8(c.entry));
    BaseStation record = Record();
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageInternet);
    const std::vector<std::wstring> rows = Rows(page, IDC_IN_CONNECT);
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), c.entry) - rows.begin());
    ChooseRow(page, IDC_IN_CONNECT, row);
    const int subPage = Internet(w)->GetSelectedSubPage();
    EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), subPage);
    if (c.fill) c.fill(w, SubPageWindow(w, subPage));
    ASSERT_TRUE(w->SavePages());
    c.check(w->Edited());
    w->ReloadPages();
    EXPECT_EQ(RowText(page, IDC_IN_CONNECT), c.entry);
  }
}

// What a station does not report (an address DHCP did not give, a PPPoE
// session not connected) is said in words, never left blank.
TEST_F(ConnectionPages, SubPagesSayWhatTheStationDidNotReport) {
  const std::wstring none = L"None", unknown = L"Not available";
  struct Case {
    const char* name;
    std::function<void(BaseStation&)> setup;
    std::map<int, std::wstring> texts;
  } cases[] = {
      {"no DNS servers from DHCP", [](BaseStation& r) { r.waCV = 0x300; r.waC1 = r.waC2 = 0; },
       {{IDC_ETH_SUPPLIED_DNS1, none}, {IDC_ETH_SUPPLIED_DNS2, L""}}},
      {"the second DNS server alone", [](BaseStation& r) { r.waCV = 0x300; r.waC1 = 0; r.waC2 = Address(10, 9, 8, 7); },
       {{IDC_ETH_SUPPLIED_DNS1, L"10.9.8.7"}, {IDC_ETH_SUPPLIED_DNS2, L""}}},
      {"both DNS servers",
       [](BaseStation& r) { r.waCV = 0x300; r.waC1 = Address(10, 9, 8, 7); r.waC2 = Address(10, 9, 8, 6); },
       {{IDC_ETH_SUPPLIED_DNS1, L"10.9.8.7"}, {IDC_ETH_SUPPLIED_DNS2, L"10.9.8.6"}}},
      {"a PPPoE session not connected", [](BaseStation& r) { r.waCV = 0x900; r.waIP = r.waSM = r.waRA = 0; },
       {{IDC_PPPOE_SUPPLIED_ADDRESS, unknown}, {IDC_PPPOE_SUPPLIED_MASK, unknown}, {IDC_PPPOE_SUPPLIED_ROUTER, unknown}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    c.setup(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND p = SubPageWindow(w, Internet(w)->GetSelectedSubPage());
    for (const auto& text : c.texts) EXPECT_EQ(Text(GetDlgItem(p, text.first)), text.second) << text.first;
  }
}

// What each sub-page's controls store.
TEST_F(ConnectionPages, SubPagesStoreTheirControls) {
  struct Case {
    const char* name;
    std::function<void(BaseStation&)> setup;
    std::function<void(ConfigWindow&, HWND)> edit;
    std::function<void(const BaseStation&)> check;
  };
  const Case cases[] = {
      {"ethernet by hand", [](BaseStation& r) { r.feat.push_back(FourCC("SDuW")); r.waSD = 0x32; },
       [](ConfigWindow&, HWND p) {
         ChooseRow(p, IDC_ETH_CONFIGURE, 0);
         SetAddress(p, IDC_ETH_ADDRESS, Address(192, 168, 7, 2));
         SetAddress(p, IDC_ETH_MASK, Address(255, 255, 255, 0));
         SetAddress(p, IDC_ETH_ROUTER, Address(192, 168, 7, 1));
         SetAddress(p, IDC_ETH_DNS2, Address(9, 9, 9, 9));
         TypeText(p, IDC_ETH_DOMAIN, L"garden.example");
         ChooseRow(p, IDC_ETH_PORT, 4);
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.waCV, 0x400u);
         EXPECT_EQ(r.waIP, Address(192, 168, 7, 2));
         EXPECT_EQ(r.waSM, Address(255, 255, 255, 0));
         EXPECT_EQ(r.waRA, Address(192, 168, 7, 1));
         EXPECT_EQ(r.waD2, Address(9, 9, 9, 9));
         EXPECT_EQ(r.waDN, "garden.example");
         EXPECT_EQ(r.waSD, 0x36u);  // 100 Mb/s full duplex, the upper bits kept
       }},
      {"ethernet by DHCP", nullptr,
       [](ConfigWindow&, HWND p) {
         ChooseRow(p, IDC_ETH_CONFIGURE, 1);
         EXPECT_FALSE(IsEnabled(p, IDC_ETH_ADDRESS));
         EXPECT_TRUE(IsShown(p, IDC_ETH_CLIENT_ID));
         TypeText(p, IDC_ETH_CLIENT_ID, L"garden-pc");
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.waCV, 0x300u);
         EXPECT_EQ(r.waDC, "garden-pc");
         EXPECT_EQ(r.waIP, StationRecord().waIP);  // what DHCP gave is not the user's to change
       }},
      {"ethernet port switched off", [](BaseStation& r) { r.feat.push_back(FourCC("SDuW")); r.waSD = 0x3F; },
       [](ConfigWindow&, HWND p) {
         EXPECT_FALSE(IsEnabled(p, IDC_ETH_PORT));
         ChooseRow(p, IDC_ETH_PORT, 2);
       },
       [](const BaseStation& r) { EXPECT_EQ(r.waSD, 0x3Fu); }},
      {"modem", [](BaseStation& r) { r.waIn = 4; r.waCV = 0x900; r.moMP = 1; },
       [](ConfigWindow&, HWND p) {
         TypeText(p, IDC_MODEM_NUMBER, L"5550100");
         TypeText(p, IDC_MODEM_ALT_NUMBER, L"5550101");
         TypeText(p, IDC_MODEM_USER, L"grace");
         ChangePassword(p, IDC_MODEM_PASSWORD, L"cobol");
         ChooseRow(p, IDC_MODEM_IDLE, 3);
         // The country list holds names only; Canada is table row 4.
         std::vector<std::wstring> countries = Rows(p, IDC_MODEM_COUNTRY);
         EXPECT_EQ(countries.size(), 37u);
         EXPECT_EQ(countries[0], L"United States");
         ChooseRow(p, IDC_MODEM_COUNTRY,
                   static_cast<int>(std::find(countries.begin(), countries.end(), L"Canada") - countries.begin()));
         ClickCheck(p, IDC_MODEM_PULSE, true);
         ClickCheck(p, IDC_MODEM_AUTO_DIAL, true);
         SetAddress(p, IDC_MODEM_DNS1, Address(8, 8, 4, 4));
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.moPN, "5550100");
         EXPECT_EQ(r.moAP, "5550101");
         EXPECT_EQ(r.moUN, "grace");
         EXPECT_EQ(r.moPW, "cobol");
         EXPECT_EQ(r.moID, 120u);
         EXPECT_EQ(r.moCI, 8u);
         EXPECT_EQ(r.moCC, 22u);
         EXPECT_EQ(r.moPD, 1);
         EXPECT_EQ(r.moAD, 1);
         EXPECT_EQ(r.moDT, 0);
         EXPECT_EQ(r.waD1, Address(8, 8, 4, 4));
       }},
      {"modem kind 4 has no South Africa", [](BaseStation& r) { r.waIn = 4; r.waCV = 0x900; r.m_modemKind = 4; },
       nullptr, nullptr},
      {"America Online", [](BaseStation& r) { r.waIn = 4; r.waCV = 0x900; r.moMF = 1; r.moMP = 1; },
       [](ConfigWindow&, HWND p) {
         TypeText(p, IDC_AOL_NUMBER, L"5550199");
         ChooseRow(p, IDC_AOL_IDLE, 9);
         ClickCheck(p, IDC_AOL_NO_DIAL_TONE, true);
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.moPN, "5550199");
         EXPECT_EQ(r.moID, 0u);
         EXPECT_EQ(r.moDT, 1);
         EXPECT_EQ(r.moMF & 1, 1u);
       }},
      {"PPPoE always connected", [](BaseStation& r) { r.waCV = 0x900; r.peSC = 0; r.peAC = 0; r.peID = 300; },
       [](ConfigWindow&, HWND p) {
         TypeText(p, IDC_PPPOE_ACCOUNT, L"ada");
         ChangePassword(p, IDC_PPPOE_PASSWORD, L"engine");
         TypeText(p, IDC_PPPOE_SERVICE, L"fiber");
         ClickCheck(p, IDC_PPPOE_ALWAYS, true);
         EXPECT_TRUE(IsChecked(p, IDC_PPPOE_AUTO));
         EXPECT_FALSE(IsEnabled(p, IDC_PPPOE_IDLE));
         EXPECT_EQ(RowText(p, IDC_PPPOE_IDLE), L"Never");
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.peUN, "ada");
         EXPECT_EQ(r.pePW, "engine");
         EXPECT_EQ(r.peSN, "fiber");
         EXPECT_EQ(r.peSC, 1);
         EXPECT_EQ(r.peAC, 1);
         EXPECT_EQ(r.peID, 0u);
       }},
      {"PPPoE on demand", [](BaseStation& r) { r.waCV = 0x900; r.peUN = "ada"; r.pePW = "pw"; },
       [](ConfigWindow&, HWND p) {
         ClickCheck(p, IDC_PPPOE_ALWAYS, false);
         ClickCheck(p, IDC_PPPOE_AUTO, false);
         ChooseRow(p, IDC_PPPOE_IDLE, 4);
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.peSC, 0);
         EXPECT_EQ(r.peAC, 0);
         EXPECT_EQ(r.peID, 300u);
       }},
      {"America Online over DSL", [](BaseStation& r) { r.waCV = 0x900; r.peAO = 1; r.peSC = 1; },
       [](ConfigWindow&, HWND p) {
         ClickCheck(p, IDC_AOLDSL_ALWAYS, false);
         ChooseRow(p, IDC_AOLDSL_IDLE, 2);
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.peSC, 0);
         EXPECT_EQ(r.peID, 60u);
         EXPECT_EQ(r.peAO, 1);
       }},
      {"WDS remote", [](BaseStation& r) { r.wdFl = 2; r.wdLs = {Peer(1, "main")}; },
       [](ConfigWindow&, HWND p) {
         ChooseRow(p, IDC_WDSI_CONFIGURE, 0);
         SetAddress(p, IDC_WDSI_ADDRESS, Address(10, 0, 1, 5));
         SetAddress(p, IDC_WDSI_MASK, Address(255, 255, 255, 0));
         SetAddress(p, IDC_WDSI_ROUTER, Address(10, 0, 1, 1));
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.waCV, 0x400u);
         EXPECT_EQ(r.waIP, Address(10, 0, 1, 5));
         EXPECT_EQ(r.wdFl & 3, 2u);
       }},
      {"wireless client", [](BaseStation& r) { r.raSt = 1; },
       [](ConfigWindow&, HWND p) {
         ChooseRow(p, IDC_WLI_CONFIGURE, 1);
         SetAddress(p, IDC_WLI_DNS1, Address(10, 0, 1, 1));
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.waCV, 0x300u);
         EXPECT_EQ(r.waD1, Address(10, 0, 1, 1));
         EXPECT_EQ(r.waIn, 16u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    if (c.setup) c.setup(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    const int subPage = Internet(w)->GetSelectedSubPage();
    HWND p = SubPageWindow(w, subPage);
    if (!c.edit) {
      // The modem kinds 1 and 4 cannot dial from table row 30.
      const std::vector<std::wstring> countries = Rows(p, IDC_MODEM_COUNTRY);
      const std::vector<std::wstring> aol = Rows(SubPageWindow(w, kSubPageAOLV90), IDC_AOL_COUNTRY);
      EXPECT_EQ(countries.size(), 36u);
      EXPECT_EQ(std::count(countries.begin(), countries.end(), L"South Africa"), 0);
      EXPECT_EQ(std::count(aol.begin(), aol.end(), L"South Africa"), 0);
      continue;
    }
    c.edit(w, p);
    ASSERT_TRUE(w->SavePages());
    c.check(w->Edited());
  }
}

// The sub-pages' refusals, each with its message and the focus where the
// user must type; the record stays as it was. An account the user chooses
// without a field is refused; the station's own kind without it is not, so
// that a window left alone can update the station.
TEST_F(ConnectionPages, SubPagesRefuseMissingAccountsWithTheRecordUntouched) {
  struct Case {
    const char* name;
    std::function<void(BaseStation&)> setup;
    int kind;  // the kind chosen in the list; -1: the record's own
    std::function<void(HWND)> edit;
    UINT message;  // 0: accepted
    int focus;
  };
  const auto modem = [](BaseStation& r) {
    r.waIn = 4;
    r.waCV = 0x900;
    r.moPN = "1";
    r.moUN = "u";
    r.moPW = "p";
  };
  const Case cases[] = {
      {"modem without a number", [](BaseStation& r) { r.moUN = "u"; r.moPW = "p"; }, kSubPageModemV90, nullptr,
       IDS_USER_INFO_MISSING, IDC_MODEM_NUMBER},
      {"modem without a user", [](BaseStation& r) { r.moPN = "1"; r.moPW = "p"; }, kSubPageModemV34, nullptr,
       IDS_USER_INFO_MISSING, IDC_MODEM_USER},
      {"modem without a password", [](BaseStation& r) { r.moPN = "1"; r.moUN = "u"; }, kSubPageModemV90, nullptr,
       IDS_USER_INFO_MISSING, IDC_MODEM_PASSWORD},
      {"the station's modem, its number cleared", modem, -1, [](HWND p) { TypeText(p, IDC_MODEM_NUMBER, L""); },
       IDS_USER_INFO_MISSING, IDC_MODEM_NUMBER},
      {"the station's own modem without a password",
       [&](BaseStation& r) {
         modem(r);
         r.moPW.clear();
       },
       -1, nullptr, 0, 0},
      {"America Online without a number", nullptr, kSubPageAOLV90, nullptr, IDS_USER_INFO_MISSING, IDC_AOL_NUMBER},
      {"PPPoE without an account", [](BaseStation& r) { r.pePW = "p"; }, kSubPagePPPoE, nullptr,
       IDS_USER_INFO_MISSING, IDC_PPPOE_ACCOUNT},
      {"PPPoE without a password", [](BaseStation& r) { r.peUN = "u"; }, kSubPagePPPoE, nullptr,
       IDS_USER_INFO_MISSING, IDC_PPPOE_PASSWORD},
      {"WDS without its main station", [](BaseStation& r) { r.wdFl = 2; r.wdLs = {Peer(1, "")}; }, -1,
       [](HWND p) { TypeText(p, IDC_WDSI_MAC, L"00:16:cb:00:00"); }, IDS_WDS_NO_MAIN, IDC_WDSI_MAC},
      {"WDS, its main station cleared", [](BaseStation& r) { r.wdFl = 2; r.wdLs = {Peer(1, "")}; }, -1,
       [](HWND p) { TypeText(p, IDC_WDSI_MAC, L""); }, IDS_WDS_NO_MAIN, IDC_WDSI_MAC},
      {"the station's own WDS link without its main station", [](BaseStation& r) { r.wdFl = 2; }, -1, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    if (c.setup) c.setup(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    if (c.kind >= 0) {
      const std::vector<int> kinds = InternetConnectionSubPages(record, Internet(w)->IsUSBuild());
      const int row = static_cast<int>(std::find(kinds.begin(), kinds.end(), c.kind) - kinds.begin());
      ChooseRow(w.PageWindow(kConfigPageInternet), IDC_IN_CONNECT, row);
    }
    const int subPage = Internet(w)->GetSelectedSubPage();
    HWND p = SubPageWindow(w, subPage);
    if (c.edit) c.edit(p);
    if (c.message == 0) {
      EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w.Page(kConfigPageInternet)->ValidatePage()); }, IDOK),
                std::vector<std::wstring>{});
      continue;
    }
    ExpectRefusal(w, [&] { return w->ValidatePages(); }, c.message, kConfigPageInternet, GetDlgItem(p, c.focus));
    EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), subPage);
  }
}

// ===========================================================================
// The Internet page and the WDS page in step

int ListRow(HWND page, const std::wstring& entry) {
  const std::vector<std::wstring> rows = Rows(page, IDC_IN_CONNECT);
  return static_cast<int>(std::find(rows.begin(), rows.end(), entry) - rows.begin());
}

TEST_F(ConnectionPages, ChoosingWDSOnTheInternetPageMakesTheStationARemoteAndLeavingItAsksFirst) {
  BaseStation record = Record();
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPageInternet));
  HWND internet = w.PageWindow(kConfigPageInternet);
  HWND wds = w.PageWindow(kConfigPageWDS);
  ASSERT_FALSE(IsChecked(wds, IDC_WDS_ENABLE));

  ChooseRow(internet, IDC_IN_CONNECT, ListRow(internet, L"Ventora (WDS)"));
  EXPECT_TRUE(IsChecked(wds, IDC_WDS_ENABLE));
  EXPECT_EQ(Row(wds, IDC_WDS_ROLE), kWdsRemote);
  EXPECT_TRUE(IsShown(wds, IDC_WDS_MAIN));
  EXPECT_FALSE(IsShown(wds, IDC_WDS_LIST));  // a remote has no peers of its own
  EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), kSubPageWDS);

  // The main station typed on either page shows on the other.
  HWND sub = SubPageWindow(w, kSubPageWDS);
  TypeText(sub, IDC_WDSI_MAC, L"00:16:CB:00:00:01");
  EXPECT_EQ(ItemText(wds, IDC_WDS_MAIN), L"00:16:CB:00:00:01");
  ClickCheck(sub, IDC_WDSI_CLIENTS, true);
  EXPECT_TRUE(IsChecked(wds, IDC_WDS_CLIENTS));

  // Leaving WDS asks; Cancel keeps the WDS entry and the WDS page as they were.
  EXPECT_EQ(MessagesOf([&] { ChooseRow(internet, IDC_IN_CONNECT, ListRow(internet, L"Ethernet")); }, IDCANCEL),
            (std::vector<std::wstring>{Res(IDS_ASK_LEAVE_WDS)}));
  EXPECT_EQ(RowText(internet, IDC_IN_CONNECT), L"Ventora (WDS)");
  EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), kSubPageWDS);
  EXPECT_TRUE(IsChecked(wds, IDC_WDS_ENABLE));
  // OK switches WDS off.
  EXPECT_EQ(MessagesOf([&] { ChooseRow(internet, IDC_IN_CONNECT, ListRow(internet, L"Ethernet")); }, IDOK),
            (std::vector<std::wstring>{Res(IDS_ASK_LEAVE_WDS)}));
  EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), kSubPageEthernet);
  EXPECT_FALSE(IsChecked(wds, IDC_WDS_ENABLE));
  ASSERT_TRUE(w->SavePages());
  EXPECT_EQ(w->Edited().wdFl, 0u);
  EXPECT_TRUE(w->Edited().wdLs.empty());
}

TEST_F(ConnectionPages, SwitchingWDSOnTheWDSPageMovesTheInternetPage) {
  BaseStation record = Record();
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPageWDS));
  HWND wds = w.PageWindow(kConfigPageWDS);
  HWND internet = w.PageWindow(kConfigPageInternet);
  HWND sub = SubPageWindow(w, kSubPageWDS);

  // Switched on as a main station: wireless clients allowed, the Internet
  // page stays on Ethernet, the peer list up in the main row's place.
  ClickCheck(wds, IDC_WDS_ENABLE, true);
  EXPECT_TRUE(IsChecked(wds, IDC_WDS_CLIENTS));
  EXPECT_TRUE(IsEnabled(wds, IDC_WDS_ADD));
  EXPECT_EQ(RowText(internet, IDC_IN_CONNECT), L"Ethernet");
  EXPECT_FALSE(IsShown(wds, IDC_WDS_MAIN));
  const RECT mainRow = CWnd(GetDlgItem(wds, IDC_WDS_MAIN)).GetRectInParent();
  EXPECT_EQ(CWnd(GetDlgItem(wds, IDC_WDS_LIST)).GetRectInParent().top, mainRow.top);

  // A remote: the Internet page goes over to WDS, and the main station and
  // the clients box are copied into its sub-page.
  ChooseRow(wds, IDC_WDS_ROLE, kWdsRemote);
  EXPECT_EQ(RowText(internet, IDC_IN_CONNECT), L"Ventora (WDS)");
  EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), kSubPageWDS);
  TypeText(wds, IDC_WDS_MAIN, L"00:16:CB:00:00:07");
  EXPECT_EQ(ItemText(sub, IDC_WDSI_MAC), L"00:16:CB:00:00:07");
  ClickCheck(wds, IDC_WDS_CLIENTS, false);
  EXPECT_FALSE(IsChecked(sub, IDC_WDSI_CLIENTS));
  // A relay shows its list again, below the main station.
  ChooseRow(wds, IDC_WDS_ROLE, kWdsRelay);
  EXPECT_TRUE(IsShown(wds, IDC_WDS_LIST));
  EXPECT_GT(CWnd(GetDlgItem(wds, IDC_WDS_LIST)).GetRectInParent().top, mainRow.bottom);
  // Off: the Internet page comes back to Ethernet, without a question.
  EXPECT_TRUE(MessagesOf([&] { ClickCheck(wds, IDC_WDS_ENABLE, false); }, IDOK).empty());
  EXPECT_EQ(RowText(internet, IDC_IN_CONNECT), L"Ethernet");
  EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), kSubPageEthernet);
}

TEST_F(ConnectionPages, AWPAStationWithoutWPAWCannotSwitchWDSOn) {
  BaseStation record = Record();
  record.raWM = 4;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  HWND wds = w.PageWindow(kConfigPageWDS);
  w->Sheet().SetActivePage(w.Page(kConfigPageWDS));
  EXPECT_EQ(MessagesOf([&] { ClickCheck(wds, IDC_WDS_ENABLE, true); }, IDOK),
            (std::vector<std::wstring>{Res(IDS_WDS_WITH_WPA)}));
  EXPECT_FALSE(IsChecked(wds, IDC_WDS_ENABLE));
  // Nor from the Internet page, whose list goes back to where it was.
  w->Sheet().SetActivePage(w.Page(kConfigPageInternet));
  HWND internet = w.PageWindow(kConfigPageInternet);
  EXPECT_EQ(MessagesOf([&] { ChooseRow(internet, IDC_IN_CONNECT, ListRow(internet, L"Ventora (WDS)")); }, IDOK),
            (std::vector<std::wstring>{Res(IDS_WDS_WITH_WPA)}));
  EXPECT_FALSE(IsChecked(wds, IDC_WDS_ENABLE));
  EXPECT_EQ(RowText(internet, IDC_IN_CONNECT), L"Ethernet");
  EXPECT_EQ(Internet(w)->SubSheet().GetActiveIndex(), kSubPageEthernet);
}

TEST_F(ConnectionPages, ChoosingADialUpOrPPPoEKindTurnsOnAddressDistribution) {
  BaseStation record = Record();
  record.raDS = 0;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  if (!w->IsPageShown(kConfigPageNetwork) || w.PageWindow(kConfigPageNetwork) == nullptr)
    GTEST_SKIP() << "this build has no Network tab";
  HWND internet = w.PageWindow(kConfigPageInternet);
  HWND network = w.PageWindow(kConfigPageNetwork);
  for (const wchar_t* entry : {L"Ethernet", L"Modem V.34", L"PPP over Ethernet (PPPoE)", L"America Online (DSL)"}) {
    SCOPED_TRACE(fw::WideToUtf8(entry));
    SendMessageW(GetDlgItem(network, 1069), BM_SETCHECK, BST_UNCHECKED, 0);
    ChooseRow(internet, IDC_IN_CONNECT, ListRow(internet, entry));
    EXPECT_EQ(IsChecked(network, 1069), std::wstring(entry) != L"Ethernet");
  }
}

// ===========================================================================
// The WDS page

TEST_F(ConnectionPages, WDSPageKeepsARelaysOrderAndARemotesMainStation) {
  {
    SCOPED_TRACE("relay");
    BaseStation record = Record();
    record.wdFl = 3 | 4;
    record.wdLs = {Peer(1, "main"), Peer(2, "den"), Peer(3, "porch")};
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND wds = w.PageWindow(kConfigPageWDS);
    EXPECT_EQ(Row(wds, IDC_WDS_ROLE), kWdsRelay);
    EXPECT_EQ(ItemText(wds, IDC_WDS_MAIN), L"00:16:CB:00:00:01");
    CListCtrl list(GetDlgItem(wds, IDC_WDS_LIST));
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), L"00:16:CB:00:00:02");
    EXPECT_EQ(list.GetItemText(1, 1), L"porch");
    EXPECT_TRUE(SavedChanges(w).empty());
  }
  {
    SCOPED_TRACE("remote");
    BaseStation record = Record();
    record.wdFl = 2;
    record.wdLs = {Peer(1, "main"), Peer(2, "stray")};
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    // Left alone, the list goes back as the station has it.
    EXPECT_TRUE(SavedChanges(w).empty());
    // A remote knows its main station alone: once the user names it, the
    // list is that one entry, with its description if it is the same one.
    HWND wds = w.PageWindow(kConfigPageWDS);
    SetDlgItemTextW(wds, IDC_WDS_MAIN, L"00:16:cb:00:00:01");
    ASSERT_TRUE(w->SavePages());
    ASSERT_EQ(w->Edited().wdLs.size(), 1u);
    EXPECT_EQ(w->Edited().wdLs[0].mac[5], 1);
    EXPECT_STREQ(w->Edited().wdLs[0].text, "main");
  }
}

TEST_F(ConnectionPages, WDSPageAddsUpToFourPeersEditsAndRemovesThem) {
  BaseStation record = Record();
  record.wdFl = 1;
  record.wdLs = {Peer(1, "first")};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPageWDS));
  HWND wds = w.PageWindow(kConfigPageWDS);
  auto add = [&](const wchar_t* mac, const wchar_t* description) {
    Command(wds, IDC_WDS_ADD, [&](DWORD thread) {
      HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_AC_MAC));
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(Text(GetDlgItem(dialog, IDC_AC_PROMPT)), Res(IDS_WDS_PROMPT));
      TypeText(dialog, IDC_AC_MAC, mac);
      TypeText(dialog, IDC_AC_DESCRIPTION, description);
      Press(dialog, IDOK);
    });
  };
  add(L"00:16:CB:00:00:02", L"den");
  add(L"00:16:CB:00:00:01", L"renamed");  // the same station again: replaced
  add(L"00:16:CB:00:00:03", L"porch");
  add(L"00:16:CB:00:00:04", L"barn");
  EXPECT_EQ(Wds(w)->Peers().size(), 4u);
  EXPECT_FALSE(IsEnabled(wds, IDC_WDS_ADD));
  EXPECT_EQ(CListCtrl(GetDlgItem(wds, IDC_WDS_LIST)).GetItemText(0, 1), L"renamed");

  // Edit the second row: keyed by the entry it had.
  CListCtrl list(GetDlgItem(wds, IDC_WDS_LIST));
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  PumpPending();
  EXPECT_TRUE(IsEnabled(wds, IDC_WDS_EDIT));
  Command(wds, IDC_WDS_EDIT, [&](DWORD thread) {
    HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_AC_MAC));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_AC_MAC)), L"00:16:CB:00:00:02");
    TypeText(dialog, IDC_AC_MAC, L"00:16:CB:00:00:05");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(list.GetItemText(1, 0), L"00:16:CB:00:00:05");
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  Command(wds, IDC_WDS_REMOVE, [](DWORD) {});
  EXPECT_EQ(Wds(w)->Peers().size(), 2u);
  EXPECT_TRUE(IsEnabled(wds, IDC_WDS_ADD));
  ASSERT_TRUE(w->SavePages());
  ASSERT_EQ(w->Edited().wdLs.size(), 2u);
  EXPECT_EQ(w->Edited().wdLs[0].mac[5], 1);
  EXPECT_EQ(w->Edited().wdLs[1].mac[5], 4);
  EXPECT_EQ(w->Edited().wdFl, 1u);
}

TEST_F(ConnectionPages, WDSPageRefusesAMainWithoutPeersAndARemoteWithoutItsMain) {
  struct Case {
    const char* name;
    uint32_t flags;  // the station's own
    int role;        // chosen on the page, WDS switched on; -1: the station's own
    UINT message;    // 0: accepted
    int focus;
  } cases[] = {
      {"main without peers", 0, kWdsMain, IDS_WDS_NO_REMOTES, IDC_WDS_LIST},
      {"relay without its main", 0, kWdsRelay, IDS_WDS_NO_MAIN, IDC_WDS_MAIN},
      {"the station's own main without peers", 1, -1, 0, 0},
      {"the station's own relay without its main", 3, -1, 0, 0},
      {"the station's own main, made a relay without its main", 1, kWdsRelay, IDS_WDS_NO_MAIN, IDC_WDS_MAIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    record.wdFl = c.flags;
    record.wdLs.clear();
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND wds = w.PageWindow(kConfigPageWDS);
    if (c.role >= 0) {
      ClickCheck(wds, IDC_WDS_ENABLE, true);
      ChooseRow(wds, IDC_WDS_ROLE, c.role);
    }
    if (c.message == 0) {
      EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w.Page(kConfigPageWDS)->ValidatePage()); }, IDOK),
                std::vector<std::wstring>{});
      continue;
    }
    ExpectRefusal(w, [&] { return w.Page(kConfigPageWDS)->ValidatePage(); }, c.message, kConfigPageWDS,
                  w.Item(kConfigPageWDS, c.focus));
  }
}

// ===========================================================================
// Authentication, dial-in, music

TEST_F(ConnectionPages, AuthenticationStoresTheMethodAndServersUnlessWPAEnterpriseOwnsThem) {
  struct Case {
    const char* name;
    std::function<void(BaseStation&)> setup;
    int method;
    std::function<void(const BaseStation&)> check;
  };
  const Case cases[] = {
      {"default method", nullptr, 1, [](const BaseStation& r) {
         EXPECT_EQ(r.raFl & 1, 1u); EXPECT_EQ(r.raF2 & 1, 1u); EXPECT_EQ(r.raCi, 0);
         EXPECT_EQ(r.raI1, Address(10, 0, 1, 9)); EXPECT_EQ(r.raAu, 1812u); EXPECT_EQ(r.raSe, "hush");
         EXPECT_EQ(r.raI2, 0u);  // cleared by the user
         EXPECT_EQ(r.raU2, 1645u); EXPECT_EQ(r.raS2, "quiet");
       }},
      {"alternate method", nullptr, 2, [](const BaseStation& r) { EXPECT_EQ(r.raCi, 1); }},
      {"not used", [](BaseStation& r) { r.raFl = 0x11; r.raF2 = 1; r.raCi = 1; }, 0, [](const BaseStation& r) {
         EXPECT_EQ(r.raFl, 0x10u); EXPECT_EQ(r.raF2, 0u); EXPECT_EQ(r.raCi, 0);
       }},
      {"WPA Enterprise", [](BaseStation& r) { r.raEA = 1; r.raFl = 1; r.raSe = "enterprise"; }, 2,
       [](const BaseStation& r) {
         EXPECT_EQ(r.raFl, 1u); EXPECT_EQ(r.raCi, 0); EXPECT_EQ(r.raSe, "enterprise"); EXPECT_EQ(r.raI1, 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    record.raI2 = Address(10, 0, 1, 10);
    if (c.setup) c.setup(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND p = w.PageWindow(kConfigPageAuthentication);
    EXPECT_EQ(IsEnabled(p, IDC_AUTH_METHOD), record.raEA == 0);
    ChooseRow(p, IDC_AUTH_METHOD, c.method);
    EXPECT_EQ(IsEnabled(p, IDC_AUTH_PRIMARY_ADDRESS), c.method != 0);
    EXPECT_EQ(ItemText(p, IDC_AUTH_EXPLANATION),
              c.method == 1 ? Res(IDS_RADIUS_DEFAULT_TEXT) : c.method == 2 ? Res(IDS_RADIUS_ALTERNATE_TEXT) : L"");
    SetAddress(p, IDC_AUTH_PRIMARY_ADDRESS, Address(10, 0, 1, 9));
    TypeText(p, IDC_AUTH_PRIMARY_PORT, L"1812");
    TypeText(p, IDC_AUTH_PRIMARY_SECRET, L"hush");
    SendMessageW(GetDlgItem(p, IDC_AUTH_SECONDARY_ADDRESS), IPM_CLEARADDRESS, 0, 0);
    TypeText(p, IDC_AUTH_SECONDARY_PORT, L"1645");
    TypeText(p, IDC_AUTH_SECONDARY_SECRET, L"quiet");
    ASSERT_TRUE(w->SavePages());
    c.check(w->Edited());
  }
}

TEST_F(ConnectionPages, SharedSecretsTakeSixtyFourCharactersOnlyWith64RS) {
  for (bool longSecrets : {false, true}) {
    BaseStation record = Record();
    if (longSecrets) record.feat.push_back(FourCC("64RS"));
    record.raSe = std::string(40, 's');  // stored longer than may be typed: shown and kept whole
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND p = w.PageWindow(kConfigPageAuthentication);
    EXPECT_EQ(ItemText(p, IDC_AUTH_PRIMARY_SECRET).size(), 40u);
    TypeText(p, IDC_AUTH_SECONDARY_SECRET, std::wstring(70, L'x'));
    EXPECT_EQ(ItemText(p, IDC_AUTH_SECONDARY_SECRET).size(), longSecrets ? 64u : 32u);
    ASSERT_TRUE(w->SavePages());
    EXPECT_EQ(w->Edited().raSe, std::string(40, 's'));
  }
}

TEST_F(ConnectionPages, DialInStoresItsAccountAndTimes) {
  BaseStation record = Record();
  record.pdID = 45;  // shown as "10 minutes"
  record.pdFl = 0x10;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  HWND p = w.PageWindow(kConfigPageDialIn);
  EXPECT_EQ(RowText(p, IDC_DIALIN_IDLE), L"10 minutes");
  EXPECT_FALSE(IsEnabled(p, IDC_DIALIN_USER));
  ClickCheck(p, IDC_DIALIN_ENABLE, true);
  EXPECT_TRUE(IsEnabled(p, IDC_DIALIN_USER));
  TypeText(p, IDC_DIALIN_USER, L"ada");
  TypeText(p, IDC_DIALIN_PASSWORD, L"lace");
  ChooseRow(p, IDC_DIALIN_RINGS, 4);
  ChooseRow(p, IDC_DIALIN_MAX, 4);
  ASSERT_TRUE(w->SavePages());
  const BaseStation& r = w->Edited();
  EXPECT_EQ(r.pdFl, 0x11u);
  EXPECT_EQ(r.pdUN, "ada");
  EXPECT_EQ(r.pdPW, "lace");
  EXPECT_EQ(r.pdAR, 4u);
  EXPECT_EQ(r.pdID, 45u);  // left alone
  EXPECT_EQ(r.pdMC, 0u);   // "No maximum"
  ChooseRow(p, IDC_DIALIN_IDLE, 6);
  ASSERT_TRUE(w->SavePages());
  EXPECT_EQ(w->Edited().pdID, 900u);  // chosen
}

TEST_F(ConnectionPages, DialInRefusesAnAccountWithoutUserOrPasswordAndAClientCannotTakeCalls) {
  // Turned on without one of them.
  for (int missing : {IDC_DIALIN_USER, IDC_DIALIN_PASSWORD}) {
    BaseStation record = Record();
    record.pdUN = missing == IDC_DIALIN_USER ? "" : "ada";
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    ClickCheck(w.PageWindow(kConfigPageDialIn), IDC_DIALIN_ENABLE, true);
    ExpectRefusal(w, [&] { return w.Page(kConfigPageDialIn)->ValidatePage(); }, IDS_USER_INFO_MISSING,
                  kConfigPageDialIn, w.Item(kConfigPageDialIn, missing));
  }
  // The station's own dial-in without a password is left alone; its user
  // name cleared is refused.
  {
    BaseStation record = Record();
    record.pdFl = 1;
    record.pdUN = "ada";
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w.Page(kConfigPageDialIn)->ValidatePage()); }, IDOK),
              std::vector<std::wstring>{});
    TypeText(w.PageWindow(kConfigPageDialIn), IDC_DIALIN_USER, L"");
    ExpectRefusal(w, [&] { return w.Page(kConfigPageDialIn)->ValidatePage(); }, IDS_USER_INFO_MISSING,
                  kConfigPageDialIn, w.Item(kConfigPageDialIn, IDC_DIALIN_USER));
  }
  BaseStation client = Record();
  client.raSt = 1;
  client.pdFl = 1;
  ConfigWindow w(&client);
  ASSERT_TRUE(w.Alive());
  EXPECT_FALSE(w.Checked(kConfigPageDialIn, IDC_DIALIN_ENABLE));
  EXPECT_FALSE(w.Enabled(kConfigPageDialIn, IDC_DIALIN_ENABLE));
}

TEST_F(ConnectionPages, MusicStoresLyrecastTheSpeakerAndItsPassword) {
  BaseStation record = Record();
  record.auRR = 0;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  HWND p = w.PageWindow(kConfigPageAudio);
  EXPECT_FALSE(IsEnabled(p, IDC_AUDIO_NAME));
  ClickCheck(p, IDC_AUDIO_ENABLE, true);
  EXPECT_TRUE(IsEnabled(p, IDC_AUDIO_NAME));
  ClickCheck(p, IDC_AUDIO_ETHERNET, true);
  TypeText(p, IDC_AUDIO_NAME, L"Living Room");
  ChangePassword(p, IDC_AUDIO_PASSWORD, L"tune");
  ASSERT_TRUE(w->SavePages());
  EXPECT_EQ(w->Edited().auRR, 1u);
  EXPECT_EQ(w->Edited().aWan, 1);
  EXPECT_EQ(w->Edited().auNN, "Living Room");
  EXPECT_EQ(w->Edited().auNP, "tune");
  // The empty password is allowed: it takes the password away.
  ChangePassword(p, IDC_AUDIO_PASSWORD, L"");
  ASSERT_TRUE(w->SavePages());
  EXPECT_EQ(w->Edited().auNP, "");

  // With the radio off, music goes over Ethernet and nothing else.
  BaseStation off = Record();
  off.raSt = 3;
  ConfigWindow radioOff(&off);
  ASSERT_TRUE(radioOff.Alive());
  EXPECT_TRUE(radioOff.Checked(kConfigPageAudio, IDC_AUDIO_ETHERNET));
  EXPECT_FALSE(radioOff.Enabled(kConfigPageAudio, IDC_AUDIO_ETHERNET));
}

// Records with values the connection tabs cannot show exactly, or that a
// rule of theirs would change, come back as they went in from a fill, a
// look at every tab (the Authentication tab's own shows "Not used" for a
// station that does not make its own network) and a save, and again after
// the pages are filled once more.
TEST_F(ConnectionPages, TabsFilledAndSavedUntouchedChangeNothing) {
  const struct {
    const char* name;
    std::function<void(BaseStation&)> setup;
  } records[] = {
      {"lists that cannot show the values",
       [](BaseStation& r) {
         r.raFl = 0x11;  // the default method on the primary server only
         r.raCi = 0;
         r.raI1 = Address(10, 0, 1, 9);
         r.raAu = 1812;
         r.raSe = "hush";
         r.pdFl = 1;
         r.pdUN = "ada";
         r.pdPW = "lace";
         r.pdAR = 9;
         r.pdID = 45;
         r.pdMC = 7200;
         r.wdFl = 1 | 4;
         r.wdLs = {Peer(2, "den"), Peer(3, "porch")};
         r.auRR = 2;
         r.aWan = 0;
         r.auNN = "Kitchen";
         r.auNP = "tune";
       }},
      // What a client keeps for the day it makes its own network again.
      {"a wireless client",
       [](BaseStation& r) {
         r.raSt = 1;
         r.wdFl = 1 | 4;
         r.wdLs = {Peer(2, "den")};
         r.raFl = 1;
         r.raF2 = 1;
         r.raCi = 1;
         r.pdFl = 1 | 0x10;
         r.waCV = 0x300;
       }},
      {"the radio off", [](BaseStation& r) {
         r.raSt = 3;
         r.aWan = 0;
         r.wdFl = 2;
         r.wdLs = {Peer(1, "main"), Peer(4, "stray")};
       }},
      {"always connected with an idle time",
       [](BaseStation& r) {
         r.waCV = 0x900;
         r.peUN = "ada";
         r.pePW = "pw";
         r.peSC = 1;
         r.peAC = 0;
         r.peID = 300;
         r.waD1 = Address(1, 1, 1, 1);
       }},
      {"America Online over DSL with name servers",
       [](BaseStation& r) {
         r.waCV = 0x900;
         r.peAO = 1;
         r.peUN = AOLviaPPPoEPage::kAccountName;
         r.waD1 = Address(10, 0, 1, 1);
         r.waD2 = Address(10, 0, 1, 2);
         r.waDN = "aol.example";
       }},
      {"a modem without the PPP mark, its name servers shown blank",
       [](BaseStation& r) {
         r.waIn = 4;
         r.waCV = 0x400;
         r.moPN = "5551234";
         r.moUN = "ada";
         r.moPW = "pw";
         r.waD1 = Address(1, 1, 1, 1);
         r.waDN = "isp.example";
       }},
      {"Ethernet with more than its mode in waCV", [](BaseStation& r) { r.waCV = 0x500; }},
  };
  for (const auto& record : records) {
    SCOPED_TRACE(record.name);
    BaseStation r = Record();
    record.setup(r);
    ConfigWindow w(&r);
    ASSERT_TRUE(w.Alive());
    ExpectNoChangeAfterLooking(w, {kConfigPageInternet, kConfigPageAuthentication, kConfigPageDialIn, kConfigPageWDS,
                                   kConfigPageAudio});
  }
}

// The rules behind those values follow the control they come from: making
// the station a wireless client ends its WDS, its RADIUS authentication and
// its dial-in; turning its radio off sends music over Ethernet; "Always
// stay connected" never hangs up.
TEST_F(ConnectionPages, RulesFollowOnlyTheControlsTheyComeFrom) {
  BaseStation record = Record();
  record.AddCapability(FourCC("BSTA"));
  record.AddCapability(FourCC("DisW"));
  record.wdFl = 1 | 4;
  record.wdLs = {Peer(2, "den")};
  record.raFl = 1;
  record.raF2 = 1;
  record.raCi = 1;
  record.pdFl = 1 | 0x10;
  record.pdUN = "ada";
  record.pdPW = "lace";
  {
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    ChooseRow(w.PageWindow(kConfigPageVentora), IDC_VP_WIRELESS_MODE, 1);
    ASSERT_TRUE(w->SavePages());
    const BaseStation& r = w->Edited();
    EXPECT_EQ(r.raSt, 1u);
    EXPECT_EQ(r.wdFl, 0u);
    EXPECT_TRUE(r.wdLs.empty());
    EXPECT_EQ(RadiusMethod(r), 0);
    EXPECT_EQ(r.pdFl, 0x10u);
  }
  {
    record.aWan = 0;
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    ChooseRow(w.PageWindow(kConfigPageVentora), IDC_VP_WIRELESS_MODE, 2);
    ASSERT_TRUE(w->SavePages());
    EXPECT_EQ(w->Edited().raSt, 3u);
    EXPECT_EQ(w->Edited().aWan, 1);
  }
  {
    record.waCV = 0x900;
    record.peUN = "ada";
    record.pePW = "pw";
    record.peSC = 0;
    record.peAC = 0;
    record.peID = 300;
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    ClickCheck(SubPageWindow(w, kSubPagePPPoE), IDC_PPPOE_ALWAYS, true);
    ASSERT_TRUE(w->SavePages());
    EXPECT_EQ(w->Edited().peSC, 1);
    EXPECT_EQ(w->Edited().peAC, 1);
    EXPECT_EQ(w->Edited().peID, 0u);
  }
}

// Every control of the connection tabs lies inside its page (the Internet
// page's sheet inside the Internet page) and shows its whole text, at the
// DPI the test runs at; with VENTORA_PICTURE_DIR set, pictures of each page
// for a look.
TEST_F(ConnectionPages, EveryControlFitsItsPage) {
  BaseStation record = Record();
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  // The run says at which DPI it runs.
  if (const char* dpi = std::getenv("VENTORA_DPI")) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(dpi));
    ReleaseDC(nullptr, screen);
  }
  auto fits = [](HWND page, const char* name) {
    RECT client;
    GetClientRect(page, &client);
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r = CWnd(child).GetRectInParent();
      EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                  r.bottom <= client.bottom)
          << name << " control " << GetDlgCtrlID(child) << " at " << r.left << "," << r.top << "-" << r.right << ","
          << r.bottom << " outside " << client.right << "x" << client.bottom;
      // Every page, shown or not: the sub-pages the list does not choose
      // are hidden.
      const guitest::TextFit fit = guitest::MeasureTextFit(child);
      EXPECT_TRUE(fit.fits) << name << " control " << GetDlgCtrlID(child) << " \"" << fw::WideToUtf8(Text(child))
                            << "\" " << guitest::Describe(fit);
    }
  };
  const std::pair<ConfigPageSlot, const wchar_t*> tabs[] = {{kConfigPageInternet, L"internet"},
                                                            {kConfigPageAuthentication, L"authentication"},
                                                            {kConfigPageDialIn, L"dial-in"},
                                                            {kConfigPageWDS, L"wds"},
                                                            {kConfigPageAudio, L"music"}};
  for (const auto& tab : tabs) {
    fits(w.PageWindow(tab.first), fw::WideToUtf8(tab.second).c_str());
    w->Sheet().SetActivePage(w.Page(tab.first));
    PumpPending();
    EXPECT_EQ(TabOrderJumps(w.PageWindow(tab.first)), std::vector<std::string>{}) << fw::WideToUtf8(tab.second);
    EXPECT_EQ(guitest::KeyboardFaults(w.hwnd), std::vector<std::string>{}) << fw::WideToUtf8(tab.second);
    SaveWindowPicture(w.hwnd, (std::wstring(L"config-") + tab.second).c_str());
  }
  w->Sheet().SetActivePage(w.Page(kConfigPageInternet));
  for (int i = 0; i < kInternetSubPageCount; ++i) {
    fits(SubPageWindow(w, i), ("sub-page " + std::to_string(i)).c_str());
    Internet(w)->SubSheet().SetActivePage(i);
    PumpPending();
    // Tab goes through each kind's fields as they read.
    EXPECT_EQ(TabOrderJumps(SubPageWindow(w, i)), std::vector<std::string>{}) << "sub-page " << i;
    EXPECT_EQ(guitest::KeyboardFaults(w.hwnd), std::vector<std::string>{}) << "sub-page " << i;
    SaveWindowPicture(w.hwnd, (L"config-internet-" + std::to_wstring(i)).c_str());
  }
}

}  // namespace
