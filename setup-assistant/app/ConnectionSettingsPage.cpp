/*
 * Wizard page for the modem connection's account, phone, dialing and country settings, in one of
 * two layouts chosen by the IDC_MODEM_AOL and IDC_MODEM_OTHER_ISP radios. OnInitDialog records the
 * top of each row in kRowIds as a slot, and ArrangeControls shows one layout's rows and moves the
 * country, dialing and disconnect rows into slots. UpdatePageFromBaseStation loads the station's
 * values, rebuilds the country list from the template's entries and selects the stored country.
 * UpdateBaseStationFromPage writes them back, mapping combo indices to seconds and to country
 * codes. UpdateNextButton enables Next only while the shown layout's required fields are filled.
 */
#include "framework/Strings.h"

#include <cwchar>
#include <vector>

#include "basestation/core/CBaseStation.h"
#include "basestation/core/PropertyTables.h"
#include "framework/Dpi.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/InternetPageSupport.h"
#include "setup-assistant/app/InternetPages.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/ui/PageLayout.h"

namespace {

// Seconds for each entry of the disconnect combo, by index; the entry at kNeverIndex holds 0.
const uint32_t kDisconnectSeconds[] = {30, 60, 120, 300, 600, 900, 1200, 1800, 0};
const int kNeverIndex = 8;
const int kCountryListWidth = 200;  // pixels at 96 DPI
const wchar_t kForbidden[] = L"%\\";

// Rows of another provider's layout, top to bottom; America Online moves the
// last three into the places of the third to fifth.
enum Row { kUserRow, kPasswordRow, kPhoneRow, kNameServerRow, kDomainRow, kCountryRow, kDialingRow, kDisconnectRow };

// Controls of each Row, indexed by that enum; ArrangeControls shows, hides or moves each vector as
// one ControlRow.
const std::vector<UINT> kRowIds[] = {
    {IDC_MODEM_USER_LABEL, IDC_MODEM_USER},
    {IDC_MODEM_PASSWORD_LABEL, IDC_MODEM_PASSWORD},
    {IDC_MODEM_PHONE_LABEL, IDC_MODEM_PHONE},
    {IDC_MODEM_NAME_SERVER_LABEL, IDC_MODEM_NAME_SERVER, IDC_MODEM_NAME_SERVER_OPTIONAL},
    {IDC_MODEM_DOMAIN_LABEL, IDC_MODEM_DOMAIN, IDC_MODEM_DOMAIN_OPTIONAL},
    {IDC_MODEM_COUNTRY_LABEL, IDC_MODEM_COUNTRY},
    {IDC_MODEM_DIALING_LABEL, IDC_MODEM_DIALING, IDC_MODEM_IGNORE_DIAL_TONE},
    {IDC_MODEM_DISCONNECT_LABEL, IDC_MODEM_DISCONNECT, IDC_MODEM_AUTO_DIAL},
};
const std::vector<UINT> kPrimaryRow = {IDC_MODEM_PRIMARY_LABEL, IDC_MODEM_PRIMARY};
const std::vector<UINT> kSecondaryRow = {IDC_MODEM_SECONDARY_LABEL, IDC_MODEM_SECONDARY};

}  // namespace

CConnectionSettingsPage::CConnectionSettingsPage()
    : CConfigPage(IDD_CONNECTION_SETTINGS, uinode::InternetSettings, IDS_STEP_NETWORK_SETUP, 0), m_isAol(TRUE) {
  // Binds EN_CHANGE for every id from IDC_MODEM_USER through IDC_MODEM_SECONDARY inclusive;
  // OnFieldChanged then drops ids that the shown layout ignores.
  for (UINT id = IDC_MODEM_USER; id <= IDC_MODEM_SECONDARY; ++id)
    BindControl(EN_CHANGE, id, [this, id] { OnFieldChanged(id); });
  BindCommand(IDC_MODEM_AOL, [this] {
    m_isAol = TRUE;
    // Both radios rearrange the page and then recheck Next, since the required fields differ
    // between layouts.
    ArrangeControls();
    UpdateNextButton();
  });
  BindCommand(IDC_MODEM_OTHER_ISP, [this] {
    m_isAol = FALSE;
    ArrangeControls();
    UpdateNextButton();
  });
}

uint32_t CConnectionSettingsPage::DisconnectSecondsOfIndex(int index) {
  // Any index outside 0..kNeverIndex, such as -1 from a combo with no selection, gives 0, the same
  // as the kNeverIndex entry.
  if (index < 0 || index > kNeverIndex) return 0;
  return kDisconnectSeconds[index];
}

