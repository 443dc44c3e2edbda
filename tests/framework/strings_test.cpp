// Formatting helpers, string-table loading and the profile store.
#include <gtest/gtest.h>

#include "framework/FileDialog.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "test_resource.h"

namespace {

TEST(FormatString, WideFormatsTakeWideStringsForPercentS) {
  // The Microsoft meaning: %s is wide in a wide format, %S is narrow.
  EXPECT_EQ(fw::FormatString(L"%s and %S", L"wide", "narrow"), L"wide and narrow");
  // %02X pads to two upper-case hex digits, so 0xA becomes "0A", and %ld takes the long 70000
  // without truncation.
  EXPECT_EQ(fw::FormatString(L"%02X:%02X %d %ld %u", 0xA, 0xFF, -5, 70000L, 7u), L"0A:FF -5 70000 7");
  EXPECT_EQ(fw::FormatString(L"%.3s|", L"abcdef"), L"abc|");
  // An empty format and a null format both give an empty string, so callers need not test the
  // pointer first.
  EXPECT_EQ(fw::FormatString(L""), L"");
  EXPECT_EQ(fw::FormatString(nullptr), L"");
}

TEST(FormatString, GrowsPastItsFirstBuffer) {
  // The result is 700 + 700 characters plus four brackets, 1404 in all, and it must come back
  // whole.
  std::wstring piece(700, L'x');
  std::wstring text = fw::FormatString(L"[%s][%s]", piece.c_str(), piece.c_str());
  EXPECT_EQ(text, L"[" + piece + L"][" + piece + L"]");
}

// Count is the buffer size in characters, terminator included: the text's length comes back when
// it fits, -1 when it had to be cut.
TEST(FormatBuffer, AlwaysTerminatesAndReportsCutText) {
  struct Case {
    size_t count;
    const wchar_t* input;
    int result;
    const wchar_t* text;
  };
  // For example, {6, "123456"} has room for five characters and the terminator, so it yields
  // "12345" and -1; {1, "123"} leaves room for the terminator only, so it yields "" and -1.
  const Case cases[] = {
      {8, L"12345", 5, L"12345"},
      {6, L"12345", 5, L"12345"},   // exactly fits with its terminator
      {6, L"123456", -1, L"12345"},  // one too long: cut, still terminated
      {2, L"123", -1, L"1"},
      {1, L"123", -1, L""},
  };
  for (const Case& c : cases) {
    wchar_t buffer[16];
    // The '#' fill lets the check below see whether slot count, one past the allowed area, was
    // touched; the largest count is 8, well inside the 16 slots.
    wmemset(buffer, L'#', 16);
    int n = fw::FormatBuffer(buffer, c.count, L"%s", c.input);
    EXPECT_EQ(n, c.result) << c.input << " into " << c.count;
    EXPECT_EQ(std::wstring(buffer), c.text) << c.input << " into " << c.count;
    EXPECT_EQ(buffer[c.count], L'#') << "wrote past the buffer";
  }
  // A null buffer is refused with -1 rather than written to.
  EXPECT_EQ(fw::FormatBuffer(nullptr, 4, L"x"), -1);
}

TEST(StringTable, LoadsEntriesWholeAndMissingOnesEmpty) {
  EXPECT_EQ(fw::LoadResString(IDS_GREETING), L"Hello from the string table");
  std::wstring longText = fw::LoadResString(IDS_LONG);
  // Only the last 20 characters are compared, which shows that an entry over 100 characters
  // arrives to its end.
  EXPECT_GT(longText.size(), 100u);
  EXPECT_EQ(longText.substr(longText.size() - 20), L"show it loads whole.");
  // Id 9999 is not in the table: loading gives an empty string, and formatting it gives an empty
  // string without using its arguments.
  EXPECT_EQ(fw::LoadResString(9999), L"");
  EXPECT_EQ(fw::FormatResString(IDS_VERSION, L"1.2.3", 42), L"Version 1.2.3 (build 42)");
  EXPECT_EQ(fw::FormatResString(9999, L"x"), L"");
}

TEST(TextConversion, RoundTripsThroughUtf8AndU16) {
  std::wstring text = L"Caf\u00e9 \u65e5\u672c";
  EXPECT_EQ(fw::Utf8ToWide(fw::WideToUtf8(text)), text);
  // U+00E9 takes the two UTF-8 bytes C3 A9.
  EXPECT_EQ(fw::WideToUtf8(L"\u00e9"), "\xc3\xa9");
  EXPECT_EQ(fw::ToWide(fw::ToU16(text)), text);
}

TEST(FileDialogFilter, TurnsBarsIntoTheSystemsNulSeparatedList) {
  using namespace std::string_literals;
  // The s suffix makes a std::wstring that keeps its embedded nuls; a plain literal would end at
  // the first one. Each bar becomes a nul, so the trailing "||" gives the closing double nul.
  EXPECT_EQ(fw::FileDialogFilter(L"Config (*.baseconfig)|*.baseconfig|All (*.*)|*.*||"),
            L"Config (*.baseconfig)\0*.baseconfig\0All (*.*)\0*.*\0\0"s);
  // Without trailing bars the function still ends the list with two nuls, and empty input gives a
  // single nul.
  EXPECT_EQ(fw::FileDialogFilter(L"Binary (*.bin)|*.bin"), L"Binary (*.bin)\0*.bin\0\0"s);
  EXPECT_EQ(fw::FileDialogFilter(L""), L"\0"s);
}

// Values go under HKEY_CURRENT_USER\Software\<registry key>\<profile name>: an empty section
// writes straight into that key, and a named section such as Paths writes into a subkey.
TEST(Profile, IntegersAndStringsLiveUnderTheRegistryKey) {
  CWinApp app(L"Framework Test");
  app.SetRegistryKey(L"Ventora Framework Tests");
  app.SetProfileName(L"Profile Test");
  // A value that is missing gives back the caller's default, 7 here.
  EXPECT_EQ(app.GetProfileInt(L"", L"Missing", 7), 7u);
  ASSERT_TRUE(app.WriteProfileInt(L"", L"DebugWindow", 1));
  ASSERT_TRUE(app.WriteProfileString(L"Paths", L"HelpFile", L"C:\\help.chm"));
  EXPECT_EQ(app.GetProfileInt(L"", L"DebugWindow", 0), 1u);
  EXPECT_EQ(app.GetProfileString(L"Paths", L"HelpFile"), L"C:\\help.chm");
  EXPECT_EQ(app.GetProfileString(L"Paths", L"Missing", L"fallback"), L"fallback");
  // A string is not an integer.
  EXPECT_EQ(app.GetProfileInt(L"Paths", L"HelpFile", 3), 3u);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                          L"Software\\Ventora Framework Tests\\Profile Test", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // The integer is read back as a 4-byte DWORD, which shows WriteProfileInt stored a number and
  // not text.
  DWORD value = 0, size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, L"DebugWindow", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  RegCloseKey(key);
  // The keys are deleted innermost first, because RegDeleteKeyW does not delete a key that still
  // has subkeys.
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Ventora Framework Tests\\Profile Test\\Paths");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Ventora Framework Tests\\Profile Test");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Ventora Framework Tests");
}

}  // namespace
