// Random inputs checked against OpenSSL, an independent implementation.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

#include "CryptoTestSupport.h"
#include "basestation/core/Crypto.h"

namespace {

// A fixed seed makes every round reproducible, and the seed is printed with failures.
const uint32_t kSeed = 20261212;

// With ok joined by &&, the first failing step ends the chain, and the context is freed either
// way. The output is sized input + 32 to leave room for a padding block from Final. It is then cut
// to n + m, the bytes written by Update and Final. An empty IV is passed as nullptr, for ECB.
Bytes OpenSSLCipher(const EVP_CIPHER* type, bool encrypt, bool padding, const Bytes& key,
                    const Bytes& iv, const Bytes& input) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  Bytes out(input.size() + 32);
  int n = 0, m = 0;
  bool ok = EVP_CipherInit_ex(ctx, type, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                              encrypt ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0) == 1 &&
            EVP_CipherUpdate(ctx, out.data(), &n, input.data(), int(input.size())) == 1 &&
            EVP_CipherFinal_ex(ctx, out.data() + n, &m) == 1;
  EVP_CIPHER_CTX_free(ctx);
  EXPECT_TRUE(ok);
  out.resize(size_t(n + m));
  return out;
}

// Adds a number to a 16-byte big-endian counter, the way a counter that goes
// up once per block ends up after that many blocks.
void AddToCounter(Bytes& counter, uint64_t n) {
  // Adds from the last byte, the least significant, carrying up. For example, adding 2 to a
  // counter ending 00 FF: FF + 2 = 0x101 leaves 01 and carries 1, then 00 + 1 = 01. A carry out of
  // byte 0 is dropped, so an all-FF counter plus 1 wraps to zero.
  for (int i = 15; i >= 0 && n != 0; --i) {
    uint64_t sum = counter[i] + (n & 0xFF);
    counter[i] = uint8_t(sum);
    n = (n >> 8) + (sum >> 8);
  }
}

// Cuts a stream into pieces of random sizes, favouring the small sizes of
// protocol element headers and values.
std::vector<size_t> RandomCuts(std::mt19937& rng, size_t total) {
  std::vector<size_t> cuts;
  while (total != 0) {
    size_t n;
    // There are four equally likely kinds: 1 to 16 bytes, 16 to 64 in whole blocks, 1 to 200, or
    // exactly 128. A piece larger than what is left is clipped, so the sizes add up to total; a
    // total of zero gives no pieces.
    switch (rng() % 4) {
      case 0: n = 1 + rng() % 16; break;
      case 1: n = 16 * (1 + rng() % 4); break;
      case 2: n = 1 + rng() % 200; break;
      default: n = 128; break;
    }
    if (n > total) n = total;
    cuts.push_back(n);
    total -= n;
  }
  return cuts;
}

TEST(OpenSSLCrossCheck, CounterModePiecesMatchFreshCounterRuns) {
  OnEachAESWay([&] {
    std::mt19937 rng(kSeed);
    for (int round = 0; round < 200; ++round) {
      Bytes key = RandomBytes(rng, 16);
      Bytes counter = RandomBytes(rng, 16);
      // Some counters sit just below a carry across many bytes, or the wrap.
      if (round % 5 == 0) {
        for (size_t i = 8 + rng() % 8; i < 16; ++i) counter[i] = 0xFF;
      }
      // Round 0 meets both conditions and ends all FF. The first block after that wraps the whole
      // counter.
      if (round % 17 == 0) counter.assign(16, 0xFF);
      Bytes data = RandomBytes(rng, 1 + rng() % 700);

      // The context advances liveCounter in place. After each call it is compared with model, the
      // value a separate run predicts.
      uint8_t liveCounter[16];
      memcpy(liveCounter, counter.data(), 16);
      AESContext context;
      ASSERT_EQ(AESContextInit(&context, kAESEncrypt), kNoErr);
      context.mode = kAESModeCounter;
      context.key = key.data();
      context.keyLength = 16;
      context.counterBlock = liveCounter;
      ASSERT_EQ(AESContextSetKey(&context), kNoErr);

      Bytes model = counter;
      size_t offset = 0;
      for (size_t n : RandomCuts(rng, data.size())) {
        Bytes piece(data.begin() + offset, data.begin() + offset + n);
        Bytes ours(n);
        size_t length = n;
        ASSERT_EQ(AESProcess(&context, piece.data(), n, ours.data(), &length), kNoErr);
        // Each call is its own counter-mode run starting at the current counter;
        // the unused key stream of its last block is gone.
        Bytes reference = OpenSSLCipher(EVP_aes_128_ctr(), true, false, key, model, piece);
        ASSERT_EQ(ToHex(ours), ToHex(reference))
            << "seed " << kSeed << " round " << round << " offset " << offset << " piece " << n;
        // Each started block uses one counter value. A 17-byte piece uses 2 blocks and a 1-byte
        // piece uses 1, so the counter advances by the rounded-up block count.
        AddToCounter(model, (n + 15) / 16);
        ASSERT_EQ(ToHex(liveCounter, 16), ToHex(model)) << "round " << round;
        offset += n;
      }
    }
  });
}

