// The configuration window's own work, with no station: the rules across
// pages, Revert, closing, the menus, profiles, files (Save As, Open, Import
// Settings, a new configuration, a file named on the command line), Exit
// from the chooser with a window open, and the saves that a page asks for.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/ProfilesDialog.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "basestation/core/ConfigMessage.h"
#include "framework/WinApp.h"

using namespace configtest;

namespace {

// Shared fixture: it only prepares the process once, and each test builds its own records, windows
// and chooser, so tests do not depend on one another's state.
class ConfigCommands : public ::testing::Test {
 protected:
  // Runs once before the first test. WSAStartup comes before anything else so that the chooser's
  // probe can open sockets; its result is not checked, so a failure here shows up later as a
  // failing test.
  static void SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    PrepareProcess();
    // The chooser's probe stays on the loopback of the test's namespace.
    ChooserDialog::SetProbeTarget("127.255.255.255");
  }
};

std::wstring TempFile(const wchar_t* name) {
  // Zero-filled so that if GetTempPathW fails the folder part is empty and the bare name comes
  // back as a relative path; on success the folder already ends in a backslash, so plain
  // concatenation is enough.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + name;
}

// Where the window tests leave files for checks outside Wine.
std::wstring SavedFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  // GetEnvironmentVariableW returns 0 when the variable is unset, and then the temp folder is
  // used; unlike the temp path, the variable's value has no trailing separator, so one is added.
  if (GetEnvironmentVariableW(L"VENTORA_SAVED", folder, MAX_PATH) == 0) return TempFile(name);
  return std::wstring(folder) + L"\\" + name;
}

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  // ASSERT_NE inside a void helper returns only from this function: the failure is recorded but
  // the calling test carries on.
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Loads each string resource in the order given, so the result can be compared directly with the
// message-box texts a test collects.
std::vector<std::wstring> Texts(std::initializer_list<UINT> ids) {
  std::vector<std::wstring> texts;
  for (UINT id : ids) texts.push_back(Res(id));
  return texts;
}

// A record with two profiles: "untitled" (the present settings) and "Away"
// (another name).
BaseStation RecordWithProfiles(uint32_t maxProfiles) {
  // The order matters: the copy "Away" is made from the present settings and then selected, so the
  // name change below lands in "Away"; reselecting profile 0 leaves "untitled" with the record's
  // own name. maPr is the profile limit that later tests hit, for example 2 when two profiles
  // already exist.
  BaseStation r = StationRecord();
  r.AddCapability(FourCC("Prof"));
  r.maPr = maxProfiles;
  int32_t index = -1;
  EXPECT_EQ(r.AddProfileFromCurrentSettings("Away", &index), kNoErr);
  EXPECT_EQ(r.SelectProfile(index, false), kNoErr);
  r.syNm = "Away Station";
  EXPECT_EQ(r.SelectProfile(0, false), kNoErr);
  return r;
}

std::vector<std::wstring> ComboRows(HWND window, int id) {
  std::vector<std::wstring> rows;
  // Reads every row, including the separator and command rows that follow the profile names.
  CComboBox combo(GetDlgItem(window, id));
  for (int i = 0; i < combo.GetCount(); ++i) rows.push_back(combo.GetLBText(i));
  return rows;
}

void ChooseProfile(HWND window, int row) {
  HWND combo = GetDlgItem(window, IDC_PROFILE);
  // CB_SETCURSEL does not send CBN_SELCHANGE, so the notification the window reacts to is sent by
  // hand, as a user's pick would send it.
  SendMessageW(combo, CB_SETCURSEL, row, 0);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_PROFILE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

int ProfileSelection(HWND window) {
  // CB_GETCURSEL gives -1 when no row is selected.
  return static_cast<int>(SendDlgItemMessageW(window, IDC_PROFILE, CB_GETCURSEL, 0, 0));
}

// What the Internet and WDS tabs need before the rules across pages are
// asked: a dial-up account, a WDS peer.
void DialUpAccount(BaseStation& r) {
  // Fills in a phone number, user name and password so that the only thing wrong in a case is the
  // rule under test.
  r.moPN = "5551234";
  r.moUN = "ada";
  r.moPW = "engine";
}

MacListEntry WdsPeer() {
  // Every byte is zero except the first and the last, which gives the address written
  // 02:00:00:00:00:01 that the last test types back in.
  MacListEntry peer{};
  peer.mac[0] = 0x02;
  peer.mac[5] = 0x01;
  return peer;
}

// ---------------------------------------------------------------------------

TEST_F(ConfigCommands, RulesAcrossPagesRefuseWithTheirMessage) {
  // Each case starts from StationRecord, breaks exactly one rule across pages, and names the one
  // message expected. A field of 0 skips the focus check; in that case the page value is
  // kConfigPageCount, which is not a real page.
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> change;
    UINT message;
    ConfigPageSlot page;  // where the keyboard goes: the field to fix (a
    int field;            // tab the window shows)
  } cases[] = {
      {"PPP without address distribution",
       [](BaseStation& r) {
         r.waIn = 4;
         DialUpAccount(r);
         r.raDS = 0;
       },
       IDS_NEEDS_DISTRIBUTION, kConfigPageNetwork, IDC_NET_DISTRIBUTE},
      {"PPPoE without NAT",
       [](BaseStation& r) {
         r.waCV = 0x900;
         r.peUN = "ada";
         r.pePW = "engine";
         r.raNA = 0;
       },
       IDS_NEEDS_STATIC_ETHERNET, kConfigPageNetwork, IDC_NET_SHARE_ADDRESS},
      {"sharing a range with a DHCP-configured WAN",
       [](BaseStation& r) {
         r.waCV = 0x300;
         r.raNA = 0;
       },
       IDS_NEEDS_STATIC_ETHERNET, kConfigPageNetwork, IDC_NET_SHARE_ADDRESS},
      {"dial-in with a modem connection",
       [](BaseStation& r) {
         r.waIn = 4;
         DialUpAccount(r);
         r.pdFl = 1;
       },
       IDS_NO_DIAL_IN_WITH_MODEM, kConfigPageCount, 0},  // no modem here: no Dial-In tab
      {"WPA in a WDS",
       [](BaseStation& r) {
         r.raWM = 4;
         r.wdFl = 1;
         r.wdLs = {WdsPeer()};
         r.RemoveCapability(FourCC("WPAW"));
       },
       IDS_WDS_WITH_WPA, kConfigPageVentora, IDC_VP_SECURITY},
      {"a remote WDS station sharing by NAT",
       [](BaseStation& r) {
         r.raWM = 0;
         r.wdFl = 2;
         r.wdLs = {WdsPeer()};
       },
       IDS_WDS_WITH_DHCP, kConfigPageNetwork, IDC_NET_DISTRIBUTE},
      {"automatic channel in a WDS",
       [](BaseStation& r) {
         r.raWM = 0;
         r.raNA = 0;
         r.wdFl = 1;
         r.wdLs = {WdsPeer()};
         r.AddCapability(FourCC("AChS"));
         r.raCh = 0;
         r.raCA = 1;
       },
       IDS_WDS_WITH_AUTO_CHANNEL, kConfigPageVentora, IDC_VP_CHANNEL},
  };
  // Each case gets a fresh record and window, so a refusal left over from one case cannot affect
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = StationRecord();
    c.change(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    // Snapshot taken before validation, to prove that a refusal, and the page change it causes,
    // edit nothing.
    const BaseStation before(w->Edited());
    BOOL valid = TRUE;
    // Every message box that appears while ValidatePages runs is answered with IDOK and its text
    // collected. Exactly one message is expected.
    EXPECT_EQ(MessagesOf([&] { valid = w->ValidatePages(); }, IDOK), Texts({c.message}));
    EXPECT_FALSE(valid);
    EXPECT_EQ(w->Edited().CompareSettings(before, nullptr), kNoErr);
    // The keyboard is on the choice to change, and getting there changed
    // nothing (an unchecked radio button clicks itself as it takes focus).
    if (c.field != 0) {
      // After a refusal the sheet shows the page that holds the choice, and the keyboard is on
      // that field, so the user can fix it at once.
      EXPECT_EQ(w->Sheet().GetActivePage(), w.Page(c.page));
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.field);
    }
    // The pages still save: the refusal comes only from the rule across pages in ValidatePages.
    // Because nothing was typed, saving leaves the record equal to the snapshot.
    EXPECT_TRUE(w->SavePages());
    EXPECT_EQ(w->Edited().CompareSettings(before, nullptr), kNoErr);
  }
}

