#include "Win32Harness.h"

#include <cstring>

namespace {
// Each dot-separated piece is written as its length byte and its text, and a zero byte ends the
// name. "_http._tcp" becomes 5 _http 4 _tcp 0. A trailing dot adds no empty label, because the
// loop stops at the end of the text.
void PutName(std::vector<uint8_t>* out, const char* dotted) {
  std::string text(dotted);
  size_t start = 0;
  while (start < text.size()) {
    size_t dot = text.find('.', start);
    if (dot == std::string::npos) dot = text.size();
    out->push_back(static_cast<uint8_t>(dot - start));
    out->insert(out->end(), text.begin() + start, text.begin() + dot);
    start = dot + 1;
  }
  out->push_back(0);
}

// Big-endian, as DNS fields are on the wire.
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v >> 16));
  Put16(out, static_cast<uint16_t>(v));
}

// Context is the PlatformCore passed to mDNS_BeginBrowse in Browse. The target is filled in only
// for PTR answers that have rdata, so other answers carry an empty target. The event is appended
// before eventArrived is set, so a waiter that wakes up always finds it.
void BrowseCallback(mDNS*, MulticastQuestion* q, const ResourceRecord* answer, int added) {
  auto* core = static_cast<PlatformCore*>(q->Context);
  BrowseEvent e{answer->InterfaceID, added, ""};
  if (answer->rrtype == kDNSType_PTR && answer->rdata) {
    char text[kMaxEscapedNameText];
    if (NameToText(&answer->rdata->u.name, text, sizeof(text), 0)) e.target = text;
  }
  if (core->onAnswer) core->onAnswer(core);
  {
    std::lock_guard<std::mutex> lock(core->mutex);
    core->events.push_back(e);
  }
  SetEvent(core->eventArrived);
}
void MainCallback(mDNS*, StatusCode status);
// The status callback gets no context, so the core that should receive it is kept here.
PlatformCore* gMainCore = nullptr;

void MainCallback(mDNS*, StatusCode status) {
  PlatformCore* core = gMainCore;
  if (!core) return;
  {
    std::lock_guard<std::mutex> lock(core->mutex);
    core->mainStatuses.push_back(status);
  }
  SetEvent(core->eventArrived);
}
}  // namespace

