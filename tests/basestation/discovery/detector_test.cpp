// The detector over the DNS-SD client layer, driven by packets through the
// fake platform: stations resolved into the list, updated, renamed, gone,
// and the list restarted; every callback on the "platform thread" with the
// platform lock held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../../support/CachedPointer.h"
#include "basestation/core/BaseStationDetector.h"
#include "mdns/core/FakePlatform.h"

namespace {

// Interface indexes as the system would report them.
class IndexedPlatform : public FakePlatform {
 public:
  mDNSInterfaceID eth0 = nullptr, eth1 = nullptr;
  uint32_t InterfaceIndexForID(mDNS*, mDNSInterfaceID id) override {
    if (id && id == eth0) return 2;
    if (id && id == eth1) return 3;
    return 0;
  }
};

std::string TxtWire(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

std::string FullName(const std::string& instance) { return instance + "._ventora._tcp.local."; }

std::string ToUpper(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// One name to DNS: the same but for the letter case of ASCII letters.
bool SameDomainLabel(const std::string& a, const std::string& b) { return ToUpper(a) == ToUpper(b); }

// One station's whole description into a packet: pointer, service, text (one
// string) and address; the host's records live hostTtl.
void Describe(TestPacket& p, const std::string& instance, const std::string& host, const std::string& text,
              const CoreAddress& address, uint32_t ttl, uint32_t hostTtl) {
  const std::string full = FullName(instance);
  auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str(), ttl);
  auto srv = SRVRecord(full.c_str(), host.c_str(), 5009, hostTtl);
  auto txt = TXTRecord(full.c_str(), TxtWire(text), ttl);
  auto a = address.type == kCoreAddrType_IPv6 ? AAAARecord(host.c_str(), address, hostTtl)
                                              : ARecord(host.c_str(), address, hostTtl);
  p.Answer(*ptr).Answer(*srv).Answer(*txt).Answer(*a);
}

class DetectorOnLayer : public ::testing::Test {
 protected:
  CoreLockWatch lockWatch;
  IndexedPlatform platform;
  NetworkInterfaceInfo eth0{}, eth1{};
  NetworkInterfaceInfo eth0v6{};  // registered by the tests that need IPv6
  mDNS* m = nullptr;
  std::unique_ptr<CBaseStationDetector> detector{new CBaseStationDetector};

  void SetUp() override {
    platform.clock = 1000000;
    PlatformInstall(&platform);
    mDNS_RandomReseed();
    ASSERT_EQ(StartBaseStationsDetection(detector.get()), 0);
    ASSERT_TRUE(detector->Started());
    m = gServiceLayer.core;
    ASSERT_NE(m, nullptr);
    m->timenow_adjust = 0;
    m->timenow_last = 0;
    m->PortIs5353Free = true;
    AddInterface(&eth0, "eth0", 1);
    AddInterface(&eth1, "eth1", 2);
    platform.eth0 = eth0.InterfaceID;
    platform.eth1 = eth1.InterfaceID;
    Advance(1000);
  }

  void TearDown() override {
    detector.reset();  // releases the browser before the layer goes
    if (m) {
      if (eth0v6.InterfaceID) mDNS_RemoveInterface(m, &eth0v6);
      mDNS_RemoveInterface(m, &eth0);
      mDNS_RemoveInterface(m, &eth1);
    }
    ServiceLayer_Finalize();
    EXPECT_EQ(platform.lockDepth, 0);
    PlatformInstall(nullptr);
  }

  void AddInterface(NetworkInterfaceInfo* intf, const char* name, uint8_t net) {
    intf->InterfaceID = reinterpret_cast<mDNSInterfaceID>(intf);
    intf->ip = IPv4(10, 77, net, 1);
    intf->mask = IPv4(255, 255, 255, 0);
    std::strcpy(intf->ifname, name);
    intf->McastTxRx = true;
    ASSERT_EQ(mDNS_AddInterface(m, intf, 0), 0);
  }

  // eth0 speaks IPv6 too, from fe80::1: the querier then asks for IPv6
  // addresses as well.
  void AddIPv6ToEth0() {
    eth0v6.InterfaceID = eth0.InterfaceID;
    eth0v6.ip = IPv6LinkLocal(1);
    eth0v6.mask.type = kCoreAddrType_IPv6;
    std::memset(eth0v6.mask.ip, 0xFF, 8);
    std::strcpy(eth0v6.ifname, "eth0");
    eth0v6.McastTxRx = true;
    ASSERT_EQ(mDNS_AddInterface(m, &eth0v6, 0), 0);
  }

  void Advance(int32_t ms) {
    const int32_t target = TimeAdd(platform.clock, ms);
    for (int guard = 0; guard < 100000; guard++) {
      int32_t next = mDNS_Execute(m);
      if (!TimeBefore(platform.clock, next)) next = TimeAdd(platform.clock, 1);
      if (TimeBefore(target, next)) break;
      platform.clock = next;
    }
    platform.clock = target;
    mDNS_Execute(m);
  }

  // Hands a packet from `peer` to the core without letting time pass.
  void Receive(TestPacket& packet, const NetworkInterfaceInfo& on, const CoreAddress& peer) {
    static const CoreAddress group = IPv4(224, 0, 0, 251);
    std::vector<uint8_t> wire = packet.Wire();
    auto msg = std::make_unique<DNSMessage>();
    std::memset(msg.get(), 0, sizeof(DNSMessage));
    std::memcpy(msg.get(), wire.data(), wire.size());
    const uint8_t* end = reinterpret_cast<const uint8_t*>(msg.get()) + wire.size();
    mDNSCoreReceive(m, msg.get(), end, &peer, 5353, &group, 5353, on.InterfaceID);
  }

  void Inject(TestPacket& packet, const NetworkInterfaceInfo& on, uint8_t peerLast = 2) {
    Receive(packet, on, IPv4(10, 77, on.ip.ip[2], peerLast));
    Advance(500);
  }

  // One station's whole announcement: PTR, SRV, TXT (one string) and A.
  void Announce(const std::string& instance, const std::string& text, const NetworkInterfaceInfo& on,
                uint8_t addressLast = 2, uint32_t ttl = 4500) {
    TestPacket p(true);
    Describe(p, instance, "st" + std::to_string(addressLast) + ".local.", text,
             IPv4(10, 77, on.ip.ip[2], addressLast), ttl, ttl ? 120 : 0);
    Inject(p, on, addressLast);
  }

  // One station's records as Announce gives them: host st<last>.local. at
  // 10.77.1.<last>.
  struct Station {
    CoreAddress address;
    std::unique_ptr<TestRecord> ptr, srv, txt, a;
    std::vector<TestRecord*> Records() const { return {ptr.get(), srv.get(), txt.get(), a.get()}; }
  };
  static Station StationRecords(const std::string& instance, uint8_t last) {
    const std::string full = FullName(instance), host = "st" + std::to_string(last) + ".local.";
    const CoreAddress address = IPv4(10, 77, 1, last);
    return Station{address, PTRRecord("_ventora._tcp.local.", full.c_str()),
                   SRVRecord(full.c_str(), host.c_str(), 5009), TXTRecord(full.c_str(), TxtWire("syAP=102")),
                   ARecord(host.c_str(), address)};
  }

  // One-shot advertisements from another host on eth0, each described down
  // to its address, with 75-minute lifetimes.
  void SendOneShotFakes(int count, int32_t gapMs) { SendFakes(0, count, gapMs, false); }
  // Made-up stations numbered from `first`, from that host; with `answering`
  // each is sent again a moment later, as a station answering our question.
  void SendFakes(int first, int count, int32_t gapMs, bool answering) {
    for (int i = first; i < first + count; ++i) {
      TestPacket p(true);
      Describe(p, "fake " + std::to_string(1000 + i), "f" + std::to_string(i) + ".local.", "syAP=102",
               IPv4(10, 77, 1, 66), 4500, 4500);
      Receive(p, eth0, IPv4(10, 77, 1, 66));
      if (answering) {
        Advance(60);
        Receive(p, eth0, IPv4(10, 77, 1, 66));
      }
      Advance(gapMs);
    }
  }

  bool PointerCached(const std::string& instance) { return ::PointerCached(m, "_ventora._tcp.local.", instance); }

  bool Listed(const std::string& name) {
    for (const BaseStation& s : List())
      if (s.syNm == name) return true;
    return false;
  }

  void Goodbye(const std::string& instance, const NetworkInterfaceInfo& on, uint8_t addressLast = 2) {
    auto ptr = PTRRecord("_ventora._tcp.local.", FullName(instance).c_str());
    TestPacket p(true);
    p.Answer(*ptr, 0);
    Inject(p, on, addressLast);
    Advance(2000);  // a goodbye takes effect after one second
  }

  // Running stations answer, each from its address, every question the
  // querier sent since `seen` about one of their records, question by
  // question in the order asked; the records they gave, one per answer.
  struct Responder {
    std::vector<TestRecord*> records;
    CoreAddress from;
  };
  std::vector<TestRecord*> AnswerAsked(size_t& seen, const std::vector<Responder>& stations) {
    std::vector<TestRecord*> given;
    for (; seen < platform.sent.size(); seen++)
      for (const ParsedQuestion& q : Parse(m, platform.sent[seen].bytes).questions)
        for (const Responder& station : stations)
          for (TestRecord* r : station.records) {
            if (q.name != NameText(r->rr()->name) || q.qtype != r->rr()->rrtype) continue;
            given.push_back(r);
            TestPacket reply(true);
            reply.Answer(*r);
            Receive(reply, eth0, station.from);
          }
    return given;
  }
  std::vector<TestRecord*> AnswerAsked(size_t& seen, std::initializer_list<TestRecord*> records,
                                       const CoreAddress& from) {
    return AnswerAsked(seen, {Responder{records, from}});
  }

  // The station announces every record and then, for a second and a half,
  // answers what it is asked; where the querier's packets stand then.
  size_t HearAndAnswer(const Station& station, const Responder& own) {
    TestPacket hello(true);
    for (TestRecord* r : station.Records()) hello.Answer(*r);
    Receive(hello, eth0, station.address);
    size_t seen = platform.sent.size();
    for (int step = 0; step < 15; step++) {
      Advance(100);
      AnswerAsked(seen, {own});
    }
    return seen;
  }

  std::vector<BaseStation> List() {
    std::vector<BaseStation> out;
    EXPECT_EQ(detector->CopyList(out), 0);
    return out;
  }

  // Each listed station as "name at address:port".
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (const BaseStation& s : List()) out.push_back(s.syNm + " at " + s.JoinedAddressText());
    return out;
  }

  static std::vector<std::string> Names(const std::vector<BaseStation>& list) {
    std::vector<std::string> out;
    for (const BaseStation& s : list) out.push_back(s.syNm);
    return out;
  }

  static std::string Mac(const uint8_t mac[6]) {
    char out[18];
    std::snprintf(out, sizeof out, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return out;
  }
};

TEST_F(DetectorOnLayer, ListsEachResolvedStationWithItsServiceText) {
  const std::string kitchen =
      "syAP=102,syDs=Kitchen\\, upstairs,syFl=8C,waMA=00:0A:95:00:00:01,laMA=00:0A:95:00:00:02,"
      "raMA=00:0A:95:00:00:03,laIP=10.0.1.1";
  Announce("Kitchen Station", kitchen, eth0);
  Announce("Attic", "syAP=3", eth0, 3);
  Announce("Kitchen Station", kitchen, eth0);  // a repeat adds nothing

  std::vector<BaseStation> list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].syNm, "Attic");
  const BaseStation& k = list[1];
  EXPECT_EQ(k.syNm, "Kitchen Station");
  EXPECT_EQ(k.m_discoveryFlags, static_cast<uint32_t>(kDiscoveryFlagDNSSD));
  EXPECT_EQ(k.m_interfaceIndex, 2u);
  EXPECT_EQ(k.m_hostName, "st2.local.");
  EXPECT_EQ(k.JoinedAddressText(), "10.77.1.2:5009");
  EXPECT_EQ(k.syAP, 102u);
  EXPECT_EQ(k.m_stationKind, 1u);  // from the model
  EXPECT_EQ(k.syDs, "Kitchen, upstairs");
  EXPECT_EQ(k.m_serviceFlags, 0x8C);
  EXPECT_EQ(Mac(k.m_wanMac), "00:0A:95:00:00:01");
  EXPECT_EQ(Mac(k.m_lanMac), "00:0A:95:00:00:02");
  EXPECT_EQ(Mac(k.m_radioMac), "00:0A:95:00:00:03");
}

