// The configuration window end to end, under Wine against the simulated
// station on the namespace's loopback: opened from the chooser with the
// station's password, edited, updated (the station's store, the snapshot,
// the chooser's countdown and the station listed again by the probe), the
// update's questions and failures, and a station's profiles.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../support/CoreLockWatch.h"
#include "ConfigTestSupport.h"
#include "StationControl.h"
#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/Operations.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListXML.h"
#include "framework/WinApp.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"

using namespace configtest;

namespace {

// The restart countdown at four times its speed: twenty seconds take five,
// more than the simulated station's restart.
DWORD gClockStart = 0;
int64_t FastClock() { return static_cast<int64_t>((GetTickCount() - gClockStart) / 250); }

const wchar_t kNewName[] = L"Gartenh\u00e4uschen am M\u00fchlbach, N\u00e9\u00e9";

// The simulated station's WAN MAC address (fixture-store.json).
const uint8_t kStationWanMac[6] = {0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x0D};

std::wstring SnapshotFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // A folder name that only a UTF-16 path reaches.
  return std::wstring(temp) + L"ventora-snapshots-\u00df";
}

void SetConfigurationPath(const std::wstring& folder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, ConfigDialog::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, ConfigDialog::kConfigurationPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// A station making its own network behind a public address: its window
// opens without a question.
const char kHomeStore[] = "admin-utility/config/stores/home.json";

class ConfigStation : public ::testing::Test {
 protected:
  CoreLockWatch lockWatch;
  static void SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    PrepareProcess();
    // Discovery runs as in the program: the DNS-SD layer (nothing
    // advertises here) and the probe, which the station answers.
    PlatformInstall(Win32PlatformSupport());
    ASSERT_EQ(ServiceLayer_Initialize(0, 512), 0);
    // The probe stays on the loopback of the test's own namespace, where
    // the simulated station answers it.
    ChooserDialog::SetProbeTarget("127.255.255.255");
    gClockStart = GetTickCount();
    ChooserDialog::SetCountdownClock(&FastClock);
    CreateDirectoryW(SnapshotFolder().c_str(), nullptr);
    SetConfigurationPath(SnapshotFolder());
  }
  static void TearDownTestSuite() {
    ServiceLayer_Finalize();
    PlatformInstall(nullptr);
  }
  void SetUp() override { StationControl::Reset(); }

  static BaseStation ReadStation() { return ReadSimulatedStation(); }

  static size_t Reads() {
    size_t reads = 0;
    for (const StationEvent& e : StationControl::Log("request"))
      if (e.Field("command") == "20") ++reads;
    return reads;
  }

  static std::vector<std::string> Writes() {
    std::vector<std::string> commands;
    for (const StationEvent& e : StationControl::Log("request"))
      if (e.Field("command") == "21") commands.push_back(e.Field("status"));
    return commands;
  }
};

// A model 102 station as DNS-SD lists it, by default the simulated station
// (the probe finds the same station, by its WAN MAC).
BaseStation* ListedStation(const char* name = "Garden Station", const uint8_t (&wanMac)[6] = kStationWanMac,
                           uint16_t port = StationControl::Port()) {
  BaseStation* station = new BaseStation;
  station->m_discoveryFlags = kDiscoveryFlagDNSSD;
  station->syNm = name;
  station->m_interfaceIndex = 1;
  station->syAP = 102;
  station->AddAddressText("127.0.0.1", port);
  std::memcpy(station->m_wanMac, wanMac, 6);
  return station;
}

// Reads a snapshot's change report: code -> {current, previous} texts.
std::map<std::string, std::pair<std::string, std::string>> ReadChanges(const std::wstring& path) {
  std::map<std::string, std::pair<std::string, std::string>> changes;
  std::vector<uint8_t> bytes;
  if (ReadConfigFile(fw::ToU16(path), bytes) != kNoErr) return changes;
  PLXObject* root = nullptr;
  if (PLXCreateFromXMLData(0, 0, bytes.data(), bytes.size(), &root) != kNoErr) return changes;
  PLXObject* changed = nullptr;
  if (PLXDictionaryGetValueForKeyText(root, "Changed", -1, &changed) == kNoErr) {
    for (const char* code : {"syNm", "raPo"}) {
      PLXObject* entry = nullptr;
      if (PLXDictionaryGetValueForKeyText(changed, code, -1, &entry) != kNoErr) continue;
      auto text = [&](const char* key) {
        PLXObject* value = nullptr;
        if (PLXDictionaryGetValueForKeyText(entry, key, -1, &value) != kNoErr) return std::string("?");
        const char* t = nullptr;
        uint32_t n = 0;
        if (PLXStringGetText(value, &t, &n) == kNoErr) return std::string(t, n);
        int32_t number = 0;
        if (PLXNumberGetValue(value, &number) == kNoErr) return std::to_string(number);
        return std::string("?");
      };
      changes[code] = {text("Current"), text("Previous")};
    }
  }
  PLXRelease(root);
  return changes;
}

