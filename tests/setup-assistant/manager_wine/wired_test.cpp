// A PC without the wireless service's DLL (every current Windows, and
// Wine): wireless counts as unavailable and says nothing, and the stations
// on the wire are found, read with the password chain, updated and written,
// and found again after their restart.
#include "ManagerWineSupport.h"

#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/lib/UiNodes.h"

using namespace managertest;
namespace n = uinode;

namespace {

class Wired : public ManagerTest {
 protected:
  // The home station, read, with firmware older than the built-in image.
  CBaseStation* HomeWithOldFirmware() {
    homeStation.Set("syVs", Bytes("6.0"));
    MakeManager(nullptr);
    CBaseStation* home = WaitForStation(kHomeStationMac);
    if (home == nullptr) return nullptr;
    home->m_accessPassword = u"sesame";
    EXPECT_EQ(manager->ReadBaseStation(home), 0);
    EXPECT_EQ(home->m_firmwareNewEnough, 0u);
    return home;
  }
};

TEST_F(Wired, NoWirelessServiceAndTheStationsOnTheWireAreFound) {
  MakeManager(nullptr);
  EXPECT_FALSE(manager->IsWirelessAvailable());
  EXPECT_EQ(manager->GetWirelessLayoutKind(), 0u);
  manager->ScanWirelessNetworks(true);
  manager->ScanWirelessNetworks(true);
  EXPECT_TRUE(User::Get().messages.empty()) << "a PC without the service is told nothing";

  // Discovery runs since the manager started: both stations are listed,
  // each with the address to reach it, neither over a wireless interface.
  CBaseStation* home = WaitForStation(kHomeStationMac);
  CBaseStation* fresh = WaitForStation(kNewStationMac);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(home->m_addressText, "10.77.0.2:5010");
  EXPECT_EQ(fresh->m_addressText, "10.77.0.2:5009");
  EXPECT_EQ(home->m_resolvedOverWireless, 0u);
  EXPECT_EQ(home->m_configured, 1u);
  EXPECT_EQ(fresh->m_configured, 0u);
  EXPECT_EQ(manager->GetUnconfiguredCount(), 1u);
  EXPECT_EQ(manager->PrepareWirelessProfile(home), 0) << "nothing to join for a station on the wire";

  // The rules choose the list of stations; the user picks the configured
  // one, whose password is remembered on this PC.
  pages.choices[n::WelcomeBack] = false;
  EXPECT_EQ(Engine().NextFromNode(n::WelcomeBack, nullptr), n::AskWhichVentoraBaseStation);
  host.selected[n::AskWhichVentoraBaseStation] = home;
  host.stored = u"sesame";
  EXPECT_EQ(Engine().NextFromNode(n::AskWhichVentoraBaseStation, nullptr), n::CurrentSettings);
  EXPECT_EQ(Engine().CurrentStation(), home);
  EXPECT_EQ(home->m_name, u"Home");
  EXPECT_EQ(home->m_networkName, u"Home Net");
  EXPECT_EQ(home->m_networkToJoin, u"Home Net");
  EXPECT_EQ(home->m_passwordFromStore, 1u);
  EXPECT_EQ(User::Get().stationPrompts, 0);

  // Written and found again after its restart.
  home->m_newName = u"Home Office";
  home->m_networkName = u"Office Net";
  home->m_rememberPassword = 0;
  EXPECT_EQ(Steps().WriteAndProceed(home, false, n::ConfirmEntireConfig, n::Congrats), n::Congrats);
  const Store after = homeStation.GetStore();
  EXPECT_EQ(Text(after, "syNm"), "Home Office");
  EXPECT_EQ(Text(after, "raNm"), "Office Net");
  EXPECT_EQ(host.restarts, 1);
  EXPECT_EQ(home->m_configurationKnown, 1u);
  // The box was not ticked: the stored entry goes.
  EXPECT_EQ(host.remembered, (std::vector<std::u16string>{u""}));
}

TEST_F(Wired, AStationWhoseAddressNeverResolvesIsNotFoundAndNotAskedForPasswords) {
  SetWizardClockSpeedup(100);
  MakeManager(nullptr);
  CBaseStation lost;
  lost.m_productId = 102;
  lost.m_macAddress[5] = 0x77;
  EXPECT_EQ(manager->ReadBaseStation(&lost), kStationAddressNotFound);
  EXPECT_EQ(manager->GetLastStatus(), kStationAddressNotFound);
  EXPECT_EQ(fw::LoadResString(GetProtocolErrorStringId(kStationAddressNotFound)), L"Base Station Not Found Error");

  EXPECT_EQ(Steps().ReadAndProceed(&lost, n::AskWhichVentoraBaseStation, n::CheckBSFirmwareVersion),
            n::CannotReadFromVentora);
  EXPECT_EQ(User::Get().stationPrompts, 0);
  EXPECT_TRUE(host.Logged(L"reading from base station failed with error 11001"));
}

TEST_F(Wired, TheBuiltInFirmwareGoesOnWithThePasswordChain) {
  CBaseStation* home = HomeWithOldFirmware();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->m_minimumFirmware, u"6.2");

