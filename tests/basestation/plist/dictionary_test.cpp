// Dictionaries: buckets, lookup with heap and static keys, ownership,
// enumeration, equality and failures.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PlistTestSupport.h"

namespace {

// Exercises the plist dictionary through its public calls and, where a test needs it, through its
// bucket array and node chains directly. Keys are looked up either by a key object, static or
// heap, or by counted text. The standard callbacks make the dictionary retain what it stores,
// while a dictionary made with null callbacks stores raw pointers and matches keys by address. Put
// and Contents are shared helpers: Put inserts and hands its creating references to the
// dictionary, and Contents flattens all entries into a text-to-integer map for comparing whole
// dictionaries.
PLX_STATIC_STRING(kProfilesKey, "profiles");
PLX_STATIC_STRING(kCurrentKey, "Current");
PLX_STATIC_STRING(kPreviousKey, "Previous");

using PLXDictionaryTest = PlistTest;

// Sets key := value and gives up the creating references to both.
void Put(PLXObject* dictionary, const char* key, PLXObject* value) {
  // The key is made fresh on each call; releasing it and the value afterwards leaves the
  // dictionary as their only owner.
  PLXObject* k = NewString(key);
  ASSERT_EQ(PLXDictionarySetValue(dictionary, k, value), kNoErr);
  PLXRelease(k);
  PLXRelease(value);
}

// Reads every entry with PLXDictionaryGetKeysAndValues and maps key text to number value. A value
// that is not a number reads as 0, and entries with equal text collapse to the one enumerated
// last.
std::map<std::string, int32_t> Contents(PLXObject* dictionary) {
  std::map<std::string, int32_t> out;
  PLXObject** keys = nullptr;
  PLXObject** values = nullptr;
  int32_t count = 0;
  EXPECT_EQ(PLXDictionaryGetKeysAndValues(dictionary, &keys, &values, &count), kNoErr);
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    PLXNumberGetValue(values[i], &v);
    out[TextOf(keys[i])] = v;
  }
  // Only the two vectors are freed: their entries are not released, as the dictionary still holds
  // them.
  PLXFree(keys);
  PLXFree(values);
  return out;
}

// The bucket count is the smallest prime at least the capacity, with 101 for zero or less and 1
// kept as 1. For example, capacity 8 passes over 8, 9 and 10 and settles on 11, while 101 is
// already prime and stays.
TEST_F(PLXDictionaryTest, BucketCountIsTheNextPrime) {
  struct Case {
    int32_t capacity;
    uint32_t buckets;
  } cases[] = {{-5, 101}, {0, 101}, {1, 1},   {2, 3},   {3, 3},   {4, 5},   {5, 5},
               {8, 11},   {9, 11},  {24, 29}, {25, 29}, {49, 53}, {100, 101}, {101, 101}, {1000, 1009}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    PLXObject* d = NewDictionary(c.capacity);
    EXPECT_EQ(static_cast<PLXDictionary*>(d)->bucketCount, c.buckets);
    PLXRelease(d);
  }
}

TEST_F(PLXDictionaryTest, StaticAndHeapKeysFindTheSameEntry) {
  PLXObject* d = NewDictionary();
  PLXObject* profiles = NewArray();
  // The static key is stored without Put, so profiles keeps its creating reference until the end.
  ASSERT_EQ(PLXDictionarySetValue(d, kProfilesKey, profiles), kNoErr);
  Put(d, "Current", NewNumber(1));

  PLXObject* out = nullptr;
  // A length of -1 takes the whole nul-terminated text; a count takes only that many bytes, so 8
  // bytes of profilesXX still match profiles.
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(d, "profiles", -1, &out), kNoErr);
  EXPECT_EQ(out, profiles);
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(d, "profilesXX", 8, &out), kNoErr);
  // A static key finds the entry that Put stored under a heap key of the same text.
  EXPECT_EQ(PLXDictionaryGetValue(d, kCurrentKey, &out), kNoErr);
  int32_t value = 0;
  PLXNumberGetValue(out, &value);
  EXPECT_EQ(value, 1);
  out = nullptr;
  EXPECT_EQ(PLXDictionaryGetValue(d, kPreviousKey, &out), kNotFoundErr);
  // Matching is case sensitive, so current misses Current, and each miss leaves out null.
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(d, "current", -1, &out), kNotFoundErr);
  EXPECT_EQ(out, nullptr);
  // A null key, a null out pointer or null text are parameter errors, not misses.
  EXPECT_EQ(PLXDictionaryGetValue(d, nullptr, &out), kParamErr);
  EXPECT_EQ(PLXDictionaryGetValue(d, kCurrentKey, nullptr), kParamErr);
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(d, nullptr, -1, &out), kParamErr);
  PLXRelease(profiles);
  PLXRelease(d);
}

