/*
 * Starts the setup wizard as a single-instance program and supplies its settings storage.
 * InitInstance runs its steps in a fixed order: COM and its security, the instance check against
 * the mutex made earlier by CreateInstanceMutex, common controls, the profile with migration from
 * the older name, the help file path, the firewall, the wizard clock and operation host, and last
 * the modal sheet. Settings come from an INI file when no registry key name is set, and otherwise
 * from a per-machine key, while migration works on the per-user company key. CopyRegistryKeyValues
 * carries out the migration's move of values.
 */
#include "setup-assistant/app/VentoraAssistantApp.h"

#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "basestation/win32/BaseStationManager.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/FirewallManager.h"
#include "setup-assistant/app/WizardDialogs.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/WizardClock.h"

HANDLE g_instanceMutex = nullptr;
DWORD g_instanceMutexError = 0;
const wchar_t kInstanceMutexName[] = L"{D4B3A1CF-2B90-42e1-9CA0-51069E2A7C11}";

namespace {

const wchar_t kCompany[] = L"Orbel Computer, Inc.";
const wchar_t kProfile[] = L"Ventora Setup Assistant";
const wchar_t kOldProfile[] = L"Ventora Corvane Assistant";
const REGSAM kReadWrite = KEY_READ | KEY_WRITE;
const size_t kMaxProfileString = 4096;

void CloseInstanceMutex() {
  if (g_instanceMutex != nullptr) {
    CloseHandle(g_instanceMutex);
    g_instanceMutex = nullptr;
  }
}

// The library's operations wait on the UI thread; the wizard sheet is the
// window that shows their wait.
class WizardOperationHost : public OperationHost {
 public:
  HWND GetMainWindow() override {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
  }
  // Keeps the cursor it replaced so that EndWaitCursor can put it back; when none was saved, the
  // arrow is shown instead.
  void BeginWaitCursor() override { m_previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
  void EndWaitCursor() override { SetCursor(m_previous != nullptr ? m_previous : LoadCursorW(nullptr, IDC_ARROW)); }

 private:
  HCURSOR m_previous = nullptr;
};

WizardOperationHost gOperationHost;

// A REG_SZ value, terminated whatever the registry holds.
bool ReadStringValue(HKEY key, const wchar_t* name, std::wstring* out) {
  DWORD type = 0, size = 0;
  // The first call asks only for the size in bytes; a value of any type other than REG_SZ counts
  // as missing.
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  // Example: a 10-byte value gives 7 elements, and the second call may fill at most 12 bytes, so
  // one element is always left for the terminator written below, even when the stored string has
  // none. If the value grew between the two calls, the second query fails and false is returned.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
  DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  buffer[got / sizeof(wchar_t)] = L'\0';
  *out = buffer.data();
  return true;
}

}  // namespace

void CreateInstanceMutex() {
  g_instanceMutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  // The error is read straight after creation, because any later API call could overwrite
  // GetLastError.
  g_instanceMutexError = GetLastError();
  // The handle is closed at process exit through atexit, not by the application object.
  std::atexit(&CloseInstanceMutex);
}

CVentoraAssistantApp::CVentoraAssistantApp() : CWinApp(L"Ventora Setup Assistant"), m_comInitialized(false) {}

BOOL CVentoraAssistantApp::ActivateOtherCopy(const std::wstring& title) {
  HWND other = FindWindowW(nullptr, title.c_str());
  if (other != nullptr) {
    // A dialog or message box that is open in the other copy is brought forward instead of the
    // window behind it, and a minimised window is restored first.
    HWND popup = GetLastActivePopup(other);
    if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
    SetForegroundWindow(popup != nullptr ? popup : other);
  }
  return TRUE;
}

BOOL CVentoraAssistantApp::PrepareFirewall(CFirewallManager& firewall) {
  if (firewall.Init() == 0) {
    // isOn starts at 0 so that only a successful status call that reports the firewall on, with
    // exceptions off, can stop the program; if Init fails, the check is skipped and the port
    // request still goes ahead.
    uint8_t isOn = 0, exceptionsAllowed = 1;
    if (firewall.GetFirewallStatus(&isOn, &exceptionsAllowed) == 0 && isOn && !exceptionsAllowed) {
      WizardMessageBox(IDS_FIREWALL_NO_EXCEPTIONS, MB_OK | MB_ICONSTOP);
      firewall.Quit();
      return FALSE;
    }
  }
  // Multicast DNS is asked for whatever the firewall said; without it only
  // discovery suffers.
  firewall.RegisterPort(fw::LoadResString(IDS_FIREWALL_PORT_NAME).c_str());
  return TRUE;
}

BOOL CVentoraAssistantApp::InitInstance() {
  // m_comInitialized records whether COM started, so ExitInstance uninitialises it only in that
  // case.
  m_comInitialized = SUCCEEDED(CoInitialize(nullptr));
  CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_NONE, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                       EOAC_NONE, nullptr);
  const std::wstring title = fw::LoadResString(IDS_APP_TITLE);
  // Either error is taken to mean another copy holds the mutex: its window is activated and this
  // copy ends.
  if (g_instanceMutexError == ERROR_ALREADY_EXISTS || g_instanceMutexError == ERROR_ACCESS_DENIED) {
    ActivateOtherCopy(title);
    return FALSE;
  }
  InitCommonControls();
  CWinApp::InitInstance();
  SetRegistryKey(kCompany);
  SetProfileName(kProfile);
  // Migration works on the per-user company key, while settings such as HelpFile are read through
  // GetProfileString from the machine key or the INI file.
  MigrateOldProfile();
  m_helpFilePath = GetProfileString(L"", L"HelpFile", L"");
  CConfigSheet::SetHelpFilePath(m_helpFilePath);

