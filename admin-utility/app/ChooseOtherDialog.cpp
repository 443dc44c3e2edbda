#include "admin-utility/app/ChooseOtherDialog.h"

#include "resources/admin-utility/resource.h"

namespace {
const int kPasswordLimit = 31;
}

ChooseOtherDialog::ChooseOtherDialog(CWnd* parent) : CDialog(IDD_CHOOSE_OTHER, parent) {}

BOOL ChooseOtherDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_addressField.Bind(*this, IDC_OTHER_ADDRESS, -1, true);
  m_passwordField.Bind(*this, IDC_OTHER_PASSWORD, kPasswordLimit);
  return TRUE;
}

void ChooseOtherDialog::OnOK() {
  std::string address = m_addressField.TextUtf8();
  std::string password = m_passwordField.TextUtf8();
  if (address.empty()) {
    adminapp::ShowMessage(IDS_NO_ADDRESS);
    ::SetFocus(m_addressField.m_hWnd);
    return;
  }
  if (password.empty()) {
    adminapp::ShowMessage(IDS_USER_INFO_MISSING);
    ::SetFocus(m_passwordField.m_hWnd);
    return;
  }
  m_address = address;
  m_password = password;
  CDialog::OnOK();
}

BOOL ChooseOtherDialog::Run(std::string& address, std::string& password) {
  if (DoModal() != IDOK) return FALSE;
  address = m_address;
  password = m_password;
  return TRUE;
}
