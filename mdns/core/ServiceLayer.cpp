// The DNS-SD client layer: set-up and close of the process's core, browsers,
// resolvers and the events they deliver.
//
// A client may release any object from inside any callback, its own object
// included. So after every callback the layer looks its objects up in the
// lists again before it touches them, and every text an event carries lives
// on the delivering function's stack rather than inside an object that the
// callback might free.
#include "mdns/core/ServiceLayer.h"

#include <cstring>

ServiceLayer gServiceLayer;

namespace {

mDNS gCoreObject;

constexpr uint32_t kDefaultCacheEntries = 64;
constexpr size_t kMaxClientText = 255;

// Holds the platform lock for one client call, when the layer is up.
class LayerLock {
 public:
  LayerLock() : m_(gServiceLayer.core) {
    if (m_) PlatformLock(m_);
  }
  ~LayerLock() {
    if (m_) PlatformUnlock(m_);
  }
  LayerLock(const LayerLock&) = delete;
  LayerLock& operator=(const LayerLock&) = delete;
  bool held() const { return m_ != nullptr; }

 private:
  mDNS* m_;
};

bool BrowserListed(const ServiceBrowser* b) {
  for (ServiceBrowser* x = gServiceLayer.browsers; x; x = x->next)
    if (x == b) return true;
  return false;
}

bool ResolverListed(const ServiceResolver* r) {
  for (ServiceResolver* x = gServiceLayer.resolvers; x; x = x->next)
    if (x == r) return true;
  return false;
}

// After a callback a freed object's address may already hold a new one: the
// serial tells them apart.
bool BrowserStillListed(const ServiceBrowser* b, uint32_t serial) { return BrowserListed(b) && b->serial == serial; }

bool ResolverStillListed(const ServiceResolver* r, uint32_t serial) {
  return ResolverListed(r) && r->serial == serial;
}

void UnlinkResolver(ServiceResolver* r) {
  for (ServiceResolver** p = &gServiceLayer.resolvers; *p; p = &(*p)->next)
    if (*p == r) {
      *p = r->next;
      return;
    }
}

void UnlinkBrowser(ServiceBrowser* b) {
  for (ServiceBrowser** p = &gServiceLayer.browsers; *p; p = &(*p)->next)
    if (*p == b) {
      *p = b->next;
      return;
    }
}

bool CopyClientText(char* dst, const char* src) {
  size_t len = std::strlen(src);
  if (len > kMaxClientText) return false;
  std::memcpy(dst, src, len + 1);
  return true;
}

void DeliverReleased(ServiceEventCallback callback, void* context, void* object) {
  ServiceEvent event;
  std::memset(&event, 0, sizeof(event));
  event.code = ServiceEvent_Released;
  callback(context, object, kDNSStatusNoError, &event);
}

// The interface fields that browse and resolve events share. The name is
// copied into the caller's buffer: the interface may go while the callback
// runs.
void FillInterfaceFields(mDNS* m, mDNSInterfaceID id, uint32_t* index, char* nameBuffer,
                         ServiceAddress* address) {
  *index = PlatformInterfaceIndexForID(m, id);
  nameBuffer[0] = 0;
  std::memset(address, 0, sizeof(*address));
  if (id == mDNSInterface_Any || id == mDNSInterface_LocalOnly) return;
  if (NetworkInterfaceInfo* intf = FirstInterfaceForID(m, id)) {
    std::memcpy(nameBuffer, intf->ifname, sizeof(intf->ifname));
    nameBuffer[sizeof(intf->ifname) - 1] = 0;
    ServiceAddress_FromMDNSAddress(&intf->ip, 0, address);
  }
}

void ReleaseResolversOwnedBy(ServiceBrowser* browser) {
  for (;;) {
    ServiceResolver* r = gServiceLayer.resolvers;
    while (r && r->owner != browser) r = r->next;
    if (!r) return;
    ServiceResolver_Release(r, 0);
  }
}

bool ResolverOnInterface(const ServiceResolver* r, mDNSInterfaceID id) {
  return r->info.InterfaceID == mDNSInterface_Any || r->info.InterfaceID == id;
}

// A removal on one interface ends the resolves of that instance there (and
// those that watch every interface).
void ReleaseResolversForName(const DomainName* fullName, mDNSInterfaceID id) {
  for (;;) {
    ServiceResolver* r = gServiceLayer.resolvers;
    while (r && !((r->flags & kServiceResolverFlag_ReleaseWhenRemoved) && ResolverOnInterface(r, id) &&
                  NamesEqual(&r->info.name, fullName)))
      r = r->next;
    if (!r) return;
    ServiceResolver_Release(r, 0);
  }
}

int32_t LayerTime(mDNS* m) { return m->mDNS_busy ? m->timenow : mDNS_TimeNow(m); }

bool IsAutoResolver(const ServiceResolver* r) { return r->owner != nullptr; }

bool IsPendingAutoResolver(const ServiceResolver* r) { return IsAutoResolver(r) && !r->resolved; }

uint32_t CountResolvers(bool (*which)(const ServiceResolver*)) {
  uint32_t n = 0;
  for (ServiceResolver* r = gServiceLayer.resolvers; r; r = r->next)
    if (which(r)) n++;
  return n;
}

ServiceResolver* FindAutoResolver(const DomainName* fullName, mDNSInterfaceID id) {
  for (ServiceResolver* r = gServiceLayer.resolvers; r; r = r->next)
    if (IsAutoResolver(r) && r->info.InterfaceID == id && NamesEqual(&r->info.name, fullName)) return r;
  return nullptr;
}

void DropWaiting(uint32_t index) {
  ServiceLayer& l = gServiceLayer;
  std::memmove(&l.waiting[index], &l.waiting[index + 1], (l.waitingCount - index - 1) * sizeof(l.waiting[0]));
  l.waitingCount--;
}

void DropWaitingFor(const ServiceBrowser* browser, const DomainName* fullName, mDNSInterfaceID id) {
  for (uint32_t i = gServiceLayer.waitingCount; i-- > 0;) {
    const ServiceInstanceWaiting& w = gServiceLayer.waiting[i];
    if (w.browser == browser && (!fullName || (w.interfaceID == id && NamesEqual(&w.name, fullName))))
      DropWaiting(i);
  }
}

// The newest waiting instance is served first; `last` puts one where it is
// served last (and dropped first when the queue is full).
bool Wait(ServiceBrowser* browser, const DomainName* fullName, mDNSInterfaceID id, bool uncached, bool last = false) {
  ServiceLayer& l = gServiceLayer;
  // The name lives in rdata sized to it: only the name is copied.
  const uint16_t length = NameLength(fullName);
  if (length > sizeof(DomainName)) return false;
  if (!l.waiting) {
    l.waiting = static_cast<ServiceInstanceWaiting*>(PlatformAllocate(kMaxWaitingInstances * sizeof(*l.waiting)));
    if (!l.waiting) return false;
    l.waitingCount = 0;
  }
  for (uint32_t i = 0; i < l.waitingCount; i++)
    if (l.waiting[i].browser == browser && l.waiting[i].interfaceID == id && NamesEqual(&l.waiting[i].name, fullName))
      return true;
  if (l.waitingCount == kMaxWaitingInstances) {
    if (last) return false;
    DropWaiting(0);
  }
  if (last) {
    std::memmove(&l.waiting[1], &l.waiting[0], l.waitingCount * sizeof(l.waiting[0]));
    l.waitingCount++;
  } else {
    l.waitingCount++;
  }
  ServiceInstanceWaiting& w = l.waiting[last ? 0 : l.waitingCount - 1];
  w.browser = browser;
  w.browserSerial = browser->serial;
  w.interfaceID = id;
  w.uncached = uncached;
  std::memcpy(w.name.c, fullName->c, length);
  return true;
}

StatusCode CreateResolver(uint32_t flags, const char* name, const char* type, const char* domain,
                          ServiceEventCallback callback, void* context, ServiceBrowser* owner,
                          mDNSInterfaceID interfaceID, ServiceResolver** outRef);
StatusCode ServiceBrowser_ResolvedRelay(void*, void* object, StatusCode, const ServiceEvent* event);

// Makes room for the resolve about to start: no waiting instance may take
// the place.
void ReleaseWithoutReplacement(ServiceResolver* r) {
  const bool was = gServiceLayer.startingWaiting;
  gServiceLayer.startingWaiting = true;
  ServiceResolver_Release(r, 0);
  gServiceLayer.startingWaiting = was;
}

// Starts the automatic resolve of one instance that a browser reported, or
// has it wait while too many are pending. A resolve that has heard nothing
// for a while makes way for the new instance: made-up names never answer,
// and a station that starts now is then resolved at once.
void StartAutoResolve(mDNS* m, ServiceBrowser* browser, const DomainName* fullName, mDNSInterfaceID id,
                      bool uncached, bool found = false) {
  if (FindAutoResolver(fullName, id)) return;
  ServiceLayer& l = gServiceLayer;
  const int32_t now = LayerTime(m);
  // Found after a pause: a station that starts now, not one more name of a
  // flood, whose pending resolves may all be younger than the patience.
  const bool afterPause = found && (!l.instanceSeen || TimeDiff(now, l.lastInstanceSeen) >= kNewInstancePause);
  if (found) {
    l.instanceSeen = true;
    l.lastInstanceSeen = now;
  }
  if (CountResolvers(IsPendingAutoResolver) >= kMaxPendingAutoResolvers) {
    ServiceResolver* oldest = nullptr;
    for (ServiceResolver* r = gServiceLayer.resolvers; r; r = r->next) {
      if (!IsPendingAutoResolver(r)) continue;
      const int32_t age = TimeDiff(now, r->created);
      const bool heardNothing = !r->query.GotSRV && !r->query.GotTXT && !r->query.GotADD;
      if ((heardNothing ? (afterPause || age >= kPendingResolvePatience) : age >= kPendingResolveLimit) &&
          (!oldest || TimeBefore(r->created, oldest->created)))
        oldest = r;
    }
    if (!oldest) {
      Wait(browser, fullName, id, uncached);
      return;
    }
    // It gets another turn once the newer instances had theirs.
    Wait(oldest->owner, &oldest->info.name, oldest->info.InterfaceID,
         (oldest->flags & kServiceResolverFlag_ReleaseAfterResult) != 0, true);
    ReleaseWithoutReplacement(oldest);
  }
  if (CountResolvers(IsAutoResolver) >= kMaxAutoResolvers) {
    // The resolve that has watched its station longest stops: the station
    // stays known, and its goodbye still reaches the browser. One whose host
    // never answered goes before any whose host does: a flood of one-shot
    // advertisements must not stop the resolves of running stations, whose
    // questions keep their records and notice when they die.
    ServiceResolver* oldest = nullptr;
    for (ServiceResolver* r = gServiceLayer.resolvers; r; r = r->next) {
      if (!IsAutoResolver(r) || !r->resolved) continue;
      if (!oldest || (r->answered != oldest->answered ? !r->answered : TimeBefore(r->created, oldest->created)))
        oldest = r;
    }
    if (oldest) ReleaseWithoutReplacement(oldest);
  }
  DomainLabel instance;
  DomainName type, domain;
  if (!SplitServiceName(fullName, &instance, &type, &domain)) return;
  char instanceText[kMaxDomainLabel + 1];
  char typeText[kMaxEscapedNameText];
  char domainText[kMaxEscapedNameText];
  LabelToText(&instance, instanceText, sizeof(instanceText), 0);
  NameToText(&type, typeText, sizeof(typeText), '\\');
  NameToText(&domain, domainText, sizeof(domainText), '\\');
  // An answer that found no room in the cache is never reported removed, so
  // its resolver goes after its first result instead of waiting for that.
  uint32_t flags = kServiceResolverFlag_OnlyIfUnique | kServiceResolverFlag_ReleaseWhenRemoved;
  if (uncached) flags |= kServiceResolverFlag_ReleaseAfterResult;
  CreateResolver(flags, instanceText, typeText, domainText, ServiceBrowser_ResolvedRelay, nullptr, browser, id,
                 nullptr);
}

// Room for another pending resolve: the newest waiting instance gets it.
void StartWaitingInstances() {
  ServiceLayer& l = gServiceLayer;
  if (l.startingWaiting || !l.core) return;
  l.startingWaiting = true;
  while (l.waitingCount && CountResolvers(IsPendingAutoResolver) < kMaxPendingAutoResolvers) {
    ServiceInstanceWaiting w = l.waiting[l.waitingCount - 1];
    l.waitingCount--;
    if (!BrowserStillListed(w.browser, w.browserSerial) || !w.browser->serviceSearching ||
        !(w.browser->searchFlags & kServiceBrowserFlag_AutoResolve))
      continue;
    StartAutoResolve(l.core, w.browser, &w.name, w.interfaceID, w.uncached);
  }
  l.startingWaiting = false;
}

StatusCode ServiceBrowser_ResolvedRelay(void*, void* object, StatusCode, const ServiceEvent* event) {
  ServiceResolver* resolver = static_cast<ServiceResolver*>(object);
  ServiceBrowser* browser = resolver->owner;
  if (!browser || event->code != ResolverEvent_Resolved || !BrowserListed(browser)) return kDNSStatusNoError;
  ServiceEvent relay;
  std::memset(&relay, 0, sizeof(relay));
  relay.code = BrowserEvent_InstanceResolved;
  relay.data.resolved = &event->data.resolve;
  browser->callback(browser->context, browser, kDNSStatusNoError, &relay);
  return kDNSStatusNoError;
}

// The instance names a browser reports: of its own type and domain, and
// without a NUL byte, which no text could tell apart from the name cut
// there (so a removal of "Name\0x" would take "Name" with it).
bool IsInstanceOf(const DomainName* target, const MulticastQuestion* q, DomainLabel* instance) {
  DomainName type, domain;
  if (!SplitServiceName(target, instance, &type, &domain)) return false;
  const uint8_t* rest = target->c + 1 + target->c[0];
  if (!NamesEqual(reinterpret_cast<const DomainName*>(rest), &q->qname)) return false;
  for (int i = 1; i <= instance->c[0]; i++)
    if (instance->c[i] == 0) return false;
  return true;
}

void ServiceBrowser_QuestionCallback(mDNS* m, MulticastQuestion* q, const ResourceRecord* answer, int added) {
  if (!answer || answer->rrtype != kDNSType_PTR) return;
  PlatformLock(m);
  ServiceBrowser* browser = static_cast<ServiceBrowser*>(q->Context);
  if (!BrowserListed(browser) || q != &browser->serviceQuestion) {
    // Domain questions are never started, so only the service question
    // answers here.
    PlatformUnlock(m);
    return;
  }
  const DomainName* target = &answer->rdata->u.name;
  DomainLabel instance;
  DomainName type, domain;
  if (!IsInstanceOf(target, q, &instance) || !SplitServiceName(target, &instance, &type, &domain)) {
    PlatformUnlock(m);
    return;
  }
  char instanceText[kMaxDomainLabel + 1];
  char typeText[kMaxEscapedNameText];
  char domainText[kMaxEscapedNameText];
  char ifName[sizeof(NetworkInterfaceInfo::ifname)];
  LabelToText(&instance, instanceText, sizeof(instanceText), 0);
  NameToText(&type, typeText, sizeof(typeText), '\\');
  NameToText(&domain, domainText, sizeof(domainText), '\\');

  if (!added) {
    DropWaitingFor(browser, target, answer->InterfaceID);
    ReleaseResolversForName(target, answer->InterfaceID);
  }
  ServiceEvent event;
  std::memset(&event, 0, sizeof(event));
  event.code = added ? BrowserEvent_InstanceAdded : BrowserEvent_InstanceRemoved;
  BrowserInstanceEventData& d = event.data.browse;
  FillInterfaceFields(m, answer->InterfaceID, &d.interfaceIndex, ifName, &d.interfaceAddress);
  d.interfaceID = answer->InterfaceID;
  d.interfaceName = ifName;
  d.instanceName = instanceText;
  d.serviceType = typeText;
  d.domain = domainText;
  d.flags = 0;

  // The callback may release the browser: nothing of it is read afterwards
  // until the list says it still exists.
  const uint32_t serial = browser->serial;
  browser->callback(browser->context, browser, kDNSStatusNoError, &event);

  // Each instance is resolved on the interface it was found on, so that two
  // stations of one name on two links are never mixed into one result.
  if (added && BrowserStillListed(browser, serial) && browser->serviceSearching &&
      (browser->searchFlags & kServiceBrowserFlag_AutoResolve))
    StartAutoResolve(m, browser, target, answer->InterfaceID, added == 2, true);
  PlatformUnlock(m);
}

void ServiceResolver_ResolveCallback(mDNS* m, ServiceInfoQuery* query) {
  PlatformLock(m);
  ServiceResolver* resolver = static_cast<ServiceResolver*>(query->Context);
  if (!ResolverListed(resolver)) {
    PlatformUnlock(m);
    return;
  }
  if (query->GaveUp) {
    // Nothing answers for the instance: an automatic resolve ends, and the
    // instance is resolved again only when it is found again. A client's own
    // resolver keeps asking until the client releases it.
    if (IsAutoResolver(resolver)) ServiceResolver_Release(resolver, 0);
    PlatformUnlock(m);
    return;
  }
  const ServiceInfo& info = resolver->info;
  char* flattened = nullptr;
  if (ServiceText_Flatten(info.TXTinfo, info.TXTlen, &flattened) != kDNSStatusNoError) flattened = nullptr;
  // Copies that outlive a release of the resolver inside the callback (a
  // relayed event reaches the browser's client, who may release the browser
  // and so this resolver while still reading the event).
  char nameText[kMaxClientText + 1], typeText[kMaxClientText + 1], domainText[kMaxClientText + 1];
  std::memcpy(nameText, resolver->name, sizeof(nameText));
  std::memcpy(typeText, resolver->type, sizeof(typeText));
  std::memcpy(domainText, resolver->domain, sizeof(domainText));
  // Off the stack: a text may be as long as a packet.
  uint8_t* rawText = static_cast<uint8_t*>(PlatformAllocate(info.TXTlen ? info.TXTlen : 1));
  // The flattened text is as long as the raw one says (a client reads it
  // whole, NUL bytes included), or both are empty.
  uint16_t rawLength = rawText && flattened ? info.TXTlen : 0;
  if (rawText) std::memcpy(rawText, info.TXTinfo, rawLength);
  CoreAddress addresses[2];
  ServiceAddress hostAddresses[2];
  const int addressCount = ServiceInfoHostAddresses(m, &resolver->query, addresses);
  for (int i = 0; i < addressCount; i++) ServiceAddress_FromMDNSAddress(&addresses[i], info.port, &hostAddresses[i]);
  char hostText[kMaxEscapedNameText];
  NameToText(&query->qAv4.qname, hostText, sizeof(hostText), '\\');
  char ifName[sizeof(NetworkInterfaceInfo::ifname)];

  ServiceEvent event;
  std::memset(&event, 0, sizeof(event));
  event.code = ResolverEvent_Resolved;
  ResolverResolvedEventData& d = event.data.resolve;
  d.instanceName = nameText;
  d.serviceType = typeText;
  d.domain = domainText;
  FillInterfaceFields(m, info.InterfaceID, &d.interfaceIndex, ifName, &d.interfaceAddress);
  d.interfaceID = info.InterfaceID;
  d.interfaceName = ifName;
  ServiceAddress_FromMDNSAddress(&info.ip, info.port, &d.host);
  d.flattenedText = flattened ? flattened : "";
  d.reserved = 0;
  d.rawText = rawText ? rawText : reinterpret_cast<const uint8_t*>("");
  d.rawTextLength = rawLength;
  d.hostName = hostText;
  d.hostAddresses = hostAddresses;
  d.hostAddressCount = static_cast<uint32_t>(addressCount);
  d.answering = query->Answering;

  bool releaseAfter = (resolver->flags & kServiceResolverFlag_ReleaseAfterResult) != 0;
  const bool firstResult = !resolver->resolved;
  resolver->resolved = true;
  if (query->Answering) resolver->answered = true;
  const uint32_t serial = resolver->serial;
  resolver->callback(resolver->context, resolver, kDNSStatusNoError, &event);
  if (releaseAfter && ResolverStillListed(resolver, serial)) ServiceResolver_Release(resolver, 0);
  // One pending resolve fewer: a waiting instance may start.
  if (firstResult) StartWaitingInstances();
  PlatformUnlock(m);
  PlatformFree(flattened);
  PlatformFree(rawText);
}

void ServiceLayer_RefreshInterfaces() {
  // Interface-bound registrations would be re-pointed here; the layer makes
  // none.
}

void ServiceLayer_MainCallback(mDNS*, StatusCode status) {
  if (status == kDNSStatusConfigChanged) ServiceLayer_RefreshInterfaces();
}

}  // namespace

