#pragma once
// The SNMP access list of the configuration window's SNMP page: one list of
// addresses, each allowed on the WAN side, the LAN side, both or neither,
// which the station keeps as two address lists ("snLW", "snLL"). The page
// shows it, edits it, and reads and writes it as tab-delimited text.
//
// Addresses are held as the record holds them: the first part of the
// dotted quad in the highest byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
  kSNMPAccessWAN = 1,  // "Allow WAN Access"
  kSNMPAccessLAN = 2,  // "Allow LAN Access"
};

struct SNMPAccessEntry {
  uint32_t address;
  uint32_t access;  // kSNMPAccessWAN | kSNMPAccessLAN; other bits carried
};

// The most entries the list takes from a file. Each address costs a station
// four bytes in each of its lists; a file of thousands of lines would make a
// list no station keeps.
constexpr size_t kMaxSNMPAccessEntries = 256;

// "%u.%u.%u.%u", highest byte first.
std::string FormatSNMPAddress(uint32_t address);

// One entry per address, in the order the WAN list and then the LAN list
// name them; an address in both lists is one entry with both bits.
std::vector<SNMPAccessEntry> MergeSNMPAccessLists(const std::vector<uint32_t>& wan,
                                                  const std::vector<uint32_t>& lan);
// Back into the two lists, each in list order; an entry with both bits goes
// into both, one with neither into none.
void SplitSNMPAccessList(const std::vector<SNMPAccessEntry>& list, std::vector<uint32_t>& wan,
                         std::vector<uint32_t>& lan);

// The first entry whose address is `key` takes the new entry's address and
// its two access bits (its other bits kept); without one the new entry is
// appended. Returns the index of the entry touched.
size_t AddOrUpdateSNMPAccessEntry(std::vector<SNMPAccessEntry>& list, uint32_t key, const SNMPAccessEntry& entry);

// A list file's lines as entries, in file order. Each line is
// "a.b.c.d<TAB>word<TAB>word"; a word that equals `yes` without regard to
// case sets its bit (WAN first, then LAN), any other word clears it. A line
// without all six fields, or with a part above 255, is left out, as is the
// rest of a line longer than the 254 bytes a line is read in. Line ends may
// be CR LF or LF; a UTF-8 byte-order mark at the start is skipped.
std::vector<SNMPAccessEntry> ParseSNMPAccessFile(const std::string& bytes, const std::string& yes);

// How many entries ApplySNMPImport would append: the distinct addresses of
// `imported` that `list` lacks.
size_t CountNewSNMPAddresses(const std::vector<SNMPAccessEntry>& list,
                             const std::vector<SNMPAccessEntry>& imported);

// Adds or updates every imported entry, keyed by its own address, in file
// order; an address the list lacks is appended only while the list holds
// fewer than `cap` entries. Entries the file does not name stay. Returns the
// number of entries added or updated.
size_t ApplySNMPImport(std::vector<SNMPAccessEntry>& list, const std::vector<SNMPAccessEntry>& imported,
                       size_t cap);

// The list as a file: one "address<TAB>WAN word<TAB>LAN word" line per
// entry, no heading, each ended by CR LF.
std::string FormatSNMPAccessFile(const std::vector<SNMPAccessEntry>& list, const std::string& yes,
                                 const std::string& no);
