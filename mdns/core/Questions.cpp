// Running questions: start and stop with duplicate handling, first answers
// from the cache, browsing for a service type and the four-question resolve.
#include <initializer_list>

#include "mdns/core/Core.h"

namespace {
bool SameTarget(const MulticastQuestion* a, const MulticastQuestion* b) {
  return AddressesEqual(&a->Target, &b->Target) && a->TargetPort == b->TargetPort;
}

bool IsInList(const MulticastQuestion* list, const MulticastQuestion* q) {
  for (; list; list = list->next)
    if (list == q) return true;
  return false;
}

MulticastQuestion* FindDuplicateQuestion(mDNS* m, const MulticastQuestion* q) {
  for (MulticastQuestion* q2 = m->Questions; q2 && q2 != q; q2 = q2->next)
    if (q2->InterfaceID == q->InterfaceID && SameTarget(q2, q) && q2->qnamehash == q->qnamehash &&
        q2->qtype == q->qtype && q2->qclass == q->qclass && q2->QueryInterval >= 0 &&
        NamesEqual(&q2->qname, &q->qname))
      return q2->DuplicateOf ? q2->DuplicateOf : q2;
  return nullptr;
}

bool TargetIsValid(const MulticastQuestion* q) {
  uint16_t port = static_cast<uint16_t>((reinterpret_cast<const uint8_t*>(&q->TargetPort)[0] << 8) |
                                        reinterpret_cast<const uint8_t*>(&q->TargetPort)[1]);
  return (q->Target.type == kCoreAddrType_IPv4 || q->Target.type == kCoreAddrType_IPv6) &&
         (port == 53 || port == 5353);
}

void RemoveFromList(MulticastQuestion** list, MulticastQuestion* q) {
  for (MulticastQuestion** qp = list; *qp; qp = &(*qp)->next)
    if (*qp == q) {
      *qp = q->next;
      return;
    }
}

// A question leaving hands its place in the schedule to the first duplicate,
// so that the shared question keeps its back-off.
void UpdateQuestionDuplicates(mDNS* m, MulticastQuestion* q) {
  MulticastQuestion* heir = nullptr;
  for (MulticastQuestion* q2 = m->Questions; q2; q2 = q2->next) {
    if (q2->DuplicateOf != q) continue;
    if (!heir) {
      heir = q2;
      q2->DuplicateOf = nullptr;
      q2->QueryInterval = q->QueryInterval;
      q2->RequestUnicast = q->RequestUnicast;
      q2->LastQTime = q->LastQTime;
      q2->LastQTxTime = q->LastQTxTime;
      q2->RecentAnswerPkts = q->RecentAnswerPkts;
      q2->CurrentAnswers = q->CurrentAnswers;
      q2->LargeAnswers = q->LargeAnswers;
      q2->UniqueAnswers = q->UniqueAnswers;
      for (int i = 0; i < kDupSuppressEntries; i++) q2->DupSuppress[i] = q->DupSuppress[i];
    } else {
      q2->DuplicateOf = heir;
    }
  }
}

MulticastQuestion* NextActiveQuestionFor(mDNS* m, const CacheRecord* rr, const MulticastQuestion* skip) {
  for (MulticastQuestion* q = m->Questions; q && q != m->NewQuestions; q = q->next)
    if (q != skip && q->QueryInterval > 0 && !q->DuplicateOf && RecordAnswersQuestion(&rr->resrec, q))
      return q;
  return nullptr;
}

bool LiveRecord(const mDNS* m, const CacheRecord* rr) {
  return !rr->Unconfirmed && rr->UnansweredQueries < 4 && !RecordExpired(m, rr);
}

bool OnQuestionInterface(const MulticastQuestion* q, const CacheRecord* rr) {
  return !q->InterfaceID || rr->resrec.InterfaceID == q->InterfaceID;
}

// The live cached service record that names the host the address questions
// ask about (the newest, should the host have said it twice over); `any`
// tells whether any live service record is cached at all.
const CacheRecord* CurrentHostsService(mDNS* m, const ServiceInfoQuery* query, bool* any) {
  const MulticastQuestion* q = &query->qSRV;
  *any = false;
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname);
  const CacheRecord* found = nullptr;
  for (const CacheRecord* rr = cg ? cg->members : nullptr; rr; rr = rr->next) {
    if (rr->resrec.rrtype != kDNSType_SRV || !LiveRecord(m, rr) || !OnQuestionInterface(q, rr)) continue;
    *any = true;
    if (NamesEqual(&rr->resrec.rdata->u.srv.target, &query->qAv4.qname) &&
        (!found || TimeBefore(found->TimeRcvd, rr->TimeRcvd)))
      found = rr;
  }
  return found;
}

