#pragma once
// Names of configuration snapshots: "<folder>\<name> (<MAC>).XML", where the
// name is the station's new name made safe for a Windows file name.
#include <cstdint>
#include <string>

// Characters that Windows refuses in file names (and control characters)
// become "_"; trailing dots and blanks, which Windows would drop, become
// "_"; a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any
// case, alone or before a dot) gets a leading "_".
std::u16string CleanSnapshotName(const std::u16string& name);

// The snapshot's full path: folder, "\", the cleaned name, " (", the MAC as
// twelve upper-case hexadecimal digits, ").XML".
std::u16string BuildSnapshotPath(const std::u16string& folder, const std::u16string& name,
                                 const uint8_t mac[6]);
