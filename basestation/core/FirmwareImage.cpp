#include "basestation/core/FirmwareImage.h"

#include <cstring>
#include <new>

#include "basestation/core/ConfigMessage.h"

const char kFirmwareMagic[16] = "ORBEL-FIRMWARE";

StatusCode CheckFirmwareImage(const void* bytes, size_t count, uint32_t* outModel, uint32_t* outVersion,
                              uint32_t* outFlags, const uint8_t** outPayload, size_t* outPayloadSize) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (p == nullptr || count < kFirmwareMinimumSize) return kProtocolBadSizeErr;
  // The terminating zero belongs to the magic.
  if (std::memcmp(p, kFirmwareMagic, 15) != 0) return kProtocolBadSignatureErr;
  if (Adler32Blocked(1, kAdler32DefaultBlock, p, count - 4) != ReadBE32(p + count - 4))
    return kProtocolBadChecksumErr;
  if (outModel) *outModel = ReadBE32(p + 16);
  if (outVersion) *outVersion = ReadBE32(p + 20);
  if (outFlags) *outFlags = ReadBE32(p + 24);
  if (outPayload) *outPayload = p + kFirmwareHeaderSize;
  if (outPayloadSize) *outPayloadSize = count - kFirmwareMinimumSize;
  return kNoErr;
}

bool IsFirmwareArchive(const void* bytes, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  return p != nullptr && count >= 3 && p[0] == 'P' && p[1] == 'K';
}

namespace {

// Adler-32 of the bytes before the last four (what a headed or raw image's
// trailing checksum covers) and of all of them, in one pass.
void SumImage(const uint8_t* p, size_t count, uint32_t* beforeTrailer, uint32_t* whole) {
  size_t body = count >= 4 ? count - 4 : 0;
  *beforeTrailer = Adler32Blocked(1, kAdler32DefaultBlock, p, body);
  *whole = Adler32Blocked(*beforeTrailer, kAdler32DefaultBlock, p + body, count - body);
}

bool HasFirmwareMagic(const uint8_t* p, size_t count) {
  // The terminating zero belongs to the magic.
  return count >= kFirmwareMinimumSize && std::memcmp(p, kFirmwareMagic, 15) == 0;
}

}  // namespace

StatusCode PrepareFirmwareUpload(const void* bytes, size_t count, std::vector<uint8_t>& padded,
                                 FirmwareUploadBody* out) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (p == nullptr || count == 0 || out == nullptr) return kProtocolBadParamErr;
  if (IsFirmwareArchive(p, count)) {
    *out = {p, count, Adler32Blocked(1, kAdler32DefaultBlock, p, count), 0};
    return kNoErr;
  }
  if (HasFirmwareMagic(p, count)) {
    uint32_t proof = 0, whole = 0;
    SumImage(p, count, &proof, &whole);
    if (proof != ReadBE32(p + count - 4)) return kProtocolBadChecksumErr;
    if (ReadBE32(p + 24) & kFirmwareFlagNoUpload) return kProtocolBadSignatureErr;
    *out = {p, count, whole, ReadBE32(p + 16)};
    return kNoErr;
  }

  // A raw flash image, possibly stored without its run of zeros: the leading
  // bytes, then the image's last 8 bytes (the word before the checksum and
  // the checksum). Fewer than 8 bytes cannot hold that tail.
  if (count > kRawFlashImageSize || count < 8) return kProtocolBadSizeErr;
  try {
    padded.assign(kRawFlashImageSize, 0);
  } catch (const std::bad_alloc&) {
    return kProtocolNoMemoryErr;
  }
  std::memcpy(padded.data(), p, count - 8);
  std::memcpy(padded.data() + kRawFlashImageSize - 8, p + count - 8, 8);
  uint32_t proof = 0, whole = 0;
  SumImage(padded.data(), kRawFlashImageSize, &proof, &whole);
  if (proof != ReadBE32(padded.data() + kRawFlashImageSize - 4)) return kProtocolBadChecksumErr;
  *out = {padded.data(), kRawFlashImageSize, whole, 0};
  return kNoErr;
}

StatusCode PrepareOtherUpload(const void* bytes, size_t count, FirmwareUploadBody* out) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (p == nullptr || count == 0 || out == nullptr) return kProtocolBadParamErr;
  uint32_t proof = 0, whole = 0;
  SumImage(p, count, &proof, &whole);
  bool headed = HasFirmwareMagic(p, count) && proof == ReadBE32(p + count - 4);
  *out = {p, count, whole, headed ? ReadBE32(p + 16) : 0};
  return kNoErr;
}

uint32_t ChooseUploadCommand(const void* bytes, size_t count) {
  if (count >= kOtherUploadThreshold && !IsFirmwareArchive(bytes, count)) return kConfigCommandOtherUpload;
  return kConfigCommandFirmwareUpload;
}
