#include "setup-assistant/app/JoinNetworkSelectPage.h"

#include <vector>

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/NetworkDialogs.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/lib/NetworkChoiceRules.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/ui/PageLayout.h"

namespace {
const int kBaseNameBytes = 50;
const int kNetworkPasswordBytes = 64;
const wchar_t kRefused[] = L"%\\";
// The item data of "Other...".
const LPARAM kOtherItem = 1;
const UINT kPasswordControls[] = {IDC_JS_PASSWORD_LABEL, IDC_JS_PASSWORD, IDC_JS_VERIFY_LABEL, IDC_JS_VERIFY};
}  // namespace

CJoinNetworkSelectPage::CJoinNetworkSelectPage(const std::wstring& node, IStationManager* manager)
    : CConfigPage(IDD_JOIN_NETWORK_SELECT, node, IDS_STEP_NETWORK_SETUP, 0),
      m_manager(manager),
      m_securityLevel(kSecLevelWEP128),
      m_useSavedProfile(false),
      m_lastSelection(-1) {
  BindControl(CBN_SELCHANGE, IDC_JS_NETWORK, [this] { OnSelectionChanged(); });
  for (UINT id : {IDC_JS_NAME, IDC_JS_PASSWORD, IDC_JS_VERIFY}) BindControl(EN_CHANGE, id, [this] { UpdateNext(); });
}

bool CJoinNetworkSelectPage::IsJoin() const { return GetNodeName() == uinode::SelectNetworkToJoin; }

BOOL CJoinNetworkSelectPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  m_nameEdit.SubclassDlgItem(IDC_JS_NAME, m_hWnd);
  m_nameEdit.SetUp(kBaseNameBytes, kRefused, TRUE);
  m_passwordEdit.SubclassDlgItem(IDC_JS_PASSWORD, m_hWnd);
  m_passwordEdit.SetUp(kNetworkPasswordBytes, nullptr, TRUE);
  m_verifyEdit.SubclassDlgItem(IDC_JS_VERIFY, m_hWnd);
  m_verifyEdit.SetUp(kNetworkPasswordBytes, nullptr, TRUE);
  return result;
}

std::wstring CJoinNetworkSelectPage::SelectedName() const {
  CComboBox combo(GetDlgItem(IDC_JS_NETWORK));
  const int index = combo.GetCurSel();
  std::wstring name;
  if (index >= 0 && combo.GetItemData(index) != kOtherItem) name = combo.GetLBText(index);
  combo.Detach();
  return name;
}

