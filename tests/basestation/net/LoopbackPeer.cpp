#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "basestation/net/Sockets.h"

namespace {

// The address is zeroed, so its port is 0 and the system picks a free one, which getsockname reads
// back into *port; a negative backlog leaves the socket bound but not listening.
OsSocket ListenOnLoopback(int backlog, unsigned short* port) {
  SocketsInitialize();
  OsSocket s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(s, kOsInvalidSocket);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  OsSockLen size = sizeof address;
  EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &size), 0);
  *port = ntohs(address.sin_port);
  if (backlog >= 0) {
    EXPECT_EQ(listen(s, backlog), 0);
  }
  return s;
}

}  // namespace

LoopbackPeer::LoopbackPeer(int backlog) { listener_ = ListenOnLoopback(backlog, &port_); }

LoopbackPeer::~LoopbackPeer() {
  Join();
  OsCloseSocket(listener_);
}

void LoopbackPeer::Serve(std::function<void(OsSocket)> script) {
  OsSocket listener = listener_;
  thread_ = std::thread([listener, script] {
    // Give up after a while so that a test whose client never came still ends.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener, &set);
    timeval wait = {10, 0};
    if (select(OsSelectWidth(listener), &set, nullptr, nullptr, &wait) <= 0) return;
    OsSocket s = accept(listener, nullptr, nullptr);
    if (s == kOsInvalidSocket) return;
    script(s);
    OsCloseSocket(s);
  });
}

void LoopbackPeer::Join() {
  if (thread_.joinable()) thread_.join();
}

unsigned short ClosedLoopbackPort() {
  unsigned short port = 0;
  OsSocket s = ListenOnLoopback(-1, &port);  // bound, never listening
  OsCloseSocket(s);
  return port;
}

void PeerSendAll(OsSocket s, const void* bytes, size_t length) {
  const char* p = static_cast<const char*>(bytes);
  while (length > 0) {
    int n = send(s, p, static_cast<int>(length), kOsSendFlags);
    if (n <= 0) return;
    p += n;
    length -= static_cast<size_t>(n);
  }
}

size_t PeerRecvAll(OsSocket s, void* buffer, size_t length) {
  char* p = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < length) {
    int n = recv(s, p + got, static_cast<int>(length - got), 0);
    // A failed or zero-byte recv ends the loop, so the result is below length when the peer closes
    // early.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
