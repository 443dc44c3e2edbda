// Interface records through start, network changes and shutdown, registered
// with the real core (fake platform clock, no sockets).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "mdns/core/InterfaceRecords.h"

namespace {

// Each 16-bit group is written high byte first, so 0x2001 becomes 0x20 then 0x01. The x{}
// initialiser leaves any bytes past the given groups at zero.
CoreAddress V6(std::initializer_list<uint16_t> groups) {
  CoreAddress x{};
  x.type = kCoreAddrType_IPv6;
  int i = 0;
  for (uint16_t g : groups) {
    x.ip[i++] = static_cast<uint8_t>(g >> 8);
    x.ip[i++] = static_cast<uint8_t>(g);
  }
  return x;
}

// Each entry is up and multicast-capable. Its mask is derived from the prefix length, and the test
// is flagged if that fails. The IPv4 index is set equal to the interface index.
InterfaceAddressEntry Entry(const char* adapter, uint32_t index, CoreAddress address, uint32_t prefix) {
  InterfaceAddressEntry e;
  e.name = adapter;
  e.flags = kInterfaceFlagUp | kInterfaceFlagMulticast;
  e.family = address.type == kCoreAddrType_IPv4 ? kFamilyIPv4 : kFamilyIPv6;
  e.address = address;
  EXPECT_TRUE(MaskFromPrefixLength(address, prefix, false, nullptr, &e.mask));
  e.index = e.ipv4Index = index;
  return e;
}

// The first three entries share adapter {A} at index 4; kB4 is alone on {B} at index 7.
const InterfaceAddressEntry kA4 = Entry("{A}", 4, IPv4(192, 168, 1, 20), 24);
const InterfaceAddressEntry kA6 = Entry("{A}", 4, V6({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}), 64);
const InterfaceAddressEntry kA6LinkLocal = Entry("{A}", 4, V6({0xfe80, 0, 0, 0, 0, 0, 0, 1}), 64);
const InterfaceAddressEntry kB4 = Entry("{B}", 7, IPv4(10, 0, 0, 5), 8);

// Keeps one socket per owning primary record and family, and logs each opening as "ifname#family
// for #family". Families appear as their numbers: 2 for the IPv4 entries and 23 for the IPv6 ones,
// as the expected strings show.
class FakeSockets : public InterfaceSockets {
 public:
  struct Socket {
    const InterfaceRecord* owner;
    int32_t family;
  };
  std::vector<Socket> open;
  std::vector<std::string> opened;  // "owner address / joined address"

  bool HasSocket(const InterfaceRecord* primary, int32_t family) override {
    for (const Socket& s : open)
      if (s.owner == primary && s.family == family) return true;
    return false;
  }
  void OpenSocket(InterfaceRecord* primary, const InterfaceRecord* record) override {
    open.push_back({primary, record->family});
    opened.push_back(std::string(primary->ifinfo.ifname) + "#" + std::to_string(primary->family) + " for #" +
                     std::to_string(record->family));
  }
  void CloseSockets(InterfaceRecord* record) override {
    // Walks backwards so that erasing an element never skips the one after it.
    for (size_t i = open.size(); i-- > 0;)
      if (open[i].owner == record) open.erase(open.begin() + static_cast<long>(i));
  }
};

class InterfaceRecordsTest : public testing::Test {
 protected:
  CoreHarness core;
  FakeSockets sockets;
  InterfaceRecord* list = nullptr;
  // A seconds clock passed explicitly to every call. It is separate from the core's fake platform
  // clock, which only core.Advance moves.
  uint32_t now = 1700000000;

  // Marks every record absent, then clears with the final flag set. Afterwards the test's list,
  // the core's host interfaces and the open sockets must all be empty.
  void TearDown() override {
    MarkInterfacesAbsent(list, now);
    ClearInterfaceList(core.m.get(), &list, now, true, &sockets);
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(nullptr, core.m->HostInterfaces);
    EXPECT_TRUE(sockets.open.empty());
  }

  // Returns BuildInterfaceList's count, which for a first start is the number of routable IPv4
  // records registered.
  int Start(const std::vector<InterfaceAddressEntry>& entries) {
    EXPECT_TRUE(RefreshInterfaceRecords(core.m.get(), &list, SelectInterfaceEntries(entries), now));
    return BuildInterfaceList(core.m.get(), list, now, &sockets);
  }