TEST_F(ConfigCommands, RevertAsksThenPutsTheRecordBack) {
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  // Nothing edited: nothing to undo, and no question that says otherwise.
  EXPECT_EQ(MessagesOf([&] { SendMessageW(w.hwnd, WM_COMMAND, IDC_REVERT, 0); }, IDOK), std::vector<std::wstring>{});
  // Typing a name and saving the pages makes the edited record differ from the original, which is
  // what Revert checks for.
  w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Porch");
  ASSERT_TRUE(w->SavePages());
  // Cancelling the question keeps the edit: the name is still "Porch".
  EXPECT_EQ(MessagesOf([&] { SendMessageW(w.hwnd, WM_COMMAND, IDC_REVERT, 0); }, IDCANCEL), Texts({IDS_ASK_REVERT}));
  EXPECT_EQ(w->Edited().syNm, "Porch");
  // The menu command behaves like the button: once it is agreed to, the record, the page field and
  // the unchanged state all go back to the original record.
  EXPECT_EQ(MessagesOf([&] { SendMessageW(w.hwnd, WM_COMMAND, ID_FILE_REVERT, 0); }, IDOK), Texts({IDS_ASK_REVERT}));
  EXPECT_EQ(w->Edited().syNm, "Garden Station");
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Garden Station");
  EXPECT_TRUE(w->IsUnchanged());
}

TEST_F(ConfigCommands, ClosingAsksOnlyWhenSomethingWouldBeLost) {
  {
    BaseStation record = StationRecord();
    ConfigWindow w(&record);
    // An unedited window closes on WM_CLOSE without a question.
    EXPECT_TRUE(MessagesOf([&] { SendMessageW(w.hwnd, WM_CLOSE, 0, 0); }, IDOK).empty());
    EXPECT_FALSE(w.Alive());
  }
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  w.SetItem(kConfigPageVentora, IDC_VP_LOCATION, L"Cellar");
  // With an edit, Close Window asks; cancelling keeps the window open.
  EXPECT_EQ(MessagesOf([&] { SendMessageW(w.hwnd, WM_COMMAND, ID_FILE_CLOSE_WINDOW, 0); }, IDCANCEL),
            Texts({IDS_ASK_DISCARD_WINDOW}));
  EXPECT_TRUE(w.Alive());
  // A close that comes while the window's own dialog runs is left alone.
  EnableWindow(w.hwnd, FALSE);
  EXPECT_TRUE(MessagesOf([&] { SendMessageW(w.hwnd, WM_CLOSE, 0, 0); }, IDOK).empty());
  EXPECT_TRUE(w.Alive());
  EnableWindow(w.hwnd, TRUE);
  // IDCANCEL, the Cancel button or Esc, asks the same question; answering IDOK discards the edit
  // and destroys the window.
  EXPECT_EQ(MessagesOf([&] { SendMessageW(w.hwnd, WM_COMMAND, IDCANCEL, 0); }, IDOK), Texts({IDS_ASK_DISCARD_WINDOW}));
  EXPECT_FALSE(w.Alive());
}

