// The operation runner under Wine against the simulated station: the worker
// thread, the first wait with the wait cursor and the main window's progress
// message.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "StationControl.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/win32/BaseStationManager.h"

namespace {

// A main window that waits on the operation's event as the wizard's progress
// display does, and remembers what it was asked.
class TestHost : public OperationHost {
 public:
  TestHost() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VentoraOperationTestWindow";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TestHost() override { DestroyWindow(window); }
  HWND GetMainWindow() override { return window; }
  void BeginWaitCursor() override { ++cursorOn; }
  void EndWaitCursor() override { ++cursorOff; }

  static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_WIZ_WAIT_HANDLE) {
      TestHost* self = reinterpret_cast<TestHost*>(GetWindowLongPtrW(h, GWLP_USERDATA));
      HANDLE event = reinterpret_cast<HANDLE>(w);
      self->kinds.push_back(uint32_t(l));
      // What the window does while it waits, once.
      std::function<void()> inside;
      inside.swap(self->inside);
      if (inside) inside();
      // The user ends the program while the operation waits.
      if (self->cancel != nullptr && !self->cancelOnceDone) self->cancel->CancelOperations();
      while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      }
      if (self->cancel != nullptr && self->cancelOnceDone) self->cancel->CancelOperations();
      return 1;
    }
    return DefWindowProcW(h, message, w, l);
  }

  HWND window = nullptr;
  // The runner the wait cancels, as soon as it is shown or once the
  // operation is done.
  BaseStationManager* cancel = nullptr;
  bool cancelOnceDone = false;
  std::function<void()> inside;
  int cursorOn = 0;
  int cursorOff = 0;
  std::vector<uint32_t> kinds;
};

void Address(BaseStation& record, const char* password = "sesame") {
  record.m_accessPassword = password;
  ASSERT_EQ(record.AddAddressText("127.0.0.1", StationControl::Port()), 0);
}

std::vector<std::string> Actions() {
  std::vector<std::string> codes;
  for (const StationEvent& e : StationControl::Log("action")) codes.push_back(e.Field("code"));
  return codes;
}

TEST(OperationRunner, ReadAndWriteShowProgressThroughTheMainWindow) {
  TestHost host;
  ASSERT_NE(host.window, nullptr);
  SetOperationHost(&host);
  StationControl::Reset("refuse_after_restart=0");
  BaseStationManager manager;
  BaseStation record;
  Address(record);
  ASSERT_EQ(manager.BaseStationReadConfiguration(&record), 0);
  std::vector<uint8_t> name = StationControl::Store()["syNm"];
  EXPECT_EQ(record.syNm, std::string(name.begin(), name.end()));
  record.syNm = "Written by the runner";
  ASSERT_EQ(manager.BaseStationWriteConfiguration(&record), 0);
  name = StationControl::Store()["syNm"];
  EXPECT_EQ(std::string(name.begin(), name.end()), "Written by the runner");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"acFN", "acRB"}));
  // Quick operations still go through the window, once each.
  EXPECT_EQ(host.kinds, (std::vector<uint32_t>{kProgressReadConfiguration, kProgressWriteConfiguration}));
  EXPECT_EQ(host.cursorOn, 2);
  EXPECT_EQ(host.cursorOff, 2);

  // A station status is the operation's result.
  BaseStation wrong;
  Address(wrong, "not it");
  EXPECT_EQ(manager.BaseStationReadConfiguration(&wrong), kProtocolBadPasswordErr);
  SetOperationHost(nullptr);
}

TEST(OperationRunner, WithoutAMainWindowTheRunnerWaitsItself) {
  SetOperationHost(nullptr);
  StationControl::Reset();
  BaseStationManager manager;
  BaseStation record;
  Address(record);
  ASSERT_EQ(manager.BaseStationSetBlinking(&record, true), 0);
  ASSERT_EQ(manager.BaseStationSetBlinking(&record, false), 0);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"lebl", "lebs"}));
}

