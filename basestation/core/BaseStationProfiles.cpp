// The record's property-list side: values as objects, the event log, the
// settings list and its profiles, comparison, change report and export.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "basestation/core/BaseStation.h"
#include "basestation/core/Crypto.h"
#include "basestation/core/PropertyListFormat.h"
#include "basestation/core/PropertyListXML.h"
#include "basestation/core/Version.h"

namespace {

// Keys of the settings list: "profiles" holds the profile array, "currentProfile" the index of the
// selected profile, and "name" each profile's name. "Current" and "Previous" label the two values
// of a changed property in the change report.
PLX_STATIC_STRING(kProfilesKey, "profiles");
PLX_STATIC_STRING(kCurrentProfileKey, "currentProfile");
PLX_STATIC_STRING(kNameKey, "name");
PLX_STATIC_STRING(kCurrentKey, "Current");
PLX_STATIC_STRING(kPreviousKey, "Previous");

// Property codes that the code below handles on their own: skipped when building a profile or an
// export, or compared field by field instead of through the descriptor table.
constexpr PropertyCode kCodeSyUT = FourCC("syUT");
constexpr PropertyCode kCodeProf = FourCC("Prof");
constexpr PropertyCode kCodeCtim = FourCC("ctim");
constexpr PropertyCode kCodeSyPW = FourCC("syPW");
constexpr PropertyCode kCodePmTa = FourCC("pmTa");
constexpr PropertyCode kCodeAcTa = FourCC("acTa");
constexpr PropertyCode kCodeWdLs = FourCC("wdLs");
constexpr PropertyCode kCodeSnLW = FourCC("snLW");
constexpr PropertyCode kCodeSnLL = FourCC("snLL");
constexpr PropertyCode kCodePrnR = FourCC("prnR");

// Returns false for a null object or when the type ID cannot be read, so callers can test a value
// fetched from an unchecked list without a separate null check.
bool IsType(PLXObject* object, uint32_t type) {
  uint32_t id = 0;
  return object && PLXGetTypeID(object, &id) == kNoErr && id == type;
}

// "YYYY-MM-DD hh:mm:ss": each number runs up to its separator.
StatusCode ParseDateText(const char* text, size_t length, EventLogEntry* entry) {
  // Six numeric fields, with one expected separator after each of the first five; anything after
  // the sixth field is ignored.
  static const char kSeparators[] = {'-', '-', ' ', ':', ':', '\0'};
  int32_t fields[6] = {};
  size_t i = 0;
  for (int f = 0; f < 6; ++f) {
    int64_t value = 0;
    // A field with no digits parses as 0. Once a value reaches 100000000, further digits are
    // consumed but no longer added, so a long digit run cannot overflow the int32_t it is stored
    // in.
    while (i < length && text[i] >= '0' && text[i] <= '9') {
      if (value < 100000000) value = value * 10 + (text[i] - '0');
      ++i;
    }
    fields[f] = int32_t(value);
    if (f < 5) {
      // A missing or wrong separator, or text that ends early, rejects the whole date; the entry
      // is then left as the caller's zeroed value.
      if (i >= length || text[i] != kSeparators[f]) return kEventDateErr;
      ++i;
    }
  }
  // The year is stored as an offset from 1900 and the month counts from zero, the same offsets the
  // C library's struct tm uses.
  entry->year = fields[0] - 1900;
  entry->month = fields[1] - 1;
  entry->day = fields[2];
  entry->hour = fields[3];
  entry->minute = fields[4];
  entry->second = fields[5];
  return kNoErr;
}

bool MacEntriesEqual(const MacListEntry& a, const MacListEntry& b) {
  // The first six bytes are the MAC address; the text is compared only up to its terminator or the
  // field's end, so bytes after a terminator never count.
  if (std::memcmp(a.mac, b.mac, 6) != 0) return false;
  // The text field need not hold a terminator when it came from a station.
  size_t la = strnlen(a.text, sizeof a.text);
  size_t lb = strnlen(b.text, sizeof b.text);
  return la == lb && std::memcmp(a.text, b.text, la) == 0;
}

}  // namespace

// ---- Values as objects ----

