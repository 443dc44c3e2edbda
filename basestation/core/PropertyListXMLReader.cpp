// Reads XML property-list documents through expat, building the objects
// while the document is parsed.
//
// No tree of the elements is kept: each value is made when its element ends
// and waits on a stack until its container ends, when the container is made
// at its final size and takes them. A document therefore costs what its
// objects cost, in proportion to its text, however many elements it holds.
#include <expat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListPrivate.h"
#include "basestation/core/PropertyListXML.h"

namespace {

// The element names the format knows, recognised once when an element starts.
enum class Element : uint8_t { kOther, kPlist, kDict, kArray, kKey, kString, kInteger, kData, kDate, kTrue, kFalse, kReal };

struct KnownName {
  const char* name;
  Element element;
};

const KnownName kKnownNames[] = {
    {"plist", Element::kPlist},     {"dict", Element::kDict},  {"array", Element::kArray}, {"key", Element::kKey},
    {"string", Element::kString},   {"integer", Element::kInteger}, {"data", Element::kData},
    {"date", Element::kDate},       {"true", Element::kTrue},  {"false", Element::kFalse}, {"real", Element::kReal},
};

Element Classify(const char* name) {
  for (const KnownName& known : kKnownNames)
    if (known.name[0] == name[0] && std::strcmp(known.name, name) == 0) return known.element;
  return Element::kOther;
}

// What an open element is to the reader.
enum class Role : uint8_t {
  kIgnored,  // nothing is made of it: below a leaf, or past a failure
  kContainer,  // "plist", "array" or "dict" whose children become its values
  kLeaf,  // becomes one value (or a dictionary's key) when it ends
};

struct Frame {
  Element element;
  Role role;
  bool collects;  // a leaf whose characters make its value
  bool keyPending;  // a dictionary whose last child was a key
  size_t firstValue;  // a container's first value on the stack
};

// A growable vector through the library's allocator, so that tests see and
// can fail every allocation a read makes.
template <typename T>
struct Buffer {
  T* items = nullptr;
  size_t count = 0;
  size_t capacity = 0;

  ~Buffer() { PLXFree(items); }

  bool Reserve(size_t wanted) {
    if (wanted <= capacity) return true;
    size_t grown = capacity < 64 ? 64 : capacity * 2;
    if (grown < wanted) grown = wanted;
    if (grown > SIZE_MAX / sizeof(T)) return false;
    T* fresh = static_cast<T*>(PLXAllocate(grown * sizeof(T)));
    if (!fresh) return false;
    if (count) std::memcpy(fresh, items, count * sizeof(T));
    PLXFree(items);
    items = fresh;
    capacity = grown;
    return true;
  }
};

struct Reader {
  XML_Parser parser = nullptr;
  StatusCode status = kNoErr;  // a failure that ends the read at once
  StatusCode conversion = kNoErr;  // the first value that could not be made
  bool building = true;  // until a failure, or a second object in "plist"
  bool sawRoot = false;
  bool rootIsPlist = false;
  int32_t rootChildren = 0;
  int32_t depth = 0;
  // One level for "plist" itself, then one per object.
  Frame frames[kPLXMaxNestingDepth + 1];
  Buffer<PLXObject*> values;  // each holds one reference
  Buffer<char> text;  // the open leaf's characters
  // Keys repeat: every profile of a settings list has the same codes. A key
  // read lately is handed out again rather than made anew; keys are never
  // changed once set, so dictionaries can share them. Each slot holds one
  // reference. A key that no slot remembers is simply made, so text chosen
  // to miss costs no more than it would without the slots.
  PLXObject* recentKeys[64] = {};

  ~Reader() {
    ReleaseValues(0);
    for (PLXObject* key : recentKeys)
      if (key) PLXRelease(key);
  }

  StatusCode MakeKey(const char* characters, uint32_t length, PLXObject** outKey);

  void ReleaseValues(size_t from) {
    for (size_t i = from; i < values.count; ++i) PLXRelease(values.items[i]);
    values.count = from;
  }

  void Fail(StatusCode err) {
    if (status == kNoErr) status = err;
    StopBuilding();
    XML_StopParser(parser, XML_FALSE);
  }

  // Whether the document parses, and how its root looks, still decide the
  // status after a value fails: parsing goes on, but nothing more is made.
  void StopBuilding() {
    building = false;
    ReleaseValues(0);
  }

  void ConversionFailed(StatusCode err) {
    if (err == kNoMemoryErr) return Fail(err);
    if (conversion == kNoErr) conversion = err;
    StopBuilding();
  }

  // Hands a new value (one reference) to the container that is open.
  void Add(PLXObject* value, bool isKey) {
    if (!values.Reserve(values.count + 1)) {
      PLXRelease(value);
      return Fail(kNoMemoryErr);
    }
    values.items[values.count++] = value;
    Frame& parent = frames[depth - 1];
    if (parent.element == Element::kDict) parent.keyPending = isKey;
  }

