// The chooser's list, information pane, countdown, menus and closing, driven
// by the messages discovery posts (crafted records) and by window messages,
// with discovery itself idle: no DNS-SD layer is set up here, and the probe
// goes to the loopback of the test's own namespace.
#include <gtest/gtest.h>

#include <algorithm>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../../support/CoreLockWatch.h"
#include "ChooserTestSupport.h"
#include "framework/ExceptionBarrier.h"
#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/app/ConfigPages.h"
#include "admin-utility/app/Preferences.h"
#include "framework/Strings.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"

using namespace choosertest;

namespace {

std::vector<std::string>& Reports() {
  static std::vector<std::string> lines;
  return lines;
}
void RecordReport(const char* where, const char* what) { Reports().push_back(std::string(where) + ": " + what); }

class ChooserList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareLoopbackChooser(); }
  CoreLockWatch lockWatch;
};

TEST_F(ChooserList, KeepsStationsSortedByNameThenInterfaceAndMergesRepeats) {
  ChooserWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  ASSERT_EQ(ChooserDialog::GetChooser(), w.get());
  w.Found(Resolved("Kitchen", 2, "10.0.0.3", 0x10));
  w.Found(Resolved("Attic", 3, "10.0.0.1", 0x20));
  w.Found(Probed("Den", "10.0.0.9", 0x30));
  w.Found(Resolved("Attic", 2, "10.0.1.1", 0x20));
  EXPECT_EQ(w.Names(), (std::vector<std::wstring>{L"Attic", L"Attic", L"Den", L"Kitchen"}));
  // Row i shows element i: the interface decides between equal names.
  ASSERT_EQ(w->Stations().size(), 4u);
  EXPECT_EQ(w->Stations()[0]->m_interfaceIndex, 2u);
  EXPECT_EQ(w.Cell(0, 1), L"10.0.1.1:5009");
  EXPECT_EQ(w.Cell(1, 1), L"10.0.0.1:5009");
  EXPECT_EQ(w.Cell(2, 1), L"10.0.0.9");  // the probe knows no port

  // The same instance again: one row, its address replaced by the newer
  // one of the same family, description and model refreshed.
  BaseStation* again = Resolved("Kitchen", 2, "10.0.0.4", 0x10, 3);
  again->syDs = "By the stove";
  w.Found(again);
  ASSERT_EQ(w.Rows(), 4);
  EXPECT_EQ(w.Cell(3, 1), L"10.0.0.4:5009");
  EXPECT_EQ(w->Stations()[3]->syDs, "By the stove");
  EXPECT_EQ(w->Stations()[3]->syAP, 3u);
  // An empty description leaves the known one.
  w.Found(Resolved("Kitchen", 2, "10.0.0.4", 0x10, 3));
  EXPECT_EQ(w->Stations()[3]->syDs, "By the stove");
}

