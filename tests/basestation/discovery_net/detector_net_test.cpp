// The detector on the Win32 platform, in the PC's namespace, against
// stations that python3-zeroconf advertises from the station's namespace
// (tests/net/two-hosts.sh). The test tells the advertiser what to do over its
// TCP control port and polls the list as the wizard does, on its own thread.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../support/CachedPointer.h"
#include "../../support/CoreLockWatch.h"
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
  CoreLockWatch lockWatch;
  CBaseStationDetector* detector = nullptr;

  void SetUp() override {
    if (!Advertiser()) GTEST_SKIP() << "needs tests/net/two-hosts.sh and the advertiser";
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    PlatformInstall(Win32PlatformSupport());
    detector = new CBaseStationDetector;
  }
  void TearDown() override {
    // Every test starts on a link without stations.
    if (Advertiser()) Command("clear");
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

  // WaitFor for a list that stations leave, saying the goodbyes of those
  // still listed again every five seconds. When hundreds of goodbyes come at
  // once, a loaded PC drops some (its sockets' receive buffers overflow), and
  // a station whose goodbyes were all dropped stays listed for as long as its
  // records live; a goodbye from a host that the full cache forgot is checked
  // first, and stands unheard while the cache has no room to check it.
  bool WaitForGoodbyes(const std::function<bool(const std::vector<BaseStation>&)>& condition,
                       const std::function<bool(const BaseStation&)>& leaving, DWORD ms) {
    const DWORD start = GetTickCount();
    DWORD said = start;
    for (;;) {
      EXPECT_EQ(detector->CopyList(list), 0);
      if (condition(list)) return true;
      if (GetTickCount() - start > ms) return false;
      if (GetTickCount() - said > 5000) {
        std::string names;
        for (const BaseStation& s : list)
          if (leaving(s)) names += (names.empty() ? "" : ";") + s.syNm;
        if (!names.empty()) {
          const std::string reply = Command("goodbye " + names);
          EXPECT_TRUE(reply.find("ok ") != std::string::npos) << reply;
          ++goodbyesSaidAgain;
        }
        said = GetTickCount();
      }
      Sleep(100);
    }
  }

  std::vector<BaseStation> list;
  int goodbyesSaidAgain = 0;
};

bool Ok(const std::string& reply) { return reply.find("ok ") != std::string::npos; }

size_t CountPrefixed(const std::vector<BaseStation>& list, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const BaseStation& s) {
    return s.syNm.compare(0, prefix.size(), prefix) == 0;
  }));
}

// The process's private bytes and the processor time it has used.
struct ProcessFigures {
  double megabytes;
  double cpuSeconds;
};

ProcessFigures Figures() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
  };
  return {memory.PagefileUsage / 1048576.0, seconds(kernel) + seconds(user)};
}

// Runs a long advertiser command (a flood) on a thread of its own while the
// caller polls; its reply once it is done.
class Background {
 public:
  explicit Background(const std::string& line)
      : thread_([this, line] {
          reply_ = Command(line);
          done_ = true;
        }) {}
  ~Background() {
    if (thread_.joinable()) thread_.join();
  }
  bool Done() const { return done_; }
  std::string Reply() {
    if (thread_.joinable()) thread_.join();
    return reply_;
  }

