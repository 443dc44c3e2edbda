#pragma once
// Runs the protocol's clock (the wait for an upload's reply, the bound of a
// whole read or write) faster while it lives.
#include <cstdint>

#include "basestation/core/ConfigSession.h"

class ProtocolClock {
 public:
  explicit ProtocolClock(uint32_t factor) { ConfigSessionSetClockSpeedup(factor); }
  ~ProtocolClock() { ConfigSessionSetClockSpeedup(1); }
  ProtocolClock(const ProtocolClock&) = delete;
  ProtocolClock& operator=(const ProtocolClock&) = delete;
};
