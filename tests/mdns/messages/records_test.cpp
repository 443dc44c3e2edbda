// Record comparison, validation, question matching and the small helpers
// beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mdns/core/DNSCommon.h"

namespace {

// Rec holds a name, its rdata and a ResourceRecord whose name and rdata pointers point at those
// two members, so rr is only usable while this Rec is alive.
struct Rec {
  DomainName name;
  RData rdata;
  ResourceRecord rr{};
  // Zeroing rdata means later Target or Raw calls leave no stray bytes. MaxRDLength is set to the
  // whole union so validity checks see the full buffer. The record defaults to the shared state,
  // class IN and a TTL of 120.
  Rec(const char* n, uint16_t type, uint8_t state = kDNSRecordTypeShared) {
    NameFromDottedText(&name, n);
    memset(&rdata, 0, sizeof(rdata));
    rdata.MaxRDLength = sizeof(rdata.u);
    rr.RecordType = state;
    rr.name = &name;
    rr.rrtype = type;
    rr.rrclass = kDNSClass_IN;
    rr.rroriginalttl = 120;
    rr.rdata = &rdata;
  }
  // A memberwise copy would leave rr.name and rr.rdata pointing into the source object, so both
  // are pointed back at this copy's own members. Without this, changing b's target in the
  // RDataEqual test would also change a.
  Rec(const Rec& o) : name(o.name), rdata(o.rdata), rr(o.rr) {
    rr.name = &name;
    rr.rdata = &rdata;
  }
  // Writes the name into the union's name member, which PTR and CNAME records use. rdlength and
  // the hashes stay stale until Done is called.
  void Target(const char* t) { NameFromDottedText(&rdata.u.name, t); }
  // Copies the bytes verbatim and sets rdlength to their count, with no bound check against the
  // union.
  void Raw(const std::string& bytes) {
    memcpy(rdata.u.data, bytes.data(), bytes.size());
    rr.rdlength = uint16_t(bytes.size());
  }
  // Call after every change to the name or rdata, so that rdlength and the hashes (such as
  // rdatahash) match the content the comparison functions read.
  void Done() { SetRecordLengthsAndHashes(&rr); }
};

// qnamehash is filled from qname so the two agree. Defaults are class IN and any interface.
DNSQuestion Question(const char* name, uint16_t type, uint16_t qclass = kDNSClass_IN,
                     mDNSInterfaceID id = mDNSInterface_Any) {
  DNSQuestion q{};
  NameFromDottedText(&q.qname, name);
  q.qnamehash = NameHash(&q.qname);
  q.qtype = type;
  q.qclass = qclass;
  q.InterfaceID = id;
  return q;
}

// Makes distinct, non-null interface IDs from small integers, without needing real interfaces.
mDNSInterfaceID If(uintptr_t n) { return reinterpret_cast<mDNSInterfaceID>(n); }

TEST(RecordAnswersQuestion, Matching) {
  Rec ptr("_ventora._tcp.local.", kDNSType_PTR);
  ptr.Target("Station._ventora._tcp.local.");
  ptr.rr.InterfaceID = If(0x100);
  ptr.Done();
  Rec cname("_Ventora._TCP.local.", kDNSType_CNAME);
  cname.Target("elsewhere.local.");
  cname.Done();

  // The rows show how matching works. Name case is ignored. ANY type and ANY class match. The
  // unicast-response bit in the class is ignored. Another class (3), type or name fails. A
  // question bound to interface 0x100 matches the record on 0x100 but not one asking for 0x200. A
  // LocalOnly question still matches.
  struct Case {
    DNSQuestion q;
    const Rec* rec;
    bool answers;
  } cases[] = {
      {Question("_ventora._tcp.local.", kDNSType_PTR), &ptr, true},
      {Question("_VENTORA._tcp.LOCAL.", kDNSType_PTR), &ptr, true},
      {Question("_ventora._tcp.local.", kDNSQType_ANY), &ptr, true},
      {Question("_ventora._tcp.local.", kDNSType_PTR, kDNSQClass_ANY), &ptr, true},
      {Question("_ventora._tcp.local.", kDNSType_PTR, kDNSClass_IN | kDNSQClass_UnicastResponse), &ptr, true},
      {Question("_ventora._tcp.local.", kDNSType_SRV), &ptr, false},
      {Question("_ventora._tcp.local.", kDNSType_PTR, 3), &ptr, false},
      {Question("_other._tcp.local.", kDNSType_PTR), &ptr, false},
      {Question("_ventora._tcp.local.", kDNSType_PTR, kDNSClass_IN, If(0x100)), &ptr, true},
      {Question("_ventora._tcp.local.", kDNSType_PTR, kDNSClass_IN, If(0x200)), &ptr, false},
      {Question("_ventora._tcp.local.", kDNSType_PTR, kDNSClass_IN, mDNSInterface_LocalOnly), &ptr, true},
      {Question("_ventora._tcp.local.", kDNSType_A), &cname, true},  // a CNAME answers any type
  };
  // The index is printed on failure because the rows carry no names.
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
    EXPECT_EQ(RecordAnswersQuestion(&cases[i].rec->rr, &cases[i].q), cases[i].answers) << "case " << i;
  }
}

