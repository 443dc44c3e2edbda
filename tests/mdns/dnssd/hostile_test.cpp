// The client layer on a link where other hosts lie or flood: names that are
// not instances of the browsed type, made-up names by the thousand, and
// texts longer than usual.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LayerHarness.h"

namespace {

const char* kBrowseName = "_ventora._tcp.local.";
const CoreAddress kStation = IPv4(10, 77, 0, 2);

std::string Instance(const std::string& label) { return label + "._ventora._tcp.local."; }

std::vector<uint8_t> PTRPacket(const std::string& target, uint32_t ttl) {
  auto ptr = PTRRecord(kBrowseName, target.c_str(), ttl);
  return TestPacket(true).Answer(*ptr).Wire();
}

// One packet of `count` pointers of the type to made-up names, numbered
// from `first`, each with the time to live `ttl` (0: a goodbye).
std::vector<uint8_t> MadeUpNamesPacket(int first, int count, uint32_t ttl = 4500) {
  TestPacket p(true);
  std::vector<std::unique_ptr<TestRecord>> records;
  for (int i = 0; i < count; i++) {
    records.push_back(PTRRecord(kBrowseName, Instance("made-up-" + std::to_string(first + i)).c_str()));
    p.Answer(*records.back(), ttl);
  }
  return p.Wire();
}

// A whole announcement: pointer, service, text and address.
std::vector<uint8_t> StationPacket(const std::string& label, const std::string& text, CoreAddress address) {
  const std::string host = label + "-host.local.";
  auto ptr = PTRRecord(kBrowseName, Instance(label).c_str());
  auto srv = SRVRecord(Instance(label).c_str(), host.c_str(), 5009);
  auto txt = TXTRecord(Instance(label).c_str(), text);
  auto a = ARecord(host.c_str(), address);
  return TestPacket(true).Answer(*ptr).Answer(*srv).Answer(*txt).Answer(*a).Wire();
}

std::string OneString(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

size_t Count(const EventLog& log, uint32_t code, const std::string& name) {
  size_t n = 0;
  for (const RecordedEvent& e : log.events)
    if (e.code == code && e.name == name) n++;
  return n;
}

ServiceLayerCounts Counts() {
  ServiceLayerCounts c{};
  EXPECT_EQ(ServiceLayer_GetCounts(&c), 0);
  return c;
}

struct AutoBrowse {
  LayerHarness h;
  ServiceBrowser* b = nullptr;
  AutoBrowse() {
    EXPECT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &h.log, &b), 0);
    EXPECT_EQ(ServiceBrowser_StartServiceSearch(b, kServiceBrowserFlag_AutoResolve, "_ventora._tcp", nullptr), 0);
    h.Advance(1000);
  }
};

// Another host points the browsed type at a name that only looks like a
// listed instance ("Name" cut at a NUL, or "Name" of another type), then
// says goodbye to it: the real "Name" is neither resolved again nor removed.
TEST(Hostile, LookalikeInstancesAreIgnored) {
  for (const char* lookalike : {"Name\\000x._ventora._tcp.local.", "Name._other._tcp.local.",
                                "Name._ventora._tcp.elsewhere."}) {
    SCOPED_TRACE(lookalike);
    AutoBrowse t;
    t.h.Inject(StationPacket("Name", OneString("syAP=102"), kStation));
    t.h.Advance(1500);
    ASSERT_EQ(Count(t.h.log, BrowserEvent_InstanceResolved, "Name"), 1u);
    const size_t before = t.h.log.events.size();
    t.h.Inject(PTRPacket(lookalike, 4500));
    t.h.Advance(3000);
    t.h.Inject(PTRPacket(lookalike, 0));
    t.h.Advance(3000);
    EXPECT_EQ(t.h.log.events.size(), before);  // nothing at all about it
    EXPECT_EQ(Counts().resolvers, 1u);
  }
}