TEST_F(DetectorOnLayer, SameNameOnTwoInterfacesIsTwoEntries) {
  Announce("Den", "syAP=102", eth1);
  Announce("Den", "syAP=102", eth0);
  std::vector<BaseStation> list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].m_interfaceIndex, 2u);
  EXPECT_EQ(list[1].m_interfaceIndex, 3u);
  EXPECT_EQ(list[0].JoinedAddressText(), "10.77.1.2:5009");
  EXPECT_EQ(list[1].JoinedAddressText(), "10.77.2.2:5009");
}

TEST_F(DetectorOnLayer, GoodbyeRenameAndTextChange) {
  Announce("Den", "syAP=102,syDs=Old,waMA=00:0A:95:00:00:01", eth0);
  Announce("Hall", "syAP=3", eth0, 3);
  ASSERT_EQ(List().size(), 2u);

  Goodbye("Hall", eth0, 3);
  std::vector<BaseStation> list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].syNm, "Den");

  // A new text on the same name updates the entry in place.
  Announce("Den", "syAP=3,syDs=New,syFl=4,waMA=00:0A:95:00:00:01", eth0);
  list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].syDs, "New");
  EXPECT_EQ(list[0].syAP, 3u);
  EXPECT_EQ(list[0].m_serviceFlags, 4);

  // A rename: the old name's goodbye, the new name's announcement.
  Goodbye("Den", eth0);
  Announce("Study", "syAP=3,syDs=New,waMA=00:0A:95:00:00:01", eth0);
  list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].syNm, "Study");
}

TEST_F(DetectorOnLayer, RestartEmptiesTheListAndFindsCachedStationsAgain) {
  Announce("Den", "syAP=102", eth0);
  ASSERT_EQ(List().size(), 1u);
  ASSERT_EQ(StartBaseStationsDetection(detector.get()), 0);  // no second set-up
  Advance(1500);
  std::vector<BaseStation> list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].syNm, "Den");
  EXPECT_EQ(StartBaseStationsDetection(nullptr), 0);
}