  CFirewallManager firewall;
  if (!PrepareFirewall(firewall)) return FALSE;

  // Tests run the wizard's waits on a faster clock.
  if (const wchar_t* speedup = _wgetenv(L"VENTORA_WIZARD_CLOCK_SPEEDUP"))
    SetWizardClockSpeedup(static_cast<uint32_t>(_wtoi(speedup)));
  SetOperationHost(&gOperationHost);
  InstallWizardDialogs();

  std::unique_ptr<CConfigSheet> sheet(new CConfigSheet(IDS_SHEET_CAPTION, nullptr));
  sheet->SetWizardMode();
  sheet->SetTitle(title);
  SetMainWnd(sheet.get());
  sheet->DoModal();
  // Teardown reverses setup: the main window and operation host are cleared before the firewall
  // manager quits and the sheet is destroyed, and FALSE is returned whatever the sheet ended with.
  SetMainWnd(nullptr);
  SetOperationHost(nullptr);
  if (firewall.IsInitialized()) firewall.Quit();
  sheet.reset();
  return FALSE;
}

int CVentoraAssistantApp::ExitInstance() {
  if (m_comInitialized) CoUninitialize();
  m_comInitialized = false;
  return CWinApp::ExitInstance();
}

HKEY CVentoraAssistantApp::GetAppRegistryKey() const {
  // With no registry key name there is no registry profile, and GetProfileString falls back to an
  // INI file.
  if (GetRegistryKeyName().empty()) return nullptr;
  HKEY software = nullptr, company = nullptr, ventora = nullptr, profile = nullptr;
  // Each step runs only if the one before it succeeded, and a failure anywhere leaves profile
  // null. Only the profile key is returned; the keys above it are closed here.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software", 0, kReadWrite, &software) == ERROR_SUCCESS &&
      RegCreateKeyExW(software, GetRegistryKeyName().c_str(), 0, nullptr, 0, kReadWrite, nullptr, &company,
                      nullptr) == ERROR_SUCCESS &&
      RegCreateKeyExW(company, L"Ventora", 0, nullptr, 0, kReadWrite, nullptr, &ventora, nullptr) == ERROR_SUCCESS &&
      RegCreateKeyExW(ventora, GetProfileName().c_str(), 0, nullptr, 0, kReadWrite, nullptr, &profile, nullptr) !=
          ERROR_SUCCESS)
    profile = nullptr;
  if (ventora) RegCloseKey(ventora);
  if (company) RegCloseKey(company);
  if (software) RegCloseKey(software);
  return profile;
}

HKEY CVentoraAssistantApp::GetSectionKey(const wchar_t* section) const {
  HKEY app = GetAppRegistryKey();
  // For a null or empty section the application key itself is returned for the caller to close;
  // otherwise it is closed here once the section key has been opened or created.
  if (app == nullptr || section == nullptr || *section == 0) return app;
  HKEY key = nullptr;
  if (RegCreateKeyExW(app, section, 0, nullptr, 0, kReadWrite, nullptr, &key, nullptr) != ERROR_SUCCESS) key = nullptr;
  RegCloseKey(app);
  return key;
}

