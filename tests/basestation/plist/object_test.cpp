// The object head, counting, the generic operations and the rules every
// creating call shares.
#include <cstring>
#include <vector>

#include "PlistTestSupport.h"

namespace {

// Checks the object head shared by every plist type (its marker, type id and retain count) and the
// generic calls that read it: type lookup, retain and release, hash, equality and deep copy.
// Static objects, such as the macro-made strings and the two booleans, carry a fixed count that no
// retain or release moves, while heap counts saturate below it. Each generic and type-specific
// call shown validates the head or the type first and returns kTypeErr on a mismatch. Deep copies,
// typed reads and creating calls are checked for their results, their ownership counts and their
// behaviour when allocation fails.
PLX_STATIC_STRING(kNameKey, "name");
PLX_STATIC_STRING(kCurrentProfileKey, "currentProfile");

using PLXObjectTest = PlistTest;

TEST_F(PLXObjectTest, StaticStringIsTheHeadFollowedByItsText) {
  // Compares the raw storage the macro lays out: the head's bytes come first, and the text with
  // its terminating nul follows directly.
  const uint8_t expected[] = {'V', 7, 0xFF, 0x7F, 'n', 'a', 'm', 'e', 0};
  ASSERT_GE(sizeof(kNameKeyStorage), sizeof(expected));
  EXPECT_EQ(std::memcmp(&kNameKeyStorage, expected, sizeof expected), 0);

  uint32_t id = 0;
  ASSERT_EQ(PLXGetTypeID(kCurrentProfileKey, &id), kNoErr);
  EXPECT_EQ(id, kPLXTypeString);
  EXPECT_EQ(TextOf(kCurrentProfileKey), "currentProfile");
  // A static string refuses new text with kImmutableErr and keeps its own.
  EXPECT_EQ(PLXStringSetText(kNameKey, "other", -1), kImmutableErr);
  EXPECT_EQ(TextOf(kNameKey), "name");
}

TEST_F(PLXObjectTest, StaticObjectsAreNeverCountedOrFreed) {
  for (PLXObject* object : {kNameKey, kPLXBooleanTrue, kPLXBooleanFalse}) {
    // 40000 releases and 10 retains on each static object leave its marker and count exactly as
    // they were.
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(PLXRelease(object), kNoErr);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(PLXRetain(object), kNoErr);
    EXPECT_EQ(object->marker, kPLXMarkerAlive);
    EXPECT_EQ(object->retainCount, kPLXStaticRetainCount);
  }
  EXPECT_EQ(TextOf(kNameKey), "name");
}

TEST_F(PLXObjectTest, RetainAndReleaseCount) {
  PLXObject* s = NewString("x");
  EXPECT_EQ(s->retainCount, 1);
  PLXRetain(s);
  PLXRetain(s);
  EXPECT_EQ(s->retainCount, 3);
  PLXRelease(s);
  PLXRelease(s);
  EXPECT_EQ(s->retainCount, 1);
  EXPECT_EQ(TextOf(s), "x");
  EXPECT_EQ(PLXRelease(s), kNoErr);  // frees; the fixture checks nothing is left
}

TEST_F(PLXObjectTest, CountStopsBelowTheStaticMark) {
  PLXObject* s = NewString("popular");
  // After 40000 retains, the count stops at the saturation mark instead of reaching the static
  // mark.
  for (int i = 0; i < 40000; ++i) ASSERT_EQ(PLXRetain(s), kNoErr);
  EXPECT_EQ(s->retainCount, kPLXSaturatedRetainCount);
  EXPECT_EQ(TextOf(s), "popular");  // still read as a heap string
  // Stuck: more releases than counted retains cannot free it under a holder.
  for (int i = 0; i < 40000; ++i) PLXRelease(s);
  // A saturated count no longer falls, so 40000 releases leave the string readable.
  EXPECT_EQ(TextOf(s), "popular");
  s->retainCount = 1;  // only so that the test can free it
  PLXRelease(s);
}

TEST_F(PLXObjectTest, HeadChecksRejectNonObjects) {
  // A head with the freed marker, one with a type id past the last (7 is PLXString), and one with
  // type 0, the invalid slot.
  PLXObject dead = {kPLXMarkerFreed, kPLXTypeNumber, 1};
  PLXObject badType = {kPLXMarkerAlive, 8, 1};
  PLXObject noType = {kPLXMarkerAlive, 0, 1};
  uint32_t id = 0;
  uint32_t hash = 0;
  PLXObject* copy = nullptr;
  PLXObject* n = NewNumber(1);
  // Every generic call rejects all four heads alike, in either argument of PLXEqual.
  for (PLXObject* bad : {static_cast<PLXObject*>(nullptr), &dead, &badType, &noType}) {
    EXPECT_EQ(PLXGetTypeID(bad, &id), kTypeErr);
    EXPECT_EQ(PLXRetain(bad), kTypeErr);
    EXPECT_EQ(PLXRelease(bad), kTypeErr);
    EXPECT_EQ(PLXEqual(bad, n), kTypeErr);
    EXPECT_EQ(PLXEqual(n, bad), kTypeErr);
    EXPECT_EQ(PLXHash(bad, &hash), kTypeErr);
    EXPECT_EQ(PLXCreateCopy(bad, &copy), kTypeErr);
  }
  // A rejected release leaves the count alone.
  EXPECT_EQ(dead.retainCount, 1);
  // A valid object with a null out pointer is a parameter error instead.
  EXPECT_EQ(PLXGetTypeID(n, nullptr), kParamErr);
  EXPECT_EQ(PLXHash(n, nullptr), kParamErr);
  EXPECT_EQ(PLXCreateCopy(n, nullptr), kParamErr);
  PLXRelease(n);
}

TEST_F(PLXObjectTest, TypeSpecificOperationsRejectOtherTypes) {
  PLXObject* n = NewNumber(5);
  PLXObject* s = NewString("s");
  int32_t count = 0;
  PLXObject* out = nullptr;
  const char* text = nullptr;
  uint8_t* bytes = nullptr;
  PLXDateFields fields = {};
  int32_t value = 0;
  // Each type-specific call checks the class before acting, so the wrong type is refused and s
  // keeps its text.
  EXPECT_EQ(PLXArrayGetCount(n, &count), kTypeErr);
  EXPECT_EQ(PLXArrayAppendValue(n, s), kTypeErr);
  EXPECT_EQ(PLXArrayRemoveValueAtIndex(s, 0), kTypeErr);
  EXPECT_EQ(PLXDictionaryGetCount(n, &count), kTypeErr);
  EXPECT_EQ(PLXDictionaryGetValue(s, s, &out), kTypeErr);
  EXPECT_EQ(PLXDictionarySetValue(s, s, n), kTypeErr);
  EXPECT_EQ(PLXDataGetBytes(s, &bytes, nullptr), kTypeErr);
  EXPECT_EQ(PLXDataAppendBytes(s, "x", 1), kTypeErr);
  EXPECT_EQ(PLXDateGetFields(n, &fields), kTypeErr);
  EXPECT_EQ(PLXNumberGetValue(s, &value), kTypeErr);
  EXPECT_EQ(PLXNumberSetValue(s, 1), kTypeErr);
  EXPECT_EQ(PLXStringGetText(n, &text, nullptr), kTypeErr);
  EXPECT_EQ(PLXStringSetText(n, "x", 1), kTypeErr);
  EXPECT_EQ(TextOf(s), "s");
  PLXRelease(n);
  PLXRelease(s);
}

TEST_F(PLXObjectTest, ClassTableNamesEveryType) {
  const char* names[] = {"<invalid>", "PLXArray",      "PLXBoolean", "PLXData",
                         "PLXDate",   "PLXDictionary", "PLXNumber",  "PLXString"};
  // Type ids index the class table: 0 is the invalid slot, and the rest follow the alphabetical
  // order of the class names.
  for (int id = 0; id < kPLXTypeCount; ++id) EXPECT_STREQ(kPLXClassTable[id].name, names[id]);
  EXPECT_EQ(PLXDataGetTypeID(), 3u);
  EXPECT_EQ(PLXStringGetTypeID(), 7u);
}

TEST_F(PLXObjectTest, FNV1KnownValues) {
  // FNV-1 (multiply, then XOR), 32 bits.
  EXPECT_EQ(PLXHashFNV1("", 0), 0x811C9DC5u);
  EXPECT_EQ(PLXHashFNV1("a", 1), 0x050C5D7Eu);
  EXPECT_EQ(PLXHashFNV1("foobar", 6), 0x31F0B262u);
}

TEST_F(PLXObjectTest, HashesByClass) {
  PLXObject* s = NewString("foobar");
  PLXObject* n = NewNumber(-2);
  PLXObject* d = NewData("a");
  PLXObject* a = NewArray();
  PLXArrayAppendValue(a, s);
  PLXArrayAppendValue(a, n);
  PLXDateFields fields = {2026, 12, 12, 14, 30, 5};
  PLXObject* date = nullptr;
  ASSERT_EQ(PLXDateCreate(0, &fields, &date), kNoErr);
  uint32_t hash = 0;
  PLXHash(s, &hash);
  // A string hashes as FNV-1 of its text, static or heap alike.
  EXPECT_EQ(hash, 0x31F0B262u);
  PLXHash(kNameKey, &hash);
  EXPECT_EQ(hash, PLXHashFNV1("name", 4));
  PLXHash(n, &hash);
  // A number hashes to its value as 32 bits, so -2 gives 0xFFFFFFFE.
  EXPECT_EQ(hash, 0xFFFFFFFEu);
  PLXHash(d, &hash);
  // Data hashes as FNV-1 of its bytes, matching the "a" value above.
  EXPECT_EQ(hash, 0x050C5D7Eu);
  PLXHash(a, &hash);
  // An array hashes to its element count, here 2.
  EXPECT_EQ(hash, 2u);
  PLXHash(date, &hash);
  // A date sums its six fields: 2026 + 12 + 12 + 14 + 30 + 5 = 2099.
  EXPECT_EQ(hash, 2026u + 12 + 12 + 14 + 30 + 5);
  PLXHash(kPLXBooleanTrue, &hash);
  // A boolean hashes to its own address.
  EXPECT_EQ(hash, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(kPLXBooleanTrue)));
  for (PLXObject* o : {s, n, d, a, date}) PLXRelease(o);
}

