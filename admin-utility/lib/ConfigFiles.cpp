// The two configuration file formats, setting single properties from
// property-list objects, the XML snapshot and the file helpers around them.
#include "admin-utility/lib/ConfigFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "basestation/core/ConfigMessage.h"
#include "basestation/core/TextParsers.h"
#include "basestation/core/ConfigSnapshot.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListXML.h"
#include "basestation/core/PropertyTables.h"
#include "basestation/core/TextConversion.h"
#include "basestation/core/TextParsers.h"

#ifdef _WIN32
#include "basestation/win32/SnapshotFile.h"
#endif

const char kConfigFileMagic[16] = {'O', 'R', 'B', 'L', '-', 'A', 'P', '-',
                                   'C', 'N', 'F', 'G', '-', 'H', 'D', 'R'};

namespace {

constexpr PropertyCode kCodeSyAP = FourCC("syAP");
constexpr PropertyCode kCodeLLnk = FourCC("LLnk");
constexpr PropertyCode kCodeWLnk = FourCC("WLnk");
constexpr PropertyCode kCodeProf = FourCC("Prof");

enum : size_t {
  kFileVersionOffset = 16,
  kFileHeaderChecksumOffset = 20,
  kFileBodyChecksumOffset = 24,
  kFileBodyLengthOffset = 28,
  kFileEntryCountOffset = 32,
};

uint32_t Adler32(const void* bytes, size_t length) { return Adler32Blocked(1, 0, bytes, length); }

// The byte length the record keeps for a scalar code, so that a number or a
// boolean from a file is stored at the width the record expects.
size_t ScalarWidth(const BaseStation& record, PropertyCode code, uint32_t type) {
  std::vector<uint8_t> present;
  if (record.GetPropertyBytes(code, present) == kNoErr && !present.empty() && present.size() <= 4) {
    return present.size();
  }
  return type == kValueU8 || type == kValueBoolean ? 1 : type == kValueU16 ? 2 : 4;
}

bool EndsWithSeparator(const std::string& folder) {
  if (folder.empty()) return false;
  const char last = folder.back();
#ifdef _WIN32
  if (last == '\\') return true;
#endif
  return last == '/';
}

#ifndef _WIN32
StatusCode WriteWholeFile(const std::string& path, const void* bytes, size_t length) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return kFileOpenErr;
  const size_t written = length ? std::fwrite(bytes, 1, length, file) : 0;
  const bool closed = std::fclose(file) == 0;
  if (written != length || !closed) return kFileWriteErr;
  return kNoErr;
}
#endif

StatusCode WriteWholeFile(const std::u16string& path, const void* bytes, size_t length) {
#ifdef _WIN32
  // Written beside the old file and moved over it, so a failed write keeps
  // the file that was there.
  const StatusCode error = WriteFileReplacing(path, bytes, length);
  if (error == kNoErr) return kNoErr;
  // File not found, path not found, access denied, invalid name: the file
  // could not be created at all.
  return error == 2 || error == 3 || error == 5 || error == 123 ? kFileOpenErr : kFileWriteErr;
#else
  return WriteWholeFile(Utf16ToUtf8(path.data(), path.size()), bytes, length);
#endif
}

}  // namespace

void PropertyCodeToText(PropertyCode code, char out[5]) {
  out[0] = char(code >> 24);
  out[1] = char(code >> 16);
  out[2] = char(code >> 8);
  out[3] = char(code);
  out[4] = '\0';
}

bool IsTransferableProperty(const BaseStation& record, PropertyCode code) {
  static const PropertyCode kLocal[] = {FourCC("fe01"), FourCC("feat"), FourCC("hw01"), FourCC("WLnk"),
                                        FourCC("LLnk"), FourCC("Adet"), FourCC("auPr")};
  for (PropertyCode local : kLocal) {
    if (code == local) return false;
  }
  return code != kCodeSyAP || record.syAP == 0;
}

// ---- Single properties from objects ----

