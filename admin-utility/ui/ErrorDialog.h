#pragma once
// ErrorDialog: the one message box of the Admin Utility (template IDD_ERROR).
// Every message the program shows goes through its static helpers, which run
// the dialog modally over the main window and return the DoModal result
// (IDOK when the user pressed OK).
#include <windows.h>

#include <string>

#include "common/StatusCode.h"
#include "framework/Dialog.h"

class ErrorDialog : public CDialog {
 public:
  explicit ErrorDialog(CWnd* parent = nullptr);

  // Text string `messageId` as it stands; a non-zero code is shown below it.
  static INT_PTR ShowMessage(UINT messageId, StatusCode code = 0, BOOL withCancel = FALSE);
  // String `messageId` used as a printf-style format for the further
  // arguments (wide formats: %s takes a wide string, %S a narrow one).
  static INT_PTR ShowMessageFormatted(UINT messageId, StatusCode code, BOOL withCancel, ...);
  // Title string `titleId`, formatted text `messageId`, the note icon, no code.
  static INT_PTR Ask(UINT titleId, UINT messageId, BOOL withCancel, ...);
  // An operation's status: kCanceledErr shows nothing and answers IDOK;
  // kProtocolBadPasswordErr and kNoMemoryErr have texts of their own; any other
  // status shows `messageId`. The status is the code shown.
  static INT_PTR ShowError(UINT messageId, StatusCode status, BOOL withCancel = FALSE);

  BOOL OnInitDialog() override;

  std::wstring m_message;
  StatusCode m_code;      // 0: no code line
  BOOL m_withCancel;
  std::wstring m_title;   // empty: the template's
  UINT m_iconId;          // 0: the template's icon
};
