#pragma once
// The Ventora Setup Assistant's application object: refuses a second copy,
// prepares COM, the registry profile and the help file, lets multicast DNS
// through Windows Firewall, and runs the wizard sheet modally. The program
// ends when the sheet closes.
#include <windows.h>

#include <string>

#include "framework/WinApp.h"

class CVentoraAssistantApp : public CWinApp {
 public:
  CVentoraAssistantApp();

  BOOL InitInstance() override;
  int ExitInstance() override;
};
