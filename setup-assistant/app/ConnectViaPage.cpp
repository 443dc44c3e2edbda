/*
 * Wizard page on which the user picks how the base station reaches the internet, from the five
 * radio buttons listed in kChoices. UpdatePageFromBaseStation reads the station's stored kind and
 * modem flag into m_choice and m_modemInstalled, and SelectChoice mirrors them onto the radios. A
 * click updates m_choice through OnChoice, and UpdateBaseStationFromPage writes it back.
 */
#include "basestation/core/CBaseStation.h"
#include "resources/setup-assistant/resource.h"
#include "framework/Strings.h"
#include "setup-assistant/app/InternetPageSupport.h"
#include "setup-assistant/app/InternetPages.h"
#include "setup-assistant/lib/UiNodes.h"

namespace {

const struct {
  UINT radio;
  uint32_t kind;
} kChoices[] = {
    {IDC_VIA_MODEM, kenConnectViaTelephoneModem}, {IDC_VIA_DSL, kenConnectViaDslNoPpoe},
    {IDC_VIA_PPPOE, kenConnectViaDslUsingPpoe},   {IDC_VIA_LAN, kenConnectViaLan},
    {IDC_VIA_NONE, kenConnectViaNoInternet},
};

const UINT kConnectViaHelp = 1033;

}  // namespace

CConnectViaPage::CConnectViaPage()
    : CConfigPage(IDD_CONNECT_VIA, uinode::ConnectVia, IDS_STEP_NETWORK_SETUP, kConnectViaHelp),
      m_choice(kenConnectViaTelephoneModem),
      m_modemInstalled(1) {
  for (const auto& choice : kChoices) {
    const uint32_t kind = choice.kind;
    // kind is captured by value, so each radio reports its own table entry and not the loop's last
    // one.
    BindCommand(choice.radio, [this, kind] { OnChoice(kind); });
  }
}

BOOL CConnectViaPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  // The count 5 matches the entries of kChoices, and m_radios[i] pairs with kChoices[i], which
  // SelectChoice relies on.
  for (size_t i = 0; i < 5; ++i) m_radios[i].SubclassDlgItem(kChoices[i].radio, m_hWnd);
  SelectChoice();
  return result;
}

BOOL CConnectViaPage::OnSetActive() {
  // Next is enabled at once because UpdatePageFromBaseStation always leaves one radio chosen.
  EnableWizardNext(this, TRUE);
  return CConfigPage::OnSetActive();
}

void CConnectViaPage::OnChoice(uint32_t kind) { m_choice = kind; }

void CConnectViaPage::SelectChoice() {
  for (size_t i = 0; i < 5; ++i) m_radios[i].SetCheck(kChoices[i].kind == m_choice ? BST_CHECKED : BST_UNCHECKED);
  ::EnableWindow(GetDlgItem(IDC_VIA_MODEM), m_modemInstalled ? TRUE : FALSE);
}

BOOL CConnectViaPage::UpdatePageFromBaseStation() {
  if (m_pBase == nullptr) return TRUE;
  ChooseModel(*this, *m_pBase);
  m_modemInstalled = m_pBase->m_modemPresent;
  m_choice = m_pBase->m_enInternetConnectVia;
  // A kind this page does not offer (a value no page wrote) opens as an
  // undefined one does, so that one radio button is always chosen.
  if (m_choice > kenConnectViaNoInternet) m_choice = kenConnectViaUndefined;
  if (m_choice == kenConnectViaUndefined) m_choice = kenConnectViaTelephoneModem;
  // With no modem its radio is disabled, so the choice moves off it. For example, an undefined
  // stored kind with no modem becomes kenConnectViaTelephoneModem, then kenConnectViaDslNoPpoe.
  if (!m_modemInstalled && m_choice == kenConnectViaTelephoneModem) m_choice = kenConnectViaDslNoPpoe;
  SelectChoice();
  return TRUE;
}

BOOL CConnectViaPage::UpdateBaseStationFromPage() {
  if (m_pBase != nullptr) m_pBase->m_enInternetConnectVia = m_choice;
  return TRUE;
}