StatusCode BaseStation::SetPropertyFromObject(PropertyCode code, PLXObject* object) {
  if (!object) return kParamErr;
  const PropertyTypeRow* row = nullptr;
  StatusCode status = LookupPropertyType(code, &row);
  if (status) return status;
  std::vector<uint8_t> bytes;
  try {
    switch (row->type) {
      case kValueRawBytes:
      case kValueText:
      case kValueList:
      case kValueBitSet: {
        uint32_t id = 0;
        PLXGetTypeID(object, &id);
        uint8_t* data = nullptr;
        const char* text = nullptr;
        uint32_t length = 0;
        if (id == PLXDataGetTypeID()) {
          status = PLXDataGetBytes(object, &data, &length);
          if (status) return status;
          if (length) bytes.assign(data, data + length);
        } else if (id == PLXStringGetTypeID()) {
          status = PLXStringGetText(object, &text, &length);
          if (status) return status;
          bytes.assign(text, text + length);
        } else {
          return kUnknownTypeErr;
        }
        break;
      }
      case kValueU8:
      case kValueU16:
      case kValueU32: {
        int32_t value = 0;
        status = PLXNumberGetValue(object, &value);
        if (status) return status;
        const size_t width = ScalarWidth(*this, code, row->type);
        for (size_t i = width; i > 0; --i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * (i - 1))));
        break;
      }
      case kValueBoolean: {
        if (object != kPLXBooleanTrue && object != kPLXBooleanFalse) return kNotEqualErr;
        bytes.assign(ScalarWidth(*this, code, row->type), 0);
        if (object == kPLXBooleanTrue) bytes.back() = 1;
        break;
      }
      case kValueIPv4: {
        const char* text = nullptr;
        uint32_t length = 0;
        status = PLXStringGetText(object, &text, &length);
        if (status) return status;
        uint8_t address[4];
        if (!ParseIPv4Text(text, length, address)) return kMalformedErr;
        bytes.assign(address, address + 4);
        break;
      }
      case kValueMac: {
        const char* text = nullptr;
        uint32_t length = 0;
        status = PLXStringGetText(object, &text, &length);
        if (status) return status;
        uint8_t mac[6];
        if (!ParseMacAddress(text, length, mac, nullptr, nullptr)) return kMalformedErr;
        bytes.assign(mac, mac + 6);
        break;
      }
      default:
        return kUnknownPropertyErr;
    }
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
  return SetPropertyBytes(code, bytes.size(), bytes.data());
}

// ---- Binary file ----

StatusCode BaseStation::ExportConfigFile(std::vector<uint8_t>& out) {
  StatusCode status = SaveCurrentProfile();
  if (status) return status;
  VAU_ = gWrittenByAdminUtility;
  uint32_t seconds = 0;
  ctim = SecondsSince2001(nullptr, &seconds) == kNoErr ? seconds : 0xFFFFFFFFu;

  std::vector<uint8_t> file;
  uint32_t count = 0;
  try {
    file.assign(kConfigFileHeaderSize, 0);
    for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
      const PropertyRequestRow& row = kPropertyRequestList[i];
      std::vector<uint8_t> value;
      if (GetPropertyBytes(row.code, value) != kNoErr) continue;
      if (value.size() > kMaxConfigFileSize) return kSizeErr;
      if (row.flags & kPropertyFlagScrambled) ScrambleBytesInPlace(value.size(), value.data());
      uint8_t entry[kConfigFileEntryHeaderSize];
      WriteBE32(entry, row.code);
      WriteBE32(entry + 4, row.flags);
      WriteBE32(entry + 8, uint32_t(value.size()));
      file.insert(file.end(), entry, entry + sizeof entry);
      file.insert(file.end(), value.begin(), value.end());
      ++count;
    }
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
  const size_t bodyLength = file.size() - kConfigFileHeaderSize;
  if (bodyLength > kMaxConfigFileSize) return kSizeErr;
  uint8_t* header = file.data();
  std::memcpy(header, kConfigFileMagic, sizeof kConfigFileMagic);
  WriteBE32(header + kFileVersionOffset, kConfigFileVersion);
  WriteBE32(header + kFileBodyChecksumOffset, Adler32(header + kConfigFileHeaderSize, bodyLength));
  WriteBE32(header + kFileBodyLengthOffset, uint32_t(bodyLength));
  WriteBE32(header + kFileEntryCountOffset, count);
  WriteBE32(header + kFileHeaderChecksumOffset, Adler32(header, kConfigFileHeaderSize));
  out.swap(file);
  return kNoErr;
}

