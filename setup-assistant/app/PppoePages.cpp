// The PPPoE account page and the page that confirms a station's PPPoE
// connection.
#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/InternetPageSupport.h"
#include "setup-assistant/app/InternetPages.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/lib/UiNodes.h"

namespace {

// Ids of the fields whose change re-decides Next while an account is
// asked for: the service name is optional.
bool ReadByAccountRule(UINT id) {
  return id == IDC_PPPOE_USER || id == IDC_PPPOE_PASSWORD || id == IDC_PPPOE_VERIFY;
}

// All four edits get the same byte limit, kAccountTextBytes, and an empty second argument.
void SetUpAccountEdits(CConfigPage& page, CAEdit& user, CAEdit& password, CAEdit& service, CAEdit& verify) {
  SetUpByteLimitedEdit(page, IDC_PPPOE_USER, user, kAccountTextBytes, L"");
  SetUpByteLimitedEdit(page, IDC_PPPOE_PASSWORD, password, kAccountTextBytes, L"");
  SetUpByteLimitedEdit(page, IDC_PPPOE_SERVICE, service, kAccountTextBytes, L"");
  SetUpByteLimitedEdit(page, IDC_PPPOE_VERIFY, verify, kAccountTextBytes, L"");
}

// The verify field gets the stored password too, so the two fields match until the user changes
// one.
void FillAccount(CConfigPage& page, const CBaseStation& s) {
  page.SetDlgItemText(IDC_PPPOE_USER, fw::ToWide(s.m_pppoeUserName));
  page.SetDlgItemText(IDC_PPPOE_PASSWORD, fw::ToWide(s.m_pppoePassword));
  page.SetDlgItemText(IDC_PPPOE_SERVICE, fw::ToWide(s.m_pppoeServiceName));
  page.SetDlgItemText(IDC_PPPOE_VERIFY, fw::ToWide(s.m_pppoePassword));
}

// The verify field is only compared, never stored, and m_pppoeInUse is left to the caller.
void StoreAccount(const CConfigPage& page, CBaseStation& s) {
  s.m_pppoeUserName = fw::ToU16(page.GetDlgItemText(IDC_PPPOE_USER));
  s.m_pppoePassword = fw::ToU16(page.GetDlgItemText(IDC_PPPOE_PASSWORD));
  s.m_pppoeServiceName = fw::ToU16(page.GetDlgItemText(IDC_PPPOE_SERVICE));
}

// Reads the controls rather than any member, so it reflects the text at the moment of the call.
bool AccountComplete(const CConfigPage& page) {
  return PppoeAccountComplete(page.GetDlgItemText(IDC_PPPOE_USER), page.GetDlgItemText(IDC_PPPOE_PASSWORD));
}

// The password typed twice alike; else the user is told, in the verify
// field.
bool PasswordsMatch(CConfigPage& page) {
  if (page.GetDlgItemText(IDC_PPPOE_PASSWORD) == page.GetDlgItemText(IDC_PPPOE_VERIFY)) return true;
  WarnAboutField(page.GetDlgItem(IDC_PPPOE_VERIFY), fw::LoadResString(IDS_PPPOE_PASSWORDS_DIFFER));
  return false;
}

}  // namespace

bool PppoeAccountComplete(const std::wstring& user, const std::wstring& password) {
  // A verify field that differs is told on Next, not by a grey button.
  return !user.empty() && !password.empty();
}

// ----------------------------------------------------------- PPPoE account

CInternetPPPoEPage::CInternetPPPoEPage()
    : CConfigPage(IDD_INTERNET_PPPOE, uinode::InternetPPPoe, IDS_STEP_NETWORK_SETUP, 0) {
  // Binds every id from IDC_PPPOE_USER through IDC_PPPOE_VERIFY, so the four field ids must stay
  // in that numeric range. Any other control id inside the range would be bound too. id is
  // captured by value so each handler knows its field.
  for (UINT id = IDC_PPPOE_USER; id <= IDC_PPPOE_VERIFY; ++id)
    BindControl(EN_CHANGE, id, [this, id] { OnFieldChanged(id); });
}

BOOL CInternetPPPoEPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  SetUpAccountEdits(*this, m_user, m_password, m_service, m_verify);
  return result;
}

BOOL CInternetPPPoEPage::OnSetActive() {
  // Next starts grey on each activation until the station fill or a field change re-decides it.
  EnableWizardNext(this, FALSE);
  return CConfigPage::OnSetActive();
}

