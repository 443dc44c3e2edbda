/*
 * Keeps one registry key under HKEY_CURRENT_USER open in a file-wide handle and reads and writes
 * preference values through it: a window placement as raw bytes, and string lists as REG_MULTI_SZ.
 * PrefsOpenKey must succeed first; every function that uses the handle checks it and answers
 * kNotPreparedErr while none is open. List edits read the whole value through ReadValue, change it
 * in memory and write it back as one value. The station helpers turn a record's wireless MAC
 * address into text and use it as the list entry.
 */
#include "admin-utility/app/Preferences.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "basestation/core/BaseStation.h"

const wchar_t kPrefsChooserWindowMetrics[] = L"vau-chooser-window-metrics";
const wchar_t kPrefsNoInternetWarning[] = L"no-internet-connection-warning";

namespace {

// The base used when PrefsOpenKey gets a null one. The subkey is appended to it directly, so the
// base has to end with a backslash.
const wchar_t kDefaultBase[] = L"Software\\Orbel Computer, Inc.\\";

// The placement as GetWindowPlacement writes it on 32-bit Windows.
static_assert(sizeof(WINDOWPLACEMENT) == 44, "stored placement size");

// The open key and its path are set together by PrefsOpenKey and cleared together by
// PrefsCloseKey, which also deletes the path string.
HKEY gPrefsKey = nullptr;
std::wstring* gPrefsPath = nullptr;

// Reads a value of the open key whole. ERROR_FILE_NOT_FOUND when it is
// missing; another Windows error when the read fails.
StatusCode ReadValue(const wchar_t* valueName, DWORD* outType, std::vector<BYTE>& out) {
  // The value can change size between the two calls; try a few times.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    // With a null buffer, this first call only reports the type and the size in bytes.
    LONG result = RegQueryValueExW(gPrefsKey, valueName, nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return static_cast<StatusCode>(result);
    std::vector<BYTE> data;
    try {
      data.resize(size);
    } catch (const std::bad_alloc&) {
      return kNoMemoryErr;
    }
    // got starts at the size just learned. If the value grew since the first call, the read
    // answers ERROR_MORE_DATA and the loop asks for the size again.
    DWORD got = size;
    result = RegQueryValueExW(gPrefsKey, valueName, nullptr, &type, data.empty() ? nullptr : data.data(),
                              &got);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) return static_cast<StatusCode>(result);
    // The second read may deliver fewer bytes than the first call reported, so the buffer is cut
    // to what arrived.
    data.resize(got);
    *outType = type;
    // out is replaced only on success; it is untouched on every error path.
    out.swap(data);
    return kNoErr;
  }
  // Reached only when all four attempts saw the value grow between the two calls.
  return static_cast<StatusCode>(ERROR_MORE_DATA);
}

bool TextsEqual(const std::wstring& a, const wchar_t* b, bool ignoreCase) {
  // With ignoreCase, lstrcmpiW compares without regard to case; otherwise the comparison is exact,
  // character by character.
  return ignoreCase ? lstrcmpiW(a.c_str(), b) == 0 : a == b;
}

bool ShowStateIsVisible(UINT showCmd) {
  // Minimised, hidden and every other show command count as not visible, so
  // PrefsRestoreWindowPlacement refuses them.
  return showCmd == SW_SHOWNORMAL || showCmd == SW_SHOWMAXIMIZED;
}

