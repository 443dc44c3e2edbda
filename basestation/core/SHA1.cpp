// SHA-1 (FIPS 180-1), HMAC-SHA1 (RFC 2104) and PBKDF2-HMAC-SHA1 (RFC 2898)
// with the WPA pass-phrase-to-key derivation built on it.
#include <cstring>

#include "basestation/core/Crypto.h"

namespace {

// state holds the five chaining words and buffer the bytes of a partial block, whose fill is count
// modulo 64.
struct SHA1Context {
  uint32_t state[5];
  uint64_t count;  // bytes hashed so far
  uint8_t buffer[64];
};

// Callers here pass only 1, 5 and 30.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// SHA-1 reads message words and writes the digest big-endian, whatever the host order.
inline uint32_t LoadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void StoreBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// The message schedule is kept as a rolling window of 16 words.
#define SHA1_W(i) \
  (w[(i)&15] = RotateLeft(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1))
// Each round adds four terms into u: the round function, the schedule word, the constant and v
// rotated by 5. It then rotates x by 30. R0 uses the 16 loaded words as they are, and R1 to R4
// extend the schedule in place through SHA1_W.
#define SHA1_R0(v, x, y, z, u, i) \
  u += ((x & (y ^ z)) ^ z) + w[i] + 0x5A827999 + RotateLeft(v, 5); x = RotateLeft(x, 30)
#define SHA1_R1(v, x, y, z, u, i) \
  u += ((x & (y ^ z)) ^ z) + SHA1_W(i) + 0x5A827999 + RotateLeft(v, 5); x = RotateLeft(x, 30)
#define SHA1_R2(v, x, y, z, u, i) \
  u += (x ^ y ^ z) + SHA1_W(i) + 0x6ED9EBA1 + RotateLeft(v, 5); x = RotateLeft(x, 30)
// The majority of x, y and z, written with OR and AND.
#define SHA1_R3(v, x, y, z, u, i) \
  u += (((x | y) & z) | (x & y)) + SHA1_W(i) + 0x8F1BBCDC + RotateLeft(v, 5); x = RotateLeft(x, 30)
#define SHA1_R4(v, x, y, z, u, i) \
  u += (x ^ y ^ z) + SHA1_W(i) + 0xCA62C1D6 + RotateLeft(v, 5); x = RotateLeft(x, 30)

void SHA1Transform(uint32_t state[5], const uint8_t block[64]) {
  uint32_t w[16];
  for (int i = 0; i < 16; ++i) w[i] = LoadBE32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

  // Five registers rotate through the roles instead of being shuffled.
  SHA1_R0(a, b, c, d, e, 0);  SHA1_R0(e, a, b, c, d, 1);  SHA1_R0(d, e, a, b, c, 2);
  SHA1_R0(c, d, e, a, b, 3);  SHA1_R0(b, c, d, e, a, 4);  SHA1_R0(a, b, c, d, e, 5);
  SHA1_R0(e, a, b, c, d, 6);  SHA1_R0(d, e, a, b, c, 7);  SHA1_R0(c, d, e, a, b, 8);
  SHA1_R0(b, c, d, e, a, 9);  SHA1_R0(a, b, c, d, e, 10); SHA1_R0(e, a, b, c, d, 11);
  SHA1_R0(d, e, a, b, c, 12); SHA1_R0(c, d, e, a, b, 13); SHA1_R0(b, c, d, e, a, 14);
  SHA1_R0(a, b, c, d, e, 15); SHA1_R1(e, a, b, c, d, 16); SHA1_R1(d, e, a, b, c, 17);
  SHA1_R1(c, d, e, a, b, 18); SHA1_R1(b, c, d, e, a, 19);

  SHA1_R2(a, b, c, d, e, 20); SHA1_R2(e, a, b, c, d, 21); SHA1_R2(d, e, a, b, c, 22);
  SHA1_R2(c, d, e, a, b, 23); SHA1_R2(b, c, d, e, a, 24); SHA1_R2(a, b, c, d, e, 25);
  SHA1_R2(e, a, b, c, d, 26); SHA1_R2(d, e, a, b, c, 27); SHA1_R2(c, d, e, a, b, 28);
  SHA1_R2(b, c, d, e, a, 29); SHA1_R2(a, b, c, d, e, 30); SHA1_R2(e, a, b, c, d, 31);
  SHA1_R2(d, e, a, b, c, 32); SHA1_R2(c, d, e, a, b, 33); SHA1_R2(b, c, d, e, a, 34);
  SHA1_R2(a, b, c, d, e, 35); SHA1_R2(e, a, b, c, d, 36); SHA1_R2(d, e, a, b, c, 37);
  SHA1_R2(c, d, e, a, b, 38); SHA1_R2(b, c, d, e, a, 39);

  SHA1_R3(a, b, c, d, e, 40); SHA1_R3(e, a, b, c, d, 41); SHA1_R3(d, e, a, b, c, 42);
  SHA1_R3(c, d, e, a, b, 43); SHA1_R3(b, c, d, e, a, 44); SHA1_R3(a, b, c, d, e, 45);
  SHA1_R3(e, a, b, c, d, 46); SHA1_R3(d, e, a, b, c, 47); SHA1_R3(c, d, e, a, b, 48);
  SHA1_R3(b, c, d, e, a, 49); SHA1_R3(a, b, c, d, e, 50); SHA1_R3(e, a, b, c, d, 51);
  SHA1_R3(d, e, a, b, c, 52); SHA1_R3(c, d, e, a, b, 53); SHA1_R3(b, c, d, e, a, 54);
  SHA1_R3(a, b, c, d, e, 55); SHA1_R3(e, a, b, c, d, 56); SHA1_R3(d, e, a, b, c, 57);
  SHA1_R3(c, d, e, a, b, 58); SHA1_R3(b, c, d, e, a, 59);

  SHA1_R4(a, b, c, d, e, 60); SHA1_R4(e, a, b, c, d, 61); SHA1_R4(d, e, a, b, c, 62);
  SHA1_R4(c, d, e, a, b, 63); SHA1_R4(b, c, d, e, a, 64); SHA1_R4(a, b, c, d, e, 65);
  SHA1_R4(e, a, b, c, d, 66); SHA1_R4(d, e, a, b, c, 67); SHA1_R4(c, d, e, a, b, 68);
  SHA1_R4(b, c, d, e, a, 69); SHA1_R4(a, b, c, d, e, 70); SHA1_R4(e, a, b, c, d, 71);
  SHA1_R4(d, e, a, b, c, 72); SHA1_R4(c, d, e, a, b, 73); SHA1_R4(b, c, d, e, a, 74);
  SHA1_R4(a, b, c, d, e, 75); SHA1_R4(e, a, b, c, d, 76); SHA1_R4(d, e, a, b, c, 77);
  SHA1_R4(c, d, e, a, b, 78); SHA1_R4(b, c, d, e, a, 79);

  // The block's result is added to the previous state, not assigned.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

// buffer is not cleared: a count of 0 already marks it empty.
void SHA1Init(SHA1Context* context) {
  context->state[0] = 0x67452301;
  context->state[1] = 0xEFCDAB89;
  context->state[2] = 0x98BADCFE;
  context->state[3] = 0x10325476;
  context->state[4] = 0xC3D2E1F0;
  context->count = 0;
}

void SHA1Update(SHA1Context* context, const void* data, size_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // used is how many bytes wait in buffer; count is advanced first so it covers all input.
  // Example: used 60 and length 10 fill the block with 4 bytes, hash it, and keep the other 6.
  size_t used = size_t(context->count & 63);
  context->count += length;
  if (used != 0) {
    size_t room = 64 - used;
    if (length < room) {
      if (length != 0) memcpy(context->buffer + used, in, length);
      return;
    }
    memcpy(context->buffer + used, in, room);
    SHA1Transform(context->state, context->buffer);
    in += room;
    length -= room;
  }
  // Whole blocks are hashed where they lie.
  for (; length >= 64; in += 64, length -= 64) SHA1Transform(context->state, in);
  if (length != 0) memcpy(context->buffer, in, length);
}

void SHA1Final(uint8_t digest[20], SHA1Context* context) {
  uint8_t lengthBits[8];
  // The bit length is taken before padding, because the padding calls below advance count.
  uint64_t bits = context->count << 3;
  for (int i = 0; i < 8; ++i) lengthBits[i] = uint8_t(bits >> (56 - 8 * i));

  static const uint8_t kPadding[64] = {0x80};
  size_t used = size_t(context->count & 63);
  // One 0x80 byte and zeros bring the fill to 56 so that the 8 length bytes close a block. With
  // used 55 that is 1 byte; with used 60 it is 60 bytes, spilling into a second block.
  SHA1Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
  SHA1Update(context, lengthBits, 8);
  for (int i = 0; i < 5; ++i) StoreBE32(digest + 4 * i, context->state[i]);
}

void Wipe(void* p, size_t n) {
  // Volatile stores must each be performed, so the zeroing is not dropped as a dead store.
  volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) v[i] = 0;
}

// HMAC with the two padded-key blocks already hashed, so that the thousands
// of HMACs of a key derivation cost two compressions each.
struct HMACKey {
  SHA1Context inner;
  SHA1Context outer;
};

void HMACKeyInit(HMACKey* hmac, const void* key, size_t keyLength) {
  uint8_t block[64] = {0};
  // Keys longer than one 64-byte block are hashed to 20 bytes first; shorter ones are zero-padded
  // to the block.
  if (keyLength > 64) {
    SHA1Digest(key, keyLength, block);
  } else if (keyLength != 0) {
    memcpy(block, key, keyLength);
  }
  uint8_t pad[64];
  for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x36;
  SHA1Init(&hmac->inner);
  SHA1Update(&hmac->inner, pad, 64);
  for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x5C;
  SHA1Init(&hmac->outer);
  SHA1Update(&hmac->outer, pad, 64);
  Wipe(block, sizeof block);
  Wipe(pad, sizeof pad);
}

// HMAC of the concatenation of two parts.
void HMACKeyDigest(const HMACKey& hmac, const void* part1, size_t length1, const void* part2,
                   size_t length2, uint8_t digest[20]) {
  // A copy is extended so that hmac stays reusable for the next digest.
  SHA1Context context = hmac.inner;
  SHA1Update(&context, part1, length1);
  if (length2 != 0) SHA1Update(&context, part2, length2);
  uint8_t innerDigest[20];
  SHA1Final(innerDigest, &context);
  context = hmac.outer;
  // The outer hash covers only the 20-byte inner digest.
  SHA1Update(&context, innerDigest, 20);
  SHA1Final(digest, &context);
  Wipe(&context, sizeof context);
}

}  // namespace

