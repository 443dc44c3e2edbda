#pragma once
// The platform layer's decisions that need no operating system: which of the
// PC's addresses become interfaces and with which mask, how the host names
// itself, the text of its HINFO record, and the timing of interface flaps.
// The Win32 layer gathers the facts (adapters, registry, version record) and
// hands them here, so that every rule can be checked by table on any host.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mdns/core/DNSCommon.h"

// ---------------------------------------------------------------------------
// Enumerated addresses.
enum : uint32_t {
  kInterfaceFlagUp = 1,
  kInterfaceFlagLoopback = 4,
  kInterfaceFlagPointToPoint = 8,
  kInterfaceFlagMulticast = 16,
};

// Address families as Winsock numbers them; 32 marks the pseudo-entry that
// carries an Ethernet adapter's hardware address.
enum : int32_t {
  kFamilyIPv4 = 2,
  kFamilyIPv6 = 23,
  kFamilyLink = 32,
};

// The name of the hardware-address pseudo-entry.
extern const char kLinkEntryName[];  // "AF_LINK"

struct InterfaceAddressEntry {
  std::string name;       // the adapter's name, or kLinkEntryName
  uint32_t flags = 0;     // kInterfaceFlag...
  int32_t family = 0;     // kFamily...
  CoreAddress address{};  // IPv4 or IPv6; none for the link entry
  CoreAddress mask{};
  uint8_t hardware[6]{};  // the link entry's MAC
  std::string friendly;   // UTF-8
  uint32_t ipv4Index = 0;
  uint32_t index = 0;
};

// One entry of an adapter's on-link prefix list.
struct AdapterPrefix {
  CoreAddress address{};
  uint32_t length = 0;
};

// An adapter's prefix list is not in step with its address list (it holds
// the network, host, broadcast and multicast prefixes of every family, in an
// order of its own), so the prefix of an address is found by family and
// containment: the shortest non-zero prefix of its family that contains it.
// Returns its position, or -1 when none does.
int ChooseAdapterPrefix(const std::vector<AdapterPrefix>& prefixes, const CoreAddress& address);

// The mask for an address from its prefix length (0 when the adapter gave
// none). An IPv4 length 0 gives 255.0.0.0 for loopback, else tableMask (the
// IP address table's mask, when it has the address), else 255.255.0.0; an
// IPv6 length 0 means 128. False for a length beyond the family's width.
bool MaskFromPrefixLength(const CoreAddress& address, uint32_t length, bool loopback,
                          const CoreAddress* tableMask, CoreAddress* mask);

bool IsLinkLocalAddress(const CoreAddress& address);

// What the platform makes of an enumeration.
struct InterfaceSelection {
  // In the order they are to be added: kept entries as found, then the
  // loopback fallback of each family that got no other entry.
  std::vector<InterfaceAddressEntry> add;
  // The first link entry's hardware address; zero when there was none.
  uint8_t hardware[6]{};
};

// Keeps entries that are up, multicast-capable and not point-to-point, IPv4
// or IPv6 with a mask of the same family. A link-local address is dropped when
// a kept entry of the same adapter and family has a routable one. Loopback
// entries serve only as the fallback of their family.
InterfaceSelection SelectInterfaceEntries(const std::vector<InterfaceAddressEntry>& entries);

// ---------------------------------------------------------------------------
// Host labels.
struct HostLabels {
  DomainLabel description;  // HostDescription: the name a person reads
  DomainLabel label;        // HostLabel: its RFC 1034 form
};

// From the server comment and the host name (UTF-8; null or empty when they
// could not be read) and the first Ethernet MAC address.
HostLabels DeriveHostLabels(const char* serverComment, const char* hostName, const uint8_t hardware[6]);

// ---------------------------------------------------------------------------
// Windows version text of the HINFO record.
struct WindowsVersionFacts {
  bool known = false;         // false: the version record could not be read
  uint32_t platformId = 0;    // 0 Win32s, 1 Windows 9x, 2 NT, 3 CE
  uint32_t major = 0, minor = 0, build = 0;
  std::string servicePack;    // the record's service-pack text, UTF-8
  bool extended = false;      // the extended record was read
  uint8_t productType = 0;    // extended: 1 workstation, 2 domain controller, 3 server
  uint16_t suiteMask = 0;     // extended
  std::string productOptions; // basic NT record: the registry's "ProductType"
  bool hotfixQ246009 = false; // NT 4 with Service Pack 6: the 6a hotfix key exists
};

enum : uint16_t {
  kSuiteEnterprise = 0x0002,
  kSuiteDatacenter = 0x0080,
  kSuitePersonal = 0x0200,
  kSuiteBlade = 0x0400,
};

// The text, without trailing blanks, cut on a character boundary to fit
// size - 1 bytes and terminated. "Windows Unknown" when the facts are
// unknown.
void WindowsVersionText(const WindowsVersionFacts& facts, char* buffer, size_t size);

// ---------------------------------------------------------------------------
// Interface life times (UTC seconds).
constexpr uint32_t kInterfaceRetentionSeconds = 60;
constexpr int32_t kInterfaceFlapDelay = 5 * PlatformTicksPerSecond;

// The registration delay for an interface last seen at lastSeen: a return
// within 1 to 59 seconds is a flap.
int32_t InterfaceFlapDelay(uint32_t now, uint32_t lastSeen);

// Whether an absent interface record is kept: while the cache still holds
// records of its interface, or for 60 seconds after it was last seen.
bool KeepAbsentInterface(uint32_t now, uint32_t lastSeen, bool cacheHoldsRecords);