TEST_F(DetectorOnLayer, FloodOfNamesWithMalformedTextsIsContained) {
  // Three hundred names, more than the cache holds, each with a text whose
  // last pair is malformed; their host's address arrives only afterwards.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "flood-" + std::to_string(i);
    auto ptr = PTRRecord("_ventora._tcp.local.", FullName(name).c_str());
    auto srv = SRVRecord(FullName(name).c_str(), "flood.local.", 5009);
    auto txt = TXTRecord(FullName(name).c_str(), TxtWire("syDs=" + std::string(240, 'x') + "\\"));
    TestPacket p(true);
    p.Answer(*ptr).Answer(*srv).Answer(*txt);
    Inject(p, eth0);
  }
  auto a = ARecord("flood.local.", IPv4(10, 77, 1, 9));
  TestPacket p(true);
  p.Answer(*a);
  Inject(p, eth0);
  Advance(2000);
  std::vector<BaseStation> list = List();
  EXPECT_LE(list.size(), kMaxDetectedEntries);
  EXPECT_GT(list.size(), 0u);
  for (const BaseStation& s : list) EXPECT_EQ(s.syDs, "");  // the faulty pair is not applied
}

// More stations than the cache or the list hold: the list stays bounded
// while they are there, those that did not fit are listed as others leave,
// and every goodbye takes its station off, cached or not.
TEST_F(DetectorOnLayer, ThreeHundredStationsAreListedInTurnAndAllLeave) {
  const int kStations = 300;
  auto name = [](int i) { return "Station " + std::to_string(1000 + i); };
  for (int i = 0; i < kStations; ++i) {
    const std::string full = FullName(name(i)), host = "st" + std::to_string(i) + ".local.";
    auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str());
    auto srv = SRVRecord(full.c_str(), host.c_str(), 5009);
    auto txt = TXTRecord(full.c_str(), TxtWire("syAP=102"));
    auto a = ARecord(host.c_str(), IPv4(10, 77, 1, static_cast<uint8_t>(2 + i % 250)));
    TestPacket p(true);
    p.Answer(*ptr).Answer(*srv).Answer(*txt).Answer(*a);
    Receive(p, eth0, IPv4(10, 77, 1, 2));
    Advance(5);
  }
  Advance(2000);
  std::vector<BaseStation> list = List();
  EXPECT_EQ(list.size(), kMaxDetectedEntries);

  auto bye = [&](int i) {
    auto ptr = PTRRecord("_ventora._tcp.local.", FullName(name(i)).c_str());
    TestPacket p(true);
    p.Answer(*ptr, 0);
    Inject(p, eth0);
  };
  for (int i = 0; i < 100; ++i) bye(i);
  Advance(2000);
  list = List();
  ASSERT_EQ(list.size(), static_cast<size_t>(kStations - 100));
  for (int i = 100; i < kStations; ++i) EXPECT_EQ(list[i - 100].syNm, name(i));
  for (int i = 100; i < kStations; ++i) bye(i);
  Advance(2000);
  EXPECT_TRUE(List().empty());
}

// Three hundred fully described one-shot advertisements with 75-minute
// lifetimes fill the list; a station that answers, listed before them or
// arriving after them, is listed at once.
TEST_F(DetectorOnLayer, StationsThatAnswerAreListedThroughAFloodOfOneShotFakes) {
  Announce("Before", "syAP=102", eth0, 2);
  Announce("Before", "syAP=102", eth0, 2);  // its answer to our question
  SendOneShotFakes(300, 5);
  Advance(2000);
  auto listed = [](const std::vector<BaseStation>& list, const char* name) {
    return std::count_if(list.begin(), list.end(), [&](const BaseStation& s) { return s.syNm == name; });
  };
  std::vector<BaseStation> list = List();
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
  EXPECT_EQ(listed(list, "Before"), 1);

  const int32_t arrived = platform.clock;
  Announce("After", "syAP=3", eth0, 3);
  EXPECT_EQ(listed(List(), "After"), 0);  // heard once: it may be one more fake
  Announce("After", "syAP=3", eth0, 3);   // it answers
  list = List();
  EXPECT_EQ(listed(list, "After"), 1);
  EXPECT_LE(TimeDiff(platform.clock, arrived), 2000);
  EXPECT_EQ(listed(list, "Before"), 1);
  EXPECT_EQ(list.size(), kMaxDetectedEntries);
}

// Another host's lookalike names and their goodbyes never hide a station.
TEST_F(DetectorOnLayer, SpoofedGoodbyesLeaveTheRealStationListed) {
  Announce("Name", "syAP=102,waMA=00:0A:95:00:00:01", eth0);
  ASSERT_EQ(List().size(), 1u);
  for (const char* lookalike : {"Name\\000x._ventora._tcp.local.", "Name._other._tcp.local."}) {
    SCOPED_TRACE(lookalike);
    auto ptr = PTRRecord("_ventora._tcp.local.", lookalike);
    TestPacket hello(true), bye(true);
    hello.Answer(*ptr);
    bye.Answer(*ptr, 0);
    Inject(hello, eth0, 66);
    Inject(bye, eth0, 66);
    Advance(5000);
    std::vector<BaseStation> list = List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].syNm, "Name");
  }
}

// Another host withdraws a listed station's pointer: a goodbye in its name,
// one pointer of the type with the cache-flush bit, which would take every
// other pointer of the type with it, or the station's name in capitals (the
// same name to DNS), with a lifetime or as a goodbye; or it first repeats
// the station's pointer word for word, over either family, as if it held it
// too. The station answers when asked, and stays listed under its own
// spelling throughout; so does every other station.
TEST_F(DetectorOnLayer, WithdrawalsByAnotherHostLeaveAnsweringStationsListed) {
  Announce("Name", "syAP=102,waMA=00:0A:95:00:00:01", eth0);
  Announce("Other", "syAP=102,waMA=00:0A:95:00:00:02", eth0, 3);
  ASSERT_EQ(List().size(), 2u);
  auto named = PTRRecord("_ventora._tcp.local.", FullName("Name").c_str());
  auto other = PTRRecord("_ventora._tcp.local.", FullName("Other").c_str());
  auto flushing = PTRRecord("_ventora._tcp.local.", FullName("Evil").c_str());
  flushing->rr()->RecordType = kDNSRecordTypeKnownUnique;
  auto capitals = PTRRecord("_ventora._tcp.local.", FullName("NAME").c_str());
  const CoreAddress liar4 = IPv4(10, 77, 1, 66), liar6 = IPv6LinkLocal(66);
  struct Case {
    const char* what;
    TestRecord* record;
    uint32_t ttl;
    bool repeatsFirst;
    const CoreAddress& from;
  };
  const Case cases[] = {{"a goodbye in the station's name", named.get(), 0, false, liar4},
                        {"a pointer that flushes the others", flushing.get(), 4500, false, liar4},
                        {"the station's name in capitals", capitals.get(), 4500, false, liar4},
                        {"a goodbye for the name in capitals", capitals.get(), 0, false, liar4},
                        {"a goodbye over IPv6 after repeating the pointer so", named.get(), 0, true, liar6},
                        {"a goodbye after repeating the pointer", named.get(), 0, true, liar4},
                        {"capitals after repeating the pointer", capitals.get(), 4500, true, liar4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.repeatsFirst) {
      TestPacket copy(true);
      copy.Answer(*named, 4500);
      Receive(copy, eth0, c.from);
      Advance(200);
    }
    TestPacket lie(true);
    lie.Answer(*c.record, c.ttl);
    Receive(lie, eth0, c.from);
    // Each station answers our questions about the type, as a running one does.
    size_t asked = 0;
    for (size_t seen = platform.sent.size(), step = 0; step < 100; step++) {
      Advance(100);
      for (; seen < platform.sent.size(); seen++) {
        bool browse = false;
        for (const ParsedQuestion& q : Parse(m, platform.sent[seen].bytes).questions)
          browse = browse || q.name == "_ventora._tcp.local.";
        if (!browse) continue;
        asked++;
        TestPacket name(true), second(true);
        name.Answer(*named, 4500);
        second.Answer(*other, 4500);
        Receive(name, eth0, IPv4(10, 77, 1, 2));
        Receive(second, eth0, IPv4(10, 77, 1, 3));
      }
      ASSERT_EQ(Names(List()), (std::vector<std::string>{"Name", "Other"})) << "after " << step * 100 << " ms";
    }
    EXPECT_GE(asked, 1u);
  }
}

