// The error dialog: which text a status shows, the code line, the Cancel
// button, and how each kind of message looks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/FailureTexts.h"
#include "admin-utility/ui/OperationReport.h"
#include "admin-utility/ui/SettingNames.h"
#include "basestation/core/ConfigMessage.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "framework/Resources.h"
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
  HICON icon = nullptr;
  std::wstring ok, cancel;  // the two buttons' texts
};

uitest::DialogWatcher* Watch(Seen& seen, int button) {
  return new uitest::DialogWatcher([&seen, button](HWND d) {
    seen.title = uitest::Text(d);
    seen.message = uitest::Text(GetDlgItem(d, IDC_ERROR_MESSAGE));
    seen.code = uitest::Text(GetDlgItem(d, IDC_ERROR_CODE));
    seen.codeVisible = IsWindowVisible(GetDlgItem(d, IDC_ERROR_CODE)) != FALSE;
    seen.labelVisible = IsWindowVisible(GetDlgItem(d, IDC_ERROR_CODE_LABEL)) != FALSE;
    seen.cancelVisible = IsWindowVisible(GetDlgItem(d, IDCANCEL)) != FALSE;
    seen.ok = uitest::Text(GetDlgItem(d, IDOK));
    seen.cancel = uitest::Text(GetDlgItem(d, IDCANCEL));
    seen.icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(d, IDC_ERROR_ICON), STM_GETICON, 0, 0));
    seen.hasIcon = seen.icon != nullptr;
    uitest::Click(d, button);
  });
}

// Each failure is told by what happened and what to do; what a status
// means can depend on what was being done (the caller's own message).
TEST(FailureTexts, EachStatusGetsTheTextThatTellsItsCause) {
  const struct {
    UINT context;
    StatusCode status;
    UINT text;
  } cases[] = {
      {IDS_ACCESS_FAILED, -16, IDS_WRONG_PASSWORD},
      {IDS_UPLOAD_FAILED, -16, IDS_WRONG_PASSWORD},
      {IDS_RESET_ACCESS_FAILED, -16, IDS_FAILURE_DEFAULT_PASSWORD},  // the user typed no password
      {IDS_ACCESS_FAILED, kNoMemoryErr, IDS_OUT_OF_MEMORY},
      {IDS_UPLOAD_FAILED, -6, IDS_FAILURE_NOT_SOFTWARE},
      {IDS_UPLOAD_FAILED, -15, IDS_FIRMWARE_FILE_TOO_LARGE},
      {IDS_UPLOAD_FAILED, -20, IDS_FAILURE_NOT_SOFTWARE},
      {IDS_ACCESS_FAILED, -6, IDS_ACCESS_FAILED},  // a damaged reply, not a file
      {IDS_UPLOAD_FAILED, kOpenFailedErr, IDS_FAILURE_FILE_UNREADABLE},
      {IDS_UPLOAD_FAILED, kSizeErr, IDS_FAILURE_FILE_UNREADABLE},
      {IDS_UPLOAD_FAILED, -29, IDS_FIRMWARE_WRONG_MODEL},  // the file the user chose
      {IDS_RESET_ACCESS_FAILED, -29, IDS_FAILURE_WRONG_MODEL},  // the built-in image
      {IDS_ACCESS_FAILED, -29, IDS_FAILURE_WRONG_MODEL},
      {IDS_ACCESS_FAILED, -22, IDS_FAILURE_MODEL_NOT_SUPPORTED},
      {IDS_ACCESS_FAILED, -28, IDS_FAILURE_ACCESS_DENIED},
      {IDS_ACCESS_FAILED, -23, IDS_FAILURE_BUSY},
      {IDS_ACCESS_FAILED, kEncryptionRefusedErr, IDS_FAILURE_ENCRYPTION_REFUSED},
      {IDS_ACCESS_FAILED, kTimeoutErr, IDS_FAILURE_NO_ANSWER},
      {IDS_ACCESS_FAILED, kNotConnectedErr, IDS_FAILURE_NO_ANSWER},
      {IDS_ACCESS_FAILED, -4, IDS_FAILURE_CONNECTION_LOST},
      {IDS_ACCESS_FAILED, -11, IDS_FAILURE_CONNECTION_LOST},
      {IDS_ACCESS_FAILED, kGenericErr, IDS_ACCESS_FAILED},
      {IDS_UPLOAD_FAILED, kGenericErr, IDS_UPLOAD_FAILED},
      {IDS_RESET_ACCESS_FAILED, kGenericErr, IDS_RESET_ACCESS_FAILED},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureTextId(c.context, c.status), c.text) << c.context << " " << c.status;
    EXPECT_FALSE(fw::LoadResString(FailureTextId(c.context, c.status)).empty()) << c.status;
    EXPECT_FALSE(fw::LoadResString(FailureReasonId(c.context, c.status)).empty()) << c.status;
  }
  EXPECT_EQ(FailureReasonId(IDS_RESET_ACCESS_FAILED, -16), static_cast<UINT>(IDS_REASON_DEFAULT_PASSWORD));
  EXPECT_EQ(FailureReasonId(IDS_ACCESS_FAILED, -29), static_cast<UINT>(IDS_REASON_WRONG_MODEL));
  EXPECT_EQ(FailureReasonId(IDS_ACCESS_FAILED, kGenericErr), static_cast<UINT>(IDS_REASON_FAILED));
}

