// Feeds arbitrary packets to a core that publishes records of its own (a
// service set and the host's address records), so that queries reach the
// answering and tie-break code and responses the conflict checks; virtual
// time then runs the probe, announce and goodbye schedule.
//
// Input: byte 0 picks how the packet arrives (bit 0 unicast, bit 1 from a
// port other than 5353, bit 2 the records still probing, bits 3-7 how many
// seconds pass afterwards); bytes 1.. are the packet, sent twice.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "mdns/core/Core.h"
#include "tests/fuzz/support/FuzzPlatform.h"

namespace {

struct Records {
  AuthRecord ptr, srv, txt;
  bool freed[3] = {false, false, false};
};

void OnRecord(mDNS*, AuthRecord* rr, StatusCode result) {
  auto* r = static_cast<Records*>(rr->RecordContext);
  if (result == kDNSStatusMemFree || result == kDNSStatusNameConflict)
    r->freed[rr == &r->ptr ? 0 : rr == &r->srv ? 1 : 2] = true;
}

void Run(mDNS* m, FuzzPlatform& platform, int32_t ms) {
  for (int32_t t = 0; t < ms; t += 50) {
    platform.clock = TimeAdd(platform.clock, 50);
    mDNS_Execute(m);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 + sizeof(DNSMessage)) return 0;
  const uint8_t mode = data[0];
  FuzzPlatform platform(0x7FFFFFFF - 3000, 7, false);
  mDNS_RandomReseed();
  auto m = std::make_unique<mDNS>();
  std::vector<CacheEntity> storage(64);
  mDNS_SetUpCore(m.get(), &platform, storage.data(), static_cast<uint32_t>(storage.size()), true, nullptr,
                 nullptr);
  m->PortIs5353Free = true;
  mDNS_Lock(m.get());
  TextToHostLabel("station", &m->HostLabel);
  mDNS_SetFQDN(m.get());
  mDNS_Unlock(m.get());

  auto eth0 = std::make_unique<NetworkInterfaceInfo>();
  eth0->InterfaceID = reinterpret_cast<mDNSInterfaceID>(eth0.get());
  eth0->ip.type = kCoreAddrType_IPv4;
  eth0->ip.ip[0] = 10;
  eth0->ip.ip[1] = 77;
  eth0->ip.ip[3] = 1;
  eth0->mask.type = kCoreAddrType_IPv4;
  std::memset(eth0->mask.ip, 0xFF, 3);
  eth0->McastTxRx = true;
  mDNS_AddInterface(m.get(), eth0.get(), 0);

  auto recs = std::make_unique<Records>();
  mDNS_SetupResourceRecord(&recs->ptr, mDNSInterface_Any, kDNSType_PTR, 4500, kDNSRecordTypeShared, OnRecord,
                           recs.get());
  NameFromDottedText(&recs->ptr.namestorage, "_ventora._tcp.local.");
  NameFromDottedText(&recs->ptr.rdatastorage.u.name, "Desk._ventora._tcp.local.");
  mDNS_SetupResourceRecord(&recs->srv, mDNSInterface_Any, kDNSType_SRV, 120, kDNSRecordTypeUnique, OnRecord,
                           recs.get());
  NameFromDottedText(&recs->srv.namestorage, "Desk._ventora._tcp.local.");
  recs->srv.rdatastorage.u.srv.port = 0x9113;
  recs->srv.HostTarget = true;
  mDNS_SetupResourceRecord(&recs->txt, mDNSInterface_Any, kDNSType_TXT, 4500, kDNSRecordTypeUnique, OnRecord,
                           recs.get());
  NameFromDottedText(&recs->txt.namestorage, "Desk._ventora._tcp.local.");
  std::memcpy(recs->txt.rdatastorage.u.data, "\x08syAP=102", 9);
  recs->txt.resrec.rdlength = 9;
  mDNS_Register(m.get(), &recs->ptr);
  mDNS_Register(m.get(), &recs->srv);
  mDNS_Register(m.get(), &recs->txt);
  Run(m.get(), platform, (mode & 4) ? 400 : 3000);

  CoreAddress src{}, dst{};
  src.type = dst.type = kCoreAddrType_IPv4;
  src.ip[0] = 10;
  src.ip[1] = 77;
  src.ip[3] = 2;
  dst.ip[0] = 224;
  dst.ip[3] = 251;
  if (mode & 1) dst = eth0->ip;
  const uint16_t srcport = (mode & 2) ? 5300 : 5353;

  auto msg = std::make_unique<DNSMessage>();
  for (int round = 0; round < 2; round++) {
    std::memset(msg.get(), 0, sizeof(DNSMessage));
    std::memcpy(msg.get(), data + 1, size - 1);
    const uint8_t* end = reinterpret_cast<const uint8_t*>(msg.get()) + (size - 1);
    mDNSCoreReceive(m.get(), msg.get(), end, &src, srcport, &dst, 5353, eth0->InterfaceID);
    Run(m.get(), platform, 300);
  }
  Run(m.get(), platform, (mode >> 3) * 500);

  for (AuthRecord* rr : {&recs->ptr, &recs->srv, &recs->txt}) mDNS_Deregister(m.get(), rr);
  Run(m.get(), platform, 500);
  mDNS_RemoveInterface(m.get(), eth0.get());
  mDNS_Close(m.get());
  PlatformInstall(nullptr);
  // The core only logs a lock depth out of step with its callbacks.
  if (mDNS_LockFailureCount() != 0) __builtin_trap();
  return 0;
}
