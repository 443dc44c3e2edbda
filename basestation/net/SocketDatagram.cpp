// Datagram sends and receives for the legacy station probe.
#include "basestation/net/SocketDatagram.h"

#include <cstring>
#include <string>

#include "basestation/core/TextParsers.h"
#include "basestation/net/SocketPlatform.h"

namespace {

const char kAllHostsGroup[] = "224.0.0.1";

// Passes the OS error code through as the status. When the OS reports 0 for a failed call,
// kGenericErr is returned instead, so the caller still sees a failure.
StatusCode LastErrorOrGeneric() {
  int err = OsLastSocketError();
  return err != 0 ? static_cast<StatusCode>(err) : kGenericErr;
}

// The first send gives the socket its local port; a socket that is already
// bound (by an earlier send) keeps it.
bool IsBound(OsSocket s) {
  // An unbound datagram socket reports either port 0 or an error here; both count as unbound, so
  // the caller binds before sending.
  sockaddr_in local;
  OsSockLen length = sizeof local;
  std::memset(&local, 0, sizeof local);
  if (getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
  return local.sin_port != 0;
}

// Binds to every local interface with port 0, so the OS chooses the local port. Replies to later
// sends all come back to that port, because an already-bound socket is never bound again.
StatusCode BindForDatagrams(OsSocket s, uint32_t options) {
  sockaddr_in any;
  std::memset(&any, 0, sizeof any);
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = 0;
  if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return LastErrorOrGeneric();
  if (options & kSocketOptionKeep) {
    // Stations may answer to the all-hosts group. Hosts are members of it
    // already (Linux even refuses the join), so a failure changes nothing.
    ip_mreq group;
    std::memset(&group, 0, sizeof group);
    group.imr_multiaddr.s_addr = inet_addr(kAllHostsGroup);
    group.imr_interface.s_addr = htonl(INADDR_ANY);
    // The result of this call is ignored on purpose, so a failed join never fails the send.
    setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&group), sizeof group);
  }
  return kNoErr;
}

// Reads 1 to 5 ASCII digits; an empty or longer text fails. Five digits stay below 100000, so the
// value cannot overflow before the limit check. For example, "8080" gives 8080, while "70000"
// fails against 0xFFFF.
bool ParseDecimal(const char* begin, const char* end, uint32_t limit, uint32_t* out) {
  if (begin == end || end - begin > 5) return false;
  uint32_t value = 0;
  for (const char* p = begin; p != end; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<uint32_t>(*p - '0');
  }
  if (value > limit) return false;
  *out = value;
  return true;
}

}  // namespace

StatusCode ParseIPv4AndPort(const char* text, uint32_t* outAddress, uint16_t* outPort, bool* hadPort) {
  if (text == nullptr) return kParamErr;
  // Only the text before the first colon is the dotted quad; everything after it must be the port.
  const char* colon = std::strchr(text, ':');
  const char* end = colon != nullptr ? colon : text + std::strlen(text);
  uint8_t quad[4];
  if (!ParseIPv4Text(text, static_cast<size_t>(end - text), quad)) return kMalformedErr;
  uint32_t address = (uint32_t(quad[0]) << 24) | (uint32_t(quad[1]) << 16) | (uint32_t(quad[2]) << 8) | quad[3];
  uint32_t port = 0;
  if (colon != nullptr && !ParseDecimal(colon + 1, colon + std::strlen(colon), 0xFFFF, &port))
    return kMalformedErr;
  if (outAddress != nullptr) *outAddress = address;
  // The caller's port is left untouched when the text has none, so a default it stored beforehand
  // survives.
  if (colon != nullptr && outPort != nullptr) *outPort = static_cast<uint16_t>(port);
  if (hadPort != nullptr) *hadPort = colon != nullptr;
  return kNoErr;
}

