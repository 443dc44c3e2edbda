// The chooser window: the station list, the information pane, discovery,
// the restart countdown, the menus and closing. The station commands are in
// ChooserCommands.cpp.
#include "admin-utility/app/ChooserDialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <new>

#include "admin-utility/app/AboutDialog.h"
#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/Preferences.h"
#include "admin-utility/lib/StationProbe.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/SystemHelpers.h"
#include "basestation/core/BaseStationDetector.h"
#include "basestation/core/ConfigSession.h"
#include "framework/Controls.h"
#include "framework/Dpi.h"
#include "framework/ExceptionBarrier.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"

namespace {

// The one chooser the constructor registers. GetChooser reads it, and the destructor clears it
// only while it still points at that same object.
ChooserDialog* gChooser = nullptr;

// What the probe is broadcast to; the program never changes it.
std::string& ProbeTarget() {
  static std::string target = kStationQueryBroadcastAddress;
  return target;
}

// How long StopDiscovery waits, in milliseconds, for the worker's done event. SetDiscoveryStopWait
// changes it.
DWORD gDiscoveryStopWaitMs = kDiscoveryStopWaitMs;

// While this is null, CountdownNow falls back to time(), in whole seconds.
int64_t (*gCountdownClock)() = nullptr;

// StartDiscovery's status when an event or the worker cannot be made.
constexpr StatusCode kDiscoveryStartErr = -13;

// Entries without this flag came from the UDP probe. UpdateListItem and RemoveDuplicateStations
// treat them that way.
bool FromDNSSD(const BaseStation& s) { return (s.m_discoveryFlags & kDiscoveryFlagDNSSD) != 0; }

std::wstring MacText(const uint8_t mac[6]) {
  // Six bytes as upper-case hex pairs joined by colons. For example,
  // {0x0A,0x0B,0x0C,0x0D,0x0E,0x0F} gives "0A:0B:0C:0D:0E:0F".
  return fw::FormatString(L"%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

// The time a probe-found station last started: when it was found, less its
// uptime, as the user's locale writes dates and times.
std::wstring RestartedText(const BaseStation& station) {
  // The uptime is divided by 100 to get seconds. For example, a creation time of 1000000 with an
  // uptime of 360000 gives 3600 s, so the station started at 996400.
  const time_t started = static_cast<time_t>(station.m_creationTime) - static_cast<time_t>(station.m_uptime / 100);
  const std::wstring text = FormatLocalDateTime(started);
  // An empty result from FormatLocalDateTime shows the not-available word instead of a blank.
  return text.empty() ? fw::LoadResString(IDS_NOT_AVAILABLE) : text;
}

// A value the station did not report is said in a word, never left blank.
std::wstring MacTextOrWord(const uint8_t mac[6]) {
  return MacKnown(mac) ? MacText(mac) : fw::LoadResString(IDS_NOT_AVAILABLE);
}

}  // namespace

// Shared by the chooser and its discovery worker. Whichever lets go last
// closes the events and frees it, so the worker never waits on a closed
// handle however long its probe pass runs after the chooser stopped waiting.
struct DiscoveryWorkerState {
  // Auto-reset event: each set asks the worker for one probe pass. Sets that arrive while a pass
  // runs fold into a single further pass.
  HANDLE scan = nullptr;
  // Wakes the worker out of its wait so it can see quitting and end.
  HANDLE quit = nullptr;
  // Set by the worker after its loop and session are finished. StopDiscovery waits on it for a
  // bounded time only.
  HANDLE done = nullptr;
  // The window the worker posts found records to.
  HWND target = nullptr;
  // Copied when the worker starts, so a later SetProbeTarget affects only later workers.
  std::string probeTarget;
  // Checked before each wait, after each wake and before each posted result, so a running pass
  // stops at its next result.
  std::atomic<bool> quitting{false};
  // Starts at 1 for the creator. StartDiscovery raises it to 2 just before the thread starts.
  std::atomic<int> references{1};

  ~DiscoveryWorkerState() {
    if (scan) CloseHandle(scan);
    if (quit) CloseHandle(quit);
    if (done) CloseHandle(done);
  }
  void Release() {
    // fetch_sub returns the old count, so 1 means this holder was the last. The delete then closes
    // the events through the destructor.
    if (references.fetch_sub(1) == 1) delete this;
  }
};

ChooserDialog::ChooserDialog(CWnd* parent) : CResizableDialog(IDD_CHOOSER, parent) {
  m_accelerators = fw::LoadAccelerators(IDR_CHOOSER_ACCEL);
  // The constructor throws before gChooser is set, so a failed construction leaves no chooser
  // registered.
  if (m_accelerators == nullptr) throw static_cast<StatusCode>(kGenericErr);
  gChooser = this;

  // A nonzero wParam hands the record's ownership to AddOrUpdateStation, which frees it on every
  // path.
  BindMessage(WM_BASESTATION_FOUND, [this](WPARAM owned, LPARAM record) -> LRESULT {
    OnBaseStationFound(owned, reinterpret_cast<BaseStation*>(record));
    return 0;
  });
  // The key always passes to RemoveStation, which owns and deletes it.
  BindMessage(WM_BASESTATION_GONE, [this](WPARAM, LPARAM key) -> LRESULT {
    OnBaseStationGone(reinterpret_cast<BaseStation*>(key));
    return 0;
  });
  BindMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    OnTimer(id);
    return 0;
  });
  BindMessage(WM_INITMENUPOPUP, [this](WPARAM menu, LPARAM index) -> LRESULT {
    // The default handling runs first, and the items are adjusted after it.
    Default();
    OnInitMenuPopup(reinterpret_cast<HMENU>(menu), LOWORD(index));
    return 0;
  });
  BindMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnClose();
    return 0;
  });
  BindMessage(WM_ACTIVATE, [this](WPARAM state, LPARAM) -> LRESULT {
    // The active window holds the main-window role, so that the message
    // loop offers it the accelerators and dialog keys first.
    if (LOWORD(state) != WA_INACTIVE && AfxGetApp() != nullptr) AfxGetApp()->SetMainWnd(this);
    return Default();
  });
  BindMessage(WM_NCDESTROY, [this](WPARAM, LPARAM) -> LRESULT {
    // Taking the role back makes the chooser's end the program's end.
    if (AfxGetApp() != nullptr) AfxGetApp()->SetMainWnd(this);
    return Default();
  });
  BindNotify(IDC_STATION_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    OnListItemChanged();
    return 0;
  });
  BindNotify(IDC_STATION_LIST, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    OpenSelectedBaseStation();
    return 0;
  });

  // The menu command and the Rescan button do the same thing.
  BindCommand(ID_STATION_RESCAN, [this] { Rescan(); });
  BindCommand(IDC_RESCAN, [this] { Rescan(); });
  BindCommand(IDC_CONFIGURE, [this] { OpenSelectedBaseStation(); });
  BindStationCommands();
  BindConfigurationCommands();
  BindCommand(ID_HELP_VENTORA, [this] { OnHelp(); });
  // F1 as well as the menu.
  BindMessage(WM_HELP, [this](WPARAM, LPARAM) -> LRESULT {
    OnHelp();
    // TRUE reports the help request as handled.
    return TRUE;
  });
  BindCommand(ID_APP_ABOUT, [this] { OnAbout(); });
  BindCommand(ID_FILE_CLOSE_WINDOW, [this] { OnClose(); });
  BindCommand(ID_APP_EXIT, [this] { OnExit(); });
}

