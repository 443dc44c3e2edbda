// Answers that leave: goodbyes whatever the cache holds, a full cache that
// makes room, hosts that die silently, resolves that get nowhere, addresses
// withdrawn and two hosts answering for one name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"

namespace {

const char* kBrowseName = "_ventora._tcp.local.";

struct Heard {
  int32_t clock;
  std::string what;  // a PTR's target, else the record's name
  int added;
};

struct Log {
  FakePlatform* platform = nullptr;
  std::vector<Heard> events;
  static void Callback(mDNS*, MulticastQuestion* q, const ResourceRecord* rr, int added) {
    auto* self = static_cast<Log*>(q->Context);
    std::string what = !rr ? "" : rr->rrtype == kDNSType_PTR ? NameText(&rr->rdata->u.name) : NameText(rr->name);
    self->events.push_back({self->platform->clock, what, added});
  }
  std::vector<Heard> About(const std::string& what) const {
    std::vector<Heard> out;
    for (const Heard& e : events)
      if (e.what == what) out.push_back(e);
    return out;
  }
};

void StartQuestion(CoreHarness& h, MulticastQuestion* q, const char* name, uint16_t type, Log* log) {
  *q = MulticastQuestion{};
  q->qname = Name(name);
  q->qtype = type;
  q->qclass = kDNSClass_IN;
  q->Callback = Log::Callback;
  q->Context = log;
  log->platform = &h.platform;
  ASSERT_EQ(mDNS_StartQuery(h.m.get(), q), 0);
}

std::string Instance(const std::string& label) { return label + "._ventora._tcp.local."; }

const CoreAddress kPeer = IPv4(10, 77, 0, 2);

void AnnouncePTR(CoreHarness& h, const std::string& label, uint32_t ttl = 4500) {
  auto ptr = PTRRecord(kBrowseName, Instance(label).c_str(), ttl);
  h.Inject(TestPacket(true).Answer(*ptr).Wire(), kPeer);
}

// The name, then `flood` made-up names after it: in a small cache the name
// is the first to make room for them.
void AnnounceThenFlood(CoreHarness& h, const std::string& label, int flood) {
  AnnouncePTR(h, label);
  for (int i = 0; i < flood; i++) AnnouncePTR(h, "F" + std::to_string(i));
}

// With every slot taken by records that questions use, a new answer still
// gets one: pointers to instances that nobody described go first, the
// oldest of them first, and silently.
TEST(FullCache, NewAnswersMakeRoomLeastUsefulFirst) {
  CoreHarness h(5000, 16);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion browse, service;
  Log log, serviceLog;
  StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &log);
  StartQuestion(h, &service, Instance("Real").c_str(), kDNSType_SRV, &serviceLog);
  h.Advance(10);
  // The real station first, so that it is the oldest: four slots.
  auto ptr = PTRRecord(kBrowseName, Instance("Real").c_str());
  auto srv = SRVRecord(Instance("Real").c_str(), "real.local.", 5009);
  h.Inject(TestPacket(true).Answer(*ptr).Answer(*srv).Wire(), kPeer);
  h.Advance(1000);
  for (int i = 0; i <= 12; i++) {
    AnnouncePTR(h, "F" + std::to_string(i));
    h.Advance(10);
  }
  for (const Heard& e : log.events) EXPECT_EQ(e.added, 1) << e.what;  // all cached, none removed
  EXPECT_EQ(log.events.size(), 14u);
  EXPECT_EQ(h.m->rrcache_totalused, 16u);
  EXPECT_EQ(h.CacheRecordsNamed(Instance("Real").c_str()), 1u);
  DomainName browseName = Name(kBrowseName);
  uint32_t hash = NameHash(&browseName);
  CacheGroup* cg = CacheGroupForName(h.m.get(), CacheHashSlot(hash), hash, &browseName);
  ASSERT_NE(cg, nullptr);
  std::vector<std::string> cached;
  for (CacheRecord* rr = cg->members; rr; rr = rr->next) cached.push_back(NameText(&rr->resrec.rdata->u.name));
  EXPECT_EQ(cached.front(), Instance("Real"));
  EXPECT_EQ(std::count(cached.begin(), cached.end(), Instance("F0")), 0);
  EXPECT_EQ(std::count(cached.begin(), cached.end(), Instance("F12")), 1);
  // The counts follow what is cached.
  EXPECT_EQ(browse.CurrentAnswers, cached.size());
  mDNS_StopQuery(h.m.get(), &service);
  mDNS_StopQuery(h.m.get(), &browse);
}

