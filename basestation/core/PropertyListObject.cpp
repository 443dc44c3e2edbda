// The object head, the class table and the operations common to every type.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"

// ---------------------------------------------------------------------------
// Allocation.

// Atomic because property lists are built on several threads at once (each
// list by one thread); the failure countdown and the byte count are only ever
// turned on by tests.
namespace {
std::atomic<int32_t> gAllocationsBeforeFailure{-1};
std::atomic<int64_t> gLiveAllocations{0};
std::atomic<bool> gCountingBytes{false};
std::atomic<int64_t> gLiveBytes{0};
std::atomic<int64_t> gPeakBytes{0};
std::atomic<int64_t> gAllBytes{0};

// A block as the heap spends it: its usable size and a header.
int64_t HeapBytesOf(void* memory) {
#ifdef _WIN32
  return static_cast<int64_t>(_msize(memory) + sizeof(size_t));
#else
  return static_cast<int64_t>(malloc_usable_size(memory) + sizeof(size_t));
#endif
}
}  // namespace

void* PLXAllocate(size_t size) {
  if (gAllocationsBeforeFailure.load(std::memory_order_relaxed) >= 0) {
    if (gAllocationsBeforeFailure.fetch_sub(1) == 0) {
      gAllocationsBeforeFailure = -1;
      return nullptr;
    }
  }
  // malloc(0) may give null; the callers never ask for 0, but keep it a
  // valid, freeable block if they do.
  void* memory = std::malloc(size ? size : 1);
  if (!memory) return nullptr;
  ++gLiveAllocations;
  if (gCountingBytes.load(std::memory_order_relaxed)) {
    const int64_t bytes = HeapBytesOf(memory);
    gAllBytes += bytes;
    const int64_t live = gLiveBytes += bytes;
    int64_t peak = gPeakBytes.load();
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
  }
  return memory;
}

void PLXFree(void* memory) {
  if (!memory) return;
  --gLiveAllocations;
  if (gCountingBytes.load(std::memory_order_relaxed)) gLiveBytes -= HeapBytesOf(memory);
  std::free(memory);
}

void PLXSetAllocationFailure(int32_t allocationsToSkip) { gAllocationsBeforeFailure = allocationsToSkip; }

int64_t PLXLiveAllocations() { return gLiveAllocations; }

void PLXStartCountingBytes() {
  gLiveBytes = 0;
  gPeakBytes = 0;
  gAllBytes = 0;
  gCountingBytes = true;
}

int64_t PLXStopCountingBytes() {
  gCountingBytes = false;
  return gPeakBytes;
}

int64_t PLXCountedBytesInAll() { return gAllBytes; }

// ---------------------------------------------------------------------------
// Head checks.

bool PLXIsObject(const PLXObject* object) {
  return object && object->marker == kPLXMarkerAlive && object->typeID > kPLXTypeInvalid &&
         object->typeID < kPLXTypeCount;
}

bool PLXIsType(const PLXObject* object, uint8_t typeID) { return PLXIsObject(object) && object->typeID == typeID; }

void PLXFreeObject(PLXObject* object) {
  object->marker = kPLXMarkerFreed;
  PLXFree(object);
}

// ---------------------------------------------------------------------------
// Booleans: exactly two static objects in the program's data.

namespace {
PLXBoolean gPLXTrue = {{kPLXMarkerAlive, kPLXTypeBoolean, kPLXStaticRetainCount}};
PLXBoolean gPLXFalse = {{kPLXMarkerAlive, kPLXTypeBoolean, kPLXStaticRetainCount}};
}  // namespace

PLXObject* const kPLXBooleanTrue = &gPLXTrue;
PLXObject* const kPLXBooleanFalse = &gPLXFalse;

namespace {
// Booleans are equal only to themselves. Without this entry the rule that a
// class with no equality counts as equal would make true equal false.
StatusCode PLXBooleanEqual(PLXObject* a, PLXObject* b) { return a == b ? kNoErr : kNotEqualErr; }
}  // namespace

// ---------------------------------------------------------------------------
// Class table.

const PLXClass kPLXClassTable[kPLXTypeCount] = {
    {"<invalid>", nullptr, nullptr, nullptr},
    {"PLXArray", PLXArrayFinalise, PLXArrayEqual, PLXArrayHash},
    {"PLXBoolean", nullptr, PLXBooleanEqual, nullptr},
    {"PLXData", PLXDataFinalise, PLXDataEqual, PLXDataHash},
    {"PLXDate", nullptr, PLXDateEqual, PLXDateHash},
    {"PLXDictionary", PLXDictionaryFinalise, PLXDictionaryEqual, PLXDictionaryHash},
    {"PLXNumber", nullptr, PLXNumberEqual, PLXNumberHash},
    {"PLXString", PLXStringFinalise, PLXStringEqual, PLXStringHash},
};

uint32_t PLXHashFNV1(const void* bytes, size_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  uint32_t hash = 0x811C9DC5u;
  for (size_t i = 0; i < length; ++i) {
    hash *= 0x01000193u;
    hash ^= p[i];
  }
  return hash;
}

// ---------------------------------------------------------------------------
// Generic operations.

