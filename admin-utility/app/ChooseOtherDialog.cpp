#include "admin-utility/app/ChooseOtherDialog.h"

#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

const int kPasswordLimit = 31;

// The host-name characters, and ":" before a port: the chooser takes the
// address as "host[:port]", which the host-name filter alone would never let
// the user type.
BOOL HostAndPortFilter(std::wstring& text, LPARAM context) {
  std::wstring kept;
  BOOL clean = TRUE;
  size_t start = 0;
  for (;;) {
    size_t colon = text.find(L':', start);
    std::wstring part = text.substr(start, colon == std::wstring::npos ? std::wstring::npos : colon - start);
    if (!FilteredEditText::HostNameFilter(part, context)) clean = FALSE;
    kept += part;
    if (colon == std::wstring::npos) break;
    kept += L':';
    start = colon + 1;
  }
  text.swap(kept);
  return clean;
}

}  // namespace

ChooseOtherDialog::ChooseOtherDialog(CWnd* parent) : CDialog(IDD_CHOOSE_OTHER, parent) {}

BOOL ChooseOtherDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_addressField.SubclassDlgItem(IDC_OTHER_ADDRESS, m_hWnd);
  m_addressField.SetFilter(&HostAndPortFilter);
  m_passwordField.SubclassDlgItem(IDC_OTHER_PASSWORD, m_hWnd);
  m_passwordField.SetLengthLimit(kPasswordLimit);
  return TRUE;
}

void ChooseOtherDialog::OnOK() {
  std::string address = fw::WideToUtf8(m_addressField.GetWindowText());
  std::string password = fw::WideToUtf8(m_passwordField.GetWindowText());
  if (address.empty()) {
    ErrorDialog::ShowMessage(IDS_NO_ADDRESS);
    ::SetFocus(m_addressField.m_hWnd);
    return;
  }
  if (password.empty()) {
    ErrorDialog::ShowMessage(IDS_USER_INFO_MISSING);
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
