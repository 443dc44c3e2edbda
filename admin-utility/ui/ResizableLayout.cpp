/*
 * Moves and resizes the owner's anchored children, and paints the owner's background only where
 * children do not cover it. Each child is stored with two anchors, given in percent of the owner's
 * client size, and with margins measured when it was anchored, so its edges keep those offsets
 * from the anchored points as the owner resizes. LayoutChildren batches all moves in one
 * DeferWindowPos pass and then repaints where children were and are. BuildClippingRegion and
 * PaintBackgroundClipped cut clipping children out of the background. Children may answer a
 * registered message to report their own clipping and refresh needs; the rest fall back to rules
 * by window class and style.
 */
#include "admin-utility/ui/ResizableLayout.h"

#include <commctrl.h>

#include <atomic>
#include <utility>

namespace {

// Cached id of the registered message; it stays zero until RegisterResizeSupportMessage has run,
// and it is atomic so that threads reading and storing it do not race.
std::atomic<UINT> gResizeSupportMessage{0};

UINT ResizeSupportMessage() {
  UINT message = gResizeSupportMessage.load();
  // Registers on first use. Registering the same name again returns the same id, so threads racing
  // here store one value.
  return message != 0 ? message : RegisterResizeSupportMessage();
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void AddRectToRegion(HRGN region, const RECT& rect) {
  HRGN part = CreateRectRgnIndirect(&rect);
  // A failing CreateRectRgnIndirect leaves the region as it was.
  if (part == nullptr) return;
  CombineRgn(region, region, part, RGN_OR);
  DeleteObject(part);
}

// Integer percent of an extent: the product first, the division truncated
// toward zero.
LONG Percent(LONG anchor, LONG extent) { return anchor * extent / 100; }

bool IsClass(const CResizableLayout::LayoutInfo& entry, const wchar_t* name) { return entry.className == name; }

// The static-control rules of the refresh decision, for a change dw x dh.
BOOL StaticWantsRefresh(DWORD style, int dw, int dh) {
  // Static types are told apart by their number within SS_TYPEMASK. For types 0 to 2,
  // SS_CENTERIMAGE makes even a height-only change refresh; for example, type 1 with dw=0 and dh=5
  // refreshes only with that style.
  const DWORD type = style & SS_TYPEMASK;
  const bool centerImage = (style & SS_CENTERIMAGE) != 0;
  switch (type) {
    case 3: case 7: case 8: case 9: case 14: case 15: case 18:
      return TRUE;
    case 0: case 1: case 2:
      return dw != 0 || centerImage;
    case 12:
      // With an ellipsis style, type 12 follows the rule of types 0 to 2; without one, it
      // refreshes only when it is centred and its height changed.
      if (style & SS_ELLIPSISMASK) return dw != 0 || centerImage;
      return centerImage && dh != 0;
    default:
      return FALSE;  // 4, 5, 6, 10, 11, 13, 16, 17 and every type from 19 on
  }
}

}  // namespace

UINT RegisterResizeSupportMessage() {
  UINT message = RegisterWindowMessageW(L"WMU_RESIZESUPPORT");
  gResizeSupportMessage.store(message);
  return message;
}

CResizableLayout::~CResizableLayout() = default;

RECT CResizableLayout::ChildRectInOwner(HWND child) {
  RECT rect = {};
  ::GetWindowRect(child, &rect);
  // Converts both corners at once from screen coordinates to the owner's client coordinates.
  MapWindowPoints(HWND_DESKTOP, GetLayoutOwner(), reinterpret_cast<POINT*>(&rect), 2);
  // A right-to-left owner maps the corners mirrored.
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  return rect;
}

void CResizableLayout::AddAnchoredChild(HWND child, SIZE topLeft, SIZE bottomRight) {
  if (child == nullptr || !::IsWindow(child)) return;
  LayoutInfo entry;
  entry.hWnd = child;
  // A failed GetClassNameW leaves the name empty, so no class-specific rule matches the child.
  wchar_t className[261] = {};
  GetClassNameW(child, className, 261);
  entry.className = className;

  RECT client = {};
  GetLayoutClientRect(&client);
  RECT rect = ChildRectInOwner(child);
  // Measured from the layout client rect's origin, the same origin ComputeChildRect adds back with
  // OffsetRect.
  OffsetRect(&rect, -client.left, -client.top);

  // A kAnchorNone bottom-right anchor copies the top-left one, so the child moves but keeps its
  // size.
  if (bottomRight.cx == kAnchorNone.cx && bottomRight.cy == kAnchorNone.cy) bottomRight = topLeft;
  const LONG width = Width(client), height = Height(client);
  entry.topLeftAnchor = topLeft;
  entry.bottomRightAnchor = bottomRight;
  // Margins are the child's offsets from its anchored points. In a 400-wide client, a right edge
  // at x=350 anchored at 100 gets a margin of 350-400=-50, so at a width of 600 it lands at 550.
  entry.topLeftMargin.cx = rect.left - Percent(topLeft.cx, width);
  entry.topLeftMargin.cy = rect.top - Percent(topLeft.cy, height);
  entry.bottomRightMargin.cx = rect.right - Percent(bottomRight.cx, width);
  entry.bottomRightMargin.cy = rect.bottom - Percent(bottomRight.cy, height);

  // The properties are filled before the entry is stored, so a child anchored again is asked
  // again.
  QueryResizeSupport(entry);
  auto known = m_index.find(child);
  if (known != m_index.end()) {
    // Anchoring a child again replaces its entry rather than moving it twice.
    m_anchored[known->second] = entry;
    return;
  }
  m_anchored.push_back(entry);
  // m_index maps each child to its position in m_anchored; ClearAnchors empties both together, so
  // the stored positions stay valid.
  m_index[child] = m_anchored.size() - 1;
}

void CResizableLayout::AddAnchoredChild(UINT controlId, SIZE topLeft, SIZE bottomRight) {
  HWND owner = GetLayoutOwner();
  if (owner == nullptr) return;
  AddAnchoredChild(::GetDlgItem(owner, static_cast<int>(controlId)), topLeft, bottomRight);
}

void CResizableLayout::AddLayoutCallback(UINT_PTR callbackId) {
  LayoutInfo entry;
  // A callback entry starts with no window or anchors. The LayoutCallback shown here returns
  // FALSE, so LayoutChildren and BuildClippingRegion skip its entries.
  entry.callbackId = callbackId;
  m_callbacks.push_back(entry);
}

void CResizableLayout::ClearAnchors() {
  m_index.clear();
  m_anchored.clear();
  m_callbacks.clear();
}

const CResizableLayout::LayoutInfo* CResizableLayout::FindAnchoredChild(HWND child) const {
  auto it = m_index.find(child);
  // The pointer points into m_anchored and stays valid only until the next push_back in
  // AddAnchoredChild or until ClearAnchors.
  return it == m_index.end() ? nullptr : &m_anchored[it->second];
}

BOOL CResizableLayout::QueryResizeSupport(LayoutInfo& entry) {
  // A non-zero reply means the child filled entry.properties itself through the pointer. Otherwise
  // the child gets a fixed clipping decision and is asked about refresh on every move.
  if (::SendMessageW(entry.hWnd, ResizeSupportMessage(), kResizeSupportProperties,
                     reinterpret_cast<LPARAM>(&entry.properties)) != 0) {
    entry.supportsMessage = TRUE;
    return TRUE;
  }
  entry.properties.askClipping = FALSE;
  entry.properties.clipping = WantsClipping(entry);
  entry.properties.askRefresh = TRUE;
  // In the fallback, the return value is the clipping decision; for a child that answers the
  // message, it is TRUE whatever it reported.
  return entry.properties.clipping;
}

BOOL CResizableLayout::WantsClipping(const LayoutInfo& entry) {
  if (entry.supportsMessage) {
    BOOL clipping = FALSE;
    if (::SendMessageW(entry.hWnd, ResizeSupportMessage(), kResizeSupportClipping,
                       reinterpret_cast<LPARAM>(&clipping)) != 0)
      return clipping;
  }
  const DWORD style = static_cast<DWORD>(GetWindowLongW(entry.hWnd, GWL_STYLE));
  if (IsClass(entry, TOOLBARCLASSNAMEW)) return (style & TBSTYLE_TRANSPARENT) ? FALSE : TRUE;
  if (IsClass(entry, L"Button")) {
    // The low four bits of the style hold the button type.
    const DWORD type = style & 0xF;
    if (type == BS_GROUPBOX) return FALSE;
    if (type == BS_OWNERDRAW) {
      RECT rect = {};
      ::GetWindowRect(entry.hWnd, &rect);
      // An owner-drawn button that reports HTTRANSPARENT at its top-left corner, passed in screen
      // coordinates, is treated as see-through, so the background is painted under it.
      LRESULT hit = ::SendMessageW(entry.hWnd, WM_NCHITTEST, 0, MAKELPARAM(rect.left, rect.top));
      if (hit == HTTRANSPARENT) return FALSE;
    }
    return TRUE;
  }
  if (IsClass(entry, L"Static")) {
    switch (style & SS_TYPEMASK) {
      case 0: case 1: case 2: case 4: case 5: case 6: case 11: case 12: case 14: case 16: case 17:
        return TRUE;
      case 3: case 15:
        return (style & SS_CENTERIMAGE) ? FALSE : TRUE;
      default:
        return FALSE;  // 7, 8, 9, 10, 13 and every type above 17
    }
  }
  // Every other class clips, so no background is painted under it.
  return TRUE;
}

BOOL CResizableLayout::WantsRefresh(const LayoutInfo& entry, const RECT& oldRect, const RECT& newRect) {
  if (entry.supportsMessage) {
    // The refresh field starts TRUE, so a child that answers without setting it is redrawn.
    ResizeSupportRefresh query = {TRUE, oldRect, newRect};
    if (::SendMessageW(entry.hWnd, ResizeSupportMessage(), kResizeSupportRefresh,
                       reinterpret_cast<LPARAM>(&query)) != 0)
      return query.refresh;
  }
  const int dw = Width(newRect) - Width(oldRect);
  const int dh = Height(newRect) - Height(oldRect);
  // A move without a size change never asks for a refresh under these rules.
  if (dw == 0 && dh == 0) return FALSE;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(entry.hWnd, GWL_STYLE));
  BOOL refresh = FALSE;
  if (IsClass(entry, L"Static")) refresh = StaticWantsRefresh(style, dw, dh);
  if (IsClass(entry, L"ListBox") && dw >= 1) {
    // A list scrolled to its right end must redraw when it grows wider, or
    // the newly shown columns stay empty.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (GetScrollInfo(entry.hWnd, SB_HORZ, &info)) {
      // limit is the last position that still shows a full page. A range of 0 to 199 with a
      // 50-wide page gives 150; at position 120, growing 40 wider passes it, so the list
      // refreshes.
      const int limit = info.nMax - (static_cast<int>(info.nPage) - 1);
      if (limit >= 1 && info.nPos + dw > limit) return TRUE;
    }
  }
  return refresh;
}