TEST_F(ChooserList, AStationSeenBothWaysIsListedOnceAsTheDNSSDEntry) {
  struct Case {
    const char* what;
    bool probeFirst;
  } cases[] = {{"probe answer first", true}, {"DNS-SD answer first", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooserWindow w;
    if (c.probeFirst) w.Found(Probed("Hall", "10.0.0.7", 0x40));
    w.Found(Resolved("Hall", 2, "10.0.0.7", 0x40));
    if (!c.probeFirst) w.Found(Probed("Hall", "10.0.0.7", 0x40));
    ASSERT_EQ(w.Rows(), 1);
    EXPECT_EQ(w->Stations()[0]->m_discoveryFlags & kDiscoveryFlagDNSSD, kDiscoveryFlagDNSSD);
    EXPECT_EQ(w.Cell(0, 1), L"10.0.0.7:5009");
  }
}

TEST_F(ChooserList, ProbedStationsWithoutMacAreTwoStationsAndRepeatsAreOne) {
  ChooserWindow w;
  w.Found(Probed("Old", "10.0.0.5", 0));
  w.Found(Probed("Old", "10.0.0.6", 0));
  w.Found(Probed("Old", "10.0.0.5", 0));
  // A DNS-SD station without a MAC drops nothing.
  w.Found(Resolved("Old", 1, "10.0.0.5", 0));
  EXPECT_EQ(w.Rows(), 3);
}

TEST_F(ChooserList, GoneTakesTheInstanceOffWhateverItsMac) {
  ChooserWindow w;
  w.Found(Resolved("Attic", 2, "10.0.0.1", 0x20));
  w.Found(Resolved("Attic", 3, "10.0.0.2", 0x20));
  w.Found(Resolved("Den", 2, "10.0.0.3", 0x30));
  w.Found(Probed("Attic", "10.0.0.1", 0x99));
  ASSERT_EQ(w.Rows(), 4);
  w.Gone(GoneKey("Attic", 2));
  EXPECT_EQ(w.Names(), (std::vector<std::wstring>{L"Attic", L"Attic", L"Den"}));
  // The probed one (interface 0) sorts first.
  EXPECT_EQ(w->Stations()[1]->m_interfaceIndex, 3u);
  w.Gone(GoneKey("Nobody", 2));
  EXPECT_EQ(w.Rows(), 3);
  w.Gone(GoneKey("Den", 2));
  w.Gone(GoneKey("Attic", 3));
  // The probed station is not a DNS-SD instance: it stays.
  ASSERT_EQ(w.Rows(), 1);
  EXPECT_EQ(w.Cell(0, 1), L"10.0.0.1");
}

TEST_F(ChooserList, ListsAtMostTheCapAndListsWaitingStationsOnceOthersGo) {
  ChooserWindow w;
  for (int i = 0; i < 300; ++i) {
    char name[32];
    snprintf(name, sizeof name, "Station %03d", i);
    w.Post(WM_BASESTATION_FOUND, Resolved(name, 1, "10.0.0.1", 0x1000 + i));
  }
  PumpUntil([&] { return w.Rows() >= static_cast<int>(kMaxDetectedEntries); }, 20000);
  PumpPending();  // the rest of the posts
  EXPECT_EQ(w.Rows(), static_cast<int>(kMaxDetectedEntries));
  EXPECT_EQ(w->Stations().size(), kMaxDetectedEntries);
  // Those that found the list full come in as others go, in the order they
  // came, without being announced again.
  w.Gone(GoneKey("Station 000", 1));
  EXPECT_EQ(w.Rows(), static_cast<int>(kMaxDetectedEntries));
  EXPECT_EQ(w.Cell(w.Rows() - 1, 0), L"Station 256");
  for (int i = 1; i < 300 - static_cast<int>(kMaxDetectedEntries); ++i) {
    char name[32];
    snprintf(name, sizeof name, "Station %03d", i);
    w.Gone(GoneKey(name, 1));
  }
  EXPECT_EQ(w.Rows(), static_cast<int>(kMaxDetectedEntries));
  EXPECT_EQ(w.Cell(w.Rows() - 1, 0), L"Station 299");
  w.Gone(GoneKey("Station 100", 1));
  EXPECT_EQ(w.Rows(), static_cast<int>(kMaxDetectedEntries) - 1);
}

// One-shot advertisements fill the list: a station that answers is listed
// in the place of the one heard from longest ago, which comes back once
// there is room.
TEST_F(ChooserList, AFullListMakesWayForAStationThatAnswers) {
  ChooserWindow w;
  for (int i = 0; i < static_cast<int>(kMaxDetectedEntries); ++i) {
    char name[32];
    snprintf(name, sizeof name, "Fake %03d", i);
    w.Post(WM_BASESTATION_FOUND, Resolved(name, 1, "10.0.0.66", 0x1000 + i));
  }
  PumpUntil([&] { return w.Rows() >= static_cast<int>(kMaxDetectedEntries); }, 20000);
  PumpPending();
  auto listed = [&](const wchar_t* name) {
    const std::vector<std::wstring> names = w.Names();
    return std::count(names.begin(), names.end(), std::wstring(name));
  };
  w.Found(Resolved("Real", 1, "10.0.0.2", 0x2000));
  EXPECT_EQ(listed(L"Real"), 0);  // heard once: it waits
  BaseStation* answers = Resolved("Real", 1, "10.0.0.2", 0x2000);
  answers->m_answering = true;
  w.Found(answers);
  EXPECT_EQ(w.Rows(), static_cast<int>(kMaxDetectedEntries));
  EXPECT_EQ(listed(L"Real"), 1);
  EXPECT_EQ(listed(L"Fake 000"), 0);
  EXPECT_EQ(w->Stations().size(), kMaxDetectedEntries);
  w.Gone(GoneKey("Fake 100", 1));
  EXPECT_EQ(listed(L"Fake 000"), 1);
  EXPECT_EQ(w.Rows(), static_cast<int>(kMaxDetectedEntries));
}

// A user setting of the locale for the life of a test: the date and time
// formats of Control Panel, as the user may have set them.
class LocaleSetting {
 public:
  LocaleSetting(LCTYPE type, const wchar_t* value) : m_type(type) {
    wchar_t old[80] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, old, 80);
    m_old = old;
    SetLocaleInfoW(LOCALE_USER_DEFAULT, type, value);
  }
  ~LocaleSetting() { SetLocaleInfoW(LOCALE_USER_DEFAULT, m_type, m_old.c_str()); }

 private:
  LCTYPE m_type;
  std::wstring m_old;
};