StatusCode BaseStation::GetPropertyObject(PropertyCode code, PLXObject** out) const {
  // Reads the property's raw bytes first, then wraps them in an object according to the type
  // table. Errors from GetPropertyBytes are returned unchanged, and *out is written only on
  // success.
  if (!out) return kParamErr;
  std::vector<uint8_t> bytes;
  StatusCode status = GetPropertyBytes(code, bytes);
  if (status) return status;
  const PropertyTypeRow* row = nullptr;
  if (LookupPropertyType(code, &row) != kNoErr) return kUnknownPropertyErr;
  const uint8_t* p = bytes.data();
  const size_t n = bytes.size();
  PLXObject* object = nullptr;
  switch (row->type) {
    case kValueRawBytes:
    case kValueList:
    case kValueBitSet:
      // Object lengths are int32_t, so larger buffers are refused rather than truncated.
      if (n > 0x7FFFFFFF) return kSizeErr;
      status = PLXDataCreate(0, kPLXDataKindBytes, p, int32_t(n), &object);
      break;
    case kValueText:
      if (n > 0x7FFFFFFF) return kSizeErr;
      status = PLXStringCreate(0, reinterpret_cast<const char*>(p), int32_t(n), &object);
      break;
    case kValueU8:
    case kValueU16:
    case kValueU32: {
      // Numbers of one to four bytes are read big-endian: bytes 01 02 give 0x0102 = 258.
      if (n == 0 || n > 4) return kUnknownPropertyErr;
      uint32_t value = 0;
      for (size_t i = 0; i < n; ++i) value = value << 8 | p[i];
      status = PLXNumberCreate(0, int32_t(value), &object);
      break;
    }
    case kValueBoolean: {
      bool set = false;
      // The flag is true when any byte is nonzero, and false when the value is empty.
      for (size_t i = 0; i < n; ++i) set = set || p[i] != 0;
      object = set ? kPLXBooleanTrue : kPLXBooleanFalse;
      break;
    }
    case kValueIPv4: {
      if (n != 4) return kUnknownPropertyErr;
      // The "a" format writes the lowest byte first: the first octet goes there.
      uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      // For example, the bytes C0 A8 00 01 become 0x0100A8C0, so C0 is passed in the lowest byte.
      status = PLXCreateWithFormat(0, &object, "a", value);
      break;
    }
    case kValueMac:
      if (n != 6) return kUnknownPropertyErr;
      // A MAC value must be exactly six bytes; the pointer to them is handed to the "m" format.
      status = PLXCreateWithFormat(0, &object, "m", p);
      break;
    default:
      return kUnknownPropertyErr;
  }
  if (status) return status;
  *out = object;
  return kNoErr;
}

// ---- Event log ----

StatusCode BaseStation::SetEventLog(size_t length, const void* bytes) {
  // The old log is cleared first, so every failure leaves the log empty or holding only the lines
  // read so far. Empty input is a valid empty log.
  evtL.clear();
  if (length == 0) return kNoErr;
  if (!bytes) return kParamErr;
  if (length > 0x7FFFFFFF) return kSizeErr;
  PLXObject* root = nullptr;
  StatusCode status = PLXCreateFromXMLData(0, 0, bytes, length, &root);
  if (status) return status;
  PLXObject* entries = nullptr;
  if (!IsType(root, kPLXTypeDictionary)) {
    status = kTypeErr;
  } else {
    // The document must be a dictionary whose "entries" value is an array. A missing key returns
    // the lookup's status, and a value of the wrong type returns kTypeErr.
    status = PLXDictionaryGetValueForKeyText(root, "entries", -1, &entries);
    if (status == kNoErr && !IsType(entries, kPLXTypeArray)) status = kTypeErr;
  }
  if (status) {
    PLXRelease(root);
    return status;
  }
  int32_t count = 0;
  PLXArrayGetCount(entries, &count);
  std::vector<EventLogEntry> lines;
  // Lines are collected aside and swapped in at the end. A line that is not text, or that has
  // fewer than four commas, ends reading quietly with kNoErr. A bad date ends reading with
  // kEventDateErr. In both cases the earlier lines are kept.
  try {
    for (int32_t i = 0; i < count; ++i) {
      PLXObject* item = nullptr;
      const char* text = nullptr;
      uint32_t textLength = 0;
      if (PLXArrayGetValueAtIndex(entries, i, &item) != kNoErr ||
          PLXStringGetText(item, &text, &textLength) != kNoErr) {
        break;
      }
      // date and time, three numbers, then the text, which may hold commas
      size_t commas[4];
      size_t found = 0;
      for (size_t k = 0; k < textLength && found < 4; ++k) {
        if (text[k] == ',') commas[found++] = k;
      }
      if (found < 4) break;
      EventLogEntry entry = {};
      status = ParseDateText(text, commas[0], &entry);
      if (status) break;
      for (int f = 0; f < 3; ++f) {
        uint32_t value = 0;
        // Each number is read up to its first non-digit, so an empty or non-numeric field gives 0.
        for (size_t k = commas[f] + 1; k < commas[f + 1] && text[k] >= '0' && text[k] <= '9'; ++k) {
          value = value * 10 + uint32_t(text[k] - '0');
        }
        entry.numbers[f] = value;
      }
      size_t start = commas[3] + 1;
      // The text is clipped to the field's size minus one, so the terminator always fits.
      size_t n = std::min<size_t>(textLength - start, sizeof entry.text - 1);
      std::memcpy(entry.text, text + start, n);
      entry.text[n] = '\0';
      lines.push_back(entry);
    }
  } catch (const std::bad_alloc&) {
    status = kPropertyMemoryErr;
  }
  PLXRelease(root);
  evtL.swap(lines);
  return status;
}

