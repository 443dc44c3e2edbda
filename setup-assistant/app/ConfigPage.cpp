#include "setup-assistant/app/ConfigPage.h"

#include <prsht.h>

#include <algorithm>
#include <cwctype>

#include "framework/Resources.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"

namespace {

const UINT kCancelHelpContext = 32;
// Page to itself, posted when it is shown: the keyboard focus goes to its
// first field once its own activation has enabled and filled what it needs.
const UINT kPlaceFocus = WM_APP + 0x7E;
const COLORREF kFrameColour = RGB(0x91, 0x91, 0x91);

HBITMAP gHeaders[3] = {nullptr, nullptr, nullptr};

void LoadHeaders() {
  if (gHeaders[0] != nullptr) return;
  gHeaders[0] = fw::LoadBitmapResource(IDB_HEADER_NEUTRAL);
  gHeaders[1] = fw::LoadBitmapResource(IDB_HEADER_COMPACT);
  gHeaders[2] = fw::LoadBitmapResource(IDB_HEADER_LARGE);
}

// What lies behind every page: white, with the part of the header picture
// that reaches behind the pages on top. One for the process, since every
// page shows the same; made again when the picture or the page size
// changes. Controls that paint their own background (labels, check boxes,
// radio buttons) fill it with the brush, aligned to where they sit, so that
// they show the page and not the dialog grey of their class.
struct PageBackground {
  HBITMAP source = nullptr;  // the drawn header it was cut from
  SIZE size = {0, 0};        // the page's client size
  HBITMAP bitmap = nullptr;
  HBRUSH brush = nullptr;
} gBackground;

void FreeBackground() {
  if (gBackground.brush != nullptr) DeleteObject(gBackground.brush);
  if (gBackground.bitmap != nullptr) DeleteObject(gBackground.bitmap);
  gBackground = PageBackground();
}

// Makes gBackground fit `header` and a page of `size`; false when it
// cannot be made (no picture yet, or out of GDI objects).
bool PrepareBackground(HDC dc, HBITMAP header, POINT origin, SIZE full, SIZE size) {
  if (header == nullptr || size.cx <= 0 || size.cy <= 0) return false;
  if (gBackground.bitmap != nullptr && gBackground.source == header && gBackground.size.cx == size.cx &&
      gBackground.size.cy == size.cy)
    return true;
  FreeBackground();
  HDC from = CreateCompatibleDC(dc);
  HDC to = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
  bool made = false;
  if (from != nullptr && to != nullptr && bitmap != nullptr) {
    HGDIOBJ oldFrom = SelectObject(from, header);
    HGDIOBJ oldTo = SelectObject(to, bitmap);
    RECT all = {0, 0, size.cx, size.cy};
    FillRect(to, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int w = std::min<int>(size.cx, full.cx - origin.x), h = std::min<int>(size.cy, full.cy - origin.y);
    if (w > 0 && h > 0) BitBlt(to, 0, 0, w, h, from, origin.x, origin.y, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    made = true;
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  if (!made) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  gBackground.source = header;
  gBackground.size = size;
  gBackground.bitmap = bitmap;
  gBackground.brush = CreatePatternBrush(bitmap);
  return true;
}

std::wstring UpperClassName(HWND control) {
  wchar_t name[32] = {};
  GetClassNameW(control, name, 32);
  std::wstring upper(name);
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  return upper;
}

}  // namespace

CConfigPage::CConfigPage(UINT templateId, const std::wstring& nodeName, UINT stepTitleId, UINT helpContextId)
    : CPropertyPage(templateId),
      m_pBase(nullptr),
      m_headerBitmap(nullptr),
      m_reserved(0),
      m_nodeName(nodeName),
      m_stepTitleId(stepTitleId),
      m_helpContextId(helpContextId),
      m_noCancelPrompt(FALSE),
      m_ticket(0) {
  LoadHeaders();
  BindMessage(WM_ERASEBKGND, [this](WPARAM dc, LPARAM) { return OnEraseBackground(reinterpret_cast<HDC>(dc)); });
  BindMessage(WM_PAINT, [this](WPARAM, LPARAM) { return OnPaint(); });
  for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN, WM_CTLCOLORLISTBOX, WM_CTLCOLORDLG}) {
    BindMessage(message, [this, message](WPARAM dc, LPARAM control) {
      return OnControlColor(message, reinterpret_cast<HDC>(dc), reinterpret_cast<HWND>(control));
    });
  }
  BindMessage(WM_SIZE, [this](WPARAM, LPARAM size) -> LRESULT {
    OnSize(LOWORD(size), HIWORD(size));
    return 0;
  });
  BindMessage(WM_SHOWWINDOW, [this](WPARAM show, LPARAM) {
    LRESULT result = Default();
    CConfigSheet* sheet = GetConfigSheet();
    if (show && sheet != nullptr && sheet->m_hWnd != nullptr) sheet->PostMessage(WM_WIZ_PAGE_SHOWN);
    if (show) PostMessage(kPlaceFocus);
    return result;
  });
  BindMessage(kPlaceFocus, [this](WPARAM, LPARAM) -> LRESULT {
    PlaceFocus(true);
    return 0;
  });
}

CConfigPage::~CConfigPage() {
  OutputDebugStringW(fw::FormatString(L"Destroying page %s\n", m_nodeName.c_str()).c_str());
  if (m_headerBitmap != nullptr) DeleteObject(m_headerBitmap);
}

CConfigSheet* CConfigPage::GetConfigSheet() const { return dynamic_cast<CConfigSheet*>(GetSheet()); }

HBITMAP CConfigPage::GetNeutralHeader() {
  LoadHeaders();
  return gHeaders[0];
}
HBITMAP CConfigPage::GetCompactHeader() {
  LoadHeaders();
  return gHeaders[1];
}
HBITMAP CConfigPage::GetLargeHeader() {
  LoadHeaders();
  return gHeaders[2];
}
HBITMAP CConfigPage::GetModelHeader(uint32_t productId) {
  return productId == 102 ? GetCompactHeader() : GetLargeHeader();
}

BOOL CConfigPage::UpdatePageFromBaseStation() { return TRUE; }
BOOL CConfigPage::UpdateBaseStationFromPage() { return TRUE; }

BOOL CConfigPage::OnSetActive() {
  BOOL result = CPropertyPage::OnSetActive();
  CConfigSheet* sheet = GetConfigSheet();
  if (sheet == nullptr) return result;
  if (sheet->m_hWnd != nullptr) sheet->PostMessage(WM_WIZ_PAGE_SHOWN);
  m_pBase = sheet->GetCurrentStation();
  UpdatePageFromBaseStation();
  sheet->SetTitle(fw::LoadResString(IDS_APP_TITLE));
  if (sheet->m_hWnd != nullptr) {
    if (m_stepTitleId != 0) sheet->PostMessage(WM_WIZ_SET_BANNER_TEXT, m_stepTitleId);
    sheet->Invalidate();
    HWND next = sheet->GetDlgItem(ID_WIZNEXT);
    if (next != nullptr) ::SetWindowTextW(next, fw::LoadResString(IDS_NEXT_BUTTON).c_str());
  }
  return result;
}

LRESULT CConfigPage::OnWizardNext() {
  if (!UpdateBaseStationFromPage()) return -1;
  CConfigSheet* sheet = GetConfigSheet();
  // The ticket, not a pointer into this page: the page may be gone by the
  // time the message is read.
  if (sheet != nullptr && sheet->m_hWnd != nullptr) sheet->PostMessage(WM_WIZ_NEXT, 0, static_cast<LPARAM>(m_ticket));
  return -1;
}

LRESULT CConfigPage::OnWizardBack() {
  CConfigSheet* sheet = GetConfigSheet();
  if (sheet != nullptr && sheet->m_hWnd != nullptr) sheet->PostMessage(WM_WIZ_BACK, 0, static_cast<LPARAM>(m_ticket));
  return -1;
}

BOOL CConfigPage::OnQueryCancel() {
  bool end = true;
  if (m_noCancelPrompt) {
    m_noCancelPrompt = FALSE;
  } else {
    end = WizardMessageBox(IDS_CANCEL_QUESTION, MB_YESNO | MB_ICONQUESTION, kCancelHelpContext) == IDYES;
  }
  if (end) {
    if (CConfigSheet* sheet = GetConfigSheet()) sheet->EndRun();
  }
  return end ? TRUE : FALSE;
}

void CConfigPage::CloseWithoutPrompt() {
  m_noCancelPrompt = TRUE;
  CPropertySheet* sheet = GetSheet();
  if (sheet != nullptr && sheet->m_hWnd != nullptr) sheet->PostMessage(WM_CLOSE);
}

LRESULT CConfigPage::OnEraseBackground(HDC dc) {
  const RECT client = GetClientRect();
  if (PrepareBackgroundFor(dc)) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, gBackground.bitmap);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  } else {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    WizardLog(L"bitmap is nil!!!!");
  }
  return 1;
}

