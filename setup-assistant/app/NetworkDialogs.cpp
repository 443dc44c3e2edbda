/*
 * Two modal dialogs used while choosing a network to join. The password dialog asks for a
 * protected network's key; it holds the result back until OK passes every check, and its Run
 * reports only IDOK or IDCANCEL. The other dialog takes a network not in the list: its name,
 * limited to an SSID's 32 bytes, and a security level. The level follows the combo box as the user
 * changes it. After IDOK the caller reads both m_networkName and m_securityLevel.
 */
#include "setup-assistant/app/NetworkDialogs.h"

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/lib/NetworkChoiceRules.h"

namespace {
const int kNetworkPasswordBytes = 64;
// An SSID holds 32 bytes.
const int kNetworkNameBytes = 32;
const wchar_t kRefused[] = L"%\\";
}  // namespace

// ---------------------------------------------------------------- a protected network's password

CNetworkPasswordDlg::CNetworkPasswordDlg(const std::wstring& network, uint32_t securityLevel, CWnd* parent)
    : CDialog(IDD_NETWORK_PASSWORD, parent), m_network(network), m_securityLevel(securityLevel) {
  BindControl(EN_CHANGE, IDC_NP_PASSWORD, [this] { UpdateOk(); });
}

BOOL CNetworkPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const bool wpa = m_securityLevel == kSecLevelWPA || m_securityLevel == kSecLevelWPA2;
  const std::wstring kind = fw::LoadResString(wpa ? IDS_SECURITY_WPA : IDS_KIND_WEP);
  SetDlgItemText(IDC_NP_PROMPT, fw::FormatResString(IDS_NETWORK_PROTECTED, m_network.c_str(), kind.c_str()));
  m_passwordEdit.SubclassDlgItem(IDC_NP_PASSWORD, m_hWnd);
  m_passwordEdit.SetUp(kNetworkPasswordBytes, nullptr, TRUE);
  // Seeds the field with the password Run was given, before UpdateOk, so the OK button matches it
  // from the start.
  SetDlgItemText(IDC_NP_PASSWORD, m_password);
  UpdateOk();
  ::SetFocus(GetDlgItem(IDC_NP_PASSWORD));
  // FALSE because focus was set above; TRUE would let the dialog manager move it.
  return FALSE;
}

void CNetworkPasswordDlg::UpdateOk() {
  // A WPA password too short is told on OK, not by a grey button.
  ::EnableWindow(GetDlgItem(IDOK), !GetDlgItemText(IDC_NP_PASSWORD).empty());
}

void CNetworkPasswordDlg::OnOK() {
  const std::wstring password = GetDlgItemText(IDC_NP_PASSWORD);
  if (password.empty()) return;
  // Each check that fails keeps the dialog open, with the warning at the password field.
  if (!IsJoinPasswordUsable(m_securityLevel, fw::ToU16(password))) {
    WarnAboutField(GetDlgItem(IDC_NP_PASSWORD), fw::LoadResString(IDS_WPA_PASSWORD_LENGTH));
    return;
  }
  if (!CheckEditFits(m_passwordEdit)) return;
  if (!ConfirmWepPassword(GetDlgItem(IDC_NP_PASSWORD), m_securityLevel, password)) return;
  // m_password changes only here, so a cancelled dialog leaves the caller's password as it was.
  m_password = password;
  EndDialog(IDOK);
}

INT_PTR CNetworkPasswordDlg::Run(HWND parent, const std::wstring& network, uint32_t securityLevel,
                                 std::wstring* password) {
  CWnd owner(parent);
  CNetworkPasswordDlg dialog(network, securityLevel, parent != nullptr ? &owner : nullptr);
  if (password != nullptr) dialog.m_password = *password;
  const INT_PTR result = dialog.DoModal();
  // The wrapper only borrows the parent's handle: it is detached before it goes out of scope.
  owner.Detach();
  if (result == IDOK && password != nullptr) *password = dialog.m_password;
  // Any other result, including a failed DoModal, is reported as IDCANCEL.
  return result == IDOK ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------- a network not in the list

COtherNetworkDialog::COtherNetworkDialog(const CBaseStation* station, CWnd* parent)
    : CDialog(IDD_OTHER_NETWORK, parent), m_securityLevel(kSecLevelWEP128), m_station(station) {
  BindControl(EN_CHANGE, IDC_ON_NAME, [this] { UpdateOk(); });
  BindControl(CBN_SELCHANGE, IDC_ON_SECURITY, [this] { OnSecurityChanged(); });
}

BOOL COtherNetworkDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_ON_PROMPT, fw::FormatResString(IDS_OTHER_NETWORK_PROMPT, ModelNameOf(m_station).c_str()));
  m_nameEdit.SubclassDlgItem(IDC_ON_NAME, m_hWnd);
  m_nameEdit.SetUp(kNetworkNameBytes, kRefused, TRUE);
  CComboBox security(GetDlgItem(IDC_ON_SECURITY));
  const bool wpa2 = m_station != nullptr && m_station->m_aesAvailable;
  // Only the template's four entries are rewritten. With AES they read WPA2, (entry 1 kept),
  // WEP40, (entry 3 kept); without it, entry 0 reads WPA.
  if (security.GetCount() == 4) {
    if (wpa2) {
      security.DeleteString(2);
      security.InsertString(2, fw::LoadResString(IDS_SECURITY_WEP40).c_str());
    }
    security.DeleteString(0);
    security.InsertString(0, fw::LoadResString(wpa2 ? IDS_SECURITY_WPA2 : IDS_SECURITY_WPA).c_str());
  }
  // Entry 1 is WEP 128, the level the constructor starts with.
  security.SetCurSel(1);
  security.Detach();
  OnSecurityChanged();
  UpdateOk();
  return TRUE;
}

void COtherNetworkDialog::OnSecurityChanged() {
  const bool wpa2 = m_station != nullptr && m_station->m_aesAvailable;
  // Selection index to level. With no selection (-1) the previous level stays.
  switch (SendDlgItemMessageW(m_hWnd, IDC_ON_SECURITY, CB_GETCURSEL, 0, 0)) {
    case 0: m_securityLevel = wpa2 ? kSecLevelWPA2 : kSecLevelWPA; break;
    case 1: m_securityLevel = kSecLevelWEP128; break;
    case 2: m_securityLevel = kSecLevelWEP40; break;
    case 3: m_securityLevel = kSecLevelNone; break;
    default: break;
  }
}

// A name is all OK needs; its byte length is checked on OK.
void COtherNetworkDialog::UpdateOk() { ::EnableWindow(GetDlgItem(IDOK), !GetDlgItemText(IDC_ON_NAME).empty()); }

void COtherNetworkDialog::OnOK() {
  const std::wstring name = GetDlgItemText(IDC_ON_NAME);
  if (name.empty()) return;
  if (!CheckEditFits(m_nameEdit)) return;
  m_networkName = name;
  EndDialog(IDOK);
}