StatusCode ServiceLayer_Initialize(uint32_t flags, uint32_t cacheEntries) {
  if (flags > 1) return kDNSStatusBadFlags;
  // A second set-up would wipe the running core under the platform thread.
  if (gServiceLayer.core) return kDNSStatusBadState;
  if (cacheEntries == 0) cacheEntries = kDefaultCacheEntries;
  if (gServiceLayer.cacheStorage) ServiceLayer_Finalize();
  if (static_cast<uint64_t>(cacheEntries) * sizeof(CacheEntity) > SIZE_MAX) return kDNSStatusNoMemory;
  void* block = PlatformAllocate(sizeof(CacheEntity) * cacheEntries);
  if (!block) {
    ServiceLayer_Finalize();
    return kDNSStatusNoMemory;
  }
  gServiceLayer.cacheStorage = static_cast<CacheEntity*>(block);
  gServiceLayer.cacheCount = cacheEntries;
  StatusCode status = mDNS_SetUpCore(&gCoreObject, nullptr, gServiceLayer.cacheStorage, cacheEntries,
                                     (flags & 1) != 0, ServiceLayer_MainCallback, nullptr);
  if (status == kDNSStatusNoError && gCoreObject.mDNSPlatformStatus != kDNSStatusNoError) {
    status = gCoreObject.mDNSPlatformStatus;
    // The platform came up but the core is unusable: stop the platform before
    // its cache storage is freed.
    mDNS_Close(&gCoreObject);
  }
  if (status != kDNSStatusNoError) {
    ServiceLayer_Finalize();
    return status;
  }
  gServiceLayer.core = &gCoreObject;
  return kDNSStatusNoError;
}

