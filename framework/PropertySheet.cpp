/*
 * Implements the tab-based sheet and its pages. The sheet builds an item-less dialog template in
 * memory, creates every page as a child dialog in OnInitDialog, sizes itself around the largest
 * page and shows one page at a time through Activate. m_built separates the time before the window
 * exists, when m_startIndex chooses the first page, from the time after, when m_activeIndex is the
 * shown page (-1 for none). Wizard mode adds an etched line and the Back, Next, Finish, Cancel and
 * Help buttons, and routes them through the active page's callbacks. It ends the modal loop with
 * ID_WIZFINISH or IDCANCEL.
 */
#include "framework/PropertySheet.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>

#include "framework/Strings.h"
#include "framework/WinApp.h"

namespace {
// Child ids of the tab control and the wizard's separator line, next to the wizard button ids
// 0x3023 to 0x3025.
const UINT kTabControlId = 0x3020;
const UINT kSeparatorId = 0x3026;

// Little-endian writers for the in-memory template: the low byte always comes first.
void AppendWord(std::vector<BYTE>& data, WORD value) {
  data.push_back(static_cast<BYTE>(value & 0xFF));
  data.push_back(static_cast<BYTE>(value >> 8));
}

void AppendDword(std::vector<BYTE>& data, DWORD value) {
  AppendWord(data, static_cast<WORD>(value & 0xFFFF));
  AppendWord(data, static_cast<WORD>(value >> 16));
}

// Writes each UTF-16 unit as a WORD, then a terminating zero word.
void AppendText(std::vector<BYTE>& data, const std::wstring& text) {
  for (wchar_t c : text) AppendWord(data, static_cast<WORD>(c));
  AppendWord(data, 0);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
}  // namespace

// ---------------------------------------------------------------- page

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId, nullptr), m_pSheet(nullptr) {}

// The defaults let every activation, leave and cancel pass; both wizard moves return 0, which goes
// to the neighbouring page.
BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return TRUE; }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::PrepareTemplate(std::vector<BYTE>& data) {
  DWORD style = 0, exStyle = 0;
  // When GetTemplateStyles fails, the page template is used as it stands.
  if (!GetTemplateStyles(data, &style, &exStyle)) return;
  // Page templates are often drawn as pop-ups; inside a sheet every page is
  // a hidden control-parent child.
  style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE |
             WS_DISABLED | DS_SYSMODAL | DS_CENTER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  // WS_VISIBLE was cleared above, so a page appears only when Activate shows it; DS_CONTROL and
  // WS_EX_CONTROLPARENT let Tab move from the sheet into the page's controls.
  style |= WS_CHILD | DS_CONTROL | WS_TABSTOP;
  exStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE |
               WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
  exStyle |= WS_EX_CONTROLPARENT;
  SetTemplateStyles(data, style, exStyle);
}

// ---------------------------------------------------------------- sheet

CPropertySheet::CPropertySheet()
    : m_pageRect{0, 0, 0, 0},
      m_activeIndex(-1),
      m_startIndex(0),
      m_wizard(false),
      m_hasHelp(false),
      m_built(false) {}

// Delegates to the default constructor first; selectPage only sets the start index until the
// window exists.
CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : CPropertySheet() {
  m_caption = fw::LoadResString(captionId);
  m_pParentWnd = parent;
  m_startIndex = static_cast<int>(selectPage);
}