TEST_F(PLXDictionaryTest, ReplacingAValueKeepsTheFirstKey) {
  PLXObject* d = NewDictionary();
  PLXObject* first = NewString("k");
  PLXObject* second = NewString("k");
  PLXObject* v1 = NewNumber(1);
  PLXObject* v2 = NewNumber(2);
  PLXDictionarySetValue(d, first, v1);
  PLXDictionarySetValue(d, second, v2);
  // Replacing keeps the first key object: first gains the dictionary's reference, second is never
  // retained, v1 loses its reference and v2 gains one.
  EXPECT_EQ(first->retainCount, 2);
  EXPECT_EQ(second->retainCount, 1);  // not taken
  EXPECT_EQ(v1->retainCount, 1);      // released by the replacement
  EXPECT_EQ(v2->retainCount, 2);
  int32_t count = 0;
  PLXDictionaryGetCount(d, &count);
  EXPECT_EQ(count, 1);
  // Setting the value it already holds, as its only owner, keeps it alive.
  PLXRelease(v2);
  // v2 now lives only through the dictionary; setting it again leaves its count at 1 and its value
  // readable.
  EXPECT_EQ(PLXDictionarySetValue(d, first, v2), kNoErr);
  EXPECT_EQ(v2->retainCount, 1);
  EXPECT_EQ(Contents(d), (std::map<std::string, int32_t>{{"k", 2}}));
  for (PLXObject* o : {first, second, v1}) PLXRelease(o);
  PLXRelease(d);
}

