// The SNMP access list and the event log of the configuration window's two
// list pages: merging and splitting the station's lists, reading and writing
// their files (written here by hand, as a user's editor leaves them), the
// rows of the event log and their order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "admin-utility/lib/EventLogRows.h"
#include "admin-utility/lib/SNMPAccessList.h"

// Found by argument lookup, so it lives beside the entry type.
bool operator==(const SNMPAccessEntry& a, const SNMPAccessEntry& b) {
  // Compares address and access bits, so EXPECT_EQ can compare whole lists.
  return a.address == b.address && a.access == b.access;
}

namespace {

constexpr uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

// Turns a braced list into a vector so it can be compared with a function's result.
std::vector<SNMPAccessEntry> Entries(std::initializer_list<SNMPAccessEntry> list) { return list; }

TEST(SNMPAccessList, MergesTheTwoListsAndSplitsThemBack) {
  const uint32_t a = Address(10, 0, 1, 2), b = Address(10, 0, 1, 3), c = Address(192, 168, 7, 200);
  // The first list gives the WAN bit and the second the LAN bit. Address a is in both, so it gets
  // both bits and keeps its place from the first list, and c follows as LAN only.
  const std::vector<SNMPAccessEntry> merged = MergeSNMPAccessLists({a, b}, {c, a});
  EXPECT_EQ(merged, Entries({{a, kSNMPAccessWAN | kSNMPAccessLAN}, {b, kSNMPAccessWAN}, {c, kSNMPAccessLAN}}));

  // An entry with neither bit goes nowhere; the order of each list is kept.
  std::vector<SNMPAccessEntry> edited = merged;
  edited[1].access = 0;
  // Both start with 99 to show that the split replaces the lists rather than appending to them.
  std::vector<uint32_t> wan = {99}, lan = {99};
  SplitSNMPAccessList(edited, wan, lan);
  EXPECT_EQ(wan, std::vector<uint32_t>({a}));
  EXPECT_EQ(lan, std::vector<uint32_t>({a, c}));

  EXPECT_EQ(FormatSNMPAddress(c), "192.168.7.200");
}

TEST(SNMPAccessList, AddOrUpdateReplacesTheAddressAndTwoBitsOfTheFirstMatch) {
  const uint32_t a = Address(10, 0, 0, 1), b = Address(10, 0, 0, 2);
  std::vector<SNMPAccessEntry> list = {{a, kSNMPAccessWAN | 0x10}, {b, kSNMPAccessLAN}, {a, kSNMPAccessLAN}};
  // Keyed by the old address: the address itself may change, other bits stay.
  EXPECT_EQ(AddOrUpdateSNMPAccessEntry(list, a, {Address(10, 0, 0, 9), kSNMPAccessLAN}), 0u);
  // The address is replaced, WAN is cleared and LAN is set, and the unrelated 0x10 bit survives.
  EXPECT_EQ(list[0], (SNMPAccessEntry{Address(10, 0, 0, 9), kSNMPAccessLAN | 0x10}));
  // Only the first match is changed; the later entry with address a is untouched.
  EXPECT_EQ(list[2], (SNMPAccessEntry{a, kSNMPAccessLAN}));
  // No entry has the old address, so the new one is appended and its index, 3, returned.
  EXPECT_EQ(AddOrUpdateSNMPAccessEntry(list, Address(1, 2, 3, 4), {Address(1, 2, 3, 4), kSNMPAccessWAN}), 3u);
  EXPECT_EQ(list.size(), 4u);
}

TEST(SNMPAccessList, ReadsTheLinesOfAHandWrittenFile) {
  // The start of this line is a whole entry; past the 300 blanks, the rest exceeds the line limit
  // and is dropped rather than read as another line.
  const std::string longLine = "10.0.0.7\tYes\tYes" + std::string(300, ' ') + "10.0.0.8\tYes\tYes";
  struct Case {
    const char* what;
    std::string file;
    std::vector<SNMPAccessEntry> entries;
  } cases[] = {
      {"LF ends, words in any case", "10.0.0.1\tyes\tNO\n10.0.0.2\tNo\tYES\n",
       {{Address(10, 0, 0, 1), kSNMPAccessWAN}, {Address(10, 0, 0, 2), kSNMPAccessLAN}}},
      {"CR LF ends, no end on the last line", "10.0.0.1\tYes\tYes\r\n172.16.0.9\tmaybe\tx",
       {{Address(10, 0, 0, 1), kSNMPAccessWAN | kSNMPAccessLAN}, {Address(172, 16, 0, 9), 0}}},
      {"a byte-order mark", "\xEF\xBB\xBF" "10.0.0.1\tYes\tNo\r\n", {{Address(10, 0, 0, 1), kSNMPAccessWAN}}},
      {"lines that are no entries", "10.0.0.1\n10.0.0.2\tYes\n# comment\n\n10.0.0\tYes\tNo\n10.0.0.4\tNo\tNo\n",
       {{Address(10, 0, 0, 4), 0}}},
      {"blanks in place of tabs", "10.0.0.3  Yes No\n", {{Address(10, 0, 0, 3), kSNMPAccessWAN}}},
      {"a part above 255", "10.0.256.1\tYes\tYes\n10.0.0.5\tYes\tNo\n4294967295.0.0.1\tYes\tYes\n",
       {{Address(10, 0, 0, 5), kSNMPAccessWAN}}},
      {"an over-long line: its start is read, the rest is no line", longLine + "\n10.0.0.9\tNo\tYes\n",
       {{Address(10, 0, 0, 7), kSNMPAccessWAN | kSNMPAccessLAN}, {Address(10, 0, 0, 9), kSNMPAccessLAN}}},
      {"an over-long word", "10.0.0.1\tYesYesYesYesYesYesYes\tYes\n", {{Address(10, 0, 0, 1), 0}}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The yes word matches in any case and anything else counts as no, including an over-long
    // word. Lines without three fields, or with a bad address, give no entry.
    EXPECT_EQ(ParseSNMPAccessFile(c.file, "Yes"), c.entries);
  }
}

TEST(SNMPAccessList, ImportUpdatesNamedEntriesAndStopsAddingAtTheCap) {
  const uint32_t a = Address(10, 0, 0, 1), b = Address(10, 0, 0, 2), c = Address(10, 0, 0, 3);
  std::vector<SNMPAccessEntry> list = {{a, kSNMPAccessWAN}, {b, kSNMPAccessWAN}};
  const std::vector<SNMPAccessEntry> imported = {
      {b, kSNMPAccessLAN}, {c, kSNMPAccessWAN}, {c, kSNMPAccessLAN}, {Address(10, 0, 0, 4), 0}};
  EXPECT_EQ(CountNewSNMPAddresses(list, imported), 2u);

  std::vector<SNMPAccessEntry> capped = list;
  EXPECT_EQ(ApplySNMPImport(capped, imported, 3), 3u);
  EXPECT_EQ(capped, Entries({{a, kSNMPAccessWAN}, {b, kSNMPAccessLAN}, {c, kSNMPAccessLAN}}));

  EXPECT_EQ(ApplySNMPImport(list, imported, kMaxSNMPAccessEntries), 4u);
  EXPECT_EQ(list.size(), 4u);

  // A file of more lines than the list takes leaves the list at the cap.
  std::string file;
  for (unsigned i = 0; i < kMaxSNMPAccessEntries + 40; ++i)
    file += FormatSNMPAddress(Address(10, 1, i / 256, i % 256)) + "\tYes\tNo\n";
  std::vector<SNMPAccessEntry> full;
  const std::vector<SNMPAccessEntry> many = ParseSNMPAccessFile(file, "Yes");
  EXPECT_EQ(CountNewSNMPAddresses(full, many), kMaxSNMPAccessEntries + 40);
  ApplySNMPImport(full, many, kMaxSNMPAccessEntries);
  EXPECT_EQ(full.size(), kMaxSNMPAccessEntries);
  EXPECT_EQ(full.back().address, Address(10, 1, 0, 255));
}

TEST(SNMPAccessList, WritesWhatItReads) {
  const std::vector<SNMPAccessEntry> list = {{Address(10, 0, 0, 1), kSNMPAccessWAN | kSNMPAccessLAN},
                                             {Address(192, 168, 1, 20), 0},
                                             {Address(255, 255, 255, 255), kSNMPAccessLAN}};
  const std::string file = FormatSNMPAccessFile(list, "Yes", "No");
  // The WAN column comes before the LAN column, and every line ends in CR LF.
  EXPECT_EQ(file, "10.0.0.1\tYes\tYes\r\n192.168.1.20\tNo\tNo\r\n255.255.255.255\tNo\tYes\r\n");
  EXPECT_EQ(ParseSNMPAccessFile(file, "Yes"), list);
  // An empty list gives an empty file, with no heading.
  EXPECT_EQ(FormatSNMPAccessFile({}, "Yes", "No"), "");
}

// ---- The event log ----

EventLogEntry Event(int year, int month, int day, int hour, int minute, int second, uint32_t id, uint32_t priority,
                    const char* text) {
  // The date fields follow struct tm: years from 1900 and months from 0. numbers[0] is the ID and
  // numbers[1] the priority, while numbers[2] is filled but never checked.
  EventLogEntry e = {};
  e.year = year - 1900;
  e.month = month - 1;
  e.day = day;
  e.hour = hour;
  e.minute = minute;
  e.second = second;
  e.numbers[0] = id;
  e.numbers[1] = priority;
  e.numbers[2] = 77;
  std::strncpy(e.text, text, sizeof e.text - 1);
  return e;
}

class EventLog : public ::testing::Test {
 protected:
  // Local time five hours behind UTC, no summer time, in both C libraries'
  // syntax; set once for the process.
  static void SetUpTestSuite() {
#ifdef _WIN32
    _putenv("TZ=EST5");
    _tzset();
#else
    // The third argument 1 overwrites any TZ already set in the environment.
    setenv("TZ", "EST5", 1);
    tzset();
#endif
  }
};

TEST_F(EventLog, ShowsTheTimeInEachForm) {
  const std::vector<EventLogEntry> entries = {
      Event(2024, 3, 1, 12, 0, 0, 5, 3, "Started"),
      Event(2024, 3, 1, 13, 2, 5, 6, 4, "Link up"),
      Event(2024, 3, 1, 13, 2, 5, 7, 4, "Same second"),
      Event(2024, 3, 1, 9, 0, 0, 8, 6, "Clock set back"),
      Event(2024, 3, 3, 9, 0, 7, 9, 6, "Two days on"),
  };
  struct Case {
    int mode;
    std::vector<std::string> texts;
  } cases[] = {
      {kEventTimeLocal,
       {"2024-03-01 12:00:00 PM", "2024-03-01 01:02:05 PM", "2024-03-01 01:02:05 PM", "2024-03-01 09:00:00 AM",
        "2024-03-03 09:00:07 AM"}},
      {kEventTimeUTC,
       {"2024-03-01 17:00:00", "2024-03-01 18:02:05", "2024-03-01 18:02:05", "2024-03-01 14:00:00",
        "2024-03-03 14:00:07"}},
      {kEventTimeDelta, {"2024-03-01 12:00:00 PM", "1h:2m:5s", "0", "4h:2m:5s", "2d:7s"}},
      {-1, {"<unknown>", "<unknown>", "<unknown>", "<unknown>", "<unknown>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Local time is shown in 12-hour form with AM/PM and UTC in 24-hour form five hours later. The
    // delta form shows the first row absolute and then the gap to the previous row, such as
    // 13:02:05 − 12:00:00 = 1h:2m:5s, "0" for the same second, 4h:2m:5s for a clock set back, and
    // 2d:7s with the zero parts left out. An unknown mode shows <unknown>.
    const std::vector<EventRow> rows = BuildEventRows(entries, c.mode);
    ASSERT_EQ(rows.size(), entries.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].dateTime, c.texts[i]) << i;
    // 2024-03-01 12:00 at UTC−5 is 17:00 UTC, which is 1709312400 seconds since the epoch, in
    // every mode.
    EXPECT_EQ(rows[0].time, 1709312400u);
    EXPECT_EQ(rows[1].id, 6u);
    EXPECT_EQ(rows[1].priority, 4u);
    EXPECT_EQ(rows[1].message, "Link up");
  }
}

TEST_F(EventLog, MessageCutInsideACharacterLosesThatCharacter) {
  EventLogEntry e = {};
  // 42 ASCII bytes, then the first byte of a two-byte character: the
  // station's line was cut there.
  std::memset(e.text, 'a', 42);
  // Byte 43 onward stays zero from the initialiser, so the text ends right after the lone lead
  // byte.
  e.text[42] = '\xC3';
  EXPECT_EQ(EventMessageText(e), std::string(42, 'a'));
  // Two bytes of a three-byte character at the end.
  std::memset(e.text, 'b', 41);
  e.text[41] = '\xE2';
  e.text[42] = '\x82';
  EXPECT_EQ(EventMessageText(e), std::string(41, 'b'));
  // Whole characters stay.
  std::strcpy(e.text, "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(EventMessageText(e), "caf\xC3\xA9 \xE2\x82\xAC");
  // A full entry with no terminator at all is read to its end only.
  std::memset(e.text, 'c', sizeof e.text);
  // Without a NUL, exactly the field's size is read and nothing past it.
  EXPECT_EQ(EventMessageText(e).size(), sizeof e.text);
}

TEST_F(EventLog, SortsByEachColumnWithTiesByID) {
  auto row = [](uint32_t time, uint32_t id, uint32_t priority, const char* message) {
    // The fields are, in order, the shown date text, the epoch time, the ID, the priority and the
    // message.
    return EventRow{"", time, id, priority, message};
  };
  struct Case {
    const char* what;
    EventRow a, b;
    int column;
    int ascending;   // sign of the result, ascending
  } cases[] = {
      {"times far apart", row(0x10, 1, 0, ""), row(0xF0000000u, 2, 0, ""), kEventColumnDateTime, -1},
      {"times far apart, reversed", row(0xF0000000u, 1, 0, ""), row(0x10, 2, 0, ""), kEventColumnDateTime, 1},
      {"equal times: by ID", row(500, 9, 0, ""), row(500, 3, 0, ""), kEventColumnDateTime, 1},
      {"IDs far apart", row(0, 0, 0, ""), row(0, 0x80000001u, 0, ""), kEventColumnID, -1},
      {"priorities", row(0, 1, 7, ""), row(0, 2, 2, ""), kEventColumnPriority, 1},
      {"equal priorities: by ID", row(0, 1, 7, ""), row(0, 2, 7, ""), kEventColumnPriority, -1},
      {"messages by code unit, case counts", row(0, 1, 0, "b"), row(0, 2, 0, "B"), kEventColumnMessage, 1},
      {"messages: BMP above a surrogate pair", row(0, 1, 0, "\xEF\xBC\xA1"), row(0, 2, 0, "\xF0\x9F\x98\x80"),
       kEventColumnMessage, 1},
      {"other column: by ID", row(9, 4, 0, ""), row(1, 5, 0, ""), 7, -1},
      {"the same row", row(1, 1, 1, "x"), row(1, 1, 1, "x"), kEventColumnMessage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int up = CompareEventRows(c.a, c.b, c.column, true);
    // Descending must give the opposite sign, and 0 stays 0 for identical rows.
    const int down = CompareEventRows(c.a, c.b, c.column, false);
    // The cases need times and IDs to compare as unsigned values even when they are more than 2^31
    // apart, and ties fall back to the ID. Messages compare by UTF-16 code unit, so "B" sorts
    // before "b" and U+FF21 after a surrogate pair, and an unknown column sorts by ID.
    EXPECT_EQ((up > 0) - (up < 0), c.ascending);
    EXPECT_EQ((down > 0) - (down < 0), -c.ascending);
  }
}

TEST_F(EventLog, ExportHasAHeadingAndOneLinePerRow) {
  // Even with no rows, the heading line is followed by a blank line.
  EXPECT_EQ(FormatEventLogFile({}), "Date/Time\tID\tPriority\tMessage\r\n\r\n");
  // Each row's four texts are joined by tabs and end in CR LF, and an empty message still keeps
  // its tab.
  EXPECT_EQ(FormatEventLogFile({{"2024-03-01 17:00:00", "5", "3", "caf\xC3\xA9"}, {"0", "6", "4", ""}}),
            "Date/Time\tID\tPriority\tMessage\r\n\r\n2024-03-01 17:00:00\t5\t3\tcaf\xC3\xA9\r\n0\t6\t4\t\r\n");
}

}  // namespace
