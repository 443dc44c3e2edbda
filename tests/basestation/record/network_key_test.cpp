// Key texts: WEP in every accepted form, WPA pass phrases and hexadecimal
// keys, and the record's dispatch between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/NetworkKey.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace

TEST(WepKeyText, LiteralForms) {
  struct Case {
    const char* text;
    uint32_t kind;
    const char* hex;
  } cases[] = {
      {"abcde", 1, "6162636465"},
      {"0123456789", 1, "0123456789"},
      {"ABCDEF0123", 1, "abcdef0123"},
      {"\"ab,de\"", 1, "61622c6465"},
      {"$0123456789", 1, "0123456789"},
      {"0x0123456789", 1, "0123456789"},
      {"0XaBcDeF0123", 1, "abcdef0123"},
      {"abcdefghijklm", 2, "6162636465666768696a6b6c6d"},
      {"0102030405060708090a0b0c0d", 2, "0102030405060708090a0b0c0d"},
      {"\"abcdefghijklm\"", 2, "6162636465666768696a6b6c6d"},
      {"$0102030405060708090a0b0c0d", 2, "0102030405060708090a0b0c0d"},
      {"0x0102030405060708090A0B0C0D", 2, "0102030405060708090a0b0c0d"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> key;
    ASSERT_EQ(ParseWepKeyText(c.text, c.kind, key, true), kNoErr) << c.text;
    EXPECT_EQ(Hex(key), c.hex) << c.text;
  }
}

TEST(WepKeyText, OtherTextIsAPassPhrase) {
  // Texts that look like a literal form but are not one.
  for (const char* text : {"012345678g", "0x012345678g", "abcd", "\"abcde", "my wireless phrase"}) {
    std::vector<uint8_t> key = {9};
    EXPECT_EQ(ParseWepKeyText(text, kWepKeyKind40, key, true), kBadKeyTextErr) << text;
    EXPECT_TRUE(key.empty()) << text;
    ASSERT_EQ(ParseWepKeyText(text, kWepKeyKind40, key, false), kNoErr) << text;
    EXPECT_EQ(key.size(), 5u);
    std::vector<uint8_t> longKey;
    ASSERT_EQ(ParseWepKeyText(text, kWepKeyKind128, longKey, false), kNoErr) << text;
    ASSERT_EQ(longKey.size(), 13u);
    // Both sizes come from the same digest.
    EXPECT_EQ(std::vector<uint8_t>(longKey.begin(), longKey.begin() + 5), key) << text;
  }
  std::vector<uint8_t> a, b;
  ParseWepKeyText("phrase one", kWepKeyKind128, a, false);
  ParseWepKeyText("phrase two", kWepKeyKind128, b, false);
  EXPECT_NE(a, b);
  std::vector<uint8_t> key;
  EXPECT_EQ(ParseWepKeyText("", kWepKeyKind40, key, false), kBadKeyTextErr);
  EXPECT_EQ(ParseWepKeyText("abcde", 3, key, false), kParamErr);
}

TEST(WpaKeyText, PassPhrasesAndHexKeys) {
  struct Case {
    std::string text;
    std::string ssid;
    StatusCode status;
    const char* hex;
  } cases[] = {
      // IEEE 802.11i pass-phrase-to-key vectors.
      {"password", "IEEE", kNoErr, "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e"},
      {"ThisIsAPassword", "ThisIsASSID", kNoErr,
       "0dc0d6eb90555ed6419756b9a15ec3e3209b63df707dd508d14581f8982721af"},
      // Only the first 32 bytes of a longer network name salt the key.
      {"password", std::string("IEEE") + std::string(40, 'x'), kNoErr, nullptr},
      {std::string(64, 'a'), "any", kNoErr, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {std::string(63, 'g'), "any", kNoErr, nullptr},
      {std::string(64, 'g'), "any", kBadKeyTextErr, nullptr},
      {"short", "any", kBadKeyTextErr, nullptr},
      {std::string(65, 'a'), "any", kBadKeyTextErr, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> key;
    EXPECT_EQ(ParseWpaKeyText(c.text, c.ssid, key), c.status) << c.text;
    if (c.status == kNoErr) {
      EXPECT_EQ(key.size(), 32u);
    }
    if (c.hex) {
      EXPECT_EQ(Hex(key), c.hex) << c.text;
    }
  }
  std::vector<uint8_t> longSalt, exactSalt;
  ParseWpaKeyText("password", std::string(32, 's') + "tail", longSalt);
  ParseWpaKeyText("password", std::string(32, 's'), exactSalt);
  EXPECT_EQ(longSalt, exactSalt);
}

TEST(NetworkKey, RecordPicksTheParserByKind) {
  BaseStation s;
  s.raNm = "IEEE";
  std::vector<uint8_t> key;
  ASSERT_EQ(s.ParseNetworkKey(1, "0x0123456789", key), kNoErr);
  EXPECT_EQ(Hex(key), "0123456789");
  ASSERT_EQ(s.ParseNetworkKey(2, "abcdefghijklm", key), kNoErr);
  EXPECT_EQ(key.size(), 13u);
  ASSERT_EQ(s.ParseNetworkKey(3, "password", key), kNoErr);
  EXPECT_EQ(Hex(key), "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e");
  EXPECT_EQ(s.ParseNetworkKey(4, "short", key), kBadKeyTextErr);
  s.SetWepKey({1, 2, 3, 4, 5}, 1);
  EXPECT_EQ(s.raWE.size(), 5u);
  EXPECT_EQ(s.raWM, 1u);
}

TEST(NetworkKey, MalformedAndOverLongTextsAreRefused) {
  // Near misses of the literal forms: with derivation refused they fail,
  // and nothing is read past the text.
  const char* nearMisses[] = {
      "012345678",      // odd-length hexadecimal
      "0123456789a",    // one digit too many for "$"/"0x" and not "$"
      "$012345678",     // "$" with too few digits
      "$01234567zz",    // "$" with a non-digit
      "0x012345678",    // "0x" with an odd count
      "0y0123456789",   // not "0x"
      "\"abcd\"",       // quotes around too few
      "\"abcde",        // opening quote only, right length otherwise
      "x\"abcd\"",
  };
  for (const char* text : nearMisses) {
    std::vector<uint8_t> key;
    EXPECT_EQ(ParseWepKeyText(text, kWepKeyKind40, key, true), kBadKeyTextErr) << text;
  }
  const std::string overLong(kMaxKeyTextBytes + 1, 'a');
  std::vector<uint8_t> key;
  EXPECT_EQ(ParseWepKeyText(overLong, kWepKeyKind128, key, false), kBadKeyTextErr);
  EXPECT_EQ(ParseWepKeyText(std::string(kMaxKeyTextBytes, 'a'), kWepKeyKind128, key, false), kNoErr);
  EXPECT_EQ(ParseWpaKeyText(overLong, "net", key), kBadKeyTextErr);
  // 64 characters are a key only when every one is a hexadecimal digit.
  EXPECT_EQ(ParseWpaKeyText(std::string(63, 'a') + "G", "net", key), kBadKeyTextErr);
  EXPECT_EQ(ParseWpaKeyText(std::string(62, 'a') + "Ff", "net", key), kNoErr);
}

TEST(NetworkKey, ValidateByKind) {
  struct Case {
    uint32_t kind;
    std::string text;
    bool noDerivation;
    bool valid;
  } cases[] = {
      {1, "abcde", true, true},
      {1, "abcdef", true, false},
      {1, "abcdef", false, true},  // a pass phrase
      {2, "0102030405060708090a0b0c0d", true, true},
      {2, "0102030405", true, false},
      {2, "", false, false},
      {3, "eight ch", true, true},
      {3, "seven c", false, false},
      {4, std::string(64, 'F'), true, true},
      {4, std::string(65, 'F'), true, false},
      {0, "eight ch", true, true},  // any other kind is WPA
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidateNetworkKey(c.kind, c.text, c.noDerivation), c.valid) << c.kind << " " << c.text;
  }
}
