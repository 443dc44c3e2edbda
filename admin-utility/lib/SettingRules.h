#pragma once
// The values the configuration window refuses when the user types them, as
// rules the window's tabs check their fields with, and the same rules over a
// whole record, for settings that come from a configuration file rather
// than from the keyboard (Import Settings, Configure Multiple Base
// Stations). Free of windows.h, so that both sides test them.
//
// A value equal to what the station itself holds is never refused: a station
// may hold what the window does not offer (a channel outside its list, a
// lease under ten minutes), and a window or a file that leaves it alone must
// be able to write it back.
#include <cstddef>
#include <cstdint>
#include <string>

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

// The Network tab.
constexpr uint32_t kShortestLease = 600;  // seconds
constexpr uint32_t kLastHostByte = 254;
// A default host's last byte lies after the range's last address and is a
// host: (last byte of rangeEnd) < hostByte <= 254.
bool IsDefaultHostByteAcceptable(uint32_t hostByte, uint32_t rangeEnd);

// What a record holds that the window refuses, with the setting at fault.
enum class SettingFault {
  kNone,
  kStationNameMissing,    // syNm
  kNetworkNameInvalid,    // raNm
  kChannelNotOffered,     // raCh
  kRangeBeginNotHost,     // dhBg
  kRangeEndNotHost,       // dhEn
  kRangeReversed,         // dhBg
  kRangeIncludesStation,  // dhBg
  kLeaseTooShort,         // dhLe
  kDefaultHostOutside,    // nDMZ
};
struct RefusedSetting {
  SettingFault fault = SettingFault::kNone;
  PropertyCode code = 0;
  explicit operator bool() const { return fault != SettingFault::kNone; }
};

// The refusal for a shared range's fault (CheckSharedRange).
RefusedSetting RangeRefusal(RangeProblem problem);

// The first value of `record` that the window would refuse, in the order of
// its tabs, leaving alone every value equal to the one `held` (what the
// station itself holds) has. Only what the window shows and checks is
// looked at: the network name while the radio is on, the channel while the
// station makes its own network, the Network tab's values while it may
// distribute addresses.
RefusedSetting FirstRefusedSetting(const BaseStation& record, const BaseStation& held);
