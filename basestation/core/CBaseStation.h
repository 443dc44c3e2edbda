#pragma once
// The setup wizard's flat view of one base station: texts, numbers and flags
// that its pages, history, station manager and debug window read and write.
// The wizard never edits station records; the converters (WizardConverters.h)
// turn a record into this object after a read or a detection and apply it to
// a copy of the record before a write.
//
// This is the one list of the object's members. Several places of the wizard
// call a member by another name; each comment says which roles the member
// plays, so that every one of them uses the same member.
//
// Texts are UTF-16 (the wizard's user interface; on Windows a char16_t is a
// wchar_t) except the address text, which the library uses as it stands.
// Flags are u32 0 or 1. IPv4 addresses are held in host order, most
// significant byte first when written out ("%d.%d.%d.%d").
//
// The object is plain data: copy construction and assignment copy every
// member (the wizard's history keeps full copies).
#include <cstdint>
#include <string>

// Wireless security of the station object (m_securityLevel). These are the
// wizard's levels, not the record's raWM modes: see SecurityModeToLevel.
enum : uint32_t {
  kSecLevelNone = 0,
  kSecLevelWPA = 1,     // WPA Personal (TKIP)
  kSecLevelWEP128 = 2,  // WEP, 13-byte key
  kSecLevelWEP40 = 3,   // WEP, 5-byte key
  kSecLevelWPA2 = 4,    // WPA2 Personal (AES)
};

// How the station reaches the Internet (m_enInternetConnectVia).
enum : uint32_t {
  kenConnectViaUndefined = 0,
  kenConnectViaTelephoneModem = 1,
  kenConnectViaDslNoPpoe = 2,
  kenConnectViaDslUsingPpoe = 3,
  kenConnectViaLan = 4,
  kenConnectViaNoInternet = 5,
};

// Internet provider of a modem connection (m_enIsp).
enum : uint32_t {
  kenIspUndefined = 0,
  kenIspAol = 1,
  kenIspOther = 2,
};

// Dial mode of a modem connection (m_dialMode), written to moMP.
enum : uint32_t {
  kDialModeFirst = 1,
  kDialModeSecond = 2,
};

// The factory-default base-station password.
extern const char16_t kDefaultStationPassword[];  // u"tinsel"
// The network name of a dummy (placeholder) station.
extern const char16_t kDummyNetworkName[];  // u"Dummy Ventora Network"

class CBaseStation {
 public:
  // A dummy object stands for a placeholder entry (the debug window's "Add
  // Dummy Network"): it gets the dummy network name and is never converted
  // into a record, so no operation ever writes it.
  explicit CBaseStation(bool dummy = false);