void ServiceLayer_Finalize() {
  if (mDNS* m = gServiceLayer.core) {
    PlatformLock(m);
    gServiceLayer.waitingCount = 0;
    while (gServiceLayer.browsers) ServiceBrowser_Release(gServiceLayer.browsers, 0);
    while (gServiceLayer.resolvers) ServiceResolver_Release(gServiceLayer.resolvers, 0);
    gServiceLayer.core = nullptr;
    PlatformUnlock(m);
    mDNS_Close(m);
  }
  PlatformFree(gServiceLayer.waiting);
  gServiceLayer.waiting = nullptr;
  gServiceLayer.waitingCount = 0;
  PlatformFree(gServiceLayer.cacheStorage);
  gServiceLayer.cacheStorage = nullptr;
  gServiceLayer.cacheCount = 0;
}

StatusCode ServiceBrowser_Create(uint32_t flags, ServiceEventCallback callback, void* context,
                                 ServiceBrowser** outRef) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  if (flags != 0) return kDNSStatusBadFlags;
  if (!callback) return kDNSStatusBadParam;
  ServiceBrowser* b = static_cast<ServiceBrowser*>(PlatformAllocate(sizeof(ServiceBrowser)));
  if (!b) return kDNSStatusNoMemory;
  std::memset(b, 0, sizeof(*b));
  b->serial = ++gServiceLayer.lastSerial;
  b->callback = callback;
  b->context = context;
  b->next = gServiceLayer.browsers;
  gServiceLayer.browsers = b;
  if (outRef) *outRef = b;
  return kDNSStatusNoError;
}

