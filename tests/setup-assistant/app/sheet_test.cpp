// The wizard sheet as a window: its layout, Next and Back through its
// messages (and the ones it must refuse), the wait for a library operation,
// the step title, Cancel's question, the debug window, the log and the
// remembered passwords.
#include <gtest/gtest.h>

#include <windows.h>
#include <prsht.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "SheetTestSupport.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "setup-assistant/app/DbgBaseStationProp.h"
#include "setup-assistant/app/DebuggingWindow.h"
#include "setup-assistant/app/NetworkDetectionProgressDlg.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/lib/WizardClock.h"

using namespace sheettest;
namespace n = uinode;

namespace {

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStationManagerFactory(&MakeFakeManager);
    SetPageFactoryOverride(&MakeTestPage);
    TestPage::Choices().clear();
    TestPage::RefuseNext() = false;
    TestPage::Stores() = 0;
  }
  void TearDown() override {
    SetStationManagerFactory(nullptr);
    SetPageFactoryOverride(nullptr);
    CurrentManager() = nullptr;
  }
  std::unique_ptr<CConfigSheet> MakeSheet() {
    auto sheet = std::make_unique<CConfigSheet>(IDS_SHEET_CAPTION);
    sheet->SetWizardMode();
    sheet->SetTitle(L"Ventora Setup Assistant");
    BindRunner(*sheet);
    return sheet;
  }
};

RECT ChildRect(HWND parent, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring ReadLog() {
  HANDLE file = CreateFileW(L"C:\\VentoraAssistant.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"";
  std::wstring text;
  wchar_t buffer[2048];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got / sizeof(wchar_t));
  CloseHandle(file);
  return text;
}

}  // namespace

TEST_F(SheetTest, BannerLeftOfThePagesTitleAboveThemButtonsInOneRow) {
  TestApp app(L"sheet-layout");
  auto sheet = MakeSheet();
  Driver driver([&](DWORD thread, HWND hwnd) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(hwnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    SendMessageW(hwnd, WM_WIZ_PAGE_SHOWN, 0, 0);
    const RECT p = ChildRect(hwnd, page);
    const RECT area = sheet->GetPageArea();
    const POINT origin = sheet->GetHeaderOrigin();
    EXPECT_EQ(p.left, origin.x);  // the banner's width
    EXPECT_EQ(p.top, origin.y);   // the strip's height
    EXPECT_EQ(p.left, area.left);
    EXPECT_EQ(p.right, area.right);
    RECT client = {};
    GetClientRect(hwnd, &client);
    EXPECT_GT(client.right, p.right);
    EXPECT_GT(client.bottom, p.bottom);

    HWND title = GetDlgItem(hwnd, IDC_STEP_TITLE);
    ASSERT_NE(title, nullptr);
    const RECT t = ChildRect(hwnd, title);
    EXPECT_EQ(t.left, p.left);
    EXPECT_EQ(t.right, p.right);
    EXPECT_EQ(t.bottom, p.top - 1);
    EXPECT_GT(t.top, 0);
    EXPECT_EQ(guitest::WindowText(title), L"Network Setup");
    LOGFONTW titleFont = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(title, WM_GETFONT, 0, 0)), sizeof(titleFont), &titleFont);
    EXPECT_EQ(titleFont.lfWeight, FW_BOLD) << fw::WideToUtf8(titleFont.lfFaceName) << " " << titleFont.lfHeight;

    // Back, Next, Cancel, Help from left to right, 5 pixels (at 96 DPI) apart, centred
    // in one row between the pages and the bottom; Finish where Help is.
    const int ids[] = {ID_WIZBACK, ID_WIZNEXT, IDCANCEL, IDHELP};
    RECT b[4];
    for (int i = 0; i < 4; ++i) {
      HWND button = GetDlgItem(hwnd, ids[i]);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(IsWindowVisible(button)) << ids[i];
      b[i] = ChildRect(hwnd, button);
      EXPECT_EQ((b[i].top + b[i].bottom) / 2, (p.bottom + client.bottom) / 2) << ids[i];
    }
    const int gap = fw::ScaleForWindow(hwnd, 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i].right + gap, b[i + 1].left) << ids[i];
    EXPECT_EQ(b[3].right, p.right);
    const RECT finish = ChildRect(hwnd, GetDlgItem(hwnd, ID_WIZFINISH));
    EXPECT_EQ(finish.right, b[3].right);
    EXPECT_EQ(guitest::WindowText(GetDlgItem(hwnd, ID_WIZNEXT)), L"Next >");

    // No separator line, no tabs.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t cls[32] = {};
      GetClassNameW(child, cls, 32);
      RECT r = ChildRect(hwnd, child);
      if (lstrcmpiW(cls, L"Static") == 0 && r.bottom - r.top < 3) {
        EXPECT_FALSE(IsWindowVisible(child));
      }
      if (lstrcmpiW(cls, WC_TABCONTROLW) == 0) {
        EXPECT_TRUE(IsRectEmpty(&r));
      }
    }
    // The header picture is the neutral one until a page chooses.
    EXPECT_EQ(sheet->GetHeaderBitmap(), CConfigPage::GetNeutralHeader());
    CancelSheet(thread, hwnd);
  });
  EXPECT_EQ(sheet->DoModal(), IDCANCEL);
}

