// The detected-station list: order, updates, removals, its bound and the
// copies handed to readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "basestation/core/DetectedList.h"

namespace {

BaseStation Resolved(const std::string& name, uint32_t interfaceIndex, const char* address = "10.0.1.1",
                     uint8_t macLast = 0) {
  BaseStation r;
  r.m_discoveryFlags = kDiscoveryFlagDNSSD;
  r.syNm = name;
  r.m_interfaceIndex = interfaceIndex;
  r.syAP = 1;
  if (address) r.AddAddressText(address, 5009);
  if (macLast) {
    const uint8_t mac[6] = {0x00, 0x0A, 0x95, 0x00, 0x00, macLast};
    std::memcpy(r.m_wanMac, mac, 6);
  }
  return r;
}

BaseStation Key(const std::string& name, uint32_t interfaceIndex) {
  BaseStation k;
  k.m_discoveryFlags = kDiscoveryFlagDNSSD;
  k.syNm = name;
  k.m_interfaceIndex = interfaceIndex;
  return k;
}

// A station found another way (not from DNS-SD), known by its WAN MAC.
BaseStation Probed(uint8_t macLast, const char* address) {
  BaseStation r = Resolved("probed", 0, address, macLast);
  r.m_discoveryFlags = 0;
  return r;
}

std::vector<std::string> Names(const DetectedEntryList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e->syNm + "/" + std::to_string(e->m_interfaceIndex));
  return out;
}

TEST(DetectedList, EqualityRules) {
  struct Case {
    const char* name;
    BaseStation a, b;
    bool ignoreMac;
    bool equal;
  };
  const Case cases[] = {
      {"same name and interface", Resolved("Den", 2), Resolved("Den", 2), false, true},
      {"other interface", Resolved("Den", 2), Resolved("Den", 3), false, false},
      {"one interface unknown", Resolved("Den", 0), Resolved("Den", 3), false, true},
      {"other name", Resolved("Den", 2), Resolved("den", 2), false, false},
      {"WAN MACs differ", Resolved("Den", 2, "10.0.1.1", 1), Resolved("Den", 2, "10.0.1.1", 2), false, false},
      {"WAN MACs differ, ignored", Resolved("Den", 2, "10.0.1.1", 1), Resolved("Den", 2, "10.0.1.1", 2), true, true},
      {"one WAN MAC unknown", Resolved("Den", 2, "10.0.1.1", 1), Resolved("Den", 2), false, true},
      {"DNS-SD against another way", Resolved("probed", 0, "10.0.1.1", 1), Probed(1, "10.0.1.1"), true, false},
      {"both another way, same MAC and addresses", Probed(1, "10.0.1.1"), Probed(1, "10.0.1.1"), false, true},
      {"both another way, other address", Probed(1, "10.0.1.1"), Probed(1, "10.0.1.2"), false, false},
      {"both another way, other MAC", Probed(1, "10.0.1.1"), Probed(2, "10.0.1.1"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareDetectedEntries(c.a, c.b, c.ignoreMac), c.equal);
    EXPECT_EQ(CompareDetectedEntries(c.b, c.a, c.ignoreMac), c.equal);
  }
}

TEST(DetectedList, KeepsNameThenInterfaceOrder) {
  DetectedEntryList list;
  // Names compare as bytes: upper case before lower case, UTF-8 last.
  for (const BaseStation& r : {Resolved("Kitchen", 4), Resolved("Den", 7), Resolved("\xC3\x84rm", 1),
                               Resolved("Kitchen", 2), Resolved("attic", 1), Resolved("Den", 3)})
    ASSERT_EQ(AddOrReplaceDetectedEntry(list, r), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Den/3", "Den/7", "Kitchen/2", "Kitchen/4", "attic/1",
                                                   "\xC3\x84rm/1"}));
  EXPECT_EQ(FindDetectedEntryIndex(list, Resolved("Den", 3)), 1u);   // after the equal entry
  EXPECT_EQ(FindDetectedEntryIndex(list, Resolved("Den", 5)), 1u);
  EXPECT_EQ(FindDetectedEntryIndex(list, Resolved("Hall", 9)), 2u);
  EXPECT_EQ(FindDetectedEntryIndex(list, Resolved("zzz", 0)), 5u);
  EXPECT_EQ(FindDetectedEntryIndex(DetectedEntryList(), Resolved("Den", 3)), 0u);
}

