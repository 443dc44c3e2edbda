// Start-up: the firewall step against the fake firewall, the one-time move
// of the old profile, and the program itself: one copy at a time, and its
// log of the node path.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "SheetTestSupport.h"
#include "framework/Strings.h"
#include "setup-assistant/app/FirewallManager.h"
#include "setup-assistant/app/VentoraAssistantApp.h"
#include "tests/standins/firewall/FakeFirewall.h"
#include "tests/support/ProgramProcess.h"

namespace {

// One row of the table below: what the fake firewall reports (the result of creating its manager,
// whether it is on, whether it refuses exceptions), then what the firewall step should do (go on
// or stop, and ask for the port or not).
struct FirewallCase {
  const char* what;
  HRESULT createManager;
  VARIANT_BOOL enabled;
  VARIANT_BOOL exceptionsNotAllowed;
  bool goesOn;
  bool portAsked;
};

}  // namespace

// Each case runs the firewall step against a new fake. Only "on, no exceptions" stops with a
// message. The port is asked for only when the step goes on and a manager could be created. For
// example, in "no firewall" creating the manager fails, so the step goes on but opens nothing and
// leaves the manager uninitialized.
TEST(Firewall, QuitsOnlyWhenOnWithoutExceptionsAndOtherwiseOpensMulticastDns) {
  const FirewallCase cases[] = {
      {"on, no exceptions", S_OK, VARIANT_TRUE, VARIANT_TRUE, false, false},
      {"on, exceptions allowed", S_OK, VARIANT_TRUE, VARIANT_FALSE, true, true},
      {"off, no exceptions", S_OK, VARIANT_FALSE, VARIANT_TRUE, true, true},
      {"no firewall", REGDB_E_CLASSNOTREG, VARIANT_TRUE, VARIANT_TRUE, true, false},
  };
  for (const FirewallCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFirewall fake;
    fake.createManagerResult = c.createManager;
    fake.profile.firewallEnabled = c.enabled;
    fake.profile.exceptionsNotAllowed = c.exceptionsNotAllowed;
    guitest::MessageBoxSeen shown;
    const DWORD ui = GetCurrentThreadId();
    // The watcher answers a message box on this thread with OK. When no box is expected it gives
    // up after 500 rather than 10000, so those cases don't stall the run, and shown.seen stays
    // false.
    std::thread watcher([&] { shown = guitest::AnswerMessageBox(ui, IDOK, nullptr, c.goesOn ? 500 : 10000); });
    BOOL goesOn = FALSE;
    {
      // Scoped so the manager is destroyed, giving back its references, before the fake's
      // reference count is checked below.
      CFirewallManager firewall;
      goesOn = CVentoraAssistantApp::PrepareFirewall(firewall);
      EXPECT_EQ(firewall.IsInitialized(), c.goesOn && c.createManager == S_OK);
    }
    // Joined before any check reads shown, so the watcher is no longer writing it.
    watcher.join();
    EXPECT_EQ(goesOn != FALSE, c.goesOn);
    EXPECT_EQ(shown.seen, !c.goesOn);
    if (!c.goesOn) {
      EXPECT_EQ(shown.text,
                L"The Ventora Setup Assistant detected that the Windows network firewall is enabled and no "
                L"exceptions are allowed.\n\nPlease make sure to turn off the \"Don't allow exceptions\" option in "
                L"your firewall settings and launch the Ventora Setup Assistant again.");
      EXPECT_EQ(shown.caption, L"Ventora Setup Assistant");
    }
    if (c.portAsked) {
      // Exactly one entry: UDP 5353 under the name the step registers.
      ASSERT_EQ(fake.profile.openPorts.entries.size(), 1u);
      EXPECT_EQ(fake.profile.openPorts.entries[0]->port, 5353);
      EXPECT_EQ(fake.profile.openPorts.entries[0]->protocol, NET_FW_IP_PROTOCOL_UDP);
      EXPECT_EQ(fake.profile.openPorts.entries[0]->name, L"Greetly");
    } else {
      EXPECT_TRUE(fake.profile.openPorts.entries.empty());
    }
    EXPECT_EQ(fake.profile.references, 1);  // every reference taken was given back
  }
}

