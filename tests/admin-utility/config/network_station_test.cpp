// The network tabs end to end, under Wine against the simulated station on
// the namespace's loopback: the station is read, one thing is changed on one
// tab, "Update" writes it, and the station's store shows exactly that change
// (beside the writer's mark).
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ConfigTestSupport.h"
#include "StationControl.h"
#include "basestation/core/BaseStation.h"
#include "framework/WinApp.h"

using namespace configtest;

namespace {

class NetworkStation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    PrepareProcess();
  }
};

using Store = std::map<std::string, std::vector<uint8_t>>;

std::vector<uint8_t> U32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A list property of the store, read by the library.
BaseStation Decoded(const Store& store, const char (&code)[5]) {
  BaseStation decoded;
  const std::vector<uint8_t>& bytes = store.at(code);
  EXPECT_EQ(decoded.SetPropertyBytes(FourCC(code), bytes.size(), bytes.data()), kNoErr);
  return decoded;
}

struct TabCase {
  const char* name;
  ConfigPageSlot tab;
  std::function<void(ConfigWindow&)> change;
  std::set<std::string> changed;
  std::function<void(const Store&)> check;
};

TEST_F(NetworkStation, OneChangeOnEachNetworkTabReachesTheStationAlone) {
  const TabCase cases[] = {
      {"Network: a lease of one day", kConfigPageNetwork,
       [](ConfigWindow& w) {
         HWND page = w.PageWindow(kConfigPageNetwork);
         ChooseRow(page, IDC_NET_LEASE_UNIT, 3);
         TypeText(page, IDC_NET_LEASE, L"1");
       },
       {"dhLe"}, [](const Store& s) { EXPECT_EQ(s.at("dhLe"), U32(86400)); }},
      {"Port Mapping: one more mapping", kConfigPagePortMapping,
       [](ConfigWindow& w) {
         Command(w.PageWindow(kConfigPagePortMapping), IDC_PMP_ADD, [&](DWORD thread) {
           HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_PM_LAST_BYTE));
           ASSERT_NE(dialog, nullptr);
           TypeText(dialog, IDC_PM_PUBLIC_PORT, L"2222");
           TypeText(dialog, IDC_PM_LAST_BYTE, L"5");
           TypeText(dialog, IDC_PM_PRIVATE_PORT, L"22");
           Press(dialog, IDOK);
         });
       },
       {"pmTa"},
       [](const Store& s) {
         const BaseStation r = Decoded(s, "pmTa");
         ASSERT_EQ(r.pmTa.size(), 2u);
         EXPECT_EQ(r.pmTa[0].publicPort, 80);  // the station's own, kept
         EXPECT_EQ(r.pmTa[1].address, 0x0A000105u);
         EXPECT_EQ(r.pmTa[1].publicPort, 2222);
         EXPECT_EQ(r.pmTa[1].privatePort, 22);
       }},
      {"Access Control: one more computer", kConfigPageAccessControl,
       [](ConfigWindow& w) {
         Command(w.PageWindow(kConfigPageAccessControl), IDC_ACL_ADD, [&](DWORD thread) {
           HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_AC_MAC));
           ASSERT_NE(dialog, nullptr);
           TypeText(dialog, IDC_AC_MAC, L"00:0A:95:01:02:03");
           TypeText(dialog, IDC_AC_DESCRIPTION, L"Kitchen laptop");
           Press(dialog, IDOK);
         });
       },
       {"acTa"},
       [](const Store& s) {
         const BaseStation r = Decoded(s, "acTa");
         ASSERT_EQ(r.acTa.size(), 2u);
         EXPECT_EQ(r.acTa[1].mac[5], 3);
         EXPECT_STREQ(r.acTa[1].text, "Kitchen laptop");
       }},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The station listens again at once after the previous case's restart.
    StationControl::Reset("refuse_after_restart=0");
    const Store before = StationControl::Store();
    BaseStation record = ReadSimulatedStation();
    ConfigWindow w(&record, IDCANCEL, nullptr);
    ASSERT_TRUE(w.Alive());
    ASSERT_TRUE(w->IsPageShown(c.tab));
    w->Sheet().SetActivePage(w.Page(c.tab));
    PumpPending();
    c.change(w);
    std::vector<std::wstring> questions;
    Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL, 1500, 300); });
    EXPECT_TRUE(questions.empty()) << fw::WideToUtf8(questions.empty() ? L"" : questions[0]);
    ASSERT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));

    const Store after = StationControl::Store();
    std::set<std::string> expected = c.changed;
    expected.insert("VAU ");
    EXPECT_EQ(ChangedSettings(before, after), expected);
    c.check(after);
  }
}

