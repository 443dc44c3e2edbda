/*
 * Keeps one process-wide sink and context behind a mutex. LibraryLog formats into a stack buffer
 * and calls the sink while still holding that lock, so a sink must not log or replace the sink
 * itself.
 */
#include "basestation/core/LibraryLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex gLogLock;
LibraryLogSink gSink = nullptr;
void* gContext = nullptr;

}  // namespace

void SetLibraryLogSink(LibraryLogSink sink, void* context) {
  std::lock_guard<std::mutex> hold(gLogLock);
  gSink = sink;
  gContext = context;
}

void LibraryLog(const char* format, ...) {
  std::lock_guard<std::mutex> hold(gLogLock);
  if (gSink == nullptr) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  gSink(gContext, line);
}