StatusCode LookupHostIPv4(const char* hostName, uint32_t entry, uint32_t* outAddress) {
  if (hostName == nullptr) return kParamErr;
  hostent* answer = gethostbyname(hostName);
  if (answer == nullptr) return kSocketHostNotFoundErr;
  if (answer->h_addrtype != AF_INET || answer->h_length != 4 || answer->h_addr_list == nullptr)
    return kSocketNoSuchEntryErr;
  // h_addr_list ends with a null entry. Every slot up to entry is checked so that the read never
  // runs past that end; asking for entry 2 needs three addresses.
  for (uint32_t i = 0; i <= entry; ++i)
    if (answer->h_addr_list[i] == nullptr) return kSocketNoSuchEntryErr;
  if (outAddress != nullptr) {
    uint32_t network;
    // The resolver's bytes are in network order, so ntohl turns them into host order.
    std::memcpy(&network, answer->h_addr_list[entry], 4);
    *outAddress = ntohl(network);
  }
  return kNoErr;
}

StatusCode ResolveIPv4HostPort(const char* text, uint32_t* outAddress, uint16_t* outPort) {
  if (text == nullptr || outAddress == nullptr) return kParamErr;
  if (SocketsInitialize() != kNoErr) return kSocketStartupErr;
  // A dotted quad, with or without a port, is taken without any lookup. Any other text, including
  // a quad with a malformed port, goes on to name resolution below.
  if (ParseIPv4AndPort(text, outAddress, outPort, nullptr) == kNoErr) return kNoErr;

  std::string host(text);
  uint16_t port = 0;
  bool hasPort = false;
  std::string::size_type colon = host.find(':');
  if (colon != std::string::npos) {
    uint32_t value;
    const char* digits = text + colon + 1;
    if (!ParseDecimal(digits, digits + std::strlen(digits), 0xFFFF, &value)) return kMalformedErr;
    port = static_cast<uint16_t>(value);
    hasPort = true;
    // Cutting at the colon leaves just the name, so ":5000" becomes an empty host with port 5000.
    host.resize(colon);
  }
  if (host.empty()) {
    // With an empty name, this computer's own host name is resolved. The last byte is forced to
    // the terminator because a truncated name may lack one.
    char own[256];
    if (gethostname(own, sizeof own) != 0) return LastErrorOrGeneric();
    own[sizeof own - 1] = '\0';
    host = own;
  }
  // Only the resolver's first address is used.
  StatusCode err = LookupHostIPv4(host.c_str(), 0, outAddress);
  if (err != kNoErr) return err;
  if (hasPort && outPort != nullptr) *outPort = port;
  return kNoErr;
}

StatusCode SocketSendDatagram(SocketObject* object, uint32_t flags, int32_t timeoutMs,
                              const char* host, uint16_t defaultPort, size_t size, const void* data,
                              size_t* outSent) {
  if (flags != 0) return kSocketBadOptionErr;
  if (object == nullptr || object->handle == kInvalidSocketHandle) return kSocketBadArgErr;
  // 65507 is the largest UDP payload over IPv4: 65535 minus the 20-byte IP header and the 8-byte
  // UDP header.
  if (host == nullptr || (data == nullptr && size != 0) || size > 65507) return kParamErr;
  uint32_t address = 0;
  // The port starts as defaultPort, and ResolveIPv4HostPort overwrites it only when the text names
  // one.
  uint16_t port = defaultPort;
  StatusCode err = ResolveIPv4HostPort(host, &address, &port);
  if (err != kNoErr) return err;

  OsSocket s = OsFromHandle(object->handle);
  if (!IsBound(s)) {
    err = BindForDatagrams(s, object->options);
    if (err != kNoErr) return err;
  }
  sockaddr_in to;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address);
  to.sin_port = htons(port);
  // A datagram socket is always writable in practice; the time-out is only
  // a guard against a send buffer that never drains.
  if (timeoutMs != kSocketNoTimeout && timeoutMs != 0 && OsSelectable(s)) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // A negative time-out waits 1 ms, and 2500 ms becomes a timeval of 2 s and 500000 µs. Both
    // kSocketNoTimeout and 0 skip the wait and send at once.
    int32_t ms = timeoutMs < 0 ? 1 : timeoutMs;
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    // A select that times out or fails returns kSocketWaitErr before anything is sent.
    if (select(OsSelectWidth(s), nullptr, &set, nullptr, &tv) <= 0) return kSocketWaitErr;
  }
  int n = sendto(s, static_cast<const char*>(data), static_cast<int>(size), kOsSendFlags,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (n < 0) return LastErrorOrGeneric();
  if (outSent != nullptr) *outSent = static_cast<size_t>(n);
  return kNoErr;
}

