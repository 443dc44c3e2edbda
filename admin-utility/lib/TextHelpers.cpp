// Number, address and text helpers of the Admin Utility's windows.
#include "admin-utility/lib/TextHelpers.h"

#include <cstdio>

#include "basestation/core/TextParsers.h"

namespace {

// Value 0 to 15 of one hexadecimal digit in either case, or -1 for any other character; callers
// treat -1 as "not a digit".
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The separators ParseHexByteString skips between byte pairs; a pair is always read as two
// adjacent characters, so a separator never splits one.
bool IsByteSeparator(char c) { return c == ':' || c == '-' || c == ' ' || c == '\t'; }

// Digits of one base into 32 bits; false on an empty run, another character
// or an overflow.
bool ParseDigits(const char* p, const char* end, unsigned base, uint32_t* out) {
  if (p == end) return false;
  // Accumulates in 64 bits so that the check after each digit catches a value past 32 bits before
  // it could wrap: in base 16, "FFFFFFFF" is accepted and "100000000" reaches 0x100000000 and
  // fails.
  uint64_t value = 0;
  for (; p < end; ++p) {
    // Any base other than 16 reads only '0' and '1', so the function serves the hexadecimal and
    // binary parsers alone.
    int digit = base == 16 ? HexDigit(*p) : (*p == '0' || *p == '1' ? *p - '0' : -1);
    if (digit < 0) return false;
    value = value * base + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFu) return false;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

// UTF-16 high (leading) surrogate range; the next line is the low (trailing) range.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8 bytes of the character ending at text[end - 1], and its UTF-16 units.
void LastCharacter(const char16_t* text, size_t end, size_t* units, size_t* bytes) {
  // Reads backwards from end, so the caller must pass end of at least 1.
  char16_t c = text[end - 1];
  // A low surrogate counts as a pair only when a high one stands right before it; end >= 2 keeps
  // that look-back inside the text. A low surrogate at index 0 or after any other unit is one unit
  // of three bytes.
  if (IsLowSurrogate(c) && end >= 2 && IsHighSurrogate(text[end - 2])) {
    *units = 2;
    *bytes = 4;
    return;
  }
  *units = 1;
  // UTF-8 sizes by code point: U+0041 takes 1 byte, U+00E9 takes 2, U+20AC takes 3.
  if (c < 0x80) *bytes = 1;
  else if (c < 0x800) *bytes = 2;
  else *bytes = 3;  // lone surrogates become U+FFFD, three bytes too
}

}  // namespace

std::string FormatIPv4Address(uint32_t address, uint16_t port) {
  char text[32];
  unsigned a = address & 0xFF, b = address >> 8 & 0xFF, c = address >> 16 & 0xFF, d = address >> 24 & 0xFF;
  if (port != 0) std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", a, b, c, d, static_cast<unsigned>(port));
  else std::snprintf(text, sizeof text, "%u.%u.%u.%u", a, b, c, d);
  return text;
}

// Writing stops as soon as room is reached, even between a byte's two digits: bytes 0x12 0x34 0x56
// with room 5 give "12345" and a length of 5.
void BytesToHexText(size_t count, const uint8_t* bytes, size_t room, char* outText, size_t* outLength) {
  static const char kDigits[] = "0123456789ABCDEF";
  size_t written = 0;
  for (size_t i = 0; i < count && written < room; ++i) {
    outText[written++] = kDigits[bytes[i] >> 4];
    if (written < room) outText[written++] = kDigits[bytes[i] & 0xF];
  }
  if (outLength != nullptr) *outLength = written;
}

// The buffer is exactly count * 2 characters, so the whole run fits. With count 0 the writer is
// not called and the result is empty.
std::string BytesToHexText(const uint8_t* bytes, size_t count) {
  std::string text(count * 2, '\0');
  size_t length = 0;
  if (count != 0) BytesToHexText(count, bytes, text.size(), &text[0], &length);
  text.resize(length);
  return text;
}

// Bytes are gathered in a local vector and swapped into outBytes only on success, so every
// kParamErr return leaves the caller's vector as it was.
StatusCode ParseHexByteString(const std::string& text, std::vector<uint8_t>& outBytes) {
  std::vector<uint8_t> bytes;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (IsByteSeparator(text[i])) {
      ++i;
      continue;
    }
    int high = HexDigit(text[i]);
    // A pair needs two adjacent digits: "A:B" fails because 'A' is followed by ':', and "abc"
    // fails on its trailing 'c'.
    int low = i + 1 < n ? HexDigit(text[i + 1]) : -1;
    if (high < 0 || low < 0) return kParamErr;
    // The cap is checked before each push: 31 pairs are accepted and a 32nd fails the whole parse.
    if (bytes.size() == kMaxHexByteStringBytes) return kParamErr;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    i += 2;
  }
  // Empty text, or text of separators alone, yields no bytes and is an error.
  if (bytes.empty()) return kParamErr;
  outBytes.swap(bytes);
  return kNoErr;
}

