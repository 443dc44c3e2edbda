#pragma once
// The core on the real Win32 platform, for tests that run inside a network
// namespace of their own: a started core, a browse recorder that the platform
// thread reports to, and hand-built packets.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../support/CoreLockWatch.h"
#include "mdns/win32/Win32Platform.h"

// A wire-form message (counts in network order).
std::vector<uint8_t> BrowseAnswer(const char* type, const char* instance, uint32_t ttl = 120);

// Plain Winsock multicast socket on an IPv4 interface address, for sending
// and hearing packets outside the platform.
class PeerSocket {
 public:
  explicit PeerSocket(const char* interfaceAddress, bool join);
  ~PeerSocket();
  bool ok() const { return sock_ != INVALID_SOCKET; }
  bool SendToGroup(const std::vector<uint8_t>& bytes);
  // One datagram, or an empty vector after the time-out.
  std::vector<uint8_t> Receive(DWORD timeoutMs);

 private:
  SOCKET sock_ = INVALID_SOCKET;
};

struct BrowseEvent {
  mDNSInterfaceID interfaceID;
  int added;
  std::string target;
};

class PlatformCore {
 public:
  static constexpr uint32_t kCacheSlots = 512;
  CoreLockWatch lockWatch;  // first, so that it checks after the core closed
  std::unique_ptr<mDNS> m;
  std::vector<CacheEntity> storage;
  MulticastQuestion question{};
  bool browsing = false;
  StatusCode startStatus = -1;

  std::mutex mutex;
  std::vector<BrowseEvent> events;
  std::vector<StatusCode> mainStatuses;  // what the core's main callback was told
  HANDLE eventArrived;
  // Called on the platform thread inside the question callback.
  void (*onAnswer)(PlatformCore* core) = nullptr;

  PlatformCore();
  ~PlatformCore();
  // advertise: the core publishes the host's address records (the programs
  // never do; the renaming test does, to see the new name go out).
  StatusCode Start(bool advertise = false);
  void Close();
  bool started() const { return started_; }
  StatusCode Browse(const char* type);
  void StopBrowse();
  // Waits until at least count events were recorded.
  bool WaitForEvents(size_t count, DWORD timeoutMs);
  std::vector<BrowseEvent> Events();
  // Waits until the main callback was called with this status (count times
  // in all).
  bool WaitForMainStatus(StatusCode status, DWORD timeoutMs, size_t count = 1);
  size_t MainStatusCount(StatusCode status);
  PlatformState* state() { return Win32PlatformSupport()->State(); }
  // The records registered with the core, of one address family.
  std::vector<InterfaceRecord*> Registered(int family = AF_INET);

 private:
  bool started_ = false;
};

// The sockets a record sends and hears on: its primary's.
inline SocketSet* SetOf(const InterfaceRecord* r) {
  return r->ifinfo.InterfaceID ? SocketsOf(reinterpret_cast<const InterfaceRecord*>(r->ifinfo.InterfaceID)) : nullptr;
}

WSADATA* EnsureWinsock();
// How many handles the process holds (0 where the count is not available).
DWORD ProcessHandleCount();
