// The core object: set-up and close, the lock and the core clock, and the
// computation of the next event the platform thread must wake for.
#include <cstring>

#include "mdns/core/Core.h"

namespace {
// Every lock depth mismatch the process has seen, for the tests to read: a
// log line alone goes unnoticed.
uint32_t gLockFailures = 0;

void CheckLockDepth(const mDNS* m, const char* where) {
  if (m->mDNS_busy == m->mDNS_reentrancy) return;
  gLockFailures++;
  mDNS_Log("%s: Locking failure! mDNS_busy (%ld) != mDNS_reentrancy (%ld)", where, static_cast<long>(m->mDNS_busy),
           static_cast<long>(m->mDNS_reentrancy));
}
}  // namespace

uint32_t mDNS_LockFailureCount() { return gLockFailures; }

void mDNS_DropLockBeforeCallback(mDNS* m) { m->mDNS_reentrancy++; }

void mDNS_ReclaimLockAfterCallback(mDNS* m) { m->mDNS_reentrancy--; }

static int32_t RawCoreTime(mDNS* m) { return TimeAdd(mDNSPlatformRawTime(), m->timenow_adjust); }

void mDNS_Lock(mDNS* m) {
  PlatformLock(m);
  CheckLockDepth(m, "mDNS_Lock");
  if (m->mDNS_busy == 0) {
    if (m->timenow)
      mDNS_Log("mDNS_Lock: m->timenow already set (%ld/%ld)", static_cast<long>(m->timenow),
             static_cast<long>(RawCoreTime(m)));
    m->timenow = RawCoreTime(m);
  } else if (m->timenow == 0) {
    mDNS_Log("mDNS_Lock: m->mDNS_busy is %ld but m->timenow not set", static_cast<long>(m->mDNS_busy));
    m->timenow = RawCoreTime(m);
  }
  if (m->timenow == 0) m->timenow = 1;
  // A platform clock that steps backwards must never make core time go back:
  // schedules computed earlier would otherwise be far in the future.
  if (m->timenow_last && TimeBefore(m->timenow, m->timenow_last)) {
    int32_t back = TimeDiff(m->timenow_last, m->timenow);
    m->timenow_adjust = TimeAdd(m->timenow_adjust, back);
    mDNS_Log("mDNSPlatformRawTime went backwards by %ld ticks; setting correction factor to %ld",
           static_cast<long>(back), static_cast<long>(m->timenow_adjust));
    m->timenow = m->timenow_last;
  }
  m->timenow_last = m->timenow;
  m->mDNS_busy++;
}

void mDNS_Unlock(mDNS* m) {
  m->mDNS_busy--;
  CheckLockDepth(m, "mDNS_Unlock");
  if (m->mDNS_busy == 0) {
    m->NextScheduledEvent = GetNextScheduledEvent(m);
    if (m->timenow == 0) mDNS_Log("mDNS_Unlock: ERROR! m->timenow aready zero");
    m->timenow = 0;
  }
  PlatformUnlock(m);
}

int32_t mDNS_TimeNow(mDNS* m) {
  PlatformLock(m);
  int32_t t;
  if (m->mDNS_busy) {
    mDNS_Log("mDNS_TimeNow called while holding mDNS lock. This is incorrect. Code protected by lock "
           "should just use m->timenow.");
    t = m->timenow ? m->timenow : RawCoreTime(m);
  } else {
    t = RawCoreTime(m);
    // The same correction as the lock applies, so that callers never see
    // time go back across a clock step.
    if (m->timenow_last && TimeBefore(t, m->timenow_last)) t = m->timenow_last;
  }
  PlatformUnlock(m);
  return t;
}

int32_t GetNextScheduledEvent(mDNS* m) {
  if (m->mDNSPlatformStatus != kDNSStatusNoError || m->SleepState) return FarFuture(m);
  if (m->NewQuestions && (!m->NewQuestions->DelayAnswering)) return m->timenow;
  if (m->NewLocalOnlyQuestions) return m->timenow;
  if (NewLocalRecordsPending(m)) return m->timenow;
  if (m->SuppressSending) return m->SuppressSending;
  int32_t e = FarFuture(m);
  if (m->NewQuestions && m->NewQuestions->DelayAnswering) e = m->NewQuestions->DelayAnswering;
  if (m->rrcache_size && TimeBefore(m->NextCacheCheck, e)) e = m->NextCacheCheck;
  if (TimeBefore(m->NextScheduledQuery, e)) e = m->NextScheduledQuery;
  if (TimeBefore(m->NextScheduledProbe, e)) e = m->NextScheduledProbe;
  if (TimeBefore(m->NextScheduledResponse, e)) e = m->NextScheduledResponse;
  return e;
}

StatusCode mDNS_SetUpCore(mDNS* m, PlatformSupport* p, CacheEntity* storage, uint32_t count,
                          bool advertiseLocalAddresses, mDNSCallback* callback, void* context) {
  if (!storage) count = 0;
  std::memset(m, 0, sizeof(*m));
  m->p = p;
  if (p) PlatformInstall(p);
  m->AdvertiseLocalAddresses = advertiseLocalAddresses;
  m->mDNSPlatformStatus = 1;
  m->MainCallback = callback;
  m->MainContext = context;
  // Start the core clock at a random point so that wrap-around bugs show.
  m->timenow_adjust = static_cast<int32_t>(mDNS_Random(0xFFFFFFFF));
  int32_t now = RawCoreTime(m);
  if (now == 0) now = 1;
  m->timenow_last = now;
  m->NextScheduledEvent = now;
  m->NextCacheCheck = TimeAdd(now, kFarFutureOffset);
  m->NextScheduledQuery = TimeAdd(now, kFarFutureOffset);
  m->NextScheduledProbe = TimeAdd(now, kFarFutureOffset);
  m->NextScheduledResponse = TimeAdd(now, kFarFutureOffset);
  m->ExpectUnicastResponse = TimeAdd(now, kFarFutureOffset);
  m->rrcache_report = 10;
  for (uint32_t i = 0; i < count; i++) storage[i].next = (i + 1 < count) ? &storage[i + 1] : nullptr;
  m->rrcache_free = count ? storage : nullptr;
  m->rrcache_size = count;
  return PlatformStart(m);
}

void mDNS_CompleteSetUp(mDNS* m, StatusCode status) {
  mDNS_Lock(m);
  m->mDNSPlatformStatus = status;
  if (m->MainCallback) {
    mDNS_DropLockBeforeCallback(m);
    m->MainCallback(m, kDNSStatusNoError);
    mDNS_ReclaimLockAfterCallback(m);
  }
  mDNS_Unlock(m);
}

void mDNS_Close(mDNS* m) {
  mDNS_Lock(m);
  DeregisterAllOwnRecords(m);
  m->mDNS_shutdown = true;
  uint32_t active = 0;
  for (uint32_t slot = 0; slot < kCacheHashSlots; slot++) {
    while (CacheGroup* cg = m->rrcache_hash[slot]) {
      while (CacheRecord* rr = cg->members) {
        cg->members = rr->next;
        if (rr->CRActiveQuestion) active++;
        ReleaseCacheRecord(m, rr);
      }
      cg->rrcache_tail = &cg->members;
      ReleaseCacheGroup(m, &m->rrcache_hash[slot]);
    }
  }
  if (active != m->rrcache_active)
    mDNS_Log("*** ERROR *** rrcache_active %lu != m->rrcache_active %lu",
           static_cast<unsigned long>(active), static_cast<unsigned long>(m->rrcache_active));
  // The interfaces are only unlisted by the platform, which owns them.
  mDNS_Unlock(m);
  PlatformStop(m);
}