bool SameAddressBytes(const CoreAddress* a, const CoreAddress* b) {
  if (a->type != b->type || a->type == kCoreAddrType_None) return false;
  return PlatformBytesEqual(a->ip, b->ip, a->type == kCoreAddrType_IPv4 ? 4 : 16);
}

// Whether a record came from the host that a service record names: from an
// address the service record came from, or one of that host's own cached
// addresses, or an address those came from (a host that answers over both
// families). An address that another host added for the host name is not
// the host's.
bool CameFromHostOf(mDNS* m, const CacheRecord* srv, const CacheRecord* record) {
  for (const CoreAddress* sender : {&record->Sender4, &record->Sender6})
    if (RecordCameFrom(srv, sender)) return true;
  const DomainName* target = &srv->resrec.rdata->u.srv.target;
  const uint32_t hash = NameHash(target);
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(hash), hash, target);
  if (!cg) return false;
  for (const CacheRecord* rr = cg->members; rr; rr = rr->next) {
    if (rr->resrec.InterfaceID != srv->resrec.InterfaceID || !LiveRecord(m, rr) || !IsHostsOwnAddress(rr, srv))
      continue;
    CoreAddress a;
    if (rr->resrec.rrtype == kDNSType_A) {
      a.type = kCoreAddrType_IPv4;
      PlatformCopyBytes(a.ip, rr->resrec.rdata->u.ipv4, 4);
    } else if (rr->resrec.rrtype == kDNSType_AAAA) {
      a.type = kCoreAddrType_IPv6;
      PlatformCopyBytes(a.ip, rr->resrec.rdata->u.ipv6, 16);
    } else {
      continue;
    }
    for (const CoreAddress* sender : {&record->Sender4, &record->Sender6})
      if (SameAddressBytes(&a, sender) || RecordCameFrom(rr, sender)) return true;
  }
  return false;
}

// Two hosts may answer for one instance name on one link; their records take
// turns in the cache. A result is reported only for the host that the
// address questions ask about while its service record lives, and only with
// that host's own text: a text sent by the other host (alone, or ahead of its
// service record in a packet) must never be reported with this host's
// address, or one station would show the other's description and MAC.
// Returns false when there is nothing to report yet; the other host's
// service record restarts the address questions on its own delivery, and
// this host's text reports when it arrives.
bool TakeCurrentHostsText(mDNS* m, ServiceInfoQuery* query) {
  query->Answering = 0;
  bool anyService = false;
  const CacheRecord* srv = CurrentHostsService(m, query, &anyService);
  if (!srv) return !anyService;  // none cached at all: delivered without a place, as heard
  const MulticastQuestion* q = &query->qTXT;
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname);
  const CacheRecord* text = nullptr;
  bool anyText = false;
  for (const CacheRecord* rr = cg ? cg->members : nullptr; rr; rr = rr->next) {
    if (rr->resrec.rrtype != kDNSType_TXT || !LiveRecord(m, rr) || !OnQuestionInterface(q, rr) ||
        rr->resrec.rdlength > sizeof(query->info->TXTinfo))
      continue;
    anyText = true;
    if (CameFromHostOf(m, srv, rr) && (!text || TimeBefore(text->TimeRcvd, rr->TimeRcvd))) text = rr;
  }
  if (!text) return !anyText;  // no cached text at all: the one delivered uncached
  PlatformCopyBytes(query->info->TXTinfo, text->resrec.rdata->u.data, text->resrec.rdlength);
  query->info->TXTlen = text->resrec.rdlength;
  query->Answering = srv->HeardAgain ? 1 : 0;
  if (!query->Answering && !query->AskedHolders) {
    // Heard once, perhaps from an announcement alone: ask the holder once,
    // without listing what we have, so that a station that is there says so.
    query->AskedHolders = 1;
    MulticastQuestion* sq = query->qSRV.DuplicateOf ? query->qSRV.DuplicateOf : &query->qSRV;
    if (sq->QueryInterval > 0) {
      sq->AskHolders = true;
      sq->LastQTime = TimeAdd(m->timenow, -sq->QueryInterval);
      m->NextScheduledQuery = m->timenow;
    }
  }
  return true;
}

// The resolve's callbacks are made from inside its questions' callbacks,
// which already count as a call out of the core: raising the count again
// would make the caller's own calls back into the core (ending the resolve)
// find the lock out of step.
void CallResolveCallback(mDNS* m, ServiceInfoQuery* query) {
  if (!TakeCurrentHostsText(m, query)) return;
  query->Answers++;
  if (query->Callback) query->Callback(m, query);
}

