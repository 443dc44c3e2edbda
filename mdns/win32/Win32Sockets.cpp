// The multicast sockets, the wait array over their read events, sending, and
// the interface look-ups of the client layer.
#include <cstring>

#include "mdns/win32/Win32Platform.h"

namespace {
// Every interface socket binds this port, and the unicast pair binds it only when the core reports
// it free; SO_REUSEADDR lets the per-interface sockets all bind it at once.
constexpr uint16_t kMulticastPort = 5353;
// SendPacket compares a destination with these bytes to set toGroup, which decides whether a
// network-unreachable error is reported as transient.
const uint8_t kGroup4[4] = {224, 0, 0, 251};
const uint8_t kGroup6[16] = {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB};

// A failed step whose last-error reads 0 still yields a nonzero status (-6700), so a failure is
// never returned as success.
StatusCode WindowsError(int err) { return err ? static_cast<StatusCode>(err) : -6700; }

// m is ignored: the state comes from the one platform object, so it is nullptr while the platform
// is stopped and every look-up below then finds nothing.
PlatformState* StateOf(mDNS*) { return Win32PlatformSupport()->State(); }

// The record behind an InterfaceID, or nullptr when it is not one of ours.
// The ID is compared, never followed, until it is found in the list.
InterfaceRecord* RecordForID(PlatformState* st, mDNSInterfaceID id) {
  if (!st || !id) return nullptr;
  // A linear walk that compares pointers only, so an ID whose record has left the list fails to
  // match instead of being dereferenced.
  for (InterfaceRecord* r = st->interfaces; r; r = r->next)
    if (reinterpret_cast<mDNSInterfaceID>(r) == id) return r;
  return nullptr;
}

template <typename T>
bool SetOption(SOCKET s, int level, int name, const T& value) {
  // The option gets the bytes and sizeof of value, so each caller must pass the exact type the
  // option reads: a DWORD flag, ip_mreq, in_addr.
  return setsockopt(s, level, name, reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}

// Stops at the first option that fails and returns false, leaving the Winsock error in place for
// OpenMulticastSocket to read right after.
bool SetOptions(SOCKET s, InterfaceRecord* owner, const CoreAddress* ifaddr, int family) {
  if (family == AF_INET) {
    DWORD on = 1, ttl = 255;
    // Asks for each packet's destination and arrival interface in the WSARecvMsg control data,
    // which InterfaceForPacket needs because the socket is bound to the wildcard address.
    if (!SetOption(s, IPPROTO_IP, IP_PKTINFO, on)) return false;
    // The unicast pair (ifaddr nullptr) joins no group and picks no multicast interface.
    if (ifaddr) {
      // By address: the index forms of these options fail under Wine.
      ip_mreq mreq{};
      std::memcpy(&mreq.imr_multiaddr, kGroup4, 4);
      std::memcpy(&mreq.imr_interface, ifaddr->ip, 4);
      if (!SetOption(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, mreq)) return false;
      in_addr ifa;
      std::memcpy(&ifa, ifaddr->ip, 4);
      // Group sends on this socket leave by this interface rather than by the default route.
      if (!SetOption(s, IPPROTO_IP, IP_MULTICAST_IF, ifa)) return false;
    }
    // TTL 255 for unicast and multicast alike; loopback on, so the host's other sockets on the
    // port also hear its group packets.
    return SetOption(s, IPPROTO_IP, IP_TTL, ttl) && SetOption(s, IPPROTO_IP, IP_MULTICAST_TTL, ttl) &&
           SetOption(s, IPPROTO_IP, IP_MULTICAST_LOOP, on);
  }
  DWORD on = 1, hops = 255;
  if (!SetOption(s, IPPROTO_IPV6, IPV6_PKTINFO, on)) return false;
  // IPv6 join and outgoing interface use the owner's index, so a socket with no owner skips them
  // even when an address is given.
  if (ifaddr && owner) {
    ipv6_mreq mreq{};
    std::memcpy(&mreq.ipv6mr_multiaddr, kGroup6, 16);
    mreq.ipv6mr_interface = owner->index;
    if (!SetOption(s, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, mreq)) return false;
    DWORD index = owner->index;
    if (!SetOption(s, IPPROTO_IPV6, IPV6_MULTICAST_IF, index)) return false;
  }
  return SetOption(s, IPPROTO_IPV6, IPV6_UNICAST_HOPS, hops) &&
         SetOption(s, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, hops) && SetOption(s, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, on);
}
}  // namespace

// Zeroing clears the events and WSARecvMsg pointers; the sockets need INVALID_SOCKET explicitly,
// since that, not 0, is what CloseSocketSet, HasSocket and SendPacket test for.
void InitSocketSet(SocketSet* set, InterfaceRecord* owner) {
  std::memset(set, 0, sizeof(*set));
  set->sock4 = INVALID_SOCKET;
  set->sock6 = INVALID_SOCKET;
  set->owner = owner;
}

StatusCode OpenMulticastSocket(SocketSet* set, mDNS* m, const CoreAddress* interfaceAddress, int family) {
  SOCKET s = socket(family, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return WindowsError(WSAGetLastError());
  HANDLE event = nullptr;
  int err = 0;
  // Interface sockets always take 5353; the unicast pair falls back to port 0, which lets Winsock
  // choose an ephemeral port.
  uint16_t port = (interfaceAddress || m->PortIs5353Free) ? kMulticastPort : 0;
  DWORD on = 1;
  if (port && !SetOption(s, SOL_SOCKET, SO_REUSEADDR, on)) err = WSAGetLastError();
  if (!err) {
    int rc;
    if (family == AF_INET) {
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_port = htons(port);
      // The zeroed address binds the wildcard, so the socket receives on every interface.
      rc = bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    } else {
      sockaddr_in6 sa{};
      sa.sin6_family = AF_INET6;
      sa.sin6_port = htons(port);
      rc = bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    }
    if (rc != 0 || !SetOptions(s, set->owner, interfaceAddress, family)) err = WSAGetLastError();
  }
  if (!err) {
    // Auto-reset and unsignaled; WSAEventSelect also switches the socket to non-blocking mode.
    event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!event)
      err = static_cast<int>(GetLastError());
    else if (WSAEventSelect(s, event, FD_READ) != 0)
      err = WSAGetLastError();
  }
  // On any failure both handles are closed and the set is left untouched, so that family's slot
  // stays INVALID_SOCKET.
  if (err || (!event)) {
    if (event) CloseHandle(event);
    closesocket(s);
    return WindowsError(err);
  }
  GUID guid = WSAID_WSARECVMSG;
  LPFN_WSARECVMSG recvMsg = nullptr;
  DWORD bytes = 0;
  // A failed look-up does not fail the open: the set just records nullptr for this family's
  // WSARecvMsg.
  if (WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &guid, sizeof(guid), &recvMsg, sizeof(recvMsg), &bytes,
               nullptr, nullptr) != 0)
    recvMsg = nullptr;
  // The set is written only after every step has succeeded.
  if (family == AF_INET) {
    set->sock4 = s;
    set->readEvent4 = event;
    set->recvMsg4 = recvMsg;
  } else {
    set->sock6 = s;
    set->readEvent6 = event;
    set->recvMsg6 = recvMsg;
  }
  return 0;
}

