/*
 * Runs the page where the user picks WPA, WEP or no wireless security and types the network
 * password twice. UpdatePageFromBaseStation sets the buttons and fields from m_pBase, or
 * preselects the strongest kind on an unconfigured station. Clicks go through SetMode and
 * ApplyChoice, and UpdateBaseStationFromPage validates the text and writes the level and key back
 * into m_pBase. m_choice, m_previousLevel and m_userChose are shared by all of these: ApplyChoice
 * empties the fields when the kind changes, and a WPA click may wait for a timer so a warning
 * about the PC's card can run as a modal dialog.
 */
#include "setup-assistant/app/WirelessSecurityPage.h"

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/ui/PageLayout.h"
#include "setup-assistant/ui/WizardText.h"

namespace {
// A passphrase of 63 characters or a key of 64 hex digits: 64 bytes.
const int kPasswordBytes = 64;
// The four controls shown or hidden together; ShowPasswordFields passes the count 4, so it must
// stay equal to this array's length.
const UINT kPasswordControls[] = {IDC_SEC_PASSWORD_LABEL, IDC_SEC_VERIFY_LABEL, IDC_SEC_PASSWORD, IDC_SEC_VERIFY};
}  // namespace

// Each radio handler sets m_userChose before acting, so a later UpdatePageFromBaseStation keeps
// the user's kind instead of preselecting again.
CWirelessSecurityPage::CWirelessSecurityPage(IStationManager* manager)
    : CConfigPage(IDD_WIRELESS_SECURITY, uinode::WirelessSecuritySetup, IDS_STEP_NETWORK_SETUP, 1030),
      m_manager(manager),
      m_choice(kSecurityUnchosen),
      m_previousLevel(kSecLevelNone),
      m_wpa2WarningShown(FALSE),
      m_userChose(false) {
  BindCommand(IDC_SEC_WPA, [this] {
    m_userChose = true;
    OnWpaClicked();
  });
  BindCommand(IDC_SEC_WEP, [this] {
    m_userChose = true;
    SetMode(kSecLevelWEP128);
  });
  BindCommand(IDC_SEC_NONE, [this] {
    m_userChose = true;
    SetMode(kSecLevelNone);
  });
  // Both edits recheck Next on every change, and UpdateNextButton also copies both texts into
  // m_password and m_verify.
  BindControl(EN_CHANGE, IDC_SEC_PASSWORD, [this] { UpdateNextButton(); });
  BindControl(EN_CHANGE, IDC_SEC_VERIFY, [this] { UpdateNextButton(); });
  // Only the warning timer is handled here; any other timer id goes to Default.
  BindMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    if (id != kWarningTimer) return Default();
    OnTimer(id);
    return 0;
  });
}

// Subclassing comes after the base OnInitDialog, once the dialog's controls exist; both edits are
// set up with the kPasswordBytes limit.
BOOL CWirelessSecurityPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  m_passwordEdit.SubclassDlgItem(IDC_SEC_PASSWORD, m_hWnd);
  m_passwordEdit.SetUp(kPasswordBytes, nullptr, TRUE);
  m_verifyEdit.SubclassDlgItem(IDC_SEC_VERIFY, m_hWnd);
  m_verifyEdit.SetUp(kPasswordBytes, nullptr, TRUE);
  m_wpaButton.SubclassDlgItem(IDC_SEC_WPA, m_hWnd);
  m_wepButton.SubclassDlgItem(IDC_SEC_WEP, m_hWnd);
  m_noneButton.SubclassDlgItem(IDC_SEC_NONE, m_hWnd);
  return result;
}

// Both answer false when no station is attached, so with no m_pBase the WPA button and its text
// are disabled.
bool CWirelessSecurityPage::StationSupportsWpa() const { return m_pBase != nullptr && m_pBase->m_wpaAvailable; }
bool CWirelessSecurityPage::StationSupportsWpa2() const { return m_pBase != nullptr && m_pBase->m_aesAvailable; }

void CWirelessSecurityPage::ReadFields() {
  if (m_hWnd == nullptr) return;
  m_password = GetDlgItemText(IDC_SEC_PASSWORD);
  m_verify = GetDlgItemText(IDC_SEC_VERIFY);
}

