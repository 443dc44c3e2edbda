#pragma once
// The wizard's modal wait: a dialog with a progress bar whose timer asks a
// poll function, every tick of 100 ms on the wizard's clock, whether to
// keep waiting. The kinds (1 to 7) give its texts and its tick limit.
//
// The dialog itself belongs with the wizard's pages; it plugs in here with
// SetWaitDialogRunner. Until one is set, the wait runs without a window of
// its own: the parent is disabled and messages keep flowing.
#include <windows.h>

#include <string>

// Non-zero: keep waiting.
typedef BOOL (*WaitPoll)(void* context);

struct WaitDialogRequest {
  int kind = 0;
  std::wstring parameter;  // the %s of the kind's text (a network name)
  HWND parent = nullptr;
  WaitPoll poll = nullptr;
  void* context = nullptr;
  // The kind's tick limit does not end the wait: the bar wraps, and only the
  // poll ends it. For waits on work that is still using what the waiter
  // owns (a library operation's worker).
  bool untilDone = false;
  // Ticks before the wait ends on its own; 0: the kind's limit.
  int maxTicks = 0;
};

// Returns what the dialog ended with (IDOK), or -1 when it could not run.
typedef INT_PTR (*WaitDialogRunner)(const WaitDialogRequest& request);

void SetWaitDialogRunner(WaitDialogRunner runner);  // null: the window-less wait
INT_PTR RunWaitDialog(const WaitDialogRequest& request);
// The wait without a window of its own, whatever runner is set.
INT_PTR RunWindowlessWait(const WaitDialogRequest& request);

// The tick limits of the kinds (100 ms ticks); 1 for an unknown kind.
int WaitKindTicks(int kind);