std::wstring CVentoraAssistantApp::GetProfileString(const wchar_t* section, const wchar_t* entry,
                                                    const wchar_t* defaultValue) const {
  const std::wstring fallback = defaultValue ? defaultValue : L"";
  if (entry == nullptr) return fallback;
  if (GetRegistryKeyName().empty()) {
    // In INI mode the profile name is used as the file name, and values longer than the
    // 4096-character buffer come back cut short.
    std::vector<wchar_t> buffer(kMaxProfileString, L'\0');
    GetPrivateProfileStringW(section ? section : L"", entry, fallback.c_str(), buffer.data(),
                             static_cast<DWORD>(buffer.size()), GetProfileName().c_str());
    return buffer.data();
  }
  HKEY key = GetSectionKey(section);
  if (key == nullptr) return fallback;
  std::wstring value;
  // Only REG_SZ values count: a missing value, another type or a key that cannot be opened gives
  // the default.
  const bool found = ReadStringValue(key, entry, &value);
  RegCloseKey(key);
  return found ? value : fallback;
}

HKEY CVentoraAssistantApp::GetCompanyKey() const {
  HKEY key = nullptr;
  // This key is under HKEY_CURRENT_USER, unlike the application key under HKEY_LOCAL_MACHINE.
  const std::wstring path = L"software\\" + GetRegistryKeyName();
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, kReadWrite, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

void CVentoraAssistantApp::MigrateOldProfile() const {
  HKEY company = GetCompanyKey();
  if (company == nullptr) return;
  HKEY old = nullptr;
  // The old key is opened read-only just to test that it exists; CopyRegistryKeyValues opens it
  // again itself.
  if (RegOpenKeyExW(company, kOldProfile, 0, KEY_READ, &old) == ERROR_SUCCESS) {
    RegCloseKey(old);
    CopyRegistryKeyValues(company, kOldProfile, GetProfileName().c_str());
  }
  RegCloseKey(company);
}

BOOL CopyRegistryKeyValues(HKEY parent, const wchar_t* oldName, const wchar_t* newName) {
  HKEY from = nullptr, to = nullptr;
  if (RegOpenKeyExW(parent, oldName, 0, kReadWrite, &from) != ERROR_SUCCESS) return FALSE;
  if (RegCreateKeyExW(parent, newName, 0, nullptr, 0, KEY_WRITE, nullptr, &to, nullptr) != ERROR_SUCCESS) {
    RegCloseKey(from);
    return FALSE;
  }
  DWORD longestName = 0, longestData = 0;
  // If the key cannot be queried, copied starts false and no value is copied.
  bool copied = RegQueryInfoKeyW(from, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                                 &longestData, nullptr, nullptr) == ERROR_SUCCESS;
  std::vector<std::wstring> names;
  // RegQueryInfoKeyW gives the longest name in characters without its terminator and the longest
  // data in bytes; the two extra elements leave room for both.
  std::vector<wchar_t> name(longestName + 2);
  std::vector<BYTE> data(longestData + 2);
  // The loop runs until the values run out or a read or write fails, and each copied name is kept
  // so its value can be deleted later if the key itself cannot be.
  for (DWORD index = 0; copied; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataLength = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG status = RegEnumValueW(from, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength);
    if (status == ERROR_NO_MORE_ITEMS) break;
    copied = status == ERROR_SUCCESS &&
             RegSetValueExW(to, name.data(), 0, type, data.data(), dataLength) == ERROR_SUCCESS;
    if (copied) names.emplace_back(name.data(), nameLength);
  }
  RegCloseKey(to);
  if (!copied) {
    // The old profile stays whole; the next start tries again.
    RegCloseKey(from);
    return FALSE;
  }
  RegCloseKey(from);
  if (RegDeleteKeyW(parent, oldName) == ERROR_SUCCESS) return TRUE;
  // A key with subkeys cannot go at once: its values have moved, so they
  // leave it, and the next start finds nothing to move.
  if (RegOpenKeyExW(parent, oldName, 0, KEY_WRITE, &from) != ERROR_SUCCESS) return FALSE;
  bool removed = true;
  // The delete call sits on the left of the && so every value is tried even after one fails;
  // removed then reports whether all of them went.
  for (const std::wstring& n : names) removed = RegDeleteValueW(from, n.c_str()) == ERROR_SUCCESS && removed;
  RegCloseKey(from);
  return removed ? TRUE : FALSE;
}
