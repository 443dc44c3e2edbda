/*
 * Finds base stations on the network, joins the PC to wireless networks, and reads, writes,
 * identifies and updates stations, logging its steps to the wizard's log. Discovery runs through
 * m_access, and a refresh merges what it found into m_list together with the PC's wireless
 * interface GUID, while m_wireless scans, connects and handles profiles, retried while it answers
 * kRetry. Long waits run through RunWaitDialog or RunWindowlessWait, handing OnDetectionTimer or
 * OnJoinTimer a context that lives on the caller's stack. Operations that need the station's
 * password go through WithPasswordChain, and reads and writes keep their status in m_lastStatus.
 */
#include "setup-assistant/app/CBaseStationManager.h"

#include <shlobj.h>

#include <cstring>

#include "basestation/core/WizardConverters.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "mdns/core/Platform.h"
#include "mdns/win32/Win32Platform.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/lib/WizardClock.h"
#include "shared-ui/BuiltInFirmware.h"

namespace {

// The status the station access returns for a refused password; WithPasswordChain moves to the
// next password only on this value.
const int32_t kBadPassword = -16;
const int32_t kUnsupported = -22;
// The wireless status RetryingWireless repeats on, and which ConnectTo still treats as a join in
// progress.
const DWORD kRetry = 1237;

// The wait kinds of the wizard's wait dialog.
const int kWaitDetectingNetworks = 1;
// The kind used by DetectBaseStations; it bounds the wait with kTargetWaitTicks only when there is
// a target.
const int kWaitDetectingStations = 2;
const int kWaitConnecting = 3;
// A detection for one station waits this long for it.
const int kTargetWaitTicks = 700;

// On Windows wchar_t is 16 bits, so the cast reads the same UTF-16 code units without converting
// them.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
// Widens each wchar_t into one char16_t, so the code units are kept one for one.
std::u16string U16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
// Uses the explicit size, so a string with an embedded zero keeps its full length.
std::wstring WideOf(const std::u16string& text) { return std::wstring(Wide(text), text.size()); }

void LogLine(const std::u16string& line) { WizardLog(L"%s", Wide(line)); }

void LogUtf8(const std::string& line) { WizardLog(L"%s", fw::Utf8ToWide(line).c_str()); }

// A null line from the library is logged as an empty line rather than passed on.
void LogFromLibrary(const char* line) { LogUtf8(line ? line : ""); }

// Null when there is no main window, so dialogs opened with it have no owner.
HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

// The tick counts differ by less than half their range: compared by
// difference, so that the wrap after 49 days does not matter.
bool AtOrAfter(uint32_t tick, uint32_t since) { return static_cast<int32_t>(tick - since) >= 0; }


// Shows the wait cursor for as long as the object lives. On destruction it puts back the cursor it
// replaced, or the arrow if there was none.
class WaitCursor {
 public:
  WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(m_previous != nullptr ? m_previous : LoadCursorW(nullptr, IDC_ARROW)); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_previous;
};

}  // namespace

// Handed to OnDetectionTimer through the wait dialog; waitStart is the time an answer must be at
// or after to count, and the last two fields throttle refreshes and restarts.
struct CBaseStationManager::DetectionWaitContext {
  CBaseStationManager* manager;
  bool hasTarget;
  uint8_t targetMac[6];
  uint32_t waitStart;
  uint32_t lastRefresh;
  uint32_t lastRestart;
};

// Handed to OnJoinTimer: since is the tick ConnectTo started at, ticks counts polls, and
// lastJoinStatus stays nonzero until a connect request is accepted.
struct CBaseStationManager::JoinWaitContext {
  CBaseStationManager* manager;
  std::u16string network;
  uint32_t since;
  bool done;
  bool refreshRequest;
  int ticks;
  int associatedSeconds;
  DWORD lastJoinStatus;
};

// ------------------------------------------------------------ construction

