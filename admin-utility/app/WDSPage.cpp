/*
 * The "WDS" tab: it fills its switch, role box, "allow clients" box, main-station edit and peer
 * list from the record's raSt, wdFl and wdLs, and keeps the peers in m_peers row for row with the
 * list control. Storing takes one of three paths: clear WDS when the radio left "create", hand
 * back the flags and list as filled when nothing changed, or compose new ones. While it is the
 * active page, a role or switch change moves the Internet tab's connection kind, and the clients
 * box and main station are copied into that tab's WDS sub-page. m_filling silences that syncing
 * during a fill, and m_nesting marks a switch run from RefreshEnabling rather than a click.
 */
#include "admin-utility/app/WDSPage.h"

#include <commctrl.h>

#include <cstring>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/ConnectionControls.h"
#include "admin-utility/app/EditAccessControlDialog.h"
#include "admin-utility/app/InternetPage.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Controls.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// Only a station whose raSt equals this may have WDS switched on; any other value leaves the
// switch unchecked and disabled.
constexpr uint32_t kRadioCreate = 0;  // raSt: the station makes its own network
// Character limit of the main-station edit: six two-digit hexadecimal pairs with five separators.
constexpr int kMacLimit = 17;
// Both widths are scaled with ScaleForWindow for the window's DPI.
constexpr int kMacColumnWidth = 140;  // pixels at 96 DPI
constexpr int kDescriptionColumnWidth = 280;
// The controls LayOutRole moves and shows as one block.
const int kListControls[] = {IDC_WDS_LIST, IDC_WDS_ADD, IDC_WDS_EDIT, IDC_WDS_REMOVE};

}  // namespace

// m_listMoved starts true because the template places the list below the main-station row.
WDSPage::WDSPage()
    : ConfigPage(IDD_WDS_PAGE),
      m_changes(0),
      m_listMoved(true),
      m_nesting(0),
      m_filling(false),
      m_listOffset(0),
      m_hasLoadedMain(false),
      m_loadedMain{} {
  BindCommand(IDC_WDS_ENABLE, [this] { OnEnableClick(); });
  BindControl(CBN_SELCHANGE, IDC_WDS_ROLE, [this] { OnRoleChange(); });
  // An edit-change of the role box lays the page out again just as a selection change does.
  BindControl(CBN_EDITCHANGE, IDC_WDS_ROLE, [this] { OnRoleChange(); });
  BindCommand(IDC_WDS_CLIENTS, [this] { OnClientsClick(); });
  BindControl(EN_CHANGE, IDC_WDS_MAIN, [this] { OnMainStationChange(); });
  BindCommand(IDC_WDS_ADD, [this] { OnAdd(); });
  BindCommand(IDC_WDS_EDIT, [this] { OnEdit(); });
  BindCommand(IDC_WDS_REMOVE, [this] { OnRemove(); });
  BindNotify(IDC_WDS_LIST, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    // A double-click on empty space, with no row selected, opens no dialog.
    if (GetFirstSelectedListRow(m_hWnd, IDC_WDS_LIST) >= 0) OnEdit();
    return 0;
  });
  BindNotify(IDC_WDS_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    UpdateRowButtons();
    return 0;
  });
}

BOOL WDSPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  // The edit is subclassed before its limit is set, so typed text goes through the filter.
  m_mainStation.SubclassDlgItem(IDC_WDS_MAIN, m_hWnd);
  m_mainStation.SetLengthLimit(kMacLimit);
  CListCtrl list(GetDlgItem(IDC_WDS_LIST));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, fw::LoadResString(IDS_WDS_COLUMN_MAC).c_str(), fw::ScaleForWindow(m_hWnd, kMacColumnWidth));
  list.InsertColumn(1, fw::LoadResString(IDS_WDS_COLUMN_DESCRIPTION).c_str(),
                    fw::ScaleForWindow(m_hWnd, kDescriptionColumnWidth));
  // A main station has no main-station row: its list moves up into the
  // row's place, as far as the template puts the list below the row.
  RECT row = CWnd(GetDlgItem(IDC_WDS_MAIN)).GetRectInParent();
  RECT listRect = list.GetRectInParent();
  // Measured from the template before any fill has moved the list. LayOutRole moves by exactly
  // this, so the list then sits at the row's old top.
  m_listOffset = listRect.top - row.top;
  return TRUE;
}

