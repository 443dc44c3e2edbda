/*
 * Implements the configuration window's field rules and the whole-record check built from them.
 * Each check compares the record as it would be stored against `held`, the station's current
 * settings. A check returns a RefusedSetting holding the fault and the four-character code of the
 * first offending property, or an empty one when nothing is refused. FirstRefusedSetting chains
 * the page checks in tab order and stops at the first refusal. A value equal to held's is let
 * through, and a value that matters only while an option is on is checked only in that state.
 */
#include "admin-utility/lib/SettingRules.h"

#include "admin-utility/lib/ConnectionSettings.h"
#include "basestation/core/NetworkKey.h"

namespace {

constexpr uint32_t kRadioCreate = 0;  // raSt: the station makes its own network
constexpr uint32_t kRadioClient = 1;  // raSt: the station joins another network
constexpr uint32_t kRadioOff = 3;
// Channels 1 to 15 map to bits 0 to 14 of raLC.
constexpr uint32_t kHighestChannel = 15;
constexpr uint32_t kHardwareNoModem = 1;  // hw01
constexpr uint32_t kDialInOn = 1;         // pdFl

// The array reference accepts only a literal of exactly four characters plus its terminator, so a
// code of the wrong length fails to compile.
RefusedSetting Refused(SettingFault fault, const char (&code)[5]) { return RefusedSetting{fault, FourCC(code)}; }

RefusedSetting FirstRefusedOnVentoraTab(const BaseStation& r, const BaseStation& held) {
  // An empty name is refused only when the station's own name is not empty too.
  if (r.syNm.empty() && r.syNm != held.syNm) return Refused(SettingFault::kStationNameMissing, "syNm");
  if (r.raSt != kRadioOff && r.raNm != held.raNm && !IsNetworkNameAcceptable(r.raNm))
    return Refused(SettingFault::kNetworkNameInvalid, "raNm");
  // A nonzero raCA yields channel 0, so IsChannelOffered then tests only the AChS capability.
  const uint32_t channel = RecordChannel(r);
  // The channel is checked only while the radio is neither off nor a client, and only when it
  // differs from the channel the station uses.
  if (r.raSt != kRadioOff && r.raSt != kRadioClient && channel != RecordChannel(held) && !IsChannelOffered(r, channel))
    return Refused(SettingFault::kChannelNotOffered, "raCh");
  return FirstRefusedInVentoraDialogs(r, held);
}

// As the Network tab checks what it would store against what the station
// has in effect: a range, a lease and a default host count as the station's
// only while it hands out addresses itself.
RefusedSetting FirstRefusedOnNetworkTab(const BaseStation& r, const BaseStation& held) {
  // A client, or a record with raDS at 0, has nothing checked on this tab.
  if (r.raSt == kRadioClient || r.raDS == 0) return RefusedSetting();
  if (r.raNA == 0) {
    // True only when the station itself had a range in effect under the same conditions the record
    // is checked under.
    const bool hadRange = held.raSt != kRadioClient && held.raDS != 0 && held.raNA == 0;
    // If the station address and both range ends equal held's, the range is not checked at all.
    const bool same = hadRange && r.laIP == held.laIP && r.dhBg == held.dhBg && r.dhEn == held.dhEn;
    if (!same) {
      // The two flags tell CheckSharedRange which range ends equal the station's own. They can be
      // true only while the station had a range.
      const RefusedSetting refused = RangeRefusal(
          CheckSharedRange(r.laIP, r.dhBg, r.dhEn, hadRange && r.dhBg == held.dhBg, hadRange && r.dhEn == held.dhEn));
      if (refused) return refused;
    }
  }
  // For example, a held lease of 300 with raDS on passes unchanged. The same 300 typed for a
  // station whose raDS is 0 is refused as below 600.
  const bool leaseKept = held.raDS != 0 && r.dhLe == held.dhLe;
  if (!leaseKept && r.dhLe < kShortestLease) return Refused(SettingFault::kLeaseTooShort, "dhLe");
  const uint32_t host = r.nDMZ & 0xFF;
  // The host counts as kept only if the range end is also unchanged, because whether a host is
  // acceptable depends on that end.
  const bool hostKept = r.nDMZ == held.nDMZ && r.dhEn == held.dhEn;
  // A host byte of 0 is never checked.
  if (r.raNA != 0 && r.HasCapability(FourCC("NDeH")) && host != 0 && !hostKept &&
      !IsDefaultHostByteAcceptable(host, r.dhEn))
    return Refused(SettingFault::kDefaultHostOutside, "nDMZ");
  return RefusedSetting();
}

// The sub-pages that share one page: the modem's two speeds, America
// Online's.
int PageOfSubPage(int subPage) {
  // Maps both speeds of one account to the same page, so sameKind treats a V34 and a V90 record
  // alike.
  if (subPage == kSubPageModemV34) return kSubPageModemV90;
  if (subPage == kSubPageAOLV34) return kSubPageAOLV90;
  return subPage;
}

// An empty account field is refused unless the station has the same kind on
// with the same field empty.
bool Missing(const std::string& value, const std::string& heldValue, bool heldSameKind) {
  // For example, an empty moPN passes only when held is on the same page kind and its moPN is
  // empty as well.
  return value.empty() && !(heldSameKind && heldValue.empty());
}

// Dial-in never counts as on for a wireless client, whatever pdFl holds.
bool DialInOn(const BaseStation& r) { return (r.pdFl & kDialInOn) != 0 && r.raSt != kRadioClient; }

// An override as the options page shows it: its first six bytes.
bool OverrideAcceptable(const std::vector<uint8_t>& value) {
  // A value shorter than six bytes is padded with zeros and bytes past six are ignored. An empty
  // or all-zero value means no override and is accepted.
  uint8_t mac[6] = {};
  bool any = false;
  for (size_t i = 0; i < 6 && i < value.size(); ++i) {
    mac[i] = value[i];
    any = any || mac[i] != 0;
  }
  return !any || IsOverrideMacAcceptable(mac);
}

}  // namespace

