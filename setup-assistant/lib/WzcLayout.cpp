/*
 * Reads and writes the byte records of a wireless configuration list. A version's four 16-bit
 * parts pick one of three record layouts. Entries are decoded into and encoded from WzcConfigEntry
 * at fixed offsets, using little-endian 32-bit fields. WzcConfigList keeps its entries as raw
 * bytes of one fixed size behind a header holding an item count and an index. Parse and Serialize
 * move between that byte form and the list, and the other members search, insert, remove or
 * reorder the raw entries in place.
 */
#include "setup-assistant/lib/WzcLayout.h"

#include <algorithm>
#include <cstring>

#include "basestation/core/TextConversion.h"

namespace {

// Packs two 16-bit parts so that one unsigned comparison orders them as a pair, high part first.
uint32_t Pair(uint32_t high, uint32_t low) { return high << 16 | low; }

// One row per layout kind, found by WzcLayoutFor; the first kind uses the short entry size and the
// other two use the long one.
const WzcRecordLayout kLayouts[] = {
    // kind, size, GUID, auth, control, caps?, caps, SSID, scan, preferred, entry
    {kWzcLayoutOriginal, 80, 0, 24, 32, false, 0, 40, 56, 64, kWzcShortEntrySize},
    {kWzcLayoutLongEntries, 88, 0, 24, 36, false, 0, 48, 64, 72, kWzcLongEntrySize},
    {kWzcLayoutCapabilities, 96, 0, 24, 36, true, 48, 56, 72, 80, kWzcLongEntrySize},
};

}  // namespace

WzcFileVersion WzcFileVersion::FromWords(uint32_t ms, uint32_t ls) {
  WzcFileVersion v;
  v.major = static_cast<uint16_t>(ms >> 16);
  v.minor = static_cast<uint16_t>(ms & 0xFFFF);
  v.build = static_cast<uint16_t>(ls >> 16);
  v.revision = static_cast<uint16_t>(ls & 0xFFFF);
  return v;
}

// Only major 5 with minor 1 or 2 has a layout, and build and revision, compared as one pair,
// choose the kind. Example: 5.1 with build 2600 and revision 2100 is not below (2600, 2096) but is
// below (2600, 2658), so it gets long entries.
uint32_t WzcLayoutKindForVersion(const WzcFileVersion& v) {
  if (v.major != 5 || (v.minor != 1 && v.minor != 2)) return kWzcLayoutNone;
  uint32_t low = Pair(v.build, v.revision);
  if (low < Pair(2600, 2096)) return kWzcLayoutOriginal;
  return low < Pair(2600, 2658) ? kWzcLayoutLongEntries : kWzcLayoutCapabilities;
}

// Takes any major.minor above 5.0 and checks build and revision separately. So 6.0 with build 2600
// and revision 2096 counts here even though WzcLayoutKindForVersion gives it no layout.
bool WzcIsNewestLayout(const WzcFileVersion& v) {
  return Pair(v.major, v.minor) > Pair(5, 0) && Pair(v.build, v.revision) > Pair(2600, 2095);
}

// Returns null for any kind that has no row in the table, so callers must check the result.
const WzcRecordLayout* WzcLayoutFor(uint32_t kind) {
  for (const WzcRecordLayout& layout : kLayouts) {
    if (layout.kind == kind) return &layout;
  }
  return nullptr;
}

// Builds the value from single bytes, so the result is the same on any host and p need not be
// aligned.
uint32_t WzcGetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WzcPutU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// The caller must supply a whole entry's bytes at e, and the stored length is copied as it is,
// without being checked.
WzcConfigEntry WzcDecodeEntry(const uint8_t* e) {
  using namespace WzcEntryOffset;
  WzcConfigEntry out;
  out.length = WzcGetU32(e + kLength);
  out.ctlFlags = WzcGetU32(e + kCtlFlags);
  std::memcpy(out.macAddress, e + kMacAddress, sizeof out.macAddress);
  out.ssidLength = WzcGetU32(e + kSsidLength);
  std::memcpy(out.ssid, e + kSsid, sizeof out.ssid);
  out.privacy = WzcGetU32(e + kPrivacy);
  out.rssi = static_cast<int32_t>(WzcGetU32(e + kRssi));
  out.infrastructureMode = WzcGetU32(e + kInfrastructureMode);
  out.keyIndex = WzcGetU32(e + kKeyIndex);
  out.keyLength = WzcGetU32(e + kKeyLength);
  std::memcpy(out.keyMaterial, e + kKeyMaterial, sizeof out.keyMaterial);
  out.authenticationMode = WzcGetU32(e + kAuthenticationMode);
  return out;
}

