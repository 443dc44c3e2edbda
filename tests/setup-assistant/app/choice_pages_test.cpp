// The network-choice, network-name, security and password pages inside the
// real sheet: what each fills from the station, what Next stores and what it
// refuses (with the message the user sees), the wizard buttons they set, and
// that their texts fit at the display's DPI.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SheetTestSupport.h"
#include "basestation/core/ConfigMessage.h"
#include "framework/Strings.h"
#include "setup-assistant/app/BasePasswordPage.h"
#include "setup-assistant/app/JoinNetworkSelectPage.h"
#include "setup-assistant/app/NavigationErrorPage.h"
#include "setup-assistant/app/NetworkDialogs.h"
#include "setup-assistant/app/NetworkNamePage.h"
#include "setup-assistant/app/NoNetworksPage.h"
#include "setup-assistant/app/StationListPages.h"
#include "setup-assistant/app/TwoChoicePages.h"
#include "setup-assistant/app/WirelessSecurityPage.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/lib/UiNodes.h"
#include "tests/support/KeyboardConventions.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowCapture.h"

using namespace sheettest;
namespace n = uinode;

namespace {

// The manager of these tests: a list of stations the pages read, and the
// PC's wireless card as a test says.
class ChoiceManager : public FakeManager {
 public:
  // Hides FakeManager's field of the same purpose: the override of GetWirelessLayoutKind below
  // returns this one. Tests must therefore set it through the ChoiceManager reference handed to
  // their prepare step. It is 0 unless a test sets it.
  uint32_t layoutKind = 0;
  // Hides nothing in the base; the base's cardWpa2 is false by default, but this one starts true.
  // Unless a test says otherwise, the card takes WPA2 and the security page has no reason to warn
  // about it.
  bool wpa2Card = true;
  // Handed back whole by GetBaseStationsOnNetwork, whatever network is asked for. The list-page
  // tests put pointers to stations on their own stack here. The manager does not own them, so they
  // must outlive the Run that uses them.
  std::vector<CBaseStation*> onNetwork;
  // Ignores both flags and lists every station of the fake list in the order it was added, unnamed
  // ones included. The pointers stay owned by stations.list.
  void GetNetworkBaseStations(std::vector<CBaseStation*>* out, bool, bool) override {
    // Cleared first so that a vector the page reuses holds only this call's stations.
    out->clear();
    for (auto& s : stations.list) out->push_back(s.get());
  }
  // Ignores the network name and the flag, so any network the page asks about yields the same
  // onNetwork list.
  void GetBaseStationsOnNetwork(const std::u16string&, std::vector<CBaseStation*>* out, bool) override {
    *out = onNetwork;
  }
  // Reads this class's layoutKind, not the hidden base field.
  uint32_t GetWirelessLayoutKind() override { return layoutKind; }
  // Reads wpa2Card, so the page's WPA2 warning follows what the test's prepare step sets.
  bool IsWPA2Supported() override { return wpa2Card; }

  // Joining another station's network, as Identify does: the PC is on none
  // of them, and the join works or not as the test says.
  bool joinWorks = true;
  // Preparing a profile always reports status 0, so the Identify path always reaches ConnectTo.
  int32_t PrepareWirelessProfile(CBaseStation*) override { return 0; }
  // Every argument is ignored; the join's outcome is only joinWorks. The Identify test sets it
  // false to reach the failure message.
  bool ConnectTo(bool, const std::u16string&, const std::u16string&, bool, bool) override { return joinWorks; }

  // The PC's saved profile of every network, when the test gives one: the
  // user said to use it, and it holds this key (none: the user types it).
  bool savedProfile = false;
  // Decides two things at once: whether *used reports the profile as usable, and whether savedKey
  // is handed out or an empty key is.
  bool savedProfileHasKey = true;
  // The level the saved profile reports. The saved-profile test lists its network as WPA yet
  // expects the station to end at WPA2, and this value is where that comes from.
  uint32_t savedLevel = kSecLevelWPA2;
  // The key a saved profile holds; given out only when savedProfileHasKey is true.
  std::u16string savedKey;
  // With no saved profile it defers to the base's answer, so tests that never set savedProfile see
  // the default behaviour. With one, it fills all three outputs.
  int32_t GetNetworkSecurityLevelAndProfile(CBaseStation* station, uint32_t* level, bool* used,
                                            std::u16string* key) override {
    // Without a saved profile, the base decides all three outputs and the status.
    if (!savedProfile) return FakeManager::GetNetworkSecurityLevelAndProfile(station, level, used, key);
    *level = savedLevel;
    *used = savedProfileHasKey;
    *key = savedProfileHasKey ? savedKey : std::u16string();
    // Status 0 for every saved-profile answer, whether or not it holds a key.
    return 0;
  }
};

// Points at the manager the current sheet made. It is set by MakeChoiceManager and cleared in
// TearDown. It is valid only while that sheet, which owns the manager, is alive.
ChoiceManager*& Manager() {
  // A function-local static: one slot shared by every test in this file.
  static ChoiceManager* manager = nullptr;
  return manager;
}
// The factory SetUp installs. Unlike MakeFakeManager, it reports wireless available. It also
// records the manager in both slots, so this file's helpers and the shared header's can each reach
// it.
std::unique_ptr<IStationManager> MakeChoiceManager() {
  // Made fresh for each sheet, so no station list or flag carries over from an earlier Run.
  auto manager = std::make_unique<ChoiceManager>();
  // Wireless on: the join and list pages read stations only through a manager that reports a
  // wireless card.
  manager->stations.wireless = true;
  // This file's own pointer, with the ChoiceManager type the prepare steps need.
  Manager() = manager.get();
  // The shared header's pointer is set too, for helpers that know only FakeManager.
  CurrentManager() = manager.get();
  // Ownership moves to the sheet. Both raw pointers are only as good as the sheet's lifetime.
  return manager;
}

// The page under test is the sheet's first page.
std::function<CConfigPage*(CConfigSheet&)>& PageMaker() {
  // Filled by Run before it builds the sheet, and read by MakeFirstPage when the sheet asks for
  // its pages.
  static std::function<CConfigPage*(CConfigSheet&)> maker;
  // Returned by reference so that Run can replace the maker for each sheet it builds.
  return maker;
}
// The page factory override SetUp installs. It is consulted for each node the sheet asks about.
CConfigPage* MakeFirstPage(const std::wstring& node, CConfigSheet& sheet) {
  // Only the welcome node gets a page, the one the test's maker builds. Every other node yields
  // nullptr, so the page under test stands where the welcome page would.
  return node == n::WelcomeScreen ? PageMaker()(sheet) : nullptr;
}

// Messages the pages show: their texts, answered with `answer`.
std::vector<std::wstring>& Messages() {
  // Filled by RecordMessage in the order the pages show their messages. Tests clear it before each
  // step whose messages they count.
  static std::vector<std::wstring> messages;
  return messages;
}
// Their buttons and icon, in the same order.
std::vector<UINT>& MessageTypes() {
  // Parallel to Messages(): entry i is the MB_ flags of message i. Both are cleared together.
  static std::vector<UINT> types;
  return types;
}
// The reply every recorded message gets. A test sets it before a step, for example IDNO to refuse
// a question.
int& MessageAnswer() {
  // Yes by default, and reset to Yes in SetUp, so a test that never sets it accepts every
  // question.
  static int answer = IDYES;
  return answer;
}
// The wizard message hook. Instead of showing a box, it records the message's text and flags and
// hands back MessageAnswer(), so no modal box blocks the driver thread.
int RecordMessage(const std::wstring& text, UINT type) {
  // Closing the sheet at the end of a test asks this; it is not the page's.
  if (text == L"Are you sure you want to cancel?") return IDYES;
  // Text first, type second: the two vectors stay the same length.
  Messages().push_back(text);
  MessageTypes().push_back(type);
  // A question answered IDNO makes the page refuse; an IDOK-only warning ignores the answer.
  return MessageAnswer();
}

// Polls `condition` every 10 ms until it holds or about timeoutMs (3 s by default) has passed. It
// is used where a page's effect lands after the message that caused it.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 3000) {
  // GetTickCount wraps about every 49.7 days. The unsigned subtraction below still gives the
  // elapsed time: from a start of 0xFFFFFFF0 to a reading of 0x10 it yields 0x20, which is 32 ms.
  const DWORD start = GetTickCount();
  while (!condition()) {
    // On timeout it returns false without testing the condition once more.
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

// Reads a control's text from the driver thread. The request crosses to the page's UI thread,
// which must be pumping messages, as it is inside DoModal.
std::wstring Text(HWND page, int id) { return guitest::WindowText(GetDlgItem(page, id)); }
// Only BST_CHECKED counts. An indeterminate box reads as unchecked.
bool Checked(HWND page, int id) { return SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// IsWindowVisible is also false when the control is shown but its page or sheet is hidden.
bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

// Texts of visible labels and buttons that do not fit their control.
BOOL CALLBACK CollectClipped(HWND c, LPARAM out) {
  // Sixteen characters are enough for "Static" and "Button"; a longer class name is cut short and
  // so never matches either.
  wchar_t cls[16] = {};
  GetClassNameW(c, cls, 16);
  // Hidden controls and any class other than labels and buttons are skipped. TRUE keeps the
  // enumeration going.
  if (!IsWindowVisible(c) || (lstrcmpiW(cls, L"Static") != 0 && lstrcmpiW(cls, L"Button") != 0)) return TRUE;
  // The shared measuring helper decides whether the text fits; this only collects the failures.
  const guitest::TextFit fit = guitest::MeasureTextFit(c);
  // Each clipped control adds its text followed by the helper's description, which is converted
  // from UTF-8 so the list is all wide strings.
  if (!fit.fits)
    reinterpret_cast<std::vector<std::wstring>*>(out)->push_back(guitest::WindowText(c) + L" " +
                                                                 fw::Utf8ToWide(guitest::Describe(fit)));
  // TRUE in every case, so every control is measured, not just those up to the first clipped one.
  return TRUE;
}
// An empty result means every visible label and button of the window shows its whole text.
std::vector<std::wstring> ClippedTexts(HWND window) {
  std::vector<std::wstring> found;
  // EnumChildWindows visits descendants at every depth, so controls inside group boxes or nested
  // dialogs are measured too.
  EnumChildWindows(window, &CollectClipped, reinterpret_cast<LPARAM>(&found));
  return found;
}

class ChoicePages : public ::testing::Test {
 protected:
  // The hooks are process-wide. Each test's sheet picks up these, and TearDown removes them so
  // that the next test file starts without them.
  void SetUp() override {
    SetStationManagerFactory(&MakeChoiceManager);
    SetPageFactoryOverride(&MakeFirstPage);
    SetWizardMessageHook(&RecordMessage);
    // Stale messages and a stale answer from an earlier test would otherwise leak into this one's
    // expectations.
    Messages().clear();
    MessageTypes().clear();
    MessageAnswer() = IDYES;
  }
  // Besides the three SetUp hooks, it clears the confirm-dialog runner that some tests install. It
  // also clears both manager pointers, which would dangle once the sheet that owned the manager is
  // gone.
  void TearDown() override {
    SetStationManagerFactory(nullptr);
    SetPageFactoryOverride(nullptr);
    SetWizardMessageHook(nullptr);
    SetConfirmDialogRunner(nullptr);
    CurrentManager() = nullptr;
    Manager() = nullptr;
  }

  // Shows the page that `make` makes with `station` current, runs `body` on
  // a driver thread, then closes the sheet.
  template <class Page>
  void Run(CBaseStation* station, std::function<Page*(CConfigSheet&)> make,
           std::function<void(HWND sheet, HWND page, Page& p, CConfigSheet& s)> body,
           std::function<void(ChoiceManager&)> prepare = nullptr) {
    // The application object with its own registry profile. It is made before the sheet and
    // outlives it, and the profile key is emptied both when it is made and when it is destroyed.
    TestApp app(L"choice-pages");
    // Set by the maker below once the sheet asks for its first page. It stays nullptr if the sheet
    // never does.
    Page* made = nullptr;
    // The maker captures `made` by reference, so it is valid only within this Run. The next Run
    // replaces it before building its own sheet.
    PageMaker() = [&](CConfigSheet& sheet) -> CConfigPage* {
      made = make(sheet);
      return made;
    };
    // The sheet builds its manager and pages through the installed factories. The check that
    // `made` is set right after SetCurrentStation requires the page to exist by then.
    auto sheet = std::make_unique<CConfigSheet>(IDS_SHEET_CAPTION);
    sheet->SetWizardMode();
    // The title is what IsSheet looks for, together with a Next button, so the driver thread can
    // find this window.
    sheet->SetTitle(L"Ventora Setup Assistant");
    // Bound before DoModal, so every RunOnUiThread a test body makes has a handler.
    BindRunner(*sheet);
    // Runs once the sheet has made its manager, which it dereferences. Stations added here are
    // therefore in the list before the page first fills.
    if (prepare) prepare(*Manager());
    // The list pages run with nullptr: they read stations from the manager, not from a current
    // station.
    sheet->SetCurrentStation(station);
    // A failed ASSERT returns from Run before DoModal, so no driver or modal loop starts.
    ASSERT_NE(made, nullptr);
    // The driver thread waits for the sheet's window and then runs this. Everything a test body
    // does to the page happens on that thread, while the test thread sits in DoModal.
    Driver driver([&](DWORD, HWND hwnd) {
      // The page window the body works on; it is looked up once, so a body that changes pages must
      // look it up again.
      HWND page = reinterpret_cast<HWND>(SendMessageW(hwnd, PSM_GETCURRENTPAGEHWND, 0, 0));
      // Activation fills the page from the station.
      RunOnUiThread(hwnd, [&] { made->OnSetActive(); });
      body(hwnd, page, *made, *sheet);
      // Posted so the driver does not wait on the sheet. The cancel question it raises goes to
      // RecordMessage, which answers Yes.
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      // The body's checks are done. Waiting here keeps the driver's work from overlapping the
      // sheet's teardown.
      guitest::WaitUntilGone(hwnd);
    });
    // Blocks this thread, the sheet's UI thread, running its modal loop until the driver's
    // WM_CLOSE ends it. The page, the station and the manager must all outlive this call.
    sheet->DoModal();
  }
};

// Reads the sheet's own Next button, which the page enables or disables through the sheet.
bool NextEnabled(HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, ID_WIZNEXT)) != FALSE; }
// The page may change Next after the message that caused the change has returned, so the state is
// polled for up to 3 s rather than read once.
bool WaitNext(HWND sheet, bool enabled) { return WaitFor([&] { return NextEnabled(sheet) == enabled; }); }

// Calls the page's Next handling on the UI thread, where it may show messages (caught by the hook)
// and move the focus. The sent message makes the result ready when this returns.
BOOL Store(HWND sheet, CConfigPage& page) {
  BOOL stored = FALSE;
  // `stored` is captured by reference; the synchronous send is what makes reading it afterwards
  // sound.
  RunOnUiThread(sheet, [&] { stored = page.UpdateBaseStationFromPage(); });
  return stored;
}
// Sets a field's whole text at once, without keystrokes. The byte-limit test sends WM_CHAR
// instead, to go through typing.
void Type(HWND page, int id, const std::wstring& text) { SetDlgItemTextW(page, id, text.c_str()); }
// BM_CLICK presses the button as a mouse click would, so an auto radio button becomes checked and
// the page receives its click. Where the page answers through a dialog, the tests wait for its
// effect.
void Click(HWND page, int id) { SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0); }

