#pragma once
// Reference-counted property-list objects: arrays, booleans, data, dates,
// dictionaries, numbers and strings.
//
// Every object starts with a PLXObject head; the public functions take any
// object as a PLXObject* and check its head (and, where it matters, its type)
// at run time, so a value taken out of a collection can be handed straight to
// the function for its kind. A wrong, dead or null object gives kTypeErr.
//
// Ownership: a creating call hands the caller one reference (retain count 1);
// collections retain what they store and release it when it is replaced,
// removed or finalised; getters hand out borrowed references. Static objects
// (the two booleans and strings made with PLX_STATIC_STRING) are never
// counted or freed.
//
// Objects are not locked: a property list belongs to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "common/StatusCode.h"

enum : uint8_t {
  kPLXTypeInvalid = 0,
  kPLXTypeArray = 1,
  kPLXTypeBoolean = 2,
  kPLXTypeData = 3,
  kPLXTypeDate = 4,
  kPLXTypeDictionary = 5,
  kPLXTypeNumber = 6,
  kPLXTypeString = 7,
  kPLXTypeCount = 8,
};

enum : uint8_t {
  kPLXMarkerAlive = 'V',
  kPLXMarkerFreed = 'f',
};

// A retain count of 32767 marks a static object. An ordinary object's count
// stops one below it; an object stuck there is never freed (it leaks rather
// than being freed under one of its holders).
enum : uint16_t {
  kPLXStaticRetainCount = 32767,
  kPLXSaturatedRetainCount = 32766,
};

struct PLXObject {
  uint8_t marker;
  uint8_t typeID;
  uint16_t retainCount;
};

// ---------------------------------------------------------------------------
// Element callbacks. Arrays use one set for their elements, dictionaries one
// for keys (with a hash) and one for values. The context is passed first to
// every callback. Equal callbacks return kNoErr when equal and kNotEqualErr
// otherwise. A collection made with no set (nullptr) stores raw pointers:
// nothing is retained or released, and keys and values are compared and
// hashed by address.

typedef StatusCode (*PLXRetainCallback)(void* context, PLXObject* object);
typedef StatusCode (*PLXReleaseCallback)(void* context, PLXObject* object);
typedef StatusCode (*PLXEqualCallback)(void* context, PLXObject* a, PLXObject* b);
typedef StatusCode (*PLXHashCallback)(void* context, PLXObject* object, uint32_t* outHash);

struct PLXElementCallbacks {
  uintptr_t version;  // 0
  void* context;
  PLXRetainCallback retain;
  PLXReleaseCallback release;
  PLXEqualCallback equal;
};

struct PLXKeyCallbacks {
  uintptr_t version;  // 0
  void* context;
  PLXRetainCallback retain;
  PLXReleaseCallback release;
  PLXEqualCallback equal;
  PLXHashCallback hash;
};

// The standard sets: PLXRetain, PLXRelease, PLXEqual and (keys) PLXHash.
extern const PLXElementCallbacks kPLXStandardElementCallbacks;
extern const PLXKeyCallbacks kPLXStandardKeyCallbacks;

// ---------------------------------------------------------------------------
// Type layouts. Shown so that the library's own modules and tests can see
// them; callers use the functions.

struct PLXArray : PLXObject {
  PLXElementCallbacks callbacks;
  int32_t count;
  PLXObject** items;  // room for capacity pointers, null when capacity is 0
  // Appends grow the vector geometrically: a vector of exactly count
  // pointers, reallocated for every element, made reading a long array
  // take time in the square of its length.
  int32_t capacity;
};

struct PLXBoolean : PLXObject {};

struct PLXData : PLXObject {
  uint8_t* bytes;  // while bytes exist, bytes[length] is 0
  uint32_t length;
  uint32_t capacity;
};

struct PLXDateFields {
  uint32_t year;  // as written
  uint32_t month;  // 1 to 12
  uint32_t day;
  uint32_t hour;
  uint32_t minute;
  uint32_t second;
};

struct PLXDate : PLXObject {
  uint32_t year;
  uint32_t month;
  uint32_t day;
  uint32_t hour;
  uint32_t minute;
  uint32_t second;
};

struct PLXDictionaryNode {
  PLXDictionaryNode* next;
  PLXObject* key;
  PLXObject* value;
  uint32_t sequence;  // the order of insertion, kept when the buckets grow
  uint32_t hash;  // the key's bucket hash (see PropertyListDictionary.cpp)
};

struct PLXDictionary : PLXObject {
  PLXKeyCallbacks keyCallbacks;
  PLXElementCallbacks valueCallbacks;
  int32_t count;
  // The count asked for at creation; once the entries outnumber the buckets
  // several times over, the vector grows (see PLXDictionarySetValue), so
  // that chains stay short however many keys arrive.
  uint32_t bucketCount;
  // Null until the first entry: an empty dictionary costs no vector, so a
  // document of empty dictionaries costs memory in proportion to its text.
  PLXDictionaryNode** buckets;
  uint32_t nextSequence;
  // Nodes made with the dictionary for the keys it was made for, in the
  // same allocation (see PropertyListDictionary.cpp); later keys get nodes
  // of their own.
  PLXDictionaryNode* nodeBlock;
  uint32_t nodeBlockSize;
  uint32_t nodeBlockUsed;
};

