// Model rules: capabilities from the model code, modem kind, minimum
// firmware and modem countries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"

namespace {

// Turns feat into text codes in their stored order, so one comparison checks both which
// capabilities were added and the order they were appended.
std::vector<std::string> CapabilityTexts(const BaseStation& s) {
  std::vector<std::string> out;
  for (PropertyCode c : s.feat) out.push_back(PropertyCodeText(c));
  return out;
}

}  // namespace

// LLnk and WLnk start at 0, so the expected 1 and 4 can only come from ApplyModelCapabilities for
// model 0 with the flag set, as can the exact capability list.
TEST(ModelCapabilities, ModelZeroWithFlag) {
  BaseStation s;
  s.syAP = 0;
  s.LLnk = 0;
  s.WLnk = 0;
  ASSERT_EQ(s.ApplyModelCapabilities(1), kNoErr);
  // 0x7880 has no bit 10, so AltI is not among them.
  EXPECT_EQ(CapabilityTexts(s),
            (std::vector<std::string>{"SDuW", "WPA-", "AES-", "SysL", "NTP-", "Prof", "BSTA", "RaMS",
                                      "RadD", "USB-", "TxPw", "WDS-", "NPrA", "NDeH"}));
  EXPECT_EQ(s.LLnk, 1u);
  EXPECT_EQ(s.WLnk, 4u);
  EXPECT_EQ(s.m_stationKind, 0u);
  // Without POE- the station counts as mains-powered.
  EXPECT_EQ(s.isAC, 1);
  // The profile list is made ready for editing.
  EXPECT_NE(s.ProfilesArray(), nullptr);
}

// Receiving isAC through SetPropertyBytes, even with value 0, makes the call append POE- as the
// last capability and leave isAC at 0. Without that, as in ModelZeroWithFlag, isAC is set to 1.
TEST(ModelCapabilities, IsACSeenAddsPowerOverEthernet) {
  BaseStation s;
  const uint8_t zero = 0;
  ASSERT_EQ(s.SetPropertyBytes(FourCC("isAC"), 1, &zero), kNoErr);
  ASSERT_EQ(s.ApplyModelCapabilities(1), kNoErr);
  EXPECT_EQ(s.feat.back(), FourCC("POE-"));
  EXPECT_EQ(s.isAC, 0);
}

// Every case starts with m_stationKind 9 and feat holding only OMAC. A kind still 9 afterwards
// shows that the call left it alone, which is what happens for the unknown models 5, 99 and 103.
// Models 3 and 102 share fe01 0x7D000000, while model 1 gets 0x02000000.
TEST(ModelCapabilities, PerModel) {
  struct Case {
    uint32_t model;
    StatusCode status;
    uint32_t kind;
    uint32_t fe01;
  } cases[] = {
      {1, kNoErr, 1, 0x02000000},
      {2, kNoErr, 2, 0},
      {3, kNoErr, 1, 0x01000000 | 0x7C000000},
      {4, kNoErr, 2, 0},
      {102, kNoErr, 1, 0x01000000 | 0x7C000000},
      {5, kUnknownModelErr, 9, 0},
      {99, kUnknownModelErr, 9, 0},
      {103, kUnknownModelErr, 9, 0},
  };
  for (const Case& c : cases) {
    BaseStation s;
    s.syAP = c.model;
    s.m_stationKind = 9;
    s.feat = {FourCC("OMAC")};
    // Flag 0 asks for no capabilities, so only the OMAC handling and the kind and fe01 values
    // differ between cases.
    EXPECT_EQ(s.ApplyModelCapabilities(0), c.status) << c.model;
    EXPECT_EQ(s.m_stationKind, c.kind) << c.model;
    EXPECT_EQ(s.fe01, c.fe01) << c.model;
    // Without the flag no capability is added, but OMAC always goes.
    EXPECT_EQ(s.HasCapability(FourCC("OMAC")), c.status != kNoErr) << c.model;
  }
}