TEST_F(ConfigCommands, MenusFollowTheRecord) {
  // GetMenuState returns (UINT)-1 for an id the menu lacks, and that value has MF_GRAYED set, so a
  // missing item would also count as grayed here; that is why New Configuration is checked against
  // -1 directly.
  auto grayed = [](HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  // station: the record is a station, so the station commands and Update are available.
  // networkPassword: the Network Password command is enabled.
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> change;
    bool station;
    bool networkPassword;
  } cases[] = {
      {"a station with WEP", [](BaseStation& r) { r.raWM = 2; }, true, true},
      {"WPA Personal", [](BaseStation& r) { r.raWM = 4; }, true, true},
      {"WPA Enterprise", [](BaseStation& r) {
         r.raWM = 4;
         r.raEA = 1;
       }, true, false},
      {"no security", [](BaseStation& r) { r.raWM = 0; }, true, false},
      {"a file: no address", [](BaseStation& r) { r = BaseStation(); r.ApplyModelCapabilities(1); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = StationRecord();
    c.change(record);
    ConfigWindow w(&record);
    HMENU bar = GetMenu(w.hwnd);
    ASSERT_NE(bar, nullptr);
    HMENU file = GetSubMenu(bar, 0), station = GetSubMenu(bar, 1);
    // WM_INITMENUPOPUP with the popup handle and its index makes the window set item states as it
    // would just before the menu shows.
    SendMessageW(w.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    // New Configuration is not on this window's File menu at all; it belongs to the chooser.
    EXPECT_EQ(GetMenuState(file, ID_FILE_NEW_CONFIGURATION, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_TRUE(grayed(file, ID_FILE_OPEN_CONFIGURATION));
    EXPECT_TRUE(grayed(file, ID_APP_EXIT));
    EXPECT_FALSE(grayed(file, ID_FILE_SAVE_AS));
    EXPECT_FALSE(grayed(file, ID_FILE_IMPORT_SETTINGS));
    EXPECT_TRUE(grayed(file, ID_FILE_REVERT)) << "nothing to revert yet";
    SendMessageW(w.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(station), 1);
    for (UINT id : {ID_STATION_RESTART, ID_STATION_UPLOAD_SOFTWARE, ID_STATION_UPLOAD_DEFAULT})
      EXPECT_EQ(grayed(station, id), !c.station) << id;
    EXPECT_EQ(grayed(station, ID_STATION_NETWORK_PASSWORD), !c.networkPassword);
    // Commands that belong to the chooser stay grayed in a configuration window whatever the
    // record holds.
    for (UINT id : {ID_STATION_CHOOSE_OTHER, ID_STATION_RESCAN, ID_STATION_UPLOAD_MULTIPLE,
                    ID_STATION_CONFIGURE_MULTIPLE})
      EXPECT_TRUE(grayed(station, id)) << id;
    // The Update button is enabled only for a station; a file has nowhere to be sent.
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(w.hwnd, IDOK)) != FALSE, c.station);
    // An edit makes Revert available.
    w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Edited");
    // The popup is initialised again because item states are computed on each opening, not when an
    // edit happens.
    SendMessageW(w.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_FALSE(grayed(file, ID_FILE_REVERT));
  }
}

TEST_F(ConfigCommands, EquivalentNetworkPasswordShowsTheKeyTwoWays) {
  // The message is built from raWE, the key bytes, not from raCr, the text: in the second case the
  // text and the key differ. Its bytes 01 FE 10 20 30 give "01FE102030" (upper-case, two digits
  // per byte), and because 0x01 cannot be printed the ASCII line shows the not-printable text.
  struct Case {
    const char* text;
    std::vector<uint8_t> key;
    std::wstring ascii;
    std::wstring hex;
  } cases[] = {
      {"abcde", {'a', 'b', 'c', 'd', 'e'}, L"abcde", L"6162636465"},
      {"ab\x01", {0x01, 0xFE, 0x10, 0x20, 0x30}, Res(IDS_NOT_PRINTABLE), L"01FE102030"},
  };
  for (const Case& c : cases) {
    BaseStation record = StationRecord();
    record.raWM = 1;
    record.raCr = c.text;
    record.raWE = c.key;
    ConfigWindow w(&record);
    std::vector<std::wstring> shown =
        MessagesOf([&] { SendMessageW(w.hwnd, WM_COMMAND, ID_STATION_NETWORK_PASSWORD, 0); }, IDOK);
    ASSERT_EQ(shown.size(), 1u);
    // Searched as a substring, so the message may hold other text. The four spaces after "Hex:"
    // line its value up under the ASCII value.
    EXPECT_NE(shown[0].find(L"ASCII: " + c.ascii + L"\nHex:    " + c.hex), std::wstring::npos) << shown[0];
  }
}

TEST_F(ConfigCommands, UploadingFromAnEditedWindowAsksBeforeTheEditsAreLost) {
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Edited");
  // Cancelling the first question ends the command: only that one question is shown.
  EXPECT_EQ(MessagesOf([&] { SendMessageW(w.hwnd, WM_COMMAND, ID_STATION_UPLOAD_DEFAULT, 0); }, IDCANCEL),
            Texts({IDS_ASK_UPLOAD}));
  // Agreeing to the upload, then keeping the edits: nothing is sent.
  std::vector<std::wstring> shown;
  // The first callback runs the command; the second watches the dialogs it opens. The first
  // question is answered with OK, and every later message with IDCANCEL for up to 3000 ms.
  Acting([&] { SendMessageW(w.hwnd, WM_COMMAND, ID_STATION_UPLOAD_DEFAULT, 0); },
         [&](DWORD thread) {
           HWND first = FindDialog(thread, w.hwnd, IsMessage);
           ASSERT_NE(first, nullptr);
           shown.push_back(MessageText(first));
           Press(first, IDOK);
           std::vector<std::wstring> rest = TakeMessages(thread, nullptr, IDCANCEL, 3000);
           shown.insert(shown.end(), rest.begin(), rest.end());
         });
  // Agreeing to the upload leads to a second question, because the upload would discard the edits.
  // Cancelling it sends nothing and keeps the edits.
  EXPECT_EQ(shown, Texts({IDS_ASK_UPLOAD, IDS_ASK_UPLOAD_DISCARDS_EDITS}));
  EXPECT_TRUE(w.Alive());
  EXPECT_EQ(w->Edited().syNm, "Edited");
}

// ---------------------------------------------------------------------------
// Profiles

TEST_F(ConfigCommands, ProfilesAreListedAndSwitched) {
  BaseStation record = RecordWithProfiles(5);
  ConfigWindow w(&record);
  // The profile names come first, then three fixed rows: a separator, New Profile and Edit
  // Profiles, at rows 2, 3 and 4 when there are two profiles.
  const std::vector<std::wstring> fixed = {L"--------------------", L"New Profile...", L"Edit Profiles..."};
  std::vector<std::wstring> rows = {L"untitled", L"Away"};
  rows.insert(rows.end(), fixed.begin(), fixed.end());
  EXPECT_EQ(ComboRows(w.hwnd, IDC_PROFILE), rows);
  EXPECT_EQ(ProfileSelection(w.hwnd), 0);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w.hwnd, IDC_PROFILE)));

  // Picking row 1 loads the "Away" profile's settings into the pages.
  ChooseProfile(w.hwnd, 1);
  EXPECT_EQ(ProfileSelection(w.hwnd), 1);
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Away Station");
  // The separator is no choice.
  ChooseProfile(w.hwnd, 2);
  EXPECT_EQ(ProfileSelection(w.hwnd), 1);
  // Back to the first: what was typed into the second is kept in it.
  w.SetItem(kConfigPageVentora, IDC_VP_LOCATION, L"Porch");
  ChooseProfile(w.hwnd, 0);
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Garden Station");
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_LOCATION), L"Attic");
  ChooseProfile(w.hwnd, 1);
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_LOCATION), L"Porch");

  // A station without profiles shows no list.
  BaseStation plain = StationRecord();
  // Without the Prof capability, both the list and its label are hidden.
  plain.RemoveCapability(FourCC("Prof"));
  ConfigWindow p(&plain);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(p.hwnd, IDC_PROFILE)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(p.hwnd, IDC_PROFILE_LABEL)));
}

