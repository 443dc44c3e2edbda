// Firewall helpers against a fake firewall of ours (every answer the real
// one can give) and once against Wine's own firewall objects.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "basestation/win32/Firewall.h"
#include "tests/standins/firewall/FakeFirewall.h"

namespace {

// 5353 is the multicast DNS port, used in the port cases below.
const LONG kMDNSPort = 5353;
// Neither 0 nor 1, so an output that a helper did not write still reads 0x55 afterwards.
const uint8_t kUntouched = 0x55;

// True when COM is already initialised on this thread (in any apartment);
// leaves the thread as it found it.
bool ThreadHasCOM() {
  // An apartment-threaded request returns RPC_E_CHANGED_MODE when the thread is already in the
  // multithreaded apartment, and S_FALSE when it is already initialised as an apartment-threaded
  // thread. S_OK means it was not initialised at all. Both success codes add a reference that the
  // probe must release, so the thread ends as it started.
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (hr == RPC_E_CHANGED_MODE) return true;
  if (SUCCEEDED(hr)) CoUninitialize();
  return hr == S_FALSE;
}

// Each test gets a new FakeFirewall whose objects begin with one reference each; fields on the
// fake pick the HRESULT that each call returns.
class FirewallTest : public testing::Test {
 protected:
  FakeFirewall fake;

  // Every fake ends with exactly the references it started with: the helpers
  // released all they took and nothing more.
  void TearDown() override {
    EXPECT_EQ(1, fake.manager.references);
    EXPECT_EQ(1, fake.policy.references);
    EXPECT_EQ(1, fake.profile.references);
    EXPECT_EQ(1, fake.profile.openPorts.references);
    for (auto& entry : fake.profile.openPorts.entries) EXPECT_EQ(1, entry->references);
    // The open-port objects created during the test must end with no references left.
    for (auto& created : fake.createdOpenPorts) EXPECT_EQ(0, created->references);
  }
};

// The caller receives the fake profile with a reference of its own, and COM stays initialised on
// the thread until FirewallCleanup. A second call fails without creating a manager, and once
// cleanup has run a new FirewallInitialize succeeds.
TEST_F(FirewallTest, InitializeHandsOutTheCurrentProfileOnceUntilCleanup) {
  // The thread must start without COM; otherwise the later checks could not tell the helper's
  // initialisation from the thread's own.
  ASSERT_FALSE(ThreadHasCOM());
  INetFwProfile* profile = nullptr;
  ASSERT_EQ(kNoErr, FirewallInitialize(&profile));
  EXPECT_EQ(static_cast<INetFwProfile*>(&fake.profile), profile);
  EXPECT_EQ(2, fake.profile.references);  // ours and the caller's
  EXPECT_TRUE(ThreadHasCOM());

  // A second start before cleanup creates nothing and keeps the first.
  INetFwProfile* second = nullptr;
  EXPECT_EQ(kAlreadyInitializedErr, FirewallInitialize(&second));
  EXPECT_EQ(nullptr, second);
  // One manager in all: the refused second call never reached the factory.
  EXPECT_EQ(1, fake.createManagerCalls);
  EXPECT_TRUE(ThreadHasCOM());

  FirewallCleanup(profile);
  EXPECT_FALSE(ThreadHasCOM());

  // Usable again after cleanup.
  ASSERT_EQ(kNoErr, FirewallInitialize(&profile));
  FirewallCleanup(profile);
  EXPECT_FALSE(ThreadHasCOM());
}

// A failure at any step of the chain is returned unchanged. The caller gets no profile, COM is
// undone, and the objects taken so far are released back to one reference each.
TEST_F(FirewallTest, FailedInitializeUndoesCOMAndCanBeRetried) {
  // Each step of the chain fails in turn: manager, local policy, profile.
  const HRESULT failures[] = {REGDB_E_CLASSNOTREG, E_ACCESSDENIED, HRESULT_FROM_WIN32(ERROR_SERVICE_DISABLED)};
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    // Only the step under test fails; the other two are set to S_OK in each pass.
    fake.createManagerResult = step == 0 ? failures[0] : S_OK;
    fake.manager.localPolicyResult = step == 1 ? failures[1] : S_OK;
    fake.policy.currentProfileResult = step == 2 ? failures[2] : S_OK;

    INetFwProfile* profile = nullptr;
    EXPECT_EQ(failures[step], FirewallInitialize(&profile));
    EXPECT_EQ(nullptr, profile);
    EXPECT_FALSE(ThreadHasCOM());
    EXPECT_EQ(1, fake.manager.references);
    EXPECT_EQ(1, fake.policy.references);
    EXPECT_EQ(1, fake.profile.references);
  }

