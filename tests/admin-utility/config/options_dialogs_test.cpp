// The network security, reset-options and SNMP-entry dialogs and the
// base-station options dialog, each driven as a user would from a driver
// thread: what a choice stores in the record on OK, what each refusal says
// (with the record left as it was), and that Cancel changes nothing. Also
// the SNMP and event-log pages over files written by hand.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "admin-utility/app/BaseStationOptionsDialog.h"
#include "admin-utility/app/EventsPage.h"
#include "admin-utility/app/ResetOptionsDialog.h"
#include "admin-utility/app/SNMPIPAccessDialog.h"
#include "admin-utility/app/SNMPPage.h"
#include "admin-utility/app/SecuritySettingsDialog.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/lib/PrinterEntries.h"
#include "framework/Dpi.h"

using namespace configtest;

namespace {

class OptionsDialogs : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so every dialog below opens in a process that
  // PrepareProcess has already set up.
  static void SetUpTestSuite() { PrepareProcess(); }
};

// One try of a modal dialog: `fill` works its controls (on the driver
// thread), then `button` is pressed; the messages that follow are answered
// with OK and collected; a dialog still open is cancelled.
struct Outcome {
  // Texts of the message boxes that appeared over the dialog after the press, in order; empty when
  // the dialog closed without asking anything.
  std::vector<std::wstring> messages;
  // True when the dialog was destroyed or hidden after the press and its messages; false means
  // Work pressed Cancel itself.
  bool closed = false;
};

// Acting runs `run`, the modal call, while the callback drives it from another thread. The dialog
// is found by a control only it has (`fieldOfDialog`), filled, and `button` is posted. The driver
// then waits for one of three results: the dialog goes away, a message box appears over it, or
// five seconds pass. A refusal therefore yields its texts with `closed` false, and an acceptance
// yields no texts with `closed` true.
Outcome Work(const std::function<void()>& run, int fieldOfDialog, const std::function<void(HWND)>& fill,
             int button = IDOK) {
  Outcome outcome;
  Acting(run, [&](DWORD thread) {
    HWND d = FindDialog(thread, nullptr, WithControl(fieldOfDialog));
    // If no dialog is found, `fill` never runs and the outcome stays empty and not closed. Tests
    // that expect messages or a closed dialog then fail instead of hanging here.
    if (d == nullptr) return;
    fill(d);
    // Posted rather than sent, so the driver thread does not block while the dialog's handler
    // shows a modal message box. A wParam of just the id has a high word of 0, which is
    // BN_CLICKED.
    PostMessageW(d, WM_COMMAND, button, 0);
    // The tick difference is unsigned, so the five-second limit still holds if GetTickCount wraps
    // during the wait.
    const DWORD start = GetTickCount();
    while (IsWindow(d) && IsWindowVisible(d) && FindDialog(thread, d, IsMessage, 0) == nullptr &&
           GetTickCount() - start < 5000)
      Sleep(10);
    // Taken only while the dialog still shows; each message is answered with IDOK and its text
    // collected.
    if (IsWindow(d) && IsWindowVisible(d)) outcome.messages = TakeMessages(thread, d, IDOK, 500, 300);
    // Read after the messages are answered, so a dialog that closes once its message is dismissed
    // counts as closed.
    outcome.closed = !IsWindow(d) || !IsWindowVisible(d);
    // A dialog left open is cancelled so that `run` returns and Acting can finish.
    if (!outcome.closed) Press(d, IDCANCEL);
  });
  return outcome;
}

// Loads each string resource in order, so an expected list of ids compares directly with
// Outcome::messages; an empty list gives an empty vector.
std::vector<std::wstring> Texts(std::vector<UINT> ids) {
  std::vector<std::wstring> texts;
  for (UINT id : ids) texts.push_back(Res(id));
  return texts;
}

