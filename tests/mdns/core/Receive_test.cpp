#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FakePlatform.h"

namespace {

const char* kBrowseName = "_ventora._tcp.local.";
const char* kInstance = "Ventora Base Station._ventora._tcp.local.";

std::vector<uint8_t> Fixture(const char* name) {
  std::ifstream in(std::string(VENTORA_TEST_DATA_DIR) + "/mdns/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Events {
  std::vector<std::pair<std::string, int>> list;  // (rdata target or name, added)
  static void Callback(mDNS*, MulticastQuestion* q, const ResourceRecord* rr, int added) {
    auto* self = static_cast<Events*>(q->Context);
    std::string what = rr->rrtype == kDNSType_PTR ? NameText(&rr->rdata->u.name) : NameText(rr->name);
    self->list.push_back({what, added});
  }
};

void StartQuestion(CoreHarness& h, MulticastQuestion* q, const char* name, uint16_t type, Events* ev) {
  *q = MulticastQuestion{};
  q->qname = Name(name);
  q->qtype = type;
  q->qclass = kDNSClass_IN;
  q->Callback = Events::Callback;
  q->Context = ev;
  ASSERT_EQ(mDNS_StartQuery(h.m.get(), q), 0);
}

struct Resolved {
  int calls = 0;
  ServiceInfo info{};
  static void Callback(mDNS*, ServiceInfoQuery* query) {
    auto* self = static_cast<Resolved*>(query->Context);
    self->calls++;
    self->info = *query->info;
  }
};

// Packets recorded from python3-zeroconf advertising a station.
TEST(ReceiveRealPackets, AnnouncementBrowsesAndResolvesGoodbyeRemoves) {
  CoreHarness h(100000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion browse;
  Events ev;
  StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &ev);
  auto info = std::make_unique<ServiceInfo>();
  info->name = Name(kInstance);
  auto query = std::make_unique<ServiceInfoQuery>();
  Resolved res;
  ASSERT_EQ(mDNS_BeginServiceResolve(h.m.get(), query.get(), info.get(), Resolved::Callback, &res), 0);
  h.Advance(20);

  auto announce = Fixture("announce-1.bin");
  ASSERT_FALSE(announce.empty());
  h.Inject(announce, IPv4(10, 77, 0, 2));
  ASSERT_EQ(ev.list.size(), 1u);
  EXPECT_EQ(ev.list[0], std::make_pair(std::string("Ventora\\032Base\\032Station._ventora._tcp.local."), 1));
  // The address came in the same packet, before its question existed; it is
  // found in the cache when the address question starts.
  h.Advance(10);
  ASSERT_EQ(res.calls, 1);
  EXPECT_EQ(res.info.ip.type, kCoreAddrType_IPv4);
  EXPECT_EQ(res.info.ip.ip[0], 127);
  const uint8_t* port = reinterpret_cast<const uint8_t*>(&res.info.port);
  EXPECT_EQ(port[0] << 8 | port[1], 5009);
  EXPECT_GT(res.info.TXTlen, 0);
  EXPECT_EQ(NameText(&query->qAv4.qname), "ventora-ab12.local.");

  // The repeated announcement changes nothing.
  h.Advance(1000);
  h.Inject(Fixture("announce-2.bin"), IPv4(10, 77, 0, 2));
  EXPECT_EQ(ev.list.size(), 1u);

  h.Advance(2000);
  h.Inject(Fixture("goodbye.bin"), IPv4(10, 77, 0, 2));
  EXPECT_EQ(ev.list.size(), 1u);
  h.Advance(1200);
  ASSERT_EQ(ev.list.size(), 2u);
  EXPECT_EQ(ev.list[1].second, 0);
  EXPECT_EQ(h.CacheRecordsNamed(kInstance), 0u);
  mDNS_EndServiceResolve(h.m.get(), query.get());
  mDNS_StopQuery(h.m.get(), &browse);
}

struct Acceptance {
  const char* what;
  bool multicast;
  CoreAddress src;
  uint16_t srcport;
  uint8_t idLow;
  int32_t afterQuery;
  bool accepted;
};

TEST(ReceiveResponse, AcceptanceRules) {
  const Acceptance cases[] = {
      {"multicast from anywhere", true, IPv4(192, 168, 9, 9), 5353, 0, 0, true},
      {"unicast from the subnet soon after a QU query", false, IPv4(10, 77, 0, 2), 5353, 0, 1000, true},
      {"unicast from a link-local address", false, IPv4(169, 254, 3, 4), 5353, 0, 1000, true},
      {"unicast 3 s after the last QU query", false, IPv4(10, 77, 0, 2), 5353, 0, 4000, false},
      {"unicast from another subnet", false, IPv4(192, 168, 9, 9), 5353, 0, 1000, false},
      {"unicast from another port", false, IPv4(10, 77, 0, 2), 5300, 0, 1000, false},
      {"unicast with a query id", false, IPv4(10, 77, 0, 2), 5353, 7, 1000, false},
  };
  for (const Acceptance& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h(5000);
    ASSERT_EQ(h.AddEth0(), 0);
    MulticastQuestion q;
    Events ev;
    StartQuestion(h, &q, "alpha.local.", kDNSType_A, &ev);
    h.Advance(1);
    ASSERT_EQ(h.SendsAsking("alpha.local.", kDNSType_A).size(), 1u);
    h.Advance(c.afterQuery - 1);
    auto a = ARecord("alpha.local.", IPv4(10, 77, 0, 2));
    TestPacket pkt(true);
    pkt.Answer(*a);
    pkt.msg.h.id.b[1] = c.idLow;
    CoreAddress self = IPv4(10, 77, 0, 1);
    h.Inject(pkt.Wire(), c.src, c.srcport, c.multicast ? nullptr : &self);
    EXPECT_EQ(h.CacheRecordsNamed("alpha.local."), c.accepted ? 1u : 0u);
    mDNS_StopQuery(h.m.get(), &q);
  }
}

TEST(ReceiveResponse, NewUniqueAnswerFlushesOlderRecordsButNotItsOwnBurst) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Events ev;
  StartQuestion(h, &q, "alpha.local.", kDNSType_A, &ev);
  auto old = ARecord("alpha.local.", IPv4(10, 77, 0, 2));
  h.Inject(TestPacket(true).Answer(*old).Wire(), IPv4(10, 77, 0, 2));
  h.Advance(5000);
  auto a3 = ARecord("alpha.local.", IPv4(10, 77, 0, 3));
  auto a4 = ARecord("alpha.local.", IPv4(10, 77, 0, 4));
  h.Inject(TestPacket(true).Answer(*a3).Wire(), IPv4(10, 77, 0, 3));
  h.Advance(200);
  h.Inject(TestPacket(true).Answer(*a4).Wire(), IPv4(10, 77, 0, 3));
  EXPECT_EQ(h.CacheRecordsNamed("alpha.local."), 3u);
  h.Advance(1200);
  // The old address is gone; the two of the same burst stay.
  EXPECT_EQ(h.CacheRecordsNamed("alpha.local."), 2u);
  h.Advance(60000);
  EXPECT_EQ(h.CacheRecordsNamed("alpha.local."), 2u);
  mDNS_StopQuery(h.m.get(), &q);
}

// A service record whose target its holder respells in other letter case
// leaves one record, in the new spelling; the same from another host leaves
// the holder's spelling alone.
TEST(ReceiveResponse, RecordRespeltByItsHolderReplacesTheOldSpelling) {
  for (const bool byHolder : {true, false}) {
    SCOPED_TRACE(byHolder ? "from the holder" : "from another host");
    CoreHarness h(5000);
    ASSERT_EQ(h.AddEth0(), 0);
    MulticastQuestion q;
    Events ev;
    StartQuestion(h, &q, "Den._ventora._tcp.local.", kDNSType_SRV, &ev);
    auto old = SRVRecord("Den._ventora._tcp.local.", "den.local.", 5009);
    auto respelt = SRVRecord("Den._ventora._tcp.local.", "DEN.local.", 5009);
    h.Inject(TestPacket(true).Answer(*old).Wire(), IPv4(10, 77, 0, 2));
    h.Advance(1500);
    h.Inject(TestPacket(true).Answer(*respelt).Wire(), IPv4(10, 77, 0, byHolder ? 2 : 3));
    h.Advance(1500);
    DomainName n = Name("Den._ventora._tcp.local.");
    std::vector<std::string> targets;
    if (CacheGroup* cg = CacheGroupForName(h.m.get(), CacheHashSlot(NameHash(&n)), NameHash(&n), &n))
      for (CacheRecord* rr = cg->members; rr; rr = rr->next) targets.push_back(NameText(&rr->resrec.rdata->u.srv.target));
    EXPECT_EQ(targets, (std::vector<std::string>{byHolder ? "DEN.local." : "den.local."}));
    mDNS_StopQuery(h.m.get(), &q);
  }
}

// A full cache makes room for a new answer; only one with no record slot
// at all (a group takes the single one) delivers it uncached.
TEST(ReceiveResponse, FullCacheMakesRoomOrDeliversUncached) {
  for (uint32_t slots : {8u, 1u}) {
    SCOPED_TRACE(slots);
    CoreHarness h(5000, slots);
    ASSERT_EQ(h.AddEth0(), 0);
    MulticastQuestion q;
    Events ev;
    StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
    h.Advance(10);
    for (int i = 0; i < 8; i++) {
      std::string target = "S" + std::to_string(i) + "._ventora._tcp.local.";
      auto ptr = PTRRecord(kBrowseName, target.c_str());
      h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
    }
    ASSERT_EQ(ev.list.size(), 8u);
    for (int i = 0; i < 8; i++) EXPECT_EQ(ev.list[i].second, slots == 1 ? 2 : 1);
    EXPECT_EQ(h.CacheRecordsNamed(kBrowseName), slots - 1);
    mDNS_StopQuery(h.m.get(), &q);
  }
}

// Another host's query for the same question on every family of the
// interface stands in for ours.
TEST(ReceiveQuery, IdenticalQueriesSuppressOursOnlyWhenSeenOnEveryFamily) {
  for (bool bothFamilies : {false, true}) {
    SCOPED_TRACE(bothFamilies ? "seen on IPv4 and IPv6" : "seen on IPv4 only");
    CoreHarness h(5000);
    ASSERT_EQ(h.AddEth0(), 0);
    ASSERT_EQ(h.AddEth0IPv6(), 0);
    MulticastQuestion q;
    Events ev;
    StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
    h.Advance(2500);
    ASSERT_EQ(h.SendsAsking(kBrowseName, kDNSType_PTR).size(), 4u);  // two rounds, two families
    auto query = TestPacket(false).Question(kBrowseName, kDNSType_PTR).Wire();
    h.Inject(query, IPv4(10, 77, 0, 2));
    if (bothFamilies) {
      CoreAddress group6{};
      group6.type = kCoreAddrType_IPv6;
      group6.ip[0] = 0xFF;
      group6.ip[1] = 0x02;
      group6.ip[15] = 0xFB;
      h.Inject(query, IPv6LinkLocal(2), 5353, &group6);
    }
    h.Advance(600);
    EXPECT_EQ(h.SendsAsking(kBrowseName, kDNSType_PTR).size(), bothFamilies ? 4u : 6u);
    mDNS_StopQuery(h.m.get(), &q);
  }
}

TEST(ReceiveQuery, UnreadableQuestionEndsThePacket) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Events ev;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
  h.Advance(2500);
  size_t before = h.SendsAsking(kBrowseName, kDNSType_PTR).size();
  // Our question, then a second one whose name points forward: the packet
  // is abandoned, so it suppresses nothing.
  TestPacket pkt(false);
  pkt.Question(kBrowseName, kDNSType_PTR);
  *pkt.ptr++ = 0xC0;
  *pkt.ptr++ = 0xF0;
  pkt.msg.h.numQuestions = 5;
  h.Inject(pkt.Wire(), IPv4(10, 77, 0, 2));
  h.Advance(600);
  EXPECT_EQ(h.SendsAsking(kBrowseName, kDNSType_PTR).size(), before + 1);

