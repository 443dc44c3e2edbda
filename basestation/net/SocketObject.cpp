// Socket objects, Winsock start-up, and reads and writes bounded by time-outs.
#include "basestation/net/SocketPlatform.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "basestation/net/Sockets.h"

namespace {

std::atomic<bool> gSocketsInitialized{false};

StatusCode LastErrorOrGeneric() {
  int err = OsLastSocketError();
  return err != 0 ? static_cast<StatusCode>(err) : kGenericErr;
}

// Waits until the socket can be read (or written); the time-out follows the
// layer's rules (0 without limit, negative 1 ms).
StatusCode WaitForSocket(OsSocket s, bool forWrite, int32_t timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv;
  timeval* wait = nullptr;
  if (timeoutMs != 0) {
    int32_t ms = timeoutMs < 0 ? 1 : timeoutMs;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    wait = &tv;
  }
  int n = select(OsSelectWidth(s), forWrite ? nullptr : &set, forWrite ? &set : nullptr, nullptr, wait);
  if (n <= 0) return kSocketWaitErr;
  if (!FD_ISSET(s, &set)) return kSocketNotReadyErr;
  return kNoErr;
}

// recv and send take an int count on Winsock.
int PieceSize(size_t remaining) { return remaining > INT_MAX ? INT_MAX : static_cast<int>(remaining); }

}  // namespace

int64_t SocketClockNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SocketSetDeadline(SocketObject* object, int64_t deadline) {
  if (object != nullptr) object->deadline = deadline;
}

StatusCode SocketsInitialize() {
  if (gSocketsInitialized.load()) return kNoErr;
#ifdef _WIN32
  WSADATA data;
  int err = WSAStartup(MAKEWORD(2, 0), &data);
  if (err != 0) return static_cast<StatusCode>(err);
  if (data.wVersion != MAKEWORD(2, 0)) {
    WSACleanup();
    return WSAVERNOTSUPPORTED;
  }
#endif
  gSocketsInitialized.store(true);
  return kNoErr;
}

StatusCode SocketCreate(uint32_t familySelector, uint32_t socketType, uint32_t options,
                        SocketObject** outObject) {
  const uint32_t known = kSocketOptionReuseAddress | kSocketOptionBroadcast | kSocketOptionKeep |
                         kSocketOptionNoOsSocket;
  if (options & ~known) return kSocketBadOptionErr;
  if (familySelector != kSocketFamilySelector || socketType < kSocketTypeStream ||
      socketType > kSocketTypeRaw || outObject == nullptr)
    return kSocketBadArgErr;
  SocketsInitialize();
  if (!gSocketsInitialized.load()) return kSocketStartupErr;

  SocketObject* object = static_cast<SocketObject*>(std::calloc(1, sizeof(SocketObject)));
  if (object == nullptr) return kSocketNoMemoryErr;
  object->familySelector = familySelector;
  object->socketType = socketType;
  object->options = options;
  object->handle = kInvalidSocketHandle;

  if (socketType != kSocketTypeRaw && !(options & kSocketOptionNoOsSocket)) {
    OsSocket s = socket(AF_INET, socketType == kSocketTypeStream ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (s == kOsInvalidSocket) {
      StatusCode err = LastErrorOrGeneric();
      std::free(object);
      return err;
    }
    const int on = 1;
    StatusCode err = kNoErr;
    if ((options & kSocketOptionReuseAddress) &&
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on) != 0)
      err = LastErrorOrGeneric();
    if (err == kNoErr && (options & kSocketOptionBroadcast) &&
        setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0)
      err = LastErrorOrGeneric();
    if (err != kNoErr) {
      OsCloseSocket(s);
      std::free(object);
      return err;
    }
    object->handle = HandleFromOs(s);
  }
  *outObject = object;
  return kNoErr;
}

