#pragma once
// CBitmapStatic: a picture on a wizard page. It shows a bitmap resource with
// one colour left out, over whatever the page paints behind it (the sheet's
// artwork), and shows the hand cursor, since the pages make their pictures
// clickable. The bitmap is scaled with the screen's DPI.
#include <windows.h>

#include "framework/Controls.h"

class CBitmapStatic : public CStatic {
 public:
  CBitmapStatic();
  ~CBitmapStatic() override;

  // Loads the bitmap and sizes the control to it, keeping its top-left
  // corner. FALSE when the bitmap cannot be loaded.
  BOOL SetBitmap(UINT resourceId, COLORREF transparent);
  // Moves the control to the top-left corner of `rect` (parent coordinates),
  // keeping its size.
  void MoveTo(const RECT& rect);

 private:
  LRESULT OnPaint();
  void FreeBitmap();

  HBITMAP m_bitmap;
  COLORREF m_transparent;
  SIZE m_bitmapSize;
};
