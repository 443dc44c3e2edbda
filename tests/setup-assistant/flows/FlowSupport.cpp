/*
 * Test fixture that runs the real wizard sheet modally on the test's thread while a driver thread
 * works its pages through the helpers here. SetUp is skipped unless an environment variable names
 * the two-host setup; otherwise it installs scripted dialogs, shortened restart waits and a
 * sped-up clock, resets the stations, and points the product's configuration path at a per-process
 * temporary folder. The driver helpers post or send messages to the shown page and read sheet
 * state on the UI thread through OnUi. Settle and the activation ticket keep each step ordered.
 * After the run, Path rebuilds the node sequence from the log, and TearDown undoes SetUp.
 */
#include "FlowSupport.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstdlib>

#include "framework/Strings.h"
#include "mdns/core/Platform.h"
#include "mdns/core/ServiceLayer.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/NavigationErrorPage.h"
#include "setup-assistant/app/NetworkDetectionProgressDlg.h"
#include "setup-assistant/app/NoNetworksPage.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/app/WizardDialogs.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/WizardClock.h"

namespace flowtest {

namespace {

// The machine-wide product key; its ConfigurationPath is pointed at the test's folder so that the
// snapshots land there.
const wchar_t kProductKey[] = L"SOFTWARE\\Orbel Computer, Inc.\\Ventora";
// Posted to the sheet: it sets the event in wParam once every message posted
// before it was handled.
const UINT kFlush = WM_APP + 0x52;

// Fast enough that each flow takes seconds, slow enough for discovery's
// real-time answers to arrive inside the sped-up detection waits.
const uint32_t kSpeedup = 20;

// Reads the file as UTF-16, sharing write access so that a log the program may still have open can
// be read. Returns an empty string when the file can't be opened; any byte-order mark is kept at
// the front.
std::wstring ReadWideFile(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"";
  std::wstring text;
  wchar_t buffer[2048];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got / sizeof(wchar_t));
  CloseHandle(file);
  return text;
}

// The simulated stations answer again the moment they restart, and a
// wait's timer never ticks faster than the system's minimum (10 ms under
// Wine), so a restart wait of 600 ticks would cost seconds of every write
// and wait for nothing: it runs, in the real dialog, a few ticks long.
const int kRestartTicks = 10;
// Only wait requests of this kind are shortened.
const int kRestartKind = 4;

// Installed as the wait-dialog runner. A restart wait that has no poll function is copied with
// maxTicks cut to kRestartTicks; every other request runs unchanged, and both kinds run in the
// real dialog.
INT_PTR QuickRestarts(const WaitDialogRequest& request) {
  if (request.kind != kRestartKind || request.poll != nullptr) return CNetworkDetectionProgressDlg::Run(request);
  WaitDialogRequest shorter = request;
  shorter.maxTicks = kRestartTicks;
  return CNetworkDetectionProgressDlg::Run(shorter);
}

}  // namespace