int WDSPage::Role() const {
  const int role = GetComboSelection(m_hWnd, IDC_WDS_ROLE);
  // No selection (-1) or any unknown index counts as main.
  return role == kWdsRemote || role == kWdsRelay ? role : kWdsMain;
}

bool WDSPage::Enabled() const { return GetDlgItemCheck(m_hWnd, IDC_WDS_ENABLE) == BST_CHECKED; }

bool WDSPage::IsActivePage() const {
  // The sheet pointer set on the page is preferred. GetSheet is only a fallback.
  CPropertySheet* sheet = m_propertySheet != nullptr ? m_propertySheet : GetSheet();
  return sheet != nullptr && sheet->GetActivePage() == this;
}

// ---------------------------------------------------------------------------
// Filling and storing

void WDSPage::WriteRow(int row, const MacListEntry& entry, bool insert) {
  CListCtrl list(GetDlgItem(IDC_WDS_LIST));
  const std::wstring mac = fw::Utf8ToWide(MacAddressText(entry.mac));
  // insert adds a new row at `row`. Otherwise row `row` must already exist and only its texts are
  // replaced.
  if (insert)
    list.InsertItem(row, mac.c_str());
  else
    list.SetItemText(row, 0, mac.c_str());
  list.SetItemText(row, 1, fw::Utf8ToWide(MacEntryText(entry)).c_str());
}

void WDSPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  // Setting the controls below fires their change handlers. m_filling keeps those from pushing the
  // half-filled state into the Internet tab.
  m_filling = true;
  const bool editable = r.raSt == kRadioCreate;
  // For example, a record with the main flag but raSt other than kRadioCreate shows the switch off
  // and greyed, while the flags stay in the record.
  SetDlgItemCheck(m_hWnd, IDC_WDS_ENABLE, editable && (r.wdFl & (kWdsFlagMain | kWdsFlagRemote)) != 0);
  EnableDlgItem(m_hWnd, IDC_WDS_ENABLE, editable);
  SetComboSelection(m_hWnd, IDC_WDS_ROLE, WdsRoleFromFlags(r.wdFl));
  SetDlgItemCheck(m_hWnd, IDC_WDS_CLIENTS, (r.wdFl & kWdsFlagClients) != 0 ? BST_CHECKED : BST_UNCHECKED);

  CListCtrl(GetDlgItem(IDC_WDS_LIST)).DeleteAllItems();
  const WdsPeers split = SplitWdsList(r.wdFl, r.wdLs);
  m_peers = split.peers;
  m_hasLoadedMain = split.hasMain;
  m_loadedMain = split.main;
  SetDlgItemTextUtf8(m_hWnd, IDC_WDS_MAIN, split.hasMain ? MacAddressText(split.main.mac) : std::string());
  for (size_t i = 0; i < m_peers.size(); ++i) WriteRow(static_cast<int>(i), m_peers[i], true);
  // The fill is the baseline: rows added above are not changes.
  m_changes = 0;
  LayOutRole();
  UpdateEnabling();
  // Taken after LayOutRole and UpdateEnabling, so the snapshot matches the controls exactly as the
  // user first sees them.
  m_loadedShown = ShownNow();
  m_loadedFlags = r.wdFl;
  m_loadedList = r.wdLs;
  m_loadedRadio = r.raSt;
  m_filling = false;
}

WDSPage::Shown WDSPage::ShownNow() const {
  return Shown(GetDlgItemCheck(m_hWnd, IDC_WDS_ENABLE), GetComboSelection(m_hWnd, IDC_WDS_ROLE),
               GetDlgItemCheck(m_hWnd, IDC_WDS_CLIENTS), GetDlgItemText(IDC_WDS_MAIN));
}

