// Records this host publishes: registration, probing for unique names,
// announcing, answering queries, defending against conflicts and goodbyes.
//
// Neither program registers a record today (the client layer advertises
// nothing), so in the shipped programs every walk here runs over an empty
// list; the schedule still honours the times these routines set.
#include <cstring>

#include "mdns/core/Core.h"

namespace {
// Source and destination port for all multicast traffic here; a query from any other source port
// is treated as a legacy resolver, and that resolver's reply goes back to its own port.
constexpr uint16_t kMulticastPort = 5353;
// Upper bound on records handled in one call of AnswerNewLocalRecords and on packets sent in one
// call of SendResponses.
constexpr int kLoopLimit = 1000;
constexpr uint8_t kProbeCountUnique = 3;
constexpr uint8_t kReprobeCount = 4;
// Announcements a record starts with; SendResponses decrements the count once per announcement and
// may zero it early when AnnounceUntil is reached.
constexpr uint8_t kInitialAnnounceCount = 10;
// A quarter second in ticks (250 at 1000 ticks a second). It is the gap between probes and the
// pause before a batch of new records goes out.
constexpr int32_t kProbeInterval = PlatformTicksPerSecond / 4;
constexpr int32_t kAnnounceInterval = PlatformTicksPerSecond / 2;
constexpr uint32_t kInitialUpdateCredits = 10;
// Once NumFailedProbes reaches this, each further failure in CountFailedProbe pushes
// SuppressProbes five seconds out, which holds back all probing in SendProbes.
constexpr uint32_t kMaxFailedProbes = 15;
constexpr uint32_t kMaxLegacyTTL = 10;

// The standard mDNS link-local groups; SendToInterface sends every multicast packet to one or both
// of them.
const CoreAddress kAllDNSLinkGroupv4 = {kCoreAddrType_IPv4, {224, 0, 0, 251}};
const CoreAddress kAllDNSLinkGroupv6 = {
    kCoreAddrType_IPv6, {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB}};

// Active types are those that may be announced and may answer queries; a record still probing
// (kDNSRecordTypeUnique) is kept out of answers by a separate check in AnswerQueryFromOwnRecords.
bool IsActive(const AuthRecord* rr) { return (rr->resrec.RecordType & kDNSRecordTypeActiveMask) != 0; }
bool IsUnique(const AuthRecord* rr) { return (rr->resrec.RecordType & kDNSRecordTypeUniqueMask) != 0; }

bool InList(const AuthRecord* list, const AuthRecord* rr) {
  for (; list; list = list->next)
    if (list == rr) return true;
  return false;
}

// The core lock is released for the callback and taken back after it, so the callback runs without
// the lock held. With no callback nothing happens.
void CallRecordCallback(mDNS* m, AuthRecord* rr, StatusCode status) {
  if (!rr->RecordCallback) return;
  mDNS_DropLockBeforeCallback(m);
  rr->RecordCallback(m, rr, status);
  mDNS_ReclaimLockAfterCallback(m);
}

// Moves a scheduled time earlier, never later, so several callers can each put in a deadline and
// the earliest stays.
void LowerTime(int32_t* t, int32_t candidate) {
  if (TimeBefore(candidate, *t)) *t = candidate;
}

// When the first probe or announcement of a new record may go: a short
// common pause lets records registered together go out in one packet.
void StartAnnounceTiming(mDNS* m, AuthRecord* rr) {
  // A new suppression window starts only when none is set (zero) or the current one has passed;
  // otherwise this record joins the window already open and goes out with the records registered
  // just before it.
  if (!m->SuppressProbes || !TimeBefore(m->timenow, m->SuppressProbes)) {
    m->SuppressProbes = TimeAdd(m->timenow, kProbeInterval);
    // Zero means no window is set, so a sum that wraps to zero is stored as 1.
    if (!m->SuppressProbes) m->SuppressProbes = 1;
    // A probe or query already due within the new window pulls the window in to that time, so the
    // new record shares that packet. Times already in the past are ignored.
    if (!TimeBefore(m->NextScheduledProbe, m->timenow) && TimeBefore(m->NextScheduledProbe, m->SuppressProbes))
      m->SuppressProbes = m->NextScheduledProbe;
    if (!TimeBefore(m->NextScheduledQuery, m->timenow) && TimeBefore(m->NextScheduledQuery, m->SuppressProbes))
      m->SuppressProbes = m->NextScheduledQuery;
    if (!m->SuppressProbes) m->SuppressProbes = 1;
  }
  // TTL clamped to kMaxCoreTTLSeconds before it is turned into ticks, keeping the product within
  // int32_t.
  uint32_t ttl = rr->resrec.rroriginalttl > kMaxCoreTTLSeconds ? kMaxCoreTTLSeconds : rr->resrec.rroriginalttl;
  rr->AnnounceUntil = TimeAdd(m->timenow, static_cast<int32_t>(ttl) * PlatformTicksPerSecond);
  // Setting LastAPTime one interval before the window end makes the first due time, LastAPTime +
  // ThisAPInterval, land exactly on SuppressProbes.
  rr->LastAPTime = TimeAdd(m->SuppressProbes, -rr->ThisAPInterval);
  // Records that need no probing still wait for the probes of their
  // companions, so that a set is announced together.
  if (rr->resrec.RecordType != kDNSRecordTypeUnique)
    rr->LastAPTime = TimeAdd(rr->LastAPTime, kProbeInterval * kProbeCountUnique + rr->ThisAPInterval / 2);
}

void ScheduleAnnounceOrProbe(mDNS* m, AuthRecord* rr) {
  // Records still probing feed the probe schedule, and active records with announcements left feed
  // the response schedule. Other records change no schedule here.
  const int32_t due = TimeAdd(rr->LastAPTime, rr->ThisAPInterval);
  if (rr->resrec.RecordType == kDNSRecordTypeUnique)
    LowerTime(&m->NextScheduledProbe, due);
  else if (IsActive(rr) && rr->AnnounceCount)
    LowerTime(&m->NextScheduledResponse, due);
}

// The same message goes to the IPv4 group, the IPv6 group, or both, depending on which families
// the interface has.
void SendToInterface(mDNS* m, DNSMessage* msg, const uint8_t* end, const NetworkInterfaceInfo* intf) {
  if (intf->IPv4Available)
    mDNSSendDNSMessage(m, msg, end, intf->InterfaceID, &kAllDNSLinkGroupv4, kMulticastPort, nullptr, nullptr);
  if (intf->IPv6Available)
    mDNSSendDNSMessage(m, msg, end, intf->InterfaceID, &kAllDNSLinkGroupv6, kMulticastPort, nullptr, nullptr);
}

// Starts a hold of a tenth of a second, rounded up so it is never zero ticks: 100 ticks at 1000 a
// second, 1 tick at 1 a second. A hold already set is left as it is.
void HoldSendingAfterPacket(mDNS* m) {
  if (!m->SuppressSending) {
    m->SuppressSending = TimeAdd(m->timenow, (PlatformTicksPerSecond + 9) / 10);
    if (!m->SuppressSending) m->SuppressSending = 1;
  }
}

// A record bound to mDNSInterface_Any matches every interface; otherwise the ids must be equal.
bool OnInterface(const AuthRecord* rr, mDNSInterfaceID id) {
  return rr->resrec.InterfaceID == mDNSInterface_Any || rr->resrec.InterfaceID == id;
}

// The record, as a copy in the shared state: legacy replies carry no
// cache-flush bit.
ResourceRecord SharedCopy(const AuthRecord* rr) {
  ResourceRecord copy = rr->resrec;
  copy.RecordType = kDNSRecordTypeShared;
  return copy;
}

// Each conflict is counted, and ProbeFailTime records when it happened.
void CountFailedProbe(mDNS* m, AuthRecord* rr) {
  m->ProbeFailTime = m->timenow;
  m->NumFailedProbes++;
  if (m->NumFailedProbes >= kMaxFailedProbes) {
    mDNS_Log("Excessive name conflicts (%lu) for %##s (%s); rate limiting in effect",
             static_cast<unsigned long>(m->NumFailedProbes), rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype));
    m->SuppressProbes = TimeAdd(m->timenow, 5 * PlatformTicksPerSecond);
    if (!m->SuppressProbes) m->SuppressProbes = 1;
  }
}
}  // namespace

