// The Internet sub-pages that only address the station: Ethernet, a WDS
// remote's link to its main station, and a wireless client.
#include <cstring>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/InternetSubPages.h"
#include "admin-utility/app/WDSPage.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/SettingRefusals.h"
#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// Only the Ethernet set names the DHCP client ID label and field; the WDS and wireless sets list
// just the first eight controls.
const AddressingControls kEthernetAddressing{IDC_ETH_CONFIGURE,     IDC_ETH_ADDRESS,      IDC_ETH_MASK,
                                             IDC_ETH_ROUTER,        IDC_ETH_DNS1,         IDC_ETH_DNS2,
                                             IDC_ETH_SUPPLIED_DNS1, IDC_ETH_SUPPLIED_DNS2, IDC_ETH_CLIENT_ID_LABEL,
                                             IDC_ETH_CLIENT_ID};
const AddressingControls kWDSAddressing{IDC_WDSI_CONFIGURE, IDC_WDSI_ADDRESS, IDC_WDSI_MASK,
                                        IDC_WDSI_ROUTER,    IDC_WDSI_DNS1,    IDC_WDSI_DNS2,
                                        IDC_WDSI_SUPPLIED_DNS1, IDC_WDSI_SUPPLIED_DNS2};
const AddressingControls kWirelessAddressing{IDC_WLI_CONFIGURE, IDC_WLI_ADDRESS, IDC_WLI_MASK,
                                             IDC_WLI_ROUTER,    IDC_WLI_DNS1,    IDC_WLI_DNS2,
                                             IDC_WLI_SUPPLIED_DNS1, IDC_WLI_SUPPLIED_DNS2};

// 17 characters: six pairs of hex digits and the five colons between them.
constexpr int kMacLimit = 17;  // "00:16:CB:0A:0B:0C"
// A row far below any combo index, loaded in place of the port-speed row while the WAN port is
// switched off.
constexpr int kNoChoice = -1000;

}  // namespace

// ---------------------------------------------------------------------------
// Ethernet

EthernetPage::EthernetPage() : ConfigPage(IDD_ETHERNET_PAGE) {
  BindControl(CBN_SELCHANGE, IDC_ETH_CONFIGURE, [this] { OnConfigureChange(); });
}

BOOL EthernetPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  return TRUE;
}

void EthernetPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  kEthernetAddressing.Load(m_hWnd, r);
  // Loaded after kEthernetAddressing.Load has set the configure box, pairing its shown row with
  // the record's waCV.
  m_configure.Load(GetComboSelection(m_hWnd, IDC_ETH_CONFIGURE), r.waCV);
  SetDlgItemTextUtf8(m_hWnd, IDC_ETH_DOMAIN, r.waDN);
  SetDlgItemTextUtf8(m_hWnd, IDC_ETH_CLIENT_ID, r.waDC);
  // The port-speed box and its label are shown only with the "SDuW" capability and enabled only
  // while the port is not switched off, which shows row 0.
  const bool speeds = r.HasCapability(FourCC("SDuW"));
  const bool disabled = IsWanPortDisabled(r.waSD);
  if (speeds) SetComboSelection(m_hWnd, IDC_ETH_PORT, disabled ? 0 : WanPortSpeedIndex(r.waSD));
  for (int id : {IDC_ETH_PORT, IDC_ETH_PORT_LABEL}) {
    ShowDlgItem(m_hWnd, id, speeds);
    EnableDlgItem(m_hWnd, id, speeds && !disabled);
  }
  // A port switched off keeps its value whatever the box shows.
  m_portSpeed.Load(disabled ? kNoChoice : GetComboSelection(m_hWnd, IDC_ETH_PORT), r.waSD & 0xF);
  OnConfigureChange();
}

void EthernetPage::OnConfigureChange() { kEthernetAddressing.ShowMode(m_hWnd); }

