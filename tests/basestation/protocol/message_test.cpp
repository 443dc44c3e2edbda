// Framing of the configuration protocol: checksums, scrambler, request
// headers and the Diffie-Hellman group.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "basestation/core/ConfigMessage.h"

namespace {

// Checks the configuration protocol's framing helpers against independent references:
// Adler32Blocked against zlib's adler32 and a plain per-byte sum, the password scrambler against
// its XOR rule, BuildMessageHeader field by field, and the Diffie-Hellman prime against OpenSSL's
// 1024-bit prime from RFC 2409. Pattern supplies repeatable pseudo-random bytes from a fixed-seed
// linear congruential step, taking bits 16 to 23 of each state.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (auto& b : v) {
    x = x * 1103515245 + 12345;
    b = uint8_t(x >> 16);
  }
  return v;
}

// 5552 is the longest run zlib sums before reducing without overflowing 32 bits; sizes such as
// 5553 and 100000 force several blocks.
TEST(Adler32Blocked, MatchesZlibForEveryBlockSizeUpTo5552) {
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 5000u, 5552u, 5553u, 100000u}) {
    std::vector<uint8_t> data = Pattern(n);
    // All 0xFF is the worst case for the unreduced sums.
    std::vector<uint8_t> ones(n, 0xFF);
    for (uint32_t block : {0u, 1u, 16u, 5000u, 5552u}) {
      SCOPED_TRACE("n=" + std::to_string(n) + " block=" + std::to_string(block));
      EXPECT_EQ(Adler32Blocked(1, block, data.data(), n), adler32(1, data.data(), uInt(n)));
      EXPECT_EQ(Adler32Blocked(1, block, ones.data(), n), adler32(1, ones.data(), uInt(n)));
    }
  }
  // Starting from a running value continues the sum.
  std::vector<uint8_t> data = Pattern(777);
  // Checksumming 300 bytes and then the remaining 477 from that value gives the checksum of all
  // 777; an empty input returns the start value unchanged.
  uint32_t first = Adler32Blocked(1, 5000, data.data(), 300);
  EXPECT_EQ(Adler32Blocked(first, 5000, data.data() + 300, 477), adler32(1, data.data(), 777));
  EXPECT_EQ(Adler32Blocked(0xABCD1234, 5000, nullptr, 0), 0xABCD1234u);
}

// The sums taken modulo 65521 after every byte, whatever the starting value:
// a running checksum continues, and one whose halves are out of range (no
// checksum of ours, but a caller may pass any word) is taken as it is.
uint32_t PlainAdler(uint32_t initial, const uint8_t* p, size_t n) {
  if (n == 0) return initial;
  uint64_t a = initial & 0xFFFF, b = initial >> 16;
  for (size_t i = 0; i < n; ++i) {
    a = (a + p[i]) % 65521;
    b = (b + a) % 65521;
  }
  return uint32_t(b << 16 | a);
}

TEST(Adler32Blocked, AgreesWithPlainSumsFromAnyStart) {
  // Starts include 0, the all-ones word and values whose halves exceed 65520, and block 9999 is
  // larger than zlib's 5552 limit; the result must still match the per-byte reference.
  for (uint32_t initial : {0x00000001u, 0x00000000u, 0xABCD1234u, 0x0000FFF0u, 0xFFF0FFF0u, 0xFFFFFFFFu,
                           0xFFFFFFF0u, 0x0001FFF1u}) {
    for (size_t n : {1u, 2u, 15u, 16u, 5553u, 100000u}) {
      // All 0xFF and all zeros are the extremes of the sums.
      const std::vector<uint8_t> inputs[] = {Pattern(n), std::vector<uint8_t>(n, 0xFF), std::vector<uint8_t>(n, 0)};
      for (const std::vector<uint8_t>& data : inputs) {
        for (uint32_t block : {0u, 1u, 5000u, 9999u}) {
          SCOPED_TRACE(testing::Message() << std::hex << "initial=" << initial << " first=" << int(data[0])
                                          << std::dec << " n=" << n << " block=" << block);
          EXPECT_EQ(Adler32Blocked(initial, block, data.data(), n), PlainAdler(initial, data.data(), n));
        }
      }
    }
  }
}

// Each output byte is the input XOR a 16-entry table value XOR (i + 0x55) cut to a byte, so
// applying it twice restores the input. Positions 15, 16 and 39 show the table repeating while the
// index term keeps counting.
TEST(ScramblePassword, IsItsOwnInverseAndRepeatsTheTableEvery16Bytes) {
  std::vector<uint8_t> in = Pattern(40), out(40), back(40);
  ScramblePassword(in.data(), in.size(), out.data());
  EXPECT_NE(in, out);
  ScramblePassword(out.data(), out.size(), back.data());
  EXPECT_EQ(in, back);
  for (size_t i : {0u, 15u, 16u, 39u}) {
    EXPECT_EQ(out[i], uint8_t(in[i] ^ kScrambleTable[i % 16] ^ uint8_t(i + 0x55))) << i;
  }
  std::vector<uint8_t> inPlace = in;
  ScrambleBytesInPlace(inPlace.size(), inPlace.data());
  EXPECT_EQ(inPlace, out);
}