void CloseSocketSet(SocketSet* set) {
  if (set->sock4 != INVALID_SOCKET) closesocket(set->sock4);
  if (set->sock6 != INVALID_SOCKET) closesocket(set->sock6);
  if (set->readEvent4) CloseHandle(set->readEvent4);
  if (set->readEvent6) CloseHandle(set->readEvent6);
  // Resetting keeps the owner and clears the handles, so BuildWaitList finds no stale event for
  // this set.
  InitSocketSet(set, set->owner);
}

void BuildWaitList(PlatformState* st) {
  DWORD n = 0;
  HANDLE fixed[kWaitFixedHandles] = {st->quitEvent, st->wakeEvent, st->addressChangeEvent, st->registryChangeEvent};
  for (HANDLE h : fixed) {
    // waitSets runs in step with waitHandles, so a wait result's index maps back to its socket
    // set; the fixed handles map to nullptr, matching kWaitQuit to kWaitRegistryChange.
    st->waitSets[n] = nullptr;
    st->waitHandles[n++] = h;
  }
  // The unicast pair first, so that it always has its place.
  auto add = [&](SocketSet* set, HANDLE event) {
    // A family that did not open takes no slot.
    if (!event) return;
    st->waitSets[n] = set;
    st->waitHandles[n++] = event;
  };
  add(&st->unicast, st->unicast.readEvent4);
  add(&st->unicast, st->unicast.readEvent6);
  for (InterfaceRecord* r = st->interfaces; r; r = r->next) {
    SocketSet* set = SocketsOf(r);
    if (!set) continue;
    DWORD need = (set->readEvent4 ? 1 : 0) + (set->readEvent6 ? 1 : 0);
    if (!need) continue;
    // With MAXIMUM_WAIT_OBJECTS at 64, four fixed handles and a dual-stack unicast pair leave 58
    // slots, so 29 dual-stack interfaces fit and the thirtieth is closed.
    if (n + need > MAXIMUM_WAIT_OBJECTS) {
      // No room to hear this interface: its sockets go, so that sends on it
      // fail plainly instead of talking on a link we never listen to.
      mDNS_Log("BuildWaitList: no room to wait on %s (%#a)", r->ifinfo.ifname, &r->ifinfo.ip);
      // This frees the set and clears r->sockets, so SendPacket on r returns kDNSStatusInvalid;
      // the record itself stays, so r->next is still valid.
      PlatformInterfaceSockets()->CloseSockets(r);
      continue;
    }
    add(set, set->readEvent4);
    add(set, set->readEvent6);
  }
  // Clears entries past n so none is left over from a longer earlier build.
  for (DWORD i = n; i < MAXIMUM_WAIT_OBJECTS; i++) {
    st->waitHandles[i] = nullptr;
    st->waitSets[i] = nullptr;
  }
  st->waitCount = n;
}

