/*
 * Thin wrappers over Win32 dialog controls and MFC property sheets for the utility's windows. Each
 * helper finds its control by id through Item, which gives null for a null dialog or a missing id;
 * the helper then does nothing or returns a neutral value (empty text, 0, -1 or FALSE). Text
 * crosses the boundary as UTF-8 and is converted to and from wide text with the framework's
 * conversion functions, and UTF-8 length limits reuse CutTextToUtf8Limit. Layout helpers work in
 * dialog client coordinates through RectInDialog. PlaceSheetInControl puts a property sheet where
 * a placeholder stands, and FitDialogToSheet then shifts the other controls and grows the dialog
 * by however much the sheet's size differs from the placeholder's.
 */
#include "admin-utility/ui/DialogHelpers.h"

#include <algorithm>

#include <commctrl.h>
#include <commdlg.h>

#include <cerrno>
#include <cmath>
#include <cwchar>

#include <utility>

#include "admin-utility/lib/TextHelpers.h"
#include "basestation/core/TextConversion.h"
#include "basestation/core/TextParsers.h"
#include "framework/FileDialog.h"
#include "framework/PropertySheet.h"
#include "framework/Strings.h"
#include "framework/Wnd.h"
#include "resources/admin-utility/resource.h"

namespace {

// A null dialog gives null without a system call; a missing id gives null from GetDlgItem, so each
// caller's single null check covers both cases.
HWND Item(HWND dialog, int id) { return dialog != nullptr ? ::GetDlgItem(dialog, id) : nullptr; }

// The buffer has one extra slot for the terminator and is then cut to what GetWindowTextW actually
// copied; an empty text or a failed call gives an empty string.
std::wstring WindowTextOf(HWND window) {
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(window, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// Maps both corners from screen to dialog client coordinates. If the mapping leaves left greater
// than right, as in a mirrored layout, the swap restores left <= right so that widths stay
// positive.
RECT RectInDialog(HWND dialog, HWND control) {
  RECT rect = {};
  ::GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  return rect;
}

}  // namespace

std::string GetDlgItemTextUtf8(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return std::string();
  return fw::WideToUtf8(WindowTextOf(control));
}

void SetDlgItemTextUtf8(HWND dialog, int id, const std::string& text) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return;
  SetWindowTextW(control, fw::Utf8ToWide(text).c_str());
}

// Cuts text in place so that its UTF-8 form fits limit; a negative limit counts as 0 and empties
// it. Returns the UTF-16 units removed, and text is reassigned only when something was cut.
int GetWindowTextUtf8Limited(std::wstring& text, int limit) {
  std::u16string wide = fw::ToU16(text);
  size_t removed = CutTextToUtf8Limit(wide, limit < 0 ? 0 : static_cast<size_t>(limit));
  if (removed != 0) text = fw::ToWide(wide);
  return static_cast<int>(removed);
}

// out is changed only on kNoErr; any other status from the converter is passed on unchanged.
StatusCode Utf8StringToCString(const std::string& utf8, std::wstring& out) {
  std::u16string wide;
  StatusCode status = Utf8StringToCString(utf8, wide, TextErrorStyle::kLibraryStatus);
  if (status == kNoErr) out = fw::ToWide(wide);
  return status;
}

void SetDlgItemNumber(HWND dialog, int id, long value) {
  HWND control = Item(dialog, id);
  if (control != nullptr) SetWindowTextW(control, fw::FormatString(L"%ld", value).c_str());
}

// Leading blanks are skipped before the digits go to ParseDecimalInteger; a missing control reads
// as 0.
long ReadDlgItemNumber(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return 0;
  std::string text = fw::WideToUtf8(WindowTextOf(control));
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return static_cast<long>(ParseDecimalInteger(text.c_str() + i, text.size() - i));
}

// Stricter than ReadDlgItemNumber: optional blanks and sign, then at least one digit, and only
// blanks after the number. "12 " gives 12, while "12a", "" and "-" give FALSE. out is written only
// on success.
BOOL ReadDlgItemWholeNumber(HWND dialog, int id, long* out) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return FALSE;
  const std::wstring text = WindowTextOf(control);
  const wchar_t* p = text.c_str();
  while (*p == L' ' || *p == L'\t') ++p;
  // Checking for a digit right after an optional sign blocks inputs that wcstol would read as 0
  // without any error, such as "" or "+ 5".
  const wchar_t* digits = (*p == L'-' || *p == L'+') ? p + 1 : p;
  if (*digits < L'0' || *digits > L'9') return FALSE;
  wchar_t* end = nullptr;
  // errno is cleared first so that an ERANGE left over from an earlier call is not mistaken for an
  // overflow here; "99999999999" overflows a 32-bit long and gives FALSE.
  errno = 0;
  const long value = std::wcstol(p, &end, 10);
  if (errno == ERANGE) return FALSE;
  while (*end == L' ' || *end == L'\t') ++end;
  if (*end != 0) return FALSE;
  *out = value;
  return TRUE;
}

