// The receive side: every packet the platform reads enters here. Queries from
// other hosts tell us which of our cached records they lack (so ours may be
// stale) and which of our own questions they have just asked; responses
// refresh, add and flush cache records.
#include "mdns/core/Core.h"

namespace {
constexpr uint16_t kMulticastPort = 5353;
constexpr uint32_t kMaxUnansweredQueries = 4;
// The longest run of holds that other hosts' queries may impose on our own
// sending before our due packets go out regardless.
constexpr int32_t kMaxQueryHold = PlatformTicksPerSecond;
// Copies of one packet sent over both address families arrive this close.
constexpr int32_t kSamePacketWindow = PlatformTicksPerSecond / 20;

bool AddressIsZero(const CoreAddress* a) {
  size_t len = a->type == kCoreAddrType_IPv4 ? 4 : 16;
  for (size_t i = 0; i < len; i++)
    if (a->ip[i]) return false;
  return true;
}

bool AddressIsOnes(const CoreAddress* a) {
  size_t len = a->type == kCoreAddrType_IPv4 ? 4 : 16;
  for (size_t i = 0; i < len; i++)
    if (a->ip[i] != 0xFF) return false;
  return true;
}

int32_t RecordTTLTicks(const CacheRecord* rr) {
  uint32_t ttl = rr->resrec.rroriginalttl > kMaxTTLSeconds ? kMaxTTLSeconds : rr->resrec.rroriginalttl;
  return static_cast<int32_t>(ttl) * PlatformTicksPerSecond;
}

// Leaves the record one more second. It is dated a second back (with a TTL
// of 2 s) rather than "received now", so that a cache-flush record later in
// the same burst does not take it for part of its own set and revive it.
void ExpireInOneSecond(mDNS* m, CacheRecord* cr) {
  if (TimeDiff(RRExpireTime(cr), m->timenow) > PlatformTicksPerSecond) {
    cr->TimeRcvd = TimeAdd(m->timenow, -PlatformTicksPerSecond);
    cr->resrec.rroriginalttl = 2;
  }
  cr->UnansweredQueries = kMaxUnansweredQueries;
  SetNextCacheCheckTime(m, cr);
}

bool EndsOnSendersWord(mDNS* m, const CacheRecord* cr, const CoreAddress* sender) {
  const bool heldAlone = RecordHeldBy(cr, sender) && !cr->RepeatedByOthers;
  return SpeaksForRecordAlone(m, &cr->resrec, cr->FirstRcvd, sender, heldAlone);
}

// A goodbye ends a record in one second when it comes from the record's
// host, whoever else repeated the record. Said by another address it may be
// a lie (any host can name another's records), and where a second host of
// the name shares the record, it speaks for its sender alone: the record is
// checked with those that hold it instead, and goes within a few seconds
// only if nobody answers for it.
void WithdrawnBy(mDNS* m, CacheRecord* cr, const CoreAddress* sender) {
  if (EndsOnSendersWord(m, cr, sender) || cr->UnansweredQueries >= kMaxUnansweredQueries)
    ExpireInOneSecond(m, cr);
  else
    mDNS_Reconfirm_internal(m, cr, 5 * PlatformTicksPerSecond);
}

bool RDataBytesEqual(const ResourceRecord* a, const ResourceRecord* b) {
  uint16_t la = RDataStorageLength(a);
  return a->rdlength == b->rdlength && la == RDataStorageLength(b) &&
         PlatformBytesEqual(&a->rdata->u, &b->rdata->u, la);
}

CacheRecord* FindIdenticalCacheRecord(mDNS* m, const ResourceRecord* rr) {
  CacheGroup* cg = CacheGroupForRecord(m, CacheHashSlot(rr->namehash), rr);
  if (!cg) return nullptr;
  for (CacheRecord* cr = cg->members; cr; cr = cr->next)
    if (cr->resrec.InterfaceID == rr->InterfaceID && IdenticalResourceRecord(&cr->resrec, rr)) return cr;
  return nullptr;
}

void RecordDupSuppressInfo(mDNS* m, DupSuppressInfo* ds, mDNSInterfaceID interfaceID, int32_t family) {
  int i;
  for (i = 0; i < kDupSuppressEntries; i++)
    if (ds[i].InterfaceID == interfaceID && ds[i].Type == family) break;
  if (i >= kDupSuppressEntries)
    for (i = 0; i < kDupSuppressEntries; i++)
      if (!ds[i].InterfaceID) break;
  if (i >= kDupSuppressEntries) {
    // Full: the oldest entry makes room.
    for (i = 0; i + 1 < kDupSuppressEntries; i++) ds[i] = ds[i + 1];
    i = kDupSuppressEntries - 1;
  }
  ds[i].Time = m->timenow;
  ds[i].InterfaceID = interfaceID;
  ds[i].Type = family;
}

void HoldSendingForQuery(mDNS* m, int32_t delay) {
  int32_t until = TimeAdd(m->timenow, (delay + static_cast<int32_t>(mDNS_Random(5000)) + 49) / 50);
  if (until == m->timenow) until = TimeAdd(m->timenow, 1);
  if (m->SuppressSending && !TimeBefore(m->SuppressSending, until)) return;  // held long enough
  if (!m->SuppressSendingSince) m->SuppressSendingSince = m->timenow;
  const int32_t cap = TimeAdd(m->SuppressSendingSince, kMaxQueryHold);
  if (TimeBefore(cap, until)) until = cap;
  if (!TimeBefore(m->timenow, until)) return;  // the run's budget is spent
  if (!m->SuppressSending || TimeBefore(m->SuppressSending, until)) m->SuppressSending = until ? until : 1;
}

void ProcessQuery(mDNS* m, const DNSMessage* query, const uint8_t* end, const CoreAddress* srcaddr,
                  mDNSInterfaceID interfaceID, bool legacy, bool multicast, bool answeredByUs) {
  const bool truncated = (query->h.flags.b[0] & kDNSFlag0_TC) != 0;
  CacheRecord* expectedAnswers = nullptr;
  CacheRecord** eap = &expectedAnswers;
  MulticastQuestion* dupQuestions = nullptr;
  MulticastQuestion** dqp = &dupQuestions;
  int32_t delayResponse = 0;
  bool readable = true;

  const uint8_t* ptr = query->data;
  for (int i = 0; i < query->h.numQuestions; i++) {
    DNSQuestion pktq;
    ptr = ReadQuestion(m, query, ptr, end, interfaceID, &pktq);
    if (!ptr) {
      // Whatever the header claims, nothing after an unreadable question
      // can be located.
      readable = false;
      break;
    }
    const bool quBit = (pktq.qclass & kDNSQClass_UnicastResponse) != 0;
    pktq.qclass &= kDNSClass_Mask;
    const bool needMulticast = multicast && !legacy && !quBit;
    // When no own record answers, leave room for the host that owns the name.
    if (!answeredByUs) delayResponse = PlatformTicksPerSecond;
    if (!needMulticast) continue;

    if (CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(pktq.qnamehash), pktq.qnamehash, &pktq.qname))
      for (CacheRecord* rr = cg->members; rr; rr = rr->next) {
        if (rr->onKAList || rr->resrec.rdlength > kMaxKnownAnswerRData || !RecordAnswersQuestion(&rr->resrec, &pktq))
          continue;
        *eap = rr;
        eap = &rr->NextInKAList;
        rr->onKAList = true;
        if (TimeDiff(m->timenow, rr->MPLastUnansweredQT) >= PlatformTicksPerSecond) {
          rr->MPUnansweredQ++;
          rr->MPLastUnansweredQT = m->timenow;
        }
        rr->MPExpectingKA = true;
      }
    if (!truncated)
      for (MulticastQuestion* q = m->Questions; q; q = q->next) {
        if (q->Target.type != kCoreAddrType_None || q->QueryInterval <= 0 || q->DuplicateOf) continue;
        if (q->InterfaceID && q->InterfaceID != interfaceID) continue;
        if (TimeDiff(m->timenow, q->LastQTxTime) <= PlatformTicksPerSecond / 4) continue;
        if (q->qtype != pktq.qtype || q->qclass != pktq.qclass || q->qnamehash != pktq.qnamehash ||
            !NamesEqual(&q->qname, &pktq.qname))
          continue;
        bool listed = false;
        for (MulticastQuestion* d = dupQuestions; d; d = d->NextInDQList) listed = listed || d == q;
        if (listed) continue;
        *dqp = q;
        dqp = &q->NextInDQList;
      }
  }

