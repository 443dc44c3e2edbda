// Named configuration profiles kept in the record's settings property list:
// "profiles" is an array of profile dictionaries, "currentProfile" the index
// of the one the record's settings came from.
#include <cstring>

#include "admin-utility/lib/ConfigFiles.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/PropertyList.h"

namespace {

// Each profile dictionary holds its display name under this key; GetProfileName, FindProfileByName
// and SetProfileName all go through it.
PLX_STATIC_STRING(kProfileNameKey, "name");

// ApplyProfile skips this code, so applying a profile never writes the profile list back into the
// record's settings.
constexpr PropertyCode kCodeProf = FourCC("Prof");

// False for a null object or when the type cannot be read, so callers need only this one test
// before treating the object as the given kind.
bool IsKind(PLXObject* object, uint32_t type) {
  uint32_t id = 0;
  return object && PLXGetTypeID(object, &id) == kNoErr && id == type;
}

// The name is taken as NUL-terminated (length -1); the local string reference is released whether
// or not the set succeeded.
StatusCode SetProfileName(PLXObject* profile, const char* name) {
  PLXObject* text = nullptr;
  StatusCode status = PLXStringCreate(0, name, -1, &text);
  if (status) return status;
  status = PLXDictionarySetValue(profile, kProfileNameKey, text);
  PLXRelease(text);
  return status;
}

}  // namespace

// Returns 0 both when there is no profile array and when its count cannot be read, so callers can
// loop from 0 to count - 1 without a separate check.
int32_t BaseStation::GetProfileCount() const {
  int32_t count = 0;
  if (!m_profiles || PLXArrayGetCount(m_profiles, &count) != kNoErr) return 0;
  return count;
}

// Fails with kRangeErr when there is no array; otherwise it returns the status of the first
// failing step: a bad index, a profile without "name", or a name that is not text. out changes
// only on success.
StatusCode BaseStation::GetProfileName(int32_t index, std::string& out) const {
  if (!m_profiles) return kRangeErr;
  PLXObject* profile = nullptr;
  StatusCode status = PLXArrayGetValueAtIndex(m_profiles, index, &profile);
  if (status) return status;
  PLXObject* name = nullptr;
  status = PLXDictionaryGetValue(profile, kProfileNameKey, &name);
  if (status) return status;
  const char* text = nullptr;
  uint32_t length = 0;
  status = PLXStringGetText(name, &text, &length);
  if (status) return status;
  out.assign(text, length);
  return kNoErr;
}

// Exact, case-sensitive comparison; a profile whose name cannot be read is skipped rather than
// ending the search, and with duplicate names the lowest index wins.
bool BaseStation::FindProfileByName(const std::string& name, int32_t* outIndex) const {
  const int32_t count = GetProfileCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string candidate;
    if (GetProfileName(i, candidate) == kNoErr && candidate == name) {
      if (outIndex) *outIndex = i;
      return true;
    }
  }
  return false;
}

void BaseStation::MakeUniqueProfileName(const std::string& base, const std::string& word,
                                        std::string& out) const {
  // Example with word "copy" and profiles "Home" and "Home copy": "Home" collides and gets the
  // suffix, giving "Home copy". That collides too; the suffix is stripped and next becomes 2,
  // giving "Home copy 2". With an empty word: "Home", then "Home 2", then "Home 3".
  std::string candidate = base.empty() ? gDefaultProfileName : base;
  const std::string suffix = word.empty() ? std::string() : " " + word;
  while (FindProfileByName(candidate, nullptr)) {
    // A trailing " <number>" is the count of an earlier attempt: replace it.
    int64_t n = 1;
    size_t digits = candidate.size();
    while (digits > 0 && candidate[digits - 1] >= '0' && candidate[digits - 1] <= '9') --digits;
    // The digits must follow a space and not be the whole name, and at most nine are taken, so
    // stoll and n + 1 stay well inside int64.
    if (digits < candidate.size() && digits > 0 && candidate[digits - 1] == ' ' &&
        candidate.size() - digits <= 9) {
      n = std::stoll(candidate.substr(digits));
      candidate.erase(digits - 1);
    }
    int64_t next;
    if (word.empty()) {
      next = n + 1;
    } else if (candidate.size() > suffix.size() &&
               candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) == 0) {
      candidate.erase(candidate.size() - suffix.size());
      next = n + 1;
    } else {
      // The first collision with a word only appends the suffix, without a number.
      next = 0;
    }
    candidate += suffix;
    // A next of 0 or 1 adds no number, so the first numbered name ends in " 2".
    if (next > 1) candidate += " " + std::to_string(next);
  }
  out = candidate;
}

