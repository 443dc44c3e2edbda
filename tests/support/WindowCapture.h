// Pictures of windows for the tests that judge how windows look: what a
// window shows now, compared pixel by pixel with what it shows after a
// forced full repaint, and saved as a bitmap for a person to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace guitest {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // top-down rows, 0x00RRGGBB

  bool Empty() const { return pixels.empty(); }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

// Lets the window and its children finish painting: pending paints run,
// then the thread's queue is emptied for a short while.
inline void SettlePainting(HWND hwnd, DWORD ms = 150) {
  UpdateWindow(hwnd);
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

// What the window (frame included) shows now, read from its own device
// context: the pixels its painting left, children included.
inline Picture CaptureWindow(HWND hwnd) {
  Picture picture;
  RECT rect{};
  if (!GetWindowRect(hwnd, &rect)) return picture;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return picture;
  HDC source = GetWindowDC(hwnd);
  if (source == nullptr) return picture;
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    picture.width = width;
    picture.height = height;
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    picture.pixels.assign(p, p + static_cast<size_t>(width) * height);
    for (uint32_t& px : picture.pixels) px &= 0xFFFFFF;
    SelectObject(memory, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(hwnd, source);
  return picture;
}

// Repaints the window, its frame and every child from scratch.
inline void ForceFullRepaint(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
  SettlePainting(hwnd);
}

struct PictureDifference {
  int pixels = 0;        // how many differ
  RECT bounds{0, 0, 0, 0};  // where, in window coordinates
};

inline PictureDifference Compare(const Picture& a, const Picture& b) {
  PictureDifference d;
  if (a.width != b.width || a.height != b.height) {
    d.pixels = -1;
    return d;
  }
  bool first = true;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        ++d.pixels;
        if (first) {
          d.bounds = {x, y, x + 1, y + 1};
          first = false;
        } else {
          if (x < d.bounds.left) d.bounds.left = x;
          if (y < d.bounds.top) d.bounds.top = y;
          if (x >= d.bounds.right) d.bounds.right = x + 1;
          if (y >= d.bounds.bottom) d.bounds.bottom = y + 1;
        }
      }
  return d;
}

inline std::string Describe(const PictureDifference& d) {
  if (d.pixels < 0) return "no picture, or pictures of different sizes";
  char text[128];
  snprintf(text, sizeof text, "%d pixels differ within (%ld,%ld)-(%ld,%ld)", d.pixels, d.bounds.left, d.bounds.top,
           d.bounds.right, d.bounds.bottom);
  return text;
}

// Writes a 24-bit bitmap file. False when it could not be written.
inline bool SavePicture(const Picture& picture, const std::wstring& path) {
  if (picture.Empty()) return false;
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return false;
  const int rowBytes = (picture.width * 3 + 3) & ~3;
  const uint32_t imageBytes = static_cast<uint32_t>(rowBytes) * picture.height;
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + imageBytes;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = picture.width;
  info.biHeight = picture.height;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = imageBytes;
  bool ok = fwrite(&header, sizeof header, 1, file) == 1 && fwrite(&info, sizeof info, 1, file) == 1;
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
  for (int y = picture.height - 1; ok && y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t px = picture.At(x, y);
      row[x * 3 + 0] = static_cast<uint8_t>(px);
      row[x * 3 + 1] = static_cast<uint8_t>(px >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(px >> 16);
    }
    ok = fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  return fclose(file) == 0 && ok;
}

// Keeps a picture for a person to look at, as NAME.bmp in the folder named
// by VENTORA_PICTURE_DIR (a Windows path); nothing when it is not set.
inline void KeepPicture(const Picture& picture, const std::wstring& name) {
  wchar_t folder[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"VENTORA_PICTURE_DIR", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::wstring path(folder);
  for (size_t i = 3; i <= path.size(); ++i)  // each level below the drive
    if (i == path.size() || path[i] == L'\\' || path[i] == L'/') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  SavePicture(picture, path + L"\\" + name + L".bmp");
}

// What the window shows once its painting settled, against what it shows
// after a full repaint; the first picture is kept as NAME (and the second
// as NAME-repainted when they differ).
inline PictureDifference CompareWithFullRepaint(HWND hwnd, const std::wstring& name) {
  SettlePainting(hwnd);
  const Picture now = CaptureWindow(hwnd);
  KeepPicture(now, name);
  ForceFullRepaint(hwnd);
  const Picture repainted = CaptureWindow(hwnd);
  PictureDifference d = Compare(now, repainted);
  if (now.Empty()) d.pixels = -1;
  if (d.pixels != 0) KeepPicture(repainted, name + L"-repainted");
  return d;
}

}  // namespace guitest
