// The XML reader: round trips, a document written by another implementation,
// and hostile or malformed input.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "PlistXMLTestSupport.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListFormat.h"

namespace {

// Runs the reader tests on the PlistTest fixture.
class XMLReader : public PlistTest {};

// What reading may cost for each byte of text: four pointers, a little more
// than the costliest shape (an empty dictionary) takes.
constexpr double kBytesPerByte = 4 * sizeof(void*);

// Returns an empty string when the fixture cannot be opened, which the tests assert against.
std::string ReadFixture(const char* name) {
  std::string path = std::string(VENTORA_TEST_DATA_DIR) + "/plistxml/" + name;
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

TEST_F(XMLReader, ReadsBackWhatWasWrittenBothForms) {
  Ref root;
  PLXDateFields when = {1999, 12, 31, 23, 59, 59};
  Ref date;
  ASSERT_EQ(PLXDateCreate(0, &when, date.out()), kNoErr);
  // Builds INT32_MAX, text with markup and an entity, a length -1 string, both booleans, an empty
  // dictionary and array, four bytes including 0x00 and 0xff, zero-length data, a date and nested
  // arrays. The tree is then read back in each form.
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "{ki k[s t b b] k{} k[] kd kd ko k{k[[{ks}]]}}", "n", INT32_MAX, "l",
                                "Zürich \"<&>\"", "  tab\tand\nnewline  ", -1, 1, 0, "empty dict", "empty array",
                                "bytes", "\x00\x01\xfe\xff", 4, "none", "", 0, "when", date.get(), "deep", "x", "y",
                                "bottom"),
            kNoErr);
  for (int32_t option : {kPLXXMLOptionPlain, kPLXXMLOptionCompressed}) {
    Ref back;
    ASSERT_EQ(ReadXML(WriteXML(root.get(), option), back.out(), option), kNoErr);
    // PLXEqual returns kNoErr when the two trees match.
    EXPECT_EQ(PLXEqual(root.get(), back.get()), kNoErr) << "option " << option;
  }
}

TEST_F(XMLReader, ReadsADocumentWrittenByPythonsPlistlib) {
  std::string doc = ReadFixture("plistlib-written.plist");
  ASSERT_FALSE(doc.empty());
  Ref root;
  ASSERT_EQ(ReadXML(doc, root.out()), kNoErr);
  EXPECT_EQ(TextOf(Lookup(root.get(), "name")), "Zürich <Büro> & \"Co\"");
  EXPECT_EQ(TextOf(Lookup(root.get(), "blank")), "");
  int32_t channel = 0;
  PLXNumberGetValue(Lookup(root.get(), "channel"), &channel);
  EXPECT_EQ(channel, 11);
  // The reader returns the shared boolean objects, so the values can be compared by pointer.
  EXPECT_EQ(Lookup(root.get(), "enabled"), kPLXBooleanTrue);
  EXPECT_EQ(Lookup(root.get(), "hidden"), kPLXBooleanFalse);
  std::string key;
  // The fixture's data value "key" is expected to hold the 55 bytes 0 to 54 in order.
  for (int i = 0; i < 55; ++i) key += static_cast<char>(i);
  EXPECT_EQ(BytesOf(Lookup(root.get(), "key")), key);
  PLXDateFields made = {};
  ASSERT_EQ(PLXDateGetFields(Lookup(root.get(), "made"), &made), kNoErr);
  EXPECT_EQ(made.year, 2004u);
  EXPECT_EQ(made.second, 45u);
  PLXObject* limits = Lookup(root.get(), "limits");
  int32_t expected[] = {INT32_MAX, INT32_MIN, 0, -1};
  for (int32_t i = 0; i < 4; ++i) {
    PLXObject* n = nullptr;
    int32_t value = 1;
    ASSERT_EQ(PLXArrayGetValueAtIndex(limits, i, &n), kNoErr);
    PLXNumberGetValue(n, &value);
    EXPECT_EQ(value, expected[i]);
  }
  PLXObject* profile = nullptr;
  ASSERT_EQ(PLXArrayGetValueAtIndex(Lookup(root.get(), "profiles"), 0, &profile), kNoErr);
  int32_t count = -1;
  // count starts at -1, so a count call that writes nothing fails the check.
  PLXDictionaryGetCount(Lookup(profile, "empty"), &count);
  EXPECT_EQ(count, 0);
  PLXArrayGetCount(Lookup(profile, "none"), &count);
  EXPECT_EQ(count, 0);
}