TEST(ErrorDialog, ShowErrorPicksTheTextByStatusAndShowsTheCode) {
  struct Case {
    UINT context;
    StatusCode status;
    UINT text;
  } cases[] = {
      {IDS_ACCESS_FAILED, -16, IDS_WRONG_PASSWORD},
      {IDS_ACCESS_FAILED, kNoMemoryErr, IDS_OUT_OF_MEMORY},
      {IDS_ACCESS_FAILED, kGenericErr, IDS_ACCESS_FAILED},
      {IDS_UPLOAD_FAILED, -6, IDS_FAILURE_NOT_SOFTWARE},
  };
  for (const Case& c : cases) {
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
    EXPECT_EQ(ErrorDialog::ShowError(c.context, c.status), IDOK) << c.status;
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen()) << c.status;
    EXPECT_EQ(seen.message, fw::LoadResString(c.text)) << c.status;
    EXPECT_FALSE(seen.message.empty());
    EXPECT_EQ(seen.code, std::to_wstring(c.status));
    EXPECT_TRUE(seen.codeVisible && seen.labelVisible) << c.status;
    EXPECT_FALSE(seen.cancelVisible) << c.status;
  }
}

// An update refused before anything was sent, because the profiles the user
// changed are too large to send, says so in words, with its code.
TEST(ErrorDialog, ProfilesTooLargeToSendAreToldInWords) {
  Seen seen;
  std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
  EXPECT_EQ(ErrorDialog::ShowError(IDS_ACCESS_FAILED, kProfilesTooLargeErr), IDOK);
  watcher->Finish();
  ASSERT_TRUE(watcher->Seen());
  EXPECT_EQ(seen.message, L"The profiles are too large to be stored in the base station, so nothing was changed. "
                          L"Delete some profiles and try again.");
  EXPECT_EQ(seen.code, L"-6780");
  EXPECT_EQ(fw::LoadResString(FailureReasonId(IDS_ACCESS_FAILED, kProfilesTooLargeErr)),
            L"the profiles are too large");
}

// A setting the station refused is told as a refusal with the station's own
// code, whatever the number: in the message of a window's update and in the
// several-station report, where its advice comes once.
TEST(ErrorDialog, ARefusedSettingIsToldAsOneWithTheStationsCode) {
  const std::wstring refused = fw::LoadResString(IDS_FAILURE_SETTING_REFUSED);
  ASSERT_EQ(refused, L"The base station refused one of the settings. Check the settings you changed and try again.");
  std::vector<OperationReportLine> lines;
  for (StatusCode station = -1; station >= -29; --station) {
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
    ErrorDialog::ShowError(IDS_ACCESS_FAILED, SettingRefusedStatus(station));
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen()) << station;
    EXPECT_EQ(seen.message, refused) << station;
    EXPECT_EQ(seen.code, std::to_wstring(station));
    lines.push_back({L"Barn " + std::to_wstring(-station), L"10.0.0.2", ReportOutcome::kFailed,
                     SettingRefusedStatus(station)});
  }
  const std::wstring text = FormatOperationReport(lines, IDS_ACCESS_FAILED);
  EXPECT_NE(text.find(L"Barn 6 (10.0.0.2): not updated: a setting was refused (error -6)"), std::wstring::npos)
      << fw::WideToUtf8(text);
  EXPECT_NE(text.find(L"Barn 11 (10.0.0.2): not updated: a setting was refused (error -11)"), std::wstring::npos);
  const size_t advice = text.find(refused);
  ASSERT_NE(advice, std::wstring::npos);
  EXPECT_EQ(text.find(refused, advice + 1), std::wstring::npos) << "said once";
  EXPECT_EQ(text.find(fw::LoadResString(IDS_FAILURE_CONNECTION_LOST)), std::wstring::npos);
}