TEST_F(ChooserList, InformationPaneShowsTheSelectedStation) {
  // Dates as a German user writes them.
  LocaleSetting date(LOCALE_SSHORTDATE, L"dd.MM.yyyy"), time(LOCALE_STIMEFORMAT, L"HH:mm:ss");
  ChooserWindow w;
  BaseStation* dnssd = Resolved("Kitchen", 2, "10.0.0.3", 0x000102, 102);
  dnssd->syDs = "Upstairs, left";
  w.Found(dnssd);
  BaseStation* probed = Probed("Barn", "10.0.0.9", 0x0A0B00, kStationStateReset);
  probed->syDs = "Old one";
  probed->syAP = 1;
  w.Found(probed);
  ASSERT_EQ(w.Names(), (std::vector<std::wstring>{L"Barn", L"Kitchen"}));

  // Nothing selected: empty values, no "Restarted:", Configure disabled.
  for (int id : {IDC_INFO_NAME, IDC_INFO_DESCRIPTION, IDC_INFO_ADDRESS, IDC_INFO_WAN_MAC, IDC_INFO_LAN_MAC,
                 IDC_INFO_WIRELESS_MAC, IDC_INFO_RESTARTED})
    EXPECT_EQ(w.Pane(id), L"") << id;
  EXPECT_FALSE(w.Visible(IDC_INFO_RESTARTED_LABEL));
  EXPECT_FALSE(w.Enabled(IDC_CONFIGURE));

  w.Select({1});
  EXPECT_EQ(w.Pane(IDC_INFO_NAME), L"Kitchen");
  EXPECT_EQ(w.Pane(IDC_INFO_DESCRIPTION), L"Upstairs, left");
  EXPECT_EQ(w.Pane(IDC_INFO_ADDRESS), L"10.0.0.3:5009");
  EXPECT_EQ(w.Pane(IDC_INFO_WAN_MAC), L"00:0A:95:00:01:02");
  EXPECT_EQ(w.Pane(IDC_INFO_LAN_MAC), L"Not available");  // model 102
  EXPECT_EQ(w.Pane(IDC_INFO_WIRELESS_MAC), L"00:0A:95:00:01:04");
  EXPECT_FALSE(w.Visible(IDC_INFO_RESTARTED_LABEL));
  EXPECT_FALSE(w.Visible(IDC_INFO_RESTARTED));

  w.Select({0});
  EXPECT_EQ(w.Pane(IDC_INFO_NAME), L"Barn");
  EXPECT_EQ(w.Pane(IDC_INFO_LAN_MAC), L"00:0A:95:0A:0B:01");
  EXPECT_TRUE(w.Visible(IDC_INFO_RESTARTED_LABEL));
  EXPECT_TRUE(w.Visible(IDC_INFO_RESTARTED));
  // Found now with an hour of uptime: restarted an hour ago, local time, as
  // the user writes dates and times.
  const BaseStation& barn = *w->Stations()[0];
  time_t started = static_cast<time_t>(barn.m_creationTime) - 3600;
  const tm* local = localtime(&started);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(w.Pane(IDC_INFO_RESTARTED),
            fw::FormatString(L"%02d.%02d.%04d %02d:%02d:%02d", local->tm_mday, local->tm_mon + 1,
                             local->tm_year + 1900, local->tm_hour, local->tm_min, local->tm_sec));
  // A reset station can be brought back from here.
  EXPECT_TRUE(w.Enabled(IDC_CONFIGURE));

  w.Select({});
  EXPECT_EQ(w.Pane(IDC_INFO_NAME), L"");
  EXPECT_FALSE(w.Enabled(IDC_CONFIGURE));
  // A change of the list refreshes the pane of the selected row.
  w.Select({1});
  BaseStation* update = Resolved("Kitchen", 2, "10.0.0.8", 0x000102, 102);
  update->syDs = "Moved";
  w.Found(update);
  EXPECT_EQ(w.Pane(IDC_INFO_DESCRIPTION), L"Moved");
  EXPECT_EQ(w.Pane(IDC_INFO_ADDRESS), L"10.0.0.8:5009");
  // What a station does not report is said in words, never left blank.
  w.Found(Probed("", "10.0.0.12", 0));  // no name, no description, no MAC
  w.Select({w.RowOf(L"")});
  EXPECT_EQ(w.Pane(IDC_INFO_NAME), L"(not configured)");
  EXPECT_EQ(w.Pane(IDC_INFO_DESCRIPTION), L"None");
  for (int id : {IDC_INFO_WAN_MAC, IDC_INFO_LAN_MAC, IDC_INFO_WIRELESS_MAC}) EXPECT_EQ(w.Pane(id), L"Not available");
}

TEST_F(ChooserList, RescanEmptiesTheList) {
  ChooserWindow w;
  w.Found(Resolved("A", 1, "10.0.0.1", 0x10));
  w.Found(Probed("B", "10.0.0.2", 0x20));
  w.Select({0});
  SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(IDC_RESCAN, BN_CLICKED), 0);
  EXPECT_EQ(w.Rows(), 0);
  EXPECT_TRUE(w->Stations().empty());
  EXPECT_EQ(w.Pane(IDC_INFO_NAME), L"");
  w.Found(Resolved("A", 1, "10.0.0.1", 0x10));
  SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(ID_STATION_RESCAN, 0), 0);
  EXPECT_EQ(w.Rows(), 0);
}

