#pragma once
// The rows of the configuration window's event-log page, built from the
// record's event entries ("evtL"): the date and time in one of three forms,
// the ID, the priority and the message; their order when a column is
// sorted; and the log as tab-delimited text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"

// The date/time forms, in the order of the page's list.
enum : int {
  kEventTimeLocal = 0,
  kEventTimeUTC = 1,
  kEventTimeDelta = 2,
};

// Sort columns of the page's list.
enum : int {
  kEventColumnDateTime = 0,
  kEventColumnID = 1,
  kEventColumnPriority = 2,
  kEventColumnMessage = 3,
};

struct EventRow {
  std::string dateTime;  // UTF-8
  uint32_t time;         // seconds since 1970 (UTC); 0 when unknown
  uint32_t id;
  uint32_t priority;
  std::string message;   // UTF-8
};

// The entry's local date and time as seconds since 1970, through the C
// library's local time zone. False when it cannot be converted.
bool EventTimeValue(const EventLogEntry& entry, uint32_t* out);

// The entry's text up to its terminator. The station's line is cut to fit
// the entry, which may leave half a character at its end: that half is
// dropped, so the text stays whole UTF-8.
std::string EventMessageText(const EventLogEntry& entry);

// One row per entry, in list order, its date and time in the given form
// (any other form gives "<unknown>"). "Time Delta" shows the first row as
// local time and every later one as the distance to the entry before it
// ("1h:2m:5s"; "0" for none).
std::vector<EventRow> BuildEventRows(const std::vector<EventLogEntry>& entries, int mode);

// The order of two rows by a column: times, IDs and priorities compared as
// unsigned numbers, messages by UTF-16 code units; ties, and any other
// column, by ID. Negative, 0 or positive; reversed when not ascending.
int CompareEventRows(const EventRow& a, const EventRow& b, int column, bool ascending);

// The log as a file: a heading line and an empty line, then the rows' four
// cells (UTF-8) joined by tabs, each line ended by CR LF.
std::string FormatEventLogFile(const std::vector<std::vector<std::string>>& rows);