TEST_F(PLXObjectTest, EqualityAcrossTypesAndContents) {
  PLXObject* one = NewNumber(1);
  PLXObject* otherOne = NewNumber(1);
  PLXObject* two = NewNumber(2);
  PLXObject* heapName = NewString("name");
  PLXObject* text1 = NewData("1");
  PLXObject* embedded = nullptr;
  // Five bytes with an embedded nul: the length, not the nul, ends the text, so it differs from
  // name.
  ASSERT_EQ(PLXStringCreate(0, "na\0me", 5, &embedded), kNoErr);
  EXPECT_EQ(PLXEqual(one, one), kNoErr);
  EXPECT_EQ(PLXEqual(one, otherOne), kNoErr);
  EXPECT_EQ(PLXEqual(one, two), kNotEqualErr);
  EXPECT_EQ(PLXEqual(heapName, kNameKey), kNoErr);  // static and heap strings of one text
  EXPECT_EQ(PLXEqual(heapName, embedded), kNotEqualErr);
  EXPECT_EQ(PLXEqual(one, text1), kNotEqualErr);  // different types
  EXPECT_EQ(PLXEqual(kPLXBooleanTrue, kPLXBooleanTrue), kNoErr);
  EXPECT_EQ(PLXEqual(kPLXBooleanTrue, kPLXBooleanFalse), kNotEqualErr);  // identity
  for (PLXObject* o : {one, otherOne, two, heapName, text1, embedded}) PLXRelease(o);
}

