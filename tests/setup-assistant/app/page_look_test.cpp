// Every page of the wizard as its user meets it, each made by the real page
// factory and shown in the real sheet at this run's DPI: labels, check boxes
// and radio buttons drawn on the page's own background (with the visual
// style and without), the keyboard on the page's first field and Enter on
// Next, and a tab order that reads the page from top to bottom. A picture
// of each page is kept for a person to look at (VENTORA_PICTURE_DIR). The
// wizard's own dialogs open centred over the sheet.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <uxtheme.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SheetTestSupport.h"
#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "setup-assistant/app/NetworkDialogs.h"
#include "setup-assistant/app/WizardDialogs.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/lib/WizardClock.h"
#include "tests/support/KeyboardConventions.h"
#include "tests/support/WindowCapture.h"

using namespace sheettest;
namespace n = uinode;

namespace {

// The node whose page the sheet shows first, made by the real factory.
std::wstring& ShownPageNode() {
  static std::wstring node;
  return node;
}
CConfigPage* MakeRealPage(const std::wstring& node, CConfigSheet& sheet) {
  if (node != n::WelcomeScreen) return nullptr;
  SetPageFactoryOverride(nullptr);
  CConfigPage* page = CreatePageForNode(ShownPageNode(), sheet);
  SetPageFactoryOverride(&MakeRealPage);
  return page;
}

int AnswerYes(const std::wstring&, UINT) { return IDYES; }

CBaseStation LookStation() {
  CBaseStation s;
  s.m_productId = 102;
  s.m_name = u"Attic";
  s.m_newName = u"Attic";
  s.m_networkName = u"Harbour";
  s.m_networkToJoin = u"Harbour";
  s.m_newPassword = u"sesame";
  s.m_accessPassword = u"sesame";
  s.m_securityLevel = kSecLevelWPA2;
  s.m_networkKey = u"abcdefghijklm";
  s.m_wpaAvailable = 1;
  s.m_aesAvailable = 1;
  s.m_canExtend = 1;
  s.m_macAddress[5] = 7;
  return s;
}

class PageLook : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStationManagerFactory(&MakeFakeManager);
    SetPageFactoryOverride(&MakeRealPage);
    SetWizardMessageHook(&AnswerYes);
    SetWizardClockSpeedup(20);
  }
  void TearDown() override {
    SetStationManagerFactory(nullptr);
    SetPageFactoryOverride(nullptr);
    SetWizardMessageHook(nullptr);
    SetWizardClockSpeedup(1);
    CurrentManager() = nullptr;
  }

  // Shows the page of `node` in a sheet of its own; `body` looks at it from
  // the driver thread once the page is shown and settled.
  void Show(const std::wstring& node, std::function<void(HWND sheet, HWND page)> body,
            const std::function<void(CBaseStation&)>& adjust = nullptr) {
    ShownPageNode() = node;
    TestApp app(L"page-look");
    CBaseStation station = LookStation();
    if (adjust) adjust(station);
    CConfigSheet sheet(IDS_SHEET_CAPTION);
    sheet.SetWizardMode();
    sheet.SetTitle(L"Ventora Setup Assistant");
    BindRunner(sheet);
    sheet.SetCurrentStation(&station);
    Driver driver([&](DWORD, HWND hwnd) {
      guitest::SettlePainting(hwnd, 300);
      RunOnUiThread(hwnd, [] {});  // the page's posted work is done
      HWND page = reinterpret_cast<HWND>(SendMessageW(hwnd, PSM_GETCURRENTPAGEHWND, 0, 0));
      body(hwnd, page);
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      guitest::WaitUntilGone(hwnd);
    });
    sheet.DoModal();
  }
};

// One page of each kind, with the variants that lay out differently.
const wchar_t* const kPages[] = {
    n::WelcomeScreen,   n::WelcomeBack,         n::UnconfEZIntro,        n::CurrentSettings,
    n::AskWhichNetwork, n::AskWhichVentoraBaseStation, n::CreateOrJoinNetwork, n::JoinOrExtendNetwork,
    n::JoinNetworkPassword, n::SelectNetworkToJoin, n::NetworkNameSetup, n::WirelessSecuritySetup,
    n::BasePWSetup,     n::BridgeModeOnOff,     n::CannotConnectToNetwork, n::ConnectVia,
    n::InternetSettings, n::InternetTcpIp,      n::InternetPPPoe,        n::PPPoESettings,
    n::DHCPSettings,    n::ConfirmEntireConfig, n::Congrats,             n::NavigationError,
};