BOOL EthernetPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  const bool keepKind = KeepsConnectionKind(*this);
  if (!keepKind) r.waIn = kWanInterfaceEthernet;
  kEthernetAddressing.Store(m_hWnd, r);
  // Only with keepKind does the kept configure choice decide waCV, after kEthernetAddressing.Store
  // has run.
  if (keepKind) r.waCV = m_configure.Save(GetComboSelection(m_hWnd, IDC_ETH_CONFIGURE), r.waCV);
  // The client ID is read only while DHCP is the shown mode; otherwise waDC keeps the record's
  // value.
  if (kEthernetAddressing.UsesDHCP(m_hWnd)) r.waDC = GetDlgItemTextUtf8(m_hWnd, IDC_ETH_CLIENT_ID);
  r.waDN = GetDlgItemTextUtf8(m_hWnd, IDC_ETH_DOMAIN);
  // A port switched off leaves waSD untouched.
  if (!IsWanPortDisabled(r.waSD)) {
    const int row = GetComboSelection(m_hWnd, IDC_ETH_PORT);
    const uint32_t low = m_portSpeed.Save(row, WithWanPortSpeed(0, row) & 0xF);
    // Only the low four bits change: waSD 0x35 with a new low value 2 becomes 0x32.
    r.waSD = (r.waSD & ~0xFu) | low;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// WDS remote

WDSInternetPage::WDSInternetPage() : ConfigPage(IDD_WDS_INTERNET_PAGE) {
  BindControl(CBN_SELCHANGE, IDC_WDSI_CONFIGURE, [this] { OnConfigureChange(); });
  BindControl(EN_CHANGE, IDC_WDSI_MAC, [this] { OnMacChange(); });
  BindCommand(IDC_WDSI_CLIENTS, [this] { OnClientsClick(); });
}

BOOL WDSInternetPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  // The MAC field is subclassed into m_mac so its text can be capped at kMacLimit characters.
  m_mac.SubclassDlgItem(IDC_WDSI_MAC, m_hWnd);
  m_mac.SetLengthLimit(kMacLimit);
  return TRUE;
}

void WDSInternetPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  // Filling is not typing: the WDS tab fills its own fields from the record.
  const BYTE sync = m_syncEnabled;
  m_syncEnabled = 0;
  std::string mac;
  // Only a remote's first list entry is shown as its main station; any other station shows a blank
  // field.
  if ((r.wdFl & kWdsFlagRemote) != 0 && !r.wdLs.empty()) mac = MacAddressText(r.wdLs.front().mac);
  SetDlgItemTextUtf8(m_hWnd, IDC_WDSI_MAC, mac);
  SetDlgItemCheck(m_hWnd, IDC_WDSI_CLIENTS, (r.wdFl & kWdsFlagClients) != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_syncEnabled = sync;
  // The key is the pair of shown MAC text and clients check state, read back after filling so
  // Untouched compares like with like.
  m_link.Load({GetDlgItemText(IDC_WDSI_MAC), GetDlgItemCheck(m_hWnd, IDC_WDSI_CLIENTS)}, 0);
  kWDSAddressing.Load(m_hWnd, r);
  m_configure.Load(GetComboSelection(m_hWnd, IDC_WDSI_CONFIGURE), r.waCV);
  OnConfigureChange();
}

void WDSInternetPage::OnConfigureChange() { kWDSAddressing.ShowMode(m_hWnd); }

BOOL WDSInternetPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const std::string text = GetDlgItemTextUtf8(m_hWnd, IDC_WDSI_MAC);
  uint8_t mac[6];
  if (!text.empty()) {
    // Typed text that names no station is never the station's own.
    if (!ParseMacAddressField(text, mac)) return RefuseWith(IDS_WDS_NO_MAIN, IDC_WDSI_MAC);
    // A parsable MAC passes here with no further rule check.
    return TRUE;
  }
  // No main station: refused unless the station is a remote without one.
  BaseStation stored = *m_record;
  // The copy is set up as a remote with an empty list, so the Internet rules judge exactly the
  // state a blank field stands for.
  stored.wdFl |= kWdsFlagRemote;
  stored.wdLs.clear();
  const RefusedSetting refused =
      FirstRefusedOnInternetSubPage(kSubPageWDS, stored, StationHolds(), WindowOffersAolKinds());
  return refused ? RefuseSetting(refused, stored, IDC_WDSI_MAC) : TRUE;
}

