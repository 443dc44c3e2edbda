// The framework's sample window (a dialog with an embedded sheet) looks the
// same after being resized as after a full repaint: nothing of the old
// picture is left behind, in the sheet's tab control and pages either.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/PropertySheet.h"
#include "framework/Strings.h"
#include "test_resource.h"
#include "tests/support/WindowCapture.h"

namespace {

// Sets up the same sheet as the sample program, with the second page active and its IDC_COUNTRY
// combo box on item 1, so the pages hold content that would show stale pixels.
class SampleWindow : public CDialog {
 public:
  SampleWindow() : CDialog(IDD_HOST), m_one(IDD_PAGE_ONE), m_two(IDD_PAGE_TWO), m_three(IDD_PAGE_THREE) {
    m_sheet.AddPage(&m_one);
    m_sheet.AddPage(&m_two);
    m_sheet.AddPage(&m_three);
    // The active page is chosen before the sheet exists, so index 1 is the page shown when it is
    // created.
    m_sheet.SetActivePage(1);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The sheet is created after the base init and moved to the placeholder's top-left corner.
    // SWP_NOSIZE keeps its own size.
    m_sheet.Create(this);
    RECT place = CWnd(GetDlgItem(IDC_PLACEHOLDER)).GetRectInParent();
    SetWindowPos(m_sheet.m_hWnd, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CComboBox(m_two.GetDlgItem(IDC_COUNTRY)).SetCurSel(1);
    return TRUE;
  }
  // Empty OnOK and OnCancel stop Enter or Escape from ending the window in the middle of the test.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CPropertySheet m_sheet;
  CPropertyPage m_one, m_two, m_three;
};

void Resize(HWND hwnd, int dx, int dy) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // Keeps the top-left corner and changes the size by dx and dy. The final TRUE asks for a
  // repaint.
  MoveWindow(hwnd, r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

TEST(SampleLook, EveryResizeLooksAsAFullRepaintDoes) {
  // Registers the tab control classes the sheet needs before the window is created.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  SampleWindow window;
  ASSERT_TRUE(window.Create());
  window.ShowWindow(SW_SHOW);
  guitest::SettlePainting(window.m_hWnd);
  const struct {
    const wchar_t* name;
    std::function<void()> resize;
  } steps[] = {
      {L"sample-larger", [&] { Resize(window.m_hWnd, 140, 90); }},
      {L"sample-smaller", [&] { Resize(window.m_hWnd, -200, -120); }},
      {L"sample-maximised", [&] { window.ShowWindow(SW_MAXIMIZE); }},
      {L"sample-restored", [&] { window.ShowWindow(SW_RESTORE); }},
  };
  // The steps run in order, each from the size the last one left. +140,+90 then -200,-120 ends 60
  // by 30 pixels smaller than the start.
  for (const auto& step : steps) {
    step.resize();
    // Each differing pixel between the picture after the step and one after a full repaint is
    // counted, and any count above zero fails.
    const guitest::PictureDifference d = guitest::CompareWithFullRepaint(window.m_hWnd, step.name);
    EXPECT_EQ(d.pixels, 0) << guitest::Describe(d) << " after " << fw::WideToUtf8(step.name);
  }
  window.DestroyWindow();
}

}  // namespace
