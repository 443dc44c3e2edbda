/*
 * Fills five option pages from the configuration window's edited base station record and writes
 * their edits back into that same record. On each page, UpdatePageFromBaseStation sets the
 * controls from record fields and UpdateEnabling greys controls by their checkboxes. ValidatePage,
 * where a page has one, refuses bad input with a message and a control to focus, and
 * UpdateBaseStationFromPage writes the controls into the record. The KeptChoice members are loaded
 * with the control state and the record value when a page is filled, and get the control state
 * again when it is saved, so that a control the user left alone can give back what the station
 * sent.
 */
#include "admin-utility/app/OptionPages.h"

#include <algorithm>

#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "admin-utility/lib/PrinterEntries.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

constexpr uint32_t kRadioClient = 1;     // raSt: joined another network
constexpr uint32_t kRadioOff = 3;        // raSt: wireless interface off
constexpr uint32_t kPortSpeedMask = 0xF; // waSD: low four bits, 15 = port off
constexpr uint32_t kPortOff = 15;
constexpr uint32_t kSnmpWanOff = 1;      // snAF
constexpr uint32_t kUsbRemotePrinting = 2;
constexpr uint32_t kNatPmpOn = 1;        // naFl
constexpr uint32_t kStatusLightAlways = 1, kStatusLightFlash = 2;
// Checked in UTF-8 bytes, not characters: 32 two-byte characters make 64 bytes and are refused by
// ValidatePage, and UpdateBaseStationFromPage cuts to this limit as well.
constexpr size_t kPrinterNameLimit = 63;  // UTF-8 bytes
// The width at 96 DPI, which OnInitDialog scales and then caps at half the list's usable width.
constexpr int kPrinterColumnWidth = 224;

