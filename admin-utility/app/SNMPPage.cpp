/*
 * A configuration page that shows and edits the record's SNMP settings. These are two side
 * switches held as bits in snAF, their read and write passwords, and one access list merged from
 * snLW and snLL into m_list. UpdatePageFromBaseStation fills the controls and m_list from the
 * record and zeroes m_changes; UpdateBaseStationFromPage writes them back and splits m_list again.
 * In between, Add, Edit, Remove and Import change m_list and the list view together, keeping view
 * row i for m_list[i], and raise m_changes, which enables Revert.
 */
#include "admin-utility/app/SNMPPage.h"

#include <commctrl.h>
#include <commdlg.h>

#include "admin-utility/app/SNMPIPAccessDialog.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Dpi.h"
#include "framework/FileDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// Bits of snAF that are set while a side is off; a clear bit means the side is on.
constexpr uint32_t kWanOff = 1, kLanOff = 2;  // snAF
constexpr int kColumnWidth = 128;
const int kWanControls[] = {IDC_SNMP_WAN_READ_LABEL, IDC_SNMP_WAN_READ, IDC_SNMP_WAN_WRITE_LABEL, IDC_SNMP_WAN_WRITE};
const int kLanControls[] = {IDC_SNMP_LAN_READ_LABEL, IDC_SNMP_LAN_READ, IDC_SNMP_LAN_WRITE_LABEL, IDC_SNMP_LAN_WRITE};

bool Checked(HWND page, int id) { return GetDlgItemCheck(page, id) == BST_CHECKED; }

}  // namespace

SNMPPage::SNMPPage() : ConfigPage(IDD_SNMP_PAGE) {
  BindCommand(IDC_SNMP_WAN, [this] { UpdateWanControls(); });
  BindCommand(IDC_SNMP_LAN, [this] { UpdateLanControls(); });
  BindCommand(IDC_SNMP_ADD, [this] { OnAdd(); });
  BindCommand(IDC_SNMP_EDIT, [this] { OnEdit(); });
  BindCommand(IDC_SNMP_REMOVE, [this] { OnRemove(); });
  BindCommand(IDC_SNMP_IMPORT, [this] { OnImport(); });
  BindCommand(IDC_SNMP_EXPORT, [this] { OnExport(); });
  BindCommand(IDC_SNMP_REVERT, [this] { UpdatePageFromBaseStation(); });
  // Any item change in the list view, selection included, re-evaluates Edit and Remove.
  BindNotify(IDC_SNMP_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    UpdateSelectionButtons();
    return 0;
  });
  BindNotify(IDC_SNMP_LIST, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    OnEdit();
    return 0;
  });
}

