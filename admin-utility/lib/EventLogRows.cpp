/*
 * Turns the station's event entries into display rows, then sorts and exports them. BuildEventRows
 * passes each entry's local fields through BrokenDown and mktime to get one unsigned 32-bit second
 * count. The UTC form, the delta form and the date/time sort column all use that count, while the
 * shown text comes from strftime or FormatDuration, depending on the mode. EventMessageText trims
 * the message to whole UTF-8 before the row stores it. CompareEventRows and FormatEventLogFile
 * work only on finished rows.
 */
#include "admin-utility/lib/EventLogRows.h"

#include <cstring>
#include <ctime>

#include "admin-utility/lib/TextHelpers.h"
#include "basestation/core/TextConversion.h"

namespace {

constexpr size_t kDateTimeRoom = 64;
constexpr uint32_t kDeltaFlags = kDurationSkipZeroFields | kDurationUnitLetters | kDurationSkipZeroSeconds;

std::tm BrokenDown(const EventLogEntry& entry) {
  std::tm fields = {};
  fields.tm_year = entry.year;
  fields.tm_mon = entry.month;
  fields.tm_mday = entry.day;
  fields.tm_hour = entry.hour;
  fields.tm_min = entry.minute;
  fields.tm_sec = entry.second;
  // A value of -1 lets mktime decide whether daylight saving was in effect at that local time,
  // instead of forcing standard time.
  fields.tm_isdst = -1;
  return fields;
}

std::string LocalText(const EventLogEntry& entry) {
  std::tm fields = BrokenDown(entry);
  char text[kDateTimeRoom];
  // Uses a 12-hour clock with AM/PM. strftime returns 0 when the text does not fit, which leaves
  // the cell empty.
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %I:%M:%S %p", &fields);
  return std::string(text, n);
}

std::string UtcText(uint32_t time) {
  const std::time_t value = static_cast<std::time_t>(time);
  const std::tm* fields = std::gmtime(&value);
  // gmtime gives null when the value cannot be broken down, and the cell is then left empty.
  if (fields == nullptr) return std::string();
  char text[kDateTimeRoom];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", fields);
  return std::string(text, n);
}

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

bool EventTimeValue(const EventLogEntry& entry, uint32_t* out) {
  std::tm fields = BrokenDown(entry);
  const std::time_t value = std::mktime(&fields);
  // mktime reports failure as -1. Times before 1970 or beyond 32 bits are also refused, because
  // the row keeps an unsigned 32-bit count.
  if (value == static_cast<std::time_t>(-1) || value < 0 || static_cast<unsigned long long>(value) > 0xFFFFFFFFull) {
    return false;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

std::string EventMessageText(const EventLogEntry& entry) {
  size_t n = strnlen(entry.text, sizeof entry.text);
  // Step back over the last character when its bytes are not all there.
  size_t start = n;
  while (start > 0 && (static_cast<uint8_t>(entry.text[start - 1]) & 0xC0) == 0x80 && n - start < 3) --start;
  if (start > 0) {
    const uint8_t lead = static_cast<uint8_t>(entry.text[start - 1]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Example: a text ending in E2 82 leaves start just after E2. The lead byte calls for three
    // bytes but only two are present, so both are dropped.
    if (length > 1 && n - (start - 1) < length) n = start - 1;
  }
  return std::string(entry.text, n);
}

std::vector<EventRow> BuildEventRows(const std::vector<EventLogEntry>& entries, int mode) {
  std::vector<EventRow> rows;
  rows.reserve(entries.size());
  uint32_t previous = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const EventLogEntry& entry = entries[i];
    EventRow row;
    row.time = 0;
    const bool known = EventTimeValue(entry, &row.time);
    switch (mode) {
      case kEventTimeLocal: row.dateTime = LocalText(entry); break;
      // A time that could not be converted shows as an empty cell rather than as 1970.
      case kEventTimeUTC: row.dateTime = known ? UtcText(row.time) : std::string(); break;
      case kEventTimeDelta:
        if (i == 0) {
          row.dateTime = LocalText(entry);
        } else {
          // The distance is absolute, so an entry dated before its predecessor still shows a
          // positive span.
          const uint32_t distance = row.time >= previous ? row.time - previous : previous - row.time;
          row.dateTime = FormatDuration(distance, kDeltaFlags);
        }
        // Each delta is measured from the entry just before it, not from the first entry.
        previous = row.time;
        break;
      default: row.dateTime = "<unknown>"; break;
    }
    row.id = entry.numbers[0];
    row.priority = entry.numbers[1];
    row.message = EventMessageText(entry);
    rows.push_back(std::move(row));
  }
  return rows;
}

int CompareEventRows(const EventRow& a, const EventRow& b, int column, bool ascending) {
  int result = 0;
  switch (column) {
    case kEventColumnDateTime: result = Order(a.time, b.time); break;
    case kEventColumnPriority: result = Order(a.priority, b.priority); break;
    case kEventColumnMessage: {
      const std::u16string x = Utf8ToUtf16(a.message.data(), a.message.size());
      const std::u16string y = Utf8ToUtf16(b.message.data(), b.message.size());
      result = x < y ? -1 : y < x ? 1 : 0;
      break;
    }
    default: break;
  }
  // Ties fall back to ID so that repeated sorts give the same order. The reversal below flips the
  // tie order too.
  if (result == 0) result = Order(a.id, b.id);
  return ascending ? result : -result;
}

std::string FormatEventLogFile(const std::vector<std::vector<std::string>>& rows) {
  std::string text = "Date/Time\tID\tPriority\tMessage\r\n\r\n";
  for (const std::vector<std::string>& cells : rows) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) text += '\t';
      text += cells[i];
    }
    text += "\r\n";
  }
  return text;
}