// A station's own number that falls in the range of refused settings was
// no refused setting: it is told as the station's error, in the message and
// in the report, and never as a refusal.
TEST(ErrorDialog, AStationsNumberInTheRefusalRangeIsToldAsItsError) {
  Seen seen;
  std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
  ErrorDialog::ShowError(IDS_ACCESS_FAILED, StationReplyStatus(-6950));
  watcher->Finish();
  ASSERT_TRUE(watcher->Seen());
  EXPECT_EQ(seen.message, L"The base station reported an error. Restart the base station, wait until its status "
                          L"light shows that it is ready, then try again.");
  EXPECT_EQ(seen.code, L"-6899");
  const std::wstring text = FormatOperationReport(
      {{L"Barn", L"10.0.0.2", ReportOutcome::kFailed, StationReplyStatus(-6950)}}, IDS_UPLOAD_FAILED);
  EXPECT_EQ(text, L"Some of the base stations could not be updated:\r\n\r\n"
                  L"Barn (10.0.0.2): not updated: an error occurred (error -6899)\r\n\r\n"
                  L"The base station reported an error. Restart the base station, wait until its status light "
                  L"shows that it is ready, then try again.");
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
    EXPECT_TRUE(seen.hasIcon) << "questions carry the question icon";
    EXPECT_FALSE(seen.codeVisible || seen.labelVisible);
    EXPECT_TRUE(seen.cancelVisible);
  }
}

// Messages by kind, as a Windows user knows them: a refused entry is a
// warning and a failure an error, both under the program's name; a
// question has Yes and No and the question icon (with Cancel and no error
// code a message asks something); something the user asked to see has the
// information icon; the framework's own boxes come the same way.
TEST(ErrorDialog, EachKindOfMessageHasItsTitleIconAndButtons) {
  const std::wstring program = AfxGetAppName(), note = fw::LoadResString(IDS_NOTE);
  const std::wstring yes = L"&Yes", no = L"&No", ok = L"OK";
  struct Case {
    const char* name;
    std::function<INT_PTR()> show;
    const std::wstring& title;
    LPCWSTR icon;
    std::wstring okText;   // empty: OK
    bool cancelShown;
    bool codeShown;
  } cases[] = {
      {"a field refused", [] { return ErrorDialog::ShowMessage(IDS_NO_ADDRESS); }, program, IDI_WARNING, ok, false,
       false},
      {"a failure", [] { return ErrorDialog::ShowError(IDS_ACCESS_FAILED, kGenericErr); }, program, IDI_ERROR, ok,
       false, true},
      {"a failure with its code", [] { return ErrorDialog::ShowMessage(IDS_ACCESS_FAILED, kGenericErr, TRUE); },
       program, IDI_ERROR, ok, true, true},
      {"a question", [] { return ErrorDialog::Ask(IDS_NOTE, IDS_ASK_RESTART, TRUE); }, note, IDI_QUESTION, yes, true,
       false},
      {"a message with Cancel and no code",
       [] { return ErrorDialog::ShowMessage(IDS_ASK_RESTART, 0, TRUE); }, program, IDI_QUESTION, yes, true, false},
      {"a formatted question",
       [] { return ErrorDialog::ShowMessageFormatted(IDS_TEST_FORMAT, 0, TRUE, 2, L"two"); }, program,
       IDI_QUESTION, yes, true, false},
      {"something to see", [] { return ErrorDialog::Ask(IDS_NOTE, IDS_ASK_RESTART, FALSE); }, note, IDI_INFORMATION,
       ok, false, false},
      {"the framework's question", [] { return static_cast<INT_PTR>(AfxMessageBox(L"Go on?", MB_YESNO)); }, program,
       IDI_QUESTION, yes, true, false},
  };
  fw::SetMessageBoxHandler(&ErrorDialog::ShowFrameworkMessage);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seen seen;
    std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDOK));
    const INT_PTR answer = c.show();
    watcher->Finish();
    ASSERT_TRUE(watcher->Seen());
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, c.icon));
    EXPECT_EQ(seen.ok, c.okText);
    EXPECT_EQ(seen.cancelVisible, c.cancelShown);
    if (c.cancelShown) {
      EXPECT_EQ(seen.cancel, c.okText == yes ? no : L"Cancel");
    }
    EXPECT_EQ(seen.codeVisible, c.codeShown);
    EXPECT_EQ(answer, std::string(c.name) == "the framework's question" ? IDYES : IDOK);
  }
  fw::SetMessageBoxHandler(nullptr);
}

