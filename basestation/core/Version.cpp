// Version texts and their order.
#include "basestation/core/Version.h"

#include "basestation/core/TextParsers.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads a run of digits; the value saturates above `limit` so that a long run
// cannot wrap into a small number that would pass the check.
uint32_t ReadNumber(const char*& p, const char* end, uint32_t limit, bool* tooLarge, bool* any) {
  uint32_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    if (any != nullptr) *any = true;
    // Past the limit the value stops growing, so it stays at most limit*10+9 and cannot wrap. With
    // limit 255, "300" goes 3, 30, 300 and sets tooLarge.
    if (value <= limit) value = value * 10 + static_cast<uint32_t>(*p - '0');
  }
  if (value > limit) *tooLarge = true;
  return value;
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

StatusCode ParseVersionText(const char* text, size_t length, uint32_t* outVersion, const char** outEnd,
                            size_t* outRest) {
  if (text == nullptr) return kParamErr;
  const char* p = text;
  const char* end = text + TextLengthBounded(text, length);
  while (p < end && IsSpace(*p)) ++p;

  bool tooLarge = false;
  bool anyMajor = false;
  uint32_t major = ReadNumber(p, end, 255, &tooLarge, &anyMajor);
  if (!anyMajor) return kMalformedErr;
  // The dot is optional and the minor may be empty, so "62" reads as major 62, minor 0.
  if (p < end && *p == '.') ++p;
  uint32_t minor = ReadNumber(p, end, 15, &tooLarge, nullptr);
  uint32_t bugFix = 0;
  uint32_t stage = kVersionStageRelease;
  uint32_t build = 0;
  if (p < end) {
    // One character after the minor is always consumed. Anything other than a dot or a stage
    // letter leaves the stage at release. Example: "5.1.2b3" packs to 0x05126003.
    char c = Fold(*p++);
    if (c == '.') {
      bugFix = ReadNumber(p, end, 15, &tooLarge, nullptr);
      c = p < end ? Fold(*p++) : '\0';
    }
    if (c == 'a')
      stage = kVersionStageAlpha;
    else if (c == 'b')
      stage = kVersionStageBeta;
    else if (c == 'd')
      stage = kVersionStageDevelopment;
    build = ReadNumber(p, end, 255, &tooLarge, nullptr);
  }
  if (tooLarge) return kRangeErr;
  if (outVersion != nullptr) *outVersion = PackVersion(major, minor, bugFix, stage, build);
  if (outEnd != nullptr) *outEnd = p;
  if (outRest != nullptr) *outRest = static_cast<size_t>(end - p);
  return kNoErr;
}

int CompareVersions(uint32_t a, uint32_t b) {
  // The shifts 24, 16 and 8 compare the major, then the minor and bug-fix together, then the
  // stage. So a beta is older than a release with the same numbers.
  for (int shift = 24; shift >= 8; shift -= 8) {
    uint32_t fa = a >> shift & 0xFF;
    uint32_t fb = b >> shift & 0xFF;
    if (fa != fb) return fa > fb ? 1 : -1;
  }
  uint32_t buildA = a & 0xFF;
  uint32_t buildB = b & 0xFF;
  if (buildA == buildB) return 0;
  // The stages are equal here. For a release, 0x06208000 beats 0x06208005. For other stages, build
  // 0 is simply the lowest.
  if ((a >> 8 & 0xFF) == kVersionStageRelease) {
    if (buildA == 0) return 1;
    if (buildB == 0) return -1;
  }
  return buildA > buildB ? 1 : -1;
}