// The controls of a dialog, worked from the driver thread with the
// notifications its handlers wait for.
void Choose(HWND d, int id, int row) { ChooseRow(d, id, row); }
void Type(HWND d, int id, const std::wstring& text) { TypeText(d, id, text); }
// The address packs the first field into the high byte, so 0x0A000005 is 10.0.0.5.
void Address(HWND d, int id, DWORD address) { SendMessageW(GetDlgItem(d, id), IPM_SETADDRESS, 0, address); }
bool Shown(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }
bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
// Gives -1 (CB_ERR) when no row is selected.
int Selected(HWND d, int id) { return static_cast<int>(SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0)); }
std::wstring Row(HWND d, int id, int row) {
  // Zeroed, so a failed CB_GETLBTEXT leaves an empty string rather than garbage.
  wchar_t text[128] = {};
  SendDlgItemMessageW(d, id, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text));
  return text;
}
// GetWindowRect gives screen coordinates; mapping both corners into `d` makes the result
// comparable with the client rectangle and with the scaled layout numbers.
RECT InClient(HWND d, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(d, id), &r);
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The baseline for the security tests: WPA and AES capable, raWM 4, a 32-byte key, a pass phrase
// and raKT 3600. That raKT shows in the timeout field as "60", so the field is in minutes and raKT
// in seconds.
BaseStation WpaStation() {
  BaseStation r = StationRecord();
  r.AddCapability(FourCC("WPA-"));
  r.AddCapability(FourCC("AES-"));
  r.raWM = 4;
  r.raWE = std::vector<uint8_t>(32, 0x5A);
  r.raCr = "correct horse";
  r.raKT = 3600;
  return r;
}

// ---- Network security ----

