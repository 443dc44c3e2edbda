/*
 * Finds controls by id with GetDlgItem and moves, shows or measures them in screen coordinates.
 * Coordinates are converted to client coordinates only when a control is moved. InvalidateControls
 * joins the listed controls' screen rectangles into one and has the sheet repaint that area
 * together with its children. The initializer-list overloads pass on to the pointer-and-count
 * versions.
 */
#include "setup-assistant/ui/PageLayout.h"

#include <vector>

void MoveControlTo(HWND parent, UINT id, const RECT& screenRect) {
  HWND control = GetDlgItem(parent, static_cast<int>(id));
  if (control == nullptr) return;
  POINT p = {screenRect.left, screenRect.top};
  HWND owner = GetParent(control);
  if (owner != nullptr) ScreenToClient(owner, &p);
  SetWindowPos(control, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowControls(HWND parent, const UINT* ids, size_t count, bool show) {
  for (size_t i = 0; i < count; ++i) {
    HWND control = GetDlgItem(parent, static_cast<int>(ids[i]));
    if (control != nullptr) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  }
}

void ShowControls(HWND parent, std::initializer_list<UINT> ids, bool show) {
  ShowControls(parent, ids.begin(), ids.size(), show);
}

RECT GetControlScreenRect(HWND parent, UINT id) {
  RECT rect = {0, 0, 0, 0};
  HWND control = GetDlgItem(parent, static_cast<int>(id));
  if (control != nullptr) GetWindowRect(control, &rect);
  return rect;
}

void AlignControlTop(HWND parent, UINT a, UINT b) {
  HWND first = GetDlgItem(parent, static_cast<int>(a));
  HWND second = GetDlgItem(parent, static_cast<int>(b));
  if (first == nullptr || second == nullptr) return;
  RECT ra, rb;
  GetWindowRect(first, &ra);
  GetWindowRect(second, &rb);
  // Only the top of `b` is taken. MoveControlTo reads just the left and top, so `a` keeps its left
  // edge and its size.
  RECT target = {ra.left, rb.top, ra.right, rb.bottom};
  MoveControlTo(parent, a, target);
}

void InvalidateControls(HWND sheet, HWND page, const UINT* ids, size_t count) {
  if (sheet == nullptr) return;
  RECT all = {0, 0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    RECT r = GetControlScreenRect(page, ids[i]);
    // A missing control gives an empty rectangle and adds nothing to the union.
    if (IsRectEmpty(&r)) continue;
    UnionRect(&all, &all, &r);
  }
  // Nothing is redrawn when none of the listed controls was found.
  if (IsRectEmpty(&all)) return;
  // The rectangle's two corners are mapped from the screen to the sheet's client coordinates.
  MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&all), 2);
  // The children paint themselves again over the sheet's background.
  RedrawWindow(sheet, &all, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void InvalidateControls(HWND sheet, HWND page, std::initializer_list<UINT> ids) {
  InvalidateControls(sheet, page, ids.begin(), ids.size());
}
