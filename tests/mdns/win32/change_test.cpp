// Address and host-name changes while the platform runs: the platform must
// notice, rebuild its interfaces and names, and tell the core.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "Win32Harness.h"

// address-change.sh adds a link once the platform is up.
TEST(PlatformChange, ANewAddressIsNoticedAndRegistered) {
  const char* signal = std::getenv("VENTORA_CHANGE_SIGNAL");
  if (!signal) GTEST_SKIP() << "needs address-change.sh";
  PlatformCore core;
  ASSERT_EQ(core.Start(), 0);
  EXPECT_TRUE(core.WaitForMainStatus(0, 1000)) << "start reports success";
  ASSERT_EQ(core.Registered().size(), 1u);
  {
    // Tell the script to change the network.
    FILE* f = std::fopen((std::string(signal) + "/ready").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_TRUE(core.WaitForMainStatus(kDNSStatusConfigChanged, 30000));
  bool found = false;
  for (InterfaceRecord* r : core.Registered())
    if (r->ifinfo.ip.ip[0] == 10 && r->ifinfo.ip.ip[1] == 78 && r->ifinfo.ip.ip[2] == 9) {
      found = true;
      ASSERT_NE(SetOf(r), nullptr);
      EXPECT_NE(SetOf(r)->sock4, INVALID_SOCKET);
    }
  EXPECT_TRUE(found) << "10.78.9.1 is an interface after the change";
  // Its socket is waited on.
  PlatformState* st = core.state();
  DWORD events = 0;
  for (InterfaceRecord* r = st->interfaces; r; r = r->next)
    if (SocketSet* set = SocketsOf(r)) events += (set->readEvent4 ? 1 : 0) + (set->readEvent6 ? 1 : 0);
  EXPECT_EQ(st->waitCount, kWaitFixedHandles + (st->unicast.readEvent4 ? 1 : 0) + (st->unicast.readEvent6 ? 1 : 0) + events);
}

// Host-name changes: the platform watches the file server's parameters in the
// registry, where the server comment names the host. A new comment must give
// the host a new label and name, and with the core advertising, the address
// records must take the new name on the link.
namespace {
const wchar_t kServerParameters[] = L"SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters";

// Sets the server comment, or removes it for nullptr.
bool SetServerComment(const wchar_t* text) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kServerParameters, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG rc;
  if (text)
    rc = RegSetValueExW(key, L"srvcomment", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
  else
    rc = RegDeleteValueW(key, L"srvcomment");
  RegCloseKey(key);
  return rc == ERROR_SUCCESS || (!text && rc == ERROR_FILE_NOT_FOUND);
}

// The same change made by another process, as the system's own tools make
// it: reg.exe.
bool SetServerCommentFromOutside(const wchar_t* text) {
  std::wstring command = L"reg.exe add \"HKLM\\" + std::wstring(kServerParameters) +
                         L"\" /v srvcomment /t REG_SZ /f /d \"" + text + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  DWORD code = 1;
  if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code == 0;
}

std::string LabelText(const DomainLabel& label) {
  return std::string(reinterpret_cast<const char*>(label.c + 1), label.c[0]);
}

struct HostNames {
  std::string description, label, fqdn;
};

HostNames NamesOf(PlatformCore& core) {
  HostNames names;
  PlatformLock(core.m.get());
  names.description = LabelText(core.m->HostDescription);
  names.label = LabelText(core.m->HostLabel);
  char text[kMaxEscapedNameText];
  if (NameToText(&core.m->MulticastHostname, text, sizeof(text), 0)) names.fqdn = text;
  PlatformUnlock(core.m.get());
  return names;
}

// The wire form of "<label>.local.", as it must appear uncompressed in the
// first record of a packet that names the host.
std::string WireName(const std::string& label) {
  return std::string(1, static_cast<char>(label.size())) + label + "\x05local" + std::string(1, '\0');
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether a packet heard within the time carries the name.
bool HeardOnTheLink(PeerSocket& peer, const std::string& label, DWORD timeoutMs) {
  const std::string wanted = Lower(WireName(label));
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    std::vector<uint8_t> packet = peer.Receive(timeoutMs - spent);
    if (!packet.empty() && Lower(std::string(packet.begin(), packet.end())).find(wanted) != std::string::npos)
      return true;
  }
}

class ServerComment : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetServerComment(nullptr)); }
  void TearDown() override { SetServerComment(nullptr); }
};
}  // namespace

TEST_F(ServerComment, ANewCommentRenamesTheHostAndItsRecords) {
  PeerSocket peer("127.0.0.1", true);
  ASSERT_TRUE(peer.ok());
  PlatformCore core;
  ASSERT_EQ(core.Start(true), 0);
  ASSERT_TRUE(core.WaitForMainStatus(0, 1000));
  const HostNames before = NamesOf(core);
  ASSERT_FALSE(before.label.empty());
  const size_t interfaces = core.Registered().size();
  ASSERT_GE(interfaces, 1u);

  // Two changes in turn, the second from another process: the watch must be
  // armed again after the first.
  const struct {
    bool outside;
    const wchar_t* comment;
    const char* description;
    const char* label;
  } changes[] = {
      {false, L"Rename Test Host", "Rename Test Host", "Rename-Test-Host"},
      {true, L"Second Name", "Second Name", "Second-Name"},
  };
  size_t seen = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(change.description);
    ASSERT_TRUE(change.outside ? SetServerCommentFromOutside(change.comment) : SetServerComment(change.comment));
    ASSERT_TRUE(core.WaitForMainStatus(kDNSStatusNameChanged, 15000, ++seen)) << "the registry change is noticed";
    const HostNames after = NamesOf(core);
    EXPECT_EQ(change.description, after.description);
    EXPECT_EQ(change.label, after.label);
    EXPECT_EQ(std::string(change.label) + ".local.", after.fqdn);
    EXPECT_EQ(interfaces, core.Registered().size()) << "the rebuild keeps the interfaces";
    // The address records are probed for and announced under the new name.
    EXPECT_TRUE(HeardOnTheLink(peer, change.label, 10000));
  }
}
