// Packets captured from an independent responder (python3-zeroconf, see
// tests/mdns/tools/capture-fixtures.sh) read into the records they hold, and
// every truncation of them refused cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PacketReader.h"

namespace {

// The packets checked by the truncation test: each of them is cut at every length.
const char* const kFixtures[] = {"announce-1.bin", "announce-2.bin", "goodbye.bin", "unicast-answer.bin", "probe.bin"};

// unique means the cache-flush bit is expected on the record.
struct Expected {
  int section;
  uint16_t rrtype;
  bool unique;
  uint32_t ttl;
  const char* name;
  const char* rdata;  // display text after "len name type "
};

// Records must match in order and count. Each record's type is split into the cache-flush bit and
// its base type: answer-section records read as PacketAnswer, all others as PacketAdditional, as
// ParsePacket chooses.
void ExpectRecords(const ParsedPacket& p, const std::vector<Expected>& expected) {
  ASSERT_TRUE(p.complete);
  ASSERT_EQ(p.records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    const ParsedRecord& r = p.records[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(r.section, e.section);
    EXPECT_EQ(r.rrtype, e.rrtype);
    EXPECT_EQ(r.rrclass, kDNSClass_IN);
    EXPECT_EQ((r.recordType & kDNSRecordTypePacketUniqueMask) != 0, e.unique);
    EXPECT_EQ(r.recordType & ~kDNSRecordTypePacketUniqueMask,
              e.section == 1 ? kDNSRecordTypePacketAnswer : kDNSRecordTypePacketAdditional);
    EXPECT_EQ(r.ttl, e.ttl);
    EXPECT_EQ(r.name, e.name);
    // The display text begins with a length and the name, so only its tail (type name, a space,
    // then rdata) is compared.
    const std::string tail = std::string(RecordTypeName(e.rrtype)) + " " + e.rdata;
    // Guards the substr below, which would throw on text shorter than the tail.
    ASSERT_GE(r.rdataText.size(), tail.size());
    EXPECT_EQ(r.rdataText.substr(r.rdataText.size() - tail.size()), tail) << r.rdataText;
  }
}

// NameToText escapes each space in a label as a decimal \032. The PTR rdata below shows the same
// name unescaped because it comes from the display text.
const char kInstance[] = "Ventora\\032Base\\032Station._ventora._tcp.local.";

// PTR is always shared, in the answer section, with the long TTL. SRV and A take the short TTL and
// TXT the long one, and all three share the flush bit and section given. For example, the goodbye
// packet passes 0, 0, true, 1.
std::vector<Expected> ServiceRecords(uint32_t shortTTL, uint32_t longTTL, bool flush, int srvSection) {
  return {
      {1, kDNSType_PTR, false, longTTL, "_ventora._tcp.local.", "Ventora Base Station._ventora._tcp.local."},
      {srvSection, kDNSType_SRV, flush, shortTTL, kInstance, "ventora-ab12.local. port=5009 pri=0 w=0"},
      {srvSection, kDNSType_TXT, flush, longTTL, kInstance, "syAP=102"},
      {srvSection, kDNSType_A, flush, shortTTL, "ventora-ab12.local.", "127.0.0.1"},
  };
}

TEST(Fixtures, AnnouncementsHoldTheService) {
  for (const char* file : {"announce-1.bin", "announce-2.bin"}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = LoadFixture(file);
    ASSERT_FALSE(bytes.empty());
    // Static and reused for both files; ReceivePacket zeroes it before each copy.
    static DNSMessage msg;
    const uint8_t* end = ReceivePacket(&msg, bytes.data(), bytes.size());
    // 0x84 in the first flags byte is a response with the authoritative-answer bit set.
    EXPECT_EQ(msg.h.flags.b[0], 0x84);
    EXPECT_EQ(msg.h.numAnswers, 4);
    ExpectRecords(ParsePacket(&msg, end), ServiceRecords(120, 4500, true, 1));
  }
}

TEST(Fixtures, GoodbyeHasTTLZero) {
  const std::vector<uint8_t> bytes = LoadFixture("goodbye.bin");
  static DNSMessage msg;
  const uint8_t* end = ReceivePacket(&msg, bytes.data(), bytes.size());
  // A goodbye keeps the cache-flush bits but carries a TTL of zero on every record.
  ExpectRecords(ParsePacket(&msg, end), ServiceRecords(0, 0, true, 1));
}

TEST(Fixtures, UnicastAnswerEchoesTheQuery) {
  const std::vector<uint8_t> bytes = LoadFixture("unicast-answer.bin");
  static DNSMessage msg;
  const uint8_t* end = ReceivePacket(&msg, bytes.data(), bytes.size());
  // The response carries the id bytes of the query it answers.
  EXPECT_EQ(msg.h.id.b[0], 0x4D);
  EXPECT_EQ(msg.h.id.b[1], 0x2A);
  const ParsedPacket p = ParsePacket(&msg, end);
  ASSERT_EQ(p.questions.size(), 1u);
  DomainName type;
  NameFromDottedText(&type, "_ventora._tcp.local.");
  EXPECT_TRUE(NamesEqual(&p.questions[0].qname, &type));
  EXPECT_EQ(p.questions[0].qtype, kDNSType_PTR);
  EXPECT_EQ(p.questions[0].qclass, kDNSClass_IN);
  EXPECT_EQ(p.questions[0].qnamehash, NameHash(&type));

  // A one-shot (legacy) answer carries no cache-flush bits; the responder
  // adds an NSEC record, kept as raw bytes.
  ASSERT_EQ(p.records.size(), 5u);
  // Type 47 is NSEC. It sits second, in the additional section, and is removed before the other
  // four are compared with flush off and section 3.
  EXPECT_EQ(p.records[1].section, 3);
  EXPECT_EQ(p.records[1].rrtype, 47);
  EXPECT_EQ(p.records[1].name, "ventora-ab12.local.");
  ParsedPacket others = p;
  others.records.erase(others.records.begin() + 1);
  ExpectRecords(others, ServiceRecords(120, 4500, false, 3));
}

TEST(Fixtures, ProbeAsksWithAuthority) {
  const std::vector<uint8_t> bytes = LoadFixture("probe.bin");
  static DNSMessage msg;
  const uint8_t* end = ReceivePacket(&msg, bytes.data(), bytes.size());
  const ParsedPacket p = ParsePacket(&msg, end);
  ASSERT_EQ(p.questions.size(), 1u);
  // A probe asks with the unicast-response bit set in the question class.
  EXPECT_EQ(p.questions[0].qclass, kDNSClass_IN | kDNSQClass_UnicastResponse);
  ExpectRecords(p, {{2, kDNSType_PTR, false, 4500, "_ventora._tcp.local.",
                     "Ventora Base Station._ventora._tcp.local."}});
  // A probe has no answers, so the authority section starts where the answer section would.
  EXPECT_EQ(FindAuthoritySection(&msg, end), FindAnswerSection(&msg, end));
}

// Every truncation of a real packet, at every byte offset, must be refused
// somewhere in the walk and never read past the end (the sanitizers watch).
TEST(Fixtures, EveryTruncationFailsCleanly) {
  for (const char* file : kFixtures) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = LoadFixture(file);
    ASSERT_GT(bytes.size(), size_t(kDNSMessageHeaderSize));
    // Every length from the bare header up to one byte short of the whole packet is tried.
    for (size_t len = kDNSMessageHeaderSize; len < bytes.size(); len++) {
      // Read in place from an exact-size heap copy, so that the sanitizer
      // catches any read past the end.
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + len);
      DNSMessage* msg = reinterpret_cast<DNSMessage*>(cut.data());
      // Counts are swapped to host order in place, as ReceivePacket does, because ParsePacket
      // reads them as host values.
      SwapDNSHeaderCounts(msg);
      EXPECT_FALSE(ParsePacket(msg, cut.data() + len).complete) << "length " << len;
    }
    static DNSMessage msg;
    const uint8_t* end = ReceivePacket(&msg, bytes.data(), bytes.size());
    // The whole packet parses completely, so each failure above comes from the cut alone.
    EXPECT_TRUE(ParsePacket(&msg, end).complete);
  }
}

