// The host's own name: the address, reverse-address and HINFO records each
// advertised interface publishes under it, and the renaming after a
// conflict. Both programs set the advertise flag to 0, so there these
// records never exist.
#include <cstring>
#include <initializer_list>

#include "mdns/core/Core.h"

namespace {
constexpr uint32_t kHostRecordTTL = 120;

uint32_t HostRecordTTL() {
  // Caps the TTL so that TTL times PlatformTicksPerSecond fits in a signed 32-bit tick count. At
  // 1000 ticks per second the cap is 2147483, far above 120.
  const uint32_t cap = 0x7FFFFFFFu / PlatformTicksPerSecond;
  return kHostRecordTTL < cap ? kHostRecordTTL : cap;
}

bool Registered(const mDNS* m, const AuthRecord* rr) {
  // A record counts as registered when it is on either the main list or the duplicate list.
  for (const AuthRecord* r = m->ResourceRecords; r; r = r->next)
    if (r == rr) return true;
  for (const AuthRecord* r = m->DuplicateRecords; r; r = r->next)
    if (r == rr) return true;
  return false;
}

// "d.c.b.a.in-addr.arpa." or the 32 nibbles of an IPv6 address, lowest
// first, then "ip6.arpa.".
void ReverseName(const CoreAddress& ip, DomainName* name) {
  char text[80];
  if (ip.type == kCoreAddrType_IPv4) {
    mDNS_FormatText(text, sizeof(text), "%d.%d.%d.%d.in-addr.arpa.", ip.ip[3], ip.ip[2], ip.ip[1], ip.ip[0]);
  } else {
    static const char kHex[] = "0123456789ABCDEF";
    char* p = text;
    // For IPv6, each byte, last first, gives its low nibble and then its high nibble. The 64
    // characters plus the suffix fit in text.
    for (int i = 15; i >= 0; i--) {
      *p++ = kHex[ip.ip[i] & 0x0F];
      *p++ = '.';
      *p++ = kHex[ip.ip[i] >> 4];
      *p++ = '.';
    }
    std::strcpy(p, "ip6.arpa.");
  }
  NameFromDottedText(name, text);
}
}  // namespace

void mDNS_AnnounceInterface(mDNS* m, NetworkInterfaceInfo* set) {
  // With no host name yet, or with this set's address record already on a list, there is nothing
  // to do. This is why mDNS_SetFQDN withdraws first.
  if (!m->MulticastHostname.c[0] || Registered(m, &set->RR_A)) return;
  const uint32_t ttl = HostRecordTTL();
  // Every interface's address record belongs to one set, led by the first
  // advertised interface's.
  AuthRecord* leader = nullptr;
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i && !leader; i = i->next)
    if (i->Advertise && i != set && Registered(m, &i->RR_A)) leader = &i->RR_A;

  AuthRecord* a = &set->RR_A;
  const bool v4 = set->ip.type == kCoreAddrType_IPv4;
  mDNS_SetupResourceRecord(a, set->InterfaceID, v4 ? kDNSType_A : kDNSType_AAAA, ttl, kDNSRecordTypeUnique,
                           mDNS_HostNameCallback, set);
  a->namestorage = m->MulticastHostname;
  std::memcpy(v4 ? a->rdatastorage.u.ipv4 : a->rdatastorage.u.ipv6, set->ip.ip, v4 ? 4 : 16);
  // With no other advertised interface registered, the record leads its own set.
  a->SetLeader = leader ? leader : a;

  AuthRecord* ptr = &set->RR_PTR;
  mDNS_SetupResourceRecord(ptr, set->InterfaceID, kDNSType_PTR, ttl, kDNSRecordTypeKnownUnique, nullptr, nullptr);
  ReverseName(set->ip, &ptr->namestorage);
  // HostTarget marks the PTR for mDNS_SetFQDN, which rewrites such a record's target to the host
  // name.
  ptr->HostTarget = true;

  mDNS_Register_internal(m, a);
  mDNS_Register_internal(m, ptr);

  const size_t l1 = m->HINFOText1[0], l2 = m->HINFOText2[0];
  // HINFO is published only when both strings are non-empty and fit together. Each is stored with
  // its length byte, so "PC" and "OS" give rdlength 2+2+2 = 6.
  if (l1 && l2 && l1 + l2 < 255) {
    AuthRecord* hinfo = &set->RR_HINFO;
    mDNS_SetupResourceRecord(hinfo, set->InterfaceID, kDNSType_HINFO, ttl, kDNSRecordTypeUnique, nullptr, nullptr);
    hinfo->namestorage = m->MulticastHostname;
    std::memcpy(hinfo->rdatastorage.u.data, m->HINFOText1, 1 + l1);
    std::memcpy(hinfo->rdatastorage.u.data + 1 + l1, m->HINFOText2, 1 + l2);
    hinfo->resrec.rdlength = static_cast<uint16_t>(2 + l1 + l2);
    hinfo->DependentOn = nullptr;
    mDNS_Register_internal(m, hinfo);
  }
}

