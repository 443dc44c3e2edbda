/*
 * Runs the Network tab, which chooses between bridging, sharing one address by NAT, and handing
 * out a range of addresses. It also holds the DHCP lease, message, LDAP name and a default host.
 * Filling reads the record into the controls and snapshots what was loaded: the addressing choice,
 * four addresses, the lease text and unit, and the message and LDAP texts as stored and as shown.
 * Storing compares the controls with those snapshots, so untouched values go back exactly as
 * loaded rather than as displayed. Validating stores into a copy of the record and checks only
 * what differs from what the station already had.
 */
#include "admin-utility/app/NetworkPage.h"

#include <commctrl.h>

#include <cwctype>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/ConnectionControls.h"
#include "admin-utility/app/PortMappingPage.h"
#include "admin-utility/app/PrivateAddressingDialog.h"
#include "admin-utility/lib/NetworkSettings.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

constexpr uint32_t kRadioClient = 1;              // raSt: the station joins another network
constexpr uint32_t kFixedAddress = 0x0A000101;    // 10.0.1.1
constexpr uint32_t kFixedMask = 0xFFFFFF00;       // 255.255.255.0
constexpr uint32_t kFixedRangeBegin = 0x0A000102; // 10.0.1.2
constexpr uint32_t kFixedRangeEnd = 0x0A0001C8;   // 10.0.1.200
constexpr long kDefaultHostByte = 253;

// Enabled only while addresses are distributed (see RefreshEnabling).
const int kDistributeControls[] = {IDC_NET_SHARE_LABEL, IDC_NET_SHARE_ADDRESS, IDC_NET_SHARE_RANGE,
                                   IDC_NET_LEASE_LABEL, IDC_NET_LEASE,         IDC_NET_LEASE_UNIT,
                                   IDC_NET_MESSAGE_LABEL, IDC_NET_MESSAGE,     IDC_NET_LDAP_LABEL,
                                   IDC_NET_LDAP};
// Enabled only in range mode, that is, while distributing without sharing one address.
const int kRangeControls[] = {IDC_NET_BEGIN_LABEL, IDC_NET_RANGE_BEGIN, IDC_NET_END_LABEL, IDC_NET_RANGE_END};
// Enabled only with the "NDeH" capability while distributing by NAT.
const int kDefaultHostControls[] = {IDC_NET_DEFAULT_HOST, IDC_NET_HOST_PREFIX, IDC_NET_HOST_BYTE};

// The Default Host line's first three parts of an address on the network:
// "%u.%u.%u.".
std::wstring HostPrefixText(uint32_t address) {
  // For example, 0x0A000102 gives "10.0.1."; the host byte edit supplies the last part.
  return fw::FormatString(L"%u.%u.%u.", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF);
}

}  // namespace

// m_loadedLeaseUnit starts at -1, which matches no unit row, so LeaseUntouched stays false until
// the page has been filled.
NetworkPage::NetworkPage()
    : ConfigPage(IDD_NETWORK_PAGE),
      m_rangeSetAside(false),
      m_setAsideRange{kRange10, kDefaultRangeBase, kDefaultRangeCount, 0, 0, std::wstring()},
      m_rangeBase(kDefaultRangeBase),
      m_rangeCount(kDefaultRangeCount),
      m_rangeRow(kRange10),
      m_leaseUnit(kLeaseSeconds),
      m_loadedLease(0),
      m_loadedLeaseUnit(-1),
      m_filling(false) {
  // These zeroed snapshots stand until UpdatePageFromBaseStation takes real ones.
  m_loadedAddressing = Addressing{false, false, -1, 0, 0, 0, 0};
  for (uint32_t& a : m_loadedAddresses) a = 0;
  BindCommand(IDC_NET_DISTRIBUTE, [this] { OnDistributeClick(); });
  // Both sharing radio buttons run the same handler, which reads the checks rather than which
  // button was clicked.
  BindCommand(IDC_NET_SHARE_ADDRESS, [this] { OnShareClick(); });
  BindCommand(IDC_NET_SHARE_RANGE, [this] { OnShareClick(); });
  BindControl(CBN_SELCHANGE, IDC_NET_LEASE_UNIT, [this] { OnLeaseUnitChange(); });
  BindControl(CBN_EDITCHANGE, IDC_NET_LEASE_UNIT, [this] { OnLeaseUnitChange(); });
  BindControl(CBN_SELCHANGE, IDC_NET_RANGE_LIST, [this] { OnRangeChange(); });
}