TEST_F(XMLReader, AcceptsOtherHeadsAndIgnoresAttributesAndLayout) {
  // Cases include no XML head, a different DOCTYPE and version, blank layout, a comment, a
  // processing instruction, an attribute, CDATA and a character reference. Each must read as the
  // string "x".
  const char* docs[] = {
      "<plist><string>x</string></plist>",
      ("<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//Ventora//Test Document//EN\" \"other.dtd\">"
       "<plist version=\"9\"><string>x</string></plist>"),
      "<!DOCTYPE plist><plist>\n\n  <string>x</string>\n</plist>\n",
      "<plist><!-- note --><?pi data?><string a=\"1\">x</string></plist>",
      "<plist><string><![CDATA[x]]></string></plist>",
      "<plist><string>&#x78;</string></plist>",
  };
  for (const char* doc : docs) {
    Ref object;
    ASSERT_EQ(ReadXML(doc, object.out()), kNoErr) << doc;
    EXPECT_EQ(TextOf(object.get()), "x") << doc;
  }
}

// Elements inside a leaf are never converted; the leaf keeps its own
// characters on both sides of them, whatever they hold.
TEST_F(XMLReader, LeafTextAroundNestedElementsIsTheLeafsOwn) {
  const char* docs[] = {
      "<plist><string>a<x>b</x>c</string></plist>",
      "<plist><string>a<dict><key>k</key><string>b</string></dict>c</string></plist>",
      "<plist><string>a<array><real>1</real><string>b<string>q</string></string></array>c</string></plist>",
  };
  for (const char* doc : docs) {
    Ref object;
    ASSERT_EQ(ReadXML(doc, object.out()), kNoErr) << doc;
    EXPECT_EQ(TextOf(object.get()), "ac") << doc;
  }
  Ref dict;
  // Nested elements are dropped from keys as well, so "k<string>x</string>ey" reads as the key
  // "key" and the value text as "val".
  ASSERT_EQ(ReadXML("<plist><dict><key>k<string>x</string>ey</key><string>v<true/>al</string></dict></plist>",
                    dict.out()),
            kNoErr);
  EXPECT_EQ(TextOf(Lookup(dict.get(), "key")), "val");
}