void WithdrawInterfaceRecords(mDNS* m, NetworkInterfaceInfo* set) {
  // Other interfaces' address records that followed this one's lead follow
  // the next advertised interface instead.
  AuthRecord* newLeader = nullptr;
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i && !newLeader; i = i->next)
    if (i != set && i->Advertise && Registered(m, &i->RR_A)) newLeader = &i->RR_A;
  // Followers are re-pointed before deregistering; with no other advertised interface they get
  // null.
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i; i = i->next)
    if (i != set && i->RR_A.SetLeader == &set->RR_A) i->RR_A.SetLeader = newLeader;
  // All three records are checked because RR_HINFO is registered only when both HINFO strings are
  // set.
  for (AuthRecord* rr : {&set->RR_A, &set->RR_PTR, &set->RR_HINFO})
    if (Registered(m, rr)) mDNS_Deregister_internal(m, rr, mDNS_Dereg_normal);
}

void mDNS_SetFQDN(mDNS* m) {
  DomainName name;
  name.c[0] = 0;
  if (!AppendLabel(&name, &m->HostLabel) || !AppendLabelText(&name, "local")) {
    mDNS_Log("ERROR: mDNS_SetFQDN: Cannot create MulticastHostname");
    return;
  }
  // An unchanged name leaves every record as it is.
  if (NamesEqual(&name, &m->MulticastHostname)) {
    mDNS_Log("mDNS_SetFQDN - hostname unchanged");
    return;
  }
  m->MulticastHostname = name;
  for (NetworkInterfaceInfo* i = m->HostInterfaces; i; i = i->next)
    if (i->Advertise) {
      // Withdrawal must come first, since mDNS_AnnounceInterface returns at once while RR_A is
      // still registered.
      WithdrawInterfaceRecords(m, i);
      mDNS_AnnounceInterface(m, i);
    }
  // Records that point at the host take the new name.
  for (AuthRecord* rr = m->ResourceRecords; rr; rr = rr->next) {
    if (!rr->HostTarget) continue;
    DomainName* target = rr->resrec.rrtype == kDNSType_SRV ? &rr->resrec.rdata->u.srv.target
                                                           : &rr->resrec.rdata->u.name;
    *target = m->MulticastHostname;
    // The rdata length and hashes are recomputed after the target changes.
    SetRecordLengthsAndHashes(&rr->resrec);
  }
}

void mDNS_HostNameCallback(mDNS* m, AuthRecord* rr, StatusCode result) {
  if (result == kDNSStatusNoError) {
    if (m->MainCallback) {
      // The lock is dropped around MainCallback so the client may call into the core, and it is
      // retaken afterwards.
      mDNS_DropLockBeforeCallback(m);
      m->MainCallback(m, kDNSStatusNoError);
      mDNS_ReclaimLockAfterCallback(m);
    }
  } else if (result == kDNSStatusNameConflict) {
    // The label is saved before the callback so that a rename by the client can be told apart.
    DomainLabel old = m->HostLabel;
    if (m->MainCallback) {
      mDNS_DropLockBeforeCallback(m);
      m->MainCallback(m, kDNSStatusNameConflict);
      mDNS_ReclaimLockAfterCallback(m);
    }
    // Unless the client chose a new name itself, take the next free one.
    if (LabelsEqual(&m->HostLabel, &old)) {
      NextConflictLabel(&m->HostLabel, false);
      mDNS_SetFQDN(m);
      mDNS_Log("Local Hostname %#s.local already in use; will try %#s.local instead", old.c, m->HostLabel.c);
    } else {
      mDNS_SetFQDN(m);
    }
  } else if (result != kDNSStatusMemFree) {
    char text[kRecordDisplayTextSize];
    mDNS_Log("mDNS_HostNameCallback: Unknown error %ld for registration of record %s", static_cast<long>(result),
             RecordToDisplayText(&rr->resrec, rr->resrec.rdata, text));
  }
}
