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
// the host a new label and name, and the name must go out on the link.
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

// The wire form of "<label>.local." as it must appear, uncompressed, in the
// first packet that names the host.
std::string WireName(const std::string& label) {
  return std::string(1, static_cast<char>(label.size())) + label + "\x05local" + std::string(1, '\0');
}

// Whether a packet heard within the time carries the name.
bool HeardOnTheLink(PeerSocket& peer, const std::string& wireName, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    std::vector<uint8_t> packet = peer.Receive(timeoutMs - spent);
    if (packet.empty()) continue;
    std::string bytes(packet.begin(), packet.end());
    // Names compare without regard to case.
    for (char& c : bytes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string wanted = wireName;
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (bytes.find(wanted) != std::string::npos) return true;
  }
}

class ServerComment : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetServerComment(nullptr)); }
  void TearDown() override { SetServerComment(nullptr); }
};
}  // namespace

TEST_F(ServerComment, ANewCommentRenamesTheHostAndTheNameGoesOut) {
  PeerSocket peer("127.0.0.1", true);
  ASSERT_TRUE(peer.ok());
  PlatformCore core;
  ASSERT_EQ(core.Start(true), 0);
  ASSERT_TRUE(core.WaitForMainStatus(0, 1000));
  const HostNames before = NamesOf(core);
  ASSERT_FALSE(before.label.empty());
  const size_t interfaces = core.Registered().size();
  ASSERT_GE(interfaces, 1u);

  // Two changes in turn: the watch must be armed again after the first.
  const struct {
    const wchar_t* comment;
    const char* description;
    const char* label;
  } changes[] = {
      {L"Rename Test Host", "Rename Test Host", "Rename-Test-Host"},
      {L"Second Name", "Second Name", "Second-Name"},
  };
  size_t seen = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(change.description);
    ASSERT_TRUE(SetServerComment(change.comment));
    ASSERT_TRUE(core.WaitForMainStatus(kDNSStatusNameChanged, 15000, ++seen)) << "the registry change is noticed";
    const HostNames after = NamesOf(core);
    EXPECT_EQ(change.description, after.description);
    EXPECT_EQ(change.label, after.label);
    EXPECT_EQ(std::string(change.label) + ".local.", after.fqdn);
    EXPECT_EQ(interfaces, core.Registered().size()) << "the rebuild keeps the interfaces";
    // The address records now carry the new name: it is probed for and
    // announced on the link.
    EXPECT_TRUE(HeardOnTheLink(peer, WireName(change.label), 10000));
  }
}