StatusCode ServiceBrowser_StartServiceSearch(ServiceBrowser* browser, uint32_t flags, const char* type,
                                             const char* domain) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  if (!BrowserListed(browser)) return kDNSStatusBadReference;
  if (flags != 0 && flags != kServiceBrowserFlag_AutoResolve) return kDNSStatusBadFlags;
  if (browser->serviceSearching) return kDNSStatusBadState;
  if (!type) return kDNSStatusBadParam;
  if (!domain || !domain[0] || domain[0] == '.') domain = "local.";
  char typeCopy[kMaxClientText + 1], domainCopy[kMaxClientText + 1];
  if (!CopyClientText(typeCopy, type) || !CopyClientText(domainCopy, domain)) return kDNSStatusBadParam;
  DomainName typeName, domainName;
  if (!NameFromDottedText(&typeName, typeCopy) || !NameFromDottedText(&domainName, domainCopy))
    return kDNSStatusBadParam;
  browser->searchFlags = flags;
  std::memcpy(browser->type, typeCopy, sizeof(typeCopy));
  std::memcpy(browser->domain, domainCopy, sizeof(domainCopy));
  StatusCode status = mDNS_BeginBrowse(gServiceLayer.core, &browser->serviceQuestion, &typeName, &domainName,
                                       mDNSInterface_Any, false, ServiceBrowser_QuestionCallback, browser);
  if (status == kDNSStatusNoError) browser->serviceSearching = true;
  return status;
}

