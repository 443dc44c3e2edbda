/*
 * Fills and runs the two closing wizard pages from the sheet's current base station. The summary
 * page fills model-specific labels and shows the name and network to be written. Only when the
 * station makes a network of its own does it also show the security and internet rows; otherwise
 * those rows are hidden and the controls below them move up. On the summary page the Next button
 * is relabelled, and leaving the page can ask one question about an extended network. The final
 * page centres three clickable pictures in a row, shows them for one product id only, and opens a
 * web page, a music player or the printers folder on a click.
 */
#include "setup-assistant/app/ResultPages.h"

#include <prsht.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "basestation/core/CBaseStation.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/WelcomePages.h"
#include "setup-assistant/app/WizardDialogs.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/ui/PageLayout.h"

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);
const int kPictureGap = 10;
const wchar_t kMusicPlayerKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Sonvia.exe";

// Loads the resource string and substitutes the argument into it; every summary label that names
// the model is built this way.
std::wstring Format(UINT id, const std::wstring& argument) {
  return fw::FormatString(fw::LoadResString(id).c_str(), argument.c_str());
}

// Any level not listed here, known or not, shows the no-security text.
UINT SecurityText(uint32_t level) {
  switch (level) {
    case kSecLevelWPA: return IDS_SECURITY_WPA;
    case kSecLevelWEP128: return IDS_SECURITY_WEP128;
    case kSecLevelWEP40: return IDS_SECURITY_WEP40;
    case kSecLevelWPA2: return IDS_SECURITY_WPA2;
    default: return IDS_SECURITY_NONE;
  }
}