BOOL WDSPage::ValidatePage() {
  // A page with WDS off has nothing to check.
  if (m_record == nullptr || m_hWnd == nullptr || !Enabled()) return TRUE;
  const int role = Role();
  const std::string main = GetDlgItemTextUtf8(m_hWnd, IDC_WDS_MAIN);
  uint8_t mac[6];
  // Typed text that names no station is never the station's own.
  if (role != kWdsMain && !main.empty() && !ParseMacAddressField(main, mac))
    return RefuseWith(IDS_WDS_NO_MAIN, IDC_WDS_MAIN);
  // A main without remotes, a remote or relay without its main station:
  // refused unless the station holds the role without them.
  if (role == kWdsMain ? !m_peers.empty() : !main.empty()) return TRUE;
  // A trial copy with raSt forced to create and an empty list. The rules judge the role as this
  // page would store it, without touching the record.
  BaseStation stored = *m_record;
  stored.raSt = kRadioCreate;
  stored.wdFl = WdsFlags(true, role, GetDlgItemCheck(m_hWnd, IDC_WDS_CLIENTS) == BST_CHECKED);
  stored.wdLs.clear();
  const RefusedSetting refused = FirstRefusedOnWdsTab(stored, StationHolds());
  if (!refused) return TRUE;
  return RefuseSetting(refused, stored, refused.fault == SettingFault::kWdsRemotesMissing ? IDC_WDS_LIST : IDC_WDS_MAIN);
}

BOOL WDSPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  // m_loadedRadio is raSt as filled, so a difference means another page changed it after the fill.
  // A raSt that was already non-create at the fill falls through to the disabled-switch test and
  // stays as it was.
  if (r.raSt != kRadioCreate && r.raSt != m_loadedRadio) {
    // The user has just made the station join another network or turned
    // its radio off: it is no longer part of a WDS.
    r.wdFl = 0;
    r.wdLs.clear();
    return TRUE;
  }
  // A station that does not make its own network shows WDS off and
  // unchangeable; what it keeps for the day it does again stays.
  if (!IsDlgItemEnabled(m_hWnd, IDC_WDS_ENABLE)) return TRUE;
  // m_changes counts list edits. ShownNow covers the other controls. Both unchanged hands back
  // bits and entries the page cannot show.
  if (m_changes == 0 && ShownNow() == m_loadedShown) {
    r.wdFl = m_loadedFlags;
    r.wdLs = m_loadedList;
    return TRUE;
  }
  const bool enabled = Enabled();
  const int role = Role();
  MacListEntry main{};
  if (enabled && role != kWdsMain) {
    // A remote or relay without its main station cannot be stored.
    if (!ParseMacAddressField(GetDlgItemTextUtf8(m_hWnd, IDC_WDS_MAIN), main.mac)) return FALSE;
    // The same MAC as the loaded main station keeps that entry whole, so its description survives.
    if (m_hasLoadedMain && std::memcmp(m_loadedMain.mac, main.mac, 6) == 0) main = m_loadedMain;
  }
  r.wdFl = WdsFlags(enabled, role, GetDlgItemCheck(m_hWnd, IDC_WDS_CLIENTS) == BST_CHECKED);
  r.wdLs = ComposeWdsList(enabled, role, main, m_peers);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The switch, the role and the enabling

void WDSPage::UpdateEnabling() {
  const bool enabled = Enabled();
  for (int id : {IDC_WDS_ROLE, IDC_WDS_CLIENTS, IDC_WDS_MAIN_LABEL, IDC_WDS_MAIN, IDC_WDS_LIST,
                 IDC_WDS_ROLE_MAIN_TEXT, IDC_WDS_ROLE_REMOTE_TEXT, IDC_WDS_ROLE_RELAY_TEXT})
    EnableDlgItem(m_hWnd, id, enabled);
  // The row buttons also depend on the selection and the peer count, so they are set separately.
  UpdateRowButtons();
}

void WDSPage::UpdateRowButtons() {
  if (m_hWnd == nullptr) return;
  const bool enabled = Enabled();
  const bool selected = GetFirstSelectedListRow(m_hWnd, IDC_WDS_LIST) >= 0;
  // Add greys out once kMaxPeers (4) peers are listed.
  EnableDlgItem(m_hWnd, IDC_WDS_ADD, enabled && static_cast<int>(m_peers.size()) < kMaxPeers);
  EnableDlgItem(m_hWnd, IDC_WDS_EDIT, enabled && selected);
  EnableDlgItem(m_hWnd, IDC_WDS_REMOVE, enabled && selected);
}

