/*
 * Implements a test platform and the helpers that build, inject and read back DNS packets around
 * one core instance. FakePlatform keeps each outgoing packet with the virtual clock time instead
 * of transmitting it, and tracks how deeply the lock is nested. TestRecord and the record
 * factories fill a scratch record. TestPacket then appends questions and records to a DNSMessage
 * whose header counts stay in host order until Wire() swaps them in a copy. CoreHarness owns the
 * core, its cache storage and two interface entries that share one interface ID. RunUntil steps
 * the virtual clock from one requested event to the next, and Inject passes bytes to the receive
 * path and then runs the core once more.
 */
#include "FakePlatform.h"

#include <cstring>

StatusCode FakePlatform::Start(mDNS* m) {
  // A nonzero startStatus makes start fail before started is set and before set-up is completed.
  if (startStatus) return startStatus;
  started = true;
  mDNS_CompleteSetUp(m, 0);
  return 0;
}

void FakePlatform::Stop(mDNS*) { started = false; }

void FakePlatform::Lock(mDNS*) {
  // maxLockDepth keeps the deepest nesting reached over the whole run, while lockDepth falls back
  // to zero once every Lock has its Unlock.
  lockDepth++;
  if (lockDepth > maxLockDepth) maxLockDepth = lockDepth;
}

void FakePlatform::Unlock(mDNS*) { lockDepth--; }

StatusCode FakePlatform::SendPacket(mDNS*, const void* message, const uint8_t* end, mDNSInterfaceID interfaceID,
                                    const CoreAddress* dst, uint16_t dstPort) {
  // The packet's bytes are copied, so the stored packet outlives the core's buffer; dst is
  // dereferenced and must not be null.
  SentPacket p;
  p.time = clock;
  p.interfaceID = interfaceID;
  p.dst = *dst;
  p.port = dstPort;
  const uint8_t* begin = static_cast<const uint8_t*>(message);
  p.bytes.assign(begin, end);
  sent.push_back(std::move(p));
  return 0;
}

CoreAddress IPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  // Zero-initialising leaves every unused address byte zero, so equal arguments give addresses
  // that compare equal byte for byte.
  CoreAddress addr{};
  addr.type = kCoreAddrType_IPv4;
  addr.ip[0] = a;
  addr.ip[1] = b;
  addr.ip[2] = c;
  addr.ip[3] = d;
  return addr;
}

namespace {
// Only bytes 0, 1 and 15 are set and the rest stay zero, so IPv6LinkLocal(1) gives fe80::1 and
// IPv6Global(1) gives fd77::1.
CoreAddress IPv6WithPrefix(uint8_t first, uint8_t second, uint8_t last) {
  CoreAddress addr{};
  addr.type = kCoreAddrType_IPv6;
  addr.ip[0] = first;
  addr.ip[1] = second;
  addr.ip[15] = last;
  return addr;
}
}  // namespace

CoreAddress IPv6LinkLocal(uint8_t last) { return IPv6WithPrefix(0xFE, 0x80, last); }

CoreAddress IPv6Global(uint8_t last) { return IPv6WithPrefix(0xFD, 0x77, last); }

DomainName Name(const char* dotted) {
  DomainName n{};
  NameFromDottedText(&n, dotted);
  return n;
}

std::string NameText(const DomainName* name) {
  char buf[kMaxEscapedNameText];
  // A backslash is the escape character, so a space inside a label comes out as \032, the form the
  // receive tests compare against.
  NameToText(name, buf, sizeof(buf), '\\');
  return buf;
}

TestRecord::TestRecord(const char* name, uint16_t type, uint32_t ttl, bool unique) {
  // Clearing the whole record first leaves every field not set here at zero. The name and rdata
  // pointers point into the record's own storage, so a TestRecord stays valid only where it was
  // built, which is why the factories hand it out through unique_ptr.
  std::memset(&s, 0, sizeof(s));
  NameFromDottedText(&s.namestorage, name);
  // The unique flag selects known-unique for the SRV, TXT, A and AAAA factories and shared for
  // PTR.
  s.resrec.RecordType = unique ? kDNSRecordTypeKnownUnique : kDNSRecordTypeShared;
  s.resrec.name = &s.namestorage;
  s.resrec.rrtype = type;
  s.resrec.rrclass = kDNSClass_IN;
  s.resrec.rroriginalttl = ttl;
  s.resrec.rdata = &s.rdatastorage;
  s.rdatastorage.MaxRDLength = kScratchRDataSize;
}

