// The XML writer: exact layout, escaping, text XML cannot carry, limits and
// failure paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "PlistXMLTestSupport.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListFormat.h"

namespace {

// Drives the property-list XML writer through PLXCreateXMLData, mostly via the fixture's WriteXML
// and Document helpers, and checks byte-exact output, escaping, key order, refusal of text XML
// cannot hold, the nesting limit, cycles, appending with PLXWriteXMLObject, argument errors, the
// compressed option and allocation failures. Values are built with PLXCreateWithFormat, whose
// format letters pair in order with the arguments that follow. Several tests feed the writer's
// output back through ReadXML to show it round-trips. Failure cases check both the status code and
// that no output object is left behind.
class XMLWriter : public PlistTest {};

// Nested containers indent one tab per level, an empty array or dict is a single self-closing tag,
// and a blank line follows every dict value but the last. INT32_MIN shows the full negative range
// is printed. In the string, <, > and & become entities while both kinds of quote pass unchanged.
// Data is base64 inside its own indented block: the four bytes 0, 1, 2, 3 encode to AAECAw==.
TEST_F(XMLWriter, LaysOutEveryTypeExactly) {
  Ref inner(NewArray());
  Ref empty(NewDictionary());
  Ref root;
  uint8_t bytes[] = {0, 1, 2, 3};
  PLXDateFields when = {2004, 6, 15, 12, 30, 5};
  Ref date;
  ASSERT_EQ(PLXDateCreate(0, &when, date.out()), kNoErr);
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "{k[ibboo]kdkoks}", "array", INT32_MIN, 1, 0, inner.get(),
                                empty.get(), "data", bytes, 4, "date", date.get(), "name", "a <b> & \"c\" 'd'"),
            kNoErr);
  EXPECT_EQ(WriteXML(root.get()), Document("<dict>\n"
                                           "\t<key>array</key>\n"
                                           "\t<array>\n"
                                           "\t\t<integer>-2147483648</integer>\n"
                                           "\t\t<true/>\n"
                                           "\t\t<false/>\n"
                                           "\t\t<array/>\n"
                                           "\t\t<dict/>\n"
                                           "\t</array>\n"
                                           "\n"
                                           "\t<key>data</key>\n"
                                           "\t<data>\n"
                                           "\tAAECAw==\n"
                                           "\t</data>\n"
                                           "\n"
                                           "\t<key>date</key>\n"
                                           "\t<date>2004-06-15T12:30:05Z</date>\n"
                                           "\n"
                                           "\t<key>name</key>\n"
                                           "\t<string>a &lt;b&gt; &amp; \"c\" 'd'</string>\n"
                                           "</dict>\n"));
}

// With nothing inside, even a top-level container collapses to one self-closing line.
TEST_F(XMLWriter, EmptyContainersAtTheTopAreOneLine) {
  Ref dict(NewDictionary());
  Ref array(NewArray());
  EXPECT_EQ(WriteXML(dict.get()), Document("<dict/>\n"));
  EXPECT_EQ(WriteXML(array.get()), Document("<array/>\n"));
}

// 55 bytes of 0xFF: the first 54 encode to 72 '/' characters, filling one line, and the last byte
// alone gives /w==. Both base64 lines carry the data element's own two-tab indent, not one level
// more.
TEST_F(XMLWriter, DataLinesCarryTheElementsIndent) {
  std::string bytes(55, '\xff');
  Ref root;
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "[[d]]", bytes.data(), 55), kNoErr);
  std::string line(72, '/');
  EXPECT_EQ(WriteXML(root.get()), Document("<array>\n"
                                           "\t<array>\n"
                                           "\t\t<data>\n"
                                           "\t\t" + line + "\n"
                                           "\t\t/w==\n"
                                           "\t\t</data>\n"
                                           "\t</array>\n"
                                           "</array>\n"));
}