  // A response whose question cannot be read adds nothing to the cache.
  auto a = ARecord("alpha.local.", IPv4(10, 77, 0, 2));
  TestPacket resp(true);
  *resp.ptr++ = 0x40;  // a label type that does not exist
  resp.msg.h.numQuestions = 1;
  resp.Answer(*a);
  h.Inject(resp.Wire(), IPv4(10, 77, 0, 2));
  EXPECT_EQ(h.CacheRecordsNamed("alpha.local."), 0u);
  mDNS_StopQuery(h.m.get(), &q);
}

// Queries from others hold our sending back briefly; a peer that keeps
// querying must not hold it back for ever.
TEST(ReceiveQuery, ChattyPeerCannotHoldOurQueriesBackIndefinitely) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Events ev;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
  h.Advance(500);
  ASSERT_EQ(h.SendsAsking(kBrowseName, kDNSType_PTR).size(), 1u);
  auto other = TestPacket(false).Question("other.local.", kDNSType_A).Wire();
  for (int i = 0; i < 400; i++) {  // every 15 ms for 6 s
    h.Inject(other, IPv4(10, 77, 0, 9));
    h.Advance(15);
  }
  auto sends = h.SendsAsking(kBrowseName, kDNSType_PTR);
  ASSERT_GE(sends.size(), 3u);
  // Due at 1 s and 3 s; each may slip by at most one bounded hold.
  EXPECT_LE(TimeDiff(sends[1]->time, sends[0]->time), 1000 + 1000);
  EXPECT_LE(TimeDiff(sends[2]->time, sends[1]->time), 2000 + 1000);
  mDNS_StopQuery(h.m.get(), &q);
}

