// Published known-answer vectors, kept as data.
#include <gtest/gtest.h>

#include "CryptoTestSupport.h"
#include "basestation/core/Crypto.h"

namespace {

// ---- MD5: RFC 1321, appendix A.5 ----

struct HashVector {
  std::string message;
  // The message is concatenated this many times before hashing, so a million-byte input needs no
  // long literal.
  size_t repeat;
  const char* digest;
};

const HashVector kMD5Vectors[] = {
    {"", 1, "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", 1, "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 1,
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a"},
};

// A repeat of 1 gives the message itself; a repeat of 8 on a ten-byte message gives 80 bytes.
std::string Repeat(const HashVector& v) {
  std::string s;
  for (size_t i = 0; i < v.repeat; ++i) s += v.message;
  return s;
}

// Each vector goes through a single MD5Update call between MD5Init and MD5Final.
TEST(MD5, RFC1321Vectors) {
  for (const auto& v : kMD5Vectors) {
    std::string message = Repeat(v);
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, message.data(), message.size());
    uint8_t digest[16];
    MD5Final(digest, &context);
    EXPECT_EQ(ToHex(digest, 16), v.digest) << "message \"" << message << "\"";
  }
}

// Feeding the 80-byte message one byte per call makes the context buffer partial input and cross a
// 64-byte block boundary. This must give the same digest as one call.
TEST(MD5, ByteAtATimeMatchesOneCallAndFinalWipesContext) {
  std::string message = Repeat(kMD5Vectors[6]);
  MD5Context context;
  MD5Init(&context);
  for (char c : message) MD5Update(&context, &c, 1);
  uint8_t digest[16];
  MD5Final(digest, &context);
  EXPECT_EQ(ToHex(digest, 16), kMD5Vectors[6].digest);

  // memcmp covers every byte of the struct, including padding, so MD5Final has to clear all of it
  // for this check to pass.
  MD5Context zero;
  memset(&zero, 0, sizeof zero);
  EXPECT_EQ(memcmp(&context, &zero, sizeof context), 0);
}

// The low word counts bytes here, not bits. Starting 16 below its wrap, 32 more bytes give
// 0xFFFFFFF0 + 0x20 = 0x1_0000_0010: 0x10 stays in count[0] and 1 carries into count[1].
TEST(MD5, ByteCountCarriesIntoHighWord) {
  MD5Context context;
  memset(&context, 0, sizeof context);
  MD5Init(&context);
  // This is set after MD5Init, so only the low word is overridden. count[1] keeps its initial
  // value, which the expected 1 shows must be zero.
  context.count[0] = 0xFFFFFFF0u;
  uint8_t data[32] = {0};
  MD5Update(&context, data, sizeof data);
  EXPECT_EQ(context.count[0], 0x10u);
  EXPECT_EQ(context.count[1], 1u);
}

// ---- SHA-1: FIPS 180 examples ----

const HashVector kSHA1Vectors[] = {
    {"", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

// SHA1Digest is one-shot. The million-byte vector spans many blocks in a single call.
TEST(SHA1, FIPS180Vectors) {
  for (const auto& v : kSHA1Vectors) {
    std::string message = Repeat(v);
    uint8_t digest[20];
    SHA1Digest(message.data(), message.size(), digest);
    EXPECT_EQ(ToHex(digest, 20), v.digest) << "message of " << message.size() << " bytes";
  }
}

// ---- HMAC-SHA1: RFC 2202 ----

struct HMACVector {
  Bytes key;
  Bytes data;
  const char* digest;
};

// The 80-byte keys are longer than the 64-byte block; the shorter keys are 4 to 25 bytes. The
// truncation case is compared at its full 20 bytes.
TEST(HMACSHA1, RFC2202Vectors) {
  const HMACVector vectors[] = {
      {Bytes(20, 0x0b), AsBytes("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
      {AsBytes("Jefe"), AsBytes("what do ya want for nothing?"),
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Bytes(50, 0xcd),
       "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {Bytes(20, 0x0c), AsBytes("Test With Truncation"), "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {Bytes(80, 0xaa), AsBytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {Bytes(80, 0xaa),
       AsBytes("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  // Counting starts at 1, so a failure names the case by its position counted from one.
  int index = 1;
  for (const auto& v : vectors) {
    uint8_t digest[20];
    HMACSHA1(v.key.data(), v.key.size(), v.data.data(), v.data.size(), digest);
    EXPECT_EQ(ToHex(digest, 20), v.digest) << "test case " << index;
    ++index;
  }
}

// ---- PBKDF2-HMAC-SHA1: RFC 6070 ----

struct PBKDF2Vector {
  std::string password;
  std::string salt;
  uint32_t iterations;
  const char* derived;  // blocks 1, 2, ... concatenated, cut to the published length
};

// Blocks are numbered from 1 and appended until they cover the expected length, and the result is
// then cut to that length. A 25-byte value takes blocks 1 and 2 (40 bytes) and is cut to 25. A
// 16-byte value takes block 1 alone and is cut to 16.
void CheckPBKDF2(const PBKDF2Vector& v) {
  Bytes expected = FromHex(v.derived);
  Bytes derived;
  // The loop tests the size before each block, so it never derives a block past the one that
  // reaches the expected length.
  for (uint32_t block = 1; derived.size() < expected.size(); ++block) {
    uint8_t out[20];
    PBKDF2SHA1Block(v.password.data(), v.password.size(), v.salt.data(), v.salt.size(),
                    v.iterations, block, out);
    derived.insert(derived.end(), out, out + 20);
  }
  derived.resize(expected.size());
  EXPECT_EQ(ToHex(derived), ToHex(expected))
      << "password \"" << v.password << "\", " << v.iterations << " iterations";
}

TEST(PBKDF2SHA1, RFC6070Vectors) {
  // The last vector uses the length-taking string constructor so the embedded zero bytes stay in
  // the password and salt. A C string would end at the first zero.
  const PBKDF2Vector vectors[] = {
      {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096,
       "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& v : vectors) CheckPBKDF2(v);
}

// Sixteen million iterations take minutes under Wine; run it by asking for it
// (--gtest_also_run_disabled_tests).
TEST(PBKDF2SHA1, DISABLED_RFC6070SixteenMillionIterations) {
  CheckPBKDF2({"password", "salt", 16777216, "ee8b5fbd5898576167fd25b99fd19a2286c8d528"});
}

// ---- WPA pass phrase to key: IEEE 802.11i, annex H.4 ----

TEST(WpaPassphraseToKey, IEEE80211iVectors) {
  struct {
    const char* passphrase;
    const char* networkName;
    const char* key;
  } const vectors[] = {
      {"password", "IEEE", "f4283b8e6940bc1d97d04814799eeff98ed1b904ac01079fbff2591de6862e91"},
      {"ThisIsAPassword", "ThisIsASSID",
       "0dc0d6eb90555ed6419756b9a15ec3e3209b63df707dd508d14581f8982721af"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
       "becb93866bb8c3832cb777c2f559807c8c59afcb6eae734885001300a981cc62"},
  };
  for (const auto& v : vectors) {
    uint8_t key[32];
    // strlen is enough here because none of these texts holds a zero byte. The 32-byte result is
    // compared in full.
    WpaPassphraseToKey(v.passphrase, strlen(v.passphrase), v.networkName, strlen(v.networkName),
                       key);
    EXPECT_EQ(ToHex(key, 32), v.key) << "pass phrase \"" << v.passphrase << "\"";
  }
}

// ---- AES-128: FIPS 197 appendices B and C.1, NIST SP 800-38A F.1.1, F.2.1, F.5.1 ----

const char* const kSP80038AKey = "2b7e151628aed2a6abf7158809cf4f3c";
// Adjacent literals join into one string, and the spaces between 16-byte blocks are skipped by
// FromHex, giving four blocks.
const char* const kSP80038APlain =
    "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710";

struct AESVector {
  const char* name;
  // One of the kAESMode constants; RunAES uses it to choose whether the counter block or the
  // chaining block gets the IV bytes.
  uint32_t mode;
  const char* key;
  const char* ivOrCounter;  // empty for ECB
  const char* plain;
  const char* cipher;
};

const AESVector kAESVectors[] = {
    {"FIPS-197 B", kAESModeECB, kSP80038AKey, "", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"FIPS-197 C.1", kAESModeECB, "000102030405060708090a0b0c0d0e0f", "",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"SP 800-38A F.1.1", kAESModeECB, kSP80038AKey, "", kSP80038APlain,
     "3ad77bb40d7a3660a89ecaf32466ef97 f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed030688 7b0c785e27e8ad3f8223207104725dd4"},
    {"SP 800-38A F.2.1", kAESModeCBC, kSP80038AKey, "000102030405060708090a0b0c0d0e0f",
     kSP80038APlain,
     "7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7"},
    {"SP 800-38A F.5.1", kAESModeCounter, kSP80038AKey, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
     kSP80038APlain,
     "874d6191b620e3261bef6864990db6ce 9806f66b7970fdff8617187bb9fffdff"
     "5ae4df3edbd5d35e5b4f09020db03eab 1e031dda2fbe03d1792170a0f3009cee"},
};

// The call order is: AESContextInit for the direction, then mode, key and key length, then the IV
// pointer, then AESContextSetKey, a single AESProcess, and AESContextClear. The context holds
// pointers into key and block, which live until the function returns.
Bytes RunAES(const AESVector& v, uint32_t direction, const Bytes& input) {
  Bytes key = FromHex(v.key);
  // For ECB the empty text gives an empty block, and neither the counter nor the chaining pointer
  // is set.
  Bytes block = FromHex(v.ivOrCounter);
  AESContext context;
  EXPECT_EQ(AESContextInit(&context, direction), kNoErr);
  context.mode = v.mode;
  context.key = key.data();
  context.keyLength = uint8_t(key.size());
  // block is a fresh copy for each call, so a decrypt run starts from the same IV text as the
  // encrypt run even if processing advances the block.
  if (v.mode == kAESModeCounter) context.counterBlock = block.data();
  if (v.mode == kAESModeCBC) context.chainingBlock = block.data();
  EXPECT_EQ(AESContextSetKey(&context), kNoErr);
  Bytes output(input.size());
  // The output buffer size goes in, and the length written is expected back equal to the input
  // size; all vectors are whole blocks.
  size_t outputLength = output.size();
  EXPECT_EQ(AESProcess(&context, input.data(), input.size(), output.data(), &outputLength), kNoErr);
  EXPECT_EQ(outputLength, input.size());
  AESContextClear(&context);
  return output;
}

// Each vector runs in both directions on each AES path. The counter-mode vector is also checked
// through kAESDecrypt.
TEST(AES, PublishedVectorsBothDirections) {
  OnEachAESWay([&] {
    for (const auto& v : kAESVectors) {
      Bytes plain = FromHex(v.plain);
      Bytes cipher = FromHex(v.cipher);
      EXPECT_EQ(ToHex(RunAES(v, kAESEncrypt, plain)), ToHex(cipher)) << v.name << " encrypt";
      EXPECT_EQ(ToHex(RunAES(v, kAESDecrypt, cipher)), ToHex(plain)) << v.name << " decrypt";
    }
  });
}

}  // namespace
