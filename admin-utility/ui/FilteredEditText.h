#pragma once
// FilteredEditText: an edit control that filters what is typed, pasted or
// set, and limits its length in characters or in UTF-8 bytes (for fields
// whose text the station stores in a fixed number of UTF-8 bytes). A refused
// character or a cut text beeps.
//
// Attach it to a dialog's edit control with SubclassDlgItem (or DDX_Control).
#include <windows.h>

#include <string>

#include "framework/Controls.h"

class FilteredEditText : public CEdit {
 public:
  // Removes from `text` what the field refuses; TRUE when nothing was.
  typedef BOOL (*FilterFunction)(std::wstring& text, LPARAM context);
  // Special values of SetFilter.
  static const FilterFunction kNoFilter;        // (-1) everything accepted
  static const FilterFunction kHostNameFilter;  // (-2) letters, digits, "." and "-"

  FilteredEditText();

  void SetFilter(FilterFunction filter, LPARAM context = 0);
  // limit -1: none. inUtf8Bytes: the limit counts the UTF-8 bytes of the
  // text, else its characters.
  void SetLengthLimit(int limit, BOOL inUtf8Bytes = FALSE);
  int GetLengthLimit() const { return m_limit; }
  BOOL IsLimitInUtf8Bytes() const { return m_limitInUtf8; }

  // The filter applied to a text (TRUE when nothing was removed).
  BOOL FilterText(std::wstring& text) const;
  // Does `text` fit the length limit?
  bool FitsLimit(const std::wstring& text) const;

  // The built-in host-name filter.
  static BOOL HostNameFilter(std::wstring& text, LPARAM context);

 protected:
  // Tells the user that something was refused or cut.
  virtual void Beep();

 private:
  LRESULT OnChar(WPARAM ch, LPARAM flags);
  LRESULT OnPaste();
  LRESULT OnSetText(const wchar_t* text);
  // Sets the control's text past this class's own checks.
  void SetTextUnchecked(const std::wstring& text);

  int m_limit;
  BOOL m_limitInUtf8;
  FilterFunction m_filter;  // nullptr: none
  LPARAM m_context;
};
