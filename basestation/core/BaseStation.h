#pragma once
// The station record: one base station's whole configuration, reached by
// four-character code through the property tables, plus who the station is
// and how to reach it. Records are copied by value; the settings property
// list (profiles) is deep-copied with them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyCode.h"
#include "basestation/core/PropertyTables.h"
#include "common/StatusCode.h"

// Socket address families as the record stores them (the Windows numbers,
// whatever the platform).
enum : uint16_t { kAddressFamilyIPv4 = 2, kAddressFamilyIPv6 = 23 };

enum : uint32_t { kAddressKindHostName = 0, kAddressKindSockAddr = 1 };
enum : size_t { kAddressStorageSize = 272, kSockAddrIPv4Size = 16, kSockAddrIPv6Size = 28 };

// One way to reach a station: a NUL-terminated host name (optionally with
// ":port") or a socket address in the Windows layout (family in host order,
// port and address in network order).
struct AddressEntry {
  uint32_t kind = kAddressKindHostName;
  uint8_t storage[kAddressStorageSize] = {};

  uint16_t Family() const;  // 0 for host names
};

// Port mapping: all fields in host order.
struct PortMappingEntry {
  uint32_t address;  // IPv4 address of the private host
  uint16_t publicPort;
  uint16_t privatePort;
};
static_assert(sizeof(PortMappingEntry) == 8, "wire entry size");

// Access-control and WDS lists: a MAC address and a NUL-terminated text.
struct MacListEntry {
  uint8_t mac[6];
  char text[34];
};
static_assert(sizeof(MacListEntry) == 40, "wire entry size");

// Printer entry: the three 16-bit words are held in host order; the other
// bytes are carried as the station sent them.
struct PrinterEntry {
  uint16_t word0;
  uint16_t word2;
  uint8_t body[714];
  uint16_t word718;
};
static_assert(sizeof(PrinterEntry) == 720, "wire entry size");

// One event-log line: date and time (year minus 1900, month 0..11), three
// numbers and a NUL-terminated text.
struct EventLogEntry {
  int32_t year;
  int32_t month;
  int32_t day;
  int32_t hour;
  int32_t minute;
  int32_t second;
  uint32_t numbers[3];
  char text[44];
};
static_assert(sizeof(EventLogEntry) == 80, "wire entry size");

enum : uint32_t { kDiscoveryFlagDNSSD = 2 };
// Station state flags of a legacy probe reply.
enum : uint16_t { kStationStateReset = 0x4000, kStationStateSoftReset = 0x2000 };