// A non-negative index inserts at that row and a negative one appends. The control's answer is the
// new row, or CB_ERR or CB_ERRSPACE; a missing control gives -1. wide stays alive across the
// SendMessageW call that reads it.
int AddComboStringUtf8(HWND dialog, int id, const std::string& text, int index) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return -1;
  std::wstring wide = fw::Utf8ToWide(text);
  LPARAM p = reinterpret_cast<LPARAM>(wide.c_str());
  return static_cast<int>(index >= 0 ? SendMessageW(control, CB_INSERTSTRING, index, p)
                                     : SendMessageW(control, CB_ADDSTRING, 0, p));
}

int AddComboStringResource(HWND dialog, int id, UINT stringId, int index) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return -1;
  std::wstring text = fw::LoadResString(stringId);
  LPARAM p = reinterpret_cast<LPARAM>(text.c_str());
  return static_cast<int>(index >= 0 ? SendMessageW(control, CB_INSERTSTRING, index, p)
                                     : SendMessageW(control, CB_ADDSTRING, 0, p));
}

int GetComboCount(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  return control != nullptr ? static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0)) : 0;
}

int GetComboSelection(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  return control != nullptr ? static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)) : -1;
}

void SetComboSelection(HWND dialog, int id, int index) {
  if (HWND control = Item(dialog, id)) SendMessageW(control, CB_SETCURSEL, index, 0);
}

void ResetCombo(HWND dialog, int id) {
  if (HWND control = Item(dialog, id)) SendMessageW(control, CB_RESETCONTENT, 0, 0);
}

void DeleteComboString(HWND dialog, int id, int index) {
  if (HWND control = Item(dialog, id)) SendMessageW(control, CB_DELETESTRING, index, 0);
}

// Combo boxes have no replace message, so the row is deleted and reinserted at the same index.
// Item data is read before the deletion and copied onto the new row, and the earlier selection
// index is set again because deleting the selected row clears it.
void ReplaceComboString(HWND dialog, int id, int index, const std::wstring& text) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return;
  int selection = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  LRESULT data = SendMessageW(control, CB_GETITEMDATA, index, 0);
  // A failed delete, for example on an index out of range, leaves the control untouched.
  if (SendMessageW(control, CB_DELETESTRING, index, 0) == CB_ERR) return;
  LRESULT row = SendMessageW(control, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
  if (row >= 0 && data != CB_ERR) SendMessageW(control, CB_SETITEMDATA, row, data);
  SendMessageW(control, CB_SETCURSEL, selection, 0);
}

