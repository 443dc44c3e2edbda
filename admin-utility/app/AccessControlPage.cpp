/*
 * Keeps m_entries as a working copy of the record's acTa list, shown row for row in the list
 * control. Add, Edit, Import and Remove change both together and count each change.
 * UpdatePageFromBaseStation refills the list from the record and zeroes the count. ValidatePage
 * refuses a list longer than the station's maximum, and UpdateBaseStationFromPage writes the list
 * and the parental bit back. The list can be edited only while the record's raSt is 0.
 */
#include "admin-utility/app/AccessControlPage.h"

#include <commctrl.h>

#include <algorithm>

#include "admin-utility/app/EditAccessControlDialog.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/lib/ConnectionSettings.h"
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

constexpr uint32_t kRadioCreate = 0;        // raSt: the station makes its own network
// The parental box maps to this bit of naAF alone, and saving keeps the other bits.
constexpr uint32_t kParentalControl = 1;    // naAF bit value
// Both widths are scaled to the window's DPI in OnInitDialog.
constexpr int kIdColumnWidth = 140;         // pixels at 96 DPI
constexpr int kDescriptionColumnWidth = 250;

// Each wide code unit is copied as it is into a 16-bit one.
std::u16string Path16(const std::wstring& path) { return std::u16string(path.begin(), path.end()); }

}  // namespace

AccessControlPage::AccessControlPage() : ConfigPage(IDD_ACCESS_CONTROL_PAGE), m_changes(0) {
  BindCommand(IDC_ACL_ADD, [this] { OnAdd(); });
  BindCommand(IDC_ACL_EDIT, [this] { OnEdit(); });
  BindCommand(IDC_ACL_REMOVE, [this] { OnRemove(); });
  BindCommand(IDC_ACL_IMPORT, [this] { OnImport(); });
  BindCommand(IDC_ACL_EXPORT, [this] { OnExport(); });
  BindCommand(IDC_ACL_REVERT, [this] { OnRevert(); });
  BindNotify(IDC_ACL_LIST, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    // A double-click with no row selected opens no dialog.
    if (GetFirstSelectedListRow(m_hWnd, IDC_ACL_LIST) >= 0) OnEdit();
    return 0;
  });
  BindNotify(IDC_ACL_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    // Any item change, including a selection change, re-evaluates the buttons.
    RefreshButtons();
    return 0;
  });
}

BOOL AccessControlPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  CListCtrl list(GetDlgItem(IDC_ACL_LIST));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, fw::LoadResString(IDS_AC_COLUMN_ID).c_str(), fw::ScaleForWindow(m_hWnd, kIdColumnWidth));
  list.InsertColumn(1, fw::LoadResString(IDS_AC_COLUMN_DESCRIPTION).c_str(),
                    fw::ScaleForWindow(m_hWnd, kDescriptionColumnWidth));
  return TRUE;
}

bool AccessControlPage::Editable() const { return m_record != nullptr && m_record->raSt == kRadioCreate; }

// Zero without a record, so there is never room to add.
size_t AccessControlPage::Limit() const { return m_record != nullptr ? m_record->maAl : 0; }

void AccessControlPage::RefreshButtons() {
  if (m_hWnd == nullptr) return;
  const bool editable = Editable();
  // With a limit of 8 and 8 entries, room is false and Add and Import turn off.
  const bool room = m_entries.size() < Limit();
  // Requiring the list to be enabled keeps Edit and Remove off for a station whose list cannot be
  // edited.
  const bool selected =
      IsDlgItemEnabled(m_hWnd, IDC_ACL_LIST) && GetFirstSelectedListRow(m_hWnd, IDC_ACL_LIST) >= 0;
  EnableDlgItem(m_hWnd, IDC_ACL_ADD, editable && room);
  EnableDlgItem(m_hWnd, IDC_ACL_IMPORT, editable && room);
  EnableDlgItem(m_hWnd, IDC_ACL_EXPORT, editable && !m_entries.empty());
  EnableDlgItem(m_hWnd, IDC_ACL_REVERT, editable && m_changes > 0);
  EnableDlgItem(m_hWnd, IDC_ACL_EDIT, selected);
  EnableDlgItem(m_hWnd, IDC_ACL_REMOVE, selected);
}

