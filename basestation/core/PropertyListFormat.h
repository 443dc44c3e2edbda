#pragma once
// Format strings that build nested arrays and dictionaries from argument
// lists, and pull typed values out of a dictionary by key.
//
// Building, one letter at a time (other characters are ignored):
//   "[" "{"      a new array / dictionary is added as a value and becomes
//                the current container; "]" "}" go back to the previous one
//   "k" text     pending key from zero-terminated text
//   "K" text, n  pending key from a counted text (n an int, -1: terminated)
//   "C" code     pending key: a u32 four-character code, high byte first
//   "O" string   pending key: that string object (retained)
//   "s" text     string value          "t" text, n  string from counted text
//   "i" int32    number value          "b" int      boolean (true if nonzero)
//   "c" code     string of a u32 four-character code
//   "d" bytes, n data value (n an int)
//   "a" u32      IPv4 address text "%u.%u.%u.%u", lowest byte first
//   "m" 6 bytes  "%02X:..." MAC text   "f" 8 bytes  "%02X:..." 8-byte text
//   "o" object   that object as a value; null drops the pending key
//   "@" out      PLXObject** receives the current container
// In a dictionary every value needs a pending key, which it consumes.
//
//   PLXCreateWithFormat(0, &report, "{k{@}k{@}}", "Changed", &changed, "Unchanged", &unchanged);
//   PLXAddWithFormat(0, changed, "C{OoOo}", code, currentKey, now, previousKey, before);
#include <cstdarg>
#include <cstdint>

#include "common/StatusCode.h"

struct PLXObject;

// With a container (an array or a dictionary) values are added to it and
// *outObject, if given, receives the container; without one the first value
// made is the result. kMalformedErr for an unbalanced close, a value without
// a key in a dictionary, a second key before a value or a second top-level
// value; kTypeErr for a key in an array or a container of another type.
// Nothing is handed out on failure; what was added to a given container
// before the failure stays there.
StatusCode PLXBuildWithFormat(int32_t allocator, PLXObject* container, PLXObject** outObject, const char* format,
                              va_list arguments);
StatusCode PLXCreateWithFormat(int32_t allocator, PLXObject** outObject, const char* format, ...);
StatusCode PLXAddWithFormat(int32_t allocator, PLXObject* container, const char* format, ...);

// Scans `format` for items "<key>" and "<key:type>" and fills the next out
// pointer for each: a borrowed PLXObject* without a type, or what
// PLXGetTypedValue gives for "boolean" (int32_t), "c-string" (const char*) or
// "integer" (int32_t). kNotFoundErr for an absent key, kMalformedErr for an
// item without its ">"; no out pointer is written unless every item succeeds.
StatusCode PLXGetValuesWithFormat(PLXObject* dictionary, const char* format, ...);
