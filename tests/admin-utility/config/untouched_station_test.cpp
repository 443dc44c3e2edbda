// The configuration window against varied simulated stations (their stores
// in stores/), under Wine on the namespace's loopback: a station opened,
// looked at on every tab and in every dialog that shows its settings, and
// updated keeps its store as it was; a renamed WPA network is written with
// the key of its new name, whatever took the user from the name to
// "Update".
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "StationControl.h"
#include "basestation/core/BaseStation.h"
#include "framework/WinApp.h"

using namespace configtest;

namespace {

using Store = std::map<std::string, std::vector<uint8_t>>;

class UntouchedStation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    PrepareProcess();
  }
};

// The folder of this test's stores, under tests/.
const std::string kStores = "admin-utility/config/stores/";

// The codes an update sends anew whatever the window shows.
const std::set<std::string> kWrittenAnew = {
    "VAU ",  // the writer's mark: this program wrote the configuration
    "ctim",  // when it was written
};

// The codes whose stored bytes the update changed: for a code the station
// had, its own bytes; for one it lacked, what the window read for it (the
// record's value for a code the station never sent).
std::vector<std::string> ChangedCodes(const Store& before, const Store& after, const BaseStation& read) {
  std::vector<std::string> changed;
  for (const auto& entry : after) {
    if (kWrittenAnew.count(entry.first) != 0) continue;
    auto it = before.find(entry.first);
    std::vector<uint8_t> expected;
    if (it != before.end())
      expected = it->second;
    else
      read.GetPropertyBytes(PropertyCodeFromText(entry.first.c_str()), expected);
    if (entry.second != expected) changed.push_back(entry.first);
  }
  for (const auto& entry : before)
    if (after.count(entry.first) == 0) changed.push_back(entry.first + " (gone)");
  return changed;
}

// Sends `message` to `window` (a press of OK, a close) and waits until the
// window is gone or says something: what it says is returned, each message
// answered with OK. A dialog still open afterwards is cancelled.
std::vector<std::wstring> Leave(DWORD thread, HWND window, UINT message, WPARAM wParam) {
  PostMessageW(window, message, wParam, 0);
  const DWORD start = GetTickCount();
  while (IsWindow(window) && IsWindowVisible(window) && FindDialog(thread, window, IsMessage, 0) == nullptr &&
         GetTickCount() - start < 5000)
    Sleep(10);
  std::vector<std::wstring> said;
  if (IsWindow(window) && IsWindowVisible(window)) {
    said = TakeMessages(thread, window, IDOK, 500, 300);
    if (IsWindow(window) && IsWindowVisible(window)) Press(window, IDCANCEL);
  }
  return said;
}

// Presses OK in the dialog that `button` opens (the one holding `field`);
// what it says is added to `said`.
void OkTheDialog(HWND page, int button, int field, std::vector<std::wstring>* said) {
  Command(page, button, [&](DWORD thread) {
    HWND dialog = FindDialog(thread, nullptr, WithControl(field));
    ASSERT_NE(dialog, nullptr) << "no dialog with control " << field;
    const std::vector<std::wstring> texts = Leave(thread, dialog, WM_COMMAND, IDOK);
    said->insert(said->end(), texts.begin(), texts.end());
  });
}

