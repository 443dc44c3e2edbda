// A program of ours started from a test: it shares the test's Wine prefix
// (and so its registry and C: drive) and its namespace. Ended outright when
// the test is done with it and it still runs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace guitest {

struct ProcessWindows {
  DWORD process;
  std::vector<HWND> windows;
};

inline BOOL CALLBACK CollectProcessWindow(HWND hwnd, LPARAM param) {
  auto* p = reinterpret_cast<ProcessWindows*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == p->process && IsWindowVisible(hwnd)) p->windows.push_back(hwnd);
  return TRUE;
}

// The visible top-level windows of one process.
inline std::vector<HWND> WindowsOf(DWORD process) {
  ProcessWindows p = {process, {}};
  EnumWindows(&CollectProcessWindow, reinterpret_cast<LPARAM>(&p));
  return p.windows;
}

class ProgramProcess {
 public:
  // `unixPath`: the program's path as the build knows it (a Linux path,
  // reached through Wine's Z: drive).
  explicit ProgramProcess(const std::string& unixPath, const std::wstring& arguments = L"") {
    std::wstring path(unixPath.begin(), unixPath.end());
    for (wchar_t& ch : path)
      if (ch == L'/') ch = L'\\';
    path = L"Z:" + path;
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process_) != FALSE;
  }
  ~ProgramProcess() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool started() const { return started_; }
  DWORD id() const { return process_.dwProcessId; }
  HANDLE handle() const { return process_.hProcess; }

  // The visible top-level windows once the first one is up (none when the
  // program ended or `timeoutMs` passed first).
  std::vector<HWND> WaitForWindows(DWORD timeoutMs = 90000) {
    std::vector<HWND> windows;
    DWORD start = GetTickCount();
    while (windows.empty() && GetTickCount() - start < timeoutMs &&
           WaitForSingleObject(process_.hProcess, 100) == WAIT_TIMEOUT)
      windows = WindowsOf(process_.dwProcessId);
    return windows;
  }

  // The exit code, or -1 when the program did not end in time.
  long WaitForExit(DWORD timeoutMs = 20000) {
    if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 99;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

  // Closes the window as its close box does; the exit code, or -1.
  long CloseAndWait(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return WaitForExit();
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_ = {};
};

}  // namespace guitest
