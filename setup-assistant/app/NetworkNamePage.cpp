/*
 * Backs the page where the user names the new wireless network and the base station itself.
 * UpdatePageFromBaseStation fills both edits from the station. Each edit change and each
 * activation copies both texts into m_networkName and m_baseName, and enables Next only when both
 * are non-empty. UpdateBaseStationFromPage writes them back to the station as UTF-16. m_firstVisit
 * stays TRUE until one write succeeds, and it decides whether an unconfigured station's own name
 * is offered.
 */
#include "setup-assistant/app/NetworkNamePage.h"

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/NetworkChoiceRules.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/ui/WizardText.h"

namespace {
// Both names go into fields the station stores as UTF-8 bytes.
const int kNetworkNameBytes = 32;
const int kBaseNameBytes = 50;
const wchar_t kRefused[] = L"%\\";
}  // namespace

CNetworkNamePage::CNetworkNamePage()
    : CConfigPage(IDD_NETWORK_NAME, uinode::NetworkNameSetup, IDS_STEP_NETWORK_SETUP, 1021), m_firstVisit(TRUE) {
  // Both edits share one handler, so a change in either one re-reads both fields and re-decides
  // Next.
  for (UINT id : {IDC_NN_NETWORK_NAME, IDC_NN_BASE_NAME})
    BindControl(EN_CHANGE, id, [this] {
      ReadFields();
      UpdateNext();
    });
}

BOOL CNetworkNamePage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  m_networkNameEdit.SubclassDlgItem(IDC_NN_NETWORK_NAME, m_hWnd);
  m_networkNameEdit.SetUp(kNetworkNameBytes, kRefused, TRUE);
  m_baseNameEdit.SubclassDlgItem(IDC_NN_BASE_NAME, m_hWnd);
  m_baseNameEdit.SetUp(kBaseNameBytes, kRefused, TRUE);
  return result;
}

BOOL CNetworkNamePage::OnSetActive() {
  ReadFields();
  UpdateNext();
  return CConfigPage::OnSetActive();
}

void CNetworkNamePage::ReadFields() {
  // Without a window there are no fields to read, so the members keep their last values.
  if (m_hWnd == nullptr) return;
  m_networkName = GetDlgItemText(IDC_NN_NETWORK_NAME);
  m_baseName = GetDlgItemText(IDC_NN_BASE_NAME);
}

void CNetworkNamePage::UpdateNext() { EnableWizardNext(this, !m_networkName.empty() && !m_baseName.empty()); }

BOOL CNetworkNamePage::UpdatePageFromBaseStation() {
  ShowModelHeader(this, m_pBase);
  const std::wstring model = ModelNameOf(m_pBase);
  const bool compact = m_pBase != nullptr && m_pBase->m_productId == 102;
  SetDlgItemText(IDC_NN_INTRO, fw::FormatResString(IDS_NETWORK_NAME_INTRO, model.c_str()));
  SetDlgItemText(IDC_NN_BASE_INTRO, fw::LoadResString(compact ? IDS_NAME_COMPACT_INTRO : IDS_NAME_LARGE_INTRO));
  // "N&ame": the network name's label above has N.
  SetTextWithAccessKey(m_hWnd, IDC_NN_BASE_LABEL, fw::FormatResString(IDS_MODEL_NAME_LABEL, model.c_str()), L"ame");
  // Locals: each edit's change notice reads both fields back into the
  // members.
  std::wstring networkName, baseName;
  // The base name is chosen in this order: a stored new name first, otherwise the station's own
  // name. The exception is the first visit to an unconfigured station, where the field stays empty
  // so the user must type a name before Next lights.
  if (m_pBase != nullptr) {
    networkName = fw::ToWide(m_pBase->m_networkName);
    // A name the user already gave (they came back to this page) wins over
    // the station's present one.
    if (!m_pBase->m_newName.empty())
      baseName = fw::ToWide(m_pBase->m_newName);
    else if (!(m_firstVisit && !m_pBase->m_configured))
      baseName = fw::ToWide(m_pBase->m_name);
  }
  SetDlgItemText(IDC_NN_NETWORK_NAME, networkName);
  SetDlgItemText(IDC_NN_BASE_NAME, baseName);
  ReadFields();
  UpdateNext();
  return TRUE;
}

BOOL CNetworkNamePage::UpdateBaseStationFromPage() {
  ReadFields();
  // The non-ASCII question is asked before any other check. No keeps the user on the page with the
  // name selected; Yes goes on to the checks below.
  if (IsNonAsciiString(m_networkName)) {
    const std::wstring question =
        fw::LoadResString(IDS_NON_ASCII_NETWORK_NAME) + L"\n\n" + fw::LoadResString(IDS_CONTINUE_NON_ASCII);
    if (WizardMessageBoxText(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      SelectAllAndFocus(GetDlgItem(IDC_NN_NETWORK_NAME));
      return FALSE;
    }
  }
  // If either field is empty or there is no station, the method answers TRUE and writes nothing to
  // the station.
  if (m_networkName.empty() || m_baseName.empty() || m_pBase == nullptr) return TRUE;
  // A text over its byte limit stops the page, with a warning shown in that field.
  if (!CheckEditFits(m_networkNameEdit) || !CheckEditFits(m_baseNameEdit)) return FALSE;
  m_pBase->m_networkName = fw::ToU16(m_networkName);
  m_pBase->m_newName = fw::ToU16(m_baseName);
  m_firstVisit = FALSE;
  return TRUE;
}
