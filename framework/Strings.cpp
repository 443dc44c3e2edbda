/*
 * Wraps the runtime's wide printf in fixed-buffer and growing-string forms, loads string-table
 * text from the resource module, and converts between wide, 16-bit and UTF-8 text. FormatResString
 * chains LoadResString into FormatStringV, and the varargs entry points only open and close the
 * argument list around their V forms.
 */
#include "framework/Strings.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "framework/Resources.h"


static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are 16 bits");

namespace fw {

int FormatBufferV(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
  if (buffer == nullptr || count == 0) return -1;
  if (format == nullptr) {
    buffer[0] = L'\0';
    return 0;
  }
  // _vsnwprintf leaves the buffer unterminated when the text fills it.
  int n = _vsnwprintf(buffer, count - 1, format, args);
  // Only count - 1 slots are offered, keeping the last for the terminator; with count 8, a
  // 5-character text gives n 5 and buffer[5] becomes NUL.
  if (n < 0 || static_cast<size_t>(n) >= count) {
    buffer[count - 1] = L'\0';
    return -1;
  }
  buffer[n] = L'\0';
  return n;
}

int FormatBuffer(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatBufferV(buffer, count, format, args);
  va_end(args);
  return n;
}

std::wstring FormatStringV(const wchar_t* format, va_list args) {
  if (format == nullptr) return std::wstring();
  // The Microsoft runtime answers -1 for "too small" rather than the needed
  // length, so grow until the text fits.
  std::vector<wchar_t> buffer(256);
  for (;;) {
    va_list copy;
    // Each attempt consumes its list, so every try formats from a fresh copy and args stays usable
    // for the next one.
    va_copy(copy, args);
    int n = _vsnwprintf(buffer.data(), buffer.size() - 1, format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < buffer.size() - 1) return std::wstring(buffer.data(), n);
    // Sizes double from 256: a 600-character text fails at 256 and 512 and fits at 1024. Past 16M
    // characters the result is given up as empty.
    if (buffer.size() >= (1u << 24)) return std::wstring();  // a runaway format
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring FormatString(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatStringV(format, args);
  va_end(args);
  return text;
}

std::wstring LoadResString(UINT id) {
  // With a zero length, LoadStringW hands out a pointer into the resource
  // itself, so texts of any length load whole.
  const wchar_t* text = nullptr;
  int n = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (n <= 0 || text == nullptr) return std::wstring();
  // The resource text carries no NUL terminator, so the length n bounds the copy.
  return std::wstring(text, n);
}

std::wstring FormatResString(UINT id, ...) {
  std::wstring format = LoadResString(id);
  // A missing format returns before va_start, leaving the arguments untouched.
  if (format.empty()) return format;
  va_list args;
  va_start(args, id);
  std::wstring text = FormatStringV(format.c_str(), args);
  va_end(args);
  return text;
}

std::wstring ToWide(const std::u16string& text) {
  // Relies on the static_assert above: the same 16-bit units are copied, with no conversion.
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::u16string ToU16(const std::wstring& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The first call only measures; the second fills a string of exactly that many units.
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

}  // namespace fw
