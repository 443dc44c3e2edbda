/*
 * A modal dialog that edits one address-and-sides entry. Run starts it blank for a new entry, and
 * Edit starts it from an existing one. Either copies m_entry back to the caller only when DoModal
 * returns IDOK. OnOK refuses a blank address and otherwise rewrites the entry's address and its
 * WAN and LAN bits.
 */
#include "admin-utility/app/SNMPIPAccessDialog.h"

#include <commctrl.h>

#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "resources/admin-utility/resource.h"

SNMPIPAccessDialog::SNMPIPAccessDialog(CWnd* parent, const SNMPAccessEntry& entry, bool editing)
    : CDialog(IDD_SNMP_ACCESS, parent), m_entry(entry), m_editing(editing) {}

BOOL SNMPIPAccessDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_editing) {
    SetDlgItemIPAddress(m_hWnd, IDC_SNMP_ENTRY_ADDRESS, m_entry.address);
    SetDlgItemCheck(m_hWnd, IDC_SNMP_ENTRY_WAN, (m_entry.access & kSNMPAccessWAN) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemCheck(m_hWnd, IDC_SNMP_ENTRY_LAN, (m_entry.access & kSNMPAccessLAN) ? BST_CHECKED : BST_UNCHECKED);
  }
  return TRUE;
}

void SNMPIPAccessDialog::OnOK() {
  // IPM_ISBLANK is nonzero when every field of the address control is empty; the dialog then stays
  // open with the address focused.
  if (::SendDlgItemMessageW(m_hWnd, IDC_SNMP_ENTRY_ADDRESS, IPM_ISBLANK, 0, 0) != 0) {
    ErrorDialog::ShowMessage(IDS_FIELDS_INVALID);
    FocusDlgItem(m_hWnd, IDC_SNMP_ENTRY_ADDRESS);
    return;
  }
  m_entry.address = GetDlgItemIPAddress(m_hWnd, IDC_SNMP_ENTRY_ADDRESS);
  // Only the WAN and LAN bits are replaced; any other bits of access carried in the edited entry
  // pass through unchanged.
  m_entry.access = (m_entry.access & ~uint32_t(kSNMPAccessWAN | kSNMPAccessLAN)) |
                   (GetDlgItemCheck(m_hWnd, IDC_SNMP_ENTRY_WAN) == BST_CHECKED ? uint32_t(kSNMPAccessWAN) : 0u) |
                   (GetDlgItemCheck(m_hWnd, IDC_SNMP_ENTRY_LAN) == BST_CHECKED ? uint32_t(kSNMPAccessLAN) : 0u);
  CDialog::OnOK();
}

BOOL SNMPIPAccessDialog::Run(CWnd* parent, SNMPAccessEntry& out) {
  // Not editing, so OnInitDialog leaves the controls as the dialog resource creates them.
  SNMPIPAccessDialog dialog(parent, SNMPAccessEntry{0, 0}, false);
  if (dialog.DoModal() != IDOK) return FALSE;
  out = dialog.Entry();
  return TRUE;
}

BOOL SNMPIPAccessDialog::Edit(CWnd* parent, SNMPAccessEntry& entry) {
  SNMPIPAccessDialog dialog(parent, entry, true);
  if (dialog.DoModal() != IDOK) return FALSE;
  entry = dialog.Entry();
  return TRUE;
}
