// Station-supplied texts through every small parser, and arbitrary bytes
// through the UTF-8 and UTF-16 converters, checking what must always hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "basestation/core/TextConversion.h"
#include "basestation/core/TextParsers.h"
#include "basestation/core/Version.h"
#include "basestation/net/Sockets.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool WellFormedUtf16(const std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);

  uint32_t version = 0;
  const char* end = nullptr;
  size_t rest = 0;
  if (ParseVersionText(text, size, &version, &end, &rest) == kNoErr) {
    Check(end >= text && end + rest <= text + size);
    Check(CompareVersions(version, version) == 0);
  }
  uint8_t mac[6];
  if (ParseMacAddress(text, size, mac, &end, &rest)) Check(end + rest <= text + size);
  uint8_t bytes[4];
  size_t count = 0;
  ParseHexBytes(text, size, sizeof bytes, bytes, &count, &end, &rest);
  Check(count <= sizeof bytes && end + rest <= text + size);
  ParseDecimalInteger(text, size);

  // The converters: whatever comes in, what goes out is well-formed and
  // survives the trip back unchanged.
  std::u16string wide = Utf8ToUtf16(text, size);
  Check(WellFormedUtf16(wide));
  Check(Utf8ToUtf16(Utf16ToUtf8(wide.data(), wide.size()).data(), Utf16ToUtf8(wide.data(), wide.size()).size()) ==
        wide);
  std::u16string units(size / 2, u'\0');
  std::memcpy(&units[0], data, units.size() * 2);
  std::string narrow = Utf16ToUtf8(units.data(), units.size());
  std::u16string back = Utf8ToUtf16(narrow.data(), narrow.size());
  Check(WellFormedUtf16(back));
  if (WellFormedUtf16(units)) Check(back == units);

  // Address texts come from the user and from stored records.
  std::string zeroTerminated(text, size);
  alignas(8) unsigned char storage[128];
  int length = 0;
  if (ParseSockAddr(zeroTerminated.c_str(), reinterpret_cast<sockaddr*>(storage), sizeof storage, &length) ==
      kNoErr) {
    char formatted[kSockAddrTextSize];
    Check(length > 0 && length <= int(sizeof storage));
    Check(SockAddrToText(reinterpret_cast<sockaddr*>(storage), length, 0, formatted, sizeof formatted) == kNoErr);
  }
  return 0;
}
