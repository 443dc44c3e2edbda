/*
 * Wraps GetOpenFileNameW and GetSaveFileNameW behind one set of options. The pipe-separated filter
 * is converted to the system's NUL-separated list. The proposed name is copied into a large
 * writable buffer, and a missing owner falls back to the application's main window.
 */
#include "framework/FileDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "framework/WinApp.h"

namespace fw {

std::wstring FileDialogFilter(const std::wstring& pipeFilter) {
  std::wstring filter = pipeFilter;
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  if (!filter.empty()) filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

namespace {

BOOL RunFileDialog(const FileDialogOptions& options, std::wstring* path, bool save) {
  std::wstring filter = FileDialogFilter(options.filter);
  // 32768 characters hold the longest extended-length path; the proposed name is cut short so that
  // at least one NUL always remains.
  std::vector<wchar_t> file(32768, L'\0');
  options.fileName.copy(file.data(), std::min(options.fileName.size(), file.size() - 1));
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = options.owner;
  if (ofn.hwndOwner == nullptr) {
    CWnd* main = AfxGetMainWnd();
    ofn.hwndOwner = main ? main->m_hWnd : nullptr;
  }
  ofn.hInstance = AfxGetInstanceHandle();
  // A filter of size 1 is the lone NUL from an empty text, so the dialog gets no filter at all.
  ofn.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = options.title.empty() ? nullptr : options.title.c_str();
  ofn.lpstrDefExt = options.defaultExtension.empty() ? nullptr : options.defaultExtension.c_str();
  ofn.Flags = options.flags | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // The dialog wrote a NUL-terminated path into the buffer; the string is taken up to the first
  // NUL.
  if (ok && path) *path = file.data();
  return ok;
}

}  // namespace

BOOL RunOpenFileDialog(const FileDialogOptions& options, std::wstring* path) {
  return RunFileDialog(options, path, false);
}

BOOL RunSaveFileDialog(const FileDialogOptions& options, std::wstring* path) {
  return RunFileDialog(options, path, true);
}

}  // namespace fw