bool IsNetworkNameAcceptable(const std::string& name) {
  // The limit counts bytes, not characters.
  return !name.empty() && name.size() <= kMaxNetworkNameBytes;
}

// A nonzero raCA overrides whatever raCh holds.
uint32_t RecordChannel(const BaseStation& record) { return record.raCA != 0 ? 0 : record.raCh; }

bool IsChannelOffered(const BaseStation& record, uint32_t channel) {
  if (channel == 0) return record.HasCapability(FourCC("AChS"));
  // The upper bound is tested first, which keeps the shift below 32. For example, raLC 0x7FF
  // allows channels 1 to 11, and channel 12 finds bit 11 clear.
  return channel <= kHighestChannel && ((record.raLC >> (channel - 1)) & 1) != 0;
}

bool IsWepKeyAcceptable(uint32_t mode, const std::vector<uint8_t>& key) {
  // Any other mode, including a WPA one, is refused.
  return (mode == kWepKeyKind40 && key.size() == 5) || (mode == kWepKeyKind128 && key.size() == 13);
}

bool IsWpaKeyTextAcceptable(const std::string& text) {
  std::vector<uint8_t> key;
  // Only the status is used; the parsed key is discarded.
  return ParseWpaKeyText(text, std::string(), key) == kNoErr;
}

bool IsGroupKeyTimeoutAcceptable(uint32_t seconds) {
  // Both bounds are inclusive.
  return seconds >= kShortestGroupKeyTimeout && seconds <= kLongestGroupKeyTimeout;
}

// A 0 is refused here, unlike the stored 0 that FirstRefusedInSecuritySettings lets through.
bool IsRadiusPortAcceptable(uint32_t port) { return port >= 1 && port <= kHighestPort; }

bool IsEnterpriseOffered(const BaseStation& r) {
  if (!r.HasCapability(FourCC("WPA-")) || r.raSt == kRadioClient) return false;
  // With the DisE capability, a low nibble of waSD equal to 0xF withdraws the offer.
  return !(r.HasCapability(FourCC("DisE")) && (r.waSD & 0xF) == 0xF);
}

bool IsOverrideMacAcceptable(const uint8_t mac[6]) {
  // A set low bit of the first byte marks a multicast address.
  if ((mac[0] & 1) != 0) return false;
  bool allZero = true, allOnes = true;
  for (int i = 0; i < 6; ++i) {
    allZero = allZero && mac[i] == 0x00;
    allOnes = allOnes && mac[i] == 0xFF;
  }
  return !allZero && !allOnes;
}

