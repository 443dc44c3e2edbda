/*
 * Backs the debug properties dialog with tables that pair a control id with a pointer to a
 * CBaseStation member, so one loop per kind of field moves values between the station and its
 * controls. Strings go through edit text, 32-bit addresses through dotted text, flags through
 * check boxes and enumerations through combo selections. The NAT box, the compact-model box and
 * the TCP/IP combo are handled one by one after the loops. ShowStation runs when the dialog opens
 * and on Refresh, StoreStation only on Update, and both return at once without a station or a
 * window.
 */
#include "setup-assistant/app/DbgBaseStationProp.h"

#include <string>

#include "basestation/core/CBaseStation.h"
#include "basestation/core/TextParsers.h"
#include "framework/Controls.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"

namespace {

// A control and the station member it shows.
template <class T>
struct Field {
  // Resource id of the dialog control that shows the member.
  UINT id;
  // Applied to a station with .*, so one table serves both directions.
  T CBaseStation::*member;
};

// Shown through fw::ToWide and stored through fw::ToU16; no length limit is applied here.
const Field<std::u16string> kTexts[] = {
    {IDC_PROP_NETWORK_NAME, &CBaseStation::m_networkName},
    {IDC_PROP_NETWORK_PASSWORD, &CBaseStation::m_networkKey},
    {IDC_PROP_NAME, &CBaseStation::m_name},
    {IDC_PROP_CURRENT_PASSWORD, &CBaseStation::m_accessPassword},
    {IDC_PROP_NEW_PASSWORD, &CBaseStation::m_newPassword},
    {IDC_PROP_DOMAIN, &CBaseStation::m_domainName},
    {IDC_PROP_DHCP_CLIENT_ID, &CBaseStation::m_dhcpClientId},
    {IDC_PROP_ISP_USER, &CBaseStation::m_modemUserName},
    {IDC_PROP_ISP_PASSWORD, &CBaseStation::m_modemPassword},
    {IDC_PROP_PRIMARY_PHONE, &CBaseStation::m_phoneNumber},
    {IDC_PROP_SECONDARY_PHONE, &CBaseStation::m_altPhoneNumber},
    {IDC_PROP_PPPOE_USER, &CBaseStation::m_pppoeUserName},
    {IDC_PROP_PPPOE_PASSWORD, &CBaseStation::m_pppoePassword},
    {IDC_PROP_PPPOE_SERVICE, &CBaseStation::m_pppoeServiceName},
};

// Addresses hold the first octet in the top byte; AddressText and the rebuild in StoreStation keep
// that order.
const Field<uint32_t> kAddresses[] = {
    {IDC_PROP_WAN_ADDRESS, &CBaseStation::m_wanAddress}, {IDC_PROP_SUBNET_MASK, &CBaseStation::m_subnetMask},
    {IDC_PROP_ROUTER, &CBaseStation::m_router},          {IDC_PROP_DNS1, &CBaseStation::m_dnsServer1},
    {IDC_PROP_DNS2, &CBaseStation::m_dnsServer2},
};

// Any nonzero member shows as checked; storing writes back exactly 1 or 0.
const Field<uint32_t> kFlags[] = {
    {IDC_PROP_MODEM_INSTALLED, &CBaseStation::m_modemPresent},
    {IDC_PROP_AUTO_DIAL, &CBaseStation::m_autoDial},
    {IDC_PROP_IGNORE_DIALTONE, &CBaseStation::m_ignoreDialTone},
    {IDC_PROP_CONFIGURED, &CBaseStation::m_configured},
    {IDC_PROP_WAN_LINK, &CBaseStation::m_wanInUse},
    {IDC_PROP_DHCP, &CBaseStation::m_dhcpStatus},
    {IDC_PROP_PPPOE, &CBaseStation::m_pppoeStatus},
    {IDC_PROP_OUR_STATION, &CBaseStation::m_isBaseStation},
};

// The combos' entries come from the template; their index is the value.
const Field<uint32_t> kCombos[] = {
    {IDC_PROP_SECURITY, &CBaseStation::m_securityLevel},
    {IDC_PROP_CONNECT_VIA, &CBaseStation::m_enInternetConnectVia},
    {IDC_PROP_ISP, &CBaseStation::m_enIsp},
};

// Formats the high byte first: 0xC0A80001 gives 192.168.0.1.
std::wstring AddressText(uint32_t a) {
  return fw::FormatString(L"%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
}

}  // namespace

CDbgBaseStationProp::CDbgBaseStationProp(CBaseStation* station, CWnd* parent)
    : CDialog(IDD_BASESTATION_PROPERTIES, parent), m_station(station) {
  // Refresh drops any edits not yet stored by reading every control from the station again.
  BindCommand(IDC_PROP_REFRESH, [this] { ShowStation(); });
  BindCommand(IDC_PROP_UPDATE, [this] { StoreStation(); });
}

BOOL CDbgBaseStationProp::OnInitDialog() {
  CDialog::OnInitDialog();
  // The controls exist only after CDialog::OnInitDialog, so the first fill has to come after it.
  ShowStation();
  return TRUE;
}

void CDbgBaseStationProp::ShowStation() {
  // Before the window exists there are no controls to fill, so the call does nothing.
  if (m_station == nullptr || m_hWnd == nullptr) return;
  const CBaseStation& s = *m_station;
  for (const Field<std::u16string>& f : kTexts) SetDlgItemText(f.id, fw::ToWide(s.*(f.member)));
  for (const Field<uint32_t>& f : kAddresses) SetDlgItemText(f.id, AddressText(s.*(f.member)));
  for (const Field<uint32_t>& f : kFlags) CheckDlgButton(m_hWnd, f.id, (s.*(f.member)) ? BST_CHECKED : BST_UNCHECKED);
  // NAT is the opposite of bridging; the model box shows the compact model.
  CheckDlgButton(m_hWnd, IDC_PROP_NAT, s.m_bridging ? BST_UNCHECKED : BST_CHECKED);
  // Display only: StoreStation never reads this box back, so m_productId stays as it is.
  CheckDlgButton(m_hWnd, IDC_PROP_COMPACT_MODEL, s.m_productId == 102 ? BST_CHECKED : BST_UNCHECKED);
  for (const Field<uint32_t>& f : kCombos) {
    CComboBox combo(GetDlgItem(f.id));
    const uint32_t value = s.*(f.member);
    // A value past the last entry, say 5 with three entries, clears the selection instead of
    // picking a wrong row.
    combo.SetCurSel(value < static_cast<uint32_t>(combo.GetCount()) ? static_cast<int>(value) : -1);
  }
  // Entry 1 shows DHCP and entry 2 manual; StoreStation maps only entry 1 back to DHCP, so any
  // other chosen entry stores manual.
  CComboBox(GetDlgItem(IDC_PROP_TCPIP)).SetCurSel(s.m_useDhcp ? 1 : 2);
}

void CDbgBaseStationProp::StoreStation() {
  if (m_station == nullptr || m_hWnd == nullptr) return;
  CBaseStation& s = *m_station;
  for (const Field<std::u16string>& f : kTexts) s.*(f.member) = fw::ToU16(GetDlgItemText(f.id));
  for (const Field<uint32_t>& f : kAddresses) {
    // The parser takes narrow text, so the field is converted to UTF-8 first.
    const std::string text = fw::WideToUtf8(GetDlgItemText(f.id));
    uint8_t b[4];
    // A field that is not an address keeps the station's value.
    if (ParseIPv4Text(text.c_str(), text.size(), b))
      s.*(f.member) = static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  }
  // Any other button state, such as indeterminate, stores 0.
  for (const Field<uint32_t>& f : kFlags) s.*(f.member) = IsDlgButtonChecked(m_hWnd, f.id) == BST_CHECKED ? 1 : 0;
  // Checked NAT stores bridging off, the inverse of ShowStation.
  s.m_bridging = IsDlgButtonChecked(m_hWnd, IDC_PROP_NAT) == BST_CHECKED ? 0 : 1;
  for (const Field<uint32_t>& f : kCombos) {
    // GetCurSel gives -1 when nothing is selected, which ShowStation sets for out-of-range values.
    const int index = CComboBox(GetDlgItem(f.id)).GetCurSel();
    // Every level has its entry, so whatever the station holds is written
    // back as it was unless the tester chose another.
    if (index >= 0) s.*(f.member) = static_cast<uint32_t>(index);
  }
  const int tcpip = CComboBox(GetDlgItem(IDC_PROP_TCPIP)).GetCurSel();
  // No selection (-1) leaves m_useDhcp unchanged.
  if (tcpip >= 0) s.m_useDhcp = tcpip == 1 ? 1 : 0;
}
