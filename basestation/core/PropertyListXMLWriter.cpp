// Writes property lists as XML documents, one element per line, indented
// with tabs, dictionary keys in byte order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListPrivate.h"
#include "basestation/core/PropertyListXML.h"

const char kPLXDocumentTypeURL[] = "http://www.orbel.com/DTDs/PropertyList-1.0.dtd";

namespace {

const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

StatusCode Append(PLXObject* data, const char* text, size_t length) {
  return PLXDataAppendBytes(data, text, static_cast<int32_t>(length));
}

template <size_t N>
StatusCode AppendLiteral(PLXObject* data, const char (&text)[N]) {
  return Append(data, text, N - 1);
}

StatusCode AppendTabs(PLXObject* data, int32_t level) {
  while (level > 0) {
    int32_t n = std::min<int32_t>(level, sizeof kTabs - 1);
    StatusCode err = Append(data, kTabs, static_cast<size_t>(n));
    if (err) return err;
    level -= n;
  }
  return kNoErr;
}

// One whole line: tabs, text, "\n".
StatusCode AppendLine(PLXObject* data, int32_t level, const char* text, size_t length) {
  StatusCode err = AppendTabs(data, level);
  if (!err) err = Append(data, text, length);
  if (!err) err = Append(data, "\n", 1);
  return err;
}

// XML 1.0 can carry neither invalid UTF-8 nor most control characters, not
// even as character references: writing them would make a document that no
// reader (ours included) accepts, so such text is refused instead.
bool IsXMLText(const char* text, uint32_t length) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  const uint8_t* end = p + length;
  while (p < end) {
    uint8_t c = *p;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++p;
      continue;
    }
    uint32_t cp;
    int more;
    if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      more = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07;
      more = 3;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return false;
    p += more + 1;
  }
  return true;
}

// Escaped text. A carriage return goes out as a character reference, since a
// reader turns a literal one into a line feed.
StatusCode AppendText(PLXObject* data, const char* text, uint32_t length) {
  if (!IsXMLText(text, length)) return kMalformedErr;
  const char* start = text;
  const char* end = text + length;
  while (start < end) {
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(end - start)));
    const char* stop = cr ? cr : end;
    if (stop > start) {
      StatusCode err = PLXDataAppendXMLEscaped(data, start, static_cast<int32_t>(stop - start));
      if (err) return err;
    }
    if (!cr) break;
    StatusCode err = AppendLiteral(data, "&#13;");
    if (err) return err;
    start = cr + 1;
  }
  return kNoErr;
}

// "<name>" + escaped text + "</name>" on one line.
StatusCode AppendTextElement(PLXObject* data, int32_t level, const char* open, const char* close,
                             PLXObject* string) {
  const char* text = nullptr;
  uint32_t length = 0;
  StatusCode err = PLXStringGetText(string, &text, &length);
  if (!err) err = AppendTabs(data, level);
  if (!err) err = Append(data, open, std::strlen(open));
  if (!err) err = AppendText(data, text, length);
  if (!err) err = Append(data, close, std::strlen(close));
  if (!err) err = Append(data, "\n", 1);
  return err;
}

struct Entry {
  PLXObject* key;
  PLXObject* value;
};

StatusCode WriteObject(PLXObject* object, int32_t level, int32_t depth, PLXObject* data);

StatusCode WriteArray(PLXObject* array, int32_t level, int32_t depth, PLXObject* data) {
  int32_t count = 0;
  StatusCode err = PLXArrayGetCount(array, &count);
  if (err) return err;
  if (count == 0) return AppendLine(data, level, "<array/>", 8);
  err = AppendLine(data, level, "<array>", 7);
  for (int32_t i = 0; !err && i < count; ++i) {
    PLXObject* element = nullptr;
    err = PLXArrayGetValueAtIndex(array, i, &element);
    if (!err) err = WriteObject(element, level + 1, depth + 1, data);
  }
  if (!err) err = AppendLine(data, level, "</array>", 8);
  return err;
}