TEST_F(ConfigCommands, ANewProfileIsNamedAndMadeCurrentWithinTheLimit) {
  {
    BaseStation record = RecordWithProfiles(2);
    ConfigWindow w(&record);
    // Row 3 is New Profile. With a limit of 2 and two profiles already, the limit message is
    // shown, the selection goes back to row 0, and no profile is added.
    EXPECT_EQ(MessagesOf([&] { ChooseProfile(w.hwnd, 3); }, IDOK), Texts({IDS_PROFILE_LIMIT}));
    EXPECT_EQ(ProfileSelection(w.hwnd), 0);
    EXPECT_EQ(w->Edited().GetProfileCount(), 2);
  }
  BaseStation record = RecordWithProfiles(5);
  ConfigWindow w(&record);
  std::wstring proposed, title;
  std::vector<std::wstring> refusals;
  // The name dialog is titled Create Profile and proposes the current profile's name with " copy"
  // after it. "Away" is refused while the dialog stays open; "Office" is accepted.
  Acting([&] { ChooseProfile(w.hwnd, 3); },
         [&](DWORD thread) {
           HWND d = FindDialog(thread, w.hwnd, WithControl(IDC_ES_TEXT));
           ASSERT_NE(d, nullptr);
           title = Text(d);
           proposed = Text(GetDlgItem(d, IDC_ES_TEXT));
           // A name that another profile has is refused; the dialog stays.
           SendMessageW(GetDlgItem(d, IDC_ES_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Away"));
           PostMessageW(d, WM_COMMAND, IDOK, 0);
           refusals = TakeMessages(thread, d, IDOK, 3000, 300);
           SendMessageW(GetDlgItem(d, IDC_ES_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Office"));
           Press(d, IDOK);
         });
  EXPECT_EQ(title, Res(IDS_CREATE_PROFILE));
  EXPECT_EQ(proposed, L"untitled copy");
  EXPECT_EQ(refusals, Texts({IDS_PROFILE_NAME_TAKEN}));
  // The new profile is added after the existing two, at row 2 (pushing the separator down), and
  // becomes both the selected row and the current profile.
  EXPECT_EQ(ComboRows(w.hwnd, IDC_PROFILE)[2], L"Office");
  EXPECT_EQ(ProfileSelection(w.hwnd), 2);
  EXPECT_EQ(w->Edited().CurrentProfileIndex(), 2u);
}

TEST_F(ConfigCommands, TheProfilesDialogDuplicatesRenamesAndDeletes) {
  BaseStation record = RecordWithProfiles(3);
  // Sets the selected and focused state through LVM_SETITEMSTATE, so the dialog receives the same
  // change notification a click would give.
  auto select = [](HWND d, int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(GetDlgItem(d, IDC_PROFILE_LIST), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  };
  auto names = [](HWND d) {
    std::vector<std::wstring> out;
    CListCtrl list(GetDlgItem(d, IDC_PROFILE_LIST));
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, 0));
    return out;
  };
  // Returns the name the dialog proposed, before replacing it and pressing OK; returns an empty
  // string if no name dialog is owned by owner.
  auto edit = [](DWORD thread, HWND owner, const wchar_t* text) {
    HWND e = FindDialog(thread, owner, WithControl(IDC_ES_TEXT));
    if (e == nullptr) return std::wstring();
    std::wstring proposed = Text(GetDlgItem(e, IDC_ES_TEXT));
    SendMessageW(GetDlgItem(e, IDC_ES_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    Press(e, IDOK);
    return proposed;
  };
  BOOL done = FALSE;
  std::vector<std::wstring> initial, after, messages;
  bool buttonsOffWithoutSelection = false;
  std::wstring suggestion;
  // The dialog works on the record passed in, so the checks after it read the record itself; Run
  // returns TRUE once the dialog is left with OK.
  Acting([&] { done = ProfilesDialog::Run(nullptr, record); },
         [&](DWORD thread) {
           HWND d = FindDialog(thread, nullptr, WithControl(IDC_PROFILE_LIST));
           ASSERT_NE(d, nullptr);
           initial = names(d);
           // Before any row is selected, Delete is disabled.
           buttonsOffWithoutSelection = !IsWindowEnabled(GetDlgItem(d, IDC_PROFILE_DELETE));
           // The current profile stays.
           select(d, 0);
           PostMessageW(d, WM_COMMAND, IDC_PROFILE_DELETE, 0);
           auto m = TakeMessages(thread, d, IDOK, 3000, 300);
           messages.insert(messages.end(), m.begin(), m.end());
           // Duplicate "Away" as suggested, then rename the copy.
           select(d, 1);
           PostMessageW(d, WM_COMMAND, IDC_PROFILE_DUPLICATE, 0);
           suggestion = edit(thread, d, L"Away copy");
           // At the limit of three: no more.
           PostMessageW(d, WM_COMMAND, IDC_PROFILE_DUPLICATE, 0);
           m = TakeMessages(thread, d, IDOK, 3000, 300);
           messages.insert(messages.end(), m.begin(), m.end());
           // The copy, at row 2, is renamed to "Holiday".
           select(d, 2);
           PostMessageW(d, WM_COMMAND, IDC_PROFILE_RENAME, 0);
           edit(thread, d, L"Holiday");
           // The other profile goes.
           select(d, 1);
           // The delete is posted, and the Sleep gives the dialog's thread time to handle it
           // before the names are read. "Holiday" then moves up to row 1.
           PostMessageW(d, WM_COMMAND, IDC_PROFILE_DELETE, 0);
           Sleep(300);
           after = names(d);
           Press(d, IDOK);
         });
  EXPECT_TRUE(done);
  EXPECT_TRUE(buttonsOffWithoutSelection);
  EXPECT_EQ(initial, (std::vector<std::wstring>{L"untitled", L"Away"}));
  EXPECT_EQ(suggestion, L"Away copy");
  EXPECT_EQ(messages, Texts({IDS_CURRENT_PROFILE_KEPT, IDS_PROFILE_LIMIT}));
  EXPECT_EQ(after, (std::vector<std::wstring>{L"untitled", L"Holiday"}));
  std::string name;
  // The changes are written into the record: index 1 is now "Holiday", and two profiles remain.
  ASSERT_EQ(record.GetProfileName(1, name), kNoErr);
  EXPECT_EQ(name, "Holiday");
  EXPECT_EQ(record.GetProfileCount(), 2);
}

TEST_F(ConfigCommands, RenamingKeepsItsOwnNameButNotAnothers) {
  BaseStation record = RecordWithProfiles(5);
  // The index names the profile being renamed. Its own name is accepted for index 1; for index 0,
  // "Away" belongs to another profile, so it is refused with a message.
  ProfileNameCheck own{&record, 1};
  EXPECT_TRUE(ValidateNewProfileName("Away", &own));
  ProfileNameCheck other{&record, 0};
  std::vector<std::wstring> shown = MessagesOf([&] { EXPECT_FALSE(ValidateNewProfileName("Away", &other)); }, IDOK);
  EXPECT_EQ(shown, Texts({IDS_PROFILE_NAME_TAKEN}));
}

// ---------------------------------------------------------------------------
// Files

TEST_F(ConfigCommands, SaveAsWritesBothKindsThatReadBackEqual) {
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  // The name holds a non-ASCII letter and the characters <, & and >, so a round trip also proves
  // that both formats encode and escape them.
  w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Caf\u00e9 <&> Base");
  for (const wchar_t* name : {L"window.baseconfig", L"window.cfg"}) {
    SCOPED_TRACE(fw::WideToUtf8(name));
    const std::wstring path = SavedFile(name);
    // The extension picks the format: ".baseconfig" passes IsXMLConfigFileName, while ".cfg" is
    // written as the binary kind.
    ASSERT_EQ(w->SaveConfigurationTo(path), kNoErr);
    BaseStation back;
    ASSERT_EQ(ImportConfigurationFile(fw::ToU16(path), back, true), kNoErr);
    EXPECT_EQ(back.syNm, "Caf\u00e9 <&> Base");
    // A ".baseconfig" file never carries the admin password.
    if (IsXMLConfigFileName(fw::ToU16(path))) back.syPW = w->Edited().syPW;
    std::vector<PropertyCode> differences;
    ASSERT_EQ(back.CompareSettings(w->Edited(), &differences), kNoErr);
    // Only properties that are not transferable may differ, plus the three codes excluded here.
    for (PropertyCode code : differences)
      EXPECT_FALSE(IsTransferableProperty(back, code) && code != FourCC("ctim") && code != FourCC("VAU ") &&
                   code != FourCC("Prof"))
          << PropertyCodeText(code);
  }
  // Saving stamps the file, not the window's record: nothing to discard.
  EXPECT_EQ(w->Edited().ctim, record.ctim);
  // A place that cannot be written says so.
  std::vector<std::wstring> shown =
      MessagesOf([&] { w->SaveConfigurationTo(TempFile(L"no-such-folder\\x.baseconfig")); }, IDOK);
  EXPECT_EQ(shown, Texts({IDS_CONFIG_WRITE_FAILED}));
}

TEST_F(ConfigCommands, OpenReadsBothKindsAndRefusesAMalformedFile) {
  BaseStation source = StationRecord();
  source.syNm = "From a file";
  // Saved from a station behind a router: a station read so would be asked
  // whether the router should share the addresses; a file never is.
  source.waRO = 1;
  source.raNA = 1;
  const std::wstring xml = TempFile(L"open.baseconfig"), binary = TempFile(L"open.cfg");
  ASSERT_EQ(ExportConfigurationFile(fw::ToU16(xml), source), kNoErr);
  ASSERT_EQ(ExportConfigurationFile(fw::ToU16(binary), source), kNoErr);
  const std::wstring bad = TempFile(L"bad.baseconfig");
  // Only an unterminated opening tag, so reading the file fails.
  WriteBytes(bad, {'<', 'p', 'l', 'i', 's', 't', '>'});

  ChooserWindow chooser;
  for (const std::wstring& path : {xml, binary}) {
    SCOPED_TRACE(fw::WideToUtf8(path));
    std::vector<std::wstring> shown =
        MessagesOf([&] { EXPECT_EQ(chooser->OpenFileFromCommandLine(path.c_str()), kNoErr); }, IDOK);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(chooser->GetOpenWindowCount(), 1);
    HWND window = GetForegroundWindow();
    // FromHandlePermanent returns the object attached to the window; dynamic_cast then fails with
    // nullptr unless it is a ConfigDialog.
    ConfigDialog* dialog = dynamic_cast<ConfigDialog*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Edited().syNm, "From a file");
    // A file is no station: nothing to update. The summary shows the
    // software version the file was saved with.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK)));
    EXPECT_EQ(Text(GetDlgItem(dialog->GetPage(kConfigPageSummary)->m_hWnd, IDC_SUM_FIRMWARE)), L"6.2");
    // The same file again, by another spelling of its name: the window that
    // has it comes forward, with what was typed into it.
    HWND name = GetDlgItem(dialog->GetPage(kConfigPageVentora)->m_hWnd, IDC_VP_NAME);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Typed"));
    ShowWindow(window, SW_MINIMIZE);
    SetForegroundWindow(chooser.hwnd);
    // Another spelling of the same file: "\.\" is inserted before the name and everything is
    // upper-cased, so "C:\Temp\open.cfg" becomes "C:\TEMP\.\OPEN.CFG". The chooser must still find
    // the window that already has this file.
    const size_t slash = path.rfind(L'\\');
    std::wstring again = path.substr(0, slash) + L"\\.\\" + path.substr(slash + 1);
    for (wchar_t& c : again) c = static_cast<wchar_t>(towupper(c));
    // The window already open is restored from minimized and brought forward, with no second
    // window and no reload, so the typed text stays.
    shown = MessagesOf([&] { EXPECT_EQ(chooser->OpenFileFromCommandLine(again.c_str()), kNoErr); }, IDOK);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(chooser->GetOpenWindowCount(), 1);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(Text(name), L"Typed");
    DestroyWindow(window);
    // The open-window count drops to 0 only once the destroy's pending messages have been handled.
    PumpPending();
    EXPECT_EQ(chooser->GetOpenWindowCount(), 0);
  }
  std::vector<std::wstring> shown =
      MessagesOf([&] { EXPECT_NE(chooser->OpenFileFromCommandLine(bad.c_str()), kNoErr); }, IDOK);
  EXPECT_EQ(shown, Texts({IDS_CONFIG_READ_FAILED}));
  EXPECT_EQ(chooser->GetOpenWindowCount(), 0);
}

void Type(std::initializer_list<BYTE> keys) {
  // All keys are pressed in order, then released in reverse: {VK_CONTROL, 'O'} gives Ctrl down, O
  // down, O up, Ctrl up. The keys go to the foreground window, which is why the chooser is brought
  // forward and given focus first.
  for (BYTE k : keys) keybd_event(k, 0, 0, 0);
  for (auto it = keys.end(); it != keys.begin();) keybd_event(*--it, 0, KEYEVENTF_KEYUP, 0);
}

TEST_F(ConfigCommands, ANewConfigurationCanBeSavedButNotSent) {
  ChooserWindow chooser;
  // The chooser is made the main window for this test, and the role is cleared at the end so that
  // later tests start without one.
  App().SetMainWnd(chooser.get());
  SetForegroundWindow(chooser.hwnd);
  SetFocus(chooser.list);
  PumpPending();
  // Ctrl+O asks for a file; a cancel there says nothing.
  bool asked = false;
  std::vector<std::wstring> messages;
  // Typing Ctrl+O opens the file dialog, so this side waits up to 10 s for the watcher to find it.
  // Cancelling it must be followed by no message within 500 ms.
  Acting([&] { Type({VK_CONTROL, 'O'}); PumpUntil([&] { return asked; }, 10000); },
         [&](DWORD thread) {
           HWND file = FindDialog(thread, chooser.hwnd, IsFileDialog);
           if (file == nullptr) return;
           asked = true;
           Press(file, IDCANCEL);
           messages = TakeMessages(thread, chooser.hwnd, IDOK, 500);
         });
  EXPECT_TRUE(asked);
  EXPECT_TRUE(messages.empty());
  // Ctrl+N: a new configuration.
  Type({VK_CONTROL, 'N'});
  // Ctrl+N opens a window for a new configuration; this waits up to 5 s for it.
  PumpUntil([&] { return chooser->GetOpenWindowCount() == 1; }, 5000);
  ASSERT_EQ(chooser->GetOpenWindowCount(), 1);
  HWND window = GetForegroundWindow();
  ConfigDialog* dialog = dynamic_cast<ConfigDialog*>(CWnd::FromHandlePermanent(window));
  ASSERT_NE(dialog, nullptr);
  // An unnamed configuration has the untitled caption, and Update is off because there is no
  // station to send to.
  EXPECT_EQ(Text(window), Res(IDS_CONFIG_TITLE_UNNAMED));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  DestroyWindow(window);
  PumpPending();
  App().SetMainWnd(nullptr);
}

// A binary file whose last entry runs past the body: the entries before it
// are read before the fault is found.
std::vector<uint8_t> FileFailingPartWay(BaseStation source) {
  std::vector<uint8_t> bytes;
  // The record's binary export is taken, and the 12 appended bytes become an entry beginning with
  // the code 'zzzz'.
  EXPECT_EQ(source.ExportConfigFile(bytes), kNoErr);
  std::vector<uint8_t> extra = {'z', 'z', 'z', 'z', 0, 0, 0, 0, 0, 0, 0x10, 0};
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  // put32 and get32 write and read big-endian 32-bit words: put32(at, 0x01020304) stores 01 02 03
  // 04.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  auto get32 = [&](size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
  };
  // The header words are rewritten so that the file passes its outer checks and fails only on the
  // last entry: the word at 28 becomes the length past the first 128 bytes, and the word at 32 is
  // raised by one.
  put32(28, static_cast<uint32_t>(bytes.size() - 128));
  put32(32, get32(32) + 1);
  // The body checksum is stored first because its slot lies inside the first 128 bytes. The
  // header's own slot is then zeroed before the header checksum is computed over those bytes and
  // written into it.
  put32(24, Adler32Blocked(1, 5000, bytes.data() + 128, bytes.size() - 128));
  put32(20, 0);
  put32(20, Adler32Blocked(1, 5000, bytes.data(), 128));
  return bytes;
}

TEST_F(ConfigCommands, ImportSettingsChangesNothingUnlessTheWholeFileIsRead) {
  BaseStation record = StationRecord();
  // A set station address, so the last check can show the import kept this station's identity.
  record.raMA = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x03};
  ConfigWindow w(&record);
  w.SetItem(kConfigPageVentora, IDC_VP_LOCATION, L"Typed, not saved");
  // Saved from this same station when it had another name and location.
  BaseStation other = record;
  other.syNm = "Imported";
  other.syLo = "Elsewhere";
  const std::wstring failing = TempFile(L"part-way.cfg");
  WriteBytes(failing, FileFailingPartWay(other));
  // A file that fails part way changes nothing: the entries read before the fault are not applied,
  // and the pages are not reloaded, so even the unsaved typed location stays.
  std::vector<std::wstring> shown = MessagesOf([&] { EXPECT_NE(w->ImportSettingsFrom(failing), kNoErr); }, IDOK);
  EXPECT_EQ(shown, Texts({IDS_CONFIG_READ_FAILED}));
  EXPECT_EQ(w->Edited().syNm, "Garden Station");
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Garden Station");
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_LOCATION), L"Typed, not saved");

  const std::wstring good = TempFile(L"import.baseconfig");
  ASSERT_EQ(ExportConfigurationFile(fw::ToU16(good), other), kNoErr);
  // A good import shows no message and replaces the name and location, including the location that
  // was typed but not saved.
  EXPECT_TRUE(MessagesOf([&] { EXPECT_EQ(w->ImportSettingsFrom(good), kNoErr); }, IDOK).empty());
  EXPECT_EQ(w->Edited().syNm, "Imported");
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Imported");
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_LOCATION), L"Elsewhere");
  // The station's own identity stays: it is still this station's window.
  EXPECT_EQ(w->Edited().JoinedAddressText(), record.JoinedAddressText());
}

