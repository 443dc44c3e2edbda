/*
 * Two wizard pages that take a password and store it in the current station, m_pBase. The first
 * takes the station's own new password, with a verify field and a remember box; the second,
 * derived from it, takes the key of the network to join. Each page fills its fields in
 * UpdatePageFromBaseStation, and UpdateBaseStationFromPage writes them back, returning FALSE,
 * mostly after a warning on the field at fault, to refuse the page's contents. UpdateNext copies
 * the edit texts into members and enables Next only for a non-empty password; the EN_CHANGE
 * bindings and both update methods call it. OnInitDialog subclasses the edits with their byte
 * limits, so it must have run before they are checked.
 */
#include "setup-assistant/app/BasePasswordPage.h"

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/lib/NetworkChoiceRules.h"
#include "setup-assistant/lib/UiNodes.h"

namespace {
// syPW holds 32 UTF-8 bytes.
const int kStationPasswordBytes = 32;
// A network's passphrase or hex key.
const int kNetworkPasswordBytes = 64;
// This is given to SetUp for both station-password edits; the join page's edit gets nullptr
// instead.
const wchar_t kRefused[] = L"%\\";

// Check boxes drawn by the visual styles ignore the page's background;
// without them the box paints like the texts around it. Looked up at run
// time: systems without themes have no uxtheme.dll.
void WithoutVisualStyles(HWND control) {
  typedef HRESULT(WINAPI * SetWindowThemeFn)(HWND, LPCWSTR, LPCWSTR);
  HMODULE module = LoadLibraryW(L"uxtheme.dll");
  // Without uxtheme.dll the control keeps its default drawing, and no error is reported.
  if (module == nullptr) return;
  auto setTheme = reinterpret_cast<SetWindowThemeFn>(reinterpret_cast<void*>(GetProcAddress(module, "SetWindowTheme")));
  // A theme name of a single space matches no theme class, which switches the window's visual
  // styles off. A null control is skipped.
  if (setTheme != nullptr && control != nullptr) setTheme(control, L" ", L" ");
}
}  // namespace

// Help context 1031 is passed as is. EN_CHANGE on either edit re-runs UpdateNext, so Next follows
// the password field as the user types.
CBasePasswordPage::CBasePasswordPage()
    : CBasePasswordPage(IDD_BASE_PASSWORD, uinode::BasePWSetup, IDS_STEP_BASE_STATION_SETUP, 1031) {
  for (UINT id : {IDC_BPW_PASSWORD, IDC_BPW_VERIFY}) BindControl(EN_CHANGE, id, [this] { UpdateNext(); });
}

// The join page enters through this constructor with its own template, so it gets neither the
// default template nor the two bindings above. m_remember is 1 until a station is read.
CBasePasswordPage::CBasePasswordPage(UINT templateId, const std::wstring& node, UINT stepTitleId, UINT helpContextId)
    : CConfigPage(templateId, node, stepTitleId, helpContextId), m_remember(1) {}

BOOL CBasePasswordPage::OnInitDialog() {
  // The base class must run first, because the controls exist only after it and SubclassDlgItem
  // needs them. The limit of 32 bytes of UTF-8 allows 32 ASCII characters but only 16 two-byte
  // characters such as é.
  BOOL result = CConfigPage::OnInitDialog();
  m_passwordEdit.SubclassDlgItem(IDC_BPW_PASSWORD, m_hWnd);
  m_passwordEdit.SetUp(kStationPasswordBytes, kRefused, TRUE);
  m_verifyEdit.SubclassDlgItem(IDC_BPW_VERIFY, m_hWnd);
  m_verifyEdit.SetUp(kStationPasswordBytes, kRefused, TRUE);
  m_rememberButton.SubclassDlgItem(IDC_BPW_REMEMBER, m_hWnd);
  return result;
}

void CBasePasswordPage::UpdateNext() {
  // Without a window, m_password and m_verify keep their previous values, which
  // UpdateBaseStationFromPage then checks.
  if (m_hWnd == nullptr) return;
  m_password = GetDlgItemText(IDC_BPW_PASSWORD);
  m_verify = GetDlgItemText(IDC_BPW_VERIFY);
  // A verify field that differs is told on Next, not by a grey button.
  EnableWizardNext(this, !m_password.empty());
}

BOOL CBasePasswordPage::UpdatePageFromBaseStation() {
  ShowModelHeader(this, m_pBase);
  const std::wstring model = ModelNameOf(m_pBase);
  SetDlgItemText(IDC_BPW_INTRO, fw::FormatResString(IDS_BASE_PASSWORD_INTRO, model.c_str()));
  SetTextWithAccessKey(m_hWnd, IDC_BPW_PASSWORD_LABEL, fw::FormatResString(IDS_MODEL_PASSWORD_LABEL, model.c_str()),
                       L"Password");
  SetDlgItemText(IDC_BPW_EXPLANATION, fw::FormatResString(IDS_BASE_PASSWORD_TEXT, model.c_str()));
  std::wstring password;
  // The default password is shown as an empty field, so the user must type a new one. Any other
  // stored new password fills both fields, so they match and Next is enabled at once.
  if (m_pBase != nullptr && m_pBase->m_newPassword != kDefaultStationPassword)
    password = fw::ToWide(m_pBase->m_newPassword);
  // Without a station the box starts unchecked.
  m_remember = m_pBase != nullptr && m_pBase->m_rememberPassword ? 1 : 0;
  SetDlgItemText(IDC_BPW_PASSWORD, password);
  SetDlgItemText(IDC_BPW_VERIFY, password);
  CheckDlgButton(m_hWnd, IDC_BPW_REMEMBER, m_remember ? BST_CHECKED : BST_UNCHECKED);
  UpdateNext();
  WithoutVisualStyles(GetDlgItem(IDC_BPW_REMEMBER));
  return TRUE;
}

