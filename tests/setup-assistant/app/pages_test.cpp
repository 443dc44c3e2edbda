// The pages that open, summarise and close a run, and the wizard's small
// dialogs, each in a sheet of its own over a station the test makes: what
// they show for a station, what they store or refuse, the wait dialog's
// limits, and every text fitting its control at this run's DPI.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "SheetTestSupport.h"
#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "setup-assistant/app/CurrentSettingsPage.h"
#include "setup-assistant/app/NetworkDetectionProgressDlg.h"
#include "setup-assistant/app/ResultPages.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/app/WelcomePages.h"
#include "setup-assistant/app/WizardDialogs.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/lib/WizardClock.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowCapture.h"

using namespace sheettest;
namespace n = uinode;

namespace {

// ------------------------------------------------------------ the user

// Messages and questions are answered from a script and recorded.
struct Answers {
  // Each call to Next takes the front reply, so the order here must match the order in which the
  // page asks. Tests that expect one question script one reply; a question asked beyond the script
  // gets the fallback.
  std::deque<int> replies;  // none left: the first button (IDOK / IDYES)
  // Every message and confirm text seen, in the order shown, so a test can compare the whole list
  // at once.
  std::vector<std::wstring> texts;
  std::vector<UINT> types;  // the buttons and icon of each message
  // One instance shared by every test in the file. SetUp resets it by assigning a fresh Answers,
  // and tests with several cases reset it again so that texts and types hold only one case's
  // messages.
  static Answers& Get() {
    static Answers answers;
    return answers;
  }
  // Pops and returns the front reply, or returns `fallback` when the script is used up. For
  // example, with replies {IDNO}, the first question is answered IDNO and any later one gets its
  // fallback.
  int Next(int fallback) {
    if (replies.empty()) return fallback;
    const int reply = replies.front();
    replies.pop_front();
    return reply;
  }
};

// Records the text and the full type, icon bits included, then picks the fallback from the button
// bits alone. MB_YESNO and MB_YESNOCANCEL fall back to IDYES and every other set to IDOK, so MB_OK
// | MB_ICONWARNING masks to MB_OK and gets IDOK.
int AnswerMessage(const std::wstring& text, UINT type) {
  Answers::Get().texts.push_back(text);
  Answers::Get().types.push_back(type);
  const UINT buttons = type & MB_TYPEMASK;
  return Answers::Get().Next(buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK);
}

INT_PTR AnswerConfirm(HWND, const std::wstring& text, const std::wstring&, const std::wstring&) {
  Answers::Get().texts.push_back(text);
  return Answers::Get().Next(IDOK);
}

// ------------------------------------------------------------ a sheet of one page

typedef std::function<CConfigPage*(const std::wstring& node, CConfigSheet& sheet)> PageMaker;
// Holds the factory for the page under test. RunPage sets it to a lambda that captures locals by
// reference, and TearDown clears it so that no later lookup calls into a finished test's frame.
PageMaker& CurrentMaker() {
  static PageMaker maker;
  return maker;
}
// The page under test takes the first node; every later node gets a test
// page, so that Next shows where the sheet went.
CConfigPage* MakePageUnderTest(const std::wstring& node, CConfigSheet& sheet) {
  // Only a request for WelcomeScreen made while a maker is set returns the page under test. Any
  // other node, or any request made with no maker set, gets a TestPage whose node the test can
  // wait for.
  if (node == n::WelcomeScreen && CurrentMaker()) return CurrentMaker()(node, sheet);
  return new TestPage(node);
}

// Installs every hook each test relies on: a fake station manager, the one-page factory, the
// scripted answers and a faster wizard clock. TearDown puts each one back so that the tests do not
// depend on their order.
class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStationManagerFactory(&MakeFakeManager);
    SetPageFactoryOverride(&MakePageUnderTest);
    SetWizardMessageHook(&AnswerMessage);
    SetConfirmDialogRunner(&AnswerConfirm);
    // Resets the script before any page is made, so replies left over from an earlier test cannot
    // answer this test's questions.
    Answers::Get() = Answers();
    SetWizardClockSpeedup(20);
  }
  void TearDown() override {
    SetStationManagerFactory(nullptr);
    SetPageFactoryOverride(nullptr);
    SetWizardMessageHook(nullptr);
    SetConfirmDialogRunner(nullptr);
    SetWizardClockSpeedup(1);
    // Both statics outlive the test. Clearing them keeps a later test from seeing this test's
    // maker or manager.
    CurrentMaker() = nullptr;
    CurrentManager() = nullptr;
  }

  // Runs a sheet whose first page `make` makes, with `station` current;
  // `body` works it from the driver thread (page is the page object) and
  // the sheet is cancelled afterwards.
  template <class Page>
  void RunPage(std::function<Page*(CConfigSheet&)> make, CBaseStation* station,
               std::function<void(DWORD thread, HWND sheet, Page& page)> body) {
    // Set by the maker lambda when the sheet asks for its first page; it stays null if the factory
    // is never consulted.
    Page* made = nullptr;
    // Captures `made` and `make` by reference, so it is only valid while RunPage's frame is alive;
    // TearDown clears it afterwards.
    CurrentMaker() = [&](const std::wstring&, CConfigSheet& sheet) -> CConfigPage* {
      made = make(sheet);
      return made;
    };
    TestApp app(L"pages");
    CConfigSheet sheet(IDS_SHEET_CAPTION);
    sheet.SetWizardMode();
    sheet.SetTitle(L"Ventora Setup Assistant");
    BindRunner(sheet);
    sheet.SetCurrentStation(station);
    // The first page must already exist after the sheet is set up and before DoModal. If it does
    // not, the assert returns before any modal loop starts, so no driver is left waiting on a
    // sheet.
    ASSERT_NE(made, nullptr);
    // The driver works from its own thread while DoModal blocks this one. It closes the sheet
    // after `body` so that DoModal returns even when the body's expectations fail.
    Driver driver([&](DWORD thread, HWND hwnd) {
      body(thread, hwnd, *made);
      CloseSheet(thread, hwnd);
    });
    sheet.DoModal();
  }

  // Ends the sheet whatever page it shows (a closing page has no Cancel).
  static void CloseSheet(DWORD, HWND sheet) {
    // Replaces the scripted hook with one that answers IDYES, so any question raised while the
    // sheet closes agrees to close. Messages from this point on are not recorded, which keeps
    // closing texts out of Answers. TearDown resets the hook.
    SetWizardMessageHook([](const std::wstring&, UINT) { return IDYES; });
    // Posted rather than sent, so the close runs on the sheet's own thread; the wait below keeps
    // the driver from returning while the sheet still exists.
    PostMessageW(sheet, WM_CLOSE, 0, 0);
    guitest::WaitUntilGone(sheet);
  }

  static std::wstring Text(HWND page, UINT id) { return guitest::WindowText(GetDlgItem(page, id)); }
  // The sheet reports the page it currently shows; tests read controls from this window rather
  // than from the sheet.
  static HWND PageWindow(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
};

