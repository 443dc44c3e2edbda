// Helpers of the framework tests: a pump for modeless windows and a driver
// thread that works a dialog from outside its message loop, as a user would.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/ExceptionBarrier.h"
#include "framework/WinApp.h"
#include "tests/support/GuiTestSupport.h"

namespace fwtest {

// Pumps this thread's messages (with the framework's pre-translation) until
// `done` holds or the time runs out; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return done();
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

inline void PumpPending() {
  PumpUntil([] { return false; }, 50);
}

// Runs `body` on a thread of its own once `window` is set (by the dialog
// under test, usually in OnInitDialog). The thread drives the UI with
// SendMessage / PostMessage, which the UI thread serves while it pumps.
class Driver {
 public:
  explicit Driver(std::function<void(HWND)> body) : m_body(std::move(body)) {
    m_thread = std::thread([this] {
      fw::GuardedRun("test driver", [this] {
        DWORD start = GetTickCount();
        while (m_window.load() == nullptr && GetTickCount() - start < 10000) Sleep(5);
        if (HWND hwnd = m_window.load()) m_body(hwnd);
      });
    });
  }
  ~Driver() {
    if (m_window.load() == nullptr) m_window.store(HWND_MESSAGE);  // never came: let it go
    m_thread.join();
  }
  void SetWindow(HWND hwnd) { m_window.store(hwnd); }

 private:
  std::function<void(HWND)> m_body;
  std::atomic<HWND> m_window{nullptr};
  std::thread m_thread;
};

using guitest::WindowText;

// Collects what the framework reports at its exception barriers.
struct ReportLog {
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Record(const char* where, const char* what) {
    Lines().push_back(std::string(where) + ": " + what);
  }
};

class ScopedReporter {
 public:
  ScopedReporter() {
    ReportLog::Lines().clear();
    m_previous = fw::SetExceptionReporter(&ReportLog::Record);
  }
  ~ScopedReporter() { fw::SetExceptionReporter(m_previous); }

 private:
  fw::ExceptionReporter m_previous;
};

}  // namespace fwtest