int CConnectionSettingsPage::DisconnectIndexOfSeconds(uint32_t seconds) {
  // The loop stops before kNeverIndex, so 0 and any unlisted value fall through to kNeverIndex:
  // 300 gives 3, and 45 gives 8.
  for (int i = 0; i < kNeverIndex; ++i)
    if (kDisconnectSeconds[i] == seconds) return i;
  return kNeverIndex;
}

BOOL CConnectionSettingsPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  SetUpByteLimitedEdit(*this, IDC_MODEM_USER, m_user, kAccountTextBytes, kForbidden);
  SetUpByteLimitedEdit(*this, IDC_MODEM_PASSWORD, m_password, kAccountTextBytes, kForbidden);
  SetUpByteLimitedEdit(*this, IDC_MODEM_PHONE, m_phone, kAccountTextBytes, kForbidden);
  SetUpByteLimitedEdit(*this, IDC_MODEM_PRIMARY, m_primary, kAccountTextBytes, kForbidden);
  SetUpByteLimitedEdit(*this, IDC_MODEM_SECONDARY, m_secondary, kAccountTextBytes, kForbidden);
  SetUpByteLimitedEdit(*this, IDC_MODEM_DOMAIN, m_domain, kDomainNameBytes, kForbidden);
  TurnOffVisualStyles(GetDlgItem(IDC_MODEM_AUTO_DIAL));
  TurnOffVisualStyles(GetDlgItem(IDC_MODEM_IGNORE_DIAL_TONE));

  // The phone rows of America Online take the user name and password rows'
  // places.
  AlignControlTop(m_hWnd, IDC_MODEM_PRIMARY_LABEL, IDC_MODEM_USER_LABEL);
  AlignControlTop(m_hWnd, IDC_MODEM_PRIMARY, IDC_MODEM_USER);
  AlignControlTop(m_hWnd, IDC_MODEM_SECONDARY_LABEL, IDC_MODEM_PASSWORD_LABEL);
  AlignControlTop(m_hWnd, IDC_MODEM_SECONDARY, IDC_MODEM_PASSWORD);
  // Clearing first keeps the count at one slot per row of kRowIds, which is the size
  // ArrangeControls requires before it moves anything.
  m_slotTops.clear();
  for (const auto& ids : kRowIds) m_slotTops.push_back(ControlRow(m_hWnd, ids).Top());

  CComboBox countries(GetDlgItem(IDC_MODEM_COUNTRY));
  m_countryItems.clear();
  // The template's entries are kept as loaded, codes included, so FillCountryList can rebuild the
  // list from them on every visit.
  for (int i = 0; i < countries.GetCount(); ++i) m_countryItems.push_back(countries.GetLBText(i));
  countries.SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(fw::ScaleForWindow(m_hWnd, kCountryListWidth)));
  CComboBox(GetDlgItem(IDC_MODEM_DIALING)).SetCurSel(0);
  CComboBox(GetDlgItem(IDC_MODEM_DISCONNECT)).SetCurSel(0);
  CheckRadioButton(m_hWnd, IDC_MODEM_AOL, IDC_MODEM_OTHER_ISP, IDC_MODEM_AOL);
  m_isAol = TRUE;
  // Shows the IDC_MODEM_AOL layout until UpdatePageFromBaseStation picks the stored one.
  ArrangeControls();
  return result;
}

BOOL CConnectionSettingsPage::OnSetActive() {
  // Next starts disabled; UpdateNextButton enables it once the required fields are filled.
  EnableWizardNext(this, FALSE);
  return CConfigPage::OnSetActive();
}

void CConnectionSettingsPage::ArrangeControls() {
  // Until OnInitDialog has recorded one slot top per row, nothing is shown, hidden or moved.
  if (m_slotTops.size() != sizeof(kRowIds) / sizeof(kRowIds[0])) return;
  const bool aol = m_isAol != FALSE;
  ControlRow(m_hWnd, kPrimaryRow).Show(aol);
  ControlRow(m_hWnd, kSecondaryRow).Show(aol);
  for (Row row : {kUserRow, kPasswordRow, kPhoneRow, kNameServerRow, kDomainRow})
    ControlRow(m_hWnd, kRowIds[row]).Show(!aol);
  // With m_isAol, shift is kPhoneRow - kCountryRow = 2 - 5 = -3, so the country, dialing and
  // disconnect rows take the slots of the phone, name server and domain rows (5→2, 6→3, 7→4).
  // Otherwise each row keeps its own slot.
  const int shift = aol ? kPhoneRow - kCountryRow : 0;
  for (Row row : {kCountryRow, kDialingRow, kDisconnectRow})
    ControlRow(m_hWnd, kRowIds[row]).MoveTo(m_slotTops[static_cast<size_t>(row + shift)]);
  // Moved and hidden controls are repainted through the parent sheet, so no stale image stays in
  // their old places.
  HWND sheet = ::GetParent(m_hWnd);
  if (sheet != nullptr) {
    std::vector<UINT> all;
    for (const auto& ids : kRowIds) all.insert(all.end(), ids.begin(), ids.end());
    all.insert(all.end(), kPrimaryRow.begin(), kPrimaryRow.end());
    all.insert(all.end(), kSecondaryRow.begin(), kSecondaryRow.end());
    InvalidateRect(m_hWnd, nullptr, TRUE);
    InvalidateControls(sheet, m_hWnd, all.data(), all.size());
  }
}

