/*
 * Edits one port mapping in a modal dialog that holds references to the record and to the whole
 * mapping list, so both must outlive it. OnInitDialog shows the network's first three parts as
 * fixed text and, when editing, the host's last byte and both ports. OnBrowse can fill the last
 * byte from a browsed service. OnOK reads the public port, the host byte and the private port in
 * that order, refuses a public port another entry already uses, and only then writes m_entry.
 * RunAdd and RunEdit copy the entry out only on IDOK.
 */
#include "admin-utility/app/EditPortMappingDialog.h"

#include <cwchar>

#include "admin-utility/app/ConfigPages.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

// Entry i here must match entry i of both port combos, since ShowPort selects by position.
const uint16_t EditPortMappingDialog::kKnownPorts[6] = {548, 21, 3031, 22, 69, 80};

namespace {

// Part n (0 to 3) of an address as the record holds it, first part highest.
uint32_t Part(uint32_t address, int n) { return (address >> (8 * (3 - n))) & 0xFF; }

}  // namespace

EditPortMappingDialog::EditPortMappingDialog(CWnd* parent, const PortMappingEntry& entry, const BaseStation& record,
                                             const std::vector<PortMappingEntry>& list, int index)
    : CDialog(IDD_EDIT_PORT_MAPPING, parent),
      m_entry(entry),
      m_record(record),
      m_list(list),
      m_index(index),
      m_editing(index >= 0) {
  BindCommand(IDC_PM_BROWSE, [this] { OnBrowse(); });
}

BOOL EditPortMappingDialog::RunAdd(CWnd* parent, const BaseStation& record,
                                   const std::vector<PortMappingEntry>& list, PortMappingEntry& out) {
  // Index -1 makes m_editing false, so the host's network comes from dhBg.
  EditPortMappingDialog dialog(parent, PortMappingEntry{0, 0, 0}, record, list, -1);
  if (dialog.DoModal() != IDOK) return FALSE;
  out = dialog.Entry();
  return TRUE;
}

BOOL EditPortMappingDialog::RunEdit(CWnd* parent, PortMappingEntry& entry, const BaseStation& record,
                                    const std::vector<PortMappingEntry>& list, int index) {
  EditPortMappingDialog dialog(parent, entry, record, list, index);
  if (dialog.DoModal() != IDOK) return FALSE;
  entry = dialog.Entry();
  return TRUE;
}

void EditPortMappingDialog::ShowPort(int id, uint16_t port) {
  for (int i = 0; i < 6; ++i) {
    if (kKnownPorts[i] == port) {
      SetComboSelection(m_hWnd, id, i);
      return;
    }
  }
  // A port not in the list is written as plain text into the combo.
  SetDlgItemText(id, fw::FormatString(L"%u", static_cast<unsigned>(port)));
}

// A new host is one of the DHCP network's; an edited mapping keeps the
// network its host is on, so that what the list showed is what OK writes
// (a host outside the DHCP network included).
uint32_t EditPortMappingDialog::Network() const {
  // The low byte is masked off; for example 0x0A000102 gives 0x0A000100, shown as the prefix
  // "10.0.1.".
  return (m_editing ? m_entry.address : m_record.dhBg) & 0xFFFFFF00u;
}

BOOL EditPortMappingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_editing) SetWindowText(fw::LoadResString(IDS_ADD_PORT_MAPPING_TITLE));
  const uint32_t base = Network();
  SetDlgItemText(IDC_PM_PREFIX, fw::FormatString(L"%u.%u.%u.", Part(base, 0), Part(base, 1), Part(base, 2)));
  if (m_editing) {
    SetDlgItemNumber(m_hWnd, IDC_PM_LAST_BYTE, static_cast<long>(m_entry.address & 0xFF));
    ShowPort(IDC_PM_PUBLIC_PORT, m_entry.publicPort);
    ShowPort(IDC_PM_PRIVATE_PORT, m_entry.privatePort);
  }
  return TRUE;
}

void EditPortMappingDialog::OnBrowse() {
  uint32_t address = 0;
  // The public port combo's selection is passed as the service index; only the last byte of the
  // found address is kept, and the network stays.
  if (RunServiceBrowserDialog(this, GetComboSelection(m_hWnd, IDC_PM_PUBLIC_PORT), &address))
    SetDlgItemNumber(m_hWnd, IDC_PM_LAST_BYTE, static_cast<long>(Part(address, 3)));
}

bool EditPortMappingDialog::ReadPort(int id, uint16_t* port) const {
  // "548 - OrbelShare Server (AFP)" or a number typed by the user: the
  // number at the start counts.
  const std::wstring text = GetDlgItemText(id);
  const wchar_t* start = text.c_str();
  while (*start == L' ') ++start;
  // Requiring a digit first keeps wcstoul from taking a sign or an empty text; "548 - ..." reads
  // as 548.
  if (*start < L'0' || *start > L'9') return false;
  wchar_t* end = nullptr;
  const unsigned long value = std::wcstoul(start, &end, 10);
  // Zero and anything above 65535 are refused; an overflowing number comes back as ULONG_MAX and
  // is refused too.
  if (value < 1 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

void EditPortMappingDialog::Refuse(UINT messageId, int id) {
  ErrorDialog::ShowMessage(messageId);
  FocusDlgItem(m_hWnd, id);
}

void EditPortMappingDialog::OnOK() {
  // In the order the fields stand, each refusal naming its field.
  long last = 0;
  uint16_t publicPort = 0, privatePort = 0;
  if (!ReadPort(IDC_PM_PUBLIC_PORT, &publicPort)) return Refuse(IDS_PM_PUBLIC_PORT_INVALID, IDC_PM_PUBLIC_PORT);
  // Host bytes 0 and 255 are refused.
  if (!ReadDlgItemWholeNumber(m_hWnd, IDC_PM_LAST_BYTE, &last) || last < 1 || last > 254)
    return Refuse(IDS_PM_HOST_INVALID, IDC_PM_LAST_BYTE);
  if (!ReadPort(IDC_PM_PRIVATE_PORT, &privatePort)) return Refuse(IDS_PM_PRIVATE_PORT_INVALID, IDC_PM_PRIVATE_PORT);
  for (size_t i = 0; i < m_list.size(); ++i) {
    // The entry being edited is skipped, so keeping its own public port is allowed; for a new
    // entry m_index is -1 and nothing is skipped.
    if (static_cast<int>(i) != m_index && m_list[i].publicPort == publicPort) {
      return Refuse(IDS_PUBLIC_PORT_TAKEN, IDC_PM_PUBLIC_PORT);
    }
  }
  m_entry.address = Network() | static_cast<uint32_t>(last);
  m_entry.publicPort = publicPort;
  m_entry.privatePort = privatePort;
  CDialog::OnOK();
}
