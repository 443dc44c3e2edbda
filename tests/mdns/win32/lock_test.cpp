// The lock: re-entrant on one thread, exclusive between threads, and safe to
// take again from a callback on the platform thread; and stopping while the
// platform is busy.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Win32Harness.h"

namespace {
constexpr char kType[] = "_ventora._tcp.";
constexpr char kTypeLocal[] = "_ventora._tcp.local";
}  // namespace

TEST(PlatformLock, ReentrantOnOneThreadExclusiveBetweenThreads) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  mDNS* m = core.m.get();
  std::atomic<bool> entered{false};
  PlatformLock(m);
  PlatformLock(m);  // the same thread: must not block
  std::thread other([&] {
    PlatformLock(m);
    entered = true;
    PlatformUnlock(m);
  });
  Sleep(200);
  EXPECT_FALSE(entered);
  PlatformUnlock(m);
  Sleep(200);
  EXPECT_FALSE(entered) << "one level of the re-entrant lock is still held";
  PlatformUnlock(m);
  other.join();
  EXPECT_TRUE(entered);
}

TEST(PlatformLock, CallbackOnThePlatformThreadMayCallTheCoreAgain) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  ASSERT_EQ(core.Browse(kType), 0);
  static DWORD callbackThread;
  core.onAnswer = [](PlatformCore* c) {
    callbackThread = GetCurrentThreadId();
    // Takes the lock that the thread already holds around this callback.
    mDNS_StopQuery(c->m.get(), &c->question);
    c->browsing = false;
  };
  PeerSocket peer("127.0.0.1", false);
  ASSERT_TRUE(peer.SendToGroup(BrowseAnswer(kTypeLocal, "Attic")));
  ASSERT_TRUE(core.WaitForEvents(1, 5000));
  EXPECT_EQ(callbackThread, core.state()->threadId);
  // The platform is still alive: a new question works.
  core.onAnswer = nullptr;
  ASSERT_EQ(core.Browse(kType), 0);
  ASSERT_TRUE(peer.SendToGroup(BrowseAnswer(kTypeLocal, "Cellar")));
  EXPECT_TRUE(core.WaitForEvents(3, 5000)) << "the cached answer and the new one";
}

TEST(PlatformStop, StopsWhileFloodedAndWhileClientsCallIn) {
  for (int round = 0; round < 3; round++) {
    PlatformCore core;
    ASSERT_EQ(core.Start(), 0);
    ASSERT_EQ(core.Browse(kType), 0);
    std::atomic<bool> done{false};
    std::thread flood([&] {
      PeerSocket peer("127.0.0.1", false);
      for (int i = 0; !done; i++)
        peer.SendToGroup(BrowseAnswer(kTypeLocal, ("Flood" + std::to_string(i % 400)).c_str()));
    });
    std::thread client([&] {
      MulticastQuestion q{};
      DomainName t{}, d{};
      NameFromDottedText(&t, "_other._tcp.");
      NameFromDottedText(&d, "local.");
      while (!done) {
        if (mDNS_BeginBrowse(core.m.get(), &q, &t, &d, mDNSInterface_Any, false,
                             [](mDNS*, MulticastQuestion*, const ResourceRecord*, int) {}, nullptr) == 0)
          mDNS_StopQuery(core.m.get(), &q);
      }
    });
    bool heard = core.WaitForEvents(20, 10000);
    done = true;
    EXPECT_TRUE(heard) << core.Events().size() << " answers in round " << round;
    client.join();
    DWORD start = GetTickCount();
    core.Close();
    EXPECT_LT(GetTickCount() - start, 3000u);
    flood.join();
    EXPECT_FALSE(Win32PlatformSupport()->StateLeaked());
    EXPECT_EQ(core.state(), nullptr);
  }
}

TEST(PlatformStop, AThreadThatCannotEndKeepsEverythingItUses) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  mDNS* m = core.m.get();
  PlatformState* st = core.state();
  HANDLE thread;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), st->thread, GetCurrentProcess(), &thread, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  // Another thread holds the lock, and the platform thread is woken so that
  // it blocks on it.
  HANDLE locked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    PlatformLock(m);
    SetEvent(locked);
    WaitForSingleObject(release, INFINITE);
    PlatformUnlock(m);
  });
  WaitForSingleObject(locked, INFINITE);
  SetEvent(st->wakeEvent);
  Sleep(100);

  Win32PlatformSupport()->SetStopWait(300);
  PlatformStop(m);
  Win32PlatformSupport()->SetStopWait(10000);
  EXPECT_TRUE(Win32PlatformSupport()->StateLeaked());
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  // What the thread will touch when it runs again is all still there.
  EXPECT_EQ(core.state(), st);
  EXPECT_NE(st->interfaces, nullptr);
  EXPECT_NE(GetHandleInformation(st->wakeEvent, nullptr), 0);
  // No second platform while the first thread lives.
  mDNS other;
  std::vector<CacheEntity> slots(16);
  EXPECT_EQ(Win32PlatformSupport()->Start(&other), kDNSStatusBadState);

  SetEvent(release);
  holder.join();
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0) << "the thread ends once it can";
  CloseHandle(thread);
  CloseHandle(locked);
  CloseHandle(release);

  // The next start reclaims the old state.
  PlatformCore again;
  ASSERT_EQ(again.Start(), 0);
  EXPECT_FALSE(Win32PlatformSupport()->StateLeaked());
  again.Close();
  EXPECT_EQ(again.state(), nullptr);
}
