#pragma once
// The values the configuration window refuses when the user types them, as
// rules the window's tabs and dialogs check their fields with, and the same
// rules over a whole record, for settings that come from a configuration
// file rather than from the keyboard (Import Settings, Configure Multiple
// Base Stations). Free of windows.h, so that both sides test them.
//
// A value equal to what the station itself holds is never refused: a station
// may hold what the window does not offer (a channel outside its list, a
// lease under ten minutes), and a window or a file that leaves it alone must
// be able to write it back. A value that only counts while a choice is on
// (a dial-in account, a modem's number, a WPA key) is the station's own only
// while the station has that choice on too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "admin-utility/lib/NetworkSettings.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/PropertyCode.h"

// The Ventora tab.
constexpr size_t kMaxNetworkNameBytes = 32;
// A network name of 1 to 32 bytes.
bool IsNetworkNameAcceptable(const std::string& name);
// The channel a record uses: 0 for automatic selection.
uint32_t RecordChannel(const BaseStation& record);
// A channel the Channel list offers for the record: one of 1 to 15 that the
// record's channel list ("raLC") allows, or 0 (automatic) where the station
// can choose its channel itself.
bool IsChannelOffered(const BaseStation& record, uint32_t channel);

// The wireless security dialog and the network password dialog it opens.
// raWM: 1 and 2 are WEP with keys of 5 and 13 bytes, 3 to 5 WPA with a key
// of 32 bytes made from a pass phrase of 8 to 63 bytes or given as 64
// hexadecimal digits.
constexpr size_t kWpaKeyBytes = 32;
inline bool IsWepMode(uint32_t mode) { return mode == 1 || mode == 2; }
inline bool IsWpaMode(uint32_t mode) { return mode >= 3 && mode <= 5; }
bool IsWepKeyAcceptable(uint32_t mode, const std::vector<uint8_t>& key);
bool IsWpaKeyTextAcceptable(const std::string& text);
// The group key timeout, in seconds: 10 to 9999999 minutes.
constexpr uint32_t kShortestGroupKeyTimeout = 600;
constexpr uint32_t kLongestGroupKeyTimeout = 599999940;
bool IsGroupKeyTimeoutAcceptable(uint32_t seconds);
// A RADIUS server's port as typed: 1 to 65535. A stored 0 is the station's
// way of naming the default port: the dialog shows it as 1812 and keeps it.
constexpr uint32_t kHighestPort = 65535;
bool IsRadiusPortAcceptable(uint32_t port);
// Whether the security dialog offers WPA Enterprise for the record.
bool IsEnterpriseOffered(const BaseStation& record);

// The base station options: an override MAC address is a unicast one (first
// byte even) that is neither all zeros (no override) nor all ones.
bool IsOverrideMacAcceptable(const uint8_t mac[6]);

// The Network tab.
constexpr uint32_t kShortestLease = 600;  // seconds
constexpr uint32_t kLastHostByte = 254;
// A default host's last byte lies after the range's last address and is a
// host: (last byte of rangeEnd) < hostByte <= 254.
bool IsDefaultHostByteAcceptable(uint32_t hostByte, uint32_t rangeEnd);

// What a record holds that the window refuses, with the setting at fault.
enum class SettingFault {
  kNone,
  kStationNameMissing,     // syNm
  kStationPasswordMissing, // syPW
  kNetworkNameInvalid,     // raNm
  kChannelNotOffered,      // raCh
  kWepKeyInvalid,          // raWE
  kWpaKeyInvalid,          // raWE, raCr
  kGroupKeyTimeoutInvalid, // raKT
  kRadiusPortInvalid,      // raAu, raU2
  kOverrideMacInvalid,     // raMO, waMO
  kAccountMissing,         // moPN, moUN, moPW, peUN, pePW, pdUN, pdPW
  kWdsMainMissing,         // wdLs
  kWdsRemotesMissing,      // wdLs
  kRangeBeginNotHost,      // dhBg
  kRangeEndNotHost,        // dhEn
  kRangeReversed,          // dhBg
  kRangeIncludesStation,   // dhBg
  kLeaseTooShort,          // dhLe
  kDefaultHostOutside,     // nDMZ
};
struct RefusedSetting {
  SettingFault fault = SettingFault::kNone;
  PropertyCode code = 0;
  explicit operator bool() const { return fault != SettingFault::kNone; }
};

// The refusal for a shared range's fault (CheckSharedRange).
RefusedSetting RangeRefusal(RangeProblem problem);

// The rules of one tab or dialog, each over the record as the page or
// dialog would store it, leaving alone what `held` (the station's own
// settings) has. Each looks only at what its page shows and checks in the
// record's state; a page calls the one of its own fields.
//
// The wireless security dialog, while the radio is on: the key for the
// security chosen, the group key timeout of WPA (not for a wireless
// client, which cannot change it) and, for WPA Enterprise, the servers'
// ports.
RefusedSetting FirstRefusedInSecuritySettings(const BaseStation& record, const BaseStation& held);
// The base station options: the MAC address overrides ("OMAC").
RefusedSetting FirstRefusedInStationOptions(const BaseStation& record, const BaseStation& held);
// The dialogs of the Ventora tab's buttons, in the tab's order: the
// station password (never empty), the wireless security, the options.
RefusedSetting FirstRefusedInVentoraDialogs(const BaseStation& record, const BaseStation& held);
// The Internet tab's sub-page `subPage` (InternetSubPage): the modem's,
// America Online's and PPPoE's account, the main station of a WDS remote.
// `us`: the build offers the America Online kinds.
RefusedSetting FirstRefusedOnInternetSubPage(int subPage, const BaseStation& record, const BaseStation& held, bool us);
// The Dial-In tab: the account of dial-in that is on.
RefusedSetting FirstRefusedOnDialInTab(const BaseStation& record, const BaseStation& held);
// The WDS tab, while the station makes its own network: a main station's
// remotes, a remote's or relay's main station.
RefusedSetting FirstRefusedOnWdsTab(const BaseStation& record, const BaseStation& held);

// The first value of `record` that the window would refuse, in the order it
// checks its tabs (the Ventora tab's dialogs with the tab), leaving alone
// every value that `held` has. Only what the window shows and checks is
// looked at: the network name and the security while the radio is on, the
// channel while the station makes its own network, the Internet tab's
// sub-page the record is on, the Network tab's values while it may
// distribute addresses, the Dial-In and WDS tabs where the window has them.
// `us` as for FirstRefusedOnInternetSubPage.
RefusedSetting FirstRefusedSetting(const BaseStation& record, const BaseStation& held, bool us);
