#pragma once
// The library's diagnostic lines (a station's refusals, say). Nothing is
// written until the program hands a sink over; the Setup Assistant's log is
// one, a test's capture another.
typedef void (*LibraryLogSink)(void* context, const char* line);

// Replaces the sink (null: lines are dropped). Lines may come from any
// thread; the sink is called for one line at a time.
void SetLibraryLogSink(LibraryLogSink sink, void* context);

// printf-style; one line without its end, cut at 1023 bytes.
void LibraryLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