void AccessControlPage::WriteRow(int row, const MacListEntry& entry, bool insert) {
  CListCtrl list(GetDlgItem(IDC_ACL_LIST));
  const std::wstring mac = fw::Utf8ToWide(MacAddressText(entry.mac));
  if (insert)
    list.InsertItem(row, mac.c_str());
  else
    list.SetItemText(row, 0, mac.c_str());
  // Column 1 holds the entry's description text, which is rewritten on insert and on replace.
  list.SetItemText(row, 1, fw::Utf8ToWide(MacEntryText(entry)).c_str());
}

void AccessControlPage::AddOrReplace(const MacListEntry* key, const MacListEntry& entry) {
  bool appended = false;
  // A negative row means nothing was stored: no row is written and no change is counted. appended
  // tells WriteRow whether to insert a new row or overwrite an existing one.
  const int row = AddOrReplaceAccessEntry(m_entries, key, entry, Limit(), &appended);
  if (row < 0) return;
  WriteRow(row, entry, appended);
  ++m_changes;
}

// ---------------------------------------------------------------------------
// Filling, checking and storing

void AccessControlPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  // Clearing first keeps list row i and m_entries[i] the same entry, which OnEdit and OnRemove
  // rely on.
  CListCtrl(GetDlgItem(IDC_ACL_LIST)).DeleteAllItems();
  // The record's own list, as long as it is: a list over the station's
  // maximum is shown whole and refused on validation.
  m_entries = m_record->acTa;
  for (size_t i = 0; i < m_entries.size(); ++i) WriteRow(static_cast<int>(i), m_entries[i], true);
  // A fresh fill counts as unchanged, so Revert starts disabled.
  m_changes = 0;
  const bool editable = Editable();
  EnableDlgItem(m_hWnd, IDC_ACL_LIST, editable);
  EnableDlgItem(m_hWnd, IDC_ACL_PARENTAL, editable);
  // A page that cannot be edited shows the box unchecked, whatever naAF holds.
  SetDlgItemCheck(m_hWnd, IDC_ACL_PARENTAL,
                  editable && (m_record->naAF & kParentalControl) != 0 ? BST_CHECKED : BST_UNCHECKED);
  RefreshButtons();
  // Edit and Remove start off whatever RefreshButtons found; a later selection turns them on
  // through LVN_ITEMCHANGED.
  EnableDlgItem(m_hWnd, IDC_ACL_EDIT, FALSE);
  EnableDlgItem(m_hWnd, IDC_ACL_REMOVE, FALSE);
}

BOOL AccessControlPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const size_t limit = Limit();
  if (m_entries.size() <= limit) return TRUE;
  // With a limit of 10 and 12 entries, over is 2, and it is passed twice to the message format.
  const int over = static_cast<int>(m_entries.size() - limit);
  ErrorDialog::ShowMessageFormatted(IDS_AC_TOO_MANY, 0, FALSE, over, over);
  FocusControl(IDC_ACL_LIST);
  return FALSE;
}