// True while some registered records have not yet been shown to local questions.
bool NewLocalRecordsPending(mDNS* m) { return m->NewLocalRecords != nullptr; }

// Tells local questions that rr was added or removed. LocalOnlyQuestions is always walked.
// Questions is walked only for records bound to mDNSInterface_LocalOnly. Each walk stops at the
// first question still on the corresponding New list.
void AnswerLocalQuestions(mDNS* m, AuthRecord* rr, bool added) {
  if (m->CurrentQuestion) mDNS_Log("AnswerLocalQuestions ERROR m->CurrentQuestion already set");
  // Set even when no question matches, so deregistration always walks the questions again to
  // report the removal.
  rr->AnsweredLocalQ = true;
  for (int list = 0; list < 2; list++) {
    MulticastQuestion* first = list == 0 ? m->LocalOnlyQuestions : m->Questions;
    MulticastQuestion* stop = list == 0 ? m->NewLocalOnlyQuestions : m->NewQuestions;
    if (list == 1 && rr->resrec.InterfaceID != mDNSInterface_LocalOnly) break;
    m->CurrentQuestion = first;
    while (m->CurrentQuestion && m->CurrentQuestion != stop) {
      MulticastQuestion* q = m->CurrentQuestion;
      // The cursor moves on before the callback runs, so a callback that changes the list around q
      // does not break the walk.
      m->CurrentQuestion = q->next;
      if (!RecordAnswersQuestion(&rr->resrec, q) || !q->Callback) continue;
      mDNS_DropLockBeforeCallback(m);
      q->Callback(m, q, &rr->resrec, added ? 1 : 0);
      mDNS_ReclaimLockAfterCallback(m);
    }
  }
  m->CurrentQuestion = nullptr;
}

// NewLocalRecords points into ResourceRecords at the first record not yet shown to local
// questions. Registration appends at the tail and sets the pointer only when it is null, so every
// record after it is also new. Advancing along next therefore covers the rest, at most kLoopLimit
// records per call.
void AnswerNewLocalRecords(mDNS* m) {
  for (int i = 0; m->NewLocalRecords && i < kLoopLimit; i++) {
    AuthRecord* rr = m->NewLocalRecords;
    m->NewLocalRecords = rr->next;
    AnswerLocalQuestions(m, rr, true);
  }
}

// Gives a newly added question every registered record that answers it, except records being
// deregistered. The walk stops at NewLocalRecords, because AnswerNewLocalRecords delivers those
// later.
void AnswerQuestionWithOwnRecords(mDNS* m, MulticastQuestion* q) {
  if (m->CurrentRecord) mDNS_Log("AnswerQuestionWithOwnRecords ERROR m->CurrentRecord already set");
  m->CurrentRecord = m->ResourceRecords;
  // The walk also ends as soon as m->CurrentQuestion is no longer q, so a change made during a
  // callback stops further answers.
  while (m->CurrentRecord && m->CurrentRecord != m->NewLocalRecords && m->CurrentQuestion == q) {
    AuthRecord* rr = m->CurrentRecord;
    m->CurrentRecord = rr->next;
    if (rr->resrec.RecordType == kDNSRecordTypeDeregistering || !RecordAnswersQuestion(&rr->resrec, q) ||
        !q->Callback)
      continue;
    // Only LocalOnly questions mark the record, so only then does deregistration report the
    // removal to local questions.
    if (q->InterfaceID == mDNSInterface_LocalOnly) rr->AnsweredLocalQ = true;
    mDNS_DropLockBeforeCallback(m);
    q->Callback(m, q, &rr->resrec, 1);
    mDNS_ReclaimLockAfterCallback(m);
  }
  m->CurrentRecord = nullptr;
}

void mDNS_SetupResourceRecord(AuthRecord* rr, mDNSInterfaceID interfaceID, uint16_t rrtype, uint32_t ttl,
                              uint8_t recordType, mDNSRecordCallback* callback, void* context) {
  // Every field not set below starts at zero, including next, DependentOn, HostTarget and the
  // counters.
  PlatformZeroBytes(rr, sizeof(*rr));
  rr->resrec.RecordType = recordType;
  rr->resrec.InterfaceID = interfaceID;
  // name and rdata point into rr's own storage, so the record carries its name and data inside
  // itself.
  rr->resrec.name = &rr->namestorage;
  rr->resrec.rrtype = rrtype;
  rr->resrec.rrclass = kDNSClass_IN;
  rr->resrec.rroriginalttl = ttl;
  rr->resrec.rdata = &rr->rdatastorage;
  rr->rdatastorage.MaxRDLength = sizeof(RDataBody);
  rr->RecordCallback = callback;
  rr->RecordContext = context;
}

