// The query schedule: mDNS_Execute runs every piece of due work and says when
// to wake next; SendQueries packs due questions with their known answers into
// packets for each interface.
#include "mdns/core/Core.h"

namespace {
constexpr uint32_t kMaxUnansweredQueries = 4;
constexpr int kLoopLimit = 1000;
constexpr uint16_t kMulticastPort = 5353;
constexpr int kAccelerateKnownAnswerBytes = 511;

const CoreAddress kAllDNSLinkGroupv4 = {kCoreAddrType_IPv4, {224, 0, 0, 251}};
const CoreAddress kAllDNSLinkGroupv6 = {
    kCoreAddrType_IPv6, {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB}};

bool ActiveQuestion(const MulticastQuestion* q) { return q->QueryInterval > 0 && !q->DuplicateOf; }

// A multicast question (no Target) is due once LastQTime plus QueryInterval is reached. For
// example, LastQTime 1000 with interval 2000 is due at any time from 3000 on.
bool TimeToSendThisQuestion(const MulticastQuestion* q, int32_t time) {
  return ActiveQuestion(q) && q->Target.type == kCoreAddrType_None &&
         !TimeBefore(time, TimeAdd(q->LastQTime, q->QueryInterval));
}

int32_t RecordTTLTicks(const CacheRecord* rr) {
  uint32_t ttl = rr->resrec.rroriginalttl > kMaxTTLSeconds ? kMaxTTLSeconds : rr->resrec.rroriginalttl;
  return static_cast<int32_t>(ttl) * PlatformTicksPerSecond;
}

// More than half of the lifetime left: worth telling responders we have it.
bool HasHalfTTLLeft(const mDNS* m, const CacheRecord* rr) {
  // With a 120 s TTL and 1000 ticks per second, the limit is 60000 ticks. A record received 50000
  // ticks ago passes; one received 70000 ticks ago does not.
  return TimeDiff(m->timenow, rr->TimeRcvd) < RecordTTLTicks(rr) / 2;
}

// An entry is cleared by setting its InterfaceID to mDNSInterface_Any, the zero value that the
// InterfaceID test in this loop and in SuppressOnThisInterface treats as empty.
void ExpireDupSuppressInfo(DupSuppressInfo* ds, int32_t olderThan) {
  for (int i = 0; i < kDupSuppressEntries; i++)
    if (ds[i].InterfaceID && TimeBefore(ds[i].Time, olderThan)) ds[i].InterfaceID = mDNSInterface_Any;
}

void ExpireDupSuppressInfoOnInterface(DupSuppressInfo* ds, int32_t olderThan, mDNSInterfaceID id) {
  for (int i = 0; i < kDupSuppressEntries; i++)
    if (ds[i].InterfaceID == id && TimeBefore(ds[i].Time, olderThan)) ds[i].InterfaceID = mDNSInterface_Any;
}

// A family the interface lacks counts as already answered. The question is suppressed only when
// every family it has holds an entry for it; an IPv4-only interface with one IPv4 entry is
// suppressed.
bool SuppressOnThisInterface(const DupSuppressInfo* ds, const NetworkInterfaceInfo* intf) {
  bool v4 = !intf->IPv4Available;
  bool v6 = !intf->IPv6Available;
  for (int i = 0; i < kDupSuppressEntries; i++)
    if (ds[i].InterfaceID == intf->InterfaceID) {
      if (ds[i].Type == kCoreAddrType_IPv4) v4 = true;
      if (ds[i].Type == kCoreAddrType_IPv6) v6 = true;
    }
  return v4 && v6;
}

// Would the question's known answers, with the question itself, fit in a
// small share of a packet? Then it may as well go out now with the others.
bool AccelerateThisQuery(mDNS* m, MulticastQuestion* q) {
  // Less than half an interval since the last query means the question is never pulled forward,
  // however small its answers.
  if (TimeDiff(m->timenow, q->LastQTime) < q->QueryInterval / 2) return false;
  // The question costs its name plus 4 bytes for type and class.
  int32_t bytes = NameLength(&q->qname) + 4;
  if (CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname))
    for (CacheRecord* rr = cg->members; rr; rr = rr->next) {
      if (rr->resrec.rdlength > kMaxKnownAnswerRData || !RecordAnswersQuestion(&rr->resrec, q)) continue;
      if (!HasHalfTTLLeft(m, rr)) continue;
      // Records whose refresh point falls within TTL/50 of now are not counted here.
      if (!TimeBefore(m->timenow, TimeAdd(rr->NextRequiredQuery, -RecordTTLTicks(rr) / 50))) continue;
      // Each known answer costs 12 bytes plus its rdata. For a 20-byte name, three 100-byte
      // records give 24 + 336 = 360, which fits; five give 584, which is over 511 and returns
      // false.
      bytes += 12 + rr->resrec.rdlength;
      if (bytes > kAccelerateKnownAnswerBytes) return false;
    }
  return true;
}

