// A small interface list: the IPv4 addresses of the adapters that are up and
// multicast-capable (loopback only when there is nothing else), one record
// per address, registered with the core and given sockets on the adapter's
// primary record. The host label comes from the host name.
#include "mdns/win32/Win32Platform.h"

#include <iphlpapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// One IPv4 address of an adapter that passed the filters. snprintf keeps at most 63 bytes of the
// adapter name.
struct FoundAddress {
  char name[64];
  uint32_t index;
  in_addr addr;
  in_addr mask;
  bool loopback;
};

// Null when the platform has no state; every caller then returns at once.
PlatformState* State() { return Win32PlatformSupport()->State(); }

in_addr MaskFor(const MIB_IPADDRTABLE* table, in_addr addr) {
  in_addr mask;
  mask.s_addr = htonl(0xFFFF0000u);
  if (table)
    for (DWORD i = 0; i < table->dwNumEntries; i++)
      if (table->table[i].dwAddr == addr.s_addr && table->table[i].dwMask) mask.s_addr = table->table[i].dwMask;
  return mask;
}

// Appends to *out without clearing it. Returns false only when the adapter list could not be read;
// a failed table read just leaves the default masks.
bool FindAddresses(std::vector<FoundAddress>* out) {
  ULONG size = 16384;
  std::vector<uint8_t> buffer;
  ULONG rc = ERROR_BUFFER_OVERFLOW;
  // Up to 10 calls; on each overflow the call sets size to what it needs, and the buffer is
  // resized to that.
  for (int tries = 0; tries < 10 && rc == ERROR_BUFFER_OVERFLOW; tries++) {
    buffer.resize(size);
    rc = GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                              nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (rc != NO_ERROR) return false;
  ULONG tableSize = 0;
  std::vector<uint8_t> tableBuffer;
  const MIB_IPADDRTABLE* table = nullptr;
  if (GetIpAddrTable(nullptr, &tableSize, FALSE) == ERROR_INSUFFICIENT_BUFFER) {
    tableBuffer.resize(tableSize);
    if (GetIpAddrTable(reinterpret_cast<MIB_IPADDRTABLE*>(tableBuffer.data()), &tableSize, FALSE) == NO_ERROR)
      table = reinterpret_cast<const MIB_IPADDRTABLE*>(tableBuffer.data());
  }
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next) {
    // Adapters that are down, that cannot multicast, or that are PPP or tunnel adapters are
    // skipped.
    if (a->OperStatus != IfOperStatusUp || (a->Flags & IP_ADAPTER_NO_MULTICAST) || a->IfType == IF_TYPE_PPP ||
        a->IfType == IF_TYPE_TUNNEL)
      continue;
    for (IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
      if (!u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != AF_INET) continue;
      FoundAddress f{};
      std::snprintf(f.name, sizeof(f.name), "%s", a->AdapterName ? a->AdapterName : "");
      f.index = a->IfIndex;
      f.addr = reinterpret_cast<sockaddr_in*>(u->Address.lpSockaddr)->sin_addr;
      f.mask = MaskFor(table, f.addr);
      f.loopback = a->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
      out->push_back(f);
    }
  }
  return true;
}

// A record with the same index and address is only marked present; its lastSeen is left alone.
// Otherwise a zeroed record is appended at the tail of the list. If calloc fails, the address is
// dropped.
void AddInterfaceRecord(mDNS* m, PlatformState* st, const FoundAddress& f, uint32_t now) {
  InterfaceRecord** tail = &st->interfaces;
  for (; *tail; tail = &(*tail)->next) {
    InterfaceRecord* r = *tail;
    if (r->index == f.index && std::memcmp(r->ifinfo.ip.ip, &f.addr, 4) == 0) {
      r->state = kInterfacePresent;
      return;
    }
  }
  auto* r = static_cast<InterfaceRecord*>(std::calloc(1, sizeof(InterfaceRecord)));
  if (!r) return;
  std::snprintf(r->ifinfo.ifname, sizeof(r->ifinfo.ifname), "%s", f.name);
  r->ifinfo.ip.type = kCoreAddrType_IPv4;
  std::memcpy(r->ifinfo.ip.ip, &f.addr, 4);
  r->ifinfo.mask.type = kCoreAddrType_IPv4;
  std::memcpy(r->ifinfo.mask.ip, &f.mask, 4);
  r->ifinfo.Advertise = m->AdvertiseLocalAddresses;
  r->ifinfo.McastTxRx = true;
  r->state = kInterfacePresent;
  r->lastSeen = now;
  r->index = f.index;
  r->ipv4Index = f.index;
  r->family = AF_INET;
  InitSocketSet(&r->sockets, r);
  *tail = r;
}

// The first record in list order that is not absent and has the same index. It owns the sockets,
// and its address serves as the InterfaceID of every record on that adapter.
InterfaceRecord* PrimaryFor(PlatformState* st, const InterfaceRecord* record) {
  for (InterfaceRecord* r = st->interfaces; r; r = r->next)
    if (r->state != kInterfaceAbsent && r->index == record->index) return r;
  return nullptr;
}

// Tests the 169.254/16 range, whose records are left out of the counts below.
bool IsLinkLocal(const CoreAddress& a) { return a.ip[0] == 169 && a.ip[1] == 254; }
}  // namespace