StatusCode BaseStation::ImportConfigFile(size_t size, const void* bytes) {
  if (size > 0 && !bytes) return kParamErr;
  if (size < kConfigFileHeaderSize) return kProtocolBadSizeErr;
  if (size > kMaxConfigFileSize) return kSizeErr;
  const uint8_t* file = static_cast<const uint8_t*>(bytes);
  if (std::memcmp(file, kConfigFileMagic, sizeof kConfigFileMagic) != 0) return kProtocolBadSignatureErr;
  if (ReadBE32(file + kFileVersionOffset) != kConfigFileVersion) return kProtocolBadVersionErr;
  uint8_t header[kConfigFileHeaderSize];
  std::memcpy(header, file, sizeof header);
  WriteBE32(header + kFileHeaderChecksumOffset, 0);
  if (Adler32(header, sizeof header) != ReadBE32(file + kFileHeaderChecksumOffset)) {
    return kProtocolBadChecksumErr;
  }
  // Sizes are compared as size_t so that a length near 2^32 cannot wrap.
  const size_t bodyLength = ReadBE32(file + kFileBodyLengthOffset);
  if (bodyLength > size - kConfigFileHeaderSize) return kProtocolBadSizeErr;
  const uint8_t* body = file + kConfigFileHeaderSize;
  if (Adler32(body, bodyLength) != ReadBE32(file + kFileBodyChecksumOffset)) return kProtocolBadChecksumErr;

  // Every entry must lie inside the body before any of them is applied, so a
  // file that lies about an entry changes nothing.
  const uint32_t count = ReadBE32(file + kFileEntryCountOffset);
  if (count > bodyLength / kConfigFileEntryHeaderSize) return kConfigEntryOutsideBodyErr;
  size_t offset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (bodyLength - offset < kConfigFileEntryHeaderSize) return kConfigEntryOutsideBodyErr;
    const size_t length = ReadBE32(body + offset + 8);
    if (length > bodyLength - offset - kConfigFileEntryHeaderSize) return kConfigEntryOutsideBodyErr;
    offset += kConfigFileEntryHeaderSize + length;
  }

  std::vector<uint8_t> value;
  offset = 0;
  // The settings list is compressed: a few kilobytes may stand for hundreds
  // of kilobytes of text to read. A file that gives it again and again is not let
  // multiply that work: the first is taken, as a configuration read takes it.
  bool settingsTaken = false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = body + offset;
    const PropertyCode code = ReadBE32(entry);
    const uint32_t flags = ReadBE32(entry + 4);
    const size_t length = ReadBE32(entry + 8);
    offset += kConfigFileEntryHeaderSize + length;
    if (!IsTransferableProperty(*this, code)) continue;
    if (code == kCodeProf) {
      if (settingsTaken) continue;
      settingsTaken = true;
    }
    try {
      value.assign(entry + kConfigFileEntryHeaderSize, entry + kConfigFileEntryHeaderSize + length);
    } catch (const std::bad_alloc&) {
      return kNoMemoryErr;
    }
    if (flags & kPropertyFlagScrambled) ScrambleBytesInPlace(value.size(), value.data());
    SetPropertyBytes(code, value.size(), value.data());  // one bad value does not stop the rest
  }
  m_modified = 1;
  return ApplyModelCapabilities(1);
}

// ---- XML file ----

StatusCode BaseStation::ImportXMLConfig(const void* bytes, size_t size, bool all) {
  if (!bytes || size == 0) return kParamErr;
  if (size > kMaxConfigFileSize) return kSizeErr;
  PLXObject* root = nullptr;
  StatusCode status = PLXCreateFromXMLData(0, kPLXXMLOptionPlain, bytes, size, &root);
  if (status) return status;
  PLXObject* marker = nullptr;
  status = PLXDictionaryGetValueForKeyText(root, "ORBEL-CONFIG", -1, &marker);
  if (status) {
    PLXRelease(root);
    return status;
  }
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    const PropertyCode code = kPropertyRequestList[i].code;
    bool take;
    if (all) {
      take = code != kCodeLLnk && code != kCodeWLnk && (code != kCodeSyAP || syAP == 0);
    } else {
      take = IsTransferableProperty(*this, code);
    }
    if (!take) continue;
    char key[5];
    PropertyCodeToText(code, key);
    PLXObject* value = nullptr;
    if (PLXDictionaryGetValueForKeyText(root, key, -1, &value) != kNoErr) continue;
    SetPropertyFromObject(code, value);  // one bad value does not stop the rest
  }
  PLXRelease(root);
  m_modified = 1;
  return ApplyModelCapabilities(1);
}