// Other hosts asking without listing our cached record as known suggests
// the record is gone: it is reconfirmed and leaves when nobody answers.
TEST(ReceiveQuery, RecordOthersNeverListIsReconfirmedAndExpires) {
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "listed as known answer" : "never listed");
    CoreHarness h(5000);
    ASSERT_EQ(h.AddEth0(), 0);
    MulticastQuestion q;
    Events ev;
    StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
    auto ptr = PTRRecord(kBrowseName, "Alpha._ventora._tcp.local.", 4500);
    h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
    for (int i = 0; i < 5; i++) {
      h.Advance(1100);
      TestPacket query(false);
      query.Question(kBrowseName, kDNSType_PTR);
      if (listed) query.Answer(*ptr, 4000);
      h.Inject(query.Wire(), IPv4(10, 77, 0, 9));
    }
    h.Advance(15000);
    EXPECT_EQ(h.CacheRecordsNamed(kBrowseName), listed ? 1u : 0u);
    mDNS_StopQuery(h.m.get(), &q);
  }
}

// Another host's goodbye for a cached record is checked by asking for it.
// A host that asks the same question listing that record as known (so that
// its holder stays silent) does not stand in for our question, which goes
// out; the holder's answer to it keeps the record.
TEST(ReceiveQuery, QueriesListingARecordUnderCheckDoNotSilenceOurs) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Events ev;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
  auto ptr = PTRRecord(kBrowseName, "Alpha._ventora._tcp.local.", 4500);
  h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
  h.Advance(3000);
  h.Inject(TestPacket(true).Answer(*ptr, 0).Wire(), IPv4(10, 77, 0, 9));
  size_t seen = h.platform.sent.size(), asked = 0;
  for (int step = 0; step < 50; step++) {
    TestPacket query(false);
    query.Question(kBrowseName, kDNSType_PTR).Answer(*ptr, 4000);
    h.Inject(query.Wire(), IPv4(10, 77, 0, 9));
    h.Advance(200);
    for (const SentPacket* p : h.SendsAsking(kBrowseName, kDNSType_PTR, seen)) {
      asked++;
      // The holder answers a question that does not list its record.
      if (Parse(h.m.get(), p->bytes).answers.empty()) h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
    }
    seen = h.platform.sent.size();
  }
  EXPECT_GE(asked, 1u);
  EXPECT_EQ(ev.list, (std::vector<std::pair<std::string, int>>{{"Alpha._ventora._tcp.local.", 1}}));
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(Receive, MalformedAndForeignPacketsAreDropped) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  auto a = ARecord("alpha.local.", IPv4(10, 77, 0, 2));
  auto good = TestPacket(true).Answer(*a).Wire();
  h.Inject(std::vector<uint8_t>(good.begin(), good.begin() + 11), IPv4(10, 77, 0, 2));
  h.Inject(good, IPv4(0, 0, 0, 0));
  h.Inject(good, IPv4(255, 255, 255, 255));
  auto update = good;
  update[2] = 0x28;  // an update, not a query or response
  h.Inject(update, IPv4(10, 77, 0, 2));
  EXPECT_EQ(h.CacheRecordsNamed("alpha.local."), 0u);
  // A record cut short ends the walk; what came before it stays.
  auto b = ARecord("beta.local.", IPv4(10, 77, 0, 3));
  auto two = TestPacket(true).Answer(*a).Answer(*b).Wire();
  two.resize(two.size() - 2);
  h.Inject(two, IPv4(10, 77, 0, 2));
  EXPECT_EQ(h.CacheRecordsNamed("alpha.local."), 1u);
  EXPECT_EQ(h.CacheRecordsNamed("beta.local."), 0u);
}

}  // namespace