TEST_F(PLXDictionaryTest, SetRefusesWhatItCannotHold) {
  PLXObject* d = NewDictionary();
  PLXObject* v = NewNumber(1);
  // A null key is a parameter error, while a null value under the standard callbacks is a type
  // error.
  EXPECT_EQ(PLXDictionarySetValue(d, nullptr, v), kParamErr);
  EXPECT_EQ(PLXDictionarySetValue(d, kCurrentKey, nullptr), kTypeErr);
  // The head fields are marker, type id and retain count; the freed marker makes this key a type
  // error. None of these sets adds an entry or retains v.
  PLXObject bogus = {kPLXMarkerFreed, kPLXTypeString, 1};
  EXPECT_EQ(PLXDictionarySetValue(d, &bogus, v), kTypeErr);
  int32_t count = -1;
  PLXDictionaryGetCount(d, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(v->retainCount, 1);
  PLXRelease(v);
  PLXRelease(d);
}

TEST_F(PLXDictionaryTest, KeysAndValuesInBucketAndChainOrder) {
  // One bucket: every key chains in front of the previous one.
  PLXObject* d = NewDictionary(1);
  Put(d, "a", NewNumber(1));
  Put(d, "b", NewNumber(2));
  Put(d, "c", NewNumber(3));
  PLXObject** keys = nullptr;
  PLXObject** values = nullptr;
  int32_t count = 0;
  ASSERT_EQ(PLXDictionaryGetKeysAndValues(d, &keys, &values, &count), kNoErr);
  ASSERT_EQ(count, 3);
  // Enumeration goes bucket by bucket and each chain newest first, so with one bucket the order is
  // the reverse of insertion: c, b, a.
  EXPECT_EQ(TextOf(keys[0]), "c");
  EXPECT_EQ(TextOf(keys[1]), "b");
  EXPECT_EQ(TextOf(keys[2]), "a");
  int32_t v = 0;
  PLXNumberGetValue(values[0], &v);
  EXPECT_EQ(v, 3);
  PLXFree(keys);
  PLXFree(values);

  // Either vector may be left out; the count is required.
  ASSERT_EQ(PLXDictionaryGetKeysAndValues(d, nullptr, &values, &count), kNoErr);
  // The values vector is still allocated and must be freed even though keys was left out.
  PLXFree(values);
  EXPECT_EQ(PLXDictionaryGetKeysAndValues(d, &keys, &values, nullptr), kParamErr);
  PLXRelease(d);

  PLXObject* empty = NewDictionary();
  // Both vectors start at a non-null address, so the checks below prove an empty dictionary writes
  // null to them rather than leaving them as they were.
  keys = values = reinterpret_cast<PLXObject**>(&count);
  ASSERT_EQ(PLXDictionaryGetKeysAndValues(empty, &keys, &values, &count), kNoErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(keys, nullptr);
  EXPECT_EQ(values, nullptr);
  PLXRelease(empty);
}

TEST_F(PLXDictionaryTest, ManyEntriesInFewBuckets) {
  // Three buckets for 500 keys; every key must still be enumerated and be found by its text.
  PLXObject* d = NewDictionary(3);
  std::map<std::string, int32_t> expected;
  for (int i = 0; i < 500; ++i) {
    std::string key = "key" + std::to_string(i);
    Put(d, key.c_str(), NewNumber(i));
    expected[key] = i;
  }
  EXPECT_EQ(Contents(d), expected);
  // Every seventh key is looked up: 0, 7, and so on up to 497.
  for (int i = 0; i < 500; i += 7) {
    PLXObject* out = nullptr;
    std::string key = "key" + std::to_string(i);
    ASSERT_EQ(PLXDictionaryGetValueForKeyText(d, key.c_str(), -1, &out), kNoErr);
    int32_t v = -1;
    PLXNumberGetValue(out, &v);
    EXPECT_EQ(v, i);
  }
  PLXRelease(d);
}

TEST_F(PLXDictionaryTest, FinaliseReleasesNestedKeysAndValues) {
  // {"profiles": [{"name": "a"}], "Current": {"x": 1}} with outside references
  PLXObject* root = NewDictionary();
  PLXObject* list = NewArray();
  PLXObject* profile = NewDictionary(7);
  PLXObject* sharedKey = NewString("name");
  PLXObject* sharedValue = NewString("a");
  PLXDictionarySetValue(profile, sharedKey, sharedValue);
  PLXArrayAppendValue(list, profile);
  PLXDictionarySetValue(root, kProfilesKey, list);
  PLXObject* current = NewDictionary();
  Put(current, "x", NewNumber(1));
  // sharedKey is also current's key in root, so it is held by its creator, by profile and by root:
  // count 3.
  PLXDictionarySetValue(root, sharedKey, current);
  PLXRelease(list);
  PLXRelease(profile);
  PLXRelease(current);
  EXPECT_EQ(sharedKey->retainCount, 3);

  // Releasing root frees list, profile and current in turn, each releasing its keys and values, so
  // sharedKey and sharedValue drop back to their creating references.
  PLXRelease(root);
  EXPECT_EQ(sharedKey->retainCount, 1);
  EXPECT_EQ(sharedValue->retainCount, 1);
  EXPECT_EQ(TextOf(sharedKey), "name");
  PLXRelease(sharedKey);
  PLXRelease(sharedValue);
}

TEST_F(PLXDictionaryTest, RawPointerDictionaryUsesAddresses) {
  PLXObject* d = nullptr;
  // With null key and value callbacks, keys are not retained and match only by address, and values
  // are raw pointers, here an int's address.
  ASSERT_EQ(PLXDictionaryCreate(0, 0, nullptr, nullptr, &d), kNoErr);
  PLXObject* key = NewString("k");
  PLXObject* sameText = NewString("k");
  int payload = 5;
  ASSERT_EQ(PLXDictionarySetValue(d, key, reinterpret_cast<PLXObject*>(&payload)), kNoErr);
  EXPECT_EQ(key->retainCount, 1);
  PLXObject* out = nullptr;
  EXPECT_EQ(PLXDictionaryGetValue(d, key, &out), kNoErr);
  EXPECT_EQ(out, reinterpret_cast<PLXObject*>(&payload));
  // sameText has equal text at another address, so it misses, and so does a lookup by text.
  EXPECT_EQ(PLXDictionaryGetValue(d, sameText, &out), kNotFoundErr);
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(d, "k", -1, &out), kNotFoundErr);
  EXPECT_EQ(PLXDictionarySetValue(d, sameText, nullptr), kNoErr);  // raw values may be null
  PLXRelease(d);
  // Releasing the dictionary leaves key's count untouched, as the dictionary never took a
  // reference.
  EXPECT_EQ(key->retainCount, 1);
  PLXRelease(key);
  PLXRelease(sameText);
}

TEST_F(PLXDictionaryTest, Equality) {
  PLXObject* a = NewDictionary();
  // Equality compares entries, not layout: a has 101 buckets and b has 3, and the keys go in in
  // different orders.
  PLXObject* b = NewDictionary(3);  // bucket counts may differ
  Put(a, "x", NewNumber(1));
  Put(a, "y", NewNumber(2));
  Put(b, "y", NewNumber(2));
  Put(b, "x", NewNumber(1));
  EXPECT_EQ(PLXEqual(a, b), kNoErr);
  Put(b, "x", NewNumber(3));
  EXPECT_EQ(PLXEqual(a, b), kNotEqualErr);
  // x is restored, but z adds a third entry.
  Put(b, "x", NewNumber(1));
  Put(b, "z", NewNumber(1));
  EXPECT_EQ(PLXEqual(a, b), kNotEqualErr);  // count
  PLXObject* c = NewDictionary();
  Put(c, "x", NewNumber(1));
  Put(c, "w", NewNumber(2));
  EXPECT_EQ(PLXEqual(a, c), kNotEqualErr);  // key missing
  PLXObject* raw = nullptr;
  // raw has standard key callbacks but null value callbacks; even when empty, it differs from a
  // standard dictionary.
  PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, nullptr, &raw);
  PLXObject* empty = NewDictionary();
  EXPECT_EQ(PLXEqual(raw, empty), kNotEqualErr);  // different value callbacks
  for (PLXObject* o : {a, b, c, raw, empty}) PLXRelease(o);
}