BOOL AccessControlPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  m_record->acTa = m_entries;
  // A wireless client's box is off and disabled: it says nothing about the
  // station's filter.
  if (Editable()) {
    // This is read only when editable, so a disabled box never clears the bit.
    if (GetDlgItemCheck(m_hWnd, IDC_ACL_PARENTAL) == BST_CHECKED)
      m_record->naAF |= kParentalControl;
    else
      m_record->naAF &= ~kParentalControl;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// The list's buttons

void AccessControlPage::OnAdd() {
  // This repeats the button's own rule because tests call handlers directly.
  if (!Editable() || m_entries.size() >= Limit()) return;
  MacListEntry entry{};
  // Keyed by itself: an address already in the list is updated, never twice.
  if (EditAccessControlDialog::Run(this, nullptr, entry)) AddOrReplace(&entry, entry);
  RefreshButtons();
}

void AccessControlPage::OnEdit() {
  const int row = GetFirstSelectedListRow(m_hWnd, IDC_ACL_LIST);
  // It also refuses a selected row that has no matching entry.
  if (!IsDlgItemEnabled(m_hWnd, IDC_ACL_LIST) || row < 0 || row >= static_cast<int>(m_entries.size())) return;
  // The old entry is copied before AddOrReplace changes m_entries. It is the key, so an edited
  // address replaces its own row instead of adding one.
  const MacListEntry old = m_entries[row];
  MacListEntry entry{};
  if (EditAccessControlDialog::Run(this, &old, entry)) AddOrReplace(&old, entry);
  RefreshButtons();
}

void AccessControlPage::OnRemove() {
  if (!IsDlgItemEnabled(m_hWnd, IDC_ACL_LIST)) return;
  CListCtrl list(GetDlgItem(IDC_ACL_LIST));
  // Walking from the bottom up keeps the indexes of rows not yet visited valid after each
  // deletion; each removed row counts as one change.
  for (int row = list.GetItemCount() - 1; row >= 0; --row) {
    if ((list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    list.DeleteItem(row);
    if (row < static_cast<int>(m_entries.size())) m_entries.erase(m_entries.begin() + row);
    ++m_changes;
  }
  RefreshButtons();
}

// Drops every edit on the page and zeroes the change count.
void AccessControlPage::OnRevert() { UpdatePageFromBaseStation(); }

// ---------------------------------------------------------------------------
// Files

void AccessControlPage::OnImport() {
  if (!Editable()) return;
  std::wstring path;
  if (ChooseListFile(m_hWnd, IDS_AC_FILE_NAME, false, &path)) ImportFrom(path);
}

void AccessControlPage::OnExport() {
  if (!Editable()) return;
  std::wstring path;
  if (ChooseListFile(m_hWnd, IDS_AC_FILE_NAME, true, &path)) ExportTo(path);
}

void AccessControlPage::ImportFrom(const std::wstring& path) {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  std::vector<uint8_t> bytes;
  // After a read failure the list is left as it was.
  if (ReadConfigFile(Path16(path), bytes) != kNoErr) {
    ErrorDialog::ShowMessage(IDS_AC_READ_FAILED);
    return;
  }
  const std::vector<MacListEntry> read = ReadAccessControlList(std::string(bytes.begin(), bytes.end()));
  const size_t limit = Limit();
  const size_t fresh = CountNewAccessEntries(m_entries, read);
  // This form cannot underflow. With a limit of 5 and 7 entries, room is 0; with a limit of 10 and
  // 7 entries, it is 3.
  const size_t room = limit - std::min(limit, m_entries.size());
  // The question is asked only when the new addresses overflow and some room is left. For example,
  // 7 entries, 5 new and a limit of 10 give 12 > 10, so the user is asked with 3. Any answer but
  // OK leaves the list untouched.
  if (m_entries.size() + fresh > limit && room > 0 &&
      ErrorDialog::Ask(IDS_NOTE, IDS_AC_IMPORT_CAP, TRUE, static_cast<int>(room)) != IDOK)
    return;
  // Each entry is keyed by itself, so addresses already in the list are updated rather than added
  // again.
  for (const MacListEntry& entry : read) AddOrReplace(&entry, entry);
  RefreshButtons();
}

void AccessControlPage::ExportTo(const std::wstring& path) {
  // Exports the page's current list, including unsaved edits, not the record's.
  const std::string text = FormatAccessControlList(m_entries);
  // Written aside and put in place only when every byte and the close
  // succeeded: a full or read-only disk keeps the file that was there.
  if (WriteFileReplacing(Path16(path), text.data(), text.size()) != kNoErr)
    ErrorDialog::ShowMessage(IDS_AC_WRITE_FAILED);
}
