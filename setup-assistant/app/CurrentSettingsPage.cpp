/*
 * Single page that shows a configured station's network name, security choice, network password,
 * and station name and password for editing in place. UpdatePageFromBaseStation loads the station
 * into the string members, pushes them to the controls through DoDataExchange, builds the security
 * combo from what the station supports, and snapshots the selection and passwords. The change
 * handlers use that snapshot to undo a change the user cancels in ConfirmChange.
 * UpdateBaseStationFromPage validates, asks about non-ASCII text and writes the values back. When
 * Start Again has set m_startAgain, it returns TRUE without touching anything. m_restoring is set
 * around each programmatic fill so the change handlers skip it.
 */
#include "setup-assistant/app/CurrentSettingsPage.h"

#include <cwctype>

#include "basestation/core/CBaseStation.h"
#include "basestation/core/NetworkKey.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/app/WelcomePages.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/ui/PageLayout.h"
#include "setup-assistant/ui/WizardText.h"

namespace {

// Characters passed as forbidden to the CAEdit fields; the limits below are the character caps
// given to SetUp, SetLimitText and DDV_MaxChars.
const wchar_t kForbidden[] = L"%\\";
const int kNetworkNameLimit = 32;
const int kNetworkPasswordLimit = 64;
const int kStationNameLimit = 50;
const int kStationPasswordLimit = 32;

std::wstring Format(UINT id, const std::wstring& argument) {
  // Loads a resource string and formats its one argument, such as the model name, into it.
  return fw::FormatString(fw::LoadResString(id).c_str(), argument.c_str());
}

// A label formatted at run time keeps an access key: "&" before the first
// `key` of its last word.
std::wstring WithAccessKey(const std::wstring& text, wchar_t key) {
  // Only the last word is searched, without regard to case: "Base Station Name" with key 'a'
  // becomes "Base Station N&ame". With no match the text comes back unchanged.
  const size_t word = text.rfind(L' ');
  const size_t from = word == std::wstring::npos ? 0 : word + 1;
  for (size_t i = from; i < text.size(); ++i) {
    if (towupper(text[i]) == towupper(key)) return text.substr(0, i) + L"&" + text.substr(i);
  }
  return text;
}

}  // namespace

CCurrentSettingsPage::CCurrentSettingsPage(const std::wstring& node, IStationManager* manager)
    : CConfigPage(IDD_CURRENT_SETTINGS, node, IDS_STEP_NETWORK_SETUP, 1032),
      m_manager(manager),
      m_compactModel(FALSE),
      m_startAgain(FALSE),
      m_warningShown(FALSE),
      m_previousTag(CTaggedComboBox::kNoTag),
      m_restoring(false) {
  // The network password edits are not set up here; UpdatePageFromBaseStation limits them with
  // SetLimitText instead.
  m_networkNameEdit.SetUp(kNetworkNameLimit, kForbidden, TRUE);
  m_stationNameEdit.SetUp(kStationNameLimit, kForbidden, TRUE);
  m_stationPasswordEdit.SetUp(kStationPasswordLimit, kForbidden, TRUE);
  m_stationVerifyEdit.SetUp(kStationPasswordLimit, kForbidden, TRUE);
  BindControl(CBN_SELCHANGE, IDC_CS_SECURITY, [this] { OnSecurityChanged(); });
  BindControl(EN_CHANGE, IDC_CS_NETWORK_PASSWORD, [this] { OnNetworkPasswordChanged(IDC_CS_NETWORK_PASSWORD); });
  BindControl(EN_CHANGE, IDC_CS_NETWORK_VERIFY, [this] { OnNetworkPasswordChanged(IDC_CS_NETWORK_VERIFY); });
  BindCommand(IDC_CS_START_AGAIN, [this] { OnStartAgain(); });
}

