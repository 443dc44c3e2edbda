/*
 * Keeps an owned list of CBaseStation records, one per MAC address, filled from discovery answers
 * and from wireless scans, and answers the setup pages' questions about it. MergeFoundBaseStations
 * and ApplyScan each find or create a station by MAC, update it and run ApplySimulation last, so
 * simulated values override what was read. The queries honour the network-name filter set by
 * SetSimulation unless told to ignore it. Callers receive raw pointers that stay valid until
 * ClearBaseStations or the destructor deletes the stations.
 */
#include "setup-assistant/lib/StationList.h"

#include <algorithm>
#include <cstring>

namespace {

// Bit 0 is the least significant.
bool Bit(uint32_t word, int bit) { return ((word >> bit) & 1u) != 0; }

bool SameMac(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 6) == 0; }

bool IsUnconfiguredBaseStation(const CBaseStation& s) { return s.m_isBaseStation && !s.m_configured; }

// Discovery found it on the wireless interface, but the PC is not on its
// network: the scan will name it, until then it cannot be offered.
bool WithoutNetwork(const CBaseStation& s) { return s.m_resolvedOverWireless && s.m_networkName.empty(); }

const char16_t kHex[] = u"0123456789abcdef";
const char16_t kHexUpper[] = u"0123456789ABCDEF";

}  // namespace

// With true: "00-11-22-aa-bb-cc"; with false: "00:11:22:AA:BB:CC".
std::u16string MacText(const uint8_t mac[6], bool lowerCaseDashes) {
  std::u16string out;
  for (int i = 0; i < 6; ++i) {
    if (i) out += lowerCaseDashes ? u'-' : u':';
    const char16_t* digits = lowerCaseDashes ? kHex : kHexUpper;
    out += digits[mac[i] >> 4];
    out += digits[mac[i] & 15];
  }
  return out;
}

std::u16string DecimalText(int64_t value) {
  std::u16string out;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps INT64_MIN defined: its magnitude is 2^63. For -45 the
  // digits "45" are built first and the sign is added at the end. The do-while makes 0 give "0".
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    out.insert(out.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) out.insert(out.begin(), u'-');
  return out;
}

// ------------------------------------------------------------------ rules

void ApplyStationFlagsWord(CBaseStation& s, uint32_t flagsWord, uint32_t productId) {
  // The status bits are decoded only for product 3 and for 102 and above. Any product from 3 up
  // can extend. Products 4 to 101 get only that flag and keep their other fields. Bit 6 set means
  // not configured.
  s.m_serviceFlags = flagsWord;
  s.m_productId = productId;
  if (productId >= 3) s.m_canExtend = 1;
  if (productId == 3 || productId >= 102) {
    s.m_wanInUse = Bit(flagsWord, 9);
    s.m_dhcpStatus = Bit(flagsWord, 11);
    s.m_pppoeStatus = Bit(flagsWord, 10);
    s.m_noModemStatus = Bit(flagsWord, 8);
    s.m_configured = Bit(flagsWord, 6) ? 0 : 1;
  }
  if (productId >= 102) {
    s.m_fifthStatusFlag = Bit(flagsWord, 7);
    s.m_canJoin = 1;
    s.m_canExtend = 1;
    s.m_canIdentify = 1;
    // A WAN that reports how it gets its address is in use.
    if (!s.m_wanInUse && (s.m_dhcpStatus || s.m_pppoeStatus)) s.m_wanInUse = 1;
  }
}

bool IsDefaultNetworkName(const std::u16string& ssid, const uint8_t bssid[6], const std::u16string& prefix) {
  // The name must be the prefix plus exactly six digits, in the lower case that DefaultNetworkName
  // writes: with prefix "Base", "Base0a1bff" matches a BSSID ending 0A:1B:FF, but "Base0A1BFF"
  // does not.
  if (ssid.size() != prefix.size() + 6 || ssid.compare(0, prefix.size(), prefix) != 0) return false;
  std::u16string tail;
  for (int i = 3; i < 6; ++i) {
    tail += kHex[bssid[i] >> 4];
    tail += kHex[bssid[i] & 15];
  }
  return ssid.compare(ssid.size() - 6, 6, tail) == 0;
}

