/*
 * Edits the wireless security of a BaseStation record: the security choice, its key, WPA's
 * encryption type and group key timeout, and the RADIUS servers. OnInitDialog trims the security
 * list to the station's capabilities and maps the record's raWM onto the two lists. It also
 * records in KeptChoice members what each field opened with. UpdateSecurityLayout picks a row of
 * kLayouts by the security choice, and OnSetKey gathers a new key through NetworkPasswordDialog.
 * OnOK runs every check before it touches the record, then writes the values it settled on.
 */
#include "admin-utility/app/SecuritySettingsDialog.h"

#include <commctrl.h>

#include "admin-utility/app/NetworkPasswordDialog.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

constexpr uint32_t kRadioClient = 1;          // raSt: the station joined another network
constexpr uint32_t kDefaultRadiusPort = 1812;
constexpr long kDefaultTimeoutMinutes = 60;

const int kWpaGroup[] = {IDC_SEC_ENCRYPTION, IDC_SEC_ENCRYPTION_LABEL, IDC_SEC_TIMEOUT_LABEL, IDC_SEC_TIMEOUT_UNIT,
                         IDC_SEC_GROUP_TIMEOUT};

// One row of the layout table: sizes in pixels at 96 DPI; a key button y of
// -1 hides the button.
struct SecurityLayout {
  int height;
  // Y of the OK and Cancel buttons.
  int buttonsY;
  // Shows the encryption, timeout and explanation controls.
  bool wpa;
  int keyY;
  // Shows the RADIUS address, port and secret controls.
  bool radius;
};
// Indexed by the security choice, kSecurityOff through kSecurityWpaEnterprise. Only the WPA rows
// show the encryption and timeout controls, and only Enterprise shows the RADIUS fields and hides
// the key button.
const SecurityLayout kLayouts[] = {
    {124, 60, false, -1, false},
    {148, 84, false, 46, false},
    {148, 84, false, 46, false},
    {245, 182, true, 148, false},
    {327, 264, true, -1, true},
};

void SetPortText(HWND dialog, int id, uint32_t port) {
  // A stored 0 shows as kDefaultRadiusPort, 1812.
  SetDlgItemNumber(dialog, id, static_cast<long>(port == 0 ? kDefaultRadiusPort : port));
}