BOOL CALLBACK NoteTabControl(HWND h, LPARAM found) {
  wchar_t cls[32] = {};
  GetClassNameW(h, cls, 32);
  if (lstrcmpiW(cls, WC_TABCONTROLW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = h;
  return FALSE;
}

// The base-station options dialog, each of its tabs shown as a click on it
// shows it, then OK.
void OkTheOptions(HWND ventora, std::vector<std::wstring>* said) {
  Command(ventora, IDC_VP_OPTIONS, [&](DWORD thread) {
    HWND dialog = FindDialog(thread, nullptr, WithControl(IDC_OPT_SHEET));
    ASSERT_NE(dialog, nullptr);
    HWND tabs = nullptr;
    EnumChildWindows(dialog, &NoteTabControl, reinterpret_cast<LPARAM>(&tabs));
    ASSERT_NE(tabs, nullptr);
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      NMHDR changing{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGING)};
      SendMessageW(GetParent(tabs), WM_NOTIFY, changing.idFrom, reinterpret_cast<LPARAM>(&changing));
      SendMessageW(tabs, TCM_SETCURSEL, i, 0);
      NMHDR change{tabs, changing.idFrom, static_cast<UINT>(TCN_SELCHANGE)};
      SendMessageW(GetParent(tabs), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
    }
    const std::vector<std::wstring> texts = Leave(thread, dialog, WM_COMMAND, IDOK);
    said->insert(said->end(), texts.begin(), texts.end());
  });
}

// Edits the first row of a list page's list and presses OK without a
// change, when the page shows the list and lets the user edit it.
void OkTheFirstRow(HWND page, int list, int editButton, int field, std::vector<std::wstring>* said) {
  HWND control = GetDlgItem(page, list);
  if (SendMessageW(control, LVM_GETITEMCOUNT, 0, 0) == 0 || !IsWindowEnabled(control) ||
      (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) == 0)
    return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageW(page, list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
  PumpPending();
  if (!IsWindowEnabled(GetDlgItem(page, editButton))) return;
  OkTheDialog(page, editButton, field, said);
}

// A user who only looks: every tab shown, every dialog that shows the
// station's settings opened and OK'd (the wireless security, the options
// with each of their tabs, one row of each list), back on the summary.
// What any of it said is returned.
std::vector<std::wstring> LookAtEverything(ConfigWindow& w) {
  std::vector<std::wstring> said;
  CPropertySheet& sheet = w->Sheet();
  for (int i = 0; i < sheet.GetPageCount(); ++i) {
    sheet.SetActivePage(i);
    PumpPending();
  }
  HWND ventora = w.PageWindow(kConfigPageVentora);
  sheet.SetActivePage(w.Page(kConfigPageVentora));
  if (IsWindowEnabled(GetDlgItem(ventora, IDC_VP_SECURITY)))
    OkTheDialog(ventora, IDC_VP_SECURITY, IDC_SEC_SECURITY, &said);
  OkTheOptions(ventora, &said);
  const struct {
    ConfigPageSlot tab;
    int list, edit, field;
  } lists[] = {{kConfigPagePortMapping, IDC_PMP_LIST, IDC_PMP_EDIT, IDC_PM_LAST_BYTE},
               {kConfigPageAccessControl, IDC_ACL_LIST, IDC_ACL_EDIT, IDC_AC_MAC},
               {kConfigPageWDS, IDC_WDS_LIST, IDC_WDS_EDIT, IDC_AC_MAC}};
  for (const auto& l : lists) {
    if (!w->IsPageShown(l.tab)) continue;
    sheet.SetActivePage(w.Page(l.tab));
    PumpPending();
    OkTheFirstRow(w.PageWindow(l.tab), l.list, l.edit, l.field, &said);
  }
  sheet.SetActivePage(0);
  PumpPending();
  return said;
}

// A window over `record` (none: a new configuration), looked at everywhere
// and closed: nothing is asked, and it closes.
void LookAtAndClose(const BaseStation* record) {
  ConfigWindow w(record);
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(LookAtEverything(w), std::vector<std::wstring>{});
  std::vector<std::wstring> asked;
  Acting([] {}, [&](DWORD thread) { asked = Leave(thread, w.hwnd, WM_CLOSE, 0); });
  EXPECT_EQ(asked, std::vector<std::wstring>{});
  EXPECT_FALSE(w.Alive());
}

// "Update" on a window that holds the station's settings as they were: it
// says only that nothing changed, and the station's store (`before`, read
// as `read`) is written back as it was.
void UpdateAsItWas(ConfigWindow& w, const Store& before, const BaseStation& read) {
  std::vector<std::wstring> asked;
  Command(w.hwnd, IDOK, [&](DWORD thread) { asked = TakeMessages(thread, nullptr, IDOK, 5000, 300); });
  EXPECT_EQ(asked, std::vector<std::wstring>{Res(IDS_ASK_NO_CHANGES)});
  ASSERT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));
  EXPECT_EQ(ChangedCodes(before, StationControl::Store(), read), std::vector<std::string>{});
}

