// The chooser on the real Win32 platform, on the PC side of
// tests/net/two-hosts.sh, against simulated stations on the other side
// (stations.sh): stations advertised with DNS-SD at 10.77.0.2 and one that
// answers only the legacy probe at 10.77.0.3. The test drives the simulators
// over their TCP control ports and the chooser by window messages.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChooserTestSupport.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"

using namespace choosertest;

namespace {

const char kAdvertiser[] = "10.77.0.2:5390";
const char kStationA[] = "10.77.0.2:5391";  // serves the advertised stations
const char kStationB[] = "10.77.0.3:5392";  // answers the probe

// One command line to a simulator's control port; the reply. The simulators
// may still be starting: a refused connection is tried again for a while.
std::string Command(const std::string& where, const std::string& line) {
  size_t colon = where.find(':');
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(std::atoi(where.c_str() + colon + 1)));
  to.sin_addr.s_addr = inet_addr(where.substr(0, colon).c_str());
  SOCKET s = INVALID_SOCKET;
  for (int attempt = 0;; ++attempt) {
    s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return "error socket";
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) break;
    closesocket(s);
    if (attempt == 100) return "error connect";
    Sleep(100);
  }
  std::string out = line + "\n";
  send(s, out.data(), static_cast<int>(out.size()), 0);
  std::string reply;
  char buffer[4096];
  int n;
  while ((n = recv(s, buffer, sizeof(buffer), 0)) > 0) {
    reply.append(buffer, static_cast<size_t>(n));
    if (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, "end\n") == 0) break;
  }
  closesocket(s);
  return reply;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    snprintf(two, sizeof two, "%02X", c);
    out += two;
  }
  return out;
}

// Asks the watcher script for a picture of the screen and waits for it.
void Screenshot() {
  const char* dir = std::getenv("VENTORA_SHOT_DIR");
  if (dir == nullptr) return;
  std::string windows = std::string("Z:") + dir;
  for (char& c : windows)
    if (c == '/') c = '\\';
  FILE* f = fopen((windows + "\\request").c_str(), "w");
  if (f == nullptr) return;
  fclose(f);
  const std::string done = windows + "\\done";
  PumpUntil([&] { return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
}

bool Has(const std::vector<std::wstring>& names, const wchar_t* name) {
  for (const std::wstring& n : names)
    if (n == name) return true;
  return false;
}

class ChooserOnTwoHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("VENTORA_CHOOSER_NET") == nullptr) GTEST_SKIP() << "needs tests/net/two-hosts.sh and stations.sh";
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    PlatformInstall(Win32PlatformSupport());
    ASSERT_EQ(ServiceLayer_Initialize(0, 512), 0);
    ChooserDialog::SetProbeTarget("10.77.0.255");

    // The probe-only station.
    ASSERT_NE(Command(kStationB, "set 73794E6D " + Hex("Old Timer")).find("end"), std::string::npos);
    Command(kStationB, "set 73794473 " + Hex("In the barn"));
    Command(kStationB, "set 77614D41 000A95000B01");
    Command(kStationB, "set 6C614D41 000A95000B02");
    Command(kStationB, "set 72614D41 000A95000B03");
    ASSERT_EQ(Command(kAdvertiser,
                      "add Kitchen;syAP=102;syDs=Upstairs, left;waMA=00:0A:95:00:00:01;laMA=00:0A:95:00:00:02;"
                      "raMA=00:0A:95:00:00:03")
                  .substr(0, 2),
              "ok");
    ASSERT_EQ(Command(kAdvertiser, "add Hall;syAP=3;syDs=By the door;waMA=00:0A:95:00:00:11").substr(0, 2), "ok");
  }
  void TearDown() override {
    if (std::getenv("VENTORA_CHOOSER_NET") == nullptr) return;
    ServiceLayer_Finalize();
    PlatformInstall(nullptr);
    WSACleanup();
  }
};

