#pragma once
// What the small dialogs of this folder need from the UI support classes:
// their messages, the program's version text and limited text fields.
#include <windows.h>

#include <string>

#include "basestation/core/StatusCode.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"

namespace adminapp {

// One message with OK, the dialog left as it is.
int ShowMessage(UINT messageId);

// The "ProductVersion" text of the program's own version resource.
StatusCode ProductVersionText(std::wstring& out);

// A dialog's edit field with a length limit in characters and, for
// addresses, only the characters a host name may hold.
class TextField : public CEdit {
 public:
  void Bind(CDialog& dialog, UINT id, int limit, bool hostName = false);
  std::string TextUtf8() const;
};

}  // namespace adminapp