// Every call before Init returns the code named notInitialized. After Init, a port that is already
// open is reported as already enabled and is not added again. Quit returns the manager to
// uninitialized.
TEST(Firewall, ManagerRefusesUseBeforeInitAndAnAlreadyOpenPortIsKept) {
  FakeFirewall fake;
  CFirewallManager firewall;
  uint8_t on = 0, allowed = 0, enabled = 0;
  const StatusCode notInitialized = static_cast<StatusCode>(0x800401F0);
  EXPECT_EQ(firewall.GetFirewallStatus(&on, &allowed), notInitialized);
  EXPECT_EQ(firewall.IsPortEnabled(&enabled), notInitialized);
  EXPECT_EQ(firewall.RegisterPort(L"Greetly"), notInitialized);
  EXPECT_EQ(firewall.Quit(), notInitialized);
  ASSERT_EQ(firewall.Init(), 0);
  EXPECT_EQ(firewall.Init(), 0);  // a second call changes nothing
  // Opened in the fake beforehand, as if by another program, so RegisterPort must find the port
  // instead of adding it: addCalls stays 0.
  fake.profile.openPorts.Open(5353, NET_FW_IP_PROTOCOL_UDP, true);
  EXPECT_EQ(firewall.RegisterPort(L"Greetly"), 0);
  EXPECT_TRUE(firewall.WasPortAlreadyEnabled());
  EXPECT_EQ(fake.profile.openPorts.addCalls, 0);
  EXPECT_EQ(firewall.Quit(), 0);
  EXPECT_FALSE(firewall.IsInitialized());
}

