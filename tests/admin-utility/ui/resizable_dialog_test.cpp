// The resizable dialog: its frame and minimum size, the grip, the anchor
// arithmetic, what is left out of the deferred positioning, and the rules
// that decide what is cut out of the background and what is repainted.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "admin-utility/ui/ResizableDialog.h"
#include "framework/WinApp.h"
#include "ui_test_resource.h"

namespace {

// Converts the child's screen rectangle into the parent's client coordinates. MapWindowPoints
// treats the RECT as two POINTs, so both corners are mapped in one call.
RECT RectIn(HWND parent, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Width and height of a rectangle; for example, {5, 5, 45, 25} gives 40 by 20.
SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

class TestDialog : public CResizableDialog {
 public:
  // The using declarations and accessors below expose protected layout state and decision methods,
  // so the tests can call them directly and inspect the grip.
  explicit TestDialog(UINT id = IDD_TEST_RESIZABLE) : CResizableDialog(id) {}
  using CResizableLayout::WantsClipping;
  using CResizableLayout::WantsRefresh;
  using CResizableLayout::LayoutInfo;
  DWORD GripStatus() const { return m_gripStatus; }
  HWND GripWindow() const { return m_sizeGrip.m_hWnd; }
  const CSizeGrip& Grip() const { return m_sizeGrip; }

  // A callback entry: the "Fixed" button, kept at the bottom-right while
  // `callbackOn` holds.
  bool callbackOn = false;
  // The Fixed button's rectangle and the client rectangle, both recorded before the callback is
  // registered. The callback measures its margins from that client's bottom-right corner.
  RECT callbackStart = {};
  RECT callbackClient = {};

 protected:
  // Declines unless the test has switched it on and the entry carries id 7, the id given to
  // AddLayoutCallback. When it accepts, it anchors both corners at the bottom-right. Each margin
  // is the button's offset from the recorded client corner. For example, a button left of 300 with
  // a client right of 400 gives a margin of -100, so a client widened to 450 puts the left edge at
  // 350.
  BOOL LayoutCallback(LayoutInfo& entry) override {
    if (!callbackOn || entry.callbackId != 7) return FALSE;
    entry.hWnd = GetDlgItem(IDC_TEST_FIXED);
    entry.topLeftAnchor = entry.bottomRightAnchor = kAnchorBottomRight;
    entry.topLeftMargin = {callbackStart.left - callbackClient.right, callbackStart.top - callbackClient.bottom};
    entry.bottomRightMargin = {callbackStart.right - callbackClient.right,
                               callbackStart.bottom - callbackClient.bottom};
    entry.properties.askRefresh = FALSE;
    return TRUE;
  }
};

// Counts the position changes a window is asked to make.
struct PositionCounter {
  // A function-local static, so one count is shared by whichever window is attached; Attach sets
  // it back to zero.
  static int& Count() {
    static int count = 0;
    return count;
  }
  // Holds a single original procedure, so only one window can be attached at a time; a second
  // Attach would overwrite it.
  static WNDPROC& Previous() {
    static WNDPROC previous = nullptr;
    return previous;
  }
  // Counts the message and then forwards every message to the saved procedure, so the control
  // behaves as before.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING) ++Count();
    return CallWindowProcW(Previous(), hwnd, message, wParam, lParam);
  }
  // The count is reset before subclassing. SetWindowLongPtrW returns the previous procedure, which
  // is what Proc forwards to.
  static void Attach(HWND hwnd) {
    Count() = 0;
    Previous() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PositionCounter::Proc)));
  }
};