// One of the questions went through its schedule's first steps without an
// answer and nothing was ever resolved: the caller hears of it once.
void ResolveUnanswered(mDNS* m, ServiceInfoQuery* query) {
  if (query->Answers || query->GaveUp) return;
  query->GaveUp = 1;
  if (query->Callback) query->Callback(m, query);
}

// The newest live cached address of the host on the resolve's interface,
// of the given family (kCoreAddrType_None: either), other than `except`.
// While the host has an address record of its own, of either family, only
// its own are taken: an address that another host added for the host name
// is taken only once the host's own have ended (a host that moved).
const CacheRecord* CachedHostAddress(mDNS* m, const ServiceInfoQuery* query, uint8_t family,
                                     const CoreAddress* except) {
  const MulticastQuestion* q = &query->qAv4;
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(NameHash(&q->qname)), NameHash(&q->qname), &q->qname);
  if (!cg) return nullptr;
  bool anyService = false;
  const CacheRecord* srv = CurrentHostsService(m, query, &anyService);
  const CacheRecord* best = nullptr;
  const CacheRecord* bestOwn = nullptr;
  bool anyOwn = false;
  for (const CacheRecord* rr = cg->members; rr; rr = rr->next) {
    const uint16_t type = rr->resrec.rrtype;
    if ((type != kDNSType_A && type != kDNSType_AAAA) || !LiveRecord(m, rr) || !OnQuestionInterface(q, rr)) continue;
    const bool own = IsHostsOwnAddress(rr, srv);
    anyOwn = anyOwn || own;
    const uint8_t f = type == kDNSType_A ? kCoreAddrType_IPv4 : kCoreAddrType_IPv6;
    if (family != kCoreAddrType_None && f != family) continue;
    if (except && except->type == f &&
        PlatformBytesEqual(except->ip, type == kDNSType_A ? rr->resrec.rdata->u.ipv4 : rr->resrec.rdata->u.ipv6,
                           f == kCoreAddrType_IPv4 ? 4 : 16))
      continue;
    if (!best || TimeBefore(best->TimeRcvd, rr->TimeRcvd)) best = rr;
    if (own && (!bestOwn || TimeBefore(bestOwn->TimeRcvd, rr->TimeRcvd))) bestOwn = rr;
  }
  return anyOwn ? bestOwn : best;
}

void AddressFromRecord(const ResourceRecord* rr, CoreAddress* out) {
  PlatformZeroBytes(out, sizeof(*out));
  if (rr->rrtype == kDNSType_A) {
    out->type = kCoreAddrType_IPv4;
    PlatformCopyBytes(out->ip, rr->rdata->u.ipv4, 4);
  } else {
    out->type = kCoreAddrType_IPv6;
    PlatformCopyBytes(out->ip, rr->rdata->u.ipv6, 16);
  }
}

bool SameAddress(const CoreAddress* a, const ResourceRecord* rr) {
  if (rr->rrtype == kDNSType_A) return a->type == kCoreAddrType_IPv4 && PlatformBytesEqual(a->ip, rr->rdata->u.ipv4, 4);
  if (rr->rrtype == kDNSType_AAAA)
    return a->type == kCoreAddrType_IPv6 && PlatformBytesEqual(a->ip, rr->rdata->u.ipv6, 16);
  return false;
}

bool AnyInterfaceHasIPv6(mDNS* m) {
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i; i = i->next)
    if (i->ip.type == kCoreAddrType_IPv6) return true;
  return false;
}

void StopIfRunning(mDNS* m, MulticastQuestion* q) {
  if (q->QueryInterval >= 0 && (IsInList(m->Questions, q) || IsInList(m->LocalOnlyQuestions, q)))
    mDNS_StopQuery_internal(m, q);
}

void StartAddressQuestions(mDNS* m, ServiceInfoQuery* query, const DomainName* target,
                           mDNSInterfaceID interfaceID) {
  // The target lives in rdata storage sized to the name: copy only the name.
  uint16_t len = NameLength(target);
  if (len > sizeof(DomainName)) return;
  query->qAv4.InterfaceID = interfaceID;
  PlatformCopyBytes(query->qAv4.qname.c, target->c, len);
  query->qAv6.InterfaceID = interfaceID;
  PlatformCopyBytes(query->qAv6.qname.c, target->c, len);
  mDNS_StartQueryLocked(m, &query->qAv4);
  if (AnyInterfaceHasIPv6(m)) mDNS_StartQueryLocked(m, &query->qAv6);
}

// The resolve follows another host of the name: its address questions ask
// about that host from now on.
void FollowHost(mDNS* m, ServiceInfoQuery* query, const DomainName* target, mDNSInterfaceID interfaceID) {
  StopIfRunning(m, &query->qAv4);
  StopIfRunning(m, &query->qAv6);
  query->GotADD = 0;
  query->TextsHostWait = 0;
  query->HostsAddressesWait = 0;
  PlatformZeroBytes(&query->info->ip, sizeof(query->info->ip));
  StartAddressQuestions(m, query, target, interfaceID);
}

