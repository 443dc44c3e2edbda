// Writing messages with compression and reading them back; malformed
// packets from the network refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PacketReader.h"

namespace {

DomainName Dotted(const char* text) {
  DomainName n;
  EXPECT_NE(NameFromDottedText(&n, text), nullptr) << text;
  return n;
}

// The backslash is the escape character, so unprintable bytes appear as \ddd, and the root name
// prints as ".".
std::string Text(const DomainName& n) {
  char buf[kMaxEscapedNameText];
  NameToText(&n, buf, sizeof(buf), '\\');
  return buf;
}

// A function-local static shared by every LogCapture and by CaptureLog, which appends each line
// the core logs.
std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureLog(const char* m) { LogLines().push_back(m); }
// Clears the shared lines and installs the sink on construction; the destructor removes the sink.
struct LogCapture {
  LogCapture() {
    LogLines().clear();
    mDNS_SetLogSink(&CaptureLog);
  }
  ~LogCapture() { mDNS_SetLogSink(nullptr); }
  bool Contains(const std::string& s) const {
    for (const auto& l : LogLines())
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
};

// A message whose body is the given bytes, as received.
struct Packet {
  DNSMessage msg;
  const uint8_t* end;
  // Header counts are set directly in host order, as received packets have them after swapping.
  // The body follows the 12-byte header, so At(12) is the body's first byte.
  explicit Packet(const std::string& body, uint16_t questions = 0, uint16_t answers = 0) {
    memset(&msg, 0, sizeof(msg));
    msg.h.numQuestions = questions;
    msg.h.numAnswers = answers;
    memcpy(msg.data, body.data(), body.size());
    end = msg.data + body.size();
  }
  const uint8_t* At(size_t offset) const { return reinterpret_cast<const uint8_t*>(&msg) + offset; }
};

// Needed because the literals contain NUL bytes; a std::string built from a plain char pointer
// would stop at the first NUL.
std::string S(const char* bytes, size_t n) { return std::string(bytes, n); }

// Each suffix already in the message becomes a two-byte pointer, 0xC0 then its offset from the
// start of the message. "local" sits at 12 + 9 + 5 = 26 (0x1A), and "_tcp" at 21 (0x15).
TEST(WriteName, CompressesSuffixesWrittenBefore) {
  static DNSMessage msg;
  StartMessage(&msg, zeroID, QueryFlags);
  const char* names[] = {"_ventora._tcp.local.", "Station._ventora._tcp.local.", "ventora-ab12.local.",
                         "_ventora._tcp.local.", "local.", "_VENTORA._tcp.local.", "."};
  const uint8_t* limit = msg.data + NormalMaxDNSMessageData;
  uint8_t* p = msg.data;
  std::vector<const uint8_t*> starts;
  for (const char* n : names) {
    // The root is built directly as a single zero byte.
    DomainName name = strcmp(n, ".") == 0 ? DomainName{{0}} : Dotted(n);
    starts.push_back(p);
    p = WriteName(&msg, p, limit, &name);
    ASSERT_NE(p, nullptr) << n;
  }
  const std::string expected = S("\x08_ventora\x04_tcp\x05local\x00", 21) +  // offset 12
                               S("\x07Station\xC0\x0C", 10) +                 // 33
                               S("\x0Cventora-ab12\xC0\x1A", 15) +            // 43: "local" at 26
                               S("\xC0\x0C", 2) + S("\xC0\x1A", 2) +          // 58, 60
                               S("\x08_VENTORA\xC0\x15", 11) +                // bytes compared exactly
                               S("\x00", 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(msg.data), size_t(p - msg.data)), expected);

