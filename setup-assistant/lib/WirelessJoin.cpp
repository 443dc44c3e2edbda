/*
 * Decides how the PC joins a station's network and writes the profile that does it. Every service
 * call, question and pause goes through IWirelessProfiles, and the listed copy of a station comes
 * from the StationList. PrepareWirelessProfile first skips stations that are already reachable,
 * then looks up the saved profile and asks once per network whether to keep it (remembered in
 * m_choices). It prompts for a key when one is needed and ends in SetProfileFor, which builds the
 * profile with FillStationProfile and hands it to JoinNetwork. Service calls go through Retrying,
 * which repeats a call while it returns the retry status.
 */
#include "setup-assistant/lib/WirelessJoin.h"

#include <algorithm>
#include <cstring>

std::u16string NetworkToJoin(const CBaseStation& s) {
  // Before the first read nothing has named it: an unconfigured station's
  // network is the one the scan saw.
  return s.m_networkToJoin.empty() ? s.m_networkName : s.m_networkToJoin;
}

// An open level needs a profile without privacy. A WPA level needs TKIP or AES together with
// either pre-shared-key mode, checked independently, so a WPA profile also satisfies a WPA2
// station. A WEP level needs WEP with shared authentication, and unknown levels never ask.
bool ProfileNeedsKey(const WLAN_PROFILE& p, uint32_t level) {
  switch (level) {
    case kSecLevelNone:
      return p.Privacy != kWzcPrivacyNone;
    case kSecLevelWPA:
    case kSecLevelWPA2: {
      const bool encrypted = p.Privacy == kWzcPrivacyTkip || p.Privacy == kWzcPrivacyAes;
      const bool psk = p.AuthenticationMode == kWzcAuthWpaPsk || p.AuthenticationMode == kWzcAuthWpa2Psk;
      return !(encrypted && psk);
    }
    case kSecLevelWEP128:
    case kSecLevelWEP40:
      return !(p.Privacy == kWzcPrivacyWep && p.AuthenticationMode == kWzcAuthShared);
    default:
      return false;
  }
}

// WEP is checked first, then WPA, then WPA2, each by privacy or mode alone. A profile with shared
// authentication therefore counts as WEP whatever its privacy. Every WEP profile maps to the
// 128-bit level.
uint32_t SecurityLevelOfProfile(const WLAN_PROFILE& p) {
  if (p.Privacy == kWzcPrivacyWep || p.AuthenticationMode == kWzcAuthShared) return kSecLevelWEP128;
  if (p.Privacy == kWzcPrivacyTkip || p.AuthenticationMode == kWzcAuthWpaPsk) return kSecLevelWPA;
  if (p.Privacy == kWzcPrivacyAes || p.AuthenticationMode == kWzcAuthWpa2Psk) return kSecLevelWPA2;
  return kSecLevelNone;
}

bool SavedProfileKey(const WLAN_PROFILE& p, uint32_t* level, std::u16string* keyText) {
  static const char16_t kHex[] = u"0123456789abcdef";
  uint32_t of = SecurityLevelOfProfile(p);
  const uint32_t length = p.KeyLength;
  bool usable = false;
  if (of == kSecLevelNone) {
    usable = true;
  } else if (of == kSecLevelWEP128) {
    // A WEP profile's key length tells which of the two WEP levels it is.
    usable = length == 5 || length == 13;
    // 5 bytes give WEP40 and 13 keep WEP128; any other WEP length returns false.
    if (length == 5) of = kSecLevelWEP40;
  } else {
    usable = length == 32;  // a pre-shared key, not a passphrase
  }
  if (!usable) return false;
  std::u16string text;
  if (of != kSecLevelNone) {
    // Each byte becomes two lower-case hex digits, high nibble first: 0x3A gives "3a", so a
    // 32-byte pre-shared key gives 64 characters.
    for (uint32_t i = 0; i < length; ++i) {
      text.push_back(kHex[p.KeyMaterial[i] >> 4]);
      text.push_back(kHex[p.KeyMaterial[i] & 0x0F]);
    }
  }
  if (level != nullptr) *level = of;
  if (keyText != nullptr) *keyText = text;
  return true;
}