// The number at the start of a port list's text, when it is a port.
bool ReadPort(HWND dialog, int id, uint32_t* port) {
  long value = 0;
  // Negative values are refused before the cast, which would otherwise turn them into large
  // unsigned ports.
  if (!ReadDlgItemWholeNumber(dialog, id, &value) || value < 0 || !IsRadiusPortAcceptable(static_cast<uint32_t>(value)))
    return false;
  *port = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

// Example: WPA Personal with the WPA2 encryption choice gives 5. The encryption list matters only
// for the two WPA choices, and a choice outside either list gives 0.
uint32_t SecurityKeyModeFromControls(int security, int encryption) {
  switch (security) {
    case kSecurityOff: return 0;
    case kSecurityWep40: return 1;
    case kSecurityWep128: return 2;
    case kSecurityWpaPersonal:
    case kSecurityWpaEnterprise:
      switch (encryption) {
        case kEncryptionBoth: return 4;
        case kEncryptionWpa2: return 5;
        case kEncryptionWpa: return 3;
        default: return 0;
      }
    default: return 0;
  }
}

SecuritySettingsDialog::SecuritySettingsDialog(CWnd* parent, BaseStation& record, bool wds, const BaseStation* held)
    : CDialog(IDD_NETWORK_SECURITY, parent), m_record(record), m_wds(wds), m_held(held != nullptr ? *held : record) {
  BindControl(CBN_SELCHANGE, IDC_SEC_SECURITY, [this] { UpdateSecurityLayout(); });
  BindControl(CBN_SELCHANGE, IDC_SEC_ENCRYPTION, [this] { UpdateEncryptionExplanation(); });
  BindCommand(IDC_SEC_KEY, [this] { OnSetKey(); });
}

// Index kSecurityWpaEnterprise exists only while more than four choices remain, because
// OnInitDialog deletes choices from the end.
bool SecuritySettingsDialog::EnterpriseOffered() const { return GetComboCount(m_hWnd, IDC_SEC_SECURITY) > 4; }

BOOL SecuritySettingsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const BaseStation& r = m_record;
  m_primarySecret.SubclassDlgItem(IDC_SEC_RADIUS1_SECRET, m_hWnd);
  m_secondarySecret.SubclassDlgItem(IDC_SEC_RADIUS2_SECRET, m_hWnd);
  // The RADIUS secret fields are limited to 64 or 32 depending on this capability.
  const int secretLimit = r.HasCapability(FourCC("64RS")) ? 64 : 32;
  m_primarySecret.SetLengthLimit(secretLimit, TRUE);
  m_secondarySecret.SetLengthLimit(secretLimit, TRUE);

  const bool wpa = r.HasCapability(FourCC("WPA-"));
  const bool aes = r.HasCapability(FourCC("AES-"));
  RelabelWpaChoices(aes, r.raWM == 3);
  if (!wpa) {
    // Enterprise is deleted before Personal; deleting Personal first would move Enterprise down to
    // index 3, and the second call would miss it.
    DeleteComboString(m_hWnd, IDC_SEC_SECURITY, kSecurityWpaEnterprise);
    DeleteComboString(m_hWnd, IDC_SEC_SECURITY, kSecurityWpaPersonal);
  } else if (!IsEnterpriseOffered(r)) {
    DeleteComboString(m_hWnd, IDC_SEC_SECURITY, kSecurityWpaEnterprise);
  }

  m_key = r.raWE;
  // With no key stored the key mode counts as 0, so the key button offers Set and OK refuses a
  // newly chosen keyed mode until a key is set.
  m_keyMode = r.raWE.empty() ? 0 : r.raWM;
  m_password = r.raCr;

  // A mode that no choice stands for shows as the summary names it: WPA.
  int security = kSecurityOff;
  if (r.raWM == 1) {
    security = kSecurityWep40;
  } else if (r.raWM == 2) {
    security = kSecurityWep128;
  } else if (r.raWM != 0 && wpa) {
    security = r.raEA != 0 && EnterpriseOffered() ? kSecurityWpaEnterprise : kSecurityWpaPersonal;
  }
  SetComboSelection(m_hWnd, IDC_SEC_SECURITY, security);

  // raWM 3 shows WPA, 5 shows WPA2, and anything else shows Both. A station without the AES
  // capability is held at WPA, and a client at Both, with the list disabled.
  int encryption = r.raWM == 3 ? kEncryptionWpa : r.raWM == 5 ? kEncryptionWpa2 : kEncryptionBoth;
  if (!aes) {
    encryption = kEncryptionWpa;
    EnableDlgItem(m_hWnd, IDC_SEC_ENCRYPTION, FALSE);
  } else if (r.raSt == kRadioClient) {
    encryption = kEncryptionBoth;
    EnableDlgItem(m_hWnd, IDC_SEC_ENCRYPTION, FALSE);
  }
  SetComboSelection(m_hWnd, IDC_SEC_ENCRYPTION, encryption);
  UpdateEncryptionExplanation();
  // Recorded after the adjustments above, so OK's keptChoice compares against the selections
  // actually shown.
  m_choice.Load({GetComboSelection(m_hWnd, IDC_SEC_SECURITY), GetComboSelection(m_hWnd, IDC_SEC_ENCRYPTION)}, r.raWM);
  m_loadedEnterprise = r.raEA;

  // raKT is in seconds and shows as whole minutes; a client or an unacceptable value shows 60
  // minutes instead. Example: raKT 3600 shows 60.
  const bool timeoutShown = r.raSt != kRadioClient && IsGroupKeyTimeoutAcceptable(r.raKT);
  SetDlgItemNumber(m_hWnd, IDC_SEC_GROUP_TIMEOUT, timeoutShown ? static_cast<long>(r.raKT / 60) : kDefaultTimeoutMinutes);
  EnableDlgItem(m_hWnd, IDC_SEC_GROUP_TIMEOUT, r.raSt != kRadioClient);
  m_timeout.Load(GetDlgItemText(IDC_SEC_GROUP_TIMEOUT), r.raKT);

  // A zero address is not written, so the control keeps its initial contents.
  if (r.raI1 != 0) SetDlgItemIPAddress(m_hWnd, IDC_SEC_RADIUS1_ADDRESS, r.raI1);
  SetPortText(m_hWnd, IDC_SEC_RADIUS1_PORT, r.raAu);
  m_primaryPort.Load(GetDlgItemText(IDC_SEC_RADIUS1_PORT), r.raAu);
  SetDlgItemTextUtf8(m_hWnd, IDC_SEC_RADIUS1_SECRET, r.raSe);
  m_primarySecretText.Load(GetDlgItemText(IDC_SEC_RADIUS1_SECRET), r.raSe);
  if (r.raI2 != 0) SetDlgItemIPAddress(m_hWnd, IDC_SEC_RADIUS2_ADDRESS, r.raI2);
  SetPortText(m_hWnd, IDC_SEC_RADIUS2_PORT, r.raU2);
  m_secondaryPort.Load(GetDlgItemText(IDC_SEC_RADIUS2_PORT), r.raU2);
  SetDlgItemTextUtf8(m_hWnd, IDC_SEC_RADIUS2_SECRET, r.raS2);
  m_secondarySecretText.Load(GetDlgItemText(IDC_SEC_RADIUS2_SECRET), r.raS2);

  UpdateSecurityLayout();
  return TRUE;
}