// A value from a file that the window would refuse if the user typed it is
// refused on Update as a typed one, naming the field, with the keyboard on
// it and nothing written: a channel the station's list lacks, a lease under
// ten minutes, a network name too long; in a dialog of the Ventora tab, a
// group key timeout, a WPA Enterprise server's port, a WEP key, with the
// keyboard on the button that opens the dialog. A value the station itself
// holds, however odd, is never refused: untouched, or brought back by a
// file.
TEST_F(ConfigCommands, ValuesFromAFileAreCheckedAsTypedOnesUnlessTheStationHoldsThem) {
  // Channel 14 of a list of 1 to 11, addresses handed out for two minutes,
  // WPA's group key renewed every 599 seconds.
  BaseStation record = StationRecord();
  // The station already holds odd values: channel 14 outside its list of 1 to 11, a lease of 120
  // and a group key timeout of 599. Since the station holds them, none of them may be refused.
  record.raCh = 14;
  record.dhLe = 120;
  record.raKT = 599;
  record.feat.push_back(FourCC("WPA-"));
  // The exact text shown for the channel 999 case.
  const std::wstring channel999 =
      L"The channel, 999, is not one this base station offers. Choose one of the channels it offers and try again.";
  const struct {
    const char* name;
    std::function<void(BaseStation&)> file;  // nullptr: nothing imported
    // said lists the messages expected; an empty list means the pages are valid. tab and focus
    // give where a refusal must put the keyboard.
    std::vector<std::wstring> said;
    ConfigPageSlot tab;
    int focus;
  } cases[] = {
      {"untouched", nullptr, {}, kConfigPageSummary, 0},
      {"the station's own odd values", [](BaseStation& r) { r.syCt = "From the file"; }, {}, kConfigPageSummary, 0},
      {"a channel no station has", [](BaseStation& r) { r.raCh = 999; }, {channel999}, kConfigPageVentora,
       IDC_VP_CHANNEL},
      {"the first channel past the list, the station's own being odd too", [](BaseStation& r) { r.raCh = 12; },
       {L"The channel, 12, is not one this base station offers. Choose one of the channels it offers and try "
        L"again."},
       kConfigPageVentora, IDC_VP_CHANNEL},
      {"the last channel of the list", [](BaseStation& r) { r.raCh = 11; }, {}, kConfigPageSummary, 0},
      {"another short lease", [](BaseStation& r) { r.dhLe = 599; }, {Res(IDS_LEASE_TOO_SHORT)}, kConfigPageNetwork,
       IDC_NET_LEASE},
      {"a network name of 33 bytes", [](BaseStation& r) { r.raNm = std::string(33, 'n'); },
       {Res(IDS_NETWORK_NAME_INVALID)}, kConfigPageVentora, IDC_VP_NETWORK_NAME},
      {"another short group key timeout", [](BaseStation& r) { r.raKT = 540; },
       {Res(IDS_GROUP_KEY_TIMEOUT_INVALID)}, kConfigPageVentora, IDC_VP_SECURITY},
      {"a group key timeout of ten minutes", [](BaseStation& r) { r.raKT = 600; }, {}, kConfigPageSummary, 0},
      {"WPA Enterprise with its server on port 65536",
       [](BaseStation& r) {
         r.raEA = 1;
         r.raI1 = 0x0A000109;
         // Port 65536 is one past the largest 16-bit port and is refused; the next case, 65535,
         // passes.
         r.raAu = 65536;
       },
       {Res(IDS_RADIUS_PORT_INVALID)}, kConfigPageVentora, IDC_VP_SECURITY},
      {"WPA Enterprise with its server on port 65535",
       [](BaseStation& r) {
         r.raEA = 1;
         r.raI1 = 0x0A000109;
         r.raAu = 65535;
       },
       {}, kConfigPageSummary, 0},
      {"128-bit WEP with a key of 5 bytes", [](BaseStation& r) { r.SetWepKey({1, 2, 3, 4, 5}, 2); },
       {Res(IDS_WEP_PASSWORD_INVALID)}, kConfigPageVentora, IDC_VP_SECURITY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens a fresh window and starts on the Summary page, so a refusal's switch to
    // another page can be seen.
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    w->Sheet().SetActivePage(w.Page(kConfigPageSummary));
    if (c.file != nullptr) {
      BaseStation saved = record;
      c.file(saved);
      const std::wstring path = TempFile(L"checked.baseconfig");
      // The changed copy of the record is exported and imported. The import itself must be silent,
      // because the checks happen only on validation.
      ASSERT_EQ(ExportConfigurationFile(fw::ToU16(path), saved), kNoErr);
      EXPECT_EQ(MessagesOf([&] { EXPECT_EQ(w->ImportSettingsFrom(path), kNoErr); }, IDOK), std::vector<std::wstring>{});
    }
    const BaseStation before = w->Edited();
    BOOL valid = FALSE;
    EXPECT_EQ(MessagesOf([&] { valid = w->ValidatePages(); }, IDOK), c.said);
    // Validation passes exactly when no message is expected.
    EXPECT_EQ(valid != FALSE, c.said.empty());
    if (c.said.empty()) {
      if (c.file == nullptr) {
        // With nothing imported, saving the pages must write no change: the odd values the station
        // holds go back untouched.
        EXPECT_EQ(SavedChanges(w), std::vector<std::string>{});
      }
      continue;
    }
    EXPECT_EQ(w->Sheet().GetActivePage(), w.Page(c.tab));
    HWND focused = GetFocus();
    // The keyboard may be on the field itself or inside it, since some controls have child
    // windows.
    EXPECT_TRUE(focused == w.Item(c.tab, c.focus) || IsChild(w.Item(c.tab, c.focus), focused));
    // A refusal leaves the edited record as it was before validation.
    EXPECT_EQ(w->Edited().CompareSettings(before, nullptr), kNoErr);
  }
}

// A dialog's value that Update refused is put right in the dialog: a group
// key timeout the field cannot show gives way to the hour it shows, and a
// server's port the station does not hold is refused there too, with the
// port on show, until the user types another.
TEST_F(ConfigCommands, ADialogsValueRefusedFromAFileIsPutRightInTheDialog) {
  BaseStation record = StationRecord();
  record.feat.push_back(FourCC("WPA-"));
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  BaseStation saved = record;
  saved.raKT = 540;
  saved.raEA = 1;
  saved.raI1 = 0x0A000109;
  saved.raAu = 65536;
  const std::wstring path = TempFile(L"dialog.baseconfig");
  ASSERT_EQ(ExportConfigurationFile(fw::ToU16(path), saved), kNoErr);
  // Both refused values come in through the file, and the import says nothing; the group key
  // timeout is the one reported first.
  EXPECT_EQ(MessagesOf([&] { EXPECT_EQ(w->ImportSettingsFrom(path), kNoErr); }, IDOK), std::vector<std::wstring>{});
  EXPECT_EQ(MessagesOf([&] { EXPECT_FALSE(w->ValidatePages()); }, IDOK), Texts({IDS_GROUP_KEY_TIMEOUT_INVALID}));
  EXPECT_EQ(GetFocus(), w.Item(kConfigPageVentora, IDC_VP_SECURITY));

  std::wstring timeout, port;
  std::vector<std::wstring> said;
  bool closed = false;
  // Clicking the security button opens its dialog. That dialog shows "60" for the timeout, because
  // 540 seconds cannot be shown, and shows the port 65536 unchanged.
  Command(w.PageWindow(kConfigPageVentora), IDC_VP_SECURITY, [&](DWORD thread) {
    HWND d = FindDialog(thread, nullptr, WithControl(IDC_SEC_GROUP_TIMEOUT));
    ASSERT_NE(d, nullptr);
    timeout = Text(GetDlgItem(d, IDC_SEC_GROUP_TIMEOUT));
    port = Text(GetDlgItem(d, IDC_SEC_RADIUS1_PORT));
    // The first OK is refused for the port, and the dialog stays open. After "1812" is typed, OK
    // closes it; if the dialog did not close, it is cancelled so the test can finish.
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    said = TakeMessages(thread, d, IDOK);
    TypeText(d, IDC_SEC_RADIUS1_PORT, L"1812");
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    closed = guitest::WaitUntilGone(d);
    if (!closed) Press(d, IDCANCEL);
  });
  EXPECT_EQ(timeout, L"60");
  EXPECT_EQ(port, L"65536");
  EXPECT_EQ(said, Texts({IDS_RADIUS_PORT_INVALID}));
  EXPECT_TRUE(closed);
  EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w->ValidatePages()); }, IDOK), std::vector<std::wstring>{});
  // The 60 shown in the field is stored as 60 × 60 = 3600, and the typed port is kept.
  EXPECT_EQ(w->Edited().raKT, 3600u);
  EXPECT_EQ(w->Edited().raAu, 1812u);
  EXPECT_EQ(w->Edited().raEA, 1);
}