// Every setting the configuration protocol carries, one member per code
// (named by the code; "VAU " is VAU_), plus syUT, the station kind and the
// modem kind, which have no descriptor row. Defaults are a fresh record's.
struct BaseStationSettings {
  std::string syNm;
  std::string syDN;
  std::string syPW;
  std::string syPR;
  std::string syCt;
  std::string syLo;
  std::string syDs;
  std::string syVs;
  uint32_t syUT = 0;  // not reachable by code; compared only
  uint32_t syFl = 0;
  uint32_t m_stationKind = 0;  // 0, 1 or 2 by model code
  uint32_t syAP = 0;
  uint32_t slCl = 0;  // IPv4 address
  uint32_t slvl = 0;
  uint8_t paFR = 0;  // boolean
  std::string raNm;
  uint8_t raCl = 0;  // boolean
  uint32_t raWM = 0;
  uint8_t raEA = 0;  // boolean
  std::vector<uint8_t> raWE;
  std::string raCr;
  uint8_t raSk = 0;  // boolean
  uint32_t raKT = 3600;
  uint8_t raRo = 0;  // boolean
  uint8_t raCA = 0;  // boolean
  uint32_t raCh = 1;
  uint32_t raDe = 1;
  uint32_t raMu = 2;
  uint16_t raLC = 16383;
  uint8_t ra1C = 0;  // boolean
  std::vector<uint8_t> raMA;
  std::vector<uint8_t> raMO;
  uint8_t raDS = 1;  // boolean
  uint8_t raNA = 1;  // boolean
  uint8_t raWB = 0;  // boolean
  uint16_t raMd = 1;
  uint16_t raPo = 100;
  uint16_t raPx = 100;
  uint32_t raTr = 0;
  uint32_t raSt = 0;
  std::string moPN;
  std::string moAP;
  uint8_t moPD = 0;  // boolean
  std::string moUN;
  std::string moPW;
  uint32_t moID = 600;
  uint32_t moCC = 22;
  uint32_t moCI = 0;
  std::string moVs;
  uint8_t moDT = 0;  // boolean
  uint8_t moAD = 0;  // boolean
  uint32_t moMP = 1;
  uint32_t moMF = 0;
  int32_t m_modemKind = 7;  // modem hardware kind, from moVs
  uint32_t pdFl = 0;
  std::string pdUN;
  std::string pdPW;
  uint32_t pdAR = 3;
  uint32_t pdID = 600;
  uint32_t pdMC = 0;
  std::string peSN;
  std::string peUN;
  std::string pePW;
  uint8_t peSC = 1;  // boolean
  uint8_t peAC = 1;  // boolean
  uint32_t peID = 0;
  uint8_t peAO = 0;  // boolean
  uint32_t waCV = 0x400;
  uint32_t waIn = 16;
  uint32_t waD1 = 0;  // IPv4 address
  uint32_t waD2 = 0;  // IPv4 address
  uint32_t waD3 = 0;  // IPv4 address
  uint32_t waC1 = 0;  // IPv4 address
  uint32_t waC2 = 0;  // IPv4 address
  uint32_t waC3 = 0;  // IPv4 address
  uint32_t waIP = 0;  // IPv4 address
  uint32_t waSM = 0;  // IPv4 address
  uint32_t waRA = 0;  // IPv4 address
  std::string waDC;
  uint8_t waDS = 0;  // boolean
  std::vector<uint8_t> waMA;
  std::vector<uint8_t> waMO;
  std::string waDN;
  uint8_t waNM = 0;  // boolean
  uint32_t waSD = 0;
  uint8_t waRO = 0;  // boolean
  uint32_t laIP = 0;  // IPv4 address
  uint32_t laSM = 0;  // IPv4 address
  std::vector<uint8_t> laMA;
  uint32_t dhFl = 0;
  uint32_t dhBg = 0;  // IPv4 address
  uint32_t dhEn = 0;  // IPv4 address
  uint32_t dhSN = 0;  // IPv4 address
  uint32_t dhRo = 0;  // IPv4 address
  uint32_t dhLe = 14400;
  std::string dhMg;
  std::string dh95;
  uint32_t dhDS = 0;  // IPv4 address
  uint32_t dhDB = 0;  // IPv4 address
  uint32_t dhDE = 0;  // IPv4 address
  uint32_t dhDL = 0;
  uint32_t naFl = 0;
  uint32_t naBg = 0;  // IPv4 address
  uint32_t naEn = 0;  // IPv4 address
  uint32_t naSN = 0;  // IPv4 address
  uint32_t naRo = 0;  // IPv4 address
  uint32_t naAF = 0;
  uint32_t nDMZ = 0;  // IPv4 address
  uint32_t pmPI = 0;  // IPv4 address
  uint32_t pmPS = 0;  // IPv4 address
  uint32_t pmPR = 0;  // IPv4 address
  std::vector<PortMappingEntry> pmTa;
  uint8_t acEn = 0;  // boolean
  std::vector<MacListEntry> acTa;
  uint32_t wdFl = 0;
  std::vector<MacListEntry> wdLs;
  uint32_t raFl = 0;
  uint32_t raI1 = 0;  // IPv4 address
  uint32_t raTm = 0;
  uint32_t raAu = 0;
  uint32_t raAc = 0;
  std::string raSe;
  uint32_t raRe = 0;
  uint32_t raF2 = 0;
  uint32_t raI2 = 0;  // IPv4 address
  uint32_t raT2 = 0;
  uint32_t raU2 = 0;
  uint32_t raC2 = 0;
  std::string raS2;
  uint32_t raR2 = 0;
  uint8_t raCi = 0;  // boolean
  std::string ntSV;
  uint32_t snAF = 0;
  std::vector<uint32_t> snLW;
  std::vector<uint32_t> snLL;
  std::string snRW;
  std::string snWW;
  std::string snRL;
  std::string snWL;
  uint32_t usbF = 2;
  std::string prnI;
  std::vector<PrinterEntry> prnR;
  uint32_t cver = 0;
  uint32_t ctim = 0;
  uint32_t LLnk = 0;
  uint32_t WLnk = 4;
  std::vector<EventLogEntry> evtL;
  uint8_t isAC = 0;  // boolean
  uint32_t maAl = 500;
  uint32_t maPr = 5;
  uint32_t leAc = 0;
  uint8_t VAU_ = 0;  // boolean
  uint8_t auPr = 0;  // boolean
  uint32_t auJD = 0;
  std::string auNN;
  std::string auNP;
  uint8_t aWan = 0;  // boolean
  uint16_t auRR = 1;
  uint32_t fe01 = 0;
  std::vector<uint32_t> feat;
  uint32_t hw01 = 0;
};


