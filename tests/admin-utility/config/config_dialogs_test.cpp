// The small dialogs of the configuration pages, each driven as a user would
// from a driver thread: what they refuse (a table of typed values and the
// message each gives) and what they hand back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "admin-utility/app/ChangePasswordDialog.h"
#include "admin-utility/app/EditAccessControlDialog.h"
#include "admin-utility/app/EditPortMappingDialog.h"
#include "admin-utility/app/EditStringDialog.h"
#include "admin-utility/app/InternetConnectionWarning.h"
#include "admin-utility/app/NetworkPasswordDialog.h"
#include "admin-utility/app/Preferences.h"
#include "admin-utility/app/PrivateAddressingDialog.h"
#include "basestation/core/NetworkKey.h"

using namespace configtest;

namespace {

// Fixture for the dialog tests; its suite setup runs once before any of them.
class ConfigDialogs : public ::testing::Test {
 protected:
  // PrepareProcess runs once for the whole suite, not before each test.
  static void SetUpTestSuite() { PrepareProcess(); }
};

// One try of a dialog: `fill` sets its fields, then OK; the messages that
// follow are answered and collected; a dialog still open is cancelled.
struct Outcome {
  // Texts of the message boxes, in the order they appeared, each already answered.
  std::vector<std::wstring> messages;
  // True when the dialog was destroyed or hidden after OK; it stays false when no dialog was found
  // at all.
  bool closedByOk = false;
  // Stays 0 whenever the dialog closed, which is why accepted cases expect field 0.
  int focused = 0;  // the control that has the keyboard after a refusal
};

// Acting runs `run` and hands the second lambda that thread's ID. The dialog is found by a control
// it contains, so `fieldOfDialog` picks which dialog. If none turns up, the outcome stays empty:
// no messages, not closed, focus 0.
Outcome Try(const std::function<void()>& run, int fieldOfDialog, const std::function<void(HWND)>& fill) {
  Outcome outcome;
  Acting(run, [&](DWORD thread) {
    HWND d = FindDialog(thread, nullptr, WithControl(fieldOfDialog));
    if (d == nullptr) return;
    fill(d);
    // OK is posted, not sent, so the driver is not blocked while the dialog's OK handler shows a
    // modal message box.
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    // Either the dialog closes or it says why it does not.
    const DWORD start = GetTickCount();
    // Polls every 10 ms for up to five seconds, until the dialog closes or hides or a message box
    // owned by it appears. The unsigned tick difference still works if GetTickCount wraps.
    while (IsWindow(d) && IsWindowVisible(d) && FindDialog(thread, d, IsMessage, 0) == nullptr &&
           GetTickCount() - start < 5000)
      Sleep(10);
    // Only a dialog still showing can have refused, so only then are the following message boxes
    // gathered, each answered with IDOK.
    if (IsWindow(d) && IsWindowVisible(d)) outcome.messages = TakeMessages(thread, d, IDOK, 500, 300);
    outcome.closedByOk = !IsWindow(d) || !IsWindowVisible(d);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // Focus is read only after a refusal, from the dialog thread's GUI state, since the driver
    // thread has no focus of its own.
    if (!outcome.closedByOk && GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr) {
      HWND control = info.hwndFocus;
      // Focus in an editable combo box sits in its inner edit, whose parent is the combo; one step
      // up gives the ID the cases name, such as the public-port combo.
      if (GetParent(control) != d) control = GetParent(control);  // the edit of a combo box
      outcome.focused = GetDlgCtrlID(control);
    }
    // Cancelling lets the dialog's Run return, so Acting can finish and the next case starts
    // clean.
    if (!outcome.closedByOk) Press(d, IDCANCEL);
  });
  return outcome;
}

// WM_SETTEXT goes to the control on the dialog's thread; an edit with a length limit cuts the
// text, which the 40-to-31 check below relies on.
void Set(HWND d, int id, const std::wstring& text) {
  SendMessageW(GetDlgItem(d, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Maps resource IDs to their strings; an empty list gives an empty vector, the same as "no
// messages".
std::vector<std::wstring> Texts(std::vector<UINT> ids) {
  std::vector<std::wstring> texts;
  for (UINT id : ids) texts.push_back(Res(id));
  return texts;
}

// Matching texts are accepted. A difference in letter case alone is refused, and an empty pair is
// refused unless the first Run argument allows it.
TEST_F(ConfigDialogs, ChangePasswordWantsTheSameTextTwice) {
  struct Case {
    const wchar_t* password;
    const wchar_t* confirmation;
    BOOL emptyAllowed;
    std::vector<UINT> messages;
  } cases[] = {
      {L"open sesame", L"open sesame", FALSE, {}},
      {L"open sesame", L"open Sesame", FALSE, {IDS_PASSWORDS_DIFFER}},
      {L"", L"", FALSE, {IDS_PASSWORDS_DIFFER}},
      {L"", L"", TRUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fw::WideToUtf8(c.password) + "/" + fw::WideToUtf8(c.confirmation));
    // The sentinel shows that a refused try leaves the caller's string unwritten, even though the
    // dialog ends by Cancel.
    std::string result = "untouched";
    BOOL ok = FALSE;
    // 31 is the constructor argument the length check at the end of this test measures.
    Outcome o = Try([&] { ok = ChangePasswordDialog(nullptr, 31, 0).Run(c.emptyAllowed, result); }, IDC_NEW_PASSWORD,
                    [&](HWND d) {
                      Set(d, IDC_NEW_PASSWORD, c.password);
                      Set(d, IDC_CONFIRM_PASSWORD, c.confirmation);
                    });
    EXPECT_EQ(o.messages, Texts(c.messages));
    // Run reports success exactly when no message was shown.
    EXPECT_EQ(ok != FALSE, c.messages.empty());
    EXPECT_EQ(result, c.messages.empty() ? fw::WideToUtf8(c.password) : std::string("untouched"));
  }
  // The fields take no more than the session can carry.
  std::wstring kept;
  // 40 characters go in and only 31 stay, so the limit is on the field itself, not a check at OK.
  Try([&] {
    std::string out;
    ChangePasswordDialog(nullptr, 31, 0).Run(FALSE, out);
  }, IDC_NEW_PASSWORD, [&](HWND d) {
    Set(d, IDC_NEW_PASSWORD, std::wstring(40, L'p'));
    kept = Text(GetDlgItem(d, IDC_NEW_PASSWORD));
  });
  EXPECT_EQ(kept.size(), 31u);
}

// Expected lengths by kind: kind 1 takes 5 text or 10 hex characters (5 bytes); kind 2 takes 13 or
// 26 (13 bytes); kind 4 takes 8 to 63 text characters or exactly 64 hex (32 bytes).
TEST_F(ConfigDialogs, NetworkPasswordChecksTheKeyForItsKind) {
  BaseStation record = StationRecord();
  record.raNm = "Ventora Net";
  std::vector<uint8_t> wpa;
  // The expected bytes for a passphrase come from the same parser with the record's network name,
  // so the dialog must use raNm.
  ASSERT_EQ(ParseWpaKeyText("password", "Ventora Net", wpa), kNoErr);
  // A hex WPA key comes back as its bare hex text, unlike WEP hex, which gets a "$" prefix, and
  // WEP text, which gets quotes.
  const std::string hex64(64, 'a');
  struct Case {
    uint32_t kind;
    int format;  // 0 plain text, 1 hex
    std::wstring key;
    std::wstring verify;
    UINT message;  // 0: accepted
    // Empty means only the length is checked, as for the 63-character passphrase.
    std::vector<uint8_t> bytes;
    std::string keyText;
  } cases[] = {
      {1, 0, L"abcde", L"abcde", 0, {'a', 'b', 'c', 'd', 'e'}, "\"abcde\""},
      {1, 0, L"abcd", L"abcd", IDS_WEP_PASSWORD_INVALID, {}, ""},
      {1, 1, L"0102030405", L"0102030405", 0, {1, 2, 3, 4, 5}, "$0102030405"},
      {1, 1, L"01020304", L"01020304", IDS_WEP_PASSWORD_INVALID, {}, ""},
      {1, 1, L"zz02030405", L"zz02030405", IDS_WEP_PASSWORD_INVALID, {}, ""},
      {2, 0, L"thirteen char", L"thirteen char", 0,
       {'t', 'h', 'i', 'r', 't', 'e', 'e', 'n', ' ', 'c', 'h', 'a', 'r'}, "\"thirteen char\""},
      {2, 0, L"abcde", L"abcde", IDS_WEP_PASSWORD_INVALID, {}, ""},
      {2, 1, L"000102030405060708090a0b0c", L"000102030405060708090a0b0c", 0,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "$000102030405060708090a0b0c"},
      {4, 0, L"password", L"password", 0, wpa, "password"},
      {4, 0, L"passwor", L"passwor", IDS_WPA_KEY_INVALID, {}, ""},
      {4, 0, std::wstring(63, L'x'), std::wstring(63, L'x'), 0, {}, std::string(63, 'x')},
      {4, 0, std::wstring(64, L'a'), std::wstring(64, L'a'), IDS_WPA_KEY_INVALID, {}, ""},
      {4, 1, std::wstring(64, L'a'), std::wstring(64, L'a'), 0, std::vector<uint8_t>(32, 0xAA), hex64},
      {4, 1, std::wstring(63, L'a'), std::wstring(63, L'a'), IDS_WPA_KEY_INVALID, {}, ""},
      {4, 1, std::wstring(64, L'g'), std::wstring(64, L'g'), IDS_WPA_KEY_INVALID, {}, ""},
      {1, 0, L"abcde", L"abcdf", IDS_PASSWORDS_DIFFER, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.format) + " " + fw::WideToUtf8(c.key));
    std::vector<uint8_t> bytes;
    std::string keyText;
    // 9 is neither 0 nor 1, so the check at the end proves Run wrote the flag.
    uint8_t isWpa = 9;
    BOOL ok = FALSE;
    std::wstring label, hint;
    Outcome o = Try([&] { ok = NetworkPasswordDialog::Run(nullptr, record, c.kind, bytes, keyText, isWpa); },
                    IDC_NETWORK_KEY, [&](HWND d) {
                      // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand to
                      // make the dialog switch its label and hint to the chosen format.
                      HWND format = GetDlgItem(d, IDC_NETWORK_KEY_FORMAT);
                      SendMessageW(format, CB_SETCURSEL, c.format, 0);
                      SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_NETWORK_KEY_FORMAT, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(format));
                      // Read after the format change, so the hint reflects the chosen format.
                      label = Text(GetDlgItem(d, IDC_NETWORK_KEY_LABEL));
                      hint = Text(GetDlgItem(d, IDC_NETWORK_KEY_HINT));
                      Set(d, IDC_NETWORK_KEY, c.key);
                      Set(d, IDC_NETWORK_KEY_VERIFY, c.verify);
                    });
    EXPECT_EQ(o.messages, c.message ? Texts({c.message}) : std::vector<std::wstring>{});
    EXPECT_EQ(ok != FALSE, c.message == 0);
    // Kinds of 3 and above are labelled as a preshared key; lower kinds as a network password.
    EXPECT_EQ(label, Res(c.kind >= 3 ? IDS_PRESHARED_KEY_LABEL : IDS_NETWORK_PASSWORD_LABEL));
    if (c.kind == 1) { EXPECT_EQ(hint, Res(c.format ? IDS_WEP40_HEX_HINT : IDS_WEP40_TEXT_HINT)); }
    if (c.kind == 2) { EXPECT_EQ(hint, Res(c.format ? IDS_WEP128_HEX_HINT : IDS_WEP128_TEXT_HINT)); }
    // A refused case has nothing more to compare.
    if (c.message != 0) continue;
    if (!c.bytes.empty()) { EXPECT_EQ(bytes, c.bytes); }
    // Every accepted key has the length of its kind: for example "0102030405" as hex for kind 1
    // gives 5 bytes.
    EXPECT_EQ(bytes.size(), c.kind == 1 ? 5u : c.kind == 2 ? 13u : 32u);
    EXPECT_EQ(keyText, c.keyText);
    EXPECT_EQ(isWpa, c.kind >= 3 ? 1 : 0);
  }
}

// MAC entries: empty is missing; colon form and 12 bare hex digits with trailing blanks are
// accepted; other trailing text, a word, or five bytes are refused.
TEST_F(ConfigDialogs, AccessControlEntryNeedsAMacAddress) {
  struct Case {
    std::wstring mac;
    std::wstring description;
    UINT message;
    std::string text;  // the entry's description when accepted
  } cases[] = {
      {L"", L"x", IDS_AC_MAC_MISSING, ""},
      {L"00:16:CB:11:22:33", L"Ada's laptop", 0, "Ada's laptop"},
      {L"0016cb112233   ", L"", 0, ""},
      {L"0016cb112233 x", L"", IDS_AC_MAC_INVALID, ""},
      {L"laptop", L"", IDS_AC_MAC_INVALID, ""},
      {L"00:16:CB:11:22", L"", IDS_AC_MAC_INVALID, ""},
      // Thirty two-byte characters: cut to 33 bytes, never inside one.
      {L"001122334455", std::wstring(30, L'\u00e9'), 0, std::string(32, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fw::WideToUtf8(c.mac));
    // Zeroed, so a refused case cannot pass on leftovers.
    MacListEntry entry{};
    BOOL ok = FALSE;
    std::wstring title;
    Outcome o = Try([&] { ok = EditAccessControlDialog::Run(nullptr, nullptr, entry); }, IDC_AC_MAC, [&](HWND d) {
      title = Text(d);
      Set(d, IDC_AC_MAC, c.mac);
      Set(d, IDC_AC_DESCRIPTION, c.description);
    });
    // With no existing entry the dialog is titled "Add".
    EXPECT_EQ(title, L"Add");
    EXPECT_EQ(o.messages, c.message ? Texts({c.message}) : std::vector<std::wstring>{});
    EXPECT_EQ(ok != FALSE, c.message == 0);
    if (c.message != 0) continue;
    const uint8_t mac[6] = {0x00, 0x16, 0xCB, 0x11, 0x22, 0x33};
    const uint8_t other[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    // Only "001122334455" is exactly 12 characters, so it maps to `other`. The 15-character entry
    // with trailing blanks still parses as 00:16:CB:11:22:33.
    EXPECT_EQ(std::memcmp(entry.mac, c.mac.size() == 12 ? other : mac, 6), 0);
    // The all-zero 32-byte text marks the accented case. 16 é are 32 UTF-8 bytes, and a 17th would
    // make 34, so the cut stops at 16.
    if (c.text.size() == 32 && c.text[0] == '\0')
      EXPECT_EQ(std::string(entry.text), fw::WideToUtf8(std::wstring(16, L'\u00e9')));
    else
      EXPECT_EQ(std::string(entry.text), c.text);
  }
  // Editing shows the entry, under its own title; the WDS form asks for a
  // station's ID.
  MacListEntry old{{0x00, 0x0A, 0x95, 0x01, 0x02, 0x03}, "Hall"};
  std::wstring title, mac, description, prompt, label;
  MacListEntry out{};
  // Passing an old entry makes it an edit; the WDS form swaps prompt and label texts.
  Try([&] { EditAccessControlDialog::RunForWDS(nullptr, &old, out); }, IDC_AC_MAC, [&](HWND d) {
    title = Text(d);
    mac = Text(GetDlgItem(d, IDC_AC_MAC));
    description = Text(GetDlgItem(d, IDC_AC_DESCRIPTION));
    prompt = Text(GetDlgItem(d, IDC_AC_PROMPT));
    label = Text(GetDlgItem(d, IDC_AC_MAC_LABEL));
  });
  EXPECT_EQ(title, L"Edit");
  // Bytes are shown as upper-case hex pairs joined by colons.
  EXPECT_EQ(mac, L"00:0A:95:01:02:03");
  EXPECT_EQ(description, L"Hall");
  EXPECT_EQ(prompt, Res(IDS_WDS_PROMPT));
  EXPECT_EQ(label, Res(IDS_WDS_ID_LABEL));
}

// The host is typed as the last byte after a shown network prefix. Ports accept 1 to 65535, and a
// public port may not repeat another entry's.
TEST_F(ConfigDialogs, PortMappingNeedsAHostInTheRangeAndAFreePublicPort) {
  BaseStation record = StationRecord();
  record.dhBg = 0x0A000102;  // 10.0.1.2
  // The third entry's host lies outside the DHCP network.
  const std::vector<PortMappingEntry> list = {{0x0A000105, 548, 548}, {0x0A000106, 8080, 80}, {0xC0A80709, 22, 22}};
  struct Case {
    const char* what;
    std::wstring last, publicPort, privatePort;
    int index;  // -1: a new entry
    UINT message;
    int field;  // where a refusal puts the keyboard
    PortMappingEntry expected;
  } cases[] = {
      {"no host", L"", L"80", L"80", -1, IDS_PM_HOST_INVALID, IDC_PM_LAST_BYTE, {}},
      {"host 0", L"0", L"80", L"80", -1, IDS_PM_HOST_INVALID, IDC_PM_LAST_BYTE, {}},
      {"host 255", L"255", L"80", L"80", -1, IDS_PM_HOST_INVALID, IDC_PM_LAST_BYTE, {}},
      {"no public port", L"10", L"", L"80", -1, IDS_PM_PUBLIC_PORT_INVALID, IDC_PM_PUBLIC_PORT, {}},
      {"port 0", L"10", L"0", L"80", -1, IDS_PM_PUBLIC_PORT_INVALID, IDC_PM_PUBLIC_PORT, {}},
      {"port 65536", L"10", L"65536", L"80", -1, IDS_PM_PUBLIC_PORT_INVALID, IDC_PM_PUBLIC_PORT, {}},
      {"no private port", L"10", L"80", L"", -1, IDS_PM_PRIVATE_PORT_INVALID, IDC_PM_PRIVATE_PORT, {}},
      {"private port 70000", L"10", L"80", L"70000", -1, IDS_PM_PRIVATE_PORT_INVALID, IDC_PM_PRIVATE_PORT, {}},
      {"a known port and a number", L"10", L"80 - Web Server (HTTP)", L"8000", -1, 0, 0, {0x0A00010A, 80, 8000}},
      {"another entry's public port", L"10", L"8080", L"80", -1, IDS_PUBLIC_PORT_TAKEN, IDC_PM_PUBLIC_PORT, {}},
      {"its own public port, edited", L"7", L"8080", L"81", 1, 0, 0, {0x0A000107, 8080, 81}},
      {"a host outside the network, edited", L"11", L"22", L"2222", 2, 0, 0, {0xC0A8070B, 22, 2222}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An edit starts from a copy of its list entry; an add starts from zeros.
    PortMappingEntry entry = c.index >= 0 ? list[static_cast<size_t>(c.index)] : PortMappingEntry{0, 0, 0};
    BOOL ok = FALSE;
    std::wstring prefix, title;
    Outcome o = Try(
        [&] {
          // RunEdit also gets the entry's index, so its own public port is not counted as taken
          // (case "its own public port, edited").
          ok = c.index >= 0 ? EditPortMappingDialog::RunEdit(nullptr, entry, record, list, c.index)
                            : EditPortMappingDialog::RunAdd(nullptr, record, list, entry);
        },
        IDC_PM_LAST_BYTE, [&](HWND d) {
          prefix = Text(GetDlgItem(d, IDC_PM_PREFIX));
          title = Text(d);
          Set(d, IDC_PM_LAST_BYTE, c.last);
          Set(d, IDC_PM_PUBLIC_PORT, c.publicPort);
          Set(d, IDC_PM_PRIVATE_PORT, c.privatePort);
        });
    // A new host goes on the DHCP network; an edited one stays on its own.
    EXPECT_EQ(prefix, c.index == 2 ? L"192.168.7." : L"10.0.1.");
    EXPECT_EQ(title, c.index >= 0 ? L"Edit Port Mapping" : L"Add Port Mapping");
    EXPECT_EQ(o.messages, c.message ? Texts({c.message}) : std::vector<std::wstring>{});
    EXPECT_EQ(ok != FALSE, c.message == 0);
    // A refusal leaves the keyboard on the field it names.
    EXPECT_EQ(o.focused, c.field);
    if (c.message != 0) continue;
    // For example, last byte "10" on 10.0.1. gives 0x0A00010A, and the "80 - ..." entry gives port
    // 80.
    EXPECT_EQ(entry.address, c.expected.address);
    EXPECT_EQ(entry.publicPort, c.expected.publicPort);
    EXPECT_EQ(entry.privatePort, c.expected.privatePort);
  }
  // Editing shows a known port by its entry and another by its number.
  PortMappingEntry edited = list[1];
  // -2 differs from CB_ERR (-1), so the check proves the query ran.
  int publicRow = -2;
  std::wstring privateText, last;
  Try([&] { EditPortMappingDialog::RunEdit(nullptr, edited, record, list, 1); }, IDC_PM_LAST_BYTE, [&](HWND d) {
    // 8080 has no row of its own, so no row is selected and the number shows as typed text.
    publicRow = static_cast<int>(SendDlgItemMessageW(d, IDC_PM_PUBLIC_PORT, CB_GETCURSEL, 0, 0));
    privateText = Text(GetDlgItem(d, IDC_PM_PRIVATE_PORT));
    last = Text(GetDlgItem(d, IDC_PM_LAST_BYTE));
  });
  EXPECT_EQ(publicRow, -1);
  EXPECT_EQ(privateText, L"80 - Web Server (HTTP)");
  // Entry 1's host 0x0A000106 shows as its last byte, 6.
  EXPECT_EQ(last, L"6");
}

// Range 0, 1 and 2 are the 10.0, 172.16 and 192.168 networks. The third byte must be 0 to 255 and
// the clients 2 to 253. The returned count is clients plus one: 253 clients give 254.
TEST_F(ConfigDialogs, PrivateAddressingKeepsTheRangeInBounds) {
  struct Case {
    const char* what;
    int range;
    std::wstring third, clients;
    UINT message;
    uint32_t base;
    uint32_t count;
  } cases[] = {
      {"253 clients", 2, L"3", L"253", 0, 0xC0A80300, 254},
      {"254 clients", 2, L"3", L"254", IDS_CLIENT_COUNT_INVALID, 0, 0},
      {"one client", 2, L"3", L"1", IDS_CLIENT_COUNT_INVALID, 0, 0},
      {"third byte 256", 2, L"256", L"100", IDS_THIRD_BYTE_INVALID, 0, 0},
      {"third byte -1", 2, L"-1", L"100", IDS_THIRD_BYTE_INVALID, 0, 0},
      {"10.0", 0, L"7", L"2", 0, 0x0A000700, 3},
      {"172.16", 1, L"0", L"50", 0, 0xAC100000, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t base = 0xC0A80100, count = 201;  // 192.168.1.0, 200 clients
    BOOL ok = FALSE;
    std::wstring shownThird, shownClients, range;
    Outcome o = Try([&] { ok = PrivateAddressingDialog::Run(nullptr, base, count); }, IDC_PA_COUNT, [&](HWND d) {
      shownThird = Text(GetDlgItem(d, IDC_PA_THIRD_BYTE));
      shownClients = Text(GetDlgItem(d, IDC_PA_COUNT));
      HWND list = GetDlgItem(d, IDC_PA_RANGE);
      SendMessageW(list, CB_SETCURSEL, c.range, 0);
      SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_PA_RANGE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      Set(d, IDC_PA_THIRD_BYTE, c.third);
      Set(d, IDC_PA_COUNT, c.clients);
      range = Text(GetDlgItem(d, IDC_PA_TEXT));
    });
    EXPECT_EQ(shownThird, L"1");
    EXPECT_EQ(shownClients, L"200");
    EXPECT_EQ(o.messages, c.message ? Texts({c.message}) : std::vector<std::wstring>{});
    EXPECT_EQ(ok != FALSE, c.message == 0);
    // A refusal leaves both outputs exactly as they were passed in.
    if (c.message != 0) {
      EXPECT_EQ(base, 0xC0A80100u);
      EXPECT_EQ(count, 201u);
      continue;
    }
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(count, c.count);
  }
  // The text names the station's address and the range it serves.
  std::wstring text;
  // Count 254 means 253 clients: the station takes .1 and serves .2 to .254, as the expected text
  // below spells out.
  uint32_t base = 0xC0A80300, count = 254;
  Try([&] { PrivateAddressingDialog::Run(nullptr, base, count); }, IDC_PA_COUNT,
      [&](HWND d) { text = Text(GetDlgItem(d, IDC_PA_TEXT)); });
  EXPECT_EQ(text, fw::FormatResString(IDS_PRIVATE_RANGE_TEXT, "192.168.3.1", "192.168.3.2", "192.168.3.254"));
}

// Counts each call through its context and refuses exactly the text "Bob".
BOOL RefuseBob(const std::string& text, void* context) {
  ++*static_cast<int*>(context);
  return text != "Bob";
}

// Limit 5 applies to the field, and the validator runs on each OK.
TEST_F(ConfigDialogs, EditStringAsksItsValidatorAndKeepsItsLimit) {
  int asked = 0;
  std::string text = "Alice";
  BOOL ok = FALSE;
  std::wstring title, label, shown;
  Acting([&] { ok = EditStringDialog::Run(nullptr, IDS_RENAME_PROFILE, IDS_PROFILE_NAME_LABEL, text, 5, &RefuseBob, &asked); },
         [&](DWORD thread) {
           HWND d = FindDialog(thread, nullptr, WithControl(IDC_ES_TEXT));
           ASSERT_NE(d, nullptr);
           title = Text(d);
           label = Text(GetDlgItem(d, IDC_ES_LABEL));
           shown = Text(GetDlgItem(d, IDC_ES_TEXT));
           Set(d, IDC_ES_TEXT, L"Bob");
           PostMessageW(d, WM_COMMAND, IDOK, 0);
           // Gives the refused OK time to be handled before checking that the dialog stayed open.
           Sleep(300);
           // Refused: still open.
           EXPECT_TRUE(IsWindowVisible(d));
           Set(d, IDC_ES_TEXT, L"Carolyn");
           // "Carolyn" is cut by the limit to "Carol" before the validator sees it.
           Press(d, IDOK);
         });
  EXPECT_TRUE(ok);
  EXPECT_EQ(title, Res(IDS_RENAME_PROFILE));
  EXPECT_EQ(label, Res(IDS_PROFILE_NAME_LABEL));
  EXPECT_EQ(shown, L"Alice");
  // One call for "Bob", one for "Carol".
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(text, "Carol");  // five characters at most
}

TEST_F(ConfigDialogs, TheInternetWarningCanBeTurnedOffPerStation) {
  // A test-only key, so the list does not touch real preferences; it is emptied first so the
  // warning shows.
  ASSERT_EQ(PrefsOpenKey(nullptr, L"VentoraConfigDialogsTest"), kNoErr);
  PrefsWriteStringList(kPrefsNoInternetWarning, {});
  const std::wstring mac = L"00:16:CB:0A:0B:0C";
  struct Seen {
    bool shown = false;
    std::wstring first;
    bool secondPicture = false;
  };
  // Runs the warning once and reports what it showed; the check box, when asked for, is ticked
  // before OK.
  auto run = [&](bool twoConnectors, bool noMore) {
    Seen seen;
    BOOL result = FALSE;
    Acting([&] { result = InternetConnectionWarning::Run(nullptr, mac, twoConnectors); },
           [&](DWORD thread) {
             // The 1500 ms wait may end with no dialog, which counts as not shown.
             HWND d = FindDialog(thread, nullptr, WithControl(IDC_IW_NO_MORE), 1500);
             if (d == nullptr) return;
             seen.shown = true;
             seen.first = Text(GetDlgItem(d, IDC_IW_TEXT1));
             seen.secondPicture = IsWindowVisible(GetDlgItem(d, IDC_IW_SECOND_CONNECTOR)) != FALSE;
             if (noMore) SendMessageW(GetDlgItem(d, IDC_IW_NO_MORE), BM_SETCHECK, BST_CHECKED, 0);
             Press(d, IDOK);
           });
    // Run returns TRUE exactly when the warning was shown.
    EXPECT_EQ(result != FALSE, seen.shown);
    return seen;
  };
  Seen one = run(false, false);
  EXPECT_TRUE(one.shown);
  EXPECT_EQ(one.first, Res(IDS_ETHERNET_WARNING_1));
  EXPECT_FALSE(one.secondPicture);
  // Ticking the box on OK stores this station's MAC, the only entry, in the list.
  Seen two = run(true, true);
  EXPECT_TRUE(two.shown);
  EXPECT_TRUE(two.secondPicture);
  std::vector<std::wstring> list;
  PrefsReadStringList(kPrefsNoInternetWarning, list);
  EXPECT_EQ(list, (std::vector<std::wstring>{mac}));
  // With its MAC listed, this station gets no warning.
  EXPECT_FALSE(run(true, false).shown);
  // Deletes the test key, then closes the handle to it.
  RegDeleteKeyW(HKEY_CURRENT_USER, PrefsKeyPath().c_str());
  PrefsCloseKey();
}

}  // namespace
