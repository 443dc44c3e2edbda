#pragma once
// CBaseStationManager: the wizard's one owner of what it knows about base
// stations and wireless networks during a run. It keeps the list (stations
// found by discovery merged by MAC with the networks of the PC's wireless
// scan, lib/StationList.h), answers the questions about it, joins the PC to
// a station's network and waits until the station answers there, and runs
// every station operation through the library's facade.
//
// Everything runs on the UI thread. Long waits run in the wizard's wait
// dialog (WaitDialog.h), whose poll callbacks are the detection and join
// waits below; every pause and retry runs on the wizard's clock
// (WizardClock.h). Messages go through the wizard's message function, the
// password and key prompts through WizardPrompts.h.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "basestation/win32/CBaseStationAccess.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/lib/StationList.h"
#include "setup-assistant/lib/WirelessJoin.h"
#include "setup-assistant/wireless/C802_11Network.h"

class CBaseStationManager : public IStationManager, private IWirelessProfiles {
 public:
  // Where the passwords the user need not type come from: the sheet's
  // password store unless a test says otherwise.
  typedef std::function<bool(const CBaseStation* station, std::wstring* password)> StoredPasswordSource;

  CBaseStationManager();
  ~CBaseStationManager() override;
  CBaseStationManager(const CBaseStationManager&) = delete;
  CBaseStationManager& operator=(const CBaseStationManager&) = delete;

  // Binds the wireless service again now that logging is set up, and
  // starts discovery, so that stations are listed without a rescan.
  void Init() override;

  // --- IWizardStations
  bool IsWirelessAvailable() override;
  bool IsWirelessServiceDisabled() override;
  uint32_t GetUnconfiguredCount() override { return m_list.GetUnconfiguredCount(); }
  void GetBaseStations(bool unconfiguredOnly, std::vector<CBaseStation*>* out) override {
    m_list.GetBaseStations(unconfiguredOnly, out);
  }
  CBaseStation* FindBaseStationByMAC(const uint8_t mac[6]) override { return m_list.FindBaseStationByMAC(mac); }
  CBaseStation* FindBaseStationByNetworkName(const std::u16string& name) override {
    return m_list.FindBaseStationByNetworkName(name);
  }

  // --- IStepStations
  int32_t GetLastStatus() override { return m_lastStatus; }
  int32_t PrepareWirelessProfile(CBaseStation* station) override { return m_join.PrepareWirelessProfile(station); }
  bool ConnectTo(bool wireless, const std::u16string& network, const std::u16string& key, bool skip,
                 bool showProgress) override;
  bool DetectBaseStations(bool showProgress, CBaseStation* target) override;
  void GetBaseStationsOnNetwork(const std::u16string& network, std::vector<CBaseStation*>* out,
                                bool unconfiguredOnly) override {
    m_list.GetBaseStationsOnNetwork(network, out, unconfiguredOnly);
  }
  int32_t ReadBaseStation(CBaseStation* station) override;
  int32_t WriteConfiguration(bool join, CBaseStation* station) override;
  int32_t WriteMasterConfiguration(CBaseStation* master, const CBaseStation* remote,
                                   BaseStation** masterInfo) override;
  int32_t WriteRemoteConfiguration(CBaseStation* remote, const BaseStation* masterInfo) override;
  int32_t RollbackMasterConfiguration(CBaseStation* master, const BaseStation* masterInfo) override;
  void FreeMasterInfo(BaseStation* masterInfo) override;
  int32_t UploadDefaultFirmware(CBaseStation* station) override;
  // True when this copy of the program carries the built-in firmware for the
  // product id: a build given no images carries none.
  static bool HasDefaultFirmware(uint32_t productId);
  int32_t SetStationNetworkProfile(CBaseStation* station) override { return m_join.SetStationNetworkProfile(station); }
  int32_t SetProfileForNewNetworkName(CBaseStation* station) override {
    return m_join.SetProfileForNewNetworkName(station);
  }