// The members are emptied first, so a station whose level shows no stored key leaves nothing
// behind from an earlier visit.
BOOL CWirelessSecurityPage::UpdatePageFromBaseStation() {
  m_password.clear();
  m_verify.clear();
  ShowModelHeader(this, m_pBase);
  const bool wpa = StationSupportsWpa();
  ::EnableWindow(GetDlgItem(IDC_SEC_WPA), wpa);
  ::EnableWindow(GetDlgItem(IDC_SEC_WPA_TEXT), wpa);
  if (wpa) {
    const bool wpa2 = StationSupportsWpa2();
    // On a station with AES the button and its description use the WPA2 wording instead of WPA.
    SetTextWithAccessKey(m_hWnd, IDC_SEC_WPA,
                         fw::LoadResString(wpa2 ? IDS_WPA2_PERSONAL_MORE_SECURE : IDS_WPA_PERSONAL_MORE_SECURE),
                         L"Personal");
    SetDlgItemText(IDC_SEC_WPA_TEXT, fw::LoadResString(wpa2 ? IDS_WPA2_TEXT : IDS_WPA_TEXT));
  }
  // Preselection happens only before the user has chosen, and only for a station that is neither
  // configured nor being started again; it returns before the stored level is read.
  if (!m_userChose && m_pBase != nullptr && !m_pBase->m_configured && !m_pBase->m_startAgain) {
    PreselectStrongest();
    return TRUE;
  }
  // Without a station the stored level counts as none; InitialSecurityFor turns the level and WPA
  // support into the kind to check and whether the stored key is shown.
  const uint32_t level = m_pBase != nullptr ? m_pBase->m_securityLevel : kSecLevelNone;
  const InitialSecurity initial = InitialSecurityFor(level, wpa);
  // Local: each edit's change notice reads both fields back into the members.
  const std::wstring filled =
      initial.fillPassword && m_pBase != nullptr ? fw::ToWide(m_pBase->m_networkKey) : std::wstring();
  SetDlgItemText(IDC_SEC_PASSWORD, filled);
  SetDlgItemText(IDC_SEC_VERIFY, filled);
  // The choice as the level gives it, without emptying what was just filled.
  m_choice = initial.choice;
  ApplyChoice(initial.choice, level);
  return TRUE;
}

// All must hold: the station has WPA2, the manager reports a layout kind of 3 or more and no WPA2
// support, and the warning has not been shown on this page yet.
bool CWirelessSecurityPage::CardWarningDue() const {
  return StationSupportsWpa2() && m_manager != nullptr && m_manager->GetWirelessLayoutKind() >= 3 &&
         !m_manager->IsWPA2Supported() && !m_wpa2WarningShown;
}

void CWirelessSecurityPage::PreselectStrongest() {
  // A new network starts with the strongest security the station offers
  // (WEP stays a click away); its password is the user's to give.
  SetDlgItemText(IDC_SEC_PASSWORD, L"");
  // m_choice is still the old kind here, so ApplyChoice below may clear the fields again; clearing
  // them here also covers a move from None or Unchosen.
  SetDlgItemText(IDC_SEC_VERIFY, L"");
  // A station without WPA gets WEP at kSecLevelWEP128.
  if (!StationSupportsWpa()) {
    m_choice = kSecurityWEP;
    ApplyChoice(kSecurityWEP, kSecLevelWEP128);
    return;
  }
  // A card without WPA2 still joins such a network, with WPA: the page
  // opens without a question, which answers a click on the choice only.
  m_choice = kSecurityWPA;
  // The level applied is WPA2 on a station with AES, otherwise WPA; ApplyChoice records it in
  // m_previousLevel.
  ApplyChoice(kSecurityWPA, StationSupportsWpa2() ? kSecLevelWPA2 : kSecLevelWPA);
}

// The kind comes from SecurityChoiceOfLevel, so the checked button always matches the level
// recorded.
void CWirelessSecurityPage::SetMode(uint32_t level) { ApplyChoice(SecurityChoiceOfLevel(level), level); }

// Moving away from WPA or from WEP empties both fields, so a key typed for one kind is not kept
// for another; moving from None or Unchosen keeps them.
void CWirelessSecurityPage::ApplyChoice(SecurityChoice choice, uint32_t level) {
  if ((m_choice == kSecurityWPA && choice != kSecurityWPA) || (m_choice == kSecurityWEP && choice != kSecurityWEP)) {
    SetDlgItemText(IDC_SEC_PASSWORD, L"");
    SetDlgItemText(IDC_SEC_VERIFY, L"");
  }
  m_choice = choice;
  CheckDlgButton(m_hWnd, IDC_SEC_WPA, choice == kSecurityWPA ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, IDC_SEC_WEP, choice == kSecurityWEP ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, IDC_SEC_NONE, choice == kSecurityNone ? BST_CHECKED : BST_UNCHECKED);
  // Kept so that a Cancel on the WPA2 warning can restore the level applied before the click.
  m_previousLevel = level;
  ShowPasswordFields();
}

void CWirelessSecurityPage::ShowPasswordFields() {
  const bool show = m_choice != kSecurityNone;
  ShowControls(m_hWnd, kPasswordControls, 4, show);
  if (show) {
    CConfigSheet* sheet = GetConfigSheet();
    if (sheet != nullptr) InvalidateControls(sheet->m_hWnd, m_hWnd, kPasswordControls, 4);
  }
  UpdateNextButton();
}

