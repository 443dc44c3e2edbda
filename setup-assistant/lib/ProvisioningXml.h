#pragma once
// The wireless profile document handed to Windows' provisioning service:
// which authentication and encryption texts a network gets, and the
// document itself. Keys go in as hexadecimal digits: raw key bytes below
// 0x20 (NUL included) cannot be carried by XML at all, and a key that
// cannot be written is reported, never replaced by another.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/StatusCode.h"

// The platform's namespace for wireless profile documents.
extern const char16_t kWirelessProfileNamespace[];

struct ProvisioningTexts {
  std::u16string authentication = u"Open";
  std::u16string encryption = u"None";
  std::u16string keyIndexElement;    // empty, or the whole element
  std::u16string networkKeyElement;  // empty, or the whole element
  bool keyNeeded = false;            // a WEP network (shared or with WEP privacy)
  bool wpa = false;
};

// Texts for a network of this authentication mode and privacy with this
// key. kWzcErrBadData when a WEP key is needed and the key is not one that
// WEP has: 5 or 13 bytes (written as 10 or 26 hexadecimal digits), or 10 or
// 26 bytes that already are hexadecimal digits.
StatusCode BuildProvisioningTexts(uint32_t authenticationMode, uint32_t privacy, const uint8_t* key,
                                  size_t keyLength, ProvisioningTexts* out);

// Every character of the name as a hexadecimal character reference (a pair
// of UTF-16 halves as one reference). kWzcErrBadData when the name holds a
// character that XML cannot carry (controls other than tab, line feed and
// carriage return; unpaired halves; U+FFFE, U+FFFF).
StatusCode EscapeNetworkNameForXml(const std::u16string& name, std::u16string* out);

// The whole document, on one line. Fails as the escaping does.
StatusCode BuildProvisioningXml(const std::u16string& networkName, const ProvisioningTexts& texts,
                                std::u16string* out);
