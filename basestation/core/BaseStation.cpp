// The station record: construction, copying, property access by code, list
// forms, capabilities, addresses, model rules and modem countries.
#include "basestation/core/BaseStation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "basestation/core/NetworkKey.h"
#include "basestation/core/RecordAddress.h"

#ifndef _WIN32
#include <sys/socket.h>
#endif

uint8_t gWrittenByAdminUtility = 0;
std::string gDefaultProfileName;

namespace {

uint16_t ReadBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void AppendBE32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}
void AppendBE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// Head of the 16-byte-head lists: {u32 tag, u32 count, 8 zero bytes}.
void AppendListHead16(std::vector<uint8_t>& out, uint32_t tag, size_t count) {
  AppendBE32(out, tag);
  AppendBE32(out, uint32_t(count));
  // The eight zero bytes pad the head to 16 bytes, so entries start at offset 16, where
  // SetListProperty reads them.
  out.insert(out.end(), 8, 0);
}

// Whether a list of count entries of entrySize bytes after a head fits in
// length bytes. Counts come from the wire, so the product is formed in 64
// bits where a u32 count times the entry size cannot wrap.
bool ListFits(size_t length, size_t head, uint32_t count, size_t entrySize) {
  // Example: a count of 0xFFFFFFFF with 4-byte entries needs about 16 GiB, which no real length
  // reaches, so the list is refused; in 32-bit size_t arithmetic the same product would wrap to a
  // small number and pass. Bytes beyond the entries are not refused.
  return uint64_t(length) >= uint64_t(head) + uint64_t(count) * uint64_t(entrySize);
}

constexpr PropertyCode kCodeSnLW = FourCC("snLW");
constexpr PropertyCode kCodeSnLL = FourCC("snLL");
constexpr PropertyCode kCodePmTa = FourCC("pmTa");
constexpr PropertyCode kCodeAcTa = FourCC("acTa");
constexpr PropertyCode kCodeWdLs = FourCC("wdLs");
constexpr PropertyCode kCodePrnR = FourCC("prnR");
constexpr PropertyCode kCodeEvtL = FourCC("evtL");
constexpr PropertyCode kCodeProf = FourCC("Prof");
constexpr PropertyCode kCodeIsAC = FourCC("isAC");

// GetListProperty writes this in the first word of the printer list's head, and SetListProperty
// refuses any other first word with kPrinterListTagErr.
constexpr uint32_t kPrinterListTag = 3;

// The IPv6 family number of the platform's own socket addresses, which
// discovery may hand to AddSockAddr.
#ifdef _WIN32
constexpr uint16_t kHostAddressFamilyIPv6 = 23;
#else
constexpr uint16_t kHostAddressFamilyIPv6 = AF_INET6;
#endif

}  // namespace

// Six zero bytes mean unknown; any nonzero byte makes the address known.
bool MacKnown(const uint8_t mac[6]) {
  static const uint8_t zero[6] = {};
  return std::memcmp(mac, zero, 6) != 0;
}

// The raMA property wins only when it is exactly six bytes and not all zero; otherwise the member
// copy is used.
void RadioMacOf(const BaseStation& record, uint8_t out[6]) {
  if (record.raMA.size() == 6 && MacKnown(record.raMA.data()))
    std::memcpy(out, record.raMA.data(), 6);
  else
    std::memcpy(out, record.m_radioMac, 6);
}

bool IsModelDerivedProperty(PropertyCode code) {
  for (PropertyCode derived : kModelDerivedCodes)
    if (code == derived) return true;
  return false;
}

// Host-name entries report family 0, so the family comparisons elsewhere skip them.
uint16_t AddressEntry::Family() const {
  return kind == kAddressKindSockAddr ? StoredSockAddrFamily(storage) : 0;
}

// ---- Construction and copying ----

BaseStation::BaseStation() : m_creationTime(uint32_t(std::time(nullptr))) {}

