// The base-station options end to end, under Wine against the simulated
// station on the namespace's loopback: the station is read, one option is
// changed in the options dialog, "Update" writes it, and the station's
// store shows exactly that change (beside the writer's mark).
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "StationControl.h"

using namespace configtest;

namespace {

class OptionsStation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    PrepareProcess();
  }
};

BOOL CALLBACK FindById(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<int, HWND>*>(param);
  if (GetDlgCtrlID(child) != search->first) return TRUE;
  search->second = child;
  return FALSE;
}

TEST_F(OptionsStation, OneOptionReachesTheStationAlone) {
  StationControl::Reset("refuse_after_restart=0");
  StationControl::Set("waNM", {0});
  const auto before = StationControl::Store();
  BaseStation record = ReadSimulatedStation();
  ConfigWindow w(&record, IDCANCEL, nullptr);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPageVentora));
  PumpPending();
  Command(w.PageWindow(kConfigPageVentora), IDC_VP_OPTIONS, [&](DWORD thread) {
    HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_OPT_SHEET));
    ASSERT_NE(dialog, nullptr);
    std::pair<int, HWND> search{IDC_OPT_REMOTE_CONFIG, nullptr};
    EnumChildWindows(dialog, &FindById, reinterpret_cast<LPARAM>(&search));
    ASSERT_NE(search.second, nullptr);
    ClickCheck(GetParent(search.second), IDC_OPT_REMOTE_CONFIG, false);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(w->Edited().waNM, 1);
  std::vector<std::wstring> questions;
  Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL, 1500, 300); });
  EXPECT_TRUE(questions.empty()) << fw::WideToUtf8(questions.empty() ? L"" : questions[0]);
  ASSERT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));

  const auto after = StationControl::Store();
  EXPECT_EQ(ChangedSettings(before, after), std::set<std::string>({"waNM", "VAU "}));
  EXPECT_EQ(after.at("waNM"), std::vector<uint8_t>({1}));
}

}  // namespace