CBaseStationManager::CBaseStationManager()
    : m_lastStatus(0), m_join(m_list, *this), m_wirelessErrorShown(false) {
  // Log sinks go in before any use, so the first merge or join attempt is already logged.
  m_list.SetLog(&LogLine);
  m_join.SetLog(&LogLine);
  m_wireless.SetLog(&LogUtf8);
  // Pauses inside the wireless code go through WizardMs, the same scaling as the manager's own
  // Sleep.
  m_wireless.SetSleep([](DWORD ms) { ::Sleep(WizardMs(ms)); });
  m_access.SetLogSink(&LogFromLibrary);
  // The sheet is looked up on each call, not captured, so passwords are found once the global
  // sheet exists, and the lambda answers false while there is none.
  m_storedPasswords = [](const CBaseStation* station, std::wstring* password) {
    CConfigSheet* sheet = CConfigSheet::GetGlobal();
    return sheet != nullptr && sheet->GetStoredPassword(station, password) != FALSE;
  };
}

CBaseStationManager::~CBaseStationManager() = default;

// The wireless service is loaded before discovery starts, so later scans and the interface GUID
// lookup can use it.
void CBaseStationManager::Init() {
  m_wireless.LoadWZC();
  // Discovery runs from the start: the welcome page lists what answered.
  StartDetection();
}

std::unique_ptr<IStationManager> CreateStationManager() { return std::make_unique<CBaseStationManager>(); }

// ------------------------------------------------------------ discovery

int32_t CBaseStationManager::StartBaseStationsDetection() {
  // Discovery needs the multicast-DNS platform before its first start.
  if (PlatformInstalled() == nullptr) PlatformInstall(Win32PlatformSupport());
  // Returns the library's status; 0 means discovery started.
  return m_access.StartBaseStationsDetection();
}

void CBaseStationManager::StartDetection() {
  const int32_t status = StartBaseStationsDetection();
  if (status != 0) WizardLog(L"CBaseStationManager::StartDetection: discovery could not start (%ld)", long(status));
}

// A failed fetch is only logged: the merge still runs with whatever was returned. If the interface
// GUID cannot be read, an empty GUID is passed instead. The merge's result is the newest answer's
// time and *any tells whether anything was found.
uint32_t CBaseStationManager::FetchAndMerge(bool* any) {
  std::vector<CBaseStation*> found;
  const int32_t status = m_access.GetDetectedBaseStations(found);
  if (status != 0) WizardLog(L"CBaseStationManager::RefreshBaseStations: GetDetectedBaseStations returned %ld", long(status));
  std::wstring guid;
  if (m_wireless.GetInterfaceGUIDText(&guid) != 0) guid.clear();
  return m_list.MergeFoundBaseStations(found, U16(guid), any);
}

void CBaseStationManager::RefreshBaseStations() { FetchAndMerge(nullptr); }

// Returns whether discovery started, not whether a station answered. With a target, the dialog
// polls OnDetectionTimer and is capped at kTargetWaitTicks; without one the poll leaves the wait
// alone. Without progress it simply pauses three seconds, scaled by WizardMs since Sleep here is
// the member. The list is refreshed either way.
bool CBaseStationManager::DetectBaseStations(bool showProgress, CBaseStation* target) {
  const int32_t status = StartBaseStationsDetection();
  if (showProgress) {
    // The context lives in this frame, so the wait must be over before the method returns.
    DetectionWaitContext context = {};
    context.manager = this;
    context.hasTarget = target != nullptr;
    if (target != nullptr) std::memcpy(context.targetMac, target->m_macAddress, 6);
    context.waitStart = context.lastRefresh = context.lastRestart = GetTickCount();
    WaitDialogRequest request;
    request.kind = kWaitDetectingStations;
    request.parent = MainWindow();
    request.poll = &CBaseStationManager::OnDetectionTimer;
    request.context = &context;
    if (target != nullptr) request.maxTicks = kTargetWaitTicks;
    RunWaitDialog(request);
  } else {
    Sleep(3000);
  }
  RefreshBaseStations();
  return status == 0;
}

