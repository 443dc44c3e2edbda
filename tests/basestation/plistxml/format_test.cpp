// Format strings: building nested containers from argument lists and taking
// typed values out of a dictionary.
#include <gtest/gtest.h>

#include "PlistXMLTestSupport.h"
#include "basestation/core/PropertyListFormat.h"

namespace {

// Runs the format tests on the PlistTest fixture.
class Format : public PlistTest {};

// The built object, as the body of its XML document.
std::string Shape(PLXObject* object) {
  // If writing fails, WriteXML returns an empty string, which cannot start with the head, so
  // "<unwritable>" comes back and the comparison fails readably.
  std::string doc = WriteXML(object);
  std::string head = kDocumentHead;
  if (doc.compare(0, head.size(), head) != 0) return "<unwritable>";
  // The trailing 9 characters are "</plist>\n", so only the body is left.
  return doc.substr(head.size(), doc.size() - head.size() - 9);
}

TEST_F(Format, ChangeReportSkeletonHandsOutItsInnerDictionaries) {
  Ref report;
  PLXObject* changed = nullptr;
  PLXObject* unchanged = nullptr;
  // Each "{@}" makes an empty dictionary and stores a pointer to it through the next argument.
  // These pointers are borrowed from the report, which is why they equal what Lookup returns.
  ASSERT_EQ(PLXCreateWithFormat(0, report.out(), "{k{@}k{@}}", "Changed", &changed, "Unchanged", &unchanged), kNoErr);
  EXPECT_EQ(changed, Lookup(report.get(), "Changed"));
  EXPECT_EQ(unchanged, Lookup(report.get(), "Unchanged"));
  EXPECT_NE(changed, unchanged);

  Ref now(NewNumber(6));
  Ref before(NewNumber(11));
  Ref current(NewString("Current"));
  Ref previous(NewString("Previous"));
  // "C" takes a 32-bit code as a key, written as four characters: 0x72614368 becomes "raCh", as
  // the expected XML shows. "O" takes an object used as a key and "o" an object value, so this
  // adds a dictionary with Current = 6 and Previous = 11.
  ASSERT_EQ(PLXAddWithFormat(0, changed, "C{OoOo}", 0x72614368u, current.get(), now.get(), previous.get(),
                             before.get()),
            kNoErr);
  // "C{}" adds an empty dictionary under raPW, which the writer prints as <dict/>.
  ASSERT_EQ(PLXAddWithFormat(0, changed, "C{}", 0x72615057u), kNoErr);
  ASSERT_EQ(PLXAddWithFormat(0, unchanged, "Co", 0x6C614950u, now.get()), kNoErr);
  // The writer indents one tab per level and puts a blank line between dictionary entries, but
  // none after the last entry.
  EXPECT_EQ(Shape(report.get()),
            "<dict>\n"
            "\t<key>Changed</key>\n"
            "\t<dict>\n"
            "\t\t<key>raCh</key>\n"
            "\t\t<dict>\n"
            "\t\t\t<key>Current</key>\n"
            "\t\t\t<integer>6</integer>\n"
            "\n"
            "\t\t\t<key>Previous</key>\n"
            "\t\t\t<integer>11</integer>\n"
            "\t\t</dict>\n"
            "\n"
            "\t\t<key>raPW</key>\n"
            "\t\t<dict/>\n"
            "\t</dict>\n"
            "\n"
            "\t<key>Unchanged</key>\n"
            "\t<dict>\n"
            "\t\t<key>laIP</key>\n"
            "\t\t<integer>6</integer>\n"
            "\t</dict>\n"
            "</dict>\n");
}

TEST_F(Format, EveryValueLetter) {
  const uint8_t mac[6] = {0x00, 0x0a, 0x95, 0xff, 0x10, 0x2b};
  const uint8_t eight[8] = {1, 2, 3, 4, 0xaa, 0xbb, 0xcc, 0xdd};
  Ref root;
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "[s t i b b c d a m f o [] {Kt}]", "text", "counted text", 7, -5, 2, 0,
                                0x57455020u, "\x01\x02", 2, 0x0201A8C0u, mac, eight, kPLXBooleanTrue, "key!", 3,
                                "v", -1),
            kNoErr);
  EXPECT_EQ(Shape(root.get()),
            "<array>\n"
            "\t<string>text</string>\n"
            "\t<string>counted</string>\n"
            "\t<integer>-5</integer>\n"
            "\t<true/>\n"
            "\t<false/>\n"
            "\t<string>WEP </string>\n"
            "\t<data>\n"
            "\tAQI=\n"
            "\t</data>\n"
            "\t<string>192.168.1.2</string>\n"
            "\t<string>00:0A:95:FF:10:2B</string>\n"
            "\t<string>01:02:03:04:AA:BB:CC:DD</string>\n"
            "\t<true/>\n"
            "\t<array/>\n"
            "\t<dict>\n"
            "\t\t<key>key</key>\n"
            "\t\t<string>v</string>\n"
            "\t</dict>\n"
            "</array>\n");
}

