// From a double-click on a station whose password is known to the
// configuration window shown with every page filled, against the simulated
// station. Two shares, each timed on its own over many rounds:
//  - the configuration read (the operation with progress: session, key
//    exchange, transfer), which is the station's and the network's time as
//    much as ours;
//  - our own work after it: the model's capabilities and firmware check, the
//    window with its sheet and pages made, every page filled from the record
//    and saved back, the questions that follow the opening looked at, up to
//    the point where the window's message queue is empty.
// The goal: our own share stays under the read's.
//
//   config_window_bench [ROUNDS]    (through run.sh)
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/Operations.h"
#include "basestation/core/BaseStation.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Runs every message that is waiting, then stops.
void Drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// The station of with-station.sh, with the fixture's password.
BaseStation Addressed() {
  BaseStation station;
  station.m_accessPassword = "sesame";
  const char* port = std::getenv("VENTORA_STATION_PORT");
  station.AddAddressText("127.0.0.1", static_cast<uint16_t>(port != nullptr ? std::atoi(port) : 5009));
  return station;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                            ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES};
  InitCommonControlsEx(&icc);
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  CWinApp app(L"Configuration Window Bench");
  gWrittenByAdminUtility = 1;
  gDefaultProfileName = "untitled";

  BaseStationManager manager;
  std::vector<double> reads, own;
  for (int round = 0; round < rounds + 1; ++round) {
    BaseStation station = Addressed();
    Clock::time_point start = Clock::now();
    StatusCode status = BaseStationReadConfigurationWithProgress(manager, &station);
    const double read = Milliseconds(start);
    if (status != kNoErr) {
      std::printf("the read failed: %d\n", static_cast<int>(status));
      return 1;
    }
    // On a public Internet address the window opens without its question
    // about a router in front of the station, which would wait for the user.
    station.waIP = 0x11000002;
    start = Clock::now();
    if (station.syAP == 0) station.syAP = 1;
    station.ApplyModelCapabilities(1);
    uint8_t older = 0;
    CheckMinimumFirmwareVersion(station, &older);
    ConfigDialog* window = ConfigDialog::Open(&station);
    if (window == nullptr) {
      std::printf("the window could not be made\n");
      return 1;
    }
    HWND hwnd = window->m_hWnd;
    Drain();
    const double ours = Milliseconds(start);
    DestroyWindow(hwnd);
    Drain();
    if (round == 0) continue;  // the first makes the classes and loads the fonts
    reads.push_back(read);
    own.push_back(ours);
  }
  const double read = Median(reads), ours = Median(own);
  std::printf("rounds: %d\n", rounds);
  std::printf("configuration read:            %7.2f ms (median)\n", read);
  std::printf("our own share (window, pages): %7.2f ms (median)\n", ours);
  std::printf("our share : read = %.2f (goal: below 1)\n", read > 0 ? ours / read : 0.0);
  return 0;
}
