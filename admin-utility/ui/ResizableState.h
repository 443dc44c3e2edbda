#pragma once
// CResizableState: a window's placement kept as text in the application's
// profile, under the value "WindowPlacement" of a section the caller names:
// "left,top,right,bottom,showCmd,flags" of the normal (restored) rectangle.
#include <windows.h>

class CResizableState {
 public:
  CResizableState() = default;
  virtual ~CResizableState() = default;

  // rectangleOnly: the show state is neither saved nor restored (the
  // stored text then carries SW_SHOWNORMAL).
  BOOL SaveWindowRect(const wchar_t* section, BOOL rectangleOnly);
  // FALSE when nothing usable is stored; the window then stays as it is.
  BOOL LoadWindowRect(const wchar_t* section, BOOL rectangleOnly);

 protected:
  virtual HWND GetLayoutOwner() = 0;
};
