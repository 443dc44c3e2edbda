/*
 * Converts DHCP lease values between the Network tab's units and maps stored ranges onto its range
 * rows. It also checks the addresses of a range served without NAT. kFactors is indexed by
 * LeaseUnit, so its order must match the enum's.
 */
#include "admin-utility/lib/NetworkSettings.h"

namespace {
constexpr uint32_t kFactors[] = {1, 60, 3600, 86400};
}

// A row outside 0..3 falls back to the seconds factor of 1.
uint32_t LeaseUnitFactor(int unit) { return unit >= 0 && unit <= kLeaseDays ? kFactors[unit] : kFactors[0]; }

int LeaseUnitFor(uint32_t seconds) {
  for (int unit = kLeaseDays; unit > kLeaseSeconds; --unit)
    if (seconds >= 2 * kFactors[unit]) return unit;
  return kLeaseSeconds;
}

uint32_t ConvertLease(uint32_t value, int from, int to) {
  // The product is 64-bit because days times 86400 can exceed 32 bits.
  const uint64_t seconds = static_cast<uint64_t>(value) * LeaseUnitFactor(from);
  const uint64_t converted = seconds / LeaseUnitFactor(to);
  // Example: 30 seconds in days truncates to 0 and becomes 1. Larger results are capped at
  // 0xFFFFFFFF.
  if (converted == 0) return 1;
  return converted > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(converted);
}

uint32_t RangeBaseOfRow(int row) {
  switch (row) {
    case kRange172: return 0xAC100100;  // 172.16.1.0
    case kRange192: return 0xC0A80100;  // 192.168.1.0
    default: return kDefaultRangeBase;
  }
}

int RangeRowFor(uint32_t base, uint32_t count) {
  if (count != kDefaultRangeCount) return kRangeCustom;
  if (base == 0 || base == RangeBaseOfRow(kRange10)) return kRange10;
  if (base == RangeBaseOfRow(kRange172)) return kRange172;
  if (base == RangeBaseOfRow(kRange192)) return kRange192;
  return kRangeCustom;
}

bool IsPrivateAddress(uint32_t address) {
  // 0xAC1 in the top twelve bits covers 172.16 through 172.31.
  return (address >> 24) == 10 || (address >> 20) == 0xAC1 || (address >> 16) == 0xC0A8;
}

bool IsHostAddress(uint32_t address) {
  const uint32_t first = address >> 24;
  return first != 0 && first != 127 && first < 224;
}

RangeProblem CheckSharedRange(uint32_t stationAddress, uint32_t begin, uint32_t end, bool beginKept, bool endKept) {
  if (!beginKept && !IsHostAddress(begin)) return RangeProblem::kBeginNotHost;
  if (!endKept && !IsHostAddress(end)) return RangeProblem::kEndNotHost;
  // The order and station checks still apply to ends the user left as stored.
  if (begin > end) return RangeProblem::kReversed;
  if (stationAddress >= begin && stationAddress <= end) return RangeProblem::kIncludesStation;
  return RangeProblem::kNone;
}

uint32_t RangeCountFor(uint32_t dhBg, uint32_t dhEn) {
  const int64_t count = static_cast<int64_t>(dhEn) - static_cast<int64_t>(dhBg & 0xFFFFFF00u);
  return count < 3 || count > 254 ? kDefaultRangeCount : static_cast<uint32_t>(count);
}
