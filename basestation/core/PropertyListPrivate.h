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
// Test tooling: the bytes of every block allocated since counting started,
// freed or not: the work a read did, where the peak shows what it kept.
int64_t PLXCountedBytesInAll();

// Head checks: the object itself is valid (and of the given type).
bool PLXIsObject(const PLXObject* object);
bool PLXIsType(const PLXObject* object, uint8_t typeID);

inline bool PLXIsStatic(const PLXObject* object) { return object->retainCount == kPLXStaticRetainCount; }

// Allocates an object of the given type with the head set (count 1), and
// `room` bytes after it for contents kept in the same allocation.
template <typename T>
T* PLXNewObject(uint8_t typeID, size_t room = 0) {
  if (room > SIZE_MAX - sizeof(T)) return nullptr;
  void* memory = PLXAllocate(sizeof(T) + room);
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

// Containers made at their final size by a caller that has all their
// contents at hand, with the standard callbacks: one allocation holds the
// object with its item vector, or its buckets and the nodes of `entries`
// keys, where otherwise each would be allocated apart. The array retains the
// values; the dictionary is empty, ready for its keys.
StatusCode PLXArrayCreateWithValues(PLXObject* const* values, int32_t count, PLXObject** outArray);
StatusCode PLXDictionaryCreateForEntries(int32_t entries, PLXObject** outDictionary);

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