  // Each reads back to its name, and reading resumes after the pointer.
  for (size_t i = 0; i < starts.size(); i++) {
    DomainName back;
    const uint8_t* next = ReadName(&msg, starts[i], p, &back);
    ASSERT_NE(next, nullptr) << names[i];
    // Reading returns the position just after the pointer, not after the name it points to.
    EXPECT_EQ(next, i + 1 < starts.size() ? starts[i + 1] : p);
    EXPECT_EQ(Text(back), names[i]);
  }
}

TEST(WriteName, RefusesWhatDoesNotFitOrIsMalformed) {
  static DNSMessage msg;
  StartMessage(&msg, zeroID, QueryFlags);
  DomainName name = Dotted("ventora-ab12.local.");
  // The name needs 1 + 12 + 1 + 5 + 1 = 20 bytes, so a limit of 19 fails and 20 succeeds.
  EXPECT_EQ(WriteName(&msg, msg.data, msg.data + 19, &name), nullptr);
  EXPECT_NE(WriteName(&msg, msg.data, msg.data + 20, &name), nullptr);
  EXPECT_EQ(WriteName(&msg, nullptr, msg.data + 20, &name), nullptr);

  LogCapture log;
  DomainName bad;
  memset(bad.c, 0, sizeof(bad.c));
  bad.c[0] = 64;
  // A null message means no compression. A first label of length 64 is over the limit, and a name
  // of labels all 63 long runs past 255 bytes.
  EXPECT_EQ(WriteName(nullptr, msg.data, msg.data + 500, &bad), nullptr);
  EXPECT_TRUE(log.Contains("(label more than 63 bytes)"));
  memset(bad.c, 63, sizeof(bad.c));
  EXPECT_EQ(WriteName(nullptr, msg.data, msg.data + 500, &bad), nullptr);
  EXPECT_TRUE(log.Contains("(more than 255 bytes)"));
}

TEST(ReadName, LongestNameThroughPointers) {
  // A 255-byte name whose tail is reached through a pointer reads; one byte
  // more is refused.
  std::string label63 = "\x3F" + std::string(63, 'a');
  // 64 + 64 + 62 + 1 = 191 bytes. The 64-byte label in front of the pointer brings the name read
  // to exactly 255; the 192-byte tail below makes it 256.
  std::string tail = label63 + label63 + "\x3D" + std::string(61, 'b') + S("\x00", 1);  // 191 bytes
  std::string body = tail + label63 + S("\xC0\x0C", 2);
  Packet ok(body);
  DomainName n;
  const uint8_t* head = ok.msg.data + tail.size();
  ASSERT_EQ(ReadName(&ok.msg, head, ok.end, &n), ok.end);
  EXPECT_EQ(NameLength(&n), 255);

  std::string tail2 = label63 + label63 + "\x3E" + std::string(62, 'b') + S("\x00", 1);
  Packet tooLong(tail2 + label63 + S("\xC0\x0C", 2));
  EXPECT_EQ(ReadName(&tooLong.msg, tooLong.msg.data + tail2.size(), tooLong.end, &n), nullptr);
}

TEST(ReadName, RefusesMalformedNames) {
  struct Case {
    const char* what;
    std::string body;
    size_t start;  // offset in the message
  } cases[] = {
      {"pointer to itself", S("\xC0\x0C", 2), 12},
      {"forward pointer", S("\xC0\x0E\x01" "a\x00", 5), 12},
      {"loop through a label", S("\x01" "a\xC0\x0C", 4), 12},
      {"loop between two names", S("\x01" "a\xC0\x10\x01" "b\xC0\x0C", 8), 16},
      {"pointer into the header", S("\xC0\x02", 2), 12},
      // Each jump must land before the previous one, even where the bytes
      // there would read: here the second lands inside the first's label.
      {"jump not before the last", S("\x01\x00\xC0\x0D\xC0\x0C", 6), 16},
      {"pointer to a pointer", S("\x01" "a\x00\xC0\x0C\xC0\x0F", 7), 17},
      {"pointer cut after its first byte", S("\x01" "a\x00\xC0", 4), 15},
      {"label type 0x40", S("\x41" "a\x00", 3), 12},
      {"label type 0x80", S("\x81" "a\x00", 3), 12},
      {"label past the end", S("\x05" "ab", 3), 12},
      {"no final zero", S("\x01" "a", 2), 12},
      {"empty", S("", 0), 12},
      {"over 255 bytes", std::string("\x3F") + std::string(63, 'x') + "\x3F" + std::string(63, 'x') + "\x3F" +
                             std::string(63, 'x') + "\x3F" + std::string(63, 'x') + S("\x00", 1),
       12},
  };
  for (const auto& c : cases) {
    Packet p(c.body);
    DomainName n;
    // The output is preset to "old." so that any write by a failed read would show.
    memcpy(n.c, "\x03old\x00", 5);
    EXPECT_EQ(ReadName(&p.msg, p.At(c.start), p.end, &n), nullptr) << c.what;
    // SkipName must refuse exactly what ReadName refuses.
    EXPECT_EQ(SkipName(&p.msg, p.At(c.start), p.end), nullptr) << c.what;
    EXPECT_EQ(Text(n), "old.") << c.what;  // untouched on failure
  }
}

// One record with an empty name: type, class IN, TTL 120, the given rdata
// length and bytes.
std::string Record(uint16_t type, uint16_t rdlength, const std::string& rdata, uint32_t ttl = 120) {
  std::string r = S("\x00", 1);
  r += char(type >> 8);
  r += char(type);
  r += S("\x00\x01", 2);
  r += char(ttl >> 24);
  r += char(ttl >> 16);
  r += char(ttl >> 8);
  r += char(ttl);
  r += char(rdlength >> 8);
  r += char(rdlength);
  return r + rdata;
}

const uint8_t* ParseOne(const Packet& p, ScratchRecord* s, const uint8_t* at = nullptr) {
  // Cleared first so the scratch record counts as free for this read.
  s->resrec.RecordType = 0;
  return GetLargeResourceRecord(nullptr, &p.msg, at ? at : p.msg.data, p.end, mDNSInterface_Any,
                                kDNSRecordTypePacketAnswer, s);
}

TEST(GetLargeResourceRecord, RefusesRdataLengthLies) {
  const std::string name = S("\x01x\x00", 3);
  const std::string target = S("\x04host\x05local\x00", 12);
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"A of 5 bytes", Record(kDNSType_A, 5, S("\x0a\x00\x00\x01\x02", 5))},
      {"A of 3 bytes", Record(kDNSType_A, 3, S("\x0a\x00\x00", 3))},
      {"AAAA of 15 bytes", Record(kDNSType_AAAA, 15, std::string(15, '\x01'))},
      {"PTR name longer than its rdata", Record(kDNSType_PTR, 2, name)},
      {"PTR rdata longer than its name", Record(kDNSType_PTR, 4, name + "z")},
      {"SRV without a target", Record(kDNSType_SRV, 6, S("\x00\x00\x00\x00\x13\x91", 6))},
      {"SRV target past its rdata", Record(kDNSType_SRV, 10, S("\x00\x00\x00\x00\x13\x91", 6) + target)},
      {"SOA with 19 numeric bytes", Record(kDNSType_SOA, 25, name + name + std::string(19, '\0'))},
      {"SOA with 21 numeric bytes", Record(kDNSType_SOA, 27, name + name + std::string(21, '\0'))},
      {"rdata past the packet", Record(kDNSType_TXT, 20, S("\x03" "a=1", 4))},
      {"header cut", S("\x00\x00\x01\x00\x01\x00\x00", 7)},
      {"rdata length beyond any packet", Record(kDNSType_TXT, 8941, std::string(8900, '\x00'))},
      {"OPT with an unknown option", Record(kDNSType_OPT, 6, S("\x00\x09\x00\x02\x00\x00", 6))},
      {"OPT option past its rdata", Record(kDNSType_OPT, 6, S("\x00\x02\x00\x04\x00\x00", 6))},
  };
  for (const auto& c : cases) {
    Packet p(c.body, 0, 1);
    static ScratchRecord s;
    EXPECT_EQ(ParseOne(p, &s), nullptr) << c.what;
    // A failed read hands the scratch back as unregistered, so the next call can use it.
    EXPECT_EQ(s.resrec.RecordType, kDNSRecordTypeUnregistered) << c.what;  // free for the next
  }

  // The same shapes told truthfully read.
  static ScratchRecord s;
  Packet big(Record(kDNSType_TXT, 8192, std::string(8192, '\x00')), 0, 1);
  EXPECT_EQ(ParseOne(big, &s), big.end);
  // SRV rdata of 18 is 6 bytes of priority, weight and port plus the 12-byte target.
  Packet srv(Record(kDNSType_SRV, 18, S("\x00\x01\x00\x02\x13\x91", 6) + target), 0, 1);
  ASSERT_EQ(ParseOne(srv, &s), srv.end);
  EXPECT_EQ(s.resrec.rdata->u.srv.priority, 1);
  EXPECT_EQ(s.resrec.rdata->u.srv.weight, 2);
  // The port is kept in network byte order, so its raw bytes are compared.
  EXPECT_EQ(memcmp(&s.resrec.rdata->u.srv.port, "\x13\x91", 2), 0);
  EXPECT_EQ(Text(s.resrec.rdata->u.srv.target), "host.local.");
  EXPECT_EQ(s.resrec.rdlength, 18);
}

