// Feeds arbitrary bytes to the XML property-list reader. Whatever it accepts
// must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
  PLXObject* object = nullptr;
  if (PLXCreateFromXMLData(0, kPLXXMLOptionPlain, bytes, length, &object) != kNoErr) return 0;

  PLXObject* document = nullptr;
  if (PLXCreateXMLData(0, object, kPLXXMLOptionPlain, &document) != kNoErr) std::abort();
  uint8_t* text = nullptr;
  uint32_t textLength = 0;
  PLXDataGetBytes(document, &text, &textLength);
  PLXObject* again = nullptr;
  if (PLXCreateFromXMLData(0, kPLXXMLOptionPlain, text, textLength, &again) != kNoErr) std::abort();
  if (PLXEqual(object, again) != kNoErr) std::abort();

  PLXRelease(again);
  PLXRelease(document);
  PLXRelease(object);
  return 0;
}