ChooserDialog::~ChooserDialog() {
  // Stopping discovery releases the browser, so no callback reaches this object, and drops the
  // chooser's share of the worker state before the list is freed.
  StopDiscovery();
  m_stations.clear();
  if (gChooser == this) gChooser = nullptr;
}

ChooserDialog* ChooserDialog::GetChooser() { return gChooser; }

void ChooserDialog::SetProbeTarget(const char* target) {
  // Null restores the default broadcast address. Only workers started afterwards see the change,
  // since StartDiscovery copies the target.
  ProbeTarget() = target != nullptr ? target : kStationQueryBroadcastAddress;
}

void ChooserDialog::SetDiscoveryStopWait(DWORD ms) { gDiscoveryStopWaitMs = ms; }

void ChooserDialog::SetCountdownClock(int64_t (*clock)()) { gCountdownClock = clock; }

int64_t ChooserDialog::CountdownNow() {
  // The countdown compares these values as seconds, whatever clock supplies them.
  return gCountdownClock != nullptr ? gCountdownClock() : static_cast<int64_t>(time(nullptr));
}

BOOL ChooserDialog::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  SetIcon(fw::LoadIconResource(IDI_MAINFRAME), TRUE);
  SetIcon(fw::LoadSmallIconResource(IDI_MAINFRAME), FALSE);

  m_list = GetDlgItem(IDC_STATION_LIST);
  CListCtrl list(m_list);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  // Both column widths, 150 and 96, are scaled to the window's DPI.
  list.InsertColumn(0, fw::LoadResString(IDS_COLUMN_NAME).c_str(), fw::ScaleForWindow(m_hWnd, 150));
  list.InsertColumn(1, fw::LoadResString(IDS_COLUMN_ADDRESS).c_str(), fw::ScaleForWindow(m_hWnd, 96));
  // The pane starts empty with Configure disabled. It is enabled only while a row is selected.
  ClearInfoPane();

  // The list grows with the window, the pane stays pinned top-right and the buttons stay at the
  // bottom corners. Pane IDs missing from the template are skipped.
  AddAnchoredChild(m_list, kAnchorTopLeft, kAnchorBottomRight);
  static const int kPaneControls[] = {
      IDC_INFO_GROUP,          IDC_INFO_NAME_LABEL,   IDC_INFO_NAME,         IDC_INFO_DESCRIPTION_LABEL,
      IDC_INFO_DESCRIPTION,    IDC_INFO_ADDRESS_LABEL, IDC_INFO_ADDRESS,     IDC_INFO_WAN_MAC_LABEL,
      IDC_INFO_WAN_MAC,        IDC_INFO_LAN_MAC_LABEL, IDC_INFO_LAN_MAC,     IDC_INFO_WIRELESS_MAC_LABEL,
      IDC_INFO_WIRELESS_MAC,   IDC_INFO_RESTARTED_LABEL, IDC_INFO_RESTARTED};
  for (int id : kPaneControls)
    if (HWND child = GetDlgItem(id)) AddAnchoredChild(child, kAnchorTopRight, kAnchorTopRight);
  AddAnchoredChild(GetDlgItem(IDC_OTHER), kAnchorBottomLeft, kAnchorBottomLeft);
  AddAnchoredChild(GetDlgItem(IDC_RESCAN), kAnchorBottomLeft, kAnchorBottomLeft);
  AddAnchoredChild(GetDlgItem(IDC_CONFIGURE), kAnchorBottomRight, kAnchorBottomRight);
  // True only when a saved placement was applied. CheckAutoCenter then leaves the window where it
  // was.
  m_placementRestored = PrefsRestoreWindowPlacement(kPrefsChooserWindowMetrics, m_hWnd) == kNoErr;
  // This must come after the window exists: the worker and the DNS-SD callbacks post to m_hWnd.
  StartDiscovery();
  return TRUE;
}

