/*
 * Three wizard pages for the start of setup. The welcome page animates a progress strip for a
 * fixed number of timer ticks, then starts wireless and base-station scans and enables Next. The
 * welcome-back page chooses between a new and an existing station. The found-station page sums up
 * the current base station and can start a rescan. ModelName turns a product id into the model
 * name used in these texts.
 */
#include "setup-assistant/app/WelcomePages.h"

#include <prsht.h>

#include "basestation/core/CBaseStation.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/WizardClock.h"

namespace {

const UINT_PTR kWelcomeTimer = 1011;
const int kWelcomeTicks = 10;
const int kPictureGap = 10;
const COLORREF kMagenta = RGB(255, 0, 255);

}  // namespace

// Product id 102 gets the compact name; every other id, unknown ones included, gets the large
// name.
std::wstring ModelName(uint32_t productId) {
  return fw::LoadResString(productId == 102 ? IDS_MODEL_NAME_COMPACT : IDS_MODEL_NAME_LARGE);
}

// ------------------------------------------------------------ welcome

CWelcomePage::CWelcomePage(const std::wstring& node, IStationManager* manager)
    : CConfigPage(IDD_WELCOME, node, IDS_STEP_INTRODUCTION, 1000),
      m_manager(manager),
      m_ticks(0),
      m_checkWirelessOnce(TRUE) {
  // Timer messages go to OnTimer, which ignores every id except kWelcomeTimer.
  BindMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    OnTimer(static_cast<UINT_PTR>(id));
    return 0;
  });
}

