// Browses for _ventora._tcp on the real platform and waits for the named
// instance; run in the "pc" of tests/net/two-hosts.sh while the station
// advertises it. Exit status 0 when it was found on the pc's link.
#include <cstdio>
#include <cstring>
#include <string>

#include "Win32Harness.h"

int main(int argc, char** argv) {
  std::string wanted = std::string(argc > 1 ? argv[1] : "Ventora Test") + "._ventora._tcp.local.";
  PlatformCore core;
  if (core.Start() != 0) {
    std::printf("platform did not start: %ld\n", static_cast<long>(core.startStatus));
    return 2;
  }
  auto links = core.Registered();
  mDNSInterfaceID link = nullptr;
  for (InterfaceRecord* r : links)
    if (r->ifinfo.ip.ip[0] == 10 && r->ifinfo.ip.ip[1] == 77) link = r->ifinfo.InterfaceID;
  if (!link) {
    std::printf("no interface for 10.77.0.1\n");
    return 2;
  }
  if (core.Browse("_ventora._tcp.") != 0) return 2;
  int status = 1;
  DWORD start = GetTickCount();
  size_t seen = 0;
  while (status && GetTickCount() - start < 20000) {
    core.WaitForEvents(seen + 1, 500);
    auto events = core.Events();
    for (; seen < events.size(); seen++) {
      const BrowseEvent& e = events[seen];
      std::printf("browse: %s %s on %s\n", e.added ? "add" : "remove", e.target.c_str(),
                  e.interfaceID == link ? "the station's link" : "another interface");
      if (e.added && e.target == wanted && e.interfaceID == link) status = 0;
    }
  }
  // Each answer arrives once: the unicast socket hears the group too.
  size_t adds = 0;
  for (const BrowseEvent& e : core.Events())
    if (e.added && e.target == wanted) adds++;
  if (status == 0 && adds != 1) {
    std::printf("found %u times\n", static_cast<unsigned>(adds));
    status = 1;
  }
  std::printf(status == 0 ? "found %s\n" : "did not find %s\n", wanted.c_str());
  core.Close();
  if (mDNS_LockFailureCount() != 0) {
    std::printf("the core's lock depth went out of step with its callbacks\n");
    status = 1;
  }
  return status;
}