BOOL NetworkPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  // The subclassed edits cap typing at kTextLimit; longer stored texts are covered by the stored
  // and shown snapshots taken while filling.
  m_message.SubclassDlgItem(IDC_NET_MESSAGE, m_hWnd);
  m_message.SetLengthLimit(kTextLimit);
  m_ldap.SubclassDlgItem(IDC_NET_LDAP, m_hWnd);
  m_ldap.SetLengthLimit(kTextLimit);
  return TRUE;
}

bool NetworkPage::Distributing() const { return GetDlgItemCheck(m_hWnd, IDC_NET_DISTRIBUTE) == BST_CHECKED; }

bool NetworkPage::RangeMode() const {
  return Distributing() && GetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS) != BST_CHECKED;
}

// ---------------------------------------------------------------------------
// Filling

void NetworkPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  m_filling = true;
  m_rangeSetAside = false;
  // A wireless client (raSt 1) shows distribution unchecked and disabled, whatever raDS holds. The
  // disabled box later makes UpdateBaseStationFromPage store nothing.
  const bool client = r.raSt == kRadioClient;
  const bool distribute = r.raDS != 0 && !client;
  SetDlgItemCheck(m_hWnd, IDC_NET_DISTRIBUTE, distribute ? BST_CHECKED : BST_UNCHECKED);
  EnableDlgItem(m_hWnd, IDC_NET_DISTRIBUTE, !client);
  // Without distribution the share-one-address button is checked anyway, so turning distribution
  // on starts in NAT mode.
  const bool nat = !distribute || r.raNA != 0;
  SetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS, nat ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemCheck(m_hWnd, IDC_NET_SHARE_RANGE, nat ? BST_UNCHECKED : BST_CHECKED);

  const uint32_t base = r.dhBg & 0xFFFFFF00u;
  ShowRecordAddress(m_hWnd, IDC_NET_RANGE_BEGIN, r.dhBg);
  ShowRecordAddress(m_hWnd, IDC_NET_RANGE_END, r.dhEn);
  m_rangeCount = RangeCountFor(r.dhBg, r.dhEn);
  // The range row and base are set only with "NPrA", and a base of 0 becomes kDefaultRangeBase.
  // Without the capability, earlier values stay.
  if (r.HasCapability(FourCC("NPrA"))) {
    m_rangeRow = RangeRowFor(base, m_rangeCount);
    m_rangeBase = base != 0 ? base : kDefaultRangeBase;
    SetComboSelection(m_hWnd, IDC_NET_RANGE_LIST, m_rangeRow);
  }

  // The lease is shown in the unit LeaseUnitFor picks, divided and truncated. The exact seconds
  // and the shown text are kept, so an unedited lease is written back unrounded.
  m_leaseUnit = LeaseUnitFor(r.dhLe);
  SetDlgItemNumber(m_hWnd, IDC_NET_LEASE, static_cast<long>(r.dhLe / LeaseUnitFactor(m_leaseUnit)));
  SetComboSelection(m_hWnd, IDC_NET_LEASE_UNIT, m_leaseUnit);
  m_loadedLease = r.dhLe;
  m_loadedLeaseText = GetDlgItemText(IDC_NET_LEASE);
  m_loadedLeaseUnit = m_leaseUnit;

  m_message.SetWindowText(fw::Utf8ToWide(r.dhMg));
  // Without "dh95" the LDAP row is hidden, but its text is still filled and snapshotted.
  const bool ldap = r.HasCapability(FourCC("dh95"));
  ShowDlgItem(m_hWnd, IDC_NET_LDAP_LABEL, ldap);
  ShowDlgItem(m_hWnd, IDC_NET_LDAP, ldap);
  m_ldap.SetWindowText(fw::Utf8ToWide(r.dh95));
  // The edits hold fewer characters than a station may store: a longer
  // text shows cut, and is written back whole unless the user edits it.
  m_loadedMessage = r.dhMg;
  m_loadedMessageShown = m_message.GetWindowText();
  m_loadedLdap = r.dh95;
  m_loadedLdapShown = m_ldap.GetWindowText();

  SetDlgItemText(IDC_NET_HOST_PREFIX, HostPrefixText(r.dhBg));
  // Only the low byte of nDMZ is shown. A byte of 0 leaves the box unchecked and shows
  // kDefaultHostByte in the byte edit.
  const uint32_t hostByte = r.nDMZ & 0xFF;
  SetDlgItemCheck(m_hWnd, IDC_NET_DEFAULT_HOST,
                  r.HasCapability(FourCC("NDeH")) && hostByte != 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemNumber(m_hWnd, IDC_NET_HOST_BYTE, hostByte != 0 ? static_cast<long>(hostByte) : kDefaultHostByte);
  const std::pair<int, int> sharing(GetDlgItemCheck(m_hWnd, IDC_NET_DISTRIBUTE),
                                    GetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS));
  // The kept choices for raWB, raNA and nDMZ are keyed to the controls as just filled, with the
  // record's values behind them.
  m_bridge.Load(sharing, r.raWB);
  m_nat.Load(sharing, r.raNA);
  m_defaultHost.Load(DefaultHostShown(), r.nDMZ);
  // Taken after every control is set, so an unchanged page compares equal when it is stored.
  m_loadedAddressing = CurrentAddressing();
  m_loadedAddresses[0] = r.laIP;
  m_loadedAddresses[1] = r.laSM;
  m_loadedAddresses[2] = r.dhBg;
  m_loadedAddresses[3] = r.dhEn;
  const ConfigDialog* window = FindConfigDialog();
  // m_stationHas is taken on the first fill and on any fill that is not the dialog refilling its
  // edits. A refill therefore keeps the station's values from before.
  if (!m_stationHas.known || window == nullptr || !window->IsRefillingEdits())
    m_stationHas = StationHas{true, r.raDS, r.raNA, r.laIP, r.dhBg, r.dhEn, r.dhLe, r.nDMZ};
  // true also brings the Port Mapping tab in line.
  RefreshEnabling(true);
  m_filling = false;
}

