/*
 * Converts the wireless service's config entries into the wizard's scan entries and WLAN_PROFILE
 * records, and profiles back into entries, copying the numeric fields one to one. Names pass
 * through CopyNetworkName and NetworkName, which keep a 33-slot UTF-16 field of at most 32
 * characters plus a zero; WzcEntrySsid gives an entry's name as UTF-16.
 */
#include "setup-assistant/lib/WirelessNetworks.h"

#include <cstring>

#include "basestation/core/TextConversion.h"

void CopyNetworkName(const std::u16string& name, char16_t (&field)[33]) {
  // A 40-character name copies 32 characters and puts the terminator in slot 32.
  size_t n = name.size() < 32 ? name.size() : 32;
  std::memcpy(field, name.data(), n * sizeof(char16_t));
  field[n] = 0;
}

std::u16string NetworkName(const char16_t (&field)[33]) {
  // Stops at the first zero or at 32, so a field without a terminator still gives at most 32
  // characters.
  size_t n = 0;
  while (n < 32 && field[n]) ++n;
  return std::u16string(field, n);
}

WirelessNetworkEntry MapToNetworkEntry(const WzcConfigEntry& entry, bool* ssidValid) {
  WirelessNetworkEntry out;
  // Zeroed first so that ssid stays empty when the entry's SSID is not valid.
  std::memset(&out, 0, sizeof out);
  out.privacy = entry.privacy;
  out.rssi = entry.rssi;
  out.infrastructureMode = entry.infrastructureMode;
  out.authenticationMode = entry.authenticationMode;
  std::memcpy(out.bssid, entry.macAddress, sizeof out.bssid);
  std::u16string name;
  *ssidValid = WzcEntrySsid(entry, &name);
  if (*ssidValid) CopyNetworkName(name, out.ssid);
  return out;
}

StatusCode MapToNetworkProfile(const WzcConfigEntry& entry, WLAN_PROFILE* profile) {
  // Bounds the key memcpy below, whose length is the entry's keyLength.
  if (entry.keyLength > kWzcKeyMax) return kWzcErrNotLoaded;
  WLAN_PROFILE p;
  std::memset(&p, 0, sizeof p);
  p.Length = kWlanProfileSize;
  p.dwCtlFlags = entry.ctlFlags;
  p.Privacy = entry.privacy;
  p.Rssi = entry.rssi;
  p.InfrastructureMode = entry.infrastructureMode;
  p.AuthenticationMode = entry.authenticationMode;
  p.KeyIndex = entry.keyIndex;
  p.KeyLength = entry.keyLength;
  std::memcpy(p.KeyMaterial, entry.keyMaterial, entry.keyLength);
  std::memcpy(p.MacAddress, entry.macAddress, sizeof p.MacAddress);
  std::u16string name;
  if (WzcEntrySsid(entry, &name)) CopyNetworkName(name, p.Ssid);
  *profile = p;
  return kNoErr;
}

StatusCode MapFromNetworkProfile(const WLAN_PROFILE& profile, WzcConfigEntry* entry) {
  if (profile.KeyLength > kWzcKeyMax) return kWzcErrNotLoaded;
  std::u16string name = NetworkName(profile.Ssid);
  std::string utf8 = Utf16ToUtf8(name.data(), name.size());
  // Measured in UTF-8 bytes: 20 three-byte characters make 60 bytes and are refused rather than
  // cut.
  if (utf8.empty() || utf8.size() > kWzcSsidMax) return kWzcErrBadArgument;
  WzcConfigEntry e;
  e.ctlFlags = profile.dwCtlFlags;
  std::memcpy(e.macAddress, profile.MacAddress, sizeof e.macAddress);
  e.ssidLength = static_cast<uint32_t>(utf8.size());
  std::memcpy(e.ssid, utf8.data(), utf8.size());
  e.privacy = profile.Privacy;
  e.rssi = profile.Rssi;
  e.infrastructureMode = profile.InfrastructureMode;
  e.keyIndex = profile.KeyIndex;
  e.keyLength = profile.KeyLength;
  std::memcpy(e.keyMaterial, profile.KeyMaterial, profile.KeyLength);
  e.authenticationMode = profile.AuthenticationMode;
  *entry = e;
  return kNoErr;
}
