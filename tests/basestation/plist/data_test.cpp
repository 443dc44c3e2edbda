// Data objects: bytes and capacity, base64 both ways, XML escaping.
#include <string>
#include <vector>

#include "PlistTestSupport.h"

namespace {

using PLXDataTest = PlistTest;

// Bytes 0, 1, ... n-1, which for the sizes used here stay below 256.
std::string Range(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(i));
  return s;
}

// Encodes into an empty data object and returns the text appended; `indent` is the number of tabs
// put before each line.
std::string Base64Of(const std::string& bytes, int32_t indent = 0) {
  PLXObject* data = NewData("");
  EXPECT_EQ(PLXDataAppendBase64(data, bytes.data(), static_cast<int32_t>(bytes.size()), indent), kNoErr);
  std::string out = BytesOf(data);
  PLXRelease(data);
  return out;
}

// On failure `out` is left as it was, which the decoding cases use to tell success from failure.
StatusCode Decode(const std::string& text, std::string* out) {
  PLXObject* data = nullptr;
  StatusCode status = PLXDataCreate(0, kPLXDataKindBase64, text.data(), static_cast<int32_t>(text.size()), &data);
  if (status == kNoErr) {
    *out = BytesOf(data);
    PLXRelease(data);
  }
  return status;
}

TEST_F(PLXDataTest, CreateCopiesOrDecodes) {
  PLXObject* data = nullptr;
  // An explicit length keeps the bytes after the embedded zero; the base64 call below passes -1,
  // so its length is the text up to its terminating zero.
  ASSERT_EQ(PLXDataCreate(0, kPLXDataKindBytes, "a\0b", 3, &data), kNoErr);
  EXPECT_EQ(BytesOf(data), std::string("a\0b", 3));
  PLXRelease(data);
  ASSERT_EQ(PLXDataCreate(0, kPLXDataKindBase64, "aGVsbG8=", -1, &data), kNoErr);
  EXPECT_EQ(BytesOf(data), "hello");
  PLXRelease(data);

  data = nullptr;
  // Kind 2 is neither bytes nor base64; each refused create leaves `data` null.
  EXPECT_EQ(PLXDataCreate(0, 2, "x", 1, &data), kUnsupportedErr);
  EXPECT_EQ(PLXDataCreate(0, kPLXDataKindBytes, nullptr, 4, &data), kParamErr);
  EXPECT_EQ(PLXDataCreate(0, kPLXDataKindBase64, "=", 1, &data), kMalformedErr);
  EXPECT_EQ(data, nullptr);
}

TEST_F(PLXDataTest, EmptyDataHasRoomAndAZeroAfterItsBytes) {
  PLXObject* data = NewData("");
  PLXData* raw = static_cast<PLXData*>(data);
  EXPECT_EQ(raw->capacity, 256u);
  uint8_t* bytes = nullptr;
  // Seeding the length with 9 shows that the get overwrites it with 0.
  uint32_t length = 9;
  PLXDataGetBytes(data, &bytes, &length);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(length, 0u);
  // Even with no bytes the buffer ends in a zero, so the contents can be read as C text, as after
  // the append of "abc".
  EXPECT_EQ(bytes[0], 0);
  PLXDataAppendBytes(data, "abc", -1);
  PLXDataGetBytes(data, &bytes, &length);
  EXPECT_STREQ(reinterpret_cast<char*>(bytes), "abc");
  PLXRelease(data);
}

TEST_F(PLXDataTest, SetBytesReplacesAndZeroLengthFrees) {
  PLXObject* data = NewData("original");
  EXPECT_EQ(PLXDataSetBytes(data, "new", 3), kNoErr);
  EXPECT_EQ(BytesOf(data), "new");
  std::string big(5000, 'x');
  EXPECT_EQ(PLXDataSetBytes(data, big.data(), static_cast<int32_t>(big.size())), kNoErr);
  EXPECT_EQ(BytesOf(data), big);
  // 5000 bytes plus the spare byte pass 4096, so the capacity is the next step, 32768.
  EXPECT_EQ(static_cast<PLXData*>(data)->capacity, 32768u);

  // A zero length frees the buffer entirely; a later append allocates again from nothing.
  EXPECT_EQ(PLXDataSetBytes(data, nullptr, 0), kNoErr);
  PLXData* raw = static_cast<PLXData*>(data);
  EXPECT_EQ(raw->bytes, nullptr);
  EXPECT_EQ(raw->length, 0u);
  EXPECT_EQ(raw->capacity, 0u);
  EXPECT_EQ(PLXDataSetBytes(data, nullptr, 3), kParamErr);
  EXPECT_EQ(PLXDataAppendBytes(data, "z", 1), kNoErr);
  EXPECT_EQ(BytesOf(data), "z");
  PLXRelease(data);
}

