// The platform layer's portable rules: which addresses become interfaces and
// with which mask, host labels, the HINFO version text and interface timing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mdns/core/PlatformRules.h"

namespace {

// Zero-initialises the address so every byte past the first four stays zero, then stores the four
// bytes in the order written; V4(192, 168, 1, 20) reads back through Text as 192.168.1.20.
CoreAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  CoreAddress x{};
  x.type = kCoreAddrType_IPv4;
  x.ip[0] = a, x.ip[1] = b, x.ip[2] = c, x.ip[3] = d;
  return x;
}

// Hex groups as written, without "::" shortening: V6({0xfe80, 0, 0, 0, 0x1, ...}).
CoreAddress V6(std::initializer_list<uint16_t> groups) {
  // Value-initialised, so groups left out stay zero: V6({0xfe80}) is fe80:0:0:0:0:0:0:0 and
  // V6({0xff00}) is ff00:0:0:0:0:0:0:0.
  CoreAddress x{};
  x.type = kCoreAddrType_IPv6;
  int i = 0;
  for (uint16_t g : groups) {
    // Each group goes in high byte first, so 0xfe80 becomes ip[0] = 0xfe and ip[1] = 0x80, which
    // is network order.
    x.ip[i++] = static_cast<uint8_t>(g >> 8);
    x.ip[i++] = static_cast<uint8_t>(g);
  }
  return x;
}

// IPv4 prints as dotted decimal. IPv6 prints as eight lowercase hex groups without leading zeros,
// so the expected strings spell every zero group. Any other type gives "none", so an address that
// was never set shows up plainly in a failure.
std::string Text(const CoreAddress& a) {
  char buffer[64];
  if (a.type == kCoreAddrType_IPv4) {
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", a.ip[0], a.ip[1], a.ip[2], a.ip[3]);
    return buffer;
  }
  if (a.type != kCoreAddrType_IPv6) return "none";
  std::string s;
  for (int i = 0; i < 16; i += 2) {
    std::snprintf(buffer, sizeof buffer, "%s%x", i ? ":" : "", (a.ip[i] << 8) | a.ip[i + 1]);
    s += buffer;
  }
  return s;
}

// A label holds its byte count in c[0] and its text right after it, so c[0] == 0 gives an empty
// string.
std::string Label(const DomainLabel& l) { return std::string(reinterpret_cast<const char*>(l.c + 1), l.c[0]); }

// ---------------------------------------------------------------------------
// Prefix and mask.

TEST(AdapterPrefix, ChosenByFamilyAndContainmentNotPosition) {
  // As a current system lists them for an adapter with one address of each
  // family: the IPv4 network, host, broadcast and multicast prefixes first,
  // then the IPv6 ones, none of it in step with the address list.
  const std::vector<AdapterPrefix> prefixes = {
      {V4(192, 168, 1, 0), 24},  {V4(192, 168, 1, 20), 32}, {V4(192, 168, 1, 255), 32},
      {V4(224, 0, 0, 0), 4},     {V4(255, 255, 255, 255), 32},
      {V6({0xfe80, 0, 0, 0}), 64}, {V6({0xfe80, 0, 0, 0, 0x0211, 0x22ff, 0xfe33, 0x4455}), 128},
      {V6({0x2001, 0xdb8, 0, 7}), 64}, {V6({0xff00}), 8},
  };
  struct Case {
    CoreAddress address;
    int chosen;
  } const cases[] = {
      {V4(192, 168, 1, 20), 0},
      {V6({0xfe80, 0, 0, 0, 0x0211, 0x22ff, 0xfe33, 0x4455}), 5},
      {V6({0x2001, 0xdb8, 0, 7, 0, 0, 0, 9}), 7},
      {V4(10, 0, 0, 1), -1},                       // on no listed network
      {V6({0x2001, 0xdb8, 0, 8, 0, 0, 0, 9}), -1},
  };
  // The trace names the address, so a failing case can be told apart from the others in the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.address));
    EXPECT_EQ(c.chosen, ChooseAdapterPrefix(prefixes, c.address));
  }

  // A lone host prefix is still the address's own.
  EXPECT_EQ(0, ChooseAdapterPrefix({{V4(10, 1, 2, 3), 32}}, V4(10, 1, 2, 3)));
  // A zero-length or over-long prefix says nothing.
  EXPECT_EQ(-1, ChooseAdapterPrefix({{V4(0, 0, 0, 0), 0}, {V4(10, 1, 2, 3), 33}}, V4(10, 1, 2, 3)));
}

