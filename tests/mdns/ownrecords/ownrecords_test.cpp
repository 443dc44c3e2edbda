// Own records over the fake platform: probing, announcing, answering,
// conflicts and goodbyes, tick by tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mdns/core/FakePlatform.h"

namespace {

// Collects every status code an AuthRecord's callback delivers, in order. MakePTR and MakeA pass
// the Outcome as the record's context, and Callback casts RecordContext back to it.
struct Outcome {
  std::vector<StatusCode> results;
  static void Callback(mDNS*, AuthRecord* rr, StatusCode result) {
    static_cast<Outcome*>(rr->RecordContext)->results.push_back(result);
  }
};

// Sets up a shared PTR on any interface (default TTL 4500). Name and target are parsed into the
// record's own storage. A reused AuthRecord is passed through this again before each new
// registration.
void MakePTR(AuthRecord* rr, Outcome* out, const char* name, const char* target, uint32_t ttl = 4500) {
  mDNS_SetupResourceRecord(rr, mDNSInterface_Any, kDNSType_PTR, ttl, kDNSRecordTypeShared, Outcome::Callback, out);
  NameFromDottedText(&rr->namestorage, name);
  NameFromDottedText(&rr->rdatastorage.u.name, target);
}

// Sets up an A record, unique unless told otherwise, with TTL 120. The four address bytes are
// copied straight into the record's rdata.
void MakeA(AuthRecord* rr, Outcome* out, const char* name, CoreAddress addr, uint8_t type = kDNSRecordTypeUnique) {
  mDNS_SetupResourceRecord(rr, mDNSInterface_Any, kDNSType_A, 120, type, Outcome::Callback, out);
  NameFromDottedText(&rr->namestorage, name);
  std::memcpy(rr->rdatastorage.u.ipv4, addr.ip, 4);
}

// Reads a big-endian 16-bit section count from the DNS header. Bytes 4 to 11 hold the question,
// answer, authority and additional counts. Index 2 reads bytes 8 and 9, so 0x00,0x01 gives one
// authority record.
uint16_t HeaderCount(const SentPacket& p, int index) {
  return static_cast<uint16_t>(p.bytes[4 + 2 * index] << 8 | p.bytes[5 + 2 * index]);
}

// One sent packet, timed from a reference clock value. raw points into platform.sent, so it stays
// usable only until that vector grows.
struct Sent {
  int32_t offset;  // from the registration
  bool response;
  ParsedPacket parsed;
  const SentPacket* raw;
};

// Parses each packet sent from index from onward. The response flag is the top bit of the first
// flags byte (the QR bit), and offset is the send time minus t0.
std::vector<Sent> SentSince(CoreHarness& h, size_t from, int32_t t0) {
  std::vector<Sent> out;
  for (size_t i = from; i < h.platform.sent.size(); i++) {
    const SentPacket& p = h.platform.sent[i];
    ParsedPacket parsed = Parse(h.m.get(), p.bytes);
    out.push_back({TimeDiff(p.time, t0), (parsed.flags0 & 0x80) != 0, parsed, &p});
  }
  return out;
}

// Records are declared before the harness so that they outlive its close.
TEST(OwnRecords, UniqueRecordProbesThreeTimesThenAnnounces) {
  Outcome out;
  AuthRecord a;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  // The mark below is taken after the interface has had 5 s, so only traffic that follows the
  // registration is examined.
  h.Advance(5000);
  size_t mark = h.platform.sent.size();
  const int32_t t0 = h.platform.clock;
  MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
  ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
  // A unique record reports nothing at registration; its callback waits for probing to finish.
  EXPECT_TRUE(out.results.empty());  // not until the probes have passed
  h.Advance(10000);
  std::vector<Sent> sent = SentSince(h, mark, t0);

  std::vector<int32_t> probeTimes, announceTimes;
  for (const Sent& s : sent) {
    if (!s.response) {
      ASSERT_EQ(s.parsed.questions.size(), 1u);
      EXPECT_EQ(s.parsed.questions[0].name, "station.local.");
      EXPECT_EQ(s.parsed.questions[0].qtype, kDNSQType_ANY);
      // Index 2 is the authority count: each probe carries the record it proposes.
      EXPECT_EQ(HeaderCount(*s.raw, 2), 1) << "the proposed record goes as an authority";
      const bool qu = (s.parsed.questions[0].qclass & kDNSQClass_UnicastResponse) != 0;
      // Probes 0 and 1 must carry the unicast-response bit in qclass, and probe 2 must not.
      EXPECT_EQ(qu, probeTimes.size() < 2) << "only the first two probes ask for unicast";
      probeTimes.push_back(s.offset);
    } else {
      ASSERT_EQ(s.parsed.answers.size(), 1u);
      EXPECT_EQ(s.parsed.answers[0].name, "station.local.");
      EXPECT_EQ(s.parsed.answers[0].ttl, 120u);
      announceTimes.push_back(s.offset);
    }
  }
  ASSERT_EQ(probeTimes.size(), 3u);
  // Worked timeline: a first probe at 250 gives probes at 250, 500 and 750, a first announcement
  // at 1000, then 2000 and 4000.
  EXPECT_LE(probeTimes[0], 250);
  EXPECT_EQ(probeTimes[1] - probeTimes[0], 250);
  EXPECT_EQ(probeTimes[2] - probeTimes[1], 250);
  ASSERT_GE(announceTimes.size(), 3u);
  EXPECT_EQ(announceTimes[0] - probeTimes[2], 250);
  // The gaps between announcements double.
  EXPECT_EQ(announceTimes[1] - announceTimes[0], 1000);
  EXPECT_EQ(announceTimes[2] - announceTimes[1], 2000);
  // Exactly one callback, status 0, once the third probe has gone unanswered; the record type then
  // moves from unique to verified.
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0}));
  EXPECT_EQ(a.resrec.RecordType, kDNSRecordTypeVerified);
  mDNS_Deregister(h.m.get(), &a);
}

