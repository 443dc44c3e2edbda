// The values the configuration window refuses, as rules over a whole record:
// what a configuration file may bring to a station. A value equal to the
// station's own is never refused, however odd; a different one is checked
// as a typed one is, just past each edge.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "admin-utility/lib/SettingRules.h"
#include "basestation/core/PropertyCode.h"

namespace {

constexpr uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

// A station making its own network on channel 6 of 1 to 11, sharing
// 10.0.1.x by NAT with a default host.
BaseStation Station() {
  BaseStation r;
  r.syNm = "Garden Station";
  r.raNm = "Ventora Net";
  r.raSt = 0;
  r.raLC = 2047;
  r.raCh = 6;
  r.raDS = 1;
  r.raNA = 1;
  r.laIP = Address(10, 0, 1, 1);
  r.dhBg = Address(10, 0, 1, 2);
  r.dhEn = Address(10, 0, 1, 200);
  r.dhLe = 14400;
  r.feat = {FourCC("NDeH")};
  r.nDMZ = Address(10, 0, 1, 253);
  return r;
}

struct Case {
  const char* name;
  std::function<void(BaseStation&)> station;  // what the station itself holds
  std::function<void(BaseStation&)> file;     // what the file makes of it
  SettingFault fault;
  const char* code;
};

void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  BaseStation held = Station();
  c.station(held);
  BaseStation record = held;
  c.file(record);
  const RefusedSetting refused = FirstRefusedSetting(record, held);
  EXPECT_EQ(refused.fault, c.fault);
  EXPECT_EQ(refused.code, c.code != nullptr ? PropertyCodeFromText(c.code) : 0);
}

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
         r.raCh = 999;
         r.dhLe = 60;
       },
       SettingFault::kChannelNotOffered, "raCh"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(SettingRules, TheNetworkTabsValuesAreCheckedUnlessTheStationHasThemInEffect) {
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
         r.raDS = 0;
         r.dhLe = 120;
       },
       [](BaseStation& r) { r.raDS = 1; }, SettingFault::kLeaseTooShort, "dhLe"},
      {"a short lease that is not in effect", kNothing,
       [](BaseStation& r) {
         r.raDS = 0;
         r.dhLe = 120;
       },
       SettingFault::kNone, nullptr},
      {"a short lease on a wireless client", kNothing,
       [](BaseStation& r) {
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
         shareRange(r);
         r.dhEn = Address(17, 203, 4, 9);
       },
       SettingFault::kRangeReversed, "dhBg"},
      {"a range that ends on multicast", kNothing,
       [&](BaseStation& r) {
         shareRange(r);
         r.dhEn = Address(224, 0, 0, 9);
       },
       SettingFault::kRangeEndNotHost, "dhEn"},
      {"a range from loopback", kNothing,
       [&](BaseStation& r) {
         shareRange(r);
         r.dhBg = Address(127, 0, 0, 1);
       },
       SettingFault::kRangeBeginNotHost, "dhBg"},
      {"a range around the station", kNothing,
       [&](BaseStation& r) {
         shareRange(r);
         r.laIP = Address(17, 203, 4, 20);
       },
       SettingFault::kRangeIncludesStation, "dhBg"},
      {"the station's own reversed range",
       [&](BaseStation& r) {
         shareRange(r);
         r.dhEn = Address(17, 203, 4, 9);
       },
       kNothing, SettingFault::kNone, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
