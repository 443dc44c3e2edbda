// Host names and the version text as read from the system.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "mdns/win32/HostIdentity.h"

namespace {

// c[0] is the label's byte count and the text follows it.
std::string Label(const DomainLabel& l) { return std::string(reinterpret_cast<const char*>(l.c + 1), l.c[0]); }

// A scratch key standing in for the file server's parameters. Each test has
// its own, since the tests of one build share a Wine prefix and run in
// parallel.
class ScratchKey : public testing::Test {
 protected:
  // Kept so TearDown can delete the same key it created.
  std::wstring path;
  HKEY key = nullptr;
  void SetUp() override {
    const char* name = testing::UnitTest::GetInstance()->current_test_info()->name();
    path = L"Software\\Orbel Computer, Inc.\\Ventora tests\\lanmanserver ";
    // The test's name is widened one byte at a time, so each test gets a different key.
    for (const char* c = name; *c != '\0'; ++c) path += static_cast<wchar_t>(*c);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    // Winsock is started because the tests call gethostname.
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  }
  void TearDown() override {
    // The handle is closed before the key is deleted.
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    WSACleanup();
  }
  // bytes counts bytes, not characters, so a caller can store a value without its terminator.
  void SetComment(const wchar_t* text, DWORD bytes, DWORD type = REG_SZ) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"srvcomment", 0, type, reinterpret_cast<const BYTE*>(text), bytes));
  }
};

TEST_F(ScratchKey, ServerCommentIsReadAsUTF8) {
  // An absent value and a null key both read as an empty string.
  EXPECT_EQ("", ReadServerComment(key));  // absent
  EXPECT_EQ("", ReadServerComment(nullptr));

  const wchar_t comment[] = L"Caf\u00e9 PC";
  // sizeof includes the wide terminator; the stored UTF-16 é comes back as two UTF-8 bytes.
  SetComment(comment, sizeof comment);
  EXPECT_EQ("Caf\xC3\xA9 PC", ReadServerComment(key));

  // Stored without its terminator.
  SetComment(L"Den", 3 * sizeof(wchar_t));
  EXPECT_EQ("Den", ReadServerComment(key));

  DWORD number = 7;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"srvcomment", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4));
  // A value of DWORD type is not text and reads as empty.
  EXPECT_EQ("", ReadServerComment(key));
}

TEST_F(ScratchKey, LabelsComeFromTheCommentElseTheHostName) {
  const uint8_t mac[6] = {0, 0x0a, 0x95, 1, 2, 3};
  char host[256];
  ASSERT_EQ(0, gethostname(host, sizeof host));
  ASSERT_EQ(host, ReadHostName());

  HostLabels labels = ReadHostLabels(key, mac);
  // With no comment set, the description is the host name cut to 63 bytes.
  EXPECT_EQ(std::string(host).substr(0, 63), Label(labels.description));
  EXPECT_NE(0, labels.label.c[0]);

  const wchar_t comment[] = L"Study (upstairs)";
  SetComment(comment, sizeof comment);
  labels = ReadHostLabels(key, mac);
  EXPECT_EQ("Study (upstairs)", Label(labels.description));
  EXPECT_EQ("Study-upstairs", Label(labels.label));
}

TEST(WindowsVersion, TextNamesTheRunningSystemAndItsBuild) {
  OSVERSIONINFOW info;
  ZeroMemory(&info, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));

  char text[256];
  BuildWindowsVersionText(text, sizeof text);
  const std::string s = text;
  SCOPED_TRACE(s);
  EXPECT_EQ(0u, s.rfind("Windows ", 0));
  // Only the low 16 bits of the build number are printed.
  const std::string build = "(Build " + std::to_string(info.dwBuildNumber & 0xFFFF) + ")";
  ASSERT_GE(s.size(), build.size());
  EXPECT_EQ(build, s.substr(s.size() - build.size()));

  const WindowsVersionFacts facts = ReadWindowsVersionFacts();
  EXPECT_TRUE(facts.known);
  EXPECT_EQ(info.dwMajorVersion, facts.major);
  EXPECT_EQ(info.dwMinorVersion, facts.minor);

  char small[9];
  BuildWindowsVersionText(small, sizeof small);
  // Nine bytes hold "Windows " and the terminator; the trailing blank is dropped.
  EXPECT_STREQ("Windows", small);
}

}  // namespace
