// The wizard's station object: its defaults, the dummy form, and copies that
// the history relies on being complete and independent.
#include <gtest/gtest.h>

#include <cstring>

#include "basestation/core/CBaseStation.h"

// A default-constructed object is a real station, not the dummy form. Its access and new passwords
// start equal, it has no network name, it counts as configured, the WAN is not in use, there is no
// security and the connection kind is undefined.
TEST(StationObject, Defaults) {
  CBaseStation s;
  EXPECT_EQ(s.m_isDummy, 0u);
  EXPECT_EQ(s.m_accessPassword, u"tinsel");
  EXPECT_EQ(s.m_newPassword, u"tinsel");
  EXPECT_TRUE(s.m_networkName.empty());
  EXPECT_TRUE(s.m_constructedNetworkName.empty());
  EXPECT_EQ(s.m_configured, 1u);
  EXPECT_EQ(s.m_isBaseStation, 1u);
  EXPECT_EQ(s.m_rememberPassword, 1u);
  EXPECT_EQ(s.m_dialMode, 1u);
  EXPECT_EQ(s.m_wanInUse, 0u);
  EXPECT_EQ(s.m_securityLevel, kSecLevelNone);
  EXPECT_EQ(s.m_enInternetConnectVia, kenConnectViaUndefined);
}

// Passing true builds the dummy form, whose network name and constructed network name hold the
// same placeholder text.
TEST(StationObject, DummyHasThePlaceholderNetwork) {
  CBaseStation d(true);
  EXPECT_EQ(d.m_isDummy, 1u);
  EXPECT_EQ(d.m_networkName, u"Dummy Ventora Network");
  EXPECT_EQ(d.m_constructedNetworkName, d.m_networkName);
}

// The target starts as a dummy, so the assignment must overwrite m_isDummy as well. Later changes
// to a, including one byte of the fixed-size MAC array, must not reach b. Copy construction from b
// must carry the name across too.
TEST(StationObject, CopiesAreCompleteAndIndependent) {
  CBaseStation a;
  a.m_name = u"Kitchen";
  a.m_addressText = "10.0.1.1:5009";
  const uint8_t mac[6] = {0, 0x0a, 0x95, 0x9d, 0x68, 0x16};
  std::memcpy(a.m_macAddress, mac, 6);
  a.m_securityLevel = kSecLevelWPA2;
  a.m_savedName = u"Own";
  CBaseStation b(true);
  b = a;
  EXPECT_EQ(b.m_isDummy, 0u);
  EXPECT_EQ(b.m_name, u"Kitchen");
  EXPECT_EQ(b.m_addressText, "10.0.1.1:5009");
  EXPECT_EQ(std::memcmp(b.m_macAddress, mac, 6), 0);
  EXPECT_EQ(b.m_securityLevel, kSecLevelWPA2);
  EXPECT_EQ(b.m_savedName, u"Own");
  a.m_name = u"Changed";
  a.m_macAddress[0] = 0xFF;
  EXPECT_EQ(b.m_name, u"Kitchen");
  EXPECT_EQ(b.m_macAddress[0], 0);
  CBaseStation c(b);
  EXPECT_EQ(c.m_name, u"Kitchen");
}
