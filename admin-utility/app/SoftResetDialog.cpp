#include "admin-utility/app/SoftResetDialog.h"

#include "admin-utility/app/PasswordDialog.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/NetworkKey.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

SoftResetDialog::SoftResetDialog(CWnd* parent) : CDialog(IDD_SOFT_RESET, parent) {}

BOOL SoftResetDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_passwordField.SubclassDlgItem(IDC_RESET_PASSWORD, m_hWnd);
  m_confirmField.SubclassDlgItem(IDC_RESET_PASSWORD_CONFIRM, m_hWnd);
  // The new password is the one every later session sends in the header's
  // 32-byte field: a longer one would be cut there and never match again.
  m_passwordField.SetLengthLimit(kStationPasswordLimitBytes, TRUE);
  m_confirmField.SetLengthLimit(kStationPasswordLimitBytes, TRUE);
  m_wepPasswordField.SubclassDlgItem(IDC_RESET_WEP_PASSWORD, m_hWnd);
  m_wepConfirmField.SubclassDlgItem(IDC_RESET_WEP_CONFIRM, m_hWnd);
  // The key size list comes from the template; start on its first entry.
  HWND size = ::GetDlgItem(m_hWnd, IDC_RESET_WEP_SIZE);
  if (::SendMessageW(size, CB_GETCURSEL, 0, 0) == CB_ERR) ::SendMessageW(size, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void SoftResetDialog::OnOK() {
  std::string password = fw::WideToUtf8(m_passwordField.GetWindowText());
  if (password.empty() || password != fw::WideToUtf8(m_confirmField.GetWindowText())) {
    ErrorDialog::ShowMessage(IDS_PASSWORDS_DIFFER);
    ::SetFocus(m_passwordField.m_hWnd);
    return;
  }
  std::vector<uint8_t> key;
  uint32_t keyMode = 0;
  if (::IsDlgButtonChecked(m_hWnd, IDC_RESET_ENABLE_WEP) == BST_CHECKED) {
    keyMode = ::SendDlgItemMessageW(m_hWnd, IDC_RESET_WEP_SIZE, CB_GETCURSEL, 0, 0) != 0 ? kWepKeyKind128
                                                                                          : kWepKeyKind40;
    std::string wepText = fw::WideToUtf8(m_wepPasswordField.GetWindowText());
    if (wepText != fw::WideToUtf8(m_wepConfirmField.GetWindowText())) {
      ErrorDialog::ShowMessage(IDS_PASSWORDS_DIFFER);
      ::SetFocus(m_wepPasswordField.m_hWnd);
      return;
    }
    // Only the literal key forms: the refusal tells the user the lengths
    // that are accepted, so a pass phrase is not quietly turned into a key.
    if (ParseWepKeyText(wepText, keyMode, key, true) != kNoErr) {
      ErrorDialog::ShowMessage(IDS_WEP_PASSWORD_INVALID);
      ::SetFocus(m_wepPasswordField.m_hWnd);
      return;
    }
  }
  m_password = password;
  m_key = key;
  m_keyMode = keyMode;
  m_disableRadius = ::IsDlgButtonChecked(m_hWnd, IDC_RESET_DISABLE_RADIUS) == BST_CHECKED;
  m_resetAccessControl = ::IsDlgButtonChecked(m_hWnd, IDC_RESET_ACCESS_CONTROL) == BST_CHECKED;
  CDialog::OnOK();
}

BOOL SoftResetDialog::Run(std::string& password, std::vector<uint8_t>& key, uint32_t& keyMode,
                          BOOL& disableRadius, BOOL& resetAccessControl) {
  if (DoModal() != IDOK) return FALSE;
  password = m_password;
  key = m_key;
  keyMode = m_keyMode;
  disableRadius = m_disableRadius;
  resetAccessControl = m_resetAccessControl;
  return TRUE;
}
