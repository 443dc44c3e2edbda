/*
 * Implements the debug window: it keeps the log sinks, a log file and an optional console, and
 * once its dialog exists lets a tester shape the station manager's simulated list, add a dummy
 * station, and dump or edit the current station. The sheet and manager pointers are set from
 * outside and may be null, so each handler that uses them checks first. The current station
 * arrives through WM_WIZ_SET_BASESTATION, and each change of it or of the manager's list goes
 * through Refresh, which rebuilds the network combo and then the enable states. A one-shot timer
 * started in OnInitDialog ends a first phase during which every control, simulation ones included,
 * is enabled only while a station is set.
 */
#include "setup-assistant/app/DebuggingWindow.h"

#include <vector>

#include "basestation/core/CBaseStation.h"
#include "framework/Controls.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/DbgBaseStationProp.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/WizardClock.h"

namespace {

// Id of the one-shot timer from OnInitDialog; OnTimer ignores every other id.
const UINT_PTR kFirstTimer = 1012;
// Path handed to the log file each time logging is turned on.
const wchar_t kLogPath[] = L"C:\\VentoraAssistant.log";

// The controls that shape the station manager's simulation.
const UINT kSimulationControls[] = {IDC_DBG_ADD_DUMMY,     IDC_DBG_ACTUAL_NETWORKS, IDC_DBG_SINGLE_NETWORK,
                                    IDC_DBG_NETWORK,       IDC_DBG_NOT_CONFIGURED,  IDC_DBG_WAN_LINK,
                                    IDC_DBG_WAN_UNKNOWN,   IDC_DBG_WAN_DHCP,        IDC_DBG_WAN_PPPOE,
                                    IDC_DBG_NO_MODEM};

// Linear search over the ten ids; SetEnableStates uses it to pick out the controls that take the
// opposite enable state.
bool IsSimulationControl(int id) {
  for (UINT s : kSimulationControls)
    if (static_cast<int>(s) == id) return true;
  return false;
}

// Anything but BST_CHECKED, including indeterminate, counts as unchecked.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

CDebuggingWindow::CDebuggingWindow()
    : CDialog(IDD_DEBUG_WINDOW),
      m_pManager(nullptr),
      m_pBase(nullptr),
      m_pSheet(nullptr),
      m_loggingOn(FALSE),
      m_firstTimer(TRUE),
      m_consoleOpened(FALSE) {
  // WM_TIMER carries the timer id in wParam.
  BindMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    OnTimer(id);
    return 0;
  });
  BindMessage(WM_WIZ_SET_BASESTATION, [this](WPARAM, LPARAM station) -> LRESULT {
    // A posted pointer may have gone stale on its way (a rescan deletes the
    // listed stations): the sheet's current station is what it meant.
    m_pBase = m_pSheet != nullptr ? m_pSheet->GetCurrentStation() : reinterpret_cast<CBaseStation*>(station);
    // Refresh also re-runs SetEnableStates, which swaps the controls between station and
    // simulation modes.
    Refresh();
    return 0;
  });
  // A click on any of these sends the whole simulation again; the combo is bound apart because it
  // reports a selection change, not a click.
  for (UINT id : {IDC_DBG_ACTUAL_NETWORKS, IDC_DBG_SINGLE_NETWORK, IDC_DBG_NOT_CONFIGURED, IDC_DBG_WAN_LINK,
                  IDC_DBG_WAN_UNKNOWN, IDC_DBG_WAN_DHCP, IDC_DBG_WAN_PPPOE, IDC_DBG_NO_MODEM})
    BindCommand(id, [this] { OnSimulationChanged(); });
  BindControl(CBN_SELCHANGE, IDC_DBG_NETWORK, [this] { OnSimulationChanged(); });
  BindCommand(IDC_DBG_ADD_DUMMY, [this] {
    // Adding a station changes the manager's list, so the network combo is rebuilt after it.
    if (m_pManager != nullptr) m_pManager->AddDummyBaseStation();
    Refresh();
  });
  BindCommand(IDC_DBG_UPDATE_BASESTATION, [this] {
    // SendMessage runs the sheet's handler before the click returns; the call is skipped while the
    // sheet has no window.
    if (m_pSheet != nullptr && m_pSheet->m_hWnd != nullptr) m_pSheet->SendMessage(WM_WIZ_REFRESH_PAGE);
  });
  BindCommand(IDC_DBG_DUMP, [this] { OnDump(); });
  BindCommand(IDC_DBG_PROPERTIES, [this] { OnProperties(); });
}

