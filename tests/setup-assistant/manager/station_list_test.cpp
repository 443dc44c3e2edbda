// The station list without any platform: the flags taken from discovery by
// product id, the scan's rules (default network name, security level), the
// merge by MAC address and the questions the rules and pages ask.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "setup-assistant/lib/StationList.h"

namespace {

// The default-name prefix given to IsDefaultNetworkName and ApplyScan. The cases build default
// names as this prefix plus six lower-case hex digits from the BSSID's last three bytes.
const std::u16string kPrefix = u"Orbel Network ";

// Copies each UTF-16 unit into one char, which keeps the ASCII test names readable. It only labels
// failure messages.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Every member is a uint32_t, which is what lets operator== below compare two Flags byte by byte
// with memcmp.
struct Flags {
  uint32_t canJoin, canExtend, canIdentify, wanInUse, dhcp, pppoe, noModem, fifth, configured;
};

// Gathers, in Flags order, the station fields ApplyStationFlagsWord is expected to set, so one
// EXPECT_EQ checks all nine together.
Flags Of(const CBaseStation& s) {
  return {s.m_canJoin,     s.m_canExtend,     s.m_canIdentify,    s.m_wanInUse,        s.m_dhcpStatus,
          s.m_pppoeStatus, s.m_noModemStatus, s.m_fifthStatusFlag, s.m_configured};
}

bool operator==(const Flags& a, const Flags& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Prints each flag by name, so a failing EXPECT_EQ on Flags shows which one differs.
std::ostream& operator<<(std::ostream& o, const Flags& f) {
  return o << "join " << f.canJoin << " extend " << f.canExtend << " identify " << f.canIdentify << " wan "
           << f.wanInUse << " dhcp " << f.dhcp << " pppoe " << f.pppoe << " noModem " << f.noModem << " fifth "
           << f.fifth << " configured " << f.configured;
}

// For each product id and flags word, checks the nine derived flags. It also checks that the word
// and the product id are stored unchanged, even for the older model, which takes no flag from the
// word.
TEST(StationFlagsWord, BitsByProductId) {
  struct Case {
    const char* what;
    uint32_t product, word;
    Flags expected;
  };
  // Read from the table: products 3 and 50 can extend but not join. Product 50 takes no Internet
  // flag even from 0x0FC0. 0x0040 leaves product 3 unconfigured. On product 102, 0x0800 (DHCP) or
  // 0x0400 (PPPoE) each also sets wanInUse. 0x00C0 sets the fifth flag and clears configured.
  const Case cases[] = {
      // The older model takes nothing from the word: it cannot be set up here.
      {"older model", 1, 0xFFFF, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"larger model, new", 3, 0x0040, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"larger model, every Internet flag", 3, 0x0F80, {0, 1, 0, 1, 1, 1, 1, 0, 1}},
      {"larger model, DHCP without WAN", 3, 0x0800, {0, 1, 0, 0, 1, 0, 0, 0, 1}},
      {"between the models", 50, 0x0FC0, {0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"compact model", 102, 0x0000, {1, 1, 1, 0, 0, 0, 0, 0, 1}},
      {"compact model, DHCP means WAN", 102, 0x0800, {1, 1, 1, 1, 1, 0, 0, 0, 1}},
      {"compact model, PPPoE means WAN", 102, 0x0400, {1, 1, 1, 1, 0, 1, 0, 0, 1}},
      {"compact model, fifth flag, new", 102, 0x00C0, {1, 1, 1, 0, 0, 0, 0, 1, 0}},
      {"later compact model", 200, 0x0300, {1, 1, 1, 1, 0, 0, 1, 0, 1}},
  };
  // A fresh station for each case, so no flag carries over from an earlier case.
  for (const Case& c : cases) {
    CBaseStation s;
    // The word comes first and the product id second.
    ApplyStationFlagsWord(s, c.word, c.product);
    EXPECT_EQ(Of(s), c.expected) << c.what;
    EXPECT_EQ(s.m_serviceFlags, c.word) << c.what;
    EXPECT_EQ(s.m_productId, c.product) << c.what;
  }
}

// With a BSSID ending 0A B1 FF, only the prefix followed by exactly "0ab1ff" matches. The prefix's
// case, the digits' case, the length and the bytes all have to agree.
TEST(DefaultNetworkName, PrefixAndTheLastThreeBssidBytesInLowerCase) {
  const uint8_t bssid[6] = {0x00, 0x16, 0xCB, 0x0A, 0xB1, 0xFF};
  struct Case {
    const char16_t* ssid;
    bool expected;
  };
  const Case cases[] = {
      {u"Orbel Network 0ab1ff", true},
      {u"Orbel Network 0AB1FF", false},   // the station writes lower case
      {u"Orbel Network 0ab1fe", false},   // another station's
      {u"Orbel Network 0ab1ff ", false},  // longer
      {u"Orbel Network ab1ff", false},
      {u"Other Network 0ab1ff", false},   // same length, another maker's default
      {u"orbel network 0ab1ff", false},
      {u"", false},
  };
  // The same BSSID and prefix for every case; only the SSID varies.
  for (const Case& c : cases) EXPECT_EQ(IsDefaultNetworkName(c.ssid, bssid, kPrefix), c.expected) << Narrow(c.ssid);
}

// As the table expects: a WPA2 mode gives WPA2 only with AES and drops to WPA otherwise. Shared
// authentication, or any WEP privacy, gives WEP128 whatever the mode, including the unknown mode
// 5. Open with no privacy or with TKIP gives no security.
TEST(ScanSecurityLevel, FromAuthenticationAndEncryption) {
  struct Case {
    uint32_t auth, privacy, level;
  };
  const Case cases[] = {
      {kWzcAuthWpa, kWzcPrivacyTkip, kSecLevelWPA},     {kWzcAuthWpaPsk, kWzcPrivacyAes, kSecLevelWPA},
      {kWzcAuthWpa2, kWzcPrivacyAes, kSecLevelWPA2},    {kWzcAuthWpa2Psk, kWzcPrivacyAes, kSecLevelWPA2},
      {kWzcAuthWpa2Psk, kWzcPrivacyTkip, kSecLevelWPA}, {kWzcAuthWpa2, kWzcPrivacyNone, kSecLevelWPA},
      {kWzcAuthShared, kWzcPrivacyWep, kSecLevelWEP128}, {kWzcAuthShared, kWzcPrivacyNone, kSecLevelWEP128},
      {kWzcAuthOpen, kWzcPrivacyWep, kSecLevelWEP128},  {kWzcAuthOpen, kWzcPrivacyNone, kSecLevelNone},
      {kWzcAuthOpen, kWzcPrivacyTkip, kSecLevelNone},   {5, kWzcPrivacyWep, kSecLevelWEP128},
  };
  // The failure message prints both inputs as numbers, since a case has no name of its own.
  for (const Case& c : cases)
    EXPECT_EQ(ScanSecurityLevel(c.auth, c.privacy), c.level) << "auth " << c.auth << " privacy " << c.privacy;
}

// ---------------------------------------------------------------- merge

struct Listing {
  // Every log line the list writes lands in log, in order, so tests can compare the exact text.
  StationList list;
  std::vector<std::u16string> log;
  Listing() {
    // The callback holds this, so the Listing has to stay where it was built for as long as the
    // list logs.
    list.SetLog([this](const std::u16string& line) { log.push_back(line); });
  }
};

// Builds a discovery answer as MergeFoundBaseStations receives it. The MAC is zero except its last
// byte, and the address text is 10.0.1.<lastMac>:5009. interfaceText names the interface the
// answer came over; the merge compares it with its own wireless-interface argument.
CBaseStation* Found(uint8_t lastMac, const char16_t* name, uint32_t product = 102, uint32_t word = 0,
                    const char16_t* interfaceText = u"{wired}", uint32_t tick = 1000) {
  auto* s = new CBaseStation(false);
  s->m_macAddress[0] = 0x00;
  s->m_macAddress[5] = lastMac;
  s->m_name = name;
  s->m_productId = product;
  s->m_serviceFlags = word;
  s->m_discoveryText = interfaceText;
  s->m_addressText = "10.0.1." + std::to_string(lastMac) + ":5009";
  s->m_detectionTime = tick;
  return s;
}

// A scan entry with every field zero except the last BSSID byte, the SSID and the three modes. Its
// BSSID then matches a Found station with the same lastMac. A mode of 0 makes it an ad hoc entry,
// which the scan drops.
WirelessNetworkEntry Air(uint8_t lastMac, const char16_t* ssid, uint32_t auth = kWzcAuthOpen,
                         uint32_t privacy = kWzcPrivacyNone, uint32_t mode = 1) {
  WirelessNetworkEntry n = {};
  n.bssid[5] = lastMac;
  CopyNetworkName(ssid, n.ssid);
  n.authenticationMode = auth;
  n.privacy = privacy;
  n.infrastructureMode = mode;
  return n;
}

TEST(MergeFoundBaseStations, NewAndKnownStationsByMac) {
  Listing l;
  // Den came over "{wifi}", the same interface the merge is told is wireless, so it counts as
  // resolved over wireless. Hall came over "{wired}".
  std::vector<CBaseStation*> found = {Found(1, u"Den", 102, 0x0040, u"{wifi}", 500), Found(2, u"Hall", 3, 0, u"{wired}", 700)};
  bool any = false;
  // Returns the newest detection time among the answers: Hall's 700 beats Den's 500. The third
  // argument reports whether there were any answers at all.
  EXPECT_EQ(l.list.MergeFoundBaseStations(found, u"{wifi}", &any), 700u);
  EXPECT_TRUE(any);
  // The merge empties the input vector of every answer it takes.
  EXPECT_TRUE(found.empty());
  ASSERT_EQ(l.list.Stations().size(), 2u);
  const CBaseStation& den = *l.list.Stations()[0];
  EXPECT_EQ(den.m_name, u"Den");
  EXPECT_EQ(den.m_addressText, "10.0.1.1:5009");
  EXPECT_EQ(den.m_isBaseStation, 1u);
  EXPECT_EQ(den.m_foundByDiscovery, 1u);
  // A new station counts as read once, but not as written by an administrator.
  EXPECT_EQ(den.m_configurationKnown, 1u);
  EXPECT_EQ(den.m_adminWritten, 0u);
  EXPECT_EQ(den.m_resolvedOverWireless, 1u);
  // Configured is 0 because of the word 0x0040 Den came with.
  EXPECT_EQ(den.m_configured, 0u);
  EXPECT_EQ(den.m_detectionTime, 500u);
  EXPECT_EQ(l.list.Stations()[1]->m_resolvedOverWireless, 0u);
  // Two log lines for each new station; only the second ends in a newline.
  EXPECT_EQ(l.log, (std::vector<std::u16string>{u"New base station: Den", u"Resolved over wireless connection: Yes\n",
                                                u"New base station: Hall", u"Resolved over wireless connection: No\n"}));

  // The scan named Den's network; the next answer keeps the entry, takes
  // the new address and time, and the alternative name wins.
  CBaseStation* den0 = l.list.Stations()[0];
  // Gives the entry a network name and an alternative name, and clears configurationKnown, so the
  // next merge can be seen restoring or keeping each of them.
  den0->m_networkName = u"Den Net";
  den0->m_alternativeName = u"Den (upstairs)";
  den0->m_configurationKnown = 0;
  l.log.clear();
  // A tick near the top of the 32-bit range. It is the only answer, so the merge returns it as the
  // newest.
  found = {Found(1, u"Den", 102, 0, u"{wifi}", 0xFFFFFF00u)};
  found[0]->m_addressText = "10.0.1.99:5009";
  // An empty wireless-interface name: no answer counts as over wireless, so the kept entry's
  // m_resolvedOverWireless drops back to 0.
  EXPECT_EQ(l.list.MergeFoundBaseStations(found, u"", &any), 0xFFFFFF00u);
  ASSERT_EQ(l.list.Stations().size(), 2u);
  // The same object as before. The merge updates the known entry in place and keeps its position
  // in the list.
  EXPECT_EQ(l.list.Stations()[0], den0);
  EXPECT_EQ(den0->m_name, u"Den (upstairs)");
  EXPECT_EQ(den0->m_addressText, "10.0.1.99:5009");
  EXPECT_EQ(den0->m_configurationKnown, 1u);
  // Word 0 on product 102 gives configured 1, as in the flags-word table.
  EXPECT_EQ(den0->m_configured, 1u);
  EXPECT_EQ(den0->m_resolvedOverWireless, 0u) << "no wireless interface now";
  EXPECT_EQ(l.log.front(), u"Existing base station: Den, network: Den Net");

  found.clear();
  // No answers: the merge returns time 0 and sets any to false.
  EXPECT_EQ(l.list.MergeFoundBaseStations(found, u"{wifi}", &any), 0u);
  EXPECT_FALSE(any);
}

// Times are compared as wrapping tick counts. 0x10 comes 0x20 ticks after 0xFFFFFFF0 and 0x11
// ticks after 0xFFFFFFFF, so it is the newest even though it is the smallest number.
TEST(MergeFoundBaseStations, NewestTimeAcrossTheTickCountsWrap) {
  Listing l;
  std::vector<CBaseStation*> found = {Found(1, u"A", 102, 0, u"", 0xFFFFFFF0u), Found(2, u"B", 102, 0, u"", 0x10),
                                      Found(3, u"C", 102, 0, u"", 0xFFFFFFFFu)};
  EXPECT_EQ(l.list.MergeFoundBaseStations(found, u""), 0x10u);
}

// Scan entries merge into the list by BSSID. The default-name rule decides whether a new entry is
// a station still to be set up, or some other network.
TEST(ApplyScan, EntriesByBssidWithTheDefaultNameRule) {
  Listing l;
  std::vector<CBaseStation*> found = {Found(0x0c, u"Known")};
  // Known is discovered first, so the scan entry with BSSID ending 0x0c merges into it rather than
  // adding a station.
  l.list.MergeFoundBaseStations(found, u"");
  l.log.clear();
  uint8_t mac[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c};
  // 0x21 carries its own default name, so it becomes an unconfigured base station. Next Door is
  // another network: not a base station, and counted as configured. 0x23 is ad hoc (mode 0) and
  // 0x24 has no SSID; both are only logged.
  const WirelessNetworkEntry air[] = {
      Air(0x0c, u"Orbel Network 00000c"),  // the discovered station: stays configured
      Air(0x21, u"Orbel Network 000021", kWzcAuthOpen, kWzcPrivacyNone),
      Air(0x22, u"Next Door", kWzcAuthWpa2Psk, kWzcPrivacyAes),
      Air(0x23, u"Ad hoc", kWzcAuthOpen, kWzcPrivacyNone, 0),
      Air(0x24, u""),
  };
  // The count is passed separately from the array; all five entries are applied.
  l.list.ApplyScan(air, 5, kPrefix);
  // Known plus the two new entries; the ad hoc and nameless entries add nothing.
  ASSERT_EQ(l.list.Stations().size(), 3u);
  // Looked up by MAC. The scan leaves Known in first place, where the merge put it.
  const CBaseStation& known = *l.list.FindBaseStationByMAC(mac);
  EXPECT_EQ(known.m_networkName, u"Orbel Network 00000c");
  EXPECT_EQ(known.m_isBaseStation, 1u);
  EXPECT_EQ(known.m_configured, 1u);
  EXPECT_EQ(known.m_seenInScan, 1u);
  const CBaseStation& fresh = *l.list.Stations()[1];
  EXPECT_EQ(fresh.m_isBaseStation, 1u);
  EXPECT_EQ(fresh.m_configured, 0u);
  EXPECT_EQ(fresh.m_securityLevel, kSecLevelNone);
  const CBaseStation& other = *l.list.Stations()[2];
  EXPECT_EQ(other.m_isBaseStation, 0u);
  EXPECT_EQ(other.m_configured, 1u);
  // The level comes from ScanSecurityLevel: WPA2-PSK with AES gives WPA2.
  EXPECT_EQ(other.m_securityLevel, kSecLevelWPA2);
  EXPECT_EQ(l.log, (std::vector<std::u16string>{
                       u"802.11: exisiting network: Orbel Network 00000c, mac 00-00-00-00-00-0c\n",
                       u"802.11: new network: Orbel Network 000021, mac 00-00-00-00-00-21\n",
                       u"802.11: new network: Next Door, mac 00-00-00-00-00-22\n",
                       u"This (Ad hoc) is not an infrastructure. (0)\n",
                       u"This (00-00-00-00-00-24) must be a closed network.\n",
                   }));

  // A second scan finds the new station a base station already: it keeps
  // what it was.
  l.list.ApplyScan(air + 1, 1, kPrefix);
  // Applying the same default-name entry again leaves configured at 0: an existing base station is
  // not reclassified.
  EXPECT_EQ(l.list.Stations()[1]->m_configured, 0u);
  EXPECT_EQ(l.list.Stations().size(), 3u);
}

// ---------------------------------------------------------------- questions

// Home (configured, wired), Attic (new, over wireless), Shed (new, in the
// scan only), Next Door (a neighbour's network), a wireless answer with no
// network yet, and a wired station with no network name (a client).
struct Neighbourhood : Listing {
  // After the merge and the scan: Home (1) has its scan entry Home Net. Attic (2) came over
  // "{wifi}" with word 0x40, so it is unconfigured, and its scan entry has its default name. Ghost
  // (5) and Client (6) have no scan entry. 0x03 is a scan-only station with a default name, and
  // 0x04 is the neighbour's network.
  Neighbourhood() {
    std::vector<CBaseStation*> found = {Found(1, u"Home"), Found(2, u"Attic", 102, 0x40, u"{wifi}"),
                                        Found(5, u"Ghost", 102, 0, u"{wifi}"), Found(6, u"Client")};
    list.MergeFoundBaseStations(found, u"{wifi}");
    const WirelessNetworkEntry air[] = {Air(1, u"Home Net", kWzcAuthWpa2Psk, kWzcPrivacyAes),
                                        Air(2, u"Orbel Network 000002"), Air(3, u"Orbel Network 000003"),
                                        Air(4, u"Next Door", kWzcAuthShared, kWzcPrivacyWep)};
    // Four entries: the first two merge into Home and Attic, and the last two add stations.
    list.ApplyScan(air, 4, kPrefix);
  }
  // Labels each station by m_name, or by its network name when it has none, as scan-only entries
  // do.
  std::vector<std::u16string> Names(const std::vector<CBaseStation*>& stations) {
    std::vector<std::u16string> out;
    for (const CBaseStation* s : stations) out.push_back(s->m_name.empty() ? s->m_networkName : s->m_name);
    return out;
  }
};

typedef std::vector<std::u16string> Names;

// Counts: configured 3 (Home, Ghost, Client), unconfigured 2 (Attic and 000003), others 1 (Next
// Door). All three pointers may be null.
TEST(StationListQuestions, CountsListsAndNames) {
  Neighbourhood n;
  uint32_t configured = 0, unconfigured = 0, others = 0;
  n.list.CountBaseStations(&configured, &unconfigured, &others);
  EXPECT_EQ(configured, 3u);  // Home, Ghost, Client
  EXPECT_EQ(unconfigured, 2u);
  EXPECT_EQ(others, 1u);
  n.list.CountBaseStations(nullptr, nullptr, nullptr);
  // GetUnconfiguredCount agrees with the unconfigured counter.
  EXPECT_EQ(n.list.GetUnconfiguredCount(), 2u);

  std::vector<CBaseStation*> out;
  n.list.GetBaseStations(false, &out);
  // Ghost answered over the wireless interface but has no scan entry, and the expected lists leave
  // it out. The scan-only stations are listed after the discovered ones.
  EXPECT_EQ(n.Names(out), (Names{u"Home", u"Attic", u"Client", u"Orbel Network 000003", u"Next Door"}));
  n.list.GetBaseStations(true, &out);
  // true keeps only the two unconfigured stations.
  EXPECT_EQ(n.Names(out), (Names{u"Attic", u"Orbel Network 000003"}));

  n.list.GetNetworkBaseStations(&out, false, false);
  EXPECT_EQ(n.Names(out), (Names{u"Home", u"Attic", u"Client", u"Orbel Network 000003", u"Next Door"}));
  n.list.GetNetworkBaseStations(&out, true, false);
  EXPECT_EQ(n.Names(out), (Names{u"Attic", u"Orbel Network 000003"}));

  std::vector<std::u16string> names;
  n.list.GetNetworkNames(&names, false, false);
  // Names come only from stations that have a network name, so Ghost and Client add none.
  EXPECT_EQ(names, (Names{u"Home Net", u"Orbel Network 000002", u"Orbel Network 000003", u"Next Door"}));
  n.list.GetNetworkNames(&names, true, false);
  EXPECT_EQ(names, (Names{u"Orbel Network 000002", u"Orbel Network 000003"}));

  // The scan-only neighbour is found by its network name; its MAC ends 0x04.
  EXPECT_EQ(n.list.FindBaseStationByNetworkName(u"Next Door")->m_macAddress[5], 4);
  EXPECT_EQ(n.list.FindBaseStationByNetworkName(u"Nowhere"), nullptr);
}

// Each case asks which stations can be reached on a network, optionally only unconfigured ones.
TEST(StationListQuestions, StationsOnANetwork) {
  Neighbourhood n;
  struct Case {
    const char16_t* network;
    bool unconfiguredOnly;
    Names expected;
  };
  // Unlike GetBaseStations, these answers include Ghost. On Next Door, the scan-only station of
  // another network (000003) is left out.
  const Case cases[] = {
      // Stations that answered discovery are reachable wherever the PC is.
      {u"Orbel Network 000003", false, {u"Home", u"Attic", u"Ghost", u"Client", u"Orbel Network 000003"}},
      {u"Orbel Network 000003", true, {u"Attic", u"Orbel Network 000003"}},
      {u"Next Door", false, {u"Home", u"Attic", u"Ghost", u"Client"}},
      // Before the PC is on any network: and every station not seen over
      // the wireless interface.
      {u"", false, {u"Home", u"Attic", u"Ghost", u"Client", u"Orbel Network 000003"}},
  };
  for (const Case& c : cases) {
    std::vector<CBaseStation*> out;
    n.list.GetBaseStationsOnNetwork(c.network, &out, c.unconfiguredOnly);
    EXPECT_EQ(n.Names(out), c.expected) << Narrow(c.network);
  }
}

// The first SetSimulation argument filters every question to the named network. The array forces
// flags: its first value ticked clears configured, and the other four are copied into wanInUse,
// dhcp, pppoe and noModem. The worked case below is {1,1,1,0,1}.
TEST(StationListQuestions, SimulationFiltersAndForcesFlags) {
  Neighbourhood n;
  const uint32_t forced[5] = {1, 1, 1, 0, 1};
  n.list.SetSimulation(true, u"Home Net", forced);
  // The forced values reach every station, including those not on Home Net.
  for (const CBaseStation* s : n.list.Stations()) {
    EXPECT_EQ(s->m_configured, 0u);
    EXPECT_EQ(s->m_wanInUse, 1u);
    EXPECT_EQ(s->m_dhcpStatus, 1u);
    EXPECT_EQ(s->m_pppoeStatus, 0u);
    EXPECT_EQ(s->m_noModemStatus, 1u);
  }
  uint32_t configured = 9, unconfigured = 9, others = 9;
  n.list.CountBaseStations(&configured, &unconfigured, &others);
  // Only Home is counted, whichever counter it lands in; the counters' starting value of 9 shows
  // each is written.
  EXPECT_EQ(configured + unconfigured + others, 1u);
  std::vector<CBaseStation*> out;
  n.list.GetBaseStations(false, &out);
  EXPECT_EQ(n.Names(out), (Names{u"Home"}));
  n.list.GetNetworkBaseStations(&out, false, false);
  EXPECT_EQ(n.Names(out), (Names{u"Home"}));
  n.list.GetNetworkBaseStations(&out, false, true);
  // With the last argument true, the filter is bypassed: the same five stations as with no
  // simulation.
  EXPECT_EQ(out.size(), 5u);
  std::vector<std::u16string> names;
  n.list.GetNetworkNames(&names, false, false);
  EXPECT_EQ(names, (Names{u"Home Net"}));
  n.list.GetNetworkNames(&names, false, true);
  // Likewise for names: all four scan names come back.
  EXPECT_EQ(names.size(), 4u);

  // Stations merged later get the forced values too; an unticked "not
  // configured" leaves what the station says.
  const uint32_t none[5] = {0, 0, 0, 0, 0};
  // Filter off, nothing forced. Late keeps the configured 1 that word 0 on product 102 gives.
  n.list.SetSimulation(false, u"", none);
  std::vector<CBaseStation*> found = {Found(9, u"Late")};
  n.list.MergeFoundBaseStations(found, u"");
  EXPECT_EQ(n.list.Stations().back()->m_configured, 1u);
  // Forced values again, with the filter off: a station merged now takes them too.
  n.list.SetSimulation(false, u"", forced);
  found = {Found(10, u"Later")};
  n.list.MergeFoundBaseStations(found, u"");
  EXPECT_EQ(n.list.Stations().back()->m_configured, 0u);
}

// Dummy stations come with fixed names and flags. ClearBaseStations(true) keeps only the dummies,
// and ClearBaseStations(false) removes every station.
TEST(StationListQuestions, DummiesSurviveAClearThatKeepsThem) {
  Neighbourhood n;
  CBaseStation* dummy = n.list.AddDummyBaseStation();
  // Fixed names set by AddDummyBaseStation.
  EXPECT_EQ(dummy->m_name, u"Dummy Base Station");
  EXPECT_EQ(dummy->m_networkName, u"Dummy Ventora Network");
  EXPECT_TRUE(dummy->m_isDummy && dummy->m_isBaseStation && dummy->m_foundByDiscovery && dummy->m_resolvedOverWireless);
  n.list.ClearBaseStations(true);
  ASSERT_EQ(n.list.Stations().size(), 1u);
  // The same object survives the clear, not a copy.
  EXPECT_EQ(n.list.Stations()[0], dummy);
  n.list.ClearBaseStations(false);
  EXPECT_TRUE(n.list.Stations().empty());
}

}  // namespace
