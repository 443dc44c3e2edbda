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
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "ChooserTestSupport.h"
#include "../../support/CoreLockWatch.h"
#include "StationControl.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/core/ConfigMessage.h"
#include "framework/Strings.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"

using namespace choosertest;

namespace {

const char kAdvertiser[] = "10.77.0.2:5390";
const char kStationA[] = "10.77.0.2:5391";  // serves the advertised stations
const char kStationB[] = "10.77.0.3:5392";  // answers the probe

// One command line to a simulator's control port; the reply.
std::string Command(const std::string& where, const std::string& line) {
  return StationControl::Send(where, line);
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    snprintf(two, sizeof two, "%02x", c);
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
  CoreLockWatch lockWatch;
  void SetUp() override {
    if (std::getenv("VENTORA_CHOOSER_NET") == nullptr) GTEST_SKIP() << "needs tests/net/two-hosts.sh and stations.sh";
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    PlatformInstall(Win32PlatformSupport());
    ASSERT_EQ(ServiceLayer_Initialize(0, 512), 0);
    ChooserDialog::SetProbeTarget("10.77.0.255");

    ResetStations();
  }

  // The simulators back to their fixtures, the probe-only station named,
  // and the two advertised stations present. `stationB` takes switches of
  // the probe station ("reject_firmware=true password=...").
  static void ResetStations(const std::string& stationB = "", const char* stateFlags = nullptr,
                            const std::string& stationA = "") {
    // A restarted station listens again at once, so that one test can
    // reach it twice in a row.
    ASSERT_NE(Command(kStationA, "reset refuse_after_restart=0 " + stationA).find("end"), std::string::npos);
    ASSERT_NE(Command(kStationB, "reset refuse_after_restart=0 " + stationB).find("end"), std::string::npos);
    Command(kStationB, "set 73794E6D " + Hex("Old Timer"));
    Command(kStationB, "set 73794473 " + Hex("In the barn"));
    Command(kStationB, "set 77614D41 000A95000B01");
    Command(kStationB, "set 6C614D41 000A95000B02");
    Command(kStationB, "set 72614D41 000A95000B03");
    // Only the older model answers the probe.
    Command(kStationB, "set 73794150 00000001");
    if (stateFlags != nullptr) Command(kStationB, std::string("set 7379466C ") + stateFlags);
    // Already there from an earlier test is as good.
    Command(kAdvertiser,
            "add Kitchen;syAP=102;syDs=Upstairs, left;waMA=00:0A:95:00:00:01;laMA=00:0A:95:00:00:02;"
            "raMA=00:0A:95:00:00:03");
    Command(kAdvertiser, "add Hall;syAP=3;syDs=By the door;waMA=00:0A:95:00:00:11");
  }

  // Waits until the chooser lists every one of `names`.
  static bool WaitForStations(ChooserWindow& w, const std::vector<const wchar_t*>& names, DWORD ms = 30000) {
    return PumpUntil(
        [&] {
          auto listed = w.Names();
          for (const wchar_t* n : names)
            if (!Has(listed, n)) return false;
          return true;
        },
        ms);
  }

  static void SelectNames(ChooserWindow& w, const std::vector<const wchar_t*>& names) {
    std::vector<int> rows;
    for (const wchar_t* n : names) rows.push_back(w.RowOf(n));
    w.Select(rows);
  }

  // Lines of a simulator's log of the given kind.
  static std::vector<std::string> Log(const char* station, const std::string& kind) {
    std::vector<std::string> lines;
    std::string all = Command(station, "log");
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(start, end - start);
      if (line.compare(0, kind.size() + 1, kind + " ") == 0) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }

  // Configure Multiple Base Stations with a file (defined below, beside the
  // dialog helpers it uses).
  static std::wstring ConfigureSeveral(ChooserWindow& w, const std::wstring& path, bool (*shown)(HWND));
  // Runs a command of the chooser while `answer` works its dialogs.
  static void Run(ChooserWindow& w, UINT command, const std::function<void(DWORD thread)>& answer) {
    const DWORD thread = GetCurrentThreadId();
    Driver driver([&] { answer(thread); });
    PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, 90000));
    PumpPending();
  }

  static std::wstring TempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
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
  EXPECT_EQ(w.Pane(IDC_INFO_LAN_MAC), L"Not available");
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

