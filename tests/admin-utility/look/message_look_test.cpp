// How the one message dialog looks, for each kind the program shows: its
// icon, its text and code without gaps, its buttons in the middle below,
// and the whole centred over the window it belongs to, at this run's DPI.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ChooserTestSupport.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/OperationReport.h"
#include "admin-utility/ui/SettingNames.h"
#include "admin-utility/ui/SettingRefusals.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"
#include "framework/Strings.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowCapture.h"

using namespace choosertest;

namespace {

// Finds the control's rectangle in screen coordinates and turns it into the dialog's client
// coordinates; MapWindowPoints with a count of 2 treats the RECT as its top-left and bottom-right
// points, so both corners move.
RECT ClientRectIn(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// What the test saw of one message.
struct Look {
  // Set only by the watching thread once it has found the message dialog; the test stops on a
  // false value, because then every other field is still zero.
  bool found = false;
  HICON icon = nullptr;
  RECT window{}, client{}, iconRect{}, text{}, label{}, code{}, ok{}, cancel{};
  bool codeShown = false, cancelShown = false;
  guitest::TextFit textFit;
  // After MapDialogRect, right is the width of 7 horizontal units and bottom the height of 7
  // vertical units, and the test uses them as the dialog's margins.
  RECT dialogUnits{};  // 7 x 7 dialog units, in pixels
};

// One kind of message: how to show it, which shared system icon it must carry, and whether its
// code line and Cancel button must be visible.
struct Kind {
  const wchar_t* name;
  std::function<INT_PTR()> show;
  LPCWSTR systemIcon;
  bool code;
  bool cancel;
};

// Built once and kept static, so the reference stays valid for every call; it has one line for
// each outcome, so the report shows every kind of line.
const std::vector<OperationReportLine>& ReportLines() {
  static const std::vector<OperationReportLine> lines = {
      {L"Attic", L"10.0.0.1", ReportOutcome::kDone, kNoErr},
      {L"Eaves", L"10.0.0.5", ReportOutcome::kDoneButRefused, SettingRefusedStatus(-13),
       {{FourCC("raCh"), -13}, {FourCC("raMu"), -13}}},
      {L"Barn", L"10.0.0.2", ReportOutcome::kFailed, -16},
      {L"Loft", L"10.0.0.8", ReportOutcome::kStoredNotRestarted, -13},
      {L"Cellar", L"10.0.0.3", ReportOutcome::kCancelled, kCanceledErr},
      {L"Den", L"10.0.0.4", ReportOutcome::kNotAttempted, kCanceledErr}};
  return lines;
}

class MessageLook : public ::testing::Test {
 protected:
  // Runs once, before any chooser exists: Winsock is started and the chooser's probe target is set
  // before the first ChooserWindow is made.
  static void SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    ChooserDialog::SetProbeTarget("127.255.255.255");
  }

  // Shows a message over the chooser and looks at it from another thread.
  static Look Show(ChooserWindow& owner, const Kind& kind) {
    Look look;
    // The chooser is brought to the front and made active so the message takes it as its owner;
    // PumpPending lets the activation messages arrive before the message is shown.
    SetForegroundWindow(owner.hwnd);
    SetActiveWindow(owner.hwnd);
    PumpPending();
    const DWORD ui = GetCurrentThreadId();
    // The driver is set up before show() runs, because show() stays in the dialog's modal loop on
    // this thread until the driver presses OK.
    Driver driver([&] {
      HWND d = FindDialog(ui, owner.hwnd, WithControl(IDC_ERROR_MESSAGE));
      // No dialog found yet: this pass records nothing.
      if (d == nullptr) return;
      look.found = true;
      Sleep(200);  // painted
      look.icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(d, IDC_ERROR_ICON), STM_GETICON, 0, 0));
      GetWindowRect(d, &look.window);
      GetClientRect(d, &look.client);
      look.iconRect = ClientRectIn(d, IDC_ERROR_ICON);
      look.text = ClientRectIn(d, IDC_ERROR_MESSAGE);
      look.label = ClientRectIn(d, IDC_ERROR_CODE_LABEL);
      look.code = ClientRectIn(d, IDC_ERROR_CODE);
      look.ok = ClientRectIn(d, IDOK);
      look.cancel = ClientRectIn(d, IDCANCEL);
      look.codeShown = IsWindowVisible(GetDlgItem(d, IDC_ERROR_CODE)) != FALSE;
      look.cancelShown = IsWindowVisible(GetDlgItem(d, IDCANCEL)) != FALSE;
      look.textFit = guitest::MeasureTextFit(GetDlgItem(d, IDC_ERROR_MESSAGE));
      // MapDialogRect converts this rectangle in place from dialog units to the dialog's pixels.
      look.dialogUnits = RECT{0, 0, 7, 7};
      MapDialogRect(d, &look.dialogUnits);
      guitest::KeepPicture(guitest::CaptureWindow(d), std::wstring(L"message-") + kind.name);
      Press(d, IDOK);
    });
    // Blocks until the driver's Press(IDOK) ends the dialog; PumpUntil then waits, for up to 10000
    // ms, until the driver has finished.
    kind.show();
    PumpUntil([&] { return driver.Done(); }, 10000);
    return look;
  }
};

