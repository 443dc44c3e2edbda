// Number, address and text helpers behind the Admin Utility's fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "admin-utility/lib/TextHelpers.h"
#include "basestation/core/TextConversion.h"

namespace {

// The first part goes into the lowest byte, so Address(192, 168, 0, 1) is 0x0100A8C0.
uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a | b << 8 | c << 16 | d << 24; }

TEST(FormatIPv4Address, FirstPartIsTheLowestByteAndThePortIsOptional) {
  // The port is appended after a colon only when one is given.
  EXPECT_EQ(FormatIPv4Address(Address(192, 168, 0, 1)), "192.168.0.1");
  EXPECT_EQ(FormatIPv4Address(Address(10, 0, 1, 255), 5009), "10.0.1.255:5009");
  EXPECT_EQ(FormatIPv4Address(0xFFFFFFFFu, 65535), "255.255.255.255:65535");
}

TEST(BytesToHexText, StopsWhereTheRoomEnds) {
  const uint8_t bytes[] = {0x0A, 0xBC, 0xF1};
  struct Case {
    size_t room;
    const char* text;
  } cases[] = {{6, "0ABCF1"}, {10, "0ABCF1"}, {5, "0ABCF"}, {1, "0"}, {0, ""}};
  for (const Case& c : cases) {
    char out[16];
    // The '#' fill shows whether anything is written at out[length] or beyond.
    std::memset(out, '#', sizeof out);
    // Starting at 99 shows whether the length is always set, even for room 0.
    size_t length = 99;
    BytesToHexText(sizeof bytes, bytes, c.room, out, &length);
    EXPECT_EQ(std::string(out, length), c.text) << c.room;
    EXPECT_EQ(out[length], '#') << "wrote past the room for " << c.room;
  }
  // The two-argument form returns the whole text as a std::string; a null pointer with count 0
  // gives an empty one.
  EXPECT_EQ(BytesToHexText(bytes, 3), "0ABCF1");
  EXPECT_EQ(BytesToHexText(nullptr, 0), "");
}

TEST(ParseHexByteString, AcceptedAndRefusedTexts) {
  // Sixty-two digits make 31 bytes, the most accepted; 64 digits (32 bytes) are refused below.
  const std::string longest(62, 'f');
  struct Case {
    const char* text;
    StatusCode status;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"00", kNoErr, {0x00}},
      {"a1B2", kNoErr, {0xA1, 0xB2}},
      {"12:34-56 78", kNoErr, {0x12, 0x34, 0x56, 0x78}},
      {" 12 ", kNoErr, {0x12}},
      {"", kParamErr, {}},
      {": -", kParamErr, {}},
      {"123", kParamErr, {}},      // a lone digit
      {"1:23", kParamErr, {}},     // separators only between pairs
      {"12x4", kParamErr, {}},
      {"0x12", kParamErr, {}},
      {longest.c_str(), kNoErr, std::vector<uint8_t>(31, 0xFF)},
  };
  for (const Case& c : cases) {
    // The output starts as {0x55}, so a refused text must leave it exactly so.
    std::vector<uint8_t> out = {0x55};
    EXPECT_EQ(ParseHexByteString(c.text, out), c.status) << c.text;
    if (c.status == kNoErr) { EXPECT_EQ(out, c.bytes) << c.text; }
    else EXPECT_EQ(out, std::vector<uint8_t>{0x55}) << "touched the output for " << c.text;
  }
  std::vector<uint8_t> out;
  EXPECT_EQ(ParseHexByteString(std::string(64, '0'), out), kParamErr) << "32 bytes are one too many";
}

TEST(ParseMacAddressBytes, ExactlySixBytes) {
  uint8_t mac[6] = {};
  // Six bytes are read with or without colons; five or seven pairs are refused.
  ASSERT_EQ(ParseMacAddressBytes("00:11:22:aa:bb:CC", mac), kNoErr);
  const uint8_t expected[6] = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
  EXPECT_EQ(std::memcmp(mac, expected, 6), 0);
  EXPECT_EQ(ParseMacAddressBytes("001122aabbcc", mac), kNoErr);
  EXPECT_EQ(ParseMacAddressBytes("00:11:22:aa:bb", mac), kParamErr);
  EXPECT_EQ(ParseMacAddressBytes("00:11:22:aa:bb:cc:dd", mac), kParamErr);
}