void FoundServiceInfoSRV(mDNS* m, MulticastQuestion* q, const ResourceRecord* answer, int added) {
  ServiceInfoQuery* query = static_cast<ServiceInfoQuery*>(q->Context);
  if (added == kQuestionNoAnswers) return ResolveUnanswered(m, query);
  if (added == kQuestionHeardAgain) {
    // The host answers: a result already reported is reported again as from
    // a station that is there.
    if (query->Answers && query->GotTXT && query->GotADD && answer->rrtype == kDNSType_SRV &&
        NamesEqual(&query->qAv4.qname, &answer->rdata->u.srv.target))
      CallResolveCallback(m, query);
    return;
  }
  if (!added || answer->rrtype != kDNSType_SRV) return;
  const rdataSRV& srv = answer->rdata->u.srv;
  query->info->port = srv.port;
  if (!query->GotSRV) {
    query->GotSRV = 1;
    StartAddressQuestions(m, query, &srv.target, answer->InterfaceID);
  } else if (NamesEqual(&query->qAv4.qname, &srv.target) &&
             (query->qAv4.InterfaceID == answer->InterfaceID || !query->qAv4.InterfaceID)) {
    if (query->GotTXT && query->GotADD) CallResolveCallback(m, query);
  } else {
    FollowHost(m, query, &srv.target, answer->InterfaceID);
  }
}

// The cache record behind an answer a question was given, or null when the
// answer was delivered without one.
CacheRecord* CachedAnswer(mDNS* m, const MulticastQuestion* q, const ResourceRecord* answer) {
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname);
  for (CacheRecord* rr = cg ? cg->members : nullptr; rr; rr = rr->next)
    if (&rr->resrec == answer) return rr;
  return nullptr;
}

// Whether an ask that other hosts' words start is due: the first at once,
// each later one after twice the wait before it, so that a host sending them
// as fast as it likes cannot keep the querier asking every second. Notes the
// ask when it is due.
bool DueAfterDoublingWait(mDNS* m, int32_t* asked, int32_t* wait) {
  if (*wait && TimeDiff(m->timenow, *asked) < *wait) return false;
  *asked = m->timenow;
  *wait = *wait ? *wait * 2 : PlatformTicksPerSecond;
  if (*wait > kMaxQueryInterval) *wait = kMaxQueryInterval;
  return true;
}

// A text from another host of the instance's name than the one the resolve
// follows (two stations of one name): the result of that host is what it
// changes. Follows the host whose service record came from where the text
// did, so that its result is reported with its own address; when that
// record is no longer cached (the other host's flushed it), asks for it, and
// the host's answer brings the resolve over. Any host can send texts in a
// station's name, new ones as fast as it likes: the asks that find no other
// host come at doubling intervals, as any repeated question does, so that
// such a host cannot keep the querier asking every second. True when the
// text is another host's: the resolve then follows that host, or waits for
// its answer, and the followed host's result has not changed meanwhile.
bool FollowTextsHost(mDNS* m, ServiceInfoQuery* query, const ResourceRecord* answer) {
  const CacheRecord* text = CachedAnswer(m, &query->qTXT, answer);
  if (!text) return false;
  bool anyService = false;
  const CacheRecord* current = CurrentHostsService(m, query, &anyService);
  if (!current || CameFromHostOf(m, current, text)) return false;
  const MulticastQuestion* q = &query->qSRV;
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname);
  const CacheRecord* other = nullptr;
  for (const CacheRecord* rr = cg ? cg->members : nullptr; rr; rr = rr->next)
    if (rr->resrec.rrtype == kDNSType_SRV && LiveRecord(m, rr) && OnQuestionInterface(q, rr) &&
        !NamesEqual(&rr->resrec.rdata->u.srv.target, &query->qAv4.qname) && CameFromHostOf(m, rr, text) &&
        (!other || TimeBefore(other->TimeRcvd, rr->TimeRcvd)))
      other = rr;
  if (other) {
    query->info->port = other->resrec.rdata->u.srv.port;
    FollowHost(m, query, &other->resrec.rdata->u.srv.target, other->resrec.InterfaceID);
    return true;
  }
  MulticastQuestion* sq = query->qSRV.DuplicateOf ? query->qSRV.DuplicateOf : &query->qSRV;
  if (sq->QueryInterval > 0 && TimeDiff(m->timenow, sq->LastQTxTime) >= PlatformTicksPerSecond &&
      DueAfterDoublingWait(m, &query->AskedForTextsHost, &query->TextsHostWait)) {
    sq->LastQTime = TimeAdd(m->timenow, -sq->QueryInterval);
    m->NextScheduledQuery = m->timenow;
  }
  return true;
}

