#pragma once
// Asks for one short text (a profile's name) under a title and a label of
// the caller's choosing; a validator may refuse what was typed.
#include <windows.h>

#include <string>

#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"

class EditStringDialog : public CDialog {
 public:
  // Answers TRUE to accept the text (UTF-8); a refusing validator tells the
  // user why itself.
  typedef BOOL (*Validator)(const std::string& text, void* context);

  EditStringDialog(CWnd* parent, UINT titleId, UINT labelId, const std::string& text, int limit,
                   Validator validator, void* context);

  // TRUE on OK, with the text; `text` is untouched otherwise. A negative
  // limit: none; else the most characters the field takes.
  static BOOL Run(CWnd* parent, UINT titleId, UINT labelId, std::string& text, int limit, Validator validator,
                  void* context);

  BOOL OnInitDialog() override;
  void OnOK() override;
  const std::string& Text() const { return m_text; }

 private:
  UINT m_titleId;
  UINT m_labelId;
  std::string m_text;
  int m_limit;
  Validator m_validator;
  void* m_context;
  FilteredEditText m_field;
};