// Walks the chain from *list and unlinks each record, clearing onKAList so a later question may
// list it again. *list is null on return.
void ClearKnownAnswers(CacheRecord** list) {
  while (CacheRecord* rr = *list) {
    *list = rr->NextInKAList;
    rr->NextInKAList = nullptr;
    rr->onKAList = false;
  }
}

// Places one question with its known answers. Returns true when the question
// is done for this interface (placed, or skipped as allowed), false when it
// must wait for another packet.
bool PlaceQuestionInPacket(mDNS* m, DNSMessage* msg, uint8_t** queryptr, MulticastQuestion* q,
                           mDNSInterfaceID interfaceID, CacheRecord*** kalistptrptr) {
  // Unicast replies are asked for only while port 5353 is free.
  const bool ucast = (q->LargeAnswers || q->RequestUnicast) && m->PortIs5353Free;
  const uint16_t ucbit = ucast ? kDNSQClass_UnicastResponse : 0;
  const uint8_t* limit = msg->data + NormalMaxDNSMessageData;
  uint8_t* newptr = WriteQuestion(msg, *queryptr, limit, &q->qname, q->qtype,
                                  static_cast<uint16_t>(q->qclass | ucbit));
  // There is no room even for the question, so the caller tries it again in the next packet.
  if (!newptr) return false;
  CacheRecord** ka = *kalistptrptr;
  int32_t forecast = 0;
  bool overflow = false;
  CacheGroup* cg =
      q->AskHolders ? nullptr : CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname);
  if (cg)
    for (CacheRecord* rr = cg->members; rr; rr = rr->next) {
      // onKAList stops a record that an earlier question in this packet already listed from being
      // listed twice.
      if (rr->resrec.InterfaceID != interfaceID || rr->onKAList || rr->resrec.rdlength > kMaxKnownAnswerRData ||
          !RecordAnswersQuestion(&rr->resrec, q) || !HasHalfTTLLeft(m, rr))
        continue;
      *ka = rr;
      ka = &rr->NextInKAList;
      rr->onKAList = true;
      forecast += 12 + rr->resrec.rdlength;
      // *kalistptrptr still points at the link where this question's records begin, so clearing
      // from it removes only this question's records. Because the question pointer is not
      // advanced, the question itself is overwritten. A lone question instead keeps its answers,
      // and they spill into truncated follow-up packets.
      if (newptr + forecast >= limit) {
        overflow = true;
        if (msg->h.numQuestions > 1) {
          msg->h.numQuestions--;
          ClearKnownAnswers(*kalistptrptr);
          return false;
        }
      }
    }
  // Only the 4 s and 16 s steps of the back-off may be skipped, and only for a question that is
  // not a refresh and not asking holders.
  if (!q->AskHolders && !q->RefreshDue && (q->UniqueAnswers || overflow) &&
      (q->QueryInterval == 4 * PlatformTicksPerSecond || q->QueryInterval == 16 * PlatformTicksPerSecond)) {
    // Answered well enough already: skip this step of the back-off.
    msg->h.numQuestions--;
    ClearKnownAnswers(*kalistptrptr);
    return true;
  }
  if (ucbit) m->ExpectUnicastResponse = m->timenow;
  // A known answer is no unanswered query: its holder stays silent because
  // we said we have the answer. Counting it would age every listed record
  // with each query (and a flood of made-up names makes the browse ask
  // often) until it looked dead.
  *queryptr = newptr;
  *kalistptrptr = ka;
  return true;
}

