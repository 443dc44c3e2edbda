#pragma once
// What the wizard sheet, its long steps, its pages and its debug window need
// of the station manager (CBaseStationManager): the questions of the
// transition rules (IWizardStations, lib/WizardEngine.h), the operations of
// the long steps (IStepStations, lib/WizardSteps.h) and what the pages ask.
//
// The sheet owns one manager for the whole run and makes it through the
// factory below (CreateStationManager makes the program's own,
// DefaultStationManager.cpp). Tests install their own with
// SetStationManagerFactory before the sheet is made.
//
// Stations handed out belong to the manager. Rescan and ClearBaseStations
// delete listed stations: the sheet's current station is set to none first
// (Rescan does it itself), and a page that keeps station pointers fetches
// its list again afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "setup-assistant/lib/WizardEngine.h"
#include "setup-assistant/lib/WizardSteps.h"

// The status of a read of a station whose address discovery never
// resolved (WSAHOST_NOT_FOUND): the user is told the station could not be
// found on the network, not that it answered with an error.
const int32_t kStationAddressNotFound = 11001;

class IStationManager : public IStepStations {
 public:
  // Called once the sheet's logging is set up.
  virtual void Init() = 0;

  // --- the list
  // Configured base stations, new ones and foreign networks among the
  // entries that pass the debug window's filter (each may be null).
  virtual void CountBaseStations(uint32_t* configured, uint32_t* unconfigured, uint32_t* others) = 0;
  // One entry per network (only new base stations with the flag).
  virtual void GetNetworkBaseStations(std::vector<CBaseStation*>* out, bool unconfiguredOnly,
                                      bool ignoreFilter) = 0;
  // Every distinct non-empty network name in list order (only those of
  // unconfigured base stations with the flag; only the debug window's
  // filter network while the filter is on, unless ignored).
  virtual void GetNetworkNames(std::vector<std::u16string>* out, bool unconfiguredOnly, bool ignoreFilter) = 0;

  // --- discovery and the wireless scan
  virtual void StartDetection() = 0;
  // Fetches what discovery found and merges it into the list.
  virtual void RefreshBaseStations() = 0;
  // Asks the wireless service for a new scan (when doIt).
  virtual void RefreshNetworkList(bool doIt) = 0;
  // Takes the wireless scan into the list; `notify` first sets the sheet's
  // current station to none. A failing wireless system is told once a run.
  virtual void ScanWirelessNetworks(bool notify) = 0;
  // A new scan and a new discovery from nothing (dummy stations stay). The
  // sheet's current station becomes none.
  virtual void Rescan(bool showProgress) = 0;

  // --- the PC's wireless side
  // The network the PC is associated with; a Windows error number.
  virtual int32_t GetCurrentSSID(std::u16string* network) = 0;
  virtual int32_t GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level) = 0;
  // The same, telling whether the PC's saved profile of the network gives
  // the key (the user agreed to use it, and it holds one), and that key,
  // which a station joining the network is then given; managers without
  // saved profiles never use one.
  virtual int32_t GetNetworkSecurityLevelAndProfile(CBaseStation* station, uint32_t* level, bool* savedProfileUsed,
                                                    std::u16string* savedKey) {
    if (savedProfileUsed != nullptr) *savedProfileUsed = false;
    if (savedKey != nullptr) savedKey->clear();
    return GetNetworkSecurityLevel(station, level);
  }
  // The wireless service's record layout (0 without it, else 1 to 3) and
  // whether the interface takes WPA2.
  virtual uint32_t GetWirelessLayoutKind() = 0;
  virtual bool IsWPA2Supported() = 0;
  // The PC has a wireless interface but the wireless service does not
  // manage it (the welcome page tells the user once).
  virtual bool IsWirelessServiceDisabled() { return false; }

  // --- station operations beyond the steps'
  // Makes the station's status light blink until the user dismisses the
  // message, asking for its password as needed.
  virtual int32_t StartBlinking(CBaseStation* station) = 0;
  // The user ended the wizard: the station operation now running is cut
  // short (its status becomes -6723 unless it had completed), and no later
  // one reaches a station.
  virtual void CancelOperations() {}

  // --- the debug window
  // A filter network (or none) and five forced values: not configured, WAN
  // link, WAN uses DHCP, WAN uses PPPoE, no modem.
  virtual void SetSimulation(bool filterOn, const std::u16string& filterName, const uint32_t forced[5]) = 0;
  virtual void AddDummyBaseStation() = 0;
  virtual void ClearBaseStations(bool keepDummies) = 0;
};

typedef std::unique_ptr<IStationManager> (*StationManagerFactory)();
// null: CreateStationManager.
void SetStationManagerFactory(StationManagerFactory factory);
std::unique_ptr<IStationManager> MakeStationManager();

// The program's own manager.
std::unique_ptr<IStationManager> CreateStationManager();