StatusCode Win32Platform::SendPacket(mDNS* m, const void* message, const uint8_t* end, mDNSInterfaceID interfaceID,
                                     const CoreAddress* dst, uint16_t dstPort) {
  PlatformState* st = state_;
  if (!st || !message || !end || !dst) return kDNSStatusBadParam;
  InterfaceRecord* r = nullptr;
  if (interfaceID) {
    r = RecordForID(st, interfaceID);
    if (!r) return kDNSStatusInvalid;
  }
  // A null interfaceID sends on the unicast pair; a listed record with no sockets (never opened,
  // or closed by BuildWaitList) is invalid.
  const SocketSet* set = r ? SocketsOf(r) : &st->unicast;
  if (!set) return kDNSStatusInvalid;
  sockaddr_storage sa{};
  int saLen;
  SOCKET s;
  bool toGroup;
  if (dst->type == kCoreAddrType_IPv4) {
    auto* s4 = reinterpret_cast<sockaddr_in*>(&sa);
    s4->sin_family = AF_INET;
    s4->sin_port = htons(dstPort);
    std::memcpy(&s4->sin_addr, dst->ip, 4);
    saLen = sizeof(*s4);
    s = set->sock4;
    toGroup = std::memcmp(dst->ip, kGroup4, 4) == 0;
  } else if (dst->type == kCoreAddrType_IPv6) {
    auto* s6 = reinterpret_cast<sockaddr_in6*>(&sa);
    s6->sin6_family = AF_INET6;
    s6->sin6_port = htons(dstPort);
    std::memcpy(&s6->sin6_addr, dst->ip, 16);
    // An interface send carries that interface's index as scope, which link-local destinations
    // need; the unicast pair leaves it 0.
    s6->sin6_scope_id = r ? r->index : 0;
    saLen = sizeof(*s6);
    s = set->sock6;
    toGroup = std::memcmp(dst->ip, kGroup6, 16) == 0;
  } else {
    return kDNSStatusBadParam;
  }
  // The set may hold one family only, when the other failed to open.
  if (s == INVALID_SOCKET) return kDNSStatusInvalid;
  const char* bytes = static_cast<const char*>(message);
  int len = static_cast<int>(reinterpret_cast<const char*>(end) - bytes);
  // A negative length means end lies before message.
  if (len < 0) return kDNSStatusBadParam;
  if (sendto(s, bytes, len, 0, reinterpret_cast<sockaddr*>(&sa), saLen) != SOCKET_ERROR) return 0;
  int err = WSAGetLastError();
  // For a unicast destination an unreachable network or host counts as transient; the same error
  // on a group send returns the raw Winsock code.
  if (!toGroup &&
      (err == WSAENETDOWN || err == WSAENETUNREACH || err == WSAEHOSTDOWN || err == WSAEHOSTUNREACH))
    return kDNSStatusTransient;
  return err ? static_cast<StatusCode>(err) : kDNSStatusUnknown;
}