// ---- Settings list and profiles ----

void BaseStation::ReleaseSettingsPlist() {
  // These three pointers are borrowed from inside m_settingsPlist and are never released on their
  // own. They are cleared so that none outlives the list.
  m_root = nullptr;
  m_profiles = nullptr;
  m_currentProfileNumber = nullptr;
  if (m_settingsPlist) PLXRelease(m_settingsPlist);
  m_settingsPlist = nullptr;
}

void BaseStation::CopySettingsPlistFrom(const BaseStation& other) {
  // When both records share the same list, nothing is copied; otherwise the copy is made before
  // the old list is released. If the copy fails, this record ends up with no list.
  if (m_settingsPlist != other.m_settingsPlist) {
    PLXObject* copy = nullptr;
    if (other.m_settingsPlist && PLXCreateCopy(other.m_settingsPlist, &copy) != kNoErr) copy = nullptr;
    ReleaseSettingsPlist();
    m_settingsPlist = copy;
  }
  // The presence flag and the index are copied even when the list copy failed; the index is then
  // read again from the copied list by SelectCurrentProfile.
  m_settingsPresent = other.m_settingsPresent;
  m_currentProfileIndex = other.m_currentProfileIndex;
  if (m_settingsPlist) {
    // A copy must not fail: SelectCurrentProfile mends a malformed list, and
    // when even that fails (memory) the copy simply has no profile selected.
    if (SelectCurrentProfile() != kNoErr) {
      m_root = nullptr;
      m_profiles = nullptr;
      m_currentProfileNumber = nullptr;
    }
  } else {
    m_root = nullptr;
    m_profiles = nullptr;
    m_currentProfileNumber = nullptr;
  }
}