struct PLXNumber : PLXObject {
  int32_t value;
};

// A heap string. A static string has no such fields: its zero-terminated text
// follows the head directly (see PLX_STATIC_STRING).
struct PLXString : PLXObject {
  char* text;  // always zero-terminated
  uint32_t length;
};

// ---------------------------------------------------------------------------
// Static strings in the program's data, used as constant dictionary keys. The
// object is the bytes "V", 7, 0xFF, 0x7F followed by the zero-terminated text.
//
//   PLX_STATIC_STRING(kProfilesKey, "profiles");
//   PLXDictionaryGetValue(root, kProfilesKey, &profiles);
//
// At namespace scope in a header the definition is shared by every file that
// includes it; inside an unnamed namespace it is private to one file.

template <size_t N>
struct PLXStaticStringStorage {
  PLXObject head;
  char text[N];
};

#define PLX_STATIC_STRING(NAME, TEXT)                                          \
  inline PLXStaticStringStorage<sizeof(TEXT)> NAME##Storage = {                \
      {kPLXMarkerAlive, kPLXTypeString, kPLXStaticRetainCount}, TEXT};         \
  inline PLXObject* const NAME = &NAME##Storage.head

// The two booleans; compared by address.
extern PLXObject* const kPLXBooleanTrue;
extern PLXObject* const kPLXBooleanFalse;

// ---------------------------------------------------------------------------
// Generic operations.

StatusCode PLXGetTypeID(PLXObject* object, uint32_t* outID);
StatusCode PLXRetain(PLXObject* object);
// At a count of 0 the object is finalised (its contents released) and freed;
// the finalise result is returned.
StatusCode PLXRelease(PLXObject* object);
// kNoErr when equal, kNotEqualErr when not.
StatusCode PLXEqual(PLXObject* a, PLXObject* b);
StatusCode PLXHash(PLXObject* object, uint32_t* outHash);
// Deep copy: booleans are shared; collections get the standard callbacks and
// deep copies of their elements; everything else gets a new object.
StatusCode PLXCreateCopy(PLXObject* object, PLXObject** outCopy);

// Typed extraction by type name (nameLength -1: zero-terminated):
//   "c-string": *(const char**)out = the string's text
//   "boolean":  *(int32_t*)out = 1 for kPLXBooleanTrue, 0 for kPLXBooleanFalse
//   "integer":  *(int32_t*)out = the number's value
// kTypeErr when the object is not of the kind asked for, kUnsupportedErr for
// another name, kParamErr for a null name or out pointer.
StatusCode PLXGetTypedValue(int32_t nameLength, const char* typeName, PLXObject* object, void* out);

// 32-bit FNV-1: start 0x811C9DC5; per byte multiply by 0x01000193, then XOR.
uint32_t PLXHashFNV1(const void* bytes, size_t length);

// ---------------------------------------------------------------------------
// Every creating call takes a first argument that must be 0 and an out
// pointer (kParamErr otherwise), and gives kNoMemoryErr when memory runs out.
// Calls that fail leave their objects as they were.

// Arrays. callbacks: a set, or nullptr for raw pointers.
StatusCode PLXArrayCreate(int32_t allocator, const PLXElementCallbacks* callbacks, PLXObject** outArray);
StatusCode PLXArrayGetCount(PLXObject* array, int32_t* outCount);
// kRangeErr outside 0..count-1; the element is borrowed.
StatusCode PLXArrayGetValueAtIndex(PLXObject* array, int32_t index, PLXObject** outValue);
StatusCode PLXArraySetValueAtIndex(PLXObject* array, int32_t index, PLXObject* value);
// index -1 appends; kRangeErr outside 0..count.
StatusCode PLXArrayInsertValueAtIndex(PLXObject* array, int32_t index, PLXObject* value);
StatusCode PLXArrayAppendValue(PLXObject* array, PLXObject* value);
StatusCode PLXArrayRemoveValueAtIndex(PLXObject* array, int32_t index);
StatusCode PLXArrayRemoveAllValues(PLXObject* array);

