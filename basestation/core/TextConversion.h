#pragma once
// Conversions between the user interface's UTF-16 text and the library's
// UTF-8 text. The results match Windows code page 65001 for valid input;
// every ill-formed sequence becomes U+FFFD (one per maximal ill-formed
// subsequence in UTF-8, one per unpaired surrogate in UTF-16).
//
// The two programs report failures in different families: the setup wizard
// with Windows error numbers, the administration utility with library
// statuses. The style argument picks one.
#include <string>

#include "common/StatusCode.h"

enum class TextErrorStyle {
  kWindowsErrors,   // 122 out of memory, 1113 conversion failed (setup wizard)
  kLibraryStatus,   // kNoMemoryErr, kSizeErr, kExceptionErr (administration utility)
};

const StatusCode kWinInsufficientBuffer = 122;   // ERROR_INSUFFICIENT_BUFFER
const StatusCode kWinNoUnicodeTranslation = 1113;  // ERROR_NO_UNICODE_TRANSLATION

// Empty input gives empty output.
StatusCode CStringToUtf8(const std::u16string& wide, std::string& out,
                         TextErrorStyle style = TextErrorStyle::kWindowsErrors);
// A null text gives empty output in the Windows style and kSizeErr in the
// library style (nothing to convert).
StatusCode Utf8ToCString(const char* utf8, std::u16string& out,
                         TextErrorStyle style = TextErrorStyle::kWindowsErrors);
StatusCode Utf8StringToCString(const std::string& utf8, std::u16string& out,
                               TextErrorStyle style = TextErrorStyle::kWindowsErrors);

// The converters themselves, for callers that need no status.
std::string Utf16ToUtf8(const char16_t* text, size_t length);
std::u16string Utf8ToUtf16(const char* text, size_t length);