  // The last pass left the profile step failing; with it set back, every step succeeds and a retry
  // works.
  fake.policy.currentProfileResult = S_OK;
  INetFwProfile* profile = nullptr;
  ASSERT_EQ(kNoErr, FirewallInitialize(&profile));
  FirewallCleanup(profile);
}

// A thread that already joined the multithreaded apartment keeps its COM:
// our apartment request is refused there, so there is nothing of ours to undo.
TEST_F(FirewallTest, CleanupLeavesACallersOtherApartmentAlone) {
  // E_FAIL to begin with, so the assertions fail if the worker never sets these.
  HRESULT initialized = E_FAIL, started = E_FAIL;
  bool stillInitialized = false;
  std::thread worker([&] {
    // The thread joins the multithreaded apartment first, so the helper's apartment-threaded
    // request is refused there, yet FirewallInitialize is still expected to return kNoErr.
    initialized = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    INetFwProfile* profile = nullptr;
    started = FirewallInitialize(&profile);
    if (started == kNoErr) FirewallCleanup(profile);
    // S_FALSE: the multithreaded apartment is still ours.
    HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE shows that cleanup left the worker's own initialisation in place.
    stillInitialized = again == S_FALSE;
    // Both the probe and the worker's own initialisation are released, so the thread ends without
    // COM.
    if (SUCCEEDED(again)) CoUninitialize();
    if (SUCCEEDED(initialized)) CoUninitialize();
  });
  worker.join();
  ASSERT_EQ(S_OK, initialized);
  EXPECT_EQ(kNoErr, started);
  EXPECT_TRUE(stillInitialized);
}

// Cleanup with a null profile and no prior FirewallInitialize leaves the thread without COM, and a
// later start still succeeds.
TEST_F(FirewallTest, CleanupWithoutProfileOrInitializeIsHarmless) {
  FirewallCleanup(nullptr);
  EXPECT_FALSE(ThreadHasCOM());
  INetFwProfile* profile = nullptr;
  ASSERT_EQ(kNoErr, FirewallInitialize(&profile));
  FirewallCleanup(profile);
}

// on reports whether the firewall is enabled, and allowed is the opposite of the
// exceptions-not-allowed setting. Only VARIANT_TRUE counts as true and only VARIANT_FALSE as
// false, so a value of 1 gives on 0 and allowed 0.
TEST_F(FirewallTest, IsOnReadsEnabledAndExceptions) {
  struct Case {
    VARIANT_BOOL enabled, notAllowed;
    uint8_t on, allowed;
  };
  const Case cases[] = {
      {VARIANT_TRUE, VARIANT_FALSE, 1, 1},
      {VARIANT_TRUE, VARIANT_TRUE, 1, 0},
      {VARIANT_FALSE, VARIANT_FALSE, 0, 1},
      {VARIANT_FALSE, VARIANT_TRUE, 0, 0},
      // Only all ones is true, only zero is false.
      {1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << "/" << c.notAllowed);
    fake.profile.firewallEnabled = c.enabled;
    fake.profile.exceptionsNotAllowed = c.notAllowed;
    uint8_t on = kUntouched, allowed = kUntouched;
    ASSERT_EQ(kNoErr, FirewallIsOn(&fake.profile, &on, &allowed));
    EXPECT_EQ(c.on, on);
    EXPECT_EQ(c.allowed, allowed);
  }
}

// A null output means that property is not read. When both are asked for and either read fails,
// the HRESULT comes back as it is and neither output is written.
TEST_F(FirewallTest, IsOnReadsOnlyWhatIsAskedAndPassesFailuresThrough) {
  fake.profile.firewallEnabled = VARIANT_TRUE;
  fake.profile.exceptionsNotAllowedResult = E_NOTIMPL;
  uint8_t on = kUntouched, allowed = kUntouched;
  // The failing exceptions read does not matter here because allowed is not asked for.
  ASSERT_EQ(kNoErr, FirewallIsOn(&fake.profile, &on, nullptr));
  EXPECT_EQ(1, on);

  on = kUntouched;
  // on stays untouched even though the enabled read succeeds: no output is written unless every
  // requested read succeeds.
  EXPECT_EQ(E_NOTIMPL, FirewallIsOn(&fake.profile, &on, &allowed));
  EXPECT_EQ(kUntouched, on);
  EXPECT_EQ(kUntouched, allowed);

  fake.profile.exceptionsNotAllowedResult = S_OK;
  fake.profile.firewallEnabledResult = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, FirewallIsOn(&fake.profile, &on, &allowed));
  EXPECT_EQ(kUntouched, on);
  EXPECT_EQ(kUntouched, allowed);
  ASSERT_EQ(kNoErr, FirewallIsOn(&fake.profile, nullptr, &allowed));
  EXPECT_EQ(1, allowed);
}

