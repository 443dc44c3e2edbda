#include "admin-utility/app/PasswordDialog.h"

#include "resources/admin-utility/resource.h"

namespace {
const int kPasswordLimit = 31;  // the protocol header's password field
}

PasswordDialog::PasswordDialog(CWnd* parent) : CDialog(IDD_PASSWORD, parent) {}

BOOL PasswordDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_passwordField.Bind(*this, IDC_PASSWORD, kPasswordLimit);
  return TRUE;
}

void PasswordDialog::OnOK() {
  m_password = m_passwordField.TextUtf8();
  CDialog::OnOK();
}

BOOL PasswordDialog::GetPassword(std::string& out) {
  if (DoModal() != IDOK) return FALSE;
  out = m_password;
  return TRUE;
}
