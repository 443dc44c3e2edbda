// Data objects: a byte buffer with spare room, base64 and XML escaping.
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The encoder breaks its output after this many characters, and PLXDataAppendBase64 counts one
// newline for each such line when it sizes the buffer.
const uint32_t kBase64LineLength = 72;

// Gives null for an object of any other type, which each public entry turns into kTypeErr.
PLXData* AsData(PLXObject* object) {
  return PLXIsType(object, kPLXTypeData) ? static_cast<PLXData*>(object) : nullptr;
}

// Length of a counted or zero-terminated (-1) input; false for a bad one.
bool InputLength(const void* bytes, int32_t length, size_t* outLength) {
  // A length of -1 means the input is zero-terminated and is measured with strlen; any other
  // negative length is rejected.
  if (length == -1) {
    if (!bytes) return false;
    *outLength = std::strlen(static_cast<const char*>(bytes));
    return true;
  }
  if (length < 0) return false;
  *outLength = static_cast<size_t>(length);
  return true;
}

// Makes room for newLength bytes plus the spare byte. When the buffer moves,
// the old one is handed back instead of freed so that input taken from the
// data's own bytes stays readable until the caller has copied it.
StatusCode Grow(PLXData* data, uint64_t newLength, uint8_t** outOldBytes) {
  *outOldBytes = nullptr;
  // The comparison is strict so that one byte stays free past the length for the zero that Finish
  // writes; a 256-byte buffer takes lengths up to 255 in place.
  if (newLength < data->capacity) return kNoErr;
  if (newLength >= UINT32_MAX) return kNoMemoryErr;
  uint64_t capacity = PLXDataCapacityFor(newLength);
  if (capacity > UINT32_MAX || capacity > SIZE_MAX) return kNoMemoryErr;
  uint8_t* bytes = static_cast<uint8_t*>(PLXAllocate(static_cast<size_t>(capacity)));
  if (!bytes) return kNoMemoryErr;
  // An empty object may still have no buffer, so the copy is skipped rather than reading from a
  // null pointer.
  if (data->length) std::memcpy(bytes, data->bytes, data->length);
  *outOldBytes = data->bytes;
  data->bytes = bytes;
  data->capacity = static_cast<uint32_t>(capacity);
  return kNoErr;
}

// Sets the length, writes the terminating zero into the spare byte that Grow reserved, and only
// then frees the old buffer, after the caller has copied its input from it.
void Finish(PLXData* data, uint64_t newLength, uint8_t* oldBytes) {
  data->length = static_cast<uint32_t>(newLength);
  data->bytes[data->length] = 0;
  PLXFree(oldBytes);
}

