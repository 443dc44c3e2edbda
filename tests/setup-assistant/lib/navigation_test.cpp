// Moving along the path of pages: Next makes or reuses the page of the next
// node, Back restores the station state recorded when the earlier page was
// left, and the sheet's pages, the engine's path and the history stay in
// step. A transition refuses to start inside another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardFakes.h"
#include "setup-assistant/lib/UiNodes.h"

using namespace wizardtest;
namespace n = uinode;

namespace {

class Navigation : public ::testing::Test {
 protected:
  Navigation() : engine(stations, actions, host) {
    engine.SetSkipWelcomeBack(false);  // as after the sheet's start
    station = stations.Add(7, u"Orbel Network 000007", false);
  }

  // Welcome, welcome back, the intro of the one new station, the
  // create-or-join question, the network name page.
  void WalkToNetworkName() {
    ASSERT_TRUE(engine.GoToNextNode());  // WelcomeScreen
    ASSERT_TRUE(engine.GoToNextNode());  // WelcomeBack
    host.choices[n::WelcomeBack] = true;
    ASSERT_TRUE(engine.GoToNextNode());  // UnconfEZIntro, the station current
    actions.answers["ProceedFromIntro"] = n::CheckBSFirmwareVersion;
    actions.answers["CheckBaseStationFWCurrent"] = n::CreateOrJoinNetwork;
    ASSERT_TRUE(engine.GoToNextNode());  // CreateOrJoinNetwork
    ASSERT_TRUE(engine.GoToNextNode());  // NetworkNameSetup
  }

  void ExpectPath(const std::vector<std::wstring>& nodes) {
    EXPECT_EQ(engine.Pages(), nodes);
    EXPECT_EQ(host.pages, nodes);  // the sheet holds the same pages
    EXPECT_EQ(engine.ActiveIndex(), static_cast<int>(nodes.size()) - 1);
    EXPECT_EQ(host.active, engine.ActiveIndex());
    EXPECT_EQ(engine.CurrentNode(), nodes.back());
  }

  FakeStations stations;
  FakeActions actions;
  FakeHost host;
  WizardEngine engine;
  CBaseStation* station;
};

}  // namespace

TEST_F(Navigation, NextMakesOnePagePerNodeOnThePath) {
  WalkToNetworkName();
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::CreateOrJoinNetwork, n::NetworkNameSetup});
  EXPECT_EQ(engine.CurrentStation(), station);
  // Each step records the node it left and the state after it.
  ASSERT_EQ(engine.History().size(), 10u);
  EXPECT_EQ(engine.History().front().node, L"");
  EXPECT_EQ(std::next(engine.History().begin())->node, n::CreateOrJoinNetwork);
  EXPECT_EQ(engine.History().back().node, n::AppLaunch);
  EXPECT_FALSE(engine.History().back().hasStation);
  EXPECT_EQ(host.ticket, engine.ActiveTicket());
  EXPECT_EQ(engine.ActiveTicket(), 5u);
}

TEST_F(Navigation, BackRestoresTheStateRecordedWhenThePageWasLeft) {
  WalkToNetworkName();
  // The page stores what the user typed, then Next runs the rule, which
  // also gives a new station WEP.
  station->m_networkName = u"Typed";
  ASSERT_TRUE(engine.GoToNextNode());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::CreateOrJoinNetwork, n::NetworkNameSetup,
              n::WirelessSecuritySetup});
  EXPECT_EQ(station->m_securityLevel, kSecLevelWEP128);
  station->m_networkKey = u"typed on the security page";

  ASSERT_TRUE(engine.GoBack());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::CreateOrJoinNetwork, n::NetworkNameSetup});
  EXPECT_EQ(host.destroyed, std::vector<std::wstring>{n::WirelessSecuritySetup});
  EXPECT_EQ(engine.CurrentStation(), station);
  EXPECT_EQ(station->m_networkName, u"Typed");  // as it was when NetworkNameSetup was left
  EXPECT_EQ(station->m_securityLevel, kSecLevelNone);
  EXPECT_EQ(station->m_networkKey, u"");
  EXPECT_EQ(host.buttons.back(), 3u);

  // Next again walks the same way and makes the page afresh.
  ASSERT_TRUE(engine.GoToNextNode());
  EXPECT_EQ(engine.Pages().back(), n::WirelessSecuritySetup);
  EXPECT_EQ(host.pages.size(), 6u);
}

TEST_F(Navigation, BackToTheFirstPagesClearsTheStationAndStopsAtTheFirst) {
  WalkToNetworkName();
  ASSERT_TRUE(engine.GoBack());
  ASSERT_TRUE(engine.GoBack());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro});
  EXPECT_EQ(engine.CurrentStation(), station);
  host.stationChanges.clear();
  ASSERT_TRUE(engine.GoBack());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack});
  // The state when WelcomeBack was left had no station yet.
  EXPECT_EQ(engine.CurrentStation(), nullptr);
  ASSERT_TRUE(engine.GoBack());
  ExpectPath({n::WelcomeScreen});
  EXPECT_EQ(engine.CurrentStation(), nullptr);
  EXPECT_EQ(host.stationChanges.back(), nullptr);
  EXPECT_EQ(engine.History().size(), 2u);  // what came before the first page

  const uint32_t ticket = engine.ActiveTicket();
  EXPECT_FALSE(engine.GoBack());
  ExpectPath({n::WelcomeScreen});
  EXPECT_EQ(engine.ActiveTicket(), ticket);
}

