// The wizard's transitions, one row per ordered rule: the node left, the
// station's flags, the page's answer, whether wireless is available and the
// manager's list give the next node and the changes made on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "WizardFakes.h"
#include "setup-assistant/lib/UiNodes.h"

using namespace wizardtest;
namespace n = uinode;

namespace {

// Runs the wizard engine over a table of rows, each starting from a fresh World. A World wires
// fake stations, fake actions and a fake host into the engine and makes one configured station,
// Home, the current one. A row's setup edits the fakes or the station. NextFromNode is then called
// for the row's node and compared with the expected next node, where an empty string means the
// wizard leads nowhere. The row's check then inspects flags, logs, recorded action calls and
// station changes. Action results come from the fake's answers table, keyed by action name, and
// each call is recorded as its name with its node argument. Separate tests cover private WAN
// addresses and nodes reached without a station.
struct World {
  FakeStations stations;
  FakeActions actions;
  FakeHost host;
  // Declared after the three fakes, so they are constructed before the engine that is given them.
  WizardEngine engine{stations, actions, host};
  CBaseStation* station = nullptr;  // the current station of the row

  World() {
    station = stations.Add(1, u"Home");
    engine.SetCurrentStation(station);
    // Cleared after the setup above, so a row's check sees only the station changes made during
    // the transition.
    host.stationChanges.clear();
  }
  // Matches a whole log line exactly, including the trailing newline where the engine writes one.
  bool Logged(const std::wstring& line) const {
    return std::find(host.log.begin(), host.log.end(), line) != host.log.end();
  }
};

// setup runs on a fresh World before the call and check runs after it. next is compared as a whole
// string.
struct Rule {
  const char* what;
  const wchar_t* node;
  std::function<void(World&)> setup;
  std::wstring next;
  std::function<void(World&)> check;
};

// Used for rows that need no setup or no extra check.
void Nothing(World&) {}

// Rows are grouped by the node being left.
std::vector<Rule> Rules() {
  // The page of the row's node answers yes.
  auto choose = [](bool c) { return [c](World& w) { w.host.anyChoice = c; }; };
  return {
      {"launch", n::AppLaunch, Nothing, n::WelcomeScreen, [](World& w) {
         // Leaving AppLaunch logs both the node left and the node entered.
         EXPECT_TRUE(w.Logged(L"Next from node: AppLaunch\n"));
         EXPECT_TRUE(w.Logged(L"New UI Node: WelcomeScreen\n"));
       }},
      {"welcome passes through HowManyNetworks", n::WelcomeScreen, Nothing, n::WelcomeBack, [](World& w) {
         // From WelcomeScreen the engine shows buttons {3} and goes through HowManyNetworks in the
         // same call. With the default skip flag and no unconfigured station, that ends at
         // WelcomeBack.
         EXPECT_EQ(w.host.buttons, std::vector<uint32_t>{3});
         EXPECT_TRUE(w.Logged(L"Next from node: HowManyNetworks\n"));
       }},
      {"how many, skip clear", n::HowManyNetworks, [](World& w) {
         // The false third argument of Add makes the new station unconfigured. With the skip flag
         // cleared, that station does not lead to the firmware check.
         w.engine.SetSkipWelcomeBack(false);
         w.stations.Add(2, u"", false);
       }, n::WelcomeBack, Nothing},
      {"how many, skip set, an unconfigured station", n::HowManyNetworks, [](World& w) {
         // No SetSkipWelcomeBack call is made, so the engine's default applies, and one
         // unconfigured station sends the user straight to the firmware check.
         w.stations.Add(2, u"", false);
       }, n::CheckBSFirmwareVersion, Nothing},
      {"how many, skip set, none unconfigured", n::HowManyNetworks, Nothing, n::WelcomeBack, Nothing},

      {"welcome back: new, wireless, one unconfigured", n::WelcomeBack, [](World& w) {
         // A true choice on WelcomeBack means a new network, so the single unconfigured station is
         // picked.
         w.host.choices[n::WelcomeBack] = true;
         w.stations.Add(2, u"Orbel Network 000002", false);
       }, n::UnconfEZIntro, [](World& w) {
         // Index 0 is Home from the World constructor, so index 1 is the station this row added.
         CBaseStation* picked = w.stations.list[1].get();
         EXPECT_EQ(w.engine.CurrentStation(), picked);
         EXPECT_EQ(w.engine.SelectedNetworkName(), u"Orbel Network 000002");
         // The current station is first cleared, then set to the picked one.
         EXPECT_EQ(w.host.stationChanges, (std::vector<CBaseStation*>{nullptr, picked}));
       }},
      {"welcome back: new, wireless, none unconfigured", n::WelcomeBack, [](World& w) {
         // With no unconfigured station nothing is picked, and the current station stays cleared.
         w.host.choices[n::WelcomeBack] = true;
       }, n::AskWhichUnonfNetwork, [](World& w) {
         EXPECT_EQ(w.engine.CurrentStation(), nullptr);
         EXPECT_EQ(w.host.stationChanges, std::vector<CBaseStation*>{nullptr});
       }},
      {"welcome back: new, wireless, two unconfigured", n::WelcomeBack, [](World& w) {
         // Two unconfigured stations also lead to the question, with no station picked.
         w.host.choices[n::WelcomeBack] = true;
         w.stations.Add(2, u"", false);
         w.stations.Add(3, u"", false);
       }, n::AskWhichUnonfNetwork, [](World& w) { EXPECT_EQ(w.engine.CurrentStation(), nullptr); }},
      {"welcome back: new, no wireless", n::WelcomeBack, [](World& w) {
         // Without wireless the user picks among unconfigured base stations, and the
         // existing-network rows below do the same over all stations. With wireless, one station
         // goes straight to its intro, while two lead to the network question.
         w.host.choices[n::WelcomeBack] = true;
         w.stations.wireless = false;
       }, n::AskWhichUnconfVentoraBaseStation, Nothing},
      {"welcome back: existing, wireless, one station", n::WelcomeBack, Nothing, n::ConfiguredEZIntro,
       [](World& w) { EXPECT_EQ(w.engine.CurrentStation(), w.station); }},
      {"welcome back: existing, wireless, two stations", n::WelcomeBack, [](World& w) { w.stations.Add(2); },
       n::AskWhichNetwork, Nothing},
      {"welcome back: existing, no wireless", n::WelcomeBack, [](World& w) { w.stations.wireless = false; },
       n::AskWhichVentoraBaseStation, Nothing},

      {"firmware node", n::CheckBSFirmwareVersion, [](World& w) {
         // answers maps an action name to the node the fake returns.
         w.actions.answers["CheckBaseStationFWCurrent"] = n::CreateOrJoinNetwork;
       }, n::CreateOrJoinNetwork, [](World& w) {
         EXPECT_EQ(w.actions.calls, std::vector<std::wstring>{L"CheckBaseStationFWCurrent(CheckBSFirmwareVersion)"});
         // The fake records each station an action received, in call order.
         EXPECT_EQ(w.actions.stations[0], w.station);
       }},
      // The firmware check hears the node the user came from.
      {"intro reaching the firmware check", n::ConfiguredEZIntro, [](World& w) {
         // When the intro's action answers with the firmware node, the engine runs the firmware
         // check in the same step and returns its result. The check is told ConfiguredEZIntro, not
         // the firmware node.
         w.actions.answers["ProceedFromIntro"] = n::CheckBSFirmwareVersion;
         w.actions.answers["CheckBaseStationFWCurrent"] = n::CurrentSettings;
       }, n::CurrentSettings, [](World& w) {
         EXPECT_EQ(w.actions.calls, (std::vector<std::wstring>{L"ProceedFromIntro(ConfiguredEZIntro)",
                                                               L"CheckBaseStationFWCurrent(ConfiguredEZIntro)"}));
         EXPECT_FALSE(w.Logged(L"New UI Node: CurrentSettings\n"));  // the steps log their own
       }},
      {"intro elsewhere", n::JoinEZIntro, [](World& w) { w.actions.answers["ProceedFromIntro"] = n::AskWhichUnonfNetwork; },
       n::AskWhichUnonfNetwork, [](World& w) { EXPECT_EQ(w.actions.calls.size(), 1u); }},
      {"network choice reaching the firmware check", n::AskWhichNetwork, [](World& w) {
         // The same chaining applies after the network choice. Only the argument of the second
         // call is checked.
         w.actions.answers["ProceedFromNetworkChoice"] = n::CheckBSFirmwareVersion;
         w.actions.answers["CheckBaseStationFWCurrent"] = n::CurrentSettings;
       }, n::CurrentSettings, [](World& w) {
         EXPECT_EQ(w.actions.calls[1], L"CheckBaseStationFWCurrent(AskWhichNetwork)");
       }},
      {"network choice elsewhere", n::AskWhichNetworkWhenExtend, [](World& w) {
         // An answer other than the firmware node is returned as is, and no second action runs.
         w.actions.answers["ProceedFromNetworkChoice"] = n::CannotConnectToNetwork;
       }, n::CannotConnectToNetwork, [](World& w) {
         EXPECT_EQ(w.actions.calls, std::vector<std::wstring>{L"ProceedFromNetworkChoice(AskWhichNetworkWhenExtend)"});
       }},
      {"station choice reaching the firmware check", n::AskWhichUnconfVentoraBaseStation, [](World& w) {
         // The base-station choice chains into the firmware check in the same way.
         w.actions.answers["ReadSelectedBaseStation"] = n::CheckBSFirmwareVersion;
         w.actions.answers["CheckBaseStationFWCurrent"] = n::CreateOrJoinNetwork;
       }, n::CreateOrJoinNetwork, [](World& w) {
         EXPECT_EQ(w.actions.calls[1], L"CheckBaseStationFWCurrent(AskWhichUnconfVentoraBaseStation)");
       }},
      {"station choice, cancelled password", n::AskWhichVentoraBaseStationWhenJoin, [](World& w) {
         // An action answer that names the node left keeps the wizard on that page.
         w.actions.answers["ReadSelectedBaseStation"] = n::AskWhichVentoraBaseStationWhenJoin;
       }, n::AskWhichVentoraBaseStationWhenJoin, Nothing},
      {"main station of an extended network", n::ExtendSelectMainBaseStation, [](World& w) {
         // host.selected is the main station chosen on the page, and Add returns its pointer.
         w.host.selected = w.stations.Add(9, u"Main");
         w.actions.answers["ExtendFromMainBaseStation"] = n::Congrats;
       }, n::Congrats, [](World& w) {
         EXPECT_EQ(w.actions.calls, std::vector<std::wstring>{L"ExtendFromMainBaseStation(ExtendSelectMainBaseStation)"});
         EXPECT_EQ(w.actions.stations[0], w.stations.list[1].get());  // main: the page's selection
         EXPECT_EQ(w.actions.stations[1], w.station);                  // remote: the current station
       }},

      {"join or extend, join allowed", n::CreateOrJoinNetwork, [=](World& w) {
         // choose(true) answers join on this page. The station's canJoin then decides between the
         // join-or-extend question and going straight to extending.
         choose(true)(w);
         w.station->m_canJoin = 1;
       }, n::JoinOrExtendNetwork, Nothing},
      {"join or extend, join not allowed", n::CreateOrJoinNetwork, choose(true), n::SelectNetworkToExtend, Nothing},
      {"create, bridging", n::CreateOrJoinNetwork, [](World& w) { w.station->m_bridging = 1; }, n::BridgeModeOnOff,
       Nothing},
      {"create, written by the Admin Utility", n::CreateOrJoinNetwork, [](World& w) { w.station->m_adminWritten = 1; },
       n::BridgeModeOnOff, Nothing},
      {"create, WAN not in use", n::CreateOrJoinNetwork, [](World& w) { w.station->m_wanAddress = 0x0A000001; },
       n::NetworkNameSetup, Nothing},
      {"create, WAN on a public address", n::CreateOrJoinNetwork, [](World& w) {
         // WAN in use together with a public address sends creation to naming and skips bridge
         // mode. In the rows above, bridging or the admin-written flag forces bridge mode, while a
         // private address with WAN unused leads to naming.
         w.station->m_wanInUse = 1;
         w.station->m_wanAddress = 0xAC200001;  // 172.32.0.1, just past 172.16/12
       }, n::NetworkNameSetup, Nothing},

      {"start again: join, allowed", n::CreateOrJoinNetworkOnStartAgain, [=](World& w) {
         // On the start-again page, a join choice also stores clientMode 1 for a station that may
         // join.
         choose(true)(w);
         w.station->m_canJoin = 1;
       }, n::JoinOrExtendNetwork, [](World& w) { EXPECT_EQ(w.station->m_clientMode, 1u); }},
      {"start again: join, not allowed", n::CreateOrJoinNetworkOnStartAgain, [=](World& w) {
         // A station that may not join has clientMode cleared and goes to extending. The create
         // row below clears the flag as well.
         choose(true)(w);
         w.station->m_clientMode = 1;
       }, n::SelectNetworkToExtend, [](World& w) { EXPECT_EQ(w.station->m_clientMode, 0u); }},
      {"start again: create", n::CreateOrJoinNetworkOnStartAgain, [](World& w) { w.station->m_clientMode = 1; },
       n::NetworkNameSetup, [](World& w) { EXPECT_EQ(w.station->m_clientMode, 0u); }},
      {"join or extend: extend", n::JoinOrExtendNetwork, choose(true), n::SelectNetworkToExtend, Nothing},
      {"join or extend: join", n::JoinOrExtendNetwork, Nothing, n::SelectNetworkToJoin, Nothing},
      {"join or extend again: extend", n::JoinOrExtendNetworkOnStartAgain, choose(true), n::SelectNetworkToExtend,
       [](World& w) { EXPECT_EQ(w.station->m_wdsRemote, 1u); }},
      {"join or extend again: join", n::JoinOrExtendNetworkOnStartAgain, [](World& w) { w.station->m_wdsRemote = 1; },
       n::SelectNetworkToJoin, [](World& w) { EXPECT_EQ(w.station->m_wdsRemote, 0u); }},

      {"current settings: start again, client, wireless", n::CurrentSettings, [](World& w) {
         w.host.startAgain = true;
         CBaseStation& s = *w.station;
         s.m_clientMode = 1, s.m_bridging = 1, s.m_dhcpStatus = 1, s.m_wanInUse = 1, s.m_useDhcp = 0;
         // The constructed name is left empty, and the check expects the network name to end up
         // empty too.
         s.m_networkName = u"Joined", s.m_constructedNetworkName = u"", s.m_accessPassword = u"secret";
         s.m_newPassword = u"typed";
       }, n::CreateOrJoinNetworkOnStartAgain, [](World& w) {
         const CBaseStation& s = *w.station;
         // The engine logs the request, clears it on the host and marks the station as started
         // again. It copies the access password into the new password, drops bridging, DHCP status
         // and WAN use, turns DHCP use on and confirms the write.
         EXPECT_TRUE(w.Logged(L"Start again request was detected"));
         EXPECT_TRUE(w.host.startAgainCleared);
         EXPECT_EQ(s.m_startAgain, 1u);
         EXPECT_EQ(s.m_networkName, u"");
         EXPECT_EQ(s.m_newPassword, u"secret");
         // The sum is 0 only if all three flags are 0.
         EXPECT_EQ(s.m_bridging + s.m_dhcpStatus + s.m_wanInUse, 0u);
         EXPECT_EQ(s.m_useDhcp, 1u);
         EXPECT_EQ(s.m_writeConfirmed, 1u);
       }},
      {"current settings: start again, no wireless", n::CurrentSettings, [](World& w) {
         // Without wireless, starting again leads to naming instead of the create-or-join page.
         w.host.startAgain = true;
         w.stations.wireless = false;
         w.station->m_bridging = 1;
       }, n::NetworkNameSetup, [](World& w) {
         EXPECT_EQ(w.station->m_bridging, 1u);  // only a client loses it
         EXPECT_EQ(w.station->m_writeConfirmed, 1u);
       }},
      {"current settings: on, client", n::CurrentSettings, [](World& w) {
         // Without start again, the settings page goes to confirmation and clears the confirmation
         // only for a client station.
         w.station->m_clientMode = 1;
         w.station->m_writeConfirmed = 1;
       }, n::ConfirmEntireConfig, [](World& w) { EXPECT_EQ(w.station->m_writeConfirmed, 0u); }},
      {"current settings: on", n::CurrentSettings, [](World& w) { w.station->m_writeConfirmed = 1; },
       n::ConfirmEntireConfig, [](World& w) {
         EXPECT_EQ(w.station->m_writeConfirmed, 1u);
         EXPECT_EQ(w.station->m_startAgain, 0u);
       }},

      {"network name: new station", n::NetworkNameSetup, [](World& w) {
         // A station not yet configured is given WEP128 and stops being a client. One that was
         // started again gets no security, and a configured station keeps its level.
         w.station->m_configured = 0;
         w.station->m_clientMode = 1;
       }, n::WirelessSecuritySetup, [](World& w) {
         EXPECT_EQ(w.station->m_securityLevel, kSecLevelWEP128);
         EXPECT_EQ(w.station->m_clientMode, 0u);
       }},
      {"network name: new station started again", n::NetworkNameSetup, [](World& w) {
         w.station->m_configured = 0;
         w.station->m_startAgain = 1;
       }, n::WirelessSecuritySetup, [](World& w) { EXPECT_EQ(w.station->m_securityLevel, kSecLevelNone); }},
      {"network name: configured station", n::NetworkNameSetup, [](World& w) { w.station->m_securityLevel = kSecLevelWPA2; },
       n::WirelessSecuritySetup, [](World& w) { EXPECT_EQ(w.station->m_securityLevel, kSecLevelWPA2); }},
      {"bridge mode on", n::BridgeModeOnOff, choose(true), n::NetworkNameSetup,
       [](World& w) { EXPECT_EQ(w.station->m_bridging, 1u); }},
      {"bridge mode off", n::BridgeModeOnOff, [](World& w) { w.station->m_bridging = 1; }, n::NetworkNameSetup,
       [](World& w) { EXPECT_EQ(w.station->m_bridging, 0u); }},
      {"base password", n::BasePWSetup, Nothing, n::ConfirmEntireConfig, Nothing},

      {"security: WAN not in use", n::WirelessSecuritySetup, [](World& w) { w.station->m_pppoeStatus = 1; },
       n::ConnectVia, [](World& w) { EXPECT_EQ(w.station->m_enInternetConnectVia, 0u); }},
      {"security: PPPoE reported", n::WirelessSecuritySetup, [](World& w) {
         // PPPoE status takes precedence over DHCP: the connect-via value becomes 3 and the PPPoE
         // settings page follows. With WAN unused, as in the row above, the value becomes 0 and
         // PPPoE status is ignored.
         w.station->m_wanInUse = 1, w.station->m_pppoeStatus = 1, w.station->m_useDhcp = 1;
       }, n::PPPoESettings, [](World& w) { EXPECT_EQ(w.station->m_enInternetConnectVia, 3u); }},
      {"security: DHCP", n::WirelessSecuritySetup, [](World& w) { w.station->m_wanInUse = 1, w.station->m_useDhcp = 1; },
       n::DHCPSettings, [](World& w) { EXPECT_EQ(w.station->m_enInternetConnectVia, 2u); }},
      {"security: WAN, neither", n::WirelessSecuritySetup, [](World& w) {
         // With WAN in use but neither PPPoE nor DHCP, the check expects 4 after the setup stores
         // kenConnectViaLan. In the rows below, ConnectVia value 1 leads to the modem page, 2 and
         // 0 to TCP/IP, 3 to PPPoE, and 5 straight to the base password.
         w.station->m_wanInUse = 1;
         w.station->m_enInternetConnectVia = kenConnectViaLan;
       }, n::ConnectVia, [](World& w) { EXPECT_EQ(w.station->m_enInternetConnectVia, 4u); }},
      {"PPPoE kept", n::PPPoESettings, [](World& w) { w.station->m_pppoeInUse = 1; }, n::BasePWSetup, Nothing},
      {"PPPoE declined", n::PPPoESettings, Nothing, n::ConnectVia, Nothing},
      {"DHCP kept", n::DHCPSettings, [](World& w) { w.station->m_useDhcp = 1; }, n::BasePWSetup, Nothing},
      {"DHCP declined", n::DHCPSettings, Nothing, n::ConnectVia, Nothing},
      {"PPPoE page", n::InternetPPPoe, Nothing, n::BasePWSetup, Nothing},
      {"modem page", n::InternetSettings, Nothing, n::BasePWSetup, Nothing},
      {"TCP/IP page", n::InternetTcpIp, Nothing, n::BasePWSetup, Nothing},
      {"connect via modem", n::ConnectVia, [](World& w) { w.station->m_enInternetConnectVia = 1; }, n::InternetSettings,
       Nothing},
      {"connect via nothing", n::ConnectVia, [](World& w) { w.station->m_enInternetConnectVia = 5; }, n::BasePWSetup,
       Nothing},
      {"connect via PPPoE", n::ConnectVia, [](World& w) { w.station->m_enInternetConnectVia = 3; }, n::InternetPPPoe,
       Nothing},
      {"connect via Ethernet", n::ConnectVia, [](World& w) { w.station->m_enInternetConnectVia = 2; }, n::InternetTcpIp,
       Nothing},
      {"connect via undefined", n::ConnectVia, Nothing, n::InternetTcpIp, Nothing},

      {"confirm: join", n::ConfirmEntireConfig, [](World& w) {
         // A client whose write is confirmed takes the join write, which is called with no node
         // and the current station.
         w.station->m_clientMode = 1, w.station->m_writeConfirmed = 1;
         w.actions.answers["WriteJoinAndProceed"] = n::CongratsWhenJoin;
       }, n::CongratsWhenJoin, [](World& w) {
         EXPECT_EQ(w.actions.calls, std::vector<std::wstring>{L"WriteJoinAndProceed()"});
         EXPECT_EQ(w.actions.stations[0], w.station);
       }},
      {"confirm: client not confirmed", n::ConfirmEntireConfig, [](World& w) {
         // A client without confirmation falls back to the plain write, which is told the node
         // left and Congrats. Its answer is returned as the next node.
         w.station->m_clientMode = 1;
         w.actions.answers["WriteAndProceed"] = n::CannotWriteToVentora;
       }, n::CannotWriteToVentora, [](World& w) {
         EXPECT_EQ(w.actions.calls, std::vector<std::wstring>{L"WriteAndProceed(plain,ConfirmEntireConfig,Congrats)"});
       }},
      {"confirm: new network", n::ConfirmEntireConfig, [](World& w) { w.actions.answers["WriteAndProceed"] = n::Congrats; },
       n::Congrats, Nothing},
      {"network to join chosen", n::SelectNetworkToJoin, Nothing, n::BasePWSetup,
       [](World& w) { EXPECT_EQ(w.station->m_writeConfirmed, 1u); }},
      {"extend password, ready", n::ExtendNetworkPassword, [](World& w) {
         // With client, confirmed and wdsRemote all set, the extend password page runs the connect
         // action and returns its answer.
         w.station->m_clientMode = 1, w.station->m_writeConfirmed = 1, w.station->m_wdsRemote = 1;
         w.actions.answers["ConnectToNetworkToExtend"] = n::Congrats;
       }, n::Congrats, Nothing},
      {"extend password, not a remote", n::ExtendNetworkPassword, [](World& w) {
         // Without wdsRemote, the page leads nowhere and calls no action.
         w.station->m_clientMode = 1, w.station->m_writeConfirmed = 1;
       }, L"", [](World& w) { EXPECT_TRUE(w.actions.calls.empty()); }},

      {"extend: no main station", n::SelectNetworkToExtend, [](World& w) { w.station->m_networkToJoin = u"Elsewhere"; },
       n::BasePWSetup, [](World& w) {
         // When no station carries the named network, extending goes straight to the base
         // password, and the three flags must add up to 3.
         EXPECT_EQ(w.station->m_wdsRemote + w.station->m_clientMode + w.station->m_writeConfirmed, 3u);
       }},
      {"extend: WPA2 main, compact remote without WPA over WDS", n::SelectNetworkToExtend, [](World& w) {
         // A WPA or WPA2 main network refuses a remote without WPA over WDS, and the remote's
         // product id chooses which refusal page is shown. No action runs.
         w.stations.Add(9, u"Main")->m_securityLevel = kSecLevelWPA2;
         w.station->m_networkToJoin = u"Main";
         w.station->m_productId = 102;
       }, n::ExtendNotAllowedOnWPAT38Remote, [](World& w) { EXPECT_TRUE(w.actions.calls.empty()); }},
      {"extend: WPA main, larger remote without WPA over WDS", n::SelectNetworkToExtend, [](World& w) {
         w.stations.Add(9, u"Main")->m_securityLevel = kSecLevelWPA;
         w.station->m_networkToJoin = u"Main";
         w.station->m_productId = 3;
       }, n::ExtendNotAllowedOnWPAK47Remote, Nothing},
      {"extend: WPA main, remote with WPA over WDS", n::SelectNetworkToExtend, [](World& w) {
         w.stations.Add(9, u"Main")->m_securityLevel = kSecLevelWPA;
         w.station->m_networkToJoin = u"Main";
         // With WPA over WDS, the engine records the station's key as the extended network's key,
         // leaves the station's key unchanged and returns the connect action's answer.
         w.station->m_wpaOverWds = 1;
         w.station->m_networkKey = u"main key 123";
         w.actions.answers["ConnectToNetworkToExtend"] = n::Congrats;
       }, n::Congrats, [](World& w) {
         EXPECT_EQ(w.engine.ExtendedNetworkKey(), u"main key 123");
         EXPECT_EQ(w.station->m_networkKey, u"main key 123");
       }},
      {"extend: open main network", n::SelectNetworkToExtend, [](World& w) {
         // An open main network clears the station's key and security level after the engine has
         // kept the old key. The connect action runs, and since no answer is set, the fake yields
         // the empty node.
         w.stations.Add(9, u"Main")->m_securityLevel = kSecLevelNone;
         w.station->m_networkToJoin = u"Main";
         w.station->m_networkKey = u"stale";
         w.station->m_securityLevel = kSecLevelWEP128;
       }, L"", [](World& w) {
         EXPECT_EQ(w.engine.ExtendedNetworkKey(), u"stale");
         EXPECT_EQ(w.station->m_networkKey, u"");
         EXPECT_EQ(w.station->m_securityLevel, kSecLevelNone);
         EXPECT_EQ(w.actions.calls, std::vector<std::wstring>{L"ConnectToNetworkToExtend()"});
       }},
      {"extend: WEP main", n::SelectNetworkToExtend, [](World& w) {
         // A WEP main network leaves the station's key untouched. In the rows after it, every
         // congratulations node leads to Congrats, and failure pages and an unknown lowercase name
         // lead nowhere. The empty node is still logged as entered.
         w.stations.Add(9, u"Main")->m_securityLevel = kSecLevelWEP128;
         w.station->m_networkToJoin = u"Main";
         w.station->m_networkKey = u"wep key";
       }, L"", [](World& w) { EXPECT_EQ(w.station->m_networkKey, u"wep key"); }},

      {"congratulations when joined", n::CongratsWhenJoin, Nothing, n::Congrats, Nothing},
      {"congratulations when extended", n::CongratsWhenExtend, Nothing, n::Congrats, Nothing},
      {"congratulations", n::Congrats, Nothing, n::Congrats, Nothing},
      {"failure pages lead nowhere", n::CannotReadFromVentora, Nothing, L"", Nothing},
      {"a node no rule knows", L"welcomeback", Nothing, L"", Nothing},
      {"the empty node", L"", Nothing, L"", [](World& w) { EXPECT_TRUE(w.Logged(L"New UI Node: \n")); }},
  };
}

}  // namespace

