/*
 * Three wizard pages that each ask one two-way question with a pair of radio buttons and keep the
 * answer in m_choice, where a non-zero value means the radio passed first to CheckOne is checked.
 * Clicks change m_choice through the bound commands. UpdatePageFromBaseStation sets m_choice from
 * the current base station and redraws the radios. UpdateBaseStationFromPage writes the answer
 * back to the station on the pages that have it. Every page turns Next on when it becomes active,
 * so there is always an answer to go forward with.
 */
#include "setup-assistant/app/TwoChoicePages.h"

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/lib/NetworkChoiceRules.h"
#include "setup-assistant/lib/UiNodes.h"

namespace {
// Checks exactly one radio of the pair: any non-zero choice checks first and clears second, and
// zero does the reverse.
void CheckOne(HWND page, UINT first, UINT second, uint32_t choice) {
  CheckDlgButton(page, first, choice ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, second, choice ? BST_UNCHECKED : BST_CHECKED);
}
}  // namespace

// ---------------------------------------------------------------- create or join

CCreateJoinNetworkPage::CCreateJoinNetworkPage(const std::wstring& node)
    : CConfigPage(IDD_CREATE_JOIN_NETWORK, node, IDS_STEP_NETWORK_SETUP, 0), m_choice(0) {
  BindCommand(IDC_CJ_FIRST, [this] { m_choice = 1; });
  BindCommand(IDC_CJ_CREATE, [this] { m_choice = 0; });
}

BOOL CCreateJoinNetworkPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  EnableWizardNext(this, TRUE);
  return result;
}

void CCreateJoinNetworkPage::ShowChoice() { CheckOne(m_hWnd, IDC_CJ_FIRST, IDC_CJ_CREATE, m_choice); }

BOOL CCreateJoinNetworkPage::UpdatePageFromBaseStation() {
  ShowModelHeader(this, m_pBase);
  // Product id 102 selects the compact intro text; any other id, and a null station, get the large
  // one.
  const bool compact = m_pBase != nullptr && m_pBase->m_productId == 102;
  SetDlgItemText(IDC_CJ_INTRO, fw::LoadResString(compact ? IDS_CREATE_JOIN_COMPACT_INTRO : IDS_CREATE_JOIN_LARGE_INTRO));
  const bool canJoin = m_pBase != nullptr && m_pBase->m_canJoin;
  const bool canExtend = m_pBase != nullptr && m_pBase->m_canExtend;
  // Joining wins over extending when a station allows both, and the first radio's caption and
  // description name whichever one applies.
  if (canJoin) {
    SetTextWithAccessKey(m_hWnd, IDC_CJ_FIRST, fw::LoadResString(IDS_OPTION_CONNECT), L"my");
    SetDlgItemText(IDC_CJ_FIRST_TEXT, fw::LoadResString(IDS_OPTION_CONNECT_TEXT));
  } else if (canExtend) {
    SetTextWithAccessKey(m_hWnd, IDC_CJ_FIRST, fw::LoadResString(IDS_OPTION_EXTEND), L"Extend");
    SetDlgItemText(IDC_CJ_FIRST_TEXT, fw::FormatResString(IDS_OPTION_EXTEND_TEXT, ModelNameOf(m_pBase).c_str()));
  }
  // A station that can do neither has only one way to go.
  ::EnableWindow(GetDlgItem(IDC_CJ_FIRST), canJoin || canExtend);
  ::EnableWindow(GetDlgItem(IDC_CJ_FIRST_TEXT), canJoin || canExtend);
  // The starting answer comes from the station through the rules library; without a station it is
  // 0, which checks the create radio.
  m_choice = m_pBase != nullptr ? CreateOrJoinChoiceOf(*m_pBase) : 0;
  ShowChoice();
  return TRUE;
}

BOOL CCreateJoinNetworkPage::UpdateBaseStationFromPage() {
  // Without a station nothing is stored and FALSE is returned; otherwise the default network
  // prefix goes to StoreCreateOrJoinChoice along with the choice.
  if (m_pBase == nullptr) return FALSE;
  StoreCreateOrJoinChoice(*m_pBase, m_choice, fw::ToU16(fw::LoadResString(IDS_DEFAULT_NETWORK_PREFIX)));
  return TRUE;
}

