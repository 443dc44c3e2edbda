#include "basestation/core/PropertyListContainer.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "basestation/core/PropertyList.h"

namespace {

const uint8_t kMagic[4] = {'p', 'l', 'x', 'z'};
constexpr size_t kHeaderSize = 8;

}  // namespace

StatusCode PLXCompressData(const void* bytes, size_t length, uint8_t** outBuffer, size_t* outLength) {
  if ((bytes == nullptr && length != 0) || outBuffer == nullptr || outLength == nullptr) return kParamErr;
  if (length > kPLXMaxContainedLength) return kSizeErr;

  // zlib's own bound is the one compress2 is guaranteed to fit; the classic
  // tenth-plus-twelve reserve falls a byte short for an empty payload.
  size_t room = length + length / 10 + 12;
  size_t bound = compressBound(static_cast<uLong>(length));
  if (bound > room) room = bound;

  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(kHeaderSize + room));
  if (buffer == nullptr) return kNoMemoryErr;
  std::memcpy(buffer, kMagic, 4);
  buffer[4] = static_cast<uint8_t>(length >> 24);
  buffer[5] = static_cast<uint8_t>(length >> 16);
  buffer[6] = static_cast<uint8_t>(length >> 8);
  buffer[7] = static_cast<uint8_t>(length);

  static const Bytef kEmpty = 0;
  uLongf packed = static_cast<uLongf>(room);
  int z = compress2(buffer + kHeaderSize, &packed, bytes ? static_cast<const Bytef*>(bytes) : &kEmpty,
                    static_cast<uLong>(length), 9);
  if (z != Z_OK) {
    std::free(buffer);
    return z;
  }
  size_t total = kHeaderSize + packed;
  uint8_t* shrunk = static_cast<uint8_t*>(std::realloc(buffer, total));
  if (shrunk == nullptr) {
    std::free(buffer);
    return kSizeErr;
  }
  *outBuffer = shrunk;
  *outLength = total;
  return kNoErr;
}

StatusCode PLXDecompressData(const void* bytes, size_t length, uint8_t** outBuffer, size_t* outLength) {
  if (bytes == nullptr || outBuffer == nullptr || outLength == nullptr) return kParamErr;
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  if (length < kHeaderSize) return kMalformedErr;
  if (std::memcmp(in, kMagic, 4) != 0) return kNotEqualErr;
  uint32_t declared = (uint32_t(in[4]) << 24) | (uint32_t(in[5]) << 16) | (uint32_t(in[6]) << 8) | uint32_t(in[7]);

  // The length is the sender's claim: bound it before it sizes an allocation.
  if (declared > kPLXMaxContainedLength) return kSizeErr;
  size_t streamLength = length - kHeaderSize;
  if (streamLength > static_cast<uLong>(-1)) return kSizeErr;

  // An empty payload may come as the header alone; a stream that is present
  // must hold exactly the declared bytes, none included.
  size_t room = declared ? declared : 1;
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(room));
  if (buffer == nullptr) return kNoMemoryErr;
  if (declared == 0 && streamLength == 0) {
    *outBuffer = buffer;
    *outLength = 0;
    return kNoErr;
  }
  uLongf produced = static_cast<uLongf>(room);
  int z = uncompress(buffer, &produced, in + kHeaderSize, static_cast<uLong>(streamLength));
  if (z == Z_OK && produced == declared) {
    *outBuffer = buffer;
    *outLength = declared;
    return kNoErr;
  }
  std::free(buffer);
  // A stream that stops short of the declared length, or would run past it,
  // is a container whose header lies about its payload.
  if (z == Z_OK || z == Z_BUF_ERROR) return kMalformedErr;
  return z;
}

StatusCode PLXDataCompressInPlace(PLXObject* data) {
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  StatusCode err = PLXDataGetBytes(data, &bytes, &length);
  if (err != kNoErr) return err;
  uint8_t* packed = nullptr;
  size_t packedLength = 0;
  err = PLXCompressData(bytes, length, &packed, &packedLength);
  if (err != kNoErr) return err;
  err = PLXDataSetBytes(data, packed, static_cast<int32_t>(packedLength));
  std::free(packed);
  return err;
}
