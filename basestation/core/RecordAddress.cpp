/*
 * Converts numeric address text to the record's socket-address bytes and back. ParseNumericAddress
 * picks IPv4 or IPv6 by where the first colon lies and parses the address with ParseIPv4Text or
 * the local ParseIPv6, plus an optional decimal port and scope. It writes the family in host order
 * at offset 0 and the port in network order at offset 2. The address goes at offset 4 for IPv4, or
 * at 8 with the scope at 24 for IPv6. FormatStoredSockAddr and the three accessors read the same
 * offsets back, so that layout must stay the same in both directions.
 */
#include "basestation/core/RecordAddress.h"

#include "basestation/core/TextParsers.h"

#include <cstdio>
#include <cstring>

#include "basestation/core/BaseStation.h"

namespace {

// The family is kept in host byte order, as the Windows socket structures hold it; the port is
// written byte by byte in network order instead.
uint16_t ReadHostU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void WriteHostU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Empty ranges, non-digits and more than ten digits fail. Ten digits always fit the 64-bit
// accumulator, so "99999" with limit 65535 is refused by the comparison and never wraps.
bool ParseDecimal(const std::string& text, size_t first, size_t last, uint32_t limit, uint32_t* out) {
  if (first >= last || last - first > 10) return false;
  uint64_t value = 0;
  for (size_t i = first; i < last; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + uint32_t(text[i] - '0');
  }
  if (value > limit) return false;
  *out = uint32_t(value);
  return true;
}

bool ParseIPv4(const std::string& text, size_t first, size_t last, uint8_t out[4]) {
  return first <= last && last <= text.size() && ParseIPv4Text(text.data() + first, last - first, out);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RFC 4291 text forms, including "::" and a trailing dotted IPv4 part.
bool ParseIPv6(const std::string& text, size_t first, size_t last, uint8_t out[16]) {
  // words collects groups in text order; gap counts the groups read before "::", or is -1 with
  // none. Trace "fe80::1": words {fe80, 1} and gap 1, so full[0] is fe80 and full[7] is 1.
  uint16_t words[8] = {};
  int count = 0;
  int gap = -1;
  size_t i = first;
  // Only a leading "::" may start with a colon; a lone leading ":" is refused.
  if (last - first >= 2 && text[i] == ':' && text[i + 1] == ':') {
    gap = 0;
    i += 2;
  } else if (i < last && text[i] == ':') {
    return false;
  }
  while (i < last) {
    if (count >= 8) return false;
    size_t end = i;
    while (end < last && text[end] != ':' && text[end] != '.') ++end;
    // A dot makes the rest of the range a dotted IPv4 tail that fills two words, so more than six
    // words before it leaves no room.
    if (end < last && text[end] == '.') {
      if (count > 6) return false;
      uint8_t v4[4];
      if (!ParseIPv4(text, i, last, v4)) return false;
      words[count++] = uint16_t(v4[0] << 8 | v4[1]);
      words[count++] = uint16_t(v4[2] << 8 | v4[3]);
      i = last;
      break;
    }
    if (end == i || end - i > 4) return false;
    uint16_t value = 0;
    for (size_t k = i; k < end; ++k) {
      int d = HexDigit(text[k]);
      if (d < 0) return false;
      value = uint16_t(value << 4 | d);
    }
    words[count++] = value;
    if (end == last) {
      i = last;
      break;
    }
    // end is at ':'
    if (end + 1 < last && text[end + 1] == ':') {
      // A second "::" would be ambiguous.
      if (gap >= 0) return false;
      gap = count;
      i = end + 2;
    } else {
      // A single ":" as the last character would leave an empty group.
      if (end + 1 == last) return false;
      i = end + 1;
    }
  }
  uint16_t full[8] = {};
  if (gap >= 0) {
    // "::" must stand for at least one zero word, so eight groups with a gap fail; the tail is
    // right-aligned and the middle stays zero.
    if (count >= 8) return false;
    int tail = count - gap;
    for (int k = 0; k < gap; ++k) full[k] = words[k];
    for (int k = 0; k < tail; ++k) full[8 - tail + k] = words[gap + k];
  } else {
    if (count != 8) return false;
    for (int k = 0; k < 8; ++k) full[k] = words[k];
  }
  for (int k = 0; k < 8; ++k) {
    out[2 * k] = uint8_t(full[k] >> 8);
    out[2 * k + 1] = uint8_t(full[k]);
  }
  return true;
}

std::string FormatIPv6(const uint8_t* a) {
  uint16_t w[8];
  for (int k = 0; k < 8; ++k) w[k] = uint16_t(a[2 * k] << 8 | a[2 * k + 1]);
  bool mapped = true;
  for (int k = 0; k < 5; ++k) mapped = mapped && w[k] == 0;
  mapped = mapped && w[5] == 0xFFFF;
  char buf[64];
  if (mapped) {
    std::snprintf(buf, sizeof buf, "::ffff:%u.%u.%u.%u", a[12], a[13], a[14], a[15]);
    return buf;
  }
  // The longest run of two or more zero words becomes "::".
  int bestStart = -1, bestLength = 0;
  // Only a strictly longer run replaces the best one, so ties keep the first: 2001:db8:0:0:1:0:0:1
  // becomes "2001:db8::1:0:0:1".
  for (int k = 0; k < 8;) {
    if (w[k] != 0) {
      ++k;
      continue;
    }
    int start = k;
    while (k < 8 && w[k] == 0) ++k;
    if (k - start > bestLength) {
      bestStart = start;
      bestLength = k - start;
    }
  }
  if (bestLength < 2) bestStart = -1;
  std::string text;
  for (int k = 0; k < 8; ++k) {
    if (k == bestStart) {
      text += "::";
      // Jumps to the run's last word; the loop's ++k then lands just after it.
      k += bestLength - 1;
      continue;
    }
    // No separator follows "::", which already ends in a colon.
    if (!text.empty() && text.back() != ':') text += ':';
    std::snprintf(buf, sizeof buf, "%x", w[k]);
    text += buf;
  }
  return text;
}

}  // namespace

uint16_t StoredSockAddrFamily(const uint8_t* storage) { return ReadHostU16(storage); }

uint16_t StoredSockAddrPort(const uint8_t* storage) {
  return uint16_t(storage[2] << 8 | storage[3]);
}

void SetStoredSockAddrPort(uint8_t* storage, uint16_t port) {
  storage[2] = uint8_t(port >> 8);
  storage[3] = uint8_t(port);
}

bool ParseNumericAddress(const std::string& text, uint8_t* storage, size_t* outLength) {
  if (text.empty() || text.size() >= kAddressStorageSize) return false;
  size_t colon = text.find(':');
  bool v6 = colon != std::string::npos && colon < 6;
  if (!v6) {
    size_t last = colon == std::string::npos ? text.size() : colon;
    uint8_t a[4];
    if (!ParseIPv4(text, 0, last, a)) return false;
    uint32_t port = 0;
    if (colon != std::string::npos && !ParseDecimal(text, colon + 1, text.size(), 65535, &port)) {
      return false;
    }
    std::memset(storage, 0, kSockAddrIPv4Size);
    WriteHostU16(storage, kAddressFamilyIPv4);
    SetStoredSockAddrPort(storage, uint16_t(port));
    std::memcpy(storage + 4, a, 4);
    *outLength = kSockAddrIPv4Size;
    return true;
  }
  size_t first = 0, last = text.size();
  uint32_t port = 0;
  // Only the bracketed form carries a port; anything after "]" must be ":" followed by a decimal
  // port.
  if (text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos) return false;
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':' ||
          !ParseDecimal(text, close + 2, text.size(), 65535, &port)) {
        return false;
      }
    }
    first = 1;
    last = close;
  }
  uint32_t scope = 0;
  // The scope follows "%" inside the address part and is stored in host byte order at offset 24.
  size_t percent = text.find('%', first);
  if (percent != std::string::npos && percent < last) {
    if (!ParseDecimal(text, percent + 1, last, 0xFFFFFFFFu, &scope)) return false;
    last = percent;
  }
  uint8_t a[16];
  if (!ParseIPv6(text, first, last, a)) return false;
  std::memset(storage, 0, kSockAddrIPv6Size);
  WriteHostU16(storage, kAddressFamilyIPv6);
  SetStoredSockAddrPort(storage, uint16_t(port));
  std::memcpy(storage + 8, a, 16);
  std::memcpy(storage + 24, &scope, 4);
  *outLength = kSockAddrIPv6Size;
  return true;
}

bool FormatStoredSockAddr(const uint8_t* storage, bool withPort, std::string* out) {
  uint16_t family = StoredSockAddrFamily(storage);
  uint16_t port = StoredSockAddrPort(storage);
  char buf[96];
  if (family == kAddressFamilyIPv4) {
    const uint8_t* a = storage + 4;
    // A port of 0 counts as no port, so it is never printed.
    if (withPort && port != 0) {
      std::snprintf(buf, sizeof buf, "%u.%u.%u.%u:%u", a[0], a[1], a[2], a[3], port);
    } else {
      std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    }
    *out = buf;
    return true;
  }
  if (family == kAddressFamilyIPv6) {
    std::string text = FormatIPv6(storage + 8);
    uint32_t scope;
    std::memcpy(&scope, storage + 24, 4);
    if (scope != 0) {
      std::snprintf(buf, sizeof buf, "%%%u", scope);
      text += buf;
    }
    if (withPort && port != 0) {
      std::snprintf(buf, sizeof buf, "]:%u", port);
      text = "[" + text + buf;
    }
    *out = text;
    return true;
  }
  return false;
}