std::unique_ptr<TestRecord> PTRRecord(const char* name, const char* target, uint32_t ttl) {
  auto r = std::make_unique<TestRecord>(name, kDNSType_PTR, ttl, false);
  NameFromDottedText(&r->s.rdatastorage.u.name, target);
  // Runs after the rdata is filled in, because the lengths and hashes it sets are computed from
  // that rdata.
  SetRecordLengthsAndHashes(r->rr());
  return r;
}

std::unique_ptr<TestRecord> SRVRecord(const char* name, const char* target, uint16_t port, uint32_t ttl) {
  auto r = std::make_unique<TestRecord>(name, kDNSType_SRV, ttl, true);
  rdataSRV& srv = r->s.rdatastorage.u.srv;
  srv.priority = 0;
  srv.weight = 0;
  // The port is written big-endian byte by byte, whatever the host order, so 5009 is stored as
  // 0x13 0x91; the tests read it back the same way.
  uint8_t* p = reinterpret_cast<uint8_t*>(&srv.port);
  p[0] = static_cast<uint8_t>(port >> 8);
  p[1] = static_cast<uint8_t>(port);
  NameFromDottedText(&srv.target, target);
  SetRecordLengthsAndHashes(r->rr());
  return r;
}

std::unique_ptr<TestRecord> TXTRecord(const char* name, const std::string& wireText, uint32_t ttl) {
  auto r = std::make_unique<TestRecord>(name, kDNSType_TXT, ttl, true);
  // wireText must already be TXT wire form, with length-prefixed strings; rdlength is set from its
  // size because the bytes are opaque here.
  std::memcpy(r->s.rdatastorage.u.data, wireText.data(), wireText.size());
  r->rr()->rdlength = static_cast<uint16_t>(wireText.size());
  SetRecordLengthsAndHashes(r->rr());
  return r;
}

std::unique_ptr<TestRecord> ARecord(const char* name, CoreAddress addr, uint32_t ttl) {
  auto r = std::make_unique<TestRecord>(name, kDNSType_A, ttl, true);
  // Only the first four bytes of addr.ip are used, and the address type is not checked.
  std::memcpy(r->s.rdatastorage.u.ipv4, addr.ip, 4);
  SetRecordLengthsAndHashes(r->rr());
  return r;
}

std::unique_ptr<TestRecord> AAAARecord(const char* name, CoreAddress addr, uint32_t ttl) {
  auto r = std::make_unique<TestRecord>(name, kDNSType_AAAA, ttl, true);
  std::memcpy(r->s.rdatastorage.u.ipv6, addr.ip, 16);
  SetRecordLengthsAndHashes(r->rr());
  return r;
}

TestPacket::TestPacket(bool response, uint8_t extraFlags) {
  // extraFlags is ORed into the first flag byte. The ID is zero, and ptr starts at the data area
  // just after the header.
  std::memset(&msg, 0, sizeof(msg));
  DNSOpaque16 flags = response ? ResponseFlags : QueryFlags;
  flags.b[0] |= extraFlags;
  StartMessage(&msg, zeroID, flags);
  ptr = msg.data;
}

TestPacket& TestPacket::Question(const char* name, uint16_t type, uint16_t cls) {
  DomainName n = Name(name);
  // The write is bounded by AbsoluteMaxDNSMessageData from the data start, and ptr moves to the
  // end of what was written.
  ptr = WriteQuestion(&msg, ptr, msg.data + AbsoluteMaxDNSMessageData, &n, type, cls);
  return *this;
}

TestPacket& TestPacket::Answer(TestRecord& r, uint32_t ttl) {
  // An explicit TTL lets a test send a record with a TTL other than its own, such as 0 for a
  // goodbye or 4000 as a known answer.
  ptr = PutResourceRecordTTL(&msg, ptr, &msg.h.numAnswers, r.rr(), ttl, msg.data + AbsoluteMaxDNSMessageData);
  return *this;
}