// Unscrambles the 32-byte password field, relying on the scrambler being its own inverse.
std::string PasswordField(const uint8_t* header) {
  uint8_t field[32];
  ScramblePassword(header + kConfigHeaderPasswordOffset, 32, field);
  return std::string(reinterpret_cast<char*>(field), 32);
}

// Fields are checked by offset: magic vcpp at 0, big-endian words at 4, 20 and 28, the body's
// Adler-32 at 12 and its length at 16. The word at 8 is the Adler-32 of the whole header with
// those four bytes zeroed, which is why the copy clears them before recomputing.
TEST(BuildMessageHeader, LaysOutTheFieldsAndChecksums) {
  uint8_t body[24];
  std::memset(body, 7, sizeof body);
  uint8_t h[kConfigHeaderSize];
  BuildMessageHeader(4, 0, kConfigCommandReadProperties, sizeof body, body, "sesame", h);
  EXPECT_EQ(std::memcmp(h, "vcpp", 4), 0);
  EXPECT_EQ(ReadBE32(h + 4), 1u);
  EXPECT_EQ(ReadBE32(h + 12), adler32(1, body, sizeof body));
  EXPECT_EQ(ReadBE32(h + 16), sizeof body);
  EXPECT_EQ(ReadBE32(h + 20), 4u);
  EXPECT_EQ(ReadBE32(h + 28), 20u);
  EXPECT_EQ(PasswordField(h), std::string("sesame") + std::string(26, '\0'));
  for (size_t i : {24u, 32u, 36u, 47u, 80u, 127u}) EXPECT_EQ(h[i], 0) << i;
  EXPECT_TRUE(VerifyHeaderChecksum(h));
  uint8_t copy[kConfigHeaderSize];
  std::memcpy(copy, h, sizeof copy);
  std::memset(copy + 8, 0, 4);
  EXPECT_EQ(ReadBE32(h + 8), adler32(1, copy, sizeof copy));

  // The check leaves the header as it was and notices any changed byte.
  std::memcpy(copy, h, sizeof copy);
  // VerifyHeaderChecksum must not alter its input, and a single flipped bit fails it.
  EXPECT_TRUE(VerifyHeaderChecksum(copy));
  EXPECT_EQ(std::memcmp(copy, h, sizeof copy), 0);
  copy[100] ^= 1;
  EXPECT_FALSE(VerifyHeaderChecksum(copy));
}

// With no body the checksum is Adler-32's start value 1; kConfigStreamedBody writes a length of
// 0xFFFFFFFF and also checksum 1.
TEST(BuildMessageHeader, EmptyAndStreamedBodiesHaveChecksumOne) {
  uint8_t h[kConfigHeaderSize];
  BuildMessageHeader(0, 0, kConfigCommandWriteProperties, 0, nullptr, "", h);
  EXPECT_EQ(ReadBE32(h + 12), 1u);
  EXPECT_EQ(ReadBE32(h + 16), 0u);
  EXPECT_EQ(PasswordField(h), std::string(32, '\0'));
  BuildMessageHeader(0, 0, kConfigCommandWriteProperties, kConfigStreamedBody, nullptr, "x", h);
  EXPECT_EQ(ReadBE32(h + 12), 1u);
  EXPECT_EQ(ReadBE32(h + 16), 0xFFFFFFFFu);
  EXPECT_TRUE(VerifyHeaderChecksum(h));
}

// A null password falls back to tinsel, a 32-character one fills the field with no terminator, and
// longer ones are cut at 32; byte 80 stays zero in every case.
TEST(BuildMessageHeader, PasswordFieldIsBoundedAt32Bytes) {
  struct Case {
    const char* password;
    std::string field;
  } cases[] = {
      {nullptr, std::string("tinsel") + std::string(26, '\0')},
      {"0123456789abcdef0123456789ABCDEF", "0123456789abcdef0123456789ABCDEF"},
      {"0123456789abcdef0123456789ABCDEF-and-more", "0123456789abcdef0123456789ABCDEF"},
  };
  for (const Case& c : cases) {
    uint8_t h[kConfigHeaderSize];
    BuildMessageHeader(0, 0, kConfigCommandReadProperties, 0, nullptr, c.password, h);
    EXPECT_EQ(PasswordField(h), c.field);
    EXPECT_EQ(h[80], 0);
  }
}

// BN_bn2binpad writes the prime big-endian, padded to 128 bytes, for a byte comparison with
// kDiffieHellmanPrime; the generator must be 2.
TEST(DiffieHellmanGroup, IsTheSecondOakleyGroup) {
  BIGNUM* p = BN_get_rfc2409_prime_1024(nullptr);
  ASSERT_NE(p, nullptr);
  uint8_t bytes[128];
  ASSERT_EQ(BN_bn2binpad(p, bytes, sizeof bytes), 128);
  BN_free(p);
  EXPECT_EQ(std::memcmp(bytes, kDiffieHellmanPrime, 128), 0);
  EXPECT_EQ(kDiffieHellmanGenerator, 2u);
}

}  // namespace
