#include "framework/Dpi.h"

namespace fw {

UINT GetWindowDpi(HWND hwnd) {
  // Windows 10 tells each window's DPI (monitors may differ); before it, one
  // DPI holds for the whole system.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const GetDpiForWindowFn forWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (hwnd != nullptr && forWindow != nullptr) {
    const UINT dpi = forWindow(hwnd);
    if (dpi != 0) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

int ScaleForDpi(int pixelsAt96, UINT dpi) {
  return MulDiv(pixelsAt96, static_cast<int>(dpi), 96);
}

int ScaleForWindow(HWND hwnd, int pixelsAt96) { return ScaleForDpi(pixelsAt96, GetWindowDpi(hwnd)); }

}  // namespace fw