// A station that offers WPA and AES and holds a 13-character key, the size of a 128-bit WEP key.
// The product id and the level are the case's.
CBaseStation Station(uint32_t productId, uint32_t level) {
  CBaseStation s;
  s.m_productId = productId;
  s.m_securityLevel = level;
  s.m_networkKey = u"abcdefghijklm";
  s.m_wpaAvailable = 1;
  s.m_aesAvailable = 1;
  return s;
}

// The join page of the join flow, and a network chosen in its list as the
// user does.
CJoinNetworkSelectPage* JoinPage(CConfigSheet& s) {
  // The join flavour of the select page, with the sheet's own manager, so it lists what the
  // prepare step put there.
  return new CJoinNetworkSelectPage(n::SelectNetworkToJoin, s.GetStationManager());
}
// Picks entry `index` of the network list as the user would.
void ChooseNetwork(HWND page, int index) {
  HWND combo = GetDlgItem(page, IDC_JS_NETWORK);
  // CB_SETCURSEL alone sends the page no notification, so the selection change is sent by hand
  // right after.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Sent, not posted: the page has acted on the choice before this returns.
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_JS_NETWORK, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// "Other..." chosen in the join page's list, and a network typed in its
// dialog with the security at `securityIndex` of the dialog's list.
void ChooseNetworkUnderOther(HWND sheet, HWND page, const wchar_t* name, int securityIndex) {
  // "Other..." is the last entry of the join list, so its index is the count minus one.
  HWND combo = GetDlgItem(page, IDC_JS_NETWORK);
  // For a list of two entries, say "Attic" and "Other...", CB_GETCOUNT is 2 and entry 1 is chosen.
  SendMessageW(combo, CB_SETCURSEL, SendMessageW(combo, CB_GETCOUNT, 0, 0) - 1, 0);
  // The dialog is modal: the page's thread runs it while this one works it.
  PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_JS_NETWORK, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  // Waits up to 5 s for any dialog of the sheet's thread owned by the sheet, which is the one the
  // posted notification opens.
  HWND dialog = guitest::FindThreadDialog(GetWindowThreadProcessId(sheet, nullptr), sheet, &guitest::AnyDialog, 5000);
  // In this void helper a failed ASSERT returns to the caller. The caller's later checks then fail
  // on the page's unchanged text.
  ASSERT_NE(dialog, nullptr) << "no Other Network dialog";
  // The name the user would type in the dialog.
  SetDlgItemTextW(dialog, IDC_ON_NAME, name);
  HWND security = GetDlgItem(dialog, IDC_ON_SECURITY);
  // The index counts in the dialog's own security list, whose order is shown in the closing test:
  // WPA2 Personal, 128-bit WEP, 40-bit WEP, Not Enabled.
  SendMessageW(security, CB_SETCURSEL, static_cast<WPARAM>(securityIndex), 0);
  // As on the page, CB_SETCURSEL alone leaves the dialog unaware of the change, so the
  // notification follows.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ON_SECURITY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(security));
  // OK is sent. The dialog closes on it only when it accepts what was typed.
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  // Expected, not asserted, so that the page's wait for the modal loop still ends in a later step.
  EXPECT_TRUE(guitest::WaitUntilGone(dialog));
  // The page takes the name once the dialog's loop has ended.
  RunOnUiThread(sheet, [] {});
}

// ---------------------------------------------------------------- security

TEST_F(ChoicePages, SecurityOpensWithTheStoredLevelAndNeverSilentlyDropsWpa) {
  // One row per stored level: which radio opens checked, whether the password fields are filled,
  // and whether Next is on.
  struct Case {
    const char* name;
    uint32_t level;
    bool wpa;
    int checked;  // 0: none of the radios
    bool filled;
    bool next;
  } cases[] = {
      {"WPA2 station at level 4", kSecLevelWPA2, true, IDC_SEC_WPA, true, true},
      {"WEP 128", kSecLevelWEP128, true, IDC_SEC_WEP, true, true},
      {"none", kSecLevelNone, true, IDC_SEC_NONE, false, true},
      {"40-bit WEP chooses nothing", kSecLevelWEP40, true, 0, false, false},
      {"WPA on a station without it chooses nothing", kSecLevelWPA, false, 0, false, false},
  };
  // Each case runs in a fresh sheet, so nothing a page did in one case is seen by the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBaseStation station = Station(3, c.level);
    // Thirteen characters, so a filled field is told apart from the default key of Station().
    station.m_networkKey = u"0123456789abc";
    // WPA and AES go together here: a station either offers both or neither.
    station.m_wpaAvailable = c.wpa;
    station.m_aesAvailable = c.wpa;
    Run<CWirelessSecurityPage>(
        &station, [](CConfigSheet& s) { return new CWirelessSecurityPage(s.GetStationManager()); },
        [&](HWND sheet, HWND page, CWirelessSecurityPage& p, CConfigSheet&) {
          // Exactly one radio checked, or none when `checked` is 0. Example: the 40-bit WEP case
          // expects all three unchecked.
          for (int id : {IDC_SEC_WPA, IDC_SEC_WEP, IDC_SEC_NONE}) EXPECT_EQ(Checked(page, id), id == c.checked) << id;
          // Only the levels whose radio is chosen show the stored key. With none or nothing
          // chosen, the field stays empty.
          EXPECT_EQ(Text(page, IDC_SEC_PASSWORD), c.filled ? L"0123456789abc" : L"");
          // The WPA radio is enabled only on a station that offers WPA.
          EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, IDC_SEC_WPA)) != FALSE, c.wpa);
          // The verify field always mirrors the password field as filled: both hold the key, or
          // both are empty.
          EXPECT_EQ(Text(page, IDC_SEC_VERIFY), Text(page, IDC_SEC_PASSWORD)) << c.name;
          // Next is on only when a kind is chosen: here, every case but the two that open with
          // nothing checked.
          EXPECT_TRUE(WaitNext(sheet, c.next)) << c.name;
          if (!c.next) {
            // With nothing chosen, Next is refused even if pressed another way, and the station's
            // level is left alone.
            EXPECT_FALSE(Store(sheet, p));
            EXPECT_EQ(station.m_securityLevel, c.level) << "the level stays as it was";
          }
        });
  }
}

// Asked of a WEP password that is not a key of the level's size, on every
// page that takes one.
const wchar_t kWep128Question[] =
    L"The password you entered should be 13 characters, or 26 hexadecimal digits, for compatibility with "
    L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password.";
// The 40-bit counterpart of the question above, asked of keys that are not 5 characters or 10 hex
// digits.
const wchar_t kWep40Question[] =
    L"The password you entered should be 5 characters, or 10 hexadecimal digits, for compatibility with "
    L"non-Kestrelon computers. Click Yes to continue, or No to enter a different password.";
// Asked of a password with characters outside ASCII, on the security page; its No keeps the
// keyboard in the password.
const wchar_t kNonAsciiPassword[] =
    L"The network password you have chosen contains non-ASCII characters. Some client computers may not be able to "
    L"join this network.\n\nContinue using these non-ASCII characters?";

