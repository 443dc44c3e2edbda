#pragma once
// Key texts typed by the user into wireless keys: WEP keys (as characters,
// hexadecimal, quoted, "$" or "0x" prefixed, or a pass phrase) and WPA keys
// (a pass phrase or 64 hexadecimal digits).
#include <cstdint>
#include <string>
#include <vector>

#include "common/StatusCode.h"

enum : uint32_t {
  kWepKeyKind40 = 1,   // 5-byte key
  kWepKeyKind128 = 2,  // 13-byte key
};

// Key text that fits none of the accepted forms (or is empty).
enum : StatusCode { kBadKeyTextErr = kMalformedErr };

// The longest key text taken, in bytes. The wizard's fields hold 64
// characters; anything longer did not come from them and is refused rather
// than hashed.
enum : size_t { kMaxKeyTextBytes = 256 };

// WEP key of kind 1 or 2 from its text. Text that matches no literal form is
// taken as a pass phrase and hashed into a key, unless noDerivation is set,
// in which case it fails (and outKey is emptied). Empty and over-long texts
// fail.
StatusCode ParseWepKeyText(const std::string& text, uint32_t kind, std::vector<uint8_t>& outKey,
                           bool noDerivation);

// The 5- or 13-byte WEP key that a pass phrase stands for.
void DeriveWepKeyFromPassword(const std::string& text, size_t keyLength, std::vector<uint8_t>& outKey);

// 32-byte WPA key: 8 to 63 characters are a pass phrase salted with the
// network name (at most 32 bytes of it are used); 64 hexadecimal digits are
// the key itself.
StatusCode ParseWpaKeyText(const std::string& text, const std::string& networkName,
                           std::vector<uint8_t>& outKey);

// True when the text (UTF-8) is a valid key: kinds 1 and 2 are WEP (with or
// without pass-phrase derivation), any other kind WPA, checked without a
// network name since only the form matters.
bool ValidateNetworkKey(uint32_t keyKind, const std::string& text, bool noDerivation);
