/*
 * Maps base-station record fields to the rows and choices of the connection windows, and rows back
 * to fields. It covers which Internet sub-pages a station offers and which one its record is on,
 * list rows for idle times, rings, session limits and WAN port speed, the RADIUS MAC-check method,
 * WDS role flags and peer lists, MAC address text, and modem-country entries. Readers pick a row
 * from raw values and fall back to a fixed row for values no row holds. Writers turn a row back
 * into a value or change only the bits that row controls. No function keeps state between calls.
 */
#include "admin-utility/lib/ConnectionSettings.h"

#include <cstdio>
#include <cstring>

#include "admin-utility/lib/TextHelpers.h"
#include "basestation/core/PropertyCode.h"

namespace {

constexpr uint32_t kRadioClient = 1;  // raSt: joins another network
constexpr uint32_t kRadioOff = 3;
constexpr uint32_t kHardwareNoModem = 1;  // hw01

// The ten idle times shared by the Internet sub-pages and the dial-in page.
const uint32_t kIdleSeconds[] = {10, 30, 60, 120, 300, 600, 900, 1200, 1800, 0};
constexpr int kIdleRows = 10;
constexpr int kIdleNever = 9;
constexpr int kDialInIdleDefault = 5;  // "10 minutes"

const uint32_t kMaxTimeSeconds[] = {600, 1800, 3600, 5400};
constexpr int kMaxTimeNone = 4;

// Rows of the port-speed list and the low bits of waSD they stand for.
const uint32_t kPortSpeedCodes[] = {0, 2, 3, 5, 6};
constexpr int kPortSpeedRows = 5;

constexpr uint32_t kRadiusMacBit = 1;  // raFl, raF2

}  // namespace

// ---------------------------------------------------------------------------
// Connection kinds

std::vector<int> InternetConnectionSubPages(const BaseStation& r, bool us) {
  // A station joining another network offers only the wireless sub-page.
  if (r.raSt == kRadioClient) return {kSubPageWireless};
  const bool wds = r.HasCapability(FourCC("WDS-")) && r.raSt != kRadioOff;
  std::vector<int> pages{kSubPageEthernet};
  // Modem pages only when hw01 lacks the no-modem bit. The AOL pages are added only for us, and
  // the order pushed here is the order of the pages.
  if ((r.hw01 & kHardwareNoModem) == 0) {
    pages.push_back(kSubPageModemV90);
    pages.push_back(kSubPageModemV34);
  }
  pages.push_back(kSubPagePPPoE);
  if (us) {
    if ((r.hw01 & kHardwareNoModem) == 0) {
      pages.push_back(kSubPageAOLV90);
      pages.push_back(kSubPageAOLV34);
    }
    pages.push_back(kSubPageAOLDSL);
  }
  if (wds) pages.push_back(kSubPageWDS);
  return pages;
}

int InternetSubPageFromRecord(const BaseStation& r, bool us) {
  if (r.raSt == kRadioClient) return kSubPageWireless;
  if (r.waIn == kWanInterfaceModem) {
    const bool v90 = r.moMP == 1;
    if (us && (r.moMF & 1) != 0) return v90 ? kSubPageAOLV90 : kSubPageAOLV34;
    return v90 ? kSubPageModemV90 : kSubPageModemV34;
  }
  // Bit 0x100 is ignored, so a waCV of 0x800 or 0x900 both mean PPPoE, which becomes AOL DSL when
  // us is set and peAO is nonzero.
  if ((r.waCV & ~0x100u) == 0x800) return us && r.peAO != 0 ? kSubPageAOLDSL : kSubPagePPPoE;
  // The WDS page is chosen only when the remote flag is set and the radio is not off.
  if (r.raSt != kRadioOff && (r.wdFl & kWdsFlagRemote) != 0) return kSubPageWDS;
  return kSubPageEthernet;
}

// ---------------------------------------------------------------------------
// Lists

int IdleTimeIndex(uint32_t seconds) {
  // Only the first nine rows are searched; the last (0) is "never", so an unmatched value such as
  // 45 also shows as never.
  for (int i = 0; i < kIdleNever; ++i)
    if (kIdleSeconds[i] == seconds) return i;
  return kIdleNever;
}

// An out-of-range index gives 0, the same as the never row.
uint32_t IdleTimeSeconds(int index) { return index >= 0 && index < kIdleRows ? kIdleSeconds[index] : 0; }

// Rings 0 to 5 map to their own row; anything above 5 shows as row 3.
int DialInRingsIndex(uint32_t rings) { return rings <= 5 && rings != 3 ? static_cast<int>(rings) : 3; }

uint32_t DialInRings(int index) { return index >= 0 && index <= 5 ? static_cast<uint32_t>(index) : 3; }

// Unlike IdleTimeIndex, 0 means never, and an unmatched value such as 45 falls back to row 5 (600
// seconds) instead of never.
int DialInIdleIndex(uint32_t seconds) {
  if (seconds == 0) return kIdleNever;
  for (int i = 0; i < kIdleNever; ++i)
    if (i != kDialInIdleDefault && kIdleSeconds[i] == seconds) return i;
  return kDialInIdleDefault;
}

uint32_t DialInIdleSeconds(int index) {
  // An out-of-range index gives 600 seconds, not 0.
  return index >= 0 && index < kIdleRows ? kIdleSeconds[index] : kIdleSeconds[kDialInIdleDefault];
}

