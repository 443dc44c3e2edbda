/*
 * Asks what to do with a reset station's profiles and applies the answer to the record it was
 * given. The constructor binds the three option buttons to UpdateNameControls. OnInitDialog starts
 * on Reload and locks out Add once the station's profile count reaches maPr. OnOK works on a copy
 * of the record and writes it back only when every profile call returned kNoErr.
 */
#include "admin-utility/app/ResetOptionsDialog.h"

#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {
constexpr int kProfileNameLimit = 32;  // UTF-8 bytes, as the profile dialogs allow
}

ResetOptionsDialog::ResetOptionsDialog(CWnd* parent, BaseStation& record)
    : CDialog(IDD_RESET_OPTIONS, parent), m_record(record) {
  // Any click on the three options re-evaluates the name controls, so the name field is live only
  // while Add is checked.
  for (int id : {IDC_RO_RELOAD, IDC_RO_REPLACE, IDC_RO_ADD}) BindCommand(id, [this] { UpdateNameControls(); });
}

BOOL ResetOptionsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_name.SubclassDlgItem(IDC_RO_NAME, m_hWnd);
  m_name.SetLengthLimit(kProfileNameLimit, TRUE);
  SetDlgItemCheck(m_hWnd, IDC_RO_RELOAD, BST_CHECKED);
  if (m_record.GetProfileCount() >= static_cast<int32_t>(m_record.maPr)) {
    // Disables every control whose ID lies from IDC_RO_ADD to IDC_RO_NAME, so Add cannot be chosen
    // when the count has reached maPr.
    for (int id = IDC_RO_ADD; id <= IDC_RO_NAME; ++id) EnableDlgItem(m_hWnd, id, FALSE);
    SetDlgItemText(IDC_RO_EXPLANATION, fw::LoadResString(IDS_RESET_PROFILES_FULL));
  }
  SetDlgItemText(IDC_RO_NAME, fw::LoadResString(IDS_RESET_PROFILE_NAME));
  UpdateNameControls();
  return TRUE;
}

void ResetOptionsDialog::UpdateNameControls() {
  const BOOL adding = GetDlgItemCheck(m_hWnd, IDC_RO_ADD) == BST_CHECKED;
  EnableDlgItem(m_hWnd, IDC_RO_NAME_LABEL, adding);
  EnableDlgItem(m_hWnd, IDC_RO_NAME, adding);
}

void ResetOptionsDialog::OnOK() {
  // Worked on a copy: a step that fails after another succeeded must not
  // leave the record half changed.
  BaseStation record = m_record;
  StatusCode status = kNoErr;
  if (GetDlgItemCheck(m_hWnd, IDC_RO_REPLACE) == BST_CHECKED) {
    status = record.SaveCurrentProfile();
  } else if (GetDlgItemCheck(m_hWnd, IDC_RO_ADD) == BST_CHECKED) {
    int32_t index = -1;
    const std::string name = GetDlgItemTextUtf8(m_hWnd, IDC_RO_NAME);
    status = record.AddProfileFromCurrentSettings(name.c_str(), &index);
    // The new profile is selected only after adding it succeeded; otherwise index stays -1 and is
    // never passed on.
    if (status == kNoErr) status = record.SelectProfile(index, true);
  } else {
    // Reload: the profile that is already current is selected again.
    status = record.SelectProfile(static_cast<int32_t>(record.CurrentProfileIndex()), true);
  }
  if (status != kNoErr) {
    ErrorDialog::ShowMessage(IDS_PROFILE_FAILED, status);
    return;
  }
  // Reached only when every step returned kNoErr, so the caller's record changes all at once or
  // not at all.
  m_record = record;
  CDialog::OnOK();
}

BOOL ResetOptionsDialog::Run(CWnd* parent, BaseStation& record) {
  ResetOptionsDialog dialog(parent, record);
  return dialog.DoModal() == IDOK;
}