  if (readable) {
    for (int i = 0; i < query->h.numAnswers && ptr; i++) {
      ptr = GetLargeResourceRecord(m, query, ptr, end, interfaceID, kDNSRecordTypePacketAnswer, &m->rec);
      if (!ptr) break;
      ResourceRecord* ka = &m->rec.resrec;
      CacheRecord* ours = FindIdenticalCacheRecord(m, ka);
      if (ours && ours->MPExpectingKA && TimeDiff(m->timenow, ours->MPLastUnansweredQT) < PlatformTicksPerSecond) {
        ours->MPUnansweredKA++;
        ours->MPExpectingKA = false;
      }
      for (CacheRecord** rp = &expectedAnswers; *rp;) {
        CacheRecord* rr = *rp;
        if (rr->resrec.InterfaceID == ka->InterfaceID && IdenticalResourceRecord(&rr->resrec, ka)) {
          *rp = rr->NextInKAList;
          rr->NextInKAList = nullptr;
          rr->onKAList = false;
        } else {
          rp = &rr->NextInKAList;
        }
      }
      if (eap != &expectedAnswers) {
        eap = &expectedAnswers;
        while (*eap) eap = &(*eap)->NextInKAList;
      }
      // An answer that we lack, or one that our own query would not list
      // (too little of its life is left, as with a record being checked):
      // its holder stays silent for them, so our question is no duplicate.
      if (!ours || TimeDiff(m->timenow, ours->TimeRcvd) >= RecordTTLTicks(ours) / 2)
        for (MulticastQuestion** qp = &dupQuestions; *qp;) {
          MulticastQuestion* q = *qp;
          if (RecordAnswersQuestion(ka, q)) {
            *qp = q->NextInDQList;
            q->NextInDQList = nullptr;
          } else {
            qp = &q->NextInDQList;
          }
        }
      m->rec.resrec.RecordType = 0;
    }
  }

