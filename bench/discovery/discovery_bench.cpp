// Our side of the discovery benchmark (driven by run.sh): starts detection
// in a fresh process, so the cache is cold, and reports the milliseconds
// until the first resolved station appears in the list; then restarts the
// browse, whose cache is now warm, and reports that time too.
//
//   discovery_bench.exe [--timeout MS]
//
// Prints "cold MS" and "warm MS" (or "cold timeout"), and "cold-start MS" /
// "warm-start MS": how much of that the start call itself took. The list is polled
// without sleeping (the thread only yields), so a time is not rounded up to
// the next tick of a sleep: python3-zeroconf's side is woken by its callback.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void Report(const char* what, double ms) {
  if (ms < 0)
    std::printf("%s timeout\n", what);
  else
    std::printf("%s %.1f\n", what, ms);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  double timeoutMs = 15000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--timeout") == 0) timeoutMs = std::atof(argv[++i]);

  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  PlatformInstall(Win32PlatformSupport());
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
