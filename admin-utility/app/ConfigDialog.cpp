// The configuration window: its pages, profiles, menus and the Update.
#include "admin-utility/app/ConfigDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "admin-utility/app/AboutDialog.h"
#include "admin-utility/app/BuiltInFirmware.h"
#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/app/EditStringDialog.h"
#include "admin-utility/app/InternetConnectionWarning.h"
#include "admin-utility/app/Operations.h"
#include "admin-utility/app/Preferences.h"
#include "admin-utility/app/ProfilesDialog.h"
#include "admin-utility/app/SummaryPage.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/SettingNames.h"
#include "basestation/core/ConfigMessage.h"
#include "framework/Dpi.h"
#include "framework/FileDialog.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"

const wchar_t ConfigDialog::kProductKey[] = L"SOFTWARE\\Orbel Computer, Inc.\\Ventora";
const wchar_t ConfigDialog::kConfigurationPathValue[] = L"ConfigurationPath";

namespace {

const char kDefaultPassword[] = "tinsel";

// Limits of a profile name, in characters.
constexpr int kProfileNameLimit = 32;

// The order in which the window validates and fills its pages: the summary
// last, so that it shows what the others left in the record.
const ConfigPageSlot kValidationOrder[] = {
    kConfigPageVentora,        kConfigPageInternet, kConfigPageNetwork, kConfigPagePortMapping,
    kConfigPageAccessControl,  kConfigPageAuthentication, kConfigPageDialIn, kConfigPageWDS,
    kConfigPageAudio,          kConfigPageSummary};

// Control ids of other pages that the window's rules point at.
constexpr int kNetworkDistributeCheck = 1069;
constexpr int kNetworkShareAddress = 1030;
constexpr int kDialInEnableCheck = 1168;

BaseStationManager& Manager() {
  static BaseStationManager manager;
  return manager;
}

// Every configuration window alive, so that the chooser can end them all.
std::set<ConfigDialog*>& LiveWindows() {
  static std::set<ConfigDialog*> windows;
  return windows;
}

// One station, by the first of its MAC addresses that both records know
// (each is the station's own); by its network address when they know none.
bool SameStation(const BaseStation& a, const BaseStation& b) {
  const uint8_t* pairs[][2] = {{a.m_radioMac, b.m_radioMac}, {a.m_wanMac, b.m_wanMac}, {a.m_lanMac, b.m_lanMac}};
  for (const auto& pair : pairs)
    if (MacKnown(pair[0]) && MacKnown(pair[1])) return std::memcmp(pair[0], pair[1], 6) == 0;
  return !a.JoinedAddressText().empty() && a.JoinedAddressText() == b.JoinedAddressText();
}

// A file's full, long name: the one file reached by a relative or a short
// name, or through another folder's "..", compares equal (without regard
// to case, as Windows names files).
std::wstring FileKey(const std::wstring& path) {
  std::wstring full = path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size > 0) {
    std::vector<wchar_t> buffer(size + 1);
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n > 0 && n < buffer.size()) full.assign(buffer.data(), n);
  }
  size = GetLongPathNameW(full.c_str(), nullptr, 0);
  if (size > 0) {
    std::vector<wchar_t> buffer(size + 1);
    const DWORD n = GetLongPathNameW(full.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n > 0 && n < buffer.size()) full.assign(buffer.data(), n);
  }
  return full;
}

}  // namespace

