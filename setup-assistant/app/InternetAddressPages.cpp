// The TCP/IP page and the DHCP confirmation page: the addressing of the
// station's Internet side.
#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/InternetPageSupport.h"
#include "setup-assistant/app/InternetPages.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/ui/PageLayout.h"

namespace {

const UINT kTcpIpHelp = 1033;
const int kUsingDhcpIndex = 0;
// Combo entry indices: DHCP is entry 0 and manual entry 1.
const int kManuallyIndex = 1;

}  // namespace

// ------------------------------------------------------------------ TCP/IP

CInternetTcpIpPage::CInternetTcpIpPage()
    : CConfigPage(IDD_INTERNET_TCPIP, uinode::InternetTcpIp, IDS_STEP_NETWORK_SETUP, kTcpIpHelp), m_useDhcp(TRUE) {
  // Relies on the ids from IDC_TCPIP_ADDRESS to IDC_TCPIP_ROUTER being consecutive; every id in
  // that range gets a handler and OnFieldChanged keeps only the three that matter.
  for (UINT id = IDC_TCPIP_ADDRESS; id <= IDC_TCPIP_ROUTER; ++id)
    BindControl(EN_CHANGE, id, [this, id] { OnFieldChanged(id); });
  BindControl(CBN_SELCHANGE, IDC_TCPIP_CONFIGURE, [this] { OnConfigureChanged(); });
}

BOOL CInternetTcpIpPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  // The domain and client id edits are capped by bytes, not characters, with no forbidden
  // characters.
  SetUpByteLimitedEdit(*this, IDC_TCPIP_DOMAIN, m_domain, kDomainNameBytes, L"");
  SetUpByteLimitedEdit(*this, IDC_TCPIP_CLIENT_ID, m_clientId, kDhcpClientIdBytes, L"");
  const std::wstring automatic = fw::LoadResString(IDS_PROVIDED_AUTOMATICALLY);
  // These notes stand in for the three manual fields while DHCP is chosen.
  for (UINT id : {IDC_TCPIP_AUTO_ADDRESS, IDC_TCPIP_AUTO_MASK, IDC_TCPIP_AUTO_ROUTER}) SetDlgItemText(id, automatic);
  // Starts on DHCP to match m_useDhcp's initial TRUE, before any station is loaded.
  CComboBox(GetDlgItem(IDC_TCPIP_CONFIGURE)).SetCurSel(kUsingDhcpIndex);
  ArrangeControls();
  return result;
}

BOOL CInternetTcpIpPage::OnSetActive() {
  // Next starts disabled on each activation; only UpdateNextButton, run on field edits, combo
  // changes and station loads, enables it.
  EnableWizardNext(this, FALSE);
  return CConfigPage::OnSetActive();
}

void CInternetTcpIpPage::ArrangeControls() {
  // DHCP shows the automatic notes and the client id; manual shows the three address fields.
  const bool dhcp = m_useDhcp != FALSE;
  ShowControls(m_hWnd, {IDC_TCPIP_ADDRESS, IDC_TCPIP_MASK, IDC_TCPIP_ROUTER}, !dhcp);
  ShowControls(m_hWnd,
               {IDC_TCPIP_AUTO_ADDRESS, IDC_TCPIP_AUTO_MASK, IDC_TCPIP_AUTO_ROUTER, IDC_TCPIP_CLIENT_ID_LABEL,
                IDC_TCPIP_CLIENT_ID, IDC_TCPIP_CLIENT_ID_OPTIONAL},
               dhcp);
  for (UINT id : {IDC_TCPIP_ADDRESS, IDC_TCPIP_MASK, IDC_TCPIP_ROUTER, IDC_TCPIP_DNS})
    if (GetAddressField(m_hWnd, id) == 0) SetAddressField(m_hWnd, id, 0);
  // Repaints the areas of the swapped controls on both the sheet and the page.
  InvalidateControls(::GetParent(m_hWnd), m_hWnd,
                     {IDC_TCPIP_ADDRESS, IDC_TCPIP_MASK, IDC_TCPIP_ROUTER, IDC_TCPIP_CLIENT_ID_LABEL,
                      IDC_TCPIP_CLIENT_ID, IDC_TCPIP_CLIENT_ID_OPTIONAL});
}

void CInternetTcpIpPage::UpdateNextButton() {
  // With manual set all three must be nonzero: an address and mask without a router leaves Next
  // disabled. DNS is not required.
  const bool complete = m_useDhcp || (GetAddressField(m_hWnd, IDC_TCPIP_ADDRESS) != 0 &&
                                      GetAddressField(m_hWnd, IDC_TCPIP_MASK) != 0 &&
                                      GetAddressField(m_hWnd, IDC_TCPIP_ROUTER) != 0);
  EnableWizardNext(this, complete ? TRUE : FALSE);
}

