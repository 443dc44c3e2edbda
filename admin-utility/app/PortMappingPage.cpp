/*
 * Edits the station's port-mapping table, pmTa, in a list view. m_loadedEntries and
 * m_loadedNetwork hold what the record had when the page was filled, m_entries matches the list
 * rows one for one, m_shownNetwork is the network those rows are in, and m_changes counts edits.
 * While nothing was edited and the DHCP network is the loaded one, the station's table is written
 * back exactly. Otherwise every host is moved into the current network. Add, edit and import go
 * through AddOrReplace, and OnRemove deletes rows and entries together.
 */
#include "admin-utility/app/PortMappingPage.h"

#include <commctrl.h>

#include <algorithm>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/EditPortMappingDialog.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/lib/ListFiles.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/win32/SnapshotFile.h"
#include "framework/Controls.h"
#include "framework/Dpi.h"
#include "framework/FileDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

constexpr int kColumnWidth = 128;  // pixels at 96 DPI

// Widens each wchar_t to char16_t. Both are UTF-16 on Windows, so the path is kept.
std::u16string Path16(const std::wstring& path) { return std::u16string(path.begin(), path.end()); }

PortMappingEntry InNetwork(PortMappingEntry entry, uint32_t network) {
  entry.address = network | (entry.address & 0xFF);
  return entry;
}

}  // namespace

PortMappingPage::PortMappingPage() : ConfigPage(IDD_PORT_MAPPING_PAGE), m_changes(0) {
  BindCommand(IDC_PMP_ADD, [this] { OnAdd(); });
  BindCommand(IDC_PMP_EDIT, [this] { OnEdit(); });
  BindCommand(IDC_PMP_REMOVE, [this] { OnRemove(); });
  BindCommand(IDC_PMP_IMPORT, [this] { OnImport(); });
  BindCommand(IDC_PMP_EXPORT, [this] { OnExport(); });
  BindCommand(IDC_PMP_REVERT, [this] { OnRevert(); });
  BindNotify(IDC_PMP_LIST, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    if (GetFirstSelectedListRow(m_hWnd, IDC_PMP_LIST) >= 0) OnEdit();
    return 0;
  });
  // Any selection change re-evaluates the Edit and Remove buttons.
  BindNotify(IDC_PMP_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    RefreshButtons();
    return 0;
  });
}

BOOL PortMappingPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  CListCtrl list(GetDlgItem(IDC_PMP_LIST));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  const int width = fw::ScaleForWindow(m_hWnd, kColumnWidth);
  list.InsertColumn(0, fw::LoadResString(IDS_PM_COLUMN_PUBLIC_PORT).c_str(), width);
  list.InsertColumn(1, fw::LoadResString(IDS_PM_COLUMN_PRIVATE_ADDRESS).c_str(), width);
  list.InsertColumn(2, fw::LoadResString(IDS_PM_COLUMN_PRIVATE_PORT).c_str(), width);
  return TRUE;
}

void PortMappingPage::SetSyncEnabled(BOOL enabled) {
  ConfigPage::SetSyncEnabled(enabled);
  if (m_hWnd == nullptr) return;
  EnableDlgItem(m_hWnd, IDC_PMP_LIST, enabled);
  RefreshButtons();
}

BOOL PortMappingPage::OnSetActive() {
  const BOOL result = ConfigPage::OnSetActive();
  // The hosts follow the DHCP network the Network tab shows now, which the
  // record learns only when that tab is saved.
  ConfigDialog* window = FindConfigDialog();
  // Saves the Network tab into the record first, so that dhBg is current before FollowNetwork.
  // This is skipped while reloading, and when that tab has not been shown.
  if (window != nullptr && !window->IsReloading() && window->IsPageShown(kConfigPageNetwork))
    window->GetPage(kConfigPageNetwork)->UpdateBaseStationFromPage();
  FollowNetwork();
  EnableDlgItem(m_hWnd, IDC_PMP_LIST, Editable());
  RefreshButtons();
  return result;
}

