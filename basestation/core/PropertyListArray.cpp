// Arrays: an item vector with spare room, grown geometrically, so that n
// appends cost time in n rather than in its square.
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"

namespace {

// Callers turn the null result into kTypeErr.
PLXArray* AsArray(PLXObject* object) {
  return PLXIsType(object, kPLXTypeArray) ? static_cast<PLXArray*>(object) : nullptr;
}

// With no retain callback (a raw-pointer array), storing succeeds without touching the value.
StatusCode RetainElement(PLXArray* array, PLXObject* value) {
  return array->callbacks.retain ? array->callbacks.retain(array->callbacks.context, value) : kNoErr;
}

void ReleaseElement(PLXArray* array, PLXObject* value) {
  if (array->callbacks.release) array->callbacks.release(array->callbacks.context, value);
}

// Returns null for a non-positive count, for a byte size beyond SIZE_MAX, or when the allocation
// fails.
PLXObject** AllocateItems(int32_t count) {
  if (count <= 0) return nullptr;
  if (static_cast<uint64_t>(count) > SIZE_MAX / sizeof(PLXObject*)) return nullptr;
  return static_cast<PLXObject**>(PLXAllocate(static_cast<size_t>(count) * sizeof(PLXObject*)));
}

// An array made at its final size keeps its items in the same allocation,
// just after the object (see PLXArrayCreateWithValues).
PLXObject** InlineItems(PLXArray* array) { return reinterpret_cast<PLXObject**>(array + 1); }

// Inline items live inside the array's own allocation and go with it, so only a separate vector is
// freed here.
void FreeItems(PLXArray* array, PLXObject** items) {
  if (items != InlineItems(array)) PLXFree(items);
}

// Room for at least one more element; the array is unchanged on failure.
StatusCode ReserveOneMore(PLXArray* array) {
  if (array->count < array->capacity) return kNoErr;
  // An array already holding INT32_MAX elements cannot grow, and this is reported as out of
  // memory.
  if (array->count == INT32_MAX) return kNoMemoryErr;
  // Capacity grows 0 → 4 → 8 → 16 and so on. Past INT32_MAX / 2 it jumps straight to INT32_MAX
  // instead of overflowing.
  const int32_t capacity =
      array->capacity < 4 ? 4 : (array->capacity > INT32_MAX / 2 ? INT32_MAX : array->capacity * 2);
  PLXObject** items = AllocateItems(capacity);
  if (!items) return kNoMemoryErr;
  // The old vector is copied and then dropped through FreeItems. After the first growth, an array
  // made at its final size no longer uses its inline room.
  if (array->count > 0) std::memcpy(items, array->items, static_cast<size_t>(array->count) * sizeof(PLXObject*));
  FreeItems(array, array->items);
  array->items = items;
  array->capacity = capacity;
  return kNoErr;
}

}  // namespace

// Builds an array with the standard callbacks whose items sit inline, in the same allocation as
// the object. Capacity equals count, so the first append moves the items to a separate vector.
StatusCode PLXArrayCreateWithValues(PLXObject* const* values, int32_t count, PLXObject** outArray) {
  if (!outArray || count < 0 || (count > 0 && !values)) return kParamErr;
  if (static_cast<uint64_t>(count) * sizeof(PLXObject*) > SIZE_MAX) return kNoMemoryErr;
  PLXArray* array = PLXNewObject<PLXArray>(kPLXTypeArray, static_cast<size_t>(count) * sizeof(PLXObject*));
  if (!array) return kNoMemoryErr;
  array->callbacks = kPLXStandardElementCallbacks;
  array->items = count > 0 ? InlineItems(array) : nullptr;
  array->capacity = count;
  // Count starts at 0 and rises with each successful retain. A failure part way through therefore
  // has the release finalise only the elements already retained.
  array->count = 0;
  for (int32_t i = 0; i < count; ++i) {
    const StatusCode status = PLXRetain(values[i]);
    if (status != kNoErr) {
      PLXRelease(array);
      return status;
    }
    array->items[array->count++] = values[i];
  }
  *outArray = array;
  return kNoErr;
}

StatusCode PLXArrayCreate(int32_t allocator, const PLXElementCallbacks* callbacks, PLXObject** outArray) {
  if (allocator != 0 || !outArray) return kParamErr;
  PLXArray* array = PLXNewObject<PLXArray>(kPLXTypeArray);
  if (!array) return kNoMemoryErr;
  if (callbacks) array->callbacks = *callbacks;
  array->count = 0;
  array->items = nullptr;
  array->capacity = 0;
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
  // The element is borrowed: it is not retained, so it stays valid only while the array holds it.
  if (index < 0 || index >= array->count) return kRangeErr;
  *outValue = array->items[index];
  return kNoErr;
}

