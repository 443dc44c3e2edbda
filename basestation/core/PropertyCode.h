#pragma once
// Four-character property codes: the four bytes read big-endian as one u32,
// so that "syNm" is 0x73794E6D and codes compare as numbers.
#include <cstdint>
#include <string>

typedef uint32_t PropertyCode;

constexpr PropertyCode FourCC(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// The four characters of a code, most significant byte first. A zero byte is
// kept as it is, so the text may hold a NUL.
inline std::string PropertyCodeText(PropertyCode code) {
  std::string text(4, '\0');
  text[0] = char(code >> 24);
  text[1] = char(code >> 16);
  text[2] = char(code >> 8);
  text[3] = char(code);
  return text;
}

// The code spelled by the first four characters of a text.
inline PropertyCode PropertyCodeFromText(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}