uint32_t ScanSecurityLevel(uint32_t auth, uint32_t privacy) {
  if (auth == kWzcAuthWpa || auth == kWzcAuthWpaPsk) return kSecLevelWPA;
  // WPA2 without AES privacy is reported at the WPA level. Shared authentication is WEP whatever
  // its privacy, and open authentication with WEP privacy is WEP too.
  if (auth == kWzcAuthWpa2 || auth == kWzcAuthWpa2Psk) return privacy == kWzcPrivacyAes ? kSecLevelWPA2 : kSecLevelWPA;
  if (auth == kWzcAuthShared) return kSecLevelWEP128;
  return privacy == kWzcPrivacyWep ? kSecLevelWEP128 : kSecLevelNone;
}

// ------------------------------------------------------------------ list

StationList::~StationList() {
  for (CBaseStation* s : m_stations) delete s;
}

bool StationList::PassesFilter(const CBaseStation& s) const { return !FilterOn() || s.m_networkName == m_filterName; }

void StationList::ApplySimulation(CBaseStation& s) const {
  // Does nothing until SetSimulation has run. Forcing slot 0 can only clear m_configured, never
  // set it; the other four slots overwrite their fields.
  if (!m_simulationOn) return;
  if (m_forced[0]) s.m_configured = 0;
  s.m_wanInUse = m_forced[1];
  s.m_dhcpStatus = m_forced[2];
  s.m_pppoeStatus = m_forced[3];
  s.m_noModemStatus = m_forced[4];
}

void StationList::SetSimulation(bool filterOn, const std::u16string& filterName, const uint32_t forced[5]) {
  m_simulationOn = true;
  m_filterOn = filterOn;
  m_filterName = filterName;
  std::copy(forced, forced + 5, m_forced);
  // Stations already listed are changed now; stations merged or scanned later get the same values
  // at the end of each update.
  for (CBaseStation* s : m_stations) ApplySimulation(*s);
}

// Consumes found: each non-null entry is deleted and nulled, nulls are skipped, and the vector
// ends empty. With nothing merged it returns 0 and *any is false.
uint32_t StationList::MergeFoundBaseStations(std::vector<CBaseStation*>& found, const std::u16string& wirelessInterface,
                                             bool* any) {
  uint32_t newest = 0;
  bool seen = false;
  for (CBaseStation*& f : found) {
    if (f == nullptr) continue;
    CBaseStation* listed = FindBaseStationByMAC(f->m_macAddress);
    const bool isNew = listed == nullptr;
    if (isNew) {
      listed = new CBaseStation(false);
      std::memcpy(listed->m_macAddress, f->m_macAddress, 6);
      Log(u"New base station: " + f->m_name);
    } else {
      Log(u"Existing base station: " + f->m_name + u", network: " + listed->m_networkName);
    }
    CBaseStation& s = *listed;
    s.m_isBaseStation = 1;
    // Once a station has an alternative name, that name is kept over the discovered one.
    s.m_name = s.m_alternativeName.empty() ? f->m_name : s.m_alternativeName;
    if (!f->m_discoveryText.empty()) s.m_discoveryText = f->m_discoveryText;
    // How to reach it: without the address every read would fail.
    s.m_addressText = f->m_addressText;
    s.m_hostName = f->m_hostName;
    // It answered now: what was known of its settings holds again (the
    // wizard clears this before waiting for a restart).
    s.m_configurationKnown = 1;
    s.m_foundByDiscovery = 1;
    // When it answered, for the waits that must not count an answer from
    // before they began.
    s.m_detectionTime = f->m_detectionTime;
    // Compared by wrapping difference: with newest 0xFFFFFFF0 and an answer at 0x00000010, the
    // difference 0x20 is positive, so the later time wins. The first answer is taken as it is.
    if (!seen || static_cast<int32_t>(f->m_detectionTime - newest) > 0) newest = f->m_detectionTime;
    seen = true;
    // Only an interface text equal to the discovery text counts; an empty interface never matches.
    s.m_resolvedOverWireless = !wirelessInterface.empty() && wirelessInterface == f->m_discoveryText;
    Log(std::u16string(u"Resolved over wireless connection: ") + (s.m_resolvedOverWireless ? u"Yes" : u"No") + u"\n");
    ApplyStationFlagsWord(s, f->m_serviceFlags, f->m_productId);
    ApplySimulation(s);
    // A new station joins the list only once it is filled in.
    if (isNew) m_stations.push_back(listed);
    delete f;
    f = nullptr;
  }
  found.clear();
  if (any) *any = seen;
  return newest;
}

