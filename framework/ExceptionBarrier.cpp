/*
 * Turns the exception being handled into a one-line report and passes it to a process-wide
 * reporter. The reporter is held in an atomic, so any thread may swap it while another reports.
 * The default reporter writes to the debugger output, and SetExceptionReporter returns nullptr in
 * its place.
 */
#include "framework/ExceptionBarrier.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <system_error>

namespace fw {
namespace {

void DebugOutputReporter(const char* where, const char* what) {
  char line[512];
  _snprintf(line, sizeof line - 1, "Unhandled exception stopped in %s: %s\n", where, what);
  line[sizeof line - 1] = '\0';
  OutputDebugStringA(line);
}

std::atomic<ExceptionReporter> gReporter{&DebugOutputReporter};

}  // namespace

ExceptionReporter SetExceptionReporter(ExceptionReporter reporter) {
  ExceptionReporter previous = gReporter.exchange(reporter ? reporter : &DebugOutputReporter);
  // Because nullptr stands for the default, the returned value can be passed back to
  // SetExceptionReporter to restore whatever was installed before.
  return previous == &DebugOutputReporter ? nullptr : previous;
}

void ReportCurrentException(const char* where) noexcept {
  // Reporting must not throw either: everything below is guarded on its own.
  try {
    const char* what = "unknown exception";
    char codeText[64];
    try {
      // Rethrows the current exception so the handlers below can read its type; with no exception
      // active this ends in std::terminate.
      throw;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (int code) {
      // Status codes are thrown as plain integers in a few constructors.
      _snprintf(codeText, sizeof codeText - 1, "status %d", code);
      codeText[sizeof codeText - 1] = '\0';
      what = codeText;
    } catch (long code) {
      _snprintf(codeText, sizeof codeText - 1, "status %ld", code);
      codeText[sizeof codeText - 1] = '\0';
      what = codeText;
    } catch (...) {
    }
    gReporter.load()(where ? where : "?", what ? what : "");
  } catch (...) {
    OutputDebugStringA("Unhandled exception stopped; its report failed\n");
  }
}

}  // namespace fw
