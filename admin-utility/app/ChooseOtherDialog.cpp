#include "admin-utility/app/ChooseOtherDialog.h"

#include "admin-utility/app/PasswordDialog.h"
#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/net/SocketDatagram.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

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
  m_passwordField.SetLengthLimit(kStationPasswordLimitBytes, TRUE);
  return TRUE;
}

void ChooseOtherDialog::RefuseAddress(UINT messageId, const std::wstring& typed) {
  ErrorDialog::ShowMessageFormatted(messageId, 0, FALSE, typed.c_str());
  ::SetFocus(m_addressField.m_hWnd);
  ::SendMessageW(m_addressField.m_hWnd, EM_SETSEL, 0, -1);
}

void ChooseOtherDialog::OnOK() {
  const std::wstring typed = m_addressField.GetWindowText();
  std::string address = fw::WideToUtf8(typed);
  std::string password = fw::WideToUtf8(m_passwordField.GetWindowText());
  // What was typed stays in the dialog until it names a station that can
  // be asked: an address no station can have would only come back as a
  // station that "did not answer".
  if (address.empty()) {
    ErrorDialog::ShowMessage(IDS_NO_ADDRESS);
    ::SetFocus(m_addressField.m_hWnd);
    return;
  }
  const StationAddressKind kind = ClassifyStationAddress(address);
  if (kind == StationAddressKind::kInvalid) {
    RefuseAddress(IDS_ADDRESS_INVALID, typed);
    return;
  }
  if (kind == StationAddressKind::kName) {
    uint32_t found = 0;
    uint16_t port = 0;
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    const StatusCode looked = ResolveIPv4HostPort(address.c_str(), &found, &port);
    ::SetCursor(previous);
    if (looked != kNoErr) {
      RefuseAddress(IDS_ADDRESS_NOT_FOUND, typed);
      return;
    }
  }
  if (password.empty()) {
    ErrorDialog::ShowMessage(IDS_PASSWORD_MISSING);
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