// Each record of a real packet read, written again with compression and read
// back gives an identical record.
TEST(Fixtures, RecordsSurviveRewriting) {
  const std::vector<uint8_t> bytes = LoadFixture("announce-1.bin");
  static DNSMessage in;
  const uint8_t* end = ReceivePacket(&in, bytes.data(), bytes.size());
  static DNSMessage out;
  StartMessage(&out, zeroID, ResponseFlags);
  uint8_t* wp = out.data;

  // All four records are kept at once so that each can be compared with its reread copy
  // afterwards.
  static ScratchRecord scratch[4];
  const uint8_t* ptr = in.data;
  for (auto& s : scratch) {
    ptr = GetLargeResourceRecord(nullptr, &in, ptr, end, mDNSInterface_Any, kDNSRecordTypePacketAnswer, &s);
    ASSERT_NE(ptr, nullptr);
    wp = PutResourceRecordTTL(&out, wp, &out.h.numAnswers, &s.resrec, s.resrec.rroriginalttl,
                              out.data + AbsoluteMaxDNSMessageData);
    ASSERT_NE(wp, nullptr);
  }
  // Packet records are written without the cache-flush bit.
  const ptrdiff_t written = wp - out.data;
  // Compression and the dropped flush bits can only keep the rewrite from growing past the
  // received body, which had the same four records.
  EXPECT_LE(written, ptrdiff_t(bytes.size() - kDNSMessageHeaderSize));

  static ScratchRecord back;
  const uint8_t* rp = out.data;
  for (auto& s : scratch) {
    rp = GetLargeResourceRecord(nullptr, &out, rp, wp, mDNSInterface_Any, kDNSRecordTypePacketAnswer, &back);
    ASSERT_NE(rp, nullptr);
    EXPECT_TRUE(IdenticalResourceRecord(&back.resrec, &s.resrec)) << RecordTypeName(s.resrec.rrtype);
    EXPECT_EQ(back.resrec.rroriginalttl, s.resrec.rroriginalttl);
    EXPECT_EQ(back.resrec.rdestimate, s.resrec.rdestimate);
    // Clearing RecordType frees back for the next read; GetLargeResourceRecord refuses a scratch
    // record still in use.
    back.resrec.RecordType = 0;
  }
  // The reread ends exactly where writing stopped, so no bytes are left over.
  EXPECT_EQ(rp, wp);
}

}  // namespace
