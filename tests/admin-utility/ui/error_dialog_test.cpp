// The error dialog: which text a status shows, the code line, the Cancel
// button and the note icon of questions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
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

}  // namespace
