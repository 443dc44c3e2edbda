// Whether a control's text fits it, measured with the control's own font:
// what the tests of every DPI ask of labels, values and buttons.
#pragma once

#include <windows.h>

#include <string>

namespace guitest {

struct TextFit {
  bool fits = true;
  SIZE needed{0, 0};     // what the text takes
  SIZE available{0, 0};  // the room it has
};

// A static control's text, wrapped as the control wraps it (unless it is a
// one-line kind), or a button's one-line caption inside its border.
inline TextFit MeasureTextFit(HWND control) {
  TextFit fit;
  wchar_t cls[32] = {};
  GetClassNameW(control, cls, 32);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  wchar_t text[1024] = {};
  GetWindowTextW(control, text, 1024);
  if (text[0] == 0) return fit;
  RECT client{};
  GetClientRect(control, &client);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const bool button = lstrcmpiW(cls, L"Button") == 0;
  UINT format = DT_CALCRECT | DT_EXPANDTABS;
  if (!button && (style & SS_NOPREFIX)) format |= DT_NOPREFIX;
  // Push buttons keep their caption off the border and the focus rectangle.
  const int inset = button ? 2 * (GetSystemMetrics(SM_CXEDGE) + 2) : 0;
  const bool oneLine =
      button || (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP || (style & SS_TYPEMASK) == SS_SIMPLE;
  RECT measured{0, 0, client.right - inset, 0};
  DrawTextW(dc, text, -1, &measured, format | (oneLine ? DT_SINGLELINE : DT_WORDBREAK));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  fit.needed = SIZE{measured.right, measured.bottom};
  fit.available = SIZE{client.right - inset, client.bottom};
  fit.fits = fit.needed.cx <= fit.available.cx && fit.needed.cy <= fit.available.cy;
  return fit;
}

inline std::string Describe(const TextFit& fit) {
  return "needs " + std::to_string(fit.needed.cx) + "x" + std::to_string(fit.needed.cy) + ", has " +
         std::to_string(fit.available.cx) + "x" + std::to_string(fit.available.cy);
}

}  // namespace guitest