// Returns FALSE only once the target has answered, TRUE on every other call. Work is throttled to
// about one refresh per second, so polls in between return at once.
BOOL CBaseStationManager::OnDetectionTimer(void* p) {
  DetectionWaitContext* context = static_cast<DetectionWaitContext*>(p);
  if (context == nullptr || context->manager == nullptr || !context->hasTarget) return TRUE;
  CBaseStationManager& m = *context->manager;
  const uint32_t now = GetTickCount();
  // Unsigned subtraction, so this also holds across the tick counter's wrap.
  if (now - context->lastRefresh < WizardMs(1001)) return TRUE;
  m.RefreshBaseStations();
  // Only an answer given during this wait counts: the station's own flags
  // are left over from before its restart.
  const CBaseStation* target = m.m_list.FindBaseStationByMAC(context->targetMac);
  const bool found = target != nullptr && target->m_foundByDiscovery &&
                     AtOrAfter(target->m_detectionTime, context->waitStart);
  if (!found)
    WizardLog(L"CBaseStationManager::OnDetectionTimer(): %ld - Didn't get the target one. Keep waiting...", long(now));
  // A search that has found nothing for long is started over.
  if (!found && now - context->lastRestart > WizardMs(30000)) {
    const int32_t status = m.StartBaseStationsDetection();
    if (status != 0)
      WizardLog(L"CBaseStationManager::OnDetectionTimer(): StartBaseStationsDetection() returned error code %ld",
                long(status));
    context->lastRestart = now;
  }
  // Set on every refresh, found or not, so the next refresh waits a full second.
  context->lastRefresh = now;
  return found ? FALSE : TRUE;
}

// ------------------------------------------------------------ the wireless scan

DWORD CBaseStationManager::RetryingWireless(int retries, uint32_t pauseMs, const std::function<DWORD()>& call) {
  DWORD status = call();
  while (status == kRetry && retries-- > 0) {
    Sleep(pauseMs);
    status = call();
  }
  return status;
}

bool CBaseStationManager::IsWirelessAvailable() { return m_wireless.IsWirelessAvailable(); }

// True only when the service's DLL is loaded and reports no wireless interface.
bool CBaseStationManager::IsWirelessServiceDisabled() {
  // Without the service's DLL there is nothing to enable: the PC is simply
  // wired.
  return m_wireless.IsLoaded() && m_wireless.GetInterfaceGUID() == kWzcErrNoInterface;
}

// The retried call's status is dropped; the following GetNetworkList reports any failure.
void CBaseStationManager::RefreshNetworkList(bool doIt) {
  if (doIt) RetryingWireless(10, 500, [&] { return m_wireless.RefreshNetworkList(); });
}

// With the sheet's window open the station is cleared through its message, otherwise set to null
// directly.
void CBaseStationManager::NotifyNoStation() {
  CConfigSheet* sheet = CConfigSheet::GetGlobal();
  if (sheet == nullptr) return;
  if (sheet->m_hWnd != nullptr) sheet->SendMessage(WM_WIZ_SET_BASESTATION, 0, 0);
  else sheet->SetCurrentStation(nullptr);
}

// On failure the list in m_list is left as it was. A stopped service gets its own message; no
// interface or no DLL gets none; any other status gets the generic error with its code.
// m_wirelessErrorShown limits this to one box, and nothing here clears it.
void CBaseStationManager::ScanWirelessNetworks(bool notify) {
  if (notify) NotifyNoStation();
  DWORD count = 0;
  const WirelessNetworkEntry* networks = nullptr;
  const DWORD status = RetryingWireless(10, 500, [&] { return m_wireless.GetNetworkList(&count, &networks); });
  if (status != 0) {
    // A PC without the wireless service's DLL, or without an interface it
    // manages, is simply wired: nothing to tell.
    UINT message = 0;
    if (status == kJoinServiceStopped) message = IDS_WZC_NOT_ACTIVE;
    else if (status != kJoinNoInterface && status != kJoinNotLoaded) message = IDS_WIRELESS_SYSTEM_ERROR;
    if (message != 0 && !m_wirelessErrorShown) {
      m_wirelessErrorShown = true;
      // The stopped service's text says what to do; any other failure has
      // its code after the advice.
      WizardMessageBoxText(fw::FormatResString(message, static_cast<int>(status)), MB_OK | MB_ICONSTOP);
    }
    return;
  }
  // Networks without a name are given the resource's default prefix.
  m_list.ApplyScan(networks, count, U16(fw::LoadResString(IDS_DEFAULT_NETWORK_PREFIX)));
}