// The primary monitor's work area.
RECT PrimaryWorkArea(HWND window) {
  RECT area = {};
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  // Falls back to the system work area when the primary monitor or its info cannot be had.
  HMONITOR primary = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
  if (primary != nullptr && GetMonitorInfoW(primary, &info))
    area = info.rcWork;
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// The rectangle of the same size centred in the area.
RECT CentredIn(const RECT& area, const RECT& rect) {
  int w = rect.right - rect.left;
  int h = rect.bottom - rect.top;
  // Example: an area 1920 wide and a window 800 wide give x = (1920 - 800) / 2 = 560. A window
  // larger than the area starts before the area's left edge.
  int x = area.left + ((area.right - area.left) - w) / 2;
  int y = area.top + ((area.bottom - area.top) - h) / 2;
  return RECT{x, y, x + w, y + h};
}

void CentreOnPrimaryMonitor(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  RECT centred = CentredIn(PrimaryWorkArea(window), rect);
  // SWP_NOSIZE keeps the current size, so the window only moves.
  SetWindowPos(window, nullptr, centred.left, centred.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

StatusCode PrefsOpenKey(const wchar_t* base, const wchar_t* subkey) {
  // The old key is closed before any check, so even a call that then fails leaves no key open.
  PrefsCloseKey();
  if (subkey == nullptr) return kParamErr;
  try {
    // Example: base L"A\\" and subkey L"B" give the path L"A\\B".
    gPrefsPath = new std::wstring(base ? base : kDefaultBase);
    gPrefsPath->append(subkey);
  } catch (const std::bad_alloc&) {
    PrefsCloseKey();
    return kNoMemoryErr;
  }
  HKEY key = nullptr;
  LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, gPrefsPath->c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) {
    // The path is freed as well, so PrefsKeyPath answers empty after a failed open.
    PrefsCloseKey();
    return static_cast<StatusCode>(result);
  }
  gPrefsKey = key;
  return kNoErr;
}

void PrefsCloseKey() {
  if (gPrefsKey != nullptr) {
    RegCloseKey(gPrefsKey);
    gPrefsKey = nullptr;
  }
  delete gPrefsPath;
  gPrefsPath = nullptr;
}

std::wstring PrefsKeyPath() {
  return gPrefsKey != nullptr && gPrefsPath != nullptr ? *gPrefsPath : std::wstring();
}

StatusCode PrefsSaveWindowPlacement(const wchar_t* valueName, HWND window) {
  if (gPrefsKey == nullptr) return kNotPreparedErr;
  WINDOWPLACEMENT placement = {};
  // GetWindowPlacement needs length set before the call.
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window, &placement)) return kReadErr;
  // The structure is stored as raw bytes: 44 of them, as the static_assert requires.
  LONG result = RegSetValueExW(gPrefsKey, valueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
                               sizeof(placement));
  return static_cast<StatusCode>(result);
}

StatusCode PrefsRestoreWindowPlacement(const wchar_t* valueName, HWND window) {
  if (gPrefsKey == nullptr) return kNotPreparedErr;
  DWORD type = 0;
  std::vector<BYTE> data;
  StatusCode status = ReadValue(valueName, &type, data);
  if (status != kNoErr) return status;
  if (type != REG_BINARY) return kUnknownTypeErr;
  // The stored placement decides whether the program's only window can be
  // seen at all: a value cut short, from another layout, hidden or
  // minimised would leave the user with nothing on the screen. Such values
  // are ignored and the window keeps its template position.
  WINDOWPLACEMENT placement = {};
  // Only the exact size is accepted, so a longer or shorter value is never copied into the
  // structure.
  if (data.size() != sizeof(placement)) return kSizeErr;
  std::memcpy(&placement, data.data(), sizeof(placement));
  const RECT& r = placement.rcNormalPosition;
  if (placement.length != sizeof(placement) || !ShowStateIsVisible(placement.showCmd) ||
      r.right <= r.left || r.bottom <= r.top)
    return kMalformedErr;
  // Cleared so that no stored flag takes effect when the placement is applied.
  placement.flags = 0;
  // A stored rectangle on no monitor (one was removed, say) is centred
  // before it is applied: moving the window once it is placed races with
  // the display driver, which may pull it back to the screen's edge.
  if (MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONULL) == nullptr)
    placement.rcNormalPosition = CentredIn(PrimaryWorkArea(window), placement.rcNormalPosition);
  if (!SetWindowPlacement(window, &placement)) return kWriteErr;
  // A second check after applying: the window can still land on no monitor, and then it is
  // centred.
  if (MonitorFromWindow(window, MONITOR_DEFAULTTONULL) == nullptr) CentreOnPrimaryMonitor(window);
  return kNoErr;
}

