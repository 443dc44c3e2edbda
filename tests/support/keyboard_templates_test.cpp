// Every dialog template of the program (the test links the program's
// resources), shown as its template has it: no two controls reached by one
// access key, every button and every label of a field with one. The static
// check of the build lets labels share a key; shown, a shared key takes the
// keyboard to one of its controls only. Texts set at run time are checked
// by the walks of each program's pages and dialogs (KeyboardConventions.h).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/KeyboardConventions.h"

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(KeyboardTemplates, NoTwoControlsOfATemplateShareAnAccessKey) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  const std::set<int> ids = guitest::DialogTemplateIds();
  ASSERT_FALSE(ids.empty());
  // Pages are children: they get a parent of their own.
  HWND host = CreateWindowExW(0, L"#32770", L"", WS_POPUP | WS_CAPTION, 0, 0, 900, 700, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  for (int id : ids) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_DIALOG);
    const DLGTEMPLATE* t = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(t, nullptr) << id;
    const bool extended = reinterpret_cast<const WORD*>(t)[1] == 0xFFFF;
    const DWORD style = extended ? reinterpret_cast<const DWORD*>(t)[3] : t->style;
    const bool child = (style & WS_CHILD) != 0;
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t, child ? host : nullptr, &PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << "dialog " << id;
    if (child) ShowWindow(host, SW_SHOWNOACTIVATE);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    // The Setup Assistant's debug dialog of every field of its station
    // object, shown only to developers, has more fields than there are
    // letters: there, labels that share a key step through their fields.
    const bool debugFields = guitest::WindowText(dialog) == L"Base Station Properties" && GetDlgItem(dialog, 1191);
    if (!debugFields)
      for (const std::string& fault : guitest::AccessKeyFaults(dialog)) ADD_FAILURE() << "dialog " << id << ": " << fault;
    DestroyWindow(dialog);
    ShowWindow(host, SW_HIDE);
  }
  DestroyWindow(host);
}

}  // namespace