  // ---- Identity -------------------------------------------------------
  // Placeholder entry: every station operation on it returns 0 at once.
  uint32_t m_isDummy = 0;
  // The record's "VAU " byte: the configuration was last written by the
  // administration utility.
  uint32_t m_adminWritten = 0;
  // The record's waRO.
  uint32_t m_wanOption = 0;
  // Bridging: the station neither serves DHCP nor does NAT (raDS or raNA is
  // 0). The bridge-mode page sets it; the write turns it back into raDS and
  // raNA.
  uint32_t m_bridging = 0;
  // How to reach the station: the record's joined address text (UTF-8),
  // "host" or "address:port" entries joined by ",". Empty until discovery
  // resolved the station.
  std::string m_addressText;
  // The station's radio (wireless) MAC address: key of the station
  // manager's list and of the password store; for a network seen only in
  // the wireless scan, the BSSID.
  uint8_t m_macAddress[6] = {};
  // syNm: the station's current name ("current base-station name"); the
  // merge replaces it with m_alternativeName when that is not empty.
  std::u16string m_name;
  // The password the library sends to the station. Also called the
  // "current password" / "current base-station password": the password
  // tried by identify, firmware update and read, and where the read came
  // from is kept in m_passwordFromStore. Default: the factory password.
  std::u16string m_accessPassword;
  // A modem is installed (bit 0 of hw01 clear). Also the "modem-installed
  // flag" of the connection pages.
  uint32_t m_modemPresent = 0;
  // Set by every record-to-object conversion (read and detection) and by
  // the station manager's merge of every station discovery answered for.
  // The wizard clears it before waiting for a restart; a station found
  // again after the restart has it set again.
  uint32_t m_configurationKnown = 0;
  // Host name of the resolved DNS-SD service.
  std::u16string m_hostName;
  // The entry is one of our base stations, not a foreign wireless network
  // ("is base station"; the debug window's "Orbel Ventora"). Default 1; the
  // wireless scan makes a new entry with 0, the merge sets 1.
  uint32_t m_isBaseStation = 1;
  // The station is configured ("configured"; the record's service flag
  // 0x40 clear). Default 1; detection sets it from the flags word, a read
  // sets it from syFl only while it is 0. 0 = a new, unconfigured station.
  uint32_t m_configured = 1;
  // The WAN port is in use ("WAN in use"; the merge's first Internet flag,
  // the debug window's "WAN Link"). Default 0; a read finding it 0 sets it
  // to 1, then back to 0 when waIn is 16, the station is no WDS remote and
  // WLnk is 0.
  uint32_t m_wanInUse = 0;
  // The station flags word: the record's service flags (syFl of the
  // service text).
  uint32_t m_serviceFlags = 0;
  // syAP, the model code; the wizard calls it the product id (1, 3, 102).
  uint32_t m_productId = 0;
  // syVs.
  std::u16string m_firmwareVersion;
  // The oldest firmware the model supports (the version of the image built
  // into the program); empty for a model without one.
  std::u16string m_minimumFirmware;
  // The firmware is not older than m_minimumFirmware.
  uint32_t m_firmwareNewEnough = 0;
  // Capability WPA- ("supports WPA").
  uint32_t m_wpaAvailable = 0;
  // Capability AES-. Also "supports WPA2": level 4 becomes raWM 4 only with
  // it.
  uint32_t m_aesAvailable = 0;
  // Capability WPAW, only with WDS- ("WPA over WDS").
  uint32_t m_wpaOverWds = 0;
  // Client mode: the station joins another network as a wireless client
  // (BSTA and raSt 1), or is a WDS remote. Also the wizard's "join flag":
  // the create-or-join page stores its choice here, and the write step takes
  // the join path when it is set.
  uint32_t m_clientMode = 0;
  // WDS remote (bit 1 of wdFl). Also the wizard's "extend flag": the pages
  // store "extend the network" here.
  uint32_t m_wdsRemote = 0;
  // WDS main station (bit 0 of wdFl).
  uint32_t m_wdsMain = 0;
  // Remember the new base-station password in the password store (the
  // password page's check box). Default 1.
  uint32_t m_rememberPassword = 1;
  // WDS in use: remote or main ("belongs to an extended network / a WDS").
  uint32_t m_wdsInUse = 0;

  // ---- Wireless network -----------------------------------------------
  // raNm; emptied by a read of a station in client mode. For a scanned
  // network, the SSID.
  std::u16string m_networkName;
  // The network name as constructed (the dummy name or empty); the wizard
  // resets the network name from it when the user starts again, and the
  // extend step stores the new network name here.
  std::u16string m_constructedNetworkName;
  // Written to syPW when it is not empty and differs from m_accessPassword
  // ("new base-station password"). Default: the factory password; a read
  // sets it to the access password.
  std::u16string m_newPassword;
  // Written to syNm instead of m_name when not empty ("new base-station
  // name"); also names the configuration snapshot.
  std::u16string m_newName;
  // The wireless network's key as text ("network key"; the "network
  // password" the user types, also used to join the station's network).
  std::u16string m_networkKey;

  // ---- Internet connection --------------------------------------------
  // PPPoE in use (bit 0x800 of waCV); the PPPoE confirmation page's
  // "uses-PPPoE status", which the transitions read.
  uint32_t m_pppoeInUse = 0;
  std::u16string m_pppoeUserName;     // peUN
  std::u16string m_pppoePassword;     // pePW
  std::u16string m_pppoeServiceName;  // peSN
  // The WAN side uses DHCP (bit 0x200 of waCV; the TCP/IP "use-DHCP" flag,
  // shown as "kenTcpIpUsingDhcp", else "kenTcpIpManually").
  uint32_t m_useDhcp = 0;
  uint32_t m_wanAddress = 0;   // waIP
  uint32_t m_subnetMask = 0;   // waSM
  uint32_t m_router = 0;       // waRA
  uint32_t m_dnsServer1 = 0;   // waD1; the modem page's name server
  uint32_t m_dnsServer2 = 0;   // waD2
  std::u16string m_domainName;    // waDN
  std::u16string m_dhcpClientId;  // waDC