void CResizableLayout::GetLayoutClientRect(RECT* rect) {
  *rect = RECT{};
  ::GetClientRect(GetLayoutOwner(), rect);
}

// Returning FALSE tells both callers to skip the entry.
BOOL CResizableLayout::LayoutCallback(LayoutInfo&) { return FALSE; }

void CResizableLayout::ComputeChildRect(LayoutInfo& entry, const RECT& clientRect, RECT* outRect,
                                        UINT* outFlags) {
  const RECT current = ChildRectInOwner(entry.hWnd);
  const LONG width = Width(clientRect), height = Height(clientRect);
  RECT next;
  // The inverse of AddAnchoredChild's margins: the anchored point plus the margin, then shifted by
  // the client origin.
  next.left = Percent(entry.topLeftAnchor.cx, width) + entry.topLeftMargin.cx;
  next.top = Percent(entry.topLeftAnchor.cy, height) + entry.topLeftMargin.cy;
  next.right = Percent(entry.bottomRightAnchor.cx, width) + entry.bottomRightMargin.cx;
  next.bottom = Percent(entry.bottomRightAnchor.cy, height) + entry.bottomRightMargin.cy;
  OffsetRect(&next, clientRect.left, clientRect.top);

  const BOOL refresh =
      entry.properties.askRefresh ? WantsRefresh(entry, current, next) : entry.properties.refresh;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  // SWP_NOCOPYBITS makes the system drop the child's old client pixels instead of copying them to
  // the new place.
  if (refresh) flags |= SWP_NOCOPYBITS;
  // With both flags set, place() skips a child that neither moves nor changes size.
  if (next.left == current.left && next.top == current.top) flags |= SWP_NOMOVE;
  if (Width(next) == Width(current) && Height(next) == Height(current)) flags |= SWP_NOSIZE;
  *outRect = next;
  *outFlags = flags;
}

