// Browsing and resolving over the fake platform, fed with packets that
// python3-zeroconf sent for a real service (tests/data/mdns).
#include <gtest/gtest.h>

#include "LayerHarness.h"

namespace {

const char kInstance[] = "Ventora Base Station";
const char kType[] = "_ventora._tcp.";
const char kFlattened[] = "syAP=102\x01syFl=0x820C\x01syVs=7.4.1";

std::vector<RecordedEvent> EventsOf(const EventLog& log, uint32_t code) {
  std::vector<RecordedEvent> out;
  for (const RecordedEvent& e : log.events)
    if (e.code == code) out.push_back(e);
  return out;
}

// The texts are those the resolver was created with: the client's own, or
// the browse event's for an auto-resolve.
void ExpectResolvedFields(const RecordedEvent& e, const char* type = "_ventora._tcp") {
  EXPECT_EQ(e.name, kInstance);
  EXPECT_EQ(e.type, type);
  EXPECT_EQ(e.domain, "local.");
  EXPECT_EQ(e.host.type, 4u);
  EXPECT_EQ(std::vector<uint8_t>(e.host.u.ipv4.addr, e.host.u.ipv4.addr + 4), (std::vector<uint8_t>{127, 0, 0, 1}));
  const uint8_t* port = reinterpret_cast<const uint8_t*>(&e.host.u.ipv4.port);
  EXPECT_EQ(port[0] << 8 | port[1], 5009);
  EXPECT_EQ(e.flattened, kFlattened);
  EXPECT_EQ(e.raw.size(), sizeof(kFlattened));  // one length byte per string in place of each separator
  EXPECT_EQ(e.hostName, "ventora-ab12.local.");
  EXPECT_EQ(e.interfaceName, "eth0");
  EXPECT_EQ(e.interfaceAddress.type, 4u);
  EXPECT_EQ(e.interfaceAddress.u.ipv4.addr[3], 1);
  EXPECT_EQ(e.interfaceAddress.u.ipv4.port, 0);
}

TEST(Browse, InstancesComeAndGoFromRecordedPackets) {
  LayerHarness h;
  ServiceBrowser* b = nullptr;
  ASSERT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &h.log, &b), 0);
  ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, 0, "_ventora._tcp", ""), 0);
  h.Advance(1000);
  // The browse asks for the type in "local.".
  bool asked = false;
  for (const SentPacket& p : h.platform.sent) {
    ParsedPacket pp = Parse(h.m, p.bytes);
    for (const ParsedQuestion& q : pp.questions)
      if (q.qtype == kDNSType_PTR && q.name == "_ventora._tcp.local.") asked = true;
  }
  EXPECT_TRUE(asked);

  h.Inject(LoadFixture("announce-1.bin"));
  h.Inject(LoadFixture("announce-2.bin"));  // a repeat adds nothing
  ASSERT_EQ(h.log.Codes(), (std::vector<uint32_t>{BrowserEvent_InstanceAdded}));
  const RecordedEvent& add = h.log.events[0];
  EXPECT_EQ(add.object, b);
  EXPECT_EQ(add.name, kInstance);
  EXPECT_EQ(add.type, kType);
  EXPECT_EQ(add.domain, "local.");
  EXPECT_EQ(add.interfaceName, "eth0");
  EXPECT_EQ(add.interfaceIndex, 0u);
  EXPECT_EQ(add.interfaceAddress.type, 4u);
  EXPECT_EQ(add.interfaceAddress.u.ipv4.addr[0], 10);
  EXPECT_GE(add.lockDepth, 1);

  h.Inject(LoadFixture("goodbye.bin"));
  h.Advance(2000);
  ASSERT_EQ(h.log.Codes(), (std::vector<uint32_t>{BrowserEvent_InstanceAdded, BrowserEvent_InstanceRemoved}));
  EXPECT_EQ(h.log.events[1].name, kInstance);

  ASSERT_EQ(ServiceBrowser_Release(b, 0), 0);
  EXPECT_EQ(h.log.Codes().back(), ServiceEvent_Released);
  EXPECT_EQ(gServiceLayer.browsers, nullptr);
}

