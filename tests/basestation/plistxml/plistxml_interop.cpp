// Test program behind check_interop.py: writes our documents for plistlib and
// xmllint to read, and prints what our reader made of plistlib's documents in
// a canonical form that the script compares.
//
//   plistxml_interop dump FILE [compressed]
//   plistxml_interop write DIR
//   plistxml_interop roundtrip IN OUT
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListXML.h"

namespace {

// Appends the file to *out in 64 KiB reads, and a read error ends the loop just as end of file
// does. It returns false only when the file cannot be opened.
bool ReadFile(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  std::fclose(f);
  return true;
}

// The result of fclose is checked too, so a write error reported only on close still fails.
// Success also requires that every byte was written.
bool WriteFile(const std::string& path, const void* bytes, size_t length) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes, 1, length, f) == length;
  return std::fclose(f) == 0 && ok;
}

// Writes each byte as two lowercase hex digits, high nibble first, so 0xfe becomes "fe". Strings
// and keys are hexed as well, so the JSON needs no escaping and bytes compare exactly.
std::string Hex(const void* bytes, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < length; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

// Canonical form as JSON (see check_interop.py).
bool Canon(PLXObject* object, std::string* out) {
  // Returns false when the type cannot be read or has no case below. Each value becomes a [tag,
  // value] pair, for example ["i",7].
  uint32_t type = 0;
  if (PLXGetTypeID(object, &type)) return false;
  char text[64];
  switch (type) {
    case kPLXTypeBoolean:
      *out += object == kPLXBooleanTrue ? "[\"b\",1]" : "[\"b\",0]";
      return true;
    case kPLXTypeNumber: {
      int32_t value = 0;
      PLXNumberGetValue(object, &value);
      std::snprintf(text, sizeof text, "[\"i\",%d]", static_cast<int>(value));
      *out += text;
      return true;
    }
    case kPLXTypeString: {
      const char* s = nullptr;
      uint32_t length = 0;
      PLXStringGetText(object, &s, &length);
      *out += "[\"s\",\"" + Hex(s, length) + "\"]";
      return true;
    }
    case kPLXTypeData: {
      uint8_t* bytes = nullptr;
      uint32_t length = 0;
      PLXDataGetBytes(object, &bytes, &length);
      *out += "[\"d\",\"" + Hex(bytes, length) + "\"]";
      return true;
    }
    case kPLXTypeDate: {
      PLXDateFields f;
      PLXDateGetFields(object, &f);
      // Dates are printed as zero-padded UTC text, so 2004-06-15 12:30:45 becomes
      // "2004-06-15T12:30:45Z".
      std::snprintf(text, sizeof text, "[\"t\",\"%04u-%02u-%02uT%02u:%02u:%02uZ\"]", f.year, f.month, f.day, f.hour,
                    f.minute, f.second);
      *out += text;
      return true;
    }
    case kPLXTypeArray: {
      int32_t count = 0;
      PLXArrayGetCount(object, &count);
      *out += "[\"a\",[";
      for (int32_t i = 0; i < count; ++i) {
        PLXObject* element = nullptr;
        PLXArrayGetValueAtIndex(object, i, &element);
        if (i) *out += ",";
        if (!Canon(element, out)) return false;
      }
      *out += "]]";
      return true;
    }
    case kPLXTypeDictionary: {
      PLXObject** keys = nullptr;
      PLXObject** values = nullptr;
      int32_t count = 0;
      // Entries are emitted in the order the call returns them, which is what the script compares.
      // Both arrays are released with std::free even when a key or value fails partway.
      if (PLXDictionaryGetKeysAndValues(object, &keys, &values, &count)) return false;
      *out += "[\"D\",[";
      bool ok = true;
      // ok stops the loop at the first key that is not a string, or at the first value Canon
      // cannot render.
      for (int32_t i = 0; ok && i < count; ++i) {
        const char* s = nullptr;
        uint32_t length = 0;
        ok = PLXStringGetText(keys[i], &s, &length) == kNoErr;
        if (i) *out += ",";
        *out += "[\"" + Hex(s, length) + "\",";
        ok = ok && Canon(values[i], out);
        *out += "]";
      }
      std::free(keys);
      std::free(values);
      *out += "]]";
      return ok;
    }
  }
  return false;
}

// Small builders for the cases below; each takes over the references it is
// given.
PLXObject* Str(const std::string& text) {
  PLXObject* o = nullptr;
  PLXStringCreate(0, text.data(), static_cast<int32_t>(text.size()), &o);
  return o;
}

PLXObject* Num(int32_t value) {
  PLXObject* o = nullptr;
  PLXNumberCreate(0, value, &o);
  return o;
}

PLXObject* Bytes(const std::string& bytes) {
  PLXObject* o = nullptr;
  PLXDataCreate(0, kPLXDataKindBytes, bytes.data(), static_cast<int32_t>(bytes.size()), &o);
  return o;
}

PLXObject* Date(uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s) {
  PLXDateFields f = {y, mo, d, h, mi, s};
  PLXObject* o = nullptr;
  PLXDateCreate(0, &f, &o);
  return o;
}

// Every builder is called inside the brace list before Arr runs, so the children exist before
// their container.
PLXObject* Arr(std::initializer_list<PLXObject*> items) {
  PLXObject* o = nullptr;
  PLXArrayCreate(0, &kPLXStandardElementCallbacks, &o);
  for (PLXObject* item : items) {
    PLXArrayAppendValue(o, item);
    PLXRelease(item);
  }
  return o;
}

PLXObject* Dict(std::initializer_list<std::pair<std::string, PLXObject*>> entries) {
  PLXObject* o = nullptr;
  // Each entry needs its own key string, which is released once it has been set.
  PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &o);
  for (const auto& entry : entries) {
    PLXObject* key = Str(entry.first);
    PLXDictionarySetValue(o, key, entry.second);
    PLXRelease(key);
    PLXRelease(entry.second);
  }
  return o;
}