// The network is the record's, so that a new range moves the default host
// into it.
NetworkPage::HostShown NetworkPage::DefaultHostShown() const {
  // Reads m_record without a check; both callers have already returned when it is null.
  return HostShown(GetDlgItemCheck(m_hWnd, IDC_NET_DISTRIBUTE), GetDlgItemCheck(m_hWnd, IDC_NET_DEFAULT_HOST),
                   GetDlgItemText(IDC_NET_HOST_BYTE), m_record->dhBg & 0xFFFFFF00u);
}

NetworkPage::Addressing NetworkPage::CurrentAddressing() const {
  // Compared as a whole with m_loadedAddressing: a change to either check, the range row, base,
  // count or either edited address counts as a new choice.
  return Addressing{Distributing(),
                    GetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS) == BST_CHECKED,
                    m_rangeRow,
                    m_rangeBase,
                    m_rangeCount,
                    ReadRecordAddress(m_hWnd, IDC_NET_RANGE_BEGIN),
                    ReadRecordAddress(m_hWnd, IDC_NET_RANGE_END)};
}

// ---------------------------------------------------------------------------
// Enabling

void NetworkPage::RefreshEnabling(bool portMapping) {
  if (m_hWnd == nullptr) return;
  const bool distribute = Distributing();
  const bool range = RangeMode();
  const bool hasRanges = m_record != nullptr && m_record->HasCapability(FourCC("NPrA"));
  const bool hasDefaultHost = m_record != nullptr && m_record->HasCapability(FourCC("NDeH"));
  for (int id : kDistributeControls) EnableDlgItem(m_hWnd, id, distribute);
  for (int id : kRangeControls) EnableDlgItem(m_hWnd, id, range);
  // The range list applies only in NAT mode with "NPrA"; the begin and end edits apply only in
  // range mode.
  EnableDlgItem(m_hWnd, IDC_NET_RANGE_LIST, distribute && !range && hasRanges);
  for (int id : kDefaultHostControls) EnableDlgItem(m_hWnd, id, hasDefaultHost && distribute && !range);
  UpdateExplanation();
  // Clicks on the sharing buttons pass false. They cannot change whether addresses are
  // distributed, so the Port Mapping tab is left as it is.
  if (!portMapping) return;
  // Port mappings are editable only while addresses are distributed.
  ConfigDialog* window = FindConfigDialog();
  ConfigPage* ports = window != nullptr ? window->GetPage(kConfigPagePortMapping) : nullptr;
  if (ports != nullptr) ports->SetSyncEnabled(distribute ? TRUE : FALSE);
}