// ---- Snapshot ----

std::string BuildXMLSnapshotFileName(const std::string& stationName, const uint8_t mac[6]) {
  const std::u16string clean = CleanSnapshotName(Utf8ToUtf16(stationName.data(), stationName.size()));
  std::string name = Utf16ToUtf8(clean.data(), clean.size());
  if (name.empty()) name = "_";
  if (name.size() > 32) {
    // Cut at a character boundary: half a character would make the name
    // invalid UTF-8 and the file name unreadable.
    size_t cut = 32;
    while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
    name.erase(cut);
  }
  char tail[32];
  std::snprintf(tail, sizeof tail, " (%02X%02X%02X%02X%02X%02X).xml", mac[0], mac[1], mac[2], mac[3], mac[4],
                mac[5]);
  return name + tail;
}

StatusCode BaseStation::SaveXMLSnapshot(const std::string& folder, const BaseStation& unedited) {
  std::vector<uint8_t> report;
  StatusCode status = BuildChangeReport(report, &unedited);
  if (status) return status;
  std::string path = folder;
  if (!folder.empty() && !EndsWithSeparator(folder)) path += '/';
  path += BuildXMLSnapshotFileName(syNm, m_radioMac);
  return WriteWholeFile(Utf8ToUtf16(path.data(), path.size()), report.data(), report.size());
}

// ---- Files ----

bool IsXMLConfigFileName(const std::u16string& path) {
  const size_t dot = path.rfind(u'.');
  return dot != std::u16string::npos && path.compare(dot + 1, std::u16string::npos, u"baseconfig") == 0;
}

StatusCode ReadConfigFile(const std::u16string& path, std::vector<uint8_t>& out) {
#ifdef _WIN32
  std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), L"rb");
#else
  std::FILE* file = std::fopen(Utf16ToUtf8(path.data(), path.size()).c_str(), "rb");
#endif
  if (!file) return kFileOpenErr;
  std::vector<uint8_t> bytes;
  StatusCode status = kNoErr;
  try {
    uint8_t chunk[65536];
    for (;;) {
      const size_t n = std::fread(chunk, 1, sizeof chunk, file);
      if (n == 0) break;
      // Never hold more than the cap: an oversized file is refused after at
      // most one chunk beyond it.
      if (bytes.size() + n > kMaxConfigFileSize) {
        status = kSizeErr;
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (status == kNoErr && std::ferror(file)) status = kFileOpenErr;
  } catch (const std::bad_alloc&) {
    status = kNoMemoryErr;
  }
  std::fclose(file);
  if (status) return status;
  out.swap(bytes);
  return kNoErr;
}

StatusCode ReadFirmwareFile(const std::u16string& path, std::vector<uint8_t>& out) {
#ifdef _WIN32
  std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), L"rb");
#else
  std::FILE* file = std::fopen(Utf16ToUtf8(path.data(), path.size()).c_str(), "rb");
#endif
  if (!file) return kFileOpenErr;
  // The length first, in 64 bits: a file of gigabytes is refused without a
  // byte of it read or any memory taken for it.
#ifdef _WIN32
  const bool measured = _fseeki64(file, 0, SEEK_END) == 0;
  const long long length = measured ? _ftelli64(file) : -1;
  const bool rewound = _fseeki64(file, 0, SEEK_SET) == 0;
#else
  const bool measured = fseeko(file, 0, SEEK_END) == 0;
  const long long length = measured ? static_cast<long long>(ftello(file)) : -1;
  const bool rewound = fseeko(file, 0, SEEK_SET) == 0;
#endif
  StatusCode status = kNoErr;
  std::vector<uint8_t> bytes;
  if (length < 0 || !rewound) {
    status = kFileOpenErr;
  } else if (static_cast<unsigned long long>(length) > kMaxFirmwareImageSize) {
    status = kProtocolBadSizeErr;
  } else {
    try {
      bytes.resize(static_cast<size_t>(length));
      if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) status = kFileOpenErr;
    } catch (const std::bad_alloc&) {
      status = kNoMemoryErr;
    }
  }
  std::fclose(file);
  if (status) return status;
  out.swap(bytes);
  return kNoErr;
}

