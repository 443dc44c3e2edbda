#pragma once
// Everything the wizard knows about base stations and wireless networks
// during one run: the list of entries (stations found by discovery merged
// by MAC address with the networks of the PC's wireless scan), the rules
// that fill an entry from each source, and the questions the transition
// rules and the pages ask about the list. No platform calls: the station
// manager hands in what discovery and the scan found.
//
// Entries are owned by the list and live until the list is cleared;
// pointers handed out stay valid until then.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "basestation/core/CBaseStation.h"
#include "setup-assistant/lib/WirelessNetworks.h"

// One line for the wizard's log (no line break needed).
typedef std::function<void(const std::u16string& line)> StationLog;

// ---- Rules of one entry, each a pure function of its inputs.

// Fills the capability and status flags from the station flags word by
// product id: 3 and above can extend; 3 and 102 and above take the
// Internet, modem and configured flags from the word; 102 and above can
// join and identify too.
void ApplyStationFlagsWord(CBaseStation& station, uint32_t flagsWord, uint32_t productId);

// A scanned network whose name is the default name of a new station: the
// default prefix plus the last three bytes of its BSSID in lower-case hex.
// Compared exactly: other makers name their networks after the BSSID too.
bool IsDefaultNetworkName(const std::u16string& ssid, const uint8_t bssid[6], const std::u16string& defaultPrefix);

// The station object's security level for a scanned network.
uint32_t ScanSecurityLevel(uint32_t authenticationMode, uint32_t privacy);

// ---- The list.

class StationList {
 public:
  StationList() = default;
  ~StationList();
  StationList(const StationList&) = delete;
  StationList& operator=(const StationList&) = delete;

  void SetLog(StationLog log) { m_log = std::move(log); }

  const std::vector<CBaseStation*>& Stations() const { return m_stations; }

  // The debug window's simulation: while it is on, a filter network (only
  // entries of that network count) and five forced values (not configured,
  // WAN link, WAN uses DHCP, WAN uses PPPoE, no modem) applied to every
  // entry at once and to every entry merged or scanned later.
  void SetSimulation(bool filterOn, const std::u16string& filterName, const uint32_t forced[5]);
  bool SimulationOn() const { return m_simulationOn; }
  bool FilterOn() const { return m_simulationOn && m_filterOn; }
  const std::u16string& FilterName() const { return m_filterName; }

  // Takes the stations discovery handed over (deleting every object of
  // `found`, which is emptied) into the list: a known MAC address updates
  // its entry, a new one is appended. `wirelessInterface` is the PC's
  // wireless interface (its adapter GUID text), empty when there is none.
  // Returns the newest detection time among them (0 when there were none);
  // *any is set when there was at least one.
  uint32_t MergeFoundBaseStations(std::vector<CBaseStation*>& found, const std::u16string& wirelessInterface,
                                  bool* any = nullptr);

  // Takes the visible networks of a scan into the list. `defaultPrefix` is
  // the prefix of a new station's network name.
  void ApplyScan(const WirelessNetworkEntry* networks, size_t count, const std::u16string& defaultPrefix);

  // --- questions (entries that pass the filter unless said otherwise)
  void CountBaseStations(uint32_t* configured, uint32_t* unconfigured, uint32_t* others) const;
  uint32_t GetUnconfiguredCount() const;
  void GetBaseStations(bool unconfiguredOnly, std::vector<CBaseStation*>* out) const;
  // One entry per network.
  void GetNetworkBaseStations(std::vector<CBaseStation*>* out, bool unconfiguredOnly, bool ignoreFilter) const;
  // The entries that may be reached once the PC is on that network.
  void GetBaseStationsOnNetwork(const std::u16string& networkName, std::vector<CBaseStation*>* out,
                                bool unconfiguredOnly) const;
  void GetNetworkNames(std::vector<std::u16string>* out, bool unconfiguredOnly, bool ignoreFilter) const;
  CBaseStation* FindBaseStationByMAC(const uint8_t mac[6]) const;
  CBaseStation* FindBaseStationByNetworkName(const std::u16string& name) const;

  // --- changes (the debug window's and the rescan's)
  void ClearBaseStations(bool keepDummies);
  CBaseStation* AddDummyBaseStation();

 private:
  bool PassesFilter(const CBaseStation& station) const;
  void ApplySimulation(CBaseStation& station) const;
  void Log(const std::u16string& line) const {
    if (m_log) m_log(line);
  }

  std::vector<CBaseStation*> m_stations;
  bool m_simulationOn = false;
  bool m_filterOn = false;
  std::u16string m_filterName;
  uint32_t m_forced[5] = {};
  StationLog m_log;
};

// ---- Small text helpers for log lines.
std::u16string MacText(const uint8_t mac[6], bool lowerCaseDashes);
std::u16string DecimalText(int64_t value);