TEST_F(PLXDataTest, AppendingNullBytesReservesZeroedRoom) {
  PLXObject* data = NewData("ab");
  // A null source with a positive length appends that many zero bytes; with -1 there is no text to
  // measure, hence kParamErr.
  EXPECT_EQ(PLXDataAppendBytes(data, nullptr, 3), kNoErr);
  EXPECT_EQ(BytesOf(data), std::string("ab\0\0\0", 5));
  EXPECT_EQ(PLXDataAppendBytes(data, nullptr, -1), kParamErr);
  EXPECT_EQ(PLXDataAppendBytes(data, "x", -2), kParamErr);
  PLXRelease(data);
}

// The source points into the object's own buffer: 200 bytes doubled six times reach 12800 and grow
// past 256 and 4096, so the append must copy the source before the old buffer goes away.
TEST_F(PLXDataTest, AppendingItsOwnBytesAcrossAGrowth) {
  std::string start(200, 'q');
  PLXObject* data = NewData(start);
  for (int i = 0; i < 6; ++i) {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    PLXDataGetBytes(data, &bytes, &length);
    ASSERT_EQ(PLXDataAppendBytes(data, bytes, static_cast<int32_t>(length)), kNoErr);
    start += start;
  }
  EXPECT_EQ(BytesOf(data), start);
  uint8_t* bytes = nullptr;
  PLXDataGetBytes(data, &bytes, nullptr);
  // The source lies inside the buffer being replaced, so the copy must tolerate overlap.
  EXPECT_EQ(PLXDataSetBytes(data, bytes + 10, 20), kNoErr);  // overlapping move
  EXPECT_EQ(BytesOf(data), std::string(20, 'q'));
  PLXRelease(data);
}

TEST_F(PLXDataTest, CapacityStepsWhenGrownByteByByte) {
  PLXObject* data = nullptr;
  ASSERT_EQ(PLXDataCreate(0, kPLXDataKindBytes, nullptr, 0, &data), kNoErr);
  // Freeing the buffer makes the capacity start at 0, so the first append shows the first step.
  PLXDataSetBytes(data, nullptr, 0);
  PLXData* raw = static_cast<PLXData*>(data);
  std::vector<std::pair<uint32_t, uint32_t>> steps;  // (length, new capacity)
  uint32_t capacity = raw->capacity;
  for (int i = 0; i < 65537; ++i) {
    ASSERT_EQ(PLXDataAppendBytes(data, "x", 1), kNoErr);
    if (raw->capacity != capacity) {
      capacity = raw->capacity;
      steps.emplace_back(raw->length, capacity);
    }
    ASSERT_GT(raw->capacity, raw->length);  // always a spare byte
  }
  // Because a spare byte is always kept, each step happens when the length reaches the old
  // capacity: 256 to 4096 to 32768 to 65536, then 65536 grows by 32768 to 98304; 65537 appends are
  // needed to see that last step.
  std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {1, 256}, {256, 4096}, {4096, 32768}, {32768, 65536}, {65536, 98304}};
  EXPECT_EQ(steps, expected);
  PLXRelease(data);
}

TEST_F(PLXDataTest, Base64LinesOf72Characters) {
  const std::string line54 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1";
  ASSERT_EQ(line54.size(), 72u);
  // 54 bytes are 18 groups of three, giving 72 characters and one full line; a 55th byte starts a
  // new line padded to four characters.
  EXPECT_EQ(Base64Of(Range(54)), line54 + "\n");
  EXPECT_EQ(Base64Of(Range(55)), line54 + "\nNg==\n");
  EXPECT_EQ(Base64Of(Range(55), 2), "\t\t" + line54 + "\n\t\tNg==\n");
  // Two full lines, each a tab, 72 characters and a newline: 148 characters.
  EXPECT_EQ(Base64Of(Range(108), 1).size(), 2u * (1 + 72 + 1));
}

TEST_F(PLXDataTest, Base64KnownVectors) {
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"f", "Zg==\n"},     {"fo", "Zm8=\n"},     {"foo", "Zm9v\n"},
      {"foob", "Zm9vYg==\n"}, {"fooba", "Zm9vYmE=\n"}, {"foobar", "Zm9vYmFy\n"},
      {"\xFF\xFE\xFD", "//79\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Base64Of(c.bytes), c.text);
    // Even a single short line gets its indent and ends with a newline, and decoding accepts that
    // newline.
    EXPECT_EQ(Base64Of(c.bytes, 1), std::string("\t") + c.text);  // short input still indented
    std::string decoded;
    EXPECT_EQ(Decode(c.text, &decoded), kNoErr);
    EXPECT_EQ(decoded, c.bytes);
  }
  // No bytes give no text at all, not even a newline.
  EXPECT_EQ(Base64Of(""), "");
}

TEST_F(PLXDataTest, Base64RoundTripsThroughIndentedLines) {
  // The lengths cluster around the 54-byte line boundary, with 3 tabs so the decoder has to skip
  // indentation at every line start.
  for (int n : {0, 1, 2, 3, 53, 54, 55, 56, 200, 1000}) {
    SCOPED_TRACE(n);
    std::string bytes;
    // A varying pattern so the round trip covers many different byte values.
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    std::string decoded;
    EXPECT_EQ(Decode(Base64Of(bytes, 3), &decoded), kNoErr);
    EXPECT_EQ(decoded, bytes);
  }
}

