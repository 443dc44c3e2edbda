// Set-up, close, argument checks and the small conversions of the client
// layer.
#include <gtest/gtest.h>

#include <cstring>

#include "LayerHarness.h"

namespace {

TEST(Layer, CallsBeforeSetUpReportNotInitialised) {
  ServiceLayer_Finalize();  // nothing to do, nothing to break
  ServiceBrowser* b = nullptr;
  ServiceResolver* r = nullptr;
  EXPECT_EQ(ServiceBrowser_Create(0, EventLog::Callback, nullptr, &b), kDNSStatusNotInitialized);
  EXPECT_EQ(ServiceBrowser_Release(b, 0), kDNSStatusNotInitialized);
  EXPECT_EQ(ServiceResolver_Create(0, "a", "_t._tcp", "local.", EventLog::Callback, nullptr, nullptr, &r),
            kDNSStatusNotInitialized);
  EXPECT_EQ(ServiceLayer_Initialize(2, 512), kDNSStatusBadFlags);
  EXPECT_EQ(gServiceLayer.core, nullptr);
}

// The fake platform is made to fail its start, so Initialize must hand back that same status and
// leave both the core and the cache storage null; the closing PlatformInstall(nullptr) removes the
// fake again so that no later test finds it installed.
TEST(Layer, FailedPlatformStartLeavesTheLayerDown) {
  FakePlatform platform;
  platform.startStatus = kDNSStatusUnsupported;
  PlatformInstall(&platform);
  EXPECT_EQ(ServiceLayer_Initialize(0, 512), kDNSStatusUnsupported);
  EXPECT_EQ(gServiceLayer.core, nullptr);
  EXPECT_EQ(gServiceLayer.cacheStorage, nullptr);
  PlatformInstall(nullptr);
}

// The log is declared outside the harness's scope, and its Released events are read right after
// Finalize has closed the layer under the still-live browser and resolver.
TEST(Layer, SetUpAndCloseWithLiveObjects) {
  EventLog log;
  {
    LayerHarness h;
    EXPECT_EQ(gServiceLayer.cacheCount, 512u);
    EXPECT_TRUE(h.platform.started);
    EXPECT_EQ(ServiceLayer_Initialize(0, 512), kDNSStatusBadState);
    ServiceBrowser* b = nullptr;
    ServiceResolver* r = nullptr;
    ASSERT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &log, &b), 0);
    ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, 0, "_ventora._tcp", "local."), 0);
    ASSERT_EQ(ServiceResolver_Create(0, "x", "_ventora._tcp", "local.", EventLog::Callback, &log, nullptr, &r), 0);
    // Finalize releases the browser and then the resolver, one Released event each, before the
    // platform is stopped.
    ServiceLayer_Finalize();
    EXPECT_FALSE(h.platform.started);
    EXPECT_EQ(log.Codes(), (std::vector<uint32_t>{ServiceEvent_Released, ServiceEvent_Released}));
    EXPECT_EQ(log.events[0].object, b);
    EXPECT_EQ(log.events[1].object, r);
    EXPECT_EQ(ServiceBrowser_Create(0, EventLog::Callback, &log, &b), kDNSStatusNotInitialized);
    // The layer is already closed by Finalize, so the harness's pointer to the core is cleared
    // before its destructor runs.
    h.m = nullptr;
  }
  // A cache size of 0 makes the layer pick 64 entries.
  LayerHarness again(0);
  EXPECT_EQ(gServiceLayer.cacheCount, 64u);
}

