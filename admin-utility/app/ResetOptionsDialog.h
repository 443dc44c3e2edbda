#pragma once
// Asked when a station that was reset to its factory settings still holds
// configuration profiles: load the current profile back, replace it with the
// factory settings, or keep the factory settings as a new profile.
#include <windows.h>

#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"

class BaseStation;

class ResetOptionsDialog : public CDialog {
 public:
  ResetOptionsDialog(CWnd* parent, BaseStation& record);

  // Modal on the edited record; TRUE when OK applied the choice. On Cancel
  // the record is as it was.
  static BOOL Run(CWnd* parent, BaseStation& record);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void UpdateNameControls();

 private:
  BaseStation& m_record;
  FilteredEditText m_name;
};