namespace {

// The object's document, plain or in its container (PLXCreateXMLData's
// option), as bytes.
StatusCode XMLBytes(PLXObject* object, int32_t option, std::vector<uint8_t>& out) {
  // The data object is released on every path; bytes are copied out before that release.
  PLXObject* data = nullptr;
  StatusCode status = PLXCreateXMLData(0, object, option, &data);
  if (status) return status;
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  status = PLXDataGetBytes(data, &bytes, &length);
  if (status == kNoErr) {
    try {
      out.assign(bytes, bytes + length);
    } catch (const std::bad_alloc&) {
      status = kPropertyMemoryErr;
    }
  }
  PLXRelease(data);
  return status;
}

// A copy of the settings list that shares its objects, except that the
// profile at `current` is reduced to its name. The caller releases it.
StatusCode ProfilesView(PLXObject* root, PLXObject* profiles, uint32_t current, PLXObject** out) {
  // Entries are matched to profiles by pointer identity. When profiles is null, every entry is
  // copied as it is and nothing is reduced.
  PLXObject** keys = nullptr;
  PLXObject** values = nullptr;
  int32_t count = 0;
  StatusCode status = PLXDictionaryGetKeysAndValues(root, &keys, &values, &count);
  if (status) return status;
  PLXObject* view = nullptr;
  status = PLXDictionaryCreate(0, count, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &view);
  for (int32_t i = 0; status == kNoErr && i < count; ++i)
    if (values[i] != profiles) status = PLXDictionarySetValue(view, keys[i], values[i]);
  // The key and value arrays from PLXDictionaryGetKeysAndValues are freed with std::free, whether
  // or not the copy succeeded.
  std::free(keys);
  std::free(values);
  int32_t profileCount = 0;
  PLXObject* array = nullptr;
  if (status == kNoErr && profiles != nullptr) status = PLXArrayGetCount(profiles, &profileCount);
  if (status == kNoErr && profiles != nullptr) status = PLXArrayCreate(0, &kPLXStandardElementCallbacks, &array);
  for (int32_t i = 0; status == kNoErr && i < profileCount; ++i) {
    PLXObject* profile = nullptr;
    status = PLXArrayGetValueAtIndex(profiles, i, &profile);
    // Only the current profile is cut down to its name; a profile without a name, or one that is
    // not a dictionary, becomes an empty dictionary. The digest therefore changes only with the
    // other profiles and the current profile's name.
    if (status == kNoErr && uint32_t(i) == current) {
      PLXObject* name = nullptr;
      PLXObject* reduced = nullptr;
      status = PLXDictionaryCreate(0, 1, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &reduced);
      if (status == kNoErr && IsType(profile, kPLXTypeDictionary) &&
          PLXDictionaryGetValue(profile, kNameKey, &name) == kNoErr)
        status = PLXDictionarySetValue(reduced, kNameKey, name);
      if (status == kNoErr) status = PLXArrayAppendValue(array, reduced);
      if (reduced != nullptr) PLXRelease(reduced);
    } else if (status == kNoErr) {
      status = PLXArrayAppendValue(array, profile);
    }
  }
  if (status == kNoErr && array != nullptr) status = PLXDictionarySetValue(view, kProfilesKey, array);
  if (array != nullptr) PLXRelease(array);
  if (status) {
    if (view != nullptr) PLXRelease(view);
    return status;
  }
  *out = view;
  return kNoErr;
}

}  // namespace

StatusCode BaseStation::GetSettingsPlistBytes(std::vector<uint8_t>& out) const {
  // Both checks are needed: SelectCurrentProfile creates an empty list even when none was read, so
  // m_settingsPlist can be non-null while m_settingsPresent is 0.
  if (!m_settingsPlist) return kNotFoundErr;
  if (!m_settingsPresent) return kSettingsAbsentErr;
  return XMLBytes(m_settingsPlist, kPLXXMLOptionCompressed, out);
}

StatusCode BaseStation::GetProfilesDigest(std::vector<uint8_t>& out) const {
  // Returns the 20-byte SHA-1 digest of the view's plain XML text; out is resized only after the
  // view has been serialized.
  if (!m_settingsPlist || !m_settingsPresent) return kNotFoundErr;
  PLXObject* view = nullptr;
  StatusCode status = ProfilesView(m_settingsPlist, m_profiles, m_currentProfileIndex, &view);
  if (status) return status;
  // Plain text: the container's bound is what the list may have outgrown.
  std::vector<uint8_t> text;
  status = XMLBytes(view, kPLXXMLOptionPlain, text);
  PLXRelease(view);
  if (status) return status;
  try {
    out.resize(20);
  } catch (const std::bad_alloc&) {
    return kPropertyMemoryErr;
  }
  SHA1Digest(text.data(), text.size(), out.data());
  return kNoErr;
}

bool BaseStation::ProfilesChangedSinceRead() const {
  // No digest recorded at read time counts as changed, and so does a digest that cannot be
  // computed now.
  if (m_profilesAsRead.empty()) return true;
  std::vector<uint8_t> now;
  return GetProfilesDigest(now) != kNoErr || now != m_profilesAsRead;
}

