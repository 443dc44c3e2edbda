#pragma once
// The Windows wireless service's records as bytes: which of its three
// interface-record layouts a wzcsapi.dll speaks, where the fields the
// wizard touches sit in that record, and the network-configuration lists
// (scan results, preferred networks) it hands out and takes back.
//
// Everything here works on byte buffers with explicit little-endian 32-bit
// fields, so that it builds and is tested natively; the Win32 binding turns
// the record's pointer fields into spans before handing them over. A list
// that comes from the service is hostile input: its item count and its
// entries' own length fields are never trusted beyond the bytes delivered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/StatusCode.h"

// Windows error numbers the wireless layer returns.
enum : StatusCode {
  kWzcErrNoMemory = 8,         // ERROR_NOT_ENOUGH_MEMORY
  kWzcErrNotLoaded = 10,       // the wireless service's DLL is not usable
  kWzcErrBadData = 13,         // ERROR_INVALID_DATA: a malformed list or record
  kWzcErrBadArgument = 87,     // ERROR_INVALID_PARAMETER
  kWzcErrNoInterface = 1058,   // no interface that the service manages
  kWzcErrNoProfile = 1205,     // no preferred-network profile of that name
  kWzcErrRetry = 1237,         // ERROR_RETRY: make the call again
};

// The three record layouts. Kind 1 is the original service; kinds 2 and 3
// carry 712-byte network entries, and kind 3 also the adapter's list of
// supported authentication and encryption pairs.
enum : uint32_t {
  kWzcLayoutNone = 0,
  kWzcLayoutOriginal = 1,
  kWzcLayoutLongEntries = 2,
  kWzcLayoutCapabilities = 3,
};

// The file version of wzcsapi.dll as its four 16-bit parts.
struct WzcFileVersion {
  uint16_t major = 0, minor = 0, build = 0, revision = 0;
  static WzcFileVersion FromWords(uint32_t mostSignificant, uint32_t leastSignificant);
};

// The layout a DLL of this version speaks, or kWzcLayoutNone when the DLL
// is not the wireless zero-configuration client at all: that client exists
// only in the 5.1 and 5.2 releases; later releases keep a DLL of the same
// name that belongs to another service.
uint32_t WzcLayoutKindForVersion(const WzcFileVersion& version);
// The version is above 5.0 and its build and revision above 2600.2095.
bool WzcIsNewestLayout(const WzcFileVersion& version);

// Byte offsets of the fields the layer touches. Raw-data fields are a u32
// length followed by a 32-bit pointer.
struct WzcRecordLayout {
  uint32_t kind;
  size_t recordSize;
  size_t guidOffset;
  size_t authModeOffset;
  size_t controlFlagsOffset;
  bool hasCapabilities;
  size_t capabilityOffset;
  size_t ssidOffset;
  size_t scanListOffset;
  size_t preferredListOffset;
  size_t entrySize;
};
// Null for a kind that is not 1, 2 or 3.
const WzcRecordLayout* WzcLayoutFor(uint32_t kind);

const size_t kWzcRecordMaxSize = 96;
const uint32_t kWzcManagedFlag = 0x8000;  // control flags: the service manages the interface

// Query, set and refresh flags.
enum : uint32_t {
  kWzcFlagManagedState = 0x8000,
  kWzcFlagPreferredList = 0x40000,
  kWzcFlagCapabilities = 0x80000,
  kWzcFlagSsid = 0x1000000,
  kWzcFlagScanList = 0x4000000,
  kWzcFlagRescan = 0x8000000,
};

uint32_t WzcGetU32(const uint8_t* p);
void WzcPutU32(uint8_t* p, uint32_t value);

// Network-configuration entries: 160 bytes in layout kind 1, 712 in kinds 2
// and 3, with the same leading fields.
const size_t kWzcShortEntrySize = 160;
const size_t kWzcLongEntrySize = 712;
const size_t kWzcSsidMax = 32;
const size_t kWzcKeyMax = 32;
const size_t kWzcListHeaderSize = 8;  // NumberOfItems, index