  // --- IStationManager
  void CountBaseStations(uint32_t* configured, uint32_t* unconfigured, uint32_t* others) override {
    m_list.CountBaseStations(configured, unconfigured, others);
  }
  void GetNetworkBaseStations(std::vector<CBaseStation*>* out, bool unconfiguredOnly, bool ignoreFilter) override {
    m_list.GetNetworkBaseStations(out, unconfiguredOnly, ignoreFilter);
  }
  void GetNetworkNames(std::vector<std::u16string>* out, bool unconfiguredOnly, bool ignoreFilter) override {
    m_list.GetNetworkNames(out, unconfiguredOnly, ignoreFilter);
  }
  void StartDetection() override;
  void RefreshBaseStations() override;
  void RefreshNetworkList(bool doIt) override;
  void ScanWirelessNetworks(bool notify) override;
  void Rescan(bool showProgress) override;
  int32_t GetCurrentSSID(std::u16string* network) override;
  int32_t GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level) override {
    return m_join.GetNetworkSecurityLevel(station, level);
  }
  int32_t GetNetworkSecurityLevelAndProfile(CBaseStation* station, uint32_t* level, bool* savedProfileUsed,
                                            std::u16string* savedKey) override {
    return m_join.GetNetworkSecurityLevel(station, level, savedProfileUsed, savedKey);
  }
  uint32_t GetWirelessLayoutKind() override { return m_wireless.GetLayoutKind(); }
  bool IsWPA2Supported() override { return m_wireless.IsWPA2Supported() != FALSE; }
  int32_t StartBlinking(CBaseStation* station) override;
  void CancelOperations() override { m_access.CancelOperations(); }
  void SetSimulation(bool filterOn, const std::u16string& filterName, const uint32_t forced[5]) override {
    m_list.SetSimulation(filterOn, filterName, forced);
  }
  void AddDummyBaseStation() override { m_list.AddDummyBaseStation(); }
  void ClearBaseStations(bool keepDummies) override { m_list.ClearBaseStations(keepDummies); }

  // --- the rest of the manager's own
  // Fetches and merges what discovery found; true when a station answered
  // at or after the tick.
  bool VerifyWirelessConnection(uint32_t sinceTick);
  // Starts (on) or stops the status light's blinking with the station's
  // access password.
  int32_t SetBlinking(CBaseStation* station, bool on);
  // Uploads the built-in firmware image for the station's model.
  int32_t StartDefaultFWUpload(CBaseStation* station);
  // Writes the PC's IP settings to the wizard's console (logging only).
  void LogIPConfig();

  // --- for tests
  void SetStoredPasswordSource(StoredPasswordSource source) { m_storedPasswords = std::move(source); }
  C802_11Network& Wireless() { return m_wireless; }
  CBaseStationAccess& Access() { return m_access; }
  StationList& List() { return m_list; }
  WirelessJoin& Join() { return m_join; }

 private:
  struct DetectionWaitContext;
  struct JoinWaitContext;
  static BOOL OnDetectionTimer(void* context);
  static BOOL OnJoinTimer(void* context);

  // IWirelessProfiles
  int32_t GetConnected(std::u16string* name) override;
  int32_t GetNetworkProfile(const std::u16string& name, std::unique_ptr<WLAN_PROFILE>* profile) override;
  int32_t SetNetworkProfile(const std::u16string& nameToReplace, const WLAN_PROFILE& profile) override;
  bool CanUseWpa2() override;
  int32_t MakeWirelessKey(CBaseStation* station, std::vector<uint8_t>* key) override;
  bool AskUseSavedProfile(const std::u16string& network) override;
  bool AskNetworkPassword(const std::u16string& network, uint32_t level, std::u16string* password) override;
  void Sleep(uint32_t milliseconds) override;

  int32_t StartBaseStationsDetection();
  // Fetches and merges; the newest answer's tick, *any when there was one.
  uint32_t FetchAndMerge(bool* any);
  // The associated network is `network` (with a usable address).
  bool IsAssociatedWith(const std::u16string& network);
  // The 802.11 call again while the service says so.
  DWORD RetryingWireless(int retries, uint32_t pauseMs, const std::function<DWORD()>& call);
  // The passwords tried before the user is asked, in order, then the
  // dialog: `operation` runs with each until it gives something other than
  // a refused password.
  int32_t WithPasswordChain(CBaseStation* station, const wchar_t* what,
                            const std::function<int32_t()>& operation);
  bool StoredPassword(const CBaseStation* station, std::wstring* password);
  // The sheet's current station becomes none (stations are about to go).
  void NotifyNoStation();

  int32_t m_lastStatus;
  StationList m_list;
  C802_11Network m_wireless;
  WirelessJoin m_join;
  // Set when the wireless system's failure was told; once a run.
  bool m_wirelessErrorShown;
  CBaseStationAccess m_access;
  StoredPasswordSource m_storedPasswords;
};
