// Getting ready to join a station's network, without the wireless service:
// when nothing needs doing, when a saved profile is used (asked once per
// network), when the user must type the key, and the profile written.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "setup-assistant/lib/WirelessJoin.h"

namespace {


// The PC's wireless side as the test scripts it.
class FakeWireless : public IWirelessProfiles {
 public:
  // Network name that GetConnected reports as the one the PC is associated with;
  // PrepareWirelessProfile compares it with the station's network to decide whether a profile must
  // be written.
  std::u16string associated;
  // Saved profiles keyed by network name; std::map compares the code units exactly, so "attic net"
  // and "Attic Net" are different entries.
  std::map<std::u16string, WLAN_PROFILE> saved;
  // Each call that answers kJoinRetry counts this down by one; the profile is only looked up once
  // it reaches zero.
  int retriesBeforeProfile = 0;  // GetNetworkProfile says "again" this often first
  // Nonzero makes GetNetworkProfile fail with this status once the retries are used up and before
  // any lookup, so a test can make the service fail.
  int32_t profileStatus = 0;
  // What CanUseWpa2 answers; with false, a WPA2 station is expected to get a TKIP profile with
  // WPA-PSK instead of AES with WPA2-PSK.
  bool wpa2 = true;
  bool answerUseSaved = false;
  bool answerPassword = true;
  std::u16string typedPassword = u"typed key";

  // Counts AskUseSavedProfile calls; the tests expect at most one per network for each
  // WirelessJoin, because the answer is remembered.
  int questions = 0;
  std::vector<std::u16string> passwordPrompts;
  std::vector<uint32_t> promptLevels;
  // Every SetNetworkProfile call in order, so a test can check both how many profiles were written
  // and which name each one replaced.
  std::vector<std::pair<std::u16string, WLAN_PROFILE>> set;  // (name replaced, profile)
  // Requested waits are recorded and not slept, so the retry tests run instantly and can check
  // each delay, for example three retries giving {100, 100, 100}.
  std::vector<uint32_t> sleeps;

  int32_t GetConnected(std::u16string* name) override {
    *name = associated;
    return 0;
  }
  // The order is retries, then the failure status, then the lookup; a name with no saved profile
  // still returns 0, with the profile left null.
  int32_t GetNetworkProfile(const std::u16string& name, std::unique_ptr<WLAN_PROFILE>* profile) override {
    if (retriesBeforeProfile > 0) {
      --retriesBeforeProfile;
      return kJoinRetry;
    }
    if (profileStatus) return profileStatus;
    // Cleared first, so whatever the caller passed in is never read as a saved profile.
    profile->reset();
    auto it = saved.find(name);
    if (it != saved.end()) profile->reset(new WLAN_PROFILE(it->second));
    return 0;
  }
  int32_t SetNetworkProfile(const std::u16string& nameToReplace, const WLAN_PROFILE& profile) override {
    set.emplace_back(nameToReplace, profile);
    return 0;
  }
  bool CanUseWpa2() override { return wpa2; }
  int32_t MakeWirelessKey(CBaseStation* station, std::vector<uint8_t>* key) override {
    // Stands for the library's key maker: the key text's bytes.
    key->assign(station->m_networkKey.begin(), station->m_networkKey.end());
    return 0;
  }
  bool AskUseSavedProfile(const std::u16string&) override {
    ++questions;
    return answerUseSaved;
  }
  bool AskNetworkPassword(const std::u16string& network, uint32_t level, std::u16string* password) override {
    passwordPrompts.push_back(network);
    promptLevels.push_back(level);
    if (!answerPassword) return false;
    *password = typedPassword;
    return true;
  }
  // Recorded instead of waiting; see sleeps.
  void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
};

// Builds a saved profile for the fake service: zeroed, with the expected Length, infrastructure
// mode 1, the given privacy and authentication, and a marker in the first MAC byte.
WLAN_PROFILE Saved(const char16_t* ssid, uint32_t privacy, uint32_t auth) {
  WLAN_PROFILE p;
  // Zeroing leaves KeyLength 0 (no key), dwCtlFlags 0 and MacAddress[5] 0, which the later
  // assertions rely on.
  std::memset(&p, 0, sizeof p);
  p.Length = kWlanProfileSize;
  p.Privacy = privacy;
  p.AuthenticationMode = auth;
  p.InfrastructureMode = 1;
  p.MacAddress[0] = 0x42;  // kept from the saved profile
  CopyNetworkName(ssid, p.Ssid);
  return p;
}

// Members are built in declaration order, so list and wireless exist before join takes references
// to them.
struct Join {
  StationList list;
  FakeWireless wireless;
  WirelessJoin join{list, wireless};
  CBaseStation* station = nullptr;

