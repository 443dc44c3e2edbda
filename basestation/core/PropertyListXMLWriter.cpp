// Writes property lists as XML documents, one element per line, indented
// with tabs, dictionary keys in byte order.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListPrivate.h"
#include "basestation/core/PropertyListXML.h"

// Formatted into the DOCTYPE line of the header that PLXCreateXMLData writes.
const char kPLXDocumentTypeURL[] = "http://www.orbel.com/DTDs/PropertyList-1.0.dtd";

namespace {

// AppendTabs writes indentation in runs of at most this many tabs.
const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// The document is written into a series of small data objects and joined in
// one step at the end. Appending to one data object directly would copy the
// whole document again every time it outgrows its capacity, which it does
// every 32 KiB; a failure also leaves the caller's data untouched this way.
class Output {
 public:
  // Every chunk holds one reference owned here. JoinInto copies their bytes, so the chunks are
  // released whether or not the write succeeded.
  ~Output() {
    for (PLXObject* chunk : chunks_) PLXRelease(chunk);
  }

  // The chunk to append to; a new one once the current one is full.
  StatusCode Current(PLXObject** outChunk) {
    // Starting at kChunkBytes makes the first call create a chunk. After that, a new chunk is made
    // only once the last one has reached the limit, so a single large append can take a chunk well
    // past 16 KiB.
    uint32_t length = kChunkBytes;
    if (!chunks_.empty()) PLXDataGetBytes(chunks_.back(), nullptr, &length);
    if (length >= kChunkBytes) {
      // Room is reserved first, inside the try block, so the push_back below cannot reallocate or
      // throw and leak the chunk it was just given. Capacity goes 16, 32, 64 and so on.
      if (chunks_.size() == chunks_.capacity()) {
        std::vector<PLXObject*>::size_type room = chunks_.empty() ? 16 : chunks_.size() * 2;
        try {
          chunks_.reserve(room);
        } catch (const std::bad_alloc&) {
          return kNoMemoryErr;
        }
      }
      PLXObject* chunk = nullptr;
      StatusCode err = PLXDataCreate(0, kPLXDataKindBytes, nullptr, 0, &chunk);
      if (err) return err;
      chunks_.push_back(chunk);
    }
    *outChunk = chunks_.back();
    return kNoErr;
  }

  // Appends everything written to `data`.
  StatusCode JoinInto(PLXObject* data) {
    // Summed in 64 bits, so many chunks cannot overflow the total.
    uint64_t total = 0;
    for (PLXObject* chunk : chunks_) {
      uint32_t length = 0;
      PLXDataGetBytes(chunk, nullptr, &length);
      total += length;
    }
    uint32_t start = 0;
    // The document is appended after any bytes `data` already holds.
    StatusCode err = PLXDataGetBytes(data, nullptr, &start);
    if (err) return err;
    if (total == 0) return kNoErr;
    // PLXDataAppendBytes takes an int32_t, so existing bytes plus new ones must fit INT32_MAX.
    if (total > static_cast<uint64_t>(INT32_MAX) - start) return kSizeErr;
    // Grows `data` by the whole total in one step. The chunks are then copied into that new room
    // in order, starting at `start`.
    err = PLXDataAppendBytes(data, nullptr, static_cast<int32_t>(total));
    if (err) return err;
    uint8_t* bytes = nullptr;
    PLXDataGetBytes(data, &bytes, nullptr);
    uint8_t* at = bytes + start;
    for (PLXObject* chunk : chunks_) {
      uint8_t* piece = nullptr;
      uint32_t length = 0;
      PLXDataGetBytes(chunk, &piece, &length);
      if (length) std::memcpy(at, piece, length);
      at += length;
    }
    return kNoErr;
  }

 private:
  static constexpr uint32_t kChunkBytes = 16 * 1024;
  std::vector<PLXObject*> chunks_;
};

StatusCode Append(Output& out, const char* text, size_t length) {
  PLXObject* chunk = nullptr;
  StatusCode err = out.Current(&chunk);
  return err ? err : PLXDataAppendBytes(chunk, text, static_cast<int32_t>(length));
}

template <size_t N>
StatusCode AppendLiteral(Output& out, const char (&text)[N]) {
  // N counts the terminator: "&#13;" has N = 6 and appends 5 bytes.
  return Append(out, text, N - 1);
}

StatusCode AppendTabs(Output& out, int32_t level) {
  while (level > 0) {
    // A level deeper than the table is written in several runs; level 0 or less writes nothing.
    int32_t n = std::min<int32_t>(level, sizeof kTabs - 1);
    StatusCode err = Append(out, kTabs, static_cast<size_t>(n));
    if (err) return err;
    level -= n;
  }
  return kNoErr;
}

// One whole line: tabs, text, "\n".
StatusCode AppendLine(Output& out, int32_t level, const char* text, size_t length) {
  StatusCode err = AppendTabs(out, level);
  if (!err) err = Append(out, text, length);
  if (!err) err = Append(out, "\n", 1);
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
    // ASCII passes except control bytes other than tab, line feed and carriage return.
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++p;
      continue;
    }
    uint32_t cp;
    int more;
    // 0x80 to 0xC1 are rejected as lead bytes: they are continuation bytes or would start an
    // overlong two-byte form.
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
    // A sequence needs `more` bytes after its lead. For example, with more = 2, end - p must be at
    // least 3.
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong and out-of-range forms are rejected. For example, E0 80 80 decodes to 0 and fails,
    // while E2 82 AC decodes to 0x20AC and passes.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    // UTF-16 surrogates and U+FFFE and U+FFFF are not XML characters.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return false;
    p += more + 1;
  }
  return true;
}