StatusCode SocketRecvFromTimeout(SocketHandle handle, int32_t timeoutMs, size_t size, void* buffer,
                                 SocketAddressRecord* outSender, size_t* outLength) {
  OsSocket s = OsFromHandle(handle);
  // The limit of 0x7FFFFFFF keeps size within the int count that the Winsock recvfrom takes.
  if (s == kOsInvalidSocket || (buffer == nullptr && size != 0) || size > 0x7FFFFFFF) return kSocketBadArgErr;
  if (timeoutMs != kSocketNoTimeout) {
    if (!OsSelectable(s)) return kGenericErr;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    int32_t ms = timeoutMs < 0 ? 1 : timeoutMs;
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    int ready = select(OsSelectWidth(s), &set, nullptr, nullptr, &tv);
    if (ready <= 0) return kSocketWaitErr;
    // Even when select reports a ready socket, this one may not be in the set, so that case is
    // reported separately.
    if (!FD_ISSET(s, &set)) return kSocketNotReadyErr;
  }
  sockaddr_in from;
  OsSockLen fromLength = sizeof from;
  std::memset(&from, 0, sizeof from);
  bool tooLarge = false;
#ifdef _WIN32
  int n = recvfrom(s, static_cast<char*>(buffer), static_cast<int>(size), 0,
                   reinterpret_cast<sockaddr*>(&from), &fromLength);
  if (n < 0) {
    // Winsock fills the buffer, drops the rest and fails the call.
    if (WSAGetLastError() != WSAEMSGSIZE) return kSocketWaitErr;
    tooLarge = true;
    // Winsock has filled the whole buffer, so the length reported is size.
    n = static_cast<int>(size);
  }
#else
  // MSG_TRUNC makes the result the datagram's whole length, so an oversized
  // one is seen as such rather than silently cut to the buffer.
  ssize_t n = recvfrom(s, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
  if (n < 0) return kSocketWaitErr;
  if (static_cast<size_t>(n) > size) {
    tooLarge = true;
    // For example, a 1500-byte datagram read into 1024 bytes reports 1024 and then kSizeErr.
    n = static_cast<ssize_t>(size);
  }
#endif
  if (outSender != nullptr) {
    outSender->kind = kSocketAddressKindIPv4;
    // kind is always IPv4. A sender that is not AF_INET leaves address and port as 0.
    outSender->address = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
    outSender->port = from.sin_family == AF_INET ? ntohs(from.sin_port) : 0;
  }
  if (outLength != nullptr) *outLength = static_cast<size_t>(n);
  return tooLarge ? kSizeErr : kNoErr;
}

StatusCode SocketReceiveDatagram(SocketObject* object, uint32_t flags, int32_t timeoutMs, size_t size,
                                 void* buffer, SocketAddressRecord* outSender, size_t* outLength) {
  if (object == nullptr || object->handle == kInvalidSocketHandle) return kSocketBadArgErr;
  if (flags != 0) return kSocketBadOptionErr;
  // A negative time-out becomes a 1 ms wait. A time-out of 0 becomes kSocketNoTimeout, which skips
  // select so that recvfrom blocks until a datagram comes.
  int32_t wait = timeoutMs < 0 ? 1 : (timeoutMs == 0 ? kSocketNoTimeout : timeoutMs);
  return SocketRecvFromTimeout(object->handle, wait, size, buffer, outSender, outLength);
}

StatusCode SocketCloseHandle(SocketObject* object, uint32_t flags) {
  if (flags != 0) return kSocketBadOptionErr;
  if (object == nullptr || object->handle == kInvalidSocketHandle) return kSocketBadArgErr;
  // Only the OS socket is closed, and the object stays with the caller. Marking the handle invalid
  // makes later sends, receives and closes on this object return kSocketBadArgErr.
  OsCloseSocket(OsFromHandle(object->handle));
  object->handle = kInvalidSocketHandle;
  return kNoErr;
}