// Opens the Network tab of the station with the store `file`, lets `change`
// work it and updates the station, which asks nothing; the store before and
// after.
std::pair<Store, Store> UpdateTheNetworkTab(const char* file, const std::function<void(ConfigWindow&, HWND)>& change) {
  StationControl::UseStore(std::string("admin-utility/config/stores/") + file);
  const Store before = StationControl::Store();
  BaseStation record = ReadSimulatedStation();
  ConfigWindow w(&record, IDCANCEL, nullptr);
  if (!w.Alive()) {
    ADD_FAILURE() << "no window";
    return {before, before};
  }
  w->Sheet().SetActivePage(w.Page(kConfigPageNetwork));
  change(w, w.PageWindow(kConfigPageNetwork));
  std::vector<std::wstring> questions;
  Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL, 1500, 300); });
  EXPECT_EQ(questions, std::vector<std::wstring>{});
  EXPECT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));
  return {before, StationControl::Store()};
}

// A station with a static Ethernet connection (stores/home.json) switched
// to sharing its provider's block without NAT: the block reaches the
// station as typed, beside the LAN address such stations keep.
TEST_F(NetworkStation, AProvidersBlockSharedWithoutNatReachesTheStationAsTyped) {
  const auto [before, after] = UpdateTheNetworkTab("home.json", [](ConfigWindow&, HWND page) {
    ShareRange(page, MAKEIPADDRESS(17, 203, 4, 10), MAKEIPADDRESS(17, 203, 4, 50));
  });
  EXPECT_EQ(ChangedSettings(before, after), (std::set<std::string>{"raNA", "dhBg", "dhEn", "VAU "}));
  EXPECT_EQ(after.at("dhBg"), U32(0x11CB040A));
  EXPECT_EQ(after.at("dhEn"), U32(0x11CB0432));
  EXPECT_EQ(after.at("laIP"), U32(0x0A000101));
}

// The same station switched back to sharing one address: NAT goes on the
// default private network, which the tab shows as soon as the user
// switches, never on the provider's block; the port mapping's host moves
// into that network with it.
TEST_F(NetworkStation, SharingOneAddressAgainPutsTheNetworkOnTheDefaultOne) {
  const auto [before, after] = UpdateTheNetworkTab("provider-range.json", [](ConfigWindow& w, HWND page) {
    ClickCheck(page, IDC_NET_SHARE_RANGE, false);
    ClickCheck(page, IDC_NET_SHARE_ADDRESS, true);
    EXPECT_EQ(w.Rows(kConfigPageNetwork, IDC_NET_RANGE_LIST).at(w.Selection(kConfigPageNetwork, IDC_NET_RANGE_LIST)),
              L"Use 10.0.1.1/24 addressing");
  });
  EXPECT_EQ(ChangedSettings(before, after), (std::set<std::string>{"raNA", "dhBg", "dhEn", "pmTa", "VAU "}));
  EXPECT_EQ(after.at("raNA"), std::vector<uint8_t>{1});
  EXPECT_EQ(after.at("laIP"), U32(0x0A000101));
  EXPECT_EQ(after.at("laSM"), U32(0xFFFFFF00));
  EXPECT_EQ(after.at("dhBg"), U32(0x0A000102));
  EXPECT_EQ(after.at("dhEn"), U32(0x0A0001C8));
  EXPECT_EQ(Decoded(after, "pmTa").pmTa.at(0).address, 0x0A000109u);
}

}  // namespace
