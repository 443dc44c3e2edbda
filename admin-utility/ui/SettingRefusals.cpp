/*
 * Turns a RefusedSetting from the setting rules into the warning shown to the user. Each fault
 * selects a string-table entry; the faults about a channel or an address fill that entry with the
 * value read from the base-station record passed in. AddressText converts a record address to
 * network order before formatting it. WindowOffersAolKinds answers the rules' question from the
 * program's string table.
 */
#include "admin-utility/ui/SettingRefusals.h"

#include "admin-utility/lib/TextHelpers.h"
#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// Record addresses are not in the order FormatIPv4Address takes, so they pass through
// RecordAddressToNetwork first.
std::string AddressText(uint32_t address) { return FormatIPv4Address(RecordAddressToNetwork(address)); }

}  // namespace

std::wstring RefusedSettingMessage(const RefusedSetting& refused, const BaseStation& r) {
  switch (refused.fault) {
    // No fault gives an empty string; so does any fault value this switch does not list.
    case SettingFault::kNone:
      break;
    case SettingFault::kStationNameMissing:
      return fw::LoadResString(IDS_STATION_NAME_MISSING);
    case SettingFault::kStationPasswordMissing:
      return fw::LoadResString(IDS_STATION_PASSWORD_MISSING);
    case SettingFault::kNetworkNameInvalid:
      return fw::LoadResString(IDS_NETWORK_NAME_INVALID);
    case SettingFault::kChannelNotOffered: {
      const uint32_t channel = RecordChannel(r);
      // Channel 0 is shown as the string-table word for automatic; any other channel as its
      // number, so 11 gives "11".
      const std::wstring text = channel == 0 ? fw::LoadResString(IDS_AUTOMATIC) : std::to_wstring(channel);
      return fw::FormatResString(IDS_CHANNEL_NOT_OFFERED, text.c_str());
    }
    case SettingFault::kWepKeyInvalid:
      return fw::LoadResString(IDS_WEP_PASSWORD_INVALID);
    case SettingFault::kWpaKeyInvalid:
      return fw::LoadResString(IDS_WPA_KEY_INVALID);
    case SettingFault::kGroupKeyTimeoutInvalid:
      return fw::LoadResString(IDS_GROUP_KEY_TIMEOUT_INVALID);
    case SettingFault::kRadiusPortInvalid:
      return fw::LoadResString(IDS_RADIUS_PORT_INVALID);
    case SettingFault::kOverrideMacInvalid:
      return fw::LoadResString(IDS_OVERRIDE_MAC_INVALID);
    case SettingFault::kAccountMissing:
      return fw::LoadResString(IDS_USER_INFO_MISSING);
    case SettingFault::kWdsMainMissing:
      return fw::LoadResString(IDS_WDS_NO_MAIN);
    case SettingFault::kWdsRemotesMissing:
      return fw::LoadResString(IDS_WDS_NO_REMOTES);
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
    // The message names the addresses from the one after the range end up to the one with the same
    // upper three bytes and kLastHostByte as its low byte: a dhEn value of 0x0A000164 gives
    // 0x0A000165 and 0x0A0001 followed by kLastHostByte.
    case SettingFault::kDefaultHostOutside:
      return fw::FormatResString(IDS_DEFAULT_HOST_RANGE, AddressText(r.dhEn + 1).c_str(),
                                 AddressText((r.dhEn & 0xFFFFFF00u) | kLastHostByte).c_str());
  }
  return std::wstring();
}

// Compares the IDS_LOCALE entry of the string table with "us"; any other text, an empty one
// included, gives false.
bool WindowOffersAolKinds() { return fw::LoadResString(IDS_LOCALE) == L"us"; }
