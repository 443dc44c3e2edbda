// The Admin Utility's operations with progress, under Wine against the
// simulated station: no dialog for a quick operation, the progress dialog and
// its text for a slow one, cancel (also when it meets the end of the
// operation), the program's own bodies, and the several-station operations
// that go on past a failing station.
//
// The test's thread is the UI thread; a watcher thread plays the user: it
// finds the dialog among the UI thread's windows and presses Cancel by
// posting WM_COMMAND IDCANCEL.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "StationControl.h"
#include "admin-utility/app/Operations.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/app/ProgressDialog.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/FirmwareImage.h"
#include "framework/WinApp.h"
#include "resource.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

const char kPassword[] = "sesame";

// The application's main window, which owns the progress dialog. Its
// WM_ENABLE can be made slow: the dialog re-enables its owner as it ends, so
// a slow WM_ENABLE holds the UI thread between the end of the dialog and the
// runner's look at the operation.
class MainWindow : public CWnd {
 public:
  MainWindow() {
    BindMessage(WM_ENABLE, [this](WPARAM enabled, LPARAM) -> LRESULT {
      if (enabled && slowEnableMs > 0) Sleep(slowEnableMs);
      return Default();
    });
  }
  DWORD slowEnableMs = 0;
};

struct TestApp {
  TestApp() {
    RECT rect = {0, 0, 320, 200};
    main.CreateEx(0, CWnd::RegisterSimpleClass(L"VentoraOperationsTestMain"), L"Operations Test",
                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0);
    app.SetMainWnd(&main);
  }
  CWinApp app{L"Operations Test"};
  MainWindow main;
};

TestApp& App() {
  static TestApp* app = new TestApp;  // lives as long as the process
  return *app;
}