// Besides Length and KeyIndex, only the name, security and key fields are set; every other field
// of *p stays as the caller passed it.
void FillStationProfile(WLAN_PROFILE* p, const CBaseStation& s, const std::vector<uint8_t>& key, bool canUseWpa2) {
  p->Length = kWlanProfileSize;
  CopyNetworkName(s.m_networkName, p->Ssid);
  p->KeyIndex = 0;
  // Zeroed first, so a shorter key leaves none of a saved profile's old key bytes behind.
  std::memset(p->KeyMaterial, 0, sizeof p->KeyMaterial);
  const uint32_t level = s.m_securityLevel;
  const bool keyed = level == kSecLevelWPA || level == kSecLevelWPA2 || level == kSecLevelWEP128 ||
                     level == kSecLevelWEP40;
  // Any level other than the four keyed ones, kSecLevelNone included, is written as an open
  // network.
  if (!keyed) {
    p->dwCtlFlags = 0;
    p->Privacy = kWzcPrivacyNone;
    p->AuthenticationMode = kWzcAuthOpen;
    p->KeyLength = 0;
    return;
  }
  // A key longer than KeyMaterial is cut to fit, and KeyLength records the bytes actually copied.
  const size_t length = std::min<size_t>(key.size(), sizeof p->KeyMaterial);
  if (length) std::memcpy(p->KeyMaterial, key.data(), length);
  p->KeyLength = static_cast<uint32_t>(length);
  p->dwCtlFlags = 3;
  if (level == kSecLevelWEP128 || level == kSecLevelWEP40) {
    p->Privacy = kWzcPrivacyWep;
    p->AuthenticationMode = kWzcAuthShared;
  } else if (level == kSecLevelWPA2 && canUseWpa2) {
    p->Privacy = kWzcPrivacyAes;
    p->AuthenticationMode = kWzcAuthWpa2Psk;
  } else {
    p->Privacy = kWzcPrivacyTkip;
    p->AuthenticationMode = kWzcAuthWpaPsk;
  }
}

namespace {

// None, WEP or WPA: the kinds of security whose keys are alike.
int SecurityKind(uint32_t level) {
  if (level == kSecLevelWEP128 || level == kSecLevelWEP40) return 1;
  if (level == kSecLevelWPA || level == kSecLevelWPA2) return 2;
  return 0;
}

// The saved profile is of the network `name` and joins it with `key` at the
// level's kind of security: rewriting it could only lose what the user set
// up in it.
bool HoldsKey(const WLAN_PROFILE& p, const std::u16string& name, uint32_t level, const std::vector<uint8_t>& key) {
  // Only the kind of security has to match, so a WPA profile can hold a WPA2 station's key. The
  // name compared is the station's m_networkName.
  if (NetworkName(p.Ssid) != name || SecurityKind(SecurityLevelOfProfile(p)) != SecurityKind(level)) return false;
  if (SecurityKind(level) == 0) return true;
  // The length is checked before memcmp, so memcmp never reads past KeyMaterial or past key.
  return p.KeyLength == key.size() && p.KeyLength <= sizeof p.KeyMaterial &&
         std::memcmp(p.KeyMaterial, key.data(), key.size()) == 0;
}

}  // namespace

// Makes one call, then up to `retries` more while the call returns kJoinRetry, pausing before
// each. For example, Retrying(5, 100, ...) makes at most six calls and sleeps at most 500 ms. Any
// other status ends the loop at once.
int32_t WirelessJoin::Retrying(int retries, uint32_t pauseMs, const std::function<int32_t()>& call) {
  int32_t status = call();
  while (status == kJoinRetry && retries-- > 0) {
    m_wireless.Sleep(pauseMs);
    status = call();
  }
  return status;
}

NetworkProfileChoice* WirelessJoin::FindChoice(const std::u16string& network) {
  for (NetworkProfileChoice& c : m_choices)
    if (NetworkName(c.ssid) == network) return &c;
  return nullptr;
}

