#pragma once
// What the wizard sheet and its debug window need of the station manager
// (CBaseStationManager): the questions of the transition rules
// (IWizardStations, lib/WizardEngine.h) and a few more.
//
// The sheet owns one manager for the whole run and makes it through the
// factory below; the station manager plugs in by returning itself from
// CreateStationManager (DefaultStationManager.cpp). Tests install their own
// with SetStationManagerFactory before the sheet is made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "setup-assistant/lib/WizardEngine.h"

class IStationManager : public IWizardStations {
 public:
  // Called once the sheet's logging is set up.
  virtual void Init() = 0;
  // The status of the last read or write (0 before any).
  virtual int32_t GetLastStatus() = 0;
  // Every distinct non-empty network name in list order (only those of
  // unconfigured base stations with the flag; only the debug window's
  // filter network while the filter is on, unless ignored).
  virtual void GetNetworkNames(std::vector<std::u16string>* out, bool unconfiguredOnly, bool ignoreFilter) = 0;
  // The debug window's simulation: a filter network (or none) and five
  // forced values: not configured, WAN link, WAN uses DHCP, WAN uses PPPoE,
  // no modem.
  virtual void SetSimulation(bool filterOn, const std::u16string& filterName, const uint32_t forced[5]) = 0;
  virtual void AddDummyBaseStation() = 0;
};

typedef std::unique_ptr<IStationManager> (*StationManagerFactory)();
// null: CreateStationManager.
void SetStationManagerFactory(StationManagerFactory factory);
std::unique_ptr<IStationManager> MakeStationManager();

// The program's own manager.
std::unique_ptr<IStationManager> CreateStationManager();