namespace {

// A scratch key under the current user, emptied before the test and deleted after it.
const wchar_t kMigrationParent[] = L"Software\\Ventora Tests\\migration";

std::wstring ReadString(HKEY parent, const wchar_t* sub, const wchar_t* name) {
  wchar_t buffer[256] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (RegGetValueW(parent, sub, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return L"<none>";
  return buffer;
}

// Opening the key for reading is the test of whether it exists; the key is closed again at once.
bool KeyExists(HKEY parent, const wchar_t* sub) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, sub, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Writes one string, one DWORD and one 40-byte binary value into sub, creating the key if needed,
// so a move is checked for each kind. ASSERT_EQ here returns only from this helper.
void PutValues(HKEY parent, const wchar_t* sub) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(parent, sub, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
  const wchar_t help[] = L"C:\\Help\\old.chm";
  RegSetValueExW(key, L"HelpFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(help), sizeof(help));
  const DWORD one = 1;
  RegSetValueExW(key, L"EnableLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  // Only the first nine bytes are set and the rest are zero, so reading back a size of 40 shows
  // the whole value came across.
  const BYTE blob[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  RegSetValueExW(key, L"storage", 0, REG_BINARY, blob, sizeof(blob));
  RegCloseKey(key);
}

}  // namespace

// Each value of Old is moved into New and Old is deleted, with a result of true. A second call
// with no Old returns false. When New can't be created the call returns false and Old is left with
// its values.
TEST(Migration, TheOldProfileMovesOnceAndOnlyWhenEveryValueCameAcross) {
  HKEY parent = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kMigrationParent, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent,
                            nullptr),
            ERROR_SUCCESS);
  // Leftovers of an earlier run are removed first; the results are ignored because the keys may
  // not exist.
  RegDeleteKeyW(parent, L"Old");
  RegDeleteKeyW(parent, L"New");
  PutValues(parent, L"Old");
  ASSERT_TRUE(CopyRegistryKeyValues(parent, L"Old", L"New"));
  EXPECT_FALSE(KeyExists(parent, L"Old"));
  EXPECT_EQ(ReadString(parent, L"New", L"HelpFile"), L"C:\\Help\\old.chm");
  DWORD value = 0, size = sizeof(value);
  EXPECT_EQ(RegGetValueW(parent, L"New", L"EnableLog", RRF_RT_REG_DWORD, nullptr, &value, &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  BYTE blob[64] = {};
  size = sizeof(blob);
  EXPECT_EQ(RegGetValueW(parent, L"New", L"storage", RRF_RT_REG_BINARY, nullptr, blob, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 40u);
  EXPECT_EQ(blob[8], 9);
  // Nothing left to move.
  EXPECT_FALSE(CopyRegistryKeyValues(parent, L"Old", L"New"));

  // A copy that fails leaves the old profile whole.
  RegDeleteKeyW(parent, L"New");
  PutValues(parent, L"Old");
  // Registry key names are limited to 255 characters, so this key can't be created and Old must
  // survive the failed copy.
  const std::wstring unmakeable(300, L'k');  // longer than a key name may be
  EXPECT_FALSE(CopyRegistryKeyValues(parent, L"Old", unmakeable.c_str()));
  EXPECT_TRUE(KeyExists(parent, L"Old"));
  EXPECT_EQ(ReadString(parent, L"Old", L"HelpFile"), L"C:\\Help\\old.chm");
  RegDeleteKeyW(parent, L"Old");
  RegCloseKey(parent);
  RegDeleteKeyW(HKEY_CURRENT_USER, kMigrationParent);
}

// Values left under the application's earlier profile name, inside the test's own company key, are
// moved by MigrateOldProfile into the profile of the current name and can then be read through
// GetProfileInt. A second call has nothing left to move.
TEST(Migration, TheApplicationMovesItsEarlierNamesProfile) {
  const std::wstring company = L"Software\\Ventora Tests Company";
  HKEY parent = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, company.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent,
                            nullptr),
            ERROR_SUCCESS);
  PutValues(parent, L"Ventora Corvane Assistant");
  {
    CVentoraAssistantApp app;
    app.SetRegistryKey(L"Ventora Tests Company");
    app.SetProfileName(L"Ventora Setup Assistant");
    app.MigrateOldProfile();
    EXPECT_EQ(app.GetProfileInt(L"", L"EnableLog", 0), 1u);  // where the framework reads it
    app.MigrateOldProfile();  // nothing more to do
  }
  EXPECT_FALSE(KeyExists(parent, L"Ventora Corvane Assistant"));
  EXPECT_EQ(ReadString(parent, L"Ventora Setup Assistant", L"HelpFile"), L"C:\\Help\\old.chm");
  RegDeleteKeyW(parent, L"Ventora Setup Assistant");
  RegCloseKey(parent);
  RegDeleteKeyW(HKEY_CURRENT_USER, company.c_str());
}

// With no value stored, GetProfileString returns its default. GetAppRegistryKey opens the
// machine-wide key that the cleanup below deletes.
TEST(AppRegistry, TheHelpFileComesFromTheMachineWideApplicationKey) {
  CVentoraAssistantApp app;
  app.SetRegistryKey(L"Ventora Tests Company");
  app.SetProfileName(L"help-file");
  EXPECT_EQ(app.GetProfileString(L"", L"HelpFile", L"none"), L"none");
  HKEY key = app.GetAppRegistryKey();
  ASSERT_NE(key, nullptr);
  const wchar_t help[] = L"C:\\Program Files\\Ventora\\Assistant.chm";
  // The size leaves out the terminating character, so reading it back must not depend on one.
  RegSetValueExW(key, L"HelpFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(help), sizeof(help) - sizeof(wchar_t));
  RegCloseKey(key);
  // Stored without its terminator: still read whole.
  EXPECT_EQ(app.GetProfileString(L"", L"HelpFile", L""), help);
  // Deleted from the innermost key outward, because RegDeleteKeyW removes only keys that have no
  // subkeys.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"software\\Ventora Tests Company\\Ventora\\help-file");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"software\\Ventora Tests Company\\Ventora");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"software\\Ventora Tests Company");
}

namespace {

// The profile the built program reads at start-up, as opposed to the test companies used above.
const wchar_t kProgramProfile[] = L"Software\\Orbel Computer, Inc.\\Ventora Setup Assistant";

// Returns the program's window whose title is the program's caption, or null when none of the
// windows WaitForWindows reports has that title.
HWND WaitForProgramWindow(guitest::ProgramProcess& program) {
  for (HWND w : program.WaitForWindows())
    if (guitest::WindowText(w) == L"Ventora Setup Assistant") return w;
  return nullptr;
}

// Cancel, and Yes to the question, in the program's own process.
long CancelProgram(guitest::ProgramProcess& program, HWND window) {
  // Posted rather than sent, so this thread is free to answer the question the close raises. The
  // box belongs to the window's own thread, so that thread is the one watched.
  PostMessageW(window, WM_CLOSE, 0, 0);
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  guitest::AnswerMessageBox(thread, IDYES, window, 20000);
  return program.WaitForExit();
}

}  // namespace

// The first copy is minimized so its return can be seen. The second copy must exit with 0 without
// a window of its own, and the first must come back restored and visible, still running.
TEST(Program, ASecondCopyBringsTheFirstToTheFrontAndEnds) {
  guitest::ProgramProcess first(VENTORA_SETUP_EXE);
  ASSERT_TRUE(first.started());
  HWND window = WaitForProgramWindow(first);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_MINIMIZE);
  const DWORD start = GetTickCount();
  while (!IsIconic(window) && GetTickCount() - start < 5000) Sleep(20);
  ASSERT_TRUE(IsIconic(window));

  guitest::ProgramProcess second(VENTORA_SETUP_EXE);
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.WaitForExit(30000), 0);
  EXPECT_TRUE(guitest::WindowsOf(second.id()).empty());
  // The first one is back, whole.
  const DWORD restored = GetTickCount();
  while (IsIconic(window) && GetTickCount() - restored < 5000) Sleep(20);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  // A zero-length wait times out only while the first process is still running.
  EXPECT_EQ(WaitForSingleObject(first.handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(CancelProgram(first, window), 0);
}

// EnableLog = 1 in the program's own profile makes it write the log file at the root of C:, which
// this test then reads.
TEST(Program, LogsItsNodePathWhenAskedTo) {
  // Any earlier log is removed so that only this run's lines are read.
  DeleteFileW(L"C:\\VentoraAssistant.log");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramProfile, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(key, L"EnableLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  RegCloseKey(key);
  {
    guitest::ProgramProcess program(VENTORA_SETUP_EXE);
    ASSERT_TRUE(program.started());
    HWND window = WaitForProgramWindow(program);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CancelProgram(program, window), 0);
  }
  HANDLE file = CreateFileW(L"C:\\VentoraAssistant.log", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::wstring log;
  wchar_t buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) log.append(buffer, got / sizeof(wchar_t));
  CloseHandle(file);
  // UTF-16 with its byte-order mark, one line end a line.
  EXPECT_EQ(log.find(L"\xFEFF" L"App start\r\n"), 0u) << fw::WideToUtf8(log.substr(0, 300));
  EXPECT_NE(log.find(L"Next from node: AppLaunch\r\nNew UI Node: WelcomeScreen\r\n"), std::wstring::npos);
  // No "\n\r\n": a line that already ended in a newline must not be given a second line end.
  EXPECT_EQ(log.find(L"\n\r\n"), std::wstring::npos);
  RegDeleteValueW(HKEY_CURRENT_USER, kProgramProfile);
  RegDeleteKeyW(HKEY_CURRENT_USER, kProgramProfile);
  DeleteFileW(L"C:\\VentoraAssistant.log");
}
