// The platform with several links (added by with-links.sh): each answer is
// attributed to the one interface it arrived on, and more interfaces than
// the wait array can hold never overflow it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Win32Harness.h"

namespace {
constexpr char kType[] = "_ventora._tcp.";
constexpr char kTypeLocal[] = "_ventora._tcp.local";

int TestLinks() {
  const char* v = std::getenv("VENTORA_TEST_LINKS");
  return v ? std::atoi(v) : 0;
}
}  // namespace

TEST(PlatformLinks, EachGroupPacketIsCachedOnlyForTheInterfaceItArrivedOn) {
  if (TestLinks() < 2 || TestLinks() > 8) GTEST_SKIP() << "needs two to eight links (with-links.sh)";
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  ASSERT_EQ(core.Browse(kType), 0);
  auto registered = core.Registered();
  ASSERT_EQ(registered.size(), static_cast<size_t>(TestLinks()));
  CoreAddress group{kCoreAddrType_IPv4, {224, 0, 0, 251}};
  for (size_t k = 0; k < registered.size(); k++) {
    InterfaceRecord* r = registered[k];
    ASSERT_TRUE(SetOf(r) && SetOf(r)->sock4 != INVALID_SOCKET);
    ASSERT_NE(r->ipv4Index, 0u);
    std::string instance = "Via" + std::to_string(k);
    std::vector<uint8_t> wire = BrowseAnswer(kTypeLocal, instance.c_str());
    size_t before = core.Events().size();
    // Every link's socket is bound to 5353 and hears this packet.
    ASSERT_EQ(PlatformSendPacket(core.m.get(), wire.data(), wire.data() + wire.size(), r->ifinfo.InterfaceID,
                                 &group, 5353),
              0);
    ASSERT_TRUE(core.WaitForEvents(before + 1, 5000)) << instance;
    Sleep(500);
    auto events = core.Events();
    std::vector<BrowseEvent> mine;
    for (size_t i = before; i < events.size(); i++)
      if (events[i].target.rfind(instance + ".", 0) == 0) mine.push_back(events[i]);
    ASSERT_EQ(mine.size(), 1u) << instance << " was cached more than once";
    EXPECT_EQ(mine[0].interfaceID, r->ifinfo.InterfaceID) << instance;
  }
}

TEST(PlatformLinks, MoreInterfacesThanTheWaitCanHoldNeverOverflowIt) {
  // One IPv4 socket per link here: past 58 links the array would overflow.
  if (TestLinks() < 60) GTEST_SKIP() << "needs sixty links or more (with-links.sh)";
  for (int round = 0; round < 2; round++) {
    PlatformCore core;
    ASSERT_EQ(core.Start(), 0);
    ASSERT_EQ(core.Browse(kType), 0);
    PlatformState* st = core.state();
    auto registered = core.Registered();
    EXPECT_EQ(registered.size(), static_cast<size_t>(TestLinks()));
    ASSERT_LE(st->waitCount, static_cast<DWORD>(MAXIMUM_WAIT_OBJECTS));
    size_t events = 0;
    for (InterfaceRecord* r = st->interfaces; r; r = r->next)
      if (SocketSet* set = SocketsOf(r)) events += (set->readEvent4 ? 1 : 0) + (set->readEvent6 ? 1 : 0);
    size_t unicast = (st->unicast.readEvent4 ? 1 : 0) + (st->unicast.readEvent6 ? 1 : 0);
    // The array is filled (a set of two may leave one place free), and only
    // by sockets that are open.
    EXPECT_EQ(st->waitCount, kWaitFixedHandles + unicast + events);
    EXPECT_GE(st->waitCount, static_cast<DWORD>(MAXIMUM_WAIT_OBJECTS - 1));
    // Every waited-on handle is a live event.
    for (DWORD i = 0; i < st->waitCount; i++) EXPECT_NE(st->waitHandles[i], nullptr) << i;

    // The interfaces that were heard still work; those left out refuse sends.
    CoreAddress group{kCoreAddrType_IPv4, {224, 0, 0, 251}};
    std::vector<uint8_t> wire = BrowseAnswer(kTypeLocal, "Last");
    InterfaceRecord* heard = nullptr;
    InterfaceRecord* unheard = nullptr;
    for (InterfaceRecord* r : registered) (SetOf(r) && SetOf(r)->sock4 != INVALID_SOCKET ? heard : unheard) = r;
    ASSERT_TRUE(heard && unheard);
    EXPECT_EQ(PlatformSendPacket(core.m.get(), wire.data(), wire.data() + wire.size(), unheard->ifinfo.InterfaceID,
                                 &group, 5353),
              kDNSStatusInvalid);
    ASSERT_EQ(PlatformSendPacket(core.m.get(), wire.data(), wire.data() + wire.size(), heard->ifinfo.InterfaceID,
                                 &group, 5353),
              0);
    ASSERT_TRUE(core.WaitForEvents(1, 5000));
    EXPECT_EQ(core.Events()[0].interfaceID, heard->ifinfo.InterfaceID);
    core.Close();
    EXPECT_FALSE(Win32PlatformSupport()->StateLeaked());
  }
}
