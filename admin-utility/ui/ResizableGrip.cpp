/*
 * Implements the size grip: an SBS_SIZEGRIP scroll bar, a child of the layout owner, placed at the
 * owner's bottom-right corner and shown by a count. CSizeGrip binds its own messages so that a
 * drag on it sizes the owner. It keeps its size in step with the system metrics and can be clipped
 * to a triangle or painted with its background masked out. CreateGripWindow must run before
 * PlaceGrip has any effect. The status word passed to ShowGripFor and HideGripFor belongs to the
 * caller, and each bit in it accounts for at most one reason in the count.
 */
#include "admin-utility/ui/ResizableGrip.h"

CResizableGrip::CSizeGrip::CSizeGrip()
    : m_size{0, 0},
      m_triangular(FALSE),
      m_transparent(FALSE),
      m_imageDC(nullptr),
      m_maskDC(nullptr),
      m_imageBitmap(nullptr),
      m_maskBitmap(nullptr) {
  ReadMetrics();
  // Every point on the grip reports the bottom sizing corner, mirrored for a right-to-left layout.
  BindMessage(WM_NCHITTEST, [this](WPARAM, LPARAM) -> LRESULT {
    return (GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
  });
  BindMessage(WM_NCLBUTTONDOWN, [this](WPARAM hit, LPARAM point) -> LRESULT {
    // The hit test above makes the grip a sizing border, but a sizing
    // border of a child sizes that child: the drag is handed to the window
    // the grip sizes, from the corner the grip stands for.
    if (hit != HTBOTTOMRIGHT && hit != HTBOTTOMLEFT) return Default();
    HWND owner = ::GetParent(m_hWnd);
    if (owner == nullptr) return Default();
    // SC_SIZE plus a WMSZ_ corner value starts the system's sizing loop on the owner from that
    // corner; `point` is passed on unchanged.
    const WPARAM corner = hit == HTBOTTOMLEFT ? WMSZ_BOTTOMLEFT : WMSZ_BOTTOMRIGHT;
    ::SendMessageW(owner, WM_SYSCOMMAND, SC_SIZE + corner, point);
    return 0;
  });
  // Answers as a static control, so dialog navigation does not treat the grip as an input control.
  BindMessage(WM_GETDLGCODE, [](WPARAM, LPARAM) -> LRESULT { return DLGC_STATIC; });
  BindMessage(WM_SETTINGCHANGE, [this](WPARAM, LPARAM) { return OnSettingChange(); });
  BindMessage(WM_DESTROY, [this](WPARAM, LPARAM) {
    DeleteTransparencyBitmaps();
    m_transparent = FALSE;
    return Default();
  });
  // An opaque grip is painted by the scroll bar itself; only a transparent one takes the masked
  // path.
  BindMessage(WM_PAINT, [this](WPARAM, LPARAM) { return m_transparent ? OnPaint() : Default(); });
}

CResizableGrip::CSizeGrip::~CSizeGrip() { DeleteTransparencyBitmaps(); }

void CResizableGrip::CSizeGrip::ReadMetrics() {
  m_size.cx = GetSystemMetrics(SM_CXVSCROLL);
  m_size.cy = GetSystemMetrics(SM_CYHSCROLL);
}

void CResizableGrip::CSizeGrip::CreateTransparencyBitmaps() {
  // Any earlier set is freed first, so calling this again after a metrics change gives bitmaps of
  // the new size. If GetDC fails, all four stay null and OnPaint draws nothing of its own.
  DeleteTransparencyBitmaps();
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return;
  m_imageDC = CreateCompatibleDC(dc);
  m_maskDC = CreateCompatibleDC(dc);
  m_imageBitmap = CreateCompatibleBitmap(dc, m_size.cx, m_size.cy);
  // The mask is monochrome, one plane of one bit per pixel, as the colour-to-mask BitBlt needs.
  m_maskBitmap = CreateBitmap(m_size.cx, m_size.cy, 1, 1, nullptr);
  ::ReleaseDC(m_hWnd, dc);
}

void CResizableGrip::CSizeGrip::DeleteTransparencyBitmaps() {
  if (m_imageDC) DeleteDC(m_imageDC);
  if (m_maskDC) DeleteDC(m_maskDC);
  if (m_imageBitmap) DeleteObject(m_imageBitmap);
  if (m_maskBitmap) DeleteObject(m_maskBitmap);
  m_imageDC = m_maskDC = nullptr;
  m_imageBitmap = m_maskBitmap = nullptr;
}

void CResizableGrip::CSizeGrip::ApplyTriangle() {
  if (m_hWnd == nullptr) return;
  if (m_triangular) {
    // Lower-left, lower-right and upper-right corners: the triangle below the diagonal from
    // bottom-left to top-right.
    POINT corners[3] = {{0, m_size.cy}, {m_size.cx, m_size.cy}, {m_size.cx, 0}};
    HRGN region = CreatePolygonRgn(corners, 3, WINDING);
    // The window owns the region from here on.
    if (region != nullptr && !SetWindowRgn(m_hWnd, region, FALSE)) DeleteObject(region);
  } else {
    SetWindowRgn(m_hWnd, nullptr, FALSE);
  }
  if (::IsWindowVisible(m_hWnd)) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CResizableGrip::CSizeGrip::OnSettingChange() {
  LRESULT result = Default();
  // Keep the bottom-right corner where it is while the metrics change.
  RECT rect = GetRectInParent();
  ReadMetrics();
  // The bitmaps and the region are both sized by m_size, so both are rebuilt after the new
  // metrics.
  if (m_transparent) CreateTransparencyBitmaps();
  if (m_triangular) ApplyTriangle();
  RECT moved = {rect.right - m_size.cx, rect.bottom - m_size.cy, rect.right, rect.bottom};
  MoveWindow(moved, TRUE);
  return result;
}

LRESULT CResizableGrip::CSizeGrip::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  if (dc != nullptr && m_imageDC != nullptr && m_maskDC != nullptr) {
    HGDIOBJ oldImage = SelectObject(m_imageDC, m_imageBitmap);
    HGDIOBJ oldMask = SelectObject(m_maskDC, m_maskBitmap);
    // The scroll bar draws itself into the image; the colour of its corner
    // pixel is the background that the mask makes see-through.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(m_imageDC), 0);
    // With this background colour set, the colour-to-monochrome BitBlt below sets mask bits where
    // image pixels match it and clears them elsewhere.
    SetBkColor(m_imageDC, GetPixel(m_imageDC, 0, 0));
    const int w = m_size.cx, h = m_size.cy;
    BitBlt(m_maskDC, 0, 0, w, h, m_imageDC, 0, 0, SRCCOPY);
    BitBlt(m_imageDC, 0, 0, w, h, m_maskDC, 0, 0, 0x220326);  // image AND NOT mask
    // The screen keeps its pixels where the mask is white and is cleared where the grip draws;
    // ORing in the masked image then fills those cleared pixels.
    BitBlt(dc, 0, 0, w, h, m_maskDC, 0, 0, SRCAND);
    BitBlt(dc, 0, 0, w, h, m_imageDC, 0, 0, SRCPAINT);
    SelectObject(m_maskDC, oldMask);
    SelectObject(m_imageDC, oldImage);
  }
  EndPaint(m_hWnd, &paint);
  return 0;
}

CResizableGrip::CResizableGrip() : m_showCount(0) {}

CResizableGrip::~CResizableGrip() = default;

BOOL CResizableGrip::CreateGripWindow(BOOL visible, BOOL triangular, BOOL transparent) {
  m_sizeGrip.ReadMetrics();
  RECT rect = {0, 0, m_sizeGrip.m_size.cx, m_sizeGrip.m_size.cy};
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | SBS_SIZEGRIP;
  if (!m_sizeGrip.CreateEx(0, L"SCROLLBAR", L"", style, rect, GetLayoutOwner(), 0)) return FALSE;
  SetGripTriangular(triangular);
  SetGripTransparent(transparent);
  // The count is set rather than added to, so it starts from this one reason or none whatever
  // Show/Hide calls came before.
  m_showCount = visible ? 1 : 0;
  PlaceGrip();
  return TRUE;
}

void CResizableGrip::ShowGripFor(DWORD& status, DWORD bit) {
  // Guarded by the caller's bit, so repeating ShowGripFor with the same bit adds one reason only;
  // HideGripFor mirrors this, so one bit never takes two reasons away.
  if ((status & bit) == 0) {
    ++m_showCount;
    status |= bit;
  }
}

void CResizableGrip::HideGripFor(DWORD& status, DWORD bit) {
  if ((status & bit) != 0) {
    --m_showCount;
    status &= ~bit;
  }
}

void CResizableGrip::PlaceGrip() {
  if (m_sizeGrip.m_hWnd == nullptr) return;
  RECT client = {};
  ::GetClientRect(GetLayoutOwner(), &client);
  UINT flags = SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  flags |= m_showCount >= 1 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  // Only the position follows the owner's client area; SWP_NOSIZE keeps the size set at creation
  // or by OnSettingChange. For example, a 300x200 client with a 17x17 grip puts the grip at
  // (283,183).
  SetWindowPos(m_sizeGrip.m_hWnd, HWND_BOTTOM, client.right - m_sizeGrip.m_size.cx,
               client.bottom - m_sizeGrip.m_size.cy, 0, 0, flags);
  // The owner's background is painted over the grip wherever the owner is
  // redrawn (the grip lies below every other child), so the grip draws
  // itself again after that.
  if (m_showCount >= 1) ::RedrawWindow(m_sizeGrip.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CResizableGrip::SetGripTriangular(BOOL on) {
  m_sizeGrip.m_triangular = on;
  m_sizeGrip.ApplyTriangle();
}

void CResizableGrip::SetGripTransparent(BOOL on) {
  // Compared as booleans, so any non-zero BOOL counts as the same TRUE, and repeating a setting
  // does not rebuild the bitmaps.
  if ((on != FALSE) == (m_sizeGrip.m_transparent != FALSE)) return;
  m_sizeGrip.m_transparent = on;
  if (on) m_sizeGrip.CreateTransparencyBitmaps();
  else m_sizeGrip.DeleteTransparencyBitmaps();
}
