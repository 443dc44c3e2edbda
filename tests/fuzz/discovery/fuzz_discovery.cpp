// Station discovery end to end over arbitrary packets: the core's cache and
// questions, the client layer's browse with its bounded automatic resolves,
// and the detector's list with its records built from whatever resolved.
// Each input sets the whole stack up afresh and tears it down.
//
// Input: up to 16 packets, each a header of three bytes (bits 0-3 of the
// first: seconds to let pass after the packet; bit 4: from a second host;
// bit 5: over IPv6; then the packet's length, big-endian) and the packet.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "basestation/core/BaseStationDetector.h"
#include "tests/fuzz/support/FuzzPlatform.h"

namespace {

constexpr int kMaxPackets = 16;

void Deliver(mDNS* m, const uint8_t* bytes, size_t length, const CoreAddress& src, mDNSInterfaceID id) {
  static const CoreAddress group4 = {kCoreAddrType_IPv4, {224, 0, 0, 251}};
  static const CoreAddress group6 = {kCoreAddrType_IPv6, {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB}};
  const CoreAddress& group = src.type == kCoreAddrType_IPv6 ? group6 : group4;
  auto msg = std::make_unique<DNSMessage>();
  std::memset(msg.get(), 0, sizeof(DNSMessage));
  std::memcpy(msg.get(), bytes, length);
  mDNSCoreReceive(m, msg.get(), reinterpret_cast<const uint8_t*>(msg.get()) + length, &src, 5353, &group, 5353, id);
  mDNS_Execute(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlatform platform(0x7FFFFFFF - 20000, 7, true);
  PlatformInstall(&platform);
  mDNS_RandomReseed();
  {
    CBaseStationDetector detector;
    if (StartBaseStationsDetection(&detector) != kNoErr) {
      PlatformInstall(nullptr);
      return 0;
    }
    mDNS* m = gServiceLayer.core;
    m->PortIs5353Free = true;
    NetworkInterfaceInfo eth0{};
    eth0.InterfaceID = reinterpret_cast<mDNSInterfaceID>(&eth0);
    eth0.ip = {kCoreAddrType_IPv4, {10, 77, 0, 1}};
    eth0.mask = {kCoreAddrType_IPv4, {255, 255, 255, 0}};
    eth0.McastTxRx = true;
    mDNS_AddInterface(m, &eth0, 0);
    mDNS_Execute(m);

    size_t at = 0;
    std::vector<BaseStation> list;
    for (int n = 0; n < kMaxPackets && size - at >= 3; n++) {
      const uint8_t mode = data[at];
      size_t length = static_cast<size_t>(data[at + 1]) << 8 | data[at + 2];
      at += 3;
      if (length > size - at) length = size - at;
      if (length > sizeof(DNSMessage)) length = sizeof(DNSMessage);
      const uint8_t host = (mode & 0x10) ? 3 : 2;
      const CoreAddress src = (mode & 0x20)
                                  ? CoreAddress{kCoreAddrType_IPv6, {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, host}}
                                  : CoreAddress{kCoreAddrType_IPv4, {10, 77, 0, host}};
      Deliver(m, data + at, length, src, eth0.InterfaceID);
      at += length;
      for (int s = 0; s < (mode & 0x0F); s++) {
        platform.clock = TimeAdd(platform.clock, 1000);
        mDNS_Execute(m);
      }
      detector.CopyList(list);
    }
    // Long enough for every pending resolve to be given up and every
    // reconfirmed record to go.
    for (int s = 0; s < 20; s++) {
      platform.clock = TimeAdd(platform.clock, 1000);
      mDNS_Execute(m);
    }
    detector.CopyList(list);
    ServiceLayerCounts counts{};
    ServiceLayer_GetCounts(&counts);
    if (counts.pendingResolvers > kMaxPendingAutoResolvers || counts.resolvers > kMaxAutoResolvers ||
        counts.waitingInstances > kMaxWaitingInstances || list.size() > kMaxDetectedEntries)
      __builtin_trap();
    mDNS_RemoveInterface(m, &eth0);
  }
  ServiceLayer_Finalize();
  PlatformInstall(nullptr);
  // The core only logs a lock depth out of step with its callbacks.
  if (mDNS_LockFailureCount() != 0) __builtin_trap();
  return 0;
}
