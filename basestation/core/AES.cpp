// AES-128 (FIPS 197) with combined round tables, and the context's four modes.
// Counter mode and ECB encryption run on the processor's AES instructions
// where it has them.
#include <atomic>
#include <cstring>
#include <mutex>

#include "basestation/core/AESInstructions.h"
#include "basestation/core/Crypto.h"

namespace {

// Set by AESForceTables and read at every call, so a change applies from the next counter or ECB
// call on.
std::atomic<bool> gForceTables{false};

bool UseInstructions() {
  // Probed once, on the first call; the function-local static makes that first call's
  // initialisation happen only once across threads.
  static const bool present = AESInstructionsPresent();
  return present && !gForceTables.load(std::memory_order_relaxed);
}

// Process-wide tables, computed on first keying rather than stored. Each
// combined table folds SubBytes, ShiftRows' column choice and MixColumns for
// one byte position into one look-up.
struct AESTables {
  uint8_t sbox[256];
  uint8_t inverseSbox[256];
  // te[k] is te[0] rotated right by 8k bits and td[k] likewise, so each byte position of a state
  // word has its own table and no rotation is needed per look-up.
  uint32_t te[4][256];
  uint32_t td[4][256];
  // Round constants kept in the top byte, because key words are loaded big-endian.
  uint32_t rcon[10];
};

AESTables gTables;
std::once_flag gTablesOnce;

// Multiplies by 2 in the AES field: the shift drops the top bit, and when that bit was set the
// reduction XORs in 0x1B, so 0x57 gives 0xAE and 0x80 gives 0x1B.
inline uint8_t XTime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00)); }

// Shift-and-add multiplication in the field: each set bit of b adds the matching doubling of a, so
// 0x57 times 0x13 gives 0xFE.
inline uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

// The & 31 keeps the left shift at 0 rather than 32 when n is 0, which the table loop uses for k =
// 0.
inline uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << ((32 - n) & 31)); }
inline uint8_t RotateLeft8(uint8_t x, int n) { return uint8_t((x << n) | (x >> (8 - n))); }

void BuildTables() {
  AESTables& t = gTables;
  // Powers and logarithms of the generator 3 give the multiplicative inverse.
  uint8_t power[256];
  uint8_t logarithm[256] = {0};
  uint8_t p = 1;
  for (int i = 0; i < 255; ++i) {
    power[i] = p;
    logarithm[p] = uint8_t(i);
    // p ^ XTime(p) multiplies p by 3; 3 generates every non-zero element, so the 255 steps fill a
    // log entry for each of them.
    p ^= XTime(p);
  }
  // Lets 255 - logarithm[1] = 255 be a valid index, so the inverse of 1 comes out as power[255] =
  // 1.
  power[255] = power[0];

  for (int x = 0; x < 256; ++x) {
    // The inverse of x is 3 to the power 255 minus log x; zero has no inverse and is mapped to
    // zero, as the S-box requires.
    uint8_t inverse = x == 0 ? 0 : power[255 - logarithm[x]];
    // The affine step of the S-box: the inverse XORed with four left rotations of itself and 0x63,
    // so x = 0 gives 0x63.
    uint8_t s = uint8_t(inverse ^ RotateLeft8(inverse, 1) ^ RotateLeft8(inverse, 2) ^
                        RotateLeft8(inverse, 3) ^ RotateLeft8(inverse, 4) ^ 0x63);
    t.sbox[x] = s;
    t.inverseSbox[s] = uint8_t(x);
  }

  for (int x = 0; x < 256; ++x) {
    uint8_t s = t.sbox[x];
    // The bytes 2s, s, s, 3s are the MixColumns column for a byte s in the first row; d holds 14v,
    // 9v, 13v, 11v for InvMixColumns.
    uint32_t e = (uint32_t(Multiply(s, 2)) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) |
                 uint32_t(Multiply(s, 3));
    uint8_t v = t.inverseSbox[x];
    uint32_t d = (uint32_t(Multiply(v, 14)) << 24) | (uint32_t(Multiply(v, 9)) << 16) |
                 (uint32_t(Multiply(v, 13)) << 8) | uint32_t(Multiply(v, 11));
    for (int k = 0; k < 4; ++k) {
      t.te[k][x] = RotateRight(e, 8 * k);
      t.td[k][x] = RotateRight(d, 8 * k);
    }
  }

  // r doubles each step, giving 1, 2, 4 up to 0x80, then 0x1B and 0x36 once XTime reduces.
  uint8_t r = 1;
  for (int i = 0; i < 10; ++i) {
    t.rcon[i] = uint32_t(r) << 24;
    r = XTime(r);
  }
}

