/*
 * Turns user-typed wireless key text into raw key bytes. ParseWepKeyText tries the literal forms
 * in a fixed order: raw characters, bare hexadecimal, quoted, "$"-prefixed hexadecimal and
 * "0x"-prefixed hexadecimal. Unless noDerivation is set, it then falls back to
 * DeriveWepKeyFromPassword, which hashes the phrase plus a fixed 16-byte suffix through three MD5
 * passes. ParseWpaKeyText takes either a pass phrase through WpaPassphraseToKey or 64 hexadecimal
 * digits. ValidateNetworkKey runs one of the two parsers into a buffer it then discards.
 */
#include "basestation/core/NetworkKey.h"

#include <cstring>

#include "basestation/core/Crypto.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes text[first, first + 2 * count) when every character is a digit.
bool DecodeHex(const std::string& text, size_t first, size_t count, std::vector<uint8_t>& out) {
  // The span must end exactly at the end of the text, so trailing characters fail. For example,
  // "0x0102030405" with first 2 and count 5 needs 2 + 10 = 12 characters, which matches its size.
  if (first + 2 * count != text.size()) return false;
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) {
    int high = HexValue(text[first + 2 * i]);
    int low = HexValue(text[first + 2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = uint8_t(high << 4 | low);
  }
  // The swap happens only on success, so out is untouched when any character is not a digit.
  out.swap(bytes);
  return true;
}

// Appended to a WEP pass phrase before hashing, so that the derived key is
// not the plain MD5 chain of the phrase. Assembled at run time rather than
// kept as one literal.
void WepDerivationSuffix(uint8_t out[16]) {
  // Each 8-character half fills 8 of the 16 bytes, every byte XORed with 0x20.
  static const char kHalves[2][9] = {"vntr-wep", "-phrase1"};
  for (int i = 0; i < 8; ++i) {
    out[i] = uint8_t(kHalves[0][i] ^ 0x20);
    out[8 + i] = uint8_t(kHalves[1][i] ^ 0x20);
  }
}

}  // namespace

void DeriveWepKeyFromPassword(const std::string& text, size_t keyLength, std::vector<uint8_t>& outKey) {
  uint8_t suffix[16];
  WepDerivationSuffix(suffix);
  uint8_t digest[16];
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, text.data(), text.size());
  MD5Update(&context, suffix, sizeof suffix);
  MD5Final(digest, &context);
  // Two further MD5 passes run over the digest alone. A 13-byte key then takes the first 13 of the
  // final 16 bytes, and a 5-byte key the first 5.
  for (int round = 0; round < 2; ++round) {
    uint8_t next[16];
    MD5Init(&context);
    MD5Update(&context, digest, sizeof digest);
    MD5Final(next, &context);
    std::memcpy(digest, next, sizeof digest);
  }
  if (keyLength > sizeof digest) keyLength = sizeof digest;
  outKey.assign(digest, digest + keyLength);
}

StatusCode ParseWepKeyText(const std::string& text, uint32_t kind, std::vector<uint8_t>& outKey,
                           bool noDerivation) {
  size_t keyLength;
  if (kind == kWepKeyKind40) {
    keyLength = 5;
  } else if (kind == kWepKeyKind128) {
    keyLength = 13;
  } else {
    return kParamErr;
  }
  const size_t n = text.size();
  if (n == 0 || n > kMaxKeyTextBytes) return kBadKeyTextErr;

  // Checked first, so 5 characters for a 40-bit key are used as bytes even when they are all hex
  // digits or start and end with quotes.
  if (n == keyLength) {
    outKey.assign(text.begin(), text.end());
    return kNoErr;
  }
  // For a 40-bit key, 10 characters that are not all hex match no later length (7, 11 or 12) and
  // fall through to derivation.
  if (n == 2 * keyLength && DecodeHex(text, 0, keyLength, outKey)) return kNoErr;
  if (n == keyLength + 2 && text.front() == '"' && text.back() == '"') {
    outKey.assign(text.begin() + 1, text.end() - 1);
    return kNoErr;
  }
  if (n == 2 * keyLength + 1 && text[0] == '$' && DecodeHex(text, 1, keyLength, outKey)) {
    return kNoErr;
  }
  if (n == 2 * keyLength + 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      DecodeHex(text, 2, keyLength, outKey)) {
    return kNoErr;
  }
  if (noDerivation) {
    outKey.clear();
    return kBadKeyTextErr;
  }
  DeriveWepKeyFromPassword(text, keyLength, outKey);
  return kNoErr;
}

StatusCode ParseWpaKeyText(const std::string& text, const std::string& networkName,
                           std::vector<uint8_t>& outKey) {
  const size_t n = text.size();
  if (n >= 8 && n <= 63) {
    uint8_t key[32];
    // Network names longer than 32 bytes are cut to their first 32 bytes for the salt.
    size_t saltLength = networkName.size() < 32 ? networkName.size() : 32;
    WpaPassphraseToKey(text.data(), n, networkName.data(), saltLength, key);
    outKey.assign(key, key + sizeof key);
    return kNoErr;
  }
  // A 64-character text that is not all hex is refused rather than hashed, since pass phrases stop
  // at 63 characters.
  if (n == 64 && DecodeHex(text, 0, 32, outKey)) return kNoErr;
  return kBadKeyTextErr;
}

bool ValidateNetworkKey(uint32_t keyKind, const std::string& text, bool noDerivation) {
  std::vector<uint8_t> key;
  if (keyKind == kWepKeyKind40 || keyKind == kWepKeyKind128) {
    return ParseWepKeyText(text, keyKind, key, noDerivation) == kNoErr;
  }
  return ParseWpaKeyText(text, std::string(), key) == kNoErr;
}
