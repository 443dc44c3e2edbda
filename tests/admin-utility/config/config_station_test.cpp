// The configuration window end to end, under Wine against the simulated
// station on the namespace's loopback: opened from the chooser with the
// station's password, edited, updated (the station's store, the snapshot,
// the chooser's countdown and the station listed again by the probe), and
// the update's questions and failures.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <map>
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

  static std::vector<std::string> Writes() {
    std::vector<std::string> commands;
    for (const StationEvent& e : StationControl::Log("request"))
      if (e.Field("command") == "21") commands.push_back(e.Field("status"));
    return commands;
  }
};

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
  BaseStation* station = new BaseStation;
  station->m_discoveryFlags = kDiscoveryFlagDNSSD;
  station->syNm = "Garden Station";
  station->m_interfaceIndex = 1;
  station->syAP = 102;
  station->AddAddressText("127.0.0.1", StationControl::Port());
  std::memcpy(station->m_wanMac, kStationWanMac, 6);
  w.Found(station);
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
  SendMessageW(GetDlgItem(ventora, IDC_VP_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kNewName));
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

TEST_F(ConfigStation, ChooseOtherOpensAStationByAddressAndPort) {
  ChooserWindow w;
  const std::wstring address = L"127.0.0.1:" + std::to_wstring(StationControl::Port());
  std::vector<std::wstring> questions;
  Command(w.hwnd, IDC_OTHER, [&](DWORD thread) {
    HWND d = FindDialog(thread, w.hwnd, WithControl(IDC_OTHER_ADDRESS));
    ASSERT_NE(d, nullptr);
    SendMessageW(GetDlgItem(d, IDC_OTHER_ADDRESS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(address.c_str()));
    SendMessageW(GetDlgItem(d, IDC_OTHER_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"sesame"));
    Press(d, IDOK);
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

TEST_F(ConfigStation, ARefusingStationShowsTheErrorAndKeepsTheWindowAndItsEdits) {
  BaseStation record = ReadStation();
  ConfigWindow w(&record, IDCANCEL, nullptr);
  ASSERT_TRUE(w.Alive());
  w.SetItem(kConfigPageVentora, IDC_VP_NAME, L"Shed");
  // The station's password changes behind the window's back.
  StationControl::Reset("password=\"changed\"");
  std::wstring code;
  std::vector<std::wstring> messages;
  Command(w.hwnd, IDOK, [&](DWORD thread) {
    HWND error = FindDialog(thread, w.hwnd, IsMessage);
    ASSERT_NE(error, nullptr);
    code = Text(GetDlgItem(error, IDC_ERROR_CODE));
    messages.push_back(MessageText(error));
    Press(error, IDOK);
  });
  EXPECT_EQ(messages, (std::vector<std::wstring>{Res(IDS_WRONG_PASSWORD)}));
  EXPECT_EQ(code, L"-16");
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(w.ItemText(kConfigPageVentora, IDC_VP_NAME), L"Shed");
  EXPECT_EQ(w->Edited().syNm, "Shed");
  EXPECT_EQ(w->Unedited().syNm, "Garden Station");
  EXPECT_EQ(w->Edited().ctim, record.ctim);  // the write's stamp went out on a copy
}

}  // namespace