StatusCode ServiceBrowser_StopServiceSearch(ServiceBrowser* browser, uint32_t flags) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  if (!BrowserListed(browser)) return kDNSStatusBadReference;
  if (flags != 0) return kDNSStatusBadFlags;
  if (!browser->serviceSearching) return kDNSStatusBadState;
  mDNS_StopQuery(gServiceLayer.core, &browser->serviceQuestion);
  DropWaitingFor(browser, nullptr, mDNSInterface_Any);
  browser->serviceSearching = false;
  ReleaseResolversOwnedBy(browser);
  return kDNSStatusNoError;
}

StatusCode ServiceBrowser_StopDomainSearch(ServiceBrowser* browser, uint32_t flags) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  if (!BrowserListed(browser)) return kDNSStatusBadReference;
  if (flags != 0) return kDNSStatusBadFlags;
  if (!browser->domainSearching) return kDNSStatusBadState;
  mDNS_StopQuery(gServiceLayer.core, &browser->domainQuestions[0]);
  mDNS_StopQuery(gServiceLayer.core, &browser->domainQuestions[1]);
  browser->domainSearching = false;
  return kDNSStatusNoError;
}

StatusCode ServiceBrowser_Release(ServiceBrowser* browser, uint32_t flags) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  if (!browser || !BrowserListed(browser)) return kDNSStatusBadReference;
  if (flags != 0) return kDNSStatusBadFlags;
  ServiceBrowser_StopDomainSearch(browser, 0);
  ServiceBrowser_StopServiceSearch(browser, 0);
  DropWaitingFor(browser, nullptr, mDNSInterface_Any);
  ReleaseResolversOwnedBy(browser);
  UnlinkBrowser(browser);
  DeliverReleased(browser->callback, browser->context, browser);
  PlatformFree(browser);
  return kDNSStatusNoError;
}