// Questions with a unicast Target each get their own packet to that address. They back off by
// doubling like multicast ones.
void SendUnicastQuestions(mDNS* m) {
  for (MulticastQuestion* q = m->Questions; q; q = q->next) {
    if (q->Target.type == kCoreAddrType_None) continue;
    bool due = ActiveQuestion(q) && !TimeBefore(m->timenow, TimeAdd(q->LastQTime, q->QueryInterval));
    if (!q->SendQNow && !due) continue;
    DNSMessage* msg = &m->omsg;
    StartMessage(msg, q->TargetQID, QueryFlags);
    uint8_t* end = WriteQuestion(msg, msg->data, msg->data + NormalMaxDNSMessageData, &q->qname, q->qtype,
                                 q->qclass);
    if (end) {
      // The two stored bytes are read high byte first. For example, bytes 0x14 and 0xE9 give port
      // 5353.
      uint16_t port = static_cast<uint16_t>((reinterpret_cast<const uint8_t*>(&q->TargetPort)[0] << 8) |
                                            reinterpret_cast<const uint8_t*>(&q->TargetPort)[1]);
      mDNSSendDNSMessage(m, msg, end, mDNSInterface_Any, &q->Target, port, nullptr, nullptr);
    }
    // The interval doubles on each send and is held at kMaxQueryInterval.
    q->QueryInterval *= 2;
    if (q->QueryInterval > kMaxQueryInterval) q->QueryInterval = kMaxQueryInterval;
    q->LastQTime = m->timenow;
    q->LastQTxTime = m->timenow;
    q->RecentAnswerPkts = 0;
    q->SendQNow = mDNSInterface_Any;
    q->RefreshDue = false;
    m->ExpectUnicastResponse = m->timenow;
  }
}