bool IsDefaultHostByteAcceptable(uint32_t hostByte, uint32_t rangeEnd) {
  // For example, with a range ending at x.x.x.200, host bytes 201 to 254 are accepted and 200 is
  // refused.
  return hostByte > (rangeEnd & 0xFF) && hostByte <= kLastHostByte;
}

RefusedSetting RangeRefusal(RangeProblem problem) {
  switch (problem) {
    case RangeProblem::kNone: break;
    case RangeProblem::kBeginNotHost: return Refused(SettingFault::kRangeBeginNotHost, "dhBg");
    case RangeProblem::kEndNotHost: return Refused(SettingFault::kRangeEndNotHost, "dhEn");
    // Both a reversed range and a range that includes the station are blamed on dhBg.
    case RangeProblem::kReversed: return Refused(SettingFault::kRangeReversed, "dhBg");
    case RangeProblem::kIncludesStation: return Refused(SettingFault::kRangeIncludesStation, "dhBg");
  }
  return RefusedSetting();
}

RefusedSetting FirstRefusedInSecuritySettings(const BaseStation& r, const BaseStation& held) {
  // The Wireless Security button is off while the radio is.
  if (r.raSt == kRadioOff) return RefusedSetting();
  const bool enterprise = IsWpaMode(r.raWM) && r.raEA != 0;
  // When the mode, the enterprise flag, the key and the pass phrase all equal held's, no key check
  // runs.
  const bool keyKept = r.raWM == held.raWM && r.raEA == held.raEA && r.raWE == held.raWE && r.raCr == held.raCr;
  if (!keyKept && IsWepMode(r.raWM) && !IsWepKeyAcceptable(r.raWM, r.raWE))
    return Refused(SettingFault::kWepKeyInvalid, "raWE");
  if (!keyKept && IsWpaMode(r.raWM) && !enterprise) {
    // The pass phrase may be unknown (empty): the key is what the station
    // uses.
    if (!r.raCr.empty() && !IsWpaKeyTextAcceptable(r.raCr)) return Refused(SettingFault::kWpaKeyInvalid, "raCr");
    // WPA Personal needs the 32-byte key even when a pass phrase is given.
    if (r.raWE.size() != kWpaKeyBytes) return Refused(SettingFault::kWpaKeyInvalid, "raWE");
  }
  // The group key timeout is checked whether or not the key was kept.
  if (IsWpaMode(r.raWM) && r.raSt != kRadioClient && r.raKT != held.raKT && !IsGroupKeyTimeoutAcceptable(r.raKT))
    return Refused(SettingFault::kGroupKeyTimeoutInvalid, "raKT");
  // The server ports are checked only when the dialog would offer Enterprise.
  if (enterprise && IsEnterpriseOffered(r)) {
    // A stored 0 stands for the default port.
    if (r.raAu != held.raAu && r.raAu > kHighestPort) return Refused(SettingFault::kRadiusPortInvalid, "raAu");
    // A secondary server without a secret is not used, whatever its port.
    if (!r.raS2.empty() && r.raU2 != held.raU2 && r.raU2 > kHighestPort)
      return Refused(SettingFault::kRadiusPortInvalid, "raU2");
  }
  return RefusedSetting();
}

RefusedSetting FirstRefusedInStationOptions(const BaseStation& r, const BaseStation& held) {
  // Without the OMAC capability the overrides are not shown and nothing is checked.
  if (!r.HasCapability(FourCC("OMAC"))) return RefusedSetting();
  if (r.raMO != held.raMO && !OverrideAcceptable(r.raMO)) return Refused(SettingFault::kOverrideMacInvalid, "raMO");
  if (r.waMO != held.waMO && !OverrideAcceptable(r.waMO)) return Refused(SettingFault::kOverrideMacInvalid, "waMO");
  return RefusedSetting();
}

RefusedSetting FirstRefusedInVentoraDialogs(const BaseStation& r, const BaseStation& held) {
  // The password dialog takes no empty password.
  if (r.syPW.empty() && r.syPW != held.syPW) return Refused(SettingFault::kStationPasswordMissing, "syPW");
  // The order matches the tab's buttons: password, then security, then options.
  if (RefusedSetting refused = FirstRefusedInSecuritySettings(r, held)) return refused;
  return FirstRefusedInStationOptions(r, held);
}