StatusCode mDNS_Register_internal(mDNS* m, AuthRecord* rr) {
  // Clears all per-registration send and schedule state, so a record set up once can be registered
  // again after deregistration.
  rr->next = nullptr;
  rr->ImmedAnswer = mDNSInterface_Any;
  rr->ImmedUnicast = false;
  rr->ImmedAdditional = mDNSInterface_Any;
  rr->SendRNow = mDNSInterface_Any;
  PlatformZeroBytes(&rr->v4Requester, sizeof(rr->v4Requester));
  PlatformZeroBytes(&rr->v6Requester, sizeof(rr->v6Requester));
  rr->NextResponse = nullptr;
  rr->NR_AnswerTo = nullptr;
  rr->NR_AdditionalTo = nullptr;
  rr->RequireGoodbye = false;
  rr->AnsweredLocalQ = false;
  rr->LastMCTime = m->timenow;
  rr->LastMCInterface = mDNSInterface_Any;
  rr->NewRData = nullptr;
  rr->newrdlength = 0;

  char text[kRecordDisplayTextSize];
  // Zero is rejected because a zero TTL on the wire means goodbye.
  if (rr->resrec.rroriginalttl < 1 || rr->resrec.rroriginalttl > 0x7FFFFFFF) {
    mDNS_Log("mDNS_Register_internal: TTL must be 1 - 0x7FFFFFFF %s",
             RecordToDisplayText(&rr->resrec, rr->resrec.rdata, text));
    return kDNSStatusBadParam;
  }
  // Linear scans of both lists; registering the same object twice would link it into a list twice.
  if (InList(m->ResourceRecords, rr) || InList(m->DuplicateRecords, rr)) {
    mDNS_Log("Error! Tried to register a AuthRecord %p %##s (%s) that's already in the list",
             static_cast<void*>(rr), rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype));
    return kDNSStatusAlreadyRegistered;
  }
  // A record that depends on another skips probing: it must be declared Unique, and the record it
  // depends on must be Unique or Verified. It is then registered as Verified, so ProbeCount below
  // becomes 0.
  if (rr->DependentOn) {
    if (rr->resrec.RecordType != kDNSRecordTypeUnique) {
      mDNS_Log("mDNS_Register_internal: ERROR! %##s (%s): rr->DependentOn && RecordType != kDNSRecordTypeUnique",
               rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype));
      return kDNSStatusInvalid;
    }
    if (!(rr->DependentOn->resrec.RecordType & (kDNSRecordTypeUnique | kDNSRecordTypeVerified))) {
      mDNS_Log("mDNS_Register_internal: ERROR! %##s (%s): rr->DependentOn->RecordType bad type %X",
               rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype), rr->DependentOn->resrec.RecordType);
      return kDNSStatusInvalid;
    }
    rr->resrec.RecordType = kDNSRecordTypeVerified;
  }
  if (rr->resrec.InterfaceID != mDNSInterface_Any && rr->resrec.InterfaceID != mDNSInterface_LocalOnly &&
      !FirstInterfaceForID(m, rr->resrec.InterfaceID))
    return kDNSStatusBadReference;

  const uint8_t type = rr->resrec.RecordType;
  // Three probes for a unique record, then ten announcements for anything active. ThisAPInterval
  // starts as the probe gap while probing, the announce gap for active types, and zero otherwise.
  rr->ProbeCount = type == kDNSRecordTypeUnique ? kProbeCountUnique : 0;
  rr->AnnounceCount = kInitialAnnounceCount;
  if (type == kDNSRecordTypeUnique)
    rr->ThisAPInterval = kProbeInterval;
  else if (type & kDNSRecordTypeActiveMask)
    rr->ThisAPInterval = kAnnounceInterval;
  else
    rr->ThisAPInterval = 0;
  rr->UpdateCredits = kInitialUpdateCredits;
  rr->NextUpdateCredit = 0;

  // The record's data takes the host's current multicast name: as the target of an SRV record, or
  // as the whole name-valued rdata for other types.
  if (rr->HostTarget) {
    if (rr->resrec.rrtype == kDNSType_SRV)
      rr->resrec.rdata->u.srv.target = m->MulticastHostname;
    else
      rr->resrec.rdata->u.name = m->MulticastHostname;
  }
  if (NameLength(rr->resrec.name) > kMaxDomainName) {
    mDNS_Log("Attempt to register record with invalid name: %s", RecordToDisplayText(&rr->resrec, rr->resrec.rdata, text));
    return kDNSStatusInvalid;
  }
  if (rr->resrec.rrtype == kDNSType_TXT && rr->resrec.rdlength == 0) {
    // An empty TXT record on the wire is one empty string.
    rr->resrec.rdlength = 1;
    rr->resrec.rdata->u.data[0] = 0;
  }
  // Lengths and hashes must be computed before the rdata check and before the identical-record
  // search below compares records.
  SetRecordLengthsAndHashes(&rr->resrec);
  if (!RDataIsValid(rr->resrec.rrtype, rr->resrec.rdlength, rr->resrec.rdata)) {
    mDNS_Log("Attempt to register record with invalid rdata: %s", RecordToDisplayText(&rr->resrec, rr->resrec.rdata, text));
    return kDNSStatusInvalid;
  }
  // Runs for duplicates as well, so a duplicate that later takes over in mDNS_Deregister_internal
  // has timing of its own.
  StartAnnounceTiming(m, rr);

  // A record identical to one already published only waits behind it.
  AuthRecord* original = nullptr;
  // A match needs the same interface, identical name and data, and either the same type or a new
  // Unique record against a Verified one that has already finished probing.
  for (AuthRecord* r = m->ResourceRecords; r; r = r->next)
    if (r->resrec.InterfaceID == rr->resrec.InterfaceID && IdenticalResourceRecord(&r->resrec, &rr->resrec) &&
        (r->resrec.RecordType == rr->resrec.RecordType ||
         (rr->resrec.RecordType == kDNSRecordTypeUnique && r->resrec.RecordType == kDNSRecordTypeVerified))) {
      original = r;
      break;
    }
  if (original) {
    // The published twin has already won the name, so the duplicate needs no probes of its own.
    if (rr->resrec.RecordType == kDNSRecordTypeUnique && original->resrec.RecordType == kDNSRecordTypeVerified)
      rr->ProbeCount = 0;
    // Duplicates are appended to DuplicateRecords and given no schedule; they send nothing while
    // the original is registered.
    AuthRecord** p = &m->DuplicateRecords;
    while (*p) p = &(*p)->next;
    *p = rr;
  } else {
    AuthRecord** p = &m->ResourceRecords;
    while (*p) p = &(*p)->next;
    *p = rr;
    // Only set when null: an older pending record already covers this one, which sits further down
    // the same list.
    if (!m->NewLocalRecords) m->NewLocalRecords = rr;
    ScheduleAnnounceOrProbe(m, rr);
  }
  // Non-unique records report success at once. A Unique record reports it from SendProbes once its
  // probes pass.
  if (rr->resrec.RecordType != kDNSRecordTypeUnique && rr->resrec.RecordType != kDNSRecordTypeDeregistering)
    CallRecordCallback(m, rr, kDNSStatusNoError);
  return kDNSStatusNoError;
}

StatusCode mDNS_Register(mDNS* m, AuthRecord* rr) {
  mDNS_Lock(m);
  StatusCode status = mDNS_Register_internal(m, rr);
  mDNS_Unlock(m);
  return status;
}

