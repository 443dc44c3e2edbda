#include "admin-utility/app/AdminApp.h"

#include <commctrl.h>

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/crypto.h>
#include <openssl/err.h>

#include <string>
#include <vector>

#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/Preferences.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/ResizableLayout.h"
#include "basestation/core/BaseStation.h"
#include "basestation/win32/Firewall.h"
#include "framework/Strings.h"
#include "mdns/core/Platform.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"
#include "resources/admin-utility/resource.h"


namespace {

const LONG kMulticastDnsPort = 5353;

}  // namespace

AdminApp::AdminApp() : CWinApp(L"Ventora Admin Utility") {}

void AdminApp::OpenFirewallForDiscovery() {
  INetFwProfile* profile = nullptr;
  if (FirewallInitialize(&profile) != kNoErr) return;
  std::wstring name = fw::LoadResString(IDS_FIREWALL_PORT_NAME);
  FirewallAddPort(profile, kMulticastDnsPort, NET_FW_IP_PROTOCOL_UDP, name.c_str());
  uint8_t isOn = 0;
  uint8_t exceptionsAllowed = 1;
  if (FirewallIsOn(profile, &isOn, &exceptionsAllowed) == kNoErr && isOn && !exceptionsAllowed)
    AfxMessageBox(IDS_FIREWALL_NO_EXCEPTIONS);
  FirewallCleanup(profile);
}

BOOL AdminApp::InitInstance() {
  // The program's one message dialog shows the framework's messages too.
  fw::SetMessageBoxHandler(&ErrorDialog::ShowFrameworkMessage);
  if (!AfxSocketInit()) {
    AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
    return FALSE;
  }
  InitCommonControls();
  // Children that take part in their own layout answer this message; it
  // must have its number before the first resizable dialog asks them.
  RegisterResizeSupportMessage();
  OpenFirewallForDiscovery();
  // A missing key shows later as kNotPreparedErr from each preference call;
  // the program works without its preferences.
  PrefsOpenKey(nullptr, L"Ventora");
  gDefaultProfileName = fw::WideToUtf8(fw::LoadResString(IDS_DEFAULT_PROFILE_NAME));
  gWrittenByAdminUtility = 1;
  // Its status is not looked at; without the layer the chooser's browser
  // cannot be made, and its discovery (the probe included) does not start.
  PlatformInstall(Win32PlatformSupport());
  ServiceLayer_Initialize(0, 512);

  SetMainWnd(nullptr);
  // The chooser owns itself from here on: it deletes itself once its window
  // is gone, and its end ends the message loop.
  ChooserDialog* chooser = new ChooserDialog(nullptr);
  // A window that failed part way has deleted its object already; one that
  // never came is left to the end of the process, which follows at once.
  if (!chooser->Create(IDD_CHOOSER, nullptr)) return FALSE;
  SetMainWnd(chooser);
  chooser->ShowWindow(SW_SHOW);
  // Each file named on the command line opens in a window of its own.
  const std::vector<std::wstring> arguments = GetCommandLineArguments();
  for (size_t i = 1; i < arguments.size(); ++i) chooser->OpenFileFromCommandLine(arguments[i].c_str());
  return TRUE;
}

int AdminApp::ExitInstance() {
  ServiceLayer_Finalize();
  PlatformInstall(nullptr);
  PrefsCloseKey();
  FreeCryptoState();
  return 0;
}

void FreeCryptoState() {
  ERR_remove_state(0);
  ERR_free_strings();
  CRYPTO_cleanup_all_ex_data();
}
