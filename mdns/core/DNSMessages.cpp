// Writing DNS messages with name compression and reading them back.
//
// Reading treats the packet as hostile: every access is checked against the
// packet's end (and inside a record against the end of its rdata), and
// compression pointers must step strictly backwards, each before the last,
// into label data of the message body, so that no chain can loop.
#include "mdns/core/DNSCommon.h"

#include <cstring>

namespace {

// Every hop lands on a label of at least one byte before the previous one,
// so a chain cannot be longer than a name; the cap is a second guard.
constexpr int kMaxCompressionHops = 128;

inline uint16_t Get16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t Get32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint8_t* Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
  return p + 2;
}
inline uint8_t* Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
  return p + 4;
}

inline const uint8_t* MsgBase(const DNSMessage* msg) { return reinterpret_cast<const uint8_t*>(msg); }

inline uint32_t CapTTL(uint32_t ttl) { return ttl > kMaxCoreTTLSeconds ? kMaxCoreTTLSeconds : ttl; }

// Does the message hold, at p, exactly the labels of name (up to and
// including its end), following pointers as ReadName would accept them?
bool NameMatchesAt(const DNSMessage* msg, const uint8_t* end, const uint8_t* p, const uint8_t* name) {
  const uint8_t* base = MsgBase(msg);
  const uint8_t* lowest = p;
  int hops = 0;
  for (;;) {
    if (p >= end) return false;
    const uint8_t len = *p;
    if ((len & 0xC0) == 0xC0) {
      if (p + 1 >= end) return false;
      const uint8_t* target = base + (((len & 0x3F) << 8) | p[1]);
      if (target >= lowest || target < msg->data || *target > kMaxDomainLabel || ++hops > kMaxCompressionHops)
        return false;
      lowest = target;
      p = target;
      continue;
    }
    if (len > kMaxDomainLabel || len != *name) return false;
    if (len == 0) return true;
    if (end - (p + 1) < len) return false;
    if (memcmp(p + 1, name + 1, len) != 0) return false;
    p += 1 + len;
    name += 1 + len;
  }
}

}  // namespace

void SwapDNSHeaderCounts(DNSMessage* msg) {
  uint16_t* counts[4] = {&msg->h.numQuestions, &msg->h.numAnswers, &msg->h.numAuthorities,
                         &msg->h.numAdditionals};
  for (uint16_t* c : counts) {
    const uint16_t v = *c;
    const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    memcpy(c, b, 2);
  }
}

void StartMessage(DNSMessage* msg, DNSOpaque16 id, DNSOpaque16 flags) {
  msg->h.id = id;
  msg->h.flags = flags;
  msg->h.numQuestions = 0;
  msg->h.numAnswers = 0;
  msg->h.numAuthorities = 0;
  msg->h.numAdditionals = 0;
}

const uint8_t* FindEarlierName(const DNSMessage* msg, const uint8_t* end, const uint8_t* name) {
  if (!msg || !end || name[0] == 0) return nullptr;
  const uint8_t* first = msg->data;
  for (const uint8_t* p = end; p > first;) {
    --p;
    if (*p == name[0] && NameMatchesAt(msg, end, p, name)) return p;
  }
  return nullptr;
}