void Check(HWND page, int id, bool on) { SetDlgItemCheck(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND page, int id) { return GetDlgItemCheck(page, id) == BST_CHECKED; }

// Reads at most the first six bytes and leaves the rest zero when the vector is shorter, setting
// *any when one of them is nonzero. All zero gives an empty string, so the field shows no
// override. Example: {0x00, 0x1A, 0x2B} gives 00:1A:2B:00:00:00.
std::wstring FormatMac(const std::vector<uint8_t>& bytes, bool* any) {
  uint8_t mac[6] = {};
  *any = false;
  for (size_t i = 0; i < 6 && i < bytes.size(); ++i) {
    mac[i] = bytes[i];
    if (mac[i] != 0) *any = true;
  }
  if (!*any) return std::wstring();
  return fw::FormatString(L"%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

// Uses the same six-byte window as FormatMac, and an empty vector counts as all zero.
bool AnyNonZero(const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < 6 && i < bytes.size(); ++i) {
    if (bytes[i] != 0) return true;
  }
  return false;
}

}  // namespace

// ---- GeneralPage ----

GeneralPage::GeneralPage() : ConfigPage(IDD_OPTIONS_GENERAL) {
  // Ticking or clearing the port box greys or ungreys the services that depend on it.
  BindCommand(IDC_OPT_WAN_PORT, [this] { UpdateEnabling(); });
}

void GeneralPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  // Without the capability DisE the port cannot be turned off, so the box stays checked and greyed
  // whatever waSD holds.
  const bool canDisable = r.HasCapability(FourCC("DisE"));
  if (canDisable) {
    // A client or a station with its radio off shows an explanatory line and a fixed box state,
    // ignoring the stored speed.
    if (r.raSt == kRadioClient) {
      SetDlgItemText(IDC_OPT_WAN_TEXT, fw::LoadResString(IDS_WAN_PORT_CLIENT));
      Check(m_hWnd, IDC_OPT_WAN_PORT, false);
    } else if (r.raSt == kRadioOff) {
      SetDlgItemText(IDC_OPT_WAN_TEXT, fw::LoadResString(IDS_WAN_PORT_RADIO_OFF));
      Check(m_hWnd, IDC_OPT_WAN_PORT, true);
    } else {
      // Example: waSD 0x2F has low bits 15, so the box is unchecked, while 0x21 has low bits 1 and
      // the box is checked.
      Check(m_hWnd, IDC_OPT_WAN_PORT, (r.waSD & kPortSpeedMask) < kPortOff);
    }
  } else {
    Check(m_hWnd, IDC_OPT_WAN_PORT, true);
  }
  EnableDlgItem(m_hWnd, IDC_OPT_WAN_PORT, canDisable);
  EnableDlgItem(m_hWnd, IDC_OPT_WAN_TEXT, canDisable);
  // Runs after every branch above has set the box, so Load sees the box state the user actually
  // starts from, together with the speed bits.
  m_wanPort.Load(GetDlgItemCheck(m_hWnd, IDC_OPT_WAN_PORT), r.waSD & kPortSpeedMask);
  // The bit means off, so the box is checked when the bit is clear.
  Check(m_hWnd, IDC_OPT_SNMP, (r.snAF & kSnmpWanOff) == 0);
  Check(m_hWnd, IDC_OPT_REMOTE_CONFIG, r.waNM == 0);
  m_remoteConfig.Load(GetDlgItemCheck(m_hWnd, IDC_OPT_REMOTE_CONFIG), r.waNM);
  // Remote printing is shown only with the capability USB-, and not on a station that has POE-
  // while isAC is 0. The box is still set below when it is hidden.
  const bool usb = r.HasCapability(FourCC("USB-")) && !(r.HasCapability(FourCC("POE-")) && r.isAC == 0);
  ShowDlgItem(m_hWnd, IDC_OPT_REMOTE_PRINTING, usb);
  Check(m_hWnd, IDC_OPT_REMOTE_PRINTING, (r.usbF & kUsbRemotePrinting) != 0);
  m_printing.Load(GetDlgItemCheck(m_hWnd, IDC_OPT_REMOTE_PRINTING), r.usbF);
  Check(m_hWnd, IDC_OPT_NAT_PMP, (r.naFl & kNatPmpOn) != 0);
  const bool natPmp = r.HasCapability(FourCC("NPMP"));
  ShowDlgItem(m_hWnd, IDC_OPT_NAT_PMP, natPmp);
  ShowDlgItem(m_hWnd, IDC_OPT_NAT_PMP_NOTE, natPmp);
  // Runs last, because enabling reads the WAN box, which the lines above have just set.
  UpdateEnabling();
}

void GeneralPage::UpdateEnabling() {
  if (m_record == nullptr) return;
  // The services need both the port on and raNA nonzero. With raNA 0 they stay greyed even while
  // the port is checked.
  const BOOL on = Checked(m_hWnd, IDC_OPT_WAN_PORT) && m_record->raNA != 0;
  for (int id : {IDC_OPT_WAN_SERVICES_TEXT, IDC_OPT_SNMP, IDC_OPT_REMOTE_CONFIG, IDC_OPT_REMOTE_PRINTING,
                 IDC_OPT_NAT_PMP, IDC_OPT_NAT_PMP_NOTE}) {
    EnableDlgItem(m_hWnd, id, on);
  }
}

