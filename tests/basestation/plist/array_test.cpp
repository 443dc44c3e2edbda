// Arrays: positions, ownership of elements, equality and failures.
#include <string>
#include <vector>

#include "PlistTestSupport.h"

namespace {

using PLXArrayTest = PlistTest;

std::vector<int32_t> Values(PLXObject* array) {
  std::vector<int32_t> out;
  int32_t count = 0;
  PLXArrayGetCount(array, &count);
  for (int32_t i = 0; i < count; ++i) {
    PLXObject* element = nullptr;
    int32_t value = 0;
    PLXArrayGetValueAtIndex(array, i, &element);
    PLXNumberGetValue(element, &value);
    out.push_back(value);
  }
  return out;
}

// Appends the numbers and gives up the creating references.
PLXObject* ArrayOf(std::initializer_list<int32_t> values) {
  PLXObject* array = NewArray();
  for (int32_t v : values) {
    PLXObject* n = NewNumber(v);
    PLXArrayAppendValue(array, n);
    PLXRelease(n);
  }
  return array;
}

// Traces the positions: {1, 2} becomes {0, 1, 2}, the set turns it into {9, 1, 2}, inserting at
// index 3 (the count) gives {9, 1, 2, 3}, -1 gives {9, 1, 2, 3, 4}, and index 2 gives {9, 1, 5, 2,
// 3, 4}.
TEST_F(PLXArrayTest, InsertPositions) {
  PLXObject* array = ArrayOf({1, 2});
  PLXObject* n = NewNumber(0);
  EXPECT_EQ(PLXArrayInsertValueAtIndex(array, 0, n), kNoErr);
  PLXNumberSetValue(n, 9);  // shows which slot holds the same object
  PLXObject* m = NewNumber(3);
  EXPECT_EQ(PLXArrayInsertValueAtIndex(array, 3, m), kNoErr);  // index count appends
  PLXObject* k = NewNumber(4);
  EXPECT_EQ(PLXArrayInsertValueAtIndex(array, -1, k), kNoErr);  // -1 appends
  PLXObject* mid = NewNumber(5);
  EXPECT_EQ(PLXArrayInsertValueAtIndex(array, 2, mid), kNoErr);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{9, 1, 5, 2, 3, 4}));

  EXPECT_EQ(PLXArrayInsertValueAtIndex(array, 7, n), kRangeErr);  // count + 1
  EXPECT_EQ(PLXArrayInsertValueAtIndex(array, -2, n), kRangeErr);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{9, 1, 5, 2, 3, 4}));
  // One reference is the test's and one is the array's, so the two refused inserts retained
  // nothing.
  EXPECT_EQ(n->retainCount, 2);
  for (PLXObject* o : {n, m, k, mid}) PLXRelease(o);
  PLXRelease(array);
}

// Each out-of-range or null-out get leaves `out` untouched, which the null check on `out` below
// relies on.
TEST_F(PLXArrayTest, GetSetAndRemoveCheckTheIndex) {
  PLXObject* array = ArrayOf({10, 20, 30});
  PLXObject* out = nullptr;
  EXPECT_EQ(PLXArrayGetValueAtIndex(array, 3, &out), kRangeErr);
  EXPECT_EQ(PLXArrayGetValueAtIndex(array, -1, &out), kRangeErr);
  EXPECT_EQ(PLXArrayGetValueAtIndex(array, 0, nullptr), kParamErr);
  EXPECT_EQ(out, nullptr);

  PLXObject* n = NewNumber(21);
  EXPECT_EQ(PLXArraySetValueAtIndex(array, 3, n), kRangeErr);
  // Setting retains the new element and releases the old 20, which only the array held.
  EXPECT_EQ(PLXArraySetValueAtIndex(array, 1, n), kNoErr);
  EXPECT_EQ(n->retainCount, 2);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{10, 21, 30}));

  EXPECT_EQ(PLXArrayRemoveValueAtIndex(array, 3), kRangeErr);
  EXPECT_EQ(PLXArrayRemoveValueAtIndex(array, 1), kNoErr);
  // Removing drops only the array's reference; the test's own keeps `n` alive for the release at
  // the end.
  EXPECT_EQ(n->retainCount, 1);
  EXPECT_EQ(Values(array), (std::vector<int32_t>{10, 30}));
  EXPECT_EQ(PLXArrayRemoveValueAtIndex(array, 1), kNoErr);
  EXPECT_EQ(PLXArrayRemoveValueAtIndex(array, 0), kNoErr);
  int32_t count = -1;
  PLXArrayGetCount(array, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(PLXArrayRemoveValueAtIndex(array, 0), kRangeErr);
  PLXRelease(n);
  PLXRelease(array);
}