std::wstring ClassOf(HWND h) {
  wchar_t name[32] = {};
  GetClassNameW(h, name, 32);
  return name;
}

// The page's labels, check boxes, radio buttons and group boxes that show
// a text: what must sit on the page's background.
std::vector<HWND> TextsOnThePage(HWND page) {
  std::vector<HWND> found;
  for (HWND c = GetWindow(page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c) || guitest::WindowText(c).empty()) continue;
    const std::wstring cls = ClassOf(c);
    const LONG style = GetWindowLongW(c, GWL_STYLE);
    if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
      if ((style & SS_TYPEMASK) <= SS_RIGHT || (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP) found.push_back(c);
    } else if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
      switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
        case BS_3STATE: case BS_AUTO3STATE: case BS_GROUPBOX:
          found.push_back(c);
          break;
        default:
          break;
      }
    }
  }
  return found;
}

RECT RectInPage(HWND page, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The share of the control's pixels that show just what the page shows
// without it: the rest is its text, its box or circle and its focus frame.
double ShareOfPageBackground(const guitest::Picture& with, const guitest::Picture& without, const RECT& r) {
  int same = 0, all = 0;
  for (int y = std::max(0L, r.top); y < std::min<long>(r.bottom, with.height); ++y)
    for (int x = std::max(0L, r.left); x < std::min<long>(r.right, with.width); ++x) {
      ++all;
      if (with.At(x, y) == without.At(x, y)) ++same;
    }
  return all == 0 ? 1.0 : static_cast<double>(same) / all;
}

// Every text-showing control against the page drawn with no controls at
// all; `styled` chooses the controls' visual style or the classic look.
void ExpectTextsOnPageBackground(HWND page, bool styled, const std::string& what) {
  const std::vector<HWND> texts = TextsOnThePage(page);
  if (!styled)
    for (HWND c : texts) SetWindowTheme(c, L"", L"");
  std::vector<HWND> shown;
  for (HWND c = GetWindow(page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c)) shown.push_back(c);
  for (HWND c : shown) ShowWindow(c, SW_HIDE);
  guitest::ForceFullRepaint(page);
  const guitest::Picture bare = guitest::CaptureWindow(page);
  for (HWND c : shown) ShowWindow(c, SW_SHOWNA);
  guitest::ForceFullRepaint(page);
  const guitest::Picture dressed = guitest::CaptureWindow(page);
  ASSERT_FALSE(bare.Empty());
  ASSERT_EQ(bare.width, dressed.width);
  for (HWND c : texts) {
    const double share = ShareOfPageBackground(dressed, bare, RectInPage(page, c));
    EXPECT_GE(share, 0.5) << what << (styled ? " styled" : " classic") << ": control " << GetDlgCtrlID(c) << " \""
                          << fw::WideToUtf8(guitest::WindowText(c)) << "\" shows only " << share
                          << " of the page's background";
  }
  if (!styled)
    for (HWND c : texts) SetWindowTheme(c, nullptr, nullptr);
}

// The controls Tab stops at, in the order it stops at them.
std::vector<HWND> TabStops(HWND page) {
  std::vector<HWND> stops;
  for (HWND c = GetWindow(page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c) && (GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP)) stops.push_back(c);
  return stops;
}

bool IsPushButton(HWND c) {
  return (SendMessageW(c, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

bool IsRadio(HWND c) { return (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0; }

bool GroupHasChecked(HWND page, HWND first) {
  HWND r = first;
  for (int i = 0; r != nullptr && i < 64; ++i) {
    if (IsRadio(r) && SendMessageW(r, BM_GETCHECK, 0, 0) == BST_CHECKED) return true;
    r = GetNextDlgGroupItem(page, r, FALSE);
    if (r == first) break;
  }
  return false;
}

// Where the keyboard belongs on a page just shown: its first field (a push
// button on the page is none: Enter would press it instead of Next; nor is
// a group of radio buttons none of which is chosen, since one that takes
// the focus chooses itself).
HWND FirstField(HWND page) {
  for (HWND c : TabStops(page)) {
    if (!IsWindowEnabled(c) || IsPushButton(c)) continue;
    return IsRadio(c) && !GroupHasChecked(page, c) ? nullptr : c;
  }
  return nullptr;
}

// Reading order: row by row from the top, left to right within a row (two
// controls whose middles lie within each other's height share a row).
bool ReadsBefore(const RECT& a, const RECT& b) {
  const int aMiddle = (a.top + a.bottom) / 2, bMiddle = (b.top + b.bottom) / 2;
  const bool sameRow = (aMiddle >= b.top && aMiddle < b.bottom) || (bMiddle >= a.top && bMiddle < a.bottom);
  return sameRow ? a.left <= b.left : a.top < b.top;
}

}  // namespace

TEST_F(PageLook, EveryPageDrawsItsTextsOnItsOwnBackgroundAndStartsOnItsFirstField) {
  for (const wchar_t* node : kPages) {
    const std::string what = fw::WideToUtf8(node);
    SCOPED_TRACE(what);
    Show(node, [&](HWND sheet, HWND page) {
      ASSERT_NE(page, nullptr);
      guitest::KeepPicture(guitest::CaptureWindow(sheet), std::wstring(L"look-") + node);

      // Enter presses Next (Finish on a last page), and the keyboard is on
      // the page's first field; on the default button when the page has
      // none, or on another wizard button while that one is disabled.
      const bool finish = IsWindowVisible(GetDlgItem(sheet, ID_WIZFINISH)) != FALSE;
      const int defaultId = finish ? ID_WIZFINISH : ID_WIZNEXT;
      const LRESULT defId = SendMessageW(sheet, DM_GETDEFID, 0, 0);
      EXPECT_EQ(HIWORD(defId), DC_HASDEFID) << what;
      EXPECT_EQ(LOWORD(defId), defaultId) << what;
      HWND focus = nullptr;
      RunOnUiThread(sheet, [&] { focus = GetFocus(); });
      const std::vector<HWND> stops = TabStops(page);
      HWND first = FirstField(page);
      if (first == nullptr) {
        HWND defaultButton = GetDlgItem(sheet, defaultId);
        if (IsWindowEnabled(defaultButton))
          EXPECT_EQ(focus, defaultButton) << what << ": focus on " << GetDlgCtrlID(focus);
        else
          EXPECT_TRUE(focus != nullptr && GetParent(focus) == sheet && IsWindowVisible(focus))
              << what << ": focus on " << GetDlgCtrlID(focus);
      } else if (focus != first) {
        // Else a radio button of the first field's group.
        EXPECT_TRUE(focus != nullptr && IsChild(page, focus) &&
                    (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0)
            << what << ": focus on " << GetDlgCtrlID(focus) << ", not on " << GetDlgCtrlID(first);
      }
      for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_TRUE(ReadsBefore(RectInPage(page, stops[i - 1]), RectInPage(page, stops[i])))
            << what << ": Tab goes from " << GetDlgCtrlID(stops[i - 1]) << " back up to " << GetDlgCtrlID(stops[i]);

      // The sheet's buttons and the page's controls share the keys; Enter
      // in each field presses Next (or Finish).
      EXPECT_EQ(guitest::KeyboardFaults(sheet), std::vector<std::string>{}) << what;

      ExpectTextsOnPageBackground(page, true, what);
      ExpectTextsOnPageBackground(page, false, what);
    });
  }
}

// Labels named after the model, and the security choices, change with the
// station: the larger model without WPA2 keeps one control per key too, on
// the pages whose texts change with it.
TEST_F(PageLook, ThePagesOfTheLargerModelWithoutWpa2KeepOneControlPerAccessKey) {
  const wchar_t* const pages[] = {n::CreateOrJoinNetwork, n::JoinOrExtendNetwork,  n::SelectNetworkToJoin,
                                  n::SelectNetworkToExtend, n::NetworkNameSetup,   n::WirelessSecuritySetup,
                                  n::BasePWSetup,           n::BridgeModeOnOff,    n::CurrentSettings,
                                  n::ConfirmEntireConfig};
  for (const wchar_t* node : pages) {
    const std::string what = fw::WideToUtf8(node);
    Show(
        node,
        [&](HWND sheet, HWND) { EXPECT_EQ(guitest::KeyboardFaults(sheet), std::vector<std::string>{}) << what; },
        [](CBaseStation& s) {
          s.m_productId = 3;
          s.m_aesAvailable = 0;
          s.m_securityLevel = kSecLevelWEP128;
        });
  }
}

// A label whose text changes while its page is shown (the pages fill
// theirs on every activation) shows the new text alone, not over the old.
TEST_F(PageLook, ALabelEmptiedOnAShownPageShowsThePageAgain) {
  Show(n::NavigationError, [&](HWND, HWND page) {
    HWND label = GetDlgItem(page, IDC_NAVIGATION_NODE);
    ASSERT_NE(label, nullptr);
    SetWindowTextW(label, L"");
    guitest::SettlePainting(page);
    const guitest::Picture empty = guitest::CaptureWindow(page);
    SetWindowTextW(label, L"WWWWWWWWWWWWWWWWWWWW");
    guitest::SettlePainting(page);
    SetWindowTextW(label, L"");
    guitest::SettlePainting(page);
    const guitest::Picture emptied = guitest::CaptureWindow(page);
    EXPECT_EQ(ShareOfPageBackground(emptied, empty, RectInPage(page, label)), 1.0);
  });
}

// The small dialogs a page or step opens over the wizard.
TEST_F(PageLook, TheWizardsDialogsOpenCentredOverTheSheet) {
  struct Opened {
    const char* name;
    const wchar_t* node;                     // the page shown under it
    std::function<void(HWND sheet, HWND page)> run;  // on the UI thread; returns once closed
  };
  const std::vector<Opened> dialogs = {
      {"station password", n::NavigationError,
       [](HWND sheet, HWND) {
         std::wstring password;
         RunBaseStationPasswordDialog(sheet, L"Long name of the station in the attic, by the WWWW", &password);
       }},
      {"network password", n::NavigationError,
       [](HWND sheet, HWND) {
         std::wstring password;
         RunNetworkPasswordDialog(sheet, L"Harbour", kSecLevelWPA2, &password);
       }},
      {"confirm", n::NavigationError, [](HWND sheet, HWND) { RunConfirmDialog(sheet, L"Are you sure?", L"", L""); }},
      {"passwords", n::ConfirmEntireConfig,
       [](HWND, HWND page) { SendMessageW(GetDlgItem(page, IDC_SUM_SHOW_PASSWORDS), BM_CLICK, 0, 0); }},
  };
  InstallWizardDialogs();
  for (const Opened& opened : dialogs) {
    SCOPED_TRACE(opened.name);
    Show(opened.node, [&](HWND sheet, HWND page) {
      const DWORD thread = GetWindowThreadProcessId(sheet, nullptr);
      RECT sheetRect, dialogRect = {};
      GetWindowRect(sheet, &sheetRect);
      std::thread closer([&] {
        HWND dialog = guitest::FindThreadDialog(thread, sheet, &guitest::AnyDialog, 5000);
        if (dialog == nullptr) return;
        GetWindowRect(dialog, &dialogRect);
        guitest::SettlePainting(dialog, 100);
        guitest::KeepPicture(guitest::CaptureWindow(dialog), L"look-dialog-" + fw::Utf8ToWide(opened.name));
        EXPECT_EQ(guitest::KeyboardFaults(dialog), std::vector<std::string>{}) << opened.name;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      });
      RunOnUiThread(sheet, [&] { opened.run(sheet, page); });
      closer.join();
      ASSERT_GT(dialogRect.right, dialogRect.left) << opened.name << ": no dialog came";
      EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (sheetRect.left + sheetRect.right) / 2, 1) << opened.name;
      EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (sheetRect.top + sheetRect.bottom) / 2, 1) << opened.name;
    });
  }
}

namespace {

// Where the last character of a wrapping field sits against the room the
// field gives its text: inside it, when all of the text can be read.
struct LastCharacter {
  bool fromTheStart = false;  // no line scrolled away above
  bool inside = false;
  std::string where;
};
LastCharacter LastCharacterOf(HWND edit) {
  LastCharacter last;
  const int length = GetWindowTextLengthW(edit);
  if (length == 0) return last;
  last.fromTheStart = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0) == 0;
  const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, length - 1, 0);
  const int x = static_cast<short>(LOWORD(at)), y = static_cast<short>(HIWORD(at));
  RECT room{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const std::wstring text = guitest::WindowText(edit);
  SIZE size{};
  GetTextExtentPoint32W(dc, &text[length - 1], 1, &size);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  last.inside = at != -1 && x >= room.left && x + size.cx <= room.right && y >= room.top &&
                y + metrics.tmHeight <= room.bottom;
  last.where = "at " + std::to_string(x) + "," + std::to_string(y) + " in " + std::to_string(room.right) + "x" +
               std::to_string(room.bottom);
  return last;
}

}  // namespace

// The summary's passwords, as long as they may be and in the widest
// letters, are there to read whole; the keyboard moves through the fields
// and Enter in one closes the window.
TEST_F(PageLook, ThePasswordsWindowShowsTheLongestPasswordsWhole) {
  struct Case {
    const char* name;
    uint32_t level;
    std::u16string networkKey;
    std::u16string stationPassword;
  };
  const std::u16string widest63(63, u'W');
  const std::u16string digits64 = u"0123456789ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef";
  const std::vector<Case> cases = {
      {"wpa-passphrase", kSecLevelWPA2, widest63, std::u16string(32, u'W')},
      {"wpa-key", kSecLevelWPA, digits64, u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"},
      {"wep-key", kSecLevelWEP128, u"0123456789ABCDEF0123456789", u"sesame"},
      {"open", kSecLevelNone, u"", u"WWWW WWWW WWWW WWWW WWWW WWWW WW"},
  };
  InstallWizardDialogs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(
        n::ConfirmEntireConfig,
        [&](HWND sheet, HWND page) {
          const DWORD thread = GetWindowThreadProcessId(sheet, nullptr);
          bool closedByEnter = false;
          std::thread user([&] {
            HWND dialog = guitest::FindThreadDialog(thread, sheet, &guitest::AnyDialog, 5000);
            ASSERT_NE(dialog, nullptr);
            guitest::SettlePainting(dialog, 100);
            guitest::KeepPicture(guitest::CaptureWindow(dialog), L"look-passwords-" + fw::Utf8ToWide(c.name));
            EXPECT_EQ(guitest::AccessKeyFaults(dialog), std::vector<std::string>{});
            HWND station = GetDlgItem(dialog, IDC_SHOW_STATION_PASSWORD);
            HWND network = GetDlgItem(dialog, IDC_SHOW_NETWORK_PASSWORD);
            std::vector<HWND> fields = {station};
            if (c.level != kSecLevelNone) fields.push_back(network);
            EXPECT_EQ(IsWindowVisible(network) != FALSE, c.level != kSecLevelNone);
            for (HWND field : fields) {
              EXPECT_TRUE(IsWindowVisible(field));
              const LastCharacter last = LastCharacterOf(field);
              EXPECT_TRUE(last.fromTheStart && last.inside) << GetDlgCtrlID(field) << ": last character " << last.where;
            }
            EXPECT_EQ(guitest::WindowText(station), fw::ToWide(c.stationPassword));
            if (c.level != kSecLevelNone) {
              EXPECT_EQ(guitest::WindowText(network), fw::ToWide(c.networkKey));
            }
            // The OK button sits below the last field shown.
            RECT ok, lastField;
            GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
            GetWindowRect(fields.back(), &lastField);
            EXPECT_GE(ok.top, lastField.bottom);
            RECT client;
            GetClientRect(dialog, &client);
            MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
            EXPECT_LE(ok.bottom, client.bottom);
            EXPECT_LT(client.bottom - ok.bottom, 2 * (ok.bottom - ok.top)) << "no empty rows above the button";

            // Tab leaves a field for the next; Enter in a field presses OK.
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(station), TRUE);
            PostMessageW(station, WM_KEYDOWN, VK_TAB, 0x0F0001);
            PostMessageW(station, WM_KEYUP, VK_TAB, 0xC00F0001);
            HWND next = c.level != kSecLevelNone ? network : GetDlgItem(dialog, IDOK);
            for (int i = 0; i < 500 && guitest::FocusOf(dialog) != next; ++i) Sleep(10);
            EXPECT_EQ(guitest::FocusOf(dialog), next);
            HWND field = fields.back();
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
            PostMessageW(field, WM_KEYDOWN, VK_RETURN, 0x1C0001);
            PostMessageW(field, WM_KEYUP, VK_RETURN, 0xC01C0001);
            closedByEnter = guitest::WaitUntilGone(dialog, 5000);
            if (!closedByEnter) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
          });
          RunOnUiThread(sheet, [&] { SendMessageW(GetDlgItem(page, IDC_SUM_SHOW_PASSWORDS), BM_CLICK, 0, 0); });
          user.join();
          EXPECT_TRUE(closedByEnter);
        },
        [&](CBaseStation& s) {
          s.m_securityLevel = c.level;
          s.m_networkKey = c.networkKey;
          s.m_newPassword = c.stationPassword;
        });
  }
}