BOOL CBasePasswordPage::UpdateBaseStationFromPage() {
  // Both edits are re-read first, so the checks below see what is on screen now.
  UpdateNext();
  m_remember = IsDlgButtonChecked(m_hWnd, IDC_BPW_REMEMBER) == BST_CHECKED ? 1 : 0;
  // An empty password or a missing station is refused without a message; for empty text Next is
  // already disabled.
  if (m_password.empty() || m_pBase == nullptr) return FALSE;
  // The checks stop at the first failure, in this order. A mismatch such as "abc" against "abd"
  // warns on the verify field. Next, the default password warns on the password field. Only then
  // is the byte limit checked.
  if (m_password != m_verify) {
    WarnAboutField(GetDlgItem(IDC_BPW_VERIFY),
                   fw::FormatResString(IDS_STATION_PASSWORDS_DIFFER, ModelNameOf(m_pBase).c_str()));
    return FALSE;
  }
  if (fw::ToU16(m_password) == kDefaultStationPassword) {
    WarnAboutField(GetDlgItem(IDC_BPW_PASSWORD), fw::LoadResString(IDS_DEFAULT_PASSWORD_REFUSED));
    return FALSE;
  }
  if (!CheckEditFits(m_passwordEdit)) return FALSE;
  // The password (as UTF-16) and the remember flag are written only after every check has passed,
  // so a refused page leaves the station unchanged.
  m_pBase->m_newPassword = fw::ToU16(m_password);
  m_pBase->m_rememberPassword = static_cast<uint32_t>(m_remember);
  return TRUE;
}

// ---------------------------------------------------------------- the network to join

CJoinNetworkPasswordPage::CJoinNetworkPasswordPage(const std::wstring& node, IStationManager* manager)
    : CBasePasswordPage(IDD_JOIN_NETWORK_PASSWORD, node, IDS_STEP_NETWORK_SETUP, 0),
      m_manager(manager),
      m_securityLevel(kSecLevelWEP128) {
  // Only the join edit is bound; the base page's bindings belong to its default constructor, which
  // this page does not use.
  BindControl(EN_CHANGE, IDC_JP_PASSWORD, [this] { UpdateNext(); });
}

BOOL CJoinNetworkPasswordPage::OnInitDialog() {
  // This skips CBasePasswordPage::OnInitDialog, so the IDC_BPW_ controls are not subclassed. The
  // prompt's template text is saved now, because UpdatePageFromBaseStation overwrites it.
  BOOL result = CConfigPage::OnInitDialog();
  m_promptFormat = GetDlgItemText(IDC_JP_PROMPT);
  m_passwordEdit.SubclassDlgItem(IDC_JP_PASSWORD, m_hWnd);
  // 64 bytes fit a passphrase or a hex key, and no characters are refused.
  m_passwordEdit.SetUp(kNetworkPasswordBytes, nullptr, TRUE);
  return result;
}

void CJoinNetworkPasswordPage::UpdateNext() {
  if (m_hWnd == nullptr) return;
  // Only the single join field counts; m_verify is not touched.
  m_password = GetDlgItemText(IDC_JP_PASSWORD);
  EnableWizardNext(this, !m_password.empty());
}

BOOL CJoinNetworkPasswordPage::UpdatePageFromBaseStation() {
  ShowModelHeader(this, m_pBase);
  const std::u16string network = m_pBase != nullptr ? m_pBase->m_networkToJoin : std::u16string();
  SetDlgItemText(IDC_JP_PROMPT, fw::FormatString(m_promptFormat.c_str(), fw::ToWide(network).c_str()));
  // The level is reset on each fill so that a level from a network shown earlier does not carry
  // over. WEP128 stays when the manager lists no station by this network name.
  m_securityLevel = kSecLevelWEP128;
  if (m_manager != nullptr)
    if (const CBaseStation* listed = m_manager->FindBaseStationByNetworkName(network))
      m_securityLevel = listed->m_securityLevel;
  // The field is prefilled with the station's stored key, which may be empty.
  SetDlgItemText(IDC_JP_PASSWORD, m_pBase != nullptr ? fw::ToWide(m_pBase->m_networkKey) : std::wstring());
  UpdateNext();
  return TRUE;
}

BOOL CJoinNetworkPasswordPage::UpdateBaseStationFromPage() {
  UpdateNext();
  if (m_pBase == nullptr || m_password.empty()) return FALSE;
  // The rule depends on the security level found on fill; whatever the reason for refusal, the
  // warning is the WPA length text.
  if (!IsJoinPasswordUsable(m_securityLevel, fw::ToU16(m_password))) {
    WarnAboutField(GetDlgItem(IDC_JP_PASSWORD), fw::LoadResString(IDS_WPA_PASSWORD_LENGTH));
    return FALSE;
  }
  if (!CheckEditFits(m_passwordEdit)) return FALSE;
  // The WEP confirmation comes last, after the length and byte checks; a FALSE from it refuses the
  // page before the key is stored.
  if (!ConfirmWepPassword(GetDlgItem(IDC_JP_PASSWORD), m_securityLevel, m_password)) return FALSE;
  m_pBase->m_networkKey = fw::ToU16(m_password);
  return TRUE;
}
