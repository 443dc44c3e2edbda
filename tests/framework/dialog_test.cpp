// Modal dialogs: the codes they end with, however they are ended, and their
// owner's state around them.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "framework/Dialog.h"
#include "test_resource.h"

namespace {

// Hands its window to the driver in OnInitDialog, so the driver's action runs against the live
// dialog inside DoModal's loop.
class ButtonsDialog : public CDialog {
 public:
  explicit ButtonsDialog(fwtest::Driver* driver) : CDialog(IDD_BUTTONS), m_driver(driver) {
    // A button ending with 42 shows that DoModal returns whatever code EndDialog was given, not
    // only IDOK or IDCANCEL.
    BindCommand(IDC_CUSTOM, [this] { EndDialog(42); });
  }
  BOOL OnInitDialog() override {
    SetDlgItemText(IDC_EDIT, L"initial");
    if (m_driver) m_driver->SetWindow(m_hWnd);
    return TRUE;
  }
  std::wstring textAtOk;
  void OnOK() override {
    // The text is read before the base OnOK, which ends the dialog, so it still shows what the
    // driver typed.
    textAtOk = GetDlgItemText(IDC_EDIT);
    CDialog::OnOK();
  }

 private:
  fwtest::Driver* m_driver;
};

TEST(ModalDialog, EndsWithTheCodeOfWhatEndedIt) {
  struct Case {
    const char* name;
    void (*act)(HWND dialog);
    INT_PTR code;
  };
  const Case cases[] = {
      {"OK button", [](HWND d) { SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); }, IDOK},
      {"Cancel button", [](HWND d) { SendMessageW(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); },
       IDCANCEL},
      {"custom button ending with 42",
       [](HWND d) { SendMessageW(GetDlgItem(d, IDC_CUSTOM), BM_CLICK, 0, 0); }, 42},
      {"close box", [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }, IDCANCEL},
      {"Escape key",
       [](HWND d) {
         // Escape goes to the edit box, not to the dialog, so the dialog's key handling has to
         // turn it into IDCANCEL.
         HWND edit = GetDlgItem(d, IDC_EDIT);
         PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
       },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    // The lambda holds c by reference. This is sound because the driver and the dialog both live
    // only for this pass of the loop.
    fwtest::Driver driver([&c](HWND d) { c.act(d); });
    ButtonsDialog dialog(&driver);
    EXPECT_EQ(dialog.DoModal(), c.code) << c.name;
    // After DoModal returns, the object's window handle must be cleared, whichever way the dialog
    // was ended.
    EXPECT_EQ(dialog.m_hWnd, nullptr) << c.name << ": the window is gone after DoModal";
  }
}

TEST(ModalDialog, ControlsCanBeReadWhenOkIsPressed) {
  fwtest::Driver driver([](HWND d) {
    SetDlgItemTextW(d, IDC_EDIT, L"typed by the driver");
    SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  ButtonsDialog dialog(&driver);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.textAtOk, L"typed by the driver");
}

TEST(ModalDialog, DisablesItsOwnerWhileItRuns) {
  CDialog owner(IDD_MAIN);
  ASSERT_TRUE(owner.Create());
  owner.ShowWindow(SW_SHOW);
  BOOL ownerEnabledDuring = TRUE;
  fwtest::Driver driver([&](HWND d) {
    ownerEnabledDuring = IsWindowEnabled(owner.m_hWnd);
    SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  ButtonsDialog dialog(&driver);
  // With the owner set, it must be disabled while the dialog runs and enabled again after DoModal
  // returns.
  dialog.m_pParentWnd = &owner;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
}

TEST(ModalDialog, AMissingTemplateFails) {
  CDialog dialog(4242);
  // A template id with no resource makes DoModal fail with -1 rather than show anything.
  EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
