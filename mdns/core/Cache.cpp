// The record cache: fixed slots from a free list, groups per name in a hash,
// the refresh and expiry timing of each record, and delivery of additions and
// removals to the running questions.
#include "mdns/core/Core.h"

namespace {
constexpr uint32_t kMaxUnansweredQueries = 4;
constexpr uint32_t kCacheGrowThreshold = 512;
constexpr uint32_t kAnswerFloodLimit = 4000;
uint32_t gFloodReports = 0;

uint32_t TTLTicks(uint32_t ttlSeconds) {
  if (ttlSeconds > kMaxTTLSeconds) ttlSeconds = kMaxTTLSeconds;
  return ttlSeconds * static_cast<uint32_t>(PlatformTicksPerSecond);
}

CoreAddress* SenderOfFamily(CacheRecord* rr, uint8_t type) {
  return type == kCoreAddrType_IPv4 ? &rr->Sender4 : type == kCoreAddrType_IPv6 ? &rr->Sender6 : nullptr;
}

bool RecordUsesInlineRData(const CacheRecord* rr) {
  return reinterpret_cast<const uint8_t*>(rr->resrec.rdata) == rr->rdatastorage;
}

void ReleaseEntity(mDNS* m, CacheEntity* e) {
  e->next = m->rrcache_free;
  m->rrcache_free = e;
  m->rrcache_totalused--;
}

void CallMainCallback(mDNS* m, StatusCode status) {
  if (!m->MainCallback) return;
  mDNS_DropLockBeforeCallback(m);
  m->MainCallback(m, status);
  mDNS_ReclaimLockAfterCallback(m);
}

// Frees every record that no question uses and every group left empty, when
// the free list has run dry.
void ReclaimCacheSlots(mDNS* m) {
  for (uint32_t slot = 0; slot < kCacheHashSlots; slot++) {
    CacheGroup** cp = &m->rrcache_hash[slot];
    while (*cp) {
      CacheGroup* cg = *cp;
      CacheRecord** rp = &cg->members;
      while (*rp) {
        CacheRecord* rr = *rp;
        if (!rr->CRActiveQuestion && !rr->onCFList) {
          *rp = rr->next;
          ReleaseCacheRecord(m, rr);
        } else {
          rp = &rr->next;
        }
      }
      cg->rrcache_tail = rp;
      if (!cg->members && cg != m->GroupBeingFilled)
        ReleaseCacheGroup(m, cp);
      else
        cp = &cg->next;
    }
  }
}

// A record leaves without its questions hearing of it: only their counts
// learn that it is gone. Its holder is remembered, so that a goodbye for it
// later is weighed as it would have been in the cache.
void ForgetCachedAnswer(mDNS* m, CacheRecord* rr) {
  for (MulticastQuestion* q = m->Questions; q && q != m->NewQuestions; q = q->next) {
    if (!RecordAnswersQuestion(&rr->resrec, q)) continue;
    if (q->CurrentAnswers) q->CurrentAnswers--;
    if (rr->resrec.rdlength > kMaxKnownAnswerRData && q->LargeAnswers) q->LargeAnswers--;
    if ((rr->resrec.RecordType & kDNSRecordTypePacketUniqueMask) && q->UniqueAnswers) q->UniqueAnswers--;
  }
}

bool PTRTargetHasService(mDNS* m, const CacheRecord* rr) {
  const DomainName* target = &rr->resrec.rdata->u.name;
  const uint32_t hash = NameHash(target);
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(hash), hash, target);
  if (!cg) return false;
  for (CacheRecord* r = cg->members; r; r = r->next)
    if (r->resrec.rrtype == kDNSType_SRV) return true;
  return false;
}

// How little a record is worth keeping: 0 on its way out already (a goodbye,
// a flush, or refresh queries that went unanswered: its life ends within
// moments), 1 a pointer to an instance that nobody has described (what a
// flood of made-up names leaves) or an address another host added for a host
// name that has addresses of its own (a flood of them must not push the
// host's own out, or the next of them would be taken for the host's), 2 heard
// once, 3 heard again (its holder answers: a record that a running station
// keeps up).
int RecordUsefulness(mDNS* m, const CacheRecord* rr) {
  if (rr->UnansweredQueries >= kMaxUnansweredQueries) return 0;
  if (rr->resrec.rrtype == kDNSType_PTR && !PTRTargetHasService(m, rr)) return 1;
  if (rr->AddedByAnother) return 1;
  return rr->HeardAgain ? 3 : 2;
}

// Every slot holds a record that some question uses: the least useful (and
// among equals the oldest) make room, a few at a time so that a flood does
// not pay for a walk of the cache with every record. Records on their way
// out are reported gone now; the others leave silently while their lives
// run, their questions keeping what they were told (a later goodbye still
// reaches them): making room is no news that a station has gone.
constexpr int kEvictBatch = 8;