TEST(DetectedList, AnswerForAListedStationUpdatesItInPlace) {
  DetectedEntryList list;
  BaseStation first = Resolved("Den", 2, "10.0.1.1", 1);
  first.syDs = "Upstairs";
  first.m_serviceFlags = 0x80;
  first.m_hostName = "den.local.";
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, first), 0);

  BaseStation again = Resolved("Den", 2, "fe80::1%2", 1);
  again.syAP = 102;
  again.m_stationKind = 1;
  again.m_serviceFlags = 0x04;
  const uint8_t lan[6] = {1, 2, 3, 4, 5, 6}, radio[6] = {6, 5, 4, 3, 2, 1};
  std::memcpy(again.m_lanMac, lan, 6);
  std::memcpy(again.m_radioMac, radio, 6);
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, again), 0);

  ASSERT_EQ(list.size(), 1u);
  const BaseStation& e = *list[0];
  EXPECT_EQ(e.syDs, "Upstairs");  // an empty description does not wipe it
  // A resolved record carries the host's current addresses: the IPv4 one
  // was withdrawn.
  EXPECT_EQ(e.JoinedAddressText(), "[fe80::1%2]:5009");
  EXPECT_EQ(e.syAP, 102u);
  EXPECT_EQ(e.m_stationKind, 1u);
  EXPECT_EQ(e.m_serviceFlags, 0x04);
  EXPECT_EQ(std::memcmp(e.m_lanMac, lan, 6), 0);
  EXPECT_EQ(std::memcmp(e.m_radioMac, radio, 6), 0);
  EXPECT_EQ(e.m_hostName, "den.local.");

  BaseStation described = Resolved("Den", 2, "10.0.1.9", 1);
  described.syDs = "Cellar";
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, described), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->syDs, "Cellar");
  EXPECT_EQ(list[0]->JoinedAddressText(), "10.0.1.9:5009");

  // A record without an address says nothing about them.
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 2, nullptr, 1)), 0);
  EXPECT_EQ(list[0]->JoinedAddressText(), "10.0.1.9:5009");
}

// A new WAN MAC from the same host is the same station; another host with
// its own MAC under the same name is another one.
TEST(DetectedList, NewMacOfTheSameHostReplacesTheEntry) {
  DetectedEntryList list;
  BaseStation den = Resolved("Den", 2, "10.0.1.1", 1);
  den.m_hostName = "den.local.";
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, den), 0);
  BaseStation changed = Resolved("Den", 2, "10.0.1.1", 7);
  changed.m_hostName = "DEN.local.";
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, changed), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->m_wanMac[5], 7);
  BaseStation other = Resolved("Den", 2, "10.0.1.5", 9);
  other.m_hostName = "den-2.local.";
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, other), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->JoinedAddressText(), "10.0.1.1:5009");
  EXPECT_EQ(list[1]->JoinedAddressText(), "10.0.1.5:5009");
}