void PortMappingPage::RefreshButtons() {
  if (m_hWnd == nullptr) return;
  const bool editable = Editable();
  // Add and Import are greyed once the list holds kMaxPortMappings entries.
  const bool room = m_entries.size() < kMaxPortMappings;
  const bool selected = GetFirstSelectedListRow(m_hWnd, IDC_PMP_LIST) >= 0;
  EnableDlgItem(m_hWnd, IDC_PMP_ADD, editable && room);
  EnableDlgItem(m_hWnd, IDC_PMP_IMPORT, editable && room);
  EnableDlgItem(m_hWnd, IDC_PMP_EDIT, editable && selected);
  EnableDlgItem(m_hWnd, IDC_PMP_REMOVE, editable && selected);
  EnableDlgItem(m_hWnd, IDC_PMP_EXPORT, editable && !m_entries.empty());
  // Revert is offered only after an add, edit, remove or import.
  EnableDlgItem(m_hWnd, IDC_PMP_REVERT, editable && m_changes > 0);
}

void PortMappingPage::WriteRow(int row, const PortMappingEntry& entry, bool insert) {
  CListCtrl list(GetDlgItem(IDC_PMP_LIST));
  const std::wstring publicPort = fw::FormatString(L"%u", static_cast<unsigned>(entry.publicPort));
  if (insert)
    list.InsertItem(row, publicPort.c_str());
  else
    list.SetItemText(row, 0, publicPort.c_str());
  const uint32_t a = entry.address;
  // Printed high byte first. Example: 0x0A000119 shows as 10.0.1.25.
  list.SetItemText(row, 1, fw::FormatString(L"%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF).c_str());
  list.SetItemText(row, 2, fw::FormatString(L"%u", static_cast<unsigned>(entry.privatePort)).c_str());
}

void PortMappingPage::AddOrReplace(const PortMappingEntry& key, const PortMappingEntry& entry) {
  bool appended = false;
  // appended tells WriteRow whether to insert a new row or overwrite the one found for key. A
  // negative row changes neither the list nor m_changes.
  const int row = AddOrReplacePortMapping(m_entries, key, entry, kMaxPortMappings, &appended);
  if (row < 0) return;
  WriteRow(row, entry, appended);
  ++m_changes;
}

// ---------------------------------------------------------------------------
// Filling and storing

void PortMappingPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  m_loadedEntries = m_record->pmTa;
  m_loadedNetwork = m_record->dhBg & 0xFFFFFF00u;
  ShowLoadedEntries();
}

// Each host as the station has it, one outside the DHCP network too: what
// the list shows is what an untouched list writes back.
void PortMappingPage::ShowLoadedEntries() {
  CListCtrl(GetDlgItem(IDC_PMP_LIST)).DeleteAllItems();
  m_entries.clear();
  // Filled through AddOrReplace so that the rows and m_entries are built the same way as for
  // edits. m_changes is reset afterwards because AddOrReplace counted each entry.
  for (const PortMappingEntry& entry : m_loadedEntries) AddOrReplace(entry, entry);
  m_changes = 0;
  m_shownNetwork = m_loadedNetwork;
  RefreshButtons();
}

// Hosts are on the network NAT shares. A station that shares none (it
// hands out the provider's block, or nothing) leaves them where they are:
// that block is no network of the station's own.
uint32_t PortMappingPage::HostNetwork() const {
  // With raDS or raNA at 0, hosts stay on the network the page was filled with.
  if (m_record->raDS == 0 || m_record->raNA == 0) return m_loadedNetwork;
  return m_record->dhBg & 0xFFFFFF00u;
}

// A new DHCP network takes every host into it; back on the network the
// list was filled with, an untouched list shows the station's own hosts
// again.
void PortMappingPage::FollowNetwork() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const uint32_t network = HostNetwork();
  if (network == m_shownNetwork) return;
  // An untouched list that is back on its loaded network shows the station's own entries again,
  // including hosts outside that network.
  if (m_changes == 0 && network == m_loadedNetwork) {
    ShowLoadedEntries();
    return;
  }
  // Otherwise every row is moved and rewritten in place. Moving is not counted in m_changes.
  for (size_t row = 0; row < m_entries.size(); ++row) {
    m_entries[row] = InNetwork(m_entries[row], network);
    WriteRow(static_cast<int>(row), m_entries[row], false);
  }
  m_shownNetwork = network;
}