StatusCode BaseStation::SetSettingsPlist(const void* bytes, size_t length) {
  // Empty input is not an error: the record then has no settings, and SelectCurrentProfile still
  // gives it an empty list with one default profile. The old list is released on every path past
  // the null-bytes check, even when parsing fails.
  PLXObject* list = nullptr;
  StatusCode parseStatus = kNoErr;
  if (length > 0) {
    if (!bytes) return kParamErr;
    parseStatus = length > 0x7FFFFFFF ? kSizeErr : PLXCreateFromXMLData(0, 2, bytes, length, &list);
    if (parseStatus) {
      list = nullptr;
    } else if (!IsType(list, kPLXTypeDictionary)) {
      // Profiles live under a root dictionary; any other root is unusable.
      PLXRelease(list);
      list = nullptr;
      parseStatus = kTypeErr;
    }
  }
  ReleaseSettingsPlist();
  m_settingsPlist = list;
  m_settingsPresent = list ? 1 : 0;
  // The parse error takes priority over the mending status, because a failed parse still leaves a
  // freshly built list behind.
  StatusCode status = SelectCurrentProfile();
  // A list that could not be read is reported, so that the caller knows the
  // record holds a stand-in and not the station's profiles.
  return parseStatus ? parseStatus : status;
}

// Gathers each request-list property that can be read as an object, keyed by its code, and then
// adds the name. Properties that cannot be read are skipped without error.
StatusCode BaseStation::BuildProfile(const char* name, PLXObject** out) const {
  if (!name || !out) return kParamErr;
  PLXObject* profile = nullptr;
  StatusCode status =
      PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &profile);
  if (status) return status;
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    PropertyCode code = kPropertyRequestList[i].code;
    // kCodeProf is the settings list itself (CompareSettings compares it as m_settingsPlist), so
    // it is left out to keep the list from being nested inside its own profile. kCodeCtim is
    // written only by PrepareForWrite.
    if (code == kCodeProf || code == kCodeCtim) continue;
    PLXObject* value = nullptr;
    if (GetPropertyObject(code, &value) != kNoErr) continue;
    status = PLXAddWithFormat(0, profile, "Co", code, value);
    PLXRelease(value);
    if (status) {
      PLXRelease(profile);
      return status;
    }
  }
  PLXObject* nameString = nullptr;
  status = PLXStringCreate(0, name, -1, &nameString);
  if (status == kNoErr) {
    status = PLXDictionarySetValue(profile, kNameKey, nameString);
    PLXRelease(nameString);
  }
  if (status) {
    PLXRelease(profile);
    return status;
  }
  *out = profile;
  return kNoErr;
}

// Mends the list into a fixed shape: a root dictionary, a "profiles" array, a first profile that
// is a dictionary with a name, and an in-range "currentProfile" number. The borrowed pointers are
// set only at the end, so after any error they stay null.
StatusCode BaseStation::SelectCurrentProfile() {
  StatusCode status;
  m_root = nullptr;
  m_profiles = nullptr;
  m_currentProfileNumber = nullptr;

  // A root that is not a dictionary is dropped and replaced by a new empty one.
  if (m_settingsPlist && !IsType(m_settingsPlist, kPLXTypeDictionary)) ReleaseSettingsPlist();
  if (!m_settingsPlist) {
    status = PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks,
                                 &m_settingsPlist);
    if (status) {
      m_settingsPlist = nullptr;
      return status;
    }
  }
  PLXObject* root = m_settingsPlist;

  // A list from a station or a file may hold anything under these keys: a
  // value of the wrong type is replaced rather than trusted.
  PLXObject* profiles = nullptr;
  status = PLXDictionaryGetValue(root, kProfilesKey, &profiles);
  // A missing or wrongly typed array is replaced by an empty one; any other lookup error is
  // returned as it is.
  if (status == kNotFoundErr || (status == kNoErr && !IsType(profiles, kPLXTypeArray))) {
    PLXObject* array = nullptr;
    status = PLXArrayCreate(0, &kPLXStandardElementCallbacks, &array);
    if (status) return status;
    status = PLXDictionarySetValue(root, kProfilesKey, array);
    PLXRelease(array);
    if (status) return status;
    profiles = array;
  } else if (status) {
    return status;
  }

  PLXObject* first = nullptr;
  status = PLXArrayGetValueAtIndex(profiles, 0, &first);
  // kRangeErr means the array is empty, so a profile built from the record's current properties is
  // appended. A first entry that is not a dictionary is overwritten in place.
  if (status == kRangeErr || (status == kNoErr && !IsType(first, kPLXTypeDictionary))) {
    PLXObject* profile = nullptr;
    status = BuildProfile(gDefaultProfileName.c_str(), &profile);
    if (status) return status;
    status = first ? PLXArraySetValueAtIndex(profiles, 0, profile) : PLXArrayAppendValue(profiles, profile);
    PLXRelease(profile);
    if (status) return status;
  } else if (status) {
    return status;
  } else {
    PLXObject* name = nullptr;
    status = PLXDictionaryGetValue(first, kNameKey, &name);
    // Only a missing name is filled in with the default; a name of the wrong type is kept.
    if (status == kNotFoundErr) {
      PLXObject* text = nullptr;
      status = PLXStringCreate(0, gDefaultProfileName.c_str(), -1, &text);
      if (status) return status;
      status = PLXDictionarySetValue(first, kNameKey, text);
      PLXRelease(text);
    }
    if (status) return status;
  }

  int32_t count = 0;
  status = PLXArrayGetCount(profiles, &count);
  if (status) return status;
  PLXObject* current = nullptr;
  int32_t index = -1;
  status = PLXDictionaryGetValue(root, kCurrentProfileKey, &current);
  // A value that is not a number leaves index at -1 and so falls through to the reset below.
  if (status == kNoErr && IsType(current, kPLXTypeNumber)) PLXNumberGetValue(current, &index);
  if (status != kNoErr && status != kNotFoundErr) return status;
  // For example, with three profiles and "currentProfile" set to 5, the key is rewritten to 0 and
  // the first profile is selected.
  if (index < 0 || index >= count) {
    // Absent, not a number or naming no profile: the first profile is current.
    PLXObject* number = nullptr;
    status = PLXNumberCreate(0, 0, &number);
    if (status) return status;
    status = PLXDictionarySetValue(root, kCurrentProfileKey, number);
    PLXRelease(number);
    if (status) return status;
    // The number is still held by root after the release, so the borrowed pointer stays valid
    // while the list lives.
    current = number;
    index = 0;
  }
  m_root = root;
  m_profiles = profiles;
  m_currentProfileNumber = current;
  m_currentProfileIndex = uint32_t(index);
  return kNoErr;
}