TestPacket& TestPacket::Additional(TestRecord& r) {
  // Additional records always carry the record's own original TTL.
  ptr = PutResourceRecordTTL(&msg, ptr, &msg.h.numAdditionals, r.rr(), r.rr()->rroriginalttl,
                             msg.data + AbsoluteMaxDNSMessageData);
  return *this;
}

std::vector<uint8_t> TestPacket::Wire() const {
  // msg keeps its counts in host order so that more records can still be appended; only the copy
  // is swapped to network order. The length, header included, is measured on msg and applied to
  // the copy, which has the same layout.
  DNSMessage copy = msg;
  SwapDNSHeaderCounts(&copy);
  const uint8_t* begin = reinterpret_cast<const uint8_t*>(&copy);
  return std::vector<uint8_t>(begin, begin + (ptr - reinterpret_cast<const uint8_t*>(&msg)));
}

ParsedPacket Parse(mDNS* m, const std::vector<uint8_t>& wire) {
  ParsedPacket out;
  // A buffer shorter than a header or longer than a DNSMessage returns ok false with nothing read.
  if (wire.size() < kDNSMessageHeaderSize || wire.size() > sizeof(DNSMessage)) return out;
  auto msg = std::make_unique<DNSMessage>();
  std::memcpy(msg.get(), wire.data(), wire.size());
  const uint8_t* end = reinterpret_cast<const uint8_t*>(msg.get()) + wire.size();
  // end is fixed from the raw size before the counts are swapped back to host order for the loops
  // below.
  SwapDNSHeaderCounts(msg.get());
  out.flags0 = msg->h.flags.b[0];
  out.id = static_cast<uint16_t>(msg->h.id.b[0] << 8 | msg->h.id.b[1]);
  const uint8_t* ptr = msg->data;
  for (int i = 0; i < msg->h.numQuestions; i++) {
    DNSQuestion q{};
    ptr = ReadQuestion(m, msg.get(), ptr, end, nullptr, &q);
    // An unreadable question stops parsing with ok false, but the questions read before it are
    // kept.
    if (!ptr) return out;
    out.questions.push_back({NameText(&q.qname), q.qtype, q.qclass});
  }
  auto scratch = std::make_unique<ScratchRecord>();
  std::memset(scratch.get(), 0, sizeof(ScratchRecord));
  for (int i = 0; i < msg->h.numAnswers; i++) {
    ptr = GetLargeResourceRecord(m, msg.get(), ptr, end, nullptr, kDNSRecordTypePacketAnswer, scratch.get());
    if (!ptr) return out;
    out.answers.push_back({NameText(scratch->resrec.name), scratch->resrec.rrtype, scratch->resrec.rroriginalttl,
                           scratch->resrec.rdlength});
    // RecordType goes back to 0 after each answer, as it was in the zeroed record before the first
    // read.
    scratch->resrec.RecordType = 0;
  }
  // ok is true only when every question and answer was read; authority and additional records are
  // never examined.
  out.ok = true;
  return out;
}

void RebaseSchedule(mDNS* m, int32_t now) {
  // Every schedule field is set to the same far time, so nothing fires until the core reschedules
  // it.
  const int32_t far = TimeAdd(now, kFarFutureOffset);
  m->NextCacheCheck = far;
  m->NextScheduledQuery = far;
  m->NextScheduledProbe = far;
  m->NextScheduledResponse = far;
  m->ExpectUnicastResponse = far;
}

CoreHarness::CoreHarness(int32_t startClock, uint32_t cacheSlots, bool port5353Free)
    : m(std::make_unique<mDNS>()), storage(cacheSlots ? cacheSlots : 1) {
  platform.clock = startClock;
  mDNS_RandomReseed();
  mDNS_SetUpCore(m.get(), &platform, cacheSlots ? storage.data() : nullptr, cacheSlots, false, nullptr, nullptr);
  // Core time equal to the raw clock keeps the tables readable; the clock
  // still starts wherever the test puts it, wrap points included.
  m->timenow_adjust = 0;
  m->timenow_last = 0;
  // Runs after timenow_adjust is cleared, so the far-future times are set in the new time frame.
  RebaseSchedule(m.get(), startClock);
  m->PortIs5353Free = port5353Free;
  // The ID is eth0's own address, unique within the process; eth0v6 uses the same ID, so both
  // entries are families of one interface.
  eth0ID = reinterpret_cast<mDNSInterfaceID>(&eth0);
  eth0.InterfaceID = eth0ID;
  eth0.ip = IPv4(10, 77, 0, 1);
  eth0.mask = IPv4(255, 255, 255, 0);
  std::strcpy(eth0.ifname, "eth0");
  eth0.McastTxRx = true;
  eth0v6.InterfaceID = eth0ID;
  eth0v6.ip = IPv6LinkLocal(1);
  eth0v6.mask = IPv6LinkLocal(0);
  // Setting the first eight bytes to 0xFF gives a /64 mask.
  std::memset(eth0v6.mask.ip, 0xFF, 8);
  std::strcpy(eth0v6.ifname, "eth0");
  eth0v6.McastTxRx = true;
}