// Each type has its own length rules. A needs exactly 4 bytes and AAAA exactly 16. Name types must
// hold exactly one well-formed name. TXT strings must fit the given length. MX and SRV need their
// fixed fields followed by a name. An unknown type such as 99 accepts any bytes.
TEST(RDataIsValid, ByType) {
  RData rd;
  rd.MaxRDLength = sizeof(rd.u);
  auto valid = [&](uint16_t type, const std::string& bytes) {
    memcpy(rd.u.data, bytes.data(), bytes.size());
    return RDataIsValid(type, uint16_t(bytes.size()), &rd);
  };
  // 12 bytes: 1+4 for host, 1+5 for local, and the final zero. The explicit length keeps the
  // trailing zero byte.
  const std::string name("\x04host\x05local\x00", 12);
  EXPECT_TRUE(valid(kDNSType_A, std::string(4, '\1')));
  EXPECT_FALSE(valid(kDNSType_A, std::string(5, '\1')));
  EXPECT_TRUE(valid(kDNSType_AAAA, std::string(16, '\1')));
  EXPECT_FALSE(valid(kDNSType_AAAA, std::string(4, '\1')));
  EXPECT_TRUE(valid(kDNSType_PTR, name));
  EXPECT_FALSE(valid(kDNSType_PTR, name + "x"));
  // Dropping the last byte removes the name's terminating zero.
  EXPECT_FALSE(valid(kDNSType_CNAME, name.substr(0, 11)));
  // Label length 0x40 is 64, over the 63-byte label limit.
  EXPECT_FALSE(valid(kDNSType_NS, std::string("\x40", 1) + std::string(64, 'a') + std::string(1, '\0')));
  // A 3-byte string followed by an empty string is valid; a string claiming 4 bytes with only 3
  // present is not.
  EXPECT_TRUE(valid(kDNSType_TXT, std::string("\x03" "a=1\x00", 5)));
  EXPECT_FALSE(valid(kDNSType_TXT, std::string("\x04" "a=1", 4)));
  EXPECT_TRUE(valid(kDNSType_HINFO, std::string("\x01x\x01y", 4)));
  // A 2-byte preference of 10, then a name; the preference alone is refused.
  EXPECT_TRUE(valid(kDNSType_MX, std::string("\x00\x0a", 2) + name));
  EXPECT_FALSE(valid(kDNSType_MX, std::string("\x00\x0a", 2)));
  // Priority 0, weight 0 and two port bytes, then the target; the six fixed bytes alone are
  // refused.
  EXPECT_TRUE(valid(kDNSType_SRV, std::string("\x00\x00\x00\x00\x13\x91", 6) + name));
  EXPECT_FALSE(valid(kDNSType_SRV, std::string("\x00\x00\x00\x00\x13\x91", 6)));
  EXPECT_TRUE(valid(99, std::string("anything")));
  // A length one past MaxRDLength is refused, whatever the type's own rules.
  EXPECT_FALSE(RDataIsValid(kDNSType_TXT, uint16_t(rd.MaxRDLength + 1), &rd));
}

