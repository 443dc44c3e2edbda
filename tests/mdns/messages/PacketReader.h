#pragma once
// Helpers for tests that read whole packets.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mdns/core/DNSCommon.h"

inline std::vector<uint8_t> LoadFixture(const std::string& name) {
  const std::string path = std::string(VENTORA_TEST_DATA_DIR) + "/mdns/" + name;
  std::vector<uint8_t> bytes;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
  }
  return bytes;
}

// Copies a received packet into a message as the receive side does: counts
// turned into host order. Returns the end of the packet.
inline const uint8_t* ReceivePacket(DNSMessage* msg, const uint8_t* bytes, size_t len) {
  memset(msg, 0, sizeof(*msg));
  memcpy(msg, bytes, len);
  SwapDNSHeaderCounts(msg);
  return reinterpret_cast<const uint8_t*>(msg) + len;
}

struct ParsedRecord {
  int section;  // 1 answer, 2 authority, 3 additional
  uint8_t recordType;
  uint16_t rrtype, rrclass;
  uint32_t ttl;
  std::string name;
  std::string rdataText;  // RecordToDisplayText after the name and type
  std::vector<uint8_t> raw;
};

struct ParsedPacket {
  bool complete = false;  // every counted question and record was read
  std::vector<DNSQuestion> questions;
  std::vector<ParsedRecord> records;
};

// Walks the packet as the receive side does: questions while they read, then
// every record; stops at the first that cannot be read.
inline ParsedPacket ParsePacket(const DNSMessage* msg, const uint8_t* end) {
  ParsedPacket out;
  const uint8_t* ptr = msg->data;
  if (end < ptr) return out;
  for (unsigned i = 0; i < msg->h.numQuestions; i++) {
    DNSQuestion q;
    ptr = ReadQuestion(nullptr, msg, ptr, end, mDNSInterface_Any, &q);
    if (!ptr) return out;
    out.questions.push_back(q);
  }
  static ScratchRecord scratch;
  const unsigned counts[3] = {msg->h.numAnswers, msg->h.numAuthorities, msg->h.numAdditionals};
  for (int s = 0; s < 3; s++) {
    for (unsigned i = 0; i < counts[s]; i++) {
      const uint8_t* start = ptr;
      ptr = GetLargeResourceRecord(nullptr, msg, ptr, end, mDNSInterface_Any,
                                   s == 0 ? kDNSRecordTypePacketAnswer : kDNSRecordTypePacketAdditional, &scratch);
      if (!ptr) return out;
      ParsedRecord r;
      const ResourceRecord& rr = scratch.resrec;
      r.section = s + 1;
      r.recordType = rr.RecordType;
      r.rrtype = rr.rrtype;
      r.rrclass = rr.rrclass;
      r.ttl = rr.rroriginalttl;
      char text[kMaxEscapedNameText];
      NameToText(rr.name, text, sizeof(text), '\\');
      r.name = text;
      char display[kRecordDisplayTextSize];
      RecordToDisplayText(&rr, rr.rdata, display, sizeof(display));
      r.rdataText = display;
      r.raw.assign(start, ptr);
      out.records.push_back(r);
      scratch.resrec.RecordType = kDNSRecordTypeUnregistered;
    }
  }
  out.complete = true;
  return out;
}