void WDSPage::LayOutRole() {
  const int role = Role();
  const bool mainRow = role != kWdsMain;
  ShowDlgItem(m_hWnd, IDC_WDS_MAIN_LABEL, mainRow);
  ShowDlgItem(m_hWnd, IDC_WDS_MAIN, mainRow);
  // m_listMoved keeps the moves from adding up. For example, with an offset of 30, main moves the
  // list up 30 once. Remote leaves it there, hidden. Relay moves it back down 30.
  if (role == kWdsMain && m_listMoved) {
    for (int id : kListControls) MoveDlgItemBy(m_hWnd, id, 0, -m_listOffset);
    m_listMoved = false;
  } else if (role == kWdsRelay && !m_listMoved) {
    for (int id : kListControls) MoveDlgItemBy(m_hWnd, id, 0, m_listOffset);
    m_listMoved = true;
  }
  // A remote has its main station and no peers of its own.
  for (int id : kListControls) ShowDlgItem(m_hWnd, id, role != kWdsRemote);
}

void WDSPage::OnRoleChange() {
  LayOutRole();
  SyncInternetPage();
}

void WDSPage::SwitchWDS() {
  if (m_record == nullptr) return;
  if (Enabled()) {
    // WDS with a WPA mode needs the "WPAW" capability. Without it the box is unchecked again, and
    // JoinAsRemote reports false.
    if (IsWpaMode(m_record->raWM) && !m_record->HasCapability(FourCC("WPAW"))) {
      ErrorDialog::ShowMessage(IDS_WDS_WITH_WPA);
      SetDlgItemCheck(m_hWnd, IDC_WDS_ENABLE, BST_UNCHECKED);
      UpdateEnabling();
      return;
    }
    // Only a direct click (m_nesting 0) turns "allow clients" on and mirrors it. RefreshEnabling
    // leaves the box as it is.
    if (m_nesting == 0) {
      SetDlgItemCheck(m_hWnd, IDC_WDS_CLIENTS, BST_CHECKED);
      OnClientsClick();
    }
  }
  UpdateEnabling();
  SyncInternetPage();
}

void WDSPage::OnEnableClick() { SwitchWDS(); }

void WDSPage::RefreshEnabling() {
  // The counter, not a flag, so nested calls still see a non-zero value until the outermost one
  // returns.
  ++m_nesting;
  LayOutRole();
  SwitchWDS();
  --m_nesting;
}

// The Internet tab follows this tab's role: a remote or relay reaches the
// Internet through WDS; switching WDS off or to main leaves it on Ethernet.
void WDSPage::SyncInternetPage() {
  // Only a change the user makes on this tab moves the Internet tab. Fills and calls from the
  // Internet tab itself do not.
  if (m_filling || !IsActivePage()) return;
  InternetPage* internet = FindShownPage<InternetPage>(*this, kConfigPageInternet);
  if (internet == nullptr) return;
  const BOOL sync = internet->IsSyncEnabled();
  // The Internet tab's sync is off while it is switched, so it does not call back into this page.
  // Its previous setting is then restored.
  internet->SetSyncEnabled(FALSE);
  if (Enabled() && Role() != kWdsMain) {
    internet->OnSubPageActivated(kSubPageWDS);
  } else if (internet->GetSelectedSubPage() == kSubPageWDS) {
    internet->OnSubPageActivated(kSubPageEthernet);
  }
  internet->OnConnectionChange();
  internet->SetSyncEnabled(sync);
}

// ---------------------------------------------------------------------------
// Mirroring with the Internet tab's WDS sub-page

void WDSPage::OnClientsClick() {
  if (m_filling || !IsActivePage()) return;
  InternetPage* internet = FindShownPage<InternetPage>(*this, kConfigPageInternet);
  ConfigPage* sub = internet != nullptr ? internet->SubPage(kSubPageWDS) : nullptr;
  if (sub == nullptr || sub->m_hWnd == nullptr) return;
  const BOOL sync = sub->IsSyncEnabled();
  sub->SetSyncEnabled(FALSE);
  SetDlgItemCheck(sub->m_hWnd, IDC_WDSI_CLIENTS, GetDlgItemCheck(m_hWnd, IDC_WDS_CLIENTS));
  sub->SetSyncEnabled(sync);
}

