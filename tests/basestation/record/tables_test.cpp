// The property tables: sizes, consistency between them, lookups and the
// defaults of a fresh record.
#include <gtest/gtest.h>

#include <set>

#include "basestation/core/BaseStation.h"
#include "basestation/core/PropertyTables.h"

// Every table ends with a row whose code is zero, so indexing at the count reads that terminator.
// The fixed counts make any added or dropped row fail here.
TEST(PropertyTables, SizesAndTerminators) {
  EXPECT_EQ(kPropertyDescriptorCount, 159u);
  EXPECT_EQ(kPropertyDescriptors[kPropertyDescriptorCount].code, 0u);
  EXPECT_EQ(kPropertyTypeCount, 292u);
  EXPECT_EQ(kPropertyTypes[kPropertyTypeCount].code, 0u);
  EXPECT_EQ(kPropertyRequestListCount, 163u);
  EXPECT_EQ(kPropertyRequestListSize, 1956u);
  EXPECT_EQ(kComparedPropertyCount, 144u);
}

TEST(PropertyTables, CodesAreUniqueAndTyped) {
  std::set<PropertyCode> seen;
  for (size_t i = 0; i < kPropertyDescriptorCount; ++i) {
    const PropertyDescriptor& d = kPropertyDescriptors[i];
    // `insert(...).second` is false for a code already seen, so a duplicate descriptor fails with
    // its text.
    EXPECT_TRUE(seen.insert(d.code).second) << PropertyCodeText(d.code);
    // Passing nullptr for the row out-pointer checks only that the code has a type row.
    EXPECT_EQ(LookupPropertyType(d.code, nullptr), kNoErr) << PropertyCodeText(d.code);
    // Exactly the member pointer of the row's kind is set.
    int members = (d.text != nullptr) + (d.bytes != nullptr) + (d.u8 != nullptr) + (d.u16 != nullptr) +
                  (d.u32 != nullptr) + (d.codes != nullptr);
    // A list-kind row has no member pointer, and every other kind has exactly one. A row with two
    // pointers or none fails.
    EXPECT_EQ(members, d.kind == kPropertyKindList ? 0 : 1) << PropertyCodeText(d.code);
  }
  std::set<PropertyCode> types;
  for (size_t i = 0; i < kPropertyTypeCount; ++i) {
    // Type codes must be unique too, or a lookup could find either row.
    EXPECT_TRUE(types.insert(kPropertyTypes[i].code).second) << PropertyCodeText(kPropertyTypes[i].code);
  }
  std::set<PropertyCode> requested;
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    EXPECT_TRUE(requested.insert(kPropertyRequestList[i].code).second);
    // Every request entry must keep its reserved field at zero.
    EXPECT_EQ(kPropertyRequestList[i].reserved, 0u);
  }
  // syDN is described but never requested; these five are requested but have
  // no member.
  EXPECT_TRUE(seen.count(FourCC("syDN")));
  EXPECT_FALSE(requested.count(FourCC("syDN")));
  for (const char* code : {"ntpC", "slfl", "prnM", "Adet", "prop"}) {
    PropertyCode c = PropertyCodeFromText(code);
    EXPECT_TRUE(requested.count(c)) << code;
    // FindPropertyDescriptor returns nullptr for a code with no descriptor row.
    EXPECT_EQ(FindPropertyDescriptor(c), nullptr) << code;
  }
  for (size_t i = 0; i < kComparedPropertyCount; ++i) {
    PropertyCode c = kComparedProperties[i];
    // Each compared code needs a descriptor, except syUT, which is compared without one.
    EXPECT_TRUE(c == FourCC("syUT") || FindPropertyDescriptor(c) != nullptr) << PropertyCodeText(c);
  }
}

