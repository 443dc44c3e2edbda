#pragma once
// Wire format of the configuration protocol (TCP 5009): the 128-byte message
// header, the 12-byte property elements, the password scrambler and the
// blocked Adler-32 checksum. All multi-byte integers on the wire are
// big-endian.
#include <cstddef>
#include <cstdint>

#include "common/StatusCode.h"

// Statuses of the protocol family. The station reports them in reply headers
// and elements; the library returns the same small codes for its own
// failures, so one text table (string 2001 - status) serves both.
enum : StatusCode {
  kProtocolUnknownErr = -1,
  kProtocolBadRequestErr = -2,
  kProtocolNoMemoryErr = -3,
  kProtocolBadParamErr = -4,
  kProtocolNotFoundErr = -5,
  kProtocolBadChecksumErr = -6,
  kProtocolCommandNotHandledErr = -7,
  kProtocolNetworkErr = -8,
  kProtocolDuplicateHandlerErr = -9,
  kProtocolUnknownPropertyErr = -10,
  kProtocolImmutablePropertyErr = -11,
  kProtocolBadPropertyValueErr = -12,
  kProtocolNoResourcesErr = -13,
  kProtocolBadOptionErr = -14,
  kProtocolBadSizeErr = -15,
  kProtocolBadPasswordErr = -16,
  kProtocolNotInitializedErr = -17,
  kProtocolNonReadablePropertyErr = -18,
  kProtocolBadVersionErr = -19,
  kProtocolBadSignatureErr = -20,
  kProtocolBadIndexErr = -21,
  kProtocolUnsupportedErr = -22,
  kProtocolInUseErr = -23,
  kProtocolParameterCountErr = -24,
  kProtocolIDErr = -25,
  kProtocolFormatErr = -26,
  kProtocolUnknownUserErr = -27,
  kProtocolAccessDeniedErr = -28,
  kProtocolIncorrectFirmwareErr = -29,
};

// What a configuration write returns when the station refused one of its
// settings: kSettingRefusedErr plus the station's own status for it (-1 to
// -99), or kSettingRefusedErr alone for a status outside those. The station
// uses the same small numbers that the socket layer and the library's own
// checks return (-4, -6, -11...), so a refusal needs numbers of its own to
// be told as a refusal rather than as a lost connection.
enum : StatusCode {
  kSettingRefusedErr = -6900,
  kSettingRefusedLowestErr = -6999,
};

inline StatusCode SettingRefusedStatus(int32_t stationStatus) {
  return stationStatus <= -1 && stationStatus >= kSettingRefusedLowestErr - kSettingRefusedErr
             ? kSettingRefusedErr + stationStatus
             : kSettingRefusedErr;
}

inline bool IsSettingRefusedStatus(StatusCode status) {
  return status <= kSettingRefusedErr && status >= kSettingRefusedLowestErr;
}

// The station's own status in a SettingRefusedStatus result, as the station
// gave it; kSettingRefusedErr when it gave one outside -1 to -99.
inline StatusCode StationStatusOfRefusal(StatusCode status) {
  return status == kSettingRefusedErr ? status : status - kSettingRefusedErr;
}

// A status word that the station itself sends for a whole request (in a
// reply header), for a closing or restart element, or for a restart, and that
// is one of the library's own numbers (-6700 to -6999): handed on as it is it
// would carry the library's meaning, a setting refused in a write or an
// operation the user cancelled (which is never shown), where the station
// said only that it failed. The library returns this in its place.
enum : StatusCode { kStationStatusClashErr = -6899 };

// What the library returns for such a status word of the station's: the
// word itself, or kStationStatusClashErr in place of one of the library's
// own numbers. A setting's own refusal goes through SettingRefusedStatus
// instead.
inline StatusCode StationReplyStatus(int32_t word) {
  return word <= kGenericErr && word >= kSettingRefusedLowestErr ? kStationStatusClashErr : word;
}

// Commands.
enum : uint32_t {
  kConfigCommandFirmwareUpload = 3,
  kConfigCommandOtherUpload = 4,
  kConfigCommandReadProperties = 20,
  kConfigCommandWriteProperties = 21,
  kConfigCommandKeyExchange = 23,
};

