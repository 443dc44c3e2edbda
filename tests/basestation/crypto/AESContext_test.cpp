// The AES context's rules: field checks, the counter's piece rule, padding,
// chaining between calls, and first keying from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CryptoTestSupport.h"
#include "basestation/core/Crypto.h"

namespace {

// The default key for Cipher and for EncryptECB.
const Bytes kKey = FromHex("2b7e151628aed2a6abf7158809cf4f3c");

// A keyed context that owns its key, vector and counter copies.
struct Cipher {
  // The context holds pointers into these members, not copies. A Cipher therefore has to stay
  // where it is while in use, since a copy would still point into the original. The chaining and
  // counter pointers both name the one block, which serves whichever mode is chosen. BlockHex
  // reads that block to show how a call advanced it. A vector shorter than 16 bytes is
  // zero-filled; a longer one is cut to 16.
  Bytes key;
  uint8_t block[16];
  AESContext context;

  Cipher(uint32_t mode, uint32_t direction, const Bytes& iv, const Bytes& keyBytes = kKey)
      : key(keyBytes) {
    memset(block, 0, sizeof block);
    if (!iv.empty()) memcpy(block, iv.data(), iv.size() < 16 ? iv.size() : 16);
    EXPECT_EQ(AESContextInit(&context, direction), kNoErr);
    context.mode = mode;
    context.key = key.data();
    context.keyLength = uint8_t(key.size());
    context.chainingBlock = block;
    context.counterBlock = block;
    EXPECT_EQ(AESContextSetKey(&context), kNoErr);
  }
  ~Cipher() { AESContextClear(&context); }

