// The station manager under Wine in the PC's namespace of two-hosts.sh,
// against simulated stations that announce themselves from the station's
// namespace (stations.sh): the stations' control ports, a user whose
// answers the test scripts, and a test fixture that makes the manager over
// a stand-in wireless service (or none) and takes it down again.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../support/CoreLockWatch.h"
#include "StationControl.h"
#include "WirelessTestSupport.h"
#include "basestation/core/CBaseStation.h"
#include "setup-assistant/app/CBaseStationManager.h"
#include "setup-assistant/lib/WizardClock.h"
#include "setup-assistant/lib/WizardSteps.h"

namespace managertest {

// The simulated stations of stations.sh.
const char kNewStationControl[] = "10.77.0.2:5391";   // new-station.json, port 5009
const char kHomeStationControl[] = "10.77.0.2:5392";  // home-station.json, port 5010
const uint8_t kNewStationMac[6] = {0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x0C};
const uint8_t kHomeStationMac[6] = {0x00, 0x16, 0xCB, 0x00, 0x00, 0xB1};
const char16_t kNewStationNetwork[] = u"Orbel Network 0a0b0c";
// The PC's address on the link to the stations.
const char kPcAddress[] = "10.77.0.1";

typedef std::map<std::string, std::vector<uint8_t>> Store;

// One simulated station, through its control port.
class Station {
 public:
  explicit Station(const char* control) : m_control(control) {}
  // Back to its fixture (no pause after a restart) with these switches.
  void Reset(const std::string& switches = "") const;
  // Changes only these switches: the store and the log stay.
  void Switch(const std::string& switches) const;
  void Set(const std::string& code, const std::vector<uint8_t>& value) const;
  Store GetStore() const;
  std::vector<StationEvent> Log(const std::string& kind) const;

 private:
  std::string m_control;
};

std::string Text(const Store& store, const std::string& code);
uint32_t Number(const Store& store, const std::string& code);
// Codes of `before` whose value changed or vanished. (A write sends every
// property the library knows; the simulated station, which starts with a
// few, keeps the others as new codes.)
std::set<std::string> ChangedCodes(const Store& before, const Store& after);
std::string Narrow(const std::u16string& text);
inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// What the user answers, for the whole process: the scripts of the dialogs
// and messages, and what was shown.
struct User {
  std::deque<std::wstring> stationPasswords;  // none left: Cancel
  std::deque<std::wstring> networkPasswords;  // none left: Cancel
  std::deque<int> messageAnswers;             // none left: IDOK / IDYES / IDNO by the buttons
  bool confirm = true;
  std::vector<std::wstring> messages;         // every message's text, in order
  std::vector<UINT> messageTypes;             // and its buttons and icon (MB_*)
  int stationPrompts = 0;
  std::vector<std::wstring> stationPromptNames;  // the station each prompt named
  int networkPrompts = 0;
  static User& Get();
  void Install();
  static void Uninstall();
};

// The sheet as the steps see it, with the user above and no pages.
class TestStepHost : public IStepHost {
 public:
  std::map<std::wstring, CBaseStation*> selected;
  std::u16string stored;
  std::vector<std::u16string> remembered;
  int restarts = 0;
  std::vector<std::wstring> log;

  CBaseStation* SelectedStation(const std::wstring& node) override;
  bool RescanRequested(const std::wstring&) override { return false; }
  bool GetStoredPassword(const CBaseStation*, std::u16string* password) override;
  bool RememberPassword(const CBaseStation*, const std::u16string& password) override;
  bool AskBaseStationPassword(const CBaseStation& station, std::u16string* password) override;
  bool AskTryPasswordAgain() override { return User::Get().confirm; }
  bool AskInstallFirmware(const CBaseStation&) override { return User::Get().confirm; }
  // The simulated stations come back at once.
  void WaitForRestart(CBaseStation*) override { ++restarts; }
  void LogLine(const std::wstring& line) override { log.push_back(line); }
  bool RunEnded() override { return false; }
  void TellWriteEnded(const CBaseStation&, int32_t) override {}
  void TellSettingsKept(const CBaseStation&) override {}
  bool Logged(const std::wstring& text) const;
};

// A page host that records the current station's changes.
class NoPages : public IWizardPageHost {
 public:
  std::map<std::wstring, bool> choices;
  bool PageChoice(const std::wstring& node) override { return choices[node]; }
  bool StartAgainRequested(const std::wstring&) override { return false; }
  void ClearStartAgainRequest(const std::wstring&) override {}
  CBaseStation* SelectedStation(const std::wstring&) override { return nullptr; }
  void SetWizardButtons(uint32_t) override {}
  void StationChanged(CBaseStation*) override {}
  void LogLine(const std::wstring&) override {}
  bool CreatePage(const std::wstring&) override { return true; }
  void ActivatePage(size_t, uint32_t) override {}
  void DestroyPage(size_t) override {}
  void RefreshHeader() override {}
};

class ManagerTest : public testing::Test {
 protected:
  // First, so that it checks after TearDown closed discovery.
  CoreLockWatch lockWatch;
  void SetUp() override;
  void TearDown() override;
  // The home station runs beside the new one (not for the wireless join).
  virtual bool WithHomeStation() const { return true; }

  // Loads a variant of the stand-in wireless service (null: none at all),
  // then makes the manager over it and starts it as the sheet does.
  void MakeManager(const char* standinVariant);
  // The engine and the steps over the manager, the test's user and no
  // pages.
  WizardEngine& Engine();
  WizardActionSteps& Steps();
  // Waits (on the real clock) until discovery lists the station.
  CBaseStation* WaitForStation(const uint8_t mac[6], DWORD timeoutMs = 20000);

  std::unique_ptr<StandinDll> standin;
  std::unique_ptr<CBaseStationManager> manager;
  TestStepHost host;
  NoPages pages;
  Station newStation{kNewStationControl};
  Station homeStation{kHomeStationControl};
  bool comInitialized = false;
};

}  // namespace managertest
