// The detector on the Win32 platform, in the PC's namespace, against
// stations that python3-zeroconf advertises from the station's namespace
// (tests/net/two-hosts.sh). The test tells the advertiser what to do over its
// TCP control port and polls the list as the wizard does, on its own thread.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "StationControl.h"
#include "basestation/core/BaseStationDetector.h"
#include "mdns/win32/Win32Platform.h"

namespace {

const char* Advertiser() { return std::getenv("VENTORA_ADVERTISER"); }

// One command to the advertiser; its reply lines.
std::string Command(const std::string& line) { return StationControl::Send(Advertiser(), line); }

std::string Mac(const uint8_t mac[6]) {
  char out[18];
  std::snprintf(out, sizeof out, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return out;
}

std::vector<std::string> Names(const std::vector<BaseStation>& list) {
  std::vector<std::string> out;
  for (const BaseStation& s : list) out.push_back(s.syNm);
  return out;
}

const BaseStation* Find(const std::vector<BaseStation>& list, const char* name) {
  for (const BaseStation& s : list)
    if (s.syNm == name) return &s;
  return nullptr;
}

class DetectorOnWin32 : public ::testing::Test {
 protected:
  CBaseStationDetector* detector = nullptr;

  void SetUp() override {
    if (!Advertiser()) GTEST_SKIP() << "needs tests/net/two-hosts.sh and the advertiser";
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    PlatformInstall(Win32PlatformSupport());
    detector = new CBaseStationDetector;
  }
  void TearDown() override {
    delete detector;
    ServiceLayer_Finalize();
    PlatformInstall(nullptr);
    WSACleanup();
  }

  // Polls the list every 100 ms, as the wizard's timer does, until the
  // condition holds (true) or the time is up (false); the last copy stays
  // in `list`.
  bool WaitFor(const std::function<bool(const std::vector<BaseStation>&)>& condition, DWORD ms = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
      EXPECT_EQ(detector->CopyList(list), 0);
      if (condition(list)) return true;
      if (GetTickCount() - start > ms) return false;
      Sleep(100);
    }
  }

  std::vector<BaseStation> list;
};

TEST_F(DetectorOnWin32, ListsGoodbyesRenamesAndTextChanges) {
  ASSERT_EQ(Command("add Kitchen Station;syAP=102;syDs=Kitchen, upstairs;syFl=8C;waMA=00:0A:95:00:00:01;"
                    "laMA=00:0A:95:00:00:02;raMA=00:0A:95:00:00:03;laIP=10.0.1.1")
                .substr(0, 2),
            "ok");
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  ASSERT_EQ(Command("add Hall;syAP=3;syDs=By the door;waMA=00:0A:95:00:00:11").substr(0, 2), "ok");
  ASSERT_EQ(Command("add Den;syAP=1;syFl=4;waMA=00:0A:95:00:00:21").substr(0, 2), "ok");

  // Each station once, with every field of its text.
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return l.size() >= 3; }))
      << ::testing::PrintToString(Names(list));
  Sleep(1500);  // nothing further arrives: no duplicates from repeats
  ASSERT_EQ(detector->CopyList(list), 0);
  ASSERT_EQ(Names(list), (std::vector<std::string>{"Den", "Hall", "Kitchen Station"}));
  const BaseStation& k = list[2];
  EXPECT_EQ(k.m_discoveryFlags, static_cast<uint32_t>(kDiscoveryFlagDNSSD));
  EXPECT_NE(k.m_interfaceIndex, 0u);
  EXPECT_EQ(k.JoinedAddressText(), "10.77.0.2:5009");
  EXPECT_FALSE(k.m_hostName.empty());
  EXPECT_EQ(k.syAP, 102u);
  EXPECT_EQ(k.syDs, "Kitchen, upstairs");
  EXPECT_EQ(k.m_serviceFlags, 0x8C);
  EXPECT_EQ(Mac(k.m_wanMac), "00:0A:95:00:00:01");
  EXPECT_EQ(Mac(k.m_lanMac), "00:0A:95:00:00:02");
  EXPECT_EQ(Mac(k.m_radioMac), "00:0A:95:00:00:03");
  EXPECT_EQ(list[1].syDs, "By the door");
  EXPECT_EQ(list[1].syAP, 3u);
  EXPECT_EQ(list[0].syAP, 1u);
  EXPECT_EQ(list[0].m_serviceFlags, 4);

  // A goodbye takes the station off the list.
  ASSERT_EQ(Command("leave Hall").substr(0, 2), "ok");
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return !Find(l, "Hall"); }))
      << ::testing::PrintToString(Names(list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Den", "Kitchen Station"}));

  // A renamed station is replaced, not duplicated.
  ASSERT_EQ(Command("rename Den Study").substr(0, 2), "ok");
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Study") && !Find(l, "Den"); }))
      << ::testing::PrintToString(Names(list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Kitchen Station", "Study"}));
  if (const BaseStation* s = Find(list, "Study")) {
    EXPECT_EQ(Mac(s->m_wanMac), "00:0A:95:00:00:21");
  }

  // A new text updates the entry in place.
  ASSERT_EQ(Command("text Kitchen Station;syAP=3;syDs=Moved, cellar;waMA=00:0A:95:00:00:01").substr(0, 2), "ok");
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) {
    const BaseStation* s = Find(l, "Kitchen Station");
    return s && s->syDs == "Moved, cellar";
  })) << ::testing::PrintToString(Names(list));
  if (const BaseStation* s = Find(list, "Kitchen Station")) {
    EXPECT_EQ(s->syAP, 3u);
    EXPECT_EQ(s->m_serviceFlags, 0);
  }
  EXPECT_EQ(list.size(), 2u);

  // A restart empties the list and finds the stations again.
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return l.size() == 2; }))
      << ::testing::PrintToString(Names(list));
}

}  // namespace