// A third host that heard a station answers our question for the type a
// moment before the station does: its copy of the pointer comes first. That
// makes it no holder of the pointer: what it says of the station afterwards,
// over either family (the station's name in capitals and a goodbye for that
// spelling, or a goodbye in the station's own), is checked with the
// station, which answers and stays listed under its own spelling.
TEST_F(DetectorOnLayer, ACopyHeardBeforeTheStationMakesNoHolder) {
  struct Case {
    const char* what;
    const char* name;
    const char* says;  // the name it gives the station, first with a lifetime, then in a goodbye
    uint8_t stationLast;
    CoreAddress third;
  };
  const Case cases[] = {
      {"its respelling, then a goodbye for it", "Good Station", "GOOD STATION", 2, IPv4(10, 77, 1, 66)},
      {"the same over IPv6", "Fine Station", "FINE STATION", 3, IPv6LinkLocal(66)},
      {"a goodbye in the station's own spelling", "Kind Station", nullptr, 4, IPv4(10, 77, 1, 66)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Station station = StationRecords(c.name, c.stationLast);
    TestPacket copy(true), own(true);
    copy.Answer(*station.ptr);
    for (TestRecord* r : station.Records()) own.Answer(*r);
    Receive(copy, eth0, c.third);
    Receive(own, eth0, station.address);
    Advance(1500);
    ASSERT_TRUE(Listed(c.name));

    const std::string said = c.says ? c.says : c.name;
    auto lie = PTRRecord("_ventora._tcp.local.", FullName(said).c_str());
    for (const uint32_t ttl : {c.says ? 4500u : 0u, 0u}) {
      TestPacket p(true);
      p.Answer(*lie, ttl);
      Receive(p, eth0, c.third);
      size_t seen = platform.sent.size();
      for (int step = 1; step <= 80; step++) {
        Advance(100);
        AnswerAsked(seen, {Responder{station.Records(), station.address}});
        ASSERT_TRUE(Listed(c.name)) << "after " << step * 100 << " ms";
        ASSERT_FALSE(c.says && Listed(c.says)) << "after " << step * 100 << " ms";
      }
    }
  }
}

// A third host adds to a listed station's records, moments after the station
// was first heard (while what the querier hears still counts as evidence of
// the station's host) or well after: an address record of the station's host
// name giving its own address, with or without the cache-flush bit, alone,
// with a goodbye for the station's pointer or with the pointer respelt, in
// one packet or the address first and the rest a second later; or a service
// record of its own under the station's name. It sends all of it again after
// each question the querier asks. The station, which answers every question
// (one of them gives its address only when asked for it), stays listed under
// its own name at its own address throughout, over IPv4 and IPv6; its own
// goodbye then ends its entry within about a second.
TEST_F(DetectorOnLayer, WhatAThirdHostAddsChangesNoListedStation) {
  AddIPv6ToEth0();
  // After an address record of the station's host name giving its own
  // address, or a service record of its own under the station's name, the
  // third host sends nothing more, or a goodbye for the station's pointer,
  // or the pointer respelt.
  enum Then { kNothing, kGoodbye, kRespelling };
  struct Case {
    const char* what;
    bool ipv6;
    bool ownService;
    bool flush;     // the address record has the cache-flush bit
    Then then;
    bool split;     // the address record in a packet of its own, a second before the rest
    int32_t after;  // when it comes, in ms after the station was first heard
    // The station announces its records but its address, which it gives
    // when asked for it.
    bool addressApart = false;
  };
  const Case cases[] = {
      {"an address and a goodbye", false, false, false, kGoodbye, false, 1000},
      {"an address, then a goodbye", false, false, false, kGoodbye, true, 1000},
      {"a flushing address and a goodbye", false, false, true, kGoodbye, false, 1000},
      {"an address and the pointer respelt", false, false, false, kRespelling, false, 1000},
      {"an address, then the pointer respelt", false, false, false, kRespelling, true, 1000},
      {"an address alone", false, false, false, kNothing, false, 1000},
      {"a flushing address alone", false, false, true, kNothing, false, 1000},
      {"an address alone, well after", false, false, false, kNothing, false, 10000},
      {"a flushing address, then a goodbye, well after", false, false, true, kGoodbye, true, 10000},
      {"a service record of its own, then a goodbye", false, true, true, kGoodbye, true, 1000},
      {"a service record of its own, then a goodbye, well after", false, true, true, kGoodbye, true, 10000},
      {"IPv6: an address and a goodbye", true, false, false, kGoodbye, false, 1000},
      {"IPv6: an address, then a goodbye", true, false, false, kGoodbye, true, 1000},
      {"IPv6: an address and the pointer respelt", true, false, false, kRespelling, false, 1000},
      {"IPv6: an address, then the pointer respelt", true, false, false, kRespelling, true, 1000},
      {"IPv6: an address alone", true, false, false, kNothing, false, 1000},
      {"IPv6: a flushing address alone", true, false, true, kNothing, false, 1000},
      {"its address apart: a flushing address and a goodbye", false, false, true, kGoodbye, false, 3000, true},
      {"IPv6, its address apart: a flushing address alone", true, false, true, kNothing, false, 3000, true},
  };
  uint8_t last = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    last++;
    // The station speaks IPv6 from its link-local address and gives its
    // global one, as stations do; the third host likewise.
    const std::string name = "Good Station " + std::to_string(last), host = "st" + std::to_string(last) + ".local.";
    const CoreAddress from = c.ipv6 ? IPv6LinkLocal(last) : IPv4(10, 77, 1, last);
    const CoreAddress gives = c.ipv6 ? IPv6Global(last) : from;
    const CoreAddress third = c.ipv6 ? IPv6LinkLocal(66) : IPv4(10, 77, 1, 66);
    const CoreAddress thirdGives = c.ipv6 ? IPv6Global(66) : third;
    char address[64];
    if (c.ipv6)
      std::snprintf(address, sizeof address, "[fd77::%x%%2]:5009", last);
    else
      std::snprintf(address, sizeof address, "10.77.1.%u:5009", last);
    const std::vector<std::string> listed{name + " at " + address};
    // This station's entries, under any spelling of its name.
    auto entries = [&] {
      std::vector<std::string> out;
      for (const BaseStation& s : List())
        if (SameDomainLabel(s.syNm, name)) out.push_back(s.syNm + " at " + s.JoinedAddressText());
      return out;
    };

    const std::string full = FullName(name);
    auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str());
    auto srv = SRVRecord(full.c_str(), host.c_str(), 5009);
    auto txt = TXTRecord(full.c_str(), TxtWire("syAP=102"));
    auto a = c.ipv6 ? AAAARecord(host.c_str(), gives) : ARecord(host.c_str(), gives);
    const Responder station{{ptr.get(), srv.get(), txt.get(), a.get()}, from};
    TestPacket own(true);
    for (TestRecord* r : station.records)
      if (!c.addressApart || r != a.get()) own.Answer(*r);

    auto forged = c.ipv6 ? AAAARecord(host.c_str(), thirdGives) : ARecord(host.c_str(), thirdGives);
    auto ownService = SRVRecord(full.c_str(), "evil.local.", 5009);
    auto evilAddress = c.ipv6 ? AAAARecord("evil.local.", thirdGives) : ARecord("evil.local.", thirdGives);
    if (!c.flush) forged->rr()->RecordType = evilAddress->rr()->RecordType = kDNSRecordTypeShared;
    auto respelt = PTRRecord("_ventora._tcp.local.", FullName(ToUpper(name)).c_str());
    std::vector<std::unique_ptr<TestPacket>> adds;
    adds.push_back(std::make_unique<TestPacket>(true));
    if (c.ownService)
      adds.back()->Answer(*ownService).Answer(*evilAddress);
    else
      adds.back()->Answer(*forged);
    if (c.split && c.then != kNothing) adds.push_back(std::make_unique<TestPacket>(true));
    if (c.then == kGoodbye) adds.back()->Answer(*ptr, 0);
    if (c.then == kRespelling) adds.back()->Answer(*respelt);

    // The station answers what it is asked from the start, as a running
    // station does.
    const int32_t heard = platform.clock;
    Receive(own, eth0, from);
    size_t seen = platform.sent.size();
    while (TimeDiff(platform.clock, heard) < c.after) {
      Advance(100);
      AnswerAsked(seen, {station});
    }
    ASSERT_EQ(entries(), listed);

    size_t asked = platform.sent.size();
    for (size_t i = 0; i < adds.size(); i++) {
      Receive(*adds[i], eth0, third);
      for (int step = 1; step <= 10; step++) {
        Advance(100);
        AnswerAsked(seen, {station});
        ASSERT_EQ(entries(), listed) << "after " << (i * 10 + step) * 100 << " ms";
      }
    }
    for (int step = 1; step <= 80; step++) {
      Advance(100);
      if (asked != platform.sent.size()) {
        asked = platform.sent.size();
        for (auto& p : adds) Receive(*p, eth0, third);
      }
      AnswerAsked(seen, {station});
      ASSERT_EQ(entries(), listed) << "after " << step * 100 << " ms of asking";
    }

    TestPacket bye(true);
    for (TestRecord* r : station.records) bye.Answer(*r, 0);
    Receive(bye, eth0, from);
    int32_t gone = 0;
    for (int step = 1; step <= 30 && !gone; step++) {
      Advance(100);
      const std::vector<std::string> now = entries();
      if (now.empty()) gone = step * 100;
      else
        ASSERT_EQ(now, listed) << "after " << step * 100 << " ms";
    }
    EXPECT_GT(gone, 0);
    EXPECT_LE(gone, 1100);
  }
}