BaseStation::BaseStation(const BaseStation& other)
    : BaseStationSettings(other),
      m_creationTime(other.m_creationTime),
      m_accessPassword(other.m_accessPassword),
      m_discoveryFlags(other.m_discoveryFlags),
      m_interfaceIndex(other.m_interfaceIndex),
      m_hostName(other.m_hostName),
      m_answering(other.m_answering),
      m_heard(other.m_heard),
      m_isACSeen(other.m_isACSeen),
      m_serviceFlags(other.m_serviceFlags),
      m_stateFlags(other.m_stateFlags),
      m_uptime(other.m_uptime),
      m_modified(other.m_modified),
      m_addresses(other.m_addresses),
      m_refusedProperties(other.m_refusedProperties),
      m_readValues(other.m_readValues),
      m_profilesAsRead(other.m_profilesAsRead) {
  // The address arrays cannot be copied in the initializer list, so they are copied here.
  std::memcpy(m_radioMac, other.m_radioMac, 6);
  std::memcpy(m_lanMac, other.m_lanMac, 6);
  std::memcpy(m_wanMac, other.m_wanMac, 6);
  // The three address texts are not copied but rebuilt from the copied m_addresses.
  RebuildAddressTexts();
  // Paired with ReleaseSettingsPlist in the destructor.
  CopySettingsPlistFrom(other);
}

BaseStation& BaseStation::operator=(const BaseStation& other) {
  if (this == &other) return *this;
  m_creationTime = other.m_creationTime;
  m_accessPassword = other.m_accessPassword;
  m_discoveryFlags = other.m_discoveryFlags;
  m_interfaceIndex = other.m_interfaceIndex;
  m_hostName = other.m_hostName;
  m_answering = other.m_answering;
  m_heard = other.m_heard;
  m_isACSeen = other.m_isACSeen;
  m_serviceFlags = other.m_serviceFlags;
  m_stateFlags = other.m_stateFlags;
  m_uptime = other.m_uptime;
  m_modified = other.m_modified;
  std::memcpy(m_radioMac, other.m_radioMac, 6);
  std::memcpy(m_lanMac, other.m_lanMac, 6);
  std::memcpy(m_wanMac, other.m_wanMac, 6);
  // CopySettings copies the settings base and m_addresses and then rebuilds the address texts.
  // That is why the addresses are not assigned here.
  CopySettings(other);
  m_refusedProperties = other.m_refusedProperties;
  m_readValues = other.m_readValues;
  m_profilesAsRead = other.m_profilesAsRead;
  CopySettingsPlistFrom(other);
  return *this;
}

BaseStation::~BaseStation() { ReleaseSettingsPlist(); }

// Copies only the BaseStationSettings part and the addresses. Refusals, values as read, MAC arrays
// and flags stay as they were.
void BaseStation::CopySettings(const BaseStation& other) {
  if (this == &other) return;
  static_cast<BaseStationSettings&>(*this) = other;
  m_addresses = other.m_addresses;
  RebuildAddressTexts();
}

// ---- Refused values ----

bool BaseStation::WasPropertyRefused(PropertyCode code) const {
  return std::find(m_refusedProperties.begin(), m_refusedProperties.end(), code) !=
         m_refusedProperties.end();
}

// Success clears the code's refusal. Unknown-code and parameter errors are not recorded. Any other
// failure is recorded once. If recording fails for memory, the refusal is lost.
void BaseStation::NoteRefused(PropertyCode code, StatusCode status) {
  auto it = std::find(m_refusedProperties.begin(), m_refusedProperties.end(), code);
  if (status == kNoErr) {
    if (it != m_refusedProperties.end()) m_refusedProperties.erase(it);
    return;
  }
  // Unknown codes are never written back, so there is nothing to remember.
  if (status == kUnknownPropertyErr || status == kParamErr) return;
  if (it == m_refusedProperties.end()) {
    try {
      m_refusedProperties.push_back(code);
    } catch (const std::bad_alloc&) {
    }
  }
}

void BaseStation::DropPropertyValue(PropertyCode code) {
  // A code the record has no member for keeps nothing and is never written.
  if (FindPropertyDescriptor(code) == nullptr) return;
  try {
    if (code == kCodeEvtL || code == kCodeProf) {
      // Neither has a default to give as bytes: the default is none at all.
      SetListProperty(code, 0, nullptr);
    } else {
      // A freshly built record supplies the default value; building it also stamps a creation
      // time, which is unused here.
      const BaseStation defaults;
      std::vector<uint8_t> value;
      // If the defaults give no bytes, the current value stays. The unchecked setter is used so
      // that no refusal bookkeeping happens before the one below.
      if (defaults.GetPropertyBytes(code, value) == kNoErr)
        SetPropertyBytesUnchecked(code, value.size(), value.data());
    }
  } catch (const std::bad_alloc&) {
    // The refusal below still keeps a write from sending what is left.
  }
  // The code is always marked refused afterwards, even when the reset succeeded.
  NoteRefused(code, kBadSizeErr);
}

