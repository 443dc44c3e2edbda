// Helpers of the Setup Assistant's window tests: an application object with
// a registry profile of each test's own, a station manager and pages that
// the test controls, and a driver thread that works the sheet from outside
// its modal loop, as a user would.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "framework/ExceptionBarrier.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/PageFactory.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/app/VentoraAssistantApp.h"
#include "tests/setup-assistant/lib/WizardFakes.h"
#include "tests/setup-assistant/manager/NullStationOperations.h"
#include "tests/support/GuiTestSupport.h"

namespace sheettest {

const wchar_t kTestCompany[] = L"Ventora Tests";

inline std::wstring ProfileKeyPath(const std::wstring& profile) {
  return std::wstring(L"Software\\") + kTestCompany + L"\\" + profile;
}

// The application object of one test: the profile values live under
// HKEY_CURRENT_USER\Software\Ventora Tests\<profile>, emptied before and
// after.
class TestApp : public CVentoraAssistantApp {
 public:
  explicit TestApp(const std::wstring& profile) : m_profile(profile) {
    SetRegistryKey(kTestCompany);
    SetProfileName(profile.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, ProfileKeyPath(profile).c_str());
  }
  ~TestApp() override { RegDeleteKeyW(HKEY_CURRENT_USER, ProfileKeyPath(m_profile).c_str()); }
  void SetInt(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ProfileKeyPath(m_profile).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
  }

 private:
  std::wstring m_profile;
};

// The station manager the sheet makes while a test runs.
class FakeManager : public NullStationOperations<IStationManager> {
 public:
  wizardtest::FakeStations stations;
  int32_t lastStatus = 0;
  int initCalls = 0;
  int dummiesAdded = 0;
  bool simulationSet = false;
  bool filterOn = false;
  std::u16string filterName;
  uint32_t forced[5] = {};
  uint32_t layoutKind = 0;  // the wireless service's record layout
  bool cardWpa2 = false;    // the PC's wireless card takes WPA2

  void Init() override { ++initCalls; }
  uint32_t GetWirelessLayoutKind() override { return layoutKind; }
  bool IsWPA2Supported() override { return cardWpa2; }
  int32_t GetLastStatus() override { return lastStatus; }
  bool IsWirelessAvailable() override { return stations.IsWirelessAvailable(); }
  uint32_t GetUnconfiguredCount() override { return stations.GetUnconfiguredCount(); }
  void GetBaseStations(bool u, std::vector<CBaseStation*>* out) override { stations.GetBaseStations(u, out); }
  CBaseStation* FindBaseStationByMAC(const uint8_t mac[6]) override { return stations.FindBaseStationByMAC(mac); }
  CBaseStation* FindBaseStationByNetworkName(const std::u16string& n) override {
    return stations.FindBaseStationByNetworkName(n);
  }
  void GetNetworkNames(std::vector<std::u16string>* out, bool, bool) override {
    out->clear();
    for (auto& s : stations.list)
      if (!s->m_networkName.empty()) out->push_back(s->m_networkName);
  }
  void SetSimulation(bool on, const std::u16string& name, const uint32_t values[5]) override {
    simulationSet = true;
    filterOn = on;
    filterName = name;
    std::copy(values, values + 5, forced);
  }
  void AddDummyBaseStation() override { ++dummiesAdded; }
};

// The manager of the sheet under test (made by the sheet through the
// factory).
inline FakeManager*& CurrentManager() {
  static FakeManager* manager = nullptr;
  return manager;
}

inline std::unique_ptr<IStationManager> MakeFakeManager() {
  auto manager = std::make_unique<FakeManager>();
  manager->stations.wireless = false;
  CurrentManager() = manager.get();
  return manager;
}

// A page for any node, on the navigation-error template. Its answers are
// the test's to set.
class TestPage : public CConfigPage {
 public:
  static std::map<std::wstring, bool>& Choices() {
    static std::map<std::wstring, bool> choices;
    return choices;
  }
  static bool& RefuseNext() {
    static bool refuse = false;
    return refuse;
  }
  static int& Stores() {
    static int stores = 0;
    return stores;
  }

  explicit TestPage(const std::wstring& node) : CConfigPage(IDD_NAVIGATION_ERROR, node, IDS_STEP_NETWORK_SETUP, 7) {}
  BOOL OnSetActive() override {
    BOOL result = CConfigPage::OnSetActive();
    SetDlgItemText(IDC_NAVIGATION_NODE, GetNodeName());
    EnableWizardNext(this, TRUE);
    return result;
  }
  BOOL UpdateBaseStationFromPage() override {
    ++Stores();
    return RefuseNext() ? FALSE : TRUE;
  }
  BOOL GetChoice() const override {
    auto it = Choices().find(GetNodeName());
    return it != Choices().end() && it->second;
  }
};

inline CConfigPage* MakeTestPage(const std::wstring& node, CConfigSheet&) { return new TestPage(node); }

// Runs `body` on a thread of its own with the sheet's window once it is up;
// `body` must end the sheet.
inline bool IsSheet(HWND h) {
  return guitest::WindowText(h) == L"Ventora Setup Assistant" && GetDlgItem(h, ID_WIZNEXT) != nullptr;
}
class Driver : public guitest::DialogDriver {
 public:
  explicit Driver(std::function<void(DWORD thread, HWND sheet)> body)
      : guitest::DialogDriver(&IsSheet, std::move(body), 20000) {}
};

// The node of the page the sheet shows (the page's static 1014).
inline std::wstring ShownNode(HWND sheet) {
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  return page ? guitest::WindowText(GetDlgItem(page, IDC_NAVIGATION_NODE)) : L"";
}

// Waits until the sheet shows the page of `node`.
inline bool WaitForNode(HWND sheet, const std::wstring& node, DWORD timeoutMs = 10000) {
  const DWORD start = GetTickCount();
  while (ShownNode(sheet) != node) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

// Ends the sheet as the user's Cancel does, answering its question Yes.
inline void CancelSheet(DWORD thread, HWND sheet) {
  PostMessageW(sheet, WM_CLOSE, 0, 0);
  guitest::AnswerMessageBox(thread, IDYES, sheet);
  guitest::WaitUntilGone(sheet);
}

// Runs code on the UI thread from the driver: the sheet object binds this
// message to the function it is handed.
const UINT kRunOnUiThread = WM_APP + 0x51;
inline void BindRunner(CConfigSheet& sheet) {
  sheet.BindMessage(kRunOnUiThread, [](WPARAM, LPARAM f) -> LRESULT {
    (*reinterpret_cast<std::function<void()>*>(f))();
    return 0;
  });
}
inline void RunOnUiThread(HWND sheet, std::function<void()> f) {
  SendMessageW(sheet, kRunOnUiThread, 0, reinterpret_cast<LPARAM>(&f));
}

}  // namespace sheettest