// Every question carries the question icon; asking again and again must
// not leave one more icon behind each time.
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

// The several-station report: what went wrong first, each station with the
// reason in words and its code, then what to do, once per kind of failure.
TEST(OperationReport, PutsFailuresFirstAndTellsWhatToDoOnce) {
  const std::vector<OperationReportLine> lines = {
      {L"Attic", L"10.0.0.1", ReportOutcome::kDone, kNoErr},
      {L"Barn", L"10.0.0.2", ReportOutcome::kFailed, -16},
      {L"Cellar", L"10.0.0.3", ReportOutcome::kNotAttempted, kCanceledErr},
      {L"Den", L"10.0.0.4", ReportOutcome::kFailed, -29},
      {L"Eaves", L"10.0.0.5", ReportOutcome::kFailed, -16},
      {L"Forge", L"10.0.0.6", ReportOutcome::kCancelled, kCanceledErr},
  };
  const std::wstring text = FormatOperationReport(lines, IDS_UPLOAD_FAILED);
  const std::wstring barn = fw::FormatResString(IDS_MULTI_REPORT_LINE_FAILED, L"Barn", L"10.0.0.2",
                                                fw::LoadResString(IDS_REASON_PASSWORD).c_str(), -16);
  const std::wstring den = fw::FormatResString(IDS_MULTI_REPORT_LINE_FAILED, L"Den", L"10.0.0.4",
                                               fw::LoadResString(IDS_REASON_WRONG_MODEL).c_str(), -29);
  const std::wstring forge = fw::FormatResString(IDS_MULTI_REPORT_LINE_CANCELLED, L"Forge", L"10.0.0.6");
  const std::wstring cellar = fw::FormatResString(IDS_MULTI_REPORT_LINE_SKIPPED, L"Cellar", L"10.0.0.3");
  const std::wstring attic = fw::FormatResString(IDS_MULTI_REPORT_LINE_OK, L"Attic", L"10.0.0.1");
  EXPECT_EQ(text.find(fw::LoadResString(IDS_MULTI_REPORT_FAILED)), 0u);
  // Failed, cancelled part-way, not attempted, done.
  size_t last = 0;
  for (const std::wstring& line : {barn, den, forge, cellar, attic}) {
    const size_t at = text.find(line);
    ASSERT_NE(at, std::wstring::npos) << fw::WideToUtf8(line);
    EXPECT_GT(at, last) << fw::WideToUtf8(line);
    last = at;
  }
  const std::wstring password = fw::LoadResString(IDS_WRONG_PASSWORD);
  const size_t advice = text.find(password);
  ASSERT_NE(advice, std::wstring::npos);
  EXPECT_EQ(text.find(password, advice + 1), std::wstring::npos) << "said once for two stations";
  EXPECT_NE(text.find(fw::LoadResString(IDS_FIRMWARE_WRONG_MODEL)), std::wstring::npos);
  EXPECT_GT(advice, last) << "the lines first, then what to do";

  const std::wstring done =
      FormatOperationReport({{L"Attic", L"10.0.0.1", ReportOutcome::kDone, kNoErr}}, IDS_ACCESS_FAILED);
  EXPECT_EQ(done, fw::LoadResString(IDS_MULTI_REPORT_ALL_DONE) + L"\r\n\r\n" + attic);
}

