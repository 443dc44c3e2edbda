#pragma once
// A platform for the multicast-DNS fuzz targets: one thread, a clock the
// target moves itself, a fixed seed, and a trap on any send whose length is
// not a plausible message.
#include <cstdint>

#include "mdns/core/Core.h"

class FuzzPlatform : public PlatformSupport {
 public:
  FuzzPlatform(int32_t startClock, uint32_t seed, bool emptySendsAllowed)
      : clock(startClock), seed_(seed), emptySendsAllowed_(emptySendsAllowed) {}

  int32_t clock;

  StatusCode Start(mDNS* m) override {
    mDNS_CompleteSetUp(m, 0);
    return 0;
  }
  void Stop(mDNS*) override {}
  void Lock(mDNS*) override {}
  void Unlock(mDNS*) override {}
  StatusCode SendPacket(mDNS*, const void* message, const uint8_t* end, mDNSInterfaceID, const CoreAddress*,
                        uint16_t) override {
    const uint8_t* start = static_cast<const uint8_t*>(message);
    if (end < start || (end == start && !emptySendsAllowed_) ||
        end - start > static_cast<long>(sizeof(DNSMessage)))
      __builtin_trap();
    return 0;
  }
  int32_t RawTime() override { return clock; }
  uint32_t UTCSeconds() override { return 0; }
  uint32_t RandomSeed() override { return seed_; }

 private:
  uint32_t seed_;
  bool emptySendsAllowed_;
};