void SHA1Digest(const void* data, size_t length, uint8_t digest[20]) {
  SHA1Context context;
  SHA1Init(&context);
  SHA1Update(&context, data, length);
  SHA1Final(digest, &context);
  Wipe(&context, sizeof context);
}

void HMACSHA1(const void* key, size_t keyLength, const void* message, size_t messageLength,
              uint8_t digest[20]) {
  HMACKey hmac;
  HMACKeyInit(&hmac, key, keyLength);
  HMACKeyDigest(hmac, message, messageLength, nullptr, 0, digest);
  Wipe(&hmac, sizeof hmac);
}

// Computes one 20-byte PBKDF2 block. The first HMAC covers salt followed by blockIndex in
// big-endian, each later HMAC covers the previous output, and all outputs are XORed together. An
// iterations value of 0 or 1 yields just the first HMAC.
void PBKDF2SHA1Block(const void* passphrase, size_t passphraseLength, const void* salt,
                     size_t saltLength, uint32_t iterations, uint32_t blockIndex,
                     uint8_t out[20]) {
  HMACKey hmac;
  HMACKeyInit(&hmac, passphrase, passphraseLength);

  uint8_t index[4];
  StoreBE32(index, blockIndex);
  uint8_t u[20];
  HMACKeyDigest(hmac, salt, saltLength, index, 4, u);
  uint8_t result[20];
  memcpy(result, u, 20);
  for (uint32_t i = 1; i < iterations; ++i) {
    // u is both input and output; it is consumed into the inner hash before the result is written
    // over it.
    HMACKeyDigest(hmac, u, 20, nullptr, 0, u);
    for (int j = 0; j < 20; ++j) result[j] ^= u[j];
  }
  memcpy(out, result, 20);
  Wipe(&hmac, sizeof hmac);
  Wipe(u, sizeof u);
  Wipe(result, sizeof result);
}

