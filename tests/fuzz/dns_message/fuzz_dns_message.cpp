// Reads a packet as the receive side does, from an exact-size copy so that
// any read past its end is caught, and checks that every record read can be
// written again and reads back identical.
//
// Every input starts from nothing kept by an earlier one. The message each
// record is written into starts as a copy of the input packet, so that the
// bytes under the writer before it fills them are the input's to choose
// (a writer that reads what it has not written yet shows up on replay).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "mdns/core/DNSCommon.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// Writes one parsed record into a message that starts as the input packet,
// and reads it back.
void Rewrite(const ResourceRecord* rr, const uint8_t* data, size_t size) {
  std::unique_ptr<DNSMessage> message(new DNSMessage);
  std::unique_ptr<ScratchRecord> scratch(new ScratchRecord);
  DNSMessage& out = *message;
  ScratchRecord& back = *scratch;
  memset(&out, 0, sizeof out);
  memcpy(&out, data, size);
  memset(&back, 0, sizeof back);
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

  std::unique_ptr<ScratchRecord> scratchRecord(new ScratchRecord);
  ScratchRecord& scratch = *scratchRecord;
  memset(&scratch, 0, sizeof scratch);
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
    Rewrite(rr, data, size);
  }
  scratch.resrec.RecordType = 0;
  return 0;
}
