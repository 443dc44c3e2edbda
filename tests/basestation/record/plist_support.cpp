/*
 * These helpers wrap the PLX property-list calls for the record tests, so a failure becomes a
 * null, a sentinel or an empty value rather than a status. Lookup walks nested dictionaries. The
 * StringOf, NumberOf and CountOf readers return a recognisable fallback when the object has the
 * wrong type. ParseDocument and WriteDocument convert between bytes and objects using the option
 * the caller passes.
 */
#include "plist_support.h"

#include "basestation/core/PropertyListXML.h"

// An empty path returns dict itself. A null start or any missing key ends the walk with null.
PLXObject* Lookup(PLXObject* dict, std::initializer_list<const char*> path) {
  PLXObject* current = dict;
  for (const char* key : path) {
    PLXObject* next = nullptr;
    if (!current || PLXDictionaryGetValueForKeyText(current, key, -1, &next) != kNoErr) return nullptr;
    current = next;
  }
  return current;
}

std::string StringOf(PLXObject* object) {
  const char* text = nullptr;
  uint32_t length = 0;
  // A fixed marker text makes a failed read show up in test output instead of matching an expected
  // empty string.
  if (PLXStringGetText(object, &text, &length) != kNoErr) return "<not a string>";
  return std::string(text, length);
}

int32_t NumberOf(PLXObject* object) {
  // The -12345 sentinel is returned unchanged when the object is not a number.
  int32_t value = -12345;
  PLXNumberGetValue(object, &value);
  return value;
}

int32_t CountOf(PLXObject* collection) {
  // Stays -1 for null or for any object that is neither an array nor a dictionary.
  int32_t count = -1;
  if (IsTypeOf(collection, kPLXTypeArray)) PLXArrayGetCount(collection, &count);
  if (IsTypeOf(collection, kPLXTypeDictionary)) PLXDictionaryGetCount(collection, &count);
  return count;
}

bool IsTypeOf(PLXObject* object, uint32_t type) {
  uint32_t id = 0;
  return object && PLXGetTypeID(object, &id) == kNoErr && id == type;
}

PLXObject* ParseDocument(const std::vector<uint8_t>& bytes, int32_t option) {
  PLXObject* object = nullptr;
  if (PLXCreateFromXMLData(0, option, bytes.data(), bytes.size(), &object) != kNoErr) return nullptr;
  return object;
}

std::vector<uint8_t> WriteDocument(PLXObject* object, int32_t option) {
  PLXObject* data = nullptr;
  // On failure this returns an empty vector. On success the bytes are copied out before the data
  // object is released, and the caller keeps ownership of object.
  if (PLXCreateXMLData(0, object, option, &data) != kNoErr) return {};
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  PLXDataGetBytes(data, &bytes, &length);
  std::vector<uint8_t> out(bytes, bytes + length);
  PLXRelease(data);
  return out;
}