TEST_F(ChoicePages, SecurityStoresValidPasswordsAndTellsWhyOthersAreRefused) {
  // 64 hex digits, the length a WPA key in hex must have.
  const std::wstring hex64(64, L'B');
  struct Case {
    const char* name;
    int radio;
    std::wstring password, verify;
    bool stored;
    const wchar_t* message;  // null: none
    int field;               // where the keyboard goes with the message
    uint32_t level;
    // A warning with only OK is the default. Questions set Yes/No with the question icon.
    UINT type = MB_OK | MB_ICONWARNING;  // the message's buttons and icon
    // The reply to a question. IDYES unless the case says No, and ignored by warnings.
    int answer = IDYES;                  // to a question
  } cases[] = {
      {"WPA 8", IDC_SEC_WPA, L"12345678", L"12345678", true, nullptr, 0, kSecLevelWPA2},
      {"WPA 64 hex", IDC_SEC_WPA, hex64, hex64, true, nullptr, 0, kSecLevelWPA2},
      {"WPA 7", IDC_SEC_WPA, L"1234567", L"1234567", false,
       L"A WPA password needs to be between 8 and 63 characters, or 64 hexadecimal digits.", IDC_SEC_PASSWORD, 0},
      {"different", IDC_SEC_WPA, L"12345678", L"12345679", false, L"The two passwords entered do not match.",
       IDC_SEC_VERIFY, 0},
      {"blank WEP", IDC_SEC_WEP, L"", L"", false, L"The password cannot be blank.", IDC_SEC_PASSWORD, 0},
      {"WEP 10", IDC_SEC_WEP, L"0123456789", L"0123456789", false,
       L"A WEP password needs to be exactly 13 characters or 26 hexadecimal digits.", IDC_SEC_PASSWORD, 0},
      {"WEP 26", IDC_SEC_WEP, std::wstring(26, L'a'), std::wstring(26, L'a'), true, nullptr, 0, kSecLevelWEP128},
      {"WEP 26 upper-case digits", IDC_SEC_WEP, L"0123456789ABCDEF0123456789", L"0123456789ABCDEF0123456789", true,
       nullptr, 0, kSecLevelWEP128},
      {"WEP 13", IDC_SEC_WEP, L"abcdefghijklm", L"abcdefghijklm", true, nullptr, 0, kSecLevelWEP128},
      {"WEP 25", IDC_SEC_WEP, std::wstring(25, L'a'), std::wstring(25, L'a'), false,
       L"A WEP password needs to be exactly 13 characters or 26 hexadecimal digits.", IDC_SEC_PASSWORD, 0},
      {"WEP 27", IDC_SEC_WEP, std::wstring(27, L'a'), std::wstring(27, L'a'), false,
       L"A WEP password needs to be exactly 13 characters or 26 hexadecimal digits.", IDC_SEC_PASSWORD, 0},
      // 26 characters that are no key: the station would make one of them
      // that no other computer can.
      {"WEP 26 letters, Yes", IDC_SEC_WEP, L"abcdefghijklmnopqrstuvwxyz", L"abcdefghijklmnopqrstuvwxyz", true,
       kWep128Question, 0, kSecLevelWEP128, MB_YESNO | MB_ICONQUESTION},
      {"WEP 26 letters, No", IDC_SEC_WEP, L"abcdefghijklmnopqrstuvwxyz", L"abcdefghijklmnopqrstuvwxyz", false,
       kWep128Question, IDC_SEC_PASSWORD, 0, MB_YESNO | MB_ICONQUESTION, IDNO},
      {"WEP 26 with one letter past f, No", IDC_SEC_WEP, L"0123456789abcdef012345678g", L"0123456789abcdef012345678g",
       false, kWep128Question, IDC_SEC_PASSWORD, 0, MB_YESNO | MB_ICONQUESTION, IDNO},
      {"none", IDC_SEC_NONE, L"", L"", true, nullptr, 0, kSecLevelNone},
      {"non-ASCII, Yes", IDC_SEC_WPA, L"caf\u00e9 au lait", L"caf\u00e9 au lait", true, kNonAsciiPassword, 0,
       kSecLevelWPA2, MB_YESNO | MB_ICONQUESTION},
      {"non-ASCII, No", IDC_SEC_WPA, L"caf\u00e9 au lait", L"caf\u00e9 au lait", false, kNonAsciiPassword,
       IDC_SEC_PASSWORD, 0, MB_YESNO | MB_ICONQUESTION, IDNO},
  };
  // Each case runs its own sheet, with the message record and the reply set fresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages().clear();
    MessageTypes().clear();
    MessageAnswer() = c.answer;
    // Starts at 40-bit WEP with "old key", neither of which any stored case writes, so both show
    // whether Store wrote anything.
    CBaseStation station = Station(102, kSecLevelWEP40);
    station.m_networkKey = u"old key";
    Run<CWirelessSecurityPage>(
        &station, [](CConfigSheet& s) { return new CWirelessSecurityPage(s.GetStationManager()); },
        [&](HWND sheet, HWND page, CWirelessSecurityPage& p, CConfigSheet&) {
          // The kind is chosen before typing, because switching kinds empties both fields (see the
          // switching test).
          Click(page, c.radio);
          Type(page, IDC_SEC_PASSWORD, c.password);
          Type(page, IDC_SEC_VERIFY, c.verify);
          // Next is there once a kind is chosen: pressing it says what is wrong.
          EXPECT_TRUE(WaitNext(sheet, true));
          EXPECT_EQ(Store(sheet, p), c.stored ? TRUE : FALSE);
          // Only refusals that point at a field check where the keyboard is. A field of 0 means no
          // check.
          if (c.field != 0) {
            HWND focus = nullptr;
            // GetFocus answers for the calling thread's input, so it has to run on the page's UI
            // thread to see the page's focus.
            RunOnUiThread(sheet, [&] { focus = GetFocus(); });
            EXPECT_EQ(focus, GetDlgItem(page, c.field));
          }
        });
    // Exactly the case's one message, or none at all.
    EXPECT_EQ(Messages(), c.message ? std::vector<std::wstring>{c.message} : std::vector<std::wstring>{});
    // The flags tell a warning (OK) from a question (Yes/No).
    if (c.message) { EXPECT_EQ(MessageTypes(), std::vector<UINT>{c.type}); }
    // A stored case writes its level. Example: "WEP 26" ends at kSecLevelWEP128, while any refusal
    // leaves kSecLevelWEP40.
    EXPECT_EQ(station.m_securityLevel, c.stored ? c.level : kSecLevelWEP40);
    // The key is stored exactly as typed, case included: "WEP 26 upper-case digits" keeps its
    // capitals.
    if (c.stored && c.radio != IDC_SEC_NONE) { EXPECT_EQ(fw::ToWide(station.m_networkKey), c.password); }
    // Choosing no security stores the level but leaves the key.
    if (!c.stored || c.radio == IDC_SEC_NONE) { EXPECT_EQ(station.m_networkKey, u"old key"); }
  }
}

TEST_F(ChoicePages, SecurityOfANewNetworkStartsWithTheStrongestTheStationOffers) {
  struct Case {
    const char* name;
    // `configured` tells an already set-up station from a new one. `wpa` and `wpa2` set what the
    // station offers.
    bool configured, wpa, wpa2;
    int checked;
    const wchar_t* wpaText;
  } cases[] = {
      {"new WPA2 station", false, true, true, IDC_SEC_WPA, L"WPA2 &Personal (more secure)"},
      {"new WPA station", false, true, false, IDC_SEC_WPA, L"WPA &Personal (more secure)"},
      {"new station without WPA", false, false, false, IDC_SEC_WEP, nullptr},
      {"a configured station keeps its WEP", true, true, true, IDC_SEC_WEP, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the network name step leaves in a new station: the 128-bit WEP
    // level, and the key of its factory network.
    CBaseStation station = Station(102, kSecLevelWEP128);
    station.m_configured = c.configured ? 1 : 0;
    // `wpa` decides whether the station offers WPA at all.
    station.m_wpaAvailable = c.wpa;
    // AES is taken as the station's WPA2 offer: true gives the WPA2 wording of the radio and a
    // WPA2 level.
    station.m_aesAvailable = c.wpa2;
    Run<CWirelessSecurityPage>(
        &station, [](CConfigSheet& s) { return new CWirelessSecurityPage(s.GetStationManager()); },
        [&](HWND sheet, HWND page, CWirelessSecurityPage& p, CConfigSheet&) {
          // A new station starts on the strongest kind it offers; a configured one starts on its
          // stored WEP.
          for (int id : {IDC_SEC_WPA, IDC_SEC_WEP, IDC_SEC_NONE}) EXPECT_EQ(Checked(page, id), id == c.checked) << id;
          // The WPA radio's wording names WPA2 only on a station with AES.
          if (c.wpaText) { EXPECT_EQ(Text(page, IDC_SEC_WPA), c.wpaText); }
          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_SEC_WEP))) << "WEP stays on offer";
          // A configured station's page is only looked at, never stored, so its level and key must
          // come through untouched.
          if (c.configured) return;
          // The factory key is not offered for a new network.
          EXPECT_EQ(Text(page, IDC_SEC_PASSWORD), L"") << "a new network's password is the user's to give";
          // A second fill (the page shown again) keeps the preselection.
          RunOnUiThread(sheet, [&] { p.UpdatePageFromBaseStation(); });
          EXPECT_TRUE(Checked(page, c.checked));
          // Thirteen characters fit every kind: a 128-bit WEP key, and a WPA password of 8 to 63
          // characters.
          Type(page, IDC_SEC_PASSWORD, std::wstring(13, L'k'));
          Type(page, IDC_SEC_VERIFY, std::wstring(13, L'k'));
          EXPECT_TRUE(WaitNext(sheet, true));
          EXPECT_TRUE(Store(sheet, p));
        });
    // A configured station's page was only looked at: it keeps its level and key.
    const uint32_t expected = c.configured || !c.wpa ? kSecLevelWEP128 : c.wpa2 ? kSecLevelWPA2 : kSecLevelWPA;
    EXPECT_EQ(station.m_securityLevel, expected);
    // The key is stored as typed only for new stations.
    EXPECT_EQ(station.m_networkKey, c.configured ? u"abcdefghijklm" : std::u16string(13, u'k'));
  }
}

// The reply the card-warning runner gives; OK accepts WPA despite the card.
int& ConfirmAnswer() {
  static int answer = IDOK;
  return answer;
}
// Counts the card warnings shown, so a test can tell "never", "once" and "twice".
int& PreselectConfirmCalls() {
  static int calls = 0;
  return calls;
}
// Stands in for the confirm dialog. It counts each call, checks that the text is about the card's
// WPA2, and answers with ConfirmAnswer().
INT_PTR AnswerCardWarning(HWND, const std::wstring& text, const std::wstring&, const std::wstring&) {
  ++PreselectConfirmCalls();
  EXPECT_NE(text.find(L"does not support WPA2"), std::wstring::npos);
  return ConfirmAnswer();
}

// A station with WPA2 takes WPA2 Personal, which lets this PC join with WPA:
// the page opens on it without a word. The card's warning answers the
// user's own click on it.
TEST_F(ChoicePages, ANewNetworkOnACardWithoutWpa2StartsWithWpaAndWarnsOnlyWhenItIsClicked) {
  // Cleared again in TearDown, so the runner does not outlive this test.
  SetConfirmDialogRunner(&AnswerCardWarning);
  ConfirmAnswer() = IDOK;
  PreselectConfirmCalls() = 0;
  // A new station offering WPA and AES, so the page preselects WPA.
  CBaseStation station = Station(102, kSecLevelWEP128);
  station.m_configured = 0;
  Run<CWirelessSecurityPage>(
      &station, [](CConfigSheet& s) { return new CWirelessSecurityPage(s.GetStationManager()); },
      [&](HWND sheet, HWND page, CWirelessSecurityPage& p, CConfigSheet&) {
        EXPECT_TRUE(Checked(page, IDC_SEC_WPA));
        // Gives any warning the preselection might raise 300 ms to arrive before checking that
        // none did.
        Sleep(300);
        EXPECT_EQ(PreselectConfirmCalls(), 0) << "nothing pops up that the user did not ask for";
        // The user's own click on the already checked radio is what raises the warning.
        Click(page, IDC_SEC_WPA);
        // The warning comes through the runner, possibly after the click returns, so the count is
        // polled.
        ASSERT_TRUE(WaitFor([] { return PreselectConfirmCalls() == 1; }));
        // OK keeps WPA chosen.
        EXPECT_TRUE(WaitFor([&] { return Checked(page, IDC_SEC_WPA); }));
        // Seventeen characters: a valid WPA password, which needs 8 to 63.
        Type(page, IDC_SEC_PASSWORD, L"keep the light on");
        Type(page, IDC_SEC_VERIFY, L"keep the light on");
        EXPECT_TRUE(WaitNext(sheet, true));
        EXPECT_TRUE(Store(sheet, p));
        // After Store, a second wait shows that Next did not raise the warning again.
        Sleep(300);
        EXPECT_EQ(PreselectConfirmCalls(), 1) << "told once";
      },
      [](ChoiceManager& m) {
        // Set through ChoiceManager, so the overrides of this class return them to the page.
        m.layoutKind = 3;
        // The card lacks WPA2, the condition the warning is about.
        m.wpa2Card = false;
      });
  // The station is stored at WPA2 although the card lacks it.
  EXPECT_EQ(station.m_securityLevel, kSecLevelWPA2);
  EXPECT_EQ(station.m_networkKey, u"keep the light on");
}