StatusCode BaseStation::CopyPropertyFrom(const BaseStation& other, PropertyCode code) {
  std::vector<uint8_t> value;
  StatusCode status = other.GetPropertyBytes(code, value);
  // Any read failure of the other record except memory, such as an unknown code or evtL's
  // kNoBinaryFormErr, skips the code and reports success.
  if (status) return status == kPropertyMemoryErr ? status : kNoErr;
  // A successful SetPropertyBytes clears this record's refusal for the code.
  status = SetPropertyBytes(code, value.size(), value.data());
  if (status) return status;
  // Storing a value clears its refusal; the other record's refusal stands
  // for a value it never had.
  if (other.WasPropertyRefused(code)) NoteRefused(code, kBadSizeErr);
  // The setter sets m_isACSeen on every isAC write, so the other record's own flag is carried over
  // instead.
  if (code == kCodeIsAC) m_isACSeen = other.m_isACSeen;
  return kNoErr;
}

// ---- Values as read ----

void BaseStation::NoteReadValues() {
  m_readValues.clear();
  m_profilesAsRead.clear();
  // If the profiles digest fails, the snapshot keeps no profiles digest.
  if (GetProfilesDigest(m_profilesAsRead) != kNoErr) m_profilesAsRead.clear();
  try {
    std::vector<std::pair<PropertyCode, std::vector<uint8_t>>> values;
    values.reserve(kPropertyRequestListCount);
    for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
      std::vector<uint8_t> value;
      // Only codes in kPropertyRequestList are kept, and a code that cannot be read, such as evtL,
      // is left out.
      if (GetPropertyBytes(kPropertyRequestList[i].code, value) != kNoErr) continue;
      values.emplace_back(kPropertyRequestList[i].code, std::move(value));
    }
    // The snapshot replaces the old one only once it has been fully built.
    m_readValues.swap(values);
  } catch (const std::bad_alloc&) {
    // Without them every value counts as changed: a refusal fails the write
    // rather than pass unnoticed.
    m_readValues.clear();
  }
}

// A code missing from the snapshot counts as changed. Only its first entry is compared.
bool BaseStation::IsValueAsRead(PropertyCode code, const std::vector<uint8_t>& value) const {
  for (const auto& entry : m_readValues)
    if (entry.first == code) return entry.second == value;
  return false;
}

// When false is returned, out is left untouched.
bool BaseStation::GetValueAsRead(PropertyCode code, std::vector<uint8_t>& out) const {
  for (const auto& entry : m_readValues) {
    if (entry.first != code) continue;
    out = entry.second;
    return true;
  }
  return false;
}

// ---- Property access ----

StatusCode BaseStation::GetPropertyBytes(PropertyCode code, std::vector<uint8_t>& out) const {
  const PropertyDescriptor* d = FindPropertyDescriptor(code);
  if (!d) return kUnknownPropertyErr;
  try {
    std::vector<uint8_t> bytes;
    switch (d->kind) {
      case kPropertyKindText: {
        const std::string& text = this->*(d->text);
        bytes.assign(text.begin(), text.end());
        break;
      }
      case kPropertyKindBytes:
        bytes = this->*(d->bytes);
        break;
      case kPropertyKindScalar: {
        // Scalars of size 1 and 2 use their narrow members; any other size reads the 32-bit
        // member.
        uint32_t value = d->size == 1   ? this->*(d->u8)
                         : d->size == 2 ? this->*(d->u16)
                                        : this->*(d->u32);
        // Written most significant byte first. For example, size 2 with value 0x1234 gives 12 34.
        for (uint32_t i = 0; i < d->size; ++i) {
          bytes.push_back(uint8_t(value >> (8 * (d->size - 1 - i))));
        }
        break;
      }
      case kPropertyKindList:
        // List kinds fill out themselves, in the formats of GetListProperty.
        return GetListProperty(code, out);
      case kPropertyKindCodeList:
        for (uint32_t value : this->*(d->codes)) AppendBE32(bytes, value);
        break;
      default:
        return kUnknownPropertyErr;
    }
    // out is replaced only on success and keeps its old contents on any error.
    out.swap(bytes);
    return kNoErr;
  } catch (const std::bad_alloc&) {
    return kPropertyMemoryErr;
  }
}

