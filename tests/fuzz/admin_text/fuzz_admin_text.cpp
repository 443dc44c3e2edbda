// Texts that reach the Admin Utility's address, key and MAC parsers from
// configuration files and from the user, and the UTF-8 cut of its limited
// fields, checking what must always hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "admin-utility/lib/TextHelpers.h"
#include "basestation/core/TextConversion.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  uint32_t address = 0;
  uint16_t port = 0;
  if (ParseIPv4AddressText(text, &address, &port)) {
    // A dotted quad without a port formats back to itself.
    if (text.find(':') == std::string::npos && text.find('0') != 0 && text.find('\0') == std::string::npos) {
      Check(FormatIPv4Address(address) == text || text.find(".0") != std::string::npos);
    }
  }

  std::vector<uint8_t> bytes;
  if (ParseHexByteString(text, bytes) == kNoErr) {
    Check(!bytes.empty() && bytes.size() <= kMaxHexByteStringBytes);
    const std::string hex = BytesToHexText(bytes.data(), bytes.size());
    std::vector<uint8_t> again;
    Check(ParseHexByteString(hex, again) == kNoErr && again == bytes);
  }
  uint8_t mac[6];
  if (ParseMacAddressBytes(text, mac) == kNoErr) Check(ParseHexByteString(text, bytes) == kNoErr && bytes.size() == 6);

  uint32_t value = 0;
  ParseHexInteger(text, &value);
  ParseBinaryInteger(text, &value);

  std::u16string wide = Utf8ToUtf16(text.data(), text.size());
  std::u16string host = wide;
  FilterHostNameText(host);
  Check(FilterHostNameText(host));
  const size_t limit = size % 64;
  std::u16string cut = wide;
  const size_t removed = CutTextToUtf8Limit(cut, limit);
  Check(removed + cut.size() == wide.size());
  Check(Utf16ToUtf8(cut.data(), cut.size()).size() <= limit);
  Check(Utf8LengthOf(wide.data(), wide.size()) == Utf16ToUtf8(wide.data(), wide.size()).size());
  return 0;
}