void FoundServiceInfoTXT(mDNS* m, MulticastQuestion* q, const ResourceRecord* answer, int added) {
  ServiceInfoQuery* query = static_cast<ServiceInfoQuery*>(q->Context);
  if (added == kQuestionNoAnswers) return ResolveUnanswered(m, query);
  if (!added || answer->rrtype != kDNSType_TXT) return;
  if (answer->rdlength > sizeof(query->info->TXTinfo)) return;
  PlatformCopyBytes(query->info->TXTinfo, answer->rdata->u.data, answer->rdlength);
  query->info->TXTlen = answer->rdlength;
  query->GotTXT = 1;
  // Following the text's host, the result comes with its address.
  if (FollowTextsHost(m, query, answer)) return;
  if (query->GotADD) CallResolveCallback(m, query);
}

// An address that another host added for the host name (cached, or an
// answer the full cache could not keep), while the host has live address
// records of its own: the resolve keeps the host's, lists one of them if it
// listed none yet, and asks the host about those of the new address's family.
// A host that is there answers and keeps them; one that moved says nothing
// of them, and once they end the new address is taken. True when the answer
// is not taken. An address that the host's service record vouches for (it
// came from where that came from alone) is the host's own from now on, as
// one that came with it is: another host's flush or goodbye for it is then
// checked with the host too.
bool KeepsHostsOwnAddress(mDNS* m, ServiceInfoQuery* query, CacheRecord* added) {
  bool anyService = false;
  const CacheRecord* srv = CurrentHostsService(m, query, &anyService);
  if (added && IsHostsOwnAddress(added, srv)) {
    added->HostsOwn = true;
    added->AddedByAnother = false;
    return false;
  }
  const CacheRecord* own = CachedHostAddress(m, query, kCoreAddrType_None, nullptr);
  if (!own || !IsHostsOwnAddress(own, srv)) return false;
  if (DueAfterDoublingWait(m, &query->CheckedHostsAddresses, &query->HostsAddressesWait)) {
    const uint16_t type = added ? added->resrec.rrtype : own->resrec.rrtype;
    const MulticastQuestion* q = &query->qAv4;
    CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname);
    for (CacheRecord* rr = cg ? cg->members : nullptr; rr; rr = rr->next)
      if (rr->resrec.rrtype == type && LiveRecord(m, rr) && OnQuestionInterface(q, rr) && IsHostsOwnAddress(rr, srv))
        mDNS_Reconfirm_internal(m, rr, 5 * PlatformTicksPerSecond);
  }
  if (!query->GotADD) {
    AddressFromRecord(&own->resrec, &query->info->ip);
    query->info->InterfaceID = own->resrec.InterfaceID;
    query->GotADD = 1;
    if (query->GotTXT) CallResolveCallback(m, query);
  }
  return true;
}

void FoundServiceInfoAddress(mDNS* m, MulticastQuestion* q, const ResourceRecord* answer, int added) {
  ServiceInfoQuery* query = static_cast<ServiceInfoQuery*>(q->Context);
  if (added == kQuestionNoAnswers) return ResolveUnanswered(m, query);
  if (!added) {
    // An address withdrawn: the caller hears of the addresses left, so that
    // it stops showing the one that went.
    if (!query->GotADD || (answer->rrtype != kDNSType_A && answer->rrtype != kDNSType_AAAA)) return;
    if (SameAddress(&query->info->ip, answer)) {
      const CacheRecord* other = CachedHostAddress(m, query, kCoreAddrType_None, &query->info->ip);
      if (!other) {
        query->GotADD = 0;
        PlatformZeroBytes(&query->info->ip, sizeof(query->info->ip));
        return;
      }
      AddressFromRecord(&other->resrec, &query->info->ip);
      query->info->InterfaceID = other->resrec.InterfaceID;
    }
    if (query->GotTXT && query->Answers) CallResolveCallback(m, query);
    return;
  }
  if (answer->rrtype != kDNSType_A && answer->rrtype != kDNSType_AAAA) return;
  if (KeepsHostsOwnAddress(m, query, CachedAnswer(m, q, answer))) return;
  if (answer->rrtype == kDNSType_A) {
    query->info->ip.type = kCoreAddrType_IPv4;
    PlatformZeroBytes(query->info->ip.ip, sizeof(query->info->ip.ip));
    PlatformCopyBytes(query->info->ip.ip, answer->rdata->u.ipv4, 4);
  } else {
    query->info->ip.type = kCoreAddrType_IPv6;
    PlatformCopyBytes(query->info->ip.ip, answer->rdata->u.ipv6, 16);
  }
  query->info->InterfaceID = answer->InterfaceID;
  query->GotADD = 1;
  if (query->GotTXT) CallResolveCallback(m, query);
}