// A goodbye from the record's holder names what it removes: the questions
// hear of it whether the record is cached, made room for others, or never
// found a slot. Another host's goodbye for a record that is not cached is
// checked first: the record goes only when nobody answers for it, and
// stands when there is no room to check it.
TEST(FullCache, GoodbyesReachTheQuestionsWhateverTheCacheHolds) {
  const CoreAddress kOther = IPv4(10, 77, 0, 66);
  struct Case {
    const char* what;
    uint32_t slots;
    int flood;               // names announced after the one that leaves
    int firstAdded;          // how its announcement was delivered
    const CoreAddress& from; // who says goodbye
    int32_t removedFrom;     // ms from the goodbye to its removal: at least
    int32_t removedBy;       // and at most; -1: never
  };
  const Case cases[] = {
      {"cached", 64, 0, 1, kPeer, 1000, 1200},
      {"evicted by later names", 8, 10, 1, kPeer, 0, 200},
      {"never cached", 1, 0, 2, kPeer, 0, 200},
      {"evicted, from another host", 8, 10, 1, kOther, 5000, 6700},
      {"never cached, from another host", 1, 0, 2, kOther, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h(5000, c.slots);
    ASSERT_EQ(h.AddEth0(), 0);
    MulticastQuestion browse;
    Log log;
    StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &log);
    h.Advance(10);
    AnnounceThenFlood(h, "Leaving", c.flood);
    h.Advance(2000);
    ASSERT_EQ(log.About(Instance("Leaving")).size(), 1u);
    EXPECT_EQ(log.About(Instance("Leaving"))[0].added, c.firstAdded);
    const int32_t bye = h.platform.clock;
    auto ptr = PTRRecord(kBrowseName, Instance("Leaving").c_str(), 0);
    h.Inject(TestPacket(true).Answer(*ptr).Wire(), c.from);
    h.Advance(8000);
    std::vector<Heard> heard = log.About(Instance("Leaving"));
    if (c.removedBy < 0) {
      EXPECT_EQ(heard.size(), 1u);
    } else {
      ASSERT_EQ(heard.size(), 2u);
      EXPECT_EQ(heard[1].added, 0);
      EXPECT_GE(TimeDiff(heard[1].clock, bye), c.removedFrom);
      EXPECT_LE(TimeDiff(heard[1].clock, bye), c.removedBy);
    }
    mDNS_StopQuery(h.m.get(), &browse);
  }
}

// Another host's goodbye can come for a record that the question asking now
// never heard of: one from before the querier started afresh, or one pushed
// out of the cache before the question was started again. The record taken
// back to be checked is no answer yet: when its holder then announces it,
// the question hears of it.
TEST(FullCache, ARecordCheckedAfterItsGoodbyeIsHeardOfWhenAnnounced) {
  struct Case {
    const char* what;
    uint32_t slots;
    int flood;  // names announced before the question starts again
  };
  const Case cases[] = {{"never held", 64, 0}, {"pushed out, then the question started again", 8, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h(5000, c.slots);
    ASSERT_EQ(h.AddEth0(), 0);
    MulticastQuestion browse;
    Log log;
    if (c.flood) {
      StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &log);
      h.Advance(10);
      AnnounceThenFlood(h, "Back", c.flood);
      mDNS_StopQuery(h.m.get(), &browse);
      log.events.clear();
    }
    StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &log);
    h.Advance(2000);
    ASSERT_TRUE(log.About(Instance("Back")).empty());
    auto bye = PTRRecord(kBrowseName, Instance("Back").c_str(), 0);
    h.Inject(TestPacket(true).Answer(*bye).Wire(), IPv4(10, 77, 0, 66));
    h.Advance(500);
    AnnouncePTR(h, "Back");
    h.Advance(8000);
    std::vector<Heard> heard = log.About(Instance("Back"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].added, 1);
    mDNS_StopQuery(h.m.get(), &browse);
  }
}

