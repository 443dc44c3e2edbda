#include "admin-utility/app/Operations.h"

#include <memory>
#include <string>

#include "admin-utility/app/ProgressDialog.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"
#include "basestation/core/ConfigSession.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"

namespace {

const DWORD kFirstWaitMs = 2000;
const int32_t kRestartTimeoutMs = 5000;

// The UI thread's wait cursor for the length of the first wait: no messages
// are taken meanwhile, so nothing changes it back before it is restored.
class WaitCursor {
 public:
  WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(m_previous); }

 private:
  HCURSOR m_previous;
};

StatusCode Run(BaseStationManager& manager, BaseStation* record, UINT textId, OperationBody body,
               void* argument) {
  ProgressRequest request = {textId, 0};
  return RunBaseStationOperationWithProgress(manager, record, request, body, argument);
}

// Runs one of the several-station bodies and hands out its per-station
// results.
StatusCode RunMulti(BaseStationManager& manager, const std::vector<BaseStation*>& stations, UINT textId,
                    OperationBody body, MultiStationArgument& argument, std::vector<StationResult>* perStation) {
  StatusCode err = kNoErr;
  if (stations.empty()) err = kParamErr;
  for (BaseStation* station : stations)
    if (station == nullptr) err = kParamErr;
  argument.stations = &stations;
  argument.results.assign(stations.size(), StationResult{StationOutcome::kNotAttempted, kCanceledErr});
  if (err == kNoErr) err = Run(manager, stations.front(), textId, body, &argument);
  // Stations the body never reached share the operation's fate: no worker,
  // no session, or a cancel before they came up.
  for (StationResult& result : argument.results)
    if (result.outcome == StationOutcome::kNotAttempted) result.status = err == kNoErr ? kCanceledErr : err;
  if (perStation != nullptr) *perStation = argument.results;
  return err;
}

// The common loop of the several-station bodies: every station in turn on a
// fresh connection, whatever became of the one before. A cancel marks the
// station it cut short as cancelled (it may be partly changed) and every
// later one as not attempted.
StatusCode ForEachStation(OperationContext* context, OperationBody perStation) {
  MultiStationArgument* argument = static_cast<MultiStationArgument*>(context->argument);
  if (argument == nullptr || argument->stations == nullptr) return kProtocolBadParamErr;
  const std::vector<BaseStation*>& stations = *argument->stations;
  BaseStation* const first = context->record;
  StatusCode result = kNoErr;
  bool cancelled = false;
  for (size_t i = 0; i < stations.size(); ++i) {
    StationResult& outcome = argument->results[i];
    if (ConfigSessionIsAborted(context->session)) {
      outcome = {StationOutcome::kNotAttempted, kCanceledErr};
      cancelled = true;
      continue;
    }
    // A station that failed half-way may have left its connection open;
    // the next one must not be talked to over it.
    ConfigSessionClose(context->session);
    context->record = stations[i];
    argument->refused.clear();
    const StatusCode status = perStation(context);
    int32_t restartStatus = 0;
    if (status == kNoErr) {
      outcome = {StationOutcome::kDone, kNoErr};
    } else if (WriteTookAllButSettings(status, argument->refused)) {
      outcome = {StationOutcome::kDoneButRefused, status, argument->refused};
      if (result == kNoErr) result = status;
    } else if (WriteStoredButNotRestarted(status, argument->refused, &restartStatus)) {
      outcome = {StationOutcome::kStoredNotRestarted, restartStatus, RefusedSettingsAmong(argument->refused)};
      if (result == kNoErr) result = status;
    } else if (ConfigSessionIsAborted(context->session)) {
      outcome = {StationOutcome::kCancelled, kCanceledErr};
      cancelled = true;
    } else {
      outcome = {StationOutcome::kFailed, status};
      if (result == kNoErr) result = status;
    }
  }
  context->record = first;
  return cancelled ? kCanceledErr : result;
}

// A write that hands back what the station refused; the argument is the
// list it fills.
StatusCode WriteNotingRefusalsOperation(OperationContext* context) {
  return ConfigSessionWriteConfigurationNotingRefusals(context->session, context->record,
                                                       static_cast<std::vector<RefusedElement>*>(context->argument));
}

// One station's write in a several-station body.
StatusCode WriteOneStation(OperationContext* context) {
  MultiStationArgument* argument = static_cast<MultiStationArgument*>(context->argument);
  return ConfigSessionWriteConfigurationNotingRefusals(context->session, context->record, &argument->refused);
}

StatusCode UploadToOneStation(OperationContext* context) {
  // The library's upload body reads the image from the context's argument.
  MultiStationArgument* argument = static_cast<MultiStationArgument*>(context->argument);
  context->argument = &argument->upload;
  StatusCode status = UploadFirmwareOperation(context);
  context->argument = argument;
  return status;
}

}  // namespace

