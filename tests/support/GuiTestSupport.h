// What every window test needs from outside the window it tests: a window's
// text, the dialog that a thread shows, and waiting for one to go.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "framework/ExceptionBarrier.h"

namespace guitest {

inline std::wstring WindowText(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return text;
}

inline bool AnyDialog(HWND) { return true; }

struct DialogSearch {
  HWND except;
  const std::function<bool(HWND)>* match;
  HWND found;
};

inline BOOL CALLBACK SearchThreadDialog(HWND hwnd, LPARAM param) {
  DialogSearch* s = reinterpret_cast<DialogSearch*>(param);
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  if (hwnd != s->except && IsWindowVisible(hwnd) && lstrcmpW(cls, L"#32770") == 0 && (*s->match)(hwnd)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The first visible dialog of `thread` other than `except` that `match`
// accepts, looked for until one comes or `timeoutMs` has passed (0: one
// look). Message boxes, file dialogs and the programs' own dialogs all have
// the dialog class.
inline HWND FindThreadDialog(DWORD thread, HWND except = nullptr,
                             const std::function<bool(HWND)>& match = AnyDialog, DWORD timeoutMs = 0) {
  const DWORD start = GetTickCount();
  for (;;) {
    DialogSearch search{except, &match, nullptr};
    EnumThreadWindows(thread, &SearchThreadDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr || GetTickCount() - start >= timeoutMs) return search.found;
    Sleep(10);
  }
}

// Waits until `hwnd` is hidden or destroyed; false when it stayed.
inline bool WaitUntilGone(HWND hwnd, DWORD timeoutMs = 10000) {
  const DWORD start = GetTickCount();
  while (IsWindow(hwnd) && IsWindowVisible(hwnd)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

// Presses the left mouse button at `from` (screen coordinates), moves to
// `to` in steps and lets go, as a hand would; call it from a thread other
// than the one whose windows take the drag, which must keep pumping.
inline void DragWithMouse(POINT from, POINT to, int steps = 10) {
  SetCursorPos(from.x, from.y);
  Sleep(50);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &input, sizeof input);
  for (int i = 1; i <= steps; ++i) {
    Sleep(20);
    SetCursorPos(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    input.mi.dwFlags = MOUSEEVENTF_MOVE;  // no offset: the system takes the cursor where it is now
    SendInput(1, &input, sizeof input);
  }
  Sleep(50);
  input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
  Sleep(50);
}

// Runs `body` on a thread of its own with the first dialog of the calling
// (UI) thread that `match` accepts, once it is up (within `timeoutMs`);
// `body` works it as a user would and ends it. The UI thread serves the
// driver's SendMessage calls while its dialog runs. Destroying the driver
// waits for the thread.
class DialogDriver {
 public:
  DialogDriver(std::function<bool(HWND)> match, std::function<void(DWORD thread, HWND dialog)> body,
               DWORD timeoutMs = 10000)
      : m_uiThread(GetCurrentThreadId()), m_match(std::move(match)), m_body(std::move(body)) {
    m_thread = std::thread([this, timeoutMs] {
      fw::GuardedRun("test driver", [this, timeoutMs] {
        HWND dialog = FindThreadDialog(m_uiThread, nullptr, m_match, timeoutMs);
        if (dialog) m_body(m_uiThread, dialog);
      });
    });
  }
  ~DialogDriver() { m_thread.join(); }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

 private:
  DWORD m_uiThread;
  std::function<bool(HWND)> m_match;
  std::function<void(DWORD, HWND)> m_body;
  std::thread m_thread;
};

// The first message box that `thread` shows (besides `except`) within
// `timeoutMs`: its text, its caption, and it is answered with `button`
// (IDOK, IDYES, IDNO, ...). Empty texts when none came.
struct MessageBoxSeen {
  std::wstring text;
  std::wstring caption;
  bool seen = false;
};

inline MessageBoxSeen AnswerMessageBox(DWORD thread, int button, HWND except = nullptr, DWORD timeoutMs = 10000) {
  MessageBoxSeen result;
  // A message box holds its text in the static with id 0xFFFF.
  std::function<bool(HWND)> isBox = [](HWND h) { return GetDlgItem(h, 0xFFFF) != nullptr; };
  HWND box = FindThreadDialog(thread, except, isBox, timeoutMs);
  if (box == nullptr) return result;
  result.seen = true;
  result.text = WindowText(GetDlgItem(box, 0xFFFF));
  result.caption = WindowText(box);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  WaitUntilGone(box);
  return result;
}

// Puts `text` on the clipboard as Unicode text; false when it could not.
inline bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  bool ok = false;
  if (block != nullptr) {
    wchar_t* p = static_cast<wchar_t*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = L'\0';
    GlobalUnlock(block);
    ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!ok) GlobalFree(block);
  }
  CloseClipboard();
  return ok;
}

}  // namespace guitest