TEST(OwnRecords, SharedRecordIsRegisteredAtOnceAndAnnouncedWithoutProbes) {
  Outcome out;
  AuthRecord ptr;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  size_t mark = h.platform.sent.size();
  const int32_t t0 = h.platform.clock;
  MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
  ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
  // A shared record is reported as registered synchronously, before any packet is sent.
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0}));
  h.Advance(4000);
  std::vector<Sent> sent = SentSince(h, mark, t0);
  ASSERT_GE(sent.size(), 2u);
  for (const Sent& s : sent) EXPECT_TRUE(s.response);
  // The common pause, then as long as a unique companion's three probes
  // would take, then half its interval.
  EXPECT_EQ(sent[0].offset, 250 + 750 + 250);
  EXPECT_EQ(sent[0].parsed.answers[0].name, "_ventora._tcp.local.");
  EXPECT_EQ(sent[0].parsed.answers[0].ttl, 4500u);
  EXPECT_EQ(sent[1].offset - sent[0].offset, 1000);
  mDNS_Deregister(h.m.get(), &ptr);
}

TEST(OwnRecords, ConflictWhileProbingGivesUpTheName) {
  Outcome out, out2;
  AuthRecord a, b;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
  ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
  // 300 ms is enough for the first probe, which goes out within 250 ms.
  h.Advance(300);  // one probe out
  auto theirs = ARecord("station.local.", IPv4(10, 77, 0, 9));
  // A response from another host with different rdata for the same name.
  h.Inject(TestPacket(true).Answer(*theirs).Wire(), IPv4(10, 77, 0, 9));
  // The conflict is reported during Inject itself, and the record is unlinked from the core's list
  // at once.
  EXPECT_EQ(out.results, (std::vector<StatusCode>{kDNSStatusNameConflict}));
  EXPECT_EQ(h.m->ResourceRecords, nullptr);
  size_t mark = h.platform.sent.size();
  h.Advance(5000);
  // After the conflict, nothing probes that name again.
  EXPECT_TRUE(h.SendsAsking("station.local.", kDNSQType_ANY, mark).empty());
  EXPECT_EQ(h.m->NumFailedProbes, 1u);
  // Our own record echoed back is no conflict.
  MakeA(&b, &out2, "other.local.", IPv4(10, 77, 0, 1));
  ASSERT_EQ(mDNS_Register(h.m.get(), &b), 0);
  h.Advance(300);
  auto echo = ARecord("other.local.", IPv4(10, 77, 0, 1));
  h.Inject(TestPacket(true).Answer(*echo).Wire(), IPv4(10, 77, 0, 1));
  h.Advance(2000);
  EXPECT_EQ(out2.results, (std::vector<StatusCode>{0}));
  mDNS_Deregister(h.m.get(), &b);
}

