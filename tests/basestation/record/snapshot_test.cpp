// Snapshot file names and, on Windows, writing a snapshot over an old one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basestation/core/ConfigSnapshot.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

#include "basestation/win32/SnapshotFile.h"
#endif

namespace {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
  return out;
}

const uint8_t kMac[6] = {0x00, 0x0a, 0x95, 0x9d, 0x68, 0x16};

}  // namespace

TEST(SnapshotName, Cleaning) {
  struct Case {
    std::u16string name;
    const char* file;
  } cases[] = {
      {u"a/b:c", "a_b_c (000A959D6816).XML"},
      {u"x\\y|z?*\"<>", "x_y_z_____ (000A959D6816).XML"},
      {u"", " (000A959D6816).XML"},
      {u"tab\there\x7f", "tab_here_ (000A959D6816).XML"},
      {u"base. ", "base__ (000A959D6816).XML"},
      {u"CON", "_CON (000A959D6816).XML"},
      {u"lpt3", "_lpt3 (000A959D6816).XML"},
      {u"Com1.backup", "_Com1.backup (000A959D6816).XML"},
      {u"COM0", "COM0 (000A959D6816).XML"},
      {u"CONSOLE", "CONSOLE (000A959D6816).XML"},
      {u"Caf\u00e9", "Caf? (000A959D6816).XML"},
  };
  // The cases pin the cleaning rules. Slash, colon, backslash, | ? * " < >, tab and DEL each
  // become '_', and so do a trailing dot and space. CON, lpt3 and Com1 with an extension get a
  // leading '_', while COM0 and CONSOLE are kept. The MAC follows as twelve uppercase hex digits
  // in parentheses before ".XML".
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(BuildSnapshotPath(u"C:\\Config", c.name, kMac)), std::string("C:\\Config\\") + c.file)
        << Narrow(c.name);
  }
}

#ifdef _WIN32

namespace {

std::u16string TempFolder() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, buffer);
  std::u16string folder(reinterpret_cast<const char16_t*>(buffer), n);
  // The last letter comes from the process id modulo 26. For example, id 1234 gives 1234 % 26 =
  // 12, which is 'm', so concurrent runs usually get different folders.
  folder += u"ventora-snapshot-test-" + std::u16string(1, char16_t(u'a' + GetCurrentProcessId() % 26));
  return folder;
}

std::string ReadAll(const std::u16string& path) {
  FILE* f = _wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), L"rb");
  // A marker that no expected content equals, so a missing file never passes as an empty one.
  if (!f) return "<missing>";
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

}  // namespace

TEST(SnapshotFile, ReplacesTheOldFileAndCreatesTheFolder) {
  const std::u16string folder = TempFolder();
  const std::u16string path = BuildSnapshotPath(folder, u"a/b", kMac);
  SaveConfigurationSnapshotToFolder(folder, u"a/b", kMac, std::vector<uint8_t>{'o', 'l', 'd', '!'});
  EXPECT_EQ(ReadAll(path), "old!");
  SaveConfigurationSnapshotToFolder(folder, u"a/b", kMac, std::vector<uint8_t>{'n', 'e', 'w'});
  EXPECT_EQ(ReadAll(path), "new");
  // After a successful replacement, no temporary file is left beside the snapshot.
  EXPECT_EQ(ReadAll(path + u".tmp"), "<missing>");

  // A write that cannot finish leaves the old snapshot in place: here the
  // temporary file's name is taken by a folder.
  ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>((path + u".tmp").c_str()), nullptr));
  // The directory occupying "<path>.tmp" makes creating the temporary file fail, so the call must
  // return an error and the earlier "new" contents must remain.
  EXPECT_NE(WriteFileReplacing(path, "lost", 4), kNoErr);
  EXPECT_EQ(ReadAll(path), "new");
  // The temporary directory and the file go first, because RemoveDirectoryW removes only an empty
  // folder.
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>((path + u".tmp").c_str()));
  DeleteFileW(reinterpret_cast<const wchar_t*>(path.c_str()));
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()));
}

#endif
