// The platform thread, the lock, start and stop, and the change watches.
#include "mdns/win32/Win32Platform.h"

#include <process.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "mdns/win32/HostIdentity.h"
#include "mdns/win32/HostSetup.h"
#include "mdns/win32/InterfaceEnumeration.h"

namespace {
constexpr char kServerParametersKey[] = "SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters";
// A change usually comes in a burst (address, then routes, then DNS): one
// rebuild after it has settled is enough.
constexpr DWORD kChangeSettleMs = 2000;
// Packets read per wake-up of one socket, so that a flood cannot keep the
// thread from its quit event or the other sockets.
constexpr int kMaxPacketsPerWake = 64;

StatusCode WindowsError(DWORD err) { return err ? static_cast<StatusCode>(err) : -6700; }

bool Quitting(PlatformState* st) { return InterlockedCompareExchange(&st->quitting, 0, 0) != 0; }

bool IsPort5353Free() {
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(5353);
  bool free = bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0;
  closesocket(s);
  return free;
}

void SetText(uint8_t* text, const char* value) {
  size_t len = std::strlen(value);
  if (len > 255) len = 255;
  text[0] = static_cast<uint8_t>(len);
  std::memcpy(text + 1, value, len);
}

void ArmAddressChange(PlatformState* st) {
  if (st->addressChangeSocket == INVALID_SOCKET || st->addressChangePending) return;
  std::memset(&st->addressChangeOverlapped, 0, sizeof(st->addressChangeOverlapped));
  st->addressChangeOverlapped.hEvent = st->addressChangeEvent;
  DWORD bytes = 0;
  int rc = WSAIoctl(st->addressChangeSocket, SIO_ADDRESS_LIST_CHANGE, nullptr, 0, nullptr, 0, &bytes,
                    &st->addressChangeOverlapped, nullptr);
  if (rc == 0 || WSAGetLastError() == WSA_IO_PENDING) st->addressChangePending = true;
}

void ArmRegistryChange(PlatformState* st) {
  if (!st->registryKey) return;
  RegNotifyChangeKeyValue(st->registryKey, TRUE, REG_NOTIFY_CHANGE_LAST_SET, st->registryChangeEvent, TRUE);
}

void SetupChangeNotifications(PlatformState* st) {
  st->addressChangeSocket = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  ArmAddressChange(st);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kServerParametersKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
    st->registryKey = key;
  ArmRegistryChange(st);
}

// Closes the address-change socket and waits for its pending notification to
// complete, so that nothing writes into the OVERLAPPED block after it is
// freed. False when it did not complete.
bool CloseAddressChangeSocket(PlatformState* st) {
  if (st->addressChangeSocket == INVALID_SOCKET) return true;
  closesocket(st->addressChangeSocket);
  st->addressChangeSocket = INVALID_SOCKET;
  if (!st->addressChangePending) return true;
  if (HasOverlappedIoCompleted(&st->addressChangeOverlapped)) return true;
  return WaitForSingleObject(st->addressChangeEvent, 2000) == WAIT_OBJECT_0 ||
         HasOverlappedIoCompleted(&st->addressChangeOverlapped);
}

// Brings the interface list in line with the system: records of addresses
// that went are retired, new ones registered, every socket reopened and the
// wait array rebuilt. Runs under the lock, at start and on the platform
// thread after a change.
void RefreshInterfaces(mDNS* m, PlatformState* st, uint32_t now) {
  std::vector<InterfaceRecord*> present;
  for (InterfaceRecord* r = st->interfaces; r; r = r->next)
    if (r->state != kInterfaceAbsent) present.push_back(r);
  MarkInterfacesAbsent(st->interfaces, now);
  bool labelChanged = false;
  if (SetupHostName(m, &st->interfaces, st->registryKey, now, &st->hostDescription, &st->hostLabel,
                    &labelChanged) != 0) {
    // Nothing could be learned: the list stays as it was rather than
    // losing every interface until the next change.
    for (InterfaceRecord* r : present) r->state = kInterfacePresent;
  }
  ClearInterfaceList(m, &st->interfaces, now, false, PlatformInterfaceSockets());
  BuildInterfaceList(m, st->interfaces, now, PlatformInterfaceSockets());
  BuildWaitList(st);
}

void HandleNetworkChange(mDNS* m, PlatformState* st, bool registry) {
  // The settling pause ends at once when the platform is told to quit.
  if (WaitForSingleObject(st->quitEvent, kChangeSettleMs) == WAIT_OBJECT_0 || Quitting(st)) {
    InterlockedExchange(&st->quitting, 1);
    return;
  }
  PlatformLock(m);
  RefreshInterfaces(m, st, PlatformUTCSeconds());
  PlatformUnlock(m);
  if (m->MainCallback) m->MainCallback(m, registry ? kDNSStatusNameChanged : kDNSStatusConfigChanged);
  if (registry) {
    ArmRegistryChange(st);
  } else {
    st->addressChangePending = false;
    ArmAddressChange(st);
  }
}

void CoreAddressFromSockaddr(const sockaddr_storage& sa, CoreAddress* addr, uint16_t* port) {
  std::memset(addr, 0, sizeof(*addr));
  if (sa.ss_family == AF_INET) {
    const auto* s4 = reinterpret_cast<const sockaddr_in*>(&sa);
    addr->type = kCoreAddrType_IPv4;
    std::memcpy(addr->ip, &s4->sin_addr, 4);
    *port = ntohs(s4->sin_port);
  } else if (sa.ss_family == AF_INET6) {
    const auto* s6 = reinterpret_cast<const sockaddr_in6*>(&sa);
    addr->type = kCoreAddrType_IPv6;
    std::memcpy(addr->ip, &s6->sin6_addr, 16);
    *port = ntohs(s6->sin6_port);
  }
}

// One packet from the socket into the buffer. Returns the byte count, or a
// negative value when nothing more can be read.
int ReceivePacket(SOCKET sock, LPFN_WSARECVMSG recvMsg, int family, uint8_t* buffer, int size,
                  sockaddr_storage* from, CoreAddress* dst, bool* knownIndex, uint32_t* ifIndex) {
  std::memset(from, 0, sizeof(*from));
  std::memset(dst, 0, sizeof(*dst));
  *knownIndex = false;
  *ifIndex = 0;
  if (!recvMsg) {
    int fromLen = sizeof(*from);
    int n = recvfrom(sock, reinterpret_cast<char*>(buffer), size, 0, reinterpret_cast<sockaddr*>(from), &fromLen);
    if (n == SOCKET_ERROR) return -1;
    // Without the destination we take it to be the group of the family.
    if (family == AF_INET) {
      dst->type = kCoreAddrType_IPv4;
      const uint8_t g[4] = {224, 0, 0, 251};
      std::memcpy(dst->ip, g, 4);
    } else {
      dst->type = kCoreAddrType_IPv6;
      const uint8_t g[16] = {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB};
      std::memcpy(dst->ip, g, 16);
    }
    return n;
  }
  alignas(8) char control[1024];
  WSABUF data;
  data.buf = reinterpret_cast<char*>(buffer);
  data.len = static_cast<ULONG>(size);
  WSAMSG msg{};
  msg.name = reinterpret_cast<sockaddr*>(from);
  msg.namelen = sizeof(*from);
  msg.lpBuffers = &data;
  msg.dwBufferCount = 1;
  msg.Control.buf = control;
  msg.Control.len = sizeof(control);
  DWORD received = 0;
  if (recvMsg(sock, &msg, &received, nullptr, nullptr) != 0) return -1;
  if (msg.Control.len < sizeof(WSACMSGHDR)) return kDNSStatusUnknown;
  if (msg.dwFlags & MSG_CTRUNC) return kDNSStatusBadFlags;
  // Walk the control blocks by hand, each bounded by what was received.
  const char* p = control;
  const char* limit = control + (msg.Control.len < sizeof(control) ? msg.Control.len : sizeof(control));
  while (static_cast<size_t>(limit - p) >= sizeof(WSACMSGHDR)) {
    const auto* h = reinterpret_cast<const WSACMSGHDR*>(p);
    if (h->cmsg_len < sizeof(WSACMSGHDR) || h->cmsg_len > static_cast<size_t>(limit - p)) break;
    const char* body = reinterpret_cast<const char*>(WSA_CMSG_DATA(h));
    if (static_cast<size_t>(body - p) > h->cmsg_len) break;
    size_t bodyLen = h->cmsg_len - (body - p);
    if (h->cmsg_level == IPPROTO_IP && h->cmsg_type == IP_PKTINFO && bodyLen >= sizeof(IN_PKTINFO)) {
      IN_PKTINFO info;
      std::memcpy(&info, body, sizeof(info));
      dst->type = kCoreAddrType_IPv4;
      std::memcpy(dst->ip, &info.ipi_addr, 4);
      *ifIndex = info.ipi_ifindex;
      *knownIndex = true;
    } else if (h->cmsg_level == IPPROTO_IPV6 && h->cmsg_type == IPV6_PKTINFO && bodyLen >= sizeof(IN6_PKTINFO)) {
      IN6_PKTINFO info;
      std::memcpy(&info, body, sizeof(info));
      dst->type = kCoreAddrType_IPv6;
      std::memcpy(dst->ip, &info.ipi6_addr, 16);
      *ifIndex = info.ipi6_ifindex;
      *knownIndex = true;
    }
    // The aligned step may pass the end of the last block: stop there
    // rather than let the remaining length wrap.
    const size_t step = WSA_CMSGHDR_ALIGN(h->cmsg_len);
    if (step > static_cast<size_t>(limit - p)) break;
    p += step;
  }
  return static_cast<int>(received);
}

void ReadSocketPackets(mDNS* m, PlatformState* st, SocketSet* set, int family) {
  SOCKET sock = family == AF_INET ? set->sock4 : set->sock6;
  LPFN_WSARECVMSG recvMsg = family == AF_INET ? set->recvMsg4 : set->recvMsg6;
  if (sock == INVALID_SOCKET) return;
  for (int i = 0; i < kMaxPacketsPerWake && !Quitting(st); i++) {
    sockaddr_storage from;
    CoreAddress dst;
    bool knownIndex;
    uint32_t ifIndex;
    int n = ReceivePacket(sock, recvMsg, family, reinterpret_cast<uint8_t*>(&m->imsg), sizeof(m->imsg), &from,
                          &dst, &knownIndex, &ifIndex);
    if (n < 0) break;
    if (from.ss_family != AF_INET && from.ss_family != AF_INET6) continue;
    CoreAddress src;
    uint16_t srcPort = 0;
    CoreAddressFromSockaddr(from, &src, &srcPort);
    bool toGroup = IsMulticastGroupAddress(&dst);
    // Under the lock: the interface list changes on this thread only, but
    // client threads read it through the look-ups.
    PlatformLock(m);
    mDNSInterfaceID id = InterfaceForPacket(st, set, family, toGroup, knownIndex, ifIndex);
    bool drop = toGroup && !id;
    PlatformUnlock(m);
    if (drop) continue;
    const uint8_t* end = reinterpret_cast<const uint8_t*>(&m->imsg) + n;
    mDNSCoreReceive(m, &m->imsg, end, &src, srcPort, &dst, 5353, id);
  }
}

// The wait reports only the lowest signalled handle: under steady traffic on
// one socket (or steady wake-ups from client calls) the others would never
// be read. So every socket whose event is set is served in turn.
void ReadSignalledSockets(mDNS* m, PlatformState* st, DWORD first) {
  for (DWORD i = kWaitFixedHandles; i < st->waitCount && !Quitting(st); i++) {
    SocketSet* set = st->waitSets[i];
    if (!set) continue;
    if (i != first && WaitForSingleObject(st->waitHandles[i], 0) != WAIT_OBJECT_0) continue;
    ReadSocketPackets(m, st, set, st->waitHandles[i] == set->readEvent4 ? AF_INET : AF_INET6);
  }
}

unsigned __stdcall PlatformThreadMain(void* arg) {
  PlatformState* st = static_cast<PlatformState*>(arg);
  mDNS* m = st->m;
  try {
    while (!Quitting(st)) {
      int32_t now = mDNS_TimeNow(m);
      int32_t next = mDNS_Execute(m);
      if (Quitting(st)) break;
      DWORD result = WaitForMultipleObjects(st->waitCount, st->waitHandles, FALSE, PlatformWaitTimeout(now, next));
      if (Quitting(st)) break;
      if (result == WAIT_TIMEOUT) continue;
      if (result >= WAIT_OBJECT_0 + st->waitCount) {
        // The wait itself failed; do not spin.
        Sleep(10);
        continue;
      }
      DWORD i = result - WAIT_OBJECT_0;
      if (i == kWaitQuit) break;
      if (i == kWaitAddressChange) {
        HandleNetworkChange(m, st, false);
      } else if (i == kWaitRegistryChange) {
        HandleNetworkChange(m, st, true);
      } else {
        ReadSignalledSockets(m, st, i);
      }
    }
  } catch (...) {
    // Nothing may escape a thread's entry; the core is left as it was.
  }
  return 0;
}

void ReleaseState(PlatformState* st) {
  if (st->thread) CloseHandle(st->thread);
  CloseSocketSet(&st->unicast);
  bool overlappedDone = CloseAddressChangeSocket(st);
  if (st->registryKey) RegCloseKey(st->registryKey);
  HANDLE* events[] = {&st->quitEvent, &st->wakeEvent, &st->addressChangeEvent, &st->registryChangeEvent};
  for (HANDLE* e : events)
    if (*e) CloseHandle(*e);
  if (st->lockInitialized) DeleteCriticalSection(&st->lock);
  if (st->winsockStarted) WSACleanup();
  // A notification that never completed may still be written by the system:
  // its block is kept.
  if (overlappedDone) HeapFree(GetProcessHeap(), 0, st);
}
}  // namespace