void CInternetPPPoEPage::UpdateNextButton() { EnableWizardNext(this, AccountComplete(*this) ? TRUE : FALSE); }

void CInternetPPPoEPage::OnFieldChanged(UINT id) {
  // A change to the service name leaves Next as it is, since the service name is optional.
  if (ReadByAccountRule(id)) UpdateNextButton();
}

BOOL CInternetPPPoEPage::UpdatePageFromBaseStation() {
  if (m_pBase == nullptr) return TRUE;
  // ChooseModel's returned text is unused here, while the confirmation page formats its intro text
  // with it.
  ChooseModel(*this, *m_pBase);
  FillAccount(*this, *m_pBase);
  UpdateNextButton();
  return TRUE;
}

BOOL CInternetPPPoEPage::UpdateBaseStationFromPage() {
  // Passwords that differ keep the user on the page with the verify field selected; with no
  // station, the page still moves on.
  if (!PasswordsMatch(*this)) return FALSE;
  if (m_pBase != nullptr) StoreAccount(*this, *m_pBase);
  return TRUE;
}

// ------------------------------------------------------ PPPoE confirmation

CPppoeSettingsPage::CPppoeSettingsPage()
    : CConfigPage(IDD_PPPOE_SETTINGS, uinode::PPPoESettings, IDS_STEP_NETWORK_SETUP, 0), m_usesPppoe(TRUE) {
  for (UINT id = IDC_PPPOE_USER; id <= IDC_PPPOE_VERIFY; ++id)
    BindControl(EN_CHANGE, id, [this, id] { OnFieldChanged(id); });
  // The two radio buttons only set the flag and re-decide Next.
  BindCommand(IDC_PPPOE_USE, [this] { SetUsesPppoe(TRUE); });
  BindCommand(IDC_PPPOE_DONT_USE, [this] { SetUsesPppoe(FALSE); });
}

BOOL CPppoeSettingsPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  m_use.SubclassDlgItem(IDC_PPPOE_USE, m_hWnd);
  m_dontUse.SubclassDlgItem(IDC_PPPOE_DONT_USE, m_hWnd);
  SetUpAccountEdits(*this, m_user, m_password, m_service, m_verify);
  return result;
}

BOOL CPppoeSettingsPage::OnSetActive() {
  EnableWizardNext(this, FALSE);
  return CConfigPage::OnSetActive();
}

void CPppoeSettingsPage::SetUsesPppoe(BOOL uses) {
  m_usesPppoe = uses;
  UpdateNextButton();
}

void CPppoeSettingsPage::UpdateNextButton() {
  // When PPPoE is not used, Next is always enabled; when it is used, Next needs both a user name
  // and a password.
  EnableWizardNext(this, (!m_usesPppoe || AccountComplete(*this)) ? TRUE : FALSE);
}

void CPppoeSettingsPage::OnFieldChanged(UINT id) {
  // With PPPoE off, every field change re-decides Next (to TRUE); with it on, only the account
  // fields do.
  if (!m_usesPppoe || ReadByAccountRule(id)) UpdateNextButton();
}

BOOL CPppoeSettingsPage::UpdatePageFromBaseStation() {
  if (m_pBase == nullptr) return TRUE;
  const CBaseStation& s = *m_pBase;
  const std::wstring model = ChooseModel(*this, s);
  SetDlgItemText(IDC_PPPOE_SETTINGS_TEXT, fw::FormatResString(IDS_PPPOE_SETTINGS_TEXT, model.c_str()));
  // Both radios are set explicitly from the station's flag, so exactly one of them shows checked.
  m_usesPppoe = s.m_pppoeInUse ? TRUE : FALSE;
  m_use.SetCheck(m_usesPppoe ? BST_CHECKED : BST_UNCHECKED);
  m_dontUse.SetCheck(m_usesPppoe ? BST_UNCHECKED : BST_CHECKED);
  FillAccount(*this, s);
  UpdateNextButton();
  return TRUE;
}

BOOL CPppoeSettingsPage::UpdateBaseStationFromPage() {
  // The password check applies only when PPPoE is used. The account fields are copied either way,
  // so text typed while PPPoE is off still reaches the station.
  if (m_usesPppoe && !PasswordsMatch(*this)) return FALSE;
  if (m_pBase == nullptr) return TRUE;
  m_pBase->m_pppoeInUse = m_usesPppoe ? 1 : 0;
  StoreAccount(*this, *m_pBase);
  return TRUE;
}
