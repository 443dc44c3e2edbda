// Comparison of two records and the change report built from it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "plist_support.h"

namespace {

// Turns each code into its text form, so lists can be compared as strings.
std::vector<std::string> Texts(const std::vector<PropertyCode>& codes) {
  std::vector<std::string> out;
  for (PropertyCode c : codes) out.push_back(PropertyCodeText(c));
  return out;
}

}  // namespace

// m_wanMac and m_serviceFlags have no property code. With a list, CompareSettings reports no
// difference and leaves the list empty. With a null list it is a quick equality test, and any
// differing member gives kNotEqualErr.
TEST(Compare, MembersWithoutCodeOnlyFailTheQuickTest) {
  BaseStation a, b;
  b.m_wanMac[5] = 1;
  std::vector<PropertyCode> list;
  EXPECT_EQ(a.CompareSettings(b, &list), kNoErr);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(a.CompareSettings(b, nullptr), kNotEqualErr);
  BaseStation c;
  c.m_serviceFlags = 0x40;
  EXPECT_EQ(a.CompareSettings(c, nullptr), kNotEqualErr);
  BaseStation d;
  // Two default records compare equal under the quick test.
  EXPECT_EQ(a.CompareSettings(d, nullptr), kNoErr);
}

// Each case changes one kind of member: a string, a number, a list, a table entry, a record body
// or the profile selection. The list must then hold exactly that member's code.
TEST(Compare, EachKindOfMember) {
  typedef std::function<void(BaseStation&)> Change;
  struct Case {
    const char* code;
    Change change;
  } cases[] = {
      {"syNm", [](BaseStation& s) { s.syNm = "home"; }},
      {"syUT", [](BaseStation& s) { s.syUT = 5; }},
      {"raWE", [](BaseStation& s) { s.raWE = {1}; }},
      {"raLC", [](BaseStation& s) { s.raLC = 1; }},
      {"paFR", [](BaseStation& s) { s.paFR = 1; }},
      {"pmTa", [](BaseStation& s) { s.pmTa[0].privatePort = 81; }},
      {"acTa", [](BaseStation& s) { s.acTa[0].text[0] = 'X'; }},
      {"wdLs", [](BaseStation& s) { s.wdLs[0].mac[0] = 1; }},
      {"snLW", [](BaseStation& s) { s.snLW.push_back(1); }},
      {"prnR", [](BaseStation& s) { s.prnR[0].body[700] = 1; }},
      {"Prof", [](BaseStation& s) { s.SelectCurrentProfile(); }},
  };
  // Fills the tables so each case has an element to change. Both records get the same base, so
  // only the case's change differs.
  auto base = [](BaseStation& s) {
    s.syNm = "Home";
    s.pmTa.push_back({0x0A000001, 80, 80});
    MacListEntry e = {};
    // The copied 9 bytes put "junk" after the terminator at index 4.
    std::memcpy(e.text, "desk\0junk", 9);
    s.acTa.push_back(e);
    s.wdLs.push_back(e);
    s.prnR.resize(1);
  };
  // The "syNm" case differs only by letter case ("home" against "Home"), so string comparison is
  // case-sensitive.
  for (const Case& c : cases) {
    BaseStation previous, current;
    base(previous);
    base(current);
    c.change(current);
    std::vector<PropertyCode> list;
    ASSERT_EQ(current.CompareSettings(previous, &list), kNoErr) << c.code;
    EXPECT_EQ(Texts(list), std::vector<std::string>{c.code});
  }
  // Bytes after a text's terminator, and uncompared codes, make no difference.
  BaseStation a, b;
  // Both records start the same. Then b differs only in bytes after a terminator and in members
  // whose codes are not compared.
  base(a);
  base(b);
  // Index 7 lies past the terminator, inside "junk".
  b.acTa[0].text[7] = 'Z';
  b.ctim = 9;
  b.feat = {FourCC("WPA-")};
  b.raMA = {1, 2, 3, 4, 5, 6};
  b.moVs = "x";
  EXPECT_EQ(a.CompareSettings(b, nullptr), kNoErr);
}

// The members are set in the reverse of the expected order. The list still comes out as syNm,
// raNm, ntSV, usbF, auRR, so order follows the comparison's own sequence.
TEST(Compare, DifferencesComeInTheFixedOrder) {
  BaseStation a, b;
  b.auRR = 9;
  b.usbF = 9;
  b.ntSV = "time.example";
  b.raNm = "net";
  b.syNm = "x";
  std::vector<PropertyCode> list;
  ASSERT_EQ(a.CompareSettings(b, &list), kNoErr);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"syNm", "raNm", "ntSV", "usbF", "auRR"}));
}

