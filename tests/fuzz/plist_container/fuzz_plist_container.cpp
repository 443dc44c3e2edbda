// Feeds arbitrary bytes to the "plxz" container and to the reader of
// compressed documents. An opened payload must pack and open again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
  PLXObject* object = nullptr;
  if (PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, bytes, length, &object) == kNoErr) PLXRelease(object);

  uint8_t* payload = nullptr;
  size_t payloadLength = 0;
  if (PLXDecompressData(bytes, length, &payload, &payloadLength) != kNoErr) return 0;
  uint8_t* packed = nullptr;
  size_t packedLength = 0;
  if (PLXCompressData(payload, payloadLength, &packed, &packedLength) != kNoErr) std::abort();
  uint8_t* again = nullptr;
  size_t againLength = 0;
  if (PLXDecompressData(packed, packedLength, &again, &againLength) != kNoErr) std::abort();
  if (againLength != payloadLength || std::memcmp(again, payload, payloadLength) != 0) std::abort();
  std::free(again);
  std::free(packed);
  std::free(payload);
  return 0;
}
