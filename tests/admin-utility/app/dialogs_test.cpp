// The small dialogs of the program, worked from a driver thread through
// window messages: the About box, the password and choose-other dialogs and
// the soft-reset dialog's checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "admin-utility/app/AboutDialog.h"
#include "admin-utility/app/ChooseOtherDialog.h"
#include "admin-utility/app/PasswordDialog.h"
#include "admin-utility/app/SoftResetDialog.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"
#include "tests/support/KeyboardConventions.h"

namespace {

using apptest::Driver;
using apptest::ItemText;
using apptest::PressOk;
using apptest::SetItem;
using apptest::TakeMessage;

// The product version as the .rc states it, read from the source.
std::wstring ProductVersionInRc() {
  std::ifstream in(VENTORA_SOURCE_DIR "/resources/admin-utility/AdminUtility.rc");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  std::string s = text.str();
  if (!std::regex_search(s, m, std::regex("VALUE \"ProductVersion\", \"([^\"]*)\""))) return L"?";
  return fw::Utf8ToWide(m[1].str());
}

TEST(AboutDialog, ShowsTheVersionAndTheTitleInItsOwnFont) {
  std::wstring title, version, face;
  LONG height = 0;
  Driver driver([&](DWORD, HWND d) {
    title = ItemText(d, IDC_ABOUT_TITLE);
    version = ItemText(d, IDC_ABOUT_VERSION);
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(d, IDC_ABOUT_TITLE, WM_GETFONT, 0, 0));
    LOGFONTW lf = {};
    if (font && GetObjectW(font, sizeof(lf), &lf)) {
      face = lf.lfFaceName;
      height = lf.lfHeight;
    }
    PostMessageW(d, WM_COMMAND, IDOK, 0);
  });
  AboutDialog about;
  EXPECT_EQ(about.DoModal(), IDOK);
  EXPECT_EQ(title, L"Ventora Admin Utility for Windows");
  EXPECT_EQ(version, L"Version " + ProductVersionInRc());
  EXPECT_EQ(face, L"MS Reference Serif");
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(height, -MulDiv(14, dpi, 72));  // 14 points
}