StatusCode CheckSoftwareFile(const std::vector<uint8_t>& bytes, uint32_t stationModel) {
  if (bytes.empty()) return kProtocolBadSignatureErr;
  if (IsFirmwareArchive(bytes.data(), bytes.size()) || bytes.size() >= kOtherUploadThreshold) return kNoErr;
  std::vector<uint8_t> padded;
  FirmwareUploadBody body{};
  StatusCode status = PrepareFirmwareUpload(bytes.data(), bytes.size(), padded, &body);
  // A raw image too short to hold its checksum is no image at all.
  if (status == kProtocolBadSizeErr) return kProtocolBadSignatureErr;
  if (status) return status;
  const uint32_t imageModel = body.model;
  if (imageModel != 0 && stationModel != 0 && imageModel != stationModel) return kProtocolIncorrectFirmwareErr;
  return kNoErr;
}

StatusCode WriteConfigFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
  return WriteWholeFile(path, bytes.data(), bytes.size());
}

StatusCode ImportConfigurationFile(const std::u16string& path, BaseStation& record, bool all) {
  std::vector<uint8_t> bytes;
  StatusCode status = ReadConfigFile(path, bytes);
  if (status) return status;
  return ImportConfigurationBytes(IsXMLConfigFileName(path), bytes, record, all);
}

StatusCode ImportConfigurationBytes(bool xml, const std::vector<uint8_t>& bytes, BaseStation& record, bool all) {
  if (xml) return record.ImportXMLConfig(bytes.data(), bytes.size(), all);
  return record.ImportConfigFile(bytes.size(), bytes.data());
}

namespace {

template <size_t N>
bool IsAnyOf(PropertyCode code, const char* const (&codes)[N]) {
  for (const char* text : codes)
    if (code == PropertyCodeFromText(text)) return true;
  return false;
}

bool IsOwnFileOnlyProperty(PropertyCode code) { return IsAnyOf(code, kOwnFileOnlyCodes); }

// What a file's profile must not bring: what the station keeps of its own,
// and its name, location, description and MAC overrides unless the file is
// its own.
struct Kept {
  const BaseStation* own;  // the station before the file was applied
  bool ownFileOnly;
  bool operator()(PropertyCode code) const {
    return IsStationOwnProperty(*own, code) || (ownFileOnly && IsOwnFileOnlyProperty(code));
  }
};

// The file's profiles carry the station they were saved from: each is
// rebuilt with the kept values of `station` (the file already applied), so
// that choosing a profile later does not make it another station. A value
// the station lacks (no MAC override, say) is left out, as a profile built
// from the station would leave it out.
StatusCode RebuildProfile(const BaseStation& station, const Kept& kept, PLXObject* profile, PLXObject** out) {
  PLXObject** keys = nullptr;
  PLXObject** values = nullptr;
  int32_t count = 0;
  StatusCode status = PLXDictionaryGetKeysAndValues(profile, &keys, &values, &count);
  if (status) return status;
  PLXObject* rebuilt = nullptr;
  status = PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &rebuilt);
  for (int32_t i = 0; status == kNoErr && i < count; ++i) {
    const char* key = nullptr;
    if (PLXStringGetText(keys[i], &key, nullptr) == kNoErr && key != nullptr && std::strlen(key) == 4 &&
        kept(PropertyCodeFromText(key)))
      continue;
    status = PLXDictionarySetValue(rebuilt, keys[i], values[i]);
  }
  std::free(keys);
  std::free(values);
  for (uint32_t i = 0; status == kNoErr && i < kPropertyRequestListCount; ++i) {
    const PropertyCode code = kPropertyRequestList[i].code;
    if (!kept(code)) continue;
    PLXObject* value = nullptr;
    if (station.GetPropertyObject(code, &value) != kNoErr) continue;
    char text[5];
    PropertyCodeToText(code, text);
    PLXObject* key = nullptr;
    status = PLXStringCreate(0, text, -1, &key);
    if (status == kNoErr) {
      status = PLXDictionarySetValue(rebuilt, key, value);
      PLXRelease(key);
    }
    PLXRelease(value);
  }
  if (status) {
    if (rebuilt != nullptr) PLXRelease(rebuilt);
    return status;
  }
  *out = rebuilt;
  return kNoErr;
}