// Stations that find the list full wait, take their updates and removals
// there, and are listed in the order they came as others go.
TEST(DetectedList, StationsBeyondTheBoundAreListedWhenThereIsRoom) {
  DetectedEntryList list, waiting;
  const size_t extra = 10;
  for (size_t i = 0; i < kMaxDetectedEntries + extra; ++i)
    ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, Resolved("s" + std::to_string(1000 + i), 2)), 0);
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
  ASSERT_EQ(waiting.size(), extra);
  BaseStation update = Resolved("s" + std::to_string(1000 + kMaxDetectedEntries + 1), 2);
  update.syDs = "updated while waiting";
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, update), 0);
  EXPECT_EQ(waiting.size(), extra);
  RemoveDetectedEntries(list, waiting, Key("s" + std::to_string(1000 + kMaxDetectedEntries + 2), 2));
  EXPECT_EQ(waiting.size(), extra - 1);

  for (size_t i = 0; i < 3; ++i) RemoveDetectedEntries(list, waiting, Key("s" + std::to_string(1000 + i), 2));
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
  EXPECT_EQ(waiting.size(), extra - 4);
  EXPECT_EQ(list.back()->syNm, "s" + std::to_string(1000 + kMaxDetectedEntries + 3));
  EXPECT_EQ(list[list.size() - 2]->syDs, "updated while waiting");

  // The waiting ones are bounded too: the oldest gives way.
  for (size_t i = 0; i < kMaxDetectedEntries + 5; ++i)
    ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, Resolved("w" + std::to_string(1000 + i), 2)), 0);
  EXPECT_EQ(waiting.size(), kMaxDetectedEntries);
  EXPECT_EQ(waiting.front()->syNm, "w1005");
  for (size_t i = 0; i < kMaxDetectedEntries; ++i)
    RemoveDetectedEntries(list, waiting, Key(list.front()->syNm, 2));
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
  EXPECT_TRUE(waiting.empty());
}

// One-shot advertisements fill the list: a station that answers takes the
// place of the entry heard from longest ago among those that never answered
// (a listed station that answers keeps its place however long ago it was
// heard), and the one that made way waits for room like any other.
TEST(DetectedList, FullListMakesWayForAStationThatAnswers) {
  DetectedEntryList list, waiting;
  auto answering = [](BaseStation s) {
    s.m_answering = true;
    return s;
  };
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, answering(Resolved("Before", 2))), 0);
  for (size_t i = 1; i < kMaxDetectedEntries; ++i)
    ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, Resolved("fake-" + std::to_string(1000 + i), 2)), 0);
  ASSERT_EQ(list.size(), kMaxDetectedEntries);
  // fake-1001 is heard again (still not answering): fake-1002 is now the
  // one heard from longest ago.
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, Resolved("fake-1001", 2)), 0);

  struct Step {
    const char* what;
    BaseStation record;
    const char* waitingAfter;  // the newest waiting entry afterwards
    bool listed;
  };
  const Step steps[] = {
      {"a newcomer heard once waits", Resolved("After", 2), "After/2", false},
      {"the same newcomer answering takes fake-1002's place", answering(Resolved("After", 2)), "fake-1002/2", true},
      {"a station found by the probe replied to it", Probed(0x44, "10.0.1.44"), "fake-1003/2", true},
      {"another answering newcomer takes fake-1004's", answering(Resolved("Late", 3)), "fake-1004/2", true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, s.record), 0);
    EXPECT_EQ(list.size(), kMaxDetectedEntries);
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(waiting.back()->syNm + "/" + std::to_string(waiting.back()->m_interfaceIndex), s.waitingAfter);
    const std::vector<std::string> names = Names(list);
    const std::string key = s.record.syNm + "/" + std::to_string(s.record.m_interfaceIndex);
    EXPECT_EQ(std::count(names.begin(), names.end(), key), s.listed ? 1 : 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Before/2"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "fake-1001/2"), 1);
  }
  // Every place taken by stations that answer: the one heard from longest
  // ago makes way.
  list.clear();
  waiting.clear();
  for (size_t i = 0; i < kMaxDetectedEntries; ++i)
    ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, answering(Resolved("s" + std::to_string(1000 + i), 2))), 0);
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, answering(Resolved("s1000", 2))), 0);
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, waiting, answering(Resolved("new", 2))), 0);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0]->syNm, "s1001");
}

TEST(DetectedList, RemovalTakesNameAndInterfaceWhateverTheMac) {
  DetectedEntryList list;
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 2, "10.0.1.1", 1)), 0);
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 3, "10.0.2.1", 1)), 0);
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Hall", 2, "10.0.1.2", 2)), 0);

  RemoveDetectedEntries(list, Key("Den", 2));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Den/3", "Hall/2"}));
  RemoveDetectedEntries(list, Key("Nowhere", 2));
  EXPECT_EQ(list.size(), 2u);
  // A key on an unknown interface matches the name on every interface.
  RemoveDetectedEntries(list, Key("Den", 0));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Hall/2"}));
}