  // A station of the list: scanned (its network name), and what the case
  // says beyond that.
  explicit Join(uint32_t level = kSecLevelNone, const char16_t* network = u"Attic Net") {
    WirelessNetworkEntry n = {};
    // This last BSSID byte becomes the station's MAC; a newly built profile is expected to carry
    // it as MacAddress[5] == 0x07.
    n.bssid[5] = 7;
    n.infrastructureMode = 1;
    CopyNetworkName(network, n.ssid);
    // The scan reports no privacy; the security level the case needs is written into the station
    // afterwards.
    n.privacy = kWzcPrivacyNone;
    list.ApplyScan(&n, 1, u"Orbel Network ");
    // The single scan entry yields the only listed station.
    station = list.Stations()[0];
    station->m_securityLevel = level;
  }
};

TEST(PrepareWirelessProfile, NothingToDoWhenTheStationIsReachedAlready) {
  {
    Join j;
    // Found over the wire and not resolved over wireless: preparation returns 0 and writes no
    // profile.
    j.station->m_foundByDiscovery = 1;  // over the wire
    EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
    EXPECT_TRUE(j.wireless.set.empty());
  }
  {
    Join j;
    j.station->m_foundByDiscovery = 1;
    // Resolved over wireless while the PC is already on the same network: nothing is written, but
    // a different associated name makes one profile be set.
    j.station->m_resolvedOverWireless = 1;
    j.wireless.associated = u"Attic Net";
    EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
    EXPECT_TRUE(j.wireless.set.empty());
    // Associated elsewhere: the profile is set.
    j.wireless.associated = u"Elsewhere";
    EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
    EXPECT_EQ(j.wireless.set.size(), 1u);
  }
  {
    Join j;
    // A station made with the true argument makes both calls return 0 without writing; a null
    // station gives status 87.
    CBaseStation dummy(true);
    EXPECT_EQ(j.join.PrepareWirelessProfile(&dummy), 0);
    EXPECT_EQ(j.join.SetStationNetworkProfile(&dummy), 0);
    EXPECT_TRUE(j.wireless.set.empty());
    EXPECT_EQ(j.join.PrepareWirelessProfile(nullptr), 87);
  }
}

// A row: the station's level, key and join flag, the saved profile, the
// user's answers; what comes back, what was asked and the profile set.
struct Row {
  const char* what;
  uint32_t level;
  const char16_t* key;
  // Copied into m_clientMode; a key given for a join is used as it is, while a key without it is
  // asked for again.
  bool clientMode;
  bool hasSaved;
  // Privacy and authentication of the saved profile; only read when hasSaved is true.
  uint32_t savedPrivacy, savedAuth;
  bool useSaved;
  bool givePassword;
  const char16_t* typed;
  // expected
  int32_t status;
  int questions;
  bool prompted;
  bool profileSet;
  // Expected fields of the written profile; the rows that carry a key expect dwCtlFlags 3, and the
  // open rows expect 0.
  uint32_t privacy, auth, ctlFlags;
  // Expected KeyMaterial as text, compared over KeyLength bytes.
  const char* keyBytes;
};

TEST(PrepareWirelessProfile, Decisions) {
  // Example row "WPA2, no profile, no key": the key is asked at level WPA2, "secret1" is typed,
  // and one profile with AES, WPA2-PSK, flags 3 and key bytes "secret1" is written, while the
  // station's key becomes "secret1".
  const Row rows[] = {
      {"open network, no profile: an open profile", kSecLevelNone, u"", false, false, 0, 0, false, true, u"",
       0, 0, false, true, kWzcPrivacyNone, kWzcAuthOpen, 0, ""},
      {"WPA2, no profile, no key: the key is asked", kSecLevelWPA2, u"", false, false, 0, 0, false, true, u"secret1",
       0, 0, true, true, kWzcPrivacyAes, kWzcAuthWpa2Psk, 3, "secret1"},
      {"WPA2, no profile, key typed but not joining: asked again", kSecLevelWPA2, u"old", false, false, 0, 0, false,
       true, u"new key", 0, 0, true, true, kWzcPrivacyAes, kWzcAuthWpa2Psk, 3, "new key"},
      {"WPA2, key typed for a join: not asked", kSecLevelWPA2, u"joinkey", true, false, 0, 0, false, true, u"",
       0, 0, false, true, kWzcPrivacyAes, kWzcAuthWpa2Psk, 3, "joinkey"},
      {"WPA, key cancelled", kSecLevelWPA, u"", false, false, 0, 0, false, false, u"", kJoinCancelled, 0, true, false,
       0, 0, 0, ""},
      {"WEP, key left empty", kSecLevelWEP128, u"", false, false, 0, 0, false, true, u"", kJoinCancelled, 0, true,
       false, 0, 0, 0, ""},
      {"saved profile used", kSecLevelWPA2, u"", false, true, kWzcPrivacyAes, kWzcAuthWpa2Psk, true, true, u"", 0, 1,
       false, false, 0, 0, 0, ""},
      {"saved profile replaced: the station's level asks the key", kSecLevelWEP40, u"", false, true, kWzcPrivacyNone,
       kWzcAuthOpen, false, true, u"abcde", 0, 1, true, true, kWzcPrivacyWep, kWzcAuthShared, 3, "abcde"},
      {"saved profile replaced for an open network", kSecLevelNone, u"", false, true, kWzcPrivacyWep, kWzcAuthShared,
       false, true, u"", 0, 1, false, true, kWzcPrivacyNone, kWzcAuthOpen, 0, ""},
  };
  for (const Row& r : rows) {
    // A new Join for each row, so an answer remembered about the saved profile in one row cannot
    // leak into the next.
    Join j(r.level);
    j.station->m_networkKey = r.key;
    j.station->m_clientMode = r.clientMode ? 1 : 0;
    // Saved under the name the station was scanned with, so the lookup finds it.
    if (r.hasSaved) j.wireless.saved[u"Attic Net"] = Saved(u"Attic Net", r.savedPrivacy, r.savedAuth);
    j.wireless.answerUseSaved = r.useSaved;
    j.wireless.answerPassword = r.givePassword;
    j.wireless.typedPassword = r.typed;
    EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), r.status) << r.what;
    EXPECT_EQ(j.wireless.questions, r.questions) << r.what;
    // Only whether any prompt happened; when one did, its network and level are checked as well.
    EXPECT_EQ(!j.wireless.passwordPrompts.empty(), r.prompted) << r.what;
    if (r.prompted) {
      EXPECT_EQ(j.wireless.passwordPrompts[0], u"Attic Net") << r.what;
      EXPECT_EQ(j.wireless.promptLevels[0], r.level) << r.what;
    }
    // ASSERT, so set[0] is never read when nothing was written.
    ASSERT_EQ(j.wireless.set.size(), r.profileSet ? 1u : 0u) << r.what;
    if (!r.profileSet) continue;
    const WLAN_PROFILE& p = j.wireless.set[0].second;
    EXPECT_EQ(j.wireless.set[0].first, u"Attic Net") << r.what;
    EXPECT_EQ(NetworkName(p.Ssid), u"Attic Net") << r.what;
    EXPECT_EQ(p.Length, kWlanProfileSize) << r.what;
    EXPECT_EQ(p.Privacy, r.privacy) << r.what;
    EXPECT_EQ(p.AuthenticationMode, r.auth) << r.what;
    EXPECT_EQ(p.dwCtlFlags, r.ctlFlags) << r.what;
    EXPECT_EQ(p.KeyIndex, 0u) << r.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.KeyMaterial), p.KeyLength), r.keyBytes) << r.what;
    EXPECT_EQ(p.InfrastructureMode, 1u) << r.what;
    // A new profile names the station; a saved one keeps its access point.
    EXPECT_EQ(p.MacAddress[0], r.hasSaved ? 0x42 : 0x00) << r.what;
    // Saved() only sets byte 0, so a kept saved profile has 0 in byte 5, while a new one has the
    // station's 7.
    EXPECT_EQ(p.MacAddress[5], r.hasSaved ? 0x00 : 0x07) << r.what;
    if (r.prompted) {
      // A typed key is written back into the station.
      EXPECT_EQ(j.station->m_networkKey, r.typed) << r.what;
    }
  }
}

