/*
 * Fills the read-only summary tab from the record the window edits, turning each raw field into a
 * resource string whenever the window calls UpdatePageFromBaseStation. OnSetActive first has the
 * window save and refill every page, unless a refill is already running, so the summary reflects
 * what the other pages hold. The model picture is an icon the page owns: SetPicture swaps it into
 * the static control and frees the previous one, and the destructor frees the last. The Internet
 * connection text is read from the Internet page's combo box, not from the record.
 */
#include "admin-utility/app/SummaryPage.h"

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/lib/PrinterEntries.h"
#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Resources.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// The model pictures are drawn at 128 x 82 (96 DPI).
constexpr int kPictureWidth = 128;
// Both sizes are scaled to the window's DPI in SetPicture, so at 144 DPI the icon is loaded at 192
// x 123.
constexpr int kPictureHeight = 82;

// The Internet page's "Connect using:" list.
constexpr int kInternetConnectionList = 1012;

// The raSt value for a radio turned off; every wireless row then reads "disabled".
constexpr uint32_t kRadioOff = 3;

}  // namespace

// m_reloadFlag starts at 1, so OnSetActive asks for no reload until the window clears it with
// SetReloadFlag(false).
SummaryPage::SummaryPage() : ConfigPage(IDD_SUMMARY_PAGE), m_reloadFlag(1), m_picture(nullptr) {
  BindCommand(IDC_SUM_UPGRADE, [this] { OnUpgrade(); });
}

SummaryPage::~SummaryPage() {
  // The last icon handed to the picture control is still owned here.
  if (m_picture != nullptr) DestroyIcon(m_picture);
}

BOOL SummaryPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  // Kept so UpdatePageFromBaseStation can put the label back after a record that showed "Power:"
  // instead.
  m_printersLabel = GetDlgItemText(IDC_SUM_PRINTERS_LABEL);
  return TRUE;
}

BOOL SummaryPage::OnSetActive() {
  BOOL result = ConfigPage::OnSetActive();
  // A page that refuses to save keeps the user on it, at the field to fix:
  // the summary would show what is not in the record.
  if (!m_reloadFlag && !SaveAndReloadWindow()) return FALSE;
  // Reached when no reload was needed or the reload succeeded.
  return result;
}

StatusCode SummaryPage::OnUpgrade() {
  ConfigDialog* window = FindConfigDialog();
  if (window == nullptr) {
    // Without the configuration window there is nothing to upload with.
    ErrorDialog::ShowError(IDS_ACCESS_FAILED, kGenericErr);
    return kGenericErr;
  }
  window->OnUploadDefaultSoftware();
  return kNoErr;
}

void SummaryPage::SetPicture(UINT iconId) {
  HICON icon = nullptr;
  if (iconId != 0)
    icon = static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                         fw::ScaleForWindow(m_hWnd, kPictureWidth),
                                         fw::ScaleForWindow(m_hWnd, kPictureHeight), 0));
  // An iconId of 0 sends a null icon, which clears the picture.
  SendDlgItemMessageW(m_hWnd, IDC_SUM_PICTURE, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  // The control does not destroy the icons it is given.
  if (m_picture != nullptr) DestroyIcon(m_picture);
  m_picture = icon;
}

std::wstring SummaryPage::ConnectionText() const {
  ConfigDialog* window = FindConfigDialog();
  ConfigPage* internet = window != nullptr && window->IsPageShown(kConfigPageInternet)
                             ? window->GetPage(kConfigPageInternet)
                             : nullptr;
  // An empty result (Internet page not shown, not yet created, list missing or nothing selected)
  // makes the caller show "not available".
  if (internet == nullptr || internet->m_hWnd == nullptr) return std::wstring();
  HWND list = internet->GetDlgItem(kInternetConnectionList);
  if (list == nullptr) return std::wstring();
  const int selected = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
  return selected < 0 ? std::wstring() : CComboBox(list).GetLBText(selected);
}

void SummaryPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  const std::wstring notConfigured = fw::LoadResString(IDS_NOT_CONFIGURED);
  const std::wstring disabled = fw::LoadResString(IDS_DISABLED);
  // What the station does not report (or a file cannot know) is said in a
  // word: a blank value reads as a fault of the window.
  const std::wstring notAvailable = fw::LoadResString(IDS_NOT_AVAILABLE);
  auto set = [this](int id, const std::wstring& text) { SetDlgItemText(id, text); };
  auto show = [this](int id, bool on) { ShowDlgItem(m_hWnd, id, on); };

  UINT picture = 0, model = 0;
  // syAP 0 gets a picture but no model name, and 2 a model name but no picture; any value not
  // listed leaves both 0, so the picture is cleared and the model reads "not available".
  switch (r.syAP) {
    case 0: picture = IDI_MODEL_DRAVONE; break;
    case 1: picture = IDI_MODEL_ZOLT; model = IDS_MODEL_ZOLT; break;
    case 2: model = IDS_MODEL_QUORRA; break;
    case 3: picture = IDI_MODEL_DRAVONE; model = IDS_MODEL_DRAVONE; break;
    case 102: picture = IDI_MODEL_CORVANE; model = IDS_MODEL_CORVANE; break;
    default: break;
  }
  SetPicture(picture);
  set(IDC_SUM_MODEL, model != 0 ? fw::LoadResString(model) : notAvailable);

  const bool radioOff = r.raSt == kRadioOff;
  set(IDC_SUM_NAME, r.syNm.empty() ? notConfigured : fw::Utf8ToWide(r.syNm));
  set(IDC_SUM_NETWORK, radioOff ? disabled : r.raNm.empty() ? notConfigured : fw::Utf8ToWide(r.raNm));

  // A nonzero m_modified is taken as a record read from a file rather than from a live station.
  const bool fromFile = r.m_modified != 0;
  if (fromFile) {
    // The version the file was saved with, when it holds one; no station
    // to upgrade.
    set(IDC_SUM_FIRMWARE, r.syVs.empty() ? notAvailable : fw::Utf8ToWide(r.syVs));
    EnableDlgItem(m_hWnd, IDC_SUM_UPGRADE, FALSE);
  } else {
    set(IDC_SUM_FIRMWARE, fw::Utf8ToWide(r.syVs));
    uint8_t older = 0;
    // Upgrade is offered only when the firmware check succeeds and reports the station's version
    // as older.
    EnableDlgItem(m_hWnd, IDC_SUM_UPGRADE, CheckMinimumFirmwareVersion(r, &older) == kNoErr && older);
  }

  set(IDC_SUM_MODE, fw::LoadResString(r.raSt == 1 ? IDS_MODE_JOIN : radioOff ? IDS_DISABLED : IDS_MODE_CREATE));
  set(IDC_SUM_CHANNEL, radioOff ? disabled
                       : r.raCh == 0 ? fw::LoadResString(IDS_AUTOMATIC)
                                     : fw::FormatString(L"%d", static_cast<int>(r.raCh)));

  UINT security = 0;
  // raWM 0 to 2 name their security directly; every other value is a WPA kind, WPA2 only with the
  // "AES-" capability and a raWM other than 3, and enterprise whenever raEA is nonzero.
  switch (r.raWM) {
    case 0: security = IDS_SECURITY_NONE; break;
    case 1: security = IDS_SECURITY_WEP_40; break;
    case 2: security = IDS_SECURITY_WEP_128; break;
    default: {
      const bool wpa2 = r.HasCapability(FourCC("AES-")) && r.raWM != 3;
      if (r.raEA != 0)
        security = wpa2 ? IDS_SECURITY_WPA2_ENTERPRISE : IDS_SECURITY_WPA_ENTERPRISE;
      else
        security = wpa2 ? IDS_SECURITY_WPA2_PERSONAL : IDS_SECURITY_WPA_PERSONAL;
      break;
    }
  }
  set(IDC_SUM_SECURITY, radioOff ? disabled : fw::LoadResString(security));

  // Only all four low bits of waSD set (value 0xF) count as the port being off; 0x7, for example,
  // still shows the connection and address.
  if (r.HasCapability(FourCC("DisE")) && (r.waSD & 0xF) == 0xF) {
    const std::wstring off = fw::LoadResString(IDS_WAN_PORT_DISABLED);
    set(IDC_SUM_CONNECTION, off);
    set(IDC_SUM_WAN_ADDRESS, off);
  } else {
    const std::wstring connection = ConnectionText();
    set(IDC_SUM_CONNECTION, connection.empty() ? notAvailable : connection);
    // syAP 2 shows the LAN address in place of the WAN one; an address of 0 reads "not
    // configured".
    const uint32_t address = r.syAP == 2 ? r.laIP : r.waIP;
    set(IDC_SUM_WAN_ADDRESS, address == 0 ? notConfigured : fw::Utf8ToWide(FormatIPv4Address(RecordAddressToNetwork(address))));
  }

  // Antenna, then power or printers. A record from a file knows neither.
  bool antennaRow = false, printersRow = false;
  std::wstring antenna, printers;
  // Bit value 2 of hw01 means there is an antenna row, and bit value 4 chooses external over
  // internal.
  if (r.hw01 & 2) {
    antennaRow = true;
    antenna = radioOff ? disabled : fw::LoadResString((r.hw01 & 4) ? IDS_ANTENNA_EXTERNAL : IDS_ANTENNA_INTERNAL);
  } else if (r.syAP == 0) {
    antennaRow = printersRow = true;
    antenna = printers = notConfigured;
  }
  std::wstring printersLabel = m_printersLabel;
  // With the "POE-" capability and isAC 0 the printers row becomes a power row, relabelled.
  if (r.HasCapability(FourCC("POE-")) && r.isAC == 0) {
    printersLabel = fw::LoadResString(IDS_POWER_LABEL);
    printers = fw::LoadResString(IDS_POWER_ETHERNET);
    printersRow = true;
  } else if (r.HasCapability(FourCC("USB-"))) {
    std::wstring listed;
    if (!r.HasCapability(FourCC("RePr"))) {
      listed = fw::Utf8ToWide(r.prnI);
    } else if (r.prnR.size() == 1) {
      if (PrinterPresent(r.prnR[0])) listed = fw::Utf8ToWide(PrinterName(r.prnR[0]));
    } else {
      int number = 0;
      for (const PrinterEntry& entry : r.prnR) {
        if (!PrinterPresent(entry)) continue;
        if (!listed.empty()) listed += L"\n";
        listed += fw::FormatResString(IDS_PRINTER_LINE, ++number, fw::Utf8ToWide(PrinterName(entry)).c_str(),
                                      PrinterPort(entry));
      }
    }
    // A new configuration says "(not configured)", a station with none
    // attached "None".
    if (!(r.syAP == 0 && listed.empty())) printers = listed.empty() ? fw::LoadResString(IDS_VALUE_NONE) : listed;
    printersRow = true;
  }
  // The file case overrides whatever the antenna and printer branches chose, even for rows a file
  // cannot know.
  if (fromFile) antenna = printers = notAvailable;
  set(IDC_SUM_ANTENNA, antenna);
  set(IDC_SUM_PRINTERS_LABEL, printersLabel);
  set(IDC_SUM_PRINTERS, printers);
  // Rows that none of the branches turned on are hidden, label and value together.
  show(IDC_SUM_ANTENNA_LABEL, antennaRow);
  show(IDC_SUM_ANTENNA, antennaRow);
  show(IDC_SUM_PRINTERS_LABEL, printersRow);
  show(IDC_SUM_PRINTERS, printersRow);
}