TEST_F(ConfigStation, OpenedFromTheChooserEditedAndUpdated) {
  const auto before = StationControl::Store();
  ChooserWindow w;
  w.Found(ListedStation());
  // The probe finds the same station (same WAN MAC): one row.
  PumpUntil([] { return false; }, 1500);
  ASSERT_EQ(w.Names(), (std::vector<std::wstring>{L"Garden Station"}));
  w.Select({0});

  // The factory password fails quietly, the station's own is asked for.
  std::vector<std::wstring> questions;
  Command(w.hwnd, IDC_CONFIGURE, [&](DWORD thread) {
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD));
    ASSERT_NE(password, nullptr);
    EnterPassword(password, L"sesame");
    // A station behind a router that hands out private addresses: the
    // window suggests letting the router do it. Not now.
    questions = TakeMessages(thread, w.hwnd, IDCANCEL);
  });
  EXPECT_EQ(questions, (std::vector<std::wstring>{Res(IDS_ASK_USE_ROUTER)}));
  ConfigDialog* dialog = OpenWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(w->GetOpenWindowCount(), 1);
  HWND window = dialog->m_hWnd;
  // No modem (hw01 bit value 1): no Dial-In tab; the pages this program
  // has, in order.
  std::vector<std::wstring> tabs;
  for (int i = 0; i < dialog->Sheet().GetPageCount(); ++i) tabs.push_back(Text(dialog->Sheet().GetPage(i)->m_hWnd));
  EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Summary", L"Ventora", L"Internet", L"Network", L"Port Mapping", L"Access Control",
                                             L"Authentication", L"WDS"}));
  EXPECT_FALSE(dialog->IsPageShown(kConfigPageDialIn));

  // One field of each kind the Ventora page edits: a text and the power.
  // The name is longer than the snapshot's file name takes, and its 32nd
  // byte is in the middle of a character.
  HWND ventora = dialog->GetPage(kConfigPageVentora)->m_hWnd;
  TypeText(ventora, IDC_VP_NAME, kNewName);
  SendMessageW(GetDlgItem(ventora, IDC_VP_POWER), TBM_SETPOS, TRUE, 2);
  Command(window, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, window, IDCANCEL, 1500); });
  EXPECT_TRUE(questions.empty());
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 10000));
  EXPECT_EQ(w->GetOpenWindowCount(), 0);

  // Exactly those two settings changed, beside the writer's mark.
  const auto after = StationControl::Store();
  EXPECT_EQ(ChangedSettings(before, after), (std::set<std::string>{"syNm", "raPo", "VAU "}));
  // The codes that describe the station, which the window widened from the
  // model, go back as the station reported them.
  for (const char* code : {"fe01", "feat", "hw01"})
    EXPECT_EQ(StationControl::Hex(after.at(code)), StationControl::Hex(before.at(code))) << code;
  EXPECT_EQ(std::string(after.at("syNm").begin(), after.at("syNm").end()), fw::WideToUtf8(kNewName));
  EXPECT_EQ(after.at("raPo"), (std::vector<uint8_t>{0, 25}));

  // The snapshot, named after the new name (cut whole characters short of
  // 32 bytes) and the wireless MAC, holds both values of each change.
  const auto changes = ReadChanges(SnapshotFolder() + L"\\Gartenh\u00e4uschen am M\u00fchlbach, N (0016CB0A0B0C).xml");
  ASSERT_EQ(changes.count("syNm"), 1u);
  EXPECT_EQ(changes.at("syNm"), std::make_pair(fw::WideToUtf8(kNewName), std::string("Garden Station")));
  ASSERT_EQ(changes.count("raPo"), 1u);
  EXPECT_EQ(changes.at("raPo"), std::make_pair(std::string("25"), std::string("90")));

  // The chooser counts the restart down, then finds the station again.
  EXPECT_TRUE(PumpUntil([&] { return w.Cell(0, 1).compare(0, 13, L"Restarting...") == 0; }, 3000));
  EXPECT_TRUE(PumpUntil([&] { return w.Rows() == 0; }, 8000));
  EXPECT_TRUE(PumpUntil([&] { return w.Rows() == 1 && w.Cell(0, 0).compare(0, 14, L"Gartenh\u00e4uschen") == 0; },
                        15000))
      << (w.Rows() > 0 ? fw::WideToUtf8(w.Cell(0, 0)) : std::string("no rows"));
}

namespace {

// Configure on the listed "Garden Station" with its password, and an edit
// in the window that opens (its location becomes "Shed"): the window, or
// nullptr when none opened.
ConfigDialog* ConfigureGardenStationAndEditIt(ChooserWindow& w) {
  w.Select({w.RowOf(L"Garden Station")});
  Command(w.hwnd, IDC_CONFIGURE, [&](DWORD thread) {
    HWND password = FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD));
    ASSERT_NE(password, nullptr);
    EnterPassword(password, L"sesame");
    TakeMessages(thread, w.hwnd, IDCANCEL);
  });
  ConfigDialog* dialog = OpenWindow();
  if (dialog != nullptr) TypeText(dialog->GetPage(kConfigPageVentora)->m_hWnd, IDC_VP_LOCATION, L"Shed");
  return dialog;
}

// Choose Other... answered with the station's address (and port) and its
// password.
void OpenByAddress(DWORD thread, HWND chooser, const std::wstring& address) {
  HWND d = FindDialog(thread, chooser, WithControl(IDC_OTHER_ADDRESS));
  ASSERT_NE(d, nullptr);
  TypeText(d, IDC_OTHER_ADDRESS, address);
  TypeText(d, IDC_OTHER_PASSWORD, L"sesame");
  Press(d, IDOK);
}

}  // namespace