TEST_F(ConfigCommands, TheConfigurationPathIsReadWholeHoweverItWasStored) {
  HKEY key = nullptr;
  // The key is created with write access only; reads go through ReadConfigurationPath.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, ConfigDialog::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::wstring expected;
  } cases[] = {
      {"terminated", {'C', 0, ':', 0, '\\', 0, 'a', 0, 0, 0}, L"C:\\a"},
      {"no terminator", {'C', 0, ':', 0, '\\', 0, 'b', 0}, L"C:\\b"},
      {"an odd length", {'C', 0, ':', 0, '\\', 0, 'c', 0, 'x'}, L"C:\\c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegSetValueExW(key, ConfigDialog::kConfigurationPathValue, 0, REG_SZ, c.bytes.data(),
                   static_cast<DWORD>(c.bytes.size()));
    std::wstring read;
    ASSERT_TRUE(ConfigDialog::ReadConfigurationPath(read));
    EXPECT_EQ(read, c.expected);
  }
  // A path of MAX_PATH characters, stored without its terminator.
  std::wstring longest(260, L'p');
  RegSetValueExW(key, ConfigDialog::kConfigurationPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(longest.data()),
                 static_cast<DWORD>(longest.size() * sizeof(wchar_t)));
  std::wstring read;
  ASSERT_TRUE(ConfigDialog::ReadConfigurationPath(read));
  EXPECT_EQ(read, longest);
  RegDeleteValueW(key, ConfigDialog::kConfigurationPathValue);
  // Once the value is deleted, the read reports failure.
  EXPECT_FALSE(ConfigDialog::ReadConfigurationPath(read));
  RegCloseKey(key);
}

