#pragma once
// Fails the test it lives in when the multicast-DNS core found its lock depth
// out of step with its callbacks meanwhile (a caller's call back into the core
// from a callback then locks as if from outside). The core only logs such a
// failure; this makes it count.
#include <gtest/gtest.h>

#include <cstdint>

#include "mdns/core/Core.h"

class CoreLockWatch {
 public:
  CoreLockWatch() : start_(mDNS_LockFailureCount()) {}
  ~CoreLockWatch() { Check(); }
  CoreLockWatch(const CoreLockWatch&) = delete;
  CoreLockWatch& operator=(const CoreLockWatch&) = delete;

  void Check() { ExpectFailures(0); }

  // For a test that makes the failures on purpose.
  void ExpectFailures(uint32_t count) {
    EXPECT_EQ(mDNS_LockFailureCount() - start_, count) << "the core's lock depth went out of step with its callbacks";
    start_ = mDNS_LockFailureCount();
  }

 private:
  uint32_t start_;
};