StatusCode mDNS_Deregister_internal(mDNS* m, AuthRecord* rr, int kind) {
  // p is left pointing at the link that holds rr, so rr can be unlinked or replaced in place.
  AuthRecord** p = &m->ResourceRecords;
  while (*p && *p != rr) p = &(*p)->next;
  const bool inMainList = *p != nullptr;
  if (!inMainList) {
    p = &m->DuplicateRecords;
    while (*p && *p != rr) p = &(*p)->next;
  }
  // Quiet deregistrations of an unknown record return an error without logging.
  if (!*p) {
    if (kind != mDNS_Dereg_quiet)
      mDNS_Log("mDNS_Deregister_internal: Record %p %##s (%s) not found in list", static_cast<void*>(rr),
               rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype));
    return kDNSStatusBadReference;
  }

  if (inMainList) {
    // Every identical duplicate is marked with ProbeCount 0xFF; after rr is removed, the loop at
    // the end of this function deregisters each marked one with the same conflict status.
    if (kind == mDNS_Dereg_conflict) {
      // Identical duplicates share the conflict.
      for (AuthRecord* d = m->DuplicateRecords; d; d = d->next)
        if (d->resrec.InterfaceID == rr->resrec.InterfaceID && IdenticalResourceRecord(&d->resrec, &rr->resrec))
          d->ProbeCount = 0xFF;  // marked for deregistration below
    } else {
      // An identical duplicate takes over: nothing changes on the wire.
      for (AuthRecord** dp = &m->DuplicateRecords; *dp; dp = &(*dp)->next) {
        // The first identical duplicate on the same interface takes rr's exact place in
        // ResourceRecords and inherits its type, counters, pending answers and timing.
        // Announcements then continue unchanged, and no goodbye goes out for rr.
        AuthRecord* d = *dp;
        if (d->resrec.InterfaceID != rr->resrec.InterfaceID || !IdenticalResourceRecord(&d->resrec, &rr->resrec))
          continue;
        *dp = d->next;
        d->next = rr->next;
        *p = d;
        d->resrec.RecordType = rr->resrec.RecordType;
        d->ProbeCount = rr->ProbeCount;
        d->AnnounceCount = rr->AnnounceCount;
        d->RequireGoodbye = rr->RequireGoodbye;
        d->ImmedAnswer = rr->ImmedAnswer;
        d->ImmedUnicast = rr->ImmedUnicast;
        d->ImmedAdditional = rr->ImmedAdditional;
        d->v4Requester = rr->v4Requester;
        d->v6Requester = rr->v6Requester;
        d->ThisAPInterval = rr->ThisAPInterval;
        d->AnnounceUntil = rr->AnnounceUntil;
        d->LastAPTime = rr->LastAPTime;
        d->LastMCTime = rr->LastMCTime;
        d->LastMCInterface = rr->LastMCInterface;
        rr->RequireGoodbye = false;
        // Walks in progress over either cursor continue with the replacement instead of the record
        // leaving the list.
        if (m->CurrentRecord == rr) m->CurrentRecord = d;
        if (m->NewLocalRecords == rr) m->NewLocalRecords = d;
        rr->next = nullptr;
        rr->resrec.RecordType = kDNSRecordTypeUnregistered;
        CallRecordCallback(m, rr, kDNSStatusMemFree);
        return kDNSStatusNoError;
      }
    }
  }

  // Only a shared record that has been announced says goodbye. It stays listed as Deregistering
  // with TTL 0 and is sent on every interface within a tenth of a second. SendResponses then calls
  // back here to finish the removal.
  if (kind == mDNS_Dereg_normal && rr->resrec.RecordType == kDNSRecordTypeShared && rr->RequireGoodbye) {
    // Stays listed until its goodbye has gone out.
    rr->resrec.RecordType = kDNSRecordTypeDeregistering;
    rr->resrec.rroriginalttl = 0;
    rr->ImmedAnswer = kSendOnAllInterfaces;
    LowerTime(&m->NextScheduledResponse, TimeAdd(m->timenow, PlatformTicksPerSecond / 10));
    return kDNSStatusNoError;
  }

  // Cursors are moved past rr before it is unlinked and its next is cleared, so a walk in progress
  // carries on with the following record.
  if (m->CurrentRecord == rr) m->CurrentRecord = rr->next;
  if (m->NewLocalRecords == rr) m->NewLocalRecords = rr->next;
  *p = rr->next;
  rr->next = nullptr;
  if (rr->AnsweredLocalQ) {
    rr->AnsweredLocalQ = false;
    // Inside a walk over the questions (a callback deregistering) a second
    // walk would lose the first one's place when a question stops.
    if (m->CurrentQuestion)
      mDNS_Log("mDNS_Deregister_internal: %##s (%s) deregistered during a question callback; local questions not told",
               rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype));
    else
      AnswerLocalQuestions(m, rr, false);
    rr->AnsweredLocalQ = false;
  }
  // Types numerically above kDNSRecordTypeDeregistering are set to Unregistered.
  if (rr->resrec.RecordType > kDNSRecordTypeDeregistering) rr->resrec.RecordType = kDNSRecordTypeUnregistered;
  // A pending rdata update is applied before the record leaves. The update callback gets the old
  // rdata so its owner can dispose of it.
  if (rr->NewRData) {
    RData* old = rr->resrec.rdata;
    rr->resrec.rdata = rr->NewRData;
    rr->resrec.rdlength = rr->newrdlength;
    rr->NewRData = nullptr;
    if (rr->UpdateCallback) {
      mDNS_DropLockBeforeCallback(m);
      rr->UpdateCallback(m, rr, old);
      mDNS_ReclaimLockAfterCallback(m);
    }
  }
  if (kind == mDNS_Dereg_conflict) {
    CountFailedProbe(m, rr);
    CallRecordCallback(m, rr, kDNSStatusNameConflict);
    // The list is scanned from its head on each pass, because each recursive call unlinks a
    // record. The mark is cleared before the call, so each marked duplicate is handled once; each
    // such call also counts a failed probe.
    for (;;) {
      AuthRecord* d = m->DuplicateRecords;
      while (d && d->ProbeCount != 0xFF) d = d->next;
      if (!d) break;
      d->ProbeCount = 0;
      mDNS_Deregister_internal(m, d, mDNS_Dereg_conflict);
    }
  } else {
    // Any kind other than conflict ends with MemFree, after which the caller owns the record
    // again.
    CallRecordCallback(m, rr, kDNSStatusMemFree);
  }
  return kDNSStatusNoError;
}

StatusCode mDNS_Deregister(mDNS* m, AuthRecord* rr) {
  mDNS_Lock(m);
  StatusCode status = mDNS_Deregister_internal(m, rr, mDNS_Dereg_normal);
  mDNS_Unlock(m);
  return status;
}

// Restarts probing and announcing for records on the given interface, or on any interface. A
// record that owned its name without depending on another goes back to probing; a dependent one
// stays Verified and only announces again.
void RestartOwnRecords(mDNS* m, mDNSInterfaceID interfaceID) {
  for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
    if (!OnInterface(rr, interfaceID) || rr->resrec.RecordType == kDNSRecordTypeDeregistering) continue;
    if (rr->resrec.RecordType == kDNSRecordTypeVerified && !rr->DependentOn)
      rr->resrec.RecordType = kDNSRecordTypeUnique;
    rr->ProbeCount = rr->resrec.RecordType == kDNSRecordTypeUnique ? kProbeCountUnique : 0;
    rr->AnnounceCount = kInitialAnnounceCount;
    rr->ThisAPInterval = rr->resrec.RecordType == kDNSRecordTypeUnique ? kProbeInterval : kAnnounceInterval;
    StartAnnounceTiming(m, rr);
    ScheduleAnnounceOrProbe(m, rr);
  }
}

// Drops pending goodbyes without sending them. Marking the record Shared with no goodbye owed
// makes the deregistration take the removal path instead of queueing again.
void DiscardDeregistrations(mDNS* m) {
  if (m->CurrentRecord) mDNS_Log("DiscardDeregistrations ERROR m->CurrentRecord already set");
  m->CurrentRecord = m->ResourceRecords;
  // The shared cursor is used because deregistering may unlink or replace the record and moves
  // CurrentRecord when it does.
  while (AuthRecord* rr = m->CurrentRecord) {
    m->CurrentRecord = rr->next;
    if (rr->resrec.RecordType == kDNSRecordTypeDeregistering) {
      rr->resrec.RecordType = kDNSRecordTypeShared;
      rr->RequireGoodbye = false;
      mDNS_Deregister_internal(m, rr, mDNS_Dereg_normal);
    }
  }
  m->CurrentRecord = nullptr;
}

// Records that already owe a goodbye are skipped in the first pass. Of the others, shared ones
// that were announced become Deregistering and the rest are removed.
void DeregisterAllOwnRecords(mDNS* m) {
  if (m->CurrentRecord) mDNS_Log("DeregisterAllOwnRecords ERROR m->CurrentRecord already set");
  m->CurrentRecord = m->ResourceRecords;
  while (AuthRecord* rr = m->CurrentRecord) {
    m->CurrentRecord = rr->next;
    if (rr->resrec.RecordType != kDNSRecordTypeDeregistering) mDNS_Deregister_internal(m, rr, mDNS_Dereg_normal);
  }
  m->CurrentRecord = nullptr;
  while (AuthRecord* d = m->DuplicateRecords) mDNS_Deregister_internal(m, d, mDNS_Dereg_normal);
  // The goodbyes go now: the interfaces are about to close.
  if (m->mDNSPlatformStatus == kDNSStatusNoError) SendResponses(m);
  // Removes any goodbye that SendResponses did not send, for example when it was skipped because
  // the platform reported an error.
  DiscardDeregistrations(m);
}

