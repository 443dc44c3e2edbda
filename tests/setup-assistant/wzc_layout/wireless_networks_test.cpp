// Scanned entries as visible networks, and preferred profiles to and from
// the service's entries.
#include <gtest/gtest.h>

#include <cstring>

#include "setup-assistant/lib/WirelessNetworks.h"

namespace {

// Builds the entry every case starts from; its fixed values (flags 3, TKIP, rssi -48, mode 1,
// WPA-PSK, a 32-byte key holding 0 to 31) are what the assertions below expect back.
WzcConfigEntry Entry(const char* ssid, uint32_t ssidLength) {
  WzcConfigEntry e;
  e.ctlFlags = 3;
  const uint8_t mac[6] = {0x00, 0x0a, 0x95, 0xaa, 0xbb, 0xcc};
  std::memcpy(e.macAddress, mac, 6);
  e.ssidLength = ssidLength;
  // Copies at most 32 bytes of the name whatever ssidLength says, so a case can claim a length the
  // bytes do not back, such as 33 or 0xFFFFFFFF.
  std::memcpy(e.ssid, ssid, std::strlen(ssid) < 32 ? std::strlen(ssid) : 32);
  e.privacy = kWzcPrivacyTkip;
  e.rssi = -48;
  e.infrastructureMode = 1;
  e.keyIndex = 0;
  e.keyLength = 32;
  for (int i = 0; i < 32; ++i) e.keyMaterial[i] = static_cast<uint8_t>(i);
  e.authenticationMode = kWzcAuthWpaPsk;
  return e;
}

// The name is decoded as UTF-8 ("Caf\xc3\xa9", 5 bytes, gives 4 characters), and bytes that are
// not UTF-8 become U+FFFD yet stay valid; a length of 0 or above 32 is invalid and leaves an empty
// name, while every other field is copied either way.
TEST(WirelessNetworksTest, ScannedEntryBecomesAVisibleNetwork) {
  struct Case {
    const char* ssid;
    uint32_t length;
    bool valid;
    std::u16string name;
  } cases[] = {
      {"Orbel Network 0a1b2c", 20, true, u"Orbel Network 0a1b2c"},
      {"x", 1, true, u"x"},
      {"abcdefghijklmnopqrstuvwxyz012345", 32, true, u"abcdefghijklmnopqrstuvwxyz012345"},
      {"Caf\xc3\xa9", 5, true, u"Caf\u00e9"},
      {"\xff\xfe", 2, true, u"\ufffd\ufffd"},
      {"", 0, false, u""},
      {"abcdefghijklmnopqrstuvwxyz012345", 33, false, u""},
      {"abc", 0xFFFFFFFF, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ssid);
    // Starts as the opposite of the expected answer, so a mapping that never writes the flag fails
    // the check.
    bool valid = !c.valid;
    WirelessNetworkEntry n = MapToNetworkEntry(Entry(c.ssid, c.length), &valid);
    EXPECT_EQ(c.valid, valid);
    EXPECT_EQ(c.name, NetworkName(n.ssid));
    // Element 32 is the terminator slot after 32 name characters; it must be zero even for a
    // full-length name.
    EXPECT_EQ(0, n.ssid[32]);
    EXPECT_EQ(kWzcPrivacyTkip, n.privacy);
    EXPECT_EQ(-48, n.rssi);
    EXPECT_EQ(1u, n.infrastructureMode);
    EXPECT_EQ(kWzcAuthWpaPsk, n.authenticationMode);
    EXPECT_EQ(0xcc, n.bssid[5]);
    EXPECT_EQ(0u, n.reserved);
  }
}

TEST(WirelessNetworksTest, ProfileAndEntryRoundTrip) {
  WLAN_PROFILE p;
  ASSERT_EQ(kNoErr, MapToNetworkProfile(Entry("Home", 4), &p));
  EXPECT_EQ(136u, p.Length);
  EXPECT_EQ(3u, p.dwCtlFlags);
  EXPECT_EQ(u"Home", NetworkName(p.Ssid));
  EXPECT_EQ(32u, p.KeyLength);
  // The key byte at index 31 holds 31, so all 32 key bytes crossed over.
  EXPECT_EQ(31, p.KeyMaterial[31]);

  WzcConfigEntry back;
  ASSERT_EQ(kNoErr, MapFromNetworkProfile(p, &back));
  WzcConfigEntry want = Entry("Home", 4);
  EXPECT_EQ(0, std::memcmp(want.ssid, back.ssid, 32));
  EXPECT_EQ(4u, back.ssidLength);
  EXPECT_EQ(0, std::memcmp(want.keyMaterial, back.keyMaterial, 32));
  EXPECT_EQ(want.authenticationMode, back.authenticationMode);
  EXPECT_EQ(want.privacy, back.privacy);
  EXPECT_EQ(want.ctlFlags, back.ctlFlags);
  EXPECT_EQ(0, std::memcmp(want.macAddress, back.macAddress, 6));

  // A name of 32 bytes in UTF-8 fits; one byte more would name another
  // network once cut.
  CopyNetworkName(u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
                  p.Ssid);
  // Sixteen U+00E9 take two UTF-8 bytes each, 32 in all, the most the entry's name field holds.
  ASSERT_EQ(kNoErr, MapFromNetworkProfile(p, &back));
  EXPECT_EQ(32u, back.ssidLength);
  CopyNetworkName(u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9x",
                  p.Ssid);
  // With the trailing x the name needs 33 bytes and is refused rather than cut.
  EXPECT_EQ(kWzcErrBadArgument, MapFromNetworkProfile(p, &back));
  CopyNetworkName(u"", p.Ssid);
  EXPECT_EQ(kWzcErrBadArgument, MapFromNetworkProfile(p, &back));
}

TEST(WirelessNetworksTest, KeyLongerThanItsFieldIsRefused) {
  WzcConfigEntry e = Entry("Home", 4);
  e.keyLength = 33;
  WLAN_PROFILE p;
  // Filling the profile with 0x77 lets the next check prove that a refused mapping wrote nothing.
  std::memset(&p, 0x77, sizeof p);
  EXPECT_EQ(kWzcErrNotLoaded, MapToNetworkProfile(e, &p));
  EXPECT_EQ(0x77777777u, p.Length);

  ASSERT_EQ(kNoErr, MapToNetworkProfile(Entry("Home", 4), &p));
  p.KeyLength = 33;
  WzcConfigEntry out;
  EXPECT_EQ(kWzcErrNotLoaded, MapFromNetworkProfile(p, &out));
  p.KeyLength = 0xFFFFFFFF;
  EXPECT_EQ(kWzcErrNotLoaded, MapFromNetworkProfile(p, &out));
}

TEST(WirelessNetworksTest, NameFieldIsCutAndTerminated) {
  char16_t field[33];
  // The 0x41 fill shows that the zero at index 32 is written by CopyNetworkName, not left over.
  std::memset(field, 0x41, sizeof field);
  CopyNetworkName(std::u16string(40, u'z'), field);
  EXPECT_EQ(std::u16string(32, u'z'), NetworkName(field));
  EXPECT_EQ(0, field[32]);
}

}  // namespace