TEST(GetLargeResourceRecord, SOARoundTrip) {
  const std::string soa = S("\x02ns\x00", 4) + S("\x05" "admin\x00", 7) +
                          S("\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00\x05", 20);
  // 4 + 7 + 20 = 31 bytes of rdata. Serial and min are the first and last of the five numbers.
  Packet p(Record(kDNSType_SOA, uint16_t(soa.size()), soa), 0, 1);
  static ScratchRecord s;
  ASSERT_EQ(ParseOne(p, &s), p.end);
  const rdataSOA& r = s.resrec.rdata->u.soa;
  EXPECT_EQ(Text(r.mname), "ns.");
  EXPECT_EQ(Text(r.rname), "admin.");
  EXPECT_EQ(r.serial, 1u);
  EXPECT_EQ(r.min, 5u);
  EXPECT_EQ(s.resrec.rdlength, soa.size());

  static DNSMessage out;
  StartMessage(&out, zeroID, ResponseFlags);
  // The message is empty, so there is nothing to compress against and the bytes written must equal
  // the SOA's rdata.
  uint8_t* end = WriteRData(&out, out.data, out.data + 100, &s.resrec);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data), size_t(end - out.data)), soa);
}

TEST(GetLargeResourceRecord, FlagsTTLAndScratchUse) {
  static ScratchRecord s;
  // The cache-flush bit marks the record packet-unique and leaves the class.
  std::string rec = Record(kDNSType_A, 4, S("\x0a\x00\x00\x01", 4));
  // Byte 3 is the class's high byte (name 1 byte, type 2); setting its top bit marks cache-flush.
  rec[3] = '\x80';
  Packet flush(rec, 0, 1);
  ASSERT_EQ(ParseOne(flush, &s), flush.end);
  EXPECT_EQ(s.resrec.RecordType, kDNSRecordTypePacketAnswer | kDNSRecordTypePacketUniqueMask);
  EXPECT_EQ(s.resrec.rrclass, kDNSClass_IN);

  struct {
    uint32_t sent, kept;
  } ttls[] = {{0, 0}, {4500, 4500}, {kMaxCoreTTLSeconds, kMaxCoreTTLSeconds},
              {kMaxCoreTTLSeconds + 1, kMaxCoreTTLSeconds}, {0xFFFFFFFFu, kMaxCoreTTLSeconds}};
  for (const auto& t : ttls) {
    Packet p(Record(kDNSType_A, 4, S("\x0a\x00\x00\x01", 4), t.sent), 0, 1);
    ASSERT_EQ(ParseOne(p, &s), p.end);
    EXPECT_EQ(s.resrec.rroriginalttl, t.kept) << t.sent;
  }

  LogCapture log;
  Packet p(Record(kDNSType_A, 4, S("\x0a\x00\x00\x01", 4)), 0, 1);
  // A successful read leaves s in use, so the next call must be refused and logged.
  ASSERT_NE(ParseOne(p, &s), nullptr);
  // Still in use: refused.
  EXPECT_EQ(GetLargeResourceRecord(nullptr, &p.msg, p.msg.data, p.end, mDNSInterface_Any,
                                   kDNSRecordTypePacketAnswer, &s),
            nullptr);
  EXPECT_TRUE(log.Contains("GetLargeResourceRecord: m->rec appears to be already in use"));
  s.resrec.RecordType = 0;
  // Even with a free scratch, a RecordType argument of 0 is refused.
  EXPECT_EQ(GetLargeResourceRecord(nullptr, &p.msg, p.msg.data, p.end, mDNSInterface_Any, 0, &s), nullptr);
  EXPECT_TRUE(log.Contains("GetLargeResourceRecord: No RecordType for ."));
}

