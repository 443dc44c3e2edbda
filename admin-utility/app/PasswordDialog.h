#pragma once
// Asks for a base station's password.
#include <windows.h>

#include <string>

#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"

// The most a base-station password may hold, in the UTF-8 bytes the session
// header carries it in (32 bytes, the last kept for the terminator): every
// field that sets or asks one counts bytes, since a password cut on the
// wire would never match the one the station stored.
constexpr int kStationPasswordLimitBytes = 31;

class PasswordDialog : public CDialog {
 public:
  explicit PasswordDialog(CWnd* parent = nullptr);

  // The line above the field, which names the station (or stations) the
  // password is for; empty keeps the template's.
  void SetPrompt(const std::wstring& prompt) { m_prompt = prompt; }

  // TRUE on OK, with the password as UTF-8; out is untouched otherwise.
  BOOL GetPassword(std::string& out);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  FilteredEditText m_passwordField;
  std::wstring m_prompt;
  std::string m_password;
};
