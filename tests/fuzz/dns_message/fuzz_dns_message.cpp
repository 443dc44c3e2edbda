// Reads a packet as the receive side does, from an exact-size copy so that
// any read past its end is caught, and checks that every record read can be
// written again and reads back identical.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mdns/core/DNSCommon.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// Writes one parsed record into a fresh message and reads it back.
void Rewrite(const ResourceRecord* rr) {
  static DNSMessage out;
  static ScratchRecord back;
  StartMessage(&out, zeroID, ResponseFlags);
  uint8_t* end = PutResourceRecordTTL(&out, out.data, &out.h.numAnswers, rr, rr->rroriginalttl,
                                      out.data + AbsoluteMaxDNSMessageData);
  Check(end != nullptr);
  back.resrec.RecordType = 0;
  const uint8_t* read =
      GetLargeResourceRecord(nullptr, &out, out.data, end, mDNSInterface_Any, kDNSRecordTypePacketAnswer, &back);
  Check(read == end);
  Check(IdenticalResourceRecord(&back.resrec, rr));
  Check(back.resrec.rroriginalttl == rr->rroriginalttl);
  back.resrec.RecordType = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < size_t(kDNSMessageHeaderSize) || size > sizeof(DNSMessage)) return 0;
  std::vector<uint8_t> packet(data, data + size);
  DNSMessage* msg = reinterpret_cast<DNSMessage*>(packet.data());
  const uint8_t* end = packet.data() + size;
  SwapDNSHeaderCounts(msg);

  FindAnswerSection(msg, end);
  FindAuthoritySection(msg, end);

  const uint8_t* ptr = msg->data;
  for (unsigned i = 0; i < msg->h.numQuestions && ptr; i++) {
    DNSQuestion q;
    ptr = ReadQuestion(nullptr, msg, ptr, end, mDNSInterface_Any, &q);
    if (ptr) Check(q.qnamehash == NameHash(&q.qname));
  }

  static ScratchRecord scratch;
  const unsigned total = unsigned(msg->h.numAnswers) + msg->h.numAuthorities + msg->h.numAdditionals;
  for (unsigned i = 0; i < total && ptr; i++) {
    scratch.resrec.RecordType = 0;
    ptr = GetLargeResourceRecord(nullptr, msg, ptr, end, mDNSInterface_Any,
                                 i < msg->h.numAnswers ? kDNSRecordTypePacketAnswer : kDNSRecordTypePacketAdditional,
                                 &scratch);
    if (!ptr) break;
    const ResourceRecord* rr = &scratch.resrec;
    Check(rr->rroriginalttl <= kMaxCoreTTLSeconds);

    char text[kMaxEscapedNameText];
    Check(NameToText(rr->name, text, sizeof(text), '\\') != nullptr);
    DomainName again;
    Check(NameFromDottedText(&again, text) != nullptr || rr->name->c[0] == 0);
    if (rr->name->c[0]) Check(NamesEqual(&again, rr->name));

    char display[kRecordDisplayTextSize];
    RecordToDisplayText(rr, rr->rdata, display, sizeof(display));

    if (rr->rrtype == kDNSType_PTR) {
      DomainLabel instance;
      DomainName type, domain;
      if (SplitServiceName(&rr->rdata->u.name, &instance, &type, &domain)) {
        DomainName full;
        if (ConstructServiceName(&full, &instance, &type, &domain)) Check(NamesEqual(&full, &rr->rdata->u.name));
      }
    }
    Rewrite(rr);
  }
  scratch.resrec.RecordType = 0;
  return 0;
}