// The station's address column shows the countdown (from the timer's next
// tick on).
bool CountingDown(ChooserWindow& w, const wchar_t* name) {
  return PumpUntil([&] { return w.Cell(w.RowOf(name), 1).substr(0, 13) == L"Restarting..."; }, 5000);
}

bool IsAsk(HWND h) { return GetDlgItem(h, IDC_ERROR_MESSAGE) != nullptr; }
bool IsReport(HWND h) { return Text(h) == fw::LoadResString(IDS_MULTI_REPORT_TITLE); }

// The text of the program's message dialog.
std::wstring BoxText(HWND box) { return Text(GetDlgItem(box, IDC_ERROR_MESSAGE)); }

TEST_F(ChooserOnTwoHosts, RestartCountsDownThenTheListFillsAgain) {
  ChooserWindow w;
  ASSERT_TRUE(WaitForStations(w, {L"Kitchen", L"Hall", L"Old Timer"}));
  SelectNames(w, {L"Kitchen"});
  Run(w, ID_STATION_RESTART, [&](DWORD thread) {
    HWND note = FindDialog(thread, w.hwnd, IsAsk);
    ASSERT_NE(note, nullptr);
    EXPECT_NE(DialogTexts(note).find(fw::LoadResString(IDS_ASK_RESTART)), std::wstring::npos);
    Press(note, IDOK);
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD));
    ASSERT_NE(password, nullptr);
    EnterPassword(password, L"sesame");
  });
  EXPECT_EQ(Log(kStationA, "action").size(), 1u);
  EXPECT_TRUE(CountingDown(w, L"Kitchen"));
  EXPECT_EQ(w.Cell(w.RowOf(L"Hall"), 1), L"10.77.0.2:5009");
  // The count goes down. A loaded machine may starve the pump past any one
  // second's text, so any count from 15 down shows it.
  ASSERT_TRUE(PumpUntil([&] {
    const std::wstring cell = w.Cell(w.RowOf(L"Kitchen"), 1);
    if (cell.compare(0, 13, L"Restarting...") != 0) return false;
    const long count = std::wcstol(cell.c_str() + 13, nullptr, 10);
    return count >= 1 && count <= 15;
  }, 10000));
  // After twenty seconds the list empties and discovery fills it again.
  EXPECT_TRUE(PumpUntil([&] { return w.Rows() == 0; }, 20000));
  EXPECT_TRUE(WaitForStations(w, {L"Kitchen", L"Hall", L"Old Timer"}));
  EXPECT_EQ(w.Cell(w.RowOf(L"Kitchen"), 1), L"10.77.0.2:5009");
}

