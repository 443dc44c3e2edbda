// What the system offers for wireless: its version, the WPA and WPA2
// updates of Windows XP, and whether the wireless service runs.
#include <windows.h>

#include "setup-assistant/wireless/C802_11Network.h"

namespace {

// Any failure to open, a denied read included, counts as absent.
bool KeyExists(HKEY parent, const wchar_t* path) {
  HKEY key;
  if (RegOpenKeyExW(parent, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A manager, service or query that fails gives FALSE; each handle opened is closed.
BOOL IsWirelessServiceRunning() {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  if (!manager) return FALSE;
  BOOL running = FALSE;
  SC_HANDLE service = OpenServiceW(manager, L"WZCSVC", SERVICE_QUERY_STATUS);
  if (service) {
    SERVICE_STATUS_PROCESS status;
    DWORD needed = 0;
    if (QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                             &needed)) {
      // Only SERVICE_RUNNING counts: a pending start or stop reads as not running.
      running = status.dwCurrentState == SERVICE_RUNNING;
    }
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  return running;
}

}  // namespace

// Every output is cleared first, so an early return leaves them FALSE; FALSE is returned only when
// the version cannot be read.
BOOL CheckWindowsWirelessSupport(OSVERSIONINFOW* version, BOOL* wpaUpdate, BOOL* wpa2Update,
                                 BOOL* serviceRunning, BOOL* reserved) {
  *wpaUpdate = *wpa2Update = *serviceRunning = *reserved = FALSE;
  ZeroMemory(version, sizeof *version);
  version->dwOSVersionInfoSize = sizeof *version;
  if (!GetVersionExW(version)) return FALSE;
  // Only version 5.1 gets the update and service checks; any other version returns TRUE with every
  // flag FALSE.
  if (version->dwMajorVersion != 5 || version->dwMinorVersion != 1) return TRUE;

  HKEY sp3;
  // The SP2 update is looked for only when the SP3 key cannot be opened; an SP3 key without
  // KB893357 leaves both update flags FALSE.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Updates\\Windows XP\\SP3", 0, KEY_READ, &sp3) ==
      ERROR_SUCCESS) {
    if (KeyExists(sp3, L"KB893357")) *wpaUpdate = *wpa2Update = TRUE;
    RegCloseKey(sp3);
  } else if (KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Updates\\Windows XP\\SP2\\KB826942")) {
    *wpaUpdate = TRUE;
  }
  *serviceRunning = IsWirelessServiceRunning();
  return TRUE;
}