// A station has one configuration window: Configure on it again, from its
// row or by its address, shows that window (restored, with its edits)
// instead of opening a second one whose update would undo the first's.
TEST_F(ConfigStation, ConfiguringAnOpenStationAgainShowsItsWindow) {
  ChooserWindow w;
  w.Found(ListedStation());
  ASSERT_EQ(w.Names(), (std::vector<std::wstring>{L"Garden Station"}));
  ConfigDialog* dialog = ConfigureGardenStationAndEditIt(w);
  ASSERT_NE(dialog, nullptr);
  HWND window = dialog->m_hWnd;
  const size_t reads = Reads();

  const std::wstring address = L"127.0.0.1:" + std::to_wstring(StationControl::Port());
  const struct {
    const char* way;
    UINT command;
    std::function<void(DWORD)> answer;
  } ways[] = {
      {"the station's row", IDC_CONFIGURE,
       [&](DWORD thread) {
         // Nothing is asked: no password, no question.
         EXPECT_EQ(FindDialog(thread, w.hwnd, WithControl(IDC_PASSWORD), 1000), nullptr);
         EXPECT_EQ(TakeMessages(thread, w.hwnd, IDCANCEL, 500), std::vector<std::wstring>{});
       }},
      {"its address", IDC_OTHER,
       [&](DWORD thread) {
         OpenByAddress(thread, w.hwnd, address);
         if (::testing::Test::HasFatalFailure()) return;
         EXPECT_EQ(TakeMessages(thread, w.hwnd, IDCANCEL, 1500), std::vector<std::wstring>{});
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    ShowWindow(window, SW_MINIMIZE);
    SetForegroundWindow(w.hwnd);
    PumpPending();
    w.Select({0});
    Command(w.hwnd, way.command, way.answer);
    EXPECT_EQ(w->GetOpenWindowCount(), 1);
    EXPECT_EQ(OpenWindow(), dialog);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(Text(GetDlgItem(dialog->GetPage(kConfigPageVentora)->m_hWnd, IDC_VP_LOCATION)), L"Shed");
  }
  // Known by its row or its address, the station was not even read again.
  EXPECT_EQ(Reads(), reads);
  DestroyWindow(window);
  PumpPending();

  // A window that reached the station by other addresses as well: the
  // station typed by one of them is known for the same once it is read.
  BaseStation record = ReadStation();
  record.AddAddressText("::1", StationControl::Port());
  ConfigWindow other(&record, IDCANCEL, nullptr);
  ASSERT_TRUE(other.Alive());
  SetForegroundWindow(w.hwnd);
  PumpPending();
  Command(w.hwnd, IDC_OTHER, ways[1].answer);
  EXPECT_EQ(w->GetOpenWindowCount(), 1);
  EXPECT_EQ(GetForegroundWindow(), other.hwnd);
  EXPECT_EQ(Reads(), reads + 2);  // this test's own read, and the one that found the station
}

// Configure Multiple over a station whose window is open would have that
// window's Update write back what the file changed: the window comes
// forward with a message that names the station, and nothing is asked,
// read or written.
TEST_F(ConfigStation, ConfiguringSeveralStationsWithOneWindowOpenShowsItAndWritesNothing) {
  ChooserWindow w;
  w.Found(ListedStation());
  const uint8_t barnMac[6] = {0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x7E};
  w.Found(ListedStation("Barn Station", barnMac, 1));
  ASSERT_EQ(w.Rows(), 2);
  ConfigDialog* dialog = ConfigureGardenStationAndEditIt(w);
  ASSERT_NE(dialog, nullptr);
  HWND window = dialog->m_hWnd;
  const size_t reads = Reads();
  ShowWindow(window, SW_MINIMIZE);
  SetForegroundWindow(w.hwnd);
  PumpPending();

  w.Select({0, 1});
  std::vector<std::wstring> messages;
  Command(w.hwnd, ID_STATION_CONFIGURE_MULTIPLE, [&](DWORD thread) {
    messages = TakeMessages(thread, w.hwnd, IDOK);
    // Neither a file nor a password is asked for.
    EXPECT_EQ(CancelOtherDialogs(thread, 500), std::vector<std::wstring>{});
  });
  EXPECT_EQ(messages, std::vector<std::wstring>{
                          L"The configuration window of \"Garden Station\" is open, and its Update would write back "
                          L"what the file changes. Update or close that window, then configure the base stations "
                          L"again."});
  EXPECT_EQ(w->GetOpenWindowCount(), 1);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_EQ(GetForegroundWindow(), window);
  EXPECT_EQ(Text(GetDlgItem(dialog->GetPage(kConfigPageVentora)->m_hWnd, IDC_VP_LOCATION)), L"Shed");
  EXPECT_EQ(Reads(), reads);
  EXPECT_EQ(Writes(), std::vector<std::string>{});
  DestroyWindow(window);
  PumpPending();
}

TEST_F(ConfigStation, ChooseOtherOpensAStationByAddressAndPort) {
  ChooserWindow w;
  const std::wstring address = L"127.0.0.1:" + std::to_wstring(StationControl::Port());
  std::vector<std::wstring> questions;
  Command(w.hwnd, IDC_OTHER, [&](DWORD thread) {
    OpenByAddress(thread, w.hwnd, address);
    if (::testing::Test::HasFatalFailure()) return;
    questions = TakeMessages(thread, w.hwnd, IDCANCEL);
  });
  EXPECT_EQ(questions, (std::vector<std::wstring>{Res(IDS_ASK_USE_ROUTER)}));
  ConfigDialog* dialog = OpenWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Edited().syNm, "Garden Station");
  EXPECT_EQ(dialog->Edited().JoinedAddressText(), fw::WideToUtf8(address));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDOK)));
  DestroyWindow(dialog->m_hWnd);
  PumpPending();
}

