// The sheet's own long steps over the program's station manager: what they
// ask the user, and the new password kept in the sheet's password store.
#include "ManagerWineSupport.h"

#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/lib/UiNodes.h"
#include "tests/setup-assistant/app/SheetTestSupport.h"

using namespace managertest;
namespace n = uinode;

namespace {

int gRestartWaits = 0;

// The stations restart at once: the restart wait is counted, not waited.
INT_PTR QuickRestarts(const WaitDialogRequest& request) {
  if (request.kind == 4) {
    ++gRestartWaits;
    return IDOK;
  }
  return RunWindowlessWait(request);
}

class SheetSteps : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    if (IsSkipped()) return;
    gRestartWaits = 0;
    SetWaitDialogRunner(&QuickRestarts);
  }
  void TearDown() override {
    SetWaitDialogRunner(nullptr);
    ManagerTest::TearDown();
  }
};

TEST_F(SheetSteps, TheUserIsAskedInTheSheetsWordsAndTheNewPasswordIsKept) {
  homeStation.Set("syVs", Bytes("6.0"));
  sheettest::TestApp app(L"manager-sheet-steps");
  CConfigSheet sheet(IDS_SHEET_CAPTION);
  IStationManager& stations = *sheet.GetStationManager();
  CBaseStation* home = nullptr;
  for (int i = 0; i < 200 && home == nullptr; ++i) {
    stations.RefreshBaseStations();
    home = stations.FindBaseStationByMAC(kHomeStationMac);
    if (home == nullptr) Sleep(100);
  }
  ASSERT_NE(home, nullptr);
  home->m_accessPassword = u"sesame";
  ASSERT_EQ(stations.ReadBaseStation(home), 0);

  // The newer firmware is offered by the model's name; Cancel goes on.
  User::Get().confirm = false;
  EXPECT_EQ(sheet.CheckBaseStationFWCurrent(n::AskWhichVentoraBaseStation, home), n::CurrentSettings);
  EXPECT_EQ(User::Get().messages,
            (std::vector<std::wstring>{
                L"A newer version (6.2) of Ventora Corvane firmware is available. Would you like to install it now?"}));

  // Written with the box ticked: the password is in the store, under the
  // station's MAC address.
  home->m_newPassword = u"open sesame";
  home->m_rememberPassword = 1;
  EXPECT_EQ(sheet.WriteAndProceed(home, false, n::ConfirmEntireConfig, n::Congrats), n::Congrats);
  EXPECT_EQ(Text(homeStation.GetStore(), "syPW"), "open sesame");
  EXPECT_EQ(gRestartWaits, 1);
  std::wstring stored;
  EXPECT_TRUE(sheet.GetStoredPassword(home, &stored));
  EXPECT_EQ(stored, L"open sesame");
  EXPECT_TRUE(sheet.GetPasswordStore().Find(L"00:16:CB:00:00:B1", &stored));

  // Written again with the box clear: the entry goes. (The simulated
  // station keeps taking the password it started with.)
  home->m_rememberPassword = 0;
  EXPECT_EQ(sheet.WriteAndProceed(home, false, n::ConfirmEntireConfig, n::Congrats), n::Congrats);
  EXPECT_FALSE(sheet.GetStoredPassword(home, &stored));
}

}  // namespace