void InitQuestion(MulticastQuestion* q, mDNSInterfaceID interfaceID, const DomainName* name,
                  uint16_t qtype, QuestionCallback* callback, void* context) {
  PlatformZeroBytes(static_cast<DNSQuestion*>(q), sizeof(DNSQuestion));
  q->InterfaceID = interfaceID;
  if (name)
    q->qname = *name;
  else
    q->qname.c[0] = 0;
  q->qtype = qtype;
  q->qclass = kDNSClass_IN;
  q->QueryInterval = -1;
  q->Target.type = kCoreAddrType_None;
  q->TargetPort = 0;
  q->LongLived = false;
  q->ExpectUnique = true;
  q->ForceMCast = false;
  q->ReportNoAnswers = false;
  q->NoAnswersDue = false;
  q->ReportHeardAgain = false;
  q->AskHolders = false;
  q->RefreshDue = false;
  q->Callback = callback;
  q->Context = context;
}
}  // namespace

bool IsActiveQuestion(const MulticastQuestion* q) { return q->QueryInterval > 0; }

StatusCode mDNS_StartQueryLocked(mDNS* m, MulticastQuestion* q) {
  if (q->Target.type != kCoreAddrType_None && !TargetIsValid(q)) {
    mDNS_Log("Warning! Target.type = %ld port = %u (Client forgot to initialize before calling "
             "mDNS_StartQuery?)", static_cast<long>(q->Target.type), q->TargetPort);
    PlatformZeroBytes(&q->Target, sizeof(q->Target));
    q->TargetPort = 0;
  }
  if (m->rrcache_size == 0) return kDNSStatusNoCache;
  if (IsInList(m->Questions, q) || IsInList(m->LocalOnlyQuestions, q)) {
    mDNS_Log("Error! Tried to add a question %##s (%s) that's already in the active list",
             q->qname.c, RecordTypeName(q->qtype));
    return kDNSStatusAlreadyRegistered;
  }
  if (q->InterfaceID != mDNSInterface_Any && q->InterfaceID != mDNSInterface_LocalOnly &&
      !FirstInterfaceForID(m, q->InterfaceID))
    return kDNSStatusBadInterface;
  if (NameLength(&q->qname) > kMaxDomainName) {
    mDNS_Log("Attempt to start query with invalid qname %##s %s", q->qname.c, RecordTypeName(q->qtype));
    return kDNSStatusInvalid;
  }
  if (!m->RandomQueryDelay)
    m->RandomQueryDelay = 1 + static_cast<int32_t>(mDNS_Random(PlatformTicksPerSecond / 2));

  q->next = nullptr;
  q->qnamehash = NameHash(&q->qname);
  q->DelayAnswering =
      CheckForSoonToExpireRecords(m, &q->qname, q->qnamehash, CacheHashSlot(q->qnamehash), q->qtype);
  q->QueryInterval = kInitialQueryInterval;
  q->RequestUnicast = 2;
  q->LastQTime = TimeAdd(m->timenow, -m->RandomQueryDelay);
  q->LastAnswerPktNum = m->PktNum;
  q->RecentAnswerPkts = 0;
  q->CurrentAnswers = 0;
  q->LargeAnswers = 0;
  q->UniqueAnswers = 0;
  q->NextInDQList = nullptr;
  q->KnownAnswers = nullptr;
  q->SendQNow = mDNSInterface_Any;
  q->SendOnAll = false;
  q->LastQTxTime = m->timenow;
  q->NoAnswersDue = false;
  q->RefreshDue = false;
  for (int i = 0; i < kDupSuppressEntries; i++) q->DupSuppress[i].InterfaceID = mDNSInterface_Any;
  q->DuplicateOf = FindDuplicateQuestion(m, q);

  if (q->InterfaceID == mDNSInterface_LocalOnly) {
    MulticastQuestion** qp = &m->LocalOnlyQuestions;
    while (*qp) qp = &(*qp)->next;
    *qp = q;
    if (!m->NewLocalOnlyQuestions) m->NewLocalOnlyQuestions = q;
  } else {
    MulticastQuestion** qp = &m->Questions;
    while (*qp) qp = &(*qp)->next;
    *qp = q;
    if (!m->NewQuestions) m->NewQuestions = q;
    if (!q->DuplicateOf && TimeBefore(TimeAdd(q->LastQTime, q->QueryInterval), m->NextScheduledQuery))
      m->NextScheduledQuery = TimeAdd(q->LastQTime, q->QueryInterval);
  }
  return kDNSStatusNoError;
}

