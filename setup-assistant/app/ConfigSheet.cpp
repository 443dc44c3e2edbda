/*
 * Runs the wizard's window: it owns the pages it makes on the engine's request, the station
 * manager, the debug window, the password store and the progress strip, and it hands Next and Back
 * to the engine only when they carry the active page's ticket. Init binds the process-wide sheet
 * pointer that every WizardLog call reaches, loads settings and the password store, starts the
 * manager and runs the engine's first transition. LayOutWizard fixes a page area right of a banner
 * and below a strip; painting, page backgrounds and the drawn header all rest on that rectangle.
 * Station operations that run on a worker are waited out through OnWaitHandle, which EndRun
 * consults to decide whether to cancel them.
 */
#include "setup-assistant/app/ConfigSheet.h"

#include <htmlhelp.h>
#include <prsht.h>

#include <cwctype>
#include <map>
#include <new>

#include "basestation/core/LibraryLog.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/PageFactory.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/LogRedaction.h"
#include "setup-assistant/lib/UiNodes.h"
#include "framework/Dpi.h"

namespace {

// The one sheet the static logging functions reach; Init sets it and the destructor clears it only
// when it is still this sheet, so while it is null every log line is dropped.
CConfigSheet* gSheet = nullptr;
// Process-wide help file path, settable without a sheet; when it is empty, OnHelp opens nothing
// and tells the user that help is not available.
std::wstring gHelpFile;

// Distances of the layout at 96 DPI.
const int kBannerWidth = 181;
const int kStripHeight = 29;
const int kRightMargin = 10;
const int kFooterHeight = 60;
const int kButtonGap = 5;
const int kProgressOffset = 20;
const int kProgressSize = 20;
// The plain grey behind the margin, the footer and the sheet's own labels; the pages themselves
// are painted white over the header picture.
const COLORREF kBackground = RGB(0xF2, 0xF2, 0xF2);
// The longest log line in UTF-16 units, before LogLine adds its line end.
const size_t kMaxLineCharacters = 1021;
// The wait kinds of the station operations.
const int kWaitReading = 5;
const int kWaitWriting = 6;
const int kWaitFirmware = 7;

// Header pictures scaled for the screen, one per picture for the process:
// pages switch pictures often, and the pages' background is recognised by
// the drawn picture's handle.
std::map<HBITMAP, std::pair<HBITMAP, SIZE>> gDrawnHeaders;

// One scaled copy per original picture, made with the DPI of the first window that asks for it and
// returned from the cache to every later caller. When scaling leaves the size unchanged, or a DC
// or bitmap cannot be made, the original handle itself is cached at its own size. Pages compare
// handles to recognise the background they cut from, so each picture must keep yielding the same
// handle.
std::pair<HBITMAP, SIZE> DrawnHeaderFor(HBITMAP original, HWND window) {
  auto found = gDrawnHeaders.find(original);
  if (found != gDrawnHeaders.end()) return found->second;
  BITMAP info = {};
  GetObjectW(original, sizeof(info), &info);
  SIZE size = {fw::ScaleForWindow(window, info.bmWidth), fw::ScaleForWindow(window, info.bmHeight)};
  HBITMAP drawn = original;
  if (size.cx != info.bmWidth || size.cy != info.bmHeight) {
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP scaled = CreateCompatibleBitmap(screen, size.cx, size.cy);
    if (from && to && scaled) {
      HGDIOBJ oldFrom = SelectObject(from, original);
      HGDIOBJ oldTo = SelectObject(to, scaled);
      // A HALFTONE stretch needs the brush origin reset right after the mode is set, or the
      // dithering is misaligned.
      SetStretchBltMode(to, HALFTONE);
      SetBrushOrgEx(to, 0, 0, nullptr);
      StretchBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
      SelectObject(from, oldFrom);
      SelectObject(to, oldTo);
      drawn = scaled;
    } else {
      if (scaled) DeleteObject(scaled);
      size = SIZE{info.bmWidth, info.bmHeight};
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    ReleaseDC(nullptr, screen);
  }
  gDrawnHeaders[original] = std::make_pair(drawn, size);
  return gDrawnHeaders[original];
}

// Upper-case hex pairs joined by colons, e.g. bytes 0A 1B 2C 3D 4E 5F give "0A:1B:2C:3D:4E:5F";
// this text is the password store's key, so any other format would miss passwords already stored.
std::wstring MacText(const CBaseStation* station) {
  const uint8_t* m = station->m_macAddress;
  return fw::FormatString(L"%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
}

// A log line holds at most this many characters, never half of one.
std::wstring CutLine(const std::wstring& line) {
  if (line.size() <= kMaxLineCharacters) return line;
  size_t keep = kMaxLineCharacters;
  // A high surrogate as the last kept unit would be half a character, so it goes too: a line whose
  // unit at index 1020 lies in D800-DBFF keeps 1020 units, not 1021.
  if (line[keep - 1] >= 0xD800 && line[keep - 1] <= 0xDBFF) --keep;
  return line.substr(0, keep);
}

// The library's own lines (a station's refusals, say) go to the wizard's
// log; they may come from an operation's worker thread.
void LogLibraryLine(void*, const char* line) {
  // The converted text goes in as an argument to "%s", so percent signs in a library line are
  // never read as format directives.
  if (line != nullptr) WizardLog(L"%s", fw::Utf8ToWide(line).c_str());
}

// The wait dialog's poll: TRUE while the event is unsignalled; the zero timeout keeps the UI
// thread from ever blocking here.
BOOL StillPending(void* event) { return WaitForSingleObject(static_cast<HANDLE>(event), 0) == WAIT_TIMEOUT; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// The free logging entry points other modules call; both forward to LogV, so they write only while
// a sheet exists and EnableLog is 1.
void WizardLogV(const wchar_t* format, va_list args) { CConfigSheet::LogV(format, args); }

void WizardLog(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  CConfigSheet::LogV(format, args);
  va_end(args);
}

// ------------------------------------------------------------ construction

CConfigSheet::CConfigSheet(UINT captionId, CWnd* parent, UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage),
      m_debugWindowFlag(FALSE),
      m_logFlag(FALSE),
      m_titleFont(nullptr),
      m_pageArea{0, 0, 0, 0},
      m_headerBitmap(nullptr),
      m_drawnHeader(nullptr),
      m_drawnHeaderSize{0, 0},
      m_backgroundBrush(nullptr),
      m_manager(MakeStationManager()),
      m_actionsTarget(this),
      m_actionsRoute(&m_actionsTarget),
      m_engine(new WizardEngine(*m_manager, m_actionsRoute, *this)),
      m_largeIcon(nullptr),
      m_smallIcon(nullptr) {
  // Every private message is bound before Init, which already runs the engine's first transition
  // and so makes and activates the first page.
  SetHelpButton(true);
  m_headerBitmap = CConfigPage::GetNeutralHeader();
  BindMessage(WM_WIZ_PAGE_SHOWN, [this](WPARAM, LPARAM) { return OnPageShown(); });
  BindMessage(WM_WIZ_NEXT, [this](WPARAM, LPARAM ticket) { return OnNext(ticket); });
  BindMessage(WM_WIZ_BACK, [this](WPARAM, LPARAM ticket) { return OnBack(ticket); });
  BindMessage(WM_WIZ_SET_BASESTATION, [this](WPARAM, LPARAM station) -> LRESULT {
    m_engine->SetCurrentStation(reinterpret_cast<CBaseStation*>(station));
    return 0;
  });
  BindMessage(WM_WIZ_REFRESH_PAGE, [this](WPARAM, LPARAM) -> LRESULT {
    if (CConfigPage* page = GetActiveConfigPage()) page->UpdatePageFromBaseStation();
    RefreshHeader();
    return 0;
  });
  BindMessage(WM_WIZ_SET_BANNER_TEXT, [this](WPARAM id, LPARAM) -> LRESULT {
    if (m_stepTitle.m_hWnd != nullptr && id != 0) {
      m_stepTitle.SetWindowText(fw::LoadResString(static_cast<UINT>(id)));
      RECT r = m_stepTitle.GetRectInParent();
      ::InvalidateRect(m_hWnd, &r, TRUE);
    }
    return 1;
  });
  BindMessage(WM_WIZ_WAIT_HANDLE, [this](WPARAM event, LPARAM kind) {
    return OnWaitHandle(reinterpret_cast<HANDLE>(event), kind);
  });
  BindMessage(WM_HELP, [this](WPARAM, LPARAM) { return OnHelp(); });
  BindMessage(WM_COMMANDHELP, [this](WPARAM, LPARAM) { return OnHelp(); });
  BindMessage(WM_PAINT, [this](WPARAM, LPARAM) { return OnPaint(); });
  BindMessage(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });  // WM_PAINT fills everything
  for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORDLG}) {
    BindMessage(message, [this, message](WPARAM dc, LPARAM control) {
      return OnControlColor(message, reinterpret_cast<HDC>(dc), reinterpret_cast<HWND>(control));
    });
  }
  Init();
}

BOOL CConfigSheet::Init() {
  // Set first, so that "App start" and any library line logged during Init reach this sheet.
  gSheet = this;
  m_largeIcon = fw::LoadIconResource(IDI_ASSISTANT);
  m_smallIcon = fw::LoadSmallIconResource(IDI_ASSISTANT_SMALL);
  if (CWinApp* app = AfxGetApp()) {
    // Only a stored value of exactly 1 turns the debug window or the log on; a missing value reads
    // as 0.
    m_debugWindowFlag = app->GetProfileInt(L"", L"DebugWindow", 0) == 1;
    m_logFlag = app->GetProfileInt(L"", L"EnableLog", 0) == 1;
  }
  m_engine->SetSkipWelcomeBack(false);
  m_debugWindow.SetOwnerSheet(this);
  m_debugWindow.SetStationManager(m_manager.get());
  m_debugWindow.EnableLogging(m_logFlag);
  // Passwords are loaded once here and written back only by the destructor, so what a run
  // remembers reaches the store when the sheet goes.
  m_passwordStore.Load();
  SetLibraryLogSink(&LogLibraryLine, nullptr);
  Log(L"App start");
  if (m_debugWindowFlag && m_debugWindow.Create(IDD_DEBUG_WINDOW, this)) {
    m_debugWindow.ShowWindow(SW_SHOWNA);
    SetWindowPos(m_debugWindow.m_hWnd, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The manager starts discovery before the engine makes the first page, so stations can already
  // be listed when it shows.
  m_manager->Init();
  GoToNextNode();
  return TRUE;
}

CConfigSheet::~CConfigSheet() {
  if (m_debugWindow.m_hWnd != nullptr) m_debugWindow.DestroyWindow();
  for (CConfigPage* page : m_pageObjects) {
    // Removed from the framework before deletion, so the sheet keeps no pointer to a freed page;
    // the sheet owns every page in m_pageObjects.
    RemovePage(page);
    delete page;
  }
  m_pageObjects.clear();
  m_passwordStore.Save();
  if (m_titleFont != nullptr) DeleteObject(m_titleFont);
  if (m_backgroundBrush != nullptr) DeleteObject(m_backgroundBrush);
  if (m_largeIcon != nullptr) DestroyIcon(m_largeIcon);
  if (m_smallIcon != nullptr) DestroyIcon(m_smallIcon);
  if (gSheet == this) {
    SetLibraryLogSink(nullptr, nullptr);
    gSheet = nullptr;
  }
}

CConfigSheet* CConfigSheet::GetGlobal() { return gSheet; }

void CConfigSheet::SetHelpFilePath(const std::wstring& path) { gHelpFile = path; }
std::wstring CConfigSheet::GetHelpFilePath() { return gHelpFile; }

// ------------------------------------------------------------ logging

void CConfigSheet::Log(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(format, args);
  va_end(args);
}

void CConfigSheet::LogV(const wchar_t* format, va_list args) {
  CConfigSheet* sheet = gSheet;
  // Returns before formatting when there is no sheet, logging is off or the format is null, so a
  // disabled log costs nothing more.
  if (sheet == nullptr || !sheet->m_logFlag || format == nullptr) return;
  sheet->LogLine(fw::FormatStringV(format, args));
}

void CConfigSheet::LogLine(const std::wstring& line) {
  if (!m_logFlag) return;
  // Cut before the masking too, so that a long line costs no more than a
  // short one; a secret cut in half is masked to the cut.
  std::wstring text = logredact::RedactSecrets(CutLine(line));
  // Masking may change the text's length, so the result is cut to the limit again.
  text = CutLine(text);
  // Many lines carry a line break of their own: one line end each.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  text += L"\r\n";
  m_debugWindow.WriteLog(text);
}

// ------------------------------------------------------------ engine

BOOL CConfigSheet::GoToNextNode() { return m_engine->GoToNextNode() ? TRUE : FALSE; }

// TRUE whatever the engine does with the request.
BOOL CConfigSheet::GoBack() {
  m_engine->GoBack();
  return TRUE;
}

std::wstring CConfigSheet::NextFromNode(const std::wstring& node, CBaseStation* station) {
  return m_engine->NextFromNode(node, station);
}

std::wstring CConfigSheet::PickNetworkNode(bool unconfiguredOnly, const std::wstring& one, const std::wstring& none,
                                           const std::wstring& several) {
  return m_engine->PickNetworkNode(unconfiguredOnly, one, none, several);
}

void CConfigSheet::PushHistory(const std::wstring& node) { m_engine->PushHistory(node); }

void CConfigSheet::RestoreHistoryUpTo(const std::wstring& node) { m_engine->RestoreHistoryUpTo(node); }

CConfigPage* CConfigSheet::FindPage(const std::wstring& node) const {
  for (CConfigPage* page : m_pageObjects)
    if (page->GetNodeName() == node) return page;
  return nullptr;
}

CConfigPage* CConfigSheet::GetActiveConfigPage() const { return dynamic_cast<CConfigPage*>(GetActivePage()); }

LRESULT CConfigSheet::OnNext(LPARAM ticket) {
  // Only the shown page's own Next counts: one queued by a double click, or
  // let through by a progress dialog's loop while a step runs, is stale.
  if (m_engine->InTransition() || static_cast<uint32_t>(ticket) != m_engine->ActiveTicket()) {
    Log(L"CConfigSheet::OnNext: Next from an earlier page ignored");
    return 0;
  }
  GoToNextNode();
  return 0;
}

LRESULT CConfigSheet::OnBack(LPARAM ticket) {
  // The same rule as for Next: a Back during a transition, or one whose ticket is not the active
  // page's, is dropped.
  if (m_engine->InTransition() || static_cast<uint32_t>(ticket) != m_engine->ActiveTicket()) {
    Log(L"CConfigSheet::OnBack: Back from an earlier page ignored");
    return 0;
  }
  Log(L"Processing GoBack from %s\n", m_engine->CurrentNode().c_str());
  GoBack();
  return 0;
}

// ------------------------------------------------------------ IWizardPageHost

bool CConfigSheet::PageChoice(const std::wstring& node) {
  // A node whose page was never made, or was destroyed, answers "no" just like a page with the
  // default answer.
  CConfigPage* page = FindPage(node);
  return page != nullptr && page->GetChoice();
}

bool CConfigSheet::StartAgainRequested(const std::wstring& node) {
  CConfigPage* page = FindPage(node);
  return page != nullptr && page->GetStartAgainRequest();
}

void CConfigSheet::ClearStartAgainRequest(const std::wstring& node) {
  if (CConfigPage* page = FindPage(node)) page->ClearStartAgainRequest();
}

CBaseStation* CConfigSheet::SelectedStation(const std::wstring& node) {
  CConfigPage* page = FindPage(node);
  return page != nullptr ? page->GetSelectedStation() : nullptr;
}

void CConfigSheet::SetWizardButtons(uint32_t flags) {
  // Posted, not sent, so the buttons change after the current message; WindowProc then reconsiders
  // where the keyboard focus belongs.
  if (m_hWnd != nullptr) PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void CConfigSheet::StationChanged(CBaseStation* station) {
  if (m_debugWindow.m_hWnd != nullptr)
    m_debugWindow.PostMessage(WM_WIZ_SET_BASESTATION, 0, reinterpret_cast<LPARAM>(station));
}

// Both a null result from the factory and an out-of-memory exception end up as false, and nothing
// is added to the sheet.
bool CConfigSheet::CreatePage(const std::wstring& node) {
  CConfigPage* page = nullptr;
  try {
    page = CreatePageForNode(node, *this);
  } catch (const std::bad_alloc&) {
    page = nullptr;
  }
  if (page == nullptr) return false;
  AddPage(page);
  // With the sheet's window up, AddPage makes the page's window at once; still having none means
  // its template failed, so the page is taken back out.
  if (m_hWnd != nullptr && page->m_hWnd == nullptr) {
    // Its template could not be made into a window: as if it could not be
    // allocated.
    RemovePage(page);
    delete page;
    return false;
  }
  m_pageObjects.push_back(page);
  // The last pages end the wizard themselves, so Help, Cancel, Next and Back are hidden when one
  // of them is made.
  if (node == uinode::Congrats || node == uinode::CongratsWhenJoin || node == uinode::CongratsWhenExtend) {
    for (int id : {IDHELP, IDCANCEL, ID_WIZNEXT, ID_WIZBACK}) ::ShowWindow(GetDlgItem(id), SW_HIDE);
  }
  return true;
}

// Indices outside the list are ignored; the ticket is set before the page is shown, so Next and
// Back from this activation carry it.
void CConfigSheet::ActivatePage(size_t index, uint32_t ticket) {
  if (index >= m_pageObjects.size()) return;
  CConfigPage* page = m_pageObjects[index];
  page->SetTicket(ticket);
  // Selecting the page that is already active would not activate it anew, so OnSetActive is called
  // directly and the page refills its controls.
  if (m_hWnd != nullptr && GetActiveIndex() == static_cast<int>(index)) {
    // The same page again (a step came back to it): shown anew.
    page->OnSetActive();
    return;
  }
  SetActivePage(static_cast<int>(index));
}

void CConfigSheet::DestroyPage(size_t index) {
  if (index >= m_pageObjects.size()) return;
  CConfigPage* page = m_pageObjects[index];
  RemovePage(page);
  // Erasing by index shifts every later page down one place.
  m_pageObjects.erase(m_pageObjects.begin() + static_cast<std::ptrdiff_t>(index));
  delete page;
}

void CConfigSheet::RefreshHeader() {
  if (m_hWnd != nullptr) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ------------------------------------------------------------ passwords

BOOL CConfigSheet::GetStoredPassword(const CBaseStation* station, std::wstring* password) const {
  if (station == nullptr) return FALSE;
  std::wstring found;
  if (!m_passwordStore.Find(MacText(station).c_str(), &found) || found.empty()) return FALSE;
  if (password != nullptr) *password = found;
  return TRUE;
}

BOOL CConfigSheet::RememberPassword(const CBaseStation* station, const wchar_t* password) {
  if (station == nullptr) return FALSE;
  if (!m_passwordStore.Remember(MacText(station).c_str(), password)) {
    Log(L"CConfigSheet::RememberPassword: the password store could not be written");
    return FALSE;
  }
  return TRUE;
}

// ------------------------------------------------------------ window

int CConfigSheet::Scale(int pixels) const { return fw::ScaleForWindow(m_hWnd, pixels); }

// The top-left of the page area: page backgrounds are cut from the drawn header starting at this
// point.
POINT CConfigSheet::GetHeaderOrigin() const { return POINT{Scale(kBannerWidth), Scale(kStripHeight)}; }

BOOL CConfigSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  SetIcon(m_largeIcon, TRUE);
  SetIcon(m_smallIcon, FALSE);
  LayOutWizard();
  UpdateDrawnHeader();
  CenterWindow();
  return TRUE;
}

LRESULT CConfigSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base runs first, so the buttons already show their new states when the page places the
  // focus.
  const LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
  // A button that took the keyboard may be disabled now, or Next usable at
  // last on a page without fields.
  if (message == PSM_SETWIZBUTTONS && m_hWnd != nullptr) {
    if (CConfigPage* page = GetActiveConfigPage()) page->PlaceFocus(false);
  }
  return result;
}

// The page size comes from the framework's rectangle, or a scaled 390 x 292 when it has none. At
// 96 DPI with that fallback, the page area is 181,29 to 571,321 and the client area 581 x 381 (10
// pixels of margin on the right, 60 of footer).
void CConfigSheet::LayOutWizard() {
  const RECT framework = GetPageRect();
  const int pageW = Width(framework) > 0 ? Width(framework) : Scale(390);
  const int pageH = Height(framework) > 0 ? Height(framework) : Scale(292);
  m_pageArea = RECT{Scale(kBannerWidth), Scale(kStripHeight), Scale(kBannerWidth) + pageW,
                    Scale(kStripHeight) + pageH};
  const int clientW = m_pageArea.right + Scale(kRightMargin);
  const int clientH = m_pageArea.bottom + Scale(kFooterHeight);
  RECT window = {0, 0, clientW, clientH};
  AdjustWindowRectEx(&window, static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
  SetWindowPos(m_hWnd, nullptr, 0, 0, Width(window), Height(window), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetPageRect(m_pageArea);
  // The tab control is there for the sheet's own use only.
  GetTabControl().MoveWindow(RECT{0, 0, 0, 0}, FALSE);

  // The step title, directly above the pages.
  if (m_stepTitle.m_hWnd == nullptr) {
    HWND title = CreateWindowExW(0, L"STATIC", L"Network Setup", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                                 10, 10, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_STEP_TITLE)),
                                 AfxGetInstanceHandle(), nullptr);
    m_stepTitle.Attach(title);
    LOGFONTW lf = {};
    HFONT base = GetFont();
    if (base != nullptr && GetObjectW(base, sizeof(lf), &lf) != 0) {
      lf.lfWeight = FW_BOLD;
      m_titleFont = CreateFontIndirectW(&lf);
    }
    if (m_titleFont != nullptr) m_stepTitle.SetFont(m_titleFont, FALSE);
  }
  int textHeight = Scale(13);
  if (HDC dc = ::GetDC(m_stepTitle.m_hWnd)) {
    HGDIOBJ old = SelectObject(dc, m_titleFont != nullptr ? m_titleFont : GetFont());
    const std::wstring text = m_stepTitle.GetWindowText();
    SIZE extent = {0, 0};
    if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent)) textHeight = extent.cy;
    SelectObject(dc, old);
    ::ReleaseDC(m_stepTitle.m_hWnd, dc);
  }
  // The title's bottom sits one pixel above the pages; its height is the measured height of its
  // text in the bold font, or a scaled 13 when that cannot be measured.
  const int titleBottom = m_pageArea.top - 1;
  SetWindowPos(m_stepTitle.m_hWnd, nullptr, m_pageArea.left, titleBottom - textHeight, pageW, textHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);

  // The buttons in one row, centred between the pages and the bottom.
  const int middle = (m_pageArea.bottom + clientH) / 2;
  int right = m_pageArea.right;
  auto place = [&](int id, bool advance) {
    HWND button = GetDlgItem(id);
    if (button == nullptr) return;
    RECT r;
    ::GetWindowRect(button, &r);
    const int w = Width(r), h = Height(r);
    SetWindowPos(button, nullptr, right - w, middle - h / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (advance) right -= w + Scale(kButtonGap);
  };
  place(IDHELP, false);
  place(ID_WIZFINISH, true);
  place(IDCANCEL, true);
  place(ID_WIZNEXT, true);
  place(ID_WIZBACK, true);

  // The frame's separator line has no place in this picture.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    RECT r;
    ::GetWindowRect(child, &r);
    // Statics less than three pixels high are taken for the frame's separator line and hidden.
    if (lstrcmpiW(cls, L"Static") == 0 && Height(r) < 3) ::ShowWindow(child, SW_HIDE);
  }
  // The strip keeps its place under the pages' left edge when the layout runs again; the same
  // rectangle is used when it is first made.
  if (m_progress.m_hWnd != nullptr) {
    RECT strip = {m_pageArea.left, m_pageArea.bottom + Scale(kProgressOffset),
                  m_pageArea.left + Scale(kProgressSize), m_pageArea.bottom + Scale(kProgressOffset + kProgressSize)};
    m_progress.MoveWindow(strip);
  }
}

LRESULT CConfigSheet::OnPageShown() {
  CPropertyPage* page = GetActivePage();
  // The page is forced into the page area, since the layout put the pages there; before any layout
  // the area is empty and the page is left alone.
  if (page != nullptr && page->m_hWnd != nullptr && Width(m_pageArea) > 0)
    SetWindowPos(page->m_hWnd, nullptr, m_pageArea.left, m_pageArea.top, Width(m_pageArea), Height(m_pageArea),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
  UpdateWindow(m_hWnd);
  return 0;
}

void CConfigSheet::SetHeaderBitmap(HBITMAP bitmap) {
  // A null picture or the current one changes nothing and causes no redraw.
  if (bitmap == nullptr || bitmap == m_headerBitmap) return;
  m_headerBitmap = bitmap;
  UpdateDrawnHeader();
  if (m_hWnd != nullptr)
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CConfigSheet::UpdateDrawnHeader() {
  // Scaling needs the window's DPI; before the window exists the picture is only recorded, and
  // OnInitDialog draws it.
  if (m_headerBitmap == nullptr || m_hWnd == nullptr) return;
  const std::pair<HBITMAP, SIZE> drawn = DrawnHeaderFor(m_headerBitmap, m_hWnd);
  m_drawnHeader = drawn.first;
  m_drawnHeaderSize = drawn.second;
}

LRESULT CConfigSheet::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (m_backgroundBrush == nullptr) m_backgroundBrush = CreateSolidBrush(kBackground);
  const RECT client = GetClientRect();
  FillRect(dc, &client, m_backgroundBrush);
  if (CPropertyPage* page = GetActivePage()) {
    if (page->m_hWnd != nullptr) {
      RECT r = page->GetRectInParent();
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
  }
  if (m_drawnHeader != nullptr) {
    // The banner runs down the whole left side and the strip along the
    // top; right of the banner the picture shows only behind the pages, so
    // that the margin beside them and the buttons below sit on the plain
    // background alike.
    HRGN banner = CreateRectRgn(0, 0, Scale(kBannerWidth), client.bottom);
    // Before the layout has set the page area, the top region reaches the bottom, so the picture
    // covers the whole client area.
    HRGN top = CreateRectRgn(0, 0, client.right, m_pageArea.top > 0 ? m_pageArea.top : client.bottom);
    CombineRgn(banner, banner, top, RGN_OR);
    if (m_pageArea.bottom > m_pageArea.top) {
      HRGN pages = CreateRectRgnIndirect(&m_pageArea);
      CombineRgn(banner, banner, pages, RGN_OR);
      DeleteObject(pages);
    }
    SelectClipRgn(dc, banner);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, m_drawnHeader);
    BitBlt(dc, 0, 0, m_drawnHeaderSize.cx, m_drawnHeaderSize.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    SelectClipRgn(dc, nullptr);
    DeleteObject(banner);
    DeleteObject(top);
  }
  EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT CConfigSheet::OnControlColor(UINT message, HDC dc, HWND control) {
  (void)message;
  wchar_t name[32] = {};
  GetClassNameW(control, name, 32);
  // Only the sheet's own statics, such as the step title, get the grey brush with transparent
  // text; the pages colour their own controls.
  if (lstrcmpiW(name, L"STATIC") == 0) {
    if (m_backgroundBrush == nullptr) m_backgroundBrush = CreateSolidBrush(kBackground);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(m_backgroundBrush);
  }
  return Default();
}

LRESULT CConfigSheet::OnHelp() {
  const std::wstring path = GetHelpFilePath();
  CConfigPage* page = GetActiveConfigPage();
  HWND shown = nullptr;
  if (!path.empty()) {
    // The page's own topic first; when it has none, or it does not open, the help's default topic
    // opens owned by the page.
    if (page != nullptr && page->GetHelpContextId() != 0)
      shown = HtmlHelpW(m_hWnd, path.c_str(), HH_HELP_CONTEXT, page->GetHelpContextId());
    if (shown == nullptr)
      shown = HtmlHelpW(page != nullptr ? page->m_hWnd : m_hWnd, path.c_str(), HH_DISPLAY_TOPIC, 0);
  }
  // No help file installed, or one that does not open: a Help button that
  // does nothing would leave the user wondering, so they are told, in the
  // words the Admin Utility uses.
  if (shown == nullptr) WizardMessageBox(IDS_HELP_NOT_AVAILABLE, MB_OK | MB_ICONINFORMATION);
  return TRUE;
}

LRESULT CConfigSheet::OnWaitHandle(HANDLE event, LPARAM kind) {
  // An operation that has already finished needs no wait dialog.
  if (WaitForSingleObject(event, 0) != WAIT_TIMEOUT) return 1;
  WaitDialogRequest request;
  // Kind 0 is a firmware upload, 2 a write, and any other value a read.
  request.kind = kind == 0 ? kWaitFirmware : kind == 2 ? kWaitWriting : kWaitReading;
  request.parent = m_hWnd;
  request.poll = &StillPending;
  request.context = event;
  // The operation's worker uses what the runner keeps on its stack: the
  // wait must not end before the operation does.
  request.untilDone = true;
  // The outer wait kind is kept and restored, so a nested wait leaves EndRun's view of the running
  // operation as it was.
  const int outer = m_operationWait;
  m_operationWait = request.kind;
  while (WaitForSingleObject(event, 0) == WAIT_TIMEOUT) {
    // The dialog is run again until the event is signalled; when it cannot be shown (-1), the wait
    // goes on without a window.
    if (RunWaitDialog(request) == -1) RunWindowlessWait(request);
  }
  m_operationWait = outer;
  // A firmware update the run was ended during has finished: nothing
  // further goes to a station.
  if (m_runEnded && request.kind == kWaitFirmware) m_manager->CancelOperations();
  return 1;
}

void CConfigSheet::EndRun() {
  // Acts once per run; a second cancel does nothing.
  if (m_runEnded) return;
  m_runEnded = true;
  Log(L"CConfigSheet::EndRun: the user ended the wizard");
  // A station taking in new software is left to finish, and the message
  // that follows tells how it went: what a station cut off in the middle of
  // its software update makes of it is not ours to guess.
  if (m_operationWait == kWaitFirmware) return;
  // Whether the run ended during a write is recorded before the operations are cancelled.
  m_endedWhileWriting = m_operationWait == kWaitWriting;
  m_manager->CancelOperations();
}

// ------------------------------------------------------------ progress strip

void CConfigSheet::StartProgressStrip() {
  m_progress.Reset();
  // The strip's window is made only once per sheet window, at the same place the layout gives it.
  if (m_progress.m_hWnd == nullptr && m_hWnd != nullptr) {
    RECT strip = {m_pageArea.left, m_pageArea.bottom + Scale(kProgressOffset),
                  m_pageArea.left + Scale(kProgressSize), m_pageArea.bottom + Scale(kProgressOffset + kProgressSize)};
    m_progress.Create(m_hWnd, strip, 0xFFFF);
  }
  // Frames are added for every resource id from the first to the last, both included.
  for (UINT id = IDB_PROGRESS_FIRST; id <= IDB_PROGRESS_LAST; ++id) m_progress.AddFrame(id);
  m_progress.Show(TRUE);
}

void CConfigSheet::ShowProgressStrip(BOOL show) { m_progress.Show(show); }

void CConfigSheet::StepProgressStrip() { m_progress.Step(); }

void CConfigSheet::DestroyProgressStrip() {
  if (m_progress.m_hWnd != nullptr) m_progress.DestroyWindow();
}
