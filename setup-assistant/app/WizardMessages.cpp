/*
 * Shows each wizard message as a message box owned by the active window, or by the main window
 * when none is active. The title is the application title unless one is given. A hook set through
 * SetWizardMessageHook gets the text and type instead, and its return value is used as the button
 * pressed.
 */
#include "setup-assistant/app/WizardMessages.h"

#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "resources/setup-assistant/resource.h"

namespace {

WizardMessageHook gHook = nullptr;

// Falls back to the main window, and to no owner when there is none.
HWND MessageOwner() {
  HWND active = GetActiveWindow();
  if (active != nullptr) return active;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

}  // namespace

void SetWizardMessageHook(WizardMessageHook hook) { gHook = hook; }

int WizardMessageBoxText(const std::wstring& text, UINT type, UINT helpContext, const std::wstring& title) {
  // The hook skips the title, owner and help context altogether.
  if (gHook != nullptr) return gHook(text, type);
  std::wstring caption = title.empty() ? fw::LoadResString(IDS_APP_TITLE) : title;
  MSGBOXPARAMSW params = {};
  params.cbSize = sizeof(params);
  params.hwndOwner = MessageOwner();
  params.hInstance = AfxGetInstanceHandle();
  params.lpszText = text.c_str();
  params.lpszCaption = caption.c_str();
  params.dwStyle = type;
  // F1 in the box asks its owner (the wizard) for help with this context.
  params.dwContextHelpId = helpContext;
  return MessageBoxIndirectW(&params);
}

int WizardMessageBox(UINT stringId, UINT type, UINT helpContext) {
  return WizardMessageBoxText(fw::LoadResString(stringId), type, helpContext);
}
