// The connection tabs end to end, under Wine against the simulated station
// on the namespace's loopback: the station is read, one thing is changed on
// one tab, "Update" writes it, and the station's store shows exactly that
// change (beside the writer's mark).
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "StationControl.h"
#include "admin-utility/app/InternetPage.h"
#include "basestation/core/BaseStation.h"
#include "framework/WinApp.h"

using namespace configtest;

namespace {

class ConnectionStation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    PrepareProcess();
  }
};

// Packs a value as four bytes, most significant first: U32(0x09090909) is {9, 9, 9, 9} and U32(1 |
// 4) is {0, 0, 0, 5}.
std::vector<uint8_t> U32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
// The text's bytes without the terminating zero, so Bytes("ada") is three bytes long.
std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + strlen(text)); }

// One tab's scenario: the store is seeded, the window reads the station, `change` edits one tab,
// and after the update `changed` and `check` judge what was written.
struct TabCase {
  const char* name;
  // The store before the read: the properties the change touches, so that
  // the comparison sees them.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> store;
  // The page made active before the change; the record must show it.
  ConfigPageSlot tab;
  std::function<void(ConfigWindow&)> change;
  // Property names the update must alter, compared as a whole set, so any extra or missing
  // property fails the case.
  std::set<std::string> changed;
  std::function<void(const std::map<std::string, std::vector<uint8_t>>&)> check;
};

TEST_F(ConnectionStation, OneChangeOnEachTabReachesTheStationAlone) {
  const TabCase cases[] = {
      {"Internet: a DNS server", {}, kConfigPageInternet,
       [](ConfigWindow& w) {
         // The DNS field sits on the Ethernet sub-page of the Internet page, so its window comes
         // from the sub-page and not from PageWindow. The address control takes its first byte
         // highest, so 0x09090909 is 9.9.9.9.
         HWND ethernet = dynamic_cast<InternetPage*>(w.Page(kConfigPageInternet))->SubPage(kSubPageEthernet)->m_hWnd;
         SendMessageW(GetDlgItem(ethernet, IDC_ETH_DNS1), IPM_SETADDRESS, 0, 0x09090909);
       },
       {"waD1"},
       [](const std::map<std::string, std::vector<uint8_t>>& s) { EXPECT_EQ(s.at("waD1"), U32(0x09090909)); }},
      {"Authentication: the RADIUS method", {{"raFl", U32(0)}, {"raF2", U32(0)}, {"raCi", {0}}},
       kConfigPageAuthentication,
       [](ConfigWindow& w) { ChooseRow(w.PageWindow(kConfigPageAuthentication), IDC_AUTH_METHOD, 1); },
       {"raFl", "raF2"},
       [](const std::map<std::string, std::vector<uint8_t>>& s) {
         EXPECT_EQ(s.at("raFl"), U32(1));
         EXPECT_EQ(s.at("raF2"), U32(1));
       }},
      {"WDS: a main station with one peer", {{"wdFl", U32(0)}}, kConfigPageWDS,
       [](ConfigWindow& w) {
         HWND wds = w.PageWindow(kConfigPageWDS);
         ClickCheck(wds, IDC_WDS_ENABLE, true);
         // The Add button opens a dialog; the callback gets a thread id, which FindDialog uses to
         // locate the dialog owned by the window that holds the MAC field.
         Command(wds, IDC_WDS_ADD, [&](DWORD thread) {
           HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_AC_MAC));
           ASSERT_NE(dialog, nullptr);
           TypeText(dialog, IDC_AC_MAC, L"00:16:CB:00:00:02");
           TypeText(dialog, IDC_AC_DESCRIPTION, L"den");
           Press(dialog, IDOK);
         });
       },
       {"wdFl"},
       [](const std::map<std::string, std::vector<uint8_t>>& s) {
         // The flag word must hold bits 1 and 4 together, which is 5.
         EXPECT_EQ(s.at("wdFl"), U32(1 | 4));
         BaseStation decoded;
         const std::vector<uint8_t>& list = s.at("wdLs");
         // The raw list bytes are decoded by a fresh record under the "wdLs" code; the peer typed
         // as ...:02 has 2 as its last MAC byte.
         ASSERT_EQ(decoded.SetPropertyBytes(FourCC("wdLs"), list.size(), list.data()), kNoErr);
         ASSERT_EQ(decoded.wdLs.size(), 1u);
         EXPECT_EQ(decoded.wdLs[0].mac[5], 2);
         EXPECT_STREQ(decoded.wdLs[0].text, "den");
       }},
      {"Dial-In: an account", {{"hw01", U32(6)}, {"pdFl", U32(0)}, {"pdUN", {}}, {"pdPW", {}}}, kConfigPageDialIn,
       [](ConfigWindow& w) {
         HWND dialIn = w.PageWindow(kConfigPageDialIn);
         ClickCheck(dialIn, IDC_DIALIN_ENABLE, true);
         TypeText(dialIn, IDC_DIALIN_USER, L"ada");
         TypeText(dialIn, IDC_DIALIN_PASSWORD, L"lace");
       },
       {"pdFl", "pdUN", "pdPW"},
       [](const std::map<std::string, std::vector<uint8_t>>& s) {
         EXPECT_EQ(s.at("pdFl"), U32(1));
         EXPECT_EQ(s.at("pdUN"), Bytes("ada"));
         EXPECT_EQ(s.at("pdPW"), Bytes("lace"));
       }},
      {"Music: the speaker's name", {{"auPr", {1}}, {"auNN", Bytes("Kitchen")}}, kConfigPageAudio,
       [](ConfigWindow& w) { TypeText(w.PageWindow(kConfigPageAudio), IDC_AUDIO_NAME, L"Living Room"); },
       {"auNN"},
       [](const std::map<std::string, std::vector<uint8_t>>& s) { EXPECT_EQ(s.at("auNN"), Bytes("Living Room")); }},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The station listens again at once after the previous case's restart.
    StationControl::Reset("refuse_after_restart=0");
    for (const auto& property : c.store) StationControl::Set(property.first, property.second);
    // Taken after seeding and before the read, so only what the update writes differs from it.
    const auto before = StationControl::Store();
    BaseStation record = ReadSimulatedStation();
    ConfigWindow w(&record, IDCANCEL, nullptr);
    ASSERT_TRUE(w.Alive());
    ASSERT_TRUE(w->IsPageShown(c.tab));
    // Pumping after activation lets the page handle its pending messages before the change acts on
    // its controls.
    w->Sheet().SetActivePage(w.Page(c.tab));
    PumpPending();
    c.change(w);
    std::vector<std::wstring> questions;
    // Texts of any message boxes raised while OK is handled are gathered here; a clean update
    // raises none, and the next expectation prints the first one if any appear.
    Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL, 1500, 300); });
    EXPECT_TRUE(questions.empty()) << fw::WideToUtf8(questions.empty() ? L"" : questions[0]);
    // Pumps for up to 10000 ms until the window has closed; the store is read only after that.
    ASSERT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));

    const auto after = StationControl::Store();
    std::set<std::string> expected = c.changed;
    // Every write is expected to add this one property beside the case's own.
    expected.insert("VAU ");
    EXPECT_EQ(ChangedSettings(before, after), expected);
    c.check(after);
  }
}

}  // namespace