TEST(AdapterPrefix, MaskFromLength) {
  const CoreAddress table = V4(255, 255, 255, 192);
  struct Case {
    const char* what;
    CoreAddress address;
    uint32_t length;
    bool loopback;
    const CoreAddress* tableMask;
    bool ok;
    std::string mask;
  } const cases[] = {
      {"IPv4 /24", V4(192, 168, 1, 20), 24, false, &table, true, "255.255.255.0"},
      {"IPv4 /32", V4(10, 1, 2, 3), 32, false, nullptr, true, "255.255.255.255"},
      {"IPv4 /33", V4(10, 1, 2, 3), 33, false, nullptr, false, ""},
      {"IPv4 none, loopback", V4(127, 0, 0, 1), 0, true, &table, true, "255.0.0.0"},
      {"IPv4 none, from the table", V4(10, 1, 2, 3), 0, false, &table, true, "255.255.255.192"},
      {"IPv4 none, not in the table", V4(10, 1, 2, 3), 0, false, nullptr, true, "255.255.0.0"},
      {"IPv6 /64", V6({0xfe80}), 64, false, nullptr, true, "ffff:ffff:ffff:ffff:0:0:0:0"},
      {"IPv6 /10", V6({0xfe80}), 10, false, nullptr, true, "ffc0:0:0:0:0:0:0:0"},
      {"IPv6 none", V6({0, 0, 0, 0, 0, 0, 0, 1}), 0, true, nullptr, true,
       "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
      {"IPv6 /129", V6({0xfe80}), 129, false, nullptr, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreAddress mask = V4(1, 1, 1, 1);
    // ASSERT ends the loop at the first case whose success differs, because comparing a mask from
    // a refused call would mean nothing.
    ASSERT_EQ(c.ok, MaskFromPrefixLength(c.address, c.length, c.loopback, c.tableMask, &mask));
    if (c.ok) {
      EXPECT_EQ(c.mask, Text(mask));
    }
  }
}

// ---------------------------------------------------------------------------
// Selection.

InterfaceAddressEntry Entry(const char* adapter, CoreAddress address, uint32_t prefix,
                            uint32_t flags = kInterfaceFlagUp | kInterfaceFlagMulticast) {
  // The mask comes from the same MaskFromPrefixLength rules, and a failed derivation is reported
  // at once. Loopback is taken from the flags. Both index fields are fixed at 7 because selection
  // results here are compared by name and address only.
  InterfaceAddressEntry e;
  e.name = adapter;
  e.flags = flags;
  e.family = address.type == kCoreAddrType_IPv4 ? kFamilyIPv4 : kFamilyIPv6;
  e.address = address;
  EXPECT_TRUE(MaskFromPrefixLength(address, prefix, flags & kInterfaceFlagLoopback, nullptr, &e.mask));
  e.index = e.ipv4Index = 7;
  return e;
}

// A link entry has no address. It is named kLinkEntryName, its adapter name goes into friendly,
// and its six MAC bytes go into hardware. The selection reports those bytes back as its hardware
// address.
InterfaceAddressEntry Link(const char* adapter, std::initializer_list<uint8_t> mac) {
  InterfaceAddressEntry e;
  e.name = kLinkEntryName;
  e.family = kFamilyLink;
  e.flags = kInterfaceFlagUp | kInterfaceFlagMulticast;
  std::copy(mac.begin(), mac.end(), e.hardware);
  e.friendly = adapter;
  return e;
}

// Flattens the add list to "name address" strings, so a whole selection, order included, is
// checked by one comparison.
std::vector<std::string> Added(const InterfaceSelection& s) {
  std::vector<std::string> out;
  for (const auto& e : s.add) out.push_back(e.name + " " + Text(e.address));
  return out;
}

const uint32_t kLoop = kInterfaceFlagUp | kInterfaceFlagMulticast | kInterfaceFlagLoopback;

TEST(InterfaceSelection, LinkLocalKeptOnlyWithoutARoutableSibling) {
  const std::vector<InterfaceAddressEntry> entries = {
      Entry("{A}", V4(169, 254, 3, 4), 16),  // only this on A: kept
      Entry("{B}", V4(169, 254, 5, 6), 16),  // B also has a routable one: dropped
      Entry("{B}", V4(192, 168, 1, 20), 24),
      Entry("{B}", V6({0xfe80, 0, 0, 0, 0, 0, 0, 1}), 64),  // no routable IPv6 on B: kept
      Entry("{C}", V6({0xfe80, 0, 0, 0, 0, 0, 0, 2}), 64),  // C's routable IPv6 is down
      Entry("{C}", V6({0x2001, 0xdb8, 0, 0, 0, 0, 0, 2}), 64, kInterfaceFlagMulticast),
  };
  // Kept entries come out in input order.
  EXPECT_EQ((std::vector<std::string>{"{A} 169.254.3.4", "{B} 192.168.1.20", "{B} fe80:0:0:0:0:0:0:1",
                                      "{C} fe80:0:0:0:0:0:0:2"}),
            Added(SelectInterfaceEntries(entries)));
}

TEST(InterfaceSelection, UnusableEntriesAreSkipped) {
  InterfaceAddressEntry wrongMask = Entry("{F}", V4(10, 0, 0, 6), 8);
  // An IPv4 address paired with an IPv6-typed mask; the expected result shows such an entry is not
  // added.
  wrongMask.mask = V6({0xffff});
  const std::vector<InterfaceAddressEntry> entries = {
      Entry("{D}", V4(10, 0, 0, 1), 8, kInterfaceFlagMulticast),                    // down
      Entry("{D}", V4(10, 0, 0, 2), 8, kInterfaceFlagUp),                           // no multicast
      Entry("{E}", V4(10, 0, 0, 3), 32,
            kInterfaceFlagUp | kInterfaceFlagMulticast | kInterfaceFlagPointToPoint),  // dial-up
      wrongMask,
      Link("{G}", {1, 2, 3, 4, 5, 6}),
      Entry("{G}", V4(10, 0, 0, 7), 8),
  };
  // Only G's address is added. The link entry adds nothing to the list but provides the hardware
  // bytes compared below.
  const InterfaceSelection s = SelectInterfaceEntries(entries);
  EXPECT_EQ((std::vector<std::string>{"{G} 10.0.0.7"}), Added(s));
  const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(0, std::memcmp(mac, s.hardware, 6));
}

TEST(InterfaceSelection, LoopbackOnlyStandsInForAMissingFamily) {
  struct Case {
    const char* what;
    std::vector<InterfaceAddressEntry> entries;
    std::vector<std::string> added;
  } const cases[] = {
      {"both families present",
       {Entry("lo", V4(127, 0, 0, 1), 8, kLoop), Entry("lo", V6({0, 0, 0, 0, 0, 0, 0, 1}), 128, kLoop),
        Entry("{A}", V4(192, 168, 1, 20), 24), Entry("{A}", V6({0xfe80, 0, 0, 0, 0, 0, 0, 9}), 64)},
       {"{A} 192.168.1.20", "{A} fe80:0:0:0:0:0:0:9"}},
      {"no IPv6 elsewhere",
       {Entry("lo", V4(127, 0, 0, 1), 8, kLoop), Entry("lo", V6({0, 0, 0, 0, 0, 0, 0, 1}), 128, kLoop),
        Entry("{A}", V4(192, 168, 1, 20), 24)},
       {"{A} 192.168.1.20", "lo 0:0:0:0:0:0:0:1"}},
      {"nothing but loopback; the first of each family",
       {Entry("lo", V6({0, 0, 0, 0, 0, 0, 0, 1}), 128, kLoop), Entry("lo", V4(127, 0, 0, 1), 8, kLoop),
        Entry("lo2", V4(127, 0, 0, 2), 8, kLoop)},
       {"lo 127.0.0.1", "lo 0:0:0:0:0:0:0:1"}},
      {"nothing at all", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.added, Added(SelectInterfaceEntries(c.entries)));
  }
}

// ---------------------------------------------------------------------------
// Host labels.

TEST(HostLabels, FromCommentHostNameOrMAC) {
  // The labels are capped at 63 bytes. The straddle text is 64 bytes, so its two-byte character is
  // dropped whole and 62 bytes remain, never half a character. The description keeps the text as
  // written, while the label turns runs of other characters into single hyphens between words,
  // drops the apostrophe and leaves no hyphen at the end. A comment with no letter or digit still
  // becomes the description, but the label then comes from the host name. With neither comment nor
  // host, both fall back to "Windows-" and the MAC in uppercase hex, with colons in the
  // description and hyphens in the label, even when the MAC is all zeros.
  const uint8_t mac[6] = {0x00, 0x0a, 0x95, 0x9d, 0x68, 0x16};
  const uint8_t none[6] = {};
  const std::string long70(70, 'x');
  // 62 ASCII bytes and then a 2-byte character that would end at byte 64.
  const std::string straddle = std::string(62, 'a') + "\xC3\xA9";
  struct Case {
    const char* what;
    const char* comment;
    const char* host;
    const uint8_t* mac;
    std::string description, label;
  } const cases[] = {
      {"comment wins", "Kitchen PC (Anna's)", "KITCHEN", mac, "Kitchen PC (Anna's)", "Kitchen-PC-Annas"},
      {"no comment", nullptr, "OFFICE-7", mac, "OFFICE-7", "OFFICE-7"},
      {"empty comment is none", "", "OFFICE-7", mac, "OFFICE-7", "OFFICE-7"},
      {"comment without a letter or digit: label from the host name", "***", "den", mac, "***", "den"},
      {"nothing readable", nullptr, nullptr, mac, "Windows-00:0A:95:9D:68:16", "Windows-00-0A-95-9D-68-16"},
      {"nothing readable, no Ethernet adapter", "", "", none, "Windows-00:00:00:00:00:00",
       "Windows-00-00-00-00-00-00"},
      {"cut to 63 bytes", long70.c_str(), nullptr, mac, std::string(63, 'x'), std::string(63, 'x')},
      {"cut before a character that does not fit", straddle.c_str(), nullptr, mac, std::string(62, 'a'),
       std::string(62, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostLabels labels = DeriveHostLabels(c.comment, c.host, c.mac);
    EXPECT_EQ(c.description, Label(labels.description));
    EXPECT_EQ(c.label, Label(labels.label));
  }
}

// ---------------------------------------------------------------------------
// Windows version text.

WindowsVersionFacts NT(uint32_t major, uint32_t minor, uint32_t build, const char* sp, uint8_t type,
                       uint16_t suite) {
  // NT facts set platform 2 and mark the extended fields valid; productType and suiteMask then
  // choose the edition named in the table's expected text.
  WindowsVersionFacts f;
  f.known = true;
  f.platformId = 2;
  f.major = major, f.minor = minor, f.build = build;
  f.servicePack = sp;
  f.extended = true;
  f.productType = type;
  f.suiteMask = suite;
  return f;
}

WindowsVersionFacts Basic(uint32_t major, uint32_t minor, uint32_t build, const char* sp, const char* options,
                          bool hotfix = false) {
  // Basic facts turn the extended fields off, so the edition comes from the productOptions text
  // instead, along with the hotfix flag.
  WindowsVersionFacts f = NT(major, minor, build, sp, 0, 0);
  f.extended = false;
  f.productOptions = options;
  f.hotfixQ246009 = hotfix;
  return f;
}

// Other facts set only the platform, version and service-pack text and leave every other field at
// its default.
WindowsVersionFacts Other(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const char* sp) {
  WindowsVersionFacts f;
  f.known = true;
  f.platformId = platform;
  f.major = major, f.minor = minor, f.build = build;
  f.servicePack = sp;
  return f;
}

// The buffer is one byte longer than the size passed in and is filled with '#'. Any write past
// size therefore changes that last byte and fails the expectation.
std::string VersionText(const WindowsVersionFacts& facts, size_t size = 256) {
  std::vector<char> buffer(size + 1, '#');
  WindowsVersionText(facts, buffer.data(), size);
  EXPECT_EQ('#', buffer[size]) << "wrote past the buffer";
  return buffer.data();
}

// An empty service pack still leaves two blanks before "(Build". The hotfix flag turns "Service
// Pack 6" into "6a" but leaves "Service Pack 3" alone. For platform 1, the service-pack text picks
// OSR2, SE or Millennium and is not printed itself. An unrecognised NT version becomes "Windows
// Future". Default facts give just "Windows Unknown", without a version or build.
TEST(WindowsVersionText, Table) {
  struct Case {
    WindowsVersionFacts facts;
    const char* text;
  } const cases[] = {
      {NT(5, 1, 2600, "Service Pack 2", 1, 0), "Windows XP Professional Service Pack 2 (Build 2600)"},
      {NT(5, 1, 2600, "Service Pack 3", 1, kSuitePersonal), "Windows XP Home Edition Service Pack 3 (Build 2600)"},
      {NT(5, 1, 2600, "", 1, 0), "Windows XP Professional  (Build 2600)"},
      {NT(5, 0, 2195, "Service Pack 4", 1, 0), "Windows 2000 Professional Service Pack 4 (Build 2195)"},
      {NT(4, 0, 1381, "Service Pack 5", 1, 0), "Windows NT Workstation 4.0 Service Pack 5 (Build 1381)"},
      {NT(5, 2, 3790, "Service Pack 1", 3, kSuiteDatacenter | kSuiteEnterprise),
       "Windows Server 2003 Datacenter Edition Service Pack 1 (Build 3790)"},
      {NT(5, 2, 3790, "", 2, kSuiteEnterprise), "Windows Server 2003 Enterprise Edition  (Build 3790)"},
      {NT(5, 2, 3790, "", 3, kSuiteBlade), "Windows Server 2003 Web Edition  (Build 3790)"},
      {NT(5, 2, 3790, "", 3, 0), "Windows Server 2003 Standard Edition  (Build 3790)"},
      {NT(5, 0, 2195, "", 3, kSuiteDatacenter), "Windows 2000 Datacenter Server  (Build 2195)"},
      {NT(5, 0, 2195, "", 3, kSuiteEnterprise), "Windows 2000 Advanced Server  (Build 2195)"},
      {NT(5, 0, 2195, "", 2, 0), "Windows 2000 Server  (Build 2195)"},
      {NT(4, 0, 1381, "", 3, kSuiteEnterprise), "Windows NT Server 4.0, Enterprise Edition  (Build 1381)"},
      {NT(4, 0, 1381, "", 3, 0), "Windows NT Server 4.0  (Build 1381)"},
      {NT(6, 1, 7601, "Service Pack 1", 1, 0), "Windows Future Professional Service Pack 1 (Build 7601)"},
      {Basic(4, 0, 1381, "Service Pack 6", "WINNT", true), "Windows NT Workstation 4.0 Service Pack 6a (Build 1381)"},
      {Basic(4, 0, 1381, "Service Pack 6", "LANMANNT"), "Windows NT Server 4.0 Service Pack 6 (Build 1381)"},
      {Basic(4, 0, 1381, "Service Pack 3", "SERVERNT", true),
       "Windows NT Advanced Server 4.0 Service Pack 3 (Build 1381)"},
      {Basic(3, 51, 1057, "", ""), "Windows NT 3.51  (Build 1057)"},
      {Other(1, 4, 0, 950, " C"), "Windows 95 OSR2 4.0 (Build 950)"},
      {Other(1, 4, 0, 950, " B"), "Windows 95 OSR2 4.0 (Build 950)"},
      {Other(1, 4, 0, 950, ""), "Windows 95 4.0 (Build 950)"},
      {Other(1, 4, 10, 2222, " A "), "Windows 98 SE 4.10 (Build 2222)"},
      {Other(1, 4, 10, 1998, ""), "Windows 98 4.10 (Build 1998)"},
      {Other(1, 4, 90, 3000, " "), "Windows Millennium Edition 4.90 (Build 3000)"},
      {Other(3, 5, 0, 1400, ""), "Windows CE 5.0 (Build 1400)"},
      {Other(0, 1, 30, 99, ""), "Windows Unknown 1.30 (Build 99)"},
      {WindowsVersionFacts{}, "Windows Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, VersionText(c.facts));
}

TEST(WindowsVersionText, LongServicePackTextIsBoundedAndCut) {
  // At most 128 bytes of the service-pack text are used ...
  const std::string sp(300, 'S');
  // 300 bytes are offered, but only the first 128 appear.
  EXPECT_EQ("Windows XP Professional " + std::string(128, 'S') + " (Build 2600)",
            VersionText(NT(5, 1, 2600, sp.c_str(), 1, 0)));
  // ... and a small buffer gets a terminated text cut where a character
  // starts, without the blank the cut would leave at the end.
  EXPECT_EQ("Windows XP", VersionText(NT(5, 1, 2600, "", 1, 0), 12));
  const std::string accented = "Service Pack \xC3\xA9t\xC3\xA9";
  // 38 bytes would end inside the first "\xC3\xA9".
  EXPECT_EQ("Windows XP Professional Service Pack", VersionText(NT(5, 1, 2600, accented.c_str(), 1, 0), 39));
  // Size 1 holds only the terminator.
  EXPECT_EQ("", VersionText(NT(5, 1, 2600, "", 1, 0), 1));
}

// ---------------------------------------------------------------------------
// Interface timing.

TEST(InterfaceTiming, FlapDelayAndRetention) {
  const uint32_t now = 1700000000;
  struct Case {
    int64_t age;  // seconds since last seen; negative: the clock went back
    int32_t delay;
    bool keptWithoutCache;
  } const cases[] = {
      {0, 0, true}, {1, 5000, true}, {59, 5000, true}, {60, 0, false}, {3600, 0, false}, {-30, 0, true},
  };
  // A device seen again 1 to 59 seconds after it was last seen gets a delay of 5000. At 0 seconds,
  // or 60 and beyond, there is no delay. Without a cache, an absent interface is kept only below
  // 60 seconds, and with one it is always kept. A clock that went back gives no delay and keeps
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    // The subtraction is done in 64 bits, so age -30 gives a lastSeen 30 seconds after now instead
    // of an underflow.
    const uint32_t lastSeen = static_cast<uint32_t>(static_cast<int64_t>(now) - c.age);
    EXPECT_EQ(c.delay, InterfaceFlapDelay(now, lastSeen));
    EXPECT_EQ(c.keptWithoutCache, KeepAbsentInterface(now, lastSeen, false));
    EXPECT_TRUE(KeepAbsentInterface(now, lastSeen, true));
  }
  EXPECT_EQ(5 * PlatformTicksPerSecond, kInterfaceFlapDelay);
}

}  // namespace
