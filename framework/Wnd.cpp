/*
 * Ties C++ window objects to window handles and routes each handle's messages to its object. A
 * window property holds the object pointer and the window procedure is replaced by
 * BoundWindowProc, which finds the object, records the current message and calls WindowProc; that
 * tries the command and notification tables, then the message handlers, then the previous
 * procedure. Windows made by CreateEx are bound by a thread-local CBT hook during creation, so the
 * object sees the earliest creation messages. On WM_NCDESTROY the binding is undone and the
 * application told, and PostNcDestroy runs last.
 */
#include "framework/Wnd.h"

#include "framework/ExceptionBarrier.h"
#include "framework/WinApp.h"

namespace {

// The property name under which each bound handle stores its object pointer.
const wchar_t kWndProp[] = L"Ventora.Framework.Wnd";

// Per-thread creation state: depth counts nested Begin/End pairs sharing one hook, pending is the
// object waiting for its handle, and expectedClass is the class that handle must have.
struct CreateState {
  HHOOK hook = nullptr;
  int depth = 0;
  CWnd* pending = nullptr;
  const wchar_t* expectedClass = nullptr;
};
thread_local CreateState tCreate;

bool ClassMatches(HWND hwnd, const wchar_t* expected) {
  // A class given as an atom cannot be compared by name, so any window is accepted.
  if (expected == nullptr || IS_INTRESOURCE(expected)) return true;
  wchar_t name[256] = {};
  if (GetClassNameW(hwnd, name, 256) <= 0) return false;
  return lstrcmpiW(name, expected) == 0;
}

}  // namespace

LRESULT CALLBACK CbtCreateHook(int code, WPARAM wParam, LPARAM lParam) {
  return fw::GuardedCall<LRESULT>("window creation hook", 0, [&]() -> LRESULT {
    // HCBT_CREATEWND arrives before the new window gets any message, so binding here lets the
    // object handle WM_NCCREATE and WM_CREATE.
    if (code == HCBT_CREATEWND && tCreate.pending != nullptr) {
      HWND hwnd = reinterpret_cast<HWND>(wParam);
      // Other windows may be made on the way (input-method windows, for
      // one); bind only the window of the class being created.
      if (ClassMatches(hwnd, tCreate.expectedClass)) {
        CWnd* wnd = tCreate.pending;
        // Cleared first so another window created later in the same call is not bound to the same
        // object.
        tCreate.pending = nullptr;
        wnd->BindHandle(hwnd);
      }
    }
    return CallNextHookEx(tCreate.hook, code, wParam, lParam);
  });
}

CWnd::CWnd()
    : m_hWnd(nullptr), m_superProc(nullptr), m_ownsWindow(false), m_bound(false), m_current(nullptr) {}

CWnd::CWnd(HWND hwnd) : CWnd() { m_hWnd = hwnd; }

CWnd::~CWnd() {
  // Handlers may capture members of the derived object, which is gone by
  // now; messages from here on get default processing only.
  m_messages.clear();
  m_commands.clear();
  m_notifies.clear();
  // An owned window is destroyed with its object; a subclassed one is handed back to its previous
  // procedure.
  if (m_bound && IsWindow(m_hWnd)) {
    if (m_ownsWindow)
      ::DestroyWindow(m_hWnd);
    else
      UnsubclassWindow();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  return static_cast<CWnd*>(GetPropW(hwnd, kWndProp));
}

void CWnd::Attach(HWND hwnd) { m_hWnd = hwnd; }

HWND CWnd::Detach() {
  HWND hwnd = m_bound ? UnsubclassWindow() : m_hWnd;
  m_hWnd = nullptr;
  return hwnd;
}

bool CWnd::BindHandle(HWND hwnd) {
  // A handle already carrying an object is refused, so one handle never maps to two objects.
  if (hwnd == nullptr || FromHandlePermanent(hwnd) != nullptr) return false;
  // The property is set before the procedure is swapped, so the first message reaching
  // BoundWindowProc already finds the object.
  if (!SetPropW(hwnd, kWndProp, this)) return false;
  m_hWnd = hwnd;
  m_bound = true;
  m_superProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::BoundWindowProc)));
  return true;
}

bool CWnd::SubclassWindow(HWND hwnd) {
  if (m_bound || !IsWindow(hwnd)) return false;
  m_ownsWindow = false;
  return BindHandle(hwnd);
}

