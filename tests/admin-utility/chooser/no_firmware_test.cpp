// A copy of the Admin Utility built without base-station software: where it
// would offer or send its built-in image it says that it has none, names the
// station, and asks nothing first.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ChooserTestSupport.h"
#include "framework/Strings.h"

using namespace choosertest;

namespace {

class NoBuiltInSoftware : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareLoopbackChooser(); }

  // The texts of every dialog the command shows, each answered with OK.
  std::vector<std::wstring> Shown(ChooserWindow& w, UINT command) {
    std::vector<std::wstring> shown;
    const DWORD thread = GetCurrentThreadId();
    Driver driver([&] {
      for (;;) {
        HWND dialog = FindDialog(thread, w.hwnd, AnyDialog, 3000);
        if (dialog == nullptr) return;
        shown.push_back(DialogTexts(dialog));
        if (GetDlgItem(dialog, IDC_PASSWORD) != nullptr) EnterPassword(dialog, L"secret");
        else Press(dialog, IDOK);
        guitest::WaitUntilGone(dialog);
      }
    });
    PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 30000));
    PumpPending();
    return shown;
  }
};

bool Says(const std::wstring& shown, const std::wstring& text) { return shown.find(text) != std::wstring::npos; }

TEST_F(NoBuiltInSoftware, UploadDefaultSoftwareSaysSoAndNamesTheStation) {
  ChooserWindow w;
  w.Found(Resolved("Garden Station", 1, "127.0.0.1", 0x10, 102));
  w.Select({0});
  const std::vector<std::wstring> shown = Shown(w, ID_STATION_UPLOAD_DEFAULT);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(Says(shown[0], L"This copy of the Ventora Admin Utility has no built-in software for the base station "
                             L"\"Garden Station\". To update the base station, choose Upload Software... and a "
                             L"software file for it."))
      << shown[0];
  EXPECT_EQ(w->Stations()[0]->m_accessPassword, "");
}

// A station in the reset state is asked about first (its question is about
// what it needs), then told that this copy cannot help; nothing is sent.
TEST_F(NoBuiltInSoftware, AResetStationHearsThatThereIsNoSoftwareToGiveIt) {
  ChooserWindow w;
  w.Found(Probed("Reset", "127.0.0.1", 0x20, kStationStateReset));
  w.Select({0});
  const std::vector<std::wstring> shown = Shown(w, IDC_CONFIGURE);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(Says(shown[1], L"has no built-in software for the base station \"Reset\"")) << shown[1];
}

}  // namespace
