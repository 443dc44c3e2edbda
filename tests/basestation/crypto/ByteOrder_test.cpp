// The two byte-order helpers.
#include <gtest/gtest.h>

#include "CryptoTestSupport.h"
#include "basestation/core/Crypto.h"

namespace {

// Each case swaps every whole 4-byte word in place; ten bytes give two swapped words with the last
// two bytes unchanged, and three bytes stay as they are.
TEST(ByteOrder, SwapWordsToBigEndianLeavesATrailingPartWordAlone) {
  struct {
    const char* before;
    const char* after;
  } const cases[] = {
      {"010203", "010203"},
      {"01020304", "04030201"},
      {"0102030405060708090a", "0403020108070605090a"},
      {"a1a2a3a4b1b2b3b4c1c2c3", "a4a3a2a1b4b3b2b1c1c2c3"},
  };
  for (const auto& c : cases) {
    Bytes b = FromHex(c.before);
    SwapWordsToBigEndian(b.data(), b.size());
    EXPECT_EQ(ToHex(b), c.after) << c.before;
  }
}

// The cases cover the empty run, a single byte, and an odd length whose middle byte stays where it
// is.
TEST(ByteOrder, ReverseBytesReversesTheWholeRun) {
  struct {
    const char* before;
    const char* after;
  } const cases[] = {
      {"", ""},
      {"01", "01"},
      {"01020304", "04030201"},
      {"0102030405", "0504030201"},
  };
  for (const auto& c : cases) {
    Bytes b = FromHex(c.before);
    ReverseBytes(b.data(), b.size());
    EXPECT_EQ(ToHex(b), c.after) << c.before;
  }
}

}  // namespace
