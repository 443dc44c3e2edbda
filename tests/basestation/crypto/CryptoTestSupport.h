/*
 * Converts between hex text and byte vectors, makes seeded random bytes, and runs a body of checks
 * under each AES path the machine offers. FromHex builds inputs and expected values from vector
 * text, and ToHex turns results back so that a failure prints readable hex. OnEachAESWay forces
 * the table path off again when it returns.
 */
#pragma once
// Small helpers shared by the crypto tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "basestation/core/Crypto.h"

using Bytes = std::vector<uint8_t>;

// Spaces are skipped so that long vectors can be split into groups for reading. Any other non-hex
// character, or an odd count of digits, throws std::invalid_argument.
inline Bytes FromHex(const std::string& hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("bad hex digit");
  };
  Bytes out;
  int high = -1;
  for (char c : hex) {
    if (c == ' ') continue;
    int v = nibble(c);
    if (high < 0) {
      high = v;
    } else {
      out.push_back(uint8_t(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex length");
  return out;
}

inline std::string ToHex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}
inline std::string ToHex(const Bytes& b) { return ToHex(b.data(), b.size()); }

inline Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes RandomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

// Runs the checks once on each way AES can run on this machine: the
// processor's AES instructions, where it has them, and the tables.
template <typename Checks>
void OnEachAESWay(Checks checks) {
  for (bool tables : {false, true}) {
    // Without the instructions, only the table pass runs, so the checks still run once.
    if (!tables && !AESInstructionsAvailable()) continue;
    AESForceTables(tables);
    EXPECT_EQ(AESUsesInstructions(), !tables);
    SCOPED_TRACE(tables ? "on the tables" : "on the AES instructions");
    checks();
  }
  AESForceTables(false);
}
