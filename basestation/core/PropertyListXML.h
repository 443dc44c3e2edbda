#pragma once
// XML property-list documents: the writer lays documents out exactly as the
// station's other tools expect; the reader goes through expat and builds the
// objects of PropertyList.h.
#include <cstddef>
#include <cstdint>

#include "common/StatusCode.h"

struct PLXObject;

enum : int32_t {
  kPLXXMLOptionPlain = 0,
  kPLXXMLOptionCompressed = 2,  // the document inside a "plxz" container
};

// The document type's SYSTEM identifier written into every document.
extern const char kPLXDocumentTypeURL[];

// Deepest nesting of objects a document may hold (the top object is depth 1).
// The reader refuses deeper documents so that converting them cannot run the
// stack out; the writer refuses objects it could not read back.
constexpr int32_t kPLXMaxNestingDepth = 128;

// Writes `object` as a new data object holding the document (option 2: its
// container). kParamErr for a nonzero allocator or null out pointer, kTypeErr
// for a non-object, kUnsupportedErr for another option, kNoMemoryErr for
// memory; kMalformedErr for text that an XML document cannot carry (invalid
// UTF-8 or control characters other than tab, line feed and carriage return),
// kRangeErr for nesting deeper than kPLXMaxNestingDepth; with option 2,
// kSizeErr for a document longer than a container may hold.
StatusCode PLXCreateXMLData(int32_t allocator, PLXObject* object, int32_t option, PLXObject** outData);

// Appends one object's elements, its lines indented by `level` tabs.
StatusCode PLXWriteXMLObject(PLXObject* object, int32_t level, PLXObject* data);

// Reads a document (option 2: a container holding one). kParamErr for a
// nonzero allocator, missing bytes or a null out pointer, kUnsupportedErr for
// another option or a "real" element, kMalformedErr for malformed XML (also
// a DOCTYPE with an internal subset, undeclared entities, nesting deeper than
// kPLXMaxNestingDepth), kNoPlistRootErr when the root is not "plist",
// kDateErr for a bad date, kNoMemoryErr for memory; the container's own
// statuses with option 2.
StatusCode PLXCreateFromXMLData(int32_t allocator, int32_t option, const void* bytes, size_t length,
                                PLXObject** outObject);
