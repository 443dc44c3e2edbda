// Address changes: address-change.sh adds a link once the platform is up;
// the platform must notice, rebuild its interfaces and tell the core.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Win32Harness.h"

TEST(PlatformChange, ANewAddressIsNoticedAndRegistered) {
  const char* signal = std::getenv("VENTORA_CHANGE_SIGNAL");
  if (!signal) GTEST_SKIP() << "needs address-change.sh";
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  EXPECT_TRUE(core.WaitForMainStatus(0, 1000)) << "start reports success";
  ASSERT_EQ(core.Registered().size(), 1u);
  {
    // Tell the script to change the network.
    FILE* f = std::fopen((std::string(signal) + "/ready").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_TRUE(core.WaitForMainStatus(kDNSStatusConfigChanged, 30000));
  bool found = false;
  for (InterfaceRecord* r : core.Registered())
    if (r->ifinfo.ip.ip[0] == 10 && r->ifinfo.ip.ip[1] == 78 && r->ifinfo.ip.ip[2] == 9) {
      found = true;
      ASSERT_NE(SetOf(r), nullptr);
      EXPECT_NE(SetOf(r)->sock4, INVALID_SOCKET);
    }
  EXPECT_TRUE(found) << "10.78.9.1 is an interface after the change";
  // Its socket is waited on.
  PlatformState* st = core.state();
  DWORD events = 0;
  for (InterfaceRecord* r = st->interfaces; r; r = r->next)
    if (SocketSet* set = SocketsOf(r)) events += (set->readEvent4 ? 1 : 0) + (set->readEvent6 ? 1 : 0);
  EXPECT_EQ(st->waitCount, kWaitFixedHandles + (st->unicast.readEvent4 ? 1 : 0) + (st->unicast.readEvent6 ? 1 : 0) + events);
}
