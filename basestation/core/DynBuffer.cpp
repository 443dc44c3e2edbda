// Growable byte buffer.
#include "basestation/core/DynBuffer.h"

#include <cstdlib>
#include <cstring>

namespace {

// The next multiple of 512 strictly above n; false when it does not fit in 32 bits.
bool CapacityFor(uint32_t n, uint32_t* capacity) {
  // Clearing the low nine bits and adding 512 gives the next multiple strictly above n: 0 gives
  // 512, 511 gives 512, 512 gives 1024. The 64-bit arithmetic lets a result past 32 bits be
  // detected.
  uint64_t c = (static_cast<uint64_t>(n) & ~uint64_t{511}) + 512;
  if (c > 0xFFFFFFFFu) return false;
  *capacity = static_cast<uint32_t>(c);
  return true;
}

void Fill(uint8_t* at, const void* source, uint32_t length) {
  if (source == nullptr || length == 0) return;
  // The zero-fill marker is compared by address only and is never read through.
  if (source == kDynBufferZeroFill)
    std::memset(at, 0, length);
  else
    std::memcpy(at, source, length);
}

}  // namespace

StatusCode DynBufferCreate(const void* source, uint32_t length, DynBuffer** outBuffer) {
  if (outBuffer == nullptr) return kParamErr;
  uint32_t capacity;
  if (!CapacityFor(length, &capacity)) return kNoMemoryErr;
  DynBuffer* buffer = static_cast<DynBuffer*>(std::malloc(sizeof(DynBuffer)));
  if (buffer == nullptr) return kNoMemoryErr;
  buffer->data = static_cast<uint8_t*>(std::malloc(capacity));
  if (buffer->data == nullptr) {
    std::free(buffer);
    return kNoMemoryErr;
  }
  buffer->length = length;
  buffer->capacity = capacity;
  // With a null source the new bytes stay as malloc left them.
  Fill(buffer->data, source, length);
  *outBuffer = buffer;
  return kNoErr;
}

StatusCode DynBufferAppend(DynBuffer* buffer, const void* source, uint32_t length) {
  if (buffer == nullptr) return kParamErr;
  uint64_t total = static_cast<uint64_t>(buffer->length) + length;
  if (total > 0xFFFFFFFFu) return kNoMemoryErr;
  uint32_t newLength = static_cast<uint32_t>(total);
  // Using >= keeps a spare byte past the length. For example, length 500 plus 12 gives 512, which
  // equals capacity 512, so the buffer grows to 1024.
  if (newLength >= buffer->capacity) {
    uint32_t capacity;
    if (!CapacityFor(newLength, &capacity)) return kNoMemoryErr;
    uint8_t* data = static_cast<uint8_t*>(std::realloc(buffer->data, capacity));
    // When realloc fails, the old block, length and capacity are all kept.
    if (data == nullptr) return kNoMemoryErr;
    buffer->data = data;
    buffer->capacity = capacity;
  }
  Fill(buffer->data + buffer->length, source, length);
  buffer->length = newLength;
  return kNoErr;
}

StatusCode DynBufferFree(DynBuffer* buffer) {
  if (buffer != nullptr) {
    std::free(buffer->data);
    std::free(buffer);
  }
  return kNoErr;
}