BOOL CALLBACK FindProgressWindow(HWND window, LPARAM found) {
  if (IsWindowVisible(window) && GetDlgItem(window, IDC_PROGRESS_TEXT) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindProgressDialog(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, FindProgressWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[256] = {};
  DWORD_PTR ignored;
  SendMessageTimeoutW(GetDlgItem(dialog, id), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                      &ignored);
  return text;
}

// The user: watches the UI thread's windows for the progress dialog, notes
// what it shows, and presses Cancel a while after it appeared when asked to.
class Watch {
 public:
  explicit Watch(int cancelAfterMs = -1)
      : m_uiThread(GetCurrentThreadId()), m_cancelAfterMs(cancelAfterMs), m_start(Clock::now()) {
    m_thread = std::thread([this] { Run(); });
  }
  ~Watch() { Stop(); }
  // Ends the watch; the results below are read after it.
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  long long Now() const { return MillisecondsSince(m_start); }

  bool seen = false;
  long long seenAtMs = -1;
  long long cancelledAtMs = -1;
  std::wstring text;
  HWND owner = nullptr;
  bool cancelVisible = false;

 private:
  void Run() {
    while (!m_stop) {
      HWND dialog = FindProgressDialog(m_uiThread);
      if (dialog != nullptr && !seen) {
        seen = true;
        seenAtMs = Now();
        text = ItemText(dialog, IDC_PROGRESS_TEXT);
        owner = GetWindow(dialog, GW_OWNER);
        cancelVisible = IsWindowVisible(GetDlgItem(dialog, IDCANCEL)) != FALSE;
      }
      if (dialog != nullptr && m_cancelAfterMs >= 0 && cancelledAtMs < 0 && Now() >= seenAtMs + m_cancelAfterMs) {
        cancelledAtMs = Now();
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      }
      Sleep(10);
    }
  }

  DWORD m_uiThread;
  int m_cancelAfterMs;
  Clock::time_point m_start;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

void Address(BaseStation& record, const char* password = kPassword) {
  record.m_accessPassword = password;
  ASSERT_EQ(record.AddAddressText("127.0.0.1", StationControl::Port()), 0);
}

std::vector<std::string> Actions() {
  std::vector<std::string> codes;
  for (const StationEvent& e : StationControl::Log("action")) codes.push_back(e.Field("code"));
  return codes;
}

std::string StoredText(const char* code) {
  std::vector<uint8_t> value = StationControl::Store()[code];
  return std::string(value.begin(), value.end());
}

std::vector<uint8_t> HeadedImage() {
  std::vector<uint8_t> image(36 + 300, 0x11);
  std::memset(image.data(), 0, 32);
  std::memcpy(image.data(), "ORBEL-FIRMWARE", 14);
  WriteBE32(image.data() + image.size() - 4, Adler32Blocked(1, 5000, image.data(), image.size() - 4));
  return image;
}

// The station's settings, read quickly (no dialog), as a record to write.
BaseStation ReadStation() {
  BaseStationManager manager;
  BaseStation record;
  Address(record);
  EXPECT_EQ(manager.BaseStationReadConfiguration(&record), 0);
  return record;
}

TEST(Operations, QuickOperationsShowNoDialog) {
  App();
  BaseStationManager manager;
  std::vector<uint8_t> image = HeadedImage();
  struct Case {
    const char* name;
    const char* password;
    StatusCode (*run)(BaseStationManager&, BaseStation*, const std::vector<uint8_t>&);
    StatusCode result;
    std::vector<std::string> actions;
  } cases[] = {
      {"read", kPassword,
       [](BaseStationManager& m, BaseStation* r, const std::vector<uint8_t>&) {
         return BaseStationReadConfigurationWithProgress(m, r);
       },
       0, {}},
      {"restart", kPassword,
       [](BaseStationManager& m, BaseStation* r, const std::vector<uint8_t>&) { return BaseStationRestart(m, r); }, 0,
       {"acRB"}},
      {"upload", kPassword,
       [](BaseStationManager& m, BaseStation* r, const std::vector<uint8_t>& i) {
         return BaseStationUploadFirmwareWithProgress(m, r, i.size(), i.data(), 0);
       },
       0, {"acRB"}},
      // A station that refuses the password: its status, and nothing done.
      {"read refused", "not it",
       [](BaseStationManager& m, BaseStation* r, const std::vector<uint8_t>&) {
         return BaseStationReadConfigurationWithProgress(m, r);
       },
       kProtocolBadPasswordErr, {}},
      {"restart refused", "not it",
       [](BaseStationManager& m, BaseStation* r, const std::vector<uint8_t>&) { return BaseStationRestart(m, r); },
       kProtocolBadPasswordErr, {}},
      {"upload refused", "not it",
       [](BaseStationManager& m, BaseStation* r, const std::vector<uint8_t>& i) {
         return BaseStationUploadFirmwareWithProgress(m, r, i.size(), i.data(), 0);
       },
       kProtocolBadPasswordErr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0");
    BaseStation record;
    Address(record, c.password);
    Watch watch;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(c.run(manager, &record, image), c.result);
    const long long took = MillisecondsSince(start);
    watch.Stop();
    // The dialog waits out the first wait: an operation over before it
    // shows none. A loaded machine can make even these take longer; the
    // dialog may then show, but never before the first wait ran out.
    if (took < 1900) {
      EXPECT_FALSE(watch.seen) << "after " << took << " ms";
    } else if (watch.seen) {
      EXPECT_GE(watch.seenAtMs, 1900) << "the operation took " << took << " ms";
    }
    EXPECT_EQ(Actions(), c.actions);
  }
  // The read filled the record; the upload went out as command 3.
  StationControl::Reset();
  BaseStation record;
  Address(record);
  ASSERT_EQ(BaseStationReadConfigurationWithProgress(manager, &record), 0);
  EXPECT_EQ(record.syNm, "Garden Station");
  EXPECT_EQ(BaseStationReadConfigurationWithProgress(manager, nullptr), kParamErr);
}

TEST(Operations, SlowOperationsShowTheDialogWithTheirText) {
  TestApp& app = App();
  BaseStationManager manager;
  StationControl::Reset();
  BaseStation station = ReadStation();
  std::vector<uint8_t> image = HeadedImage();
  struct Case {
    const char* name;
    const char* switches;
    std::wstring text;
  } cases[] = {
      {"read", "reply_delay={\"20\":2.6}", L"Reading configuration from base station..."},
      {"write", "reply_delay={\"21\":2.6}", L"Updating base station configuration..."},
      {"restart", "reply_delay={\"21\":2.6}", L"Restarting base station..."},
      {"upload", "reply_delay={\"3\":2.6}", L"Updating base station software..."},
      {"upload several", "reply_delay={\"3\":2.6}", L"Updating base station software..."},
      {"write several", "reply_delay={\"21\":2.6}", L"Updating multiple base station configurations..."},
      {"soft-reset write", "reply_delay={\"20\":2.6} password=\"tinsel\"", L"Updating base station configuration..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    BaseStation record(station);
    std::vector<BaseStation*> one = {&record};
    std::string name = c.name;
    Watch watch;
    StatusCode result;
    if (name == "read") result = BaseStationReadConfigurationWithProgress(manager, &record);
    else if (name == "write") result = BaseStationWriteConfigurationWithProgress(manager, &record);
    else if (name == "restart") result = BaseStationRestart(manager, &record);
    else if (name == "upload") result = BaseStationUploadFirmwareWithProgress(manager, &record, image.size(), image.data(), 0);
    else if (name == "upload several") result = BaseStationUploadFirmwareMulti(manager, one, image.size(), image.data(), 0, nullptr);
    else if (name == "write several") result = BaseStationWriteConfigurationMulti(manager, one, nullptr);
    else result = BaseStationSoftResetWrite(manager, &record);
    watch.Stop();
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(watch.seen);
    EXPECT_GE(watch.seenAtMs, 1900);  // only after the first wait
    EXPECT_EQ(watch.text, c.text);
    EXPECT_EQ(watch.owner, app.main.m_hWnd);
    EXPECT_TRUE(watch.cancelVisible);
    EXPECT_EQ(FindProgressDialog(GetCurrentThreadId()), nullptr);
    EXPECT_TRUE(IsWindowEnabled(app.main.m_hWnd));
  }
}

TEST(Operations, CancelCutsTheOperationShort) {
  App();
  BaseStationManager manager;
  StationControl::Reset();
  BaseStation station = ReadStation();
  // Not an archive and 2 MiB or more: command 4, whose body the station can
  // refuse to take in, so that the worker is stuck in a send.
  std::vector<uint8_t> big(12 * 1024 * 1024, 0x44);
  struct Case {
    const char* name;
    const char* switches;
  } cases[] = {
      {"read waiting for its reply", "reply_delay={\"20\":30}"},
      {"write waiting for its reply", "reply_delay={\"21\":30}"},
      {"upload stuck in a send", "hold_body=[4] stall_seconds=30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    BaseStation record(station);
    record.syNm = "Never written";
    std::string name = c.name;
    Watch watch(500);
    StatusCode result;
    if (name[0] == 'r') result = BaseStationReadConfigurationWithProgress(manager, &record);
    else if (name[0] == 'w') result = BaseStationWriteConfigurationWithProgress(manager, &record);
    else result = BaseStationUploadFirmwareWithProgress(manager, &record, big.size(), big.data(), 0);
    long long returnedAt = watch.Now();
    watch.Stop();
    EXPECT_EQ(result, kCanceledErr);
    ASSERT_GE(watch.cancelledAtMs, 0);
    // The runner returns only after the worker has finished.
    EXPECT_LT(returnedAt - watch.cancelledAtMs, 1500);
    EXPECT_EQ(StationControl::Log("write-done").size(), 0u);
    EXPECT_EQ(StationControl::Log("upload").size(), 0u);
    EXPECT_EQ(StoredText("syNm"), "Garden Station");
  }
}

// Bodies run by the runner itself, to put cancel and completion in a chosen
// order.
DWORD gUiThread = 0;

struct RaceArgument {
  bool waitForAbort;  // false: press Cancel from the worker and finish at once
  StatusCode status;  // what the body returns
};

StatusCode RaceBody(OperationContext* context) {
  const RaceArgument* race = static_cast<const RaceArgument*>(context->argument);
  Clock::time_point start = Clock::now();
  HWND dialog = nullptr;
  while ((dialog = FindProgressDialog(gUiThread)) == nullptr && MillisecondsSince(start) < 10000) Sleep(10);
  if (dialog == nullptr) return kTimeoutErr;
  if (race->waitForAbort) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    while (!ConfigSessionIsAborted(context->session) && MillisecondsSince(start) < 10000) Sleep(5);
    if (!ConfigSessionIsAborted(context->session)) return kTimeoutErr;
    return race->status;
  }
  // Cancel is pressed (the dialog has ended when this returns) and the body
  // finishes at once, while the UI thread is held in the owner's WM_ENABLE:
  // the body is done before the cancel can take effect.
  DWORD_PTR ignored;
  SendMessageTimeoutW(dialog, WM_COMMAND, IDCANCEL, 0, SMTO_BLOCK, 5000, &ignored);
  return race->status;
}

TEST(Operations, CancelMeetingTheEndOfTheOperation) {
  TestApp& app = App();
  gUiThread = GetCurrentThreadId();
  BaseStationManager manager;
  BaseStation record;
  Address(record);
  struct Case {
    const char* name;
    RaceArgument race;
    StatusCode result;
  } cases[] = {
      // Done before the cancel took effect: what really happened stands.
      {"finished, then cancel took effect", {false, 0}, 0},
      {"failed, then cancel took effect", {false, kProtocolBadPasswordErr}, kProtocolBadPasswordErr},
      // The abort reached a body still at work.
      {"cut short by the abort", {true, kProtocolNetworkErr}, kCanceledErr},
      {"completed in spite of the abort", {true, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.main.slowEnableMs = c.race.waitForAbort ? 0 : 800;
    ProgressRequest request = {IDS_PROGRESS_UPDATING, 0};
    RaceArgument race = c.race;
    EXPECT_EQ(RunBaseStationOperationWithProgress(manager, &record, request, RaceBody, &race), c.result);
    app.main.slowEnableMs = 0;
    EXPECT_EQ(FindProgressDialog(gUiThread), nullptr);
  }
}

StatusCode CursorBody(OperationContext* context) {
  Sleep(300);  // the UI thread is in its first wait by now
  CURSORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) return kGenericErr;
  *static_cast<HCURSOR*>(context->argument) = info.hCursor;
  return 0;
}

TEST(Operations, TheFirstWaitShowsTheWaitCursor) {
  App();
  BaseStationManager manager;
  BaseStation record;
  Address(record);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  HCURSOR during = nullptr;
  ProgressRequest request = {IDS_PROGRESS_READING, 0};
  ASSERT_EQ(RunBaseStationOperationWithProgress(manager, &record, request, CursorBody, &during), 0);
  EXPECT_EQ(during, LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(GetCursor(), arrow);
}

TEST(ProgressDialog, EndedBeforeItsWindowExisted) {
  TestApp& app = App();
  ProgressDialog dialog(&app.main);
  dialog.NotifyDone();
  Clock::time_point start = Clock::now();
  EXPECT_EQ(dialog.Run(IDS_PROGRESS_READING, false), 1);
  EXPECT_LT(MillisecondsSince(start), 1000);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(ProgressDialog, WithoutCancelOnlyTheOperationEndsIt) {
  TestApp& app = App();
  ProgressDialog dialog(&app.main);
  DWORD ui = GetCurrentThreadId();
  std::wstring text;
  bool cancelVisible = true;
  std::thread user([&] {
    HWND window = nullptr;
    for (int i = 0; i < 1000 && (window = FindProgressDialog(ui)) == nullptr; ++i) Sleep(10);
    if (window == nullptr) return;
    text = ItemText(window, IDC_PROGRESS_TEXT);
    cancelVisible = IsWindowVisible(GetDlgItem(window, IDCANCEL)) != FALSE;
    // Escape and the close box arrive as IDCANCEL: nothing happens.
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    Sleep(300);
    dialog.NotifyDone();
    dialog.NotifyDone();  // a second end changes nothing
  });
  EXPECT_EQ(dialog.Run(0, true), 1);
  user.join();
  EXPECT_EQ(text, L"Waiting for Base Station...");  // the template's own text
  EXPECT_FALSE(cancelVisible);
}

TEST(Operations, SeveralStationsGoOnPastARefusingStation) {
  App();
  BaseStationManager manager;
  StationControl::Reset("refuse_after_restart=0");
  BaseStation station = ReadStation();
  BaseStation first(station), refusing(station), last(station);
  first.syNm = "First";
  refusing.syNm = "Refusing";
  refusing.m_accessPassword = "not it";
  last.syNm = "Last";
  std::vector<BaseStation*> stations = {&first, &refusing, &last};
  const std::vector<StationResult> expected = {
      {StationOutcome::kDone, 0}, {StationOutcome::kFailed, kProtocolBadPasswordErr}, {StationOutcome::kDone, 0}};

  std::vector<uint8_t> image = HeadedImage();
  StationControl::Reset("refuse_after_restart=0");
  std::vector<StationResult> perStation;
  EXPECT_EQ(BaseStationUploadFirmwareMulti(manager, stations, image.size(), image.data(), 0, &perStation),
            kProtocolBadPasswordErr);
  EXPECT_EQ(perStation, expected);
  std::vector<StationEvent> uploads = StationControl::Log("upload");
  ASSERT_EQ(uploads.size(), 2u);
  for (const StationEvent& upload : uploads) EXPECT_EQ(upload.Field("command"), "3");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"acRB", "acRB"}));

  StationControl::Reset("refuse_after_restart=0");
  perStation.clear();
  EXPECT_EQ(BaseStationWriteConfigurationMulti(manager, stations, &perStation), kProtocolBadPasswordErr);
  EXPECT_EQ(perStation, expected);
  std::vector<std::string> names;
  for (const StationEvent& set : StationControl::Log("set"))
    if (set.Field("code") == "syNm") names.push_back(set.Field("value"));
  EXPECT_EQ(names, (std::vector<std::string>{StationControl::Hex({'F', 'i', 'r', 's', 't'}),
                                             StationControl::Hex({'L', 'a', 's', 't'})}));
  EXPECT_EQ(StoredText("syNm"), "Last");

  // All well: 0 and a 0 for each; the list may come without a status vector.
  StationControl::Reset("refuse_after_restart=0");
  refusing.m_accessPassword = kPassword;
  EXPECT_EQ(BaseStationWriteConfigurationMulti(manager, stations, &perStation), 0);
  EXPECT_EQ(perStation, std::vector<StationResult>(3, StationResult{StationOutcome::kDone, 0}));
  EXPECT_EQ(BaseStationWriteConfigurationMulti(manager, stations, nullptr), 0);
  EXPECT_EQ(BaseStationWriteConfigurationMulti(manager, {}, &perStation), kParamErr);
  EXPECT_TRUE(perStation.empty());
}

TEST(Operations, CancelDuringSeveralStationsSaysWhichWereDone) {
  App();
  BaseStationManager manager;
  StationControl::Reset("refuse_after_restart=0");
  BaseStation station = ReadStation();
  BaseStation first(station), second(station), third(station);
  first.syNm = "First";
  second.syNm = "Second";
  third.syNm = "Third";
  std::vector<BaseStation*> stations = {&first, &second, &third};
  std::vector<uint8_t> image = HeadedImage();
  // Each write or upload takes two seconds to be answered; Cancel comes one
  // second after the dialog, while the second station has its request.
  struct Case {
    const char* name;
    const char* switches;
  } cases[] = {
      {"write", "reply_delay={\"21\":2}"},
      {"upload", "reply_delay={\"3\":2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    std::vector<StationResult> perStation;
    Watch watch(1000);
    const bool write = std::string(c.name) == "write";
    EXPECT_EQ(write ? BaseStationWriteConfigurationMulti(manager, stations, &perStation)
                    : BaseStationUploadFirmwareMulti(manager, stations, image.size(), image.data(), 0, &perStation),
              kCanceledErr);
    watch.Stop();
    // The second station had its request when the cancel came: it may be
    // partly changed. Only the third was never contacted.
    EXPECT_EQ(perStation, (std::vector<StationResult>{{StationOutcome::kDone, 0},
                                                      {StationOutcome::kCancelled, kCanceledErr},
                                                      {StationOutcome::kNotAttempted, kCanceledErr}}));
    // Both had their request; only the first was answered.
    size_t delayed = 0;
    for (const StationEvent& e : StationControl::Log("delay"))
      if (e.Field("command") == (write ? "21" : "3")) ++delayed;
    EXPECT_EQ(delayed, 2u);
    EXPECT_EQ(StationControl::Log("write-done").size(), 1u);  // the write, or the restart after the upload
    EXPECT_EQ(StationControl::Log("upload").size(), write ? 0u : 1u);
    EXPECT_EQ(Actions(), write ? (std::vector<std::string>{"acFN", "acRB"}) : std::vector<std::string>{"acRB"});
  }
}

// A ".baseconfig" holding two settings.
std::vector<uint8_t> TwoSettingsFile() {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "<key>ORBEL-CONFIG</key><true/>\n<key>syCt</key><string>Boathouse keeper</string>\n"
      "<key>raCh</key><integer>11</integer>\n</dict>\n</plist>\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Lays the ".baseconfig" file (a byte vector) over a station just read, as
// Configure Multiple does.
StatusCode ApplyFile(BaseStation& station, const void* file) {
  return ApplyConfigurationToStation(true, *static_cast<const std::vector<uint8_t>*>(file), station);
}

TEST(Operations, PartialFileChangesOnlyWhatItHolds) {
  App();
  BaseStationManager manager;
  const std::vector<uint8_t> file = TwoSettingsFile();
  // Two stations, and one between them that the entered password does not
  // open: it is reported and not written.
  BaseStation one, locked, two;
  Address(one);
  Address(locked, "not it");
  Address(two);
  std::vector<BaseStation*> stations = {&one, &locked, &two};
  StationControl::Reset("refuse_after_restart=0");
  std::map<std::string, std::vector<uint8_t>> before = StationControl::Store();
  std::vector<StationResult> perStation;
  EXPECT_EQ(BaseStationUpdateConfigurationMulti(manager, stations, ApplyFile, &file, &perStation),
            kProtocolBadPasswordErr);
  EXPECT_EQ(perStation, (std::vector<StationResult>{{StationOutcome::kDone, 0},
                                                    {StationOutcome::kFailed, kProtocolBadPasswordErr},
                                                    {StationOutcome::kDone, 0}}));
  EXPECT_EQ(StationControl::Log("write-done").size(), 2u);
  std::map<std::string, std::vector<uint8_t>> after = StationControl::Store();
  EXPECT_EQ(StoredText("syCt"), "Boathouse keeper");
  EXPECT_EQ(after["raCh"], (std::vector<uint8_t>{0, 0, 0, 11}));
  // Everything else the station had is as it was: name, description,
  // network name, addresses, DHCP range, port mappings, access list,
  // passwords.
  before.erase("syCt");
  before.erase("raCh");
  for (const auto& value : before) EXPECT_EQ(after[value.first], value.second) << value.first;
}

// A station that refuses one of the file's settings takes the others,
// stores them and restarts: it was updated but for that setting, which comes
// back with the station's own code. One that stores them all but refuses to
// restart holds them: it says so with its code for the restart. One that
// refuses to store the configuration at all, or the whole request, was not
// updated, also where its number falls in the library's own range of
// refused settings.
TEST(Operations, AStationThatRefusesOnlySettingsIsUpdatedButForThem) {
  App();
  BaseStationManager manager;
  const std::vector<uint8_t> file = TwoSettingsFile();
  const struct {
    const char* name;
    std::string switches;
    StatusCode result;
    StationResult expected;
    std::vector<std::string> actions;
    bool contactStored;
  } cases[] = {
      {"the channel", "element_status={\"72614368\":-13}", SettingRefusedStatus(-13),
       {StationOutcome::kDoneButRefused, SettingRefusedStatus(-13), {{FourCC("raCh"), -13}}},
       {"acFN", "acRB"}, true},
      {"the restart", "element_status={\"61635242\":-13}", -13, {StationOutcome::kStoredNotRestarted, -13},
       {"acFN"}, true},
      {"the channel and the restart", "element_status={\"72614368\":-13,\"61635242\":-6950}",
       SettingRefusedStatus(-13), {StationOutcome::kStoredNotRestarted, -6950, {{FourCC("raCh"), -13}}},
       {"acFN"}, true},
      {"storing the configuration", "element_status={\"6163464e\":-13}", -13, {StationOutcome::kFailed, -13},
       {"acRB"}, true},
      {"storing the configuration, a number of the refusal range", "element_status={\"6163464e\":-6950}",
       kStationStatusClashErr, {StationOutcome::kFailed, kStationStatusClashErr}, {"acRB"}, true},
      {"the whole request, a number of the refusal range", "header_status={\"21\":-6950}",
       kStationStatusClashErr, {StationOutcome::kFailed, kStationStatusClashErr}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0 " + c.switches);
    const std::vector<uint8_t> channel = StationControl::Store()["raCh"];
    BaseStation station;
    Address(station);
    std::vector<StationResult> perStation;
    EXPECT_EQ(BaseStationUpdateConfigurationMulti(manager, {&station}, ApplyFile, &file, &perStation), c.result);
    EXPECT_EQ(perStation, std::vector<StationResult>{c.expected});
    EXPECT_EQ(Actions(), c.actions);
    EXPECT_EQ(StoredText("syCt") == "Boathouse keeper", c.contactStored);
    if (!c.expected.refused.empty()) {
      EXPECT_EQ(StationControl::Store()["raCh"], channel);
    }
  }
}

// Configure Multiple's edit: the file laid over the station, refused for a
// station it would give a value that the configuration window refuses, and
// for the station the test names.
struct CheckedFile {
  std::vector<uint8_t> bytes;
  const BaseStation* refuse = nullptr;
};
StatusCode ApplyCheckedFile(BaseStation& station, const void* context) {
  const CheckedFile* file = static_cast<const CheckedFile*>(context);
  const BaseStation held(station);
  StatusCode status = ApplyConfigurationToStation(true, file->bytes, station);
  if (status != kNoErr) return status;
  return FirstRefusedSetting(station, held, true) || &station == file->refuse ? kStationEditRefusedErr : StatusCode(kNoErr);
}

// A ".baseconfig" holding a description and a channel.
std::vector<uint8_t> ChannelFile(uint32_t channel) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "<key>ORBEL-CONFIG</key><true/>\n<key>syCt</key><string>Boathouse keeper</string>\n"
      "<key>raCh</key><integer>" + std::to_string(channel) + "</integer>\n</dict>\n</plist>\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Every station is read and edited before any is written: an edit that
// refuses one station, the last included, leaves every station as it was.
// A value the station itself holds is the station's, however odd.
TEST(Operations, AnEditThatRefusesOneStationLeavesEveryStationUnwritten) {
  App();
  BaseStationManager manager;
  const struct {
    const char* name;
    uint32_t stored;  // the station's own channel
    uint32_t file;
    bool refuseSecond;
    std::vector<StationResult> expected;
  } cases[] = {
      {"a channel no list offers", 6, 999, false,
       {{StationOutcome::kFailed, kStationEditRefusedErr}, {StationOutcome::kNotAttempted, kStationEditRefusedErr}}},
      {"the second station refused", 6, 11, true,
       {{StationOutcome::kNotAttempted, kStationEditRefusedErr}, {StationOutcome::kFailed, kStationEditRefusedErr}}},
      {"another odd channel than the station's own", 999, 998, false,
       {{StationOutcome::kFailed, kStationEditRefusedErr}, {StationOutcome::kNotAttempted, kStationEditRefusedErr}}},
      {"the station's own odd channel", 999, 999, false, {{StationOutcome::kDone, 0}, {StationOutcome::kDone, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0");
    const std::vector<uint8_t> stored = {0, 0, uint8_t(c.stored >> 8), uint8_t(c.stored)};
    StationControl::Set("raCh", stored);
    const std::map<std::string, std::vector<uint8_t>> before = StationControl::Store();
    BaseStation one, two;
    Address(one);
    Address(two);
    CheckedFile file{ChannelFile(c.file), c.refuseSecond ? &two : nullptr};
    std::vector<StationResult> perStation;
    const bool written = c.expected[0].outcome == StationOutcome::kDone;
    EXPECT_EQ(BaseStationUpdateConfigurationMulti(manager, {&one, &two}, ApplyCheckedFile, &file, &perStation),
              written ? StatusCode(kNoErr) : kStationEditRefusedErr);
    EXPECT_EQ(perStation, c.expected);
    EXPECT_EQ(StationControl::Log("write-done").size(), written ? 2u : 0u);
    if (written) {
      EXPECT_EQ(StoredText("syCt"), "Boathouse keeper");
      EXPECT_EQ(StationControl::Store()["raCh"], stored);
    } else {
      EXPECT_EQ(StationControl::Store(), before);
    }
  }
}

// The second station of the test (with-station.sh --name SECOND_STATION),
// with a store of its own.
uint16_t SecondStationPort(const char* which) {
  const char* text = getenv(which);
  return static_cast<uint16_t>(text != nullptr ? atoi(text) : 0);
}

TEST(Operations, AFileWrittenToSeveralStationsLeavesEachItsIdentity) {
  App();
  BaseStationManager manager;
  const std::string second = "127.0.0.1:" + std::to_string(SecondStationPort("VENTORA_SECOND_STATION_CONTROL_PORT"));
  ASSERT_NE(second, "127.0.0.1:0") << "the test runs inside two with-station.sh";
  // Two stations of different models and software: the run script's
  // "Living Room" (a Corvane, 6.2) and "Workshop" (a Dravone, 5.6).
  const struct {
    const char* control;  // "": the first station
    const char* store;
  } stations[] = {{"", "living-room.json"}, {second.c_str(), "workshop.json"}};
  std::map<std::string, std::vector<uint8_t>> before[2];
  for (int i = 0; i < 2; ++i) {
    StationControl::UseControlPort(stations[i].control);
    StationControl::UseStore(std::string("simulator/stations/") + stations[i].store);
    before[i] = StationControl::Store();
  }
  StationControl::UseControlPort("");

  // The file: the Living Room's configuration as Save As writes it, saved
  // when it had another name, location and description, and with a network
  // of its own.
  BaseStation source = ReadStation();
  source.syNm = "Lounge";
  source.syLo = "First floor";
  source.syDs = "On the mantelpiece";
  source.raNm = "Shed Net";
  source.raCh = 1;
  ASSERT_EQ(source.ApplyModelCapabilities(1), kNoErr);  // as the window that saves it does
  std::vector<uint8_t> file;
  ASSERT_EQ(BaseStation(source).BuildChangeReport(file, nullptr), kNoErr);

  BaseStation first, other;
  Address(first);
  other.m_accessPassword = kPassword;
  ASSERT_EQ(other.AddAddressText("127.0.0.1", SecondStationPort("VENTORA_SECOND_STATION_PORT")), 0);
  std::vector<BaseStation*> records = {&first, &other};
  std::vector<StationResult> perStation;
  ASSERT_EQ(BaseStationUpdateConfigurationMulti(manager, records, ApplyFile, &file, &perStation), kNoErr);

  auto text = [](const char* value) { return std::vector<uint8_t>(value, value + std::strlen(value)); };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(stations[i].store);
    StationControl::UseControlPort(stations[i].control);
    std::map<std::string, std::vector<uint8_t>> store = StationControl::Store();
    // Each keeps its hardware and what it says of itself...
    for (const char* code : {"raMA", "laMA", "waMA", "syVs", "syAP", "hw01", "moVs", "maPr"})
      EXPECT_EQ(store[code], before[i][code]) << code;
    // ...and its name, unless the file is its own, which brings its name back.
    const std::vector<std::vector<uint8_t>> names = {store["syNm"], store["syLo"], store["syDs"]};
    if (i == 0)
      EXPECT_EQ(names, (std::vector<std::vector<uint8_t>>{text("Lounge"), text("First floor"), text("On the mantelpiece")}));
    else
      EXPECT_EQ(names, (std::vector<std::vector<uint8_t>>{before[i]["syNm"], before[i]["syLo"], before[i]["syDs"]}));
    EXPECT_EQ(store["raNm"], text("Shed Net"));
    EXPECT_EQ(store["raCh"], (std::vector<uint8_t>{0, 0, 0, 1}));
  }
  StationControl::UseControlPort("");
}

TEST(Operations, ImagesOf2MiBThatAreNoArchiveGoToTheOtherUpload) {
  App();
  BaseStationManager manager;
  std::vector<uint8_t> large(kOtherUploadThreshold, 0x33);
  std::vector<uint8_t> archive = large;
  archive[0] = 'P';
  archive[1] = 'K';
  struct Case {
    const char* name;
    const std::vector<uint8_t>& image;
    bool several;
    const char* command;
  } cases[] = {
      {"large", large, false, "4"},
      {"large, several", large, true, "4"},
      {"archive", archive, false, "3"},
      {"archive, several", archive, true, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0");
    BaseStation record;
    Address(record);
    std::vector<BaseStation*> stations = {&record, &record};
    if (c.several)
      ASSERT_EQ(BaseStationUploadFirmwareMulti(manager, stations, c.image.size(), c.image.data(), 0, nullptr), 0);
    else
      ASSERT_EQ(BaseStationUploadFirmwareWithProgress(manager, &record, c.image.size(), c.image.data(), 0), 0);
    std::vector<StationEvent> uploads = StationControl::Log("upload");
    ASSERT_EQ(uploads.size(), c.several ? 2u : 1u);
    for (const StationEvent& upload : uploads) {
      EXPECT_EQ(upload.Field("command"), c.command);
      EXPECT_EQ(upload.Field("size"), std::to_string(kOtherUploadThreshold));
    }
    EXPECT_EQ(Actions(), std::vector<std::string>(uploads.size(), "acRB"));
  }
}

// An upload whose station answers with a number of the library's own range
// of refused settings, for the upload or for the restart after it, was not
// done: it took no settings, whatever the number says.
TEST(Operations, AnUploadRefusedWithANumberOfTheRefusalRangeIsNotDone) {
  App();
  BaseStationManager manager;
  std::vector<uint8_t> image = HeadedImage();
  const struct {
    const char* name;
    const char* switches;
    size_t uploads;
  } cases[] = {
      {"the upload", "header_status={\"3\":-6950}", 0},
      {"the restart's request", "header_status={\"21\":-6950}", 1},
      {"the restart", "element_status={\"61635242\":-6950}", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    BaseStation station;
    Address(station);
    std::vector<StationResult> perStation;
    EXPECT_EQ(BaseStationUploadFirmwareMulti(manager, {&station}, image.size(), image.data(), 0, &perStation),
              kStationStatusClashErr);
    EXPECT_EQ(perStation,
              (std::vector<StationResult>{{StationOutcome::kFailed, kStationStatusClashErr}}));
    EXPECT_EQ(StationControl::Log("upload").size(), c.uploads);
    EXPECT_TRUE(Actions().empty());
    // The upload of one station, as the configuration window makes it.
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    EXPECT_EQ(BaseStationUploadFirmwareWithProgress(manager, &station, image.size(), image.data(), 0),
              kStationStatusClashErr);
  }
}

TEST(Operations, SoftResetWriteKeepsTheStationsOtherSettings) {
  App();
  BaseStationManager manager;
  const std::vector<uint8_t> key = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD};
  // What the soft-reset dialog leaves in the chooser's record: the new
  // passwords, and settings of its own that the station does not have.
  BaseStation record;
  Address(record, "what the user typed");
  record.syNm = "Not the station's name";
  record.syPW = "new secret";
  record.SetWepKey(key, 2);

  StationControl::Reset("refuse_after_restart=0 password=\"tinsel\"");
  std::map<std::string, std::vector<uint8_t>> before = StationControl::Store();
  ASSERT_EQ(BaseStationSoftResetWrite(manager, &record), 0);
  std::map<std::string, std::vector<uint8_t>> after = StationControl::Store();
  EXPECT_EQ(StoredText("syPW"), "new secret");
  EXPECT_EQ(after["raWE"], key);
  EXPECT_EQ(after["raWM"], (std::vector<uint8_t>{0, 0, 0, 2}));
  // Every other value the station had is still there (the write adds the
  // record's defaults for what the station lacked).
  for (const char* changed : {"syPW", "raWE", "raWM"}) before.erase(changed);
  for (const auto& value : before) EXPECT_EQ(after[value.first], value.second) << value.first;
  EXPECT_EQ(StoredText("syNm"), "Garden Station");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"acFN", "acRB"}));
  // The caller's record is its own again.
  EXPECT_EQ(record.m_accessPassword, "what the user typed");

  // Both of the dialog's boxes ticked: the station's own RADIUS and access
  // control flags lose only the bit the choices clear.
  StationControl::Reset("refuse_after_restart=0 password=\"tinsel\"");
  StationControl::Set("raFl", {0, 0, 0, 3});
  StationControl::Set("raF2", {0, 0, 0x10, 5});
  StationControl::Set("acEn", {1});
  StationControl::Set("naAF", {0, 0, 0, 7});
  before = StationControl::Store();
  SoftResetChoices both;
  both.disableRadius = true;
  both.resetAccessControl = true;
  ASSERT_EQ(BaseStationSoftResetWrite(manager, &record, both), 0);
  after = StationControl::Store();
  EXPECT_EQ(after["raFl"], (std::vector<uint8_t>{0, 0, 0, 2}));
  EXPECT_EQ(after["raF2"], (std::vector<uint8_t>{0, 0, 0x10, 4}));
  EXPECT_EQ(after["acEn"], std::vector<uint8_t>{0});
  EXPECT_EQ(after["naAF"], (std::vector<uint8_t>{0, 0, 0, 6}));
  for (const char* changed : {"syPW", "raWE", "raWM", "raFl", "raF2", "acEn", "naAF"}) before.erase(changed);
  for (const auto& value : before) EXPECT_EQ(after[value.first], value.second) << value.first;
  // Unticked, they stay as the station had them.
  StationControl::Reset("refuse_after_restart=0 password=\"tinsel\"");
  StationControl::Set("raFl", {0, 0, 0, 3});
  StationControl::Set("acEn", {1});
  ASSERT_EQ(BaseStationSoftResetWrite(manager, &record), 0);
  EXPECT_EQ(StationControl::Store()["raFl"], (std::vector<uint8_t>{0, 0, 0, 3}));
  EXPECT_EQ(StationControl::Store()["acEn"], std::vector<uint8_t>{1});

  // A station that does not take the factory-default password: the read
  // fails with the station's status and nothing is written.
  StationControl::Reset("refuse_after_restart=0");
  before = StationControl::Store();
  EXPECT_EQ(BaseStationSoftResetWrite(manager, &record), kProtocolBadPasswordErr);
  EXPECT_EQ(StationControl::Store(), before);
  for (const StationEvent& request : StationControl::Log("request")) EXPECT_NE(request.Field("command"), "21");
}

TEST(Operations, AnImageForAnotherModelIsNotUploaded) {
  App();
  BaseStationManager manager;
  // An image for model 3; the simulated station is model 102.
  std::vector<uint8_t> image = HeadedImage();
  WriteBE32(image.data() + 16, 3);
  WriteBE32(image.data() + image.size() - 4, Adler32Blocked(1, 5000, image.data(), image.size() - 4));
  StationControl::Reset("refuse_after_restart=0");
  BaseStation record;
  Address(record);
  record.syAP = 102;
  EXPECT_EQ(BaseStationUploadFirmwareWithProgress(manager, &record, image.size(), image.data(), 0),
            kProtocolIncorrectFirmwareErr);
  EXPECT_TRUE(StationControl::Log("upload").empty());
  EXPECT_TRUE(Actions().empty());

  // Two stations of different models: only the one the image is for gets it.
  StationControl::Reset("refuse_after_restart=0");
  BaseStation dravone, corvane;
  Address(dravone);
  Address(corvane);
  dravone.syAP = 3;
  corvane.syAP = 102;
  std::vector<BaseStation*> stations = {&corvane, &dravone};
  std::vector<StationResult> perStation;
  EXPECT_EQ(BaseStationUploadFirmwareMulti(manager, stations, image.size(), image.data(), 0, &perStation),
            kProtocolIncorrectFirmwareErr);
  EXPECT_EQ(perStation, (std::vector<StationResult>{{StationOutcome::kFailed, kProtocolIncorrectFirmwareErr},
                                                    {StationOutcome::kDone, 0}}));
  EXPECT_EQ(StationControl::Log("upload").size(), 1u);
  EXPECT_EQ(Actions(), std::vector<std::string>{"acRB"});
}

}  // namespace
