#pragma once
// The soft-reset dialog of a station in soft-reset mode: a new password,
// optionally a WEP key, and whether to turn RADIUS authentication and access
// control off.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"

class SoftResetDialog : public CDialog {
 public:
  explicit SoftResetDialog(CWnd* parent = nullptr);

  // TRUE on OK with the five results (the password as UTF-8; key mode 0
  // without WEP, 1 for a 40-bit and 2 for a 128-bit key); on Cancel FALSE
  // and the outs are untouched.
  BOOL Run(std::string& password, std::vector<uint8_t>& key, uint32_t& keyMode, BOOL& disableRadius,
           BOOL& resetAccessControl);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  FilteredEditText m_passwordField;
  FilteredEditText m_confirmField;
  FilteredEditText m_wepPasswordField;
  FilteredEditText m_wepConfirmField;

  std::string m_password;
  std::vector<uint8_t> m_key;
  uint32_t m_keyMode = 0;
  BOOL m_disableRadius = FALSE;
  BOOL m_resetAccessControl = FALSE;
};
