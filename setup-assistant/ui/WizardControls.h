#pragma once
// The wizard's small control classes. The pages paint the sheet's artwork
// behind their controls, so controls that change how they look (focus
// rectangles, caret, text) ask the sheet to paint that part again.
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/Controls.h"

// An edit control that repaints its place on the sheet after it lost the
// focus, after each key release and after each change of its text.
class CDrawFixEdit : public CEdit {
 public:
  CDrawFixEdit();

 protected:
  // Invalidates this control's rectangle on the sheet (its page's parent).
  void RepaintOnSheet() const;
};

// A button that repaints its place on the sheet after it lost the focus.
class CFocusFixButton : public CButton {
 public:
  CFocusFixButton();
};

// A combo box whose items each carry a 32-bit tag as their item data.
class CTaggedComboBox : public CComboBox {
 public:
  static constexpr uint32_t kNoTag = 0xFFFFFFFFu;

  // The index of the new item, or CB_ERR.
  int AddItem(const wchar_t* text, uint32_t tag);
  int InsertItem(int index, const wchar_t* text, uint32_t tag);
  // The index of the first item with `tag`, or -1.
  int FindTag(uint32_t tag) const;
  // Selects the first item with `tag`; false when there is none (the
  // selection is then left as it was).
  bool SelectTag(uint32_t tag);
  // The tag of the selected item; kNoTag without a selection.
  uint32_t GetSelectedTag() const;
};