StatusCode BaseStation::SaveCurrentProfile() {
  // Rebuilds the current profile from the record's live properties, keeping its name, or the
  // default name when the name is missing or is not text.
  if (!m_root || !m_profiles) return kNoProfilesErr;
  PLXObject* profile = nullptr;
  StatusCode status = PLXArrayGetValueAtIndex(m_profiles, int32_t(m_currentProfileIndex), &profile);
  if (status) return status;
  std::string name = gDefaultProfileName;
  const char* text = nullptr;
  PLXObject* nameObject = nullptr;
  if (PLXDictionaryGetValue(profile, kNameKey, &nameObject) == kNoErr &&
      PLXStringGetText(nameObject, &text, nullptr) == kNoErr && text) {
    name = text;
  }
  PLXObject* rebuilt = nullptr;
  status = BuildProfile(name.c_str(), &rebuilt);
  if (status) return status;
  status = PLXArraySetValueAtIndex(m_profiles, int32_t(m_currentProfileIndex), rebuilt);
  PLXRelease(rebuilt);
  return status;
}

// Saves the current profile and then stamps the record. ctim becomes 0xFFFFFFFF when the clock
// cannot be read.
StatusCode BaseStation::PrepareForWrite() {
  StatusCode status = SaveCurrentProfile();
  if (status) return status;
  VAU_ = gWrittenByAdminUtility;
  uint32_t seconds = 0;
  ctim = SecondsSince2001(nullptr, &seconds) == kNoErr ? seconds : 0xFFFFFFFFu;
  return kNoErr;
}

// The 32-byte header is the 12-byte tag, zero padding, syAP in big-endian order at bytes 16 to 19,
// and 2 at byte 23. For example, syAP 0x01020304 puts 01 02 03 04 there. Every readable
// request-list property except syPW follows.
StatusCode BaseStation::ExportConfigRecord(PLXObject* dict) {
  StatusCode status = PrepareForWrite();
  if (status) return status;
  uint8_t header[32] = {};
  std::memcpy(header, "ORBEL-CONFIG", 12);
  header[16] = uint8_t(syAP >> 24);
  header[17] = uint8_t(syAP >> 16);
  header[18] = uint8_t(syAP >> 8);
  header[19] = uint8_t(syAP);
  header[23] = 2;
  status = PLXAddWithFormat(0, dict, "kd", "ORBEL-CONFIG", header, int32_t(sizeof header));
  if (status) return status;
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    PropertyCode code = kPropertyRequestList[i].code;
    if (code == kCodeSyPW) continue;
    PLXObject* value = nullptr;
    if (GetPropertyObject(code, &value) != kNoErr) continue;
    status = PLXAddWithFormat(0, dict, "Co", code, value);
    PLXRelease(value);
    if (status) return status;
  }
  return kNoErr;
}