StatusCode KeepStationInProfiles(const BaseStation& station, const Kept& kept) {
  PLXObject* profiles = station.ProfilesArray();
  int32_t count = 0;
  if (profiles == nullptr || PLXArrayGetCount(profiles, &count) != kNoErr) return kNoErr;
  for (int32_t i = 0; i < count; ++i) {
    PLXObject* profile = nullptr;
    uint32_t type = 0;
    if (PLXArrayGetValueAtIndex(profiles, i, &profile) != kNoErr || PLXGetTypeID(profile, &type) != kNoErr ||
        type != kPLXTypeDictionary)
      continue;
    PLXObject* rebuilt = nullptr;
    StatusCode status = RebuildProfile(station, kept, profile, &rebuilt);
    if (status == kNoErr) {
      status = PLXArraySetValueAtIndex(profiles, i, rebuilt);
      PLXRelease(rebuilt);
    }
    if (status) return status;
  }
  return kNoErr;
}

}  // namespace

bool IsStationOwnProperty(const BaseStation& station, PropertyCode code) {
  return !IsTransferableProperty(station, code) || IsAnyOf(code, kStationOwnCodes);
}

StatusCode ApplyConfigurationToStation(bool xml, const std::vector<uint8_t>& bytes, BaseStation& station) {
  try {
    // The file goes onto a copy, so that a file that cannot be read changes
    // nothing. Its wireless MAC address is cleared first: what it holds
    // afterwards is the file's own, if the file names one.
    BaseStation applied(station);
    applied.raMA.clear();
    StatusCode status = ImportConfigurationBytes(xml, bytes, applied, false);
    if (status) return status;
    // Its own when it names the station's wireless MAC address (a new
    // configuration has none to name).
    uint8_t mac[6];
    RadioMacOf(station, mac);
    const bool itsOwnFile = MacKnown(mac) && applied.raMA == std::vector<uint8_t>(mac, mac + 6);

    for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
      const PropertyCode code = kPropertyRequestList[i].code;
      if (IsModelDerivedProperty(code)) continue;
      if (!IsStationOwnProperty(station, code) && (itsOwnFile || !IsOwnFileOnlyProperty(code))) continue;
      status = applied.CopyPropertyFrom(station, code);
      if (status) return status;
    }
    // The capabilities follow the model code: the station's own, unless the
    // file gave a model to a record that had none (a new configuration).
    if (applied.syAP == station.syAP) {
      for (PropertyCode derived : kModelDerivedCodes) {
        status = applied.CopyPropertyFrom(station, derived);
        if (status) return status;
      }
      applied.m_stationKind = station.m_stationKind;
    }
    applied.m_modemKind = station.m_modemKind;
    // Still the station's record, whose software version the window shows,
    // not one read from a file.
    applied.m_modified = station.m_modified;
    std::memcpy(applied.m_radioMac, station.m_radioMac, 6);
    std::memcpy(applied.m_lanMac, station.m_lanMac, 6);
    std::memcpy(applied.m_wanMac, station.m_wanMac, 6);

    // Only profiles the file brought are rebuilt: the station's own, kept
    // under names and software of their own, stay as the station has them.
    std::vector<uint8_t> ownProfiles, appliedProfiles;
    station.GetPropertyBytes(kCodeProf, ownProfiles);
    applied.GetPropertyBytes(kCodeProf, appliedProfiles);
    if (appliedProfiles != ownProfiles) {
      status = KeepStationInProfiles(applied, Kept{&station, !itsOwnFile});
      if (status) return status;
    }
    station = applied;
    return kNoErr;
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
}

StatusCode ExportConfigurationFile(const std::u16string& path, BaseStation& record) {
  std::vector<uint8_t> bytes;
  StatusCode status;
  if (IsXMLConfigFileName(path)) {
    BaseStation copy(record);
    status = copy.BuildChangeReport(bytes, nullptr);
  } else {
    status = record.ExportConfigFile(bytes);
  }
  if (status) return status;
  return WriteConfigFile(path, bytes);
}

void SetStationPasswords(BaseStation& record, const std::string& password) {
  record.m_accessPassword = password;
  record.syPW = password;
}