bool CWnd::SubclassDlgItem(UINT id, HWND parent) {
  return SubclassWindow(::GetDlgItem(parent, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
  HWND hwnd = m_hWnd;
  if (!m_bound) return hwnd;
  if (IsWindow(hwnd)) {
    // The old procedure is restored only while ours is still installed; if another subclass went
    // on top, writing it back would drop that one.
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::BoundWindowProc))
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    RemovePropW(hwnd, kWndProp);
  }
  m_bound = false;
  m_superProc = nullptr;
  m_hWnd = nullptr;
  return hwnd;
}

void CWnd::BeginCreateHook(CWnd* wnd, const wchar_t* expectedClass) {
  // Only the outermost call installs the hook; a nested one just replaces pending and
  // expectedClass.
  if (tCreate.depth++ == 0)
    tCreate.hook = SetWindowsHookExW(WH_CBT, &CbtCreateHook, nullptr, GetCurrentThreadId());
  tCreate.pending = wnd;
  tCreate.expectedClass = expectedClass;
}

void CWnd::EndCreateHook() {
  tCreate.pending = nullptr;
  tCreate.expectedClass = nullptr;
  if (--tCreate.depth == 0 && tCreate.hook != nullptr) {
    UnhookWindowsHookEx(tCreate.hook);
    tCreate.hook = nullptr;
  }
}

bool CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                    const RECT& rect, HWND parent, UINT idOrMenu, void* param) {
  if (m_bound) return false;
  m_ownsWindow = true;
  BeginCreateHook(this, className);
  HWND hwnd = CreateWindowExW(exStyle, className, title, style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(idOrMenu)),
                              AfxGetInstanceHandle(), param);
  EndCreateHook();
  if (hwnd == nullptr) return false;
  if (!m_bound) BindHandle(hwnd);  // the hook missed it (should not happen)
  // False when the handle could not be bound to this object, since m_hWnd then stays unset.
  return m_hWnd == hwnd;
}

const wchar_t* CWnd::RegisterSimpleClass(const wchar_t* name, UINT style, HBRUSH background,
                                         HCURSOR cursor, HICON icon) {
  WNDCLASSEXW wc = {};
  HINSTANCE instance = AfxGetInstanceHandle();
  // An existing class of that name is reused as is; its settings are not changed.
  if (GetClassInfoExW(instance, name, &wc)) return name;
  wc.cbSize = sizeof wc;
  wc.style = style;
  // The class's procedure is DefWindowProcW; CreateEx swaps in BoundWindowProc per window.
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = icon;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) ? name : nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::BindMessage(UINT message, MessageHandler handler) {
  m_messages.push_back({message, std::move(handler)});
}

void CWnd::BindCommand(UINT id, CommandHandler handler) {
  m_commands.push_back({id, 0, true, std::move(handler)});
}

void CWnd::BindControl(UINT code, UINT id, CommandHandler handler) {
  m_commands.push_back({id, code, false, std::move(handler)});
}

void CWnd::BindNotify(UINT id, UINT code, NotifyHandler handler) {
  m_notifies.push_back({id, code, std::move(handler)});
}