BOOL WDSInternetPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  const bool keepKind = KeepsConnectionKind(*this);
  // A remote's link as the record has it stays while the page shows it as
  // it was filled (a list or flags the page cannot show included).
  if (!keepKind || !m_link.Untouched({GetDlgItemText(IDC_WDSI_MAC), GetDlgItemCheck(m_hWnd, IDC_WDSI_CLIENTS)})) {
    // Without its main station's ID a remote cannot be stored.
    MacListEntry main{};
    // Returns FALSE before anything in the record has changed when the field does not parse as a
    // MAC.
    if (!ParseMacAddressField(GetDlgItemTextUtf8(m_hWnd, IDC_WDSI_MAC), main.mac)) return FALSE;
    // The existing main entry is split from the other peers, which go into the new list unchanged.
    const WdsPeers old = SplitWdsList(r.wdFl, r.wdLs);
    if (old.hasMain && std::memcmp(old.main.mac, main.mac, 6) == 0) main = old.main;  // its description stays
    // A relay stays a relay with its own peers: this page knows only the link
    // to the main station.
    const bool relay = WdsRoleFromFlags(r.wdFl) == kWdsRelay;
    const bool clients = GetDlgItemCheck(m_hWnd, IDC_WDSI_CLIENTS) == BST_CHECKED;
    r.wdLs = ComposeWdsList(true, relay ? kWdsRelay : kWdsRemote, main, old.peers);
    // List and flags are both rebuilt as remote or relay, with the clients box as shown.
    r.wdFl = WdsFlags(true, relay ? kWdsRelay : kWdsRemote, clients);
  }
  if (!keepKind) r.waIn = kWanInterfaceEthernet;
  kWDSAddressing.Store(m_hWnd, r);
  // Only with keepKind does the kept configure choice decide waCV, after kWDSAddressing.Store has
  // run.
  if (keepKind) r.waCV = m_configure.Save(GetComboSelection(m_hWnd, IDC_WDSI_CONFIGURE), r.waCV);
  return TRUE;
}

void WDSInternetPage::OnMacChange() {
  // Does nothing while the page is being filled, without a record or without the "WDS-"
  // capability; otherwise any shown WDS page mirrors the typed main station.
  if (!IsSyncEnabled() || m_record == nullptr || !m_record->HasCapability(FourCC("WDS-"))) return;
  if (WDSPage* wds = FindShownPage<WDSPage>(*this, kConfigPageWDS)) wds->MirrorMainStation(GetDlgItemText(IDC_WDSI_MAC));
}

void WDSInternetPage::OnClientsClick() {
  // Same guards as OnMacChange; the WDS page mirrors the clients box instead.
  if (!IsSyncEnabled() || m_record == nullptr || !m_record->HasCapability(FourCC("WDS-"))) return;
  if (WDSPage* wds = FindShownPage<WDSPage>(*this, kConfigPageWDS))
    wds->MirrorClients(GetDlgItemCheck(m_hWnd, IDC_WDSI_CLIENTS) == BST_CHECKED);
}

// ---------------------------------------------------------------------------
// Wireless client

WirelessInternetPage::WirelessInternetPage() : ConfigPage(IDD_WIRELESS_INTERNET_PAGE) {
  BindControl(CBN_SELCHANGE, IDC_WLI_CONFIGURE, [this] { OnConfigureChange(); });
}

void WirelessInternetPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  kWirelessAddressing.Load(m_hWnd, *m_record);
  // Loaded after kWirelessAddressing.Load has set the configure box, pairing its row with the
  // record's waCV.
  m_configure.Load(GetComboSelection(m_hWnd, IDC_WLI_CONFIGURE), m_record->waCV);
  OnConfigureChange();
}

void WirelessInternetPage::OnConfigureChange() { kWirelessAddressing.ShowMode(m_hWnd); }

BOOL WirelessInternetPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const bool keepKind = KeepsConnectionKind(*this);
  if (!keepKind) m_record->waIn = kWanInterfaceEthernet;
  kWirelessAddressing.Store(m_hWnd, *m_record);
  // Only with keepKind does the kept configure choice override waCV after the addressing is
  // stored.
  if (keepKind) m_record->waCV = m_configure.Save(GetComboSelection(m_hWnd, IDC_WLI_CONFIGURE), m_record->waCV);
  return TRUE;
}