std::vector<uint8_t> BrowseAnswer(const char* type, const char* instance, uint32_t ttl) {
  // The DNS header has ID 0, flags 0x84 0x00 (a response with the authoritative bit set), no
  // questions, one answer and no other records.
  std::vector<uint8_t> out = {0, 0, 0x84, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  PutName(&out, type);
  Put16(&out, kDNSType_PTR);
  Put16(&out, kDNSClass_IN);
  Put32(&out, ttl);
  std::vector<uint8_t> rdata;
  PutName(&rdata, (std::string(instance) + "." + type).c_str());
  // RDLENGTH is the length of the encoded instance.type name that follows.
  Put16(&out, static_cast<uint16_t>(rdata.size()));
  out.insert(out.end(), rdata.begin(), rdata.end());
  return out;
}

WSADATA* EnsureWinsock() {
  static WSADATA data;
  // A function-local static, so WSAStartup runs once per process; later calls only report whether
  // that first start worked.
  static bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  return started ? &data : nullptr;
}

DWORD ProcessHandleCount() {
  typedef BOOL(WINAPI * Fn)(HANDLE, PDWORD);
  // Looked up at run time. The count is 0 when the function is missing or the call fails.
  static Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetProcessHandleCount")));
  DWORD count = 0;
  if (!fn || !fn(GetCurrentProcess(), &count)) return 0;
  return count;
}

PeerSocket::PeerSocket(const char* interfaceAddress, bool join) {
  EnsureWinsock();
  sock_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (sock_ == INVALID_SOCKET) return;
  in_addr ifa;
  ifa.s_addr = inet_addr(interfaceAddress);
  DWORD on = 1;
  bool ok = true;
  // Joining binds port 5353 with SO_REUSEADDR so this socket can share the port with the core,
  // then adds group membership on the given interface. Each step runs only if the ones before it
  // worked.
  if (join) {
    ok = setsockopt(sock_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<char*>(&on), sizeof(on)) == 0;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(5353);
    ok = ok && bind(sock_, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0;
    ip_mreq mreq{};
    mreq.imr_multiaddr.s_addr = inet_addr("224.0.0.251");
    mreq.imr_interface = ifa;
    ok = ok && setsockopt(sock_, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<char*>(&mreq), sizeof(mreq)) == 0;
  }
  ok = ok && setsockopt(sock_, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<char*>(&ifa), sizeof(ifa)) == 0;
  // Loopback is on so the other sockets on this host receive this socket's sends.
  ok = ok && setsockopt(sock_, IPPROTO_IP, IP_MULTICAST_LOOP, reinterpret_cast<char*>(&on), sizeof(on)) == 0;
  // On any failure the socket is closed and left as INVALID_SOCKET.
  if (!ok) {
    closesocket(sock_);
    sock_ = INVALID_SOCKET;
  }
}

PeerSocket::~PeerSocket() {
  if (sock_ != INVALID_SOCKET) closesocket(sock_);
}

bool PeerSocket::SendToGroup(const std::vector<uint8_t>& bytes) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(5353);
  sa.sin_addr.s_addr = inet_addr("224.0.0.251");
  // True only when the whole datagram was sent.
  return sendto(sock_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
                reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == static_cast<int>(bytes.size());
}

std::vector<uint8_t> PeerSocket::Receive(DWORD timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(sock_, &set);
  // The timeout in milliseconds becomes seconds plus microseconds: 1500 gives {1, 500000}.
  timeval tv{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
  // A timeout or an error from select gives an empty result, just as a failed recv does.
  if (select(0, &set, nullptr, nullptr, &tv) != 1) return {};
  std::vector<uint8_t> buffer(9000);
  int n = recv(sock_, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0);
  if (n <= 0) return {};
  buffer.resize(n);
  return buffer;
}

PlatformCore::PlatformCore() : m(new mDNS), storage(kCacheSlots) {
  // The event is auto-reset and starts unsignaled.
  eventArrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

PlatformCore::~PlatformCore() {
  Close();
  CloseHandle(eventArrived);
}

StatusCode PlatformCore::Start(bool advertise) {
  gMainCore = this;
  startStatus =
      mDNS_SetUpCore(m.get(), Win32PlatformSupport(), storage.data(), kCacheSlots, advertise, MainCallback, nullptr);
  // Close does its work only when Start succeeded.
  started_ = startStatus == 0;
  return startStatus;
}

void PlatformCore::Close() {
  if (!started_) return;
  // The browse is stopped before the core is closed.
  StopBrowse();
  mDNS_Close(m.get());
  started_ = false;
  if (gMainCore == this) gMainCore = nullptr;
}

StatusCode PlatformCore::Browse(const char* type) {
  DomainName t{}, d{};
  NameFromDottedText(&t, type);
  NameFromDottedText(&d, "local.");
  StatusCode err = mDNS_BeginBrowse(m.get(), &question, &t, &d, mDNSInterface_Any, false, BrowseCallback, this);
  browsing = err == 0;
  return err;
}

void PlatformCore::StopBrowse() {
  if (browsing) mDNS_StopQuery(m.get(), &question);
  browsing = false;
}

// The count is checked under the lock, and the wait lasts only for the time left. Because the
// event auto-resets, each wakeup leads to one more check. Unsigned tick arithmetic keeps the
// elapsed time right across a GetTickCount wrap.
bool PlatformCore::WaitForEvents(size_t count, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (events.size() >= count) return true;
    }
    DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    WaitForSingleObject(eventArrived, timeoutMs - spent);
  }
}

bool PlatformCore::WaitForMainStatus(StatusCode status, DWORD timeoutMs, size_t count) {
  DWORD start = GetTickCount();
  for (;;) {
    if (MainStatusCount(status) >= count) return true;
    DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    WaitForSingleObject(eventArrived, timeoutMs - spent);
  }
}

size_t PlatformCore::MainStatusCount(StatusCode status) {
  std::lock_guard<std::mutex> lock(mutex);
  size_t n = 0;
  for (StatusCode s : mainStatuses) n += s == status;
  return n;
}

std::vector<BrowseEvent> PlatformCore::Events() {
  std::lock_guard<std::mutex> lock(mutex);
  return events;
}

std::vector<InterfaceRecord*> PlatformCore::Registered(int family) {
  std::vector<InterfaceRecord*> out;
  PlatformLock(m.get());
  // Under the platform lock, only records that have an InterfaceID and the requested family are
  // collected.
  if (PlatformState* st = state())
    for (InterfaceRecord* r = st->interfaces; r; r = r->next)
      if (r->ifinfo.InterfaceID && r->family == family) out.push_back(r);
  PlatformUnlock(m.get());
  return out;
}
