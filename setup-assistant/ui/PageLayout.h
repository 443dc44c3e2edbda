#pragma once
// Layout helpers of the wizard's pages: controls found by id on a page (or
// the sheet), moved and shown in screen coordinates. A missing control makes
// each of them do nothing (an empty rectangle for GetControlScreenRect).
#include <windows.h>

#include <cstddef>
#include <initializer_list>

// Moves control `id` of `parent` so that its top-left corner is that of
// `screenRect`, keeping its size and z-order.
void MoveControlTo(HWND parent, UINT id, const RECT& screenRect);
// Shows or hides every listed control.
void ShowControls(HWND parent, const UINT* ids, size_t count, bool show);
void ShowControls(HWND parent, std::initializer_list<UINT> ids, bool show);
// A control's rectangle in screen coordinates; empty when it is missing.
RECT GetControlScreenRect(HWND parent, UINT id);
// Moves control `a` so that its top is control `b`'s top, keeping its left
// edge and size.
void AlignControlTop(HWND parent, UINT a, UINT b);
// Invalidates on `sheet` the union of the listed controls of `page`, so
// that the sheet's background is painted again behind them.
void InvalidateControls(HWND sheet, HWND page, const UINT* ids, size_t count);
void InvalidateControls(HWND sheet, HWND page, std::initializer_list<UINT> ids);