TEST_F(ConfigStation, UpdateAsksBeforeWritingNothingNewOrTheFactoryPassword) {
  BaseStation record = ReadStation();
  {
    ConfigWindow w(&record, IDCANCEL, nullptr);
    ASSERT_TRUE(w.Alive());
    // Opened and updated untouched: the same configuration, asked first.
    std::vector<std::wstring> questions;
    Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL); });
    EXPECT_EQ(questions, (std::vector<std::wstring>{Res(IDS_ASK_NO_CHANGES)}));
    EXPECT_TRUE(w.Alive());
    EXPECT_TRUE(Writes().empty());
  }
  StationControl::Set("syPW", {'t', 'i', 'n', 's', 'e', 'l'});
  record = ReadStation();
  ConfigWindow w(&record, IDCANCEL, nullptr);
  ASSERT_TRUE(w.Alive());
  w.SetItem(kConfigPageVentora, IDC_VP_CONTACT, L"Grace Hopper");
  std::vector<std::wstring> questions;
  Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL); });
  EXPECT_EQ(questions, (std::vector<std::wstring>{Res(IDS_ASK_DEFAULT_PASSWORD)}));
  EXPECT_TRUE(Writes().empty());
  // Back on the Ventora page, at its password button.
  EXPECT_EQ(w->Sheet().GetActivePage(), w.Page(kConfigPageVentora));
  EXPECT_EQ(GetFocus(), w.Item(kConfigPageVentora, IDC_VP_CHANGE_PASSWORD));
}

std::string Stored(const char* code) {
  const std::vector<uint8_t> value = StationControl::Store()[code];
  return std::string(value.begin(), value.end());
}

// A station that refuses the write says why, and the window stays with the
// user's edits. One that refused only the new name took the new contact,
// stored it and restarted: the window says so, naming the name, and from
// then on only the name is the user's edit.
TEST_F(ConfigStation, ARefusingStationShowsTheErrorAndKeepsTheWindowAndItsEdits) {
  const std::wstring stationError = L"The base station reported an error. Restart the base station, wait until "
                                    L"its status light shows that it is ready, then try again.";
  const struct {
    const char* name;
    const char* fault;
    std::wstring message;
    const wchar_t* code;
    const char* contact;  // what the window takes the station to hold afterwards
    const char* stored;   // what it holds
    const char* storedName;
  } cases[] = {
      // The station's password changes behind the window's back.
      {"password", "password=\"changed\"",
       L"The password entered does not match that of the base station. Make sure the password is correct and try "
       L"again.",
       L"-16", "Ada Lovelace", "Ada Lovelace", "Garden Station"},
      // The station refuses the new name with a number that the socket
      // layer also returns for a lost connection: told as a refusal.
      {"setting", "element_status={\"73794e6d\":-6}",
       L"The base station took the new configuration and restarted, except for the settings it refused, which it "
       L"kept as they were: Name (error -6). Choose values it accepts and update the base station again.",
       L"-6", "Grace Hopper", "Grace Hopper", "Garden Station"},
      // A number of the library's own range for refused settings, for the
      // whole request or for storing the configuration, refuses no setting:
      // the station's error, and nothing counts as written (though this
      // station, refusing to store, set what it was sent).
      {"the whole request, a number of the refusal range", "header_status={\"21\":-6950}", stationError, L"-6899",
       "Ada Lovelace", "Ada Lovelace", "Garden Station"},
      {"storing, a number of the refusal range", "element_status={\"6163464e\":-6950}", stationError, L"-6899",
       "Ada Lovelace", "Grace Hopper", "Shed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset();
    StationControl::Set("syCt", {'A', 'd', 'a', ' ', 'L', 'o', 'v', 'e', 'l', 'a', 'c', 'e'});
    BaseStation record = ReadStation();
    ConfigWindow w(&record, IDCANCEL, nullptr);
    ASSERT_TRUE(w.Alive());
    w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Shed");
    w.SetItem(kConfigPageVentora, IDC_VP_CONTACT, L"Grace Hopper");
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.fault);
    StationControl::Set("syCt", {'A', 'd', 'a', ' ', 'L', 'o', 'v', 'e', 'l', 'a', 'c', 'e'});
    std::wstring code;
    std::vector<std::wstring> messages;
    Command(w.hwnd, IDOK, [&](DWORD thread) {
      HWND error = FindDialog(thread, w.hwnd, IsMessage);
      ASSERT_NE(error, nullptr);
      code = Text(GetDlgItem(error, IDC_ERROR_CODE));
      messages.push_back(MessageText(error));
      Press(error, IDOK);
    });
    EXPECT_EQ(messages, (std::vector<std::wstring>{c.message}));
    EXPECT_EQ(code, c.code);
    ASSERT_TRUE(w.Alive());
    EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Shed");
    EXPECT_EQ(w->Edited().syNm, "Shed");
    EXPECT_EQ(w->Edited().syCt, "Grace Hopper");
    EXPECT_EQ(w->Unedited().syNm, "Garden Station");
    EXPECT_EQ(w->Unedited().syCt, c.contact);
    EXPECT_EQ(w->Edited().ctim, record.ctim);  // the write's stamp went out on a copy
    EXPECT_EQ(Stored("syNm"), c.storedName);
    EXPECT_EQ(Stored("syCt"), c.stored);
  }
}

