// Helpers of the UI tests: finding the modal dialog that the test's own
// thread runs, from a driver thread, and pumping messages.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "framework/ExceptionBarrier.h"
#include "tests/support/GuiTestSupport.h"

namespace uitest {

inline std::wstring Text(HWND hwnd) { return guitest::WindowText(hwnd); }

inline std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// The first visible dialog window of `thread`, or nullptr.
inline HWND FindThreadDialog(DWORD thread) { return guitest::FindThreadDialog(thread); }

// Runs `body` on a thread of its own with the first dialog that this thread
// shows (within a few seconds); `body` must end the dialog. Destroying the
// watcher waits for the thread.
class DialogWatcher {
 public:
  explicit DialogWatcher(std::function<void(HWND)> body) : m_body(std::move(body)) {
    const DWORD uiThread = GetCurrentThreadId();
    m_thread = std::thread([this, uiThread] {
      fw::GuardedRun("dialog watcher", [this, uiThread] {
        DWORD start = GetTickCount();
        while (!m_stop.load() && GetTickCount() - start < 5000) {
          if (HWND dialog = FindThreadDialog(uiThread)) {
            m_seen.store(true);
            m_body(dialog);
            return;
          }
          Sleep(10);
        }
      });
    });
  }
  ~DialogWatcher() { Finish(); }
  // Stops looking (for a dialog that should never come) and waits.
  void Finish() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
  }
  bool Seen() const { return m_seen.load(); }

 private:
  std::function<void(HWND)> m_body;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_seen{false};
  std::thread m_thread;
};

inline void Click(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

inline void PumpPending() {
  MSG msg;
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
}

}  // namespace uitest