void MarkDueQuestions(mDNS* m) {
  // Cached records that need refreshing ask for their question.
  for (uint32_t slot = 0; slot < kCacheHashSlots; slot++)
    for (CacheGroup* cg = m->rrcache_hash[slot]; cg; cg = cg->next)
      for (CacheRecord* rr = cg->members; rr; rr = rr->next) {
        MulticastQuestion* q = rr->CRActiveQuestion;
        // A record that has already gone unanswered kMaxUnansweredQueries times asks no more.
        if (!q || rr->UnansweredQueries >= kMaxUnansweredQueries) continue;
        // A record asks TTL/50 before its NextRequiredQuery. With a 100 s TTL at 1000 ticks per
        // second, that is 2000 ticks early.
        if (TimeBefore(m->timenow, TimeAdd(rr->NextRequiredQuery, -RecordTTLTicks(rr) / 50))) continue;
        // Suppression entries older than TTL/20 on the record's interface are forgotten, so that
        // stale ones cannot silence the refresh.
        ExpireDupSuppressInfoOnInterface(q->DupSuppress, TimeAdd(m->timenow, -RecordTTLTicks(rr) / 20),
                                         rr->resrec.InterfaceID);
        if (!q->SendQNow)
          q->SendQNow = q->InterfaceID ? kSendOnAllInterfaces : rr->resrec.InterfaceID;
        else if (q->SendQNow != rr->resrec.InterfaceID)
          q->SendQNow = kSendOnAllInterfaces;
        q->RefreshDue = true;
        // The refresh query goes out in this pass; count it now so that the
        // next one falls 5 % of the lifetime later.
        rr->UnansweredQueries++;
        rr->LastUnansweredTime = m->timenow;
        SetNextCacheCheckTime(m, rr);
      }

  SendUnicastQuestions(m);

  // The longest interval among the questions that are truly due. A question may join early only if
  // its own interval is no longer than this.
  int32_t maxExistingQuestionInterval = 0;
  for (MulticastQuestion* q = m->Questions; q; q = q->next)
    if (TimeToSendThisQuestion(q, m->timenow)) {
      q->SendQNow = kSendOnAllInterfaces;
      if (maxExistingQuestionInterval < q->QueryInterval) maxExistingQuestionInterval = q->QueryInterval;
    }
  // Questions due within a tenth of their interval join now. With an interval of 1000 ticks, one
  // due in 80 ticks is inside the 100-tick window.
  for (MulticastQuestion* q = m->Questions; q; q = q->next)
    if (!q->SendQNow && ActiveQuestion(q) && q->Target.type == kCoreAddrType_None &&
        q->QueryInterval <= maxExistingQuestionInterval &&
        (TimeToSendThisQuestion(q, TimeAdd(m->timenow, q->QueryInterval / 10)) || AccelerateThisQuery(m, q)))
      q->SendQNow = kSendOnAllInterfaces;

  NetworkInterfaceInfo* first = GetFirstActiveInterface(m->HostInterfaces);
  for (MulticastQuestion* q = m->Questions; q; q = q->next) {
    if (!q->SendQNow || q->Target.type != kCoreAddrType_None) continue;
    // Only a send at least half an interval after the last one advances the back-off, so refreshes
    // sent early leave the interval as it was.
    if (TimeDiff(m->timenow, q->LastQTime) >= q->QueryInterval / 2) {
      q->QueryInterval *= 2;
      if (q->QueryInterval > kMaxQueryInterval) q->QueryInterval = kMaxQueryInterval;
      else if (q->QueryInterval == 4 * PlatformTicksPerSecond && q->CurrentAnswers == 0) {
        ReconfirmPointingRecords(m, q);
        // Its duplicates ask nothing of their own, so they never reach this
        // step: they hear it with the question they rely on.
        for (MulticastQuestion* d = m->Questions; d; d = d->next)
          if ((d == q || d->DuplicateOf == q) && d->ReportNoAnswers) {
            d->NoAnswersDue = true;
            m->NoAnswerReportsDue = true;
          }
      }
    }
    // A send to all interfaces starts at the question's own interface or at the first active one.
    // SendQueries then steps it along with GetNextActiveInterfaceID.
    q->SendOnAll = (q->SendQNow == kSendOnAllInterfaces);
    if (q->SendOnAll)
      q->SendQNow = q->InterfaceID ? q->InterfaceID : (first ? first->InterfaceID : mDNSInterface_Any);
    q->LastQTime = m->timenow;
    // Suppression entries older than half the new interval are dropped.
    ExpireDupSuppressInfo(q->DupSuppress, TimeAdd(m->timenow, -q->QueryInterval / 2));
    q->LastQTxTime = m->timenow;
    q->RecentAnswerPkts = 0;
  }
  // NextScheduledQuery ends as the earliest LastQTime plus QueryInterval over all active
  // questions.
  for (MulticastQuestion* q = m->Questions; q; q = q->next)
    if (ActiveQuestion(q) && TimeBefore(TimeAdd(q->LastQTime, q->QueryInterval), m->NextScheduledQuery))
      m->NextScheduledQuery = TimeAdd(q->LastQTime, q->QueryInterval);
}