// A station that stored the update but refused to restart holds the edits:
// the window says so with the station's code and what to do, counts the
// edits as written (its record, the snapshot; closing asks nothing) and
// stays open for the restart, which the chooser counts down only once the
// station does restart. Beside a refused setting, only that one stays an
// edit.
TEST_F(ConfigStation, AStationThatStoredTheUpdateButRefusedToRestartKeepsTheEdits) {
  const std::wstring snapshot = SnapshotFolder() + L"\\Garden Station (0016CB0A0B0C).xml";
  const struct {
    const char* name;
    const char* refusing;
    std::wstring message;
    const char* contactHeld;
  } cases[] = {
      {"the restart", "{\"61635242\":-13}",
       L"The base station stored the new configuration but refused to restart, and it puts the new settings to use "
       L"only when it restarts. Choose Restart from the Base Station menu to restart it.",
       "Grace Hopper"},
      {"the contact and the restart", "{\"73794374\":-12,\"61635242\":-13}",
       L"The base station stored the new configuration, except for the settings it refused, which it kept as they "
       L"were: Contact (error -12). It then refused to restart, and it puts the new settings to use only when it "
       L"restarts. Choose Restart from the Base Station menu, then choose values it accepts and update it again.",
       "Ada Lovelace"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset();
    StationControl::Set("syCt", {'A', 'd', 'a', ' ', 'L', 'o', 'v', 'e', 'l', 'a', 'c', 'e'});
    DeleteFileW(snapshot.c_str());
    ChooserWindow chooser;
    chooser.Found(ListedStation());
    PumpUntil([] { return false; }, 1500);
    ConfigDialog* dialog = ConfigureGardenStationAndEditIt(chooser);  // the location becomes "Shed"
    ASSERT_NE(dialog, nullptr);
    const HWND window = dialog->m_hWnd;
    HWND ventora = dialog->GetPage(kConfigPageVentora)->m_hWnd;
    TypeText(ventora, IDC_VP_CONTACT, L"Grace Hopper");
    SendMessageW(GetDlgItem(ventora, IDC_VP_POWER), TBM_SETPOS, TRUE, 2);
    StationControl::Switch(std::string("refuse_after_restart=0 element_status=") + c.refusing);
    std::wstring code;
    std::vector<std::wstring> messages;
    Command(window, IDOK, [&](DWORD thread) {
      HWND error = FindDialog(thread, window, IsMessage);
      ASSERT_NE(error, nullptr);
      code = Text(GetDlgItem(error, IDC_ERROR_CODE));
      messages.push_back(MessageText(error));
      Press(error, IDOK);
    });
    EXPECT_EQ(messages, (std::vector<std::wstring>{c.message}));
    EXPECT_EQ(code, L"-13");
    ASSERT_TRUE(IsWindow(window));
    // The station holds the edits it took; the window counts them written.
    EXPECT_EQ(Stored("syLo"), "Shed");
    EXPECT_EQ(Stored("syCt"), c.contactHeld);
    EXPECT_EQ(dialog->Unedited().syLo, "Shed");
    EXPECT_EQ(dialog->Unedited().raPo, 25);
    EXPECT_EQ(dialog->Unedited().syCt, c.contactHeld);
    EXPECT_EQ(dialog->Edited().syCt, "Grace Hopper");
    const auto changes = ReadChanges(snapshot);
    ASSERT_EQ(changes.count("raPo"), 1u);
    EXPECT_EQ(changes.at("raPo"), std::make_pair(std::string("25"), std::string("90")));
    // Not restarting: the chooser counts nothing down.
    PumpUntil([] { return false; }, 1500);
    EXPECT_NE(chooser.Cell(0, 1).compare(0, 13, L"Restarting..."), 0);
    EXPECT_TRUE(StationControl::Log("restart").empty());

    // Restart, as the message says: now the chooser counts it down.
    StationControl::Switch("element_status={}");
    std::vector<std::wstring> questions;
    Command(window, ID_STATION_RESTART, [&](DWORD thread) { questions = TakeMessages(thread, window, IDOK); });
    EXPECT_EQ(questions, (std::vector<std::wstring>{Res(IDS_ASK_RESTART)}));
    EXPECT_TRUE(PumpUntil([&] { return chooser.Cell(0, 1).compare(0, 13, L"Restarting...") == 0; }, 3000));

    // Closing asks about the refused edit only.
    Command(window, IDCANCEL, [&](DWORD thread) { questions = TakeMessages(thread, window, IDOK, 1500); });
    if (std::string(c.contactHeld) == "Grace Hopper")
      EXPECT_TRUE(questions.empty()) << fw::WideToUtf8(questions.empty() ? L"" : questions[0]);
    else
      EXPECT_EQ(questions, (std::vector<std::wstring>{Res(IDS_ASK_DISCARD_WINDOW)}));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 5000));
  }
}