TEST_F(SheetTest, NextAndBackMoveAlongThePathAndDeleteTheLeftPage) {
  TestApp app(L"sheet-next-back");
  auto sheet = MakeSheet();
  Driver driver([&](DWORD thread, HWND hwnd) {
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeScreen));
    SendMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeBack));  // through HowManyNetworks
    EXPECT_EQ(TestPage::Stores(), 1);
    // Existing station, no wireless: the station list page.
    SendMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    EXPECT_TRUE(WaitForNode(hwnd, n::AskWhichVentoraBaseStation));
    int pages = 0;
    RunOnUiThread(hwnd, [&] { pages = sheet->GetPageCount(); });
    EXPECT_EQ(pages, 3);
    SendMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_BACK, 0);
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeBack));
    RunOnUiThread(hwnd, [&] {
      pages = sheet->GetPageCount();
      EXPECT_EQ(sheet->FindPage(n::AskWhichVentoraBaseStation), nullptr);
      EXPECT_EQ(sheet->GetCurrentNode(), n::WelcomeBack);
      EXPECT_EQ(sheet->Engine().Pages().size(), 2u);
    });
    EXPECT_EQ(pages, 2);
    // A page that refuses keeps itself shown and posts nothing.
    TestPage::RefuseNext() = true;
    SendMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    Sleep(200);
    EXPECT_EQ(ShownNode(hwnd), n::WelcomeBack);
    TestPage::RefuseNext() = false;
    CancelSheet(thread, hwnd);
  });
  sheet->DoModal();
}

TEST_F(SheetTest, OnlyTheShownPagesOwnNextCounts) {
  TestApp app(L"sheet-stale-next");
  auto sheet = MakeSheet();
  Driver driver([&](DWORD thread, HWND hwnd) {
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeScreen));
    uint32_t ticket = 0;
    RunOnUiThread(hwnd, [&] { ticket = sheet->Engine().ActiveTicket(); });
    // A double click: the same page's Next twice before the first is read.
    RunOnUiThread(hwnd, [&] {
      sheet->PostMessage(WM_WIZ_NEXT, 0, ticket);
      sheet->PostMessage(WM_WIZ_NEXT, 0, ticket);
      sheet->PostMessage(WM_WIZ_BACK, 0, ticket);
    });
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeBack));
    Sleep(300);
    EXPECT_EQ(ShownNode(hwnd), n::WelcomeBack);
    size_t pages = 0;
    RunOnUiThread(hwnd, [&] { pages = sheet->Engine().Pages().size(); });
    EXPECT_EQ(pages, 2u);
    CancelSheet(thread, hwnd);
  });
  sheet->DoModal();
}

namespace {

// A long step that, like a progress dialog, keeps messages flowing while
// it runs: a Next and a Back of the page it came from arrive meanwhile.
class StepWithMessageLoop : public wizardtest::FakeActions {
 public:
  CConfigSheet* sheet = nullptr;
  std::wstring ReadSelectedBaseStation(const std::wstring& node) override {
    const LPARAM ticket = sheet->Engine().ActiveTicket();
    sheet->PostMessage(WM_WIZ_NEXT, 0, ticket);
    sheet->PostMessage(WM_WIZ_BACK, 0, ticket);
    WaitDialogRequest wait;
    wait.kind = 2;
    wait.parent = sheet->m_hWnd;
    RunWindowlessWait(wait);
    FakeActions::ReadSelectedBaseStation(node);
    return n::CreateOrJoinNetwork;
  }
};

}  // namespace