void CResizableLayout::LayoutChildren() {
  RECT client = {};
  GetLayoutClientRect(&client);
  // The count only sizes the batch at the start.
  HDWP defer = BeginDeferWindowPos(static_cast<int>(m_anchored.size() + m_callbacks.size()));
  // What the moved children left and what they took, redrawn once they are
  // all in place.
  HRGN changed = CreateRectRgn(0, 0, 0, 0);
  auto place = [&defer, changed, this](const LayoutInfo& entry, const RECT& rect, UINT flags) {
    // A child that neither moves nor resizes adds nothing to the redraw region.
    if ((flags & (SWP_NOSIZE | SWP_NOMOVE)) == (SWP_NOSIZE | SWP_NOMOVE)) return;
    if (changed != nullptr) {
      // The old rectangle is read before the move is queued, since deferred moves take effect only
      // at EndDeferWindowPos.
      const RECT old = ChildRectInOwner(entry.hWnd);
      AddRectToRegion(changed, old);
      AddRectToRegion(changed, rect);
    }
    if (defer != nullptr) {
      // A failed DeferWindowPos gives the batch up; the rest is placed one
      // by one instead of being lost.
      defer = DeferWindowPos(defer, entry.hWnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), flags);
      if (defer != nullptr) return;
    }
    SetWindowPos(entry.hWnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), flags);
  };
  for (LayoutInfo& entry : m_anchored) {
    // A child destroyed since it was anchored would make DeferWindowPos
    // fail and drop every position gathered so far.
    if (!::IsWindow(entry.hWnd)) continue;
    RECT rect;
    UINT flags;
    ComputeChildRect(entry, client, &rect, &flags);
    place(entry, rect, flags);
  }
  for (LayoutInfo& entry : m_callbacks) {
    // LayoutCallback runs first, so it can fill entry.hWnd and the anchors before the window is
    // checked.
    if (!LayoutCallback(entry) || !::IsWindow(entry.hWnd)) continue;
    RECT rect;
    UINT flags;
    ComputeChildRect(entry, client, &rect, &flags);
    place(entry, rect, flags);
  }
  if (defer != nullptr) EndDeferWindowPos(defer);
  if (changed != nullptr) {
    // The pixels a moved child carries along are only right where nothing
    // else shows through it: a group box carries the labels inside it, a
    // list's header keeps its old right edge, and the owner's background
    // under a see-through child is never erased. So the owner repaints
    // where children were and are, and those children and theirs repaint
    // whole; the clipped background keeps this from flickering.
    ::RedrawWindow(GetLayoutOwner(), nullptr, changed, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    DeleteObject(changed);
  }
}