  void StartElement(const char* name);
  void EndElement();
  StatusCode MakeLeaf(const Frame& frame, PLXObject** outValue);
  StatusCode MakeContainer(const Frame& frame, PLXObject** outValue);
};

void XMLCALL CharacterDataHandler(void* userData, const XML_Char* characters, int length);

void Reader::StartElement(const char* name) {
  if (depth >= kPLXMaxNestingDepth + 1) return Fail(kMalformedErr);
  Frame& frame = frames[depth];
  frame.element = Classify(name);
  frame.role = Role::kIgnored;
  frame.collects = false;
  frame.keyPending = false;
  frame.firstValue = values.count;
  if (depth == 0) {
    sawRoot = true;
    rootIsPlist = frame.element == Element::kPlist;
    if (rootIsPlist) frame.role = Role::kContainer;
  } else {
    // "plist" holds exactly one object: a second one fails the read whatever
    // the first held.
    if (depth == 1 && rootIsPlist && ++rootChildren > 1 && building) StopBuilding();
    const Frame& parent = frames[depth - 1];
    if (building && parent.role == Role::kContainer) {
      if (parent.element == Element::kDict && !parent.keyPending) {
        if (frame.element == Element::kKey) {
          frame.role = Role::kLeaf;
        } else {
          ConversionFailed(kMalformedErr);
        }
      } else {
        switch (frame.element) {
          case Element::kArray:
          case Element::kDict:
            frame.role = Role::kContainer;
            break;
          case Element::kString:
          case Element::kInteger:
          case Element::kData:
          case Element::kDate:
          case Element::kTrue:
          case Element::kFalse:
            frame.role = Role::kLeaf;
            break;
          case Element::kReal:
            ConversionFailed(kUnsupportedErr);
            break;
          default:
            ConversionFailed(kMalformedErr);
            break;
        }
      }
    }
  }
  // Characters reach the reader only inside such a leaf: the white space
  // between elements, most of a document's text events, never costs a call.
  if (frame.role == Role::kLeaf && frame.element != Element::kTrue && frame.element != Element::kFalse) {
    frame.collects = true;
    text.count = 0;
    XML_SetCharacterDataHandler(parser, CharacterDataHandler);
  }
  ++depth;
}

void Reader::EndElement() {
  --depth;
  const Frame& frame = frames[depth];
  if (frame.collects) XML_SetCharacterDataHandler(parser, nullptr);
  if (!building || depth == 0) return;
  PLXObject* value = nullptr;
  StatusCode err = kNoErr;
  if (frame.role == Role::kLeaf) {
    err = MakeLeaf(frame, &value);
  } else if (frame.role == Role::kContainer) {
    err = MakeContainer(frame, &value);
  } else {
    return;
  }
  if (err) return ConversionFailed(err);
  Add(value, frame.element == Element::kKey);
}

StatusCode Reader::MakeLeaf(const Frame& frame, PLXObject** outValue) {
  const char* characters = text.count ? text.items : "";
  const int32_t length = static_cast<int32_t>(text.count);
  switch (frame.element) {
    case Element::kKey:
      return MakeKey(characters, static_cast<uint32_t>(length), outValue);
    case Element::kString:
      return PLXStringCreate(0, characters, length, outValue);
    case Element::kInteger:
      return PLXNumberCreate(0, PLXParseInteger(characters, length, 10), outValue);
    case Element::kData:
      return PLXDataCreateFittedFromBase64(characters, length, outValue);
    case Element::kDate: {
      PLXDateFields fields;
      if (PLXParseDateText(characters, length, &fields) != kNoErr) return kDateErr;
      return PLXDateCreate(0, &fields, outValue);
    }
    case Element::kTrue:
      *outValue = kPLXBooleanTrue;
      return kNoErr;
    default:
      *outValue = kPLXBooleanFalse;
      return kNoErr;
  }
}

StatusCode Reader::MakeKey(const char* characters, uint32_t length, PLXObject** outKey) {
  PLXObject*& slot = recentKeys[PLXHashFNV1(characters, length) % 64];
  if (slot) {
    const PLXString* known = static_cast<const PLXString*>(slot);
    // Shared up to a point: a count that reached its ceiling would stick.
    if (known->length == length && std::memcmp(known->text, characters, length) == 0 &&
        known->retainCount < kPLXSaturatedRetainCount / 2) {
      PLXRetain(slot);
      *outKey = slot;
      return kNoErr;
    }
  }
  PLXObject* key = nullptr;
  StatusCode err = PLXStringCreate(0, characters, static_cast<int32_t>(length), &key);
  if (err) return err;
  if (slot) PLXRelease(slot);
  PLXRetain(key);
  slot = key;
  *outKey = key;
  return kNoErr;
}

// The container's values are the top of the stack; it takes them at its
// final size, so it never grows and holds no spare room.
StatusCode Reader::MakeContainer(const Frame& frame, PLXObject** outValue) {
  PLXObject** items = values.items + frame.firstValue;
  const size_t count = values.count - frame.firstValue;
  if (count > INT32_MAX) return kNoMemoryErr;
  PLXObject* container = nullptr;
  StatusCode err = kNoErr;
  if (frame.element == Element::kArray) {
    err = PLXArrayCreateWithValues(items, static_cast<int32_t>(count), &container);
  } else {
    // A key without its value.
    if (frame.keyPending) return kMalformedErr;
    err = PLXDictionaryCreateForEntries(static_cast<int32_t>(count / 2), &container);
    for (size_t i = 0; !err && i < count; i += 2) err = PLXDictionarySetValue(container, items[i], items[i + 1]);
  }
  if (err) {
    if (container) PLXRelease(container);
    return err;
  }
  ReleaseValues(frame.firstValue);
  *outValue = container;
  return kNoErr;
}

void XMLCALL StartElementHandler(void* userData, const XML_Char* name, const XML_Char**) {
  Reader* reader = static_cast<Reader*>(userData);
  if (reader->status == kNoErr) reader->StartElement(name);
}

void XMLCALL EndElementHandler(void* userData, const XML_Char*) {
  Reader* reader = static_cast<Reader*>(userData);
  if (reader->status == kNoErr) reader->EndElement();
}

// Only the open leaf keeps characters: a container's own are the white space
// between its elements, and an element below a leaf is never made.
void XMLCALL CharacterDataHandler(void* userData, const XML_Char* characters, int length) {
  Reader* reader = static_cast<Reader*>(userData);
  if (reader->status || !reader->building || !reader->frames[reader->depth - 1].collects) return;
  Buffer<char>& text = reader->text;
  if (!text.Reserve(text.count + static_cast<size_t>(length))) return reader->Fail(kNoMemoryErr);
  std::memcpy(text.items + text.count, characters, static_cast<size_t>(length));
  text.count += static_cast<size_t>(length);
}

// An internal subset is where entities would be declared, and entity
// expansion is how a small document grows without bound: refuse it whole.
void XMLCALL StartDoctypeHandler(void* userData, const XML_Char*, const XML_Char*, const XML_Char*,
                                 int hasInternalSubset) {
  if (hasInternalSubset) static_cast<Reader*>(userData)->Fail(kMalformedErr);
}

void XMLCALL EntityDeclarationHandler(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                      const XML_Char*, const XML_Char*, const XML_Char*) {
  static_cast<Reader*>(userData)->Fail(kMalformedErr);
}

// With an external DTD named, expat lets references to undeclared entities
// through as "skipped" and drops them from the text; that would lose
// characters silently.
void XMLCALL SkippedEntityHandler(void* userData, const XML_Char*, int) {
  static_cast<Reader*>(userData)->Fail(kMalformedErr);
}

StatusCode ParseDocument(const void* bytes, size_t length, PLXObject** outObject) {
  if (length > static_cast<size_t>(INT_MAX)) return kSizeErr;
  Reader reader;
  reader.parser = XML_ParserCreate(nullptr);
  if (!reader.parser) return kNoMemoryErr;
  XML_SetUserData(reader.parser, &reader);
  XML_SetElementHandler(reader.parser, StartElementHandler, EndElementHandler);
  XML_SetStartDoctypeDeclHandler(reader.parser, StartDoctypeHandler);
  XML_SetEntityDeclHandler(reader.parser, EntityDeclarationHandler);
  XML_SetSkippedEntityHandler(reader.parser, SkippedEntityHandler);

  XML_Status parsed = XML_Parse(reader.parser, static_cast<const char*>(bytes), static_cast<int>(length), XML_TRUE);
  XML_ParserFree(reader.parser);
  // A document that does not parse, or whose root is wrong, fails as such
  // before any value that could not be made.
  StatusCode err = reader.status;
  if (!err && parsed != XML_STATUS_OK) err = kMalformedErr;
  if (!err && !reader.sawRoot) err = kMalformedErr;
  if (!err && !reader.rootIsPlist) err = kNoPlistRootErr;
  if (!err && reader.rootChildren != 1) err = kMalformedErr;
  if (!err) err = reader.conversion;
  if (err) return err;
  *outObject = reader.values.items[0];
  reader.values.count = 0;
  return kNoErr;
}

}  // namespace

StatusCode PLXCreateFromXMLData(int32_t allocator, int32_t option, const void* bytes, size_t length,
                                PLXObject** outObject) {
  if (allocator != 0 || bytes == nullptr || outObject == nullptr) return kParamErr;
  if (option == kPLXXMLOptionPlain) return ParseDocument(bytes, length, outObject);
  if (option != kPLXXMLOptionCompressed) return kUnsupportedErr;

  uint8_t* document = nullptr;
  size_t documentLength = 0;
  StatusCode err = PLXDecompressData(bytes, length, &document, &documentLength);
  if (err) return err;
  err = ParseDocument(document, documentLength, outObject);
  std::free(document);
  return err;
}