// With the array as sole owner, a set that released the old element before retaining the new one
// would free `n` while storing it; a count of 1 afterwards shows no reference was lost or gained.
TEST_F(PLXArrayTest, SettingAnElementToItselfKeepsIt) {
  PLXObject* array = NewArray();
  PLXObject* n = NewNumber(1);
  PLXArrayAppendValue(array, n);
  PLXRelease(n);  // the array holds the only reference
  EXPECT_EQ(PLXArraySetValueAtIndex(array, 0, n), kNoErr);
  EXPECT_EQ(n->retainCount, 1);
  EXPECT_EQ(Values(array), std::vector<int32_t>{1});
  PLXRelease(array);
}

TEST_F(PLXArrayTest, ElementsAreRetainedAndReleasedWithTheArray) {
  PLXObject* outer = NewArray();
  PLXObject* inner = ArrayOf({1, 2, 3});
  PLXObject* s = NewString("shared");
  PLXArrayAppendValue(inner, s);
  PLXArrayAppendValue(outer, inner);
  PLXArrayAppendValue(outer, s);
  PLXArrayAppendValue(outer, kPLXBooleanFalse);
  // `s` is held by the test, `inner` and `outer`: 3; `inner` by the test and `outer`: 2.
  EXPECT_EQ(s->retainCount, 3);
  EXPECT_EQ(inner->retainCount, 2);
  PLXRelease(inner);

  PLXRelease(outer);  // frees outer and inner, leaves s with its own reference
  EXPECT_EQ(s->retainCount, 1);
  EXPECT_EQ(TextOf(s), "shared");
  PLXRelease(s);
}

// Emptying releases each element once but keeps the array itself usable for further appends.
TEST_F(PLXArrayTest, RemoveAllReleasesEveryElement) {
  PLXObject* array = ArrayOf({1, 2});
  PLXObject* s = NewString("kept");
  PLXArrayAppendValue(array, s);
  EXPECT_EQ(PLXArrayRemoveAllValues(array), kNoErr);
  EXPECT_EQ(s->retainCount, 1);
  int32_t count = -1;
  PLXArrayGetCount(array, &count);
  EXPECT_EQ(count, 0);
  PLXArrayAppendValue(array, s);  // still usable
  EXPECT_EQ(Values(array).size(), 1u);
  PLXRelease(array);
  PLXRelease(s);
}

// With the standard callbacks a null element gives kTypeErr and nothing is stored.
TEST_F(PLXArrayTest, NullValuesAreRefusedWithStandardCallbacks) {
  PLXObject* array = NewArray();
  EXPECT_EQ(PLXArrayAppendValue(array, nullptr), kTypeErr);
  int32_t count = -1;
  PLXArrayGetCount(array, &count);
  EXPECT_EQ(count, 0);
  PLXRelease(array);
}

// A null callback table makes the array keep bare pointers: nothing is retained on append or
// released with the array, so non-objects can be stored.
TEST_F(PLXArrayTest, RawPointerArrayStoresAnything) {
  PLXObject* array = nullptr;
  ASSERT_EQ(PLXArrayCreate(0, nullptr, &array), kNoErr);
  int a = 1;
  int b = 2;
  PLXObject* s = NewString("not retained");
  PLXArrayAppendValue(array, reinterpret_cast<PLXObject*>(&a));
  PLXArrayAppendValue(array, reinterpret_cast<PLXObject*>(&b));
  PLXArrayAppendValue(array, s);
  EXPECT_EQ(s->retainCount, 1);
  PLXObject* out = nullptr;
  PLXArrayGetValueAtIndex(array, 1, &out);
  EXPECT_EQ(out, reinterpret_cast<PLXObject*>(&b));
  PLXRelease(array);
  EXPECT_EQ(s->retainCount, 1);
  PLXRelease(s);
}

