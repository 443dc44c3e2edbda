// The rules behind the connection tabs: which kinds a station offers and
// which one its record is on, the lists between stored numbers and rows, and
// the WDS peer list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "admin-utility/lib/ConnectionSettings.h"
#include "basestation/core/PropertyCode.h"
#include "basestation/core/TextConversion.h"
#include "resources/shared/ModemCountries.h"

namespace {

BaseStation Record(uint32_t hw01, bool wds) {
  BaseStation r;
  r.hw01 = hw01;
  if (wds) r.feat.push_back(FourCC("WDS-"));
  return r;
}

TEST(InternetConnectionSubPages, TheListFollowsModemWdsRadioAndBuild) {
  struct Case {
    uint32_t hw01;
    bool wds;
    uint32_t raSt;
    bool us;
    std::vector<int> pages;
  } cases[] = {
      {0, false, 0, true, {0, 1, 2, 3, 4, 5, 6}},
      {0, true, 0, true, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0, true, 0, false, {0, 1, 2, 3, 7}},
      {1, true, 0, true, {0, 3, 6, 7}},  // no modem: no dial-up kinds
      {1, false, 0, false, {0, 3}},
      {0, true, 3, true, {0, 1, 2, 3, 4, 5, 6}},  // radio off: no WDS
      {0, true, 1, true, {8}},                    // a wireless client
  };
  for (const Case& c : cases) {
    BaseStation r = Record(c.hw01, c.wds);
    r.raSt = c.raSt;
    EXPECT_EQ(InternetConnectionSubPages(r, c.us), c.pages) << c.hw01 << " " << c.wds << " " << c.raSt << " " << c.us;
  }
}

TEST(InternetSubPageFromRecord, EachKindFromItsProperties) {
  struct Case {
    uint32_t raSt, waIn, waCV, moMF, moMP;
    uint8_t peAO;
    uint32_t wdFl;
    bool us;
    int page;
  } cases[] = {
      {0, 16, 0x300, 0, 1, 0, 0, true, kSubPageEthernet},
      {0, 16, 0x400, 0, 1, 0, 0, true, kSubPageEthernet},
      {0, 4, 0x900, 0, 1, 0, 0, true, kSubPageModemV90},
      {0, 4, 0x900, 0, 2, 0, 0, true, kSubPageModemV34},
      {0, 4, 0x900, 1, 1, 0, 0, true, kSubPageAOLV90},
      {0, 4, 0x900, 1, 2, 0, 0, true, kSubPageAOLV34},
      {0, 4, 0x900, 1, 2, 0, 0, false, kSubPageModemV34},  // no America Online outside the US build
      {0, 16, 0x900, 0, 1, 0, 0, true, kSubPagePPPoE},
      {0, 16, 0x800, 0, 1, 1, 0, true, kSubPageAOLDSL},
      {0, 16, 0x900, 0, 1, 1, 0, false, kSubPagePPPoE},
      {0, 16, 0x300, 0, 1, 0, 2, true, kSubPageWDS},
      {0, 16, 0x300, 0, 1, 0, 7, true, kSubPageWDS},
      {0, 16, 0x300, 0, 1, 0, 1, true, kSubPageEthernet},  // a main station reaches the Internet itself
      {3, 16, 0x300, 0, 1, 0, 2, true, kSubPageEthernet},
      {1, 4, 0x900, 1, 1, 1, 2, true, kSubPageWireless},
  };
  for (const Case& c : cases) {
    BaseStation r;
    r.raSt = c.raSt;
    r.waIn = c.waIn;
    r.waCV = c.waCV;
    r.moMF = c.moMF;
    r.moMP = c.moMP;
    r.peAO = c.peAO;
    r.wdFl = c.wdFl;
    EXPECT_EQ(InternetSubPageFromRecord(r, c.us), c.page) << &c - cases;
  }
}

TEST(ConnectionLists, StoredNumbersAndRows) {
  // Internet idle times: unknown times show "Never"; rows store their time.
  EXPECT_EQ(IdleTimeIndex(10), 0);
  EXPECT_EQ(IdleTimeIndex(600), 5);
  EXPECT_EQ(IdleTimeIndex(1800), 8);
  EXPECT_EQ(IdleTimeIndex(0), 9);
  EXPECT_EQ(IdleTimeIndex(45), 9);
  EXPECT_EQ(IdleTimeSeconds(2), 60u);
  EXPECT_EQ(IdleTimeSeconds(9), 0u);
  EXPECT_EQ(IdleTimeSeconds(-1), 0u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(IdleTimeIndex(IdleTimeSeconds(i)), i);

  // Dial-in.
  const uint32_t rings[] = {0, 1, 2, 3, 4, 5, 6, 99};
  const int ringRows[] = {0, 1, 2, 3, 4, 5, 3, 3};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(DialInRingsIndex(rings[i]), ringRows[i]) << rings[i];
  EXPECT_EQ(DialInRings(4), 4u);
  EXPECT_EQ(DialInRings(7), 3u);
  EXPECT_EQ(DialInIdleIndex(45), 5);  // "10 minutes"
  EXPECT_EQ(DialInIdleIndex(600), 5);
  EXPECT_EQ(DialInIdleIndex(900), 6);
  EXPECT_EQ(DialInIdleIndex(0), 9);
  EXPECT_EQ(DialInIdleSeconds(5), 600u);
  EXPECT_EQ(DialInIdleSeconds(9), 0u);
  EXPECT_EQ(DialInIdleSeconds(12), 600u);
  EXPECT_EQ(DialInMaxTimeIndex(5400), 3);
  EXPECT_EQ(DialInMaxTimeIndex(7200), 4);
  EXPECT_EQ(DialInMaxTimeSeconds(1), 1800u);
  EXPECT_EQ(DialInMaxTimeSeconds(4), 0u);

  // The WAN port's speed, upper bits kept, a disabled port left alone.
  const uint32_t speeds[] = {0, 2, 3, 5, 6, 1, 4, 15};
  const int speedRows[] = {0, 1, 2, 3, 4, 0, 0, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(WanPortSpeedIndex(0x30 | speeds[i]), speedRows[i]) << speeds[i];
  EXPECT_EQ(WithWanPortSpeed(0x32, 4), 0x36u);
  EXPECT_EQ(WithWanPortSpeed(0x32, 0), 0x30u);
  EXPECT_EQ(WithWanPortSpeed(0x3F, 2), 0x3Fu);
}

TEST(RadiusMethod, FromAndToTheRecord) {
  BaseStation r;
  EXPECT_EQ(RadiusMethod(r), 0);
  r.raF2 = 1;
  EXPECT_EQ(RadiusMethod(r), 1);
  r.raCi = 1;
  EXPECT_EQ(RadiusMethod(r), 2);
  r.raEA = 1;  // enterprise authentication owns the servers
  EXPECT_EQ(RadiusMethod(r), 0);

  BaseStation s;
  s.raFl = 0x10;
  ApplyRadiusMethod(s, 2);
  EXPECT_EQ(s.raFl, 0x11u);
  EXPECT_EQ(s.raF2, 1u);
  EXPECT_EQ(s.raCi, 1);
  ApplyRadiusMethod(s, 1);
  EXPECT_EQ(s.raCi, 0);
  ApplyRadiusMethod(s, 0);
  EXPECT_EQ(s.raFl, 0x10u);
  EXPECT_EQ(s.raF2, 0u);
}

MacListEntry Entry(uint8_t last, const char* text) {
  MacListEntry e{};
  const uint8_t mac[6] = {0x00, 0x16, 0xCB, 0x00, 0x00, last};
  std::memcpy(e.mac, mac, 6);
  std::strncpy(e.text, text, sizeof e.text);
  return e;
}

bool SameList(const std::vector<MacListEntry>& a, const std::vector<MacListEntry>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

TEST(WdsList, SplitAndComposeKeepTheOrder) {
  EXPECT_EQ(WdsRoleFromFlags(1), kWdsMain);
  EXPECT_EQ(WdsRoleFromFlags(2 | 4), kWdsRemote);
  EXPECT_EQ(WdsRoleFromFlags(3), kWdsRelay);
  EXPECT_EQ(WdsRoleFromFlags(0), kWdsMain);
  EXPECT_EQ(WdsFlags(true, kWdsMain, false), 1u);
  EXPECT_EQ(WdsFlags(true, kWdsRemote, true), 6u);
  EXPECT_EQ(WdsFlags(true, kWdsRelay, true), 7u);
  EXPECT_EQ(WdsFlags(false, kWdsRelay, true), 0u);

  const std::vector<MacListEntry> list{Entry(1, "main"), Entry(2, "den"), Entry(3, "porch")};
  // A relay: the first peer is its main station; composing gives the same list.
  WdsPeers relay = SplitWdsList(3, list);
  ASSERT_TRUE(relay.hasMain);
  EXPECT_EQ(relay.main.mac[5], 1);
  ASSERT_EQ(relay.peers.size(), 2u);
  EXPECT_TRUE(SameList(ComposeWdsList(true, kWdsRelay, relay.main, relay.peers), list));
  // A main station's list is all its own peers.
  WdsPeers main = SplitWdsList(1, list);
  EXPECT_FALSE(main.hasMain);
  EXPECT_TRUE(SameList(ComposeWdsList(true, kWdsMain, main.main, main.peers), list));
  // A remote keeps its main station alone.
  const std::vector<MacListEntry> remote = ComposeWdsList(true, kWdsRemote, relay.main, relay.peers);
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_EQ(remote[0].mac[5], 1);
  EXPECT_TRUE(ComposeWdsList(false, kWdsMain, main.main, main.peers).empty());
  // A remote whose list is empty has no main station.
  EXPECT_FALSE(SplitWdsList(2, {}).hasMain);

  // A description that fills its field is read within it.
  MacListEntry full{};
  std::memset(full.text, 'x', sizeof full.text);
  EXPECT_EQ(MacEntryText(full), std::string(34, 'x'));
}

TEST(MacAddressField, TextsAcceptedAndRefused) {
  uint8_t mac[6] = {};
  EXPECT_TRUE(ParseMacAddressField("00:16:cb:0a:0b:0c", mac));
  EXPECT_EQ(MacAddressText(mac), "00:16:CB:0A:0B:0C");
  EXPECT_TRUE(ParseMacAddressField("  0016CB0A0B0D\t", mac));
  EXPECT_EQ(mac[5], 0x0D);
  for (const char* bad : {"", "   ", "00:16:cb:0a:0b", "00:16:cb:0a:0b:0c:0d", "00:16:cb:0a:0b:0g", "0016CB0A0B0C x"})
    EXPECT_FALSE(ParseMacAddressField(bad, mac)) << bad;
}

TEST(ModemCountryEntry, NumberColonName) {
  int number = -1;
  std::u16string name;
  EXPECT_TRUE(ParseModemCountryEntry(u"37:United States", 37, &number, &name));
  EXPECT_EQ(number, 37);
  EXPECT_EQ(name, u"United States");
  EXPECT_TRUE(ParseModemCountryEntry(u"0:", 37, &number, &name));
  EXPECT_EQ(name, u"");
  for (const char16_t* bad : {u"38:Nowhere", u"United States", u":Spain", u"3a:Belgium", u"-1:Chad", u"1234:Peru"})
    EXPECT_FALSE(ParseModemCountryEntry(bad, 37, &number, &name));
}

// The country list both programs' resources hold: each entry's length is
// right for the dialog-init data, its number a row of the library's table,
// every row from 1 to 37 once; the modem kinds 1 and 4 lack row 30 alone.
TEST(ModemCountryEntry, TheSharedListMatchesTheLibrarysTable) {
  struct Entry {
    int control, message, length, zero;
    const char* text;
  };
  // The resource's flat list of fields, read as it stands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-braces"
  const Entry entries[] = {VENTORA_MODEM_COUNTRIES(1091)};
#pragma GCC diagnostic pop
  const int count = static_cast<int>(sizeof entries / sizeof entries[0]);
  ASSERT_EQ(count, VENTORA_MODEM_COUNTRY_COUNT);
  std::vector<bool> seen(38, false);
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(e.message, 0x403);
    EXPECT_EQ(e.length, static_cast<int>(std::strlen(e.text)) + 1);
    std::u16string text;
    ASSERT_EQ(Utf8StringToCString(e.text, text, TextErrorStyle::kLibraryStatus), kNoErr);
    int row = -1;
    ASSERT_TRUE(ParseModemCountryEntry(text, count, &row, nullptr));
    ASSERT_TRUE(row >= 1 && row <= 37);
    EXPECT_FALSE(seen[row]);
    seen[row] = true;
    BaseStation other;
    EXPECT_EQ(IndexToModemCountry(other, static_cast<uint32_t>(row)), kNoErr);
    BaseStation kind4;
    kind4.m_modemKind = 4;
    EXPECT_EQ(IndexToModemCountry(kind4, static_cast<uint32_t>(row)) == kNoErr, row != kCountryRowNotForKinds1And4);
  }
  EXPECT_EQ(std::string(entries[0].text), "37:United States");
}

TEST(KeptChoice, GivesTheRecordsValueBackUntilTheUserChangesTheControl) {
  KeptChoice<uint32_t> idle;
  idle.Load(IdleTimeIndex(45), 45);
  EXPECT_EQ(idle.Save(IdleTimeIndex(45), IdleTimeSeconds(IdleTimeIndex(45))), 45u);
  EXPECT_EQ(idle.Save(3, IdleTimeSeconds(3)), 120u);
}

}  // namespace