// A lookup matches both the port and the protocol. It reports 1 only for an entry that is listed
// and whose enabled flag is exactly VARIANT_TRUE.
TEST_F(FirewallTest, IsPortEnabledLooksUpPortAndProtocol) {
  fake.profile.openPorts.Open(80, NET_FW_IP_PROTOCOL_TCP, true);
  fake.profile.openPorts.Open(kMDNSPort, NET_FW_IP_PROTOCOL_TCP, true);
  fake.profile.openPorts.Open(137, NET_FW_IP_PROTOCOL_UDP, false);
  // Open returns the new entry, so its flag can be replaced with a true value that is not all
  // ones.
  fake.profile.openPorts.Open(138, NET_FW_IP_PROTOCOL_UDP, true).enabled = 1;
  fake.profile.openPorts.Open(139, NET_FW_IP_PROTOCOL_UDP, true);

  struct Case {
    LONG port;
    NET_FW_IP_PROTOCOL protocol;
    uint8_t enabled;
  };
  const Case cases[] = {
      {80, NET_FW_IP_PROTOCOL_TCP, 1},
      {kMDNSPort, NET_FW_IP_PROTOCOL_UDP, 0},  // only TCP is listed
      {81, NET_FW_IP_PROTOCOL_TCP, 0},         // absent
      {137, NET_FW_IP_PROTOCOL_UDP, 0},        // listed, disabled
      {138, NET_FW_IP_PROTOCOL_UDP, 0},        // a true that is not all ones
      {139, NET_FW_IP_PROTOCOL_UDP, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    uint8_t enabled = kUntouched;
    ASSERT_EQ(kNoErr, FirewallIsPortEnabled(&fake.profile, c.port, c.protocol, &enabled));
    EXPECT_EQ(c.enabled, enabled);
  }
}

// A failure to read the entry's enabled flag, or to read the open-port list at all, is returned
// unchanged, and the output is not written.
TEST_F(FirewallTest, IsPortEnabledPassesFailuresThrough) {
  fake.profile.openPorts.Open(kMDNSPort, NET_FW_IP_PROTOCOL_UDP, true).enabledResult = E_ACCESSDENIED;
  uint8_t enabled = kUntouched;
  EXPECT_EQ(E_ACCESSDENIED, FirewallIsPortEnabled(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, &enabled));
  EXPECT_EQ(kUntouched, enabled);

  fake.profile.openPortsResult = E_OUTOFMEMORY;
  EXPECT_EQ(E_OUTOFMEMORY, FirewallIsPortEnabled(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, &enabled));
  EXPECT_EQ(kUntouched, enabled);
}

// An absent port gets one newly created open-port object carrying the port, the protocol and the
// name, added to the list and reported as enabled.
TEST_F(FirewallTest, AddPortOpensAnAbsentPortWithItsName) {
  ASSERT_EQ(kNoErr, FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));
  ASSERT_EQ(1u, fake.profile.openPorts.entries.size());
  const FakeOpenPort& added = *fake.profile.openPorts.entries[0];
  EXPECT_EQ(kMDNSPort, added.port);
  EXPECT_EQ(NET_FW_IP_PROTOCOL_UDP, added.protocol);
  EXPECT_EQ(L"Greetly", added.name);
  EXPECT_EQ(1u, fake.createdOpenPorts.size());

  uint8_t enabled = 0;
  ASSERT_EQ(kNoErr, FirewallIsPortEnabled(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, &enabled));
  EXPECT_EQ(1, enabled);
}

// Only a port that is listed and enabled needs nothing: no object is created and Add is never
// called.
TEST_F(FirewallTest, AddPortLeavesAnEnabledPortAlone) {
  fake.profile.openPorts.Open(kMDNSPort, NET_FW_IP_PROTOCOL_UDP, true);
  fake.profile.openPorts.addResult = E_FAIL;  // would show if Add were tried
  EXPECT_EQ(kNoErr, FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));
  EXPECT_EQ(0, fake.profile.openPorts.addCalls);
  EXPECT_TRUE(fake.createdOpenPorts.empty());
}

// A listed but disabled port counts as absent, so it is added again.
TEST_F(FirewallTest, AddPortAddsAgainWhenListedButDisabled) {
  fake.profile.openPorts.Open(kMDNSPort, NET_FW_IP_PROTOCOL_UDP, false);
  EXPECT_EQ(kNoErr, FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));
  EXPECT_EQ(1, fake.profile.openPorts.addCalls);
}

