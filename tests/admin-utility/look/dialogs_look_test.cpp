// Every dialog template of the program, as its template has it, at this
// run's DPI: each text of a label, check box, radio button, push button and
// group box fits its control, and the access keys are those of one control
// each. A picture of each is kept for a person to
// look at (build/win/pictures/<dpi>/dialog-<id>.bmp).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "framework/Strings.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/KeyboardConventions.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowCapture.h"

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Texts cut on purpose (an ellipsis) or not shown as text.
bool MeasuredText(HWND control) {
  wchar_t cls[32] = {};
  GetClassNameW(control, cls, 32);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  if (lstrcmpiW(cls, L"Static") == 0) {
    const DWORD type = style & SS_TYPEMASK;
    const bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                      type == SS_LEFTNOWORDWRAP;
    return text && (style & SS_ELLIPSISMASK) == 0;
  }
  if (lstrcmpiW(cls, L"Button") == 0) return (style & BS_TYPEMASK) != BS_OWNERDRAW;
  return false;
}

TEST(DialogLook, EveryTextOfEveryTemplateFitsItsControl) {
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
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      if (!MeasuredText(c)) continue;
      const guitest::TextFit fit = guitest::MeasureTextFit(c);
      EXPECT_TRUE(fit.fits) << "dialog " << id << " control " << GetDlgCtrlID(c) << " \""
                            << fw::WideToUtf8(guitest::WindowText(c)) << "\" " << guitest::Describe(fit);
    }
    // No two controls reached by one access key, every button and every
    // label of a field with one. The build's static check lets labels share
    // a key; shown, a shared key takes the keyboard to one of its controls
    // only. (Texts set at run time: each program's walks of its windows.)
    // The Setup Assistant's debug dialog of every field of its station
    // object, shown only to developers, has more fields than there are
    // letters: there, labels that share a key step through their fields.
    const bool debugFields = guitest::WindowText(dialog) == L"Base Station Properties" && GetDlgItem(dialog, 1191);
    if (!debugFields)
      for (const std::string& fault : guitest::AccessKeyFaults(dialog)) ADD_FAILURE() << "dialog " << id << ": " << fault;
    guitest::SettlePainting(dialog, 50);
    guitest::KeepPicture(guitest::CaptureWindow(child ? host : dialog), L"dialog-" + std::to_wstring(id));
    DestroyWindow(dialog);
    ShowWindow(host, SW_HIDE);
  }
  DestroyWindow(host);
}

}  // namespace
