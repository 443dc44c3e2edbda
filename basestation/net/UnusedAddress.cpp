// Random pick of an address without an owner, found by ARP probes.
#include "basestation/net/SocketPlatform.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#ifdef _WIN32
#include <iphlpapi.h>
#endif

#include "basestation/net/UnusedAddress.h"

namespace {

#ifdef _WIN32
uint32_t SendArpProbe(uint32_t address) {
  ULONG mac[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  ULONG size = 6;
  return SendARP(static_cast<IPAddr>(address), 0, mac, &size);
}
unsigned TickSeed() { return GetTickCount(); }
#else
uint32_t SendArpProbe(uint32_t) { return 50; }  // no ARP here: "not supported"
unsigned TickSeed() {
  return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
#endif

std::atomic<ArpProbeFunction> gArpProbe{nullptr};

// Each probe can take seconds, so a range worth probing is small; this only
// keeps a nonsense range from exhausting memory.
const uint64_t kMaxRange = 1u << 20;

}  // namespace

void SetArpProbe(ArpProbeFunction probe) { gArpProbe.store(probe); }

uint32_t PickUnusedAddress(uint32_t end1, uint32_t end2) {
  uint32_t lower = end1 < end2 ? end1 : end2;
  uint32_t upper = end1 < end2 ? end2 : end1;
  if (upper == 0) return 0;
  uint64_t count = static_cast<uint64_t>(upper) - lower + 1;
  if (count > kMaxRange) return 0;
  std::vector<uint32_t> candidates;
  try {
    candidates.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (uint64_t v = lower; v <= upper; ++v) candidates.push_back(htonl(static_cast<uint32_t>(v)));

  ArpProbeFunction probe = gArpProbe.load();
  if (probe == nullptr) probe = SendArpProbe;
  std::srand(TickSeed());
  while (!candidates.empty()) {
    // The run-time library's generator yields 15 bits on Windows; keep the
    // same spread on hosts whose generator is wider.
    int r = std::rand() & 0x7FFF;
    size_t index = static_cast<size_t>(r * (1.0 / 32767) * static_cast<double>(candidates.size() - 1));
    if (index >= candidates.size()) index = candidates.size() - 1;
    uint32_t address = candidates[index];
    if (address != 0 && address != 0xFFFFFFFFu && probe(address) == kArpNoReply) return address;
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return 0;
}