// Sends due probes and promotes finished ones. While the suppression window is open, the only
// effect is a reschedule at its end.
void SendProbes(mDNS* m) {
  if (m->SuppressProbes && TimeBefore(m->timenow, m->SuppressProbes)) {
    m->NextScheduledProbe = m->SuppressProbes;
    return;
  }
  // Starts from the far future and lowers the time for each unique record, so the next wake-up is
  // the earliest one needed.
  m->NextScheduledProbe = FarFuture(m);
  bool anyProbe = false;
  m->CurrentRecord = m->ResourceRecords;
  while (AuthRecord* rr = m->CurrentRecord) {
    m->CurrentRecord = rr->next;
    if (rr->resrec.RecordType != kDNSRecordTypeUnique) continue;
    if (TimeBefore(m->timenow, TimeAdd(rr->LastAPTime, rr->ThisAPInterval))) {
      LowerTime(&m->NextScheduledProbe, TimeAdd(rr->LastAPTime, rr->ThisAPInterval));
      continue;
    }
    if (rr->ProbeCount) {
      // The first two probes ask for unicast replies, when the port is ours to
      // receive them on.
      rr->ImmedUnicast = rr->ProbeCount >= 2 && m->PortIs5353Free;
      rr->ProbeCount--;
      // kSendOnAllInterfaces here marks the records whose probe goes out on every suitable
      // interface in the loop below.
      rr->SendRNow = kSendOnAllInterfaces;
      rr->LastAPTime = m->timenow;
      anyProbe = true;
      LowerTime(&m->NextScheduledProbe, TimeAdd(m->timenow, rr->ThisAPInterval));
    } else {
      // Nobody objected: the name is ours; announce it.
      rr->resrec.RecordType = kDNSRecordTypeVerified;
      rr->ThisAPInterval = kAnnounceInterval;
      // LastAPTime one interval back makes the first announcement due immediately. AnnounceCount
      // still holds the value set at registration or restart.
      rr->LastAPTime = TimeAdd(m->timenow, -rr->ThisAPInterval);
      LowerTime(&m->NextScheduledResponse, m->timenow);
      // Identical duplicates that were waiting to probe are declared Verified along with the
      // original, so they need no probes if they take over later.
      for (AuthRecord* d = m->DuplicateRecords; d; d = d->next)
        if (d->resrec.RecordType == kDNSRecordTypeUnique && d->resrec.InterfaceID == rr->resrec.InterfaceID &&
            IdenticalResourceRecord(&d->resrec, &rr->resrec)) {
          d->resrec.RecordType = kDNSRecordTypeVerified;
          d->ProbeCount = 0;
        }
      CallRecordCallback(m, rr, kDNSStatusNoError);
    }
  }
  m->CurrentRecord = nullptr;
  if (!anyProbe) return;

  DNSMessage* msg = &m->omsg;
  // One packet per active interface that can multicast; a record bound to another interface is
  // left out of that interface's packet.
  for (NetworkInterfaceInfo* intf = GetFirstActiveInterface(m->HostInterfaces); intf;
       intf = GetFirstActiveInterface(intf->next)) {
    if (!intf->McastTxRx) continue;
    StartMessage(msg, zeroID, QueryFlags);
    uint8_t* ptr = msg->data;
    const uint8_t* limit = msg->data + NormalMaxDNSMessageData;
    // Questions first (one per name), then our proposed records as
    // authorities so that a simultaneous prober can break the tie.
    for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
      if (rr->SendRNow != kSendOnAllInterfaces || !OnInterface(rr, intf->InterfaceID)) continue;
      bool named = false;
      // A question is written only for the first probing record with a given name on this
      // interface, so a name with several records is asked once.
      for (AuthRecord* e = m->ResourceRecords; e != rr; e = e->next)
        if (e->SendRNow == kSendOnAllInterfaces && OnInterface(e, intf->InterfaceID) &&
            NamesEqual(e->resrec.name, rr->resrec.name))
          named = true;
      if (named) continue;
      uint16_t qclass = static_cast<uint16_t>(kDNSClass_IN | (rr->ImmedUnicast ? kDNSQClass_UnicastResponse : 0));
      // A question or authority that does not fit is dropped from this packet; the pointer only
      // advances on success.
      uint8_t* next = WriteQuestion(msg, ptr, limit, rr->resrec.name, kDNSQType_ANY, qclass);
      if (next) ptr = next;
    }
    for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
      if (rr->SendRNow != kSendOnAllInterfaces || !OnInterface(rr, intf->InterfaceID)) continue;
      uint8_t* next = PutResourceRecordTTL(msg, ptr, &msg->h.numAuthorities, &rr->resrec,
                                           rr->resrec.rroriginalttl, limit);
      if (next) ptr = next;
    }
    // An interface with nothing to probe gets no packet.
    if (ptr == msg->data) continue;
    SendToInterface(m, msg, ptr, intf);
    HoldSendingAfterPacket(m);
  }
  // Cleared only after all interfaces are done, because every interface's packet reads these
  // marks.
  for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next)
    if (rr->SendRNow == kSendOnAllInterfaces) {
      rr->SendRNow = mDNSInterface_Any;
      rr->ImmedUnicast = false;
    }
}