void CInternetTcpIpPage::OnFieldChanged(UINT id) {
  // DNS and the other edits do not affect completeness, so they skip the check.
  if (id == IDC_TCPIP_ADDRESS || id == IDC_TCPIP_MASK || id == IDC_TCPIP_ROUTER) UpdateNextButton();
}

void CInternetTcpIpPage::OnConfigureChanged() {
  // Any selection other than entry 0, including none (-1), means manual.
  m_useDhcp = CComboBox(GetDlgItem(IDC_TCPIP_CONFIGURE)).GetCurSel() == kUsingDhcpIndex ? TRUE : FALSE;
  ArrangeControls();
  UpdateNextButton();
}

BOOL CInternetTcpIpPage::UpdatePageFromBaseStation() {
  if (m_pBase == nullptr) return TRUE;
  const CBaseStation& s = *m_pBase;
  // Only the header bitmap is wanted here; the returned model name is dropped.
  ChooseModel(*this, s);
  m_useDhcp = s.m_useDhcp ? TRUE : FALSE;
  // SetCurSel sends no CBN_SELCHANGE, so OnConfigureChanged does not run; ArrangeControls and
  // UpdateNextButton below do its work.
  CComboBox(GetDlgItem(IDC_TCPIP_CONFIGURE)).SetCurSel(m_useDhcp ? kUsingDhcpIndex : kManuallyIndex);
  SetAddressField(m_hWnd, IDC_TCPIP_ADDRESS, s.m_wanAddress);
  SetAddressField(m_hWnd, IDC_TCPIP_MASK, s.m_subnetMask);
  SetAddressField(m_hWnd, IDC_TCPIP_ROUTER, s.m_router);
  SetAddressField(m_hWnd, IDC_TCPIP_DNS, s.m_dnsServer1);
  SetDlgItemText(IDC_TCPIP_DOMAIN, fw::ToWide(s.m_domainName));
  SetDlgItemText(IDC_TCPIP_CLIENT_ID, fw::ToWide(s.m_dhcpClientId));
  ArrangeControls();
  UpdateNextButton();
  return TRUE;
}

BOOL CInternetTcpIpPage::UpdateBaseStationFromPage() {
  if (m_pBase == nullptr) return TRUE;
  CBaseStation& s = *m_pBase;
  s.m_useDhcp = CComboBox(GetDlgItem(IDC_TCPIP_CONFIGURE)).GetCurSel() == kUsingDhcpIndex ? 1 : 0;
  // The manual fields are stored even with DHCP chosen; hidden, they still hold the values last
  // loaded or typed.
  s.m_wanAddress = GetAddressField(m_hWnd, IDC_TCPIP_ADDRESS);
  s.m_subnetMask = GetAddressField(m_hWnd, IDC_TCPIP_MASK);
  s.m_router = GetAddressField(m_hWnd, IDC_TCPIP_ROUTER);
  s.m_dnsServer1 = GetAddressField(m_hWnd, IDC_TCPIP_DNS);
  s.m_domainName = fw::ToU16(GetDlgItemText(IDC_TCPIP_DOMAIN));
  s.m_dhcpClientId = fw::ToU16(GetDlgItemText(IDC_TCPIP_CLIENT_ID));
  return TRUE;
}

// ------------------------------------------------------- DHCP confirmation

CDhcpSettingsPage::CDhcpSettingsPage()
    : CConfigPage(IDD_DHCP_SETTINGS, uinode::DHCPSettings, IDS_STEP_NETWORK_SETUP, 0), m_usesDhcp(TRUE) {
  // Radio clicks change only the page's flag; the station is written in UpdateBaseStationFromPage.
  BindCommand(IDC_DHCP_USE, [this] {
    m_usesDhcp = TRUE;
    ShowChoice();
  });
  BindCommand(IDC_DHCP_DONT_USE, [this] {
    m_usesDhcp = FALSE;
    ShowChoice();
  });
}

