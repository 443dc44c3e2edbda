// Resource-record utilities: hashes, wire lengths, validation, equality and
// question matching; the random generator; addresses; type names.
#include "mdns/core/DNSCommon.h"
#include "mdns/core/Platform.h"

#include <cstring>

namespace {

// Folds only ASCII A to Z to lower case and passes every other byte through unchanged, so hashes
// made with it ignore ASCII case alone.
inline uint8_t LowerAZ(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + ('a' - 'A')) : c; }

// Shifting right by 29 (32 minus 3) brings back the bits shifted out on the left, so the rotation
// loses none.
inline uint32_t RotateLeft3(uint32_t v) { return (v << 3) | (v >> 29); }

// Takes the bytes in big-endian pairs, adds each pair to the sum and rotates the sum left by 3.
// Example: "ab" is pair 0x6162, so the sum becomes 0x6162 rotated, 0x30B10. With lower set, "AB"
// hashes the same as "ab".
uint32_t HashBytes(const uint8_t* p, size_t len, bool lower) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < len; i += 2) {
    const uint8_t hi = lower ? LowerAZ(p[i]) : p[i];
    const uint8_t lo = lower ? LowerAZ(p[i + 1]) : p[i + 1];
    sum = RotateLeft3(sum + ((uint32_t(hi) << 8) | lo));
  }
  // An odd last byte is added as the high half of a pair, as if a zero followed it, and is not
  // rotated; empty input hashes to 0.
  if (i < len) sum += uint32_t(lower ? LowerAZ(p[i]) : p[i]) << 8;
  return sum;
}

// Length of a name stored as plain bytes within avail bytes, or 0 when it is
// malformed or does not end inside them.
size_t NameLengthIn(const uint8_t* p, size_t avail) {
  size_t pos = 0;
  while (pos < avail) {
    const uint8_t len = p[pos];
    // The closing zero byte counts in the length, so bytes 3 'f' 'o' 'o' 0 give 5; a name longer
    // than kMaxDomainName gives 0 even when it fits in avail.
    if (len == 0) return (pos + 1 <= size_t(kMaxDomainName)) ? pos + 1 : 0;
    // A length byte above kMaxDomainLabel makes the name malformed, so no single label can skip
    // far ahead.
    if (len > kMaxDomainLabel) return 0;
    // A label that runs past avail ends the loop with no closing zero found, which returns 0.
    pos += 1 + size_t(len);
  }
  return 0;
}

// Writes v most significant byte first and returns the position after it, so the calls below can
// chain.
uint8_t* PutU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
  return p + 4;
}

// The uncompressed wire form of an SOA record; returns its length.
size_t SOAWireForm(const rdataSOA* soa, uint8_t* out) {
  const uint16_t l1 = NameLength(&soa->mname);
  const uint16_t l2 = NameLength(&soa->rname);
  // A name that is too long returns 0 before anything is copied, so out needs room only for two
  // full-length names plus 20 bytes.
  if (l1 > kMaxDomainName || l2 > kMaxDomainName) return 0;
  uint8_t* p = out;
  memcpy(p, soa->mname.c, l1);
  p += l1;
  memcpy(p, soa->rname.c, l2);
  p += l2;
  // The five 32-bit fields add 20 bytes after the names, the same 20 that RDataWireLength counts.
  p = PutU32(p, soa->serial);
  p = PutU32(p, soa->refresh);
  p = PutU32(p, soa->retry);
  p = PutU32(p, soa->expire);
  p = PutU32(p, soa->min);
  return size_t(p - out);
}

}  // namespace

uint32_t NameHash(const DomainName* name) {
  uint16_t len = NameLength(name);
  // If the stored name reports a length past kMaxDomainName, the whole fixed buffer is hashed, so
  // the read stays inside it.
  if (len > kMaxDomainName) len = sizeof(name->c);
  return HashBytes(name->c, len, true);
}

// Types that carry a name hash only that name, ignoring case. An SRV record's priority, weight and
// port are left out, so RDataEqual has to compare them itself.
uint32_t RDataHash(const ResourceRecord* rr) {
  const RData* rd = rr->rdata;
  switch (rr->rrtype) {
    case kDNSType_NS:
    case kDNSType_CNAME:
    case kDNSType_PTR:
      return NameHash(&rd->u.name);
    case kDNSType_SRV:
      return NameHash(&rd->u.srv.target);
    case kDNSType_SOA: {
      // Sized for two 256-byte names plus 20 bytes; if SOAWireForm returns 0, the hash is of empty
      // input, which is 0.
      uint8_t wire[2 * 256 + 20];
      return HashBytes(wire, SOAWireForm(&rd->u.soa, wire), false);
    }
    default: {
      size_t len = rr->rdlength;
      // The length is clamped to the bytes actually stored, so an oversized rdlength cannot make
      // the hash read past them.
      if (len > rd->MaxRDLength) len = rd->MaxRDLength;
      return HashBytes(rd->u.data, len, false);
    }
  }
}

