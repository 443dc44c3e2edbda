#pragma once
// The seam between the portable multicast-DNS core and the operating system.
// The core never calls the system itself: every clock read, packet send,
// lock and allocation goes through a PlatformSupport. The Win32 layer is one
// implementation; the tests drive the core through a fake one with a virtual
// clock, so that every schedule can be checked tick by tick.
#include <cstddef>
#include <cstdint>

#include "common/StatusCode.h"
#include "mdns/core/DNSCommon.h"

struct mDNS;

class PlatformSupport {
 public:
  virtual ~PlatformSupport() = default;

  // Brings the platform up and, when it is up, calls mDNS_CompleteSetUp(m, 0).
  virtual StatusCode Start(mDNS* m) = 0;
  virtual void Stop(mDNS* m) = 0;
  // The lock that serialises every entry into the core; re-entrant on one
  // thread.
  virtual void Lock(mDNS* m) = 0;
  virtual void Unlock(mDNS* m) = 0;
  // Sends the bytes between message and end (counts already in network
  // order) from the interface's socket, or the unicast one for InterfaceID 0.
  // dstPort is in host order.
  virtual StatusCode SendPacket(mDNS* m, const void* message, const uint8_t* end,
                                mDNSInterfaceID interfaceID, const CoreAddress* dst,
                                uint16_t dstPort) = 0;
  // Free-running millisecond counter; wraps at 32 bits.
  virtual int32_t RawTime() = 0;
  virtual uint32_t UTCSeconds() = 0;
  // Seed for the core's random generator. The real platform hands out the
  // tick count; a test hands out a fixed number so that runs repeat.
  virtual uint32_t RandomSeed() { return static_cast<uint32_t>(RawTime()); }
  // The system's index for an interface, as the DNS-SD events report it:
  // 0xFFFFFFFF for the local-only interface, 0 for any or one not known.
  virtual uint32_t InterfaceIndexForID(mDNS* m, mDNSInterfaceID interfaceID) {
    (void)m;
    return interfaceID == mDNSInterface_LocalOnly ? 0xFFFFFFFFu : 0u;
  }
};

// The process-wide platform used by the calls below that take no core object
// (the clock and the random seed) and by a core set up without one.
// mDNS_SetUpCore installs the platform it is given; a platform may also
// install itself before any core exists.
//
// The platform's thread runs mDNS_Execute and sleeps until the time it
// returns (or a packet or a wake-up), and hands every packet it reads to
// mDNSCoreReceive with the source and destination ports in host order; both
// take the lock themselves.
void PlatformInstall(PlatformSupport* platform);
PlatformSupport* PlatformInstalled();

StatusCode PlatformStart(mDNS* m);
void PlatformStop(mDNS* m);
void PlatformLock(mDNS* m);
void PlatformUnlock(mDNS* m);
StatusCode PlatformSendPacket(mDNS* m, const void* message, const uint8_t* end,
                              mDNSInterfaceID interfaceID, const CoreAddress* dst,
                              uint16_t dstPort);
int32_t mDNSPlatformRawTime();
uint32_t PlatformUTCSeconds();
uint32_t PlatformRandomSeed();
uint32_t PlatformInterfaceIndexForID(mDNS* m, mDNSInterfaceID interfaceID);
// Makes the next mDNS_Random call take a fresh seed from the platform.
void mDNS_RandomReseed();

void* PlatformAllocate(size_t size);
void PlatformFree(void* block);
void PlatformCopyBytes(void* dst, const void* src, size_t len);
bool PlatformBytesEqual(const void* a, const void* b, size_t len);
void PlatformZeroBytes(void* dst, size_t len);