TEST_F(XMLReader, MalformedDocumentsGiveTheirStatus) {
  // Unclosed or extra roots, an empty or text-only plist, and two values are kMalformedErr; any
  // other root name, including the uppercase "PLIST", is kNoPlistRootErr. A real number is
  // recognised but kUnsupportedErr, while the unknown "float" is malformed. Bad base64, invalid
  // UTF-8, undeclared entities and duplicate attributes are malformed, and dates out of range or
  // without T or Z are kDateErr.
  struct Case {
    const char* doc;
    StatusCode status;
  } cases[] = {
      {"", kMalformedErr},
      {"<plist><string>x</string>", kMalformedErr},
      {"<plist><string>x</plist>", kMalformedErr},
      {"<plist><string>x</string></plist><plist/>", kMalformedErr},
      {"<plist></plist>", kMalformedErr},
      {"<plist>text only</plist>", kMalformedErr},
      {"<plist><true/><false/></plist>", kMalformedErr},
      {"<array><true/></array>", kNoPlistRootErr},
      {"<dict/>", kNoPlistRootErr},
      {"<PLIST><true/></PLIST>", kNoPlistRootErr},
      {"<plist><real>1.5</real></plist>", kUnsupportedErr},
      {"<plist><array><real>1.5</real></array></plist>", kUnsupportedErr},
      {"<plist><float>1</float></plist>", kMalformedErr},
      {"<plist><dict><key>a</key><string>b</string><bogus/><true/></dict></plist>", kMalformedErr},
      {"<plist><dict><key>a</key></dict></plist>", kMalformedErr},
      {"<plist><dict><string>a</string><true/></dict></plist>", kMalformedErr},
      {"<plist><data>=AAA</data></plist>", kMalformedErr},
      {"<plist><data>A</data></plist>", kMalformedErr},
      {"<plist><date>2004-13-01T00:00:00Z</date></plist>", kDateErr},
      {"<plist><date>2004-01-01T24:00:00Z</date></plist>", kDateErr},
      {"<plist><date>2004-01-01 00:00:00Z</date></plist>", kDateErr},
      {"<plist><date>2004-01-01T00:00:00</date></plist>", kDateErr},
      {"<plist><date></date></plist>", kDateErr},
      {"<plist><string>\xff</string></plist>", kMalformedErr},
      {"<plist><string>a&undeclared;b</string></plist>", kMalformedErr},
      {"<plist><string a=\"1\" a=\"2\">x</string></plist>", kMalformedErr},
      // Whether the document parses, then its root, decide before any value
      // that cannot be made, wherever that value stands.
      {"<plist><real>1</real><true/></plist>", kMalformedErr},
      {"<plist><array><real>1</real></array><true/></plist>", kMalformedErr},
      {"<plist><real>1</real></plist><x/>", kMalformedErr},
      {"<plist><array><date>soon</date><string>x</array></plist>", kMalformedErr},
      {"<array><real>1</real></array>", kNoPlistRootErr},
      {"<dict><key>a</key></dict>", kNoPlistRootErr},
      {"<plist><array><date>soon</date><real>1</real></array></plist>", kDateErr},
      {"<plist><dict><key>a</key><key>b</key><true/></dict></plist>", kMalformedErr},
      {"<plist><dict><true/></dict></plist>", kMalformedErr},
  };
  // In the last group, the first bad value in document order decides. With
  // "<date>soon</date><real>1</real>" the result is kDateErr, not kUnsupportedErr.
  for (const Case& c : cases) {
    PLXObject* object = nullptr;
    EXPECT_EQ(ReadXML(c.doc, &object), c.status) << c.doc;
    // No failing read may hand back an object.
    EXPECT_EQ(object, nullptr) << c.doc;
  }
}

TEST_F(XMLReader, EveryTruncationOfADocumentIsRefused) {
  Ref root;
  // Builds name = "Home", list = [7, the data "abc"] and e = {}.
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "{ks k[id] k{}}", "name", "Home", "list", 7, "abc", 3, "e"), kNoErr);
  std::string doc = WriteXML(root.get());
  // The document ends "</plist>\n": only the line feed may go.
  for (size_t length = 0; length + 1 < doc.size(); ++length) {
    PLXObject* object = nullptr;
    // Every shorter prefix, including the empty one, must be refused as malformed.
    EXPECT_EQ(ReadXML(doc.substr(0, length), &object), kMalformedErr) << length;
    EXPECT_EQ(object, nullptr);
  }
}

// Entity declarations live in an internal subset; refusing the subset is what
// keeps an expansion bomb from ever running.
TEST_F(XMLReader, RefusesInternalSubsetsAndEntityTricks) {
  // Entity a holds 10 characters, and each later letter repeats the one before ten times. So &k;,
  // the eleventh level, would expand to 10^11 characters.
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaa\">\n";
  for (char c = 'b'; c <= 'k'; ++c) {
    std::string prev(1, static_cast<char>(c - 1));
    bomb += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) bomb += "&" + prev + ";";
    bomb += "\">\n";
  }
  bomb += "]>\n<plist><string>&k;</string></plist>\n";
  // After the bomb, the cases are an empty subset, an element declaration, an external entity, and
  // an entity that only an external DTD could declare; the last must be refused, not skipped.
  const std::string docs[] = {
      bomb,
      "<!DOCTYPE plist [ ]><plist><true/></plist>",
      "<!DOCTYPE plist [<!ELEMENT plist ANY>]><plist><true/></plist>",
      "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>",
      "<!DOCTYPE plist SYSTEM \"http://www.orbel.com/DTDs/PropertyList-1.0.dtd\">"
      "<plist><string>a&skipped;b</string></plist>",
  };
  for (const std::string& doc : docs) {
    PLXObject* object = nullptr;
    EXPECT_EQ(ReadXML(doc, &object), kMalformedErr) << doc;
    EXPECT_EQ(object, nullptr);
  }
}

