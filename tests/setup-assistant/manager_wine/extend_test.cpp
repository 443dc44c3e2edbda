// An extended network from a configured main station and a new one, both on
// the wire: built through the steps, and taken back on the main station when
// the new one cannot be written.
#include "ManagerWineSupport.h"

#include "basestation/net/UnusedAddress.h"
#include "setup-assistant/lib/UiNodes.h"

using namespace managertest;
namespace n = uinode;

namespace {

uint32_t NobodyAnswers(uint32_t) { return kArpNoReply; }
uint32_t EveryoneAnswers(uint32_t) { return 0; }

class Extend : public ManagerTest {
 protected:
  // Both stations read, and the new one set to extend the main network as
  // the pages leave it.
  void ReadBoth() {
    MakeManager(nullptr);
    home = WaitForStation(kHomeStationMac);
    fresh = WaitForStation(kNewStationMac);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(fresh, nullptr);
    home->m_accessPassword = u"sesame";
    ASSERT_EQ(manager->ReadBaseStation(home), 0);
    ASSERT_EQ(manager->ReadBaseStation(fresh), 0);
    fresh->m_networkToJoin = u"Home Net";
    fresh->m_clientMode = fresh->m_wdsRemote = fresh->m_writeConfirmed = 1;
    Engine().SetCurrentStation(fresh);
  }
  CBaseStation* home = nullptr;
  CBaseStation* fresh = nullptr;
};

TEST_F(Extend, TheNewStationExtendsTheHomeNetwork) {
  SetArpProbe(&NobodyAnswers);
  ReadBoth();
  const Store freshBefore = newStation.GetStore();
  EXPECT_EQ(Steps().ConnectToNetworkToExtend(fresh), n::Congrats);
  EXPECT_EQ(Engine().CurrentStation(), fresh);

  const Store main = homeStation.GetStore();
  EXPECT_EQ(Number(main, "wdFl"), 1u);
  auto list = main.find("wdLs");
  ASSERT_NE(list, main.end());
  ASSERT_GE(list->second.size(), 16u + 6u);
  EXPECT_TRUE(std::equal(kNewStationMac, kNewStationMac + 6, list->second.begin() + 16));
  const Store remote = newStation.GetStore();
  EXPECT_EQ(Text(remote, "raNm"), "Home Net");
  EXPECT_EQ(Number(remote, "wdFl"), 2u);
  EXPECT_NE(ChangedCodes(freshBefore, remote).count("raNm"), 0u);
  EXPECT_TRUE(host.Logged(L"master is up."));
  EXPECT_FALSE(host.Logged(L"Rollback"));
}

TEST_F(Extend, ANewStationThatCannotBeWrittenTakesTheMainStationBack) {
  // No free address for the remote in the main network: its write fails
  // before anything reaches it.
  SetArpProbe(&EveryoneAnswers);
  ReadBoth();
  const Store mainBefore = homeStation.GetStore();
  const Store remoteBefore = newStation.GetStore();
  fresh->m_savedNetworkName = fresh->m_networkName;
  fresh->m_networkName = u"Home Net";
  EXPECT_EQ(Steps().CreateExtendedNetwork(home, fresh), n::CannotWriteToVentora);
  EXPECT_EQ(manager->GetLastStatus(), kNotFoundErr);
  EXPECT_TRUE(host.Logged(L"Rollback: Finished with error code 0"));
  // The main station was written (its WDS list named the remote) and is
  // back as it was.
  std::vector<std::string> mainWrites;
  for (const StationEvent& e : homeStation.Log("request"))
    if (e.Field("command") == "21") mainWrites.push_back(e.Field("status"));
  EXPECT_EQ(mainWrites, (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(ChangedCodes(mainBefore, homeStation.GetStore()), std::set<std::string>());
  EXPECT_EQ(ChangedCodes(remoteBefore, newStation.GetStore()), std::set<std::string>());
}

}  // namespace
