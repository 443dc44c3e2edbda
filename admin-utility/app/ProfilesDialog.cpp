/*
 * Shows a record's profile names in a one-column list, with list rows matching the record's
 * profile indexes, and applies Duplicate, Rename and Delete to the record at once. Each action
 * edits the record first. The list changes only when the record answers kNoErr, so a failed change
 * leaves both the same. New names go through EditStringDialog with ValidateNewProfileName, which
 * refuses a name another profile already has.
 */
#include "admin-utility/app/ProfilesDialog.h"

#include <commctrl.h>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/EditStringDialog.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Controls.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {
// ScaleForWindow scales this width to the window's DPI.
constexpr int kColumnWidth = 154;  // pixels at 96 DPI
// The length limit handed to EditStringDialog for profile names.
constexpr int kProfileNameLimit = 32;
}  // namespace

BOOL ValidateNewProfileName(const std::string& name, void* context) {
  const ProfileNameCheck* check = static_cast<const ProfileNameCheck*>(context);
  int32_t index = -1;
  // Rename passes its own row as keep, so keeping the same name is accepted. Duplicate passes -1,
  // so any match is refused. A null context or record accepts every name.
  if (check != nullptr && check->record != nullptr && check->record->FindProfileByName(name, &index) &&
      index != check->keep) {
    ErrorDialog::ShowMessage(IDS_PROFILE_NAME_TAKEN);
    return FALSE;
  }
  return TRUE;
}

ProfilesDialog::ProfilesDialog(CWnd* parent, BaseStation& record) : CDialog(IDD_PROFILES, parent), m_record(record) {
  BindCommand(IDC_PROFILE_DUPLICATE, [this] { OnDuplicate(); });
  BindCommand(IDC_PROFILE_RENAME, [this] { OnRename(); });
  BindCommand(IDC_PROFILE_DELETE, [this] { OnDelete(); });
  BindNotify(IDC_PROFILE_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    UpdateButtons();
    return 0;
  });
  BindNotify(IDC_PROFILE_LIST, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    // Only a double-click that leaves a row selected opens Rename.
    if (SelectedRow() >= 0) OnRename();
    return 0;
  });
}

BOOL ProfilesDialog::Run(CWnd* parent, BaseStation& record) {
  ProfilesDialog dialog(parent, record);
  return dialog.DoModal() == IDOK;
}

BOOL ProfilesDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CListCtrl list(GetDlgItem(IDC_PROFILE_LIST));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, fw::LoadResString(IDS_PROFILES_COLUMN).c_str(), fw::ScaleForWindow(m_hWnd, kColumnWidth));
  std::string name;
  // Reads indexes from 0 upward until GetProfileName fails, so row i shows profile i.
  for (int32_t i = 0; m_record.GetProfileName(i, name) == kNoErr; ++i) InsertRow(i, name);
  UpdateButtons();
  return TRUE;
}

void ProfilesDialog::InsertRow(int index, const std::string& name) {
  CListCtrl(GetDlgItem(IDC_PROFILE_LIST)).InsertItem(index, fw::Utf8ToWide(name).c_str());
}

int ProfilesDialog::SelectedRow() const { return GetFirstSelectedListRow(m_hWnd, IDC_PROFILE_LIST); }

void ProfilesDialog::UpdateButtons() {
  const bool selected = SelectedRow() >= 0;
  // All three buttons act on the selected row, so each is enabled only while a row is selected.
  for (int id : {IDC_PROFILE_DUPLICATE, IDC_PROFILE_RENAME, IDC_PROFILE_DELETE}) EnableDlgItem(m_hWnd, id, selected);
}

void ProfilesDialog::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The current profile is refused before the record is asked to delete anything.
  if (static_cast<uint32_t>(row) == m_record.CurrentProfileIndex()) {
    ErrorDialog::ShowMessage(IDS_CURRENT_PROFILE_KEPT);
    return;
  }
  StatusCode status = m_record.DeleteProfile(row);
  if (status != kNoErr) {
    ErrorDialog::ShowMessage(IDS_PROFILE_FAILED, status);
    return;
  }
  // The row is removed only after the record has deleted the profile.
  CListCtrl(GetDlgItem(IDC_PROFILE_LIST)).DeleteItem(row);
  UpdateButtons();
}

void ProfilesDialog::OnRename() {
  const int row = SelectedRow();
  std::string name;
  if (row < 0 || m_record.GetProfileName(row, name) != kNoErr) return;
  ProfileNameCheck check{&m_record, row};
  if (!EditStringDialog::Run(this, IDS_RENAME_PROFILE, IDS_PROFILE_NAME_LABEL, name, kProfileNameLimit,
                             &ValidateNewProfileName, &check))
    return;
  StatusCode status = m_record.RenameProfile(row, name.c_str());
  if (status != kNoErr) {
    ErrorDialog::ShowMessage(IDS_PROFILE_FAILED, status);
    return;
  }
  CListCtrl(GetDlgItem(IDC_PROFILE_LIST)).SetItemText(row, 0, fw::Utf8ToWide(name).c_str());
}

void ProfilesDialog::OnDuplicate() {
  const int row = SelectedRow();
  std::string selected;
  if (row < 0 || m_record.GetProfileName(row, selected) != kNoErr) return;
  // The profile count is compared with the record's maPr before any name is asked for.
  if (m_record.GetProfileCount() >= static_cast<int32_t>(m_record.maPr)) {
    ErrorDialog::ShowMessage(IDS_PROFILE_LIMIT);
    return;
  }
  std::string name;
  // Proposes a name built from the selected profile's name and the localised copy word; the user
  // may change it.
  m_record.MakeUniqueProfileName(selected, fw::WideToUtf8(fw::LoadResString(IDS_PROFILE_COPY_WORD)), name);
  ProfileNameCheck check{&m_record, -1};
  if (!EditStringDialog::Run(this, IDS_DUPLICATE_PROFILE, IDS_PROFILE_NAME_LABEL, name, kProfileNameLimit,
                             &ValidateNewProfileName, &check))
    return;
  int32_t index = -1;
  StatusCode status = m_record.DuplicateProfile(row, name.c_str(), &index);
  if (status != kNoErr) {
    ErrorDialog::ShowMessage(IDS_PROFILE_FAILED, status);
    return;
  }
  // The row goes in at the index the record reports, not at the end, so rows keep matching the
  // record's indexes.
  InsertRow(index, name);
}