BOOL CJoinNetworkSelectPage::UpdatePageFromBaseStation() {
  ShowModelHeader(this, m_pBase);
  const bool compact = m_pBase != nullptr && m_pBase->m_productId == 102;
  const bool join = IsJoin();
  SetDlgItemText(IDC_JS_INTRO, fw::LoadResString(compact ? IDS_NAME_COMPACT_INTRO : IDS_NAME_LARGE_INTRO));
  // "N&ame": the network's label has N.
  SetTextWithAccessKey(m_hWnd, IDC_JS_NAME_LABEL,
                       fw::FormatResString(IDS_MODEL_NAME_LABEL, ModelNameOf(m_pBase).c_str()), L"ame");
  SetTextWithAccessKey(m_hWnd, IDC_JS_NETWORK_LABEL,
                       fw::LoadResString(join ? IDS_WIRELESS_NETWORK_NAME_LABEL : IDS_VENTORA_NETWORK_LABEL),
                       L"Network");
  SetDlgItemText(IDC_JS_EXPLANATION, fw::LoadResString(join ? IDS_JOIN_EXPLANATION : IDS_EXTEND_EXPLANATION));

  CComboBox combo(GetDlgItem(IDC_JS_NETWORK));
  combo.ResetContent();
  std::vector<CBaseStation*> networks;
  if (m_manager != nullptr) m_manager->GetNetworkBaseStations(&networks, false, false);
  for (const std::u16string& name : JoinableNetworkNames(networks, m_pBase)) combo.AddString(fw::ToWide(name).c_str());
  if (!m_otherNetwork.empty() && combo.FindStringExact(-1, m_otherNetwork.c_str()) < 0)
    combo.AddString(m_otherNetwork.c_str());
  if (join) combo.SetItemData(combo.AddString(fw::LoadResString(IDS_OTHER_NETWORK).c_str()), kOtherItem);

  // After a read the network to join is the station's own: offering it
  // would make the station a client of itself, so only a network the user
  // chose on an earlier visit comes back chosen.
  std::wstring toJoin;
  if (m_pBase != nullptr && m_pBase->m_networkToJoin != m_pBase->m_networkName)
    toJoin = fw::ToWide(m_pBase->m_networkToJoin);
  m_useSavedProfile = false;
  m_savedKey.clear();
  if (!toJoin.empty()) {
    int index = combo.FindStringExact(-1, toJoin.c_str());
    if (index < 0) {
      // A network typed under "Other..." on an earlier visit.
      index = join ? combo.InsertString(combo.GetCount() - 1, toJoin.c_str()) : combo.AddString(toJoin.c_str());
    }
    combo.SetCurSel(index);
    m_securityLevel = m_pBase->m_securityLevel;
    SetDlgItemText(IDC_JS_PASSWORD, fw::ToWide(m_pBase->m_networkKey));
    SetDlgItemText(IDC_JS_VERIFY, fw::ToWide(m_pBase->m_networkKey));
  } else {
    combo.SetCurSel(-1);
    SetDlgItemText(IDC_JS_PASSWORD, L"");
    SetDlgItemText(IDC_JS_VERIFY, L"");
  }
  m_lastSelection = combo.GetCurSel();
  combo.Detach();
  // The saved profile's answer is remembered: asked again only when a join
  // with it failed since.
  if (!toJoin.empty() && !LookUpNetwork()) return TRUE;

  std::wstring name;
  if (m_pBase != nullptr) {
    if (!m_pBase->m_newName.empty()) name = fw::ToWide(m_pBase->m_newName);
    else if (m_pBase->m_configured) name = fw::ToWide(m_pBase->m_name);
  }
  SetDlgItemText(IDC_JS_NAME, name);
  ShowPasswordFields();
  return TRUE;
}

void CJoinNetworkSelectPage::OnSelectionChanged() {
  CComboBox combo(GetDlgItem(IDC_JS_NETWORK));
  const int index = combo.GetCurSel();
  const bool other = index >= 0 && combo.GetItemData(index) == kOtherItem;
  combo.Detach();
  if (other) {
    ChooseOtherNetwork();
  } else {
    if (!LookUpNetwork()) return;
    CComboBox again(GetDlgItem(IDC_JS_NETWORK));
    m_lastSelection = again.GetCurSel();
    again.Detach();
  }
  ShowPasswordFields();
}

bool CJoinNetworkSelectPage::LookUpNetwork() {
  // The list shows names without their outer blanks: the station is found
  // by the name as shown.
  const std::u16string name = fw::ToU16(SelectedName());
  CBaseStation* listed = nullptr;
  if (m_manager != nullptr && !name.empty()) {
    listed = m_manager->FindBaseStationByNetworkName(name);
    std::vector<CBaseStation*> networks;
    if (listed == nullptr) m_manager->GetNetworkBaseStations(&networks, false, false);
    for (CBaseStation* s : networks)
      if (listed == nullptr && s != nullptr && TrimBlanks(s->m_networkName) == name) listed = s;
  }
  m_useSavedProfile = false;
  m_savedKey.clear();
  if (listed != nullptr) {
    uint32_t level = m_securityLevel;
    bool saved = false;
    std::u16string key;
    m_manager->GetNetworkSecurityLevelAndProfile(listed, &level, &saved, &key);
    // The question about the saved profile may have outlived the sheet.
    if (!::IsWindow(m_hWnd)) return false;
    m_securityLevel = level;
    m_useSavedProfile = saved;
    m_savedKey = key;
  }
  return true;
}

