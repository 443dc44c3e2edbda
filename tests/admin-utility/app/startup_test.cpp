// Start-up of the program: the firewall step against the fake firewall, the
// built-in firmware images, and the program itself starting and ending
// cleanly in the test's namespace.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "admin-utility/app/AdminApp.h"
#include "admin-utility/app/Preferences.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "basestation/core/FirmwareImage.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"
#include "tests/standins/firewall/FakeFirewall.h"
#include "tests/support/ProgramProcess.h"

namespace {

// One state of the fake firewall's profile, and whether the step should show its no-exceptions
// message for it.
struct FirewallCase {
  const char* what;
  VARIANT_BOOL enabled;
  VARIANT_BOOL exceptionsNotAllowed;
  HRESULT exceptionsResult;
  bool message;
};

// Only one state shows the message, exactly once: firewall on, exceptions not allowed, and that
// setting readable. In all four cases the port is still requested, and the reference count is back
// to 1 afterwards.
TEST(AdminAppFirewall, TellsOnceWhenTheFirewallAllowsNoExceptions) {
  const FirewallCase cases[] = {
      {"on, no exceptions", VARIANT_TRUE, VARIANT_TRUE, S_OK, true},
      {"on, exceptions allowed", VARIANT_TRUE, VARIANT_FALSE, S_OK, false},
      {"off, no exceptions", VARIANT_FALSE, VARIANT_TRUE, S_OK, false},
      {"unreadable exceptions setting", VARIANT_TRUE, VARIANT_TRUE, E_NOTIMPL, false},
  };
  for (const FirewallCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new FakeFirewall for each case, so the recorded ports and references come from this case
    // alone.
    FakeFirewall fake;
    fake.profile.firewallEnabled = c.enabled;
    fake.profile.exceptionsNotAllowed = c.exceptionsNotAllowed;
    fake.profile.exceptionsNotAllowedResult = c.exceptionsResult;
    std::vector<std::wstring> messages;
    {
      // Watches for messages while the step runs, closing each.
      HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      // The step runs on this thread, so its message box belongs to this thread's id, which the
      // watcher searches.
      DWORD ui = GetCurrentThreadId();
      // The watcher has to be a separate thread: a message box blocks this thread inside
      // OpenFirewallForDiscovery until TakeMessage records the box's text and dismisses it.
      std::thread watcher([&] {
        // Polls in 50 ms slices, so it sees the stop event soon after the sleep below ends.
        while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
          HWND box = apptest::WaitForDialog(ui, nullptr, 50);
          if (box) messages.push_back(apptest::TakeMessage(ui, nullptr));
        }
      });
      AdminApp::OpenFirewallForDiscovery();
      Sleep(300);  // a message shown late would still be counted
      // Stop is signalled only after the step has returned and the grace period has passed; join
      // then waits for a last message to be taken.
      SetEvent(stop);
      watcher.join();
      CloseHandle(stop);
    }
    // Comparing against a one-element vector makes a repeated message fail as well as a missing
    // one.
    if (c.message)
      EXPECT_EQ(messages, std::vector<std::wstring>{fw::LoadResString(IDS_FIREWALL_NO_EXCEPTIONS)});
    else
      EXPECT_TRUE(messages.empty());
    // Multicast DNS is asked for in every case, under the program's name.
    ASSERT_EQ(fake.profile.openPorts.entries.size(), 1u);
    EXPECT_EQ(fake.profile.openPorts.entries[0]->port, 5353);
    EXPECT_EQ(fake.profile.openPorts.entries[0]->protocol, NET_FW_IP_PROTOCOL_UDP);
    EXPECT_EQ(fake.profile.openPorts.entries[0]->name, L"Greetly");
    EXPECT_EQ(fake.profile.references, 1);  // every reference taken was given back
  }
}

// When the firewall manager cannot be created (class not registered), the step stops quietly: no
// dialog appears within 500 ms and no port is requested.
TEST(AdminAppFirewall, NothingIsShownWithoutTheFirewall) {
  FakeFirewall fake;
  fake.createManagerResult = REGDB_E_CLASSNOTREG;
  bool shown = false;
  DWORD ui = GetCurrentThreadId();
  // The watcher ends on its own after its 500 ms wait, so no stop event is needed. Nothing here
  // dismisses a box, so the test relies on none appearing.
  std::thread watcher([&] { shown = apptest::WaitForDialog(ui, nullptr, 500) != nullptr; });
  AdminApp::OpenFirewallForDiscovery();
  watcher.join();
  EXPECT_FALSE(shown);
  EXPECT_TRUE(fake.profile.openPorts.entries.empty());
}

