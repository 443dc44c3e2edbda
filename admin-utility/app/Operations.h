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
StatusCode BaseStationWriteConfigurationWithProgress(BaseStationManager& manager, BaseStation* record);
StatusCode BaseStationRestart(BaseStationManager& manager, BaseStation* record);
// The station restarts after a successful upload (flag 2 is always added).
StatusCode BaseStationUploadFirmwareWithProgress(BaseStationManager& manager, BaseStation* record, size_t size,
                                                 const uint8_t* bytes, uint32_t flags);
// The several-station starters go through the whole list even when a
// station fails. The result is 0 when every station succeeded, kCanceledErr
// when the user cancelled, else the first failure's status. perStation (may
// be null) gets one status per station in list order on every path:
// kCanceledErr for a station cut short or not attempted because of a cancel.
StatusCode BaseStationUploadFirmwareMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                          size_t size, const uint8_t* bytes, uint32_t flags,
                                          std::vector<StatusCode>* perStation);
StatusCode BaseStationWriteConfigurationMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                              std::vector<StatusCode>* perStation);
// For a station in soft-reset mode, which takes the factory-default
// password: reads its present settings with that password, puts the
// record's base-station password and WEP key into them and writes them back.
// A station that refuses the default password fails the read and nothing is
// written.
StatusCode BaseStationSoftResetWrite(BaseStationManager& manager, BaseStation* record);

// Bodies of the administration program's own operations (the read, write and
// single upload are the library's).
StatusCode RestartOperation(OperationContext* context);
StatusCode UploadFirmwareMultiOperation(OperationContext* context);
StatusCode WriteConfigurationMultiOperation(OperationContext* context);
StatusCode SoftResetWriteOperation(OperationContext* context);

// Arguments of the bodies above.
struct MultiStationArgument {
  const std::vector<BaseStation*>* stations;
  FirmwareUploadArgument upload;    // the image, for the upload only
  std::vector<StatusCode> statuses;  // one per station, filled by the body
};