TEST(Questions, UnreadableQuestionEndsThePacket) {
  // The header claims three questions; the second is cut short.
  const std::string q1 = S("\x08_ventora\x04_tcp\x05local\x00\x00\x0C\x00\x01", 25);
  // The first question takes 25 bytes: a 21-byte name plus type and class. The second is a pointer
  // followed by only one byte of its type.
  Packet p(q1 + S("\xC0\x0C\x00", 3), 3, 2);
  DNSQuestion q;
  const uint8_t* next = ReadQuestion(nullptr, &p.msg, p.msg.data, p.end, mDNSInterface_Any, &q);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(q.qtype, kDNSType_PTR);
  EXPECT_EQ(ReadQuestion(nullptr, &p.msg, next, p.end, mDNSInterface_Any, &q), nullptr);
  // Without reading all questions neither the answer nor the authority section can be found.
  EXPECT_EQ(FindAnswerSection(&p.msg, p.end), nullptr);
  EXPECT_EQ(FindAuthoritySection(&p.msg, p.end), nullptr);
  EXPECT_FALSE(ParsePacket(&p.msg, p.end).complete);

  // An answer whose rdata length runs past the packet hides the authority
  // section.
  Packet lie(q1 + Record(kDNSType_A, 40, S("\x0a\x00\x00\x01", 4)), 1, 1);
  EXPECT_NE(FindAnswerSection(&lie.msg, lie.end), nullptr);
  EXPECT_EQ(FindAuthoritySection(&lie.msg, lie.end), nullptr);

  // A header that claims 65535 questions costs one failed read, not more.
  Packet many(q1, 0xFFFF, 0);
  EXPECT_EQ(FindAnswerSection(&many.msg, many.end), nullptr);
}

