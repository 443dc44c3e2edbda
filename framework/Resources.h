// The module that holds the program's resources, and small loaders.
#pragma once

#include <windows.h>

#include <cstddef>

// The module whose resources the framework loads (dialog templates, strings,
// accelerators, icons). The process's .exe unless set otherwise.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

namespace fw {

// A resource's bytes, valid for the life of the module. Empty when missing.
struct ResourceBytes {
  const void* data = nullptr;
  size_t size = 0;
  bool empty() const { return data == nullptr || size == 0; }
};

// Looks a resource up by name and type (either may be MAKEINTRESOURCE).
// `found` tells a missing resource from an empty one.
ResourceBytes LoadResourceBytes(const wchar_t* name, const wchar_t* type, bool* found = nullptr);

HACCEL LoadAccelerators(UINT id);
HICON LoadIconResource(UINT id, int size = 0);  // 0: the system's large icon size
HICON LoadSmallIconResource(UINT id);
HBITMAP LoadBitmapResource(UINT id);

}  // namespace fw
