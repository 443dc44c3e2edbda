/*
 * Asks for a base station password in a modal dialog, with an optional prompt and a field limited
 * by byte count. OnOK stores the text as UTF-8, and GetPassword returns it only when the dialog
 * ends with OK.
 */
#include "admin-utility/app/PasswordDialog.h"

#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

PasswordDialog::PasswordDialog(CWnd* parent) : CDialog(IDD_PASSWORD, parent) {}

BOOL PasswordDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_prompt.empty()) SetDlgItemText(IDC_PASSWORD_PROMPT, m_prompt);
  m_passwordField.SubclassDlgItem(IDC_PASSWORD, m_hWnd);
  // Limits the field to kStationPasswordLimitBytes, so a longer password cannot be typed.
  m_passwordField.SetLengthLimit(kStationPasswordLimitBytes, TRUE);
  return TRUE;
}

void PasswordDialog::OnOK() {
  m_password = fw::WideToUtf8(m_passwordField.GetWindowText());
  CDialog::OnOK();
}

BOOL PasswordDialog::GetPassword(std::string& out) {
  if (DoModal() != IDOK) return FALSE;
  out = m_password;
  return TRUE;
}