void CConnectionSettingsPage::UpdateNextButton() {
  bool complete;
  // The m_isAol layout needs only the primary phone; the other layout needs user name, password
  // and phone.
  if (m_isAol)
    complete = !Text(IDC_MODEM_PRIMARY).empty();
  else
    complete = !Text(IDC_MODEM_USER).empty() && !Text(IDC_MODEM_PASSWORD).empty() && !Text(IDC_MODEM_PHONE).empty();
  EnableWizardNext(this, complete ? TRUE : FALSE);
}

void CConnectionSettingsPage::OnFieldChanged(UINT id) {
  // Only edits in the shown layout recheck Next. EN_CHANGE from the hidden layout's fields is
  // ignored, as when UpdatePageFromBaseStation fills both sets.
  const bool read = m_isAol ? (id == IDC_MODEM_PRIMARY || id == IDC_MODEM_SECONDARY)
                            : (id == IDC_MODEM_USER || id == IDC_MODEM_PASSWORD || id == IDC_MODEM_PHONE ||
                               id == IDC_MODEM_DOMAIN);
  if (read) UpdateNextButton();
}

bool CConnectionSettingsPage::CountryOffered(uint32_t code) const {
  if (m_pBase == nullptr) return true;
  if (m_pBase->m_countryExcluded && code == m_pBase->m_excludedCountryCode) return false;
  // A country the station's modem has no setting for could not be written:
  // it is not offered at all.
  if (code >= kModemCountryRowCount) return false;
  const ModemCountryRow& row = kModemCountries[code];
  // The column is picked by m_modemKind14, and a negative id there marks a country that this modem
  // kind has no setting for.
  return (m_pBase->m_modemKind14 ? row.countryIdKind14 : row.countryIdOther) >= 0;
}

void CConnectionSettingsPage::FillCountryList() {
  CComboBox list(GetDlgItem(IDC_MODEM_COUNTRY));
  // Always from the template's entries: a second visit finds the names
  // already stripped of their codes.
  list.ResetContent();
  m_indexToCode.clear();
  // Sized one past the largest code accepted below, with -1 for unlisted codes, so
  // UpdatePageFromBaseStation can index it by the stored code after a bounds check.
  m_codeToIndex.assign(m_countryItems.size() + 1, -1);
  for (const std::wstring& item : m_countryItems) {
    // Entries are read as a decimal code, a colon and the shown name: "7:Name" gives code 7 and
    // adds "Name".
    const size_t colon = item.find(L':');
    if (colon == std::wstring::npos || colon == 0) continue;
    wchar_t* end = nullptr;
    const unsigned long code = std::wcstoul(item.c_str(), &end, 10);
    // wcstoul must stop exactly at the colon, so "7x:Name" is skipped. Codes above the item count
    // are skipped too, which keeps m_codeToIndex in range.
    if (end != item.c_str() + colon || code > m_countryItems.size()) continue;
    if (!CountryOffered(static_cast<uint32_t>(code))) continue;
    const int index = list.AddString(item.substr(colon + 1).c_str());
    if (index < 0) continue;
    // The index comes from the combo, so m_indexToCode grows to reach it, and any gap is filled
    // with code 0.
    m_indexToCode.resize(static_cast<size_t>(index) + 1, 0);
    m_indexToCode[static_cast<size_t>(index)] = static_cast<uint32_t>(code);
    m_codeToIndex[code] = index;
  }
}

