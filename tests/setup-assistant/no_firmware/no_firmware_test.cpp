// A copy of the Setup Assistant built without base-station software: where
// it would offer its firmware as a newer version it says that it carries
// none, and the wizard goes on without sending anything.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "setup-assistant/app/WizardMessages.h"
#include "tests/setup-assistant/app/SheetTestSupport.h"

using namespace sheettest;

namespace {

std::vector<std::wstring>& Shown() {
  static std::vector<std::wstring> shown;
  return shown;
}

// Answers every message with OK, whatever its buttons, after keeping its text for the check at the
// end.
int Record(const std::wstring& text, UINT) {
  Shown().push_back(text);
  return IDOK;
}

// Counts firmware uploads; a return of 0 would make any upload look successful, so only the count
// shows whether one was asked for.
class UploadCounter : public FakeManager {
 public:
  int uploads = 0;
  int32_t UploadDefaultFirmware(CBaseStation*) override {
    ++uploads;
    return 0;
  }
};

// Lets the test reach the manager the factory made; ownership leaves with the returned pointer, so
// the count is read inside the sheet's block.
UploadCounter*& Counter() {
  static UploadCounter* counter = nullptr;
  return counter;
}

// The manager reports no wireless, and both pointers are set before ownership is handed over.
std::unique_ptr<IStationManager> MakeCounter() {
  auto manager = std::make_unique<UploadCounter>();
  manager->stations.wireless = false;
  Counter() = manager.get();
  CurrentManager() = manager.get();
  return manager;
}

TEST(NoBuiltInFirmware, AnOlderStationHearsThatThereIsNothingToInstallAndSetupGoesOn) {
  TestApp app(L"no-firmware");
  SetStationManagerFactory(&MakeCounter);
  SetWizardMessageHook(&Record);
  {
    CConfigSheet sheet(IDS_SHEET_CAPTION);
    CBaseStation station;
    station.m_productId = 102;
    station.m_name = u"Garden Station";
    station.m_minimumFirmware = u"6.2";
    station.m_firmwareNewEnough = 0;
    // A 6.2 minimum above firmware not new enough is the case that would offer the built-in
    // firmware.
    const std::wstring next = sheet.CheckBaseStationFWCurrent(L"AskWhichVentoraBaseStation", &station);
    EXPECT_EQ(next, L"CurrentSettings");
    EXPECT_EQ(Counter()->uploads, 0);
  }
  // Unhooked only after the sheet's block has closed, so teardown still runs with the hooks in
  // place.
  SetWizardMessageHook(nullptr);
  SetStationManagerFactory(nullptr);
  CurrentManager() = nullptr;
  EXPECT_EQ(Shown(), std::vector<std::wstring>{
                         L"Version 6.2 or newer of the Ventora Corvane firmware is recommended for this base station, "
                         L"but this copy of the Ventora Setup Assistant carries no firmware to install. Setup goes on "
                         L"with the firmware the base station has now."});
}

}  // namespace
