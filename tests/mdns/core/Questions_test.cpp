/*
 * Tests how the core starts, stops, deduplicates, browses and resolves questions, driven through
 * CoreHarness on a virtual clock. Recorder gets each callback through the question's Context and
 * stores the record's name, type and added flag. ResolveResult counts resolve callbacks and keeps
 * a copy of the ServiceInfo from the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"

namespace {

struct Event {
  std::string name;
  uint16_t type;
  int added;
};

struct Recorder {
  std::vector<Event> events;
  static void Callback(mDNS*, MulticastQuestion* q, const ResourceRecord* rr, int added) {
    // Context must point to a Recorder, which InitQuestion arranges.
    auto* self = static_cast<Recorder*>(q->Context);
    self->events.push_back({NameText(rr->name), rr->rrtype, added});
  }
};

void InitQuestion(MulticastQuestion* q, const char* name, uint16_t type, Recorder* rec,
                  mDNSInterfaceID id = mDNSInterface_Any) {
  *q = MulticastQuestion{};
  q->InterfaceID = id;
  q->qname = Name(name);
  q->qtype = type;
  q->qclass = kDNSClass_IN;
  q->Callback = Recorder::Callback;
  q->Context = rec;
}

TEST(Questions, StartRefusals) {
  // Zero cache slots gives the core a null cache, so any start is refused.
  CoreHarness noCache(1000, 0);
  MulticastQuestion q;
  Recorder rec;
  InitQuestion(&q, "a.local.", kDNSType_A, &rec);
  EXPECT_EQ(mDNS_StartQuery(noCache.m.get(), &q), kDNSStatusNoCache);

  CoreHarness h;
  // No interface with this ID was added, so the interface is rejected.
  InitQuestion(&q, "a.local.", kDNSType_A, &rec, reinterpret_cast<mDNSInterfaceID>(0x1234));
  EXPECT_EQ(mDNS_StartQuery(h.m.get(), &q), kDNSStatusBadInterface);
  InitQuestion(&q, "a.local.", kDNSType_A, &rec);
  ASSERT_EQ(mDNS_StartQuery(h.m.get(), &q), 0);
  // Starting the same question twice is refused, and a second stop finds no question to stop.
  EXPECT_EQ(mDNS_StartQuery(h.m.get(), &q), kDNSStatusAlreadyRegistered);
  EXPECT_EQ(mDNS_StopQuery(h.m.get(), &q), 0);
  EXPECT_EQ(mDNS_StopQuery(h.m.get(), &q), kDNSStatusBadReference);
}

TEST(Questions, DuplicateSendsNothingAndInheritsScheduleWhenFirstStops) {
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  Recorder rec;
  MulticastQuestion q1, q2;
  InitQuestion(&q1, "_ventora._tcp.local.", kDNSType_PTR, &rec);
  InitQuestion(&q2, "_ventora._tcp.local.", kDNSType_PTR, &rec);
  ASSERT_EQ(mDNS_StartQuery(h.m.get(), &q1), 0);
  ASSERT_EQ(mDNS_StartQuery(h.m.get(), &q2), 0);
  // q2 is linked to q1 as a duplicate, so only q1 is asked on the wire.
  EXPECT_EQ(q2.DuplicateOf, &q1);
  h.Advance(10000);
  // One question in every packet, never two copies.
  for (const SentPacket* p : h.SendsAsking("_ventora._tcp.local.", kDNSType_PTR))
    EXPECT_EQ(Parse(h.m.get(), p->bytes).questions.size(), 1u);
  // Stopping q1 must pass its timing on to q2 rather than restart it, so the values are saved
  // before the stop.
  int32_t interval = q1.QueryInterval;
  int32_t last = q1.LastQTime;
  ASSERT_EQ(mDNS_StopQuery(h.m.get(), &q1), 0);
  EXPECT_EQ(q2.DuplicateOf, nullptr);
  EXPECT_EQ(q2.QueryInterval, interval);
  EXPECT_EQ(q2.LastQTime, last);
  size_t before = h.SendsAsking("_ventora._tcp.local.", kDNSType_PTR).size();
  h.Advance(20000);
  EXPECT_GT(h.SendsAsking("_ventora._tcp.local.", kDNSType_PTR).size(), before);
  mDNS_StopQuery(h.m.get(), &q2);
}

TEST(Questions, BrowseReportsInstancesFromCacheAndFromThePacket) {
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  auto ptr1 = PTRRecord("_ventora._tcp.local.", "Alpha._ventora._tcp.local.");
  // The PTR is cached before the browse exists, so the first event comes from the cache within 10
  // ms.
  h.Inject(TestPacket(true).Answer(*ptr1).Wire(), IPv4(10, 77, 0, 2));

  Recorder rec;
  MulticastQuestion q;
  DomainName type = Name("_ventora._tcp."), domain = Name("local.");
  ASSERT_EQ(mDNS_BeginBrowse(h.m.get(), &q, &type, &domain, mDNSInterface_Any, false, Recorder::Callback, &rec), 0);
  h.Advance(10);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].added, 1);

  auto ptr2 = PTRRecord("_ventora._tcp.local.", "Beta._ventora._tcp.local.");
  h.Inject(TestPacket(true).Answer(*ptr2).Wire(), IPv4(10, 77, 0, 3));
  // The second PTR arrives while the browse runs and is reported straight away during Inject.
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].added, 1);
  EXPECT_EQ(q.CurrentAnswers, 2u);

  // A service type without its leading underscore is refused with kDNSStatusBadParam.
  DomainName bad = Name("ventora._tcp.");
  MulticastQuestion q2;
  EXPECT_EQ(mDNS_BeginBrowse(h.m.get(), &q2, &bad, &domain, mDNSInterface_Any, false, Recorder::Callback, &rec),
            kDNSStatusBadParam);
  mDNS_StopQuery(h.m.get(), &q);
}

struct ResolveResult {
  int calls = 0;
  ServiceInfo info{};
  static void Callback(mDNS*, ServiceInfoQuery* query) {
    auto* self = static_cast<ResolveResult*>(query->Context);
    self->calls++;
    self->info = *query->info;
  }
};

TEST(Questions, ResolveReachesAddressPortAndText) {
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  auto info = std::make_unique<ServiceInfo>();
  info->name = Name("Alpha._ventora._tcp.local.");
  info->InterfaceID = mDNSInterface_Any;
  ResolveResult result;
  auto query = std::make_unique<ServiceInfoQuery>();
  ASSERT_EQ(mDNS_BeginServiceResolve(h.m.get(), query.get(), info.get(), ResolveResult::Callback, &result), 0);
  h.Advance(5);

  auto srv = SRVRecord("Alpha._ventora._tcp.local.", "alpha.local.", 5009);
  // The explicit length of 8 keeps the length byte plus the seven characters after it, which is
  // the TXTlen checked later.
  auto txt = TXTRecord("Alpha._ventora._tcp.local.", std::string("\x07syAP=102", 8));
  h.Inject(TestPacket(true).Answer(*srv).Answer(*txt).Wire(), IPv4(10, 77, 0, 2));
  EXPECT_EQ(query->GotSRV, 1);
  EXPECT_EQ(query->GotTXT, 1);
  // SRV and TXT alone make no callback; the resolve reports only once an address is known.
  EXPECT_EQ(result.calls, 0);
  EXPECT_EQ(NameText(&query->qAv4.qname), "alpha.local.");
  // A nonnegative QueryInterval shows the address question has started on the SRV target.
  EXPECT_GE(query->qAv4.QueryInterval, 0);
  h.Advance(1000);

  auto a = ARecord("alpha.local.", IPv4(10, 77, 0, 2));
  h.Inject(TestPacket(true).Answer(*a).Wire(), IPv4(10, 77, 0, 2));
  ASSERT_EQ(result.calls, 1);
  EXPECT_EQ(result.info.ip.type, kCoreAddrType_IPv4);
  EXPECT_EQ(result.info.ip.ip[3], 2);
  const uint8_t* port = reinterpret_cast<const uint8_t*>(&result.info.port);
  // The port is read back big-endian, matching how SRVRecord stored it.
  EXPECT_EQ(port[0] << 8 | port[1], 5009);
  EXPECT_EQ(result.info.TXTlen, 8);

  // A new target restarts the address questions for that host.
  auto srv2 = SRVRecord("Alpha._ventora._tcp.local.", "alpha-2.local.", 5009);
  h.Advance(2000);
  h.Inject(TestPacket(true).Answer(*srv2).Wire(), IPv4(10, 77, 0, 2));
  EXPECT_EQ(NameText(&query->qAv4.qname), "alpha-2.local.");
  // The new target drops the address got for the old one.
  EXPECT_EQ(query->GotADD, 0);

  mDNS_EndServiceResolve(h.m.get(), query.get());
  // After the resolve ends, its questions show a negative QueryInterval.
  EXPECT_LT(query->qSRV.QueryInterval, 0);
  EXPECT_LT(query->qAv4.QueryInterval, 0);
}

// A long service text is kept whole, up to what one packet can carry.
TEST(Questions, ResolveKeepsTextsUpToThePacketLimit) {
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  auto info = std::make_unique<ServiceInfo>();
  info->name = Name("Alpha._ventora._tcp.local.");
  ResolveResult result;
  auto query = std::make_unique<ServiceInfoQuery>();
  ASSERT_EQ(mDNS_BeginServiceResolve(h.m.get(), query.get(), info.get(), ResolveResult::Callback, &result), 0);
  h.Advance(5);
  std::string big;
  while (big.size() < 8800) big += std::string(1, '\x3F') + std::string(63, 'x');
  auto txt = TXTRecord("Alpha._ventora._tcp.local.", big);
  h.Inject(TestPacket(true).Answer(*txt).Wire(), IPv4(10, 77, 0, 2));
  EXPECT_EQ(query->GotTXT, 1);
  // All 8832 bytes reach the ServiceInfo, not just a prefix.
  EXPECT_EQ(info->TXTlen, big.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info->TXTinfo), info->TXTlen), big);
  mDNS_EndServiceResolve(h.m.get(), query.get());
}

}  // namespace