uint16_t RDataWireLength(const ResourceRecord* rr, bool estimate) {
  const RData* rd = rr->rdata;
  // The record's own name is passed as parent only when estimating; the exact length passes none.
  const DomainName* parent = estimate ? rr->name : nullptr;
  switch (rr->rrtype) {
    case kDNSType_A:
      return 4;
    case kDNSType_AAAA:
      return 16;
    case kDNSType_NS:
    case kDNSType_CNAME:
    case kDNSType_PTR:
      return CompressedNameLength(&rd->u.name, parent);
    case kDNSType_SOA:
      return uint16_t(CompressedNameLength(&rd->u.soa.mname, parent) +
                      CompressedNameLength(&rd->u.soa.rname, parent) + 20);
    case kDNSType_HINFO: {
      // Two length-prefixed strings; a length that runs past the stored
      // bytes is not trusted.
      const uint8_t* d = rd->u.data;
      const size_t len = rr->rdlength;
      // Empty rdata returns 0.
      if (len < 1) return rr->rdlength;
      const size_t first = 1 + size_t(d[0]);
      // Example: rdlength 5 with d[0] = 4 gives first = 5, which is not below 5, so the stored
      // length is returned.
      if (first >= len) return rr->rdlength;
      const size_t both = first + 1 + size_t(d[first]);
      // Example: d = 2 'x' 'y' 3 'a' 'b' 'c' with rdlength 10 gives first = 3 and both = 7, so 7
      // is returned.
      return uint16_t(both <= len ? both : len);
    }
    case kDNSType_SRV:
      return uint16_t(6 + CompressedNameLength(&rd->u.srv.target, parent));
    case kDNSType_OPT: {
      const rdataOPT* opts = &rd->u.opt;
      // Here rdlength counts the bytes of stored rdataOPT entries, not wire bytes; each option
      // costs a 4-byte header plus optlen.
      const size_t count = rr->rdlength / sizeof(rdataOPT);
      size_t total = 0;
      for (size_t i = 0; i < count; i++) total += 4 + opts[i].optlen;
      return uint16_t(total);
    }
    default:
      return rr->rdlength;
  }
}

// This is the size of the parsed form in memory, not on the wire: names are uncompressed, and SOA
// is its whole struct.
uint16_t RDataStorageLength(const ResourceRecord* rr) {
  const RData* rd = rr->rdata;
  switch (rr->rrtype) {
    case kDNSType_A:
      return 4;
    case kDNSType_AAAA:
      return 16;
    case kDNSType_NS:
    case kDNSType_CNAME:
    case kDNSType_PTR:
      return NameLength(&rd->u.name);
    case kDNSType_SRV:
      return uint16_t(6 + NameLength(&rd->u.srv.target));
    case kDNSType_SOA:
      return sizeof(rdataSOA);
    default:
      return rr->rdlength;
  }
}

// Only the types listed below get rdlength worked out from their parsed data; other types keep the
// caller's value. rdlength is set first because both the estimate and the hash read it.
void SetRecordLengthsAndHashes(ResourceRecord* rr) {
  rr->namehash = NameHash(rr->name);
  switch (rr->rrtype) {
    case kDNSType_A:
    case kDNSType_AAAA:
    case kDNSType_NS:
    case kDNSType_CNAME:
    case kDNSType_PTR:
    case kDNSType_SOA:
    case kDNSType_SRV:
      rr->rdlength = RDataWireLength(rr, false);
      break;
    default:
      break;
  }
  rr->rdestimate = RDataWireLength(rr, true);
  rr->rdatahash = RDataHash(rr);
}