BOOL ChooserDialog::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages are offered to the accelerator table. One it translates is consumed
  // here and does not reach the dialog.
  if (m_accelerators != nullptr && m_hWnd != nullptr && msg->message >= WM_KEYFIRST &&
      msg->message <= WM_KEYLAST && TranslateAcceleratorW(m_hWnd, m_accelerators, msg))
    return TRUE;
  return CResizableDialog::PreTranslateMessage(msg);
}

// Return in the list means "configure"; Escape does nothing: the chooser is
// closed only through its close box, Close Window or Exit.
void ChooserDialog::OnOK() {
  // Outside the list, Return does nothing.
  if (::GetFocus() == m_list) OpenSelectedBaseStation();
}

// Leaving this empty keeps Escape from ending the dialog.
void ChooserDialog::OnCancel() {}

// The chooser owns itself, so nothing may touch its members once the window is destroyed.
void ChooserDialog::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------
// The list

void ChooserDialog::OnBaseStationFound(WPARAM owned, BaseStation* record) {
  // Both senders in this file post wParam 1, so their records are freed here after use.
  if (record != nullptr) AddOrUpdateStation(record, owned != 0);
}

void ChooserDialog::OnBaseStationGone(BaseStation* key) {
  if (key != nullptr) RemoveStation(key);
}

