#pragma once
// A growable byte buffer. Capacity grows in 512-byte steps and always keeps
// at least one byte beyond the length, so a caller may terminate text in place.
#include <cstdint>

#include "common/StatusCode.h"

struct DynBuffer {
  uint8_t* data;
  uint32_t length;
  uint32_t capacity;
};

// Source forms for DynBufferCreate and DynBufferAppend: a pointer copies the
// bytes, null leaves them unset, kDynBufferZeroFill zero-fills them.
inline const void* const kDynBufferZeroFill = reinterpret_cast<const void*>(~static_cast<uintptr_t>(0));

// kNoMemoryErr when memory runs out (or the size would pass 4 GB).
StatusCode DynBufferCreate(const void* source, uint32_t length, DynBuffer** outBuffer);
// On failure the buffer is left as it was.
StatusCode DynBufferAppend(DynBuffer* buffer, const void* source, uint32_t length);
StatusCode DynBufferFree(DynBuffer* buffer);