StatusCode ServiceResolver_Create(uint32_t flags, const char* name, const char* type, const char* domain,
                                  ServiceEventCallback callback, void* context, ServiceBrowser* owner,
                                  ServiceResolver** outRef) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  return CreateResolver(flags, name, type, domain, callback, context, owner, mDNSInterface_Any, outRef);
}

namespace {
StatusCode CreateResolver(uint32_t flags, const char* name, const char* type, const char* domain,
                          ServiceEventCallback callback, void* context, ServiceBrowser* owner,
                          mDNSInterfaceID interfaceID, ServiceResolver** outRef) {
  if (flags > 7) return kDNSStatusBadFlags;
  if (!name || !type || !domain || !callback) return kDNSStatusBadParam;
  // Without an owner or a release rule nobody could ever release it.
  if (!outRef && !owner &&
      !(flags & (kServiceResolverFlag_ReleaseAfterResult | kServiceResolverFlag_ReleaseWhenRemoved)))
    return kDNSStatusBadParam;
  if (owner && !BrowserListed(owner)) return kDNSStatusBadReference;
  DomainLabel label;
  DomainName typeName, domainName, fullName;
  if (std::strlen(name) > kMaxClientText || std::strlen(type) > kMaxClientText ||
      std::strlen(domain) > kMaxClientText)
    return kDNSStatusBadParam;
  if (!LabelFromText(&label, name) || !NameFromDottedText(&typeName, type) ||
      !NameFromDottedText(&domainName, domain) || !ConstructServiceName(&fullName, &label, &typeName, &domainName))
    return kDNSStatusBadParam;
  if (flags & kServiceResolverFlag_OnlyIfUnique) {
    for (ServiceResolver* r = gServiceLayer.resolvers; r; r = r->next)
      if (NamesEqual(&r->info.name, &fullName) && (!interfaceID || r->info.InterfaceID == interfaceID)) {
        if (outRef) *outRef = nullptr;
        return kDNSStatusNoError;
      }
  }
  ServiceResolver* r = static_cast<ServiceResolver*>(PlatformAllocate(sizeof(ServiceResolver)));
  if (!r) return kDNSStatusNoMemory;
  std::memset(r, 0, sizeof(*r));
  r->serial = ++gServiceLayer.lastSerial;
  r->flags = flags;
  r->callback = callback;
  r->context = context;
  r->owner = owner;
  r->created = LayerTime(gServiceLayer.core);
  r->info.name = fullName;
  r->info.InterfaceID = interfaceID;
  CopyClientText(r->name, name);
  CopyClientText(r->type, type);
  CopyClientText(r->domain, domain);
  r->next = gServiceLayer.resolvers;
  gServiceLayer.resolvers = r;
  r->resolving = true;
  StatusCode status =
      mDNS_BeginServiceResolve(gServiceLayer.core, &r->query, &r->info, ServiceResolver_ResolveCallback, r);
  if (status != kDNSStatusNoError) {
    UnlinkResolver(r);
    PlatformFree(r);
    return status;
  }
  if (outRef) *outRef = r;
  return kDNSStatusNoError;
}
}  // namespace

