/*
 * Collects a new password typed twice into two length-limited fields. On OK it checks that they
 * match and, unless Run allowed it, that they are not empty, then keeps the password as UTF-8. Run
 * sets the empty rule before the modal loop and copies the result out only when the dialog ends
 * with OK.
 */
#include "admin-utility/app/ChangePasswordDialog.h"

#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

ChangePasswordDialog::ChangePasswordDialog(CWnd* parent, int limit, UINT titleId, BOOL limitInBytes)
    : CDialog(IDD_CHANGE_PASSWORD, parent),
      m_limit(limit),
      m_limitInBytes(limitInBytes),
      m_titleId(titleId),
      m_emptyAllowed(FALSE) {}

BOOL ChangePasswordDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_titleId != 0) SetWindowText(fw::LoadResString(m_titleId));
  m_password.SubclassDlgItem(IDC_NEW_PASSWORD, m_hWnd);
  m_password.SetLengthLimit(m_limit, m_limitInBytes);
  m_confirmation.SubclassDlgItem(IDC_CONFIRM_PASSWORD, m_hWnd);
  m_confirmation.SetLengthLimit(m_limit, m_limitInBytes);
  return TRUE;
}

void ChangePasswordDialog::OnOK() {
  const std::wstring password = m_password.GetWindowText();
  // A mismatch and an empty password show the same message, and the dialog stays open with the
  // keyboard in the first field.
  if (password != m_confirmation.GetWindowText() || (!m_emptyAllowed && password.empty())) {
    ErrorDialog::ShowMessage(IDS_PASSWORDS_DIFFER);
    ::SetFocus(m_password.m_hWnd);
    return;
  }
  m_result = fw::WideToUtf8(password);
  CDialog::OnOK();
}

BOOL ChangePasswordDialog::Run(BOOL emptyAllowed, std::string& out) {
  // This must be set before DoModal, because OnOK reads it during the modal loop.
  m_emptyAllowed = emptyAllowed;
  if (DoModal() != IDOK) return FALSE;
  out = m_result;
  return TRUE;
}
