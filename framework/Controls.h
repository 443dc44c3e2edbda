// Thin wrappers over the stock controls: each is a CWnd holding the control's
// handle, with the control's messages as methods. Attach a control by handle
// (Attach / the HWND constructor) to call it, or SubclassDlgItem when its
// messages are to be handled (a filtering edit, for one).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "framework/Wnd.h"

// Static control that shows an icon or a bitmap; each setter answers the image handle it replaced,
// or null.
class CStatic : public CWnd {
 public:
  CStatic() = default;
  explicit CStatic(HWND hwnd) : CWnd(hwnd) {}
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
};

// Check state uses the BST_ values; Click behaves as a user click, so the parent gets the button's
// BN_CLICKED notification.
class CButton : public CWnd {
 public:
  CButton() = default;
  explicit CButton(HWND hwnd) : CWnd(hwnd) {}
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
  void Click() { SendMessage(BM_CLICK); }
};

class CEdit : public CWnd {
 public:
  CEdit() = default;
  explicit CEdit(HWND hwnd) : CWnd(hwnd) {}
  void SetLimitText(UINT maxChars) { SendMessage(EM_LIMITTEXT, maxChars); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  // Positions are character offsets and end is one past the last selected character, so equal
  // values mean a caret with nothing selected.
  void GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
  }
  // start 0 with end -1 selects all the text.
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, start, end); }
  void ReplaceSel(const wchar_t* text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
  }
  // Reads the style bit directly; EM_SETREADONLY in SetReadOnly changes that same bit.
  BOOL GetReadOnly() const { return (GetWindowLongW(m_hWnd, GWL_STYLE) & ES_READONLY) != 0; }
  void SetReadOnly(BOOL readOnly = TRUE) { SendMessage(EM_SETREADONLY, readOnly); }
};

// Indices are zero-based; the int results are CB_ERR (-1) on failure, and a sorted combo may place
// an added string at any index.
class CComboBox : public CWnd {
 public:
  CComboBox() = default;
  explicit CComboBox(HWND hwnd) : CWnd(hwnd) {}
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, index)); }
  int AddString(const wchar_t* text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int InsertString(int index, const wchar_t* text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(int index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  // startAfter -1 searches from the top; the search is not case-sensitive and wraps back to the
  // start.
  int FindStringExact(int startAfter, const wchar_t* text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, startAfter, reinterpret_cast<LPARAM>(text)));
  }
  std::wstring GetLBText(int index) const;
  // A bad index answers CB_ERR, which cannot be told apart from item data equal to -1.
  LRESULT GetItemData(int index) const { return SendMessage(CB_GETITEMDATA, index); }
  int SetItemData(int index, LPARAM data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, index, data));
  }
};

// Same conventions as the combo box, with LB_ERR (-1) for failures.
class CListBox : public CWnd {
 public:
  CListBox() = default;
  explicit CListBox(HWND hwnd) : CWnd(hwnd) {}
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, index)); }
  int AddString(const wchar_t* text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(int index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  std::wstring GetText(int index) const;
};

class CListCtrl : public CWnd {
 public:
  CListCtrl() = default;
  explicit CListCtrl(HWND hwnd) : CWnd(hwnd) {}
  int InsertColumn(int index, const wchar_t* heading, int width, int format = LVCFMT_LEFT);
  int InsertItem(int index, const wchar_t* text, LPARAM data = 0);
  BOOL SetItemText(int index, int subItem, const wchar_t* text);
  std::wstring GetItemText(int index, int subItem) const;
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, index)); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // start -1 begins before the first item; flags such as LVNI_SELECTED pick the next item that
  // matches, and -1 means none is left.
  int GetNextItem(int start, UINT flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, start, MAKELPARAM(flags, 0)));
  }
  int GetSelectedCount() const { return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  BOOL SetItemState(int index, UINT state, UINT mask);
  // Only the state bits named in mask come back.
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, index, mask));
  }
  LPARAM GetItemData(int index) const;
  // wParam 0 makes `style` replace every extended style bit; the answer is the previous extended
  // styles.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
  }
};

// Tab control; the item index is zero-based and -1 marks no selection.
class CTabCtrl : public CWnd {
 public:
  CTabCtrl() = default;
  explicit CTabCtrl(HWND hwnd) : CWnd(hwnd) {}
  int InsertItem(int index, const wchar_t* text, LPARAM data = 0);
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, index)); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  // larger TRUE: the window rectangle that holds a display area `rect`;
  // FALSE: the display area of a window rectangle `rect`.
  void AdjustRect(BOOL larger, RECT* rect) const {
    SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect));
  }
  // If the message fails, the rectangle stays all zeros.
  RECT GetItemRect(int index) const {
    RECT rect = {};
    SendMessage(TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    return rect;
  }
};

// Adds nothing to CWnd; it serves as a typed handle for a scroll bar.
class CScrollBar : public CWnd {
 public:
  CScrollBar() = default;
  explicit CScrollBar(HWND hwnd) : CWnd(hwnd) {}
};
