#pragma once
// CResizableGrip: the size grip in a resizable window's bottom-right corner,
// a scroll bar of style SBS_SIZEGRIP. A show count decides whether it is
// shown: each reason to show it adds one (ShowGripFor), each reason against
// it takes one away (HideGripFor); it is visible while the count is at least 1.
#include <windows.h>

#include "framework/Controls.h"

class CResizableGrip {
 public:
  class CSizeGrip : public CScrollBar {
   public:
    CSizeGrip();
    ~CSizeGrip() override;

    // The grip's size in pixels: the vertical scroll bar's width and the
    // horizontal scroll bar's height.
    SIZE m_size;
    BOOL m_triangular;
    BOOL m_transparent;
    // For transparency: memory contexts and bitmaps of the grip's size.
    HDC m_imageDC;
    HDC m_maskDC;
    HBITMAP m_imageBitmap;
    HBITMAP m_maskBitmap;

    void ReadMetrics();
    // Creates or deletes the memory contexts and bitmaps.
    void CreateTransparencyBitmaps();
    void DeleteTransparencyBitmaps();
    void ApplyTriangle();

   private:
    LRESULT OnSettingChange();
    LRESULT OnPaint();
  };

  CResizableGrip();
  virtual ~CResizableGrip();
  CResizableGrip(const CResizableGrip&) = delete;
  CResizableGrip& operator=(const CResizableGrip&) = delete;

  // Makes the grip, a child of GetLayoutOwner(). TRUE when the window exists.
  BOOL CreateGripWindow(BOOL visible, BOOL triangular, BOOL transparent);
  // Adds a reason to show the grip unless `bit` is already set in `status`.
  void ShowGripFor(DWORD& status, DWORD bit);
  // Takes a reason away when `bit` is set in `status`.
  void HideGripFor(DWORD& status, DWORD bit);
  // Puts the grip into the owner's bottom-right corner, shown or hidden by
  // the count.
  void PlaceGrip();
  void SetGripTriangular(BOOL on);
  void SetGripTransparent(BOOL on);

  HWND GetGripWindow() const { return m_sizeGrip.m_hWnd; }
  int GetGripShowCount() const { return m_showCount; }

 protected:
  virtual HWND GetLayoutOwner() = 0;

  CSizeGrip m_sizeGrip;
  int m_showCount;
};
