#pragma once
// ErrorDialog: the one message box of the Admin Utility (template IDD_ERROR).
// Every message, question and report the program shows goes through its
// static helpers, which run the dialog modally, centred over the window the
// user works in, and return the DoModal result (IDOK when the user pressed
// OK). The dialog lays itself out for its text: the icon at the top left,
// the text beside it, the error code right below the text, the buttons
// centred below both.
//
// Which helper for which kind:
//   - an operation failed:  ShowError(IDS_ACCESS_FAILED, status) (or the
//     context of FailureTexts.h, IDS_UPLOAD_FAILED after sending software,
//     IDS_RESET_ACCESS_FAILED where the factory-default password was
//     used): the error icon, the text the status calls for, its code,
//     under the program's name. A cancelled operation (kCanceledErr) shows
//     nothing.
//   - a message about input or a missing file: ShowMessage(id): the warning
//     icon and the text under the program's name (ShowMessageFormatted with
//     printf arguments); with a non-zero code it shows as an error.
//   - a question: Ask(titleId, messageId, TRUE, ...): the question icon,
//     Yes and No (answered IDOK and IDCANCEL, so Escape says No); go on
//     only when it answers IDOK. ShowMessage with Cancel and no code asks
//     under the program's name in the same way. Ask without Cancel shows
//     something the user asked to see, with the information icon.
//   - a text made at run time (the several-station report): ShowText with
//     its title and the system icon of its kind (IDI_INFORMATION,
//     IDI_WARNING).
// The framework's own message boxes (AfxMessageBox) come here as well once
// the program installs ShowFrameworkMessage (fw::SetMessageBoxHandler).
#include <windows.h>

#include <string>

#include "common/StatusCode.h"
#include "framework/Dialog.h"

class ErrorDialog : public CDialog {
 public:
  explicit ErrorDialog(CWnd* parent = nullptr);

  // Text string `messageId` as it stands; a non-zero code is shown below it.
  // With Cancel and no code the message is a question and looks like Ask's
  // (the note title and icon).
  static INT_PTR ShowMessage(UINT messageId, StatusCode code = 0, BOOL withCancel = FALSE);
  // String `messageId` used as a printf-style format for the further
  // arguments (wide formats: %s takes a wide string, %S a narrow one).
  static INT_PTR ShowMessageFormatted(UINT messageId, StatusCode code, BOOL withCancel, ...);
  // A warning made at run time, shown as ShowMessage shows a string.
  static INT_PTR ShowMessageText(const std::wstring& text);
  // Title string `titleId`, formatted text `messageId`, the note icon, no code.
  static INT_PTR Ask(UINT titleId, UINT messageId, BOOL withCancel, ...);
  // An operation's status: kCanceledErr shows nothing and answers IDOK;
  // statuses with a text of their own show it (FailureTextId), any other
  // status shows `messageId`. The status is the code shown.
  static INT_PTR ShowError(UINT messageId, StatusCode status, BOOL withCancel = FALSE);
  // A text made at run time, under `title`, with a system icon (IDI_...).
  static INT_PTR ShowText(const std::wstring& title, const std::wstring& text, LPCWSTR systemIcon,
                          BOOL withCancel = FALSE);
  // For fw::SetMessageBoxHandler: OK, OK/Cancel and Yes/No boxes in this
  // dialog, under the program's name; 0 leaves other kinds to the system's
  // box.
  static int ShowFrameworkMessage(const wchar_t* text, UINT type);

  BOOL OnInitDialog() override;

  std::wstring m_message;
  StatusCode m_code;      // 0: no code line
  BOOL m_withCancel;
  std::wstring m_title;   // empty: the template's
  UINT m_iconId;          // an icon of the program's; 0: m_systemIcon
  // A system icon (IDI_...); nullptr: the error icon with a code, the
  // warning icon without.
  LPCWSTR m_systemIcon;
  BOOL m_question;  // OK and Cancel read Yes and No

 private:
  HICON ChooseIcon() const;
  // Places the controls around the text and sizes the dialog to them.
  void LayOut(HICON icon);
};
