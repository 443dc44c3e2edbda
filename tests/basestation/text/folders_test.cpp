// Registry-configured folders. These write the registry and the file system
// of the test's own Wine prefix, and put back what they change.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "basestation/win32/Folders.h"

namespace {

const wchar_t kTestKey[] = L"Software\\Ventora Tests\\Folders";
const wchar_t kProductKey[] = L"SOFTWARE\\Orbel Computer, Inc.\\Ventora\\";

std::u16string U(const wchar_t* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

void SetRaw(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const void* bytes, DWORD size) {
  HKEY k;
  ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST(Folders, RegistryTextIsAlwaysTerminated) {
  struct Case {
    DWORD type;
    std::wstring stored;   // the bytes written, without a terminator unless given
    DWORD size;            // bytes of `stored` written
    bool found;
    std::wstring read;
  };
  const std::wstring path = L"C:\\Snapshots";
  // Wine counts the terminator it appends to an unterminated text in the
  // reported size, so 254 bytes without one already overflow 255 there.
  const std::wstring full(126, L'x');
  const Case cases[] = {
      {REG_SZ, path, DWORD(path.size() * 2), true, path},                  // no terminator
      {REG_SZ, path, DWORD(path.size() * 2 - 1), true, path.substr(0, path.size() - 1)},  // odd
      {REG_SZ, path + L'\0', DWORD(path.size() * 2 + 2), true, path},
      {REG_MULTI_SZ, path + L'\0' + L"D:\\Other" + L'\0', DWORD((path.size() + 10) * 2), true, path},
      {REG_SZ, full, 252, true, full},                                     // nearly full
      {REG_SZ, full + L"yy", 256, false, L""},                             // too long
      {REG_SZ, path, 0, false, L""},                                       // empty
      {REG_DWORD, L"ab", 4, false, L""},                                   // another type
  };
  for (const Case& c : cases) {
    SetRaw(HKEY_CURRENT_USER, kTestKey, L"Value", c.type, c.stored.data(), c.size);
    std::u16string out = u"untouched";
    StatusCode err = ReadRegistryText(HKEY_CURRENT_USER, kTestKey, L"Value", out);
    if (c.found) {
      EXPECT_EQ(err, kNoErr) << c.size;
      EXPECT_EQ(out, U(c.read.c_str())) << c.size;
    } else {
      EXPECT_EQ(err, kNotFoundErr) << c.size;
      EXPECT_EQ(out, u"untouched");
    }
  }
  std::u16string out;
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, kTestKey, L"Missing", out), kNotFoundErr);
  RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
}

// One test, so that the steps that share the prefix's folders never overlap.
TEST(Folders, ConfigurationFolderFallsBackToTheProductFolder) {
  wchar_t programFiles[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH), 0u);
  const std::wstring product = std::wstring(programFiles) + L"\\Ventora";
  const std::wstring other = std::wstring(programFiles) + L"\\Zephal";
  // Left over only by an interrupted run of this test.
  RemoveDirectoryW(product.c_str());
  RemoveDirectoryW(other.c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kProductKey);

  std::u16string out = u"untouched";
  EXPECT_EQ(GetProgramFilesFolder(out), kNotFoundErr);
  EXPECT_EQ(out, u"untouched");
  EXPECT_EQ(GetConfigurationFolder(out), kNoErr);
  EXPECT_EQ(out, u"");

  ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
  EXPECT_EQ(GetProgramFilesFolder(out), kNoErr);
  EXPECT_EQ(out, U(other.c_str()));
  ASSERT_TRUE(CreateDirectoryW(product.c_str(), nullptr));
  EXPECT_EQ(GetProgramFilesFolder(out), kNoErr);
  EXPECT_EQ(out, U(product.c_str()));
  EXPECT_EQ(GetConfigurationFolder(out), kNoErr);
  EXPECT_EQ(out, U((product + L"\\Configuration").c_str()));

  const std::wstring configured = L"D:\\Station Snapshots";
  SetRaw(HKEY_LOCAL_MACHINE, kProductKey, L"ConfigurationPath", REG_SZ, configured.data(),
         DWORD(configured.size() * 2));
  EXPECT_EQ(GetConfigurationFolder(out), kNoErr);
  EXPECT_EQ(out, U(configured.c_str()));

  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kProductKey);
  RemoveDirectoryW(product.c_str());
  RemoveDirectoryW(other.c_str());
}

}  // namespace
#endif
