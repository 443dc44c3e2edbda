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
