#pragma once
// Firmware version texts ("6.2", "4.0.9", "5.1.2b3") and the packed version
// number that firmware headers carry: major in bits 31..24, minor 23..20,
// bug-fix 19..16, stage 15..8, build 7..0.
#include <cstddef>
#include <cstdint>

#include "common/StatusCode.h"

enum : uint32_t {
  kVersionStageDevelopment = 0x20,  // "d"
  kVersionStageAlpha = 0x40,        // "a"
  kVersionStageBeta = 0x60,         // "b"
  kVersionStageRelease = 0x80,
};

inline uint32_t PackVersion(uint32_t major, uint32_t minor, uint32_t bugFix, uint32_t stage,
                            uint32_t build) {
  return major << 24 | minor << 20 | bugFix << 16 | stage << 8 | build;
}

// Parses after optional white space; stops at `length` or a zero byte. A
// field too large for its bits (major or build above 255, minor or bug-fix
// above 15) gives kRangeErr, a text without a leading number kMalformedErr;
// the out values are written only on success and each may be null.
StatusCode ParseVersionText(const char* text, size_t length, uint32_t* outVersion, const char** outEnd,
                            size_t* outRest);

// 1 when a is newer, -1 when older, 0 when equal. A release with build 0 is
// the final release and newer than every numbered build of that version.
int CompareVersions(uint32_t a, uint32_t b);
