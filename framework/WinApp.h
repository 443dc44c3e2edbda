// CWinApp: the application object, its message loop and the main-window role.
//
// A program derives one global application object and forwards its entry
// point to AfxWinMain:
//
//   AdminApp theApp;
//   int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
//     return AfxWinMain(instance, show);
//   }
//
// AfxWinMain calls InitInstance; TRUE runs the message loop (Run) until
// WM_QUIT, FALSE ends at once; ExitInstance's result is the exit code.
//
// The main window: whichever bound window holds the role gets the last
// chance at every message in the loop's pre-translation (its accelerators
// and dialog keys), and its destruction posts WM_QUIT (code 0). The role
// can be handed from window to window (SetMainWnd); destroying a window
// that does not hold it ends nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/Wnd.h"

class CWinApp {
 public:
  explicit CWinApp(const wchar_t* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();  // TRUE runs the message loop
  virtual int ExitInstance();   // default: the WM_QUIT code
  // The message loop; returns ExitInstance().
  virtual int Run();
  // Pre-translation of every message the loop (or a modal dialog of this
  // framework) takes: the bound windows from the message's window up to its
  // top-level window, innermost first, then the main window when it is
  // another top-level window and enabled. TRUE swallows the message.
  virtual BOOL PreTranslateMessage(MSG* msg);

  CWnd* GetMainWnd() const { return m_pMainWnd; }
  void SetMainWnd(CWnd* wnd) { m_pMainWnd = wnd; }
  // Called by the framework for every bound window that is being destroyed.
  void OnWindowDestroyed(CWnd* wnd);

  // The command line split into arguments, program name first.
  std::vector<std::wstring> GetCommandLineArguments() const;

  // Profile: with a registry key set, values live under
  // HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>
  // (an empty section is the profile key itself); without one, in the
  // private profile file named by the profile name.
  void SetRegistryKey(const wchar_t* company);
  void SetProfileName(const wchar_t* profile);
  const std::wstring& GetRegistryKeyName() const { return m_registryKey; }
  const std::wstring& GetProfileName() const { return m_profileName; }
  HKEY GetAppRegistryKey() const;  // caller closes; nullptr without a registry key
  HKEY GetSectionKey(const wchar_t* section) const;
  UINT GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) const;
  std::wstring GetProfileString(const wchar_t* section, const wchar_t* entry,
                                const wchar_t* defaultValue = nullptr) const;
  BOOL WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value) const;
  BOOL WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) const;

  HINSTANCE m_hInstance;
  int m_nCmdShow;
  std::wstring m_appName;
  CWnd* m_pMainWnd;

 protected:
  int m_exitCode;  // the WM_QUIT code that ended Run

 private:
  std::wstring m_registryKey;
  std::wstring m_profileName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
std::wstring AfxGetAppName();

int AfxWinMain(HINSTANCE instance, int showCommand);

// Pre-translation for a message pump: the application's when there is one,
// else the walk over the bound windows alone.
BOOL AfxPreTranslateMessage(MSG* msg);

// A program with a message dialog of its own shows the framework's message
// boxes (AfxMessageBox, the data-exchange checks) in it: the handler gets
// the text and the MB_ type and answers what MessageBox would, or 0 to
// leave that kind to the system's box. nullptr takes the handler away.
namespace fw {
using MessageBoxHandler = int (*)(const wchar_t* text, UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);
}  // namespace fw

// A message box owned by the main window (or the active window), titled with
// the application's name. helpContextId goes to the box's WM_HELP.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpContextId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpContextId = 0);

// Windows sockets 2.2 for the process; cleaned up at exit. FALSE on failure.
BOOL AfxSocketInit();

// Starts a thread whose entry is an exception barrier. Returns its handle
// (the caller closes it), or nullptr when no thread started.
using AFX_THREADPROC = UINT (*)(void* param);
HANDLE AfxBeginThread(AFX_THREADPROC proc, void* param, int priority = THREAD_PRIORITY_NORMAL,
                      unsigned* threadId = nullptr);
