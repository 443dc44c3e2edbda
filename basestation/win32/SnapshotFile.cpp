/*
 * Configuration snapshots are written to disk here. SaveConfigurationSnapshot asks
 * GetConfigurationFolder for the folder. SaveConfigurationSnapshotToFolder makes that folder when
 * needed and names the file with BuildSnapshotPath. WriteFileReplacing writes the bytes to a
 * temporary sibling, flushes it and moves it over the target. Only WriteFileReplacing reports a
 * status; both save functions drop every failure.
 */
#include "basestation/win32/SnapshotFile.h"

#include <windows.h>

#include "basestation/core/ConfigSnapshot.h"
#include "basestation/win32/Folders.h"

namespace {

// char16_t and wchar_t are both 16-bit on Windows, so this reuses the string's own buffer; the
// pointer lives only as long as the string.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

bool FolderExists(const std::u16string& folder) {
  DWORD attributes = GetFileAttributesW(Wide(folder));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

StatusCode WriteFileReplacing(const std::u16string& path, const void* bytes, size_t length) {
  if (length > 0 && !bytes) return kParamErr;
  const std::u16string temporary = path + u".tmp";
  // CREATE_ALWAYS truncates a ".tmp" left behind by an earlier failed run; share mode 0 keeps
  // others out while it is written.
  HANDLE file = CreateFileW(Wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return StatusCode(GetLastError());
  DWORD error = ERROR_SUCCESS;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  size_t left = length;
  while (left > 0 && error == ERROR_SUCCESS) {
    // WriteFile takes a DWORD count, so the data goes in pieces of at most 0x10000000 bytes (256
    // MiB); 600 MiB is written as 256, 256 and 88.
    DWORD chunk = left > 0x10000000 ? 0x10000000 : DWORD(left);
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr)) {
      error = GetLastError();
    } else if (written == 0) {
      error = ERROR_WRITE_FAULT;
    }
    p += written;
    left -= written;
  }
  // Flushing first means the new bytes are on disk before they replace the old snapshot.
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error == ERROR_SUCCESS &&
      !MoveFileExW(Wide(temporary), Wide(path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != ERROR_SUCCESS) {
    DeleteFileW(Wide(temporary));
    return error ? StatusCode(error) : kGenericErr;
  }
  return kNoErr;
}

void SaveConfigurationSnapshotToFolder(const std::u16string& folder, const std::u16string& newName,
                                       const uint8_t mac[6], const std::vector<uint8_t>& report) {
  if (folder.empty()) return;
  // CreateDirectoryW makes only the last level. Its result is ignored and existence is checked
  // again, so a folder that appeared meanwhile also counts.
  if (!FolderExists(folder)) {
    CreateDirectoryW(Wide(folder), nullptr);
    if (!FolderExists(folder)) return;
  }
  const std::u16string path = BuildSnapshotPath(folder, newName, mac);
  WriteFileReplacing(path, report.data(), report.size());
}

void SaveConfigurationSnapshot(const std::u16string& newName, const uint8_t mac[6],
                               const std::vector<uint8_t>& report) {
  std::u16string folder;
  if (GetConfigurationFolder(folder) != kNoErr) return;
  SaveConfigurationSnapshotToFolder(folder, newName, mac, report);
}
