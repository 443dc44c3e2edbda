#pragma once
// The wizard's long steps: joining the PC to a network and finding the
// station there, reading it with the chain of passwords, checking and
// updating its firmware, writing it and finding it again after its
// restart, and building an extended network from a main and a remote
// station with a roll-back. Each step answers with the next UI node.
//
// The steps decide the order, the fall-backs and the nodes; the station
// manager does the work (IStepStations) and the sheet asks the user
// (IStepHost). The engine holds the current station, the selected network
// name and the history.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/CBaseStation.h"
#include "setup-assistant/lib/WizardEngine.h"

// What the steps ask of the station manager (beyond the rules' questions).
// Statuses: 0, a protocol or library status, or a Windows error number.
class IStepStations : public IWizardStations {
 public:
  // The status of the last read or write (0 before any).
  virtual int32_t GetLastStatus() = 0;
  // 0 when the PC can reach the station's network, or its profile is set.
  virtual int32_t PrepareWirelessProfile(CBaseStation* station) = 0;
  // Joins the named network. `key`, when not empty, is the network's key
  // for a network the service has no profile for. True when skipped, when
  // the connection is not wireless, or when the join was verified.
  virtual bool ConnectTo(bool wireless, const std::u16string& network, const std::u16string& key, bool skip,
                         bool showProgress) = 0;
  // Restarts discovery and waits for the target (or any station without
  // one); true when discovery could be started.
  virtual bool DetectBaseStations(bool showProgress, CBaseStation* target) = 0;
  virtual void GetBaseStationsOnNetwork(const std::u16string& network, std::vector<CBaseStation*>* out,
                                        bool unconfiguredOnly) = 0;
  virtual int32_t ReadBaseStation(CBaseStation* station) = 0;
  virtual int32_t WriteConfiguration(bool join, CBaseStation* station) = 0;
  // The extended network's writes. The master's configuration from before
  // its write comes back in *masterInfo, for the remote's write and the
  // roll-back; FreeMasterInfo frees it.
  virtual int32_t WriteMasterConfiguration(CBaseStation* master, const CBaseStation* remote,
                                           BaseStation** masterInfo) = 0;
  virtual int32_t WriteRemoteConfiguration(CBaseStation* remote, const BaseStation* masterInfo) = 0;
  virtual int32_t RollbackMasterConfiguration(CBaseStation* master, const BaseStation* masterInfo) = 0;
  virtual void FreeMasterInfo(BaseStation* masterInfo) = 0;
  // Updates the station to the built-in firmware, asking for its password
  // as needed, and tells the user how it went.
  virtual int32_t UploadDefaultFirmware(CBaseStation* station) = 0;
  virtual int32_t SetStationNetworkProfile(CBaseStation* station) = 0;
  virtual int32_t SetProfileForNewNetworkName(CBaseStation* station) = 0;
};

// What the steps ask of the sheet: the pages' answers, the user, the
// password store and the log.
class IStepHost {
 public:
  virtual ~IStepHost() = default;
  // The station selected on the page of a list node, or none.
  virtual CBaseStation* SelectedStation(const std::wstring& node) = 0;
  // The intro page's request to scan again.
  virtual bool RescanRequested(const std::wstring& node) = 0;
  // The password remembered for the station, or false.
  virtual bool GetStoredPassword(const CBaseStation* station, std::u16string* password) = 0;
  // An empty password forgets the station's entry. False when the store
  // could not be written.
  virtual bool RememberPassword(const CBaseStation* station, const std::u16string& password) = 0;
  // The base-station password dialog about `station`: true on OK, with the
  // typed text.
  virtual bool AskBaseStationPassword(const CBaseStation& station, std::u16string* password) = 0;
  // "The password you entered was incorrect. Would you like to try again?"
  virtual bool AskTryPasswordAgain() = 0;
  // Whether to install the newer built-in firmware on the station.
  virtual bool AskInstallFirmware(const CBaseStation& station) = 0;
  // The wait while the station restarts.
  virtual void WaitForRestart(CBaseStation* station) = 0;
  virtual void LogLine(const std::wstring& line) = 0;
  // The user has ended the wizard: a step goes no further, and nothing more
  // is sent to a station.
  virtual bool RunEnded() = 0;
  // The run was ended while a write to `station` was under way, and the
  // write ended with `status` (0: it had completed): the user learns what
  // became of the station.
  virtual void TellWriteEnded(const CBaseStation& station, int32_t status) = 0;
  // The run was ended after `station` had taken all of its new settings.
  virtual void TellSettingsKept(const CBaseStation& station) = 0;
};