// The modem kind is the number that follows the marker text anywhere in moVs. A missing number, a
// missing marker or an eleven-digit number all give 7. m_modemKind is reset to 0 first, so 7 must
// come from the call.
TEST(ModelCapabilities, ModemKindAndMacs) {
  struct Case {
    const char* moVs;
    int32_t kind;
  } cases[] = {
      {"ORBEL VERSION 4", 4},
      {"modem ORBEL VERSION 12 rev b", 12},
      {"ORBEL VERSION ", 7},
      {"no marker", 7},
      {"ORBEL VERSION 99999999999", 7},
  };
  for (const Case& c : cases) {
    BaseStation s;
    s.syAP = 3;
    s.moVs = c.moVs;
    s.m_modemKind = 0;
    ASSERT_EQ(s.ApplyModelCapabilities(1), kNoErr);
    EXPECT_EQ(s.m_modemKind, c.kind) << c.moVs;
  }
  // raMA is copied into m_radioMac as is. An all-zero waMA gives a zero m_wanMac, and a three-byte
  // laMA is not used, so m_lanMac stays zero.
  BaseStation s;
  s.syAP = 3;
  s.raMA = {0, 0x0A, 0x95, 0x9D, 0x68, 0x16};
  s.waMA = {0, 0, 0, 0, 0, 0};
  s.laMA = {1, 2, 3};
  ASSERT_EQ(s.ApplyModelCapabilities(1), kNoErr);
  EXPECT_EQ(std::vector<uint8_t>(s.m_radioMac, s.m_radioMac + 6), s.raMA);
  EXPECT_EQ(std::vector<uint8_t>(s.m_wanMac, s.m_wanMac + 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(std::vector<uint8_t>(s.m_lanMac, s.m_lanMac + 6), std::vector<uint8_t>(6, 0));
}

// AddCapability ignores a code that is already present, so two WPA- adds plus AES- leave two
// entries.
TEST(ModelCapabilities, AddAndRemove) {
  BaseStation s;
  s.AddCapability(FourCC("WPA-"));
  s.AddCapability(FourCC("WPA-"));
  s.AddCapability(FourCC("AES-"));
  EXPECT_EQ(s.feat.size(), 2u);
  s.RemoveCapability(FourCC("WPA-"));
  EXPECT_FALSE(s.HasCapability(FourCC("WPA-")));
  EXPECT_TRUE(s.HasCapability(FourCC("AES-")));
}

TEST(MinimumFirmware, PerModel) {
  struct Case {
    uint32_t model;
    const char* version;
    StatusCode status;
    uint8_t older;
  } cases[] = {
      {1, "4.0.8", kNoErr, 1},  {1, "4.0.9", kNoErr, 0},   {3, "5.5.9", kNoErr, 1},
      {3, "5.6", kNoErr, 0},    {102, "6.2b3", kNoErr, 1}, {102, "6.3", kNoErr, 0},
      {102, "junk", kNoErr, 1}, {2, "9.9", kUnknownModelErr, 7},
  };
  for (const Case& c : cases) {
    BaseStation s;
    s.syAP = c.model;
    s.syVs = c.version;
    uint8_t older = 7;
    EXPECT_EQ(CheckMinimumFirmwareVersion(s, &older), c.status) << c.version;
    EXPECT_EQ(older, c.older) << c.model << " " << c.version;
  }
  // Model 0 has no minimum and returns kNotInitializedErr. The later call shows that a null out
  // pointer is accepted.
  std::string text;
  EXPECT_EQ(GetMinimumFirmwareVersion(102, &text), kNoErr);
  EXPECT_EQ(text, "6.2");
  EXPECT_EQ(GetMinimumFirmwareVersion(0, &text), kNotInitializedErr);
  BaseStation s;
  s.syAP = 1;
  EXPECT_EQ(CheckMinimumFirmwareVersion(s, nullptr), kNoErr);
}

// The index depends on m_modemKind as well as moCI: moCI 33 gives 31 for kind 1 but 30 for kind 7.
// Going back, index 30 with kind 1 fails without touching moCI, and 38 is out of range. Index 8
// sets moCC to 14 for kind 1, but moCI 12 and moCC 4 for kind 2, and that pair maps back to 8.
TEST(ModemCountries, IndexAndBack) {
  BaseStation s;
  s.moCI = 0;
  EXPECT_EQ(ModemCountryToIndex(s), 37u);
  s.m_modemKind = 1;
  s.moCI = 33;
  EXPECT_EQ(ModemCountryToIndex(s), 31u);
  s.m_modemKind = 7;
  EXPECT_EQ(ModemCountryToIndex(s), 30u);

  s.m_modemKind = 1;
  s.moCI = 5;
  s.moCC = 9;
  EXPECT_EQ(IndexToModemCountry(s, 30), kNotInitializedErr);
  EXPECT_EQ(s.moCI, 5u);
  EXPECT_EQ(IndexToModemCountry(s, 38), kRangeErr);
  ASSERT_EQ(IndexToModemCountry(s, 8), kNoErr);
  EXPECT_EQ(s.moCC, 14u);
  s.m_modemKind = 2;
  ASSERT_EQ(IndexToModemCountry(s, 8), kNoErr);
  EXPECT_EQ(s.moCI, 12u);
  EXPECT_EQ(s.moCC, 4u);
  EXPECT_EQ(ModemCountryToIndex(s), 8u);
}
