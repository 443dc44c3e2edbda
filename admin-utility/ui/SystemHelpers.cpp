/*
 * Small Windows and C-library helpers: the clipboard's Unicode text as UTF-8, the length of an
 * open FILE, the executable's own ProductVersion string and a time_t in the user's locale. The
 * functions share no state. The three that return a StatusCode write their output only when they
 * succeed.
 */
#include "admin-utility/ui/SystemHelpers.h"

#include <vector>

#include "framework/Strings.h"

StatusCode GetClipboardTextUtf8(std::string& outText) {
  // Checking the format first gives kNotFoundErr without opening the clipboard at all.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return kNotFoundErr;
  if (!OpenClipboard(nullptr)) {
    DWORD error = GetLastError();
    return error != 0 ? static_cast<StatusCode>(error) : kOpenFailedErr;
  }
  // Stays kThreadErr when GetClipboardData or GlobalLock gives nothing; the clipboard is still
  // closed below on that path.
  StatusCode status = kThreadErr;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Another program filled the block: read no further than its size
      // even when the text lacks its terminator.
      const size_t room = GlobalSize(data) / sizeof(wchar_t);
      size_t length = 0;
      while (length < room && text[length] != L'\0') ++length;
      outText = fw::WideToUtf8(std::wstring(text, length));
      status = kNoErr;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return status;
}

StatusCode GetOpenFileLength(FILE* file, size_t* outLength) {
  if (file == nullptr) return kRangeErr;
  // The position is read before seeking to the end so it can be put back; ftell's long limits the
  // lengths this can report.
  const long position = ftell(file);
  if (position < 0 || fseek(file, 0, SEEK_END) != 0) return kRangeErr;
  const long length = ftell(file);
  // Even when the length was read, a failed seek back gives kRangeErr, and outLength is then left
  // untouched.
  const bool restored = fseek(file, position, SEEK_SET) == 0;
  if (length < 0 || !restored) return kRangeErr;
  *outLength = static_cast<size_t>(length);
  return kNoErr;
}

StatusCode GetProductVersionString(std::wstring& outText) {
  wchar_t path[MAX_PATH + 1] = {};
  // One character less than the buffer is offered; a result of MAX_PATH means the path was cut
  // short and is treated as failure.
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return kGenericErr;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return kGenericErr;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path, 0, size, block.data())) return kGenericErr;
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT bytes = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                      &bytes) ||
      translations == nullptr || bytes < sizeof(Translation))
    return kGenericErr;
  // The key names the first translation in hexadecimal: language 0x0409 with code page 0x04B0
  // gives "\StringFileInfo\040904b0\ProductVersion".
  std::wstring key = fw::FormatString(L"\\StringFileInfo\\%04x%04x\\ProductVersion", translations[0].language,
                                      translations[0].codePage);
  wchar_t* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr ||
      length == 0)
    return kGenericErr;
  // The length counts the terminator when there is one.
  std::wstring text(value, length);
  // Cuts the text at its first terminator, so a length that counts it does not leave a trailing
  // NUL.
  size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  outText = text;
  return kNoErr;
}

std::wstring FormatLocalDateTime(std::time_t moment) {
  const std::tm* local = std::localtime(&moment);
  if (local == nullptr) return std::wstring();
  SYSTEMTIME when = {};
  // tm counts years from 1900 and months from 0, so tm_mon 0 becomes wMonth 1; both count weekdays
  // from Sunday as 0. Milliseconds stay 0.
  when.wYear = static_cast<WORD>(local->tm_year + 1900);
  when.wMonth = static_cast<WORD>(local->tm_mon + 1);
  when.wDay = static_cast<WORD>(local->tm_mday);
  when.wDayOfWeek = static_cast<WORD>(local->tm_wday);
  when.wHour = static_cast<WORD>(local->tm_hour);
  when.wMinute = static_cast<WORD>(local->tm_min);
  when.wSecond = static_cast<WORD>(local->tm_sec);
  wchar_t date[80] = {}, time[80] = {};
  // Either format failing gives an empty string rather than half a result; each buffer holds 80
  // characters.
  if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, date, 80) == 0) return std::wstring();
  if (GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &when, nullptr, time, 80) == 0) return std::wstring();
  return std::wstring(date) + L" " + time;
}
