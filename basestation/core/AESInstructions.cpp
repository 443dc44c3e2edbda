// AES-128 on the processor's AES instructions. Only the functions of this
// file are compiled for those instructions (a target attribute), not the
// program: it must still start on a processor without them, where the
// presence check says no and the table code runs instead.
#include "basestation/core/AESInstructions.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)

#include <cpuid.h>
#include <emmintrin.h>
#include <tmmintrin.h>
#include <wmmintrin.h>

// 32-bit Windows keeps the stack aligned to 4 bytes only; the entry points
// realign it for the 16-byte vectors they keep there.
#define AES_INSTRUCTIONS __attribute__((target("sse2,ssse3,aes")))
#define AES_ENTRY __attribute__((target("sse2,ssse3,aes"), force_align_arg_pointer))

namespace {

// Blocks in flight at once: each instruction waits for the one before it on
// the same block, so independent blocks keep the unit busy. The 32-bit build
// has eight vector registers only, and the round key needs one of them
// (measured: 7 lanes there run half again as fast as 8, which spill).
#ifdef __x86_64__
const size_t kLanes = 8;
#else
const size_t kLanes = 7;
#endif

// The schedule's words are held in host order; the instructions take each
// round key as the bytes of its four big-endian words.
AES_INSTRUCTIONS inline void LoadRoundKeys(const uint32_t roundKeys[44], __m128i keys[11]) {
  const __m128i swapWords = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  for (int round = 0; round < 11; ++round) {
    __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 4 * round));
    keys[round] = _mm_shuffle_epi8(words, swapWords);
  }
}

AES_INSTRUCTIONS inline __m128i EncryptOne(__m128i block, const __m128i keys[11]) {
  block = _mm_xor_si128(block, keys[0]);
  for (int round = 1; round < 10; ++round) block = _mm_aesenc_si128(block, keys[round]);
  return _mm_aesenclast_si128(block, keys[10]);
}

// The lane loops are unrolled so that the lanes live in registers.
AES_INSTRUCTIONS inline void EncryptLanes(__m128i blocks[kLanes], const __m128i keys[11]) {
#pragma GCC unroll 8
  for (size_t j = 0; j < kLanes; ++j) blocks[j] = _mm_xor_si128(blocks[j], keys[0]);
  for (int round = 1; round < 10; ++round) {
    const __m128i key = keys[round];
#pragma GCC unroll 8
    for (size_t j = 0; j < kLanes; ++j) blocks[j] = _mm_aesenc_si128(blocks[j], key);
  }
#pragma GCC unroll 8
  for (size_t j = 0; j < kLanes; ++j) blocks[j] = _mm_aesenclast_si128(blocks[j], keys[10]);
}

// Key material left on the stack is wiped; volatile so that the stores stay.
void Wipe(void* bytes, size_t length) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
  for (size_t i = 0; i < length; ++i) p[i] = 0;
}

inline uint64_t LoadBE64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

inline void StoreBE64(uint8_t* p, uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = uint8_t(v);
    v >>= 8;
  }
}

// The 128-bit big-endian counter as two host words.
struct Counter {
  uint64_t high, low;
  void Next(uint8_t out[16]) {
    StoreBE64(out, high);
    StoreBE64(out + 8, low);
    if (++low == 0) ++high;
  }
};

}  // namespace

bool AESInstructionsPresent() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & bit_AES) != 0 && (ecx & bit_SSSE3) != 0 && (edx & bit_SSE2) != 0;
}

AES_ENTRY void AESInstructionsCounter(const uint32_t roundKeys[44], uint8_t counterBlock[16], const uint8_t* input,
                                      size_t length, uint8_t* output) {
  __m128i keys[11];
  LoadRoundKeys(roundKeys, keys);
  Counter counter = {LoadBE64(counterBlock), LoadBE64(counterBlock + 8)};
  // The counter block is the counter's bytes from the most significant on:
  // the byte-reversed form of a little-endian 128-bit number whose low half
  // counts the blocks.
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  uint8_t staged[16 * kLanes];
  size_t offset = 0;
  for (; offset + 16 * kLanes <= length; offset += 16 * kLanes) {
    __m128i blocks[kLanes];
    if (counter.low <= ~uint64_t(0) - kLanes) {
      // No carry into the high half within these blocks.
      counter.Next(staged);
      __m128i first = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(staged)), reverse);
#pragma GCC unroll 8
      for (size_t j = 0; j < kLanes; ++j)
        blocks[j] = _mm_shuffle_epi8(_mm_add_epi64(first, _mm_set_epi32(0, 0, 0, int(j))), reverse);
      counter.low += kLanes - 1;
    } else {
      for (size_t j = 0; j < kLanes; ++j) {
        counter.Next(staged + 16 * j);
        blocks[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(staged + 16 * j));
      }
    }
    EncryptLanes(blocks, keys);
#pragma GCC unroll 8
    for (size_t j = 0; j < kLanes; ++j) {
      const __m128i* in = reinterpret_cast<const __m128i*>(input + offset + 16 * j);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(output + offset + 16 * j),
                       _mm_xor_si128(_mm_loadu_si128(in), blocks[j]));
    }
  }
  for (; offset + 16 <= length; offset += 16) {
    counter.Next(staged);
    __m128i stream = EncryptOne(_mm_loadu_si128(reinterpret_cast<const __m128i*>(staged)), keys);
    const __m128i* in = reinterpret_cast<const __m128i*>(input + offset);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + offset), _mm_xor_si128(_mm_loadu_si128(in), stream));
  }
  if (offset < length) {
    // The rest of this block's key stream is dropped: the peer starts its
    // next piece on the next counter too.
    counter.Next(staged);
    __m128i stream = EncryptOne(_mm_loadu_si128(reinterpret_cast<const __m128i*>(staged)), keys);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(staged), stream);
    for (size_t i = 0; offset + i < length; ++i) output[offset + i] = uint8_t(input[offset + i] ^ staged[i]);
  }
  StoreBE64(counterBlock, counter.high);
  StoreBE64(counterBlock + 8, counter.low);
  Wipe(staged, sizeof staged);
  Wipe(keys, sizeof keys);
}

AES_ENTRY void AESInstructionsEncryptBlocks(const uint32_t roundKeys[44], const uint8_t* input, size_t blocks,
                                            uint8_t* output) {
  __m128i keys[11];
  LoadRoundKeys(roundKeys, keys);
  size_t block = 0;
  for (; block + kLanes <= blocks; block += kLanes) {
    __m128i lanes[kLanes];
    for (size_t j = 0; j < kLanes; ++j)
      lanes[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + 16 * (block + j)));
    EncryptLanes(lanes, keys);
    for (size_t j = 0; j < kLanes; ++j)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(output + 16 * (block + j)), lanes[j]);
  }
  for (; block < blocks; ++block) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + 16 * block));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + 16 * block), EncryptOne(in, keys));
  }
  Wipe(keys, sizeof keys);
}

#else

// Other processors have no such instructions here: the tables always run.
bool AESInstructionsPresent() { return false; }
void AESInstructionsCounter(const uint32_t*, uint8_t*, const uint8_t*, size_t, uint8_t*) {}
void AESInstructionsEncryptBlocks(const uint32_t*, const uint8_t*, size_t, uint8_t*) {}

#endif