TEST_F(OptionsDialogs, SecurityChoicesStoreTheirSettings) {
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> prepare;
    bool wds;
    std::function<void(HWND)> fill;
    std::vector<UINT> messages;  // empty: accepted
    std::function<void(const BaseStation&)> check;
  } cases[] = {
      {"off clears the key", nullptr, false, [](HWND d) { Choose(d, IDC_SEC_SECURITY, kSecurityOff); }, {},
       [](const BaseStation& r) {
         // Off clears the key, the pass phrase and raEA, as well as the mode.
         EXPECT_EQ(r.raWM, 0u);
         EXPECT_TRUE(r.raWE.empty());
         EXPECT_TRUE(r.raCr.empty());
         EXPECT_EQ(r.raEA, 0);
       }},
      {"WPA2 only with a new timeout", nullptr, false,
       [](HWND d) {
         Choose(d, IDC_SEC_ENCRYPTION, kEncryptionWpa2);
         Type(d, IDC_SEC_GROUP_TIMEOUT, L"10");
       },
       {},
       [](const BaseStation& r) {
         // Mode 4 becomes 5 when only the encryption changes. The 10 typed minutes become 600
         // seconds, and the key and pass phrase are left as they were.
         EXPECT_EQ(r.raWM, 5u);
         EXPECT_EQ(r.raKT, 600u);
         EXPECT_EQ(r.raWE, std::vector<uint8_t>(32, 0x5A));
         EXPECT_EQ(r.raCr, "correct horse");
       }},
      {"the longest timeout", nullptr, false, [](HWND d) { Type(d, IDC_SEC_GROUP_TIMEOUT, L"9999999"); }, {},
       [](const BaseStation& r) { EXPECT_EQ(r.raKT, 599999940u); }},
      {"enterprise with a primary server", nullptr, false,
       [](HWND d) {
         Choose(d, IDC_SEC_SECURITY, kSecurityWpaEnterprise);
         Address(d, IDC_SEC_RADIUS1_ADDRESS, 0x0A000005);
         Type(d, IDC_SEC_RADIUS1_PORT, L"1645");
         Type(d, IDC_SEC_RADIUS1_SECRET, L"s3cret");
         Type(d, IDC_SEC_RADIUS2_PORT, L"not a port");  // no secondary secret: not checked
       },
       {},
       [](const BaseStation& r) {
         // raEA marks enterprise, and raWM stays 4 because the encryption is still both. The
         // secondary address and port stay 0 because no secondary secret was typed.
         EXPECT_EQ(r.raEA, 1);
         EXPECT_EQ(r.raWM, 4u);
         EXPECT_EQ(r.raI1, 0x0A000005u);
         EXPECT_EQ(r.raAu, 1645u);
         EXPECT_EQ(r.raSe, "s3cret");
         EXPECT_EQ(r.raI2, 0u);
         EXPECT_EQ(r.raU2, 0u);
       }},
      {"WPA in a WDS", nullptr, true, [](HWND) {}, {IDS_WDS_WITH_WPA}, nullptr},
      {"WEP without a WEP key", nullptr, false, [](HWND d) { Choose(d, IDC_SEC_SECURITY, kSecurityWep128); },
       {IDS_WEP_KEY_MISSING}, nullptr},
      {"WPA Personal without a key",
       [](BaseStation& r) {
         // The record starts as 40-bit WEP with a five-byte key, so choosing WPA Personal has no
         // WPA key to use.
         r.raWM = 1;
         r.raWE = {1, 2, 3, 4, 5};
       },
       false, [](HWND d) { Choose(d, IDC_SEC_SECURITY, kSecurityWpaPersonal); }, {IDS_WPA_KEY_MISSING}, nullptr},
      {"enterprise without a server", nullptr, false,
       [](HWND d) { Choose(d, IDC_SEC_SECURITY, kSecurityWpaEnterprise); }, {IDS_RADIUS_SERVER_MISSING}, nullptr},
      {"a timeout of 9 minutes", nullptr, false, [](HWND d) { Type(d, IDC_SEC_GROUP_TIMEOUT, L"9"); },
       {IDS_GROUP_KEY_TIMEOUT_INVALID}, nullptr},
      {"a timeout of 10000000 minutes", nullptr, false,
       [](HWND d) { Type(d, IDC_SEC_GROUP_TIMEOUT, L"10000000"); }, {IDS_GROUP_KEY_TIMEOUT_INVALID}, nullptr},
      {"a primary port of 0", nullptr, false, [](HWND d) { Type(d, IDC_SEC_RADIUS1_PORT, L"0"); },
       {IDS_RADIUS_PORT_INVALID}, nullptr},
      // A refusal late in the checks must not leave the earlier fields
      // stored: the record stays whole.
      {"a secondary secret with a bad port, after other edits", nullptr, false,
       [](HWND d) {
         Choose(d, IDC_SEC_SECURITY, kSecurityWpaEnterprise);
         Address(d, IDC_SEC_RADIUS1_ADDRESS, 0x0A000005);
         Type(d, IDC_SEC_GROUP_TIMEOUT, L"30");
         Type(d, IDC_SEC_RADIUS2_SECRET, L"other");
         Type(d, IDC_SEC_RADIUS2_PORT, L"70000");
       },
       {IDS_RADIUS_PORT_INVALID}, nullptr},
  };
  // Each case starts from a fresh record. The dialog must return TRUE exactly when no message was
  // shown, and after a refusal CompareSettings must find no difference from the copy taken before
  // the dialog ran.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = WpaStation();
    if (c.prepare) c.prepare(record);
    const BaseStation before = record;
    BOOL ok = FALSE;
    Outcome o = Work([&] { ok = SecuritySettingsDialog::Run(nullptr, record, c.wds); }, IDC_SEC_SECURITY, c.fill);
    EXPECT_EQ(o.messages, Texts(c.messages));
    EXPECT_EQ(ok != FALSE, c.messages.empty());
    if (c.check) c.check(record);
    // This is what makes the late-refusal case meaningful: the timeout and server typed before the
    // bad port must not have reached the record.
    if (!c.messages.empty()) { EXPECT_EQ(record.CompareSettings(before, nullptr), kNoErr); }
  }
  // Cancel after changes leaves the record as it was.
  BaseStation record = WpaStation();
  // Changes followed by Cancel must close the dialog and leave every setting equal.
  const BaseStation before = record;
  Outcome o = Work([&] { SecuritySettingsDialog::Run(nullptr, record, false); }, IDC_SEC_SECURITY,
                   [](HWND d) {
                     Choose(d, IDC_SEC_SECURITY, kSecurityOff);
                     Type(d, IDC_SEC_GROUP_TIMEOUT, L"20");
                   },
                   IDCANCEL);
  EXPECT_TRUE(o.closed);
  EXPECT_EQ(record.CompareSettings(before, nullptr), kNoErr);
}