BOOL SNMPPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  HWND list = GetDlgItem(IDC_SNMP_LIST);
  const UINT titles[] = {IDS_SNMP_COLUMN_ADDRESS, IDS_SNMP_COLUMN_WAN, IDS_SNMP_COLUMN_LAN};
  for (int i = 0; i < 3; ++i) {
    std::wstring title = fw::LoadResString(titles[i]);
    // A missing column title resource is thrown as kGenericErr rather than leaving a column
    // without a header.
    if (title.empty()) throw StatusCode(kGenericErr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = fw::ScaleForWindow(m_hWnd, kColumnWidth);
    column.pszText = &title[0];
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  // Controls that need a selection, entries or changes start disabled; UpdatePageFromBaseStation
  // enables them as the record warrants.
  for (int id : {IDC_SNMP_EDIT, IDC_SNMP_REMOVE, IDC_SNMP_EXPORT, IDC_SNMP_REVERT}) EnableDlgItem(m_hWnd, id, FALSE);
  return TRUE;
}

void SNMPPage::UpdateButtons() {
  EnableDlgItem(m_hWnd, IDC_SNMP_EXPORT, !m_list.empty());
  // Revert is offered once anything changed since the record was last shown.
  EnableDlgItem(m_hWnd, IDC_SNMP_REVERT, m_changes >= 1);
}

void SNMPPage::UpdateWanControls() {
  for (int id : kWanControls) EnableDlgItem(m_hWnd, id, Checked(m_hWnd, IDC_SNMP_WAN));
}

void SNMPPage::UpdateLanControls() {
  for (int id : kLanControls) EnableDlgItem(m_hWnd, id, Checked(m_hWnd, IDC_SNMP_LAN));
}

void SNMPPage::UpdateSelectionButtons() {
  const BOOL selected = GetFirstSelectedListRow(m_hWnd, IDC_SNMP_LIST) >= 0;
  EnableDlgItem(m_hWnd, IDC_SNMP_EDIT, selected);
  EnableDlgItem(m_hWnd, IDC_SNMP_REMOVE, selected);
}

void SNMPPage::SetRow(int row, const SNMPAccessEntry& entry) {
  HWND list = GetDlgItem(IDC_SNMP_LIST);
  std::wstring texts[3] = {fw::Utf8ToWide(FormatSNMPAddress(entry.address)),
                           fw::LoadResString((entry.access & kSNMPAccessWAN) ? IDS_YES : IDS_NO),
                           fw::LoadResString((entry.access & kSNMPAccessLAN) ? IDS_YES : IDS_NO)};
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  // A negative row appends: the insert index is the current item count, and the index the view
  // returns becomes the row whose other columns are filled below.
  if (row < 0) {
    item.iItem = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = &texts[0][0];
    row = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  } else {
    item.pszText = &texts[0][0];
    ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  }
  // Columns 1 and 2 are the WAN and LAN flags, shown as the Yes and No strings.
  for (int column = 1; column < 3; ++column) {
    item.iSubItem = column;
    item.pszText = &texts[column][0];
    ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  }
}

void SNMPPage::ShowAllRows() {
  ::SendDlgItemMessageW(m_hWnd, IDC_SNMP_LIST, LVM_DELETEALLITEMS, 0, 0);
  // Rows are appended in m_list order, which is what lets list view rows index m_list directly.
  for (const SNMPAccessEntry& entry : m_list) SetRow(-1, entry);
}

void SNMPPage::AddOrUpdate(uint32_t key, const SNMPAccessEntry& entry) {
  const size_t before = m_list.size();
  const size_t index = AddOrUpdateSNMPAccessEntry(m_list, key, entry);
  // If m_list grew, the entry is appended as a new row; otherwise the row at the returned index is
  // rewritten in place. The change counts either way.
  SetRow(m_list.size() > before ? -1 : static_cast<int>(index), m_list[index]);
  ++m_changes;
}

void SNMPPage::UpdatePageFromBaseStation() {
  // Without a record, or before the page window exists, there is nothing to show.
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  SetDlgItemCheck(m_hWnd, IDC_SNMP_WAN, (r.snAF & kWanOff) == 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextUtf8(m_hWnd, IDC_SNMP_WAN_READ, r.snRW);
  SetDlgItemTextUtf8(m_hWnd, IDC_SNMP_WAN_WRITE, r.snWW);
  SetDlgItemCheck(m_hWnd, IDC_SNMP_LAN, (r.snAF & kLanOff) == 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextUtf8(m_hWnd, IDC_SNMP_LAN_READ, r.snRL);
  SetDlgItemTextUtf8(m_hWnd, IDC_SNMP_LAN_WRITE, r.snWL);
  m_list = MergeSNMPAccessLists(r.snLW, r.snLL);
  ShowAllRows();
  // The shown values are the baseline again, so Revert disables until the next change.
  m_changes = 0;
  UpdateButtons();
  UpdateSelectionButtons();
  UpdateWanControls();
  UpdateLanControls();
}

BOOL SNMPPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  // Checking a side clears its off bit and unchecking sets it; other snAF bits are kept. Example:
  // snAF 3 with WAN checked and LAN unchecked gives 3 & ~1 = 2, then 2 | 2 = 2.
  r.snAF = Checked(m_hWnd, IDC_SNMP_WAN) ? (r.snAF & ~kWanOff) : (r.snAF | kWanOff);
  r.snRW = GetDlgItemTextUtf8(m_hWnd, IDC_SNMP_WAN_READ);
  r.snWW = GetDlgItemTextUtf8(m_hWnd, IDC_SNMP_WAN_WRITE);
  r.snAF = Checked(m_hWnd, IDC_SNMP_LAN) ? (r.snAF & ~kLanOff) : (r.snAF | kLanOff);
  r.snRL = GetDlgItemTextUtf8(m_hWnd, IDC_SNMP_LAN_READ);
  r.snWL = GetDlgItemTextUtf8(m_hWnd, IDC_SNMP_LAN_WRITE);
  SplitSNMPAccessList(m_list, r.snLW, r.snLL);
  return TRUE;
}

void SNMPPage::OnAdd() {
  SNMPAccessEntry entry{0, 0};
  if (!SNMPIPAccessDialog::Run(this, entry)) return;
  AddOrUpdate(entry.address, entry);
  UpdateButtons();
}

void SNMPPage::OnEdit() {
  const int row = GetFirstSelectedListRow(m_hWnd, IDC_SNMP_LIST);
  if (row < 0 || static_cast<size_t>(row) >= m_list.size()) return;
  SNMPAccessEntry entry = m_list[static_cast<size_t>(row)];
  // The key is taken before the dialog runs, so it is the address the entry had before editing
  // even if the user changes it.
  const uint32_t key = entry.address;
  if (!SNMPIPAccessDialog::Edit(this, entry)) return;
  AddOrUpdate(key, entry);
}

void SNMPPage::OnRemove() {
  // Removes selected rows one at a time, asking again for the first selected row after each
  // deletion because deleting shifts later rows up. Example: with rows 1 and 3 selected, row 1
  // goes, the former row 3 becomes row 2 and goes next.
  for (;;) {
    const int row = GetFirstSelectedListRow(m_hWnd, IDC_SNMP_LIST);
    if (row < 0 || static_cast<size_t>(row) >= m_list.size()) break;
    ::SendDlgItemMessageW(m_hWnd, IDC_SNMP_LIST, LVM_DELETEITEM, row, 0);
    m_list.erase(m_list.begin() + row);
    ++m_changes;
    UpdateButtons();
  }
}

void SNMPPage::OnImport() {
  std::wstring path;
  if (!ChooseListFile(m_hWnd, IDS_SNMP_FILE_NAME, false, &path)) return;
  ImportFromFile(path);
}

void SNMPPage::ImportFromFile(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  const std::string yes = fw::WideToUtf8(fw::LoadResString(IDS_YES));
  // Both the Yes and No strings must load and the file must read before anything is parsed; the
  // Yes string is handed to ParseSNMPAccessFile.
  if (yes.empty() || fw::LoadResString(IDS_NO).empty() || ReadConfigFile(fw::ToU16(path), bytes) != kNoErr) {
    ErrorDialog::ShowMessage(IDS_SNMP_READ_FAILED);
    return;
  }
  const std::vector<SNMPAccessEntry> imported =
      ParseSNMPAccessFile(std::string(bytes.begin(), bytes.end()), yes);
  // A file may name more addresses than the station can take: say so before
  // anything changes, and take only what fits.
  const size_t added = CountNewSNMPAddresses(m_list, imported);
  // Asks only when the new addresses would take the list past kMaxSNMPAccessEntries, and declining
  // leaves m_list untouched. Example: with 5 listed and 4 new, it asks only if the limit is below
  // 9.
  if (m_list.size() + added > kMaxSNMPAccessEntries &&
      ErrorDialog::Ask(IDS_SNMP_IMPORT_TITLE, IDS_SNMP_IMPORT_TOO_MANY, TRUE, static_cast<int>(added),
                       static_cast<int>(kMaxSNMPAccessEntries)) != IDOK) {
    return;
  }
  // ApplySNMPImport is given the limit, and its return value is added to the change count.
  m_changes += static_cast<int32_t>(ApplySNMPImport(m_list, imported, kMaxSNMPAccessEntries));
  // The view is rebuilt from m_list so its rows match the list again after the import.
  ShowAllRows();
  UpdateSelectionButtons();
  UpdateButtons();
}

void SNMPPage::OnExport() {
  std::wstring path;
  if (!ChooseListFile(m_hWnd, IDS_SNMP_FILE_NAME, true, &path)) return;
  ExportToFile(path);
}

void SNMPPage::ExportToFile(const std::wstring& path) {
  const std::string yes = fw::WideToUtf8(fw::LoadResString(IDS_YES));
  const std::string no = fw::WideToUtf8(fw::LoadResString(IDS_NO));
  const std::string text = FormatSNMPAccessFile(m_list, yes, no);
  // Nothing is written when either the Yes or the No string failed to load; that case and a failed
  // write show the same message.
  if (yes.empty() || no.empty() ||
      WriteConfigFile(fw::ToU16(path), std::vector<uint8_t>(text.begin(), text.end())) != kNoErr) {
    ErrorDialog::ShowMessage(IDS_SNMP_WRITE_FAILED);
  }
}
