#pragma once
// The remembered station passwords as a list and as the plain bytes that the
// password store encrypts: one record per entry, in list order,
//
//   u32 key length in bytes (little-endian), u32 value length in bytes,
//   the key in UTF-16LE, the value in UTF-16LE (neither terminated).
//
// The key is a station's MAC text ("00:11:22:AA:BB:CC"); keys compare
// exactly, so upper- and lower-case hexadecimal are two different keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PasswordEntry {
  std::u16string key;
  std::u16string value;  // may be empty
};

bool operator==(const PasswordEntry& a, const PasswordEntry& b);

class PasswordList {
 public:
  // False for an empty key or one not in the list.
  bool Find(const std::u16string& key, std::u16string* value) const;
  // Replaces an entry with the same key, moving it to the end. False only
  // for an empty key.
  bool Set(const std::u16string& key, const std::u16string& value);
  // False for an empty key or one not in the list.
  bool Remove(const std::u16string& key);

  bool Empty() const { return m_entries.empty(); }
  const std::vector<PasswordEntry>& Entries() const { return m_entries; }
  void Assign(std::vector<PasswordEntry> entries) { m_entries = std::move(entries); }

 private:
  std::vector<PasswordEntry> m_entries;
};

std::vector<uint8_t> SerializePasswordRecords(const std::vector<PasswordEntry>& entries);

// Reads records until the data ends. A record that does not fit in what is
// left (or whose lengths are not whole UTF-16 units) ends the reading: the
// entries before it are kept. A record with an empty key is skipped.
std::vector<PasswordEntry> ParsePasswordRecords(const uint8_t* data, size_t size);