// Restarts both the wireless scan and discovery, then waits for answers. The sheet is told there
// is no station before the list is cleared, so it holds no pointer into freed entries. The scan
// notifies again, and the final refresh refills the station list.
void CBaseStationManager::Rescan(bool showProgress) {
  RefreshNetworkList(true);
  StartBaseStationsDetection();
  if (showProgress) {
    WaitDialogRequest request;
    request.kind = kWaitDetectingNetworks;
    request.parent = MainWindow();
    RunWaitDialog(request);
  } else {
    Sleep(5000);
  }
  // The listed stations go: nothing may point at them any more.
  NotifyNoStation();
  m_list.ClearBaseStations(true);
  ScanWirelessNetworks(true);
  RefreshBaseStations();
}

// Fills network only on success and when a pointer is given; returns the wireless status as is.
int32_t CBaseStationManager::GetCurrentSSID(std::u16string* network) {
  std::wstring name;
  const DWORD status = m_wireless.GetConnected(&name);
  if (status == 0 && network != nullptr) *network = U16(name);
  return static_cast<int32_t>(status);
}

// ------------------------------------------------------------ joining

bool CBaseStationManager::IsAssociatedWith(const std::u16string& network) {
  std::wstring current;
  return m_wireless.GetConnected(&current) == 0 && U16(current) == network;
}

// A station counts only if its answer time is at or after sinceTick. Example: sinceTick 5000 and
// newest answer at 4800 gives false, though stations were found.
bool CBaseStationManager::VerifyWirelessConnection(uint32_t sinceTick) {
  WizardLog(L"CBaseStationManager::VerifyWirelessConnection");
  // The merge hands the found stations over and empties the found list:
  // what it saw is the newest answer's time it reports.
  bool any = false;
  const uint32_t newest = FetchAndMerge(&any);
  const bool isConnected = any && AtOrAfter(newest, sinceTick);
  WizardLog(L"CBaseStationManager::VerifyWirelessConnection: isConnected = %d", isConnected ? 1 : 0);
  return isConnected;
}

// Skip and wired connections succeed without doing anything. If the PC is already on the network,
// it restarts discovery, waits one second and verifies, returning true on success; otherwise it
// falls through to a full join. Returns false when the connect request fails outright or the wait
// ends without a verified station.
bool CBaseStationManager::ConnectTo(bool wireless, const std::u16string& network, const std::u16string& key, bool skip,
                                    bool showProgress) {
  if (skip) return true;
  WizardLog(L"CBaseStationManager::ConnectTo: ssid= %s, isConnectWirelessly = %d", Wide(network), wireless ? 1 : 0);
  if (!wireless) {
    WizardLog(L"CBaseStationManager::ConnectTo was called for non wireless connection. not executing.");
    return true;
  }
  WizardLog(L"IPConfig before IsConnected():");
  LogIPConfig();
  // t0 is taken before any check, so only station answers given after this call began count.
  const uint32_t t0 = GetTickCount();
  const bool associated = IsAssociatedWith(network);
  WizardLog(L"IPConfig After IsConnected():");
  LogIPConfig();
  if (associated) {
    WizardLog(L"CBaseStationManager::ConnectTo: curConnection == ssid ");
    StartBaseStationsDetection();
    WizardLog(L"IPConfig After StartBaseStationsDetection():");
    LogIPConfig();
    Sleep(1000);
    const bool verified = VerifyWirelessConnection(t0);
    WizardLog(L"IPConfig After VerifyWirelessConnection():");
    LogIPConfig();
    if (verified) return true;
  }

  // A key for a network the service has no profile for: without a profile
  // the service would not even try it.
  if (!key.empty()) {
    std::unique_ptr<WLAN_PROFILE> saved;
    // A profile is made only when the lookup succeeds and there is none. A listed station of that
    // name gives the other settings; the name and key come from the arguments.
    if (m_wireless.GetNetworkProfile(Wide(network), &saved) == 0 && !saved) {
      CBaseStation like;
      if (const CBaseStation* listed = m_list.FindBaseStationByNetworkName(network)) like = *listed;
      like.m_networkName = network;
      like.m_networkToJoin = network;
      like.m_networkKey = key;
      const int32_t status = m_join.SetProfileForNewNetworkName(&like);
      if (status != 0) WizardLog(L"CBaseStationManager::ConnectTo: the network's profile could not be set (%ld)", long(status));
    }
  }

  WizardLog(L"calling 802_11.ConnectTo");
  const DWORD status = m_wireless.ConnectTo(Wide(network));
  WizardLog(L"802_11.ConnectTo returned %d", int(status));
  // kRetry is kept as lastJoinStatus, so OnJoinTimer issues the connect again.
  if (status != 0 && status != kRetry) return false;

  JoinWaitContext context;
  context.manager = this;
  context.network = network;
  context.since = t0;
  context.done = false;
  context.refreshRequest = true;
  context.ticks = 0;
  context.associatedSeconds = 0;
  context.lastJoinStatus = status;
  WaitDialogRequest request;
  request.kind = kWaitConnecting;
  request.parameter = WideOf(network);
  request.parent = MainWindow();
  request.poll = &CBaseStationManager::OnJoinTimer;
  request.context = &context;
  // Without the dialog the join still looks every second up to the same
  // bound: a station that answers a moment late, as one on a busy network
  // or PC does, is still found.
  if (showProgress) RunWaitDialog(request);
  else RunWindowlessWait(request);
  WizardLog(L"IPConfig After waiting:");
  LogIPConfig();
  // done is set only by OnJoinTimer, after the PC is associated with this network and a station
  // has answered since t0.
  if (!context.done) {
    // The saved profile did not work out: ask about it again next time.
    m_join.ForgetConfirmation(network);
    return false;
  }
  return true;
}