BOOL GeneralPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  // Starts from the stored speed, so a port left on keeps its stored speed.
  uint32_t speed = r.waSD & kPortSpeedMask;
  // Example: clearing the box stores 15, and checking a port stored as 15 stores 0. So waSD 0x2F
  // with the box checked gives speed 0.
  if (!Checked(m_hWnd, IDC_OPT_WAN_PORT)) {
    speed = kPortOff;
  } else if (speed == kPortOff) {
    speed = 0;  // on again: the speed is found automatically
  }
  // Only the low four bits are replaced and the upper bits of waSD pass through. The speed goes to
  // m_wanPort.Save with the current box state, the same pair Load was given.
  r.waSD = (r.waSD & ~kPortSpeedMask) | m_wanPort.Save(GetDlgItemCheck(m_hWnd, IDC_OPT_WAN_PORT), speed);
  // Flips only kSnmpWanOff and keeps every other snAF bit.
  r.snAF = Checked(m_hWnd, IDC_OPT_SNMP) ? (r.snAF & ~kSnmpWanOff) : (r.snAF | kSnmpWanOff);
  // Save gets the box state and the 0 or 1 the box implies, matching what m_remoteConfig was
  // loaded with.
  r.waNM = m_remoteConfig.Save(GetDlgItemCheck(m_hWnd, IDC_OPT_REMOTE_CONFIG), Checked(m_hWnd, IDC_OPT_REMOTE_CONFIG) ? 0 : 1);
  r.usbF = m_printing.Save(GetDlgItemCheck(m_hWnd, IDC_OPT_REMOTE_PRINTING),
                           Checked(m_hWnd, IDC_OPT_REMOTE_PRINTING) ? kUsbRemotePrinting : 0);
  // Sets or clears only the kNatPmpOn bit of naFl.
  r.naFl = Checked(m_hWnd, IDC_OPT_NAT_PMP) ? (r.naFl | kNatPmpOn) : (r.naFl & ~kNatPmpOn);
  return TRUE;
}

// ---- LoggingNTPPage ----

LoggingNTPPage::LoggingNTPPage() : ConfigPage(IDD_OPTIONS_LOGGING) {
  BindCommand(IDC_OPT_SYSLOG, [this] { UpdateEnabling(); });
  BindCommand(IDC_OPT_NTP, [this] { UpdateEnabling(); });
}

void LoggingNTPPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  // Logging counts as on when a nonzero address is stored, since 0 is what the page writes for
  // off.
  Check(m_hWnd, IDC_OPT_SYSLOG, r.slCl != 0);
  SetDlgItemIPAddress(m_hWnd, IDC_OPT_SYSLOG_ADDRESS, r.slCl);
  // slvl is used directly as the row index of the level list.
  SetComboSelection(m_hWnd, IDC_OPT_SYSLOG_LEVEL, static_cast<int>(r.slvl));
  // NTP counts as on when a server name is stored, and clearing the box stores an empty name.
  Check(m_hWnd, IDC_OPT_NTP, !r.ntSV.empty());
  SetDlgItemTextUtf8(m_hWnd, IDC_OPT_NTP_SERVER, r.ntSV);
  UpdateEnabling();
}

void LoggingNTPPage::UpdateEnabling() {
  EnableDlgItem(m_hWnd, IDC_OPT_SYSLOG_ADDRESS, Checked(m_hWnd, IDC_OPT_SYSLOG));
  EnableDlgItem(m_hWnd, IDC_OPT_NTP_SERVER, Checked(m_hWnd, IDC_OPT_NTP));
}

BOOL LoggingNTPPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  // A checked box with address 0 would be stored as 0, which reads back as logging off, so it is
  // refused with focus on the address field.
  if (Checked(m_hWnd, IDC_OPT_SYSLOG) && GetDlgItemIPAddress(m_hWnd, IDC_OPT_SYSLOG_ADDRESS) == 0)
    return RefuseWith(IDS_NO_ADDRESS, IDC_OPT_SYSLOG_ADDRESS);
  return TRUE;
}

BOOL LoggingNTPPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  // Clearing the box stores 0, which UpdatePageFromBaseStation reads as off.
  r.slCl = Checked(m_hWnd, IDC_OPT_SYSLOG) ? GetDlgItemIPAddress(m_hWnd, IDC_OPT_SYSLOG_ADDRESS) : 0;
  // A level the list does not offer stays as the station has it.
  const int level = GetComboSelection(m_hWnd, IDC_OPT_SYSLOG_LEVEL);
  if (level >= 0) r.slvl = static_cast<uint32_t>(level);
  r.ntSV = Checked(m_hWnd, IDC_OPT_NTP) ? GetDlgItemTextUtf8(m_hWnd, IDC_OPT_NTP_SERVER) : std::string();
  return TRUE;
}

// ---- StatusLEDPage ----