namespace {

// Writes a name; with a message, the first suffix found earlier in it is
// written as a pointer. The search sees the message only up to searchEnd, or,
// without one, up to where this name is being written: every byte it may
// point into must already hold its final value.
uint8_t* PutName(const DNSMessage* msg, const uint8_t* searchEnd, uint8_t* ptr, const uint8_t* limit,
                 const DomainName* name) {
  if (!ptr) return nullptr;
  // Refuse malformed names before writing anything.
  for (const uint8_t* np = name->c; *np; np += 1 + *np) {
    if (*np > kMaxDomainLabel) {
      mDNS_Log("Malformed domain name %##s (label more than 63 bytes)", name->c);
      return nullptr;
    }
    if ((np - name->c) + 1 + *np >= kMaxDomainName) {
      mDNS_Log("Malformed domain name %##s (more than 255 bytes)", name->c);
      return nullptr;
    }
  }
  const uint8_t* base = MsgBase(msg);
  const uint8_t* np = name->c;
  while (*np) {
    if (msg) {
      const uint8_t* earlier = FindEarlierName(msg, searchEnd ? searchEnd : ptr, np);
      if (earlier) {
        if (limit - ptr < 2) return nullptr;
        const size_t offset = size_t(earlier - base);
        *ptr++ = uint8_t(0xC0 | (offset >> 8));
        *ptr++ = uint8_t(offset);
        return ptr;
      }
    }
    const int len = *np;
    if (limit - ptr < 1 + len) return nullptr;
    memcpy(ptr, np, size_t(len) + 1);
    ptr += 1 + len;
    np += 1 + len;
  }
  if (limit - ptr < 1) return nullptr;
  *ptr++ = 0;
  return ptr;
}

// The rdata at ptr, its names compressed against the message before
// searchEnd only.
uint8_t* PutRData(const DNSMessage* msg, const uint8_t* searchEnd, uint8_t* ptr, const uint8_t* limit,
                  const ResourceRecord* rr) {
  if (!ptr) return nullptr;
  const RData* rd = rr->rdata;
  switch (rr->rrtype) {
    case kDNSType_A:
      if (limit - ptr < 4) return nullptr;
      memcpy(ptr, rd->u.ipv4, 4);
      return ptr + 4;
    case kDNSType_AAAA:
      if (limit - ptr < 16) return nullptr;
      memcpy(ptr, rd->u.ipv6, 16);
      return ptr + 16;
    case kDNSType_CNAME:
    case kDNSType_PTR:
      return PutName(msg, searchEnd, ptr, limit, &rd->u.name);
    case kDNSType_SRV:
      if (limit - ptr < 6) return nullptr;
      ptr = Put16(ptr, rd->u.srv.priority);
      ptr = Put16(ptr, rd->u.srv.weight);
      memcpy(ptr, &rd->u.srv.port, 2);
      return PutName(msg, searchEnd, ptr + 2, limit, &rd->u.srv.target);
    case kDNSType_SOA:
      // The parsed form keeps the names in fixed slots: write it out field by
      // field, uncompressed, rather than as stored bytes.
      ptr = PutName(nullptr, nullptr, ptr, limit, &rd->u.soa.mname);
      ptr = PutName(nullptr, nullptr, ptr, limit, &rd->u.soa.rname);
      if (!ptr || limit - ptr < 20) return nullptr;
      ptr = Put32(ptr, rd->u.soa.serial);
      ptr = Put32(ptr, rd->u.soa.refresh);
      ptr = Put32(ptr, rd->u.soa.retry);
      ptr = Put32(ptr, rd->u.soa.expire);
      return Put32(ptr, rd->u.soa.min);
    case kDNSType_OPT:
      return putOptRData(ptr, limit, rr);
    default:
      if (rr->rdlength > rd->MaxRDLength || limit - ptr < rr->rdlength) return nullptr;
      memcpy(ptr, rd->u.data, rr->rdlength);
      return ptr + rr->rdlength;
  }
}

}  // namespace

uint8_t* WriteName(const DNSMessage* msg, uint8_t* ptr, const uint8_t* limit, const DomainName* name) {
  return PutName(msg, nullptr, ptr, limit, name);
}

uint8_t* WriteRData(const DNSMessage* msg, uint8_t* ptr, const uint8_t* limit, const ResourceRecord* rr) {
  // Only what lies before the rdata is known to be final: the caller has
  // yet to fill in whatever length field precedes it.
  return PutRData(msg, ptr, ptr, limit, rr);
}