// A station both tests and layout checks start from. Both passwords are "sesame", which is not the
// factory password, so password fields show a value unless a test changes it.
CBaseStation MakeStation(uint32_t productId) {
  CBaseStation s;
  s.m_productId = productId;
  s.m_name = u"Attic";
  s.m_networkName = u"Harbour";
  s.m_newPassword = u"sesame";
  s.m_accessPassword = u"sesame";
  s.m_wpaAvailable = 1;
  s.m_aesAvailable = 1;
  s.m_macAddress[5] = 7;
  return s;
}

// Lists the entries in list order, each read into a fixed 128-character buffer.
std::vector<std::wstring> ComboTexts(HWND combo) {
  std::vector<std::wstring> texts;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

// CB_GETCURSEL returns a negative value when nothing is selected, which is reported as an empty
// string and not as an error.
std::wstring SelectedText(HWND combo) {
  const int at = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (at < 0) return L"";
  wchar_t text[128] = {};
  SendMessageW(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}

// CB_SELECTSTRING with -1 searches from the top of the list and selects the first entry that
// begins with `text`, ignoring case. Because a programmatic selection sends no CBN_SELCHANGE,
// callers send that notification themselves when the page must react.
void SelectText(HWND combo, const wchar_t* text) {
  SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

// Every text of the window's visible labels and buttons fits its control.
void ExpectTextsFit(HWND window, const char* what) {
  // Only visible children of class Static or Button are measured; edit fields and combo boxes are
  // skipped, so their contents can be longer than their boxes without failing this check.
  for (HWND c = GetWindow(window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    wchar_t cls[32] = {};
    GetClassNameW(c, cls, 32);
    if (lstrcmpiW(cls, L"Static") != 0 && lstrcmpiW(cls, L"Button") != 0) continue;
    const guitest::TextFit fit = guitest::MeasureTextFit(c);
    EXPECT_TRUE(fit.fits) << what << " control " << GetDlgCtrlID(c) << " \""
                          << fw::WideToUtf8(guitest::WindowText(c)) << "\" " << guitest::Describe(fit);
  }
}

}  // namespace

// ------------------------------------------------------------ the wait dialog

namespace {
// Counts the ticks of one wait and keeps what the dialog showed at the first tick.
struct PollCount {
  int polls = 0;
  // The poll answers "keep waiting" for the first `pendingFor` polls. The default is far above any
  // limit, so by default the dialog's own limit or a cancel ends the wait.
  int pendingFor = 1000000;  // polls answered "keep waiting"
  bool cancelEnabled = false;
  std::wstring text;
  std::wstring title;
};
// Snapshots the dialog on the first poll only, taking the active window of the calling thread as
// the wait dialog. It returns TRUE while polls <= pendingFor: with pendingFor 3, polls 1 to 3
// return TRUE and poll 4 returns FALSE, which gives the 4 polls the table expects; with pendingFor
// 0 the first poll ends the wait.
BOOL CountingPoll(void* context) {
  PollCount* c = static_cast<PollCount*>(context);
  if (++c->polls == 1) {
    HWND dialog = GetActiveWindow();
    c->cancelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
    c->text = guitest::WindowText(GetDlgItem(dialog, IDC_WAIT_TEXT));
    c->title = guitest::WindowText(dialog);
  }
  return c->polls <= c->pendingFor;
}
}  // namespace

// Each row gives the kind, whether the wait runs until the poll says it is done, how long the poll
// keeps it going, and the poll count, Cancel state and text expected. Run returns IDOK in every
// row, whether the limit or the poll ended the wait. The kind 5 row waits 741 polls because
// untilDone ignores the limit that applies otherwise.
TEST_F(PagesTest, WaitDialogEndsAtItsKindsLimitOrWhenThePollSaysSoAndAHandleWaitNeverEarly) {
  TestApp app(L"pages-wait");
  struct Case {
    int kind;
    bool untilDone;
    int pendingFor;
    int expectedPolls;
    bool cancelEnabled;
    const wchar_t* text;
  } cases[] = {
      // A detection that keeps finding nothing ends after 50 ticks.
      {2, false, 1000000, 50, false, L"Detecting Ventora base stations. Please wait..."},
      // The poll ends it early.
      {4, false, 3, 4, false, L"Base station restarting. Please wait..."},
      // A handle wait runs past its kind's limit until the poll ends it.
      {5, true, 740, 741, false, L"Reading from base station. Please wait..."},
      {3, false, 0, 1, false, L"Connecting to network \"Harbour\". Please wait..."},
      // An unknown kind: one tick, the template's texts, Cancel allowed.
      {9, false, 1000000, 1, true, L"Please wait..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PollCount count;
    count.pendingFor = c.pendingFor;
    WaitDialogRequest request;
    request.kind = c.kind;
    // Used only by kinds whose text names a network: the kind 3 row expects "Harbour" inside its
    // text.
    request.parameter = L"Harbour";
    request.poll = &CountingPoll;
    request.context = &count;
    request.untilDone = c.untilDone;
    // Run is static and blocks this thread until the wait ends; every check below reads what the
    // poll recorded meanwhile.
    EXPECT_EQ(CNetworkDetectionProgressDlg::Run(request), IDOK);
    EXPECT_EQ(count.polls, c.expectedPolls);
    EXPECT_EQ(count.cancelEnabled, c.cancelEnabled);
    EXPECT_EQ(count.text, c.text);
  }
}

// Escape, and Enter (no button is drawn as default), leave a wait of a
// known kind running to its end; an unknown kind's Cancel ends it.
TEST_F(PagesTest, WaitDialogOfAKnownKindIgnoresEscapeAndEnterAndAnUnknownOneCancels) {
  TestApp app(L"pages-wait-cancel");
  // Kind 2 is a known kind and kind 0 is the unknown kind. Each gets the same posted IDCANCEL;
  // kind 2 also gets Enter first.
  for (int kind : {2, 0}) {
    SCOPED_TRACE(kind);
    PollCount count;
    WaitDialogRequest request;
    request.kind = kind;
    request.poll = &CountingPoll;
    request.context = &count;
    // With a limit of 60 and a poll that never says done, a wait that nothing cancels ends after
    // exactly 60 polls, which is what the kind 2 branch checks.
    request.maxTicks = 60;
    // Finds the wait dialog by its progress control, then posts the keys from another thread while
    // Run's modal loop runs here.
    guitest::DialogDriver driver(
        [](HWND h) { return GetDlgItem(h, IDC_WAIT_PROGRESS) != nullptr; },
        [kind](DWORD, HWND dialog) {
          if (kind == 2) {
            PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
            PostMessageW(dialog, WM_KEYUP, VK_RETURN, 0xC0000001);
          }
          PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    const INT_PTR result = CNetworkDetectionProgressDlg::Run(request);
    // Kind 2 runs to its limit despite Enter and IDCANCEL, so it ends with IDOK; kind 0 ends on
    // the cancel.
    EXPECT_EQ(result, kind == 2 ? IDOK : IDCANCEL);
    if (kind == 2) { EXPECT_EQ(count.polls, 60); }
  }
}

// ------------------------------------------------------------ station found

TEST_F(PagesTest, StationFoundNamesTheNetworkElseTheStationElseSaysNoNameIsAvailable) {
  // The three rows run in order on one page: a network name wins, then an empty network falls back
  // to the station's name, then with both empty the text names a placeholder in place of the
  // network.
  CBaseStation station = MakeStation(102);
  RunPage<CSummarizeAPSetup>(
      [](CConfigSheet& sheet) { return new CSummarizeAPSetup(n::WelcomeScreen, sheet.GetStationManager()); },
      &station, [&](DWORD, HWND sheet, CSummarizeAPSetup& page) {
        const struct {
          const char16_t* network;
          const char16_t* name;
          const wchar_t* text;
        } cases[] = {
            {u"Harbour", u"Attic",
             L"The Ventora Setup Assistant has found a new Ventora base station with a wireless network named "
             L"\"Harbour\"."},
            {u"", u"Attic", L"The Ventora Setup Assistant has found a new Ventora Corvane named \"Attic\"."},
            {u"", u"",
             L"The Ventora Setup Assistant has found a new Ventora base station with a wireless network named "
             L"\"<Name not available>\"."},
        };
        HWND window = PageWindow(sheet);
        for (const auto& c : cases) {
          // The station is changed and the page refreshed on the UI thread that owns the page's
          // controls. The text is read after RunOnUiThread returns, so it reflects this row.
          RunOnUiThread(sheet, [&] {
            station.m_networkName = c.network;
            station.m_name = c.name;
            page.UpdatePageFromBaseStation();
          });
          EXPECT_EQ(Text(window, IDC_FOUND_TEXT), c.text);
        }
        EXPECT_EQ(Text(window, IDC_FOUND_HINT),
                  L"If this is not the Ventora Corvane you want to set up, make sure it is plugged in and located "
                  L"near this computer and try again.");
        // Showing and refreshing the page must not ask for a rescan by themselves.
        EXPECT_FALSE(page.GetRescanRequest());
      });
}

// ------------------------------------------------------------ current settings

TEST_F(PagesTest, CurrentSettingsOffersTheSecurityTheStationCanDoAndSelectsItsLevel) {
  // Shows which combo entries each security level and capability pair yields. Levels run 0 None, 1
  // WPA, 2 128-bit WEP, 3 40-bit WEP, 4 WPA2. A WPA2 entry needs both WPA and AES, and 40-bit WEP
  // is listed only while the station is at that level.
  CBaseStation station = MakeStation(102);
  RunPage<CCurrentSettingsPage>(
      [](CConfigSheet& sheet) { return new CCurrentSettingsPage(n::WelcomeScreen, sheet.GetStationManager()); },
      &station, [&](DWORD, HWND sheet, CCurrentSettingsPage& page) {
        const struct {
          uint32_t level, wpa, aes;
          std::vector<std::wstring> entries;
          const wchar_t* selected;
          bool passwordRows;
        } cases[] = {
            {0, 1, 1, {L"None", L"128-bit WEP", L"WPA2 Personal"}, L"None", false},
            {1, 1, 1, {L"None", L"128-bit WEP", L"WPA Personal", L"WPA2 Personal"}, L"WPA Personal", true},
            {1, 1, 0, {L"None", L"128-bit WEP", L"WPA Personal"}, L"WPA Personal", true},
            {2, 0, 0, {L"None", L"128-bit WEP"}, L"128-bit WEP", true},
            {3, 0, 0, {L"None", L"40-bit WEP", L"128-bit WEP"}, L"40-bit WEP", true},
            {4, 1, 1, {L"None", L"128-bit WEP", L"WPA2 Personal"}, L"WPA2 Personal", true},
        };
        HWND window = PageWindow(sheet);
        for (const auto& c : cases) {
          // Writes the row as digits: level 1 with WPA 1 and AES 0 shows as 110.
          SCOPED_TRACE(c.level * 100 + c.wpa * 10 + c.aes);
          station.m_networkKey = u"0123456789abc";
          RunOnUiThread(sheet, [&] {
            station.m_securityLevel = c.level;
            station.m_wpaAvailable = c.wpa;
            station.m_aesAvailable = c.aes;
            page.UpdatePageFromBaseStation();
          });
          EXPECT_EQ(ComboTexts(GetDlgItem(window, IDC_CS_SECURITY)), c.entries);
          EXPECT_EQ(SelectedText(GetDlgItem(window, IDC_CS_SECURITY)), c.selected);
          EXPECT_EQ(IsWindowVisible(GetDlgItem(window, IDC_CS_NETWORK_PASSWORD)) != FALSE, c.passwordRows);
          // The key is set in every row, but with level 0 the password field stays empty even
          // though the station still holds a key.
          EXPECT_EQ(Text(window, IDC_CS_NETWORK_PASSWORD), c.level ? L"0123456789abc" : L"");
        }
        EXPECT_EQ(Text(window, IDC_CS_INTRO),
                  L"Ventora Corvane is configured with the settings listed below. You can make changes here, or you "
                  L"can click Start Again to change other settings.\n\nTo set more advanced options, use the Ventora "
                  L"Admin Utility.");
        EXPECT_EQ(Text(window, IDC_CS_STATION_NAME_LABEL), L"Ventora Corvane N&ame:");
        EXPECT_EQ(Text(window, IDC_CS_STATION_NAME), L"Attic");
        // The factory password is never shown as the new one.
        RunOnUiThread(sheet, [&] {
          // With the factory password as the new one, the station password field is left empty and
          // does not show that password.
          station.m_newPassword = kDefaultStationPassword;
          page.UpdatePageFromBaseStation();
        });
        EXPECT_EQ(Text(window, IDC_CS_STATION_PASSWORD), L"");
      });
}

// Each row sets the fields as a user would, then presses Next through UpdateBaseStationFromPage. A
// row lists whether the values were stored, the level expected and the exact messages raised. Rows
// with a scripted reply answer a question; the rest are refusals or clean passes.
TEST_F(PagesTest, CurrentSettingsStoresWhatPassesAndRefusesTheRestWithItsMessage) {
  CBaseStation station = MakeStation(102);
  RunPage<CCurrentSettingsPage>(
      [](CConfigSheet& sheet) { return new CCurrentSettingsPage(n::WelcomeScreen, sheet.GetStationManager()); },
      &station, [&](DWORD, HWND sheet, CCurrentSettingsPage& page) {
        const struct {
          const char* what;
          uint32_t wpa, aes;
          const wchar_t* security;
          const wchar_t* networkName;
          const wchar_t* key;
          const wchar_t* verify;
          const wchar_t* password;
          const wchar_t* passwordVerify;
          std::deque<int> replies;
          bool stored;
          uint32_t level;
          std::vector<std::wstring> messages;
        } cases[] = {
            {"wpa2", 1, 1, L"WPA2 Personal", L"Harbour", L"long enough key", L"long enough key", L"open", L"open", {},
             true, 4, {}},
            {"wpa alone", 1, 0, L"WPA Personal", L"Harbour", L"long enough key", L"long enough key", L"open", L"open",
             {}, true, 1, {}},
            {"none", 1, 1, L"None", L"Harbour", L"", L"", L"open", L"open", {}, true, 0, {}},
            {"40-bit of 6 kept", 0, 0, L"40-bit WEP", L"Harbour", L"sixsix", L"sixsix", L"open", L"open", {IDYES}, true,
             3,
             {L"The password you entered should be 5 characters, or 10 hexadecimal digits, for compatibility with "
              L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password."}},
            {"128-bit short refused", 0, 0, L"128-bit WEP", L"Harbour", L"short", L"short", L"open", L"open", {IDNO},
             false, 0,
             {L"The password you entered should be 13 characters, or 26 hexadecimal digits, for compatibility with "
              L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password."}},
            // 26 characters that are no key: asked about, as a short one is.
            {"128-bit of 26 letters kept", 0, 0, L"128-bit WEP", L"Harbour", L"abcdefghijklmnopqrstuvwxyz",
             L"abcdefghijklmnopqrstuvwxyz", L"open", L"open", {IDYES}, true, 2,
             {L"The password you entered should be 13 characters, or 26 hexadecimal digits, for compatibility with "
              L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password."}},
            {"128-bit of 26 letters refused", 0, 0, L"128-bit WEP", L"Harbour", L"abcdefghijklmnopqrstuvwxyz",
             L"abcdefghijklmnopqrstuvwxyz", L"open", L"open", {IDNO}, false, 0,
             {L"The password you entered should be 13 characters, or 26 hexadecimal digits, for compatibility with "
              L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password."}},
            {"128-bit of 26 upper-case digits", 0, 0, L"128-bit WEP", L"Harbour", L"0123456789ABCDEF0123456789",
             L"0123456789ABCDEF0123456789", L"open", L"open", {}, true, 2, {}},
            {"wpa short", 1, 1, L"WPA2 Personal", L"Harbour", L"short", L"short", L"open", L"open", {}, false, 0,
             {L"A WPA password needs to be between 8 and 63 characters, or 64 hexadecimal digits."}},
            {"no network name", 1, 1, L"None", L"", L"", L"", L"open", L"open", {}, false, 0,
             {L"A wireless network name is required to continue."}},
            {"keys differ", 1, 1, L"128-bit WEP", L"Harbour", L"0123456789abc", L"0123456789abd", L"open", L"open", {},
             false, 0, {L"The two wireless network passwords entered do not match."}},
            {"station passwords differ", 1, 1, L"None", L"Harbour", L"", L"", L"open", L"opem", {}, false, 0,
             {L"The two Ventora Corvane passwords entered do not match."}},
            {"factory password", 1, 1, L"None", L"Harbour", L"", L"", L"tinsel", L"tinsel", {}, false, 0,
             {L"Using the default password \"tinsel\" as a base station password is not safe. Please enter a "
              L"different password."}},
            {"accented name, No", 1, 1, L"None", L"H\u00e4rbour", L"", L"", L"open", L"open", {IDNO}, false, 0,
             {L"The network name (SSID) you have chosen contains non-ASCII characters. Some client computers may "
              L"not be able to join this network.\n\nContinue using these non-ASCII characters?"}},
        };
        HWND window = PageWindow(sheet);
        for (const auto& c : cases) {
          SCOPED_TRACE(c.what);
          // Resets the script for each row so that each row's message list holds only the texts
          // that row raised.
          Answers::Get() = Answers();
          Answers::Get().replies = c.replies;
          BOOL result = FALSE;
          RunOnUiThread(sheet, [&] {
            station.m_wpaAvailable = c.wpa;
            station.m_aesAvailable = c.aes;
            // This starting level makes the combo list every entry the row's capabilities allow:
            // at WPA the list has WPA and WPA2, and at 40-bit WEP it has both WEP sizes, as the
            // previous test's table shows.
            station.m_securityLevel = c.wpa ? kSecLevelWPA : kSecLevelWEP40;  // every entry listed
            station.m_networkName = u"Harbour";
            station.m_networkKey = u"";
            station.m_newName = u"";
            page.UpdatePageFromBaseStation();
            SelectText(GetDlgItem(window, IDC_CS_SECURITY), c.security);
            // Selecting by message raises no notification, so the change is announced by hand to
            // let the page show or hide its password rows for the new choice.
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CS_SECURITY, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_CS_SECURITY)));
            SetDlgItemTextW(window, IDC_CS_NETWORK_NAME, c.networkName);
            SetDlgItemTextW(window, IDC_CS_NETWORK_PASSWORD, c.key);
            SetDlgItemTextW(window, IDC_CS_NETWORK_VERIFY, c.verify);
            SetDlgItemTextW(window, IDC_CS_STATION_NAME, L"Loft");
            SetDlgItemTextW(window, IDC_CS_STATION_PASSWORD, c.password);
            SetDlgItemTextW(window, IDC_CS_STATION_VERIFY, c.passwordVerify);
            // 99 is no level the page offers. A refused row must leave it unchanged, which proves
            // nothing was written; a stored row must replace it with the row's level.
            station.m_securityLevel = 99;
            result = page.UpdateBaseStationFromPage();
          });
          EXPECT_EQ(result != FALSE, c.stored);
          EXPECT_EQ(Answers::Get().texts, c.messages);
          // A field refused is a warning (a question has Yes and No).
          if (c.replies.empty() && !c.messages.empty()) {
            EXPECT_EQ(Answers::Get().types, std::vector<UINT>{MB_OK | MB_ICONWARNING});
          }
          if (c.stored) {
            // Stored levels follow the choice: WPA2 gives 4, WPA gives 1, None gives 0, 128-bit
            // WEP gives 2 and 40-bit WEP gives 3. For example, 26 upper-case hex digits store
            // level 2 without a question, while 26 letters are stored only after a Yes.
            EXPECT_EQ(station.m_securityLevel, c.level);
            EXPECT_EQ(station.m_networkKey, fw::ToU16(c.key));
            EXPECT_EQ(station.m_newName, u"Loft");
            EXPECT_EQ(station.m_newPassword, fw::ToU16(c.password));
            EXPECT_EQ(station.m_networkName, u"Harbour");
          } else {
            EXPECT_EQ(station.m_securityLevel, 99u);
            // m_newName was emptied before the row; a refusal must leave it empty even though the
            // name field says "Loft".
            EXPECT_EQ(station.m_newName, u"");
          }
        }
      });
}

// Product 3 without AES cannot do WPA2, so the combo has no entry matching the station's level and
// nothing is selected.
TEST_F(PagesTest, CurrentSettingsNeverStoresNoSecurityForAChoiceTheStationCannotDo) {
  // A station that reads as WPA2 without the capability to show it: the
  // page lists no entry for it, and Next refuses rather than store "None".
  CBaseStation station = MakeStation(3);
  station.m_aesAvailable = 0;
  station.m_securityLevel = kSecLevelWPA2;
  station.m_networkKey = u"long enough key";
  RunPage<CCurrentSettingsPage>(
      [](CConfigSheet& sheet) { return new CCurrentSettingsPage(n::WelcomeScreen, sheet.GetStationManager()); },
      &station, [&](DWORD, HWND sheet, CCurrentSettingsPage& page) {
        // Starts as TRUE, so a FALSE can only come from the page refusing.
        BOOL result = TRUE;
        RunOnUiThread(sheet, [&] { result = page.UpdateBaseStationFromPage(); });
        EXPECT_FALSE(result);
        EXPECT_EQ(station.m_securityLevel, kSecLevelWPA2);
        EXPECT_EQ(Answers::Get().texts, std::vector<std::wstring>{L"This base station cannot use the wireless "
                                                                  L"security you chose. Please choose another "
                                                                  L"wireless security type."});
        // A choice to mend: a warning, with the keyboard on the choice.
        EXPECT_EQ(Answers::Get().types, std::vector<UINT>{MB_OK | MB_ICONWARNING});
        HWND focus = nullptr;
        RunOnUiThread(sheet, [&] { focus = GetFocus(); });
        EXPECT_EQ(focus, GetDlgItem(PageWindow(sheet), IDC_CS_SECURITY));
      });
}

// A station in client mode warns on the first security change. IDCANCEL makes the page put the old
// choice back, so 128-bit WEP stays selected and its password row stays visible.
TEST_F(PagesTest, CurrentSettingsWarnsOnceForAClientStationAndCancelPutsTheChoiceBack) {
  CBaseStation station = MakeStation(102);
  station.m_clientMode = 1;
  station.m_securityLevel = kSecLevelWEP128;
  station.m_networkKey = u"0123456789abc";
  RunPage<CCurrentSettingsPage>(
      [](CConfigSheet& sheet) { return new CCurrentSettingsPage(n::WelcomeScreen, sheet.GetStationManager()); },
      &station, [&](DWORD, HWND sheet, CCurrentSettingsPage&) {
        HWND window = PageWindow(sheet);
        HWND combo = GetDlgItem(window, IDC_CS_SECURITY);
        // Only the first question is scripted. If the page asked again, the fallback would answer
        // it and the text list would have two entries.
        Answers::Get().replies = {IDCANCEL};
        RunOnUiThread(sheet, [&] {
          SelectText(combo, L"None");
          SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CS_SECURITY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        });
        EXPECT_EQ(SelectedText(combo), L"128-bit WEP");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_CS_NETWORK_PASSWORD)));
        // Asked once per page: the next change goes through.
        RunOnUiThread(sheet, [&] {
          SelectText(combo, L"None");
          SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CS_SECURITY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        });
        EXPECT_EQ(SelectedText(combo), L"None");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_CS_NETWORK_PASSWORD)));
        // One text in all proves that the second change was not asked about.
        EXPECT_EQ(Answers::Get().texts,
                  std::vector<std::wstring>{L"Changing settings on this base station may disconnect your Ventora "
                                            L"Corvane."});
      });
}

// The layout kind and the card's WPA2 support come from the fake manager. Only layout 3 with a
// card that lacks WPA2 asks; there IDOK keeps WPA2 and IDCANCEL reverts to the previous 128-bit
// WEP.
TEST_F(PagesTest, CurrentSettingsWarnsBeforeWpa2OnlyWhenThePcsCardCannotDoIt) {
  const struct {
    uint32_t layout;
    bool cardWpa2;
    int reply;
    bool asked;
    const wchar_t* kept;
  } cases[] = {
      {3, false, IDCANCEL, true, L"128-bit WEP"},
      {3, false, IDOK, true, L"WPA2 Personal"},
      {3, true, IDCANCEL, false, L"WPA2 Personal"},
      {2, false, IDCANCEL, false, L"WPA2 Personal"},
  };
  for (const auto& c : cases) {
    // Writes the row as layout and card digits: layout 3 with no WPA2 card shows as 30.
    SCOPED_TRACE(c.layout * 10 + c.cardWpa2);
    CBaseStation station = MakeStation(102);
    station.m_securityLevel = kSecLevelWEP128;
    station.m_networkKey = u"0123456789abc";
    Answers::Get() = Answers();
    Answers::Get().replies = {c.reply};
    RunPage<CCurrentSettingsPage>(
        [&](CConfigSheet& sheet) {
          // Set inside the maker, because the manager the page reads must be configured before the
          // page is constructed.
          CurrentManager()->layoutKind = c.layout;
          CurrentManager()->cardWpa2 = c.cardWpa2;
          return new CCurrentSettingsPage(n::WelcomeScreen, sheet.GetStationManager());
        },
        &station, [&](DWORD, HWND sheet, CCurrentSettingsPage&) {
          HWND window = PageWindow(sheet);
          HWND combo = GetDlgItem(window, IDC_CS_SECURITY);
          RunOnUiThread(sheet, [&] {
            SelectText(combo, L"WPA2 Personal");
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CS_SECURITY, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
          });
          EXPECT_EQ(SelectedText(combo), c.kept);
        });
    // Checked after RunPage returns. CloseSheet's own hook records nothing, so the count holds
    // only questions the page raised.
    EXPECT_EQ(Answers::Get().texts.size(), c.asked ? 1u : 0u);
    // Compares only the first 48 characters, the fixed opening of the warning.
    if (c.asked) { EXPECT_EQ(Answers::Get().texts[0].substr(0, 48), L"Your wireless card does not support WPA2 but you"); }
  }
}

TEST_F(PagesTest, StartAgainMovesOnWithEmptyFieldsAndStoresNothing) {
  CBaseStation station = MakeStation(102);
  // A copy taken before the page runs, against which the station's fields are compared after Start
  // Again.
  const CBaseStation before = station;
  RunPage<CCurrentSettingsPage>(
      [](CConfigSheet& sheet) { return new CCurrentSettingsPage(n::WelcomeScreen, sheet.GetStationManager()); },
      &station, [&](DWORD, HWND sheet, CCurrentSettingsPage& page) {
        HWND window = PageWindow(sheet);
        // Empties the fields whose emptiness Next would refuse, so that silence afterwards shows
        // Start Again skipped the checks.
        RunOnUiThread(sheet, [&] {
          for (UINT id : {IDC_CS_NETWORK_NAME, IDC_CS_STATION_NAME, IDC_CS_STATION_PASSWORD})
            SetDlgItemTextW(window, id, L"");
        });
        // Posted rather than sent, so the driver can wait for the sheet to reach WelcomeBack while
        // the UI thread handles the click.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CS_START_AGAIN, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_CS_START_AGAIN)));
        EXPECT_TRUE(WaitForNode(sheet, n::WelcomeBack));
        EXPECT_TRUE(Answers::Get().texts.empty());
        EXPECT_EQ(station.m_networkName, before.m_networkName);
        EXPECT_EQ(station.m_newName, before.m_newName);
        EXPECT_EQ(station.m_newPassword, before.m_newPassword);
        (void)page;
      });
}

// ------------------------------------------------------------ summary

TEST_F(PagesTest, SummaryShowsTheInternetRowsByConnectionAndOnlyTheModeWhenJoining) {
  // Product 3 sets the model named in the labels. The rows cover each way of reaching the
  // internet, then joining and extending, where all three internet rows are hidden.
  CBaseStation station = MakeStation(3);
  station.m_newName = u"Loft";
  RunPage<CConfirmEntireConfig>([](CConfigSheet&) { return new CConfirmEntireConfig(n::WelcomeScreen); }, &station,
                                [&](DWORD, HWND sheet, CConfirmEntireConfig& page) {
    HWND window = PageWindow(sheet);
    // On this page the wizard's Next button reads Update.
    EXPECT_EQ(guitest::WindowText(GetDlgItem(sheet, ID_WIZNEXT)), L"Update");
    const struct {
      uint32_t via, dhcp, client, remote;
      const wchar_t* mode;
      const wchar_t* rows[3];
    } cases[] = {
        {kenConnectViaLan, 1, 0, 0, L"Create a wireless network", {L"Ethernet", L"Using DHCP", L"<provided automatically>"}},
        {kenConnectViaDslNoPpoe, 0, 0, 0, L"Create a wireless network", {L"Ethernet", L"Using static IP", L"192.168.7.20"}},
        {kenConnectViaDslUsingPpoe, 0, 0, 0, L"Create a wireless network",
         {L"Ethernet", L"Using PPPoE", L"<provided automatically>"}},
        {kenConnectViaTelephoneModem, 0, 0, 0, L"Create a wireless network",
         {L"Telephone modem", L"Undefined", L"Undefined"}},
        {kenConnectViaNoInternet, 0, 0, 0, L"Create a wireless network", {L"Not connected", L"Undefined", L"Undefined"}},
        {kenConnectViaLan, 1, 1, 0, L"Join an existing wireless network", {nullptr, nullptr, nullptr}},
        {kenConnectViaLan, 1, 1, 1, L"Extend an existing wireless network", {nullptr, nullptr, nullptr}},
    };
    for (const auto& c : cases) {
      RunOnUiThread(sheet, [&] {
        station.m_enInternetConnectVia = c.via;
        station.m_useDhcp = c.dhcp;
        station.m_wanAddress = 0xC0A80714;
        station.m_clientMode = c.client;
        station.m_wdsRemote = c.remote;
        station.m_securityLevel = kSecLevelWEP40;
        page.UpdatePageFromBaseStation();
      });
      EXPECT_EQ(Text(window, IDC_SUM_MODE), c.mode);
      const UINT rows[3] = {IDC_SUM_CONNECT_VIA, IDC_SUM_TCPIP, IDC_SUM_ADDRESS};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IsWindowVisible(GetDlgItem(window, rows[i])) != FALSE, c.rows[i] != nullptr);
        if (c.rows[i] != nullptr) { EXPECT_EQ(Text(window, rows[i]), c.rows[i]); }
      }
      // The security row is checked only when the station is not in client mode.
      if (!c.client) { EXPECT_EQ(Text(window, IDC_SUM_SECURITY), L"40-bit WEP"); }
    }
    // With product 3 the labels name the Dravone model, while product 102 elsewhere gives Corvane.
    EXPECT_EQ(Text(window, IDC_SUM_NAME_LABEL), L"Ventora Dravone Name:");
    EXPECT_EQ(Text(window, IDC_SUM_CLOSING),
              L"If these settings are correct, click Update to finish configuring your Ventora Dravone.\n"
              L"Click Back to change settings.");
    EXPECT_EQ(Text(window, IDC_SUM_NAME), L"Loft");
    // The network named is the one the station will be on: when it joins,
    // the network joined, not its own of now.
    for (uint32_t joining : {1u, 0u}) {
      RunOnUiThread(sheet, [&] {
        station.m_clientMode = joining;
        // The network shown follows the joined network when m_clientMode and m_writeConfirmed are
        // set, and otherwise the station's own network name.
        station.m_writeConfirmed = joining;
        station.m_wdsRemote = 0;
        station.m_networkToJoin = u"Home Net";
        page.UpdatePageFromBaseStation();
      });
      EXPECT_EQ(Text(window, IDC_SUM_NETWORK_NAME), joining ? L"Home Net" : L"Harbour");
    }
    // The button and the closing text follow the last row shown: when
    // joining the mode row, with no gap where the other rows were.
    const auto rect = [&](UINT id) {
      RECT r;
      GetWindowRect(GetDlgItem(window, static_cast<int>(id)), &r);
      return r;
    };
    std::vector<LONG> gaps;
    // Runs creating, joining and creating again, so that both switching to the shorter layout and
    // switching back are measured.
    for (uint32_t joining : {0u, 1u, 0u}) {
      RunOnUiThread(sheet, [&] {
        station.m_clientMode = joining;
        page.UpdatePageFromBaseStation();
      });
      // The last row shown is the mode row when joining and the address row otherwise, so the gap
      // to the passwords button is measured from whichever row ends the list.
      const RECT lastRow = rect(joining ? IDC_SUM_MODE_LABEL : IDC_SUM_ADDRESS_LABEL);
      gaps.push_back(rect(IDC_SUM_SHOW_PASSWORDS).top - lastRow.bottom);
      // For a person to look at (VENTORA_PICTURE_DIR).
      guitest::SettlePainting(sheet, 100);
      guitest::KeepPicture(guitest::CaptureWindow(sheet), joining ? L"summary-joining" : L"summary-creating");
      EXPECT_GT(rect(IDC_SUM_CLOSING).top, rect(IDC_SUM_SHOW_PASSWORDS).bottom);
    }
    // All three gaps must equal the first, so that the joining layout leaves no hole and switching
    // back restores the same spacing.
    EXPECT_EQ(gaps, (std::vector<LONG>{gaps[0], gaps[0], gaps[0]}));
    // A station of an extended network asks before it is written.
    station.m_wdsInUse = 1;
    Answers::Get().replies = {IDNO};
    BOOL result = TRUE;
    RunOnUiThread(sheet, [&] { result = page.UpdateBaseStationFromPage(); });
    EXPECT_FALSE(result);
    ASSERT_EQ(Answers::Get().texts.size(), 1u);
  });
}

// ------------------------------------------------------------ congratulations

TEST_F(PagesTest, CongratsShowsThePicturesForTheCompactModelAndTellsWhenTheMusicPlayerIsMissing) {
  // Product 102 shows the middle picture. With no music player available, starting it raises
  // exactly one message.
  CBaseStation station = MakeStation(102);
  RunPage<CCongratsPage>([](CConfigSheet&) { return new CCongratsPage(n::WelcomeScreen); }, &station,
                         [&](DWORD, HWND sheet, CCongratsPage& page) {
    HWND window = PageWindow(sheet);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_PICTURE_MIDDLE)));
    RunOnUiThread(sheet, [&] { page.StartMusicPlayer(); });
    EXPECT_EQ(Answers::Get().texts,
              std::vector<std::wstring>{
                  L"Cannot launch Sonvia. Make sure Sonvia is installed on this computer, then click the note again."});
    RunOnUiThread(sheet, [&] {
      // Switching to product 3 hides the middle picture and names the Dravone model in the first
      // 65 characters of the congratulations text.
      station.m_productId = 3;
      page.UpdatePageFromBaseStation();
    });
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_PICTURE_MIDDLE)));
    EXPECT_EQ(Text(window, IDC_CONGRATS_TEXT).substr(0, 65),
              L"Congratulations! Your Ventora Dravone is set up and ready to use.");
  });
}

