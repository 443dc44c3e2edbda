#pragma once
// Pixel figures at the window's DPI.
//
// Both programs declare themselves DPI-aware (resources/shared/
// Program.manifest), so at 150 % the system draws their dialogs in a larger
// font and larger dialog units, and leaves every figure given in pixels as
// it is. The design's pixel figures (column widths, margins, offsets) are
// 96-DPI values: pass each through ScaleForWindow before use, or it shrinks
// against the text around it.
#include <windows.h>

namespace fw {

// The logical DPI of the window (96 is 100 %, 144 is 150 %); the system's
// for nullptr.
UINT GetWindowDpi(HWND hwnd);

// `pixelsAt96` at `dpi`, rounded to the nearest pixel (negative figures
// alike).
int ScaleForDpi(int pixelsAt96, UINT dpi);

// `pixelsAt96` at the DPI of `hwnd`.
int ScaleForWindow(HWND hwnd, int pixelsAt96);

}  // namespace fw