void CCurrentSettingsPage::DoDataExchange(CDataExchange* dx) {
  // Controls are subclassed first. The text exchanges copy between the edits and the string
  // members, and DDV_MaxChars checks length only when UpdateData(TRUE) saves.
  DDX_Control(dx, IDC_CS_NETWORK_NAME, m_networkNameEdit);
  DDX_Control(dx, IDC_CS_SECURITY, m_securityCombo);
  DDX_Control(dx, IDC_CS_NETWORK_PASSWORD, m_networkPasswordEdit);
  DDX_Control(dx, IDC_CS_NETWORK_VERIFY, m_networkVerifyEdit);
  DDX_Control(dx, IDC_CS_STATION_NAME, m_stationNameEdit);
  DDX_Control(dx, IDC_CS_STATION_PASSWORD, m_stationPasswordEdit);
  DDX_Control(dx, IDC_CS_STATION_VERIFY, m_stationVerifyEdit);
  DDX_Text(dx, IDC_CS_NETWORK_NAME, m_networkName);
  DDV_MaxChars(dx, m_networkName, kNetworkNameLimit);
  DDX_Text(dx, IDC_CS_NETWORK_PASSWORD, m_networkPassword);
  DDV_MaxChars(dx, m_networkPassword, kNetworkPasswordLimit);
  DDX_Text(dx, IDC_CS_NETWORK_VERIFY, m_networkVerify);
  DDV_MaxChars(dx, m_networkVerify, kNetworkPasswordLimit);
  DDX_Text(dx, IDC_CS_STATION_NAME, m_stationName);
  DDV_MaxChars(dx, m_stationName, kStationNameLimit);
  DDX_Text(dx, IDC_CS_STATION_PASSWORD, m_stationPassword);
  DDV_MaxChars(dx, m_stationPassword, kStationPasswordLimit);
  DDX_Text(dx, IDC_CS_STATION_VERIFY, m_stationVerify);
  DDV_MaxChars(dx, m_stationVerify, kStationPasswordLimit);
}

BOOL CCurrentSettingsPage::OnInitDialog() {
  m_restoring = true;  // filling the fields is no change of the user's
  CConfigPage::OnInitDialog();
  m_restoring = false;
  return TRUE;
}

void CCurrentSettingsPage::FillSecurityChoices(uint32_t level) {
  // m_pBase must be non-null; UpdatePageFromBaseStation checks it before calling.
  const bool wpa = m_pBase->m_wpaAvailable != 0;
  const bool wpa2 = wpa && m_pBase->m_aesAvailable != 0;
  m_securityCombo.ResetContent();
  m_securityCombo.AddItem(fw::LoadResString(IDS_SECURITY_NONE).c_str(), kTagNone);
  m_securityCombo.AddItem(fw::LoadResString(IDS_SECURITY_WEP128).c_str(), kTagWep128);
  // Entries in order: kTagNone, kTagWep128, then kTagWpa2 when both m_wpaAvailable and
  // m_aesAvailable are set, with kTagWpa before it only for a station at kSecLevelWPA. When only
  // m_wpaAvailable is set, kTagWpa is listed alone.
  if (wpa2) {
    // WPA alone is offered only to keep what the station has.
    if (level == kSecLevelWPA) m_securityCombo.AddItem(fw::LoadResString(IDS_SECURITY_WPA).c_str(), kTagWpa);
    m_securityCombo.AddItem(fw::LoadResString(IDS_SECURITY_WPA2).c_str(), kTagWpa2);
  } else if (wpa) {
    m_securityCombo.AddItem(fw::LoadResString(IDS_SECURITY_WPA).c_str(), kTagWpa);
  }
  switch (level) {
    case kSecLevelNone: m_securityCombo.SelectTag(kTagNone); break;
    case kSecLevelWPA: m_securityCombo.SelectTag(kTagWpa); break;
    case kSecLevelWEP128: m_securityCombo.SelectTag(kTagWep128); break;
    // kTagWep40 is listed only to show a station already at that level. It is inserted before
    // kTagWep128 and selected.
    case kSecLevelWEP40: {
      const int at = m_securityCombo.FindTag(kTagWep128);
      const int index = m_securityCombo.InsertItem(at, fw::LoadResString(IDS_SECURITY_WEP40).c_str(), kTagWep40);
      m_securityCombo.SetCurSel(index);
      break;
    }
    case kSecLevelWPA2: m_securityCombo.SelectTag(kTagWpa2); break;
    default: break;
  }
}

