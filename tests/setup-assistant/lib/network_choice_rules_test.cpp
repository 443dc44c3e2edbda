// The rules behind the network-choice, security and password pages: which
// choice a stored level opens with, which passwords pass and what the user
// is told, the default network name, the create-or-join choice and the list
// of networks to join.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup-assistant/lib/NetworkChoiceRules.h"

namespace {

// Table-driven checks of the rules behind the network pages: each case feeds a stored security
// level, a page choice, a password pair, a station's join and extend flags or a list of stations
// into one rule function, then compares the result field by field. Repeat builds long passwords.
// Station gives every create-or-join case the same MAC and the name Home, so the expected reset
// name and the kept name are fixed strings. SCOPED_TRACE labels each case, so a failure names its
// row.
std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// Cases read as stored level, whether the station can do WPA, expected opening choice, and whether
// the stored password is filled in. WEP128 opens as WEP even without WPA support, while WEP40 and
// the unknown level 77 open with nothing chosen.
TEST(SecurityRules, StoredLevelOpensWithItsChoiceAndNeverSilentlyWithNone) {
  struct Case {
    uint32_t level;
    bool supportsWpa;
    SecurityChoice choice;
    bool fill;
  } cases[] = {
      {kSecLevelNone, true, kSecurityNone, false},   {kSecLevelWPA, true, kSecurityWPA, true},
      {kSecLevelWPA2, true, kSecurityWPA, true},     {kSecLevelWEP128, false, kSecurityWEP, true},
      {kSecLevelWEP40, true, kSecurityUnchosen, false},
      // WPA on a station that cannot do it: the user must choose; it does
      // not open as an open network that Next would store.
      {kSecLevelWPA, false, kSecurityUnchosen, false}, {kSecLevelWPA2, false, kSecurityUnchosen, false},
      {77, true, kSecurityUnchosen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const InitialSecurity got = InitialSecurityFor(c.level, c.supportsWpa);
    EXPECT_EQ(got.choice, c.choice);
    EXPECT_EQ(got.fillPassword, c.fill);
  }
}

// A WPA choice is stored as WPA2 only when the second argument is true. Read back, WPA2 gives the
// WPA choice, and WEP40 gives no choice, so the user must choose again.
TEST(SecurityRules, ChoiceStoresItsLevelWpaBecomingWpa2WhereTheStationCan) {
  EXPECT_EQ(SecurityLevelOfChoice(kSecurityWPA, true), kSecLevelWPA2);
  EXPECT_EQ(SecurityLevelOfChoice(kSecurityWPA, false), kSecLevelWPA);
  EXPECT_EQ(SecurityLevelOfChoice(kSecurityWEP, true), kSecLevelWEP128);
  EXPECT_EQ(SecurityLevelOfChoice(kSecurityNone, true), kSecLevelNone);
  EXPECT_EQ(SecurityChoiceOfLevel(kSecLevelWPA2), kSecurityWPA);
  EXPECT_EQ(SecurityChoiceOfLevel(kSecLevelWEP40), kSecurityUnchosen);
}

// The rows fix the order of checks: a mismatch is reported before blank or length problems, so
// short against Short gives PasswordsDiffer rather than a WPA length error. WEP passes at 13 and
// 26 characters and fails at 5 and 10. WPA passes from 8 to 63 characters of any kind, at 64 only
// when every character is hex in either case, and fails at 65 even when all are hex.
TEST(SecurityRules, PasswordsAreCheckedInOrderWithTheirProblem) {
  // 32 + 16 + 16 = 64 hex digits, mixing lower and upper case.
  const std::u16string hex64 = Repeat(u'a', 32) + Repeat(u'F', 16) + Repeat(u'9', 16);
  struct Case {
    const char* name;
    SecurityChoice choice;
    std::u16string password, verify;
    PasswordProblem problem;
  } cases[] = {
      {"none ignores the fields", kSecurityNone, u"x", u"y", kPasswordOk},
      {"differ before any length rule", kSecurityWPA, u"short", u"Short", kPasswordsDiffer},
      {"differ on WEP too", kSecurityWEP, Repeat(u'a', 13), Repeat(u'a', 12), kPasswordsDiffer},
      {"blank WPA", kSecurityWPA, u"", u"", kPasswordBlank},
      {"blank WEP", kSecurityWEP, u"", u"", kPasswordBlank},
      {"WEP 13", kSecurityWEP, Repeat(u'k', 13), Repeat(u'k', 13), kPasswordOk},
      {"WEP 26", kSecurityWEP, Repeat(u'0', 26), Repeat(u'0', 26), kPasswordOk},
      {"WEP 5", kSecurityWEP, Repeat(u'k', 5), Repeat(u'k', 5), kPasswordBadWep},
      {"WEP 10", kSecurityWEP, Repeat(u'k', 10), Repeat(u'k', 10), kPasswordBadWep},
      {"WPA 7", kSecurityWPA, Repeat(u'p', 7), Repeat(u'p', 7), kPasswordBadWpa},
      {"WPA 8", kSecurityWPA, Repeat(u'p', 8), Repeat(u'p', 8), kPasswordOk},
      {"WPA 63", kSecurityWPA, Repeat(u'p', 63), Repeat(u'p', 63), kPasswordOk},
      {"WPA 64 hex, both cases", kSecurityWPA, hex64, hex64, kPasswordOk},
      {"WPA 64 with a g", kSecurityWPA, Repeat(u'a', 63) + u"g", Repeat(u'a', 63) + u"g", kPasswordBadWpa},
      {"WPA 65 hex", kSecurityWPA, Repeat(u'a', 65), Repeat(u'a', 65), kPasswordBadWpa},
      {"nothing chosen", kSecurityUnchosen, Repeat(u'p', 9), Repeat(u'p', 9), kPasswordNoChoice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSecurityPassword(c.choice, c.password, c.verify), c.problem);
  }
}

// For joining, WPA and WPA2 need at least 8 characters (7 fails, 8 passes), while WEP of either
// length accepts one character but not an empty string.
TEST(JoinPassword, WpaWantsEightCharactersOthersOne) {
  EXPECT_FALSE(IsJoinPasswordUsable(kSecLevelWPA, Repeat(u'x', 7)));
  EXPECT_TRUE(IsJoinPasswordUsable(kSecLevelWPA2, Repeat(u'x', 8)));
  EXPECT_TRUE(IsJoinPasswordUsable(kSecLevelWEP128, u"x"));
  EXPECT_TRUE(IsJoinPasswordUsable(kSecLevelWEP40, u"x"));
  EXPECT_FALSE(IsJoinPasswordUsable(kSecLevelWEP128, u""));
}

// The reset name always ends in a10bfe, the last three MAC bytes A1 0B FE in lowercase hex, and a
// name that is kept stays Home.
CBaseStation Station(bool canJoin, bool canExtend) {
  CBaseStation s;
  s.m_canJoin = canJoin;
  s.m_canExtend = canExtend;
  const uint8_t mac[6] = {0x00, 0x0A, 0x95, 0xA1, 0x0B, 0xFE};
  std::copy(mac, mac + 6, s.m_macAddress);
  s.m_networkName = u"Home";
  return s;
}

// Columns are the station's abilities, the flags before, the page's choice (1 join, 0 create), the
// flags after, and whether the name was reset. A join choice sets clientMode if the station can
// join, otherwise wdsRemote if it can only extend. A create choice clears that flag, and the name
// is reset only when a set flag gets cleared, so creating again keeps Home. A station that can do
// neither keeps its flags as they were.
TEST(CreateOrJoin, TheChoiceGoesToTheJoinOrExtendFlagAndCreatingResetsTheName) {
  struct Case {
    const char* name;
    bool canJoin, canExtend;
    uint32_t clientBefore, wdsBefore, choice;
    uint32_t clientAfter, wdsAfter;
    bool reset;
  } cases[] = {
      {"joiner keeps joining", true, false, 1, 0, 1, 1, 0, false},
      {"joiner switched back to create", true, false, 1, 0, 0, 0, 0, true},
      {"joiner creating as before", true, false, 0, 0, 0, 0, 0, false},
      {"extender starts extending", false, true, 1, 0, 1, 0, 1, false},
      {"extender switched back to create", false, true, 0, 1, 0, 0, 0, true},
      {"neither: nothing changes", false, false, 0, 1, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBaseStation s = Station(c.canJoin, c.canExtend);
    s.m_clientMode = c.clientBefore;
    s.m_wdsRemote = c.wdsBefore;
    // The prefix carries its own trailing space, and the MAC tail is appended directly after it.
    StoreCreateOrJoinChoice(s, c.choice, u"Orbel Network ");
    EXPECT_EQ(s.m_clientMode, c.clientAfter);
    EXPECT_EQ(s.m_wdsRemote, c.wdsAfter);
    EXPECT_EQ(s.m_resetNetworkName, c.reset ? 1u : 0u);
    EXPECT_EQ(s.m_networkName, c.reset ? u"Orbel Network a10bfe" : u"Home");
  }
}

// The page opens from clientMode for a station that can join, even if it can also extend, and from
// wdsRemote for one that can only extend. The extender's clientMode of 1 is therefore ignored
// until wdsRemote is set.
TEST(CreateOrJoin, OpensWithTheFlagOfWhatTheStationCanDo) {
  CBaseStation joiner = Station(true, true);
  joiner.m_clientMode = 1;
  EXPECT_EQ(CreateOrJoinChoiceOf(joiner), 1u);
  CBaseStation extender = Station(false, true);
  extender.m_clientMode = 1;
  EXPECT_EQ(CreateOrJoinChoiceOf(extender), 0u);
  extender.m_wdsRemote = 1;
  EXPECT_EQ(CreateOrJoinChoiceOf(extender), 1u);
}

// Names are trimmed before comparing, so the padded Kitchen and the plain Kitchen yield one entry,
// placed where the first one appears. Blank names and null entries are skipped.
TEST(JoinableNetworks, TrimmedDistinctNonEmptyAndNotTheStationsOwnUnlessItJoins) {
  CBaseStation a, b, c, d, own, itself;
  a.m_networkName = u"  Kitchen ";
  b.m_networkName = u"   ";
  c.m_networkName = u"Kitchen";
  d.m_networkName = u"Attic";
  own.m_networkName = u"Mine";
  itself.m_networkName = u"Orbel Network 0a0b0c";
  CBaseStation current;
  current.m_networkName = u"Mine";
  uint8_t mac = 1;
  // Last MAC bytes 1 to 5 keep the listed stations apart from current. itself gets current's last
  // byte 0x0C, so it is treated as the current station even though its name differs.
  for (CBaseStation* s : {&a, &b, &c, &d, &own}) s->m_macAddress[5] = mac++;
  current.m_macAddress[5] = itself.m_macAddress[5] = 0x0C;
  std::vector<CBaseStation*> list = {&a, &b, nullptr, &c, &own, &itself, &d};
  // Without client mode, own is dropped because its name equals the current station's Mine.
  // Otherwise the list order is kept.
  EXPECT_EQ(JoinableNetworkNames(list, &current), (std::vector<std::u16string>{u"Kitchen", u"Attic"}));
  // Once it joins a network, another station's network of its old name
  // may be joined; its own entry never.
  current.m_clientMode = 1;
  // Mine now appears at own's place, between Kitchen and Attic.
  EXPECT_EQ(JoinableNetworkNames(list, &current), (std::vector<std::u16string>{u"Kitchen", u"Mine", u"Attic"}));
}

// Tab lies below space and so counts as non-ASCII, while 0x7F itself does not. TrimBlanks removes
// the outer spaces and keeps the inner one.
TEST(Texts, NonAsciiIsBelowSpaceOrAboveDelete) {
  EXPECT_FALSE(HasNonAsciiCharacter(u"Plain ~ text\x7f"));
  EXPECT_TRUE(HasNonAsciiCharacter(u"Caf\u00e9"));
  EXPECT_TRUE(HasNonAsciiCharacter(u"tab\there"));
  EXPECT_EQ(TrimBlanks(u"  a b  "), u"a b");
}

}  // namespace