void FlowTest::SetUp() {
  // Without the two-host setup the simulated stations can't be reached, so every flow is skipped.
  if (!std::getenv("VENTORA_TWO_HOSTS")) GTEST_SKIP() << "needs tests/net/two-hosts.sh and stations.sh";
  // Remembered so TearDown calls CoUninitialize only when this call succeeded (S_FALSE counts),
  // keeping the COM count balanced.
  m_comInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  InstallWizardDialogs();
  SetWaitDialogRunner(&QuickRestarts);
  // The prompts and questions are scripted; the wait dialog is the real one.
  managertest::User::Get().Install();
  SetWizardClockSpeedup(kSpeedup);
  // The new station is reset for every flow; the home station only when the test uses it.
  newStation.Reset();
  if (withHomeStation) homeStation.Reset();
  // Snapshots go to a folder of this test's own.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // For example %TEMP%\ventora-flow-1234. GetTempPathW's result ends in a backslash, so the name
  // is appended directly.
  m_folder = std::wstring(temp) + L"ventora-flow-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(m_folder.c_str(), nullptr);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    RegSetValueExW(key, L"ConfigurationPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_folder.c_str()),
                   static_cast<DWORD>((m_folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  // Created after the registry entry and with the log on, so the run writes the log that Path and
  // WaitForPage read.
  m_app.reset(new sheettest::TestApp(L"flow"));
  m_app->SetInt(L"EnableLog", 1);
}

void FlowTest::TearDown() {
  // The sheet goes before the app it runs under, and the hooks and clock are restored afterwards.
  m_sheet.reset();
  m_app.reset();
  SetWaitDialogRunner(nullptr);
  managertest::User::Uninstall();
  SetWizardClockSpeedup(1);
  // Each flow starts discovery from nothing, as a new run of the wizard.
  ServiceLayer_Finalize();
  PlatformInstall(nullptr);
  // Only plain files are listed and deleted; RemoveDirectoryW fails if anything else is left in
  // the folder.
  for (const std::wstring& name : Snapshots()) DeleteFileW((m_folder + L"\\" + name).c_str());
  RemoveDirectoryW(m_folder.c_str());
  if (m_comInitialized) CoUninitialize();
}

// DoModal blocks this thread, which is the sheet's UI thread, until the sheet closes. DialogDriver
// calls the lambda on its own thread once a window accepted by IsSheet appears, within 30000.
void FlowTest::RunWizard(const std::function<void()>& drive) {
  m_sheet.reset(new CConfigSheet(IDS_SHEET_CAPTION));
  m_sheet->SetWizardMode();
  m_sheet->SetTitle(L"Ventora Setup Assistant");
  sheettest::BindRunner(*m_sheet);
  // Handled on the UI thread in posting order, so a set event proves that every earlier posted
  // message was handled.
  m_sheet->BindMessage(kFlush, [](WPARAM event, LPARAM) -> LRESULT {
    SetEvent(reinterpret_cast<HANDLE>(event));
    return 0;
  });
  guitest::DialogDriver driver(&sheettest::IsSheet,
                               [&](DWORD, HWND sheet) {
                                 // Stored before drive runs, since every driver helper targets
                                 // this window.
                                 m_sheetWindow = sheet;
                                 drive();
                                 // Whatever the flow left open ends here.
                                 if (IsWindow(sheet) && IsWindowVisible(sheet)) Close();
                               },
                               30000);
  m_sheet->DoModal();
}

void FlowTest::OnUi(const std::function<void()>& f) { sheettest::RunOnUiThread(m_sheetWindow, f); }

// Polls every 20 ms. Each poll reads the sheet on the UI thread and counts a page only when no
// transition is running and the active page belongs to the current node, so a page still being
// left or entered is never taken.
bool FlowTest::WaitForPage(const std::wstring& node, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    bool shown = false;
    bool stopped = false;
    std::wstring at;
    OnUi([&] {
      CConfigPage* page = m_sheet->GetActiveConfigPage();
      at = m_sheet->GetCurrentNode();
      if (m_sheet->Engine().InTransition() || page == nullptr || at != page->GetNodeName()) return;
      shown = at == node;
      // A failure page (or the page of a node without one) ends the
      // useful path.
      stopped = !shown && (dynamic_cast<CNoNetworksPage*>(page) != nullptr ||
                           dynamic_cast<CNavigationErrorPage*>(page) != nullptr);
    });
    // Waiting on would only hide what went wrong.
    if (stopped) {
      // The failure page's message text goes into the report so the reason the wizard stopped is
      // visible.
      const std::wstring says = guitest::WindowText(GetDlgItem(Page(), IDC_NO_NETWORKS_TEXT));
      ADD_FAILURE() << "no page " << fw::WideToUtf8(node) << ": the wizard stopped at \"" << fw::WideToUtf8(at)
                    << "\", which says \"" << fw::WideToUtf8(says) << "\" after " << Describe(Path());
      return false;
    }
    if (shown) {
      // A page sets its buttons by posted messages: they are in place
      // before the user's first click.
      Settle();
      return true;
    }
    // Unsigned subtraction keeps the timeout correct when the tick count wraps.
    if (GetTickCount() - start > timeoutMs) {
      ADD_FAILURE() << "no page " << fw::WideToUtf8(node) << " (the wizard is at " << fw::WideToUtf8(at) << ") after "
                    << Describe(Path());
      return false;
    }
    Sleep(20);
  }
}

// Sent, so the page has handled the click by the time Click returns.
void FlowTest::Click(UINT id) { SendMessageW(GetDlgItem(Page(), id), BM_CLICK, 0, 0); }

// Setting an edit control's text makes it notify its page with EN_CHANGE, as typing would.
void FlowTest::Type(UINT id, const std::wstring& text) { SetDlgItemTextW(Page(), id, text.c_str()); }

void FlowTest::Choose(UINT comboId, int index) {
  HWND page = Page();
  HWND combo = GetDlgItem(page, comboId);
  // CB_SETCURSEL raises no CBN_SELCHANGE by itself, so the notification is sent by hand with the
  // combo as its source.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void FlowTest::Address(UINT id, uint32_t address) {
  HWND page = Page();
  HWND field = GetDlgItem(page, id);
  // The page is told of the new address by an EN_CHANGE sent by hand, naming the field as its
  // source.
  SendMessageW(field, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(field));
}

// Compares the second column of each row, read into 64 characters, so a longer text can't match.
// Only the first matching row is selected and focused.
bool FlowTest::SelectRow(UINT listId, const std::wstring& mac) {
  HWND list = GetDlgItem(Page(), listId);
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    ListView_GetItemText(list, i, 1, text, 64);
    if (mac == text) {
      ListView_SetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      return true;
    }
  }
  return false;
}