CDebuggingWindow::~CDebuggingWindow() {
  // Only a console this object allocated is freed.
  if (m_consoleOpened) FreeConsole();
}

// Disabling only turns the sinks off; the console stays open until the destructor.
void CDebuggingWindow::EnableLogging(BOOL enable) {
  m_loggingOn = enable;
  m_logFile.SetEnabled(enable);
  if (!enable) return;
  m_logFile.SetPath(kLogPath);
  // AllocConsole fails when the process already has a console; m_consoleOpened then stays FALSE
  // and the destructor leaves that console alone.
  if (!m_consoleOpened && AllocConsole()) {
    m_consoleOpened = TRUE;
    SetConsoleTitleW(fw::LoadResString(IDS_DBG_CONSOLE_TITLE).c_str());
  }
}

void CDebuggingWindow::WriteLog(const std::wstring& text) {
  // Both sinks are skipped while logging is off, whatever the log file's own state.
  if (!m_loggingOn) return;
  m_logFile.WriteIfEnabled(text);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetStdHandle gives null when the process has no standard output and INVALID_HANDLE_VALUE on
  // failure.
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    // A console takes the text as it is; a redirected handle gets UTF-8.
    if (!WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
      const std::string utf8 = fw::WideToUtf8(text);
      // The result of this second write is not checked.
      WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
  }
}

BOOL CDebuggingWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  // The radio groups start on all actual networks and unknown WAN type; these starting choices
  // reach the station manager only when a simulation control changes.
  CheckRadioButton(m_hWnd, IDC_DBG_ACTUAL_NETWORKS, IDC_DBG_SINGLE_NETWORK, IDC_DBG_ACTUAL_NETWORKS);
  CheckRadioButton(m_hWnd, IDC_DBG_WAN_UNKNOWN, IDC_DBG_WAN_PPPOE, IDC_DBG_WAN_UNKNOWN);
  SetEnableStates();
  // Until this timer fires, SetEnableStates treats the simulation controls like every other
  // control.
  SetTimer(kFirstTimer, WizardMs(5000));
  return TRUE;
}

void CDebuggingWindow::OnTimer(UINT_PTR id) {
  if (id != kFirstTimer) return;
  // Killed on its first tick, so m_firstTimer changes only once.
  KillTimer(kFirstTimer);
  m_firstTimer = FALSE;
  Refresh();
}

void CDebuggingWindow::Refresh() {
  if (m_hWnd == nullptr) return;
  CComboBox combo(GetDlgItem(IDC_DBG_NETWORK));
  // The shown name is saved because ResetContent clears it, and is selected again only if the new
  // list holds that exact name, compared without case by FindStringExact.
  const std::wstring remembered = combo.GetWindowText();
  combo.ResetContent();
  if (m_pManager != nullptr) {
    std::vector<std::u16string> names;
    m_pManager->GetNetworkNames(&names, false, true);
    for (const std::u16string& name : names) combo.AddString(fw::ToWide(name).c_str());
  }
  // An empty remembered name skips the search and leaves nothing selected.
  const int again = remembered.empty() ? -1 : combo.FindStringExact(-1, remembered.c_str());
  if (again >= 0) combo.SetCurSel(again);
  SetEnableStates();
}

void CDebuggingWindow::SetEnableStates() {
  if (m_hWnd == nullptr) return;
  const bool haveStation = m_pBase != nullptr;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Example: after the timer with a station set, Dump and Properties are enabled and the ten
    // simulation controls disabled; with no station it is the other way round.
    bool enable = haveStation;
    // Once the wizard had time to detect, the simulation may change only
    // while no station is being worked on.
    if (!m_firstTimer && IsSimulationControl(GetDlgCtrlID(child))) enable = !haveStation;
    ::EnableWindow(child, enable ? TRUE : FALSE);
  }
}

