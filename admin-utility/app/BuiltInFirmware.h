#pragma once
// The base-station software built into the program, one image per model.
#include <cstdint>

#include "common/StatusCode.h"
#include "framework/Resources.h"

struct BaseStation;

// A model without a built-in image.
constexpr StatusCode kUnknownModelImageErr = -22;

// The image for model 1, 3 or 102: kUnknownModelImageErr for any other
// model, kThreadErr when the resource is missing (a build given no images
// carries none), kSizeErr when it is empty.
StatusCode LoadBuiltInFirmware(uint32_t modelCode, fw::ResourceBytes* image);

// The built-in image for `model`, or false after telling the user
// why there is none: a copy of the program built without images says so and
// names the station; another failure is shown as `messageId` (FailureTexts)
// with its status. Called before anything is asked, so that nobody answers
// a question or types a password for an update that cannot happen.
bool FindBuiltInFirmwareFor(const BaseStation& station, uint32_t model, UINT messageId, fw::ResourceBytes* image);

// The model code the built-in image is chosen by: only the older model
// answers the probe, which tells no model code, so a station known only that
// way (model 0) is of the older model, as a configuration read takes it to be.
uint32_t BuiltInFirmwareModel(const BaseStation& station);
