/*
 * Two wizard pages list what the station manager finds: one lists base stations, the other shows
 * one row per network. Each row's item data holds a manager-owned station pointer or null. Both
 * pages refill their list from the manager in UpdatePageFromBaseStation and reselect the row that
 * ChosenRow remembered by MAC address when the page was last left. Clicks, item changes and a
 * message posted after key presses keep the Next and Identify buttons in step with the selection.
 * Scanning again refills the list, and Identify makes the selected station blink; the network page
 * may first switch the PC to that station's network.
 */
#include "setup-assistant/app/StationListPages.h"

#include <prsht.h>

#include <algorithm>
#include <cstring>

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/lib/WizardClock.h"

namespace {

// Posted by a key press in a list, so that the buttons follow the
// selection after the list has moved it.
const UINT kListKeyHandled = WM_APP + 0x41;
const int kListMargin = 10;
const int32_t kRetryStatus = 1237;

// The list fills whole rows when selected and starts with two columns, the name and the MAC
// address, each half the client width.
void SetUpList(CListCtrl& list, HWND page, UINT id, UINT firstColumn) {
  list.Attach(GetDlgItem(page, static_cast<int>(id)));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  RECT r = list.GetClientRect();
  const int half = (r.right - r.left) / 2;
  list.InsertColumn(0, fw::LoadResString(firstColumn).c_str(), half);
  list.InsertColumn(1, fw::LoadResString(IDS_COLUMN_MAC_ADDRESS).c_str(), half);
}

// Keeps the list inside the page less its margin, each column half of it.
void FitList(CListCtrl& list, HWND page, int width) {
  // Nothing happens before the list is attached in OnInitDialog.
  if (list.m_hWnd == nullptr) return;
  RECT r = list.GetRectInParent();
  // The list is widened to the page width less the margin, but only when that right edge lies past
  // its left; e.g. page width 400 and list left 10 give width 380. The columns are then split from
  // the list's new client width.
  const int right = width - kListMargin;
  if (right > r.left) SetWindowPos(list.m_hWnd, nullptr, 0, 0, right - r.left, r.bottom - r.top,
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client = list.GetClientRect();
  const int half = (client.right - client.left) / 2;
  ListView_SetColumnWidth(list.m_hWnd, 0, half);
  ListView_SetColumnWidth(list.m_hWnd, 1, half);
  (void)page;
}

void AddRow(CListCtrl& list, const std::wstring& text, CBaseStation* station) {
  // The row's item data is the station pointer itself, and the MAC column is filled only when
  // there is a station.
  const int row = list.InsertItem(list.GetItemCount(), text.c_str(), reinterpret_cast<LPARAM>(station));
  if (station != nullptr) list.SetItemText(row, 1, MacAddressText(station->m_macAddress).c_str());
}

std::wstring NameOrPlaceholder(const std::u16string& name) {
  return name.empty() ? fw::LoadResString(IDS_NAME_NOT_AVAILABLE) : fw::ToWide(name);
}

}  // namespace

// Returns the station of the first selected row. It returns null with no list window or no
// selection, and also when that row was added without a station.
CBaseStation* StationOfSelectedRow(const CListCtrl& list) {
  if (list.m_hWnd == nullptr || !::IsWindow(list.m_hWnd)) return nullptr;
  const int row = list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return nullptr;
  return reinterpret_cast<CBaseStation*>(list.GetItemData(row));
}

// A null station forgets the remembered row.
void ChosenRow::Remember(const CBaseStation* station) {
  m_known = station != nullptr;
  if (station != nullptr) std::memcpy(m_mac, station->m_macAddress, 6);
}

// Rows without a station are skipped; the first row whose MAC matches is selected, focused and
// scrolled into view.
bool ChosenRow::SelectIn(CListCtrl& list) const {
  if (!m_known) return false;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    const CBaseStation* s = reinterpret_cast<const CBaseStation*>(list.GetItemData(row));
    if (s == nullptr || std::memcmp(s->m_macAddress, m_mac, 6) != 0) continue;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list.m_hWnd, row, FALSE);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- base stations

CSelectBaseStationPage::CSelectBaseStationPage(const std::wstring& node, bool mainStation, IStationManager* manager,
                                               const std::u16string& networkName, bool unconfiguredOnly)
    : CConfigPage(IDD_SELECT_BASESTATION, node, IDS_STEP_NETWORK_SETUP, 0),
      m_manager(manager),
      m_networkName(networkName),
      m_unconfiguredOnly(unconfiguredOnly),
      m_mainStation(mainStation) {
  // Clicks, item changes and activation all update the buttons; activation with a station selected
  // also posts a press of Next, as a double click or Enter would do.
  BindCommand(IDC_SB_SCAN, [this] { ScanAgain(); });
  BindCommand(IDC_SB_IDENTIFY, [this] { Identify(); });
  BindNotify(IDC_SB_LIST, NM_CLICK, [this](NMHDR*) -> LRESULT {
    UpdateButtons();
    return 0;
  });
  BindNotify(IDC_SB_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    UpdateButtons();
    return 0;
  });
  BindNotify(IDC_SB_LIST, LVN_ITEMACTIVATE, [this](NMHDR*) -> LRESULT {
    UpdateButtons();
    CPropertySheet* sheet = GetSheet();
    if (GetSelectedStation() != nullptr && sheet != nullptr) sheet->PostMessage(PSM_PRESSBUTTON, PSBTN_NEXT);
    return 0;
  });
  BindNotify(IDC_SB_LIST, LVN_KEYDOWN, [this](NMHDR*) -> LRESULT {
    PostMessage(kListKeyHandled);
    return 0;
  });
  BindMessage(kListKeyHandled, [this](WPARAM, LPARAM) -> LRESULT {
    UpdateButtons();
    return 0;
  });
  // LOWORD of WM_SIZE's lParam is the page's new client width.
  BindMessage(WM_SIZE, [this](WPARAM, LPARAM size) -> LRESULT {
    FitList(m_list, m_hWnd, LOWORD(size));
    return 0;
  });
}

