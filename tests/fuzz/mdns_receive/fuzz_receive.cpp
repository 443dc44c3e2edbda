// Feeds arbitrary packets to the core's receive entry, with a browse and a
// resolve running so that answers travel through the cache to questions,
// then lets virtual time run so that expiry and the query schedule see
// whatever the packet left behind.
//
// Input: byte 0 picks how the packet arrives (bit 0 unicast, bit 1 from a
// port other than 5353, bit 2 over IPv6, bits 3-7 how many seconds pass
// afterwards); bytes 1.. are the packet, sent twice.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "mdns/core/Core.h"
#include "tests/fuzz/support/FuzzPlatform.h"

namespace {

void NoteAnswer(mDNS*, MulticastQuestion*, const ResourceRecord* rr, int) {
  // Touch the answer the way a client would.
  char text[kRecordDisplayTextSize];
  RecordToDisplayText(rr, rr->rdata, text);
}

void NoteResolve(mDNS*, ServiceInfoQuery*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 + sizeof(DNSMessage)) return 0;
  const uint8_t mode = data[0];
  FuzzPlatform platform(0x7FFFFFFF - 5000, 99, true);
  mDNS_RandomReseed();
  auto m = std::make_unique<mDNS>();
  std::vector<CacheEntity> storage(64);
  mDNS_SetUpCore(m.get(), &platform, storage.data(), static_cast<uint32_t>(storage.size()), false, nullptr,
                 nullptr);
  m->PortIs5353Free = true;

  NetworkInterfaceInfo eth0{};
  eth0.InterfaceID = reinterpret_cast<mDNSInterfaceID>(&eth0);
  eth0.ip.type = kCoreAddrType_IPv4;
  eth0.ip.ip[0] = 10;
  eth0.ip.ip[1] = 77;
  eth0.ip.ip[3] = 1;
  eth0.mask.type = kCoreAddrType_IPv4;
  std::memset(eth0.mask.ip, 0xFF, 3);
  eth0.McastTxRx = true;
  mDNS_AddInterface(m.get(), &eth0, 0);

  MulticastQuestion browse{};
  DomainName type{}, domain{};
  NameFromDottedText(&type, "_ventora._tcp.");
  NameFromDottedText(&domain, "local.");
  mDNS_BeginBrowse(m.get(), &browse, &type, &domain, mDNSInterface_Any, false, NoteAnswer, nullptr);
  auto info = std::make_unique<ServiceInfo>();
  NameFromDottedText(&info->name, "Ventora Base Station._ventora._tcp.local.");
  auto resolve = std::make_unique<ServiceInfoQuery>();
  mDNS_BeginServiceResolve(m.get(), resolve.get(), info.get(), NoteResolve, nullptr);
  mDNS_Execute(m.get());

  CoreAddress src{}, dst{};
  if (mode & 4) {
    src.type = dst.type = kCoreAddrType_IPv6;
    src.ip[0] = 0xFE;
    src.ip[1] = 0x80;
    src.ip[15] = 2;
    dst.ip[0] = 0xFF;
    dst.ip[1] = 0x02;
    dst.ip[15] = 0xFB;
  } else {
    src.type = dst.type = kCoreAddrType_IPv4;
    src.ip[0] = 10;
    src.ip[1] = 77;
    src.ip[3] = 2;
    dst.ip[0] = 224;
    dst.ip[3] = 251;
  }
  if (mode & 1) dst = eth0.ip;
  const uint16_t srcport = (mode & 2) ? 5300 : 5353;

  auto msg = std::make_unique<DNSMessage>();
  for (int round = 0; round < 2; round++) {
    std::memset(msg.get(), 0, sizeof(DNSMessage));
    std::memcpy(msg.get(), data + 1, size - 1);
    const uint8_t* end = reinterpret_cast<const uint8_t*>(msg.get()) + (size - 1);
    mDNSCoreReceive(m.get(), msg.get(), end, &src, srcport, &dst, 5353, eth0.InterfaceID);
    mDNS_Execute(m.get());
    platform.clock = TimeAdd(platform.clock, 300);
  }
  const int32_t seconds = (mode >> 3) * 8;
  for (int32_t t = 0; t < seconds; t++) {
    platform.clock = TimeAdd(platform.clock, 1000);
    mDNS_Execute(m.get());
  }

  mDNS_EndServiceResolve(m.get(), resolve.get());
  mDNS_StopQuery(m.get(), &browse);
  mDNS_RemoveInterface(m.get(), &eth0);
  mDNS_Execute(m.get());
  mDNS_Close(m.get());
  PlatformInstall(nullptr);
  // The core only logs a lock depth out of step with its callbacks.
  if (mDNS_LockFailureCount() != 0) __builtin_trap();
  return 0;
}