void SetupHostName(mDNS* m, uint32_t now) {
  PlatformState* st = State();
  if (!st) return;
  std::vector<FoundAddress> found;
  // On a failed look-up, only records whose lastSeen equals now are marked present, and the labels
  // are left unchanged.
  if (!FindAddresses(&found)) {
    // Nothing is known: the list stays as it was.
    for (InterfaceRecord* r = st->interfaces; r; r = r->next)
      if (r->lastSeen == now) r->state = kInterfacePresent;
    return;
  }
  const FoundAddress* loopback = nullptr;
  bool added = false;
  for (const FoundAddress& f : found) {
    if (f.loopback) {
      if (!loopback) loopback = &f;
      continue;
    }
    AddInterfaceRecord(m, st, f, now);
    added = true;
  }
  // Only the first loopback address is kept, and it is added only when no other address was.
  if (!added && loopback) AddInterfaceRecord(m, st, *loopback, now);

  char host[256] = {0};
  // Passing size - 1 keeps the last zeroed byte as a terminator. A failure gives an empty name.
  if (gethostname(host, sizeof(host) - 1) != 0) host[0] = 0;
  DomainLabel description{};
  // The description is length-prefixed: byte 0 holds the length from TruncateUTF8, capped by
  // kMaxDomainLabel, and the text follows.
  size_t len = TruncateUTF8(reinterpret_cast<const uint8_t*>(host), std::strlen(host), kMaxDomainLabel);
  description.c[0] = static_cast<uint8_t>(len);
  std::memcpy(description.c + 1, host, len);
  DomainLabel label{};
  TextToHostLabel(host, &label);
  st->hostDescription = description;
  st->hostLabel = label;
  m->HostDescription = description;
  m->HostLabel = label;
}

// Registers records that are not yet registered or whose primary changed. The count leaves out
// link-local addresses.
int BuildInterfaceList(mDNS* m, uint32_t now) {
  PlatformState* st = State();
  if (!st) return 0;
  int count = 0;
  for (InterfaceRecord* r = st->interfaces; r; r = r->next) {
    if (r->state == kInterfaceAbsent) continue;
    InterfaceRecord* primary = PrimaryFor(st, r);
    auto id = reinterpret_cast<mDNSInterfaceID>(primary);
    if (!r->registered || r->ifinfo.InterfaceID != id) {
      r->ifinfo.InterfaceID = id;
      uint32_t since = now - r->lastSeen;
      // A record last seen 1 to 59 seconds ago gets a 5-second flap delay in ticks. For example,
      // since = 10 gives 5 * PlatformTicksPerSecond, while 0 or 60 and above give 0.
      int32_t flap = (since >= 1 && since < 60) ? 5 * PlatformTicksPerSecond : 0;
      r->lastSeen = now;
      if (mDNS_AddInterface(m, &r->ifinfo, flap) == 0) {
        r->registered = true;
        if (!IsLinkLocal(r->ifinfo.ip)) count++;
      }
    }
    // primary is never null here, because r itself qualifies. The primary's socket opens once,
    // with the address of the first multicast record that reaches it.
    if (r->ifinfo.McastTxRx && primary->sockets.sock4 == INVALID_SOCKET)
      OpenMulticastSocket(&primary->sockets, m, &r->ifinfo.ip, AF_INET);
  }
  BuildWaitList(st);
  return count;
}

// Deregisters records that are absent or whose primary changed. After that, the sockets of every
// record are closed, including those of kept records.
int ClearInterfaceList(mDNS* m, uint32_t now, bool all) {
  PlatformState* st = State();
  if (!st) return 0;
  int count = 0;
  for (InterfaceRecord* r = st->interfaces; r; r = r->next) {
    if (!r->registered) continue;
    bool keep = r->state == kInterfacePresent &&
                r->ifinfo.InterfaceID == reinterpret_cast<mDNSInterfaceID>(PrimaryFor(st, r));
    if (keep) continue;
    mDNS_RemoveInterface(m, &r->ifinfo);
    r->registered = false;
    if (!IsLinkLocal(r->ifinfo.ip)) count++;
  }
  for (InterfaceRecord* r = st->interfaces; r; r = r->next) CloseSocketSet(&r->sockets);
  InterfaceRecord** p = &st->interfaces;
  while (InterfaceRecord* r = *p) {
    // lastSeen equal to now counts as now - 1, so a record seen this pass differs by 1 and stays
    // unless all is set.
    uint32_t seen = r->lastSeen == now ? now - 1 : r->lastSeen;
    bool free = r->state == kInterfaceAbsent &&
                (all || (now - seen >= 60 && !CacheHasInterfaceRecords(m, reinterpret_cast<mDNSInterfaceID>(r))));
    // A record that is still some other record's InterfaceID stays.
    for (InterfaceRecord* o = st->interfaces; free && o; o = o->next)
      if (o != r && o->registered && o->ifinfo.InterfaceID == reinterpret_cast<mDNSInterfaceID>(r)) free = false;
    if (free) {
      *p = r->next;
      std::free(r->friendlyName);
      std::free(r);
    } else {
      p = &r->next;
    }
  }
  return count;
}

// Writes "Windows Unknown" length-prefixed, cut to size - 1 bytes: size 8 gives a length of 7. A
// size below 2 leaves the buffer untouched.
void BuildWindowsVersionText(uint8_t* buffer, size_t size) {
  const char text[] = "Windows Unknown";
  size_t len = sizeof(text) - 1;
  if (size < 2) return;
  if (len > size - 1) len = size - 1;
  buffer[0] = static_cast<uint8_t>(len);
  std::memcpy(buffer + 1, text, len);
}