BOOL CSelectBaseStationPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  SetUpList(m_list, m_hWnd, IDC_SB_LIST, IDS_COLUMN_STATION_NAME);
  return result;
}

BOOL CSelectBaseStationPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  UpdateButtons();
  return result;
}

BOOL CSelectBaseStationPage::UpdatePageFromBaseStation() {
  // The main-station page shows the current station's model header; every other case shows the
  // neutral one.
  if (m_mainStation && m_pBase != nullptr) ShowModelHeader(this, m_pBase);
  else ShowNeutralHeader(this);
  // Rows are cleared before the manager refreshes its list, so no row points to a station the
  // refresh may drop.
  m_list.DeleteAllItems();
  std::vector<CBaseStation*> stations;
  if (m_manager != nullptr) {
    m_manager->RefreshBaseStations();
    m_manager->GetBaseStationsOnNetwork(m_networkName, &stations, m_unconfiguredOnly);
  }
  for (CBaseStation* s : stations) {
    if (s == nullptr) continue;
    // When picking a main station, only stations resolved over wireless are listed, and the
    // current station itself (same MAC) is left out.
    if (m_mainStation) {
      if (!s->m_resolvedOverWireless) continue;
      if (m_pBase != nullptr && std::memcmp(s->m_macAddress, m_pBase->m_macAddress, 6) == 0) continue;
    }
    AddRow(m_list, NameOrPlaceholder(s->m_name), s);
  }
  // Back on the page, the station chosen before is chosen still.
  m_chosen.SelectIn(m_list);
  // Which text appears when nothing is listed depends on whether only unconfigured stations were
  // sought; with rows, the text asks for a choice.
  UINT intro = m_unconfiguredOnly ? IDS_NO_NEW_STATIONS_FOUND : IDS_NO_STATIONS_FOUND;
  if (m_list.GetItemCount() > 0) intro = m_mainStation ? IDS_SELECT_STATION_TO_EXTEND : IDS_SELECT_STATION;
  SetDlgItemText(IDC_SB_INTRO, fw::LoadResString(intro));
  UpdateButtons();
  return TRUE;
}

