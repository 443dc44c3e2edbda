#pragma once
// Number, address and text helpers of the Admin Utility's windows, kept free
// of windows.h so that they build and are tested on both sides.
//
// IPv4 addresses are held as the station record holds them: a u32 whose
// lowest byte is the first part of the dotted quad (so 192.168.0.1 is
// 0x0100A8C0), which is the address in network order on a little-endian
// machine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/StatusCode.h"

// "%u.%u.%u.%u", or "%u.%u.%u.%u:%u" when a port is given (non-zero).
std::string FormatIPv4Address(uint32_t address, uint16_t port = 0);

// The record keeps an IPv4 property as the number its four bytes spell, so
// the first part of the dotted quad is the highest byte; the helpers here
// (FormatIPv4Address, IsPrivateIPv4Address) take an address in network
// order, the first part lowest. Between the two:
inline uint32_t RecordAddressToNetwork(uint32_t address) {
  return (address >> 24) | ((address >> 8) & 0xFF00) | ((address << 8) & 0xFF0000) | (address << 24);
}

// Upper-case hexadecimal, two digits per byte, no separator. Writes at most
// `room` characters into `outText` (no terminator), so an odd room ends with
// the high digit of the last byte it reaches; the number of characters
// written goes to `outLength` (may be null).
void BytesToHexText(size_t count, const uint8_t* bytes, size_t room, char* outText, size_t* outLength);
// The whole run as a string, for callers that need no fixed buffer.
std::string BytesToHexText(const uint8_t* bytes, size_t count);

// 1 to kMaxHexByteStringBytes bytes written as pairs of hexadecimal digits;
// ":", "-" and blanks may stand between the pairs, never inside one. Any other
// input (no digit, an odd digit, another character, too many bytes) gives
// kParamErr and leaves `outBytes` alone.
const size_t kMaxHexByteStringBytes = 31;
StatusCode ParseHexByteString(const std::string& text, std::vector<uint8_t>& outBytes);

// ParseHexByteString for exactly six bytes (the same separators allowed).
StatusCode ParseMacAddressBytes(const std::string& text, uint8_t outMac[6]);

// Digits only (no prefix, no sign, no blanks), at least one, and a value that
// fits 32 bits; kParamErr otherwise.
StatusCode ParseHexInteger(const std::string& text, uint32_t* outValue);
StatusCode ParseBinaryInteger(const std::string& text, uint32_t* outValue);

// An address typed by the user or read from a file: a dotted quad of decimal
// parts (each at most 255), or a whole number with a "0x" (hexadecimal) or
// "0b" (binary) prefix read as the address with its first part in the highest
// bits, either optionally followed by ":" and a decimal port (1 to 5 digits,
// at most 65535). Port 0 goes out when there is no port part. False (and
// nothing written) for anything else. `outPort` may be null.
bool ParseIPv4AddressText(const std::string& text, uint32_t* outAddress, uint16_t* outPort = nullptr);

// What a station address typed as "host[:port]" is: a dotted quad that a
// station can have (not 0.0.0.0, not multicast or broadcast), a host name to
// look up (labels of letters, digits and inner hyphens), or neither. A port,
// when given, is 1 to 65535. Host parts of digits and dots alone are
// addresses, never names: "300.1.1.1" is not a valid address rather than a
// name nobody can find.
enum class StationAddressKind { kInvalid, kAddress, kName };
StationAddressKind ClassifyStationAddress(const std::string& text);

// 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16.
bool IsPrivateIPv4Address(uint32_t address);

// Flags of FormatDuration.
enum : uint32_t {
  kDurationSkipZeroFields = 1,    // leave out every field that is 0
  kDurationUnitLetters = 2,       // "d", "h", "m", "s" after each field
  kDurationTwoDigitHours = 4,     // "%02d" for the hours
  kDurationTwoDigitMinutes = 8,   // "%02d" for the minutes
  kDurationTwoDigitSeconds = 16,  // "%02d" for the seconds
  kDurationSkipZeroSeconds = 32,  // leave out a seconds field that is 0
};
// Days, hours, minutes and seconds joined by ":". Without
// kDurationSkipZeroFields the days are shown only when there are any and the
// other fields always. When no field is left the text is "0". So 3725 with
// flags 35 gives "1h:2m:5s", and 90061 with flags 4|8|16 "1:01:01:01".
std::string FormatDuration(uint32_t seconds, uint32_t flags);

// The host-name rule of the name fields: every character that is neither an
// ASCII letter nor a digit nor "." nor "-" is removed. True when nothing was.
bool FilterHostNameText(std::u16string& text);

// Cuts `text` from its end, one character at a time (a surrogate pair counts
// as one character), until its UTF-8 form has at most `limit` bytes. Returns
// the number of UTF-16 units removed.
size_t CutTextToUtf8Limit(std::u16string& text, size_t limit);

// The length of a text's UTF-8 form (what TextConversion.h would produce).
size_t Utf8LengthOf(const char16_t* text, size_t length);