TEST(Layer, ArgumentAndStateErrors) {
  LayerHarness h;
  ServiceBrowser* b = nullptr;
  ServiceResolver* r = nullptr;
  EventLog log;
  auto cb = EventLog::Callback;
  EXPECT_EQ(ServiceBrowser_Create(1, cb, &log, &b), kDNSStatusBadFlags);
  EXPECT_EQ(ServiceBrowser_Create(0, nullptr, &log, &b), kDNSStatusBadParam);
  ASSERT_EQ(ServiceBrowser_Create(0, cb, &log, &b), 0);
  // Any pointer not handed out by Create, here the address of the log, must be answered with
  // kDNSStatusBadReference.
  ServiceBrowser* stranger = reinterpret_cast<ServiceBrowser*>(&log);

  EXPECT_EQ(ServiceBrowser_StartServiceSearch(stranger, 0, "_t._tcp", ""), kDNSStatusBadReference);
  EXPECT_EQ(ServiceBrowser_StartServiceSearch(b, 1, "_t._tcp", ""), kDNSStatusBadFlags);
  EXPECT_EQ(ServiceBrowser_StartServiceSearch(b, 0, nullptr, ""), kDNSStatusBadParam);
  // Stopping a search that never started is a state error, for the service and the domain search
  // alike.
  EXPECT_EQ(ServiceBrowser_StopServiceSearch(b, 0), kDNSStatusBadState);
  EXPECT_EQ(ServiceBrowser_StopDomainSearch(b, 0), kDNSStatusBadState);
  std::string longType(300, 'x');
  // A 300-character type cannot form a name and is refused as a bad parameter.
  EXPECT_EQ(ServiceBrowser_StartServiceSearch(b, 0, longType.c_str(), ""), kDNSStatusBadParam);
  ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, 0, "_t._tcp", ""), 0);
  // An empty domain string is stored as "local.".
  EXPECT_STREQ(b->domain, "local.");
  // A second start on a running search is a state error; after a stop the browser may start again.
  EXPECT_EQ(ServiceBrowser_StartServiceSearch(b, 0, "_t._tcp", ""), kDNSStatusBadState);
  EXPECT_EQ(ServiceBrowser_StopServiceSearch(b, 1), kDNSStatusBadFlags);
  EXPECT_EQ(ServiceBrowser_StopServiceSearch(b, 0), 0);
  EXPECT_EQ(ServiceBrowser_StartServiceSearch(b, 0, "_t._tcp", ""), 0);  // idle again after a stop

  EXPECT_EQ(ServiceResolver_Create(8, "a", "_t._tcp", "local.", cb, &log, nullptr, &r), kDNSStatusBadFlags);
  EXPECT_EQ(ServiceResolver_Create(0, nullptr, "_t._tcp", "local.", cb, &log, nullptr, &r), kDNSStatusBadParam);
  EXPECT_EQ(ServiceResolver_Create(0, "a", "_t._tcp", "local.", nullptr, &log, nullptr, &r), kDNSStatusBadParam);
  // Flags 2 with no place for the new resolver is refused as a bad parameter, while a foreign
  // owner pointer gives BadReference.
  EXPECT_EQ(ServiceResolver_Create(2, "a", "_t._tcp", "local.", cb, &log, nullptr, nullptr), kDNSStatusBadParam);
  EXPECT_EQ(ServiceResolver_Create(0, "a", "_t._tcp", "local.", cb, &log, stranger, nullptr),
            kDNSStatusBadReference);
  // 64 bytes is one more than a DNS label may hold.
  std::string longLabel(64, 'n');
  EXPECT_EQ(ServiceResolver_Create(0, longLabel.c_str(), "_t._tcp", "local.", cb, &log, nullptr, &r),
            kDNSStatusBadParam);
  EXPECT_EQ(ServiceResolver_Release(reinterpret_cast<ServiceResolver*>(&log), 0), kDNSStatusBadReference);
  // None of the refused creations left a resolver behind or sent any event.
  EXPECT_EQ(gServiceLayer.resolvers, nullptr);
  EXPECT_TRUE(log.events.empty());

  EXPECT_EQ(ServiceBrowser_Release(b, 1), kDNSStatusBadFlags);
  // A null browser and a browser already released both give BadReference.
  EXPECT_EQ(ServiceBrowser_Release(nullptr, 0), kDNSStatusBadReference);
  EXPECT_EQ(ServiceBrowser_Release(b, 0), 0);
  EXPECT_EQ(ServiceBrowser_Release(b, 0), kDNSStatusBadReference);
}

