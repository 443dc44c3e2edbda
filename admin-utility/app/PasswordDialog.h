#pragma once
// Asks for a base station's password.
#include <windows.h>

#include <string>

#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"

class PasswordDialog : public CDialog {
 public:
  explicit PasswordDialog(CWnd* parent = nullptr);

  // TRUE on OK, with the password as UTF-8; out is untouched otherwise.
  BOOL GetPassword(std::string& out);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  FilteredEditText m_passwordField;
  std::string m_password;
};