void EvictLeastUsefulRecords(mDNS* m) {
  struct Victim {
    int usefulness;
    int32_t received;
    CacheRecord* rr;
  };
  Victim victims[kEvictBatch];
  // A small cache gives up one record at a time.
  int batch = static_cast<int>(m->rrcache_size / 64);
  if (batch < 1) batch = 1;
  if (batch > kEvictBatch) batch = kEvictBatch;
  int count = 0;
  for (uint32_t slot = 0; slot < kCacheHashSlots; slot++)
    for (CacheGroup* cg = m->rrcache_hash[slot]; cg; cg = cg->next)
      for (CacheRecord* rr = cg->members; rr; rr = rr->next) {
        if (rr->onCFList || rr->onKAList) continue;
        Victim v{RecordUsefulness(m, rr), rr->TimeRcvd, rr};
        // Keep the `batch` least useful, oldest first within a rank.
        int at = count;
        while (at > 0 && (victims[at - 1].usefulness > v.usefulness ||
                          (victims[at - 1].usefulness == v.usefulness && TimeBefore(v.received, victims[at - 1].received))))
          at--;
        if (at >= batch) continue;
        for (int i = (count < batch ? count : batch - 1); i > at; i--) victims[i] = victims[i - 1];
        victims[at] = v;
        if (count < batch) count++;
      }
  // Unlink them all first: a removal reported below may run client code.
  for (int i = 0; i < count; i++) {
    CacheRecord* rr = victims[i].rr;
    CacheGroup* cg = CacheGroupForRecord(m, CacheHashSlot(rr->resrec.namehash), &rr->resrec);
    if (!cg) continue;
    for (CacheRecord** rp = &cg->members; *rp; rp = &(*rp)->next)
      if (*rp == rr) {
        *rp = rr->next;
        break;
      }
    CacheRecord** tail = &cg->members;
    while (*tail) tail = &(*tail)->next;
    cg->rrcache_tail = tail;
  }
  for (int i = 0; i < count; i++) {
    CacheRecord* rr = victims[i].rr;
    if (rr->CRActiveQuestion) {
      if (victims[i].usefulness == 0) {
        if (rr->Unconfirmed)
          DeliverUncachedRemoval(m, &rr->resrec);
        else
          CacheRecordRmv(m, rr);
      } else {
        if (!rr->Unconfirmed) ForgetCachedAnswer(m, rr);
        // The first to say it is remembered as its holder, unless the cache
        // shows it is not the record's host (it answered before the host).
        if (const CoreAddress* holder = SenderOfFamily(rr, static_cast<uint8_t>(rr->HolderType))) {
          const bool stranger = WhoSpeaksFor(m, &rr->resrec, rr->FirstRcvd, holder) == kSpeakerStranger;
          RememberEvictedHolder(m, &rr->resrec, holder, rr->RepeatedByOthers || stranger, rr->HeardAgain,
                                RRExpireTime(rr), rr->FirstRcvd, rr->HostsOwn);
        }
      }
      m->rrcache_active--;
    }
    ReleaseCacheRecord(m, rr);
  }
  for (uint32_t slot = 0; slot < kCacheHashSlots; slot++) {
    CacheGroup** cp = &m->rrcache_hash[slot];
    while (*cp) {
      if (!(*cp)->members && *cp != m->GroupBeingFilled)
        ReleaseCacheGroup(m, cp);
      else
        cp = &(*cp)->next;
    }
  }
}

CacheEntity* GetCacheEntity(mDNS* m) {
  if (!m->rrcache_free) {
    if (m->rrcache_totalused != m->rrcache_size)
      mDNS_Log("GetCacheEntity: Cache count mismatch: used %lu of %lu",
             static_cast<unsigned long>(m->rrcache_totalused),
             static_cast<unsigned long>(m->rrcache_size));
    if (m->rrcache_size < kCacheGrowThreshold || m->rrcache_active >= m->rrcache_size / 32)
      CallMainCallback(m, kDNSStatusGrowCache);
    if (!m->rrcache_free) ReclaimCacheSlots(m);
    // What matters to a running question is not refused while older and
    // lesser records hold the slots.
    if (!m->rrcache_free) EvictLeastUsefulRecords(m);
  }
  CacheEntity* e = m->rrcache_free;
  if (!e) return nullptr;
  m->rrcache_free = e->next;
  m->rrcache_totalused++;
  PlatformZeroBytes(e, sizeof(*e));
  if (m->rrcache_totalused >= m->rrcache_report) {
    m->rrcache_report += (m->rrcache_report < 100) ? 10 : 100;
  }
  return e;
}