// A fresh World per row keeps one row's flags, answers and logs out of the next row.
TEST(Transitions, EveryRuleInOrder) {
  for (const Rule& rule : Rules()) {
    SCOPED_TRACE(rule.what);
    World w;
    rule.setup(w);
    // The station passed is whatever the engine holds as current after setup, which is Home unless
    // the row changed it.
    EXPECT_EQ(w.engine.NextFromNode(rule.node, w.engine.CurrentStation()), rule.next);
    rule.check(w);
  }
}

TEST(Transitions, CreatingANetworkBehindAPrivateAddressAsksAboutBridgeMode) {
  // These are addresses the engine must treat as private, zero included. With WAN in use, each
  // must send creation to bridge mode.
  const uint32_t privateAddresses[] = {0, 0x0A000001, 0x0AFFFFFF, 0xAC100001, 0xAC1FFFFF,
                                       0xC0A80001, 0xA9FE0101};
  for (uint32_t address : privateAddresses) {
    World w;
    w.station->m_wanInUse = 1;
    w.station->m_wanAddress = address;
    // std::hex makes a failure print the address in hex, as written in the array.
    EXPECT_EQ(w.engine.NextFromNode(n::CreateOrJoinNetwork, w.station), n::BridgeModeOnOff) << std::hex << address;
  }
  // These three must count as public, unlike the addresses in the array.
  EXPECT_TRUE(IsPublicIPAddress(0x08080808));
  EXPECT_TRUE(IsPublicIPAddress(0xC0A90001));
  EXPECT_TRUE(IsPublicIPAddress(0x0B000001));
}

TEST(Transitions, RulesThatNeedAStationLeadNowhereWithoutOne) {
  // Each of these nodes, reached with no station, leads nowhere and triggers no action.
  for (const wchar_t* node : {n::CreateOrJoinNetwork, n::CurrentSettings, n::NetworkNameSetup, n::ConnectVia,
                              n::ConfirmEntireConfig, n::ExtendNetworkPassword}) {
    World w;
    w.engine.SetCurrentStation(nullptr);
    EXPECT_EQ(w.engine.NextFromNode(node, nullptr), L"") << node;
    EXPECT_TRUE(w.actions.calls.empty()) << node;
  }
  World w;
  // Here the current station is still Home while nullptr is passed, and extending still leads to
  // the base password.
  EXPECT_EQ(w.engine.NextFromNode(n::SelectNetworkToExtend, nullptr), n::BasePWSetup);
}