// On success the lookup fills the row pointer and returns kNoErr. An unknown code returns
// kPropertyTypeNotFoundErr.
TEST(PropertyTables, TypeLookup) {
  struct Case {
    PropertyCode code;
    StatusCode status;
    uint32_t type;
  } cases[] = {
      {FourCC("syNm"), kNoErr, kValueText},     {FourCC("raWE"), kNoErr, kValueRawBytes},
      {FourCC("raLC"), kNoErr, kValueU16},      {FourCC("VAU "), kNoErr, kValueBoolean},
      {0x006D6F4D, kNoErr, kValueU32},          {FourCC("laMA"), kNoErr, kValueMac},
      {FourCC("feat"), kNoErr, kValueBitSet},   {FourCC("acRB"), kNoErr, kValueAction},
      {FourCC("xxxx"), kPropertyTypeNotFoundErr, 0},
  };
  for (const Case& c : cases) {
    const PropertyTypeRow* row = nullptr;
    EXPECT_EQ(LookupPropertyType(c.code, &row), c.status) << PropertyCodeText(c.code);
    // The row is dereferenced only on success, since it may still be null after a failed lookup.
    if (c.status == kNoErr) {
      EXPECT_EQ(row->type, c.type) << PropertyCodeText(c.code);
    }
  }
}

TEST(PropertyTables, RequestFlagsMarkScrambledValues) {
  auto flagsOf = [](const char (&code)[5]) {
    for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
      if (kPropertyRequestList[i].code == FourCC(code)) return kPropertyRequestList[i].flags;
    }
    // A code absent from the list yields all ones, which differs from both expected flag values,
    // so a missing code fails instead of passing as 0.
    return 0xFFFFFFFFu;
  };
  EXPECT_EQ(flagsOf("syNm"), kPropertyFlagScrambled);
  EXPECT_EQ(flagsOf("syAP"), 0u);
  EXPECT_EQ(flagsOf("Prof"), kPropertyFlagScrambled);
  EXPECT_EQ(flagsOf("hw01"), 0u);
  // Fixing the first and last entries pins the list's order at both ends.
  EXPECT_EQ(kPropertyRequestList[0].code, FourCC("syNm"));
  EXPECT_EQ(kPropertyRequestList[kPropertyRequestListCount - 1].code, FourCC("hw01"));
}

TEST(PropertyTables, SecretCodes) {
  for (const char* code : {"syPW", "syPR", "snWW", "snRL", "snRW", "snWL", "raWE", "raCr", "raS2",
                           "raSe", "pePW", "auNP", "moPW", "pdPW"}) {
    EXPECT_TRUE(IsSecretProperty(PropertyCodeFromText(code))) << code;
  }
  // Two ordinary codes check that the secret test does not accept everything.
  EXPECT_FALSE(IsSecretProperty(FourCC("syNm")));
  EXPECT_FALSE(IsSecretProperty(FourCC("ntSV")));
}

TEST(BaseStationDefaults, FreshRecord) {
  BaseStation s;
  // The creation time is stamped when the record is constructed, so it is nonzero even with no
  // other setup.
  EXPECT_NE(s.m_creationTime, 0u);
  EXPECT_EQ(s.raKT, 3600u);
  EXPECT_EQ(s.raCh, 1u);
  EXPECT_EQ(s.raMu, 2u);
  EXPECT_EQ(s.raLC, 0x3FFF);
  EXPECT_EQ(s.raDS, 1);
  EXPECT_EQ(s.raPo, 100);
  EXPECT_EQ(s.moID, 600u);
  EXPECT_EQ(s.moCC, 22u);
  EXPECT_EQ(s.m_modemKind, 7);
  EXPECT_EQ(s.pdAR, 3u);
  EXPECT_EQ(s.waCV, 0x400u);
  EXPECT_EQ(s.waIn, 16u);
  EXPECT_EQ(s.dhLe, 14400u);
  EXPECT_EQ(s.usbF, 2u);
  EXPECT_EQ(s.WLnk, 4u);
  EXPECT_EQ(s.maAl, 500u);
  EXPECT_EQ(s.maPr, 5u);
  EXPECT_EQ(s.auRR, 1);
  EXPECT_TRUE(s.syNm.empty());
  // A fresh record has no settings plist attached.
  EXPECT_EQ(s.SettingsPlist(), nullptr);
}
