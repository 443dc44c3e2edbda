#pragma once
// The Admin Utility's preferences: one registry key under HKEY_CURRENT_USER
// holding the chooser's window placement and lists of MAC texts (the
// stations for which the user turned a warning off).
//
// Every function answers 0, a Windows error number from the registry call, or
// one of the library's status codes. At most one key is open at a time; the
// functions that need it answer kNotPreparedErr while none is.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/StatusCode.h"

class BaseStation;

// Value names of the key.
extern const wchar_t kPrefsChooserWindowMetrics[];  // REG_BINARY placement
extern const wchar_t kPrefsNoInternetWarning[];     // REG_MULTI_SZ of MAC texts

// Flags of the string-list functions.
enum : uint32_t {
  kPrefsIgnoreCase = 1,   // compare without regard to case
  kPrefsRemove = 2,       // drop every entry equal to the text first
  kPrefsInsertFront = 4,  // add the text at the front rather than the end
  kPrefsDontAdd = 8,      // add nothing
};

// Opens (creating it when needed) HKEY_CURRENT_USER\<base><subkey>; a null
// base stands for "Software\Orbel Computer, Inc.\". Whatever was open before
// is closed first.
StatusCode PrefsOpenKey(const wchar_t* base, const wchar_t* subkey);
void PrefsCloseKey();
// The full path of the open key (empty when none is open).
std::wstring PrefsKeyPath();

// The window's placement as a 44-byte REG_BINARY.
StatusCode PrefsSaveWindowPlacement(const wchar_t* valueName, HWND window);
// Applies a stored placement. Only a value that GetWindowPlacement could have
// written is used: 44 bytes with its own length field, a visible show state
// (normal or maximised) and a non-empty rectangle; anything else leaves the
// window where it is. A stored rectangle on no monitor, or a window that
// ends up on none, is centred on the primary monitor.
StatusCode PrefsRestoreWindowPlacement(const wchar_t* valueName, HWND window);

// The entries of a REG_MULTI_SZ, up to the first empty one.
StatusCode PrefsReadStringList(const wchar_t* valueName, std::vector<std::wstring>& out);
// Writes every non-empty string.
StatusCode PrefsWriteStringList(const wchar_t* valueName, const std::vector<std::wstring>& list);
// TRUE when an entry equals the text (flags: 0 or kPrefsIgnoreCase). Any
// other flag, no open key or an unreadable value: FALSE.
BOOL PrefsStringListContains(const wchar_t* valueName, uint32_t flags, const wchar_t* text);
// Reads the list (missing: empty), removes and/or adds the text as the flags
// say, writes it back.
StatusCode PrefsStringListUpdate(const wchar_t* valueName, uint32_t flags, const wchar_t* text);

// The record's wireless MAC address as "%02X:%02X:%02X:%02X:%02X:%02X".
std::wstring PrefsMacText(const BaseStation& record);
// TRUE when the station's MAC text is NOT in the list: the caller should
// still warn.
BOOL IsBaseStationInPrefsList(const wchar_t* valueName, const BaseStation& record);
// Adds the station's MAC text at the end (once), or removes it.
StatusCode UpdateBaseStationInPrefsList(const wchar_t* valueName, const BaseStation& record,
                                        BOOL remove);
