/*
 * Reads and writes the port-mapping and access-control list files, and merges their entries into a
 * station's lists. Both readers split the bytes with SplitListFileLines and keep only the lines
 * their parser accepts, so a file with some bad lines still loads the good ones. The parsers share
 * small helpers that move a pointer through the line. The add-or-replace and count functions treat
 * the public port, or the MAC address, as an entry's identity.
 */
#include "admin-utility/lib/ListFiles.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "admin-utility/lib/ConnectionSettings.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decimal number at `p`. Values past `max` are refused outright rather
// than wrapped: 65616 is no port 80.
bool ReadNumber(const char*& p, const char* end, uint32_t max, uint32_t* out) {
  // Needs at least one digit. The 64-bit total cannot overflow, because the check below stops at
  // the first digit that takes it past max.
  if (p == end || !IsDigit(*p)) return false;
  uint64_t value = 0;
  while (p != end && IsDigit(*p)) {
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    if (value > max) return false;
    ++p;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

// Returns true only when at least one blank was skipped, so callers can demand a separator between
// fields.
bool SkipBlanks(const char*& p, const char* end) {
  const char* start = p;
  while (p != end && IsBlank(*p)) ++p;
  return p != start;
}

}  // namespace

std::vector<std::string> SplitListFileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // A UTF-8 byte-order mark is skipped only at the very start. On a text shorter than three bytes
  // the compare simply fails.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    const size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    size_t contentEnd = end;
    while (contentEnd > pos && bytes[contentEnd - 1] == '\r') --contentEnd;
    // Over-long lines are dropped whole. Empty lines are kept and left for the parsers to refuse.
    // A final newline adds no empty line, because the loop ends at the end of the bytes.
    if (contentEnd - pos <= kListFileLineLimit) lines.push_back(bytes.substr(pos, contentEnd - pos));
    pos = next;
  }
  return lines;
}