void NetworkPage::UpdateExplanation() {
  if (m_hWnd == nullptr) return;
  UINT text = 0;
  // A disabled distribute box, as for a wireless client, shows no explanation.
  if (IsDlgItemEnabled(m_hWnd, IDC_NET_DISTRIBUTE)) {
    if (!Distributing())
      text = IDS_NET_EXPLAIN_BRIDGE;
    else if (GetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS) == BST_CHECKED)
      text = IDS_NET_EXPLAIN_NAT;
    else
      text = IDS_NET_EXPLAIN_RANGE;
  }
  SetDlgItemText(IDC_NET_EXPLANATION, text != 0 ? fw::LoadResString(text) : std::wstring());
}

void NetworkPage::OnDistributeClick() {
  FollowSharingChoice();
  RefreshEnabling(true);
}

void NetworkPage::OnShareClick() {
  FollowSharingChoice();
  RefreshEnabling(false);
}

void NetworkPage::FollowSharingChoice() {
  const bool nat = Distributing() && GetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS) == BST_CHECKED;
  const bool stationSharesOne = m_loadedAddressing.distribute && m_loadedAddressing.nat;
  if (nat && !m_rangeSetAside && !stationSharesOne && !IsPrivateAddress(m_rangeBase)) {
    m_setAsideRange = RangeChoice{m_rangeRow,
                                  m_rangeBase,
                                  m_rangeCount,
                                  ReadRecordAddress(m_hWnd, IDC_NET_RANGE_BEGIN),
                                  ReadRecordAddress(m_hWnd, IDC_NET_RANGE_END),
                                  GetDlgItemText(IDC_NET_HOST_PREFIX)};
    m_rangeSetAside = true;
    m_rangeRow = kRange10;
    m_rangeBase = kDefaultRangeBase;
    m_rangeCount = kDefaultRangeCount;
    // As a choice of the range list shows it.
    ShowRecordAddress(m_hWnd, IDC_NET_RANGE_BEGIN, m_rangeBase + 2);
    ShowRecordAddress(m_hWnd, IDC_NET_RANGE_END, m_rangeBase + m_rangeCount);
    SetDlgItemText(IDC_NET_HOST_PREFIX, HostPrefixText(m_rangeBase));
  } else if (!nat && m_rangeSetAside) {
    m_rangeRow = m_setAsideRange.row;
    m_rangeBase = m_setAsideRange.base;
    m_rangeCount = m_setAsideRange.count;
    ShowRecordAddress(m_hWnd, IDC_NET_RANGE_BEGIN, m_setAsideRange.begin);
    ShowRecordAddress(m_hWnd, IDC_NET_RANGE_END, m_setAsideRange.end);
    SetDlgItemText(IDC_NET_HOST_PREFIX, m_setAsideRange.hostPrefix);
    m_rangeSetAside = false;
  } else {
    // Nothing changed, so the range list is left alone.
    return;
  }
  SetComboSelection(m_hWnd, IDC_NET_RANGE_LIST, m_rangeRow);
}

void NetworkPage::OnLeaseUnitChange() {
  const int unit = GetComboSelection(m_hWnd, IDC_NET_LEASE_UNIT);
  // No selection, or the unit already in use, does nothing.
  if (unit < 0 || unit == m_leaseUnit) return;
  const long value = ReadDlgItemNumber(m_hWnd, IDC_NET_LEASE);
  // Values at or below 0 convert as 0, and the result is capped at 0x7FFFFFFF so that it fits the
  // long the edit shows.
  const uint32_t converted = ConvertLease(value > 0 ? static_cast<uint32_t>(value) : 0, m_leaseUnit, unit);
  SetDlgItemNumber(m_hWnd, IDC_NET_LEASE, static_cast<long>(converted > 0x7FFFFFFF ? 0x7FFFFFFF : converted));
  m_leaseUnit = unit;
}

void NetworkPage::OnRangeChange() {
  const int row = GetComboSelection(m_hWnd, IDC_NET_RANGE_LIST);
  uint32_t base = m_rangeBase, count = m_rangeCount;
  // Custom opens the private addressing dialog with the current base and count. Cancelling puts
  // the previous row back and changes nothing.
  if (row == kRangeCustom) {
    if (!PrivateAddressingDialog::Run(this, base, count)) {
      SetComboSelection(m_hWnd, IDC_NET_RANGE_LIST, m_rangeRow);
      return;
    }
  } else {
    base = RangeBaseOfRow(row);
    // Every fixed row uses the default count.
    count = kDefaultRangeCount;
  }
  m_rangeBase = base;
  m_rangeCount = count;
  m_rangeSetAside = false;  // the user's own choice now
  // The edits follow base + 2 and base + count, which is what storing in NAT mode writes.
  SetDlgItemIPAddress(m_hWnd, IDC_NET_RANGE_BEGIN, base + 2);
  SetDlgItemIPAddress(m_hWnd, IDC_NET_RANGE_END, base + count);
  m_rangeRow = row;
  NotifyConfigurationChanged();
}

