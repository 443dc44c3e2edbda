/*
 * Bridges the wizard's wide strings and UTF-8. Both conversions run the library routine into a
 * temporary, turn its insufficient-buffer status into ERROR_INSUFFICIENT_BUFFER, and touch the
 * output only on success.
 */
#include "setup-assistant/ui/WizardText.h"

#include "basestation/core/TextConversion.h"
#include "framework/Strings.h"

BOOL IsNonAsciiString(const std::wstring& text) {
  // An empty string returns FALSE, and 127 itself counts as ASCII.
  for (wchar_t c : text)
    if (c < 32 || c > 127) return TRUE;
  return FALSE;
}

DWORD Utf16ToUtf8(const std::wstring& in, std::string& out) {
  std::string result;
  const StatusCode status = CStringToUtf8(fw::ToU16(in), result, TextErrorStyle::kWindowsErrors);
  if (status != 0) return status == kWinInsufficientBuffer ? ERROR_INSUFFICIENT_BUFFER : static_cast<DWORD>(status);
  out.swap(result);
  return 0;
}

DWORD Utf8ToUtf16(const std::string& in, std::wstring& out) {
  std::u16string result;
  const StatusCode status = Utf8StringToCString(in, result, TextErrorStyle::kWindowsErrors);
  if (status != 0) return status == kWinInsufficientBuffer ? ERROR_INSUFFICIENT_BUFFER : static_cast<DWORD>(status);
  out = fw::ToWide(result);
  return 0;
}