// The Yes is asked once and stored in Choices as both useSavedProfile and savedProfileConfirmed,
// so the second preparation neither asks again nor writes.
TEST(PrepareWirelessProfile, TheAnswerAboutASavedProfileIsRemembered) {
  Join j(kSecLevelWPA2);
  j.wireless.saved[u"Attic Net"] = Saved(u"Attic Net", kWzcPrivacyAes, kWzcAuthWpa2Psk);
  j.wireless.answerUseSaved = true;
  EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
  EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
  EXPECT_EQ(j.wireless.questions, 1);
  ASSERT_EQ(j.join.Choices().size(), 1u);
  EXPECT_EQ(j.join.Choices()[0].useSavedProfile, 1u);
  EXPECT_EQ(j.join.Choices()[0].savedProfileConfirmed, 1u);

  // A join with it failed: the next preparation asks again, and a No is
  // kept as No.
  j.join.ForgetConfirmation(u"Attic Net");
  j.wireless.answerUseSaved = false;
  // The two preparations after the No each write a profile, which gives the two entries in set,
  // while the earlier Yes passes wrote none.
  j.station->m_networkKey = u"k";
  EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
  EXPECT_EQ(j.wireless.questions, 2);
  EXPECT_EQ(j.join.Choices()[0].useSavedProfile, 0u);
  EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
  EXPECT_EQ(j.wireless.questions, 2);
  EXPECT_EQ(j.wireless.set.size(), 2u);

  // Another network is asked about on its own; the names compare exactly.
  Join k(kSecLevelNone, u"attic net");
  k.wireless.saved[u"attic net"] = Saved(u"attic net", kWzcPrivacyNone, kWzcAuthOpen);
  EXPECT_EQ(k.join.PrepareWirelessProfile(k.station), 0);
  EXPECT_EQ(k.wireless.questions, 1);
  // The choices belong to each WirelessJoin; k has one entry of its own, and its question is
  // counted separately.
  EXPECT_EQ(k.join.Choices().size(), 1u);
}

