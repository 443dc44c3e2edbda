/*
 * Saves and restores a window's placement through the application's profile. SaveWindowRect reads
 * the placement of the window that GetLayoutOwner returns and writes it as six comma-separated
 * integers. LoadWindowRect parses that text, checks it and applies it over the window's current
 * placement. Both give FALSE and change nothing when there is no application object or no owner
 * window.
 */
#include "admin-utility/ui/ResizableState.h"

#include <cstdio>

#include "framework/Strings.h"
#include "framework/WinApp.h"

namespace {
const wchar_t kPlacementEntry[] = L"WindowPlacement";
}

BOOL CResizableState::SaveWindowRect(const wchar_t* section, BOOL rectangleOnly) {
  CWinApp* app = AfxGetApp();
  HWND window = GetLayoutOwner();
  if (app == nullptr || window == nullptr) return FALSE;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement)) return FALSE;
  const RECT& r = placement.rcNormalPosition;
  // With rectangleOnly the text always ends in SW_SHOWNORMAL and 0, so a later full load restores
  // a normal window whatever state it was saved in.
  UINT show = rectangleOnly ? SW_SHOWNORMAL : placement.showCmd;
  UINT flags = rectangleOnly ? 0 : placement.flags;
  // For example a window restored at 10,20 to 810,620 and shown normally is stored as
  // "10,20,810,620,1,0".
  std::wstring text = fw::FormatString(L"%d,%d,%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.top),
                                       static_cast<int>(r.right), static_cast<int>(r.bottom),
                                       static_cast<int>(show), static_cast<int>(flags));
  return app->WriteProfileString(section, kPlacementEntry, text.c_str());
}

BOOL CResizableState::LoadWindowRect(const wchar_t* section, BOOL rectangleOnly) {
  CWinApp* app = AfxGetApp();
  HWND window = GetLayoutOwner();
  if (app == nullptr || window == nullptr) return FALSE;
  std::wstring text = app->GetProfileString(section, kPlacementEntry, L"");
  int left = 0, top = 0, right = 0, bottom = 0, show = 0, flags = 0;
  wchar_t extra = 0;
  // The profile is user-writable: take exactly six numbers and a rectangle
  // that is not empty, or nothing.
  if (swscanf(text.c_str(), L"%d,%d,%d,%d,%d,%d%lc", &left, &top, &right, &bottom, &show, &flags, &extra) != 6)
    return FALSE;
  // A rectangle of zero or negative width or height, such as "100,0,50,80,...", is rejected before
  // the window is touched.
  if (right <= left || bottom <= top) return FALSE;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  // The current placement is read first so that the fields the profile does not carry keep their
  // present values.
  if (!GetWindowPlacement(window, &placement)) return FALSE;
  placement.rcNormalPosition = RECT{left, top, right, bottom};
  if (rectangleOnly) {
    // Only the rectangle: a visible window keeps its state, a hidden one
    // stays hidden.
    if (!::IsWindowVisible(window)) placement.showCmd = SW_HIDE;
  } else {
    // Of the stored flag bits only WPF_RESTORETOMAXIMIZED is kept; any other bit in the text is
    // dropped.
    placement.flags = static_cast<UINT>(flags) & WPF_RESTORETOMAXIMIZED;
    // A window is never brought back minimised.
    placement.showCmd = (show == SW_SHOWMAXIMIZED) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  }
  return SetWindowPlacement(window, &placement);
}
