// The platform over real sockets in a loopback-only network namespace.
#include <gtest/gtest.h>

#include <cstring>

#include "Win32Harness.h"

namespace {
constexpr char kType[] = "_ventora._tcp.";
constexpr char kTypeLocal[] = "_ventora._tcp.local";

// True only when there is state with a thread handle and a zero-length wait on that handle times
// out, meaning the thread has not yet ended.
bool ThreadRunning(PlatformState* st) { return st && st->thread && WaitForSingleObject(st->thread, 0) == WAIT_TIMEOUT; }

// The question names of a query read back from the wire (first one only).
std::string FirstQuestionName(const std::vector<uint8_t>& wire) {
  // Returns an empty string for anything shorter than the 12-byte header plus one byte, for a
  // response (top bit of the third byte set), or for a question count of zero in bytes four and
  // five.
  if (wire.size() < 13 || (wire[2] & 0x80) || (wire[4] == 0 && wire[5] == 0)) return "";
  std::string name;
  size_t i = 12;
  // Labels start right after the header; a length byte of 64 or more stops the walk, so a
  // compressed name yields only the labels before the pointer. For example, 08 "_ventora" 04
  // "_tcp" 05 "local" 00 gives "_ventora._tcp.local", which has no trailing dot, matching
  // kTypeLocal.
  while (i < wire.size() && wire[i] != 0 && wire[i] < 64) {
    size_t len = wire[i];
    // A label that runs past the end of the datagram gives an empty result rather than a partial
    // name.
    if (i + 1 + len > wire.size()) return "";
    if (!name.empty()) name += ".";
    name.append(reinterpret_cast<const char*>(&wire[i + 1]), len);
    i += 1 + len;
  }
  return name;
}
}  // namespace

TEST(PlatformTimeout, WaitFollowsTheNextEvent) {
  struct Case {
    int32_t diff;
    DWORD expected;
  } cases[] = {
      {-5, 0}, {0, 0}, {1, 1}, {1500, 1500}, {2147483, 2147483}, {2147484, 2147483}, {3000000, 2147483},
  };
  // Each case runs from two starting times; the second is 255 below the largest int32, so every
  // diff of 256 or more carries the deadline past that limit, and the wait must still match the
  // table: negative clamps to 0, anything past 2147483 is held at 2147483.
  for (int32_t now : {1000, 0x7FFFFF00}) {
    for (const Case& c : cases)
      EXPECT_EQ(PlatformWaitTimeout(now, TimeAdd(now, c.diff)), c.expected) << c.diff << " from " << now;
  }
}

TEST(PlatformStartStop, StartsAndStopsCleanlyAgainAndAgain) {
  // The first round sets the handle baseline and later rounds may not exceed it; a zero count
  // means it is unavailable, so the comparison is skipped.
  DWORD handlesAfterFirst = 0;
  for (int round = 0; round < 5; round++) {
    PlatformCore core;
    ASSERT_EQ(core.Start(), 0) << "round " << round;
    PlatformState* st = core.state();
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(ThreadRunning(st));
    EXPECT_EQ(core.m->mDNSPlatformStatus, 0);
    EXPECT_NE(core.m->UnicastSocketPort4, 0);
    EXPECT_NE(core.m->HINFOText2[0], 0);
    // Loopback is the only link here: it is the one IPv4 interface.
    auto registered = core.Registered();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0]->ifinfo.ip.ip[0], 127);
    ASSERT_NE(SetOf(registered[0]), nullptr);
    EXPECT_NE(SetOf(registered[0])->sock4, INVALID_SOCKET);
    DWORD events = 0;
    for (InterfaceRecord* r = st->interfaces; r; r = r->next)
      if (SocketSet* set = SocketsOf(r)) events += (set->readEvent4 ? 1 : 0) + (set->readEvent6 ? 1 : 0);
    // Expects the unicast IPv4 event always and the IPv6 one only when it exists, so the wait
    // holds one or two unicast events plus every interface read event.
    EXPECT_EQ(st->waitCount, kWaitFixedHandles + (st->unicast.readEvent6 ? 2u : 1u) + events);
    HANDLE thread;
    // Duplicated before Close, because Close frees the state that holds the original handle, and
    // the copy still shows whether the thread ended.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), st->thread, GetCurrentProcess(), &thread, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    core.Close();
    EXPECT_EQ(core.state(), nullptr);
    EXPECT_FALSE(Win32PlatformSupport()->StateLeaked());
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "the thread ended before Stop returned";
    CloseHandle(thread);
    EXPECT_EQ(core.m->HostInterfaces, nullptr);
    DWORD handles = ProcessHandleCount();
    if (round == 0) {
      handlesAfterFirst = handles;
    } else if (handles && handlesAfterFirst) {
      EXPECT_LE(handles, handlesAfterFirst) << "handles left behind in round " << round;
    }
  }
}