void WDSPage::OnMainStationChange() {
  // The own sync test stops text set by MirrorMainStation from being copied straight back.
  if (m_filling || !IsActivePage() || !IsSyncEnabled()) return;
  InternetPage* internet = FindShownPage<InternetPage>(*this, kConfigPageInternet);
  ConfigPage* sub = internet != nullptr ? internet->SubPage(kSubPageWDS) : nullptr;
  if (sub == nullptr || sub->m_hWnd == nullptr) return;
  const BOOL sync = sub->IsSyncEnabled();
  sub->SetSyncEnabled(FALSE);
  sub->SetDlgItemText(IDC_WDSI_MAC, GetDlgItemText(IDC_WDS_MAIN));
  sub->SetSyncEnabled(sync);
}

void WDSPage::MirrorMainStation(const std::wstring& text) {
  if (m_hWnd == nullptr) return;
  const BOOL sync = IsSyncEnabled();
  // Sync off, so the EN_CHANGE from this text does not echo into the Internet tab.
  SetSyncEnabled(FALSE);
  SetDlgItemText(IDC_WDS_MAIN, text);
  SetSyncEnabled(sync);
}

void WDSPage::MirrorClients(bool allow) {
  if (m_hWnd == nullptr) return;
  SetDlgItemCheck(m_hWnd, IDC_WDS_CLIENTS, allow ? BST_CHECKED : BST_UNCHECKED);
}

bool WDSPage::JoinAsRemote() {
  if (m_hWnd == nullptr) return true;
  const BOOL sync = IsSyncEnabled();
  SetSyncEnabled(FALSE);
  SetDlgItemCheck(m_hWnd, IDC_WDS_ENABLE, BST_CHECKED);
  // Main or no selection becomes remote. A relay stays a relay.
  if (GetComboSelection(m_hWnd, IDC_WDS_ROLE) <= kWdsMain) SetComboSelection(m_hWnd, IDC_WDS_ROLE, kWdsRemote);
  RefreshEnabling();
  SetSyncEnabled(sync);
  // False when SwitchWDS unchecked the box again.
  return Enabled();
}

void WDSPage::LeaveWDS() {
  if (m_hWnd == nullptr) return;
  const BOOL sync = IsSyncEnabled();
  SetSyncEnabled(FALSE);
  SetDlgItemCheck(m_hWnd, IDC_WDS_ENABLE, BST_UNCHECKED);
  RefreshEnabling();
  SetSyncEnabled(sync);
}

// ---------------------------------------------------------------------------
// The peer list

void WDSPage::AddOrReplace(const MacListEntry& key, const MacListEntry& entry) {
  // Entries are matched by MAC. OnAdd passes the new entry as its own key, so adding a MAC already
  // listed replaces that row instead of duplicating it.
  for (size_t i = 0; i < m_peers.size(); ++i) {
    if (std::memcmp(m_peers[i].mac, key.mac, 6) != 0) continue;
    m_peers[i] = entry;
    WriteRow(static_cast<int>(i), entry, false);
    ++m_changes;
    return;
  }
  m_peers.push_back(entry);
  WriteRow(static_cast<int>(m_peers.size()) - 1, entry, true);
  ++m_changes;
}

void WDSPage::OnAdd() {
  if (!Enabled() || static_cast<int>(m_peers.size()) >= kMaxPeers) return;
  MacListEntry entry{};
  if (EditAccessControlDialog::RunForWDS(this, nullptr, entry)) AddOrReplace(entry, entry);
  UpdateRowButtons();
}

void WDSPage::OnEdit() {
  const int row = GetFirstSelectedListRow(m_hWnd, IDC_WDS_LIST);
  if (!Enabled() || row < 0 || row >= static_cast<int>(m_peers.size())) return;
  // Copied before the dialog runs: it is both the dialog's starting values and the key for finding
  // the row to replace.
  const MacListEntry old = m_peers[row];
  MacListEntry entry{};
  if (EditAccessControlDialog::RunForWDS(this, &old, entry)) AddOrReplace(old, entry);
  UpdateRowButtons();
}

void WDSPage::OnRemove() {
  CListCtrl list(GetDlgItem(IDC_WDS_LIST));
  // From the last row down, so deleting a row does not shift the indices of selected rows still to
  // come. Each removed row counts as one change.
  for (int row = list.GetItemCount() - 1; row >= 0; --row) {
    if ((list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    list.DeleteItem(row);
    if (row < static_cast<int>(m_peers.size())) m_peers.erase(m_peers.begin() + row);
    ++m_changes;
  }
  UpdateRowButtons();
}
