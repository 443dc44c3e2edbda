// Reading a station's DNS-SD service text into its record.
#include "basestation/core/ServiceText.h"

#include <cstring>

#include "basestation/core/BaseStation.h"
#include "basestation/core/TextParsers.h"

StatusCode ParsePropertyAssignments(const char* text, size_t length, char* value, size_t capacity,
                                    PropertyAssignment* out, const char** outRest, size_t* outRestLength) {
  if (text == nullptr) length = 0;
  const char* const end = text + length;
  auto setRest = [&](const char* rest) {
    if (outRest) *outRest = rest;
    if (outRestLength) *outRestLength = static_cast<size_t>(end - rest);
  };
  if (length == 0) {
    setRest(text);
    return kServiceTextEndErr;
  }
  // The key ends at the pair's "=": one before the next "," (keys carry no
  // escapes), so that a pair without one is not read into the next pair.
  const char* comma = static_cast<const char*>(std::memchr(text, ',', length));
  const char* pairEnd = comma ? comma : end;
  const char* equals = static_cast<const char*>(std::memchr(text, '=', static_cast<size_t>(pairEnd - text)));
  if (equals == nullptr) {
    setRest(comma ? comma + 1 : end);
    return kServiceTextNoEqualsErr;
  }
  if (equals - text != 4) {
    setRest(equals + 1);
    return kServiceTextBadKeyErr;
  }
  PropertyAssignment pair;
  pair.code = PropertyCodeFromText(text);
  const char* p = equals + 1;
  while (p < end && *p != ',') {
    if (*p == '\\') {
      if (++p == end) {
        setRest(end);
        return kServiceTextBadEscapeErr;
      }
    }
    if (pair.storedLength < capacity) value[pair.storedLength++] = *p;
    ++pair.fullLength;
    ++p;
  }
  if (p < end) ++p;  // the ","
  setRest(p);
  if (out) *out = pair;
  return kNoErr;
}

namespace {

// Decimal with an optional sign, as the station writes it; false when no
// digit follows. Wraps modulo 2^32 like the member it lands in.
bool ReadDecimal(const char* text, uint32_t* out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  uint32_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<uint32_t>(*p - '0');
  *out = negative ? 0u - v : v;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal with an optional "0x"; false when no digit follows.
bool ReadHex(const char* text, uint32_t* out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
  if (HexDigit(*p) < 0) return false;
  uint32_t v = 0;
  for (int d; (d = HexDigit(*p)) >= 0; ++p) v = (v << 4) | static_cast<uint32_t>(d);
  *out = v;
  return true;
}

void ReadMac(const char* text, size_t length, uint8_t member[6]) {
  uint8_t mac[6];
  if (ParseMacAddress(text, length, mac, nullptr, nullptr)) std::memcpy(member, mac, sizeof(mac));
}

}  // namespace

StatusCode BaseStation::ParseServiceText(const char* text, size_t length) {
  // One byte more than the parser may fill, for the terminator that the
  // number and text readers rely on.
  char value[kServiceTextValueCapacity + 1];
  const char* rest = text;
  size_t restLength = length;
  StatusCode skipped = kNoErr;
  for (;;) {
    PropertyAssignment pair;
    StatusCode status =
        ParsePropertyAssignments(rest, restLength, value, kServiceTextValueCapacity, &pair, &rest, &restLength);
    if (status == kServiceTextEndErr) return skipped;
    // A pair without "=" is skipped: the pairs after it are sound.
    if (status == kServiceTextNoEqualsErr) {
      if (skipped == kNoErr) skipped = status;
      continue;
    }
    if (status != kNoErr) return status;
    value[pair.storedLength] = '\0';
    uint32_t number;
    switch (pair.code) {
      case FourCC("syAP"):
        if (ReadDecimal(value, &number)) syAP = number;
        break;
      case FourCC("syDs"):
        // Up to a NUL inside the value, as every text member is stored.
        syDs.assign(value, std::strlen(value));
        break;
      case FourCC("syFl"):
        if (ReadHex(value, &number)) m_serviceFlags = static_cast<uint16_t>(m_serviceFlags | number);
        break;
      case FourCC("raMA"):
        ReadMac(value, pair.storedLength, m_radioMac);
        break;
      case FourCC("laMA"):
        ReadMac(value, pair.storedLength, m_lanMac);
        break;
      case FourCC("waMA"):
        ReadMac(value, pair.storedLength, m_wanMac);
        break;
      default:
        break;
    }
  }
}
