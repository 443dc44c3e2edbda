/*
 * Gives the wizard's edits and buttons handlers that run the default window procedure first and
 * then invalidate the control's rectangle on the sheet, which is taken to be the parent of the
 * control's page. Gives the combo box lookups by tag, using each item's data.
 */
#include "setup-assistant/ui/WizardControls.h"

#include "setup-assistant/ui/PageLayout.h"

CDrawFixEdit::CDrawFixEdit() {
  auto thenRepaint = [this](WPARAM, LPARAM) {
    // The control handles the message first, so the repaint shows the new text or focus state.
    LRESULT result = Default();
    RepaintOnSheet();
    return result;
  };
  BindMessage(WM_KILLFOCUS, thenRepaint);
  BindMessage(WM_KEYUP, thenRepaint);
  // Every way the text changes: what the edit would report as EN_UPDATE.
  for (UINT message : {WM_SETTEXT, WM_PASTE, WM_CUT, WM_CLEAR, WM_UNDO, EM_REPLACESEL})
    BindMessage(message, thenRepaint);
}

void CDrawFixEdit::RepaintOnSheet() const {
  HWND page = GetParent();
  if (page == nullptr) return;
  InvalidateControls(::GetParent(page), page, {static_cast<UINT>(GetDlgCtrlID(m_hWnd))});
}

CFocusFixButton::CFocusFixButton() {
  BindMessage(WM_KILLFOCUS, [this](WPARAM, LPARAM) {
    LRESULT result = Default();
    HWND page = GetParent();
    if (page != nullptr)
      InvalidateControls(::GetParent(page), page, {static_cast<UINT>(GetDlgCtrlID(m_hWnd))});
    return result;
  });
}

int CTaggedComboBox::AddItem(const wchar_t* text, uint32_t tag) {
  int index = AddString(text);
  // When the add fails there is no new item, so no data is set.
  if (index >= 0) SetItemData(index, static_cast<LPARAM>(tag));
  return index;
}

int CTaggedComboBox::InsertItem(int index, const wchar_t* text, uint32_t tag) {
  int at = InsertString(index, text);
  if (at >= 0) SetItemData(at, static_cast<LPARAM>(tag));
  return at;
}

int CTaggedComboBox::FindTag(uint32_t tag) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (static_cast<uint32_t>(GetItemData(i)) == tag) return i;
  return -1;
}

bool CTaggedComboBox::SelectTag(uint32_t tag) {
  const int index = FindTag(tag);
  if (index < 0) return false;
  SetCurSel(index);
  return true;
}

uint32_t CTaggedComboBox::GetSelectedTag() const {
  const int index = GetCurSel();
  if (index < 0) return kNoTag;
  return static_cast<uint32_t>(GetItemData(index));
}
