/*
 * Out-of-line members of the control wrappers. The text readers size a buffer from the length the
 * control reports, or grow it until the text fits. The list-view and tab inserts fill the
 * control's item struct and send its address by message. Each method acts on the wrapper's held
 * handle through SendMessage, so a handle must be attached first.
 */
#include "framework/Controls.h"

#include <vector>

// Asks for the length first and allocates one extra slot for the terminator. For a 5-character
// item the buffer holds 6 and the answer 5 trims it. An error or a zero length both give an empty
// string, so an empty item and a bad index look the same.
std::wstring CComboBox::GetLBText(int index) const {
  LRESULT n = SendMessage(CB_GETLBTEXTLEN, index);
  if (n == CB_ERR || n <= 0) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
  if (n == CB_ERR || n < 0) return std::wstring();
  return std::wstring(buffer.data(), static_cast<size_t>(n));
}

std::wstring CListBox::GetText(int index) const {
  LRESULT n = SendMessage(LB_GETTEXTLEN, index);
  if (n == LB_ERR || n <= 0) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessage(LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
  if (n == LB_ERR || n < 0) return std::wstring();
  return std::wstring(buffer.data(), static_cast<size_t>(n));
}

// The column's sub-item number is set equal to its insert position, so column n shows sub-item n.
// The answer is the new column's index, or -1.
int CListCtrl::InsertColumn(int index, const wchar_t* heading, int width, int format) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(heading);
  column.iSubItem = index;
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column)));
}

// The row travels in iItem and wParam stays 0. The control answers the index it actually used,
// which can differ in a sorted list, or -1.
int CListCtrl::InsertItem(int index, const wchar_t* text, LPARAM data) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(text);
  item.lParam = data;
  return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// Only iSubItem and pszText are read by this message; the row goes in wParam.
BOOL CListCtrl::SetItemText(int index, int subItem, const wchar_t* text) {
  LVITEMW item = {};
  item.iSubItem = subItem;
  item.pszText = const_cast<wchar_t*>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item)));
}

std::wstring CListCtrl::GetItemText(int index, int subItem) const {
  // The control copies at most the buffer's size and answers the length
  // copied; grow until the text is shorter than the buffer.
  std::vector<wchar_t> buffer(128);
  for (;;) {
    LVITEMW item = {};
    item.iSubItem = subItem;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    LRESULT n = SendMessage(LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
    if (n < 0) return std::wstring();
    // An answer of size-1 means the text may have been cut off. With 128 slots, a 127-character
    // answer doubles the buffer to 256 and asks again. Growth stops at 65536 slots, and whatever
    // was copied is returned.
    if (static_cast<size_t>(n) < buffer.size() - 1 || buffer.size() >= 65536)
      return std::wstring(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMW item = {};
  item.state = state;
  item.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item)));
}

// Answers 0 both for item data of 0 and for a failed lookup.
LPARAM CListCtrl::GetItemData(int index) const {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.lParam;
}

int CTabCtrl::InsertItem(int index, const wchar_t* text, LPARAM data) {
  TCITEMW item = {};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = const_cast<wchar_t*>(text);
  item.lParam = data;
  return static_cast<int>(SendMessage(TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item)));
}