void SecuritySettingsDialog::RelabelWpaChoices(bool aesSupported, bool wpaOnly) {
  const int count = GetComboCount(m_hWnd, IDC_SEC_SECURITY);
  const bool wpa2 = aesSupported && !wpaOnly;
  // A choice is relabelled only if it survived OnInitDialog's deletions.
  if (count > kSecurityWpaPersonal) {
    ReplaceComboString(m_hWnd, IDC_SEC_SECURITY, kSecurityWpaPersonal,
                       fw::LoadResString(wpa2 ? IDS_SECURITY_WPA2_PERSONAL : IDS_SECURITY_WPA_PERSONAL));
  }
  if (count > kSecurityWpaEnterprise) {
    ReplaceComboString(m_hWnd, IDC_SEC_SECURITY, kSecurityWpaEnterprise,
                       fw::LoadResString(wpa2 ? IDS_SECURITY_WPA2_ENTERPRISE : IDS_SECURITY_WPA_ENTERPRISE));
  }
}

void SecuritySettingsDialog::UpdateEncryptionExplanation() {
  const int encryption = GetComboSelection(m_hWnd, IDC_SEC_ENCRYPTION);
  const bool aes = m_record.HasCapability(FourCC("AES-"));
  UINT text = 0;
  switch (encryption) {
    case kEncryptionBoth: text = IDS_ENCRYPTION_BOTH; break;
    case kEncryptionWpa2: text = IDS_ENCRYPTION_WPA2; break;
    case kEncryptionWpa: text = aes ? IDS_ENCRYPTION_WPA_AES : IDS_ENCRYPTION_WPA; break;
    default: break;
  }
  SetDlgItemText(IDC_SEC_EXPLANATION, text != 0 ? fw::LoadResString(text) : std::wstring());
  // Choosing WPA-only encryption turns the WPA choices' labels from WPA2 to WPA.
  RelabelWpaChoices(aes, encryption == kEncryptionWpa);
}

void SecuritySettingsDialog::UpdateSecurityLayout() {
  const int security = GetComboSelection(m_hWnd, IDC_SEC_SECURITY);
  // No selection (-1) or an index beyond the table leaves the layout as it is.
  if (security < 0 || security > kSecurityWpaEnterprise) return;
  const SecurityLayout& row = kLayouts[security];
  // Only the first layout, the one from OnInitDialog, resizes without animation.
  const bool animate = !m_firstLayout;
  m_firstLayout = false;

  for (int id : kWpaGroup) ShowDlgItem(m_hWnd, id, row.wpa);
  ShowDlgItem(m_hWnd, IDC_SEC_EXPLANATION, row.wpa);
  for (int id = IDC_SEC_RADIUS1_ADDRESS; id <= IDC_SEC_RADIUS2_SECRET; ++id) ShowDlgItem(m_hWnd, id, row.radius);
  if (row.keyY >= 0) {
    UINT text = IDS_SET_WEP_PASSWORD;
    // Change is offered only when the held key fits the choice. Example: a 40-bit key (mode 1)
    // with WEP 128 chosen still offers Set, while any WPA key mode offers Change under WPA
    // Personal.
    if (security == kSecurityWep40 && m_keyMode == 1) text = IDS_CHANGE_WEP_PASSWORD;
    if (security == kSecurityWep128 && m_keyMode == 2) text = IDS_CHANGE_WEP_PASSWORD;
    if (security == kSecurityWpaPersonal) text = IsWpaMode(m_keyMode) ? IDS_CHANGE_PRESHARED_KEY : IDS_SET_PRESHARED_KEY;
    SetDlgItemText(IDC_SEC_KEY, fw::LoadResString(text));
    MoveDlgItemTo(m_hWnd, IDC_SEC_KEY, -1, fw::ScaleForWindow(m_hWnd, row.keyY));
  }
  ShowDlgItem(m_hWnd, IDC_SEC_KEY, row.keyY >= 0);
  MoveDlgItemTo(m_hWnd, IDOK, -1, fw::ScaleForWindow(m_hWnd, row.buttonsY));
  MoveDlgItemTo(m_hWnd, IDCANCEL, -1, fw::ScaleForWindow(m_hWnd, row.buttonsY));
  ResizeWindowAnimated(m_hWnd, -1, fw::ScaleForWindow(m_hWnd, row.height), animate ? TRUE : FALSE);
}

