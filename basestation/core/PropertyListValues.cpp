// Scalar objects: dates, numbers and strings.
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"

// ---------------------------------------------------------------------------
// Dates.

StatusCode PLXDateCreate(int32_t allocator, const PLXDateFields* fields, PLXObject** outDate) {
  // Only the default allocator (0) is accepted; any other value, or a null `fields` or `outDate`,
  // fails before anything is allocated.
  if (allocator != 0 || !outDate || !fields) return kParamErr;
  PLXDate* date = PLXNewObject<PLXDate>(kPLXTypeDate);
  if (!date) return kNoMemoryErr;
  // The status is not checked: the object was just made as kPLXTypeDate and `fields` is already
  // known to be non-null, so the setter's own checks pass.
  PLXDateSetFields(date, fields);
  *outDate = date;
  return kNoErr;
}

StatusCode PLXDateGetFields(PLXObject* object, PLXDateFields* outFields) {
  if (!PLXIsType(object, kPLXTypeDate)) return kTypeErr;
  if (!outFields) return kParamErr;
  PLXDate* date = static_cast<PLXDate*>(object);
  // Fields are copied one by one, and their values are not range-checked here.
  outFields->year = date->year;
  outFields->month = date->month;
  outFields->day = date->day;
  outFields->hour = date->hour;
  outFields->minute = date->minute;
  outFields->second = date->second;
  return kNoErr;
}

StatusCode PLXDateSetFields(PLXObject* object, const PLXDateFields* fields) {
  if (!PLXIsType(object, kPLXTypeDate)) return kTypeErr;
  if (!fields) return kParamErr;
  PLXDate* date = static_cast<PLXDate*>(object);
  date->year = fields->year;
  date->month = fields->month;
  date->day = fields->day;
  date->hour = fields->hour;
  date->minute = fields->minute;
  date->second = fields->second;
  return kNoErr;
}

// Returns a status rather than a boolean: kNoErr means equal, kNotEqualErr means different.
StatusCode PLXDateEqual(PLXObject* a, PLXObject* b) {
  PLXDate* x = static_cast<PLXDate*>(a);
  PLXDate* y = static_cast<PLXDate*>(b);
  bool same = x->year == y->year && x->month == y->month && x->day == y->day && x->hour == y->hour &&
              x->minute == y->minute && x->second == y->second;
  return same ? kNoErr : kNotEqualErr;
}

// Equal dates always give equal sums, as a hash must. For example, year 2000, month 1, day 2,
// 00:00:00 hashes to 2003.
StatusCode PLXDateHash(PLXObject* object, uint32_t* outHash) {
  PLXDate* d = static_cast<PLXDate*>(object);
  *outHash = d->year + d->month + d->day + d->hour + d->minute + d->second;
  return kNoErr;
}

// ---------------------------------------------------------------------------
// Numbers.

StatusCode PLXNumberCreate(int32_t allocator, int32_t value, PLXObject** outNumber) {
  // The same allocator and out-pointer rule as PLXDateCreate.
  if (allocator != 0 || !outNumber) return kParamErr;
  PLXNumber* number = PLXNewObject<PLXNumber>(kPLXTypeNumber);
  if (!number) return kNoMemoryErr;
  number->value = value;
  *outNumber = number;
  return kNoErr;
}

StatusCode PLXNumberGetValue(PLXObject* object, int32_t* outValue) {
  if (!PLXIsType(object, kPLXTypeNumber)) return kTypeErr;
  if (!outValue) return kParamErr;
  *outValue = static_cast<PLXNumber*>(object)->value;
  return kNoErr;
}

StatusCode PLXNumberSetValue(PLXObject* object, int32_t value) {
  if (!PLXIsType(object, kPLXTypeNumber)) return kTypeErr;
  static_cast<PLXNumber*>(object)->value = value;
  return kNoErr;
}

StatusCode PLXNumberEqual(PLXObject* a, PLXObject* b) {
  // kNoErr means equal and kNotEqualErr means different, as for dates.
  return static_cast<PLXNumber*>(a)->value == static_cast<PLXNumber*>(b)->value ? kNoErr : kNotEqualErr;
}

StatusCode PLXNumberHash(PLXObject* object, uint32_t* outHash) {
  *outHash = static_cast<uint32_t>(static_cast<PLXNumber*>(object)->value);
  return kNoErr;
}

// ---------------------------------------------------------------------------
// Strings.

namespace {

// A zero-terminated copy of a counted or zero-terminated (-1) text.
StatusCode CopyText(const char* text, int32_t length, char** outCopy, uint32_t* outLength) {
  // A length of -1 means `text` is zero-terminated. A null `text` is accepted only with length 0,
  // which gives an empty copy.
  if (length < -1 || (!text && length != 0)) return kParamErr;
  size_t n = length == -1 ? std::strlen(text) : static_cast<size_t>(length);
  // The length is stored as uint32_t, so a count of UINT32_MAX or more is refused.
  if (n >= UINT32_MAX || n >= SIZE_MAX) return kNoMemoryErr;
  char* copy = static_cast<char*>(PLXAllocate(n + 1));
  if (!copy) return kNoMemoryErr;
  // Skipped for empty text, so a null `text` never reaches memcpy.
  if (n) std::memcpy(copy, text, n);
  copy[n] = 0;
  *outCopy = copy;
  *outLength = static_cast<uint32_t>(n);
  return kNoErr;
}

// The first byte past the PLXString struct, where PLXStringCreate's extra n + 1 bytes begin.
char* InlineText(PLXString* string) { return reinterpret_cast<char*>(string + 1); }

void FreeText(PLXString* string) {
  // Inline text lives inside the object's own allocation. Only text set later through
  // PLXStringSetText is a separate block to free.
  if (string->text != InlineText(string)) PLXFree(string->text);
}

}  // namespace