StatusCode BaseStation::SetPropertyBytes(PropertyCode code, size_t length, const void* bytes) {
  // A null pointer is accepted only with length zero.
  if (length > 0 && !bytes) return kParamErr;
  StatusCode status;
  try {
    status = SetPropertyBytesUnchecked(code, length, static_cast<const uint8_t*>(bytes));
  } catch (const std::bad_alloc&) {
    status = kPropertyMemoryErr;
  }
  // Every outcome passes through NoteRefused, so a successful write clears an earlier refusal.
  NoteRefused(code, status);
  return status;
}

// This setter keeps no refusal bookkeeping; SetPropertyBytes and DropPropertyValue add it.
StatusCode BaseStation::SetPropertyBytesUnchecked(PropertyCode code, size_t length,
                                                  const uint8_t* bytes) {
  const PropertyDescriptor* d = FindPropertyDescriptor(code);
  if (!d) return kUnknownPropertyErr;
  switch (d->kind) {
    case kPropertyKindText: {
      // Text stops at the first NUL. For example, the bytes "ab\0cd" store "ab".
      const void* nul = length ? std::memchr(bytes, 0, length) : nullptr;
      size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - bytes) : length;
      (this->*(d->text)).assign(reinterpret_cast<const char*>(bytes), n);
      break;
    }
    case kPropertyKindBytes:
      (this->*(d->bytes)).assign(bytes, bytes + length);
      break;
    case kPropertyKindScalar: {
      // Scalars need exactly their size; the bytes 00 01 00 02 for size 4 give 0x00010002.
      if (length != d->size) return kBadSizeErr;
      uint32_t value = 0;
      for (uint32_t i = 0; i < d->size; ++i) value = value << 8 | bytes[i];
      if (d->size == 1) {
        this->*(d->u8) = uint8_t(value);
      } else if (d->size == 2) {
        this->*(d->u16) = uint16_t(value);
      } else {
        this->*(d->u32) = value;
      }
      break;
    }
    case kPropertyKindList:
      return SetListProperty(code, length, bytes);
    case kPropertyKindCodeList: {
      // Only whole 4-byte words are taken. A length of 10 gives two codes and ignores the last two
      // bytes.
      std::vector<uint32_t> values(length / 4);
      for (size_t i = 0; i < values.size(); ++i) values[i] = ReadBE32(bytes + 4 * i);
      (this->*(d->codes)).swap(values);
      break;
    }
    default:
      return kUnknownPropertyErr;
  }
  // List kinds return before this line, so only the kinds that break out of the switch set the
  // flag.
  if (code == kCodeIsAC) m_isACSeen = 1;
  return kNoErr;
}

StatusCode BaseStation::GetListProperty(PropertyCode code, std::vector<uint8_t>& out) const {
  try {
    std::vector<uint8_t> bytes;
    if (code == kCodeSnLW || code == kCodeSnLL) {
      const std::vector<uint32_t>& list = code == kCodeSnLW ? snLW : snLL;
      // The simple lists have an 8-byte head {0, count} followed by big-endian words.
      AppendBE32(bytes, 0);
      AppendBE32(bytes, uint32_t(list.size()));
      for (uint32_t v : list) AppendBE32(bytes, v);
    } else if (code == kCodePmTa) {
      AppendListHead16(bytes, 0, pmTa.size());
      for (const PortMappingEntry& e : pmTa) {
        AppendBE32(bytes, e.address);
        AppendBE16(bytes, e.publicPort);
        AppendBE16(bytes, e.privatePort);
      }
    } else if (code == kCodeAcTa || code == kCodeWdLs) {
      const std::vector<MacListEntry>& list = code == kCodeAcTa ? acTa : wdLs;
      AppendListHead16(bytes, 0, list.size());
      for (const MacListEntry& e : list) {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&e);
        // MAC list entries go out as raw struct bytes in host layout, the same layout
        // SetListProperty copies back.
        bytes.insert(bytes.end(), raw, raw + sizeof e);
      }
    } else if (code == kCodePrnR) {
      AppendListHead16(bytes, kPrinterListTag, prnR.size());
      for (const PrinterEntry& e : prnR) {
        AppendBE16(bytes, e.word0);
        AppendBE16(bytes, e.word2);
        bytes.insert(bytes.end(), e.body, e.body + sizeof e.body);
        AppendBE16(bytes, e.word718);
      }
    } else if (code == kCodeEvtL) {
      // The event log has no byte form to return.
      return kNoBinaryFormErr;
    } else if (code == kCodeProf) {
      return GetSettingsPlistBytes(out);
    } else {
      return kUnknownPropertyErr;
    }
    out.swap(bytes);
    return kNoErr;
  } catch (const std::bad_alloc&) {
    return kPropertyMemoryErr;
  }
}