TEST(PlatformStartStop, SecondStartWhileRunningIsRefused) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  PlatformState* st = core.state();
  // The refusal must leave the running state and its thread untouched, which the next two checks
  // confirm.
  EXPECT_EQ(Win32PlatformSupport()->Start(core.m.get()), kDNSStatusAlreadyRegistered);
  EXPECT_EQ(core.state(), st);
  EXPECT_TRUE(ThreadRunning(st));
}

TEST(PlatformLoopback, PacketSentByThePlatformIsReceivedBackAndAnswersABrowse) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  ASSERT_EQ(core.Browse(kType), 0);
  auto registered = core.Registered();
  ASSERT_EQ(registered.size(), 1u);
  mDNSInterfaceID lo = registered[0]->ifinfo.InterfaceID;

  std::vector<uint8_t> wire = BrowseAnswer(kTypeLocal, "Kitchen");
  CoreAddress group{kCoreAddrType_IPv4, {224, 0, 0, 251}};
  ASSERT_EQ(PlatformSendPacket(core.m.get(), wire.data(), wire.data() + wire.size(), lo, &group, 5353), 0);
  ASSERT_TRUE(core.WaitForEvents(1, 5000));
  // Gives a second delivery, such as the unicast socket's copy of the group packet, time to show
  // up before the count is checked.
  Sleep(300);
  auto events = core.Events();
  ASSERT_EQ(events.size(), 1u) << "the unicast socket hears the group too, but must not deliver it";
  EXPECT_EQ(events[0].added, 1);
  EXPECT_EQ(events[0].interfaceID, lo);
  EXPECT_EQ(events[0].target, "Kitchen._ventora._tcp.local.");
}

TEST(PlatformLoopback, TheCoresQueryGoesOutOnTheLink) {
  PeerSocket peer("127.0.0.1", true);
  ASSERT_TRUE(peer.ok());
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  ASSERT_EQ(core.Browse(kType), 0);
  bool seen = false;
  DWORD start = GetTickCount();
  // Receive returns an empty vector on its one-second time-out, which FirstQuestionName turns into
  // "", so the loop simply tries again until five seconds have passed.
  while (!seen && GetTickCount() - start < 5000) {
    std::vector<uint8_t> wire = peer.Receive(1000);
    seen = FirstQuestionName(wire) == kTypeLocal;
  }
  EXPECT_TRUE(seen);
}

TEST(PlatformLoopback, AnswerFromAnotherSocketOnTheLink) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  ASSERT_EQ(core.Browse(kType), 0);
  // Not joined to the group: this socket only sends.
  PeerSocket peer("127.0.0.1", false);
  ASSERT_TRUE(peer.ok());
  ASSERT_TRUE(peer.SendToGroup(BrowseAnswer(kTypeLocal, "Hall")));
  ASSERT_TRUE(core.WaitForEvents(1, 5000));
  EXPECT_EQ(core.Events()[0].target, "Hall._ventora._tcp.local.");
}