 private:
  std::string reply_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

ServiceLayerCounts Counts() {
  ServiceLayerCounts c{};
  EXPECT_EQ(ServiceLayer_GetCounts(&c), 0);
  return c;
}

// Three hundred stations, more than the cache and the list hold: the list
// stays bounded while they are there, those that did not fit are listed as
// others leave, and all are gone once their goodbyes are heard.
TEST_F(DetectorOnWin32, ACrowdIsListedInTurnAndLeaves) {
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  ASSERT_TRUE(Ok(Command("many Crowd 300;syAP=102;syDs=In a crowd")));
  size_t most = 0;
  EXPECT_TRUE(WaitFor([&](const std::vector<BaseStation>& l) {
    most = std::max(most, l.size());
    return CountPrefixed(l, "Crowd ") >= kMaxDetectedEntries;
  }, 30000)) << list.size();
  Sleep(2000);
  ASSERT_EQ(detector->CopyList(list), 0);
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
  EXPECT_LE(most, kMaxDetectedEntries);

  // The first hundred leave: the other two hundred are listed, those that
  // found the list full among them.
  ASSERT_TRUE(Ok(Command("leavemany Crowd 0 100")));
  EXPECT_TRUE(WaitForGoodbyes([](const std::vector<BaseStation>& l) {
    return l.size() == 200 && CountPrefixed(l, "Crowd 0") == 0 && l.front().syNm == "Crowd 100" &&
           l.back().syNm == "Crowd 299";
  }, [](const BaseStation& s) { return s.syNm.compare(0, 7, "Crowd 0") == 0; }, 90000))
      << list.size() << " " << (list.empty() ? "" : list.front().syNm + " .. " + list.back().syNm);

  ASSERT_TRUE(Ok(Command("leavemany Crowd 100 300")));
  EXPECT_TRUE(WaitForGoodbyes([](const std::vector<BaseStation>& l) { return CountPrefixed(l, "Crowd ") == 0; },
                              [](const BaseStation&) { return true; }, 90000))
      << ::testing::PrintToString(Names(list));
  RecordProperty("goodbyes said again", goodbyesSaidAgain);
}

// A third host points the type at lookalike names and says goodbye to them,
// says goodbye in the real station's name, names it in capitals with a
// lifetime and with a goodbye, repeats the station's pointer word for word
// and then says goodbye to it and names it in capitals, and flushes the
// type's pointers: the real station, which answers when asked, stays listed
// throughout.
TEST_F(DetectorOnWin32, GoodbyesAndFlushesFromAThirdHostHideNothing) {
  ASSERT_TRUE(Ok(Command("add Name;syAP=102;waMA=00:0A:95:00:00:41")));
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Name") != nullptr; }));
  ASSERT_TRUE(Ok(Command("spoof Name")));
  // Past the few seconds in which a withdrawn record is checked.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 9000; Sleep(250)) {
    ASSERT_EQ(detector->CopyList(list), 0);
    ASSERT_NE(Find(list, "Name"), nullptr) << ::testing::PrintToString(Names(list));
  }
  EXPECT_EQ(list.size(), 1u);
  ASSERT_TRUE(Ok(Command("leave Name")));
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return l.empty(); }));
}

// Made-up stations from the third address, two hundred of them, each sent
// again as if it answered, push a listed station's pointer out of the
// querier's full cache. The third host's goodbyes and flushes then hide
// nothing (the station answers when asked), and the station's own goodbye
// still takes it off the list.
TEST_F(DetectorOnWin32, FloodOfAnsweringFakesLeavesGoodbyesToTheirHolder) {
  ASSERT_TRUE(Ok(Command("add Name;syAP=102;waMA=00:0A:95:00:00:42")));
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Name") != nullptr; }));
  // However long a loaded machine takes to hear them: one that drops many
  // of them (its sockets' receive buffers overflow) is sent two hundred more
  // every ten seconds.
  bool pushedOut = false;
  for (DWORD start = GetTickCount(), sent = 0; !pushedOut && GetTickCount() - start < 90000; Sleep(100)) {
    if (sent == 0 || GetTickCount() - sent > 10000) {
      const std::string fakes = Command("fakes 200 200 answering");
      ASSERT_TRUE(Ok(fakes)) << fakes;
      sent = GetTickCount();
    }
    pushedOut = !PointerCached(gServiceLayer.core, "_ventora._tcp.local.", "Name");
  }
  ASSERT_TRUE(pushedOut);
  ASSERT_TRUE(Ok(Command("spoof Name")));
  for (DWORD start = GetTickCount(); GetTickCount() - start < 9000; Sleep(250)) {
    ASSERT_EQ(detector->CopyList(list), 0);
    ASSERT_NE(Find(list, "Name"), nullptr);
  }
  // With its pointer pushed out, the station's goodbye is checked with it
  // first (some seconds); a loaded PC may drop the goodbye itself, so it is
  // said again while the station is listed.
  ASSERT_TRUE(Ok(Command("leave Name")));
  EXPECT_TRUE(WaitForGoodbyes([](const std::vector<BaseStation>& l) { return Find(l, "Name") == nullptr; },
                              [](const BaseStation& s) { return s.syNm == "Name"; }, 60000));
}