// Lengths are whole blocks from 16 to 320 bytes, because both sides run without padding.
TEST(OpenSSLCrossCheck, ECBAndCBCInBothDirections) {
  OnEachAESWay([&] {
    std::mt19937 rng(kSeed + 1);
    for (int round = 0; round < 100; ++round) {
      Bytes key = RandomBytes(rng, 16);
      Bytes iv = RandomBytes(rng, 16);
      size_t blocks = 1 + rng() % 20;
      Bytes data = RandomBytes(rng, 16 * blocks);
      struct {
        uint32_t mode;
        const EVP_CIPHER* type;
      } const kinds[] = {{kAESModeECB, EVP_aes_128_ecb()}, {kAESModeCBC, EVP_aes_128_cbc()}};
      for (const auto& kind : kinds) {
        for (bool encrypt : {true, false}) {
          // chain is reset from iv before every mode and direction, so no chaining value is left
          // over from the previous run.
          uint8_t chain[16];
          memcpy(chain, iv.data(), 16);
          AESContext context;
          ASSERT_EQ(AESContextInit(&context, encrypt ? kAESEncrypt : kAESDecrypt), kNoErr);
          context.mode = kind.mode;
          context.key = key.data();
          context.keyLength = 16;
          context.chainingBlock = chain;
          ASSERT_EQ(AESContextSetKey(&context), kNoErr);
          Bytes ours(data.size());
          size_t length = ours.size();
          ASSERT_EQ(AESProcess(&context, data.data(), data.size(), ours.data(), &length), kNoErr);
          // ECB passes an empty IV, which OpenSSLCipher turns into nullptr.
          Bytes reference = OpenSSLCipher(kind.type, encrypt, false, key,
                                          kind.mode == kAESModeECB ? Bytes() : iv, data);
          ASSERT_EQ(ToHex(ours), ToHex(reference))
              << "round " << round << " mode " << kind.mode << (encrypt ? " encrypt" : " decrypt");
        }
      }
    }
  });
}

// A partial last block is padded the way PKCS #7 pads it, and calls of whole
// blocks continue one chain, so one OpenSSL run over the whole stream matches.
TEST(OpenSSLCrossCheck, PaddedCBCOverSeveralCalls) {
  std::mt19937 rng(kSeed + 2);
  for (int round = 0; round < 100; ++round) {
    Bytes key = RandomBytes(rng, 16);
    Bytes iv = RandomBytes(rng, 16);
    // There are 0 to 3 calls of 16 to 48 whole bytes, then a last call of 0 to 2 blocks plus a
    // 1-to-15-byte tail. The stream is therefore never a multiple of 16, and padding always
    // completes the last block; a tail of 5 needs 11 pad bytes.
    size_t wholeCalls = rng() % 4;
    size_t tail = 1 + rng() % 15;
    uint8_t chain[16];
    memcpy(chain, iv.data(), 16);
    AESContext context;
    ASSERT_EQ(AESContextInit(&context, kAESEncrypt), kNoErr);
    context.mode = kAESModeCBCPadded;
    context.key = key.data();
    context.keyLength = 16;
    context.chainingBlock = chain;
    ASSERT_EQ(AESContextSetKey(&context), kNoErr);

    Bytes stream, ours;
    for (size_t call = 0; call <= wholeCalls; ++call) {
      Bytes piece = RandomBytes(rng, call == wholeCalls ? 16 * (rng() % 3) + tail : 16 * (1 + rng() % 3));
      // A last call holding k whole blocks and a tail writes 16(k + 1) bytes. That fits in
      // piece.size() + 16 = 16k + tail + 16.
      Bytes out(piece.size() + 16);
      size_t length = out.size();
      ASSERT_EQ(AESProcess(&context, piece.data(), piece.size(), out.data(), &length), kNoErr);
      out.resize(length);
      stream.insert(stream.end(), piece.begin(), piece.end());
      ours.insert(ours.end(), out.begin(), out.end());
    }
    Bytes reference = OpenSSLCipher(EVP_aes_128_cbc(), true, true, key, iv, stream);
    ASSERT_EQ(ToHex(ours), ToHex(reference)) << "round " << round;
    // After the padded last call, chain holds the final ciphertext block, the last 16 bytes of the
    // reference.
    EXPECT_EQ(ToHex(chain, 16), ToHex(Bytes(reference.end() - 16, reference.end())));
  }
}

