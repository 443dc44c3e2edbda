#pragma once
// Every message the Setup Assistant shows goes through here: a modal message
// box over the wizard (the active window of the program), titled "Ventora
// Setup Assistant", with the text from the string table.
#include <windows.h>

#include <string>

// `type` is the MB_* buttons and icon; `helpContext` goes to the box's
// WM_HELP. Returns the button pressed (IDOK, IDYES, ...), or 0 when the box
// could not be shown.
int WizardMessageBox(UINT stringId, UINT type, UINT helpContext = 0);
// For texts formatted from a string-table entry.
int WizardMessageBoxText(const std::wstring& text, UINT type, UINT helpContext = 0,
                         const std::wstring& title = std::wstring());

// Tests answer the messages instead of the user: the hook gets the text and
// the MB_* type and returns the button (null: the message box again).
typedef int (*WizardMessageHook)(const std::wstring& text, UINT type);
void SetWizardMessageHook(WizardMessageHook hook);