// Entries whose mode is not 1 and entries without a name are logged and skipped. Each kept entry
// creates or updates the station with its BSSID, and its name and security level are always
// overwritten.
void StationList::ApplyScan(const WirelessNetworkEntry* networks, size_t count, const std::u16string& prefix) {
  for (size_t i = 0; i < count; ++i) {
    const WirelessNetworkEntry& n = networks[i];
    const std::u16string ssid = NetworkName(n.ssid);
    if (n.infrastructureMode != 1) {
      Log(u"This (" + ssid + u") is not an infrastructure. (" + DecimalText(n.infrastructureMode) + u")\n");
      continue;
    }
    if (ssid.empty()) {
      Log(u"This (" + MacText(n.bssid, true) + u") must be a closed network.\n");
      continue;
    }
    CBaseStation* listed = FindBaseStationByMAC(n.bssid);
    const bool isNew = listed == nullptr;
    if (isNew) {
      listed = new CBaseStation(false);
      std::memcpy(listed->m_macAddress, n.bssid, 6);
      listed->m_isBaseStation = 0;
      Log(u"802.11: new network: " + ssid + u", mac " + MacText(n.bssid, true) + u"\n");
    } else {
      Log(u"802.11: exisiting network: " + ssid + u", mac " + MacText(n.bssid, true) + u"\n");
    }
    CBaseStation& s = *listed;
    s.m_seenInScan = 1;
    s.m_networkName = ssid;
    // Only stations never marked as base stations are classified here. A default name marks one as
    // an unconfigured base station, and later scans leave that classification as it is.
    if (!s.m_isBaseStation) {
      s.m_configured = 1;
      if (IsDefaultNetworkName(ssid, n.bssid, prefix)) {
        s.m_configured = 0;
        s.m_isBaseStation = 1;
      }
    }
    s.m_securityLevel = ScanSecurityLevel(n.authenticationMode, n.privacy);
    ApplySimulation(s);
    if (isNew) m_stations.push_back(listed);
  }
}

// Each filtered station falls into exactly one count. A null out-pointer skips that count.
void StationList::CountBaseStations(uint32_t* configured, uint32_t* unconfigured, uint32_t* others) const {
  uint32_t c = 0, u = 0, o = 0;
  for (const CBaseStation* s : m_stations) {
    if (!PassesFilter(*s)) continue;
    if (s->m_isBaseStation && s->m_configured) ++c;
    else if (s->m_isBaseStation) ++u;
    else ++o;
  }
  if (configured) *configured = c;
  if (unconfigured) *unconfigured = u;
  if (others) *others = o;
}

uint32_t StationList::GetUnconfiguredCount() const {
  uint32_t unconfigured = 0;
  CountBaseStations(nullptr, &unconfigured, nullptr);
  return unconfigured;
}

// Honours the filter and hides stations without a network yet, but does not merge stations that
// share a name.
void StationList::GetBaseStations(bool unconfiguredOnly, std::vector<CBaseStation*>* out) const {
  out->clear();
  for (CBaseStation* s : m_stations) {
    if (!PassesFilter(*s) || WithoutNetwork(*s)) continue;
    if (unconfiguredOnly && !IsUnconfiguredBaseStation(*s)) continue;
    out->push_back(s);
  }
}