Bytes OpenSSLDigest(const EVP_MD* type, const Bytes& data) {
  // The buffer is sized for the largest digest and cut to the n bytes OpenSSL reports.
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int n = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), out.data(), &n, type, nullptr), 1);
  out.resize(n);
  return out;
}

TEST(OpenSSLCrossCheck, MD5InRandomPiecesAndSHA1) {
  std::mt19937 rng(kSeed + 3);
  for (int round = 0; round < 200; ++round) {
    // Lengths around the 56- and 64-byte padding boundaries come up often.
    size_t size = round < 130 ? size_t(round) : rng() % 5000;
    Bytes data = RandomBytes(rng, size);

    MD5Context context;
    MD5Init(&context);
    size_t offset = 0;
    while (offset < data.size()) {
      // rng() % 150 can be 0, so empty updates are fed too. std::min keeps the last piece inside
      // the data. For size 0, MD5Update is never called.
      size_t n = std::min<size_t>(data.size() - offset, rng() % 150);
      MD5Update(&context, data.data() + offset, n);
      offset += n;
    }
    uint8_t md5[16];
    MD5Final(md5, &context);
    ASSERT_EQ(ToHex(md5, 16), ToHex(OpenSSLDigest(EVP_md5(), data))) << "size " << size;

    uint8_t sha1[20];
    SHA1Digest(data.data(), data.size(), sha1);
    ASSERT_EQ(ToHex(sha1, 20), ToHex(OpenSSLDigest(EVP_sha1(), data))) << "size " << size;
  }
}

TEST(OpenSSLCrossCheck, HMACAndPBKDF2) {
  std::mt19937 rng(kSeed + 4);
  for (int round = 0; round < 60; ++round) {
    Bytes key = RandomBytes(rng, rng() % 150);  // both sides of the 64-byte block
    Bytes message = RandomBytes(rng, rng() % 300);
    uint8_t ours[20];
    HMACSHA1(key.data(), key.size(), message.data(), message.size(), ours);
    uint8_t reference[20];
    unsigned int n = 0;
    // HMAC returns null when it fails.
    ASSERT_NE(HMAC(EVP_sha1(), key.data(), int(key.size()), message.data(), message.size(),
                   reference, &n),
              nullptr);
    ASSERT_EQ(ToHex(ours, 20), ToHex(reference, 20)) << "round " << round;

    // The random key serves as the password and the message as the salt. OpenSSL derives 40 bytes,
    // which is blocks 1 and 2 side by side; 1 to 50 iterations keep the rounds short.
    uint32_t iterations = 1 + rng() % 50;
    Bytes derived(40);
    ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(key.data()), int(key.size()),
                                     message.data(), int(message.size()), int(iterations), 40,
                                     derived.data()),
              1);
    for (uint32_t block = 1; block <= 2; ++block) {
      PBKDF2SHA1Block(key.data(), key.size(), message.data(), message.size(), iterations, block,
                      ours);
      // Block b starts at byte 20 * (b - 1) of the derived output, so block 2 starts at offset 20.
      ASSERT_EQ(ToHex(ours, 20), ToHex(derived.data() + 20 * (block - 1), 20))
          << "round " << round << " block " << block;
    }
  }
}

}  // namespace
