/*
 * Fills combo and list boxes from the dialog-init resource stored under a dialog's template id.
 * ExecuteDialogInit loads the bytes, ParseDialogInit splits them into entries and ApplyDialogInit
 * sends each string to its control. Each record is little-endian: a 16-bit control id (0 ends the
 * list), a 16-bit message, a 32-bit length, then that many bytes of text.
 */
#include "framework/DialogInit.h"

#include <cstring>

#include "framework/Resources.h"

namespace fw {
namespace {

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// Tries strict UTF-8 first and falls back to the ANSI code page, without error checks, when the
// bytes are not valid UTF-8. The length excludes any terminator, so the result carries none.
std::wstring DecodeText(const BYTE* text, size_t length) {
  if (length == 0) return std::wstring();
  const char* bytes = reinterpret_cast<const char*>(text);
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), nullptr, 0);
  UINT codePage = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  if (n <= 0) {
    codePage = CP_ACP;
    flags = 0;
    n = MultiByteToWideChar(codePage, flags, bytes, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return std::wstring();
  }
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, flags, bytes, static_cast<int>(length), &out[0], n);
  return out;
}

}  // namespace

bool ParseDialogInit(const void* data, size_t size, std::vector<DialogInitEntry>* entries) {
  const BYTE* p = static_cast<const BYTE*>(data);
  if (p == nullptr) return size == 0;
  size_t pos = 0;
  for (;;) {
    // pos never passes size, so the subtraction cannot wrap.
    if (size - pos < 2) return true;  // the terminator may be left out at the very end
    WORD id = ReadWord(p + pos);
    if (id == 0) return true;
    if (size - pos < 8) return false;
    WORD message = ReadWord(p + pos + 2);
    DWORD length = ReadDword(p + pos + 4);
    pos += 8;
    // A length running past the data makes the whole parse fail, after the earlier entries were
    // kept.
    if (length > size - pos) return false;
    const BYTE* text = p + pos;
    size_t textLength = 0;
    while (textLength < length && text[textLength] != 0) ++textLength;
    if (entries) entries->push_back({id, message, DecodeText(text, textLength)});
    pos += length;
  }
}

int ApplyDialogInit(HWND dialog, const std::vector<DialogInitEntry>& entries) {
  int added = 0;
  for (const DialogInitEntry& entry : entries) {
    UINT message;
    if (entry.message == kDialogInitComboAddString)
      message = CB_ADDSTRING;
    else if (entry.message == kDialogInitListAddString)
      message = LB_ADDSTRING;
    else
      continue;
    HWND control = GetDlgItem(dialog, entry.controlId);
    if (control == nullptr) continue;
    LRESULT index = SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
    // Counts only strings the control accepted; CB_ERR and LB_ERR and the out-of-space codes are
    // negative.
    if (index >= 0) ++added;
  }
  return added;
}

bool ExecuteDialogInit(HWND dialog, UINT templateId) {
  if (templateId == 0) return true;
  ResourceBytes bytes =
      LoadResourceBytes(MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(kDialogInitResourceType));
  if (bytes.empty()) return true;
  std::vector<DialogInitEntry> entries;
  bool ok = ParseDialogInit(bytes.data, bytes.size, &entries);
  // Entries parsed before a malformed record are applied anyway.
  ApplyDialogInit(dialog, entries);
  if (!ok) OutputDebugStringA("Dialog-init data is malformed; applied the entries before the fault\n");
  return ok;
}

}  // namespace fw
