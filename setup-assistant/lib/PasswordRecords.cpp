/*
 * Holds remembered passwords as an ordered list keyed by exact text, and turns that list to and
 * from the record bytes described in the header. Set keeps keys unique by erasing every match
 * before appending. Find and Remove act on the first match only. SerializePasswordRecords writes
 * each length as the byte count of the UTF-16 units. ParsePasswordRecords reads the records back
 * and stops at the first one that does not fit.
 */
#include "setup-assistant/lib/PasswordRecords.h"

#include <algorithm>

bool operator==(const PasswordEntry& a, const PasswordEntry& b) {
  return a.key == b.key && a.value == b.value;
}

bool PasswordList::Find(const std::u16string& key, std::u16string* value) const {
  if (key.empty()) return false;
  for (const PasswordEntry& e : m_entries) {
    if (e.key == key) {
      if (value) *value = e.value;
      return true;
    }
  }
  return false;
}

// Every entry with this key is erased, including duplicates passed in through Assign, and the new
// one goes last: A, B, C with Set(A) becomes B, C, A.
bool PasswordList::Set(const std::u16string& key, const std::u16string& value) {
  if (key.empty()) return false;
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const PasswordEntry& e) { return e.key == key; }),
                  m_entries.end());
  m_entries.push_back(PasswordEntry{key, value});
  return true;
}

// Only the first match goes. If Assign supplied duplicates, a later one stays and Find then
// returns it.
bool PasswordList::Remove(const std::u16string& key) {
  if (key.empty()) return false;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->key == key) {
      m_entries.erase(it);
      return true;
    }
  }
  return false;
}

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Least significant byte first: 0x00000102 is written as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::u16string& text) {
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Pairs of bytes become units, low byte first. A lone trailing byte would be dropped, but the
// parser refuses odd lengths before calling this.
std::u16string GetText(const uint8_t* p, size_t bytes) {
  std::u16string text;
  text.reserve(bytes / 2);
  for (size_t i = 0; i + 1 < bytes; i += 2)
    text.push_back(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
  return text;
}

}  // namespace

std::vector<uint8_t> SerializePasswordRecords(const std::vector<PasswordEntry>& entries) {
  std::vector<uint8_t> out;
  for (const PasswordEntry& e : entries) {
    // Lengths count bytes, two per char16_t: a 17-unit MAC text key is written as 34.
    PutU32(out, static_cast<uint32_t>(e.key.size() * 2));
    PutU32(out, static_cast<uint32_t>(e.value.size() * 2));
    PutText(out, e.key);
    PutText(out, e.value);
  }
  return out;
}

// Example: key "A" with an empty value is the 10 bytes 02 00 00 00 00 00 00 00 41 00. With left at
// 10, keyBytes 2 fits in 2 and valueBytes 0 fits in 0.
std::vector<PasswordEntry> ParsePasswordRecords(const uint8_t* data, size_t size) {
  std::vector<PasswordEntry> entries;
  if (data == nullptr) return entries;
  size_t offset = 0;
  while (offset < size) {
    const size_t left = size - offset;
    // Up to 7 trailing bytes that cannot hold the two lengths are ignored without error.
    if (left < 8) break;
    const uint32_t keyBytes = GetU32(data + offset);
    const uint32_t valueBytes = GetU32(data + offset + 4);
    // Compared by subtraction: two lengths near 2^32 must not wrap past the
    // end on a 32-bit size_t.
    if (keyBytes > left - 8 || valueBytes > left - 8 - keyBytes) break;
    // Our own records hold whole UTF-16 units; an odd length is damage, and
    // what follows it cannot be trusted to start where the lengths say.
    if ((keyBytes | valueBytes) & 1) break;
    const uint8_t* key = data + offset + 8;
    // A record with an empty key adds nothing, but the offset still moves past its value, so the
    // records after it are read.
    if (keyBytes != 0)
      entries.push_back(PasswordEntry{GetText(key, keyBytes), GetText(key + keyBytes, valueBytes)});
    offset += 8 + static_cast<size_t>(keyBytes) + valueBytes;
  }
  return entries;
}