TEST_F(Navigation, AStateWithoutAStationNeverOverwritesAListedOne) {
  // A placeholder station has the all-zero MAC address, as the empty state
  // copied when there was no current station.
  CBaseStation* dummy = stations.Add(0, u"Dummy Ventora Network");
  dummy->m_isDummy = 1;
  ASSERT_TRUE(engine.GoToNextNode());
  ASSERT_TRUE(engine.GoToNextNode());
  ASSERT_TRUE(engine.GoBack());
  EXPECT_EQ(dummy->m_networkName, u"Dummy Ventora Network");
  EXPECT_EQ(dummy->m_isDummy, 1u);
  EXPECT_EQ(engine.CurrentStation(), nullptr);
}

TEST_F(Navigation, AStepThatComesBackReusesItsPage) {
  WalkToNetworkName();
  ASSERT_TRUE(engine.GoBack());
  ASSERT_TRUE(engine.GoBack());
  ASSERT_TRUE(engine.GoBack());  // WelcomeBack, no station
  host.choices[n::WelcomeBack] = false;
  stations.Add(8, u"Second");
  // Two stations: the user picks among networks, then the read is
  // cancelled and the step returns to the page it came from.
  ASSERT_TRUE(engine.GoToNextNode());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichNetwork});
  actions.answers["ProceedFromNetworkChoice"] = n::AskWhichNetwork;
  const size_t history = engine.History().size();
  const uint32_t ticket = engine.ActiveTicket();
  ASSERT_TRUE(engine.GoToNextNode());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::AskWhichNetwork});
  EXPECT_EQ(engine.History().size(), history + 2);
  // The same page, a new activation: a Next queued from before is stale.
  EXPECT_EQ(engine.ActiveTicket(), ticket + 1);
  // Back from it goes where it would have gone.
  ASSERT_TRUE(engine.GoBack());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack});
}

TEST_F(Navigation, AStepReturningToAnEarlierPageLeavesThePagesAfterIt) {
  WalkToNetworkName();
  // Not a path the rules take today; if a step ever does, Back must still
  // leave the page it is on.
  host.anyChoice = false;
  station->m_configured = 1;
  actions.answers.clear();
  ASSERT_TRUE(engine.GoToNextNode());  // WirelessSecuritySetup
  station->m_enInternetConnectVia = kenConnectViaNoInternet;
  ASSERT_TRUE(engine.GoToNextNode());  // ConnectVia
  ASSERT_TRUE(engine.GoToNextNode());  // BasePWSetup
  ASSERT_TRUE(engine.GoToNextNode());  // ConfirmEntireConfig
  actions.answers["WriteAndProceed"] = n::WirelessSecuritySetup;
  ASSERT_TRUE(engine.GoToNextNode());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::CreateOrJoinNetwork, n::NetworkNameSetup,
              n::WirelessSecuritySetup});
  EXPECT_EQ(host.destroyed, (std::vector<std::wstring>{n::ConfirmEntireConfig, n::BasePWSetup, n::ConnectVia}));
  ASSERT_TRUE(engine.GoBack());
  ExpectPath({n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::CreateOrJoinNetwork, n::NetworkNameSetup});
}

TEST_F(Navigation, APageThatCannotBeMadeLeavesThePathAsItWas) {
  ASSERT_TRUE(engine.GoToNextNode());
  host.failCreate = true;
  EXPECT_FALSE(engine.GoToNextNode());
  EXPECT_EQ(engine.Pages(), std::vector<std::wstring>{n::WelcomeScreen});
  EXPECT_EQ(host.active, 0);
  EXPECT_FALSE(engine.InTransition());
}

namespace {

// A step that, like a progress dialog's message loop, lets queued Next and
// Back messages through while it runs.
class ReentrantActions : public FakeActions {
 public:
  WizardEngine* engine = nullptr;
  bool nestedNext = true, nestedBack = true, sawTransition = false;
  std::wstring ProceedFromIntro(const std::wstring& node) override {
    sawTransition = engine->InTransition();
    nestedNext = engine->GoToNextNode();
    nestedBack = engine->GoBack();
    return FakeActions::ProceedFromIntro(node);
  }
};

}  // namespace

TEST(NavigationInsideAStep, NextAndBackAreRefusedWhileATransitionRuns) {
  FakeStations stations;
  ReentrantActions actions;
  FakeHost host;
  WizardEngine engine(stations, actions, host);
  actions.engine = &engine;
  engine.SetSkipWelcomeBack(false);
  stations.Add(1, u"Only", false);
  host.choices[n::WelcomeBack] = true;
  ASSERT_TRUE(engine.GoToNextNode());
  ASSERT_TRUE(engine.GoToNextNode());
  ASSERT_TRUE(engine.GoToNextNode());
  ASSERT_EQ(engine.CurrentNode(), n::UnconfEZIntro);
  actions.answers["ProceedFromIntro"] = n::AskWhichUnonfNetwork;
  ASSERT_TRUE(engine.GoToNextNode());
  EXPECT_TRUE(actions.sawTransition);
  EXPECT_FALSE(actions.nestedNext);
  EXPECT_FALSE(actions.nestedBack);
  EXPECT_EQ(engine.Pages(),
            (std::vector<std::wstring>{n::WelcomeScreen, n::WelcomeBack, n::UnconfEZIntro, n::AskWhichUnonfNetwork}));
  EXPECT_FALSE(engine.InTransition());
  EXPECT_TRUE(engine.GoBack());
}
