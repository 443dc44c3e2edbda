/*
 * Names the node that has no page of its own and leaves only Back enabled, with the neutral header
 * picture.
 */
#include "setup-assistant/app/NavigationErrorPage.h"

#include <prsht.h>

#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"

CNavigationErrorPage::CNavigationErrorPage(const std::wstring& requestedNode)
    : CConfigPage(IDD_NAVIGATION_ERROR, requestedNode, IDS_STEP_NETWORK_SETUP, 0), m_requestedNode(requestedNode) {}

BOOL CNavigationErrorPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  SetDlgItemText(IDC_NAVIGATION_NODE, m_requestedNode);
  if (CConfigSheet* sheet = GetConfigSheet()) {
    sheet->SetHeaderBitmap(CConfigPage::GetNeutralHeader());
    // Only Back: with no page for this node there is nothing to go on to.
    sheet->SetWizardButtons(PSWIZB_BACK);
  }
  return result;
}