void ChooserDialog::AddOrUpdateStation(BaseStation* record, bool owned) {
  // The list keeps its own copies (new BaseStation(*record)). This holder frees an owned record on
  // every return, including the early ones.
  std::unique_ptr<BaseStation> holder(owned ? record : nullptr);
  CListCtrl list(m_list);
  // A value equal to the size means no match was found.
  size_t found = m_stations.size();
  for (size_t i = 0; i < m_stations.size(); ++i)
    if (CompareDetectedEntries(*m_stations[i], *record, false)) {
      found = i;
      break;
    }
  if (found == m_stations.size()) {
    // Anyone on the network can advertise under any number of names: beyond
    // the cap new stations wait until others go, unless they answer, when
    // the entry heard from longest ago makes way.
    if (m_stations.size() >= kMaxDetectedEntries) {
      // NoteWaitingStation keeps the record in m_waiting. The station displaces a listed entry
      // only when the returned waiting entry answers.
      BaseStation* waiting = NoteWaitingStation(m_waiting, *record);
      if (waiting == nullptr || !DetectedStationAnswers(*waiting)) return;
      std::unique_ptr<BaseStation> in = TakeWaitingStation(m_waiting, waiting);
      const size_t way = DetectedEntryToMakeWay(m_stations);
      std::unique_ptr<BaseStation> out = std::move(m_stations[way]);
      EraseEntry(way);
      // The displaced entry waits in its turn. The recursive call now finds room because one entry
      // was just erased, so it recurses only once, and owned=true makes it free `in`.
      AddWaitingStation(m_waiting, std::move(out));
      AddOrUpdateStation(in.release(), true);
      return;
    }
    // Inserting at the sorted position keeps row i showing element i, as the header requires.
    size_t index = FindDetectedEntryIndex(m_stations, *record);
    m_stations.insert(m_stations.begin() + static_cast<std::ptrdiff_t>(index),
                      std::unique_ptr<BaseStation>(new BaseStation(*record)));
    NoteDetectedEntryHeard(*m_stations[index]);
    int row = list.InsertItem(static_cast<int>(index), fw::Utf8ToWide(record->syNm).c_str());
    // If the control puts the row elsewhere or fails (-1), the entry is rolled back so rows and
    // entries stay matched.
    if (row != static_cast<int>(index)) {
      // The row and the entry must stay in step; give the entry up.
      if (row >= 0) list.DeleteItem(row);
      m_stations.erase(m_stations.begin() + static_cast<std::ptrdiff_t>(index));
      return;
    }
    list.SetItemText(row, 1, fw::Utf8ToWide(record->JoinedAddressText()).c_str());
  } else {
    BaseStation& entry = *m_stations[found];
    int row = static_cast<int>(found);
    list.SetItemText(row, 0, fw::Utf8ToWide(record->syNm).c_str());
    UpdateDetectedEntry(entry, *record);
    // While a countdown runs, the address column shows the countdown text, and OnTimer owns it.
    if ((entry.m_discoveryFlags & kDiscoveryFlagRestarting) == 0)
      list.SetItemText(row, 1, fw::Utf8ToWide(entry.JoinedAddressText()).c_str());
  }
  // Duplicates are pruned after every add or update. The pane is then refreshed because the
  // selected row may have moved or changed.
  RemoveDuplicateStations(*record);
  OnListItemChanged();
}

void ChooserDialog::EraseEntry(size_t index) {
  // The row and the element are always removed together, so indices stay aligned.
  CListCtrl(m_list).DeleteItem(static_cast<int>(index));
  m_stations.erase(m_stations.begin() + static_cast<std::ptrdiff_t>(index));
}

void ChooserDialog::RemoveDuplicateStations(const BaseStation& record) {
  // An unknown WAN MAC says nothing about which station an entry is.
  if (!MacKnown(record.m_wanMac)) return;
  uint8_t mac[6];
  std::memcpy(mac, record.m_wanMac, 6);
  // A DNS-SD record needs a resolved address before it can replace probe entries. A probe record
  // prunes only when a DNS-SD entry with the same WAN MAC is listed; then its own just-added copy
  // goes too.
  if (FromDNSSD(record)) {
    if (record.JoinedAddressText().empty()) return;
  } else {
    bool seen = false;
    for (const auto& e : m_stations)
      if (FromDNSSD(*e) && std::memcmp(e->m_wanMac, mac, 6) == 0) seen = true;
    if (!seen) return;
  }
  // The loop walks backwards, so erasing does not shift indices it has yet to visit. Only
  // probe-found entries are removed: DNS-SD entries win.
  for (size_t i = m_stations.size(); i-- > 0;)
    if (!FromDNSSD(*m_stations[i]) && std::memcmp(m_stations[i]->m_wanMac, mac, 6) == 0) EraseEntry(i);
}

void ChooserDialog::RemoveStation(BaseStation* key) {
  // The key came from OnServiceRemoved or another sender and is freed when this returns.
  std::unique_ptr<BaseStation> holder(key);
  for (size_t i = m_stations.size(); i-- > 0;)
    if (CompareDetectedEntries(*m_stations[i], *key, true)) EraseEntry(i);
  for (size_t i = m_waiting.size(); i-- > 0;)
    if (CompareDetectedEntries(*m_waiting[i], *key, true)) m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(i));
  RemoveDuplicateStations(*key);
  // Stations that found the list full come in, in the order they came.
  while (m_stations.size() < kMaxDetectedEntries && !m_waiting.empty()) {
    BaseStation* next = m_waiting.front().release();
    m_waiting.erase(m_waiting.begin());
    AddOrUpdateStation(next, true);
  }
  OnListItemChanged();
}

void ChooserDialog::ClearList() {
  // The waiting records go first, so a cleared list is not refilled from stale finds.
  m_waiting.clear();
  CListCtrl list(m_list);
  while (!m_stations.empty()) {
    // Deleting row 0 alongside the front element keeps rows and entries matched at every step.
    list.DeleteItem(0);
    m_stations.erase(m_stations.begin());
  }
  ClearInfoPane();
}

