#pragma once
// Small helpers for a dialog's controls. Each takes the dialog and a
// control id; a missing control does nothing (getters answer empty, 0 or -1).
// Texts leave and enter as UTF-8, the library's text.
#include <windows.h>

#include <string>

#include "common/StatusCode.h"

class CPropertySheet;
class CWnd;

// Control text as UTF-8 (empty when the control is missing), and back.
std::string GetDlgItemTextUtf8(HWND dialog, int id);
void SetDlgItemTextUtf8(HWND dialog, int id, const std::string& text);

// Cuts `text` from its end, one character at a time, until its UTF-8 form has
// at most `limit` bytes; returns the number of UTF-16 units removed.
int GetWindowTextUtf8Limited(std::wstring& text, int limit);

// UTF-8 to wide text (invalid input replaced, never refused).
StatusCode Utf8StringToCString(const std::string& utf8, std::wstring& out);

// "%ld" into the control.
void SetDlgItemNumber(HWND dialog, int id, long value);
// The control's text read as a decimal integer (0 when there is none).
long ReadDlgItemNumber(HWND dialog, int id);
// The same, strictly: TRUE only when the text is one whole number (blanks
// around it and a sign allowed) that fits a long; `out` is untouched
// otherwise. For fields whose every character counts ("10a" is no 10).
BOOL ReadDlgItemWholeNumber(HWND dialog, int id, long* out);

// CB_ADDSTRING, or CB_INSERTSTRING at `index` when index >= 0. The new row's
// index, or -1.
int AddComboStringUtf8(HWND dialog, int id, const std::string& text, int index = -1);
int AddComboStringResource(HWND dialog, int id, UINT stringId, int index = -1);
int GetComboCount(HWND dialog, int id);
int GetComboSelection(HWND dialog, int id);
void SetComboSelection(HWND dialog, int id, int index);
void ResetCombo(HWND dialog, int id);
void DeleteComboString(HWND dialog, int id, int index);
// Replaces the text of row `index` (delete and insert at the same place),
// keeping the selection.
void ReplaceComboString(HWND dialog, int id, int index, const std::wstring& text);

// BM_GETCHECK / BM_SETCHECK.
int GetDlgItemCheck(HWND dialog, int id);
void SetDlgItemCheck(HWND dialog, int id, int state);

// IP address control, host-order u32 (first part in the highest byte).
DWORD GetDlgItemIPAddress(HWND dialog, int id);
void SetDlgItemIPAddress(HWND dialog, int id, DWORD address);

void ShowDlgItem(HWND dialog, int id, BOOL show);
void EnableDlgItem(HWND dialog, int id, BOOL enable);
BOOL IsDlgItemEnabled(HWND dialog, int id);
void SetDlgItemFont(HWND dialog, int id, HFONT font, BOOL redraw = TRUE);
// WM_NEXTDLGCTL to the control.
void FocusDlgItem(HWND dialog, int id);

// Moves or grows a control by a pixel offset, in the dialog's client
// coordinates.
void MoveDlgItemBy(HWND dialog, int id, int dx, int dy);
void ResizeDlgItemBy(HWND dialog, int id, int dw, int dh);
// Invalidates the control and moves it to (x, y) in the dialog's client
// coordinates, size and z-order kept; a negative coordinate keeps the
// current one.
void MoveDlgItemTo(HWND dialog, int id, int x, int y);

// Sets a window's outer size (a negative value keeps the current one); with
// `animate` the size first steps from old to new along the sine of 0, 9, ...,
// 90 degrees, 10 ms apart.
void ResizeWindowAnimated(HWND window, int width, int height, BOOL animate);

// Creates `sheet` as a child of `dialog` and puts it in the rectangle of the
// placeholder control `placeholderId`. FALSE when the sheet was not made.
BOOL PlaceSheetInControl(CPropertySheet& sheet, CWnd* dialog, int placeholderId);
// After PlaceSheetInControl: the dialog takes the size of the sheet it
// holds. A sheet that came out larger than its placeholder (its tabs wrapped
// into a second row, say) pushes the controls below and to the right of the
// placeholder along and grows the dialog by as much, so that it covers
// nothing; a smaller one (fewer pages, one row of tabs) pulls them in and
// shrinks the dialog, so that no empty band is left around it.
void FitDialogToSheet(CPropertySheet& sheet, CWnd* dialog, int placeholderId);

// The first selected row of a list-view control, or -1.
int GetFirstSelectedListRow(HWND dialog, int id);

// Asks where to read or write one of the list tabs' tab-delimited text files,
// offering the file name `fileNameId`. FALSE when the user cancels.
BOOL ChooseListFile(HWND owner, UINT fileNameId, bool save, std::wstring* path);