  // The password read with is now wrong; the stored one opens it.
  home->m_accessPassword = u"stale";
  host.stored = u"sesame";
  EXPECT_EQ(Steps().CheckBaseStationFWCurrent(n::AskWhichVentoraBaseStation, home), n::CurrentSettings);
  const std::vector<StationEvent> uploads = homeStation.Log("upload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].Field("command"), "3");
  EXPECT_EQ(uploads[0].Field("status"), "0");
  EXPECT_EQ(User::Get().messages, (std::vector<std::wstring>{L"The base station firmware was successfully updated."}));
  EXPECT_EQ(host.restarts, 1);
  EXPECT_EQ(home->m_passwordFromStore, 1u);
  EXPECT_EQ(User::Get().stationPrompts, 0);
}

TEST_F(Wired, AFirmwareTheStationRefusesIsToldAndTheWizardGoesOn) {
  homeStation.Reset("reject_firmware=true");
  CBaseStation* home = HomeWithOldFirmware();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(Steps().CheckBaseStationFWCurrent(n::UnconfEZIntro, home), n::NetworkNameSetup);
  EXPECT_EQ(User::Get().messages,
            (std::vector<std::wstring>{
                L"The base station's firmware could not be updated.\n\nThe base station refused the software because "
                L"it is not made for this model of base station, and kept the software it has. A newer version of this "
                L"program may carry the software for this model.\n\nError code: -29"}));
  EXPECT_EQ(host.restarts, 0);
  // A refusal that is not about the password tries no other password.
  EXPECT_EQ(homeStation.Log("upload").size(), 1u);
}

TEST_F(Wired, IdentifyTriesThePasswordsThenAsks) {
  MakeManager(nullptr);
  CBaseStation* home = WaitForStation(kHomeStationMac);
  ASSERT_NE(home, nullptr);
  home->m_accessPassword = u"stale";
  User::Get().stationPasswords = {L"sesame"};
  EXPECT_EQ(manager->StartBlinking(home), 0);
  EXPECT_EQ(User::Get().stationPrompts, 1);
  std::vector<std::string> actions;
  for (const StationEvent& e : homeStation.Log("action")) actions.push_back(e.Field("code"));
  EXPECT_EQ(actions, (std::vector<std::string>{"lebl", "lebs"}));
  ASSERT_EQ(User::Get().messages.size(), 1u);
  EXPECT_EQ(User::Get().messages[0],
            L"The status light on the selected Ventora Corvane is now flashing green and orange. Click OK to stop.");

  // The larger model's discovery entry cannot identify: nothing is tried.
  home->m_canIdentify = 0;
  User::Get().messages.clear();
  const size_t requests = homeStation.Log("request").size();
  EXPECT_EQ(manager->StartBlinking(home), -22);
  EXPECT_EQ(User::Get().messages, (std::vector<std::wstring>{L"The selected base station doesn't support the Identify command."}));
  EXPECT_EQ(homeStation.Log("request").size(), requests);
}

TEST_F(Wired, TheWaitForARestartedStationCountsOnlyAnswersGivenDuringIt) {
  MakeManager(nullptr);
  ASSERT_NE(WaitForStation(kHomeStationMac), nullptr);
  // A station that answered a minute ago and has not answered since (it
  // restarts, and is gone from the network meanwhile).
  auto* answered = new CBaseStation;
  answered->m_macAddress[5] = 0x99;
  answered->m_productId = 102;
  answered->m_addressText = "10.77.0.99:5009";
  answered->m_detectionTime = GetTickCount() - 60000;
  std::vector<CBaseStation*> found = {answered};
  manager->List().MergeFoundBaseStations(found, u"");
  CBaseStation* target = manager->List().Stations().back();
  target->m_configurationKnown = 0;

  SetWizardClockSpeedup(100);
  const DWORD start = GetTickCount();
  EXPECT_TRUE(manager->DetectBaseStations(true, target));
  const DWORD waited = GetTickCount() - start;
  // The whole wait (700 ticks of 1 ms here), not one refresh (10 ms).
  EXPECT_GE(waited, 400u);
  EXPECT_EQ(target->m_configurationKnown, 0u);
}

TEST_F(Wired, ARescanListsWhatAnswersAgainAndKeepsTheDummies) {
  MakeManager(nullptr);
  ASSERT_NE(WaitForStation(kHomeStationMac), nullptr);
  manager->AddDummyBaseStation();
  CBaseStation stale;
  stale.m_macAddress[5] = 0x42;
  std::vector<CBaseStation*> found = {new CBaseStation(stale)};
  manager->List().MergeFoundBaseStations(found, u"");
  manager->Rescan(false);
  EXPECT_EQ(manager->FindBaseStationByMAC(stale.m_macAddress), nullptr);
  EXPECT_NE(manager->FindBaseStationByNetworkName(kDummyNetworkName), nullptr);
  EXPECT_NE(WaitForStation(kHomeStationMac), nullptr);
  EXPECT_NE(WaitForStation(kNewStationMac), nullptr);
}

}  // namespace
