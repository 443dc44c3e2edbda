/*
 * Checks when the multicast core sends its queries and how long its cache keeps answers, all
 * against a simulated clock. Each test builds a CoreHarness at a chosen starting clock, usually
 * adds eth0, and starts questions through StartQuestion. It then advances the clock and inspects
 * the packets the fake platform recorded. Removals logs every answer callback with the clock at
 * that moment, so tests can tell when an answer arrived and when it was removed. Every test stops
 * its queries before the harness goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"

namespace {

const char* kBrowseName = "_ventora._tcp.local.";

// Collects every callback of the questions whose Context points at it, as (clock at the call,
// added flag). Several questions may share one instance, as in the three-question test. Its
// platform must be set before any callback runs, because Callback reads the clock through it;
// StartQuestion sets it.
struct Removals {
  std::vector<std::pair<int32_t, int>> events;  // (clock, added)
  FakePlatform* platform = nullptr;
  static void Callback(mDNS*, MulticastQuestion* q, const ResourceRecord*, int added) {
    auto* self = static_cast<Removals*>(q->Context);
    self->events.push_back({self->platform->clock, added});
  }
};

// Clears q to default values and then fills it, so a reused MulticastQuestion keeps no fields from
// an earlier query. A failed ASSERT here returns only from this helper, and the calling test
// carries on.
void StartQuestion(CoreHarness& h, MulticastQuestion* q, const char* name, uint16_t type, Removals* rec,
                   bool expectUnique = false) {
  *q = MulticastQuestion{};
  q->qname = Name(name);
  q->qtype = type;
  q->qclass = kDNSClass_IN;
  q->ExpectUnique = expectUnique;
  q->Callback = Removals::Callback;
  q->Context = rec;
  // Set before the query starts, so any callback made during or after the start can read the
  // clock.
  rec->platform = &h.platform;
  ASSERT_EQ(mDNS_StartQuery(h.m.get(), q), 0);
}

// Gives each send time as an offset from start through TimeDiff. When start is 0x7FFFFFFF - 1500,
// the send at offset 3000 lies past the signed wrap, and the expectation still needs an offset of
// 3000.
std::vector<int32_t> SendOffsets(const std::vector<const SentPacket*>& sends, int32_t start) {
  std::vector<int32_t> out;
  for (const SentPacket* p : sends) out.push_back(TimeDiff(p->time, start));
  return out;
}

// The parameter is the clock value at which the harness starts.
class QuerySchedule : public ::testing::TestWithParam<int32_t> {};

// First send at once, then intervals doubling from one second; the first two
// rounds ask for unicast replies. The clock starts at the parameter, which
// puts the signed and the unsigned wrap inside the table.
TEST_P(QuerySchedule, FirstSendAtOnceThenDoublingIntervals) {
  const int32_t start = GetParam();
  CoreHarness h(start);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  // 64000 ms covers the send at 63000 but not the next one, which would fall at 127000 (intervals
  // 1, 2, 4, 8, 16, 32, 64 s).
  h.Advance(64000);
  auto sends = h.SendsAsking(kBrowseName, kDNSType_PTR);
  EXPECT_EQ(SendOffsets(sends, start), (std::vector<int32_t>{0, 1000, 3000, 7000, 15000, 31000, 63000}));
  for (size_t i = 0; i < sends.size(); i++) {
    ParsedPacket p = Parse(h.m.get(), sends[i]->bytes);
    ASSERT_TRUE(p.ok);
    // Only sends 0 and 1 (offsets 0 and 1000) may carry the unicast-response bit in their class.
    EXPECT_EQ(p.questions[0].qclass & kDNSQClass_UnicastResponse, i < 2 ? kDNSQClass_UnicastResponse : 0)
        << "send " << i;
    EXPECT_EQ(sends[i]->port, 5353);
    EXPECT_TRUE(IsMulticastGroupAddress(&sends[i]->dst));
  }
  mDNS_StopQuery(h.m.get(), &q);
}

// 0x7FFFFFFF - 1500 crosses the signed maximum between offsets 1000 and 3000. -1500 crosses zero
// at the same place. -63500 crosses zero at 63500, after the last send but inside the advanced
// span.
INSTANTIATE_TEST_SUITE_P(ClockStarts, QuerySchedule,
                         ::testing::Values(1000000, 0x7FFFFFFF - 1500, -1500, -64000 + 500));

TEST(QuerySchedule, NoUnicastBitWhenPort5353IsTaken) {
  // With the third harness argument false, both sends in the first 2 s (offsets 0 and 1000) must
  // carry a bare kDNSClass_IN.
  CoreHarness h(1000, CoreHarness::kCacheSlots, false);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  h.Advance(2000);
  auto sends = h.SendsAsking(kBrowseName, kDNSType_PTR);
  ASSERT_EQ(sends.size(), 2u);
  for (const SentPacket* s : sends) EXPECT_EQ(Parse(h.m.get(), s->bytes).questions[0].qclass, kDNSClass_IN);
  mDNS_StopQuery(h.m.get(), &q);
}

// The 4500 s record arrives at clock 50000 and the question starts 10.5 s later. At the first send
// 4489.5 s remain and 4490 is expected; at the second, one second on, 4488.5 remain and 4489 is
// expected.
TEST(QuerySchedule, KnownAnswersCarryTheirRemainingTTL) {
  CoreHarness h(50000);
  ASSERT_EQ(h.AddEth0(), 0);
  auto ptr = PTRRecord(kBrowseName, "Alpha._ventora._tcp.local.", 4500);
  h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
  h.Advance(10500);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  h.Advance(1000);
  auto sends = h.SendsAsking(kBrowseName, kDNSType_PTR);
  ASSERT_EQ(sends.size(), 2u);
  ParsedPacket first = Parse(h.m.get(), sends[0]->bytes);
  ParsedPacket second = Parse(h.m.get(), sends[1]->bytes);
  ASSERT_EQ(first.answers.size(), 1u);
  EXPECT_EQ(first.answers[0].ttl, 4490u);
  ASSERT_EQ(second.answers.size(), 1u);
  EXPECT_EQ(second.answers[0].ttl, 4489u);
  mDNS_StopQuery(h.m.get(), &q);
}

// Four packets of 100 distinct PTR targets fill the cache with 400 answers. These cannot fit one
// packet, so the answers must spread over several.
TEST(QuerySchedule, TooManyKnownAnswersSpillIntoTruncatedPackets) {
  CoreHarness h(50000);
  ASSERT_EQ(h.AddEth0(), 0);
  for (int batch = 0; batch < 4; batch++) {
    TestPacket pkt(true);
    std::vector<std::unique_ptr<TestRecord>> recs;
    for (int i = 0; i < 100; i++) {
      std::string target = "Instance-" + std::to_string(batch * 100 + i) + "._ventora._tcp.local.";
      recs.push_back(PTRRecord(kBrowseName, target.c_str(), 4500));
      pkt.Answer(*recs.back());
    }
    h.Inject(pkt.Wire(), IPv4(10, 77, 0, 2));
  }
  ASSERT_EQ(h.CacheRecordsNamed(kBrowseName), 400u);
  size_t mark = h.platform.sent.size();
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  h.Advance(10);
  // The first 10 ms must produce at least two packets after the mark.
  ASSERT_GT(h.platform.sent.size(), mark + 1);
  size_t answers = 0;
  for (size_t i = mark; i < h.platform.sent.size(); i++) {
    ParsedPacket p = Parse(h.m.get(), h.platform.sent[i].bytes);
    ASSERT_TRUE(p.ok);
    const bool last = i + 1 == h.platform.sent.size();
    // Only the first packet carries the question. Every packet but the last sets TC, each stays
    // within 12 header bytes plus NormalMaxDNSMessageData, and the answer counts add up to all
    // 400.
    EXPECT_EQ(p.questions.size(), i == mark ? 1u : 0u);
    EXPECT_EQ((p.flags0 & kDNSFlag0_TC) != 0, !last) << "packet " << i - mark;
    EXPECT_LE(h.platform.sent[i].bytes.size(), static_cast<size_t>(12 + NormalMaxDNSMessageData));
    answers += p.answers.size();
  }
  EXPECT_EQ(answers, 400u);
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(QuerySchedule, QuestionsDueTogetherShareOnePacketAndPacketsPause) {
  CoreHarness h(1000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q1, q2, q3;
  Removals rec;
  StartQuestion(h, &q1, "a.local.", kDNSType_A, &rec);
  StartQuestion(h, &q2, "b.local.", kDNSType_A, &rec);
  // 50 ms in, q1 and q2 have had their first send, and q3 is started inside the pause after that
  // packet.
  h.Advance(50);
  // Started during the pause that follows every packet.
  StartQuestion(h, &q3, "c.local.", kDNSType_A, &rec);
  h.Advance(1000);
  auto a = h.SendsAsking("a.local.", kDNSType_A);
  auto b = h.SendsAsking("b.local.", kDNSType_A);
  auto c = h.SendsAsking("c.local.", kDNSType_A);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(c.empty());
  // The vectors hold packet pointers, so they compare equal only when the very same packets
  // carried both a and b.
  EXPECT_EQ(a, b);
  // The pause after a packet is 100 ms, so q3's first send lands exactly 100 ms after the a/b
  // packet.
  EXPECT_EQ(TimeDiff(c[0]->time, a[0]->time), 100);
  // c is due 100 ms after a and b, a tenth of its interval: it goes along.
  ASSERT_GE(a.size(), 2u);
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(a[1], c[1]);
  EXPECT_EQ(Parse(h.m.get(), a[1]->bytes).questions.size(), 3u);
  mDNS_StopQuery(h.m.get(), &q1);
  mDNS_StopQuery(h.m.get(), &q2);
  mDNS_StopQuery(h.m.get(), &q3);
}

struct RefreshCase {
  int32_t start;
};

// The parameter is the starting clock.
class CacheRefresh : public ::testing::TestWithParam<int32_t> {};

// A 100 s record with a running question is asked for again at 80, 85, 90
// and 95 % of its life and leaves at 100 s. Each query may fall up to 2 %
// late by its jitter and up to 2 % more by the window in which cache checks
// are gathered.
TEST_P(CacheRefresh, QueriesAt80To95PercentThenExpires) {
  const int32_t start = GetParam();
  CoreHarness h(start);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Removals rec;
  // true marks the question ExpectUnique.
  StartQuestion(h, &q, "Alpha._ventora._tcp.local.", kDNSType_SRV, &rec, true);
  h.Advance(1000);
  auto srv = SRVRecord("Alpha._ventora._tcp.local.", "alpha.local.", 5009, 100);
  // Taken just before the answer is injected; every refresh time and the expiry below are measured
  // from it.
  const int32_t received = h.platform.clock;
  h.Inject(TestPacket(true).Answer(*srv).Wire(), IPv4(10, 77, 0, 2));
  ASSERT_EQ(rec.events.size(), 1u);
  size_t mark = h.platform.sent.size();
  // 102000 ms spans the record's 100 s life plus the removal margin.
  h.Advance(102000);
  auto sends = h.SendsAsking("Alpha._ventora._tcp.local.", kDNSType_SRV, mark);
  ASSERT_EQ(sends.size(), 4u);
  const int32_t percent[] = {80, 85, 90, 95};
  for (int i = 0; i < 4; i++) {
    int32_t at = TimeDiff(sends[i]->time, received);
    // For i = 0, the query must fall in [80000, 84000] ms after receipt; the 4 % margin is the
    // jitter and gathering window described above.
    EXPECT_GE(at, percent[i] * 1000) << i;
    EXPECT_LE(at, (percent[i] + 4) * 1000) << i;
  }
  // Exactly one removal (added == 0), between 100 and 101 s after receipt.
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].second, 0);
  int32_t gone = TimeDiff(rec.events[1].first, received);
  EXPECT_GE(gone, 100000);
  EXPECT_LE(gone, 101000);
  EXPECT_EQ(h.CacheRecordsNamed("Alpha._ventora._tcp.local."), 0u);
  mDNS_StopQuery(h.m.get(), &q);
}

// With 0x7FFFFFFF - 90000, the signed wrap comes 89 s after receipt, between the 85 % and 90 %
// queries. With -50000, zero is crossed 49 s after receipt, before the first refresh.
INSTANTIATE_TEST_SUITE_P(ClockStarts, CacheRefresh, ::testing::Values(2000000, 0x7FFFFFFF - 90000, -50000));

TEST(CacheRefresh, AnswerToTheRefreshKeepsTheRecord) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, "Alpha._ventora._tcp.local.", kDNSType_SRV, &rec, true);
  auto srv = SRVRecord("Alpha._ventora._tcp.local.", "alpha.local.", 5009, 100);
  h.Inject(TestPacket(true).Answer(*srv).Wire(), IPv4(10, 77, 0, 2));
  // At 83 s the refresh window (80-84 s) is open; the second injection answers it.
  h.Advance(83000);
  h.Inject(TestPacket(true).Answer(*srv).Wire(), IPv4(10, 77, 0, 2));
  // 173 s after the first answer the original 100 s life is long over, so the record only survives
  // if the reply at 83 s renewed it.
  h.Advance(90000);
  EXPECT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(h.CacheRecordsNamed("Alpha._ventora._tcp.local."), 1u);
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(CacheRefresh, GoodbyeRemovesAfterOneSecondNotAtOnce) {
  CoreHarness h(5000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  auto ptr = PTRRecord(kBrowseName, "Alpha._ventora._tcp.local.", 4500);
  h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
  h.Advance(3000);
  const int32_t bye = h.platform.clock;
  // A TTL of 0 is a goodbye; the record must stay for 999 ms and be reported gone by 1199 ms, at
  // least 1000 ms after the goodbye.
  h.Inject(TestPacket(true).Answer(*ptr, 0).Wire(), IPv4(10, 77, 0, 2));
  h.Advance(999);
  ASSERT_EQ(rec.events.size(), 1u);
  h.Advance(200);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].second, 0);
  EXPECT_GE(TimeDiff(rec.events[1].first, bye), 1000);
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(CacheRefresh, AllOnesTTLIsCappedLikeAnyOther) {
  // Starting 10 s below the signed maximum makes the three-day advance cross the wrap.
  CoreHarness h(0x7FFFFFFF - 10000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  auto ptr = PTRRecord(kBrowseName, "Alpha._ventora._tcp.local.", 0xFFFFFFFF);
  h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
  DomainName n = Name(kBrowseName);
  uint32_t hash = NameHash(&n);
  // Looks the name up directly in the cache through its hash slot, to read the stored original
  // TTL.
  CacheGroup* cg = CacheGroupForName(h.m.get(), CacheHashSlot(hash), hash, &n);
  ASSERT_NE(cg, nullptr);
  ASSERT_NE(cg->members, nullptr);
  EXPECT_EQ(cg->members->resrec.rroriginalttl, kMaxCoreTTLSeconds);
  // Days later it is still cached and was never reported gone.
  h.Advance(3 * 24 * 3600 * 1000);
  EXPECT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(h.CacheRecordsNamed(kBrowseName), 1u);
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(Interfaces, FlappingInterfaceDelaysPacketsAndUsesFourSecondIntervals) {
  CoreHarness h(1000);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  // The question exists before any interface does; eth0 is added 10 ms later with the argument
  // 5000.
  h.Advance(10);
  const int32_t added = h.platform.clock;
  ASSERT_EQ(h.AddEth0(5000), 0);
  h.Advance(14000);
  auto sends = h.SendsAsking(kBrowseName, kDNSType_PTR);
  // Nothing goes out in the first 5 s after the add, and the next send is 8 s after that one.
  EXPECT_EQ(SendOffsets(sends, added), (std::vector<int32_t>{5000, 13000}));
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(Interfaces, RemovedInterfaceSilencesQuestionsAndExpiresItsRecords) {
  CoreHarness h(1000);
  ASSERT_EQ(h.AddEth0(), 0);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  q.InterfaceID = h.eth0ID;
  auto ptr = PTRRecord(kBrowseName, "Alpha._ventora._tcp.local.", 4500);
  h.Inject(TestPacket(true).Answer(*ptr).Wire(), IPv4(10, 77, 0, 2));
  h.Advance(100);
  mDNS_RemoveInterface(h.m.get(), &h.eth0);
  h.Advance(10);
  // Within 10 ms of the removal, eth0's cached records are gone and one removal callback has
  // reported it.
  EXPECT_EQ(h.CacheRecordsNamed(kBrowseName), 0u);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].second, 0);
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(Interfaces, QueriesGoOutWhenTheFirstAddressOfAnInterfaceDoesNotMulticast) {
  CoreHarness h(1000);
  // The adapter lists its IPv6 address first; only its IPv4 address carries
  // multicast, so the active record is one that does not.
  h.eth0v6.McastTxRx = false;
  ASSERT_EQ(h.AddEth0IPv6(), 0);
  ASSERT_EQ(h.AddEth0(), 0);
  // The IPv6 record was added first and stays active although it does not multicast.
  ASSERT_TRUE(h.eth0v6.InterfaceActive);
  MulticastQuestion q;
  Removals rec;
  StartQuestion(h, &q, kBrowseName, kDNSType_PTR, &rec);
  h.Advance(2000);
  auto sends = h.SendsAsking(kBrowseName, kDNSType_PTR);
  ASSERT_FALSE(sends.empty());
  for (const SentPacket* p : sends) {
    // Every send must still leave on eth0 and go to an IPv4 destination.
    EXPECT_EQ(p->interfaceID, h.eth0ID);
    EXPECT_EQ(p->dst.type, kCoreAddrType_IPv4);
  }
  mDNS_StopQuery(h.m.get(), &q);
}

TEST(Interfaces, AddRefusals) {
  CoreHarness h;
  NetworkInterfaceInfo bad{};
  bad.ip = IPv4(10, 0, 0, 1);
  bad.mask = IPv4(255, 0, 0, 0);
  // Refused because InterfaceID is unset.
  EXPECT_EQ(mDNS_AddInterface(h.m.get(), &bad, 0), kDNSStatusInvalid);
  bad.InterfaceID = reinterpret_cast<mDNSInterfaceID>(&bad);
  bad.mask = IPv6LinkLocal(0);
  // With an ID set, it is refused again because the IPv4 address and the IPv6 mask differ in
  // family.
  EXPECT_EQ(mDNS_AddInterface(h.m.get(), &bad, 0), kDNSStatusInvalid);
  ASSERT_EQ(h.AddEth0(), 0);
  EXPECT_EQ(h.AddEth0(), kDNSStatusAlreadyRegistered);
  // A second address on the same interface is not the active one but adds
  // its family.
  ASSERT_EQ(h.AddEth0IPv6(), 0);
  EXPECT_TRUE(h.eth0.InterfaceActive);
  EXPECT_FALSE(h.eth0v6.InterfaceActive);
  EXPECT_TRUE(h.eth0.IPv6Available);
  mDNS_RemoveInterface(h.m.get(), &h.eth0);
  // Removing the active IPv4 record promotes the IPv6 record on the same ID, which then no longer
  // reports IPv4.
  EXPECT_TRUE(h.eth0v6.InterfaceActive);
  EXPECT_FALSE(h.eth0v6.IPv4Available);
}

}  // namespace

namespace {

// A question with a unique answer whose schedule an interface change (a
// second family on it) has just restarted.
struct RestartedQuestion {
  // Builds its whole scenario in the constructor. eth0 comes up at clock 1000, the SRV question
  // gets one unique answer, and adding IPv6 to eth0 then restarts the question's schedule.
  CoreHarness h{1000};
  MulticastQuestion q;
  Removals rec;
  std::unique_ptr<TestRecord> srv = SRVRecord("Alpha._ventora._tcp.local.", "alpha.local.", 5009, 4500);
  // Index into platform.sent at the restart, so Asked sees only later packets.
  size_t mark = 0;
  int32_t restarted = 0;

  RestartedQuestion() {
    EXPECT_EQ(h.AddEth0(), 0);
    StartQuestion(h, &q, "Alpha._ventora._tcp.local.", kDNSType_SRV, &rec, true);
    h.Inject(TestPacket(true).Answer(*srv).Wire(), IPv4(10, 77, 0, 2));
    h.Advance(1000);
    EXPECT_EQ(q.UniqueAnswers, 1u);
    mark = h.platform.sent.size();
    restarted = h.platform.clock;
    EXPECT_EQ(h.AddEth0IPv6(), 0);
  }
  ~RestartedQuestion() { mDNS_StopQuery(h.m.get(), &q); }

  // When it was asked since the restart (once for both families).
  std::vector<int32_t> Asked() {
    std::vector<int32_t> times;
    for (const SentPacket* p : h.SendsAsking("Alpha._ventora._tcp.local.", kDNSType_SRV, mark))
      if (times.empty() || times.back() != TimeDiff(p->time, restarted)) times.push_back(TimeDiff(p->time, restarted));
    return times;
  }
};

// After an interface change restarts a question that already has a unique
// answer, the 4 s and 16 s steps of its back-off are skipped.
TEST(QuerySchedule, UniquelyAnsweredQuestionSkipsFourAndSixteenSecondSteps) {
  RestartedQuestion t;
  t.h.Advance(40000);
  // A fresh question would be asked at 0, 1000, 3000, 7000, 15000 and 31000; here the rounds at
  // 3000 and 15000 are absent.
  EXPECT_EQ(t.Asked(), (std::vector<int32_t>{0, 1000, 7000, 31000}));
}

// The refresh queries of a cached answer go out even at a step that the
// question skips for itself: otherwise the record would be given up as
// unanswered although its holder was never asked.
TEST(QuerySchedule, RefreshQueriesGoOutAtStepsTheQuestionSkips) {
  RestartedQuestion t;
  // Its holder now gives it 20 s: refreshes fall due from 16 s on, within
  // the question's skipped 16 s step.
  t.h.Inject(TestPacket(true).Answer(*t.srv, 20).Wire(), IPv4(10, 77, 0, 2));
  // 19900 ms reaches the 19 s refresh but stops before the 31000 round.
  t.h.Advance(19900);
  const std::vector<int32_t> times = t.Asked();
  ASSERT_EQ(times.size(), 7u);
  // Three schedule rounds (0, 1000, 7000) plus four refreshes make seven. Each refresh must fall
  // within 800 ms after its due time.
  EXPECT_EQ(std::vector<int32_t>(times.begin(), times.begin() + 3), (std::vector<int32_t>{0, 1000, 7000}));
  for (int i = 0; i < 4; i++) {
    EXPECT_GE(times[3 + i], 16000 + 1000 * i) << "refresh " << i;
    EXPECT_LE(times[3 + i], 16800 + 1000 * i) << "refresh " << i;
  }
}

}  // namespace