uint8_t* PutResourceRecordTTL(DNSMessage* msg, uint8_t* ptr, uint16_t* count, const ResourceRecord* rr,
                              uint32_t ttl, const uint8_t* limit) {
  if (!ptr) return nullptr;
  if (rr->RecordType == kDNSRecordTypeUnregistered) {
    mDNS_Log("PutResourceRecord ERROR! Attempt to put kDNSRecordTypeUnregistered %##s (%s)", rr->name->c,
             RecordTypeName(rr->rrtype));
    return ptr;
  }
  uint8_t* p = WriteName(msg, ptr, limit, rr->name);
  if (!p || limit - p < 10) return nullptr;
  uint16_t rrclass = rr->rrclass;
  if (!(rr->RecordType & kDNSRecordTypePacketAdditional) && (rr->RecordType & kDNSRecordTypeUniqueMask))
    rrclass |= kDNSClass_UniqueRRSet;
  p = Put16(p, rr->rrtype);
  p = Put16(p, rrclass);
  p = Put32(p, ttl);
  // The length field is filled in only once the rdata is written: until
  // then it holds whatever the buffer held before, so the rdata's names must
  // not be compressed into it (nor into anything after it).
  uint8_t* lengthField = p;
  uint8_t* end = PutRData(msg, lengthField, p + 2, limit, rr);
  if (!end) return nullptr;
  const ptrdiff_t rdlength = end - (p + 2);
  if (rdlength > 0xFFFF) return nullptr;
  Put16(lengthField, uint16_t(rdlength));
  if (count) {
    (*count)++;
  } else {
    mDNS_Log("PutResourceRecordTTL: ERROR: No target count to update for %##s (%s)", rr->name->c,
             RecordTypeName(rr->rrtype));
  }
  return end;
}

uint8_t* PutRecordCappedTTL(DNSMessage* msg, uint8_t* ptr, uint16_t* count, const ResourceRecord* rr,
                            uint32_t maxttl) {
  const bool hasRecords = msg->h.numAnswers || msg->h.numAuthorities || msg->h.numAdditionals;
  const uint8_t* limit = msg->data + (hasRecords ? NormalMaxDNSMessageData : AbsoluteMaxDNSMessageData);
  const uint32_t ttl = rr->rroriginalttl < maxttl ? rr->rroriginalttl : maxttl;
  return PutResourceRecordTTL(msg, ptr, count, rr, ttl, limit);
}

uint8_t* WriteQuestion(DNSMessage* msg, uint8_t* ptr, const uint8_t* limit, const DomainName* name,
                       uint16_t rrtype, uint16_t rrclass) {
  ptr = WriteName(msg, ptr, limit, name);
  if (!ptr || limit - ptr < 4) return nullptr;
  ptr = Put16(ptr, rrtype);
  ptr = Put16(ptr, rrclass);
  msg->h.numQuestions++;
  return ptr;
}

// ---------------------------------------------------------------------------
// Reading.

const uint8_t* ReadName(const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end, DomainName* name) {
  if (!msg || !ptr || !end || ptr < msg->data || ptr >= end) return nullptr;
  const uint8_t* base = MsgBase(msg);
  const uint8_t* resume = nullptr;  // where reading goes on after the first pointer
  const uint8_t* lowest = nullptr;  // every jump must land before this
  int hops = 0;
  DomainName out;
  uint8_t* np = out.c;
  for (;;) {
    if (ptr >= end) return nullptr;
    const uint8_t len = *ptr++;
    if (len == 0) break;
    switch (len & 0xC0) {
      case 0x00:
        if (end - ptr < len) return nullptr;
        // label, its length byte and the final zero must fit in 255 bytes
        if ((np - out.c) + 1 + len + 1 > kMaxDomainName) return nullptr;
        *np++ = len;
        memcpy(np, ptr, len);
        np += len;
        ptr += len;
        break;
      case 0xC0: {
        if (ptr >= end) return nullptr;
        const uint8_t* pointer = ptr - 1;
        const uint8_t* target = base + (((len & 0x3F) << 8) | *ptr++);
        const uint8_t* bound = lowest ? lowest : pointer;
        if (target >= bound || target < msg->data || *target > kMaxDomainLabel || ++hops > kMaxCompressionHops)
          return nullptr;
        if (!resume) resume = ptr;
        lowest = target;
        ptr = target;
        break;
      }
      default:  // 0x40 and 0x80 label types are not used
        return nullptr;
    }
  }
  *np++ = 0;
  memcpy(name->c, out.c, size_t(np - out.c));
  return resume ? resume : ptr;
}

const uint8_t* SkipName(const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end) {
  DomainName scratch;
  return ReadName(msg, ptr, end, &scratch);
}

const uint8_t* SkipResourceRecord(const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end) {
  ptr = SkipName(msg, ptr, end);
  if (!ptr || end - ptr < 10) return nullptr;
  const uint16_t rdlength = Get16(ptr + 8);
  ptr += 10;
  if (end - ptr < rdlength) return nullptr;
  return ptr + rdlength;
}