// The keyboard, typed while the list has the focus: Tab leaves the list for
// the buttons, Ctrl+R scans again, Ctrl+W closes.
TEST_F(ChooserList, KeysWorkWhileTheListHasTheFocus) {
  ChooserWindow w;
  w.Found(Resolved("A", 1, "10.0.0.1", 0x10));
  SetForegroundWindow(w.hwnd);
  SetFocus(w.list);
  PumpPending();
  ASSERT_EQ(GetFocus(), w.list);
  auto type = [](std::initializer_list<BYTE> keys) {
    for (BYTE k : keys) keybd_event(k, 0, 0, 0);
    for (auto it = keys.end(); it != keys.begin();) keybd_event(*--it, 0, KEYEVENTF_KEYUP, 0);
  };
  type({VK_TAB});
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() != w.list; }));
  EXPECT_EQ(GetFocus(), GetDlgItem(w.hwnd, IDC_OTHER));
  SetFocus(w.list);
  PumpPending();
  type({VK_CONTROL, 'R'});
  EXPECT_TRUE(PumpUntil([&] { return w.Rows() == 0; }));
  // Return configures the selected station (here: the reset one's question).
  w.Found(Probed("Reset", "10.0.0.2", 0x20, kStationStateReset));
  w.Select({0});
  SetFocus(w.list);
  PumpPending();
  std::wstring question;
  const DWORD thread = GetCurrentThreadId();
  {
    Driver driver([&] {
      HWND box = FindDialog(thread, w.hwnd, AnyDialog);
      if (box == nullptr) return;
      question = DialogTexts(box);
      Press(box, IDCANCEL);
    });
    type({VK_RETURN});
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 15000));
  }
  EXPECT_NE(question.find(fw::LoadResString(IDS_ASK_RESET_UPLOAD)), std::wstring::npos) << question;
  SetForegroundWindow(w.hwnd);
  SetFocus(w.list);
  PumpPending();
  type({VK_CONTROL, 'W'});
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w.hwnd); }));
}

TEST_F(ChooserList, CountdownMarksOnlyTheRestartedStation) {
  EXPECT_EQ(ChooserDialog::CountdownText(0), L"Restarting...20");
  EXPECT_EQ(ChooserDialog::CountdownText(19), L"Restarting...1");

  ChooserWindow w;
  // Two stations whose MAC is unknown, one known one.
  w.Found(Probed("Old A", "10.0.0.5", 0));
  w.Found(Probed("Old B", "10.0.0.6", 0));
  w.Found(Resolved("New", 1, "10.0.0.7", 0x70));
  ASSERT_EQ(w.Names(), (std::vector<std::wstring>{L"New", L"Old A", L"Old B"}));
  // The mark and the clock are whole seconds: a mark late in one second
  // reads one second old at a tick early in the next. The count shown is
  // 20 less the seconds the clock moved between the mark and the tick.
  const time_t marked = time(nullptr);
  w->RefreshStation(*w->Stations()[1]);
  PumpUntil([&] { return w.Cell(1, 1) != L"10.0.0.5"; }, 2000);
  const int moved = static_cast<int>(time(nullptr) - marked);
  bool counting = false;
  for (int elapsed = 0; elapsed <= moved; ++elapsed)
    counting = counting || w.Cell(1, 1) == ChooserDialog::CountdownText(elapsed);
  EXPECT_TRUE(counting) << w.Cell(1, 1) << " after " << moved << " s";
  EXPECT_EQ(w.Cell(2, 1), L"10.0.0.6");
  EXPECT_EQ(w.Cell(0, 1), L"10.0.0.7:5009");
  // An answer meanwhile does not overwrite the countdown.
  w.Found(Probed("Old A", "10.0.0.5", 0));
  EXPECT_EQ(w.Cell(1, 1).substr(0, 13), L"Restarting...");

  // A station known by its MAC is marked in every entry of it.
  w.Found(Resolved("New", 2, "10.0.1.7", 0x70));
  ASSERT_EQ(w.Names(), (std::vector<std::wstring>{L"New", L"New", L"Old A", L"Old B"}));
  BaseStation key;
  SetMac(key.m_wanMac, 0x70);
  w->RefreshStation(key);
  PumpUntil([&] { return w.Cell(1, 1).substr(0, 3) == L"Res"; }, 2000);
  EXPECT_EQ(w.Cell(0, 1).substr(0, 13), L"Restarting...");
  EXPECT_EQ(w.Cell(1, 1).substr(0, 13), L"Restarting...");
  EXPECT_EQ(w.Cell(3, 1), L"10.0.0.6");
}

