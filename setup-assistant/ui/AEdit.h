#pragma once
// CAEdit: the wizard's filtering edit. It refuses forbidden characters and
// keeps the text within a maximum length, counted in characters or in the
// UTF-8 bytes the station stores. Only what the user types or pastes is
// filtered: a text the program sets (a station's existing name, say) is
// shown as it is, so that nothing is changed and written back unnoticed.
#include <windows.h>

#include <string>

#include "setup-assistant/ui/WizardControls.h"

class CAEdit : public CDrawFixEdit {
 public:
  CAEdit();

  // Called once after construction. maxLength 0: no limit.
  void SetUp(int maxLength, const wchar_t* forbidden, BOOL countUtf8Bytes);

  int GetMaxLength() const { return m_maxLength; }
  // Does `text` fit the maximum?
  bool Fits(const std::wstring& text) const;

 protected:
  // Tells the user that a keystroke or a paste was refused.
  virtual void Beep();

 private:
  LRESULT OnChar(WPARAM ch, LPARAM flags);
  LRESULT OnPaste();
  bool IsForbidden(wchar_t c) const;
  size_t Length(const std::wstring& text) const;
  // The text without the current selection, and where the selection was.
  std::wstring TextWithoutSelection(int* start, int* end) const;

  int m_maxLength;
  BOOL m_countUtf8Bytes;
  std::wstring m_forbidden;
};
