#pragma once
// Getting the PC ready to join a station's wireless network: whether a saved
// Windows profile can be used (asking the user once per network), whether
// the user must type the network's key, and the profile written to the
// wireless service's preferred list. The wireless service, the key maker
// and the questions are reached through IWirelessProfiles, so that every
// decision can be checked without them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basestation/core/CBaseStation.h"
#include "setup-assistant/lib/StationList.h"
#include "setup-assistant/lib/WirelessNetworks.h"

// Statuses of the join (Windows error numbers, as the 802.11 layer's).
const int32_t kJoinRetry = 1237;          // ERROR_RETRY: ask again
const int32_t kJoinCancelled = 86;        // the user cancelled the network-password prompt
const int32_t kJoinNotLoaded = 10;        // no wireless service to talk to
const int32_t kJoinNoInterface = 1058;    // no interface the service manages
const int32_t kJoinServiceStopped = 1717; // the wireless service is not running

class IWirelessProfiles {
 public:
  virtual ~IWirelessProfiles() = default;
  // The network the PC is associated with.
  virtual int32_t GetConnected(std::u16string* name) = 0;
  // The saved profile of a network; *profile stays null when there is none.
  virtual int32_t GetNetworkProfile(const std::u16string& name, std::unique_ptr<WLAN_PROFILE>* profile) = 0;
  // Puts the profile first in the preferred list, in place of the entry
  // named nameToReplace.
  virtual int32_t SetNetworkProfile(const std::u16string& nameToReplace, const WLAN_PROFILE& profile) = 0;
  // The service speaks the newest layout and the interface takes WPA2.
  virtual bool CanUseWpa2() = 0;
  // The key bytes of the station's network for its level and key text.
  virtual int32_t MakeWirelessKey(CBaseStation* station, std::vector<uint8_t>* key) = 0;
  // Whether to use the saved profile of the network (Yes), or to replace it.
  virtual bool AskUseSavedProfile(const std::u16string& network) = 0;
  // The network's key; false when the user cancelled.
  virtual bool AskNetworkPassword(const std::u16string& network, uint32_t level, std::u16string* password) = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The remembered answer, per network name, to the question whether the
// saved Windows profile is to be used.
struct NetworkProfileChoice {
  char16_t ssid[33];
  uint32_t useSavedProfile;       // the user answered Yes
  uint32_t savedProfileConfirmed; // Yes when the record was made; cleared after a join that failed
};

// The network the PC joins to reach the station: the name read from it, or
// before any read the scanned network's name.
std::u16string NetworkToJoin(const CBaseStation& station);

// Whether a saved profile lacks what the station's level needs (its key
// then has to be typed).
bool ProfileNeedsKey(const WLAN_PROFILE& profile, uint32_t level);
// The station level a saved profile stands for.
uint32_t SecurityLevelOfProfile(const WLAN_PROFILE& profile);
// The key a saved profile holds, as a key text a station takes (the key
// bytes in hexadecimal; empty for an open network), with the level that
// key is for. False when the profile holds no key its security can use:
// then the key must come from the user.
bool SavedProfileKey(const WLAN_PROFILE& profile, uint32_t* level, std::u16string* keyText);
// Writes the network, its security and its key into a profile (a saved one
// or a new one).
void FillStationProfile(WLAN_PROFILE* profile, const CBaseStation& station, const std::vector<uint8_t>& key,
                        bool canUseWpa2);

class WirelessJoin {
 public:
  WirelessJoin(StationList& list, IWirelessProfiles& wireless) : m_list(list), m_wireless(wireless) {}

  void SetLog(StationLog log) { m_log = std::move(log); }

  // 0 when the PC can reach the station already or its profile was set;
  // kJoinCancelled when the user cancelled the key; else the service's
  // status.
  int32_t PrepareWirelessProfile(CBaseStation* station);
  // The level of the station's network as the join would use it.
  int32_t GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level);
  // The same, telling whether the level is the saved profile's (the user
  // said to use it), so that no password needs to be typed.
  int32_t GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level, bool* savedProfileUsed);
  // The same, with the saved profile's key: *savedProfileUsed is set only
  // when the profile is used and holds a key (or needs none), which then
  // comes back in *savedKey and is the key a station joining the network
  // is given.
  int32_t GetNetworkSecurityLevel(CBaseStation* station, uint32_t* level, bool* savedProfileUsed,
                                  std::u16string* savedKey);
  int32_t SetStationNetworkProfile(CBaseStation* station);
  // The same for the name the station will have after its write.
  int32_t SetProfileForNewNetworkName(CBaseStation* station);
  // Sets the profile, asking again while the service says to.
  int32_t JoinNetwork(const std::u16string& nameToReplace, int retries, uint32_t pauseMs, const WLAN_PROFILE& profile);

  // A join to the network could not be verified: ask again next time.
  void ForgetConfirmation(const std::u16string& network);
  const std::vector<NetworkProfileChoice>& Choices() const { return m_choices; }

 private:
  NetworkProfileChoice* FindChoice(const std::u16string& network);
  // Asks (or recalls) whether the saved profile of the network is used.
  bool UseSavedProfile(const std::u16string& network);
  int32_t Retrying(int tries, uint32_t pauseMs, const std::function<int32_t()>& call);
  int32_t SetProfileFor(CBaseStation* station, const std::u16string& nameToJoin);
  void Log(const std::u16string& line) {
    if (m_log) m_log(line);
  }

  StationList& m_list;
  IWirelessProfiles& m_wireless;
  std::vector<NetworkProfileChoice> m_choices;
  StationLog m_log;
};