BOOL CCurrentSettingsPage::UpdatePageFromBaseStation() {
  if (m_pBase == nullptr) return FALSE;
  m_restoring = true;
  m_compactModel = m_pBase->m_productId == 102;
  m_modelName = ModelName(m_pBase->m_productId);
  if (CConfigSheet* sheet = GetConfigSheet()) sheet->SetHeaderBitmap(CConfigPage::GetModelHeader(m_pBase->m_productId));
  m_networkName = fw::ToWide(m_pBase->m_networkName);
  m_stationName = fw::ToWide(m_pBase->m_name);
  // The key is shown only for a secured station; with no security both password fields open empty.
  const bool secured = m_pBase->m_securityLevel != kSecLevelNone;
  m_networkPassword = secured ? fw::ToWide(m_pBase->m_networkKey) : std::wstring();
  m_networkVerify = m_networkPassword;
  SetDlgItemText(IDC_CS_INTRO, Format(IDS_CURRENT_SETTINGS_INTRO, m_modelName));
  SetDlgItemText(IDC_CS_STATION_NAME_LABEL, WithAccessKey(Format(IDS_MODEL_NAME_LABEL, m_modelName), L'a'));
  SetDlgItemText(IDC_CS_STATION_PASSWORD_LABEL, WithAccessKey(Format(IDS_MODEL_PASSWORD_LABEL, m_modelName), L'p'));
  // A station still on kDefaultStationPassword opens with blank password fields, so the user must
  // type a new one; UpdateBaseStationFromPage also refuses the default.
  const bool factory = m_pBase->m_newPassword == kDefaultStationPassword;
  m_stationPassword = factory ? std::wstring() : fw::ToWide(m_pBase->m_newPassword);
  m_stationVerify = m_stationPassword;
  // Pushes the string members into the edits while m_restoring keeps their EN_CHANGE notifications
  // from counting as the user's.
  UpdateData(FALSE);
  m_networkPasswordEdit.SetLimitText(kNetworkPasswordLimit);
  m_networkVerifyEdit.SetLimitText(kNetworkPasswordLimit);
  FillSecurityChoices(m_pBase->m_securityLevel);
  // The snapshot that a cancelled change is put back to.
  m_previousTag = m_securityCombo.GetSelectedTag();
  m_previousPassword[0] = m_networkPassword;
  m_previousPassword[1] = m_networkVerify;
  ShowNetworkPasswordRows();
  m_restoring = false;
  return TRUE;
}

void CCurrentSettingsPage::ShowNetworkPasswordRows() {
  // The password rows show for any tag but kTagNone, including kNoTag.
  const bool show = m_securityCombo.GetSelectedTag() != kTagNone;
  ShowControls(m_hWnd,
               {IDC_CS_NETWORK_PASSWORD_LABEL, IDC_CS_NETWORK_VERIFY_LABEL, IDC_CS_NETWORK_PASSWORD,
                IDC_CS_NETWORK_VERIFY},
               show);
  if (CConfigSheet* sheet = GetConfigSheet())
    InvalidateControls(sheet->m_hWnd, m_hWnd,
                       {IDC_CS_NETWORK_PASSWORD_LABEL, IDC_CS_NETWORK_VERIFY_LABEL, IDC_CS_NETWORK_PASSWORD,
                        IDC_CS_NETWORK_VERIFY});
}

bool CCurrentSettingsPage::ConfirmChange() {
  // Asks at most once. m_warningShown is set before the dialog, so after one answer, even a
  // cancel, later changes pass without asking.
  if (m_warningShown || m_pBase == nullptr) return true;
  const bool client = m_pBase->m_clientMode != 0;
  // Only a station in client mode or using WDS is asked about, and the message names which of the
  // two applies.
  if (!client && !m_pBase->m_wdsInUse) return true;
  m_warningShown = TRUE;
  const std::wstring text = fw::LoadResString(client ? IDS_CHANGE_DISCONNECTS_CLIENT : IDS_CHANGE_DISCONNECTS_WDS);
  CConfigSheet* sheet = GetConfigSheet();
  return RunConfirmDialog(sheet != nullptr ? sheet->m_hWnd : m_hWnd, text) == IDOK;
}