// Any unmatched value, 0 included, maps to the "none" row 4, whose seconds value is 0.
int DialInMaxTimeIndex(uint32_t seconds) {
  for (int i = 0; i < kMaxTimeNone; ++i)
    if (kMaxTimeSeconds[i] == seconds) return i;
  return kMaxTimeNone;
}

uint32_t DialInMaxTimeSeconds(int index) { return index >= 0 && index < kMaxTimeNone ? kMaxTimeSeconds[index] : 0; }

int WanPortSpeedIndex(uint32_t waSD) {
  // Only the low four bits count; row 0 (code 0) is also the fallback, so a low value of 4 shows
  // as row 0.
  const uint32_t low = waSD & 0xF;
  for (int i = 1; i < kPortSpeedRows; ++i)
    if (kPortSpeedCodes[i] == low) return i;
  return 0;
}

uint32_t WithWanPortSpeed(uint32_t waSD, int index) {
  // A disabled port keeps waSD as it is. Otherwise only the low four bits are replaced: waSD 0x12
  // with row 2 gives 0x13.
  if (IsWanPortDisabled(waSD)) return waSD;
  const uint32_t code = index >= 0 && index < kPortSpeedRows ? kPortSpeedCodes[index] : 0;
  return (waSD & ~0xFu) | code;
}

// ---------------------------------------------------------------------------
// RADIUS

int RadiusMethod(const BaseStation& r) {
  // The MAC bit set in either raFl or raF2 counts. A nonzero raEA forces method 0, and
  // ApplyRadiusMethod does not touch raEA.
  if (((r.raFl | r.raF2) & kRadiusMacBit) == 0 || r.raEA != 0) return 0;
  return r.raCi != 0 ? 2 : 1;
}

void ApplyRadiusMethod(BaseStation& r, int method) {
  // Both flag words are written together, and any method other than 1 or 2 clears the bit and
  // raCi.
  if (method == 1 || method == 2) {
    r.raFl |= kRadiusMacBit;
    r.raF2 |= kRadiusMacBit;
    r.raCi = method == 2 ? 1 : 0;
  } else {
    r.raFl &= ~kRadiusMacBit;
    r.raF2 &= ~kRadiusMacBit;
    r.raCi = 0;
  }
}

// ---------------------------------------------------------------------------
// WDS

int WdsRoleFromFlags(uint32_t wdFl) {
  // The main bit alone, or neither bit, reads as main; both bits read as relay.
  switch (wdFl & (kWdsFlagMain | kWdsFlagRemote)) {
    case kWdsFlagRemote: return kWdsRemote;
    case kWdsFlagMain | kWdsFlagRemote: return kWdsRelay;
    default: return kWdsMain;
  }
}

uint32_t WdsFlags(bool enabled, int role, bool allowClients) {
  // Disabled gives no flags at all, so the clients bit is dropped as well.
  if (!enabled) return 0;
  uint32_t flags = role == kWdsRemote ? kWdsFlagRemote
                   : role == kWdsRelay ? kWdsFlagMain | kWdsFlagRemote
                                       : kWdsFlagMain;
  if (allowClients) flags |= kWdsFlagClients;
  return flags;
}

WdsPeers SplitWdsList(uint32_t wdFl, const std::vector<MacListEntry>& list) {
  WdsPeers split;
  split.peers = list;
  // With the remote bit, the first entry is the main station: a list [A, B, C] becomes main A and
  // peers [B, C].
  if ((wdFl & kWdsFlagRemote) != 0 && !split.peers.empty()) {
    split.hasMain = true;
    split.main = split.peers.front();
    split.peers.erase(split.peers.begin());
  }
  return split;
}

// Inverse of SplitWdsList. A main station gets only the peers, a remote gets only main, and a
// relay gets main followed by the peers.
std::vector<MacListEntry> ComposeWdsList(bool enabled, int role, const MacListEntry& main,
                                         const std::vector<MacListEntry>& peers) {
  if (!enabled) return {};
  if (role == kWdsMain) return peers;
  std::vector<MacListEntry> list{main};
  if (role == kWdsRelay) list.insert(list.end(), peers.begin(), peers.end());
  return list;
}

std::string MacEntryText(const MacListEntry& entry) {
  // The field may be full with no NUL, so strnlen bounds the read.
  return std::string(entry.text, strnlen(entry.text, sizeof entry.text));
}

std::string MacAddressText(const uint8_t mac[6]) {
  char text[18];
  // Seventeen characters plus the NUL fit the 18-byte buffer.
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

bool ParseMacAddressField(const std::string& text, uint8_t outMac[6]) {
  size_t begin = 0, end = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  // Empty or blank-only text fails before it is parsed.
  if (begin == end) return false;
  return ParseMacAddressBytes(text.substr(begin, end - begin), outMac) == kNoErr;
}

// ---------------------------------------------------------------------------
// Modem countries

bool ParseModemCountryEntry(const std::u16string& text, int entryCount, int* outNumber, std::u16string* outName) {
  // Expects "<number>:<name>" with one to three digits before the colon; "12:Name" with an
  // entryCount of 20 gives 12 and "Name".
  const size_t colon = text.find(u':');
  // At most three digits: the table has fewer than a hundred rows.
  if (colon == std::u16string::npos || colon == 0 || colon > 3) return false;
  int number = 0;
  for (size_t i = 0; i < colon; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    number = number * 10 + (text[i] - u'0');
  }
  // The bound is inclusive: number may equal entryCount. The outputs are written only on success.
  if (number < 0 || number > entryCount) return false;
  if (outNumber != nullptr) *outNumber = number;
  if (outName != nullptr) *outName = text.substr(colon + 1);
  return true;
}
