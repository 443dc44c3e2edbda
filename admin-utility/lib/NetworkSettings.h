#pragma once
// The rules of the Network tab that need no window: the DHCP lease shown in
// the largest unit that keeps it readable, a lease moved between units, and
// the private range lists. Addresses as the record holds them (first part
// in the highest byte).
#include <cstdint>

// The lease units of the Network tab's unit list, in list order.
enum LeaseUnit : int { kLeaseSeconds = 0, kLeaseMinutes = 1, kLeaseHours = 2, kLeaseDays = 3 };
uint32_t LeaseUnitFactor(int unit);  // seconds per unit; row 0's for any other row
// The unit a stored lease shows in: days from 2 days up, else hours from 2
// hours, else minutes from 2 minutes, else seconds.
int LeaseUnitFor(uint32_t seconds);
// A number of `from` units in `to` units, truncated, never below 1.
uint32_t ConvertLease(uint32_t value, int from, int to);

// The rows of the Network tab's range list: three fixed private networks,
// then "Custom...".
enum RangeRow : int { kRange10 = 0, kRange172 = 1, kRange192 = 2, kRangeCustom = 3 };
constexpr uint32_t kDefaultRangeBase = 0x0A000100;  // 10.0.1.0
constexpr uint32_t kDefaultRangeCount = 200;         // the range's last host byte
// The network of a fixed row (10.0.1.0 for any row but 1 and 2).
uint32_t RangeBaseOfRow(int row);
// The row a stored range shows as: a fixed network with the default count is
// its row, any other range is custom. A base of 0 (never set) counts as
// 10.0.1.0.
int RangeRowFor(uint32_t base, uint32_t count);
// The count of a stored range: dhEn's distance from its network, replaced by
// the default when it leaves 3..254.
uint32_t RangeCountFor(uint32_t dhBg, uint32_t dhEn);

// Whether an address lies in the private blocks (10/8, 172.16/12,
// 192.168/16): the networks that sharing one address by NAT is for.
bool IsPrivateAddress(uint32_t address);

// A range of addresses that the station serves by DHCP alone (without NAT)
// may lie on any network: it is typically the block the provider routes to
// the owner, not the station's own LAN network. It must only hold addresses
// a host can have (none in 0.0.0.0/8, 127.0.0.0/8 or from 224.0.0.0 up),
// begin no later than it ends, and leave the station's own LAN address
// (laIP) out. An end the user left as stored (`beginKept`, `endKept`) is
// not refused for its own value. The first fault found, in that order.
enum class RangeProblem { kNone, kBeginNotHost, kEndNotHost, kReversed, kIncludesStation };
RangeProblem CheckSharedRange(uint32_t stationAddress, uint32_t begin, uint32_t end, bool beginKept = false,
                              bool endKept = false);
// Whether a host may have the address (first part in the highest byte).
bool IsHostAddress(uint32_t address);