// The menu states a user sees when opening each menu.
TEST_F(ChooserList, MenusFollowTheSelection) {
  ChooserWindow w;
  w.Found(Resolved("A", 1, "10.0.0.1", 0x10));
  w.Found(Resolved("B", 1, "10.0.0.2", 0x20));
  HMENU bar = GetMenu(w.hwnd);
  ASSERT_NE(bar, nullptr);
  HMENU file = GetSubMenu(bar, 0), station = GetSubMenu(bar, 1);
  auto grayed = [](HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  auto open = [&](HMENU menu, int index) {
    SendMessageW(w.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), index);
  };

  open(file, 0);
  EXPECT_EQ(GetMenuState(file, ID_FILE_NEW_CONFIGURATION, MF_BYCOMMAND), static_cast<UINT>(-1));
  for (UINT id : {ID_FILE_SAVE_AS, ID_FILE_REVERT, ID_FILE_IMPORT_SETTINGS}) EXPECT_TRUE(grayed(file, id)) << id;
  EXPECT_FALSE(grayed(file, ID_FILE_OPEN_CONFIGURATION));
  EXPECT_FALSE(grayed(file, ID_FILE_CLOSE_WINDOW));
  EXPECT_FALSE(grayed(file, ID_APP_EXIT));

  struct Case {
    std::vector<int> rows;
    bool one, several;
  } cases[] = {{{}, false, false}, {{1}, true, false}, {{0, 1}, true, true}};
  for (const Case& c : cases) {
    w.Select(c.rows);
    open(station, 1);
    SCOPED_TRACE(c.rows.size());
    for (UINT id : {ID_STATION_RESTART, ID_STATION_UPLOAD_SOFTWARE, ID_STATION_UPLOAD_DEFAULT})
      EXPECT_EQ(grayed(station, id), !c.one) << id;
    for (UINT id : {ID_STATION_UPLOAD_MULTIPLE, ID_STATION_CONFIGURE_MULTIPLE})
      EXPECT_EQ(grayed(station, id), !c.several) << id;
    EXPECT_TRUE(grayed(station, ID_STATION_NETWORK_PASSWORD));
    EXPECT_FALSE(grayed(station, ID_STATION_CHOOSE_OTHER));
    EXPECT_FALSE(grayed(station, ID_STATION_RESCAN));
  }
  EXPECT_TRUE(w.Enabled(IDC_OTHER));
}

// Exceptions stop at the window procedure and at the platform thread's
// callback: a throwing handler costs its one message, not the process.
class ThrowingChooser : public ChooserDialog {
 protected:
  void OnBaseStationFound(WPARAM owned, BaseStation* record) override {
    if (record != nullptr && record->syNm == "throw") {
      delete record;
      throw std::runtime_error("found handler");
    }
    ChooserDialog::OnBaseStationFound(owned, record);
  }
  void OnServiceResolved(const ResolverResolvedEventData&) override { throw std::runtime_error("resolved"); }
  void OnServiceRemoved(const BrowserInstanceEventData&) override { throw 42; }
};

TEST_F(ChooserList, ExceptionsStopAtTheWindowAndAtTheBrowseCallback) {
  fw::ExceptionReporter previous = fw::SetExceptionReporter(&RecordReport);
  Reports().clear();
  {
    ChooserWindow w(new ThrowingChooser);
    ASSERT_NE(w.hwnd, nullptr);
    w.Found(Resolved("throw", 1, "10.0.0.1", 0x10));
    w.Found(Resolved("fine", 1, "10.0.0.2", 0x20));
    EXPECT_EQ(w.Names(), (std::vector<std::wstring>{L"fine"}));

    ResolverResolvedEventData resolved{};
    ServiceEvent event{};
    event.code = BrowserEvent_InstanceResolved;
    event.data.resolved = &resolved;
    EXPECT_EQ(ChooserDialog::BrowseCallback(w.get(), nullptr, 0, &event), 0);
    ServiceEvent removed{};
    removed.code = BrowserEvent_InstanceRemoved;
    EXPECT_EQ(ChooserDialog::BrowseCallback(w.get(), nullptr, 0, &removed), 0);
  }
  fw::SetExceptionReporter(previous);
  ASSERT_EQ(Reports().size(), 3u);
}

// The DNS-SD callback builds a record and posts it; the window takes it.
TEST_F(ChooserList, BrowseCallbackPostsResolvedAndRemovedInstances) {
  ChooserWindow w;
  ResolverResolvedEventData resolved{};
  resolved.instanceName = "Porch";
  resolved.interfaceIndex = 4;
  resolved.host.type = 4;
  const uint8_t address[4] = {10, 0, 0, 42};
  std::memcpy(resolved.host.u.ipv4.addr, address, 4);
  const uint8_t port[2] = {5009 >> 8, 5009 & 0xFF};  // network order
  std::memcpy(&resolved.host.u.ipv4.port, port, 2);
  resolved.flattenedText = "syAP=3,waMA=00:0A:95:00:00:42,syDs=Front door";
  resolved.hostName = "porch.local.";
  ServiceEvent event{};
  event.code = BrowserEvent_InstanceResolved;
  event.data.resolved = &resolved;
  ChooserDialog::BrowseCallback(w.get(), nullptr, 0, &event);
  PumpPending();
  ASSERT_EQ(w.Names(), (std::vector<std::wstring>{L"Porch"}));
  EXPECT_EQ(w.Cell(0, 1), L"10.0.0.42:5009");
  EXPECT_EQ(w->Stations()[0]->syAP, 3u);
  EXPECT_EQ(w->Stations()[0]->syDs, "Front door");

  ServiceEvent removed{};
  removed.code = BrowserEvent_InstanceRemoved;
  removed.data.browse.instanceName = "Porch";
  removed.data.browse.interfaceIndex = 4;
  ChooserDialog::BrowseCallback(w.get(), nullptr, 0, &removed);
  PumpPending();
  EXPECT_EQ(w.Rows(), 0);
}