StatusLEDPage::StatusLEDPage() : ConfigPage(IDD_OPTIONS_STATUS_LIGHT) {}

void StatusLEDPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  // Only kStatusLightFlash selects row 1. Every other leAc value, 0 and kStatusLightAlways
  // included, shows row 0.
  SetComboSelection(m_hWnd, IDC_OPT_STATUS_LIGHT, m_record->leAc == kStatusLightFlash ? 1 : 0);
  m_light.Load(GetComboSelection(m_hWnd, IDC_OPT_STATUS_LIGHT), m_record->leAc);
}

BOOL StatusLEDPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const int row = GetComboSelection(m_hWnd, IDC_OPT_STATUS_LIGHT);
  // A greyed list stores 0 rather than the value of either row.
  if (!IsDlgItemEnabled(m_hWnd, IDC_OPT_STATUS_LIGHT))
    m_record->leAc = 0;
  else
    m_record->leAc = m_light.Save(row, row == 1 ? kStatusLightFlash : kStatusLightAlways);
  return TRUE;
}

// ---- MACAddressPage ----

bool IsValidOverrideMac(const std::string& text, uint8_t mac[6]) {
  // Needs both a parse without error and IsOverrideMacAcceptable. After a successful parse, mac
  // holds the bytes whether or not the second test passes.
  return ParseMacAddressBytes(text, mac) == kNoErr && IsOverrideMacAcceptable(mac);
}

MACAddressPage::MACAddressPage() : ConfigPage(IDD_OPTIONS_MAC) {
  BindCommand(IDC_OPT_WIRELESS_MAC, [this] { UpdateEnabling(); });
  BindCommand(IDC_OPT_WAN_MAC, [this] { UpdateEnabling(); });
}

void MACAddressPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  bool any = false;
  // FormatMac sets any, so the box is checked only when a nonzero override is stored.
  SetDlgItemText(IDC_OPT_WIRELESS_MAC_TEXT, FormatMac(m_record->raMO, &any));
  Check(m_hWnd, IDC_OPT_WIRELESS_MAC, any);
  // Load gets the box state and text as shown, plus the full raMO vector whatever its length, so
  // an untouched pair can restore those exact bytes.
  m_wireless.Load({GetDlgItemCheck(m_hWnd, IDC_OPT_WIRELESS_MAC), GetDlgItemText(IDC_OPT_WIRELESS_MAC_TEXT)},
                  m_record->raMO);
  // Reusing any is fine because FormatMac clears it before reading the WAN bytes.
  SetDlgItemText(IDC_OPT_WAN_MAC_TEXT, FormatMac(m_record->waMO, &any));
  Check(m_hWnd, IDC_OPT_WAN_MAC, any);
  m_wan.Load({GetDlgItemCheck(m_hWnd, IDC_OPT_WAN_MAC), GetDlgItemText(IDC_OPT_WAN_MAC_TEXT)}, m_record->waMO);
  UpdateEnabling();
}

void MACAddressPage::UpdateEnabling() {
  EnableDlgItem(m_hWnd, IDC_OPT_WIRELESS_MAC_TEXT, Checked(m_hWnd, IDC_OPT_WIRELESS_MAC));
  EnableDlgItem(m_hWnd, IDC_OPT_WAN_MAC_TEXT, Checked(m_hWnd, IDC_OPT_WAN_MAC));
}