// Sends all pending multicast answers, announcements and goodbyes, one or more packets per active
// interface, then finishes any deregistrations whose goodbyes went out.
void SendResponses(mDNS* m) {
  m->NextScheduledResponse = FarFuture(m);

  // Announcements due, and those half-way there that can share the packet.
  int32_t maxDueInterval = 0;
  // maxDueInterval is the largest interval among records that are due; the second pass uses it to
  // decide which nearly-due records may come along.
  for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next)
    if (rr->AnnounceCount && IsActive(rr) && !TimeBefore(m->timenow, TimeAdd(rr->LastAPTime, rr->ThisAPInterval))) {
      rr->ImmedAnswer = kSendOnAllInterfaces;
      if (maxDueInterval < rr->ThisAPInterval) maxDueInterval = rr->ThisAPInterval;
    }
  // Example: a record due now has interval 1000. Another with interval 500 and 300 ticks since its
  // last announcement joins, since 300 >= 250; with 200 ticks it waits.
  for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next)
    if (rr->AnnounceCount && IsActive(rr) && rr->ImmedAnswer != kSendOnAllInterfaces &&
        rr->ThisAPInterval <= maxDueInterval && TimeDiff(m->timenow, rr->LastAPTime) >= rr->ThisAPInterval / 2)
      rr->ImmedAnswer = kSendOnAllInterfaces;

  // An SRV brings its target's addresses as additionals; a unique set goes
  // out whole.
  for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
    if (!rr->ImmedAnswer) continue;
    // Address records are added as additionals only when they are not already being sent as
    // answers, and only when they sit on the same interface as the SRV.
    if (rr->resrec.rrtype == kDNSType_SRV)
      for (AuthRecord* a = m->ResourceRecords; a; a = a->next)
        if ((a->resrec.rrtype == kDNSType_A || a->resrec.rrtype == kDNSType_AAAA) && IsActive(a) &&
            a->resrec.InterfaceID == rr->resrec.InterfaceID && !a->ImmedAnswer &&
            NamesEqual(a->resrec.name, &rr->resrec.rdata->u.srv.target))
          a->ImmedAdditional = rr->ImmedAnswer;
    // SameResourceRecordSignature picks the other active members of the unique set, which are sent
    // on the same interface or interfaces as rr.
    if (IsUnique(rr))
      for (AuthRecord* s = m->ResourceRecords; s; s = s->next)
        if (s != rr && !s->ImmedAnswer && IsActive(s) && SameResourceRecordSignature(&s->resrec, &rr->resrec))
          s->ImmedAnswer = rr->ImmedAnswer;
  }

  NetworkInterfaceInfo* first = GetFirstActiveInterface(m->HostInterfaces);
  for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
    // A record meant for all interfaces starts at its own interface or, when unbound, at the first
    // active one. The send loop then moves it from interface to interface.
    if (rr->ImmedAnswer == kSendOnAllInterfaces) {
      rr->SendRNow = rr->resrec.InterfaceID ? rr->resrec.InterfaceID
                                             : (first ? first->InterfaceID : mDNSInterface_Any);
      rr->LastMCTime = m->timenow;
      rr->LastMCInterface = kSendOnAllInterfaces;
      // Only counted as an announcement when at least half an interval has passed. The interval
      // doubles each time: 500, 1000, 2000 ticks. Announcing stops early once the next one would
      // fall after AnnounceUntil.
      if (rr->AnnounceCount && TimeDiff(m->timenow, rr->LastAPTime) >= rr->ThisAPInterval / 2) {
        rr->ThisAPInterval *= 2;
        rr->AnnounceCount--;
        rr->LastAPTime = m->timenow;
        if (TimeBefore(rr->AnnounceUntil, TimeAdd(m->timenow, rr->ThisAPInterval))) rr->AnnounceCount = 0;
      }
    } else if (rr->ImmedAnswer) {
      rr->SendRNow = rr->ImmedAnswer;
      rr->LastMCTime = m->timenow;
      rr->LastMCInterface = rr->ImmedAnswer;
    }
    // Runs for every record, sent or not, because NextScheduledResponse was reset to the far
    // future at the top.
    ScheduleAnnounceOrProbe(m, rr);
  }

  DNSMessage* msg = &m->omsg;
  int pktcount = 0;
  // The interface changes only when a packet comes out empty. Records that did not fit keep
  // SendRNow on this interface and fill the next packet on it.
  for (NetworkInterfaceInfo* intf = first; intf && pktcount < kLoopLimit;) {
    StartMessage(msg, zeroID, ResponseFlags);
    uint8_t* ptr = msg->data;
    for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
      if (rr->SendRNow != intf->InterfaceID) continue;
      // The first answer may use the absolute maximum size so that one large record can still go
      // out. Later answers must fit the normal size.
      const uint8_t* limit =
          msg->h.numAnswers ? msg->data + NormalMaxDNSMessageData : msg->data + AbsoluteMaxDNSMessageData;
      const bool goodbye = rr->resrec.RecordType == kDNSRecordTypeDeregistering;
      // Goodbyes carry TTL 0, and so does every answer while the host is sleeping.
      uint32_t ttl = goodbye || m->SleepState ? 0 : rr->resrec.rroriginalttl;
      uint8_t* next = PutResourceRecordTTL(msg, ptr, &msg->h.numAnswers, &rr->resrec, ttl, limit);
      // When the packet is empty, even the first record failed to fit; the interface then advances
      // and the record is left for the cleanup below.
      if (!next) continue;  // waits for the next packet on this interface
      ptr = next;
      if (!goodbye) rr->RequireGoodbye = true;
      // A record bound to one interface is done. An unbound one moves on to the next active
      // interface, or to none after the last.
      rr->SendRNow = rr->resrec.InterfaceID ? mDNSInterface_Any : GetNextActiveInterfaceID(intf);
    }
    for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
      if (rr->ImmedAdditional != intf->InterfaceID && rr->ImmedAdditional != kSendOnAllInterfaces) continue;
      if (!OnInterface(rr, intf->InterfaceID)) continue;
      uint8_t* next = PutResourceRecordTTL(msg, ptr, &msg->h.numAdditionals, &rr->resrec, rr->resrec.rroriginalttl,
                                           msg->data + NormalMaxDNSMessageData);
      if (next) {
        ptr = next;
        rr->RequireGoodbye = true;
        rr->LastMCTime = m->timenow;
      }
      // A per-interface additional is cleared whether or not it fit; additionals meant for all
      // interfaces are cleared in the cleanup below.
      if (rr->ImmedAdditional == intf->InterfaceID) rr->ImmedAdditional = mDNSInterface_Any;
    }
    if (ptr == msg->data) {
      intf = GetFirstActiveInterface(intf->next);
      continue;
    }
    SendToInterface(m, msg, ptr, intf);
    HoldSendingAfterPacket(m);
    // Ends the loop after kLoopLimit packets, since pktcount is part of the loop condition.
    if (++pktcount >= kLoopLimit) mDNS_Log("SendResponses exceeded loop limit %d: giving up", pktcount);
  }

  // Clean up; goodbyes that went out finish their deregistration.
  if (m->CurrentRecord) mDNS_Log("SendResponses ERROR m->CurrentRecord already set");
  m->CurrentRecord = m->ResourceRecords;
  while (AuthRecord* rr = m->CurrentRecord) {
    m->CurrentRecord = rr->next;
    rr->ImmedAdditional = mDNSInterface_Any;
    // A SendRNow still set means no active interface took the record; that is logged, except for
    // local-only records, and the mark is dropped.
    if (rr->SendRNow) {
      if (rr->resrec.InterfaceID != mDNSInterface_LocalOnly) {
        char text[kRecordDisplayTextSize];
        mDNS_Log("SendResponses: No active interface to send: %s",
                 RecordToDisplayText(&rr->resrec, rr->resrec.rdata, text));
      }
      rr->SendRNow = mDNSInterface_Any;
    }
    if (!rr->ImmedAnswer) continue;
    rr->ImmedAnswer = mDNSInterface_Any;
    rr->ImmedUnicast = false;
    PlatformZeroBytes(&rr->v4Requester, sizeof(rr->v4Requester));
    PlatformZeroBytes(&rr->v6Requester, sizeof(rr->v6Requester));
    // A goodbye that was sent completes here. It is made Shared with no goodbye owed so that the
    // deregistration takes the removal path.
    if (rr->resrec.RecordType == kDNSRecordTypeDeregistering) {
      rr->resrec.RecordType = kDNSRecordTypeShared;
      rr->RequireGoodbye = false;
      mDNS_Deregister_internal(m, rr, mDNS_Dereg_normal);
    }
  }
  m->CurrentRecord = nullptr;
}

