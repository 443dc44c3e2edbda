// Growable buffer, number and MAC parsers, bounded text helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "basestation/core/DynBuffer.h"
#include "basestation/core/TextParsers.h"

namespace {

// Capacity is the length plus one spare byte, rounded up to a multiple of 512. So 511 needs 512
// and gets 512, 512 needs 513 and gets 1024, 1024 needs 1025 and gets 1536, and even length 0 gets
// 512.
TEST(DynBuffer, CapacityKeepsASpareByteAndGrowsIn512Steps) {
  struct Case {
    uint32_t length;
    uint32_t capacity;
  } cases[] = {{0, 512}, {1, 512}, {511, 512}, {512, 1024}, {1000, 1024}, {1024, 1536}};
  for (const Case& c : cases) {
    DynBuffer* b = nullptr;
    // A null source with a nonzero length sets the length without copying any bytes.
    ASSERT_EQ(DynBufferCreate(nullptr, c.length, &b), kNoErr);
    EXPECT_EQ(b->length, c.length);
    EXPECT_EQ(b->capacity, c.capacity) << c.length;
    DynBufferFree(b);
  }
}

TEST(DynBuffer, AppendCopiesZeroFillsAndReallocatesPastCapacity) {
  DynBuffer* b = nullptr;
  ASSERT_EQ(DynBufferCreate("abc", 3, &b), kNoErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data), 3), "abc");

  // kDynBufferZeroFill as the source appends that many zero bytes instead of copying.
  ASSERT_EQ(DynBufferAppend(b, kDynBufferZeroFill, 4), kNoErr);
  EXPECT_EQ(b->length, 7u);
  EXPECT_EQ(std::memcmp(b->data, "abc\0\0\0\0", 7), 0);

  // Crossing the first capacity moves the bytes to a larger block intact.
  std::string big(600, 'x');
  ASSERT_EQ(DynBufferAppend(b, big.data(), static_cast<uint32_t>(big.size())), kNoErr);
  EXPECT_EQ(b->length, 607u);
  // 607 bytes plus the spare byte need 608, which rounds up to 1024.
  EXPECT_EQ(b->capacity, 1024u);
  EXPECT_EQ(std::memcmp(b->data, "abc\0\0\0\0", 7), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data) + 7, 600), big);

  // A null source still grows the length (the caller fills the bytes).
  ASSERT_EQ(DynBufferAppend(b, nullptr, 417), kNoErr);
  // 1024 bytes plus the spare need 1025, so the capacity must now exceed the length.
  EXPECT_EQ(b->length, 1024u);
  EXPECT_GT(b->capacity, b->length);
  EXPECT_EQ(DynBufferFree(b), kNoErr);
}

TEST(DynBuffer, SizesPast4GBAreRefusedAndLeaveTheBufferAlone) {
  DynBuffer* b = nullptr;
  // 0xFFFFFF00 plus the spare byte, rounded up to 512, no longer fits in 32 bits. Creation fails
  // with kNoMemoryErr and the out pointer stays null.
  EXPECT_EQ(DynBufferCreate(nullptr, 0xFFFFFF00u, &b), kNoMemoryErr);
  EXPECT_EQ(b, nullptr);
  ASSERT_EQ(DynBufferCreate("ab", 2, &b), kNoErr);
  EXPECT_EQ(DynBufferAppend(b, nullptr, 0xFFFFFFFFu), kNoMemoryErr);
  // After a refused append the length and capacity are exactly as before.
  EXPECT_EQ(b->length, 2u);
  EXPECT_EQ(b->capacity, 512u);
  DynBufferFree(b);
}

TEST(ParseDecimalInteger, Table) {
  struct Case {
    const char* text;
    size_t length;
    int32_t value;
  } cases[] = {
      {"5009", 4, 5009}, {"-42", 3, -42},   {"12ab", 4, 12},  {"", 0, 0},       {"-", 1, 0},
      {"abc", 3, 0},     {"12345", 3, 123}, {"7\0" "9", 3, 7}, {" 5", 2, 0},
  };
  // Parsing takes an optional '-' and then digits, stopping at the first non-digit or at the given
  // length. With no digits the result is 0, and leading blanks are not skipped. For example,
  // "12345" with length 3 gives 123, and the embedded NUL in "7\0" "9" stops at 7.
  for (const Case& c : cases) EXPECT_EQ(ParseDecimalInteger(c.text, c.length), c.value) << c.text;
}

// Leading whitespace is skipped and two-digit pairs are read. The result is true only if the whole
// text is used. `count` is the number of bytes stored, `rest` the characters left, and `end` where
// the scan stopped.
TEST(ParseHexBytes, PairsWhiteSpaceCapacityAndStops) {
  struct Case {
    const char* text;
    size_t capacity;
    bool whole;
    std::string bytes;
    size_t rest;
  } cases[] = {
      {"  00aBFf", 8, true, std::string("\x00\xab\xff", 3), 0},
      {"", 8, true, "", 0},
      {"   ", 8, true, "", 0},
      {"0102030405", 2, true, "\x01\x02", 0},  // pairs past capacity are read, not stored
      {"0102g3", 8, false, "\x01\x02", 2},
      {"010", 8, false, "\x01", 1},             // a lone last digit stops the scan
      {"01 02", 8, false, "\x01", 3},           // no separators between pairs
  };
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    // Sentinel 99 shows that count and rest are written even when nothing parses.
    size_t count = 99, rest = 99;
    const char* end = nullptr;
    size_t length = std::strlen(c.text);
    EXPECT_EQ(ParseHexBytes(c.text, length, c.capacity, out, &count, &end, &rest), c.whole) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), count), c.bytes) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
    // `end` always equals the text plus the consumed characters. For "0102g3" that is 4 of 6, so
    // rest is 2.
    EXPECT_EQ(end, c.text + length - c.rest) << c.text;
  }
}

