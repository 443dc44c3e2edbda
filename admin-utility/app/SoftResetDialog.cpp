#include "admin-utility/app/SoftResetDialog.h"

#include "basestation/core/NetworkKey.h"
#include "resources/admin-utility/resource.h"

SoftResetDialog::SoftResetDialog(CWnd* parent) : CDialog(IDD_SOFT_RESET, parent) {}

BOOL SoftResetDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_passwordField.Bind(*this, IDC_RESET_PASSWORD, -1);
  m_confirmField.Bind(*this, IDC_RESET_PASSWORD_CONFIRM, -1);
  m_wepPasswordField.Bind(*this, IDC_RESET_WEP_PASSWORD, -1);
  m_wepConfirmField.Bind(*this, IDC_RESET_WEP_CONFIRM, -1);
  // The key size list comes from the template; start on its first entry.
  HWND size = ::GetDlgItem(m_hWnd, IDC_RESET_WEP_SIZE);
  if (::SendMessageW(size, CB_GETCURSEL, 0, 0) == CB_ERR) ::SendMessageW(size, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void SoftResetDialog::OnOK() {
  std::string password = m_passwordField.TextUtf8();
  if (password.empty() || password != m_confirmField.TextUtf8()) {
    adminapp::ShowMessage(IDS_PASSWORDS_DIFFER);
    ::SetFocus(m_passwordField.m_hWnd);
    return;
  }
  std::vector<uint8_t> key;
  uint32_t keyMode = 0;
  if (::IsDlgButtonChecked(m_hWnd, IDC_RESET_ENABLE_WEP) == BST_CHECKED) {
    keyMode = ::SendDlgItemMessageW(m_hWnd, IDC_RESET_WEP_SIZE, CB_GETCURSEL, 0, 0) != 0 ? kWepKeyKind128
                                                                                          : kWepKeyKind40;
    std::string wepText = m_wepPasswordField.TextUtf8();
    if (wepText != m_wepConfirmField.TextUtf8()) {
      adminapp::ShowMessage(IDS_PASSWORDS_DIFFER);
      ::SetFocus(m_wepPasswordField.m_hWnd);
      return;
    }
    // Only the literal key forms: the refusal tells the user the lengths
    // that are accepted, so a pass phrase is not quietly turned into a key.
    if (ParseWepKeyText(wepText, keyMode, key, true) != kNoErr) {
      adminapp::ShowMessage(IDS_WEP_PASSWORD_INVALID);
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
