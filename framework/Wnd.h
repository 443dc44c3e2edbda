// CWnd: a window handle with a light message map.
//
// A CWnd either wraps a window it does not own (Attach: a thin handle, no
// messages reach it) or is bound to one (created through CreateEx or a dialog
// of this framework, or subclassed): then every message of that window runs
// through WindowProc, which looks for a handler bound to the message, command
// or notification and otherwise passes the message on to the window's own
// procedure (Default / DefWindowProc).
//
// Handlers are bound per object, usually in the constructor of a derived class:
//
//   BindMessage(WM_TIMER, [this](WPARAM id, LPARAM) { Tick(); return 0; });
//   BindCommand(IDC_RESCAN, [this] { Rescan(); });
//   BindControl(CBN_SELCHANGE, IDC_PROFILE, [this] { ProfileChanged(); });
//   BindNotify(IDC_LIST, LVN_ITEMCHANGED, [this](NMHDR*) { return 0; });
//
// Every entry from user32 is an exception barrier: a handler that throws is
// reported (fw::SetExceptionReporter) and the message answers 0 (-1 for
// WM_CREATE, which then fails the creation).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class CWnd {
 public:
  using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
  using CommandHandler = std::function<void()>;
  using NotifyHandler = std::function<LRESULT(NMHDR*)>;

  CWnd();
  explicit CWnd(HWND hwnd);  // a thin, unbound wrapper
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The bound object of a window, or nullptr.
  static CWnd* FromHandlePermanent(HWND hwnd);

  // --- binding
  // Wraps a window without taking its messages.
  void Attach(HWND hwnd);
  HWND Detach();
  // Takes the window's messages (a window of any class, any thread's own).
  bool SubclassWindow(HWND hwnd);
  bool SubclassDlgItem(UINT id, HWND parent);
  HWND UnsubclassWindow();
  bool IsBound() const { return m_bound; }

  // Creates a window bound to this object from its first message on
  // (WM_NCCREATE, WM_CREATE included).
  bool CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                const RECT& rect, HWND parent, UINT idOrMenu, void* param = nullptr);
  // Registers a window class whose procedure is DefWindowProcW (bound
  // objects get their messages by subclassing). Returns the class name.
  static const wchar_t* RegisterSimpleClass(const wchar_t* name, UINT style = CS_DBLCLKS,
                                            HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                                            HCURSOR cursor = nullptr, HICON icon = nullptr);
  virtual BOOL DestroyWindow();

  // --- message map
  void BindMessage(UINT message, MessageHandler handler);
  // WM_COMMAND from a menu, an accelerator or a button click (BN_CLICKED).
  void BindCommand(UINT id, CommandHandler handler);
  // WM_COMMAND with a given notification code from control `id`.
  void BindControl(UINT code, UINT id, CommandHandler handler);
  // WM_NOTIFY from control `id` with notification `code`.
  void BindNotify(UINT id, UINT code, NotifyHandler handler);

  // The current message's default processing; valid inside a handler.
  LRESULT Default();
  // The current message (valid inside a handler).
  const MSG* GetCurrentMessage() const { return m_current; }

  // --- virtuals
  // The whole dispatch: map first, then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND / WM_NOTIFY through the map; TRUE when a handler ran.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Called by the application's message loop before a message is dispatched,
  // for this window and each bound parent of the message's window (innermost
  // first); TRUE swallows the message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Last call after the window is gone (handle already cleared); objects that
  // own themselves delete themselves here.
  virtual void PostNcDestroy();

  // --- thin helpers
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  HWND GetDlgItem(int id) const;
  std::wstring GetWindowText() const;
  void SetWindowText(const std::wstring& text);
  std::wstring GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const std::wstring& text);
  BOOL ShowWindow(int show) const;
  BOOL EnableWindow(BOOL enable = TRUE) const;
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  HWND GetParent() const;
  RECT GetClientRect() const;
  RECT GetWindowRect() const;
  // The window rectangle in its parent's client coordinates.
  RECT GetRectInParent() const;
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE) const;
  void Invalidate(BOOL erase = TRUE) const;
  HFONT GetFont() const;
  void SetFont(HFONT font, BOOL redraw = TRUE) const;
  void SetIcon(HICON icon, BOOL big) const;
  // Centres the window over its owner (or `alternateOwner`), or on the work
  // area when the owner is hidden or there is none, keeping it within the
  // work area of that monitor.
  void CenterWindow(HWND alternateOwner = nullptr) const;
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs) const { return ::SetTimer(m_hWnd, id, elapseMs, nullptr); }
  BOOL KillTimer(UINT_PTR id) const { return ::KillTimer(m_hWnd, id); }
  int MessageBox(const wchar_t* text, const wchar_t* caption = nullptr, UINT type = MB_OK) const;

 protected:
  // The common dispatch of a bound window's messages, guarded; used by the
  // framework's window and dialog procedures.
  static LRESULT CALLBACK BoundWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Hooks window creation on this thread so that the next window of class
  // `expectedClass` (nullptr: any) is bound to `wnd` before its first
  // message; EndCreateHook after the creating call returns.
  static void BeginCreateHook(CWnd* wnd, const wchar_t* expectedClass);
  static void EndCreateHook();
  bool BindHandle(HWND hwnd);  // subclass + map entry

  // The window's procedure before binding; default processing goes there.
  WNDPROC m_superProc;
  // The window was made by this object (destroyed with it), not subclassed.
  bool m_ownsWindow;

 private:
  struct MessageEntry {
    UINT message;
    MessageHandler handler;
  };
  struct CommandEntry {
    UINT id;
    UINT code;
    bool anyClickCode;  // menus (0), accelerators (1), BN_CLICKED (0)
    CommandHandler handler;
  };
  struct NotifyEntry {
    UINT id;
    UINT code;
    NotifyHandler handler;
  };

  void FinishNcDestroy();
  friend LRESULT CALLBACK CbtCreateHook(int code, WPARAM wParam, LPARAM lParam);

  bool m_bound;
  const MSG* m_current;
  std::vector<MessageEntry> m_messages;
  std::vector<CommandEntry> m_commands;
  std::vector<NotifyEntry> m_notifies;
};
