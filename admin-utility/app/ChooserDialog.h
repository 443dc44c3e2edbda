#pragma once
// The Admin Utility's main window: every base station found on the local
// network, the selected one's identity, and the station-level commands.
//
// Stations are found two ways at once: DNS-SD browsing of "_ventora._tcp"
// with automatic resolution (callbacks on the multicast-DNS platform
// thread) and the legacy UDP probe, run by one discovery worker thread.
// Both hand new records to the UI thread with posted messages; only the UI
// thread touches the station list.
//
// The chooser lives on the heap and owns itself: once its window is gone it
// deletes itself.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "admin-utility/ui/ResizableDialog.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/DetectedList.h"
#include "common/StatusCode.h"
#include "mdns/core/ServiceLayer.h"

struct StationResult;

// Posted to the chooser; lParam is a BaseStation* whose ownership passes to
// the receiver (the sender deletes it when the post fails).
#define WM_BASESTATION_FOUND 0x500  // wParam 1: the receiver deletes the record after use
#define WM_BASESTATION_GONE 0x501   // the record is a key; the receiver deletes it

// Discovery flag: a restart countdown runs for this entry.
enum : uint32_t { kDiscoveryFlagRestarting = 1 };

// The countdown after a restart, in seconds, and its timer.
constexpr int kRestartCountdownSeconds = 20;
constexpr UINT_PTR kRestartTimerId = 1;
constexpr UINT kRestartTimerPeriodMs = 200;
constexpr DWORD kDiscoveryStopWaitMs = 10000;

struct DiscoveryWorkerState;

class ChooserDialog : public CResizableDialog {
 public:
  explicit ChooserDialog(CWnd* parent = nullptr);
  ~ChooserDialog() override;

  // The chooser while it exists, else nullptr.
  static ChooserDialog* GetChooser();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Centred on the work area only when no placement was restored.
  BOOL CheckAutoCenter() override { return !m_placementRestored; }
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  // ---- The list (row i shows element i) ----
  void AddOrUpdateStation(BaseStation* record, bool owned);
  void RemoveStation(BaseStation* key);
  void RemoveDuplicateStations(const BaseStation& record);
  void ClearList();
  void Rescan();
  // Starts the restart countdown for the station (and any entry that is the
  // same station).
  void RefreshStation(const BaseStation& station);
  const DetectedEntryList& Stations() const { return m_stations; }

  // ---- Information pane ----
  void UpdateListItem(const BaseStation& station);
  void ClearInfoPane();

  // ---- Discovery ----
  StatusCode StartDiscovery();
  void StopDiscovery();
  static StatusCode BrowseCallback(void* context, void* browser, StatusCode status, const ServiceEvent* event);
  // Where the probe is broadcast; tests aim it at their own namespace.
  static void SetProbeTarget(const char* target);
  // How long closing waits for the worker (tests shorten it).
  static void SetDiscoveryStopWait(DWORD ms);
  // The clock of the restart countdown, in seconds (time() unless a test
  // gives one that runs faster); nullptr restores time().
  static void SetCountdownClock(int64_t (*clock)());
  static int64_t CountdownNow();

  // ---- Configuration windows ----
  int GetOpenWindowCount() const { return m_openWindows; }
  void ConfigWindowOpened() { ++m_openWindows; }
  void ConfigWindowClosed() {
    if (m_openWindows > 0) --m_openWindows;
  }

  // ---- Commands ----
  void OnClose();
  void OnExit();
  void OnRestart();
  void OnUploadSoftware();
  void OnUploadDefaultSoftware();
  void UploadSoftwareMultiple();
  void ConfigureMultipleBaseStations();
  void OpenSelectedBaseStation();
  void OnHelp() { ShowHelp(); }
  // Opens the help file beside the program (or found by the shell); when
  // neither opens, says that help is not available. The configuration
  // windows use it too, with or without a chooser.
  static void ShowHelp();
  void OnAbout();
  // The selected row's station after asking its password (askPassword);
  // nullptr when nothing is selected or the question was cancelled.
  // With `severalStations` the password asked for is that of every
  // selected station, and the prompt counts them.
  BaseStation* AuthenticateStation(bool askPassword, bool severalStations = false);
  StatusCode UploadDefaultSoftware(const std::string* password, bool ask, uint32_t flags);
  // Uploads the built-in software for the station's model to that station
  // (not the selected row's), marking it for the countdown on success;
  // failures are shown.
  StatusCode UploadBuiltInSoftware(BaseStation& station, uint32_t flags);
  // The message a failed upload of the built-in image is told under.
  static UINT UploadFailureContext(uint32_t flags);