TEST(OwnRecords, RepeatedConflictsHoldProbing) {
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  auto theirs = ARecord("station.local.", IPv4(10, 77, 0, 9));
  Outcome out;
  AuthRecord a;
  // The same AuthRecord is reused each round; each conflict unlinks it, so registering it again is
  // accepted. No time passes between rounds.
  for (int i = 0; i < 15; i++) {
    out.results.clear();
    MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
    ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
    h.Inject(TestPacket(true).Answer(*theirs).Wire(), IPv4(10, 77, 0, 9));
    ASSERT_EQ(out.results, (std::vector<StatusCode>{kDNSStatusNameConflict}));
  }
  EXPECT_EQ(h.m->NumFailedProbes, 15u);
  // The next record's first probe waits out the 5 s hold.
  const int32_t t0 = h.platform.clock;
  size_t mark = h.platform.sent.size();
  out.results.clear();
  MakeA(&a, &out, "station-2.local.", IPv4(10, 77, 0, 1));
  ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
  h.Advance(8000);
  std::vector<const SentPacket*> probes = h.SendsAsking("station-2.local.", kDNSQType_ANY, mark);
  ASSERT_FALSE(probes.empty());
  // With 15 failed probes counted, the next record's first probe comes no sooner than 5000 ms
  // after registration.
  EXPECT_GE(TimeDiff(probes[0]->time, t0), 5000);
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0}));
  mDNS_Deregister(h.m.get(), &a);
}

TEST(OwnRecords, GoodbyeOnDeregistration) {
  Outcome out;
  AuthRecord ptr;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");

  // Never announced: it goes at once and silently.
  ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
  size_t mark = h.platform.sent.size();
  // Deregistered before any announcement: both callbacks arrive during the call, and no goodbye is
  // sent in the next 3 s.
  ASSERT_EQ(mDNS_Deregister(h.m.get(), &ptr), 0);
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0, kDNSStatusMemFree}));
  h.Advance(3000);
  EXPECT_EQ(h.platform.sent.size(), mark);

  // Announced: a TTL-0 copy goes out within 100 ms and only then is it free.
  out.results.clear();
  // Re-initialised so the reused record registers as new.
  MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
  ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
  // 3 s covers the first announcement at 1250 ms, so the record now counts as announced.
  h.Advance(3000);
  mark = h.platform.sent.size();
  const int32_t t0 = h.platform.clock;
  ASSERT_EQ(mDNS_Deregister(h.m.get(), &ptr), 0);
  // Only the registration result so far; MemFree waits for the goodbye packet.
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0}));
  h.Advance(1000);
  std::vector<Sent> sent = SentSince(h, mark, t0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_LE(sent[0].offset, 100);
  ASSERT_EQ(sent[0].parsed.answers.size(), 1u);
  // The goodbye is the record with TTL 0.
  EXPECT_EQ(sent[0].parsed.answers[0].ttl, 0u);
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0, kDNSStatusMemFree}));
  EXPECT_EQ(h.m->ResourceRecords, nullptr);
  // Once freed, the record is unknown to the core.
  EXPECT_EQ(mDNS_Deregister(h.m.get(), &ptr), kDNSStatusBadReference);
}

TEST(OwnRecords, CloseSaysGoodbye) {
  Outcome out;
  AuthRecord ptr;
  // Declared outside the block so the count and the copied packets outlive the harness.
  size_t before;
  std::vector<SentPacket> sent;
  {
    CoreHarness h;
    ASSERT_EQ(h.AddEth0(), 0);
    h.Advance(5000);
    MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
    ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
    h.Advance(3000);
    before = h.platform.sent.size();
    mDNS_Close(h.m.get());
    // The packets are copied out while the harness still exists.
    sent = h.platform.sent;
    // The core is set up again on the same platform and storage before the harness goes out of
    // scope at the closing brace.
    mDNS_SetUpCore(h.m.get(), &h.platform, h.storage.data(), CoreHarness::kCacheSlots, false, nullptr, nullptr);
  }
  // The close sent exactly one packet (the goodbye), and it delivered MemFree.
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0, kDNSStatusMemFree}));
}

