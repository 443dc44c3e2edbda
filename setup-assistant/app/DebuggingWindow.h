#pragma once
// CDebuggingWindow: the wizard's debugging tools. The object always exists
// (the sheet owns it) and holds the log sinks: the console and the log file
// "C:\VentoraAssistant.log". Its window, the modeless "Debug Window", is
// made only when the profile value "DebugWindow" is 1: it lets a tester
// narrow the station manager's list to one network, force station flags,
// add a placeholder station, dump the current station's enumerations to the
// log and edit its fields.
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/Dialog.h"
#include "setup-assistant/ui/LogFile.h"

class CBaseStation;
class CConfigSheet;
class IStationManager;

class CDebuggingWindow : public CDialog {
 public:
  CDebuggingWindow();
  ~CDebuggingWindow() override;

  // The sheet it belongs to (the target of "Update Base Station") and the
  // station manager whose list it shows.
  void SetOwnerSheet(CConfigSheet* sheet) { m_pSheet = sheet; }
  void SetStationManager(IStationManager* manager) { m_pManager = manager; }

  // The log sinks. EnableLogging(TRUE) opens the console and points the log
  // file at its path; WriteLog appends a finished line to both.
  void EnableLogging(BOOL enable);
  BOOL IsLoggingOn() const { return m_loggingOn; }
  void WriteLog(const std::wstring& text);
  CLogFile& GetLogFile() { return m_logFile; }

  CBaseStation* GetBaseStation() const { return m_pBase; }

  BOOL OnInitDialog() override;
  // A modeless window: OK and Cancel (Escape) only hide it.
  void OnOK() override {}
  void OnCancel() override { ShowWindow(SW_HIDE); }

  // The simulation controls, as handed to the station manager.
  struct Simulation {
    bool filterOn = false;
    std::u16string filterName;
    uint32_t forced[5] = {0, 0, 0, 0, 0};
  };
  Simulation ReadSimulation() const;

 private:
  void Refresh();
  void SetEnableStates();
  void OnSimulationChanged();
  void OnTimer(UINT_PTR id);
  void OnDump();
  void OnProperties();

  IStationManager* m_pManager;
  CBaseStation* m_pBase;
  CConfigSheet* m_pSheet;
  CLogFile m_logFile;
  BOOL m_loggingOn;
  BOOL m_firstTimer;
  BOOL m_consoleOpened;
};

// One log line per enumeration of the station object: security level,
// Internet connection, TCP/IP configuration and provider.
void DumpBaseStationEnumsToLog(const CBaseStation* station);