// A confirmed record answers without a question, and a record holding No returns false. Otherwise
// the user is asked: a Yes with no record stores a confirmed Yes, and a No stores or sets No, so
// later calls for that network return false without asking.
bool WirelessJoin::UseSavedProfile(const std::u16string& network) {
  NetworkProfileChoice* choice = FindChoice(network);
  if (choice != nullptr && choice->savedProfileConfirmed) return choice->useSavedProfile != 0;
  if (choice != nullptr && !choice->useSavedProfile) return false;
  const bool yes = m_wireless.AskUseSavedProfile(network);
  if (yes) {
    if (choice == nullptr) {
      NetworkProfileChoice c = {};
      CopyNetworkName(network, c.ssid);
      c.useSavedProfile = 1;
      c.savedProfileConfirmed = 1;
      m_choices.push_back(c);
    }
  } else if (choice != nullptr) {
    choice->useSavedProfile = 0;
  } else {
    NetworkProfileChoice c = {};
    CopyNetworkName(network, c.ssid);
    m_choices.push_back(c);
  }
  return yes;
}

// Clears only the confirmation, so a Yes record is asked about again, while a No record stays No.
void WirelessJoin::ForgetConfirmation(const std::u16string& network) {
  if (NetworkProfileChoice* choice = FindChoice(network)) choice->savedProfileConfirmed = 0;
}

int32_t WirelessJoin::PrepareWirelessProfile(CBaseStation* station) {
  // Returns 87 for a null station; a dummy entry counts as ready.
  if (station == nullptr) return 87;
  if (station->m_isDummy) return 0;
  // Reached over the wire: there is nothing to join.
  if (station->m_foundByDiscovery && !station->m_resolvedOverWireless) return 0;
  if (station->m_resolvedOverWireless) {
    std::u16string current;
    const int32_t status = Retrying(5, 100, [&] { return m_wireless.GetConnected(&current); });
    if (status == 0 && current == station->m_networkName) return 0;
  }
  const std::u16string name = NetworkToJoin(*station);
  std::unique_ptr<WLAN_PROFILE> saved;
  const int32_t status = Retrying(5, 100, [&] { return m_wireless.GetNetworkProfile(name, &saved); });
  if (status != 0) return status;
  bool keyNeeded;
  if (saved) {
    keyNeeded = ProfileNeedsKey(*saved, station->m_securityLevel);
    // When the user declines the saved profile, the list's entry for the MAC decides whether a key
    // is needed, and its level replaces the station's when that level is not open.
    if (UseSavedProfile(name)) return 0;
    if (CBaseStation* listed = m_list.FindBaseStationByMAC(station->m_macAddress)) {
      keyNeeded = listed->m_securityLevel != kSecLevelNone;
      if (listed->m_securityLevel != kSecLevelNone) station->m_securityLevel = listed->m_securityLevel;
    }
  } else {
    // Without a saved profile, a keyed station needs a typed key when it has none or is not in
    // client mode.
    keyNeeded = station->m_securityLevel != kSecLevelNone &&
                (station->m_networkKey.empty() || !station->m_clientMode);
  }
  if (keyNeeded) {
    // The station's current key pre-fills the prompt. A cancel or an empty answer leaves that key
    // unchanged.
    std::u16string password = station->m_networkKey;
    if (!m_wireless.AskNetworkPassword(name, station->m_securityLevel, &password) || password.empty())
      return kJoinCancelled;
    station->m_networkKey = password;
  }
  // Without a profile of its own the service could not join the network
  // at all, open or not.
  return SetStationNetworkProfile(station);
}

int32_t WirelessJoin::GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level) {
  bool savedProfileUsed = false;
  return GetNetworkSecurityLevel(station, level, &savedProfileUsed);
}

int32_t WirelessJoin::GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level, bool* savedProfileUsed) {
  if (savedProfileUsed != nullptr) *savedProfileUsed = false;
  // Cleared before the null check, so *savedProfileUsed reads false on every failure.
  if (station == nullptr || level == nullptr) return 87;
  const std::u16string name = NetworkToJoin(*station);
  std::unique_ptr<WLAN_PROFILE> saved;
  const int32_t status = Retrying(5, 100, [&] { return m_wireless.GetNetworkProfile(name, &saved); });
  // Otherwise the level is the list entry's for the MAC, or the station's own. A failed lookup
  // still returns its status with that level set.
  if (status == 0 && saved && UseSavedProfile(name)) {
    *level = SecurityLevelOfProfile(*saved);
    if (savedProfileUsed != nullptr) *savedProfileUsed = true;
    return 0;
  }
  const CBaseStation* listed = m_list.FindBaseStationByMAC(station->m_macAddress);
  *level = listed != nullptr ? listed->m_securityLevel : station->m_securityLevel;
  return status;
}

