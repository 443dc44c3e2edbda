// A base for test station managers that care about the list only: every
// operation of the steps and the pages answers as a manager that reaches
// no station and has no wireless interface.
#pragma once

#include "setup-assistant/app/StationManagerInterface.h"

// Mixes in over Base, so a test manager can derive from NullStationOperations<SomeList> and write
// only the list side. Each override here gives a fixed answer and leaves every station untouched,
// writing only through its output arguments.
template <class Base>
class NullStationOperations : public Base {
 public:
  int32_t PrepareWirelessProfile(CBaseStation*) override { return 10; }
  // Succeeds only when skip is set or the join is wired; a wireless join without skip reports
  // failure.
  bool ConnectTo(bool wireless, const std::u16string&, const std::u16string&, bool skip, bool) override {
    return skip || !wireless;
  }
  bool DetectBaseStations(bool, CBaseStation*) override { return true; }
  // Empties the caller's vector instead of leaving it as it was, so a caller sees no station on
  // any network.
  void GetBaseStationsOnNetwork(const std::u16string&, std::vector<CBaseStation*>* out, bool) override {
    out->clear();
  }
  int32_t ReadBaseStation(CBaseStation*) override { return -8; }
  int32_t WriteConfiguration(bool, CBaseStation*) override { return -8; }
  // Nulls *info before failing, so a caller that hands it to FreeMasterInfo passes nothing to
  // free.
  int32_t WriteMasterConfiguration(CBaseStation*, const CBaseStation*, BaseStation** info) override {
    *info = nullptr;
    return -8;
  }
  int32_t WriteRemoteConfiguration(CBaseStation*, const BaseStation*) override { return -8; }
  int32_t RollbackMasterConfiguration(CBaseStation*, const BaseStation*) override { return -8; }
  void FreeMasterInfo(BaseStation*) override {}
  int32_t UploadDefaultFirmware(CBaseStation*) override { return -8; }
  int32_t SetStationNetworkProfile(CBaseStation*) override { return 10; }
  int32_t SetProfileForNewNetworkName(CBaseStation*) override { return 10; }

  // Each counter may be null; only the non-null ones are zeroed.
  void CountBaseStations(uint32_t* configured, uint32_t* unconfigured, uint32_t* others) override {
    if (configured) *configured = 0;
    if (unconfigured) *unconfigured = 0;
    if (others) *others = 0;
  }
  // Like GetBaseStationsOnNetwork, clears the output, whatever the two flags ask for.
  void GetNetworkBaseStations(std::vector<CBaseStation*>* out, bool, bool) override { out->clear(); }
  void StartDetection() override {}
  void RefreshBaseStations() override {}
  void RefreshNetworkList(bool) override {}
  void ScanWirelessNetworks(bool) override {}
  void Rescan(bool) override {}
  int32_t GetCurrentSSID(std::u16string*) override { return 10; }
  // Passes through the station's own m_securityLevel, or 0 for a null station, and returns 0 in
  // both cases.
  int32_t GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level) override {
    *level = station ? station->m_securityLevel : 0;
    return 0;
  }
  uint32_t GetWirelessLayoutKind() override { return 0; }
  bool IsWPA2Supported() override { return false; }
  int32_t StartBlinking(CBaseStation*) override { return -8; }
  void ClearBaseStations(bool) override {}
};
