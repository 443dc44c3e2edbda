// Service texts as stations (and anyone else) advertise them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/ServiceText.h"

namespace {

// The parser sees exactly the text's bytes in a heap block of their size, so
// that a read past the end shows under the address sanitizer.
StatusCode Parse(BaseStation& r, const std::string& text) {
  // An empty text still gets a one-byte block, so the parser receives a real pointer together with
  // a length of zero.
  std::unique_ptr<char[]> exact(new char[text.size() ? text.size() : 1]);
  std::memcpy(exact.get(), text.data(), text.size());
  // The block holds no terminating NUL, so the parser can only stop by the length it is given.
  return r.ParseServiceText(exact.get(), text.size());
}

// Six bytes become upper-case hex pairs joined by colons, 17 characters plus the NUL that the
// 18-byte buffer holds; {0x00,0x0A,0x95,0x01,0x02,0x03} gives "00:0A:95:01:02:03".
std::string Mac(const uint8_t mac[6]) {
  char out[18];
  std::snprintf(out, sizeof out, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return out;
}

// The fields that ParseServiceText can set, with the MACs kept as text so that a mismatch prints
// readably.
struct Fields {
  uint32_t model;
  std::string description;
  uint16_t flags;
  std::string radio, lan, wan;
};

// The MACs are read in the order radio, LAN, WAN, matching the members of Fields.
Fields Read(const BaseStation& r) {
  return {r.syAP, r.syDs, r.m_serviceFlags, Mac(r.m_radioMac), Mac(r.m_lanMac), Mac(r.m_wanMac)};
}

// The expected text of any MAC that the service text never set.
const char* const kZero = "00:00:00:00:00:00";

struct TextCase {
  const char* name;
  std::string text;
  StatusCode status;
  Fields expect;
};

// Unknown keys, unreadable numbers and short MACs are ignored with status 0. A pair without '=' is
// skipped, the rest is still applied, and its error is returned at the end. A bad key or a
// trailing backslash ends parsing, and only the pairs before it stay applied.
TEST(ServiceText, AppliesEveryRecognisedPairSkipsPairsWithoutEqualsAndStopsAtOtherFaults) {
  // 300 bytes is more than the 255 that the value buffer holds, so only 255 are kept and parsing
  // goes on after the next comma.
  const std::string longText(300, 'd');
  const std::string fullText(255, 'e');
  // MACs are accepted with colons, dashes or no separators and in either case. Flags keep 16 bits,
  // so 0x12345 becomes 0x2345, and successive syFl pairs combine, so 0x80 and 0x4 give 0x84. The
  // std::string length arguments keep the embedded NULs; a NUL ends a value at "ab" and makes a
  // key unknown.
  const TextCase cases[] = {
      {"every field",
       "syAP=102,syDs=Hall,syFl=8C,raMA=00:0A:95:01:02:03,laMA=00-0a-95-04-05-06,waMA=000A95070809",
       0,
       {102, "Hall", 0x8C, "00:0A:95:01:02:03", "00:0A:95:04:05:06", "00:0A:95:07:08:09"}},
      {"escaped comma in a value", "syAP=102,waMA=00:11:22:33:44:55,syDs=Kitchen\\, upstairs", 0,
       {102, "Kitchen, upstairs", 0, kZero, kZero, "00:11:22:33:44:55"}},
      {"escaped backslash", "syDs=a\\\\b", 0, {1, "a\\b", 0, kZero, kZero, kZero}},
      {"flags accumulate", "syFl=80,syFl=4", 0, {1, "", 0x84, kZero, kZero, kZero}},
      {"flags keep 16 bits", "syFl=0x12345", 0, {1, "", 0x2345, kZero, kZero, kZero}},
      {"ignored and unknown codes", "laIP=10.0.1.1,xxxx=1,syAP=3", 0, {3, "", 0, kZero, kZero, kZero}},
      {"missing keys leave the defaults", "syDs=Only", 0, {1, "Only", 0, kZero, kZero, kZero}},
      {"empty text", "", 0, {1, "", 0, kZero, kZero, kZero}},
      {"trailing comma", "syAP=3,", 0, {3, "", 0, kZero, kZero, kZero}},
      {"empty value", "syDs=,syAP=3", 0, {3, "", 0, kZero, kZero, kZero}},
      {"model that is no number", "syAP=abc", 0, {1, "", 0, kZero, kZero, kZero}},
      {"flags that are no number", "syFl=zz", 0, {1, "", 0, kZero, kZero, kZero}},
      {"MAC too short", "waMA=00:11:22:33:44", 0, {1, "", 0, kZero, kZero, kZero}},
      {"NUL inside a value", std::string("syDs=ab\0cd,syAP=3", 17), 0, {3, "ab", 0, kZero, kZero, kZero}},
      {"value that fills the buffer", "syDs=" + fullText + ",syAP=3", 0,
       {3, fullText, 0, kZero, kZero, kZero}},
      {"oversized value is cut, the rest read", "syDs=" + longText + ",syAP=3", 0,
       {3, std::string(255, 'd'), 0, kZero, kZero, kZero}},
      {"five-character key", "syAP=3,syDsX=no,syFl=1", kServiceTextBadKeyErr, {3, "", 0, kZero, kZero, kZero}},
      {"three-character key", "syD=no", kServiceTextBadKeyErr, {1, "", 0, kZero, kZero, kZero}},
      {"no equals sign", "syAP=3,syDs", kServiceTextNoEqualsErr, {3, "", 0, kZero, kZero, kZero}},
      {"a pair without an equals sign is skipped", "syAP=3,junk,syDs=Den,x\\,y,syFl=4", kServiceTextNoEqualsErr,
       {3, "Den", 4, kZero, kZero, kZero}},
      {"NUL in a key", std::string("sy\0s=x,syAP=3", 13), 0, {3, "", 0, kZero, kZero, kZero}},
      {"backslash as the last byte", "syAP=3,syDs=ab\\", kServiceTextBadEscapeErr,
       {3, "", 0, kZero, kZero, kZero}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh station for each case, so that fields set by one case cannot show in the next.
    BaseStation r;
    r.syAP = 1;  // as a resolved record starts
    // The fields are compared even when a failure status is returned, so the expectations also
    // record which pairs were applied before parsing stopped.
    EXPECT_EQ(Parse(r, c.text), c.status);
    Fields f = Read(r);
    EXPECT_EQ(f.model, c.expect.model);
    EXPECT_EQ(f.description, c.expect.description);
    EXPECT_EQ(f.flags, c.expect.flags);
    EXPECT_EQ(f.radio, c.expect.radio);
    EXPECT_EQ(f.lan, c.expect.lan);
    EXPECT_EQ(f.wan, c.expect.wan);
  }
}

TEST(ServiceText, ReadsOnlyTheGivenLength) {
  // The station's text is followed by bytes that are not part of it.
  const char text[] = "syAP=3,syDs=Den";
  BaseStation r;
  // 14 of the 15 characters: the final 'n' and the NUL fall outside.
  EXPECT_EQ(r.ParseServiceText(text, 14), 0);
  EXPECT_EQ(r.syAP, 3u);
  EXPECT_EQ(r.syDs, "De");
  BaseStation s;
  EXPECT_EQ(s.ParseServiceText(nullptr, 0), 0);
}

// capacity is the size of the value buffer. stored is what fits in it, fullLength is the length of
// the unescaped value however long it is, and rest is the text that follows the pair.
struct PairCase {
  const char* name;
  std::string text;
  size_t capacity;
  StatusCode status;
  PropertyCode code;
  std::string stored;
  size_t fullLength;
  std::string rest;
};

// One call reads one key=value pair and packs the four key bytes into the code, so "a\0cd" gives
// 0x61006364. It unescapes the value into at most capacity bytes and points rest past the pair's
// comma. On a failure the pair is left alone, but rest still moves on: past the '=' for a bad key,
// and past the comma for a pair without an '='.
TEST(ServiceText, OnePairAtATime) {
  const PairCase cases[] = {
      {"plain pair", "syAP=102,syDs=x", 16, 0, FourCC("syAP"), "102", 3, "syDs=x"},
      {"last pair", "syDs=x", 16, 0, FourCC("syDs"), "x", 1, ""},
      {"escapes are removed", "syDs=a\\,b\\\\c,n", 16, 0, FourCC("syDs"), "a,b\\c", 5, "n"},
      {"value longer than the buffer", "syDs=abcdefgh,syAP=1", 3, 0, FourCC("syDs"), "abc", 8, "syAP=1"},
      {"no room at all", "syDs=abc", 0, 0, FourCC("syDs"), "", 3, ""},
      {"key with a zero byte", std::string("a\0cd=1", 6), 16, 0, 0x61006364u, "1", 1, ""},
      {"empty text", "", 16, kServiceTextEndErr, 0, "", 0, ""},
      {"long key", "syDsX=1,syAP=2", 16, kServiceTextBadKeyErr, 0, "", 0, "1,syAP=2"},
      {"pair without an equals sign", "ab,syAP=2", 16, kServiceTextNoEqualsErr, 0, "", 0, "syAP=2"},
      {"no equals sign", "syAP", 16, kServiceTextNoEqualsErr, 0, "", 0, ""},
      {"lone last backslash", "syDs=\\", 16, kServiceTextBadEscapeErr, 0, "", 0, ""},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One guard byte past the capacity catches any write beyond it, a terminator included; with a
    // capacity of 0 the guard byte is the whole buffer.
    std::vector<char> value(c.capacity + 1, '#');
    PropertyAssignment pair;
    // A recognisable code, so that a write on failure shows.
    pair.code = 0xDEADBEEF;
    const char* rest = nullptr;
    // Both are set to values the call should replace, so the checks show that rest is set in every
    // case, failures and an empty text included.
    size_t restLength = 99;
    StatusCode status =
        ParsePropertyAssignments(c.text.data(), c.text.size(), value.data(), c.capacity, &pair, &rest, &restLength);
    EXPECT_EQ(status, c.status);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(rest, restLength), c.rest);
    EXPECT_EQ(value[c.capacity], '#');  // nothing past the capacity
    if (status == 0) {
      EXPECT_EQ(pair.code, c.code);
      // The value is not NUL-terminated; storedLength gives the byte count.
      EXPECT_EQ(std::string(value.data(), pair.storedLength), c.stored);
      EXPECT_EQ(pair.fullLength, c.fullLength);
    } else {
      EXPECT_EQ(pair.code, 0xDEADBEEFu);  // untouched on failure
    }
  }
}

}  // namespace