bool RDataIsValid(uint16_t rrtype, uint16_t rdlength, const RData* rd) {
  // Checked first, so every read below stays inside the stored bytes.
  if (rdlength > rd->MaxRDLength) return false;
  const uint8_t* d = rd->u.data;
  switch (rrtype) {
    case kDNSType_A:
      return rdlength == 4;
    case kDNSType_NS:
    case kDNSType_MD:
    case kDNSType_MF:
    case kDNSType_CNAME:
    case kDNSType_MB:
    case kDNSType_MG:
    case kDNSType_MR:
    case kDNSType_PTR:
      // The name must fill the rdata exactly: trailing bytes or a cut-off name both fail.
      return rdlength > 0 && NameLengthIn(d, rdlength) == rdlength;
    case kDNSType_HINFO:
    case kDNSType_MINFO:
    case kDNSType_TXT: {
      size_t pos = 0;
      while (pos < rdlength) pos += 1 + size_t(d[pos]);
      return pos == rdlength;
    }
    case kDNSType_MX:
      // A 2-byte preference comes first, then a name that must fill the rest.
      return rdlength > 2 && 2 + NameLengthIn(d + 2, size_t(rdlength) - 2) == rdlength;
    case kDNSType_AAAA:
      return rdlength == 16;
    case kDNSType_SRV:
      // Six bytes of priority, weight and port come first, and the target name is read from its
      // parsed field.
      return rdlength > 6 && 6 + NameLengthIn(rd->u.srv.target.c, size_t(rdlength) - 6) == rdlength;
    default:
      return true;
  }
}

bool RDataEqual(const ResourceRecord* r1, const ResourceRecord* r2) {
  // The cheap checks come first; rdatahash must already be set, for example by
  // SetRecordLengthsAndHashes.
  if (r1->rrtype != r2->rrtype || r1->rdlength != r2->rdlength || r1->rdatahash != r2->rdatahash) return false;
  const RData* a = r1->rdata;
  const RData* b = r2->rdata;
  switch (r1->rrtype) {
    case kDNSType_CNAME:
    case kDNSType_PTR:
      return NamesEqual(&a->u.name, &b->u.name);
    case kDNSType_SRV:
      return a->u.srv.priority == b->u.srv.priority && a->u.srv.weight == b->u.srv.weight &&
             a->u.srv.port == b->u.srv.port && NamesEqual(&a->u.srv.target, &b->u.srv.target);
    case kDNSType_SOA:
      // Parsed form: names in fixed slots, so compare field by field.
      return NamesEqual(&a->u.soa.mname, &b->u.soa.mname) && NamesEqual(&a->u.soa.rname, &b->u.soa.rname) &&
             a->u.soa.serial == b->u.soa.serial && a->u.soa.refresh == b->u.soa.refresh &&
             a->u.soa.retry == b->u.soa.retry && a->u.soa.expire == b->u.soa.expire && a->u.soa.min == b->u.soa.min;
    default:
      // Every other type is compared byte by byte over rdlength, which is already known to be
      // equal.
      return memcmp(a->u.data, b->u.data, r1->rdlength) == 0;
  }
}

bool RecordAnswersQuestion(const ResourceRecord* rr, const DNSQuestion* q) {
  // A record with no interface, or a question asked on Any or LocalOnly, matches on any interface.
  if (rr->InterfaceID && q->InterfaceID != mDNSInterface_Any && q->InterfaceID != mDNSInterface_LocalOnly &&
      rr->InterfaceID != q->InterfaceID)
    return false;
  // A CNAME passes whatever type was asked, so the question can follow it.
  if (rr->rrtype != q->qtype && q->qtype != kDNSQType_ANY && rr->rrtype != kDNSType_CNAME) return false;
  // The class is masked with kDNSClass_Mask, so flag bits carried in qclass do not stop a match.
  const uint16_t qclass = q->qclass & kDNSClass_Mask;
  if (rr->rrclass != qclass && qclass != kDNSQClass_ANY) return false;
  return rr->namehash == q->qnamehash && NamesEqual(rr->name, &q->qname);
}

bool SameResourceRecordSignature(const ResourceRecord* r1, const ResourceRecord* r2) {
  if (!r1) {
    mDNS_Log("SameResourceRecordSignature ERROR: r1 is NULL");
    return false;
  }
  if (!r2) {
    mDNS_Log("SameResourceRecordSignature ERROR: r2 is NULL");
    return false;
  }
  // Interfaces differ only when both are set.
  if (r1->InterfaceID && r2->InterfaceID && r1->InterfaceID != r2->InterfaceID) return false;
  return r1->rrtype == r2->rrtype && r1->rrclass == r2->rrclass && r1->namehash == r2->namehash &&
         NamesEqual(r1->name, r2->name);
}