TEST_F(Format, ExportRecordHeaderAndNullObjects) {
  Ref dict(NewDictionary());
  const char header[] = "ORBL-AP-CNFG-HDR0123456789abcdef";
  // "kd" stores the 32 header bytes as data under the text key.
  ASSERT_EQ(PLXAddWithFormat(0, dict.get(), "kd", "ORBEL-CONFIG", header, 32), kNoErr);
  // A null object drops its key: nothing is added and the next key is free.
  ASSERT_EQ(PLXAddWithFormat(0, dict.get(), "Co Ci", 0x73795057u, nullptr, 0x72614368u, 3), kNoErr);
  int32_t count = 0;
  PLXDictionaryGetCount(dict.get(), &count);
  // Two entries means the null object added nothing and the following "Ci" still stored raCh = 3.
  EXPECT_EQ(count, 2);
  // The data holds exactly 32 bytes, without the string literal's terminating NUL.
  EXPECT_EQ(BytesOf(Lookup(dict.get(), "ORBEL-CONFIG")), std::string(header, 32));
}

TEST_F(Format, ErrorsReleaseWhatWasBuilt) {
  Ref number(NewNumber(1));
  Ref array(NewArray());
  PLXObject* out = nullptr;
  // A pointer to plain text, not an object; the builder must refuse it with kTypeErr instead of
  // using it.
  PLXObject* notAnObject = reinterpret_cast<PLXObject*>(const_cast<char*>("garbage"));
  // A stray closer, a dictionary value with no key ("{i}"), two keys in a row, two roots, and an
  // empty format are all kMalformedErr.
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "}"), kMalformedErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "{}}"), kMalformedErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "{i}", 1), kMalformedErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "{kks}", "a", "b", "c"), kMalformedErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "ss", "a", "b"), kMalformedErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, ""), kMalformedErr);
  // A key letter outside a dictionary, or a number given as a key object, is kTypeErr.
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "[ks]", "a", "b"), kTypeErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "ks", "a", "b"), kTypeErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "{O}", number.get()), kTypeErr);
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "{ko}", "a", notAnObject), kTypeErr);
  // A null data pointer deep inside an already half-built tree is kParamErr. out staying null
  // shows the partial tree was dropped, and the same holds for a nonzero first argument.
  EXPECT_EQ(PLXCreateWithFormat(0, &out, "{k[ii]kd}", "a", 1, 2, "b", nullptr, 3), kParamErr);
  EXPECT_EQ(PLXCreateWithFormat(1, &out, "i", 1), kParamErr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(PLXCreateWithFormat(0, nullptr, "i", 1), kParamErr);
  EXPECT_EQ(PLXAddWithFormat(0, nullptr, "i", 1), kParamErr);
  // Adding to a number, which is not a container, is kTypeErr.
  EXPECT_EQ(PLXAddWithFormat(0, number.get(), "i", 1), kTypeErr);
  // A given container keeps what was added before the failure.
  EXPECT_EQ(PLXAddWithFormat(0, array.get(), "i}", 1), kMalformedErr);
  // The integer appended before the stray "}" is still in the array.
  int32_t count = 0;
  PLXArrayGetCount(array.get(), &count);
  EXPECT_EQ(count, 1);
}

TEST_F(Format, GetValuesByKeyAndType) {
  Ref dict;
  // "k[]" pairs the key "list" with an empty array, so "list" is the last argument.
  ASSERT_EQ(PLXCreateWithFormat(0, dict.out(), "{ks ki kb k[]}", "name", "Home", "raCh", 11, "on", 1, "list"),
            kNoErr);
  const char* name = nullptr;
  int32_t channel = 0;
  int32_t on = 0;
  PLXObject* list = nullptr;
  // Each <key:type> converts that key's value into the next pointer argument. The boolean arrives
  // as the int32_t 1, and a bare <list> hands back the object itself, borrowed from the
  // dictionary.
  ASSERT_EQ(PLXGetValuesWithFormat(dict.get(), "name=<name:c-string> ch=<raCh:integer> <on:boolean> <list>", &name,
                                   &channel, &on, &list),
            kNoErr);
  EXPECT_STREQ(name, "Home");
  EXPECT_EQ(channel, 11);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(list, Lookup(dict.get(), "list"));

  // A missing key gives kNotFoundErr, a value of the wrong type kTypeErr, an unknown type name
  // kUnsupportedErr, and an unclosed bracket kMalformedErr.
  struct Case {
    const char* format;
    StatusCode status;
  } cases[] = {
      {"<name:c-string><absent>", kNotFoundErr},
      {"<name:c-string><raCh:c-string>", kTypeErr},
      {"<name:c-string><raCh:float>", kUnsupportedErr},
      {"<name:c-string><raCh", kMalformedErr},
  };
  for (const Case& c : cases) {
    const char* text = nullptr;
    PLXObject* second = nullptr;
    EXPECT_EQ(PLXGetValuesWithFormat(dict.get(), c.format, &text, &second), c.status) << c.format;
    // The first item is valid in every case, so a null text shows that no output is written unless
    // the whole format succeeds.
    EXPECT_EQ(text, nullptr) << "written although the call failed: " << c.format;
  }
  // list is an array, and values can only be taken out of a dictionary, so this is kTypeErr.
  EXPECT_EQ(PLXGetValuesWithFormat(list, "<x>", &list), kTypeErr);
}

}  // namespace