// current copies previous and then changes four members, one of them the password syPW.
TEST(ChangeReport, ChangedSecretsAndUnchanged) {
  BaseStation previous;
  previous.syNm = "Home";
  previous.syPW = "old";
  previous.ntSV = "a.example";
  previous.usbF = 2;
  BaseStation current(previous);
  current.syNm = "home";
  current.syPW = "new";
  current.ntSV = "b.example";
  current.usbF = 3;
  std::vector<uint8_t> bytes = {1, 2, 3};
  // The bytes start as {1, 2, 3} and must be replaced by a parsable report.
  ASSERT_EQ(current.BuildChangeReport(bytes, &previous), kNoErr);
  PLXObject* report = ParseDocument(bytes, 0);
  ASSERT_NE(report, nullptr);
  PLXObject* changed = Lookup(report, {"Changed"});
  // All four changed members have an entry under Changed, but syPW's entry holds no values.
  EXPECT_EQ(CountOf(changed), 4);
  EXPECT_EQ(CountOf(Lookup(changed, {"syPW"})), 0);
  EXPECT_EQ(StringOf(Lookup(changed, {"syNm", "Current"})), "home");
  EXPECT_EQ(StringOf(Lookup(changed, {"syNm", "Previous"})), "Home");
  EXPECT_EQ(StringOf(Lookup(changed, {"ntSV", "Current"})), "b.example");
  EXPECT_EQ(StringOf(Lookup(changed, {"ntSV", "Previous"})), "a.example");
  EXPECT_EQ(NumberOf(Lookup(changed, {"usbF", "Current"})), 3);
  PLXObject* unchanged = Lookup(report, {"Unchanged"});
  // Neither the changed codes nor raWE, pePW and ntpC appear under Unchanged.
  for (const char* absent : {"syPW", "syNm", "ntSV", "usbF", "raWE", "pePW", "ntpC"}) {
    EXPECT_EQ(Lookup(unchanged, {absent}), nullptr) << absent;
  }
  EXPECT_EQ(NumberOf(Lookup(unchanged, {"raKT"})), 3600);
  EXPECT_EQ(StringOf(Lookup(unchanged, {"waIP"})), "0.0.0.0");
  PLXRelease(report);
}

// With no previous record the report is the export. It holds the ORBEL-CONFIG data and syAP, but
// no password and no Changed section. A profile must be selected first.
TEST(ChangeReport, AgainstNoRecordIsTheExport) {
  BaseStation s;
  s.syAP = 102;
  s.syPW = "secret";
  ASSERT_EQ(s.SelectCurrentProfile(), kNoErr);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(s.BuildChangeReport(bytes, nullptr), kNoErr);
  PLXObject* report = ParseDocument(bytes, 0);
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(IsTypeOf(Lookup(report, {"ORBEL-CONFIG"}), kPLXTypeData));
  EXPECT_EQ(Lookup(report, {"syPW"}), nullptr);
  EXPECT_EQ(Lookup(report, {"Changed"}), nullptr);
  EXPECT_EQ(NumberOf(Lookup(report, {"syAP"})), 102);
  PLXRelease(report);
  // Without profiles there is nothing to export, and the output stays.
  BaseStation bare;
  // The bytes are preset to {7} to show that a failed call leaves the output as it was.
  bytes = {7};
  EXPECT_EQ(bare.BuildChangeReport(bytes, nullptr), kNoProfilesErr);
  EXPECT_EQ(bytes, std::vector<uint8_t>{7});
}

TEST(PropertyObject, ValueTypes) {
  BaseStation s;
  s.laIP = 0xC0A80101;
  s.laMA = {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
  s.raNA = 1;
  s.raLC = 0x3FFF;
  s.syNm = "Home";
  struct Case {
    const char* code;
    uint32_t type;
    std::string text;
  } cases[] = {
      {"laIP", kPLXTypeString, "192.168.1.1"},
      {"laMA", kPLXTypeString, "00:0A:95:9D:68:16"},
      {"syNm", kPLXTypeString, "Home"},
      {"raLC", kPLXTypeNumber, ""},
      {"raNA", kPLXTypeBoolean, ""},
      {"raWE", kPLXTypeData, ""},
      {"feat", kPLXTypeData, ""},
      {"acTa", kPLXTypeData, ""},
  };
  for (const Case& c : cases) {
    PLXObject* object = nullptr;
    ASSERT_EQ(s.GetPropertyObject(PropertyCodeFromText(c.code), &object), kNoErr) << c.code;
    EXPECT_TRUE(IsTypeOf(object, c.type)) << c.code;
    if (!c.text.empty()) {
      EXPECT_EQ(StringOf(object), c.text) << c.code;
    }
    PLXRelease(object);
  }
  PLXObject* object = nullptr;
  // FourCC gives the same code as PropertyCodeFromText. A true flag comes back as the shared
  // kPLXBooleanTrue object.
  EXPECT_EQ(s.GetPropertyObject(FourCC("raLC"), &object), kNoErr);
  EXPECT_EQ(NumberOf(object), 0x3FFF);
  PLXRelease(object);
  EXPECT_EQ(s.GetPropertyObject(FourCC("raNA"), &object), kNoErr);
  EXPECT_EQ(object, kPLXBooleanTrue);
  // A MAC of the wrong size and the event log have no object.
  EXPECT_EQ(s.GetPropertyObject(FourCC("raMA"), &object), kUnknownPropertyErr);
  EXPECT_EQ(s.GetPropertyObject(FourCC("evtL"), &object), kNoBinaryFormErr);
}