StatusCode BaseStation::SetListProperty(PropertyCode code, size_t length, const void* data) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (length > 0 && !bytes) return kParamErr;
  // Every list is built aside and swapped in, so a refused value leaves the
  // member as it was.
  if (code == kCodeSnLW || code == kCodeSnLL) {
    // For these lists the head's first word is read past and not checked.
    if (length < 8) return kBadSizeErr;
    uint32_t count = ReadBE32(bytes + 4);
    // For example, a length of 16 with count 2 fits (8 + 2×4), while count 3 needs 20 bytes and is
    // refused.
    if (!ListFits(length, 8, count, 4)) return kBadSizeErr;
    std::vector<uint32_t> list(count);
    for (uint32_t i = 0; i < count; ++i) list[i] = ReadBE32(bytes + 8 + 4 * size_t(i));
    (code == kCodeSnLW ? snLW : snLL).swap(list);
    return kNoErr;
  }
  if (code == kCodePmTa) {
    if (length < 16) return kBadSizeErr;
    uint32_t count = ReadBE32(bytes + 4);
    if (!ListFits(length, 16, count, sizeof(PortMappingEntry))) return kBadSizeErr;
    std::vector<PortMappingEntry> list(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = bytes + 16 + 8 * size_t(i);
      list[i].address = ReadBE32(p);
      list[i].publicPort = ReadBE16(p + 4);
      list[i].privatePort = ReadBE16(p + 6);
    }
    pmTa.swap(list);
    return kNoErr;
  }
  if (code == kCodeAcTa || code == kCodeWdLs) {
    if (length < 16) return kBadSizeErr;
    uint32_t count = ReadBE32(bytes + 4);
    if (!ListFits(length, 16, count, sizeof(MacListEntry))) return kBadSizeErr;
    std::vector<MacListEntry> list(count);
    if (count) std::memcpy(list.data(), bytes + 16, size_t(count) * sizeof(MacListEntry));
    (code == kCodeAcTa ? acTa : wdLs).swap(list);
    return kNoErr;
  }
  if (code == kCodePrnR) {
    // The printer list has its own errors and, unlike the other lists, needs an exact length. With
    // count 2 the length must be 16 plus twice sizeof(PrinterEntry).
    if (length < 16) return kPrinterListShortErr;
    if (ReadBE32(bytes) != kPrinterListTag) return kPrinterListTagErr;
    uint32_t count = ReadBE32(bytes + 4);
    if (uint64_t(length) != 16 + uint64_t(count) * sizeof(PrinterEntry)) return kSizeErr;
    std::vector<PrinterEntry> list(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = bytes + 16 + size_t(i) * sizeof(PrinterEntry);
      list[i].word0 = ReadBE16(p);
      list[i].word2 = ReadBE16(p + 2);
      std::memcpy(list[i].body, p + 4, sizeof list[i].body);
      list[i].word718 = ReadBE16(p + 718);
    }
    prnR.swap(list);
    return kNoErr;
  }
  if (code == kCodeEvtL) return SetEventLog(length, bytes);
  if (code == kCodeProf) return SetSettingsPlist(bytes, length);
  return kUnknownPropertyErr;
}

// ---- Capabilities ----

bool BaseStation::HasCapability(PropertyCode capability) const {
  // feat is searched linearly; AddCapability keeps it free of duplicates.
  return std::find(feat.begin(), feat.end(), capability) != feat.end();
}

void BaseStation::AddCapability(PropertyCode capability) {
  if (!HasCapability(capability)) feat.push_back(capability);
}

