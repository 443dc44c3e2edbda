#pragma once
// The few places where Winsock and BSD sockets differ, so that the socket
// layer itself reads the same on both builds. Only basestation/net and its
// tests include this header.
#include <cstdint>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

typedef SOCKET OsSocket;
typedef int OsSockLen;
const OsSocket kOsInvalidSocket = INVALID_SOCKET;
const int kOsShutdownSend = SD_SEND;
const int kOsShutdownBoth = SD_BOTH;
const int kOsSendFlags = 0;
const int kOsConnectRefused = WSAECONNREFUSED;

inline int OsLastSocketError() { return WSAGetLastError(); }
inline int OsCloseSocket(OsSocket s) { return closesocket(s); }
inline int OsSetNonBlocking(OsSocket s, bool on) {
  u_long v = on ? 1 : 0;
  return ioctlsocket(s, FIONBIO, &v) == 0 ? 0 : -1;
}
// A connect that has started but not finished yet.
inline bool OsConnectPending(int err) { return err == WSAEWOULDBLOCK; }
// A non-blocking call that found no room (or nothing to read) after all.
inline bool OsWouldBlock(int err) { return err == WSAEWOULDBLOCK; }
// Cancels every pending call on the socket, whichever thread made it.
// CancelIoEx exists from Windows Vista on; without it nothing happens.
inline void OsCancelPendingIo(OsSocket s) {
  typedef BOOL(WINAPI * CancelIoExProc)(HANDLE, LPOVERLAPPED);
  static CancelIoExProc cancel = reinterpret_cast<CancelIoExProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CancelIoEx")));
  if (cancel != nullptr) cancel(reinterpret_cast<HANDLE>(s), nullptr);
}
// Winsock's select takes a count of sockets, not a descriptor limit, and its
// sets hold any handle value.
inline bool OsSelectable(OsSocket) { return true; }
inline int OsSelectWidth(OsSocket) { return 0; }
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

typedef int OsSocket;
typedef socklen_t OsSockLen;
const OsSocket kOsInvalidSocket = -1;
const int kOsShutdownSend = SHUT_WR;
const int kOsShutdownBoth = SHUT_RDWR;
// A peer that went away must give an error, not a signal that ends the process.
const int kOsSendFlags = MSG_NOSIGNAL;
const int kOsConnectRefused = ECONNREFUSED;

inline int OsLastSocketError() { return errno; }
inline int OsCloseSocket(OsSocket s) { return close(s); }
inline int OsSetNonBlocking(OsSocket s, bool on) {
  int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0) return -1;
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(s, F_SETFL, flags) == 0 ? 0 : -1;
}
inline bool OsConnectPending(int err) { return err == EINPROGRESS || err == EWOULDBLOCK; }
inline bool OsWouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }
// The shutdown alone wakes every blocked call here.
inline void OsCancelPendingIo(OsSocket) {}
// An fd_set has room for FD_SETSIZE descriptors only; a larger one would be
// written past its end.
inline bool OsSelectable(OsSocket s) { return s >= 0 && s < FD_SETSIZE; }
inline int OsSelectWidth(OsSocket s) { return s + 1; }
#endif

// The public handle is an unsigned word on both builds; all ones is "none".
#include "basestation/net/Sockets.h"
inline OsSocket OsFromHandle(SocketHandle h) {
  return h == kInvalidSocketHandle ? kOsInvalidSocket : static_cast<OsSocket>(h);
}
inline SocketHandle HandleFromOs(OsSocket s) {
  return s == kOsInvalidSocket ? kInvalidSocketHandle : static_cast<SocketHandle>(s);
}
