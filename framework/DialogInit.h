// Dialog-init data: the initial entries of combo and list boxes, kept in a
// resource of type 240 with the dialog template's id. The stock controls
// ignore per-control creation data, so a dialog applies these entries itself
// in WM_INITDIALOG (CDialog does so for every template-based dialog).
//
// Format (little-endian, packed), repeated until a control id of 0 or the
// end of the data:
//   WORD control id, WORD message, DWORD length, `length` bytes of text
// The messages are the 16-bit numbers 0x0403 (combo box add string) and
// 0x0401 (list box add string); other messages are skipped. The text is
// NUL-terminated within its length; it is read as UTF-8, or in the ANSI code
// page when it is not valid UTF-8.
//
// In a .rc file:
//   IDD_CONFIG 240
//   BEGIN
//     IDC_MODE, 0x403, 6, 0, "Alpha\000",
//     IDC_MODE, 0x403, 5, 0, "Beta\000",
//     0
//   END
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace fw {

constexpr WORD kDialogInitResourceType = 240;
constexpr WORD kDialogInitComboAddString = 0x0403;
constexpr WORD kDialogInitListAddString = 0x0401;

struct DialogInitEntry {
  WORD controlId;
  WORD message;  // as stored (0x0403, 0x0401, ...)
  std::wstring text;
};

// Parses the data into entries. Returns false when the data is malformed
// (an entry runs past the end); the entries before the fault are kept.
bool ParseDialogInit(const void* data, size_t size, std::vector<DialogInitEntry>* entries);

// Sends the entries to the dialog's controls; returns how many were added.
int ApplyDialogInit(HWND dialog, const std::vector<DialogInitEntry>& entries);

// Loads the type-240 resource of `templateId` (none: nothing to do) and
// applies it. Returns false only when the resource is malformed.
bool ExecuteDialogInit(HWND dialog, UINT templateId);

}  // namespace fw