TEST(WriteQuestion, BuildsAQuery) {
  static DNSMessage msg;
  StartMessage(&msg, zeroID, QueryFlags);
  DomainName type = Dotted("_ventora._tcp.local.");
  uint8_t* p = WriteQuestion(&msg, msg.data, msg.data + NormalMaxDNSMessageData, &type, kDNSType_PTR,
                             kDNSClass_IN | kDNSQClass_UnicastResponse);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(msg.h.numQuestions, 1);
  p = WriteQuestion(&msg, p, msg.data + NormalMaxDNSMessageData, &type, kDNSType_SRV, kDNSClass_IN);
  EXPECT_EQ(msg.h.numQuestions, 2);
  // The first class is 0x8001, IN with the unicast-response bit. The second name compresses to a
  // pointer to offset 12, and SRV is type 0x21.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(msg.data), size_t(p - msg.data)),
            S("\x08_ventora\x04_tcp\x05local\x00\x00\x0C\x80\x01\xC0\x0C\x00\x21\x00\x01", 31));
  // A limit too small refuses the question and leaves the count as it was.
  EXPECT_EQ(WriteQuestion(&msg, p, p + 5, &type, kDNSType_PTR, kDNSClass_IN), nullptr);
  EXPECT_EQ(msg.h.numQuestions, 2);
}

struct OwnRecord {
  DomainName name;
  RData rdata;
  ResourceRecord rr{};
  // rr points at this object's own name and rdata. MaxRDLength allows the whole union, and the TTL
  // is 120.
  OwnRecord(const char* n, uint16_t type, uint8_t state) {
    name = Dotted(n);
    rdata.MaxRDLength = sizeof(rdata.u);
    rr.RecordType = state;
    rr.name = &name;
    rr.rrtype = type;
    rr.rrclass = kDNSClass_IN;
    rr.rroriginalttl = 120;
    rr.rdata = &rdata;
  }
};

