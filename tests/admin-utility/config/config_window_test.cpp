// The configuration window against crafted records, with no station: its
// tabs, records, profiles, menus, files and closing, the summary and
// Ventora pages, and the small dialogs of the pages. A driver thread plays
// the user in the modal dialogs while the test's thread pumps.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "admin-utility/app/ConfigPages.h"
#include "admin-utility/app/SummaryPage.h"
#include "admin-utility/app/VentoraPage.h"
#include "framework/WinApp.h"

using namespace configtest;

namespace {

class ConfigWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartWindowTests(L"Configuration Window Test"); }
};

TEST_F(ConfigWindowTest, OpensWithTheTabsOfTheStation) {
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(Text(w.hwnd), L"Configure \"Garden Station\" Base Station");
  EXPECT_EQ(w.Tabs(), (std::vector<std::wstring>{L"Summary", L"Ventora", L"Internet", L"Authentication", L"WDS"}));
  // Every shown page's window exists from the start, not only the first.
  EXPECT_NE(w.PageWindow(kConfigPageVentora), nullptr);
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Garden Station");
  EXPECT_EQ(w.ItemText(kConfigPageSummary, IDC_SUM_NAME), L"Garden Station");
  SaveWindowPicture(w.hwnd, L"config-summary");
  w->Sheet().SetActivePage(1);
  PumpPending();
  SaveWindowPicture(w.hwnd, L"config-ventora");
}

}  // namespace
