#pragma once
// Datagram sends and receives on the socket layer's objects, for the legacy
// station probe: a broadcast request and the replies that come back to it.
// Statuses are the socket layer's small codes (Sockets.h) plus the two of the
// host lookup below; OS errors are passed through as they are.
#include <cstddef>
#include <cstdint>

#include "basestation/net/Sockets.h"

enum : StatusCode {
  kSocketHostNotFoundErr = -8,  // the resolver had no answer for the name
  kSocketNoSuchEntryErr = -9,   // the answer had fewer addresses than asked for
};

// A datagram's sender: kind 1, IPv4 address and port in host order.
enum : uint32_t { kSocketAddressKindIPv4 = 1 };
struct SocketAddressRecord {
  uint32_t kind;
  uint32_t address;
  uint16_t port;
};

// Sends one datagram to "host[:port]" (defaultPort when the text has none).
// flags must be 0. The first send binds the socket to 0.0.0.0 port 0 and, for
// a socket created with kSocketOptionKeep, joins the all-hosts group.
StatusCode SocketSendDatagram(SocketObject* object, uint32_t flags, int32_t timeoutMs,
                              const char* host, uint16_t defaultPort, size_t size, const void* data,
                              size_t* outSent);
// Receives one datagram of at most size bytes. flags must be 0; a negative
// time-out waits 1 ms and 0 waits without limit. A datagram larger than the
// buffer is consumed and reported as kSizeErr (with its sender), the same on
// both builds, so that the caller can skip it and go on receiving.
StatusCode SocketReceiveDatagram(SocketObject* object, uint32_t flags, int32_t timeoutMs, size_t size,
                                 void* buffer, SocketAddressRecord* outSender, size_t* outLength);
// Unless the time-out is kSocketNoTimeout, waits that long for a datagram
// (kSocketWaitErr when none came, kSocketNotReadyErr when the socket was not
// readable); a failed receive is kSocketWaitErr.
StatusCode SocketRecvFromTimeout(SocketHandle handle, int32_t timeoutMs, size_t size, void* buffer,
                                 SocketAddressRecord* outSender, size_t* outLength);
// Closes the handle and marks the object closed; the object itself stays.
StatusCode SocketCloseHandle(SocketObject* object, uint32_t flags);

// "a.b.c.d[:port]" or "name[:port]" to an IPv4 address in host order. outPort
// is written only when the text names a port; an empty text means this
// computer's own host name. kSocketStartupErr when sockets are not started.
StatusCode ResolveIPv4HostPort(const char* text, uint32_t* outAddress, uint16_t* outPort);
// A dotted quad (each part decimal, at most 255) with an optional ":port".
// hadPort tells whether a port was given.
StatusCode ParseIPv4AndPort(const char* text, uint32_t* outAddress, uint16_t* outPort, bool* hadPort);
// The entry-th IPv4 address of a host name, in host order (outAddress may be
// null to ask only whether it exists).
StatusCode LookupHostIPv4(const char* hostName, uint32_t entry, uint32_t* outAddress);