// Each change of kind clears what the other kind's password fields held.
TEST_F(ChoicePages, SecuritySwitchingKindsEmptiesThePasswords) {
  CBaseStation station = Station(3, kSecLevelWEP128);
  Run<CWirelessSecurityPage>(
      &station, [](CConfigSheet& s) { return new CWirelessSecurityPage(s.GetStationManager()); },
      [&](HWND, HWND page, CWirelessSecurityPage&, CConfigSheet&) {
        // Station() stores a 128-bit WEP key, so the page opens with it filled.
        EXPECT_EQ(Text(page, IDC_SEC_PASSWORD), L"abcdefghijklm");
        Click(page, IDC_SEC_WPA);
        // Moving to WPA empties the field, so a WEP key never carries over as a WPA password.
        EXPECT_EQ(Text(page, IDC_SEC_PASSWORD), L"");
        Type(page, IDC_SEC_PASSWORD, L"long enough");
        // No security hides the password fields.
        Click(page, IDC_SEC_NONE);
        EXPECT_FALSE(Shown(page, IDC_SEC_PASSWORD));
        Click(page, IDC_SEC_WPA);
        EXPECT_TRUE(Shown(page, IDC_SEC_PASSWORD));
        // Back to WPA: the fields show again, empty, although text was typed before the switch.
        EXPECT_EQ(Text(page, IDC_SEC_VERIFY), L"");
      });
}

// Counts the card warnings of the cancel test.
int& ConfirmCalls() {
  static int calls = 0;
  return calls;
}
// The confirm runner of the cancel test. It checks that the text is about WPA2 and always cancels.
INT_PTR CancelConfirm(HWND, const std::wstring& text, const std::wstring&, const std::wstring&) {
  ++ConfirmCalls();
  EXPECT_NE(text.find(L"does not support WPA2"), std::wstring::npos);
  return IDCANCEL;
}

TEST_F(ChoicePages, SecurityWarnsOnceAboutACardWithoutWpa2AndCancelKeepsThePreviousChoice) {
  ConfirmCalls() = 0;
  // Cleared in TearDown.
  SetConfirmDialogRunner(&CancelConfirm);
  // Configured by default (the test never clears m_configured), so the page opens on its 128-bit
  // WEP.
  CBaseStation station = Station(102, kSecLevelWEP128);
  Run<CWirelessSecurityPage>(
      &station, [](CConfigSheet& s) { return new CWirelessSecurityPage(s.GetStationManager()); },
      [&](HWND, HWND page, CWirelessSecurityPage& p, CConfigSheet&) {
        Click(page, IDC_SEC_WPA);
        // The warning may come after the click returns, so the call count is polled.
        EXPECT_TRUE(WaitFor([] { return ConfirmCalls() == 1; }));
        // Cancel puts the radio back on WEP, the previous choice; that too lands later, hence the
        // wait.
        EXPECT_TRUE(WaitFor([&] { return Checked(page, IDC_SEC_WEP); }));
        // The page's own choice agrees with the radios, not just the buttons.
        EXPECT_EQ(p.GetSecurityChoice(), kSecurityWEP);
        // Once per page: the second click chooses WPA at once.
        Click(page, IDC_SEC_WPA);
        // Read right after the click: with no warning to wait on, the choice is WPA when the click
        // returns.
        EXPECT_EQ(p.GetSecurityChoice(), kSecurityWPA);
        // A 300 ms pause gives any late second warning time to show up; the count must stay 1.
        Sleep(300);
        EXPECT_EQ(ConfirmCalls(), 1);
      },
      [](ChoiceManager& m) {
        m.layoutKind = 3;
        m.wpa2Card = false;
      });
}

// ---------------------------------------------------------------- base-station password

TEST_F(ChoicePages, BasePasswordRefusesTheFactoryPasswordAndStoresAnyOther) {
  // Each password and whether Next should store it.
  struct Case {
    const wchar_t* password;
    bool stored;
  } cases[] = {{L"tinsel", false}, {L"Tinsel", true}, {L"n\u00e9w one", true}};
  for (const Case& c : cases) {
    // The trace takes UTF-8, so the wide password is converted for it.
    SCOPED_TRACE(fw::WideToUtf8(c.password));
    Messages().clear();
    // Level 0: the security level plays no part on this page.
    CBaseStation station = Station(3, 0);
    Run<CBasePasswordPage>(
        &station, [](CConfigSheet&) { return new CBasePasswordPage(); },
        [&](HWND sheet, HWND page, CBasePasswordPage& p, CConfigSheet&) {
          // The field opens empty even though the station holds its factory password.
          EXPECT_EQ(Text(page, IDC_BPW_PASSWORD), L"") << "the factory password is never shown";
          // "Remember" starts checked; the click further down unchecks it.
          EXPECT_TRUE(Checked(page, IDC_BPW_REMEMBER));
          EXPECT_EQ(Text(page, IDC_BPW_PASSWORD_LABEL), L"Ventora Dravone &Password:");
          // An empty password keeps Next off.
          EXPECT_TRUE(WaitNext(sheet, false)) << "no password yet";
          // Only the password is typed, so the verify field still differs.
          Type(page, IDC_BPW_PASSWORD, c.password);
          // The verify field differs: Next says so, with the keyboard there.
          EXPECT_TRUE(WaitNext(sheet, true));
          // The mismatch is checked before the factory-password rule.
          EXPECT_FALSE(Store(sheet, p));
          ASSERT_EQ(Messages().size(), 1u);
          EXPECT_EQ(Messages()[0], L"The two Ventora Dravone passwords entered do not match.");
          HWND focus = nullptr;
          RunOnUiThread(sheet, [&] { focus = GetFocus(); });
          // The keyboard moves to the verify field, the one that needs changing.
          EXPECT_EQ(focus, GetDlgItem(page, IDC_BPW_VERIFY));
          // Cleared so the second Store's messages are counted alone.
          Messages().clear();
          Type(page, IDC_BPW_VERIFY, c.password);
          // A click toggles the box from checked to unchecked, which the stored cases record as 0.
          Click(page, IDC_BPW_REMEMBER);
          // With both fields matching, the only thing left to refuse is the factory password
          // itself.
          EXPECT_EQ(Store(sheet, p), c.stored ? TRUE : FALSE);
          // Stored cases have shown no second message and stop here.
          if (c.stored) return;
          // A warning about the field, with the keyboard there.
          ASSERT_EQ(Messages().size(), 1u);
          EXPECT_EQ(Messages()[0], L"Using the default password \"tinsel\" as a base station password is not safe. "
                                   L"Please enter a different password.");
          EXPECT_EQ(MessageTypes().back(), static_cast<UINT>(MB_OK | MB_ICONWARNING));
          RunOnUiThread(sheet, [&] { focus = GetFocus(); });
          // After the factory-password warning, the keyboard goes back to the password field.
          EXPECT_EQ(focus, GetDlgItem(page, IDC_BPW_PASSWORD));
        });
    // A refusal leaves m_newPassword at kDefaultStationPassword; storing writes the typed password
    // converted to UTF-16.
    EXPECT_EQ(station.m_newPassword, c.stored ? fw::ToU16(c.password) : std::u16string(kDefaultStationPassword));
    // 0 after a successful store because of the click above. A refusal leaves the station's value
    // at 1.
    EXPECT_EQ(station.m_rememberPassword, c.stored ? 0u : 1u);
    // Only the factory-password warning is left; the mismatch message was cleared inside the body.
    EXPECT_EQ(Messages().size(), c.stored ? 0u : 1u);
  }
}

// ---------------------------------------------------------------- network name