// Closing while the worker still probes: the chooser stops waiting, but the
// worker's events stay open until the worker itself is done with them, so
// it never signals a handle that now belongs to someone else.
TEST_F(ChooserList, ClosingWhileTheWorkerProbesLeavesItsHandlesToIt) {
  // Discovery runs whole: the DNS-SD layer on the namespace's loopback.
  PlatformInstall(Win32PlatformSupport());
  ASSERT_EQ(ServiceLayer_Initialize(0, 512), 0);
  ChooserDialog::SetDiscoveryStopWait(0);
  {
    ChooserWindow w;
    // The worker is inside its probe pass, waiting for replies that never
    // come (each round waits two seconds).
    PumpUntil([] { return false; }, 1000);
  }
  ChooserDialog::SetDiscoveryStopWait(kDiscoveryStopWaitMs);
  ServiceLayer_Finalize();
  PlatformInstall(nullptr);
  // Events made now would take the handle numbers of events closed under
  // the worker.
  std::vector<HANDLE> events;
  for (int i = 0; i < 16; ++i) events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Sleep(6000);  // two rounds of two seconds each: the pass is over
  for (HANDLE e : events) {
    EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(e);
  }
}

TEST_F(ChooserList, CloseAsksWhileConfigurationWindowsAreOpen) {
  struct Case {
    UINT command;  // 0: the close box
    int answer;
    bool ends;
  } cases[] = {{ID_APP_EXIT, IDCANCEL, false},          {ID_APP_EXIT, IDOK, true},
               {ID_FILE_CLOSE_WINDOW, IDCANCEL, false}, {ID_FILE_CLOSE_WINDOW, IDOK, true},
               {0, IDCANCEL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ChooserWindow w;
    // A window holding an edit: closing the chooser would lose it.
    ASSERT_EQ(w->OpenConfigDialog(nullptr), kNoErr);
    ConfigDialog* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    SetDlgItemTextW(window->GetPage(kConfigPageVentora)->m_hWnd, IDC_VP_NAME, L"Edited");
    const DWORD thread = GetCurrentThreadId();
    std::wstring question;
    QuitSeen() = false;
    Driver driver([&] {
      HWND box = FindDialog(thread, w.hwnd, WithControl(IDC_ERROR_MESSAGE));
      if (box == nullptr) return;
      question = DialogTexts(box);
      Press(box, c.answer);
    });
    if (c.command != 0)
      PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    else
      PostMessageW(w.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpUntil([&] { return driver.Done(); }, 15000);
    PumpPending();
    EXPECT_NE(question.find(fw::LoadResString(IDS_ASK_QUIT_OPEN_WINDOWS)), std::wstring::npos);
    // Exit ends the program as closing does, through the chooser's end
    // (which stops discovery before the program's own end).
    if (c.command != 0) {
      EXPECT_EQ(!IsWindow(w.hwnd), c.ends);
    } else {
      EXPECT_TRUE(IsWindow(w.hwnd));
    }
    ConfigDialog::DestroyAll();
    PumpPending();
  }
  // Without open windows neither asks anything.
  for (UINT command : {ID_FILE_CLOSE_WINDOW, ID_APP_EXIT}) {
    SCOPED_TRACE(command);
    ChooserWindow w;
    SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    EXPECT_FALSE(IsWindow(w.hwnd));
    EXPECT_EQ(ChooserDialog::GetChooser(), nullptr);
  }
}

// A close that reaches the chooser while one of its own modal dialogs is up
// (Task Manager sends one to a disabled window) waits: the command behind
// the dialog goes on with the chooser once the dialog ends.
TEST_F(ChooserList, CloseWhileItsOwnDialogIsUpLeavesTheChooser) {
  for (UINT close : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_COMMAND)}) {
    SCOPED_TRACE(close);
    ChooserWindow w;
    const DWORD thread = GetCurrentThreadId();
    bool boxShown = false;
    Driver driver([&] {
      HWND box = FindDialog(thread, w.hwnd, WithControl(IDC_ABOUT_VERSION));
      if (box == nullptr) return;
      boxShown = true;
      DWORD_PTR ignored = 0;
      if (close == WM_CLOSE)
        SendMessageTimeoutW(w.hwnd, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &ignored);
      else
        SendMessageTimeoutW(w.hwnd, WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0, SMTO_NORMAL, 5000, &ignored);
      if (IsWindow(box)) Press(box, IDOK);
    });
    PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 15000));
    PumpPending();
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(IsWindow(w.hwnd));
    EXPECT_EQ(ChooserDialog::GetChooser(), w.get());
  }
}

// The commands that end before the network: an image the program does not
// have, the reset-state question, the soft-reset dialog cancelled.
class ChooserCommands : public ChooserList {
 protected:
  // Runs `act` on this thread while a driver answers what it shows.
  void Answering(ChooserWindow&, const std::function<void()>& act, const std::function<void(DWORD thread)>& answer) {
    const DWORD thread = GetCurrentThreadId();
    Driver driver([&] { answer(thread); });
    act();
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 30000));
    PumpPending();
  }
  // Runs the command (or the Configure button) while `answer` works the
  // dialogs from another thread; pumps until it is done.
  void Run(ChooserWindow& w, UINT command, const std::function<void(DWORD thread)>& answer) {
    const DWORD thread = GetCurrentThreadId();
    Driver driver([&] { answer(thread); });
    PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 30000));
    PumpPending();
  }
};