// A value stored without its terminator, or of an odd length, still ends
// where it should.
BOOL ConfigDialog::ReadConfigurationPath(std::wstring& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return FALSE;
  // A path of MAX_PATH characters and its terminator (522 bytes), with one
  // more character of room: the registry may add a terminator of its own
  // to a value stored without one.
  wchar_t buffer[261 + 1] = {};
  DWORD type = 0;
  DWORD size = sizeof buffer;
  LONG result = RegQueryValueExW(key, kConfigurationPathValue, nullptr, &type,
                                 reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return FALSE;
  size_t chars = std::min<size_t>(size / sizeof(wchar_t), 261);
  size_t n = 0;
  while (n < chars && buffer[n] != 0) ++n;
  out.assign(buffer, n);
  return TRUE;
}

namespace {

bool IsPrintable(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace


ConfigDialog::ConfigDialog(CWnd* parent, const BaseStation* record)
    : CDialog(IDD_CONFIG, parent),
      m_accelerators(fw::LoadAccelerators(IDR_CHOOSER_ACCEL)),
      m_shown{},
      m_reloading(0),
      m_currentProfileRow(0) {
  if (m_accelerators == nullptr) throw static_cast<StatusCode>(kGenericErr);
  if (record != nullptr) {
    m_edited = *record;
  } else {
    m_edited.ApplyModelCapabilities(1);
  }
  // The record as given is what "unchanged" means and what the snapshot
  // reports against: pages that tidy a value as they load show that as a
  // change rather than hiding it.
  m_unedited = m_edited;
  for (int slot = 0; slot < kConfigPageCount; ++slot) {
    m_pages[slot] = CreateConfigPage(static_cast<ConfigPageSlot>(slot));
    if (m_pages[slot] && slot != kConfigPageSNMP && slot != kConfigPageEvents)
      m_pages[slot]->SetBaseStation(&m_edited);
  }
  LiveWindows().insert(this);
  BindCommands();
}

ConfigDialog::~ConfigDialog() { LiveWindows().erase(this); }

ConfigDialog* ConfigDialog::Open(const BaseStation* record, const std::wstring& file) {
  ConfigDialog* window = new ConfigDialog(nullptr, record);
  if (!file.empty()) window->m_file = FileKey(file);
  // The new window takes the main-window role before it exists, so that
  // the questions it asks as it opens belong to it.
  if (AfxGetApp() != nullptr) AfxGetApp()->SetMainWnd(window);
  if (!window->Create(IDD_CONFIG)) {
    // A window that was made and then failed has deleted its object.
    if (LiveWindows().count(window) != 0) delete window;
    if (ChooserDialog* chooser = ChooserDialog::GetChooser())
      if (AfxGetApp() != nullptr) AfxGetApp()->SetMainWnd(chooser);
    return nullptr;
  }
  window->ShowWindow(SW_SHOW);
  return window;
}

ConfigDialog* ConfigDialog::FindForStation(const BaseStation& station) {
  for (ConfigDialog* window : LiveWindows())
    if (window->m_hWnd != nullptr && window->HasNetworkAddress() && SameStation(window->m_unedited, station))
      return window;
  return nullptr;
}

ConfigDialog* ConfigDialog::FindForFile(const std::wstring& path) {
  const std::wstring key = FileKey(path);
  for (ConfigDialog* window : LiveWindows())
    if (window->m_hWnd != nullptr && !window->m_file.empty() && lstrcmpiW(window->m_file.c_str(), key.c_str()) == 0)
      return window;
  return nullptr;
}

void ConfigDialog::BringForward() {
  if (::IsIconic(m_hWnd)) ShowWindow(SW_RESTORE);
  // A window busy with a question of its own shows the question.
  HWND front = ::GetLastActivePopup(m_hWnd);
  ::SetForegroundWindow(front != nullptr ? front : m_hWnd);
  if (AfxGetApp() != nullptr) AfxGetApp()->SetMainWnd(this);
}

void ConfigDialog::DestroyAll() {
  std::vector<ConfigDialog*> windows(LiveWindows().begin(), LiveWindows().end());
  for (ConfigDialog* window : windows)
    if (LiveWindows().count(window) != 0 && window->m_hWnd != nullptr) window->DestroyWindow();
}

bool ConfigDialog::AnyHasEdits() {
  for (ConfigDialog* window : LiveWindows())
    if (window->m_hWnd != nullptr && !window->IsUnchanged()) return true;
  return false;
}

void ConfigDialog::BindCommands() {
  BindMessage(WM_CONFIG_POSTINIT, [this](WPARAM, LPARAM) -> LRESULT {
    OnPostInit();
    return 0;
  });
  BindMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnClose();
    return 0;
  });
  BindMessage(WM_ACTIVATE, [this](WPARAM state, LPARAM) -> LRESULT {
    if (LOWORD(state) != WA_INACTIVE && AfxGetApp() != nullptr) AfxGetApp()->SetMainWnd(this);
    return Default();
  });
  BindMessage(WM_INITMENUPOPUP, [this](WPARAM menu, LPARAM info) -> LRESULT {
    Default();
    if (HIWORD(info) == 0) OnInitMenuPopup(reinterpret_cast<HMENU>(menu), LOWORD(info));
    return 0;
  });
  BindMessage(WM_NCDESTROY, [this](WPARAM, LPARAM) -> LRESULT {
    if (m_counted) {
      m_counted = false;
      if (ChooserDialog* chooser = ChooserDialog::GetChooser()) chooser->ConfigWindowClosed();
    }
    GiveMainWindowBack();
    return Default();
  });
  BindControl(CBN_SELCHANGE, IDC_PROFILE, [this] { OnProfileSelChange(); });
  BindCommand(IDC_REVERT, [this] { Revert(); });
  BindCommand(ID_FILE_REVERT, [this] { Revert(); });
  BindCommand(ID_FILE_CLOSE_WINDOW, [this] { OnClose(); });
  BindCommand(ID_FILE_SAVE_AS, [this] { SaveConfigurationAs(); });
  BindCommand(ID_FILE_IMPORT_SETTINGS, [this] { ImportSettings(); });
  BindCommand(ID_STATION_RESTART, [this] { OnRestart(); });
  BindCommand(ID_STATION_UPLOAD_SOFTWARE, [this] { OnUploadSoftware(); });
  BindCommand(ID_STATION_UPLOAD_DEFAULT, [this] { OnUploadDefaultSoftware(); });
  BindCommand(ID_STATION_NETWORK_PASSWORD, [this] { ShowEquivalentNetworkPassword(); });
  BindCommand(ID_HELP_VENTORA, [] { ChooserDialog::ShowHelp(); });
  BindMessage(WM_HELP, [](WPARAM, LPARAM) -> LRESULT {
    ChooserDialog::ShowHelp();
    return TRUE;
  });
  BindCommand(ID_APP_ABOUT, [this] {
    AboutDialog about(this);
    about.DoModal();
  });
}

ConfigPage* ConfigDialog::GetPage(ConfigPageSlot slot) const {
  if (slot < 0 || slot >= kConfigPageCount) return nullptr;
  return m_pages[slot].get();
}

bool ConfigDialog::IsPageShown(ConfigPageSlot slot) const {
  return slot >= 0 && slot < kConfigPageCount && m_shown[slot];
}

bool ConfigDialog::HasNetworkAddress() const { return !m_edited.Addresses().empty(); }

void ConfigDialog::GiveMainWindowBack() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  if (ChooserDialog* chooser = ChooserDialog::GetChooser())
    app->SetMainWnd(chooser);
  else if (app->GetMainWnd() == this)
    app->SetMainWnd(nullptr);
}

