#pragma once
// Which base-station software image built into the programs a model takes,
// as both programs choose it. Each program names the images' resource types
// in its own string table, under ids of its own, and hands them in.
//
// Portable: no windows.h, so the choice is tested under the sanitizers too.
#include <cstdint>

// A program's string ids of the resource type of each image.
struct BuiltInImageTypes {
  unsigned zolt;
  unsigned dravone;
  unsigned corvane;
};

// The id among `types` of the image for the model code a station reports,
// or 0 for a model no image is built for.
unsigned BuiltInImageTypeId(uint32_t modelCode, const BuiltInImageTypes& types);
