// Writes the kinds of packet the multicast-DNS core sends (browse queries,
// queries with known answers, several questions, a probe, a response with
// compressed names) into a capture file, as UDP over IPv4 to 224.0.0.251:5353.
//
//   write_mdns_pcap OUTPUT.pcap
#include <cstdio>
#include <cstring>
#include <vector>

#include "mdns/core/DNSCommon.h"

namespace {

// Builds one resource record whose name and rdata live inside the object itself; rr.name and
// rr.rdata point at those members. A copy would keep pointing at the original's storage, so each
// Record is used where it was built.
struct Record {
  DomainName name;
  alignas(RData) uint8_t storage[sizeof(RData)];
  ResourceRecord rr{};
  RData* rd() { return reinterpret_cast<RData*>(storage); }
  Record(const char* n, uint16_t type, uint8_t state, uint32_t ttl) {
    NameFromDottedText(&name, n);
    memset(storage, 0, sizeof(storage));
    // The rdata area is zeroed first and its capacity is set to the full RDataBody.
    rd()->MaxRDLength = sizeof(RDataBody);
    rr.RecordType = state;
    rr.name = &name;
    rr.rrtype = type;
    rr.rrclass = kDNSClass_IN;
    rr.rroriginalttl = ttl;
    rr.rdata = rd();
  }
  // Fills the rdata with a name and finishes the record; the rdata length is left to Done.
  Record& Target(const char* t) {
    NameFromDottedText(&rd()->u.name, t);
    return Done();
  }
  // Copies len bytes of rdata and sets rdlength before finishing.
  Record& Raw(const void* bytes, uint16_t len) {
    memcpy(rd()->u.data, bytes, len);
    rr.rdlength = len;
    return Done();
  }
  // Must run after the rdata is final. The SRV and OPT records below call it themselves once their
  // fields are set.
  Record& Done() {
    SetRecordLengthsAndHashes(&rr);
    return *this;
  }
};

const char kType[] = "_ventora._tcp.local.";
const char kInstance[] = "Ventora Base Station._ventora._tcp.local.";
const char kHost[] = "ventora-ab12.local.";

DomainName Name(const char* text) {
  DomainName n;
  NameFromDottedText(&n, text);
  return n;
}

void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

// One pcap record: IPv4 header, UDP header, the message with its counts in
// network order.
void AddFrame(std::vector<uint8_t>& file, DNSMessage* msg, const uint8_t* end) {
  const size_t dnsLen = size_t(end - reinterpret_cast<uint8_t*>(msg));
  // The counts go to network order only while the bytes are copied, then back, so msg is in host
  // order again when the frame is done.
  SwapDNSHeaderCounts(msg);
  std::vector<uint8_t> ip;
  const uint16_t total = uint16_t(20 + 8 + dnsLen);
  const uint8_t header[20] = {0x45, 0, uint8_t(total >> 8), uint8_t(total), 0, 0, 0x40, 0, 255, 17, 0, 0,
                              10, 77, 0, 1, 224, 0, 0, 251};
  ip.assign(header, header + 20);
  uint32_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum += uint32_t(ip[i] << 8 | ip[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  ip[10] = uint8_t(~sum >> 8);
  ip[11] = uint8_t(~sum);
  Put16(ip, 5353);
  Put16(ip, 5353);
  Put16(ip, uint16_t(8 + dnsLen));
  Put16(ip, 0);  // no UDP checksum
  const uint8_t* bytes = reinterpret_cast<uint8_t*>(msg);
  ip.insert(ip.end(), bytes, bytes + dnsLen);
  SwapDNSHeaderCounts(msg);

  // The per-record header is written in host order, like the global header. Its seconds field
  // grows with the file offset, so each record gets a distinct, increasing time, and both lengths
  // equal the frame size.
  const uint32_t rec[4] = {1700000000u + uint32_t(file.size()), 0, uint32_t(ip.size()), uint32_t(ip.size())};
  const uint8_t* r = reinterpret_cast<const uint8_t*>(rec);
  file.insert(file.end(), r, r + sizeof(rec));
  file.insert(file.end(), ip.begin(), ip.end());
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 on a usage error and 1 when the response does not fit or the file cannot be
  // written.
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT.pcap\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> file;
  // The pcap global header, written in host byte order.
  const uint32_t global[6] = {0xa1b2c3d4u, 0x00040002u, 0, 0, 65535, 101 /* raw IP */};
  const uint8_t* g = reinterpret_cast<const uint8_t*>(global);
  file.insert(file.end(), g, g + sizeof(global));

  // Static storage keeps the large message off the stack and starts it zeroed; StartMessage resets
  // it before each packet.
  static DNSMessage msg;
  // Passed to every writer as the limit, so each message stays within the normal message size.
  const uint8_t* normal = msg.data + NormalMaxDNSMessageData;
  const DomainName type = Name(kType), instance = Name(kInstance), host = Name(kHost);

  // 1. A browse query asking for a unicast response.
  StartMessage(&msg, zeroID, QueryFlags);
  uint8_t* p = WriteQuestion(&msg, msg.data, normal, &type, kDNSType_PTR, kDNSClass_IN | kDNSQClass_UnicastResponse);
  AddFrame(file, &msg, p);

  // 2. A browse query with a known answer.
  Record known(kType, kDNSType_PTR, kDNSRecordTypePacketAnswer, 4500);
  known.Target(kInstance);
  StartMessage(&msg, zeroID, QueryFlags);
  p = WriteQuestion(&msg, msg.data, normal, &type, kDNSType_PTR, kDNSClass_IN);
  // The known answer is written with 4400 s instead of its original 4500, as a querier reports the
  // TTL that remains.
  p = PutResourceRecordTTL(&msg, p, &msg.h.numAnswers, &known.rr, 4400, normal);
  AddFrame(file, &msg, p);

  // 3. The questions of a resolve in one packet.
  StartMessage(&msg, zeroID, QueryFlags);
  p = WriteQuestion(&msg, msg.data, normal, &instance, kDNSType_SRV, kDNSClass_IN);
  p = WriteQuestion(&msg, p, normal, &instance, kDNSType_TXT, kDNSClass_IN);
  p = WriteQuestion(&msg, p, normal, &host, kDNSType_A, kDNSClass_IN);
  p = WriteQuestion(&msg, p, normal, &host, kDNSType_AAAA, kDNSClass_IN);
  AddFrame(file, &msg, p);

  // 4. A probe: question of type ANY with the proposed record as authority.
  Record address("ventora-pc.local.", kDNSType_A, kDNSRecordTypeUnique, 120);
  const uint8_t a[4] = {10, 77, 0, 1};
  address.Raw(a, 4);
  const DomainName pc = Name("ventora-pc.local.");
  StartMessage(&msg, zeroID, QueryFlags);
  // The probed record goes in the authority section, not among the answers.
  p = WriteQuestion(&msg, msg.data, normal, &pc, kDNSQType_ANY, kDNSClass_IN | kDNSQClass_UnicastResponse);
  p = PutResourceRecordTTL(&msg, p, &msg.h.numAuthorities, &address.rr, 120, normal);
  AddFrame(file, &msg, p);

  // 5. A response: shared PTR, unique SRV, TXT, A and AAAA, OPT lease.
  Record ptr(kType, kDNSType_PTR, kDNSRecordTypeShared, 4500);
  ptr.Target(kInstance);
  Record srv(kInstance, kDNSType_SRV, kDNSRecordTypeVerified, 120);
  srv.rd()->u.srv.priority = 0;
  srv.rd()->u.srv.weight = 0;
  const uint8_t port[2] = {0x13, 0x91};
  // The port is copied as raw bytes, so the field holds them in wire order on any host.
  memcpy(&srv.rd()->u.srv.port, port, 2);
  NameFromDottedText(&srv.rd()->u.srv.target, kHost);
  srv.Done();
  Record txt(kInstance, kDNSType_TXT, kDNSRecordTypeVerified, 4500);
  txt.Raw("\x08syAP=102\x0bsyFl=0x820C", 21);
  Record v4(kHost, kDNSType_A, kDNSRecordTypeVerified, 120);
  const uint8_t a2[4] = {10, 77, 0, 2};
  v4.Raw(a2, 4);
  Record v6(kHost, kDNSType_AAAA, kDNSRecordTypeVerified, 120);
  const uint8_t a6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xff, 0xfe, 0xaa, 0xbb, 0xcc};
  v6.Raw(a6, 16);
  Record opt("", kDNSType_OPT, kDNSRecordTypeShared, 0);
  opt.rr.rrclass = 1440;  // the payload size we accept
  rdataOPT* o = &opt.rd()->u.opt;
  o->opt = kDNSOpt_Lease;
  o->optlen = kDNSOpt_LeaseDataLength;
  o->u.lease = 7200;
  opt.rr.rdlength = sizeof(rdataOPT);
  opt.Done();
  StartMessage(&msg, zeroID, ResponseFlags);
  // Only this last packet checks the writers' result; a null p means the records overran the
  // buffer.
  p = PutRecordCappedTTL(&msg, msg.data, &msg.h.numAnswers, &ptr.rr, 0xFFFFFFFF);
  p = PutRecordCappedTTL(&msg, p, &msg.h.numAnswers, &srv.rr, 0xFFFFFFFF);
  p = PutRecordCappedTTL(&msg, p, &msg.h.numAnswers, &txt.rr, 0xFFFFFFFF);
  p = PutRecordCappedTTL(&msg, p, &msg.h.numAdditionals, &v4.rr, 0xFFFFFFFF);
  p = PutRecordCappedTTL(&msg, p, &msg.h.numAdditionals, &v6.rr, 0xFFFFFFFF);
  p = PutRecordCappedTTL(&msg, p, &msg.h.numAdditionals, &opt.rr, 0xFFFFFFFF);
  if (!p) {
    fprintf(stderr, "response did not fit\n");
    return 1;
  }
  AddFrame(file, &msg, p);

  // The whole file is built in memory and written in one call.
  FILE* f = fopen(argv[1], "wb");
  if (!f || fwrite(file.data(), 1, file.size(), f) != file.size()) {
    fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  fclose(f);
  return 0;
}