// Byte i is (i*53 + n*7) mod 256, so patterns of different lengths already differ at their first
// byte: n=2 starts at 14 and n=3 at 21.
std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 53 + n * 7) & 0xFF);
  return s;
}

// Each name becomes the base of the case's .json, .plist and .plxz files. The cases cover markup
// and entity text in strings and keys, non-ASCII keys, an empty key, integer extremes, and dates
// at years 1 and 9999.
std::vector<std::pair<std::string, PLXObject*>> Cases() {
  std::vector<std::pair<std::string, PLXObject*>> cases;
  cases.emplace_back(
      "station",
      Dict({{"currentProfile", Num(0)},
            {"profiles",
             Arr({Dict({{"name", Str("untitled")},
                        {"raNm", Str("Base Station 1")},
                        {"raCh", Num(11)},
                        {"laIP", Str("10.0.1.1")},
                        {"raWE", Bytes(std::string("\x00\x11\x22\x33\x44", 5))},
                        {"waDC", Arr({Str("a"), Str("b")})}}),
                  Dict({{"name", Str("Office")}, {"raCh", Num(6)}, {"on", Arr({})}})})},
            {"ORBEL-CONFIG", Bytes(Pattern(32))},
            {"made", Date(2004, 6, 15, 12, 30, 45)},
            {"blink", Arr({Dict({}), Arr({Arr({})})})}}));
  cases.emplace_back("empty",
                     Dict({{"a", Arr({})}, {"d", Dict({})}, {"s", Str("")}, {"data", Bytes("")}}));
  cases.emplace_back("empty_dict_root", Dict({}));
  cases.emplace_back("empty_array_root", Arr({}));
  cases.emplace_back("string_root", Str("just text"));
  cases.emplace_back("number_root", Num(7));
  cases.emplace_back("text", Dict({{"lt<gt>amp&", Str("a<b>c&d")},
                                   {"quotes", Str("\"double\" 'single'")},
                                   {"cdata_end", Str("]]>")},
                                   {"entity_text", Str("&amp; &lt; &#13;")},
                                   {"cr", Str("one\rtwo\r\nthree\n")},
                                   {"white", Str("  line1\nline2\ttab  ")},
                                   {"only_space", Str("   ")},
                                   {"Z\xc3\xbcrich", Str("Stra\xc3\x9f" "e")},
                                   {"\xe5\x90\x8d\xe5\x89\x8d", Str("\xe6\x97\xa5\xe6\x9c\xac")},
                                   {"emoji", Str("\xf0\x9f\x93\xb6 signal")}}));
  cases.emplace_back("key_order", Dict({{"b", Num(1)}, {"a", Num(2)}, {"B", Num(3)}, {"\xc3\xa9", Num(4)},
                                        {"aa", Num(5)}, {"", Num(6)}}));
  cases.emplace_back("integers", Arr({Num(0), Num(1), Num(-1), Num(INT32_MAX), Num(INT32_MIN), Num(1000000)}));
  cases.emplace_back("dates", Arr({Date(2001, 1, 1, 0, 0, 0), Date(1999, 12, 31, 23, 59, 59),
                                   Date(2038, 1, 19, 3, 14, 8), Date(9999, 12, 31, 23, 59, 59),
                                   Date(1, 1, 1, 0, 0, 0)}));
  cases.emplace_back("booleans", Arr({kPLXBooleanTrue, kPLXBooleanFalse}));

  PLXObject* lengths = Dict({});
  std::vector<size_t> sizes;
  // Each run of ten consecutive lengths covers all three remainders mod 3, and 1000 adds a long
  // value.
  for (size_t n = 0; n < 12; ++n) sizes.push_back(n);
  for (size_t n = 50; n < 60; ++n) sizes.push_back(n);
  for (size_t n = 104; n < 114; ++n) sizes.push_back(n);
  for (size_t n : {160, 161, 162, 1000}) sizes.push_back(n);
  for (size_t n : sizes) {
    char key[16];
    // Keys are padded to three digits, so length 7 becomes "len007".
    std::snprintf(key, sizeof key, "len%03zu", n);
    PLXObject* k = Str(key);
    PLXObject* v = Bytes(Pattern(n));
    PLXDictionarySetValue(lengths, k, v);
    PLXRelease(k);
    PLXRelease(v);
  }
  cases.emplace_back("data_lengths", lengths);
  // Data deep inside containers: its base64 lines carry the deeper indent.
  cases.emplace_back("data_indented", Arr({Arr({Dict({{"d", Bytes(Pattern(55))}})}), Bytes(Pattern(109))}));

  // The deepest nesting the reader accepts.
  PLXObject* deep = Str("bottom");
  // Wraps the string once per pass, in an array at odd depths and in a dictionary with key "k" at
  // even depths. That gives kPLXMaxNestingDepth levels, counting the string itself.
  for (int32_t depth = 1; depth < kPLXMaxNestingDepth; ++depth) deep = depth % 2 ? Arr({deep}) : Dict({{"k", deep}});
  cases.emplace_back("deepest", deep);
  return cases;
}