// Opens a window over the station as it is read now, imports `file`, looks at
// what the window shows and updates the station.
void ImportAndUpdate(const std::wstring& file, const wchar_t* name, const wchar_t* software) {
  BaseStation record = ReadSimulatedStation();
  ConfigWindow w(&record, IDCANCEL, nullptr);
  ASSERT_TRUE(w.Alive());
  EXPECT_TRUE(MessagesOf([&] { EXPECT_EQ(w->ImportSettingsFrom(file), kNoErr); }, IDOK).empty());
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), name);
  EXPECT_EQ(w.ItemText(kConfigPageSummary, IDC_SUM_FIRMWARE), software);
  std::vector<std::wstring> questions;
  Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL, 1500); });
  EXPECT_TRUE(questions.empty()) << fw::WideToUtf8(questions.empty() ? L"" : questions[0]);
  EXPECT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));
}

TEST_F(ConfigStation, ImportSettingsNeverMakesTheStationAnother) {
  // Two of the run script's stations: "Living Room", a Corvane with
  // software 6.2, and "Workshop", a Dravone with 5.6. A file saved from the
  // Living Room, with a contact of its own.
  StationControl::UseStore("simulator/stations/living-room.json");
  BaseStation livingRoom = ReadSimulatedStation();
  livingRoom.syCt = "Grace Hopper";
  livingRoom.waMO = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x11};
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring file = std::wstring(temp) + L"Living Room.baseconfig";
  {
    ConfigWindow w(&livingRoom, IDCANCEL, nullptr);
    ASSERT_TRUE(w.Alive());
    ASSERT_EQ(w->SaveConfigurationTo(file), kNoErr);
  }

  // Imported into the Workshop station, of another model, and updated: the
  // file's settings, the Workshop's identity and what it says of itself.
  StationControl::UseStore("simulator/stations/workshop.json");
  StationControl::Set("waMO", std::vector<uint8_t>(6, 0));  // no override of its own
  auto workshop = StationControl::Store();
  ImportAndUpdate(file, L"Workshop", L"5.6");
  auto after = StationControl::Store();
  EXPECT_EQ(Stored("syCt"), "Grace Hopper");
  EXPECT_EQ(Stored("raNm"), "Living Room Net");
  for (const char* code :
       {"syNm", "syLo", "syDs", "raMA", "laMA", "waMA", "raMO", "waMO", "syVs", "syAP", "hw01", "moVs", "maPr"})
    EXPECT_EQ(StationControl::Hex(after[code]), StationControl::Hex(workshop[code])) << code;

  // A backup of the Workshop itself, saved while its provider knew it by a
  // WAN MAC address of the owner's choosing, restored after a reset took
  // its name and that address: both come back.
  const std::vector<uint8_t> override = {0x02, 0x00, 0x5E, 0x20, 0x00, 0x11};
  StationControl::Set("waMO", override);
  const std::wstring own = std::wstring(temp) + L"Workshop.baseconfig";
  {
    BaseStation record = ReadSimulatedStation();
    ConfigWindow w(&record, IDCANCEL, nullptr);
    ASSERT_TRUE(w.Alive());
    ASSERT_EQ(w->SaveConfigurationTo(own), kNoErr);
  }
  StationControl::Set("syNm", {'S', 'h', 'e', 'd'});
  StationControl::Set("waMO", std::vector<uint8_t>(6, 0));
  ImportAndUpdate(own, L"Workshop", L"5.6");
  EXPECT_EQ(Stored("syNm"), "Workshop");
  EXPECT_EQ(StationControl::Hex(StationControl::Store()["waMO"]), StationControl::Hex(override));
}

// The station's own settings, current as "untitled", and two other
// networks the owner keeps as profiles.
void GiveThreeProfiles() {
  GiveStationProfiles({{"Away",
                        [](BaseStation& r) {
                          r.raNm = "Away Net";
                          r.raCh = 11;
                        }},
                       {"Guests", [](BaseStation& r) {
                          r.raNm = "Guest Net";
                          r.raCh = 1;
                        }}});
}

// The profile combo's rows before its three fixed ones (the separator, New
// Profile... and Edit Profiles...), and the row it shows.
std::vector<std::wstring> ProfileRows(const ConfigWindow& w) {
  CComboBox combo(GetDlgItem(w.hwnd, IDC_PROFILE));
  std::vector<std::wstring> rows;
  for (int i = 0; i + 3 < combo.GetCount(); ++i) rows.push_back(combo.GetLBText(i));
  return rows;
}
int ProfileRow(const ConfigWindow& w) {
  return static_cast<int>(SendDlgItemMessageW(w.hwnd, IDC_PROFILE, CB_GETCURSEL, 0, 0));
}

