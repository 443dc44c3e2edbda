// Where the configuration window's pages come from. A new tab is one line in
// CreateConfigPage; a dialog that a page opens is one line below.
#include "admin-utility/app/ConfigPages.h"

#include "admin-utility/app/SummaryPage.h"
#include "admin-utility/app/VentoraPage.h"
#include "basestation/core/BaseStation.h"

namespace {
constexpr uint32_t kHardwareNoModem = 1;  // "hw01" bit value 1
}

std::unique_ptr<ConfigPage> CreateConfigPage(ConfigPageSlot slot) {
  switch (slot) {
    case kConfigPageSummary: return std::unique_ptr<ConfigPage>(new SummaryPage);
    case kConfigPageVentora: return std::unique_ptr<ConfigPage>(new VentoraPage);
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
    case kConfigPageWDS: return record.HasCapability(FourCC("WDS-"));
    case kConfigPageAudio: return record.auPr != 0;
    default: return false;
  }
}

BOOL RunNetworkSecurityDialog(CWnd*, BaseStation&, bool) { return FALSE; }

BOOL RunBaseStationOptionsDialog(CWnd*, BaseStation&) { return FALSE; }

BOOL RunResetOptionsDialog(CWnd*, BaseStation&) { return FALSE; }

BOOL RunServiceBrowserDialog(CWnd*, int, uint32_t*) { return FALSE; }
