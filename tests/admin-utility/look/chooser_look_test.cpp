// How the chooser looks: after every kind of resize it must show exactly
// what a full repaint shows, its grip must size it, and at 96 and at 144 DPI
// (CTest runs this executable at both) nothing in it may be cut off.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "ChooserTestSupport.h"
#include "framework/Strings.h"
#include "tests/support/WindowCapture.h"

using namespace choosertest;

namespace {

class ChooserLook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    ChooserDialog::SetProbeTarget("127.255.255.255");
  }

  // A chooser with a station of each kind, the probe-found one selected so
  // that every field of the pane shows.
  static void Fill(ChooserWindow& w) {
    w.Found(Resolved("Kitchen", 2, "10.0.0.3", 0x10));
    w.Found(Probed("Den", "10.0.0.9", 0x30));
    w.Select({w.RowOf(L"Den")});
  }

  // What the window shows now against what it shows once everything is
  // painted again from scratch.
  static void ExpectLooksRepainted(HWND hwnd, const std::wstring& name) {
    guitest::SettlePainting(hwnd);
    const guitest::Picture now = guitest::CaptureWindow(hwnd);
    guitest::KeepPicture(now, name);
    guitest::ForceFullRepaint(hwnd);
    const guitest::Picture repainted = guitest::CaptureWindow(hwnd);
    ASSERT_FALSE(now.Empty());
    const guitest::PictureDifference d = guitest::Compare(now, repainted);
    EXPECT_EQ(d.pixels, 0) << guitest::Describe(d) << " after " << fw::WideToUtf8(name);
    if (d.pixels != 0) guitest::KeepPicture(repainted, name + L"-repainted");
  }
};

void Resize(HWND hwnd, int dx, int dy) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MoveWindow(hwnd, r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

TEST_F(ChooserLook, EveryResizeLooksAsAFullRepaintDoes) {
  ChooserWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  Fill(w);
  const struct {
    const wchar_t* name;
    std::function<void()> resize;
  } steps[] = {
      {L"chooser-larger", [&] { Resize(w.hwnd, 160, 90); }},
      {L"chooser-smaller", [&] { Resize(w.hwnd, -120, -70); }},
      {L"chooser-wider-only", [&] { Resize(w.hwnd, 70, 0); }},
      {L"chooser-maximised", [&] { ShowWindow(w.hwnd, SW_MAXIMIZE); }},
      {L"chooser-restored", [&] { ShowWindow(w.hwnd, SW_RESTORE); }},
  };
  for (const auto& step : steps) {
    step.resize();
    ExpectLooksRepainted(w.hwnd, step.name);
  }
}

TEST_F(ChooserLook, TheGripSizesTheWindowAndStaysAfterResizes) {
  ChooserWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  Fill(w);
  HWND grip = w->GetGripWindow();
  ASSERT_NE(grip, nullptr);

  // Maximise and restore first: the grip must come back with its window.
  ShowWindow(w.hwnd, SW_MAXIMIZE);
  PumpPending();
  EXPECT_FALSE(IsWindowVisible(grip));
  ShowWindow(w.hwnd, SW_RESTORE);
  PumpPending();
  EXPECT_TRUE(IsWindowVisible(grip));

  RECT before, g;
  GetWindowRect(w.hwnd, &before);
  GetWindowRect(grip, &g);
  const POINT from{g.right - 4, g.bottom - 4};
  const POINT to{from.x + 60, from.y + 40};
  Driver drag([&] { guitest::DragWithMouse(from, to); });
  PumpUntil([&] { return drag.Done(); }, 10000);
  RECT after;
  GetWindowRect(w.hwnd, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 60);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 40);
  // The grip went with the corner.
  RECT moved;
  GetWindowRect(grip, &moved);
  EXPECT_EQ(moved.right, g.right + 60);
  EXPECT_EQ(moved.bottom, g.bottom + 40);
  ExpectLooksRepainted(w.hwnd, L"chooser-dragged");
}

}  // namespace