void SecuritySettingsDialog::OnSetKey() {
  const uint32_t mode = SecurityKeyModeFromControls(GetComboSelection(m_hWnd, IDC_SEC_SECURITY),
                                                    GetComboSelection(m_hWnd, IDC_SEC_ENCRYPTION));
  // Off, or an encryption choice outside the list, needs no key.
  if (mode == 0) return;
  std::vector<uint8_t> key;
  std::string text = m_password;
  uint8_t wpa = 0;
  if (!NetworkPasswordDialog::Run(this, m_record, mode, key, text, wpa)) return;
  m_key = key;
  m_keyMode = mode;
  m_password = text;
  // A key set here makes OK store the chosen mode rather than keep the record's own.
  m_keySet = true;
  UpdateSecurityLayout();
}

void SecuritySettingsDialog::OnOK() {
  const int security = GetComboSelection(m_hWnd, IDC_SEC_SECURITY);
  const int encryption = GetComboSelection(m_hWnd, IDC_SEC_ENCRYPTION);
  const bool wpaChoice = security == kSecurityWpaPersonal || security == kSecurityWpaEnterprise;
  const bool enterprise = security == kSecurityWpaEnterprise;
  // The record's security is kept only when no key was set and both lists still show what they
  // opened on. The mode is then raWM as loaded, even a value no choice stands for.
  const bool keptChoice = !m_keySet && m_choice.Untouched({security, encryption});
  const uint32_t mode = keptChoice ? m_choice.value : SecurityKeyModeFromControls(security, encryption);

  // Every check first: a refusal leaves the record exactly as it was.
  if (wpaChoice && m_wds) {
    ErrorDialog::ShowMessage(IDS_WDS_WITH_WPA);
    FocusDlgItem(m_hWnd, IDC_SEC_SECURITY);
    return;
  }
  // WPA Enterprise takes its keys from the RADIUS server: it needs none here.
  if (!keptChoice && mode != 0 && !enterprise && mode != m_keyMode && !(IsWpaMode(mode) && IsWpaMode(m_keyMode))) {
    ErrorDialog::ShowMessage(IsWpaMode(mode) ? IDS_WPA_KEY_MISSING : IDS_WEP_KEY_MISSING);
    FocusDlgItem(m_hWnd, IDC_SEC_KEY);
    return;
  }
  const DWORD primary = GetDlgItemIPAddress(m_hWnd, IDC_SEC_RADIUS1_ADDRESS);
  const DWORD secondary = GetDlgItemIPAddress(m_hWnd, IDC_SEC_RADIUS2_ADDRESS);
  // Enterprise needs at least one RADIUS server address.
  if (enterprise && primary == 0 && secondary == 0) {
    ErrorDialog::ShowMessage(IDS_RADIUS_SERVER_MISSING);
    FocusDlgItem(m_hWnd, IDC_SEC_RADIUS1_ADDRESS);
    return;
  }
  // The timeout goes with a WPA choice, also one that keeps a mode of no
  // choice.
  const bool timeoutKept = m_timeout.Untouched(GetDlgItemText(IDC_SEC_GROUP_TIMEOUT)) &&
                           (m_timeout.value == m_held.raKT || IsGroupKeyTimeoutAcceptable(m_timeout.value));
  // Stored only for a WPA choice or mode, and only when the field does not keep its loaded value.
  const bool timeoutStored = (wpaChoice || IsWpaMode(mode)) && !timeoutKept;
  long minutes = 0;
  if (timeoutStored) {
    const bool read = ReadDlgItemWholeNumber(m_hWnd, IDC_SEC_GROUP_TIMEOUT, &minutes) != FALSE;
    // Computed in long long so a huge minute count cannot wrap before the range check. Example:
    // 1440 minutes is 86400 seconds.
    const long long seconds = static_cast<long long>(minutes) * 60;
    if (!read || seconds < 0 || seconds > kLongestGroupKeyTimeout ||
        !IsGroupKeyTimeoutAcceptable(static_cast<uint32_t>(seconds))) {
      ErrorDialog::ShowMessage(IDS_GROUP_KEY_TIMEOUT_INVALID);
      FocusDlgItem(m_hWnd, IDC_SEC_GROUP_TIMEOUT);
      return;
    }
  }
  // A port field left alone keeps its value; one the station does not hold
  // is refused as a typed one would be where the dialog shows the servers
  // (a stored 0 is the default port, which the field shows).
  const auto portRefused = [&](bool touched, uint32_t port, uint32_t held) {
    // Applies only to a field left untouched, since a typed port has already been checked by
    // ReadPort.
    return !touched && enterprise && port != held && port > kHighestPort;
  };
  const std::wstring primaryPortText = GetDlgItemText(IDC_SEC_RADIUS1_PORT);
  uint32_t primaryPort = m_primaryPort.value;
  const bool primaryTouched = !m_primaryPort.Untouched(primaryPortText);
  if ((primaryTouched && !ReadPort(m_hWnd, IDC_SEC_RADIUS1_PORT, &primaryPort)) ||
      portRefused(primaryTouched, primaryPort, m_held.raAu)) {
    ErrorDialog::ShowMessage(IDS_RADIUS_PORT_INVALID);
    FocusDlgItem(m_hWnd, IDC_SEC_RADIUS1_PORT);
    return;
  }
  const std::wstring secondarySecret = GetDlgItemText(IDC_SEC_RADIUS2_SECRET);
  const std::wstring secondaryPortText = GetDlgItemText(IDC_SEC_RADIUS2_PORT);
  uint32_t secondaryPort = m_secondaryPort.value;
  const bool secondaryTouched = !m_secondaryPort.Untouched(secondaryPortText);
  // An untouched field counts as read and keeps its loaded value.
  const bool secondaryPortRead = !secondaryTouched || ReadPort(m_hWnd, IDC_SEC_RADIUS2_PORT, &secondaryPort);
  // The secondary port is checked only when the secondary secret field is not empty.
  if (!secondarySecret.empty() &&
      (!secondaryPortRead || portRefused(secondaryTouched, secondaryPort, m_held.raU2))) {
    ErrorDialog::ShowMessage(IDS_RADIUS_PORT_INVALID);
    FocusDlgItem(m_hWnd, IDC_SEC_RADIUS2_PORT);
    return;
  }

  BaseStation& r = m_record;
  // A kept choice leaves raEA, the key and raCr as the record has them.
  if (!keptChoice) {
    r.raEA = enterprise ? 1 : 0;
    if (mode == 0) {
      // Off clears the stored key and pass phrase.
      r.SetWepKey(std::vector<uint8_t>(), 0);
      r.raCr.clear();
    } else {
      r.SetWepKey(m_key, mode);
      r.raCr = m_password;
    }
  }
  if (timeoutStored) r.raKT = static_cast<uint32_t>(minutes * 60);
  r.raI1 = primary;
  r.raAu = primaryPort;
  const std::wstring primarySecret = GetDlgItemText(IDC_SEC_RADIUS1_SECRET);
  // Save is given both the field text and its UTF-8 form, so a field left as it opened can keep
  // the value loaded from raSe.
  r.raSe = m_primarySecretText.Save(primarySecret, fw::WideToUtf8(primarySecret));
  r.raI2 = secondary;
  // A secondary server without a secret is not used: whatever its port
  // field holds, a port that is no port leaves the stored one alone.
  if (secondaryPortRead) r.raU2 = secondaryPort;
  r.raS2 = m_secondarySecretText.Save(secondarySecret, fw::WideToUtf8(secondarySecret));
  CDialog::OnOK();
}

BOOL SecuritySettingsDialog::Run(CWnd* parent, BaseStation& record, bool wds, const BaseStation* held) {
  SecuritySettingsDialog dialog(parent, record, wds, held);
  return dialog.DoModal() == IDOK;
}
