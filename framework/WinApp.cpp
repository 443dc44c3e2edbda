/*
 * Holds the single registered application object and drives the program from it: AfxWinMain runs
 * InitInstance, then either the message loop in Run or an immediate ExitInstance, each behind an
 * exception barrier. Every message the loop takes is first offered to bound windows through
 * WalkPreTranslate, and the main-window pointer ties that window's destruction to WM_QUIT. The
 * profile methods keep settings in the registry under the current user when a registry key is set,
 * and in a private profile file otherwise. The remaining Afx functions cover message boxes,
 * sockets and thread start.
 */
#include <winsock2.h>

#include "framework/WinApp.h"

#include <process.h>
#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/ExceptionBarrier.h"
#include "framework/Strings.h"

namespace {
// Set by each CWinApp constructor, so the last one constructed is the one the Afx functions see.
std::atomic<CWinApp*> gApp{nullptr};

// The executable's file name without folder or extension, so dir\tool.exe gives tool; used when no
// application name was given.
std::wstring ModuleBaseName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path);
  size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

BOOL WalkPreTranslate(CWnd* mainWnd, MSG* msg) {
  if (msg->hwnd == nullptr) return FALSE;  // thread messages go to nobody
  HWND top = nullptr;
  // Climbs through child windows to the first window without WS_CHILD, giving each bound window on
  // the way a chance, innermost first.
  for (HWND h = msg->hwnd; h != nullptr; h = GetParent(h)) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(h)) {
      if (wnd->PreTranslateMessage(msg)) return TRUE;
    }
    if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) {
      top = h;
      break;
    }
  }
  // A disabled main window is the owner of a modal dialog: its keys must
  // not act behind the dialog.
  if (mainWnd != nullptr && mainWnd->m_hWnd != nullptr && mainWnd->m_hWnd != top &&
      IsWindowEnabled(mainWnd->m_hWnd))
    return mainWnd->PreTranslateMessage(msg);
  return FALSE;
}
}  // namespace

CWinApp::CWinApp(const wchar_t* appName)
    : m_hInstance(GetModuleHandleW(nullptr)),
      m_nCmdShow(SW_SHOWNORMAL),
      m_appName(appName ? appName : L""),
      m_pMainWnd(nullptr),
      m_exitCode(0) {
  // An empty or null name falls back to the executable's base name, which also becomes the default
  // profile name.
  if (m_appName.empty()) m_appName = ModuleBaseName();
  m_profileName = m_appName;
  gApp.store(this);
}

CWinApp::~CWinApp() {
  CWinApp* expected = this;
  // Clears the global only if it still points here, so destroying an older object does not
  // unregister a newer one.
  gApp.compare_exchange_strong(expected, nullptr);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_exitCode; }

int CWinApp::Run() {
  MSG msg;
  for (;;) {
    // GetMessageW answers 0 for WM_QUIT, whose wParam is the exit code, and -1 on failure.
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      m_exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) {
      m_exitCode = -1;
      break;
    }
    // A message swallowed by pre-translation, such as an accelerator key, is neither translated
    // nor dispatched.
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return fw::GuardedCall<int>("ExitInstance", -1, [this] { return ExitInstance(); });
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return WalkPreTranslate(m_pMainWnd, msg); }