// The messages that closing the window shows, each answered with Cancel.
std::vector<std::wstring> Close(ConfigWindow& w) {
  std::vector<std::wstring> asked;
  Answering(w.hwnd, WM_CLOSE, 0, 0, [&](DWORD thread) { asked = TakeMessages(thread, w.hwnd, IDCANCEL, 1500); });
  return asked;
}

TEST_F(ConfigStation, AStationWithSeveralProfilesOpensWithThemAllAndClosesWritingNothing) {
  StationControl::UseStore(kHomeStore);
  GiveThreeProfiles();
  const auto before = StationControl::Store();
  BaseStation record = ReadStation();
  std::vector<std::wstring> questions;
  ConfigWindow w(&record, IDCANCEL, &questions);
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(questions, std::vector<std::wstring>{});
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w.hwnd, IDC_PROFILE)));
  EXPECT_EQ(Text(GetDlgItem(w.hwnd, IDC_PROFILE_LABEL)), L"&Profile:");
  EXPECT_EQ(ProfileRows(w), (std::vector<std::wstring>{L"untitled", L"Away", L"Guests"}));
  EXPECT_EQ(ProfileRow(w), 0);
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NETWORK_NAME), L"Ventora Net");

  EXPECT_EQ(Close(w), std::vector<std::wstring>{});
  EXPECT_FALSE(w.Alive());
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(StationControl::Store(), before);
}

// Another profile chosen and updated: the station runs its settings and
// keeps every profile, the chosen one current; its window shows it so the
// next time, and the other profiles as they were.
TEST_F(ConfigStation, AnotherProfileChosenAndUpdatedIsWhatTheStationRunsAndKeeps) {
  StationControl::UseStore(kHomeStore);
  GiveThreeProfiles();
  const auto before = StationControl::Store();
  {
    BaseStation record = ReadStation();
    ConfigWindow w(&record, IDCANCEL, nullptr);
    ASSERT_TRUE(w.Alive());
    EXPECT_EQ(MessagesOf([&] { ChooseRow(w.hwnd, IDC_PROFILE, 2); }, IDCANCEL), std::vector<std::wstring>{});
    EXPECT_EQ(ProfileRow(w), 2);
    EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NETWORK_NAME), L"Guest Net");
    std::vector<std::wstring> questions;
    Command(w.hwnd, IDOK, [&](DWORD thread) { questions = TakeMessages(thread, w.hwnd, IDCANCEL, 1500); });
    EXPECT_EQ(questions, std::vector<std::wstring>{});
    ASSERT_TRUE(PumpUntil([&] { return !w.Alive(); }, 10000));
  }
  const auto after = StationControl::Store();
  EXPECT_EQ(ChangedSettings(before, after), (std::set<std::string>{"raNm", "raCh", "Prof", "VAU ", "ctim"}));
  EXPECT_EQ(Stored("raNm"), "Guest Net");
  EXPECT_EQ(after.at("raCh"), (std::vector<uint8_t>{0, 0, 0, 1}));

  BaseStation record = ReadStation();
  std::vector<std::wstring> questions;
  ConfigWindow w(&record, IDCANCEL, &questions);
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(questions, std::vector<std::wstring>{});
  EXPECT_EQ(ProfileRows(w), (std::vector<std::wstring>{L"untitled", L"Away", L"Guests"}));
  EXPECT_EQ(ProfileRow(w), 2);
  const struct {
    int row;
    const wchar_t* network;
  } profiles[] = {{2, L"Guest Net"}, {1, L"Away Net"}, {0, L"Ventora Net"}};
  for (const auto& p : profiles) {
    EXPECT_EQ(MessagesOf([&] { ChooseRow(w.hwnd, IDC_PROFILE, p.row); }, IDCANCEL), std::vector<std::wstring>{});
    EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NETWORK_NAME), p.network) << p.row;
  }
}

// A station reset to its factory settings that still holds its profiles
// asks, as its window opens, what to do with them; loading the current one
// again puts its settings in place of the factory ones, to be updated.
TEST_F(ConfigStation, AStationResetWithItsProfilesAsksAboutThemAsItsWindowOpens) {
  StationControl::UseStore(kHomeStore);
  GiveThreeProfiles();
  StationControl::Set("ctim", {0, 0, 0, 0});
  StationControl::Set("raNm", {'F', 'a', 'c', 't', 'o', 'r', 'y'});
  BaseStation record = ReadStation();
  std::wstring title;
  bool reloadChosen = false;
  std::vector<std::wstring> questions;
  ConfigWindow* w = nullptr;
  Acting([&] { w = new ConfigWindow(&record); },
         [&](DWORD thread) {
           HWND d = FindDialog(thread, nullptr, WithControl(IDC_RO_RELOAD));
           ASSERT_NE(d, nullptr);
           title = Text(d);
           reloadChosen = SendDlgItemMessageW(d, IDC_RO_RELOAD, BM_GETCHECK, 0, 0) == BST_CHECKED;
           Press(d, IDOK);
           questions = TakeMessages(thread, nullptr, IDCANCEL, 1000);
         });
  std::unique_ptr<ConfigWindow> window(w);
  ASSERT_TRUE(window->Alive());
  EXPECT_EQ(title, L"Reset Options");
  EXPECT_TRUE(reloadChosen);
  EXPECT_EQ(questions, std::vector<std::wstring>{});
  EXPECT_EQ(ProfileRows(*window), (std::vector<std::wstring>{L"untitled", L"Away", L"Guests"}));
  EXPECT_EQ(window->ItemText(kConfigPageVentora, IDC_VP_NETWORK_NAME), L"Ventora Net");
  EXPECT_EQ(SavedChanges(*window), std::vector<std::string>{"raNm"});
}