bool CConfigPage::PrepareBackgroundFor(HDC dc) {
  CConfigSheet* sheet = GetConfigSheet();
  if (sheet == nullptr) return false;
  const RECT client = GetClientRect();
  return PrepareBackground(dc, sheet->GetDrawnHeader(), sheet->GetHeaderOrigin(), sheet->GetDrawnHeaderSize(),
                           SIZE{client.right, client.bottom});
}

LRESULT CConfigPage::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client = GetClientRect();
  // A one-pixel frame along the page's edge.
  RECT frame = {0, 0, client.right, client.bottom};
  HBRUSH brush = CreateSolidBrush(kFrameColour);
  FrameRect(dc, &frame, brush);
  DeleteObject(brush);
  EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT CConfigPage::OnControlColor(UINT message, HDC dc, HWND control) {
  const std::wstring cls = UpperClassName(control);
  if (cls == L"COMBOBOX" || cls == L"COMBOLBOX") return Default();
  if (cls == L"EDIT" || message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
    // Read-only and disabled edits come as static colours: they too sit on
    // white.
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  if (cls == L"BUTTON") {
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    // A push button's own face is its style's; only its corners show the page.
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) {
      if (message != WM_CTLCOLORBTN) return Default();
    }
  }
  // The page's own picture, lined up with where the control sits, under
  // text drawn without a background of its own. A plain brush or a hollow
  // one would show grey, or leave a changed label's old text behind.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (!PrepareBackgroundFor(dc) || gBackground.brush == nullptr) {
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  POINT at = {0, 0};
  MapWindowPoints(control, m_hWnd, &at, 1);
  SetBrushOrgEx(dc, -at.x, -at.y, nullptr);
  return reinterpret_cast<LRESULT>(gBackground.brush);
}