int GetDlgItemCheck(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  return control != nullptr ? static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

void SetDlgItemCheck(HWND dialog, int id, int state) {
  if (HWND control = Item(dialog, id)) SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

// The IP address control packs the first field into the highest byte, the record's form and not
// the network order the text helpers take. A missing control gives 0.
DWORD GetDlgItemIPAddress(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  DWORD address = 0;
  if (control != nullptr) SendMessageW(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  return address;
}

void SetDlgItemIPAddress(HWND dialog, int id, DWORD address) {
  if (HWND control = Item(dialog, id)) SendMessageW(control, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}

void ShowDlgItem(HWND dialog, int id, BOOL show) {
  if (HWND control = Item(dialog, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void EnableDlgItem(HWND dialog, int id, BOOL enable) {
  if (HWND control = Item(dialog, id)) ::EnableWindow(control, enable);
}

BOOL IsDlgItemEnabled(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  return control != nullptr ? ::IsWindowEnabled(control) : FALSE;
}

void SetDlgItemFont(HWND dialog, int id, HFONT font, BOOL redraw) {
  if (HWND control = Item(dialog, id))
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
}

void FocusDlgItem(HWND dialog, int id) {
  // WM_NEXTDLGCTL with TRUE in lParam moves focus through the dialog manager, so default-button
  // highlighting follows, which a plain SetFocus does not do.
  if (HWND control = Item(dialog, id)) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// Moves relative to the current place in client coordinates; the size is kept.
void MoveDlgItemBy(HWND dialog, int id, int dx, int dy) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return;
  RECT rect = RectInDialog(dialog, control);
  SetWindowPos(control, nullptr, rect.left + dx, rect.top + dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ResizeDlgItemBy(HWND dialog, int id, int dw, int dh) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return;
  RECT rect = RectInDialog(dialog, control);
  SetWindowPos(control, nullptr, 0, 0, rect.right - rect.left + dw, rect.bottom - rect.top + dh,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A negative x or y keeps that coordinate: x -1 and y 40 move the control only vertically. The
// control is invalidated so that it repaints at its new place.
void MoveDlgItemTo(HWND dialog, int id, int x, int y) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return;
  RECT rect = RectInDialog(dialog, control);
  ::InvalidateRect(control, nullptr, TRUE);
  SetWindowPos(control, nullptr, x < 0 ? rect.left : x, y < 0 ? rect.top : y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A negative width or height keeps that dimension. The animation takes 11 steps (0 to 90 degrees
// by 9) on a sine curve, sleeping 10 ms each: going from 100 to 200 wide, 9 degrees gives f of
// about 0.156 and a width of 115.
void ResizeWindowAnimated(HWND window, int width, int height, BOOL animate) {
  if (window == nullptr) return;
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  const int oldWidth = rect.right - rect.left, oldHeight = rect.bottom - rect.top;
  const int newWidth = width < 0 ? oldWidth : width;
  const int newHeight = height < 0 ? oldHeight : height;
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (animate) {
    const double kPi = 3.14159265358979323846;
    for (int degrees = 0; degrees <= 90; degrees += 9) {
      const double f = std::sin(degrees * kPi / 180.0);
      SetWindowPos(window, nullptr, 0, 0, oldWidth + static_cast<int>((newWidth - oldWidth) * f),
                   oldHeight + static_cast<int>((newHeight - oldHeight) * f), flags);
      UpdateWindow(window);
      Sleep(10);
    }
  }
  // The final exact call sets the target size, since the truncation inside the steps can leave the
  // window short of it, and it also serves the case without animation.
  SetWindowPos(window, nullptr, 0, 0, newWidth, newHeight, flags);
}

// Creates the sheet as a child of the dialog and puts its top-left corner on the placeholder's,
// placed right after the placeholder in Z-order; the size is left to FitDialogToSheet. FALSE only
// when the dialog has no window or creation fails, and a missing placeholder still gives TRUE.
BOOL PlaceSheetInControl(CPropertySheet& sheet, CWnd* dialog, int placeholderId) {
  if (dialog == nullptr || dialog->m_hWnd == nullptr) return FALSE;
  if (!sheet.Create(dialog)) return FALSE;
  HWND placeholder = Item(dialog->m_hWnd, placeholderId);
  if (placeholder != nullptr) {
    RECT rect = RectInDialog(dialog->m_hWnd, placeholder);
    SetWindowPos(sheet.m_hWnd, placeholder, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return TRUE;
}

// Must follow PlaceSheetInControl so that the sheet's top-left corner matches the placeholder's.
// dx and dy are how far the sheet's right and bottom edges pass the placeholder's: a placeholder
// right edge of 300 and a sheet right edge of 320 give dx 20.
void FitDialogToSheet(CPropertySheet& sheet, CWnd* dialog, int placeholderId) {
  if (dialog == nullptr || dialog->m_hWnd == nullptr || sheet.m_hWnd == nullptr) return;
  HWND placeholder = Item(dialog->m_hWnd, placeholderId);
  if (placeholder == nullptr) return;
  const RECT planned = RectInDialog(dialog->m_hWnd, placeholder);
  const RECT placed = RectInDialog(dialog->m_hWnd, sheet.m_hWnd);
  const int dx = placed.right - planned.right;
  const int dy = placed.bottom - planned.bottom;
  if (dx == 0 && dy == 0) return;
  for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child == sheet.m_hWnd || child == placeholder) continue;
    const RECT r = RectInDialog(dialog->m_hWnd, child);
    // Controls beside the sheet move with its right edge, and so do those
    // below it that stand on its right half (OK and Cancel).
    const bool below = r.top >= planned.bottom;
    // Compares doubled centers to avoid halving: a placeholder spanning 10 to 300 sums to 310, and
    // a button spanning 200 to 260 sums to 460, so it is on the right half.
    const bool rightHalf = r.left + r.right > planned.left + planned.right;
    // A control whose left edge is at or past the placeholder's right edge moves horizontally even
    // when above the sheet; one below on the left half only moves down.
    const int moveX = r.left >= planned.right || (below && rightHalf) ? dx : 0;
    const int moveY = below ? dy : 0;
    if (moveX != 0 || moveY != 0)
      SetWindowPos(child, nullptr, r.left + moveX, r.top + moveY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT window = {};
  ::GetWindowRect(dialog->m_hWnd, &window);
  // The whole window, frame included, grows by dx and dy, or shrinks when the sheet came out
  // smaller than the placeholder.
  SetWindowPos(dialog->m_hWnd, nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int GetFirstSelectedListRow(HWND dialog, int id) {
  HWND control = Item(dialog, id);
  if (control == nullptr) return -1;
  // A start of -1 searches from the first row; -1 is returned when nothing is selected.
  return static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

// Open and save use the same options: filter, default extension and suggested file name all come
// from string resources, and save chooses which dialog runs. The result is that dialog's return
// value.
BOOL ChooseListFile(HWND owner, UINT fileNameId, bool save, std::wstring* path) {
  fw::FileDialogOptions options;
  options.owner = owner;
  options.filter = fw::LoadResString(IDS_LIST_FILE_FILTER);
  options.defaultExtension = fw::LoadResString(IDS_LIST_FILE_EXTENSION);
  options.fileName = fw::LoadResString(fileNameId);
  options.flags = OFN_ENABLESIZING;
  return save ? fw::RunSaveFileDialog(options, path) : fw::RunOpenFileDialog(options, path);
}