void CCurrentSettingsPage::OnSecurityChanged() {
  if (m_restoring) return;
  const uint32_t chosen = m_securityCombo.GetSelectedTag();
  bool keep = ConfirmChange();
  // A card that cannot do WPA2 joins the network with WPA alone: the user
  // is told before choosing it.
  if (keep && chosen == kTagWpa2 && chosen != m_previousTag && m_manager != nullptr &&
      m_manager->GetWirelessLayoutKind() >= 3 && !m_manager->IsWPA2Supported()) {
    CConfigSheet* sheet = GetConfigSheet();
    keep = RunConfirmDialog(sheet != nullptr ? sheet->m_hWnd : m_hWnd, fw::LoadResString(IDS_WPA2_CARD_WARNING)) ==
           IDOK;
  }
  // Reselecting the previous tag fires CBN_SELCHANGE again, and m_restoring makes that nested call
  // return at once.
  if (!keep) {
    m_restoring = true;
    m_securityCombo.SelectTag(m_previousTag);
    m_restoring = false;
  }
  // Read back after any undo, so the snapshot always holds the tag that is shown.
  m_previousTag = m_securityCombo.GetSelectedTag();
  ShowNetworkPasswordRows();
}

void CCurrentSettingsPage::OnNetworkPasswordChanged(UINT id) {
  if (m_restoring) return;
  // Index 0 is the password field and 1 the verify field, matching m_previousPassword.
  const int which = id == IDC_CS_NETWORK_PASSWORD ? 0 : 1;
  if (!ConfirmChange()) {
    m_restoring = true;
    SetDlgItemText(id, m_previousPassword[which]);
    m_restoring = false;
  }
  // The snapshot is taken after a possible undo, so the next cancel restores the last accepted
  // text.
  m_previousPassword[which] = GetDlgItemText(id);
}

