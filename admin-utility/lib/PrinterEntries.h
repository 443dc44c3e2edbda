#pragma once
// What the configuration pages read from a station's USB printer entries
// ("prnR"): the library carries each 720-byte entry unchanged; these are the
// parts the pages show.
//   word0       flags; bit value 1: the printer is present
//   word2       the port it is connected to
//   body[0..63] its name, NUL-terminated (at most 63 bytes)
#include <cstddef>
#include <string>

#include "basestation/core/BaseStation.h"

constexpr size_t kPrinterNameRoom = 64;

inline bool PrinterPresent(const PrinterEntry& entry) { return (entry.word0 & 1) != 0; }
inline int PrinterPort(const PrinterEntry& entry) { return entry.word2; }
inline std::string PrinterName(const PrinterEntry& entry) {
  size_t n = 0;
  while (n < kPrinterNameRoom - 1 && entry.body[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(entry.body), n);
}

// Beside the name, an entry names the printer's kind in two texts, each
// NUL-terminated in 64 bytes: its maker at body[64] and its model at
// body[128].
constexpr size_t kPrinterMakerOffset = 64;
constexpr size_t kPrinterModelOffset = 128;

inline std::string PrinterText(const PrinterEntry& entry, size_t offset) {
  size_t n = 0;
  while (n < kPrinterNameRoom - 1 && entry.body[offset + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(entry.body + offset), n);
}
// The maker and the model joined by one blank.
inline std::string PrinterKind(const PrinterEntry& entry) {
  return PrinterText(entry, kPrinterMakerOffset) + " " + PrinterText(entry, kPrinterModelOffset);
}
// Writes a name of at most 63 bytes (the caller cuts it) and clears the rest
// of the name's room.
inline void SetPrinterName(PrinterEntry& entry, const std::string& name) {
  for (size_t i = 0; i < kPrinterNameRoom; ++i) entry.body[i] = i < name.size() && i < kPrinterNameRoom - 1 ? uint8_t(name[i]) : 0;
}