// Queries for a record we hold, in the forms other hosts send them.
TEST(OwnRecords, AnswersQueries) {
  // One way of asking: the UDP source port, whether the unicast-response bit is set, whether the
  // query carries our record as a known answer, and which kinds of reply are expected.
  struct Case {
    const char* what;
    uint16_t srcport;
    bool qu;
    bool knownAnswer;
    bool expectMulticast;
    bool expectUnicast;
  };
  const Case cases[] = {
      {"multicast", 5353, false, false, true, false},
      {"known answer suppresses", 5353, false, true, false, false},
      {"unicast-response bit", 5353, true, false, false, true},
      {"legacy resolver", 40000, false, false, false, true},
  };
  // Each case gets its own harness and record, so no state carries between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome out;
    AuthRecord ptr;
    CoreHarness h;
    ASSERT_EQ(h.AddEth0(), 0);
    h.Advance(5000);
    MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
    ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
    // 60 s leaves the announcement series behind, so later sends are replies to this query.
    h.Advance(60000);  // announcements over
    size_t mark = h.platform.sent.size();
    const int32_t t0 = h.platform.clock;
    TestPacket q(false);
    // A recognisable id, checked for echo in the legacy case.
    q.msg.h.id = {{0x12, 0x34}};
    q.Question("_ventora._tcp.local.", kDNSType_PTR,
               static_cast<uint16_t>(kDNSClass_IN | (c.qu ? kDNSQClass_UnicastResponse : 0)));
    auto known = PTRRecord("_ventora._tcp.local.", "Desk._ventora._tcp.local.", 4500);
    // The known answer carries the full TTL 4500, enough to suppress a multicast reply.
    if (c.knownAnswer) q.Answer(*known);
    const CoreAddress asker = IPv4(10, 77, 0, 9);
    // A source port other than 5353, as in the legacy case, marks a one-shot resolver.
    h.Inject(q.Wire(), asker, c.srcport);
    h.Advance(1000);
    std::vector<Sent> sent = SentSince(h, mark, t0);
    std::vector<Sent> mcast, ucast;
    for (const Sent& s : sent) {
      // Only responses are sorted, by destination: to the multicast group or to the asker.
      if (!s.response) continue;
      (IsMulticastGroupAddress(&s.raw->dst) ? mcast : ucast).push_back(s);
    }
    ASSERT_EQ(mcast.size(), c.expectMulticast ? 1u : 0u);
    ASSERT_EQ(ucast.size(), c.expectUnicast ? 1u : 0u);
    if (c.expectMulticast) {
      EXPECT_GE(mcast[0].offset, 20);  // a shared answer waits 20-120 ms
      EXPECT_LE(mcast[0].offset, 120);
      ASSERT_EQ(mcast[0].parsed.answers.size(), 1u);
      EXPECT_EQ(mcast[0].parsed.answers[0].ttl, 4500u);
    }
    if (c.expectUnicast) {
      const Sent& u = ucast[0];
      // A unicast reply goes without the 20-120 ms delay.
      EXPECT_EQ(u.offset, 0);
      EXPECT_TRUE(AddressesEqual(&u.raw->dst, &asker));
      EXPECT_EQ(u.raw->port, c.srcport);
      ASSERT_EQ(u.parsed.answers.size(), 1u);
      // A legacy reply echoes the id and question and caps the TTL at 10. A reply to port 5353 has
      // id 0 and the full TTL.
      if (c.srcport != 5353) {
        EXPECT_EQ(u.parsed.id, 0x1234);
        EXPECT_EQ(u.parsed.questions.size(), 1u);
        EXPECT_EQ(u.parsed.answers[0].ttl, 10u);
      } else {
        EXPECT_EQ(u.parsed.id, 0);
        EXPECT_EQ(u.parsed.answers[0].ttl, 4500u);
      }
    }
    mDNS_Deregister(h.m.get(), &ptr);
    h.Advance(1000);
  }
}