TEST(Browse, AutoResolveReportsEachInstanceOnceAndDropsItsResolverOnRemoval) {
  LayerHarness h;
  ServiceBrowser* b = nullptr;
  ASSERT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &h.log, &b), 0);
  ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, kServiceBrowserFlag_AutoResolve, "_ventora._tcp", "."), 0);
  h.Inject(LoadFixture("announce-1.bin"));
  h.Advance(500);
  ASSERT_EQ(h.log.Codes(), (std::vector<uint32_t>{BrowserEvent_InstanceAdded, BrowserEvent_InstanceResolved}));
  ExpectResolvedFields(h.log.events[1], kType);
  EXPECT_EQ(h.log.events[1].object, b);
  ASSERT_NE(gServiceLayer.resolvers, nullptr);
  EXPECT_EQ(gServiceLayer.resolvers->owner, b);

  // The resolver goes before the client hears of the removal, silently.
  h.log.hook = [&](void*, const ServiceEvent* e) {
    if (e->code == BrowserEvent_InstanceRemoved) {
      EXPECT_EQ(gServiceLayer.resolvers, nullptr);
    }
  };
  h.Inject(LoadFixture("goodbye.bin"));
  h.Advance(2000);
  EXPECT_EQ(h.log.Codes(), (std::vector<uint32_t>{BrowserEvent_InstanceAdded, BrowserEvent_InstanceResolved,
                                                  BrowserEvent_InstanceRemoved}));
  EXPECT_EQ(gServiceLayer.resolvers, nullptr);
}

TEST(Resolve, ResolvesToAddressPortAndText) {
  LayerHarness h;
  ServiceResolver* r = nullptr;
  ASSERT_EQ(ServiceResolver_Create(0, kInstance, "_ventora._tcp", "local.", EventLog::Callback, &h.log, nullptr, &r), 0);
  ASSERT_NE(r, nullptr);
  // Asking again for the same instance, only when unique, gives no second one.
  ServiceResolver* second = r;
  EXPECT_EQ(ServiceResolver_Create(kServiceResolverFlag_OnlyIfUnique, kInstance, "_ventora._tcp", "local.",
                                   EventLog::Callback, &h.log, nullptr, &second),
            0);
  EXPECT_EQ(second, nullptr);
  h.Advance(1000);
  h.Inject(LoadFixture("announce-1.bin"));
  ASSERT_EQ(h.log.Codes(), (std::vector<uint32_t>{ResolverEvent_Resolved}));
  ExpectResolvedFields(h.log.events[0]);
  EXPECT_EQ(h.log.events[0].object, r);
  EXPECT_EQ(ServiceResolver_Release(r, 0), 0);
  EXPECT_EQ(h.log.Codes().back(), ServiceEvent_Released);
  EXPECT_EQ(ServiceResolver_Release(r, 0), kDNSStatusBadReference);
}

TEST(Resolve, ReleaseAfterResultDeliversResultThenReleased) {
  LayerHarness h;
  ASSERT_EQ(ServiceResolver_Create(kServiceResolverFlag_ReleaseAfterResult, kInstance, "_ventora._tcp", "local",
                                   EventLog::Callback, &h.log, nullptr, nullptr),
            0);
  h.Inject(LoadFixture("announce-1.bin"));
  h.Advance(500);
  EXPECT_EQ(h.log.Codes(), (std::vector<uint32_t>{ResolverEvent_Resolved, ServiceEvent_Released}));
  EXPECT_EQ(gServiceLayer.resolvers, nullptr);
}

// Releasing objects from inside their own callbacks: the layer must neither
// touch them afterwards nor leave the client's event texts dangling (ASan
// watches the host build).
TEST(Reentry, ReleaseInsideCallbacks) {
  struct Case {
    const char* what;
    uint32_t releaseOn;   // event code at which the browser's client releases it
  };
  for (Case c : {Case{"on added", BrowserEvent_InstanceAdded}, Case{"on resolved", BrowserEvent_InstanceResolved}}) {
    SCOPED_TRACE(c.what);
    LayerHarness h;
    ServiceBrowser* b = nullptr;
    ASSERT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &h.log, &b), 0);
    ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, kServiceBrowserFlag_AutoResolve, "_ventora._tcp", nullptr), 0);
    h.log.hook = [&](void* object, const ServiceEvent* e) {
      if (e->code == c.releaseOn) {
        EXPECT_EQ(ServiceBrowser_Release(static_cast<ServiceBrowser*>(object), 0), 0);
      }
    };
    h.Inject(LoadFixture("announce-1.bin"));
    h.Advance(1000);
    std::vector<uint32_t> want{BrowserEvent_InstanceAdded};
    if (c.releaseOn == BrowserEvent_InstanceResolved) want.push_back(BrowserEvent_InstanceResolved);
    // The release's own event arrives inside the hook, before the event that
    // caused it is logged.
    want.insert(want.end() - 1, ServiceEvent_Released);
    EXPECT_EQ(h.log.Codes(), want);
    if (c.releaseOn == BrowserEvent_InstanceResolved) ExpectResolvedFields(h.log.events.back(), kType);
    EXPECT_EQ(gServiceLayer.browsers, nullptr);
    EXPECT_EQ(gServiceLayer.resolvers, nullptr);
  }
}

