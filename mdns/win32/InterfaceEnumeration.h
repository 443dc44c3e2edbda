#pragma once
// The PC's addresses as the platform layer sees them, from IP Helper's
// adapter list when the system has it, else from Winsock's interface list.
// The platform's lock serialises every call.
#include <cstdint>
#include <vector>

#include "mdns/core/PlatformRules.h"

// Each returns 0 or a Windows error number, and fills entries (replacing
// what it held) only on success.

// On first use loads "Iphlpapi" and looks up GetAdaptersAddresses; uses it
// when both succeed, else the Winsock interface list.
int32_t GetInterfaceList(std::vector<InterfaceAddressEntry>* entries);

// One entry per usable unicast address of every adapter, after an "AF_LINK"
// entry for each Ethernet adapter; IPv4 and IPv6.
int32_t GetInterfaceListByAdapters(std::vector<InterfaceAddressEntry>* entries);

// IPv4 only, from SIO_GET_INTERFACE_LIST; Winsock must be started.
int32_t GetInterfaceListByIoctl(std::vector<InterfaceAddressEntry>* entries);

// Releases IP Helper when GetInterfaceList loaded it (at platform stop).
void UnloadInterfaceEnumeration();