TEST_F(PLXObjectTest, DeepCopyOfNestedCollections) {
  // {"list": [1, "two", <data>, true, {"date": date}], "name": "x"}
  PLXObject* root = NewDictionary();
  PLXObject* list = NewArray();
  PLXObject* inner = NewDictionary(7);
  PLXObject* one = NewNumber(1);
  PLXObject* two = NewString("two");
  PLXObject* data = NewData(std::string("\0\1\2", 3));
  PLXDateFields fields = {2001, 1, 1, 0, 0, 0};
  PLXObject* date = nullptr;
  PLXDateCreate(0, &fields, &date);
  PLXObject* x = NewString("x");
  PLXObject* dateKey = NewString("date");
  PLXDictionarySetValue(inner, dateKey, date);
  for (PLXObject* o : {one, two, data, kPLXBooleanTrue, inner}) PLXArrayAppendValue(list, o);
  PLXDictionarySetValue(root, kNameKey, x);
  PLXObject* listKey = NewString("list");
  PLXDictionarySetValue(root, listKey, list);
  // Drop the creating references: the collections hold their own.
  for (PLXObject* o : {list, inner, one, two, data, date, x, listKey, dateKey}) PLXRelease(o);

  PLXObject* copy = nullptr;
  ASSERT_EQ(PLXCreateCopy(root, &copy), kNoErr);
  EXPECT_NE(copy, root);
  EXPECT_EQ(PLXEqual(copy, root), kNoErr);
  // The copy is a new root with a single reference, yet equal in content.
  EXPECT_EQ(copy->retainCount, 1);

  PLXObject* copiedList = nullptr;
  ASSERT_EQ(PLXDictionaryGetValueForKeyText(copy, "list", -1, &copiedList), kNoErr);
  EXPECT_NE(copiedList, list);
  PLXObject* element = nullptr;
  PLXArrayGetValueAtIndex(copiedList, 3, &element);
  EXPECT_EQ(element, kPLXBooleanTrue);  // booleans are shared
  PLXArrayGetValueAtIndex(copiedList, 0, &element);
  // Index 0 is a fresh number owned only by the copied list.
  EXPECT_NE(element, one);
  EXPECT_EQ(element->retainCount, 1);
  // The copy is independent: changing it leaves the original alone.
  PLXNumberSetValue(element, 99);
  EXPECT_EQ(PLXEqual(copy, root), kNotEqualErr);
  PLXObject* copiedName = nullptr;
  PLXDictionaryGetValue(copy, kNameKey, &copiedName);
  // Strings are copied too, even though root still holds x.
  EXPECT_NE(copiedName, x);
  EXPECT_EQ(TextOf(copiedName), "x");

  PLXRelease(root);
  PLXRelease(copy);
}