TEST_F(MessageLook, EachKindShowsItsIconTextCodeAndButtonsCentredOverItsOwner) {
  const Kind kinds[] = {
      {L"error", [] { return ErrorDialog::ShowError(IDS_ACCESS_FAILED, kTimeoutErr); }, IDI_ERROR, true, false},
      {L"message", [] { return ErrorDialog::ShowMessage(IDS_USER_INFO_MISSING); }, IDI_WARNING, false, false},
      {L"question", [] { return ErrorDialog::Ask(IDS_NOTE, IDS_ASK_RESTART, TRUE); }, IDI_QUESTION, false, true},
      {L"confirmation", [] { return ErrorDialog::ShowMessage(IDS_ASK_USE_ROUTER, 0, TRUE); }, IDI_QUESTION, false,
       true},
      {L"report", [] { return ShowOperationReport(ReportLines(), IDS_ACCESS_FAILED); }, IDI_WARNING, false, false},
      {L"short", [] { return ErrorDialog::ShowMessage(IDS_NO_ADDRESS); }, IDI_WARNING, false, false},
      {L"partly refused",
       [] {
         return ErrorDialog::ShowMessageFormatted(IDS_UPDATED_BUT_REFUSED, -13, FALSE,
                                                  RefusedSettingsText({{FourCC("raCh"), -13}}).c_str());
       },
       IDI_ERROR, true, false},
      {L"stored, not restarted", [] { return ErrorDialog::ShowMessage(IDS_STORED_NOT_RESTARTED, -13); }, IDI_ERROR,
       true, false},
      {L"stored but refused, not restarted",
       [] {
         return ErrorDialog::ShowMessageFormatted(
             IDS_STORED_BUT_REFUSED_NOT_RESTARTED, -13, FALSE,
             RefusedSettingsText({{FourCC("raCh"), -12}, {FourCC("syCt"), -12}}).c_str());
       },
       IDI_ERROR, true, false},
      {L"station error", [] { return ErrorDialog::ShowError(IDS_ACCESS_FAILED, StationReplyStatus(-6950)); },
       IDI_ERROR, true, false},
      {L"named",
       [] {
         return ErrorDialog::ShowMessageFormatted(IDS_MULTI_WINDOW_OPEN, 0, FALSE,
                                                  L"Gartenh\u00e4uschen am M\u00fchlbach");
       },
       IDI_WARNING, false, false},
      {L"file value refused",
       [] {
         BaseStation r;
         r.raCh = 999;
         const RefusedSetting refused{SettingFault::kChannelNotOffered, FourCC("raCh")};
         return ErrorDialog::ShowMessageText(fw::FormatResString(IDS_MULTI_FILE_VALUE_REFUSED,
                                                                 SettingName(refused.code).c_str(), L"Odd Values",
                                                                 RefusedSettingMessage(refused, r).c_str()));
       },
       IDI_WARNING, false, false},
      {L"file value of a dialog refused",
       [] {
         const RefusedSetting refused{SettingFault::kRadiusPortInvalid, FourCC("raAu")};
         return ErrorDialog::ShowMessageText(fw::FormatResString(IDS_MULTI_FILE_VALUE_REFUSED,
                                                                 SettingName(refused.code).c_str(), L"Odd Values",
                                                                 RefusedSettingMessage(refused, BaseStation()).c_str()));
       },
       IDI_WARNING, false, false},
      {L"no password", [] { return ErrorDialog::ShowMessage(IDS_STATION_PASSWORD_MISSING); }, IDI_WARNING, false,
       false},
  };
  // The owner's rectangle is read once, and every kind is checked against it.
  ChooserWindow owner;
  ASSERT_NE(owner.hwnd, nullptr);
  RECT ownerRect;
  GetWindowRect(owner.hwnd, &ownerRect);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(fw::WideToUtf8(kind.name));
    const Look look = Show(owner, kind);
    ASSERT_TRUE(look.found);

    EXPECT_EQ(look.icon, LoadIconW(nullptr, kind.systemIcon));
    EXPECT_EQ(look.codeShown, kind.code);
    EXPECT_EQ(look.cancelShown, kind.cancel);

    // Centred over the chooser.
    EXPECT_LE(abs((look.window.left + look.window.right) - (ownerRect.left + ownerRect.right)), 2);
    EXPECT_LE(abs((look.window.top + look.window.bottom) - (ownerRect.top + ownerRect.bottom)), 2);

    // The icon in the corner, the text beside it, whole and no taller than
    // it needs (a short one level with the icon's middle).
    const int margin = look.dialogUnits.right;
    // The icon sits one margin in from the left and one vertical margin down. For example, if 7
    // units map to 11 pixels across, iconRect.left must be 11.
    EXPECT_EQ(look.iconRect.left, margin);
    EXPECT_EQ(look.iconRect.top, look.dialogUnits.bottom);
    EXPECT_GT(look.text.left, look.iconRect.right);
    EXPECT_TRUE(look.textFit.fits) << guitest::Describe(look.textFit);
    // The text control is exactly as tall as its text needs, so no blank band is left under it.
    EXPECT_EQ(look.text.bottom - look.text.top, look.textFit.needed.cy);
    if (look.textFit.needed.cy < look.iconRect.bottom - look.iconRect.top) {
      // Only a text shorter than the icon is centred on it. The doubled sums must match within 1,
      // which is half a pixel.
      EXPECT_LE(abs((look.text.top + look.text.bottom) - (look.iconRect.top + look.iconRect.bottom)), 1);
    }

    // The code right under the text, its value right after its label.
    int above = std::max(look.text.bottom, look.iconRect.bottom);
    if (kind.code) {
      EXPECT_GE(look.label.top, look.text.bottom);
      EXPECT_LE(look.label.top - look.text.bottom, margin);
      EXPECT_EQ(look.label.left, look.text.left);
      EXPECT_EQ(look.code.top, look.label.top);
      // code.left > label.right - 1 means code.left >= label.right: the value may touch its label
      // but never overlap it.
      EXPECT_GT(look.code.left, look.label.right - 1);
      EXPECT_LE(look.code.left - look.label.right, margin);
      above = std::max(above, static_cast<int>(look.label.bottom));
    }

    // The buttons a little below, as a row in the middle, and the dialog
    // ends a margin below them: no empty band anywhere.
    EXPECT_GE(look.ok.top - above, margin);
    // The gap above the buttons is at least one margin and at most two margins.
    EXPECT_LE(look.ok.top - above, 2 * margin);
    const int rowLeft = look.ok.left, rowRight = kind.cancel ? look.cancel.right : look.ok.right;
    // client.left is 0, so client.right is the doubled centre of the client area; the button row's
    // doubled centre may differ from it by at most 1.
    EXPECT_LE(abs((rowLeft + rowRight) - look.client.right), 1);
    if (kind.cancel) {
      EXPECT_EQ(look.cancel.top, look.ok.top);
      EXPECT_GT(look.cancel.left, look.ok.right);
    }
    // The dialog ends exactly 7 vertical dialog units below the OK button.
    EXPECT_EQ(look.client.bottom - look.ok.bottom, look.dialogUnits.bottom);
  }
}

}  // namespace