TEST_F(ChoicePages, NetworkNameStartsEmptyForANewStationAndAsksAboutNonAscii) {
  // Level 0: security plays no part on this page.
  CBaseStation station = Station(102, 0);
  // A new station: its own name is not offered.
  station.m_configured = 0;
  station.m_name = u"Factory name";
  station.m_networkName = u"Orbel Network 0a0b0c";
  // The first non-ASCII question is answered No.
  MessageAnswer() = IDNO;
  Run<CNetworkNamePage>(
      &station, [](CConfigSheet&) { return new CNetworkNamePage(); },
      [&](HWND sheet, HWND page, CNetworkNamePage& p, CConfigSheet&) {
        // The network name is shown as the station gave it.
        EXPECT_EQ(Text(page, IDC_NN_NETWORK_NAME), L"Orbel Network 0a0b0c");
        // The factory name is hidden, so the user must give one.
        EXPECT_EQ(Text(page, IDC_NN_BASE_NAME), L"");
        // With the base name empty, Next stays off.
        EXPECT_TRUE(WaitNext(sheet, false));
        Type(page, IDC_NN_BASE_NAME, L"Den");
        EXPECT_TRUE(WaitNext(sheet, true));
        // One non-ASCII character, so Store asks the question.
        Type(page, IDC_NN_NETWORK_NAME, L"Caf\u00e9");
        // No refuses the store.
        EXPECT_FALSE(Store(sheet, p));
        DWORD start = 0, end = 0;
        // EM_GETSEL writes the selection's start and end through the two pointers.
        SendDlgItemMessageW(page, IDC_NN_NETWORK_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        // Four characters selected out of "Café", so the whole name is ready to retype.
        EXPECT_EQ(end - start, 4u) << "the whole name is selected";
        // The refused name was not written.
        EXPECT_EQ(station.m_networkName, u"Orbel Network 0a0b0c");
        // The second Store is answered Yes.
        MessageAnswer() = IDYES;
        EXPECT_TRUE(Store(sheet, p));
        // Coming back shows what was stored, not the factory name.
        RunOnUiThread(sheet, [&] { p.UpdatePageFromBaseStation(); });
        EXPECT_EQ(Text(page, IDC_NN_BASE_NAME), L"Den");
      });
  // Two messages: the question asked on each of the two stores.
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[0].find(L"contains non-ASCII characters"), std::wstring::npos);
  EXPECT_NE(Messages()[0].find(L"\n\nContinue using these non-ASCII characters?"), std::wstring::npos);
  EXPECT_EQ(MessageTypes()[0], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  // Yes keeps the non-ASCII name as typed.
  EXPECT_EQ(station.m_networkName, u"Caf\u00e9");
  // The base name is stored in m_newName, not m_name.
  EXPECT_EQ(station.m_newName, u"Den");
}

TEST_F(ChoicePages, NamesTypedAreBoundedInUtf8BytesAndProgramTextsThatDoNotFitAreRefused) {
  // Level 0: security plays no part on this page.
  CBaseStation station = Station(3, 0);
  // A name the station reported that is longer than it can be written back.
  station.m_name = std::u16string(30, u'\u00e9');
  station.m_networkName = u"Net";
  Run<CNetworkNamePage>(
      &station, [](CConfigSheet&) { return new CNetworkNamePage(); },
      [&](HWND sheet, HWND page, CNetworkNamePage& p, CConfigSheet&) {
        HWND network = GetDlgItem(page, IDC_NN_NETWORK_NAME);
        // Emptied first so the count below reflects only what the typing adds.
        SetWindowTextW(network, L"");
        // Twenty characters of 2 bytes each would be 40 bytes. The field stops at 16 characters,
        // which is 32 bytes, rather than at half a character.
        for (int i = 0; i < 20; ++i) SendMessageW(network, WM_CHAR, 0x00E9, 0);  // two bytes each
        EXPECT_EQ(guitest::WindowText(network).size(), 16u) << "32 bytes, never half a character";
        // A one-byte '%' is refused too: the field is full in bytes.
        SendMessageW(network, WM_CHAR, L'%', 0);
        EXPECT_EQ(guitest::WindowText(network).size(), 16u);
        // The over-long name from the station is shown in full; the limit applies to typing, not
        // to the text the page fills in.
        EXPECT_EQ(Text(page, IDC_NN_BASE_NAME).size(), 30u);
        // The base name is refused on Next.
        EXPECT_FALSE(Store(sheet, p));
        // The first message is the non-ASCII question, answered Yes by default; the second is the
        // length refusal.
        ASSERT_EQ(Messages().size(), 2u);  // the non-ASCII question, then the length
        EXPECT_EQ(Messages()[1], L"The selected text is longer than the base station can store. Please shorten it.");
        EXPECT_EQ(MessageTypes().back(), static_cast<UINT>(MB_OK | MB_ICONWARNING));
        HWND focus = nullptr;
        RunOnUiThread(sheet, [&] { focus = GetFocus(); });
        // The keyboard goes to the field that is too long.
        EXPECT_EQ(focus, GetDlgItem(page, IDC_NN_BASE_NAME));
        // The refused name was not written.
        EXPECT_TRUE(station.m_newName.empty());
      });
}

// ---------------------------------------------------------------- create or join, join or extend, two radios

TEST_F(ChoicePages, CreateOrJoinStoresTheChoiceAndCreatingAgainResetsTheNetworkName) {
  // Level 0: security plays no part on this page.
  CBaseStation station = Station(102, 0);
  // The station can join, so the first option speaks of the current network.
  station.m_canJoin = 1;
  // Already in client mode, so the join option opens checked.
  station.m_clientMode = 1;
  // A network name the creating choice must replace.
  station.m_networkName = u"Borrowed";
  const uint8_t mac[6] = {0, 1, 2, 0xAB, 0xCD, 0xEF};
  // The last three bytes, AB CD EF, are what the new network name is made from.
  std::copy(mac, mac + 6, station.m_macAddress);
  Run<CCreateJoinNetworkPage>(
      &station, [](CConfigSheet&) { return new CCreateJoinNetworkPage(n::CreateOrJoinNetwork); },
      [&](HWND sheet, HWND page, CCreateJoinNetworkPage& p, CConfigSheet&) {
        EXPECT_TRUE(Checked(page, IDC_CJ_FIRST));
        EXPECT_EQ(Text(page, IDC_CJ_FIRST), L"Connect to &my current wireless network.");
        EXPECT_NE(Text(page, IDC_CJ_INTRO).find(L"Lyrecast"), std::wstring::npos);
        // GetChoice is true for the first option and false once "create" is clicked.
        EXPECT_TRUE(p.GetChoice());
        Click(page, IDC_CJ_CREATE);
        EXPECT_FALSE(p.GetChoice());
        EXPECT_TRUE(WaitNext(sheet, true));
        // Store records the create choice on the station.
        EXPECT_TRUE(Store(sheet, p));
      });
  // Creating takes the station out of client mode.
  EXPECT_EQ(station.m_clientMode, 0u);
  // The flag that asks for a fresh network name.
  EXPECT_EQ(station.m_resetNetworkName, 1u);
  // The name ends with the last three MAC bytes in lower-case hex: AB CD EF becomes "abcdef".
  EXPECT_EQ(station.m_networkName, u"Orbel Network abcdef");
}

// A station that can extend: the first option offers extending, naming the station's model.
TEST_F(ChoicePages, AnExtenderReadsTheExtendOptionWithItsModelName) {
  // Level 0: security plays no part on this page.
  CBaseStation station = Station(3, 0);
  station.m_canExtend = 1;
  Run<CCreateJoinNetworkPage>(
      &station, [](CConfigSheet&) { return new CCreateJoinNetworkPage(n::CreateOrJoinNetwork); },
      [&](HWND sheet, HWND page, CCreateJoinNetworkPage& p, CConfigSheet&) {
        // Without client mode, "create" opens checked.
        EXPECT_TRUE(Checked(page, IDC_CJ_CREATE));
        EXPECT_NE(Text(page, IDC_CJ_FIRST_TEXT).find(L"want Ventora Dravone to extend"), std::wstring::npos);
        // Choosing the extend option.
        Click(page, IDC_CJ_FIRST);
        EXPECT_TRUE(Store(sheet, p));
      });
  // Extending sets the remote flag.
  EXPECT_EQ(station.m_wdsRemote, 1u);
  // Extending does not ask for a new network name.
  EXPECT_EQ(station.m_resetNetworkName, 0u);
}

TEST_F(ChoicePages, JoinOrExtendAndTheBridgeQuestionAnswerTheirChoice) {
  // The same station serves both pages in turn; the second Run sees the first's stored flag.
  CBaseStation station = Station(102, 0);
  Run<CJoinExtendNetworkPage>(
      &station, [](CConfigSheet&) { return new CJoinExtendNetworkPage(n::JoinOrExtendNetwork); },
      [&](HWND sheet, HWND page, CJoinExtendNetworkPage& p, CConfigSheet&) {
        // "Join" opens checked.
        EXPECT_TRUE(Checked(page, IDC_JE_JOIN));
        Click(page, IDC_JE_EXTEND);
        // GetChoice is true once "extend" is chosen.
        EXPECT_TRUE(p.GetChoice());
        EXPECT_TRUE(Store(sheet, p));
      });
  // Extend sets the remote flag, as on the create-or-join page.
  EXPECT_EQ(station.m_wdsRemote, 1u);
  Run<CGenericTwoRadioPage>(
      &station, [](CConfigSheet&) { return new CGenericTwoRadioPage(n::BridgeModeOnOff); },
      [&](HWND sheet, HWND page, CGenericTwoRadioPage& p, CConfigSheet&) {
        // The bridge question opens on its first option.
        EXPECT_TRUE(Checked(page, IDC_TWO_FIRST));
        EXPECT_EQ(Text(page, IDC_TWO_FIRST), L"My Ventora Corvane is plugged into a home &router");
        EXPECT_TRUE(WaitNext(sheet, true));
        Click(page, IDC_TWO_SECOND);
        // Choosing the second option makes GetChoice false; nothing is stored.
        EXPECT_FALSE(p.GetChoice());
      });
}

// ---------------------------------------------------------------- the network to join

TEST_F(ChoicePages, JoinSelectListsNetworksAndTellsWhatThePasswordLacksOnlyWhenJoining) {
  // The same page in both flavours. Joining adds "Other..." and asks for a password; extending
  // does neither.
  for (const wchar_t* node : {n::SelectNetworkToJoin, n::SelectNetworkToExtend}) {
    // Decides which expectations below apply to this flavour.
    const bool join = std::wstring(node) == n::SelectNetworkToJoin;
    SCOPED_TRACE(fw::WideToUtf8(node));
    Messages().clear();
    CBaseStation station = Station(102, 0);
    // The station's own network, which the list must leave out.
    station.m_networkName = u"Mine";
    station.m_name = u"Kitchen";
    Run<CJoinNetworkSelectPage>(
        &station, [node](CConfigSheet& s) { return new CJoinNetworkSelectPage(node, s.GetStationManager()); },
        [&](HWND sheet, HWND page, CJoinNetworkSelectPage& p, CConfigSheet&) {
          // Reads every entry of the list; the 64-character buffer holds these short names.
          HWND combo = GetDlgItem(page, IDC_JS_NETWORK);
          std::vector<std::wstring> entries;
          for (int i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
            wchar_t text[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
          }
          // " Attic " is listed trimmed. "Mine", the station's own network, and the blank name are
          // left out.
          const std::vector<std::wstring> expected =
              join ? std::vector<std::wstring>{L"Attic", L"Other..."} : std::vector<std::wstring>{L"Attic"};
          EXPECT_EQ(entries, expected);
          // The station's name field shows its own name.
          EXPECT_EQ(Text(page, IDC_JS_NAME), L"Kitchen");
          // No network is chosen when the page opens.
          EXPECT_TRUE(WaitNext(sheet, false)) << "no network chosen";
          ChooseNetwork(page, 0);
          // Choosing a listed network takes that network's level.
          EXPECT_EQ(p.GetSecurityLevel(), kSecLevelWPA2) << "the level of the listed network";
          // Only joining shows the password field.
          EXPECT_EQ(Shown(page, IDC_JS_PASSWORD), join);
          EXPECT_TRUE(WaitNext(sheet, true));
          // Only joining asks for a password.
          if (join) {
            // Each refusal says why, with the keyboard in the field to mend.
            struct Refusal {
              const wchar_t *password, *verify, *message;
              int field;
            } refusals[] = {
                {L"", L"", L"A wireless network password is required to continue.", IDC_JS_PASSWORD},
                {L"secret key", L"", L"The two wireless network passwords entered do not match.",
                 IDC_JS_VERIFY},
                {L"short", L"short",
                 L"A WPA password needs to be between 8 and 63 characters, or 64 hexadecimal digits.", IDC_JS_PASSWORD},
            };
            // Each refusal is shown exactly once, and the keyboard goes to its field.
            for (const Refusal& r : refusals) {
              Messages().clear();
              Type(page, IDC_JS_PASSWORD, r.password);
              Type(page, IDC_JS_VERIFY, r.verify);
              EXPECT_FALSE(Store(sheet, p));
              EXPECT_EQ(Messages(), std::vector<std::wstring>{r.message});
              HWND focus = nullptr;
              RunOnUiThread(sheet, [&] { focus = GetFocus(); });
              EXPECT_EQ(focus, GetDlgItem(page, r.field));
            }
            // Cleared so only messages of the final, valid store would count.
            Messages().clear();
            Type(page, IDC_JS_PASSWORD, L"secret key");
            Type(page, IDC_JS_VERIFY, L"secret key");
          }
          // Storing joins the chosen network.
          EXPECT_TRUE(Store(sheet, p));
        },
        [](ChoiceManager& m) {
          // Added with padding, so the list has to trim the name.
          m.stations.Add(1, u" Attic ")->m_securityLevel = kSecLevelWPA2;
          // The station's own network, which must be left out.
          m.stations.Add(2, u"Mine");
          // A name of spaces only, which must be left out.
          m.stations.Add(3, u"  ");
        });
    // The trimmed name is stored.
    EXPECT_EQ(station.m_networkToJoin, u"Attic");
    EXPECT_EQ(station.m_securityLevel, kSecLevelWPA2);
    // Both flavours put the station into client mode.
    EXPECT_EQ(station.m_clientMode, 1u);
    // The name field's value is stored as the new name.
    EXPECT_EQ(station.m_newName, u"Kitchen");
    // Extending asks for the network's key when it joins it.
    EXPECT_EQ(station.m_networkKey, join ? u"secret key" : u"");
    // The final store showed no message.
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(ChoicePages, JoinSelectAfterAReadChoosesNothingAndNeverOffersTheStationItself) {
  // As after the read and the choice to join: the network to join is the
  // station's own, and its key is its own network's.
  CBaseStation station = Station(102, kSecLevelWPA2);
  // As after a read of a new station: its own network name is also the network to join.
  station.m_networkName = u"Orbel Network 0a0b0c";
  station.m_networkToJoin = station.m_networkName;
  // The station's own key, which must not show as the join password.
  station.m_networkKey = u"own network key";
  station.m_clientMode = 1;
  // A new station.
  station.m_configured = 0;
  // The last MAC byte, 0x0C, is the same value given to the scanned copy of the station in the
  // prepare step below.
  station.m_macAddress[5] = 0x0C;
  Run<CJoinNetworkSelectPage>(
      &station, &JoinPage,
      [&](HWND sheet, HWND page, CJoinNetworkSelectPage&, CConfigSheet&) {
        HWND combo = GetDlgItem(page, IDC_JS_NETWORK);
        // No entry is selected.
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        // Searching from -1 covers the whole list; the station's own network is not in it.
        EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(L"Orbel Network 0a0b0c")),
                  CB_ERR);
        // Only the other network and "Other..." remain.
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2) << "Home Net and Other...";
        // The station's own key is not offered as the join password.
        EXPECT_EQ(Text(page, IDC_JS_PASSWORD), L"");
        // Typing a name alone does not enable Next.
        Type(page, IDC_JS_NAME, L"Porch");
        EXPECT_TRUE(WaitNext(sheet, false)) << "Next needs the user's choice";
      },
      [](ChoiceManager& m) {
        m.stations.Add(0x0C, u"Orbel Network 0a0b0c");  // the station itself, seen by the scan
        m.stations.Add(0xB1, u"Home Net")->m_securityLevel = kSecLevelWPA2;
      });
}

TEST_F(ChoicePages, JoinSelectThroughASavedProfileGivesTheStationTheProfilesKey) {
  // 64 hex digits: a WPA key in hex form.
  const std::u16string psk = u"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
  // Two cases: the profile holds the key, or it holds none.
  for (bool hasKey : {true, false}) {
    SCOPED_TRACE(hasKey ? "the profile holds the key" : "the profile holds no key");
    // Starting at no security, so the stored level can only come from the join.
    CBaseStation station = Station(102, kSecLevelNone);
    station.m_networkName = u"Mine";
    station.m_networkKey = u"own network key";
    station.m_name = u"Kitchen";
    Run<CJoinNetworkSelectPage>(
        &station, &JoinPage,
        [&](HWND sheet, HWND page, CJoinNetworkSelectPage& p, CConfigSheet&) {
          ChooseNetwork(page, 0);
          // The page uses the saved profile only when it holds a key.
          EXPECT_EQ(p.UsesSavedProfile(), hasKey);
          // The password field is shown only when the user must type the key.
          EXPECT_EQ(Shown(page, IDC_JS_PASSWORD), !hasKey) << "a key nobody gave is never stored";
          EXPECT_TRUE(WaitNext(sheet, true));
          // With no key in the profile, the user types one.
          if (!hasKey) {
            Type(page, IDC_JS_PASSWORD, L"typed home key");
            Type(page, IDC_JS_VERIFY, L"typed home key");
          }
          EXPECT_TRUE(Store(sheet, p));
        },
        [&](ChoiceManager& m) {
          // Listed as WPA, although the saved profile reports WPA2.
          m.stations.Add(0xB1, u"Home Net")->m_securityLevel = kSecLevelWPA;
          m.savedProfile = true;
          m.savedProfileHasKey = hasKey;
          // The key the profile holds, handed out only when savedProfileHasKey is true.
          m.savedKey = psk;
        });
    EXPECT_EQ(station.m_networkToJoin, u"Home Net");
    // The saved profile's level wins over the listed network's.
    EXPECT_EQ(station.m_securityLevel, kSecLevelWPA2) << "the profile's level";
    // Either the profile's key or the typed key is stored, never both.
    EXPECT_EQ(station.m_networkKey, hasKey ? psk : u"typed home key");
  }
}

// A WEP network's key that is not of a key's size may be a pass phrase the
// station makes its key of, or a typing slip that leaves the station off the
// network: each place that takes the key to join asks, Yes keeps it and No
// leaves the keyboard in the field.
struct WepKeyCase {
  // The trace name of the case.
  const char* what;
  // The level of the network the case joins.
  uint32_t level;
  const wchar_t* key;
  // The reply to the question, if any.
  int answer;
  const wchar_t* question;  // null: none
  // Whether the key ends up stored.
  bool kept;
};
// Shared by the join page, the password page and the password prompt, so all three must ask alike.
const WepKeyCase kWepKeyCases[] = {
    {"7 characters, No", kSecLevelWEP128, L"abcdefg", IDNO, kWep128Question, false},
    {"7 characters, Yes", kSecLevelWEP128, L"abcdefg", IDYES, kWep128Question, true},
    {"13 characters", kSecLevelWEP128, L"abcdefghijklm", IDNO, nullptr, true},
    {"26 hexadecimal digits", kSecLevelWEP128, L"0123456789abcdef0123456789", IDNO, nullptr, true},
    {"26 upper-case hexadecimal digits", kSecLevelWEP128, L"0123456789ABCDEF0123456789", IDNO, nullptr, true},
    {"26 letters, No", kSecLevelWEP128, L"abcdefghijklmnopqrstuvwxyz", IDNO, kWep128Question, false},
    {"26 letters, Yes", kSecLevelWEP128, L"abcdefghijklmnopqrstuvwxyz", IDYES, kWep128Question, true},
    {"26 with one letter past f", kSecLevelWEP128, L"0123456789abcdef012345678g", IDNO, kWep128Question, false},
    {"40-bit, 7 characters, No", kSecLevelWEP40, L"abcdefg", IDNO, kWep40Question, false},
    {"40-bit, 10 hexadecimal digits", kSecLevelWEP40, L"0123456789", IDNO, nullptr, true},
    {"40-bit, 10 with one letter past f", kSecLevelWEP40, L"012345678g", IDNO, kWep40Question, false},
    {"a WPA network asks nothing", kSecLevelWPA2, L"long enough", IDNO, nullptr, true},
};
// The networks the cases join, one per level, in the order the list shows them.
const std::pair<const char16_t*, uint32_t> kWepNetworks[] = {
    {u"Harbour", kSecLevelWEP128}, {u"Quay", kSecLevelWEP40}, {u"Pier", kSecLevelWPA2}};
// Picks the list position of the network with `level`, or -1 if none has it. Every level in
// kWepKeyCases is among the three.
int NetworkIndexOfLevel(uint32_t level) {
  // A linear search over the three networks.
  for (int i = 0; i < 3; ++i)
    if (kWepNetworks[i].second == level) return i;
  return -1;
}
// Adds the three networks in the table's order, with ids 1 to 3, so table index and list index
// match.
void AddWepNetworks(ChoiceManager& m) {
  for (int i = 0; i < 3; ++i)
    m.stations.Add(static_cast<uint8_t>(i + 1), kWepNetworks[i].first)->m_securityLevel = kWepNetworks[i].second;
}
// Answers the case's question; what was asked and where the keyboard is.
void StartWepCase(const WepKeyCase& c) {
  // Clears the record and sets the reply before each case.
  Messages().clear();
  MessageTypes().clear();
  MessageAnswer() = c.answer;
}
// Checks the question asked, or none, and whether the key was kept.
void ExpectWepQuestion(const WepKeyCase& c, bool kept, HWND focus, HWND field) {
  // Exactly one question, or none for keys of a proper size.
  EXPECT_EQ(Messages(), c.question ? std::vector<std::wstring>{c.question} : std::vector<std::wstring>{});
  // Questions carry Yes/No with the question icon.
  if (c.question) { EXPECT_EQ(MessageTypes(), std::vector<UINT>{MB_YESNO | MB_ICONQUESTION}); }
  // `kept` is computed by each caller from the page's or prompt's own result.
  EXPECT_EQ(kept, c.kept);
  // The focus check applies only to refusals.
  if (!kept) { EXPECT_EQ(focus, field) << "No leaves the keyboard in the password"; }
}
// Next on a page whose password field holds the case's key: the question,
// the keyboard, and the key the station keeps.
void NextWithWepCase(HWND sheet, HWND page, CConfigPage& p, int field, const WepKeyCase& c,
                     const CBaseStation& station) {
  // Resets the record and sets the reply for this case.
  StartWepCase(c);
  // The page's Next, on the UI thread.
  const bool kept = Store(sheet, p) != FALSE;
  HWND focus = nullptr;
  // Read on the UI thread, where the page's focus is.
  RunOnUiThread(sheet, [&] { focus = GetFocus(); });
  // Compares the focus with the page's password field.
  ExpectWepQuestion(c, kept, focus, GetDlgItem(page, field));
  // "before" is the marker each caller puts in the key, so a refused case shows the key untouched.
  EXPECT_EQ(station.m_networkKey, kept ? fw::ToU16(c.key) : u"before");
}

TEST_F(ChoicePages, AJoinKeyOfAnotherSizeForAWepNetworkIsAskedAboutOnTheJoinPage) {
  // Level 0: the level is chosen from the list in each case.
  CBaseStation station = Station(102, 0);
  station.m_networkName = u"Mine";
  station.m_name = u"Kitchen";
  Run<CJoinNetworkSelectPage>(
      &station, &JoinPage,
      [&](HWND sheet, HWND page, CJoinNetworkSelectPage& p, CConfigSheet&) {
        // All cases run on one page in one sheet; the key is reset before each.
        for (const WepKeyCase& c : kWepKeyCases) {
          SCOPED_TRACE(c.what);
          // The marker NextWithWepCase looks for on refusal.
          station.m_networkKey = u"before";
          // Chooses the network whose level the case needs.
          ChooseNetwork(page, NetworkIndexOfLevel(c.level));
          Type(page, IDC_JS_PASSWORD, c.key);
          // Verify matches, so only the key's size is in question.
          Type(page, IDC_JS_VERIFY, c.key);
          NextWithWepCase(sheet, page, p, IDC_JS_PASSWORD, c, station);
          // A kept key also stores the network's level.
          if (c.kept) { EXPECT_EQ(station.m_securityLevel, c.level); }
        }
      },
      &AddWepNetworks);
}

// A network typed under "Other..." is joined at the security the user chose
// there: its key is asked about as a listed network's would be.
TEST_F(ChoicePages, AJoinKeyOfAnotherSizeForAWepNetworkTypedUnderOtherIsAskedAbout) {
  CBaseStation station = Station(102, 0);
  station.m_name = u"Kitchen";
  Run<CJoinNetworkSelectPage>(
      &station, &JoinPage,
      [&](HWND sheet, HWND page, CJoinNetworkSelectPage& p, CConfigSheet&) {
        // Index 2 of the dialog's list, 40-bit WEP, in the order the closing test checks.
        ChooseNetworkUnderOther(sheet, page, L"Boathouse", 2);  // "40-bit WEP"
        // The page shows the typed name in its list.
        ASSERT_EQ(Text(page, IDC_JS_NETWORK), L"Boathouse");
        // Seven characters are not a 40-bit key's size, so the question is asked.
        Type(page, IDC_JS_PASSWORD, L"abcdefg");
        Type(page, IDC_JS_VERIFY, L"abcdefg");
        // No first, then Yes, on the same typed key.
        for (int answer : {IDNO, IDYES}) {
          // The case's name is empty; only the answer changes.
          const WepKeyCase c = {"", kSecLevelWEP40, L"abcdefg", answer, kWep40Question, answer == IDYES};
          // The marker for a refusal, reset for each answer.
          station.m_networkKey = u"before";
          NextWithWepCase(sheet, page, p, IDC_JS_PASSWORD, c, station);
        }
        // The typed network is stored as the network to join.
        EXPECT_EQ(station.m_networkToJoin, u"Boathouse");
        // The level chosen in the dialog is stored.
        EXPECT_EQ(station.m_securityLevel, kSecLevelWEP40);
      });
}

TEST_F(ChoicePages, AJoinKeyOfAnotherSizeForAWepNetworkIsAskedAboutOnThePasswordPage) {
  CBaseStation station = Station(102, 0);
  // The password page of the join flow.
  Run<CJoinNetworkPasswordPage>(
      &station,
      [](CConfigSheet& s) { return new CJoinNetworkPasswordPage(n::JoinNetworkPassword, s.GetStationManager()); },
      [&](HWND sheet, HWND page, CJoinNetworkPasswordPage& p, CConfigSheet&) {
        for (const WepKeyCase& c : kWepKeyCases) {
          SCOPED_TRACE(c.what);
          station.m_networkKey = u"before";
          // The network to join is the one of the case's level, which is how the page knows its
          // security.
          station.m_networkToJoin = kWepNetworks[NetworkIndexOfLevel(c.level)].first;
          // Refills the page so it picks up the new network.
          RunOnUiThread(sheet, [&] { p.UpdatePageFromBaseStation(); });
          // This page has one field; there is no verify.
          Type(page, IDC_JP_PASSWORD, c.key);
          NextWithWepCase(sheet, page, p, IDC_JP_PASSWORD, c, station);
        }
      },
      &AddWepNetworks);
}

TEST_F(ChoicePages, AJoinKeyOfAnotherSizeForAWepNetworkIsAskedAboutInTheNetworkPasswordPrompt) {
  CBaseStation station = Station(102, 0);
  // The navigation error page only hosts the sheet; the prompt runs on its own.
  Run<CNavigationErrorPage>(
      &station, [](CConfigSheet&) { return new CNavigationErrorPage(n::NavigationError); },
      [&](HWND sheet, HWND, CNavigationErrorPage&, CConfigSheet&) {
        // The thread the prompt's dialog will belong to.
        const DWORD thread = GetWindowThreadProcessId(sheet, nullptr);
        // One prompt per case, each opened and closed in turn.
        for (const WepKeyCase& c : kWepKeyCases) {
          SCOPED_TRACE(c.what);
          StartWepCase(c);
          HWND focus = nullptr, field = nullptr;
          // A third thread works the prompt, because the driver thread waits inside RunOnUiThread
          // until the prompt returns.
          std::thread user([&] {
            // Waits up to 5 s for the prompt.
            HWND dialog = guitest::FindThreadDialog(thread, sheet, &guitest::AnyDialog, 5000);
            // No prompt: `field` stays null, and the check after the join fails.
            if (dialog == nullptr) return;
            field = GetDlgItem(dialog, IDC_NP_PASSWORD);
            SetWindowTextW(field, c.key);
            // OK is sent. The prompt may ask its question through the hook and end.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            // If the prompt has gone, it accepted the key.
            if (!IsWindow(dialog)) return;
            // Still open after OK means a refusal; the focus is recorded to check where the
            // keyboard went.
            focus = guitest::FocusOf(dialog);
            // Posted Cancel ends the refused prompt, so Run returns.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
          });
          std::wstring password;
          INT_PTR answer = IDCANCEL;
          // Runs the prompt as a modal dialog on the UI thread, for the network the case's level
          // names.
          RunOnUiThread(sheet, [&] { answer = CNetworkPasswordDlg::Run(sheet, L"Harbour", c.level, &password); });
          // Waits for the helper thread before reading what it recorded.
          user.join();
          // A missing prompt is fatal for this case.
          ASSERT_NE(field, nullptr) << "no prompt came";
          // OK counts as kept.
          ExpectWepQuestion(c, answer == IDOK, focus, field);
          // The password is filled only on OK.
          EXPECT_EQ(password, answer == IDOK ? c.key : L"");
        }
      });
}

// Closing the sheet while "Other..." is open: the dialog goes with it and
// nothing touches the page's gone windows.
TEST_F(ChoicePages, ClosingTheSheetWhileTheOtherNetworkDialogIsOpenEndsCleanly) {
  // Level 0: the level plays no part here.
  CBaseStation station = Station(102, 0);
  station.m_name = u"Kitchen";
  Run<CJoinNetworkSelectPage>(
      &station, &JoinPage,
      [&](HWND sheet, HWND page, CJoinNetworkSelectPage&, CConfigSheet&) {
        HWND combo = GetDlgItem(page, IDC_JS_NETWORK);
        // The list has no networks, so "Other..." is its only entry.
        SendMessageW(combo, CB_SETCURSEL, 0, 0);  // "Other...", the only entry
        // Posted, because the dialog would block this thread until closed.
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_JS_NETWORK, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] {
          // Found by title, from any thread, and awaited until visible.
          dialog = FindWindowW(nullptr, L"Other Network");
          return dialog != nullptr && IsWindowVisible(dialog);
        }));
        // The prompt names the network the station will join.
        EXPECT_EQ(guitest::WindowText(GetDlgItem(dialog, IDC_ON_PROMPT)),
                  L"Enter the name and choose the wireless security for the network Ventora Corvane will join.");
        std::vector<std::wstring> kinds;
        // Reads the dialog's security kinds in order.
        for (int i = 0; i < SendDlgItemMessageW(dialog, IDC_ON_SECURITY, CB_GETCOUNT, 0, 0); ++i) {
          wchar_t kind[32] = {};
          SendDlgItemMessageW(dialog, IDC_ON_SECURITY, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(kind));
          kinds.push_back(kind);
        }
        // Four kinds in this order; indexes elsewhere in the tests depend on it.
        EXPECT_EQ(kinds, (std::vector<std::wstring>{L"WPA2 Personal", L"128-bit WEP", L"40-bit WEP", L"Not Enabled"}));
        // Index 1, 128-bit WEP, is chosen by default.
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_ON_SECURITY, CB_GETCURSEL, 0, 0), 1);
        // OK is off until a name is given.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "no name yet";
        // The sheet is told to close (its question is answered Yes) while
        // the dialog is up; the dialog's Cancel then lets everything end.
        PostMessageW(sheet, WM_CLOSE, 0, 0);
        // A pause so the close request is in flight while the dialog is still up.
        Sleep(200);
        // Cancel ends the dialog.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        // The sheet must end after the dialog does.
        EXPECT_TRUE(guitest::WaitUntilGone(sheet));
      });
}