TEST(OwnRecords, RegistrationErrors) {
  Outcome out, out2;
  AuthRecord a, twin;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
  // A TTL of 0 is refused as a bad parameter.
  a.resrec.rroriginalttl = 0;
  EXPECT_EQ(mDNS_Register(h.m.get(), &a), kDNSStatusBadParam);
  MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
  // An interface id naming no interface is refused as a bad reference.
  a.resrec.InterfaceID = reinterpret_cast<mDNSInterfaceID>(&out);
  EXPECT_EQ(mDNS_Register(h.m.get(), &a), kDNSStatusBadReference);
  MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
  ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
  // Registering a record that is already registered is refused.
  EXPECT_EQ(mDNS_Register(h.m.get(), &a), kDNSStatusAlreadyRegistered);
  // An identical second record waits behind the first and takes its place
  // when the first goes, without anything on the wire changing.
  MakeA(&twin, &out2, "station.local.", IPv4(10, 77, 0, 1));
  ASSERT_EQ(mDNS_Register(h.m.get(), &twin), 0);
  // The identical twin is kept on the duplicates list, not the main list.
  EXPECT_EQ(h.m->DuplicateRecords, &twin);
  h.Advance(3000);
  EXPECT_EQ(twin.resrec.RecordType, kDNSRecordTypeVerified);
  ASSERT_EQ(mDNS_Deregister(h.m.get(), &a), 0);
  // Deregistering the original moves the twin onto the main list.
  EXPECT_EQ(h.m->ResourceRecords, &twin);
  EXPECT_EQ(mDNS_Deregister(h.m.get(), &twin), 0);
  // out may hold 0 before MemFree, so only its last entry is checked.
  EXPECT_TRUE(out.results.size() >= 1 && out.results.back() == kDNSStatusMemFree);
  EXPECT_EQ(out2.results.back(), kDNSStatusMemFree);
}

}  // namespace

namespace {

// A family that appears on an interface hears our records from the start:
// unique ones probe again, shared ones announce again.
TEST(OwnRecords, NewInterfaceRestartsProbingAndAnnouncing) {
  Outcome out;
  AuthRecord ptr, a;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
  MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
  ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
  ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
  // 300 s, after which a further 10 s with no sends shows the core is quiet.
  h.Advance(300000);  // every announcement over
  size_t mark = h.platform.sent.size();
  h.Advance(10000);
  ASSERT_EQ(h.platform.sent.size(), mark);

  // A new address family on the interface puts the unique record back to unique during the call.
  ASSERT_EQ(h.AddEth0IPv6(), 0);
  EXPECT_EQ(a.resrec.RecordType, kDNSRecordTypeUnique);
  h.Advance(5000);
  // Three probes on each family: 3 × 2 = 6.
  EXPECT_EQ(h.SendsAsking("station.local.", kDNSQType_ANY, mark).size(), 3u * 2);  // on IPv4 and IPv6
  bool announcedPTR = false;
  for (size_t i = mark; i < h.platform.sent.size(); i++)
    for (const ParsedRecord& r : Parse(h.m.get(), h.platform.sent[i].bytes).answers)
      announcedPTR = announcedPTR || (r.rrtype == kDNSType_PTR && r.ttl == 4500);
  EXPECT_TRUE(announcedPTR);
  EXPECT_EQ(a.resrec.RecordType, kDNSRecordTypeVerified);
  mDNS_Deregister(h.m.get(), &ptr);
  mDNS_Deregister(h.m.get(), &a);
  h.Advance(1000);
}

}  // namespace