  if (delayResponse) HoldSendingForQuery(m, delayResponse);

  while (CacheRecord* rr = expectedAnswers) {
    expectedAnswers = rr->NextInKAList;
    rr->NextInKAList = nullptr;
    rr->onKAList = false;
    if (!readable) continue;
    if (!truncated && TimeDiff(m->timenow, rr->LastUnansweredTime) >= PlatformTicksPerSecond) {
      rr->UnansweredQueries++;
      rr->LastUnansweredTime = m->timenow;
    }
    if (rr->UnansweredQueries >= kMaxUnansweredQueries) {
      mDNS_Reconfirm_internal(m, rr, 5 * PlatformTicksPerSecond);
    } else if (rr->MPUnansweredQ * 4 > rr->MPUnansweredKA * 5 + 8) {
      // Others keep asking without listing it: the record may be gone.
      int32_t remain = TimeDiff(TimeAdd(rr->TimeRcvd, RecordTTLTicks(rr)), m->timenow) / 4;
      if (remain > 240 * PlatformTicksPerSecond) remain = 240 * PlatformTicksPerSecond;
      if (remain <= 60 * PlatformTicksPerSecond) rr->UnansweredQueries++;
      rr->MPUnansweredQ = 0;
      rr->MPUnansweredKA = 0;
      mDNS_Reconfirm_internal(m, rr, remain < 5 * PlatformTicksPerSecond ? 5 * PlatformTicksPerSecond : remain);
    }
  }

  while (MulticastQuestion* q = dupQuestions) {
    dupQuestions = q->NextInDQList;
    q->NextInDQList = nullptr;
    if (readable) RecordDupSuppressInfo(m, q->DupSuppress, interfaceID, srcaddr->type);
  }
}

void ReceiveQuery(mDNS* m, const DNSMessage* msg, const uint8_t* end, const CoreAddress* srcaddr,
                  uint16_t srcport, const CoreAddress* dstaddr, mDNSInterfaceID interfaceID) {
  const bool multicast = dstaddr && IsMulticastGroupAddress(dstaddr);
  if (multicast && !interfaceID) {
    mDNS_Log("Ignoring Query from %#-15a:%-5d to %#-15a:%-5d on 0x%p with %2d Question%s %2d Answer%s "
             "%2d Authorit%s %2d Additional%s (Multicast, but no InterfaceID)",
             srcaddr, srcport, dstaddr, kMulticastPort, static_cast<void*>(interfaceID), msg->h.numQuestions,
             msg->h.numQuestions == 1 ? "" : "s", msg->h.numAnswers, msg->h.numAnswers == 1 ? "" : "s",
             msg->h.numAuthorities, msg->h.numAuthorities == 1 ? "y" : "ies", msg->h.numAdditionals,
             msg->h.numAdditionals == 1 ? "" : "s");
    return;
  }
  // Own records answer first; the query then teaches the core about its
  // cache and its own questions.
  const bool answered = AnswerQueryFromOwnRecords(m, msg, end, srcaddr, srcport, interfaceID, multicast);
  ProcessQuery(m, msg, end, srcaddr, interfaceID, srcport != kMulticastPort, multicast, answered);
}

