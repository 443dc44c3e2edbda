// Network interfaces as the core sees them: several address records may share
// one InterfaceID; one of them is the active one that sends.
#include "mdns/core/Core.h"

namespace {
bool MaskIsValid(const NetworkInterfaceInfo* set) {
  // A mask counts only when it has the address's type and at least one nonzero byte.
  if (set->mask.type != set->ip.type) return false;
  size_t len = set->ip.type == kCoreAddrType_IPv4 ? 4 : 16;
  for (size_t i = 0; i < len; i++)
    if (set->mask.ip[i]) return true;
  return false;
}

void RecomputeAvailability(mDNS* m, NetworkInterfaceInfo* primary) {
  // Rebuilds the active record's flags from every record that shares its InterfaceID and sends and
  // receives multicast.
  primary->IPv4Available = false;
  primary->IPv6Available = false;
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i; i = i->next)
    if (i->InterfaceID == primary->InterfaceID && i->McastTxRx) {
      if (i->ip.type == kCoreAddrType_IPv4) primary->IPv4Available = true;
      if (i->ip.type == kCoreAddrType_IPv6) primary->IPv6Available = true;
    }
}
}  // namespace

NetworkInterfaceInfo* FirstInterfaceForID(mDNS* m, mDNSInterfaceID interfaceID) {
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i; i = i->next)
    if (i->InterfaceID == interfaceID) return i;
  return nullptr;
}

NetworkInterfaceInfo* GetFirstActiveInterface(NetworkInterfaceInfo* intf) {
  while (intf && !intf->InterfaceActive) intf = intf->next;
  return intf;
}

mDNSInterfaceID GetNextActiveInterfaceID(const NetworkInterfaceInfo* intf) {
  NetworkInterfaceInfo* next = GetFirstActiveInterface(intf->next);
  // When no later record is active, the result is mDNSInterface_Any.
  return next ? next->InterfaceID : mDNSInterface_Any;
}

bool IsOnLocalSubnet(mDNS* m, mDNSInterfaceID interfaceID, const CoreAddress* addr) {
  // Link-local IPv4 (169.254/16) and IPv6 addresses starting fe80 count as local without any
  // interface check.
  if (addr->type == kCoreAddrType_IPv4 && addr->ip[0] == 169 && addr->ip[1] == 254) return true;
  if (addr->type == kCoreAddrType_IPv6 && addr->ip[0] == 0xFE && addr->ip[1] == 0x80) return true;
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i; i = i->next) {
    if (i->InterfaceID != interfaceID || !i->McastTxRx || i->ip.type != addr->type) continue;
    size_t len = addr->type == kCoreAddrType_IPv4 ? 4 : 16;
    bool match = true;
    for (size_t b = 0; b < len && match; b++)
      match = ((i->ip.ip[b] ^ addr->ip[b]) & i->mask.ip[b]) == 0;
    if (match) return true;
  }
  return false;
}

