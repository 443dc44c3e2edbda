#pragma once
// The wizard's artwork and its fixed pixel distances are drawn for 96 DPI;
// on a screen of another DPI they grow with the text.
#include <windows.h>

// The screen's DPI (96 when it cannot be read).
int ScreenDpi(HWND window);
// `pixels` at 96 DPI, in the pixels of `window`'s screen.
int ScaleForDpi(HWND window, int pixels);