class BaseStation : public BaseStationSettings {
 public:
  BaseStation();
  BaseStation(const BaseStation& other);
  BaseStation& operator=(const BaseStation& other);
  virtual ~BaseStation();

  // Copies every setting member and the address list (with its texts).
  void CopySettings(const BaseStation& other);

  // ---- Property access by code ----
  StatusCode GetPropertyBytes(PropertyCode code, std::vector<uint8_t>& out) const;
  StatusCode SetPropertyBytes(PropertyCode code, size_t length, const void* bytes);
  // The value as a property-list object (owned by the caller).
  StatusCode GetPropertyObject(PropertyCode code, PLXObject** out) const;
  StatusCode GetListProperty(PropertyCode code, std::vector<uint8_t>& out) const;
  StatusCode SetListProperty(PropertyCode code, size_t length, const void* bytes);
  StatusCode SetEventLog(size_t length, const void* bytes);

  // Codes whose value the record refused in SetPropertyBytes (bad size or
  // malformed list), so that a later write of this record can leave them out
  // instead of sending back a default. A later successful set clears a code.
  const std::vector<PropertyCode>& GetRefusedProperties() const { return m_refusedProperties; }
  bool WasPropertyRefused(PropertyCode code) const;
  void ClearRefusedProperties() { m_refusedProperties.clear(); }
  // The station sent a value for code too large to take in: the property
  // goes back to its default and counts as refused, so that a write leaves
  // the station's own value alone.
  void DropPropertyValue(PropertyCode code);
  // The property as `other` holds it: its value, whether that value was
  // refused, and for "isAC" whether the station reported it. A code that
  // `other` cannot give as bytes is left as it is.
  StatusCode CopyPropertyFrom(const BaseStation& other, PropertyCode code);

  // What every property of kPropertyRequestList held right after the record
  // was last read from its station, so that a later write can tell a value
  // handed back untouched from one that was changed. A record never read
  // has none: every value it holds counts as changed.
  void NoteReadValues();
  void ForgetReadValues() {
    m_readValues.clear();
    m_profilesAsRead.clear();
  }
  bool HasReadValues() const { return !m_readValues.empty(); }
  // True when the record was read and the property then held exactly value.
  bool IsValueAsRead(PropertyCode code, const std::vector<uint8_t>& value) const;
  // What the property held right after the last read; false when the record
  // was never read or the code is not one the read asks for.
  bool GetValueAsRead(PropertyCode code, std::vector<uint8_t>& out) const;
  // Whether the user may have changed the settings list since the record
  // was read: true unless the record was read and its profiles, their names
  // and order and the choice of the current one are as they were then. The
  // current profile's values do not count: PrepareForWrite rebuilds them
  // from the record's settings, so they follow any setting. True when that
  // cannot be told (a record never read, memory).
  bool ProfilesChangedSinceRead() const;