// ---------------------------------------------------------------------------
// Storing and checking

bool NetworkPage::LeaseSeconds(uint32_t* seconds) const {
  const std::wstring text = GetDlgItemText(IDC_NET_LEASE);
  // Empty text or any non-digit character counts as no number.
  if (text.empty()) return false;
  uint64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    // Past 32 bits the number only has to stay past them.
    if (value <= 0xFFFFFFFFu) value = value * 10 + static_cast<uint64_t>(c - L'0');
  }
  // Any result past 32 bits, after the unit factor, is stored as 0xFFFFFFFF seconds.
  value *= LeaseUnitFactor(m_leaseUnit);
  *seconds = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
  return true;
}

bool NetworkPage::LeaseUntouched() const {
  // True only when neither the unit nor the exact text has changed since filling.
  return m_leaseUnit == m_loadedLeaseUnit && GetDlgItemText(IDC_NET_LEASE) == m_loadedLeaseText;
}

BOOL NetworkPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  // A wireless client shows its distribution off and unchangeable: what the
  // station keeps for the day it makes its own network again is left alone.
  if (!IsDlgItemEnabled(m_hWnd, IDC_NET_DISTRIBUTE)) return TRUE;
  const bool distribute = Distributing();
  const bool nat = distribute && GetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS) == BST_CHECKED;
  const std::pair<int, int> sharing(GetDlgItemCheck(m_hWnd, IDC_NET_DISTRIBUTE),
                                    GetDlgItemCheck(m_hWnd, IDC_NET_SHARE_ADDRESS));
  // raWB and raNA go through the kept choices, so while the two sharing checks are as filled, the
  // record's own values come back.
  r.raDS = distribute ? 1 : 0;
  r.raWB = m_bridge.Save(sharing, distribute ? 0 : 1);
  r.raNA = m_nat.Save(sharing, nat ? 1 : 0);
  if (nat) {
    const uint32_t base = m_rangeRow == kRangeCustom ? m_rangeBase : RangeBaseOfRow(m_rangeRow);
    r.laIP = base + 1;
    r.laSM = kFixedMask;
    r.dhBg = base + 2;
    r.dhEn = base + m_rangeCount;
  } else if (distribute) {
    // An edit that reads as 0 leaves the record's address in place.
    if (const uint32_t begin = ReadRecordAddress(m_hWnd, IDC_NET_RANGE_BEGIN)) r.dhBg = begin;
    if (const uint32_t end = ReadRecordAddress(m_hWnd, IDC_NET_RANGE_END)) r.dhEn = end;
    // The range is usually the provider's block, on no network of the
    // station's own: a station that shared a range already keeps its LAN
    // address; one just switched to sharing a range takes the usual one.
    if (!LoadedSharingRange() || r.laIP == 0 || r.laSM == 0) {
      r.laIP = kFixedAddress;
      r.laSM = kFixedMask;
    }
  } else {
    // Bridging stores the fixed 10.0.1.x address, mask and range.
    r.laIP = kFixedAddress;
    r.laSM = kFixedMask;
    r.dhBg = kFixedRangeBegin;
    r.dhEn = kFixedRangeEnd;
  }
  // When the addressing choice is unchanged, the loaded addresses are written back, replacing
  // whatever the branches above computed.
  if (CurrentAddressing() == m_loadedAddressing) {
    r.laIP = m_loadedAddresses[0];
    r.laSM = m_loadedAddresses[1];
    r.dhBg = m_loadedAddresses[2];
    r.dhEn = m_loadedAddresses[3];
  }
  if (distribute) {
    uint32_t lease = 0;
    if (LeaseUntouched())
      r.dhLe = m_loadedLease;  // 100000 s shows as 27 hours: an untouched lease is not rounded down
    else if (LeaseSeconds(&lease))
      r.dhLe = lease;
    const std::wstring message = m_message.GetWindowText();
    // Text the user did not edit goes back as stored, whole even when the edit showed it cut.
    r.dhMg = message == m_loadedMessageShown ? m_loadedMessage : fw::WideToUtf8(message);
    const std::wstring ldapName = m_ldap.GetWindowText();
    r.dh95 = ldapName == m_loadedLdapShown ? m_loadedLdap : fw::WideToUtf8(ldapName);
  }
  const bool defaultHost = distribute && GetDlgItemCheck(m_hWnd, IDC_NET_DEFAULT_HOST) == BST_CHECKED;
  const uint32_t host =
      defaultHost ? (r.dhBg & 0xFFFFFF00u) | (static_cast<uint32_t>(ReadDlgItemNumber(m_hWnd, IDC_NET_HOST_BYTE)) & 0xFF)
                  : 0;
  // Saved through the kept choice keyed to the shown default-host controls.
  r.nDMZ = m_defaultHost.Save(DefaultHostShown(), host);
  return TRUE;
}

