#pragma once
// The Win32 platform of the multicast-DNS core: the lock, the platform
// thread, the sockets (one pair per interface, one unicast pair), the watch
// on address and host-name changes, and the interface records the core sees.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mswsock.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "mdns/core/Core.h"
#include "mdns/core/InterfaceRecords.h"

// The IPv4 and IPv6 sockets of one interface (or the unicast pair), each with
// its read event and, where Winsock offers it, its WSARecvMsg entry point.
struct SocketSet {
  SOCKET sock4;
  SOCKET sock6;
  HANDLE readEvent4;
  HANDLE readEvent6;
  LPFN_WSARECVMSG recvMsg4;
  LPFN_WSARECVMSG recvMsg6;
  InterfaceRecord* owner;  // nullptr for the unicast pair
};

// Four fixed handles (quit, wake, address change, registry change), then the
// read events of the sockets.
constexpr DWORD kWaitFixedHandles = 4;
constexpr DWORD kWaitQuit = 0;
constexpr DWORD kWaitWake = 1;
constexpr DWORD kWaitAddressChange = 2;
constexpr DWORD kWaitRegistryChange = 3;

struct PlatformState {
  InterfaceRecord* interfaces;
  SocketSet unicast;
  DomainLabel hostDescription;
  DomainLabel hostLabel;
  bool winsockStarted;
  CRITICAL_SECTION lock;
  bool lockInitialized;
  HANDLE quitEvent;
  HANDLE wakeEvent;
  HANDLE addressChangeEvent;
  HANDLE registryChangeEvent;
  SOCKET addressChangeSocket;
  // The address-list notification is issued overlapped: its non-blocking
  // form never fires under Wine. The block stays valid while it is pending.
  OVERLAPPED addressChangeOverlapped;
  bool addressChangePending;
  HKEY registryKey;
  HANDLE thread;
  DWORD threadId;
  HANDLE waitHandles[MAXIMUM_WAIT_OBJECTS];
  SocketSet* waitSets[MAXIMUM_WAIT_OBJECTS];
  DWORD waitCount;
  volatile LONG quitting;
  mDNS* m;
};

class Win32Platform : public PlatformSupport {
 public:
  StatusCode Start(mDNS* m) override;
  void Stop(mDNS* m) override;
  void Lock(mDNS* m) override;
  void Unlock(mDNS* m) override;
  StatusCode SendPacket(mDNS* m, const void* message, const uint8_t* end, mDNSInterfaceID interfaceID,
                        const CoreAddress* dst, uint16_t dstPort) override;
  int32_t RawTime() override;
  uint32_t UTCSeconds() override;
  uint32_t InterfaceIndexForID(mDNS* m, mDNSInterfaceID interfaceID) override;

  // The running platform's state; nullptr when stopped.
  PlatformState* State() const { return state_; }
  // How long Stop waits for the platform thread (10 s; tests shorten it).
  void SetStopWait(DWORD ms) { stopWait_ = ms; }
  // True when the last Stop could not end the thread and left its state
  // allocated for it.
  bool StateLeaked() const { return leaked_ != nullptr; }

 private:
  PlatformState* state_ = nullptr;
  // A state whose thread outlived Stop: it is never freed while that thread
  // runs, and is reclaimed by the next Start once the thread has ended.
  PlatformState* leaked_ = nullptr;
  DWORD stopWait_ = 10000;
};

// The process's platform object, handed to mDNS_SetUpCore.
Win32Platform* Win32PlatformSupport();

// Interface look-ups for the client layer, made with the core's lock held
// (the list changes on the platform thread). PlatformIndexOfInterface gives
// 0xFFFFFFFF for the local-only InterfaceID and 0 for any other that is not
// listed.
uint32_t PlatformIndexOfInterface(mDNS* m, mDNSInterfaceID interfaceID);
struct PlatformInterfaceInfo {
  char name[64];
  CoreAddress ip;
};
StatusCode PlatformInterfaceByName(mDNS* m, const char* name, mDNSInterfaceID* out);
StatusCode PlatformInterfaceDetails(mDNS* m, mDNSInterfaceID interfaceID, PlatformInterfaceInfo* out);

// The socket set of an interface record (its primary's, which owns them), or
// nullptr when it has none.
inline SocketSet* SocketsOf(const InterfaceRecord* r) { return static_cast<SocketSet*>(r->sockets); }

void InitSocketSet(SocketSet* set, InterfaceRecord* owner);
// Opens the set's socket of the family: bound to 5353 and joined to the group
// on the interface address for an interface, 5353 or an ephemeral port for
// the unicast pair. Returns 0 or a Windows error (-6700 when it is 0).
StatusCode OpenMulticastSocket(SocketSet* set, mDNS* m, const CoreAddress* interfaceAddress, int family);
void CloseSocketSet(SocketSet* set);
// The interface records' sockets as the interface list asks for them: one
// SocketSet per primary, allocated when its first socket opens.
InterfaceSockets* PlatformInterfaceSockets();
// Rebuilds the wait array. The unicast pair always has a place; interface
// sockets whose events do not fit are closed (never past
// MAXIMUM_WAIT_OBJECTS).
void BuildWaitList(PlatformState* st);

// Milliseconds to wait for the core's next event.
DWORD PlatformWaitTimeout(int32_t now, int32_t next);

// Attribution of a received packet to an interface. A packet to the
// multicast group belongs to the socket's owner, and only when it arrived on
// that owner's interface: every socket bound to 5353 sees every group packet.
// knownIndex is false when the packet carried no interface index.
mDNSInterfaceID InterfaceForPacket(PlatformState* st, const SocketSet* set, int family, bool toGroup,
                                   bool knownIndex, uint32_t ifIndex);