void CResizableLayout::CombineChildRegion(LayoutInfo& entry, HRGN region) {
  const RECT rect = ChildRectInOwner(entry.hWnd);
  HRGN child = CreateRectRgn(0, 0, 0, 0);
  if (child == nullptr) return;
  // A child with its own window region adds that shape, shifted from window-relative to owner
  // coordinates; otherwise its whole rectangle is used.
  const int kind = GetWindowRgn(entry.hWnd, child);
  if (kind == SIMPLEREGION || kind == COMPLEXREGION) OffsetRgn(child, rect.left, rect.top);
  else SetRectRgn(child, rect.left, rect.top, rect.right, rect.bottom);
  const BOOL clipping = entry.properties.askClipping ? WantsClipping(entry) : entry.properties.clipping;
  // Clipping children are cut out of the background; see-through ones are ORed back in, so a later
  // see-through child restores background even where an earlier clipping sibling cut it out.
  CombineRgn(region, region, child, clipping ? RGN_DIFF : RGN_OR);
  DeleteObject(child);
}

void CResizableLayout::BuildClippingRegion(HRGN* outRegion) {
  HWND owner = GetLayoutOwner();
  RECT client = {};
  ::GetClientRect(owner, &client);
  HRGN region = CreateRectRgnIndirect(&client);
  *outRegion = region;
  if (region == nullptr) return;
  for (LayoutInfo& entry : m_anchored) {
    // Hidden children neither cut nor add, so their area keeps whatever the region already held
    // there.
    if (::IsWindowVisible(entry.hWnd)) CombineChildRegion(entry, region);
  }
  for (LayoutInfo& entry : m_callbacks) {
    if (LayoutCallback(entry) && ::IsWindowVisible(entry.hWnd))
      CombineChildRegion(entry, region);
  }
  if (GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) OffsetRgn(region, -1, 0);
}

void CResizableLayout::PaintBackgroundClipped(HDC dc) {
  HWND owner = GetLayoutOwner();
  HBRUSH brush = nullptr;
  // A dialog-class owner is asked for its brush with WM_CTLCOLORDLG, so its own colour handler
  // decides; other windows use their class brush.
  if (GetClassLongW(owner, GCW_ATOM) == 0x8002) {  // the dialog class
    brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(owner, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(owner)));
  } else {
    brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(owner, GCLP_HBRBACKGROUND));
  }
  // A class brush may be a system colour index plus one, which FillRgn does
  // not take.
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(brush);
  // For example, a class brush of COLOR_WINDOW+1 becomes GetSysColorBrush(COLOR_WINDOW); any
  // larger value is used as a brush handle.
  if (value != 0 && value <= COLOR_MENUBAR + 1) brush = GetSysColorBrush(static_cast<int>(value - 1));
  // With no brush from either source, the face colour is used.
  if (brush == nullptr) brush = GetSysColorBrush(COLOR_3DFACE);
  HRGN region = nullptr;
  BuildClippingRegion(&region);
  // Without a region nothing is painted, though OnEraseBkgnd still reports the background as
  // erased.
  if (region == nullptr) return;
  FillRgn(dc, region, brush);
  // Only the region is freed here; the brush is not deleted, since it comes from the class, the
  // system or the dialog's handler.
  DeleteObject(region);
}
