#pragma once
// The Ventora Setup Assistant's application object: refuses a second copy,
// prepares COM, the registry profile and the help file, lets multicast DNS
// through Windows Firewall, and runs the wizard sheet modally. The program
// ends when the sheet closes.
#include <windows.h>

#include <string>

#include "framework/WinApp.h"

class CFirewallManager;

// The single-instance mutex and what its creation left in GetLastError,
// filled by the program's entry file before the application object starts
// (tests start without one).
extern HANDLE g_instanceMutex;
extern DWORD g_instanceMutexError;
extern const wchar_t kInstanceMutexName[];
// Creates the mutex and arranges for it to be closed at exit.
void CreateInstanceMutex();

class CVentoraAssistantApp : public CWinApp {
 public:
  CVentoraAssistantApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

  // HKEY_LOCAL_MACHINE\software\<company>\Ventora\<profile>, created on
  // demand; the caller closes it.
  HKEY GetAppRegistryKey() const;
  // The application key for an empty section, else the section below it.
  HKEY GetSectionKey(const wchar_t* section) const;
  // A string value of the application key (the program's own settings,
  // "HelpFile" among them); the default when it is missing.
  std::wstring GetProfileString(const wchar_t* section, const wchar_t* entry,
                                const wchar_t* defaultValue = nullptr) const;
  // HKEY_CURRENT_USER\software\<company>, created on demand.
  HKEY GetCompanyKey() const;
  // Moves the profile of the program's earlier name to the current one,
  // once.
  void MigrateOldProfile() const;

  // A second copy is running: its window comes to the front. TRUE when the
  // mutex says so (whether or not the window was found).
  static BOOL ActivateOtherCopy(const std::wstring& title);
  // The firewall step: FALSE when the program must end (the firewall is on
  // and allows no exceptions; the user was told). Otherwise multicast DNS
  // was asked for, whatever the answer.
  static BOOL PrepareFirewall(CFirewallManager& firewall);

  const std::wstring& GetHelpFilePath() const { return m_helpFilePath; }

 private:
  std::wstring m_helpFilePath;
  bool m_comInitialized;
};

// Copies every value of `parent`\`oldName` into `parent`\`newName` (made
// when missing), then deletes the old key, but only when every value was
// copied: a failed copy leaves the old profile where it was, to be moved
// again at the next start. TRUE when everything was moved.
BOOL CopyRegistryKeyValues(HKEY parent, const wchar_t* oldName, const wchar_t* newName);