  // A network change, as the platform thread handles it. Returns how many
  // routable IPv4 records were deregistered and registered.
  std::pair<int, int> Change(const std::vector<InterfaceAddressEntry>& entries) {
    // The order matters. Every record is marked absent, the refresh marks present the ones still
    // listed, the clear deregisters what stayed absent, and only then is the list rebuilt. opened
    // is emptied between these steps, so afterwards it holds only the sockets this change opened.
    MarkInterfacesAbsent(list, now);
    EXPECT_TRUE(RefreshInterfaceRecords(core.m.get(), &list, SelectInterfaceEntries(entries), now));
    int cleared = ClearInterfaceList(core.m.get(), &list, now, false, &sockets);
    sockets.opened.clear();
    int built = BuildInterfaceList(core.m.get(), list, now, &sockets);
    return {cleared, built};
  }

  InterfaceRecord* Find(const InterfaceAddressEntry& e) {
    for (InterfaceRecord* r = list; r; r = r->next)
      if (AddressesEqual(&r->ifinfo.ip, &e.address)) return r;
    return nullptr;
  }

  // A primary's InterfaceID is its own record pointer, and the adapter's other addresses share it;
  // a record without an ID yields nullptr here.
  mDNSInterfaceID ID(const InterfaceAddressEntry& e) { return reinterpret_cast<mDNSInterfaceID>(Find(e)); }

  // True only if the record's ifinfo is linked into the core's HostInterfaces list, that is,
  // registered with the core.
  bool InCore(const InterfaceAddressEntry& e) {
    InterfaceRecord* r = Find(e);
    for (NetworkInterfaceInfo* i = core.m->HostInterfaces; i; i = i->next)
      if (r && i == &r->ifinfo) return true;
    return false;
  }