BOOL MACAddressPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  // The overrides as they would be stored: one left as filled keeps the
  // bytes behind it, which the rule leaves alone where the station holds
  // them; a typed one must be an address.
  BaseStation stored = *m_record;
  // Checks run on the copy stored, so the edited record changes only in UpdateBaseStationFromPage.
  // Each table row binds a box and its field to one of the copy's vectors.
  const struct {
    int box, field;
    std::vector<uint8_t>& value;
    const KeptChoice<std::vector<uint8_t>, std::pair<int, std::wstring>>& kept;
  } overrides[] = {{IDC_OPT_WIRELESS_MAC, IDC_OPT_WIRELESS_MAC_TEXT, stored.raMO, m_wireless},
                   {IDC_OPT_WAN_MAC, IDC_OPT_WAN_MAC_TEXT, stored.waMO, m_wan}};
  for (const auto& o : overrides) {
    if (!Checked(m_hWnd, o.box)) {
      // A cleared box means no override, which is six zero bytes.
      o.value.assign(6, 0);
    } else if (o.kept.Untouched({GetDlgItemCheck(m_hWnd, o.box), GetDlgItemText(o.field)})) {
      o.value = o.kept.value;
    } else {
      uint8_t mac[6];
      // Only the text's form is checked here, and the copy as a whole is judged below.
      if (ParseMacAddressBytes(GetDlgItemTextUtf8(m_hWnd, o.field), mac) != kNoErr)
        return RefuseWith(IDS_OVERRIDE_MAC_INVALID, o.field);
      o.value.assign(mac, mac + 6);
    }
  }
  // The first refused setting wins, judged on the copy together with what the station holds.
  const RefusedSetting refused = FirstRefusedInStationOptions(stored, StationHolds());
  if (!refused) return TRUE;
  // Focus goes to the wireless field when raMO was refused, and to the WAN field otherwise.
  return RefuseSetting(refused, stored,
                       refused.code == FourCC("raMO") ? IDC_OPT_WIRELESS_MAC_TEXT : IDC_OPT_WAN_MAC_TEXT);
}

BOOL MACAddressPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  struct Override {
    int box, field;
    std::vector<uint8_t>& value;
    const KeptChoice<std::vector<uint8_t>, std::pair<int, std::wstring>>& kept;
  } overrides[] = {{IDC_OPT_WIRELESS_MAC, IDC_OPT_WIRELESS_MAC_TEXT, m_record->raMO, m_wireless},
                   {IDC_OPT_WAN_MAC, IDC_OPT_WAN_MAC_TEXT, m_record->waMO, m_wan}};
  for (Override& o : overrides) {
    // An untouched pair writes back the bytes the station sent, whatever their length.
    if (o.kept.Untouched({GetDlgItemCheck(m_hWnd, o.box), GetDlgItemText(o.field)})) {
      o.value = o.kept.value;
      continue;
    }
    uint8_t mac[6] = {};
    // A checked box whose text fails IsValidOverrideMac matches neither branch, so the record's
    // bytes stay as they were.
    if (Checked(m_hWnd, o.box) && IsValidOverrideMac(GetDlgItemTextUtf8(m_hWnd, o.field), mac)) {
      o.value.assign(mac, mac + 6);
    } else if (!Checked(m_hWnd, o.box) && AnyNonZero(o.value)) {
      // No override is six zero bytes; a value that already says so stays
      // as the station sent it.
      o.value.assign(6, 0);
    }
  }
  return TRUE;
}

// ---- USBPrinterPage ----

USBPrinterPage::USBPrinterPage() : ConfigPage(IDD_OPTIONS_PRINTERS) {
  // A double-click starts an in-place rename of the first selected row.
  BindNotify(IDC_OPT_PRINTERS, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    const int row = GetFirstSelectedListRow(m_hWnd, IDC_OPT_PRINTERS);
    if (row >= 0) ::SendDlgItemMessageW(m_hWnd, IDC_OPT_PRINTERS, LVM_EDITLABELW, row, 0);
    return 0;
  });
  BindNotify(IDC_OPT_PRINTERS, LVN_ENDLABELEDITW, [this](NMHDR* header) -> LRESULT {
    const NMLVDISPINFOW* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    // Null text means the edit was cancelled, and returning FALSE keeps the old label.
    if (info->item.pszText == nullptr) return FALSE;
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = info->item.pszText;
    ::SendDlgItemMessageW(m_hWnd, IDC_OPT_PRINTERS, LVM_SETITEMTEXTW, info->item.iItem,
                          reinterpret_cast<LPARAM>(&item));
    return TRUE;
  });
}