StatusCode mDNS_StopQuery_internal(mDNS* m, MulticastQuestion* q) {
  MulticastQuestion** list =
      (q->InterfaceID == mDNSInterface_LocalOnly) ? &m->LocalOnlyQuestions : &m->Questions;
  if (!IsInList(*list, q)) {
    if (q->QueryInterval >= 0)
      mDNS_Log("mDNS_StopQuery_internal: Question %##s (%s) not found in active list", q->qname.c,
               RecordTypeName(q->qtype));
    return kDNSStatusBadReference;
  }
  // Cursors step past the question before it leaves, so that a walk whose
  // callback stopped it carries on with the next one.
  if (m->CurrentQuestion == q) m->CurrentQuestion = q->next;
  if (m->NewQuestions == q) m->NewQuestions = q->next;
  if (m->NewLocalOnlyQuestions == q) m->NewLocalOnlyQuestions = q->next;
  RemoveFromList(list, q);
  UpdateQuestionDuplicates(m, q);
  q->QueryInterval = -1;
  q->next = nullptr;

  if (CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname))
    for (CacheRecord* rr = cg->members; rr; rr = rr->next)
      if (rr->CRActiveQuestion == q) {
        rr->CRActiveQuestion = NextActiveQuestionFor(m, rr, q);
        if (!rr->CRActiveQuestion) m->rrcache_active--;
      }
  return kDNSStatusNoError;
}

StatusCode mDNS_StartQuery(mDNS* m, MulticastQuestion* q) {
  mDNS_Lock(m);
  StatusCode status = mDNS_StartQueryLocked(m, q);
  mDNS_Unlock(m);
  return status;
}

StatusCode mDNS_StopQuery(mDNS* m, MulticastQuestion* q) {
  mDNS_Lock(m);
  StatusCode status = mDNS_StopQuery_internal(m, q);
  mDNS_Unlock(m);
  return status;
}

void AnswerNewQuestion(mDNS* m) {
  MulticastQuestion* q = m->NewQuestions;
  m->NewQuestions = q->next;
  if (m->lock_rrcache) {
    mDNS_Log("AnswerNewQuestion ERROR! Cache already locked!");
    return;
  }
  if (m->CurrentQuestion) mDNS_Log("AnswerNewQuestion ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = q;
  bool uniqueAnswer = false;
  // Our own records answer first.
  if (q->InterfaceID == mDNSInterface_Any) AnswerQuestionWithOwnRecords(m, q);
  if (m->CurrentQuestion != q) {
    m->CurrentQuestion = nullptr;
    return;
  }
  if (CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(q->qnamehash), q->qnamehash, &q->qname)) {
    for (CacheRecord* rr = cg->members; rr && m->CurrentQuestion == q; rr = rr->next) {
      if (rr->Unconfirmed || !RecordAnswersQuestion(&rr->resrec, q)) continue;
      uint32_t secs = static_cast<uint32_t>(TimeDiff(m->timenow, rr->TimeRcvd)) / PlatformTicksPerSecond;
      if (rr->resrec.rroriginalttl <= secs) {
        mDNS_Log("AnswerNewQuestion: How is rr->resrec.rroriginalttl %lu <= SecsSinceRcvd %lu for %##s (%s)",
                 static_cast<unsigned long>(rr->resrec.rroriginalttl), static_cast<unsigned long>(secs),
                 rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype));
        continue;
      }
      if (rr->resrec.RecordType & kDNSRecordTypePacketUniqueMask) uniqueAnswer = true;
      q->CurrentAnswers++;
      if (rr->resrec.rdlength > kMaxKnownAnswerRData) q->LargeAnswers++;
      if (rr->resrec.RecordType & kDNSRecordTypePacketUniqueMask) q->UniqueAnswers++;
      rr->LastUsed = m->timenow;
      if (q->QueryInterval > 0 && !q->DuplicateOf && rr->CRActiveQuestion != q) {
        if (!rr->CRActiveQuestion) m->rrcache_active++;
        rr->CRActiveQuestion = q;
        SetNextCacheCheckTime(m, rr);
      }
      if ((uniqueAnswer || q->ExpectUnique) && q->QueryInterval > 0 && !q->DuplicateOf) {
        q->LastQTime = m->timenow;
        q->LastQTxTime = m->timenow;
        q->QueryInterval = kMaxQueryInterval;
        q->RequestUnicast = 0;
      }
      if (!rr->DelayDelivery && q->Callback) {
        mDNS_DropLockBeforeCallback(m);
        q->Callback(m, q, &rr->resrec, 1);
        mDNS_ReclaimLockAfterCallback(m);
      }
    }
  }
  if (m->CurrentQuestion == q && !uniqueAnswer && q->QueryInterval > 0 && !q->DuplicateOf) {
    // Nothing authoritative in the cache: ask at once.
    q->QueryInterval = PlatformTicksPerSecond / 2;
    q->LastQTime = TimeAdd(m->timenow, -q->QueryInterval);
    m->NextScheduledQuery = m->timenow;
  }
  m->CurrentQuestion = nullptr;
}

