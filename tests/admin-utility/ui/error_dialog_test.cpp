// The error dialog: which text a status shows, the code line, the Cancel
// button and the note icon of questions.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"
#include "ui_test_resource.h"

namespace {

// What the driver saw of the dialog before it pressed `button`.
struct Seen {
  std::wstring title;
  std::wstring message;
  std::wstring code;
  bool codeVisible = false;
  bool labelVisible = false;
  bool cancelVisible = false;
  bool hasIcon = false;
};

uitest::DialogWatcher* Watch(Seen& seen, int button) {
  return new uitest::DialogWatcher([&seen, button](HWND d) {
    seen.title = uitest::Text(d);
    seen.message = uitest::Text(GetDlgItem(d, IDC_ERROR_MESSAGE));
    seen.code = uitest::Text(GetDlgItem(d, IDC_ERROR_CODE));
    seen.codeVisible = IsWindowVisible(GetDlgItem(d, IDC_ERROR_CODE)) != FALSE;
    seen.labelVisible = IsWindowVisible(GetDlgItem(d, IDC_ERROR_CODE_LABEL)) != FALSE;
    seen.cancelVisible = IsWindowVisible(GetDlgItem(d, IDCANCEL)) != FALSE;
    seen.hasIcon = SendMessageW(GetDlgItem(d, IDC_ERROR_ICON), STM_GETICON, 0, 0) != 0;
    uitest::Click(d, button);
  });
}

TEST(ErrorDialog, ShowErrorPicksTheTextByStatusAndShowsTheCode) {
  struct Case {
    StatusCode status;
    UINT text;
  } cases[] = {
      {-16, IDS_WRONG_PASSWORD},
      {kNoMemoryErr, IDS_OUT_OF_MEMORY},
      {kGenericErr, IDS_ACCESS_FAILED},
      {-6753, IDS_ACCESS_FAILED},
  };
  for (const Case& c : cases) {
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
    EXPECT_EQ(ErrorDialog::ShowError(IDS_ACCESS_FAILED, c.status), IDOK) << c.status;
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen()) << c.status;
    EXPECT_EQ(seen.message, fw::LoadResString(c.text)) << c.status;
    EXPECT_FALSE(seen.message.empty());
    EXPECT_EQ(seen.code, std::to_wstring(c.status));
    EXPECT_TRUE(seen.codeVisible && seen.labelVisible) << c.status;
    EXPECT_FALSE(seen.cancelVisible) << c.status;
  }
}

TEST(ErrorDialog, ACancelledOperationShowsNothing) {
  Seen seen;
  std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDCANCEL));
  EXPECT_EQ(ErrorDialog::ShowError(IDS_ACCESS_FAILED, kCanceledErr, TRUE), IDOK);
  uitest::PumpPending();
  watcher->Finish();
  EXPECT_FALSE(watcher->Seen());
}

TEST(ErrorDialog, CodeZeroHidesTheCodeLineAndCancelIsShownOnlyWhenAsked) {
  {
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDCANCEL));
    EXPECT_EQ(ErrorDialog::ShowError(IDS_ACCESS_FAILED, kNoErr, TRUE), IDCANCEL);
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen());
    EXPECT_EQ(seen.message, fw::LoadResString(IDS_ACCESS_FAILED));
    EXPECT_FALSE(seen.codeVisible);
    EXPECT_FALSE(seen.labelVisible);
    EXPECT_TRUE(seen.cancelVisible);
  }
  {
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
    EXPECT_EQ(ErrorDialog::ShowMessage(IDS_WRONG_PASSWORD, 0, FALSE), IDOK);
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen());
    EXPECT_EQ(seen.message, fw::LoadResString(IDS_WRONG_PASSWORD));
    EXPECT_FALSE(seen.codeVisible || seen.labelVisible || seen.cancelVisible);
  }
}

TEST(ErrorDialog, FormattedMessagesAndQuestions) {
  {
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
    EXPECT_EQ(ErrorDialog::ShowMessageFormatted(IDS_TEST_FORMAT, -6700, FALSE, 3, L"five"), IDOK);
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen());
    EXPECT_EQ(seen.message, L"Import the first 3 of five entries?");
    EXPECT_EQ(seen.code, L"-6700");
    EXPECT_TRUE(seen.codeVisible);
  }
  {
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDCANCEL));
    EXPECT_EQ(ErrorDialog::Ask(IDS_NOTE, IDS_TEST_FORMAT, TRUE, 20, L"25"), IDCANCEL);
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen());
    EXPECT_EQ(seen.title, fw::LoadResString(IDS_NOTE));
    EXPECT_EQ(seen.message, L"Import the first 20 of 25 entries?");
    EXPECT_TRUE(seen.hasIcon) << "questions carry the note icon";
    EXPECT_FALSE(seen.codeVisible || seen.labelVisible);
    EXPECT_TRUE(seen.cancelVisible);
  }
}