TEST_F(OptionsDialogs, SecurityDialogOpensOnTheRecordsChoice) {
  struct Case {
    const char* what;
    std::function<void(BaseStation&)> prepare;
    int security;
    int encryption;
    bool encryptionEnabled;
    // Rows in the security list: 5 normally, 4 for a client station (raSt 1, no enterprise), 3
    // without the WPA capability.
    int securityRows;
    std::wstring timeout;
    UINT explanation;
    std::wstring wpaLabel;
  } cases[] = {
      {"WPA and WPA2", nullptr, kSecurityWpaPersonal, kEncryptionBoth, true, 5, L"60", IDS_ENCRYPTION_BOTH,
       Res(IDS_SECURITY_WPA2_PERSONAL)},
      {"WPA only relabels", [](BaseStation& r) { r.raWM = 3; }, kSecurityWpaPersonal, kEncryptionWpa, true, 5, L"60",
       IDS_ENCRYPTION_WPA_AES, Res(IDS_SECURITY_WPA_PERSONAL)},
      {"enterprise", [](BaseStation& r) { r.raEA = 1; r.raKT = 600; }, kSecurityWpaEnterprise, kEncryptionBoth, true, 5,
       L"10", IDS_ENCRYPTION_BOTH, Res(IDS_SECURITY_WPA2_PERSONAL)},
      {"a client station: no enterprise, timeout fixed",
       [](BaseStation& r) { r.raEA = 1; r.raSt = 1; r.raWM = 5; }, kSecurityWpaPersonal, kEncryptionBoth, false, 4,
       L"60", IDS_ENCRYPTION_BOTH, Res(IDS_SECURITY_WPA2_PERSONAL)},
      {"without AES", [](BaseStation& r) { r.RemoveCapability(FourCC("AES-")); r.raKT = 599; }, kSecurityWpaPersonal,
       kEncryptionWpa, false, 5, L"60", IDS_ENCRYPTION_WPA, Res(IDS_SECURITY_WPA_PERSONAL)},
      {"without WPA", [](BaseStation& r) { r.RemoveCapability(FourCC("WPA-")); }, kSecurityOff, kEncryptionBoth, true,
       3, L"60", IDS_ENCRYPTION_BOTH, L""},
      {"40-bit WEP", [](BaseStation& r) { r.raWM = 1; r.raWE = {1, 2, 3, 4, 5}; }, kSecurityWep40, kEncryptionBoth,
       true, 5, L"60", IDS_ENCRYPTION_BOTH, Res(IDS_SECURITY_WPA2_PERSONAL)},
      // A mode that no choice stands for shows as the summary names it.
      {"a mode of no choice", [](BaseStation& r) { r.raWM = 8; }, kSecurityWpaPersonal, kEncryptionBoth, true, 5,
       L"60", IDS_ENCRYPTION_BOTH, Res(IDS_SECURITY_WPA2_PERSONAL)},
      {"a mode of no choice, for enterprise", [](BaseStation& r) { r.raWM = 8; r.raEA = 1; }, kSecurityWpaEnterprise,
       kEncryptionBoth, true, 5, L"60", IDS_ENCRYPTION_BOTH, Res(IDS_SECURITY_WPA2_PERSONAL)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = WpaStation();
    if (c.prepare) c.prepare(record);
    // The -2 starting values differ from CB_ERR (-1), so a fill that never ran shows up as a
    // mismatch rather than as "no selection".
    int security = -2, encryption = -2, rows = 0;
    bool encryptionEnabled = false;
    std::wstring timeout, explanation, wpaLabel;
    Work([&] { SecuritySettingsDialog::Run(nullptr, record, false); }, IDC_SEC_SECURITY,
         [&](HWND d) {
           security = Selected(d, IDC_SEC_SECURITY);
           encryption = Selected(d, IDC_SEC_ENCRYPTION);
           encryptionEnabled = Enabled(d, IDC_SEC_ENCRYPTION);
           rows = static_cast<int>(SendDlgItemMessageW(d, IDC_SEC_SECURITY, CB_GETCOUNT, 0, 0));
           timeout = Text(GetDlgItem(d, IDC_SEC_GROUP_TIMEOUT));
           explanation = Text(GetDlgItem(d, IDC_SEC_EXPLANATION));
           // Row 3 is read only when it exists; with 3 rows wpaLabel stays empty, which is what
           // the "without WPA" case expects.
           if (rows > 3) wpaLabel = Row(d, IDC_SEC_SECURITY, 3);
         },
         IDCANCEL);
    EXPECT_EQ(security, c.security);
    EXPECT_EQ(encryption, c.encryption);
    EXPECT_EQ(encryptionEnabled, c.encryptionEnabled);
    EXPECT_EQ(rows, c.securityRows);
    EXPECT_EQ(timeout, c.timeout);
    EXPECT_EQ(explanation, Res(c.explanation));
    EXPECT_EQ(wpaLabel, c.wpaLabel);
  }
}

// OK without a change keeps the record's security as it is, values the
// dialog cannot show included (a mode of no choice with its key and pass
// phrase, WPA on a station whose list offers none, a timeout or port out of
// range); picking another choice then writes that choice.
TEST_F(OptionsDialogs, SecurityOkWithoutAChangeKeepsWhatTheDialogCannotShow) {
  // Each record holds something the dialog's controls cannot show. OK with nothing touched must
  // hand it back unchanged.
  const struct {
    const char* what;
    std::function<void(BaseStation&)> prepare;
  } records[] = {
      {"a mode of no choice", [](BaseStation& r) {
         r.raWM = 8;
         r.raWE = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
       }},
      {"a mode of no choice, for enterprise", [](BaseStation& r) {
         r.raWM = 8;
         r.raEA = 1;
         r.raI1 = 0x0A000009;
       }},
      {"WPA on a station without WPA", [](BaseStation& r) { r.RemoveCapability(FourCC("WPA-")); }},
      {"a timeout and ports out of range", [](BaseStation& r) {
         // 599 seconds is below the 600 that the 10-minute minimum gives, 0 is the port the first
         // test refuses, and 70000 exceeds the 16-bit port range. The secondary secret is set so
         // that the secondary port would otherwise be checked.
         r.raKT = 599;
         r.raAu = 0;
         r.raU2 = 70000;
         r.raS2 = "other";
       }},
      {"a client's timeout", [](BaseStation& r) { r.raSt = 1; r.raKT = 1800; }},
  };
  for (const auto& c : records) {
    SCOPED_TRACE(c.what);
    BaseStation record = WpaStation();
    c.prepare(record);
    const BaseStation before = record;
    BOOL ok = FALSE;
    Outcome o = Work([&] { ok = SecuritySettingsDialog::Run(nullptr, record, false); }, IDC_SEC_SECURITY, [](HWND) {});
    EXPECT_EQ(o.messages, std::vector<std::wstring>{});
    EXPECT_TRUE(ok);
    std::vector<PropertyCode> differences;
    EXPECT_EQ(record.CompareSettings(before, &differences), kNoErr);
    // Each differing property is reported by its code, so a failure names what OK overwrote.
    for (PropertyCode code : differences) ADD_FAILURE() << PropertyCodeText(code);
  }
  // From an unshowable mode, an explicit choice of Off still writes Off and clears the key and
  // pass phrase.
  BaseStation record = WpaStation();
  record.raWM = 8;
  Work([&] { SecuritySettingsDialog::Run(nullptr, record, false); }, IDC_SEC_SECURITY,
       [](HWND d) { Choose(d, IDC_SEC_SECURITY, kSecurityOff); });
  EXPECT_EQ(record.raWM, 0u);
  EXPECT_TRUE(record.raWE.empty());
  EXPECT_TRUE(record.raCr.empty());
}

TEST_F(OptionsDialogs, SecurityLayoutFollowsTheChoice) {
  BaseStation record = WpaStation();
  struct Seen {
    int height, buttonsY, keyY;
    bool wpa, radius, key;
    std::wstring keyText;
    std::wstring wpaLabel, enterpriseLabel;
  } seen[5];
  Work([&] { SecuritySettingsDialog::Run(nullptr, record, false); }, IDC_SEC_SECURITY,
       [&](HWND d) {
         // Choice 3 comes last so that the relabel step after the loop starts with WPA Personal
         // chosen; `seen` is indexed by choice value.
         for (int choice : {0, 1, 2, 4, 3}) {
           Choose(d, IDC_SEC_SECURITY, choice);
           Seen& s = seen[choice];
           RECT w;
           GetWindowRect(d, &w);
           // The outer window height, frame included, which the expected heights below compare
           // against.
           s.height = w.bottom - w.top;
           s.buttonsY = InClient(d, IDOK).top;
           EXPECT_EQ(InClient(d, IDCANCEL).top, s.buttonsY);
           s.keyY = InClient(d, IDC_SEC_KEY).top;
           s.wpa = Shown(d, IDC_SEC_ENCRYPTION) && Shown(d, IDC_SEC_GROUP_TIMEOUT) && Shown(d, IDC_SEC_EXPLANATION);
           s.radius = Shown(d, IDC_SEC_RADIUS1_ADDRESS) && Shown(d, IDC_SEC_RADIUS2_SECRET);
           s.key = Shown(d, IDC_SEC_KEY);
           s.keyText = Text(GetDlgItem(d, IDC_SEC_KEY));
           // The buttons stay inside the window at every size.
           RECT client;
           GetClientRect(d, &client);
           // Compared with the client rectangle of the current size, which changes with each
           // choice.
           EXPECT_LE(InClient(d, IDOK).bottom, client.bottom) << choice;
         }
         // Choosing "WPA Only" relabels the WPA choices, which stay chosen.
         Choose(d, IDC_SEC_ENCRYPTION, kEncryptionWpa);
         seen[3].wpaLabel = Row(d, IDC_SEC_SECURITY, 3);
         seen[3].enterpriseLabel = Row(d, IDC_SEC_SECURITY, 4);
         EXPECT_EQ(Selected(d, IDC_SEC_SECURITY), kSecurityWpaPersonal);
         EXPECT_EQ(Text(GetDlgItem(d, IDC_SEC_EXPLANATION)), Res(IDS_ENCRYPTION_WPA_AES));
       },
       IDCANCEL);
  const HWND screen = nullptr;
  // Expected positions are given at the unscaled size and scaled by fw::ScaleForDpi for the DPI
  // that fw::GetWindowDpi reports with no window, matching the screen the dialog opened on.
  auto px = [&](int v) { return fw::ScaleForDpi(v, fw::GetWindowDpi(screen)); };
  const int heights[] = {124, 148, 148, 245, 327};
  const int buttons[] = {60, 84, 84, 182, 264};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].height, px(heights[i]));
    EXPECT_EQ(seen[i].buttonsY, px(buttons[i]));
    // Encryption, timeout and explanation show for choices 3 and 4, both RADIUS servers only for
    // 4, and the key button for 1 to 3.
    EXPECT_EQ(seen[i].wpa, i >= 3);
    EXPECT_EQ(seen[i].radius, i == 4);
    EXPECT_EQ(seen[i].key, i >= 1 && i <= 3);
  }
  // The key button moves down for choice 3, where the WPA controls sit above it.
  EXPECT_EQ(seen[1].keyY, px(46));
  EXPECT_EQ(seen[3].keyY, px(148));
  EXPECT_EQ(seen[1].keyText, Res(IDS_SET_WEP_PASSWORD));
  EXPECT_EQ(seen[3].keyText, Res(IDS_CHANGE_PRESHARED_KEY));
  EXPECT_EQ(seen[3].wpaLabel, Res(IDS_SECURITY_WPA_PERSONAL));
  EXPECT_EQ(seen[3].enterpriseLabel, Res(IDS_SECURITY_WPA_ENTERPRISE));
}