// Keys compare as unsigned bytes: the empty key sorts first, B (0x42) before a (0x61), a before
// its extension aa, and the two-byte key starting 0xC3 after every ASCII key, where a signed char
// comparison would put it first.
TEST_F(XMLWriter, KeysGoInUnsignedByteOrder) {
  Ref root;
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "{kikikikikiki}", "b", 1, "\xc3\xa9", 2, "a", 3, "B", 4, "aa", 5, "",
                                6),
            kNoErr);
  std::string doc = WriteXML(root.get());
  const char* order[] = {"<key></key>", "<key>B</key>", "<key>a</key>", "<key>aa</key>", "<key>b</key>",
                         "<key>\xc3\xa9</key>"};
  // Each key is searched from where the previous one was found, so any misplaced key makes find
  // fail.
  size_t at = 0;
  for (const char* key : order) {
    size_t found = doc.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " out of order in\n" << doc;
    at = found;
  }
}

// A bare CR would become LF under an XML reader's line-end normalisation, so the writer emits
// &#13;; the string read back keeps both CRs, while the real LF stays literal.
TEST_F(XMLWriter, CarriageReturnSurvivesAsACharacterReference) {
  Ref s(NewString("one\rtwo\r\n"));
  std::string doc = WriteXML(s.get());
  EXPECT_EQ(doc, Document("<string>one&#13;two&#13;\n</string>\n"));
  Ref back;
  ASSERT_EQ(ReadXML(doc, back.out()), kNoErr);
  EXPECT_EQ(TextOf(back.get()), "one\rtwo\r\n");
}

// Each bad string is tried both as a string value and as a dict key; either way the write fails
// with kMalformedErr and the out pointer stays null.
TEST_F(XMLWriter, RefusesTextThatXMLCannotCarry) {
  const char* bad[] = {
      "bell\x07",          // C0 control
      "nul\x01",           // C0 control
      "\xff",              // never UTF-8
      "\xc3",              // cut short
      "\xc0\xaf",          // overlong
      "\xed\xa0\x80",      // surrogate
      "\xef\xbf\xbe",      // U+FFFE
      "\xf4\x90\x80\x80",  // past U+10FFFF
  };
  for (const char* text : bad) {
    Ref s(NewString(text));
    Ref inKey;
    ASSERT_EQ(PLXCreateWithFormat(0, inKey.out(), "{ki}", text, 1), kNoErr);
    for (PLXObject* object : {s.get(), inKey.get()}) {
      PLXObject* data = nullptr;
      EXPECT_EQ(PLXCreateXMLData(0, object, kPLXXMLOptionPlain, &data), kMalformedErr) << text;
      EXPECT_EQ(data, nullptr);
    }
  }
  // Tab, LF and well-formed multi-byte sequences up to the highest allowed code point still write.
  Ref fine(NewString("tab\t lf\n \xf4\x8f\xbf\xbf \xef\xbf\xbd \xe2\x82\xac"));
  EXPECT_NE(WriteXML(fine.get()), "");
}

TEST_F(XMLWriter, NestingIsLimitedToWhatTheReaderAccepts) {
  Ref root(NewString("leaf"));
  // Starting from the leaf, the loop wraps it in kPLXMaxNestingDepth - 1 arrays; the swap leaves
  // the newest outer array in root for the next round.
  for (int32_t depth = 1; depth < kPLXMaxNestingDepth; ++depth) {
    Ref holder;
    ASSERT_EQ(PLXCreateWithFormat(0, holder.out(), "[o]", root.get()), kNoErr);
    std::swap(root.object, holder.object);
  }
  // At this depth the document writes and reads back to an equal value, so the writer's limit
  // matches the reader's.
  std::string doc = WriteXML(root.get());
  Ref back;
  ASSERT_EQ(ReadXML(doc, back.out()), kNoErr);
  EXPECT_EQ(PLXEqual(back.get(), root.get()), kNoErr);

  Ref deeper;
  // One more array makes the writer refuse with kRangeErr and produce no text.
  ASSERT_EQ(PLXCreateWithFormat(0, deeper.out(), "[o]", root.get()), kNoErr);
  StatusCode status = kNoErr;
  EXPECT_EQ(WriteXML(deeper.get(), kPLXXMLOptionPlain, &status), "");
  EXPECT_EQ(status, kRangeErr);
}

// An array appended to itself would recurse without end; the writer stops with kRangeErr, the same
// status as the depth limit. Emptying the array afterwards removes the self-reference before the
// Ref leaves scope.
TEST_F(XMLWriter, AnArrayHoldingItselfIsRefusedNotRecursedForever) {
  Ref array(NewArray());
  ASSERT_EQ(PLXArrayAppendValue(array.get(), array.get()), kNoErr);
  StatusCode status = kNoErr;
  WriteXML(array.get(), kPLXXMLOptionPlain, &status);
  EXPECT_EQ(status, kRangeErr);
  ASSERT_EQ(PLXArrayRemoveAllValues(array.get()), kNoErr);
}

