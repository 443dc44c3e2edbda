// Record <-> wizard station object.
#include "basestation/core/WizardConverters.h"

#include <cstring>
#include <new>
#include <vector>

#include "basestation/core/NetworkKey.h"
#include "basestation/core/TextConversion.h"

namespace {

StatusCode ToWide(const std::string& utf8, std::u16string& out) { return Utf8StringToCString(utf8, out); }

// Sets a record text from the wizard's text. A text the user left as the
// read showed it keeps the record's own bytes, so that a name the station
// holds in some other encoding is not rewritten as replacement characters
// by a write that never touched it.
StatusCode AssignText(std::string& field, const std::u16string& text) {
  std::u16string current;
  if (ToWide(field, current) == kNoErr && current == text) return kNoErr;
  std::string utf8;
  StatusCode err = CStringToUtf8(text, utf8);
  if (err != kNoErr) return err;
  field.swap(utf8);
  return kNoErr;
}

bool SameText(const std::string& field, const std::u16string& text) {
  std::u16string current;
  return ToWide(field, current) == kNoErr && current == text;
}

std::u16string LowerHex(const std::vector<uint8_t>& bytes) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Exactly the digits of a key of the WEP mode's size: 10 for 40-bit, 26
// for 128-bit.
bool IsWepKeyInHexadecimal(const std::u16string& text, uint32_t mode) {
  const size_t digits = mode == kSecurityModeWEP40 ? 10 : mode == kSecurityModeWEP128 ? 26 : 0;
  if (digits == 0 || text.size() != digits) return false;
  for (char16_t c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

bool IsWpaMode(uint32_t mode) {
  return mode == kSecurityModeWPA || mode == kSecurityModeWPA2 || mode == kSecurityModeWPAMixed;
}

}  // namespace

StatusCode ApplyStationNameAndPassword(const CBaseStation& s, BaseStation& r) {
  if (!s.m_newPassword.empty() && s.m_newPassword != s.m_accessPassword) {
    StatusCode err = AssignText(r.syPW, s.m_newPassword);
    if (err != kNoErr) return err;
  }
  const std::u16string& name = s.m_newName.empty() ? s.m_name : s.m_newName;
  StatusCode err = AssignText(r.syNm, name);
  if (err == kNoErr && r.auPr) err = AssignText(r.auNN, name);
  return err;
}

uint32_t SecurityModeToLevel(uint32_t mode) {
  switch (mode) {
    case kSecurityModeWEP40: return kSecLevelWEP40;
    case kSecurityModeWEP128: return kSecLevelWEP128;
    case kSecurityModeWPA: return kSecLevelWPA;
    case kSecurityModeWPA2:
    case kSecurityModeWPAMixed: return kSecLevelWPA2;
    default: return kSecLevelNone;
  }
}

uint32_t SecurityLevelToMode(bool aesAvailable, uint32_t level) {
  switch (level) {
    case kSecLevelWPA: return kSecurityModeWPA;
    case kSecLevelWEP128: return kSecurityModeWEP128;
    case kSecLevelWEP40: return kSecurityModeWEP40;
    case kSecLevelWPA2: return aesAvailable ? kSecurityModeWPA2 : kSecurityModeWPA;
    default: return kSecurityModeNone;
  }
}

StatusCode GetNetworkKeyText(std::u16string& outText, uint32_t* outMode, const BaseStation& record) {
  std::u16string text;
  if (record.HasCapability(FourCC("WPA-")) && IsWpaMode(record.raWM) && !record.raCr.empty()) {
    StatusCode err = ToWide(record.raCr, text);
    if (err != kNoErr) return err;
  } else {
    try {
      text = LowerHex(record.raWE);
    } catch (const std::bad_alloc&) {
      return kWinInsufficientBuffer;
    }
  }
  outText.swap(text);
  if (outMode) *outMode = record.raWM;
  return kNoErr;
}

StatusCode ApplyNetworkKey(const std::u16string& keyText, uint32_t mode, BaseStation& record) {
  // The key's hexadecimal digits are kept with "0x" in front, as every
  // station set up so far holds them. Any other text is kept as typed: a
  // pass phrase of the same length, given a "0x", would make a key nobody
  // can type on another computer, and the text would be one nobody typed.
  std::u16string text = keyText;
  if (IsWepKeyInHexadecimal(text, mode)) text = u"0x" + text;
  std::string utf8;
  StatusCode err = CStringToUtf8(text, utf8);
  if (err != kNoErr) return err;
  std::vector<uint8_t> key;
  if (mode != kSecurityModeNone) {
    err = record.ParseNetworkKey(mode, utf8, key);
    if (err != kNoErr) return err;
  }
  record.raKT = 3600;
  record.raEA = 0;
  record.SetWepKey(key, mode);
  record.raCr.swap(utf8);
  return kNoErr;
}

StatusCode SetRecordIdentity(const CBaseStation* station, BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  if (station->m_isDummy) return kNoErr;
  std::string password;
  StatusCode err = CStringToUtf8(station->m_accessPassword, password);
  if (err != kNoErr) return err;
  record.m_accessPassword.swap(password);
  err = record.AddAddressText(station->m_addressText, 0);
  if (err != kNoErr) return err;
  std::memcpy(record.m_radioMac, station->m_macAddress, 6);
  return kNoErr;
}

StatusCode ConvertRecordToDetectedEntry(CBaseStation* station, const BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  CBaseStation& s = *station;
  s.m_configurationKnown = 1;
  s.m_addressText = record.JoinedAddressText();
  StatusCode err = ToWide(record.m_hostName, s.m_hostName);
  if (err != kNoErr) return err;
  std::memcpy(s.m_macAddress, record.m_radioMac, 6);
  err = ToWide(record.syNm, s.m_name);
  if (err != kNoErr) return err;
  s.m_productId = record.syAP;
  s.m_serviceFlags = record.m_serviceFlags;
  s.m_configured = (record.m_serviceFlags & 0x40) == 0;
  return kNoErr;
}

StatusCode ConvertRecordAddressing(CBaseStation* station, const BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  CBaseStation& s = *station;
  s.m_useDhcp = (record.waCV & kWanConfigDhcp) != 0;
  s.m_wanAddress = record.waIP;
  s.m_subnetMask = record.waSM;
  s.m_router = record.waRA;
  s.m_dnsServer1 = record.waD1;
  s.m_dnsServer2 = record.waD2;
  StatusCode err = ToWide(record.waDN, s.m_domainName);
  if (err == kNoErr && s.m_useDhcp) err = ToWide(record.waDC, s.m_dhcpClientId);
  return err;
}

StatusCode ConvertInternetSettingsToRecord(const CBaseStation* station, BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  const CBaseStation& s = *station;
  if (!s.m_useDhcp) {
    record.waCV = kWanConfigManualValue;
    record.waSM = s.m_subnetMask;
    record.waRA = s.m_router;
    record.waIP = s.m_wanAddress;
    if (s.m_wanAddress == 0) {
      record.waIP = kFallbackWanAddress;
      record.waSM = kFallbackWanMask;
    }
  } else {
    record.waCV = kWanConfigDhcpValue;
    StatusCode err = AssignText(record.waDC, s.m_dhcpClientId);
    if (err != kNoErr) return err;
  }
  record.waD1 = s.m_dnsServer1;
  record.waD2 = s.m_dnsServer2;
  return AssignText(record.waDN, s.m_domainName);
}

StatusCode ConvertRecordModemSettings(CBaseStation* station, const BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  CBaseStation& s = *station;
  StatusCode err = ToWide(record.moUN, s.m_modemUserName);
  if (err == kNoErr) err = ToWide(record.moPW, s.m_modemPassword);
  if (err == kNoErr) err = ToWide(record.moPN, s.m_phoneNumber);
  if (err == kNoErr) err = ToWide(record.moAP, s.m_altPhoneNumber);
  if (err != kNoErr) return err;
  s.m_pulseDial = record.moPD == 1;
  s.m_idleTime = record.moID;
  s.m_autoDial = record.moAD == 1;
  s.m_ignoreDialTone = record.moDT == 1;
  s.m_modemKind14 = record.m_modemKind == 1 || record.m_modemKind == 4;
  s.m_modemCountry = ModemCountryToIndex(record);
  s.m_dialMode = record.moMP == 1 ? kDialModeFirst : kDialModeSecond;
  s.m_enIsp = (record.moMF & 1) ? kenIspAol : kenIspOther;
  s.m_redialSetting = 30;
  return kNoErr;
}

StatusCode ConvertModemSettingsToRecord(const CBaseStation* station, BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  const CBaseStation& s = *station;
  record.waCV = kWanConfigPppValue;
  record.waIn = kWanInterfaceModem;
  // Only the provider bit is the wizard's; the others are the station's.
  record.moMF = (record.moMF & ~1u) | (s.m_enIsp == kenIspAol ? 1u : 0u);
  StatusCode err = AssignText(record.moUN, s.m_modemUserName);
  if (err == kNoErr) err = AssignText(record.moPW, s.m_modemPassword);
  if (err == kNoErr) err = AssignText(record.moPN, s.m_phoneNumber);
  if (err == kNoErr) err = AssignText(record.moAP, s.m_altPhoneNumber);
  if (err != kNoErr) return err;
  record.moDT = s.m_ignoreDialTone ? 1 : 0;
  record.moID = s.m_idleTime;
  record.moPD = s.m_pulseDial ? 1 : 0;
  record.moAD = s.m_autoDial ? 1 : 0;
  record.moMP = s.m_dialMode == kDialModeFirst ? 1 : 2;
  // A row this modem does not offer (or no row at all) keeps the record's
  // country rather than failing the whole write.
  IndexToModemCountry(record, s.m_modemCountry);
  return kNoErr;
}

StatusCode ConvertRecordToCBaseStation(CBaseStation* station, const BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  CBaseStation& s = *station;
  s.m_configurationKnown = 1;
  s.m_adminWritten = record.VAU_;
  StatusCode err = ToWide(record.syVs, s.m_firmwareVersion);
  if (err != kNoErr) return err;
  std::string minimum;
  if (GetMinimumFirmwareVersion(record.syAP, &minimum) == kNoErr) {
    err = ToWide(minimum, s.m_minimumFirmware);
    if (err != kNoErr) return err;
    uint8_t older = 0;
    if (CheckMinimumFirmwareVersion(record, &older) == kNoErr) s.m_firmwareNewEnough = older ? 0 : 1;
  }
  s.m_addressText = record.JoinedAddressText();

  err = ToWide(record.m_hostName, s.m_hostName);
  if (err != kNoErr) return err;
  s.m_modemPresent = (record.hw01 & 1) == 0;
  if ((err = ToWide(record.syNm, s.m_name)) != kNoErr) return err;
  if ((err = ToWide(record.m_accessPassword, s.m_accessPassword)) != kNoErr) return err;
  if ((err = ToWide(record.raNm, s.m_networkName)) != kNoErr) return err;
  uint32_t mode = 0;
  if ((err = GetNetworkKeyText(s.m_networkKey, &mode, record)) != kNoErr) return err;

  s.m_wpaAvailable = record.HasCapability(FourCC("WPA-"));
  s.m_aesAvailable = record.HasCapability(FourCC("AES-"));
  s.m_securityLevel = SecurityModeToLevel(mode);

  s.m_clientMode = 0;
  if (record.HasCapability(FourCC("BSTA")) && record.raSt == 1) {
    s.m_clientMode = 1;
    s.m_networkName.clear();
  }
  if (!record.HasCapability(FourCC("WDS-"))) {
    s.m_wdsInUse = 0;
    s.m_wpaOverWds = 0;
  } else {
    s.m_wdsRemote = (record.wdFl & 2) != 0;
    s.m_wdsMain = (record.wdFl & 1) != 0;
    s.m_wdsInUse = s.m_wdsRemote || s.m_wdsMain;
    if (s.m_wdsRemote) {
      s.m_clientMode = 1;
      s.m_networkName.clear();
    }
    s.m_wpaOverWds = record.HasCapability(FourCC("WPAW"));
  }

  if ((err = ConvertRecordAddressing(station, record)) != kNoErr) return err;
  s.m_bridging = record.raDS == 0 || record.raNA == 0;

  if (record.waIn == kWanInterfaceModem) {
    if (s.m_modemPresent) {
      s.m_enInternetConnectVia = kenConnectViaTelephoneModem;
      if ((err = ConvertRecordModemSettings(station, record)) != kNoErr) return err;
    }
  } else if (record.waIn == kWanInterfaceEthernet) {
    s.m_pppoeInUse = (record.waCV & kWanConfigPppoe) != 0;
    s.m_enInternetConnectVia = s.m_pppoeInUse ? kenConnectViaDslUsingPpoe : kenConnectViaDslNoPpoe;
  } else {
    s.m_pppoeInUse = (record.waCV & kWanConfigPppoe) != 0;
    s.m_enInternetConnectVia = kenConnectViaUndefined;
  }
  if (s.m_pppoeInUse) {
    if ((err = ToWide(record.peSN, s.m_pppoeServiceName)) != kNoErr) return err;
    if ((err = ToWide(record.peUN, s.m_pppoeUserName)) != kNoErr) return err;
    if ((err = ToWide(record.pePW, s.m_pppoePassword)) != kNoErr) return err;
  }

  s.m_productId = record.syAP;
  if (s.m_wanInUse == 0) {
    s.m_wanInUse = 1;
    if (record.waIn == kWanInterfaceEthernet && !s.m_wdsRemote && record.WLnk == 0) s.m_wanInUse = 0;
  }
  if (s.m_configured == 0) s.m_configured = (record.syFl & 0x40) == 0;
  s.m_wanOption = record.waRO;
  return kNoErr;
}

// The wireless name and security into the record. When the user kept the
// name, level and key the read gave, the record's own mode, key, pass
// phrase and key timing stay: the wizard has no level for some modes (5,
// and the enterprise modes above it), and rewriting them would change or
// switch off the security of a station the user did not ask to change.
StatusCode ApplyWirelessSettings(const CBaseStation& s, BaseStation& r) {
  std::u16string readKey;
  const bool unchanged = SameText(r.raNm, s.m_networkName) &&
                         SecurityModeToLevel(r.raWM) == s.m_securityLevel &&
                         GetNetworkKeyText(readKey, nullptr, r) == kNoErr && readKey == s.m_networkKey;
  StatusCode err = AssignText(r.raNm, s.m_networkName);
  if (err != kNoErr || unchanged) return err;
  return ApplyNetworkKey(s.m_networkKey, SecurityLevelToMode(s.m_aesAvailable != 0, s.m_securityLevel), r);
}

StatusCode ConvertCBaseStationToRecord(CBaseStation* station, BaseStation& record) {
  if (!station) return kWinInvalidParameter;
  CBaseStation& s = *station;
  if (s.m_isDummy) return kNoErr;
  StatusCode err = ApplyStationNameAndPassword(s, record);
  if (err != kNoErr || s.m_clientMode) return err;
  // A key the user typed that does not parse must stop the write: writing
  // the new network name with the old key would leave a network nobody can
  // join, and the user would be told it worked.
  if ((err = ApplyWirelessSettings(s, record)) != kNoErr) return err;

  switch (s.m_enInternetConnectVia) {
    case kenConnectViaTelephoneModem:
      if ((record.hw01 & 1) != 0) return kNoErr;
      record.waIn = kWanInterfaceModem;
      record.waCV = kWanConfigPppValue;
      record.waD1 = s.m_dnsServer1;
      if ((err = AssignText(record.waDN, s.m_domainName)) != kNoErr) return err;
      return ConvertModemSettingsToRecord(station, record);
    case kenConnectViaDslNoPpoe:
      record.waIn = kWanInterfaceEthernet;
      return ConvertInternetSettingsToRecord(station, record);
    case kenConnectViaDslUsingPpoe:
      record.waIn = kWanInterfaceEthernet;
      record.waCV = kWanConfigPppValue;
      if ((err = AssignText(record.peSN, s.m_pppoeServiceName)) != kNoErr) return err;
      if ((err = AssignText(record.peUN, s.m_pppoeUserName)) != kNoErr) return err;
      if ((err = AssignText(record.pePW, s.m_pppoePassword)) != kNoErr) return err;
      record.peAC = 1;
      record.peSC = 1;
      record.peID = 0;
      return kNoErr;
    case kenConnectViaNoInternet:
      s.m_useDhcp = 1;
      [[fallthrough]];  // then as a local network
    case kenConnectViaLan:
      if ((err = ConvertInternetSettingsToRecord(station, record)) != kNoErr) return err;
      record.waIn = kWanInterfaceEthernet;
      return kNoErr;
    default:
      return kNoErr;
  }
}