// Nobody answers a question or types a password for an update that cannot
// happen: the model is checked first.
TEST_F(ChooserCommands, UploadDefaultSoftwareRefusesAModelWithoutAnImageBeforeAskingAnything) {
  ChooserWindow w;
  w.Found(Resolved("Odd", 1, "127.0.0.1", 0x10, 5));
  w.Select({0});
  std::wstring code;
  std::wstring texts;
  Run(w, ID_STATION_UPLOAD_DEFAULT, [&](DWORD thread) {
    HWND error = FindDialog(thread, w.hwnd, AnyDialog);
    ASSERT_NE(error, nullptr);
    texts = DialogTexts(error);
    HWND codeLine = GetDlgItem(error, IDC_ERROR_CODE);
    if (codeLine != nullptr) code = Text(codeLine);
    Press(error, IDOK);
  });
  EXPECT_EQ(code, L"-22");
  EXPECT_EQ(texts.find(fw::LoadResString(IDS_ASK_UPLOAD)), std::wstring::npos);
  EXPECT_EQ(w->Stations()[0]->m_accessPassword, "");
}

TEST_F(ChooserCommands, AResetStationIsAskedAboutThenGivenTheDefaultPassword) {
  struct Case {
    int answer;
    const wchar_t* code;  // of the error that follows; nullptr: none
  } cases[] = {{IDCANCEL, nullptr}, {IDOK, L"-22"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ChooserWindow w;
    BaseStation* reset = Probed("Reset", "127.0.0.1", 0x20, kStationStateReset);
    reset->syAP = 5;  // no image of its own: the upload stops before the network
    w.Found(reset);
    w.Select({0});
    ASSERT_TRUE(w.Enabled(IDC_CONFIGURE));
    std::wstring code;
    Run(w, IDC_CONFIGURE, [&](DWORD thread) {
      HWND note = FindDialog(thread, w.hwnd, AnyDialog);
      ASSERT_NE(note, nullptr);
      EXPECT_NE(DialogTexts(note).find(fw::LoadResString(IDS_ASK_RESET_UPLOAD)), std::wstring::npos);
      Press(note, c.answer);
      if (c.code == nullptr) return;
      // No password is asked: the error comes next.
      HWND next = FindDialog(thread, w.hwnd, AnyDialog);
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(GetDlgItem(next, IDC_PASSWORD), nullptr);
      code = Text(GetDlgItem(next, IDC_ERROR_CODE));
      Press(next, IDOK);
    });
    if (c.code != nullptr) {
      EXPECT_EQ(code, c.code);
      // Refused before the station was reached: the entry keeps no password.
      EXPECT_EQ(w->Stations()[0]->m_accessPassword, "");
    }
    EXPECT_EQ(FindDialog(GetCurrentThreadId(), w.hwnd, AnyDialog, 300), nullptr);
  }
}

TEST_F(ChooserCommands, ConfigureTriesTheDefaultPasswordThenAsksOrOpensTheResetDialog) {
  ChooserWindow w;
  w.Found(Probed("Plain", "127.0.0.1", 0x30));
  w.Found(Probed("Soft", "127.0.0.2", 0x40, kStationStateSoftReset));
  w.Select({0});
  EXPECT_TRUE(w.Enabled(IDC_CONFIGURE));
  // A plain station is read with the factory password first; nobody
  // answers here, so the user is asked for the station's own.
  bool asked = false;
  Answering(w, [&] {
    NMHDR click{w.list, static_cast<UINT_PTR>(IDC_STATION_LIST), static_cast<UINT>(NM_DBLCLK)};
    SendMessageW(w.hwnd, WM_NOTIFY, IDC_STATION_LIST, reinterpret_cast<LPARAM>(&click));
  }, [&](DWORD thread) {
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD));
    ASSERT_NE(password, nullptr);
    asked = true;
    Press(password, IDCANCEL);
  });
  EXPECT_TRUE(asked);

  w.Select({1});
  EXPECT_TRUE(w.Enabled(IDC_CONFIGURE));
  bool shown = false;
  Run(w, IDC_CONFIGURE, [&](DWORD thread) {
    HWND reset = FindDialog(thread, w.hwnd, WithControl(IDC_RESET_PASSWORD));
    ASSERT_NE(reset, nullptr);
    shown = true;
    Press(reset, IDCANCEL);
  });
  EXPECT_TRUE(shown);
  // Cancelled: nothing was sent, nothing is counting down.
  EXPECT_EQ(w.Cell(1, 1), L"127.0.0.2");
}