void CCurrentSettingsPage::SelectField(UINT id) {
  // Focuses the field, selects all its text (0 to -1) and scrolls the caret into view, so the user
  // can retype the faulty value.
  HWND field = GetDlgItem(id);
  ::SetFocus(field);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
  ::SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

bool CCurrentSettingsPage::Refuse(UINT id, const std::wstring& text, UINT type) {
  // Always returns false, so callers can return its result as the verdict.
  WizardMessageBoxText(text, type);
  SelectField(id);
  return false;
}

bool CCurrentSettingsPage::Validate() {
  // UpdateData(TRUE) first copies the edits into the members and runs DDV_MaxChars; a failure
  // stops here. Later checks stop at the first fault.
  if (!UpdateData(TRUE)) return false;
  if (m_networkName.empty()) return Refuse(IDC_CS_NETWORK_NAME, fw::LoadResString(IDS_NETWORK_NAME_REQUIRED));
  if (m_stationName.empty()) return Refuse(IDC_CS_STATION_NAME, Format(IDS_STATION_NAME_REQUIRED, m_modelName));
  if (m_stationPassword.empty())
    return Refuse(IDC_CS_STATION_PASSWORD, Format(IDS_STATION_PASSWORD_REQUIRED, m_modelName));
  if (m_stationPassword != m_stationVerify)
    return Refuse(IDC_CS_STATION_PASSWORD, Format(IDS_STATION_PASSWORDS_DIFFER, m_modelName));
  const uint32_t tag = m_securityCombo.GetSelectedTag();
  if (tag == CTaggedComboBox::kNoTag) {
    WizardMessageBox(IDS_SECURITY_NOT_SUPPORTED, MB_OK | MB_ICONWARNING);
    ::SetFocus(m_securityCombo.m_hWnd);
    return false;
  }
  // With no security, no network password is needed, whatever the fields hold.
  if (tag == kTagNone) return true;
  if (m_networkPassword.empty())
    return Refuse(IDC_CS_NETWORK_PASSWORD, fw::LoadResString(IDS_NETWORK_PASSWORD_REQUIRED));
  if (m_networkPassword != m_networkVerify)
    return Refuse(IDC_CS_NETWORK_PASSWORD, fw::LoadResString(IDS_NETWORK_PASSWORDS_DIFFER));
  // WEP keys are checked by ConfirmWepPassword at the matching level, and its result is returned
  // as is.
  if (tag == kTagWep40 || tag == kTagWep128)
    return ConfirmWepPassword(GetDlgItem(IDC_CS_NETWORK_PASSWORD), tag == kTagWep40 ? kSecLevelWEP40 : kSecLevelWEP128,
                              m_networkPassword);
  // WPA and WPA2 keys are checked as UTF-8 by ValidateNetworkKey, with 3 passed for kTagWpa and 4
  // for kTagWpa2.
  std::string utf8;
  Utf16ToUtf8(m_networkPassword, utf8);
  if (ValidateNetworkKey(tag == kTagWpa ? 3 : 4, utf8, true)) return true;
  return Refuse(IDC_CS_NETWORK_PASSWORD, fw::LoadResString(IDS_WPA_KEY_LENGTH));
}

BOOL CCurrentSettingsPage::UpdateBaseStationFromPage() {
  // The questions start again: nothing here is checked or kept.
  if (m_startAgain) return TRUE;
  if (m_pBase == nullptr) return FALSE;
  if (!Validate()) return FALSE;
  // Validate does not test for the factory password; this check is made only when saving.
  if (fw::ToU16(m_stationPassword) == kDefaultStationPassword) {
    Refuse(IDC_CS_STATION_PASSWORD, fw::LoadResString(IDS_DEFAULT_PASSWORD_REFUSED));
    return FALSE;
  }
  const uint32_t tag = m_securityCombo.GetSelectedTag();
  // When both the name and the key hold non-ASCII text, the message names only the network name.
  const bool nameOdd = IsNonAsciiString(m_networkName) != FALSE;
  const bool keyOdd = tag != kTagNone && IsNonAsciiString(m_networkPassword) != FALSE;
  if (nameOdd || keyOdd) {
    const std::wstring text = fw::LoadResString(nameOdd ? IDS_NON_ASCII_NETWORK_NAME : IDS_NON_ASCII_NETWORK_PASSWORD) +
                              L"\n\n" + fw::LoadResString(IDS_CONTINUE_NON_ASCII);
    // Yes continues with the text as typed; No selects the field concerned and keeps the page from
    // saving.
    if (WizardMessageBoxText(text, MB_YESNO | MB_ICONQUESTION) == IDNO) {
      SelectField(nameOdd ? IDC_CS_NETWORK_NAME : IDC_CS_NETWORK_PASSWORD);
      return FALSE;
    }
  }
  // A choice the station cannot do is refused, never turned into no
  // security behind the user's back.
  const bool wpa = m_pBase->m_wpaAvailable != 0;
  const bool wpa2 = wpa && m_pBase->m_aesAvailable != 0;
  if ((tag == kTagWpa && !wpa) || (tag == kTagWpa2 && !wpa2)) {
    WizardMessageBox(IDS_SECURITY_NOT_SUPPORTED, MB_OK | MB_ICONWARNING);
    ::SetFocus(m_securityCombo.m_hWnd);
    return FALSE;
  }
  m_pBase->m_networkName = fw::ToU16(m_networkName);
  m_pBase->m_networkKey = fw::ToU16(m_networkPassword);
  // The station name is written to m_newName, while UpdatePageFromBaseStation read it from m_name.
  m_pBase->m_newName = fw::ToU16(m_stationName);
  m_pBase->m_newPassword = fw::ToU16(m_stationPassword);
  switch (tag) {
    case kTagNone: m_pBase->m_securityLevel = kSecLevelNone; break;
    case kTagWep128: m_pBase->m_securityLevel = kSecLevelWEP128; break;
    case kTagWpa: m_pBase->m_securityLevel = kSecLevelWPA; break;
    case kTagWep40: m_pBase->m_securityLevel = kSecLevelWEP40; break;
    case kTagWpa2: m_pBase->m_securityLevel = kSecLevelWPA2; break;
    // kNoTag cannot reach here because Validate refuses it.
    default: break;
  }
  return TRUE;
}

void CCurrentSettingsPage::OnStartAgain() {
  // The flag is set before OnWizardNext so that UpdateBaseStationFromPage, if reached, returns
  // TRUE without validating or writing; ClearStartAgainRequest resets it.
  m_startAgain = TRUE;
  CConfigSheet::Log(L"Start again button was clicked");
  OnWizardNext();
}