// Each model's firmware is loaded from the program's resources, under a shared resource name and a
// per-model type string, and passed through the library's image check.
TEST(FirmwareResources, EachModelsImagePassesTheLibrarysCheck) {
  struct Image {
    UINT typeId;
    uint32_t model;
  };
  const Image images[] = {{IDS_FIRMWARE_TYPE_ZOLT, 1}, {IDS_FIRMWARE_TYPE_DRAVONE, 3},
                          {IDS_FIRMWARE_TYPE_CORVANE, 102}};
  std::wstring name = fw::LoadResString(IDS_FIRMWARE_RESOURCE_NAME);
  for (const Image& image : images) {
    std::wstring type = fw::LoadResString(image.typeId);
    SCOPED_TRACE(fw::WideToUtf8(type));
    fw::ResourceBytes bytes = fw::LoadResourceBytes(name.c_str(), type.c_str());
    ASSERT_FALSE(bytes.empty());
    // flags starts nonzero, so the later check for 0 proves the call wrote it.
    uint32_t model = 0, version = 0, flags = 0xFF;
    EXPECT_EQ(CheckFirmwareImage(bytes.data, bytes.size, &model, &version, &flags, nullptr, nullptr), 0);
    EXPECT_EQ(model, image.model);
    EXPECT_EQ(flags, 0u);  // uploadable
    // The mask keeps bits 8 to 15, so versions 0x8001 and 0x80FF pass while 0x4001 does not.
    EXPECT_EQ(version & 0xFF00u, 0x8000u);  // a release
  }
}

// The program itself, started from this test; it shares the test's Wine
// prefix (and so its registry) and namespace.
class Program : public guitest::ProgramProcess {
 public:
  // `arguments`: what follows the program's name on its command line.
  explicit Program(const std::wstring& arguments = L"") : guitest::ProgramProcess(VENTORA_ADMIN_EXE, arguments) {}
  // Ends the program with File > Exit; its exit code, or -1.
  long ExitAndWait(HWND window) {
    // Posted rather than sent, so this thread does not block in the program's command handler;
    // WaitForExit then waits for the process to end.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    return WaitForExit();
  }
};

// The key that start-up opens, in the prefix the program shares with these tests.
const wchar_t kProgramKey[] = L"Software\\Orbel Computer, Inc.\\Ventora";

// Plants a placement directly in the program's key before a start, bypassing the store, so that
// values the store would refuse can be tested. Because an ASSERT in a void function only returns
// from it, a failed create ends this helper but not the test.
void SetProgramPlacement(const WINDOWPLACEMENT& placement) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, kPrefsChooserWindowMetrics, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
                 sizeof(placement));
  RegCloseKey(key);
}

RECT WindowRect(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  return r;
}

TEST(AdminAppProgram, StartsWithItsMainWindowAndEndsCleanlyWhenItIsClosed) {
  // Deleting the key first, with any failure ignored, lets the later open prove that start-up
  // created it.
  RegDeleteKeyW(HKEY_CURRENT_USER, kProgramKey);  // start without the key
  Program program;
  ASSERT_TRUE(program.started()) << GetLastError();
  std::vector<HWND> windows = program.WaitForWindows();
  ASSERT_EQ(windows.size(), 1u) << "one window, and no message in front of it";
  EXPECT_EQ(apptest::WindowText(windows[0]), L"Ventora Admin Utility");  // the chooser
  // Closing the chooser must end the program with exit code 0.
  EXPECT_EQ(program.CloseAndWait(windows[0]), 0);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, KEY_READ, &key), ERROR_SUCCESS)
      << "start-up opens (and so creates) the preferences key";
  if (key) RegCloseKey(key);
}