// A third host sends address records for a listed station's host name by
// the hundred, a new address in each, more than the querier holds, faster
// than the station can be asked about them: the station's own address keeps
// its place, and the entry stays at it.
TEST_F(DetectorOnLayer, AFloodOfAddressesForAStationsHostMovesNothing) {
  const Station station = StationRecords("Flooded", 2);
  const Responder own{station.Records(), station.address};
  size_t seen = HearAndAnswer(station, own);
  const std::vector<std::string> listed{"Flooded at 10.77.1.2:5009"};
  ASSERT_EQ(Entries(), listed);
  std::vector<std::unique_ptr<TestRecord>> addresses;
  for (uint8_t round = 0; round < 3; round++) {
    TestPacket flood(true);
    for (int i = 0; i < 240; i++) {
      addresses.push_back(ARecord("st2.local.", IPv4(10, 78, round, static_cast<uint8_t>(i))));
      addresses.back()->rr()->RecordType = kDNSRecordTypeShared;
      flood.Answer(*addresses.back());
    }
    Receive(flood, eth0, IPv4(10, 77, 1, 66));
    ASSERT_EQ(Entries(), listed) << "round " << int{round};
  }
  for (int step = 1; step <= 30; step++) {
    Advance(100);
    AnswerAsked(seen, {own});
    ASSERT_EQ(Entries(), listed) << "after " << step * 100 << " ms";
  }
}

// Another host sends a new address for a listed station's host name every
// tenth of a second: the station, which answers what it is asked, stays
// listed at its own address, and the querier asks it about its address at
// doubling intervals, not after every address.
TEST_F(DetectorOnLayer, AddressesFromAnotherHostAreCheckedAtDoublingIntervals) {
  const Station station = StationRecords("Asked", 2);
  const Responder own{station.Records(), station.address};
  size_t seen = HearAndAnswer(station, own);
  std::vector<std::unique_ptr<TestRecord>> addresses;
  size_t addressAsked = 0;
  for (int step = 0; step < 100; step++) {
    addresses.push_back(ARecord("st2.local.", IPv4(10, 78, 0, static_cast<uint8_t>(step))));
    addresses.back()->rr()->RecordType = kDNSRecordTypeShared;
    TestPacket p(true);
    p.Answer(*addresses.back());
    Receive(p, eth0, IPv4(10, 77, 1, 66));
    Advance(100);
    const std::vector<TestRecord*> given = AnswerAsked(seen, {own});
    addressAsked += static_cast<size_t>(std::count(given.begin(), given.end(), station.a.get()));
    std::vector<BaseStation> list = List();
    ASSERT_EQ(list.size(), 1u) << "after " << step * 100 << " ms";
    ASSERT_EQ(list[0].JoinedAddressText(), "10.77.1.2:5009") << "after " << step * 100 << " ms";
  }
  EXPECT_GE(addressAsked, 1u);
  EXPECT_LE(addressAsked, 4u);  // at 0, 1, 3 and 7 s at most
}