// Each test gets a fresh dialog created from the test template and shown. Pending messages are
// pumped so that the dialog's own setup and first sizing are finished before anything is checked.
class ResizableDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Create(IDD_TEST_RESIZABLE));
    dialog.ShowWindow(SW_SHOWNORMAL);
    uitest::PumpPending();
  }
  void TearDown() override {
    // Some tests destroy the dialog themselves before teardown runs.
    if (dialog.m_hWnd) dialog.DestroyWindow();
  }
  // Grows the outer window by dw and dh without moving it. The frame keeps its thickness, so the
  // client area grows by the same amounts; the child test relies on 40 and 20 showing up
  // unchanged. Pumping lets the layout run before the caller measures.
  void Resize(int dw, int dh) {
    RECT w = dialog.GetWindowRect();
    SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, w.right - w.left + dw, w.bottom - w.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    uitest::PumpPending();
  }
  HWND Item(int id) { return dialog.GetDlgItem(id); }

  TestDialog dialog;
};

TEST_F(ResizableDialogTest, FrameBecomesResizableAroundTheSameClientAreaWhichIsTheMinimum) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog.m_hWnd, GWL_STYLE));
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & DS_MODALFRAME);

  // 200 by 120 are the template's dialog units. MapDialogRect turns them into pixels using the
  // dialog's font, so the expected client size in pixels depends on that font.
  RECT templateClient = {0, 0, 200, 120};
  MapDialogRect(dialog.m_hWnd, &templateClient);
  RECT client = dialog.GetClientRect();
  EXPECT_EQ(client.right, templateClient.right);
  EXPECT_EQ(client.bottom, templateClient.bottom);

  const SIZE initial = SizeOf(dialog.GetWindowRect());
  // The fields are pre-filled with recognisable values, so the test can tell which ones the
  // handler overwrote: the minimum must be replaced and the maximum left alone.
  MINMAXINFO info = {};
  info.ptMinTrackSize = POINT{1, 1};
  info.ptMaxTrackSize = POINT{5000, 5000};
  dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, initial.cx);
  EXPECT_EQ(info.ptMinTrackSize.y, initial.cy);
  EXPECT_EQ(info.ptMaxTrackSize.x, 5000) << "no maximum was set";
}

TEST_F(ResizableDialogTest, GripSitsInTheCornerAndHidesOnlyWhileMaximised) {
  HWND grip = dialog.GetGripWindow();
  ASSERT_NE(grip, nullptr);
  // The grip's bottom-right corner must coincide with the client's corner. Its size must equal the
  // system scroll-bar width and height.
  auto expectInCorner = [&] {
    RECT client = dialog.GetClientRect();
    RECT r = RectIn(dialog.m_hWnd, grip);
    EXPECT_EQ(r.right, client.right);
    EXPECT_EQ(r.bottom, client.bottom);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYHSCROLL));
  };
  EXPECT_TRUE(IsWindowVisible(grip));
  expectInCorner();
  // Odd amounts show the grip is moved with every resize, not only placed once at creation.
  Resize(31, 17);
  expectInCorner();

  dialog.ShowWindow(SW_MAXIMIZE);
  uitest::PumpPending();
  ASSERT_TRUE(IsZoomed(dialog.m_hWnd));
  EXPECT_FALSE(IsWindowVisible(grip));
  // While the window is maximised, no reason to show the grip is counted, so the grip stays
  // hidden.
  EXPECT_EQ(dialog.GetGripShowCount(), 0);

  dialog.ShowWindow(SW_RESTORE);
  uitest::PumpPending();
  EXPECT_TRUE(IsWindowVisible(grip));
  EXPECT_EQ(dialog.GetGripShowCount(), 1);
  // Restoring records one reason, kGripShownWhenRestored, in the status. The count reflects that
  // reason rather than the number of restore messages.
  EXPECT_EQ(dialog.GripStatus(), CResizableDialog::kGripShownWhenRestored);
  // Another restore gives no second reason to show it.
  dialog.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_EQ(dialog.GetGripShowCount(), 1);
}