// Exit codes: 2 for an unreadable file, 1 for a reader error (printed as "error N") or a value
// Canon cannot render, and 0 otherwise. The canonical line goes to stdout for the script.
int Dump(const std::string& path, bool compressed) {
  std::string bytes;
  if (!ReadFile(path, &bytes)) return 2;
  PLXObject* object = nullptr;
  StatusCode err = PLXCreateFromXMLData(0, compressed ? kPLXXMLOptionCompressed : kPLXXMLOptionPlain, bytes.data(),
                                        bytes.size(), &object);
  if (err) {
    std::printf("error %d\n", static_cast<int>(err));
    return 1;
  }
  std::string canon;
  bool ok = Canon(object, &canon);
  PLXRelease(object);
  std::printf("%s\n", canon.c_str());
  return ok ? 0 : 1;
}

// Returns 1 when serialisation fails and 2 when the file cannot be written.
int WriteDocument(PLXObject* object, int32_t option, const std::string& path) {
  PLXObject* data = nullptr;
  StatusCode err = PLXCreateXMLData(0, object, option, &data);
  if (err) {
    std::printf("error %d writing %s\n", static_cast<int>(err), path.c_str());
    return 1;
  }
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  PLXDataGetBytes(data, &bytes, &length);
  bool ok = WriteFile(path, bytes, length);
  PLXRelease(data);
  return ok ? 0 : 2;
}

// A case that could not be canonicalised sets status 1, but the loop still writes its files and
// moves on. status ends as the last nonzero code seen.
int Write(const std::string& dir) {
  int status = 0;
  for (auto& c : Cases()) {
    std::string base = dir + "/" + c.first;
    std::string canon;
    if (!c.second || !Canon(c.second, &canon)) {
      std::printf("case %s could not be built\n", c.first.c_str());
      status = 1;
    }
    canon += "\n";
    if (!WriteFile(base + ".json", canon.data(), canon.size())) status = 2;
    // The same object is written twice, plain and as a container, so the script can check both
    // against one .json.
    if (int s = WriteDocument(c.second, kPLXXMLOptionPlain, base + ".plist")) status = s;
    if (int s = WriteDocument(c.second, kPLXXMLOptionCompressed, base + ".plxz")) status = s;
    PLXRelease(c.second);
  }
  return status;
}

// Reads only plain documents and writes the result back in plain form.
int Roundtrip(const std::string& in, const std::string& out) {
  std::string bytes;
  if (!ReadFile(in, &bytes)) return 2;
  PLXObject* object = nullptr;
  StatusCode err = PLXCreateFromXMLData(0, kPLXXMLOptionPlain, bytes.data(), bytes.size(), &object);
  if (err) {
    std::printf("error %d reading %s\n", static_cast<int>(err), in.c_str());
    return 1;
  }
  int status = WriteDocument(object, kPLXXMLOptionPlain, out);
  PLXRelease(object);
  return status;
}

}  // namespace

// "dump" ignores arguments beyond the fourth, and any fourth argument other than "compressed"
// reads plain text. Every other command line prints usage and exits with 2.
int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "dump") == 0)
    return Dump(argv[2], argc >= 4 && std::strcmp(argv[3], "compressed") == 0);
  if (argc == 3 && std::strcmp(argv[1], "write") == 0) return Write(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "roundtrip") == 0) return Roundtrip(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s dump FILE [compressed] | write DIR | roundtrip IN OUT\n", argv[0]);
  return 2;
}