// Maps one character to its 6-bit value; anything else gives -1, and both decoding passes skip it,
// so the newlines and tabs the encoder writes are ignored.
int Base64Value(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Worked numbers: 300 gives 4096, 40000 gives 65536, and 32768 also gives 65536, so even an exact
// multiple leaves a spare byte.
uint64_t PLXDataCapacityFor(uint64_t length) {
  if (length < 256) return 256;
  if (length < 4096) return 4096;
  // The next multiple of 32768 above the length, so that a spare byte is
  // left even when the length is itself a multiple.
  return (length / 32768 + 1) * 32768;
}

// Only allocator 0 is accepted. On any failure the new object is released, so *outData is written
// only on success.
StatusCode PLXDataCreate(int32_t allocator, int32_t kind, const void* bytes, int32_t length, PLXObject** outData) {
  if (allocator != 0 || !outData) return kParamErr;
  if (kind != kPLXDataKindBytes && kind != kPLXDataKindBase64) return kUnsupportedErr;
  if (!bytes && length != 0) return kParamErr;
  if (length < -1) return kParamErr;
  PLXData* data = PLXNewObject<PLXData>(kPLXTypeData);
  if (!data) return kNoMemoryErr;
  StatusCode status = kind == kPLXDataKindBytes
                          ? PLXDataAppendBytes(data, bytes, length)
                          : PLXDataAppendFromBase64(data, static_cast<const char*>(bytes), length);
  if (status != kNoErr) {
    PLXRelease(data);
    return status;
  }
  *outData = data;
  return kNoErr;
}

StatusCode PLXDataCreateFittedFromBase64(const char* text, int32_t length, PLXObject** outData) {
  if (!outData || !text || length < 0) return kParamErr;
  // Four characters hold three bytes: whatever the text decodes to fits.
  const uint64_t room = static_cast<uint64_t>(length) / 4 * 3 + 3;
  // For example, 8 characters give room 9: at most 6 decoded bytes plus the terminator, so the
  // first Grow inside the append never has to move the buffer.
  if (room >= UINT32_MAX || room >= SIZE_MAX) return kNoMemoryErr;
  PLXData* data = PLXNewObject<PLXData>(kPLXTypeData);
  if (!data) return kNoMemoryErr;
  data->bytes = static_cast<uint8_t*>(PLXAllocate(static_cast<size_t>(room)));
  StatusCode status = kNoMemoryErr;
  if (data->bytes) {
    // Until decoding fills it, the buffer holds only a terminator, like any empty object.
    data->bytes[0] = 0;
    data->capacity = static_cast<uint32_t>(room);
    status = PLXDataAppendFromBase64(data, text, length);
  }
  if (status != kNoErr) {
    PLXRelease(data);
    return status;
  }
  *outData = data;
  return kNoErr;
}

uint32_t PLXDataGetTypeID() { return kPLXTypeData; }

StatusCode PLXDataGetBytes(PLXObject* object, uint8_t** outBytes, uint32_t* outLength) {
  PLXData* data = AsData(object);
  if (!data) return kTypeErr;
  // The pointer refers to the object's own buffer and becomes stale when a later set or append
  // moves it; it is null after the object has been emptied.
  if (outBytes) *outBytes = data->bytes;
  if (outLength) *outLength = data->length;
  return kNoErr;
}

StatusCode PLXDataSetBytes(PLXObject* object, const void* bytes, int32_t length) {
  PLXData* data = AsData(object);
  if (!data) return kTypeErr;
  size_t n = 0;
  if (!InputLength(bytes, length, &n) || (!bytes && n)) return kParamErr;
  // An empty input frees the buffer instead of keeping spare room, leaving bytes null with length
  // and capacity 0.
  if (n == 0) {
    PLXFree(data->bytes);
    data->bytes = nullptr;
    data->length = 0;
    data->capacity = 0;
    return kNoErr;
  }
  if (n < data->capacity) {
    // memmove rather than memcpy, because the input may lie inside this object's own bytes.
    std::memmove(data->bytes, bytes, n);
    Finish(data, n, nullptr);
    return kNoErr;
  }
  // Grow keeps the old contents; here they are replaced, so start from an
  // empty buffer of the right size while the input stays readable.
  uint64_t capacity = PLXDataCapacityFor(n);
  if (n >= UINT32_MAX || capacity > UINT32_MAX || capacity > SIZE_MAX) return kNoMemoryErr;
  uint8_t* fresh = static_cast<uint8_t*>(PLXAllocate(static_cast<size_t>(capacity)));
  if (!fresh) return kNoMemoryErr;
  std::memcpy(fresh, bytes, n);
  uint8_t* old = data->bytes;
  data->bytes = fresh;
  data->capacity = static_cast<uint32_t>(capacity);
  Finish(data, n, old);
  return kNoErr;
}

StatusCode PLXDataAppendBytes(PLXObject* object, const void* bytes, int32_t length) {
  PLXData* data = AsData(object);
  if (!data) return kTypeErr;
  size_t n = 0;
  if (!InputLength(bytes, length, &n)) return kParamErr;
  // The sum is 64-bit so that a length near UINT32_MAX cannot wrap; Grow rejects anything that
  // does not fit.
  uint64_t newLength = static_cast<uint64_t>(data->length) + n;
  uint8_t* old = nullptr;
  StatusCode status = Grow(data, newLength, &old);
  if (status != kNoErr) return status;
  // Reserved room is zeroed rather than left as whatever the heap held, so
  // that a caller who fills less than it asked for never exposes stale bytes.
  if (bytes) {
    std::memcpy(data->bytes + data->length, bytes, n);
  } else {
    std::memset(data->bytes + data->length, 0, n);
  }
  Finish(data, newLength, old);
  return kNoErr;
}

StatusCode PLXDataAppendBase64(PLXObject* object, const void* bytes, int32_t length, int32_t indent) {
  PLXData* data = AsData(object);
  if (!data) return kTypeErr;
  if (length < 0 || (!bytes && length) || indent < 0) return kParamErr;
  if (length == 0) return kNoErr;
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  // Worked numbers: 100 bytes give 136 characters on 2 lines, so with indent 1 the length grows by
  // 136 + 2 × (1 + 1) = 140.
  uint64_t chars = (static_cast<uint64_t>(length) + 2) / 3 * 4;
  uint64_t lines = (chars + kBase64LineLength - 1) / kBase64LineLength;
  uint64_t newLength = data->length + chars + lines * (static_cast<uint64_t>(indent) + 1);
  uint8_t* old = nullptr;
  StatusCode status = Grow(data, newLength, &old);
  if (status != kNoErr) return status;

  uint8_t* out = data->bytes + data->length;
  uint32_t column = 0;
  // Writes the indent tabs before the first character of each line and a newline after the 72nd,
  // which matches the per-line count of indent + 1 used to size the buffer.
  auto put = [&](char c) {
    if (column == 0) {
      std::memset(out, '\t', static_cast<size_t>(indent));
      out += indent;
    }
    *out++ = static_cast<uint8_t>(c);
    if (++column == kBase64LineLength) {
      *out++ = '\n';
      column = 0;
    }
  };
  for (int32_t i = 0; i < length; i += 3) {
    int32_t left = length - i;
    uint32_t group = static_cast<uint32_t>(in[i]) << 16;
    if (left > 1) group |= static_cast<uint32_t>(in[i + 1]) << 8;
    if (left > 2) group |= in[i + 2];
    put(kBase64Alphabet[(group >> 18) & 63]);
    put(kBase64Alphabet[(group >> 12) & 63]);
    // A final group of one byte ends in "==" and one of two bytes ends in "=".
    put(left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=');
    put(left > 2 ? kBase64Alphabet[group & 63] : '=');
  }
  // A partial last line also gets its newline, so the written length equals newLength exactly.
  if (column != 0) *out++ = '\n';
  Finish(data, newLength, old);
  return kNoErr;
}

StatusCode PLXDataAppendFromBase64(PLXObject* object, const char* text, int32_t length) {
  PLXData* data = AsData(object);
  if (!data) return kTypeErr;
  size_t n = 0;
  if (!InputLength(text, length, &n) || (!text && n)) return kParamErr;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(text);

  // First pass: validate and count, so the room is reserved in one step and
  // malformed text leaves the data untouched.
  uint64_t decoded = 0;
  uint32_t inGroup = 0;
  for (size_t i = 0; i < n; ++i) {
    // Padding ends the text. For example, three characters and then '=' count 2 bytes, while '='
    // after zero or one characters of a group is malformed.
    if (in[i] == '=') {
      if (inGroup < 2) return kMalformedErr;
      decoded += inGroup - 1;
      inGroup = 0;
      break;
    }
    if (Base64Value(in[i]) < 0) continue;
    if (++inGroup == 4) {
      decoded += 3;
      inGroup = 0;
    }
  }
  // Text that ends without padding: a tail of 2 or 3 characters still holds
  // whole bytes; a single character cannot.
  if (inGroup == 1) return kMalformedErr;
  if (inGroup > 1) decoded += inGroup - 1;

  // Nothing has been written before this point, so a malformed text or a failed Grow leaves the
  // object as it was.
  uint64_t newLength = data->length + decoded;
  uint8_t* old = nullptr;
  StatusCode status = Grow(data, newLength, &old);
  if (status != kNoErr) return status;
  uint8_t* out = data->bytes + data->length;
  uint32_t group = 0;
  inGroup = 0;
  auto flush = [&](uint32_t count) {
    // count characters of 6 bits, left-aligned in 24 bits.
    group <<= 6 * (4 - count);
    *out++ = static_cast<uint8_t>(group >> 16);
    if (count > 2) *out++ = static_cast<uint8_t>(group >> 8);
    if (count > 3) *out++ = static_cast<uint8_t>(group);
    group = 0;
    inGroup = 0;
  };
  for (size_t i = 0; i < n; ++i) {
    if (in[i] == '=') break;
    int v = Base64Value(in[i]);
    if (v < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++inGroup == 4) flush(4);
  }
  // A tail of 2 or 3 characters without padding is flushed here. The first pass has already
  // rejected a tail of 1.
  if (inGroup > 1) flush(inGroup);
  Finish(data, newLength, old);
  return kNoErr;
}

StatusCode PLXDataAppendXMLEscaped(PLXObject* object, const char* text, int32_t length) {
  PLXData* data = AsData(object);
  if (!data) return kTypeErr;
  size_t n = 0;
  if (!InputLength(text, length, &n) || (!text && n)) return kParamErr;
  // Counts first, so the buffer grows once: '&' becomes 5 bytes, '<' and '>' become 4, and every
  // other byte is copied as it is.
  uint64_t needed = 0;
  for (size_t i = 0; i < n; ++i) {
    switch (text[i]) {
      case '&': needed += 5; break;
      case '<':
      case '>': needed += 4; break;
      default: needed += 1; break;
    }
  }
  uint64_t newLength = data->length + needed;
  uint8_t* old = nullptr;
  StatusCode status = Grow(data, newLength, &old);
  if (status != kNoErr) return status;
  uint8_t* out = data->bytes + data->length;
  for (size_t i = 0; i < n; ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      default: *out++ = static_cast<uint8_t>(text[i]); continue;
    }
    // The text is counted with strlen so that the bytes written match the sizes counted above.
    size_t m = std::strlen(entity);
    std::memcpy(out, entity, m);
    out += m;
  }
  Finish(data, newLength, old);
  return kNoErr;
}

// ---------------------------------------------------------------------------
// Class entries.

StatusCode PLXDataFinalise(PLXObject* object) {
  PLXData* data = static_cast<PLXData*>(object);
  // The buffer is freed here; the object itself is not released in this function.
  PLXFree(data->bytes);
  data->bytes = nullptr;
  return kNoErr;
}

StatusCode PLXDataEqual(PLXObject* a, PLXObject* b) {
  PLXData* x = static_cast<PLXData*>(a);
  PLXData* y = static_cast<PLXData*>(b);
  if (x->length != y->length) return kNotEqualErr;
  // The comparison is skipped at length zero, where either buffer may be null.
  if (x->length && std::memcmp(x->bytes, y->bytes, x->length) != 0) return kNotEqualErr;
  return kNoErr;
}

StatusCode PLXDataHash(PLXObject* object, uint32_t* outHash) {
  PLXData* data = static_cast<PLXData*>(object);
  *outHash = PLXHashFNV1(data->bytes, data->length);
  return kNoErr;
}