// A station that moves announces its records from its new address, the
// address with the cache-flush bit, and answers from there whatever it is
// asked; nothing answers at its old address any more. Its entry stays listed
// throughout: at its old address until that was checked with it, then at its
// new one, over IPv4 and IPv6.
TEST_F(DetectorOnLayer, AStationThatMovesIsListedAtItsNewAddressOnceChecked) {
  AddIPv6ToEth0();
  struct Case {
    const char* what;
    const char* name;
    CoreAddress oldFrom, oldGives, newFrom, newGives;
    const char *oldListed, *newListed;
  };
  const Case cases[] = {
      {"IPv4", "Mover", IPv4(10, 77, 1, 2), IPv4(10, 77, 1, 2), IPv4(10, 77, 1, 9), IPv4(10, 77, 1, 9),
       "10.77.1.2:5009", "10.77.1.9:5009"},
      {"IPv6", "Mover6", IPv6LinkLocal(3), IPv6Global(3), IPv6LinkLocal(10), IPv6Global(10), "[fd77::3%2]:5009",
       "[fd77::a%2]:5009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string full = FullName(c.name), host = std::string(c.name) + ".local.";
    auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str());
    auto srv = SRVRecord(full.c_str(), host.c_str(), 5009);
    auto txt = TXTRecord(full.c_str(), TxtWire("syAP=102"));
    auto address = [&](const CoreAddress& a) {
      return a.type == kCoreAddrType_IPv6 ? AAAARecord(host.c_str(), a) : ARecord(host.c_str(), a);
    };
    auto oldAddress = address(c.oldGives), newAddress = address(c.newGives);
    auto where = [&] {
      std::vector<std::string> out;
      for (const BaseStation& s : List())
        if (s.syNm == c.name) out.push_back(s.JoinedAddressText());
      return out;
    };
    const Responder before{{ptr.get(), srv.get(), txt.get(), oldAddress.get()}, c.oldFrom};
    const Responder after{{ptr.get(), srv.get(), txt.get(), newAddress.get()}, c.newFrom};
    for (const Responder* r : {&before, &before}) {
      TestPacket p(true);
      for (TestRecord* rec : r->records) p.Answer(*rec);
      Receive(p, eth0, r->from);
      Advance(500);
    }
    ASSERT_EQ(where(), std::vector<std::string>{c.oldListed});

    TestPacket moved(true);
    for (TestRecord* rec : after.records) moved.Answer(*rec);
    Receive(moved, eth0, after.from);
    size_t seen = platform.sent.size();
    int32_t followed = 0;
    for (int step = 1; step <= 150; step++) {
      Advance(100);
      AnswerAsked(seen, {after});
      const std::vector<std::string> now = where();
      if (!followed && now == std::vector<std::string>{c.newListed}) followed = step * 100;
      if (followed)
        ASSERT_EQ(now, std::vector<std::string>{c.newListed}) << "after " << step * 100 << " ms";
      else
        ASSERT_EQ(now, std::vector<std::string>{c.oldListed}) << "after " << step * 100 << " ms";
    }
    EXPECT_GT(followed, 0);
    EXPECT_LE(followed, 5000 + 5000 / 3 + 1000);  // the check of its old address
  }
}

// A station's own goodbye, from any of its addresses, takes it off the list
// within about a second, whoever repeated its records before: one whose
// pointer a third host repeated word for word, before the station said it
// or after; one that speaks IPv6 from its link-local address and says
// goodbye from the address its records give; one whose goodbye comes from
// the link-local address its service record came from, though a third host
// repeated its pointer.
TEST_F(DetectorOnLayer, AStationsOwnGoodbyeEndsItsEntryWithinASecond) {
  AddIPv6ToEth0();
  enum Copy { kNone, kBefore, kAfter };
  struct Case {
    const char* what;
    const char* name;
    CoreAddress speaksFrom, gives, byeFrom;
    Copy copy;
    CoreAddress third;
  };
  const CoreAddress v4 = IPv4(10, 77, 1, 2);
  const Case cases[] = {
      {"a third host repeated its pointer after it", "Repeated", v4, v4, v4, kAfter, IPv4(10, 77, 1, 66)},
      {"a third host's copy came first", "Copied", v4, v4, v4, kBefore, IPv4(10, 77, 1, 66)},
      {"IPv6, goodbye from the address its records give", "Global", IPv6LinkLocal(5), IPv6Global(5),
       IPv6Global(5), kNone, {}},
      {"IPv6, goodbye from its link-local address, a third host repeated its pointer", "Link", IPv6LinkLocal(6),
       IPv6Global(6), IPv6LinkLocal(6), kAfter, IPv6LinkLocal(66)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string host = std::string(c.name) + ".local.";
    auto ptr = PTRRecord("_ventora._tcp.local.", FullName(c.name).c_str());
    TestPacket copy(true);
    copy.Answer(*ptr);
    if (c.copy == kBefore) Receive(copy, eth0, c.third);
    TestPacket hello(true), bye(true);
    Describe(hello, c.name, host, "syAP=102", c.gives, 4500, 120);
    Describe(bye, c.name, host, "syAP=102", c.gives, 0, 0);
    Receive(hello, eth0, c.speaksFrom);
    Advance(1500);
    if (c.copy == kAfter) Receive(copy, eth0, c.third);
    Receive(hello, eth0, c.speaksFrom);  // its answer to our question
    Advance(1500);
    ASSERT_TRUE(Listed(c.name));

    Receive(bye, eth0, c.byeFrom);
    int32_t gone = 0;
    for (int step = 1; step <= 80 && !gone; step++) {
      Advance(100);
      if (!Listed(c.name)) gone = step * 100;
    }
    EXPECT_GT(gone, 0);
    EXPECT_LE(gone, 1100);
  }
}

// Made-up stations that answer, two hundred of them, fill the querier until
// a listed station's pointer made way for theirs. Another host's goodbye for
// that pointer is then checked with the station, which stays listed while it
// answers; the station's own goodbye from its own address still takes it
// off the list at once.
TEST_F(DetectorOnLayer, AStationWhosePointerMadeWayLeavesOnlyOnItsOwnGoodbye) {
  struct Case {
    const char* what;
    const char* name;
    uint8_t stationLast;
    uint8_t goodbyeLast;
  };
  const Case cases[] = {{"a goodbye from a third host", "Pushed out", 2, 66},
                        {"its own goodbye", "Leaving", 3, 3}};
  int fakes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Announce(c.name, "syAP=102", eth0, c.stationLast);
    Announce(c.name, "syAP=102", eth0, c.stationLast);  // its answer to our question
    ASSERT_TRUE(PointerCached(c.name));
    SendFakes(fakes, 200, 5, true);
    fakes += 200;
    ASSERT_FALSE(PointerCached(c.name));
    ASSERT_TRUE(Listed(c.name));  // making room is no news that it has gone

    auto ptr = PTRRecord("_ventora._tcp.local.", FullName(c.name).c_str());
    TestPacket bye(true);
    bye.Answer(*ptr, 0);
    Receive(bye, eth0, IPv4(10, 77, 1, c.goodbyeLast));
    // A station that stays answers what it is asked; one that said goodbye
    // says nothing more.
    const bool leaves = c.goodbyeLast == c.stationLast;
    size_t seen = platform.sent.size();
    int32_t gone = 0;
    for (int step = 1; step <= 100 && !gone; step++) {
      Advance(100);
      if (!leaves) AnswerAsked(seen, {ptr.get()}, IPv4(10, 77, 1, c.stationLast));
      if (!Listed(c.name)) gone = step * 100;
    }
    if (leaves) {
      EXPECT_GT(gone, 0);
      EXPECT_LE(gone, 1000);
    } else {
      EXPECT_EQ(gone, 0) << "gone after " << gone << " ms";
    }
  }
}

// The holder of a name may spell it anew in other letter case: a station
// that renames itself so is listed under its new spelling alone, and one
// that says goodbye in other case leaves.
TEST_F(DetectorOnLayer, HolderRespellsItsNameOrSaysGoodbyeInOtherCase) {
  Announce("Den", "syAP=102,waMA=00:0A:95:00:00:01", eth0);
  Announce("Hall", "syAP=3,waMA=00:0A:95:00:00:02", eth0, 3);
  ASSERT_EQ(Names(List()), (std::vector<std::string>{"Den", "Hall"}));

  TestPacket rename(true);
  Describe(rename, "DEN", "st2.local.", "syAP=102,waMA=00:0A:95:00:00:01", IPv4(10, 77, 1, 2), 4500, 120);
  Inject(rename, eth0, 2);
  Advance(2000);
  EXPECT_EQ(Names(List()), (std::vector<std::string>{"DEN", "Hall"}));

  Goodbye("HALL", eth0, 3);
  EXPECT_EQ(Names(List()), (std::vector<std::string>{"DEN"}));
}

