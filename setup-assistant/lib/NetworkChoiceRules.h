#pragma once
// What the network-choice, network-name, security and password pages decide,
// kept apart from their windows so that every rule is checked on its own
// (and under the sanitizers): which security choice a stored level opens
// with, whether a password is acceptable and what to tell the user when it
// is not, the default name of a new network, how the create-or-join choice
// is stored, and which networks a station may join.
#include <cstdint>
#include <string>
#include <vector>

#include "basestation/core/CBaseStation.h"

// The security page's three choices; kSecurityUnchosen leaves every radio
// button clear (a stored 40-bit WEP level, or WPA on a station that cannot
// do it), so that the user has to choose.
enum SecurityChoice : uint32_t {
  kSecurityUnchosen = 0,
  kSecurityWPA = 1,
  kSecurityWEP = 2,
  kSecurityNone = 3,
};

// The choice a stored level opens with, and whether the password fields
// start with the station's network password.
struct InitialSecurity {
  SecurityChoice choice;
  bool fillPassword;
};
InitialSecurity InitialSecurityFor(uint32_t storedLevel, bool stationSupportsWpa);

// The choice of a level handed to the page's mode switch (1 and 4 are WPA,
// 2 WEP, 0 none); any other level chooses nothing.
SecurityChoice SecurityChoiceOfLevel(uint32_t level);

// The level stored for a choice: WPA is WPA2 on a station that can do it.
uint32_t SecurityLevelOfChoice(SecurityChoice choice, bool stationSupportsWpa2);

// Why a network password is refused, in the order the page checks.
enum PasswordProblem : uint32_t {
  kPasswordOk = 0,
  kPasswordsDiffer,      // told: the two passwords differ
  kPasswordBlank,        // told: the password is blank
  kPasswordBadWpa,       // told: WPA wants 8 to 63 characters or 64 hex digits
  kPasswordBadWep,       // told: a WEP password has 13 or 26 characters
  kPasswordNoChoice,     // not told: no kind chosen yet
};
PasswordProblem CheckSecurityPassword(SecurityChoice choice, const std::u16string& password,
                                      const std::u16string& verify);

// A network's password is enough to try a join with: not empty and, for WPA
// (levels 1 and 4), at least 8 characters.
bool IsJoinPasswordUsable(uint32_t level, const std::u16string& password);

// The name of a new network: the prefix, then the MAC address's last three
// bytes as lower-case hex.
std::u16string DefaultNetworkName(const std::u16string& prefix, const uint8_t mac[6]);

// Stores the create-or-join choice (1: join or extend, 0: create); a
// station that is switched back to creating gets the default network name.
void StoreCreateOrJoinChoice(CBaseStation& station, uint32_t choice, const std::u16string& networkPrefix);
// The choice the page opens with.
uint32_t CreateOrJoinChoiceOf(const CBaseStation& station);

// The networks a station can be told to join: one per listed network, the
// names trimmed of blanks, empty names and repeats left out, the station's
// own network left out unless it already joins one, and the station's own
// entry (the same MAC address) left out always.
std::vector<std::u16string> JoinableNetworkNames(const std::vector<CBaseStation*>& networks,
                                                 const CBaseStation* current);

// Leading and trailing blanks removed.
std::u16string TrimBlanks(const std::u16string& text);

// Whether the text has a character outside printable ASCII (32 to 127).
bool HasNonAsciiCharacter(const std::u16string& text);