UINT OperationThreadProcWithNotice(void* parameter) {
  // The dialog, when one is shown, hears of the end under the lock, so that
  // it is never told while the runner is taking it down.
  RunOperationWorker(static_cast<AdminOperationContext*>(parameter), [](OperationContext* context) {
    AdminOperationContext* admin = static_cast<AdminOperationContext*>(context);
    if (admin->dialog != nullptr) admin->dialog->NotifyDone();
  });
  return 0;
}

StatusCode RunBaseStationOperationWithProgress(BaseStationManager& manager, BaseStation* record,
                                               const ProgressRequest& request, OperationBody body,
                                               void* argument) {
  if (body == nullptr) return kParamErr;
  try {
    AdminOperationContext context(&manager, record, body, argument);
    StatusCode err = ConfigSessionCreate(kConfigSessionStream, 0, &context.session);
    if (err != kNoErr) return err;

    HANDLE thread = AfxBeginThread(OperationThreadProcWithNotice, &context);
    if (thread == nullptr) return kThreadErr;
    CloseHandle(thread);

    bool dialogFailed = false;
    DWORD wait;
    {
      WaitCursor cursor;
      wait = WaitForSingleObject(context.event, kFirstWaitMs);
    }
    if (wait != WAIT_OBJECT_0 && wait != WAIT_TIMEOUT) {
      // The worker uses the context on this stack: end it before leaving.
      ConfigSessionAbort(context.session);
      WaitForSingleObject(context.event, INFINITE);
      return kWaitErr;
    }

    if (wait == WAIT_TIMEOUT) {
      // Outlives every path out of the block below: the worker may still
      // be told about it until it is unpublished.
      std::unique_ptr<ProgressDialog> dialog;
      try {
        dialog.reset(new ProgressDialog(AfxGetMainWnd()));
        // Checked and published in one step: a worker that finishes after
        // this sees the dialog and notifies it; one that finished before
        // means there is no dialog to show.
        EnterCriticalSection(&context.lock);
        bool show = !context.done;
        if (show) context.dialog = dialog.get();
        LeaveCriticalSection(&context.lock);
        if (show) {
          INT_PTR result = dialog->Run(request.textId, request.noCancel != 0);
          EnterCriticalSection(&context.lock);
          context.dialog = nullptr;
          // Cancelled first, yet the body may have finished since: then the
          // cancel came too late to change anything and the body's status
          // stands. A dialog that could not be shown (-1) cancels nothing.
          if (result != 1 && result != -1 && !context.done) {
            context.cancelled = 1;
            ConfigSessionAbort(context.session);
          }
          LeaveCriticalSection(&context.lock);
        }
      } catch (...) {
        // No dialog (no memory for it, say): the operation is cut short
        // rather than left running on a context that an escaping exception
        // would take from under the worker.
        dialogFailed = true;
        EnterCriticalSection(&context.lock);
        context.dialog = nullptr;
        if (!context.done) {
          context.cancelled = 1;
          ConfigSessionAbort(context.session);
        }
        LeaveCriticalSection(&context.lock);
      }
    }

    if (WaitForSingleObject(context.event, INFINITE) != WAIT_OBJECT_0) return kWaitErr;
    // A body that completed in spite of the abort did what it was asked.
    if (context.cancelled && context.status != kNoErr) return dialogFailed ? kNoMemoryErr : kCanceledErr;
    return context.status;
  } catch (StatusCode err) {
    return err;  // the context's event could not be made
  }
}

StatusCode RestartOperation(OperationContext* context) {
  const BaseStation* record = context->record;
  if (record == nullptr) return kProtocolBadParamErr;
  return ConfigSessionSendRestart(context->session, 0, kRestartTimeoutMs, record->JoinedAddressText().c_str(),
                                  record->m_accessPassword.c_str());
}

StatusCode UploadFirmwareMultiOperation(OperationContext* context) {
  return ForEachStation(context, UploadToOneStation);
}

StatusCode WriteConfigurationMultiOperation(OperationContext* context) {
  return ForEachStation(context, WriteOneStation);
}

namespace {

// One station of the update, once every station has been read and edited:
// written back, unless it could not be read or edited.
StatusCode WriteOnePreparedStation(OperationContext* context) {
  const MultiStationArgument* argument = static_cast<const MultiStationArgument*>(context->argument);
  const std::vector<BaseStation*>& stations = *argument->stations;
  for (size_t i = 0; i < stations.size() && i < argument->prepared.size(); ++i)
    if (stations[i] == context->record && argument->prepared[i] != kNoErr) return argument->prepared[i];
  return WriteOneStation(context);
}

}  // namespace