TEST_F(SheetTest, NextAndBackAreIgnoredWhileATransitionRuns) {
  TestApp app(L"sheet-nested");
  SetWizardClockSpeedup(10);
  auto sheet = MakeSheet();
  StepWithMessageLoop step;
  step.sheet = sheet.get();
  sheet->SetActions(&step);
  Driver driver([&](DWORD thread, HWND hwnd) {
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeScreen));
    SendMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeBack));
    SendMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    EXPECT_TRUE(WaitForNode(hwnd, n::AskWhichVentoraBaseStation));
    SendMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    EXPECT_TRUE(WaitForNode(hwnd, n::CreateOrJoinNetwork));
    Sleep(300);
    std::vector<std::wstring> pages;
    RunOnUiThread(hwnd, [&] { pages = sheet->Engine().Pages(); });
    EXPECT_EQ(pages, (std::vector<std::wstring>{n::WelcomeScreen, n::WelcomeBack, n::AskWhichVentoraBaseStation,
                                                n::CreateOrJoinNetwork}));
    EXPECT_EQ(step.calls.size(), 1u);
    CancelSheet(thread, hwnd);
  });
  sheet->DoModal();
  SetWizardClockSpeedup(1);
}

TEST_F(SheetTest, AnOperationsWaitLastsUntilItsEventIsSetNotUntilTheDialogsLimit) {
  TestApp app(L"sheet-wait");
  // Kind 5 allows 700 ticks: 0.7 s on this clock.
  SetWizardClockSpeedup(100);
  auto sheet = MakeSheet();
  Driver driver([&](DWORD thread, HWND hwnd) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Already set: no wait at all.
    SetEvent(event);
    DWORD start = GetTickCount();
    EXPECT_EQ(SendMessageW(hwnd, WM_WIZ_WAIT_HANDLE, reinterpret_cast<WPARAM>(event), 1), 1);
    EXPECT_LT(GetTickCount() - start, 500u);
    ResetEvent(event);
    // Still running when the limit is long past.
    std::thread worker([event] {
      Sleep(2000);
      SetEvent(event);
    });
    start = GetTickCount();
    EXPECT_EQ(SendMessageW(hwnd, WM_WIZ_WAIT_HANDLE, reinterpret_cast<WPARAM>(event), 1), 1);
    EXPECT_GE(GetTickCount() - start, 1900u);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    worker.join();
    CloseHandle(event);
    EXPECT_TRUE(IsWindowEnabled(hwnd));  // given back after the wait
    CancelSheet(thread, hwnd);
  });
  sheet->DoModal();
  SetWizardClockSpeedup(1);
}

TEST_F(SheetTest, StepTitleAndCancelsQuestion) {
  TestApp app(L"sheet-title-cancel");
  auto sheet = MakeSheet();
  Driver driver([&](DWORD thread, HWND hwnd) {
    HWND title = GetDlgItem(hwnd, IDC_STEP_TITLE);
    EXPECT_TRUE(WaitForNode(hwnd, n::WelcomeScreen));
    Sleep(100);
    EXPECT_EQ(SendMessageW(hwnd, WM_WIZ_SET_BANNER_TEXT, 0, 0), 1);
    EXPECT_EQ(guitest::WindowText(title), L"Network Setup");
    LOGFONTW titleFont = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(title, WM_GETFONT, 0, 0)), sizeof(titleFont), &titleFont);
    EXPECT_EQ(titleFont.lfWeight, FW_BOLD) << fw::WideToUtf8(titleFont.lfFaceName) << " " << titleFont.lfHeight;
    EXPECT_EQ(SendMessageW(hwnd, WM_WIZ_SET_BANNER_TEXT, IDS_STEP_SUMMARY, 0), 1);
    EXPECT_EQ(guitest::WindowText(title), L"Summary");

    // Cancel asks; No keeps the wizard.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    guitest::MessageBoxSeen question = guitest::AnswerMessageBox(thread, IDNO, hwnd);
    EXPECT_EQ(question.text, L"Are you sure you want to cancel?");
    EXPECT_EQ(question.caption, L"Ventora Setup Assistant");
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // The last pages end without the question, once.
    RunOnUiThread(hwnd, [&] { sheet->GetActiveConfigPage()->CloseWithoutPrompt(); });
    EXPECT_TRUE(guitest::WaitUntilGone(hwnd));
    EXPECT_FALSE(guitest::AnswerMessageBox(thread, IDYES, nullptr, 300).seen);
  });
  EXPECT_EQ(sheet->DoModal(), IDCANCEL);
}