namespace {

// Two hosts probe for one name at once: the later rdata wins.
TEST(OwnRecords, SimultaneousProbesBreakTheTie) {
  struct Case {
    uint8_t ours, theirs;
    bool weLose;
  };
  for (Case c : {Case{2, 1, false}, Case{1, 2, true}}) {
    SCOPED_TRACE(c.ours);
    Outcome out;
    AuthRecord a;
    CoreHarness h;
    ASSERT_EQ(h.AddEth0(), 0);
    h.Advance(5000);
    MakeA(&a, &out, "station.local.", IPv4(10, 0, 0, c.ours));
    ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
    h.Advance(300);
    auto proposal = ARecord("station.local.", IPv4(10, 0, 0, c.theirs));
    TestPacket probe(false);
    probe.Question("station.local.", kDNSQType_ANY);
    // The competing proposal goes in the authority section with TTL 120, as a probe's does.
    probe.ptr = PutResourceRecordTTL(&probe.msg, probe.ptr, &probe.msg.h.numAuthorities, proposal->rr(), 120,
                                     probe.msg.data + AbsoluteMaxDNSMessageData);
    h.Inject(probe.Wire(), IPv4(10, 77, 0, 9));
    h.Advance(3000);
    if (c.weLose) {
      EXPECT_EQ(out.results, (std::vector<StatusCode>{kDNSStatusNameConflict}));
    } else {
      EXPECT_EQ(out.results, (std::vector<StatusCode>{0}));
      // Only the winner still holds a registration to remove; the loser's was dropped on conflict.
      mDNS_Deregister(h.m.get(), &a);
    }
  }
}

// Another responder's identical answer cancels ours; one that asserts a
// different unique record defeats our verified one.
TEST(OwnRecords, ResponsesFromOthersSuppressOrDefeatOurs) {
  Outcome out;
  AuthRecord ptr, a;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
  ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
  h.Advance(60000);
  size_t mark = h.platform.sent.size();
  TestPacket q(false);
  q.Question("_ventora._tcp.local.", kDNSType_PTR);
  h.Inject(q.Wire(), IPv4(10, 77, 0, 9));
  auto same = PTRRecord("_ventora._tcp.local.", "Desk._ventora._tcp.local.", 4500);
  // Another host's identical answer arrives before our delayed multicast reply would go, and that
  // reply is cancelled.
  h.Inject(TestPacket(true).Answer(*same).Wire(), IPv4(10, 77, 0, 8));
  h.Advance(1000);
  EXPECT_EQ(h.platform.sent.size(), mark);

  MakeA(&a, &out, "station.local.", IPv4(10, 77, 0, 1));
  out.results.clear();
  ASSERT_EQ(mDNS_Register(h.m.get(), &a), 0);
  h.Advance(5000);
  ASSERT_EQ(a.resrec.RecordType, kDNSRecordTypeVerified);
  // A held name is probed again (four times); a second claim while it
  // probes takes it away.
  auto theirs = ARecord("station.local.", IPv4(10, 77, 0, 9));  // with the cache-flush bit
  mark = h.platform.sent.size();
  // A conflicting answer sends the verified record back to unique during Inject. The callback is
  // not called yet.
  h.Inject(TestPacket(true).Answer(*theirs).Wire(), IPv4(10, 77, 0, 9));
  EXPECT_EQ(a.resrec.RecordType, kDNSRecordTypeUnique);
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0}));
  // 600 ms is enough for the renewed probing to put at least one probe on the wire.
  h.Advance(600);
  EXPECT_FALSE(h.SendsAsking("station.local.", kDNSQType_ANY, mark).empty());
  // A second claim while probing ends in a name conflict.
  h.Inject(TestPacket(true).Answer(*theirs).Wire(), IPv4(10, 77, 0, 9));
  EXPECT_EQ(out.results, (std::vector<StatusCode>{0, kDNSStatusNameConflict}));
  mDNS_Deregister(h.m.get(), &ptr);
  h.Advance(1000);
}

}  // namespace