// Either out pointer may be null. For static objects the length is recomputed with strlen on every
// call.
void PLXStringTextOf(PLXObject* object, const char** outText, uint32_t* outLength) {
  const char* text;
  uint32_t length;
  if (PLXIsStatic(object)) {
    // A static string's text follows the four-byte head.
    text = reinterpret_cast<const char*>(object) + sizeof(PLXObject);
    length = static_cast<uint32_t>(std::strlen(text));
  } else {
    PLXString* string = static_cast<PLXString*>(object);
    text = string->text;
    length = string->length;
  }
  if (outText) *outText = text;
  if (outLength) *outLength = length;
}

// A new string keeps its text in the same allocation, just after the object:
// most strings are never changed, and a document holds thousands of them.
// Text set later is a separate allocation.
StatusCode PLXStringCreate(int32_t allocator, const char* text, int32_t length, PLXObject** outString) {
  if (allocator != 0 || !outString) return kParamErr;
  if (length < -1 || (!text && length != 0)) return kParamErr;
  // For example, "abc" with -1 gives n = 3: four extra bytes hold "abc\0", and length is 3.
  const size_t n = length == -1 ? std::strlen(text) : static_cast<size_t>(length);
  if (n >= UINT32_MAX) return kNoMemoryErr;
  // The second argument asks for n + 1 bytes beyond the struct, for the text and its terminator.
  PLXString* string = PLXNewObject<PLXString>(kPLXTypeString, n + 1);
  if (!string) return kNoMemoryErr;
  string->text = InlineText(string);
  if (n) std::memcpy(string->text, text, n);
  string->text[n] = 0;
  string->length = static_cast<uint32_t>(n);
  *outString = string;
  return kNoErr;
}

uint32_t PLXStringGetTypeID() { return kPLXTypeString; }

StatusCode PLXStringGetText(PLXObject* object, const char** outText, uint32_t* outLength) {
  if (!PLXIsType(object, kPLXTypeString)) return kTypeErr;
  PLXStringTextOf(object, outText, outLength);
  return kNoErr;
}

StatusCode PLXStringSetText(PLXObject* object, const char* text, int32_t length) {
  if (!PLXIsType(object, kPLXTypeString)) return kTypeErr;
  // Static strings have no PLXString fields to rewrite, so they are refused.
  if (PLXIsStatic(object)) return kImmutableErr;
  char* copy = nullptr;
  uint32_t copyLength = 0;
  // Copied before the old text goes: the new text may be taken from it.
  StatusCode status = CopyText(text, length, &copy, &copyLength);
  if (status != kNoErr) return status;
  PLXString* string = static_cast<PLXString*>(object);
  // The old inline bytes stay inside the object unused. A previous separate block is freed here.
  FreeText(string);
  string->text = copy;
  string->length = copyLength;
  return kNoErr;
}

// Any non-string counts as the empty string. Bytes compare as unsigned, and the walk stops at the
// first zero byte. For example, "ab" against "abc" ends at 0 versus 'c' and returns -1.
int PLXStringCompare(PLXObject* a, PLXObject* b) {
  const char* x = "";
  const char* y = "";
  if (PLXIsType(a, kPLXTypeString)) PLXStringTextOf(a, &x, nullptr);
  if (PLXIsType(b, kPLXTypeString)) PLXStringTextOf(b, &y, nullptr);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(x);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(y);
  while (*p && *p == *q) {
    ++p;
    ++q;
  }
  if (*p == *q) return 0;
  return *p < *q ? -1 : 1;
}

StatusCode PLXStringFinalise(PLXObject* object) {
  PLXString* string = static_cast<PLXString*>(object);
  FreeText(string);
  // Cleared so the object no longer points at the text that was just freed.
  string->text = nullptr;
  return kNoErr;
}

StatusCode PLXStringEqual(PLXObject* a, PLXObject* b) {
  const char* x = nullptr;
  const char* y = nullptr;
  uint32_t xl = 0;
  uint32_t yl = 0;
  PLXStringTextOf(a, &x, &xl);
  PLXStringTextOf(b, &y, &yl);
  // Equality uses the stored length and every byte, so a zero byte inside the text counts here,
  // unlike in PLXStringCompare.
  return xl == yl && std::memcmp(x, y, xl) == 0 ? kNoErr : kNotEqualErr;
}

StatusCode PLXStringHash(PLXObject* object, uint32_t* outHash) {
  const char* text = nullptr;
  uint32_t length = 0;
  PLXStringTextOf(object, &text, &length);
  *outHash = PLXHashFNV1(text, length);
  return kNoErr;
}
