// Where dialogs open, and pixel figures at the window's DPI.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "TestSupport.h"
#include "framework/Dialog.h"
#include "framework/Dpi.h"
#include "framework/Wnd.h"
#include "test_resource.h"

using fwtest::PumpPending;

namespace {

// Returns the work area of the monitor nearest hwnd, which excludes space such as the taskbar.
RECT WorkArea(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

// Integer midpoint, which truncates, so the tests allow one pixel of difference between centres.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A modal dialog that tells where it stood once it was shown, then ends.
class PlacedDialog : public CDialog {
 public:
  PlacedDialog(CWnd* owner, std::function<void(CDialog&)> init = nullptr, BOOL autoCenter = TRUE)
      : CDialog(IDD_BUTTONS, owner), m_init(std::move(init)), m_autoCenter(autoCenter) {
    // The position is read from a message posted in OnInitDialog. It is handled in the modal loop
    // after initialisation, so any centring or moving has already been done.
    BindMessage(WM_APP, [this](WPARAM, LPARAM) -> LRESULT {
      m_placed = GetWindowRect();
      EndDialog(IDOK);
      return 0;
    });
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The hook runs after the base init, so a position it sets comes after whatever that init did.
    if (m_init) m_init(*this);
    ::PostMessageW(m_hWnd, WM_APP, 0, 0);
    return TRUE;
  }
  // Returning FALSE declines the centring, leaving the template's position.
  BOOL CheckAutoCenter() override { return m_autoCenter; }
  RECT m_placed{};

 private:
  std::function<void(CDialog&)> m_init;
  BOOL m_autoCenter;
};

class OwnerWindow : public CDialog {
 public:
  OwnerWindow() : CDialog(IDD_MAIN) {}
  // Pumps pending messages after showing, so the owner's move and show are done before a dialog
  // measures it.
  bool Open(int x, int y, int width, int height) {
    if (!Create()) return false;
    MoveWindow(RECT{x, y, x + width, y + height});
    ShowWindow(SW_SHOW);
    PumpPending();
    return true;
  }
  void OnCancel() override {}
};

TEST(DialogPlacement, AModalDialogOpensCentredOverItsOwner) {
  OwnerWindow owner;
  // An owner at 100,120 measuring 600 by 420 has its centre at 400,330. The dialog's centre must
  // land within a pixel of it.
  ASSERT_TRUE(owner.Open(100, 120, 600, 420));
  PlacedDialog dialog(&owner);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  const POINT mine = Centre(dialog.m_placed), theirs = Centre(owner.GetWindowRect());
  EXPECT_LE(abs(mine.x - theirs.x), 1);
  EXPECT_LE(abs(mine.y - theirs.y), 1);
  owner.DestroyWindow();
}

TEST(DialogPlacement, OverAnOwnerPastTheEdgeItStaysOnTheWorkArea) {
  OwnerWindow owner;
  const RECT work = WorkArea(nullptr);
  // The owner runs 80 pixels past the work area's right edge (200 - 120) and 60 past its bottom
  // (150 - 90), so a dialog centred on it would spill over and must be pulled back inside.
  ASSERT_TRUE(owner.Open(work.right - 120, work.bottom - 90, 200, 150));
  PlacedDialog dialog(&owner);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_LE(dialog.m_placed.right, work.right);
  EXPECT_LE(dialog.m_placed.bottom, work.bottom);
  EXPECT_GE(dialog.m_placed.left, work.left);
  EXPECT_GE(dialog.m_placed.top, work.top);
  owner.DestroyWindow();
}

TEST(DialogPlacement, ADialogThatPlacesItselfStaysThere) {
  OwnerWindow owner;
  ASSERT_TRUE(owner.Open(100, 120, 600, 420));
  PlacedDialog moved(&owner, [](CDialog& d) {
    // Moved to 30,40 during init, the dialog must still be there when shown, so centring must not
    // override it.
    SetWindowPos(d.m_hWnd, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  });
  ASSERT_EQ(moved.DoModal(), IDOK);
  EXPECT_EQ(moved.m_placed.left, 30);
  EXPECT_EQ(moved.m_placed.top, 40);
  // One that declines: left where the template put it, at the owner's corner.
  PlacedDialog declined(&owner, nullptr, FALSE);
  ASSERT_EQ(declined.DoModal(), IDOK);
  EXPECT_EQ(declined.m_placed.left, owner.GetWindowRect().left);
  EXPECT_EQ(declined.m_placed.top, owner.GetWindowRect().top);
  owner.DestroyWindow();
}

// A window with no owner is checked just after Create, so the centring on the work area happens
// during creation.
TEST(DialogPlacement, AnUnownedDialogOpensCentredOnTheWorkArea) {
  OwnerWindow main;
  ASSERT_TRUE(main.Create());
  const POINT mine = Centre(main.GetWindowRect()), area = Centre(WorkArea(main.m_hWnd));
  EXPECT_LE(abs(mine.x - area.x), 1);
  EXPECT_LE(abs(mine.y - area.y), 1);
  main.DestroyWindow();
}

TEST(Dpi, FiguresScaleFrom96DpiToTheWindows) {
  const struct {
    int pixels;
    UINT dpi;
    int scaled;
  } cases[] = {{150, 96, 150}, {150, 144, 225}, {96, 120, 120}, {7, 120, 9}, {-10, 144, -15}, {0, 192, 0}};
  for (const auto& c : cases) EXPECT_EQ(fw::ScaleForDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;

  HDC screen = GetDC(nullptr);
  // The screen's LOGPIXELSX is the system DPI. A null window and a created one must both report
  // it, and 96 pixels scale to exactly that DPI.
  const UINT system = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(fw::GetWindowDpi(nullptr), system);
  OwnerWindow window;
  ASSERT_TRUE(window.Create());
  EXPECT_EQ(fw::GetWindowDpi(window.m_hWnd), system);
  EXPECT_EQ(fw::ScaleForWindow(window.m_hWnd, 96), static_cast<int>(system));
  window.DestroyWindow();
}

}  // namespace