// "00-1A-2B-3C-4D-5E" gives six bytes. Five or seven pairs give kParamErr, and outMac is written
// only after the count has been checked.
StatusCode ParseMacAddressBytes(const std::string& text, uint8_t outMac[6]) {
  std::vector<uint8_t> bytes;
  StatusCode status = ParseHexByteString(text, bytes);
  if (status != kNoErr) return status;
  if (bytes.size() != 6) return kParamErr;
  for (size_t i = 0; i < 6; ++i) outMac[i] = bytes[i];
  return kNoErr;
}

// A "0x" prefix fails because 'x' is not a digit. outValue is written only on success;
// ParseBinaryInteger below follows the same rule.
StatusCode ParseHexInteger(const std::string& text, uint32_t* outValue) {
  uint32_t value = 0;
  if (!ParseDigits(text.data(), text.data() + text.size(), 16, &value)) return kParamErr;
  *outValue = value;
  return kNoErr;
}

StatusCode ParseBinaryInteger(const std::string& text, uint32_t* outValue) {
  uint32_t value = 0;
  if (!ParseDigits(text.data(), text.data() + text.size(), 2, &value)) return kParamErr;
  *outValue = value;
  return kNoErr;
}

// The text is split at its first colon. A second colon lands in the port text and fails the digit
// check there.
StationAddressKind ClassifyStationAddress(const std::string& text) {
  const size_t colon = text.find(':');
  const std::string host = text.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = text.substr(colon + 1);
    // At most five digits keeps std::stoul far inside its range, so it cannot throw. "00080" is
    // accepted as port 80, while "0" and "65536" are rejected.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
      return StationAddressKind::kInvalid;
    const unsigned long value = std::stoul(port);
    if (value < 1 || value > 0xFFFF) return StationAddressKind::kInvalid;
  }
  if (host.empty() || host.size() > 253) return StationAddressKind::kInvalid;
  if (host.find_first_not_of("0123456789.") == std::string::npos) {
    uint8_t quad[4];
    if (!ParseIPv4Text(host.data(), host.size(), quad) || quad[0] == 0 || quad[0] >= 224)
      return StationAddressKind::kInvalid;
    return StationAddressKind::kAddress;
  }
  size_t start = 0;
  for (;;) {
    const size_t dot = host.find('.', start);
    const std::string label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Only a final empty label after a dot ends the walk: "a.b." is a valid name, "a..b" fails on
    // its empty middle label, and ".a" fails on its empty first label.
    if (dot == std::string::npos && label.empty() && start > 0) break;  // one trailing dot: a full name
    // Each label has 1 to 63 characters and no hyphen at either end: "-a" and "a-" fail, "a-b"
    // passes.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return StationAddressKind::kInvalid;
    }
    for (char c : label) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!letter && !(c >= '0' && c <= '9') && c != '-') return StationAddressKind::kInvalid;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return StationAddressKind::kName;
}

bool ParseIPv4AddressText(const std::string& text, uint32_t* outAddress, uint16_t* outPort) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // A zero byte ends the text, as it would for a C string from a file.
  for (const char* p = begin; p < end; ++p) {
    if (*p == '\0') {
      end = p;
      break;
    }
  }
  const char* colon = end;
  // Only the first colon separates the port, so a second colon ends up among the port digits and
  // fails there.
  for (const char* p = begin; p < end; ++p) {
    if (*p == ':') {
      colon = p;
      break;
    }
  }
  uint32_t port = 0;
  if (colon != end) {
    const char* p = colon + 1;
    if (p == end || end - p > 5) return false;
    for (; p < end; ++p) {
      if (*p < '0' || *p > '9') return false;
      port = port * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (port > 0xFFFF) return false;
  }
  uint32_t address = 0;
  const size_t length = static_cast<size_t>(colon - begin);
  // A "0x" or "0b" prefix reads the whole address as one number; length > 2 demands at least one
  // character after the prefix, and ParseDigits rejects anything else.
  if (length > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X' || begin[1] == 'b' || begin[1] == 'B')) {
    uint32_t value = 0;
    unsigned base = (begin[1] == 'x' || begin[1] == 'X') ? 16 : 2;
    if (!ParseDigits(begin + 2, colon, base, &value)) return false;
    // Byte swap from first-part-highest to first-part-lowest: "0x0A000001" gives 0x0100000A, the
    // stored form of 10.0.0.1.
    address = (value >> 24 & 0xFF) | (value >> 8 & 0xFF00) | (value << 8 & 0xFF0000) | (value << 24 & 0xFF000000u);
  } else {
    uint8_t quad[4];
    if (!ParseIPv4Text(begin, length, quad)) return false;
    // The first dotted part goes to the lowest byte, the same layout FormatIPv4Address prints
    // from.
    address = uint32_t(quad[0]) | uint32_t(quad[1]) << 8 | uint32_t(quad[2]) << 16 | uint32_t(quad[3]) << 24;
  }
  *outAddress = address;
  if (outPort != nullptr) *outPort = static_cast<uint16_t>(port);
  return true;
}

