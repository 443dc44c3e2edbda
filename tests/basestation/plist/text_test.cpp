// Integer and date texts, and the time conversions. Tests that depend on the
// local time zone pin it to US Eastern in the one syntax both run-times
// understand.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "PlistTestSupport.h"

namespace {

TEST(PLXParseIntegerTest, TextsAndBases) {
  struct Case {
    const char* text;
    int32_t defaultBase;
    int32_t value;
  } cases[] = {
      {"0x1F", 10, 31},
      {"0X1f", 10, 31},
      {"$1F", 10, 31},
      {"#31", 16, 31},
      {"31", 10, 31},
      {"1F", 16, 31},
      {"0b101", 10, 5},
      {"0B11", 16, 3},
      {"017", 10, 15},
      {"019", 10, 1},  // 9 is not an octal digit
      {"0", 10, 0},
      {"7", 8, 7},
      {"  \t\n42", 10, 42},
      {"-42", 10, -42},
      {"+42", 10, 42},
      {"-42", 16, 0},  // signs only in base 10
      {"12abc", 10, 12},
      {"", 10, 0},
      {"$", 10, 0},
      {"0x", 10, 0},
      {"z", 36, 0},  // unsupported base
      {"10", 3, 0},
      {"0x10", 3, 16},  // the prefix decides before the base is checked
      {"4294967295", 10, -1},
      {"4294967296", 10, 0},  // wraps at 32 bits
      {"2147483648", 10, INT32_MIN},
      {"0x123456789", 10, 0x23456789},
      {"-2147483648", 10, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PLXParseInteger(c.text, -1, c.defaultBase), c.value);
  }
}

TEST(PLXParseIntegerTest, CountedTextStopsAtItsLength) {
  EXPECT_EQ(PLXParseInteger("12345", 3, 10), 123);
  EXPECT_EQ(PLXParseInteger("0x1F", 1, 10), 0);  // one character left: no prefix
  EXPECT_EQ(PLXParseInteger("#9", 1, 10), 0);
  EXPECT_EQ(PLXParseInteger("017", 2, 10), 1);
  EXPECT_EQ(PLXParseInteger(nullptr, -1, 10), 0);
}

TEST(PLXParseDateTextTest, Texts) {
  struct Case {
    const char* text;
    StatusCode status;
    PLXDateFields fields;
  } cases[] = {
      {"2026-12-12T14:30:05Z", kNoErr, {2026, 12, 12, 14, 30, 5}},
      {"2001-02-31T00:00:00Z", kNoErr, {2001, 2, 31, 0, 0, 0}},  // accepted as written
      {"1-1-1T0:0:0Z", kNoErr, {1, 1, 1, 0, 0, 0}},
      {"0099-01-31T23:59:59Z", kNoErr, {99, 1, 31, 23, 59, 59}},
      {"2026-13-01T00:00:00Z", kDateErr, {}},
      {"2026-00-01T00:00:00Z", kDateErr, {}},
      {"2026-01-00T00:00:00Z", kDateErr, {}},
      {"2026-01-32T00:00:00Z", kDateErr, {}},
      {"2026-01-01T24:00:00Z", kDateErr, {}},
      {"2026-01-01T00:60:00Z", kDateErr, {}},
      {"2026-01-01T00:00:60Z", kDateErr, {}},
      {"2026-01-01T00:00:00", kDateErr, {}},
      {"2026-01-01T00:00:00Z ", kDateErr, {}},
      {"2026-01-01 00:00:00Z", kDateErr, {}},
      {"2026-01-01T00::00Z", kDateErr, {}},
      {"-2026-01-01T00:00:00Z", kDateErr, {}},
      {"99999999999-01-01T00:00:00Z", kDateErr, {}},  // does not fit
      {"", kDateErr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PLXDateFields f = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(PLXParseDateText(c.text, -1, &f), c.status);
    const PLXDateFields& e = c.status == kNoErr ? c.fields : PLXDateFields{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(f.year, e.year);
    EXPECT_EQ(f.month, e.month);
    EXPECT_EQ(f.day, e.day);
    EXPECT_EQ(f.hour, e.hour);
    EXPECT_EQ(f.minute, e.minute);
    EXPECT_EQ(f.second, e.second);
  }
}

TEST(PLXParseDateTextTest, CountedTextEndingEarlyFails) {
  const char* text = "2026-12-12T14:30:05Z";
  PLXDateFields f;
  EXPECT_EQ(PLXParseDateText(text, 20, &f), kNoErr);
  EXPECT_EQ(PLXParseDateText(text, 19, &f), kDateErr);
  EXPECT_EQ(PLXParseDateText(text, 10, &f), kDateErr);
  EXPECT_EQ(PLXParseDateText(text, 0, &f), kDateErr);
  EXPECT_EQ(PLXParseDateText(nullptr, -1, &f), kParamErr);
  EXPECT_EQ(PLXParseDateText(text, -1, nullptr), kParamErr);
}

// Set once for the suite and restored after it: Wine's run-time loses the
// daylight-saving rule when TZ is cleared and set again in one process.
class EasternTime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* old = std::getenv("TZ");
    hadTZ_ = old != nullptr;
    if (old) oldTZ_ = old;
    SetTZ("EST5EDT");
  }
  static void TearDownTestSuite() {
    if (hadTZ_) {
      SetTZ(oldTZ_.c_str());
    } else {
#ifdef _WIN32
      _putenv("TZ=");
      _tzset();
#else
      unsetenv("TZ");
      tzset();
#endif
    }
  }
  static void SetTZ(const char* zone) {
#ifdef _WIN32
    std::string assignment = std::string("TZ=") + zone;
    _putenv(assignment.c_str());
    _tzset();
#else
    setenv("TZ", zone, 1);
    tzset();
#endif
  }
  static struct tm Tm(int year, int month, int day, int hour, int minute, int second, int isdst = -1) {
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = isdst;
    return t;
  }
  static bool hadTZ_;
  static std::string oldTZ_;
};

bool EasternTime::hadTZ_ = false;
std::string EasternTime::oldTZ_;

TEST_F(EasternTime, UtcTmToLocalInWinterAndSummer) {
  struct Case {
    struct tm utc;
    time_t time;
    int year, month, day, hour;
  } cases[] = {
      {Tm(2026, 1, 15, 12, 0, 0, 0), 1768478400, 2026, 1, 15, 7},
      {Tm(2026, 1, 1, 3, 0, 0, 0), 1767236400, 2025, 12, 31, 22},  // normalised across the year
      // Summer time: the offset then is an hour less than in winter,
      // whichever of the two is in force while the test runs.
      {Tm(2026, 7, 15, 12, 0, 0, 0), 1784116800, 2026, 7, 15, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    struct tm local;
    time_t t = 0;
    ASSERT_EQ(UtcTmToLocal(&c.utc, &local, &t), kNoErr);
    EXPECT_EQ(t, c.time);
    EXPECT_EQ(local.tm_year + 1900, c.year);
    EXPECT_EQ(local.tm_mon + 1, c.month);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_min, 0);
  }
  struct tm utc = Tm(2026, 1, 15, 12, 0, 0);
  struct tm local;
  time_t t;
  EXPECT_EQ(UtcTmToLocal(nullptr, &local, &t), kParamErr);
  EXPECT_EQ(UtcTmToLocal(&utc, nullptr, &t), kParamErr);
  EXPECT_EQ(UtcTmToLocal(&utc, &local, nullptr), kParamErr);
}

TEST_F(EasternTime, SecondsSince2001) {
  uint32_t seconds = 0;
  struct tm t = Tm(2001, 1, 1, 0, 0, 0);
  ASSERT_EQ(SecondsSince2001(&t, &seconds), kNoErr);
  EXPECT_EQ(seconds, 0u);
  t = Tm(2001, 1, 2, 0, 0, 1);
  ASSERT_EQ(SecondsSince2001(&t, &seconds), kNoErr);
  EXPECT_EQ(seconds, 86401u);
  t = Tm(2001, 7, 1, 0, 0, 0);  // daylight saving: an hour shorter
  ASSERT_EQ(SecondsSince2001(&t, &seconds), kNoErr);
  EXPECT_EQ(seconds, 181u * 86400 - 3600);

  seconds = 5;
  t = Tm(2000, 12, 31, 23, 59, 59);
  EXPECT_EQ(SecondsSince2001(&t, &seconds), kRangeErr);
  EXPECT_EQ(seconds, 5u);
  EXPECT_EQ(SecondsSince2001(&t, nullptr), kParamErr);

  // Now: the clock against the same instant counted in UTC (2001-01-01
  // 05:00:00Z is local midnight), allowing for daylight saving.
  ASSERT_EQ(SecondsSince2001(nullptr, &seconds), kNoErr);
  double expected = std::difftime(std::time(nullptr), static_cast<time_t>(978325200));
  EXPECT_NEAR(static_cast<double>(seconds), expected, 3600 + 5);
}

}  // namespace