namespace WzcEntryOffset {
const size_t kLength = 0;
const size_t kCtlFlags = 4;
const size_t kMacAddress = 8;
const size_t kSsidLength = 16;
const size_t kSsid = 20;
const size_t kPrivacy = 52;
const size_t kRssi = 56;
const size_t kInfrastructureMode = 96;
const size_t kKeyIndex = 108;
const size_t kKeyLength = 112;
const size_t kKeyMaterial = 116;
const size_t kAuthenticationMode = 148;
}  // namespace WzcEntryOffset

// The fields of one entry as the service wrote them (lengths unchecked).
struct WzcConfigEntry {
  uint32_t length = 0;
  uint32_t ctlFlags = 0;
  uint8_t macAddress[6] = {};
  uint32_t ssidLength = 0;
  uint8_t ssid[kWzcSsidMax] = {};
  uint32_t privacy = 0;
  int32_t rssi = 0;
  uint32_t infrastructureMode = 0;
  uint32_t keyIndex = 0;
  uint32_t keyLength = 0;
  uint8_t keyMaterial[kWzcKeyMax] = {};
  uint32_t authenticationMode = 0;
};

// `entry` holds at least kWzcShortEntrySize bytes.
WzcConfigEntry WzcDecodeEntry(const uint8_t* entry);
// Writes the fields into an entry of `entrySize` bytes: Length becomes the
// entry size; the bytes of fields not listed are left as they are.
void WzcEncodeEntry(const WzcConfigEntry& fields, size_t entrySize, uint8_t* entry);
// The entry's network name, when its length is 1 to 32 bytes.
bool WzcEntrySsid(const WzcConfigEntry& entry, std::u16string* name);

// One network-configuration list, kept as its entries' bytes so that the
// fields this layer does not know survive a round trip to the service.
class WzcConfigList {
 public:
  explicit WzcConfigList(size_t entrySize = kWzcShortEntrySize);

  // Reads a list as the service hands it out. Entries are stepped by the
  // layout's size whatever their own Length says; an item count beyond the
  // data keeps the entries that fit and gives kWzcErrBadData, as does a
  // header shorter than eight bytes (no entries then).
  StatusCode Parse(const uint8_t* data, size_t length);
  // NumberOfItems, index, entries.
  std::vector<uint8_t> Serialize() const;

  size_t entrySize() const { return m_entrySize; }
  size_t count() const { return m_entries.size() / m_entrySize; }
  uint32_t index() const { return m_index; }
  void setIndex(uint32_t index) { m_index = index; }
  const uint8_t* entry(size_t i) const { return m_entries.data() + i * m_entrySize; }
  WzcConfigEntry Decoded(size_t i) const { return WzcDecodeEntry(entry(i)); }

  // The first entry whose name, read as UTF-8, equals `name`; -1 for none.
  long FindByName(const std::u16string& name) const;
  // Puts an entry of entrySize() bytes before all others.
  void InsertFirst(const uint8_t* entry);
  void Remove(size_t i);
  // Entries 0 to i-1 move one place down and entry i takes place 0.
  void MakeItFirst(size_t i);

 private:
  size_t m_entrySize;
  uint32_t m_index = 0;
  std::vector<uint8_t> m_entries;
};

// The adapter's supported (authentication, encryption) pairs: a count at
// byte 4 and pairs from byte 8. A count beyond the data keeps what fits and
// gives kWzcErrBadData.
typedef std::vector<std::pair<uint32_t, uint32_t>> WzcCapabilityList;
StatusCode WzcParseCapabilities(const uint8_t* data, size_t length, WzcCapabilityList* out);
// WPA2 with AES among the pairs.
bool WzcCapabilitiesHaveWpa2(const WzcCapabilityList& pairs);