TEST(RDataEqual, ComparesTheParsedForm) {
  Rec a("x.local.", kDNSType_PTR);
  a.Target("Station._ventora._tcp.local.");
  a.Done();
  Rec b = a;
  b.Target("STATION._ventora._tcp.local.");  // same name in other case
  b.Done();
  // The rdata hash over a name target ignores case, in step with RDataEqual.
  EXPECT_EQ(a.rr.rdatahash, b.rr.rdatahash);
  EXPECT_TRUE(RDataEqual(&a.rr, &b.rr));
  EXPECT_TRUE(IdenticalResourceRecord(&a.rr, &b.rr));
  Rec c = a;
  c.Target("Other._ventora._tcp.local.");
  c.Done();
  EXPECT_FALSE(IdenticalResourceRecord(&a.rr, &c.rr));

  // Owner names and TXT contents each differ only by case. The signature ignores name case, but
  // TXT bytes are compared exactly.
  Rec t1("x.local.", kDNSType_TXT), t2("X.LOCAL.", kDNSType_TXT);
  t1.Raw(std::string("\x03" "a=1", 4));
  t2.Raw(std::string("\x03" "A=1", 4));
  t1.Done();
  t2.Done();
  EXPECT_FALSE(RDataEqual(&t1.rr, &t2.rr));  // raw bytes: case counts
  EXPECT_TRUE(SameResourceRecordSignature(&t1.rr, &t2.rr));  // names do not

  Rec s1("s.local.", kDNSType_SRV);
  s1.rdata.u.srv.port = 0x9113;
  NameFromDottedText(&s1.rdata.u.srv.target, "host.local.");
  s1.Done();
  Rec s2 = s1;
  s2.rdata.u.srv.weight = 1;
  s2.Done();
  EXPECT_FALSE(RDataEqual(&s1.rr, &s2.rr));
  // 6 bytes of priority, weight and port plus 12 for host.local.
  EXPECT_EQ(s1.rr.rdlength, 6 + 12);
}

// SameResourceRecordSignature needs equal types. PacketRRMatchesSignature accepts a packet record
// of any type for a Verified (unique) own record, but requires the same type once the own record
// is shared. Differing nonzero interfaces fail, while a packet record on mDNSInterface_Any
// matches.
TEST(Signatures, InterfacesTypesAndNull) {
  Rec own("host.local.", kDNSType_A, kDNSRecordTypeVerified);
  own.rr.InterfaceID = If(0x100);
  own.Done();
  Rec pkt("HOST.local.", kDNSType_AAAA, kDNSRecordTypePacketAnswer);
  pkt.rr.InterfaceID = If(0x100);
  pkt.Done();
  EXPECT_FALSE(SameResourceRecordSignature(&own.rr, &pkt.rr));
  EXPECT_TRUE(PacketRRMatchesSignature(&pkt.rr, &own.rr));  // unique: any type of the name
  own.rr.RecordType = kDNSRecordTypeShared;
  EXPECT_FALSE(PacketRRMatchesSignature(&pkt.rr, &own.rr));
  pkt.rr.rrtype = kDNSType_A;
  EXPECT_TRUE(PacketRRMatchesSignature(&pkt.rr, &own.rr));
  pkt.rr.InterfaceID = If(0x200);
  EXPECT_FALSE(PacketRRMatchesSignature(&pkt.rr, &own.rr));
  pkt.rr.InterfaceID = mDNSInterface_Any;
  EXPECT_TRUE(SameResourceRecordSignature(&own.rr, &pkt.rr));

  // Static, so the captureless lambda can write to it and still convert to a plain function
  // pointer.
  static std::string last;
  // Each null-argument path returns false and logs the function's name and the null parameter.
  mDNS_SetLogSink([](const char* m) { last = m; });
  EXPECT_FALSE(SameResourceRecordSignature(nullptr, &own.rr));
  EXPECT_EQ(last, "SameResourceRecordSignature ERROR: r1 is NULL");
  EXPECT_FALSE(PacketRRMatchesSignature(&pkt.rr, nullptr));
  EXPECT_EQ(last, "PacketRRMatchesSignature ERROR: authrr is NULL");
  EXPECT_FALSE(IdenticalResourceRecord(&own.rr, nullptr));
  EXPECT_EQ(last, "IdenticalResourceRecord ERROR: r2 is NULL");
  // Reset, so later tests do not write into this test's static.
  mDNS_SetLogSink(nullptr);
}

