// Window procedures, dialog procedures, hooks and thread entries are called
// by user32 or the C runtime; an exception that unwinds into them ends the
// process. Every such entry runs its body through GuardedCall, which stops
// the exception there and reports it.
#pragma once

#include <exception>
#include <utility>

namespace fw {

// Receives a report for every exception stopped at a boundary. The default
// writes one line to the debugger output.
using ExceptionReporter = void (*)(const char* where, const char* what);

// Installs a reporter (nullptr restores the default) and returns the previous one.
ExceptionReporter SetExceptionReporter(ExceptionReporter reporter);

// Reports the exception being handled; call only inside a catch block.
void ReportCurrentException(const char* where) noexcept;

// Runs body(); when it throws, reports and returns fallback instead.
template <typename R, typename F>
R GuardedCall(const char* where, R fallback, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    ReportCurrentException(where);
    return fallback;
  }
}

// The same for bodies without a result; returns false when the body threw.
template <typename F>
bool GuardedRun(const char* where, F&& body) noexcept {
  try {
    std::forward<F>(body)();
    return true;
  } catch (...) {
    ReportCurrentException(where);
    return false;
  }
}

}  // namespace fw