// Twenty thousand made-up names at a few hundred packets a second: the
// querier's holdings stay bounded, memory and processor use come back to
// where they were, a station that starts afterwards is listed as quickly as
// ever, and closing takes no time.
TEST_F(DetectorOnWin32, FloodOfMadeUpNamesCostsNothingAfterwards) {
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  // The advertiser answers once its station is announced: from then on the
  // time is the querier's.
  ASSERT_TRUE(Ok(Command("add Before;syAP=102")));
  DWORD start = GetTickCount();
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Before") != nullptr; }));
  const DWORD usual = GetTickCount() - start;
  Sleep(1000);
  const ServiceLayerCounts idle = Counts();
  const ProcessFigures before = Figures();

  // The station listed before stays listed throughout the flood.
  Background floodCommand("flood 20000 300 50");
  size_t polls = 0, missing = 0;
  const DWORD flooding = GetTickCount();
  while (GetTickCount() - flooding < 4000) {
    ASSERT_EQ(detector->CopyList(list), 0);
    polls++;
    if (!Find(list, "Before")) missing++;
    Sleep(100);
  }
  const std::string flood = floodCommand.Reply();
  ASSERT_TRUE(Ok(flood)) << flood;
  EXPECT_EQ(missing, 0u) << "of " << polls << " looks at the list during the flood";
  ServiceLayerCounts during = Counts();
  EXPECT_LE(during.pendingResolvers, kMaxPendingAutoResolvers);
  EXPECT_LE(during.resolvers, kMaxAutoResolvers);
  EXPECT_LE(during.waitingInstances, kMaxWaitingInstances);
  EXPECT_LE(during.questions, idle.questions + 4 * kMaxAutoResolvers);

  // A station that starts after the flood is listed within seconds, not
  // after the flood's names have run out (bench/discovery --flood measures
  // how close to its usual time: a busy machine makes a wall-clock bound
  // here fail for nothing).
  ASSERT_TRUE(Ok(Command("add After;syAP=3")));
  start = GetTickCount();
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "After") != nullptr; }, 10000));
  const DWORD listedIn = GetTickCount() - start;

  // Whatever the flood started has ended within half a minute.
  const DWORD settle = GetTickCount();
  ServiceLayerCounts now{};
  while (GetTickCount() - settle < 40000) {
    now = Counts();
    if (now.pendingResolvers == 0 && now.waitingInstances == 0) break;
    Sleep(500);
  }
  EXPECT_EQ(now.pendingResolvers, 0u);
  EXPECT_EQ(now.waitingInstances, 0u);
  EXPECT_EQ(now.resolvers, idle.resolvers + 1);
  Sleep(1000);
  const ProcessFigures settled = Figures();
  Sleep(4000);
  const ProcessFigures quiet = Figures();
  EXPECT_LE(quiet.cpuSeconds - settled.cpuSeconds, 0.4) << "processor seconds in 4 s";
  EXPECT_LE(quiet.megabytes - before.megabytes, 3.0) << before.megabytes << " MB before";
  ASSERT_EQ(detector->CopyList(list), 0);
  EXPECT_NE(Find(list, "Before"), nullptr) << "after the flood";
  std::printf("listed in %lu ms before the flood, %lu ms after; %.1f MB before, %.1f MB after\n",
              static_cast<unsigned long>(usual), static_cast<unsigned long>(listedIn), before.megabytes,
              quiet.megabytes);

  ASSERT_TRUE(Ok(Command("leave Before")));
  ASSERT_TRUE(Ok(Command("leave After")));
  const DWORD closing = GetTickCount();
  delete detector;
  detector = nullptr;
  ServiceLayer_Finalize();
  EXPECT_LE(GetTickCount() - closing, 2000u);
}

