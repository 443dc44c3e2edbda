#pragma once
// Picks an IPv4 address in a range that no host answers an ARP request for.
#include <cstdint>

// What the probe returns when no host answered (Windows ERROR_GEN_FAILURE,
// as SendARP reports it).
const uint32_t kArpNoReply = 31;

// Sends one ARP request for an address given in network byte order and
// returns SendARP's result: 0 when a host answered, kArpNoReply when none did,
// anything else for a failure.
typedef uint32_t (*ArpProbeFunction)(uint32_t addressNetworkOrder);

// Replaces the probe (tests); null restores the default, which is SendARP on
// Windows and a probe that always fails on the host build.
void SetArpProbe(ArpProbeFunction probe);

// The two ends are host-order addresses in either order. Returns an address
// in network byte order that got no ARP reply, or 0 when every address in the
// range answered or failed (and for a zero upper end or a range too large to
// list).
uint32_t PickUnusedAddress(uint32_t end1, uint32_t end2);