CPropertySheet::CPropertySheet(const wchar_t* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet() {
  m_caption = caption ? caption : L"";
  m_pParentWnd = parent;
  m_startIndex = static_cast<int>(selectPage);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  // A null page, or one already in the sheet, is ignored, so each page appears at most once.
  if (page == nullptr || GetPageIndex(page) >= 0) return;
  page->m_pSheet = this;
  m_pages.push_back(page);
  // Once the window exists, the new page is created at once; if no page is active (the sheet was
  // empty), it becomes active without asking anyone.
  if (m_built) {
    CreatePageWindow(page);
    if (m_activeIndex < 0) Activate(static_cast<int>(m_pages.size()) - 1, false);
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (page == nullptr) return;
  if (m_built && index == m_activeIndex && GetPageCount() > 1) {
    // Another page takes over first, without asking the leaving one.
    Activate(index > 0 ? index - 1 : 1, false);
  }
  m_pages.erase(m_pages.begin() + index);
  page->m_pSheet = nullptr;
  if (m_built) {
    if (m_tab.m_hWnd) {
      // The tab item goes at the same index as the erased page, keeping tab items and m_pages
      // aligned.
      m_tab.SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index));
    }
    if (page->m_hWnd) page->DestroyWindow();
    // Example: with three pages and page 0 active, Activate(1) ran above; the erase shifts that
    // page to index 0, and the decrement below brings m_activeIndex from 1 to 0 to match.
    if (m_activeIndex == index)
      m_activeIndex = -1;  // it was the only page
    else if (m_activeIndex > index)
      --m_activeIndex;
    if (m_tab.m_hWnd && m_activeIndex >= 0) m_tab.SetCurSel(m_activeIndex);
  } else if (m_startIndex >= GetPageCount() && m_startIndex > 0) {
    // Before the window exists, the start index is pulled back into range: a start of 2 with three
    // pages becomes 1 once any page is removed.
    --m_startIndex;
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Before the window exists, the chosen start page counts as the active one.
int CPropertySheet::GetActiveIndex() const { return m_built ? m_activeIndex : m_startIndex; }

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_built) {
    // This only records the choice; OnInitDialog activates it, and falls back to page 0 if it is
    // then out of range.
    m_startIndex = index;
    return TRUE;
  }
  // Once the window is built, the active page can refuse the move through OnKillActive.
  return Activate(index, true);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetPageRect(const RECT& rect) {
  // Kept so CreatePageWindow places later pages in the same rect; OnInitDialog zeroes it and
  // LayOut sets it anew, so a call made before the window exists is overwritten.
  m_pageRect = rect;
  for (CPropertyPage* page : m_pages) {
    if (page->m_hWnd == nullptr) continue;
    SetWindowPos(page->m_hWnd, nullptr, rect.left, rect.top, Width(rect), Height(rect),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CPropertySheet::SetTitle(const std::wstring& title) {
  m_caption = title;
  if (m_hWnd) SetWindowText(title);
}

std::vector<BYTE> CPropertySheet::BuildTemplate(DWORD style, DWORD exStyle) const {
  // A DLGTEMPLATE without items; the shell font makes the buttons and
  // dialog units of the sheet those of every other dialog.
  std::vector<BYTE> data;
  AppendDword(data, style | DS_SHELLFONT);
  AppendDword(data, exStyle);
  AppendWord(data, 0);                // no items
  for (int i = 0; i < 4; ++i) AppendWord(data, 0);  // x, y, cx, cy: sized later
  AppendWord(data, 0);                // no menu
  AppendWord(data, 0);                // the dialog class
  AppendText(data, m_caption);
  // DS_SHELLFONT needs a point size and a face name after the caption: 8-point MS Shell Dlg 2.
  AppendWord(data, 8);
  AppendText(data, L"MS Shell Dlg 2");
  return data;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  m_wizard = false;
  // Embedded mode forces a non-popup child that clips its pages when it paints.
  std::vector<BYTE> data =
      BuildTemplate((style | WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN) & ~WS_POPUP,
                    exStyle | WS_EX_CONTROLPARENT);
  SetTemplate(data.data(), data.size());
  m_nIDTemplate = 0;
  return CreateIndirect(parent);
}

INT_PTR CPropertySheet::DoModal() {
  // Only wizard mode runs modally; an embedded sheet gets -1 and no window is made.
  if (!m_wizard) return -1;
  std::vector<BYTE> data = BuildTemplate(
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  SetTemplate(data.data(), data.size());
  m_nIDTemplate = 0;
  return CDialog::DoModal();
}

bool CPropertySheet::CreatePageWindow(CPropertyPage* page) {
  // A page window is created only once, so a page that already has one just gets its tab; the tab
  // text is the page window's caption.
  if (page->m_hWnd == nullptr && !page->Create(page->m_nIDTemplate, this)) return false;
  std::wstring title = page->GetWindowText();
  int index = GetPageIndex(page);
  // The tab is inserted at the page's index in m_pages, so tabs stay in page order.
  m_tab.InsertItem(index, title.c_str());
  // A zero width means no layout yet, because OnInitDialog runs LayOut after creating all pages;
  // otherwise the page is hidden in the page rect.
  if (Width(m_pageRect) > 0)
    SetWindowPos(page->m_hWnd, HWND_TOP, m_pageRect.left, m_pageRect.top, Width(m_pageRect),
                 Height(m_pageRect), SWP_NOACTIVATE | SWP_HIDEWINDOW);
  return true;
}

BOOL CPropertySheet::OnInitDialog() {
  HFONT font = GetFont();
  // More tabs than one row holds wrap into further rows, as the tabs of
  // the system's own sheets do, rather than hiding behind scroll arrows.
  DWORD tabStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | (m_wizard ? 0 : WS_VISIBLE | TCS_MULTILINE);
  HWND tab = CreateWindowExW(0, WC_TABCONTROLW, L"", tabStyle, 0, 0, 100, 100, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabControlId)),
                             AfxGetInstanceHandle(), nullptr);
  m_tab.Attach(tab);
  m_tab.SetFont(font, FALSE);

  // Every page now, so that none is ever missing when pages are read.
  m_pageRect = RECT{0, 0, 0, 0};
  for (CPropertyPage* page : m_pages) CreatePageWindow(page);
  LayOut();
  // Set once the pages exist: from here on GetActiveIndex reports m_activeIndex, and pages added
  // later are created at once.
  m_built = true;

  // The first page may set the wizard buttons as it is activated.
  if (m_wizard) SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  int start = m_startIndex;
  // An out-of-range start page, such as selectPage 5 with three pages, falls back to page 0.
  if (start < 0 || start >= GetPageCount()) start = 0;
  // Set to -1 first, so Activate treats the start page as new and asks no page to leave.
  m_activeIndex = -1;
  if (GetPageCount() > 0) Activate(start, false);
  // The wizard returns TRUE so the dialog manager puts the focus on its first control.
  if (m_wizard) {
    CenterWindow();
    return TRUE;
  }
  return FALSE;  // an embedded sheet leaves the focus to its dialog
}

void CPropertySheet::LayOut() {
  // The largest page window sets the page area; with no page windows, 200 by 120 pixels is used.
  int maxW = 0, maxH = 0;
  for (CPropertyPage* page : m_pages) {
    if (page->m_hWnd == nullptr) continue;
    RECT r = page->GetWindowRect();
    maxW = std::max(maxW, Width(r));
    maxH = std::max(maxH, Height(r));
  }
  if (maxW == 0) maxW = 200;
  if (maxH == 0) maxH = 120;

  if (!m_wizard) {
    RECT display = {0, 0, maxW, maxH};
    RECT outer = display;
    // AdjustRect(TRUE) grows the display rect into the whole tab control's rect, and the offset
    // moves that rect to (0, 0).
    m_tab.AdjustRect(TRUE, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    // The number of tab rows follows from the control's width: give it its
    // width first, then ask again for the room the rows take.
    m_tab.MoveWindow(outer, FALSE);
    outer = display;
    m_tab.AdjustRect(TRUE, &outer);
    // The display rect is shifted by the same amount, so the pages sit in the tab control's
    // display area now that its number of rows is known.
    OffsetRect(&display, -outer.left, -outer.top);
    OffsetRect(&outer, -outer.left, -outer.top);
    m_tab.MoveWindow(outer, FALSE);
    m_pageRect = display;
    // The sheet window takes the tab control's size.
    SetWindowPos(m_hWnd, nullptr, 0, 0, Width(outer), Height(outer),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // MapDialogRect converts the 7-unit margin and the 50 by 14 button into pixels in the sheet's
    // font.
    RECT units = {7, 7, 50, 14};  // margin, button size in dialog units
    MapDialogRect(m_hWnd, &units);
    int margin = units.left;
    int buttonW = units.right, buttonH = units.bottom;
    m_pageRect = RECT{margin, margin, margin + maxW, margin + maxH};
    m_tab.MoveWindow(m_pageRect, FALSE);
    int clientW = maxW + 2 * margin;
    int lineY = m_pageRect.bottom + margin;
    // From the top come a margin, the pages, a margin, the 2-pixel etched line, a margin, the
    // buttons and a margin; with a margin of 11 and a page height of 200, the line is at y 222 and
    // the buttons at y 235.
    int buttonY = lineY + 2 + margin;
    int clientH = buttonY + buttonH + margin;
    HFONT font = GetFont();
    HWND line = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 0, lineY,
                                clientW, 2, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSeparatorId)),
                                AfxGetInstanceHandle(), nullptr);
    (void)line;
    struct ButtonSpec {
      UINT id;
      const wchar_t* text;
      int right;  // right edge
      bool visible;
    };
    int gap = margin;
    int helpRight = clientW - margin;
    // Buttons are placed from the right: Help when shown, then Cancel, then Next with Back
    // touching it; Finish shares Next's place and stays hidden until SetWizardButtons asks for it.
    int cancelRight = m_hasHelp ? helpRight - buttonW - gap : helpRight;
    int nextRight = cancelRight - buttonW - gap;
    int backRight = nextRight - buttonW;
    const ButtonSpec buttons[] = {
        {ID_WIZBACK, L"< &Back", backRight, true},   {ID_WIZNEXT, L"&Next >", nextRight, true},
        {ID_WIZFINISH, L"Finish", nextRight, false}, {IDCANCEL, L"Cancel", cancelRight, true},
        {IDHELP, L"&Help", helpRight, m_hasHelp},
    };
    for (const ButtonSpec& b : buttons) {
      // Each button is sent the sheet's font, since a window made with CreateWindowExW starts with
      // the system font.
      HWND button = CreateWindowExW(
          0, L"Button", b.text, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (b.visible ? WS_VISIBLE : 0),
          b.right - buttonW, buttonY, buttonW, buttonH, m_hWnd,
          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), AfxGetInstanceHandle(), nullptr);
      ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    RECT window = {0, 0, clientW, clientH};
    // Turns the client size into a window size for the sheet's own caption and frame styles.
    AdjustWindowRectEx(&window, static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
    SetWindowPos(m_hWnd, nullptr, 0, 0, Width(window), Height(window),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Every page is placed at the page rect and hidden; Activate then shows the chosen one.
  for (CPropertyPage* page : m_pages) {
    if (page->m_hWnd == nullptr) continue;
    SetWindowPos(page->m_hWnd, HWND_TOP, m_pageRect.left, m_pageRect.top, Width(m_pageRect),
                 Height(m_pageRect), SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
}

BOOL CPropertySheet::Activate(int index, bool askActive) {
  CPropertyPage* next = GetPage(index);
  if (next == nullptr) return FALSE;
  // Activating the page that is already active succeeds without asking anything.
  if (index == m_activeIndex) return TRUE;
  CPropertyPage* current = GetPage(m_activeIndex);
  // When askActive is false, the leaving page gets no veto; TCN_SELCHANGE passes false because
  // TCN_SELCHANGING has already asked.
  if (askActive && current != nullptr && !current->OnKillActive()) return FALSE;
  if (next->m_hWnd == nullptr && !CreatePageWindow(next)) return FALSE;
  // A page that refuses leaves the old page shown and puts the tab selection back on it.
  if (!next->OnSetActive()) {
    if (m_tab.m_hWnd && m_activeIndex >= 0) m_tab.SetCurSel(m_activeIndex);
    return FALSE;
  }
  m_activeIndex = index;
  if (m_tab.m_hWnd) m_tab.SetCurSel(index);
  // Raised above the other pages and the tab control, so it is drawn on top.
  SetWindowPos(next->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // ShowWindow, not a SetWindowPos flag, so that the page gets WM_SHOWWINDOW.
  next->ShowWindow(SW_SHOWNA);
  // The old page is hidden only after the new one shows, so the page area is never empty.
  if (current != nullptr && current != next && current->m_hWnd) current->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  // Only messages for the sheet or its descendants are checked here; a dialog around the sheet
  // calls HandlePageKey for its own controls.
  if (m_hWnd != nullptr && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) && HandlePageKey(msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

bool CPropertySheet::HandlePageKey(const MSG* msg) {
  if (m_wizard || m_hWnd == nullptr || msg->message != WM_KEYDOWN) return false;
  // Only Ctrl without Alt counts; GetKeyState returns a negative value while a key is down.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
  int step = 0;
  switch (msg->wParam) {
    case VK_TAB: step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1; break;
    case VK_NEXT: step = 1; break;
    case VK_PRIOR: step = -1; break;
    default: return false;
  }
  // Tabs hidden: the page is chosen some other way (a list on the page
  // around the sheet), and the keys move that page's own sheet instead.
  if (m_tab.m_hWnd == nullptr || !::IsWindowVisible(m_tab.m_hWnd)) return false;
  // A control that takes every key (a multi-line edit, an open drop-down
  // list) keeps these too.
  if (msg->hwnd != nullptr &&
      (::SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) & DLGC_WANTMESSAGE))
    return false;
  const int count = GetPageCount();
  // With fewer than two pages, or none active, the key is still taken, so it never reaches the
  // focused control.
  if (count < 2 || m_activeIndex < 0) return true;
  // Adding count wraps backwards: with 4 pages, page 0 active and step -1, (0 - 1 + 4) % 4 = 3.
  const int target = (m_activeIndex + step + count) % count;
  if (Activate(target, true)) {
    // The page that had the focus is hidden now; the tab strip shows the
    // keyboard user where they are, as a click on a tab would.
    HWND dialog = ::GetAncestor(m_hWnd, GA_ROOT);
    ::SendMessageW(dialog != nullptr ? dialog : m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_tab.m_hWnd), TRUE);
  }
  return true;
}

void CPropertySheet::SetWizardButtons(DWORD flags) {
  if (m_hWnd == nullptr) return;
  ::EnableWindow(GetDlgItem(ID_WIZBACK), (flags & PSWIZB_BACK) != 0);
  ::EnableWindow(GetDlgItem(ID_WIZNEXT), (flags & PSWIZB_NEXT) != 0);
  // Finish shows for either finish flag but is enabled only by PSWIZB_FINISH; Next hides while
  // Finish shows, since both share one place.
  bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  HWND finishButton = GetDlgItem(ID_WIZFINISH);
  ::ShowWindow(finishButton, finish ? SW_SHOWNA : SW_HIDE);
  ::EnableWindow(finishButton, (flags & PSWIZB_FINISH) != 0);
  ::ShowWindow(GetDlgItem(ID_WIZNEXT), finish ? SW_HIDE : SW_SHOWNA);
  // Whichever of Next and Finish is visible becomes the default button for Enter.
  SendMessage(DM_SETDEFID, finish ? ID_WIZFINISH : ID_WIZNEXT);
}

BOOL CPropertySheet::PressButton(int button) {
  if (m_hWnd == nullptr) return FALSE;
  switch (button) {
    case PSBTN_BACK: WizardBack(); return TRUE;
    case PSBTN_NEXT: WizardNext(); return TRUE;
    case PSBTN_FINISH: WizardFinish(); return TRUE;
    // PSBTN_OK goes through OnOK: a wizard finishes, and an embedded sheet does nothing.
    case PSBTN_OK: OnOK(); return TRUE;
    case PSBTN_CANCEL: WizardCancel(); return TRUE;
    case PSBTN_HELP: SendMessage(WM_COMMANDHELP); return TRUE;
    default: return FALSE;
  }
}

// An answer of -1 stays, 0 goes to the neighbour, and any other value is a template id matched
// against every page, with the last match winning. An id that no page has, or a neighbour past
// either end, moves nowhere.
void CPropertySheet::MoveToTarget(LRESULT answer, int neighbour) {
  if (answer == -1) return;
  int target = neighbour;
  if (answer != 0) {
    target = -1;
    for (int i = 0; i < GetPageCount(); ++i)
      if (m_pages[static_cast<size_t>(i)]->m_nIDTemplate == static_cast<UINT>(answer)) target = i;
  }
  if (target >= 0 && target < GetPageCount()) Activate(target, true);
}

void CPropertySheet::WizardBack() {
  CPropertyPage* page = GetActivePage();
  // A disabled Back button blocks the move, so a press through PressButton also obeys
  // SetWizardButtons.
  if (page == nullptr || !::IsWindowEnabled(GetDlgItem(ID_WIZBACK))) return;
  MoveToTarget(page->OnWizardBack(), m_activeIndex - 1);
}

void CPropertySheet::WizardNext() {
  CPropertyPage* page = GetActivePage();
  if (page == nullptr || !::IsWindowEnabled(GetDlgItem(ID_WIZNEXT))) return;
  MoveToTarget(page->OnWizardNext(), m_activeIndex + 1);
}

void CPropertySheet::WizardFinish() {
  CPropertyPage* page = GetActivePage();
  // With no active page, the wizard finishes without asking anyone.
  if (page != nullptr && !page->OnWizardFinish()) return;
  EndDialog(ID_WIZFINISH);
}

void CPropertySheet::WizardCancel() {
  CPropertyPage* page = GetActivePage();
  if (page != nullptr && !page->OnQueryCancel()) return;
  EndDialog(IDCANCEL);
}

void CPropertySheet::OnOK() {
  if (m_wizard) WizardFinish();
}

void CPropertySheet::OnCancel() {
  // Escape and the close box of a wizard; an embedded sheet ends nothing.
  if (m_wizard) WizardCancel();
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // When CWnd::OnCommand reports the command as handled, the wizard buttons are not checked.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (m_wizard && code == BN_CLICKED) {
    switch (id) {
      case ID_WIZBACK: WizardBack(); return TRUE;
      case ID_WIZNEXT: WizardNext(); return TRUE;
      case ID_WIZFINISH: WizardFinish(); return TRUE;
      case IDHELP: SendMessage(WM_COMMANDHELP); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && header->hwndFrom == m_tab.m_hWnd && m_tab.m_hWnd != nullptr) {
        // Returning TRUE from TCN_SELCHANGING keeps the tab where it is, so the leaving page
        // vetoes before the selection moves.
        if (header->code == TCN_SELCHANGING) {
          CPropertyPage* current = GetActivePage();
          return (current != nullptr && !current->OnKillActive()) ? TRUE : FALSE;
        }
        if (header->code == TCN_SELCHANGE) {
          int index = m_tab.GetCurSel();
          // If the new page refuses OnSetActive, the tab goes back to the page that stays active.
          if (!Activate(index, false) && m_activeIndex >= 0) m_tab.SetCurSel(m_activeIndex);
          return 0;
        }
      }
      break;
    }
    case WM_CLOSE:
      // Answered at once (not through a posted IDCANCEL), so a page that
      // posts WM_CLOSE to end the wizard sees its own state.
      if (m_wizard) {
        WizardCancel();
        return 0;
      }
      break;
    // Handled as the system's sheets do: lParam carries the PSWIZB flags, wParam the PSBTN code,
    // and the current-page query answers with the active page's window or null.
    case PSM_SETWIZBUTTONS:
      SetWizardButtons(static_cast<DWORD>(lParam));
      return 0;
    case PSM_PRESSBUTTON:
      PressButton(static_cast<int>(wParam));
      return 0;
    case PSM_GETCURRENTPAGEHWND: {
      CPropertyPage* page = GetActivePage();
      return reinterpret_cast<LRESULT>(page ? page->m_hWnd : nullptr);
    }
    case WM_NCDESTROY:
      // The sheet returns to its not-built state, keeping m_startIndex for a later window; the tab
      // control is detached, and its window goes with the sheet's.
      m_built = false;
      m_activeIndex = -1;
      m_tab.Detach();
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
