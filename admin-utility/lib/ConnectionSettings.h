#pragma once
// The rules behind the configuration window's connection tabs (the Internet
// page with its sub-pages, dial-in, WDS, authentication): which connection
// kinds a station offers and which one its record is on, the lists that turn
// stored numbers into rows of a combo box and back, and the WDS peer list as
// the record keeps it. Free of windows.h, so that the rules are tested on
// both sides; the pages only move values between these and their controls.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "basestation/core/BaseStation.h"

// ---------------------------------------------------------------------------
// Connection kinds: the sub-pages of the Internet page, in their sheet's order.
enum InternetSubPage : int {
  kSubPageEthernet = 0,
  kSubPageModemV90 = 1,
  kSubPageModemV34 = 2,
  kSubPagePPPoE = 3,
  kSubPageAOLV90 = 4,
  kSubPageAOLV34 = 5,
  kSubPageAOLDSL = 6,
  kSubPageWDS = 7,
  kSubPageWireless = 8,
  kInternetSubPageCount = 9
};

// The sub-pages the "Connect using:" list offers for the record, in list
// order. `us`: the build offers the America Online kinds.
std::vector<int> InternetConnectionSubPages(const BaseStation& record, bool us);
// The sub-page the record's settings are on (which may be one the list does
// not offer, such as WDS on a station without the capability).
int InternetSubPageFromRecord(const BaseStation& record, bool us);
// The modem, PPPoE and America Online kinds: they need the base station to
// hand out addresses.
inline bool IsPPPSubPage(int subPage) { return subPage >= kSubPageModemV90 && subPage <= kSubPageAOLDSL; }
// Property values of the connection kinds.
constexpr uint32_t kWanInterfaceModem = 4;      // waIn
constexpr uint32_t kWanInterfaceEthernet = 16;  // waIn
constexpr uint32_t kWanConfigDHCP = 0x300;      // waCV
constexpr uint32_t kWanConfigManual = 0x400;    // waCV
constexpr uint32_t kWanConfigPPP = 0x900;       // waCV (0x800 marks PPP)

// ---------------------------------------------------------------------------
// Idle times of the Internet sub-pages (modem, PPPoE, America Online):
// "10 seconds" ... "30 minutes", then "Never" (index 9, stored as 0). A
// stored time the list lacks shows as "Never"; a row outside the list is
// stored as 0.
int IdleTimeIndex(uint32_t seconds);
uint32_t IdleTimeSeconds(int index);

// Dial-in lists: rings before answer (rows 0 to 5, "Immediately" to "5
// rings"; a stored count the list lacks shows as 3 rings), idle time (the
// same ten rows; an unknown time shows as "10 minutes"), maximum connection
// time ("10 minutes" to "90 minutes", then "No maximum", stored as 0).
int DialInRingsIndex(uint32_t rings);
uint32_t DialInRings(int index);
int DialInIdleIndex(uint32_t seconds);
uint32_t DialInIdleSeconds(int index);
int DialInMaxTimeIndex(uint32_t seconds);
uint32_t DialInMaxTimeSeconds(int index);

// The WAN Ethernet port's speed, the low four bits of waSD: rows "Automatic",
// "10 Mb/s, Half Duplex", "10 Mb/s, Full Duplex", "100 Mb/s, Half Duplex",
// "100 Mb/s, Full Duplex". The value 15 means the port is switched off (on
// the options page) and is never changed here.
constexpr uint32_t kWanPortDisabled = 15;
inline bool IsWanPortDisabled(uint32_t waSD) { return (waSD & 0xF) == kWanPortDisabled; }
int WanPortSpeedIndex(uint32_t waSD);
// waSD with the row's speed in its low bits, the upper bits kept; a disabled
// port comes back unchanged.
uint32_t WithWanPortSpeed(uint32_t waSD, int index);

// ---------------------------------------------------------------------------
// RADIUS authentication by MAC address: 0 not used, 1 the default method
// (user name 010203-0a0b0c), 2 the alternate one (0102030a0b0c for both).
int RadiusMethod(const BaseStation& record);
// Stores a method into raFl, raF2 and raCi; other bits are kept.
void ApplyRadiusMethod(BaseStation& record, int method);

// ---------------------------------------------------------------------------
// WDS. wdFl: bit value 1 main, 2 remote, 1 + 2 relay, 4 wireless clients
// allowed. The roles are the rows of the WDS page's role list.
enum WdsRole : int { kWdsMain = 0, kWdsRemote = 1, kWdsRelay = 2 };
constexpr uint32_t kWdsFlagMain = 1;
constexpr uint32_t kWdsFlagRemote = 2;
constexpr uint32_t kWdsFlagClients = 4;
int WdsRoleFromFlags(uint32_t wdFl);
uint32_t WdsFlags(bool enabled, int role, bool allowClients);

// The record's peer list as the WDS page shows it: a remote or relay
// station's first peer is its main station; the rest are its own peers.
struct WdsPeers {
  bool hasMain = false;
  MacListEntry main{};
  std::vector<MacListEntry> peers;
};
WdsPeers SplitWdsList(uint32_t wdFl, const std::vector<MacListEntry>& list);
// And back: a main's list is its peers; a remote's is its main station
// alone; a relay's is the main station followed by its peers. Nothing when
// WDS is off.
std::vector<MacListEntry> ComposeWdsList(bool enabled, int role, const MacListEntry& main,
                                         const std::vector<MacListEntry>& peers);
// A MAC list entry's description, read within its field.
std::string MacEntryText(const MacListEntry& entry);

// "%02X:%02X:%02X:%02X:%02X:%02X".
std::string MacAddressText(const uint8_t mac[6]);
// A MAC address typed into a field: six bytes, blanks around them allowed.
bool ParseMacAddressField(const std::string& text, uint8_t outMac[6]);

// ---------------------------------------------------------------------------
// An entry of a modem country list, "N:Name" with N the row of the library's
// modem country table: the number and the name after the colon. False for an
// entry without a colon, whose number is not decimal, or whose number lies
// outside 0..`entryCount`.
bool ParseModemCountryEntry(const std::u16string& text, int entryCount, int* outNumber, std::u16string* outName);
// The country row that the modem kinds 1 and 4 do not offer (no country id
// for them in the table).
constexpr int kCountryRowNotForKinds1And4 = 30;
inline bool IsModemKindWithoutRow30(int32_t modemKind) { return modemKind == 1 || modemKind == 4; }

// ---------------------------------------------------------------------------
// A choice that gives the record's own value back when the user left the
// control as the page filled it: a list row or box that cannot show the
// stored value exactly (an idle time the list lacks, an unknown country)
// loses nothing unless the user changes it. The state is whatever the
// control shows: a row, a check, a text.
template <typename T, typename State = int>
struct KeptChoice {
  State shown = DefaultShown();
  T value{};
  void Load(const State& state, T recordValue) {
    shown = state;
    value = recordValue;
  }
  bool Untouched(const State& state) const { return state == shown; }
  T Save(const State& state, T computed) const { return state == shown ? value : computed; }

 private:
  // No state a control shows (rows and checks are never this low).
  static State DefaultShown() {
    if constexpr (std::is_arithmetic_v<State>) return State(-1000);
    else return State();
  }
};