// Told after the packets went out, since the callbacks may stop questions.
void ReportUnansweredQuestions(mDNS* m) {
  // The flag is cleared before the walk, so a callback that sets it again keeps that report for
  // the next pass.
  m->NoAnswerReportsDue = false;
  if (m->CurrentQuestion) mDNS_Log("ReportUnansweredQuestions ERROR m->CurrentQuestion already set");
  // The next question is stored in m->CurrentQuestion before each callback, and the walk reads it
  // from there rather than from q afterwards.
  m->CurrentQuestion = m->Questions;
  while (m->CurrentQuestion) {
    MulticastQuestion* q = m->CurrentQuestion;
    m->CurrentQuestion = q->next;
    if (!q->NoAnswersDue) continue;
    q->NoAnswersDue = false;
    if (!q->Callback) continue;
    // The lock is not held while the client's callback runs.
    mDNS_DropLockBeforeCallback(m);
    q->Callback(m, q, nullptr, kQuestionNoAnswers);
    mDNS_ReclaimLockAfterCallback(m);
  }
  m->CurrentQuestion = nullptr;
}

// The packet goes to the multicast group of each family the interface has, on kMulticastPort.
void SendOnInterface(mDNS* m, DNSMessage* msg, const uint8_t* end, const NetworkInterfaceInfo* intf) {
  if (intf->IPv4Available)
    mDNSSendDNSMessage(m, msg, end, intf->InterfaceID, &kAllDNSLinkGroupv4, kMulticastPort, nullptr, nullptr);
  if (intf->IPv6Available)
    mDNSSendDNSMessage(m, msg, end, intf->InterfaceID, &kAllDNSLinkGroupv6, kMulticastPort, nullptr, nullptr);
}
}  // namespace

StatusCode mDNSSendDNSMessage(mDNS* m, DNSMessage* msg, const uint8_t* end, mDNSInterfaceID interfaceID,
                              const CoreAddress* dst, uint16_t dstPort, void* tcpSocket, void* extra) {
  // Only plain UDP sends are handled; a TCP socket or extra argument is refused before anything is
  // sent.
  if (extra) return kDNSStatusUnsupported;
  if (tcpSocket) {
    mDNS_Log("mDNSSendDNSMessage: error sending message over tcp");
    return kDNSStatusUnknown;
  }
  // The counts are converted for the wire and converted back, because callers keep reading msg->h
  // in host form after the send.
  SwapDNSHeaderCounts(msg);
  StatusCode status = PlatformSendPacket(m, msg, end, interfaceID, dst, dstPort);
  SwapDNSHeaderCounts(msg);
  return status;
}