// ---------------------------------------------------------------- list pages

// The list of every station found.
CSelectBaseStationPage* AllStationsList(CConfigSheet& s) {
  // Lists every station found; only the node and the manager vary between tests.
  return new CSelectBaseStationPage(n::AskWhichVentoraBaseStation, false, s.GetStationManager(), u"", false);
}

TEST_F(ChoicePages, StationListEnablesNextOnlyWithASelectedStation) {
  // `a` and `b` are handed to the manager by pointer, and live until the Run is over.
  CBaseStation a = Station(3, 0), b = Station(102, 0);
  a.m_name = u"Study";
  // Only `a` can be identified.
  a.m_canIdentify = 1;
  // The last MAC byte, shown in the list's second column.
  a.m_macAddress[5] = 0x1A;
  // The list page does not use a current station.
  Run<CSelectBaseStationPage>(
      nullptr,
      &AllStationsList,
      [&](HWND sheet, HWND page, CSelectBaseStationPage& p, CConfigSheet&) {
        HWND list = GetDlgItem(page, IDC_SB_LIST);
        // The two stations of onNetwork.
        ASSERT_EQ(ListView_GetItemCount(list), 2);
        wchar_t text[64] = {};
        ListView_GetItemText(list, 1, 0, text, 64);
        // `b` has no name: the placeholder is shown.
        EXPECT_STREQ(text, L"<Name not available>");
        ListView_GetItemText(list, 0, 1, text, 64);
        // The MAC column shows six colon-separated upper-case hex bytes.
        EXPECT_STREQ(text, L"00:00:00:00:00:1A");
        // The intro speaks of setting up a station.
        EXPECT_NE(Text(page, IDC_SB_INTRO).find(L"you want to set up"), std::wstring::npos);
        // Rows but no selection: Next is off.
        EXPECT_TRUE(WaitNext(sheet, false)) << "rows but no selection";
        EXPECT_EQ(p.GetSelectedStation(), nullptr);
        // With no selection, Store refuses.
        EXPECT_FALSE(Store(sheet, p));
        // Selecting row 0, `a`.
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_TRUE(WaitNext(sheet, true));
        // The selection maps to the very station object, not a copy.
        EXPECT_EQ(p.GetSelectedStation(), &a);
        // `a` can be identified.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_SB_IDENTIFY)));
        ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
        // Identify becomes unavailable once `b` is selected too; the state changes later, hence
        // the wait.
        EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(GetDlgItem(page, IDC_SB_IDENTIFY)); }));
      },
      [&](ChoiceManager& m) { m.onNetwork = {&a, &b}; });
}

