#pragma once
// The operation runner: every conversation with a station runs on a worker
// thread of its own while the UI thread waits, first briefly with the wait
// cursor, then inside the main window's progress display.
#include <windows.h>

#include <cstdint>

#include "common/StatusCode.h"

class BaseStation;
struct ConfigSession;

// Sent to the main window with the operation's event (wParam) and the
// progress kind (lParam); the handler returns once the event is set.
#ifndef WM_WIZ_WAIT_HANDLE
#define WM_WIZ_WAIT_HANDLE 0x7F0
#endif

// Progress kinds.
enum : uint32_t {
  kProgressFirmwareUpload = 0,
  kProgressReadConfiguration = 1,
  kProgressWriteConfiguration = 2,
};

// What the runner needs from the program's user interface; each program
// hands its own over at start-up. Without one there is no main window and
// no wait cursor.
class OperationHost {
 public:
  virtual ~OperationHost() {}
  virtual HWND GetMainWindow() = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};
void SetOperationHost(OperationHost* host);

class BaseStationManager;
struct OperationContext;
typedef StatusCode (*OperationBody)(OperationContext* context);

// One running operation; lives on the starter's stack.
struct OperationContext {
  CRITICAL_SECTION lock;
  uint32_t lockReady;
  BaseStationManager* manager;
  BaseStation* record;
  HANDLE event;
  uint8_t done;
  StatusCode status;
  ConfigSession* session;
  OperationBody body;
  void* argument;
  // While it runs in BaseStationManager: the operation whose wait it was
  // started in, if any, and whether CancelOperations cut it.
  OperationContext* outer = nullptr;
  bool cut = false;

  // Throws kGenericErr when the event cannot be made.
  OperationContext(BaseStationManager* manager, BaseStation* record, OperationBody body, void* argument);
  ~OperationContext();
  OperationContext(const OperationContext&) = delete;
  OperationContext& operator=(const OperationContext&) = delete;
};

// The worker's part that every runner shares: runs the body (nothing
// escapes it), stores its status, marks the context done and, under the same
// lock, runs the runner's own notice (may be null), then signals the event.
void RunOperationWorker(OperationContext* context, void (*noticeUnderLock)(OperationContext*));

// The firmware upload's argument.
struct FirmwareUploadArgument {
  uint32_t count;
  const void* bytes;
  uint32_t options;
};

class BaseStationManager {
 public:
  BaseStationManager() {}
  virtual ~BaseStationManager() {}
  BaseStationManager(const BaseStationManager&) = delete;
  BaseStationManager& operator=(const BaseStationManager&) = delete;

  // For a caller that is ending: the running operation's conversation is
  // cut (its status becomes kCanceledErr unless it had already completed),
  // and every later operation is refused with kCanceledErr before it
  // reaches a station. Called on the thread that runs the operations, from
  // inside an operation's wait or between operations.
  void CancelOperations();

  StatusCode BaseStationReadConfiguration(BaseStation* record);
  // Writes the record, then "acFN" and "acRB": the station restarts.
  StatusCode BaseStationWriteConfiguration(BaseStation* record);
  // The station restarts after a successful upload (option 2 is always added).
  // A headed image for another model than the station's is refused with
  // kProtocolIncorrectFirmwareErr before anything is sent.
  StatusCode BaseStationUploadFirmware(BaseStation* record, uint32_t count, const void* bytes, uint32_t options);
  StatusCode BaseStationSetBlinking(BaseStation* record, bool on);
  StatusCode RunBaseStationOperation(BaseStation* record, uint32_t progressKind, OperationBody body,
                                     void* argument);

 private:
  // The innermost running operation; each names the one it was started in.
  OperationContext* m_running = nullptr;
  bool m_cancelled = false;
};

// Operation bodies, run on the worker with the context's session and record.
StatusCode ReadConfigurationOperation(OperationContext* context);
StatusCode WriteConfigurationOperation(OperationContext* context);
StatusCode StartBlinkingOperation(OperationContext* context);
StatusCode StopBlinkingOperation(OperationContext* context);
StatusCode UploadFirmwareOperation(OperationContext* context);