DWORD PlatformWaitTimeout(int32_t now, int32_t next) {
  int32_t diff = TimeDiff(next, now);
  if (diff <= 0) return 0;
  // The product in milliseconds is capped where it would pass 31 bits.
  int64_t scaled = diff >= 2147484 ? 0x7FFFFFFF : static_cast<int64_t>(diff) * 1000;
  return static_cast<DWORD>(scaled / PlatformTicksPerSecond);
}

mDNSInterfaceID InterfaceForPacket(PlatformState* st, const SocketSet* set, int family, bool toGroup,
                                   bool knownIndex, uint32_t ifIndex) {
  if (toGroup) {
    InterfaceRecord* owner = set->owner;
    if (!owner || owner->state == kInterfaceAbsent || !owner->ifinfo.InterfaceID) return nullptr;
    uint32_t ownerIndex = family == AF_INET ? owner->ipv4Index : owner->index;
    if (knownIndex && ifIndex != ownerIndex) return nullptr;
    return owner->ifinfo.InterfaceID;
  }
  if (!knownIndex) return set->owner ? set->owner->ifinfo.InterfaceID : nullptr;
  for (InterfaceRecord* r = st->interfaces; r; r = r->next) {
    if (r->state == kInterfaceAbsent || !r->ifinfo.InterfaceID) continue;
    if (family == AF_INET6 ? r->index == ifIndex : r->ipv4Index == ifIndex) return r->ifinfo.InterfaceID;
  }
  return nullptr;
}