  // ---- Modem ----------------------------------------------------------
  std::u16string m_modemUserName;  // moUN
  std::u16string m_modemPassword;  // moPW
  std::u16string m_phoneNumber;     // moPN; the primary phone
  std::u16string m_altPhoneNumber;  // moAP; the secondary phone
  uint32_t m_pulseDial = 0;        // moPD is 1 (the dialing combo's "Pulse")
  uint32_t m_idleTime = 0;         // moID: disconnect after this many seconds, 0 never
  uint32_t m_autoDial = 0;         // moAD is 1 ("Automatically dial")
  uint32_t m_ignoreDialTone = 0;   // moDT is 1 ("Ignore dial tone")
  // The record's modem kind is 1 or 4 (it picks the country table's
  // column).
  uint32_t m_modemKind14 = 0;
  // Country: the row of kModemCountries (ModemCountryToIndex); the modem
  // page's "modem country code".
  uint32_t m_modemCountry = 0;
  // Tick count (ms) when the library handed the station over from the
  // detected list ("found tick").
  uint32_t m_detectionTime = 0;
  // kSecLevel*.
  uint32_t m_securityLevel = kSecLevelNone;
  // kenConnectVia*.
  uint32_t m_enInternetConnectVia = kenConnectViaUndefined;
  // kDialMode*: 1 when moMP is 1, else 2. Default 1.
  uint32_t m_dialMode = kDialModeFirst;
  // kenIsp*: 1 when bit 0 of moMF is set.
  uint32_t m_enIsp = kenIspUndefined;
  // Set to 30 by a modem read.
  uint32_t m_redialSetting = 0;

  // ---- The wizard's own members (no converter touches them) ----------
  // Discovery and scan (set by the station manager's merge and scan).
  uint32_t m_foundByDiscovery = 0;      // answered DNS-SD discovery
  uint32_t m_resolvedOverWireless = 0;  // resolved on the PC's wireless interface
  uint32_t m_seenInScan = 0;            // the PC's wireless scan saw it
  // Capabilities by product id ("can join"/"join allowed", "can extend"/
  // "extend allowed", "can identify").
  uint32_t m_canJoin = 0;
  uint32_t m_canExtend = 0;
  uint32_t m_canIdentify = 0;
  // From the station flags word at the merge: the second and third Internet
  // flags (the WAN uses DHCP; the WAN uses PPPoE, as the station reports
  // them before any read: "DHCP status", "PPPoE status"), the further flag
  // (the debug window's "No Modem") and, for product id 102 and above, the
  // fifth flag. The first Internet flag is m_wanInUse.
  uint32_t m_dhcpStatus = 0;
  uint32_t m_pppoeStatus = 0;
  uint32_t m_noModemStatus = 0;
  uint32_t m_fifthStatusFlag = 0;
  // m_accessPassword came from the password store.
  uint32_t m_passwordFromStore = 0;
  // The user asked to start the questions again (current-settings page).
  uint32_t m_startAgain = 0;
  // The user confirmed the write (join and extend paths).
  uint32_t m_writeConfirmed = 0;
  // The create-or-join page turned joining/extending off: the network name
  // goes back to the default "<network> xxyyzz" name.
  uint32_t m_resetNetworkName = 0;
  // Modem country list: leave out the country whose code is
  // m_excludedCountryCode when m_countryExcluded is set.
  uint32_t m_countryExcluded = 0;
  uint32_t m_excludedCountryCode = 0;
  // The modem page stored its fields.
  uint32_t m_modemSettingsEntered = 0;
  // Name of the wireless network the PC joins to reach the station (set
  // after a read), or that the station is to join.
  std::u16string m_networkToJoin;
  // The station's own network name and own name, kept while the join and
  // extend steps put the joined network's name in their place.
  std::u16string m_savedNetworkName;
  std::u16string m_savedName;
  // Replaces the discovered name at the merge when not empty.
  std::u16string m_alternativeName;
  // The identifier (adapter GUID text) of the PC's interface on which
  // discovery resolved the station; the merge compares it with the wireless
  // interface's to set m_resolvedOverWireless.
  std::u16string m_discoveryText;
};