// Each wire string comes with its own length byte, and flattening joins the strings with 0x01: for
// example "\3a=1\3c=3" becomes "a=1", then 0x01, then "c=3". An empty last string drops only its
// own separator, and a length byte pointing past the end leaves the bytes raw.
TEST(Layer, FlattenText) {
  struct Case {
    std::string wire;
    std::string flat;
  };
  const Case cases[] = {
      {"", ""},
      {std::string("\0", 1), ""},
      {std::string("\3a=1\3c=3"), std::string("a=1\x01" "c=3")},
      {std::string("\3a=1\0", 5), std::string("a=1\x01")},  // only the last separator goes
      {std::string("\x09" "a=1"), std::string("\x09" "a=1")},  // length past the end: raw bytes
  };
  for (const Case& c : cases) {
    char* text = nullptr;
    ASSERT_EQ(ServiceText_Flatten(reinterpret_cast<const uint8_t*>(c.wire.data()), c.wire.size(), &text), 0);
    EXPECT_EQ(std::string(text), c.flat);
    // The flattened text comes from the platform's allocator and goes back to it.
    PlatformFree(text);
  }
}

TEST(Layer, AddressToSockaddr) {
  CoreAddress v4 = IPv4(192, 0, 2, 7);
  ServiceAddress a;
  const uint16_t port = 0x9113;  // 5009 in network order, as stored on little-endian
  ServiceAddress_FromMDNSAddress(&v4, port, &a);
  uint8_t buf[32];
  std::memset(buf, 0xAA, sizeof(buf));
  size_t len = 0;
  // An IPv4 sockaddr needs 16 bytes, and with 15 nothing may be written, which the untouched 0xAA
  // fill shows.
  EXPECT_EQ(ServiceAddress_ToSockaddr(&a, 0, buf, 15, &len), kDNSStatusBufferTooSmall);
  EXPECT_EQ(buf[0], 0xAA);
  ASSERT_EQ(ServiceAddress_ToSockaddr(&a, 0, buf, 16, &len), 0);
  EXPECT_EQ(len, 16u);
  uint16_t family;
  std::memcpy(&family, buf, 2);
  EXPECT_EQ(family, 2);
  EXPECT_EQ(std::memcmp(buf + 2, &port, 2), 0);
  // The four address bytes are followed by eight zero bytes, and nothing is written past byte 16.
  EXPECT_EQ(std::vector<uint8_t>(buf + 4, buf + 16), (std::vector<uint8_t>{192, 0, 2, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(buf[16], 0xAA);

  CoreAddress v6 = IPv6LinkLocal(9);
  ServiceAddress_FromMDNSAddress(&v6, port, &a);
  // The IPv6 form needs 28 bytes, and the length pointer may be null.
  EXPECT_EQ(ServiceAddress_ToSockaddr(&a, 5, buf, 27, nullptr), kDNSStatusBufferTooSmall);
  ASSERT_EQ(ServiceAddress_ToSockaddr(&a, 5, buf, 28, &len), 0);
  EXPECT_EQ(len, 28u);
  std::memcpy(&family, buf, 2);
  EXPECT_EQ(family, 23);
  // The address starts at offset 8, so its last byte is at 23, and the scope id from the second
  // argument follows at 24.
  EXPECT_EQ(buf[8], 0xFE);
  EXPECT_EQ(buf[23], 9);
  uint32_t scope;
  std::memcpy(&scope, buf + 24, 4);
  EXPECT_EQ(scope, 5u);

  // An all-zero address gives type 0, which cannot be converted even with room to spare.
  CoreAddress none{};
  ServiceAddress_FromMDNSAddress(&none, port, &a);
  EXPECT_EQ(a.type, 0u);
  EXPECT_EQ(ServiceAddress_ToSockaddr(&a, 0, buf, sizeof(buf), &len), kDNSStatusBadParam);
}

}  // namespace