TEST_F(SheetTest, TheDebugWindowOpensOnlyForOne) {
  for (DWORD value : {2u, 1u}) {
    TestApp app(L"sheet-debug-window");
    app.SetInt(L"DebugWindow", value);
    auto sheet = MakeSheet();
    EXPECT_EQ(sheet->IsDebugWindowOn(), value == 1);
    HWND debug = sheet->GetDebugWindow().m_hWnd;
    if (value != 1) {
      EXPECT_EQ(debug, nullptr);
      continue;
    }
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(IsWindowVisible(debug));
    RECT r = {};
    GetWindowRect(debug, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(guitest::WindowText(debug), L"Debug Window");
    Driver driver([&](DWORD thread, HWND hwnd) {
      // Without a station the tools say so.
      PostMessageW(debug, WM_COMMAND, MAKEWPARAM(IDC_DBG_PROPERTIES, BN_CLICKED), 0);
      guitest::MessageBoxSeen box = guitest::AnswerMessageBox(thread, IDOK, hwnd);
      EXPECT_EQ(box.text, L"ERROR: \"m_pBase\" is NULL");
      EXPECT_EQ(box.caption, L"Base Station Properties");
      // The simulation reaches the station manager.
      SendMessageW(GetDlgItem(debug, IDC_DBG_WAN_LINK), BM_SETCHECK, BST_CHECKED, 0);
      SendMessageW(GetDlgItem(debug, IDC_DBG_WAN_PPPOE), BM_SETCHECK, BST_CHECKED, 0);
      SendMessageW(GetDlgItem(debug, IDC_DBG_WAN_UNKNOWN), BM_SETCHECK, BST_UNCHECKED, 0);
      SendMessageW(GetDlgItem(debug, IDC_DBG_NO_MODEM), BM_SETCHECK, BST_CHECKED, 0);
      SendMessageW(debug, WM_COMMAND, MAKEWPARAM(IDC_DBG_NO_MODEM, BN_CLICKED), 0);
      ASSERT_NE(CurrentManager(), nullptr);
      EXPECT_TRUE(CurrentManager()->simulationSet);
      EXPECT_FALSE(CurrentManager()->filterOn);
      const uint32_t expected[5] = {0, 1, 0, 1, 1};
      EXPECT_TRUE(std::equal(expected, expected + 5, CurrentManager()->forced));
      CancelSheet(thread, hwnd);
    });
    sheet->DoModal();
  }
}

TEST_F(SheetTest, TheLogHoldsTheNodePathWithoutSecrets) {
  DeleteFileW(L"C:\\VentoraAssistant.log");
  {
    TestApp app(L"sheet-no-log");
    auto sheet = MakeSheet();
    CConfigSheet::Log(L"nothing: %s", L"x");
    EXPECT_FALSE(sheet->IsLogging());
  }
  EXPECT_EQ(GetFileAttributesW(L"C:\\VentoraAssistant.log"), INVALID_FILE_ATTRIBUTES);

  TestApp app(L"sheet-log");
  app.SetInt(L"EnableLog", 1);
  auto sheet = MakeSheet();
  EXPECT_TRUE(sheet->IsLogging());
  CConfigSheet::Log(L"802_11.CreateProfile(SP2): Provisioning xml: %s",
                    L"<wp:ssid>Home</wp:ssid><wp:networkKey>s3cret-key</wp:networkKey>");
  CConfigSheet::Log(L"%s", std::wstring(1500, L'x').c_str());
  const std::wstring log = ReadLog();
  // One line end a line, after the byte-order mark.
  EXPECT_EQ(log.find(L"\xFEFF" L"App start\r\nNext from node: AppLaunch\r\nNew UI Node: WelcomeScreen\r\n"), 0u)
      << fw::WideToUtf8(log.substr(0, 200));
  EXPECT_EQ(log.find(L"\n\r\n"), std::wstring::npos);
  EXPECT_NE(log.find(L"<wp:networkKey>********</wp:networkKey>\r\n"), std::wstring::npos);
  EXPECT_EQ(log.find(L"s3cret"), std::wstring::npos);
  EXPECT_NE(log.find(std::wstring(1021, L'x') + L"\r\n"), std::wstring::npos);
  EXPECT_EQ(log.find(std::wstring(1022, L'x')), std::wstring::npos);
  // A station's enumerations by name.
  CBaseStation station;
  station.m_securityLevel = kSecLevelWPA2;
  station.m_enInternetConnectVia = 9;
  DumpBaseStationEnumsToLog(&station);
  const std::wstring dump = ReadLog().substr(log.size());
  EXPECT_NE(dump.find(L"WSEC_LEVEL_WPA2_AES"), std::wstring::npos);
  EXPECT_NE(dump.find(L"!!! Unknown value for CBaseStation::m_enInternetConnectVia !!!"), std::wstring::npos);
  EXPECT_NE(dump.find(L"kenTcpIpManually"), std::wstring::npos);
  EXPECT_NE(dump.find(L"kenIspUndefined"), std::wstring::npos);
  sheet.reset();
  DeleteFileW(L"C:\\VentoraAssistant.log");
}

TEST_F(SheetTest, ARememberedPasswordIsStoredAtOnce) {
  TestApp app(L"sheet-passwords");
  auto sheet = MakeSheet();
  sheet->GetPasswordStore().SetKeyPath(ProfileKeyPath(L"sheet-passwords"));
  CBaseStation station;
  const uint8_t mac[6] = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
  std::copy(mac, mac + 6, station.m_macAddress);
  std::wstring password;
  EXPECT_FALSE(sheet->GetStoredPassword(&station, &password));
  ASSERT_TRUE(sheet->RememberPassword(&station, L"n3w pass"));
  // In the registry now, not only when the sheet goes.
  CPasswordStore fresh;
  fresh.SetKeyPath(ProfileKeyPath(L"sheet-passwords"));
  ASSERT_TRUE(fresh.Load());
  EXPECT_TRUE(fresh.Find(L"00:11:22:AA:BB:CC", &password));
  EXPECT_EQ(password, L"n3w pass");
  EXPECT_TRUE(sheet->GetStoredPassword(&station, &password));
  // An empty password forgets the station.
  ASSERT_TRUE(sheet->RememberPassword(&station, L""));
  EXPECT_FALSE(sheet->GetStoredPassword(&station, &password));
  EXPECT_FALSE(fresh.Load());  // no value: the empty store
}

namespace {

// A manager whose write waits through the sheet as the library's does: its
// wait lasts until the station answers (after half a minute), or until the
// user's cancel cuts it short. It reads the station for the write first,
// through a wait of its own, when the test says so.
class WritingManager : public FakeManager {
 public:
  HWND sheet = nullptr;
  bool readFirst = false;
  bool doneBeforeTheCancel = false;  // the write had completed when the cancel came
  int cancels = 0;
  int writesSent = 0;

  int cutsWhileRunning = 0;
  // A station operation waits (from the UI thread; read by the user's).
  bool Waiting() const { return running.load() != nullptr; }

  int32_t WriteConfiguration(bool, CBaseStation*) override {
    if (cancelled) return -6723;
    if (readFirst && !Wait(1)) return -6723;
    ++writesSent;
    return Wait(2) || doneBeforeTheCancel ? 0 : -6723;
  }
  // An update whose station has taken the image in after two seconds.
  int32_t UploadDefaultFirmware(CBaseStation*) override { return Wait(0, 2000) ? 0 : -6723; }
  void CancelOperations() override {
    ++cancels;
    cancelled = true;
    // Cut only while the station has not answered yet.
    HANDLE event = running.load();
    if (event != nullptr && WaitForSingleObject(event, 0) == WAIT_TIMEOUT) {
      ++cutsWhileRunning;
      cut = true;
      SetEvent(event);
    }
  }

 private:
  // True when the station answered, false when the cancel cut it short.
  bool Wait(LPARAM kind, DWORD answerAfterMs = 30000) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    running = event;
    cut = false;
    std::thread station([event, answerAfterMs] {
      if (WaitForSingleObject(event, answerAfterMs) == WAIT_TIMEOUT) SetEvent(event);
    });
    SendMessageW(sheet, WM_WIZ_WAIT_HANDLE, reinterpret_cast<WPARAM>(event), kind);
    station.join();
    running = nullptr;
    CloseHandle(event);
    return !cut;
  }
  bool cancelled = false;
  bool cut = false;
  std::atomic<HANDLE> running{nullptr};
};

WritingManager*& Writing() {
  static WritingManager* manager = nullptr;
  return manager;
}
std::unique_ptr<IStationManager> MakeWritingManager() {
  auto manager = std::make_unique<WritingManager>();
  Writing() = manager.get();
  CurrentManager() = manager.get();
  return manager;
}

struct Told {
  std::wstring text;
  UINT type;
};
std::vector<Told>& ToldMessages() {
  static std::vector<Told> told;
  return told;
}
int AnswerAndRecord(const std::wstring& text, UINT type) {
  ToldMessages().push_back({text, type});
  return text == L"Are you sure you want to cancel?" ? IDYES : IDOK;
}

bool IsWritingWait(HWND h) { return guitest::WindowText(h) == L"Writing To Base Station"; }

// The wizard's own wait dialog on a faster clock, and the user's answers
// recorded, for as long as it lives.
struct ClosingTheWizard {
  ClosingTheWizard() {
    SetWaitDialogRunner(&CNetworkDetectionProgressDlg::Run);
    SetWizardClockSpeedup(10);
    ToldMessages().clear();
    SetWizardMessageHook(&AnswerAndRecord);
  }
  ~ClosingTheWizard() {
    SetWizardMessageHook(nullptr);
    SetWaitDialogRunner(nullptr);
    SetWizardClockSpeedup(1);
  }
};

}  // namespace