void AnswerNewLocalOnlyQuestion(mDNS* m) {
  // Local-only questions are answered from own records only.
  MulticastQuestion* q = m->NewLocalOnlyQuestions;
  m->NewLocalOnlyQuestions = q->next;
  if (m->CurrentQuestion) mDNS_Log("AnswerNewLocalOnlyQuestion ERROR m->CurrentQuestion already set");
  m->CurrentQuestion = q;
  AnswerQuestionWithOwnRecords(m, q);
  m->CurrentQuestion = nullptr;
}

StatusCode mDNS_BeginBrowse(mDNS* m, MulticastQuestion* q, const DomainName* type,
                            const DomainName* domain, mDNSInterfaceID interfaceID, bool forceMCast,
                            QuestionCallback* callback, void* context) {
  InitQuestion(q, interfaceID, nullptr, kDNSType_PTR, callback, context);
  q->ExpectUnique = false;
  q->ForceMCast = forceMCast;
  if (!ConstructServiceName(&q->qname, nullptr, type, domain)) return kDNSStatusBadParam;
  return mDNS_StartQuery(m, q);
}

StatusCode mDNS_BeginServiceResolve(mDNS* m, ServiceInfoQuery* query, ServiceInfo* info,
                                    ServiceInfoQueryCallback* callback, void* context) {
  mDNS_Lock(m);
  InitQuestion(&query->qSRV, info->InterfaceID, &info->name, kDNSType_SRV, FoundServiceInfoSRV, query);
  InitQuestion(&query->qTXT, info->InterfaceID, &info->name, kDNSType_TXT, FoundServiceInfoTXT, query);
  InitQuestion(&query->qAv4, info->InterfaceID, nullptr, kDNSType_A, FoundServiceInfoAddress, query);
  InitQuestion(&query->qAv6, info->InterfaceID, nullptr, kDNSType_AAAA, FoundServiceInfoAddress, query);
  // A resolve that never gets anywhere is given up by its caller rather
  // than asked about for ever.
  query->qSRV.ReportNoAnswers = true;
  query->qTXT.ReportNoAnswers = true;
  query->qAv4.ReportNoAnswers = true;
  query->qAv6.ReportNoAnswers = true;
  query->qSRV.ReportHeardAgain = true;
  query->GotSRV = 0;
  query->GotTXT = 0;
  query->GotADD = 0;
  query->GaveUp = 0;
  query->Answering = 0;
  query->AskedHolders = 0;
  query->AskedForTextsHost = 0;
  query->TextsHostWait = 0;
  query->CheckedHostsAddresses = 0;
  query->HostsAddressesWait = 0;
  query->Answers = 0;
  query->info = info;
  query->Callback = callback;
  query->Context = context;
  PlatformZeroBytes(&info->ip, sizeof(info->ip));
  info->port = 0;
  info->TXTlen = 0;
  StatusCode status = mDNS_StartQueryLocked(m, &query->qSRV);
  if (status == kDNSStatusNoError) status = mDNS_StartQueryLocked(m, &query->qTXT);
  if (status != kDNSStatusNoError) {
    StopIfRunning(m, &query->qSRV);
    StopIfRunning(m, &query->qTXT);
    StopIfRunning(m, &query->qAv4);
    StopIfRunning(m, &query->qAv6);
  }
  mDNS_Unlock(m);
  return status;
}

void mDNS_EndServiceResolve(mDNS* m, ServiceInfoQuery* query) {
  mDNS_Lock(m);
  StopIfRunning(m, &query->qSRV);
  StopIfRunning(m, &query->qTXT);
  StopIfRunning(m, &query->qAv4);
  StopIfRunning(m, &query->qAv6);
  mDNS_Unlock(m);
}

int ServiceInfoHostAddresses(mDNS* m, const ServiceInfoQuery* query, CoreAddress out[2]) {
  if (!query->GotADD) return 0;
  out[0] = query->info->ip;
  const uint8_t other = query->info->ip.type == kCoreAddrType_IPv4 ? kCoreAddrType_IPv6 : kCoreAddrType_IPv4;
  const CacheRecord* rr = CachedHostAddress(m, query, other, nullptr);
  if (!rr) return 1;
  AddressFromRecord(&rr->resrec, &out[1]);
  return 2;
}