void CSelectBaseStationPage::UpdateButtons() {
  CBaseStation* selected = GetSelectedStation();
  // Rows alone are not enough: the read needs the station of a selected row.
  EnableWizardNext(this, selected != nullptr);
  ::EnableWindow(GetDlgItem(IDC_SB_IDENTIFY), selected != nullptr && selected->m_canIdentify);
}

BOOL CSelectBaseStationPage::UpdateBaseStationFromPage() {
  CBaseStation* selected = GetSelectedStation();
  // With no selected station the page cannot be left this way, and the remembered row stays as it
  // was.
  if (selected == nullptr) return FALSE;
  m_chosen.Remember(selected);
  return TRUE;
}

CBaseStation* CSelectBaseStationPage::GetSelectedStation() const { return StationOfSelectedRow(m_list); }

void CSelectBaseStationPage::ScanAgain() {
  if (m_manager == nullptr) return;
  // After a manual rescan the list holds every station, not only unconfigured ones, and it stays
  // that way for the rest of this page's life.
  m_manager->DetectBaseStations(true, nullptr);
  // The list is refilled only if the page's window still exists after the detection returns.
  if (!::IsWindow(m_hWnd)) return;
  m_unconfiguredOnly = false;
  UpdatePageFromBaseStation();
}

void CSelectBaseStationPage::Identify() {
  CBaseStation* selected = GetSelectedStation();
  if (selected != nullptr && m_manager != nullptr) m_manager->StartBlinking(selected);
}

// ---------------------------------------------------------------- networks

CSelectNetworkPage::CSelectNetworkPage(const std::wstring& node, IStationManager* manager, bool notAskWhichNetwork)
    : CConfigPage(IDD_SELECT_NETWORK, node, IDS_STEP_NETWORK_SETUP, 0),
      m_manager(manager),
      m_unconfiguredOnly(notAskWhichNetwork),
      m_askBeforeSwitching(true) {
  // Unlike the base station page, activating a row here does not press Next.
  BindCommand(IDC_SN_SCAN, [this] { ScanAgain(); });
  BindCommand(IDC_SN_IDENTIFY, [this] { Identify(); });
  for (UINT code : {static_cast<UINT>(NM_CLICK), static_cast<UINT>(LVN_ITEMCHANGED),
                    static_cast<UINT>(LVN_ITEMACTIVATE)})
    BindNotify(IDC_SN_LIST, code, [this](NMHDR*) -> LRESULT {
      UpdateButtons();
      return 0;
    });
  BindNotify(IDC_SN_LIST, LVN_KEYDOWN, [this](NMHDR*) -> LRESULT {
    PostMessage(kListKeyHandled);
    return 0;
  });
  BindMessage(kListKeyHandled, [this](WPARAM, LPARAM) -> LRESULT {
    UpdateButtons();
    return 0;
  });
  BindMessage(WM_SIZE, [this](WPARAM, LPARAM size) -> LRESULT {
    FitList(m_list, m_hWnd, LOWORD(size));
    return 0;
  });
}

BOOL CSelectNetworkPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  SetUpList(m_list, m_hWnd, IDC_SN_LIST, IDS_COLUMN_NAME);
  return result;
}

BOOL CSelectNetworkPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  UpdateButtons();
  return result;
}

BOOL CSelectNetworkPage::UpdatePageFromBaseStation() {
  ShowNeutralHeader(this);
  m_list.DeleteAllItems();
  std::vector<CBaseStation*> carried;
  if (m_manager != nullptr) {
    m_manager->RefreshBaseStations();
    // Only on the AskWhichUnonfNetwork node are stations with an empty network name listed first,
    // one row each.
    if (GetNodeName() == uinode::AskWhichUnonfNetwork) {
      std::vector<CBaseStation*> unnamed;
      m_manager->GetBaseStationsOnNetwork(std::u16string(), &unnamed, m_unconfiguredOnly);
      for (CBaseStation* s : unnamed) {
        if (s == nullptr) continue;
        AddRow(m_list, NameOrPlaceholder(s->m_name), s);
        carried.push_back(s);
      }
    }
    std::vector<std::u16string> names;
    m_manager->GetNetworkNames(&names, m_unconfiguredOnly, false);
    for (const std::u16string& name : names) {
      // One row per network name with the station found by that name; a name whose station is
      // already listed is skipped, and a name without a station still gets a row with null item
      // data.
      CBaseStation* s = m_manager->FindBaseStationByNetworkName(name);
      if (s != nullptr && std::find(carried.begin(), carried.end(), s) != carried.end()) continue;
      AddRow(m_list, NameOrPlaceholder(name), s);
      carried.push_back(s);
    }
  }
  const bool rows = m_list.GetItemCount() > 0;
  UINT intro = rows ? IDS_SELECT_NETWORK : IDS_NO_NETWORKS_FOUND;
  // With the unconfigured-only flag, the intro texts for networks of new stations replace the
  // general ones.
  if (m_unconfiguredOnly) intro = rows ? IDS_SELECT_UNCONF_NETWORK : IDS_NO_STATIONS_FOUND;
  SetDlgItemText(IDC_SN_INTRO, fw::LoadResString(intro));
  // The remembered row is reselected; failing that, the first row is selected.
  if (rows && !m_chosen.SelectIn(m_list)) m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UpdateButtons();
  return TRUE;
}

