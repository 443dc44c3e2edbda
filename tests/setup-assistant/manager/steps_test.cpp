// The wizard's long steps with a scripted station manager and user: the
// order of passwords, the fall-backs of each step, the nodes they lead to,
// and the extended network's roll-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StepFakes.h"
#include "setup-assistant/lib/UiNodes.h"
#include "tests/setup-assistant/lib/WizardFakes.h"

using namespace steptest;
namespace n = uinode;

namespace {

// Call records as FakeStepStations writes them, one string per call.
typedef std::vector<std::string> Calls;
typedef std::vector<std::u16string> Passwords;

// One test's whole set-up. The step fakes answer the station operations and the user's questions;
// wizardtest::FakeHost stands for the engine's pages.
struct World {
  FakeStepStations stations;
  FakeStepHost host;
  wizardtest::FakeHost pages;
  // The steps and the engine know each other; neither uses the other while
  // it is being made.
  WizardActionSteps steps{engine, stations, host};
  // Members are built in declaration order, so stations, host and pages exist before either of the
  // two that refer to them.
  WizardEngine engine{stations, steps, pages};
};

// ------------------------------------------------------------ reading

TEST(ReadAndProceed, ModelsAndPermissionsAreCheckedBeforeAnyRead) {
  // One model or permission case: the node the read is called from and the node it must end on.
  struct Case {
    const char* what;
    uint32_t product;
    bool canJoin, canExtend;
    const wchar_t* calling;
    std::wstring expected;
  };
  // Product 1 and product 0 are refused whatever their rights. Only the last case passes every
  // check: product 3 with neither right, called from the plain network node. It reaches a read,
  // which the scripted failure sends to CannotReadFromVentora.
  const Case cases[] = {
      {"the older model", 1, true, true, n::AskWhichNetwork, n::ErrUnsupportedBaseStation},
      {"an unknown model", 0, true, true, n::AskWhichNetwork, n::ErrUnsupportedBaseStation},
      {"join not allowed", 3, false, true, n::AskWhichNetworkWhenJoin, n::ErrJoinNotAllowed},
      {"join not allowed, intro", 3, false, true, n::JoinEZIntro, n::ErrJoinNotAllowed},
      {"join not allowed, list", 3, false, true, n::AskWhichVentoraBaseStationWhenJoin, n::ErrJoinNotAllowed},
      {"extend not allowed", 102, true, false, n::AskWhichNetworkWhenExtend, n::ExtendNotAllowed},
      {"extend not allowed, intro", 102, true, false, n::ExtendEZIntro, n::ExtendNotAllowed},
      {"extend not allowed, list", 102, true, false, n::AskWhichVentoraBaseStationWhenExtend, n::ExtendNotAllowed},
      {"join not allowed elsewhere", 3, false, false, n::AskWhichNetwork, n::CannotReadFromVentora},
  };
  // A fresh World per case, so no record or script carries over.
  for (const Case& c : cases) {
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den");
    s->m_productId = c.product;
    s->m_canJoin = c.canJoin;
    s->m_canExtend = c.canExtend;
    // Every read of Den fails, so a case that reaches a read ends on the read-failure node, never
    // on L"Next".
    w.stations.readStatus[u"Den"] = -8;
    EXPECT_EQ(w.steps.ReadAndProceed(s, c.calling, L"Next"), c.expected) << c.what;
    // Each case reads at most once, and a read happens only when it gets past the checks.
    EXPECT_EQ(w.stations.reads.size(), c.expected == n::CannotReadFromVentora ? 1u : 0u) << c.what;
  }
  World w;
  // A null station goes straight to the read-failure node.
  EXPECT_EQ(w.steps.ReadAndProceed(nullptr, n::AskWhichNetwork, L"Next"), n::CannotReadFromVentora);
}

// A row of the password chain: the station's password, the stored one and
// what the user types; the passwords tried and where it ends.
struct PasswordRow {
  // Labels the row in failure messages.
  const char* what;
  const char16_t* current;
  const char16_t* stored;
  const char16_t* opens;  // the station's password
  std::vector<std::u16string> typed;
  std::vector<bool> tryAgain;
  // A nonzero value is installed as readStatus for Den.
  int32_t unreachable;  // every read fails with this (0: none)
  // expected
  std::wstring node;
  // The password of each read, in the order they were tried.
  Passwords tried;
  int prompts;
  // The value m_passwordFromStore must have afterwards.
  uint32_t fromStore;
};

// The order: the station's current password, then the stored one, then the factory "tinsel", then
// the user's. Empty ones are skipped. For example, with current "cur", nothing stored and "mine"
// opening it, the reads are cur, tinsel, then one prompt, then mine.
TEST(ReadAndProceed, ThePasswordChain) {
  const PasswordRow rows[] = {
      {"the current password opens it", u"cur", u"st", u"cur", {}, {}, 0, L"Next", {u"cur"}, 0, 0},
      {"the stored one before the factory default", u"cur", u"st", u"st", {}, {}, 0, L"Next", {u"cur", u"st"}, 0, 1},
      {"the factory default", u"cur", u"st", u"tinsel", {}, {}, 0, L"Next", {u"cur", u"st", u"tinsel"}, 0, 0},
      {"no current, nothing stored", u"", u"", u"tinsel", {}, {}, 0, L"Next", {u"tinsel"}, 0, 0},
      {"typed after the automatic ones", u"cur", u"", u"mine", {u"mine"}, {}, 0, L"Next",
       {u"cur", u"tinsel", u"mine"}, 1, 0},
      {"wrong, try again, right", u"", u"", u"mine", {u"oops", u"mine"}, {true}, 0, L"Next",
       {u"tinsel", u"oops", u"mine"}, 2, 0},
      {"cancel in the prompt goes back", u"", u"", u"mine", {}, {}, 0, n::AskWhichNetwork, {u"tinsel"}, 1, 0},
      {"no second try goes back", u"", u"", u"mine", {u"oops"}, {false}, 0, n::AskWhichNetwork,
       {u"tinsel", u"oops"}, 1, 0},
      // A station that cannot be reached is not asked for passwords.
      {"unreachable", u"cur", u"st", u"cur", {}, {}, -8, n::CannotReadFromVentora, {u"cur"}, 0, 0},
  };
  for (const PasswordRow& r : rows) {
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den");
    s->m_accessPassword = r.current;
    w.host.stored = r.stored;
    w.stations.passwords[u"Den"] = r.opens;
    // Only a nonzero row value is installed, since readStatus overrides every read of Den.
    if (r.unreachable) w.stations.readStatus[u"Den"] = r.unreachable;
    w.host.typed.assign(r.typed.begin(), r.typed.end());
    w.host.tryAgain.assign(r.tryAgain.begin(), r.tryAgain.end());
    // The caller's node is the way back: cancelling or declining a second try returns to
    // AskWhichNetwork.
    EXPECT_EQ(w.steps.ReadAndProceed(s, n::AskWhichNetwork, L"Next"), r.node) << r.what;
    EXPECT_EQ(w.stations.reads, r.tried) << r.what;
    EXPECT_EQ(w.host.prompts, r.prompts) << r.what;
    // m_passwordFromStore is 1 only when the stored password was the one that opened the station.
    EXPECT_EQ(s->m_passwordFromStore, r.fromStore) << r.what;
    // The engine's current station is set only when the read succeeds.
    EXPECT_EQ(w.engine.CurrentStation(), r.node == L"Next" ? s : nullptr) << r.what;
  }
}

// A write of this run that the station took in part may have given it the
// new password: a later read (Back to the station list) tries that one
// before the stored and the factory ones, and asks only when none opens it.
TEST(ReadAndProceed, AStationThisRunSentANewPasswordIsReadWithIt) {
  const struct {
    const char* what;
    // Empty: no write of this run carried a new password to Den.
    const char16_t* sent;  // the new password a write of this run carried
    const char16_t* opens;
    std::vector<std::u16string> typed;
    std::vector<std::u16string> tried;
    int prompts;
  } rows[] = {
      {"the run's new one opens it", u"newpw", u"newpw", {}, {u"old", u"newpw"}, 0},
      {"none of them: the user's", u"newpw", u"mine", {u"mine"}, {u"old", u"newpw", u"st", u"tinsel", u"mine"}, 1},
      {"nothing sent this run", u"", u"st", {}, {u"old", u"st"}, 0},
  };
  for (const auto& r : rows) {
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den");
    s->m_accessPassword = u"old";
    w.host.stored = u"st";
    // The engine keeps, by MAC, the new password a write of this run carried; the row assigns it
    // directly.
    w.engine.PasswordSentTo(s->m_macAddress) = r.sent;
    w.stations.passwords[u"Den"] = r.opens;
    w.host.typed.assign(r.typed.begin(), r.typed.end());
    // The order: the old current password, then the run's new one, then the stored one, the
    // factory one, and finally the user's. With nothing sent, the stored one follows the old one
    // directly.
    EXPECT_EQ(w.steps.ReadAndProceed(s, n::AskWhichVentoraBaseStation, L"Next"), L"Next") << r.what;
    EXPECT_EQ(w.stations.reads, r.tried) << r.what;
    EXPECT_EQ(w.host.prompts, r.prompts) << r.what;
    // The station keeps whichever password opened it.
    EXPECT_EQ(s->m_accessPassword, r.opens) << r.what;
  }
}

// A typed password whose read fails for another reason is not treated as a wrong password.
TEST(ReadAndProceed, ATypedPasswordThatMeetsAnotherFailureEndsOnTheFailurePage) {
  World w;
  CBaseStation* s = w.stations.Add(1, u"Den");
  // A read with "typed" fails with -8 whatever the station, so only the prompt's answer meets it.
  w.stations.passwordStatus[u"typed"] = -8;  // the station went away meanwhile
  // The second answer stays unused, since the step asks only once.
  w.host.typed = {u"typed", u"never asked"};
  EXPECT_EQ(w.steps.ReadAndProceed(s, n::AskWhichNetwork, L"Next"), n::CannotReadFromVentora);
  EXPECT_EQ(w.host.prompts, 1);
  EXPECT_EQ(w.host.tryAgainQuestions, 0);
  // The failure's status appears in the log.
  EXPECT_TRUE(w.host.Logged(L"reading from base station failed with error -8"));
}

// A station with a saved own name gets it back as m_name after a successful read.
TEST(ReadAndProceed, TheSavedOwnNameComesBack) {
  World w;
  CBaseStation* s = w.stations.Add(1, u"Den");
  s->m_savedName = u"Den before the join";
  w.stations.passwords[u"Den"] = u"tinsel";
  EXPECT_EQ(w.steps.ReadAndProceed(s, n::AskWhichNetwork, L"Next"), L"Next");
  EXPECT_EQ(s->m_name, u"Den before the join");
  EXPECT_TRUE(w.host.Logged(L"New UI Node: Next\n"));
}

// Each list page leads to its own next node once the selected station is read.
TEST(ReadSelectedBaseStation, NextNodeByTheListNode) {
  struct Case {
    const wchar_t* node;
    const wchar_t* next;
  };
  const Case cases[] = {
      {n::AskWhichVentoraBaseStationWhenJoin, n::SelectNetworkToJoin},
      {n::AskWhichVentoraBaseStationWhenExtend, n::SelectNetworkToExtend},
      {n::AskWhichVentoraBaseStation, n::CheckBSFirmwareVersion},
      {n::AskWhichUnconfVentoraBaseStation, n::CheckBSFirmwareVersion},
  };
  for (const Case& c : cases) {
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den");
    w.stations.passwords[u"Den"] = u"tinsel";
    // The host hands over Den as the selection of this list page.
    w.host.selected[c.node] = s;
    EXPECT_EQ(w.steps.ReadSelectedBaseStation(c.node), c.next);
    // The first station change the pages see is to none; the read station is set only afterwards.
    EXPECT_EQ(w.pages.stationChanges.front(), nullptr) << "the current station is none while it reads";
    EXPECT_EQ(w.engine.CurrentStation(), s);
  }
}

// A list page that hands over no station sends the user back to it; a read
// of nothing is no failure to report.
TEST(ReadSelectedBaseStation, NoSelectedStationReturnsToTheListPage) {
  // With no station selected, the step returns the list page it was called from.
  for (const wchar_t* node : {n::AskWhichVentoraBaseStation, n::AskWhichVentoraBaseStationWhenJoin}) {
    World w;
    w.stations.Add(1, u"Den");
    EXPECT_EQ(w.steps.ReadSelectedBaseStation(node), node);
  }
  World w;
  CBaseStation* remote = w.stations.Add(2, u"Den");
  // A null main station returns to the page for choosing one, without reading.
  EXPECT_EQ(w.steps.ExtendFromMainBaseStation(n::ExtendSelectMainBaseStation, nullptr, remote),
            n::ExtendSelectMainBaseStation);
}

// ------------------------------------------------------------ joining

TEST(ConnectAndDetect, WhichJoinsGoOverTheWirelessInterface) {
  // A join goes over the wireless interface only when there is one, the network has a name, and
  // the station either was seen only in the scan or answered over the wireless interface.
  struct Case {
    const char* what;
    bool wireless;
    bool found, overWireless;
    const char16_t* network;
    std::string connect;
  };
  const Case cases[] = {
      {"seen only in the scan", true, false, false, u"Attic", "ConnectTo wireless Attic"},
      {"resolved over the wireless interface", true, true, true, u"Attic", "ConnectTo wireless Attic"},
      {"answers over the wire", true, true, false, u"Attic", "ConnectTo wired Attic"},
      {"no wireless interface", false, false, false, u"Attic", "ConnectTo wired Attic"},
      {"no network name", true, false, false, u"", "ConnectTo wired "},
  };
  for (const Case& c : cases) {
    World w;
    w.stations.wireless = c.wireless;
    CBaseStation* s = w.stations.Add(1, u"Den");
    s->m_foundByDiscovery = c.found;
    s->m_resolvedOverWireless = c.overWireless;
    // No answers are scripted, so every ConnectTo succeeds and detection follows.
    EXPECT_TRUE(w.steps.ConnectAndDetect(s, c.network, u"", true)) << c.what;
    EXPECT_EQ(w.stations.calls, (Calls{c.connect, "Detect Den"})) << c.what;
  }
  World w;
  // Only the first join to Attic fails.
  w.stations.connectAnswers[u"Attic"] = {false};
  // A null station with a key and no progress shown: the failed join is the only call, and no
  // detection follows.
  EXPECT_FALSE(w.steps.ConnectAndDetect(nullptr, u"Attic", u"k", false));
  EXPECT_EQ(w.stations.calls, (Calls{"ConnectTo wireless Attic key k quietly"}));
  EXPECT_TRUE(w.host.Logged(L"CConfigSheet::ConnectAndDetect(): Cannot connect to the network \"Attic\""));
  // The second join succeeds, and a null station is detected as "any".
  EXPECT_TRUE(w.steps.ConnectAndDetect(nullptr, u"Attic", u"", false));
  EXPECT_EQ(w.stations.calls.back(), "Detect any quietly");
}

// From an intro node, the step goes to a network list or joins the current station's network and
// goes on from there.
TEST(ProceedFromIntro, ToTheNetworkListOrThroughTheJoin) {
  {
    World w;  // no current station
    // With no current station, each intro goes straight to its network list.
    EXPECT_EQ(w.steps.ProceedFromIntro(n::UnconfEZIntro), n::AskWhichUnonfNetwork);
    EXPECT_EQ(w.steps.ProceedFromIntro(n::ConfiguredEZIntro), n::AskWhichNetwork);
  }
  {
    World w;
    w.engine.SetCurrentStation(w.stations.Add(1, u"Den", u"Attic"));
    // When the host asks for a rescan, the step returns the general list without touching any
    // station.
    w.host.rescan = true;
    EXPECT_EQ(w.steps.ProceedFromIntro(n::ConfiguredEZIntro), n::AskWhichNetwork);
    EXPECT_TRUE(w.stations.calls.empty());
  }
  {
    World w;
    w.engine.SetCurrentStation(w.stations.Add(1, u"Den", u"Attic"));
    // A nonzero status from PrepareWirelessProfile ends on CannotConnectToNetwork.
    w.stations.prepareStatus = 86;  // the user cancelled the network key
    EXPECT_EQ(w.steps.ProceedFromIntro(n::UnconfEZIntro), n::CannotConnectToNetwork);
  }
  {
    // Den is seen only in the scan and carries a network key, so the join is wireless with that
    // key. onNetwork is null, so the network answer is Den alone. The step reads Den and goes on
    // to the firmware check.
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    s->m_foundByDiscovery = 0;
    s->m_networkKey = u"key";
    w.stations.passwords[u"Den"] = u"tinsel";
    w.engine.SetCurrentStation(s);
    EXPECT_EQ(w.steps.ProceedFromIntro(n::UnconfEZIntro), n::CheckBSFirmwareVersion);
    EXPECT_EQ(w.stations.calls,
              (Calls{"Prepare Den", "ConnectTo wireless Attic key key", "Detect Den", "OnNetwork Attic"}));
    EXPECT_EQ(w.engine.SelectedNetworkName(), u"Attic");
    // Set by the fake detection, which found its target.
    EXPECT_EQ(s->m_configurationKnown, 1u);
  }
  // When the network answer is empty, or holds only other stations, the step reads nothing and
  // hands the choice to the list page that matches the intro.
  for (size_t count : {0u, 2u}) {
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    std::vector<CBaseStation*> found;
    // Distinct last MAC bytes, so FindBaseStationByMAC can tell the stations apart.
    for (size_t i = 0; i < count; ++i) found.push_back(w.stations.Add(uint8_t(2 + i), u"Other"));
    w.stations.onNetwork = &found;
    w.engine.SetCurrentStation(s);
    EXPECT_EQ(w.steps.ProceedFromIntro(n::UnconfEZIntro), n::AskWhichUnconfVentoraBaseStation) << count;
    EXPECT_EQ(w.steps.ProceedFromIntro(n::ConfiguredEZIntro), n::AskWhichVentoraBaseStation) << count;
    EXPECT_TRUE(w.stations.reads.empty());
  }
  {
    World w;
    w.engine.SetCurrentStation(w.stations.Add(1, u"Den", u"Attic"));
    // The join to Attic fails: the step ends on the connection-failure node.
    w.stations.connectAnswers[u"Attic"] = {false};
    EXPECT_EQ(w.steps.ProceedFromIntro(n::UnconfEZIntro), n::CannotConnectToNetwork);
  }
}

// From the general network pages the step detects whatever is reachable and lists it. From the
// unconfigured network page it joins the selected station's network and reads the station.
TEST(ProceedFromNetworkChoice, TheSelectedNetworkOrTheNetworksThePcIsOn) {
  {
    World w;
    w.engine.SetCurrentStation(w.stations.Add(1, u"Den", u"Attic"));
    // The current station is cleared, and only a general detection runs.
    EXPECT_EQ(w.steps.ProceedFromNetworkChoice(n::AskWhichNetwork), n::AskWhichVentoraBaseStation);
    EXPECT_EQ(w.stations.calls, (Calls{"Detect any"}));
    EXPECT_EQ(w.engine.CurrentStation(), nullptr);
    EXPECT_EQ(w.steps.ProceedFromNetworkChoice(n::AskWhichNetworkWhenJoin), n::AskWhichUnconfVentoraBaseStation);
  }
  {
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    w.stations.passwords[u"Den"] = u"tinsel";
    // The host hands over Den as the choice on the unconfigured network page.
    w.host.selected[n::AskWhichUnonfNetwork] = s;
    // The step joins Den's network, reads it with the factory password and goes on to the firmware
    // check; the selected network name becomes Attic.
    EXPECT_EQ(w.steps.ProceedFromNetworkChoice(n::AskWhichUnonfNetwork), n::CheckBSFirmwareVersion);
    EXPECT_EQ(w.engine.SelectedNetworkName(), u"Attic");
    EXPECT_EQ(w.stations.calls.front(), "Prepare Den");
    // The same world again, now with a failing profile status: the step stops at the connection
    // failure.
    w.stations.prepareStatus = 1237;
    EXPECT_EQ(w.steps.ProceedFromNetworkChoice(n::AskWhichUnonfNetwork), n::CannotConnectToNetwork);
  }
}

// Through the engine, the firmware check that follows the read chooses its next node by the intro
// it came from: CurrentSettings after the configured intro, CreateOrJoinNetwork after the
// unconfigured one.
TEST(TheEngine, RunsTheStepsAndTheFirmwareCheckLearnsTheIntroNode) {
  World w;
  CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
  w.stations.passwords[u"Den"] = u"tinsel";
  w.engine.SetCurrentStation(s);
  EXPECT_EQ(w.engine.NextFromNode(n::ConfiguredEZIntro, s), n::CurrentSettings);
  EXPECT_EQ(w.engine.NextFromNode(n::UnconfEZIntro, s), n::CreateOrJoinNetwork);
}

// ------------------------------------------------------------ firmware

TEST(CheckBaseStationFWCurrent, TheNextNodeWithoutAnUpdate) {
  // One firmware case: the calling node, whether the PC has a wireless interface, whether the
  // firmware is new enough, the user's answer and the upload's status.
  struct Case {
    const wchar_t* calling;
    bool wireless, newEnough, install;
    int32_t upload;
    std::wstring next;
  };
  // Only the unconfigured intro leads on to joining: CreateOrJoinNetwork with a wireless
  // interface, NetworkNameSetup without one. Every other caller goes to CurrentSettings.
  const Case cases[] = {
      {n::AskWhichNetwork, true, true, true, 0, n::CurrentSettings},
      {n::AskWhichVentoraBaseStation, false, true, true, 0, n::CurrentSettings},
      {n::ConfiguredEZIntro, true, true, true, 0, n::CurrentSettings},
      {n::UnconfEZIntro, true, true, true, 0, n::CreateOrJoinNetwork},
      {n::UnconfEZIntro, false, true, true, 0, n::NetworkNameSetup},
      // Cancel in the question, or an update that failed, carries on as if
      // the firmware were current.
      {n::UnconfEZIntro, true, false, false, 0, n::CreateOrJoinNetwork},
      {n::AskWhichNetwork, true, false, true, -29, n::CurrentSettings},
  };
  for (const Case& c : cases) {
    World w;
    w.stations.wireless = c.wireless;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    s->m_firmwareNewEnough = c.newEnough;
    w.host.installFirmware = c.install;
    w.stations.uploadStatus = c.upload;
    EXPECT_EQ(w.steps.CheckBaseStationFWCurrent(c.calling, s), c.next);
    // The user is asked only when the firmware is too old.
    EXPECT_EQ(w.host.firmwareQuestions, c.newEnough ? 0 : 1);
    // No restart wait in any case here: the step waits only after an upload that succeeded.
    EXPECT_TRUE(w.host.restarts.empty());
  }
  World w;
  // A null station goes on as if the firmware were current.
  EXPECT_EQ(w.steps.CheckBaseStationFWCurrent(n::AskWhichNetwork, nullptr), n::CurrentSettings);
}

TEST(CheckBaseStationFWCurrent, AfterTheUpdateTheStationIsFoundAndReadAgain) {
  {
    World w;  // over the wireless interface: joined again, found, read
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    s->m_foundByDiscovery = 0;
    s->m_firmwareNewEnough = 0;
    w.stations.passwords[u"Den"] = u"tinsel";
    // The first two joins to Attic fail and the third succeeds by default.
    w.stations.connectAnswers[u"Attic"] = {false, false};
    EXPECT_EQ(w.steps.CheckBaseStationFWCurrent(n::UnconfEZIntro, s), n::CreateOrJoinNetwork);
    // After the upload the step sets the network profile, then tries joining until one works, then
    // detects Den.
    EXPECT_EQ(w.stations.calls, (Calls{"Upload Den", "Profile Attic", "ConnectTo wireless Attic",
                                       "ConnectTo wireless Attic", "ConnectTo wireless Attic", "Detect Den"}));
    EXPECT_EQ(w.host.restarts, (std::vector<const CBaseStation*>{s}));
    // Den is read once after it is found again.
    EXPECT_EQ(w.stations.reads.size(), 1u);
  }
  {
    World w;  // five failed joins
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    s->m_foundByDiscovery = 0;
    s->m_firmwareNewEnough = 0;
    // Five failures and then a success that is never used: the step stops after five joins.
    w.stations.connectAnswers[u"Attic"] = {false, false, false, false, false, true};
    EXPECT_EQ(w.steps.CheckBaseStationFWCurrent(n::UnconfEZIntro, s), n::CannotConnectToNetwork);
    EXPECT_EQ(std::count(w.stations.calls.begin(), w.stations.calls.end(), "ConnectTo wireless Attic"), 5);
    // No station was found, so none is read.
    EXPECT_TRUE(w.stations.reads.empty());
    EXPECT_TRUE(w.host.Logged(L"Can't reconnect to network Attic"));
  }
  {
    // Without a wireless interface the step does not join; it only detects.
    World w;  // no wireless interface: found where it is, then read
    w.stations.wireless = false;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    s->m_firmwareNewEnough = 0;
    // Set beforehand; afterwards it is 0, which only the step could have done, since the fake
    // detection only ever sets it. So the step clears it before detecting.
    s->m_configurationKnown = 1;
    w.stations.detectionFindsTarget = false;
    w.stations.passwords[u"Den"] = u"tinsel";
    // The failed detection is logged, and the step still goes on to CurrentSettings.
    EXPECT_EQ(w.steps.CheckBaseStationFWCurrent(n::AskWhichVentoraBaseStation, s), n::CurrentSettings);
    EXPECT_EQ(w.stations.calls, (Calls{"Upload Den", "Profile Attic", "Detect Den"}));
    EXPECT_EQ(s->m_configurationKnown, 0u);
    EXPECT_TRUE(w.host.Logged(L"CConfigSheet::CheckBaseStationFWCurrent(): Could not detect the base station \"Den\""));
  }
}

// ------------------------------------------------------------ writing

TEST(WriteAndProceed, WritesRemembersAndFindsTheStationAgain) {
  // One write case, with the joins, writes and detection as scripted. The remembered field holds
  // the password expected to reach RememberPassword.
  struct Case {
    const char* what;
    bool wireless, overWire, remember, clientMode;
    bool joinOk, writeOk, rejoinOk, detected;
    std::wstring node;
    Calls calls;
    // Empty, not null, in the case where the step forgets the stored entry by remembering an empty
    // password.
    const char16_t* remembered;  // null: nothing remembered
  };
  // The step joins the old network (m_networkToJoin, still Attic), writes, sets the profile,
  // rejoins under the new name and detects. A client station takes NewNameProfile instead of
  // Profile. Without a wireless interface there is no rejoin. A failed rejoin still ends on
  // Congrats, but a station not found ends on the after-write failure.
  const Case cases[] = {
      {"wireless station", true, false, true, false, true, true, true, true, n::Congrats,
       {"ConnectTo wireless Attic", "Write Den as New Attic", "Profile New Attic", "ConnectTo wireless New Attic",
        "Detect Den"},
       u"newpw"},
      {"not remembered: the stored entry goes", true, false, false, false, true, true, true, true, n::Congrats,
       {"ConnectTo wireless Attic", "Write Den as New Attic", "Profile New Attic", "ConnectTo wireless New Attic",
        "Detect Den"},
       u""},
      {"over the wire", true, true, true, false, true, true, true, true, n::Congrats,
       {"ConnectTo wired Attic", "Write Den as New Attic", "Profile New Attic", "ConnectTo wired New Attic",
        "Detect Den"},
       u"newpw"},
      {"no wireless interface", false, true, true, false, true, true, true, true, n::Congrats,
       {"ConnectTo wired Attic", "Write Den as New Attic", "Profile New Attic", "Detect Den"}, u"newpw"},
      {"a client takes the new name's profile", true, false, true, true, true, true, true, true, n::Congrats,
       {"ConnectTo wireless Attic", "Write Den as New Attic", "NewNameProfile New Attic",
        "ConnectTo wireless New Attic", "Detect Den"},
       u"newpw"},
      {"the join before the write fails", true, false, true, false, false, true, true, true, n::CannotConnectToNetwork,
       {"ConnectTo wireless Attic"}, nullptr},
      {"the station refuses a setting", true, false, true, false, true, false, true, true, n::CannotWriteToVentora,
       {"ConnectTo wireless Attic", "Write Den as New Attic"}, nullptr},
      {"the join after the write fails: looked for where the PC is", true, false, true, false, true, true, false, true,
       n::Congrats,
       {"ConnectTo wireless Attic", "Write Den as New Attic", "Profile New Attic", "ConnectTo wireless New Attic",
        "Detect Den"},
       u"newpw"},
      {"not found after its restart", true, false, true, false, true, true, true, false,
       n::CannotConnectToNetworkAfterWrite,
       {"ConnectTo wireless Attic", "Write Den as New Attic", "Profile New Attic", "ConnectTo wireless New Attic",
        "Detect Den"},
       u"newpw"},
  };
  for (const Case& c : cases) {
    World w;
    w.stations.wireless = c.wireless;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    // m_networkToJoin keeps the Attic that Add gave it, so the first join goes to the old name.
    s->m_networkName = u"New Attic";  // renamed on the pages
    s->m_foundByDiscovery = c.overWire;
    s->m_newPassword = u"newpw";
    s->m_rememberPassword = c.remember;
    s->m_clientMode = c.clientMode;
    s->m_configurationKnown = 1;
    // Only the first join to that name fails, so a later join to it would succeed.
    if (!c.joinOk) w.stations.connectAnswers[u"Attic"] = {false};
    if (!c.rejoinOk) w.stations.connectAnswers[u"New Attic"] = {false};
    // A failing status for every write: the step ends on CannotWriteToVentora before any profile
    // or rejoin.
    if (!c.writeOk) w.stations.writeStatus = -12;
    w.stations.detectionFindsTarget = c.detected;
    EXPECT_EQ(w.steps.WriteAndProceed(s, false, n::ConfirmEntireConfig, n::Congrats), c.node) << c.what;
    EXPECT_EQ(w.stations.calls, c.calls) << c.what;
    if (c.remembered) {
      ASSERT_EQ(w.host.remembered.size(), 1u) << c.what;
      EXPECT_EQ(w.host.remembered[0].first, s);
      EXPECT_EQ(w.host.remembered[0].second, c.remembered) << c.what;
      // A restart wait happens exactly when the write went through.
      EXPECT_EQ(w.host.restarts.size(), 1u) << c.what;
    } else {
      EXPECT_TRUE(w.host.remembered.empty()) << c.what;
      EXPECT_TRUE(w.host.restarts.empty()) << c.what;
    }
  }
}

// A write that failed may have given the station its new password before
// it restarted: a retry refused for its password tries the new one, then
// the user's, and never ends where only Cancel is left.
TEST(WriteAndProceed, ARefusedPasswordTriesTheNewOneThenAsksTheUser) {
  // One row of the retry after a refused write; writePassword stands for the password the station
  // takes.
  struct Row {
    const char* what;
    const char16_t* current;
    const char16_t* newPassword;
    const char16_t* opens;  // the password the station takes the write with
    std::vector<std::u16string> typed;
    std::vector<bool> tryAgain;
    // expected
    std::wstring node;
    Passwords tried;  // each write: the password it was opened with > the new one it carried
    int prompts;
    const char16_t* remembered;  // null: nothing remembered
  };
  // Worked row: old > newpw is refused, so the step retries with newpw as the current password.
  // That retry carries no change, so it is recorded as "newpw". It is refused too; the user types
  // "theirs", and "theirs > newpw" is taken. newpw is remembered. When current and new are the
  // same, there is no new one to try, so the step asks at once.
  const Row rows[] = {
      {"the station took the new password", u"old", u"newpw", u"newpw", {}, {}, n::Congrats,
       {u"old > newpw", u"newpw"}, 0, u"newpw"},
      {"neither: the user's", u"old", u"newpw", u"theirs", {u"theirs"}, {}, n::Congrats,
       {u"old > newpw", u"newpw", u"theirs > newpw"}, 1, u"newpw"},
      // The user gave no new password: the station keeps the one the user
      // typed, never the one the wizard read before.
      {"the password was kept: asked at once, and kept", u"same", u"same", u"theirs", {u"theirs"}, {}, n::Congrats,
       {u"same", u"theirs"}, 1, u"theirs"},
      {"wrong, try again, right", u"old", u"newpw", u"theirs", {u"oops", u"theirs"}, {true}, n::Congrats,
       {u"old > newpw", u"newpw", u"oops > newpw", u"theirs > newpw"}, 2, u"newpw"},
      {"cancel in the prompt: back on the summary", u"old", u"newpw", u"theirs", {}, {}, n::ConfirmEntireConfig,
       {u"old > newpw", u"newpw"}, 1, nullptr},
      {"no second try: back on the summary", u"old", u"newpw", u"theirs", {u"oops"}, {false}, n::ConfirmEntireConfig,
       {u"old > newpw", u"newpw", u"oops > newpw"}, 1, nullptr},
  };
  for (const Row& r : rows) {
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    s->m_accessPassword = r.current;
    s->m_newPassword = r.newPassword;
    s->m_rememberPassword = 1;
    s->m_configurationKnown = 1;
    // Every write opened with any other password fails with -16.
    w.stations.writePassword = r.opens;
    w.host.typed.assign(r.typed.begin(), r.typed.end());
    w.host.tryAgain.assign(r.tryAgain.begin(), r.tryAgain.end());
    EXPECT_EQ(w.steps.WriteAndProceed(s, false, n::ConfirmEntireConfig, n::Congrats), r.node) << r.what;
    EXPECT_EQ(w.stations.writes, r.tried) << r.what;
    EXPECT_EQ(w.host.prompts, r.prompts) << r.what;
    // Only a write that was taken leads to Congrats and to a restart wait.
    const bool written = r.node == n::Congrats;
    EXPECT_EQ(w.host.restarts.size(), written ? 1u : 0u) << r.what;
    // The store learns the password the station takes, and only from a
    // write that took it.
    EXPECT_EQ(w.host.remembered.size(), r.remembered != nullptr ? 1u : 0u) << r.what;
    if (r.remembered != nullptr && !w.host.remembered.empty()) {
      EXPECT_EQ(w.host.remembered[0].second, r.remembered) << r.what;
    }
  }
}

// The user ends the wizard while the step runs (the close, answered Yes,
// arrives during the wait of one of its calls): the step goes no further,
// asks nothing, and says what became of the station when a write was under
// way or done.
TEST(WriteAndProceed, EndedByTheUserItStopsAndSaysWhatBecameOfTheStation) {
  // The status the cut-short write returns here; it comes back in the line the user is told.
  const int32_t kCut = -6723;
  struct Case {
    const char* what;
    const char* endDuring;
    int32_t writeStatus;  // what the write ended with
    Calls calls;
    std::vector<std::string> told;
    const char16_t* remembered;  // null: nothing remembered
  };
  // The calls up to and including the write.
  const Calls wrote = {"ConnectTo wireless Attic", "Write Den as New Attic"};
  // An end during the write tells "write Den <status>", and newpw is remembered only when that
  // status is 0. A refused password asks for no other. An end during the later rejoin still lets
  // the detection run, and tells "kept Den".
  const Case cases[] = {
      {"while joining before the write: nothing is written", "ConnectTo wireless Attic", 0,
       {"ConnectTo wireless Attic"}, {}, nullptr},
      {"a write cut short", "Write", kCut, wrote, {"write Den -6723"}, nullptr},
      {"a write that had completed keeps the password asked for", "Write", 0, wrote, {"write Den 0"}, u"newpw"},
      {"a write whose password was refused asks for no other", "Write", -16, wrote, {"write Den -16"}, nullptr},
      {"while the station is looked for after the write", "ConnectTo wireless New Attic", 0,
       {"ConnectTo wireless Attic", "Write Den as New Attic", "Profile New Attic", "ConnectTo wireless New Attic",
        "Detect Den"},
       {"kept Den"}, u"newpw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
    s->m_networkName = u"New Attic";
    s->m_foundByDiscovery = 0;
    s->m_newPassword = u"newpw";
    s->m_rememberPassword = 1;
    w.stations.writeStatus = c.writeStatus;
    w.stations.endDuring = c.endDuring;
    // The fake station operation sets the host's ended flag during the named call.
    w.stations.ended = &w.host.ended;
    // A typed answer is ready, yet prompts must stay 0: the step never asks after the end.
    w.host.typed = {u"theirs"};
    // Every case returns the summary node, whatever the write did.
    EXPECT_EQ(w.steps.WriteAndProceed(s, false, n::ConfirmEntireConfig, n::Congrats), n::ConfirmEntireConfig);
    EXPECT_EQ(w.stations.calls, c.calls);
    EXPECT_EQ(w.host.told, c.told);
    EXPECT_EQ(w.host.prompts, 0);
    EXPECT_EQ(w.host.remembered.size(), c.remembered != nullptr ? 1u : 0u);
    if (c.remembered != nullptr && !w.host.remembered.empty()) {
      EXPECT_EQ(w.host.remembered[0].second, c.remembered);
    }
  }
}

// A WriteJoin whose prompt is cancelled leaves the station's names as they were. The next try
// still joins the station's own network first.
TEST(WriteJoinAndProceed, BackOnTheSummaryWithoutAWriteTheStationKeepsItsNames) {
  World w;
  CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
  s->m_foundByDiscovery = 0;
  s->m_networkToJoin = u"Neighbours";
  s->m_clientMode = 1;
  s->m_writeConfirmed = 1;
  s->m_newPassword = u"newpw";
  // Add gave Den no password, so the write is refused until the user types "theirs"; here no
  // answer is typed.
  w.stations.writePassword = u"theirs";
  // Whatever node the engine stands on is where a cancelled write returns.
  const std::wstring summary = w.engine.CurrentNode();
  EXPECT_EQ(w.steps.WriteJoinAndProceed(s), summary) << "the prompt was cancelled";
  EXPECT_EQ(s->m_networkName, u"Attic");
  EXPECT_EQ(s->m_savedNetworkName, u"");
  EXPECT_EQ(s->m_savedName, u"");
  // Update again: the station is reached on its own network and written as
  // a client of the other.
  w.stations.calls.clear();
  w.host.typed = {u"theirs"};
  // The second try is written as a client of Neighbours, and the names swap only now.
  EXPECT_EQ(w.steps.WriteJoinAndProceed(s), n::CongratsWhenJoin);
  EXPECT_EQ(w.stations.calls.front(), "ConnectTo wireless Attic");
  EXPECT_EQ(s->m_savedNetworkName, u"Attic");
  EXPECT_EQ(s->m_networkName, u"Neighbours");
}

// A join saves the station's own network name and name, then writes it as a client of the network
// it joins.
TEST(WriteJoinAndProceed, TheStationKeepsItsOwnNamesAndIsWrittenAsAClient) {
  World w;
  CBaseStation* s = w.stations.Add(1, u"Den", u"Attic");
  s->m_foundByDiscovery = 0;
  s->m_networkToJoin = u"Neighbours";  // the network it is to join
  s->m_clientMode = 1;
  s->m_writeConfirmed = 1;
  EXPECT_EQ(w.steps.WriteJoinAndProceed(s), n::CongratsWhenJoin);
  EXPECT_EQ(s->m_savedNetworkName, u"Attic");
  EXPECT_EQ(s->m_networkName, u"Neighbours");
  EXPECT_EQ(s->m_savedName, u"Den");
  // It is reached on its own network Attic, written as Neighbours, given the new name's profile
  // because it is a client, then found on Neighbours.
  EXPECT_EQ(w.stations.calls, (Calls{"ConnectTo wireless Attic", "WriteJoin Den as Neighbours",
                                     "NewNameProfile Neighbours", "ConnectTo wireless Neighbours", "Detect Den"}));
}

// ------------------------------------------------------------ extending

struct Extension : World {
  // The main station on Home, which joins need the key "homekey" for.
  CBaseStation* main;
  // Keeps Home as its network name, but its saved own network, Shed, is where it is reached before
  // its write.
  CBaseStation* remote;
  Extension() {
    main = stations.Add(1, u"Main", u"Home");
    main->m_networkKey = u"homekey";
    remote = stations.Add(2, u"Remote", u"Home");
    remote->m_savedNetworkName = u"Shed";
    remote->m_clientMode = remote->m_wdsRemote = 1;
  }
};

// Once the main station's write has succeeded, any later failure takes it back, if the step can
// still reach it.
TEST(CreateExtendedNetwork, TheMainStationIsRolledBackOnEveryLaterFailure) {
  struct Case {
    const char* what;
    int32_t master;
    bool mainUp;
    bool remoteUp;
    int32_t remoteWrite;
    bool mainReachableForRollback;
    std::wstring node;
    Calls calls;
  };
  // The master write, a rejoin to Home with its key and detection of Main, then the remote's own
  // network Shed without a key, detection of Remote, and the remote's write. Both stations came by
  // discovery, so every join is wired.
  const Calls written = {"WriteMaster Main for Remote", "ConnectTo wired Home key homekey", "Detect Main",
                         "ConnectTo wired Shed", "Detect Remote", "WriteRemote Remote"};
  // The full written sequence followed by a case's own tail.
  auto then = [&](Calls more) {
    Calls all = written;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // Taking the main station back means reaching it on Home, detecting it, then rolling back.
  const Calls rollback = {"ConnectTo wired Home key homekey", "Detect Main", "Rollback Main"};
  // Main not coming back ends the run with no detection and no roll-back. The remote's network or
  // write failing leads to a roll-back. A main station that cannot be reached again for it is left
  // as it is.
  const Case cases[] = {
      {"done", 0, true, true, 0, true, n::Congrats, then({"ConnectTo wired Home key homekey", "Detect Main"})},
      {"the main station's write fails: nothing to take back", -12, true, true, 0, true, n::CannotWriteToVentora,
       {"WriteMaster Main for Remote"}},
      {"the main station does not come back: it cannot be reached", 0, false, true, 0, true,
       n::CannotConnectToNetwork, {"WriteMaster Main for Remote", "ConnectTo wired Home key homekey"}},
      {"the remote's network cannot be joined", 0, true, false, 0, true, n::CannotConnectToNetwork,
       {"WriteMaster Main for Remote", "ConnectTo wired Home key homekey", "Detect Main", "ConnectTo wired Shed",
        "ConnectTo wired Home key homekey", "Detect Main", "Rollback Main"}},
      {"the remote's write fails", 0, true, true, -8, true, n::CannotWriteToVentora, then(rollback)},
      {"the remote's write fails and the main station is gone", 0, true, true, -8, false, n::CannotWriteToVentora,
       then({"ConnectTo wired Home key homekey"})},
  };
  for (const Case& c : cases) {
    Extension x;
    x.stations.masterStatus = c.master;
    x.stations.remoteStatus = c.remoteWrite;
    // The first Home answer is the rejoin after the master write. A second is used only when a
    // failure of the remote leads to a roll-back attempt. Otherwise later joins succeed by
    // default, as the final rejoin in "done" does.
    std::deque<bool> home = {c.mainUp};
    if (c.remoteWrite || !c.remoteUp) home.push_back(c.mainReachableForRollback);
    x.stations.connectAnswers[u"Home"] = home;
    x.stations.connectAnswers[u"Shed"] = {c.remoteUp};
    EXPECT_EQ(x.steps.CreateExtendedNetwork(x.main, x.remote), c.node) << c.what;
    EXPECT_EQ(x.stations.calls, c.calls) << c.what;
    // Each master info the fake hands out must have been freed through FreeMasterInfo, on every
    // path.
    EXPECT_EQ(x.stations.liveMasterInfos, 0) << c.what << ": the master's saved settings were not freed";
    const bool rolledBack = std::count(c.calls.begin(), c.calls.end(), "Rollback Main") > 0;
    // rollbackStatus stays 0, so a roll-back, when one runs, logs error code 0.
    EXPECT_EQ(x.host.Logged(L"Rollback: Finished with error code 0"), rolledBack) << c.what;
  }
}

// Ended by the user while the extended network is built: nothing more is
// sent, not even the main station's roll-back, and the user learns that the
// main station keeps the extended network's settings once it has them.
TEST(CreateExtendedNetwork, EndedByTheUserItStopsAndSaysWhatEachStationKeeps) {
  // The status a cut-short write returns here; it shows up in the line told to the user.
  const int32_t kCut = -6723;
  struct Case {
    const char* what;
    const char* endDuring;
    int32_t master, remote;  // what each write ends with
    Calls calls;
    std::vector<std::string> told;
  };
  // Cut during the master write: only that write is told. Once Main has the extended settings,
  // "kept Main" is told, even when the end comes during the join to Shed, after which Remote is
  // still detected. During or after the remote's write, that write is told first.
  const Case cases[] = {
      {"during the main station's write", "WriteMaster", kCut, 0, {"WriteMaster Main for Remote"},
       {"write Main -6723"}},
      {"while joining the remote's network", "ConnectTo wired Shed", 0, 0,
       {"WriteMaster Main for Remote", "ConnectTo wired Home key homekey", "Detect Main", "ConnectTo wired Shed",
        "Detect Remote"},
       {"kept Main"}},
      {"during the remote's write", "WriteRemote", 0, kCut,
       {"WriteMaster Main for Remote", "ConnectTo wired Home key homekey", "Detect Main", "ConnectTo wired Shed",
        "Detect Remote", "WriteRemote Remote"},
       {"write Remote -6723", "kept Main"}},
      {"after both writes", "WriteRemote", 0, 0,
       {"WriteMaster Main for Remote", "ConnectTo wired Home key homekey", "Detect Main", "ConnectTo wired Shed",
        "Detect Remote", "WriteRemote Remote"},
       {"write Remote 0", "kept Main"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Extension x;
    x.stations.masterStatus = c.master;
    x.stations.remoteStatus = c.remote;
    x.stations.endDuring = c.endDuring;
    x.stations.ended = &x.host.ended;
    // The node the engine stands on, which is the page Next was pressed on.
    EXPECT_EQ(x.steps.CreateExtendedNetwork(x.main, x.remote), x.engine.CurrentNode());
    EXPECT_EQ(x.stations.calls, c.calls);
    EXPECT_EQ(x.host.told, c.told);
    EXPECT_EQ(x.stations.liveMasterInfos, 0) << "the master's saved settings were not freed";
  }
}

// The extension's writes, refused for a station's password: first the new
// password this run sent that station, then the one the user types at the
// prompt naming it. Neither write gives a station another password of its
// own accord, and the main station is taken back by the password it takes.
// Cancel or No leaves the user on the page they pressed Next on, with the
// main station as it was.
TEST(CreateExtendedNetwork, ARefusedPasswordTriesTheRunsNewOneThenTheUsers) {
  // A marker for rows that end where Next was pressed; it is replaced by the engine's current node
  // before comparing.
  const std::wstring kPage = L"(the page Next was pressed on)";
  struct Row {
    const char* what;
    const char16_t* mainNew;      // the main station's new password ("sesame" opens it)
    const char16_t* mainOpens;    // the password the main station's write takes
    const char16_t* remoteOpens;  // the remote's ("tinsel" opens it)
    bool tookNewPassword;         // an earlier write of this run gave the remote "newpw"
    std::vector<std::u16string> typed;
    std::vector<bool> tryAgain;
    int32_t remoteWrite;  // the remote write's status once its password is taken
    // expected
    std::wstring node;
    Passwords mainWrites, remoteWrites, rollbacks;  // each write: opened with > new password carried
    Passwords promptedFor;
  };
  // Worked: the remote's write is refused with "tinsel". If this run sent it "newpw", that is
  // tried next; otherwise the user is prompted for Remote. Cancel or No at that prompt rolls Main
  // back with "sesame". When Main refuses "sesame", the user's "theirs" opens it, and the later
  // roll-back uses it. A Main given "fresh" is rolled back with "fresh".
  const Row rows[] = {
      {"the remote took this run's new password: no prompt", u"sesame", u"sesame", u"newpw", true, {}, {}, 0,
       n::Congrats, {u"sesame"}, {u"tinsel", u"newpw"}, {}, {}},
      {"the remote's password changed elsewhere: the user's, kept", u"sesame", u"sesame", u"theirs", false,
       {u"theirs"}, {}, 0, n::Congrats, {u"sesame"}, {u"tinsel", u"theirs"}, {}, {u"Remote"}},
      {"neither this run's nor the first typed: asked again", u"sesame", u"sesame", u"theirs", true,
       {u"oops", u"theirs"}, {true}, 0, n::Congrats, {u"sesame"}, {u"tinsel", u"newpw", u"oops", u"theirs"}, {},
       {u"Remote", u"Remote"}},
      {"cancel at the remote's prompt: the main station is taken back", u"sesame", u"sesame", u"theirs", false, {},
       {}, 0, kPage, {u"sesame"}, {u"tinsel"}, {u"sesame"}, {u"Remote"}},
      {"no second try at the remote's: the same", u"sesame", u"sesame", u"theirs", false, {u"oops"}, {false}, 0,
       kPage, {u"sesame"}, {u"tinsel", u"oops"}, {u"sesame"}, {u"Remote"}},
      {"the main station's password changed elsewhere: the roll-back uses the user's", u"sesame", u"theirs",
       u"tinsel", false, {u"theirs"}, {}, -8, n::CannotWriteToVentora, {u"sesame", u"theirs"}, {u"tinsel"},
       {u"theirs"}, {u"Main"}},
      {"cancel at the main station's prompt: nothing written, nothing to take back", u"sesame", u"theirs", u"tinsel",
       false, {}, {}, 0, kPage, {u"sesame"}, {}, {}, {u"Main"}},
      {"a main station given a new password is taken back by it", u"fresh", u"sesame", u"tinsel", false, {}, {}, -8,
       n::CannotWriteToVentora, {u"sesame > fresh"}, {u"tinsel"}, {u"fresh"}, {}},
  };
  for (const Row& r : rows) {
    Extension x;
    x.main->m_accessPassword = u"sesame";
    x.main->m_newPassword = r.mainNew;
    // Runs a WriteAndProceed on the remote with separate steps, so that the engine records "newpw"
    // as sent to it.
    if (r.tookNewPassword) {
      // The station refused a setting of that write and took the rest;
      // Back has since put its settings as they were. The sheet makes the
      // steps anew for each step: the run keeps what they sent.
      x.remote->m_newPassword = u"newpw";
      // That write fails, so it ends on CannotWriteToVentora, but the new password it carried
      // stays recorded on the engine.
      x.stations.writeStatus = -12;
      WizardActionSteps earlier(x.engine, x.stations, x.host);
      ASSERT_EQ(earlier.WriteAndProceed(x.remote, false, n::ConfirmEntireConfig, n::Congrats),
                n::CannotWriteToVentora);
      // New equal to current again, so the extension's writes carry no password change for the
      // remote.
      x.remote->m_newPassword = x.remote->m_accessPassword;
    }
    // Empty values leave writes unchecked; here both are set, so each write is refused unless
    // opened with these.
    x.stations.masterPassword = r.mainOpens;
    x.stations.remotePassword = r.remoteOpens;
    x.stations.remoteStatus = r.remoteWrite;
    x.host.typed.assign(r.typed.begin(), r.typed.end());
    x.host.tryAgain.assign(r.tryAgain.begin(), r.tryAgain.end());
    // Rows marked kPage expect the engine's current node.
    const std::wstring expected = r.node == kPage ? x.engine.CurrentNode() : r.node;
    EXPECT_EQ(x.steps.CreateExtendedNetwork(x.main, x.remote), expected) << r.what;
    EXPECT_EQ(x.stations.masterWrites, r.mainWrites) << r.what;
    EXPECT_EQ(x.stations.remoteWrites, r.remoteWrites) << r.what;
    EXPECT_EQ(x.stations.rollbacks, r.rollbacks) << r.what;
    EXPECT_EQ(x.host.promptedFor, r.promptedFor) << r.what;
    EXPECT_EQ(x.stations.liveMasterInfos, 0) << r.what << ": the master's saved settings were not freed";
  }
}

// The main station is read first. Without WPA over WDS, the step refuses before any write, on a
// node that depends on the main station's model.
TEST(ExtendFromMainBaseStation, TheMainStationIsReadAndMustCarryWpaOverWds) {
  {
    Extension x;
    x.stations.passwords[u"Main"] = u"tinsel";
    EXPECT_EQ(x.steps.ExtendFromMainBaseStation(n::ExtendSelectMainBaseStation, x.main, x.remote), n::Congrats);
    // Afterwards the current station is the remote, not the main station that was read.
    EXPECT_EQ(x.engine.CurrentStation(), x.remote);
    EXPECT_EQ(x.engine.History().front().node, L"");
  }
  for (uint32_t product : {102u, 3u}) {
    Extension x;
    x.stations.passwords[u"Main"] = u"tinsel";
    x.main->m_productId = product;
    x.main->m_wpaOverWds = 0;
    // Product 102 and product 3 each lead to their own refusal node.
    EXPECT_EQ(x.steps.ExtendFromMainBaseStation(n::ExtendSelectMainBaseStation, x.main, x.remote),
              product == 102 ? n::ExtendNotAllowedOnWPAT38Main : n::ExtendNotAllowedOnWPAK47Main);
    // No call whose name begins with "Write" was made.
    EXPECT_TRUE(std::none_of(x.stations.calls.begin(), x.stations.calls.end(),
                             [](const std::string& c) { return c.rfind("Write", 0) == 0; }));
  }
  {
    // No password opens Main and nothing is typed, so the prompt is cancelled and the step returns
    // the main-station page.
    Extension x;  // the user gives up on the main station's password
    EXPECT_EQ(x.steps.ExtendFromMainBaseStation(n::ExtendSelectMainBaseStation, x.main, x.remote),
              n::ExtendSelectMainBaseStation);
    EXPECT_EQ(x.engine.CurrentStation(), x.remote);
  }
}

// The remote on its own network, as the pages leave it, where the PC finds
// it beside its main station.
struct ExtensionFromTheRemote : Extension {
  // The network answer: the remote itself first, then Main.
  std::vector<CBaseStation*> found;
  // The remote is named by its own network Shed and is to join Home, with no saved name yet; Main
  // opens with "tinsel".
  ExtensionFromTheRemote() {
    remote->m_networkName = u"Shed";
    remote->m_networkToJoin = u"Home";
    remote->m_savedNetworkName.clear();
    stations.passwords[u"Main"] = u"tinsel";
    found = {remote, main};
    stations.onNetwork = &found;
  }
};

// The remote is prepared, joins Home quietly and detects itself, then asks for the stations on its
// own network. It skips itself among the answers, takes Main, and the extension goes on to
// Congrats.
TEST(ConnectToNetworkToExtend, TheRemoteLooksForItsMainStationNeverItself) {
  ExtensionFromTheRemote x;
  EXPECT_EQ(x.steps.ConnectToNetworkToExtend(x.remote), n::Congrats);
  // After the swap, the remote's own network is saved and it carries the name of the network it
  // extends.
  EXPECT_EQ(x.remote->m_savedNetworkName, u"Shed");
  EXPECT_EQ(x.remote->m_networkName, u"Home");
  EXPECT_EQ(x.remote->m_constructedNetworkName, u"Home");
  EXPECT_EQ(x.remote->m_savedName, u"Remote");
  ASSERT_GE(x.stations.calls.size(), 4u);
  EXPECT_EQ(Calls(x.stations.calls.begin(), x.stations.calls.begin() + 4),
            (Calls{"Prepare Remote", "ConnectTo wired Home quietly", "Detect Remote quietly", "OnNetwork Shed"}));
  EXPECT_EQ(x.engine.CurrentStation(), x.remote);

  // Only the remote answers, so the step asks the user to choose the main station.
  Extension y;  // only the remote answers: the user is asked for the main station
  y.remote->m_networkToJoin = u"Home";
  std::vector<CBaseStation*> itself = {y.remote};
  y.stations.onNetwork = &itself;
  EXPECT_EQ(y.steps.ConnectToNetworkToExtend(y.remote), n::ExtendSelectMainBaseStation);
}

// A cancelled prompt leaves the user on the page, the remote as it was:
// the next try swaps its own network for the one it extends only once.
TEST(ConnectToNetworkToExtend, BackOnThePageAfterACancelledPromptTheRemoteKeepsItsNames) {
  // The remote refuses its write until "theirs" is typed, and nothing is typed: the prompt is
  // cancelled.
  ExtensionFromTheRemote x;
  x.stations.remotePassword = u"theirs";
  const std::wstring page = x.engine.CurrentNode();
  EXPECT_EQ(x.steps.ConnectToNetworkToExtend(x.remote), page);
  // Main was written first, so the cancel rolls it back once.
  EXPECT_EQ(x.stations.rollbacks.size(), 1u);
  EXPECT_EQ(x.remote->m_networkName, u"Shed");
  EXPECT_EQ(x.remote->m_savedNetworkName, u"");
  EXPECT_EQ(x.remote->m_savedName, u"");
  EXPECT_EQ(x.remote->m_constructedNetworkName, u"");

  x.stations.calls.clear();
  // The second try types "theirs" and goes through.
  x.host.typed = {u"theirs"};
  EXPECT_EQ(x.steps.ConnectToNetworkToExtend(x.remote), n::Congrats);
  // Shed again, not Home: the swap was undone after the cancel, so it is made only once.
  EXPECT_EQ(x.remote->m_savedNetworkName, u"Shed");
  EXPECT_EQ(x.remote->m_networkName, u"Home");
  EXPECT_NE(std::find(x.stations.calls.begin(), x.stations.calls.end(), "ConnectTo wired Shed"),
            x.stations.calls.end())
      << "the remote is looked for on its own network";
}

}  // namespace