// Stations of every kind the window handles differently (each store holds
// what differs from home.json, a station making its own network behind a
// public address, so that opening asks nothing), with values the
// pages cannot show (a security mode of no choice, a group key timeout and
// RADIUS port out of range, a port-mapping host outside the network, flags
// of more than one bit...).
const char* const kStations[] = {
    "wireless-client.json",  // joins another network: WDS, RADIUS and dial-in kept for later
    "radio-off.json",        // music over Ethernet off, a WDS remote, the WAN port off
    "wds-remote.json",       // a remote whose list holds more than its main station
    "wds-relay.json",        // main station and peers in one list
    "wpa-enterprise.json",   // RADIUS from the security dialog, timeout and port out of range
    "pppoe.json",            // always connected with an idle time, "Automatically connect" off
    "modem.json",            // a modem kind without the PPP mark, an idle time of no row
    "aol-dsl.json",          // the provider's own account and name servers
    "outside.json",          // values that no control shows
    "provider-range.json",   // shares the provider's block beside 10.0.1.1, a short lease, a host elsewhere
    "provider-nat.json",     // shares one address over a public network, a host elsewhere
};

TEST_F(UntouchedStation, LookedAtAndUpdatedEachStationKeepsItsStore) {
  for (const char* file : kStations) {
    SCOPED_TRACE(file);
    StationControl::UseStore(kStores + file);
    const Store before = StationControl::Store();
    const BaseStation read = ReadSimulatedStation();

    // Looked at and closed: nothing to discard.
    LookAtAndClose(&read);

    // Looked at and updated: the same configuration, said so, and written
    // back as it was.
    ConfigWindow w(&read);
    ASSERT_TRUE(w.Alive());
    EXPECT_EQ(LookAtEverything(w), std::vector<std::wstring>{});
    UpdateAsItWas(w, before, read);
  }
}

// Renaming a WPA Personal network, then reaching "Update" by a way that
// saves and fills the pages again (or through the security dialog): the
// station gets the new name and the key that its pass phrase makes with it.
TEST_F(UntouchedStation, ARenamedWpaNetworkGetsTheKeyOfItsNewName) {
  const struct {
    const char* way;
    std::function<void(ConfigWindow&)> go;
    std::string name;  // empty: whatever the way named it
  } ways[] = {
      {"the summary tab", [](ConfigWindow& w) { w->Sheet().SetActivePage(0); }, "Garden Net"},
      {"the options dialog",
       [](ConfigWindow& w) {
         std::vector<std::wstring> said;
         OkTheOptions(w.PageWindow(kConfigPageVentora), &said);
         EXPECT_EQ(said, std::vector<std::wstring>{});
       },
       "Garden Net"},
      {"another address range", [](ConfigWindow& w) { ChooseRow(w.PageWindow(kConfigPageNetwork), IDC_NET_RANGE_LIST, 1); },
       "Garden Net"},
      {"the wireless security dialog",
       [](ConfigWindow& w) {
         std::vector<std::wstring> said;
         OkTheDialog(w.PageWindow(kConfigPageVentora), IDC_VP_SECURITY, IDC_SEC_SECURITY, &said);
         EXPECT_EQ(said, std::vector<std::wstring>{});
       },
       "Garden Net"},
      // Joining another network and making one again names it anew.
      {"the wireless mode",
       [](ConfigWindow& w) {
         ChooseRow(w.PageWindow(kConfigPageVentora), IDC_VP_WIRELESS_MODE, 1);
         ChooseRow(w.PageWindow(kConfigPageVentora), IDC_VP_WIRELESS_MODE, 0);
       },
       ""},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    StationControl::UseStore(kStores + "wpa-personal.json");
    const std::vector<uint8_t> oldKey = StationControl::Store().at("raWE");
    BaseStation record = ReadSimulatedStation();
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    w->Sheet().SetActivePage(w.Page(kConfigPageVentora));
    TypeText(w.PageWindow(kConfigPageVentora), IDC_VP_NETWORK_NAME, L"Garden Net");
    way.go(w);
    std::vector<std::wstring> asked;
    Command(w.hwnd, IDOK, [&](DWORD thread) { asked = TakeMessages(thread, nullptr, IDOK, 1000, 300); });
    EXPECT_EQ(asked, std::vector<std::wstring>{});
    ASSERT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));

    const Store after = StationControl::Store();
    const std::string name(after.at("raNm").begin(), after.at("raNm").end());
    if (!way.name.empty()) { EXPECT_EQ(name, way.name); }
    EXPECT_NE(name, "Ventora Net");
    EXPECT_EQ(StationControl::Hex(after.at("raWE")), StationControl::Hex(StationControl::WpaKey()));
    EXPECT_NE(after.at("raWE"), oldKey);
    EXPECT_EQ(std::string(after.at("raCr").begin(), after.at("raCr").end()), "correct horse battery");
  }
}

}  // namespace