// Profiles added until the station's settings list is more than a station
// can store: "Update" says so in words, with its code, and sends nothing;
// the window keeps its edits and the profiles, for the user to delete some.
TEST_F(ConfigStation, ProfilesAddedPastWhatTheStationCanStoreFailTheUpdateBeforeAnythingIsSent) {
  StationControl::UseStore(kHomeStore);
  StationControl::Set("maPr", {0, 0, 1, 0});  // the size, not the count, is what stops them here
  GiveStationProfiles({{"Away", [](BaseStation&) {}}});
  // The station's list holds as many profiles as it can.
  std::vector<uint8_t> list;
  {
    BaseStation r = ReadStation();
    for (int added = 0; added < 1000 && r.GetSettingsPlistBytes(list) != kSizeErr; ++added)
      ASSERT_EQ(r.AddProfileFromCurrentSettings(("Visit " + std::to_string(added)).c_str(), nullptr), kNoErr);
    ASSERT_EQ(r.DeleteProfile(r.GetProfileCount() - 1), kNoErr);
    ASSERT_EQ(r.GetPropertyBytes(PropertyCodeFromText("Prof"), list), kNoErr);
  }
  StationControl::Set("Prof", list);
  const auto before = StationControl::Store();
  BaseStation record = ReadStation();
  const int stored = record.GetProfileCount();
  ConfigWindow w(&record, IDCANCEL, nullptr);
  ASSERT_TRUE(w.Alive());
  w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Shed");

  // New Profile..., its proposed name taken, until the list is too large.
  std::vector<std::wstring> names;
  std::vector<uint8_t> bytes;
  while (names.size() < 3 && w->Edited().GetSettingsPlistBytes(bytes) != kSizeErr) {
    const int rows = static_cast<int>(SendDlgItemMessageW(w.hwnd, IDC_PROFILE, CB_GETCOUNT, 0, 0));
    Acting([&] { ChooseRow(w.hwnd, IDC_PROFILE, rows - 2); },
           [&](DWORD thread) {
             HWND d = FindDialog(thread, nullptr, WithControl(IDC_ES_TEXT));
             ASSERT_NE(d, nullptr);
             names.push_back(Text(GetDlgItem(d, IDC_ES_TEXT)));
             Press(d, IDOK);
           });
  }
  ASSERT_EQ(w->Edited().GetSettingsPlistBytes(bytes), kSizeErr) << names.size() << " added";

  const size_t events = StationControl::Log().size();
  struct {
    std::wstring message, codeLabel, code;
    bool cancel = true;
    HICON icon = nullptr;
  } seen;
  std::vector<std::wstring> more;
  Command(w.hwnd, IDOK, [&](DWORD thread) {
    HWND error = FindDialog(thread, w.hwnd, IsMessage);
    ASSERT_NE(error, nullptr);
    seen.message = MessageText(error);
    // A code line that is hidden is no code the user sees.
    const std::pair<int, std::wstring*> lines[] = {{IDC_ERROR_CODE_LABEL, &seen.codeLabel},
                                                   {IDC_ERROR_CODE, &seen.code}};
    for (const auto& line : lines)
      if (IsWindowVisible(GetDlgItem(error, line.first))) *line.second = Text(GetDlgItem(error, line.first));
    seen.cancel = IsWindowVisible(GetDlgItem(error, IDCANCEL)) != FALSE;
    seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageW(error, IDC_ERROR_ICON, STM_GETICON, 0, 0));
    Press(error, IDOK);
    more = TakeMessages(thread, w.hwnd, IDCANCEL, 1000);
  });
  EXPECT_EQ(seen.message, L"The profiles are too large to be stored in the base station, so nothing was changed. "
                          L"Delete some profiles and try again.");
  EXPECT_EQ(seen.codeLabel, L"Error Code:");
  EXPECT_EQ(seen.code, L"-6780");
  EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
  EXPECT_FALSE(seen.cancel);
  EXPECT_EQ(more, std::vector<std::wstring>{});

  // Nothing reached the station.
  EXPECT_EQ(StationControl::Log().size(), events);
  EXPECT_EQ(StationControl::Store(), before);
  // The window, its edits and its profiles are as the user left them.
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Shed");
  EXPECT_EQ(w->Edited().syNm, "Shed");
  EXPECT_EQ(w->Edited().GetProfileCount(), stored + static_cast<int>(names.size()));
  const std::vector<std::wstring> rows = ProfileRows(w);
  ASSERT_EQ(rows.size(), static_cast<size_t>(stored) + names.size());
  EXPECT_EQ(std::vector<std::wstring>(rows.end() - names.size(), rows.end()), names);
  EXPECT_EQ(ProfileRow(w), static_cast<int>(rows.size()) - 1);
}

}  // namespace