// A record that already said goodbye is the first to make room, and its
// questions hear at once that it has gone.
TEST(FullCache, RecordsOnTheirWayOutGoFirstAndAreReported) {
  CoreHarness h(5000, 8);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion browse;
  Log log;
  StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &log);
  h.Advance(10);
  for (int i = 0; i < 7; i++) AnnouncePTR(h, "S" + std::to_string(i));
  h.Advance(100);
  AnnouncePTR(h, "S5", 0);  // still cached for its last second
  h.Advance(100);
  AnnouncePTR(h, "New");
  std::vector<Heard> gone = log.About(Instance("S5"));
  ASSERT_EQ(gone.size(), 2u);
  EXPECT_EQ(gone[1].added, 0);
  EXPECT_EQ(log.About(Instance("New")).at(0).added, 1);
  EXPECT_EQ(log.About(Instance("S0")).size(), 1u);  // the oldest live one stays
  mDNS_StopQuery(h.m.get(), &browse);
}

struct Resolved {
  int calls = 0;
  int gaveUp = 0;
  std::vector<std::pair<std::string, std::string>> results;  // (addresses, the TXT's first string)
  static void Callback(mDNS* m, ServiceInfoQuery* query) {
    auto* self = static_cast<Resolved*>(query->Context);
    self->calls++;
    if (query->GaveUp) {
      self->gaveUp++;
      return;
    }
    CoreAddress addresses[2];
    int n = ServiceInfoHostAddresses(m, query, addresses);
    std::string text;
    for (int i = 0; i < n; i++) {
      char buf[64];
      if (addresses[i].type == kCoreAddrType_IPv4)
        std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", addresses[i].ip[0], addresses[i].ip[1], addresses[i].ip[2],
                      addresses[i].ip[3]);
      else
        std::snprintf(buf, sizeof buf, "fe80::%u", addresses[i].ip[15]);
      text += (i ? "," : "") + std::string(buf);
    }
    const ServiceInfo* info = query->info;
    std::string first;
    if (info->TXTlen > 0 && info->TXTinfo[0] < info->TXTlen)
      first.assign(reinterpret_cast<const char*>(info->TXTinfo + 1), info->TXTinfo[0]);
    self->results.push_back({text, first});
  }
};

struct ResolveHarness {
  CoreHarness h{5000};
  std::unique_ptr<ServiceInfo> info{new ServiceInfo()};
  std::unique_ptr<ServiceInfoQuery> query{new ServiceInfoQuery()};
  Resolved result;
  explicit ResolveHarness(const char* label, bool ipv6 = false) {
    EXPECT_EQ(h.AddEth0(), 0);
    if (ipv6) { EXPECT_EQ(h.AddEth0IPv6(), 0); }
    info->name = Name(Instance(label).c_str());
    info->InterfaceID = mDNSInterface_Any;
    EXPECT_EQ(mDNS_BeginServiceResolve(h.m.get(), query.get(), info.get(), Resolved::Callback, &result), 0);
  }
  ~ResolveHarness() { mDNS_EndServiceResolve(h.m.get(), query.get()); }
};

