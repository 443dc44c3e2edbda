// The pieces of the write paths that need no station: WDS list updates, the
// LAN address below the DHCP pool, and the remote's address.
#include <gtest/gtest.h>

#include <set>

#include "WizardTestSupport.h"
#include "basestation/core/WizardConverters.h"
#include "basestation/core/WizardStationPaths.h"
#include "basestation/net/UnusedAddress.h"

using namespace wizard_test;

namespace {

std::string Macs(const std::vector<MacListEntry>& list) {
  std::string out;
  for (const MacListEntry& e : list) {
    out += std::to_string(e.mac[5]) + ":" + e.text + " ";
  }
  return out;
}

std::set<uint32_t> gProbed;
std::set<uint32_t> gTaken;
uint32_t gOtherResult = kArpNoReply;
uint32_t FakeProbe(uint32_t networkOrder) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&networkOrder);
  const uint32_t host = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  gProbed.insert(host);
  return gTaken.count(host) ? 0 : gOtherResult;
}

struct FakeProbeScope {
  FakeProbeScope(std::set<uint32_t> taken, uint32_t other) {
    gProbed.clear();
    gTaken = std::move(taken);
    gOtherResult = other;
    SetArpProbe(FakeProbe);
  }
  ~FakeProbeScope() { SetArpProbe(nullptr); }
};

BaseStation Pool(uint32_t begin, uint32_t end, uint32_t mask, uint32_t lan = 0) {
  BaseStation r;
  r.dhBg = begin;
  r.dhEn = end;
  r.dhSN = mask;
  r.laIP = lan;
  return r;
}

}  // namespace

TEST(WizardPaths, UpdateMacList) {
  const struct {
    const char* what;
    std::vector<MacListEntry> list;
    uint8_t mac;
    bool front;
    const char* after;
  } cases[] = {
      {"append to empty", {}, 9, false, "9:new "},
      {"front into empty", {}, 9, true, "9:new "},
      {"append", {Peer(1, "a"), Peer(2, "b")}, 9, false, "1:a 2:b 9:new "},
      {"replace in place", {Peer(1, "a"), Peer(9, "old"), Peer(2, "b")}, 9, false, "1:a 9:new 2:b "},
      // The first peer is kept: a new entry goes before it.
      {"front, not listed", {Peer(1, "a"), Peer(2, "b")}, 9, true, "9:new 1:a 2:b "},
      {"front, listed third", {Peer(1, "a"), Peer(2, "b"), Peer(9, "old")}, 9, true, "9:new 1:a 2:b "},
      {"front, listed first", {Peer(9, "old"), Peer(2, "b")}, 9, true, "9:new 2:b "},
  };
  for (const auto& c : cases) {
    std::vector<MacListEntry> list = c.list;
    ASSERT_EQ(UpdateMacList(&list, Peer(c.mac, "new"), c.front), kNoErr) << c.what;
    EXPECT_EQ(Macs(list), c.after) << c.what;
  }
  EXPECT_EQ(UpdateMacList(nullptr, Peer(1, "x"), true), kWinInvalidParameter);
}

TEST(WizardPaths, LanAddressBelowPool) {
  const uint32_t mask24 = IPv4(255, 255, 255, 0);
  const struct {
    uint32_t begin, mask, lan;
  } cases[] = {
      {IPv4(10, 0, 1, 2), mask24, IPv4(10, 0, 1, 1)},
      {IPv4(10, 0, 1, 100), mask24, IPv4(10, 0, 1, 99)},
      {IPv4(172, 16, 1, 0), IPv4(255, 255, 0, 0), IPv4(172, 16, 0, 255)},
      {IPv4(10, 0, 1, 1), mask24, 0},                   // the network address
      {IPv4(10, 0, 1, 0), mask24, 0},                   // below the subnet
      {0, mask24, 0},                                   // no pool
      {IPv4(10, 0, 1, 2), 0, 0},                        // no mask
      {IPv4(10, 0, 1, 2), IPv4(255, 0, 255, 0), 0},     // not a mask
      {IPv4(10, 0, 1, 2), IPv4(255, 255, 255, 254), 0}, // no room for hosts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanAddressBelowPool(Pool(c.begin, c.begin + 10, c.mask)), c.lan) << std::hex << c.begin << " " << c.mask;
  }
}

TEST(WizardPaths, RemoteAddressOutsideThePool) {
  const uint32_t mask24 = IPv4(255, 255, 255, 0);
  uint32_t address = 0;
  {
    // Every address above the pool but one is taken: that one is chosen;
    // nothing inside the pool or outside the subnet is ever probed.
    std::set<uint32_t> taken;
    for (int i = 201; i <= 254; ++i) taken.insert(IPv4(10, 0, 1, i));
    taken.erase(IPv4(10, 0, 1, 230));
    FakeProbeScope probe(taken, kArpNoReply);
    ASSERT_TRUE(PickRemoteAddress(Pool(IPv4(10, 0, 1, 2), IPv4(10, 0, 1, 200), mask24), &address));
    EXPECT_EQ(address, IPv4(10, 0, 1, 230));
    for (uint32_t probed : gProbed) {
      EXPECT_TRUE(probed > IPv4(10, 0, 1, 200) && probed < IPv4(10, 0, 1, 255)) << std::hex << probed;
    }
  }
  {
    // The pool fills the top: below it, the master's own address is skipped.
    FakeProbeScope probe({}, kArpNoReply);
    ASSERT_TRUE(PickRemoteAddress(Pool(IPv4(10, 0, 1, 3), IPv4(10, 0, 1, 254), mask24), &address));
    EXPECT_EQ(address, IPv4(10, 0, 1, 1));
    EXPECT_EQ(gProbed, std::set<uint32_t>{IPv4(10, 0, 1, 1)});
  }
  {
    // A pool over the whole subnet leaves nothing.
    FakeProbeScope probe({}, kArpNoReply);
    EXPECT_FALSE(PickRemoteAddress(Pool(IPv4(10, 0, 1, 1), IPv4(10, 0, 1, 254), mask24), &address));
    EXPECT_TRUE(gProbed.empty());
  }
  {
    // A probe that cannot tell (50 under Wine, or any failure) finds no
    // free address.
    FakeProbeScope probe({}, 50);
    EXPECT_FALSE(PickRemoteAddress(Pool(IPv4(10, 0, 1, 2), IPv4(10, 0, 1, 200), mask24), &address));
    EXPECT_FALSE(gProbed.empty());
  }
  {
    // A large subnet: only the addresses next to the pool are candidates.
    FakeProbeScope probe({}, kArpNoReply);
    ASSERT_TRUE(PickRemoteAddress(Pool(IPv4(10, 0, 0, 2), IPv4(10, 0, 0, 200), IPv4(255, 0, 0, 0)), &address));
    EXPECT_GT(address, IPv4(10, 0, 0, 200));
    EXPECT_LE(address, IPv4(10, 0, 0, 200) + 254);
  }
  {
    FakeProbeScope probe({}, kArpNoReply);
    EXPECT_FALSE(PickRemoteAddress(Pool(IPv4(10, 0, 1, 2), IPv4(10, 0, 1, 200), 0), &address));
    EXPECT_FALSE(PickRemoteAddress(Pool(0, 0, mask24), &address));
  }
}