bool PacketRRMatchesSignature(const ResourceRecord* pktrr, const ResourceRecord* authrr) {
  if (!pktrr) {
    mDNS_Log("PacketRRMatchesSignature ERROR: pktrr is NULL");
    return false;
  }
  if (!authrr) {
    mDNS_Log("PacketRRMatchesSignature ERROR: authrr is NULL");
    return false;
  }
  if (pktrr->InterfaceID && authrr->InterfaceID && pktrr->InterfaceID != authrr->InterfaceID) return false;
  // For a unique record, a packet record of any type at the same name matches; for a shared
  // record, the types must match too.
  if (!(authrr->RecordType & kDNSRecordTypeUniqueMask) && pktrr->rrtype != authrr->rrtype) return false;
  return pktrr->rrclass == authrr->rrclass && pktrr->namehash == authrr->namehash &&
         NamesEqual(pktrr->name, authrr->name);
}

bool IdenticalResourceRecord(const ResourceRecord* r1, const ResourceRecord* r2) {
  if (!r1) {
    mDNS_Log("IdenticalResourceRecord ERROR: r1 is NULL");
    return false;
  }
  if (!r2) {
    mDNS_Log("IdenticalResourceRecord ERROR: r2 is NULL");
    return false;
  }
  return r1->rrtype == r2->rrtype && r1->rrclass == r2->rrclass && r1->namehash == r2->namehash &&
         NamesEqual(r1->name, r2->name) && RDataEqual(r1, r2);
}

// ---------------------------------------------------------------------------

namespace {
uint32_t gRandomSeed;
bool gRandomSeeded;
}  // namespace

// The next call to mDNS_Random reads the platform seed again.
void mDNS_RandomReseed() { gRandomSeeded = false; }

uint32_t mDNS_Random(uint32_t max) {
  if (!gRandomSeeded) {
    // The platform's seed (its tick count) at first use, stirred; a test
    // platform hands out a fixed one so that runs repeat.
    gRandomSeed = PlatformRandomSeed();
    // The first seed is stirred by 100 steps of the same step used below.
    for (int i = 0; i < 100; i++) gRandomSeed = gRandomSeed * 21 + 1;
    gRandomSeeded = true;
  }
  uint32_t mask = 1;
  while (mask < max) mask = (mask << 1) | 1;
  uint32_t value;
  do {
    // One step of a linear congruential generator, seed times 21 plus 1, mod 2^32.
    gRandomSeed = gRandomSeed * 21 + 1;
    value = gRandomSeed & mask;
  } while (value > max);
  return value;
}

bool IsMulticastGroupAddress(const CoreAddress* addr) {
  // Each family is compared against one fixed group address.
  static const uint8_t v6group[16] = {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFB};
  if (addr->type == kCoreAddrType_IPv4)
    return addr->ip[0] == 224 && addr->ip[1] == 0 && addr->ip[2] == 0 && addr->ip[3] == 251;
  if (addr->type == kCoreAddrType_IPv6) return memcmp(addr->ip, v6group, 16) == 0;
  return false;
}

bool AddressesEqual(const CoreAddress* a, const CoreAddress* b) {
  if (a->type != b->type) return false;
  if (a->type == kCoreAddrType_IPv4) return memcmp(a->ip, b->ip, 4) == 0;
  if (a->type == kCoreAddrType_IPv6) return memcmp(a->ip, b->ip, 16) == 0;
  // Two addresses of type None are equal; any other shared type that is not IPv4 or IPv6 compares
  // unequal.
  return a->type == kCoreAddrType_None;
}

const char* RecordTypeName(uint16_t rrtype) {
  switch (rrtype) {
    case kDNSType_A: return "Addr";
    case kDNSType_NS: return "NS";
    case kDNSType_CNAME: return "CNAME";
    case kDNSType_SOA: return "SOA";
    case kDNSType_NULL: return "NULL";
    case kDNSType_PTR: return "PTR";
    case kDNSType_HINFO: return "HINFO";
    case kDNSType_TXT: return "TXT";
    case kDNSType_AAAA: return "AAAA";
    case kDNSType_SRV: return "SRV";
    case kDNSQType_ANY: return "ANY";
    default: {
      // Unknown types are formatted into one static buffer, so each such call overwrites the text
      // the last one returned.
      static char buffer[16];
      mDNS_FormatText(buffer, sizeof(buffer), "(%d)", int(rrtype));
      return buffer;
    }
  }
}
