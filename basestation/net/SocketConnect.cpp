// Connecting: one address with a time-out, and a comma-separated list of
// numeric addresses and host names tried in order.
#include "basestation/net/SocketPlatform.h"

#include <cstdio>
#include <cstring>

#include "basestation/core/TextParsers.h"
#include "basestation/net/Sockets.h"

namespace {

StatusCode LastErrorOrGeneric() {
  // Falls back to kGenericErr so that a failure never reports kNoErr when the system kept no error
  // code.
  int err = OsLastSocketError();
  return err != 0 ? static_cast<StatusCode>(err) : kGenericErr;
}

#ifdef _WIN32
// getaddrinfo is looked up at run time so that the programs still start on
// systems whose ws2_32 lacks it.
typedef int(WSAAPI* GetAddrInfoFunction)(const char*, const char*, const ADDRINFOA*, ADDRINFOA**);
typedef void(WSAAPI* FreeAddrInfoFunction)(ADDRINFOA*);
typedef ADDRINFOA AddrInfo;

struct AddrInfoEntryPoints {
  GetAddrInfoFunction getAddrInfo = nullptr;
  FreeAddrInfoFunction freeAddrInfo = nullptr;
  // Uses ws2_32 if it is already loaded and loads it otherwise. If the library or either function
  // cannot be found, that pointer stays null.
  AddrInfoEntryPoints() {
    HMODULE ws2 = GetModuleHandleW(L"ws2_32.dll");
    if (ws2 == nullptr) ws2 = LoadLibraryW(L"ws2_32.dll");
    if (ws2 == nullptr) return;
    getAddrInfo = reinterpret_cast<GetAddrInfoFunction>(
        reinterpret_cast<void*>(GetProcAddress(ws2, "getaddrinfo")));
    freeAddrInfo = reinterpret_cast<FreeAddrInfoFunction>(
        reinterpret_cast<void*>(GetProcAddress(ws2, "freeaddrinfo")));
  }
};

const AddrInfoEntryPoints& EntryPoints() {
  // This is a function-local static, so the lookup runs only on first use, and the language makes
  // that first initialization happen once even across threads.
  static const AddrInfoEntryPoints points;
  return points;
}

int ResolveName(const char* name, const char* port, const AddrInfo* hints, AddrInfo** out) {
  const AddrInfoEntryPoints& p = EntryPoints();
  // Both entry points are required, so that any list that is obtained can also be freed. With
  // either missing, every host name fails to resolve, while numeric addresses still connect.
  if (p.getAddrInfo == nullptr || p.freeAddrInfo == nullptr) return kNotFoundErr;
  return p.getAddrInfo(name, port, hints, out);
}
void FreeNames(AddrInfo* list) { EntryPoints().freeAddrInfo(list); }
#else
typedef addrinfo AddrInfo;
int ResolveName(const char* name, const char* port, const AddrInfo* hints, AddrInfo** out) {
  return getaddrinfo(name, port, hints, out);
}
void FreeNames(AddrInfo* list) { freeaddrinfo(list); }
#endif

// Opens a stream socket and connects it; the handle is kept only on success.
bool ConnectOne(int family, int type, int protocol, const sockaddr* address, int length,
                int32_t timeoutSeconds, SocketHandle* outHandle) {
  OsSocket s = socket(family, type, protocol);
  if (s == kOsInvalidSocket) return false;
  // On failure the socket is closed here, so callers never hold a socket whose connect did not
  // complete.
  if (SocketConnectTimeout(HandleFromOs(s), address, length, timeoutSeconds) != kNoErr) {
    OsCloseSocket(s);
    return false;
  }
  *outHandle = HandleFromOs(s);
  return true;
}

// Anything outside 1 to 65535 becomes 0, which ConnectEntry treats as having no default port.
int ValidPortOrZero(int port) { return port > 0 && port <= 0xFFFF ? port : 0; }

bool ConnectEntry(const char* entry, int defaultPort, int32_t timeoutSeconds, SocketHandle* outHandle) {
  sockaddr_storage storage;
  std::memset(&storage, 0, sizeof storage);
  sockaddr* address = reinterpret_cast<sockaddr*>(&storage);
  int length = 0;
  // A numeric address is tried first; only texts that do not parse as one are looked up as host
  // names.
  if (ParseSockAddr(entry, address, static_cast<int>(sizeof storage), &length) == kNoErr) {
    int family = address->sa_family;
    if ((family == AF_INET || family == AF_INET6) && SockAddrGetPort(address) == 0)
      SockAddrSetPort(address, defaultPort);
    return ConnectOne(family, SOCK_STREAM, IPPROTO_TCP, address, length, timeoutSeconds, outHandle);
  }

  char name[kHostEntryLimit];
  std::strncpy(name, entry, sizeof name - 1);
  name[sizeof name - 1] = '\0';
  int port = 0;
  if (char* colon = std::strchr(name, ':')) {
    *colon = '\0';
    port = ParseDecimalInteger(colon + 1, std::strlen(colon + 1));
    // A port that does not fit in 16 bits is no port at all.
    if (port < 0 || port > 0xFFFF) return false;
  }
  // A written port of 0, or no port at all, takes the default. If there is no default either, the
  // entry is skipped without a lookup.
  if (port == 0) port = defaultPort;
  if (port <= 0 || name[0] == '\0') return false;

  char portText[16];
  std::snprintf(portText, sizeof portText, "%u", static_cast<unsigned>(port));
  AddrInfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddrInfo* list = nullptr;
  // AF_UNSPEC lets the resolver return both IPv4 and IPv6 addresses. They are tried in the
  // resolver's order until one connects, and each attempt gets the full time-out.
  if (ResolveName(name, portText, &hints, &list) != 0 || list == nullptr) return false;
  bool connected = false;
  for (AddrInfo* ai = list; ai != nullptr && !connected; ai = ai->ai_next) {
    if (ai->ai_addr == nullptr) continue;
    connected = ConnectOne(ai->ai_family, ai->ai_socktype, ai->ai_protocol, ai->ai_addr,
                           static_cast<int>(ai->ai_addrlen), timeoutSeconds, outHandle);
  }
  // The list is freed whether or not a connect succeeded; the connected handle does not depend on
  // it.
  FreeNames(list);
  return connected;
}

}  // namespace