BOOL CDhcpSettingsPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  // Subclassed so their check state can be set through m_use and m_dontUse.
  m_use.SubclassDlgItem(IDC_DHCP_USE, m_hWnd);
  m_dontUse.SubclassDlgItem(IDC_DHCP_DONT_USE, m_hWnd);
  SetUpByteLimitedEdit(*this, IDC_DHCP_DOMAIN, m_domain, kDomainNameBytes, L"");
  SetUpByteLimitedEdit(*this, IDC_DHCP_CLIENT_ID, m_clientId, kDhcpClientIdBytes, L"");
  m_use.SetCheck(BST_CHECKED);
  m_dontUse.SetCheck(BST_UNCHECKED);
  // Starts on DHCP to match the checked radio, before a station is loaded.
  m_usesDhcp = TRUE;
  // The provider assigns these three: the fields make way for a note that
  // says so.
  const std::wstring automatic = fw::LoadResString(IDS_PROVIDED_AUTOMATICALLY);
  const UINT pairs[][2] = {{IDC_DHCP_AUTO_ADDRESS, IDC_DHCP_ADDRESS},
                           {IDC_DHCP_AUTO_MASK, IDC_DHCP_MASK},
                           {IDC_DHCP_AUTO_ROUTER, IDC_DHCP_ROUTER}};
  for (const auto& pair : pairs) {
    SetDlgItemText(pair[0], automatic);
    // Each note takes its hidden address field's screen rectangle, so it sits where the field was.
    MoveControlTo(m_hWnd, pair[0], GetControlScreenRect(m_hWnd, pair[1]));
  }
  ShowControls(m_hWnd, {IDC_DHCP_ADDRESS, IDC_DHCP_MASK, IDC_DHCP_ROUTER}, false);
  InvalidateControls(::GetParent(m_hWnd), m_hWnd, {IDC_DHCP_AUTO_ADDRESS, IDC_DHCP_AUTO_MASK, IDC_DHCP_AUTO_ROUTER});
  return result;
}

BOOL CDhcpSettingsPage::OnSetActive() {
  EnableWizardNext(this, TRUE);
  return CConfigPage::OnSetActive();
}

BOOL CDhcpSettingsPage::UpdatePageFromBaseStation() {
  if (m_pBase == nullptr) return TRUE;
  const CBaseStation& s = *m_pBase;
  // Kept for the sentence that ShowChoice formats.
  m_model = ChooseModel(*this, s);
  m_usesDhcp = s.m_useDhcp ? TRUE : FALSE;
  m_use.SetCheck(m_usesDhcp ? BST_CHECKED : BST_UNCHECKED);
  m_dontUse.SetCheck(m_usesDhcp ? BST_UNCHECKED : BST_CHECKED);
  // Called after m_model is set because the sentence includes the model name.
  ShowChoice();
  SetAddressField(m_hWnd, IDC_DHCP_DNS1, s.m_dnsServer1);
  SetAddressField(m_hWnd, IDC_DHCP_DNS2, s.m_dnsServer2);
  SetDlgItemText(IDC_DHCP_DOMAIN, fw::ToWide(s.m_domainName));
  SetDlgItemText(IDC_DHCP_CLIENT_ID, fw::ToWide(s.m_dhcpClientId));
  return TRUE;
}

void CDhcpSettingsPage::ShowChoice() {
  SetDlgItemText(IDC_DHCP_SETTINGS_TEXT,
                 fw::FormatResString(m_usesDhcp ? IDS_DHCP_SETTINGS_TEXT : IDS_DHCP_NOT_USED_TEXT, m_model.c_str()));
  // Every row is about the DHCP connection: without it the page is the
  // sentence and the choice, and the pages after it ask how it connects.
  const std::initializer_list<UINT> rows = {
      IDC_DHCP_ADDRESS_LABEL, IDC_DHCP_AUTO_ADDRESS, IDC_DHCP_MASK_LABEL, IDC_DHCP_AUTO_MASK,
      IDC_DHCP_ROUTER_LABEL,  IDC_DHCP_AUTO_ROUTER,  IDC_DHCP_DNS_LABEL,  IDC_DHCP_DNS1,
      IDC_DHCP_DNS2,          IDC_DHCP_DOMAIN_LABEL, IDC_DHCP_DOMAIN,     IDC_DHCP_CLIENT_ID_LABEL,
      IDC_DHCP_CLIENT_ID};
  // The same list is hidden with DHCP off and repainted on both the sheet and the page.
  ShowControls(m_hWnd, rows, m_usesDhcp != FALSE);
  InvalidateControls(::GetParent(m_hWnd), m_hWnd, rows);
}

BOOL CDhcpSettingsPage::UpdateBaseStationFromPage() {
  if (m_pBase == nullptr) return TRUE;
  CBaseStation& s = *m_pBase;
  // With DHCP off the hidden DNS, domain and client id values are still stored.
  s.m_useDhcp = m_usesDhcp ? 1 : 0;
  s.m_dnsServer1 = GetAddressField(m_hWnd, IDC_DHCP_DNS1);
  s.m_dnsServer2 = GetAddressField(m_hWnd, IDC_DHCP_DNS2);
  s.m_domainName = fw::ToU16(GetDlgItemText(IDC_DHCP_DOMAIN));
  s.m_dhcpClientId = fw::ToU16(GetDlgItemText(IDC_DHCP_CLIENT_ID));
  return TRUE;
}