TEST_F(ChoicePages, NetworkListSelectsTheFirstNetworkAndSaysSoWhenThereIsNone) {
  Run<CSelectNetworkPage>(
      nullptr, [](CConfigSheet& s) { return new CSelectNetworkPage(n::AskWhichNetwork, s.GetStationManager(), false); },
      [&](HWND sheet, HWND page, CSelectNetworkPage& p, CConfigSheet&) {
        HWND list = GetDlgItem(page, IDC_SN_LIST);
        // Two networks.
        ASSERT_EQ(ListView_GetItemCount(list), 2);
        ASSERT_NE(p.GetSelectedStation(), nullptr);
        // The first network, "Attic", is chosen when the page opens.
        EXPECT_EQ(p.GetSelectedStation()->m_networkName, u"Attic");
        // With a network chosen, Next is on.
        EXPECT_TRUE(WaitNext(sheet, true));
      },
      [](ChoiceManager& m) {
        m.stations.Add(1, u"Attic");
        m.stations.Add(2, u"Cellar");
      });
  Run<CSelectNetworkPage>(
      nullptr,
      [](CConfigSheet& s) { return new CSelectNetworkPage(n::AskWhichUnonfNetwork, s.GetStationManager(), true); },
      [&](HWND, HWND page, CSelectNetworkPage& p, CConfigSheet&) {
        // No stations: nothing is chosen.
        EXPECT_EQ(p.GetSelectedStation(), nullptr);
        // The intro says no stations were found.
        EXPECT_EQ(Text(page, IDC_SN_INTRO), fw::LoadResString(IDS_NO_STATIONS_FOUND));
      });
}

// Identify on a station of another wireless network that cannot be joined:
// the user hears what happened and what to try.
TEST_F(ChoicePages, IdentifyThatCannotJoinTheStationsNetworkSaysWhatToTry) {
  Messages().clear();
  // The switching question is answered Yes.
  MessageAnswer() = IDYES;
  Run<CSelectNetworkPage>(
      nullptr, [](CConfigSheet& s) { return new CSelectNetworkPage(n::AskWhichNetwork, s.GetStationManager(), false); },
      [&](HWND, HWND page, CSelectNetworkPage& p, CConfigSheet&) {
        // A network is chosen when the page opens.
        ASSERT_NE(p.GetSelectedStation(), nullptr);
        // Identify on the chosen network.
        Click(page, IDC_SN_IDENTIFY);
        // The first message is the question about switching, answered Yes; the second is the
        // failure, because joinWorks is false.
        ASSERT_EQ(Messages().size(), 2u) << "the question about switching networks, then the failure";
        EXPECT_EQ(Messages()[1],
                  L"Cannot connect to network or there are no Ventora base stations on the network. Make sure the "
                  L"base station is plugged in and in range of this computer, then click Identify again.");
        // The failure shows the stop icon.
        EXPECT_EQ(MessageTypes()[1], static_cast<UINT>(MB_OK | MB_ICONSTOP));
      },
      [](ChoiceManager& m) {
        CBaseStation* attic = m.stations.Add(1, u"Attic", u"Attic");
        // A base station not found by discovery, so Identify must join its network.
        attic->m_isBaseStation = 1;
        attic->m_foundByDiscovery = 0;
        // The join fails.
        m.joinWorks = false;
      });
}

