#include "admin-utility/ui/ResizableDialog.h"

CResizableDialog::CResizableDialog() : CResizableDialog(0, nullptr) {}

CResizableDialog::CResizableDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent),
      m_gripStatus(kGripShownWhenRestored),
      m_saveOnDestroy(FALSE),
      m_rectangleOnly(FALSE) {
  BindResizeMessages();
}

CResizableDialog::~CResizableDialog() = default;

void CResizableDialog::BindResizeMessages() {
  BindMessage(WM_GETMINMAXINFO, [this](WPARAM, LPARAM lParam) -> LRESULT {
    OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
  });
  BindMessage(WM_SIZE, [this](WPARAM type, LPARAM size) -> LRESULT {
    OnSize(static_cast<UINT>(type), LOWORD(size), HIWORD(size));
    return 0;
  });
  BindMessage(WM_DESTROY, [this](WPARAM, LPARAM) -> LRESULT {
    OnDestroy();
    return 0;
  });
  BindMessage(WM_CREATE, [this](WPARAM, LPARAM lParam) -> LRESULT {
    return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
  });
  BindMessage(WM_ERASEBKGND, [this](WPARAM dc, LPARAM) -> LRESULT {
    return OnEraseBkgnd(reinterpret_cast<HDC>(dc));
  });
}

void CResizableDialog::EnableSaveRestore(const wchar_t* section, BOOL rectangleOnly) {
  m_section = section != nullptr ? section : L"";
  m_rectangleOnly = rectangleOnly;
  m_saveOnDestroy = TRUE;
  LoadWindowRect(m_section.c_str(), m_rectangleOnly);
}

LRESULT CResizableDialog::OnCreate(CREATESTRUCTW*) {
  if (Default() == -1) return -1;
  const bool child = (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
  if (!child) {
    // A resizable frame around the same client area; that first size is
    // also the smallest the user may make it.
    RECT rect = GetClientRect();
    DWORD style = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
    style = (style & ~static_cast<DWORD>(DS_MODALFRAME)) | WS_POPUP | WS_THICKFRAME;
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    HMENU menu = ::GetMenu(m_hWnd);
    const BOOL hasMenu = menu != nullptr && ::IsMenu(menu);
    AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    const SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    SetMinimumTrackSize(size);
  }
  if (!CreateGripWindow(!child, TRUE, FALSE)) return -1;
  return 0;
}

void CResizableDialog::OnSize(UINT type, int, int) {
  Default();
  if (type == SIZE_MAXSHOW || type == SIZE_MAXHIDE) return;
  if (type == SIZE_MAXIMIZED) HideGripFor(m_gripStatus, kGripShownWhenRestored);
  else ShowGripFor(m_gripStatus, kGripShownWhenRestored);
  PlaceGrip();
  LayoutChildren();
}

void CResizableDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (info == nullptr) return;
  if (!(GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD)) FillMaximizedRect(info);
  ApplyTrackLimits(info);
}

void CResizableDialog::FillMaximizedRect(MINMAXINFO* info) const {
  // A maximised window fills the work area of its monitor with only its
  // sizing frame outside it. The system's own figure for a popup window
  // with a menu counts the menu into that frame (Wine does), which puts the
  // caption above the screen with no way to reach it.
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  RECT frame = {0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
  const int frameX = frame.right, frameY = frame.bottom;  // the caption adds to the top only
  const RECT& work = monitor.rcWork;
  // Positions are the primary monitor's; the system moves them to the
  // monitor the window is maximised on.
  info->ptMaxPosition = POINT{work.left - monitor.rcMonitor.left - frameX, work.top - monitor.rcMonitor.top - frameY};
  info->ptMaxSize = POINT{work.right - work.left + 2 * frameX, work.bottom - work.top + 2 * frameY};
}

BOOL CResizableDialog::OnEraseBkgnd(HDC dc) {
  PaintBackgroundClipped(dc);
  return TRUE;
}

void CResizableDialog::OnDestroy() {
  if (m_saveOnDestroy) SaveWindowRect(m_section.c_str(), m_rectangleOnly);
  ClearAnchors();
  Default();
}