void AddToCacheFlushList(mDNS* m, CacheRecord*** tail, CacheRecord* cr) {
  if (cr->onCFList) return;
  cr->onCFList = true;
  cr->NextInCFList = nullptr;
  **tail = cr;
  *tail = &cr->NextInCFList;
  (void)m;
}

bool AnswersAnyQuestion(mDNS* m, const ResourceRecord* rr) {
  for (MulticastQuestion* q = m->Questions; q && q != m->NewQuestions; q = q->next)
    if (RecordAnswersQuestion(rr, q)) return true;
  return false;
}

// A goodbye for a record the cache does not hold: it made room for others,
// or never found a slot, while the questions it answers still count on it.
// From its host (as the cache still knows it, else the holder remembered
// for it) it ends the record at once. Any host can name a record it never
// held, and a flood can push the holder out of memory too: otherwise the
// record is taken back into the cache, as its questions still know it, and
// checked with whoever holds it, so that it goes only when nobody answers
// for it (a goodbye from a host whom the querier forgot takes a few seconds
// so).
void UncachedGoodbye(mDNS* m, const ResourceRecord* rr, const CoreAddress* sender) {
  EvictedHolder known;
  const bool remembered = TakeEvictedHolder(m, rr, &known);
  if (SpeaksForRecordAlone(m, rr, remembered ? known.FirstHeard : m->timenow, sender,
                           remembered && !known.RepeatedByOthers && AddressesEqual(&known.Holder, sender))) {
    DeliverUncachedRemoval(m, rr);
    return;
  }
  // With no room to check it, the record stands: a goodbye is not taken on
  // another host's word.
  if (AnswersAnyQuestion(m, rr) && !CheckUncachedRecord(m, rr, remembered ? &known : nullptr) && remembered)
    RememberEvictedHolder(m, rr, &known.Holder, known.RepeatedByOthers, known.HeardAgain, known.Expires,
                          known.FirstHeard, known.HostsOwn);
}