void StationList::GetNetworkBaseStations(std::vector<CBaseStation*>* out, bool unconfiguredOnly,
                                         bool ignoreFilter) const {
  out->clear();
  // With the filter on, the result is at most the first station with that name, without the
  // unconfigured or without-network tests.
  if (FilterOn() && !ignoreFilter) {
    if (CBaseStation* s = FindBaseStationByNetworkName(m_filterName)) out->push_back(s);
    return;
  }
  for (CBaseStation* s : m_stations) {
    if (WithoutNetwork(*s)) continue;
    if (unconfiguredOnly && !IsUnconfiguredBaseStation(*s)) continue;
    // One station per network name, the first in list order. All stations with an empty name share
    // one slot.
    const bool known = std::any_of(out->begin(), out->end(),
                                   [&](const CBaseStation* o) { return o->m_networkName == s->m_networkName; });
    if (!known) out->push_back(s);
  }
}

void StationList::GetBaseStationsOnNetwork(const std::u16string& networkName, std::vector<CBaseStation*>* out,
                                           bool unconfiguredOnly) const {
  out->clear();
  for (CBaseStation* s : m_stations) {
    if (unconfiguredOnly && s->m_configured) continue;
    const bool onIt = (s->m_isBaseStation && s->m_networkName == networkName) || s->m_foundByDiscovery;
    // Before the PC is on a network, every station not seen over the
    // wireless interface may be the one.
    const bool wired = networkName.empty() && !s->m_resolvedOverWireless && s->m_isBaseStation;
    if (onIt || wired) out->push_back(s);
  }
}

void StationList::GetNetworkNames(std::vector<std::u16string>* out, bool unconfiguredOnly, bool ignoreFilter) const {
  out->clear();
  // With the filter on, its name is returned only if some station carries it.
  if (FilterOn() && !ignoreFilter) {
    if (FindBaseStationByNetworkName(m_filterName) != nullptr) out->push_back(m_filterName);
    return;
  }
  for (const CBaseStation* s : m_stations) {
    if (s->m_networkName.empty()) continue;
    if (unconfiguredOnly && !IsUnconfiguredBaseStation(*s)) continue;
    if (std::find(out->begin(), out->end(), s->m_networkName) == out->end()) out->push_back(s->m_networkName);
  }
}

// The first station with the MAC. The merges create a station only when this finds none, so one
// MAC has one station.
CBaseStation* StationList::FindBaseStationByMAC(const uint8_t mac[6]) const {
  for (CBaseStation* s : m_stations)
    if (SameMac(s->m_macAddress, mac)) return s;
  return nullptr;
}

// Exact match, first in list order; an empty name finds the first station without a name.
CBaseStation* StationList::FindBaseStationByNetworkName(const std::u16string& name) const {
  for (CBaseStation* s : m_stations)
    if (s->m_networkName == name) return s;
  return nullptr;
}

// Kept dummies keep their order. Every other station is deleted, so pointers to them taken before
// this call must not be used afterwards.
void StationList::ClearBaseStations(bool keepDummies) {
  std::vector<CBaseStation*> kept;
  for (CBaseStation* s : m_stations) {
    if (keepDummies && s->m_isDummy) kept.push_back(s);
    else delete s;
  }
  m_stations.swap(kept);
}

CBaseStation* StationList::AddDummyBaseStation() {
  // The dummy is marked as found by discovery and resolved over wireless with no network name.
  // WithoutNetwork therefore hides it from GetBaseStations and GetNetworkBaseStations, while
  // GetBaseStationsOnNetwork includes it.
  CBaseStation* s = new CBaseStation(true);
  s->m_name = u"Dummy Base Station";
  s->m_isBaseStation = 1;
  s->m_foundByDiscovery = 1;
  s->m_resolvedOverWireless = 1;
  m_stations.push_back(s);
  return s;
}