void CJoinNetworkSelectPage::ChooseOtherNetwork() {
  CConfigSheet* sheet = GetConfigSheet();
  COtherNetworkDialog dialog(m_pBase, sheet != nullptr ? static_cast<CWnd*>(sheet) : this);
  const INT_PTR answer = dialog.DoModal();
  // The sheet may have been closed while the dialog was up.
  if (!::IsWindow(m_hWnd)) return;
  CComboBox combo(GetDlgItem(IDC_JS_NETWORK));
  if (answer == IDOK && !dialog.m_networkName.empty()) {
    m_otherNetwork = dialog.m_networkName;
    int index = combo.FindStringExact(-1, m_otherNetwork.c_str());
    if (index < 0 || combo.GetItemData(index) == kOtherItem)
      index = combo.InsertString(combo.GetCount() - 1, m_otherNetwork.c_str());
    combo.SetCurSel(index);
    m_lastSelection = index;
    m_securityLevel = dialog.m_securityLevel;
    m_useSavedProfile = false;
    m_savedKey.clear();
  } else {
    combo.SetCurSel(m_lastSelection);
  }
  combo.Detach();
}

bool CJoinNetworkSelectPage::PasswordNeeded() const {
  // An open network has no key to type, and a saved profile gives its own.
  return IsJoin() && !m_useSavedProfile && m_securityLevel != kSecLevelNone;
}

void CJoinNetworkSelectPage::ShowPasswordFields() {
  ShowControls(m_hWnd, kPasswordControls, 4, PasswordNeeded());
  if (CConfigSheet* sheet = GetConfigSheet()) InvalidateControls(sheet->m_hWnd, m_hWnd, kPasswordControls, 4);
  UpdateNext();
}

bool CJoinNetworkSelectPage::ReadyForNext() {
  // What the password lacks is told on Next, not by a grey button.
  return !SelectedName().empty() && !GetDlgItemText(IDC_JS_NAME).empty();
}

void CJoinNetworkSelectPage::UpdateNext() {
  if (m_hWnd != nullptr) EnableWizardNext(this, ReadyForNext());
}

bool CJoinNetworkSelectPage::PasswordAccepted() {
  const std::wstring password = GetDlgItemText(IDC_JS_PASSWORD);
  if (password.empty()) {
    WarnAboutField(GetDlgItem(IDC_JS_PASSWORD), fw::LoadResString(IDS_NETWORK_PASSWORD_REQUIRED));
    return false;
  }
  if (password != GetDlgItemText(IDC_JS_VERIFY)) {
    WarnAboutField(GetDlgItem(IDC_JS_VERIFY), fw::LoadResString(IDS_NETWORK_PASSWORDS_DIFFER));
    return false;
  }
  const bool wpa = m_securityLevel == kSecLevelWPA || m_securityLevel == kSecLevelWPA2;
  if (wpa && CheckSecurityPassword(kSecurityWPA, fw::ToU16(password), fw::ToU16(password)) != kPasswordOk) {
    // The station could not make a key of it: the write would fail.
    WarnAboutField(GetDlgItem(IDC_JS_PASSWORD), fw::LoadResString(IDS_WPA_PASSWORD_LENGTH));
    return false;
  }
  if (!CheckEditFits(m_passwordEdit)) return false;
  // A key the network does not take leaves the station off it without a word.
  return ConfirmWepPassword(GetDlgItem(IDC_JS_PASSWORD), m_securityLevel, password);
}

BOOL CJoinNetworkSelectPage::UpdateBaseStationFromPage() {
  if (m_pBase == nullptr || !ReadyForNext()) return FALSE;
  if (!CheckEditFits(m_nameEdit)) return FALSE;
  const bool typed = PasswordNeeded();
  if (typed && !PasswordAccepted()) return FALSE;
  m_pBase->m_networkToJoin = fw::ToU16(SelectedName());
  m_pBase->m_securityLevel = m_securityLevel;
  m_pBase->m_clientMode = 1;
  m_pBase->m_newName = fw::ToU16(GetDlgItemText(IDC_JS_NAME));
  // Only a key the user typed, or the one of the profile the user chose to
  // use: never what a hidden field happens to hold.
  if (m_useSavedProfile) m_pBase->m_networkKey = m_savedKey;
  else if (typed) m_pBase->m_networkKey = fw::ToU16(GetDlgItemText(IDC_JS_PASSWORD));
  else m_pBase->m_networkKey.clear();
  return TRUE;
}