// Accepted forms use colons, hyphens, spaces or no separator, in either case, after leading
// blanks, and separators may fall between any two digits. Fewer than twelve digits, dots and empty
// text are refused.
TEST(ParseMacAddress, AcceptedAndRefusedForms) {
  const uint8_t expected[6] = {0x00, 0x1E, 0xC2, 0xAB, 0xCD, 0xEF};
  const char* good[] = {"00:1E:C2:AB:CD:EF", "00-1e-c2-ab-cd-ef", "00 1E C2 AB CD EF",
                        "001EC2ABCDEF",      "  001e:c2-AB cdEF", "0:01E:C2ABC-DEF"};
  for (const char* text : good) {
    uint8_t mac[6] = {};
    size_t rest = 99;
    // A null end pointer is allowed.
    ASSERT_TRUE(ParseMacAddress(text, std::strlen(text), mac, nullptr, &rest)) << text;
    EXPECT_EQ(std::memcmp(mac, expected, 6), 0) << text;
    EXPECT_EQ(rest, 0u) << text;
  }
  const char* bad[] = {"00:1E:C2:AB:CD", "001EC2ABCD", "00:1E:C2:AB:CD:E", "00.1E.C2.AB.CD.EF", ""};
  for (const char* text : bad) {
    uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(ParseMacAddress(text, std::strlen(text), mac, nullptr, nullptr)) << text;
    // The output keeps its old bytes when parsing fails.
    EXPECT_EQ(mac[0], 1) << "written on failure: " << text;
  }
}

TEST(ParseMacAddress, StopsAfterTwelveDigitsAndHonoursTheLength) {
  const char* text = "001EC2ABCDEF99 rest";
  uint8_t mac[6];
  const char* end = nullptr;
  size_t rest = 0;
  ASSERT_TRUE(ParseMacAddress(text, std::strlen(text), mac, &end, &rest));
  // The scan stops after the twelfth digit, so "99 rest" is left unread and `rest` counts those 7
  // characters.
  EXPECT_EQ(end, text + 12);
  EXPECT_EQ(rest, std::strlen(text) - 12);
  // The digits beyond the given length are not part of the text.
  EXPECT_FALSE(ParseMacAddress(text, 11, mac, nullptr, nullptr));
}

// The cases require exactly four dot-separated fields of 0 to 255. Leading zeros are allowed up to
// three digits, and everything else fails: 256, three or five fields, an empty field, a trailing
// space, a four-digit field, a sign and empty text.
TEST(ParseIPv4Text, Table) {
  struct Case {
    const char* text;
    bool ok;
    uint8_t bytes[4];
  } cases[] = {
      {"10.0.1.254", true, {10, 0, 1, 254}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"010.000.001.002", true, {10, 0, 1, 2}},
      {"256.0.0.1", false, {}},
      {"1.2.3", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1..3.4", false, {}},
      {"1.2.3.4 ", false, {}},
      {"0001.2.3.4", false, {}},
      {"-1.2.3.4", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Prefilled with 9 so the test can tell whether a failed parse wrote anything.
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(ParseIPv4Text(c.text, std::strlen(c.text), out), c.ok);
    if (c.ok) {
      EXPECT_EQ(0, std::memcmp(out, c.bytes, 4));
    } else {
      EXPECT_EQ(out[0], 9);  // nothing written on failure
    }
  }
  // The length bounds the text: what follows it is not read.
  uint8_t out[4];
  EXPECT_TRUE(ParseIPv4Text("1.2.3.4:5009", 7, out));
}

TEST(FormatMacAddress, UpperCaseWithColons) {
  const uint8_t mac[6] = {0x00, 0x1e, 0xc2, 0x0a, 0xff, 0x01};
  // kMacTextSize must hold the 17 characters of the colon form plus its terminator.
  char text[kMacTextSize];
  FormatMacAddress(mac, text);
  EXPECT_STREQ(text, "00:1E:C2:0A:FF:01");
}

TEST(BoundedText, LengthAndCopy) {
  // The length stops at the first NUL or at the bound, whichever comes first. The unterminated
  // four-byte array therefore gives 4.
  EXPECT_EQ(TextLengthBounded("hello", 10), 5u);
  EXPECT_EQ(TextLengthBounded("hello", 3), 3u);
  EXPECT_EQ(TextLengthBounded("hello", 0), 0u);
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(TextLengthBounded(unterminated, sizeof unterminated), 4u);

  struct Case {
    size_t size;
    const char* copy;
  } cases[] = {{1, ""}, {2, "h"}, {5, "hell"}, {6, "hello"}, {16, "hello"}};
  for (const Case& c : cases) {
    char out[16];
    std::memset(out, '#', sizeof out);
    // The full source length, 5, is returned whatever the size. The copy keeps size−1 characters
    // plus a terminator, so size 5 gives "hell" and size 1 gives "".
    EXPECT_EQ(CopyTextBounded(out, "hello", c.size), 5u);
    EXPECT_STREQ(out, c.copy) << c.size;
    if (c.size < sizeof out) {
      // The byte at index `size` must still be '#', showing nothing was written past the given
      // size.
      EXPECT_EQ(out[c.size], '#') << "wrote past size " << c.size;
    }
  }
  char untouched = '#';
  // Size 0 writes nothing, not even a terminator, yet still returns the source length.
  EXPECT_EQ(CopyTextBounded(&untouched, "hello", 0), 5u);
  EXPECT_EQ(untouched, '#');
}

}  // namespace
