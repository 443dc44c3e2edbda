// The password store in the registry: what it writes reads back, damaged or
// foreign values change nothing, and a change is on disk before anything
// else can go wrong.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "setup-assistant/app/PasswordStore.h"

namespace {

// Each test appends its own name to this root, so tests never share a key and one test's leftovers
// cannot reach another.
const wchar_t kKeyRoot[] = L"Software\\Ventora Tests\\password-store-";

class PasswordStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = kKeyRoot + std::wstring(fw_name());
    // Clears whatever an earlier aborted run left under this name, so every test starts with no
    // stored value; the store is pointed at the key only after that.
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    store.SetKeyPath(path);
  }
  void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()); }
  // Widens the test name char by char into a wstring, which is enough for the plain identifiers
  // gtest uses as test names.
  static std::wstring fw_name() {
    const char* n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::wstring(n, n + strlen(n));
  }
  // Plants a raw value under the name the store reads, "storage", with any type and bytes; the
  // ASSERT inside this void helper ends only the helper, not the test.
  void WriteValue(DWORD type, const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"storage", 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }
  // Returns false both when the key is missing and when only the value is, so a test can tell an
  // empty store from a saved one.
  bool ValueExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool there = RegQueryValueExW(key, L"storage", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return there;
  }

  std::wstring path;
  CPasswordStore store;
};

}  // namespace