namespace {
class RecordSockets : public InterfaceSockets {
 public:
  bool HasSocket(const InterfaceRecord* primary, int32_t family) override {
    const SocketSet* set = SocketsOf(primary);
    if (!set) return false;
    // Any family other than AF_INET is checked against the IPv6 socket.
    return (family == AF_INET ? set->sock4 : set->sock6) != INVALID_SOCKET;
  }
  // The set lives on the primary and is allocated on its first open; the address and family come
  // from record, which may be another record sharing that primary.
  void OpenSocket(InterfaceRecord* primary, const InterfaceRecord* record) override {
    PlatformState* st = Win32PlatformSupport()->State();
    if (!st) return;
    SocketSet* set = SocketsOf(primary);
    if (!set) {
      // If allocation fails the primary keeps no sockets and HasSocket keeps reporting false.
      set = static_cast<SocketSet*>(HeapAlloc(GetProcessHeap(), 0, sizeof(SocketSet)));
      if (!set) return;
      InitSocketSet(set, primary);
      primary->sockets = set;
    }
    // A failure leaves the interface without a socket of that family.
    OpenMulticastSocket(set, st->m, &record->ifinfo.ip, record->family);
  }
  void CloseSockets(InterfaceRecord* record) override {
    SocketSet* set = SocketsOf(record);
    if (!set) return;
    CloseSocketSet(set);
    record->sockets = nullptr;
    HeapFree(GetProcessHeap(), 0, set);
  }
};
}  // namespace

InterfaceSockets* PlatformInterfaceSockets() {
  // A function-local static: one shared instance, built on the first call.
  static RecordSockets sockets;
  return &sockets;
}

uint32_t PlatformIndexOfInterface(mDNS* m, mDNSInterfaceID interfaceID) {
  // The local-only ID is no record, so it is answered before the list walk.
  if (interfaceID == mDNSInterface_LocalOnly) return 0xFFFFFFFF;
  InterfaceRecord* r = RecordForID(StateOf(m), interfaceID);
  return r ? r->index : 0;
}

StatusCode PlatformInterfaceByName(mDNS* m, const char* name, mDNSInterfaceID* out) {
  PlatformState* st = StateOf(m);
  if (!st || !name || !out) return kDNSStatusNotFound;
  // Returns the first record with a matching name and a non-null InterfaceID, giving that field
  // rather than the record pointer.
  for (InterfaceRecord* r = st->interfaces; r; r = r->next)
    if (r->ifinfo.InterfaceID && std::strcmp(r->ifinfo.ifname, name) == 0) {
      *out = r->ifinfo.InterfaceID;
      return 0;
    }
  return kDNSStatusNotFound;
}

StatusCode PlatformInterfaceDetails(mDNS* m, mDNSInterfaceID interfaceID, PlatformInterfaceInfo* out) {
  InterfaceRecord* r = RecordForID(StateOf(m), interfaceID);
  if (!r || !out) return kDNSStatusNotFound;
  std::memcpy(out->name, r->ifinfo.ifname, sizeof(out->name));
  // The last byte is forced to 0, so out->name always ends in a terminator and holds at most 63
  // characters.
  out->name[sizeof(out->name) - 1] = 0;
  out->ip = r->ifinfo.ip;
  return 0;
}