// ---- Comparison and change report ----

StatusCode BaseStation::CompareSettings(const BaseStation& other,
                                        std::vector<PropertyCode>* differences) const {
  // A mismatch here returns kNotEqualErr only when no list is wanted. When a list is wanted, the
  // mismatch is not recorded, and only the property codes below are listed.
  if (m_serviceFlags != other.m_serviceFlags || std::memcmp(m_radioMac, other.m_radioMac, 6) != 0 ||
      std::memcmp(m_lanMac, other.m_lanMac, 6) != 0 || std::memcmp(m_wanMac, other.m_wanMac, 6) != 0) {
    if (!differences) return kNotEqualErr;
  }
  for (size_t i = 0; i < kComparedPropertyCount; ++i) {
    const PropertyCode code = kComparedProperties[i];
    bool differ = false;
    if (code == kCodeSyUT) {
      differ = syUT != other.syUT;
    } else if (code == kCodePmTa) {
      // Port-mapping entries are compared by address and both ports only; their other fields are
      // ignored.
      differ = pmTa.size() != other.pmTa.size();
      for (size_t k = 0; !differ && k < pmTa.size(); ++k) {
        differ = pmTa[k].address != other.pmTa[k].address ||
                 pmTa[k].publicPort != other.pmTa[k].publicPort ||
                 pmTa[k].privatePort != other.pmTa[k].privatePort;
      }
    } else if (code == kCodeAcTa || code == kCodeWdLs) {
      const std::vector<MacListEntry>& a = code == kCodeAcTa ? acTa : wdLs;
      const std::vector<MacListEntry>& b = code == kCodeAcTa ? other.acTa : other.wdLs;
      differ = a.size() != b.size();
      for (size_t k = 0; !differ && k < a.size(); ++k) differ = !MacEntriesEqual(a[k], b[k]);
    } else if (code == kCodeSnLW) {
      differ = snLW != other.snLW;
    } else if (code == kCodeSnLL) {
      differ = snLL != other.snLL;
    } else if (code == kCodePrnR) {
      // Printer entries are compared byte for byte over the whole structure.
      differ = prnR.size() != other.prnR.size() ||
               (!prnR.empty() && std::memcmp(prnR.data(), other.prnR.data(), prnR.size() * sizeof(PrinterEntry)) != 0);
    } else if (code == kCodeProf) {
      // Two absent lists are equal, and exactly one absent list differs; otherwise PLXEqual
      // compares the two lists.
      if (!m_settingsPlist || !other.m_settingsPlist) {
        differ = (m_settingsPlist == nullptr) != (other.m_settingsPlist == nullptr);
      } else {
        differ = PLXEqual(m_settingsPlist, other.m_settingsPlist) != kNoErr;
      }
    } else {
      const PropertyDescriptor* d = FindPropertyDescriptor(code);
      // A code with neither special handling nor a descriptor is never reported.
      if (!d) continue;
      switch (d->kind) {
        case kPropertyKindText:
          differ = this->*(d->text) != other.*(d->text);
          break;
        case kPropertyKindBytes:
          differ = this->*(d->bytes) != other.*(d->bytes);
          break;
        case kPropertyKindScalar:
          differ = d->size == 1   ? this->*(d->u8) != other.*(d->u8)
                   : d->size == 2 ? this->*(d->u16) != other.*(d->u16)
                                  : this->*(d->u32) != other.*(d->u32);
          break;
        case kPropertyKindCodeList:
          differ = this->*(d->codes) != other.*(d->codes);
          break;
        default:
          break;
      }
    }
    if (!differ) continue;
    // Without a list, the first difference ends the scan. With a list, every differing code is
    // collected in table order.
    if (!differences) return kNotEqualErr;
    try {
      differences->push_back(code);
    } catch (const std::bad_alloc&) {
      // The codes already pushed stay in the list.
      return kNoMemoryErr;
    }
  }
  return kNoErr;
}

