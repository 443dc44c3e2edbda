#pragma once
// The Ventora Admin Utility's application object: prepares the process
// (sockets, common controls, Windows Firewall, the preferences key, the
// library's defaults, the DNS-SD client layer), opens the station chooser as
// the main window, and undoes the process-wide set-up at exit.
#include <windows.h>

#include "framework/WinApp.h"

class AdminApp : public CWinApp {
 public:
  AdminApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Asks Windows Firewall to let multicast DNS in and tells the user once
  // when the firewall is on and allows no exceptions. Start-up goes on
  // whatever the answer.
  static void OpenFirewallForDiscovery();
};

// Frees what the cryptographic library keeps for the process.
void FreeCryptoState();