  // ---- Capabilities and model ----
  bool HasCapability(PropertyCode capability) const;
  void AddCapability(PropertyCode capability);
  void RemoveCapability(PropertyCode capability);
  StatusCode ApplyModelCapabilities(uint8_t flag);

  // ---- Addresses ----
  StatusCode AddAddress(const AddressEntry& entry);
  StatusCode AddAddresses(const std::vector<AddressEntry>& entries);
  // The list becomes these entries, added as AddAddress adds them; on
  // failure it stays as it was.
  StatusCode ReplaceAddresses(const std::vector<AddressEntry>& entries);
  StatusCode AddAddressText(const std::string& text, uint16_t port);
  StatusCode AddSockAddr(const void* sockAddr, size_t length);
  const std::vector<AddressEntry>& Addresses() const { return m_addresses; }
  const std::string& JoinedAddressText() const { return m_joinedAddressText; }
  const std::string& PrimaryAddressText() const { return m_primaryAddressText; }
  const std::string& AddressSummaryText() const { return m_addressSummaryText; }

  // ---- Discovery ----
  // Applies the pairs of a DNS-SD service text (syAP, syDs, syFl and the
  // three MAC texts) until the text ends (0) or a pair is malformed (its
  // status; the pairs before it stay applied). A pair without "=" is
  // skipped and the rest read; its status is returned at the end.
  StatusCode ParseServiceText(const char* text, size_t length);

  // ---- Keys ----
  void SetWepKey(const std::vector<uint8_t>& key, uint32_t mode);
  StatusCode ParseNetworkKey(uint32_t keyKind, const std::string& text,
                             std::vector<uint8_t>& outKey) const;

  // ---- Comparison, change report, profiles, export ----
  StatusCode CompareSettings(const BaseStation& other, std::vector<PropertyCode>* differences) const;
  StatusCode BuildChangeReport(std::vector<uint8_t>& out, const BaseStation* other);
  StatusCode BuildProfile(const char* name, PLXObject** out) const;
  StatusCode SelectCurrentProfile();
  StatusCode SaveCurrentProfile();
  StatusCode PrepareForWrite();
  StatusCode ExportConfigRecord(PLXObject* dict);
  StatusCode GetSettingsPlistBytes(std::vector<uint8_t>& out) const;
  StatusCode SetSettingsPlist(const void* bytes, size_t length);

  // ---- Administration utility: profiles and configuration files ----
  // Defined in admin-utility/lib (admin_lib); only that program calls them.
  int32_t GetProfileCount() const;
  StatusCode GetProfileName(int32_t index, std::string& out) const;
  bool FindProfileByName(const std::string& name, int32_t* outIndex) const;
  void MakeUniqueProfileName(const std::string& base, const std::string& word, std::string& out) const;
  StatusCode AddProfileFromCurrentSettings(const char* name, int32_t* outIndex);
  StatusCode DuplicateProfile(int32_t index, const char* name, int32_t* outIndex);
  StatusCode RenameProfile(int32_t index, const char* name);
  StatusCode DeleteProfile(int32_t index);
  StatusCode ApplyProfile(PLXObject* profile);
  StatusCode SelectProfile(int32_t index, bool forced);
  StatusCode ExportConfigFile(std::vector<uint8_t>& out);
  StatusCode ImportConfigFile(size_t size, const void* bytes);
  StatusCode ImportXMLConfig(const void* bytes, size_t size, bool all);
  StatusCode SetPropertyFromObject(PropertyCode code, PLXObject* object);
  StatusCode SaveXMLSnapshot(const std::string& folder, const BaseStation& unedited);

  PLXObject* SettingsPlist() const { return m_settingsPlist; }
  PLXObject* ProfilesArray() const { return m_profiles; }
  uint32_t CurrentProfileIndex() const { return m_currentProfileIndex; }
  bool SettingsPresent() const { return m_settingsPresent != 0; }

