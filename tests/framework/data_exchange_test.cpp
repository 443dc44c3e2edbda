// Dialog data exchange: members into controls at start, back out with
// validation, and a failed validation that keeps the dialog open.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TestSupport.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "test_resource.h"

namespace {

// Starts with name, count, check state and combo index that data exchange must show in the
// controls, and records what OnOK saw on a failed save.
class FormDialog : public CDialog {
 public:
  explicit FormDialog(fwtest::Driver* driver) : CDialog(IDD_FORM), m_driver(driver) {}
  std::wstring name = L"Station";
  int count = 3;
  int enabled = BST_CHECKED;
  int mode = 1;
  CEdit nameEdit;
  UINT limitAtStart = 0;
  int failedSaves = 0;
  bool focusOnCountAfterFailure = false;

  // DDV_MaxChars follows the DDX_Text for the same control. When controls are filled, this sets
  // the edit's limit, which the first test reads back as 10.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_NAME, nameEdit);
    DDX_Text(dx, IDC_NAME, name);
    DDV_MaxChars(dx, name, 10);
    DDX_Text(dx, IDC_COUNT, count);
    DDX_Check(dx, IDC_ENABLED, enabled);
    DDX_CBIndex(dx, IDC_MODE, mode);
  }
  // The base OnInitDialog fills the controls first. The driver is released only afterwards, so it
  // never sees empty controls.
  BOOL OnInitDialog() override {
    BOOL result = CDialog::OnInitDialog();
    limitAtStart = nameEdit.GetLimitText();
    if (m_driver) m_driver->SetWindow(m_hWnd);
    return result;
  }
  // When UpdateData(TRUE) fails, the dialog stays open. The focus is recorded then to prove
  // validation left it on the count control.
  void OnOK() override {
    if (!UpdateData(TRUE)) {
      ++failedSaves;
      focusOnCountAfterFailure = GetFocus() == GetDlgItem(IDC_COUNT);
      return;
    }
    CDialog::OnOK();
  }

 private:
  fwtest::Driver* m_driver;
};

struct BoxSearch {
  HWND dialog;
  HWND found;
};

// Message boxes use the standard dialog class #32770. Skipping the form itself and requiring
// visibility finds the box, and returning FALSE stops the enumeration.
BOOL CALLBACK FindBox(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<BoxSearch*>(param);
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  if (hwnd != s->dialog && IsWindowVisible(hwnd) && lstrcmpW(name, L"#32770") == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The message box a failed validation shows, once it is up.
HWND WaitForMessageBox(HWND dialog) {
  // Polls the dialog's thread every 10 ms for up to about 5 s, and returns nullptr if no box
  // appears.
  DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  for (int i = 0; i < 500; ++i) {
    BoxSearch search = {dialog, nullptr};
    EnumThreadWindows(thread, &FindBox, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(10);
  }
  return nullptr;
}

TEST(DataExchange, FillsControlsAtStartAndReadsThemBackOnOk) {
  fwtest::Driver driver([](HWND d) {
    EXPECT_EQ(fwtest::WindowText(GetDlgItem(d, IDC_NAME)), L"Station");
    EXPECT_EQ(fwtest::WindowText(GetDlgItem(d, IDC_COUNT)), L"3");
    EXPECT_EQ(SendMessageW(GetDlgItem(d, IDC_ENABLED), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(GetDlgItem(d, IDC_MODE), CB_GETCURSEL, 0, 0), 1);
    SetDlgItemTextW(d, IDC_NAME, L"Renamed");
    // Surrounding spaces and a sign still parse, so count must come back as -42.
    SetDlgItemTextW(d, IDC_COUNT, L" -42 ");
    SendMessageW(GetDlgItem(d, IDC_ENABLED), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(d, IDC_MODE), CB_SETCURSEL, 0, 0);
    // Posted rather than sent, so the driver thread is not held while the dialog closes and
    // DoModal returns.
    PostMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  FormDialog dialog(&driver);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.limitAtStart, 10u);
  // nameEdit was bound during data exchange and unbound when its window was destroyed.
  EXPECT_EQ(dialog.nameEdit.m_hWnd, nullptr);  // bound, and let go with its window
  EXPECT_EQ(dialog.name, L"Renamed");
  EXPECT_EQ(dialog.count, -42);
  EXPECT_EQ(dialog.enabled, BST_UNCHECKED);
  EXPECT_EQ(dialog.mode, 0);
  EXPECT_EQ(dialog.failedSaves, 0);
}

TEST(DataExchange, AFailedValidationKeepsTheDialogOpenOnTheControl) {
  bool sawMessage = false;
  fwtest::Driver driver([&](HWND d) {
    // "12x" is not a number, so the first OK fails validation and shows a message box.
    SetDlgItemTextW(d, IDC_COUNT, L"12x");
    PostMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    HWND box = WaitForMessageBox(d);
    sawMessage = box != nullptr;
    if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Gives the UI thread time to close the box and finish OnOK before the valid value is typed
    // and OK is posted again.
    Sleep(100);
    SetDlgItemTextW(d, IDC_COUNT, L"12");
    PostMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  FormDialog dialog(&driver);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(sawMessage);
  EXPECT_EQ(dialog.failedSaves, 1);
  EXPECT_TRUE(dialog.focusOnCountAfterFailure);
  EXPECT_EQ(dialog.count, 12);
}

}  // namespace