void SendQueries(mDNS* m) {
  if (!TimeBefore(m->timenow, m->NextScheduledQuery)) {
    // Pushed far ahead so that MarkDueQuestions can lower it to the earliest real due time.
    m->NextScheduledQuery = FarFuture(m);
    MarkDueQuestions(m);
  }
  if (!TimeBefore(m->timenow, m->NextScheduledProbe)) SendProbes(m);

  DNSMessage* msg = &m->omsg;
  CacheRecord* knownAnswers = nullptr;
  int pktcount = 0;
  // One interface may receive several packets while known answers are left over. The loop moves to
  // the next interface only once a packet comes out empty.
  NetworkInterfaceInfo* intf = GetFirstActiveInterface(m->HostInterfaces);
  while (intf) {
    // The active record may be an address that does not multicast itself
    // (an adapter's IPv6 address listed before its IPv4 one): what counts is
    // whether any record of the interface made a family available.
    if (!intf->IPv4Available && !intf->IPv6Available) {
      intf = GetFirstActiveInterface(intf->next);
      continue;
    }
    StartMessage(msg, zeroID, QueryFlags);
    uint8_t* ptr = msg->data;
    CacheRecord** kalistptr = &knownAnswers;
    // Left-over known answers from a truncated packet go out with no questions in the same packet.
    if (!knownAnswers) {
      // Questions go only into a packet that carries no left-over known
      // answers of a truncated one.
      for (MulticastQuestion* q = m->Questions; q; q = q->next) {
        if (q->SendQNow != intf->InterfaceID) continue;
        if (SuppressOnThisInterface(q->DupSuppress, intf) ||
            PlaceQuestionInPacket(m, msg, &ptr, q, intf->InterfaceID, &kalistptr)) {
          // A question bound to one interface, or not meant for all, is finished after this
          // interface. Otherwise it moves on to the next active interface.
          q->SendQNow = (q->InterfaceID || !q->SendOnAll) ? mDNSInterface_Any : GetNextActiveInterfaceID(intf);
          if (!q->SendQNow) {
            q->AskHolders = false;
            q->RefreshDue = false;
          }
          // The first two rounds of a question ask for unicast replies.
          if (!q->SendQNow && q->RequestUnicast) q->RequestUnicast--;
        }
      }
    }
    while (knownAnswers) {
      CacheRecord* rr = knownAnswers;
      // The TTL is sent as time remaining. For example, an original TTL of 120 with the record
      // received 30.5 s ago gives secs 30 and a TTL of 90.
      uint32_t secs = static_cast<uint32_t>(TimeDiff(m->timenow, rr->TimeRcvd)) / PlatformTicksPerSecond;
      uint32_t ttl = rr->resrec.rroriginalttl > secs ? rr->resrec.rroriginalttl - secs : 0;
      // The first record in the answer sections may use the absolute maximum size, so a single
      // large record still fits in a packet of its own.
      const uint8_t* limit = (msg->h.numAnswers + msg->h.numAuthorities + msg->h.numAdditionals) == 0
                                 ? msg->data + AbsoluteMaxDNSMessageData
                                 : msg->data + NormalMaxDNSMessageData;
      uint8_t* newptr = PutResourceRecordTTL(msg, ptr, &msg->h.numAnswers, &rr->resrec, ttl, limit);
      if (!newptr) {
        if (msg->h.numQuestions > 1)
          mDNS_Log("SendQueries:   Put %d answers; No more space for known answers", msg->h.numAnswers);
        // TC tells responders that more known answers follow. The remainder stays in knownAnswers,
        // and the loop sends it to this same interface next.
        msg->h.flags.b[0] |= kDNSFlag0_TC;
        break;
      }
      ptr = newptr;
      knownAnswers = rr->NextInKAList;
      rr->NextInKAList = nullptr;
      rr->onKAList = false;
    }
    if (ptr == msg->data) {
      // Nothing (more) for this interface; a known answer too large for any
      // packet is dropped rather than retried for ever.
      ClearKnownAnswers(&knownAnswers);
      intf = GetFirstActiveInterface(intf->next);
      continue;
    }
    if ((msg->h.flags.b[0] & kDNSFlag0_TC) && msg->h.numQuestions > 1)
      mDNS_Log("SendQueries: Should not have more than one question (%d) in a truncated packet",
               msg->h.numQuestions);
    SendOnInterface(m, msg, ptr, intf);
    if (!m->SuppressSending) {
      // Sending pauses for a tenth of a second, rounded up: 1000 ticks per second gives 100 ticks
      // and 1024 gives 103. Zero means no pause, so a result of 0 becomes 1.
      m->SuppressSending = TimeAdd(m->timenow, (PlatformTicksPerSecond + 9) / 10);
      if (!m->SuppressSending) m->SuppressSending = 1;
    }
    // kLoopLimit packets in one pass stop the loop.
    if (++pktcount >= kLoopLimit) {
      mDNS_Log("SendQueries exceeded loop limit %d: giving up", pktcount);
      break;
    }
  }
  ClearKnownAnswers(&knownAnswers);
  // Marks for interfaces that have gone are dropped.
  for (MulticastQuestion* q = m->Questions; q; q = q->next)
    if (q->SendQNow) {
      q->SendQNow = mDNSInterface_Any;
      q->RefreshDue = false;
      if (q->RequestUnicast) q->RequestUnicast--;
    }
}