// The station was sharing a range when filled: distribution on, NAT off.
bool NetworkPage::LoadedSharingRange() const { return m_loadedAddressing.distribute && !m_loadedAddressing.nat; }

bool NetworkPage::RangeAcceptable(const BaseStation& stored) {
  // What the station already shares was accepted when it was set: only
  // what the user changes here is checked.
  const StationHas& had = m_stationHas;
  // A range the station already shared, with none of these values changed, is accepted without
  // checks.
  const bool hadRange = had.known && had.raDS != 0 && had.raNA == 0;
  if (hadRange && stored.raDS == had.raDS && stored.raNA == had.raNA && stored.laIP == had.laIP &&
      stored.dhBg == had.dhBg && stored.dhEn == had.dhEn)
    return true;
  // Each end is flagged as kept when it equals what the station had, and CheckSharedRange receives
  // those flags.
  const bool beginKept = hadRange && stored.dhBg == had.dhBg;
  const bool endKept = hadRange && stored.dhEn == had.dhEn;
  const RefusedSetting refused = RangeRefusal(CheckSharedRange(stored.laIP, stored.dhBg, stored.dhEn, beginKept, endKept));
  if (!refused) return true;
  // Focus goes to the end edit when the refusal names dhEn, and to the begin edit otherwise.
  RefuseSetting(refused, stored, refused.code == FourCC("dhEn") ? IDC_NET_RANGE_END : IDC_NET_RANGE_BEGIN);
  return false;
}

BOOL NetworkPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  // The checks look at the page as it would be stored, without storing it:
  // a refused page leaves the record as it was.
  BaseStation stored = *m_record;
  // m_record points at the copy only for this store and is then restored. The copy carries every
  // derived value that the checks read.
  BaseStation* record = m_record;
  m_record = &stored;
  UpdateBaseStationFromPage();
  m_record = record;

  // Each check below is about a choice made now: what the station already
  // had in effect was accepted when it was set, and refusing it would stop
  // a user who changed nothing from updating the station at all.
  if (RangeMode() && !RangeAcceptable(stored)) return FALSE;
  const StationHas& had = m_stationHas;
  // The lease is checked only when distributing and the station did not distribute before, its
  // stored seconds differ, or the text or unit was edited.
  const bool leaseKept = had.known && had.raDS != 0 && stored.dhLe == had.dhLe && LeaseUntouched();
  if (Distributing() && !leaseKept) {
    uint32_t lease = 0;
    if (!LeaseSeconds(&lease)) return RefuseWith(IDS_LEASE_NOT_NUMBER, IDC_NET_LEASE);
    if (lease < kShortestLease) return RefuseWith(IDS_LEASE_TOO_SHORT, IDC_NET_LEASE);
  }
  // The host byte is checked only under NAT with "NDeH" and the box ticked, and only when nDMZ or
  // the range end differs from the station's values.
  const bool hostKept = had.known && stored.nDMZ == had.nDMZ && stored.dhEn == had.dhEn;
  if (stored.raNA != 0 && stored.HasCapability(FourCC("NDeH")) &&
      GetDlgItemCheck(m_hWnd, IDC_NET_DEFAULT_HOST) == BST_CHECKED && !hostKept) {
    long host = 0;
    const bool number = ReadDlgItemWholeNumber(m_hWnd, IDC_NET_HOST_BYTE, &host) != FALSE;
    // A value that is not a whole number, is negative, or is rejected for the stored range end is
    // refused under nDMZ at the byte edit.
    if (!number || host < 0 || !IsDefaultHostByteAcceptable(static_cast<uint32_t>(host), stored.dhEn)) {
      return RefuseSetting(RefusedSetting{SettingFault::kDefaultHostOutside, FourCC("nDMZ")}, stored,
                           IDC_NET_HOST_BYTE);
    }
  }
  return TRUE;
}
