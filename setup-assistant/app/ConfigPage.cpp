#include "setup-assistant/app/ConfigPage.h"

#include <prsht.h>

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
const COLORREF kFrameColour = RGB(0x91, 0x91, 0x91);

HBITMAP gHeaders[3] = {nullptr, nullptr, nullptr};

void LoadHeaders() {
  if (gHeaders[0] != nullptr) return;
  gHeaders[0] = fw::LoadBitmapResource(IDB_HEADER_NEUTRAL);
  gHeaders[1] = fw::LoadBitmapResource(IDB_HEADER_COMPACT);
  gHeaders[2] = fw::LoadBitmapResource(IDB_HEADER_LARGE);
}

// The part of the header picture that lies behind the pages, one for the
// process: every page shows the same part.
struct PageBackground {
  HBITMAP source = nullptr;  // the drawn header it was cut from
  HBITMAP bitmap = nullptr;
  SIZE size = {0, 0};
} gBackground;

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
    return result;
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
  if (m_noCancelPrompt) {
    m_noCancelPrompt = FALSE;
    return TRUE;
  }
  return WizardMessageBox(IDS_CANCEL_QUESTION, MB_YESNO | MB_ICONQUESTION, kCancelHelpContext) == IDYES;
}

void CConfigPage::CloseWithoutPrompt() {
  m_noCancelPrompt = TRUE;
  CPropertySheet* sheet = GetSheet();
  if (sheet != nullptr && sheet->m_hWnd != nullptr) sheet->PostMessage(WM_CLOSE);
}

LRESULT CConfigPage::OnEraseBackground(HDC dc) {
  RECT client = GetClientRect();
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CConfigSheet* sheet = GetConfigSheet();
  HBITMAP header = sheet != nullptr ? sheet->GetDrawnHeader() : nullptr;
  if (header != nullptr && header != gBackground.source) {
    if (gBackground.bitmap != nullptr) DeleteObject(gBackground.bitmap);
    gBackground = PageBackground();
    const POINT origin = sheet->GetHeaderOrigin();
    const SIZE full = sheet->GetDrawnHeaderSize();
    const SIZE size = {full.cx - origin.x, full.cy - origin.y};
    if (size.cx > 0 && size.cy > 0) {
      HDC from = CreateCompatibleDC(dc);
      HDC to = CreateCompatibleDC(dc);
      gBackground.bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
      if (from != nullptr && to != nullptr && gBackground.bitmap != nullptr) {
        HGDIOBJ oldFrom = SelectObject(from, header);
        HGDIOBJ oldTo = SelectObject(to, gBackground.bitmap);
        BitBlt(to, 0, 0, size.cx, size.cy, from, origin.x, origin.y, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        gBackground.source = header;
        gBackground.size = size;
      }
      if (from) DeleteDC(from);
      if (to) DeleteDC(to);
    }
  }
  if (gBackground.bitmap != nullptr && gBackground.source == header) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, gBackground.bitmap);
    BitBlt(dc, 0, 0, gBackground.size.cx, gBackground.size.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  } else {
    WizardLog(L"bitmap is nil!!!!");
  }
  return 1;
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
  if (cls == L"BUTTON" || cls == L"COMBOBOX" || cls == L"COMBOLBOX") return Default();
  SetBkMode(dc, TRANSPARENT);
  if (cls == L"EDIT") {
    // Read-only and disabled edits come as static colours: they too sit on
    // white.
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  (void)message;
  return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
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