// Every question carries the note icon; asking again and again must not
// leave one more icon behind each time.
TEST(ErrorDialog, QuestionsLeaveNoIconsBehind) {
  std::vector<HICON> icons;
  for (int i = 0; i < 5; ++i) {
    HICON icon = nullptr;
    uitest::DialogWatcher watcher([&icon](HWND d) {
      icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(d, IDC_ERROR_ICON), STM_GETICON, 0, 0));
      uitest::Click(d, IDOK);
    });
    ErrorDialog::Ask(IDS_NOTE, IDS_ACCESS_FAILED, TRUE);
    watcher.Finish();
    ASSERT_NE(icon, nullptr);
    icons.push_back(icon);
  }
  std::set<HICON> alive;
  for (HICON icon : icons) {
    ICONINFO info = {};
    if (GetIconInfo(icon, &info)) {
      alive.insert(icon);
      if (info.hbmColor) DeleteObject(info.hbmColor);
      if (info.hbmMask) DeleteObject(info.hbmMask);
    }
  }
  EXPECT_LE(alive.size(), 1u);
}

// A dialog whose OK refuses with a message, as the program's small dialogs
// do when a field is missing.
class RefusingDialog : public CDialog {
 public:
  RefusingDialog() : CDialog(IDD_ERROR, nullptr) {}
  void OnOK() override { ErrorDialog::ShowMessage(IDS_ACCESS_FAILED); }
};

// The message belongs to the dialog that refused, not to the main window
// behind it: the dialog is disabled while the message is up (no second
// click on it, no Cancel behind the message's back) and gets the keyboard
// back once the message is gone.
TEST(ErrorDialog, AMessageFromADialogIsModalToThatDialog) {
  CWinApp app(L"UI Tests");
  CWnd main;
  RECT rect = {0, 0, 300, 200};
  ASSERT_TRUE(main.CreateEx(0, CWnd::RegisterSimpleClass(L"VentoraErrorDialogTestMain"), L"Main",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0));
  app.SetMainWnd(&main);
  HWND owner = nullptr, active = nullptr;
  bool refusingEnabled = true;
  const DWORD uiThread = GetCurrentThreadId();
  std::thread driver([&] {
    HWND refusing = nullptr;
    for (int i = 0; i < 500 && refusing == nullptr; ++i, Sleep(10)) refusing = uitest::FindThreadDialog(uiThread);
    if (refusing == nullptr) return;
    uitest::Click(refusing, IDOK);
    HWND message = nullptr;
    for (int i = 0; i < 500 && message == nullptr; ++i, Sleep(10)) {
      HWND found = uitest::FindThreadDialog(uiThread);
      if (found != refusing) message = found;
      if (message == nullptr) {
        // EnumThreadWindows may list the refusing dialog first.
        HWND next = GetWindow(refusing, GW_HWNDPREV);
        if (next != nullptr && IsWindowVisible(next) && uitest::ClassOf(next) == L"#32770") message = next;
      }
    }
    if (message != nullptr) {
      owner = GetWindow(message, GW_OWNER);
      refusingEnabled = IsWindowEnabled(refusing) != FALSE;
      uitest::Click(message, IDOK);
      for (int i = 0; i < 500 && IsWindow(message) && IsWindowVisible(message); ++i) Sleep(10);
      Sleep(100);
      GUITHREADINFO info = {};
      info.cbSize = sizeof(info);
      if (GetGUIThreadInfo(uiThread, &info)) active = info.hwndActive;
    }
    uitest::Click(refusing, IDCANCEL);
  });
  RefusingDialog dialog;
  dialog.DoModal();
  driver.join();
  EXPECT_NE(owner, nullptr);
  EXPECT_NE(owner, main.m_hWnd) << "the message belongs to the dialog that shows it";
  EXPECT_FALSE(refusingEnabled);
  EXPECT_NE(active, main.m_hWnd) << "the dialog, not the window behind it, is active again";
  app.SetMainWnd(nullptr);
  main.DestroyWindow();
}

}  // namespace