bool IsPrivateIPv4Address(uint32_t address) {
  const uint32_t first = address & 0xFF;
  const uint32_t second = address >> 8 & 0xFF;
  if (first == 10) return true;
  if (first == 172 && (second & 0xF0) == 16) return true;
  return first == 192 && second == 168;
}

std::string FormatDuration(uint32_t seconds, uint32_t flags) {
  struct Field {
    uint32_t value;
    char unit;
    uint32_t twoDigitFlag;
  };
  // Days have no two-digit flag (0), so they always print as "%u" and are not capped; hours,
  // minutes and seconds wrap at 24, 60 and 60.
  const Field fields[4] = {
      {seconds / 86400, 'd', 0},
      {seconds / 3600 % 24, 'h', kDurationTwoDigitHours},
      {seconds / 60 % 60, 'm', kDurationTwoDigitMinutes},
      {seconds % 60, 's', kDurationTwoDigitSeconds},
  };
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const Field& field = fields[i];
    if (field.value == 0) {
      if (flags & kDurationSkipZeroFields) continue;
      // Without any skip flag, 60 seconds gives "0:1:0": no days field, then hours, minutes and
      // seconds. With kDurationSkipZeroFields it gives "1".
      if (i == 0) continue;  // no days: no days field
      if (i == 3 && (flags & kDurationSkipZeroSeconds)) continue;
    }
    char part[16];
    std::snprintf(part, sizeof part, (flags & field.twoDigitFlag) ? "%02u" : "%u", field.value);
    if (!text.empty()) text += ':';
    text += part;
    if (flags & kDurationUnitLetters) text += field.unit;
  }
  // The text is empty only when every field was skipped, for example 0 seconds with
  // kDurationSkipZeroFields, which gives "0".
  return text.empty() ? std::string("0") : text;
}

// Keeps ASCII letters, digits, '.' and '-' in their order; "my host_1" becomes "myhost1" and the
// function returns false. The text is replaced only when something was removed.
bool FilterHostNameText(std::u16string& text) {
  std::u16string kept;
  kept.reserve(text.size());
  for (char16_t c : text) {
    bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
              c == u'-';
    if (ok) kept.push_back(c);
  }
  if (kept.size() == text.size()) return true;
  text.swap(kept);
  return false;
}

// Walks from the end through LastCharacter, so pairs count as 4 bytes and lone surrogates as 3:
// 'a', U+00E9 and one surrogate pair give 1 + 2 + 4 = 7.
size_t Utf8LengthOf(const char16_t* text, size_t length) {
  size_t bytes = 0;
  size_t end = length;
  while (end > 0) {
    size_t units = 0, size = 0;
    LastCharacter(text, end, &units, &size);
    bytes += size;
    end -= units;
  }
  return bytes;
}

// Whole characters are removed from the end until the count fits. Taking 'a', U+00E9 and a pair
// with limit 5: 7 > 5 drops the pair (4 bytes, 2 units), 3 fits, and 2 is returned. A limit of 0
// empties the text.
size_t CutTextToUtf8Limit(std::u16string& text, size_t limit) {
  size_t bytes = Utf8LengthOf(text.data(), text.size());
  size_t end = text.size();
  while (bytes > limit && end > 0) {
    size_t units = 0, size = 0;
    LastCharacter(text.data(), end, &units, &size);
    bytes -= size;
    end -= units;
  }
  size_t removed = text.size() - end;
  text.resize(end);
  return removed;
}