TEST_F(PLXDictionaryTest, FailedSetLeavesTheDictionaryAsItWas) {
  PLXObject* d = NewDictionary();
  Put(d, "a", NewNumber(1));
  PLXObject* key = NewString("b");
  PLXObject* value = NewNumber(2);
  // Each allocation inside the set is failed in turn. After each failure the dictionary must still
  // hold only a:1, and neither key nor value may have gained a reference.
  FailEachAllocationInTurn(
      [&] { return PLXDictionarySetValue(d, key, value); },
      [&] {
        return Contents(d) == std::map<std::string, int32_t>{{"a", 1}} && key->retainCount == 1 &&
               value->retainCount == 1;
      });
  EXPECT_EQ(Contents(d), (std::map<std::string, int32_t>{{"a", 1}, {"b", 2}}));
  PLXObject* out = nullptr;
  // A text lookup allocates once, for a temporary key holding its text, so exactly one failure is
  // counted, and each failed lookup leaves out null.
  EXPECT_EQ(FailEachAllocationInTurn([&] { return PLXDictionaryGetValueForKeyText(d, "b", -1, &out); },
                                     [&] { return out == nullptr; }),
            1);  // the temporary key, its text within it
  EXPECT_EQ(out, value);
  PLXRelease(key);
  PLXRelease(value);
  PLXRelease(d);
}