BOOL USBPrinterPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  HWND list = GetDlgItem(IDC_OPT_PRINTERS);
  const UINT titles[] = {IDS_PRINTER_COLUMN_NAME, IDS_PRINTER_COLUMN_KIND};
  // The columns share the list's width, leaving room for its scroll bar, so
  // that the list never scrolls sideways at any DPI.
  RECT client = {};
  ::GetClientRect(list, &client);
  // Example: at 96 DPI with a 420-pixel client area and a 17-pixel scroll bar, min(224, 201) gives
  // 201 per column.
  const int columnWidth =
      std::min<int>(fw::ScaleForWindow(m_hWnd, kPrinterColumnWidth),
                    (client.right - GetSystemMetrics(SM_CXVSCROLL)) / 2);
  for (int i = 0; i < 2; ++i) {
    std::wstring title = fw::LoadResString(titles[i]);
    // A missing column title throws out of dialog setup instead of inserting an empty column.
    if (title.empty()) throw StatusCode(kGenericErr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = columnWidth;
    column.pszText = &title[0];
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  return TRUE;
}

void USBPrinterPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  HWND list = GetDlgItem(IDC_OPT_PRINTERS);
  ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const PrinterEntry& entry : m_record->prnR) {
    // Rows are only the present entries, in prnR order. UpdateBaseStationFromPage pairs row i with
    // the i-th present entry by the same filter.
    if (!PrinterPresent(entry)) continue;
    std::wstring name = fw::Utf8ToWide(PrinterName(entry));
    std::wstring kind = fw::Utf8ToWide(PrinterKind(entry));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = &name[0];
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = &kind[0];
    ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    ++row;
  }
}

// Grows the buffer until the text plainly fits. Example: a 255-character name fills 256 slots (255
// + 1 is not below 256), so the buffer doubles to 512 and the read is repeated.
std::wstring USBPrinterPage::RowName(int row) const {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const LRESULT n = ::SendDlgItemMessageW(m_hWnd, IDC_OPT_PRINTERS, LVM_GETITEMTEXTW, row,
                                            reinterpret_cast<LPARAM>(&item));
    // n is the number of characters copied. When n + 1 reaches the buffer size the text may have
    // been cut, so the loop tries again.
    if (static_cast<size_t>(n) + 1 < buffer.size()) return std::wstring(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

BOOL USBPrinterPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const int rows = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_OPT_PRINTERS, LVM_GETITEMCOUNT, 0, 0));
  std::vector<std::wstring> names;
  for (int i = 0; i < rows; ++i) {
    names.push_back(RowName(i));
    // Every name is measured before duplicates are compared, so a name over the limit is reported
    // first.
    if (fw::WideToUtf8(names.back()).size() > kPrinterNameLimit)
      return RefuseWith(IDS_PRINTER_NAME_TOO_LONG, IDC_OPT_PRINTERS);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      // Compared without case under the user's locale, pair by pair. The first equal pair refuses
      // the page.
      if (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, names[i].c_str(), -1, names[j].c_str(), -1) ==
          CSTR_EQUAL)
        return RefuseWith(IDS_PRINTER_NAMES_SAME, IDC_OPT_PRINTERS);
    }
  }
  return TRUE;
}

BOOL USBPrinterPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const int rows = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_OPT_PRINTERS, LVM_GETITEMCOUNT, 0, 0));
  int row = 0;
  // Walks the present entries in the order the list was filled. Once the rows run out, the
  // remaining entries keep their names.
  for (PrinterEntry& entry : m_record->prnR) {
    if (!PrinterPresent(entry)) continue;
    if (row >= rows) break;
    std::wstring wide = RowName(row++);
    std::u16string name = fw::ToU16(wide);
    // Cut again before storing, in addition to the refusal in ValidatePage.
    CutTextToUtf8Limit(name, kPrinterNameLimit);
    const std::string utf8 = fw::WideToUtf8(fw::ToWide(name));
    // A name the user left alone keeps the bytes the station sent.
    if (utf8 != PrinterName(entry)) SetPrinterName(entry, utf8);
  }
  return TRUE;
}