void ChooserDialog::RestartBrowse() {
  if (m_browser != nullptr) {
    // Stopping and restarting the search makes DNS-SD report its instances again after a cleared
    // list.
    ServiceBrowser_StopServiceSearch(m_browser, 0);
    ServiceBrowser_StartServiceSearch(m_browser, kServiceBrowserFlag_AutoResolve, kBaseStationServiceType,
                                      nullptr);
  }
  // Wakes the worker for a fresh probe pass.
  if (m_worker != nullptr) SetEvent(m_worker->scan);
}

void ChooserDialog::Rescan() {
  ClearList();
  RestartBrowse();
}

std::string ChooserDialog::StationKey(const BaseStation& station) {
  // For example, "0A:0B:0C:0D:0E:0F". Without a known MAC the key is "@" plus the address text,
  // which cannot be mistaken for a MAC key.
  if (MacKnown(station.m_wanMac)) return fw::WideToUtf8(MacText(station.m_wanMac));
  return "@" + station.JoinedAddressText();
}

void ChooserDialog::RefreshStation(const BaseStation& station) {
  const std::string key = StationKey(station);
  const int64_t now = CountdownNow();
  for (const auto& e : m_stations)
    if (StationKey(*e) == key) {
      // Every entry with the same key gets the flag and the same start time, so all of them count
      // down together.
      e->m_discoveryFlags |= kDiscoveryFlagRestarting;
      e->m_restartMark = now;
    }
  // One timer serves all countdowns. It starts only if none is running.
  if (!m_timerRunning) {
    SetTimer(kRestartTimerId, kRestartTimerPeriodMs);
    m_timerRunning = true;
  }
}

std::wstring ChooserDialog::CountdownText(int elapsed) {
  // For example, elapsed 5 shows 15 with the 20-second countdown.
  return fw::FormatResString(IDS_RESTARTING_COUNTDOWN, kRestartCountdownSeconds - elapsed);
}

void ChooserDialog::SetAddressColumn(int row, const std::wstring& text) {
  CListCtrl list(m_list);
  // The timer fires every 200 ms, but the text changes once a second. Comparing first avoids
  // rewriting the same text.
  if (list.GetItemText(row, 1) != text) list.SetItemText(row, 1, text.c_str());
}

void ChooserDialog::OnTimer(UINT_PTR id) {
  if (id != kRestartTimerId) return;
  const int64_t now = CountdownNow();
  bool marked = false;
  for (size_t i = 0; i < m_stations.size(); ++i) {
    BaseStation& e = *m_stations[i];
    if ((e.m_discoveryFlags & kDiscoveryFlagRestarting) == 0) continue;
    marked = true;
    // A clock that moved backwards gives a negative elapsed value, which is shown as 0 below.
    int elapsed = static_cast<int>(now - e.m_restartMark);
    if (elapsed >= kRestartCountdownSeconds) {
      e.m_discoveryFlags &= ~static_cast<uint32_t>(kDiscoveryFlagRestarting);
      // The first entry to reach the end clears the whole list and rescans, which ends every
      // countdown. The loop must return at once because m_stations is now empty.
      ClearList();
      RestartBrowse();
      KillTimer(kRestartTimerId);
      m_timerRunning = false;
      return;
    }
    SetAddressColumn(static_cast<int>(i), CountdownText(elapsed < 0 ? 0 : elapsed));
  }
  // The timer stops once no entry is marked, for example after the marked ones were removed.
  if (!marked) {
    KillTimer(kRestartTimerId);
    m_timerRunning = false;
  }
}

// ---------------------------------------------------------------------------
// Information pane

int ChooserDialog::FirstSelectedRow() const {
  // Returns -1 when nothing is selected.
  return CListCtrl(m_list).GetNextItem(-1, LVNI_SELECTED);
}

