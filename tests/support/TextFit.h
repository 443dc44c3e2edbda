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
  const DWORD buttonType = style & BS_TYPEMASK;
  const bool checkOrRadio = button && (style & BS_PUSHLIKE) == 0 &&
                            (buttonType == BS_CHECKBOX || buttonType == BS_AUTOCHECKBOX || buttonType == BS_3STATE ||
                             buttonType == BS_AUTO3STATE || buttonType == BS_RADIOBUTTON ||
                             buttonType == BS_AUTORADIOBUTTON);
  const bool groupBox = button && buttonType == BS_GROUPBOX;
  UINT format = DT_CALCRECT | DT_EXPANDTABS;
  if (!button && (style & SS_NOPREFIX)) format |= DT_NOPREFIX;
  // Push buttons keep their caption off the border and the focus rectangle;
  // a check box's or radio button's caption starts after its box; a group
  // box's caption sits between the ends of its frame.
  int inset = 0;
  if (checkOrRadio)
    inset = GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE) * 2;
  else if (groupBox)
    inset = 2 * GetSystemMetrics(SM_CXMENUCHECK);
  else if (button)
    inset = 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
  const DWORD staticType = style & SS_TYPEMASK;
  const bool oneLine = button ? !(style & BS_MULTILINE) : (staticType == SS_LEFTNOWORDWRAP || staticType == SS_SIMPLE);
  RECT measured{0, 0, client.right - inset, 0};
  DrawTextW(dc, text, -1, &measured, format | (oneLine ? DT_SINGLELINE : DT_WORDBREAK));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (groupBox) client.bottom = measured.bottom;  // only the caption's line counts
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