BOOL CConnectionSettingsPage::UpdatePageFromBaseStation() {
  if (m_pBase == nullptr) return TRUE;
  const CBaseStation& s = *m_pBase;
  ChooseModel(*this, s);
  // Any ISP kind other than kenIspOther opens the m_isAol layout.
  m_isAol = s.m_enIsp == kenIspOther ? FALSE : TRUE;
  CheckRadioButton(m_hWnd, IDC_MODEM_AOL, IDC_MODEM_OTHER_ISP, m_isAol ? IDC_MODEM_AOL : IDC_MODEM_OTHER_ISP);
  CComboBox(GetDlgItem(IDC_MODEM_DIALING)).SetCurSel(s.m_pulseDial ? 1 : 0);
  CComboBox(GetDlgItem(IDC_MODEM_DISCONNECT)).SetCurSel(DisconnectIndexOfSeconds(s.m_idleTime));
  CheckDlgButton(m_hWnd, IDC_MODEM_AUTO_DIAL, s.m_autoDial ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, IDC_MODEM_IGNORE_DIAL_TONE, s.m_ignoreDialTone ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(IDC_MODEM_USER, fw::ToWide(s.m_modemUserName));
  SetDlgItemText(IDC_MODEM_PASSWORD, fw::ToWide(s.m_modemPassword));
  SetDlgItemText(IDC_MODEM_PHONE, fw::ToWide(s.m_phoneNumber));
  // The one stored number fills both the phone field and the primary field, so either layout shows
  // it.
  SetDlgItemText(IDC_MODEM_PRIMARY, fw::ToWide(s.m_phoneNumber));
  SetDlgItemText(IDC_MODEM_SECONDARY, fw::ToWide(s.m_altPhoneNumber));
  SetAddressField(m_hWnd, IDC_MODEM_NAME_SERVER, s.m_dnsServer1);
  SetDlgItemText(IDC_MODEM_DOMAIN, fw::ToWide(s.m_domainName));

  FillCountryList();
  // A stored code that is out of range, or that FillCountryList did not offer, gives -1; it is
  // logged and the first entry is selected.
  int index = s.m_modemCountry < m_codeToIndex.size() ? m_codeToIndex[s.m_modemCountry] : -1;
  if (index < 0) {
    WizardLog(L"CConnectionSettingsPage::UpdatePageFromBaseStation: invalid country code index: %d\n",
              static_cast<int>(s.m_modemCountry));
    index = 0;
  }
  CComboBox(GetDlgItem(IDC_MODEM_COUNTRY)).SetCurSel(index);
  // Arranged after the radio is set from the station so the matching layout shows;
  // UpdateNextButton then reflects the loaded text.
  ArrangeControls();
  UpdateNextButton();
  return TRUE;
}

BOOL CConnectionSettingsPage::UpdateBaseStationFromPage() {
  if (m_pBase == nullptr) return TRUE;
  CBaseStation& s = *m_pBase;
  s.m_enIsp = m_isAol ? kenIspAol : kenIspOther;
  // Entry 0 of the dialing combo is stored as 0 and any later entry as 1, matching the SetCurSel
  // in UpdatePageFromBaseStation.
  s.m_pulseDial = CComboBox(GetDlgItem(IDC_MODEM_DIALING)).GetCurSel() > 0 ? 1 : 0;
  s.m_idleTime = DisconnectSecondsOfIndex(CComboBox(GetDlgItem(IDC_MODEM_DISCONNECT)).GetCurSel());
  s.m_ignoreDialTone = IsDlgButtonChecked(m_hWnd, IDC_MODEM_IGNORE_DIAL_TONE) == BST_CHECKED ? 1 : 0;
  s.m_autoDial = IsDlgButtonChecked(m_hWnd, IDC_MODEM_AUTO_DIAL) == BST_CHECKED ? 1 : 0;
  // User name and password are saved in both layouts. Only the phone numbers depend on m_isAol,
  // and m_altPhoneNumber is left as it was for the other layout.
  s.m_modemUserName = fw::ToU16(Text(IDC_MODEM_USER));
  s.m_modemPassword = fw::ToU16(Text(IDC_MODEM_PASSWORD));
  if (m_isAol) {
    s.m_phoneNumber = fw::ToU16(Text(IDC_MODEM_PRIMARY));
    s.m_altPhoneNumber = fw::ToU16(Text(IDC_MODEM_SECONDARY));
  } else {
    s.m_phoneNumber = fw::ToU16(Text(IDC_MODEM_PHONE));
  }
  s.m_dnsServer1 = GetAddressField(m_hWnd, IDC_MODEM_NAME_SERVER);
  s.m_domainName = fw::ToU16(Text(IDC_MODEM_DOMAIN));
  s.m_modemSettingsEntered = 1;
  const int index = CComboBox(GetDlgItem(IDC_MODEM_COUNTRY)).GetCurSel();
  // A combo with no selection gives -1, which is logged and saved as country 0.
  if (index >= 0 && static_cast<size_t>(index) < m_indexToCode.size()) {
    s.m_modemCountry = m_indexToCode[static_cast<size_t>(index)];
  } else {
    WizardLog(L"CConnectionSettingsPage::UpdateBaseStationFromPage: invalid country menu index: %d\n", index);
    s.m_modemCountry = 0;
  }
  return TRUE;
}