TEST_F(PLXArrayTest, Equality) {
  PLXObject* a = ArrayOf({1, 2, 3});
  PLXObject* b = ArrayOf({1, 2, 3});
  PLXObject* shorter = ArrayOf({1, 2});
  PLXObject* different = ArrayOf({1, 2, 4});
  PLXObject* raw = nullptr;
  PLXArrayCreate(0, nullptr, &raw);
  PLXObject* rawOther = nullptr;
  PLXArrayCreate(0, nullptr, &rawOther);
  EXPECT_EQ(PLXEqual(a, b), kNoErr);
  EXPECT_EQ(PLXEqual(a, shorter), kNotEqualErr);
  EXPECT_EQ(PLXEqual(a, different), kNotEqualErr);
  EXPECT_EQ(PLXEqual(raw, rawOther), kNoErr);  // both empty, same (no) equal callback
  PLXObject* element = nullptr;
  for (int i = 0; i < 3; ++i) {
    PLXArrayGetValueAtIndex(a, i, &element);
    PLXArrayAppendValue(raw, element);
  }
  EXPECT_EQ(PLXEqual(a, raw), kNotEqualErr);  // different equal callbacks
  for (int i = 0; i < 3; ++i) {
    PLXArrayGetValueAtIndex(b, i, &element);
    PLXArrayAppendValue(rawOther, element);
  }
  // Raw-pointer arrays compare by address: equal numbers in different
  // objects are different elements.
  EXPECT_EQ(PLXEqual(raw, rawOther), kNotEqualErr);
  for (PLXObject* o : {raw, rawOther, a, b, shorter, different}) PLXRelease(o);
}

// Each failing run must leave the elements and `n`'s count as they were; after the successful
// insert the array holds `n` (count 2), and after the successful remove it is back to 1.
TEST_F(PLXArrayTest, FailedInsertAndRemoveLeaveTheArrayAsItWas) {
  PLXObject* array = ArrayOf({1, 2, 3});
  PLXObject* n = NewNumber(7);
  FailEachAllocationInTurn([&] { return PLXArrayInsertValueAtIndex(array, 1, n); },
                           [&] { return Values(array) == std::vector<int32_t>{1, 2, 3} && n->retainCount == 1; });
  EXPECT_EQ(Values(array), (std::vector<int32_t>{1, 7, 2, 3}));
  FailEachAllocationInTurn([&] { return PLXArrayRemoveValueAtIndex(array, 1); },
                           [&] { return Values(array) == std::vector<int32_t>{1, 7, 2, 3} && n->retainCount == 2; });
  EXPECT_EQ(Values(array), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(n->retainCount, 1);
  PLXRelease(n);
  PLXRelease(array);
}

TEST_F(PLXArrayTest, AppendsReallocateRarely) {
  // A vector reallocated for every element makes a long array cost time in
  // the square of its length; spare room keeps the moves few.
  // Raw pointers: one element stored many times, never counted.
  PLXObject* array = nullptr;
  ASSERT_EQ(PLXArrayCreate(0, nullptr, &array), kNoErr);
  PLXObject* n = NewNumber(1);
  int moves = 0;
  PLXObject** items = nullptr;
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(PLXArrayAppendValue(array, n), kNoErr);
    PLXArray* a = static_cast<PLXArray*>(array);
    // A changed `items` pointer means the storage was moved; 100000 appends in under 40 moves
    // needs growth by a factor (doubling from one slot takes about 17).
    if (a->items != items) ++moves;
    items = a->items;
    ASSERT_LE(a->count, a->capacity);
  }
  EXPECT_LT(moves, 40);
  // Inserting in front and removing keep the order with the spare room.
  PLXObject* m = NewNumber(2);
  // Inserting at the front shifts every element up one and removing index 1 drops one copy of `n`,
  // so the count returns to 100000 with `m` first and 99999 the last valid index.
  ASSERT_EQ(PLXArrayInsertValueAtIndex(array, 0, m), kNoErr);
  ASSERT_EQ(PLXArrayRemoveValueAtIndex(array, 1), kNoErr);
  PLXObject* first = nullptr;
  PLXObject* last = nullptr;
  ASSERT_EQ(PLXArrayGetValueAtIndex(array, 0, &first), kNoErr);
  ASSERT_EQ(PLXArrayGetValueAtIndex(array, 99999, &last), kNoErr);
  EXPECT_EQ(first, m);
  EXPECT_EQ(last, n);
  EXPECT_EQ(PLXArrayGetValueAtIndex(array, 100000, &last), kRangeErr);
  PLXRelease(array);
  // The raw array never retained `n`, so only the test's reference remains.
  EXPECT_EQ(n->retainCount, 1);
  PLXRelease(n);
  PLXRelease(m);
}

}  // namespace