StatusCode BaseStation::AddProfileFromCurrentSettings(const char* name, int32_t* outIndex) {
  if (!m_root || !m_profiles) return kNoProfilesErr;
  if (!name) return kParamErr;
  PLXObject* profile = nullptr;
  // BuildProfile's result is appended and then released here; on success the new profile is the
  // last entry, so its index is count - 1.
  StatusCode status = BuildProfile(name, &profile);
  if (status) return status;
  status = PLXArrayAppendValue(m_profiles, profile);
  PLXRelease(profile);
  if (status) return status;
  m_settingsPresent = 1;
  if (outIndex) *outIndex = GetProfileCount() - 1;
  return kNoErr;
}

StatusCode BaseStation::DuplicateProfile(int32_t index, const char* name, int32_t* outIndex) {
  if (!m_root || !m_profiles) return kNoProfilesErr;
  if (!name) return kParamErr;
  // SaveCurrentProfile runs before the source is looked up, so a copy of the current profile is
  // taken after that save; if the save fails, nothing is copied.
  StatusCode status = SaveCurrentProfile();
  if (status) return status;
  PLXObject* source = nullptr;
  status = PLXArrayGetValueAtIndex(m_profiles, index, &source);
  if (status) return status;
  PLXObject* copy = nullptr;
  // Renaming the copy leaves the source profile's name as it was.
  status = PLXCreateCopy(source, &copy);
  if (status) return status;
  status = SetProfileName(copy, name);
  if (status == kNoErr) status = PLXArrayAppendValue(m_profiles, copy);
  PLXRelease(copy);
  if (status) return status;
  m_settingsPresent = 1;
  if (outIndex) *outIndex = GetProfileCount() - 1;
  return kNoErr;
}

StatusCode BaseStation::RenameProfile(int32_t index, const char* name) {
  if (!m_root || !m_profiles) return kNoProfilesErr;
  if (!name) return kParamErr;
  PLXObject* profile = nullptr;
  StatusCode status = PLXArrayGetValueAtIndex(m_profiles, index, &profile);
  if (status) return status;
  // No uniqueness check here: a name another profile already uses is accepted.
  status = SetProfileName(profile, name);
  if (status) return status;
  m_settingsPresent = 1;
  return kNoErr;
}

StatusCode BaseStation::DeleteProfile(int32_t index) {
  if (!m_root || !m_profiles) return kNoProfilesErr;
  // The profile the settings came from cannot be deleted.
  if (index == int32_t(m_currentProfileIndex)) return kParamErr;
  StatusCode status = PLXArrayRemoveValueAtIndex(m_profiles, index);
  if (status) return status;
  // Removing an earlier entry shifts the current one down by one; the index and the stored
  // "currentProfile" number follow it. For example, with current 3, deleting 1 makes current 2.
  if (index < int32_t(m_currentProfileIndex)) {
    --m_currentProfileIndex;
    if (m_currentProfileNumber) PLXNumberSetValue(m_currentProfileNumber, int32_t(m_currentProfileIndex));
  }
  m_settingsPresent = 1;
  return kNoErr;
}

StatusCode BaseStation::ApplyProfile(PLXObject* profile) {
  if (!profile) return kParamErr;
  // Walks the property request list rather than the dictionary's keys. Keys that the list does not
  // name are ignored, and codes missing from the profile keep their present values. Always returns
  // kNoErr.
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    const PropertyCode code = kPropertyRequestList[i].code;
    if (code == kCodeProf) continue;
    char key[5];
    PropertyCodeToText(code, key);
    PLXObject* value = nullptr;
    if (PLXDictionaryGetValueForKeyText(profile, key, -1, &value) != kNoErr) continue;
    SetPropertyFromObject(code, value);  // one bad value does not stop the rest
  }
  return kNoErr;
}

StatusCode BaseStation::SelectProfile(int32_t index, bool forced) {
  if (!m_settingsPlist || !m_root || !m_profiles) return kNoProfilesErr;
  // Selecting the current profile again does nothing unless forced. When forced, the present
  // settings are not saved first, and the profile is applied even when it is already current.
  if (!forced && index == int32_t(m_currentProfileIndex)) return kNoErr;
  // Check the index before the present settings are saved, so that a bad
  // index leaves the record as it was.
  PLXObject* profile = nullptr;
  StatusCode status = PLXArrayGetValueAtIndex(m_profiles, index, &profile);
  if (status) return status;
  if (!IsKind(profile, kPLXTypeDictionary)) return kTypeErr;
  if (!forced) {
    status = SaveCurrentProfile();
    if (status) return status;
    // The entry is looked up again after the save, so the profile applied is the one the array
    // holds once the save is done.
    status = PLXArrayGetValueAtIndex(m_profiles, index, &profile);
    if (status) return status;
  }
  // The profile is applied from a reference of our own: applying "Prof"
  // never happens, but a profile must not vanish under its own application.
  PLXRetain(profile);
  status = ApplyProfile(profile);
  PLXRelease(profile);
  if (status) return status;
  // The index is recorded only after the profile has been applied, so a failure keeps the old
  // index and "currentProfile" number.
  if (m_currentProfileNumber) PLXNumberSetValue(m_currentProfileNumber, index);
  m_currentProfileIndex = uint32_t(index);
  return kNoErr;
}
