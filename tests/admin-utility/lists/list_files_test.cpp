// The list files of the port-mapping and access-control tabs, read from
// texts as people write them, written back, and the list rules the tabs
// share; and the Network tab's lease and range rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "admin-utility/lib/ListFiles.h"
#include "admin-utility/lib/NetworkSettings.h"

namespace {

// Packs four octets with the first one highest, so Address(10, 0, 1, 2) is 0x0A000102, the form
// the list code takes and returns.
constexpr uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }
const uint32_t kNetwork = Address(10, 0, 1, 2);  // dhBg

// Builds the entry the parser should produce for a host on 10.0.1, with the fields in the order
// address, public port, private port.
PortMappingEntry Mapping(uint16_t publicPort, unsigned host, uint16_t privatePort) {
  return PortMappingEntry{Address(10, 0, 1, host), publicPort, privatePort};
}

// Every entry shares the first five MAC bytes and differs only in the last. The copy stops one
// byte short of the field, so the final byte stays zero from the value-initialised entry and the
// text is always terminated.
MacListEntry Access(uint8_t last, const char* text) {
  MacListEntry e{};
  const uint8_t mac[6] = {0x00, 0x0A, 0x95, 0x01, 0x02, last};
  std::memcpy(e.mac, mac, 6);
  std::strncpy(e.text, text, sizeof e.text - 1);
  return e;
}