TEST(PasswordDialog, GivesTheTypedPasswordOnOkOnly) {
  {
    std::wstring cut;
    Driver driver([&](DWORD, HWND d) {
      SetItem(d, IDC_PASSWORD, std::wstring(40, L'x').c_str());
      cut = ItemText(d, IDC_PASSWORD);
      SetItem(d, IDC_PASSWORD, L"s\u00e9same");
      PressOk(d);
    });
    PasswordDialog dialog;
    std::string password = "old";
    EXPECT_TRUE(dialog.GetPassword(password));
    EXPECT_EQ(password, "s\xc3\xa9same");
    EXPECT_EQ(cut, std::wstring(31, L'x'));  // the protocol's password field
  }
  {
    Driver driver([&](DWORD, HWND d) {
      SetItem(d, IDC_PASSWORD, L"typed");
      PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    PasswordDialog dialog;
    std::string password = "old";
    EXPECT_FALSE(dialog.GetPassword(password));
    EXPECT_EQ(password, "old");
  }
}

TEST(ChooseOtherDialog, AsksForTheAddressThenThePassword) {
  std::vector<std::wstring> messages;
  std::wstring cutPassword, filteredAddress;
  Driver driver([&](DWORD thread, HWND d) {
    SetItem(d, IDC_OTHER_PASSWORD, std::wstring(40, L'p').c_str());
    cutPassword = ItemText(d, IDC_OTHER_PASSWORD);
    SetItem(d, IDC_OTHER_ADDRESS, L"base_station one.local:5009/");
    filteredAddress = ItemText(d, IDC_OTHER_ADDRESS);
    SetItem(d, IDC_OTHER_ADDRESS, L"");
    SetItem(d, IDC_OTHER_PASSWORD, L"secret");
    PressOk(d);  // no address
    messages.push_back(TakeMessage(thread, d));
    SetItem(d, IDC_OTHER_ADDRESS, L"10.0.1.1:5009");
    SetItem(d, IDC_OTHER_PASSWORD, L"");
    PressOk(d);  // no password
    messages.push_back(TakeMessage(thread, d));
    SetItem(d, IDC_OTHER_PASSWORD, L"secret");
    PressOk(d);
  });
  ChooseOtherDialog dialog;
  std::string address, password;
  EXPECT_TRUE(dialog.Run(address, password));
  EXPECT_EQ(address, "10.0.1.1:5009");
  EXPECT_EQ(password, "secret");
  EXPECT_EQ(cutPassword, std::wstring(31, L'p'));
  EXPECT_EQ(filteredAddress, L"basestationone.local:5009");  // host-name characters and a port
  EXPECT_EQ(messages, (std::vector<std::wstring>{fw::LoadResString(IDS_NO_ADDRESS),
                                                 fw::LoadResString(IDS_PASSWORD_MISSING)}));
}

// An address no station can have is refused in the dialog, which keeps what
// was typed and the keyboard on it, rather than closing to report a station
// that "did not answer". The namespace of the test has no name server: a
// name is looked up and not found without a packet leaving the machine.
TEST(ChooseOtherDialog, SaysAnAddressIsNotValidAndKeepsIt) {
  const struct {
    const wchar_t* address;
    UINT message;
  } cases[] = {
      {L"300.1.1.1", IDS_ADDRESS_INVALID},
      {L"10.0.1", IDS_ADDRESS_INVALID},
      {L"10.0.1.1:70000", IDS_ADDRESS_INVALID},
      {L"10.0.1.1:", IDS_ADDRESS_INVALID},
      {L"no-such-station.invalid", IDS_ADDRESS_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fw::WideToUtf8(c.address));
    std::wstring message, kept;
    bool open = false, focused = false;
    Driver driver([&](DWORD thread, HWND d) {
      SetItem(d, IDC_OTHER_ADDRESS, c.address);
      SetItem(d, IDC_OTHER_PASSWORD, L"sesame");
      PressOk(d);
      message = TakeMessage(thread, d);
      open = IsWindowVisible(d) != FALSE;
      kept = ItemText(d, IDC_OTHER_ADDRESS);
      GUITHREADINFO info = {};
      info.cbSize = sizeof info;
      focused = GetGUIThreadInfo(thread, &info) && info.hwndFocus == GetDlgItem(d, IDC_OTHER_ADDRESS);
      PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    ChooseOtherDialog dialog;
    std::string address = "untouched", password;
    EXPECT_FALSE(dialog.Run(address, password));
    EXPECT_EQ(message, fw::FormatResString(c.message, c.address));
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, c.address);
    EXPECT_TRUE(focused);
    EXPECT_EQ(address, "untouched");
  }
}

// The chooser's own dialogs and the message dialog as shown: one control
// per access key, and Enter in each field presses the button drawn as
// default. (The configuration window's dialogs are walked by its layout
// tests.)
TEST(ChooserDialogs, KeepOneControlPerAccessKeyAndEnterOnTheDefaultButton) {
  const struct {
    const char* name;
    std::function<void()> run;
  } dialogs[] = {
      {"about", [] { AboutDialog().DoModal(); }},
      {"password",
       [] {
         std::string password;
         PasswordDialog().GetPassword(password);
       }},
      {"choose other",
       [] {
         std::string address, password;
         ChooseOtherDialog().Run(address, password);
       }},
      {"soft reset",
       [] {
         std::string password;
         std::vector<uint8_t> key;
         uint32_t mode = 0;
         BOOL radius = FALSE, access = FALSE;
         SoftResetDialog().Run(password, key, mode, radius, access);
       }},
      {"error", [] { ErrorDialog::ShowError(IDS_ACCESS_FAILED, kTimeoutErr); }},
      {"question", [] { ErrorDialog::Ask(IDS_NOTE, IDS_ASK_RESTART, TRUE); }},
  };
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    std::vector<std::string> faults{"not shown"};
    Driver driver([&](DWORD, HWND d) {
      faults = guitest::KeyboardFaults(d);
      PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.run();
    EXPECT_EQ(faults, std::vector<std::string>{});
  }
  // Enter in the password field is OK, with what was typed.
  Driver driver([&](DWORD, HWND d) {
    SetItem(d, IDC_PASSWORD, L"sesame");
    PostMessageW(GetDlgItem(d, IDC_PASSWORD), WM_KEYDOWN, VK_RETURN, 0x1C0001);
  });
  std::string password;
  EXPECT_TRUE(PasswordDialog().GetPassword(password));
  EXPECT_EQ(password, "sesame");
}

struct SoftResetCase {
  const char* what;
  const wchar_t* password;
  const wchar_t* confirm;
  bool wep;
  int keySize;  // index in the key size list
  const wchar_t* wepPassword;
  const wchar_t* wepConfirm;
  UINT message;  // 0: accepted
  uint32_t keyMode;
  std::vector<uint8_t> key;
};

class SoftResetChecks : public testing::TestWithParam<SoftResetCase> {};

TEST_P(SoftResetChecks, RefusesWithOneMessageOrGivesTheResults) {
  const SoftResetCase& c = GetParam();
  std::wstring message;
  Driver driver([&](DWORD thread, HWND d) {
    SetItem(d, IDC_RESET_PASSWORD, c.password);
    SetItem(d, IDC_RESET_PASSWORD_CONFIRM, c.confirm);
    if (c.wep) apptest::Click(d, IDC_RESET_ENABLE_WEP);
    SendDlgItemMessageW(d, IDC_RESET_WEP_SIZE, CB_SETCURSEL, c.keySize, 0);
    SetItem(d, IDC_RESET_WEP_PASSWORD, c.wepPassword);
    SetItem(d, IDC_RESET_WEP_CONFIRM, c.wepConfirm);
    apptest::Click(d, IDC_RESET_ACCESS_CONTROL);
    PressOk(d);
    if (c.message != 0) {
      message = TakeMessage(thread, d);
      // The dialog stays open after a refusal.
      EXPECT_TRUE(IsWindowVisible(d));
      PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }
  });
  SoftResetDialog dialog;
  std::string password = "untouched";
  std::vector<uint8_t> key{9};
  uint32_t keyMode = 99;
  BOOL radius = 7, access = 7;
  BOOL ok = dialog.Run(password, key, keyMode, radius, access);
  if (c.message != 0) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, fw::LoadResString(c.message));
    EXPECT_EQ(password, "untouched");
    EXPECT_EQ(keyMode, 99u);
    EXPECT_EQ(key, std::vector<uint8_t>{9});
    EXPECT_EQ(radius, 7);
  } else {
    EXPECT_TRUE(ok);
    EXPECT_EQ(fw::Utf8ToWide(password), c.password);
    EXPECT_EQ(keyMode, c.keyMode);
    EXPECT_EQ(key, c.key);
    EXPECT_FALSE(radius);
    EXPECT_TRUE(access);
  }
}

// The new password becomes the one every later session sends, in a header
// field of 32 bytes: the fields take no more than a session can carry.
TEST(SoftResetDialog, TakesNoLongerPasswordThanASessionCarries) {
  Driver driver([&](DWORD, HWND d) {
    SetItem(d, IDC_RESET_PASSWORD, std::wstring(40, L'x').c_str());
    SetItem(d, IDC_RESET_PASSWORD_CONFIRM, std::wstring(40, L'x').c_str());
    PressOk(d);
  });
  SoftResetDialog dialog;
  std::string password;
  std::vector<uint8_t> key;
  uint32_t keyMode = 0;
  BOOL radius = FALSE, access = FALSE;
  ASSERT_TRUE(dialog.Run(password, key, keyMode, radius, access));
  EXPECT_EQ(password, std::string(31, 'x'));
}

// A password goes on the wire in the session header's 32 bytes: every field
// that asks or sets a station's password takes as much as fits in UTF-8
// bytes, so accented letters count twice and the password typed is the one
// sent, never a longer one cut where the station would not cut it.
TEST(StationPasswordFields, CountTheBytesASessionCarries) {
  const std::wstring typed(20, L'\u00e9');  // 40 bytes in UTF-8
  const std::wstring fits(15, L'\u00e9');   // 30 bytes
  struct Case {
    const char* dialog;
    int field;
    std::function<void()> run;
  } cases[] = {
      {"Enter Password", IDC_PASSWORD,
       [] {
         std::string out;
         PasswordDialog().GetPassword(out);
       }},
      {"Choose Base Station", IDC_OTHER_PASSWORD,
       [] {
         std::string address, password;
         ChooseOtherDialog().Run(address, password);
       }},
      {"Reset", IDC_RESET_PASSWORD,
       [] {
         std::string password;
         std::vector<uint8_t> key;
         uint32_t mode = 0;
         BOOL radius = FALSE, access = FALSE;
         SoftResetDialog().Run(password, key, mode, radius, access);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    std::wstring kept;
    {
      Driver driver([&](DWORD, HWND d) {
        SetItem(d, c.field, typed.c_str());
        kept = ItemText(d, c.field);
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
      });
      c.run();
    }
    EXPECT_EQ(kept, fits);
  }
}

const std::vector<uint8_t> kHello{'h', 'e', 'l', 'l', 'o'};
const std::vector<uint8_t> k128{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89};

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftResetChecks,
    testing::Values(
        SoftResetCase{"empty password", L"", L"", false, 0, L"", L"", IDS_PASSWORDS_DIFFER, 0, {}},
        SoftResetCase{"confirmation differs", L"secret", L"Secret", false, 0, L"", L"", IDS_PASSWORDS_DIFFER, 0, {}},
        SoftResetCase{"no WEP", L"secret", L"secret", false, 1, L"ignored", L"other", 0, 0, {}},
        SoftResetCase{"WEP confirmation differs", L"secret", L"secret", true, 0, L"hello", L"hellO",
                      IDS_PASSWORDS_DIFFER, 0, {}},
        SoftResetCase{"40-bit plain text", L"secret", L"secret", true, 0, L"hello", L"hello", 0, 1, kHello},
        SoftResetCase{"128-bit hex", L"secret", L"secret", true, 1, L"0123456789abcdef0123456789",
                      L"0123456789abcdef0123456789", 0, 2, k128},
        SoftResetCase{"40-bit key of the wrong length", L"secret", L"secret", true, 0, L"hello!", L"hello!",
                      IDS_WEP_PASSWORD_INVALID, 0, {}},
        SoftResetCase{"128-bit size with a 40-bit key", L"secret", L"secret", true, 1, L"hello", L"hello",
                      IDS_WEP_PASSWORD_INVALID, 0, {}},
        SoftResetCase{"empty WEP password", L"secret", L"secret", true, 0, L"", L"", IDS_WEP_PASSWORD_INVALID,
                      0, {}}),
    [](const testing::TestParamInfo<SoftResetCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        if (isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
