#pragma once
// The setup wizard's one door into the library. Every method takes the
// wizard's station object, builds the records it needs itself, runs its
// operations through the operation runner (so the wizard's sheet shows its
// progress display while they run) and, for writes, leaves a change report
// in the configuration folder. Detection is started and read here too.
//
// Station methods address the station with the object's access password,
// address text and MAC (SetRecordIdentity). A dummy object is never sent
// anywhere: its methods return 0 at once. The program installs the Win32
// multicast-DNS platform (PlatformInstall) before the first detection.
//
// Statuses: 0; 87 for a missing station object; 8 when the runner could not
// be made; otherwise the status of the step that failed (protocol statuses
// -1 to -29 among them). A write's result is the write's: a change report
// that cannot be made afterwards is only logged.
#include <cstdint>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/CBaseStation.h"
#include "basestation/core/NetworkKey.h"  // ValidateNetworkKey, for the wizard's pages
#include "common/StatusCode.h"

class BaseStationManager;
class CBaseStationDetector;

class CBaseStationAccess {
 public:
  // Receives one line of text for the wizard's log.
  typedef void (*LogSink)(const char* line);

  CBaseStationAccess();
  virtual ~CBaseStationAccess();
  CBaseStationAccess(const CBaseStationAccess&) = delete;
  CBaseStationAccess& operator=(const CBaseStationAccess&) = delete;

  void SetLogSink(LogSink sink) { m_logSink = sink; }

  // (Re)starts the browse for stations, emptying the detected list.
  StatusCode StartBaseStationsDetection();
  // The stations detected so far, as new objects the caller owns (the
  // vector is emptied first; what it held is not freed here). Each has its detection time (tick count) and
  // the identifier of the PC's interface it was found on (m_discoveryText).
  StatusCode GetDetectedBaseStations(std::vector<CBaseStation*>& out);

  // Reads the station into the object (model 0 read as model 1); the new
  // password becomes the access password.
  StatusCode ReadConfiguration(CBaseStation* station);
  // Writes the object as the station's own network (client mode: names and
  // password only).
  StatusCode WriteNewConfiguration(CBaseStation* station);
  // Writes the object as a wireless client of the network it names. 87 for
  // an object not in client mode or a WDS remote; 50 for a station without
  // client capability (nothing written).
  StatusCode WriteJoinConfiguration(CBaseStation* station);
  // Makes the station the main station of an extended network with
  // `remote` (its radio MAC and name) in its WDS list. On success
  // *outMasterInfo holds the station's configuration as it was before the
  // write, for WriteRemoteConfiguration and RollbackMasterConfiguration;
  // free it with FreeMasterInfo.
  StatusCode WriteMasterConfiguration(CBaseStation* master, const CBaseStation* remote,
                                      BaseStation** outMasterInfo);
  // Makes the station a remote of the master's network. kNotFoundErr (and
  // nothing written) when no free address could be found for it.
  StatusCode WriteRemoteConfiguration(CBaseStation* remote, const BaseStation* masterInfo);
  // Writes the master's earlier configuration back.
  StatusCode RollbackMasterConfiguration(CBaseStation* master, const BaseStation* masterInfo);
  static void FreeMasterInfo(BaseStation* masterInfo);

  // The wizard is ending: the operation now running is cut short (its
  // status becomes kCanceledErr unless it had completed) and no later one
  // reaches a station.
  void CancelOperations();

  // Uploads a firmware image; the station restarts afterwards.
  StatusCode UploadFirmware(CBaseStation* station, const void* bytes, uint32_t length);
  // Starts (on) or stops the identify blinking of the status light.
  StatusCode SetBlinking(CBaseStation* station, bool on);
  // The key bytes of the station's network for a wireless profile: the
  // object's network key for its level, salted with its network name (WPA).
  // Empty for an open network.
  StatusCode MakeWirelessProfile(CBaseStation* station, std::vector<uint8_t>& outKey);

 protected:
  // Where a write's change report goes: the snapshot file in the
  // configuration folder.
  virtual void SaveSnapshot(const CBaseStation& station, const std::vector<uint8_t>& report);
  virtual void Log(const char* line);

 private:
  class RunnerOperations;

  // 87 without a station object, 8 without the runner.
  StatusCode Ready(const CBaseStation* station) const;
  // The same, then a record that addresses the station.
  StatusCode AddressedRecord(const CBaseStation* station, BaseStation& record) const;

 protected:
  BaseStationManager* m_runner;
  CBaseStationDetector* m_detector;
  LogSink m_logSink = nullptr;
};
