// Text forms of integers and dates, and the time conversions that go with
// property-list dates.
#include <cstring>
#include <ctime>

#include "basestation/core/PropertyList.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Reads one run of decimal digits into *outValue; false when there is none
// or when it does not fit in 32 bits.
bool ReadDecimal(const char*& p, const char* end, uint32_t* outValue) {
  const char* start = p;
  uint64_t value = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    if (value > UINT32_MAX) return false;
    ++p;
  }
  *outValue = static_cast<uint32_t>(value);
  return p != start;
}

bool Expect(const char*& p, const char* end, char c) {
  if (p >= end || *p != c) return false;
  ++p;
  return true;
}

// Breaks a calendar time down; the run-time's functions share one buffer
// on POSIX, so the reentrant forms are used there.
bool BreakDownUtc(time_t t, struct tm* out) {
#ifdef _WIN32
  struct tm* r = std::gmtime(&t);
  if (!r) return false;
  *out = *r;
  return true;
#else
  return gmtime_r(&t, out) != nullptr;
#endif
}

bool BreakDownLocal(time_t t, struct tm* out) {
#ifdef _WIN32
  struct tm* r = std::localtime(&t);
  if (!r) return false;
  *out = *r;
  return true;
#else
  return localtime_r(&t, out) != nullptr;
#endif
}

// Local time minus UTC at the instant t, in seconds, found by reading both
// broken-down forms of t back as local time. Steps 2 to 5 of the
// conversion; their failures are -2 to -5.
StatusCode LocalOffsetAt(time_t t, long* outOffset) {
  struct tm utc;
  struct tm local;
  if (!BreakDownUtc(t, &utc)) return -2;
  if (!BreakDownLocal(t, &local)) return -3;
  // Read the UTC fields under the same daylight-saving state as the local
  // ones, so that the difference is the whole offset in force at t.
  utc.tm_isdst = local.tm_isdst;
  time_t utcAsLocal = std::mktime(&utc);
  if (utcAsLocal == static_cast<time_t>(-1)) return -4;
  time_t localAsLocal = std::mktime(&local);
  if (localAsLocal == static_cast<time_t>(-1)) return -5;
  *outOffset = static_cast<long>(localAsLocal - utcAsLocal);
  return kNoErr;
}

StatusCode ShiftAndNormalise(const struct tm* utc, long offset, struct tm* outLocal, time_t* outTime) {
  struct tm shifted = *utc;
  shifted.tm_sec += static_cast<int>(offset);
  shifted.tm_isdst = -1;
  time_t t = std::mktime(&shifted);
  if (t == static_cast<time_t>(-1)) return -6;
  *outLocal = shifted;
  *outTime = t;
  return kNoErr;
}

}  // namespace

int32_t PLXParseInteger(const char* text, int32_t length, int32_t defaultBase) {
  if (!text || length < -1) return 0;
  const char* p = text;
  const char* end = length == -1 ? text + std::strlen(text) : text + length;
  while (p < end && IsSpace(*p)) ++p;

  int32_t base = defaultBase;
  if (end - p >= 2) {
    char c0 = p[0];
    char c1 = p[1];
    if (c0 == '0' && (c1 == 'x' || c1 == 'X')) {
      base = 16;
      p += 2;
    } else if (c0 == '0' && (c1 == 'b' || c1 == 'B')) {
      base = 2;
      p += 2;
    } else if (c0 == '0' && c1 >= '0' && c1 <= '9') {
      base = 8;
      p += 1;
    } else if (c0 == '$') {
      base = 16;
      p += 1;
    } else if (c0 == '#') {
      base = 10;
      p += 1;
    }
  }
  if (base != 2 && base != 8 && base != 10 && base != 16) return 0;

  bool negative = false;
  if (base == 10 && p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  uint32_t value = 0;
  for (; p < end; ++p) {
    int digit = DigitValue(*p);
    if (digit >= base) break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

StatusCode PLXParseDateText(const char* text, int32_t length, PLXDateFields* outFields) {
  if (!text || !outFields || length < -1) return kParamErr;
  const char* p = text;
  const char* end = length == -1 ? text + std::strlen(text) : text + length;
  PLXDateFields f;
  bool ok = ReadDecimal(p, end, &f.year) && Expect(p, end, '-') && ReadDecimal(p, end, &f.month) &&
            Expect(p, end, '-') && ReadDecimal(p, end, &f.day) && Expect(p, end, 'T') &&
            ReadDecimal(p, end, &f.hour) && Expect(p, end, ':') && ReadDecimal(p, end, &f.minute) &&
            Expect(p, end, ':') && ReadDecimal(p, end, &f.second) && Expect(p, end, 'Z') && p == end;
  if (!ok) return kDateErr;
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour >= 24 || f.minute >= 60 || f.second >= 60) {
    return kDateErr;
  }
  *outFields = f;
  return kNoErr;
}

StatusCode UtcTmToLocal(const struct tm* utc, struct tm* outLocal, time_t* outTime) {
  if (!utc || !outLocal || !outTime) return kParamErr;
  time_t now = std::time(nullptr);
  if (now == static_cast<time_t>(-1)) return -1;
  long offset = 0;
  StatusCode status = LocalOffsetAt(now, &offset);
  if (status != kNoErr) return status;
  struct tm local;
  time_t t = 0;
  status = ShiftAndNormalise(utc, offset, &local, &t);
  if (status != kNoErr) return status;
  // The offset in force now is not the one at t when daylight saving differs
  // between the two; shift once more by the offset at t itself.
  long offsetThen = 0;
  if (LocalOffsetAt(t, &offsetThen) == kNoErr && offsetThen != offset) {
    status = ShiftAndNormalise(utc, offsetThen, &local, &t);
    if (status != kNoErr) return status;
  }
  *outLocal = local;
  *outTime = t;
  return kNoErr;
}

StatusCode SecondsSince2001(const struct tm* local, uint32_t* outSeconds) {
  if (!outSeconds) return kParamErr;
  struct tm given;
  if (local) {
    given = *local;
  } else {
    time_t now = std::time(nullptr);
    if (now == static_cast<time_t>(-1)) return kGenericErr;
    if (!BreakDownLocal(now, &given)) return kNotInitializedErr;
  }
  time_t t = std::mktime(&given);
  if (t == static_cast<time_t>(-1)) return kGenericErr;

  struct tm epoch;
  std::memset(&epoch, 0, sizeof epoch);
  epoch.tm_year = 101;
  epoch.tm_mon = 0;
  epoch.tm_mday = 1;
  epoch.tm_isdst = -1;
  time_t start = std::mktime(&epoch);
  if (start == static_cast<time_t>(-1)) return kGenericErr;

  double seconds = std::difftime(t, start);
  if (seconds < 0 || seconds > static_cast<double>(UINT32_MAX)) return kRangeErr;
  *outSeconds = static_cast<uint32_t>(seconds);
  return kNoErr;
}