// A station that dies without a goodbye: its address and service records run
// out, nobody answers their refresh queries, and the pointer to it is then
// checked too and goes within the reconfirm time. Lifetimes as
// python3-zeroconf gives them by default.
// With an IPv6 address on the interface the host's IPv6 address is asked for
// too; a host that has none and answers nothing is then checked through that
// unanswered question (its service record first, then the pointer) and goes
// well before its service record would run out.
TEST(Departure, SilentlyDeadStationGoesWithinItsServiceLifetimePlusReconfirm) {
  struct Case {
    bool ipv6;
    int32_t earliest, latest;  // after the announcement
  };
  const int32_t reconfirm = 5000 + 5000 / 3 + 1000;
  const Case cases[] = {{false, 120000, 120000 + reconfirm}, {true, 4000, 4000 + 2 * reconfirm}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ipv6 ? "with IPv6" : "IPv4 only");
    ResolveHarness r("Dead", c.ipv6);
    CoreHarness& h = r.h;
    MulticastQuestion browse;
    Log log;
    StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &log);
    h.Advance(10);
    auto ptr = PTRRecord(kBrowseName, Instance("Dead").c_str(), 4500);
    auto srv = SRVRecord(Instance("Dead").c_str(), "dead.local.", 5009, 120);
    auto txt = TXTRecord(Instance("Dead").c_str(), std::string("\x06syAP=3", 7), 4500);
    auto a = ARecord("dead.local.", kPeer, 120);
    const int32_t announced = h.platform.clock;
    h.Inject(TestPacket(true).Answer(*ptr).Answer(*srv).Answer(*txt).Answer(*a).Wire(), kPeer);
    h.Advance(100);
    ASSERT_EQ(r.result.calls, 1);
    h.Advance(140000);
    std::vector<Heard> heard = log.About(Instance("Dead"));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].added, 0);
    const int32_t gone = TimeDiff(heard[1].clock, announced);
    EXPECT_GE(gone, c.earliest);
    EXPECT_LE(gone, c.latest);
    EXPECT_EQ(r.result.gaveUp, 0);
    mDNS_StopQuery(h.m.get(), &browse);
  }
}

// A record whose life has run out (a goodbye, with no question to hear it)
// leaves the cache then, not at the next unrelated check: a question asked
// later must not find it.
TEST(Departure, RecordLeavesWhenItsLifeRunsOutWithNoQuestionRunning) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  auto srv = SRVRecord(Instance("Gone").c_str(), "gone.local.", 5009, 120);
  h.Inject(TestPacket(true).Answer(*srv).Wire(), kPeer);
  h.Advance(3000);
  h.Inject(TestPacket(true).Answer(*srv, 0).Wire(), kPeer);
  h.Advance(1500);
  EXPECT_EQ(h.CacheRecordsNamed(Instance("Gone").c_str()), 0u);
  h.Advance(10000);
  MulticastQuestion q;
  Log log;
  StartQuestion(h, &q, Instance("Gone").c_str(), kDNSType_SRV, &log);
  h.Advance(100);
  EXPECT_TRUE(log.events.empty());
  mDNS_StopQuery(h.m.get(), &q);
}

// A resolve that nothing ever answers is reported given up once, after its
// questions went through their first steps; the pointer to the instance is
// checked then and goes unless someone answers for it.
TEST(Departure, UnansweredResolveIsGivenUpAndItsPointerChecked) {
  ResolveHarness r("Ghost");
  CoreHarness& h = r.h;
  MulticastQuestion browse;
  Log log;
  StartQuestion(h, &browse, kBrowseName, kDNSType_PTR, &log);
  const int32_t start = h.platform.clock;
  AnnouncePTR(h, "Ghost");
  h.Advance(2500);
  EXPECT_EQ(r.result.calls, 0);
  h.Advance(2500);
  EXPECT_EQ(r.result.calls, 1);
  EXPECT_EQ(r.result.gaveUp, 1);
  h.Advance(60000);
  EXPECT_EQ(r.result.gaveUp, 1);
  std::vector<Heard> heard = log.About(Instance("Ghost"));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].added, 0);
  EXPECT_LE(TimeDiff(heard[1].clock, start), 4000 + 5000 + 5000 / 3 + 1000);
  mDNS_StopQuery(h.m.get(), &browse);

  // One that was answered is never given up, whatever its other questions
  // hear later.
  ResolveHarness answered("Alive", true);
  auto srv = SRVRecord(Instance("Alive").c_str(), "alive.local.", 5009);
  auto txt = TXTRecord(Instance("Alive").c_str(), std::string("\x06syAP=3", 7));
  auto a = ARecord("alive.local.", kPeer);
  answered.h.Inject(TestPacket(true).Answer(*srv).Answer(*txt).Answer(*a).Wire(), kPeer);
  answered.h.Advance(20000);
  EXPECT_EQ(answered.result.gaveUp, 0);
  EXPECT_GE(answered.result.calls, 1);
}