TEST_F(ChooserOnTwoHosts, UploadsSoftwareToOneAndToSeveralStationsWithAReport) {
  // The probe station refuses software and has no MAC; so has one more
  // advertised station at the other address: two stations, not one. The
  // other simulator takes its time, so that the progress dialog shows.
  ResetStations("reject_firmware=true", nullptr, "reply_delay={\"3\":3}");
  for (const char* code : {"77614D41", "6C614D41", "72614D41"}) Command(kStationB, std::string("set ") + code + " 000000000000");
  Command(kAdvertiser, "add Porch;syAP=102");
  const std::wstring image = TempPath(L"chooser-image.basebinary");
  {
    FILE* f = _wfopen(image.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::string bytes = "PK\3\4";
    bytes.append(4096, 'x');
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  ChooserWindow w;
  ASSERT_TRUE(WaitForStations(w, {L"Kitchen", L"Hall", L"Old Timer", L"Porch"}));
  // Until Kitchen has answered discovery's question (and been listed again
  // as a station that answers): its leaving below must come after that.
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& s : w->Stations())
      if (s->syNm == "Kitchen" && s->m_answering) return true;
    return false;
  }, 10000));

  SelectNames(w, {L"Kitchen"});
  std::wstring prompt;
  Run(w, ID_STATION_UPLOAD_SOFTWARE, [&](DWORD thread) {
    HWND file = FindDialog(thread, w.hwnd, IsFileDialog);
    ASSERT_NE(file, nullptr);
    OpenFile(file, image);
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD));
    ASSERT_NE(password, nullptr);
    prompt = Text(GetDlgItem(password, IDC_PASSWORD_PROMPT));
    EnterPassword(password, L"sesame");
    // The station leaves while its upload runs (the simulator answers only
    // after three seconds): the list entry goes, the upload goes on.
    w.Post(WM_BASESTATION_GONE, GoneKey("Kitchen", 0), 0);
  });
  EXPECT_EQ(Log(kStationA, "upload").size(), 1u);
  EXPECT_EQ(w.RowOf(L"Kitchen"), -1);
  EXPECT_EQ(prompt, L"Enter the password for \"Kitchen\":");

  SelectNames(w, {L"Hall", L"Old Timer", L"Porch"});
  std::wstring report;
  bool progressShown = false;
  std::wstring question;
  Run(w, ID_STATION_UPLOAD_MULTIPLE, [&](DWORD thread) {
    HWND note = FindDialog(thread, w.hwnd, IsAsk);
    ASSERT_NE(note, nullptr);
    question = BoxText(note);
    Press(note, IDOK);
    HWND file = FindDialog(thread, w.hwnd, IsFileDialog);
    ASSERT_NE(file, nullptr);
    OpenFile(file, image);
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD));
    ASSERT_NE(password, nullptr);
    prompt = Text(GetDlgItem(password, IDC_PASSWORD_PROMPT));
    EnterPassword(password, L"sesame");
    progressShown = FindDialog(thread, w.hwnd, WithControl(IDC_PROGRESS_TEXT), 20000) != nullptr;
    HWND box = FindDialog(thread, w.hwnd, IsReport, 60000);
    ASSERT_NE(box, nullptr);
    report = BoxText(box);
    Press(box, IDOK);
  });
  // Hall and Porch (one simulated station behind both) took the image, the
  // probe station refused it; each station is named in the report.
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(Log(kStationA, "upload").size(), 3u);
  EXPECT_EQ(Log(kStationB, "upload").size(), 1u);
  EXPECT_NE(report.find(fw::LoadResString(IDS_MULTI_REPORT_FAILED)), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"Hall (10.77.0.2:5009): done"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"Porch (10.77.0.2:5009): done"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"Old Timer (10.77.0.3): not updated"), std::wstring::npos) << report;
  EXPECT_EQ(prompt.find(L"Enter the password of the 3 selected base stations"), 0u) << fw::WideToUtf8(prompt);
  EXPECT_EQ(question.find(L"Uploading software to the 3 selected base stations"), 0u) << fw::WideToUtf8(question);
  EXPECT_TRUE(CountingDown(w, L"Hall"));
  EXPECT_EQ(w.Cell(w.RowOf(L"Old Timer"), 1), L"10.77.0.3");
  Command(kAdvertiser, "leave Porch");
  DeleteFileW(image.c_str());
}