void BaseStation::RemoveCapability(PropertyCode capability) {
  auto it = std::find(feat.begin(), feat.end(), capability);
  if (it != feat.end()) feat.erase(it);
}

StatusCode BaseStation::ApplyModelCapabilities(uint8_t flag) {
  const uint32_t model = syAP;
  // Accepted models are 0 to 4 and 100 to 102; any other model changes nothing.
  if (model > 102 || (model >= 5 && model <= 99)) return kUnknownModelErr;

  switch (model) {
    case 0:
      m_stationKind = 0;
      // Bits are only ORed into fe01 and never cleared, so repeated calls accumulate.
      fe01 |= 0x01000000 | 0x02000000;
      break;
    case 1:
      m_stationKind = 1;
      fe01 |= 0x02000000;
      break;
    case 2:
    case 4:
      m_stationKind = 2;
      break;
    // For example, model 3 gets station kind 1 and 0x01000000 here, then 0x7C000000 below.
    default:  // 3, 100, 101, 102
      m_stationKind = 1;
      fe01 |= 0x01000000;
      break;
  }
  if (model == 0 || model == 3 || model >= 100) fe01 |= 0x7C000000;
  if (model == 0) {
    fe01 |= 0x7880;
    LLnk = 1;
    WLnk = 4;
  }
  if (m_isACSeen) fe01 |= 0x80000000u;
  if (model == 0) fe01 |= 0x18000;

  if (flag) {
    static const char kBitCodes[32][5] = {
        "SAcC", "ReDI", "DMes", "NAOL", "NoMW", "AChS", "RaRo", "SDuW", "MCRt", "AltD", "AltI",
        "WPA-", "AES-", "SysL", "NTP-", "Prof", "BSTA", "",     "",     "",     "",     "",
        "",     "",     "RaMS", "RadD", "USB-", "TxPw", "WDS-", "NPrA", "NDeH", "POE-",
    };
    for (int bit = 0; bit < 32; ++bit) {
      // Each set bit of fe01 adds the code at its index. Bits 17 to 23 have empty codes and are
      // skipped.
      if ((fe01 >> bit & 1) && kBitCodes[bit][0]) AddCapability(FourCC(kBitCodes[bit]));
    }
  }
  // OMAC is removed whether or not flag is set.
  RemoveCapability(FourCC("OMAC"));
  // Without flag the modem kind, the MAC copies and the profile choice are left untouched.
  if (!flag) return kNoErr;

  // The kind stays 7 unless moVs holds the marker followed by digits.
  m_modemKind = 7;
  static const char kMarker[] = "ORBEL VERSION ";
  size_t at = moVs.find(kMarker);
  if (at != std::string::npos) {
    size_t i = at + sizeof kMarker - 1;
    uint64_t value = 0;
    size_t digits = 0;
    // Parsing stops at the first non-digit. For example, "ORBEL VERSION 12b" gives 12. The 64-bit
    // value cannot wrap, since at most one digit is added past the limit.
    while (i < moVs.size() && moVs[i] >= '0' && moVs[i] <= '9' && value <= 0x7FFFFFFF) {
      value = value * 10 + uint32_t(moVs[i] - '0');
      ++i;
      ++digits;
    }
    // A number over 0x7FFFFFFF is rejected, and the kind stays 7.
    if (digits > 0 && value <= 0x7FFFFFFF) m_modemKind = int32_t(value);
  }
  if (!HasCapability(FourCC("POE-"))) isAC = 1;

  // Copies only a six-byte value with at least one nonzero byte, so an empty or all-zero property
  // keeps the member.
  auto copyMac = [](const std::vector<uint8_t>& from, uint8_t to[6]) {
    if (from.size() != 6) return;
    for (uint8_t b : from) {
      if (b) {
        std::memcpy(to, from.data(), 6);
        return;
      }
    }
  };
  copyMac(raMA, m_radioMac);
  copyMac(waMA, m_wanMac);
  copyMac(laMA, m_lanMac);
  // The profile choice decides the final status.
  return SelectCurrentProfile();
}

// ---- Addresses ----