TEST(NameHash, PairsOfBytes) {
  // Two bytes at a time, big-endian, rotate-left 3; an odd last byte adds
  // itself times 256 without a rotation.
  DomainName n;
  NameFromDottedText(&n, "Ab");  // bytes 02 'a' 'b' 00 after lowering
  uint32_t sum = 0;
  // 0x0261 pairs the length byte 2 with the lowered 'a'.
  sum += 0x0261;
  sum = (sum << 3) | (sum >> 29);
  // 0x6200 pairs 'b' with the final zero; both pairs are rotated because the name has an even
  // count of bytes.
  sum += 0x6200;
  sum = (sum << 3) | (sum >> 29);
  EXPECT_EQ(NameHash(&n), sum);
  NameFromDottedText(&n, "a");  // 01 'a' 00: one pair and an odd byte
  // 01 61 gives 0x0161, whose rotation brings no high bits around. The odd final zero then adds
  // 0*256.
  EXPECT_EQ(NameHash(&n), ((0x0161u << 3) | 0) + 0);
}

TEST(Helpers, AddressesRandomAndTypeNames) {
  CoreAddress group4{kCoreAddrType_IPv4, {224, 0, 0, 251}};
  CoreAddress group6{kCoreAddrType_IPv6, {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB}};
  CoreAddress other{kCoreAddrType_IPv4, {224, 0, 0, 252}};
  EXPECT_TRUE(IsMulticastGroupAddress(&group4));
  EXPECT_TRUE(IsMulticastGroupAddress(&group6));
  EXPECT_FALSE(IsMulticastGroupAddress(&other));
  // IPv4 equality reads only the first 4 bytes. Types must match, and two None addresses are equal
  // whatever their bytes.
  CoreAddress a{kCoreAddrType_IPv4, {10, 0, 0, 1, 9, 9}}, b{kCoreAddrType_IPv4, {10, 0, 0, 1, 7, 7}};
  EXPECT_TRUE(AddressesEqual(&a, &b));  // only the 4 bytes of IPv4 count
  b.type = kCoreAddrType_IPv6;
  EXPECT_FALSE(AddressesEqual(&a, &b));
  CoreAddress z1{kCoreAddrType_None, {1}}, z2{kCoreAddrType_None, {2}};
  EXPECT_TRUE(AddressesEqual(&z1, &z2));

  // 2000 draws with bound 5 must hit every value 0 through 5, which shows the bound is inclusive.
  bool seen[6] = {};
  for (int i = 0; i < 2000; i++) {
    const uint32_t r = mDNS_Random(5);
    ASSERT_LE(r, 5u);
    seen[r] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  // A bound of 0 yields 0. The largest bound is only exercised; its result is not checked.
  EXPECT_EQ(mDNS_Random(0), 0u);
  (void)mDNS_Random(0xFFFFFFFFu);

  // A prints as Addr; an unknown type prints its number in parentheses.
  EXPECT_STREQ(RecordTypeName(kDNSType_A), "Addr");
  EXPECT_STREQ(RecordTypeName(kDNSType_SRV), "SRV");
  EXPECT_STREQ(RecordTypeName(kDNSQType_ANY), "ANY");
  EXPECT_STREQ(RecordTypeName(47), "(47)");
}

}  // namespace