TEST(PutResourceRecord, WritesCountsAndFlags) {
  static DNSMessage msg;
  StartMessage(&msg, zeroID, ResponseFlags);
  OwnRecord a("ventora-ab12.local.", kDNSType_A, kDNSRecordTypeVerified);
  memcpy(a.rdata.u.ipv4, "\x0a\x4d\x00\x02", 4);
  SetRecordLengthsAndHashes(&a.rr);
  OwnRecord ptr("_ventora._tcp.local.", kDNSType_PTR, kDNSRecordTypeShared);
  ptr.rdata.u.name = Dotted("Station._ventora._tcp.local.");
  SetRecordLengthsAndHashes(&ptr.rr);
  // 29 is the name written whole (1+7+1+8+1+4+1+5+1). The estimate of 10 is the "Station" label
  // plus a two-byte pointer, the length actually written below.
  EXPECT_EQ(ptr.rr.rdlength, 29);
  EXPECT_EQ(ptr.rr.rdestimate, 10);

  // The TTL written is the lower of the record's 120 and the cap: 120 under 4500, then 60 for the
  // A record. The verified A record is written with class 0x8001 (cache-flush) and the shared PTR
  // with 0x0001.
  uint8_t* p = PutRecordCappedTTL(&msg, msg.data, &msg.h.numAnswers, &ptr.rr, 4500);
  p = PutRecordCappedTTL(&msg, p, &msg.h.numAnswers, &a.rr, 60);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(msg.h.numAnswers, 2);
  const std::string expected =
      S("\x08_ventora\x04_tcp\x05local\x00\x00\x0C\x00\x01\x00\x00\x00\x78\x00\x0A\x07Station\xC0\x0C", 41) +
      S("\x0Cventora-ab12\xC0\x1A\x00\x01\x80\x01\x00\x00\x00\x3C\x00\x04\x0A\x4D\x00\x02", 29);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(msg.data), size_t(p - msg.data)), expected);

  LogCapture log;
  OwnRecord gone("x.local.", kDNSType_A, kDNSRecordTypeUnregistered);
  // An unregistered record is skipped: the pointer comes back unchanged and an error is logged.
  EXPECT_EQ(PutResourceRecordTTL(&msg, p, &msg.h.numAnswers, &gone.rr, 1, p + 100), p);
  EXPECT_TRUE(log.Contains("PutResourceRecord ERROR! Attempt to put kDNSRecordTypeUnregistered x.local. (Addr)"));
  // The A record needs 15 + 10 + 4 = 29 bytes, so a limit of 15 fails.
  EXPECT_EQ(PutResourceRecordTTL(&msg, p, &msg.h.numAnswers, &a.rr, 1, p + 15), nullptr);
  // Without a count the record is still written, but an error is logged and numAnswers stays at 2.
  uint8_t* q = PutResourceRecordTTL(&msg, p, nullptr, &a.rr, 1, p + 100);
  EXPECT_NE(q, nullptr);
  EXPECT_TRUE(log.Contains("PutResourceRecordTTL: ERROR: No target count to update for ventora-ab12.local. (Addr)"));
  EXPECT_EQ(msg.h.numAnswers, 2);
}

TEST(PutResourceRecord, NamesInRdataNeverPointIntoTheirOwnLengthField) {
  // The length field is filled in after the rdata. Whatever the buffer held
  // there before must not be taken for a name that the rdata can point to:
  // stale bytes that spell the SRV target (a label of one binary byte, then
  // the priority's zero) would otherwise become its pointer's target.
  static DNSMessage msg;
  OwnRecord srv("s.local.", kDNSType_SRV, kDNSRecordTypeUnique);
  srv.rdata.u.srv.priority = 0;
  srv.rdata.u.srv.weight = 0;
  srv.rdata.u.srv.port = 0;
  // The target is a one-byte label holding 0x07, then the root.
  const uint8_t target[] = {1, 0x07, 0};
  memcpy(srv.rdata.u.srv.target.c, target, sizeof target);
  SetRecordLengthsAndHashes(&srv.rr);
  // Stale copies of the target's first two bytes are placed at each offset from 0 to 23, covering
  // the length field at 17 and 18 and its surroundings.
  for (size_t stale = 0; stale < 24; ++stale) {
    SCOPED_TRACE(stale);
    memset(&msg, 0, sizeof msg);
    // The owner name takes 9 bytes, type, class and TTL 8: the length field
    // is at 17 and 18; put the target's bytes at and around it.
    memcpy(msg.data + stale, target, 2);
    StartMessage(&msg, zeroID, ResponseFlags);
    uint8_t* end = PutResourceRecordTTL(&msg, msg.data, &msg.h.numAnswers, &srv.rr, 120, msg.data + 512);
    ASSERT_NE(end, nullptr);
    static ScratchRecord back;
    back.resrec.RecordType = 0;
    ASSERT_EQ(GetLargeResourceRecord(nullptr, &msg, msg.data, end, mDNSInterface_Any, kDNSRecordTypePacketAnswer,
                                     &back),
              end);
    EXPECT_TRUE(IdenticalResourceRecord(&back.resrec, &srv.rr));
    // Byte 7 prints escaped as \007.
    EXPECT_EQ(Text(back.resrec.rdata->u.srv.target), "\\007.");
  }
}

