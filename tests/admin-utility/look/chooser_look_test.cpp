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
#include "admin-utility/app/Preferences.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowCapture.h"
#include "tests/support/KeyboardConventions.h"

using namespace choosertest;

namespace {

class ChooserLook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareLoopbackChooser(); }

  // A chooser with a station of each kind, the probe-found one selected so
  // that every field of the pane shows.
  static void Fill(ChooserWindow& w) {
    w.Found(Resolved("Kitchen", 2, "10.0.0.3", 0x10));
    w.Found(Probed("Den", "10.0.0.9", 0x30));
    w.Select({w.RowOf(L"Den")});
  }

  static void ExpectLooksRepainted(HWND hwnd, const std::wstring& name) {
    const guitest::PictureDifference d = guitest::CompareWithFullRepaint(hwnd, name);
    EXPECT_EQ(d.pixels, 0) << guitest::Describe(d) << " after " << fw::WideToUtf8(name);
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

// A first start, with no placement stored, opens in the middle of the work
// area, not in its corner.
TEST_F(ChooserLook, AFirstStartOpensCentredOnTheWorkArea) {
  ASSERT_EQ(PrefsOpenKey(L"Software\\Ventora Tests\\", L"FirstStart"), 0);
  {
    ChooserWindow w;
    ASSERT_NE(w.hwnd, nullptr);
    RECT r, work;
    GetWindowRect(w.hwnd, &r);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(abs((r.left + r.right) / 2 - (work.left + work.right) / 2), 1);
    EXPECT_LE(abs((r.top + r.bottom) / 2 - (work.top + work.bottom) / 2), 1);
    guitest::KeepPicture(guitest::CaptureWindow(w.hwnd), L"chooser-first-start");
    DestroyWindow(w.hwnd);  // no Close: that would store a placement
  }
  PrefsCloseKey();
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Ventora Tests\\FirstStart");
}

// At this run's DPI the list's columns hold their texts and every text of
// the pane and the buttons fits its control.
TEST_F(ChooserLook, NothingIsCutOffAtThisDpi) {
  ChooserWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  w.Found(Resolved("Kitchen", 2, "10.0.0.3", 0x10));
  w.Found(Probed("Den", "192.168.100.200", 0x30));
  w.Select({w.RowOf(L"Den")});
  // A restart shows its countdown where the address was.
  w->RefreshStation(*w->Stations()[static_cast<size_t>(w.RowOf(L"Kitchen"))]);
  PumpUntil([&] { return w.Cell(w.RowOf(L"Kitchen"), 1).find(L"...") != std::wstring::npos; }, 2000);

  CListCtrl list(w.list);
  EXPECT_EQ(ListView_GetColumnWidth(w.list, 0), fw::ScaleForWindow(w.hwnd, 150));
  EXPECT_EQ(ListView_GetColumnWidth(w.list, 1), fw::ScaleForWindow(w.hwnd, 96));
  // A cell keeps a few pixels either side of its text.
  const int padding = fw::ScaleForWindow(w.hwnd, 12);
  for (int column = 0; column < 2; ++column) {
    const int width = ListView_GetColumnWidth(w.list, column);
    wchar_t header[64] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = header;
    c.cchTextMax = 64;
    ListView_GetColumn(w.list, column, &c);
    EXPECT_LE(ListView_GetStringWidth(w.list, header) + padding, width) << fw::WideToUtf8(header);
    for (int row = 0; row < w.Rows(); ++row) {
      const std::wstring cell = w.Cell(row, column);
      EXPECT_LE(ListView_GetStringWidth(w.list, cell.c_str()) + padding, width) << fw::WideToUtf8(cell);
    }
  }

  static const int kTexts[] = {IDC_INFO_GROUP,           IDC_INFO_NAME_LABEL,      IDC_INFO_NAME,
                               IDC_INFO_DESCRIPTION_LABEL, IDC_INFO_ADDRESS_LABEL, IDC_INFO_ADDRESS,
                               IDC_INFO_WAN_MAC_LABEL,   IDC_INFO_WAN_MAC,         IDC_INFO_LAN_MAC_LABEL,
                               IDC_INFO_LAN_MAC,         IDC_INFO_WIRELESS_MAC_LABEL, IDC_INFO_WIRELESS_MAC,
                               IDC_INFO_RESTARTED_LABEL, IDC_INFO_RESTARTED,       IDC_OTHER,
                               IDC_RESCAN,               IDC_CONFIGURE};
  for (int id : kTexts) {
    HWND control = GetDlgItem(w.hwnd, id);
    ASSERT_TRUE(IsWindowVisible(control)) << id;
    const guitest::TextFit fit = guitest::MeasureTextFit(control);
    EXPECT_TRUE(fit.fits) << "control " << id << " \"" << fw::WideToUtf8(Text(control)) << "\" "
                          << guitest::Describe(fit);
  }
  EXPECT_EQ(guitest::KeyboardFaults(w.hwnd), std::vector<std::string>{});
  guitest::SettlePainting(w.hwnd);
  guitest::KeepPicture(guitest::CaptureWindow(w.hwnd), L"chooser");
}

// A command that acts on one station while several rows are selected says
// which station in its question; with one row selected the question is the
// usual one.
TEST_F(ChooserLook, AQuestionAboutOneOfSeveralSelectedStationsNamesIt) {
  ChooserWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  w.Found(Resolved("Kitchen", 2, "10.0.0.3", 0x10));
  w.Found(Probed("Attic", "10.0.0.9", 0x30, 0x4000));  // reset, not configured
  const struct {
    UINT command;
    UINT text;
    UINT named;
  } commands[] = {
      {ID_STATION_RESTART, IDS_ASK_RESTART, IDS_ASK_RESTART_NAMED},
      {ID_STATION_UPLOAD_DEFAULT, IDS_ASK_UPLOAD, IDS_ASK_UPLOAD_NAMED},
      {IDC_CONFIGURE, IDS_ASK_RESET_UPLOAD, IDS_ASK_RESET_UPLOAD_NAMED},
  };
  for (const auto& c : commands) {
    for (bool several : {false, true}) {
      SCOPED_TRACE(std::to_string(c.command) + (several ? " several" : " one"));
      w.Select(several ? std::vector<int>{w.RowOf(L"Attic"), w.RowOf(L"Kitchen")} : std::vector<int>{w.RowOf(L"Attic")});
      std::wstring asked;
      const DWORD ui = GetCurrentThreadId();
      Driver driver([&] {
        HWND d = FindDialog(ui, w.hwnd, WithControl(IDC_ERROR_MESSAGE));
        if (d == nullptr) return;
        asked = Text(GetDlgItem(d, IDC_ERROR_MESSAGE));
        Press(d, IDCANCEL);
      });
      PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
      PumpUntil([&] { return driver.Done(); }, 10000);
      EXPECT_EQ(asked, several ? fw::FormatResString(c.named, L"Attic") : fw::LoadResString(c.text));
    }
  }
}

}  // namespace