TEST_F(PasswordStoreTest, RoundTripThroughTheRegistry) {
  ASSERT_TRUE(store.Set(L"00:11:22:AA:BB:CC", L"tinsel"));
  ASSERT_TRUE(store.Set(L"00:11:22:AA:BB:CD", L"p\u00e4ss w\u00f6rd"));
  // Setting an existing key replaces its value, so three Sets leave two entries.
  ASSERT_TRUE(store.Set(L"00:11:22:AA:BB:CC", L"changed"));
  ASSERT_TRUE(store.Save());
  CPasswordStore other;
  other.SetKeyPath(path);
  ASSERT_TRUE(other.Load());
  ASSERT_EQ(other.Entries().size(), 2u);
  std::wstring value;
  EXPECT_TRUE(other.Find(L"00:11:22:AA:BB:CD", &value));
  EXPECT_EQ(value, L"p\u00e4ss w\u00f6rd");
  EXPECT_TRUE(other.Find(L"00:11:22:AA:BB:CC", &value));
  EXPECT_EQ(value, L"changed");
  // Lookup is case-sensitive: the lower-case spelling of a stored key finds nothing.
  EXPECT_FALSE(other.Find(L"00:11:22:aa:bb:cc", &value));
  // The value is sealed: the password is not there in the clear.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  // A value over 1024 bytes makes the query return ERROR_MORE_DATA and fails the assertion below.
  BYTE raw[1024];
  DWORD size = sizeof(raw), type = 0;
  ASSERT_EQ(RegQueryValueExW(key, L"storage", nullptr, &type, raw, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size % 8, 0u);
  const std::wstring clear = L"changed";
  // Searches the sealed bytes for the UTF-16 bytes of the last password; std::search returns the
  // end pointer when nothing matches.
  EXPECT_EQ(std::search(raw, raw + size, reinterpret_cast<const BYTE*>(clear.data()),
                        reinterpret_cast<const BYTE*>(clear.data() + clear.size())),
            raw + size);
}

TEST_F(PasswordStoreTest, ForeignOrDamagedValuesChangeNothing) {
  store.Set(L"kept", L"before");
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  const std::vector<Case> cases = {
      {"too short", REG_BINARY, {1, 2, 3, 4, 5, 6, 7}},
      {"not binary", REG_SZ, std::vector<BYTE>(16, 'a')},
      {"not ours", REG_BINARY, std::vector<BYTE>(24, 0x5A)},
  };
  // Every case overwrites the same value; each failed Load must leave the one entry set in memory
  // untouched.
  for (const Case& c : cases) {
    WriteValue(c.type, c.bytes);
    EXPECT_FALSE(store.Load()) << c.what;
    ASSERT_EQ(store.Entries().size(), 1u) << c.what;
    EXPECT_EQ(store.Entries()[0].key, u"kept");
  }
  RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
  EXPECT_FALSE(store.Load());
  EXPECT_EQ(store.Entries().size(), 1u);
}

TEST_F(PasswordStoreTest, ATruncatedRecordKeepsWhatCameBeforeIt) {
  std::vector<uint8_t> plain =
      SerializePasswordRecords({{u"00:11:22:AA:BB:CC", u"first"}, {u"00:11:22:AA:BB:CD", u"second"}});
  // Cutting five bytes leaves the second record incomplete, while the first stays whole.
  plain.resize(plain.size() - 5);
  std::vector<BYTE> sealed;
  // Sealed the same way a saved value is, so decryption succeeds and only parsing meets the
  // truncation.
  ASSERT_TRUE(CPasswordStore::Encrypt(plain.data(), static_cast<DWORD>(plain.size()), &sealed));
  WriteValue(REG_BINARY, sealed);
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(store.Entries().size(), 1u);
  EXPECT_EQ(store.Entries()[0].value, u"first");
}

TEST_F(PasswordStoreTest, AnEmptyStoreIsNoValue) {
  store.Set(L"00:11:22:AA:BB:CC", L"x");
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(ValueExists());
  // Removing the last entry deletes the value itself instead of writing an empty sealed blob.
  EXPECT_TRUE(store.Remember(L"00:11:22:AA:BB:CC", nullptr));
  EXPECT_FALSE(ValueExists());
  EXPECT_TRUE(store.Save());  // nothing to delete is as asked
  EXPECT_FALSE(store.Remember(L"", L"x"));
  std::vector<BYTE> out;
  EXPECT_FALSE(CPasswordStore::Encrypt(nullptr, 0, &out));
  EXPECT_FALSE(CPasswordStore::Decrypt(reinterpret_cast<const BYTE*>("12345678"), 0, &out));
}

// The child: remembers a password and dies on the spot, with no chance to
// save anything later.
TEST(PasswordStoreChild, RememberThenDie) {
  // Runs only as the child that the survival test starts with this variable set; in an ordinary
  // run it skips.
  const char* key = std::getenv("VENTORA_PASSWORD_CHILD_KEY");
  if (key == nullptr) GTEST_SKIP() << "run by SavedEntrySurvivesKillingTheProcess";
  CPasswordStore store;
  store.SetKeyPath(std::wstring(key, key + strlen(key)));
  store.Load();
  store.Remember(L"00:11:22:AA:BB:CC", L"survivor");
  // Ends the process with code 9 before any destructor or later Save can run, so only what
  // Remember wrote by itself reaches the registry.
  TerminateProcess(GetCurrentProcess(), 9);
}

TEST_F(PasswordStoreTest, ASavedEntrySurvivesKillingTheProcessRightAfterTheChange) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The child inherits this environment because CreateProcessW gets a null environment; the
  // variable is cleared afterwards so nothing later in this process sees it.
  SetEnvironmentVariableW(L"VENTORA_PASSWORD_CHILD_KEY", path.c_str());
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=PasswordStoreChild.RememberThenDie";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child = {};
  // Passes the string's own buffer, since CreateProcessW may write into its command line.
  ASSERT_TRUE(CreateProcessW(self, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
  SetEnvironmentVariableW(L"VENTORA_PASSWORD_CHILD_KEY", nullptr);
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  // Code 9 shows the child reached TerminateProcess rather than skipping or failing early.
  EXPECT_EQ(code, 9u);
  ASSERT_TRUE(store.Load());
  std::wstring value;
  EXPECT_TRUE(store.Find(L"00:11:22:AA:BB:CC", &value));
  EXPECT_EQ(value, L"survivor");
}