TEST(ParseHexAndBinaryInteger, DigitsOnlyAndWithin32Bits) {
  uint32_t value = 7;
  // Both letter cases are read; "0001A" shows leading zeros are allowed as long as the value fits.
  EXPECT_EQ(ParseHexInteger("fFfFfFfF", &value), kNoErr);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  EXPECT_EQ(ParseHexInteger("0001A", &value), kNoErr);
  EXPECT_EQ(value, 0x1Au);
  EXPECT_EQ(ParseBinaryInteger("101", &value), kNoErr);
  EXPECT_EQ(value, 5u);
  // Value is reset to 7, so the refused cases below show that no failing parse writes it.
  value = 7;
  // Refused: empty text, a non-hex digit, nine digits (a value above 32 bits), a sign and a
  // leading space.
  for (const char* bad : {"", "1g", "100000000", "-1", " 1"}) EXPECT_EQ(ParseHexInteger(bad, &value), kParamErr) << bad;
  // Thirty-three binary digits exceed 32 bits.
  const std::string tooLong(33, '1');
  for (const char* bad : {"", "102", tooLong.c_str()})
    EXPECT_EQ(ParseBinaryInteger(bad, &value), kParamErr) << bad;
  EXPECT_EQ(value, 7u);
}

TEST(ParseIPv4AddressText, DottedQuadWholeNumbersAndPorts) {
  // A whole number is read with its top byte as the first part: 0xC0A80001 gives Address(192, 168,
  // 0, 1) and 0b1010 gives Address(0, 0, 0, 10); a missing port reads as 0.
  struct Case {
    const char* text;
    bool ok;
    uint32_t address;
    uint16_t port;
  } cases[] = {
      {"192.168.0.1", true, Address(192, 168, 0, 1), 0},
      {"10.0.0.2:5009", true, Address(10, 0, 0, 2), 5009},
      {"0xC0A80001", true, Address(192, 168, 0, 1), 0},
      {"0Xc0a80001:80", true, Address(192, 168, 0, 1), 80},
      {"0b1010", true, Address(0, 0, 0, 10), 0},
      {"255.255.255.255:65535", true, 0xFFFFFFFFu, 65535},
      {"256.0.0.1", false, 0, 0},
      {"1.2.3", false, 0, 0},
      {"1.2.3.4.5", false, 0, 0},
      {"1.2.3.4:", false, 0, 0},
      {"1.2.3.4:65536", false, 0, 0},
      {"1.2.3.4:5x", false, 0, 0},
      {"0x", false, 0, 0},
      {"0x100000000", false, 0, 0},
      {"0b102", false, 0, 0},
      {"", false, 0, 0},
      {" 1.2.3.4", false, 0, 0},
  };
  for (const Case& c : cases) {
    // The 0x5A patterns show that a refused text leaves the address untouched; the port is checked
    // only on success.
    uint32_t address = 0x5A5A5A5A;
    uint16_t port = 0x5A5A;
    EXPECT_EQ(ParseIPv4AddressText(c.text, &address, &port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(address, c.address) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    } else {
      EXPECT_EQ(address, 0x5A5A5A5Au) << c.text;
    }
  }
  uint32_t address = 0;
  EXPECT_TRUE(ParseIPv4AddressText(std::string("1.2.3.4\0junk", 12), &address));
  EXPECT_EQ(address, Address(1, 2, 3, 4));
}

TEST(ClassifyStationAddress, AddressesNamesAndWhatIsNeither) {
  const struct {
    const char* text;
    StationAddressKind kind;
  } cases[] = {
      {"10.0.1.1", StationAddressKind::kAddress},
      {"10.0.1.1:5009", StationAddressKind::kAddress},
      {"223.255.255.254", StationAddressKind::kAddress},
      {"base-station.local", StationAddressKind::kName},
      {"garden:5009", StationAddressKind::kName},
      {"garden.local.", StationAddressKind::kName},
      {"", StationAddressKind::kInvalid},
      {":5009", StationAddressKind::kInvalid},
      {"300.1.1.1", StationAddressKind::kInvalid},
      {"10.0.1", StationAddressKind::kInvalid},
      {"10.0.1.1.1", StationAddressKind::kInvalid},
      {"0.0.0.0", StationAddressKind::kInvalid},
      {"224.0.0.251", StationAddressKind::kInvalid},
      {"255.255.255.255", StationAddressKind::kInvalid},
      {"10.0.1.1:", StationAddressKind::kInvalid},
      {"10.0.1.1:0", StationAddressKind::kInvalid},
      {"10.0.1.1:65536", StationAddressKind::kInvalid},
      {"10.0.1.1:50x9", StationAddressKind::kInvalid},
      {"10.0.1.1:1:2", StationAddressKind::kInvalid},
      {"-garden", StationAddressKind::kInvalid},
      {"garden..local", StationAddressKind::kInvalid},
      {"gar_den", StationAddressKind::kInvalid},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyStationAddress(c.text), c.kind) << c.text;
}

TEST(IsPrivateIPv4Address, TheThreeRangesAndTheirEdges) {
  struct Case {
    uint32_t address;
    bool isPrivate;
  } cases[] = {
      {Address(10, 0, 0, 0), true},        {Address(10, 255, 255, 255), true}, {Address(11, 0, 0, 1), false},
      {Address(172, 16, 0, 0), true},      {Address(172, 31, 255, 255), true}, {Address(172, 32, 0, 1), false},
      {Address(172, 15, 255, 255), false}, {Address(192, 168, 4, 1), true},    {Address(192, 169, 0, 1), false},
      {Address(1, 0, 168, 192), false},
  };
  // On failure the address is shown through FormatIPv4Address.
  for (const Case& c : cases) EXPECT_EQ(IsPrivateIPv4Address(c.address), c.isPrivate) << FormatIPv4Address(c.address);
}

TEST(FormatDuration, FieldsFlagsAndJoining) {
  // 90061 seconds is 1 day, 1 hour, 1 minute and 1 second; 0xFFFFFFFF seconds is 49710 days with
  // 23295 seconds left, which is 6 hours, 28 minutes and 15 seconds.
  struct Case {
    uint32_t seconds;
    uint32_t flags;
    const char* text;
  } cases[] = {
      {3725, 35, "1h:2m:5s"},
      {0, 35, "0"},
      {3600, 35, "1h"},
      {86400 + 5, 35, "1d:5s"},
      {3725, 0, "1:2:5"},
      {90061, kDurationTwoDigitHours | kDurationTwoDigitMinutes | kDurationTwoDigitSeconds, "1:01:01:01"},
      {120, kDurationSkipZeroSeconds, "0:2"},
      {120, kDurationTwoDigitMinutes, "0:02:0"},
      {0, 0, "0:0:0"},
      {0, kDurationSkipZeroSeconds, "0:0"},
      {0xFFFFFFFFu, kDurationUnitLetters, "49710d:6h:28m:15s"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.seconds, c.flags), c.text) << c.seconds << " " << c.flags;
}

// The function filters in place and returns true only when nothing was removed.
TEST(FilterHostNameText, KeepsLettersDigitsDotsAndHyphens) {
  struct Case {
    const char16_t* text;
    bool untouched;
    const char16_t* kept;
  } cases[] = {
      {u"base-Station.local9", true, u"base-Station.local9"},
      {u"", true, u""},
      {u"my_station", false, u"mystation"},
      {u"a b", false, u"ab"},
      {u"caf\u00E9", false, u"caf"},  // only ASCII letters make a host name
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    EXPECT_EQ(FilterHostNameText(text), c.untouched);
    EXPECT_EQ(text, c.kept);
  }
}

TEST(CutTextToUtf8Limit, CutsWholeCharactersFromTheEnd) {
  struct Case {
    std::u16string text;
    size_t limit;
    size_t removed;
  } cases[] = {
      {std::u16string(16, u'\u00E9'), 32, 0},   // 16 two-byte characters fit 32 bytes
      {std::u16string(17, u'\u00E9'), 32, 1},
      {u"ab\u20AC", 4, 1},                       // the euro sign needs three bytes
      {u"ab\u20AC", 5, 0},
      {u"a\U0001F600", 4, 2},                    // a pair goes as one character
      {u"a\U0001F600", 5, 0},
      {u"abc", 0, 3},
      {std::u16string(u"a\xD800"), 3, 1},        // a lone surrogate counts as U+FFFD
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    // The count is in UTF-16 units, so a removed surrogate pair counts 2; a lone surrogate takes 3
    // bytes as U+FFFD, so "a" plus it is 4 bytes over a limit of 3.
    EXPECT_EQ(CutTextToUtf8Limit(text, c.limit), c.removed);
    // Only the end is cut; the rest of the text stays as it was.
    EXPECT_EQ(text, c.text.substr(0, c.text.size() - c.removed));
    std::string utf8 = Utf16ToUtf8(text.data(), text.size());
    EXPECT_LE(utf8.size(), c.limit);
    // Utf8LengthOf must agree with the real conversion, so it can check a limit without building
    // the string.
    EXPECT_EQ(Utf8LengthOf(text.data(), text.size()), utf8.size());
  }
}

}  // namespace
