#pragma once
// The configuration window's pages: which ones exist, which a station shows
// as tabs, and the dialogs of other pages that the window's own pages open.
//
// Adding a tab: write the page class (a ConfigPage), then in ConfigPages.cpp
// return it from CreateConfigPage for its slot. The window creates every
// page object when it is made, hands each the edited record, and adds the
// shown ones to its sheet in slot order; until a slot has a page the window
// simply leaves it out. Other pages reach a page with
// ConfigDialog::GetPage(slot) and a dynamic_cast to its class.
#include <windows.h>

#include <cstdint>
#include <memory>

class BaseStation;
class CWnd;
class ConfigPage;

// The window's pages, in tab order. The SNMP and event-log pages are made
// with the window but never shown.
enum ConfigPageSlot : int {
  kConfigPageSummary,
  kConfigPageVentora,
  kConfigPageInternet,
  kConfigPageNetwork,
  kConfigPagePortMapping,
  kConfigPageAccessControl,
  kConfigPageAuthentication,
  kConfigPageSNMP,
  kConfigPageDialIn,
  kConfigPageWDS,
  kConfigPageEvents,
  kConfigPageAudio,
  kConfigPageCount
};

// The page object of a slot, or nullptr while the program has none.
std::unique_ptr<ConfigPage> CreateConfigPage(ConfigPageSlot slot);

// Whether the slot's page is a tab for this record: the first seven always;
// Dial-In when the station has a modem ("hw01" bit value 1 clear); WDS with
// the capability "WDS-"; Music when "auPr" is set; SNMP and events never.
bool IsConfigPageShown(ConfigPageSlot slot, const BaseStation& record);

// Dialogs that pages of this window open but that belong to other pages'
// work. Each runs modally over `parent` on the window's edited record; each
// answers FALSE, changing nothing, while the program has no such dialog.
//   the network security dialog (wireless security of the Ventora page;
//   `wds`: the station takes part in a WDS; `held`: what the station holds);
BOOL RunNetworkSecurityDialog(CWnd* parent, BaseStation& record, bool wds, const BaseStation& held);
//   the base-station options dialog of the Ventora page;
BOOL RunBaseStationOptionsDialog(CWnd* parent, BaseStation& record);
//   the reset-options dialog shown when a reset station with profiles opens;
BOOL RunResetOptionsDialog(CWnd* parent, BaseStation& record);
//   the DNS-SD service browser of the port-mapping dialog: `portEntry` is
//   the row of the public-port list chosen; on TRUE `outAddress` holds the
//   chosen service's IPv4 address as the record keeps addresses.
BOOL RunServiceBrowserDialog(CWnd* parent, int portEntry, uint32_t* outAddress);