// PLXWriteXMLObject appends to existing data and indents every line by the given level: at level 2
// the array gets two tabs and its string three. A failing write must leave no partial element
// behind, and a target that is not data gives kTypeErr.
TEST_F(XMLWriter, WriteObjectAppendsAtItsLevelAndLeavesDataAloneOnFailure) {
  Ref data(NewData("head\n"));
  Ref array;
  ASSERT_EQ(PLXCreateWithFormat(0, array.out(), "[s]", "x"), kNoErr);
  ASSERT_EQ(PLXWriteXMLObject(array.get(), 2, data.get()), kNoErr);
  EXPECT_EQ(BytesOf(data.get()), "head\n\t\t<array>\n\t\t\t<string>x</string>\n\t\t</array>\n");

  Ref bad;
  ASSERT_EQ(PLXCreateWithFormat(0, bad.out(), "[ss]", "fine", "bell\x07"), kNoErr);
  EXPECT_EQ(PLXWriteXMLObject(bad.get(), 0, data.get()), kMalformedErr);
  EXPECT_EQ(BytesOf(data.get()), "head\n\t\t<array>\n\t\t\t<string>x</string>\n\t\t</array>\n");
  EXPECT_EQ(PLXWriteXMLObject(array.get(), 0, array.get()), kTypeErr);
}

TEST_F(XMLWriter, ArgumentErrors) {
  Ref s(NewString("x"));
  PLXObject* data = nullptr;
  // A nonzero first argument or a null out pointer is a parameter error, a null object is a type
  // error, and option values 1 and 3 are refused as unsupported; none of these sets data.
  EXPECT_EQ(PLXCreateXMLData(1, s.get(), kPLXXMLOptionPlain, &data), kParamErr);
  EXPECT_EQ(PLXCreateXMLData(0, s.get(), kPLXXMLOptionPlain, nullptr), kParamErr);
  EXPECT_EQ(PLXCreateXMLData(0, nullptr, kPLXXMLOptionPlain, &data), kTypeErr);
  EXPECT_EQ(PLXCreateXMLData(0, s.get(), 1, &data), kUnsupportedErr);
  EXPECT_EQ(PLXCreateXMLData(0, s.get(), 3, &data), kUnsupportedErr);
  EXPECT_EQ(data, nullptr);
}

// The compressed form begins with the four bytes plxz and is at least eight bytes long;
// decompressing it gives back exactly the plain document. The buffer from PLXDecompressData is
// freed with std::free.
TEST_F(XMLWriter, CompressedOptionWrapsThePlainDocument) {
  Ref root;
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "{ksk[ii]}", "name", "Base Station", "list", 1, 2), kNoErr);
  std::string plain = WriteXML(root.get());
  std::string packed = WriteXML(root.get(), kPLXXMLOptionCompressed);
  ASSERT_GE(packed.size(), 8u);
  EXPECT_EQ(packed.substr(0, 4), "plxz");
  uint8_t* out = nullptr;
  size_t outLength = 0;
  ASSERT_EQ(PLXDecompressData(packed.data(), packed.size(), &out, &outLength), kNoErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), outLength), plain);
  std::free(out);
}

// Every allocation made during the write is failed in turn; each such call must leave data null,
// and at least one allocation must have been hit. Whatever data holds after the run is released.
TEST_F(XMLWriter, EveryFailedAllocationIsReportedAndLeavesNothing) {
  Ref root;
  ASSERT_EQ(PLXCreateWithFormat(0, root.out(), "{k[is]kdk{kb}}", "a", 1, "two", "b", "xyz", 3, "c", "d", 1),
            kNoErr);
  PLXObject* data = nullptr;
  int failures = FailEachAllocationInTurn(
      [&] { return PLXCreateXMLData(0, root.get(), kPLXXMLOptionPlain, &data); }, [&] { return data == nullptr; });
  EXPECT_GT(failures, 0);
  PLXRelease(data);
}

}  // namespace