int32_t WirelessJoin::GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level, bool* savedProfileUsed,
                                             std::u16string* savedKey) {
  if (savedProfileUsed != nullptr) *savedProfileUsed = false;
  if (savedKey != nullptr) savedKey->clear();
  bool used = false;
  const int32_t status = GetNetworkSecurityLevel(station, level, &used);
  // Here *level is already the saved profile's, and the steps below only try to get its key. Every
  // failure keeps that level with *savedProfileUsed false.
  if (status != 0 || !used) return status;
  // Asked already: the profile is looked up again without a question.
  std::unique_ptr<WLAN_PROFILE> saved;
  if (Retrying(5, 100, [&] { return m_wireless.GetNetworkProfile(NetworkToJoin(*station), &saved); }) != 0 || !saved)
    return status;
  uint32_t keyLevel = *level;
  std::u16string key;
  // On success keyLevel may drop from WEP128 to WEP40 for a 5-byte key.
  if (!SavedProfileKey(*saved, &keyLevel, &key)) {
    Log(u"WirelessJoin: the saved profile holds no key the station can be given; the user types it");
    return status;
  }
  *level = keyLevel;
  if (savedProfileUsed != nullptr) *savedProfileUsed = true;
  if (savedKey != nullptr) *savedKey = key;
  return status;
}

int32_t WirelessJoin::SetStationNetworkProfile(CBaseStation* station) {
  if (station == nullptr) return 87;
  // Replaces the preferred-list entry of the name the PC joins now, while
  // SetProfileForNewNetworkName replaces the entry for m_networkName. The profile written carries
  // m_networkName either way.
  return SetProfileFor(station, NetworkToJoin(*station));
}

int32_t WirelessJoin::SetProfileForNewNetworkName(CBaseStation* station) {
  if (station == nullptr) return 87;
  return SetProfileFor(station, station->m_networkName);
}

int32_t WirelessJoin::SetProfileFor(CBaseStation* station, const std::u16string& nameToJoin) {
  if (station->m_isDummy) return 0;
  std::unique_ptr<WLAN_PROFILE> saved;
  int32_t status = Retrying(10, 500, [&] { return m_wireless.GetNetworkProfile(nameToJoin, &saved); });
  if (status != 0) return status;
  WLAN_PROFILE profile;
  if (saved) {
    // A saved profile is the base, so its other settings survive. A new profile starts zeroed,
    // bound to the station's MAC and in infrastructure mode.
    profile = *saved;
  } else {
    std::memset(&profile, 0, sizeof profile);
    std::memcpy(profile.MacAddress, station->m_macAddress, 6);
    profile.InfrastructureMode = 1;
  }
  std::vector<uint8_t> key;
  if (station->m_securityLevel != kSecLevelNone) {
    status = m_wireless.MakeWirelessKey(station, &key);
    if (status != 0) return status;
  }
  // Checked before anything is written, so a matching saved profile is left untouched.
  if (saved && HoldsKey(*saved, station->m_networkName, station->m_securityLevel, key)) {
    // The PC's own profile of the network already joins it with this key:
    // it is the user's, and is left as it is.
    Log(u"WirelessJoin: the saved profile of " + nameToJoin + u" already holds the network's key; left as it is");
    return 0;
  }
  FillStationProfile(&profile, *station, key, m_wireless.CanUseWpa2());
  return JoinNetwork(nameToJoin, 10, 500, profile);
}

int32_t WirelessJoin::JoinNetwork(const std::u16string& nameToReplace, int retries, uint32_t pauseMs,
                                  const WLAN_PROFILE& profile) {
  return Retrying(retries, pauseMs, [&] { return m_wireless.SetNetworkProfile(nameToReplace, profile); });
}