TEST(PrepareWirelessProfile, TheServiceIsAskedAgainWhileItSaysSo) {
  Join j;
  j.wireless.retriesBeforeProfile = 3;
  EXPECT_EQ(j.join.PrepareWirelessProfile(j.station), 0);
  // Three retries give three waits of 100 ms each before the profile is read.
  EXPECT_EQ(j.wireless.sleeps, (std::vector<uint32_t>{100, 100, 100}));
  Join k;
  k.wireless.retriesBeforeProfile = 6;  // more than the five the preparation allows
  // The retry status is passed on and nothing is written once the retries run out.
  EXPECT_EQ(k.join.PrepareWirelessProfile(k.station), kJoinRetry);
  EXPECT_TRUE(k.wireless.set.empty());
  Join l;
  l.wireless.profileStatus = kJoinNotLoaded;
  // A failure other than retry is returned as it is.
  EXPECT_EQ(l.join.PrepareWirelessProfile(l.station), kJoinNotLoaded);
}

TEST(SetStationNetworkProfile, TheNameReadFromTheStationIsReplacedAndWpa2NeedsTheService) {
  Join j(kSecLevelWPA2, u"Attic Net");
  // m_networkToJoin is the name the profile replaces, and m_networkName is the SSID it is written
  // with.
  j.station->m_networkToJoin = u"Attic Net";
  j.station->m_networkName = u"New Attic";  // renamed on the pages, not yet written
  j.station->m_networkKey = u"k2";
  // Without WPA2 support, the WPA2 station falls back to TKIP with WPA-PSK.
  j.wireless.wpa2 = false;
  EXPECT_EQ(j.join.SetStationNetworkProfile(j.station), 0);
  ASSERT_EQ(j.wireless.set.size(), 1u);
  EXPECT_EQ(j.wireless.set[0].first, u"Attic Net");
  EXPECT_EQ(NetworkName(j.wireless.set[0].second.Ssid), u"New Attic");
  EXPECT_EQ(j.wireless.set[0].second.Privacy, kWzcPrivacyTkip);
  EXPECT_EQ(j.wireless.set[0].second.AuthenticationMode, kWzcAuthWpaPsk);

  // The second write replaces the profile under the new name, and m_networkToJoin is left as it
  // was.
  EXPECT_EQ(j.join.SetProfileForNewNetworkName(j.station), 0);
  ASSERT_EQ(j.wireless.set.size(), 2u);
  EXPECT_EQ(j.wireless.set[1].first, u"New Attic");
  EXPECT_EQ(j.station->m_networkToJoin, u"Attic Net");
}