inline uint32_t LoadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void StoreBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

inline uint32_t SubWord(const uint8_t* sbox, uint32_t w) {
  return (uint32_t(sbox[w >> 24]) << 24) | (uint32_t(sbox[(w >> 16) & 0xFF]) << 16) |
         (uint32_t(sbox[(w >> 8) & 0xFF]) << 8) | uint32_t(sbox[w & 0xFF]);
}

// Expands the first 16 key bytes into the encryption schedule rk and a reordered decryption
// schedule drk; both arrays need 44 words, as the loops write indices up to 43.
void ExpandKey(const uint8_t key[16], uint32_t rk[kAESRoundKeyWords],
               uint32_t drk[kAESRoundKeyWords]) {
  const AESTables& t = gTables;
  for (int i = 0; i < 4; ++i) rk[i] = LoadBE32(key + 4 * i);
  for (int i = 4; i < kAESRoundKeyWords; ++i) {
    uint32_t w = rk[i - 1];
    // Every fourth word rotates the previous one left by a byte, substitutes each byte and XORs a
    // round constant; i = 4 uses rcon[0] and i = 40 uses rcon[9].
    if (i % 4 == 0) w = SubWord(t.sbox, (w << 8) | (w >> 24)) ^ t.rcon[i / 4 - 1];
    rk[i] = rk[i - 4] ^ w;
  }

  // The inverse cipher runs the rounds backwards with InvMixColumns already
  // applied to the inner round keys, so that it can use the same table shape.
  for (int round = 0; round <= 10; ++round) {
    for (int j = 0; j < 4; ++j) {
      // Round r of the decryption schedule is round 10 - r of the encryption one, so drk starts
      // with the last round key.
      uint32_t w = rk[4 * (10 - round) + j];
      // The first and last round keys are used as they are, because the first and final rounds
      // have no column mixing.
      if (round != 0 && round != 10) {
        // td was built from inverseSbox, so td[k][sbox[b]] is the InvMixColumns column of b
        // itself; this applies InvMixColumns to the whole word w.
        w = t.td[0][t.sbox[w >> 24]] ^ t.td[1][t.sbox[(w >> 16) & 0xFF]] ^
            t.td[2][t.sbox[(w >> 8) & 0xFF]] ^ t.td[3][t.sbox[w & 0xFF]];
      }
      drk[4 * round + j] = w;
    }
  }
}

