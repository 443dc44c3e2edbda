// Interface records: their refresh from an enumeration, registration with the
// core under their adapter's primary, and their retirement.
#include "mdns/core/InterfaceRecords.h"

#include <cstring>
#include <new>

namespace {

mDNSInterfaceID IDOf(InterfaceRecord* record) { return reinterpret_cast<mDNSInterfaceID>(record); }

bool IsRoutableIPv4(const InterfaceRecord* r) {
  return r->family == kFamilyIPv4 && !IsLinkLocalAddress(r->ifinfo.ip);
}

bool FindIPv4InterfaceByIndex(InterfaceRecord* list, uint32_t index) {
  for (InterfaceRecord* r = list; r; r = r->next)
    if (r->state != kInterfaceAbsent && r->index == index && IsRoutableIPv4(r)) return true;
  return false;
}

bool AddInterfaceRecord(mDNS* m, InterfaceRecord** list, const InterfaceAddressEntry& e, uint32_t now) {
  InterfaceRecord** tail = list;
  for (; *tail; tail = &(*tail)->next) {
    InterfaceRecord* r = *tail;
    if (r->index == e.index && AddressesEqual(&r->ifinfo.ip, &e.address)) {
      r->state = kInterfacePresent;
      return true;
    }
  }
  InterfaceRecord* r = new (std::nothrow) InterfaceRecord();
  if (!r) return false;
  const size_t nameLength = e.name.size() < sizeof r->ifinfo.ifname ? e.name.size() : sizeof r->ifinfo.ifname - 1;
  std::memcpy(r->ifinfo.ifname, e.name.data(), nameLength);
  r->ifinfo.ifname[nameLength] = 0;
  r->ifinfo.ip = e.address;
  r->ifinfo.mask = e.mask;
  r->ifinfo.Advertise = m->AdvertiseLocalAddresses;
  r->state = kInterfacePresent;
  r->lastSeen = now;
  r->index = e.index;
  r->ipv4Index = e.ipv4Index;
  r->family = e.family;
  r->friendly = e.friendly;
  *tail = r;
  return true;
}

}  // namespace

void MarkInterfacesAbsent(InterfaceRecord* list, uint32_t now) {
  for (InterfaceRecord* r = list; r; r = r->next) {
    if (r->state != kInterfaceAbsent) {
      r->state = kInterfaceAbsent;
      r->lastSeen = now;
    }
  }
}

bool RefreshInterfaceRecords(mDNS* m, InterfaceRecord** list, const InterfaceSelection& selection, uint32_t now) {
  bool ok = true;
  for (const InterfaceAddressEntry& e : selection.add) ok &= AddInterfaceRecord(m, list, e, now);
  for (InterfaceRecord* r = *list; r; r = r->next) {
    if (r->state == kInterfaceAbsent) continue;
    // Where an adapter has a routable IPv4 address, multicast goes over it
    // alone; the adapter's IPv6 addresses would only duplicate every packet.
    const bool multicast = r->family == kFamilyIPv4 || !FindIPv4InterfaceByIndex(*list, r->index);
    if (multicast != r->ifinfo.McastTxRx) {
      r->ifinfo.McastTxRx = multicast;
      r->state = kInterfacePresentChanged;
    }
  }
  return ok;
}

InterfaceRecord* PrimaryInterfaceRecord(InterfaceRecord* list, uint32_t index) {
  for (InterfaceRecord* r = list; r; r = r->next)
    if (r->state != kInterfaceAbsent && r->index == index) return r;
  return nullptr;
}

int BuildInterfaceList(mDNS* m, InterfaceRecord* list, uint32_t now, InterfaceSockets* sockets) {
  int registered = 0;
  for (InterfaceRecord* r = list; r; r = r->next) {
    if (r->state == kInterfaceAbsent) continue;
    InterfaceRecord* primary = PrimaryInterfaceRecord(list, r->index);
    if (r->ifinfo.InterfaceID != IDOf(primary)) {
      // Registered under a primary that is no longer first: the core must
      // not see the same record twice.
      if (r->ifinfo.InterfaceID) mDNS_RemoveInterface(m, &r->ifinfo);
      r->ifinfo.InterfaceID = IDOf(primary);
      if (mDNS_AddInterface(m, &r->ifinfo, InterfaceFlapDelay(now, r->lastSeen)) == kDNSStatusNoError) {
        if (IsRoutableIPv4(r)) ++registered;
      } else {
        // Not in the core's list, so never to be removed from it.
        r->ifinfo.InterfaceID = mDNSInterface_Any;
      }
    }
    if (r->ifinfo.McastTxRx && sockets && !sockets->HasSocket(primary, r->family)) sockets->OpenSocket(primary, r);
  }
  return registered;
}

int ClearInterfaceList(mDNS* m, InterfaceRecord** list, uint32_t now, bool all, InterfaceSockets* sockets) {
  int deregistered = 0;
  for (InterfaceRecord* r = *list; r; r = r->next) {
    if (!r->ifinfo.InterfaceID) continue;
    if (r->state == kInterfaceAbsent || r->state == kInterfacePresentChanged ||
        r->ifinfo.InterfaceID != IDOf(PrimaryInterfaceRecord(*list, r->index))) {
      mDNS_RemoveInterface(m, &r->ifinfo);
      r->ifinfo.InterfaceID = mDNSInterface_Any;
      if (IsRoutableIPv4(r)) ++deregistered;
    }
  }
  if (sockets)
    for (InterfaceRecord* r = *list; r; r = r->next) sockets->CloseSockets(r);

  for (InterfaceRecord** p = list; *p;) {
    InterfaceRecord* r = *p;
    // Cached records name an interface by its primary's address: while any
    // remain, that address must not be freed and handed to a new record.
    if (r->state != kInterfaceAbsent ||
        (!all && KeepAbsentInterface(now, r->lastSeen, CacheHasInterfaceRecords(m, IDOf(r))))) {
      p = &r->next;
      continue;
    }
    *p = r->next;
    delete r;
  }
  return deregistered;
}

bool StoreHostLabels(mDNS* m, DomainLabel* descriptionCopy, DomainLabel* labelCopy, const HostLabels& labels) {
  if (!LabelsEqual(descriptionCopy, &labels.description)) {
    *descriptionCopy = labels.description;
    m->HostDescription = labels.description;
  }
  if (LabelsEqual(labelCopy, &labels.label)) return false;
  *labelCopy = labels.label;
  m->HostLabel = labels.label;
  return true;
}