namespace {

// Collects the name of every ANY-type question (the kind probes ask) in packets sent from index
// from.
std::vector<std::string> ProbedNames(CoreHarness& h, size_t from) {
  std::vector<std::string> out;
  for (size_t i = from; i < h.platform.sent.size(); i++)
    for (const ParsedQuestion& q : Parse(h.m.get(), h.platform.sent[i].bytes).questions)
      if (q.qtype == kDNSQType_ANY) out.push_back(q.name);
  return out;
}

// The host label is changed under the core lock, and the full host name is rebuilt from it.
void SetHostLabel(mDNS* m, const char* label) {
  mDNS_Lock(m);
  TextToHostLabel(label, &m->HostLabel);
  mDNS_SetFQDN(m);
  mDNS_Unlock(m);
}

TEST(HostRecords, NothingIsPublishedWithoutTheAdvertiseFlag) {
  CoreHarness h;
  SetHostLabel(h.m.get(), "station");
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  EXPECT_EQ(h.m->ResourceRecords, nullptr);
  TestPacket q(false);
  q.Question("station.local.", kDNSType_A);
  h.Inject(q.Wire(), IPv4(10, 77, 0, 9), 40000);
  h.Advance(2000);
  // Nothing at all was sent, not even probes or a reply to the legacy query.
  EXPECT_TRUE(h.platform.sent.empty());
}

TEST(HostRecords, AdvertisedInterfaceProbesItsNameAndRenamesAfterAConflict) {
  CoreHarness h;
  h.m->AdvertiseLocalAddresses = true;
  SetHostLabel(h.m.get(), "station");
  ASSERT_EQ(h.AddEth0(), 0);
  // Adding an advertised interface registers its address records at once.
  ASSERT_EQ(h.m->ResourceRecords, &h.eth0.RR_A);
  EXPECT_EQ(NameText(h.eth0.RR_PTR.resrec.name), "1.0.77.10.in-addr.arpa.");
  EXPECT_EQ(NameText(&h.eth0.RR_PTR.resrec.rdata->u.name), "station.local.");
  h.Advance(300);
  auto theirs = ARecord("station.local.", IPv4(10, 77, 0, 9));
  size_t mark = h.platform.sent.size();
  h.Inject(TestPacket(true).Answer(*theirs).Wire(), IPv4(10, 77, 0, 9));
  // The conflict renames the host during Inject. The label is length-prefixed: c[0] holds the
  // length and the text follows.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.m->HostLabel.c + 1), h.m->HostLabel.c[0]), "station-2");
  // The reverse record's target follows the rename.
  EXPECT_EQ(NameText(&h.eth0.RR_PTR.resrec.rdata->u.name), "station-2.local.");
  h.Advance(5000);
  std::vector<std::string> probed = ProbedNames(h, mark);
  EXPECT_EQ(std::count(probed.begin(), probed.end(), "station-2.local."), 3);
  EXPECT_EQ(std::count(probed.begin(), probed.end(), "station.local."), 0);
  EXPECT_EQ(h.eth0.RR_A.resrec.RecordType, kDNSRecordTypeVerified);

  // The verified name answers a legacy query for it.
  mark = h.platform.sent.size();
  TestPacket q(false);
  q.Question("station-2.local.", kDNSType_A);
  h.Inject(q.Wire(), IPv4(10, 77, 0, 9), 40000);
  // The legacy query is answered during Inject, with no time advanced.
  ASSERT_EQ(h.platform.sent.size(), mark + 1);
  EXPECT_EQ(h.platform.sent.back().port, 40000);
  mDNS_RemoveInterface(h.m.get(), &h.eth0);
  // Removing the interface removes the records it registered.
  EXPECT_EQ(h.m->ResourceRecords, nullptr);
}

// The host hears its own probes and announcements back (multicast loops
// back, and every socket on 5353 sees the group). Its records under the host
// name differ in type and data (A, AAAA, HINFO), which must not count as
// another host claiming the name.
TEST(HostRecords, OwnPacketsHeardBackAreNoConflict) {
  CoreHarness h;
  h.m->AdvertiseLocalAddresses = true;
  SetHostLabel(h.m.get(), "station");
  ASSERT_EQ(h.AddEth0(), 0);
  ASSERT_EQ(h.AddEth0IPv6(), 0);
  h.Advance(5000);
  ASSERT_EQ(h.eth0.RR_A.resrec.RecordType, kDNSRecordTypeVerified);
  ASSERT_EQ(h.eth0v6.RR_A.resrec.RecordType, kDNSRecordTypeVerified);
  // A copy, because replaying adds to platform.sent and would disturb a loop over it.
  const std::vector<SentPacket> ours = h.platform.sent;
  ASSERT_FALSE(ours.empty());
  const size_t mark = h.platform.sent.size();
  // Every packet is replayed as if from our own address.
  for (const SentPacket& p : ours) h.Inject(p.bytes, IPv4(10, 77, 0, 1));
  h.Advance(5000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.m->HostLabel.c + 1), h.m->HostLabel.c[0]), "station");
  EXPECT_EQ(h.eth0.RR_A.resrec.RecordType, kDNSRecordTypeVerified);
  EXPECT_EQ(h.eth0v6.RR_A.resrec.RecordType, kDNSRecordTypeVerified);
  EXPECT_TRUE(ProbedNames(h, mark).empty()) << "nothing is probed again";
  // No replayed packet counted as a failed probe.
  EXPECT_EQ(h.m->NumFailedProbes, 0u);
  mDNS_RemoveInterface(h.m.get(), &h.eth0v6);
  mDNS_RemoveInterface(h.m.get(), &h.eth0);
}

}  // namespace

