#include "admin-utility/lib/SettingRules.h"

namespace {

constexpr uint32_t kRadioClient = 1;  // raSt: the station joins another network
constexpr uint32_t kRadioOff = 3;
constexpr uint32_t kHighestChannel = 15;

RefusedSetting Refused(SettingFault fault, const char (&code)[5]) { return RefusedSetting{fault, FourCC(code)}; }

RefusedSetting FirstRefusedOnVentoraTab(const BaseStation& r, const BaseStation& held) {
  if (r.syNm.empty() && r.syNm != held.syNm) return Refused(SettingFault::kStationNameMissing, "syNm");
  if (r.raSt != kRadioOff && r.raNm != held.raNm && !IsNetworkNameAcceptable(r.raNm))
    return Refused(SettingFault::kNetworkNameInvalid, "raNm");
  const uint32_t channel = RecordChannel(r);
  if (r.raSt != kRadioOff && r.raSt != kRadioClient && channel != RecordChannel(held) && !IsChannelOffered(r, channel))
    return Refused(SettingFault::kChannelNotOffered, "raCh");
  return RefusedSetting();
}

// As the Network tab checks what it would store against what the station
// has in effect: a range, a lease and a default host count as the station's
// only while it hands out addresses itself.
RefusedSetting FirstRefusedOnNetworkTab(const BaseStation& r, const BaseStation& held) {
  if (r.raSt == kRadioClient || r.raDS == 0) return RefusedSetting();
  if (r.raNA == 0) {
    const bool hadRange = held.raSt != kRadioClient && held.raDS != 0 && held.raNA == 0;
    const bool same = hadRange && r.laIP == held.laIP && r.dhBg == held.dhBg && r.dhEn == held.dhEn;
    if (!same) {
      const RefusedSetting refused = RangeRefusal(
          CheckSharedRange(r.laIP, r.dhBg, r.dhEn, hadRange && r.dhBg == held.dhBg, hadRange && r.dhEn == held.dhEn));
      if (refused) return refused;
    }
  }
  const bool leaseKept = held.raDS != 0 && r.dhLe == held.dhLe;
  if (!leaseKept && r.dhLe < kShortestLease) return Refused(SettingFault::kLeaseTooShort, "dhLe");
  const uint32_t host = r.nDMZ & 0xFF;
  const bool hostKept = r.nDMZ == held.nDMZ && r.dhEn == held.dhEn;
  if (r.raNA != 0 && r.HasCapability(FourCC("NDeH")) && host != 0 && !hostKept &&
      !IsDefaultHostByteAcceptable(host, r.dhEn))
    return Refused(SettingFault::kDefaultHostOutside, "nDMZ");
  return RefusedSetting();
}

}  // namespace

bool IsNetworkNameAcceptable(const std::string& name) {
  return !name.empty() && name.size() <= kMaxNetworkNameBytes;
}

uint32_t RecordChannel(const BaseStation& record) { return record.raCA != 0 ? 0 : record.raCh; }

bool IsChannelOffered(const BaseStation& record, uint32_t channel) {
  if (channel == 0) return record.HasCapability(FourCC("AChS"));
  return channel <= kHighestChannel && ((record.raLC >> (channel - 1)) & 1) != 0;
}

bool IsDefaultHostByteAcceptable(uint32_t hostByte, uint32_t rangeEnd) {
  return hostByte > (rangeEnd & 0xFF) && hostByte <= kLastHostByte;
}

RefusedSetting RangeRefusal(RangeProblem problem) {
  switch (problem) {
    case RangeProblem::kNone: break;
    case RangeProblem::kBeginNotHost: return Refused(SettingFault::kRangeBeginNotHost, "dhBg");
    case RangeProblem::kEndNotHost: return Refused(SettingFault::kRangeEndNotHost, "dhEn");
    case RangeProblem::kReversed: return Refused(SettingFault::kRangeReversed, "dhBg");
    case RangeProblem::kIncludesStation: return Refused(SettingFault::kRangeIncludesStation, "dhBg");
  }
  return RefusedSetting();
}

RefusedSetting FirstRefusedSetting(const BaseStation& record, const BaseStation& held) {
  if (RefusedSetting refused = FirstRefusedOnVentoraTab(record, held)) return refused;
  return FirstRefusedOnNetworkTab(record, held);
}
