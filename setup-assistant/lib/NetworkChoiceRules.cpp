/*
 * Converts between stored security levels and the security page's choices, checks a network
 * password in the order the page reports problems, and builds the default name of a new network
 * from the MAC address. It also stores and reads the create-or-join choice on a CBaseStation and
 * lists the network names a station may join. None of these functions keeps state of its own.
 * StoreCreateOrJoinChoice writes into the station it is given and renames it through
 * DefaultNetworkName, and JoinableNetworkNames compares names only after TrimBlanks.
 */
#include "setup-assistant/lib/NetworkChoiceRules.h"

#include <algorithm>

// kSecLevelWPA2 opens as the WPA choice as well; the station's WPA support alone decides between
// WPA with the password filled and no choice at all.
InitialSecurity InitialSecurityFor(uint32_t storedLevel, bool stationSupportsWpa) {
  switch (storedLevel) {
    case kSecLevelNone:
      return {kSecurityNone, false};
    case kSecLevelWPA:
    case kSecLevelWPA2:
      // A WPA network on a station without WPA is not turned into an open
      // one behind the user's back: nothing is chosen until the user does.
      if (stationSupportsWpa) return {kSecurityWPA, true};
      return {kSecurityUnchosen, false};
    case kSecLevelWEP128:
      return {kSecurityWEP, true};
    default:
      // A 40-bit key cannot be kept as it is: the user chooses again.
      return {kSecurityUnchosen, false};
  }
}

SecurityChoice SecurityChoiceOfLevel(uint32_t level) {
  switch (level) {
    case kSecLevelWPA:
    case kSecLevelWPA2:
      return kSecurityWPA;
    case kSecLevelWEP128:
      return kSecurityWEP;
    case kSecLevelNone:
      return kSecurityNone;
    default:
      return kSecurityUnchosen;
  }
}

// Every choice other than WPA and WEP is stored as no security, kSecurityUnchosen included, so
// reading that level back through SecurityChoiceOfLevel gives kSecurityNone, not the unchosen
// state.
uint32_t SecurityLevelOfChoice(SecurityChoice choice, bool stationSupportsWpa2) {
  switch (choice) {
    case kSecurityWPA:
      return stationSupportsWpa2 ? kSecLevelWPA2 : kSecLevelWPA;
    case kSecurityWEP:
      return kSecLevelWEP128;
    default:
      return kSecLevelNone;
  }
}

namespace {

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

// The order decides which problem is shown. A WEP password "abc" against "abd" reports
// kPasswordsDiffer, not its length, and two empty fields report kPasswordBlank. With no kind
// chosen, a matching non-empty pair reaches kPasswordNoChoice.
PasswordProblem CheckSecurityPassword(SecurityChoice choice, const std::u16string& password,
                                      const std::u16string& verify) {
  if (choice == kSecurityNone) return kPasswordOk;
  if (password != verify) return kPasswordsDiffer;
  if (password.empty()) return kPasswordBlank;
  // Lengths are counted in UTF-16 units. For WEP only the count is tested, so 26 characters that
  // are not hexadecimal still pass here.
  if (choice == kSecurityWEP) return password.size() == 13 || password.size() == 26 ? kPasswordOk : kPasswordBadWep;
  if (choice == kSecurityWPA) {
    if (password.size() >= 8 && password.size() <= 63) return kPasswordOk;
    // A 64-character password passes only if every unit is a hexadecimal digit; 64 characters
    // containing a 'g' give kPasswordBadWpa.
    if (password.size() == 64 && std::all_of(password.begin(), password.end(), IsHexDigit)) return kPasswordOk;
    return kPasswordBadWpa;
  }
  return kPasswordNoChoice;
}

bool IsJoinPasswordUsable(uint32_t level, const std::u16string& password) {
  if (password.empty()) return false;
  // Any level other than the two WPA levels accepts a non-empty password of any length, a WEP one
  // included.
  if (level == kSecLevelWPA || level == kSecLevelWPA2) return password.size() >= 8;
  return true;
}

// Uses bytes 3 to 5, two lower-case digits each: prefix "Base" with a MAC ending 0A:1B:FF gives
// "Base0a1bff". StationList's IsDefaultNetworkName recognises exactly this form.
std::u16string DefaultNetworkName(const std::u16string& prefix, const uint8_t mac[6]) {
  static const char16_t kHex[] = u"0123456789abcdef";
  std::u16string name = prefix;
  for (int i = 3; i < 6; ++i) {
    name.push_back(kHex[mac[i] >> 4]);
    name.push_back(kHex[mac[i] & 0x0F]);
  }
  return name;
}

void StoreCreateOrJoinChoice(CBaseStation& station, uint32_t choice, const std::u16string& networkPrefix) {
  // Any non-zero choice is taken as 1, meaning join or extend.
  choice = choice ? 1 : 0;
  // Joining wins over extending. A station that can only extend always has client mode cleared.
  // The reset flag is set only on a switch from 1 to 0.
  if (station.m_canJoin) {
    if (station.m_clientMode && choice == 0) station.m_resetNetworkName = 1;
    station.m_clientMode = choice;
  } else if (station.m_canExtend) {
    station.m_clientMode = 0;
    if (station.m_wdsRemote && choice == 0) station.m_resetNetworkName = 1;
    station.m_wdsRemote = choice;
  }
  // This function only ever sets the reset flag, never clears it. Once it is set, each later call
  // renames the station, even on a station that can neither join nor extend.
  if (station.m_resetNetworkName) station.m_networkName = DefaultNetworkName(networkPrefix, station.m_macAddress);
}

uint32_t CreateOrJoinChoiceOf(const CBaseStation& station) {
  if (station.m_canJoin) return station.m_clientMode ? 1 : 0;
  if (station.m_canExtend) return station.m_wdsRemote ? 1 : 0;
  return 0;
}

// Only U+0020 counts as a blank; tabs are kept. A text made only of blanks, or an empty one, gives
// an empty string.
std::u16string TrimBlanks(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return std::u16string();
  const size_t last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

std::vector<std::u16string> JoinableNetworkNames(const std::vector<CBaseStation*>& networks,
                                                 const CBaseStation* current) {
  std::vector<std::u16string> names;
  for (const CBaseStation* s : networks) {
    if (s == nullptr) continue;
    // While the current station creates its own network, any entry with the same untrimmed name is
    // left out. Once it joins another network, that name may be listed.
    if (current != nullptr && !current->m_clientMode && s->m_networkName == current->m_networkName) continue;
    // The station's own entry (its own network, seen by the scan): a
    // station cannot be a client of itself, whatever its flags say.
    if (current != nullptr && std::equal(s->m_macAddress, s->m_macAddress + 6, current->m_macAddress)) continue;
    const std::u16string name = TrimBlanks(s->m_networkName);
    if (name.empty()) continue;
    // Repeats are checked after trimming, so "Home" and " Home " yield one entry, kept at its
    // first position.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

bool HasNonAsciiCharacter(const std::u16string& text) {
  // The test is per UTF-16 unit, so a character outside the basic plane is caught through its
  // surrogate halves. Code 127 itself is allowed.
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 32 || c > 127; });
}