// Thousands of made-up names, none of which ever resolves: the resolves
// pending at one time, the instances waiting for one and the questions stay
// bounded while they come, everything goes back to where it was once they
// stop, and a real station is resolved at once during and after.
TEST(Hostile, FloodOfMadeUpNamesStaysBoundedAndLeavesNothingBehind) {
  AutoBrowse t;
  const ServiceLayerCounts idle = Counts();
  EXPECT_EQ(idle.questions, 1u);
  const size_t sentBefore = t.h.platform.sent.size();
  ServiceLayerCounts most{};
  int name = 0;
  for (int packet = 0; packet < 100; packet++, name += 30) {
    t.h.Inject(MadeUpNamesPacket(name, 30));
    t.h.Advance(20);
    ServiceLayerCounts c = Counts();
    most.resolvers = std::max(most.resolvers, c.resolvers);
    most.pendingResolvers = std::max(most.pendingResolvers, c.pendingResolvers);
    most.waitingInstances = std::max(most.waitingInstances, c.waitingInstances);
    most.questions = std::max(most.questions, c.questions);
    most.cacheSlotsUsed = std::max(most.cacheSlotsUsed, c.cacheSlotsUsed);
  }
  EXPECT_LE(most.pendingResolvers, kMaxPendingAutoResolvers);
  EXPECT_LE(most.resolvers, kMaxAutoResolvers);
  EXPECT_LE(most.waitingInstances, kMaxWaitingInstances);
  EXPECT_LE(most.questions, 1 + 4 * kMaxPendingAutoResolvers);
  EXPECT_LE(most.cacheSlotsUsed, 512u);

  // A station that starts while the names still wait is resolved at once.
  const int32_t start = t.h.platform.clock;
  t.h.Inject(StationPacket("Real", OneString("syAP=102"), kStation));
  t.h.Advance(100);
  ASSERT_EQ(Count(t.h.log, BrowserEvent_InstanceResolved, "Real"), 1u);
  EXPECT_LE(TimeDiff(t.h.platform.clock, start), 100);

  // A minute later only the real station's resolve is left, nothing waits,
  // and the querier is as quiet as before.
  t.h.Advance(60000);
  ServiceLayerCounts after = Counts();
  EXPECT_EQ(after.resolvers, 1u);
  EXPECT_EQ(after.pendingResolvers, 0u);
  EXPECT_EQ(after.waitingInstances, 0u);
  EXPECT_EQ(after.questions, idle.questions + 3);  // the real station's service, text and address
  // Questions asked in the next half minute (before the real station's
  // records are due for refreshing): the browse's own at most.
  const size_t sentMeanwhile = t.h.platform.sent.size();
  t.h.Advance(30000);
  size_t asked = 0;
  for (size_t i = sentMeanwhile; i < t.h.platform.sent.size(); i++)
    asked += Parse(t.h.m, t.h.platform.sent[i].bytes).questions.size();
  EXPECT_LE(asked, 2u);
  EXPECT_GT(sentMeanwhile, sentBefore);
  for (const RecordedEvent& e : t.h.log.events)
    EXPECT_FALSE(e.code == BrowserEvent_InstanceResolved && e.name != "Real") << e.name;
}

// A station that starts just after a flood, while the flood's names still
// hold every pending resolve, is asked about at once: it comes after a
// pause, as no name of a flood does.
TEST(Hostile, StationFoundAfterAFloodIsAskedAboutAtOnce) {
  AutoBrowse t;
  for (int packet = 0; packet < 3; packet++) t.h.Inject(MadeUpNamesPacket(packet * 30, 30), IPv4(10, 77, 0, 3));
  ASSERT_EQ(Counts().pendingResolvers, kMaxPendingAutoResolvers);
  t.h.Advance(300);
  const size_t from = t.h.platform.sent.size();
  t.h.Inject(PTRPacket(Instance("Late"), 4500));
  t.h.Advance(200);
  bool asked = false;
  for (size_t i = from; i < t.h.platform.sent.size(); i++)
    for (const ParsedQuestion& q : Parse(t.h.m, t.h.platform.sent[i].bytes).questions)
      asked = asked || (q.name == Instance("Late") && q.qtype == kDNSType_SRV);
  EXPECT_TRUE(asked);
  EXPECT_LE(Counts().pendingResolvers, kMaxPendingAutoResolvers);
}