LRESULT CWnd::Default() {
  if (m_current == nullptr) return 0;
  // Replays the message now in progress to the previous procedure; outside a message it does
  // nothing and returns 0.
  return DefWindowProc(m_current->message, m_current->wParam, m_current->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_COMMAND and WM_NOTIFY fall through to the message handlers when no table entry claims them.
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
  } else if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (OnNotify(wParam, lParam, &result)) return result;
  }
  // The latest binding wins, so a derived class can replace its base's.
  for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
    if (it->message == message) {
      MessageHandler handler = it->handler;  // survives the table changing
      return handler(wParam, lParam);
    }
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_superProc != nullptr) return CallWindowProcW(m_superProc, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
    if (it->id != id) continue;
    // A BindCommand entry takes a menu (code 0) or accelerator (code 1) when lParam is 0, and
    // BN_CLICKED from a control; with id 100, a menu pick with wParam 100 and lParam 0 matches.
    bool match = it->anyClickCode ? (lParam == 0 ? code <= 1 : code == BN_CLICKED) : code == it->code;
    if (match) {
      // Copied like the message handler so it survives the table changing.
      CommandHandler handler = it->handler;
      handler();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  for (auto it = m_notifies.rbegin(); it != m_notifies.rend(); ++it) {
    if (it->id == header->idFrom && it->code == header->code) {
      NotifyHandler handler = it->handler;
      *result = handler(header);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::PostNcDestroy() {}

void CWnd::FinishNcDestroy() {
  HWND hwnd = m_hWnd;
  // The main window's end is the program's end.
  if (CWinApp* app = AfxGetApp()) app->OnWindowDestroyed(this);
  // Undoes the binding only as far as ours is still the installed procedure, as UnsubclassWindow
  // does.
  if (IsWindow(hwnd) &&
      GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::BoundWindowProc))
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
  RemovePropW(hwnd, kWndProp);
  m_bound = false;
  m_superProc = nullptr;
  m_hWnd = nullptr;
  m_current = nullptr;
  // PostNcDestroy runs last because an override may delete this object; no member is touched after
  // it.
  fw::GuardedRun("PostNcDestroy", [this] { PostNcDestroy(); });
}

LRESULT CALLBACK CWnd::BoundWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(hwnd);
  if (wnd == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  MSG current = {};
  current.hwnd = hwnd;
  current.message = message;
  current.wParam = wParam;
  current.lParam = lParam;
  // The outer message is saved and restored, so Default still replays the right one after messages
  // sent during a handler.
  const MSG* outer = wnd->m_current;
  wnd->m_current = &current;
  LRESULT result;
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (...) {
    fw::ReportCurrentException("window procedure");
    result = 0;
    // -1 from WM_CREATE makes window creation fail.
    if (message == WM_CREATE) result = -1;
    if (message == WM_PAINT) ValidateRect(hwnd, nullptr);  // else WM_PAINT repeats forever
  }
  // A handler may have destroyed the window, and an object that owns itself
  // is deleted with it: touch the object only while it is still bound.
  if (FromHandlePermanent(hwnd) != wnd) return result;
  wnd->m_current = outer;
  if (message == WM_NCDESTROY) wnd->FinishNcDestroy();  // may delete wnd
  return result;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

HWND CWnd::GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

std::wstring CWnd::GetWindowText() const {
  int n = GetWindowTextLengthW(m_hWnd);
  if (n <= 0) return std::wstring();
  // One unit more for the terminator GetWindowTextW writes; the string is then cut to the count
  // copied.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = ::GetWindowTextW(m_hWnd, &text[0], n + 1);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

void CWnd::SetWindowText(const std::wstring& text) { ::SetWindowTextW(m_hWnd, text.c_str()); }

// A temporary unbound wrapper; its destructor leaves the control alone because it never bound it.
std::wstring CWnd::GetDlgItemText(int id) const { return CWnd(GetDlgItem(id)).GetWindowText(); }

void CWnd::SetDlgItemText(int id, const std::wstring& text) {
  ::SetDlgItemTextW(m_hWnd, id, text.c_str());
}

BOOL CWnd::ShowWindow(int show) const { return ::ShowWindow(m_hWnd, show); }
BOOL CWnd::EnableWindow(BOOL enable) const { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
HWND CWnd::GetParent() const { return ::GetParent(m_hWnd); }

RECT CWnd::GetClientRect() const {
  RECT rect = {};
  ::GetClientRect(m_hWnd, &rect);
  return rect;
}

RECT CWnd::GetWindowRect() const {
  RECT rect = {};
  ::GetWindowRect(m_hWnd, &rect);
  return rect;
}

RECT CWnd::GetRectInParent() const {
  RECT rect = GetWindowRect();
  HWND parent = ::GetParent(m_hWnd);
  // Only child windows are mapped into parent client coordinates; a top-level window keeps screen
  // coordinates.
  if (parent != nullptr && (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) const {
  ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void CWnd::Invalidate(BOOL erase) const { InvalidateRect(m_hWnd, nullptr, erase); }

HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

void CWnd::SetFont(HFONT font, BOOL redraw) const {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

void CWnd::SetIcon(HICON icon, BOOL big) const {
  SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void CWnd::CenterWindow(HWND alternateOwner) const {
  HWND owner = alternateOwner ? alternateOwner : ::GetWindow(m_hWnd, GW_OWNER);
  // The work area of the monitor the owner is on (else the window itself):
  // the window is kept inside it even when the owner reaches past its edge.
  RECT work = {};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
    work = monitor.rcWork;
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT area = work;
  // Centres over the owner when it is visible and not minimised, else over the work area.
  if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &area);
  RECT rect = GetWindowRect();
  int w = rect.right - rect.left;
  int h = rect.bottom - rect.top;
  int x = area.left + ((area.right - area.left) - w) / 2;
  int y = area.top + ((area.bottom - area.top) - h) / 2;
  // Example: a 400-wide window over an owner spanning 0 to 1000 gets x = 300; over an owner at
  // 1700 to 2100 on a work area ending at 1920, x starts at 1700 and is pulled back to 1520.
  if (x + w > work.right) x = work.right - w;
  if (y + h > work.bottom) y = work.bottom - h;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type) const {
  // A null caption gives the application name, as AfxMessageBox uses.
  std::wstring title = caption ? std::wstring(caption) : AfxGetAppName();
  return ::MessageBoxW(m_hWnd, text, title.c_str(), type);
}
