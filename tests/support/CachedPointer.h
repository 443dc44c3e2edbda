#pragma once
// Whether the multicast-DNS core still holds a pointer of a browsed type to
// an instance: what tests of a full cache look at to know that a station's
// pointer made way for others. Read under the platform lock, since on the
// real platform its thread changes the cache meanwhile.
#include <string>

#include "mdns/core/Core.h"

inline bool PointerCached(mDNS* m, const char* type, const std::string& instance) {
  DomainName typeName, target;
  if (!m || !NameFromDottedText(&typeName, type) ||
      !NameFromDottedText(&target, (instance + "." + type).c_str()))
    return false;
  bool cached = false;
  PlatformLock(m);
  const uint32_t hash = NameHash(&typeName);
  CacheGroup* cg = CacheGroupForName(m, CacheHashSlot(hash), hash, &typeName);
  for (CacheRecord* rr = cg ? cg->members : nullptr; rr && !cached; rr = rr->next)
    cached = rr->resrec.rrtype == kDNSType_PTR && NamesEqual(&rr->resrec.rdata->u.name, &target);
  PlatformUnlock(m);
  return cached;
}