// Two stations of one name on one link share the pointer to it. One leaves
// with goodbyes for its records: the other, which answers when asked, stays
// listed with its own text and address, whichever of them spoke first or
// last.
TEST_F(DetectorOnLayer, TwinThatStaysIsListedWhenTheOtherSaysGoodbye) {
  auto stays = [](const std::vector<BaseStation>& list) {
    for (const BaseStation& s : list)
      if (s.syDs == "A") return s.JoinedAddressText() == "10.77.1.2:5009";
    return false;
  };
  for (const bool leaverSpokeLast : {true, false}) {
    SCOPED_TRACE(leaverSpokeLast ? "the one that leaves spoke last" : "the one that stays spoke last");
    // A name of each case's own, so that nothing cached before plays a part.
    const std::string full = FullName(leaverSpokeLast ? "Twin" : "Other twin");
    auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str());
    auto srvA = SRVRecord(full.c_str(), "twin-a.local.", 5009);
    auto txtA = TXTRecord(full.c_str(), TxtWire("syAP=3,syDs=A,waMA=00:0A:95:00:00:0A"));
    auto aA = ARecord("twin-a.local.", IPv4(10, 77, 1, 2));
    auto srvB = SRVRecord(full.c_str(), "twin-b.local.", 5009);
    auto txtB = TXTRecord(full.c_str(), TxtWire("syAP=3,syDs=B,waMA=00:0A:95:00:00:0B"));
    auto aB = ARecord("twin-b.local.", IPv4(10, 77, 1, 3));
    detector->ClearList();
    TestPacket a(true), b(true);
    a.Answer(*ptr).Answer(*srvA).Answer(*txtA).Answer(*aA);
    b.Answer(*ptr).Answer(*srvB).Answer(*txtB).Answer(*aB);
    Inject(leaverSpokeLast ? a : b, eth0, leaverSpokeLast ? 2 : 3);
    Advance(1500);
    Inject(leaverSpokeLast ? b : a, eth0, leaverSpokeLast ? 3 : 2);
    Advance(3000);
    ASSERT_TRUE(stays(List()));
    TestPacket bye(true);
    bye.Answer(*ptr, 0).Answer(*srvB, 0).Answer(*txtB, 0).Answer(*aB, 0);
    Receive(bye, eth0, IPv4(10, 77, 1, 3));
    // A answers what it is asked, as a running station does.
    for (size_t seen = platform.sent.size(), step = 0; step < 100; step++) {
      Advance(100);
      AnswerAsked(seen, {ptr.get(), srvA.get(), txtA.get(), aA.get()}, IPv4(10, 77, 1, 2));
      ASSERT_TRUE(stays(List())) << "after " << step * 100 << " ms";
    }
  }
}

// Two stations of one name on one link, each answering for itself when
// asked: a new text that either sends alone reaches its own entry, whichever
// of them the querier heard last, and leaves the other's entry as it was.
TEST_F(DetectorOnLayer, TwinsLoneTextUpdateReachesItsOwnEntry) {
  struct Twin {
    uint8_t last;
    const char* mac;
    std::unique_ptr<TestRecord> srv, text, address;
  };
  const std::string full = FullName("Twin");
  auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str());
  auto describe = [&](uint8_t last, const char* mac, const char* description) {
    const std::string host = "twin-" + std::to_string(last) + ".local.";
    return Twin{last, mac, SRVRecord(full.c_str(), host.c_str(), 5009),
                TXTRecord(full.c_str(), TxtWire(std::string("syAP=3,syDs=") + description + ",waMA=" + mac)),
                ARecord(host.c_str(), IPv4(10, 77, 1, last))};
  };
  Twin twins[] = {describe(2, "00:0A:95:00:00:0A", "A"), describe(3, "00:0A:95:00:00:0B", "B")};
  auto descriptions = [&] {
    std::vector<std::string> out;
    for (const Twin& t : twins) {
      std::string d = "(not listed)";
      for (const BaseStation& s : List())
        if (s.syNm == "Twin" && Mac(s.m_wanMac) == t.mac) d = s.syDs;
      out.push_back(d);
    }
    return out;
  };
  for (Twin* t : {&twins[1], &twins[0]}) {
    TestPacket whole(true);
    whole.Answer(*ptr).Answer(*t->srv).Answer(*t->text).Answer(*t->address);
    Inject(whole, eth0, t->last);
    Advance(1500);
  }
  ASSERT_EQ(descriptions(), (std::vector<std::string>{"A", "B"}));

  struct Case {
    size_t who;
    const char* description;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{1, "B moved", {"A", "B moved"}}, {0, "A moved", {"A moved", "B moved"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Twin& t = twins[c.who];
    t.text = TXTRecord(full.c_str(), TxtWire(std::string("syAP=3,syDs=") + c.description + ",waMA=" + t.mac));
    TestPacket update(true);
    update.Answer(*t.text);
    size_t seen = platform.sent.size();
    Receive(update, eth0, IPv4(10, 77, 1, t.last));
    // Each answers what it is asked about its own records.
    std::vector<Responder> both;
    for (const Twin& each : twins)
      both.push_back({{each.srv.get(), each.text.get(), each.address.get()}, IPv4(10, 77, 1, each.last)});
    for (int step = 0; step < 50; step++) {
      Advance(100);
      AnswerAsked(seen, both);
    }
    EXPECT_EQ(descriptions(), c.expected);
  }
}

// Another host sends texts of its own for a listed station's name, a new one
// every tenth of a second: the station, which answers what it is asked,
// stays listed with its own text and address, and the querier asks for the
// station's service record at doubling intervals, not after every text.
TEST_F(DetectorOnLayer, TextsFromAnotherHostChangeNoListedStation) {
  const std::string text = "syAP=102,syDs=Own,waMA=00:0A:95:00:00:01";
  const std::string full = FullName("Name");
  auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str());
  auto srv = SRVRecord(full.c_str(), "st2.local.", 5009);
  auto txt = TXTRecord(full.c_str(), TxtWire(text));
  auto a = ARecord("st2.local.", IPv4(10, 77, 1, 2));
  Announce("Name", text, eth0);
  Announce("Name", text, eth0);  // its answer to our question
  size_t seen = platform.sent.size(), serviceAsked = 0;
  for (int step = 0; step < 100; step++) {
    auto lie = TXTRecord(full.c_str(), TxtWire("syAP=3,syDs=Not its own " + std::to_string(step) +
                                               ",waMA=00:0A:95:00:00:66"));
    TestPacket p(true);
    p.Answer(*lie);
    Receive(p, eth0, IPv4(10, 77, 1, 66));
    Advance(100);
    const std::vector<TestRecord*> given = AnswerAsked(seen, {ptr.get(), srv.get(), txt.get(), a.get()},
                                                       IPv4(10, 77, 1, 2));
    serviceAsked += static_cast<size_t>(std::count(given.begin(), given.end(), srv.get()));
    std::vector<BaseStation> list = List();
    ASSERT_EQ(list.size(), 1u) << "after " << step * 100 << " ms";
    ASSERT_EQ(list[0].syDs, "Own") << "after " << step * 100 << " ms";
    ASSERT_EQ(Mac(list[0].m_wanMac), "00:0A:95:00:00:01");
    ASSERT_EQ(list[0].JoinedAddressText(), "10.77.1.2:5009");
  }
  EXPECT_GE(serviceAsked, 1u);
  EXPECT_LE(serviceAsked, 4u);  // at 0, 1, 3 and 7 s at most
}