// Configure Multiple Base Stations on the selected stations with the file
// at `path` and the password "sesame": the text of the box `shown` finds
// (the report, or a message), which is then closed.
std::wstring ChooserOnTwoHosts::ConfigureSeveral(ChooserWindow& w, const std::wstring& path, bool (*shown)(HWND)) {
  std::wstring text;
  Run(w, ID_STATION_CONFIGURE_MULTIPLE, [&](DWORD thread) {
    HWND file = FindDialog(thread, w.hwnd, IsFileDialog);
    ASSERT_NE(file, nullptr);
    OpenFile(file, path);
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD));
    ASSERT_NE(password, nullptr);
    EnterPassword(password, L"sesame");
    HWND box = FindDialog(thread, w.hwnd, shown, 60000);
    ASSERT_NE(box, nullptr);
    text = BoxText(box);
    Press(box, IDOK);
  });
  return text;
}

// A station that stored a file's settings but refused to restart is told so
// with its code and what to do about it, and is not counted down; the one
// that restarted is.
TEST_F(ChooserOnTwoHosts, ConfigureMultipleTellsOfAStationThatRefusedToRestart) {
  const std::wstring path = TempPath(L"chooser-restart.baseconfig");
  {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>ORBEL-CONFIG</key><true/>\n<key>syCt</key><string>Configured</string>\n</dict>\n</plist>\n";
    ASSERT_EQ(WriteConfigFile(fw::ToU16(path), std::vector<uint8_t>(text.begin(), text.end())), 0);
  }
  // The advertised station refuses its restart.
  ResetStations("", nullptr, "element_status={\"61635242\":-13}");
  ChooserWindow w;
  ASSERT_TRUE(WaitForStations(w, {L"Kitchen", L"Old Timer"}));
  SelectNames(w, {L"Kitchen", L"Old Timer"});
  const std::wstring report = ConfigureSeveral(w, path, IsReport);
  EXPECT_EQ(report.find(L"Every base station stored the new settings, but some refused to restart:"), 0u) << report;
  EXPECT_NE(report.find(L"Kitchen (10.77.0.2:5009): stored the new settings but refused to restart (error -13)"),
            std::wstring::npos)
      << report;
  EXPECT_NE(report.find(L"Old Timer (10.77.0.3): done"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"A base station that refused to restart holds the new settings but puts them to use only "
                        L"when it restarts. Select it and choose Restart from the Base Station menu."),
            std::wstring::npos)
      << report;
  for (const char* station : {kStationA, kStationB})
    EXPECT_NE(Command(station, "store").find("73794374 " + Hex("Configured")), std::string::npos) << station;
  EXPECT_TRUE(Log(kStationA, "restart").empty());
  EXPECT_TRUE(CountingDown(w, L"Old Timer"));
  EXPECT_NE(w.Cell(w.RowOf(L"Kitchen"), 1).substr(0, 13), L"Restarting...");
  DeleteFileW(path.c_str());
}