// Thousands of made-up stations, each described whole once with 75-minute
// lifetimes, fill the list: the station listed before keeps its place, and
// one that starts afterwards is listed within seconds, since both answer.
TEST_F(DetectorOnWin32, FloodOfOneShotFakesLeavesRoomForStationsThatAnswer) {
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  ASSERT_TRUE(Ok(Command("add Before;syAP=102")));
  DWORD start = GetTickCount();
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Before") != nullptr; }));
  const DWORD usual = GetTickCount() - start;

  // Rounds of fakes until they fill the list: a busy machine drops most of
  // the packets (a round can leave a few dozen fakes listed), so it is the
  // full list that is waited for, however many rounds that takes.
  size_t missing = 0;
  const DWORD floodStart = GetTickCount();
  while (list.size() < kMaxDetectedEntries && GetTickCount() - floodStart < 150000) {
    Background fakesCommand("fakes 600 600");
    while (!fakesCommand.Done()) {
      ASSERT_EQ(detector->CopyList(list), 0);
      if (!Find(list, "Before")) missing++;
      Sleep(100);
    }
    const std::string fakes = fakesCommand.Reply();
    ASSERT_TRUE(Ok(fakes)) << fakes;
    Sleep(1000);
    ASSERT_EQ(detector->CopyList(list), 0);
  }
  ASSERT_EQ(list.size(), kMaxDetectedEntries);
  EXPECT_EQ(missing, 0u);

  ASSERT_TRUE(Ok(Command("add After;syAP=3")));
  start = GetTickCount();
  // Within seconds, not when the fakes' lifetimes run out.
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "After") != nullptr; }, 10000));
  const DWORD listedIn = GetTickCount() - start;
  EXPECT_NE(Find(list, "Before"), nullptr);
  EXPECT_LE(list.size(), kMaxDetectedEntries);
  std::printf("listed in %lu ms before the fakes, %lu ms after them\n", static_cast<unsigned long>(usual),
              static_cast<unsigned long>(listedIn));
}

// A station killed without a goodbye leaves the list once its service
// record ran out unanswered and the pointer to it was checked. Its address
// and service records live 5 s here; with the usual 120 s the same path
// takes two minutes, which the host tests follow on a virtual clock.
TEST_F(DetectorOnWin32, KilledStationLeavesWithinItsServiceLifetimePlusReconfirm) {
  ASSERT_TRUE(Ok(Command("addttl Dead 5;syAP=3")));
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Dead") != nullptr; }));
  ASSERT_TRUE(Ok(Command("kill Dead")));
  const DWORD killed = GetTickCount();
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Dead") == nullptr; }, 30000));
  // Its records were last refreshed up to 5 s before; then the 5 s
  // reconfirm, a third more at most, and some slack for the polling.
  EXPECT_LE(GetTickCount() - killed, 5000u + 5000u + 1700u + 1500u);
}