HWND CConfigPage::FocusTarget(bool* field) const {
  *field = false;
  CPropertySheet* sheet = GetSheet();
  // The first field in tab order, or the checked radio button of a first
  // group, as the dialog manager's Tab would choose. A push button on the
  // page is no field: with the keyboard on it Enter would press it, not
  // Next.
  HWND target = nullptr;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c != nullptr && target == nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c) || !::IsWindowEnabled(c) || (GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) == 0) continue;
    const LRESULT code = ::SendMessageW(c, WM_GETDLGCODE, 0, 0);
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) target = c;
  }
  if (target != nullptr && (::SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
    // A radio button that takes the focus unchecked clicks itself: with
    // none of the group chosen yet, the choice stays the user's.
    HWND r = target, checked = nullptr;
    for (int step = 0; r != nullptr && step < 64; ++step) {
      if ((::SendMessageW(r, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0 &&
          ::SendMessageW(r, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        checked = r;
        break;
      }
      r = ::GetNextDlgGroupItem(m_hWnd, r, FALSE);
      if (r == target) break;
    }
    target = checked;
  }
  if (target != nullptr) {
    *field = true;
    return target;
  }
  // No field: the default button, as Enter would press it, else whatever
  // wizard button is there.
  const LRESULT defId = sheet->SendMessage(DM_GETDEFID);
  const int first = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : ID_WIZNEXT;
  for (int id : {first, ID_WIZNEXT, ID_WIZFINISH, ID_WIZBACK, IDCANCEL}) {
    HWND button = sheet->GetDlgItem(id);
    if (button != nullptr && ::IsWindowVisible(button) && ::IsWindowEnabled(button)) return button;
  }
  return nullptr;
}

void CConfigPage::PlaceFocus(bool shown) {
  CPropertySheet* sheet = GetSheet();
  if (sheet == nullptr || sheet->m_hWnd == nullptr || !IsWindowVisible()) return;
  // A page that chose its field already, or a message over the sheet,
  // keeps the focus where it is.
  HWND focus = ::GetFocus();
  if (focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus))) {
    // The dialog manager's own first choice may be a push button of the
    // page; a field chosen by the page stays.
    const bool pushButton = (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    if (!shown || !pushButton) return;
  }
  if (::GetActiveWindow() != sheet->m_hWnd) return;
  bool field = false;
  HWND target = FocusTarget(&field);
  if (target == nullptr || target == focus) return;
  if (!shown && focus != nullptr && ::IsWindowVisible(focus) && ::IsWindowEnabled(focus)) {
    // The wizard buttons changed while the keyboard is on one of them: it
    // moves only to the default button of a page without fields (Next,
    // once a page has finished its work).
    const LRESULT defId = sheet->SendMessage(DM_GETDEFID);
    if (field || HIWORD(defId) != DC_HASDEFID || ::GetDlgCtrlID(target) != LOWORD(defId)) return;
  }
  sheet->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

void CConfigPage::OnSize(int width, int height) {
  (void)height;
  const int limit = width - 10;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ::GetWindowRect(child, &r);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    if (r.right > limit && r.left < limit)
      SetWindowPos(child, nullptr, 0, 0, limit - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void EnableWizardNext(CPropertyPage* page, BOOL enable) {
  if (page == nullptr || page->GetSheet() == nullptr || page->GetSheet()->m_hWnd == nullptr) return;
  page->GetSheet()->PostMessage(PSM_SETWIZBUTTONS, 0, enable ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK);
}

UINT GetProtocolErrorStringId(int32_t status) {
  if (status >= -29 && status <= -1) return static_cast<UINT>(2001 - status);
  if (status == kStationAddressNotFound) return IDS_ADDRESS_NOT_FOUND_ERROR;
  return 2002;
}