StatusCode WriteDictionary(PLXObject* dictionary, int32_t level, int32_t depth, PLXObject* data) {
  PLXObject** keys = nullptr;
  PLXObject** values = nullptr;
  int32_t count = 0;
  StatusCode err = PLXDictionaryGetKeysAndValues(dictionary, &keys, &values, &count);
  if (err) return err;
  if (count == 0) {
    PLXFree(keys);
    PLXFree(values);
    return AppendLine(data, level, "<dict/>", 7);
  }
  Entry* entries = static_cast<Entry*>(std::malloc(sizeof(Entry) * static_cast<size_t>(count)));
  if (!entries) {
    PLXFree(keys);
    PLXFree(values);
    return kNoMemoryErr;
  }
  for (int32_t i = 0; i < count; ++i) entries[i] = Entry{keys[i], values[i]};
  PLXFree(keys);
  PLXFree(values);
  std::sort(entries, entries + count,
            [](const Entry& a, const Entry& b) { return PLXStringCompare(a.key, b.key) < 0; });

  err = AppendLine(data, level, "<dict>", 6);
  for (int32_t i = 0; !err && i < count; ++i) {
    if (i > 0) err = Append(data, "\n", 1);
    if (!err) err = AppendTextElement(data, level + 1, "<key>", "</key>", entries[i].key);
    if (!err) err = WriteObject(entries[i].value, level + 1, depth + 1, data);
  }
  if (!err) err = AppendLine(data, level, "</dict>", 7);
  std::free(entries);
  return err;
}

StatusCode WriteData(PLXObject* object, int32_t level, PLXObject* data) {
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  StatusCode err = PLXDataGetBytes(object, &bytes, &length);
  if (!err) err = AppendLine(data, level, "<data>", 6);
  if (!err) err = PLXDataAppendBase64(data, bytes, static_cast<int32_t>(length), level);
  if (!err) err = AppendLine(data, level, "</data>", 7);
  return err;
}

StatusCode WriteObject(PLXObject* object, int32_t level, int32_t depth, PLXObject* data) {
  if (depth > kPLXMaxNestingDepth) return kRangeErr;
  uint32_t type = 0;
  StatusCode err = PLXGetTypeID(object, &type);
  if (err) return err;
  char line[96];
  switch (type) {
    case kPLXTypeArray:
      return WriteArray(object, level, depth, data);
    case kPLXTypeDictionary:
      return WriteDictionary(object, level, depth, data);
    case kPLXTypeBoolean:
      return object == kPLXBooleanTrue ? AppendLine(data, level, "<true/>", 7)
                                       : AppendLine(data, level, "<false/>", 8);
    case kPLXTypeData:
      return WriteData(object, level, data);
    case kPLXTypeDate: {
      PLXDateFields f;
      err = PLXDateGetFields(object, &f);
      if (err) return err;
      int n = std::snprintf(line, sizeof line, "<date>%04u-%02u-%02uT%02u:%02u:%02uZ</date>", f.year, f.month,
                            f.day, f.hour, f.minute, f.second);
      return AppendLine(data, level, line, static_cast<size_t>(n));
    }
    case kPLXTypeNumber: {
      int32_t value = 0;
      err = PLXNumberGetValue(object, &value);
      if (err) return err;
      int n = std::snprintf(line, sizeof line, "<integer>%d</integer>", static_cast<int>(value));
      return AppendLine(data, level, line, static_cast<size_t>(n));
    }
    case kPLXTypeString:
      return AppendTextElement(data, level, "<string>", "</string>", object);
    default:
      return kTypeErr;
  }
}

}  // namespace

StatusCode PLXWriteXMLObject(PLXObject* object, int32_t level, PLXObject* data) {
  if (level < 0) return kParamErr;
  return WriteObject(object, level, 1, data);
}

StatusCode PLXCreateXMLData(int32_t allocator, PLXObject* object, int32_t option, PLXObject** outData) {
  if (allocator != 0 || outData == nullptr) return kParamErr;
  uint32_t type = 0;
  StatusCode err = PLXGetTypeID(object, &type);
  if (err) return err;
  if (option != kPLXXMLOptionPlain && option != kPLXXMLOptionCompressed) return kUnsupportedErr;

  PLXObject* data = nullptr;
  err = PLXDataCreate(0, kPLXDataKindBytes, nullptr, 0, &data);
  if (err) return err;
  char header[192];
  int n = std::snprintf(header, sizeof header,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist SYSTEM \"%s\">\n"
                        "<plist version=\"1.0\">\n",
                        kPLXDocumentTypeURL);
  err = Append(data, header, static_cast<size_t>(n));
  if (!err) err = PLXWriteXMLObject(object, 0, data);
  if (!err) err = AppendLiteral(data, "</plist>\n");
  if (!err && option == kPLXXMLOptionCompressed) err = PLXDataCompressInPlace(data);
  if (err) {
    PLXRelease(data);
    return err;
  }
  *outData = data;
  return kNoErr;
}
