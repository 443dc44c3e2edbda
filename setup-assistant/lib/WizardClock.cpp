/*
 * Scales the wizard's waits by a shared atomic factor: at 10, WizardMs gives 100 for 1000 and 1
 * for 5.
 */
#include "setup-assistant/lib/WizardClock.h"

#include <atomic>

namespace {
std::atomic<uint32_t> gSpeedup{1};
}

void SetWizardClockSpeedup(uint32_t factor) { gSpeedup.store(factor == 0 ? 1 : factor); }

uint32_t GetWizardClockSpeedup() { return gSpeedup.load(); }

uint32_t WizardMs(uint32_t ms) {
  if (ms == 0) return 0;
  const uint32_t scaled = ms / gSpeedup.load();
  return scaled == 0 ? 1 : scaled;
}