void ReceiveResponse(mDNS* m, const DNSMessage* response, const uint8_t* end, const CoreAddress* srcaddr,
                     uint16_t srcport, const CoreAddress* dstaddr, mDNSInterfaceID interfaceID) {
  const bool multicast = dstaddr && IsMulticastGroupAddress(dstaddr);
  const bool unicastAccepted = !multicast && IsOnLocalSubnet(m, interfaceID, srcaddr) &&
                               TimeDiff(m->timenow, m->ExpectUnicastResponse) <= 2 * PlatformTicksPerSecond &&
                               response->h.id.b[0] == 0 && response->h.id.b[1] == 0 && srcport == kMulticastPort;
  if (!multicast && !unicastAccepted) return;

  const uint8_t* ptr = FindAnswerSection(response, end);
  if (!ptr) return;
  m->CacheFlushList = nullptr;
  CacheRecord** cftail = &m->CacheFlushList;
  m->PacketServiceHostCount = 0;
  const int total = response->h.numAnswers + response->h.numAuthorities + response->h.numAdditionals;
  for (int i = 0; i < total; i++) {
    const uint8_t type = i < response->h.numAnswers ? kDNSRecordTypePacketAnswer : kDNSRecordTypePacketAdditional;
    ptr = GetLargeResourceRecord(m, response, ptr, end, interfaceID, type, &m->rec);
    if (!ptr) break;
    ResourceRecord* rr = &m->rec.resrec;
    // Every TTL is capped, the all-ones one too, so that TTL x ticks never
    // overflows the clock arithmetic.
    if (rr->rroriginalttl > kMaxTTLSeconds) rr->rroriginalttl = kMaxTTLSeconds;
    CheckResponseAgainstOwnRecords(m, rr, interfaceID);
    const bool unique = (rr->RecordType & kDNSRecordTypePacketUniqueMask) != 0;
    const uint32_t slot = CacheHashSlot(rr->namehash);
    CacheGroup* cg = CacheGroupForRecord(m, slot, rr);
    bool found = false;
    bool respelt = false;
    if (cg)
      for (CacheRecord* cr = cg->members; cr; cr = cr->next) {
        if (cr->resrec.InterfaceID != interfaceID || !IdenticalResourceRecord(&cr->resrec, rr)) continue;
        if (!RDataBytesEqual(&cr->resrec, rr)) {
          // The same record in other letter case. Its host may spell it
          // anew: ours gives way. From anyone else it is one more word
          // against ours (letter case is no way around the check), and the
          // spelling it brings is not kept while ours stands.
          if (rr->rroriginalttl == 0 || !EndsOnSendersWord(m, cr, srcaddr)) {
            WithdrawnBy(m, cr, srcaddr);
            found = true;
            break;
          }
          // Ending now, dated a second back: were it "received now", the
          // new spelling's cache flush would take it for part of its own
          // set and revive it.
          cr->TimeRcvd = TimeAdd(m->timenow, -PlatformTicksPerSecond);
          cr->resrec.rroriginalttl = 1;
          cr->UnansweredQueries = kMaxUnansweredQueries;
          m->NextCacheCheck = m->timenow;
          respelt = true;
          continue;
        }
        const int32_t sinceHeard = TimeDiff(m->timenow, cr->TimeRcvd);
        cr->TimeRcvd = m->timenow;
        // A goodbye withdraws the one record it names; with its cache-flush
        // bit it would take the host's other records of the name and type
        // (its other addresses) with it.
        if (unique && rr->rroriginalttl) {
          AddToCacheFlushList(m, &cftail, cr);
          if (!(cr->resrec.RecordType & kDNSRecordTypePacketUniqueMask)) {
            cr->resrec.RecordType |= kDNSRecordTypePacketUniqueMask;
            for (MulticastQuestion* q = m->Questions; q; q = q->next)
              if (RecordAnswersQuestion(&cr->resrec, q)) q->UniqueAnswers++;
          }
        }
        if (rr->rroriginalttl == 0) {
          // A goodbye: keep it a moment so that a correction can still
          // arrive before the questions hear that it has gone.
          WithdrawnBy(m, cr, srcaddr);
        } else {
          cr->resrec.rroriginalttl = rr->rroriginalttl;
          cr->UnansweredQueries = 0;
          cr->MPUnansweredQ = 0;
          cr->MPUnansweredKA = 0;
          NoteRecordRepeatedBy(cr, srcaddr);
          SetNextCacheCheckTime(m, cr);
          // Heard again, and not just the same packet over the other
          // address family: its holder is there and answers.
          if (cr->Unconfirmed) {
            ConfirmCachedRecord(m, cr);
          } else if (!cr->HeardAgain && sinceHeard >= kSamePacketWindow) {
            cr->HeardAgain = true;
            if (!cr->DelayDelivery) CacheRecordHeardAgain(m, cr);
          }
          NoteWhoseRecord(m, cr, srcaddr);
        }
        found = true;
        break;
      }

    if (!found && rr->rroriginalttl == 0) UncachedGoodbye(m, rr, srcaddr);
    if (!found && rr->rroriginalttl > 0) {
      CacheRecord* cr = AddToCache(m, cg, slot, rr);
      if (!cr) {
        // A sender that the cache shows is not the record's host is no
        // holder whose word alone would end it later.
        RememberEvictedHolder(m, rr, srcaddr, WhoSpeaksFor(m, rr, m->timenow, srcaddr) == kSpeakerStranger, false,
                              TimeAdd(m->timenow, static_cast<int32_t>(rr->rroriginalttl) * PlatformTicksPerSecond),
                              m->timenow, false);
        DeliverUncachedAnswer(m, rr);
      } else {
        NoteRecordSender(cr, srcaddr);
        NoteWhoseRecord(m, cr, srcaddr);
        if (unique) {
          // Delivered once this packet's cache flush has been applied.
          cr->DelayDelivery = TimeAdd(m->timenow, PlatformTicksPerSecond);
          if (!cr->DelayDelivery) cr->DelayDelivery = 1;
          AddToCacheFlushList(m, &cftail, cr);
        } else {
          cr->DelayDelivery = CheckForSoonToExpireRecords(m, cg->name, cg->namehash, slot, rr->rrtype, srcaddr);
          // A respelt record is heard after the old spelling is reported
          // gone (at the cache check due now), so that a client following
          // the name sees a rename, not a new name that the old one's
          // removal then takes away.
          if (respelt && !cr->DelayDelivery) cr->DelayDelivery = m->timenow ? m->timenow : 1;
        }
        CacheRecordAdd(m, cr);
      }
    }
    m->rec.resrec.RecordType = 0;
  }

  while (CacheRecord* r1 = m->CacheFlushList) {
    m->CacheFlushList = r1->NextInCFList;
    r1->NextInCFList = nullptr;
    r1->onCFList = false;
    CacheGroup* cg = CacheGroupForRecord(m, CacheHashSlot(r1->resrec.namehash), &r1->resrec);
    if (cg)
      for (CacheRecord* r2 = cg->members; r2; r2 = r2->next) {
        if (r2 == r1 || r2->resrec.InterfaceID != r1->resrec.InterfaceID ||
            r2->resrec.rrtype != r1->resrec.rrtype || r2->resrec.rrclass != r1->resrec.rrclass)
          continue;
        if (TimeDiff(m->timenow, r2->TimeRcvd) < PlatformTicksPerSecond) {
          // Part of the same answer set, sent in this burst.
          r2->resrec.rroriginalttl = r1->resrec.rroriginalttl;
          SetNextCacheCheckTime(m, r2);
        } else if (r2->FlushedInPacket != m->PktNum) {
          // A flush is a goodbye to the rest of the set. Where the cache
          // names the records' host it is weighed as one: the host's ends
          // them, another host's (one that added an address for the host
          // name, or a second host of one name) is checked with the host;
          // where the cache names none it ends them, as any flush does. Nor
          // does another host's flush speak for a shared record (a pointer
          // to an instance of a type), or one record from anyone would end
          // every instance of the type. The packet's other records of the
          // set are the same word again: each record is weighed once.
          r2->FlushedInPacket = m->PktNum;
          if ((r2->resrec.RecordType & kDNSRecordTypePacketUniqueMask) &&
              WhoSpeaksFor(m, &r2->resrec, r2->FirstRcvd, srcaddr) == kSpeakerUnknown)
            ExpireInOneSecond(m, r2);
          else
            WithdrawnBy(m, r2, srcaddr);
        }
      }
    if (r1->DelayDelivery) CacheRecordDeferredAdd(m, r1);
  }
}
}  // namespace

