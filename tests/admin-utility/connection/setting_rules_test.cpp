// The values the configuration window refuses, as rules over a whole record:
// what a configuration file may bring to a station. A value equal to the
// station's own is never refused, however odd; a different one is checked
// as a typed one is, just past each edge.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "admin-utility/lib/SettingRules.h"
#include "basestation/core/PropertyCode.h"

namespace {

constexpr uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

// A station making its own network on channel 6 of 1 to 11, sharing
// 10.0.1.x by NAT with a default host.
BaseStation Station() {
  // Every case starts from this record on both sides. Its values sit near the edges the cases
  // cross: the lease of 14400 s is well above the 600 s floor, the default host .253 is outside
  // the range .2 to .200, and channel 6 is inside the list.
  BaseStation r;
  r.syNm = "Garden Station";
  r.raNm = "Ventora Net";
  // Other values change the rules: 1 makes the station a wireless client and 3 a silent radio. The
  // cases show both exempt the channel, the lease and the key checks.
  r.raSt = 0;
  // 2047 has its low 11 bits set, matching channels 1 to 11. Channel 12 is refused under it, and
  // 8191 (13 bits) lets channel 13 through.
  r.raLC = 2047;
  r.raCh = 6;
  // With raDS at 1 the lease is in effect and checked. One case turns it off to show a short lease
  // passing.
  r.raDS = 1;
  // NAT is on, and the default host must then fall outside the handed-out range. shareRange clears
  // it to check the range against the provider's block instead.
  r.raNA = 1;
  r.laIP = Address(10, 0, 1, 1);
  r.dhBg = Address(10, 0, 1, 2);
  r.dhEn = Address(10, 0, 1, 200);
  r.dhLe = 14400;
  // Only this feature is present, so cases that need automatic channel choice, WPA, WDS or MAC
  // overrides push that feature themselves.
  r.feat = {FourCC("NDeH")};
  r.nDMZ = Address(10, 0, 1, 253);
  return r;
}

// One row of a table. `station` is applied to both the held station and the record, and `file`
// only to the record. `fault` and `code` are the first refusal expected.
struct Case {
  const char* name;
  std::function<void(BaseStation&)> station;  // what the station itself holds
  std::function<void(BaseStation&)> file;     // what the file makes of it
  SettingFault fault;
  const char* code;
  // Only the account case with the America Online field set and the user name cleared turns this
  // off.
  bool us = true;  // the build offers the America Online kinds
};

// The held record is built first and copied before `file` runs. A case whose `file` is kNothing
// therefore hands in a record equal to the station's, which checks the rule that a value the
// station already holds is never refused.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  BaseStation held = Station();
  c.station(held);
  BaseStation record = held;
  c.file(record);
  // Only the first refusal comes back, so each case trips at most the fault it names, or shows
  // which one wins when two are present.
  const RefusedSetting refused = FirstRefusedSetting(record, held, c.us);
  EXPECT_EQ(refused.fault, c.fault);
  // A null `code` means no property is blamed, which shows as 0.
  EXPECT_EQ(refused.code, c.code != nullptr ? PropertyCodeFromText(c.code) : 0);
}

// Leaves the record as it is, for either side of a case.
const auto kNothing = [](BaseStation&) {};

