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

StatusCode PrepareFirmwareUpload(const void* bytes, size_t count, std::vector<uint8_t>& padded,
                                 const uint8_t** outBytes, size_t* outCount) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (p == nullptr || count == 0 || outBytes == nullptr || outCount == nullptr) return kProtocolBadParamErr;
  if (IsFirmwareArchive(p, count)) {
    *outBytes = p;
    *outCount = count;
    return kNoErr;
  }
  uint32_t flags = 0;
  StatusCode err = CheckFirmwareImage(p, count, nullptr, nullptr, &flags, nullptr, nullptr);
  if (err == kNoErr) {
    if (flags & kFirmwareFlagNoUpload) return kProtocolBadSignatureErr;
    *outBytes = p;
    *outCount = count;
    return kNoErr;
  }
  if (err != kProtocolBadSizeErr && err != kProtocolBadSignatureErr) return err;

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
  if (Adler32Blocked(1, kAdler32DefaultBlock, padded.data(), kRawFlashImageSize - 4) !=
      ReadBE32(padded.data() + kRawFlashImageSize - 4))
    return kProtocolBadChecksumErr;
  *outBytes = padded.data();
  *outCount = kRawFlashImageSize;
  return kNoErr;
}

uint32_t FirmwareImageModel(const void* bytes, size_t count) {
  if (IsFirmwareArchive(bytes, count)) return 0;
  uint32_t model = 0;
  if (CheckFirmwareImage(bytes, count, &model, nullptr, nullptr, nullptr, nullptr) != kNoErr) return 0;
  return model;
}

uint32_t ChooseUploadCommand(const void* bytes, size_t count) {
  if (count >= kOtherUploadThreshold && !IsFirmwareArchive(bytes, count)) return kConfigCommandOtherUpload;
  return kConfigCommandFirmwareUpload;
}