void DeliverToQuestion(mDNS* m, MulticastQuestion* q, CacheRecord* cr, const ResourceRecord* rr,
                       int added, bool deferred) {
  if (cr) {
    cr->LastUsed = m->timenow;
    if (q->QueryInterval > 0 && !q->DuplicateOf && cr->CRActiveQuestion != q) {
      if (!cr->CRActiveQuestion) m->rrcache_active++;
      cr->CRActiveQuestion = q;
      SetNextCacheCheckTime(m, cr);
    }
  }
  bool unique = (rr->RecordType & kDNSRecordTypePacketUniqueMask) || q->ExpectUnique;
  if (((added == 1 && unique) || (added == 2 && !q->RequestUnicast)) && q->QueryInterval > 0 &&
      !q->DuplicateOf) {
    // An authoritative answer: slow the question right down.
    q->LastQTime = m->timenow;
    q->LastQTxTime = m->timenow;
    q->QueryInterval = kMaxQueryInterval;
    q->RequestUnicast = 0;
  }
  if (!deferred && q->Callback) {
    mDNS_DropLockBeforeCallback(m);
    q->Callback(m, q, rr, added);
    mDNS_ReclaimLockAfterCallback(m);
  }
}
}  // namespace

uint32_t CacheHashSlot(uint32_t namehash) { return namehash % kCacheHashSlots; }

CacheGroup* CacheGroupForName(mDNS* m, uint32_t slot, uint32_t namehash, const DomainName* name) {
  for (CacheGroup* cg = m->rrcache_hash[slot]; cg; cg = cg->next)
    if (cg->namehash == namehash && NamesEqual(cg->name, name)) return cg;
  return nullptr;
}

CacheGroup* CacheGroupForRecord(mDNS* m, uint32_t slot, const ResourceRecord* rr) {
  return CacheGroupForName(m, slot, rr->namehash, rr->name);
}

CacheGroup* GetCacheGroup(mDNS* m, uint32_t slot, const ResourceRecord* rr) {
  uint16_t namelen = NameLength(rr->name);
  if (CacheGroupForRecord(m, slot, rr)) {
    mDNS_Log("GetCacheGroup: Already have CacheGroup for %##s", rr->name->c);
    return nullptr;
  }
  CacheEntity* e = GetCacheEntity(m);
  if (!e) {
    mDNS_Log("GetCacheGroup: Failed to allocate memory for %##s", rr->name->c);
    return nullptr;
  }
  CacheGroup* cg = &e->g;
  cg->namehash = rr->namehash;
  cg->members = nullptr;
  cg->rrcache_tail = &cg->members;
  if (namelen > kCacheGroupInlineNameSize) {
    cg->name = static_cast<DomainName*>(PlatformAllocate(namelen));
    if (!cg->name) {
      mDNS_Log("GetCacheGroup: Failed to allocate name storage for %##s", rr->name->c);
      ReleaseEntity(m, e);
      return nullptr;
    }
  } else {
    cg->name = reinterpret_cast<DomainName*>(cg->namestorage);
  }
  PlatformCopyBytes(cg->name->c, rr->name->c, namelen);
  cg->next = m->rrcache_hash[slot];
  m->rrcache_hash[slot] = cg;
  if (CacheGroupForRecord(m, slot, rr) != cg)
    mDNS_Log("GetCacheGroup: Not finding CacheGroup for %##s", rr->name->c);
  return cg;
}

CacheRecord* GetFreeCacheRR(mDNS* m, uint16_t rdlength) {
  if (m->lock_rrcache) {
    mDNS_Log("GetFreeCacheRR ERROR! Cache already locked!");
    return nullptr;
  }
  m->lock_rrcache = true;
  CacheEntity* e = GetCacheEntity(m);
  CacheRecord* rr = e ? &e->r : nullptr;
  if (rr) {
    if (rdlength > InlineCacheRDSize) {
      // Never smaller than the parsed-form union, so that a reader who
      // copies a whole name out of it stays inside the block.
      size_t body = rdlength + 4u > sizeof(RDataBody) ? rdlength + 4u : sizeof(RDataBody);
      void* storage = PlatformAllocate(kRDataHeaderSize + body);
      if (!storage) {
        ReleaseEntity(m, e);
        rr = nullptr;
      } else {
        rr->resrec.rdata = static_cast<RData*>(storage);
        rr->resrec.rdata->MaxRDLength = rdlength;
      }
    } else {
      rr->resrec.rdata = reinterpret_cast<RData*>(rr->rdatastorage);
      rr->resrec.rdata->MaxRDLength = InlineCacheRDSize;
    }
  }
  m->lock_rrcache = false;
  return rr;
}

void ReleaseCacheRecord(mDNS* m, CacheRecord* rr) {
  if (rr->resrec.rdata && !RecordUsesInlineRData(rr)) PlatformFree(rr->resrec.rdata);
  ReleaseEntity(m, reinterpret_cast<CacheEntity*>(rr));
}

void ReleaseCacheGroup(mDNS* m, CacheGroup** cp) {
  CacheGroup* cg = *cp;
  if (cg->members) mDNS_Log("ReleaseCacheGroup: %##s still has members", cg->name->c);
  if (reinterpret_cast<uint8_t*>(cg->name) != cg->namestorage) PlatformFree(cg->name);
  *cp = cg->next;
  ReleaseEntity(m, reinterpret_cast<CacheEntity*>(cg));
}

int32_t RRExpireTime(const CacheRecord* rr) {
  return TimeAdd(rr->TimeRcvd, static_cast<int32_t>(TTLTicks(rr->resrec.rroriginalttl)));
}