// Configure Multiple says what each station kept of its own, once some
// station was written.
TEST(OperationReport, TellsWhatTheStationsThatWereDoneGot) {
  const std::wstring kept = fw::LoadResString(IDS_MULTI_REPORT_IDENTITY_KEPT);
  const std::wstring attic = fw::FormatResString(IDS_MULTI_REPORT_LINE_OK, L"Attic", L"10.0.0.1");
  EXPECT_EQ(FormatOperationReport({{L"Attic", L"10.0.0.1", ReportOutcome::kDone, kNoErr}}, IDS_ACCESS_FAILED,
                                  IDS_MULTI_REPORT_IDENTITY_KEPT),
            fw::LoadResString(IDS_MULTI_REPORT_ALL_DONE) + L"\r\n\r\n" + attic + L"\r\n\r\n" + kept);
  EXPECT_EQ(FormatOperationReport({{L"Barn", L"10.0.0.2", ReportOutcome::kFailed, -16}}, IDS_ACCESS_FAILED,
                                  IDS_MULTI_REPORT_IDENTITY_KEPT)
                .find(kept),
            std::wstring::npos)
      << "nothing was written";
}

// A station that refused a setting took the others and restarted: it is
// reported as updated, with what it refused named as the window labels it
// and each with the station's own code; "not updated" only where nothing
// was written.
TEST(OperationReport, AStationThatRefusedSettingsIsUpdatedButForThem) {
  const OperationReportLine oddValues = {L"Odd Values", L"10.0.0.7", ReportOutcome::kDoneButRefused,
                                         SettingRefusedStatus(-13),
                                         {{FourCC("raCh"), -13}, {FourCC("raI1"), -6}}};
  const OperationReportLine attic = {L"Attic", L"10.0.0.1", ReportOutcome::kDone, kNoErr};
  const std::wstring kept = fw::LoadResString(IDS_MULTI_REPORT_IDENTITY_KEPT);
  EXPECT_EQ(FormatOperationReport({attic, oddValues}, IDS_ACCESS_FAILED, IDS_MULTI_REPORT_IDENTITY_KEPT),
            L"Every base station was updated, but some refused settings:\r\n\r\n"
            L"Odd Values (10.0.0.7): updated, except for the settings it refused: Channel (error -13), raI1 (error "
            L"-6)\r\n"
            L"Attic (10.0.0.1): done\r\n\r\n" +
                kept +
                L"\r\n\r\n"
                L"A base station that refused a setting took the others and kept its own value for that one. Open "
                L"its configuration, choose a value it accepts and update it.");

  // Beside a station that was not updated at all, that one comes first and
  // the report says some were not updated.
  const std::wstring mixed = FormatOperationReport(
      {oddValues, {L"Barn", L"10.0.0.2", ReportOutcome::kFailed, -16}}, IDS_ACCESS_FAILED);
  EXPECT_EQ(mixed.find(L"Some of the base stations could not be updated:\r\n\r\nBarn (10.0.0.2): not updated"), 0u)
      << fw::WideToUtf8(mixed);
  EXPECT_NE(mixed.find(L"Odd Values (10.0.0.7): updated, except"), std::wstring::npos);
}

// A station that stored the write but refused its restart is told so, with
// its code for the restart and the settings it refused, if any; it was
// written, so what every written station got is said too.
TEST(OperationReport, AStationThatRefusedToRestartStoredTheSettings) {
  const OperationReportLine stored = {L"Loft", L"10.0.0.8", ReportOutcome::kStoredNotRestarted, -13};
  const OperationReportLine storedButChannel = {L"Odd Values", L"10.0.0.7", ReportOutcome::kStoredNotRestarted,
                                                -22, {{FourCC("raCh"), -13}}};
  const OperationReportLine attic = {L"Attic", L"10.0.0.1", ReportOutcome::kDone, kNoErr};
  const std::wstring kept = fw::LoadResString(IDS_MULTI_REPORT_IDENTITY_KEPT);
  const std::wstring restart =
      L"A base station that refused to restart holds the new settings but puts them to use only when it restarts. "
      L"Select it and choose Restart from the Base Station menu.";
  EXPECT_EQ(FormatOperationReport({attic, stored}, IDS_ACCESS_FAILED, IDS_MULTI_REPORT_IDENTITY_KEPT),
            L"Every base station stored the new settings, but some refused to restart:\r\n\r\n"
            L"Loft (10.0.0.8): stored the new settings but refused to restart (error -13)\r\n"
            L"Attic (10.0.0.1): done\r\n\r\n" +
                kept + L"\r\n\r\n" + restart);
  const std::wstring both = FormatOperationReport({storedButChannel}, IDS_ACCESS_FAILED);
  EXPECT_EQ(both, L"Every base station stored the new settings, but some refused to restart:\r\n\r\n"
                  L"Odd Values (10.0.0.7): stored the new settings, except for the settings it refused: Channel "
                  L"(error -13); then refused to restart (error -22)\r\n\r\n" +
                      restart + L"\r\n\r\n" + fw::LoadResString(IDS_MULTI_REPORT_REFUSED_ADVICE));
  // Beside a station that was not updated, that one comes first.
  const std::wstring mixed =
      FormatOperationReport({stored, {L"Barn", L"10.0.0.2", ReportOutcome::kFailed, -16}}, IDS_ACCESS_FAILED);
  EXPECT_EQ(mixed.find(L"Some of the base stations could not be updated:\r\n\r\nBarn (10.0.0.2): not updated"), 0u)
      << fw::WideToUtf8(mixed);
  EXPECT_GT(mixed.find(L"Loft (10.0.0.8): stored"), mixed.find(L"Barn"));
}

