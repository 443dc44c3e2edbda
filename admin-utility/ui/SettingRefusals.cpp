#include "admin-utility/ui/SettingRefusals.h"

#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// A record address (first part highest) as "%u.%u.%u.%u".
std::string AddressText(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace

std::wstring RefusedSettingMessage(const RefusedSetting& refused, const BaseStation& r) {
  switch (refused.fault) {
    case SettingFault::kNone:
      break;
    case SettingFault::kStationNameMissing:
      return fw::LoadResString(IDS_STATION_NAME_MISSING);
    case SettingFault::kNetworkNameInvalid:
      return fw::LoadResString(IDS_NETWORK_NAME_INVALID);
    case SettingFault::kChannelNotOffered: {
      const uint32_t channel = RecordChannel(r);
      const std::wstring text = channel == 0 ? fw::LoadResString(IDS_AUTOMATIC) : std::to_wstring(channel);
      return fw::FormatResString(IDS_CHANNEL_NOT_OFFERED, text.c_str());
    }
    case SettingFault::kRangeBeginNotHost:
      return fw::FormatResString(IDS_RANGE_BEGIN_NOT_HOST, AddressText(r.dhBg).c_str());
    case SettingFault::kRangeEndNotHost:
      return fw::FormatResString(IDS_RANGE_END_NOT_HOST, AddressText(r.dhEn).c_str());
    case SettingFault::kRangeReversed:
      return fw::LoadResString(IDS_RANGE_REVERSED);
    case SettingFault::kRangeIncludesStation:
      return fw::FormatResString(IDS_RANGE_INCLUDES_STATION, AddressText(r.laIP).c_str());
    case SettingFault::kLeaseTooShort:
      return fw::LoadResString(IDS_LEASE_TOO_SHORT);
    case SettingFault::kDefaultHostOutside:
      return fw::FormatResString(IDS_DEFAULT_HOST_RANGE, AddressText(r.dhEn + 1).c_str(),
                                 AddressText((r.dhEn & 0xFFFFFF00u) | kLastHostByte).c_str());
  }
  return std::wstring();
}