// Keys crafted to share the whole of their class hash, as a peer can send
// them, still spread over the buckets: no lookup walks them all.
TEST_F(PLXDictionaryTest, KeysSharingTheWholeHashStillSpread) {
  // All 4096 keys share one PLXHash value, checked against the first. If buckets were chosen from
  // that hash alone, they would all land in one chain.
  const std::vector<std::string> keys = KeysSharingTheWholeHash(4096);
  uint32_t first = 0;
  PLXObject* probe = NewString(keys[0].c_str());
  ASSERT_EQ(PLXHash(probe, &first), kNoErr);
  PLXRelease(probe);
  PLXObject* d = NewDictionary();
  for (size_t i = 0; i < keys.size(); ++i) {
    PLXObject* key = NewString(keys[i].c_str());
    uint32_t hash = 0;
    EXPECT_EQ(PLXHash(key, &hash), kNoErr);
    EXPECT_EQ(hash, first) << keys[i];
    PLXRelease(key);
    Put(d, keys[i].c_str(), NewNumber(int32_t(i)));
  }
  PLXDictionary* dictionary = static_cast<PLXDictionary*>(d);
  size_t longest = 0;
  // Walks each chain directly and keeps the longest. Under 32 for 4096 keys shows that bucket
  // choice draws on more than the shared class hash.
  for (uint32_t b = 0; b < dictionary->bucketCount; ++b) {
    size_t length = 0;
    for (PLXDictionaryNode* node = dictionary->buckets[b]; node; node = node->next) ++length;
    longest = std::max(longest, length);
  }
  EXPECT_LT(longest, 32u);
  std::map<std::string, int32_t> contents = Contents(d);
  ASSERT_EQ(contents.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(contents[keys[i]], int32_t(i));
  PLXRelease(d);
}

TEST_F(PLXDictionaryTest, BucketsGrowWithTheEntries) {
  const std::vector<std::string> keys = KeysSharingTheWholeHash(5000);
  PLXObject* d = NewDictionary();
  for (size_t i = 0; i < keys.size(); ++i) Put(d, keys[i].c_str(), NewNumber(int32_t(i)));
  PLXDictionary* dictionary = static_cast<PLXDictionary*>(d);
  // 5000 keys push the bucket count past the default 101.
  ASSERT_GT(dictionary->bucketCount, 101u);
  // Every chain keeps the newest entry first.
  for (uint32_t b = 0; b < dictionary->bucketCount; ++b) {
    // Each node carries a sequence number that must fall along its chain.
    for (PLXDictionaryNode* node = dictionary->buckets[b]; node; node = node->next)
      if (node->next) { EXPECT_GT(node->sequence, node->next->sequence); }
  }
  std::map<std::string, int32_t> contents = Contents(d);
  ASSERT_EQ(contents.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(contents[keys[i]], int32_t(i));

  // The same keys set in the same order into a dictionary made with the
  // grown count come out in the same order.
  PLXObject* same = NewDictionary(int32_t(dictionary->bucketCount));
  for (size_t i = 0; i < keys.size(); ++i) Put(same, keys[i].c_str(), NewNumber(int32_t(i)));
  // The grown count is already prime, so a dictionary made with it starts and ends with the same
  // count.
  ASSERT_EQ(static_cast<PLXDictionary*>(same)->bucketCount, dictionary->bucketCount);
  PLXObject** a = nullptr;
  PLXObject** b = nullptr;
  int32_t count = 0;
  ASSERT_EQ(PLXDictionaryGetKeysAndValues(d, &a, nullptr, &count), kNoErr);
  ASSERT_EQ(PLXDictionaryGetKeysAndValues(same, &b, nullptr, &count), kNoErr);
  // The key order matches position by position, so growing leaves every chain as it would be had
  // the keys gone in with that count from the start.
  for (int32_t i = 0; i < count; ++i) ASSERT_EQ(TextOf(a[i]), TextOf(b[i])) << i;
  PLXFree(a);
  PLXFree(b);
  EXPECT_EQ(PLXEqual(d, same), kNoErr);
  PLXRelease(same);

  // A small dictionary keeps the count it was made with.
  PLXObject* small = NewDictionary();
  for (int i = 0; i < 200; ++i) Put(small, ("key" + std::to_string(i)).c_str(), NewNumber(i));
  // 200 entries in 101 buckets leave the count as made.
  EXPECT_EQ(static_cast<PLXDictionary*>(small)->bucketCount, 101u);
  PLXRelease(small);
  PLXRelease(d);
}

}  // namespace
