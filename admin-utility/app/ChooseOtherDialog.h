#pragma once
// Asks for the address ("host[:port]") and password of a station that the
// chooser did not find.
#include <windows.h>

#include <string>

#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"

class ChooseOtherDialog : public CDialog {
 public:
  explicit ChooseOtherDialog(CWnd* parent = nullptr);

  // TRUE on OK, with both texts as UTF-8; the outs are untouched otherwise.
  BOOL Run(std::string& address, std::string& password);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // Says what is wrong with the typed address and puts the keyboard there,
  // the text selected for correction.
  void RefuseAddress(UINT messageId, const std::wstring& typed);

  FilteredEditText m_addressField;
  FilteredEditText m_passwordField;
  std::string m_address;
  std::string m_password;
};
