// Wide-string helpers: printf-style formatting, string-table loading and the
// 16-bit text of the portable library.
//
// Formatting goes through the Microsoft runtime's _vsnwprintf (the build never
// defines __USE_MINGW_ANSI_STDIO), so in a wide format %s takes a wide string
// and %S a narrow one, as everywhere in Windows code.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <string>

namespace fw {

// Formats into a std::wstring of whatever length the result needs.
std::wstring FormatString(const wchar_t* format, ...);
std::wstring FormatStringV(const wchar_t* format, va_list args);

// Formats into a caller's buffer of `count` characters. The text is always
// terminated; a result that does not fit is cut. Returns the number of
// characters written (without the terminator), or -1 when the text was cut.
int FormatBuffer(wchar_t* buffer, size_t count, const wchar_t* format, ...);
int FormatBufferV(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);

// A string-table entry of the resource module; empty when it is missing.
std::wstring LoadResString(UINT id);
// A string-table entry used as the format for the further arguments. A
// missing entry gives an empty text.
std::wstring FormatResString(UINT id, ...);

// The library's UI text type maps 1:1 onto wchar_t on Windows.
std::wstring ToWide(const std::u16string& text);
std::u16string ToU16(const std::wstring& text);

// UTF-8 <-> wide, for texts that the library keeps in UTF-8. Invalid input
// is replaced, never rejected.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace fw