StatusCode UpdateConfigurationMultiOperation(OperationContext* context) {
  MultiStationArgument* argument = static_cast<MultiStationArgument*>(context->argument);
  if (argument == nullptr || argument->stations == nullptr) return kProtocolBadParamErr;
  const std::vector<BaseStation*>& stations = *argument->stations;
  BaseStation* const first = context->record;
  // Every station is read and edited before any is written, so that an edit
  // that refuses one station stops the update while none has changed.
  argument->prepared.assign(stations.size(), kNoErr);
  for (size_t i = 0; i < stations.size() && !ConfigSessionIsAborted(context->session); ++i) {
    ConfigSessionClose(context->session);
    context->record = stations[i];
    StatusCode status = ReadConfigurationOperation(context);
    if (status == kNoErr && argument->edit != nullptr) status = argument->edit(*stations[i], argument->editContext);
    argument->prepared[i] = status;
    if (status == kStationEditRefusedErr) {
      for (size_t j = 0; j < stations.size(); ++j)
        argument->results[j] = {j == i ? StationOutcome::kFailed : StationOutcome::kNotAttempted, status};
      context->record = first;
      return status;
    }
  }
  context->record = first;
  return ForEachStation(context, WriteOnePreparedStation);
}

StatusCode SoftResetWriteOperation(OperationContext* context) {
  BaseStation* given = context->record;
  if (given == nullptr) return kProtocolBadParamErr;
  const SoftResetChoices* choices = static_cast<const SoftResetChoices*>(context->argument);
  // The station's present settings, read with the factory-default password
  // that it accepts in soft-reset mode; the new passwords and the dialog's
  // choices go into them, and nothing else changes.
  BaseStation temporary(*given);
  temporary.m_accessPassword = kConfigDefaultPassword;
  context->record = &temporary;
  StatusCode status = ReadConfigurationOperation(context);
  if (status == kNoErr) {
    temporary.syPW = given->syPW;
    temporary.SetWepKey(given->raWE, given->raWM);
    if (choices != nullptr && choices->disableRadius) {
      temporary.raFl &= ~1u;
      temporary.raF2 &= ~1u;
    }
    if (choices != nullptr && choices->resetAccessControl) {
      temporary.acEn = 0;
      temporary.naAF &= ~1u;
    }
    status = WriteConfigurationOperation(context);
  }
  context->record = given;
  return status;
}

StatusCode BaseStationReadConfigurationWithProgress(BaseStationManager& manager, BaseStation* record) {
  if (record == nullptr) return kParamErr;
  return Run(manager, record, IDS_PROGRESS_READING, ReadConfigurationOperation, nullptr);
}

StatusCode BaseStationWriteConfigurationWithProgress(BaseStationManager& manager, BaseStation* record,
                                                     std::vector<RefusedElement>* refused) {
  if (record == nullptr) return kParamErr;
  // A caller that does not ask for the refusals gets none noted.
  return Run(manager, record, IDS_PROGRESS_UPDATING, WriteNotingRefusalsOperation, refused);
}

StatusCode BaseStationRestart(BaseStationManager& manager, BaseStation* record) {
  if (record == nullptr) return kParamErr;
  return Run(manager, record, IDS_PROGRESS_RESTARTING, RestartOperation, nullptr);
}

StatusCode BaseStationUploadFirmwareWithProgress(BaseStationManager& manager, BaseStation* record, size_t size,
                                                 const uint8_t* bytes, uint32_t flags) {
  if (record == nullptr) return kParamErr;
  if (size > 0xFFFFFFFFu) return kSizeErr;
  FirmwareUploadArgument argument = {uint32_t(size), bytes, flags | kConfigOptionRestart};
  return Run(manager, record, IDS_PROGRESS_UPLOADING, UploadFirmwareOperation, &argument);
}

StatusCode BaseStationUploadFirmwareMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                          size_t size, const uint8_t* bytes, uint32_t flags,
                                          std::vector<StationResult>* perStation) {
  MultiStationArgument argument;
  argument.upload = {uint32_t(size), bytes, flags | kConfigOptionRestart};
  if (size > 0xFFFFFFFFu) {
    if (perStation != nullptr) perStation->assign(stations.size(), {StationOutcome::kNotAttempted, kSizeErr});
    return kSizeErr;
  }
  return RunMulti(mgr, stations, IDS_PROGRESS_UPLOADING, UploadFirmwareMultiOperation, argument, perStation);
}

StatusCode BaseStationWriteConfigurationMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                              std::vector<StationResult>* perStation) {
  MultiStationArgument argument;
  argument.upload = {0, nullptr, 0};
  return RunMulti(mgr, stations, IDS_PROGRESS_UPDATING_MULTIPLE, WriteConfigurationMultiOperation, argument,
                  perStation);
}

StatusCode BaseStationUpdateConfigurationMulti(BaseStationManager& mgr, const std::vector<BaseStation*>& stations,
                                               StationEdit edit, const void* context,
                                               std::vector<StationResult>* perStation) {
  MultiStationArgument argument;
  argument.upload = {0, nullptr, 0};
  argument.edit = edit;
  argument.editContext = context;
  return RunMulti(mgr, stations, IDS_PROGRESS_UPDATING_MULTIPLE, UpdateConfigurationMultiOperation, argument,
                  perStation);
}

StatusCode BaseStationSoftResetWrite(BaseStationManager& manager, BaseStation* record,
                                     const SoftResetChoices& choices) {
  if (record == nullptr) return kParamErr;
  SoftResetChoices argument = choices;
  return Run(manager, record, IDS_PROGRESS_UPDATING, SoftResetWriteOperation, &argument);
}
