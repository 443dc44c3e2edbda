// The probe end to end: our request goes out as a broadcast, the simulated
// station (a second, independent reading of the layout) answers, and the pass
// lists what came back. Runs only inside the namespace that the test's
// command line makes; the target is the namespace's loopback broadcast.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "StationControl.h"
#include "admin-utility/lib/StationProbe.h"
#include "basestation/core/ConfigSession.h"

namespace {

const char kLoopbackBroadcast[] = "127.255.255.255";

class ProbeNet : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never broadcast on a real network.
    ASSERT_NE(std::getenv("VENTORA_IN_NETNS"), nullptr) << "run through tests/net/netns-run.sh";
    StationControl::Reset();
    ASSERT_EQ(ConfigSessionCreate(kConfigSessionDatagram, 0, &session_), kNoErr);
  }
  void TearDown() override {
    if (session_ != nullptr) ConfigSessionDestroy(session_);
  }
  std::vector<BaseStation> Probe() {
    std::vector<BaseStation> found;
    EXPECT_EQ(ProbeBaseStations(session_, kLoopbackBroadcast, &found), kNoErr);
    return found;
  }
  ConfigSession* session_ = nullptr;
};

std::string Mac(const uint8_t* mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                mac[5]);
  return text;
}

// A reply of the layout with its own WAN MAC and name, as hex for the
// station's probe_extra switch.
std::string ExtraReply(const std::string& name, size_t size = kStationQuerySize) {
  std::vector<uint8_t> b(size, 0);
  b[0] = 1;
  b[1] = 0x81;
  const uint8_t wan[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x42};
  std::memcpy(&b[36], wan, 6);
  std::memcpy(&b[48], name.data(), name.size());
  return "\"" + StationControl::Hex(b) + "\"";
}

TEST_F(ProbeNet, StationAnsweringBothRoundsIsListedOnce) {
  StationControl::Reset("probe_uptime=123456");
  std::vector<BaseStation> found = Probe();
  // Both rounds reached the station with a request it accepted.
  EXPECT_EQ(StationControl::Log("probe").size(), 2u);
  EXPECT_TRUE(StationControl::Log("probe-ignored").empty());
  ASSERT_EQ(found.size(), 1u);
  const BaseStation& st = found[0];
  EXPECT_EQ(st.syNm, "Garden Station");
  // The station's 33-byte description fills its field with no terminator;
  // the forced one leaves 31 characters.
  EXPECT_EQ(st.syDs, "Second floor, behind the bookca");
  EXPECT_EQ(st.m_stateFlags, 0x104);
  EXPECT_EQ(st.m_uptime, 123456u);
  EXPECT_EQ(st.m_discoveryFlags, 0u);
  EXPECT_EQ(Mac(st.m_radioMac), "00:16:CB:0A:0B:0C");
  EXPECT_EQ(Mac(st.m_lanMac), "00:16:CB:0A:0B:0E");
  EXPECT_EQ(Mac(st.m_wanMac), "00:16:CB:0A:0B:0D");
  ASSERT_EQ(st.Addresses().size(), 1u);
  EXPECT_EQ(st.JoinedAddressText(), "127.0.0.1");
}

TEST_F(ProbeNet, BadRepliesAreSkippedAndTheRoundGoesOn) {
  // Short, oversized (bigger than the receive buffer), a request heard back
  // and noise come before a second good station; none of them may end the
  // round or become a station.
  std::string noise = "\"" + std::string(2 * 40, 'f') + "\"";
  StationControl::Reset("probe_extra=[" + ExtraReply("Short", 60) + "," + ExtraReply("Long", 400) + "," +
                        "\"01" + std::string(2 * 115, '0') + "\"," + noise + "," + ExtraReply("Second") + "]");
  std::vector<BaseStation> found = Probe();
  std::vector<std::string> names;
  for (const BaseStation& st : found) names.push_back(st.syNm);
  EXPECT_EQ(names, (std::vector<std::string>{"Garden Station", "Second"}));
}

TEST_F(ProbeNet, StationsArePerPassBounded) {
  StationControl::Reset("probe_flood=300");
  auto start = std::chrono::steady_clock::now();
  std::vector<BaseStation> found = Probe();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(found.size(), kProbeMaxStations);
  // Two rounds, each ending at its time limit at the latest.
  EXPECT_LE(seconds.count(), 2 * kProbeRoundTimeLimit / 1000 + 2);
}

TEST_F(ProbeNet, SilentNetworkGivesAnEmptyList) {
  StationControl::Reset("probe_silent=true");
  EXPECT_TRUE(Probe().empty());
  EXPECT_EQ(StationControl::Log("probe").size(), 2u);
}

TEST_F(ProbeNet, SinkCanEndThePass) {
  StationControl::Reset("probe_flood=3");
  int calls = 0;
  EXPECT_EQ(ProbeBaseStations(session_, kLoopbackBroadcast,
                              [&calls](const BaseStation&) { return ++calls < 2; }),
            kNoErr);
  EXPECT_EQ(calls, 2);
  // Ended in the first round: the second request never went out.
  EXPECT_EQ(StationControl::Log("probe").size(), 1u);
}

}  // namespace
