// Decimal, hexadecimal and MAC-address parsers and bounded text helpers.
#include "basestation/core/TextParsers.h"

#include <cstdio>
#include <cstring>

namespace {

// Matches the same six characters as isspace in the C locale, without depending on the current
// locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The end of the text: the given length or the first zero byte.
const char* TextEnd(const char* text, size_t length) { return text + TextLengthBounded(text, length); }

}  // namespace

// Example: "-5" reads value 5, and 0u - 5 wraps to the 32-bit pattern of -5. A lone "-" or a text
// with no digits gives 0.
int32_t ParseDecimalInteger(const char* text, size_t length) {
  if (text == nullptr) return 0;
  const char* p = text;
  const char* end = TextEnd(text, length);
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  uint32_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

bool ParseHexBytes(const char* text, size_t length, size_t capacity, uint8_t* outBytes,
                   size_t* outCount, const char** outEnd, size_t* outRest) {
  const char* p = text;
  // With a null text, end equals p, so nothing is read and the result is true with a count of 0.
  const char* end = text != nullptr ? TextEnd(text, length) : text;
  size_t stored = 0;
  bool whole = true;
  while (p < end && IsSpace(*p)) ++p;
  while (p < end) {
    int high = HexValue(p[0]);
    // A last digit with no partner gets low -1. Example: "0a1" stores 0x0A, then stops at "1" with
    // false, end at "1" and rest 1.
    int low = p + 1 < end ? HexValue(p[1]) : -1;
    if (high < 0 || low < 0) {
      whole = false;
      break;
    }
    // The cursor advances past bytes that do not fit, so the count stays at most capacity while
    // end and rest describe the whole text.
    if (stored < capacity && outBytes != nullptr) outBytes[stored++] = static_cast<uint8_t>(high << 4 | low);
    p += 2;
  }
  if (outCount != nullptr) *outCount = stored;
  if (outEnd != nullptr) *outEnd = p;
  if (outRest != nullptr) *outRest = static_cast<size_t>(end - p);
  return whole;
}

bool ParseMacAddress(const char* text, size_t length, uint8_t outMac[6], const char** outEnd,
                     size_t* outRest) {
  if (text == nullptr) return false;
  const char* p = text;
  const char* end = TextEnd(text, length);
  while (p < end && IsSpace(*p)) ++p;
  uint8_t digits[12];
  int found = 0;
  // Separators are skipped without being counted and may repeat. The loop stops right after the
  // twelfth digit, so any text after it is left for the caller.
  while (p < end && found < 12) {
    int v = HexValue(*p);
    if (v >= 0) {
      digits[found++] = static_cast<uint8_t>(v);
    } else if (*p != ':' && *p != '-' && *p != ' ') {
      break;
    }
    ++p;
  }
  if (found < 12) return false;
  for (int i = 0; i < 6; ++i) outMac[i] = static_cast<uint8_t>(digits[2 * i] << 4 | digits[2 * i + 1]);
  if (outEnd != nullptr) *outEnd = p;
  if (outRest != nullptr) *outRest = static_cast<size_t>(end - p);
  return true;
}

void FormatMacAddress(const uint8_t mac[6], char out[kMacTextSize]) {
  // Seventeen characters plus the terminator fill the 18 bytes.
  std::snprintf(out, kMacTextSize, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                mac[5]);
}

size_t TextLengthBounded(const char* text, size_t maximum) {
  if (text == nullptr) return 0;
  size_t n = 0;
  while (n < maximum && text[n] != '\0') ++n;
  return n;
}

size_t CopyTextBounded(char* destination, const char* source, size_t size) {
  size_t full = std::strlen(source);
  if (size != 0) {
    // Example: size 4 and "hello" copy "hel" plus the zero byte and return 5.
    size_t n = full < size - 1 ? full : size - 1;
    std::memcpy(destination, source, n);
    destination[n] = '\0';
  }
  return full;
}

bool ParseIPv4Text(const char* text, size_t length, uint8_t out[4]) {
  if (text == nullptr) return false;
  uint8_t parts[4];
  size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= length || text[i] != '.') return false;
      ++i;
    }
    uint32_t value = 0;
    size_t digits = 0;
    // With at most three digits per part, "1234.5.6.7" fails because a dot is required where the
    // fourth digit stands. "256" passes the digit limit but fails the 255 check.
    while (i < length && digits < 3 && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + uint32_t(text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    parts[part] = uint8_t(value);
  }
  // Any character after the fourth part, such as a trailing dot, fails the whole text. out is
  // written only on success.
  if (i != length) return false;
  for (int part = 0; part < 4; ++part) out[part] = parts[part];
  return true;
}
