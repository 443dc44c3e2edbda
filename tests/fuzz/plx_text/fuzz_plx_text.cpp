// Feeds arbitrary bytes to the property-list text readers: base64 decoding
// (into fresh and non-empty data), integer texts and date texts. Decoded
// bytes are encoded again and must decode to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "basestation/core/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 20) return 0;
  const char* text = reinterpret_cast<const char*>(bytes);
  int32_t length = static_cast<int32_t>(size);

  PLXObject* data = nullptr;
  // The round trip below runs only when the whole input decodes as base64.
  if (PLXDataCreate(0, kPLXDataKindBase64, text, length, &data) == kNoErr) {
    uint8_t* decoded = nullptr;
    uint32_t decodedLength = 0;
    PLXDataGetBytes(data, &decoded, &decodedLength);
    PLXObject* encoded = nullptr;
    if (PLXDataCreate(0, kPLXDataKindBytes, nullptr, 0, &encoded) != kNoErr) abort();
    // The last argument follows the input length modulo 4, so inputs of different lengths try all
    // four values 0 to 3.
    if (PLXDataAppendBase64(encoded, decoded, static_cast<int32_t>(decodedLength), size % 4) != kNoErr) abort();
    uint8_t* base64 = nullptr;
    uint32_t base64Length = 0;
    PLXDataGetBytes(encoded, &base64, &base64Length);
    PLXObject* again = nullptr;
    if (PLXDataCreate(0, kPLXDataKindBase64, base64, static_cast<int32_t>(base64Length), &again) != kNoErr) abort();
    // Re-decoding the freshly encoded text must give data equal to the first decoding.
    if (PLXEqual(again, data) != kNoErr) abort();
    // Appending to data that already holds bytes, from its own buffer.
    PLXDataAppendFromBase64(encoded, reinterpret_cast<const char*>(base64), static_cast<int32_t>(base64Length));
    PLXRelease(again);
    PLXRelease(encoded);
    PLXRelease(data);
  }

  // The results are discarded, so these calls only have to stay in bounds for each base, 0
  // included.
  for (int32_t base : {2, 8, 10, 16, 0}) PLXParseInteger(text, length, base);

  PLXDateFields fields;
  // An accepted date must have its fields in calendar ranges. The day is checked only against 31,
  // whatever the month.
  if (PLXParseDateText(text, length, &fields) == kNoErr) {
    if (fields.month < 1 || fields.month > 12 || fields.day < 1 || fields.day > 31 || fields.hour > 23 ||
        fields.minute > 59 || fields.second > 59) {
      abort();
    }
  }

  PLXObject* escaped = nullptr;
  if (PLXDataCreate(0, kPLXDataKindBytes, nullptr, 0, &escaped) == kNoErr) {
    PLXDataAppendXMLEscaped(escaped, text, length);
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    PLXDataGetBytes(escaped, &out, &outLength);
    // Escaping must never shorten the text, and it must leave no '<' or '>'.
    if (outLength < size || std::memchr(out, '<', outLength) || std::memchr(out, '>', outLength)) abort();
    PLXRelease(escaped);
  }
  return 0;
}
