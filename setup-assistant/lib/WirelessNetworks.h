#pragma once
// The wizard's own view of wireless networks: one visible network from a
// scan, and one preferred-network profile, with the conversions between
// them and the wireless service's entries. Text is UTF-16 (char16_t here;
// the Win32 side reads it as wchar_t).
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/StatusCode.h"
#include "setup-assistant/lib/WzcLayout.h"

// Encryption status (privacy) values.
enum : uint32_t {
  kWzcPrivacyWep = 0,
  kWzcPrivacyNone = 1,
  kWzcPrivacyTkip = 4,
  kWzcPrivacyAes = 6,
};
// Authentication modes.
enum : uint32_t {
  kWzcAuthOpen = 0,
  kWzcAuthShared = 1,
  kWzcAuthWpa = 3,
  kWzcAuthWpaPsk = 4,
  kWzcAuthWpa2 = 6,
  kWzcAuthWpa2Psk = 7,
};

// One visible network.
struct WirelessNetworkEntry {
  uint32_t privacy;
  int32_t rssi;
  uint32_t infrastructureMode;  // 1: an access point's network
  uint32_t authenticationMode;
  uint8_t bssid[6];
  char16_t ssid[33];
  uint32_t reserved;
};

// One preferred-network profile as the rest of the wizard sees it.
struct WLAN_PROFILE {
  uint32_t Length;  // 136
  uint32_t dwCtlFlags;
  uint32_t Privacy;
  int32_t Rssi;
  uint32_t InfrastructureMode;
  uint32_t AuthenticationMode;
  uint32_t KeyIndex;
  uint32_t KeyLength;
  uint8_t KeyMaterial[32];
  uint8_t MacAddress[6];
  char16_t Ssid[33];
};
static_assert(sizeof(WLAN_PROFILE) == 136, "a profile is 136 bytes");

const uint32_t kWlanProfileSize = sizeof(WLAN_PROFILE);

// A scanned entry as a visible network. The name is empty when the entry's
// SSID length is not 1 to 32; `ssidValid` says which.
WirelessNetworkEntry MapToNetworkEntry(const WzcConfigEntry& entry, bool* ssidValid);

// Entry -> profile. kWzcErrNotLoaded (the layer's status for this case)
// when the entry's KeyLength is above 32; the profile is untouched then.
StatusCode MapToNetworkProfile(const WzcConfigEntry& entry, WLAN_PROFILE* profile);
// Profile -> entry fields. kWzcErrNotLoaded when KeyLength is above 32;
// kWzcErrBadArgument when the name is empty or longer than 32 bytes in
// UTF-8 (a name cut short would name another network).
StatusCode MapFromNetworkProfile(const WLAN_PROFILE& profile, WzcConfigEntry* entry);

// Name as UTF-16 into a 33-character field, cut at 32 and terminated.
void CopyNetworkName(const std::u16string& name, char16_t (&field)[33]);
std::u16string NetworkName(const char16_t (&field)[33]);
