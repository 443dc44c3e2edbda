#pragma once
// Configuration snapshots on disk. The new file is written beside the old
// one and then put in its place, so that a failed write never costs the
// snapshot that was there before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/StatusCode.h"

// Writes the bytes to "<path>.tmp" and moves that over path. On failure the
// temporary file is removed and path is left as it was. Returns a Windows
// error number (positive) on failure.
StatusCode WriteFileReplacing(const std::u16string& path, const void* bytes, size_t length);

// Writes the change report as "<folder>\<name> (<MAC>).XML", creating the
// folder (one level) when it is missing. Failures are silent: a snapshot is
// a convenience and never stops a write.
void SaveConfigurationSnapshotToFolder(const std::u16string& folder, const std::u16string& newName,
                                       const uint8_t mac[6], const std::vector<uint8_t>& report);

// The same into the configuration folder; nothing when there is none.
void SaveConfigurationSnapshot(const std::u16string& newName, const uint8_t mac[6],
                               const std::vector<uint8_t>& report);