inline void EncryptBlock(const uint32_t* rk, const uint8_t in[16], uint8_t out[16]) {
  const AESTables& t = gTables;
  const uint32_t* te0 = t.te[0];
  const uint32_t* te1 = t.te[1];
  const uint32_t* te2 = t.te[2];
  const uint32_t* te3 = t.te[3];
  // The first AddRoundKey; the nine rounds below then each take the next four key words.
  uint32_t s0 = LoadBE32(in) ^ rk[0];
  uint32_t s1 = LoadBE32(in + 4) ^ rk[1];
  uint32_t s2 = LoadBE32(in + 8) ^ rk[2];
  uint32_t s3 = LoadBE32(in + 12) ^ rk[3];
  for (int round = 1; round < 10; ++round) {
    rk += 4;
    // Each output word takes its top byte from its own column and the lower bytes from the next
    // three columns in turn, which is ShiftRows.
    uint32_t t0 = te0[s0 >> 24] ^ te1[(s1 >> 16) & 0xFF] ^ te2[(s2 >> 8) & 0xFF] ^ te3[s3 & 0xFF] ^ rk[0];
    uint32_t t1 = te0[s1 >> 24] ^ te1[(s2 >> 16) & 0xFF] ^ te2[(s3 >> 8) & 0xFF] ^ te3[s0 & 0xFF] ^ rk[1];
    uint32_t t2 = te0[s2 >> 24] ^ te1[(s3 >> 16) & 0xFF] ^ te2[(s0 >> 8) & 0xFF] ^ te3[s1 & 0xFF] ^ rk[2];
    uint32_t t3 = te0[s3 >> 24] ^ te1[(s0 >> 16) & 0xFF] ^ te2[(s1 >> 8) & 0xFF] ^ te3[s2 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  // The last round has no MixColumns, so it uses the plain S-box and places the bytes itself.
  rk += 4;
  const uint8_t* sb = t.sbox;
  StoreBE32(out, ((uint32_t(sb[s0 >> 24]) << 24) | (uint32_t(sb[(s1 >> 16) & 0xFF]) << 16) |
                  (uint32_t(sb[(s2 >> 8) & 0xFF]) << 8) | uint32_t(sb[s3 & 0xFF])) ^ rk[0]);
  StoreBE32(out + 4, ((uint32_t(sb[s1 >> 24]) << 24) | (uint32_t(sb[(s2 >> 16) & 0xFF]) << 16) |
                      (uint32_t(sb[(s3 >> 8) & 0xFF]) << 8) | uint32_t(sb[s0 & 0xFF])) ^ rk[1]);
  StoreBE32(out + 8, ((uint32_t(sb[s2 >> 24]) << 24) | (uint32_t(sb[(s3 >> 16) & 0xFF]) << 16) |
                      (uint32_t(sb[(s0 >> 8) & 0xFF]) << 8) | uint32_t(sb[s1 & 0xFF])) ^ rk[2]);
  StoreBE32(out + 12, ((uint32_t(sb[s3 >> 24]) << 24) | (uint32_t(sb[(s0 >> 16) & 0xFF]) << 16) |
                       (uint32_t(sb[(s1 >> 8) & 0xFF]) << 8) | uint32_t(sb[s2 & 0xFF])) ^ rk[3]);
}

inline void DecryptBlock(const uint32_t* rk, const uint8_t in[16], uint8_t out[16]) {
  const AESTables& t = gTables;
  const uint32_t* td0 = t.td[0];
  const uint32_t* td1 = t.td[1];
  const uint32_t* td2 = t.td[2];
  const uint32_t* td3 = t.td[3];
  uint32_t s0 = LoadBE32(in) ^ rk[0];
  uint32_t s1 = LoadBE32(in + 4) ^ rk[1];
  uint32_t s2 = LoadBE32(in + 8) ^ rk[2];
  uint32_t s3 = LoadBE32(in + 12) ^ rk[3];
  for (int round = 1; round < 10; ++round) {
    rk += 4;
    // Decryption takes the lower bytes from the previous columns instead of the next ones, which
    // is InvShiftRows.
    uint32_t t0 = td0[s0 >> 24] ^ td1[(s3 >> 16) & 0xFF] ^ td2[(s2 >> 8) & 0xFF] ^ td3[s1 & 0xFF] ^ rk[0];
    uint32_t t1 = td0[s1 >> 24] ^ td1[(s0 >> 16) & 0xFF] ^ td2[(s3 >> 8) & 0xFF] ^ td3[s2 & 0xFF] ^ rk[1];
    uint32_t t2 = td0[s2 >> 24] ^ td1[(s1 >> 16) & 0xFF] ^ td2[(s0 >> 8) & 0xFF] ^ td3[s3 & 0xFF] ^ rk[2];
    uint32_t t3 = td0[s3 >> 24] ^ td1[(s2 >> 16) & 0xFF] ^ td2[(s1 >> 8) & 0xFF] ^ td3[s0 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  const uint8_t* ib = t.inverseSbox;
  StoreBE32(out, ((uint32_t(ib[s0 >> 24]) << 24) | (uint32_t(ib[(s3 >> 16) & 0xFF]) << 16) |
                  (uint32_t(ib[(s2 >> 8) & 0xFF]) << 8) | uint32_t(ib[s1 & 0xFF])) ^ rk[0]);
  StoreBE32(out + 4, ((uint32_t(ib[s1 >> 24]) << 24) | (uint32_t(ib[(s0 >> 16) & 0xFF]) << 16) |
                      (uint32_t(ib[(s3 >> 8) & 0xFF]) << 8) | uint32_t(ib[s2 & 0xFF])) ^ rk[1]);
  StoreBE32(out + 8, ((uint32_t(ib[s2 >> 24]) << 24) | (uint32_t(ib[(s1 >> 16) & 0xFF]) << 16) |
                      (uint32_t(ib[(s0 >> 8) & 0xFF]) << 8) | uint32_t(ib[s3 & 0xFF])) ^ rk[2]);
  StoreBE32(out + 12, ((uint32_t(ib[s3 >> 24]) << 24) | (uint32_t(ib[(s2 >> 16) & 0xFF]) << 16) |
                       (uint32_t(ib[(s1 >> 8) & 0xFF]) << 8) | uint32_t(ib[s0 & 0xFF])) ^ rk[3]);
}

inline void XorBlock(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(a[i] ^ b[i]);
}

// Copies through two 64-bit words, so no pointer needs any alignment, and out may be the same
// buffer as a or b.
inline void XorBlock16(uint8_t* out, const uint8_t* a, const uint8_t* b) {
  uint64_t x[2], y[2];
  memcpy(x, a, 16);
  memcpy(y, b, 16);
  x[0] ^= y[0];
  x[1] ^= y[1];
  memcpy(out, x, 16);
}

// Adds one to the whole block as a big-endian number: ...00 FF becomes ...01 00, and all 0xFF
// bytes wrap to all zeros.
inline void IncrementCounter(uint8_t counter[16]) {
  for (int i = 15; i >= 0; --i) {
    if (++counter[i] != 0) break;
  }
}

bool DirectionIsValid(uint32_t direction) {
  return direction == kAESEncrypt || direction == kAESDecrypt;
}

// Advances the counter block that the context points to, by one for every started 16-byte piece,
// so a later call continues the stream: 37 bytes use three counters.
void ProcessCounter(AESContext* context, const uint8_t* input, size_t length, uint8_t* output) {
  if (UseInstructions()) {
    AESInstructionsCounter(context->roundKeys, context->counterBlock, input, length, output);
    return;
  }
  uint8_t keyStream[16];
  uint8_t* counter = context->counterBlock;
  size_t offset = 0;
  for (; offset + 16 <= length; offset += 16) {
    EncryptBlock(context->roundKeys, counter, keyStream);
    IncrementCounter(counter);
    XorBlock16(output + offset, input + offset, keyStream);
  }
  if (offset < length) {
    // The rest of this block's key stream is dropped: the peer cuts its
    // stream into the same pieces and starts every piece on a new counter.
    EncryptBlock(context->roundKeys, counter, keyStream);
    IncrementCounter(counter);
    XorBlock(output + offset, input + offset, keyStream, length - offset);
  }
  memset(keyStream, 0, sizeof keyStream);
}

// Leaves the last ciphertext block in chain, so a further call on the same chain carries on the
// chaining; whole must be a multiple of 16.
void EncryptChain(const AESContext* context, const uint8_t* input, size_t whole, uint8_t* output,
                  uint8_t chain[16]) {
  for (size_t offset = 0; offset < whole; offset += 16) {
    uint8_t block[16];
    XorBlock16(block, input + offset, chain);
    EncryptBlock(context->roundKeys, block, output + offset);
    memcpy(chain, output + offset, 16);
  }
}

void DecryptChain(const AESContext* context, const uint8_t* input, size_t whole, uint8_t* output,
                  uint8_t chain[16]) {
  for (size_t offset = 0; offset < whole; offset += 16) {
    uint8_t cipherBlock[16];
    uint8_t block[16];
    memcpy(cipherBlock, input + offset, 16);  // input may be the output buffer
    DecryptBlock(context->decryptRoundKeys, cipherBlock, block);
    XorBlock16(output + offset, block, chain);
    // The next block is chained to this ciphertext block, taken from the copy because output may
    // already have overwritten it.
    memcpy(chain, cipherBlock, 16);
  }
}

}  // namespace

// Reports the processor alone and ignores AESForceTables; AESUsesInstructions reports the path
// actually taken.
bool AESInstructionsAvailable() { return AESInstructionsPresent(); }

void AESForceTables(bool force) { gForceTables.store(force); }

bool AESUsesInstructions() { return UseInstructions(); }

// Zeroes the whole context, so the key, counter and chaining pointers start null; the caller sets
// them and then calls AESContextSetKey. The direction is stored unchecked here and checked at
// keying.
StatusCode AESContextInit(AESContext* context, uint32_t direction) {
  if (context == nullptr) return kAESParamErr;
  memset(context, 0, sizeof(*context));
  context->initialised = 1;
  context->mode = kAESModeECB;
  context->direction = direction;
  return kNoErr;
}

StatusCode AESContextSetKey(AESContext* context) {
  if (context == nullptr) return kAESParamErr;
  // Cleared first, so a keying that fails leaves the context refused by AESProcess rather than
  // still working with the previous keys.
  context->keyed = 0;
  if (context->initialised != 1) return kAESParamErr;
  if (context->mode < kAESModeECB || context->mode > kAESModeCBCPadded) return kAESParamErr;
  // Only the first 16 key bytes are used; a longer key is accepted but its remaining bytes have no
  // effect.
  if (context->key == nullptr || context->keyLength < 16) return kAESParamErr;
  if ((context->mode == kAESModeCBC || context->mode == kAESModeCBCPadded) &&
      context->chainingBlock == nullptr)
    return kAESParamErr;
  // Counter mode needs its counter as much as CBC needs its vector, and every
  // other mode needs to know which way to go.
  if (context->mode == kAESModeCounter && context->counterBlock == nullptr) return kAESParamErr;
  if (context->mode != kAESModeCounter && !DirectionIsValid(context->direction))
    return kAESParamErr;

  // The first keying may happen on any thread, possibly two at once.
  std::call_once(gTablesOnce, BuildTables);
  ExpandKey(context->key, context->roundKeys, context->decryptRoundKeys);
  context->keyed = 1;
  return kNoErr;
}

// Writes through a volatile pointer byte by byte so the stores are not dropped as dead; the key
// bytes the context points to are left to their owner.
void AESContextClear(AESContext* context) {
  if (context == nullptr) return;
  volatile uint8_t* wipe = reinterpret_cast<volatile uint8_t*>(context->roundKeys);
  for (size_t i = 0; i < sizeof(context->roundKeys); ++i) wipe[i] = 0;
  wipe = reinterpret_cast<volatile uint8_t*>(context->decryptRoundKeys);
  for (size_t i = 0; i < sizeof(context->decryptRoundKeys); ++i) wipe[i] = 0;
  context->keyed = 0;
}

// On entry *outputLength is the room in output; on success it becomes the number of bytes written,
// which only padded CBC encryption makes larger than length.
StatusCode AESProcess(AESContext* context, const uint8_t* input, size_t length, uint8_t* output,
                      size_t* outputLength) {
  if (context == nullptr || context->keyed != 1) return kAESParamErr;
  if (input == nullptr || length == 0 || output == nullptr || outputLength == nullptr)
    return kAESParamErr;
  if (*outputLength < length) return kAESParamErr;

  // length rounded down to whole blocks, so 37 gives whole 32 and tail 5.
  const size_t whole = length & ~size_t(15);
  const size_t tail = length - whole;
  const uint32_t mode = context->mode;
  if (mode == kAESModeCounter) {
    // Checked again because the pointer can have been changed after keying.
    if (context->counterBlock == nullptr) return kAESParamErr;
    ProcessCounter(context, input, length, output);
    *outputLength = length;
    return kNoErr;
  }
  if (mode < kAESModeECB || mode > kAESModeCBCPadded || !DirectionIsValid(context->direction))
    return kAESParamErr;
  const bool encrypt = context->direction == kAESEncrypt;

  if (mode == kAESModeECB) {
    if (encrypt && UseInstructions()) {
      AESInstructionsEncryptBlocks(context->roundKeys, input, whole / 16, output);
      // In ECB and plain CBC the tail is copied unchanged; memmove allows input and output to
      // overlap.
      if (tail != 0) memmove(output + whole, input + whole, tail);
      *outputLength = length;
      return kNoErr;
    }
    for (size_t offset = 0; offset < whole; offset += 16) {
      if (encrypt) {
        EncryptBlock(context->roundKeys, input + offset, output + offset);
      } else {
        DecryptBlock(context->decryptRoundKeys, input + offset, output + offset);
      }
    }
    if (tail != 0) memmove(output + whole, input + whole, tail);
    *outputLength = length;
    return kNoErr;
  }

  if (context->chainingBlock == nullptr) return kAESParamErr;
  uint8_t chain[16];
  // Works on a copy: plain CBC leaves the context's chaining block as it was, so each call starts
  // from the same vector, while padded CBC writes the copy back at the end.
  memcpy(chain, context->chainingBlock, 16);

  if (mode == kAESModeCBC) {
    if (encrypt) {
      EncryptChain(context, input, whole, output, chain);
    } else {
      DecryptChain(context, input, whole, output, chain);
    }
    if (tail != 0) memmove(output + whole, input + whole, tail);
    *outputLength = length;
    return kNoErr;
  }

  // CBC with a padded last block.
  size_t produced = length;
  if (encrypt) {
    if (tail != 0) {
      // Length 37 gives produced 48, the tail padded with eleven bytes of value 11; a length of
      // whole blocks adds no padding block.
      produced = whole + 16;
      // The padding block must fit: the capacity check above only covers the input.
      if (*outputLength < produced) return kAESParamErr;
    }
    uint8_t last[16] = {0};
    if (tail != 0) {
      memcpy(last, input + whole, tail);
      memset(last + tail, int(16 - tail), 16 - tail);
    }
    EncryptChain(context, input, whole, output, chain);
    if (tail != 0) EncryptChain(context, last, 16, output + whole, chain);
  } else {
    // Padded decryption takes only whole blocks and returns them with their padding bytes still in
    // place, produced staying equal to length.
    if (tail != 0) return kAESParamErr;
    DecryptChain(context, input, whole, output, chain);
  }
  memcpy(context->chainingBlock, chain, 16);
  *outputLength = produced;
  return kNoErr;
}