  // ---- Configuration windows ----
  // A window over a copy of `record` (nullptr: a new configuration), read
  // from `file` when one is named; kNoMemoryErr when it could not be made.
  StatusCode OpenConfigDialog(const BaseStation* record, const std::wstring& file = std::wstring());
  // When a configuration window of the station is open: brings it forward
  // and answers true.
  bool BringForwardWindowOf(const BaseStation& station);
  void OnNewConfiguration();
  // Reads the station's configuration (showing a failure unless quiet),
  // offers the built-in software when the station's is too old, and opens
  // the window; a station whose window is open gets that window in front
  // instead. `readFailed` (may be null) tells a failed read from what
  // came after it.
  StatusCode ReadConfigurationAndCheckFirmware(BaseStation* station, bool quiet, bool* readFailed);
  // The selected station that is neither reset nor in soft-reset mode: the
  // factory-default password first, then the user's.
  void OpenStationForConfiguration(const BaseStation& entry);
  void ChooseOther();
  // Reads a configuration file into a fresh record and opens a window over
  // it; a failure other than a cancel shows the read-failed message.
  StatusCode OpenConfigurationFile(const std::wstring& path);
  // nullptr: asks for the file first.
  StatusCode OpenFileFromCommandLine(const wchar_t* path);
  // The open-file dialog of configuration files; FALSE when cancelled.
  static BOOL AskForConfigurationFile(HWND owner, std::wstring* path);
  // Asks for a software image file and reads it whole; kCanceledErr when the
  // file dialog was cancelled.
  static StatusCode ChooseFirmwareFile(HWND owner, std::vector<uint8_t>& bytes);

  // The countdown text of a station restarted `elapsed` seconds ago.
  static std::wstring CountdownText(int elapsed);
  // The key that tells stations apart in several-station operations and
  // countdowns: the WAN MAC, or the address when the MAC is not known.
  static std::string StationKey(const BaseStation& station);

 protected:
  // Seams for the tests: the handlers of the two posted messages and of a
  // resolved DNS-SD instance.
  virtual void OnBaseStationFound(WPARAM owned, BaseStation* record);
  virtual void OnBaseStationGone(BaseStation* key);
  virtual void OnServiceResolved(const ResolverResolvedEventData& event);
  virtual void OnServiceRemoved(const BrowserInstanceEventData& event);

 private:
  void BindStationCommands();  // the commands of ChooserCommands.cpp
  void BindConfigurationCommands();  // those of ChooserConfigure.cpp
  void OnTimer(UINT_PTR id);
  void OnInitMenuPopup(HMENU menu, UINT index);
  void OnListItemChanged();
  int FirstSelectedRow() const;
  std::vector<int> SelectedRows() const;
  void SetAddressColumn(int row, const std::wstring& text);
  void EraseEntry(size_t index);
  void RestartBrowse();
  bool AskToDiscardOpenWindows();
  bool BusyWithOwnDialog() const;
  // Saves the placement and destroys the window, which ends the program.
  void EndChooser();
  // `context`: the message failures are told in (IDS_ACCESS_FAILED,
  // IDS_UPLOAD_FAILED; see FailureTexts.h); `noteId`: what the stations that
  // were done got, or 0.
  void ShowMultiReport(const std::vector<BaseStation*>& stations, const std::vector<std::string>& names,
                       const std::vector<StationResult>& perStation, UINT context, UINT noteId);
  // The stations of the selected rows, each once (see StationKey).
  std::vector<const BaseStation*> DistinctSelectedStations() const;
  // Marks the stations done, then the per-station report.
  void FinishMultiOperation(const std::vector<BaseStation*>& stations, const std::vector<std::string>& names,
                            const std::vector<StationResult>& perStation, StatusCode status, UINT context,
                            UINT noteId = 0);
  // Asks `textId`, or `namedTextId` with the station's name when several
  // rows are selected and the command acts on the first of them only.
  INT_PTR AskAboutSelectedStation(UINT textId, UINT namedTextId);
  // Shows what went wrong with an upload; the two refusals of an image have
  // messages of their own.
  void ShowUploadError(StatusCode status);
  void SoftReset(const BaseStation& station);
  static unsigned DiscoveryThreadProc(void* param);

  HWND m_list = nullptr;  // control 1038
  bool m_placementRestored = false;
  HACCEL m_accelerators = nullptr;
  bool m_timerRunning = false;
  int m_openWindows = 0;
  DiscoveryWorkerState* m_worker = nullptr;  // shared with the worker thread
  DetectedEntryList m_stations;  // owned, sorted by name, then interface
  DetectedEntryList m_waiting;   // found while the list was full, listed as others go
  ServiceBrowser* m_browser = nullptr;
  HWND m_postTarget = nullptr;  // read by the platform thread's callback
};