StatusCode SocketConnectTimeout(SocketHandle handle, const sockaddr* address, int addressLength,
                                int32_t timeoutSeconds) {
  OsSocket s = OsFromHandle(handle);
  if (address == nullptr || !OsSelectable(s)) return kSocketBadArgErr;
  // Non-blocking mode makes connect return at once, so that select can bound the wait.
  if (OsSetNonBlocking(s, true) != 0) return LastErrorOrGeneric();

  StatusCode err = kNoErr;
  if (connect(s, address, static_cast<OsSockLen>(addressLength)) != 0) {
    int started = OsLastSocketError();
    if (!OsConnectPending(started)) {
      err = started != 0 ? static_cast<StatusCode>(started) : kGenericErr;
    } else {
      // Winsock reports a refused connect only in the exception set; without
      // it a refusal would look like a time-out.
      fd_set readable, writable, failed;
      FD_ZERO(&readable);
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &readable);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      timeval tv;
      timeval* wait = nullptr;
      // timeoutSeconds chooses the wait: a positive value waits that many seconds, a negative
      // value waits 1 ms as a quick poll, and zero passes a null timeval so that select waits
      // until the connect settles.
      if (timeoutSeconds > 0) {
        tv.tv_sec = timeoutSeconds;
        tv.tv_usec = 0;
        wait = &tv;
      } else if (timeoutSeconds < 0) {
        tv.tv_sec = 0;
        tv.tv_usec = 1000;
        wait = &tv;
      }
      // A result of 0 means the time ran out. The pending connect is not cancelled here;
      // ConnectOne closes the socket.
      int n = select(OsSelectWidth(s), &readable, &writable, &failed, wait);
      if (n == 0) {
        err = kTimeoutErr;
      } else if (n < 0) {
        err = LastErrorOrGeneric();
      } else if (!FD_ISSET(s, &readable) && !FD_ISSET(s, &writable) && !FD_ISSET(s, &failed)) {
        err = kGenericErr;
      } else {
        // SO_ERROR holds the outcome of the connect: 0 means connected, and any other value is the
        // reason it failed, such as a refusal.
        int pending = 0;
        OsSockLen size = sizeof pending;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) != 0)
          err = LastErrorOrGeneric();
        else if (pending != 0)
          err = static_cast<StatusCode>(pending);
        else if (FD_ISSET(s, &failed) && !FD_ISSET(s, &writable))
          err = kGenericErr;  // failed, but the reason was not kept
      }
    }
  }
  // Blocking mode is restored on every path after it was set, success or failure. A failure of
  // this call itself is not reported.
  OsSetNonBlocking(s, false);
  return err;
}

StatusCode SocketConnectToHost(const char* hostList, const char* service, int32_t timeoutSeconds,
                               SocketHandle* outHandle) {
  if (hostList == nullptr || outHandle == nullptr) return kSocketBadArgErr;
  // The service must give a port number from 1 to 65535 to act as the default port; any other
  // value leaves no default.
  int defaultPort = service != nullptr ? ValidPortOrZero(ParseDecimalInteger(service, std::strlen(service))) : 0;
  const char* entry = hostList;
  for (;;) {
    const char* comma = std::strchr(entry, ',');
    size_t length = comma != nullptr ? static_cast<size_t>(comma - entry) : std::strlen(entry);
    // An over-long entry ends the whole list with kSizeErr, even when later entries could have
    // connected.
    if (length >= kHostEntryLimit) return kSizeErr;
    char text[kHostEntryLimit];
    std::memcpy(text, entry, length);
    text[length] = '\0';
    SocketHandle handle = kInvalidSocketHandle;
    if (length > 0 && ConnectEntry(text, defaultPort, timeoutSeconds, &handle)) {
      *outHandle = handle;
      return kNoErr;
    }
    if (comma == nullptr) break;
    entry = comma + 1;
  }
  // Reached only when every entry failed; the reasons for the individual failures are not kept.
  return kNotConnectedErr;
}