// The default value of the music player's App Paths key: REG_SZ, or
// REG_EXPAND_SZ with its variables expanded.
bool MusicPlayerPath(std::wstring* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMusicPlayerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // The first query passes no buffer and only learns the type and byte size; a value smaller than
  // one wide character counts as missing.
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(wchar_t);
  // Two spare characters beyond the reported size leave room for a terminator the stored data may
  // lack; e.g. 20 bytes give 12 characters, of which 11 (22 bytes) are offered to the second
  // query.
  std::vector<wchar_t> value(size / sizeof(wchar_t) + 2, L'\0');
  if (ok) {
    DWORD got = static_cast<DWORD>((value.size() - 1) * sizeof(wchar_t));
    ok = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &got) ==
         ERROR_SUCCESS;
    // The terminator goes at the byte count actually returned, so the string ends there whether or
    // not the stored data held one.
    value[got / sizeof(wchar_t)] = L'\0';
  }
  RegCloseKey(key);
  // A value holding only a terminator counts as no player, as a failed query does.
  if (!ok || value[0] == L'\0') return false;
  if (type == REG_EXPAND_SZ) {
    // Expansion uses a fixed buffer of 32768 characters; an error (n zero) or a result needing
    // more room than that (n above the size) gives false.
    std::vector<wchar_t> expanded(32768, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(value.data(), expanded.data(), static_cast<DWORD>(expanded.size()));
    if (n == 0 || n > expanded.size()) return false;
    *path = expanded.data();
  } else {
    *path = value.data();
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------ summary

CConfirmEntireConfig::CConfirmEntireConfig(const std::wstring& node)
    : CConfigPage(IDD_CONFIRM_ENTIRE_CONFIG, node, IDS_STEP_SUMMARY, 1013) {
  // The show-passwords button opens the password dialog for the current station.
  BindCommand(IDC_SUM_SHOW_PASSWORDS, [this] { OnShowPasswords(); });
}

BOOL CConfirmEntireConfig::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  // The closing text names the button that writes: the button says so too.
  if (CConfigSheet* sheet = GetConfigSheet()) {
    if (HWND next = sheet->GetDlgItem(ID_WIZNEXT)) ::SetWindowTextW(next, fw::LoadResString(IDS_UPDATE_BUTTON).c_str());
    // Back and Next are both enabled here, whatever an earlier page left.
    sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  }
  return result;
}

RECT CConfirmEntireConfig::RectInPage(UINT id) const {
  // The control's rectangle comes in screen coordinates; mapping its two corners into the page
  // gives page client coordinates, which SetWindowPos on a child needs.
  RECT r = GetControlScreenRect(m_hWnd, id);
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void CConfirmEntireConfig::FollowTheShownRows(bool networkRowsShown) {
  if (m_hWnd == nullptr) return;
  // The places are measured on the first call, before this method has moved anything, and later
  // calls position from these template values, so hiding the rows twice never shifts the controls
  // twice.
  if (!m_layoutKnown) {
    m_buttonTop = RectInPage(IDC_SUM_SHOW_PASSWORDS).top;
    m_closingTop = RectInPage(IDC_SUM_CLOSING).top;
    // The rows' height runs from the mode label's bottom to the address label's bottom; e.g.
    // bottoms at 80 and 200 give 120, so a button whose template top is 230 goes to 110 when the
    // rows are hidden.
    m_networkRowsHeight = RectInPage(IDC_SUM_ADDRESS_LABEL).bottom - RectInPage(IDC_SUM_MODE_LABEL).bottom;
    m_layoutKnown = true;
  }
  // Without the rows of a network of its own (a join), the button and the
  // closing text follow the mode row: no gap where the rows were.
  const int shift = networkRowsShown ? 0 : m_networkRowsHeight;
  // Only the vertical place changes: each control keeps its current left and its size.
  for (const auto& place : {std::make_pair(IDC_SUM_SHOW_PASSWORDS, m_buttonTop), std::make_pair(IDC_SUM_CLOSING, m_closingTop)}) {
    const RECT r = RectInPage(place.first);
    ::SetWindowPos(GetDlgItem(place.first), nullptr, r.left, place.second - shift, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CConfirmEntireConfig::UpdatePageFromBaseStation() {
  // Without a station nothing is filled and FALSE is returned.
  if (m_pBase == nullptr) return FALSE;
  const CBaseStation& s = *m_pBase;
  const std::wstring model = ModelName(s.m_productId);
  // The sheet's header shows the bitmap for this station's model.
  if (CConfigSheet* sheet = GetConfigSheet()) sheet->SetHeaderBitmap(CConfigPage::GetModelHeader(s.m_productId));
  SetDlgItemText(IDC_SUM_INTRO, Format(IDS_SUMMARY_INTRO, model));
  SetDlgItemText(IDC_SUM_NAME_LABEL, Format(IDS_MODEL_NAME_LABEL, model));
  SetDlgItemText(IDC_SUM_MODE_LABEL, Format(IDS_MODEL_MODE_LABEL, model));
  SetDlgItemText(IDC_SUM_CLOSING, Format(IDS_SUMMARY_CLOSING, model));
  SetDlgItemText(IDC_SUM_NAME, fw::ToWide(s.m_newName));
  // A join writes the network joined as the station's network (its own
  // network name is replaced then): that is the one to confirm.
  const bool joins = s.m_clientMode && s.m_writeConfirmed && !s.m_networkToJoin.empty();
  SetDlgItemText(IDC_SUM_NETWORK_NAME, fw::ToWide(joins ? s.m_networkToJoin : s.m_networkName));
  const std::initializer_list<UINT> createRows = {
      IDC_SUM_SECURITY_LABEL, IDC_SUM_SECURITY, IDC_SUM_CONNECT_VIA_LABEL, IDC_SUM_CONNECT_VIA,
      IDC_SUM_TCPIP_LABEL,    IDC_SUM_TCPIP,    IDC_SUM_ADDRESS_LABEL,     IDC_SUM_ADDRESS};
  // In client mode the security, connection, TCP/IP and address rows are hidden and the controls
  // below them move up; only the mode text remains to set.
  if (s.m_clientMode) {
    ShowControls(m_hWnd, createRows, false);
    FollowTheShownRows(false);
    // A client station with m_wdsRemote set is described as extending a network, any other as
    // joining one.
    SetDlgItemText(IDC_SUM_MODE, fw::LoadResString(s.m_wdsRemote ? IDS_MODE_EXTEND : IDS_MODE_JOIN));
    return TRUE;
  }
  ShowControls(m_hWnd, createRows, true);
  FollowTheShownRows(true);
  SetDlgItemText(IDC_SUM_MODE, fw::LoadResString(IDS_MODE_CREATE));
  SetDlgItemText(IDC_SUM_SECURITY, fw::LoadResString(SecurityText(s.m_securityLevel)));
  // Defaults for a connection kind matched by no case below: not connected, with undefined TCP/IP
  // and address.
  UINT via = IDS_NOT_CONNECTED, tcpip = IDS_UNDEFINED;
  std::wstring address = fw::LoadResString(IDS_UNDEFINED);
  switch (s.m_enInternetConnectVia) {
    case kenConnectViaTelephoneModem:
      via = IDS_CONNECT_MODEM;
      break;
    case kenConnectViaDslNoPpoe:
    case kenConnectViaLan:
      via = IDS_CONNECT_ETHERNET;
      if (s.m_useDhcp) {
        tcpip = IDS_TCPIP_DHCP;
        address = fw::LoadResString(IDS_PROVIDED_AUTOMATICALLY);
      } else {
        tcpip = IDS_TCPIP_STATIC;
        // The WAN address holds its first octet in the high byte; e.g. 0x0A000002 prints as
        // 10.0.0.2.
        const uint32_t a = s.m_wanAddress;
        address = fw::FormatString(L"%d.%d.%d.%d", int((a >> 24) & 0xFF), int((a >> 16) & 0xFF),
                                   int((a >> 8) & 0xFF), int(a & 0xFF));
      }
      break;
    // With PPPoE the address always comes from the provider, so no static address is shown.
    case kenConnectViaDslUsingPpoe:
      via = IDS_CONNECT_ETHERNET;
      tcpip = IDS_TCPIP_PPPOE;
      address = fw::LoadResString(IDS_PROVIDED_AUTOMATICALLY);
      break;
    default:
      break;
  }
  SetDlgItemText(IDC_SUM_CONNECT_VIA, fw::LoadResString(via));
  SetDlgItemText(IDC_SUM_TCPIP, fw::LoadResString(tcpip));
  SetDlgItemText(IDC_SUM_ADDRESS, address);
  return TRUE;
}

void CConfirmEntireConfig::OnShowPasswords() {
  if (m_pBase == nullptr) return;
  // The dialog is modal and shows the passwords of the current station.
  CShowPasswordDlg dialog(*m_pBase, m_pBase->m_productId, GetConfigSheet());
  dialog.DoModal();
}

BOOL CConfirmEntireConfig::UpdateBaseStationFromPage() {
  // Only a station with WDS in use raises the question; answering No returns FALSE, while Yes, or
  // no station at all, returns TRUE.
  if (m_pBase != nullptr && m_pBase->m_wdsInUse &&
      WizardMessageBox(IDS_EXTENDED_NETWORK_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDNO)
    return FALSE;
  return TRUE;
}

// ------------------------------------------------------------ congratulations

CCongratsPage::CCongratsPage(const std::wstring& node) : CConfigPage(IDD_CONGRATS, node, IDS_STEP_SUMMARY, 0) {
  // Each picture is a static control, so its click arrives as STN_CLICKED.
  BindControl(STN_CLICKED, IDC_PICTURE_LEFT, [this] { OpenProductPage(); });
  BindControl(STN_CLICKED, IDC_PICTURE_MIDDLE, [this] { StartMusicPlayer(); });
  BindControl(STN_CLICKED, IDC_PICTURE_RIGHT, [this] { OpenPrinters(); });
}

BOOL CCongratsPage::OnInitDialog() {
  CConfigPage::OnInitDialog();
  const UINT ids[3] = {IDC_PICTURE_LEFT, IDC_PICTURE_MIDDLE, IDC_PICTURE_RIGHT};
  const UINT bitmaps[3] = {IDB_WELCOME, IDB_CONGRATS_MUSIC, IDB_CONGRATS_PRINTERS};
  int total = 0;
  // Each picture control is subclassed and given its bitmap with the magenta key colour, and its
  // width is added to the row's total.
  for (int i = 0; i < 3; ++i) {
    m_pictures[i].SubclassDlgItem(ids[i], m_hWnd);
    m_pictures[i].SetBitmap(bitmaps[i], kMagenta);
    const RECT r = m_pictures[i].GetRectInParent();
    total += r.right - r.left;
  }
  // One row, centred under the text.
  const int gap = fw::ScaleForWindow(m_hWnd, kPictureGap);
  // Two gaps separate three pictures; e.g. widths 100, 120 and 100 with a gap of 10 give 340, so a
  // 500-wide page starts the row at 80, the middle picture at 190 and the right one at 320.
  total += 2 * gap;
  int x = (GetClientRect().right - total) / 2;
  for (CBitmapStatic& picture : m_pictures) {
    const RECT r = picture.GetRectInParent();
    // Only left and top are given, so each picture keeps its own top; the next picture starts this
    // one's width plus the gap further right.
    picture.MoveTo(RECT{x, r.top, 0, 0});
    x += r.right - r.left + gap;
  }
  return TRUE;
}

BOOL CCongratsPage::OnSetActive() {
  BOOL result = CConfigPage::OnSetActive();
  // This last page offers only Finish.
  if (CConfigSheet* sheet = GetConfigSheet()) sheet->SetWizardButtons(PSWIZB_FINISH);
  return result;
}

BOOL CCongratsPage::UpdatePageFromBaseStation() {
  // The pictures are shown only when the product id is 102, the same test that picks the compact
  // text; with no station they are hidden and the large text is shown.
  const bool compact = m_pBase != nullptr && m_pBase->m_productId == 102;
  if (m_pBase != nullptr) {
    if (CConfigSheet* sheet = GetConfigSheet()) sheet->SetHeaderBitmap(CConfigPage::GetModelHeader(m_pBase->m_productId));
  }
  SetDlgItemText(IDC_CONGRATS_TEXT, fw::LoadResString(compact ? IDS_CONGRATS_COMPACT : IDS_CONGRATS_LARGE));
  ShowControls(m_hWnd, {IDC_PICTURE_LEFT, IDC_PICTURE_MIDDLE, IDC_PICTURE_RIGHT}, compact);
  return TRUE;
}

void CCongratsPage::OpenProductPage() {
  // Without an address of the maker's the picture does nothing.
  const std::wstring address = fw::LoadResString(IDS_PRODUCT_WEB_PAGE);
  if (address.empty()) return;
  ShellExecuteW(m_hWnd, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CCongratsPage::StartMusicPlayer() {
  std::wstring path;
  bool started = MusicPlayerPath(&path);
  if (started) {
    // The resolved path is logged before the launch, so a failed launch can be traced.
    WizardLog(L"Sonvia path: %s", path.c_str());
    const INT_PTR shell =
        reinterpret_cast<INT_PTR>(ShellExecuteW(m_hWnd, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW signals success with a value above 32; a lower value, like a failed path
    // lookup, leads to the failure message.
    started = shell > 32;
  }
  if (!started) WizardMessageBox(IDS_SONVIA_LAUNCH_FAILED, MB_OK | MB_ICONSTOP);
}

void CCongratsPage::OpenPrinters() {
  // Runs control.exe with the Printers argument to open the printers folder.
  ShellExecuteW(m_hWnd, L"open", L"control.exe", L"Printers", nullptr, SW_SHOWNORMAL);
}