// Only every tenth call does any work. Until a connect request is accepted it is issued again on
// each working call; after that, association is checked. After more than 30 associated checks
// without success, discovery is restarted once more. Returns FALSE only when the join is verified.
BOOL CBaseStationManager::OnJoinTimer(void* p) {
  JoinWaitContext* context = static_cast<JoinWaitContext*>(p);
  if (context == nullptr || context->manager == nullptr) return TRUE;
  if (++context->ticks % 10 != 0) return TRUE;
  CBaseStationManager& m = *context->manager;
  bool associated = false;
  if (context->lastJoinStatus != 0) {
    context->lastJoinStatus = m.m_wireless.ConnectTo(Wide(context->network));
  } else {
    associated = m.IsAssociatedWith(context->network);
    if (associated && ++context->associatedSeconds > 30) {
      WizardLog(L"Asking to refresh info");
      context->refreshRequest = true;
      context->associatedSeconds = 0;
    }
  }
  // The first working call always restarts discovery, since ConnectTo sets refreshRequest to true.
  if (context->refreshRequest) {
    context->refreshRequest = false;
    m.StartBaseStationsDetection();
  }
  // Stations answering on some other network the PC is on do not make
  // this join a success: the PC must be on the network it asked for.
  if (associated && m.VerifyWirelessConnection(context->since)) {
    context->done = true;
    return FALSE;
  }
  return TRUE;
}

// ------------------------------------------------------------ IWirelessProfiles

int32_t CBaseStationManager::GetConnected(std::u16string* name) {
  std::wstring current;
  const DWORD status = m_wireless.GetConnected(&current);
  if (status == 0) *name = U16(current);
  return static_cast<int32_t>(status);
}

int32_t CBaseStationManager::GetNetworkProfile(const std::u16string& name, std::unique_ptr<WLAN_PROFILE>* profile) {
  return static_cast<int32_t>(m_wireless.GetNetworkProfile(Wide(name), profile));
}

int32_t CBaseStationManager::SetNetworkProfile(const std::u16string& nameToReplace, const WLAN_PROFILE& profile) {
  return static_cast<int32_t>(m_wireless.SetNetworkProfile(Wide(nameToReplace), &profile));
}

// WPA2 is offered only when the wireless layer is the newest layout and reports WPA2 support.
bool CBaseStationManager::CanUseWpa2() { return m_wireless.IsNewestLayout() && m_wireless.IsWPA2Supported(); }