StatusCode PrefsReadStringList(const wchar_t* valueName, std::vector<std::wstring>& out) {
  if (gPrefsKey == nullptr) return kNotPreparedErr;
  DWORD type = 0;
  std::vector<BYTE> data;
  StatusCode status = ReadValue(valueName, &type, data);
  if (status != kNoErr) return status;
  if (type != REG_MULTI_SZ) return kUnknownTypeErr;
  // The byte count is turned into characters; an odd trailing byte is dropped.
  size_t count = data.size() / sizeof(wchar_t);
  std::vector<wchar_t> chars(count);
  if (count != 0) std::memcpy(chars.data(), data.data(), count * sizeof(wchar_t));
  std::vector<std::wstring> list;
  try {
    size_t i = 0;
    while (i < count) {
      size_t end = i;
      while (end < count && chars[end] != L'\0') ++end;
      // Example: data L"a\0b" with no final terminator is refused, and out stays as it was.
      if (end == count) return kMalformedErr;  // no terminator inside the data
      // Example: L"a\0b\0\0" gives the list {a, b}; anything after the empty entry is ignored.
      if (end == i) break;                     // the empty entry ends the list
      list.emplace_back(&chars[i], end - i);
      i = end + 1;
    }
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
  out.swap(list);
  return kNoErr;
}

StatusCode PrefsWriteStringList(const wchar_t* valueName, const std::vector<std::wstring>& list) {
  if (gPrefsKey == nullptr) return kNotPreparedErr;
  std::vector<wchar_t> data;
  try {
    for (const std::wstring& entry : list) {
      // Empty strings are skipped because an empty entry would end the list when it is read back.
      if (entry.empty()) continue;
      data.insert(data.end(), entry.begin(), entry.end());
      data.push_back(L'\0');
    }
    // The terminator of the whole list; an empty list is written as a single L'\0'.
    data.push_back(L'\0');
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
  LONG result = RegSetValueExW(gPrefsKey, valueName, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(data.size() * sizeof(wchar_t)));
  return static_cast<StatusCode>(result);
}

BOOL PrefsStringListContains(const wchar_t* valueName, uint32_t flags, const wchar_t* text) {
  // A flag other than kPrefsIgnoreCase gives FALSE. A missing key or an unreadable value also
  // gives FALSE, because the read fails.
  if ((flags & ~kPrefsIgnoreCase) != 0 || text == nullptr) return FALSE;
  std::vector<std::wstring> list;
  if (PrefsReadStringList(valueName, list) != kNoErr) return FALSE;
  for (const std::wstring& entry : list)
    if (TextsEqual(entry, text, (flags & kPrefsIgnoreCase) != 0)) return TRUE;
  return FALSE;
}

StatusCode PrefsStringListUpdate(const wchar_t* valueName, uint32_t flags, const wchar_t* text) {
  // Any value above 15 has a bit outside the four named flags.
  if (flags > 15) return kFlagErr;
  if (gPrefsKey == nullptr) return kNotPreparedErr;
  if (text == nullptr) return kParamErr;
  std::vector<std::wstring> list;
  StatusCode status = PrefsReadStringList(valueName, list);
  // A missing value counts as an empty list, so the first update creates it.
  if (status == static_cast<StatusCode>(ERROR_FILE_NOT_FOUND))
    list.clear();
  else if (status != kNoErr)
    return status;
  try {
    // Removal runs before the add, so with both flags the text ends up in the list exactly once.
    if (flags & kPrefsRemove) {
      bool ignoreCase = (flags & kPrefsIgnoreCase) != 0;
      std::vector<std::wstring> kept;
      for (std::wstring& entry : list)
        if (!TextsEqual(entry, text, ignoreCase)) kept.push_back(std::move(entry));
      list.swap(kept);
    }
    // kPrefsDontAdd together with kPrefsRemove only removes.
    if (!(flags & kPrefsDontAdd)) {
      if (flags & kPrefsInsertFront)
        list.insert(list.begin(), text);
      else
        list.emplace_back(text);
    }
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
  return PrefsWriteStringList(valueName, list);
}

std::wstring PrefsMacText(const BaseStation& record) {
  const uint8_t* m = record.m_radioMac;
  // Six two-digit parts and five colons make 17 characters, plus the terminator.
  wchar_t text[18];
  _snwprintf(text, 18, L"%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  // _snwprintf does not terminate the text when the output fills the buffer, so the last character
  // is set explicitly.
  text[17] = L'\0';
  return text;
}

BOOL IsBaseStationInPrefsList(const wchar_t* valueName, const BaseStation& record) {
  // Negated: TRUE when the text is absent. Because Contains also answers FALSE when the read
  // fails, an unreadable or missing list gives TRUE.
  return !PrefsStringListContains(valueName, 0, PrefsMacText(record).c_str());
}

StatusCode UpdateBaseStationInPrefsList(const wchar_t* valueName, const BaseStation& record,
                                        BOOL remove) {
  // kPrefsRemove is always set, so adding first drops any copy and then appends the text once at
  // the end. Removing adds kPrefsDontAdd.
  return PrefsStringListUpdate(valueName, remove ? (kPrefsRemove | kPrefsDontAdd) : kPrefsRemove,
                               PrefsMacText(record).c_str());
}