  // ---- Identity (members 1 to 9) ----
  uint32_t m_creationTime;        // seconds since 1970 (UTC)
  std::string m_accessPassword;   // sent in the protocol header (UTF-8)
  uint32_t m_discoveryFlags = 0;  // kDiscoveryFlagDNSSD
  int64_t m_restartMark = 0;      // time() of a restart whose countdown runs
  uint32_t m_interfaceIndex = 0;
  std::string m_hostName;         // target of the resolved DNS-SD service
  // Discovery lists only: the station was heard again after its first word
  // (it answers), and when it was last heard (a count, larger is later).
  bool m_answering = false;
  uint64_t m_heard = 0;
  uint8_t m_isACSeen = 0;         // the station reported isAC
  uint16_t m_serviceFlags = 0;    // OR of every syFl from a service text
  uint8_t m_radioMac[6] = {};
  uint8_t m_lanMac[6] = {};
  uint8_t m_wanMac[6] = {};
  // Reported by the legacy probe only.
  uint16_t m_stateFlags = 0;  // kStationStateReset, kStationStateSoftReset
  uint32_t m_uptime = 0;      // hundredths of a second
  uint8_t m_modified = 0;         // set by a configuration-file import

 private:
  StatusCode SetPropertyBytesUnchecked(PropertyCode code, size_t length, const uint8_t* bytes);
  // A digest of the settings list as ProfilesChangedSinceRead compares it.
  StatusCode GetProfilesDigest(std::vector<uint8_t>& out) const;
  void RebuildAddressTexts();
  void NoteRefused(PropertyCode code, StatusCode status);
  void ReleaseSettingsPlist();
  void CopySettingsPlistFrom(const BaseStation& other);

  std::vector<AddressEntry> m_addresses;
  std::string m_joinedAddressText;
  std::string m_primaryAddressText;
  std::string m_addressSummaryText;

  PLXObject* m_settingsPlist = nullptr;  // a retained dictionary
  PLXObject* m_root = nullptr;           // these three are borrowed from it
  PLXObject* m_profiles = nullptr;
  PLXObject* m_currentProfileNumber = nullptr;
  uint32_t m_currentProfileIndex = 0;
  uint8_t m_settingsPresent = 0;

  std::vector<PropertyCode> m_refusedProperties;
  // (code, value) in kPropertyRequestList order; see NoteReadValues.
  std::vector<std::pair<PropertyCode, std::vector<uint8_t>>> m_readValues;
  std::vector<uint8_t> m_profilesAsRead;  // GetProfilesDigest after the read; empty: none
};

// A MAC address other than all zeros, which stands for none known.
bool MacKnown(const uint8_t mac[6]);
// The station's wireless MAC address: "raMA" when it holds one, else the one
// the record was found with (all zeros when it knows neither).
void RadioMacOf(const BaseStation& record, uint8_t out[6]);

// The capability and link codes the record derives from its model code
// (BaseStation::ApplyModelCapabilities) rather than takes from the user or a
// file: they describe the station, not its settings.
constexpr PropertyCode kModelDerivedCodes[] = {FourCC("fe01"), FourCC("feat"), FourCC("LLnk"), FourCC("WLnk")};
bool IsModelDerivedProperty(PropertyCode code);

// Writer mark copied into "VAU " before each write: 0 in the setup wizard, 1
// in the administration utility.
extern uint8_t gWrittenByAdminUtility;
// Name of a record's first profile when one has to be created.
extern std::string gDefaultProfileName;

// The oldest firmware that the model supports: "4.0.9" for model 1, "5.6"
// for 3, "6.2" for 102; kNotInitializedErr for others.
StatusCode GetMinimumFirmwareVersion(uint32_t modelCode, std::string* out);
// older := the station's syVs is below its model's minimum. 0 even when syVs
// does not parse; kUnknownModelErr for models without a minimum.
StatusCode CheckMinimumFirmwareVersion(const BaseStation& station, uint8_t* older);

// Row of kModemCountries whose country id matches the record's moCI for its
// modem kind; 37 when none matches.
uint32_t ModemCountryToIndex(const BaseStation& station);
// moCI and moCC := the row's pair for the record's modem kind.
StatusCode IndexToModemCountry(BaseStation& station, uint32_t row);
