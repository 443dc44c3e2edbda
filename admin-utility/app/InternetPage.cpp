/*
 * Runs the Internet tab: a combo list picks one of the connection sub-pages, which sit in a
 * tabless property sheet inside the page. Two arrays map list rows to sub-page indexes and back,
 * and both are rebuilt each time the page is filled from the record. Filling notes the kind the
 * record was on, activates it in the sheet and refills every sub-page. Validating and storing go
 * only to the sub-page that saves: the selected one, else the record's own. A change of selection
 * made outside filling may first settle WDS with the WDS tab and turn on address distribution on
 * the Network tab, then switches the sheet.
 */
#include "admin-utility/app/InternetPage.h"

#include <utility>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/WDSPage.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/SettingRefusals.h"
#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// The list text of each sub-page.
const UINT kListText[kInternetSubPageCount] = {IDS_CONNECT_ETHERNET, IDS_MODEM_V90, IDS_MODEM_V34,
                                               IDS_CONNECT_PPPOE,    IDS_AOL_V90,   IDS_AOL_V34,
                                               IDS_AOL_DSL,          IDS_CONNECT_WDS, IDS_CONNECT_WIRELESS};
constexpr int kNetworkDistributeCheck = 1069;  // "Distribute IP addresses" on the Network tab

}  // namespace

InternetPage::InternetPage()
    : ConfigPage(IDD_INTERNET_PAGE), m_initialised(false), m_us(false), m_recordSubPage(-1), m_filling(false) {
  // -1 in both maps means no row or no sub-page, so lookups made before the list is filled yield
  // -1.
  for (int i = 0; i < kInternetSubPageCount; ++i) m_listToPage[i] = m_pageToList[i] = -1;
  // Picking from the combo and typing in it both lead to OnConnectionChange, which ignores them
  // until OnInitDialog has set m_initialised.
  BindControl(CBN_SELCHANGE, IDC_IN_CONNECT, [this] { OnConnectionChange(); });
  BindControl(CBN_EDITCHANGE, IDC_IN_CONNECT, [this] { OnConnectionChange(); });
}

InternetPage::~InternetPage() = default;

// The array follows the same order as kListText. An index outside 0..kInternetSubPageCount-1, such
// as -1 for an empty selection, gives nullptr, and callers check for it.
ConfigPage* InternetPage::SubPage(int index) {
  ConfigPage* pages[kInternetSubPageCount] = {&m_ethernet, &m_modemV90, &m_modemV34, &m_pppoe,   &m_aolV90,
                                              &m_aolV34,   &m_aolDsl,   &m_wds,      &m_wireless};
  return index >= 0 && index < kInternetSubPageCount ? pages[index] : nullptr;
}

void InternetPage::SetBaseStation(BaseStation* record) {
  ConfigPage::SetBaseStation(record);
  for (int i = 0; i < kInternetSubPageCount; ++i) SubPage(i)->SetBaseStation(record);
}