class WizardActionSteps : public IWizardActions {
 public:
  WizardActionSteps(WizardEngine& engine, IStepStations& stations, IStepHost& host)
      : m_engine(engine), m_stations(stations), m_host(host) {}

  // --- the steps the transition rules run (IWizardActions)
  std::wstring CheckBaseStationFWCurrent(const std::wstring& calling, CBaseStation* station) override;
  std::wstring ProceedFromIntro(const std::wstring& node) override;
  std::wstring ProceedFromNetworkChoice(const std::wstring& node) override;
  std::wstring ReadSelectedBaseStation(const std::wstring& node) override;
  std::wstring ExtendFromMainBaseStation(const std::wstring& calling, CBaseStation* main,
                                         CBaseStation* remote) override;
  std::wstring WriteAndProceed(CBaseStation* station, bool join, const std::wstring& calling,
                               const std::wstring& next) override;
  std::wstring WriteJoinAndProceed(CBaseStation* station) override;
  std::wstring ConnectToNetworkToExtend(CBaseStation* station) override;

  // --- the steps they are made of
  // Joins the network (wirelessly when the PC has a wireless interface and
  // the station is not reached over the wire) and detects the station, or
  // any station. `showProgress` shows both waits. True when the join
  // worked; what was found shows in the lists and in the station's
  // configuration-known flag.
  bool ConnectAndDetect(CBaseStation* station, const std::u16string& network, const std::u16string& key,
                        bool showProgress);
  std::wstring ConnectDetectReadAndProceed(CBaseStation* station, bool showProgress, const std::wstring& calling,
                                           const std::wstring& one, const std::wstring& none,
                                           const std::wstring& several);
  std::wstring ReadAndProceed(CBaseStation* station, const std::wstring& calling, const std::wstring& next);
  std::wstring CreateExtendedNetwork(CBaseStation* main, CBaseStation* remote);

 private:
  std::wstring Chosen(const std::wstring& node);
  void Log(const std::wstring& line) { m_host.LogLine(line); }
  // Whether a join to reach the station goes over the PC's wireless
  // interface.
  bool JoinsWirelessly(const CBaseStation* station, const std::u16string& network);
  // The network the station is on now (its own, while a join or extend
  // has put another network's name in its place).
  static std::u16string CurrentNetworkOf(const CBaseStation& station);
  // Rolls the main station back after its write, if it can be reached.
  void RollBackMaster(CBaseStation* main, const BaseStation* masterInfo);
  // While `*status` says the password was refused: the user's password for
  // the station and `attempt` (a read or a write) again. False when the
  // user cancelled or would not try again; `failed` starts the log line of
  // each refusal, `trying` is the line before each attempt.
  bool AskForPassword(CBaseStation* station, const std::function<int32_t()>& attempt, const std::wstring& failed,
                      const wchar_t* trying, int32_t* status);
  // One write (`write`) to the station, noting the new password it carries.
  // Nothing is written once the run has ended (kCanceledErr); a write the
  // end came during is told.
  int32_t Write(const CBaseStation& station, const std::function<int32_t()>& write);
  // Keeps the station's new password when the user asked for it, and
  // forgets any older one.
  void RememberNewPassword(CBaseStation* station);
  // A write (`*status`) refused for its password: the new password the run
  // last sent the station (WizardEngine::PasswordSentTo), once, then the
  // user's, as often as the user will. A write that leaves the password as
  // it is goes on leaving the one that opens the station. False when the
  // user cancelled or would not try again; `failed` starts the log line of
  // each refusal.
  bool RetryRefusedWrite(CBaseStation* station, const std::function<int32_t()>& write, const std::wstring& failed,
                         int32_t* status);

  WizardEngine& m_engine;
  IStepStations& m_stations;
  IStepHost& m_host;
};

// Wide text of the station's UTF-16 texts (log lines, nodes).
std::wstring WideText(const std::u16string& text);
