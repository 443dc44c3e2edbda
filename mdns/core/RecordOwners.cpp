// Whose records are they? Who said a record first says nothing about who
// owns it: any host can repeat what it heard, and answer a question a moment
// before the owner does. A service's records belong to the host its service
// record names: the addresses that host's address records give, and the
// addresses its service and address records came from while nobody else
// said them too (a host speaking from its IPv6 link-local address seldom
// gives that address in its records). Only what was heard with the record,
// or soon after it (the answers to the resolve it starts), names its host:
// a service or address record that a stranger makes up later, naming
// itself, makes it no owner of what was there before.
#include "mdns/core/Core.h"

namespace {
// A peer can put any number of records under one name: the look at one
// name's hosts is bounded, and what lies beyond the bound speaks for nobody
// (its goodbyes are checked, as any stranger's are).
constexpr int kOwnerLookBudget = 128;
// How long after a record the records that name its host may come: a
// resolve's answers come within moments.
constexpr int32_t kOwnerEvidenceWindow = 5 * PlatformTicksPerSecond;

struct OwnerLook {
  mDNS* m;
  mDNSInterfaceID interfaceID;
  const CoreAddress* sender;
  int32_t heardBy;  // evidence heard later than this names no owner
  int budget;
};

bool HeardInTime(const OwnerLook& look, const CacheRecord* rr) { return !TimeBefore(look.heardBy, rr->FirstRcvd); }

// A record that still tells about its host: on the interface, not taken back
// to be checked, and alive (one that said goodbye a moment ago still names
// its host, so that the rest of the same goodbye is weighed alike).
bool Telling(const OwnerLook& look, const CacheRecord* rr) {
  return rr->resrec.InterfaceID == look.interfaceID && !rr->Unconfirmed && !RecordExpired(look.m, rr);
}

bool SaidAloneBy(const CacheRecord* rr, const CoreAddress* address) {
  return !rr->RepeatedByOthers && RecordCameFrom(rr, address);
}

bool RecordGivesAddress(const ResourceRecord* rr, const CoreAddress* address) {
  if (rr->rrtype == kDNSType_A)
    return address->type == kCoreAddrType_IPv4 && PlatformBytesEqual(rr->rdata->u.ipv4, address->ip, 4);
  return rr->rrtype == kDNSType_AAAA && address->type == kCoreAddrType_IPv6 &&
         PlatformBytesEqual(rr->rdata->u.ipv6, address->ip, 16);
}

// Whether the sender is one of the host's addresses; *known tells whether
// the cache knows any address of the host at all.
bool IsHostAddress(OwnerLook& look, const DomainName* host, bool* known) {
  const uint32_t hash = NameHash(host);
  CacheGroup* cg = CacheGroupForName(look.m, CacheHashSlot(hash), hash, host);
  for (const CacheRecord* rr = cg ? cg->members : nullptr; rr && look.budget > 0; rr = rr->next) {
    look.budget--;
    if ((rr->resrec.rrtype != kDNSType_A && rr->resrec.rrtype != kDNSType_AAAA) || !Telling(look, rr)) continue;
    *known = true;
    if (HeardInTime(look, rr) && (RecordGivesAddress(&rr->resrec, look.sender) || SaidAloneBy(rr, look.sender)))
      return true;
  }
  return false;
}

// The hosts whose service records the instance name holds: whether the
// sender is one of them, and whether another host is too.
RecordSpeaker LookAtInstance(OwnerLook& look, const DomainName* instance) {
  const uint32_t hash = NameHash(instance);
  CacheGroup* cg = CacheGroupForName(look.m, CacheHashSlot(hash), hash, instance);
  bool known = false, owner = false, another = false;
  for (const CacheRecord* rr = cg ? cg->members : nullptr; rr && look.budget > 0; rr = rr->next) {
    look.budget--;
    if (rr->resrec.rrtype != kDNSType_SRV || !Telling(look, rr)) continue;
    known = true;
    bool hostKnown = false;
    if (HeardInTime(look, rr) &&
        (SaidAloneBy(rr, look.sender) || IsHostAddress(look, &rr->resrec.rdata->u.srv.target, &hostKnown)))
      owner = true;
    else
      another = true;
  }
  if (!known) return kSpeakerUnknown;
  if (!owner) return kSpeakerStranger;
  return another ? kSpeakerOwnerBesideAnother : kSpeakerOwner;
}
}  // namespace

RecordSpeaker WhoSpeaksFor(mDNS* m, const ResourceRecord* rr, int32_t firstHeard, const CoreAddress* sender) {
  if (sender->type != kCoreAddrType_IPv4 && sender->type != kCoreAddrType_IPv6) return kSpeakerUnknown;
  OwnerLook look{m, rr->InterfaceID, sender, TimeAdd(firstHeard, kOwnerEvidenceWindow), kOwnerLookBudget};
  switch (rr->rrtype) {
    case kDNSType_PTR:
      return LookAtInstance(look, &rr->rdata->u.name);
    case kDNSType_SRV:
    case kDNSType_TXT:
      return LookAtInstance(look, rr->name);
    case kDNSType_A:
    case kDNSType_AAAA: {
      bool known = false;
      const bool owner = IsHostAddress(look, rr->name, &known);
      return !known ? kSpeakerUnknown : owner ? kSpeakerOwner : kSpeakerStranger;
    }
    default:
      return kSpeakerUnknown;
  }
}

bool SpeaksForRecordAlone(mDNS* m, const ResourceRecord* rr, int32_t firstHeard, const CoreAddress* sender,
                          bool heldAloneBySender) {
  switch (WhoSpeaksFor(m, rr, firstHeard, sender)) {
    case kSpeakerOwner:
      return true;
    case kSpeakerStranger:
      return false;
    case kSpeakerOwnerBesideAnother:
    case kSpeakerUnknown:
      break;
  }
  return heldAloneBySender;
}
