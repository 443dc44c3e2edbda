#pragma once
// Text helpers of the wizard: its UI works in UTF-16, the library and the
// stations in UTF-8.
#include <windows.h>

#include <string>

// TRUE when any character is below 32 or above 127: such a network name or
// key may not work on every client computer.
BOOL IsNonAsciiString(const std::wstring& text);

// Code page 65001 conversions. 0, or 122 (ERROR_INSUFFICIENT_BUFFER) when
// there is no memory for the result; `out` is then left as it was.
DWORD Utf16ToUtf8(const std::wstring& in, std::string& out);
DWORD Utf8ToUtf16(const std::string& in, std::wstring& out);