CoreHarness::~CoreHarness() {
  mDNS_Close(m.get());
  PlatformInstall(nullptr);
}

StatusCode CoreHarness::AddEth0(int32_t flapDelay) { return mDNS_AddInterface(m.get(), &eth0, flapDelay); }

StatusCode CoreHarness::AddEth0IPv6(int32_t flapDelay) { return mDNS_AddInterface(m.get(), &eth0v6, flapDelay); }

void CoreHarness::RunUntil(int32_t target) {
  // The guard caps the loop at a million steps. Example: clock 1000 and target 1500; the core asks
  // for 1200, so the clock moves to 1200; it asks for 1200 again, so the clock moves to 1201; it
  // asks for 2000, so the loop stops.
  for (int guard = 0; guard < 1000000; guard++) {
    int32_t next = mDNS_Execute(m.get());
    if (TimeBefore(target, next)) break;
    // If the core asks for a time not after the current clock, the clock still advances 1 ms, so
    // the loop keeps moving.
    if (!TimeBefore(platform.clock, next)) next = TimeAdd(platform.clock, 1);
    if (TimeBefore(target, next)) break;
    platform.clock = next;
  }
  // The clock always ends exactly at target, and one more execute runs the events due at that
  // time.
  platform.clock = target;
  mDNS_Execute(m.get());
}

void CoreHarness::Inject(const std::vector<uint8_t>& wire, const CoreAddress& src, uint16_t srcport,
                         const CoreAddress* dst, mDNSInterfaceID id) {
  // When no destination is given, the packet goes to the IPv4 mDNS group on port 5353.
  static const CoreAddress group = IPv4(224, 0, 0, 251);
  auto msg = std::make_unique<DNSMessage>();
  std::memset(msg.get(), 0, sizeof(DNSMessage));
  // Input longer than a DNSMessage is cut to fit, and the rest of the buffer stays zero.
  size_t len = wire.size() > sizeof(DNSMessage) ? sizeof(DNSMessage) : wire.size();
  std::memcpy(msg.get(), wire.data(), len);
  const uint8_t* end = reinterpret_cast<const uint8_t*>(msg.get()) + len;
  mDNSCoreReceive(m.get(), msg.get(), end, &src, srcport, dst ? dst : &group, 5353, id ? id : eth0ID);
  // The platform thread runs the core again after every packet.
  mDNS_Execute(m.get());
}

std::vector<const SentPacket*> CoreHarness::SendsAsking(const char* name, uint16_t type, size_t from) {
  std::vector<const SentPacket*> out;
  DomainName want = Name(name);
  std::string wantText = NameText(&want);
  // A packet counts once however many matching questions it holds; a packet that stops parsing
  // still matches on the questions read before the failure.
  for (size_t i = from; i < platform.sent.size(); i++) {
    ParsedPacket p = Parse(m.get(), platform.sent[i].bytes);
    for (const ParsedQuestion& q : p.questions)
      if (q.qtype == type && q.name == wantText) {
        out.push_back(&platform.sent[i]);
        break;
      }
  }
  return out;
}

size_t CoreHarness::CacheRecordsNamed(const char* name) {
  DomainName n = Name(name);
  uint32_t h = NameHash(&n);
  size_t count = 0;
  // The group is found through the name's hash slot; a name with no group counts as 0.
  if (CacheGroup* cg = CacheGroupForName(m.get(), CacheHashSlot(h), h, &n))
    for (CacheRecord* rr = cg->members; rr; rr = rr->next) count++;
  return count;
}