TEST_F(ChooserCommands, HelpWithoutItsFileSaysSoAndAboutShowsTheBox) {
  ChooserWindow w;
  // The menu command and F1 alike: a note, in the Setup Assistant's words.
  for (UINT message : {UINT(WM_COMMAND), UINT(WM_HELP)}) {
    SCOPED_TRACE(message);
    std::wstring text;
    HICON icon = nullptr;
    const DWORD thread = GetCurrentThreadId();
    Driver driver([&] {
      HWND note = FindDialog(thread, w.hwnd, WithControl(IDC_ERROR_MESSAGE));
      ASSERT_NE(note, nullptr);
      text = Text(GetDlgItem(note, IDC_ERROR_MESSAGE));
      icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(note, IDC_ERROR_ICON), STM_GETICON, 0, 0));
      Press(note, IDOK);
    });
    // WM_HELP carries a pointer: it is sent, never posted.
    HELPINFO help = {sizeof help, HELPINFO_WINDOW, 0, w.hwnd, 0, {0, 0}};
    std::thread sender([&] {
      if (message == WM_COMMAND)
        PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(ID_HELP_VENTORA, 0), 0);
      else
        SendMessageW(w.hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    });
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 30000));
    sender.join();
    PumpPending();
    EXPECT_EQ(text, L"Help is not available: its file is missing from this computer or cannot be opened. Installing "
                    L"the program again restores it.");
    EXPECT_EQ(icon, LoadIconW(nullptr, IDI_INFORMATION));
  }
  bool about = false;
  Run(w, ID_APP_ABOUT, [&](DWORD thread) {
    HWND box = FindDialog(thread, w.hwnd, WithControl(IDC_ABOUT_VERSION));
    ASSERT_NE(box, nullptr);
    about = true;
    Press(box, IDOK);
  });
  EXPECT_TRUE(about);
}

// Closing keeps the window's place for the next start; the list grows with
// the window and the information pane keeps to its right edge.
TEST_F(ChooserList, KeepsItsPlacementAndLaysOutOnResizeAndMaximise) {
  ASSERT_EQ(PrefsOpenKey(L"Software\\Ventora Tests\\", L"Chooser"), 0);
  RECT placed{};
  {
    ChooserWindow w;
    RECT before = w.ClientRectOf(IDC_STATION_LIST), pane = w.ClientRectOf(IDC_INFO_GROUP),
         configure = w.ClientRectOf(IDC_CONFIGURE), rescan = w.ClientRectOf(IDC_RESCAN);
    RECT r;
    GetWindowRect(w.hwnd, &r);
    MoveWindow(w.hwnd, 40, 50, r.right - r.left + 100, r.bottom - r.top + 60, TRUE);
    PumpPending();
    RECT after = w.ClientRectOf(IDC_STATION_LIST);
    EXPECT_EQ(after.right - after.left, before.right - before.left + 100);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 60);
    EXPECT_EQ(w.ClientRectOf(IDC_INFO_GROUP).left, pane.left + 100);
    EXPECT_EQ(w.ClientRectOf(IDC_INFO_GROUP).top, pane.top);
    EXPECT_EQ(w.ClientRectOf(IDC_CONFIGURE).left, configure.left + 100);
    EXPECT_EQ(w.ClientRectOf(IDC_CONFIGURE).top, configure.top + 60);
    EXPECT_EQ(w.ClientRectOf(IDC_RESCAN).left, rescan.left);
    EXPECT_EQ(w.ClientRectOf(IDC_RESCAN).top, rescan.top + 60);
    GetWindowRect(w.hwnd, &placed);

    // Maximised, it fills the work area with its caption on the screen, and
    // comes back to where it was.
    ShowWindow(w.hwnd, SW_MAXIMIZE);
    PumpPending();
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
    RECT maximised, client;
    GetWindowRect(w.hwnd, &maximised);
    GetClientRect(w.hwnd, &client);
    MapWindowPoints(w.hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int frame = GetSystemMetrics(SM_CYFRAME);
    const int captionTop = maximised.top + frame;
    EXPECT_GE(captionTop, monitor.rcWork.top) << "the caption starts above the screen";
    EXPECT_LE(captionTop, monitor.rcWork.top + 1);
    EXPECT_GE(client.top - captionTop, GetSystemMetrics(SM_CYCAPTION)) << "caption and menu above the client area";
    EXPECT_LE(client.bottom, monitor.rcWork.bottom);
    EXPECT_GE(client.left, monitor.rcWork.left);
    EXPECT_LE(client.right, monitor.rcWork.right);
    ShowWindow(w.hwnd, SW_RESTORE);
    PumpPending();
    RECT back;
    GetWindowRect(w.hwnd, &back);
    EXPECT_TRUE(EqualRect(&back, &placed));
    SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(ID_FILE_CLOSE_WINDOW, 0), 0);
  }
  ChooserWindow again;
  RECT restored;
  GetWindowRect(again.hwnd, &restored);
  EXPECT_EQ(restored.left, placed.left);
  EXPECT_EQ(restored.top, placed.top);
  EXPECT_EQ(restored.right, placed.right);
  EXPECT_EQ(restored.bottom, placed.bottom);
  PrefsCloseKey();
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Ventora Tests\\Chooser");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Ventora Tests");
}

}  // namespace
