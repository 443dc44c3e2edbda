/*
 * Scales pixel counts drawn for 96 DPI by the screen's horizontal DPI; for example, 20 pixels at
 * 144 DPI become 30.
 */
#include "setup-assistant/ui/Scaling.h"

int ScreenDpi(HWND window) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return 96;
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : 96;
}

int ScaleForDpi(HWND window, int pixels) { return MulDiv(pixels, ScreenDpi(window), 96); }