// Two configuration files are exported to the temp folder, one with a space in its name and one
// with another extension, and passed quoted on the command line. Each should open in a
// configuration window of its own beside the chooser.
TEST(AdminAppProgram, FilesNamedOnTheCommandLineOpenInWindowsOfTheirOwn) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring first = std::wstring(temp) + L"first station.baseconfig";
  const std::wstring second = std::wstring(temp) + L"second.cfg";
  for (const auto& file : {std::make_pair(first, "First"), std::make_pair(second, "Second")}) {
    BaseStation record;
    record.syNm = file.second;
    record.syAP = 102;
    record.waIP = 0x11000002;  // a public address: the window opens without a question
    record.ApplyModelCapabilities(1);
    ASSERT_EQ(ExportConfigurationFile(fw::ToU16(file.first), record), kNoErr);
  }
  Program program(L"\"" + first + L"\" \"" + second + L"\"");
  ASSERT_TRUE(program.started()) << GetLastError();
  std::vector<HWND> windows;
  const DWORD start = GetTickCount();
  // Windows may appear one at a time, so this polls for up to 60 s until three exist; on timeout
  // the title comparison below shows which windows did appear.
  while (windows.size() < 3 && GetTickCount() - start < 60000) {
    windows = program.WaitForWindows();
    Sleep(50);
  }
  std::vector<std::wstring> titles;
  for (HWND window : windows) titles.push_back(apptest::WindowText(window));
  // Sorted because window order is not fixed; the expected list is already in sorted order.
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"Configure \"First\" Base Station", L"Configure \"Second\" Base Station",
                                               L"Ventora Admin Utility"}));
}

// Each way moves the window and enlarges it by 40x30, leaves the program, starts a new instance
// and expects the very same rectangle. The two ways use different x positions, so a placement left
// by the first run cannot pass the second.
TEST(AdminAppProgram, TheWindowComesBackWhereItWasLeft) {
  // Left through the close box, then through File > Exit.
  const struct {
    const char* how;
    bool exitCommand;
    int x;
  } ways[] = {{"closed", false, 160}, {"exited", true, 200}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    RECT moved = {};
    {
      // The inner block ends this first Program object before the second one is made.
      Program program;
      ASSERT_TRUE(program.started());
      std::vector<HWND> windows = program.WaitForWindows();
      ASSERT_EQ(windows.size(), 1u);
      RECT r = WindowRect(windows[0]);
      SetWindowPos(windows[0], nullptr, way.x, 120, r.right - r.left + 40, r.bottom - r.top + 30,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Read back after the move, because the rectangle the window actually took is the one that
      // must come back.
      moved = WindowRect(windows[0]);
      if (way.exitCommand)
        EXPECT_EQ(program.ExitAndWait(windows[0]), 0);
      else
        EXPECT_EQ(program.CloseAndWait(windows[0]), 0);
    }
    Program program;
    ASSERT_TRUE(program.started());
    std::vector<HWND> windows = program.WaitForWindows();
    ASSERT_EQ(windows.size(), 1u);
    RECT r = WindowRect(windows[0]);
    EXPECT_EQ(r.left, moved.left);
    EXPECT_EQ(r.top, moved.top);
    EXPECT_EQ(r.right, moved.right);
    EXPECT_EQ(r.bottom, moved.bottom);
    EXPECT_EQ(program.CloseAndWait(windows[0]), 0);
  }
}

// Each placement that would minimise the window, hide it or put it on no monitor is planted
// directly. Every start must still show exactly one unminimised window on a monitor and inside the
// work area.
TEST(AdminAppProgram, AStoredPlacementNeverHidesTheWindow) {
  struct Case {
    const char* what;
    UINT showCmd;
    RECT normal;
  };
  const Case cases[] = {
      {"minimised", SW_SHOWMINIMIZED, {100, 100, 700, 450}},
      {"hidden", SW_HIDE, {100, 100, 700, 450}},
      {"on no monitor", SW_SHOWNORMAL, {6000, 5000, 6600, 5350}},
  };
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zero-initialised, so the minimised and maximised positions are 0,0 rather than the -1 used
    // by the unit tests.
    WINDOWPLACEMENT stored = {};
    stored.length = sizeof(stored);
    stored.showCmd = c.showCmd;
    stored.rcNormalPosition = c.normal;
    SetProgramPlacement(stored);
    Program program;
    ASSERT_TRUE(program.started());
    std::vector<HWND> windows = program.WaitForWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(IsIconic(windows[0]));
    EXPECT_NE(MonitorFromWindow(windows[0], MONITOR_DEFAULTTONULL), nullptr);
    RECT r = WindowRect(windows[0]);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    EXPECT_EQ(program.CloseAndWait(windows[0]), 0);
  }
}

}  // namespace