BOOL InternetPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  // Decided once per dialog and passed to both FillConnectionList and InternetSubPageFromRecord,
  // so the list and the record's kind agree on whether America Online kinds exist.
  m_us = WindowOffersAolKinds();
  for (int i = 0; i < kInternetSubPageCount; ++i) {
    ConfigPage* page = SubPage(i);
    // Pages join the sheet in index order, so sheet page indexes equal sub-page indexes;
    // SetActivePage(index) and GetActiveIndex() rely on this.
    m_sheet.AddPage(page);
    page->SetPropertySheet(&m_sheet);
    page->SetOwnerPage(this);
  }
  // Tabs are hidden and the page rectangle is moved to the origin only when the sheet was placed
  // in IDC_IN_SHEET. For example, an area of (12,30)-(312,230) becomes (0,0)-(300,200), and the
  // sheet window is sized to 300 by 200.
  if (PlaceSheetInControl(m_sheet, this, IDC_IN_SHEET)) {
    // The list chooses the sub-page: the sheet shows no tabs, and its pages
    // take its whole area.
    m_sheet.GetTabControl().ShowWindow(SW_HIDE);
    const RECT area = m_sheet.GetPageRect();
    const RECT pages = {0, 0, area.right - area.left, area.bottom - area.top};
    m_sheet.SetPageRect(pages);
    SetWindowPos(m_sheet.m_hWnd, nullptr, 0, 0, pages.right, pages.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const std::pair<int, UINT> titles[] = {{kSubPageModemV90, IDS_MODEM_V90},
                                         {kSubPageModemV34, IDS_MODEM_V34},
                                         {kSubPageAOLV90, IDS_AOL_V90},
                                         {kSubPageAOLV34, IDS_AOL_V34},
                                         {kSubPageAOLDSL, IDS_AOL_DSL}};
  // Titles go only to sub-pages whose windows exist. The V.90 and V.34 pages share a class, so the
  // title is what tells them apart.
  for (const auto& title : titles)
    if (SubPage(title.first)->m_hWnd != nullptr) SubPage(title.first)->SetWindowText(fw::LoadResString(title.second));
  // Set last, so that OnConnectionChange does nothing while the sheet is being built.
  m_initialised = true;
  return TRUE;
}

// ---------------------------------------------------------------------------
// The list

int InternetPage::GetSelectedSubPage() {
  // Row -1 (nothing selected) or a row past the table gives -1; any other row goes through
  // m_listToPage, which holds -1 for rows the list did not fill.
  const int row = GetComboSelection(m_hWnd, IDC_IN_CONNECT);
  return row >= 0 && row < kInternetSubPageCount ? m_listToPage[row] : -1;
}

void InternetPage::OnSubPageActivated(int index) {
  if (m_hWnd == nullptr || index < 0 || index >= kInternetSubPageCount) return;
  // Passes -1 for a sub-page the list does not offer.
  SetComboSelection(m_hWnd, IDC_IN_CONNECT, m_pageToList[index]);
}

void InternetPage::FillConnectionList() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  ResetCombo(m_hWnd, IDC_IN_CONNECT);
  // Both maps are cleared before refilling, so that kinds no longer offered leave no stale rows
  // behind.
  for (int i = 0; i < kInternetSubPageCount; ++i) m_listToPage[i] = m_pageToList[i] = -1;
  // Rows follow the order of the returned vector. For example, pages {0, 3, 7} fill rows 0, 1 and
  // 2, with m_listToPage starting {0, 3, 7} and m_pageToList[3] = 1.
  const std::vector<int> pages = InternetConnectionSubPages(*m_record, m_us);
  for (size_t row = 0; row < pages.size(); ++row) {
    AddComboStringResource(m_hWnd, IDC_IN_CONNECT, kListText[pages[row]]);
    m_listToPage[row] = pages[row];
    m_pageToList[pages[row]] = static_cast<int>(row);
  }
}

// ---------------------------------------------------------------------------
// Filling, checking, storing

void InternetPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  // m_filling keeps the OnConnectionChange run at the end from asking about WDS or touching the
  // Network tab while the record is only being shown.
  m_filling = true;
  FillConnectionList();
  // The record's kind may be one the list does not offer. It is still remembered, so that
  // SavingSubPage can fall back to it.
  const int index = InternetSubPageFromRecord(*m_record, m_us);
  m_recordSubPage = index;
  OnSubPageActivated(index);
  // The sheet is switched here directly, because OnSubPageActivated moves only the list.
  if (m_sheet.m_hWnd != nullptr && m_sheet.GetActiveIndex() != index) m_sheet.SetActivePage(index);
  // Every sub-page is filled, not only the active one, so switching kinds shows the record's
  // values for that kind.
  for (int i = 0; i < kInternetSubPageCount; ++i) SubPage(i)->UpdatePageFromBaseStation();
  OnConnectionChange();
  m_filling = false;
}

int InternetPage::SavingSubPage() {
  const int selected = GetSelectedSubPage();
  // With no usable selection the record's kind saves. That can itself be -1, and then no sub-page
  // validates or stores.
  return selected >= 0 ? selected : m_recordSubPage;
}

