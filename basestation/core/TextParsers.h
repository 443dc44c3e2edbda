#pragma once
// Small parsers and formatters for texts that come from stations, files and
// the user: decimal numbers, runs of hexadecimal bytes, MAC addresses, and
// bounded text length and copy. Every parser stops at the given length or at
// a zero byte, whichever comes first, and never reads beyond either.
#include <cstddef>
#include <cstdint>

// Optional "-" then decimal digits, up to the first non-digit; 0 when there is
// no digit. The value wraps modulo 2^32 for absurdly long digit runs.
int32_t ParseDecimalInteger(const char* text, size_t length);

// Skips leading white space, then reads pairs of hexadecimal digits without
// separators. Bytes beyond `capacity` are read but not stored. True when the
// whole text was used; false when another character or a lone last digit
// stopped it. Each out pointer may be null.
bool ParseHexBytes(const char* text, size_t length, size_t capacity, uint8_t* outBytes,
                   size_t* outCount, const char** outEnd, size_t* outRest);

// Twelve hexadecimal digits, with ":", "-" or blanks allowed between them,
// after optional white space. False (and nothing written) with fewer digits.
// A dotted quad "a.b.c.d": four decimal parts of one to three digits, each
// at most 255, and nothing else within the length.
bool ParseIPv4Text(const char* text, size_t length, uint8_t out[4]);

bool ParseMacAddress(const char* text, size_t length, uint8_t outMac[6], const char** outEnd,
                     size_t* outRest);

// "%02X:%02X:%02X:%02X:%02X:%02X" into out, which holds kMacTextSize bytes.
const size_t kMacTextSize = 18;
void FormatMacAddress(const uint8_t mac[6], char out[kMacTextSize]);

// Length up to the first zero byte, at most `maximum`.
size_t TextLengthBounded(const char* text, size_t maximum);

// Copies at most size - 1 bytes and always terminates when size is not 0;
// returns the source's full length, so a result >= size means truncation.
size_t CopyTextBounded(char* destination, const char* source, size_t size);