// Withdrawn addresses are reported as such: the resolve reports the host's
// remaining addresses, one of each family, and nothing once none is left.
TEST(Departure, WithdrawnAddressesAreReportedGone) {
  ResolveHarness r("Dual", true);
  CoreHarness& h = r.h;
  auto srv = SRVRecord(Instance("Dual").c_str(), "dual.local.", 5009);
  auto txt = TXTRecord(Instance("Dual").c_str(), std::string("\x06syAP=3", 7));
  auto a1 = ARecord("dual.local.", IPv4(10, 77, 0, 2));
  auto a2 = ARecord("dual.local.", IPv4(10, 77, 0, 3));
  auto v6 = AAAARecord("dual.local.", IPv6LinkLocal(2));
  struct Step {
    const char* what;
    std::vector<TestRecord*> records;
    uint32_t ttl;
    int32_t wait;
    const char* now;  // the addresses reported last
  };
  const Step steps[] = {
      {"first address", {srv.get(), txt.get(), a1.get()}, 120, 500, "10.77.0.2"},
      {"a second IPv4 address in the same burst", {a2.get()}, 120, 1500, "10.77.0.3"},
      {"an IPv6 address", {v6.get()}, 120, 1500, "fe80::2,10.77.0.3"},
      {"the IPv6 address leaves", {v6.get()}, 0, 1500, "10.77.0.3"},
      {"the newer IPv4 address leaves", {a2.get()}, 0, 1500, "10.77.0.2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    TestPacket p(true);
    for (TestRecord* rec : s.records) p.Answer(*rec, rec == srv.get() || rec == txt.get() ? 120 : s.ttl);
    h.Inject(p.Wire(), kPeer);
    h.Advance(s.wait);
    ASSERT_FALSE(r.result.results.empty());
    EXPECT_EQ(r.result.results.back().first, s.now);
  }
  const size_t reports = r.result.results.size();
  h.Inject(TestPacket(true).Answer(*a1, 0).Wire(), kPeer);
  h.Advance(1500);
  EXPECT_EQ(r.result.results.size(), reports);  // nothing left to report
  EXPECT_EQ(r.query->GotADD, 0);
}

// Two hosts, A at 10.77.0.2 and B at 10.77.0.3, both answering for "Twin",
// each with its own host name, text and address.
struct Twins {
  const CoreAddress hostA = IPv4(10, 77, 0, 2), hostB = IPv4(10, 77, 0, 3);
  std::unique_ptr<TestRecord> srvA = SRVRecord(Instance("Twin").c_str(), "twin-a.local.", 5009);
  std::unique_ptr<TestRecord> txtA = TXTRecord(Instance("Twin").c_str(), std::string("\x06syAP=A", 7));
  std::unique_ptr<TestRecord> aA = ARecord("twin-a.local.", hostA);
  std::unique_ptr<TestRecord> srvB = SRVRecord(Instance("Twin").c_str(), "twin-b.local.", 5009);
  std::unique_ptr<TestRecord> txtB = TXTRecord(Instance("Twin").c_str(), std::string("\x06syAP=B", 7));
  std::unique_ptr<TestRecord> aB = ARecord("twin-b.local.", hostB);
};

// Two hosts answer for one name, each flushing the other's records: what
// one flushes is checked with the other, and goes once that one leaves it
// unanswered (nobody answers here). A text that arrives ahead of its host's
// service record is never reported with the other host's address.
TEST(Departure, TwoHostsOfOneNameNeverMixTheirAnswers) {
  ResolveHarness r("Twin");
  CoreHarness& h = r.h;
  Twins t;
  const CoreAddress &hostA = t.hostA, &hostB = t.hostB;
  TestRecord &srvA = *t.srvA, &txtA = *t.txtA, &aA = *t.aA, &srvB = *t.srvB, &txtB = *t.txtB, &aB = *t.aB;
  h.Inject(TestPacket(true).Answer(srvA).Answer(txtA).Answer(aA).Wire(), hostA);
  h.Advance(1500);
  h.Inject(TestPacket(true).Answer(txtB).Answer(srvB).Answer(aB).Wire(), hostB);
  h.Advance(8000);
  h.Inject(TestPacket(true).Answer(txtA).Answer(srvA).Answer(aA).Wire(), hostA);
  h.Advance(1500);
  ASSERT_GE(r.result.results.size(), 3u);
  for (const auto& result : r.result.results) {
    SCOPED_TRACE(result.first + " " + result.second);
    EXPECT_EQ(result.second, result.first == "10.77.0.2" ? "syAP=A" : "syAP=B");
  }
  EXPECT_EQ(r.result.results[1].first, "10.77.0.3");
  EXPECT_EQ(r.result.results.back().first, "10.77.0.2");
}

// The same two hosts, each sending records alone: a result is only ever
// reported with the text of the host whose service record and address it
// carries, and the host whose text is missing is reported once its own
// arrives.
TEST(Departure, LoneRecordsOfTwoHostsOfOneNameNeverMix) {
  Twins t;
  const CoreAddress &hostA = t.hostA, &hostB = t.hostB;
  auto &srvA = t.srvA, &txtA = t.txtA, &aA = t.aA, &srvB = t.srvB, &txtB = t.txtB, &aB = t.aB;
  // A's new text, sent over IPv6 (A also speaks from its link-local address).
  auto txtA2 = TXTRecord(Instance("Twin").c_str(), std::string("\x06syAP=A\x03x=2", 11));
  const CoreAddress hostA6 = IPv6LinkLocal(2);
  struct Lone {
    TestRecord* record;
    CoreAddress from;
  };
  struct Case {
    const char* what;
    std::vector<TestRecord*> first;  // one whole packet from the first host
    CoreAddress firstFrom;
    std::vector<Lone> then;          // each alone, 1.5 s apart
    const char* last;                // the addresses of the last result
    size_t results;                  // how many results in all
  };
  const Case cases[] = {
      {"a service record alone from A while B's text is cached",
       {srvB.get(), txtB.get(), aB.get()}, hostB,
       {{srvA.get(), hostA}, {aA.get(), hostA}, {txtA.get(), hostA}}, "10.77.0.2", 2},
      {"a text alone from B while A is resolved",  // A's, heard again, changes nothing
       {srvA.get(), txtA.get(), aA.get()}, hostA,
       {{txtB.get(), hostB}, {txtA.get(), hostA}}, "10.77.0.2", 1},
      {"B's text alone, then its service record",
       {srvA.get(), txtA.get(), aA.get()}, hostA,
       {{txtB.get(), hostB}, {srvB.get(), hostB}, {aB.get(), hostB}}, "10.77.0.3", 2},
      {"A's service record and then a new text over IPv6",
       {srvA.get(), txtA.get(), aA.get()}, hostA,
       {{srvA.get(), hostA6}, {txtA2.get(), hostA6}}, "10.77.0.2", 3},  // heard again, new text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResolveHarness r("Twin");
    CoreHarness& h = r.h;
    TestPacket whole(true);
    for (TestRecord* rec : c.first) whole.Answer(*rec);
    h.Inject(whole.Wire(), c.firstFrom);
    h.Advance(1500);
    ASSERT_EQ(r.result.results.size(), 1u);
    for (const Lone& lone : c.then) {
      h.Inject(TestPacket(true).Answer(*lone.record).Wire(), lone.from);
      h.Advance(1500);
    }
    for (const auto& result : r.result.results) {
      SCOPED_TRACE(result.first + " " + result.second);
      EXPECT_EQ(result.second, result.first == "10.77.0.2" ? "syAP=A" : "syAP=B");
    }
    EXPECT_EQ(r.result.results.back().first, c.last);
    EXPECT_EQ(r.result.results.size(), c.results);
  }
}

}  // namespace