TEST(DetectedList, RenamedStationIsReplacedNotDuplicated) {
  DetectedEntryList list;
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 2, "10.0.1.1", 1)), 0);
  // The old name says goodbye and the new one is resolved, in either order.
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Study", 2, "10.0.1.1", 1)), 0);
  RemoveDetectedEntries(list, Key("Den", 2));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Study/2"}));
}

TEST(DetectedList, DropsStationsFoundAnotherWayOnceDNSSDReportsThem) {
  DetectedEntryList list;
  list.emplace_back(new BaseStation(Probed(1, "10.0.1.1")));
  list.emplace_back(new BaseStation(Probed(2, "10.0.1.2")));
  list.emplace_back(new BaseStation(Probed(0, "10.0.1.3")));  // MAC unknown

  // Without an address a DNS-SD record proves nothing.
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 2, nullptr, 1)), 0);
  EXPECT_EQ(list.size(), 4u);
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 2, "10.0.1.1", 1)), 0);
  ASSERT_EQ(list.size(), 3u);
  // A DNS-SD record without a WAN MAC does not take the unknown-MAC entry.
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Hall", 2, "10.0.1.3", 0)), 0);
  ASSERT_EQ(list.size(), 4u);

  // A station found another way that DNS-SD already lists goes at once.
  DropDuplicateDetectedEntries(list, Probed(2, "10.0.1.2"));
  EXPECT_EQ(list.size(), 4u);  // no DNS-SD entry has MAC 2
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Loft", 2, "10.0.1.2", 2)), 0);
  for (const auto& e : list) EXPECT_TRUE(e->m_discoveryFlags & kDiscoveryFlagDNSSD || e->m_wanMac[5] == 0);
  EXPECT_EQ(list.size(), 4u);
}

TEST(DetectedList, BoundedAgainstFloods) {
  DetectedEntryList list;
  for (size_t i = 0; i < kMaxDetectedEntries; ++i)
    ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("flood-" + std::to_string(i), 2)), 0);
  EXPECT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 2)), kRangeErr);
  EXPECT_EQ(list.size(), kMaxDetectedEntries);

  // Listed stations still update, and a removal makes room.
  BaseStation update = Resolved("flood-7", 2);
  update.syDs = "still here";
  EXPECT_EQ(AddOrReplaceDetectedEntry(list, update), 0);
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
  RemoveDetectedEntries(list, Key("flood-3", 2));
  EXPECT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Den", 2)), 0);
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
  EXPECT_EQ(list[0]->syNm, "Den");
}

TEST(DetectedList, ReadersGetCopiesThatOutliveTheEntries) {
  DetectedEntryList list;
  BaseStation den = Resolved("Den", 2, "10.0.1.1", 1);
  den.syDs = "Upstairs";
  den.m_hostName = "den.local.";
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, den), 0);
  ASSERT_EQ(AddOrReplaceDetectedEntry(list, Resolved("Attic", 2)), 0);

  std::vector<BaseStation> copies(3);  // replaced, not appended to
  ASSERT_EQ(CopyDetectedEntries(list, copies), 0);
  // The platform thread deletes and changes entries after the copy.
  list[1]->syDs = "changed";
  RemoveDetectedEntries(list, Key("Den", 2));
  list.clear();

  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].syNm, "Attic");
  EXPECT_EQ(copies[1].syNm, "Den");
  EXPECT_EQ(copies[1].syDs, "Upstairs");
  EXPECT_EQ(copies[1].m_hostName, "den.local.");
  EXPECT_EQ(copies[1].JoinedAddressText(), "10.0.1.1:5009");
  EXPECT_EQ(copies[1].m_wanMac[5], 1);
  EXPECT_EQ(copies[1].m_discoveryFlags, static_cast<uint32_t>(kDiscoveryFlagDNSSD));

  ASSERT_EQ(CopyDetectedEntries(list, copies), 0);
  EXPECT_TRUE(copies.empty());
}

}  // namespace
