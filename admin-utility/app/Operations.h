// The Admin Utility's operations with progress: every protocol operation runs
// on a worker thread of its own; the UI thread waits briefly with the wait
// cursor and then shows a modal ProgressDialog (owned by the application's
// main window) from which the user may cancel. A cancel aborts the
// operation's session, so that the worker ends quickly, and the operation
// reports kCanceledErr (-6723) unless it had already finished.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/StatusCode.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/win32/BaseStationManager.h"

class BaseStation;
class ProgressDialog;

// What the dialog says and whether it may be cancelled.
struct ProgressRequest {
  UINT textId;       // string-table id; 0 keeps the dialog's own text
  uint8_t noCancel;  // 1 hides Cancel
};

// The library's context with what the progress dialog needs. Bodies receive
// it as an OperationContext.
struct AdminOperationContext : OperationContext {
  AdminOperationContext(BaseStationManager* manager, BaseStation* record, OperationBody body, void* argument)
      : OperationContext(manager, record, body, argument) {}
  // The dialog while it is shown; guarded by the lock.
  ProgressDialog* dialog = nullptr;
  // Set under the lock when a cancel aborted the session before the body had
  // finished: only then was the operation cut short.
  uint8_t cancelled = 0;
};

// The runner. Returns the body's status; kCanceledErr when the user
// cancelled before the body finished and the body did not complete;
// kThreadErr when no worker started; kWaitErr when a wait failed; or the
// session's creation status.
StatusCode RunBaseStationOperationWithProgress(BaseStationManager& manager, BaseStation* record,
                                               const ProgressRequest& request, OperationBody body,
                                               void* argument);
// The worker's entry; its parameter is the AdminOperationContext.
UINT OperationThreadProcWithNotice(void* context);

// Starters. Each returns the operation's status (kCanceledErr when the user
// cancelled, which callers show as nothing).
StatusCode BaseStationReadConfigurationWithProgress(BaseStationManager& manager, BaseStation* record);
// Writes the record, closing with "acFN" and "acRB": the station restarts.
// refused (may be null) gets every element the station refused
// (ConfigSessionWriteConfigurationNotingRefusals): a station that refused
// only settings took the rest and restarted.
StatusCode BaseStationWriteConfigurationWithProgress(BaseStationManager& manager, BaseStation* record,
                                                     std::vector<RefusedElement>* refused = nullptr);
StatusCode BaseStationRestart(BaseStationManager& manager, BaseStation* record);
// The station restarts after a successful upload (flag 2 is always added).
StatusCode BaseStationUploadFirmwareWithProgress(BaseStationManager& manager, BaseStation* record, size_t size,
                                                 const uint8_t* bytes, uint32_t flags);
// What became of one station of a several-station operation.
enum class StationOutcome : uint8_t {
  kDone,            // the operation succeeded
  kDoneButRefused,  // a write the station took except for the settings it refused (status: the first
                    // refusal), after which it restarted
  kStoredNotRestarted,  // a write the station stored (but for the settings in `refused`, if any), then
                        // refused to restart (status: the station's own for the restart)
  kFailed,          // it failed; status says why
  kCancelled,     // it had begun when the user cancelled: the station may be partly changed
  kNotAttempted,  // the station was never contacted
};
struct StationResult {
  StationOutcome outcome;
  // 0 when done; the failure; kCanceledErr when cancelled, and for a station
  // not attempted because of a cancel; otherwise why the run never reached
  // it (no worker, no session).
  StatusCode status;
  std::vector<RefusedElement> refused = {};  // each refused setting with the station's code
  bool operator==(const StationResult& other) const {
    return outcome == other.outcome && status == other.status && refused == other.refused;
  }
};

// The several-station starters go through the whole list even when a
// station fails. The result is 0 when every station succeeded, kCanceledErr
// when the user cancelled, else the first failure's status (a refused
// setting's among them). perStation (may
// be null) gets one result per station in list order on every path.
StatusCode BaseStationUploadFirmwareMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                          size_t size, const uint8_t* bytes, uint32_t flags,
                                          std::vector<StationResult>* perStation);
StatusCode BaseStationWriteConfigurationMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                              std::vector<StationResult>* perStation);
// Changes a station's configuration, just read, before it is written back.
typedef StatusCode (*StationEdit)(BaseStation& station, const void* context);
// An edit's answer for a station whose configuration it refuses to make
// (Configure Multiple: the file would give it a value the configuration
// window refuses): the whole update stops before any station is written.
constexpr StatusCode kStationEditRefusedErr = -6751;
// Reads every station's present configuration with the record's address
// and password into the record and applies edit, then writes each record
// back; what the edit leaves alone stays as the station had it. A station
// that cannot be read fails with the read's status and is not written; an
// edit's failure likewise. An edit that answers kStationEditRefusedErr
// stops the update before any station is written: that station fails with
// it, every other one is not attempted.
StatusCode BaseStationUpdateConfigurationMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                               StationEdit edit, const void* context,
                                               std::vector<StationResult>* perStation);
// The soft-reset dialog's two choices.
struct SoftResetChoices {
  bool disableRadius = false;       // clear bit 1 of both RADIUS servers' flags ("raFl", "raF2")
  bool resetAccessControl = false;  // "acEn" := 0 and bit 1 of "naAF" cleared
};
// For a station in soft-reset mode, which takes the factory-default
// password: reads its present settings with that password, puts the
// record's base-station password and WEP key into them, applies the choices
// and writes them back. A station that refuses the default password fails
// the read and nothing is written.
StatusCode BaseStationSoftResetWrite(BaseStationManager& manager, BaseStation* record,
                                     const SoftResetChoices& choices = SoftResetChoices());

// Bodies of the administration program's own operations (the read, write and
// single upload are the library's).
StatusCode RestartOperation(OperationContext* context);
StatusCode UploadFirmwareMultiOperation(OperationContext* context);
StatusCode WriteConfigurationMultiOperation(OperationContext* context);
StatusCode UpdateConfigurationMultiOperation(OperationContext* context);
// Its argument is a SoftResetChoices, or null for none.
StatusCode SoftResetWriteOperation(OperationContext* context);

// Arguments of the bodies above.
struct MultiStationArgument {
  const std::vector<BaseStation*>* stations;
  FirmwareUploadArgument upload;       // the image, for the upload only
  StationEdit edit = nullptr;          // for the update only
  const void* editContext = nullptr;
  std::vector<StationResult> results;  // one per station, filled by the body
  std::vector<RefusedElement> refused;  // what the station at hand refused in its write
  std::vector<StatusCode> prepared;     // the update's read and edit of each station
};
