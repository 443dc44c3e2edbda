#pragma once
// The tab-delimited text files of the port-mapping and access-control tabs,
// and the list rules both tabs share with their edit dialogs. Free of
// windows.h: the pages only choose files, ask their questions and show rows.
//
// A list file is read whole. People write these files by hand, so a reader
// takes LF or CRLF line ends and a UTF-8 byte-order mark at the start, and
// skips every line it cannot use (never a piece of one: a line longer than
// kListFileLineLimit bytes is skipped whole). Files are written with CRLF
// line ends, as Notepad expects them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"

// The longest line a list file may hold, its line end not counted.
constexpr size_t kListFileLineLimit = 255;

// The lines of a file: a byte-order mark at its start dropped, line ends
// (LF, CRLF, a lone CR before LF) removed, over-long lines left out.
std::vector<std::string> SplitListFileLines(const std::string& bytes);

// ---------------------------------------------------------------------------
// Port mappings: "public port <tab> a.b.c.d <tab> private port", one per line.

// The most mappings a station keeps.
constexpr size_t kMaxPortMappings = 20;

// Reads one line under the edit dialog's rules: both ports 1 to 65535, the
// address a dotted quad whose parts are at most 255 and whose last part (the
// private host) is 1 to 254. The host goes into the DHCP network of `dhBg`
// (its first three bytes): the station maps only into its own network. Blanks
// (spaces or tabs) separate the fields and may end the line. False for
// anything else, `out` untouched.
bool ParsePortMappingLine(const std::string& line, uint32_t dhBg, PortMappingEntry* out);
// Every usable line of a file, in file order.
std::vector<PortMappingEntry> ReadPortMappingList(const std::string& bytes, uint32_t dhBg);
// "%u\t%u.%u.%u.%u\t%u" per entry, in list order.
std::string FormatPortMappingList(const std::vector<PortMappingEntry>& list);

// The entry of `list` whose public port is the key's is overwritten; else
// `entry` is appended while the list holds fewer than `limit`. The index
// written (with `*appended` telling which), or -1 when the list was full.
int AddOrReplacePortMapping(std::vector<PortMappingEntry>& list, const PortMappingEntry& key,
                            const PortMappingEntry& entry, size_t limit, bool* appended);
// How many different public ports of `read` the list does not hold yet.
size_t CountNewPortMappings(const std::vector<PortMappingEntry>& list, const std::vector<PortMappingEntry>& read);

// ---------------------------------------------------------------------------
// Access control: "AA:BB:CC:DD:EE:FF <tab> description", one per line.

// The bytes of a description, less the entry's terminator.
constexpr size_t kAccessDescriptionBytes = sizeof(MacListEntry::text) - 1;

// A line that starts with a MAC address (six hexadecimal pairs, ":", "-" or
// blanks allowed between them) standing alone: the address ends the line or
// is followed by a blank. After the address one optional tab; the rest is the
// description, cut to kAccessDescriptionBytes at a character boundary. False
// for a line without an address, `out` untouched.
bool ParseAccessControlLine(const std::string& line, MacListEntry* out);
std::vector<MacListEntry> ReadAccessControlList(const std::string& bytes);
// "%02X:%02X:%02X:%02X:%02X:%02X\t%s" per entry, no byte-order mark.
std::string FormatAccessControlList(const std::vector<MacListEntry>& list);

// The entry with the key's MAC address is overwritten; else (or without a
// key) `entry` is appended while the list holds fewer than `limit`. As for
// port mappings, the index written or -1.
int AddOrReplaceAccessEntry(std::vector<MacListEntry>& list, const MacListEntry* key, const MacListEntry& entry,
                            size_t limit, bool* appended);
size_t CountNewAccessEntries(const std::vector<MacListEntry>& list, const std::vector<MacListEntry>& read);

// `text` cut to at most `limit` bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t limit);
