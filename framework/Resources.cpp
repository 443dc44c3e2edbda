/*
 * Keeps one process-wide module handle from which every loader here takes its resources, falling
 * back to the executable's own module while none has been set. The loaders look a resource up by
 * numeric id or by name and return a Windows handle or, for raw data, a pointer and size into the
 * loaded module.
 */
#include "framework/Resources.h"

#include <atomic>

namespace {
// Null until AfxSetResourceHandle stores a module; atomic so threads can read and swap it without
// a lock.
std::atomic<HINSTANCE> gResourceModule{nullptr};
}

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE module = gResourceModule.load();
  return module ? module : GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE module) { gResourceModule.store(module); }

namespace fw {

ResourceBytes LoadResourceBytes(const wchar_t* name, const wchar_t* type, bool* found) {
  ResourceBytes bytes;
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC info = FindResourceW(module, name, type);
  if (found) *found = info != nullptr;
  if (info == nullptr) return bytes;
  HGLOBAL handle = LoadResource(module, info);
  if (handle == nullptr) return bytes;
  bytes.data = LockResource(handle);
  // A failed lock leaves data null and size 0, so empty() holds.
  bytes.size = bytes.data ? SizeofResource(module, info) : 0;
  return bytes;
}

HACCEL LoadAccelerators(UINT id) {
  return LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

HICON LoadIconResource(UINT id, int size) {
  int cx = size ? size : GetSystemMetrics(SM_CXICON);
  int cy = size ? size : GetSystemMetrics(SM_CYICON);
  return static_cast<HICON>(
      LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
}

HICON LoadSmallIconResource(UINT id) {
  return static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                       GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

HBITMAP LoadBitmapResource(UINT id) {
  return static_cast<HBITMAP>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id),
                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace fw
