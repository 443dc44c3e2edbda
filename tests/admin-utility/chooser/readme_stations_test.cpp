// The README's first command as its user meets it: the chooser on the PC
// side of tests/net/two-hosts.sh, the stations of tools/run-stations.sh on
// the other. A station chosen by its name opens as that station, and the
// restart countdown after an Update runs on its row alone.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../support/CoreLockWatch.h"
#include "ChooserTestSupport.h"
#include "StationControl.h"
#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/app/ConfigPages.h"
#include "framework/Strings.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"

using namespace choosertest;

namespace {

const char kLivingRoomControl[] = "10.77.0.2:5391";

bool IsMessage(HWND h) { return GetDlgItem(h, IDC_ERROR_MESSAGE) != nullptr; }

// The messages the UI thread shows until none comes for a while, each
// answered with `button`.
std::vector<std::wstring> Answer(DWORD thread, HWND except, int button) {
  std::vector<std::wstring> texts;
  for (DWORD wait = 3000;; wait = 500) {
    HWND box = FindDialog(thread, except, IsMessage, wait);
    if (box == nullptr) return texts;
    texts.push_back(Text(GetDlgItem(box, IDC_ERROR_MESSAGE)));
    Press(box, button);
  }
}

// A command of `window` while `answer` plays the user in what it shows.
void RunCommand(HWND window, UINT command, const std::function<void(DWORD thread)>& answer) {
  const DWORD thread = GetCurrentThreadId();
  Driver driver([&] { answer(thread); });
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
  // The body's own waits are bounded; a loaded machine may need all of them.
  EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 240000));
  PumpPending();
}

class ReadmeStations : public ::testing::Test {
 protected:
  CoreLockWatch lockWatch;
  void SetUp() override {
    if (std::getenv("VENTORA_README_STATIONS") == nullptr) GTEST_SKIP() << "needs tools/run-stations.sh beside it";
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                              ICC_BAR_CLASSES | ICC_INTERNET_CLASSES};
    InitCommonControlsEx(&icc);
    PlatformInstall(Win32PlatformSupport());
    ASSERT_EQ(ServiceLayer_Initialize(0, 512), 0);
    ChooserDialog::SetProbeTarget("10.77.0.255");
  }
  void TearDown() override {
    if (std::getenv("VENTORA_README_STATIONS") == nullptr) return;
    ServiceLayer_Finalize();
    PlatformInstall(nullptr);
    WSACleanup();
  }
};

TEST_F(ReadmeStations, EachOpensAsItselfAndCountsDownOnItsOwnRow) {
  gWrittenByAdminUtility = 1;
  gDefaultProfileName = "untitled";
  ChooserWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  ASSERT_TRUE(PumpUntil(
      [&] { return w.RowOf(L"Living Room") >= 0 && w.RowOf(L"Workshop") >= 0 && w.RowOf(L"Boathouse") >= 0; },
      30000))
      << ::testing::PrintToString(w.Rows());
  const std::wstring workshopAddress = w.Cell(w.RowOf(L"Workshop"), 1);
  w.Select({w.RowOf(L"Living Room")});

  // The factory password fails quietly; the station's own is asked for,
  // under the station's name.
  std::wstring prompt;
  RunCommand(w.hwnd, IDC_CONFIGURE, [&](DWORD thread) {
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD), 30000);
    ASSERT_NE(password, nullptr);
    prompt = Text(GetDlgItem(password, IDC_PASSWORD_PROMPT));
    EnterPassword(password, L"sesame");
    Answer(thread, w.hwnd, IDCANCEL);
  });
  EXPECT_EQ(prompt, L"Enter the password for \"Living Room\":");
  ConfigDialog* dialog = OpenWindow();
  ASSERT_NE(dialog, nullptr);
  HWND window = dialog->m_hWnd;
  EXPECT_EQ(Text(window), L"Configure \"Living Room\" Base Station");
  EXPECT_EQ(dialog->Edited().syNm, "Living Room");
  EXPECT_EQ(dialog->Edited().raNm, "Living Room Net");

  // One change, then Update: the station takes it and restarts, and the
  // countdown runs on its row, not on the others'.
  dialog->Sheet().SetActivePage(dialog->GetPage(kConfigPageVentora));
  PumpPending();
  HWND ventora = dialog->GetPage(kConfigPageVentora)->m_hWnd;
  SendMessageW(GetDlgItem(ventora, IDC_VP_LOCATION), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Front room"));
  std::vector<std::wstring> questions;
  RunCommand(window, IDOK, [&](DWORD thread) { questions = Answer(thread, window, IDOK); });
  EXPECT_TRUE(questions.empty()) << fw::WideToUtf8(questions.empty() ? L"" : questions[0]);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 20000));
  EXPECT_TRUE(PumpUntil([&] { return w.Cell(w.RowOf(L"Living Room"), 1).compare(0, 13, L"Restarting...") == 0; },
                        5000));
  EXPECT_EQ(w.Cell(w.RowOf(L"Workshop"), 1), workshopAddress);
  EXPECT_EQ(w.Cell(w.RowOf(L"Boathouse"), 1), L"10.77.0.3");
  const std::string store = StationControl::Send(kLivingRoomControl, "store");
  EXPECT_NE(store.find("73794c6f " + StationControl::Hex({'F', 'r', 'o', 'n', 't', ' ', 'r', 'o', 'o', 'm'})),
            std::string::npos)
      << store;
}

}  // namespace
