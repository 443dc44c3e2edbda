/*
 * Keeps optional track limits and a maximised rectangle, each with a flag that its setter turns on
 * and nothing here turns off. ApplyTrackLimits copies only the flagged values into a MINMAXINFO
 * and leaves the system's own values in the rest.
 */
#pragma once
// CResizableMinMax: the track limits a resizable window hands the system in
// WM_GETMINMAXINFO. Each limit applies only once it was set.
#include <windows.h>

class CResizableMinMax {
 public:
  CResizableMinMax() = default;
  virtual ~CResizableMinMax() = default;

  void SetMinimumTrackSize(SIZE size) {
    m_minTrackSize = size;
    m_useMinTrack = TRUE;
  }
  void SetMaximumTrackSize(SIZE size) {
    m_maxTrackSize = size;
    m_useMaxTrack = TRUE;
  }
  void SetMaximizedRect(POINT position, SIZE size) {
    m_maxPosition = position;
    m_maxSize = size;
    m_useMaxRect = TRUE;
  }
  void ApplyTrackLimits(MINMAXINFO* info) const {
    // MINMAXINFO holds its sizes as POINTs, so each SIZE is copied field by field, cx to x and cy
    // to y.
    if (m_useMinTrack) info->ptMinTrackSize = POINT{m_minTrackSize.cx, m_minTrackSize.cy};
    if (m_useMaxTrack) info->ptMaxTrackSize = POINT{m_maxTrackSize.cx, m_maxTrackSize.cy};
    if (m_useMaxRect) {
      info->ptMaxPosition = m_maxPosition;
      info->ptMaxSize = POINT{m_maxSize.cx, m_maxSize.cy};
    }
  }
  // Gives {0, 0} while SetMinimumTrackSize has not been called.
  SIZE GetMinimumTrackSize() const { return m_minTrackSize; }

 protected:
  BOOL m_useMaxTrack = FALSE;
  BOOL m_useMinTrack = FALSE;
  BOOL m_useMaxRect = FALSE;
  SIZE m_minTrackSize = {0, 0};
  SIZE m_maxTrackSize = {0, 0};
  POINT m_maxPosition = {0, 0};
  SIZE m_maxSize = {0, 0};
};