TEST(Reentry, ResolverReleasesItselfOnItsResult) {
  LayerHarness h;
  ServiceResolver* r = nullptr;
  ASSERT_EQ(ServiceResolver_Create(kServiceResolverFlag_ReleaseAfterResult, kInstance, "_ventora._tcp", "local.",
                                   EventLog::Callback, &h.log, nullptr, &r),
            0);
  h.log.hook = [&](void* object, const ServiceEvent* e) {
    if (e->code == ResolverEvent_Resolved) {
      EXPECT_EQ(ServiceResolver_Release(static_cast<ServiceResolver*>(object), 0), 0);
    }
  };
  h.Inject(LoadFixture("announce-1.bin"));
  h.Advance(500);
  // One release only, although the flag asked for one after the result too.
  EXPECT_EQ(h.log.Codes(), (std::vector<uint32_t>{ServiceEvent_Released, ResolverEvent_Resolved}));
  ExpectResolvedFields(h.log.events.back());
}

TEST(Reentry, CallbackStartsAResolveOnTheSameThread) {
  LayerHarness h;
  ServiceBrowser* b = nullptr;
  ServiceResolver* r = nullptr;
  ASSERT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &h.log, &b), 0);
  ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, 0, "_ventora._tcp", "local."), 0);
  h.log.hook = [&](void*, const ServiceEvent* e) {
    if (e->code != BrowserEvent_InstanceAdded) return;
    const BrowserInstanceEventData& d = e->data.browse;
    EXPECT_EQ(ServiceResolver_Create(0, d.instanceName, d.serviceType, d.domain, EventLog::Callback, &h.log,
                                     nullptr, &r),
              0);
  };
  h.Inject(LoadFixture("announce-1.bin"));
  h.Advance(500);
  ASSERT_EQ(h.log.Codes(), (std::vector<uint32_t>{BrowserEvent_InstanceAdded, ResolverEvent_Resolved}));
  EXPECT_EQ(h.log.events[1].object, r);
  ExpectResolvedFields(h.log.events[1], kType);
  EXPECT_GE(h.platform.maxLockDepth, 2);
}

// An answer that finds no room in the cache is delivered once and never
// reported removed: its auto-resolve resolver must not outlive its result.
TEST(Browse, UncachedAnswersDoNotLeaveResolversBehind) {
  LayerHarness h(1);
  ServiceBrowser* b = nullptr;
  ASSERT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &h.log, &b), 0);
  ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, kServiceBrowserFlag_AutoResolve, "_ventora._tcp", "local."), 0);
  h.Advance(1000);
  h.Inject(LoadFixture("announce-1.bin"));
  ASSERT_FALSE(EventsOf(h.log, BrowserEvent_InstanceAdded).empty());
  ASSERT_NE(gServiceLayer.resolvers, nullptr);
  EXPECT_NE(gServiceLayer.resolvers->flags & kServiceResolverFlag_ReleaseAfterResult, 0u);
  // Nothing is cached, so each record only reaches the questions already
  // running when it arrives: the address needs a third packet.
  for (const char* file : {"announce-2.bin", "announce-1.bin"}) {
    h.Advance(1000);
    h.Inject(LoadFixture(file));
  }
  h.Advance(1000);
  EXPECT_EQ(EventsOf(h.log, BrowserEvent_InstanceResolved).size(), 1u);
  EXPECT_EQ(gServiceLayer.resolvers, nullptr);
}

}  // namespace
