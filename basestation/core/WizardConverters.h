#pragma once
// Converters between the station record (BaseStation) and the setup wizard's
// station object (CBaseStation): record to object after a read or a
// detection, object to record before a write, and the pieces they are made
// of (addressing, Internet and modem settings, security level, network key).
//
// Statuses are those the wizard shows: 0, a Windows error number (87 for a
// missing object, 122 when a text cannot be converted for lack of memory),
// or the status of a key text that does not parse.
#include <cstdint>
#include <string>

#include "basestation/core/BaseStation.h"
#include "basestation/core/CBaseStation.h"
#include "common/StatusCode.h"

// Windows error numbers the wizard's side of the library returns.
const StatusCode kWinNotEnoughMemory = 8;    // ERROR_NOT_ENOUGH_MEMORY
const StatusCode kWinNotSupported = 50;      // ERROR_NOT_SUPPORTED
const StatusCode kWinInvalidParameter = 87;  // ERROR_INVALID_PARAMETER

// The record's wireless security modes (raWM).
enum : uint32_t {
  kSecurityModeNone = 0,
  kSecurityModeWEP40 = 1,
  kSecurityModeWEP128 = 2,
  kSecurityModeWPA = 3,
  kSecurityModeWPA2 = 4,
  kSecurityModeWPAMixed = 5,
};

// Bits of waCV and the values of waIn that the wizard reads and writes.
enum : uint32_t {
  kWanConfigDhcp = 0x200,
  kWanConfigPppoe = 0x800,
  kWanConfigDhcpValue = 0x300,    // written for DHCP
  kWanConfigManualValue = 0x400,  // written for a manual address
  kWanConfigPppValue = 0x900,     // written for a modem or PPPoE
  kWanInterfaceModem = 4,
  kWanInterfaceEthernet = 16,
};

// The address a manual WAN setup gets when the user left it 0.
const uint32_t kFallbackWanAddress = 0xC02AF90C;  // 192.42.249.12
const uint32_t kFallbackWanMask = 0xFFFFFF00;

// Read direction: every member the wizard shows, from a record that was read
// and had its model's capabilities applied. Members set before a failing
// text conversion stay set.
StatusCode ConvertRecordToCBaseStation(CBaseStation* station, const BaseStation& record);

// Write direction, applied to a copy of the record that was read. A dummy
// object changes nothing. Security and key that the user left as the read
// showed them are not rewritten, so a mode the wizard has no level for
// survives; a key text that does not parse is returned and the Internet
// settings are then left alone. Client mode writes the names and password
// only. Connection kind 5 (no Internet) sets the object's use-DHCP flag.
StatusCode ConvertCBaseStationToRecord(CBaseStation* station, BaseStation& record);

// What the detected list tells: address, host name, radio MAC, name, model,
// service flags and the configured flag. Configuration known := 1.
StatusCode ConvertRecordToDetectedEntry(CBaseStation* station, const BaseStation& record);

// How the library addresses the station: access password, the object's
// address text and its MAC as the radio MAC. Nothing for a dummy object.
StatusCode SetRecordIdentity(const CBaseStation* station, BaseStation& record);

// WAN addressing from the record: use DHCP, address, mask, router, DNS 1 and
// 2, domain name, and the DHCP client ID when DHCP is used.
StatusCode ConvertRecordAddressing(CBaseStation* station, const BaseStation& record);

// WAN addressing into the record: DHCP (waCV 0x300 and the client ID) or a
// manual address (waCV 0x400, 192.42.249.12/24 when the address is 0), then
// the DNS servers and the domain name.
StatusCode ConvertInternetSettingsToRecord(const CBaseStation* station, BaseStation& record);

// Modem account from the record; the redial setting becomes 30.
StatusCode ConvertRecordModemSettings(CBaseStation* station, const BaseStation& record);

// Modem account into the record (waCV 0x900, waIn 4), the country by its
// row (a row the modem does not offer leaves the record's country).
StatusCode ConvertModemSettingsToRecord(const CBaseStation* station, BaseStation& record);

// The parts of the write direction that the join path shares:
// syPW := the new password when it is not empty and differs from the access
// password; syNm (and auNN when auPr is set) := the new name, else the name.
StatusCode ApplyStationNameAndPassword(const CBaseStation& station, BaseStation& record);
// raNm := the network name; the key for the level (ApplyNetworkKey), unless
// name, level and key are as the record gives them.
StatusCode ApplyWirelessSettings(const CBaseStation& station, BaseStation& record);

// raWM mode -> wizard level: 0->0, 1->3, 2->2, 3->1, 4 and 5->4, others 0.
uint32_t SecurityModeToLevel(uint32_t mode);
// Wizard level -> raWM mode: 0->0, 1->3, 2->2, 3->1, 4->4 (3 without AES),
// others 0.
uint32_t SecurityLevelToMode(bool aesAvailable, uint32_t level);

// The key as the wizard shows it: with WPA- and a WPA mode, the pass phrase
// (raCr), or the key in hexadecimal when there is none; otherwise the key
// bytes in lower-case hexadecimal. outMode (may be null) := raWM.
StatusCode GetNetworkKeyText(std::u16string& outText, uint32_t* outMode, const BaseStation& record);

// Sets the record's key from a key text for a raWM mode: the text is parsed
// (a WEP pass phrase derives its key from exactly the text; WPA pass
// phrases are salted with the record's raNm), then raKT 3600, raEA 0, raWM,
// raWE and raCr. raCr is the text as given, except that a WEP key given as
// exactly its 10 or 26 hexadecimal digits gets "0x" in front. A text that
// does not parse changes nothing and its status is returned.
StatusCode ApplyNetworkKey(const std::u16string& keyText, uint32_t mode, BaseStation& record);
