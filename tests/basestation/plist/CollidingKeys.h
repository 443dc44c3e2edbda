#pragma once
// Dictionary keys crafted against the property-list hash, for the tests and
// the benchmark.
#include <cstddef>
#include <string>
#include <vector>

// Up to 65536 keys of 64 characters that share all 32 bits of the FNV-1 hash,
// as anyone can make them: the two texts of each pair take the hash from the
// state the earlier pairs leave to one same state, so every choice of one
// text per pair ends on the same hash.
inline std::vector<std::string> KeysSharingTheWholeHash(size_t count) {
  static const char* const kPairs[16][2] = {
      {"36bf", "aqIr"},
      {"pNts", "l7hz"},
      {"o4rX", "sMJQ"},
      {"D2oQ", "hCYV"},
      {"C1lA", "oBxJ"},
      {"5YMf", "GdlJ"},
      {"yqkS", "Asga"},
      {"I3XI", "eDlN"},
      {"7JPo", "oTxa"},
      {"S4Um", "OC3t"},
      {"2GgK", "JekY"},
      {"ouZZ", "16uF"},
      {"A9Vu", "m6rN"},
      {"r2UH", "nM3Q"},
      {"M3LM", "aDPr"},
      {"kvoG", "97Nk"},
  };
  std::vector<std::string> keys;
  for (size_t i = 0; i < count; ++i) {
    std::string key;
    for (size_t pair = 0; pair < 16; ++pair) key += kPairs[pair][(i >> pair) & 1];
    keys.push_back(key);
  }
  return keys;
}