// A station that stops answering without a goodbye, with the lifetimes
// python3-zeroconf gives its records: gone once its service record ran out
// and the pointer to it was checked. So too when a flood of one-shot
// advertisements, each described down to its address, came while it still
// answered (it keeps its place in the querier), and when made-up stations
// that answer pushed its records out of the querier: a hundred of them,
// fewer than the resolves the querier keeps, so that its own still runs.
TEST_F(DetectorOnLayer, SilentlyDeadStationLeavesTheList) {
  struct Case {
    const char* name;
    int fakes;
    bool answering;
  };
  const Case cases[] = {{"Dead", 0, false}, {"Dead after fakes", 300, false}, {"Dead after answering fakes", 100, true}};
  int fakes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    TestPacket p(true);
    Describe(p, name, "dead" + std::to_string(c.fakes) + ".local.", "syAP=3", IPv4(10, 77, 1, 2), 4500, 120);
    Inject(p, eth0);
    Inject(p, eth0);  // its answer to our question: it answers
    const int32_t lastHeard = TimeAdd(platform.clock, -500);
    SendFakes(fakes, c.fakes, c.answering ? 5 : 10, c.answering);
    fakes += c.fakes;
    if (c.answering) {
      ASSERT_FALSE(PointerCached(name));
    }
    ASSERT_TRUE(Listed(name));
    int32_t gone = 0;
    for (int step = 0; step < 1500 && !gone; ++step) {
      Advance(100);
      if (!Listed(name)) gone = TimeDiff(platform.clock, lastHeard);
    }
    EXPECT_GE(gone, 120000);
    EXPECT_LE(gone, 120000 + 5000 + 5000 / 3 + 1000);
  }
}

// Two stations of one name on two links, each with its own address and MAC:
// each entry keeps its own.
TEST_F(DetectorOnLayer, SameNameOnTwoLinksNeverMixes) {
  Announce("Den", "syAP=102,waMA=00:0A:95:00:00:01", eth0);
  Announce("Den", "syAP=3,waMA=00:0A:95:00:00:02", eth1);
  Announce("Den", "syAP=102,waMA=00:0A:95:00:00:01", eth0);
  std::vector<BaseStation> list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].JoinedAddressText(), "10.77.1.2:5009");
  EXPECT_EQ(Mac(list[0].m_wanMac), "00:0A:95:00:00:01");
  EXPECT_EQ(list[0].syAP, 102u);
  EXPECT_EQ(list[1].JoinedAddressText(), "10.77.2.2:5009");
  EXPECT_EQ(Mac(list[1].m_wanMac), "00:0A:95:00:00:02");
  EXPECT_EQ(list[1].syAP, 3u);
  // One of them leaves: the other stays as it was.
  Goodbye("Den", eth1);
  list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].m_interfaceIndex, 2u);
}

// What a station changes shows: a new WAN MAC replaces the entry's, an
// address withdrawn leaves it.
TEST_F(DetectorOnLayer, ChangedMacAndWithdrawnAddressShow) {
  Announce("Den", "syAP=102,waMA=00:0A:95:00:00:01", eth0);
  Announce("Den", "syAP=102,waMA=00:0A:95:00:00:09", eth0);
  std::vector<BaseStation> list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(Mac(list[0].m_wanMac), "00:0A:95:00:00:09");

  auto second = ARecord("st2.local.", IPv4(10, 77, 1, 7));
  TestPacket more(true);
  more.Answer(*second);
  Inject(more, eth0);
  ASSERT_EQ(List()[0].JoinedAddressText(), "10.77.1.7:5009");
  TestPacket bye(true);
  bye.Answer(*second, 0);
  Inject(bye, eth0);
  Advance(1500);
  EXPECT_EQ(List()[0].JoinedAddressText(), "10.77.1.2:5009");
}

// Texts the station may legitimately send: longer than 2048 bytes, or with a
// NUL byte in a value, are read whole.
TEST_F(DetectorOnLayer, LongTextsAndTextsWithNulBytesAreRead) {
  std::string longText = TxtWire("syAP=102,syDs=Long,waMA=00:0A:95:00:00:03");
  while (longText.size() < 3000) longText += TxtWire(std::string(200, 'z'));
  const std::string full = FullName("Long");
  auto ptr = PTRRecord("_ventora._tcp.local.", full.c_str());
  auto srv = SRVRecord(full.c_str(), "long.local.", 5009);
  auto txt = TXTRecord(full.c_str(), longText);
  auto a = ARecord("long.local.", IPv4(10, 77, 1, 4));
  TestPacket p(true);
  p.Answer(*ptr).Answer(*srv).Answer(*txt).Answer(*a);
  Inject(p, eth0);
  Announce("Nul", std::string("syDs=a\0b,syAP=3,waMA=00:0A:95:00:00:04", 38), eth0, 5);
  std::vector<BaseStation> list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].syNm, "Long");
  EXPECT_EQ(list[0].syAP, 102u);
  EXPECT_EQ(Mac(list[0].m_wanMac), "00:0A:95:00:00:03");
  EXPECT_EQ(list[1].syNm, "Nul");
  EXPECT_EQ(list[1].syAP, 3u);
  EXPECT_EQ(Mac(list[1].m_wanMac), "00:0A:95:00:00:04");
}

TEST(Detector, RecordFromAResolveEvent) {
  ResolverResolvedEventData e{};
  e.instanceName = "Den";
  e.interfaceIndex = 5;
  e.hostName = "den.local.";
  e.flattenedText = "syAP=102,syDs=Up";
  BaseStation r;
  r.syNm = "untouched";
  e.host.type = 0;  // no address: dropped
  EXPECT_EQ(BuildResolvedStationRecord(e, &r), kParamErr);
  EXPECT_EQ(r.syNm, "untouched");

  e.host.type = 6;
  const uint8_t v6[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  std::memcpy(e.host.u.ipv6.addr, v6, 16);
  const uint8_t port[2] = {0x13, 0x91};  // 5009, network order
  std::memcpy(&e.host.u.ipv6.port, port, 2);
  ASSERT_EQ(BuildResolvedStationRecord(e, &r), 0);
  EXPECT_EQ(r.syNm, "Den");
  EXPECT_EQ(r.m_interfaceIndex, 5u);
  EXPECT_EQ(r.JoinedAddressText(), "[fe80::1%5]:5009");
  EXPECT_EQ(r.m_hostName, "den.local.");
  EXPECT_EQ(r.syAP, 102u);
  EXPECT_EQ(r.syDs, "Up");

  e.flattenedText = "";
  ASSERT_EQ(BuildResolvedStationRecord(e, &r), 0);
  EXPECT_EQ(r.syAP, 1u);  // a station that says nothing is the older model
  EXPECT_EQ(r.m_stationKind, 1u);
}

}  // namespace