// key is dereferenced, so it must not be null.
int32_t CBaseStationManager::MakeWirelessKey(CBaseStation* station, std::vector<uint8_t>* key) {
  return m_access.MakeWirelessProfile(station, *key);
}

bool CBaseStationManager::AskUseSavedProfile(const std::u16string& network) {
  const std::wstring text = fw::FormatString(fw::LoadResString(IDS_USE_SAVED_PROFILE).c_str(), Wide(network));
  return WizardMessageBoxText(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// password is both the text shown and the result; on cancel it is left unchanged.
bool CBaseStationManager::AskNetworkPassword(const std::u16string& network, uint32_t level, std::u16string* password) {
  std::wstring typed = WideOf(*password);
  if (RunNetworkPasswordDialog(MainWindow(), WideOf(network), level, &typed) != IDOK) return false;
  *password = U16(typed);
  return true;
}

// Every pause in this class is scaled through WizardMs.
void CBaseStationManager::Sleep(uint32_t milliseconds) { ::Sleep(WizardMs(milliseconds)); }

// ------------------------------------------------------------ reading and writing

int32_t CBaseStationManager::ReadBaseStation(CBaseStation* station) {
  m_lastStatus = 0;
  if (station == nullptr) return m_lastStatus = kWinInvalidParameter;
  if (station->m_isDummy) return 0;
  WaitCursor cursor;
  // The address discovery found for this station, if the object is not the
  // listed one itself.
  auto takeAddress = [&] {
    const CBaseStation* listed = m_list.FindBaseStationByMAC(station->m_macAddress);
    if (listed != nullptr && listed != station && !listed->m_addressText.empty())
      station->m_addressText = listed->m_addressText;
  };
  WizardLog(L"Base Station IP: %s", fw::Utf8ToWide(station->m_addressText).c_str());
  int32_t status = 0;
  if (station->m_addressText.empty()) {
    WizardLog(L"Base Station IP is empty trying to get the real IP");
    RefreshBaseStations();
    takeAddress();
    int iterations = 0;
    while (station->m_addressText.empty() && iterations < 10) {
      ++iterations;
      WizardLog(L"wait to resolve IP, iteration %d", iterations);
      Sleep(1000);
      RefreshBaseStations();
      takeAddress();
    }
    if (station->m_addressText.empty()) {
      status = kStationAddressNotFound;
      WizardLog(L"Base Station IP could not be resolved");
    } else {
      WizardLog(L"Base Station IP: %s was resolved after %i iterations",
                fw::Utf8ToWide(station->m_addressText).c_str(), iterations);
    }
  }
  if (status == 0) {
    status = m_access.ReadConfiguration(station);
    if (status == 0) station->m_networkToJoin = station->m_networkName;
  }
  m_lastStatus = status;
  return status;
}

// join picks between joining an existing network and creating a new one; a dummy station succeeds
// without a write.
int32_t CBaseStationManager::WriteConfiguration(bool join, CBaseStation* station) {
  if (station != nullptr && station->m_isDummy) return 0;
  WaitCursor cursor;
  const int32_t status = join ? m_access.WriteJoinConfiguration(station) : m_access.WriteNewConfiguration(station);
  m_lastStatus = status;
  return status;
}

int32_t CBaseStationManager::WriteMasterConfiguration(CBaseStation* master, const CBaseStation* remote,
                                                      BaseStation** masterInfo) {
  WizardLog(L"CBaseStationManager::WriteMasterConfiguration was called");
  // Cleared first, so callers never see a stale pointer when the write is skipped or fails.
  if (masterInfo) *masterInfo = nullptr;
  if (master != nullptr && master->m_isDummy) return 0;
  // The failure page tells the write's status, whichever write it was.
  return m_lastStatus = m_access.WriteMasterConfiguration(master, remote, masterInfo);
}

int32_t CBaseStationManager::WriteRemoteConfiguration(CBaseStation* remote, const BaseStation* masterInfo) {
  WizardLog(L"CBaseStationManager::WriteRemoteConfiguration was called");
  if (remote != nullptr && remote->m_isDummy) return 0;
  return m_lastStatus = m_access.WriteRemoteConfiguration(remote, masterInfo);
}

// Leaves m_lastStatus alone, so after a failed write and its rollback the failure page still shows
// the write's status.
int32_t CBaseStationManager::RollbackMasterConfiguration(CBaseStation* master, const BaseStation* masterInfo) {
  WizardLog(L"CBaseStationManager::RollbackMasterConfiguration was called");
  if (master != nullptr && master->m_isDummy) return 0;
  return m_access.RollbackMasterConfiguration(master, masterInfo);
}

void CBaseStationManager::FreeMasterInfo(BaseStation* masterInfo) {
  WizardLog(L"CBaseStationManager::FreeMasterInfo was called");
  CBaseStationAccess::FreeMasterInfo(masterInfo);
}

// ------------------------------------------------------------ identify and firmware

bool CBaseStationManager::StoredPassword(const CBaseStation* station, std::wstring* password) {
  return m_storedPasswords && m_storedPasswords(station, password) && !password->empty();
}

// Tries passwords in order: the station's current one if any, the stored one, the default, and
// then one typed by the user. Each later step runs only if the one before was refused with
// kBadPassword. A cancelled prompt returns kCanceledErr. The password that was last tried stays in
// the station, marked as stored or not.
int32_t CBaseStationManager::WithPasswordChain(CBaseStation* station, const wchar_t* what,
                                               const std::function<int32_t()>& operation) {
  // Another password is tried only after one was refused: a station that
  // cannot be reached is not reached with another password either.
  int32_t status = kBadPassword;
  if (!station->m_accessPassword.empty()) {
    WizardLog(L"Trying to %s with currentBaseStationPassword", what);
    status = operation();
  }
  std::wstring stored;
  if (status == kBadPassword && StoredPassword(station, &stored)) {
    WizardLog(L"Trying to %s with password from storage", what);
    station->m_accessPassword = U16(stored);
    station->m_passwordFromStore = 1;
    status = operation();
  }
  if (status == kBadPassword) {
    WizardLog(L"Trying to %s with default password", what);
    station->m_accessPassword = kDefaultStationPassword;
    station->m_passwordFromStore = 0;
    status = operation();
  }
  if (status == kBadPassword) {
    std::wstring typed = WideOf(station->m_accessPassword);
    if (RunBaseStationPasswordDialog(MainWindow(), StationNameForPrompt(*station), &typed) != IDOK)
      return kCanceledErr;
    station->m_accessPassword = U16(typed);
    station->m_passwordFromStore = 0;
    status = operation();
  }
  return status;
}

int32_t CBaseStationManager::SetBlinking(CBaseStation* station, bool on) {
  if (station == nullptr) return kWinInvalidParameter;
  if (station->m_isDummy) return 0;
  return m_access.SetBlinking(station, on);
}

// A null station is a no-op returning 0. The station keeps blinking while the message box is open
// and is stopped once it is closed; a failure to stop is only logged. A cancelled password prompt
// shows no failure text.
int32_t CBaseStationManager::StartBlinking(CBaseStation* station) {
  if (station == nullptr) return 0;
  if (!station->m_canIdentify) {
    WizardMessageBox(IDS_IDENTIFY_UNSUPPORTED, MB_OK | MB_ICONSTOP);
    return kUnsupported;
  }
  const int32_t status = WithPasswordChain(station, L"start blinking", [&] { return SetBlinking(station, true); });
  if (status == 0) {
    WizardMessageBox(IDS_IDENTIFY_FLASHING, MB_OK | MB_ICONINFORMATION);
    const int32_t stopped = SetBlinking(station, false);
    if (stopped != 0) WizardLog(L"CBaseStationManager::StartBlinking: the blinking could not be stopped (%ld)", long(stopped));
  } else if (status != kCanceledErr) {
    const std::wstring text =
        fw::FormatString(fw::LoadResString(IDS_IDENTIFY_FAILED).c_str(), FailureCauseText(status).c_str(), int(status));
    WizardMessageBoxText(text, MB_OK | MB_ICONSTOP);
  }
  return status;
}

// A cancelled password prompt returns kCanceledErr quietly; any other failure shows its cause and
// code.
int32_t CBaseStationManager::UploadDefaultFirmware(CBaseStation* station) {
  if (station == nullptr) return kWinInvalidParameter;
  if (station->m_isDummy) return 0;
  const int32_t status = WithPasswordChain(station, L"UploadDefaultFirmware", [&] { return StartDefaultFWUpload(station); });
  if (status == 0) {
    WizardMessageBox(IDS_FIRMWARE_UPDATED, MB_OK | MB_ICONINFORMATION);
  } else if (status != kCanceledErr) {
    const std::wstring text =
        fw::FormatString(fw::LoadResString(IDS_FIRMWARE_UPDATE_FAILED).c_str(), FailureCauseText(status).c_str(),
                         int(status));
    WizardMessageBoxText(text, MB_OK | MB_ICONSTOP);
  }
  return status;
}

namespace {
// The resource type of the product's built-in image; 0 for a product without one.
UINT DefaultFirmwareType(uint32_t productId) {
  // The product selects one of the three built-in image types; a product with none gives 0.
  return BuiltInImageTypeId(productId, {IDS_FIRMWARE_TYPE_ZOLT, IDS_FIRMWARE_TYPE_DRAVONE, IDS_FIRMWARE_TYPE_CORVANE});
}

// The resource name is the same for every product; only the type string differs.
HRSRC FindDefaultFirmware(UINT typeId) {
  const std::wstring name = fw::LoadResString(IDS_FIRMWARE_RESOURCE_NAME);
  const std::wstring type = fw::LoadResString(typeId);
  return FindResourceW(AfxGetInstanceHandle(), name.c_str(), type.c_str());
}
}  // namespace

// True only when the product has an image type and that resource is present in this module.
bool CBaseStationManager::HasDefaultFirmware(uint32_t productId) {
  const UINT typeId = DefaultFirmwareType(productId);
  return typeId != 0 && FindDefaultFirmware(typeId) != nullptr;
}

// Finds, loads and locks the built-in image for the product, then uploads it. Each failure along
// the way is logged and stops the upload. Loaded resources belong to the module and need no
// freeing.
int32_t CBaseStationManager::StartDefaultFWUpload(CBaseStation* station) {
  if (station == nullptr) return kWinInvalidParameter;
  const UINT typeId = DefaultFirmwareType(station->m_productId);
  if (typeId == 0) {
    WizardLog(L"StartDefaultFWUpload: unsupported product (id=%ld)\n", long(station->m_productId));
    return kUnsupported;
  }
  HMODULE module = AfxGetInstanceHandle();
  HRSRC resource = FindDefaultFirmware(typeId);
  if (resource == nullptr) {
    WizardLog(L"StartDefaultFWUpload: firmwareImageResource is NULL\n");
    return kThreadErr;
  }
  HGLOBAL handle = LoadResource(module, resource);
  if (handle == nullptr) {
    WizardLog(L"StartDefaultFWUpload: firmwareImageHandle is NULL\n");
    return kThreadErr;
  }
  const void* bytes = LockResource(handle);
  if (bytes == nullptr) {
    WizardLog(L"StartDefaultFWUpload: firmwareImageResourcePtr is NULL\n");
    return kThreadErr;
  }
  const DWORD size = SizeofResource(module, resource);
  if (size == 0) {
    WizardLog(L"StartDefaultFWUpload: firmwareImageSize is zero\n");
    return kSizeErr;
  }
  return m_access.UploadFirmware(station, bytes, size);
}

// ------------------------------------------------------------ the PC's settings in the log

void CBaseStationManager::LogIPConfig() {
  CConfigSheet* sheet = CConfigSheet::GetGlobal();
  if (sheet == nullptr || !sheet->IsLogging()) return;
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, 0, folder))) return;
  std::wstring program = std::wstring(folder) + L"\\ipconfig.exe";
  // CreateProcessW may write into the command line, so it gets a modifiable buffer.
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = startup.hStdOutput;
  startup.hStdInput = nullptr;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process))
    return;
  // A program that hangs must not hang the wizard with it.
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}