TEST(GetNetworkSecurityLevel, FromTheSavedProfileOrTheList) {
  struct Case {
    uint32_t privacy, auth, level;
  };
  // With the saved profile in use, its privacy and authentication decide the level; WEP privacy or
  // shared authentication alone gives WEP128, and either WPA-PSK mode is enough by itself.
  const Case cases[] = {
      {kWzcPrivacyWep, kWzcAuthOpen, kSecLevelWEP128},    {kWzcPrivacyNone, kWzcAuthShared, kSecLevelWEP128},
      {kWzcPrivacyTkip, kWzcAuthWpaPsk, kSecLevelWPA},    {kWzcPrivacyNone, kWzcAuthWpaPsk, kSecLevelWPA},
      {kWzcPrivacyAes, kWzcAuthWpa2Psk, kSecLevelWPA2},   {kWzcPrivacyNone, kWzcAuthWpa2Psk, kSecLevelWPA2},
      {kWzcPrivacyNone, kWzcAuthOpen, kSecLevelNone},
  };
  for (const Case& c : cases) {
    Join j(kSecLevelWEP40);
    j.wireless.saved[u"Attic Net"] = Saved(u"Attic Net", c.privacy, c.auth);
    j.wireless.answerUseSaved = true;
    uint32_t level = 99;
    EXPECT_EQ(j.join.GetNetworkSecurityLevel(j.station, &level), 0);
    EXPECT_EQ(level, c.level) << c.privacy << "/" << c.auth;
  }
  // No Yes is given here (answerUseSaved stays false), so the listed level WEP40 is kept.
  Join j(kSecLevelWEP40);
  j.wireless.saved[u"Attic Net"] = Saved(u"Attic Net", kWzcPrivacyAes, kWzcAuthWpa2Psk);
  uint32_t level = 99;
  EXPECT_EQ(j.join.GetNetworkSecurityLevel(j.station, &level), 0);
  EXPECT_EQ(level, kSecLevelWEP40) << "the profile is not used: the list's level";
  // The level comes from the listed station with the same MAC, not from the object passed in, so
  // the copy's kSecLevelNone is ignored.
  CBaseStation copy = *j.station;
  copy.m_securityLevel = kSecLevelNone;
  EXPECT_EQ(j.join.GetNetworkSecurityLevel(&copy, &level), 0);
  EXPECT_EQ(level, kSecLevelWEP40) << "the listed station of the same MAC decides";
}

