#pragma once
// Shared by the property-list modules and their tests; not for other callers.
#include <cstddef>
#include <cstdint>
#include <new>

#include "basestation/core/PropertyList.h"

// One row of the class table, indexed by type id.
struct PLXClass {
  const char* name;
  StatusCode (*finalise)(PLXObject* object);  // releases the contents; the head is freed by the caller
  StatusCode (*equal)(PLXObject* a, PLXObject* b);
  StatusCode (*hash)(PLXObject* object, uint32_t* outHash);
};

extern const PLXClass kPLXClassTable[kPLXTypeCount];

// Every allocation of the property-list modules goes through these, so that
// tests can make one fail and can count what is still allocated. Memory from
// PLXAllocate may be freed with std::free.
void* PLXAllocate(size_t size);
void PLXFree(void* memory);

// Test tooling: the allocation after `allocationsToSkip` further successful
// ones fails (0: the next one); -1 turns failures off.
void PLXSetAllocationFailure(int32_t allocationsToSkip);
// Test tooling: PLXAllocate calls minus PLXFree calls of non-null memory.
int64_t PLXLiveAllocations();

// Test tooling: counts the heap bytes that blocks allocated from now on hold
// (each block's usable size and a header); stopping gives the most they held
// at once. One thread at a time.
void PLXStartCountingBytes();
int64_t PLXStopCountingBytes();

// Head checks: the object itself is valid (and of the given type).
bool PLXIsObject(const PLXObject* object);
bool PLXIsType(const PLXObject* object, uint8_t typeID);

inline bool PLXIsStatic(const PLXObject* object) { return object->retainCount == kPLXStaticRetainCount; }

// Allocates an object of the given type with the head set (count 1).
template <typename T>
T* PLXNewObject(uint8_t typeID) {
  void* memory = PLXAllocate(sizeof(T));
  if (!memory) return nullptr;
  T* object = new (memory) T();
  object->marker = kPLXMarkerAlive;
  object->typeID = typeID;
  object->retainCount = 1;
  return object;
}

// Marks the head dead and frees the memory.
void PLXFreeObject(PLXObject* object);

// Per-class entries of the class table.
StatusCode PLXArrayFinalise(PLXObject* object);
StatusCode PLXArrayEqual(PLXObject* a, PLXObject* b);
StatusCode PLXArrayHash(PLXObject* object, uint32_t* outHash);
StatusCode PLXDataFinalise(PLXObject* object);
StatusCode PLXDataEqual(PLXObject* a, PLXObject* b);
StatusCode PLXDataHash(PLXObject* object, uint32_t* outHash);
StatusCode PLXDateEqual(PLXObject* a, PLXObject* b);
StatusCode PLXDateHash(PLXObject* object, uint32_t* outHash);
StatusCode PLXDictionaryFinalise(PLXObject* object);
StatusCode PLXDictionaryEqual(PLXObject* a, PLXObject* b);
StatusCode PLXDictionaryHash(PLXObject* object, uint32_t* outHash);
StatusCode PLXNumberEqual(PLXObject* a, PLXObject* b);
StatusCode PLXNumberHash(PLXObject* object, uint32_t* outHash);
StatusCode PLXStringFinalise(PLXObject* object);
StatusCode PLXStringEqual(PLXObject* a, PLXObject* b);
StatusCode PLXStringHash(PLXObject* object, uint32_t* outHash);

// Appends count values (retained) after reserving room for exactly them, for
// a caller that knows an array's final size.
StatusCode PLXArrayAppendValues(PLXObject* array, PLXObject* const* values, int32_t count);

// Reserves nodes for count more entries in one block, for a caller that
// knows how many keys it will set: one allocation instead of one per entry.
// Best effort: without memory, entries get their nodes one by one.
void PLXDictionaryReserveNodes(PLXObject* dictionary, int32_t count);

// New data decoded from base64 text (as PLXDataCreate with kind 1), with room
// for exactly its bytes rather than the growth rule's: for data that is read
// far more often than it grows.
StatusCode PLXDataCreateFittedFromBase64(const char* text, int32_t length, PLXObject** outData);

// Deep copies of collections (used by PLXCreateCopy).
StatusCode PLXArrayCreateDeepCopy(PLXObject* array, PLXObject** outCopy);
StatusCode PLXDictionaryCreateDeepCopy(PLXObject* dictionary, PLXObject** outCopy);

// The text of a string object, static or heap (the object must be a string).
void PLXStringTextOf(PLXObject* string, const char** outText, uint32_t* outLength);

// Bucket count for a requested capacity (smallest prime not below it).
uint32_t PLXDictionaryBucketCountFor(int32_t capacity);

// Capacity of data bytes for a needed length.
uint64_t PLXDataCapacityFor(uint64_t length);