StatusCode OpenTcpConnection(const char* hostList, const char* service, SocketObject** outObject) {
  if (outObject == nullptr) return kSocketBadArgErr;
  SocketsInitialize();
  if (!gSocketsInitialized.load()) return kNotInitializedErr;
  SocketObject* object = static_cast<SocketObject*>(std::calloc(1, sizeof(SocketObject)));
  if (object == nullptr) return kSocketNoMemoryErr;
  object->familySelector = 0;
  object->socketType = kSocketTypeStream;
  object->handle = kInvalidSocketHandle;
  SocketHandle handle = kInvalidSocketHandle;
  StatusCode err = SocketConnectToHost(hostList, service, 5, &handle);
  if (err != kNoErr) {
    std::free(object);
    return err;
  }
  // Requests go out as several small writes (a header, then its body or
  // elements). With Nagle's algorithm each write after the first waits for
  // the peer's delayed acknowledgement, tens of milliseconds per request.
  // Best effort: a connection without it is slower, not wrong.
  const int on = 1;
  setsockopt(OsFromHandle(handle), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  object->handle = handle;
  *outObject = object;
  return kNoErr;
}

namespace {

// A wait for one more piece follows the layer's rules (0 without limit,
// negative 1 ms); kSocketNoTimeout, which means plain blocking calls, waits
// without limit too on a socket that is already non-blocking. A deadline
// (0: none) cuts it to what is left, and once passed ends the call.
StatusCode PieceWait(int32_t timeoutMs, int64_t deadline, int32_t* outWait) {
  int32_t wait = timeoutMs == kSocketNoTimeout ? 0 : timeoutMs;
  if (deadline != 0) {
    const int64_t left = deadline - SocketClockNow();
    if (left <= 0) return kSocketWaitErr;
    if (wait == 0 || (wait > 0 && wait > left)) wait = static_cast<int32_t>(left < INT32_MAX ? left : INT32_MAX);
  }
  *outWait = wait;
  return kNoErr;
}

bool DeadlinePassed(int64_t deadline) { return deadline != 0 && SocketClockNow() >= deadline; }

// One recv on a non-blocking socket. It is tried first and waited for only
// when nothing has arrived: under Wine every socket call is a round trip to
// the server, and a select before each piece doubled them. outCount is 0
// when the peer has closed.
StatusCode ReceiveSome(OsSocket s, char* into, size_t room, int32_t timeoutMs, int64_t deadline,
                       size_t* outCount) {
  for (;;) {
    // Checked before every piece, not only before a wait: a peer that keeps
    // a byte always ready would otherwise never meet one.
    if (DeadlinePassed(deadline)) return kSocketWaitErr;
    int n = recv(s, into, PieceSize(room), 0);
    if (n >= 0) {
      *outCount = static_cast<size_t>(n);
      return kNoErr;
    }
    if (!OsWouldBlock(OsLastSocketError())) return n;
    int32_t wait = 0;
    StatusCode err = PieceWait(timeoutMs, deadline, &wait);
    if (err == kNoErr) err = WaitForSocket(s, false, wait);
    if (err != kNoErr) return err;
  }
}

// Sends every byte on a non-blocking socket, waiting for room only when the
// connection has none.
StatusCode SendAll(OsSocket s, size_t length, const void* bytes, int32_t timeoutMs, int64_t deadline,
                   size_t* outSent) {
  size_t sent = 0;
  StatusCode err = kNoErr;
  while (sent < length) {
    if (DeadlinePassed(deadline)) {
      err = kSocketWaitErr;
      break;
    }
    int n = send(s, static_cast<const char*>(bytes) + sent, PieceSize(length - sent), kOsSendFlags);
    if (n < 0) {
      if (!OsWouldBlock(OsLastSocketError())) {
        err = n;
        break;
      }
      int32_t wait = 0;
      err = PieceWait(timeoutMs, deadline, &wait);
      if (err == kNoErr) err = WaitForSocket(s, true, wait);
      if (err != kNoErr) break;
      continue;
    }
    if (n == 0) {
      err = kSocketNothingSentErr;
      break;
    }
    sent += static_cast<size_t>(n);
  }
  *outSent = sent;
  return err;
}

// A connection object switches its handle to non-blocking once, at its
// first read or write, and leaves it so until it is closed.
StatusCode MakeNonBlocking(SocketObject* object) {
  if (object->nonBlocking) return kNoErr;
  OsSocket s = OsFromHandle(object->handle);
  if (!OsSelectable(s)) return kGenericErr;
  if (OsSetNonBlocking(s, true) != 0) return LastErrorOrGeneric();
  object->nonBlocking = 1;
  return kNoErr;
}

// Bytes taken from a connection ahead of its reader wait here for the next
// read. A reply comes as many small pieces (a header, then a 12-byte header
// and a value for every property); one recv for each would cost a round trip
// each under Wine. The bytes stay as they came off the wire: the caller
// decrypts exactly the pieces it asks for, so reading ahead never changes
// where the cipher's stream is cut.
const size_t kReadAheadSize = 16 * 1024;

size_t TakeReadAhead(SocketObject* object, char* into, size_t room) {
  size_t n = object->readAheadEnd - object->readAheadStart;
  if (n > room) n = room;
  if (n != 0) {
    std::memcpy(into, object->readAhead + object->readAheadStart, n);
    object->readAheadStart += static_cast<uint32_t>(n);
  }
  return n;
}

StatusCode ReceiveBuffered(SocketObject* object, size_t minimum, size_t maximum, char* buffer, size_t* outCount,
                           int32_t timeoutMs) {
  size_t got = TakeReadAhead(object, buffer, maximum);
  StatusCode err = kNoErr;
  // At least one piece even for a minimum of 0; never more than the caller's room.
  if (maximum > 0 && (got == 0 || got < minimum)) err = MakeNonBlocking(object);
  OsSocket s = OsFromHandle(object->handle);
  while (err == kNoErr && maximum > 0 && (got == 0 || got < minimum)) {
    size_t want = maximum - got;
    if (object->readAhead == nullptr && want < kReadAheadSize)
      object->readAhead = static_cast<char*>(std::malloc(kReadAheadSize));
    size_t n = 0;
    if (want >= kReadAheadSize || object->readAhead == nullptr) {
      // A big piece goes straight into the caller's buffer, and nothing
      // past it is taken.
      err = ReceiveSome(s, buffer + got, want, timeoutMs, object->deadline, &n);
      got += n;
    } else {
      err = ReceiveSome(s, object->readAhead, kReadAheadSize, timeoutMs, object->deadline, &n);
      object->readAheadStart = 0;
      object->readAheadEnd = static_cast<uint32_t>(n);
      got += TakeReadAhead(object, buffer + got, want);
    }
    if (err == kNoErr && n == 0) {
      if (got < minimum) err = kSocketClosedErr;
      break;
    }
  }
  if (outCount != nullptr) *outCount = got;
  return err;
}

}  // namespace

StatusCode SocketRecvTimeout(SocketHandle handle, size_t minimum, size_t maximum, void* buffer,
                             size_t* outCount, int32_t timeoutMs) {
  OsSocket s = OsFromHandle(handle);
  size_t got = 0;
  StatusCode err = kNoErr;
  const bool useSelect = timeoutMs != kSocketNoTimeout;
  if (useSelect) {
    if (!OsSelectable(s)) return kGenericErr;
    if (OsSetNonBlocking(s, true) != 0) return LastErrorOrGeneric();
  }
  if (maximum > 0) {
    // At least one piece even for a minimum of 0; never more than the caller's room.
    do {
      size_t n = 0;
      if (useSelect) {
        err = ReceiveSome(s, static_cast<char*>(buffer) + got, maximum - got, timeoutMs, 0, &n);
      } else {
        int r = recv(s, static_cast<char*>(buffer) + got, PieceSize(maximum - got), 0);
        if (r < 0) err = r;
        n = r > 0 ? static_cast<size_t>(r) : 0;
      }
      if (err != kNoErr) break;
      if (n == 0) {
        if (got < minimum) err = kSocketClosedErr;
        break;
      }
      got += n;
    } while (got < minimum);
  }
  if (useSelect) OsSetNonBlocking(s, false);
  if (outCount != nullptr) *outCount = got;
  return err;
}

StatusCode SocketSendTimeout(SocketHandle handle, size_t length, const void* bytes, size_t* outCount,
                             int32_t timeoutMs) {
  OsSocket s = OsFromHandle(handle);
  size_t sent = 0;
  StatusCode err = kNoErr;
  if (timeoutMs == kSocketNoTimeout) {
    while (sent < length) {
      int n = send(s, static_cast<const char*>(bytes) + sent, PieceSize(length - sent), kOsSendFlags);
      if (n < 0) {
        err = n;
        break;
      }
      if (n == 0) {
        err = kSocketNothingSentErr;
        break;
      }
      sent += static_cast<size_t>(n);
    }
  } else {
    if (!OsSelectable(s)) return kGenericErr;
    if (OsSetNonBlocking(s, true) != 0) return LastErrorOrGeneric();
    err = SendAll(s, length, bytes, timeoutMs, 0, &sent);
    OsSetNonBlocking(s, false);
  }
  if (outCount != nullptr) *outCount = sent;
  return err;
}

StatusCode SocketReadExact(SocketObject* object, size_t minimum, size_t maximum, void* buffer,
                           size_t* outCount, uint32_t options, int32_t timeoutMs) {
  if (options & ~kSocketReadOption2) return kSocketBadOptionErr;
  if (object == nullptr || object->handle == kInvalidSocketHandle ||
      (buffer == nullptr && maximum != 0) || maximum < minimum)
    return kSocketBadArgErr;
  // A datagram is a message of its own: nothing may be read ahead of it.
  if (object->socketType != kSocketTypeStream)
    return SocketRecvTimeout(object->handle, minimum, maximum, buffer, outCount, timeoutMs);
  return ReceiveBuffered(object, minimum, maximum, static_cast<char*>(buffer), outCount, timeoutMs);
}

StatusCode SocketWriteAll(SocketObject* object, size_t length, const void* bytes, size_t* outCount,
                          uint32_t options, int32_t timeoutMs) {
  if (options != 0) return kSocketBadOptionErr;
  if (object == nullptr || object->handle == kInvalidSocketHandle || (bytes == nullptr && length != 0))
    return kSocketBadArgErr;
  if (object->socketType != kSocketTypeStream)
    return SocketSendTimeout(object->handle, length, bytes, outCount, timeoutMs);
  size_t sent = 0;
  StatusCode err = MakeNonBlocking(object);
  if (err == kNoErr)
    err = SendAll(OsFromHandle(object->handle), length, bytes, timeoutMs, object->deadline, &sent);
  if (outCount != nullptr) *outCount = sent;
  return err;
}

StatusCode SocketClose(SocketObject* object, uint32_t options) {
  if (options != 0) return kSocketBadOptionErr;
  if (object == nullptr) return kSocketBadArgErr;
  if (object->handle != kInvalidSocketHandle) {
    OsSocket s = OsFromHandle(object->handle);
    if (object->socketType == kSocketTypeStream && !object->shutDown) {
      // Half-close and drain a little, so that the peer sees an orderly end
      // rather than a reset for data it sent last. A socket that never
      // connected has nothing to drain and would only wait out the time-out.
      if (shutdown(s, kOsShutdownSend) == 0 && MakeNonBlocking(object) == kNoErr) {
        char drain[32];
        size_t count = 0;
        ReceiveSome(s, drain, sizeof drain, 3000, 0, &count);
      }
    }
    OsCloseSocket(s);
    object->handle = kInvalidSocketHandle;
  }
  std::free(object->readAhead);
  std::free(object);
  return kNoErr;
}

StatusCode SocketShutdown(SocketObject* object) {
  if (object == nullptr) return kSocketBadArgErr;
  if (object->handle == kInvalidSocketHandle) return kNoErr;
  OsSocket s = OsFromHandle(object->handle);
  object->shutDown = 1;
  StatusCode err = shutdown(s, kOsShutdownBoth) == 0 ? kNoErr : LastErrorOrGeneric();
  // A send that is blocked because the peer takes nothing in is not woken by
  // the shutdown alone on every Winsock: it waits until its bytes are gone.
  // Cancelling the handle's pending I/O ends it too.
  OsCancelPendingIo(s);
  return err;
}