void CWirelessSecurityPage::UpdateNextButton() {
  // The texts are copied first, so validation on Next sees what is typed now.
  ReadFields();
  // Once a kind is chosen Next is there: what the password lacks is told
  // when it is pressed.
  EnableWizardNext(this, m_choice != kSecurityUnchosen);
}

// CheckSecurityPassword decides; here a problem only becomes a message and a field to point at: a
// mismatch points at the verify field, every other problem at the password field, and a problem
// with no message here still returns false silently.
bool CWirelessSecurityPage::IsInputValid(bool withMessages) {
  const PasswordProblem problem = CheckSecurityPassword(m_choice, fw::ToU16(m_password), fw::ToU16(m_verify));
  if (problem == kPasswordOk) return true;
  if (withMessages) {
    UINT message = 0;
    UINT field = IDC_SEC_PASSWORD;
    if (problem == kPasswordsDiffer) {
      message = IDS_PASSWORDS_DIFFER;
      field = IDC_SEC_VERIFY;
    }
    if (problem == kPasswordBlank) message = IDS_PASSWORD_BLANK;
    if (problem == kPasswordBadWpa) message = IDS_WPA_PASSWORD_LENGTH;
    if (problem == kPasswordBadWep) message = IDS_WEP_PASSWORD_LENGTH;
    if (message != 0) WarnAboutField(GetDlgItem(static_cast<int>(field)), fw::LoadResString(message));
  }
  return false;
}

// With no warning due, the click applies kSecLevelWPA at once.
void CWirelessSecurityPage::OnWpaClicked() {
  if (CardWarningDue()) {
    WizardLog(L"About to warn the user about their sucky wireless card.\n");
    // After the click, not inside it: the question is a modal dialog.
    SetTimer(kWarningTimer, 100);
    return;
  }
  SetMode(kSecLevelWPA);
}

// The timer is killed first so it fires once; both flags are set before the modal question, so the
// warning is not offered again and no later preselection overrides the answer.
void CWirelessSecurityPage::OnTimer(UINT_PTR id) {
  KillTimer(id);
  CConfigSheet* sheet = GetConfigSheet();
  m_wpa2WarningShown = TRUE;
  m_userChose = true;
  const INT_PTR answer =
      RunConfirmDialog(sheet != nullptr ? sheet->m_hWnd : m_hWnd, fw::LoadResString(IDS_WPA2_CARD_WARNING));
  // The sheet may have been closed while the question was up.
  if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return;
  // OK keeps WPA; Cancel restores the level applied before the click, for example kSecLevelNone
  // when None had been checked.
  if (answer == IDOK) {
    SetMode(kSecLevelWPA);
  } else {
    WizardLog(L"User canceled changing wireless security to WPA Personal\n");
    SetMode(m_previousLevel);
  }
}

// Everything is read and checked before m_pBase is touched, so a FALSE return leaves the station
// as it was.
BOOL CWirelessSecurityPage::UpdateBaseStationFromPage() {
  ReadFields();
  if (!IsInputValid(true)) return FALSE;
  if (m_pBase == nullptr) return FALSE;
  // A valid entry with Next counts as the user's choice, so coming back to the page does not
  // preselect again.
  m_userChose = true;
  if (m_choice == kSecurityWPA && !StationSupportsWpa()) {
    // Storing anything else would quietly weaken the network.
    ShowPageError(IDS_SECURITY_NOT_SUPPORTED);
    return FALSE;
  }
  // SecurityLevelOfChoice turns the kind into the level to store, with WPA2 support passed in.
  const uint32_t level = SecurityLevelOfChoice(m_choice, StationSupportsWpa2());
  if (m_choice != kSecurityNone) {
    if (!CheckEditFits(m_passwordEdit)) return FALSE;
    // Of the right length, yet no key: the station makes one of the text,
    // which other computers cannot.
    if (!ConfirmWepPassword(GetDlgItem(IDC_SEC_PASSWORD), level, m_password)) return FALSE;
    if (IsNonAsciiString(m_password)) {
      const std::wstring question =
          fw::LoadResString(IDS_NON_ASCII_NETWORK_PASSWORD) + L"\n\n" + fw::LoadResString(IDS_CONTINUE_NON_ASCII);
      // Non-ASCII text needs an explicit Yes; any other answer selects the password for retyping.
      if (WizardMessageBoxText(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        SelectAllAndFocus(GetDlgItem(IDC_SEC_PASSWORD));
        return FALSE;
      }
    }
  }
  // The key is written only for WPA or WEP; choosing None leaves the stored key as it was.
  m_pBase->m_securityLevel = level;
  if (m_choice != kSecurityNone) m_pBase->m_networkKey = fw::ToU16(m_password);
  return TRUE;
}
