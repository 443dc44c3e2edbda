/*
 * Lets the user build a private DHCP range from a prefix row, a third byte and a client count, and
 * shows the station's address and the clients' first and last addresses as the controls change.
 * The constructor binds each control's change to RefreshText, which does nothing until
 * OnInitDialog has filled the controls. OnOK checks both numbers and then stores base and count.
 * Run copies them out only when the dialog ends with OK.
 */
#include "admin-utility/app/PrivateAddressingDialog.h"

#include <cwchar>
#include <string>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// The three prefixes of the range list, as the record holds addresses.
const uint32_t kPrefixes[3] = {0x0A000000, 0xAC100000, 0xC0A80000};  // 10.0, 172.16, 192.168

// Replaces the lowest byte. Example: a base ending in 0 with last 2 gives the host ending in 2.
uint32_t WithLastPart(uint32_t address, uint32_t last) { return (address & 0xFFFFFF00) | last; }

// The record's byte order is converted to network order before the address is formatted.
std::string AddressText(uint32_t address) { return FormatIPv4Address(RecordAddressToNetwork(address)); }

}  // namespace

PrivateAddressingDialog::PrivateAddressingDialog(CWnd* parent, uint32_t base, uint32_t count)
    : CDialog(IDD_PRIVATE_ADDRESSING, parent), m_base(base), m_count(count), m_ownPrefix(0), m_ready(false) {
  BindControl(CBN_SELCHANGE, IDC_PA_RANGE, [this] { RefreshText(); });
  BindControl(EN_CHANGE, IDC_PA_THIRD_BYTE, [this] { RefreshText(); });
  BindControl(EN_CHANGE, IDC_PA_COUNT, [this] { RefreshText(); });
}

BOOL PrivateAddressingDialog::Run(CWnd* parent, uint32_t& base, uint32_t& count) {
  PrivateAddressingDialog dialog(parent, base, count);
  if (dialog.DoModal() != IDOK) return FALSE;
  base = dialog.Base();
  count = dialog.Count();
  return TRUE;
}

uint32_t PrivateAddressingDialog::BaseFor(int range, uint32_t third) const {
  // Row 3 means the station's own prefix only when one was found. Any other row outside 0–2, such
  // as -1 for no selection, falls back to row 0.
  if (range == kOwnPrefixRow && m_ownPrefix != 0) return m_ownPrefix | (third << 8);
  if (range < 0 || range > 2) range = 0;
  return kPrefixes[range] | (third << 8);
}

BOOL PrivateAddressingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Keeps the top two bytes, the part that the prefix rows stand for.
  const uint32_t prefix = m_base & 0xFFFF0000;
  int range = -1;
  for (int i = 0; i < 3; ++i)
    if (kPrefixes[i] == prefix) range = i;
  // A station may share its address over a network that begins otherwise
  // (10.5, 172.20): the list offers that beginning too, so that the dialog
  // shows what the station has and OK without a change keeps it.
  if (range < 0 && prefix != 0) {
    m_ownPrefix = prefix;
    const std::wstring text = fw::FormatString(L"%u.%u", prefix >> 24, (prefix >> 16) & 0xFF);
    SendDlgItemMessageW(m_hWnd, IDC_PA_RANGE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    range = kOwnPrefixRow;
  }
  SetComboSelection(m_hWnd, IDC_PA_RANGE, range < 0 ? 0 : range);
  SetDlgItemNumber(m_hWnd, IDC_PA_THIRD_BYTE, static_cast<long>((m_base >> 8) & 0xFF));
  // The field shows the number of clients, which is one less than m_count.
  SetDlgItemNumber(m_hWnd, IDC_PA_COUNT, static_cast<long>(m_count) - 1);
  // Set before RefreshText runs, because filling the edit fields sends change notifications, and
  // those are ignored until this point.
  m_ready = true;
  RefreshText();
  return TRUE;
}

void PrivateAddressingDialog::RefreshText() {
  if (!m_ready) return;
  long third = 0;
  if (!ReadDlgItemWholeNumber(m_hWnd, IDC_PA_THIRD_BYTE, &third) || third < 0 || third > 255) third = 0;
  const uint32_t base = BaseFor(GetComboSelection(m_hWnd, IDC_PA_RANGE), static_cast<uint32_t>(third));
  // Example: a field value of 9 gives n = 10, so clients run from .2 to .10. A value outside 3–254
  // is shown as 254.
  long n = ReadDlgItemNumber(m_hWnd, IDC_PA_COUNT) + 1;
  if (n < 3 || n > 254) n = 254;
  const std::string station = AddressText(WithLastPart(base, 1));
  const std::string first = AddressText(WithLastPart(base, 2));
  const std::string last = AddressText(WithLastPart(base, static_cast<uint32_t>(n)));
  SetDlgItemText(IDC_PA_TEXT, fw::FormatResString(IDS_PRIVATE_RANGE_TEXT, station.c_str(), first.c_str(), last.c_str()));
}

void PrivateAddressingDialog::OnOK() {
  long third = 0;
  if (!ReadDlgItemWholeNumber(m_hWnd, IDC_PA_THIRD_BYTE, &third) || third < 0 || third > 255) {
    ErrorDialog::ShowMessage(IDS_THIRD_BYTE_INVALID);
    FocusDlgItem(m_hWnd, IDC_PA_THIRD_BYTE);
    return;
  }
  long clients = 0;
  // Accepts 2 to 253 clients, so the range's last host byte stays within 3–254.
  if (!ReadDlgItemWholeNumber(m_hWnd, IDC_PA_COUNT, &clients) || clients + 1 < 3 || clients + 1 > 254) {
    ErrorDialog::ShowMessage(IDS_CLIENT_COUNT_INVALID);
    FocusDlgItem(m_hWnd, IDC_PA_COUNT);
    return;
  }
  m_base = BaseFor(GetComboSelection(m_hWnd, IDC_PA_RANGE), static_cast<uint32_t>(third));
  m_count = static_cast<uint32_t>(clients + 1);
  CDialog::OnOK();
}
