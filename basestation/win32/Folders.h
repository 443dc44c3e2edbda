#pragma once
// Where the programs' files live: the product folder under Program Files and
// the folder for configuration snapshots.
#include <windows.h>

#include <string>

#include "common/StatusCode.h"

// "<Program Files>\Ventora", else "<Program Files>\Zephal", whichever exists
// first. kNotFoundErr (and out untouched) when neither does.
StatusCode GetProgramFilesFolder(std::u16string& out);

// The "ConfigurationPath" setting, else the product folder's "Configuration"
// subfolder, else an empty text. Always kNoErr.
StatusCode GetConfigurationFolder(std::u16string& out);

// Reads a string or multi-string registry value of 1 to 255 bytes as text,
// terminated even when stored without a terminator or at an odd length
// (multi-strings give their first string). kNotFoundErr when absent, of
// another type or size.
StatusCode ReadRegistryText(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                            std::u16string& out);