TEST_F(PLXObjectTest, DeepCopyFailsCleanlyWhenMemoryRunsOut) {
  PLXObject* root = NewDictionary();
  PLXObject* list = NewArray();
  for (int i = 0; i < 3; ++i) {
    PLXObject* n = NewNumber(i);
    PLXArrayAppendValue(list, n);
    PLXRelease(n);
  }
  PLXDictionarySetValue(root, kNameKey, list);
  PLXRelease(list);
  PLXObject* copy = nullptr;
  // Each failed run must leave copy null, and there are more than five allocation points to fail.
  // Once none fails, the copy equals root.
  int failures = FailEachAllocationInTurn([&] { return PLXCreateCopy(root, &copy); },
                                          [&] { return copy == nullptr; });
  EXPECT_GT(failures, 5);
  EXPECT_EQ(PLXEqual(copy, root), kNoErr);
  PLXRelease(copy);
  PLXRelease(root);
}

TEST_F(PLXObjectTest, CopyOfRawPointerCollectionFails) {
  PLXObject* raw = nullptr;
  // Null element callbacks let the array hold an int's address, which the deep copy refuses with
  // kTypeErr, writing null.
  ASSERT_EQ(PLXArrayCreate(0, nullptr, &raw), kNoErr);
  int notAnObject = 0;
  PLXArrayAppendValue(raw, reinterpret_cast<PLXObject*>(&notAnObject));
  PLXObject* copy = nullptr;
  EXPECT_EQ(PLXCreateCopy(raw, &copy), kTypeErr);
  EXPECT_EQ(copy, nullptr);
  PLXRelease(raw);
}

TEST_F(PLXObjectTest, CopiesOfScalars) {
  PLXDateFields fields = {1999, 12, 31, 23, 59, 59};
  PLXObject* date = nullptr;
  PLXDateCreate(0, &fields, &date);
  PLXObject* empty = NewData("");
  // Even a static string copies to a new heap object with count 1, and empty data copies as well.
  for (PLXObject* original : {kNameKey, date, empty}) {
    PLXObject* copy = nullptr;
    ASSERT_EQ(PLXCreateCopy(original, &copy), kNoErr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->retainCount, 1);
    EXPECT_EQ(PLXEqual(copy, original), kNoErr);
    PLXRelease(copy);
  }
  PLXRelease(date);
  PLXRelease(empty);
}

