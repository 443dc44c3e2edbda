/*
 * Converts an SNMP access list between three forms: the station's two per-side address lists, one
 * editable list of entries keyed by address, and tab-delimited text. MergeSNMPAccessLists and
 * SplitSNMPAccessList move between the two lists and the entry list. AddOrUpdateSNMPAccessEntry,
 * CountNewSNMPAddresses and ApplySNMPImport edit the entry list. ParseSNMPAccessFile and
 * FormatSNMPAccessFile read and write the text. An import parses the file into entries first, may
 * preview the number of appends with CountNewSNMPAddresses, and then merges with ApplySNMPImport
 * under a cap. No state is kept between calls.
 */
#include "admin-utility/lib/SNMPAccessList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Only these two bits are replaced when an existing entry is updated, so any other bit an entry
// carries survives AddOrUpdateSNMPAccessEntry.
constexpr uint32_t kAccessBits = kSNMPAccessWAN | kSNMPAccessLAN;
// A line is read with room for 255 bytes and its terminator.
constexpr size_t kLineRoom = 255;

// Only ASCII capitals are folded, and strings of different lengths never match. For example, "YES"
// and "yes" both become "yes" and match, while "yes " does not.
bool EqualIgnoringCase(const char* a, const std::string& b) {
  const size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// One line (terminator and CR removed) into an entry; false when it is not
// an entry.
bool ParseLine(std::string line, const std::string& yes, SNMPAccessEntry* out) {
  unsigned parts[4];
  char wan[16] = {}, lan[16] = {};
  // All six conversions must succeed. Each %15s stops at whitespace and fits its 16-byte buffer. A
  // tab in a sscanf format matches any run of whitespace, so blanks between the fields are
  // accepted too.
  if (std::sscanf(line.c_str(), "%u.%u.%u.%u\t%15s\t%15s", &parts[0], &parts[1], &parts[2], &parts[3], wan,
                  lan) != 6) {
    return false;
  }
  // A part above 255 would spill into its neighbours: such a line names no
  // address at all.
  for (unsigned part : parts) {
    if (part > 255) return false;
  }
  out->address = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
  // Any word other than `yes`, such as "no" or "maybe", leaves its bit clear. The caller's entry
  // starts zeroed, so no other bit is set.
  out->access = (EqualIgnoringCase(wan, yes) ? uint32_t(kSNMPAccessWAN) : 0u) | (EqualIgnoringCase(lan, yes) ? uint32_t(kSNMPAccessLAN) : 0u);
  return true;
}

// Matches by address alone; the access bits are not compared.
bool Contains(const std::vector<SNMPAccessEntry>& list, uint32_t address) {
  for (const SNMPAccessEntry& e : list) {
    if (e.address == address) return true;
  }
  return false;
}

}  // namespace

std::string FormatSNMPAddress(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                address & 0xFF);
  return text;
}

std::vector<SNMPAccessEntry> MergeSNMPAccessLists(const std::vector<uint32_t>& wan,
                                                  const std::vector<uint32_t>& lan) {
  std::vector<SNMPAccessEntry> list;
  // WAN addresses are merged first, so they set the entry order. A repeated address, in either
  // list, adds its bit to the existing entry. For example, WAN {A,B} and LAN {B,C} give [A:WAN,
  // B:WAN|LAN, C:LAN].
  auto merge = [&list](const std::vector<uint32_t>& addresses, uint32_t bit) {
    for (uint32_t address : addresses) {
      bool found = false;
      for (SNMPAccessEntry& e : list) {
        if (e.address == address) {
          e.access |= bit;
          found = true;
          break;
        }
      }
      if (!found) list.push_back({address, bit});
    }
  };
  merge(wan, kSNMPAccessWAN);
  merge(lan, kSNMPAccessLAN);
  return list;
}

void SplitSNMPAccessList(const std::vector<SNMPAccessEntry>& list, std::vector<uint32_t>& wan,
                         std::vector<uint32_t>& lan) {
  // The lists are built aside and swapped in, so the callers' wan and lan are replaced whole and
  // lose their previous contents.
  std::vector<uint32_t> w, l;
  for (const SNMPAccessEntry& e : list) {
    if (e.access & kSNMPAccessWAN) w.push_back(e.address);
    if (e.access & kSNMPAccessLAN) l.push_back(e.address);
  }
  wan.swap(w);
  lan.swap(l);
}

size_t AddOrUpdateSNMPAccessEntry(std::vector<SNMPAccessEntry>& list, uint32_t key, const SNMPAccessEntry& entry) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].address != key) continue;
    list[i].address = entry.address;
    // For example, an old access of 0x5 and a new access of 0x2 give (0x5 & ~3) | 2 = 0x6.
    list[i].access = (list[i].access & ~kAccessBits) | (entry.access & kAccessBits);
    return i;
  }
  // An appended entry keeps every bit of `entry`, including bits outside the two access bits.
  list.push_back(entry);
  return list.size() - 1;
}

std::vector<SNMPAccessEntry> ParseSNMPAccessFile(const std::string& bytes, const std::string& yes) {
  std::vector<SNMPAccessEntry> entries;
  size_t pos = 0;
  // A string shorter than three bytes simply fails the comparison and is read from its start.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    // Only the start of an over-long line is read; the rest of it is no
    // line of its own.
    std::string line = bytes.substr(pos, std::min(end - pos, kLineRoom - 1));
    // When the last line has no newline, end equals the size and pos passes it, which ends the
    // loop after that line is parsed.
    pos = end + 1;
    // Text mode would have turned CR LF into LF; a CR at the end is the
    // same line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Zeroed so that a line ParseLine rejects contributes nothing.
    SNMPAccessEntry entry{};
    if (ParseLine(line, yes, &entry)) entries.push_back(entry);
  }
  return entries;
}

size_t CountNewSNMPAddresses(const std::vector<SNMPAccessEntry>& list,
                             const std::vector<SNMPAccessEntry>& imported) {
  // `seen` keeps an address repeated in the file from counting twice, because ApplySNMPImport
  // updates the second occurrence rather than appending it.
  std::vector<SNMPAccessEntry> seen;
  size_t count = 0;
  for (const SNMPAccessEntry& e : imported) {
    if (Contains(list, e.address) || Contains(seen, e.address)) continue;
    seen.push_back(e);
    ++count;
  }
  return count;
}

size_t ApplySNMPImport(std::vector<SNMPAccessEntry>& list, const std::vector<SNMPAccessEntry>& imported,
                       size_t cap) {
  size_t applied = 0;
  for (const SNMPAccessEntry& e : imported) {
    // An address already in the list is always updated, even at the cap. A new one is skipped once
    // the list holds `cap` entries and is not counted. For example, a full list of 256 entries
    // gains nothing new.
    if (!Contains(list, e.address) && list.size() >= cap) continue;
    // The key is the entry's own address, so an update never changes an address; it only replaces
    // the two access bits.
    AddOrUpdateSNMPAccessEntry(list, e.address, e);
    ++applied;
  }
  return applied;
}

std::string FormatSNMPAccessFile(const std::vector<SNMPAccessEntry>& list, const std::string& yes,
                                 const std::string& no) {
  std::string text;
  for (const SNMPAccessEntry& e : list) {
    text += FormatSNMPAddress(e.address);
    text += '\t';
    // Only the two access bits reach the text; other bits an entry carries are not written.
    text += (e.access & kSNMPAccessWAN) ? yes : no;
    text += '\t';
    text += (e.access & kSNMPAccessLAN) ? yes : no;
    text += "\r\n";
  }
  return text;
}