BOOL PortMappingPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const uint32_t network = HostNetwork();
  // The station's table is written back exactly, so hosts outside the DHCP network survive.
  if (m_changes == 0 && network == m_loadedNetwork) {
    m_record->pmTa = m_loadedEntries;
    return TRUE;
  }
  std::vector<PortMappingEntry> entries;
  for (const PortMappingEntry& entry : m_entries)
    entries.push_back(network == m_shownNetwork ? entry : InNetwork(entry, network));
  m_record->pmTa = entries;
  return TRUE;
}

// ---------------------------------------------------------------------------
// The list's buttons

void PortMappingPage::OnAdd() {
  if (!Editable() || m_record == nullptr || m_entries.size() >= kMaxPortMappings) return;
  PortMappingEntry entry{};
  // The new entry serves as its own key, so it replaces a matching entry or is appended.
  if (EditPortMappingDialog::RunAdd(this, *m_record, m_entries, entry)) AddOrReplace(entry, entry);
  RefreshButtons();
}

void PortMappingPage::OnEdit() {
  const int row = GetFirstSelectedListRow(m_hWnd, IDC_PMP_LIST);
  if (!Editable() || m_record == nullptr || row < 0 || row >= static_cast<int>(m_entries.size())) return;
  const PortMappingEntry old = m_entries[row];
  PortMappingEntry entry = old;
  // The old entry is the key, so the edited one replaces its own row.
  if (EditPortMappingDialog::RunEdit(this, entry, *m_record, m_entries, row)) AddOrReplace(old, entry);
  RefreshButtons();
}

void PortMappingPage::OnRemove() {
  if (!Editable()) return;
  CListCtrl list(GetDlgItem(IDC_PMP_LIST));
  // Goes back to front, so deleting a row does not shift rows not yet visited.
  for (int row = list.GetItemCount() - 1; row >= 0; --row) {
    if ((list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    list.DeleteItem(row);
    if (row < static_cast<int>(m_entries.size())) m_entries.erase(m_entries.begin() + row);
    ++m_changes;
  }
  RefreshButtons();
}

// Rereads pmTa and dhBg from the record, and ShowLoadedEntries resets m_changes.
void PortMappingPage::OnRevert() { UpdatePageFromBaseStation(); }

// ---------------------------------------------------------------------------
// Files

void PortMappingPage::OnImport() {
  if (!Editable()) return;
  std::wstring path;
  if (ChooseListFile(m_hWnd, IDS_PM_FILE_NAME, false, &path)) ImportFrom(path);
}

void PortMappingPage::OnExport() {
  if (!Editable()) return;
  std::wstring path;
  if (ChooseListFile(m_hWnd, IDS_PM_FILE_NAME, true, &path)) ExportTo(path);
}

void PortMappingPage::ImportFrom(const std::wstring& path) {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  std::vector<uint8_t> bytes;
  if (ReadConfigFile(Path16(path), bytes) != kNoErr) {
    ErrorDialog::ShowMessage(IDS_PM_READ_FAILED);
    return;
  }
  const std::vector<PortMappingEntry> read =
      ReadPortMappingList(std::string(bytes.begin(), bytes.end()), m_record->dhBg);
  const size_t fresh = CountNewPortMappings(m_entries, read);
  // Clamped so that a list already over the cap gives 0 rather than wrapping around.
  const size_t room = kMaxPortMappings - std::min(kMaxPortMappings, m_entries.size());
  // The user is asked only when the import would go over the cap and some room is left. Cancelling
  // imports nothing, while with no room AddOrReplace is still called for each entry.
  if (m_entries.size() + fresh > kMaxPortMappings && room > 0 &&
      ErrorDialog::Ask(IDS_NOTE, IDS_PM_IMPORT_CAP, TRUE, static_cast<int>(room)) != IDOK)
    return;
  for (const PortMappingEntry& entry : read) AddOrReplace(entry, entry);
  RefreshButtons();
}

void PortMappingPage::ExportTo(const std::wstring& path) {
  // Exports the list as shown, moved hosts and unsaved edits included, not the record.
  const std::string text = FormatPortMappingList(m_entries);
  // The file is written aside and put in place only when every byte and the
  // close succeeded: a full or read-only disk keeps the file that was there.
  if (WriteFileReplacing(Path16(path), text.data(), text.size()) != kNoErr)
    ErrorDialog::ShowMessage(IDS_PM_WRITE_FAILED);
}
