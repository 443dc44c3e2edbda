/*
 * Builds and checks the 128-byte request and reply headers of the configuration protocol.
 * BuildMessageHeader finds the body's checksum, and BuildMessageHeaderForChecksum lays out the
 * fixed fields, scrambles the password field and fills both checksums through SetHeaderChecksums.
 * The blocked Adler-32 serves the body checksum, the header checksum and its verification alike.
 */
#include "basestation/core/ConfigMessage.h"

#include <zlib.h>

#include <cstring>

const char kConfigDefaultPassword[] = "tinsel";

// Our own constant; the simulated station in tests/simulator carries the same
// bytes, and a test compares the two.
const uint8_t kScrambleTable[16] = {
    0x84, 0xF9, 0x3C, 0x9E, 0x5D, 0x25, 0x4C, 0x86,
    0x1B, 0x2C, 0x5A, 0x11, 0x13, 0xC4, 0x34, 0x1F,
};

// The 1024-bit MODP group of RFC 2409 (the second Oakley group).
const uint8_t kDiffieHellmanPrime[128] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34,
    0xC4, 0xC6, 0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74,
    0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD,
    0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37,
    0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6,
    0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x37, 0xED, 0x6B, 0x0B, 0xFF, 0x5C, 0xB6, 0xF4, 0x06, 0xB7, 0xED,
    0xEE, 0x38, 0x6B, 0xFB, 0x5A, 0x89, 0x9F, 0xA5, 0xAE, 0x9F, 0x24, 0x11, 0x7C, 0x4B, 0x1F, 0xE6,
    0x49, 0x28, 0x66, 0x51, 0xEC, 0xE6, 0x53, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// Copies rather than casts, so any offset works without alignment; the word comes back in host
// order only because ConfigSessionReadHeader already converted the first nine words, and offset
// must leave four bytes inside the header.
uint32_t ConfigHeaderWord(const ConfigMessageHeader& header, size_t offset) {
  uint32_t v;
  std::memcpy(&v, header.bytes + offset, 4);
  return v;
}