StatusCode BaseStation::BuildChangeReport(std::vector<uint8_t>& out, const BaseStation* other) {
  PLXObject* report = nullptr;
  StatusCode status;
  if (other) {
    PLXObject* changed = nullptr;
    PLXObject* unchanged = nullptr;
    // changed and unchanged receive the two inner dictionaries of the new report, which owns them.
    status = PLXCreateWithFormat(0, &report, "{k{@}k{@}}", "Changed", &changed, "Unchanged", &unchanged);
    if (status) return status;
    std::vector<PropertyCode> differences;
    status = CompareSettings(*other, &differences);
    for (size_t i = 0; status == kNoErr && i < differences.size(); ++i) {
      const PropertyCode code = differences[i];
      // Code 0 is never reported.
      if (code == 0) continue;
      // Secret properties are marked as changed with an empty dictionary and no values.
      if (IsSecretProperty(code)) {
        status = PLXAddWithFormat(0, changed, "C{}", code);
        continue;
      }
      PLXObject* current = nullptr;
      PLXObject* previous = nullptr;
      // When either side's value cannot be made into an object, the code is left out of "Changed"
      // without an error.
      if (GetPropertyObject(code, &current) == kNoErr && other->GetPropertyObject(code, &previous) == kNoErr) {
        status = PLXAddWithFormat(0, changed, "C{OoOo}", code, kCurrentKey, current, kPreviousKey, previous);
      }
      if (current) PLXRelease(current);
      if (previous) PLXRelease(previous);
    }
    // "Unchanged" lists the current value of every readable, non-secret request-list property that
    // is not among the differences. Both loops are skipped when the comparison failed.
    for (uint32_t i = 0; status == kNoErr && i < kPropertyRequestListCount; ++i) {
      const PropertyCode code = kPropertyRequestList[i].code;
      if (IsSecretProperty(code)) continue;
      if (std::find(differences.begin(), differences.end(), code) != differences.end()) continue;
      PLXObject* value = nullptr;
      if (GetPropertyObject(code, &value) != kNoErr) continue;
      status = PLXAddWithFormat(0, unchanged, "Co", code, value);
      PLXRelease(value);
    }
  } else {
    status = PLXCreateWithFormat(0, &report, "{}");
    if (status) return status;
    // This path calls PrepareForWrite, so building a full report also rewrites the current
    // profile, VAU_ and ctim.
    status = ExportConfigRecord(report);
  }
  if (status == kNoErr) {
    PLXObject* data = nullptr;
    status = PLXCreateXMLData(0, report, 0, &data);
    if (status == kNoErr) {
      uint8_t* bytes = nullptr;
      uint32_t length = 0;
      status = PLXDataGetBytes(data, &bytes, &length);
      if (status == kNoErr) {
        try {
          std::vector<uint8_t> result(bytes, bytes + length);
          out.swap(result);
        } catch (const std::bad_alloc&) {
          status = kNoMemoryErr;
        }
      }
      PLXRelease(data);
    }
  }
  // The report is released on every path once it exists; out changes only on full success.
  PLXRelease(report);
  return status;
}

// ---- Minimum firmware ----

StatusCode CheckMinimumFirmwareVersion(const BaseStation& station, uint8_t* older) {
  std::string minimum;
  // The minimum version depends on the model in syAP; a model without a minimum gives
  // kUnknownModelErr, and *older is left untouched.
  if (GetMinimumFirmwareVersion(station.syAP, &minimum) != kNoErr) return kUnknownModelErr;
  uint32_t minimumVersion = 0;
  ParseVersionText(minimum.c_str(), minimum.size(), &minimumVersion, nullptr, nullptr);
  // A version text that does not parse counts as the oldest version.
  uint32_t version = 0;
  if (ParseVersionText(station.syVs.c_str(), station.syVs.size(), &version, nullptr, nullptr) != kNoErr) {
    version = 0;
  }
  // *older is 1 when the station's version compares below the minimum, and 0 otherwise.
  if (older) *older = CompareVersions(version, minimumVersion) < 0 ? 1 : 0;
  return kNoErr;
}