// A program that is ending cuts the running operation short: its
// conversation ends at once, long before the station would have answered,
// and no later operation reaches the station.
TEST(OperationRunner, CancelledOperationsEndAtOnceAndNoLaterOneReachesTheStation) {
  TestHost host;
  SetOperationHost(&host);
  // The station takes a write in only after a minute: a write that waited
  // for it would be taken and answered.
  StationControl::Reset("reply_delay={\"21\":60}");
  const std::vector<uint8_t> name = StationControl::Store()["syNm"];
  BaseStationManager manager;
  host.cancel = &manager;
  BaseStation record;
  Address(record);
  record.syNm = "Never written";
  EXPECT_EQ(manager.BaseStationWriteConfiguration(&record), kCanceledErr);
  EXPECT_EQ(host.kinds, std::vector<uint32_t>{kProgressWriteConfiguration});
  // The station saw the connection end while it held the write.
  std::vector<StationEvent> gone;
  for (int i = 0; i < 300 && gone.empty(); ++i) {
    gone = StationControl::Log("gone");
    if (gone.empty()) Sleep(100);
  }
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].Field("command"), "21");
  EXPECT_EQ(StationControl::Store()["syNm"], name);
  EXPECT_TRUE(Actions().empty());

  const size_t connections = StationControl::Log("connect").size();
  BaseStation again;
  Address(again);
  EXPECT_EQ(manager.BaseStationReadConfiguration(&again), kCanceledErr);
  EXPECT_EQ(StationControl::Log("connect").size(), connections);
  EXPECT_EQ(host.kinds.size(), 1u) << "a refused operation waits for nothing";
  SetOperationHost(nullptr);
}

// The window that shows an operation's wait serves messages, so another
// operation may start and end inside it: a cancel after that still cuts the
// outer one, which the station never answers.
TEST(OperationRunner, AnOperationStartedInsideAnothersWaitLeavesTheOuterOneToCut) {
  TestHost host;
  SetOperationHost(&host);
  StationControl::Reset("reply_delay={\"21\":60}");
  const std::vector<uint8_t> name = StationControl::Store()["syNm"];
  BaseStationManager manager;
  BaseStation record;
  Address(record);
  record.syNm = "Never written";
  BaseStation other;
  Address(other);
  host.inside = [&] {
    EXPECT_EQ(manager.BaseStationReadConfiguration(&other), 0);
    host.cancel = &manager;
  };
  EXPECT_EQ(manager.BaseStationWriteConfiguration(&record), kCanceledErr);
  EXPECT_EQ(host.kinds, (std::vector<uint32_t>{kProgressWriteConfiguration, kProgressReadConfiguration}));
  EXPECT_EQ(StationControl::Store()["syNm"], name);
  SetOperationHost(nullptr);
}

// An operation that had completed when the cancel came keeps its result.
TEST(OperationRunner, AnOperationDoneBeforeTheCancelKeepsItsResult) {
  TestHost host;
  SetOperationHost(&host);
  StationControl::Reset("refuse_after_restart=0");
  BaseStationManager manager;
  host.cancel = &manager;
  host.cancelOnceDone = true;
  BaseStation record;
  Address(record);
  ASSERT_EQ(manager.BaseStationReadConfiguration(&record), 0);
  record.syNm = "Written after the cancel";
  EXPECT_EQ(manager.BaseStationWriteConfiguration(&record), kCanceledErr);
  const std::vector<uint8_t> name = StationControl::Store()["syNm"];
  EXPECT_NE(std::string(name.begin(), name.end()), "Written after the cancel");
  SetOperationHost(nullptr);
}

TEST(OperationRunner, UploadsPickTheCommandByTheImageAndRestart) {
  TestHost host;
  SetOperationHost(&host);
  std::vector<uint8_t> headed(36 + 200, 0);
  std::memcpy(headed.data(), "ORBEL-FIRMWARE", 14);
  WriteBE32(headed.data() + headed.size() - 4, Adler32Blocked(1, 5000, headed.data(), headed.size() - 4));
  std::vector<uint8_t> big(kOtherUploadThreshold, 0x33);
  std::vector<uint8_t> bigArchive = big;
  bigArchive[0] = 'P';
  bigArchive[1] = 'K';
  struct Case {
    const char* name;
    const std::vector<uint8_t>& image;
    const char* command;
  } cases[] = {{"headed", headed, "3"}, {"big", big, "4"}, {"big archive", bigArchive, "3"}};
  BaseStationManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0");
    BaseStation record;
    Address(record);
    ASSERT_EQ(manager.BaseStationUploadFirmware(&record, uint32_t(c.image.size()), c.image.data(), 0), 0);
    std::vector<StationEvent> uploads = StationControl::Log("upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].Field("command"), c.command);
    EXPECT_EQ(uploads[0].Field("size"), std::to_string(c.image.size()));
    EXPECT_EQ(Actions(), std::vector<std::string>{"acRB"});
  }
  EXPECT_EQ(host.kinds, std::vector<uint32_t>(3, kProgressFirmwareUpload));
  SetOperationHost(nullptr);
}

}  // namespace