// The user closes the wizard while a station is being written and answers
// Yes: the write is cut short at once (no waiting for the station), nothing
// more happens to the station, and the user learns what became of it.
TEST_F(SheetTest, ClosedWhileWritingTheWizardCutsTheWriteAndSaysWhatBecameOfTheStation) {
  const std::wstring kQuestion = L"Are you sure you want to cancel?";
  const std::wstring kCut =
      L"Setting up the base station \"Den\" was canceled while it was being updated; some of its settings may have "
      L"changed. Run the Ventora Setup Assistant again to check its settings.";
  struct Case {
    const char* what;
    bool readFirst;  // closed while the station is read for the write
    bool doneBeforeTheCancel;
    std::vector<std::wstring> told;  // after the question
    UINT type;
    bool remembered;
    bool windowless = false;  // the wait without a dialog of its own
  } cases[] = {
      {"cut short", false, false, {kCut}, MB_OK | MB_ICONWARNING, false},
      {"done just before", false, true,
       {L"The base station \"Den\" had already taken all of its new settings when the setup was canceled, and it "
        L"keeps them."},
       MB_OK | MB_ICONINFORMATION, true},
      {"before the write began: nothing reached the station", true, false, {}, 0, false},
      // The wait a dialog that cannot be made falls back on.
      {"waited without a window", false, false, {kCut}, MB_OK | MB_ICONWARNING, false, true},
      {"waited without a window, before the write began", true, false, {}, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetStationManagerFactory(&MakeWritingManager);
    ClosingTheWizard closing;
    if (c.windowless) SetWaitDialogRunner(nullptr);
    TestApp app(L"sheet-ended-write");
    auto sheet = MakeSheet();
    sheet->GetPasswordStore().SetKeyPath(ProfileKeyPath(L"sheet-ended-write"));
    WritingManager& manager = *Writing();
    manager.readFirst = c.readFirst;
    manager.doneBeforeTheCancel = c.doneBeforeTheCancel;
    CBaseStation station;
    station.m_name = u"Den";
    station.m_macAddress[5] = 0xD1;
    station.m_newPassword = u"n3w pass";
    station.m_rememberPassword = 1;
    std::wstring next;
    Driver driver([&](DWORD thread, HWND hwnd) {
      manager.sheet = hwnd;
      std::thread user([&] {
        // The wait the user closes the wizard in.
        if (c.windowless) {
          for (int i = 0; i < 2000 && !manager.Waiting(); ++i) Sleep(10);
          EXPECT_TRUE(manager.Waiting());
        } else {
          HWND wait = guitest::FindThreadDialog(thread, hwnd, c.readFirst ? [](HWND h) {
            return guitest::WindowText(h) == L"Reading From Base Station";
          } : std::function<bool(HWND)>(&IsWritingWait), 20000);
          EXPECT_NE(wait, nullptr);
        }
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
      });
      RunOnUiThread(hwnd, [&] { next = sheet->WriteAndProceed(&station, false, n::ConfirmEntireConfig, n::Congrats); });
      user.join();
      EXPECT_TRUE(guitest::WaitUntilGone(hwnd, 20000));
    });
    EXPECT_EQ(sheet->DoModal(), IDCANCEL);
    std::vector<std::wstring> texts;
    for (const Told& t : ToldMessages()) texts.push_back(t.text);
    std::vector<std::wstring> expected = {kQuestion};
    expected.insert(expected.end(), c.told.begin(), c.told.end());
    EXPECT_EQ(texts, expected);
    if (!c.told.empty() && ToldMessages().size() == 2) { EXPECT_EQ(ToldMessages()[1].type, c.type); }
    EXPECT_EQ(next, n::ConfirmEntireConfig) << "the run stops at the step";
    EXPECT_EQ(manager.cancels, 1);
    EXPECT_EQ(manager.writesSent, c.readFirst ? 0 : 1);
    std::wstring password;
    EXPECT_EQ(sheet->GetStoredPassword(&station, &password), c.remembered ? TRUE : FALSE);
  }
}

// Closed during a firmware update, the wizard lets the station finish
// taking its software in, and only then ends: no later operation follows.
TEST_F(SheetTest, ClosedDuringAFirmwareUpdateTheUpdateIsLeftToFinish) {
  SetStationManagerFactory(&MakeWritingManager);
  ClosingTheWizard closing;
  TestApp app(L"sheet-ended-firmware");
  auto sheet = MakeSheet();
  WritingManager& manager = *Writing();
  CBaseStation station;
  int32_t status = 1;
  Driver driver([&](DWORD thread, HWND hwnd) {
    manager.sheet = hwnd;
    std::thread user([&] {
      EXPECT_NE(guitest::FindThreadDialog(
                    thread, hwnd, [](HWND h) { return guitest::WindowText(h) == L"Updating Base Station Firmware"; },
                    20000),
                nullptr);
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    RunOnUiThread(hwnd, [&] { status = manager.UploadDefaultFirmware(&station); });
    user.join();
    EXPECT_TRUE(guitest::WaitUntilGone(hwnd, 20000));
  });
  EXPECT_EQ(sheet->DoModal(), IDCANCEL);
  EXPECT_EQ(status, 0) << "the update ran to its end";
  EXPECT_EQ(manager.cutsWhileRunning, 0);
  EXPECT_EQ(manager.cancels, 1) << "later operations are refused";
}

// A wait that no operation holds (the station restarting, detection, a
// join) ends as soon as the user has closed the wizard: it has nothing left
// to wait for.
TEST_F(SheetTest, ClosedDuringAWaitForNoOperationTheWaitEndsAtOnce) {
  ClosingTheWizard closing;
  TestApp app(L"sheet-ended-wait");
  auto sheet = MakeSheet();
  Driver driver([&](DWORD thread, HWND hwnd) {
    std::thread user([&] {
      EXPECT_NE(guitest::FindThreadDialog(
                    thread, hwnd, [](HWND h) { return guitest::WindowText(h) == L"Base Station Restarting"; }, 20000),
                nullptr);
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    // At least a minute (a tick is never shorter than 10 ms), were it not
    // for the close.
    WaitDialogRequest request;
    request.kind = 4;
    request.parent = hwnd;
    request.maxTicks = 6000;
    const DWORD start = GetTickCount();
    RunOnUiThread(hwnd, [&] { RunWaitDialog(request); });
    EXPECT_LT(GetTickCount() - start, 30000u);
    user.join();
    EXPECT_TRUE(guitest::WaitUntilGone(hwnd, 20000));
  });
  EXPECT_EQ(sheet->DoModal(), IDCANCEL);
  EXPECT_EQ(ToldMessages().size(), 1u) << "the cancel question alone";
}

TEST(ProtocolErrors, ProtocolStatusesShowTheirTextOthersUnknownError) {
  struct Case {
    int32_t status;
    UINT id;
  };
  const Case cases[] = {{0, 2002}, {-30, 2002}, {-1, 2002}, {-16, 2017}, {-29, 2030}, {-2, 2003}, {1058, 2002},
                        {-6723, 2002}};
  for (const Case& c : cases) EXPECT_EQ(GetProtocolErrorStringId(c.status), c.id) << c.status;
  EXPECT_EQ(fw::LoadResString(2017), L"Bad Password Error");
  EXPECT_EQ(fw::LoadResString(2002), L"Unknown Error");
  EXPECT_EQ(fw::LoadResString(2030), L"Incorrect Firmware Error");
}

TEST(DebugProperties, EverySecurityLevelIsListedAndWrittenBack) {
  for (uint32_t level : {0u, 1u, 2u, 3u, 4u}) {
    CBaseStation station;
    station.m_securityLevel = level;
    station.m_wanAddress = 0xC0A80102;
    station.m_useDhcp = 1;
    CDbgBaseStationProp dialog(&station, nullptr);
    ASSERT_TRUE(dialog.Create(IDD_BASESTATION_PROPERTIES, nullptr));
    dialog.ShowStation();
    EXPECT_EQ(SendMessageW(dialog.GetDlgItem(IDC_PROP_SECURITY), CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_PROP_WAN_ADDRESS), L"192.168.1.2");
    station.m_securityLevel = 99;  // the dialog must put back what it shows
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_UPDATE, BN_CLICKED));
    EXPECT_EQ(station.m_securityLevel, level);
    EXPECT_EQ(station.m_wanAddress, 0xC0A80102u);
    EXPECT_EQ(station.m_useDhcp, 1u);
    dialog.DestroyWindow();
  }
}

namespace {
std::vector<std::pair<std::wstring, UINT>>& HelpMessages() {
  static std::vector<std::pair<std::wstring, UINT>> messages;
  return messages;
}
// Cancel's question is answered Yes; the rest is kept.
int RecordMessage(const std::wstring& text, UINT type) {
  if ((type & MB_TYPEMASK) == MB_YESNO) return IDYES;
  HelpMessages().emplace_back(text, type);
  return IDOK;
}
}  // namespace

// Help and F1 open the help file; without one, or with one that does not
// open, they say so in a note, in the Admin Utility's words.
TEST_F(SheetTest, HelpWithoutItsFileSaysSo) {
  TestApp app(L"sheet-help");
  SetWizardMessageHook(&RecordMessage);
  for (const wchar_t* path : {L"", L"Z:\\nonexistent\\Ventora Help.chm"}) {
    SCOPED_TRACE(fw::WideToUtf8(path));
    HelpMessages().clear();
    CConfigSheet::SetHelpFilePath(path);
    auto sheet = MakeSheet();
    Driver driver([&](DWORD, HWND hwnd) {
      SendMessageW(hwnd, WM_COMMANDHELP, 0, 0);
      HELPINFO help = {sizeof help, HELPINFO_WINDOW, 0, hwnd, 0, {0, 0}};
      SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      guitest::WaitUntilGone(hwnd);
    });
    sheet->DoModal();
    ASSERT_EQ(HelpMessages().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(HelpMessages()[i].first,
                L"Help is not available: its file is missing from this computer or cannot be opened. Installing the "
                L"program again restores it.");
      EXPECT_EQ(HelpMessages()[i].second & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    }
  }
  CConfigSheet::SetHelpFilePath(L"");
  SetWizardMessageHook(nullptr);
}