uint32_t Adler32Blocked(uint32_t initial, uint32_t blockSize, const void* bytes, size_t length) {
  const uint32_t kModulus = 65521;
  if (length == 0) return initial;
  // The running value packs b in the high 16 bits and a in the low; from the usual start of 1, a
  // is 1 and b is 0, so the single byte 0x61 gives a = b = 0x62 and a result of 0x00620062.
  uint32_t a = initial & 0xFFFF;
  uint32_t b = initial >> 16;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (a < kModulus && b < kModulus) {
    // zlib reduces its sums at least every 5552 bytes too, so it gives the
    // same value for any block size, at twice our speed in the 32-bit
    // build; it only needs a starting value in range, which every running
    // checksum is.
    uLong sum = initial;
    while (length > 0) {
      // zlib's adler32 takes a uInt length, so a size_t input is fed in pieces of at most 2^30
      // bytes.
      uInt n = length < (1u << 30) ? uInt(length) : uInt(1u << 30);
      sum = adler32(sum, p, n);
      p += n;
      length -= n;
    }
    return uint32_t(sum);
  }
  // Beyond 5552 bytes the 32-bit sum b could overflow before the reduction below.
  if (blockSize == 0 || blockSize > 5552) blockSize = 5552;
  while (length > 0) {
    size_t n = length < blockSize ? length : blockSize;
    length -= n;
    while (n >= 16) {
      for (int i = 0; i < 16; ++i) {
        a += p[i];
        b += a;
      }
      p += 16;
      n -= 16;
    }
    while (n--) {
      a += *p++;
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
  }
  return (b << 16) | a;
}

void ScramblePassword(const void* input, size_t length, void* output) {
  const uint8_t* in = static_cast<const uint8_t*>(input);
  uint8_t* out = static_cast<uint8_t*>(output);
  for (size_t i = 0; i < length; ++i) {
    // XOR with a position-dependent mask makes the function its own inverse; the table repeats
    // every 16 bytes, but the (i + 0x55) term does not, so byte 16 uses the same table byte as
    // byte 0 with 0x65 in place of 0x55.
    out[i] = uint8_t(in[i] ^ kScrambleTable[i & 15] ^ uint8_t(i + 0x55));
  }
}

void ScrambleBytesInPlace(size_t length, void* bytes) { ScramblePassword(bytes, length, bytes); }

namespace {

uint32_t BodyChecksum(uint32_t bodySize, const void* body) {
  // A streamed body or a null body counts as empty, so its checksum is the initial value 1.
  return Adler32Blocked(1, kAdler32DefaultBlock, body,
                        bodySize == kConfigStreamedBody || body == nullptr ? 0 : bodySize);
}

void SetHeaderChecksums(uint8_t header[kConfigHeaderSize], uint32_t bodyChecksum) {
  WriteBE32(header + kConfigHeaderBodyChecksumOffset, bodyChecksum);
  // The header checksum field is zeroed before summing, and the body checksum is stored first, so
  // the header checksum also covers the body checksum.
  WriteBE32(header + kConfigHeaderChecksumOffset, 0);
  WriteBE32(header + kConfigHeaderChecksumOffset,
            Adler32Blocked(1, kAdler32DefaultBlock, header, kConfigHeaderSize));
}

}  // namespace

void ComputeHeaderChecksums(uint8_t header[kConfigHeaderSize], uint32_t bodySize, const void* body) {
  SetHeaderChecksums(header, BodyChecksum(bodySize, body));
}

bool VerifyHeaderChecksum(uint8_t header[kConfigHeaderSize]) {
  uint8_t saved[4];
  std::memcpy(saved, header + kConfigHeaderChecksumOffset, 4);
  // Zeroing the field reproduces what SetHeaderChecksums summed; the saved bytes are put back so
  // the caller's header is unchanged.
  std::memset(header + kConfigHeaderChecksumOffset, 0, 4);
  uint32_t sum = Adler32Blocked(1, kAdler32DefaultBlock, header, kConfigHeaderSize);
  std::memcpy(header + kConfigHeaderChecksumOffset, saved, 4);
  return sum == ReadBE32(saved);
}

void BuildMessageHeaderForChecksum(uint32_t headerFlags, uint32_t reserved, uint32_t command, uint32_t bodySize,
                                   uint32_t bodyChecksum, const char* password, uint8_t out[kConfigHeaderSize]) {
  // Zeroing first leaves the status words and the password field's unused bytes at 0 before they
  // are scrambled.
  std::memset(out, 0, kConfigHeaderSize);
  std::memcpy(out + kConfigHeaderMagicOffset, "vcpp", 4);
  WriteBE32(out + kConfigHeaderVersionOffset, kConfigHeaderVersion);
  WriteBE32(out + kConfigHeaderBodySizeOffset, bodySize);
  WriteBE32(out + kConfigHeaderFlagsOffset, headerFlags);
  WriteBE32(out + kConfigHeaderReservedOffset, reserved);
  WriteBE32(out + kConfigHeaderCommandOffset, command);
  const char* text = password ? password : kConfigDefaultPassword;
  uint8_t* field = out + kConfigHeaderPasswordOffset;
  // The password is truncated to 32 bytes with no terminator kept; the whole 32-byte field is then
  // scrambled, padding included.
  for (size_t i = 0; i < kConfigPasswordFieldSize && text[i] != '\0'; ++i) field[i] = uint8_t(text[i]);
  ScrambleBytesInPlace(kConfigPasswordFieldSize, field);
  // Checksums come last because they must cover every field written above.
  SetHeaderChecksums(out, bodyChecksum);
}

void BuildMessageHeader(uint32_t headerFlags, uint32_t reserved, uint32_t command, uint32_t bodySize,
                        const void* body, const char* password, uint8_t out[kConfigHeaderSize]) {
  BuildMessageHeaderForChecksum(headerFlags, reserved, command, bodySize, BodyChecksum(bodySize, body), password,
                                out);
}
