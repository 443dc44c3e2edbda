/*
 * Draws a bitmap resource with one colour left out, over the part of its page's background that
 * lies behind it. It resizes itself to the bitmap's size after fw::ScaleForWindow has scaled it.
 * Each loaded bitmap belongs to the control until the next successful SetBitmap, WM_NCDESTROY or
 * the destructor frees it. OnPaint uses the size that SetBitmap stored with it.
 */
#include "setup-assistant/ui/BitmapStatic.h"

#include "framework/Resources.h"
#include "framework/Dpi.h"

// Magenta is the colour left out until SetBitmap sets another one.
CBitmapStatic::CBitmapStatic() : m_bitmap(nullptr), m_transparent(RGB(255, 0, 255)), m_bitmapSize{0, 0} {
  BindMessage(WM_PAINT, [this](WPARAM, LPARAM) { return OnPaint(); });
  // Erasing is skipped because OnPaint paints the background itself.
  BindMessage(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
  BindMessage(WM_SETCURSOR, [](WPARAM, LPARAM) -> LRESULT {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
  });
  BindMessage(WM_NCDESTROY, [this](WPARAM, LPARAM) {
    FreeBitmap();
    return Default();
  });
}

CBitmapStatic::~CBitmapStatic() { FreeBitmap(); }

void CBitmapStatic::FreeBitmap() {
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  m_bitmap = nullptr;
}

BOOL CBitmapStatic::SetBitmap(UINT resourceId, COLORREF transparent) {
  HBITMAP bitmap = fw::LoadBitmapResource(resourceId);
  // On failure the previous bitmap and colour stay in place.
  if (bitmap == nullptr) return FALSE;
  FreeBitmap();
  m_bitmap = bitmap;
  m_transparent = transparent;
  BITMAP info = {};
  GetObjectW(bitmap, sizeof(info), &info);
  m_bitmapSize = SIZE{info.bmWidth, info.bmHeight};
  if (m_hWnd != nullptr) {
    // A plain static lets the mouse through to its parent: the picture
    // takes it, shows the hand and tells its page of clicks (STN_CLICKED).
    SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) | SS_NOTIFY);
    SetWindowPos(m_hWnd, nullptr, 0, 0, fw::ScaleForWindow(m_hWnd, info.bmWidth),
                 fw::ScaleForWindow(m_hWnd, info.bmHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
  }
  return TRUE;
}

void CBitmapStatic::MoveTo(const RECT& rect) {
  if (m_hWnd == nullptr) return;
  SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CBitmapStatic::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client = GetClientRect();
  // The page's own background first, shifted so that the part behind this
  // control lands here.
  HWND parent = GetParent();
  if (parent != nullptr) {
    RECT r = GetRectInParent();
    POINT old;
    // Moving the origin back by the control's offset in its parent makes the parent's erase
    // handler draw, into this DC, the piece of background that sits behind the control.
    SetViewportOrgEx(dc, -r.left, -r.top, &old);
    ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
  }
  if (m_bitmap != nullptr) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, m_bitmap);
    // The bitmap's full size is stretched over the client area, which SetBitmap set to the scaled
    // size.
    TransparentBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, m_bitmapSize.cx, m_bitmapSize.cy,
                   m_transparent);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  EndPaint(m_hWnd, &ps);
  return 0;
}