const uint8_t* ReadQuestion(mDNS* m, const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end,
                            mDNSInterfaceID InterfaceID, DNSQuestion* question) {
  (void)m;
  DomainName qname;
  ptr = ReadName(msg, ptr, end, &qname);
  if (!ptr || end - ptr < 4) return nullptr;
  question->InterfaceID = InterfaceID;
  memcpy(question->qname.c, qname.c, NameLength(&qname));
  question->qnamehash = NameHash(&qname);
  question->qtype = Get16(ptr);
  question->qclass = Get16(ptr + 2);
  return ptr + 4;
}

const uint8_t* FindAnswerSection(const DNSMessage* msg, const uint8_t* end) {
  const uint8_t* ptr = msg->data;
  for (unsigned i = 0; i < msg->h.numQuestions && ptr; i++) {
    ptr = SkipName(msg, ptr, end);
    if (ptr) ptr = (end - ptr < 4) ? nullptr : ptr + 4;
  }
  return ptr;
}

const uint8_t* FindAuthoritySection(const DNSMessage* msg, const uint8_t* end) {
  const uint8_t* ptr = FindAnswerSection(msg, end);
  for (unsigned i = 0; i < msg->h.numAnswers && ptr; i++) ptr = SkipResourceRecord(msg, ptr, end);
  return ptr;
}

const uint8_t* GetLargeResourceRecord(mDNS* m, const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end,
                                      mDNSInterfaceID InterfaceID, uint8_t RecordType, ScratchRecord* scratch) {
  (void)m;
  ResourceRecord* rr = &scratch->resrec;
  if (rr->RecordType != kDNSRecordTypeUnregistered) {
    mDNS_Log("GetLargeResourceRecord: m->rec appears to be already in use");
    return nullptr;
  }
  memset(rr, 0, sizeof(*rr));
  rr->name = &scratch->namestorage;
  rr->rdata = &scratch->rdatastorage;
  RData* rd = rr->rdata;
  rd->MaxRDLength = kScratchRDataSize;
  memset(&rd->u, 0, sizeof(rd->u));
  rr->InterfaceID = InterfaceID;

  ptr = ReadName(msg, ptr, end, &scratch->namestorage);
  if (!ptr) return nullptr;
  if (RecordType == kDNSRecordTypeUnregistered) {
    mDNS_Log("GetLargeResourceRecord: No RecordType for %##s", scratch->namestorage.c);
    return nullptr;
  }
  if (end - ptr < 10) return nullptr;
  const uint16_t rrtype = Get16(ptr);
  const uint16_t rrclass = Get16(ptr + 2);
  const uint32_t ttl = Get32(ptr + 4);
  const uint16_t pktrdlength = Get16(ptr + 8);
  ptr += 10;
  if (end - ptr < pktrdlength) return nullptr;
  const uint8_t* rdend = ptr + pktrdlength;

  uint8_t type = RecordType;
  if (rrclass & kDNSClass_UniqueRRSet) type |= kDNSRecordTypePacketUniqueMask;
  rr->rrtype = rrtype;
  rr->rrclass = rrclass & kDNSClass_Mask;
  // The core turns TTLs into ticks in 32 bits: every TTL past the cap is cut,
  // 0xFFFFFFFF included.
  rr->rroriginalttl = CapTTL(ttl);

  switch (rrtype) {
    case kDNSType_A:
      if (pktrdlength != 4) return nullptr;
      memcpy(rd->u.ipv4, ptr, 4);
      break;
    case kDNSType_AAAA:
      if (pktrdlength != 16) return nullptr;
      memcpy(rd->u.ipv6, ptr, 16);
      break;
    case kDNSType_NS:
    case kDNSType_CNAME:
    case kDNSType_PTR:
      if (ReadName(msg, ptr, rdend, &rd->u.name) != rdend) return nullptr;
      break;
    case kDNSType_SRV:
      if (pktrdlength < 7) return nullptr;
      rd->u.srv.priority = Get16(ptr);
      rd->u.srv.weight = Get16(ptr + 2);
      memcpy(&rd->u.srv.port, ptr + 4, 2);
      if (ReadName(msg, ptr + 6, rdend, &rd->u.srv.target) != rdend) return nullptr;
      break;
    case kDNSType_SOA: {
      const uint8_t* p = ReadName(msg, ptr, rdend, &rd->u.soa.mname);
      if (p) p = ReadName(msg, p, rdend, &rd->u.soa.rname);
      if (!p || rdend - p != 20) return nullptr;
      rd->u.soa.serial = Get32(p);
      rd->u.soa.refresh = Get32(p + 4);
      rd->u.soa.retry = Get32(p + 8);
      rd->u.soa.expire = Get32(p + 12);
      rd->u.soa.min = Get32(p + 16);
      break;
    }
    case kDNSType_OPT:
      if (getOptRdata(ptr, rdend, rr, pktrdlength) != rdend) return nullptr;
      break;
    default:
      if (pktrdlength > rd->MaxRDLength) return nullptr;
      memcpy(rd->u.data, ptr, pktrdlength);
      rr->rdlength = pktrdlength;
      break;
  }
  SetRecordLengthsAndHashes(rr);
  rr->RecordType = type;
  return rdend;
}

