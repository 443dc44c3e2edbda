// Registry-configured folders.
#include "basestation/win32/Folders.h"

#include <windows.h>

#include <cstring>

namespace {

const wchar_t kWindowsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
const wchar_t kProductKey[] = L"SOFTWARE\\Orbel Computer, Inc.\\Ventora\\";

// True only for an existing directory: a missing path gives INVALID_FILE_ATTRIBUTES, and a plain
// file lacks the directory bit.
bool FolderExists(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Adds a backslash only when the folder is non-empty and does not already end in one, so "C:\Apps"
// or "C:\Apps\" with "X" both give "C:\Apps\X", and an empty folder gives just "X".
std::u16string Join(const std::u16string& folder, const char16_t* name) {
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + name;
}

}  // namespace

StatusCode ReadRegistryText(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                            std::u16string& out) {
  HKEY key;
  if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return kNotFoundErr;
  // 255 bytes at most, read into a zeroed buffer with room for a terminator,
  // so a value stored without one (or with an odd byte count) still ends.
  wchar_t text[130];
  std::memset(text, 0, sizeof text);
  DWORD type = 0;
  DWORD size = 255;
  LONG result = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_MULTI_SZ) || size < 1 || size > 255)
    return kNotFoundErr;
  // An odd size drops the half character; with 255 bytes that leaves 127. The scan stops at the
  // first zero, so a multi-string yields only its first string.
  size_t chars = size / 2;
  size_t n = 0;
  while (n < chars && text[n] != 0) ++n;
  out.assign(reinterpret_cast<const char16_t*>(text), n);
  return kNoErr;
}

StatusCode GetProgramFilesFolder(std::u16string& out) {
  std::u16string programFiles;
  if (ReadRegistryText(HKEY_LOCAL_MACHINE, kWindowsKey, L"ProgramFilesDir", programFiles) != kNoErr)
    return kNotFoundErr;
  // Candidates are tried in this order and the first existing folder wins; when none exists, out
  // is not touched.
  for (const char16_t* name : {u"Ventora", u"Zephal"}) {
    std::u16string path = Join(programFiles, name);
    if (FolderExists(path)) {
      out = path;
      return kNoErr;
    }
  }
  return kNotFoundErr;
}

StatusCode GetConfigurationFolder(std::u16string& out) {
  std::u16string path;
  // The registry setting wins even when that folder does not exist; creating it is left to the
  // snapshot writer.
  if (ReadRegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"ConfigurationPath", path) == kNoErr) {
    out = path;
    return kNoErr;
  }
  std::u16string product;
  if (GetProgramFilesFolder(product) == kNoErr)
    out = Join(product, u"Configuration");
  else
    out.clear();
  // Success even when out was cleared, so callers must test for an empty folder rather than for
  // the status.
  return kNoErr;
}