// ---------------------------------------------------------------------------
// The chooser and its windows

TEST_F(ConfigCommands, ExitWithAnEditedWindowOpenAsksThenEndsBoth) {
  ChooserWindow chooser;
  App().SetMainWnd(chooser.get());
  BaseStation record = StationRecord();
  ConfigWindow w(&record);
  w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Edited");
  EXPECT_EQ(chooser->GetOpenWindowCount(), 1);
  // With an edited window open, Exit asks; cancelling leaves the chooser and the window alive.
  EXPECT_EQ(MessagesOf([&] { SendMessageW(chooser.hwnd, WM_COMMAND, ID_APP_EXIT, 0); }, IDCANCEL),
            Texts({IDS_ASK_QUIT_OPEN_WINDOWS}));
  EXPECT_TRUE(IsWindow(chooser.hwnd));
  EXPECT_TRUE(w.Alive());
  // The flag is reset so that only this Exit can set it.
  QuitSeen() = false;
  // Agreeing destroys both the chooser and the window and ends the program, which QuitSeen shows.
  EXPECT_EQ(MessagesOf([&] { SendMessageW(chooser.hwnd, WM_COMMAND, ID_APP_EXIT, 0); }, IDOK),
            Texts({IDS_ASK_QUIT_OPEN_WINDOWS}));
  EXPECT_FALSE(IsWindow(chooser.hwnd));
  EXPECT_FALSE(w.Alive());
  EXPECT_TRUE(QuitSeen());
  App().SetMainWnd(nullptr);
}