  size_t ListLength() {
    size_t n = 0;
    for (InterfaceRecord* r = list; r; r = r->next) ++n;
    return n;
  }
};

TEST_F(InterfaceRecordsTest, StartRegistersEveryAddressUnderItsAdaptersPrimary) {
  // The count of 2 is kA4 and kB4. kA6 is registered as well but is not routable IPv4, so it is
  // not counted.
  EXPECT_EQ(2, Start({kA4, kA6LinkLocal, kA6, kB4}));
  ASSERT_EQ(3u, ListLength());  // the link-local address gave way to the routable one
  EXPECT_EQ(nullptr, Find(kA6LinkLocal));

  // The first address of each adapter becomes its primary, and the adapter's other addresses take
  // the primary's InterfaceID.
  EXPECT_EQ(ID(kA4), Find(kA4)->ifinfo.InterfaceID);
  EXPECT_EQ(ID(kA4), Find(kA6)->ifinfo.InterfaceID);
  EXPECT_EQ(ID(kB4), Find(kB4)->ifinfo.InterfaceID);
  EXPECT_TRUE(InCore(kA4) && InCore(kA6) && InCore(kB4));

  // IPv6 stays quiet on an adapter that multicasts over IPv4.
  EXPECT_TRUE(Find(kA4)->ifinfo.McastTxRx);
  EXPECT_FALSE(Find(kA6)->ifinfo.McastTxRx);
  // Only one IPv4 socket opens per adapter; kA6 opens none because IPv4 already carries multicast
  // on {A}.
  EXPECT_EQ((std::vector<std::string>{"{A}#2 for #2", "{B}#2 for #2"}), sockets.opened);
  // Zero means a fresh start sets no sending suppression.
  EXPECT_EQ(0, core.m->SuppressSending);
}

TEST_F(InterfaceRecordsTest, LosingIPv4HandsTheAdapterToIPv6AndForgetsTheAddressAfterAMinute) {
  Start({kA4, kA6});
  now += 10;
  // kA4 was deregistered and nothing new was registered, so the pair is (1, 0). kA6 then becomes
  // the adapter's primary with its own ID and an IPv6 socket.
  EXPECT_EQ(std::make_pair(1, 0), Change({kA6}));
  EXPECT_FALSE(InCore(kA4));
  ASSERT_NE(nullptr, Find(kA4));  // kept for a minute
  EXPECT_EQ(nullptr, Find(kA4)->ifinfo.InterfaceID);
  EXPECT_EQ(ID(kA6), Find(kA6)->ifinfo.InterfaceID);
  EXPECT_TRUE(Find(kA6)->ifinfo.McastTxRx);
  EXPECT_TRUE(InCore(kA6));
  EXPECT_EQ((std::vector<std::string>{"{A}#23 for #23"}), sockets.opened);

  // kA4 went absent at +10. At +69, 59 seconds later, it is still listed; at +70, a full 60
  // seconds, it is freed.
  now += 59;
  Change({kA6});
  EXPECT_NE(nullptr, Find(kA4));
  now += 1;
  Change({kA6});
  EXPECT_EQ(nullptr, Find(kA4));
  EXPECT_EQ(1u, ListLength());
}

TEST_F(InterfaceRecordsTest, AnAddressBackWithinAMinuteIsFlapDamped) {
  Start({kA4, kA6});
  now += 10;
  Change({kA6});
  now += 30;
  // kA4 is re-registered, giving (0, 1). Returning 30 seconds after it went absent, it sets the
  // core's SuppressSending to the platform clock plus 5 seconds.
  EXPECT_EQ(std::make_pair(0, 1), Change({kA4, kA6}));
  // The returning address is first again: the adapter's primary once more.
  EXPECT_EQ(ID(kA4), Find(kA4)->ifinfo.InterfaceID);
  EXPECT_EQ(ID(kA4), Find(kA6)->ifinfo.InterfaceID);
  EXPECT_FALSE(Find(kA6)->ifinfo.McastTxRx);
  EXPECT_EQ(TimeAdd(core.platform.clock, 5 * PlatformTicksPerSecond), core.m->SuppressSending);
}

TEST_F(InterfaceRecordsTest, AnAddressBackAfterAMinuteIsNew) {
  Start({kA4, kB4});
  now += 10;
  Change({kB4});
  // At +70 kA4 has been absent for 60 seconds and is freed. Its return at +75 therefore counts as
  // a new address, so no suppression follows.
  now += 60;
  Change({kB4});
  ASSERT_EQ(nullptr, Find(kA4));
  now += 5;
  EXPECT_EQ(std::make_pair(0, 1), Change({kA4, kB4}));
  EXPECT_TRUE(InCore(kA4));
  EXPECT_EQ(0, core.m->SuppressSending);
}

TEST_F(InterfaceRecordsTest, AnAbsentPrimaryStaysWhileTheCacheNamesIt) {
  Start({kA4});
  auto a = ARecord("printer.local.", IPv4(192, 168, 1, 9));
  TestPacket packet(true);
  packet.Answer(*a);
  // The injected answer arrives on kA4's InterfaceID, so the cached record refers to kA4's record.
  core.Inject(packet.Wire(), IPv4(192, 168, 1, 9), 5353, nullptr, ID(kA4));
  ASSERT_EQ(1u, core.CacheRecordsNamed("printer.local."));

  now += 10;
  Change({});
  // 130 seconds after the start, well past the one-minute limit, kA4 is still kept because the
  // cache names it.
  now += 120;
  Change({});
  // Its address still names the cached record's interface.
  ASSERT_NE(nullptr, Find(kA4));

  // Once the core lets the record expire, the next change frees it.
  core.Advance(1000);
  ASSERT_EQ(0u, core.CacheRecordsNamed("printer.local."));
  Change({});
  EXPECT_EQ(nullptr, Find(kA4));
}

TEST_F(InterfaceRecordsTest, ARecordTheCoreRefusesIsNotLeftRegistered) {
  // An all-zero mask makes the core refuse the record. Start then counts only kA4, and kB4 stays
  // listed with no InterfaceID and outside the core.
  InterfaceAddressEntry zeroMask = kB4;
  zeroMask.mask = IPv4(0, 0, 0, 0);
  EXPECT_EQ(1, Start({kA4, zeroMask}));
  ASSERT_NE(nullptr, Find(kB4));
  EXPECT_EQ(nullptr, Find(kB4)->ifinfo.InterfaceID);
  EXPECT_FALSE(InCore(kB4));
}

TEST_F(InterfaceRecordsTest, HostLabelsAreStoredWhenTheyChange) {
  DomainLabel description{}, label{};
  const uint8_t mac[6] = {0, 1, 2, 3, 4, 5};
  // The first store returns true because the label changed. The label is derived from the
  // description, with the space becoming a hyphen.
  EXPECT_TRUE(StoreHostLabels(core.m.get(), &description, &label, DeriveHostLabels("Den PC", "DEN", mac)));
  // A DomainLabel's first byte is its length, followed by that many bytes.
  EXPECT_EQ("Den PC", std::string(reinterpret_cast<char*>(core.m->HostDescription.c + 1), core.m->HostDescription.c[0]));
  EXPECT_EQ("Den-PC", std::string(reinterpret_cast<char*>(core.m->HostLabel.c + 1), core.m->HostLabel.c[0]));
  EXPECT_TRUE(LabelsEqual(&label, &core.m->HostLabel));

  // Same label, new description: nothing to rename.
  EXPECT_FALSE(StoreHostLabels(core.m.get(), &description, &label, DeriveHostLabels("Den  PC!", "DEN", mac)));
  EXPECT_EQ("Den  PC!", std::string(reinterpret_cast<char*>(description.c + 1), description.c[0]));
  EXPECT_TRUE(LabelsEqual(&description, &core.m->HostDescription));
  EXPECT_FALSE(StoreHostLabels(core.m.get(), &description, &label, DeriveHostLabels("Den  PC!", "DEN", mac)));
}

}  // namespace