namespace {

// Shows the list tab, selects the first row of its list and edits it
// twice: `first` typed into `field` and OK, then `back` and OK. What the
// dialogs said is returned.
std::vector<std::wstring> EditFirstRowAndBack(ConfigWindow& w, ConfigPageSlot tab, int list, int editButton, int field,
                                              const std::wstring& first, const std::wstring& back) {
  std::vector<std::wstring> said;
  w->Sheet().SetActivePage(w.Page(tab));
  HWND page = w.PageWindow(tab);
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageW(page, list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
  PumpPending();
  for (const std::wstring* text : {&first, &back}) {
    Command(page, editButton, [&](DWORD thread) {
      HWND dialog = FindDialog(thread, nullptr, WithControl(field));
      ASSERT_NE(dialog, nullptr);
      SendMessageW(GetDlgItem(dialog, field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text->c_str()));
      const std::vector<std::wstring> texts = Leave(thread, dialog, WM_COMMAND, IDOK);
      said.insert(said.end(), texts.begin(), texts.end());
    });
  }
  return said;
}

// Gives the station a second profile, "Away", on another channel and
// network name; the first stays current.
void AddAwayProfile() {
  GiveStationProfiles({{"Away", [](BaseStation& r) {
                          r.raCh = 11;
                          r.raNm = "Away Net";
                        }}});
}

}  // namespace

// Edits undone by the user's own hand, whichever way: the station is
// updated to exactly what it had, and only "No changes" is asked.
TEST_F(UntouchedStation, WhatWasPutBackLeavesTheStoreAsItWas) {
  const struct {
    const char* way;
    const char* store;
    std::function<void()> prepare;
    std::function<std::vector<std::wstring>(ConfigWindow&)> go;
    std::vector<std::wstring> said;
  } ways[] = {
      {"Revert, untouched and then after an edit", "outside.json", [] {},
       [](ConfigWindow& w) {
         std::vector<std::wstring> said = LookAtEverything(w);
         Command(w.hwnd, IDC_REVERT, [&](DWORD thread) { said = TakeMessages(thread, nullptr, IDOK, 1000, 300); });
         w->Sheet().SetActivePage(w.Page(kConfigPageVentora));
         TypeText(w.PageWindow(kConfigPageVentora), IDC_VP_NAME, L"Renamed");
         Command(w.hwnd, IDC_REVERT, [&](DWORD thread) {
           const std::vector<std::wstring> texts = TakeMessages(thread, nullptr, IDOK, 5000, 300);
           said.insert(said.end(), texts.begin(), texts.end());
         });
         return said;
       },
       {Res(IDS_ASK_REVERT)}},
      {"a row of each list edited and put back", "home.json", [] {},
       [](ConfigWindow& w) {
         std::vector<std::wstring> said = EditFirstRowAndBack(w, kConfigPagePortMapping, IDC_PMP_LIST, IDC_PMP_EDIT,
                                                              IDC_PM_PRIVATE_PORT, L"81", L"80");
         const std::vector<std::wstring> more = EditFirstRowAndBack(
             w, kConfigPageAccessControl, IDC_ACL_LIST, IDC_ACL_EDIT, IDC_AC_DESCRIPTION, L"Fern", L"Ada's plant");
         said.insert(said.end(), more.begin(), more.end());
         return said;
       },
       {}},
      {"another Internet connection chosen and the first again", "home.json", [] {},
       [](ConfigWindow& w) {
         w->Sheet().SetActivePage(w.Page(kConfigPageInternet));
         HWND internet = w.PageWindow(kConfigPageInternet);
         const int row = static_cast<int>(SendDlgItemMessageW(internet, IDC_IN_CONNECT, CB_GETCURSEL, 0, 0));
         ChooseRow(internet, IDC_IN_CONNECT, row == 0 ? 1 : 0);
         ChooseRow(internet, IDC_IN_CONNECT, row);
         return std::vector<std::wstring>{};
       },
       {}},
      {"another profile chosen and the first again", "home.json", &AddAwayProfile,
       [](ConfigWindow& w) {
         std::vector<std::wstring> said = MessagesOf([&] { ChooseRow(w.hwnd, IDC_PROFILE, 1); }, IDOK);
         EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NETWORK_NAME), L"Away Net");
         const std::vector<std::wstring> back = MessagesOf([&] { ChooseRow(w.hwnd, IDC_PROFILE, 0); }, IDOK);
         said.insert(said.end(), back.begin(), back.end());
         return said;
       },
       {}},
      {"a profile renamed and named back in the profiles dialog", "home.json", &AddAwayProfile,
       [](ConfigWindow& w) {
         std::vector<std::wstring> said;
         const int rows = static_cast<int>(SendDlgItemMessageW(w.hwnd, IDC_PROFILE, CB_GETCOUNT, 0, 0));
         Acting([&] { ChooseRow(w.hwnd, IDC_PROFILE, rows - 1); },
                [&](DWORD thread) {
                  HWND profiles = FindDialog(thread, nullptr, WithControl(IDC_PROFILE_LIST));
                  ASSERT_NE(profiles, nullptr);
                  LVITEMW item{};
                  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                  item.state = LVIS_SELECTED | LVIS_FOCUSED;
                  SendDlgItemMessageW(profiles, IDC_PROFILE_LIST, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
                  for (const wchar_t* name : {L"Later", L"Away"}) {
                    PostMessageW(profiles, WM_COMMAND, MAKEWPARAM(IDC_PROFILE_RENAME, BN_CLICKED), 0);
                    HWND rename = FindDialog(thread, profiles, WithControl(IDC_ES_TEXT));
                    ASSERT_NE(rename, nullptr);
                    SetDlgItemTextW(rename, IDC_ES_TEXT, name);
                    const std::vector<std::wstring> texts = Leave(thread, rename, WM_COMMAND, IDOK);
                    said.insert(said.end(), texts.begin(), texts.end());
                  }
                  const std::vector<std::wstring> texts = Leave(thread, profiles, WM_COMMAND, IDOK);
                  said.insert(said.end(), texts.begin(), texts.end());
                });
         return said;
       },
       {}},
      {"saved to a file and imported from it", "outside.json", [] {},
       [](ConfigWindow& w) {
         const std::wstring path = L"C:\\users\\Public\\put-back.cfg";
         return MessagesOf(
             [&] {
               EXPECT_EQ(w->SaveConfigurationTo(path), kNoErr);
               EXPECT_EQ(w->ImportSettingsFrom(path), kNoErr);
             },
             IDOK);
       },
       {}},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    StationControl::UseStore(kStores + way.store);
    way.prepare();
    const Store before = StationControl::Store();
    const BaseStation read = ReadSimulatedStation();
    ConfigWindow w(&read);
    ASSERT_TRUE(w.Alive());
    EXPECT_EQ(way.go(w), way.said);
    UpdateAsItWas(w, before, read);
  }
}

// A configuration saved from a station and opened again, or a new one:
// looked at everywhere and closed, it asks nothing.
TEST_F(UntouchedStation, AFileOrANewConfigurationLookedAtClosesWithoutAQuestion) {
  std::vector<BaseStation> records;
  for (const char* file : {"outside.json", "wds-relay.json", "pppoe.json"}) {
    StationControl::UseStore(kStores + file);
    BaseStation station = ReadSimulatedStation();
    for (const wchar_t* path : {L"C:\\users\\Public\\looked.baseconfig", L"C:\\users\\Public\\looked.cfg"}) {
      ASSERT_EQ(ExportConfigurationFile(fw::ToU16(path), station), kNoErr);
      records.emplace_back();
      ASSERT_EQ(ImportConfigurationFile(fw::ToU16(path), records.back(), true), kNoErr);
    }
  }
  records.emplace_back();  // New Configuration
  for (const BaseStation& record : records) {
    SCOPED_TRACE(record.syNm);
    LookAtAndClose(record.syNm.empty() ? nullptr : &record);
  }
}
