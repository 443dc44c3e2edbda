#pragma once
// The clipboard, open files, the program's own version and dates in the
// user's format.
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "common/StatusCode.h"

// The clipboard's CF_UNICODETEXT as UTF-8. kNotFoundErr when it holds no
// text; when it cannot be opened, the Windows error when one is set, else
// kOpenFailedErr; kThreadErr (-6729) when its data cannot be had.
StatusCode GetClipboardTextUtf8(std::string& outText);

// The length of an open file; its position is kept. kRangeErr on failure.
StatusCode GetOpenFileLength(FILE* file, size_t* outLength);

// "ProductVersion" of the program's own version resource (first
// translation); kGenericErr when there is none.
StatusCode GetProductVersionString(std::wstring& outText);

// A moment in local time as the user's locale writes it: its short date,
// then its time; empty when the moment cannot be had in local time.
std::wstring FormatLocalDateTime(std::time_t moment);
