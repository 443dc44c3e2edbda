#pragma once
// Asks for a new password twice.
#include <windows.h>

#include <string>

#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"

class ChangePasswordDialog : public CDialog {
 public:
  // `limit`: the most either field takes (-1: no limit), in characters or,
  // with `limitInBytes`, in UTF-8 bytes; `titleId`: the title, which names
  // the password being set.
  ChangePasswordDialog(CWnd* parent, int limit, UINT titleId, BOOL limitInBytes = FALSE);

  // TRUE on "Change", with the new password as UTF-8; `out` is untouched
  // otherwise. `emptyAllowed`: an empty password may be set.
  BOOL Run(BOOL emptyAllowed, std::string& out);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  int m_limit;
  BOOL m_limitInBytes;
  UINT m_titleId;
  BOOL m_emptyAllowed;
  FilteredEditText m_password;
  FilteredEditText m_confirmation;
  std::string m_result;
};