// Data. Lengths of -1 mean zero-terminated text where text is expected.
// Capacity: 256 below 256 bytes, 4096 below 4096, else the next multiple of
// 32768 above the length, so one spare byte always remains. New empty data
// (no bytes, length 0) starts with capacity 256.
enum : int32_t {
  kPLXDataKindBytes = 0,
  kPLXDataKindBase64 = 1,
};
StatusCode PLXDataCreate(int32_t allocator, int32_t kind, const void* bytes, int32_t length, PLXObject** outData);
uint32_t PLXDataGetTypeID();
// Either out pointer may be null. The pointer stays valid until the data
// changes; it is null for data whose bytes were freed by a length of 0.
StatusCode PLXDataGetBytes(PLXObject* data, uint8_t** outBytes, uint32_t* outLength);
// A length of 0 frees the bytes and leaves capacity 0.
StatusCode PLXDataSetBytes(PLXObject* data, const void* bytes, int32_t length);
// bytes null: the length grows by length zero bytes, to be filled through
// PLXDataGetBytes.
StatusCode PLXDataAppendBytes(PLXObject* data, const void* bytes, int32_t length);
// Base64 in lines of 72 characters, each line preceded by indent tabs and
// ended by "\n"; no bytes append nothing.
StatusCode PLXDataAppendBase64(PLXObject* data, const void* bytes, int32_t length, int32_t indent);
// Decodes base64 text, skipping characters outside the alphabet; "=" ends
// the text. kMalformedErr for malformed text.
StatusCode PLXDataAppendFromBase64(PLXObject* data, const char* text, int32_t length);
// "&", "<" and ">" become entities; everything else is copied.
StatusCode PLXDataAppendXMLEscaped(PLXObject* data, const char* text, int32_t length);

// Dates.
StatusCode PLXDateCreate(int32_t allocator, const PLXDateFields* fields, PLXObject** outDate);
StatusCode PLXDateGetFields(PLXObject* date, PLXDateFields* outFields);
StatusCode PLXDateSetFields(PLXObject* date, const PLXDateFields* fields);

// Dictionaries. capacity chooses the bucket count (the smallest prime not
// below it; 101 for 0 or less). Callback sets, or nullptr for raw pointers.
StatusCode PLXDictionaryCreate(int32_t allocator, int32_t capacity, const PLXKeyCallbacks* keyCallbacks,
                               const PLXElementCallbacks* valueCallbacks, PLXObject** outDictionary);
StatusCode PLXDictionaryGetCount(PLXObject* dictionary, int32_t* outCount);
// kNotFoundErr when absent; the value is borrowed.
StatusCode PLXDictionaryGetValue(PLXObject* dictionary, PLXObject* key, PLXObject** outValue);
StatusCode PLXDictionarySetValue(PLXObject* dictionary, PLXObject* key, PLXObject* value);
// New vectors (either may be omitted) in bucket order, within a bucket in
// chain order (newest first); the caller frees them with std::free. Both are
// null for an empty dictionary. Keys and values are borrowed. String and
// data keys are placed by a hash keyed anew in every process, so the order
// holds within one run only: a caller that shows or stores keys sorts them,
// as the XML writer does.
StatusCode PLXDictionaryGetKeysAndValues(PLXObject* dictionary, PLXObject*** outKeys, PLXObject*** outValues,
                                         int32_t* outCount);
// Looks up with a temporary string key (length -1: zero-terminated).
StatusCode PLXDictionaryGetValueForKeyText(PLXObject* dictionary, const char* keyText, int32_t length,
                                           PLXObject** outValue);

// Numbers.
StatusCode PLXNumberCreate(int32_t allocator, int32_t value, PLXObject** outNumber);
StatusCode PLXNumberGetValue(PLXObject* number, int32_t* outValue);
StatusCode PLXNumberSetValue(PLXObject* number, int32_t value);

// Strings (UTF-8 text; length -1: zero-terminated).
StatusCode PLXStringCreate(int32_t allocator, const char* text, int32_t length, PLXObject** outString);
uint32_t PLXStringGetTypeID();
// Either out pointer may be null; the text is zero-terminated and borrowed.
StatusCode PLXStringGetText(PLXObject* string, const char** outText, uint32_t* outLength);
// kImmutableErr for a static string.
StatusCode PLXStringSetText(PLXObject* string, const char* text, int32_t length);
// -1, 0 or 1 by unsigned bytes up to the terminating zero; a null or
// non-string operand compares as the empty text.
int PLXStringCompare(PLXObject* a, PLXObject* b);

// ---------------------------------------------------------------------------
// Text forms and time.

// Leading white space is skipped; "0x"/"0X" 16, "0b"/"0B" 2, "0" before a
// digit 8, "$" 16 and "#" 10 override defaultBase; base 10 takes a sign.
// Digits run to the first character that is not one; the result wraps at 32
// bits. Bases other than 2, 8, 10 and 16 give 0.
int32_t PLXParseInteger(const char* text, int32_t length, int32_t defaultBase);
// "YYYY-MM-DDTHH:MM:SSZ" (any number of digits per part); kDateErr otherwise.
StatusCode PLXParseDateText(const char* text, int32_t length, PLXDateFields* outFields);
// A UTC broken-down time as local broken-down time and calendar time.
// -1 to -6 when a run-time time function fails.
StatusCode UtcTmToLocal(const struct tm* utc, struct tm* outLocal, time_t* outTime);
// Whole seconds from 2001-01-01 00:00:00 local time to the given local
// broken-down time, or to now when it is null. kRangeErr before 2001 (or
// past what 32 bits hold).
StatusCode SecondsSince2001(const struct tm* local, uint32_t* outSeconds);