TEST(PutResourceRecord, FirstRecordMayUseTheWholeBuffer) {
  static DNSMessage msg;
  StartMessage(&msg, zeroID, ResponseFlags);
  OwnRecord txt("big.local.", kDNSType_TXT, kDNSRecordTypeShared);
  // An aligned buffer lets the rdata grow past RData's own size, with MaxRDLength raised to 4000.
  alignas(RData) static uint8_t storage[sizeof(RData) + 4000];
  RData* rd = reinterpret_cast<RData*>(storage);
  rd->MaxRDLength = 4000;
  uint8_t* data = rd->u.data;
  memset(data, 'a', 4000);
  // A length byte of 199 every 200 bytes makes the rdata well-formed TXT strings of 1 + 199 bytes
  // each.
  for (int i = 0; i < 4000; i += 200) data[i] = 199;
  txt.rr.rdata = rd;
  txt.rr.rdlength = 2000;
  uint8_t* p = PutRecordCappedTTL(&msg, msg.data, &msg.h.numAnswers, &txt.rr, 4500);
  ASSERT_NE(p, nullptr);  // over 1440 bytes, but the first
  // A second copy no longer fits, so it is refused.
  EXPECT_EQ(PutRecordCappedTTL(&msg, p, &msg.h.numAdditionals, &txt.rr, 4500), nullptr);
}

TEST(OptRecords, WriteAndRead) {
  alignas(RData) static uint8_t storage[sizeof(RData) + 64];
  RData* rd = reinterpret_cast<RData*>(storage);
  rd->MaxRDLength = sizeof(RDataBody) + 64;
  rdataOPT* opts = &rd->u.opt;
  memset(opts, 0, 2 * sizeof(rdataOPT));
  opts[0].opt = kDNSOpt_LeaseQuery;
  opts[0].optlen = kDNSOpt_LeaseQueryDataLength;
  opts[0].u.leaseQuery.version = 1;
  opts[0].u.leaseQuery.operation = 2;
  opts[0].u.leaseQuery.error = 3;
  memcpy(opts[0].u.leaseQuery.identifier, "ABCDEFGH", 8);
  opts[0].u.leaseQuery.lease = 7200;
  opts[1].opt = kDNSOpt_Lease;
  opts[1].optlen = kDNSOpt_LeaseDataLength;
  opts[1].u.lease = 0xFFFFFFFFu;
  OwnRecord opt("", kDNSType_OPT, kDNSRecordTypeShared);
  opt.rr.rdata = rd;
  opt.rr.rdlength = 2 * sizeof(rdataOPT);
  // The wire length is 22 + 8 bytes for the two options, not the in-memory size of two rdataOPT.
  EXPECT_EQ(RDataWireLength(&opt.rr, false), 22 + 8);

  static DNSMessage msg;
  StartMessage(&msg, zeroID, ResponseFlags);
  uint8_t* p = PutResourceRecordTTL(&msg, msg.data, &msg.h.numAdditionals, &opt.rr, 0,
                                    msg.data + NormalMaxDNSMessageData);
  ASSERT_NE(p, nullptr);
  // The root name's one byte, 10 fixed bytes for type, class, TTL and length, then 30 of rdata.
  EXPECT_EQ(p - msg.data, 1 + 10 + 30);
  EXPECT_EQ(PutResourceRecordTTL(&msg, msg.data, &msg.h.numAdditionals, &opt.rr, 0, msg.data + 30), nullptr);

  static ScratchRecord s;
  s.resrec.RecordType = 0;
  ASSERT_EQ(GetLargeResourceRecord(nullptr, &msg, msg.data, p, mDNSInterface_Any, kDNSRecordTypePacketAdditional,
                                   &s),
            p);
  // The options are read back into the in-memory layout, so rdlength is again two rdataOPT.
  ASSERT_EQ(s.resrec.rdlength, 2 * sizeof(rdataOPT));
  const rdataOPT* back = &s.resrec.rdata->u.opt;
  EXPECT_EQ(back[0].u.leaseQuery.operation, 2);
  EXPECT_EQ(memcmp(back[0].u.leaseQuery.identifier, "ABCDEFGH", 8), 0);
  EXPECT_EQ(back[0].u.leaseQuery.lease, 7200u);
  EXPECT_EQ(back[1].u.lease, kMaxCoreTTLSeconds);  // capped on reading
}

}  // namespace
