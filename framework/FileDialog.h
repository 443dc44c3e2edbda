// The system's open and save file dialogs, with filters written as one text
// ("Config files (*.baseconfig)|*.baseconfig|All files (*.*)|*.*||").
#pragma once

#include <windows.h>

#include <string>

namespace fw {

struct FileDialogOptions {
  HWND owner = nullptr;
  std::wstring filter;            // "|"-separated pairs of description and pattern
  std::wstring defaultExtension;  // without the dot
  std::wstring fileName;          // proposed name (save) or first selection (open)
  std::wstring title;             // empty: the system's
  DWORD flags = 0;                // OFN_ flags added to the defaults below
};

// The filter in the system's form: each "|" becomes a NUL, and the list ends
// with two NULs whether or not the text ends with "||".
std::wstring FileDialogFilter(const std::wstring& pipeFilter);

// Open: OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY are set.
// Save: OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY are set.
// TRUE with the chosen path; FALSE when cancelled or when the dialog failed
// (CommDlgExtendedError tells which).
BOOL RunOpenFileDialog(const FileDialogOptions& options, std::wstring* path);
BOOL RunSaveFileDialog(const FileDialogOptions& options, std::wstring* path);

}  // namespace fw