TEST_F(PLXObjectTest, TypedValues) {
  PLXObject* n = NewNumber(-42);
  PLXObject* s = NewString("text");
  const char* text = nullptr;
  int32_t value = 7;
  // The first argument is the type name's length: -1 takes all of it, and 8 takes c-string out of
  // c-stringXYZ.
  EXPECT_EQ(PLXGetTypedValue(-1, "c-string", s, &text), kNoErr);
  EXPECT_STREQ(text, "text");
  EXPECT_EQ(PLXGetTypedValue(8, "c-stringXYZ", kNameKey, &text), kNoErr);
  EXPECT_STREQ(text, "name");
  EXPECT_EQ(PLXGetTypedValue(-1, "integer", n, &value), kNoErr);
  EXPECT_EQ(value, -42);
  EXPECT_EQ(PLXGetTypedValue(-1, "boolean", kPLXBooleanTrue, &value), kNoErr);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(PLXGetTypedValue(-1, "boolean", kPLXBooleanFalse, &value), kNoErr);
  EXPECT_EQ(value, 0);

  value = 7;
  EXPECT_EQ(PLXGetTypedValue(-1, "c-string", n, &text), kTypeErr);
  EXPECT_EQ(PLXGetTypedValue(-1, "integer", s, &value), kTypeErr);
  EXPECT_EQ(PLXGetTypedValue(-1, "boolean", n, &value), kTypeErr);
  EXPECT_EQ(PLXGetTypedValue(-1, "real", n, &value), kUnsupportedErr);
  // Three bytes cut integer to a name that is not supported.
  EXPECT_EQ(PLXGetTypedValue(3, "integer", n, &value), kUnsupportedErr);
  EXPECT_EQ(PLXGetTypedValue(-1, nullptr, n, &value), kParamErr);
  EXPECT_EQ(PLXGetTypedValue(-1, "integer", n, nullptr), kParamErr);
  // No failed read wrote to value.
  EXPECT_EQ(value, 7);
  PLXRelease(n);
  PLXRelease(s);
}

// Every creating call: a nonzero first argument or a null out pointer is a
// parameter error; running out of memory gives kNoMemoryErr and no object.
TEST_F(PLXObjectTest, CreatingCallsShareTheirArgumentRules) {
  const PLXDateFields fields = {2000, 1, 1, 0, 0, 0};
  // Each entry wraps one creating call, so the same rules run over every type; the base64 kind is
  // given encoded text.
  std::vector<std::pair<const char*, std::function<StatusCode(int32_t, PLXObject**)>>> creators = {
      {"array", [](int32_t a, PLXObject** o) { return PLXArrayCreate(a, &kPLXStandardElementCallbacks, o); }},
      {"data", [](int32_t a, PLXObject** o) { return PLXDataCreate(a, kPLXDataKindBytes, "abc", 3, o); }},
      {"base64", [](int32_t a, PLXObject** o) { return PLXDataCreate(a, kPLXDataKindBase64, "YWJj", 4, o); }},
      {"date", [&](int32_t a, PLXObject** o) { return PLXDateCreate(a, &fields, o); }},
      {"dictionary",
       [](int32_t a, PLXObject** o) {
         return PLXDictionaryCreate(a, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, o);
       }},
      {"number", [](int32_t a, PLXObject** o) { return PLXNumberCreate(a, 3, o); }},
      {"string", [](int32_t a, PLXObject** o) { return PLXStringCreate(a, "abc", -1, o); }},
  };
  for (auto& entry : creators) {
    const char* name = entry.first;
    auto& create = entry.second;
    SCOPED_TRACE(name);
    PLXObject* object = nullptr;
    EXPECT_EQ(create(1, &object), kParamErr);
    EXPECT_EQ(create(0, nullptr), kParamErr);
    // Neither rejected call wrote an object.
    EXPECT_EQ(object, nullptr);
    // Each failed allocation must leave object null; the last run succeeds.
    FailEachAllocationInTurn([&] { return create(0, &object); }, [&] { return object == nullptr; });
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->retainCount, 1);
    EXPECT_EQ(object->marker, kPLXMarkerAlive);
    PLXRelease(object);
  }
}

}  // namespace
