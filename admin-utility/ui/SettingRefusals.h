#pragma once
// The warning for a value the configuration window refuses (SettingRules.h),
// in the same words whether the user typed the value or a configuration
// file brought it.
#include <string>

#include "admin-utility/lib/SettingRules.h"

class BaseStation;

// The warning for `refused` of `record`: the field it names, with the value
// where the value helps (an address, a channel).
std::wstring RefusedSettingMessage(const RefusedSetting& refused, const BaseStation& record);

// The rules' `us` for this program: whether its window offers the America
// Online kinds, as its string table says.
bool WindowOffersAolKinds();
