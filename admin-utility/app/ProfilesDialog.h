#pragma once
// The list of a record's profiles, with Duplicate, Rename and Delete; and the
// check of a new profile name that these and the window's "New Profile..."
// share.
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/Dialog.h"

class BaseStation;

// What ValidateNewProfileName looks at: the record's profiles, less the one
// being renamed (keep: its index, or -1).
struct ProfileNameCheck {
  const BaseStation* record;
  int32_t keep;
};

// The EditStringDialog validator of profile names: a name that another
// profile has is refused with a message. `context` is a ProfileNameCheck.
BOOL ValidateNewProfileName(const std::string& name, void* context);

class ProfilesDialog : public CDialog {
 public:
  ProfilesDialog(CWnd* parent, BaseStation& record);

  // TRUE when closed with Done. The record's profiles change as the user
  // works; the window shows them again afterwards.
  static BOOL Run(CWnd* parent, BaseStation& record);

  BOOL OnInitDialog() override;

  void OnDuplicate();
  void OnRename();
  void OnDelete();

 private:
  int SelectedRow() const;
  void UpdateButtons();
  void InsertRow(int index, const std::string& name);

  BaseStation& m_record;
};