// False when the page was never filled (m_recordSubPage is -1) or when the user picked a kind
// other than the record's.
bool InternetPage::IsKindAsFilled() { return m_recordSubPage >= 0 && SavingSubPage() == m_recordSubPage; }

BOOL InternetPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  // SubPage(-1) is nullptr, and then nothing is checked.
  ConfigPage* page = SubPage(SavingSubPage());
  return page != nullptr ? page->ValidatePage() : TRUE;
}

BOOL InternetPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const int index = SavingSubPage();
  ConfigPage* page = SubPage(index);
  if (page == nullptr) return TRUE;
  // moMP tells V.90 from V.34 for both the provider and the America Online modem kinds. A V.34
  // choice rewrites moMP only while it reads 1, so any other value the station holds is kept.
  if (index == kSubPageModemV90 || index == kSubPageAOLV90) {
    m_record->moMP = 1;
  } else if ((index == kSubPageModemV34 || index == kSubPageAOLV34) && m_record->moMP == 1) {
    m_record->moMP = 2;  // any value but 1 means V.34
  }
  // The chosen sub-page writes its own fields after moMP has been set.
  return page->UpdateBaseStationFromPage();
}

// ---------------------------------------------------------------------------
// Choosing a kind

void InternetPage::TurnOnAddressDistribution() {
  // Acts only when the Network tab is shown and has the checkbox; otherwise the Network tab is
  // left unchanged.
  ConfigPage* network = FindShownPage<ConfigPage>(*this, kConfigPageNetwork);
  HWND box = network != nullptr ? network->GetDlgItem(kNetworkDistributeCheck) : nullptr;
  if (box == nullptr) return;
  ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  // The Network tab updates its other controls as a click would make it.
  network->SendMessage(WM_COMMAND, MAKEWPARAM(kNetworkDistributeCheck, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

void InternetPage::OnConnectionChange() {
  // Ignored before OnInitDialog has finished, and whenever there is no record or window.
  if (!m_initialised || m_record == nullptr || m_hWnd == nullptr) return;
  const int index = GetSelectedSubPage();
  const int active = m_sheet.m_hWnd != nullptr ? m_sheet.GetActiveIndex() : -1;
  // Filling the page only shows the record's kind: the other tabs show the
  // record's own settings.
  if (m_filling) {
    // While filling, only the sheet follows the list.
    if (index >= 0 && index != active) m_sheet.SetActivePage(index);
    return;
  }
  // The WDS handling runs only while syncing is enabled and the station has the "WDS-" capability.
  if (IsSyncEnabled() && m_record->HasCapability(FourCC("WDS-"))) {
    // Without the enclosing configuration dialog nothing happens, not even the sheet switch.
    if (FindConfigDialog() == nullptr) return;
    WDSPage* wds = FindShownPage<WDSPage>(*this, kConfigPageWDS);
    if (index == kSubPageWDS) {
      // The WDS tab refuses WDS for a WPA network it cannot carry: the list
      // then goes back to where it was.
      if (wds != nullptr && !wds->JoinAsRemote()) {
        // Reselects the sub-page still active in the sheet, so the list and the sheet agree again.
        OnSubPageActivated(active);
        return;
      }
      if (active != kSubPageWDS) m_sheet.SetActivePage(kSubPageWDS);
      return;
    }
    if (active == kSubPageWDS) {
      // Leaving WDS needs the user's confirmation; cancelling reselects WDS in the list, and the
      // sheet stays on it.
      if (ErrorDialog::Ask(IDS_NOTE, IDS_ASK_LEAVE_WDS, TRUE) != IDOK) {
        OnSubPageActivated(kSubPageWDS);
        return;
      }
      // Once confirmed, the WDS tab leaves WDS before the new kind is shown.
      if (wds != nullptr) wds->LeaveWDS();
    }
  }
  // Kinds that IsPPPSubPage accepts also turn on address distribution on the Network tab.
  if (IsPPPSubPage(index)) TurnOnAddressDistribution();
  // The active index is read again here. An index of -1 leaves the sheet where it is.
  if (index >= 0 && m_sheet.m_hWnd != nullptr && m_sheet.GetActiveIndex() != index) m_sheet.SetActivePage(index);
}