// A saved profile's key as a station takes it: what a join through the
// profile gives the station, never a key nobody gave.
TEST(SavedProfileKey, TheKeyBytesInHexForTheLevelTheyFit) {
  struct Case {
    const char* what;
    uint32_t privacy, auth, keyLength;
    bool usable;
    uint32_t level;
    std::u16string key;
  };
  const Case cases[] = {
      {"WPA2 pre-shared key", kWzcPrivacyAes, kWzcAuthWpa2Psk, 32, true, kSecLevelWPA2,
       u"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"},
      {"WPA pre-shared key", kWzcPrivacyTkip, kWzcAuthWpaPsk, 32, true, kSecLevelWPA,
       u"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"},
      {"128-bit WEP", kWzcPrivacyWep, kWzcAuthShared, 13, true, kSecLevelWEP128, u"000102030405060708090a0b0c"},
      {"40-bit WEP", kWzcPrivacyWep, kWzcAuthOpen, 5, true, kSecLevelWEP40, u"0001020304"},
      {"open", kWzcPrivacyNone, kWzcAuthOpen, 0, true, kSecLevelNone, u""},
      {"WPA2 without its key", kWzcPrivacyAes, kWzcAuthWpa2Psk, 0, false, 0, u""},
      {"WEP of another length", kWzcPrivacyWep, kWzcAuthShared, 8, false, 0, u""},
  };
  for (const Case& c : cases) {
    WLAN_PROFILE p = Saved(u"Attic Net", c.privacy, c.auth);
    p.KeyLength = c.keyLength;
    // Key bytes 0, 1, 2 and so on, so the expected hex is a readable count: 5 bytes give
    // "0001020304" at WEP40, 13 give WEP128, and 32 give WPA or WPA2 depending on the
    // authentication.
    for (uint8_t i = 0; i < 32; ++i) p.KeyMaterial[i] = i;
    uint32_t level = 99;
    // Level and key are only checked when the key is usable; a WPA2 profile with no key, or WEP of
    // length 8, is rejected.
    std::u16string key = u"untouched";
    EXPECT_EQ(SavedProfileKey(p, &level, &key), c.usable) << c.what;
    if (!c.usable) continue;
    EXPECT_EQ(level, c.level) << c.what;
    EXPECT_EQ(key, c.key) << c.what;
  }
}

TEST(GetNetworkSecurityLevel, ASavedProfileInUseGivesItsKeyAndOneWithoutAKeyLeavesItToTheUser) {
  Join j(kSecLevelWEP40);
  WLAN_PROFILE p = Saved(u"Attic Net", kWzcPrivacyAes, kWzcAuthWpa2Psk);
  p.KeyLength = 32;
  std::memset(p.KeyMaterial, 0xAB, 32);
  j.wireless.saved[u"Attic Net"] = p;
  j.wireless.answerUseSaved = true;
  uint32_t level = 99;
  bool used = false;
  std::u16string key;
  EXPECT_EQ(j.join.GetNetworkSecurityLevel(j.station, &level, &used, &key), 0);
  EXPECT_TRUE(used);
  EXPECT_EQ(level, kSecLevelWPA2);
  // Each of the 32 bytes 0xAB is written as two lowercase hex digits, so the key is 64 characters
  // long.
  EXPECT_EQ(key, u"abababababababababababababababababababababababababababababababab");
  // Asked once for the network.
  EXPECT_EQ(j.join.GetNetworkSecurityLevel(j.station, &level, &used, &key), 0);
  EXPECT_EQ(j.wireless.questions, 1);

  // A profile whose key is not known: its level, but the key is typed.
  j.wireless.saved[u"Attic Net"].KeyLength = 0;
  EXPECT_EQ(j.join.GetNetworkSecurityLevel(j.station, &level, &used, &key), 0);
  EXPECT_FALSE(used);
  EXPECT_EQ(level, kSecLevelWPA2);
  EXPECT_EQ(key, u"");

  // Not used: nothing of it.
  Join k(kSecLevelWEP40);
  k.wireless.saved[u"Attic Net"] = p;
  EXPECT_EQ(k.join.GetNetworkSecurityLevel(k.station, &level, &used, &key), 0);
  EXPECT_FALSE(used);
  EXPECT_EQ(level, kSecLevelWEP40);
  EXPECT_EQ(key, u"");
}

