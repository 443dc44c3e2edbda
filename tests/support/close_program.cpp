// Closes a program's window as its user would: the close box, and Yes to
// the question the program asks before it quits. Run under Wine beside the
// program (the same prefix and server); ends 0 once the window is gone.
//
//   close_program.exe "Window Title" [SECONDS]
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/support/GuiTestSupport.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const DWORD limitMs = (argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 30) * 1000;
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  const DWORD start = GetTickCount();
  while (IsWindow(window) && GetTickCount() - start < limitMs) {
    // A question before quitting is answered Yes (or OK).
    std::function<bool(HWND)> isBox = [](HWND h) { return GetDlgItem(h, 0xFFFF) != nullptr; };
    HWND box = guitest::FindThreadDialog(thread, window, isBox, 200);
    if (box != nullptr) {
      const int button = GetDlgItem(box, IDYES) != nullptr ? IDYES : IDOK;
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    }
    Sleep(100);
  }
  return IsWindow(window) ? 1 : 0;
}