// ---------------------------------------------------------------------------
// OPT data.

uint8_t* putOptRData(uint8_t* ptr, const uint8_t* limit, const ResourceRecord* rr) {
  const rdataOPT* opts = &rr->rdata->u.opt;
  const size_t count = rr->rdlength / sizeof(rdataOPT);
  for (size_t i = 0; i < count; i++) {
    const rdataOPT* o = &opts[i];
    uint16_t len;
    if (o->opt == kDNSOpt_LeaseQuery) {
      len = kDNSOpt_LeaseQueryDataLength;
    } else if (o->opt == kDNSOpt_Lease) {
      len = kDNSOpt_LeaseDataLength;
    } else {
      mDNS_Log("putOptRData - unknown option %d", int(o->opt));
      return nullptr;
    }
    if (limit - ptr < 4 + len) {
      mDNS_Log("ERROR: putOptRData - out of space");
      return nullptr;
    }
    ptr = Put16(ptr, o->opt);
    ptr = Put16(ptr, len);
    if (o->opt == kDNSOpt_LeaseQuery) {
      ptr = Put16(ptr, o->u.leaseQuery.version);
      ptr = Put16(ptr, o->u.leaseQuery.operation);
      ptr = Put16(ptr, o->u.leaseQuery.error);
      memcpy(ptr, o->u.leaseQuery.identifier, 8);
      ptr = Put32(ptr + 8, o->u.leaseQuery.lease);
    } else {
      ptr = Put32(ptr, o->u.lease);
    }
  }
  return ptr;
}

const uint8_t* getOptRdata(const uint8_t* ptr, const uint8_t* limit, ResourceRecord* rr, uint16_t pktRDLen) {
  (void)pktRDLen;
  RData* rd = rr->rdata;
  rdataOPT* opts = &rd->u.opt;
  const size_t capacity = rd->MaxRDLength / sizeof(rdataOPT);
  size_t count = 0;
  while (ptr < limit) {
    if (limit - ptr < 4) return nullptr;
    const uint16_t opt = Get16(ptr);
    const uint16_t len = Get16(ptr + 2);
    ptr += 4;
    if (limit - ptr < len) return nullptr;
    if (count >= capacity) {
      mDNS_Log("ERROR: getLLQRdata - out of space");
      return nullptr;
    }
    rdataOPT* o = &opts[count];
    memset(o, 0, sizeof(*o));
    o->opt = opt;
    o->optlen = len;
    if (opt == kDNSOpt_LeaseQuery && len == kDNSOpt_LeaseQueryDataLength) {
      o->u.leaseQuery.version = Get16(ptr);
      o->u.leaseQuery.operation = Get16(ptr + 2);
      o->u.leaseQuery.error = Get16(ptr + 4);
      memcpy(o->u.leaseQuery.identifier, ptr + 6, 8);
      o->u.leaseQuery.lease = CapTTL(Get32(ptr + 14));
    } else if (opt == kDNSOpt_Lease && len == kDNSOpt_LeaseDataLength) {
      o->u.lease = CapTTL(Get32(ptr));
    } else {
      mDNS_Log("ERROR: getOptRdata - unknown opt %d", int(opt));
      return nullptr;
    }
    ptr += len;
    count++;
  }
  rr->rdlength = uint16_t(count * sizeof(rdataOPT));
  return ptr;
}