TEST_F(XMLReader, NestingDeeperThanTheLimitIsRefused) {
  // Wraps <true/> in depth-1 arrays, so counting plist's value as level 1, the innermost value
  // sits at level depth.
  auto nested = [](int32_t depth) {
    std::string doc = "<plist>";
    for (int32_t i = 1; i < depth; ++i) doc += "<array>";
    doc += "<true/>";
    for (int32_t i = 1; i < depth; ++i) doc += "</array>";
    return doc + "</plist>";
  };
  Ref deepest;
  EXPECT_EQ(ReadXML(nested(kPLXMaxNestingDepth), deepest.out()), kNoErr);
  PLXObject* object = nullptr;
  EXPECT_EQ(ReadXML(nested(kPLXMaxNestingDepth + 1), &object), kMalformedErr);
  // A document far past the limit must be refused in the same way as one just past it.
  EXPECT_EQ(ReadXML(nested(100000), &object), kMalformedErr);
  EXPECT_EQ(object, nullptr);
}

TEST_F(XMLReader, LongArraysAndCollidingKeysReadInLinearTime) {
  // A small container that holds a very long array: each element used to
  // reallocate the whole item vector.
  std::string trues = "<array>";
  // 70000 repetitions of "<true/>" are about 490000 bytes of text, which the assertion below
  // requires to pack into under 4 KiB.
  for (int i = 0; i < 70000; ++i) trues += "<true/>";
  trues += "</array>\n";
  uint8_t* packed = nullptr;
  size_t packedLength = 0;
  std::string document = Document(trues);
  ASSERT_EQ(PLXCompressData(document.data(), document.size(), &packed, &packedLength), kNoErr);
  EXPECT_LT(packedLength, 4096u);
  Ref array;
  ASSERT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, packed, packedLength, array.out()), kNoErr);
  std::free(packed);
  int32_t count = 0;
  ASSERT_EQ(PLXArrayGetCount(array.get(), &count), kNoErr);
  EXPECT_EQ(count, 70000);

  // Keys that share the whole of their class hash: each one read used to
  // walk all those before it.
  const std::vector<std::string> colliding = KeysSharingTheWholeHash(8192);
  std::string keys = "<dict>";
  for (size_t i = 0; i < colliding.size(); ++i)
    keys += "<key>" + colliding[i] + "</key><integer>" + std::to_string(i) + "</integer>";
  keys += "</dict>\n";
  Ref dict;
  ASSERT_EQ(ReadXML(Document(keys), dict.out()), kNoErr);
  ASSERT_EQ(PLXDictionaryGetCount(dict.get(), &count), kNoErr);
  EXPECT_EQ(count, 8192);
  size_t longest = 0;
  // Reaches into the dictionary's bucket array and walks each chain. Every chain must stay under
  // 32 nodes even though the keys share their hash.
  const PLXDictionary* d = static_cast<const PLXDictionary*>(dict.get());
  for (uint32_t b = 0; b < d->bucketCount; ++b) {
    size_t length = 0;
    for (PLXDictionaryNode* node = d->buckets[b]; node; node = node->next) ++length;
    longest = std::max(longest, length);
  }
  EXPECT_LT(longest, 32u);
  int32_t last = -1;
  // The last key still maps to 8191, so no entry was lost among the colliding keys.
  PLXNumberGetValue(Lookup(dict.get(), colliding.back().c_str()), &last);
  EXPECT_EQ(last, 8191);
}