std::vector<std::pair<std::wstring, std::wstring>> FlowTest::Rows(UINT listId) {
  HWND list = GetDlgItem(Page(), listId);
  std::vector<std::pair<std::wstring, std::wstring>> rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // Names longer than 127 and addresses longer than 63 characters come back cut off.
    wchar_t name[128] = {}, mac[64] = {};
    ListView_GetItemText(list, i, 0, name, 128);
    ListView_GetItemText(list, i, 1, mac, 64);
    rows.emplace_back(name, mac);
  }
  return rows;
}

HWND FlowTest::Page() { return reinterpret_cast<HWND>(SendMessageW(m_sheetWindow, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// A manual-reset event, posted with kFlush. The wait returns after 30 seconds even if the event
// was never set.
void FlowTest::Settle() {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  PostMessageW(m_sheetWindow, kFlush, reinterpret_cast<WPARAM>(event), 0);
  WaitForSingleObject(event, 30000);
  CloseHandle(event);
}

// Read on the UI thread; a changed ticket means that another page activation began.
uint32_t FlowTest::Ticket() {
  uint32_t ticket = 0;
  OnUi([&] { ticket = m_sheet->Engine().ActiveTicket(); });
  return ticket;
}

void FlowTest::Press(int button, bool leaves) {
  HWND control = GetDlgItem(m_sheetWindow, button == PSBTN_NEXT ? ID_WIZNEXT : ID_WIZBACK);
  // Settled first so the page's posted button updates are applied before the button's state is
  // read; the button then gets up to 20 seconds to be enabled.
  Settle();
  DWORD start = GetTickCount();
  while (!IsWindowEnabled(control) && GetTickCount() - start < 20000) Sleep(20);
  EXPECT_TRUE(IsWindowEnabled(control)) << "the button stayed disabled";
  const uint32_t before = Ticket();
  // Posted so the driver isn't blocked by the steps behind the button; the ticket read just before
  // it shows when the page was left, within 2 minutes.
  PostMessageW(m_sheetWindow, PSM_PRESSBUTTON, button, 0);
  if (!leaves) return;
  // The steps behind Next may take a while; the page is left once another
  // activation began.
  start = GetTickCount();
  while (Ticket() == before && GetTickCount() - start < 120000) Sleep(20);
}

void FlowTest::Next(bool leaves) { Press(PSBTN_NEXT, leaves); }

void FlowTest::Back() { Press(PSBTN_BACK, true); }

void FlowTest::Finish() {
  PostMessageW(m_sheetWindow, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  // Waits up to 20 seconds for the sheet window to go away.
  EXPECT_TRUE(guitest::WaitUntilGone(m_sheetWindow, 20000));
}

void FlowTest::Close() {
  // Every wizard question is answered Yes, so the cancel confirmation can't block the close.
  SetWizardMessageHook([](const std::wstring&, UINT) { return IDYES; });
  PostMessageW(m_sheetWindow, WM_CLOSE, 0, 0);
  guitest::WaitUntilGone(m_sheetWindow, 20000);
}

std::wstring FlowTest::Log() const { return ReadWideFile(L"C:\\VentoraAssistant.log"); }

// Each "New UI Node: " mark gives the rest of its line, and a node equal to the one before it is
// skipped. For example, the lines A, A, B, A give A > B > A.
std::vector<std::wstring> FlowTest::Path() const {
  std::vector<std::wstring> path;
  const std::wstring log = Log();
  const std::wstring mark = L"New UI Node: ";
  for (size_t at = log.find(mark); at != std::wstring::npos; at = log.find(mark, at + 1)) {
    const size_t from = at + mark.size();
    const size_t end = log.find_first_of(L"\r\n", from);
    std::wstring node = log.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
    if (path.empty() || path.back() != node) path.push_back(std::move(node));
  }
  return path;
}

void FlowTest::ExpectPath(const std::vector<std::wstring>& expected) const {
  const std::vector<std::wstring> path = Path();
  EXPECT_EQ(path, expected) << "the wizard went " << Describe(path) << "\n      expected " << Describe(expected);
}

// Folders, including "." and "..", are left out.
std::vector<std::wstring> FlowTest::Snapshots() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((m_folder + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return names;
}

// The path is taken by value, so the caller's vector stays as it was.
std::vector<std::wstring> Then(std::vector<std::wstring> path, std::initializer_list<const wchar_t*> more) {
  path.insert(path.end(), more.begin(), more.end());
  return path;
}

// For example, {WelcomeScreen, WelcomeBack} gives "WelcomeScreen > WelcomeBack"; an empty path
// gives an empty string.
std::string Describe(const std::vector<std::wstring>& path) {
  std::string text;
  for (const std::wstring& node : path) text += (text.empty() ? "" : " > ") + fw::WideToUtf8(node);
  return text;
}

}  // namespace flowtest
