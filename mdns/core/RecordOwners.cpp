// Whose records are they? Who said a record first says nothing about who
// owns it: any host can repeat what it heard, and answer a question a moment
// before the owner does. Nor does an address record tell whose it is: any
// host can add one for another's host name, giving its own address. A
// service's records belong to the host that said them itself: the address
// its service record came from while nobody else said it too, and the
// host's own address records, those that came in one packet with a service
// record naming the host (a station's answer carries both) or later from
// the host itself: the addresses they give, and the address each came from
// while nobody else said it (a host speaking from its IPv6 link-local
// address seldom gives that address in its records). Once a host has
// address records of its own, what other hosts send for its name adds none
// to them: only its own word, or the end of its own records (a host that
// moved), does. Only what was heard with the record, or soon after it (the
// answers to the resolve it starts), names its host: a service record that
// a stranger makes up later, naming itself, makes it no owner of what was
// there before.
#include <initializer_list>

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
  bool anyTime;     // evidence counts whenever it was heard
  int budget;
};

bool HeardInTime(const OwnerLook& look, const CacheRecord* rr) {
  return look.anyTime || !TimeBefore(look.heardBy, rr->FirstRcvd);
}

// A record that still tells about its host: on the interface, not taken back
// to be checked, and alive (one that said goodbye a moment ago still names
// its host, so that the rest of the same goodbye is weighed alike).
bool Telling(const OwnerLook& look, const CacheRecord* rr) {
  return rr->resrec.InterfaceID == look.interfaceID && !rr->Unconfirmed && !RecordExpired(look.m, rr);
}

bool SaidAloneBy(const CacheRecord* rr, const CoreAddress* address) {
  return !rr->RepeatedByOthers && RecordCameFrom(rr, address);
}

bool IsAddressRecord(const ResourceRecord* rr) { return rr->rrtype == kDNSType_A || rr->rrtype == kDNSType_AAAA; }

bool RecordGivesAddress(const ResourceRecord* rr, const CoreAddress* address) {
  if (rr->rrtype == kDNSType_A)
    return address->type == kCoreAddrType_IPv4 && PlatformBytesEqual(rr->rdata->u.ipv4, address->ip, 4);
  return rr->rrtype == kDNSType_AAAA && address->type == kCoreAddrType_IPv6 &&
         PlatformBytesEqual(rr->rdata->u.ipv6, address->ip, 16);
}

// Whether the sender is one of the host's addresses, by the host's own
// address records (those of service, when given, included); *known tells
// whether the host has any address record of its own at all.
bool IsHostAddress(OwnerLook& look, const DomainName* host, const CacheRecord* service, bool* known) {
  const uint32_t hash = NameHash(host);
  CacheGroup* cg = CacheGroupForName(look.m, CacheHashSlot(hash), hash, host);
  for (const CacheRecord* rr = cg ? cg->members : nullptr; rr && look.budget > 0; rr = rr->next) {
    look.budget--;
    if (!IsAddressRecord(&rr->resrec) || !Telling(look, rr) || !IsHostsOwnAddress(rr, service)) continue;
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
        (SaidAloneBy(rr, look.sender) || IsHostAddress(look, &rr->resrec.rdata->u.srv.target, rr, &hostKnown)))
      owner = true;
    else
      another = true;
  }
  if (!known) return kSpeakerUnknown;
  if (!owner) return kSpeakerStranger;
  return another ? kSpeakerOwnerBesideAnother : kSpeakerOwner;
}

bool NamedByPacketsServices(const mDNS* m, uint32_t namehash) {
  for (uint32_t i = 0; i < m->PacketServiceHostCount; i++)
    if (m->PacketServiceHosts[i] == namehash) return true;
  return false;
}

// Whether the sender's address records of a host become the host's own: it
// is the host, or it names the host in a service record while the host has
// no address record of its own (the first word on it, or the first since its
// own records ended). *known tells whether the host has any.
bool SpeaksForHost(mDNS* m, mDNSInterfaceID interfaceID, const DomainName* host, const CoreAddress* sender,
                   bool withService, bool* known) {
  OwnerLook look{m, interfaceID, sender, 0, true, kOwnerLookBudget};
  return IsHostAddress(look, host, nullptr, known) || (withService && !*known);
}
}  // namespace

bool IsHostsOwnAddress(const CacheRecord* rr, const CacheRecord* service) {
  if (rr->HostsOwn) return true;
  if (!service || service->RepeatedByOthers) return false;
  for (const CoreAddress* from : {&service->Sender4, &service->Sender6})
    if ((from->type == kCoreAddrType_IPv4 || from->type == kCoreAddrType_IPv6) && RecordCameFrom(rr, from))
      return true;
  return false;
}

void NoteWhoseRecord(mDNS* m, CacheRecord* rr, const CoreAddress* sender) {
  rr->HeardInPacket = m->PktNum;
  if (sender->type != kCoreAddrType_IPv4 && sender->type != kCoreAddrType_IPv6) return;
  if (IsAddressRecord(&rr->resrec)) {
    if (rr->HostsOwn || rr->Unconfirmed) return;
    bool known = false;
    if (SpeaksForHost(m, rr->resrec.InterfaceID, rr->resrec.name, sender,
                      NamedByPacketsServices(m, rr->resrec.namehash), &known))
      rr->HostsOwn = true;
    rr->AddedByAnother = !rr->HostsOwn && known;
    return;
  }
  if (rr->resrec.rrtype != kDNSType_SRV) return;
  const DomainName* host = &rr->resrec.rdata->u.srv.target;
  const uint32_t hash = NameHash(host);
  if (NamedByPacketsServices(m, hash)) return;
  if (m->PacketServiceHostCount < kPacketServiceHosts) m->PacketServiceHosts[m->PacketServiceHostCount++] = hash;
  // The host's address records that the packet carried before this one.
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(hash), hash, host);
  bool known = false;
  if (!cg || !SpeaksForHost(m, rr->resrec.InterfaceID, host, sender, true, &known)) return;
  int budget = kOwnerLookBudget;
  for (CacheRecord* a = cg->members; a && budget > 0; a = a->next, budget--)
    if (IsAddressRecord(&a->resrec) && a->HeardInPacket == m->PktNum &&
        a->resrec.InterfaceID == rr->resrec.InterfaceID && !a->Unconfirmed) {
      a->HostsOwn = true;
      a->AddedByAnother = false;
    }
}

RecordSpeaker WhoSpeaksFor(mDNS* m, const ResourceRecord* rr, int32_t firstHeard, const CoreAddress* sender) {
  if (sender->type != kCoreAddrType_IPv4 && sender->type != kCoreAddrType_IPv6) return kSpeakerUnknown;
  OwnerLook look{m, rr->InterfaceID, sender, TimeAdd(firstHeard, kOwnerEvidenceWindow), false, kOwnerLookBudget};
  switch (rr->rrtype) {
    case kDNSType_PTR:
      return LookAtInstance(look, &rr->rdata->u.name);
    case kDNSType_SRV:
    case kDNSType_TXT:
      return LookAtInstance(look, rr->name);
    case kDNSType_A:
    case kDNSType_AAAA: {
      bool known = false;
      const bool owner = IsHostAddress(look, rr->name, nullptr, &known);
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
