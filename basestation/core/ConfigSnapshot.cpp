/*
 * Turns a station's new name into a Windows-safe file name, then joins it with a folder and the
 * MAC digits into a snapshot path. BuildSnapshotPath calls CleanSnapshotName, which runs the
 * reserved-name check last, after trailing dots and blanks have been replaced.
 */
#include "basestation/core/ConfigSnapshot.h"

#include "basestation/core/TextParsers.h"

namespace {

bool IsReservedDeviceName(const std::u16string& name) {
  // Windows matches the part before the first dot, ignoring case.
  std::u16string stem = name.substr(0, name.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.pop_back();
  std::string upper;
  for (char16_t c : stem) {
    // A character beyond ASCII cannot be part of a device name, so such a stem is never reserved.
    if (c > 0x7F) return false;
    upper += char(c >= u'a' && c <= u'z' ? c - 32 : c);
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

std::u16string CleanSnapshotName(const std::u16string& name) {
  static const char16_t kRefused[] = u"/\\|:?*\"<>";
  std::u16string clean = name;
  for (char16_t& c : clean) {
    // The 9 is the count of refused characters, without the array's terminating zero.
    if (c < 0x20 || c == 0x7F || std::char_traits<char16_t>::find(kRefused, 9, c) != nullptr) c = u'_';
  }
  for (size_t i = clean.size(); i > 0 && (clean[i - 1] == u'.' || clean[i - 1] == u' '); --i) {
    clean[i - 1] = u'_';
  }
  // This runs after the trailing pass, so "con." has already become "con_" and is kept as it is,
  // while "con.txt" still has the stem "con" and becomes "_con.txt".
  if (IsReservedDeviceName(clean)) clean.insert(clean.begin(), u'_');
  return clean;
}

std::u16string BuildSnapshotPath(const std::u16string& folder, const std::u16string& name,
                                 const uint8_t mac[6]) {
  char text[kMacTextSize];
  FormatMacAddress(mac, text);
  std::u16string digits;
  for (const char* p = text; *p; ++p) {
    // Every character of the formatted text except the colons is kept.
    if (*p != ':') digits += char16_t(*p);
  }
  return folder + u"\\" + CleanSnapshotName(name) + u" (" + digits + u").XML";
}
