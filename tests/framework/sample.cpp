// A sample window of the framework: a dialog with an embedded sheet of three
// pages and combo boxes filled from dialog-init data. The screenshot test
// photographs it to check that the layout reads well.
#include <windows.h>
#include <commctrl.h>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/PropertySheet.h"
#include "framework/WinApp.h"
#include "test_resource.h"

namespace {

class SampleWindow : public CDialog {
 public:
  SampleWindow()
      : CDialog(IDD_HOST), m_summary(IDD_PAGE_ONE), m_wireless(IDD_PAGE_TWO), m_logging(IDD_PAGE_THREE) {
    m_sheet.AddPage(&m_summary);
    m_sheet.AddPage(&m_wireless);
    m_sheet.AddPage(&m_logging);
    m_sheet.SetActivePage(1);
    BindMessage(WM_TIMER, [this](WPARAM, LPARAM) -> LRESULT {
      DestroyWindow();
      return 0;
    });
  }
  BOOL OnInitDialog() override {
    m_sheet.Create(this);
    RECT place = CWnd(GetDlgItem(IDC_PLACEHOLDER)).GetRectInParent();
    SetWindowPos(m_sheet.m_hWnd, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_summary.SetDlgItemText(IDC_NAME, L"Base Station One");
    CComboBox(m_wireless.GetDlgItem(IDC_COUNTRY)).SetCurSel(1);
    SetTimer(1, 30000);  // never outlive a forgotten run
    return TRUE;
  }
  void OnOK() override {}
  void OnCancel() override { DestroyWindow(); }

 private:
  CPropertySheet m_sheet;
  CPropertyPage m_summary;
  CPropertyPage m_wireless;
  CPropertyPage m_logging;
};

class SampleApp : public CWinApp {
 public:
  SampleApp() : CWinApp(L"Framework Sample") {}
  BOOL InitInstance() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    if (!m_window.Create()) return FALSE;
    SetMainWnd(&m_window);
    m_window.CenterWindow();
    m_window.ShowWindow(SW_SHOW);
    return TRUE;
  }

 private:
  SampleWindow m_window;
};

SampleApp theApp;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
  return AfxWinMain(instance, show);
}