void WpaPassphraseToKey(const void* passphrase, size_t passphraseLength, const void* networkName,
                        size_t networkNameLength, uint8_t key[32]) {
  uint8_t block[20];
  // The 32-byte key is all 20 bytes of block 1 and the first 12 of block 2, each with 4096
  // iterations and the network name as salt.
  PBKDF2SHA1Block(passphrase, passphraseLength, networkName, networkNameLength, 4096, 1, block);
  memcpy(key, block, 20);
  PBKDF2SHA1Block(passphrase, passphraseLength, networkName, networkNameLength, 4096, 2, block);
  memcpy(key + 20, block, 12);
  Wipe(block, sizeof block);
}

// Reverses each whole 4-byte group in place; with length 6, bytes 4 and 5 stay as they are.
void SwapWordsToBigEndian(void* bytes, size_t length) {
  uint8_t* p = static_cast<uint8_t*>(bytes);
  for (size_t i = 0; i + 4 <= length; i += 4) {
    uint8_t t = p[i];
    p[i] = p[i + 3];
    p[i + 3] = t;
    t = p[i + 1];
    p[i + 1] = p[i + 2];
    p[i + 2] = t;
  }
}

// Reverses the whole buffer end to end; lengths 0 and 1 leave it unchanged.
void ReverseBytes(void* bytes, size_t length) {
  uint8_t* p = static_cast<uint8_t*>(bytes);
  for (size_t i = 0, j = length; i + 1 < j; ++i, --j) {
    uint8_t t = p[i];
    p[i] = p[j - 1];
    p[j - 1] = t;
  }
}
