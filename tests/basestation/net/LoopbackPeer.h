#pragma once
// A TCP peer on 127.0.0.1 run by a test thread: it listens on a free port,
// accepts one connection and runs the test's script on it.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "basestation/net/SocketPlatform.h"

class LoopbackPeer {
 public:
  // backlog 0 with nothing accepted lets the listen queue fill up.
  explicit LoopbackPeer(int backlog = 4);
  ~LoopbackPeer();

  unsigned short Port() const { return port_; }
  std::string PortText() const { return std::to_string(port_); }
  std::string Address() const { return "127.0.0.1:" + PortText(); }

  // Accepts one connection on a thread and runs the script on it; the
  // connection is closed when the script returns.
  void Serve(std::function<void(OsSocket)> script);
  // Waits for the script to finish.
  void Join();

 private:
  OsSocket listener_ = kOsInvalidSocket;
  unsigned short port_ = 0;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
unsigned short ClosedLoopbackPort();

// Peer-side helpers with plain blocking calls.
void PeerSendAll(OsSocket s, const void* bytes, size_t length);
size_t PeerRecvAll(OsSocket s, void* buffer, size_t length);
void SleepMs(int ms);

double SecondsSince(std::chrono::steady_clock::time_point start);