// Half a minute after a flood of made-up names from another host, while the
// flood's pointers run out one after another, a station that starts is
// resolved as quickly as on a quiet link: another host's departures are no
// reason to hold a new name back.
TEST(Hostile, StationStartingAfterAFloodIsResolvedAsQuicklyAsOnAQuietLink) {
  AutoBrowse t;
  auto timeToResolve = [&](const std::string& label) {
    const int32_t start = t.h.platform.clock;
    t.h.Inject(StationPacket(label, OneString("syAP=102"), kStation));
    while (!Count(t.h.log, BrowserEvent_InstanceResolved, label) && TimeDiff(t.h.platform.clock, start) < 5000)
      t.h.Advance(1);
    return TimeDiff(t.h.platform.clock, start);
  };
  const int32_t quiet = timeToResolve("Before");
  for (int packet = 0; packet < 200; packet++) {
    t.h.Inject(MadeUpNamesPacket(packet * 50, 50), IPv4(10, 77, 0, 3));
    t.h.Advance(5);
  }
  t.h.Advance(30000);
  EXPECT_LE(timeToResolve("After"), quiet + 5);
}

// A station listed before a flood of made-up names stays listed throughout
// and after: our own queries list its records as known answers (so it stays
// silent), and the cache that the flood fills makes room with the made-up
// names, never by reporting the station gone.
TEST(Hostile, ListedStationStaysListedThroughAFloodOfMadeUpNames) {
  AutoBrowse t;
  t.h.Inject(StationPacket("Real", OneString("syAP=102"), kStation));
  t.h.Advance(1500);
  ASSERT_GE(Count(t.h.log, BrowserEvent_InstanceResolved, "Real"), 1u);
  const size_t sentBefore = t.h.platform.sent.size();
  int name = 0;
  for (int packet = 0; packet < 150; packet++) {
    t.h.Inject(MadeUpNamesPacket(name, 30), IPv4(10, 77, 0, 3));
    name += 30;
    t.h.Advance(200);
    ASSERT_EQ(Count(t.h.log, BrowserEvent_InstanceRemoved, "Real"), 0u) << "after " << name << " names";
  }
  EXPECT_GE(Counts().cacheSlotsUsed, 500u);  // the flood did fill the cache
  size_t withKnownAnswers = 0;
  for (size_t i = sentBefore; i < t.h.platform.sent.size(); i++)
    if (!Parse(t.h.m, t.h.platform.sent[i].bytes).answers.empty()) withKnownAnswers++;
  EXPECT_GE(withKnownAnswers, 4u);
  // Until its service record is due for refreshing (it answers nothing here).
  t.h.Advance(50000);
  EXPECT_EQ(Count(t.h.log, BrowserEvent_InstanceRemoved, "Real"), 0u);
}