namespace {

// Every slot comes back: expiry frees records and their empty groups, and
// long names and large rdata that needed storage of their own free it too.
TEST(Cache, SlotsAndActiveCountReturnWhenRecordsExpire) {
  CoreHarness h(5000, 64);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Events ev;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
  std::string longLabel(60, 'x');
  std::string longName = longLabel + "." + longLabel + "." + longLabel + ".local.";
  TestPacket pkt(true);
  std::vector<std::unique_ptr<TestRecord>> recs;
  for (int i = 0; i < 5; i++) {
    std::string target = longLabel.substr(0, 50) + std::to_string(i) + "." + longName;
    recs.push_back(PTRRecord(kBrowseName, target.c_str(), 5));
    pkt.Answer(*recs.back());
  }
  recs.push_back(ARecord(longName.c_str(), IPv4(10, 77, 0, 5), 5));
  pkt.Answer(*recs.back());
  h.Inject(pkt.Wire(), IPv4(10, 77, 0, 2));
  EXPECT_EQ(h.m->rrcache_totalused, 8u);  // two groups, six records
  EXPECT_EQ(h.m->rrcache_active, 5u);
  h.Advance(10000);
  EXPECT_EQ(h.m->rrcache_totalused, 0u);
  EXPECT_EQ(h.m->rrcache_active, 0u);
  EXPECT_EQ(ev.list.size(), 10u);
  mDNS_StopQuery(h.m.get(), &q);
}

}  // namespace

