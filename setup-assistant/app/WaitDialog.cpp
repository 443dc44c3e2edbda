#include "setup-assistant/app/WaitDialog.h"

#include "framework/ExceptionBarrier.h"
#include "framework/WinApp.h"
#include "setup-assistant/lib/WizardClock.h"

namespace {

WaitDialogRunner gRunner = nullptr;

INT_PTR WaitWithoutWindow(const WaitDialogRequest& request) {
  const bool enabled = request.parent != nullptr && IsWindowEnabled(request.parent);
  if (enabled) EnableWindow(request.parent, FALSE);
  const int limit = request.maxTicks > 0 ? request.maxTicks : WaitKindTicks(request.kind);
  int ticks = 0;
  bool quit = false;
  WPARAM quitCode = 0;
  DWORD last = GetTickCount();
  for (;;) {
    MSG msg;
    while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Kept for the loop that owns it, once this wait is over.
        quit = true;
        quitCode = msg.wParam;
        break;
      }
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (GetTickCount() - last >= WizardMs(100)) {
      last = GetTickCount();
      ++ticks;
      if (request.poll != nullptr && !request.poll(request.context)) break;
      if (ticks >= limit && (!request.untilDone || request.poll == nullptr)) break;
    }
    if (quit && !request.untilDone) break;
    // After a quit only the poll's answer is waited for.
    if (quit) Sleep(WizardMs(100));
    else MsgWaitForMultipleObjects(0, nullptr, FALSE, WizardMs(100), QS_ALLINPUT);
  }
  if (enabled) EnableWindow(request.parent, TRUE);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  // The parent's own modal loop may have been told to end meanwhile (the
  // user closed the wizard): the message that wakes it to see so was taken
  // here, and without another it would sleep until the next input.
  if (request.parent != nullptr) PostMessageW(request.parent, WM_NULL, 0, 0);
  return IDOK;
}

}  // namespace

int WaitKindTicks(int kind) {
  switch (kind) {
    case 1: return 100;
    case 2: return 50;
    case 3: return 700;
    case 4: return 600;
    case 5: return 700;
    case 6: return 700;
    case 7: return 900;
    default: return 1;
  }
}

void SetWaitDialogRunner(WaitDialogRunner runner) { gRunner = runner; }

INT_PTR RunWaitDialog(const WaitDialogRequest& request) {
  if (gRunner != nullptr) return gRunner(request);
  return WaitWithoutWindow(request);
}

INT_PTR RunWindowlessWait(const WaitDialogRequest& request) { return WaitWithoutWindow(request); }