std::vector<int> ChooserDialog::SelectedRows() const {
  std::vector<int> rows;
  CListCtrl list(m_list);
  // Each search starts after the previous row and ends at -1.
  for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

void ChooserDialog::OnListItemChanged() {
  int row = FirstSelectedRow();
  // A selected row with no matching entry clears the pane rather than indexing past the end.
  if (row < 0 || static_cast<size_t>(row) >= m_stations.size())
    ClearInfoPane();
  else
    UpdateListItem(*m_stations[static_cast<size_t>(row)]);
}

void ChooserDialog::UpdateListItem(const BaseStation& station) {
  SetDlgItemText(IDC_INFO_NAME, station.syNm.empty() ? fw::LoadResString(IDS_NOT_CONFIGURED)
                                                     : fw::Utf8ToWide(station.syNm));
  SetDlgItemText(IDC_INFO_DESCRIPTION, station.syDs.empty() ? fw::LoadResString(IDS_VALUE_NONE)
                                                            : fw::Utf8ToWide(station.syDs));
  SetDlgItemText(IDC_INFO_ADDRESS, fw::Utf8ToWide(station.JoinedAddressText()));
  SetDlgItemText(IDC_INFO_WAN_MAC, MacTextOrWord(station.m_wanMac));
  SetDlgItemText(IDC_INFO_LAN_MAC,
                 station.syAP == 102 ? fw::LoadResString(IDS_NOT_AVAILABLE) : MacTextOrWord(station.m_lanMac));
  SetDlgItemText(IDC_INFO_WIRELESS_MAC, MacTextOrWord(station.m_radioMac));
  // Only probe-found records carry the creation time and uptime RestartedText needs. For DNS-SD
  // entries the restart line is hidden.
  const bool probed = !FromDNSSD(station);
  SetDlgItemText(IDC_INFO_RESTARTED, probed ? RestartedText(station) : fw::LoadResString(IDS_NOT_AVAILABLE));
  ::ShowWindow(GetDlgItem(IDC_INFO_RESTARTED_LABEL), probed ? SW_SHOW : SW_HIDE);
  ::ShowWindow(GetDlgItem(IDC_INFO_RESTARTED), probed ? SW_SHOW : SW_HIDE);
  ::EnableWindow(GetDlgItem(IDC_CONFIGURE), TRUE);
}

void ChooserDialog::ClearInfoPane() {
  static const int kValues[] = {IDC_INFO_NAME,    IDC_INFO_DESCRIPTION,  IDC_INFO_ADDRESS,  IDC_INFO_LAN_MAC,
                                IDC_INFO_WAN_MAC, IDC_INFO_WIRELESS_MAC, IDC_INFO_RESTARTED};
  for (int id : kValues) SetDlgItemText(id, L"");
  ::ShowWindow(GetDlgItem(IDC_INFO_RESTARTED_LABEL), SW_HIDE);
  ::ShowWindow(GetDlgItem(IDC_INFO_RESTARTED), SW_HIDE);
  ::EnableWindow(GetDlgItem(IDC_CONFIGURE), FALSE);
}

// ---------------------------------------------------------------------------
// Menus

void ChooserDialog::OnInitMenuPopup(HMENU menu, UINT) {
  // Submenus are found by position: 0 holds the file commands, 1 the station commands. A window
  // without a menu bar is left alone.
  HMENU bar = ::GetMenu(m_hWnd);
  if (bar == nullptr) return;
  if (menu == ::GetSubMenu(bar, 0)) {
    ::DeleteMenu(menu, ID_FILE_NEW_CONFIGURATION, MF_BYCOMMAND);
    ::EnableMenuItem(menu, ID_FILE_SAVE_AS, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(menu, ID_FILE_REVERT, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(menu, ID_FILE_IMPORT_SETTINGS, MF_BYCOMMAND | MF_GRAYED);
  } else if (menu == ::GetSubMenu(bar, 1)) {
    // One selected row enables the single-station commands, and two or more enable the multiple
    // ones. The network-password item is always grayed here.
    const int selected = CListCtrl(m_list).GetSelectedCount();
    const UINT one = MF_BYCOMMAND | (selected >= 1 ? MF_ENABLED : MF_GRAYED);
    const UINT several = MF_BYCOMMAND | (selected >= 2 ? MF_ENABLED : MF_GRAYED);
    ::EnableMenuItem(menu, ID_STATION_RESTART, one);
    ::EnableMenuItem(menu, ID_STATION_UPLOAD_SOFTWARE, one);
    ::EnableMenuItem(menu, ID_STATION_UPLOAD_DEFAULT, one);
    ::EnableMenuItem(menu, ID_STATION_NETWORK_PASSWORD, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(menu, ID_STATION_UPLOAD_MULTIPLE, several);
    ::EnableMenuItem(menu, ID_STATION_CONFIGURE_MULTIPLE, several);
  }
}

// ---------------------------------------------------------------------------
// Closing

bool ChooserDialog::AskToDiscardOpenWindows() {
  // Windows only looked at lose nothing; asking about them would teach the
  // user to answer without reading.
  if (m_openWindows <= 0 || !ConfigDialog::AnyHasEdits()) return true;
  // Only OK counts as agreeing to discard the changes.
  return ErrorDialog::Ask(IDS_DISCARD_CHANGES, IDS_ASK_QUIT_OPEN_WINDOWS, TRUE) == IDOK;
}

bool ChooserDialog::BusyWithOwnDialog() const {
  // A modal dialog of the chooser (a question, a file dialog, an operation's
  // progress) disables it and runs on its stack; the command that opened it
  // goes on using this object once it ends. A close that still arrives
  // meanwhile (Task Manager's End Task sends one to a disabled window)
  // must not destroy the chooser under that command.
  return m_hWnd != nullptr && !::IsWindowEnabled(m_hWnd);
}

void ChooserDialog::EndChooser() {
  if (m_timerRunning) {
    // The timer is killed before the window goes, so no WM_TIMER arrives during teardown.
    KillTimer(kRestartTimerId);
    m_timerRunning = false;
  }
  // The placement is saved while the window still exists to be measured.
  PrefsSaveWindowPlacement(kPrefsChooserWindowMetrics, m_hWnd);
  // Holding the main-window role makes destroying this window end the program.
  if (AfxGetApp() != nullptr) AfxGetApp()->SetMainWnd(this);
  // The user agreed to lose what the configuration windows hold.
  ConfigDialog::DestroyAll();
  // This must be last: PostNcDestroy deletes this object during DestroyWindow.
  DestroyWindow();
}

void ChooserDialog::OnClose() {
  // The busy check comes before the question, so a close during a modal dialog neither asks nor
  // ends.
  if (BusyWithOwnDialog()) return;
  if (!AskToDiscardOpenWindows()) return;
  EndChooser();
}

void ChooserDialog::OnExit() {
  if (BusyWithOwnDialog()) return;
  // Quitting drops whatever the open configuration windows hold, so ask as
  // closing the window does.
  if (!AskToDiscardOpenWindows()) return;
  // The program ends through the chooser's own end, as when it is closed:
  // its place is kept and discovery stops before the DNS-SD layer goes.
  EndChooser();
}

void ChooserDialog::ShowHelp() {
  // This is static and owned by the active window, so it works from configuration windows even
  // when no chooser exists.
  const std::wstring file = fw::LoadResString(IDS_HELP_FILE);
  HWND owner = ::GetActiveWindow();
  wchar_t module[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  // A length of MAX_PATH means the path was truncated, so the path beside the program is skipped.
  if (length > 0 && length < MAX_PATH) {
    std::wstring path(module, length);
    size_t slash = path.find_last_of(L"\\/");
    // The directory, including its trailing separator, is joined with the help file name. With no
    // separator the file name stands alone.
    path = (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + file;
    // ShellExecuteW reports success with a value above 32.
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
      return;
  }
  // The bare name lets the shell look for the file itself.
  if (reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
    return;
  // The same note as the Setup Assistant's when its help does not open.
  ErrorDialog::ShowText(AfxGetAppName(), fw::LoadResString(IDS_HELP_NOT_AVAILABLE), IDI_INFORMATION);
}

void ChooserDialog::OnAbout() {
  AboutDialog about(this);
  about.DoModal();
}

// ---------------------------------------------------------------------------
// Discovery

StatusCode ChooserDialog::StartDiscovery() {
  // This is set before the browser exists, because its callbacks read it on the platform thread.
  m_postTarget = m_hWnd;
  // The nothrow form turns an allocation failure into the status code instead of an exception.
  DiscoveryWorkerState* state = new (std::nothrow) DiscoveryWorkerState;
  if (state == nullptr) return kDiscoveryStartErr;
  state->target = m_hWnd;
  state->probeTarget = ProbeTarget();
  // Unnamed, auto-reset events that start unsignalled.
  state->scan = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  state->quit = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  state->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (state->scan == nullptr || state->quit == nullptr || state->done == nullptr) {
    // With one reference, Release deletes the state and closes whichever events were created.
    state->Release();
    return kDiscoveryStartErr;
  }
  // Raising the count before the thread starts means the worker's own Release can never free the
  // state early.
  state->references = 2;  // one for the worker
  HANDLE thread = AfxBeginThread(&ChooserDialog::DiscoveryThreadProc, state);
  if (thread == nullptr) {
    // The thread never ran, so its reference is taken back and the state freed.
    state->references = 1;
    state->Release();
    return kDiscoveryStartErr;
  }
  // The chooser never waits on the thread handle, only on the done event.
  CloseHandle(thread);
  m_worker = state;
  // The first probe pass starts immediately.
  SetEvent(state->scan);

  StatusCode status = ServiceBrowser_Create(0, &ChooserDialog::BrowseCallback, this, &m_browser);
  if (status == kNoErr)
    status = ServiceBrowser_StartServiceSearch(m_browser, kServiceBrowserFlag_AutoResolve, kBaseStationServiceType,
                                               nullptr);
  // A browser failure also stops the worker, and it releases a browser that was created but failed
  // to start.
  if (status != kNoErr) StopDiscovery();
  return status;
}

void ChooserDialog::StopDiscovery() {
  if (m_browser != nullptr) {
    // The release runs under the platform lock that every callback holds:
    // once it returns no callback can reach this chooser.
    ServiceBrowser_Release(m_browser, 0);
    m_browser = nullptr;
  }
  if (m_worker != nullptr) {
    DiscoveryWorkerState* state = m_worker;
    // Clearing m_worker first keeps RestartBrowse from signalling a worker that is being stopped.
    m_worker = nullptr;
    // Setting quitting before the quit event lets a pass already running stop at its next result.
    state->quitting = true;
    SetEvent(state->quit);
    // A timeout is harmless: the reference count keeps the events alive until the worker lets go.
    WaitForSingleObject(state->done, gDiscoveryStopWaitMs);
    // A worker still probing keeps the events until it ends.
    state->Release();
  }
}

unsigned ChooserDialog::DiscoveryThreadProc(void* param) {
  DiscoveryWorkerState* state = static_cast<DiscoveryWorkerState*>(param);
  fw::GuardedRun("chooser discovery worker", [state] {
    ConfigSession* session = nullptr;
    // Without a session the worker ends at once, but it still sets done and releases its reference
    // below.
    if (ConfigSessionCreate(kConfigSessionDatagram, 0, &session) != kNoErr) return;
    HANDLE waits[2] = {state->scan, state->quit};
    while (!state->quitting) {
      // Index 0 is the scan event. The quit event or a failed wait ends the loop.
      DWORD which = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      if (which != WAIT_OBJECT_0 || state->quitting) break;
      // An exception in one pass is contained here, so the worker keeps serving later scans.
      fw::GuardedRun("chooser probe pass", [state, session] {
        ProbeBaseStations(session, state->probeTarget.c_str(), [state](const BaseStation& found) {
          if (state->quitting) return false;
          // A heap copy whose ownership travels with the post (wParam 1).
          BaseStation* record = new BaseStation(found);
          // The post fails once the window is gone. The record is then freed here and the pass
          // stops.
          if (!::PostMessageW(state->target, WM_BASESTATION_FOUND, 1, reinterpret_cast<LPARAM>(record))) {
            delete record;
            return false;
          }
          return true;
        });
      });
    }
    ConfigSessionDestroy(session);
  });
  // Done is set only after the session is destroyed. If the chooser has already released its
  // share, this Release deletes the state and closes the events.
  SetEvent(state->done);
  state->Release();
  return 0;
}

StatusCode ChooserDialog::BrowseCallback(void* context, void*, StatusCode, const ServiceEvent* event) {
  // This runs on the multicast-DNS platform thread: nothing may escape.
  return fw::GuardedCall("chooser browse callback", static_cast<StatusCode>(kNoErr), [&]() -> StatusCode {
    ChooserDialog* chooser = static_cast<ChooserDialog*>(context);
    // The context is the chooser passed to ServiceBrowser_Create. Events other than resolved and
    // removed are ignored.
    if (chooser == nullptr || event == nullptr) return kNoErr;
    if (event->code == BrowserEvent_InstanceResolved && event->data.resolved != nullptr)
      chooser->OnServiceResolved(*event->data.resolved);
    else if (event->code == BrowserEvent_InstanceRemoved)
      chooser->OnServiceRemoved(event->data.browse);
    return kNoErr;
  });
}

void ChooserDialog::OnServiceResolved(const ResolverResolvedEventData& event) {
  BaseStation built;
  // An instance whose record cannot be built is dropped without a post.
  if (BuildResolvedStationRecord(event, &built) != kNoErr) return;
  BaseStation* record = new BaseStation(built);
  // Ownership of the record passes with the post (wParam 1). A failed post frees it here.
  if (!::PostMessageW(m_postTarget, WM_BASESTATION_FOUND, 1, reinterpret_cast<LPARAM>(record))) delete record;
}

void ChooserDialog::OnServiceRemoved(const BrowserInstanceEventData& event) {
  // The key carries only what a removal reports: the DNS-SD flag, the instance name (empty when
  // null) and the interface index. RemoveStation matches entries on that.
  BaseStation* key = new BaseStation;
  key->m_discoveryFlags = kDiscoveryFlagDNSSD;
  key->syNm = event.instanceName != nullptr ? event.instanceName : "";
  key->m_interfaceIndex = event.interfaceIndex;
  if (!::PostMessageW(m_postTarget, WM_BASESTATION_GONE, 0, reinterpret_cast<LPARAM>(key))) delete key;
}
