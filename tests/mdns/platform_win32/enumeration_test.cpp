// Address enumeration against the system's own tables. Reading them sends
// nothing, so these run anywhere.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mdns/win32/InterfaceEnumeration.h"

namespace {

std::string Text(const CoreAddress& a) {
  char buffer[64];
  if (a.type == kCoreAddrType_IPv4) {
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", a.ip[0], a.ip[1], a.ip[2], a.ip[3]);
    return buffer;
  }
  std::string s;
  for (int i = 0; i < 16; i += 2) {
    std::snprintf(buffer, sizeof buffer, "%s%x", i ? ":" : "", (a.ip[i] << 8) | a.ip[i + 1]);
    s += buffer;
  }
  return s;
}

std::string Describe(const std::vector<InterfaceAddressEntry>& entries) {
  std::string s;
  for (const auto& e : entries)
    s += e.name + " family " + std::to_string(e.family) + " " + (e.family == kFamilyLink ? "" : Text(e.address)) +
         " mask " + (e.family == kFamilyLink ? "" : Text(e.mask)) + " flags " + std::to_string(e.flags) +
         " index " + std::to_string(e.index) + "/" + std::to_string(e.ipv4Index) + "\n";
  return s;
}

class Winsock : public testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  }
  void TearDown() override { WSACleanup(); }
};

// The IPv4 address table: address text -> mask text.
std::map<std::string, std::string> AddressTableMasks() {
  std::map<std::string, std::string> masks;
  ULONG size = 0;
  GetIpAddrTable(nullptr, &size, FALSE);
  std::vector<char> buffer(size ? size : 1);
  MIB_IPADDRTABLE* table = reinterpret_cast<MIB_IPADDRTABLE*>(buffer.data());
  if (GetIpAddrTable(table, &size, FALSE) != NO_ERROR) return masks;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    CoreAddress a{}, m{};
    a.type = m.type = kCoreAddrType_IPv4;
    std::memcpy(a.ip, &table->table[i].dwAddr, 4);
    std::memcpy(m.ip, &table->table[i].dwMask, 4);
    masks[Text(a)] = Text(m);
  }
  return masks;
}

// Every IPv6 unicast address the system reports, by adapter name.
std::set<std::string> SystemIPv6Addresses() {
  std::set<std::string> found;
  ULONG size = 0;
  GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr, nullptr, &size);
  std::vector<char> buffer(size ? size : 1);
  IP_ADAPTER_ADDRESSES* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  if (GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr, first, &size) !=
      NO_ERROR)
    return found;
  for (IP_ADAPTER_ADDRESSES* a = first; a; a = a->Next) {
    if (a->Ipv6IfIndex == 1 || a->IfType == 131) continue;
    for (IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
      if (u->Address.lpSockaddr->sa_family != AF_INET6) continue;
      CoreAddress c{};
      c.type = kCoreAddrType_IPv6;
      std::memcpy(c.ip, &reinterpret_cast<sockaddr_in6*>(u->Address.lpSockaddr)->sin6_addr, 16);
      found.insert(std::string(a->AdapterName) + " " + Text(c));
    }
  }
  return found;
}

TEST_F(Winsock, AdaptersGiveEveryAddressWithItsOwnMaskAndIndex) {
  std::vector<InterfaceAddressEntry> entries;
  ASSERT_EQ(0, GetInterfaceListByAdapters(&entries));
  SCOPED_TRACE(Describe(entries));

  const auto tableMasks = AddressTableMasks();
  bool loopback4 = false;
  std::set<std::string> ipv6;
  for (const InterfaceAddressEntry& e : entries) {
    if (e.family == kFamilyLink) {
      EXPECT_EQ(kLinkEntryName, e.name);
      continue;
    }
    ASSERT_TRUE(e.family == kFamilyIPv4 || e.family == kFamilyIPv6);
    EXPECT_EQ(e.address.type, e.mask.type) << Text(e.address);
    EXPECT_NE(0u, e.index) << Text(e.address);
    EXPECT_NE(0u, e.ipv4Index) << Text(e.address);
    EXPECT_FALSE(e.name.empty());
    if (e.family == kFamilyIPv4) {
      // Whatever order the adapter lists its prefixes in, the mask is the
      // one the address table gives the same address.
      auto it = tableMasks.find(Text(e.address));
      if (it != tableMasks.end()) {
        EXPECT_EQ(it->second, Text(e.mask)) << Text(e.address);
      }
      if (Text(e.address) == "127.0.0.1") {
        loopback4 = true;
        EXPECT_TRUE(e.flags & kInterfaceFlagLoopback);
        EXPECT_EQ("255.0.0.0", Text(e.mask));
      }
    } else {
      ipv6.insert(e.name + " " + Text(e.address));
      // A prefix of the other family never gives an IPv6 address its mask
      // (Wine lists only the IPv4 network prefix, first): on-link IPv6
      // prefixes are /64 or longer.
      int bits = 0;
      for (uint8_t byte : e.mask.ip)
        for (int b = 0; b < 8; ++b) bits += (byte >> b) & 1;
      EXPECT_GE(bits, 64) << Text(e.address);
    }
  }
  EXPECT_TRUE(loopback4);
  // Wine reports no IPv6 interface index; its IPv6 addresses must come
  // through all the same.
  EXPECT_EQ(SystemIPv6Addresses(), ipv6);
}

TEST_F(Winsock, IoctlListAgreesWithTheAdaptersOnIPv4) {
  std::vector<InterfaceAddressEntry> byAdapters, byIoctl;
  ASSERT_EQ(0, GetInterfaceListByAdapters(&byAdapters));
  ASSERT_EQ(0, GetInterfaceListByIoctl(&byIoctl));
  SCOPED_TRACE(Describe(byIoctl));

  std::map<std::string, std::string> adapters, ioctl;
  for (const auto& e : byAdapters) {
    if (e.family == kFamilyIPv4) adapters[Text(e.address)] = Text(e.mask) + " " + std::to_string(e.ipv4Index);
  }
  for (const auto& e : byIoctl) {
    EXPECT_EQ(kFamilyIPv4, e.family);
    EXPECT_EQ(std::to_string(e.index), e.name);
    EXPECT_EQ(e.index, e.ipv4Index);
    ioctl[Text(e.address)] = Text(e.mask) + " " + std::to_string(e.ipv4Index);
  }
  EXPECT_EQ(adapters, ioctl);
}

TEST_F(Winsock, ListLoadsIPHelperOnceAndCanBeUnloaded) {
  std::vector<InterfaceAddressEntry> first, again;
  ASSERT_EQ(0, GetInterfaceList(&first));
  UnloadInterfaceEnumeration();
  ASSERT_EQ(0, GetInterfaceList(&again));
  UnloadInterfaceEnumeration();
  EXPECT_EQ(Describe(first), Describe(again));

  // The selection the platform makes from it has the loopback address at
  // least as the IPv4 fallback.
  const InterfaceSelection selection = SelectInterfaceEntries(first);
  bool anyIPv4 = false;
  for (const auto& e : selection.add) anyIPv4 |= e.family == kFamilyIPv4;
  EXPECT_TRUE(anyIPv4) << Describe(first);
}

}  // namespace