// Windows only looked at lose nothing, whichever way the program is left.
TEST_F(ConfigCommands, LeavingWithOnlyUntouchedWindowsOpenAsksNothing) {
  // Three ways of leaving, each sent to the chooser; each must close it and every window without a
  // question.
  const struct {
    const char* how;
    UINT message;
    WPARAM wParam;
  } ways[] = {{"Exit", WM_COMMAND, ID_APP_EXIT},
              {"Close Window", WM_COMMAND, ID_FILE_CLOSE_WINDOW},
              {"the close box", WM_SYSCOMMAND, SC_CLOSE}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ChooserWindow chooser;
    App().SetMainWnd(chooser.get());
    BaseStation record = StationRecord();
    // One window has every page activated once, to show that viewing pages is no edit; the other
    // is a new configuration opened with no record.
    ConfigWindow looked(&record);
    ConfigWindow fresh(nullptr);
    for (int i = 0; i < looked->Sheet().GetPageCount(); ++i) looked->Sheet().SetActivePage(i);
    PumpPending();
    EXPECT_EQ(MessagesOf([&] { SendMessageW(chooser.hwnd, way.message, way.wParam, 0); }, IDCANCEL),
              std::vector<std::wstring>{});
    EXPECT_FALSE(IsWindow(chooser.hwnd));
    EXPECT_FALSE(looked.Alive());
    EXPECT_FALSE(fresh.Alive());
    App().SetMainWnd(nullptr);
  }
}

TEST_F(ConfigCommands, WindowsTakeTheMainRoleAndGiveItBack) {
  QuitSeen() = false;
  ChooserWindow chooser;
  App().SetMainWnd(chooser.get());
  BaseStation record = StationRecord();
  {
    // An open window takes the main-window role from the chooser.
    ConfigWindow w(&record);
    EXPECT_EQ(App().GetMainWnd(), w.dialog);
    SendMessageW(w.hwnd, WM_CLOSE, 0, 0);
    PumpPending();
    EXPECT_FALSE(w.Alive());
  }
  // When the window closes, the role returns to the chooser, and no quit is posted because the
  // chooser is still open.
  EXPECT_EQ(App().GetMainWnd(), chooser.get());
  EXPECT_FALSE(QuitSeen());
  App().SetMainWnd(nullptr);
}

// A window whose pages refuse to save, counting its reloads.
class RefusingWindow : public ConfigDialog {
 public:
  // When refuse is set, SavePages reports failure without saving; reloads counts each ReloadPages
  // call before the usual reload runs.
  explicit RefusingWindow(const BaseStation* record) : ConfigDialog(nullptr, record) {}
  BOOL SavePages() override { return refuse ? FALSE : ConfigDialog::SavePages(); }
  void ReloadPages() override {
    ++reloads;
    ConfigDialog::ReloadPages();
  }
  bool refuse = false;
  int reloads = 0;
};

TEST_F(ConfigCommands, APageRefusingToSaveStopsTheReloadThatWouldLoseTypedText) {
  BaseStation record = StationRecord();
  // Created directly from IDD_CONFIG, so that this subclass is the window being tested.
  RefusingWindow* window = new RefusingWindow(&record);
  ASSERT_TRUE(window->Create(IDD_CONFIG));
  PumpPending();
  HWND hwnd = window->m_hWnd;
  ConfigPage* ventora = window->GetPage(kConfigPageVentora);
  SendMessageW(GetDlgItem(ventora->m_hWnd, IDC_VP_CONTACT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Typed"));
  const int reloads = window->reloads;
  window->refuse = true;
  // A change notice saves before it reloads. While saving is refused, there is no reload, and the
  // typed text stays in the field.
  ventora->NotifyConfigurationChanged();
  EXPECT_EQ(window->reloads, reloads);
  EXPECT_EQ(Text(GetDlgItem(ventora->m_hWnd, IDC_VP_CONTACT)), L"Typed");
  window->refuse = false;
  // Once saving is allowed, the notice saves the typed text into the record and then reloads
  // exactly once.
  ventora->NotifyConfigurationChanged();
  EXPECT_EQ(window->reloads, reloads + 1);
  EXPECT_EQ(window->Edited().syCt, "Typed");
  DestroyWindow(hwnd);
  PumpPending();
}

// A WDS remote whose main station the user took away cannot be saved.
// Every command that saves the pages says so and puts the keyboard on the
// field: Save As before it asks for a file name, the Summary tab (which is
// not shown), a save to a file (which is not written).
TEST_F(ConfigCommands, APageThatCannotBeSavedSaysWhyOnEveryCommandThatSaves) {
  BaseStation record = StationRecord();
  // A WDS remote whose main station is then cleared on the WDS tab. The field on the Internet tab
  // that shows the same value is saved first, so every refusal puts the keyboard there.
  record.raWM = 2;
  record.raWE = std::vector<uint8_t>(13, 0x42);
  record.raNA = 0;
  record.wdFl = 2 | 4;
  record.wdLs = {WdsPeer()};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPageWDS));
  PumpPending();
  TypeText(w.PageWindow(kConfigPageWDS), IDC_WDS_MAIN, L"");
  // The Internet tab's WDS link shows the same field and is saved first.
  HWND field = FindDescendant(w.PageWindow(kConfigPageInternet), IDC_WDSI_MAC);
  ASSERT_NE(field, nullptr);
  const auto atTheField = [&] {
    EXPECT_EQ(w->Sheet().GetActivePage(), w.Page(kConfigPageInternet));
    EXPECT_EQ(GetFocus(), field);
  };

  bool fileDialog = false;
  std::vector<std::wstring> said;
  // The message must come before any file dialog; if a file dialog appears instead, it is
  // cancelled so the test can end.
  Acting([&] { w->SaveConfigurationAs(); },
         [&](DWORD thread) {
           said = TakeMessages(thread, nullptr, IDOK, 2000, 300);
           // A file dialog would come instead of the message.
           if (HWND files = FindDialog(thread, nullptr, IsFileDialog, 300)) {
             fileDialog = true;
             Press(files, IDCANCEL);
           }
         });
  EXPECT_EQ(said, Texts({IDS_WDS_NO_MAIN}));
  EXPECT_FALSE(fileDialog);
  atTheField();

  w->Sheet().SetActivePage(w.Page(kConfigPageWDS));
  PumpPending();
  // Moving to page 0, Summary, saves the current page. The save is refused, and the sheet lands on
  // the Internet tab instead.
  EXPECT_EQ(MessagesOf([&] { w->Sheet().SetActivePage(0); }, IDOK), Texts({IDS_WDS_NO_MAIN}));
  atTheField();

  const std::wstring path = TempFile(L"refused.baseconfig");
  // The file is deleted first, so its absence afterwards proves that the refused save wrote
  // nothing.
  DeleteFileW(path.c_str());
  StatusCode status = kNoErr;
  EXPECT_EQ(MessagesOf([&] { status = w->SaveConfigurationTo(path); }, IDOK), Texts({IDS_WDS_NO_MAIN}));
  EXPECT_NE(status, kNoErr);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  atTheField();

  // Named again, it saves.
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"02:00:00:00:00:01"));
  EXPECT_EQ(w->SaveConfigurationTo(path), kNoErr);
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
