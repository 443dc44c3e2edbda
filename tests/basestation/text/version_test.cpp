// Version texts, their packing, and their order.
#include <gtest/gtest.h>

#include <cstring>

#include "basestation/core/Version.h"

namespace {

uint32_t Parse(const char* text) {
  uint32_t v = 0xDEADBEEF;
  EXPECT_EQ(ParseVersionText(text, std::strlen(text), &v, nullptr, nullptr), kNoErr) << text;
  return v;
}

TEST(ParseVersionText, Packing) {
  struct Case {
    const char* text;
    uint32_t packed;
  } cases[] = {
      {"4.0.9", 0x04098000},   {"6.2", 0x06208000},     {"5.6", 0x05608000},  {"5.6.0", 0x05608000},
      {"  7.1", 0x07108000},   {"6.2f7", 0x06208007},   {"5.1.2b3", 0x05126003}, {"5.1.2B3", 0x05126003},
      {"6.3a12", 0x0630400C},  {"6.3D200", 0x063020C8}, {"255.15.15", 0xFFFF8000}, {"6", 0x06008000},
      {"1.2.3 ", 0x01238000},  {"6.2.", 0x06208000},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.packed) << c.text;
}

TEST(ParseVersionText, EndAndRestAreReported) {
  const char* text = "5.1.2b3 (1234)";
  const char* end = nullptr;
  size_t rest = 0;
  uint32_t v = 0;
  ASSERT_EQ(ParseVersionText(text, std::strlen(text), &v, &end, &rest), kNoErr);
  EXPECT_EQ(end, text + 7);
  EXPECT_EQ(rest, std::strlen(text) - 7);
  // The length bounds the text: "4.0.9" cut after "4.0" is 4.0.
  ASSERT_EQ(ParseVersionText("4.0.9", 3, &v, nullptr, nullptr), kNoErr);
  EXPECT_EQ(v, 0x04008000u);
}

TEST(ParseVersionText, FieldsThatDoNotFitAreRefused) {
  // Packed without masking these would bleed into the neighbouring fields
  // ("6.16" would read as 7.0).
  const char* tooLarge[] = {"6.16", "6.2.16", "256.0", "6.2b256", "6.2.0f999", "99999999999.1",
                            "4.00000000000000000016"};
  for (const char* text : tooLarge) {
    uint32_t v = 0x12345678;
    EXPECT_EQ(ParseVersionText(text, std::strlen(text), &v, nullptr, nullptr), kRangeErr) << text;
    EXPECT_EQ(v, 0x12345678u) << text;
  }
  const char* malformed[] = {"", "   ", "v6.2", ".5"};
  for (const char* text : malformed) {
    uint32_t v = 0x12345678;
    EXPECT_EQ(ParseVersionText(text, std::strlen(text), &v, nullptr, nullptr), kMalformedErr) << text;
    EXPECT_EQ(v, 0x12345678u) << text;
  }
}

TEST(CompareVersions, Order) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"6.2", "6.2f7", 1},      // the final release is above its numbered builds
      {"6.2f7", "6.2f6", 1},
      {"6.2", "6.2", 0},
      {"5.6", "5.6.0", 0},
      {"6.2d99", "6.2a1", -1},  // development below alpha whatever the build
      {"6.2a99", "6.2b1", -1},
      {"6.2b99", "6.2f1", -1},
      {"6.2b2", "6.2b10", -1},  // a zero build counts as highest only at release
      {"6.2b0", "6.2b1", -1},
      {"6.1.9", "6.2", -1},
      {"4.0.9", "4.0.10", -1},
      {"10.0", "9.15.15", 1},
      {"200.0", "100.0", 1},    // fields compare unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(Parse(c.a), Parse(c.b)), c.result) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareVersions(Parse(c.b), Parse(c.a)), -c.result) << c.b << " vs " << c.a;
  }
}

}  // namespace