// ---------------------------------------------------------------------------
// Opening

BOOL ConfigDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (ChooserDialog* chooser = ChooserDialog::GetChooser()) {
    chooser->ConfigWindowOpened();
    m_counted = true;
  }
  SetIcon(fw::LoadIconResource(IDI_MAINFRAME), TRUE);
  SetIcon(fw::LoadSmallIconResource(IDI_MAINFRAME), FALSE);

  for (int slot = 0; slot < kConfigPageCount; ++slot) {
    ConfigPage* page = m_pages[slot].get();
    if (page == nullptr || !IsConfigPageShown(static_cast<ConfigPageSlot>(slot), m_edited)) continue;
    m_sheet.AddPage(page);
    page->SetPropertySheet(&m_sheet);
    m_shown[slot] = true;
  }
  PlaceSheet();
  // A new configuration, or one from a file, has no station to update.
  ::EnableWindow(GetDlgItem(IDOK), HasNetworkAddress());

  ReloadPages();
  SavePages();
  PostMessage(WM_CONFIG_POSTINIT);
  return TRUE;
}

void ConfigDialog::PlaceSheet() {
  const RECT window = GetWindowRect();
  if (!PlaceSheetInControl(m_sheet, this, IDC_SHEET_PLACEHOLDER)) return;
  RECT sheet = m_sheet.GetRectInParent();
  const int sheetWidth = sheet.right - sheet.left;
  if (sheetWidth > window.right - window.left) {
    // A sheet wider than the whole window: the window is made to fit it,
    // with the sheet and its tabs a little wider still.
    const int growth = fw::ScaleForWindow(m_hWnd, kSheetGrowth);
    const int margin = fw::ScaleForWindow(m_hWnd, kWindowMargin);
    SetWindowPos(m_sheet.m_hWnd, nullptr, 0, 0, sheetWidth + growth, sheet.bottom - sheet.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CTabCtrl& tab = m_sheet.GetTabControl();
    if (tab.m_hWnd != nullptr) {
      RECT tabRect = tab.GetRectInParent();
      SetWindowPos(tab.m_hWnd, nullptr, 0, 0, tabRect.right - tabRect.left + growth, tabRect.bottom - tabRect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(m_hWnd, nullptr, 0, 0, sheetWidth + margin, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int id : {IDC_PROFILE_LABEL, IDC_PROFILE, IDC_REVERT, IDOK}) MoveDlgItemBy(m_hWnd, id, growth, 0);
    sheet = m_sheet.GetRectInParent();
  }
  // The row below the sheet keeps its distance from the sheet's bottom
  // whatever height the pages gave the sheet, so nothing is covered.
  HWND placeholder = GetDlgItem(IDC_SHEET_PLACEHOLDER);
  RECT planned = CWnd(placeholder).GetRectInParent();
  const int dy = sheet.bottom - planned.bottom;
  if (dy != 0) {
    for (int id : {IDC_PROFILE_LABEL, IDC_PROFILE, IDC_REVERT, IDOK}) MoveDlgItemBy(m_hWnd, id, 0, dy);
    RECT now = GetWindowRect();
    SetWindowPos(m_hWnd, nullptr, 0, 0, now.right - now.left, now.bottom - now.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ConfigDialog::OnPostInit() {
  if (m_edited.ctim == 0 && m_edited.SettingsPresent() && m_edited.GetProfileCount() > 0) {
    RunResetOptionsDialog(this, m_edited);
    UpdateProfileControls();
    ReloadPages();
  }
  // What is plugged into a station and what it routes behind are things a
  // station says when it is read; a file or a new configuration says
  // neither, and warning about them would only mislead.
  if (!HasNetworkAddress()) return;
  ShowInternetConnectionWarning();
  AskToUseRouter();
}

void ConfigDialog::ShowInternetConnectionWarning() {
  const BaseStation& r = m_edited;
  const bool wanDisabled = r.HasCapability(FourCC("DisE")) && (r.waSD & 0xF) == 0xF;
  if (r.waIn != 16 || wanDisabled || (r.wdFl & 2) != 0 || r.raSt == 1 || r.WLnk != 0) return;
  InternetConnectionWarning::Run(this, PrefsMacText(r), r.syAP != 102);
}

void ConfigDialog::AskToUseRouter() {
  const BaseStation& r = m_edited;
  if (r.waRO == 0 && !(r.WLnk != 0 && IsPrivateIPv4Address(RecordAddressToNetwork(r.waIP)))) return;
  if (r.raNA == 0) return;
  if (ErrorDialog::ShowMessage(IDS_ASK_USE_ROUTER, 0, TRUE) != IDOK) return;
  ConfigPage* network = GetPage(kConfigPageNetwork);
  if (network == nullptr || !IsPageShown(kConfigPageNetwork) || network->m_hWnd == nullptr) return;
  network->ActivatePage();
  HWND box = network->GetDlgItem(kNetworkDistributeCheck);
  if (box == nullptr) return;
  ::SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
  // The page updates its other controls as a click would make it.
  network->SendMessage(WM_COMMAND, MAKEWPARAM(kNetworkDistributeCheck, BN_CLICKED), reinterpret_cast<LPARAM>(box));
  FocusDlgItem(network->m_hWnd, kNetworkDistributeCheck);
}

// ---------------------------------------------------------------------------
// Pages

BOOL ConfigDialog::SavePages() {
  m_refusingSlot = -1;
  for (int slot = 0; slot < kConfigPageCount; ++slot) {
    if (!m_shown[slot]) continue;
    if (!m_pages[slot]->UpdateBaseStationFromPage()) {
      m_refusingSlot = slot;
      return FALSE;
    }
  }
  return TRUE;
}

void ConfigDialog::ShowSaveRefusal() {
  ConfigPage* page = IsPageShown(static_cast<ConfigPageSlot>(m_refusingSlot))
                         ? GetPage(static_cast<ConfigPageSlot>(m_refusingSlot))
                         : nullptr;
  if (page == nullptr) return;
  // A page refuses to save only what its own check refuses, so the check
  // has the words and knows the field.
  if (page->ValidatePage()) page->ActivatePage();
}

void ConfigDialog::ReloadPages() {
  m_reloading = 1;
  SummaryPage* summary = dynamic_cast<SummaryPage*>(GetPage(kConfigPageSummary));
  if (summary != nullptr) summary->SetReloadFlag(true);
  SetWindowText(m_edited.syNm.empty() ? fw::LoadResString(IDS_CONFIG_TITLE_UNNAMED)
                                      : fw::FormatResString(IDS_CONFIG_TITLE, fw::Utf8ToWide(m_edited.syNm).c_str()));
  UpdateProfileControls();
  if (!m_refillingEdits) m_held = m_edited;
  for (ConfigPageSlot slot : kValidationOrder)
    if (m_shown[slot]) m_pages[slot]->UpdatePageFromBaseStation();
  if (CPropertyPage* active = m_sheet.GetActivePage()) active->OnSetActive();
  if (summary != nullptr) summary->SetReloadFlag(false);
  m_reloading = 0;
}

void ConfigDialog::RefillPagesWithEdits() {
  m_refillingEdits = true;
  ReloadPages();
  m_refillingEdits = false;
}

BOOL ConfigDialog::ValidatePages() {
  for (ConfigPageSlot slot : kValidationOrder)
    if (m_shown[slot] && !m_pages[slot]->ValidatePage()) return FALSE;
  if (!SavePages()) return FALSE;

  const BaseStation& r = m_edited;
  // Shows the rule's message and takes the user to the control it names.
  auto refuse = [this](UINT message, ConfigPageSlot slot, int control) {
    ErrorDialog::ShowMessage(message);
    ConfigPage* page = IsPageShown(slot) ? GetPage(slot) : nullptr;
    if (page != nullptr) page->FocusControl(control);
    return FALSE;
  };
  const bool pppWan = r.waIn == 4 || (r.waIn == 16 && (r.waCV & 0x800) != 0);
  const bool wds = (r.wdFl & 3) != 0;
  if (pppWan && r.raDS == 0) return refuse(IDS_NEEDS_DISTRIBUTION, kConfigPageNetwork, kNetworkDistributeCheck);
  if (pppWan && r.raNA == 0) return refuse(IDS_NEEDS_STATIC_ETHERNET, kConfigPageNetwork, kNetworkShareAddress);
  // The rules below name no field of their own; the keyboard goes to the
  // choice the message tells the user to change.
  if (r.raDS != 0 && r.raNA == 0 && (r.waCV & 0x400) == 0)
    return refuse(IDS_NEEDS_STATIC_ETHERNET, kConfigPageNetwork, kNetworkShareAddress);
  if ((r.pdFl & 1) != 0 && r.waIn == 4) return refuse(IDS_NO_DIAL_IN_WITH_MODEM, kConfigPageDialIn, kDialInEnableCheck);
  if (IsWpaMode(r.raWM) && wds && !r.HasCapability(FourCC("WPAW")))
    return refuse(IDS_WDS_WITH_WPA, kConfigPageVentora, IDC_VP_SECURITY);
  if ((r.wdFl & 2) != 0 && r.raNA != 0) return refuse(IDS_WDS_WITH_DHCP, kConfigPageNetwork, kNetworkDistributeCheck);
  if (wds && r.raCA != 0) return refuse(IDS_WDS_WITH_AUTO_CHANNEL, kConfigPageVentora, IDC_VP_CHANNEL);
  return TRUE;
}

bool ConfigDialog::IsUnchanged() {
  return SavePages() && m_edited.CompareSettings(m_unedited, nullptr) == kNoErr;
}

// ---------------------------------------------------------------------------
// Profiles

int ConfigDialog::ProfileRowCount() const { return GetComboCount(m_hWnd, IDC_PROFILE); }

void ConfigDialog::UpdateProfileControls() {
  const bool profiles = m_edited.HasCapability(FourCC("Prof"));
  ShowDlgItem(m_hWnd, IDC_PROFILE, profiles);
  ShowDlgItem(m_hWnd, IDC_PROFILE_LABEL, profiles);
  if (!profiles) return;
  // Everything before the three fixed rows is a profile name.
  while (ProfileRowCount() > 3) DeleteComboString(m_hWnd, IDC_PROFILE, 0);
  std::string name;
  for (int32_t i = 0; m_edited.GetProfileName(i, name) == kNoErr; ++i)
    AddComboStringUtf8(m_hWnd, IDC_PROFILE, name, i);
  m_currentProfileRow = static_cast<int>(m_edited.CurrentProfileIndex());
  SetComboSelection(m_hWnd, IDC_PROFILE, m_currentProfileRow);
}

void ConfigDialog::SelectProfileRow(int row) { SetComboSelection(m_hWnd, IDC_PROFILE, row); }

void ConfigDialog::AddProfile() {
  if (m_edited.GetProfileCount() >= static_cast<int32_t>(m_edited.maPr)) {
    ErrorDialog::ShowMessage(IDS_PROFILE_LIMIT);
    SelectProfileRow(m_currentProfileRow);
    return;
  }
  if (!ValidatePages()) {
    SelectProfileRow(m_currentProfileRow);
    return;
  }
  std::string name;
  m_edited.MakeUniqueProfileName(std::string(), fw::WideToUtf8(fw::LoadResString(IDS_PROFILE_COPY_WORD)), name);
  ProfileNameCheck check{&m_edited, -1};
  if (!EditStringDialog::Run(this, IDS_CREATE_PROFILE, IDS_PROFILE_NAME_LABEL, name, kProfileNameLimit,
                             &ValidateNewProfileName, &check)) {
    SelectProfileRow(m_currentProfileRow);
    return;
  }
  int32_t index = -1;
  StatusCode status = m_edited.AddProfileFromCurrentSettings(name.c_str(), &index);
  if (status == kNoErr) status = m_edited.SelectProfile(index, false);
  if (status != kNoErr) {
    SelectProfileRow(m_currentProfileRow);
    ErrorDialog::ShowMessage(IDS_PROFILE_FAILED, status);
    return;
  }
  AddComboStringUtf8(m_hWnd, IDC_PROFILE, name, index);
  m_currentProfileRow = index;
  SelectProfileRow(index);
}

void ConfigDialog::OnProfileSelChange() {
  const int row = GetComboSelection(m_hWnd, IDC_PROFILE);
  const int count = ProfileRowCount();
  if (row < 0) return;
  if (row == count - 1) {
    SelectProfileRow(m_currentProfileRow);
    if (ValidatePages()) {
      ProfilesDialog::Run(this, m_edited);
      UpdateProfileControls();
    }
    return;
  }
  if (row == count - 3) {
    SelectProfileRow(m_currentProfileRow);
    return;
  }
  if (row == count - 2) {
    AddProfile();
    return;
  }
  if (row == m_currentProfileRow) return;
  if (ValidatePages()) {
    StatusCode status = m_edited.SelectProfile(row, false);
    if (status != kNoErr) {
      ErrorDialog::ShowMessage(IDS_PROFILE_FAILED, status);
    } else {
      m_currentProfileRow = row;
      ReloadPages();
    }
  }
  SelectProfileRow(m_currentProfileRow);
}

// ---------------------------------------------------------------------------
// Update and closing

void ConfigDialog::OnOK() {
  if (!ValidatePages()) return;
  if (m_edited.CompareSettings(m_unedited, nullptr) == kNoErr &&
      ErrorDialog::Ask(IDS_NOTE, IDS_ASK_NO_CHANGES, TRUE) != IDOK)
    return;
  if (m_edited.syPW == kDefaultPassword && ErrorDialog::Ask(IDS_DEFAULT_PASSWORD_TITLE, IDS_ASK_DEFAULT_PASSWORD, TRUE) != IDOK) {
    if (ConfigPage* ventora = IsPageShown(kConfigPageVentora) ? GetPage(kConfigPageVentora) : nullptr)
      ventora->FocusControl(IDC_VP_CHANGE_PASSWORD);
    return;
  }
  // The write goes out from a copy: a station that refuses leaves the
  // window's records exactly as they were, edits included.
  BaseStation written(m_edited);
  std::vector<RefusedElement> refused;
  StatusCode status = written.PrepareForWrite();
  if (status == kNoErr) status = BaseStationWriteConfigurationWithProgress(Manager(), &written, &refused);
  int32_t restartStatus = 0;
  if (WriteTookAllButSettings(status, refused)) {
    TookAllButRefused(written, refused, true);
    ErrorDialog::ShowMessageFormatted(IDS_UPDATED_BUT_REFUSED, StationStatusOfRefusal(status), FALSE,
                                      RefusedSettingsText(refused).c_str());
    return;
  }
  if (WriteStoredButNotRestarted(status, refused, &restartStatus)) {
    const std::vector<RefusedElement> settings = RefusedSettingsAmong(refused);
    TookAllButRefused(written, settings, false);
    if (settings.empty())
      ErrorDialog::ShowMessage(IDS_STORED_NOT_RESTARTED, restartStatus);
    else
      ErrorDialog::ShowMessageFormatted(IDS_STORED_BUT_REFUSED_NOT_RESTARTED, restartStatus, FALSE,
                                        RefusedSettingsText(settings).c_str());
    return;
  }
  if (status != kNoErr) {
    ErrorDialog::ShowError(IDS_ACCESS_FAILED, status);
    return;
  }
  m_edited = written;
  SaveSnapshot(written);
  if (ChooserDialog* chooser = ChooserDialog::GetChooser()) chooser->RefreshStation(written);
  GiveMainWindowBack();
  DestroyWindow();
}

void ConfigDialog::TookAllButRefused(const BaseStation& written, const std::vector<RefusedElement>& refused,
                                     bool restarted) {
  // The station stored the rest, keeping its own values for what it
  // refused: that is what it has now, what the snapshot learns, and what the
  // window's edits are compared with from here. The edits stay, so that the
  // refused settings can be changed and sent again. Only a station that
  // restarted is counted down in the chooser.
  BaseStation taken(written), hasNow(m_edited);
  for (const RefusedElement& element : refused) {
    taken.CopyPropertyFrom(m_unedited, element.code);
    hasNow.CopyPropertyFrom(m_unedited, element.code);
  }
  SaveSnapshot(taken);
  if (ChooserDialog* chooser = ChooserDialog::GetChooser(); chooser != nullptr && restarted)
    chooser->RefreshStation(taken);
  m_unedited = hasNow;
}

void ConfigDialog::SaveSnapshot(const BaseStation& written) {
  std::wstring folder;
  if (!ReadConfigurationPath(folder)) return;
  BaseStation report(written);
  StatusCode status = report.SaveXMLSnapshot(fw::WideToUtf8(folder), m_unedited);
  if (status != kNoErr) ErrorDialog::ShowMessage(IDS_SNAPSHOT_FAILED, status);
}

void ConfigDialog::OnCancel() { OnClose(); }

void ConfigDialog::OnClose() {
  // A close that arrives while one of this window's own dialogs runs (End
  // Task sends one to a disabled window) must not destroy the window under
  // the command that opened the dialog.
  if (m_hWnd == nullptr || !IsWindowEnabled()) return;
  if (!IsUnchanged() && ErrorDialog::Ask(IDS_DISCARD_CHANGES, IDS_ASK_DISCARD_WINDOW, TRUE) != IDOK) return;
  GiveMainWindowBack();
  DestroyWindow();
}

BOOL ConfigDialog::PreTranslateMessage(MSG* msg) {
  // Ctrl+Tab and its kin switch the tabs from the controls below the sheet
  // as well (keys typed inside the sheet reached it before this).
  if (m_hWnd != nullptr && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) && m_sheet.HandlePageKey(msg))
    return TRUE;
  if (m_accelerators != nullptr && m_hWnd != nullptr && msg->message >= WM_KEYFIRST &&
      msg->message <= WM_KEYLAST && TranslateAcceleratorW(m_hWnd, m_accelerators, msg))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void ConfigDialog::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------
// Menus

void ConfigDialog::OnInitMenuPopup(HMENU menu, UINT index) {
  HMENU bar = ::GetMenu(m_hWnd);
  if (bar == nullptr) return;
  auto enable = [menu](UINT id, bool on) { ::EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  if (index == 0 && menu == ::GetSubMenu(bar, 0)) {
    ::DeleteMenu(menu, ID_FILE_NEW_CONFIGURATION, MF_BYCOMMAND);
    enable(ID_FILE_OPEN_CONFIGURATION, false);
    enable(ID_APP_EXIT, false);
    enable(ID_FILE_SAVE_AS, true);
    enable(ID_FILE_IMPORT_SETTINGS, true);
    enable(ID_FILE_REVERT, !IsUnchanged());
  } else if (index == 1 && menu == ::GetSubMenu(bar, 1)) {
    const bool station = HasNetworkAddress();
    enable(ID_STATION_CHOOSE_OTHER, false);
    enable(ID_STATION_RESCAN, false);
    enable(ID_STATION_RESTART, station);
    enable(ID_STATION_UPLOAD_SOFTWARE, station);
    enable(ID_STATION_UPLOAD_DEFAULT, station);
    enable(ID_STATION_UPLOAD_MULTIPLE, false);
    enable(ID_STATION_CONFIGURE_MULTIPLE, false);
    const uint32_t mode = m_edited.raWM;
    enable(ID_STATION_NETWORK_PASSWORD, IsWepMode(mode) || (IsWpaMode(mode) && m_edited.raEA == 0));
  }
}

// ---------------------------------------------------------------------------
// Files

void ConfigDialog::SaveConfigurationAs() {
  // A page that cannot be saved is said before a file name is asked for.
  if (!SavePages()) {
    ShowSaveRefusal();
    return;
  }
  fw::FileDialogOptions options;
  options.owner = m_hWnd;
  options.filter = fw::LoadResString(IDS_CONFIG_FILTER);
  options.defaultExtension = fw::LoadResString(IDS_CONFIG_EXTENSION);
  options.fileName = m_edited.syNm.empty()
                         ? fw::LoadResString(IDS_CONFIG_SAVE_NAME_UNTITLED)
                         : fw::FormatResString(IDS_CONFIG_SAVE_NAME, fw::Utf8ToWide(m_edited.syNm).c_str());
  std::wstring path;
  if (!fw::RunSaveFileDialog(options, &path)) return;
  SaveConfigurationTo(path);
}

StatusCode ConfigDialog::SaveConfigurationTo(const std::wstring& path) {
  if (!SavePages()) {
    ShowSaveRefusal();
    return kParamErr;
  }
  // Exporting stamps the record it writes; the window's own record stays as
  // the user left it.
  BaseStation copy(m_edited);
  StatusCode status = ExportConfigurationFile(fw::ToU16(path), copy);
  if (status != kNoErr) ErrorDialog::ShowMessage(IDS_CONFIG_WRITE_FAILED, status);
  return status;
}

void ConfigDialog::ImportSettings() {
  std::wstring path;
  if (ChooserDialog::AskForConfigurationFile(m_hWnd, &path)) ImportSettingsFrom(path);
}

StatusCode ConfigDialog::ImportSettingsFrom(const std::wstring& path) {
  // The file's settings, never the identity of the station it was saved from.
  BaseStation imported(m_edited);
  std::vector<uint8_t> bytes;
  StatusCode status = ReadConfigFile(fw::ToU16(path), bytes);
  if (status == kNoErr) status = ApplyConfigurationToStation(IsXMLConfigFileName(fw::ToU16(path)), bytes, imported);
  if (status != kNoErr) {
    ErrorDialog::ShowMessage(IDS_CONFIG_READ_FAILED, status);
    return status;
  }
  m_edited = imported;
  // What the file brings is checked as typed values are: the station does
  // not hold it yet.
  RefillPagesWithEdits();
  return kNoErr;
}

void ConfigDialog::Revert() {
  // Nothing to undo: the question would tell of edits nobody made.
  if (IsUnchanged()) return;
  if (ErrorDialog::Ask(IDS_REVERT_TITLE, IDS_ASK_REVERT, TRUE) != IDOK) return;
  m_edited = m_unedited;
  ReloadPages();
}

// ---------------------------------------------------------------------------
// Station commands

void ConfigDialog::OnRestart() {
  if (ErrorDialog::ShowMessage(IDS_ASK_RESTART, 0, TRUE) != IDOK) return;
  BaseStation target(m_edited);
  StatusCode status = BaseStationRestart(Manager(), &target);
  if (status != kNoErr) {
    ErrorDialog::ShowError(IDS_ACCESS_FAILED, status);
    return;
  }
  if (ChooserDialog* chooser = ChooserDialog::GetChooser()) chooser->RefreshStation(target);
}

void ConfigDialog::UploadImageAndClose(size_t size, const uint8_t* bytes, UINT failureContext) {
  BaseStation target(m_edited);
  StatusCode status = BaseStationUploadFirmwareWithProgress(Manager(), &target, size, bytes, 0);
  if (status != kNoErr) {
    ErrorDialog::ShowError(failureContext, status);
    return;
  }
  if (ChooserDialog* chooser = ChooserDialog::GetChooser()) chooser->RefreshStation(target);
  GiveMainWindowBack();
  DestroyWindow();
}

void ConfigDialog::OnUploadSoftware() {
  if (ErrorDialog::Ask(IDS_NOTE, IDS_ASK_UPLOAD, TRUE) != IDOK) return;
  // The upload closes the window: edits would be lost without a word.
  if (!IsUnchanged() && ErrorDialog::Ask(IDS_DISCARD_CHANGES, IDS_ASK_UPLOAD_DISCARDS_EDITS, TRUE) != IDOK) return;
  std::vector<uint8_t> image;
  StatusCode status = ChooserDialog::ChooseFirmwareFile(m_hWnd, image);
  if (status != kNoErr) {
    ErrorDialog::ShowError(IDS_UPLOAD_FAILED, status);  // nothing for a cancel
    return;
  }
  // The user chose the file: what is wrong with it is told as the file's.
  UploadImageAndClose(image.size(), image.data(), IDS_UPLOAD_FAILED);
}

void ConfigDialog::OnUploadDefaultSoftware() {
  fw::ResourceBytes image;
  if (!FindBuiltInFirmwareFor(m_edited, m_edited.syAP, IDS_ACCESS_FAILED, &image)) return;
  if (ErrorDialog::ShowMessage(IDS_ASK_UPLOAD, 0, TRUE) != IDOK) return;
  if (!IsUnchanged() && ErrorDialog::Ask(IDS_DISCARD_CHANGES, IDS_ASK_UPLOAD_DISCARDS_EDITS, TRUE) != IDOK) return;
  UploadImageAndClose(image.size, static_cast<const uint8_t*>(image.data), IDS_ACCESS_FAILED);
}

void ConfigDialog::ShowEquivalentNetworkPassword() {
  const std::wstring ascii =
      IsPrintable(m_edited.raCr) ? fw::Utf8ToWide(m_edited.raCr) : fw::LoadResString(IDS_NOT_PRINTABLE);
  const std::wstring hex =
      fw::Utf8ToWide(BytesToHexText(m_edited.raWE.data(), m_edited.raWE.size()));
  ErrorDialog::Ask(IDS_EQUIVALENT_PASSWORD_TITLE, IDS_EQUIVALENT_PASSWORD, FALSE, ascii.c_str(), hex.c_str());
}