CDebuggingWindow::Simulation CDebuggingWindow::ReadSimulation() const {
  Simulation sim;
  if (m_hWnd == nullptr) return sim;
  // The network name is read only with the single-network radio on; otherwise filterName stays
  // empty.
  sim.filterOn = Checked(m_hWnd, IDC_DBG_SINGLE_NETWORK);
  if (sim.filterOn) sim.filterName = fw::ToU16(CWnd(GetDlgItem(IDC_DBG_NETWORK)).GetWindowText());
  const bool wan = Checked(m_hWnd, IDC_DBG_WAN_LINK);
  sim.forced[0] = Checked(m_hWnd, IDC_DBG_NOT_CONFIGURED) ? 1 : 0;
  sim.forced[1] = wan ? 1 : 0;
  // The DHCP and PPPoE flags count only with the WAN link box checked: WAN unchecked with the DHCP
  // radio on still gives 0 in both slots.
  sim.forced[2] = wan && Checked(m_hWnd, IDC_DBG_WAN_DHCP) ? 1 : 0;
  sim.forced[3] = wan && Checked(m_hWnd, IDC_DBG_WAN_PPPOE) ? 1 : 0;
  sim.forced[4] = Checked(m_hWnd, IDC_DBG_NO_MODEM) ? 1 : 0;
  return sim;
}

void CDebuggingWindow::OnSimulationChanged() {
  // Without a manager the controls change nothing; the state is read whole again on the next
  // change.
  if (m_pManager == nullptr) return;
  const Simulation sim = ReadSimulation();
  m_pManager->SetSimulation(sim.filterOn, sim.filterName, sim.forced);
}

void CDebuggingWindow::OnDump() {
  if (m_pBase == nullptr) {
    WizardMessageBoxText(fw::LoadResString(IDS_DBG_NO_STATION), MB_OK | MB_ICONSTOP, 0,
                         fw::LoadResString(IDS_DBG_DUMP_TITLE));
    return;
  }
  DumpBaseStationEnumsToLog(m_pBase);
}

void CDebuggingWindow::OnProperties() {
  if (m_pBase == nullptr) {
    WizardMessageBoxText(fw::LoadResString(IDS_DBG_NO_STATION), MB_OK | MB_ICONSTOP, 0,
                         fw::LoadResString(IDS_DBG_PROPERTIES_TITLE));
    return;
  }
  // Modal on the stack: the station must stay alive until the dialog closes, and Update writes
  // straight into it.
  CDbgBaseStationProp properties(m_pBase, this);
  properties.DoModal();
}

// Each enumeration is looked up in a table by index; a value at or past the table's size, such as
// 5 for the level, logs an unknown-value line instead of reading past the array.
void DumpBaseStationEnumsToLog(const CBaseStation* station) {
  if (station == nullptr) return;
  static const wchar_t* const kLevels[] = {L"WSEC_LEVEL_NONE", L"WSEC_LEVEL_WPA_TKIP", L"WSEC_LEVEL_WEP128",
                                           L"WSEC_LEVEL_WEP40", L"WSEC_LEVEL_WPA2_AES"};
  static const wchar_t* const kConnections[] = {L"kenConnectViaUndefined",  L"kenConnectViaTelephoneModem",
                                                L"kenConnectViaDslNoPpoe",  L"kenConnectViaDslUsingPpoe",
                                                L"kenConnectViaLan",        L"kenConnectViaNoInternet"};
  static const wchar_t* const kIsps[] = {L"kenIspUndefined", L"kenIspAol", L"kenIspOther"};
  const uint32_t level = station->m_securityLevel;
  WizardLog(L"DumpBaseStationEnumsToLog: m_securityLevel = %s",
            level < 5 ? kLevels[level] : L"!!! Unknown value for CBaseStation::m_securityLevel !!!");
  const uint32_t via = station->m_enInternetConnectVia;
  WizardLog(L"DumpBaseStationEnumsToLog: m_enInternetConnectVia = %s",
            via < 6 ? kConnections[via] : L"!!! Unknown value for CBaseStation::m_enInternetConnectVia !!!");
  // m_useDhcp has no table: any nonzero value prints the DHCP name.
  WizardLog(L"DumpBaseStationEnumsToLog: TCP/IP = %s", station->m_useDhcp ? L"kenTcpIpUsingDhcp" : L"kenTcpIpManually");
  const uint32_t isp = station->m_enIsp;
  WizardLog(L"DumpBaseStationEnumsToLog: m_enIsp = %s",
            isp < 3 ? kIsps[isp] : L"!!! Unknown value for CBaseStation::m_enIsp !!!");
}
