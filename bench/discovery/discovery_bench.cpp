// Our side of the discovery benchmark (driven by run.sh): starts detection
// in a fresh process, so the cache is cold, and reports the milliseconds
// until the first resolved station appears in the list; then restarts the
// browse, whose cache is now warm, and reports that time too.
//
//   discovery_bench.exe [--timeout MS]
//   discovery_bench.exe --flood COUNT --control HOST:PORT
//
// Prints "cold MS" and "warm MS" (or "cold timeout"), and "cold-start MS" /
// "warm-start MS": how much of that the start call itself took. The list is polled
// without sleeping (the thread only yields), so a time is not rounded up to
// the next tick of a sleep: python3-zeroconf's side is woken by its callback.
//
// With --flood, the station side's control port (hostile_link.py) is told
// to announce a new station before a flood of COUNT made-up names, right
// after it and once things settled; each time this prints how long the
// station took to be listed from the command ("list-before MS", ...) and the
// process's private megabytes ("mb-before MB", ...), then the processor
// seconds the flood and its aftermath cost ("cpu-flood S").
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basestation/core/BaseStationDetector.h"
#include "mdns/win32/Win32Platform.h"

namespace {

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from the start of detection to the first resolved station, or
// a negative value when detection fails or nothing arrives in time.
// The time the start call itself took goes to `startMs`.
double TimeToFirstStation(CBaseStationDetector& detector, double timeoutMs, double* startMs) {
  std::vector<BaseStation> list;
  const double start = NowMs();
  if (StartBaseStationsDetection(&detector) != 0) return -1;
  *startMs = NowMs() - start;
  for (;;) {
    if (detector.CopyList(list) == 0 && !list.empty()) return NowMs() - start;
    if (NowMs() - start > timeoutMs) return -1;
    // A sleep would add up to a scheduler tick (about a millisecond even
    // with timeBeginPeriod) to times of one or two milliseconds.
    SwitchToThread();
  }
}

// One command to the station side's control port; its reply (the peer
// closes after it).
std::string Control(const std::string& hostPort, const std::string& line) {
  const size_t colon = hostPort.rfind(':');
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(std::atoi(hostPort.c_str() + colon + 1)));
  to.sin_addr.s_addr = inet_addr(hostPort.substr(0, colon).c_str());
  for (int attempt = 0; attempt < 100; ++attempt) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return std::string();
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
      closesocket(s);
      Sleep(100);
      continue;
    }
    const std::string request = line + "\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
    std::string reply;
    char buffer[1024];
    int n;
    while ((n = recv(s, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<size_t>(n));
    closesocket(s);
    return reply;
  }
  return std::string();
}

double PrivateMegabytes() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  return memory.PagefileUsage / 1048576.0;
}

double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

bool Listed(CBaseStationDetector& detector, const char* name) {
  std::vector<BaseStation> list;
  if (detector.CopyList(list) != 0) return false;
  for (const BaseStation& s : list)
    if (s.syNm == name) return true;
  return false;
}

// Milliseconds from asking the station side to announce NAME to seeing it
// listed, or a negative value.
double TimeToList(CBaseStationDetector& detector, const std::string& control, const char* name, double timeoutMs) {
  const double start = NowMs();
  if (Control(control, std::string("addfast ") + name + ";syAP=102").find("ok ") == std::string::npos) return -1;
  while (!Listed(detector, name)) {
    if (NowMs() - start > timeoutMs) return -1;
    SwitchToThread();
  }
  return NowMs() - start;
}

void Report(const char* what, double ms) {
  if (ms < 0)
    std::printf("%s timeout\n", what);
  else
    std::printf("%s %.1f\n", what, ms);
  std::fflush(stdout);
}

}  // namespace

int RunFlood(int count, const std::string& control, double timeoutMs) {
  CBaseStationDetector* owned = new CBaseStationDetector;
  CBaseStationDetector& detector = *owned;
  if (StartBaseStationsDetection(&detector) != 0) return 1;
  // Settled on the link first: the station every run finds.
  const double start = NowMs();
  while (!Listed(detector, "Bench Station") && NowMs() - start < timeoutMs) Sleep(10);
  Sleep(1000);
  int rc = 0;
  auto step = [&](const char* what, const char* name) {
    const double ms = TimeToList(detector, control, name, timeoutMs);
    Report((std::string("list-") + what).c_str(), ms);
    std::printf("mb-%s %.2f\n", what, PrivateMegabytes());
    std::fflush(stdout);
    if (ms < 0) rc = 2;
  };
  step("before", "Probe Before");
  const double cpu = ProcessorSeconds();
  const std::string flood = Control(control, "flood " + std::to_string(count) + " 200 50");
  if (flood.find("ok ") == std::string::npos) return 2;
  step("after", "Probe After");
  // As long as the flood's names take to be given up.
  Sleep(30000);
  step("settled", "Probe Settled");
  std::printf("cpu-flood %.2f\n", ProcessorSeconds() - cpu);
  for (const char* name : {"Probe Before", "Probe After", "Probe Settled"}) Control(control, std::string("leave ") + name);
  // Closing: the browser, every resolve and the client layer.
  const double closing = NowMs();
  delete owned;
  ServiceLayer_Finalize();
  Report("close", NowMs() - closing);
  return rc;
}

int main(int argc, char** argv) {
  double timeoutMs = 15000;
  int flood = 0;
  std::string control;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--timeout") == 0) timeoutMs = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--flood") == 0) flood = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--control") == 0) control = argv[++i];
  }

  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  PlatformInstall(Win32PlatformSupport());
  if (flood > 0) {
    int rc = RunFlood(flood, control, timeoutMs);
    PlatformInstall(nullptr);
    WSACleanup();
    return rc;
  }
  int rc = 0;
  {
    CBaseStationDetector detector;
    double startMs = 0;
    double cold = TimeToFirstStation(detector, timeoutMs, &startMs);
    Report("cold", cold);
    Report("cold-start", startMs);
    if (cold < 0) {
      rc = 2;
    } else {
      double warm = TimeToFirstStation(detector, timeoutMs, &startMs);
      Report("warm", warm);
      Report("warm-start", startMs);
      if (warm < 0) rc = 2;
    }
  }
  ServiceLayer_Finalize();
  PlatformInstall(nullptr);
  WSACleanup();
  return rc;
}