BOOL CWelcomePage::OnInitDialog() {
  CConfigPage::OnInitDialog();
  m_leftPicture.SubclassDlgItem(IDC_PICTURE_LEFT, m_hWnd);
  m_rightPicture.SubclassDlgItem(IDC_PICTURE_RIGHT, m_hWnd);
  m_leftPicture.SetBitmap(IDB_WELCOME, kMagenta);
  m_rightPicture.SetBitmap(IDB_WELCOME, kMagenta);
  // The title in the middle of the page, a picture on either side of it.
  HWND middle = GetDlgItem(IDC_PICTURE_MIDDLE);
  const RECT client = GetClientRect();
  RECT m = CWnd(middle).GetRectInParent();
  const int width = m.right - m.left;
  // Example: a 500-pixel client and a 200-pixel-wide title give left = 150; with the gap scaled to
  // 10 and 64-pixel pictures, the left picture starts at 150 - 10 - 64 = 76 and the right at 150 +
  // 200 + 10 = 360, both centred vertically on the title.
  const int left = (client.right - width) / 2;
  SetWindowPos(middle, nullptr, left, m.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The gap is scaled for the window's DPI so that the spacing keeps its proportion.
  const int gap = fw::ScaleForWindow(m_hWnd, kPictureGap);
  RECT l = m_leftPicture.GetRectInParent();
  RECT r = m_rightPicture.GetRectInParent();
  const int centre = m.top + (m.bottom - m.top) / 2;
  m_leftPicture.MoveTo(RECT{left - gap - (l.right - l.left), centre - (l.bottom - l.top) / 2, 0, 0});
  m_rightPicture.MoveTo(RECT{left + width + gap, centre - (r.bottom - r.top) / 2, 0, 0});
  return TRUE;
}

BOOL CWelcomePage::OnSetActive() {
  CConfigSheet* sheet = GetConfigSheet();
  if (sheet != nullptr) {
    // Back and Next stay off until OnTimer finishes counting its ticks.
    sheet->SetWizardButtons(0);
    sheet->StartProgressStrip();
  }
  // Resetting the count on each activation restarts the animation when the page is shown again.
  m_ticks = 0;
  // Ten ticks of 500 ms on the wizard clock, which is about five seconds unless the clock has been
  // sped up.
  SetTimer(kWelcomeTimer, WizardMs(500));
  BOOL result = CConfigPage::OnSetActive();
  if (sheet != nullptr) sheet->SetHeaderBitmap(CConfigPage::GetNeutralHeader());
  return result;
}

void CWelcomePage::OnTimer(UINT_PTR id) {
  if (id != kWelcomeTimer) return;
  CConfigSheet* sheet = GetConfigSheet();
  ++m_ticks;
  if (sheet != nullptr) sheet->StepProgressStrip();
  if (m_ticks < kWelcomeTicks) return;
  KillTimer(kWelcomeTimer);
  if (sheet != nullptr) sheet->ShowProgressStrip(FALSE);
  // The disabled-wireless prompt appears at most once per page; cancelling calls
  // CloseWithoutPrompt and skips the scans and the Next button.
  if (m_checkWirelessOnce && m_manager != nullptr && m_manager->IsWirelessServiceDisabled()) {
    m_checkWirelessOnce = FALSE;
    if (WizardMessageBox(IDS_NO_WIRELESS_INTERFACE, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
      CloseWithoutPrompt();
      return;
    }
  }
  // Cleared on every path, so a later visit never asks again.
  m_checkWirelessOnce = FALSE;
  if (m_manager != nullptr) {
    m_manager->ScanWirelessNetworks(true);
    m_manager->RefreshBaseStations();
  }
  // Next is enabled only after the scans have been started.
  if (sheet != nullptr) sheet->SetWizardButtons(PSWIZB_NEXT);
}

// ------------------------------------------------------------ welcome back

CWelcomeBackPage::CWelcomeBackPage(const std::wstring& node)
    : CConfigPage(IDD_WELCOME_BACK, node, IDS_STEP_NETWORK_SETUP, 1017), m_choice(TRUE) {
  // The radios sit on the page's white, not on the dialog grey of their
  // visual style.
  BindMessage(WM_CTLCOLORSTATIC, [this](WPARAM dc, LPARAM control) -> LRESULT {
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(control));
    // Every other static keeps the page's normal colouring.
    if (id != IDC_CHOICE_NEW_STATION && id != IDC_CHOICE_EXISTING_STATION)
      return OnControlColor(WM_CTLCOLORSTATIC, reinterpret_cast<HDC>(dc), reinterpret_cast<HWND>(control));
    SetBkColor(reinterpret_cast<HDC>(dc), RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  });
}

BOOL CWelcomeBackPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  if (CConfigSheet* sheet = GetConfigSheet()) sheet->SetHeaderBitmap(CConfigPage::GetNeutralHeader());
  // m_choice starts TRUE, so the new-station radio is checked the first time; later visits restore
  // what UpdateBaseStationFromPage read.
  CheckRadioButton(m_hWnd, IDC_CHOICE_NEW_STATION, IDC_CHOICE_EXISTING_STATION,
                   m_choice ? IDC_CHOICE_NEW_STATION : IDC_CHOICE_EXISTING_STATION);
  return result;
}

BOOL CWelcomeBackPage::UpdateBaseStationFromPage() {
  m_choice = IsDlgButtonChecked(m_hWnd, IDC_CHOICE_NEW_STATION) == BST_CHECKED;
  return TRUE;
}

// ------------------------------------------------------------ station found

CSummarizeAPSetup::CSummarizeAPSetup(const std::wstring& node, IStationManager* manager)
    : CConfigPage(IDD_SUMMARIZE_AP_SETUP, node, IDS_STEP_NETWORK_SETUP, 1010), m_manager(manager), m_tryAgain(FALSE) {
  BindCommand(IDC_FOUND_TRY_AGAIN, [this] { OnTryAgain(); });
}

BOOL CSummarizeAPSetup::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  if (CConfigSheet* sheet = GetConfigSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

BOOL CSummarizeAPSetup::UpdatePageFromBaseStation() {
  // Stations are refreshed before the current station's details are read.
  if (m_manager != nullptr) m_manager->RefreshBaseStations();
  m_text.clear();
  if (m_pBase != nullptr) {
    const std::wstring model = ModelName(m_pBase->m_productId);
    if (CConfigSheet* sheet = GetConfigSheet()) sheet->SetHeaderBitmap(CConfigPage::GetModelHeader(m_pBase->m_productId));
    SetDlgItemText(IDC_FOUND_HINT, fw::FormatString(fw::LoadResString(IDS_FOUND_HINT).c_str(), model.c_str()));
    // The text is chosen in order: the network name, else the station's own name with the model,
    // else the not-available placeholder in the network sentence; a null station goes straight to
    // the placeholder.
    if (!m_pBase->m_networkName.empty()) {
      m_text = fw::FormatString(fw::LoadResString(IDS_FOUND_NETWORK).c_str(),
                                fw::ToWide(m_pBase->m_networkName).c_str());
    } else if (!m_pBase->m_name.empty()) {
      m_text = fw::FormatString(fw::LoadResString(IDS_FOUND_STATION).c_str(), model.c_str(),
                                fw::ToWide(m_pBase->m_name).c_str());
    }
  }
  if (m_text.empty())
    m_text = fw::FormatString(fw::LoadResString(IDS_FOUND_NETWORK).c_str(),
                              fw::LoadResString(IDS_NAME_NOT_AVAILABLE).c_str());
  SetDlgItemText(IDC_FOUND_TEXT, m_text);
  // Cleared on each update; only OnTryAgain sets it, just before pressing Next.
  m_tryAgain = FALSE;
  return TRUE;
}

void CSummarizeAPSetup::OnTryAgain() {
  // The rescan deletes the listed stations, the current one among them.
  m_pBase = nullptr;
  if (m_manager != nullptr) m_manager->Rescan(true);
  m_tryAgain = TRUE;
  // Next is pressed with m_tryAgain TRUE and no current station, so the rescan is carried into the
  // Next handling.
  if (CConfigSheet* sheet = GetConfigSheet()) sheet->PressButton(PSBTN_NEXT);
}