bool RecordExpired(const mDNS* m, const CacheRecord* rr) { return !TimeBefore(m->timenow, RRExpireTime(rr)); }

void NoteRecordSender(CacheRecord* rr, const CoreAddress* sender) {
  if (CoreAddress* first = SenderOfFamily(rr, sender->type)) {
    *first = *sender;
    rr->HolderType = sender->type;
  }
}

// The first address over the other family is taken for the holder's own
// there (a host that speaks both answers over either), though it never
// ends the record alone.
void NoteRecordRepeatedBy(CacheRecord* rr, const CoreAddress* sender) {
  CoreAddress* first = SenderOfFamily(rr, sender->type);
  if (!first) return;
  if (first->type != sender->type)
    *first = *sender;
  else if (!RecordCameFrom(rr, sender))
    rr->RepeatedByOthers = true;
}

bool RecordHeldBy(const CacheRecord* rr, const CoreAddress* address) {
  return address->type == rr->HolderType && RecordCameFrom(rr, address);
}

bool RecordCameFrom(const CacheRecord* rr, const CoreAddress* address) {
  const CoreAddress* sender = address->type == kCoreAddrType_IPv4   ? &rr->Sender4
                              : address->type == kCoreAddrType_IPv6 ? &rr->Sender6
                                                                    : nullptr;
  return sender && sender->type == address->type &&
         PlatformBytesEqual(sender->ip, address->ip, address->type == kCoreAddrType_IPv4 ? 4 : 16);
}

void SetNextCacheCheckTime(mDNS* m, CacheRecord* rr) {
  const int32_t T = static_cast<int32_t>(TTLTicks(rr->resrec.rroriginalttl));
  rr->NextRequiredQuery = TimeAdd(rr->TimeRcvd, T);
  if (rr->CRActiveQuestion && rr->UnansweredQueries < kMaxUnansweredQueries) {
    // Refresh queries fall at 80, 85, 90 and 95 % of the lifetime, each with
    // up to 2 % of jitter so that hosts sharing a record don't ask together.
    rr->NextRequiredQuery = TimeAdd(
        rr->NextRequiredQuery,
        -(T / 20) * static_cast<int32_t>(kMaxUnansweredQueries - rr->UnansweredQueries));
    rr->NextRequiredQuery =
        TimeAdd(rr->NextRequiredQuery, static_cast<int32_t>(mDNS_Random(static_cast<uint32_t>(T / 50))));
  }
  int32_t window;
  if (rr->DelayDelivery)
    window = PlatformTicksPerSecond / 10;
  else if (!rr->CRActiveQuestion)
    window = 60 * PlatformTicksPerSecond;
  else if (rr->UnansweredQueries < kMaxUnansweredQueries)
    window = T / 50;
  else
    window = rr->resrec.rroriginalttl <= 10 ? PlatformTicksPerSecond / 10 : PlatformTicksPerSecond;
  int32_t check = TimeAdd(rr->NextRequiredQuery, window);
  // The window only spreads refreshes out: a record whose life has run out
  // leaves then, or it would still answer new questions afterwards.
  if (TimeBefore(RRExpireTime(rr), check)) check = RRExpireTime(rr);
  if (TimeBefore(check, m->NextCacheCheck)) m->NextCacheCheck = check;
  if (rr->DelayDelivery && TimeBefore(rr->DelayDelivery, m->NextCacheCheck))
    m->NextCacheCheck = rr->DelayDelivery;
}

void mDNS_Reconfirm_internal(mDNS* m, CacheRecord* rr, int32_t interval) {
  if (interval < 5 * PlatformTicksPerSecond) interval = 5 * PlatformTicksPerSecond;
  if (interval > 0x10000000) interval = 0x10000000;
  int32_t remaining = TimeDiff(RRExpireTime(rr), m->timenow);
  if (static_cast<int64_t>(interval) * 4 / 3 < remaining) {
    int32_t r = static_cast<int32_t>(mDNS_Random(static_cast<uint32_t>(interval / 3)));
    rr->TimeRcvd = TimeAdd(m->timenow, -3 * (interval + r));
    rr->resrec.rroriginalttl = static_cast<uint32_t>(4 * (interval + r) / PlatformTicksPerSecond);
    SetNextCacheCheckTime(m, rr);
  }
}

