#pragma once
// Helpers shared by the XML, container and format tests.
#include <string>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListXML.h"
#include "tests/basestation/plist/PlistTestSupport.h"

// Owns one reference.
struct Ref {
  PLXObject* object = nullptr;
  Ref() = default;
  explicit Ref(PLXObject* o) : object(o) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (object) PLXRelease(object);
  }
  PLXObject* get() const { return object; }
  PLXObject** out() { return &object; }
};

// A dictionary's value for a key text (borrowed).
inline PLXObject* Lookup(PLXObject* dict, const char* key) {
  PLXObject* value = nullptr;
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(dict, key, -1, &value), kNoErr) << key;
  return value;
}

inline const char* kDocumentHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist SYSTEM \"http://www.orbel.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// The whole document for a body, as our writer lays it out.
inline std::string Document(const std::string& body) { return kDocumentHead + body + "</plist>\n"; }

// Writes an object; the document's bytes, or "" with the status in *status.
inline std::string WriteXML(PLXObject* object, int32_t option = kPLXXMLOptionPlain, StatusCode* status = nullptr) {
  PLXObject* data = nullptr;
  StatusCode err = PLXCreateXMLData(0, object, option, &data);
  if (status) *status = err;
  if (err) return "";
  std::string bytes = BytesOf(data);
  PLXRelease(data);
  return bytes;
}

inline StatusCode ReadXML(const std::string& bytes, PLXObject** out, int32_t option = kPLXXMLOptionPlain) {
  return PLXCreateFromXMLData(0, option, bytes.data(), bytes.size(), out);
}