namespace {

// A query whose second question cannot be read gets no answer, and the
// record it named first still answers the next query.
TEST(OwnRecords, MalformedQueryLeavesNoMarks) {
  Outcome out;
  AuthRecord ptr;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  h.Advance(5000);
  MakePTR(&ptr, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
  ASSERT_EQ(mDNS_Register(h.m.get(), &ptr), 0);
  h.Advance(60000);
  TestPacket bad(false);
  bad.Question("_ventora._tcp.local.", kDNSType_PTR);
  std::vector<uint8_t> wire = bad.Wire();
  // Byte 5 is the low byte of the question count, which now claims two questions.
  wire[5] = 2;              // claims a second question
  // 0xC0 begins a compression pointer whose second byte is absent, so the second question cannot
  // be read.
  wire.push_back(0xC0);     // a compression pointer cut short
  size_t mark = h.platform.sent.size();
  h.Inject(wire, IPv4(10, 77, 0, 9), 40000);
  h.Advance(1000);
  EXPECT_EQ(h.platform.sent.size(), mark);
  TestPacket good(false);
  good.Question("_ventora._tcp.local.", kDNSType_PTR);
  h.Inject(good.Wire(), IPv4(10, 77, 0, 9), 40000);
  // The well-formed legacy query is answered during Inject, one packet.
  EXPECT_EQ(h.platform.sent.size(), mark + 1);
  mDNS_Deregister(h.m.get(), &ptr);
  h.Advance(1000);
}

}  // namespace

namespace {

// Logs each answer's rdata name with its added flag (1 on add, 0 on removal). The rdata is read as
// a name, so this suits PTR answers.
struct Heard {
  std::vector<std::pair<std::string, int>> answers;
  static void Callback(mDNS*, MulticastQuestion* q, const ResourceRecord* rr, int added) {
    static_cast<Heard*>(q->Context)->answers.push_back({NameText(&rr->rdata->u.name), added});
  }
};

// Zeroes the question before filling it in. A failing ASSERT here returns from this helper only.
void StartPTRQuestion(mDNS* m, MulticastQuestion* q, Heard* heard, mDNSInterfaceID id) {
  std::memset(q, 0, sizeof(*q));
  q->InterfaceID = id;
  q->qname = Name("_ventora._tcp.local.");
  q->qtype = kDNSType_PTR;
  q->qclass = kDNSClass_IN;
  q->Callback = Heard::Callback;
  q->Context = heard;
  ASSERT_EQ(mDNS_StartQuery(m, q), 0);
}

// Our own questions hear our own records without the network: a new
// question at once, a local-only one also of records registered later and
// of their removal.
TEST(OwnRecords, OwnQuestionsHearOwnRecords) {
  Outcome out;
  AuthRecord first, second;
  Heard any, local;
  MulticastQuestion qAny, qLocal;
  CoreHarness h;
  ASSERT_EQ(h.AddEth0(), 0);
  MakePTR(&first, &out, "_ventora._tcp.local.", "Desk._ventora._tcp.local.");
  ASSERT_EQ(mDNS_Register(h.m.get(), &first), 0);
  // The record is registered before either question starts.
  h.Advance(100);
  StartPTRQuestion(h.m.get(), &qAny, &any, mDNSInterface_Any);
  StartPTRQuestion(h.m.get(), &qLocal, &local, mDNSInterface_LocalOnly);
  h.Advance(100);
  using Answers = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(any.answers, (Answers{{"Desk._ventora._tcp.local.", 1}}));
  EXPECT_EQ(local.answers, (Answers{{"Desk._ventora._tcp.local.", 1}}));

  MakePTR(&second, &out, "_ventora._tcp.local.", "Hall._ventora._tcp.local.");
  ASSERT_EQ(mDNS_Register(h.m.get(), &second), 0);
  // The second record lives only 10 ms, far less than its first announcement's 1250 ms delay.
  h.Advance(10);
  ASSERT_EQ(mDNS_Deregister(h.m.get(), &second), 0);
  EXPECT_EQ(local.answers, (Answers{{"Desk._ventora._tcp.local.", 1},
                                    {"Hall._ventora._tcp.local.", 1},
                                    {"Hall._ventora._tcp.local.", 0}}));
  // The any-interface question heard neither the add nor the removal.
  EXPECT_EQ(any.answers.size(), 1u);  // others hear of it from the network
  // Questions are stopped before the records and harness go away.
  mDNS_StopQuery(h.m.get(), &qAny);
  mDNS_StopQuery(h.m.get(), &qLocal);
  mDNS_Deregister(h.m.get(), &first);
  h.Advance(1000);
}

}  // namespace