TEST(SplitListFileLines, EndsMarkAndOverLongLines) {
  // longLine is 40 bytes too long, while fits is exactly at the limit and must still be kept, so
  // the limit counts as allowed.
  const std::string longLine(kListFileLineLimit + 40, 'x');
  const std::string fits(kListFileLineLimit, 'y');
  // A leading byte-order mark is dropped, CR LF and a bare LF both end a line, and a last line
  // with no end is still returned.
  EXPECT_EQ(SplitListFileLines("\xEF\xBB\xBF" "a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  // An over-long line is left out whole: no piece of it becomes a line.
  EXPECT_EQ(SplitListFileLines("a\n" + longLine + "\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
  // A line of exactly the limit is kept, and the trailing CR LF adds no empty line after it.
  EXPECT_EQ(SplitListFileLines(fits + "\r\n"), (std::vector<std::string>{fits}));
  // An empty line between two ends is kept as an empty string, unlike the end after the last line.
  EXPECT_EQ(SplitListFileLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  // A mark anywhere but at the start is text.
  EXPECT_EQ(SplitListFileLines("a\n\xEF\xBB\xBF" "b").size(), 2u);
  // The mark stays as the first three bytes of the second line's text.
  EXPECT_EQ(SplitListFileLines("a\n\xEF\xBB\xBF" "b")[1], "\xEF\xBB\xBF" "b");
}

TEST(ParsePortMappingLine, TakesTheDialogsRulesAndMovesTheHostIntoTheNetwork) {
  struct Case {
    const char* line;
    bool ok;
    PortMappingEntry entry;
  } cases[] = {
      {"80\t192.168.7.9\t8080", true, Mapping(80, 9, 8080)},
      {"  548 \t 10.0.1.20 \t548  ", true, Mapping(548, 20, 548)},
      {"65535\t1.2.3.254\t1", true, Mapping(65535, 254, 1)},
      {"65616\t10.0.1.5\t80", false, {}},  // no wrapping to port 80
      {"80\t10.0.1.5\t65536", false, {}},
      {"4294967376\t10.0.1.5\t80", false, {}},
      {"0\t10.0.1.5\t80", false, {}},
      {"80\t10.0.1.5\t0", false, {}},
      {"80\t10.0.1.0\t80", false, {}},
      {"80\t10.0.1.255\t80", false, {}},
      {"80\t10.0.1.256\t80", false, {}},
      {"80\t300.0.1.5\t80", false, {}},
      {"80\t10.0.1\t80", false, {}},
      {"80\t10.0.1.5", false, {}},
      {"-80\t10.0.1.5\t80", false, {}},
      {"80\t10.0.1.5\t80 extra", false, {}},
      {"80 10.0.1.5 80", true, Mapping(80, 5, 80)},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The output is filled with 1, 2, 3 first, so a rejected line can be seen to leave it
    // untouched.
    PortMappingEntry entry{1, 2, 3};
    // From the cases: 65616 (65536 + 80) and 4294967376 (2^32 + 80) are refused rather than
    // wrapped, a port of 0 is refused on either side, host octets 0 and 255 are refused, a
    // three-part address or trailing text is refused, blanks work as separators and surrounding
    // blanks are trimmed.
    EXPECT_EQ(ParsePortMappingLine(c.line, kNetwork, &entry), c.ok);
    if (!c.ok) {
      // Only the address is checked for being untouched; the ports start at 2 and 3.
      EXPECT_EQ(entry.address, 1u);  // untouched
      continue;
    }
    EXPECT_EQ(entry.address, c.entry.address);
    EXPECT_EQ(entry.publicPort, c.entry.publicPort);
    EXPECT_EQ(entry.privatePort, c.entry.privatePort);
  }
}

TEST(PortMappingList, ReadsWhatItWritesAndSkipsBadLines) {
  const std::vector<PortMappingEntry> list = {Mapping(80, 9, 8080), Mapping(21, 3, 21)};
  // Tab-separated fields with CR LF after every line, the last one included.
  const std::string text = FormatPortMappingList(list);
  EXPECT_EQ(text, "80\t10.0.1.9\t8080\r\n21\t10.0.1.3\t21\r\n");
  // Read back with the same network, so every host stays on 10.0.1.
  const auto back = ReadPortMappingList(text, kNetwork);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].publicPort, 21);

  const std::string file = "\xEF\xBB\xBF" "22\t192.168.0.4\t22\n" + std::string(300, '1') +
                           "\t10.0.1.5\t80\n" "garbage\n443\t10.0.1.7\t443";
  const auto read = ReadPortMappingList(file, kNetwork);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].address, Address(10, 0, 1, 4));
  EXPECT_EQ(read[1].publicPort, 443);
}

TEST(PortMappingList, AddOrReplaceKeysByPublicPortAndStopsAtTheCap) {
  std::vector<PortMappingEntry> list;
  bool appended = false;
  // While the list is under the cap, each new public port is appended and its index returned, here
  // port - 1.
  for (uint16_t port = 1; port <= kMaxPortMappings; ++port)
    EXPECT_EQ(AddOrReplacePortMapping(list, Mapping(port, 2, port), Mapping(port, 2, port), kMaxPortMappings,
                                      &appended),
              port - 1);
  EXPECT_TRUE(appended);
  // The 21st is never added, but a known public port is still replaced.
  EXPECT_EQ(AddOrReplacePortMapping(list, Mapping(999, 2, 1), Mapping(999, 2, 1), kMaxPortMappings, &appended), -1);
  EXPECT_EQ(list.size(), kMaxPortMappings);
  // Public port 5 already sits at index 4, so that entry is overwritten with host 77 and private
  // port 5000 instead of being appended, even though the list is full.
  EXPECT_EQ(AddOrReplacePortMapping(list, Mapping(5, 2, 5), Mapping(5, 77, 5000), kMaxPortMappings, &appended), 4);
  EXPECT_FALSE(appended);
  // The low byte of the stored address holds the host octet.
  EXPECT_EQ(list[4].address & 0xFF, 77u);
  EXPECT_EQ(list[4].privatePort, 5000);

  // Counting new entries: one per public port the list lacks.
  EXPECT_EQ(CountNewPortMappings(list, {Mapping(5, 1, 1), Mapping(30, 1, 1), Mapping(30, 2, 2), Mapping(31, 1, 1)}),
            2u);
}

TEST(ParseAccessControlLine, AddressThenOptionalTabThenDescription) {
  struct Case {
    const char* name;
    std::string line;
    bool ok;
    uint8_t last;
    std::string text;
  } cases[] = {
      {"tab", "00:0A:95:01:02:03\tKitchen laptop", true, 3, "Kitchen laptop"},
      {"lower case, dashes", "00-0a-95-01-02-0f\tden", true, 0x0F, "den"},
      {"no separators", "000A95010204", true, 4, ""},
      {"blank, not tab", "00:0A:95:01:02:05 porch", true, 5, " porch"},
      {"only the first tab goes", "00:0A:95:01:02:06\t\tx", true, 6, "\tx"},
      {"seven pairs", "00:0A:95:01:02:03:04\tx", false, 0, ""},
      {"five pairs", "00:0A:95:01:02\tx", false, 0, ""},
      {"a name first", "Kitchen\t00:0A:95:01:02:03", false, 0, ""},
      {"empty", "", false, 0, ""},
      // Cut to 33 bytes at a character boundary: 16 two-byte characters
      // (32 bytes) and one more would split the 17th.
      {"cut", "00:0A:95:01:02:07\t" + std::string(40, 'a'), true, 7, std::string(33, 'a')},
      {"cut at a character", std::string("00:0A:95:01:02:08\t") + [] {
         // Twenty two-byte characters make 40 bytes of description.
         std::string s;
         for (int i = 0; i < 20; ++i) s += "\xC3\xA9";  // é
         return s;
       }(), true, 8, [] {
         // Only 16 of them (32 bytes) fit in the 33-byte cut, because the 17th would end at byte
         // 34.
         std::string s;
         for (int i = 0; i < 16; ++i) s += "\xC3\xA9";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled first so a failed parse can be shown to keep the old text.
    MacListEntry entry = Access(0xEE, "untouched");
    EXPECT_EQ(ParseAccessControlLine(c.line, &entry), c.ok);
    if (!c.ok) {
      EXPECT_STREQ(entry.text, "untouched");
      continue;
    }
    EXPECT_EQ(entry.mac[0], 0x00);
    EXPECT_EQ(entry.mac[2], 0x95);
    EXPECT_EQ(entry.mac[5], c.last);
    EXPECT_EQ(std::string(entry.text), c.text);
    // Even after a cut, the last byte of the text field stays NUL.
    EXPECT_EQ(entry.text[sizeof entry.text - 1], '\0');
  }
}

TEST(AccessControlList, ReadsWhatItWritesWithMarkAndLineEnds) {
  const std::vector<MacListEntry> list = {Access(1, "Ada's laptop"), Access(2, "")};
  const std::string text = FormatAccessControlList(list);
  // The address is written in upper-case hex with colons, and the tab and CR LF are written even
  // when the description is empty.
  EXPECT_EQ(text, "00:0A:95:01:02:01\tAda's laptop\r\n00:0A:95:01:02:02\t\r\n");
  const auto back = ReadAccessControlList(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_STREQ(back[0].text, "Ada's laptop");

  // The first line after a byte-order mark reads as any other.
  const auto marked = ReadAccessControlList("\xEF\xBB\xBF" "00:0A:95:01:02:09\tfirst\nnot an address\n");
  // The line "not an address" is skipped, so only the marked first line remains.
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].mac[5], 9);
  EXPECT_STREQ(marked[0].text, "first");
}

TEST(AccessControlList, AddOrReplaceAndCount) {
  std::vector<MacListEntry> list = {Access(1, "a"), Access(2, "b")};
  bool appended = false;
  const MacListEntry renamed = Access(2, "renamed");
  // The key entry matches MAC ...:02 at index 1, which is replaced in place, so appended stays
  // false.
  EXPECT_EQ(AddOrReplaceAccessEntry(list, &renamed, renamed, 2, &appended), 1);
  EXPECT_FALSE(appended);
  EXPECT_STREQ(list[1].text, "renamed");
  const MacListEntry third = Access(3, "c");
  EXPECT_EQ(AddOrReplaceAccessEntry(list, &third, third, 2, &appended), -1);  // at the station's maximum
  // With a maximum of 3 the new MAC is appended at index 2.
  EXPECT_EQ(AddOrReplaceAccessEntry(list, &third, third, 3, &appended), 2);
  EXPECT_TRUE(appended);
  // MAC 1 is present, 4 counts once despite appearing twice, and 5 is new: 2.
  EXPECT_EQ(CountNewAccessEntries(list, {Access(1, ""), Access(4, ""), Access(4, "again"), Access(5, "")}), 2u);
}

TEST(CutUtf8, NeverSplitsACharacter) {
  EXPECT_EQ(CutUtf8("abc", 3), "abc");
  // A limit of 4 would take "ab" and only the euro sign's first byte, so the whole sign is
  // dropped.
  EXPECT_EQ(CutUtf8("ab\xE2\x82\xAC", 4), "ab");  // a three-byte euro sign
  EXPECT_EQ(CutUtf8("ab\xE2\x82\xAC", 5), "ab\xE2\x82\xAC");
  // The four-byte first character does not fit in 3 bytes, so nothing is kept, even though the
  // ASCII "x" comes after it.
  EXPECT_EQ(CutUtf8("\xF0\x9F\x8E\xB5x", 3), "");
}

TEST(NetworkLease, UnitsAndConversions) {
  struct Shown {
    uint32_t seconds;
    int unit;
  } shown[] = {{119, kLeaseSeconds}, {120, kLeaseMinutes}, {7199, kLeaseMinutes}, {7200, kLeaseHours},
               {172799, kLeaseHours}, {172800, kLeaseDays}, {0, kLeaseSeconds}};
  // The unit shown switches at 120 seconds to minutes, at 7200 to hours and at 172800 to days; 0
  // shows as seconds.
  for (const Shown& s : shown) EXPECT_EQ(LeaseUnitFor(s.seconds), s.unit) << s.seconds;
  // 2 days × 1440 = 2880 minutes.
  EXPECT_EQ(ConvertLease(2, kLeaseDays, kLeaseMinutes), 2880u);
  // A nonzero lease never converts to 0: 30 seconds shows as 1 day, while 90 minutes becomes 1
  // hour, so the extra fraction is dropped.
  EXPECT_EQ(ConvertLease(30, kLeaseSeconds, kLeaseDays), 1u);
  EXPECT_EQ(ConvertLease(90, kLeaseMinutes, kLeaseHours), 1u);
  // 4e9 days in seconds overflows 32 bits and is clamped to the largest value.
  EXPECT_EQ(ConvertLease(4000000000u, kLeaseDays, kLeaseSeconds), 0xFFFFFFFFu);
}

TEST(NetworkRange, RowsFromStoredRanges) {
  struct Case {
    uint32_t dhBg, dhEn;
    int row;
    uint32_t count;
  } cases[] = {
      {Address(10, 0, 1, 2), Address(10, 0, 1, 200), kRange10, 200},
      {0, 200, kRange10, 200},
      {Address(172, 16, 1, 2), Address(172, 16, 1, 200), kRange172, 200},
      {Address(192, 168, 1, 2), Address(192, 168, 1, 200), kRange192, 200},
      {Address(172, 16, 1, 2), Address(172, 16, 1, 150), kRangeCustom, 150},
      {Address(10, 0, 7, 2), Address(10, 0, 7, 200), kRangeCustom, 200},
      {Address(10, 0, 1, 2), Address(10, 0, 1, 2), kRange10, 200},    // count below 3: the default
      {Address(10, 0, 1, 2), Address(10, 0, 2, 10), kRange10, 200},   // past 254
  };
  for (const Case& c : cases) {
    const uint32_t count = RangeCountFor(c.dhBg, c.dhEn);
    EXPECT_EQ(count, c.count) << std::hex << c.dhBg;
    // Only the network part is passed, so the row depends on the network and the count. 10.0.1,
    // 172.16.1 or 192.168.1 with 200 hosts gives its own row; any other count or network is
    // custom, and a zero network with 200 reads as the 10 row.
    EXPECT_EQ(RangeRowFor(c.dhBg & 0xFFFFFF00, count), c.row) << std::hex << c.dhBg;
  }
  // A row number outside the known rows gives the default base.
  EXPECT_EQ(RangeBaseOfRow(7), kDefaultRangeBase);
}

// A range served without NAT is usually the provider's block, on no network
// of the station's: any hosts' range in order that leaves the station's own
// address out is served, and an end the user did not change is not refused
// for its own value.
TEST(NetworkSettings, ASharedRangeMayLieOnAnyNetworkButHoldsOnlyHostsAndNotTheStation) {
  const uint32_t station = Address(10, 0, 1, 1);
  struct Case {
    const char* what;
    uint32_t begin, end;
    bool beginKept, endKept;
    RangeProblem problem;
  } cases[] = {
      {"a provider's block", Address(17, 203, 4, 10), Address(17, 203, 4, 50), false, false, RangeProblem::kNone},
      {"one address", Address(10, 0, 1, 9), Address(10, 0, 1, 9), false, false, RangeProblem::kNone},
      {"across networks", Address(10, 0, 1, 2), Address(10, 0, 9, 9), false, false, RangeProblem::kNone},
      {"reversed", Address(17, 203, 4, 50), Address(17, 203, 4, 10), false, false, RangeProblem::kReversed},
      {"no beginning", 0, Address(17, 203, 4, 50), false, false, RangeProblem::kBeginNotHost},
      {"a loopback beginning", Address(127, 0, 0, 1), Address(127, 0, 0, 9), false, false,
       RangeProblem::kBeginNotHost},
      {"a multicast ending", Address(17, 203, 4, 10), Address(224, 0, 0, 1), false, false,
       RangeProblem::kEndNotHost},
      {"the top of the address space", Address(17, 203, 4, 10), Address(255, 255, 255, 255), false, false,
       RangeProblem::kEndNotHost},
      {"the last address before multicast", Address(223, 255, 255, 1), Address(223, 255, 255, 254), false, false,
       RangeProblem::kNone},
      {"the station's own address", Address(10, 0, 1, 1), Address(10, 0, 1, 90), false, false,
       RangeProblem::kIncludesStation},
      {"around the station's address", Address(9, 255, 255, 0), Address(10, 0, 2, 0), false, false,
       RangeProblem::kIncludesStation},
      {"a stored odd beginning kept", Address(0, 0, 0, 5), Address(9, 0, 0, 1), true, false, RangeProblem::kNone},
      {"a stored odd ending kept, reversed all the same", Address(17, 203, 4, 10), Address(0, 0, 0, 5), false, true,
       RangeProblem::kReversed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckSharedRange(station, c.begin, c.end, c.beginKept, c.endKept), c.problem) << c.what;
}

}  // namespace
