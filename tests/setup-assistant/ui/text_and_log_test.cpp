// The wizard's text helpers and its log file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "setup-assistant/ui/LogFile.h"
#include "setup-assistant/ui/WizardText.h"

namespace {

// Builds a path in the temporary folder by plain concatenation, since GetTempPathW's result
// already ends in a backslash. If GetTempPathW fails, dir stays empty and the bare name comes
// back.
std::wstring TempPath(const wchar_t* name) {
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + name;
}

// Reads the whole file in 4096-byte chunks and stops at end of file (a successful read of zero
// bytes) or on a read error. A file that cannot be opened gives an empty vector, which then fails
// the comparison against the expected bytes.
std::vector<unsigned char> ReadAll(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  unsigned char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  CloseHandle(file);
  return bytes;
}

// Writes each UTF-16 unit low byte first, the order the log file is expected to hold on disk. For
// example, L"A" gives {0x41, 0x00} and the mark U+FEFF gives {0xFF, 0xFE}.
std::vector<unsigned char> Utf16Le(const std::wstring& text) {
  std::vector<unsigned char> bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>(c >> 8));
  }
  return bytes;
}

}  // namespace

TEST(WizardText, NonAsciiIsBelow32OrAbove127) {
  EXPECT_FALSE(IsNonAsciiString(L""));
  EXPECT_FALSE(IsNonAsciiString(L"Home Network ~!"));
  EXPECT_TRUE(IsNonAsciiString(L"Caf\u00e9"));
  // A tab is code 9, below 32, so it counts even though it is a 7-bit character. The last two
  // cases pin the upper edge: 128 counts and 127 does not.
  EXPECT_TRUE(IsNonAsciiString(L"tab\there"));
  EXPECT_TRUE(IsNonAsciiString(std::wstring(1, wchar_t(127 + 1))));
  EXPECT_FALSE(IsNonAsciiString(std::wstring(1, wchar_t(127))));
}

TEST(WizardText, Utf8ConversionsRoundTrip) {
  const std::wstring text = L"B\u00fcro \u20AC \U0001F511";
  std::string utf8;
  ASSERT_EQ(Utf16ToUtf8(text, utf8), 0u);
  EXPECT_EQ(utf8, "B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x94\x91");
  std::wstring back;
  ASSERT_EQ(Utf8ToUtf16(utf8, back), 0u);
  EXPECT_EQ(back, text);
}

TEST(LogFile, FirstWriteOfARunStartsTheFileWithItsByteOrderMarkLaterWritesAppend) {
  const std::wstring path = TempPath(L"ventora-logfile-test.log");
  {
    // Left over from an earlier run.
    CLogFile earlier;
    earlier.SetPath(path);
    ASSERT_TRUE(earlier.Write(L"old run\r\n"));
  }
  CLogFile log;
  log.SetPath(path);
  log.SetEnabled(TRUE);
  // The earlier object left a file at this path, yet the expected bytes start with this run's
  // mark. The first write of this object therefore starts the file over instead of appending.
  ASSERT_TRUE(log.WriteIfEnabled(L"App start\r\n"));
  ASSERT_TRUE(log.Write(L"Next from node: AppLaunch\r\n"));
  EXPECT_EQ(ReadAll(path), Utf16Le(L"\xFEFF" L"App start\r\nNext from node: AppLaunch\r\n"));
  log.SetEnabled(FALSE);
  // While disabled, WriteIfEnabled still reports success but adds nothing; the size check below
  // shows the file did not grow.
  EXPECT_TRUE(log.WriteIfEnabled(L"not written"));
  EXPECT_EQ(ReadAll(path).size(), Utf16Le(L"\xFEFF" L"App start\r\nNext from node: AppLaunch\r\n").size());
  // A file taken away during the run starts again with its mark.
  DeleteFileW(path.c_str());
  // Write notices the file is gone and creates it again, mark first, instead of failing.
  ASSERT_TRUE(log.Write(L"New UI Node: WelcomeBack\r\n"));
  EXPECT_EQ(ReadAll(path), Utf16Le(L"\xFEFF" L"New UI Node: WelcomeBack\r\n"));
  DeleteFileW(path.c_str());
}

TEST(LogFile, AFileThatCannotBeOpenedReportsFailure) {
  CLogFile log;
  // Write fails both with no path set and with a path into a folder that does not exist.
  EXPECT_FALSE(log.Write(L"no path"));
  log.SetPath(TempPath(L"no-such-folder\\x.log"));
  EXPECT_FALSE(log.Write(L"nowhere"));
}