// Runs all due work under the lock and returns NextScheduledEvent, the time at which the caller
// should call again.
int32_t mDNS_Execute(mDNS* m) {
  mDNS_Lock(m);
  if (!TimeBefore(m->timenow, m->NextScheduledEvent)) {
    if (m->SuppressProbes && !TimeBefore(m->timenow, m->SuppressProbes)) m->SuppressProbes = 0;
    // The failed-probe count is forgotten 10 s after the last failure.
    if (m->NumFailedProbes && TimeDiff(m->timenow, m->ProbeFailTime) >= 10 * PlatformTicksPerSecond)
      m->NumFailedProbes = 0;

    if (m->rrcache_size && !TimeBefore(m->timenow, m->NextCacheCheck)) {
      m->NextCacheCheck = TimeAdd(m->timenow, 0x3FFFFFFF);
      for (uint32_t slot = 0; slot < kCacheHashSlots; slot++) {
        CacheGroup** cp = &m->rrcache_hash[slot];
        // cp advances only past a group that is kept; a released group is unlinked at *cp, so the
        // next group is checked in its place.
        while (*cp) {
          CheckCacheExpiration(m, *cp);
          if (!(*cp)->members)
            ReleaseCacheGroup(m, cp);
          else
            cp = &(*cp)->next;
        }
      }
      CheckEvictedRecords(m);
    }

    int i = 0;
    // New questions are answered in order, stopping at the first whose DelayAnswering time has not
    // yet come, and at most kLoopLimit per call.
    while (m->NewQuestions && i < kLoopLimit &&
           (!m->NewQuestions->DelayAnswering || !TimeBefore(m->timenow, m->NewQuestions->DelayAnswering))) {
      AnswerNewQuestion(m);
      i++;
    }
    if (i >= kLoopLimit) mDNS_Log("mDNS_Execute: AnswerNewQuestion exceeded loop limit");
    for (i = 0; m->NewLocalOnlyQuestions && i < kLoopLimit; i++) AnswerNewLocalOnlyQuestion(m);
    if (i >= kLoopLimit) mDNS_Log("mDNS_Execute: AnswerNewLocalOnlyQuestion exceeded loop limit");
    AnswerNewLocalRecords(m);

    // If the platform is not working, nothing is sent and pending deregistrations are discarded.
    if (m->mDNSPlatformStatus == kDNSStatusNoError) {
      if (m->SuppressSending && !TimeBefore(m->timenow, m->SuppressSending)) {
        m->SuppressSending = 0;
        m->SuppressSendingSince = 0;
      }
      if (!m->SuppressSending) {
        if (!TimeBefore(m->timenow, m->NextScheduledQuery) || !TimeBefore(m->timenow, m->NextScheduledProbe))
          SendQueries(m);
        if (m->NoAnswerReportsDue) ReportUnansweredQuestions(m);
        // Work that is still due gets retried one second later, so that this call does not spin on
        // it.
        if (!TimeBefore(m->timenow, m->NextScheduledQuery)) {
          mDNS_Log("mDNS_Execute: SendQueries didn't send all its queries; will try again in one second");
          m->NextScheduledQuery = TimeAdd(m->timenow, PlatformTicksPerSecond);
        }
        if (!TimeBefore(m->timenow, m->NextScheduledProbe)) {
          mDNS_Log("mDNS_Execute: SendQueries didn't send all its probes; will try again in one second");
          m->NextScheduledProbe = TimeAdd(m->timenow, PlatformTicksPerSecond);
        }
        if (!TimeBefore(m->timenow, m->NextScheduledResponse)) SendResponses(m);
        if (!TimeBefore(m->timenow, m->NextScheduledResponse)) {
          mDNS_Log("mDNS_Execute: SendResponses didn't send all its responses; will try again in one second");
          m->NextScheduledResponse = TimeAdd(m->timenow, PlatformTicksPerSecond);
        }
      }
    } else {
      DiscardDeregistrations(m);
    }
  }
  // RandomQueryDelay is cleared at the end of each call.
  m->RandomQueryDelay = 0;
  mDNS_Unlock(m);
  return m->NextScheduledEvent;
}