// Two stations of one name on one link, each sending its records alone: an
// entry's text and MAC come only from the host its address belongs to.
TEST_F(DetectorOnWin32, TwinsOfOneNameNeverMixTheirRecords) {
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  const std::string textA = "Twin;syAP=102;syDs=Host A;waMA=00:0A:95:00:00:0A";
  const std::string textB = "Twin;syAP=102;syDs=Host B;waMA=00:0A:95:00:00:0B";
  // Every entry named Twin is one host's, whole.
  auto consistent = [](const std::vector<BaseStation>& l, std::string* why) {
    for (const BaseStation& s : l) {
      if (s.syNm != "Twin") continue;
      const std::string address = s.JoinedAddressText(), mac = Mac(s.m_wanMac);
      const bool a = address.find("10.77.0.2:") != std::string::npos;
      const bool b = address.find("10.77.0.3:") != std::string::npos;
      const bool ok = a != b && s.syDs == (a ? "Host A" : "Host B") && mac == (a ? "00:0A:95:00:00:0A" : "00:0A:95:00:00:0B");
      if (!ok) {
        *why = address + " " + s.syDs + " " + mac;
        return false;
      }
    }
    return true;
  };
  auto hasHost = [](const std::vector<BaseStation>& l, const char* address) {
    for (const BaseStation& s : l)
      if (s.syNm == "Twin" && s.JoinedAddressText().find(address) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(Ok(Command("twin b all " + textB)));
  ASSERT_TRUE(WaitFor([&](const std::vector<BaseStation>& l) { return hasHost(l, "10.77.0.3:"); }));
  struct Step {
    const char* command;
    const char* expectHost;  // an entry that must be listed afterwards, or nullptr
  };
  const std::string loneSrvA = "twin a srv " + textA, loneAddrA = "twin a a " + textA,
                    loneTxtA = "twin a txt " + textA, loneTxtB = "twin b txt " + textB;
  const Step steps[] = {
      {loneSrvA.c_str(), nullptr},
      {loneAddrA.c_str(), nullptr},
      {loneTxtA.c_str(), "10.77.0.2:"},
      {loneTxtB.c_str(), nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    ASSERT_TRUE(Ok(Command(s.command)));
    std::string why;
    if (s.expectHost) {
      const char* host = s.expectHost;
      EXPECT_TRUE(WaitFor([&](const std::vector<BaseStation>& l) { return hasHost(l, host); }, 10000));
    }
    const DWORD watching = GetTickCount();
    while (GetTickCount() - watching < 2500) {
      ASSERT_EQ(detector->CopyList(list), 0);
      ASSERT_TRUE(consistent(list, &why)) << why;
      Sleep(100);
    }
  }
}

// A station that speaks IPv6 alone, on a link where the PC has IPv6 alone
// (two-hosts.sh --ipv6-only): started after the station's announcements
// are over, the detector finds it by asking, lists it with its IPv6 address
// and its text, and takes it off at its goodbye.
TEST_F(DetectorOnWin32, StationHeardOverIPv6AloneIsListed) {
  if (std::string(Advertiser()).find("::") == std::string::npos)
    GTEST_SKIP() << "needs a link with IPv6 alone (two-hosts.sh --ipv6-only)";
  ASSERT_TRUE(Ok(Command("add Six;syAP=102;syDs=Over IPv6;waMA=00:0A:95:00:00:61")));
  Sleep(3000);
  ASSERT_EQ(StartBaseStationsDetection(detector), 0);
  ASSERT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return Find(l, "Six") != nullptr; }));
  const BaseStation& s = *Find(list, "Six");
  EXPECT_EQ(s.JoinedAddressText(), "[fd77::2%" + std::to_string(s.m_interfaceIndex) + "]:5009");
  EXPECT_NE(s.m_interfaceIndex, 0u);
  EXPECT_EQ(s.syAP, 102u);
  EXPECT_EQ(s.syDs, "Over IPv6");
  EXPECT_EQ(Mac(s.m_wanMac), "00:0A:95:00:00:61");
  EXPECT_EQ(list.size(), 1u);
  ASSERT_TRUE(Ok(Command("leave Six")));
  EXPECT_TRUE(WaitFor([](const std::vector<BaseStation>& l) { return l.empty(); }))
      << ::testing::PrintToString(Names(list));
}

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