// Escaped text. A carriage return goes out as a character reference, since a
// reader turns a literal one into a line feed.
StatusCode AppendText(Output& out, const char* text, uint32_t length) {
  // The whole text is checked before anything is appended, so a refusal adds nothing from it.
  if (!IsXMLText(text, length)) return kMalformedErr;
  const char* start = text;
  const char* end = text + length;
  while (start < end) {
    // Text is split at each carriage return. For example, "a\rb" goes out as escaped "a", then
    // "&#13;", then escaped "b".
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(end - start)));
    const char* stop = cr ? cr : end;
    if (stop > start) {
      PLXObject* chunk = nullptr;
      StatusCode err = out.Current(&chunk);
      if (!err) err = PLXDataAppendXMLEscaped(chunk, start, static_cast<int32_t>(stop - start));
      if (err) return err;
    }
    if (!cr) break;
    StatusCode err = AppendLiteral(out, "&#13;");
    if (err) return err;
    start = cr + 1;
  }
  return kNoErr;
}

// "<name>" + escaped text + "</name>" on one line.
StatusCode AppendTextElement(Output& out, int32_t level, const char* open, const char* close, PLXObject* string) {
  const char* text = nullptr;
  uint32_t length = 0;
  // Fails with kTypeErr when the object is not a string, so a non-string dictionary key stops the
  // write.
  StatusCode err = PLXStringGetText(string, &text, &length);
  if (!err) err = AppendTabs(out, level);
  if (!err) err = Append(out, open, std::strlen(open));
  if (!err) err = AppendText(out, text, length);
  if (!err) err = Append(out, close, std::strlen(close));
  if (!err) err = Append(out, "\n", 1);
  return err;
}

struct Entry {
  PLXObject* key;
  PLXObject* value;
};

StatusCode WriteObject(PLXObject* object, int32_t level, int32_t depth, Output& out);

StatusCode WriteArray(PLXObject* array, int32_t level, int32_t depth, Output& out) {
  int32_t count = 0;
  StatusCode err = PLXArrayGetCount(array, &count);
  if (err) return err;
  // An empty array becomes one self-closing line.
  if (count == 0) return AppendLine(out, level, "<array/>", 8);
  err = AppendLine(out, level, "<array>", 7);
  for (int32_t i = 0; !err && i < count; ++i) {
    PLXObject* element = nullptr;
    err = PLXArrayGetValueAtIndex(array, i, &element);
    // `level` sets the indentation and `depth` feeds the nesting limit; both grow by one per
    // level.
    if (!err) err = WriteObject(element, level + 1, depth + 1, out);
  }
  if (!err) err = AppendLine(out, level, "</array>", 8);
  return err;
}