TEST_F(XMLReader, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
  Ref dict;
  ASSERT_EQ(ReadXML(Document("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                             "<key>a</key><integer>3</integer></dict>"),
                    dict.out()),
            kNoErr);
  int32_t count = 0;
  PLXDictionaryGetCount(dict.get(), &count);
  EXPECT_EQ(count, 2);
  int32_t a = 0;
  int32_t b = 0;
  PLXNumberGetValue(Lookup(dict.get(), "a"), &a);
  PLXNumberGetValue(Lookup(dict.get(), "b"), &b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
  // The writer prints a before b, so the repeated key keeps the place of its first appearance with
  // the value of its last.
  EXPECT_EQ(WriteXML(dict.get()), Document("<dict>\n\t<key>a</key>\n\t<integer>3</integer>\n\n"
                                           "\t<key>b</key>\n\t<integer>2</integer>\n</dict>\n"));
}

// However a document is made up, reading it costs memory in proportion to
// its text: each shape below packs as many values into its bytes as it can.
// (expat keeps one copy of the text besides, outside this count.)
TEST_F(XMLReader, MemoryGrowsWithTheTextWhateverItHolds) {
  struct Shape {
    const char* what;
    std::string body;
  };
  // Adds units until the body reaches 200000 bytes, so each shape is about 200 KB of its densest
  // form.
  auto repeat = [](const std::string& open, const std::string& unit, const std::string& close) {
    std::string body = open;
    while (body.size() < 200000) body += unit;
    return body + close;
  };
  std::string entries = "<dict>";
  // Decimal keys that increase never repeat, so every entry stays a separate entry.
  for (int i = 0; entries.size() < 200000; ++i) entries += "<key>" + std::to_string(i) + "</key><true/>";
  entries += "</dict>";
  const Shape shapes[] = {
      {"booleans", repeat("<array>", "<true/>", "</array>")},
      {"empty dictionaries", repeat("<array>", "<dict/>", "</array>")},
      {"empty arrays", repeat("<array>", "<array/>", "</array>")},
      {"empty strings", repeat("<array>", "<string/>", "</array>")},
      {"empty data", repeat("<array>", "<data/>", "</array>")},
      {"integers", repeat("<array>", "<integer/>", "</array>")},
      {"dates", repeat("<array>", "<date>2004-06-15T12:00:00Z</date>", "</array>")},
      {"one-entry dictionaries", repeat("<array>", "<dict><key/><true/></dict>", "</array>")},
      {"dictionary entries", entries},
      {"elements inside a string", repeat("<string>", "<x/>", "</string>")},
  };
  for (const Shape& shape : shapes) {
    const std::string document = Document(shape.body);
    // Counting covers only the read. The peak must stay within four pointers per byte of text: 32
    // bytes per byte with 8-byte pointers, about 6.4 MB for 200 KB.
    PLXStartCountingBytes();
    Ref object;
    const StatusCode status = ReadXML(document, object.out());
    const int64_t peak = PLXStopCountingBytes();
    EXPECT_EQ(status, kNoErr) << shape.what;
    EXPECT_LE(peak, kBytesPerByte * document.size()) << shape.what << ": " << peak << " bytes for " << document.size();
  }
}

// The container's stated length bounds what it can expand to, so a few
// kilobytes can never become a document of millions of elements.
TEST_F(XMLReader, ASmallContainerCannotExpandPastTheBound) {
  // Builds the container by hand, with compress2 at level 9 and an honest big-endian length. The
  // header truly states the document's size, and each "<true/>" adds 7 bytes.
  auto container = [](size_t elements) {
    std::string body = "<array>";
    body.reserve(elements * 7 + 16);
    for (size_t i = 0; i < elements; ++i) body += "<true/>";
    const std::string document = Document(body + "</array>\n");
    uLongf room = compressBound(static_cast<uLong>(document.size()));
    std::string packed(8 + room, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&packed[8]), &room, reinterpret_cast<const Bytef*>(document.data()),
                        static_cast<uLong>(document.size()), 9),
              Z_OK);
    packed.resize(8 + room);
    const uint32_t length = static_cast<uint32_t>(document.size());
    packed.replace(0, 8, std::string{'p', 'l', 'x', 'z', char(length >> 24), char(length >> 16), char(length >> 8),
                                     char(length)});
    return std::make_pair(packed, length);
  };

  // Just past the bound: refused on its header, before anything is inflated.
  auto over = container(kPLXMaxContainedLength / 7);
  ASSERT_GT(over.second, kPLXMaxContainedLength);
  EXPECT_LT(over.first.size(), 8192u);
  PLXObject* object = nullptr;
  EXPECT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, over.first.data(), over.first.size(), &object), kSizeErr);
  EXPECT_EQ(object, nullptr);

  // Just within it: read, at a cost in proportion to the expanded text.
  auto within = container(kPLXMaxContainedLength / 7 - 32);
  ASSERT_LE(within.second, kPLXMaxContainedLength);
  PLXStartCountingBytes();
  Ref array;
  EXPECT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, within.first.data(), within.first.size(), array.out()),
            kNoErr);
  // The memory bound follows the expanded length, not the few kilobytes of the container.
  EXPECT_LE(PLXStopCountingBytes(), kBytesPerByte * within.second);
  int32_t count = 0;
  PLXArrayGetCount(array.get(), &count);
  EXPECT_EQ(count, int32_t(kPLXMaxContainedLength / 7 - 32));
}