TEST_F(ChooserOnTwoHosts, ListsProbedAndAdvertisedStationsOnceAndFollowsThem) {
  ChooserWindow w;
  ASSERT_NE(w.hwnd, nullptr);
  ASSERT_TRUE(PumpUntil(
      [&] {
        auto n = w.Names();
        return Has(n, L"Kitchen") && Has(n, L"Hall") && Has(n, L"Old Timer");
      },
      30000))
      << ::testing::PrintToString(w.Rows());
  PumpUntil([] { return false; }, 3000);  // repeats and the probe's second round change nothing
  ASSERT_EQ(w.Names(), (std::vector<std::wstring>{L"Hall", L"Kitchen", L"Old Timer"}));
  EXPECT_EQ(w.Cell(1, 1), L"10.77.0.2:5009");
  EXPECT_EQ(w.Cell(2, 1), L"10.77.0.3");

  w.Select({1});
  EXPECT_EQ(w.Pane(IDC_INFO_NAME), L"Kitchen");
  EXPECT_EQ(w.Pane(IDC_INFO_DESCRIPTION), L"Upstairs, left");
  EXPECT_EQ(w.Pane(IDC_INFO_ADDRESS), L"10.77.0.2:5009");
  EXPECT_EQ(w.Pane(IDC_INFO_WAN_MAC), L"00:0A:95:00:00:01");
  EXPECT_EQ(w.Pane(IDC_INFO_LAN_MAC), L"n/a");
  EXPECT_EQ(w.Pane(IDC_INFO_WIRELESS_MAC), L"00:0A:95:00:00:03");
  EXPECT_FALSE(w.Visible(IDC_INFO_RESTARTED_LABEL));
  w.Select({2});
  EXPECT_EQ(w.Pane(IDC_INFO_DESCRIPTION), L"In the barn");
  EXPECT_EQ(w.Pane(IDC_INFO_WAN_MAC), L"00:0A:95:00:0B:01");
  EXPECT_EQ(w.Pane(IDC_INFO_LAN_MAC), L"00:0A:95:00:0B:02");
  EXPECT_TRUE(w.Visible(IDC_INFO_RESTARTED_LABEL));
  EXPECT_NE(w.Pane(IDC_INFO_RESTARTED), L"");
  w.Select({1});
  Screenshot();

  // The probed station now also advertised: listed once, as the DNS-SD entry.
  ASSERT_EQ(Command(kAdvertiser, "add Old Timer;syAP=1;waMA=00:0A:95:00:0B:01").substr(0, 2), "ok");
  EXPECT_TRUE(PumpUntil(
      [&] {
        return w.Rows() == 3 && (w->Stations()[2]->m_discoveryFlags & kDiscoveryFlagDNSSD) != 0;
      },
      20000));
  EXPECT_EQ(w.Names(), (std::vector<std::wstring>{L"Hall", L"Kitchen", L"Old Timer"}));
  EXPECT_EQ(w.Cell(2, 1), L"10.77.0.2:5009");

  // Stations that leave disappear.
  ASSERT_EQ(Command(kAdvertiser, "leave Hall").substr(0, 2), "ok");
  EXPECT_TRUE(PumpUntil([&] { return !Has(w.Names(), L"Hall"); }, 20000));
  ASSERT_EQ(Command(kAdvertiser, "leave Old Timer").substr(0, 2), "ok");
  EXPECT_TRUE(PumpUntil([&] { return !Has(w.Names(), L"Old Timer"); }, 20000));
  EXPECT_EQ(w.Names(), (std::vector<std::wstring>{L"Kitchen"}));

  // Re-scan empties the list, then both ways fill it again.
  SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(IDC_RESCAN, BN_CLICKED), 0);
  EXPECT_EQ(w.Rows(), 0);
  EXPECT_TRUE(PumpUntil(
      [&] {
        auto n = w.Names();
        return Has(n, L"Kitchen") && Has(n, L"Old Timer");
      },
      30000));
  PumpUntil([] { return false; }, 2000);
  EXPECT_EQ(w.Names(), (std::vector<std::wstring>{L"Kitchen", L"Old Timer"}));
  EXPECT_EQ(w.Cell(1, 1), L"10.77.0.3");
}

}  // namespace
