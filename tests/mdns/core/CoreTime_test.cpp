/*
 * Tests how the core's time follows the platform clock, using a CoreHarness around a FakePlatform.
 * Core time is set only while the core is locked, and is 0 outside it. A clock that steps back is
 * absorbed into timenow_adjust, so core time never goes back. Nested locks keep the outer lock's
 * time, and setup offsets the clock by an amount fixed by the platform's seed.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"

namespace {

TEST(CoreTime, SetUpCompletesAndClockFollowsPlatform) {
  CoreHarness h(5000);
  EXPECT_TRUE(h.platform.started);
  EXPECT_EQ(h.m->mDNSPlatformStatus, 0);
  EXPECT_EQ(mDNS_TimeNow(h.m.get()), 5000);
  h.platform.clock = 7000;
  EXPECT_EQ(mDNS_TimeNow(h.m.get()), 7000);
  // Outside the lock the core's time is unset.
  EXPECT_EQ(h.m->timenow, 0);
  EXPECT_EQ(h.platform.lockDepth, 0);
}

TEST(CoreTime, ClockThatStepsBackNeverMovesCoreTimeBack) {
  CoreHarness h(10000);
  mDNS_Lock(h.m.get());
  EXPECT_EQ(h.m->timenow, 10000);
  mDNS_Unlock(h.m.get());
  h.platform.clock = 9950;
  mDNS_Lock(h.m.get());
  EXPECT_EQ(h.m->timenow, 10000);
  // The clock fell 50 ms from 10000 to 9950, so the adjust becomes 50 and core time holds at
  // 10000.
  EXPECT_EQ(h.m->timenow_adjust, 50);
  mDNS_Unlock(h.m.get());
  h.platform.clock = 9960;
  mDNS_Lock(h.m.get());
  // 9960 plus the adjust of 50 gives 10010, so time moves on from the held point.
  EXPECT_EQ(h.m->timenow, 10010);
  mDNS_Unlock(h.m.get());
}

TEST(CoreTime, ZeroMeansUnsetSoCoreTimeZeroBecomesOne) {
  CoreHarness h(-5);
  h.platform.clock = 0;
  mDNS_Lock(h.m.get());
  EXPECT_EQ(h.m->timenow, 1);
  mDNS_Unlock(h.m.get());
}

TEST(CoreTime, NestedLockKeepsOneTimeAndCountsDepth) {
  CoreHarness h(100);
  mDNS_Lock(h.m.get());
  h.platform.clock = 200;
  mDNS_Lock(h.m.get());
  // The inner lock keeps the outer lock's time of 100, even though the clock now reads 200.
  EXPECT_EQ(h.m->timenow, 100);
  EXPECT_EQ(h.m->mDNS_busy, 2);
  mDNS_Unlock(h.m.get());
  EXPECT_EQ(h.m->timenow, 100);
  mDNS_Unlock(h.m.get());
  EXPECT_EQ(h.m->timenow, 0);
  // Locked again from inside, not from a callback: the check counts both.
  h.lockWatch.ExpectFailures(2);
}

TEST(CoreTime, NextEventIsFarFutureUntilPlatformIsUp) {
  FakePlatform p;
  p.clock = 1000;
  p.startStatus = -1;
  auto m = std::make_unique<mDNS>();
  std::vector<CacheEntity> storage(16);
  // The platform's failing start status of -1 is what setup returns.
  EXPECT_EQ(mDNS_SetUpCore(m.get(), &p, storage.data(), 16, false, nullptr, nullptr), -1);
  mDNS_Lock(m.get());
  int32_t now = m->timenow;
  mDNS_Unlock(m.get());
  EXPECT_EQ(TimeDiff(m->NextScheduledEvent, now), kFarFutureOffset);
  PlatformInstall(nullptr);
}

TEST(CoreTime, SetUpStartsCoreClockAtSeededRandomPoint) {
  // The same seed gives the same start; the start is not the raw clock.
  int32_t adjust[2];
  for (int i = 0; i < 2; i++) {
    FakePlatform p;
    p.clock = 1000;
    p.seed = 777;
    mDNS_RandomReseed();
    auto m = std::make_unique<mDNS>();
    std::vector<CacheEntity> storage(16);
    mDNS_SetUpCore(m.get(), &p, storage.data(), 16, false, nullptr, nullptr);
    adjust[i] = m->timenow_adjust;
    mDNS_Close(m.get());
    PlatformInstall(nullptr);
  }
  EXPECT_EQ(adjust[0], adjust[1]);
  // A nonzero adjust means core time is not the raw clock of 1000.
  EXPECT_NE(adjust[0], 0);
}

}  // namespace