RefusedSetting FirstRefusedOnInternetSubPage(int subPage, const BaseStation& r, const BaseStation& held, bool us) {
  const int page = PageOfSubPage(subPage);
  // Held's sub-page is folded the same way, so both speeds of one account count as the same kind.
  const bool sameKind = PageOfSubPage(InternetSubPageFromRecord(held, us)) == page;
  switch (page) {
    case kSubPageModemV90:
      if (Missing(r.moPN, held.moPN, sameKind)) return Refused(SettingFault::kAccountMissing, "moPN");
      if (Missing(r.moUN, held.moUN, sameKind)) return Refused(SettingFault::kAccountMissing, "moUN");
      if (Missing(r.moPW, held.moPW, sameKind)) return Refused(SettingFault::kAccountMissing, "moPW");
      break;
    case kSubPageAOLV90:
      if (Missing(r.moPN, held.moPN, sameKind)) return Refused(SettingFault::kAccountMissing, "moPN");
      break;
    case kSubPagePPPoE:
      if (Missing(r.peUN, held.peUN, sameKind)) return Refused(SettingFault::kAccountMissing, "peUN");
      if (Missing(r.pePW, held.pePW, sameKind)) return Refused(SettingFault::kAccountMissing, "pePW");
      break;
    case kSubPageWDS:
      // A remote's first peer is its main station.
      if (r.wdLs.empty() && !(sameKind && held.wdLs.empty())) return Refused(SettingFault::kWdsMainMissing, "wdLs");
      break;
    default:
      break;
  }
  return RefusedSetting();
}

RefusedSetting FirstRefusedOnDialInTab(const BaseStation& r, const BaseStation& held) {
  if (!DialInOn(r)) return RefusedSetting();
  const bool heldOn = DialInOn(held);
  // heldOn lets an empty field stand only when dial-in was on in held too.
  if (Missing(r.pdUN, held.pdUN, heldOn)) return Refused(SettingFault::kAccountMissing, "pdUN");
  if (Missing(r.pdPW, held.pdPW, heldOn)) return Refused(SettingFault::kAccountMissing, "pdPW");
  return RefusedSetting();
}

RefusedSetting FirstRefusedOnWdsTab(const BaseStation& r, const BaseStation& held) {
  // The check applies only while the station creates its network with a main or remote flag set
  // and an empty wdLs; every other case passes.
  if (r.raSt != kRadioCreate || (r.wdFl & (kWdsFlagMain | kWdsFlagRemote)) == 0 || !r.wdLs.empty())
    return RefusedSetting();
  const int role = WdsRoleFromFlags(r.wdFl);
  // The empty list is kept if held had the same role, also with an empty list.
  const bool kept = held.raSt == kRadioCreate && (held.wdFl & (kWdsFlagMain | kWdsFlagRemote)) != 0 &&
                    WdsRoleFromFlags(held.wdFl) == role && held.wdLs.empty();
  if (kept) return RefusedSetting();
  // A main station lacks its remotes; any other role lacks its main station.
  return Refused(role == kWdsMain ? SettingFault::kWdsRemotesMissing : SettingFault::kWdsMainMissing, "wdLs");
}

RefusedSetting FirstRefusedSetting(const BaseStation& record, const BaseStation& held, bool us) {
  if (RefusedSetting refused = FirstRefusedOnVentoraTab(record, held)) return refused;
  if (RefusedSetting refused =
          FirstRefusedOnInternetSubPage(InternetSubPageFromRecord(record, us), record, held, us))
    return refused;
  if (RefusedSetting refused = FirstRefusedOnNetworkTab(record, held)) return refused;
  // The Dial-In tab is checked only when the no-modem bit of hw01 is clear.
  if ((record.hw01 & kHardwareNoModem) == 0)
    if (RefusedSetting refused = FirstRefusedOnDialInTab(record, held)) return refused;
  // The WDS tab is checked only for a record with the WDS- capability.
  if (record.HasCapability(FourCC("WDS-"))) return FirstRefusedOnWdsTab(record, held);
  return RefusedSetting();
}
