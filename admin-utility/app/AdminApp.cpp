#include "admin-utility/app/AdminApp.h"

#include <commctrl.h>

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/crypto.h>
#include <openssl/err.h>

#include <string>

#include "admin-utility/app/Preferences.h"
#include "basestation/core/BaseStation.h"
#include "basestation/win32/Firewall.h"
#include "framework/Strings.h"
#include "mdns/core/ServiceLayer.h"
#include "resources/admin-utility/resource.h"

#if __has_include("admin-utility/app/ChooserDialog.h")
#include "admin-utility/app/ChooserDialog.h"
#define VENTORA_HAVE_CHOOSER 1
#else
#include "admin-utility/app/AboutDialog.h"
#endif

namespace {

const LONG kMulticastDnsPort = 5353;

// Until the chooser exists, the About box stands in as the main window so
// that the program starts, shows a window and ends when it is closed.
#if !defined(VENTORA_HAVE_CHOOSER)
class StandInMainWindow : public AboutDialog {
 protected:
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override { delete this; }
};
#endif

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
  if (!AfxSocketInit()) {
    AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
    return FALSE;
  }
  InitCommonControls();
  OpenFirewallForDiscovery();
  // A missing key shows later as kNotPreparedErr from each preference call;
  // the program works without its preferences.
  PrefsOpenKey(nullptr, L"Ventora");
  gDefaultProfileName = fw::WideToUtf8(fw::LoadResString(IDS_DEFAULT_PROFILE_NAME));
  gWrittenByAdminUtility = 1;
  // Without the DNS-SD layer the chooser still finds stations by the probe.
  ServiceLayer_Initialize(0, 512);

  SetMainWnd(nullptr);
#if defined(VENTORA_HAVE_CHOOSER)
  ChooserDialog* chooser = new ChooserDialog(nullptr);
  if (!chooser->Create(IDD_CHOOSER, nullptr)) {
    delete chooser;
    return FALSE;
  }
  SetMainWnd(chooser);
  chooser->ShowWindow(SW_SHOW);
#else
  StandInMainWindow* window = new StandInMainWindow;
  if (!window->Create(IDD_ABOUT, nullptr)) {
    delete window;
    return FALSE;
  }
  SetMainWnd(window);
  window->ShowWindow(SW_SHOW);
#endif
  return TRUE;
}

int AdminApp::ExitInstance() {
  ServiceLayer_Finalize();
  PrefsCloseKey();
  FreeCryptoState();
  return 0;
}

void FreeCryptoState() {
  ERR_remove_state(0);
  ERR_free_strings();
  CRYPTO_cleanup_all_ex_data();
}