// The saved key bytes are "home key"; an unchanged key, even at WPA level, writes nothing, while
// another key or an open network replaces the profile.
TEST(SetProfileForNewNetworkName, ASavedProfileThatJoinsWithTheSameKeyIsLeftAsItIs) {
  struct Case {
    const char* what;
    const char16_t* key;
    uint32_t level;
    bool set;
  } cases[] = {
      {"the profile's own key", u"home key", kSecLevelWPA2, false},
      {"the same key at WPA rather than WPA2", u"home key", kSecLevelWPA, false},
      {"another key", u"other key", kSecLevelWPA2, true},
      {"the network made open", u"", kSecLevelNone, true},
  };
  for (const Case& c : cases) {
    Join j(c.level, u"Home Net");
    j.station->m_networkName = u"Home Net";
    j.station->m_networkKey = c.key;
    WLAN_PROFILE p = Saved(u"Home Net", kWzcPrivacyAes, kWzcAuthWpa2Psk);
    p.KeyLength = 8;
    std::memcpy(p.KeyMaterial, "home key", 8);  // the fake key maker's bytes of "home key"
    j.wireless.saved[u"Home Net"] = p;
    EXPECT_EQ(j.join.SetProfileForNewNetworkName(j.station), 0) << c.what;
    EXPECT_EQ(j.wireless.set.size(), c.set ? 1u : 0u) << c.what;
  }
}

// ProfileNeedsKey against the profile of a level: matching pairs such as none/open at None or
// TKIP/WPA-PSK at WPA need nothing, while WEP at None, plain WPA at WPA2, or open WEP at WEP40
// need a key; the unknown level 7 with an open profile needs none.
TEST(ProfileNeedsKey, WhatEachLevelNeeds) {
  struct Case {
    uint32_t level, privacy, auth;
    bool needs;
  };
  const Case cases[] = {
      {kSecLevelNone, kWzcPrivacyNone, kWzcAuthOpen, false},
      {kSecLevelNone, kWzcPrivacyWep, kWzcAuthOpen, true},
      {kSecLevelWPA, kWzcPrivacyTkip, kWzcAuthWpaPsk, false},
      {kSecLevelWPA2, kWzcPrivacyAes, kWzcAuthWpa2Psk, false},
      {kSecLevelWPA2, kWzcPrivacyAes, kWzcAuthWpa, true},
      {kSecLevelWPA, kWzcPrivacyNone, kWzcAuthWpaPsk, true},
      {kSecLevelWEP128, kWzcPrivacyWep, kWzcAuthShared, false},
      {kSecLevelWEP40, kWzcPrivacyWep, kWzcAuthOpen, true},
      {7, kWzcPrivacyNone, kWzcAuthOpen, false},
  };
  for (const Case& c : cases) {
    WLAN_PROFILE p = Saved(u"x", c.privacy, c.auth);
    EXPECT_EQ(ProfileNeedsKey(p, c.level), c.needs) << c.level << " " << c.privacy << "/" << c.auth;
  }
}

}  // namespace