// A setting is named by the words the configuration window shows for it,
// without the access-key mark or colon; one the window shows under no label
// of its own by its code.
TEST(SettingNames, SettingsAreNamedAsTheWindowLabelsThem) {
  const struct {
    const char* code;
    const wchar_t* name;
  } cases[] = {
      {"raCh", L"Channel"},                                       // the label before its list
      {"waD2", L"DNS Servers"},                                   // the label before the first of two fields
      {"raCl", L"Create a closed network"},                       // a check box's own text
      {"raNA", L"Share a single IP address (using DHCP & NAT)"},  // "&&" is an ampersand
      {"ntSV", L"Set Date & Time Automatically"},
      {"pmTa", L"Port Mapping"},                                  // a list with a tab of its own
      {"syPW", L"Base Station Password"},                         // set in a dialog of its own
      {"raAu", L"Primary RADIUS Server Port"},                    // a field of two dialogs, named by both
      {"raI1", L"raI1"},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingName(PropertyCodeFromText(c.code)), c.name) << c.code;
  // Two settings under the same words are said once.
  EXPECT_EQ(RefusedSettingsText({{FourCC("waD1"), -13}, {FourCC("waD2"), -13}, {FourCC("raCh"), -6}}),
            L"DNS Servers (error -13), Channel (error -6)");
}

TEST(OperationReport, ManyStationsAreCountedPastTheLastLine) {
  std::vector<OperationReportLine> lines;
  for (int i = 0; i < 20; ++i)
    lines.push_back({L"Station " + std::to_wstring(i), L"10.0.0.9", ReportOutcome::kFailed, -16});
  lines.push_back({L"Done", L"10.0.0.10", ReportOutcome::kDone, kNoErr});
  const std::wstring text = FormatOperationReport(lines, IDS_ACCESS_FAILED);
  EXPECT_NE(text.find(L"Station 15 "), std::wstring::npos);
  EXPECT_EQ(text.find(L"Station 16 "), std::wstring::npos);
  EXPECT_NE(text.find(fw::FormatResString(IDS_MULTI_REPORT_MORE, 5)), std::wstring::npos);
}

// Once the program hands the framework its message dialog, the framework's
// OK, OK/Cancel and Yes/No boxes are that dialog; other kinds stay the
// system's.
TEST(ErrorDialog, TakesTheFrameworksMessageBoxes) {
  fw::SetMessageBoxHandler(&ErrorDialog::ShowFrameworkMessage);
  Seen seen;
  std::unique_ptr<uitest::DialogWatcher> watcher(Watch(seen, IDCANCEL));
  EXPECT_EQ(AfxMessageBox(L"Keep going?", MB_OKCANCEL | MB_ICONERROR), IDCANCEL);
  watcher->Finish();
  ASSERT_TRUE(watcher->Seen());
  EXPECT_EQ(seen.message, L"Keep going?");
  EXPECT_EQ(seen.title, AfxGetAppName());
  EXPECT_TRUE(seen.cancelVisible);
  EXPECT_TRUE(seen.hasIcon);

  bool ours = true;
  uitest::DialogWatcher system([&ours](HWND d) {
    ours = GetDlgItem(d, IDC_ERROR_MESSAGE) != nullptr;
    uitest::Click(d, IDNO);
  });
  EXPECT_EQ(AfxMessageBox(L"Yes, no or cancel?", MB_YESNOCANCEL), IDNO);
  system.Finish();
  EXPECT_FALSE(ours);
  fw::SetMessageBoxHandler(nullptr);
}

}  // namespace