TEST_F(PLXDataTest, Base64DecodingSkipsNoiseAndStopsAtPadding) {
  struct Case {
    const char* text;
    StatusCode status;
    std::string bytes;
  } cases[] = {
      {"\t\tZm9v\n\tYm\r\nFy \n", kNoErr, "foobar"},
      {"Zm9vYg==trailing is ignored", kNoErr, "foob"},
      {"Zm8=Zg==", kNoErr, "fo"},
      {"Zm9vYmE", kNoErr, "fooba"},  // unpadded tail of 3 characters
      {"Zm9vYg", kNoErr, "foob"},    // of 2
      {"", kNoErr, ""},
      {"   \n", kNoErr, ""},
      {"=", kMalformedErr, ""},
      {"Zm9v=", kMalformedErr, ""},  // "=" with no group started
      {"Zm9vY=", kMalformedErr, ""},  // one character cannot make a byte
      {"Zm9vY", kMalformedErr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string decoded = "unchanged";
    EXPECT_EQ(Decode(c.text, &decoded), c.status);
    EXPECT_EQ(decoded, c.status == kNoErr ? c.bytes : "unchanged");
  }
  PLXObject* data = NewData("keep");
  // A single "=" after two characters is enough to end the group and give "A"; the malformed "Q="
  // leaves the earlier bytes as they were.
  EXPECT_EQ(PLXDataAppendFromBase64(data, "QQ=", -1), kNoErr);
  EXPECT_EQ(PLXDataAppendFromBase64(data, "Q=", -1), kMalformedErr);
  EXPECT_EQ(BytesOf(data), "keepA");
  PLXRelease(data);
}

TEST_F(PLXDataTest, XMLEscaping) {
  PLXObject* data = NewData("<x>");
  // Only <, > and & are escaped; double and single quotes pass through unchanged.
  EXPECT_EQ(PLXDataAppendXMLEscaped(data, "a<b>&\"c\" 'd'", -1), kNoErr);
  EXPECT_EQ(BytesOf(data), "<x>a&lt;b&gt;&amp;\"c\" 'd'");
  // The explicit length 1 takes only the first "&".
  EXPECT_EQ(PLXDataAppendXMLEscaped(data, "&&", 1), kNoErr);
  EXPECT_EQ(BytesOf(data), "<x>a&lt;b&gt;&amp;\"c\" 'd'&amp;");
  EXPECT_EQ(PLXDataAppendXMLEscaped(data, nullptr, 2), kParamErr);
  PLXRelease(data);
}

TEST_F(PLXDataTest, EqualityAndFailedGrowth) {
  PLXObject* a = NewData("abc");
  PLXObject* b = NewData("abc");
  PLXObject* c = NewData("abd");
  PLXObject* empty1 = NewData("");
  PLXObject* empty2 = NewData("x");
  // `empty1` keeps an empty buffer while `empty2` has none, yet the two compare equal.
  PLXDataSetBytes(empty2, nullptr, 0);  // no bytes at all
  EXPECT_EQ(PLXEqual(a, b), kNoErr);
  EXPECT_EQ(PLXEqual(a, c), kNotEqualErr);
  EXPECT_EQ(PLXEqual(empty1, empty2), kNoErr);

  std::string big(300, 'z');
  std::string bigBase64 = Base64Of(big);
  // Each of the appends below needs more than the 256 bytes of `a`, so every failing allocation is
  // its growth, and a failed run must keep both the text and the capacity.
  auto unchanged = [&] { return BytesOf(a) == "abc" && static_cast<PLXData*>(a)->capacity == 256; };
  for (auto append : std::vector<std::function<StatusCode()>>{
           [&] { return PLXDataAppendBytes(a, big.data(), 300); },
           [&] { return PLXDataAppendBase64(a, big.data(), 300, 1); },
           [&] { return PLXDataAppendFromBase64(a, bigBase64.c_str(), -1); },
           [&] { return PLXDataAppendXMLEscaped(a, std::string(100, '&').c_str(), -1); },
       }) {
    FailEachAllocationInTurn(append, unchanged);
    // After each successful append `a` is reset to "abc", which also brings its capacity back to
    // 256 for the next case.
    PLXDataSetBytes(a, nullptr, 0);
    PLXDataAppendBytes(a, "abc", 3);
  }
  // A failed replace must also leave the old bytes; only the successful run puts the 300 bytes in.
  FailEachAllocationInTurn([&] { return PLXDataSetBytes(a, big.data(), 300); }, unchanged);
  EXPECT_EQ(BytesOf(a), big);
  for (PLXObject* o : {a, b, c, empty1, empty2}) PLXRelease(o);
}

}  // namespace