StatusCode Win32Platform::Start(mDNS* m) {
  if (leaked_) {
    // An earlier thread outlived its Stop: its state is freed only once it
    // has ended, and until then no second platform may start.
    if (WaitForSingleObject(leaked_->thread, 0) != WAIT_OBJECT_0) return kDNSStatusBadState;
    if (state_ == leaked_) state_ = nullptr;
    ReleaseState(leaked_);
    leaked_ = nullptr;
  }
  if (state_) return kDNSStatusAlreadyRegistered;
  auto* st = static_cast<PlatformState*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PlatformState)));
  if (!st) return kDNSStatusNoMemory;
  st->m = m;
  InitSocketSet(&st->unicast, nullptr);
  st->addressChangeSocket = INVALID_SOCKET;
  state_ = st;

  StatusCode err = 0;
  WSADATA wsa;
  int rc = WSAStartup(MAKEWORD(2, 2), &wsa);
  if (rc != 0) {
    err = WindowsError(rc);
  } else {
    st->winsockStarted = true;
    InitializeCriticalSection(&st->lock);
    st->lockInitialized = true;
    HANDLE* events[] = {&st->quitEvent, &st->wakeEvent, &st->addressChangeEvent, &st->registryChangeEvent};
    for (HANDLE* e : events) {
      *e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
      if (!*e && !err) err = WindowsError(GetLastError());
    }
  }
  // The thread is made before the sockets and interfaces, so that its
  // start-up in the system (milliseconds under Wine) overlaps theirs instead
  // of delaying the first query. It enters the core only through the lock,
  // which the start holds until the interfaces and the wait array are ready.
  bool holdingLock = false;
  if (!err) {
    EnterCriticalSection(&st->lock);
    holdingLock = true;
    unsigned id = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, PlatformThreadMain, st, CREATE_SUSPENDED, &id);
    if (!h) {
      err = WindowsError(GetLastError());
    } else {
      st->thread = reinterpret_cast<HANDLE>(h);
      st->threadId = id;
      ResumeThread(st->thread);
    }
  }
  if (!err) {
    m->PortIs5353Free = IsPort5353Free();
    char text[256];
    BuildWindowsVersionText(text, sizeof(text));
    SetText(m->HINFOText1, text);
    std::snprintf(text, sizeof(text), "Echowell (%s %s)", __DATE__, __TIME__);
    SetText(m->HINFOText2, text);
    SetupChangeNotifications(st);

    // The unicast pair: a family that cannot be set up is done without.
    if (OpenMulticastSocket(&st->unicast, m, nullptr, AF_INET) == 0) {
      sockaddr_in sa{};
      int len = sizeof(sa);
      if (getsockname(st->unicast.sock4, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        err = WindowsError(WSAGetLastError());
      else
        m->UnicastSocketPort4 = ntohs(sa.sin_port);
    }
    if (!err && OpenMulticastSocket(&st->unicast, m, nullptr, AF_INET6) == 0) {
      sockaddr_in6 sa{};
      int len = sizeof(sa);
      if (getsockname(st->unicast.sock6, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        err = WindowsError(WSAGetLastError());
      else
        m->UnicastSocketPort6 = ntohs(sa.sin6_port);
    }
  }
  if (!err) RefreshInterfaces(m, st, UTCSeconds());
  // The thread may run from here on; on a failure it sees the quit event.
  if (holdingLock) LeaveCriticalSection(&st->lock);
  if (err) {
    Stop(m);
    return err;
  }
  mDNS_CompleteSetUp(m, 0);
  return 0;
}

void Win32Platform::Stop(mDNS* m) {
  PlatformState* st = state_;
  if (!st || st == leaked_) return;
  InterlockedExchange(&st->quitting, 1);
  if (st->quitEvent) SetEvent(st->quitEvent);
  if (st->thread && WaitForSingleObject(st->thread, stopWait_) != WAIT_OBJECT_0) {
    // The thread is still inside the core or a callback. Everything it may
    // touch stays: sockets, events, the lock, the interface records. The
    // next Start frees it once the thread has gone.
    leaked_ = st;
    return;
  }
  uint32_t now = UTCSeconds();
  MarkInterfacesAbsent(st->interfaces, now);
  ClearInterfaceList(m, &st->interfaces, now, true, PlatformInterfaceSockets());
  UnloadInterfaceEnumeration();
  state_ = nullptr;
  ReleaseState(st);
}

void Win32Platform::Lock(mDNS*) {
  PlatformState* st = state_;
  if (st && st->lockInitialized) EnterCriticalSection(&st->lock);
}

void Win32Platform::Unlock(mDNS*) {
  PlatformState* st = state_;
  if (!st || !st->lockInitialized) return;
  // A client call may have added work: the thread recomputes its wait.
  if (GetCurrentThreadId() != st->threadId && st->wakeEvent) SetEvent(st->wakeEvent);
  LeaveCriticalSection(&st->lock);
}

int32_t Win32Platform::RawTime() { return static_cast<int32_t>(GetTickCount()); }

uint32_t Win32Platform::UTCSeconds() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  uint64_t t = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<uint32_t>((t - 116444736000000000ULL) / 10000000ULL);
}

uint32_t Win32Platform::InterfaceIndexForID(mDNS* m, mDNSInterfaceID interfaceID) {
  return PlatformIndexOfInterface(m, interfaceID);
}

Win32Platform* Win32PlatformSupport() {
  static Win32Platform platform;
  return &platform;
}
