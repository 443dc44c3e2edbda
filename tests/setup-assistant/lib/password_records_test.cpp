// The password list and its record bytes: what the store writes must read
// back the same, and damaged bytes must never lose the entries before the
// damage.
#include <gtest/gtest.h>

#include <vector>

#include "setup-assistant/lib/PasswordRecords.h"

namespace {

// Checks PasswordList, which keeps key and value entries in order with exact-match keys, and the
// record bytes it is stored in. Each record holds a 4-byte little-endian byte length for the key,
// another for the value, then both as UTF-16 code units. The two MAC-style keys differ only in
// their last digit. Parse feeds a byte vector to ParsePasswordRecords, which drops a damaged
// record but returns the whole ones read before it.
const std::u16string kMacA = u"00:11:22:AA:BB:CC";
const std::u16string kMacB = u"00:11:22:AA:BB:CD";

std::vector<PasswordEntry> Parse(const std::vector<uint8_t>& bytes) {
  return ParsePasswordRecords(bytes.data(), bytes.size());
}

}  // namespace

// A repeated Set replaces the value and moves the key behind the others: after A, B, A the order
// is B then A.
TEST(PasswordList, SettingAKeyAgainKeepsOneEntryMovedToTheEnd) {
  PasswordList list;
  EXPECT_TRUE(list.Set(kMacA, u"first"));
  EXPECT_TRUE(list.Set(kMacB, u"other"));
  EXPECT_TRUE(list.Set(kMacA, u"second"));
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_EQ(list.Entries()[0].key, kMacB);
  EXPECT_EQ(list.Entries()[1], (PasswordEntry{kMacA, u"second"}));
  std::u16string value;
  EXPECT_TRUE(list.Find(kMacA, &value));
  EXPECT_EQ(value, u"second");
}

// Keys that differ only in letter case are two separate entries.
TEST(PasswordList, KeysCompareExactlyAndEmptyKeysAreRefused) {
  PasswordList list;
  list.Set(u"00:11:22:AA:BB:CC", u"upper");
  list.Set(u"00:11:22:aa:bb:cc", u"lower");
  EXPECT_EQ(list.Entries().size(), 2u);
  std::u16string value;
  EXPECT_TRUE(list.Find(u"00:11:22:aa:bb:cc", &value));
  EXPECT_EQ(value, u"lower");
  // Set, Find and Remove all reject an empty key. Remove reports true only for a key it actually
  // removed.
  EXPECT_FALSE(list.Set(u"", u"x"));
  EXPECT_FALSE(list.Find(u"", &value));
  EXPECT_FALSE(list.Remove(u""));
  EXPECT_TRUE(list.Remove(u"00:11:22:AA:BB:CC"));
  EXPECT_FALSE(list.Remove(u"00:11:22:AA:BB:CC"));
  EXPECT_FALSE(list.Find(u"00:11:22:AA:BB:CC", &value));
}

TEST(PasswordRecords, RoundTripKeepsOrderEmptyValuesAndCharactersBeyondAscii) {
  const std::vector<PasswordEntry> entries = {
      {kMacA, u"tinsel"}, {kMacB, u""}, {u"00:00:00:00:00:01", u"p\u00e4ss \U0001F511 \u201cq\u201d"}};
  const std::vector<uint8_t> bytes = SerializePasswordRecords(entries);
  // Each record is 8 header bytes plus 2 bytes per UTF-16 unit. The 17-character keys take 34
  // bytes, tinsel takes 12 and the empty value 0. The last value has 11 units because the key
  // emoji is a surrogate pair.
  EXPECT_EQ(bytes.size(), (8 + 34 + 12) + (8 + 34) + (8 + 34 + 2 * 11u));
  EXPECT_EQ(Parse(bytes), entries);
}

TEST(PasswordRecords, ByteLayoutIsLittleEndianLengthsThenUtf16) {
  const std::vector<uint8_t> bytes = SerializePasswordRecords({{u"AB", u"c"}});
  // Key length 4 and value length 2 are byte counts, not character counts.
  const std::vector<uint8_t> expected = {4, 0, 0, 0, 2, 0, 0, 0, 'A', 0, 'B', 0, 'c', 0};
  EXPECT_EQ(bytes, expected);
}

TEST(PasswordRecords, DamageKeepsWhatCameBefore) {
  const std::vector<PasswordEntry> two = {{kMacA, u"one"}, {kMacB, u"two"}};
  const std::vector<uint8_t> whole = SerializePasswordRecords(two);
  // 8 header bytes, 34 key bytes and 6 bytes for one give 48, so offsets from here fall inside the
  // second record.
  const size_t firstRecord = 8 + 34 + 6;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t kept;
  };
  std::vector<Case> cases;
  // These cuts leave the second record one byte short, with a partial header (7 bytes), with a
  // header only (8), and partway through its key (20).
  for (size_t cut : {whole.size() - 1, firstRecord + 7, firstRecord + 8, firstRecord + 20})
    cases.push_back({"truncated second record", std::vector<uint8_t>(whole.begin(), whole.begin() + cut), 1});
  cases.push_back({"truncated first header", std::vector<uint8_t>(whole.begin(), whole.begin() + 5), 0});
  {
    std::vector<uint8_t> b = whole;
    b[firstRecord + 0] = 0xFF, b[firstRecord + 1] = 0xFF, b[firstRecord + 2] = 0xFF, b[firstRecord + 3] = 0xFF;
    cases.push_back({"key length near 2^32", b, 1});
  }
  {
    std::vector<uint8_t> b = whole;
    // 0xFFFFFFFB plus the 34-byte key length wraps to 29 in 32-bit arithmetic, which would appear
    // to fit in the 40 bytes left. The parser must still reject this record.
    b[firstRecord + 4] = 0xFB, b[firstRecord + 5] = 0xFF, b[firstRecord + 6] = 0xFF, b[firstRecord + 7] = 0xFF;
    cases.push_back({"value length that wraps with the key's", b, 1});
  }
  {
    std::vector<uint8_t> b = whole;
    // The value length of 6 becomes 5, half a UTF-16 unit.
    b[firstRecord + 4] = 5;
    cases.push_back({"odd value length", b, 1});
  }
  // Only the first entry is compared with the original. When kept is 0, only the count is checked.
  for (const Case& c : cases) {
    const std::vector<PasswordEntry> got = Parse(c.bytes);
    ASSERT_EQ(got.size(), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(got[0], two[0]) << c.what;
    }
  }
}

TEST(PasswordRecords, RecordsWithAnEmptyKeyAreSkipped) {
  // The empty-key record is dropped without ending the parse, so the record after it survives.
  std::vector<uint8_t> bytes = SerializePasswordRecords({{u"", u"orphan"}});
  const std::vector<uint8_t> rest = SerializePasswordRecords({{kMacA, u"kept"}});
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  EXPECT_EQ(Parse(bytes), (std::vector<PasswordEntry>{{kMacA, u"kept"}}));
  // A null buffer yields no entries, even with a nonzero size.
  EXPECT_TRUE(ParsePasswordRecords(nullptr, 12).empty());
}
