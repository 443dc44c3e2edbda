/*
 * Moves settings between the connection tabs' controls and the station record, where an address of
 * 0 means unset: IP fields show it blank, text fields say it is not available. The modem country
 * box arrives with "N:Name" rows; Build strips them to names once and records two maps, box entry
 * to table row and table row to box entry, which Select and SelectedRow then use.
 * AddressingControls holds one sub-page's control IDs, so the Ethernet, WDS and wireless pages
 * load, show and store their waCV and address fields through the same code.
 */
#include "admin-utility/app/ConnectionControls.h"

#include <commctrl.h>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "framework/Controls.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {
constexpr int kConfigureManually = 0;
constexpr int kConfigureDHCP = 1;
constexpr size_t kCountryTableRows = 38;
}  // namespace

void ShowRecordAddress(HWND page, int id, uint32_t address) {
  // A nonzero address is shown; 0 clears the field instead of showing an address of all zeros.
  if (address != 0)
    SetDlgItemIPAddress(page, id, address);
  else if (HWND control = ::GetDlgItem(page, id))
    SendMessageW(control, IPM_CLEARADDRESS, 0, 0);
}

uint32_t ReadRecordAddress(HWND page, int id) { return GetDlgItemIPAddress(page, id); }

void ShowRecordAddressText(HWND page, int id, uint32_t address) {
  // An address the station did not report is said so, never left blank.
  if (address == 0)
    ::SetDlgItemTextW(page, id, fw::LoadResString(IDS_NOT_AVAILABLE).c_str());
  else
    SetDlgItemTextUtf8(page, id, FormatIPv4Address(RecordAddressToNetwork(address)));
}

// ---------------------------------------------------------------------------
// Modem countries

void ModemCountryList::Build(HWND page, int comboId, int32_t modemKind) {
  m_indexToRow.clear();
  // Each table row starts without an entry; only parsed rows fill it.
  m_rowToIndex.assign(kCountryTableRows, -1);
  CComboBox combo(::GetDlgItem(page, comboId));
  if (combo.m_hWnd == nullptr) return;
  const int entries = combo.GetCount();
  // GetCount is read on every pass because deleting an entry shifts later ones down; after a
  // delete the index stays put and the next entry is read at the same place.
  for (int index = 0; index < combo.GetCount();) {
    int row = -1;
    std::u16string name;
    if (!ParseModemCountryEntry(fw::ToU16(combo.GetLBText(index)), entries, &row, &name)) {
      // An entry that does not parse keeps its text and maps to -1, so the two lists stay aligned
      // index for index.
      m_indexToRow.push_back(-1);
      ++index;
      continue;
    }
    if (row == kCountryRowNotForKinds1And4 && IsModemKindWithoutRow30(modemKind)) {
      DeleteComboString(page, comboId, index);
      continue;
    }
    ReplaceComboString(page, comboId, index, fw::ToWide(name));
    m_indexToRow.push_back(row);
    // Rows beyond the table get no reverse entry.
    if (row >= 0 && static_cast<size_t>(row) < m_rowToIndex.size()) m_rowToIndex[row] = index;
    ++index;
  }
}

void ModemCountryList::Select(HWND page, int comboId, uint32_t tableRow) const {
  // A row outside the table, such as 40, or one without an entry gives -1, and entry 0 is
  // selected.
  int index = tableRow < m_rowToIndex.size() ? m_rowToIndex[tableRow] : -1;
  SetComboSelection(page, comboId, index >= 0 ? index : 0);
}

int ModemCountryList::SelectedRow(HWND page, int comboId) const {
  const int index = GetComboSelection(page, comboId);
  // No selection gives -1 as well.
  return index >= 0 && index < EntryCount() ? m_indexToRow[index] : -1;
}

// ---------------------------------------------------------------------------
// Addressing

void AddressingControls::Load(HWND page, const BaseStation& r) const {
  SetComboSelection(page, configure, (r.waCV & kWanConfigManual) != 0 ? kConfigureManually : kConfigureDHCP);
  ShowRecordAddress(page, address, r.waIP);
  ShowRecordAddress(page, mask, r.waSM);
  ShowRecordAddress(page, router, r.waRA);
  ShowRecordAddress(page, dns1, r.waD1);
  ShowRecordAddress(page, dns2, r.waD2);
  // The servers DHCP supplied stand on one line: none at all is said once,
  // a second that is missing leaves the first alone.
  if (r.waC1 == 0 && r.waC2 == 0) {
    ::SetDlgItemTextW(page, suppliedDns1, fw::LoadResString(IDS_VALUE_NONE).c_str());
    ::SetDlgItemTextW(page, suppliedDns2, L"");
  } else {
    // With waC1 0 and waC2 set, waC2 takes the first line and the second stays empty.
    ShowRecordAddressText(page, suppliedDns1, r.waC1 != 0 ? r.waC1 : r.waC2);
    if (r.waC1 != 0 && r.waC2 != 0)
      ShowRecordAddressText(page, suppliedDns2, r.waC2);
    else
      ::SetDlgItemTextW(page, suppliedDns2, L"");
  }
}

bool AddressingControls::UsesDHCP(HWND page) const { return GetComboSelection(page, configure) == kConfigureDHCP; }

void AddressingControls::ShowMode(HWND page) const {
  const bool dhcp = UsesDHCP(page);
  // The DNS fields stay enabled in both modes because Store reads them either way.
  for (int id : {address, mask, router}) EnableDlgItem(page, id, !dhcp);
  // The shared label always toggles; client ID entries left at 0 on pages without that row are
  // skipped.
  for (int id : {suppliedDns1, suppliedDns2, static_cast<int>(IDC_SUPPLIED_DNS_LABEL), clientIdLabel, clientId})
    if (id != 0) ShowDlgItem(page, id, dhcp);
}

void AddressingControls::Store(HWND page, BaseStation& r) const {
  if (UsesDHCP(page)) {
    // Under DHCP the manual addresses already in the record are left as they were.
    r.waCV = kWanConfigDHCP;
  } else {
    r.waCV = kWanConfigManual;
    r.waIP = ReadRecordAddress(page, address);
    r.waSM = ReadRecordAddress(page, mask);
    r.waRA = ReadRecordAddress(page, router);
  }
  r.waD1 = ReadRecordAddress(page, dns1);
  r.waD2 = ReadRecordAddress(page, dns2);
}