TEST_F(XMLReader, ArgumentErrors) {
  const char doc[] = "<plist><true/></plist>";
  PLXObject* object = nullptr;
  // A nonzero first argument, null bytes or a null out pointer are kParamErr, and option value 1
  // is kUnsupportedErr.
  EXPECT_EQ(PLXCreateFromXMLData(1, kPLXXMLOptionPlain, doc, sizeof doc - 1, &object), kParamErr);
  EXPECT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionPlain, nullptr, 0, &object), kParamErr);
  EXPECT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionPlain, doc, sizeof doc - 1, nullptr), kParamErr);
  EXPECT_EQ(PLXCreateFromXMLData(0, 1, doc, sizeof doc - 1, &object), kUnsupportedErr);
  EXPECT_EQ(object, nullptr);
}

TEST_F(XMLReader, CompressedOptionPassesContainerFailuresOn) {
  PLXObject* object = nullptr;
  const char plain[] = "<plist><true/></plist>";
  // With the compressed option, plain text fails on the magic with kNotEqualErr, and the bare
  // magic with no length is kMalformedErr.
  EXPECT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, plain, sizeof plain - 1, &object), kNotEqualErr);
  EXPECT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, "plxz", 4, &object), kMalformedErr);

  uint8_t* packed = nullptr;
  size_t packedLength = 0;
  const char junk[] = "<plist><true/>";
  // This container unpacks correctly, so the kMalformedErr below comes from the unfinished
  // document inside it.
  ASSERT_EQ(PLXCompressData(junk, sizeof junk - 1, &packed, &packedLength), kNoErr);
  EXPECT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, packed, packedLength, &object), kMalformedErr);
  std::free(packed);
  EXPECT_EQ(object, nullptr);
}

TEST_F(XMLReader, EveryFailedAllocationIsReportedAndLeavesNothing) {
  std::string doc = ReadFixture("plistlib-written.plist");
  ASSERT_FALSE(doc.empty());
  PLXObject* object = nullptr;
  // The first lambda runs the read, and the second asks that no object be handed back. The count
  // that FailEachAllocationInTurn returns must exceed 10.
  int failures = FailEachAllocationInTurn([&] { return ReadXML(doc, &object); }, [&] { return object == nullptr; });
  EXPECT_GT(failures, 10);
  // Releases the object that the last read may have left in object.
  PLXRelease(object);
}

}  // namespace