// Writes entrySize in place of f.length, so an entry decoded under one layout is stamped for the
// size being written. Bytes of e at no known offset are left as they were.
void WzcEncodeEntry(const WzcConfigEntry& f, size_t entrySize, uint8_t* e) {
  using namespace WzcEntryOffset;
  WzcPutU32(e + kLength, static_cast<uint32_t>(entrySize));
  WzcPutU32(e + kCtlFlags, f.ctlFlags);
  std::memcpy(e + kMacAddress, f.macAddress, sizeof f.macAddress);
  WzcPutU32(e + kSsidLength, f.ssidLength);
  std::memcpy(e + kSsid, f.ssid, sizeof f.ssid);
  WzcPutU32(e + kPrivacy, f.privacy);
  WzcPutU32(e + kRssi, static_cast<uint32_t>(f.rssi));
  WzcPutU32(e + kInfrastructureMode, f.infrastructureMode);
  WzcPutU32(e + kKeyIndex, f.keyIndex);
  WzcPutU32(e + kKeyLength, f.keyLength);
  std::memcpy(e + kKeyMaterial, f.keyMaterial, sizeof f.keyMaterial);
  WzcPutU32(e + kAuthenticationMode, f.authenticationMode);
}

// Rejects a length of zero or one above kWzcSsidMax before converting that many stored bytes from
// UTF-8.
bool WzcEntrySsid(const WzcConfigEntry& entry, std::u16string* name) {
  if (entry.ssidLength < 1 || entry.ssidLength > kWzcSsidMax) return false;
  *name = Utf8ToUtf16(reinterpret_cast<const char*>(entry.ssid), entry.ssidLength);
  return true;
}

WzcConfigList::WzcConfigList(size_t entrySize) : m_entrySize(entrySize) {}

// Clears the list first, so a failed parse never leaves old entries behind. Example: a header
// claiming 3 items with room for only 2 keeps those 2, still takes the header's index, and returns
// kWzcErrBadData.
StatusCode WzcConfigList::Parse(const uint8_t* data, size_t length) {
  m_entries.clear();
  m_index = 0;
  if (!data || length < kWzcListHeaderSize) return kWzcErrBadData;
  uint32_t items = WzcGetU32(data);
  m_index = WzcGetU32(data + 4);
  // Trailing bytes too few for a whole entry are ignored.
  size_t room = (length - kWzcListHeaderSize) / m_entrySize;
  size_t taken = std::min<size_t>(items, room);
  m_entries.assign(data + kWzcListHeaderSize, data + kWzcListHeaderSize + taken * m_entrySize);
  return taken == items ? StatusCode(kNoErr) : StatusCode(kWzcErrBadData);
}

std::vector<uint8_t> WzcConfigList::Serialize() const {
  std::vector<uint8_t> out(kWzcListHeaderSize + m_entries.size());
  WzcPutU32(out.data(), static_cast<uint32_t>(count()));
  WzcPutU32(out.data() + 4, m_index);
  std::copy(m_entries.begin(), m_entries.end(), out.begin() + kWzcListHeaderSize);
  return out;
}

// The first match wins; entries whose name WzcEntrySsid rejects never match, and -1 means no entry
// matched.
long WzcConfigList::FindByName(const std::u16string& name) const {
  for (size_t i = 0; i < count(); ++i) {
    std::u16string entryName;
    if (WzcEntrySsid(Decoded(i), &entryName) && entryName == name) return static_cast<long>(i);
  }
  return -1;
}

// Copies exactly m_entrySize bytes from e, so e must hold a whole entry.
void WzcConfigList::InsertFirst(const uint8_t* e) {
  m_entries.insert(m_entries.begin(), e, e + m_entrySize);
}

void WzcConfigList::Remove(size_t i) {
  if (i >= count()) return;
  auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(i * m_entrySize);
  m_entries.erase(first, first + static_cast<std::ptrdiff_t>(m_entrySize));
  // The entry the service tries first keeps its place when one before it
  // goes, and falls back to the head when it went itself.
  if (m_index > i) {
    --m_index;
  } else if (m_index == i) {
    m_index = 0;
  }
}

// Rotating only the span up to entry i moves that entry to the front and shifts the entries before
// it back by one, leaving later ones in place. For example, A B C D with i = 2 becomes C A B D.
void WzcConfigList::MakeItFirst(size_t i) {
  if (i == 0 || i >= count()) return;
  auto first = m_entries.begin();
  std::rotate(first, first + static_cast<std::ptrdiff_t>(i * m_entrySize),
              first + static_cast<std::ptrdiff_t>((i + 1) * m_entrySize));
}

// The pair count sits at offset 4 and the pairs, two 32-bit values each, start at offset 8. A
// short buffer keeps the pairs that fit and returns kWzcErrBadData.
StatusCode WzcParseCapabilities(const uint8_t* data, size_t length, WzcCapabilityList* out) {
  out->clear();
  if (!data || length < 8) return kWzcErrBadData;
  uint32_t pairs = WzcGetU32(data + 4);
  size_t room = (length - 8) / 8;
  size_t taken = std::min<size_t>(pairs, room);
  for (size_t i = 0; i < taken; ++i) {
    out->emplace_back(WzcGetU32(data + 8 + i * 8), WzcGetU32(data + 12 + i * 8));
  }
  return taken == pairs ? StatusCode(kNoErr) : StatusCode(kWzcErrBadData);
}

bool WzcCapabilitiesHaveWpa2(const WzcCapabilityList& pairs) {
  return std::find(pairs.begin(), pairs.end(), std::make_pair(6u, 6u)) != pairs.end();
}
