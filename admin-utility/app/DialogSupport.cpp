/*
 * Small helpers for the dialogs: a warning message box, the ProductVersion string read from the
 * running program's own version resource, and an edit-field wrapper that attaches to a dialog
 * control and reads its text as UTF-8.
 */
#include "admin-utility/app/DialogSupport.h"

#include <vector>

#include "framework/Strings.h"
#include "framework/WinApp.h"

namespace adminapp {

int ShowMessage(UINT messageId) { return AfxMessageBox(messageId, MB_OK | MB_ICONEXCLAMATION); }

StatusCode ProductVersionText(std::wstring& out) {
  wchar_t path[MAX_PATH] = {};
  // A null module handle gives the path of the running program's file.
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return kGenericErr;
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
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                      &length) ||
      length < sizeof(Translation))
    return kGenericErr;
  // The first translation pair picks the string table; language 0x0123 with code page 0x4567 gives
  // "\StringFileInfo\01234567\ProductVersion".
  std::wstring query = fw::FormatString(L"\\StringFileInfo\\%04x%04x\\ProductVersion",
                                        translations[0].language, translations[0].codePage);
  wchar_t* text = nullptr;
  if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) ||
      text == nullptr || length == 0)
    return kGenericErr;
  out.assign(text);
  return kNoErr;
}

void TextField::Bind(CDialog& dialog, UINT id, int limit, bool /*hostName*/) {
  Attach(::GetDlgItem(dialog.m_hWnd, static_cast<int>(id)));
  // A negative limit leaves the control's own limit in place.
  if (limit >= 0) SetLimitText(static_cast<UINT>(limit));
}

std::string TextField::TextUtf8() const { return fw::WideToUtf8(GetWindowText()); }

}  // namespace adminapp
