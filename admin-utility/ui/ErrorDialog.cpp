#include "admin-utility/ui/ErrorDialog.h"

#include <cstdarg>

#include "basestation/core/ConfigMessage.h"
#include "framework/Controls.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// The window a message belongs to: the one the user is working in (a
// dialog refusing its OK, say), so that it waits behind the message and
// takes the keyboard back after it. Without such a window, the framework's
// choice: the main window.
HWND MessageOwner() {
  HWND active = ::GetActiveWindow();
  if (active != nullptr && ::IsWindowEnabled(active) && ::IsWindowVisible(active)) return active;
  return nullptr;
}

INT_PTR Run(std::wstring message, StatusCode code, BOOL withCancel, std::wstring title, UINT iconId) {
  HWND ownerWindow = MessageOwner();
  CWnd owner(ownerWindow);
  ErrorDialog dialog(ownerWindow != nullptr ? &owner : nullptr);
  dialog.m_message = std::move(message);
  dialog.m_code = code;
  dialog.m_withCancel = withCancel;
  dialog.m_title = std::move(title);
  dialog.m_iconId = iconId;
  return dialog.DoModal();
}

std::wstring FormatResStringV(UINT id, va_list args) {
  std::wstring format = fw::LoadResString(id);
  if (format.empty()) return format;
  return fw::FormatStringV(format.c_str(), args);
}

}  // namespace

ErrorDialog::ErrorDialog(CWnd* parent)
    : CDialog(IDD_ERROR, parent), m_code(0), m_withCancel(FALSE), m_iconId(0) {}

INT_PTR ErrorDialog::ShowMessage(UINT messageId, StatusCode code, BOOL withCancel) {
  return Run(fw::LoadResString(messageId), code, withCancel, std::wstring(), 0);
}

INT_PTR ErrorDialog::ShowMessageFormatted(UINT messageId, StatusCode code, BOOL withCancel, ...) {
  va_list args;
  va_start(args, withCancel);
  std::wstring text = FormatResStringV(messageId, args);
  va_end(args);
  return Run(std::move(text), code, withCancel, std::wstring(), 0);
}

INT_PTR ErrorDialog::Ask(UINT titleId, UINT messageId, BOOL withCancel, ...) {
  va_list args;
  va_start(args, withCancel);
  std::wstring text = FormatResStringV(messageId, args);
  va_end(args);
  return Run(std::move(text), 0, withCancel, fw::LoadResString(titleId), IDI_NOTE);
}

INT_PTR ErrorDialog::ShowError(UINT messageId, StatusCode status, BOOL withCancel) {
  if (status == kCanceledErr) return IDOK;
  UINT text = messageId;
  if (status == kProtocolBadPasswordErr) text = IDS_WRONG_PASSWORD;
  else if (status == kNoMemoryErr) text = IDS_OUT_OF_MEMORY;
  return ShowMessage(text, status, withCancel);
}

BOOL ErrorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_title.empty()) SetWindowText(m_title);
  if (m_iconId != 0) {
    // The system keeps one shared copy of the icon, however often it is
    // asked for: a control does not destroy the icons it is given.
    HICON icon = static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_iconId), IMAGE_ICON, 0, 0,
                                               LR_DEFAULTSIZE | LR_SHARED));
    if (icon != nullptr) CStatic(GetDlgItem(IDC_ERROR_ICON)).SetIcon(icon);
  }
  SetDlgItemText(IDC_ERROR_MESSAGE, m_message);
  const bool showCode = m_code != 0;
  if (showCode) SetDlgItemText(IDC_ERROR_CODE, fw::FormatString(L"%ld", static_cast<long>(m_code)));
  ::ShowWindow(GetDlgItem(IDC_ERROR_CODE_LABEL), showCode ? SW_SHOW : SW_HIDE);
  ::ShowWindow(GetDlgItem(IDC_ERROR_CODE), showCode ? SW_SHOW : SW_HIDE);
  ::ShowWindow(GetDlgItem(IDCANCEL), m_withCancel ? SW_SHOW : SW_HIDE);
  return TRUE;
}