StatusCode BaseStation::AddAddress(const AddressEntry& entry) {
  try {
    bool replaced = false;
    // A socket address replaces the first entry of its family, so each family keeps one entry.
    // Host names are always appended, duplicates included.
    if (entry.kind == kAddressKindSockAddr) {
      for (AddressEntry& existing : m_addresses) {
        if (existing.kind == kAddressKindSockAddr && existing.Family() == entry.Family()) {
          existing = entry;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      // A new IPv6 address goes to the front; every other new entry goes to the end.
      if (entry.kind == kAddressKindSockAddr && entry.Family() == kAddressFamilyIPv6) {
        m_addresses.insert(m_addresses.begin(), entry);
      } else {
        m_addresses.push_back(entry);
      }
    }
    RebuildAddressTexts();
    return kNoErr;
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
}

// This stops at the first failure, and the entries added before it stay.
StatusCode BaseStation::AddAddresses(const std::vector<AddressEntry>& entries) {
  for (const AddressEntry& entry : entries) {
    StatusCode status = AddAddress(entry);
    if (status) return status;
  }
  return kNoErr;
}

StatusCode BaseStation::ReplaceAddresses(const std::vector<AddressEntry>& entries) {
  std::vector<AddressEntry> old;
  old.swap(m_addresses);
  StatusCode status = AddAddresses(entries);
  if (status) {
    // On failure the previous addresses are restored and their texts rebuilt.
    m_addresses.swap(old);
    RebuildAddressTexts();
  }
  return status;
}

StatusCode BaseStation::AddAddressText(const std::string& text, uint16_t port) {
  AddressEntry entry;
  size_t length = 0;
  if (ParseNumericAddress(text, entry.storage, &length)) {
    entry.kind = kAddressKindSockAddr;
    // A port is applied only when the parsed text carried none.
    if (port > 0 && StoredSockAddrPort(entry.storage) == 0) SetStoredSockAddrPort(entry.storage, port);
  } else {
    entry.kind = kAddressKindHostName;
    char* name = reinterpret_cast<char*>(entry.storage);
    if (port > 0 && text.find(':') == std::string::npos) {
      // A port is appended only when the name has no colon. For example, "host" and 80 give
      // "host:80". The name is cut to 255 characters, and snprintf also cuts to the storage.
      std::snprintf(name, kAddressStorageSize, "%.255s:%u", text.c_str(), unsigned(port));
    } else {
      // The storage keeps room for the terminator: a longer name is cut.
      size_t n = std::min(text.size(), kAddressStorageSize - 1);
      std::memcpy(name, text.data(), n);
      name[n] = '\0';
    }
  }
  return AddAddress(entry);
}

StatusCode BaseStation::AddSockAddr(const void* sockAddr, size_t length) {
  if (!sockAddr || length < 2) return kParamErr;
  uint16_t family;
  // The family is read in host byte order, as a platform socket address holds it.
  std::memcpy(&family, sockAddr, 2);
  AddressEntry entry;
  entry.kind = kAddressKindSockAddr;
  // The length must cover the whole address of its family; anything else is kParamErr.
  if (family == kAddressFamilyIPv4 && length >= kSockAddrIPv4Size) {
    std::memcpy(entry.storage, sockAddr, kSockAddrIPv4Size);
  } else if ((family == kAddressFamilyIPv6 || family == kHostAddressFamilyIPv6) &&
             length >= kSockAddrIPv6Size) {
    // The host's own IPv6 family number is stored as the record's.
    std::memcpy(entry.storage, sockAddr, kSockAddrIPv6Size);
    uint16_t stored = kAddressFamilyIPv6;
    std::memcpy(entry.storage, &stored, 2);
  } else {
    return kParamErr;
  }
  return AddAddress(entry);
}

void BaseStation::RebuildAddressTexts() {
  std::string joined, primary, summary;
  std::string text;
  bool first = true;
  for (const AddressEntry& e : m_addresses) {
    // The joined text lists every entry with commas, and entries that cannot be formatted are
    // skipped.
    if (e.kind == kAddressKindSockAddr) {
      if (!FormatStoredSockAddr(e.storage, true, &text)) continue;
    } else {
      text = reinterpret_cast<const char*>(e.storage);
    }
    if (!first) joined += ",";
    joined += text;
    first = false;
  }
  const AddressEntry* v4 = nullptr;
  const AddressEntry* v6 = nullptr;
  const AddressEntry* name = nullptr;
  for (const AddressEntry& e : m_addresses) {
    if (e.kind != kAddressKindSockAddr) {
      if (!name) name = &e;
    } else if (e.Family() == kAddressFamilyIPv4) {
      if (!v4) v4 = &e;
    } else if (e.Family() == kAddressFamilyIPv6) {
      if (!v6) v6 = &e;
    }
  }
  // The primary text is the first IPv4 address, else the first IPv6 address, else the first host
  // name.
  const AddressEntry* best = v4 ? v4 : v6;
  if (best) {
    FormatStoredSockAddr(best->storage, false, &primary);
  } else if (name) {
    primary = reinterpret_cast<const char*>(name->storage);
  }
  // The summary puts IPv4 addresses first, then IPv6, joined by ", ". Host names follow, each
  // after a plain "," even when nothing precedes it. For example, [IPv6 A, IPv4 B, name N] gives
  // "B, A,N".
  for (uint16_t family : {kAddressFamilyIPv4, kAddressFamilyIPv6}) {
    for (const AddressEntry& e : m_addresses) {
      if (e.kind != kAddressKindSockAddr || e.Family() != family) continue;
      if (!FormatStoredSockAddr(e.storage, false, &text)) continue;
      if (!summary.empty()) summary += ", ";
      summary += text;
    }
  }
  for (const AddressEntry& e : m_addresses) {
    if (e.kind == kAddressKindSockAddr) continue;
    summary += ",";
    summary += reinterpret_cast<const char*>(e.storage);
  }
  // All three texts are swapped in together at the end.
  m_joinedAddressText.swap(joined);
  m_primaryAddressText.swap(primary);
  m_addressSummaryText.swap(summary);
}

// ---- Keys ----

void BaseStation::SetWepKey(const std::vector<uint8_t>& key, uint32_t mode) {
  raWE = key;
  raWM = mode;
}

StatusCode BaseStation::ParseNetworkKey(uint32_t keyKind, const std::string& text,
                                        std::vector<uint8_t>& outKey) const {
  // Only the two WEP kinds use the WEP parser; every other kind is parsed as a WPA key, together
  // with raNm.
  if (keyKind == kWepKeyKind40 || keyKind == kWepKeyKind128) {
    return ParseWepKeyText(text, keyKind, outKey, false);
  }
  return ParseWpaKeyText(text, raNm, outKey);
}

// ---- Model rules ----

StatusCode GetMinimumFirmwareVersion(uint32_t modelCode, std::string* out) {
  // Only models 1, 3 and 102 have a minimum firmware. Any other model gives kNotInitializedErr,
  // and out may be null.
  const char* text = modelCode == 1 ? "4.0.9" : modelCode == 3 ? "5.6" : modelCode == 102 ? "6.2" : nullptr;
  if (!text) return kNotInitializedErr;
  if (out) *out = text;
  return kNoErr;
}

uint32_t ModemCountryToIndex(const BaseStation& station) {
  // Modem kinds 1 and 4 use their own columns of the table.
  const bool kind14 = station.m_modemKind == 1 || station.m_modemKind == 4;
  // Row 0 is never matched. Negative cells mean no country, and the match returns the row's own
  // row field. With no match the last row is returned.
  for (uint32_t row = 1; row < kModemCountryRowCount; ++row) {
    int8_t cell = kind14 ? kModemCountries[row].countryIdKind14 : kModemCountries[row].countryIdOther;
    if (cell >= 0 && uint32_t(cell) == station.moCI) return uint32_t(kModemCountries[row].row);
  }
  return kModemCountryRowCount - 1;
}

StatusCode IndexToModemCountry(BaseStation& station, uint32_t row) {
  // Unlike the search, row 0 may be chosen here.
  if (row >= kModemCountryRowCount) return kRangeErr;
  const bool kind14 = station.m_modemKind == 1 || station.m_modemKind == 4;
  const ModemCountryRow& r = kModemCountries[row];
  int8_t id = kind14 ? r.countryIdKind14 : r.countryIdOther;
  int8_t cc = kind14 ? r.countryCodeKind14 : r.countryCodeOther;
  // A row without an id or a code for this kind leaves the station unchanged.
  if (id < 0 || cc < 0) return kNotInitializedErr;
  station.moCI = uint32_t(id);
  station.moCC = uint32_t(cc);
  return kNoErr;
}