TEST_F(ResizableDialogTest, GripAnswersHitTestsForItsCornerAndMirrorsRightToLeft) {
  HWND grip = dialog.GetGripWindow();
  // The hit-test answer does not depend on the point in lParam, which is 0 here. A press anywhere
  // on the grip therefore acts as the window's bottom-right sizing border. DLGC_STATIC has the
  // dialog manager treat the grip as a static control.
  EXPECT_EQ(SendMessageW(grip, WM_NCHITTEST, 0, 0), HTBOTTOMRIGHT);
  EXPECT_EQ(SendMessageW(grip, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // With a right-to-left layout, the grip's corner mirrors to the bottom-left.
  SetWindowLongW(grip, GWL_EXSTYLE, GetWindowLongW(grip, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
  EXPECT_EQ(SendMessageW(grip, WM_NCHITTEST, 0, 0), HTBOTTOMLEFT);
}

TEST_F(ResizableDialogTest, AnchorsStretchAndCentreChildrenWithTruncatedPercentages) {
  HWND list = Item(IDC_TEST_LIST);
  HWND centred = Item(IDC_TEST_CENTERED);
  HWND fixed = Item(IDC_TEST_FIXED);
  // The list's corners follow the top-left and bottom-right, so it stretches. The centred child
  // has both corners at the top centre, so it keeps its size and moves by half the growth. The
  // fixed child has a single top-left anchor, so it never moves.
  dialog.AddAnchoredChild(IDC_TEST_LIST, kAnchorTopLeft, kAnchorBottomRight);
  dialog.AddAnchoredChild(IDC_TEST_CENTERED, kAnchorTopCenter, kAnchorTopCenter);
  dialog.AddAnchoredChild(IDC_TEST_FIXED, kAnchorTopLeft);
  ASSERT_EQ(dialog.GetAnchoredCount(), 3u);

  const RECT client0 = dialog.GetClientRect();
  const RECT list0 = RectIn(dialog.m_hWnd, list);
  const RECT centred0 = RectIn(dialog.m_hWnd, centred);
  const RECT fixed0 = RectIn(dialog.m_hWnd, fixed);
  PositionCounter::Attach(fixed);

  // Growth is cumulative and measured from the first client size: widths grow by 37, 38 and 88,
  // heights by 21, 24 and 52. The one-pixel step makes the width parity change, which is where
  // truncation shows.
  for (int step : {37, 1, 50}) {
    Resize(step, step / 2 + 3);
    const RECT client = dialog.GetClientRect();
    const int growX = client.right - client0.right, growY = client.bottom - client0.bottom;
    ASSERT_GT(growX, 0);

    const RECT l = RectIn(dialog.m_hWnd, list);
    EXPECT_EQ(l.left, list0.left);
    EXPECT_EQ(l.top, list0.top);
    EXPECT_EQ(l.right, list0.right + growX);
    EXPECT_EQ(l.bottom, list0.bottom + growY);

    const RECT c = RectIn(dialog.m_hWnd, centred);
    // The margin is the centred child's offset from the 50% point of the starting width, using
    // integer division. For example, a width of 401 gives 200, so a left edge of 150 gives a
    // margin of -50. Widening to 438 puts the 50% point at 219 and the left edge at 169.
    const int margin = centred0.left - 50 * client0.right / 100;
    EXPECT_EQ(c.left, margin + 50 * client.right / 100) << "client width " << client.right;
    EXPECT_EQ(SizeOf(c).cx, SizeOf(centred0).cx);
    EXPECT_EQ(SizeOf(c).cy, SizeOf(centred0).cy);
    EXPECT_EQ(c.top, centred0.top);

    const RECT f = RectIn(dialog.m_hWnd, fixed);
    EXPECT_TRUE(EqualRect(&fixed0, &f));
  }
  EXPECT_EQ(PositionCounter::Count(), 0) << "an unchanged child must be left out of the deferred positioning";

  // The same decision seen in the flags.
  TestDialog::LayoutInfo entry = *dialog.FindAnchoredChild(fixed);
  // With the client unchanged, the computed flags skip both moving and sizing, and never touch
  // z-order or activation. This is the decision that kept the fixed child's position-change count
  // at zero.
  RECT client = dialog.GetClientRect(), rect;
  UINT flags = 0;
  dialog.ComputeChildRect(entry, client, &rect, &flags);
  EXPECT_EQ(flags & (SWP_NOMOVE | SWP_NOSIZE), UINT(SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(flags & (SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER),
            UINT(SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER));

  // Anchors are dropped with the window.
  dialog.DestroyWindow();
  // The anchor list is emptied when the dialog's window is destroyed.
  EXPECT_EQ(dialog.GetAnchoredCount(), 0u);
}

TEST_F(ResizableDialogTest, AChildDestroyedAfterAnchoringCostsTheOthersNothing) {
  HWND list = Item(IDC_TEST_LIST);
  dialog.AddAnchoredChild(IDC_TEST_LIST, kAnchorTopLeft, kAnchorBottomRight);
  dialog.AddAnchoredChild(IDC_TEST_CENTERED, kAnchorTopCenter);
  const RECT list0 = RectIn(dialog.m_hWnd, list);
  // The centred child's entry stays registered after its window is gone. The list must still be
  // laid out exactly, growing by the full 40 and 20.
  DestroyWindow(Item(IDC_TEST_CENTERED));
  Resize(40, 20);
  const RECT l = RectIn(dialog.m_hWnd, list);
  EXPECT_EQ(l.right - list0.right, 40);
  EXPECT_EQ(l.bottom - list0.bottom, 20);
}

TEST_F(ResizableDialogTest, CallbackEntriesAreFilledAfreshAtEveryLayout) {
  HWND fixed = Item(IDC_TEST_FIXED);
  // Both rectangles are captured before the first resize. The later expectations therefore count
  // the growth from both resizes, 50 by 26 in all.
  dialog.callbackStart = RectIn(dialog.m_hWnd, fixed);
  dialog.callbackClient = dialog.GetClientRect();
  dialog.AddLayoutCallback(7);
  Resize(30, 10);
  const RECT unmoved = RectIn(dialog.m_hWnd, fixed);
  // With the callback switched off, it returns FALSE and the button is left where the dialog
  // template put it.
  EXPECT_TRUE(EqualRect(&dialog.callbackStart, &unmoved)) << "the callback declined";
  dialog.callbackOn = true;
  Resize(20, 16);
  const RECT r = RectIn(dialog.m_hWnd, fixed);
  const RECT client = dialog.GetClientRect();
  // Once the callback is on, the button keeps its original offsets from the bottom-right corner
  // and keeps its width.
  EXPECT_EQ(r.left, dialog.callbackStart.left + client.right - dialog.callbackClient.right);
  EXPECT_EQ(r.bottom, dialog.callbackStart.bottom + client.bottom - dialog.callbackClient.bottom);
  EXPECT_EQ(SizeOf(r).cx, SizeOf(dialog.callbackStart).cx);
}

TEST_F(ResizableDialogTest, GripFollowsMetricChangesAndPaintsTransparently) {
  HWND grip = dialog.GripWindow();
  const RECT before = RectIn(dialog.m_hWnd, grip);
  // A settings change makes the grip take its size again from the system metrics. Its bottom-right
  // corner must stay in the dialog's corner.
  SendMessageW(grip, WM_SETTINGCHANGE, 0, 0);
  const RECT after = RectIn(dialog.m_hWnd, grip);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);

  dialog.SetGripTransparent(TRUE);
  // Transparent painting keeps an image DC and a mask bitmap. A settings change while transparent
  // rebuilds them at the new size, and switching transparency off releases both.
  EXPECT_NE(dialog.Grip().m_imageDC, nullptr);
  EXPECT_NE(dialog.Grip().m_maskBitmap, nullptr);
  RedrawWindow(grip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  SendMessageW(grip, WM_SETTINGCHANGE, 0, 0);
  EXPECT_NE(dialog.Grip().m_imageDC, nullptr) << "rebuilt for the new size";
  dialog.SetGripTransparent(FALSE);
  EXPECT_EQ(dialog.Grip().m_imageDC, nullptr);
  EXPECT_EQ(dialog.Grip().m_maskBitmap, nullptr);

  // Triangular: only the lower-right half of the grip belongs to it.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // By default the grip has a triangular window region. A point two pixels in from the
  // bottom-right is inside it; a point near the top-left is outside.
  ASSERT_NE(GetWindowRgn(grip, region), ERROR);
  const SIZE size = SizeOf(after);
  EXPECT_TRUE(PtInRegion(region, size.cx - 2, size.cy - 2));
  EXPECT_FALSE(PtInRegion(region, 1, 1));
  DeleteObject(region);
  dialog.SetGripTriangular(FALSE);
  region = CreateRectRgn(0, 0, 0, 0);
  // Turning the triangle off removes the window region entirely, so GetWindowRgn reports ERROR.
  EXPECT_EQ(GetWindowRgn(grip, region), ERROR) << "no window region any more";
  DeleteObject(region);
}

TEST_F(ResizableDialogTest, ClippingRulesByClassAndStyle) {
  // ICC_BAR_CLASSES registers the toolbar class, which creating a toolbar child needs.
  // CCS_NORESIZE and CCS_NOPARENTALIGN keep the toolbar at the 40 by 20 it is given.
  INITCOMMONCONTROLSEX icc = {};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_BAR_CLASSES;
  InitCommonControlsEx(&icc);
  // Each case is a child class and style, paired with whether it is cut out of the dialog's
  // background. Group boxes, transparent toolbars, centred icons, frame statics and owner-drawn
  // statics are painted over the background and stay in it.
  struct Case {
    const wchar_t* cls;
    DWORD style;
    BOOL clipping;
  } cases[] = {
      {L"Button", BS_GROUPBOX, FALSE},
      {L"Button", BS_PUSHBUTTON, TRUE},
      {TOOLBARCLASSNAMEW, TBSTYLE_TRANSPARENT | CCS_NORESIZE | CCS_NOPARENTALIGN, FALSE},
      {TOOLBARCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN, TRUE},
      {L"Static", SS_LEFT, TRUE},
      {L"Static", SS_ETCHEDHORZ, TRUE},
      {L"Static", SS_ICON, TRUE},
      {L"Static", SS_ICON | SS_CENTERIMAGE, FALSE},
      {L"Static", SS_BLACKFRAME, FALSE},
      {L"Static", SS_OWNERDRAW, FALSE},
      {L"Edit", 0, TRUE},
  };
  for (const Case& c : cases) {
    HWND child = CreateWindowExW(0, c.cls, L"", WS_CHILD | WS_VISIBLE | c.style, 5, 5, 40, 20, dialog.m_hWnd,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr) << c.cls;
    dialog.AddAnchoredChild(child, kAnchorTopLeft);
    const TestDialog::LayoutInfo* entry = dialog.FindAnchoredChild(child);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(dialog.WantsClipping(*entry), c.clipping) << c.cls << " style " << std::hex << c.style;
    // Answered once when anchored and remembered.
    EXPECT_FALSE(entry->supportsMessage);
    EXPECT_FALSE(entry->properties.askClipping);
    EXPECT_EQ(entry->properties.clipping, c.clipping);
    EXPECT_TRUE(entry->properties.askRefresh);
    DestroyWindow(child);
  }
}

TEST_F(ResizableDialogTest, RefreshRulesByClassStyleAndChange) {
  // Each case grows a 40 by 20 child by dw and dh and states whether it must be repainted.
  // Left-aligned wrapping text repaints on a width change only; vertical centring adds height
  // changes; icons repaint on any change. Black rectangles and edits never repaint. Unwrapped text
  // repaints on widening only when it ends in an ellipsis.
  struct Case {
    const wchar_t* cls;
    DWORD style;
    int dw, dh;
    BOOL refresh;
  } cases[] = {
      {L"Static", SS_LEFT, 10, 0, TRUE},
      {L"Static", SS_LEFT, 0, 10, FALSE},
      {L"Static", SS_LEFT | SS_CENTERIMAGE, 0, 10, TRUE},
      {L"Static", SS_LEFT, 0, 0, FALSE},
      {L"Static", SS_ICON, 0, 5, TRUE},
      {L"Static", SS_BLACKRECT, 10, 10, FALSE},
      {L"Static", SS_LEFTNOWORDWRAP, 10, 0, FALSE},
      {L"Static", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, 10, 0, TRUE},
      {L"Static", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, 0, 10, TRUE},
      {L"Edit", 0, 10, 10, FALSE},
  };
  for (const Case& c : cases) {
    HWND child = CreateWindowExW(0, c.cls, L"", WS_CHILD | WS_VISIBLE | c.style, 5, 5, 40, 20, dialog.m_hWnd,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    dialog.AddAnchoredChild(child, kAnchorTopLeft);
    const TestDialog::LayoutInfo* entry = dialog.FindAnchoredChild(child);
    RECT before = {5, 5, 45, 25};
    RECT after = {5, 5, 45 + c.dw, 25 + c.dh};
    EXPECT_EQ(dialog.WantsRefresh(*entry, before, after), c.refresh)
        << c.cls << " style " << std::hex << c.style << std::dec << " dw " << c.dw << " dh " << c.dh;
    DestroyWindow(child);
  }
  // A list box scrolled to its right end must be repainted when it widens.
  HWND list = dialog.GetDlgItem(IDC_TEST_LIST);
  // A range of 0 to 100 with a page of 20 can scroll at most to 81. Widening at position 0 only
  // reveals more on the right. Widening at 81 shifts the content, so it must be repainted.
  SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) | WS_HSCROLL);
  dialog.AddAnchoredChild(list, kAnchorTopLeft, kAnchorBottomRight);
  const TestDialog::LayoutInfo* entry = dialog.FindAnchoredChild(list);
  SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 0, 0};
  SetScrollInfo(list, SB_HORZ, &info, FALSE);
  RECT before = {0, 0, 100, 100}, wider = {0, 0, 110, 100};
  EXPECT_FALSE(dialog.WantsRefresh(*entry, before, wider)) << "scrolled to the left";
  info.nPos = 81;  // limit = 100 - 19
  SetScrollInfo(list, SB_HORZ, &info, FALSE);
  EXPECT_TRUE(dialog.WantsRefresh(*entry, before, wider)) << "scrolled to the right end";
}

// A child that makes its own layout decisions through WMU_RESIZESUPPORT.
LRESULT CALLBACK SupportingChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // RegisterWindowMessageW returns the same id for the same name within a session, so looking it
  // up per message matches the dialog's registration. The properties answer claims clipping TRUE,
  // while the live clipping answer is FALSE. This lets the test tell which answer the dialog used.
  // Returning 1 marks the message as handled.
  if (message == RegisterWindowMessageW(L"WMU_RESIZESUPPORT")) {
    switch (wParam) {
      case kResizeSupportProperties: {
        auto* p = reinterpret_cast<ResizeSupportProperties*>(lParam);
        p->askClipping = TRUE;
        p->askRefresh = FALSE;
        p->clipping = TRUE;
        p->refresh = TRUE;
        return 1;
      }
      case kResizeSupportClipping:
        *reinterpret_cast<BOOL*>(lParam) = FALSE;
        return 1;
      case kResizeSupportRefresh:
        reinterpret_cast<ResizeSupportRefresh*>(lParam)->refresh = FALSE;
        return 1;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(ResizableDialogTest, AChildThatAnswersTheSupportMessageDecidesForItself) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &SupportingChildProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VentoraResizeSupportTest";
  // A window class of its own, so the child runs SupportingChildProc.
  RegisterClassW(&wc);
  HWND child = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 30, 30, 40, 20, dialog.m_hWnd,
                               nullptr, wc.hInstance, nullptr);
  ASSERT_NE(child, nullptr);
  dialog.AddAnchoredChild(child, kAnchorTopLeft, kAnchorBottomRight);
  const TestDialog::LayoutInfo* entry = dialog.FindAnchoredChild(child);
  ASSERT_NE(entry, nullptr);
  // The child answered the support message, so its own properties replace the class rules:
  // clipping is asked live at every decision, and refresh uses the stored TRUE.
  EXPECT_TRUE(entry->supportsMessage);
  EXPECT_TRUE(entry->properties.askClipping);
  EXPECT_FALSE(entry->properties.askRefresh);
  EXPECT_TRUE(entry->properties.refresh);
  // Asked every time: its answer (not the class rule) decides.
  EXPECT_FALSE(dialog.WantsClipping(*entry));
  RECT a = {0, 0, 10, 10}, b = {0, 0, 20, 20};
  EXPECT_FALSE(dialog.WantsRefresh(*entry, a, b));
  // Not asked about refresh: the remembered answer marks the move.
  TestDialog::LayoutInfo copy = *entry;
  RECT client = dialog.GetClientRect(), rect;
  // Widening the client by 10 resizes the child, whose bottom-right corner is anchored. The stored
  // refresh answer then adds SWP_NOCOPYBITS, so the old window contents are not copied into the
  // new position.
  client.right += 10;
  UINT flags = 0;
  dialog.ComputeChildRect(copy, client, &rect, &flags);
  EXPECT_TRUE(flags & SWP_NOCOPYBITS);
  // The child is not cut out of the background, so its area is painted.
  HRGN region = nullptr;
  dialog.BuildClippingRegion(&region);
  ASSERT_NE(region, nullptr);
  // 35,35 lies inside the child at 30,30 sized 40 by 20.
  EXPECT_TRUE(PtInRegion(region, 35, 35));
  DeleteObject(region);
}

TEST_F(ResizableDialogTest, BackgroundRegionCutsOutControlsButNotGroupBoxes) {
  // The group box is anchored along with the other controls, yet it stays in the background
  // region, as the group box case of the clipping table requires.
  dialog.AddAnchoredChild(IDC_TEST_GROUP, kAnchorBottomLeft, kAnchorBottomRight);
  dialog.AddAnchoredChild(IDC_TEST_EDIT, kAnchorTopRight);
  dialog.AddAnchoredChild(IDC_TEST_LIST, kAnchorTopLeft, kAnchorBottomRight);
  HRGN region = nullptr;
  dialog.BuildClippingRegion(&region);
  ASSERT_NE(region, nullptr);
  auto centre = [&](int id) {
    RECT r = RectIn(dialog.m_hWnd, dialog.GetDlgItem(id));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  POINT edit = centre(IDC_TEST_EDIT), list = centre(IDC_TEST_LIST), group = centre(IDC_TEST_GROUP);
  EXPECT_FALSE(PtInRegion(region, edit.x, edit.y));
  EXPECT_FALSE(PtInRegion(region, list.x, list.y));
  EXPECT_TRUE(PtInRegion(region, group.x, group.y));
  // A point in the dialog's own margin is outside every control, so it stays in the region.
  EXPECT_TRUE(PtInRegion(region, 1, 1)) << "the dialog's own background";
  DeleteObject(region);
  // Erasing paints through that region and says it did.
  HDC dc = GetDC(dialog.m_hWnd);
  // TRUE tells the caller the background was erased.
  EXPECT_EQ(dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), TRUE);
  ReleaseDC(dialog.m_hWnd, dc);
}

TEST(ResizableChildDialog, KeepsItsFrameAndHidesItsGrip) {
  // A dialog created inside another dialog is a child window. It gets no thick frame, its grip is
  // created but never shown, and it leaves the minimum track size alone.
  TestDialog parent;
  ASSERT_TRUE(parent.Create(IDD_TEST_RESIZABLE));
  TestDialog child(IDD_TEST_CHILD);
  ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &parent));
  child.ShowWindow(SW_SHOW);
  uitest::PumpPending();
  EXPECT_FALSE(GetWindowLongW(child.m_hWnd, GWL_STYLE) & WS_THICKFRAME);
  ASSERT_NE(child.GetGripWindow(), nullptr);
  EXPECT_FALSE(IsWindowVisible(child.GetGripWindow()));
  EXPECT_EQ(child.GetGripShowCount(), 0);
  MINMAXINFO info = {};
  info.ptMinTrackSize = POINT{3, 4};
  child.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 3) << "a child sets no minimum";
  child.DestroyWindow();
  parent.DestroyWindow();
}

TEST(ResizableState, PlacementIsSavedOnDestroyAndRestored) {
  CWinApp app(L"UI Tests");
  app.SetRegistryKey(L"Ventora UI Tests");
  const wchar_t kSection[] = L"ResizableStateTest";
  // Overwrites whatever an earlier run left in the value before the placement is saved.
  app.WriteProfileString(kSection, L"WindowPlacement", L"");
  RECT saved = {};
  {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_RESIZABLE));
    // Enabling save and restore means the placement is written to the profile when the window is
    // destroyed.
    dialog.EnableSaveRestore(kSection);
    SetWindowPos(dialog.m_hWnd, nullptr, 40, 50, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    saved = dialog.GetWindowRect();
    dialog.DestroyWindow();
  }
  const std::wstring text = app.GetProfileString(kSection, L"WindowPlacement");
  // The stored text has two more comma-separated fields after the four coordinates. The inner
  // rfind finds the last comma, and the outer one searches from just before it to find the
  // second-to-last. The substring up to that comma is the rectangle: for 40,50,540,350 followed by
  // two fields, only 40,50,540,350 is kept.
  EXPECT_EQ(text.substr(0, text.rfind(L',', text.rfind(L',') - 1)),
            std::to_wstring(saved.left) + L"," + std::to_wstring(saved.top) + L"," +
                std::to_wstring(saved.right) + L"," + std::to_wstring(saved.bottom));
  {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_RESIZABLE));
    // A new dialog takes the saved rectangle as soon as save and restore is enabled.
    dialog.EnableSaveRestore(kSection);
    const RECT restored = dialog.GetWindowRect();
    EXPECT_TRUE(EqualRect(&restored, &saved));
    dialog.DestroyWindow();
  }
  // Whatever else the profile holds leaves the window where it is.
  for (const wchar_t* bad : {L"1,2,3", L"10,10,5,5,1,0", L"1,2,300,400,1,0,9", L"x"}) {
    // Too few fields, a right edge left of the left edge, too many fields, and non-numbers are
    // each refused, and the window is not moved.
    app.WriteProfileString(kSection, L"WindowPlacement", bad);
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_RESIZABLE));
    const RECT before = dialog.GetWindowRect();
    EXPECT_FALSE(dialog.LoadWindowRect(kSection, FALSE)) << bad;
    const RECT after = dialog.GetWindowRect();
    EXPECT_TRUE(EqualRect(&before, &after)) << bad;
    dialog.DestroyWindow();
  }
}

TEST(ResizeSupportMessage, IsTheRegisteredName) {
  // Both lookups must resolve to the same nonzero id, so a child's window procedure and the dialog
  // agree on the message.
  EXPECT_EQ(RegisterResizeSupportMessage(), RegisterWindowMessageW(L"WMU_RESIZESUPPORT"));
  EXPECT_NE(RegisterResizeSupportMessage(), 0u);
}

}  // namespace
