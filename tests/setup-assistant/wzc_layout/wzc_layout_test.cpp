// The wireless service's records and lists as bytes: layout choice by file
// version, field offsets, and the walk over lists that come from the DLL.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "setup-assistant/lib/WzcLayout.h"

namespace {

WzcFileVersion Version(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  return WzcFileVersion::FromWords(uint32_t(a) << 16 | b, uint32_t(c) << 16 | d);
}

// For 5.1 build 2600 the revision picks the kind: below 2096 original, 2096 to 2657 long entries,
// 2658 and up capabilities; build 2599 stays original however high its revision, so the build is
// compared first. 5.2 has capabilities; 4.x, 5.0 and 6 or later have none, yet the newest flag is
// true for major 6 and up as for the two later kinds.
TEST(WzcLayoutTest, KindAndNewestFlagFollowTheFileVersion) {
  struct Case {
    WzcFileVersion version;
    uint32_t kind;
    bool newest;
  } cases[] = {
      {Version(5, 1, 2600, 0), kWzcLayoutOriginal, false},
      {Version(5, 1, 2600, 1106), kWzcLayoutOriginal, false},
      {Version(5, 1, 2600, 2095), kWzcLayoutOriginal, false},
      {Version(5, 1, 2600, 2096), kWzcLayoutLongEntries, true},
      {Version(5, 1, 2600, 2180), kWzcLayoutLongEntries, true},
      {Version(5, 1, 2600, 2657), kWzcLayoutLongEntries, true},
      {Version(5, 1, 2600, 2658), kWzcLayoutCapabilities, true},
      {Version(5, 1, 2600, 5512), kWzcLayoutCapabilities, true},
      {Version(5, 1, 2599, 9999), kWzcLayoutOriginal, false},
      {Version(5, 2, 3790, 3959), kWzcLayoutCapabilities, true},
      // Not the wireless zero-configuration client: no layout at all.
      {Version(5, 0, 2195, 6717), kWzcLayoutNone, false},
      {Version(6, 0, 6002, 18005), kWzcLayoutNone, true},
      {Version(6, 1, 7601, 17514), kWzcLayoutNone, true},
      {Version(10, 0, 19041, 1), kWzcLayoutNone, true},
      {Version(4, 1, 2600, 2180), kWzcLayoutNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version.major << "." << c.version.minor << "." << c.version.build
                                    << "." << c.version.revision);
    EXPECT_EQ(c.kind, WzcLayoutKindForVersion(c.version));
    EXPECT_EQ(c.newest, WzcIsNewestLayout(c.version));
  }
}

TEST(WzcLayoutTest, VersionWordsSplitIntoParts) {
  // 0x0A28 is 2600 and 0x0898 is 2200: the low word splits like the high one.
  WzcFileVersion v = WzcFileVersion::FromWords(0x00050001, 0x0A280898);
  EXPECT_EQ(5, v.major);
  EXPECT_EQ(1, v.minor);
  EXPECT_EQ(2600, v.build);
  EXPECT_EQ(2200, v.revision);
}

// Each kind fixes the record size, the offsets and the entry size; kinds outside 1 to 3 have no
// layout and WzcLayoutFor answers null.
TEST(WzcLayoutTest, RecordOffsetsPerKind) {
  struct Case {
    uint32_t kind;
    size_t size, control, ssid, scan, preferred, entry;
    bool capabilities;
  } cases[] = {
      {1, 80, 32, 40, 56, 64, 160, false},
      {2, 88, 36, 48, 64, 72, 712, false},
      {3, 96, 36, 56, 72, 80, 712, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const WzcRecordLayout* l = WzcLayoutFor(c.kind);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(c.size, l->recordSize);
    EXPECT_LE(l->recordSize, kWzcRecordMaxSize);
    EXPECT_EQ(0u, l->guidOffset);
    EXPECT_EQ(24u, l->authModeOffset);
    EXPECT_EQ(c.control, l->controlFlagsOffset);
    EXPECT_EQ(c.ssid, l->ssidOffset);
    EXPECT_EQ(c.scan, l->scanListOffset);
    EXPECT_EQ(c.preferred, l->preferredListOffset);
    EXPECT_EQ(c.entry, l->entrySize);
    EXPECT_EQ(c.capabilities, l->hasCapabilities);
    // Only kind 3 has the capability field, at 48, which is why its name offset moves to 56: each
    // raw-data field spans 8 bytes.
    if (c.capabilities) {
      EXPECT_EQ(48u, l->capabilityOffset);
    }
    // Every raw-data field (length and pointer) lies inside the record.
    EXPECT_LE(l->preferredListOffset + 8, l->recordSize);
  }
  EXPECT_EQ(nullptr, WzcLayoutFor(0));
  EXPECT_EQ(nullptr, WzcLayoutFor(4));
}

// An entry with each field at its byte offset, written by hand.
std::vector<uint8_t> HandWrittenEntry(size_t size) {
  // Bytes not set below keep 0xEE and stand for fields the decoder does not know.
  std::vector<uint8_t> e(size, 0xEE);
  auto put = [&](size_t at, uint32_t v) { WzcPutU32(&e[at], v); };
  // Offsets: 0 own length, 4 control flags, 8 MAC (6 bytes), 16 name length, 20 name (32 bytes),
  // 52 privacy, 56 rssi, 96 infrastructure mode, 108 key index, 112 key length, 116 key (32
  // bytes), 148 authentication mode.
  put(0, static_cast<uint32_t>(size));
  put(4, 0x11223344);
  const uint8_t mac[6] = {0x00, 0x0a, 0x95, 0x01, 0x02, 0x03};
  std::memcpy(&e[8], mac, 6);
  put(16, 4);
  std::memcpy(&e[20], "Home", 4);
  std::memset(&e[24], 0, 28);
  put(52, 4);
  // The rssi goes in as the two's-complement word of -61 and must decode back as a signed -61.
  put(56, static_cast<uint32_t>(-61));
  put(96, 1);
  put(108, 2);
  put(112, 5);
  std::memset(&e[116], 0, 32);
  std::memcpy(&e[116], "\x01\x02\x03\x04\x05", 5);
  put(148, 7);
  return e;
}

TEST(WzcLayoutTest, EntryFieldsAtTheirOffsets) {
  // Both entry sizes share these offsets; the longer one only carries more untouched bytes after
  // offset 152.
  for (size_t size : {kWzcShortEntrySize, kWzcLongEntrySize}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes = HandWrittenEntry(size);
    WzcConfigEntry e = WzcDecodeEntry(bytes.data());
    EXPECT_EQ(size, e.length);
    EXPECT_EQ(0x11223344u, e.ctlFlags);
    EXPECT_EQ(0x95, e.macAddress[2]);
    EXPECT_EQ(0x03, e.macAddress[5]);
    EXPECT_EQ(4u, e.ssidLength);
    EXPECT_EQ(0, std::memcmp(e.ssid, "Home", 4));
    EXPECT_EQ(4u, e.privacy);
    EXPECT_EQ(-61, e.rssi);
    EXPECT_EQ(1u, e.infrastructureMode);
    EXPECT_EQ(2u, e.keyIndex);
    EXPECT_EQ(5u, e.keyLength);
    EXPECT_EQ(0x05, e.keyMaterial[4]);
    EXPECT_EQ(7u, e.authenticationMode);

    // Encoding writes the same bytes back and leaves the unknown ones.
    std::vector<uint8_t> again(size, 0xEE);
    WzcEncodeEntry(e, size, again.data());
    EXPECT_EQ(bytes, again);
  }
}

// Writes the header (item count, then index, each a 32-bit word) ahead of the entries and pads
// with 0x5A; the count is taken as given, so a case can claim more entries than it carries.
std::vector<uint8_t> ListBytes(uint32_t items, uint32_t index, const std::vector<std::vector<uint8_t>>& entries,
                               size_t extra = 0) {
  std::vector<uint8_t> out(8, 0);
  WzcPutU32(&out[0], items);
  WzcPutU32(&out[4], index);
  for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
  out.resize(out.size() + extra, 0x5A);
  return out;
}

// Fills byte i with i*7 (wrapping at 256) so unknown fields differ byte to byte, then sets the
// entry's own length at 0, the name length at 16 and a zero-padded name at 20.
std::vector<uint8_t> NamedEntry(size_t size, const char* name, uint32_t ownLength) {
  std::vector<uint8_t> e(size, 0);
  for (size_t i = 0; i < size; ++i) e[i] = static_cast<uint8_t>(i * 7);  // unknown fields
  WzcPutU32(&e[0], ownLength);
  size_t n = std::strlen(name);
  WzcPutU32(&e[16], static_cast<uint32_t>(n));
  std::memset(&e[20], 0, 32);
  std::memcpy(&e[20], name, n);
  return e;
}

// The walk steps by the list's entry size, not by each entry's own length, and stops at the last
// entry wholly inside the data.
TEST(WzcLayoutTest, ListsAreWalkedByTheLayoutsEntrySizeWithinTheirData) {
  const size_t S = kWzcShortEntrySize, L = kWzcLongEntrySize;
  auto a = NamedEntry(S, "alpha", S), b = NamedEntry(S, "beta", S);
  auto la = NamedEntry(L, "alpha", L), lb = NamedEntry(L, "beta", L);
  auto cutShort = ListBytes(2, 0, {a, b});
  cutShort.pop_back();
  struct Case {
    const char* what;
    size_t entrySize;
    std::vector<uint8_t> bytes;
    StatusCode status;
    size_t count;
  } cases[] = {
      {"two short entries", S, ListBytes(2, 1, {a, b}), kNoErr, 2},
      {"two long entries", L, ListBytes(2, 0, {la, lb}), kNoErr, 2},
      {"empty list", S, ListBytes(0, 0, {}), kNoErr, 0},
      {"bytes after the last entry", S, ListBytes(1, 0, {a}, 100), kNoErr, 1},
      {"count beyond the data", S, ListBytes(3, 0, {a, b}), kWzcErrBadData, 2},
      {"last entry cut short", S, cutShort, kWzcErrBadData, 1},
      {"huge count", S, ListBytes(0xFFFFFFFF, 0, {a}), kWzcErrBadData, 1},
      {"short entries read as long ones", L, ListBytes(2, 0, {a, b}), kWzcErrBadData, 0},
      {"entries whose own length is zero", S, ListBytes(2, 0, {NamedEntry(S, "x", 0), NamedEntry(S, "y", 0)}),
       kNoErr, 2},
      {"entries whose own length is huge", S,
       ListBytes(2, 0, {NamedEntry(S, "x", 0x7FFFFFFF), NamedEntry(S, "y", 0xFFFFFFFF)}), kNoErr, 2},
      {"header only half there", S, std::vector<uint8_t>{2, 0, 0, 0}, kWzcErrBadData, 0},
  };
  // A count beyond the data or a cut entry gives bad data but keeps the entries read so far (2 and
  // 1); a huge count keeps the one present; a header under 8 bytes, or short entries read as long
  // ones, keeps none; own lengths of 0 or 0xFFFFFFFF change nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WzcConfigList list(c.entrySize);
    EXPECT_EQ(c.status, list.Parse(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(c.count, list.count());
  }

  WzcConfigList list(S);
  // The second entry claims an own length of 99999 yet still decodes, because only the list's
  // entry size bounds it.
  ASSERT_EQ(kNoErr, list.Parse(ListBytes(2, 0, {NamedEntry(S, "x", 0), NamedEntry(S, "y", 99999)}).data(),
                               8 + 2 * S));
  std::u16string name;
  ASSERT_TRUE(WzcEntrySsid(list.Decoded(1), &name));
  EXPECT_EQ(u"y", name);
  EXPECT_EQ(kWzcErrBadData, list.Parse(nullptr, 100));
}

TEST(WzcLayoutTest, ListRoundTripKeepsUnknownFields) {
  const size_t L = kWzcLongEntrySize;
  std::vector<uint8_t> bytes = ListBytes(2, 1, {NamedEntry(L, "one", L), NamedEntry(L, "two", L)});
  WzcConfigList list(L);
  ASSERT_EQ(kNoErr, list.Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(1u, list.index());
  // Serialize writes the parsed header, index 1 included, and every entry byte for byte, unknown
  // fields too.
  EXPECT_EQ(bytes, list.Serialize());
}

std::vector<std::u16string> Names(const WzcConfigList& list) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < list.count(); ++i) {
    std::u16string n;
    WzcEntrySsid(list.Decoded(i), &n);
    out.push_back(n);
  }
  return out;
}

TEST(WzcLayoutTest, ListEditsKeepOrderAndTheTriedFirstIndex) {
  const size_t S = kWzcShortEntrySize;
  WzcConfigList list(S);
  auto bytes = ListBytes(4, 2, {NamedEntry(S, "a", S), NamedEntry(S, "b", S), NamedEntry(S, "c", S),
                                NamedEntry(S, "d", S)});
  ASSERT_EQ(kNoErr, list.Parse(bytes.data(), bytes.size()));

  // MakeItFirst moves entry 2 to the head and keeps the order of the rest: a b c d becomes c a b
  // d. Index 0 is already first and 9 is out of range, so both leave the list as it is.
  list.MakeItFirst(2);
  EXPECT_EQ((std::vector<std::u16string>{u"c", u"a", u"b", u"d"}), Names(list));
  list.MakeItFirst(0);
  list.MakeItFirst(9);
  EXPECT_EQ((std::vector<std::u16string>{u"c", u"a", u"b", u"d"}), Names(list));

  // With c a b d and the index at 3 (d), removing a leaves c b d and the index at 2, still on d.
  list.setIndex(3);
  list.Remove(1);  // an entry before the index: the index follows its entry
  EXPECT_EQ((std::vector<std::u16string>{u"c", u"b", u"d"}), Names(list));
  EXPECT_EQ(2u, list.index());
  list.Remove(2);  // the index's own entry: back to the head
  EXPECT_EQ(0u, list.index());
  // An index past the end removes nothing; two entries stay.
  list.Remove(7);
  EXPECT_EQ(2u, list.count());

  auto e = NamedEntry(S, "new", S);
  // InsertFirst copies one entry's worth of bytes to the head, as the memcmp below checks.
  list.InsertFirst(e.data());
  EXPECT_EQ((std::vector<std::u16string>{u"new", u"c", u"b"}), Names(list));
  EXPECT_EQ(0, std::memcmp(list.entry(0), e.data(), S));
  std::vector<uint8_t> out = list.Serialize();
  // The count word follows the edits: three entries after an 8-byte header.
  EXPECT_EQ(3u, WzcGetU32(out.data()));
  EXPECT_EQ(8 + 3 * S, out.size());
}

// Matching is exact and case-sensitive on the decoded name, and the first of two equal names wins
// (2, not 5); the entry whose name length is 33 never matches, even for the byte it holds, and
// neither does the empty name or a prefix.
TEST(WzcLayoutTest, FindByNameComparesTheWholeDecodedName) {
  const size_t S = kWzcShortEntrySize;
  auto tooLong = NamedEntry(S, "x", S);
  WzcPutU32(&tooLong[16], 33);
  auto empty = NamedEntry(S, "", S);
  WzcConfigList list(S);
  auto bytes = ListBytes(6, 0, {tooLong, empty, NamedEntry(S, "Home", S), NamedEntry(S, "home", S),
                                NamedEntry(S, "Caf\xc3\xa9", S), NamedEntry(S, "Home", S)});
  ASSERT_EQ(kNoErr, list.Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(2, list.FindByName(u"Home"));
  EXPECT_EQ(3, list.FindByName(u"home"));
  EXPECT_EQ(4, list.FindByName(u"Caf\u00e9"));
  EXPECT_EQ(-1, list.FindByName(u"Hom"));
  EXPECT_EQ(-1, list.FindByName(u"x"));
  EXPECT_EQ(-1, list.FindByName(u""));
}

TEST(WzcLayoutTest, CapabilityPairs) {
  // Each block starts with its own byte size, then the pair count, then the values, two per pair.
  auto list = [](uint32_t count, std::vector<uint32_t> values) {
    std::vector<uint8_t> out(8 + values.size() * 4);
    WzcPutU32(&out[0], static_cast<uint32_t>(out.size()));
    WzcPutU32(&out[4], count);
    for (size_t i = 0; i < values.size(); ++i) WzcPutU32(&out[8 + 4 * i], values[i]);
    return out;
  };
  WzcCapabilityList pairs;
  // Three whole pairs are read and WzcCapabilitiesHaveWpa2 finds WPA2 among them; the next block's
  // two pairs give false.
  auto withWpa2 = list(3, {0, 1, 4, 4, 6, 6});
  EXPECT_EQ(kNoErr, WzcParseCapabilities(withWpa2.data(), withWpa2.size(), &pairs));
  EXPECT_EQ(3u, pairs.size());
  EXPECT_TRUE(WzcCapabilitiesHaveWpa2(pairs));

  auto without = list(2, {4, 4, 7, 4});
  EXPECT_EQ(kNoErr, WzcParseCapabilities(without.data(), without.size(), &pairs));
  EXPECT_FALSE(WzcCapabilitiesHaveWpa2(pairs));

  // A count of 1000 with three values: one whole pair is read, the odd value is not, and the
  // answer is bad data with that pair kept.
  auto cut = list(1000, {6, 6, 4});
  EXPECT_EQ(kWzcErrBadData, WzcParseCapabilities(cut.data(), cut.size(), &pairs));
  // One pair after holding two shows the output is replaced, not added to.
  EXPECT_EQ(1u, pairs.size());
  // Seven bytes cannot hold the 8-byte header: bad data, and the output is left empty.
  EXPECT_EQ(kWzcErrBadData, WzcParseCapabilities(cut.data(), 7, &pairs));
  EXPECT_TRUE(pairs.empty());
}

}  // namespace
