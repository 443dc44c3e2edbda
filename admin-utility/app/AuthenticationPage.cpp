#include "admin-utility/app/AuthenticationPage.h"

#include "admin-utility/app/ConnectionControls.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

constexpr int kSecretLimit = 32;      // characters
constexpr int kLongSecretLimit = 64;  // with the capability "64RS"
constexpr int kPortDigits = 5;
const int kServerControls[] = {IDC_AUTH_PRIMARY_GROUP,         IDC_AUTH_PRIMARY_ADDRESS_LABEL,
                               IDC_AUTH_PRIMARY_PORT_LABEL,    IDC_AUTH_PRIMARY_SECRET_LABEL,
                               IDC_AUTH_SECONDARY_ADDRESS_LABEL, IDC_AUTH_SECONDARY_PORT_LABEL,
                               IDC_AUTH_SECONDARY_SECRET_LABEL, IDC_AUTH_SECONDARY_GROUP,
                               IDC_AUTH_PRIMARY_ADDRESS,       IDC_AUTH_SECONDARY_ADDRESS,
                               IDC_AUTH_PRIMARY_PORT,          IDC_AUTH_PRIMARY_SECRET,
                               IDC_AUTH_SECONDARY_PORT,        IDC_AUTH_SECONDARY_SECRET};

// Shows a stored secret whole even where it is longer than what may be
// typed, then limits what is typed.
void ShowSecret(FilteredEditText& field, const std::string& secret, int limit) {
  field.SetLengthLimit(-1);
  field.SetWindowText(fw::Utf8ToWide(secret));
  field.SetLengthLimit(limit);
}

}  // namespace

AuthenticationPage::AuthenticationPage() : ConfigPage(IDD_AUTHENTICATION_PAGE) {
  BindControl(CBN_SELCHANGE, IDC_AUTH_METHOD, [this] { OnMethodChange(); });
}

BOOL AuthenticationPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  m_primarySecret.SubclassDlgItem(IDC_AUTH_PRIMARY_SECRET, m_hWnd);
  m_secondarySecret.SubclassDlgItem(IDC_AUTH_SECONDARY_SECRET, m_hWnd);
  SendDlgItemMessageW(m_hWnd, IDC_AUTH_PRIMARY_PORT, EM_SETLIMITTEXT, kPortDigits, 0);
  SendDlgItemMessageW(m_hWnd, IDC_AUTH_SECONDARY_PORT, EM_SETLIMITTEXT, kPortDigits, 0);
  return TRUE;
}

void AuthenticationPage::SetPrimarySecret(BaseStation& record, const std::string& secret) { record.raSe = secret; }

void AuthenticationPage::SetSecondarySecret(BaseStation& record, const std::string& secret) { record.raS2 = secret; }

bool AuthenticationPage::IsMethodEditable() const {
  return IsSyncEnabled() && m_record != nullptr && m_record->raSt == 0 && m_record->raEA == 0;
}

void AuthenticationPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  const int limit = r.HasCapability(FourCC("64RS")) ? kLongSecretLimit : kSecretLimit;
  const int method = RadiusMethod(r);
  SetComboSelection(m_hWnd, IDC_AUTH_METHOD, method);
  EnableDlgItem(m_hWnd, IDC_AUTH_METHOD, IsMethodEditable());
  ShowRecordAddress(m_hWnd, IDC_AUTH_PRIMARY_ADDRESS, r.raI1);
  SetDlgItemNumber(m_hWnd, IDC_AUTH_PRIMARY_PORT, static_cast<long>(r.raAu));
  ShowSecret(m_primarySecret, r.raSe, limit);
  ShowRecordAddress(m_hWnd, IDC_AUTH_SECONDARY_ADDRESS, r.raI2);
  SetDlgItemNumber(m_hWnd, IDC_AUTH_SECONDARY_PORT, static_cast<long>(r.raU2));
  ShowSecret(m_secondarySecret, r.raS2, limit);
  m_method.Load(method, method);
  m_loadedFl = r.raFl;
  m_loadedF2 = r.raF2;
  m_loadedCi = r.raCi;
  m_loadedRadio = r.raSt;
  OnMethodChange();
}

BOOL AuthenticationPage::OnSetActive() {
  BOOL result = ConfigPage::OnSetActive();
  const bool editable = IsMethodEditable();
  EnableDlgItem(m_hWnd, IDC_AUTH_METHOD, editable);
  if (!editable) SetComboSelection(m_hWnd, IDC_AUTH_METHOD, 0);
  OnMethodChange();
  return result;
}

void AuthenticationPage::OnMethodChange() {
  const int method = GetComboSelection(m_hWnd, IDC_AUTH_METHOD);
  SetDlgItemText(IDC_AUTH_EXPLANATION, method == 1   ? fw::LoadResString(IDS_RADIUS_DEFAULT_TEXT)
                                       : method == 2 ? fw::LoadResString(IDS_RADIUS_ALTERNATE_TEXT)
                                                     : std::wstring());
  for (int id : kServerControls) EnableDlgItem(m_hWnd, id, method == 1 || method == 2);
}

BOOL AuthenticationPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  // WPA Enterprise's servers belong to the wireless security dialog.
  if (r.raEA != 0) return TRUE;
  const int method = GetComboSelection(m_hWnd, IDC_AUTH_METHOD);
  if (!IsMethodEditable() && r.raSt != m_loadedRadio) {
    // The user has just made the station join another network or turned
    // its radio off: no more authentication of its own clients.
    ApplyRadiusMethod(r, 0);
  } else if (!IsDlgItemEnabled(m_hWnd, IDC_AUTH_METHOD) || method == m_method.shown) {
    // "Not used" on a disabled list is the page's word for a station that
    // does not make its own network, not the user's choice: the methods
    // stay for the day it does again.
    r.raFl = m_loadedFl;
    r.raF2 = m_loadedF2;
    r.raCi = m_loadedCi;
  } else {
    ApplyRadiusMethod(r, method);
  }
  // A server address cleared by the user is cleared in the record too.
  r.raI1 = ReadRecordAddress(m_hWnd, IDC_AUTH_PRIMARY_ADDRESS);
  r.raI2 = ReadRecordAddress(m_hWnd, IDC_AUTH_SECONDARY_ADDRESS);
  r.raAu = static_cast<uint32_t>(ReadDlgItemNumber(m_hWnd, IDC_AUTH_PRIMARY_PORT));
  r.raU2 = static_cast<uint32_t>(ReadDlgItemNumber(m_hWnd, IDC_AUTH_SECONDARY_PORT));
  r.raSe = GetDlgItemTextUtf8(m_hWnd, IDC_AUTH_PRIMARY_SECRET);
  r.raS2 = GetDlgItemTextUtf8(m_hWnd, IDC_AUTH_SECONDARY_SECRET);
  return TRUE;
}
