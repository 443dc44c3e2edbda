/*
 * Builds the wireless profile document for the provisioning service. BuildProvisioningTexts turns
 * the authentication mode, privacy and key into the authentication and encryption texts and the
 * ready-made key elements. BuildProvisioningXml then escapes the network name through
 * EscapeNetworkNameForXml and joins everything in a fixed element order. Element supplies the
 * wp-prefixed tags for both steps. Each step writes its result only on success.
 */
#include "setup-assistant/lib/ProvisioningXml.h"

#include "setup-assistant/lib/WirelessNetworks.h"
#include "setup-assistant/lib/WzcLayout.h"

const char16_t kWirelessProfileNamespace[] = u"http://www.microsoft.com/provisioning/WirelessProfile";

namespace {

const char16_t kHexDigits[] = u"0123456789abcdef";

// Digits are gathered least significant first and emitted reversed, with no padding. The do-while
// makes 0 give "0", and 0x1F600 gives "1f600". Eight slots hold any uint32_t.
void AppendHex(std::u16string& out, uint32_t value) {
  char16_t digits[8];
  int n = 0;
  do {
    digits[n++] = kHexDigits[value & 0xF];
    value >>= 4;
  } while (value);
  while (n) out.push_back(digits[--n]);
}

// Two lower-case digits per byte: 0x0A becomes "0a".
std::u16string KeyAsHexDigits(const uint8_t* key, size_t length) {
  std::u16string out;
  for (size_t i = 0; i < length; ++i) {
    out.push_back(kHexDigits[key[i] >> 4]);
    out.push_back(kHexDigits[key[i] & 0xF]);
  }
  return out;
}

bool IsHexDigit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Accepts tab, line feed, carriage return and the ranges XML 1.0 allows for characters. Surrogate
// halves and U+FFFE and U+FFFF are rejected.
bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The content goes in unescaped; callers pass fixed text, digits or an already escaped name.
std::u16string Element(const char16_t* name, const std::u16string& content) {
  return std::u16string(u"<wp:") + name + u">" + content + u"</wp:" + name + u">";
}

}  // namespace

StatusCode BuildProvisioningTexts(uint32_t authenticationMode, uint32_t privacy, const uint8_t* key,
                                  size_t keyLength, ProvisioningTexts* out) {
  // Starts from the defaults Open and None with no key elements, so a mode that matches neither
  // branch yields an open network.
  ProvisioningTexts t;
  // A null key is accepted only with length 0, and then no digit is read.
  if (keyLength && !key) return kWzcErrBadArgument;
  // All four WPA modes get the PSK texts, WPA2 with AES and WPA with TKIP. The key length is not
  // limited: each byte becomes two digits, so a 32-byte key gives 64.
  if (authenticationMode == kWzcAuthWpa || authenticationMode == kWzcAuthWpaPsk ||
      authenticationMode == kWzcAuthWpa2 || authenticationMode == kWzcAuthWpa2Psk) {
    bool wpa2 = authenticationMode == kWzcAuthWpa2 || authenticationMode == kWzcAuthWpa2Psk;
    t.wpa = true;
    t.authentication = wpa2 ? u"WPA2PSK" : u"WPAPSK";
    t.encryption = wpa2 ? u"AES" : u"TKIP";
    t.networkKeyElement = Element(u"networkKey", KeyAsHexDigits(key, keyLength));
  } else if (authenticationMode == kWzcAuthShared || privacy == kWzcPrivacyWep) {
    t.keyNeeded = true;
    std::u16string digits;
    // 5 or 13 bytes are raw key bytes, written as hex. 10 or 26 bytes must already be digits and
    // are copied with their case kept.
    if (keyLength == 5 || keyLength == 13) {
      digits = KeyAsHexDigits(key, keyLength);
    } else if (keyLength == 10 || keyLength == 26) {
      for (size_t i = 0; i < keyLength; ++i) {
        if (!IsHexDigit(key[i])) return kWzcErrBadData;
        digits.push_back(static_cast<char16_t>(key[i]));
      }
    } else {
      return kWzcErrBadData;
    }
    t.authentication = u"Shared";
    t.encryption = u"WEP";
    // The key index is always 1.
    t.keyIndexElement = Element(u"keyIndex", u"1");
    t.networkKeyElement = Element(u"networkKey", digits);
  }
  *out = t;
  return kNoErr;
}

StatusCode EscapeNetworkNameForXml(const std::u16string& name, std::u16string* out) {
  std::u16string escaped;
  // Every character is escaped, plain letters too: "AB" becomes "&#x41;&#x42;".
  for (size_t i = 0; i < name.size(); ++i) {
    char32_t c = name[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
        name[i + 1] <= 0xDFFF) {
      // A valid pair is joined into one code point: D83D DE00 gives 0x1F600, written "&#x1f600;".
      // An unpaired half stays in the surrogate range and is refused below.
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
    }
    if (!IsXmlCharacter(c)) return kWzcErrBadData;
    escaped += u"&#x";
    AppendHex(escaped, c);
    escaped += u";";
  }
  *out = escaped;
  return kNoErr;
}

StatusCode BuildProvisioningXml(const std::u16string& networkName, const ProvisioningTexts& t,
                                std::u16string* out) {
  std::u16string ssid;
  StatusCode status = EscapeNetworkNameForXml(networkName, &ssid);
  // An escaping failure is passed on unchanged and leaves *out untouched.
  if (status) return status;
  std::u16string doc = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The default namespace and the wp prefix are both bound to the same namespace, so the prefixed
  // elements belong to it.
  doc += u"<wp:WirelessProfile xmlns=\"";
  doc += kWirelessProfileNamespace;
  doc += u"\" xmlns:wp=\"";
  doc += kWirelessProfileNamespace;
  doc += u"\">";
  doc += Element(u"version", u"1");
  doc += Element(u"ssid", ssid);
  doc += Element(u"connectionType", u"ESS");
  doc += Element(u"authentication", t.authentication);
  doc += Element(u"encryption", t.encryption);
  // For an open network both key strings are empty and add nothing to the document.
  doc += t.keyIndexElement;
  doc += t.networkKeyElement;
  doc += Element(u"keyProvidedAutomatically", u"false");
  doc += Element(u"IEEE802.1XEnabled", u"false");
  doc += u"</wp:WirelessProfile>";
  *out = doc;
  return kNoErr;
}