StatusCode ServiceResolver_Release(ServiceResolver* resolver, uint32_t flags) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  if (flags != 0) return kDNSStatusBadFlags;
  if (!resolver || !ResolverListed(resolver)) return kDNSStatusBadReference;
  UnlinkResolver(resolver);
  if (resolver->resolving) mDNS_EndServiceResolve(gServiceLayer.core, &resolver->query);
  resolver->resolving = false;
  const bool wasPending = IsPendingAutoResolver(resolver);
  DeliverReleased(resolver->callback, resolver->context, resolver);
  PlatformFree(resolver);
  if (wasPending) StartWaitingInstances();
  return kDNSStatusNoError;
}

StatusCode ServiceLayer_GetCounts(ServiceLayerCounts* out) {
  LayerLock lock;
  if (!lock.held()) return kDNSStatusNotInitialized;
  if (!out) return kDNSStatusBadParam;
  std::memset(out, 0, sizeof(*out));
  for (ServiceBrowser* b = gServiceLayer.browsers; b; b = b->next) out->browsers++;
  out->resolvers = CountResolvers([](const ServiceResolver*) { return true; });
  out->pendingResolvers = CountResolvers(IsPendingAutoResolver);
  out->waitingInstances = gServiceLayer.waitingCount;
  for (MulticastQuestion* q = gServiceLayer.core->Questions; q; q = q->next) out->questions++;
  out->cacheSlotsUsed = gServiceLayer.core->rrcache_totalused;
  return kDNSStatusNoError;
}

