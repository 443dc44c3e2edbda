// The system checks on Windows XP. Wine presents itself as a later system,
// so this test runs its XP half in a child process of the same executable
// for which this prefix's Wine says "winxp".
#include "WirelessTestSupport.h"

#include <cstdlib>

namespace {

// This variable being set marks the process as the child run.
const char kChildVariable[] = "VENTORA_WIRELESS_XP_CHILD";
const wchar_t kUpdates[] = L"SOFTWARE\\Microsoft\\Updates\\Windows XP";

// Keeps only the part after the last backslash or slash; if there is none, npos + 1 wraps to 0 and
// the whole path is kept.
std::wstring ExecutableName() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring full(path, n);
  return full.substr(full.find_last_of(L"\\/") + 1);
}

// Children are deleted before their parents, because RegDeleteKeyW removes only keys without
// subkeys; the empty entry deletes the kUpdates key itself, last. Keys that are missing are simply
// skipped, since results are ignored.
void DeleteUpdates() {
  for (const wchar_t* key : {L"SP3\\KB893357", L"SP3", L"SP2\\KB826942", L"SP2", L""}) {
    std::wstring path = std::wstring(kUpdates) + (*key ? L"\\" : L"") + key;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  }
}

// Creates the key, and any missing parents, then closes it at once; only whether it exists
// matters.
void CreateUpdate(const wchar_t* key) {
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kUpdates) + L"\\" + key).c_str(), 0,
                                           nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
  RegCloseKey(k);
}

TEST_F(WirelessTest, WindowsXpUpdatesAreReadInAChild) {
  // The child has the variable set, so here the parent test skips itself instead of starting
  // children over and over.
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child itself";
  std::wstring key = L"Software\\Wine\\AppDefaults\\" + ExecutableName();
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                                           nullptr));
  static const wchar_t kXp[] = L"winxp";
  // sizeof kXp counts the terminating null, which REG_SZ data includes.
  RegSetValueExW(k, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(kXp), sizeof kXp);
  RegCloseKey(k);

  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = std::wstring(L"\"") + path + L"\" --gtest_filter=WirelessTest.WindowsXpChild --gtest_brief=1";
  // The variable is set only around CreateProcessW: with a null environment the child inherits the
  // parent's, and clearing it right after leaves the rest of the parent run unchanged.
  SetEnvironmentVariableA(kChildVariable, "1");
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableA(kChildVariable, nullptr);
  ASSERT_TRUE(started) << GetLastError();
  // The child reads the version as it starts: the key stays until it ends.
  DWORD waited = WaitForSingleObject(process.hProcess, 60000);
  // The key is deleted before the ASSERT, so a timed-out wait still removes it.
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  ASSERT_EQ(WAIT_OBJECT_0, waited);
  // The code starts at 1, so a failed GetExitCodeProcess counts as a failure.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(0u, code) << "the XP half failed; its output is above";
}

TEST_F(WirelessTest, WindowsXpChild) {
  // This test is skipped unless the parent test launched it.
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs in the child of WindowsXpUpdatesAreReadInAChild";
  OSVERSIONINFOW version;
  // `reserved` starts TRUE so that the EXPECT_FALSE below shows the call actually writes it.
  BOOL wpa, wpa2, running, reserved = TRUE;
  // Keys left over from an earlier run are cleared before the first check.
  DeleteUpdates();
  ASSERT_TRUE(CheckWindowsWirelessSupport(&version, &wpa, &wpa2, &running, &reserved));
  // Version 5.1 shows that the "winxp" setting reached the child.
  ASSERT_EQ(5u, version.dwMajorVersion);
  ASSERT_EQ(1u, version.dwMinorVersion);

  struct Case {
    const char* what;
    std::vector<const wchar_t*> keys;
    BOOL wpa, wpa2;
  } cases[] = {
      {"no updates", {}, FALSE, FALSE},
      {"the WPA update", {L"SP2\\KB826942"}, TRUE, FALSE},
      {"the WPA2 update", {L"SP3\\KB893357"}, TRUE, TRUE},
      // Once the SP3 folder exists, only its WPA2 update counts.
      {"SP3 without the WPA2 update", {L"SP3", L"SP2\\KB826942"}, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from no update keys at all.
    DeleteUpdates();
    for (const wchar_t* key : c.keys) CreateUpdate(key);
    ASSERT_TRUE(CheckWindowsWirelessSupport(&version, &wpa, &wpa2, &running, &reserved));
    EXPECT_EQ(c.wpa, wpa);
    EXPECT_EQ(c.wpa2, wpa2);
    EXPECT_FALSE(running);  // Wine has no wireless service
    EXPECT_FALSE(reserved);
  }

  // The original layout counts as WPA-capable only with the update.
  for (BOOL update : {FALSE, TRUE}) {
    SCOPED_TRACE(update);
    DeleteUpdates();
    if (update) CreateUpdate(L"SP2\\KB826942");
    // The log is cleared so that Logged sees only this Load's lines.
    log.clear();
    Load("original");
    EXPECT_TRUE(Logged("Version: 5.1 Service Pack")) << LogText();
    EXPECT_TRUE(Logged(update ? "WPA enabled? Yes" : "WPA enabled? No"));
    layer.reset();
    standin.reset();
  }
  // The registry is left without update keys.
  DeleteUpdates();
}

}  // namespace