StatusCode PLXArraySetValueAtIndex(PLXObject* object, int32_t index, PLXObject* value) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  // Unlike insertion, index -1 is out of range here.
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
  // Index -1 means append. For example, with count 3, index -1 becomes 3, no memmove runs, and the
  // value lands in slot 3.
  if (index == -1) index = array->count;
  if (index < 0 || index > array->count) return kRangeErr;
  // Reserving comes before retaining, so if growth fails nothing has been retained. A retain
  // failure afterwards leaves only spare capacity behind.
  StatusCode status = ReserveOneMore(array);
  if (status != kNoErr) return status;
  status = RetainElement(array, value);
  if (status != kNoErr) return status;
  if (index < array->count) {
    // Shifts the tail right by one slot. For example, with count 3 and index 1, items 1 and 2 move
    // to slots 2 and 3.
    std::memmove(array->items + index + 1, array->items + index,
                 static_cast<size_t>(array->count - index) * sizeof(PLXObject*));
  }
  array->items[index] = value;
  ++array->count;
  return kNoErr;
}

// Takes the same reserve-then-retain path as an insertion at the end.
StatusCode PLXArrayAppendValue(PLXObject* array, PLXObject* value) {
  return PLXArrayInsertValueAtIndex(array, -1, value);
}

StatusCode PLXArrayRemoveValueAtIndex(PLXObject* object, int32_t index) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  if (index < 0 || index >= array->count) return kRangeErr;
  PLXObject* removed = array->items[index];
  // When the last element is removed, the byte count is 0 and nothing moves.
  std::memmove(array->items + index, array->items + index + 1,
               static_cast<size_t>(array->count - index - 1) * sizeof(PLXObject*));
  --array->count;
  // Released only once the array no longer holds it, so that a finaliser
  // reaching back into the array sees a consistent one.
  ReleaseElement(array, removed);
  return kNoErr;
}

StatusCode PLXArrayRemoveAllValues(PLXObject* object) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  // The fields are cleared before any release, so a finaliser reaching back into the array finds
  // it empty. Capacity 0 means the next append allocates 4 slots.
  PLXObject** items = array->items;
  int32_t count = array->count;
  array->items = nullptr;
  array->count = 0;
  array->capacity = 0;
  for (int32_t i = 0; i < count; ++i) ReleaseElement(array, items[i]);
  FreeItems(array, items);
  return kNoErr;
}

// ---------------------------------------------------------------------------
// Class entries.

StatusCode PLXArrayFinalise(PLXObject* object) { return PLXArrayRemoveAllValues(object); }

StatusCode PLXArrayEqual(PLXObject* a, PLXObject* b) {
  PLXArray* x = static_cast<PLXArray*>(a);
  PLXArray* y = static_cast<PLXArray*>(b);
  // Arrays with different equal callbacks are never equal, even when their elements match. The
  // same pointer at a position counts as equal without calling the callback.
  if (x->count != y->count || x->callbacks.equal != y->callbacks.equal) return kNotEqualErr;
  for (int32_t i = 0; i < x->count; ++i) {
    PLXObject* p = x->items[i];
    PLXObject* q = y->items[i];
    if (p == q) continue;
    // Raw-pointer arrays compare their elements by address.
    if (!x->callbacks.equal) return kNotEqualErr;
    StatusCode status = x->callbacks.equal(x->callbacks.context, p, q);
    // Any result other than kNoErr from the callback, kNotEqualErr or an error, ends the
    // comparison and is passed back.
    if (status != kNoErr) return status;
  }
  return kNoErr;
}

StatusCode PLXArrayHash(PLXObject* object, uint32_t* outHash) {
  *outHash = static_cast<uint32_t>(static_cast<PLXArray*>(object)->count);
  return kNoErr;
}

// The copy always gets the standard callbacks, whatever callbacks the source used, and each
// element is deep-copied through PLXCreateCopy.
StatusCode PLXArrayCreateDeepCopy(PLXObject* object, PLXObject** outCopy) {
  PLXArray* array = AsArray(object);
  if (!array) return kTypeErr;
  PLXObject* copy = nullptr;
  StatusCode status = PLXArrayCreate(0, &kPLXStandardElementCallbacks, &copy);
  if (status != kNoErr) return status;
  PLXArray* target = static_cast<PLXArray*>(copy);
  // The copy's vector is filled in place so that it is allocated only once.
  if (array->count > 0) {
    // The copy's vector is separate from the object and holds exactly count pointers, with no
    // spare room.
    target->items = AllocateItems(array->count);
    if (!target->items) {
      PLXRelease(copy);
      return kNoMemoryErr;
    }
    target->capacity = array->count;
  }
  for (int32_t i = 0; i < array->count; ++i) {
    PLXObject* element = nullptr;
    status = PLXCreateCopy(array->items[i], &element);
    if (status != kNoErr) {
      PLXRelease(copy);
      return status;
    }
    // Count rises with each copied element, so releasing a partial copy on failure releases only
    // those elements.
    target->items[target->count++] = element;
  }
  *outCopy = copy;
  return kNoErr;
}
