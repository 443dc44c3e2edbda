/*
 * Steps through a list of bitmap resource ids in a circle. Each bitmap is loaded the first time
 * its frame is painted and is stretched over the client area. AddFrame keeps m_frames and
 * m_bitmaps the same length, and OnPaint relies on that when it indexes both with m_current. Reset
 * empties both lists.
 */
#include "setup-assistant/ui/BmpProgressCtrl.h"

#include "framework/Resources.h"

CBmpProgressCtrl::CBmpProgressCtrl() : m_current(0) {
  BindMessage(WM_PAINT, [this](WPARAM, LPARAM) { return OnPaint(); });
  BindMessage(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
}

CBmpProgressCtrl::~CBmpProgressCtrl() { FreeBitmaps(); }

BOOL CBmpProgressCtrl::Create(HWND parent, const RECT& rect, UINT id) {
  const wchar_t* cls = RegisterSimpleClass(L"VentoraBmpProgress", 0, nullptr);
  return CreateEx(0, cls, L"", WS_CHILD, rect, parent, id) ? TRUE : FALSE;
}

void CBmpProgressCtrl::FreeBitmaps() {
  for (HBITMAP b : m_bitmaps)
    if (b != nullptr) DeleteObject(b);
  m_bitmaps.clear();
}

void CBmpProgressCtrl::AddFrame(UINT bitmapId) {
  m_frames.push_back(bitmapId);
  m_bitmaps.push_back(nullptr);
}

void CBmpProgressCtrl::Step() {
  if (m_frames.empty()) return;
  // With three frames the index runs 0, 1, 2, 0.
  m_current = (m_current + 1) % m_frames.size();
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CBmpProgressCtrl::Show(BOOL show) {
  if (m_hWnd == nullptr) return;
  // SW_SHOWNA shows the indicator without activating it.
  ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  Invalidate(FALSE);
  UpdateWindow(m_hWnd);
}

void CBmpProgressCtrl::Reset() {
  FreeBitmaps();
  m_frames.clear();
  m_current = 0;
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

LRESULT CBmpProgressCtrl::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (!m_frames.empty()) {
    // A bitmap that fails to load stays null and is tried again at the next paint. Until then that
    // frame shows nothing.
    if (m_bitmaps[m_current] == nullptr) m_bitmaps[m_current] = fw::LoadBitmapResource(m_frames[m_current]);
    HBITMAP bitmap = m_bitmaps[m_current];
    if (bitmap != nullptr) {
      BITMAP info = {};
      GetObjectW(bitmap, sizeof(info), &info);
      RECT client = GetClientRect();
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ previous = SelectObject(memory, bitmap);
      SetStretchBltMode(dc, HALFTONE);
      StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
      SelectObject(memory, previous);
      DeleteDC(memory);
    }
  }
  EndPaint(m_hWnd, &ps);
  return 0;
}