TEST_F(ChooserOnTwoHosts, ConfiguresSeveralStationsFromAFileWithTheEnteredPassword) {
  // A ".baseconfig" file that holds two settings and the identity of the
  // station it came from (and, as every such file, no admin password).
  const std::wstring path = TempPath(L"chooser-several.baseconfig");
  {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>ORBEL-CONFIG</key><true/>\n<key>syCt</key><string>Configured</string>\n"
        "<key>syNm</key><string>Attic</string>\n<key>syDs</key><string>Top floor</string>\n"
        "<key>raMA</key><string>02:00:5E:30:00:03</string>\n"
        "<key>raCh</key><integer>3</integer>\n</dict>\n</plist>\n";
    ASSERT_EQ(WriteConfigFile(fw::ToU16(path), std::vector<uint8_t>(text.begin(), text.end())), 0);
  }
  // The probe station refuses the file's channel.
  ResetStations("element_status={\"72614368\":-13}");
  ChooserWindow w;
  ASSERT_TRUE(WaitForStations(w, {L"Kitchen", L"Hall", L"Old Timer"}));
  SelectNames(w, {L"Kitchen", L"Old Timer"});
  const std::string storeBefore[2] = {Command(kStationA, "store"), Command(kStationB, "store")};
  const std::wstring report = ConfigureSeveral(w, path, IsReport);
  // The probe station took the file's other settings and restarted: it was
  // updated, but for the channel, which the report names as the window
  // labels it, with the station's code.
  EXPECT_EQ(report.find(L"Every base station was updated, but some refused settings:"), 0u) << report;
  EXPECT_NE(report.find(L"Kitchen (10.77.0.2:5009): done"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"Old Timer (10.77.0.3): updated, except for the settings it refused: Channel (error -13)"),
            std::wstring::npos)
      << report;
  EXPECT_EQ(report.find(L"not updated"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"Each base station kept its own MAC addresses and software version, and its own name, "
                        L"location, description and MAC address overrides unless the file was saved from it; the "
                        L"file's other settings were written to it."),
            std::wstring::npos)
      << report;
  EXPECT_TRUE(CountingDown(w, L"Old Timer"));
  EXPECT_NE(Command(kStationA, "store").find("72614368 00000003"), std::string::npos);
  EXPECT_EQ(Command(kStationB, "store").find("72614368 00000003"), std::string::npos);
  for (const char* station : {kStationA, kStationB}) {
    std::string store = Command(station, "store");
    EXPECT_NE(store.find("73794374 " + Hex("Configured")), std::string::npos) << station;
    // The stations keep the password they were reached with, and every
    // setting the file does not hold.
    EXPECT_NE(store.find("73795057 " + Hex("sesame")), std::string::npos) << station << store;
  }
  // Each keeps its own name, description and wireless MAC address.
  const std::string storeA = Command(kStationA, "store"), storeB = Command(kStationB, "store");
  EXPECT_NE(storeA.find("73794e6d " + Hex("Garden Station")), std::string::npos);
  EXPECT_NE(storeA.find("73794473 " + Hex("Second floor, behind the bookcase")), std::string::npos);
  EXPECT_NE(storeA.find("72614d41 0016cb0a0b0c"), std::string::npos);
  EXPECT_NE(storeB.find("73794e6d " + Hex("Old Timer")), std::string::npos);
  EXPECT_NE(storeB.find("73794473 " + Hex("In the barn")), std::string::npos);
  EXPECT_NE(storeB.find("72614d41 000a95000b03"), std::string::npos);
  for (const char* code : {"77614950 ", "64684267 ", "706d5461 ", "61635461 ", "72614e6d "})
    for (int i = 0; i < 2; ++i) {
      const std::string& before = storeBefore[i];
      const size_t at = before.find(code);
      ASSERT_NE(at, std::string::npos) << code;
      const std::string line = before.substr(at, before.find('\n', at) - at);
      EXPECT_NE(Command(i == 0 ? kStationA : kStationB, "store").find(line), std::string::npos) << line;
    }
  DeleteFileW(path.c_str());
}

