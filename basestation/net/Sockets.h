#pragma once
// The library's socket layer: one object per TCP connection or datagram
// socket, with reads, writes and connects bounded by time-outs, and the
// numeric address conversions. Winsock on Windows, BSD sockets on the host
// build; the statuses and time-out rules are the same on both.
//
// Time-outs of reads and writes are in milliseconds: 0 waits without limit, a
// negative one means 1 ms, and kSocketNoTimeout makes plain blocking calls.
#include <cstddef>
#include <cstdint>

#include "common/StatusCode.h"

struct sockaddr;

// An OS socket handle: a Winsock SOCKET or a descriptor; all ones is none.
typedef uintptr_t SocketHandle;
const SocketHandle kInvalidSocketHandle = ~static_cast<SocketHandle>(0);

// The socket layer's own small codes share their numbers with the
// configuration protocol's statuses. Winsock (or errno) numbers are passed
// through as they are; kGenericErr stands in when none was recorded.
enum : StatusCode {
  kSocketNotReadyErr = -1,     // select reported the socket in no set
  kSocketBadArgErr = -2,
  kSocketNoMemoryErr = -3,
  kSocketWaitErr = -4,         // wait failed or timed out during a read or write
  kSocketNothingSentErr = -6,
  kSocketStartupErr = -7,      // Winsock could not be started for SocketCreate
  kSocketBadOptionErr = -10,
  kSocketClosedErr = -11,      // the peer closed before the minimum arrived
};

const int32_t kSocketNoTimeout = 0x7FFFFFFF;

// SocketCreate options.
enum : uint32_t {
  kSocketOptionReuseAddress = 1,
  kSocketOptionBroadcast = 4,
  kSocketOptionKeep = 16,
  kSocketOptionNoOsSocket = 0x10000,
};

// SocketCreate selector and types.
enum : uint32_t {
  kSocketFamilySelector = 1,
  kSocketTypeStream = 1,
  kSocketTypeDatagram = 2,
  kSocketTypeRaw = 3,
};

// SocketReadExact's one allowed option bit.
const uint32_t kSocketReadOption2 = 2;
// SockAddrToText: leave the port out of the text.
const uint32_t kSockAddrTextNoPort = 1;
// Room for the longest text SockAddrToText produces, terminator included.
const size_t kSockAddrTextSize = 256;
// Host-list entries and numeric address texts must be shorter than this.
const size_t kHostEntryLimit = 272;

struct SocketObject {
  uint32_t familySelector;  // 1 from SocketCreate, 0 from OpenTcpConnection
  uint32_t socketType;      // kSocketTypeStream, ...Datagram or ...Raw
  uint32_t options;         // SocketCreate options
  SocketHandle handle;      // kInvalidSocketHandle when none
  uint32_t reserved;
  uint32_t shutDown;        // set by SocketShutdown: closing has nothing to drain
  uint32_t nonBlocking;     // a connection's handle stays non-blocking from its first read or write
  char* readAhead;          // bytes received ahead of the reader, kept for its next read
  uint32_t readAheadStart, readAheadEnd;
  int64_t deadline;         // SocketClockNow() by which every read and write ends; 0: none
};

// The clock of socket deadlines: a steady count of milliseconds.
int64_t SocketClockNow();
// From now on every read and write of a connection object ends by deadline
// (a reading of SocketClockNow()) with kSocketWaitErr, however the peer
// paces its bytes: a per-piece time-out alone restarts with every byte, so a
// peer that sends one now and then could hold a reader for ever. 0 lifts it.
// Closing still drains within its own time-out.
void SocketSetDeadline(SocketObject* object, int64_t deadline);

// Once per process; later calls return at once. 0 or a Winsock error.
StatusCode SocketsInitialize();

StatusCode SocketCreate(uint32_t familySelector, uint32_t socketType, uint32_t options,
                        SocketObject** outObject);
// Connects to the first address of a comma-separated host list that answers,
// with a 5-second connect time-out per address; service is the decimal port.
StatusCode OpenTcpConnection(const char* hostList, const char* service, SocketObject** outObject);
// Entries are numeric addresses ("10.0.1.1", "10.0.1.1:5009", "[fe80::1]:5009")
// or names with an optional ":port"; the service's port fills in a missing
// one. kNotConnectedErr when no entry connected (whatever each one's reason),
// kSizeErr for an entry of kHostEntryLimit characters or more.
StatusCode SocketConnectToHost(const char* hostList, const char* service, int32_t timeoutSeconds,
                               SocketHandle* outHandle);
// 0 when connected; kTimeoutErr when nothing happened within the time-out
// (0 waits without limit); otherwise the OS reason, e.g. a refusal, which is
// reported as soon as it arrives.
StatusCode SocketConnectTimeout(SocketHandle handle, const sockaddr* address, int addressLength,
                                int32_t timeoutSeconds);

// Reads between minimum and maximum bytes (at least one piece even for a
// minimum of 0). outCount, when given, gets the bytes read on every path.
// A stream object may take more from the connection than the caller asks
// for; it keeps those bytes, in order, for its next read.
StatusCode SocketReadExact(SocketObject* object, size_t minimum, size_t maximum, void* buffer,
                           size_t* outCount, uint32_t options, int32_t timeoutMs);
StatusCode SocketRecvTimeout(SocketHandle handle, size_t minimum, size_t maximum, void* buffer,
                             size_t* outCount, int32_t timeoutMs);
// Sends every byte. The time-out bounds each wait for room: a peer that takes
// nothing in for that long ends the send with kSocketWaitErr. outCount, when
// given, gets the bytes sent on every path.
StatusCode SocketWriteAll(SocketObject* object, size_t length, const void* bytes, size_t* outCount,
                          uint32_t options, int32_t timeoutMs);
StatusCode SocketSendTimeout(SocketHandle handle, size_t length, const void* bytes, size_t* outCount,
                             int32_t timeoutMs);
// Closes the handle (after an orderly shutdown of a stream) and frees the object.
StatusCode SocketClose(SocketObject* object, uint32_t options);
// Shuts both directions of the connection down without closing the handle, so
// that a send or receive blocked on another thread fails at once while the
// handle stays the owner's to close.
StatusCode SocketShutdown(SocketObject* object);

// Numeric IPv4 or IPv6 text, optionally with a port ("10.0.1.1:5009",
// "[fe80::1]:5009"), to a socket address of at most `capacity` bytes.
StatusCode ParseSockAddr(const char* text, sockaddr* outAddress, int capacity, int* outLength);
// Formats an address (with its port unless zero or kSockAddrTextNoPort is
// given) into out, which holds outSize bytes (kSockAddrTextSize is enough).
StatusCode SockAddrToText(const sockaddr* address, int length, uint32_t options, char* out,
                          size_t outSize);
// Port in host order for IPv4 and IPv6 addresses, -1 for other families.
int SockAddrGetPort(const sockaddr* address);
void SockAddrSetPort(sockaddr* address, int port);