BOOL CSelectNetworkPage::UpdateBaseStationFromPage() {
  // A row without a station, or no selection, makes the page forget the remembered row.
  m_chosen.Remember(GetSelectedStation());
  return TRUE;
}

void CSelectNetworkPage::UpdateButtons() {
  // Next is enabled whatever is selected, even a row with no station; Identify needs a selected
  // row whose station is a base station.
  EnableWizardNext(this, TRUE);
  CBaseStation* selected = GetSelectedStation();
  ::EnableWindow(GetDlgItem(IDC_SN_IDENTIFY), selected != nullptr && selected->m_isBaseStation);
}

CBaseStation* CSelectNetworkPage::GetSelectedStation() const { return StationOfSelectedRow(m_list); }

void CSelectNetworkPage::ScanAgain() {
  if (m_manager == nullptr) return;
  // The list's stations go away with the rescan: its rows first.
  m_list.DeleteAllItems();
  m_manager->Rescan(true);
  if (!::IsWindow(m_hWnd)) return;
  UpdatePageFromBaseStation();
}

int32_t CSelectNetworkPage::CurrentNetwork(std::u16string* network) {
  int32_t status = kRetryStatus;
  // Up to five attempts are made while the manager returns kRetryStatus, with 100 ms through
  // WizardMs between them; e.g. retry, retry, 0 makes three calls and two sleeps. The last status
  // is returned, and only Identify calls this, after checking m_manager.
  for (int attempt = 0; attempt < 5 && status == kRetryStatus; ++attempt) {
    if (attempt > 0) Sleep(WizardMs(100));
    status = m_manager->GetCurrentSSID(network);
  }
  return status;
}

void CSelectNetworkPage::Identify() {
  CBaseStation* station = GetSelectedStation();
  if (station == nullptr || m_manager == nullptr) return;
  // A station found by discovery but not resolved over wireless blinks at once, without any
  // network check.
  if (station->m_foundByDiscovery && !station->m_resolvedOverWireless) {
    m_manager->StartBlinking(station);
    return;
  }
  std::u16string associated;
  // When the PC is already on the station's network, the station blinks without switching.
  if (CurrentNetwork(&associated) == 0 && associated == station->m_networkName) {
    m_manager->StartBlinking(station);
    return;
  }
  // The switch is confirmed once per page; answering No leaves the flag set, so the next Identify
  // asks again.
  if (m_askBeforeSwitching) {
    if (WizardMessageBox(IDS_IDENTIFY_SWITCH_NETWORK, MB_YESNO | MB_ICONWARNING) != IDYES) return;
    m_askBeforeSwitching = false;
  }
  // A failed profile preparation ends Identify without a message; a failed connection shows one.
  if (m_manager->PrepareWirelessProfile(station) != 0) return;
  if (!m_manager->ConnectTo(true, station->m_networkName, std::u16string(), false, true)) {
    WizardMessageBox(IDS_IDENTIFY_CONNECT_FAILED, MB_OK | MB_ICONSTOP);
    return;
  }
  // After connecting, discovery is run for this station before it is told to blink.
  m_manager->DetectBaseStations(true, station);
  m_manager->StartBlinking(station);
}
