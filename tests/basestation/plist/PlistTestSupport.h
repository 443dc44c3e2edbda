#pragma once
// Shared helpers for the property-list tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"
#include "tests/basestation/plist/CollidingKeys.h"

// Every test starts and ends with the same number of live allocations, so a
// leak or a double release shows in both builds (not only under ASan).
class PlistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PLXSetAllocationFailure(-1);
    live_ = PLXLiveAllocations();
  }
  void TearDown() override {
    PLXSetAllocationFailure(-1);
    EXPECT_EQ(PLXLiveAllocations(), live_) << "allocations leaked or freed twice";
  }
  int64_t live_ = 0;
};

// Runs `attempt` with the first, second, ... allocation failing until it
// succeeds. Every failing run must give kNoMemoryErr and leave `unchanged`
// true and no allocation behind. Returns how many runs failed.
inline int FailEachAllocationInTurn(const std::function<StatusCode()>& attempt,
                                    const std::function<bool()>& unchanged) {
  for (int skip = 0; skip < 1000; ++skip) {
    int64_t before = PLXLiveAllocations();
    PLXSetAllocationFailure(skip);
    StatusCode status = attempt();
    PLXSetAllocationFailure(-1);
    if (status == kNoErr) return skip;
    EXPECT_EQ(status, kNoMemoryErr) << "failing allocation " << skip;
    EXPECT_TRUE(unchanged()) << "failing allocation " << skip;
    EXPECT_EQ(PLXLiveAllocations(), before) << "failing allocation " << skip;
  }
  ADD_FAILURE() << "never succeeded";
  return -1;
}

inline std::string TextOf(PLXObject* string) {
  const char* text = nullptr;
  uint32_t length = 0;
  if (PLXStringGetText(string, &text, &length) != kNoErr) return "<not a string>";
  return std::string(text, length);
}

inline std::string BytesOf(PLXObject* data) {
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  if (PLXDataGetBytes(data, &bytes, &length) != kNoErr) return "<not data>";
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

inline PLXObject* NewString(const char* text) {
  PLXObject* s = nullptr;
  EXPECT_EQ(PLXStringCreate(0, text, -1, &s), kNoErr);
  return s;
}

inline PLXObject* NewNumber(int32_t value) {
  PLXObject* n = nullptr;
  EXPECT_EQ(PLXNumberCreate(0, value, &n), kNoErr);
  return n;
}

inline PLXObject* NewArray() {
  PLXObject* a = nullptr;
  EXPECT_EQ(PLXArrayCreate(0, &kPLXStandardElementCallbacks, &a), kNoErr);
  return a;
}

inline PLXObject* NewDictionary(int32_t capacity = 0) {
  PLXObject* d = nullptr;
  EXPECT_EQ(PLXDictionaryCreate(0, capacity, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &d), kNoErr);
  return d;
}

inline PLXObject* NewData(const std::string& bytes) {
  PLXObject* d = nullptr;
  EXPECT_EQ(PLXDataCreate(0, kPLXDataKindBytes, bytes.data(), static_cast<int32_t>(bytes.size()), &d), kNoErr);
  return d;
}