void mDNSCoreReceive(mDNS* m, DNSMessage* msg, const uint8_t* end, const CoreAddress* srcaddr,
                     uint16_t srcport, const CoreAddress* dstaddr, uint16_t dstport,
                     mDNSInterfaceID interfaceID) {
  (void)dstport;
  if (!msg || !end || end < reinterpret_cast<const uint8_t*>(msg) ||
      end - reinterpret_cast<const uint8_t*>(msg) < kDNSMessageHeaderSize) {
    mDNS_Log("DNS Message too short");
    return;
  }
  if (end > msg->data + AbsoluteMaxDNSMessageData) end = msg->data + AbsoluteMaxDNSMessageData;
  SwapDNSHeaderCounts(msg);
  if (!srcaddr || AddressIsZero(srcaddr) || AddressIsOnes(srcaddr)) return;

  mDNS_Lock(m);
  m->PktNum++;
  const uint8_t kind = msg->h.flags.b[0] & 0xF8;
  if (kind == 0x00)
    ReceiveQuery(m, msg, end, srcaddr, srcport, dstaddr, interfaceID);
  else if (kind == kDNSFlag0_QR_Response)
    ReceiveResponse(m, msg, end, srcaddr, srcport, dstaddr, interfaceID);
  else if (kind != 0xA8)
    mDNS_Log("Unknown DNS packet type %02X%02X from %#-15a:%-5d to %#-15a:%-5d on %p (ignored)",
             msg->h.flags.b[0], msg->h.flags.b[1], srcaddr, srcport, dstaddr, dstport,
             static_cast<void*>(interfaceID));
  mDNS_Unlock(m);
}
