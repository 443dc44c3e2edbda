// Arrays: an item vector of exactly count pointers, reallocated on every
// insertion and removal.
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"

namespace {

PLXArray* AsArray(PLXObject* object) {
  return PLXIsType(object, kPLXTypeArray) ? static_cast<PLXArray*>(object) : nullptr;
}

StatusCode RetainElement(PLXArray* array, PLXObject* value) {
  return array->callbacks.retain ? array->callbacks.retain(array->callbacks.context, value) : kNoErr;
}

void ReleaseElement(PLXArray* array, PLXObject* value) {
  if (array->callbacks.release) array->callbacks.release(array->callbacks.context, value);
}

PLXObject** AllocateItems(int32_t count) {
  if (count <= 0) return nullptr;
  if (static_cast<uint64_t>(count) > SIZE_MAX / sizeof(PLXObject*)) return nullptr;
  return static_cast<PLXObject**>(PLXAllocate(static_cast<size_t>(count) * sizeof(PLXObject*)));
}

}  // namespace

StatusCode PLXArrayCreate(int32_t allocator, const PLXElementCallbacks* callbacks, PLXObject** outArray) {
  if (allocator != 0 || !outArray) return kParamErr;
  PLXArray* array = PLXNewObject<PLXArray>(kPLXTypeArray);
  if (!array) return kNoMemoryErr;
  if (callbacks) array->callbacks = *callbacks;
  array->count = 0;
  array->items = nullptr;
  *outArray = array;
  return kNoErr;
}

StatusCode PLXArrayGetCount(PLXObject* object, int32_t* outCount) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  if (!outCount) return kParamErr;
  *outCount = array->count;
  return kNoErr;
}

StatusCode PLXArrayGetValueAtIndex(PLXObject* object, int32_t index, PLXObject** outValue) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  if (!outValue) return kParamErr;
  if (index < 0 || index >= array->count) return kRangeErr;
  *outValue = array->items[index];
  return kNoErr;
}

StatusCode PLXArraySetValueAtIndex(PLXObject* object, int32_t index, PLXObject* value) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  if (index < 0 || index >= array->count) return kRangeErr;
  // Retain first: the new value may be the old one with a count of 1.
  StatusCode status = RetainElement(array, value);
  if (status != kNoErr) return status;
  PLXObject* old = array->items[index];
  array->items[index] = value;
  ReleaseElement(array, old);
  return kNoErr;
}

StatusCode PLXArrayInsertValueAtIndex(PLXObject* object, int32_t index, PLXObject* value) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  if (index == -1) index = array->count;
  if (index < 0 || index > array->count) return kRangeErr;
  if (array->count == INT32_MAX) return kNoMemoryErr;
  PLXObject** items = AllocateItems(array->count + 1);
  if (!items) return kNoMemoryErr;
  StatusCode status = RetainElement(array, value);
  if (status != kNoErr) {
    PLXFree(items);
    return status;
  }
  if (index > 0) std::memcpy(items, array->items, static_cast<size_t>(index) * sizeof(PLXObject*));
  items[index] = value;
  if (index < array->count) {
    std::memcpy(items + index + 1, array->items + index,
                static_cast<size_t>(array->count - index) * sizeof(PLXObject*));
  }
  PLXFree(array->items);
  array->items = items;
  ++array->count;
  return kNoErr;
}

StatusCode PLXArrayAppendValue(PLXObject* array, PLXObject* value) {
  return PLXArrayInsertValueAtIndex(array, -1, value);
}

StatusCode PLXArrayRemoveValueAtIndex(PLXObject* object, int32_t index) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  if (index < 0 || index >= array->count) return kRangeErr;
  PLXObject** items = nullptr;
  if (array->count > 1) {
    items = AllocateItems(array->count - 1);
    if (!items) return kNoMemoryErr;
    if (index > 0) std::memcpy(items, array->items, static_cast<size_t>(index) * sizeof(PLXObject*));
    std::memcpy(items + index, array->items + index + 1,
                static_cast<size_t>(array->count - index - 1) * sizeof(PLXObject*));
  }
  PLXObject* removed = array->items[index];
  PLXFree(array->items);
  array->items = items;
  --array->count;
  // Released only once the array no longer holds it, so that a finaliser
  // reaching back into the array sees a consistent one.
  ReleaseElement(array, removed);
  return kNoErr;
}

StatusCode PLXArrayRemoveAllValues(PLXObject* object) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  PLXObject** items = array->items;
  int32_t count = array->count;
  array->items = nullptr;
  array->count = 0;
  for (int32_t i = 0; i < count; ++i) ReleaseElement(array, items[i]);
  PLXFree(items);
  return kNoErr;
}

// ---------------------------------------------------------------------------
// Class entries.

StatusCode PLXArrayFinalise(PLXObject* object) { return PLXArrayRemoveAllValues(object); }

StatusCode PLXArrayEqual(PLXObject* a, PLXObject* b) {
  PLXArray* x = static_cast<PLXArray*>(a);
  PLXArray* y = static_cast<PLXArray*>(b);
  if (x->count != y->count || x->callbacks.equal != y->callbacks.equal) return kNotEqualErr;
  for (int32_t i = 0; i < x->count; ++i) {
    PLXObject* p = x->items[i];
    PLXObject* q = y->items[i];
    if (p == q) continue;
    // Raw-pointer arrays compare their elements by address.
    if (!x->callbacks.equal) return kNotEqualErr;
    StatusCode status = x->callbacks.equal(x->callbacks.context, p, q);
    if (status != kNoErr) return status;
  }
  return kNoErr;
}

StatusCode PLXArrayHash(PLXObject* object, uint32_t* outHash) {
  *outHash = static_cast<uint32_t>(static_cast<PLXArray*>(object)->count);
  return kNoErr;
}

StatusCode PLXArrayCreateDeepCopy(PLXObject* object, PLXObject** outCopy) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  PLXObject* copy = nullptr;
  StatusCode status = PLXArrayCreate(0, &kPLXStandardElementCallbacks, &copy);
  if (status != kNoErr) return status;
  PLXArray* target = static_cast<PLXArray*>(copy);
  // The copy's vector is filled in place so that it is allocated only once.
  if (array->count > 0) {
    target->items = AllocateItems(array->count);
    if (!target->items) {
      PLXRelease(copy);
      return kNoMemoryErr;
    }
  }
  for (int32_t i = 0; i < array->count; ++i) {
    PLXObject* element = nullptr;
    status = PLXCreateCopy(array->items[i], &element);
    if (status != kNoErr) {
      PLXRelease(copy);
      return status;
    }
    target->items[target->count++] = element;
  }
  *outCopy = copy;
  return kNoErr;
}