TEST(SettingRules, TheWirelessTabsValuesAreCheckedUnlessTheStationHoldsThem) {
  const Case cases[] = {
      {"the file's channel is offered", kNothing, [](BaseStation& r) { r.raCh = 11; }, SettingFault::kNone, nullptr},
      {"the first channel past the list", kNothing, [](BaseStation& r) { r.raCh = 12; },
       SettingFault::kChannelNotOffered, "raCh"},
      {"a channel no station has", kNothing, [](BaseStation& r) { r.raCh = 999; }, SettingFault::kChannelNotOffered,
       "raCh"},
      {"channel 0", kNothing, [](BaseStation& r) { r.raCh = 0; }, SettingFault::kChannelNotOffered, "raCh"},
      {"the station's own odd channel", [](BaseStation& r) { r.raCh = 999; }, kNothing, SettingFault::kNone,
       nullptr},
      {"another odd channel than the station's", [](BaseStation& r) { r.raCh = 999; },
       [](BaseStation& r) { r.raCh = 998; }, SettingFault::kChannelNotOffered, "raCh"},
      {"automatic where the station cannot choose", kNothing, [](BaseStation& r) { r.raCA = 1; },
       SettingFault::kChannelNotOffered, "raCh"},
      {"automatic where it can",
       [](BaseStation& r) { r.feat.push_back(FourCC("AChS")); }, [](BaseStation& r) { r.raCA = 1; },
       SettingFault::kNone, nullptr},
      {"a wider list in the file offers its channel", kNothing,
       [](BaseStation& r) {
         // The file's own channel list is used, not the station's. Widening it to 13 bits makes
         // channel 13 acceptable even though the held list stops at 11.
         r.raLC = 8191;
         r.raCh = 13;
       },
       SettingFault::kNone, nullptr},
      {"a client's channel is not its own to choose", [](BaseStation& r) { r.raSt = 1; },
       [](BaseStation& r) { r.raCh = 999; }, SettingFault::kNone, nullptr},
      {"nor is a silent radio's", [](BaseStation& r) { r.raSt = 3; }, [](BaseStation& r) { r.raCh = 999; },
       SettingFault::kNone, nullptr},
      {"a network name of 32 bytes", kNothing, [](BaseStation& r) { r.raNm = std::string(32, 'n'); },
       SettingFault::kNone, nullptr},
      {"a network name of 33 bytes", kNothing, [](BaseStation& r) { r.raNm = std::string(33, 'n'); },
       SettingFault::kNetworkNameInvalid, "raNm"},
      {"a network name of 300 bytes", kNothing, [](BaseStation& r) { r.raNm = std::string(300, 'n'); },
       SettingFault::kNetworkNameInvalid, "raNm"},
      {"no network name", kNothing, [](BaseStation& r) { r.raNm.clear(); }, SettingFault::kNetworkNameInvalid,
       "raNm"},
      {"the station's own long network name", [](BaseStation& r) { r.raNm = std::string(40, 'n'); }, kNothing,
       SettingFault::kNone, nullptr},
      {"no network name on a silent radio", [](BaseStation& r) { r.raSt = 3; }, [](BaseStation& r) { r.raNm.clear(); },
       SettingFault::kNone, nullptr},
      {"no station name", kNothing, [](BaseStation& r) { r.syNm.clear(); }, SettingFault::kStationNameMissing, "syNm"},
      {"the first fault in the window's order",
       kNothing,
       [](BaseStation& r) {
         // Both the channel and a 60 s lease are bad here, and only the channel is reported. The
         // channel is checked before the lease.
         r.raCh = 999;
         r.dhLe = 60;
       },
       SettingFault::kChannelNotOffered, "raCh"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(SettingRules, TheNetworkTabsValuesAreCheckedUnlessTheStationHasThemInEffect) {
  // Moves the range off the station's 10.0.1.x net with NAT off. The range cases below add one bad
  // value to it, so that value alone is the fault.
  const auto shareRange = [](BaseStation& r) {
    r.raNA = 0;
    r.dhBg = Address(17, 203, 4, 10);
    r.dhEn = Address(17, 203, 4, 50);
  };
  const Case cases[] = {
      {"a lease of ten minutes", kNothing, [](BaseStation& r) { r.dhLe = 600; }, SettingFault::kNone, nullptr},
      {"a second less", kNothing, [](BaseStation& r) { r.dhLe = 599; }, SettingFault::kLeaseTooShort, "dhLe"},
      {"the station's own short lease", [](BaseStation& r) { r.dhLe = 120; }, kNothing, SettingFault::kNone, nullptr},
      {"another short lease than the station's", [](BaseStation& r) { r.dhLe = 120; },
       [](BaseStation& r) { r.dhLe = 121; }, SettingFault::kLeaseTooShort, "dhLe"},
      {"a short lease the station kept while it handed out nothing", [](BaseStation& r) {
         // The station held this short lease while it handed out no addresses. Turning addresses
         // on makes it a value newly in effect, so it is checked as a typed one is.
         r.raDS = 0;
         r.dhLe = 120;
       },
       [](BaseStation& r) { r.raDS = 1; }, SettingFault::kLeaseTooShort, "dhLe"},
      {"a short lease that is not in effect", kNothing,
       [](BaseStation& r) {
         // Both changes come from the file, but with raDS at 0 the lease is not in effect and
         // passes.
         r.raDS = 0;
         r.dhLe = 120;
       },
       SettingFault::kNone, nullptr},
      {"a short lease on a wireless client", kNothing,
       [](BaseStation& r) {
         // A wireless client's lease is not checked.
         r.raSt = 1;
         r.dhLe = 120;
       },
       SettingFault::kNone, nullptr},
      {"the default host just after the range", kNothing, [](BaseStation& r) { r.nDMZ = Address(10, 0, 1, 201); },
       SettingFault::kNone, nullptr},
      {"the default host inside the range", kNothing, [](BaseStation& r) { r.nDMZ = Address(10, 0, 1, 200); },
       SettingFault::kDefaultHostOutside, "nDMZ"},
      {"the default host past 254", kNothing, [](BaseStation& r) { r.nDMZ = Address(10, 0, 1, 255); },
       SettingFault::kDefaultHostOutside, "nDMZ"},
      {"the station's own default host inside the range", [](BaseStation& r) { r.nDMZ = Address(10, 0, 1, 100); },
       kNothing, SettingFault::kNone, nullptr},
      {"no default host", kNothing, [](BaseStation& r) { r.nDMZ = 0; }, SettingFault::kNone, nullptr},
      {"a range on the provider's block", kNothing, shareRange, SettingFault::kNone, nullptr},
      {"a reversed range", kNothing,
       [&](BaseStation& r) {
         // The end .9 lies below the begin .10. The fault is blamed on the begin field, dhBg.
         shareRange(r);
         r.dhEn = Address(17, 203, 4, 9);
       },
       SettingFault::kRangeReversed, "dhBg"},
      {"a range that ends on multicast", kNothing,
       [&](BaseStation& r) {
         // A multicast end is refused on dhEn, although the begin is a valid host.
         shareRange(r);
         r.dhEn = Address(224, 0, 0, 9);
       },
       SettingFault::kRangeEndNotHost, "dhEn"},
      {"a range from loopback", kNothing,
       [&](BaseStation& r) {
         // A loopback begin is refused on dhBg before the range is compared.
         shareRange(r);
         r.dhBg = Address(127, 0, 0, 1);
       },
       SettingFault::kRangeBeginNotHost, "dhBg"},
      {"a range around the station", kNothing,
       [&](BaseStation& r) {
         // The station's address .20 lies between .10 and .50. This is also blamed on dhBg.
         shareRange(r);
         r.laIP = Address(17, 203, 4, 20);
       },
       SettingFault::kRangeIncludesStation, "dhBg"},
      {"the station's own reversed range",
       [&](BaseStation& r) {
         // The same reversed range passes when the station already holds it.
         shareRange(r);
         r.dhEn = Address(17, 203, 4, 9);
       },
       kNothing, SettingFault::kNone, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

// A WEP key of `n` bytes, a WPA key of 32.
std::vector<uint8_t> Key(size_t n) { return std::vector<uint8_t>(n, 0x5A); }

// WPA Personal with a pass phrase and its key.
void Wpa(BaseStation& r) {
  // Mode 4 needs this feature, a pass phrase and a 32-byte key, so this helper alone gives a
  // record that passes.
  r.feat.push_back(FourCC("WPA-"));
  r.raWM = 4;
  r.raCr = "correct horse";
  r.raWE = Key(32);
}

// WPA Enterprise with its primary server.
void Enterprise(BaseStation& r) {
  // Starts from WPA Personal so the feature is present. It then clears the pass phrase and key,
  // which mode 5 does not check, and sets a primary server port.
  Wpa(r);
  r.raWM = 5;
  r.raEA = 1;
  r.raWE.clear();
  r.raCr.clear();
  r.raAu = 1812;
}

TEST(SettingRules, TheSecurityDialogsKeysAreCheckedForTheChosenSecurityUnlessTheStationHoldsThem) {
  const Case cases[] = {
      {"a 40-bit WEP key of 5 bytes", kNothing, [](BaseStation& r) { r.SetWepKey(Key(5), 1); }, SettingFault::kNone,
       nullptr},
      {"one of 6 bytes", kNothing, [](BaseStation& r) { r.SetWepKey(Key(6), 1); }, SettingFault::kWepKeyInvalid, "raWE"},
      {"a 128-bit WEP key of 13 bytes", kNothing, [](BaseStation& r) { r.SetWepKey(Key(13), 2); },
       SettingFault::kNone, nullptr},
      {"128-bit WEP with the station's 40-bit key", [](BaseStation& r) { r.SetWepKey(Key(5), 1); },
       [](BaseStation& r) { r.raWM = 2; }, SettingFault::kWepKeyInvalid, "raWE"},
      {"WEP without a key", kNothing, [](BaseStation& r) { r.raWM = 1; }, SettingFault::kWepKeyInvalid, "raWE"},
      {"the station's own odd WEP key", [](BaseStation& r) { r.SetWepKey(Key(7), 1); }, kNothing, SettingFault::kNone,
       nullptr},
      {"another odd WEP key than the station's", [](BaseStation& r) { r.SetWepKey(Key(7), 1); },
       [](BaseStation& r) { r.raWE = Key(6); }, SettingFault::kWepKeyInvalid, "raWE"},
      {"a key for a silent radio", [](BaseStation& r) { r.raSt = 3; }, [](BaseStation& r) { r.SetWepKey(Key(6), 1); },
       SettingFault::kNone, nullptr},
      {"a WPA pass phrase of 8 bytes", kNothing,
       [](BaseStation& r) {
         // Pass phrases of 8 to 63 bytes pass, and 7 bytes is refused on raCr.
         Wpa(r);
         r.raCr = std::string(8, 'p');
       },
       SettingFault::kNone, nullptr},
      {"one of 7 bytes", kNothing,
       [](BaseStation& r) {
         Wpa(r);
         r.raCr = std::string(7, 'p');
       },
       SettingFault::kWpaKeyInvalid, "raCr"},
      {"one of 63 bytes", kNothing,
       [](BaseStation& r) {
         Wpa(r);
         r.raCr = std::string(63, 'p');
       },
       SettingFault::kNone, nullptr},
      {"64 hexadecimal digits", kNothing,
       [](BaseStation& r) {
         // 64 characters pass only as hexadecimal digits. The 'g' case below is refused.
         Wpa(r);
         r.raCr = std::string(64, 'a');
       },
       SettingFault::kNone, nullptr},
      {"64 characters that are no hexadecimal digits", kNothing,
       [](BaseStation& r) {
         Wpa(r);
         r.raCr = std::string(64, 'g');
       },
       SettingFault::kWpaKeyInvalid, "raCr"},
      {"a WPA key whose pass phrase is not known", kNothing,
       [](BaseStation& r) {
         // An empty pass phrase is not checked. Only the 32-byte key in raWE is.
         Wpa(r);
         r.raCr.clear();
       },
       SettingFault::kNone, nullptr},
      {"a WPA key of 31 bytes", kNothing,
       [](BaseStation& r) {
         // A key one byte short is refused on raWE, not on the pass phrase.
         Wpa(r);
         r.raWE = Key(31);
       },
       SettingFault::kWpaKeyInvalid, "raWE"},
      {"WPA after the station's WEP, its key left as it was", [](BaseStation& r) { r.SetWepKey(Key(13), 2); },
       [](BaseStation& r) {
         // The key equals the station's own, but the security mode changed, so it is checked
         // against WPA's 32 bytes and the 13-byte key is refused.
         r.raWM = 4;
         r.raCr.clear();
       },
       SettingFault::kWpaKeyInvalid, "raWE"},
      {"the station's own short pass phrase",
       [](BaseStation& r) {
         // A pass phrase the station already holds passes even under 8 bytes.
         Wpa(r);
         r.raCr = "short";
       },
       kNothing, SettingFault::kNone, nullptr},
      {"WPA Enterprise needs no key", kNothing, Enterprise, SettingFault::kNone, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST(SettingRules, TheGroupKeyTimeoutAndTheServersPortsAreCheckedWhereTheDialogShowsThem) {
  // Builds a WPA record with the given group key timeout. The accepted range runs from 600 s to
  // 9999999 minutes, that is 9999999 × 60 = 599999940 s.
  const auto timeout = [](uint32_t seconds) {
    return [seconds](BaseStation& r) {
      Wpa(r);
      r.raKT = seconds;
    };
  };
  // Builds a WPA Enterprise record with both server ports and the secondary secret. The pointer to
  // the secret is captured, so callers pass string literals.
  const auto port = [](uint32_t primary, uint32_t secondary, const char* secret) {
    return [=](BaseStation& r) {
      Enterprise(r);
      r.raAu = primary;
      r.raU2 = secondary;
      r.raS2 = secret;
    };
  };
  const Case cases[] = {
      {"ten minutes", kNothing, timeout(600), SettingFault::kNone, nullptr},
      {"a second less", kNothing, timeout(599), SettingFault::kGroupKeyTimeoutInvalid, "raKT"},
      {"9999999 minutes", kNothing, timeout(599999940), SettingFault::kNone, nullptr},
      {"a second more", kNothing, timeout(599999941), SettingFault::kGroupKeyTimeoutInvalid, "raKT"},
      {"the station's own short timeout", timeout(599), kNothing, SettingFault::kNone, nullptr},
      {"another short timeout than the station's", timeout(599), [](BaseStation& r) { r.raKT = 598; },
       SettingFault::kGroupKeyTimeoutInvalid, "raKT"},
      {"a timeout of WEP, which has none", kNothing,
       [](BaseStation& r) {
         // WEP has no group key, so even 5 s passes.
         r.SetWepKey(Key(5), 1);
         r.raKT = 5;
       },
       SettingFault::kNone, nullptr},
      {"a wireless client's, which it cannot change", kNothing,
       [&](BaseStation& r) {
         // The same short timeout passes once the station is a client.
         timeout(5)(r);
         r.raSt = 1;
       },
       SettingFault::kNone, nullptr},
      {"the primary server on port 65535", kNothing, port(65535, 1812, ""), SettingFault::kNone, nullptr},
      {"on port 65536", kNothing, port(65536, 1812, ""), SettingFault::kRadiusPortInvalid, "raAu"},
      {"on port 0, which the dialog shows as 1812", kNothing, port(0, 1812, ""), SettingFault::kNone, nullptr},
      {"the station's own port past 65535", port(70000, 1812, ""), kNothing, SettingFault::kNone, nullptr},
      {"another port past 65535 than the station's", port(70000, 1812, ""), [](BaseStation& r) { r.raAu = 70001; },
       SettingFault::kRadiusPortInvalid, "raAu"},
      {"a secondary server without a secret, on any port", kNothing, port(1812, 70000, ""), SettingFault::kNone,
       nullptr},
      {"one with a secret on port 65536", kNothing, port(1812, 65536, "hush"), SettingFault::kRadiusPortInvalid,
       "raU2"},
      {"a port of WPA Personal, which shows no servers", kNothing,
       [](BaseStation& r) {
         // WPA Personal shows no server ports, so 70000 passes.
         Wpa(r);
         r.raAu = 70000;
       },
       SettingFault::kNone, nullptr},
      {"a port where the dialog offers no WPA Enterprise", [](BaseStation& r) { r.feat.push_back(FourCC("DisE")); },
       [&](BaseStation& r) {
         // With this feature on the station and this waSD, the port past 65535 is not checked.
         port(70000, 1812, "")(r);
         r.waSD = 0xF;
       },
       SettingFault::kNone, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST(SettingRules, ThePasswordAndTheMacOverridesAreCheckedUnlessTheStationHoldsThem) {
  // Each override case also needs this feature. Without it, an odd first byte passes, as the last
  // case shows.
  const auto overrides = [](BaseStation& r) { r.feat.push_back(FourCC("OMAC")); };
  const auto wireless = [](std::vector<uint8_t> mac) { return [mac](BaseStation& r) { r.raMO = mac; }; };
  const Case cases[] = {
      {"a password", kNothing, [](BaseStation& r) { r.syPW = "sesame"; }, SettingFault::kNone, nullptr},
      {"no password", [](BaseStation& r) { r.syPW = "sesame"; }, [](BaseStation& r) { r.syPW.clear(); },
       SettingFault::kStationPasswordMissing, "syPW"},
      {"the station's own empty password", kNothing, kNothing, SettingFault::kNone, nullptr},
      {"an override with an even first byte", overrides, wireless({0x02, 0, 0, 0, 0, 1}), SettingFault::kNone,
       nullptr},
      {"one with an odd first byte", overrides, wireless({0x01, 0, 0, 0, 0, 0}), SettingFault::kOverrideMacInvalid,
       "raMO"},
      {"all ones", overrides, wireless(std::vector<uint8_t>(6, 0xFF)), SettingFault::kOverrideMacInvalid, "raMO"},
      {"all zeros, which is no override", overrides, wireless(std::vector<uint8_t>(6, 0)), SettingFault::kNone,
       nullptr},
      {"the WAN port's with an odd first byte", overrides,
       [](BaseStation& r) { r.waMO = {0x03, 0, 0, 0, 0, 1}; }, SettingFault::kOverrideMacInvalid, "waMO"},
      {"the station's own odd override",
       [&](BaseStation& r) {
         // An override the station already holds passes even with an odd first byte.
         overrides(r);
         r.raMO = {0x01, 0, 0, 0, 0, 0};
       },
       kNothing, SettingFault::kNone, nullptr},
      {"an odd override where the options have none", kNothing, wireless({0x01, 0, 0, 0, 0, 0}), SettingFault::kNone,
       nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST(SettingRules, AccountsAreCheckedOnTheConnectionKindTheRecordIsOnUnlessTheStationHasThem) {
  // These values put the record on the modem kind. Number, user name and password are each
  // required there, as the next three cases show one by one.
  const auto modem = [](BaseStation& r) {
    r.waIn = 4;
    r.waCV = 0x900;
    r.moPN = "5551234";
    r.moUN = "ada";
    r.moPW = "lace";
  };
  // These values put the record on PPPoE. The name and password are required unless peAO is set.
  const auto pppoe = [](BaseStation& r) {
    r.waIn = 16;
    r.waCV = 0x900;
    r.peUN = "ada";
    r.pePW = "lace";
  };
  // pdFl 1 turns dial-in on. Dial-in then requires both a user name and a password, unless the
  // station is a client or has no modem.
  const auto dialIn = [](BaseStation& r) {
    r.pdFl = 1;
    r.pdUN = "ada";
    r.pdPW = "lace";
  };
  // Without this feature the window has no WDS tab and the WDS list is not checked.
  const auto wds = [](BaseStation& r) { r.feat.push_back(FourCC("WDS-")); };
  const Case cases[] = {
      {"a modem account", kNothing, modem, SettingFault::kNone, nullptr},
      {"one without a number", kNothing,
       [&](BaseStation& r) {
         modem(r);
         r.moPN.clear();
       },
       SettingFault::kAccountMissing, "moPN"},
      {"without a user name", kNothing,
       [&](BaseStation& r) {
         modem(r);
         r.moUN.clear();
       },
       SettingFault::kAccountMissing, "moUN"},
      {"without a password", kNothing,
       [&](BaseStation& r) {
         modem(r);
         r.moPW.clear();
       },
       SettingFault::kAccountMissing, "moPW"},
      {"the station's own modem without a number",
       [&](BaseStation& r) {
         // The file changes an unrelated field. The missing number is the station's own, so it
         // passes.
         modem(r);
         r.moPN.clear();
       },
       [](BaseStation& r) { r.syCt = "From the file"; }, SettingFault::kNone, nullptr},
      {"America Online needs only a number", kNothing,
       [&](BaseStation& r) {
         // With moMF set in the US build, only the phone number is required.
         modem(r);
         r.moMF = 1;
         r.moUN.clear();
         r.moPW.clear();
       },
       SettingFault::kNone, nullptr},
      {"where the build offers no America Online, the modem's page asks for all", kNothing,
       [&](BaseStation& r) {
         // The same record without the US build is read as a plain modem, so the user name is
         // refused.
         modem(r);
         r.moMF = 1;
         r.moUN.clear();
       },
       SettingFault::kAccountMissing, "moUN", false},
      {"a PPPoE account without a password", kNothing,
       [&](BaseStation& r) {
         pppoe(r);
         r.pePW.clear();
       },
       SettingFault::kAccountMissing, "pePW"},
      {"without a name", kNothing,
       [&](BaseStation& r) {
         pppoe(r);
         r.peUN.clear();
       },
       SettingFault::kAccountMissing, "peUN"},
      {"America Online over DSL supplies its own", kNothing,
       [&](BaseStation& r) {
         // With peAO set, the empty password passes.
         pppoe(r);
         r.peAO = 1;
         r.pePW.clear();
       },
       SettingFault::kNone, nullptr},
      {"a WDS remote without its main station", wds,
       [](BaseStation& r) {
         // wdFl 2 makes a remote. With an empty wdLs it has no main station, and wdLs is blamed.
         r.wdFl = 2;
         r.wdLs.clear();
       },
       SettingFault::kWdsMainMissing, "wdLs"},
      {"a WDS main without remotes", wds, [](BaseStation& r) { r.wdFl = 1; }, SettingFault::kWdsRemotesMissing, "wdLs"},
      {"the station's own main without remotes",
       [&](BaseStation& r) {
         wds(r);
         r.wdFl = 1;
       },
       kNothing, SettingFault::kNone, nullptr},
      {"a main without remotes where the window has no WDS tab", kNothing, [](BaseStation& r) { r.wdFl = 1; },
       SettingFault::kNone, nullptr},
      {"a remote with its radio off", [](BaseStation& r) { r.raSt = 3; },
       [&](BaseStation& r) {
         // The radio is off, so a remote with no main station passes.
         wds(r);
         r.wdFl = 2;
       },
       SettingFault::kNone, nullptr},
      {"dial-in without a password", kNothing,
       [&](BaseStation& r) {
         dialIn(r);
         r.pdPW.clear();
       },
       SettingFault::kAccountMissing, "pdPW"},
      {"without a user name", kNothing,
       [&](BaseStation& r) {
         dialIn(r);
         r.pdUN.clear();
       },
       SettingFault::kAccountMissing, "pdUN"},
      {"the station's own dial-in without a password",
       [&](BaseStation& r) {
         // Dial-in the station already has on passes without a password.
         dialIn(r);
         r.pdPW.clear();
       },
       kNothing, SettingFault::kNone, nullptr},
      {"its empty password once dial-in is on", [](BaseStation& r) { r.pdUN = "ada"; },
       [](BaseStation& r) { r.pdFl = 1; }, SettingFault::kAccountMissing, "pdPW"},
      {"dial-in of a wireless client, which takes no calls", [](BaseStation& r) { r.raSt = 1; },
       [](BaseStation& r) { r.pdFl = 1; }, SettingFault::kNone, nullptr},
      {"dial-in of a station without a modem", [](BaseStation& r) { r.hw01 = 1; },
       [](BaseStation& r) { r.pdFl = 1; }, SettingFault::kNone, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
