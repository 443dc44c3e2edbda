#pragma once
// CBmpProgressCtrl: the wizard's busy indicator, a small window that shows
// one bitmap frame at a time and steps through them in a circle.
#include <windows.h>

#include <vector>

#include "framework/Wnd.h"

class CBmpProgressCtrl : public CWnd {
 public:
  CBmpProgressCtrl();
  ~CBmpProgressCtrl() override;

  // A child of `parent` in `rect`, hidden until shown.
  BOOL Create(HWND parent, const RECT& rect, UINT id);

  virtual void AddFrame(UINT bitmapId);
  // The next frame, after the last the first.
  virtual void Step();
  virtual void Show(BOOL show);
  // Back to the first frame, with no frames at all.
  virtual void Reset();

  size_t GetFrameCount() const { return m_frames.size(); }
  size_t GetCurrentFrame() const { return m_current; }
  UINT GetCurrentFrameId() const { return m_frames.empty() ? 0 : m_frames[m_current]; }

 private:
  LRESULT OnPaint();
  void FreeBitmaps();

  std::vector<UINT> m_frames;
  std::vector<HBITMAP> m_bitmaps;  // loaded as first painted
  size_t m_current;
};