std::string CutUtf8(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t cut = limit;
  // Back off over continuation bytes to the start of the character that
  // does not fit.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// ---------------------------------------------------------------------------
// Port mappings

bool ParsePortMappingLine(const std::string& line, uint32_t dhBg, PortMappingEntry* out) {
  const char* p = line.data();
  const char* end = p + line.size();
  SkipBlanks(p, end);
  uint32_t publicPort = 0, privatePort = 0, part[4] = {};
  // At least one blank must follow the public port, before the address.
  if (!ReadNumber(p, end, 65535, &publicPort) || !SkipBlanks(p, end)) return false;
  for (int i = 0; i < 4; ++i) {
    // Each part after the first must come straight after a dot, with no blanks around it.
    if (i > 0 && (p == end || *p++ != '.')) return false;
    if (!ReadNumber(p, end, 255, &part[i])) return false;
  }
  if (!SkipBlanks(p, end) || !ReadNumber(p, end, 65535, &privatePort)) return false;
  SkipBlanks(p, end);
  if (p != end) return false;
  // Port 0 and host bytes 0 and 255 are refused.
  if (publicPort == 0 || privatePort == 0 || part[3] == 0 || part[3] == 255) return false;
  out->address = (dhBg & 0xFFFFFF00u) | part[3];
  out->publicPort = static_cast<uint16_t>(publicPort);
  out->privatePort = static_cast<uint16_t>(privatePort);
  return true;
}

std::vector<PortMappingEntry> ReadPortMappingList(const std::string& bytes, uint32_t dhBg) {
  std::vector<PortMappingEntry> entries;
  for (const std::string& line : SplitListFileLines(bytes)) {
    PortMappingEntry entry{};
    if (ParsePortMappingLine(line, dhBg, &entry)) entries.push_back(entry);
  }
  return entries;
}

std::string FormatPortMappingList(const std::vector<PortMappingEntry>& list) {
  std::string text;
  for (const PortMappingEntry& e : list) {
    char line[64];
    // Tabs serve as the blanks, so ParsePortMappingLine reads each written line back.
    std::snprintf(line, sizeof line, "%u\t%u.%u.%u.%u\t%u\r\n", static_cast<unsigned>(e.publicPort),
                  static_cast<unsigned>(e.address >> 24), static_cast<unsigned>((e.address >> 16) & 0xFF),
                  static_cast<unsigned>((e.address >> 8) & 0xFF), static_cast<unsigned>(e.address & 0xFF),
                  static_cast<unsigned>(e.privatePort));
    text += line;
  }
  return text;
}

int AddOrReplacePortMapping(std::vector<PortMappingEntry>& list, const PortMappingEntry& key,
                            const PortMappingEntry& entry, size_t limit, bool* appended) {
  *appended = false;
  for (size_t i = 0; i < list.size(); ++i) {
    // Entries match on the public port alone, so a changed private side replaces the entry in
    // place.
    if (list[i].publicPort != key.publicPort) continue;
    list[i] = entry;
    return static_cast<int>(i);
  }
  // A full list refuses new entries but still lets an existing one be replaced.
  if (list.size() >= limit) return -1;
  list.push_back(entry);
  *appended = true;
  return static_cast<int>(list.size()) - 1;
}

size_t CountNewPortMappings(const std::vector<PortMappingEntry>& list, const std::vector<PortMappingEntry>& read) {
  // Sets make a port that appears several times in the file count once.
  std::set<uint16_t> known, fresh;
  for (const PortMappingEntry& e : list) known.insert(e.publicPort);
  for (const PortMappingEntry& e : read)
    if (known.count(e.publicPort) == 0) fresh.insert(e.publicPort);
  return fresh.size();
}

// ---------------------------------------------------------------------------
// Access control

bool ParseAccessControlLine(const std::string& line, MacListEntry* out) {
  const char* p = line.data();
  const char* end = p + line.size();
  SkipBlanks(p, end);
  uint8_t mac[6];
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      while (p != end && (*p == ':' || *p == '-' || IsBlank(*p))) ++p;
    }
    // Two characters must remain for each pair.
    if (end - p < 2) return false;
    const int high = HexValue(p[0]), low = HexValue(p[1]);
    if (high < 0 || low < 0) return false;
    mac[i] = static_cast<uint8_t>(high << 4 | low);
    p += 2;
  }
  // "00:11:22:33:44:55:66" is no address followed by ":66".
  if (p != end && !IsBlank(*p)) return false;
  // Only one tab is dropped, so a leading space stays in the description.
  if (p != end && *p == '\t') ++p;
  std::string description(p, end);
  // The description ends at the first NUL byte in the line, then is cut at a UTF-8 boundary to fit
  // the field.
  description = CutUtf8(description.substr(0, std::strlen(description.c_str())), kAccessDescriptionBytes);
  MacListEntry entry{};
  std::memcpy(entry.mac, mac, 6);
  // entry starts zeroed and the copied text is at least one byte shorter than the field, so the
  // terminator survives.
  std::memcpy(entry.text, description.data(), description.size());
  *out = entry;
  return true;
}

std::vector<MacListEntry> ReadAccessControlList(const std::string& bytes) {
  std::vector<MacListEntry> entries;
  for (const std::string& line : SplitListFileLines(bytes)) {
    MacListEntry entry{};
    if (ParseAccessControlLine(line, &entry)) entries.push_back(entry);
  }
  return entries;
}

std::string FormatAccessControlList(const std::vector<MacListEntry>& list) {
  std::string text;
  for (const MacListEntry& e : list) text += MacAddressText(e.mac) + "\t" + MacEntryText(e) + "\r\n";
  return text;
}

int AddOrReplaceAccessEntry(std::vector<MacListEntry>& list, const MacListEntry* key, const MacListEntry& entry,
                            size_t limit, bool* appended) {
  *appended = false;
  // A null key skips the search, so the entry is appended whenever there is room.
  if (key != nullptr) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (std::memcmp(list[i].mac, key->mac, 6) != 0) continue;
      list[i] = entry;
      return static_cast<int>(i);
    }
  }
  if (list.size() >= limit) return -1;
  list.push_back(entry);
  *appended = true;
  return static_cast<int>(list.size()) - 1;
}

size_t CountNewAccessEntries(const std::vector<MacListEntry>& list, const std::vector<MacListEntry>& read) {
  // The six address bytes become a string key, so the sets compare addresses byte by byte.
  auto key = [](const MacListEntry& e) { return std::string(reinterpret_cast<const char*>(e.mac), 6); };
  std::set<std::string> known, fresh;
  for (const MacListEntry& e : list) known.insert(key(e));
  for (const MacListEntry& e : read)
    if (known.count(key(e)) == 0) fresh.insert(key(e));
  return fresh.size();
}