enum : uint32_t {
  kConfigPort = 5009,
  kConfigHeaderSize = 128,
  kConfigElementHeaderSize = 12,
  kConfigPasswordFieldSize = 32,
  // Body size of a streamed body: elements ended by the terminator element.
  kConfigStreamedBody = 0xFFFFFFFF,
  kConfigHeaderVersion = 1,
  kAdler32DefaultBlock = 5000,
};

// Offsets in the 128-byte header.
enum : size_t {
  kConfigHeaderMagicOffset = 0,
  kConfigHeaderVersionOffset = 4,
  kConfigHeaderChecksumOffset = 8,
  kConfigHeaderBodyChecksumOffset = 12,
  kConfigHeaderBodySizeOffset = 16,
  kConfigHeaderFlagsOffset = 20,
  kConfigHeaderReservedOffset = 24,
  kConfigHeaderCommandOffset = 28,
  kConfigHeaderStatusOffset = 32,
  kConfigHeaderPasswordOffset = 48,
};

// Header flag bits set by the request builders.
enum : uint32_t {
  kConfigHeaderFlagKeyExchange = 4,  // from option 4
  kConfigHeaderFlag32 = 32,          // from option 8
};

// Element flag bits.
enum : uint32_t {
  kConfigElementFlagStatus = 1,     // a 4-byte status stands in place of the value
  kConfigElementFlagScrambled = 2,  // the value goes through ScramblePassword
};

// The factory-default access password, used when a header is built with none.
extern const char kConfigDefaultPassword[];

// The scrambler's table, shared with the configuration files.
extern const uint8_t kScrambleTable[16];

// The key exchange's Diffie-Hellman group: a 1024-bit prime, big-endian, with
// generator 2.
extern const uint8_t kDiffieHellmanPrime[128];
enum : uint32_t { kDiffieHellmanGenerator = 2, kDiffieHellmanSize = 128 };

// The 128-byte header after ConfigSessionReadHeader: the nine words at offsets
// 0..35 in host order (magic included); the rest as received.
struct ConfigMessageHeader {
  uint8_t bytes[kConfigHeaderSize];
};

// Words of a header read back in host order.
uint32_t ConfigHeaderWord(const ConfigMessageHeader& header, size_t offset);

// One property element: code, flags, value size.
struct ConfigElementHeader {
  uint32_t code;
  uint32_t flags;
  uint32_t size;
};

// An element whose value is a 4-byte status (write replies, terminators).
struct ConfigElementStatus {
  ConfigElementHeader header;
  int32_t status;
};

// Adler-32 that reduces both sums after every block of blockSize bytes (0
// means 5552); equal to plain Adler-32 for any block size up to 5552. An
// empty input gives the initial value back.
uint32_t Adler32Blocked(uint32_t initial, uint32_t blockSize, const void* bytes, size_t length);

// out[i] = in[i] ^ table[i % 16] ^ ((i + 0x55) & 0xFF); its own inverse.
// output may be the input.
void ScramblePassword(const void* input, size_t length, void* output);
void ScrambleBytesInPlace(size_t length, void* bytes);

// Fills the body checksum (offset 12) and the header checksum (offset 8).
void ComputeHeaderChecksums(uint8_t header[kConfigHeaderSize], uint32_t bodySize, const void* body);
// True when the header checksum holds; the header is left as it was.
bool VerifyHeaderChecksum(uint8_t header[kConfigHeaderSize]);

// A request header: magic, version 1, body size, flags, reserved word,
// command, the scrambled password (the factory default when password is
// null) and both checksums.
void BuildMessageHeader(uint32_t headerFlags, uint32_t reserved, uint32_t command, uint32_t bodySize,
                        const void* body, const char* password, uint8_t out[kConfigHeaderSize]);
// The same for a body whose checksum is known already (an upload's, found
// while its image was checked), so that a big body is not read again.
void BuildMessageHeaderForChecksum(uint32_t headerFlags, uint32_t reserved, uint32_t command, uint32_t bodySize,
                                   uint32_t bodyChecksum, const char* password, uint8_t out[kConfigHeaderSize]);

// Big-endian helpers.
inline uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void WriteBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
