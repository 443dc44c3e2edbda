#pragma once
// What the program calls a setting when it says that a base station refused
// it: the label its control has in the configuration window, as the user
// reads it there (no access-key mark, no colon), or, for a setting no
// control shows under a label of its own, its four-character code.
#include <string>
#include <vector>

#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/PropertyCode.h"

std::wstring SettingName(PropertyCode code);

// The settings a station refused, each with the station's code:
// "Channel (error -13), Name (error -6)". The same words for two settings
// (both DNS servers) are said once.
std::wstring RefusedSettingsText(const std::vector<RefusedElement>& refused);
