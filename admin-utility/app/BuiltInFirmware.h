#pragma once
// The base-station software built into the program, one image per model.
#include <cstdint>

#include "common/StatusCode.h"
#include "framework/Resources.h"

// A model without a built-in image.
constexpr StatusCode kUnknownModelImageErr = -22;

// The image for model 1, 3 or 102: kUnknownModelImageErr for any other
// model, kThreadErr when the resource is missing, kSizeErr when it is empty.
StatusCode LoadBuiltInFirmware(uint32_t modelCode, fw::ResourceBytes* image);