// ------------------------------------------------------------ the password prompt

TEST_F(PagesTest, PasswordPromptNamesItsStationStartsEmptyForTheFactoryPasswordAndTakesOnlyATypedOne) {
  // Runs once with the factory password, which the prompt must not pre-fill, and once with
  // "sesame", which it shows as given.
  TestApp app(L"pages-password");
  for (const wchar_t* first : {L"tinsel", L"sesame"}) {
    SCOPED_TRACE(fw::WideToUtf8(first));
    std::wstring shown;
    std::wstring prompt;
    bool okWhileEmpty = true;
    guitest::DialogDriver driver(
        [](HWND h) { return GetDlgItem(h, IDC_STATION_PASSWORD) != nullptr; },
        [&](DWORD, HWND dialog) {
          prompt = guitest::WindowText(GetDlgItem(dialog, IDC_STATION_PASSWORD_PROMPT));
          HWND edit = GetDlgItem(dialog, IDC_STATION_PASSWORD);
          shown = guitest::WindowText(edit);
          SetWindowTextW(edit, L"");
          // OK must be disabled while the field is empty, so the dialog can only be accepted with
          // a typed password.
          okWhileEmpty = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
          SetWindowTextW(edit, L"open sesame");
          PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    // Built and run modally on this thread while the DialogDriver reads and fills it from its own
    // thread.
    CBaseStationPasswordDlg dialog(L"Attic", first, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(prompt, L"The base station \"Attic\" is protected by a password. Enter its password to continue.");
    EXPECT_EQ(shown, std::wstring(first) == L"tinsel" ? L"" : first);
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_EQ(dialog.GetPassword(), L"open sesame");
  }
}

// ------------------------------------------------------------ layout

// The pages and dialogs with their longest texts, at this run's DPI (the
// test runs at 96 and at 144).
TEST_F(PagesTest, LayoutEveryTextFitsOnThePagesAndDialogs) {
  // Fills the station with the longest values the layout check meets: a long station name, a
  // 32-character network name of wide letters and a PPPoE connection.
  CBaseStation station = MakeStation(102);
  station.m_securityLevel = kSecLevelWEP40;
  station.m_networkKey = u"12345";
  station.m_newName = u"Long name of the station up in the attic, by the window";
  station.m_networkName = u"Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";
  station.m_enInternetConnectVia = kenConnectViaDslUsingPpoe;
  const std::vector<std::function<CConfigPage*(CConfigSheet&)>> makers = {
      [](CConfigSheet& s) { return new CWelcomePage(n::WelcomeScreen, s.GetStationManager()); },
      [](CConfigSheet&) { return new CWelcomeBackPage(n::WelcomeScreen); },
      [](CConfigSheet& s) { return new CSummarizeAPSetup(n::WelcomeScreen, s.GetStationManager()); },
      [](CConfigSheet& s) { return new CCurrentSettingsPage(n::WelcomeScreen, s.GetStationManager()); },
      [](CConfigSheet&) { return new CConfirmEntireConfig(n::WelcomeScreen); },
      [](CConfigSheet&) { return new CCongratsPage(n::WelcomeScreen); },
  };
  // Counts from 1, both in failure messages and in the kept picture names page-1 to page-6.
  int index = 0;
  for (const auto& make : makers) {
    ++index;
    const std::string what = "page " + std::to_string(index);
    RunPage<CConfigPage>(make, &station, [&](DWORD, HWND sheet, CConfigPage&) {
      // Makes a round trip through the UI thread before any control is measured.
      RunOnUiThread(sheet, [] {});
      ExpectTextsFit(PageWindow(sheet), what.c_str());
      // For a person to look at (VENTORA_PICTURE_DIR).
      guitest::SettlePainting(sheet, 100);
      guitest::KeepPicture(guitest::CaptureWindow(sheet), fw::FormatString(L"page-%d", index));
    });
  }
  // The question with its longest text, and the wait with the longest
  // network name.
  {
    TestApp app(L"pages-layout-dialogs");
    guitest::DialogDriver driver([](HWND h) { return GetDlgItem(h, IDC_CONFIRM_TEXT) != nullptr; },
                                 [](DWORD, HWND dialog) {
                                   ExpectTextsFit(dialog, "confirm");
                                   PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                                 });
    // Built with IDS_NO_WIRELESS_INTERFACE as its text; the driver measures the dialog and then
    // cancels it, so DoModal must return IDCANCEL.
    CGenericConfirmDialog dialog(fw::LoadResString(IDS_NO_WIRELESS_INTERFACE), L"", L"", nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  {
    PollCount count;
    count.pendingFor = 0;
    WaitDialogRequest request;
    request.kind = 3;
    request.parameter = L"Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";
    // This poll ignores its context and never touches `count`. It measures the active wait dialog
    // on the first tick and returns FALSE, which ends the wait after one tick; Run's result is not
    // checked.
    request.poll = [](void*) -> BOOL {
      ExpectTextsFit(GetActiveWindow(), "wait");
      return FALSE;
    };
    CNetworkDetectionProgressDlg::Run(request);
  }
}