TEST_F(ChoicePages, BothListsKeepTheChosenRowWhenTheUserComesBack) {
  // Stations on the stack, handed to the manager by pointer.
  CBaseStation a = Station(3, 0), b = Station(102, 0);
  a.m_name = u"Study";
  a.m_macAddress[5] = 0x1A;
  b.m_name = u"Porch";
  b.m_macAddress[5] = 0x1B;
  Run<CSelectBaseStationPage>(
      nullptr,
      &AllStationsList,
      [&](HWND sheet, HWND page, CSelectBaseStationPage& p, CConfigSheet&) {
        HWND list = GetDlgItem(page, IDC_SB_LIST);
        // Selecting row 1, `b`.
        ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Store records the choice.
        EXPECT_TRUE(Store(sheet, p));
        // Back from the next page: the page is shown and filled again.
        RunOnUiThread(sheet, [&] { p.OnSetActive(); });
        // Row 1 is still chosen.
        EXPECT_EQ(p.GetSelectedStation(), &b);
        // Next stays on.
        EXPECT_TRUE(WaitNext(sheet, true));
      },
      [&](ChoiceManager& m) { m.onNetwork = {&a, &b}; });
  Run<CSelectNetworkPage>(
      nullptr, [](CConfigSheet& s) { return new CSelectNetworkPage(n::AskWhichNetwork, s.GetStationManager(), false); },
      [&](HWND sheet, HWND page, CSelectNetworkPage& p, CConfigSheet&) {
        HWND list = GetDlgItem(page, IDC_SN_LIST);
        // The network list too: row 1, "Cellar".
        ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_TRUE(Store(sheet, p));
        // Coming back refills the page.
        RunOnUiThread(sheet, [&] { p.OnSetActive(); });
        ASSERT_NE(p.GetSelectedStation(), nullptr);
        // The choice survives the refill.
        EXPECT_EQ(p.GetSelectedStation()->m_networkName, u"Cellar");
        // Only one row is selected.
        EXPECT_EQ(ListView_GetSelectedCount(list), 1u);
      },
      [](ChoiceManager& m) {
        m.stations.Add(1, u"Attic");
        m.stations.Add(2, u"Cellar");
      });
}

// ---------------------------------------------------------------- failures

TEST_F(ChoicePages, FailurePagesSayWhatWentWrongAndOfferBackOrFinish) {
  // What happened, in words, and what to try, with the code after it: a
  // station that is gone, one that stopped answering, a refused password,
  // a refused setting, and a status without a cause of its own.
  const struct {
    // The node of the failure page.
    const wchar_t* node;
    // The status the failure is shown with; it appears as the error code.
    int32_t status;
    // The whole text expected for that node and status.
    const wchar_t* text;
  } failures[] = {
      {n::CannotWriteToVentora, -6753,
       L"Cannot write to base station.\n\nThe base station could not be reached. Make sure it is turned on and "
       L"connected to the network, and that your computer is on the same network, then try again.\n\nError code: "
       L"-6753\n\nClick Back to try again."},
      {n::CannotWriteToVentora, -4,
       L"Cannot write to base station.\n\nThe base station stopped answering or refused a request before the "
       L"operation was finished. Make sure the base station is turned on and connected to the network, then try "
       L"again.\n\nError code: -4\n\nClick Back to try again."},
      {n::CannotReadFromVentora, -16,
       L"Cannot read from base station.\n\nThe password entered does not match that of the base station. Make sure "
       L"the password is correct and try again.\n\nError code: -16\n\nClick Back to try again."},
      // A read the station answers with a property status names no setting.
      {n::CannotReadFromVentora, -12,
       L"Cannot read from base station.\n\nThe base station reported an error. Restart the base station, wait until "
       L"its status light shows that it is ready, then try again.\n\nError code: -12\n\nClick Back to try "
       L"again."},
      {n::CannotReadFromVentora, -12345,
       L"Cannot read from base station.\n\nThe base station reported an error. Restart the base station, wait until "
       L"its status light shows that it is ready, then try again.\n\nError code: -12345\n\nClick Back to try "
       L"again."},
  };
  // MessageFor is a static function, so its texts can be checked without a sheet.
  for (const auto& f : failures) EXPECT_EQ(CNoNetworksPage::MessageFor(f.node, f.status), f.text) << f.status;
  // A setting the station refused is said so whatever number the station
  // gave it (also one that means a lost connection where the socket layer
  // returns it), with the station's number as the code.
  for (int32_t station = -1; station >= -29; --station) {
    // The wrapped status goes in; the text must show the station's own number.
    const std::wstring text = CNoNetworksPage::MessageFor(n::CannotWriteToVentora, SettingRefusedStatus(station));
    // Example: station number -4 must show "Error code: -4" after the refused-setting sentence.
    EXPECT_NE(text.find(L"\n\nThe base station refused one of the settings. Check the settings you changed and try "
                        L"again.\n\nError code: " +
                        std::to_wstring(station) + L"\n\n"),
              std::wstring::npos)
        << fw::WideToUtf8(text);
  }
  // A status of 0 shows no code.
  EXPECT_EQ(CNoNetworksPage::MessageFor(n::CannotConnectToNetwork, 0),
            L"Cannot connect to network or there are no Ventora base stations on the network.\n\nClick Back to try "
            L"again.\nIf the problem persists, connect to the network manually.");
  EXPECT_EQ(CNoNetworksPage::MessageFor(n::CannotConnectToNetworkAfterWrite, 0),
            L"The Ventora Setup Assistant has successfully configured the Ventora base station but is unable to "
            L"reconnect to the network or detect if the base station is functioning correctly.\n\nThis may be caused "
            L"by one of the following:\n        The base station did not finish restarting\n        The network "
            L"security or password is not correct\n        You manually canceled the detection process\n\nPlease "
            L"allow the base station to finish restarting and then manually connect to the network.");
  // A node without a text of its own gets the unspecified error.
  EXPECT_EQ(CNoNetworksPage::MessageFor(L"SomethingElse", 0),
            L"Unspecified error.\n\nClick Back to try again.");
  // Both connect failures are shown in a sheet.
  for (const wchar_t* node : {n::CannotConnectToNetwork, n::CannotConnectToNetworkAfterWrite}) {
    // Decides which buttons the page should show.
    const bool afterWrite = std::wstring(node) == n::CannotConnectToNetworkAfterWrite;
    // No current station.
    Run<CNoNetworksPage>(
        nullptr, [node](CConfigSheet&) { return new CNoNetworksPage(node, 0); },
        [&](HWND sheet, HWND page, CNoNetworksPage&, CConfigSheet&) {
          // The page shows MessageFor's text.
          EXPECT_EQ(Text(page, IDC_NO_NETWORKS_TEXT), CNoNetworksPage::MessageFor(node, 0));
          // After a write, only Finish is shown; otherwise Back and Cancel are shown and Finish is
          // not.
          EXPECT_TRUE(WaitFor([&] {
            return (IsWindowVisible(GetDlgItem(sheet, ID_WIZFINISH)) != FALSE) == afterWrite &&
                   (IsWindowVisible(GetDlgItem(sheet, ID_WIZBACK)) != FALSE) == !afterWrite &&
                   (IsWindowVisible(GetDlgItem(sheet, IDCANCEL)) != FALSE) == !afterWrite;
          }));
          // Next is off where Back is offered.
          if (!afterWrite) { EXPECT_TRUE(WaitNext(sheet, false)); }
        });
  }
}

// ---------------------------------------------------------------- how they look

TEST_F(ChoicePages, EveryPageShowsItsLongestTextsWhole) {
  // The name a page's picture is kept under, and how to make the page.
  struct Look {
    const wchar_t* name;
    std::function<CConfigPage*(CConfigSheet&)> make;
  };
  // One station serves every page: it can extend, has a name, and has a network to join.
  CBaseStation station = Station(102, kSecLevelWPA2);
  station.m_canExtend = 1;
  station.m_name = u"Kitchen";
  station.m_networkToJoin = u"Attic";
  // Each page with the texts it shows in its longest form.
  const std::vector<Look> looks = {
      {L"create-join", [](CConfigSheet&) { return new CCreateJoinNetworkPage(n::CreateOrJoinNetwork); }},
      {L"join-extend", [](CConfigSheet&) { return new CJoinExtendNetworkPage(n::JoinOrExtendNetwork); }},
      {L"join-password",
       [](CConfigSheet& s) { return new CJoinNetworkPasswordPage(n::JoinNetworkPassword, s.GetStationManager()); }},
      {L"join-select",
       [](CConfigSheet& s) { return new CJoinNetworkSelectPage(n::SelectNetworkToJoin, s.GetStationManager()); }},
      {L"extend-select",
       [](CConfigSheet& s) { return new CJoinNetworkSelectPage(n::SelectNetworkToExtend, s.GetStationManager()); }},
      {L"station-list",
       [](CConfigSheet& s) {
         // The extend flavour of the station list, with both flags true.
         return new CSelectBaseStationPage(n::ExtendSelectMainBaseStation, true, s.GetStationManager(), u"", true);
       }},
      {L"network-list",
       [](CConfigSheet& s) { return new CSelectNetworkPage(n::AskWhichUnonfNetwork, s.GetStationManager(), true); }},
      {L"failure-after-write",
       [](CConfigSheet&) { return new CNoNetworksPage(n::CannotConnectToNetworkAfterWrite, 0); }},
      {L"failure-wpa", [](CConfigSheet&) { return new CNoNetworksPage(n::ExtendNotAllowedOnWPAT38Main, 0); }},
      // The write and read failures with their longest causes.
      {L"failure-write", [](CConfigSheet&) { return new CNoNetworksPage(n::CannotWriteToVentora, -6753); }},
      {L"failure-read", [](CConfigSheet&) { return new CNoNetworksPage(n::CannotReadFromVentora, -4); }},
      {L"network-name", [](CConfigSheet&) { return new CNetworkNamePage(); }},
      {L"security", [](CConfigSheet& s) { return new CWirelessSecurityPage(s.GetStationManager()); }},
      {L"base-password", [](CConfigSheet&) { return new CBasePasswordPage(); }},
      {L"bridge", [](CConfigSheet&) { return new CGenericTwoRadioPage(n::BridgeModeOnOff); }},
  };
  // Each page runs in its own sheet.
  for (const Look& look : looks) {
    SCOPED_TRACE(fw::WideToUtf8(look.name));
    // Taken as CConfigPage, so one body serves every page.
    Run<CConfigPage>(
        &station, look.make,
        [&](HWND sheet, HWND page, CConfigPage&, CConfigSheet&) {
          // No visible label or button is clipped.
          EXPECT_EQ(ClippedTexts(page), std::vector<std::wstring>{});
          // Waits 100 ms for painting before capturing.
          guitest::SettlePainting(sheet, 100);
          // Keeps a picture of the page under its name.
          guitest::KeepPicture(guitest::CaptureWindow(sheet), std::wstring(L"page-") + look.name);
        },
        [](ChoiceManager& m) { m.stations.Add(1, u"Attic")->m_securityLevel = kSecLevelWPA2; });
  }
}

}  // namespace