namespace {
// Compares two records' rdata in uncompressed wire form, byte by byte; a
// prefix is smaller. Negative when a sorts first.
int CompareRData(const ResourceRecord* a, const ResourceRecord* b) {
  // File-static buffers, reused by every call.
  static uint8_t bufA[kStandardRDSize * 2], bufB[kStandardRDSize * 2];
  const uint8_t* endA = WriteRData(nullptr, bufA, bufA + sizeof(bufA), a);
  const uint8_t* endB = WriteRData(nullptr, bufB, bufB + sizeof(bufB), b);
  // A side that could not be written sorts before one that could; two failures compare equal.
  if (!endA || !endB) return endA ? 1 : (endB ? -1 : 0);
  size_t la = static_cast<size_t>(endA - bufA), lb = static_cast<size_t>(endB - bufB);
  int c = std::memcmp(bufA, bufB, la < lb ? la : lb);
  if (c) return c;
  // Example: data "abc" against "abcd" matches over three bytes, so the shorter one sorts first
  // and the result is -1.
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Another host probes for a name we are probing for: the records it proposes
// (its authority section) decide. The lexicographically later set wins.
void ProbeTieBreak(mDNS* m, const DNSMessage* query, const uint8_t* end, mDNSInterfaceID interfaceID,
                   AuthRecord* ours) {
  // Authorities are parsed one by one into the scratch record m->rec. Only records with our name
  // are compared, and the first one that differs from ours decides.
  const uint8_t* ptr = FindAuthoritySection(query, end);
  for (int i = 0; ptr && i < query->h.numAuthorities; i++) {
    ptr = GetLargeResourceRecord(m, query, ptr, end, interfaceID, kDNSRecordTypePacketAdditional, &m->rec);
    if (!ptr) break;
    const ResourceRecord* theirs = &m->rec.resrec;
    bool lost = false, decided = false;
    if (theirs->namehash == ours->resrec.namehash && NamesEqual(theirs->name, ours->resrec.name)) {
      bool ourOwn = false;
      // A proposed record identical to one we hold counts for neither side.
      for (AuthRecord* r = m->ResourceRecords; r && !ourOwn; r = r->next)
        ourOwn = SameResourceRecordSignature(&r->resrec, theirs) && RDataEqual(&r->resrec, theirs);
      if (!ourOwn) {
        // Class is compared first, then type, then rdata. For example, same class and type with
        // our rdata sorting first gives c < 0, and ours loses.
        int c = static_cast<int>(ours->resrec.rrclass) - static_cast<int>(theirs->rrclass);
        if (!c) c = static_cast<int>(ours->resrec.rrtype) - static_cast<int>(theirs->rrtype);
        if (!c) c = CompareRData(&ours->resrec, theirs);
        lost = c < 0;
        decided = c != 0;
      }
    }
    // The scratch record's type is reset after each use, before the next parse or return.
    m->rec.resrec.RecordType = 0;
    if (lost) {
      mDNS_Log("Simultaneous probe for %##s (%s): ours loses", ours->resrec.name->c,
               RecordTypeName(ours->resrec.rrtype));
      // The losing record is deregistered as a conflict, which reports kDNSStatusNameConflict to
      // its owner and deregisters identical duplicates too.
      mDNS_Deregister_internal(m, ours, mDNS_Dereg_conflict);
      return;
    }
    if (decided) return;
  }
}

// Values stored in NR_AnswerTo to mark how a listed record is answered. They are never
// dereferenced; being non-zero, they also show that the record is already in the answer list.
enum : uintptr_t { kAnswerMulticast = 1, kAnswerUnicast = 2, kAnswerLegacy = 3 };

AuthRecord* AnswerMark(uintptr_t mark) { return reinterpret_cast<AuthRecord*>(mark); }
}  // namespace

bool AnswerQueryFromOwnRecords(mDNS* m, const DNSMessage* query, const uint8_t* end, const CoreAddress* srcaddr,
                               uint16_t srcport, mDNSInterfaceID interfaceID, bool multicast) {
  if (!m->ResourceRecords) return false;
  // Any source port other than 5353 marks a legacy resolver, which gets a direct reply in legacy
  // form.
  const bool legacy = srcport != kMulticastPort;
  const bool truncated = (query->h.flags.b[0] & kDNSFlag0_TC) != 0;
  // Unicast queries from off the local subnet are answered only by records that set
  // AllowRemoteQuery.
  const bool fromLocalSubnet = IsOnLocalSubnet(m, interfaceID, srcaddr);
  AuthRecord* answers = nullptr;
  AuthRecord** tail = &answers;
  const uint8_t* ptr = query->data;
  for (int i = 0; i < query->h.numQuestions; i++) {
    DNSQuestion pktq;
    ptr = ReadQuestion(m, query, ptr, end, interfaceID, &pktq);
    if (!ptr) {
      // Nothing after an unreadable question can be trusted: answer nothing,
      // and leave no record marked for the next query.
      while (AuthRecord* rr = answers) {
        answers = rr->NextResponse;
        rr->NextResponse = nullptr;
        rr->NR_AnswerTo = nullptr;
      }
      return false;
    }
    const bool quBit = (pktq.qclass & kDNSQClass_UnicastResponse) != 0;
    pktq.qclass &= kDNSClass_Mask;
    // A plain multicast query from port 5353 without the unicast-response bit is answered by
    // multicast.
    const bool needMulticast = multicast && !legacy && !quBit;
    if (m->CurrentRecord) mDNS_Log("AnswerQueryFromOwnRecords ERROR m->CurrentRecord already set");
    m->CurrentRecord = m->ResourceRecords;
    while (AuthRecord* rr = m->CurrentRecord) {
      m->CurrentRecord = rr->next;
      if (!OnInterface(rr, interfaceID) || rr->resrec.InterfaceID == mDNSInterface_LocalOnly ||
          !RecordAnswersQuestion(&rr->resrec, &pktq))
        continue;
      if (!multicast && !fromLocalSubnet && !rr->AllowRemoteQuery) continue;
      // A record still probing never answers. An ANY question that comes with authorities is
      // another host probing, so the tie-break runs.
      if (rr->resrec.RecordType == kDNSRecordTypeUnique) {
        if (pktq.qtype == kDNSQType_ANY && query->h.numAuthorities) ProbeTieBreak(m, query, end, interfaceID, rr);
        continue;
      }
      // A record whose linked set members are not active yet stays silent.
      if (!IsActive(rr) || (rr->RRSet1 && !IsActive(rr->RRSet1)) || (rr->RRSet2 && !IsActive(rr->RRSet2)))
        continue;
      // A record matching several questions is appended to the list only once.
      const bool wasListed = rr->NR_AnswerTo != nullptr;
      if (needMulticast || (multicast && !legacy && !fromLocalSubnet)) {
        // At most one multicast answer a second per interface.
        const bool recent = TimeDiff(m->timenow, rr->LastMCTime) < PlatformTicksPerSecond &&
                            (rr->LastMCInterface == kSendOnAllInterfaces || rr->LastMCInterface == interfaceID);
        if (!recent) rr->NR_AnswerTo = AnswerMark(kAnswerMulticast);
      } else if (!rr->NR_AnswerTo) {
        rr->NR_AnswerTo = AnswerMark(legacy ? kAnswerLegacy : kAnswerUnicast);
      }
      if (rr->NR_AnswerTo && !wasListed) {
        rr->NextResponse = nullptr;
        *tail = rr;
        tail = &rr->NextResponse;
      }
    }
    m->CurrentRecord = nullptr;
  }
  // Known answers that the asker already holds with at least half our TTL
  // need not be sent again.
  for (int i = 0; i < query->h.numAnswers && ptr && answers; i++) {
    ptr = GetLargeResourceRecord(m, query, ptr, end, interfaceID, kDNSRecordTypePacketAnswer, &m->rec);
    if (!ptr) break;
    for (AuthRecord** rp = &answers; *rp;) {
      AuthRecord* rr = *rp;
      if (IdenticalResourceRecord(&rr->resrec, &m->rec.resrec) &&
          m->rec.resrec.rroriginalttl >= rr->resrec.rroriginalttl / 2) {
        *rp = rr->NextResponse;
        rr->NextResponse = nullptr;
        rr->NR_AnswerTo = nullptr;
      } else {
        rp = &rr->NextResponse;
      }
    }
    m->rec.resrec.RecordType = 0;
  }
  if (!answers) return false;

  bool anyDirect = false;
  for (AuthRecord* rr = answers; rr; rr = rr->NextResponse) {
    // A record not multicast for a quarter of its TTL goes to everyone.
    uint32_t ttl = rr->resrec.rroriginalttl > kMaxCoreTTLSeconds ? kMaxCoreTTLSeconds : rr->resrec.rroriginalttl;
    if (rr->NR_AnswerTo == AnswerMark(kAnswerUnicast) &&
        TimeDiff(m->timenow, rr->LastMCTime) >= static_cast<int32_t>(ttl) * PlatformTicksPerSecond / 4)
      rr->NR_AnswerTo = AnswerMark(kAnswerMulticast);
    anyDirect = anyDirect || rr->NR_AnswerTo != AnswerMark(kAnswerMulticast);
  }

  DNSMessage* msg = &m->omsg;
  if (anyDirect) {
    // Legacy resolvers get their own id and questions back and short TTLs;
    // unicast-response questions get the ordinary form from port 5353.
    StartMessage(msg, legacy ? query->h.id : zeroID, ResponseFlags);
    uint8_t* out = msg->data;
    const uint8_t* limit = msg->data + NormalMaxDNSMessageData;
    if (legacy) {
      // The questions are read again from the start of the query so that they can be copied into
      // the legacy reply.
      const uint8_t* q = query->data;
      for (int i = 0; i < query->h.numQuestions && q; i++) {
        DNSQuestion pktq;
        q = ReadQuestion(m, query, q, end, interfaceID, &pktq);
        if (!q) break;
        uint8_t* next = WriteQuestion(msg, out, limit, &pktq.qname, pktq.qtype, pktq.qclass);
        if (next) out = next;
      }
    }
    for (AuthRecord* rr = answers; rr; rr = rr->NextResponse) {
      if (rr->NR_AnswerTo == AnswerMark(kAnswerMulticast)) continue;
      // Legacy answers are sent without the cache-flush bit and with TTL capped at 10.
      ResourceRecord copy = legacy ? SharedCopy(rr) : rr->resrec;
      uint32_t ttl = legacy && copy.rroriginalttl > kMaxLegacyTTL ? kMaxLegacyTTL : copy.rroriginalttl;
      uint8_t* next = PutResourceRecordTTL(msg, out, &msg->h.numAnswers, &copy, ttl, limit);
      // A record that does not fit sets the truncation flag; later, smaller records may still fit.
      if (next)
        out = next;
      else
        msg->h.flags.b[0] |= kDNSFlag0_TC;
    }
    // Legacy replies go to the resolver's own port; other direct replies go from this host's port
    // to 5353 at the asker's address.
    if (msg->h.numAnswers)
      mDNSSendDNSMessage(m, msg, out, interfaceID, srcaddr, legacy ? srcport : kMulticastPort, nullptr, nullptr);
  }
  for (AuthRecord* rr = answers; rr;) {
    AuthRecord* next = rr->NextResponse;
    if (rr->NR_AnswerTo == AnswerMark(kAnswerMulticast)) {
      // A unique answer goes at once, a shared one after a short random
      // pause so that several responders do not collide; a truncated query
      // is followed by its known answers, so wait for them.
      rr->ImmedAnswer = (rr->ImmedAnswer && rr->ImmedAnswer != interfaceID) ? kSendOnAllInterfaces : interfaceID;
      // Delays are in ticks: 400 to 499 for a truncated query, 20 to 119 for a shared answer, 0
      // for a unique answer.
      int32_t delay = 0;
      if (truncated)
        delay = 400 + static_cast<int32_t>(mDNS_Random(100));
      else if (!IsUnique(rr))
        delay = 20 + static_cast<int32_t>(mDNS_Random(100));
      LowerTime(&m->NextScheduledResponse, TimeAdd(m->timenow, delay));
    }
    // Every record in the answer list is unmarked and unlinked, so the next query starts clean.
    rr->NR_AnswerTo = nullptr;
    rr->NextResponse = nullptr;
    rr = next;
  }
  // True when some record of ours matched, whether it was answered directly, by multicast, or
  // both.
  return true;
}

// Whether a received record is one of this host's own. The host hears its
// own announcements, where its other records under the host name (HINFO, the
// address records of its other addresses) differ from the one checked.
namespace {
bool IsOneOfOurRecords(const mDNS* m, const ResourceRecord* pktrr) {
  // Records being deregistered are not counted as ours.
  const AuthRecord* const lists[] = {m->ResourceRecords, m->DuplicateRecords};
  for (const AuthRecord* list : lists)
    for (const AuthRecord* r = list; r; r = r->next)
      if (r->resrec.RecordType != kDNSRecordTypeDeregistering && SameResourceRecordSignature(&r->resrec, pktrr) &&
          RDataEqual(&r->resrec, pktrr))
        return true;
  return false;
}
}  // namespace

// Compares one received record with our records of the same signature on its interface: same data
// may refresh or suppress our answer, and different data may mean a name conflict.
void CheckResponseAgainstOwnRecords(mDNS* m, const ResourceRecord* pktrr, mDNSInterfaceID interfaceID) {
  if (!m->ResourceRecords) return;
  if (m->CurrentRecord) mDNS_Log("CheckResponseAgainstOwnRecords ERROR m->CurrentRecord already set");
  m->CurrentRecord = m->ResourceRecords;
  while (AuthRecord* rr = m->CurrentRecord) {
    m->CurrentRecord = rr->next;
    if (!OnInterface(rr, interfaceID) || !PacketRRMatchesSignature(pktrr, &rr->resrec)) continue;
    if (RDataEqual(pktrr, &rr->resrec)) {
      if (rr->resrec.RecordType == kDNSRecordTypeDeregistering) continue;
      // Example: with our TTL at 120, a copy heard with 59 makes us multicast ours again at once;
      // with 60 it does not.
      if (IsActive(rr) && pktrr->rroriginalttl < rr->resrec.rroriginalttl / 2) {
        // Going round with less than half our TTL: refresh it.
        rr->ImmedAnswer = interfaceID;
        LowerTime(&m->NextScheduledResponse, m->timenow);
      } else if (rr->ImmedAnswer == interfaceID) {
        // Someone else just gave the answer we were about to give.
        rr->ImmedAnswer = mDNSInterface_Any;
      }
      continue;
    }
    // A goodbye for data that differs from ours cannot conflict with it.
    if (pktrr->rroriginalttl == 0) continue;
    if (IsUnique(rr)) {
      // Dependent records and matches with any record of ours are left alone, since the host hears
      // its own packets.
      if (rr->DependentOn || IsOneOfOurRecords(m, pktrr)) continue;
      // Another host claims a unique name of ours with other data. A name
      // we already hold is probed again first: the other host may be gone
      // or may yield.
      if (rr->resrec.RecordType == kDNSRecordTypeVerified) {
        // A Verified record whose ProbeCount is already kReprobeCount or more is left unchanged.
        // Otherwise it goes back to probing, this time with four probes, and the conflict is
        // counted.
        if (rr->ProbeCount < kReprobeCount) {
          mDNS_Log("Name conflict for verified %##s (%s): probing again", rr->resrec.name->c,
                   RecordTypeName(rr->resrec.rrtype));
          rr->resrec.RecordType = kDNSRecordTypeUnique;
          rr->ProbeCount = kReprobeCount;
          rr->AnnounceCount = kInitialAnnounceCount;
          rr->ThisAPInterval = kProbeInterval;
          rr->ImmedAnswer = mDNSInterface_Any;
          CountFailedProbe(m, rr);
          StartAnnounceTiming(m, rr);
          ScheduleAnnounceOrProbe(m, rr);
        }
      } else if (rr->resrec.RecordType == kDNSRecordTypeUnique ||
                 rr->resrec.RecordType == kDNSRecordTypeKnownUnique) {
        mDNS_Log("Name conflict for %##s (%s)", rr->resrec.name->c, RecordTypeName(rr->resrec.rrtype));
        mDNS_Deregister_internal(m, rr, mDNS_Dereg_conflict);
      }
    } else if (rr->resrec.RecordType == kDNSRecordTypeShared &&
               (pktrr->RecordType & kDNSRecordTypePacketUniqueMask) &&
               TimeDiff(m->timenow, rr->LastMCTime) >= PlatformTicksPerSecond / 2) {
      // Someone asserts sole ownership of a shared set of ours: remind
      // everyone of our member.
      rr->ImmedAnswer = kSendOnAllInterfaces;
      LowerTime(&m->NextScheduledResponse, m->timenow);
    }
  }
  m->CurrentRecord = nullptr;
}