StatusCode WriteDictionary(PLXObject* dictionary, int32_t level, int32_t depth, Output& out) {
  PLXObject** keys = nullptr;
  PLXObject** values = nullptr;
  int32_t count = 0;
  // The two arrays are the caller's to free with PLXFree on every path.
  StatusCode err = PLXDictionaryGetKeysAndValues(dictionary, &keys, &values, &count);
  if (err) return err;
  if (count == 0) {
    PLXFree(keys);
    PLXFree(values);
    return AppendLine(out, level, "<dict/>", 7);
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
  // Keys are sorted in unsigned byte order through PLXStringCompare. Any non-string key sorts as
  // the empty string.
  std::sort(entries, entries + count,
            [](const Entry& a, const Entry& b) { return PLXStringCompare(a.key, b.key) < 0; });

  err = AppendLine(out, level, "<dict>", 6);
  for (int32_t i = 0; !err && i < count; ++i) {
    // Ends the previous value's line with an empty line, so consecutive entries are separated by
    // one blank line.
    if (i > 0) err = Append(out, "\n", 1);
    if (!err) err = AppendTextElement(out, level + 1, "<key>", "</key>", entries[i].key);
    if (!err) err = WriteObject(entries[i].value, level + 1, depth + 1, out);
  }
  if (!err) err = AppendLine(out, level, "</dict>", 7);
  std::free(entries);
  return err;
}

StatusCode WriteData(PLXObject* object, int32_t level, Output& out) {
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  StatusCode err = PLXDataGetBytes(object, &bytes, &length);
  if (!err) err = AppendLine(out, level, "<data>", 6);
  PLXObject* chunk = nullptr;
  if (!err) err = out.Current(&chunk);
  // The Base64 lines go straight into the current chunk, with `level` passed on to the encoder.
  if (!err) err = PLXDataAppendBase64(chunk, bytes, static_cast<int32_t>(length), level);
  if (!err) err = AppendLine(out, level, "</data>", 7);
  return err;
}

StatusCode WriteObject(PLXObject* object, int32_t level, int32_t depth, Output& out) {
  // The top object has depth 1, so depth 129 is refused, matching the limit the reader enforces.
  if (depth > kPLXMaxNestingDepth) return kRangeErr;
  uint32_t type = 0;
  StatusCode err = PLXGetTypeID(object, &type);
  if (err) return err;
  char line[96];
  switch (type) {
    case kPLXTypeArray:
      return WriteArray(object, level, depth, out);
    case kPLXTypeDictionary:
      return WriteDictionary(object, level, depth, out);
    case kPLXTypeBoolean:
      // Only the kPLXBooleanTrue object is written as true; any other boolean is written as false.
      return object == kPLXBooleanTrue ? AppendLine(out, level, "<true/>", 7)
                                       : AppendLine(out, level, "<false/>", 8);
    case kPLXTypeData:
      return WriteData(object, level, out);
    case kPLXTypeDate: {
      PLXDateFields f;
      err = PLXDateGetFields(object, &f);
      if (err) return err;
      int n = std::snprintf(line, sizeof line, "<date>%04u-%02u-%02uT%02u:%02u:%02uZ</date>", f.year, f.month,
                            f.day, f.hour, f.minute, f.second);
      return AppendLine(out, level, line, static_cast<size_t>(n));
    }
    case kPLXTypeNumber: {
      int32_t value = 0;
      err = PLXNumberGetValue(object, &value);
      if (err) return err;
      // For example, -5 becomes "<integer>-5</integer>".
      int n = std::snprintf(line, sizeof line, "<integer>%d</integer>", static_cast<int>(value));
      return AppendLine(out, level, line, static_cast<size_t>(n));
    }
    case kPLXTypeString:
      return AppendTextElement(out, level, "<string>", "</string>", object);
    default:
      return kTypeErr;
  }
}

}  // namespace

StatusCode PLXWriteXMLObject(PLXObject* object, int32_t level, PLXObject* data) {
  // Negative indentation is refused before anything is written.
  if (level < 0) return kParamErr;
  uint32_t type = 0;
  StatusCode err = PLXGetTypeID(data, &type);
  if (err) return err;
  if (type != kPLXTypeData) return kTypeErr;
  Output out;
  // Nothing reaches `data` unless the whole object was written.
  err = WriteObject(object, level, 1, out);
  return err ? err : out.JoinInto(data);
}

StatusCode PLXCreateXMLData(int32_t allocator, PLXObject* object, int32_t option, PLXObject** outData) {
  if (allocator != 0 || outData == nullptr) return kParamErr;
  uint32_t type = 0;
  StatusCode err = PLXGetTypeID(object, &type);
  if (err) return err;
  // The object's type is checked before the option, so a non-object gives that error even with an
  // unknown option.
  if (option != kPLXXMLOptionPlain && option != kPLXXMLOptionCompressed) return kUnsupportedErr;

  char header[192];
  int n = std::snprintf(header, sizeof header,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist SYSTEM \"%s\">\n"
                        "<plist version=\"1.0\">\n",
                        kPLXDocumentTypeURL);
  Output out;
  err = Append(out, header, static_cast<size_t>(n));
  // The top object starts at level 0, so its lines sit unindented directly under the plist line.
  if (!err) err = WriteObject(object, 0, 1, out);
  if (!err) err = AppendLiteral(out, "</plist>\n");
  if (err) return err;

  PLXObject* data = nullptr;
  err = PLXDataCreate(0, kPLXDataKindBytes, nullptr, 0, &data);
  if (!err) err = out.JoinInto(data);
  // Compression runs only on the complete, joined document.
  if (!err && option == kPLXXMLOptionCompressed) err = PLXDataCompressInPlace(data);
  if (err) {
    // On any failure the new data object is released and `outData` is left unchanged.
    if (data) PLXRelease(data);
    return err;
  }
  *outData = data;
  return kNoErr;
}