StatusCode PLXGetTypeID(PLXObject* object, uint32_t* outID) {
  if (!PLXIsObject(object)) return kTypeErr;
  if (!outID) return kParamErr;
  *outID = object->typeID;
  return kNoErr;
}

// A count may not climb to the static mark: a heap string would then be read
// as one with inline text. It sticks one below instead, and an object stuck
// there is never freed (a leak rather than a free under a holder).
StatusCode PLXRetain(PLXObject* object) {
  if (!PLXIsObject(object)) return kTypeErr;
  if (object->retainCount < kPLXSaturatedRetainCount) ++object->retainCount;
  return kNoErr;
}

StatusCode PLXRelease(PLXObject* object) {
  if (!PLXIsObject(object)) return kTypeErr;
  if (object->retainCount >= kPLXSaturatedRetainCount) return kNoErr;
  if (--object->retainCount > 0) return kNoErr;
  StatusCode status = kNoErr;
  const PLXClass& cls = kPLXClassTable[object->typeID];
  if (cls.finalise) status = cls.finalise(object);
  PLXFreeObject(object);
  return status;
}

StatusCode PLXEqual(PLXObject* a, PLXObject* b) {
  if (!PLXIsObject(a) || !PLXIsObject(b)) return kTypeErr;
  if (a == b) return kNoErr;
  if (a->typeID != b->typeID) return kNotEqualErr;
  const PLXClass& cls = kPLXClassTable[a->typeID];
  return cls.equal ? cls.equal(a, b) : kNoErr;
}

StatusCode PLXHash(PLXObject* object, uint32_t* outHash) {
  if (!PLXIsObject(object)) return kTypeErr;
  if (!outHash) return kParamErr;
  const PLXClass& cls = kPLXClassTable[object->typeID];
  if (cls.hash) return cls.hash(object, outHash);
  *outHash = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
  return kNoErr;
}

StatusCode PLXCreateCopy(PLXObject* object, PLXObject** outCopy) {
  if (!PLXIsObject(object)) return kTypeErr;
  if (!outCopy) return kParamErr;
  switch (object->typeID) {
    case kPLXTypeArray:
      return PLXArrayCreateDeepCopy(object, outCopy);
    case kPLXTypeBoolean:
      *outCopy = object;
      return kNoErr;
    case kPLXTypeData: {
      uint8_t* bytes = nullptr;
      uint32_t length = 0;
      PLXDataGetBytes(object, &bytes, &length);
      return PLXDataCreate(0, kPLXDataKindBytes, bytes, static_cast<int32_t>(length), outCopy);
    }
    case kPLXTypeDate: {
      PLXDateFields fields;
      PLXDateGetFields(object, &fields);
      return PLXDateCreate(0, &fields, outCopy);
    }
    case kPLXTypeDictionary:
      return PLXDictionaryCreateDeepCopy(object, outCopy);
    case kPLXTypeNumber:
      return PLXNumberCreate(0, static_cast<PLXNumber*>(object)->value, outCopy);
    case kPLXTypeString: {
      const char* text = nullptr;
      uint32_t length = 0;
      PLXStringTextOf(object, &text, &length);
      return PLXStringCreate(0, text, static_cast<int32_t>(length), outCopy);
    }
    default:
      return kUnknownTypeErr;
  }
}

StatusCode PLXGetTypedValue(int32_t nameLength, const char* typeName, PLXObject* object, void* out) {
  if (!typeName || !out) return kParamErr;
  if (nameLength < -1) return kParamErr;
  size_t length = nameLength == -1 ? std::strlen(typeName) : static_cast<size_t>(nameLength);
  auto is = [&](const char* name) { return std::strlen(name) == length && std::memcmp(name, typeName, length) == 0; };
  if (is("c-string")) {
    if (!PLXIsType(object, kPLXTypeString)) return kTypeErr;
    const char* text = nullptr;
    PLXStringTextOf(object, &text, nullptr);
    *static_cast<const char**>(out) = text;
    return kNoErr;
  }
  if (is("boolean")) {
    if (object != kPLXBooleanTrue && object != kPLXBooleanFalse) return kTypeErr;
    *static_cast<int32_t*>(out) = object == kPLXBooleanTrue ? 1 : 0;
    return kNoErr;
  }
  if (is("integer")) {
    if (!PLXIsType(object, kPLXTypeNumber)) return kTypeErr;
    *static_cast<int32_t*>(out) = static_cast<PLXNumber*>(object)->value;
    return kNoErr;
  }
  return kUnsupportedErr;
}

// ---------------------------------------------------------------------------
// The standard callback sets.

namespace {
StatusCode StandardRetain(void*, PLXObject* object) { return PLXRetain(object); }
StatusCode StandardRelease(void*, PLXObject* object) { return PLXRelease(object); }
StatusCode StandardEqual(void*, PLXObject* a, PLXObject* b) { return PLXEqual(a, b); }
StatusCode StandardHash(void*, PLXObject* object, uint32_t* outHash) { return PLXHash(object, outHash); }
}  // namespace

const PLXElementCallbacks kPLXStandardElementCallbacks = {0, nullptr, StandardRetain, StandardRelease, StandardEqual};
const PLXKeyCallbacks kPLXStandardKeyCallbacks = {0,       nullptr, StandardRetain, StandardRelease,
                                                  StandardEqual, StandardHash};