  // The output gets extraRoom spare bytes, by default one block for the padding that padded CBC
  // appends. The length goes in as capacity and comes back as the number of bytes written, and the
  // vector is trimmed to it. Modes that produce exactly the input size pass 0.
  Bytes Process(const Bytes& input, size_t extraRoom = 16) {
    Bytes output(input.size() + extraRoom);
    size_t length = output.size();
    EXPECT_EQ(AESProcess(&context, input.data(), input.size(), output.data(), &length), kNoErr);
    output.resize(length);
    return output;
  }
  std::string BlockHex() const { return ToHex(block, 16); }
};

// One block under kKey, used to build the expected counter key streams. The temporary Cipher lives
// until the end of the full expression.
Bytes EncryptECB(const Bytes& block) { return Cipher(kAESModeECB, kAESEncrypt, {}).Process(block, 0); }

// Assumes b is at least as long as a.
Bytes Xor(const Bytes& a, const Bytes& b) {
  Bytes out(a.size());
  for (size_t i = 0; i < a.size(); ++i) out[i] = uint8_t(a[i] ^ b[i]);
  return out;
}

// The caller keeps from plus n within b.
Bytes Slice(const Bytes& b, size_t from, size_t n) { return Bytes(b.begin() + from, b.begin() + from + n); }

TEST(AESCounter, EachCallStartsOnAFreshCounterBlock) {
  OnEachAESWay([&] {
    const Bytes counter0 = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes counter1 = FromHex("000102030405060708090a0b0c0d0e10");
    const Bytes stream0 = EncryptECB(counter0);
    const Bytes stream1 = EncryptECB(counter1);
    const Bytes data = FromHex("00112233445566778899aabbccddeeff 0123456789abcdef0123456789abcdef");

    // 12 bytes then 4: the second piece takes the next counter, not the
    // unused tail of the first block's key stream.
    Cipher split(kAESModeCounter, kAESEncrypt, counter0);
    // Counter mode spends a whole counter on each call, even a partial one. The 4-byte call
    // therefore takes the second counter, and the block ends two counters on, at ...11.
    Bytes first = split.Process(Slice(data, 0, 12), 0);
    Bytes second = split.Process(Slice(data, 12, 4), 0);
    EXPECT_EQ(ToHex(first), ToHex(Xor(Slice(data, 0, 12), Slice(stream0, 0, 12))));
    EXPECT_EQ(ToHex(second), ToHex(Xor(Slice(data, 12, 4), Slice(stream1, 0, 4))));
    EXPECT_EQ(split.BlockHex(), "000102030405060708090a0b0c0d0e11");

    // 16 then 16 uses the same two counters as one call of 32.
    Cipher pieces(kAESModeCounter, kAESEncrypt, counter0);
    // Whole blocks leave no unused key stream, so two calls of 16 bytes match one call of 32, down
    // to the final counter.
    Bytes joined = pieces.Process(Slice(data, 0, 16), 0);
    Bytes more = pieces.Process(Slice(data, 16, 16), 0);
    joined.insert(joined.end(), more.begin(), more.end());
    Cipher whole(kAESModeCounter, kAESEncrypt, counter0);
    EXPECT_EQ(ToHex(joined), ToHex(whole.Process(data, 0)));
    EXPECT_EQ(pieces.BlockHex(), whole.BlockHex());
    EXPECT_EQ(whole.BlockHex(), "000102030405060708090a0b0c0d0e11");
  });
}

TEST(AESCounter, CounterCarriesAndWraps) {
  OnEachAESWay([&] {
    // Each case is a counter before and after one block. The block is incremented as a 128-bit
    // big-endian number: all ones wraps to zero, and a carry ripples through the 0xff bytes into
    // the byte above them.
    struct {
      const char* before;
      const char* after;
    } const cases[] = {
        {"ffffffffffffffffffffffffffffffff", "00000000000000000000000000000000"},
        {"00000000000000000000000000ffffff", "00000000000000000000000001000000"},
        {"7fffffffffffffffffffffffffffffff", "80000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
      Cipher cipher(kAESModeCounter, kAESEncrypt, FromHex(c.before));
      cipher.Process(Bytes(16, 0), 0);
      EXPECT_EQ(cipher.BlockHex(), c.after) << c.before;
      // The next block's key stream comes from the carried counter.
      EXPECT_EQ(ToHex(cipher.Process(Bytes(16, 0), 0)), ToHex(EncryptECB(FromHex(c.after)))) << c.before;
    }
  });
}

TEST(AESCounter, DirectionDoesNotMatter) {
  const Bytes iv = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  const Bytes data = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a");
  // Counter mode XORs the data with a key stream made by encrypting counters, so encrypting and
  // decrypting give the same bytes.
  Cipher encrypt(kAESModeCounter, kAESEncrypt, iv);
  Cipher decrypt(kAESModeCounter, kAESDecrypt, iv);
  EXPECT_EQ(ToHex(encrypt.Process(data, 0)), ToHex(decrypt.Process(data, 0)));
}

TEST(AESPaddedCBC, PartialLastBlockIsPaddedAndChainContinues) {
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes data20 = FromHex("000102030405060708090a0b0c0d0e0f10111213");

  Cipher encrypt(kAESModeCBCPadded, kAESEncrypt, iv);
  // 20 bytes become 32: the second block carries the last 4 bytes plus 12 padding bytes, each
  // holding the value 12. The chaining block is left at the last ciphertext block.
  Bytes cipher = encrypt.Process(data20);
  ASSERT_EQ(cipher.size(), 32u);
  EXPECT_EQ(encrypt.BlockHex(), ToHex(Slice(cipher, 16, 16)));

  Cipher decrypt(kAESModeCBCPadded, kAESDecrypt, iv);
  // Decryption returns all 32 bytes with the padding still in place, and it also leaves the last
  // ciphertext block as the chain.
  Bytes plain = decrypt.Process(cipher);
  ASSERT_EQ(plain.size(), 32u);
  EXPECT_EQ(ToHex(Slice(plain, 0, 20)), ToHex(data20));
  EXPECT_EQ(ToHex(Slice(plain, 20, 12)), ToHex(Bytes(12, 12)));
  EXPECT_EQ(decrypt.BlockHex(), ToHex(Slice(cipher, 16, 16)));

  // A whole number of blocks gets no extra block, and two calls make one chain.
  const Bytes data32 = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  // A whole number of blocks gets no padding block, so 32 bytes stay 32. The second call continues
  // from the block the first call left, so the two calls match one call.
  Cipher once(kAESModeCBCPadded, kAESEncrypt, iv);
  Bytes whole = once.Process(data32);
  EXPECT_EQ(whole.size(), 32u);
  EXPECT_EQ(ToHex(whole), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
  Cipher twice(kAESModeCBCPadded, kAESEncrypt, iv);
  Bytes joined = twice.Process(Slice(data32, 0, 16));
  Bytes more = twice.Process(Slice(data32, 16, 16));
  joined.insert(joined.end(), more.begin(), more.end());
  EXPECT_EQ(ToHex(joined), ToHex(whole));
}

TEST(AESPaddedCBC, RefusesPartialDecryptAndTooSmallOutput) {
  const Bytes iv(16, 0);
  Cipher decrypt(kAESModeCBCPadded, kAESDecrypt, iv);
  uint8_t out[64];
  size_t length = sizeof out;
  // Padded decryption needs a whole number of blocks; 20 bytes is refused and the length is left
  // unchanged.
  EXPECT_EQ(AESProcess(&decrypt.context, out, 20, out, &length), kAESParamErr);
  EXPECT_EQ(length, sizeof out);

  // 20 bytes need room for 32: an output of 20 would be overrun by the padding block.
  Cipher encrypt(kAESModeCBCPadded, kAESEncrypt, iv);
  // The buffer really holds 32 bytes, but the call is given 20. The call must go by the given
  // length, and the 0xEE check shows nothing was written, not even in the extra 12 bytes. The
  // chain must not move either.
  uint8_t in[20] = {0};
  uint8_t small[20 + 12];
  memset(small, 0xEE, sizeof small);
  length = 20;
  EXPECT_EQ(AESProcess(&encrypt.context, in, 20, small, &length), kAESParamErr);
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(ToHex(small, sizeof small), ToHex(Bytes(sizeof small, 0xEE)));
  EXPECT_EQ(encrypt.BlockHex(), ToHex(iv));
}

TEST(AESModes, PartialTailIsCopiedAndPlainCBCKeepsItsVector) {
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes data = FromHex("6bc1bee22e409f96e93d7e117393172a a1a2a3a4a5");
  for (uint32_t mode : {uint32_t(kAESModeECB), uint32_t(kAESModeCBC)}) {
    for (uint32_t direction : {uint32_t(kAESEncrypt), uint32_t(kAESDecrypt)}) {
      Cipher cipher(mode, direction, iv);
      // ECB and CBC process the first 16 bytes and copy the 5-byte tail unchanged. Neither mode
      // writes back to the vector block.
      Bytes out = cipher.Process(data, 0);
      ASSERT_EQ(out.size(), data.size());
      EXPECT_EQ(ToHex(Slice(out, 16, 5)), "a1a2a3a4a5") << "mode " << mode;
      EXPECT_EQ(cipher.BlockHex(), ToHex(iv)) << "mode " << mode;
    }
  }
  // Plain CBC starts every call from the same vector.
  Cipher cbc(kAESModeCBC, kAESEncrypt, iv);
  // Because plain CBC never advances its vector, the same block encrypts to the same output on
  // every call.
  Bytes block = Slice(data, 0, 16);
  EXPECT_EQ(ToHex(cbc.Process(block, 0)), ToHex(cbc.Process(block, 0)));
}

TEST(AESModes, InPlaceMatchesSeparateBuffers) {
  OnEachAESWay([&] {
    // A fixed seed gives the same data on every run. 77 bytes is not a whole number of blocks, but
    // padded decryption needs one, so it gets 64.
    std::mt19937 rng(7);
    const Bytes data = RandomBytes(rng, 77);
    const Bytes iv = RandomBytes(rng, 16);
    // Relies on the mode constants being consecutive from ECB to padded CBC.
    for (uint32_t mode = kAESModeECB; mode <= kAESModeCBCPadded; ++mode) {
      for (uint32_t direction : {uint32_t(kAESEncrypt), uint32_t(kAESDecrypt)}) {
        size_t n = (mode == kAESModeCBCPadded && direction == kAESDecrypt) ? 64 : data.size();
        Bytes input = Slice(data, 0, n);
        Bytes separate = Cipher(mode, direction, iv).Process(input);

        Cipher inPlace(mode, direction, iv);
        Bytes buffer = input;
        // 16 spare bytes leave room for a padding block, written into the same buffer it reads
        // from.
        buffer.resize(n + 16);
        size_t length = buffer.size();
        ASSERT_EQ(AESProcess(&inPlace.context, buffer.data(), n, buffer.data(), &length), kNoErr);
        buffer.resize(length);
        EXPECT_EQ(ToHex(buffer), ToHex(separate)) << "mode " << mode << " direction " << direction;
      }
    }
  });
}

TEST(AESKeying, OnlyTheFirstSixteenKeyBytesCount) {
  // A 32-byte key is accepted as it stands, but only its first 16 bytes are used. The result
  // therefore equals encryption under kKey alone.
  Bytes longKey = kKey;
  for (int i = 0; i < 16; ++i) longKey.push_back(uint8_t(0xA0 + i));
  const Bytes plain = FromHex("3243f6a8885a308d313198a2e0370734");
  Cipher cipher(kAESModeECB, kAESEncrypt, {}, longKey);
  EXPECT_EQ(cipher.context.keyLength, 32);
  EXPECT_EQ(ToHex(cipher.Process(plain, 0)), "3925841d02dc09fbdc118597196a0b32");
}

// Every unusable field or argument gives -50 and leaves the context unkeyed
// (for keying) or the output length alone (for processing).
TEST(AESKeying, BadFieldsAreRefused) {
  // Each case keys a good context first and then spoils one field. Setting the key again must fail
  // and clear the keyed flag. ECB refuses direction 0 and CBC refuses direction 3.
  uint8_t block[16] = {0};
  struct Case {
    const char* name;
    void (*spoil)(AESContext*);
  };
  const Case cases[] = {
      {"not initialised", [](AESContext* c) { c->initialised = 0; }},
      {"mode 0", [](AESContext* c) { c->mode = 0; }},
      {"mode 5", [](AESContext* c) { c->mode = 5; }},
      {"no key", [](AESContext* c) { c->key = nullptr; }},
      {"key of 15 bytes", [](AESContext* c) { c->keyLength = 15; }},
      {"CBC without vector", [](AESContext* c) { c->mode = kAESModeCBC; c->chainingBlock = nullptr; }},
      {"padded CBC without vector",
       [](AESContext* c) { c->mode = kAESModeCBCPadded; c->chainingBlock = nullptr; }},
      {"counter mode without counter",
       [](AESContext* c) { c->mode = kAESModeCounter; c->counterBlock = nullptr; }},
      {"ECB with direction 0", [](AESContext* c) { c->direction = 0; }},
      {"CBC with direction 3", [](AESContext* c) { c->mode = kAESModeCBC; c->direction = 3; }},
  };
  for (const auto& c : cases) {
    AESContext context;
    ASSERT_EQ(AESContextInit(&context, kAESEncrypt), kNoErr);
    context.key = kKey.data();
    context.keyLength = 16;
    context.chainingBlock = block;
    context.counterBlock = block;
    ASSERT_EQ(AESContextSetKey(&context), kNoErr) << c.name;
    c.spoil(&context);
    EXPECT_EQ(AESContextSetKey(&context), kAESParamErr) << c.name;
    EXPECT_EQ(context.keyed, 0u) << c.name;
  }
  // A null context is refused by both calls, and clearing a null context does nothing.
  EXPECT_EQ(AESContextInit(nullptr, kAESEncrypt), kAESParamErr);
  EXPECT_EQ(AESContextSetKey(nullptr), kAESParamErr);
  AESContextClear(nullptr);

  // Counter mode ignores the direction, so any value will do there.
  AESContext counter;
  // Direction 0 would be refused by ECB, as the table above shows.
  ASSERT_EQ(AESContextInit(&counter, 0), kNoErr);
  counter.mode = kAESModeCounter;
  counter.key = kKey.data();
  counter.keyLength = 16;
  counter.counterBlock = block;
  EXPECT_EQ(AESContextSetKey(&counter), kNoErr);
}

TEST(AESProcess, BadArgumentsAreRefused) {
  Cipher cipher(kAESModeCounter, kAESEncrypt, Bytes(16, 0));
  // A null context, a null input, a zero length, a null output, a null length and a capacity of 15
  // for 16 bytes are each refused. The stored length is left alone and the counter block stays
  // where it was.
  uint8_t in[32] = {0};
  uint8_t out[32];
  size_t length = 32;
  EXPECT_EQ(AESProcess(nullptr, in, 16, out, &length), kAESParamErr);
  EXPECT_EQ(AESProcess(&cipher.context, nullptr, 16, out, &length), kAESParamErr);
  EXPECT_EQ(AESProcess(&cipher.context, in, 0, out, &length), kAESParamErr);
  EXPECT_EQ(AESProcess(&cipher.context, in, 16, nullptr, &length), kAESParamErr);
  EXPECT_EQ(AESProcess(&cipher.context, in, 16, out, nullptr), kAESParamErr);
  length = 15;
  EXPECT_EQ(AESProcess(&cipher.context, in, 16, out, &length), kAESParamErr);
  EXPECT_EQ(length, 15u);
  EXPECT_EQ(cipher.BlockHex(), ToHex(Bytes(16, 0))) << "a refused call must not move the counter";

  // A cleared context forgets its schedule and refuses to work.
  AESContextClear(&cipher.context);
  // Clearing zeroes the round keys and the keyed flag. After that, processing is refused until the
  // key is set again.
  EXPECT_EQ(cipher.context.keyed, 0u);
  EXPECT_EQ(ToHex(reinterpret_cast<const uint8_t*>(cipher.context.roundKeys),
                  sizeof cipher.context.roundKeys),
            ToHex(Bytes(sizeof cipher.context.roundKeys, 0)));
  length = 32;
  EXPECT_EQ(AESProcess(&cipher.context, in, 16, out, &length), kAESParamErr);
}

// CTest runs every case in a process of its own, so here the tables are
// built by whichever of the threads gets there first while the others key too.
TEST(AESKeying, ThreadsKeyingAtTheSameMomentAllGetTheRightAnswer) {
  // Each thread keys its own context. The atomic countdown is a spin barrier, so all eight threads
  // reach AESContextSetKey at almost the same moment, racing to build the shared tables. Each
  // thread writes only its own result slot, and the slots are read after join. A failed call
  // leaves its slot empty, which fails the check.
  const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
  const int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::vector<Bytes> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      AESContext context;
      AESContextInit(&context, kAESEncrypt);
      context.key = key.data();
      context.keyLength = 16;
      Bytes out(16);
      size_t length = 16;
      --waiting;
      while (waiting.load() != 0) {
      }
      if (AESContextSetKey(&context) == kNoErr &&
          AESProcess(&context, plain.data(), 16, out.data(), &length) == kNoErr) {
        results[i] = out;
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(ToHex(results[i]), "69c4e0d86a7b0430d8cdb78070b4c55a") << "thread " << i;
  }
}

}  // namespace
