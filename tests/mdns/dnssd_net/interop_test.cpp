// The client layer and own records on the real Win32 platform against
// python3-zeroconf (see with-zeroconf.sh): we find its service, and it finds
// ours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "../../support/CoreLockWatch.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"

namespace {

// Only the variable's presence is tested and its value is never read, so even an empty value lets
// the tests run.
bool PeerRunning() { return std::getenv("VENTORA_ZEROCONF_PEER") != nullptr; }

// Shared by the browse callback and the test thread. The mutex guards the strings, host and done,
// and the event tells the waiting test that they are filled.
struct Resolved {
  std::mutex mutex;
  // A manual-reset event that starts unsignalled. Once set it stays set, so a wait that begins
  // after the callback has fired still returns at once.
  HANDLE arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool done = false;
  std::string name, flattened, hostName;
  ServiceAddress host{};
  ~Resolved() { CloseHandle(arrived); }
};

// Ignores every event except a resolved instance whose name matches exactly. Only the first match
// is stored; later resolves of the same instance, such as repeated announcements, leave the fields
// as they were. Every path returns 0.
StatusCode OnBrowse(void* context, void*, StatusCode, const ServiceEvent* event) {
  auto* r = static_cast<Resolved*>(context);
  if (event->code != BrowserEvent_InstanceResolved) return 0;
  const ResolverResolvedEventData* d = event->data.resolved;
  if (std::strcmp(d->instanceName, "Ventora Base Station") != 0) return 0;
  std::lock_guard<std::mutex> lock(r->mutex);
  // Checked under the lock, so two resolves racing on the callback thread cannot both write.
  if (r->done) return 0;
  r->name = d->instanceName;
  r->flattened = d->flattenedText;
  r->hostName = d->hostName;
  r->host = d->host;
  r->done = true;
  // Signalled while still holding the lock after every field is written. The test takes the same
  // lock before reading, so it never sees a half-filled result.
  SetEvent(r->arrived);
  return 0;
}

class LayerOnWin32 : public ::testing::Test {
 protected:
  CoreLockWatch lockWatch;
  void SetUp() override {
    if (!PeerRunning()) GTEST_SKIP() << "needs with-zeroconf.sh inside a namespace";
    // The platform must be installed before the layer is initialised. TearDown undoes both in the
    // reverse order: it finalises the layer first, then removes the platform.
    PlatformInstall(Win32PlatformSupport());
    ASSERT_EQ(ServiceLayer_Initialize(0, 512), 0);
  }
  void TearDown() override {
    ServiceLayer_Finalize();
    PlatformInstall(nullptr);
  }
};

TEST_F(LayerOnWin32, BrowsesAndResolvesTheZeroconfService) {
  Resolved r;
  ServiceBrowser* b = nullptr;
  // The browser reports to OnBrowse with r as its context, so r must outlive the browser. It does,
  // because the browser is released at the end of this test.
  ASSERT_EQ(ServiceBrowser_Create(0, OnBrowse, &r, &b), 0);
  ASSERT_EQ(ServiceBrowser_StartServiceSearch(b, kServiceBrowserFlag_AutoResolve, "_ventora._tcp", ""), 0);
  // Waits up to 20 seconds for the callback. With auto-resolve the browser resolves each instance
  // it finds without being asked.
  ASSERT_EQ(WaitForSingleObject(r.arrived, 20000), WAIT_OBJECT_0);
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.hostName, "ventora-ab12.local.");
    EXPECT_EQ(r.host.type, 4u);
    EXPECT_EQ(r.host.u.ipv4.addr[0], 127);
    EXPECT_EQ(r.host.u.ipv4.addr[3], 1);
    // The port is kept in network byte order, hence ntohs.
    EXPECT_EQ(ntohs(r.host.u.ipv4.port), 5009);
    // The whole flattened text is printed on failure, so a missing key can be told apart from a
    // wrong value.
    EXPECT_NE(r.flattened.find("syAP=102"), std::string::npos) << r.flattened;
  }
  EXPECT_EQ(ServiceBrowser_Release(b, 0), 0);
}

// Receives every record's callback through RecordContext, but signals only on a successful SRV
// result. The other three records' callbacks are ignored.
struct Registration {
  HANDLE verified = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~Registration() { CloseHandle(verified); }
  static void Callback(mDNS*, AuthRecord* rr, StatusCode result) {
    if (result == 0 && rr->resrec.rrtype == kDNSType_SRV) SetEvent(static_cast<Registration*>(rr->RecordContext)->verified);
  }
};

TEST_F(LayerOnWin32, PublishesRecordsThatZeroconfResolves) {
  mDNS* m = gServiceLayer.core;
  Registration reg;
  // Static so that the records outlive the test body: the core still holds them until TearDown
  // finalises the layer.
  static AuthRecord ptr, srv, txt, a;
  const char* instance = "Ventora Interop._ventora._tcp.local.";
  const char* host = "ventora-interop.local.";

  // PTR is registered shared and the others unique. The TTLs (4500 for PTR and TXT, 120 for SRV
  // and A) match those the fixtures expect from the other responder.
  mDNS_SetupResourceRecord(&ptr, mDNSInterface_Any, kDNSType_PTR, 4500, kDNSRecordTypeShared, Registration::Callback, &reg);
  NameFromDottedText(&ptr.namestorage, "_ventora._tcp.local.");
  NameFromDottedText(&ptr.rdatastorage.u.name, instance);

  mDNS_SetupResourceRecord(&srv, mDNSInterface_Any, kDNSType_SRV, 120, kDNSRecordTypeUnique, Registration::Callback, &reg);
  NameFromDottedText(&srv.namestorage, instance);
  srv.rdatastorage.u.srv.port = htons(5010);
  NameFromDottedText(&srv.rdatastorage.u.srv.target, host);

  // TXT rdata is length-prefixed strings: the first byte, 12, is the length of "role=interop".
  const char text[] = "\x0crole=interop";
  mDNS_SetupResourceRecord(&txt, mDNSInterface_Any, kDNSType_TXT, 4500, kDNSRecordTypeUnique, Registration::Callback, &reg);
  NameFromDottedText(&txt.namestorage, instance);
  std::memcpy(txt.rdatastorage.u.data, text, sizeof(text) - 1);
  // sizeof(text) - 1 drops the array's terminating NUL, leaving 13 bytes of rdata.
  txt.resrec.rdlength = sizeof(text) - 1;

  mDNS_SetupResourceRecord(&a, mDNSInterface_Any, kDNSType_A, 120, kDNSRecordTypeUnique, Registration::Callback, &reg);
  NameFromDottedText(&a.namestorage, host);
  const uint8_t loopback[4] = {127, 0, 0, 1};
  std::memcpy(a.rdatastorage.u.ipv4, loopback, 4);

  // An ASSERT inside the loop returns from the test at the first record the core refuses, leaving
  // the later records unregistered.
  for (AuthRecord* rr : {&ptr, &srv, &txt, &a}) ASSERT_EQ(mDNS_Register(m, rr), 0);
  ASSERT_EQ(WaitForSingleObject(reg.verified, 10000), WAIT_OBJECT_0);
  // python3-zeroconf asks every few seconds; the script checks what it found.
  Sleep(15000);
  // Finalising says goodbye and frees the records.
}

}  // namespace