void CheckCacheExpiration(mDNS* m, CacheGroup* cg) {
  CacheRecord** rp = &cg->members;
  while (*rp) {
    CacheRecord* rr = *rp;
    int32_t event = RRExpireTime(rr);
    if (!TimeBefore(m->timenow, event)) {
      *rp = rr->next;
      if (rr->CRActiveQuestion) {
        // Nobody answered for a record taken back after its goodbye: the
        // questions that knew it hear that it has gone; none counted it.
        if (rr->Unconfirmed)
          DeliverUncachedRemoval(m, &rr->resrec);
        else
          CacheRecordRmv(m, rr);
        m->rrcache_active--;
      }
      ReleaseCacheRecord(m, rr);
      continue;
    }
    if (rr->DelayDelivery && !TimeBefore(m->timenow, rr->DelayDelivery)) CacheRecordDeferredAdd(m, rr);
    if (rr->DelayDelivery) {
      event = rr->DelayDelivery;
    } else if (rr->CRActiveQuestion && rr->UnansweredQueries < kMaxUnansweredQueries) {
      if (!TimeBefore(m->timenow, rr->NextRequiredQuery)) {
        // Ask for it now; its own check waits until the query has gone out.
        m->NextScheduledQuery = m->timenow;
        event = TimeAdd(m->timenow, 0x3FFFFFFF);
      } else if (TimeBefore(rr->NextRequiredQuery, event)) {
        event = rr->NextRequiredQuery;
      }
    }
    if (TimeBefore(event, m->NextCacheCheck)) m->NextCacheCheck = event;
    rp = &rr->next;
  }
  cg->rrcache_tail = rp;
}