// A station heard once may be no more than a one-shot advertisement: its
// resolve reports it as not answering and asks it once, listing nothing we
// have, so that a station that is there answers; its answer reports it
// again as answering. A host that never answers stays reported as such.
TEST(Hostile, StationsThatAnswerAreToldFromOneShotAdvertisements) {
  AutoBrowse t;
  const CoreAddress kFake = IPv4(10, 77, 0, 3);
  size_t from = t.h.platform.sent.size();
  t.h.Inject(StationPacket("Real", OneString("syAP=102"), kStation));
  t.h.Inject(StationPacket("Fake", OneString("syAP=102"), kFake), kFake);
  t.h.Advance(500);
  auto asked = [&](const std::string& label) {
    size_t n = 0;
    for (size_t i = from; i < t.h.platform.sent.size(); i++) {
      ParsedPacket p = Parse(t.h.m, t.h.platform.sent[i].bytes);
      for (const ParsedQuestion& q : p.questions)
        if (q.name == Instance(label) && q.qtype == kDNSType_SRV && p.answers.empty()) n++;
    }
    return n;
  };
  EXPECT_EQ(asked("Real"), 1u);
  EXPECT_EQ(asked("Fake"), 1u);
  t.h.Inject(StationPacket("Real", OneString("syAP=102"), kStation));  // its answer
  t.h.Advance(5000);
  std::vector<uint32_t> real, fake;
  for (const RecordedEvent& e : t.h.log.events)
    if (e.code == BrowserEvent_InstanceResolved) (e.name == "Real" ? real : fake).push_back(e.answering);
  EXPECT_EQ(real, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(fake, (std::vector<uint32_t>{0}));
  from = 0;
  EXPECT_EQ(asked("Fake"), 1u);  // asked once, not again and again
}

// Made-up instances described down to a host that never answers: their
// address questions are one question asked once, and all of them are given
// up with it rather than holding their places for ever.
TEST(Hostile, InstancesSharingASilentHostAreAllGivenUp) {
  AutoBrowse t;
  for (int i = 0; i < 40; i++) {
    const std::string full = Instance("described-" + std::to_string(i));
    auto ptr = PTRRecord(kBrowseName, full.c_str());
    auto srv = SRVRecord(full.c_str(), "silent.local.", 5009);
    auto txt = TXTRecord(full.c_str(), OneString("syAP=102"));
    t.h.Inject(TestPacket(true).Answer(*ptr).Answer(*srv).Answer(*txt).Wire());
  }
  t.h.Advance(100);
  EXPECT_EQ(Counts().pendingResolvers, kMaxPendingAutoResolvers);
  // Two rounds of the address question's first steps, well before the
  // records that point at the silent host could have been checked and gone.
  t.h.Advance(8000);
  ServiceLayerCounts c = Counts();
  EXPECT_EQ(c.pendingResolvers, 0u);
  EXPECT_EQ(c.waitingInstances, 0u);
  t.h.Advance(20000);
  EXPECT_EQ(Counts().questions, 1u);
}

// A goodbye for an instance that still waits for its resolve takes it out
// of the queue; one for a resolve in progress ends it.
TEST(Hostile, GoodbyesEndWaitingAndPendingResolves) {
  AutoBrowse t;
  for (uint32_t i = 0; i < kMaxPendingAutoResolvers + 5; i++)
    t.h.Inject(PTRPacket(Instance("n" + std::to_string(i)), 4500));
  ServiceLayerCounts c = Counts();
  EXPECT_EQ(c.pendingResolvers, kMaxPendingAutoResolvers);
  EXPECT_EQ(c.waitingInstances, 5u);
  t.h.Inject(PTRPacket(Instance("n" + std::to_string(kMaxPendingAutoResolvers + 1)), 0));
  t.h.Inject(PTRPacket(Instance("n0"), 0));
  t.h.Advance(1500);
  c = Counts();
  EXPECT_EQ(c.pendingResolvers, kMaxPendingAutoResolvers);  // n0's place went to a waiting one
  EXPECT_EQ(c.waitingInstances, 3u);
}

// Goodbyes by the thousand for names the querier never held: each is
// checked with whoever might hold it, since the querier cannot tell them
// from records it had to give up. The checks ask no more than a query or two
// a second, the cache they fill makes room with them alone and empties
// again, and the listed station stays.
TEST(Hostile, GoodbyesForNamesNeverHeardAskLittleAndEndNothing) {
  AutoBrowse t;
  t.h.Inject(StationPacket("Name", OneString("syAP=102"), kStation));
  t.h.Advance(1500);
  const uint32_t slotsBefore = Counts().cacheSlotsUsed;
  const size_t sentBefore = t.h.platform.sent.size();
  for (int packet = 0, name = 0; packet < 100; packet++, name += 30) {
    t.h.Inject(MadeUpNamesPacket(name, 30, 0));
    t.h.Advance(20);
  }
  t.h.Advance(10000);
  size_t asked = 0;
  for (size_t i = sentBefore; i < t.h.platform.sent.size(); i++)
    asked += Parse(t.h.m, t.h.platform.sent[i].bytes).questions.size();
  EXPECT_LE(asked, 2u * 12);
  EXPECT_EQ(Counts().cacheSlotsUsed, slotsBefore);
  EXPECT_EQ(Count(t.h.log, BrowserEvent_InstanceRemoved, "Name"), 0u);
  EXPECT_EQ(Counts().resolvers, 1u);
}

// A service text longer than 2048 bytes is kept whole, as far as a packet
// carries it.
TEST(Hostile, LongTextsResolve) {
  AutoBrowse t;
  std::string text = OneString("syAP=102,syDs=Long");
  while (text.size() < 6000) text += OneString(std::string(200, 'z'));
  t.h.Inject(StationPacket("Long", text, kStation));
  t.h.Advance(1500);
  ASSERT_EQ(Count(t.h.log, BrowserEvent_InstanceResolved, "Long"), 1u);
  for (const RecordedEvent& e : t.h.log.events)
    if (e.code == BrowserEvent_InstanceResolved) {
      EXPECT_EQ(e.raw, text);
      EXPECT_EQ(e.flattened.size(), text.size() - 1);
      EXPECT_EQ(e.flattened.substr(0, 18), "syAP=102,syDs=Long");
    }
}

}  // namespace