StatusCode mDNS_AddInterface(mDNS* m, NetworkInterfaceInfo* set, int32_t flapDelay) {
  mDNS_Lock(m);
  if (!set->InterfaceID) {
    mDNS_Log("Error! Tried to register a NetworkInterfaceInfo %#a with zero InterfaceID", &set->ip);
    mDNS_Unlock(m);
    return kDNSStatusInvalid;
  }
  if (!MaskIsValid(set)) {
    mDNS_Log("Error! Tried to register a NetworkInterfaceInfo %#a with invalid mask %#a", &set->ip,
             &set->mask);
    mDNS_Unlock(m);
    return kDNSStatusInvalid;
  }
  NetworkInterfaceInfo** p = &m->HostInterfaces;
  bool firstOfFamily = true;
  // The new record starts active. Meeting an active record with the same InterfaceID below makes
  // it inactive and passes its availability to that record.
  set->InterfaceActive = true;
  set->IPv4Available = set->ip.type == kCoreAddrType_IPv4 && set->McastTxRx;
  set->IPv6Available = set->ip.type == kCoreAddrType_IPv6 && set->McastTxRx;
  set->Advertise = m->AdvertiseLocalAddresses;
  for (; *p; p = &(*p)->next) {
    if (*p == set) {
      mDNS_Log("Error! Tried to register a NetworkInterfaceInfo that's already in the list");
      mDNS_Unlock(m);
      return kDNSStatusAlreadyRegistered;
    }
    if ((*p)->InterfaceID == set->InterfaceID) {
      // firstOfFamily stays true only when no listed record of this InterfaceID has the same
      // address type.
      if ((*p)->ip.type == set->ip.type) firstOfFamily = false;
      if ((*p)->InterfaceActive) {
        set->InterfaceActive = false;
        if (set->IPv4Available) (*p)->IPv4Available = true;
        if (set->IPv6Available) (*p)->IPv6Available = true;
      }
    }
  }
  // The record is appended at the tail, so the first record for an InterfaceID stays first.
  set->next = nullptr;
  *p = set;
  if (set->Advertise) mDNS_AnnounceInterface(m, set);

  // Queries are rescheduled and own records restarted only when this record brings multicast for a
  // new family or becomes the active sender.
  if (set->McastTxRx && (firstOfFamily || set->InterfaceActive)) {
    if (!m->SuppressProbes) {
      // Probes are held back by a random part of half a second. A sum that wraps to 0 is replaced
      // by 1, because 0 means no suppression is set.
      m->SuppressProbes = TimeAdd(m->timenow, static_cast<int32_t>(mDNS_Random(PlatformTicksPerSecond / 2)));
      if (!m->SuppressProbes) m->SuppressProbes = 1;
    }
    int32_t interval = PlatformTicksPerSecond / 2;
    if (flapDelay) {
      // An interface that keeps coming and going must not make us flood the
      // network each time it returns.
      mDNS_Log("Repeated transitions for interface %s (%#a); delaying packets by %d seconds", set->ifname,
               &set->ip, static_cast<int>(flapDelay / PlatformTicksPerSecond));
      interval = 4 * PlatformTicksPerSecond;
      m->SuppressSending = TimeAdd(m->timenow, flapDelay);
      if (!m->SuppressSending) m->SuppressSending = 1;
    }
    for (MulticastQuestion* q = m->Questions; q; q = q->next)
      if (!q->InterfaceID || q->InterfaceID == set->InterfaceID) {
        q->QueryInterval = interval;
        q->RequestUnicast = 2;
        // LastQTime lies one interval before now plus flapDelay, so the next query is due at now
        // plus flapDelay. With no flap delay it is due at once.
        q->LastQTime = TimeAdd(m->timenow, flapDelay - interval);
        if (!q->DuplicateOf && TimeBefore(TimeAdd(q->LastQTime, interval), m->NextScheduledQuery))
          m->NextScheduledQuery = TimeAdd(q->LastQTime, interval);
      }
    RestartOwnRecords(m, set->InterfaceID);
  }
  mDNS_Unlock(m);
  return kDNSStatusNoError;
}

void mDNS_RemoveInterface(mDNS* m, NetworkInterfaceInfo* set) {
  mDNS_Lock(m);
  NetworkInterfaceInfo** p = &m->HostInterfaces;
  while (*p && *p != set) p = &(*p)->next;
  if (!*p) {
    mDNS_Log("mDNS_RemoveInterface: NetworkInterfaceInfo not found in list");
    mDNS_Unlock(m);
    return;
  }
  *p = set->next;
  set->next = nullptr;
  // The host's records for this address are withdrawn only when they were advertised.
  if (set->Advertise) WithdrawInterfaceRecords(m, set);
  NetworkInterfaceInfo* intf = FirstInterfaceForID(m, set->InterfaceID);
  if (intf) {
    // When the removed record was active, the first remaining record of its InterfaceID takes over
    // sending.
    if (set->InterfaceActive) intf->InterfaceActive = true;
    RecomputeAvailability(m, intf);
    bool familyLeft = false;
    for (NetworkInterfaceInfo* i = m->HostInterfaces; i; i = i->next)
      if (i->InterfaceID == set->InterfaceID && i->ip.type == set->ip.type) familyLeft = true;
    // Once no address of this family remains on the InterfaceID, cached records on it are
    // reconfirmed within five seconds, except during shutdown.
    if (!familyLeft && !m->mDNS_shutdown)
      for (uint32_t slot = 0; slot < kCacheHashSlots; slot++)
        for (CacheGroup* cg = m->rrcache_hash[slot]; cg; cg = cg->next)
          for (CacheRecord* rr = cg->members; rr; rr = rr->next)
            if (rr->resrec.InterfaceID == set->InterfaceID)
              mDNS_Reconfirm_internal(m, rr, 5 * PlatformTicksPerSecond);
  } else {
    // The interface is gone: its questions fall silent and everything cached
    // from it expires at the next check.
    for (MulticastQuestion* q = m->Questions; q; q = q->next)
      if (q->InterfaceID == set->InterfaceID) q->QueryInterval = 0;
    for (uint32_t slot = 0; slot < kCacheHashSlots; slot++)
      for (CacheGroup* cg = m->rrcache_hash[slot]; cg; cg = cg->next)
        for (CacheRecord* rr = cg->members; rr; rr = rr->next)
          if (rr->resrec.InterfaceID == set->InterfaceID) {
            // A receive time 60 seconds back, a TTL of 0 and NextCacheCheck at now make the next
            // cache check expire these records.
            rr->TimeRcvd = TimeAdd(m->timenow, -60 * PlatformTicksPerSecond);
            rr->resrec.rroriginalttl = 0;
            rr->UnansweredQueries = 4;
            m->NextCacheCheck = m->timenow;
          }
  }
  mDNS_Unlock(m);
}
