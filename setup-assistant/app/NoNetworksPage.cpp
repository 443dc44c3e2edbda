/*
 * Shows every failure node on one page. MessageFor turns the node name into a string-table text,
 * formatted with the status the page was built with. OnSetActive sets the sheet's buttons: a node
 * that wrote the station but could not reach it again leaves only Finish, and every other node
 * leaves only Back.
 */
#include "setup-assistant/app/NoNetworksPage.h"

#include <prsht.h>

#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/lib/UiNodes.h"
#include "shared-ui/FailureTexts.h"

namespace {
struct NodeText {
  const wchar_t* const* node;
  UINT text;
};
const NodeText kTexts[] = {
    {&uinode::CannotConnectToNetwork, IDS_CANNOT_CONNECT},
    {&uinode::CannotConnectToNetworkAfterWrite, IDS_CANNOT_CONNECT_AFTER_WRITE},
    {&uinode::CannotReadFromVentora, IDS_CANNOT_READ},
    {&uinode::CannotWriteToVentora, IDS_CANNOT_WRITE},
    {&uinode::ErrJoinNotAllowed, IDS_ERR_JOIN_NOT_ALLOWED},
    {&uinode::ExtendNotAllowed, IDS_ERR_EXTEND_NOT_ALLOWED},
    {&uinode::ExtendNotAllowedOnWPAK47Main, IDS_EXTEND_WPA_K47_MAIN},
    {&uinode::ExtendNotAllowedOnWPAT38Main, IDS_EXTEND_WPA_T38_MAIN},
    {&uinode::ExtendNotAllowedOnWPAK47Remote, IDS_EXTEND_WPA_K47_REMOTE},
    {&uinode::ExtendNotAllowedOnWPAT38Remote, IDS_EXTEND_WPA_T38_REMOTE},
    {&uinode::ErrUnsupportedBaseStation, IDS_ERR_UNSUPPORTED_STATION},
};
}  // namespace

CNoNetworksPage::CNoNetworksPage(const std::wstring& node, int32_t status)
    : CConfigPage(IDD_NO_NETWORKS, node, IDS_STEP_NETWORK_SETUP, 0), m_status(status) {}

std::wstring CNoNetworksPage::MessageFor(const std::wstring& node, int32_t status) {
  UINT id = IDS_UNSPECIFIED_ERROR;
  // The loop has no break, so the last row whose node matches wins; a node found in no row keeps
  // IDS_UNSPECIFIED_ERROR.
  for (const NodeText& t : kTexts)
    if (node == *t.node) id = t.text;
  const std::wstring format = fw::LoadResString(id);
  // The read and write failures say what happened and what to try, with
  // the code after it; the other texts take no arguments.
  return fw::FormatString(format.c_str(), FailureCauseText(status).c_str(), int(FailureCode(status)));
}

BOOL CNoNetworksPage::UpdatePageFromBaseStation() {
  ShowNeutralHeader(this);
  SetDlgItemText(IDC_NO_NETWORKS_TEXT, MessageFor(GetNodeName(), m_status));
  return TRUE;
}

BOOL CNoNetworksPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  CConfigSheet* sheet = GetConfigSheet();
  // Without a sheet window there are no buttons to change, so the base result is returned as it
  // is.
  if (sheet == nullptr || sheet->m_hWnd == nullptr) return result;
  if (GetNodeName() == uinode::CannotConnectToNetworkAfterWrite) {
    // Hides Help, Cancel, Next and Back, then posts Finish as the only wizard button. Because the
    // message is posted, it is handled after this activation returns, so it overrides whatever the
    // base activation set.
    for (int id : {IDHELP, IDCANCEL, ID_WIZNEXT, ID_WIZBACK}) ::ShowWindow(sheet->GetDlgItem(id), SW_HIDE);
    sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_FINISH);
  } else {
    // Every other failure node is left with Back as its only enabled wizard button.
    sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK);
  }
  return result;
}