TEST(PlatformSend, ErrorsAreMapped) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  std::vector<uint8_t> wire = BrowseAnswer(kTypeLocal, "X");
  const uint8_t* b = wire.data();
  const uint8_t* e = b + wire.size();
  CoreAddress none{kCoreAddrType_None, {}};
  CoreAddress unroutable{kCoreAddrType_IPv4, {10, 99, 0, 1}};
  int notOurs = 0;
  // A null interface with no address type is a bad parameter; an interface pointer the platform
  // never registered is invalid even with a real address.
  EXPECT_EQ(PlatformSendPacket(core.m.get(), b, e, nullptr, &none, 5353), kDNSStatusBadParam);
  EXPECT_EQ(PlatformSendPacket(core.m.get(), b, e, reinterpret_cast<mDNSInterfaceID>(&notOurs), &unroutable, 5353),
            kDNSStatusInvalid);
  // Nothing routes there in this namespace: a passing failure for unicast.
  EXPECT_EQ(PlatformSendPacket(core.m.get(), b, e, nullptr, &unroutable, 5353), kDNSStatusTransient);
}

TEST(PlatformInterfaces, LookUps) {
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  auto registered = core.Registered();
  ASSERT_EQ(registered.size(), 1u);
  InterfaceRecord* lo = registered[0];
  mDNS* m = core.m.get();
  int notOurs = 0;
  // LocalOnly maps to all ones, while null and an unknown pointer both map to 0, so 0 cannot tell
  // "none" apart from "not ours".
  EXPECT_EQ(PlatformIndexOfInterface(m, mDNSInterface_LocalOnly), 0xFFFFFFFFu);
  EXPECT_EQ(PlatformIndexOfInterface(m, nullptr), 0u);
  EXPECT_EQ(PlatformIndexOfInterface(m, reinterpret_cast<mDNSInterfaceID>(&notOurs)), 0u);
  EXPECT_EQ(PlatformIndexOfInterface(m, lo->ifinfo.InterfaceID), lo->index);
  mDNSInterfaceID id = nullptr;
  EXPECT_EQ(PlatformInterfaceByName(m, lo->ifinfo.ifname, &id), 0);
  EXPECT_EQ(id, lo->ifinfo.InterfaceID);
  EXPECT_EQ(PlatformInterfaceByName(m, "no such adapter", &id), kDNSStatusNotFound);
  PlatformInterfaceInfo info{};
  EXPECT_EQ(PlatformInterfaceDetails(m, lo->ifinfo.InterfaceID, &info), 0);
  EXPECT_STREQ(info.name, lo->ifinfo.ifname);
  EXPECT_TRUE(AddressesEqual(&info.ip, &lo->ifinfo.ip));
  EXPECT_EQ(PlatformInterfaceDetails(m, reinterpret_cast<mDNSInterfaceID>(&notOurs), &info), kDNSStatusNotFound);
}

TEST(PlatformStartStop, AnotherResponderOnPort5353LeavesUnicastOnAnEphemeralPort) {
  EnsureWinsock();
  // Another responder that shares the port, as responders do.
  SOCKET holder = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  ASSERT_NE(holder, INVALID_SOCKET);
  DWORD on = 1;
  setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<char*>(&on), sizeof(on));
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(5353);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);

  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  // With 5353 shared, the core's own unicast socket moves to some other nonzero port, while the
  // per-interface multicast sockets must still bind 5353.
  EXPECT_FALSE(core.m->PortIs5353Free);
  EXPECT_NE(core.m->UnicastSocketPort4, 0);
  EXPECT_NE(core.m->UnicastSocketPort4, 5353);
  auto registered = core.Registered();
  ASSERT_EQ(registered.size(), 1u);
  ASSERT_NE(SetOf(registered[0]), nullptr);
  sockaddr_in bound{};
  int len = sizeof(bound);
  ASSERT_EQ(getsockname(SetOf(registered[0])->sock4, reinterpret_cast<sockaddr*>(&bound), &len), 0);
  EXPECT_EQ(ntohs(bound.sin_port), 5353) << "interface sockets share the port";
  // And they still hear the link.
  ASSERT_EQ(core.Browse("_ventora._tcp."), 0);
  PeerSocket peer("127.0.0.1", false);
  ASSERT_TRUE(peer.SendToGroup(BrowseAnswer("_ventora._tcp.local", "Porch")));
  EXPECT_TRUE(core.WaitForEvents(1, 5000));
  core.Close();
  // Closed only after the core, so that the port stays held for the whole life of the platform.
  closesocket(holder);
}