// ---------------------------------------------------------------- join or extend

CJoinExtendNetworkPage::CJoinExtendNetworkPage(const std::wstring& node)
    : CConfigPage(IDD_JOIN_EXTEND_NETWORK, node, IDS_STEP_NETWORK_SETUP, 0), m_choice(0) {
  BindCommand(IDC_JE_JOIN, [this] { m_choice = 0; });
  BindCommand(IDC_JE_EXTEND, [this] { m_choice = 1; });
}

BOOL CJoinExtendNetworkPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  EnableWizardNext(this, TRUE);
  return result;
}

// Extend is the radio checked for a non-zero choice, which matches its command setting m_choice to
// 1.
void CJoinExtendNetworkPage::ShowChoice() { CheckOne(m_hWnd, IDC_JE_EXTEND, IDC_JE_JOIN, m_choice); }

BOOL CJoinExtendNetworkPage::UpdatePageFromBaseStation() {
  ShowModelHeader(this, m_pBase);
  // A station already marked as a WDS remote opens on extend; anything else, a missing station
  // included, opens on join.
  m_choice = m_pBase != nullptr && m_pBase->m_wdsRemote ? 1 : 0;
  ShowChoice();
  return TRUE;
}

BOOL CJoinExtendNetworkPage::UpdateBaseStationFromPage() {
  if (m_pBase == nullptr) return FALSE;
  m_pBase->m_wdsRemote = m_choice;
  return TRUE;
}

// ---------------------------------------------------------------- home router or modem

CGenericTwoRadioPage::CGenericTwoRadioPage(const std::wstring& node)
    : CConfigPage(IDD_TWO_RADIO, node, IDS_STEP_NETWORK_SETUP, 0), m_choice(1) {
  BindCommand(IDC_TWO_FIRST, [this] { m_choice = 1; });
  BindCommand(IDC_TWO_SECOND, [this] { m_choice = 0; });
}

// The radios are drawn from m_choice once the controls exist, because UpdatePageFromBaseStation
// sets new texts and a new choice only for the bridge-mode node.
BOOL CGenericTwoRadioPage::OnInitDialog() {
  BOOL result = CConfigPage::OnInitDialog();
  ShowChoice();
  return result;
}

BOOL CGenericTwoRadioPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  EnableWizardNext(this, TRUE);
  return result;
}

// Without a window this does nothing, so it can be called before the dialog has been created.
void CGenericTwoRadioPage::ShowChoice() {
  if (m_hWnd != nullptr) CheckOne(m_hWnd, IDC_TWO_FIRST, IDC_TWO_SECOND, m_choice);
}

BOOL CGenericTwoRadioPage::UpdatePageFromBaseStation() {
  // Only the bridge-mode node gets model-specific texts and a reset to the router radio; on other
  // nodes the dialog's own texts and the current m_choice stay.
  if (GetNodeName() == uinode::BridgeModeOnOff) {
    ShowModelHeader(this, m_pBase);
    const std::wstring model = ModelNameOf(m_pBase);
    SetDlgItemText(IDC_TWO_INTRO, fw::FormatResString(IDS_BRIDGE_INTRO, model.c_str()));
    SetTextWithAccessKey(m_hWnd, IDC_TWO_FIRST, fw::FormatResString(IDS_BRIDGE_ROUTER, model.c_str()), L"router");
    SetDlgItemText(IDC_TWO_FIRST_TEXT, fw::FormatResString(IDS_BRIDGE_ROUTER_TEXT, model.c_str()));
    SetTextWithAccessKey(m_hWnd, IDC_TWO_SECOND, fw::FormatResString(IDS_BRIDGE_MODEM, model.c_str()), L"DSL");
    SetDlgItemText(IDC_TWO_SECOND_TEXT, fw::FormatResString(IDS_BRIDGE_MODEM_TEXT, model.c_str()));
    m_choice = 1;
  }
  ShowChoice();
  return TRUE;
}
