#pragma once
// Firmware images: the headed form ("ORBEL-FIRMWARE" header, trailing
// Adler-32), raw flash images (0x180000 bytes, possibly stored shortened) and
// "PK" archives, and the rule that picks the upload command.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/StatusCode.h"

// Header layout (big-endian): 16-byte magic, model code, packed version,
// flags, reserved, payload, then the Adler-32 of everything before it.
enum : size_t {
  kFirmwareMagicSize = 16,
  kFirmwareHeaderSize = 32,
  kFirmwareMinimumSize = 36,
};
extern const char kFirmwareMagic[16];
// Flag bit: the image must not be uploaded.
const uint32_t kFirmwareFlagNoUpload = 1;

const uint32_t kRawFlashImageSize = 0x180000;
// No station takes a larger image of any form; a file beyond it is refused
// before it is read.
const uint32_t kMaxFirmwareImageSize = 16 * 1024 * 1024;
// Images of this size or more that are not archives go out with command 4.
const uint32_t kOtherUploadThreshold = 0x200000;

// 0 and the header fields in host order; -15 for fewer than 36 bytes, -20 for
// a wrong magic, -6 for a wrong trailing checksum. Every out may be null.
StatusCode CheckFirmwareImage(const void* bytes, size_t count, uint32_t* outModel, uint32_t* outVersion,
                              uint32_t* outFlags, const uint8_t** outPayload, size_t* outPayloadSize);

// True for a "PK" archive (at least 3 bytes starting "PK").
bool IsFirmwareArchive(const void* bytes, size_t count);

// What an upload sends, and what its request's header must know of it. The
// image is read once for all of it: the checksum that proves a headed or raw
// image is carried on over its last four bytes into the body checksum.
struct FirmwareUploadBody {
  const uint8_t* bytes;  // into the caller's image, or into the padded raw image
  size_t count;
  uint32_t checksum;     // Adler-32 of those bytes: the request's body checksum
  uint32_t model;        // the model code a valid headed image names; 0 for anything else
};

// What command 3 sends for these bytes: an archive or a valid headed image as
// it is (out->bytes points into the input), a raw image padded to 0x180000
// bytes (out->bytes points into padded). Nothing is sent on failure: -20 for
// an image marked not for upload, -6 for a checksum, -15 for a raw image that
// is too long or too short to carry its checksum, -3 when memory runs out.
StatusCode PrepareFirmwareUpload(const void* bytes, size_t count, std::vector<uint8_t>& padded,
                                 FirmwareUploadBody* out);
// What command 4 sends: the bytes as they are, unchecked.
StatusCode PrepareOtherUpload(const void* bytes, size_t count, FirmwareUploadBody* out);

// Command 4 for big non-archives, command 3 for everything else.
uint32_t ChooseUploadCommand(const void* bytes, size_t count);
