#pragma once
// A deterministic platform for driving the core in tests: a virtual
// millisecond clock, captured sends, fake interfaces and a fixed random seed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../support/CoreLockWatch.h"
#include "mdns/core/Core.h"

struct SentPacket {
  int32_t time;                  // raw clock when sent
  mDNSInterfaceID interfaceID;
  CoreAddress dst;
  uint16_t port;
  std::vector<uint8_t> bytes;    // wire form, counts in network order
};

class FakePlatform : public PlatformSupport {
 public:
  int32_t clock = 0;
  uint32_t seed = 12345;
  uint32_t utc = 1700000000;
  bool started = false;
  StatusCode startStatus = 0;
  int lockDepth = 0;
  int maxLockDepth = 0;
  std::vector<SentPacket> sent;

  StatusCode Start(mDNS* m) override;
  void Stop(mDNS* m) override;
  void Lock(mDNS* m) override;
  void Unlock(mDNS* m) override;
  StatusCode SendPacket(mDNS* m, const void* message, const uint8_t* end, mDNSInterfaceID interfaceID,
                        const CoreAddress* dst, uint16_t dstPort) override;
  int32_t RawTime() override { return clock; }
  uint32_t UTCSeconds() override { return utc; }
  uint32_t RandomSeed() override { return seed; }
};

CoreAddress IPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
CoreAddress IPv6LinkLocal(uint8_t last);
// fd77::last, a unique local address: what a station gives as its own.
CoreAddress IPv6Global(uint8_t last);
DomainName Name(const char* dotted);

// A record under construction for injected packets.
struct TestRecord {
  ScratchRecord s;
  TestRecord(const char* name, uint16_t type, uint32_t ttl, bool unique);
  ResourceRecord* rr() { return &s.resrec; }
};
std::unique_ptr<TestRecord> PTRRecord(const char* name, const char* target, uint32_t ttl = 4500);
std::unique_ptr<TestRecord> SRVRecord(const char* name, const char* target, uint16_t port, uint32_t ttl = 120);
std::unique_ptr<TestRecord> TXTRecord(const char* name, const std::string& wireText, uint32_t ttl = 4500);
std::unique_ptr<TestRecord> ARecord(const char* name, CoreAddress addr, uint32_t ttl = 120);
std::unique_ptr<TestRecord> AAAARecord(const char* name, CoreAddress addr, uint32_t ttl = 120);

// A message being built: records, then Wire() for injection.
struct TestPacket {
  DNSMessage msg;
  uint8_t* ptr;
  explicit TestPacket(bool response, uint8_t extraFlags = 0);
  TestPacket& Question(const char* name, uint16_t type, uint16_t cls = kDNSClass_IN);
  TestPacket& Answer(TestRecord& r, uint32_t ttl);
  TestPacket& Answer(TestRecord& r) { return Answer(r, r.rr()->rroriginalttl); }
  TestPacket& Additional(TestRecord& r);
  std::vector<uint8_t> Wire() const;
};

// A packet read back from the wire.
struct ParsedQuestion {
  std::string name;
  uint16_t qtype;
  uint16_t qclass;  // with the unicast-response bit
};
struct ParsedRecord {
  std::string name;
  uint16_t rrtype;
  uint32_t ttl;
  uint16_t rdlength;
};
struct ParsedPacket {
  bool ok = false;
  uint8_t flags0 = 0;
  uint16_t id = 0;
  std::vector<ParsedQuestion> questions;
  std::vector<ParsedRecord> answers;
};
ParsedPacket Parse(mDNS* m, const std::vector<uint8_t>& wire);
std::string NameText(const DomainName* name);

// After a test moves core time onto the raw clock, the times set up as "far
// future" in the old frame must move with it.
void RebaseSchedule(mDNS* m, int32_t now);

// The core with the fake platform and two fake interfaces.
class CoreHarness {
 public:
  static constexpr uint32_t kCacheSlots = 512;
  CoreLockWatch lockWatch;  // first, so that it checks after the core closed
  std::unique_ptr<mDNS> m;
  std::vector<CacheEntity> storage;
  FakePlatform platform;
  NetworkInterfaceInfo eth0{};
  NetworkInterfaceInfo eth0v6{};
  mDNSInterfaceID eth0ID;

  explicit CoreHarness(int32_t startClock = 1000000, uint32_t cacheSlots = kCacheSlots, bool port5353Free = true);
  ~CoreHarness();

  StatusCode AddEth0(int32_t flapDelay = 0);
  StatusCode AddEth0IPv6(int32_t flapDelay = 0);
  // Runs the platform thread's loop: mDNS_Execute at every event it asks
  // for, up to and including the raw time target.
  void RunUntil(int32_t target);
  void Advance(int32_t ms) { RunUntil(TimeAdd(platform.clock, ms)); }
  void Inject(const std::vector<uint8_t>& wire, const CoreAddress& src, uint16_t srcport = 5353,
              const CoreAddress* dst = nullptr, mDNSInterfaceID id = nullptr);
  // Packets sent since the index, that ask the named question.
  std::vector<const SentPacket*> SendsAsking(const char* name, uint16_t type, size_t from = 0);
  size_t CacheRecordsNamed(const char* name);
};
