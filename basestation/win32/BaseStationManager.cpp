#include "basestation/win32/BaseStationManager.h"

#include <process.h>

#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/ConfigSession.h"

namespace {

OperationHost* gOperationHost = nullptr;

const DWORD kFirstWaitMs = 2000;
// Bounds each wait for the station to take more of the image in, and for the
// replies to the restart; the upload's own reply is awaited for as long as a
// station may take to write its flash (kConfigFlashWriteTimeout).
const int32_t kUploadTimeoutMs = 30000;

unsigned __stdcall OperationThreadProc(void* parameter) {
  RunOperationWorker(static_cast<OperationContext*>(parameter), nullptr);
  return 0;
}

}  // namespace

void RunOperationWorker(OperationContext* context, void (*noticeUnderLock)(OperationContext*)) {
  StatusCode status;
  try {
    status = context->body(context);
  } catch (...) {
    // Nothing may escape a thread entry; a failed allocation is the likely cause.
    status = kNoMemoryErr;
  }
  context->status = status;
  EnterCriticalSection(&context->lock);
  context->done = 1;
  if (noticeUnderLock != nullptr) noticeUnderLock(context);
  LeaveCriticalSection(&context->lock);
  SetEvent(context->event);
}

void SetOperationHost(OperationHost* host) { gOperationHost = host; }

OperationContext::OperationContext(BaseStationManager* m, BaseStation* r, OperationBody b, void* a)
    : lockReady(0), manager(m), record(r), event(nullptr), done(0), status(1), session(nullptr), body(b),
      argument(a) {
  event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) throw StatusCode(kGenericErr);
  InitializeCriticalSection(&lock);
  lockReady = 1;
}

OperationContext::~OperationContext() {
  if (session != nullptr) ConfigSessionDestroy(session);
  if (event != nullptr) CloseHandle(event);
  if (lockReady) DeleteCriticalSection(&lock);
}

void BaseStationManager::CancelOperations() {
  m_cancelled = true;
  // An operation started inside another's wait leaves the outer one running
  // too: every one is cut.
  for (OperationContext* running = m_running; running != nullptr; running = running->outer) {
    EnterCriticalSection(&running->lock);
    // An operation that has completed keeps its result.
    if (!running->done) {
      running->cut = true;
      ConfigSessionAbort(running->session);
    }
    LeaveCriticalSection(&running->lock);
  }
}

StatusCode BaseStationManager::RunBaseStationOperation(BaseStation* record, uint32_t progressKind,
                                                       OperationBody body, void* argument) {
  if (m_cancelled) return kCanceledErr;
  OperationContext context(this, record, body, argument);
  StatusCode err = ConfigSessionCreate(kConfigSessionStream, 0, &context.session);
  if (err != kNoErr) return err;

  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, OperationThreadProc, &context, 0, nullptr));
  if (thread == nullptr) return kThreadErr;
  CloseHandle(thread);
  // Published for CancelOperations until the worker has ended.
  struct Running {
    BaseStationManager& manager;
    OperationContext* context;
    Running(BaseStationManager& m, OperationContext* c) : manager(m), context(c) {
      context->outer = manager.m_running;
      manager.m_running = context;
    }
    ~Running() { manager.m_running = context->outer; }
  } running(*this, &context);

  OperationHost* host = gOperationHost;
  if (host != nullptr) host->BeginWaitCursor();
  DWORD wait = WaitForSingleObject(context.event, kFirstWaitMs);
  if (host != nullptr) host->EndWaitCursor();
  if (wait != WAIT_OBJECT_0 && wait != WAIT_TIMEOUT) {
    // The worker still uses the context: it must end before the context does.
    WaitForSingleObject(context.event, INFINITE);
    return kWaitErr;
  }

  HWND window = host != nullptr ? host->GetMainWindow() : nullptr;
  if (window != nullptr)
    SendMessageW(window, WM_WIZ_WAIT_HANDLE, reinterpret_cast<WPARAM>(context.event), LPARAM(progressKind));
  // The window's handler returns once the event is set; should it return
  // sooner, the worker must still finish before its context goes away.
  if (WaitForSingleObject(context.event, INFINITE) != WAIT_OBJECT_0) return kWaitErr;
  // Whatever a cut conversation failed with, it failed because it was cut.
  if (context.cut && context.status != kNoErr) return kCanceledErr;
  return context.status;
}

StatusCode BaseStationManager::BaseStationReadConfiguration(BaseStation* record) {
  return RunBaseStationOperation(record, kProgressReadConfiguration, ReadConfigurationOperation, nullptr);
}

StatusCode BaseStationManager::BaseStationWriteConfiguration(BaseStation* record) {
  return RunBaseStationOperation(record, kProgressWriteConfiguration, WriteConfigurationOperation, nullptr);
}

StatusCode BaseStationManager::BaseStationUploadFirmware(BaseStation* record, uint32_t count, const void* bytes,
                                                         uint32_t options) {
  FirmwareUploadArgument argument = {count, bytes, options | kConfigOptionRestart};
  return RunBaseStationOperation(record, kProgressFirmwareUpload, UploadFirmwareOperation, &argument);
}

StatusCode BaseStationManager::BaseStationSetBlinking(BaseStation* record, bool on) {
  return RunBaseStationOperation(record, kProgressWriteConfiguration,
                                 on ? StartBlinkingOperation : StopBlinkingOperation, nullptr);
}

StatusCode ReadConfigurationOperation(OperationContext* context) {
  return ConfigSessionReadConfiguration(context->session, context->record);
}

StatusCode WriteConfigurationOperation(OperationContext* context) {
  return ConfigSessionWriteConfiguration(context->session, context->record);
}

StatusCode StartBlinkingOperation(OperationContext* context) {
  return ConfigSessionSetBlinking(context->session, context->record, true);
}

StatusCode StopBlinkingOperation(OperationContext* context) {
  return ConfigSessionSetBlinking(context->session, context->record, false);
}

StatusCode UploadFirmwareOperation(OperationContext* context) {
  const FirmwareUploadArgument* upload = static_cast<const FirmwareUploadArgument*>(context->argument);
  if (upload == nullptr || context->record == nullptr) return kProtocolBadParamErr;
  return ConfigSessionUploadFirmwareToStation(context->session, context->record, upload->count, upload->bytes,
                                              upload->options, kUploadTimeoutMs);
}