namespace {

// The programs publish nothing: no query, multicast or legacy, is ever
// answered, and an idle core sends nothing at all.
TEST(ReceiveQuery, NothingIsEverSentInAnswer) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  ASSERT_EQ(h.AddEth0IPv6(), 0);
  auto query = TestPacket(false).Question("ventora-ab12.local.", kDNSType_A).Wire();
  CoreAddress self = IPv4(10, 77, 0, 1);
  h.Inject(query, IPv4(10, 77, 0, 2));
  h.Inject(query, IPv4(10, 77, 0, 2), 5300);
  h.Inject(query, IPv4(10, 77, 0, 2), 5300, &self);
  h.Advance(60000);
  EXPECT_TRUE(h.platform.sent.empty());
}

}  // namespace

namespace {

// A recorded legacy reply (it carries the asking query's id) is refused when
// it reaches us by unicast, even just after our own unicast-reply query, and
// taken when it comes by multicast.
TEST(ReceiveRealPackets, LegacyReplyIsRefusedByUnicastAndTakenByMulticast) {
  auto reply = Fixture("unicast-answer.bin");
  ASSERT_FALSE(reply.empty());
  for (bool multicast : {false, true}) {
    SCOPED_TRACE(multicast ? "multicast" : "unicast");
    CoreHarness h(5000);
    ASSERT_EQ(h.AddEth0(), 0);
    MulticastQuestion q;
    Events ev;
    StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &ev);
    h.Advance(100);
    CoreAddress self = IPv4(10, 77, 0, 1);
    h.Inject(reply, IPv4(10, 77, 0, 2), 5353, multicast ? nullptr : &self);
    EXPECT_EQ(ev.list.size(), multicast ? 1u : 0u);
    mDNS_StopQuery(h.m.get(), &q);
  }
}

}  // namespace