void CWinApp::OnWindowDestroyed(CWnd* wnd) {
  // Clearing the pointer first keeps AfxGetMainWnd and later checks from reaching the destroyed
  // object.
  if (wnd != nullptr && wnd == m_pMainWnd) {
    m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
}

std::vector<std::wstring> CWinApp::GetCommandLineArguments() const {
  std::vector<std::wstring> args;
  int count = 0;
  // The shell returns one LocalAlloc'd block, freed once the strings are copied out.
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  return args;
}

void CWinApp::SetRegistryKey(const wchar_t* company) { m_registryKey = company ? company : L""; }
void CWinApp::SetProfileName(const wchar_t* profile) { m_profileName = profile ? profile : L""; }

HKEY CWinApp::GetAppRegistryKey() const {
  if (m_registryKey.empty()) return nullptr;
  // With registry key Vendor and profile App this opens HKCU\Software\Vendor\App, creating it when
  // missing.
  std::wstring path = L"Software\\" + m_registryKey + L"\\" + m_profileName;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY CWinApp::GetSectionKey(const wchar_t* section) const {
  HKEY app = GetAppRegistryKey();
  // With no section the application key itself is returned; otherwise it is closed after opening
  // the subkey, and the caller closes whatever comes back.
  if (app == nullptr || section == nullptr || *section == L'\0') return app;
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(app, section, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  RegCloseKey(app);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) const {
  if (m_registryKey.empty())
    return GetPrivateProfileIntW(section ? section : L"", entry, defaultValue, m_profileName.c_str());
  HKEY key = GetSectionKey(section);
  if (key == nullptr) return static_cast<UINT>(defaultValue);
  DWORD type = 0, value = 0, size = sizeof value;
  LONG rc = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A missing value, or anything other than a 4-byte REG_DWORD, gives the default.
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
    return static_cast<UINT>(defaultValue);
  return value;
}

std::wstring CWinApp::GetProfileString(const wchar_t* section, const wchar_t* entry,
                                       const wchar_t* defaultValue) const {
  std::wstring fallback = defaultValue ? defaultValue : L"";
  if (m_registryKey.empty()) {
    std::vector<wchar_t> buffer(4096);
    DWORD n = GetPrivateProfileStringW(section ? section : L"", entry, fallback.c_str(), buffer.data(),
                                       static_cast<DWORD>(buffer.size()), m_profileName.c_str());
    // The length comes from the API, so a longer value comes back cut to 4095 characters.
    return std::wstring(buffer.data(), n);
  }
  HKEY key = GetSectionKey(section);
  if (key == nullptr) return fallback;
  DWORD type = 0, size = 0;
  std::wstring text = fallback;
  if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // One unit more than the stored size, zero-filled, with only the smaller byte count offered,
    // so a terminator always follows: a 10-byte value gives 6 units with 10 bytes readable.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) ==
        ERROR_SUCCESS)
      text.assign(buffer.data());  // stops at the first NUL; the value may lack one
  }
  RegCloseKey(key);
  return text;
}

BOOL CWinApp::WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value) const {
  if (m_registryKey.empty()) {
    std::wstring text = fw::FormatString(L"%d", value);
    return WritePrivateProfileStringW(section ? section : L"", entry, text.c_str(),
                                      m_profileName.c_str());
  }
  HKEY key = GetSectionKey(section);
  if (key == nullptr) return FALSE;
  // Stored as the value's bit pattern, so -1 reads back as 0xFFFFFFFF through GetProfileInt's
  // UINT.
  DWORD data = static_cast<DWORD>(value);
  LONG rc = RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(const wchar_t* section, const wchar_t* entry,
                                 const wchar_t* value) const {
  if (m_registryKey.empty())
    return WritePrivateProfileStringW(section ? section : L"", entry, value, m_profileName.c_str());
  HKEY key = GetSectionKey(section);
  if (key == nullptr) return FALSE;
  LONG rc;
  if (value == nullptr) {
    // A null value removes the entry instead of writing it.
    rc = RegDeleteValueW(key, entry);
  } else {
    // The byte count includes the terminating NUL, as REG_SZ data expects.
    DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    rc = RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

CWinApp* AfxGetApp() { return gApp.load(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_hInstance : GetModuleHandleW(nullptr);
}

std::wstring AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_appName : ModuleBaseName();
}

int AfxWinMain(HINSTANCE instance, int showCommand) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  app->m_hInstance = instance;
  app->m_nCmdShow = showCommand;
  BOOL run = fw::GuardedCall<BOOL>("InitInstance", FALSE, [app] { return app->InitInstance(); });
  if (!run) {
    // The main-window pointer is cleared before destroying, so OnWindowDestroyed does not post a
    // WM_QUIT that no loop would take.
    if (CWnd* main = app->m_pMainWnd) {
      app->m_pMainWnd = nullptr;
      if (main->m_hWnd) main->DestroyWindow();
    }
    return fw::GuardedCall<int>("ExitInstance", -1, [app] { return app->ExitInstance(); });
  }
  return app->Run();
}

BOOL AfxPreTranslateMessage(MSG* msg) {
  return fw::GuardedCall<BOOL>("PreTranslateMessage", FALSE, [msg]() -> BOOL {
    if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
    return WalkPreTranslate(nullptr, msg);
  });
}

namespace {
fw::MessageBoxHandler gMessageBoxHandler = nullptr;
}  // namespace

void fw::SetMessageBoxHandler(MessageBoxHandler handler) { gMessageBoxHandler = handler; }

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpContextId) {
  if (gMessageBoxHandler != nullptr) {
    const int answer = gMessageBoxHandler(text ? text : L"", type);
    if (answer != 0) return answer;
  }
  HWND owner = nullptr;
  if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
  // A missing or disabled main window gives way to the active window; GetLastActivePopup then
  // hands ownership to that window's most recent active popup, so the box stays above it.
  if (owner == nullptr || !IsWindowEnabled(owner)) owner = GetActiveWindow();
  if (owner != nullptr) owner = GetLastActivePopup(owner);
  std::wstring title = AfxGetAppName();
  MSGBOXPARAMSW params = {};
  params.cbSize = sizeof params;
  params.hwndOwner = owner;
  params.hInstance = AfxGetInstanceHandle();
  params.lpszText = text ? text : L"";
  params.lpszCaption = title.c_str();
  params.dwStyle = type;
  params.dwContextHelpId = helpContextId;
  return MessageBoxIndirectW(&params);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpContextId) {
  std::wstring text = fw::LoadResString(stringId);
  return AfxMessageBox(text.c_str(), type, helpContextId);
}

BOOL AfxSocketInit() {
  static std::atomic<bool> started{false};
  // Fast path once started; the exchange below decides which of several racing threads keeps its
  // WSAStartup.
  if (started.load()) return TRUE;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return FALSE;
  if (!started.exchange(true)) {
    std::atexit([] { WSACleanup(); });
  } else {
    WSACleanup();  // another thread won the race; keep one reference
  }
  return TRUE;
}

namespace {
struct ThreadStart {
  AFX_THREADPROC proc;
  void* param;
};

unsigned __stdcall ThreadEntry(void* raw) {
  // The thread owns the start block: it copies it and frees it before running proc.
  ThreadStart start = *static_cast<ThreadStart*>(raw);
  delete static_cast<ThreadStart*>(raw);
  return fw::GuardedCall<unsigned>("thread entry", static_cast<unsigned>(-1),
                                   [&] { return start.proc(start.param); });
}
}  // namespace

HANDLE AfxBeginThread(AFX_THREADPROC proc, void* param, int priority, unsigned* threadId) {
  if (proc == nullptr) return nullptr;
  ThreadStart* start = new (std::nothrow) ThreadStart{proc, param};
  if (start == nullptr) return nullptr;
  unsigned id = 0;
  // Started suspended so the priority is set before proc runs; when the start fails, the block is
  // still this function's to free.
  uintptr_t handle = _beginthreadex(nullptr, 0, &ThreadEntry, start, CREATE_SUSPENDED, &id);
  if (handle == 0) {
    delete start;
    return nullptr;
  }
  HANDLE thread = reinterpret_cast<HANDLE>(handle);
  if (priority != THREAD_PRIORITY_NORMAL) SetThreadPriority(thread, priority);
  ResumeThread(thread);
  if (threadId) *threadId = id;
  return thread;
}