// A file value that the configuration window would refuse if the user typed
// it is refused for the station it would go to, naming the field and the
// station, before any station is written: a channel of the Ventora tab, a
// group key timeout of its security dialog. The one read first, which holds
// the same odd value as its own, is left as it was too.
TEST_F(ChooserOnTwoHosts, RefusesAFileValueTheWindowRefusesBeforeWritingAnyStation) {
  const std::wstring path = TempPath(L"chooser-odd.baseconfig");
  const struct {
    const char* name;
    const char* settings;                // the file's, beside a description
    std::vector<const char*> stationA;  // station control commands that give Kitchen the odd value
    std::wstring said;
  } cases[] = {
      {"a channel no list offers", "<key>raCh</key><integer>999</integer>\n", {"set 72614368 000003e7"},
       L"No base station was changed: the configuration window does not accept the file's Channel for \"Old "
       L"Timer\".\n\nThe channel, 999, is not one this base station offers. Choose one of the channels it offers "
       L"and try again."},
      {"a WPA group key timeout of nine minutes",
       "<key>raWM</key><integer>4</integer>\n<key>raCr</key><string>correct horse battery</string>\n"
       "<key>raWE</key><string>0123456789abcdef0123456789abcdef</string>\n<key>raKT</key><integer>540</integer>\n",
       {"set 7261574d 00000004", "set 72614b54 0000021c"},
       L"No base station was changed: the configuration window does not accept the file's Group Key Timeout for "
       L"\"Old Timer\".\n\n" + fw::LoadResString(IDS_GROUP_KEY_TIMEOUT_INVALID)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string(
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                 "<key>ORBEL-CONFIG</key><true/>\n<key>syCt</key><string>Configured</string>\n") +
                             c.settings + "</dict>\n</plist>\n";
    ASSERT_EQ(WriteConfigFile(fw::ToU16(path), std::vector<uint8_t>(text.begin(), text.end())), 0);
    ResetStations();
    for (const char* command : c.stationA) ASSERT_NE(Command(kStationA, command).find("end"), std::string::npos);
    ChooserWindow w;
    ASSERT_TRUE(WaitForStations(w, {L"Kitchen", L"Hall", L"Old Timer"}));
    SelectNames(w, {L"Kitchen", L"Old Timer"});
    const std::string storeBefore[2] = {Command(kStationA, "store"), Command(kStationB, "store")};
    EXPECT_EQ(ConfigureSeveral(w, path, IsAsk), c.said);
    EXPECT_EQ(Command(kStationA, "store"), storeBefore[0]);
    EXPECT_EQ(Command(kStationB, "store"), storeBefore[1]);
    EXPECT_NE(w.Cell(w.RowOf(L"Kitchen"), 1).substr(0, 13), L"Restarting...");
  }
  DeleteFileW(path.c_str());
}

// What is wrong with a software file is told before the password is asked
// for, and nothing is sent.
TEST_F(ChooserOnTwoHosts, RefusesSoftwareForAnotherModelAndFilesTooLarge) {
  // An image for model 3; Kitchen says it is model 102.
  const std::wstring image = TempPath(L"chooser-dravone.basebinary");
  const std::wstring huge = TempPath(L"chooser-huge.basebinary");
  const std::wstring letter = TempPath(L"chooser-letter.basebinary");
  {
    const std::string text = "Dear station, this is no software.";
    ASSERT_EQ(WriteConfigFile(fw::ToU16(letter), std::vector<uint8_t>(text.begin(), text.end())), 0);
    std::vector<uint8_t> bytes(36 + 100, 0x5A);
    std::memset(bytes.data(), 0, 32);
    std::memcpy(bytes.data(), "ORBEL-FIRMWARE", 14);
    WriteBE32(bytes.data() + 16, 3);
    WriteBE32(bytes.data() + bytes.size() - 4, Adler32Blocked(1, 5000, bytes.data(), bytes.size() - 4));
    ASSERT_EQ(WriteConfigFile(fw::ToU16(image), bytes), 0);
    // Larger than any image by a byte; sparse, so making it costs nothing.
    HANDLE file = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = LONGLONG(kMaxFirmwareImageSize) + 1;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
  }
  ChooserWindow w;
  ASSERT_TRUE(WaitForStations(w, {L"Kitchen", L"Hall"}));
  struct Case {
    const std::wstring& file;
    UINT command;
    UINT message;
  } cases[] = {
      {image, ID_STATION_UPLOAD_SOFTWARE, IDS_FIRMWARE_WRONG_MODEL},
      {huge, ID_STATION_UPLOAD_SOFTWARE, IDS_FIRMWARE_FILE_TOO_LARGE},
      {letter, ID_STATION_UPLOAD_SOFTWARE, IDS_FAILURE_NOT_SOFTWARE},
      {letter, ID_STATION_UPLOAD_MULTIPLE, IDS_FAILURE_NOT_SOFTWARE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fw::WideToUtf8(c.file));
    SelectNames(w, c.command == ID_STATION_UPLOAD_MULTIPLE ? std::vector<const wchar_t*>{L"Kitchen", L"Hall"}
                                                            : std::vector<const wchar_t*>{L"Kitchen"});
    std::wstring shown;
    bool askedPassword = false;
    Run(w, c.command, [&](DWORD thread) {
      if (c.command == ID_STATION_UPLOAD_MULTIPLE) {
        HWND note = FindDialog(thread, w.hwnd, IsAsk);
        ASSERT_NE(note, nullptr);
        Press(note, IDOK);
      }
      HWND file = FindDialog(thread, w.hwnd, IsFileDialog);
      ASSERT_NE(file, nullptr);
      OpenFile(file, c.file);
      HWND next = FindDialog(
          thread, w.hwnd,
          [](HWND h) { return GetDlgItem(h, IDC_ERROR_MESSAGE) != nullptr || GetDlgItem(h, IDC_PASSWORD) != nullptr; },
          30000);
      ASSERT_NE(next, nullptr);
      if (GetDlgItem(next, IDC_PASSWORD) != nullptr) {
        askedPassword = true;
        Press(next, IDCANCEL);
        return;
      }
      shown = Text(GetDlgItem(next, IDC_ERROR_MESSAGE));
      Press(next, IDOK);
    });
    EXPECT_FALSE(askedPassword);
    EXPECT_EQ(shown, fw::LoadResString(c.message));
  }
  EXPECT_TRUE(Log(kStationA, "upload").empty());
  DeleteFileW(image.c_str());
  DeleteFileW(huge.c_str());
  DeleteFileW(letter.c_str());
}

TEST_F(ChooserOnTwoHosts, BringsBackAResetStationWithTheBuiltInSoftware) {
  ResetStations("password=\"tinsel\"", "4000");
  ChooserWindow w;
  ASSERT_TRUE(WaitForStations(w, {L"Old Timer"}));
  SelectNames(w, {L"Old Timer"});
  ASSERT_TRUE(w.Enabled(IDC_CONFIGURE));
  Run(w, IDC_CONFIGURE, [&](DWORD thread) {
    HWND note = FindDialog(thread, w.hwnd, IsAsk);
    ASSERT_NE(note, nullptr);
    EXPECT_NE(DialogTexts(note).find(fw::LoadResString(IDS_ASK_RESET_UPLOAD)), std::wstring::npos);
    Press(note, IDOK);
  });
  std::vector<std::string> uploads = Log(kStationB, "upload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_NE(uploads[0].find("status=0"), std::string::npos) << uploads[0];
  EXPECT_TRUE(CountingDown(w, L"Old Timer"));
}

TEST_F(ChooserOnTwoHosts, SetsANewPasswordOnAStationInSoftResetMode) {
  ResetStations("password=\"tinsel\"", "2000");
  ChooserWindow w;
  ASSERT_TRUE(WaitForStations(w, {L"Old Timer"}));
  SelectNames(w, {L"Old Timer"});
  Run(w, IDC_CONFIGURE, [&](DWORD thread) {
    HWND reset = FindDialog(thread, w.hwnd, WithControl(IDC_RESET_PASSWORD));
    ASSERT_NE(reset, nullptr);
    for (int id : {IDC_RESET_PASSWORD, IDC_RESET_PASSWORD_CONFIRM})
      SendMessageW(GetDlgItem(reset, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"fresh start"));
    Press(reset, IDOK);
  });
  std::string store = Command(kStationB, "store");
  EXPECT_NE(store.find("73795057 " + Hex("fresh start")), std::string::npos) << store;
  // The rest of the station's settings stay.
  EXPECT_NE(store.find("73794473 " + Hex("In the barn")), std::string::npos) << store;
  EXPECT_TRUE(CountingDown(w, L"Old Timer"));
}

}  // namespace
