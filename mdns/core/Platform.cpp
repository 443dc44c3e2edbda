/*
 * Forwards each platform call to a PlatformSupport: the one the core object carries in m->p, or
 * else the process-wide one installed by PlatformInstall. With neither, the calls that return a
 * status give kDNSStatusUnsupported, the clock and seed give 0, and stop, lock and unlock do
 * nothing. The memory and byte helpers call the C library directly and never touch a platform.
 */
#include "mdns/core/Platform.h"

#include <cstdlib>
#include <cstring>

#include "mdns/core/Core.h"

namespace {
PlatformSupport* gPlatform = nullptr;

// A null m, or a core set up without a platform, falls back to the installed one, so calls made
// before any core exists still reach it.
PlatformSupport* PlatformOf(mDNS* m) { return (m && m->p) ? m->p : gPlatform; }
}  // namespace

void PlatformInstall(PlatformSupport* platform) { gPlatform = platform; }
PlatformSupport* PlatformInstalled() { return gPlatform; }

StatusCode PlatformStart(mDNS* m) {
  PlatformSupport* p = PlatformOf(m);
  return p ? p->Start(m) : kDNSStatusUnsupported;
}

void PlatformStop(mDNS* m) {
  if (PlatformSupport* p = PlatformOf(m)) p->Stop(m);
}

void PlatformLock(mDNS* m) {
  if (PlatformSupport* p = PlatformOf(m)) p->Lock(m);
}

void PlatformUnlock(mDNS* m) {
  if (PlatformSupport* p = PlatformOf(m)) p->Unlock(m);
}

StatusCode PlatformSendPacket(mDNS* m, const void* message, const uint8_t* end,
                              mDNSInterfaceID interfaceID, const CoreAddress* dst,
                              uint16_t dstPort) {
  PlatformSupport* p = PlatformOf(m);
  return p ? p->SendPacket(m, message, end, interfaceID, dst, dstPort) : kDNSStatusUnsupported;
}

// The clock, UTC and seed calls take no core object and read only the installed platform, so they
// return 0 until PlatformInstall has run.
int32_t mDNSPlatformRawTime() { return gPlatform ? gPlatform->RawTime() : 0; }

uint32_t PlatformUTCSeconds() { return gPlatform ? gPlatform->UTCSeconds() : 0; }

uint32_t PlatformRandomSeed() { return gPlatform ? gPlatform->RandomSeed() : 0; }

uint32_t PlatformInterfaceIndexForID(mDNS* m, mDNSInterfaceID interfaceID) {
  if (PlatformSupport* p = PlatformOf(m)) return p->InterfaceIndexForID(m, interfaceID);
  return interfaceID == mDNSInterface_LocalOnly ? 0xFFFFFFFFu : 0u;
}

void* PlatformAllocate(size_t size) { return std::malloc(size); }

void PlatformFree(void* block) { std::free(block); }

// A zero length returns before the library call, so null pointers are accepted when nothing is
// copied, compared or cleared.
void PlatformCopyBytes(void* dst, const void* src, size_t len) {
  if (len) std::memmove(dst, src, len);
}

bool PlatformBytesEqual(const void* a, const void* b, size_t len) {
  return len == 0 || std::memcmp(a, b, len) == 0;
}

void PlatformZeroBytes(void* dst, size_t len) {
  if (len) std::memset(dst, 0, len);
}