namespace {
// A string whose length runs past the end makes the whole record go out as
// its raw bytes.
bool TextStringsWellFormed(const uint8_t* txt, size_t length) {
  for (size_t i = 0; i < length;) {
    size_t n = txt[i];
    if (n > length - i - 1) return false;
    i += 1 + n;
  }
  return true;
}
}  // namespace

size_t ServiceText_FlattenedLength(const uint8_t* txt, size_t length) {
  if (!length) return 0;
  return TextStringsWellFormed(txt, length) ? length - 1 : length;
}

StatusCode ServiceText_Flatten(const uint8_t* txt, size_t length, char** outText) {
  char* text = static_cast<char*>(PlatformAllocate(length + 1));
  if (!text) return kDNSStatusNoMemory;
  if (!TextStringsWellFormed(txt, length)) {
    std::memcpy(text, txt, length);
    text[length] = 0;
  } else {
    size_t out = 0;
    for (size_t i = 0; i < length;) {
      size_t n = txt[i];
      std::memcpy(text + out, txt + i + 1, n);
      out += n;
      text[out++] = 0x01;
      i += 1 + n;
    }
    if (out) text[out - 1] = 0;
    else text[0] = 0;
  }
  *outText = text;
  return kDNSStatusNoError;
}

void ServiceAddress_FromMDNSAddress(const CoreAddress* address, uint16_t port, ServiceAddress* out) {
  std::memset(out, 0, sizeof(*out));
  if (address->type == kCoreAddrType_IPv4) {
    out->type = 4;
    std::memcpy(out->u.ipv4.addr, address->ip, 4);
    out->u.ipv4.port = port;
  } else if (address->type == kCoreAddrType_IPv6) {
    out->type = 6;
    std::memcpy(out->u.ipv6.addr, address->ip, 16);
    out->u.ipv6.port = port;
  }
}

StatusCode ServiceAddress_ToSockaddr(const ServiceAddress* address, uint32_t scopeID, void* buffer,
                                     size_t bufferSize, size_t* outLength) {
  if (!address) return kDNSStatusBadParam;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  if (address->type == 4) {
    // Winsock's IPv4 form: family, port, address, 8 bytes of zero.
    if (bufferSize < 16) return kDNSStatusBufferTooSmall;
    std::memset(out, 0, 16);
    uint16_t family = 2;
    std::memcpy(out, &family, 2);
    std::memcpy(out + 2, &address->u.ipv4.port, 2);
    std::memcpy(out + 4, address->u.ipv4.addr, 4);
    if (outLength) *outLength = 16;
    return kDNSStatusNoError;
  }
  if (address->type == 6) {
    // Family, port, flow information, address, scope id.
    if (bufferSize < 28) return kDNSStatusBufferTooSmall;
    std::memset(out, 0, 28);
    uint16_t family = 23;
    std::memcpy(out, &family, 2);
    std::memcpy(out + 2, &address->u.ipv6.port, 2);
    std::memcpy(out + 8, address->u.ipv6.addr, 16);
    std::memcpy(out + 24, &scopeID, 4);
    if (outLength) *outLength = 28;
    return kDNSStatusNoError;
  }
  return kDNSStatusBadParam;
}