// Each block sets one failure and restores it afterwards. Add was called only in the first block:
// reading the list, creating the object and making the name all come before it, so each later
// failure returns before Add.
TEST_F(FirewallTest, AddPortReturnsTheFirstFailure) {
  {
    SCOPED_TRACE("the list refuses the port");
    fake.profile.openPorts.addResult = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));
    EXPECT_EQ(1, fake.profile.openPorts.addCalls);
    EXPECT_TRUE(fake.profile.openPorts.entries.empty());
    fake.profile.openPorts.addResult = S_OK;
  }
  {
    SCOPED_TRACE("the open-port object cannot be made");
    fake.createOpenPortResult = REGDB_E_CLASSNOTREG;
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));
    EXPECT_EQ(1, fake.profile.openPorts.addCalls);
    fake.createOpenPortResult = S_OK;
  }
  {
    SCOPED_TRACE("the name cannot be made a system string");
    // A null name yields no system string, and the helper reports that as kNoMemoryErr.
    EXPECT_EQ(kNoMemoryErr, FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, nullptr));
    EXPECT_EQ(1, fake.profile.openPorts.addCalls);
  }
  {
    SCOPED_TRACE("the open-port list cannot be read");
    fake.profile.openPortsResult = E_OUTOFMEMORY;
    EXPECT_EQ(E_OUTOFMEMORY, FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));
    EXPECT_EQ(1, fake.profile.openPorts.addCalls);
    fake.profile.openPortsResult = S_OK;
  }
  // No failed attempt left an entry behind.
  EXPECT_TRUE(fake.profile.openPorts.entries.empty());
}

// The object factory is replaced for this one call, so the open port it hands out refuses its port
// number; the helper returns that HRESULT and never calls Add.
TEST_F(FirewallTest, AddPortStopsWhenThePortCannotBeSet) {
  // The factory's next object refuses its port number.
  struct Refuse {
    // Class ids other than CLSID_NetFwOpenPort are refused with REGDB_E_CLASSNOTREG.
    static HRESULT Create(REFCLSID clsid, REFIID iid, void** out) {
      static FakeOpenPort port;
      // The static object's count is reset before each hand-out, so the QueryInterface reference
      // is the only one it holds.
      port.references = 0;
      port.putPortResult = E_INVALIDARG;
      if (!IsEqualCLSID(clsid, CLSID_NetFwOpenPort)) return REGDB_E_CLASSNOTREG;
      return port.QueryInterface(iid, out);
    }
  };
  FirewallSetObjectFactory(&Refuse::Create);
  EXPECT_EQ(E_INVALIDARG, FirewallAddPort(&fake.profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));
  FirewallSetObjectFactory(nullptr);
  EXPECT_EQ(0, fake.profile.openPorts.addCalls);
}

bool RunningUnderWine() {
  // An ntdll that exports wine_get_version marks a process running under Wine.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine's firewall: its objects exist but are stubs that are always off, do
// not answer the exceptions question and report every port as enabled.
TEST(FirewallOnWine, StubObjectsAnswerAsAFirewallThatIsOff) {
  if (!RunningUnderWine()) GTEST_SKIP() << "Wine's firewall only";
  INetFwProfile* profile = nullptr;
  ASSERT_EQ(kNoErr, FirewallInitialize(&profile));
  ASSERT_NE(nullptr, profile);

  uint8_t on = kUntouched, allowed = kUntouched;
  // Only on is asked for, because Wine answers the exceptions question with E_NOTIMPL.
  EXPECT_EQ(kNoErr, FirewallIsOn(profile, &on, nullptr));
  EXPECT_EQ(0, on);
  EXPECT_EQ(E_NOTIMPL, FirewallIsOn(profile, nullptr, &allowed));
  EXPECT_EQ(kUntouched, allowed);

  uint8_t enabled = 0;
  EXPECT_EQ(kNoErr, FirewallIsPortEnabled(profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, &enabled));
  // Since every port reads as enabled, FirewallAddPort takes its path for an enabled port and adds
  // nothing.
  EXPECT_EQ(1, enabled);
  EXPECT_EQ(kNoErr, FirewallAddPort(profile, kMDNSPort, NET_FW_IP_PROTOCOL_UDP, L"Greetly"));

  INetFwProfile* second = nullptr;
  // The second FirewallInitialize is refused against Wine's objects just as against the fake.
  EXPECT_EQ(kAlreadyInitializedErr, FirewallInitialize(&second));
  FirewallCleanup(profile);
  EXPECT_FALSE(ThreadHasCOM());
}

}  // namespace