TEST_F(OptionsDialogs, SecurityKeyButtonSetsTheKeyForTheChoice) {
  BaseStation record = WpaStation();
  std::wstring after;
  BOOL ok = FALSE;
  Acting([&] { ok = SecuritySettingsDialog::Run(nullptr, record, false); }, [&](DWORD thread) {
    HWND d = FindDialog(thread, nullptr, WithControl(IDC_SEC_SECURITY));
    ASSERT_NE(d, nullptr);
    Choose(d, IDC_SEC_SECURITY, kSecurityWep40);
    // Posted so that the driver can go on to find the key dialog, which opens modally over `d`.
    PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SEC_KEY, BN_CLICKED), 0);
    HWND key = FindDialog(thread, d, WithControl(IDC_NETWORK_KEY));
    ASSERT_NE(key, nullptr);
    Type(key, IDC_NETWORK_KEY, L"abcde");
    Type(key, IDC_NETWORK_KEY_VERIFY, L"abcde");
    Press(key, IDOK);
    // Gives the security dialog time to take the key dialog's result and relabel its button before
    // the label is read.
    Sleep(200);
    after = Text(GetDlgItem(d, IDC_SEC_KEY));
    Press(d, IDOK);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(after, Res(IDS_CHANGE_WEP_PASSWORD));
  EXPECT_EQ(record.raWM, 1u);
  // The key typed for 40-bit WEP is stored as its five ASCII bytes, and the pass phrase as the
  // same text inside double quotes.
  EXPECT_EQ(record.raWE, std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(record.raCr, "\"abcde\"");
}

TEST(SecurityKeyMode, FollowsBothLists) {
  // Off gives 0 whatever the encryption. WEP gives 1 or 2 by size. WPA gives 3 for WPA only, 4 for
  // both and 5 for WPA2, the same for Personal and Enterprise. With no encryption row selected
  // (-1) the result is 0.
  EXPECT_EQ(SecurityKeyModeFromControls(kSecurityOff, kEncryptionWpa), 0u);
  EXPECT_EQ(SecurityKeyModeFromControls(kSecurityWep40, 0), 1u);
  EXPECT_EQ(SecurityKeyModeFromControls(kSecurityWep128, 0), 2u);
  EXPECT_EQ(SecurityKeyModeFromControls(kSecurityWpaPersonal, kEncryptionBoth), 4u);
  EXPECT_EQ(SecurityKeyModeFromControls(kSecurityWpaEnterprise, kEncryptionWpa2), 5u);
  EXPECT_EQ(SecurityKeyModeFromControls(kSecurityWpaPersonal, kEncryptionWpa), 3u);
  EXPECT_EQ(SecurityKeyModeFromControls(kSecurityWpaPersonal, -1), 0u);
}

// ---- Reset options ----

BaseStation StationWithProfiles(int count) {
  BaseStation r = StationRecord();
  r.AddCapability(FourCC("Prof"));
  // The first addition makes the "untitled" profile of the present
  // settings too; profile 0 stays the current one.
  for (int i = 1; r.GetProfileCount() < count; ++i) {
    int32_t index = -1;
    EXPECT_EQ(r.AddProfileFromCurrentSettings(("extra " + std::to_string(i)).c_str(), &index), kNoErr);
  }
  // Profile 0 must still be current, so the tests below save into and reload the first profile.
  EXPECT_EQ(r.CurrentProfileIndex(), 0u);
  return r;
}

TEST_F(OptionsDialogs, ResetOptionsApplyTheChoice) {
  struct Case {
    const char* what;
    int profiles;
    int choice;
    std::function<void(const BaseStation& before, const BaseStation& after)> check;
  } cases[] = {
      {"re-load", 2, IDC_RO_RELOAD,
       [](const BaseStation&, const BaseStation& r) {
         // Reload brings back "Stored" from the saved profile without adding one.
         EXPECT_EQ(r.GetProfileCount(), 2);
         EXPECT_EQ(r.syNm, "Stored");
       }},
      {"replace", 2, IDC_RO_REPLACE,
       [](const BaseStation&, const BaseStation& r) {
         EXPECT_EQ(r.GetProfileCount(), 2);
         EXPECT_EQ(r.syNm, "Fresh");
         // A copy, because reselecting the profile from the store would otherwise change the
         // record under test; getting "Fresh" back proves Replace saved the present settings into
         // the profile.
         BaseStation again = r;
         EXPECT_EQ(again.SelectProfile(static_cast<int32_t>(again.CurrentProfileIndex()), true), kNoErr);
         EXPECT_EQ(again.syNm, "Fresh");
       }},
      {"add", 2, IDC_RO_ADD,
       [](const BaseStation&, const BaseStation& r) {
         // Add makes a third profile named as typed, makes it current and keeps the present
         // settings.
         EXPECT_EQ(r.GetProfileCount(), 3);
         std::string name;
         EXPECT_EQ(r.GetProfileName(static_cast<int32_t>(r.CurrentProfileIndex()), name), kNoErr);
         EXPECT_EQ(name, "Lab");
         EXPECT_EQ(r.syNm, "Fresh");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseStation record = StationWithProfiles(c.profiles);
    // "Stored" is saved into the current profile and "Fresh" left in the record, so each choice
    // can be told apart by syNm.
    record.syNm = "Stored";
    ASSERT_EQ(record.SaveCurrentProfile(), kNoErr);
    record.syNm = "Fresh";  // the factory settings the reset left
    const BaseStation before = record;
    std::wstring name;
    Outcome o = Work([&] { ResetOptionsDialog::Run(nullptr, record); }, IDC_RO_NAME, [&](HWND d) {
      name = Text(GetDlgItem(d, IDC_RO_NAME));
      EXPECT_FALSE(Enabled(d, IDC_RO_NAME));
      // Unchecking Reload and then checking the case's button reaches every choice by the same
      // clicks, Reload included.
      ClickCheck(d, IDC_RO_RELOAD, false);
      ClickCheck(d, c.choice, true);
      // The name field is enabled only while Add is chosen.
      EXPECT_EQ(Enabled(d, IDC_RO_NAME), c.choice == IDC_RO_ADD);
      if (c.choice == IDC_RO_ADD) Type(d, IDC_RO_NAME, L"Lab");
    });
    EXPECT_TRUE(o.closed);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(name, Res(IDS_RESET_PROFILE_NAME));
    c.check(before, record);
  }
}

TEST_F(OptionsDialogs, ResetOptionsAtTheProfileLimitOfferTwoChoices) {
  BaseStation record = StationWithProfiles(3);
  // maPr 3 equals the profile count, so the dialog must disable Add and the name field and explain
  // why.
  record.maPr = 3;
  const BaseStation before = record;
  std::wstring explanation;
  bool addEnabled = true, nameEnabled = true;
  Outcome o = Work([&] { ResetOptionsDialog::Run(nullptr, record); }, IDC_RO_NAME,
                   [&](HWND d) {
                     explanation = Text(GetDlgItem(d, IDC_RO_EXPLANATION));
                     addEnabled = Enabled(d, IDC_RO_ADD);
                     nameEnabled = Enabled(d, IDC_RO_NAME);
                     ClickCheck(d, IDC_RO_REPLACE, true);
                   },
                   IDCANCEL);
  EXPECT_EQ(explanation, Res(IDS_RESET_PROFILES_FULL));
  EXPECT_FALSE(addEnabled);
  EXPECT_FALSE(nameEnabled);
  // Replace was clicked and then cancelled, so neither the settings nor the profile count may
  // change.
  EXPECT_EQ(record.CompareSettings(before, nullptr), kNoErr);
  EXPECT_EQ(record.GetProfileCount(), 3);
}

// ---- SNMP access entry ----

TEST_F(OptionsDialogs, SnmpEntryNeedsAnAddress) {
  // Address 1 with access bits 0x10. Checking WAN alone must be refused with the invalid-fields
  // message, the dialog must return FALSE, and the entry must keep its address.
  SNMPAccessEntry entry{1, 0x10};
  BOOL ok = TRUE;
  Outcome o = Work([&] { ok = SNMPIPAccessDialog::Run(nullptr, entry); }, IDC_SNMP_ENTRY_ADDRESS,
                   [](HWND d) { ClickCheck(d, IDC_SNMP_ENTRY_WAN, true); });
  EXPECT_EQ(o.messages, Texts({IDS_FIELDS_INVALID}));
  EXPECT_FALSE(ok);
  EXPECT_EQ(entry.address, 1u);

  // Editing shows the entry and hands back the change, other bits kept.
  entry = {0xC0A80105, kSNMPAccessWAN | 0x10};
  std::wstring shown;
  o = Work([&] { ok = SNMPIPAccessDialog::Edit(nullptr, entry); }, IDC_SNMP_ENTRY_ADDRESS, [&](HWND d) {
    shown = Text(GetDlgItem(d, IDC_SNMP_ENTRY_ADDRESS));
    EXPECT_TRUE(SendDlgItemMessageW(d, IDC_SNMP_ENTRY_WAN, BM_GETCHECK, 0, 0) == BST_CHECKED);
    Address(d, IDC_SNMP_ENTRY_ADDRESS, 0x0A000001);
    ClickCheck(d, IDC_SNMP_ENTRY_WAN, false);
    ClickCheck(d, IDC_SNMP_ENTRY_LAN, true);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, L"192.168.1.5");
  EXPECT_EQ(entry.address, 0x0A000001u);
  EXPECT_EQ(entry.access, kSNMPAccessLAN | 0x10u);
}

}  // namespace