void CacheRecordAdd(mDNS* m, CacheRecord* rr) {
  if (m->CurrentQuestion) mDNS_Log("CacheRecordAdd ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = m->Questions;
  while (m->CurrentQuestion && m->CurrentQuestion != m->NewQuestions) {
    MulticastQuestion* q = m->CurrentQuestion;
    m->CurrentQuestion = q->next;
    if (!RecordAnswersQuestion(&rr->resrec, q)) continue;
    if (q->LastAnswerPktNum != m->PktNum) {
      q->LastAnswerPktNum = m->PktNum;
      if (IsActiveQuestion(q) && !q->DuplicateOf && ++q->RecentAnswerPkts >= 10 &&
          q->QueryInterval > 16 * PlatformTicksPerSecond &&
          TimeDiff(m->timenow, q->LastQTxTime) < PlatformTicksPerSecond) {
        mDNS_Log("CacheRecordAdd: %##s (%s) got immediate answer burst; restarting exponential "
               "backoff sequence", q->qname.c, "");
        q->LastQTime = TimeAdd(m->timenow, -PlatformTicksPerSecond / 2 +
                                               static_cast<int32_t>(mDNS_Random(4 * PlatformTicksPerSecond)));
        q->QueryInterval = PlatformTicksPerSecond / 2;
        if (TimeBefore(TimeAdd(q->LastQTime, q->QueryInterval), m->NextScheduledQuery))
          m->NextScheduledQuery = TimeAdd(q->LastQTime, q->QueryInterval);
      }
    }
    q->CurrentAnswers++;
    if (rr->resrec.rdlength > kMaxKnownAnswerRData) q->LargeAnswers++;
    if (rr->resrec.RecordType & kDNSRecordTypePacketUniqueMask) q->UniqueAnswers++;
    if (q->CurrentAnswers > kAnswerFloodLimit) {
      if (gFloodReports < 10) {
        gFloodReports++;
        mDNS_Log("CacheRecordAdd: %##s (%s) has %d answers; shedding records to resist DOS attack",
               q->qname.c, "", static_cast<int>(q->CurrentAnswers));
      }
      rr->resrec.rroriginalttl = 1;
      rr->UnansweredQueries = kMaxUnansweredQueries;
    }
    DeliverToQuestion(m, q, rr, &rr->resrec, 1, rr->DelayDelivery != 0);
  }
  m->CurrentQuestion = nullptr;
  SetNextCacheCheckTime(m, rr);
}

void CacheRecordDeferredAdd(mDNS* m, CacheRecord* rr) {
  rr->DelayDelivery = 0;
  if (m->CurrentQuestion) mDNS_Log("CacheRecordDeferredAdd ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = m->Questions;
  while (m->CurrentQuestion && m->CurrentQuestion != m->NewQuestions) {
    MulticastQuestion* q = m->CurrentQuestion;
    m->CurrentQuestion = q->next;
    if (RecordAnswersQuestion(&rr->resrec, q)) DeliverToQuestion(m, q, rr, &rr->resrec, 1, false);
  }
  m->CurrentQuestion = nullptr;
}

void CacheRecordRmv(mDNS* m, CacheRecord* rr) {
  if (m->CurrentQuestion) mDNS_Log("CacheRecordRmv ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = m->Questions;
  while (m->CurrentQuestion && m->CurrentQuestion != m->NewQuestions) {
    MulticastQuestion* q = m->CurrentQuestion;
    m->CurrentQuestion = q->next;
    if (!RecordAnswersQuestion(&rr->resrec, q)) continue;
    if (q->CurrentAnswers == 0) {
      mDNS_Log("CacheRecordRmv ERROR: How can CurrentAnswers already be zero for %p %##s (%s)?",
             static_cast<void*>(q), q->qname.c, "");
    } else {
      q->CurrentAnswers--;
      if (rr->resrec.rdlength > kMaxKnownAnswerRData && q->LargeAnswers) q->LargeAnswers--;
      if ((rr->resrec.RecordType & kDNSRecordTypePacketUniqueMask) && q->UniqueAnswers)
        q->UniqueAnswers--;
    }
    // With its last answer gone, records that point at this name may be
    // stale too.
    if (q->CurrentAnswers == 0) ReconfirmPointingRecords(m, q);
    if (!rr->DelayDelivery && q->Callback) {
      rr->LastUsed = m->timenow;
      mDNS_DropLockBeforeCallback(m);
      q->Callback(m, q, &rr->resrec, 0);
      mDNS_ReclaimLockAfterCallback(m);
    }
  }
  m->CurrentQuestion = nullptr;
}

void DeliverUncachedAnswer(mDNS* m, const ResourceRecord* rr) {
  mDNS_Log("No cache space: Delivering non-cached result for %##s", rr->name->c);
  if (m->CurrentQuestion) mDNS_Log("DeliverUncachedAnswer ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = m->Questions;
  while (m->CurrentQuestion && m->CurrentQuestion != m->NewQuestions) {
    MulticastQuestion* q = m->CurrentQuestion;
    m->CurrentQuestion = q->next;
    if (RecordAnswersQuestion(rr, q)) DeliverToQuestion(m, q, nullptr, rr, 2, false);
  }
  m->CurrentQuestion = nullptr;
}

void DeliverUncachedRemoval(mDNS* m, const ResourceRecord* rr) {
  if (m->CurrentQuestion) mDNS_Log("DeliverUncachedRemoval ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = m->Questions;
  while (m->CurrentQuestion && m->CurrentQuestion != m->NewQuestions) {
    MulticastQuestion* q = m->CurrentQuestion;
    m->CurrentQuestion = q->next;
    if (!RecordAnswersQuestion(rr, q) || !q->Callback) continue;
    mDNS_DropLockBeforeCallback(m);
    q->Callback(m, q, rr, 0);
    mDNS_ReclaimLockAfterCallback(m);
  }
  m->CurrentQuestion = nullptr;
}

void RememberEvictedHolder(mDNS* m, const ResourceRecord* rr, const CoreAddress* holder, bool repeatedByOthers,
                           bool heardAgain, int32_t expires, int32_t firstHeard, bool hostsOwn) {
  if (holder->type != kCoreAddrType_IPv4 && holder->type != kCoreAddrType_IPv6) return;
  EvictedHolder& e = m->EvictedHolders[m->EvictedHoldersNext];
  m->EvictedHoldersNext = (m->EvictedHoldersNext + 1) % kEvictedHolders;
  e.InterfaceID = rr->InterfaceID;
  e.namehash = rr->namehash;
  e.rdatahash = rr->rdatahash;
  e.rrtype = rr->rrtype;
  e.rdlength = rr->rdlength;
  e.Holder = *holder;
  e.Expires = expires;
  e.FirstHeard = firstHeard;
  e.RepeatedByOthers = repeatedByOthers;
  e.HeardAgain = heardAgain;
  e.HostsOwn = hostsOwn;
  if (TimeBefore(expires, m->NextCacheCheck)) m->NextCacheCheck = expires;
}

bool TakeEvictedHolder(mDNS* m, const ResourceRecord* rr, EvictedHolder* out) {
  // Newest first: a record given up twice was last held by the later holder.
  for (uint32_t i = 1; i <= kEvictedHolders; i++) {
    EvictedHolder& e = m->EvictedHolders[(m->EvictedHoldersNext + kEvictedHolders - i) % kEvictedHolders];
    if (e.Holder.type == kCoreAddrType_None || e.InterfaceID != rr->InterfaceID || e.namehash != rr->namehash ||
        e.rdatahash != rr->rdatahash || e.rrtype != rr->rrtype || e.rdlength != rr->rdlength)
      continue;
    *out = e;
    e.Holder.type = kCoreAddrType_None;
    return true;
  }
  return false;
}

CacheRecord* AddToCache(mDNS* m, CacheGroup*& cg, uint32_t slot, const ResourceRecord* rr) {
  if (!cg) cg = GetCacheGroup(m, slot, rr);
  m->GroupBeingFilled = cg;
  const uint16_t storage = RDataStorageLength(rr);
  CacheRecord* cr = cg ? GetFreeCacheRR(m, storage) : nullptr;
  m->GroupBeingFilled = nullptr;
  if (!cr) return nullptr;
  RData* rdata = cr->resrec.rdata;
  cr->resrec = *rr;
  cr->resrec.rdata = rdata;
  cr->resrec.name = cg->name;
  PlatformCopyBytes(&rdata->u, &rr->rdata->u, storage);
  if (storage <= InlineCacheRDSize && reinterpret_cast<uint8_t*>(rdata) != cr->rdatastorage)
    mDNS_Log("rr->resrec.rdata != &rr->rdatastorage but length <= InlineCacheRDSize %##s", cg->name->c);
  cr->next = nullptr;
  *cg->rrcache_tail = cr;
  cg->rrcache_tail = &cr->next;
  cr->TimeRcvd = m->timenow;
  cr->FirstRcvd = m->timenow;
  return cr;
}

bool CheckUncachedRecord(mDNS* m, const ResourceRecord* rr, const EvictedHolder* known) {
  const uint32_t slot = CacheHashSlot(rr->namehash);
  CacheGroup* cg = CacheGroupForRecord(m, slot, rr);
  CacheRecord* cr = AddToCache(m, cg, slot, rr);
  if (!cr) return false;
  if (known) {
    NoteRecordSender(cr, &known->Holder);
    cr->RepeatedByOthers = known->RepeatedByOthers;
    cr->HeardAgain = known->HeardAgain;
    cr->FirstRcvd = known->FirstHeard;
    cr->HostsOwn = known->HostsOwn;
  }
  // Its life is what the check leaves it. A question that asks for it
  // carries the check; none counts it (which of them knew it is not known)
  // until it is confirmed.
  cr->resrec.rroriginalttl = kMaxTTLSeconds;
  cr->Unconfirmed = true;
  for (MulticastQuestion* q = m->Questions; q && q != m->NewQuestions && !cr->CRActiveQuestion; q = q->next)
    if (q->QueryInterval > 0 && !q->DuplicateOf && RecordAnswersQuestion(&cr->resrec, q)) {
      cr->CRActiveQuestion = q;
      m->rrcache_active++;
    }
  cr->LastUsed = m->timenow;
  mDNS_Reconfirm_internal(m, cr, 5 * PlatformTicksPerSecond);
  return true;
}

void ConfirmCachedRecord(mDNS* m, CacheRecord* rr) {
  rr->Unconfirmed = false;
  rr->HeardAgain = true;
  // Those that knew it before it left the cache hear of it once more.
  CacheRecordAdd(m, rr);
}

namespace {
bool IsPointerType(uint16_t rrtype) {
  return rrtype == kDNSType_PTR || rrtype == kDNSType_CNAME || rrtype == kDNSType_NS;
}

bool QuestionAsksFor(const MulticastQuestion* q, const EvictedHolder& e) {
  return q->qnamehash == e.namehash && (q->qtype == e.rrtype || q->qtype == kDNSQType_ANY) &&
         q->qclass == kDNSClass_IN && (!q->InterfaceID || q->InterfaceID == e.InterfaceID);
}

// Only pointers whose holder answered are worth a check: a one-shot
// advertisement (what a flood of made-up names is) never answered, and
// checking each of them would keep the querier asking after such a flood.
bool PointsAt(const EvictedHolder& e, uint32_t targethash, mDNSInterfaceID interfaceID) {
  return e.Holder.type != kCoreAddrType_None && e.HeardAgain && IsPointerType(e.rrtype) &&
         e.rdatahash == targethash && (!interfaceID || e.InterfaceID == interfaceID);
}

// The pointers to a name that the cache gave up are taken back and checked.
// A pointer's own name is that of the question it answers (only records a
// question counted on are remembered); its target is the name.
void CheckEvictedPointersTo(mDNS* m, const PointerCheck& check) {
  const uint32_t targethash = NameHash(&check.target);
  for (uint32_t i = 0; i < kEvictedHolders; i++) {
    EvictedHolder e = m->EvictedHolders[i];
    if (!PointsAt(e, targethash, check.InterfaceID)) continue;
    MulticastQuestion* q = m->Questions;
    while (q && !(IsActiveQuestion(q) && QuestionAsksFor(q, e))) q = q->next;
    if (!q) continue;
    struct {
      ResourceRecord rr;
      RData rdata;
    } pointer{};
    pointer.rdata.MaxRDLength = sizeof(pointer.rdata.u);
    pointer.rdata.u.name = check.target;
    pointer.rr.RecordType = kDNSRecordTypePacketAnswer;
    pointer.rr.InterfaceID = e.InterfaceID;
    pointer.rr.name = &q->qname;
    pointer.rr.rrtype = e.rrtype;
    pointer.rr.rrclass = kDNSClass_IN;
    pointer.rr.rdata = &pointer.rdata;
    SetRecordLengthsAndHashes(&pointer.rr);
    if (pointer.rr.namehash != e.namehash || pointer.rr.rdatahash != e.rdatahash || pointer.rr.rdlength != e.rdlength)
      continue;
    m->EvictedHolders[i].Holder.type = kCoreAddrType_None;
    if (!CheckUncachedRecord(m, &pointer.rr, &e))
      RememberEvictedHolder(m, &pointer.rr, &e.Holder, e.RepeatedByOthers, e.HeardAgain, e.Expires, e.FirstHeard,
                            e.HostsOwn);
  }
}
}  // namespace

void CheckEvictedRecords(mDNS* m) {
  // A record whose life ran out while out of the cache leaves its questions
  // as it would have left them from the cache: one that has nothing cached
  // now has its pointers checked, so that an instance whose host died
  // after a flood pushed its records out still goes.
  for (uint32_t i = 0; i < kEvictedHolders; i++) {
    EvictedHolder& e = m->EvictedHolders[i];
    if (e.Holder.type == kCoreAddrType_None || TimeBefore(m->timenow, e.Expires)) continue;
    e.Holder.type = kCoreAddrType_None;
    for (MulticastQuestion* q = m->Questions; q && q != m->NewQuestions; q = q->next)
      if (IsActiveQuestion(q) && !q->CurrentAnswers && QuestionAsksFor(q, e)) ReconfirmPointingRecords(m, q);
  }
  while (m->PointerChecksPending) {
    const PointerCheck check = m->PointerChecks[--m->PointerChecksPending];
    CheckEvictedPointersTo(m, check);
  }
  for (const EvictedHolder& e : m->EvictedHolders)
    if (e.Holder.type != kCoreAddrType_None && TimeBefore(e.Expires, m->NextCacheCheck))
      m->NextCacheCheck = e.Expires;
}

void CacheRecordHeardAgain(mDNS* m, CacheRecord* rr) {
  if (m->CurrentQuestion) mDNS_Log("CacheRecordHeardAgain ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = m->Questions;
  while (m->CurrentQuestion && m->CurrentQuestion != m->NewQuestions) {
    MulticastQuestion* q = m->CurrentQuestion;
    m->CurrentQuestion = q->next;
    if (!q->ReportHeardAgain || !q->Callback || !RecordAnswersQuestion(&rr->resrec, q)) continue;
    mDNS_DropLockBeforeCallback(m);
    q->Callback(m, q, &rr->resrec, kQuestionHeardAgain);
    mDNS_ReclaimLockAfterCallback(m);
  }
  m->CurrentQuestion = nullptr;
}

static const DomainName* PointedName(const ResourceRecord* rr) {
  switch (rr->rrtype) {
    case kDNSType_CNAME:
    case kDNSType_PTR:
    case kDNSType_NS:
      return &rr->rdata->u.name;
    case kDNSType_SRV:
      return &rr->rdata->u.srv.target;
    default:
      return nullptr;
  }
}

void ReconfirmPointingRecords(mDNS* m, MulticastQuestion* q) {
  for (uint32_t slot = 0; slot < kCacheHashSlots; slot++)
    for (CacheGroup* cg = m->rrcache_hash[slot]; cg; cg = cg->next)
      for (CacheRecord* rr = cg->members; rr; rr = rr->next) {
        const DomainName* target = PointedName(&rr->resrec);
        // A question on every interface stands for the records of each.
        if (target && (!q->InterfaceID || rr->resrec.InterfaceID == q->InterfaceID) &&
            NameHash(target) == q->qnamehash && NamesEqual(target, &q->qname))
          mDNS_Reconfirm_internal(m, rr, 5 * PlatformTicksPerSecond);
      }
  // Pointers the cache gave up are taken back to be checked at the next
  // cache check: taking one back may make room and report removals, which
  // no caller here is ready for.
  bool evicted = false;
  for (const EvictedHolder& e : m->EvictedHolders) evicted = evicted || PointsAt(e, q->qnamehash, q->InterfaceID);
  if (!evicted) return;
  for (uint32_t i = 0; i < m->PointerChecksPending; i++)
    if (m->PointerChecks[i].InterfaceID == q->InterfaceID && NamesEqual(&m->PointerChecks[i].target, &q->qname))
      return;
  if (m->PointerChecksPending == kPointerChecks) {
    mDNS_Log("ReconfirmPointingRecords: no room to check the pointers to %##s", q->qname.c);
    return;
  }
  PointerCheck& check = m->PointerChecks[m->PointerChecksPending++];
  check.InterfaceID = q->InterfaceID;
  check.target = q->qname;
  m->NextCacheCheck = m->timenow;
}

int32_t CheckForSoonToExpireRecords(mDNS* m, const DomainName* name, uint32_t namehash,
                                    uint32_t slot, uint16_t rrtype, const CoreAddress* sender) {
  const int32_t start = TimeAdd(m->timenow, PlatformTicksPerSecond);
  int32_t delay = 0;
  bool found = false;
  if (CacheGroup* cg = CacheGroupForName(m, slot, namehash, name))
    for (CacheRecord* rr = cg->members; rr; rr = rr->next)
      if (rr->resrec.rrtype == rrtype && (!sender || RecordCameFrom(rr, sender))) {
        int32_t expire = RRExpireTime(rr);
        if (TimeBefore(expire, start) && TimeBefore(m->timenow, expire) &&
            (!found || TimeBefore(delay, expire))) {
          delay = expire;
          found = true;
        }
      }
  if (found && delay == 0) delay = 1;
  return delay;
}

bool CacheHasInterfaceRecords(mDNS* m, mDNSInterfaceID interfaceID) {
  for (uint32_t slot = 0; slot < kCacheHashSlots; slot++)
    for (CacheGroup* cg = m->rrcache_hash[slot]; cg; cg = cg->next)
      for (CacheRecord* rr = cg->members; rr; rr = rr->next)
        if (rr->resrec.InterfaceID == interfaceID) return true;
  return false;
}
