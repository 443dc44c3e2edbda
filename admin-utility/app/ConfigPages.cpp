// Where the configuration window's pages come from. A new tab is one line in
// CreateConfigPage; a dialog that a page opens is one line below.
#include "admin-utility/app/ConfigPages.h"

#include "admin-utility/app/AudioPage.h"
#include "admin-utility/app/AuthenticationPage.h"
#include "admin-utility/app/BaseStationOptionsDialog.h"
#include "admin-utility/app/DialInPage.h"
#include "admin-utility/app/EventsPage.h"
#include "admin-utility/app/InternetPage.h"
// the network tabs and the service browser
#include "admin-utility/app/AccessControlPage.h"
#include "admin-utility/app/GatherwellPortMappingDialog.h"
#include "admin-utility/app/NetworkPage.h"
#include "admin-utility/app/PortMappingPage.h"
#include "admin-utility/app/ResetOptionsDialog.h"
#include "admin-utility/app/SNMPPage.h"
#include "admin-utility/app/SecuritySettingsDialog.h"
#include "admin-utility/app/SummaryPage.h"
#include "admin-utility/app/VentoraPage.h"
#include "admin-utility/app/WDSPage.h"
#include "basestation/core/BaseStation.h"

namespace {
// Dial-In is a tab only while this bit of "hw01" is clear: hw01 = 2 shows it, hw01 = 3 does not.
constexpr uint32_t kHardwareNoModem = 1;  // "hw01" bit value 1
}

// Every slot has a case here, so the default answers only kConfigPageCount or a value outside the
// enum; the caller owns what is returned.
std::unique_ptr<ConfigPage> CreateConfigPage(ConfigPageSlot slot) {
  switch (slot) {
    case kConfigPageSummary: return std::unique_ptr<ConfigPage>(new SummaryPage);
    case kConfigPageVentora: return std::unique_ptr<ConfigPage>(new VentoraPage);
    case kConfigPageInternet: return std::unique_ptr<ConfigPage>(new InternetPage);
    case kConfigPageAuthentication: return std::unique_ptr<ConfigPage>(new AuthenticationPage);
    // the network tabs
    case kConfigPageNetwork: return std::unique_ptr<ConfigPage>(new NetworkPage);
    case kConfigPagePortMapping: return std::unique_ptr<ConfigPage>(new PortMappingPage);
    case kConfigPageAccessControl: return std::unique_ptr<ConfigPage>(new AccessControlPage);
    case kConfigPageSNMP: return std::unique_ptr<ConfigPage>(new SNMPPage);
    case kConfigPageDialIn: return std::unique_ptr<ConfigPage>(new DialInPage);
    case kConfigPageWDS: return std::unique_ptr<ConfigPage>(new WDSPage);
    case kConfigPageEvents: return std::unique_ptr<ConfigPage>(new EventsPage);
    case kConfigPageAudio: return std::unique_ptr<ConfigPage>(new AudioPage);
    default: return nullptr;
  }
}

bool IsConfigPageShown(ConfigPageSlot slot, const BaseStation& record) {
  switch (slot) {
    case kConfigPageSummary:
    case kConfigPageVentora:
    case kConfigPageInternet:
    case kConfigPageNetwork:
    case kConfigPagePortMapping:
    case kConfigPageAccessControl:
    case kConfigPageAuthentication:
      return true;
    case kConfigPageDialIn: return (record.hw01 & kHardwareNoModem) == 0;
    // WDS needs the capability code, not a hardware bit.
    case kConfigPageWDS: return record.HasCapability(FourCC("WDS-"));
    // Any nonzero "auPr" shows the Music tab.
    case kConfigPageAudio: return record.auPr != 0;
    // SNMP and Events fall through to here, so their page objects are made but never become tabs.
    default: return false;
  }
}

BOOL RunNetworkSecurityDialog(CWnd* parent, BaseStation& record, bool wds, const BaseStation& held) {
  // The held record goes by address, so the security dialog compares against what the station
  // holds rather than the edited values.
  return SecuritySettingsDialog::Run(parent, record, wds, &held);
}

BOOL RunBaseStationOptionsDialog(CWnd* parent, BaseStation& record) {
  return BaseStationOptionsDialog::Run(parent, record);
}

BOOL RunResetOptionsDialog(CWnd* parent, BaseStation& record) { return ResetOptionsDialog::Run(parent, record); }

BOOL RunServiceBrowserDialog(CWnd* parent, int portEntry, uint32_t* outAddress) {
  // The rows of the public-port list and the browser's service types share
  // their order.
  int type = portEntry;
  // Run takes the type through a pointer, so it gets a local copy and nothing it does to that
  // value reaches the caller's portEntry.
  return GatherwellPortMappingDialog::Run(parent, &type, outAddress);
}
