#pragma once
// The DNS-SD client layer: the only way the programs use multicast DNS. It
// owns the process's one core object and hands out browsers and resolvers.
//
// Every event reaches its client on the platform thread with the platform
// lock held. The lock is re-entrant, so a callback may create or release
// browsers and resolvers (its own included). Text pointers in an event are
// valid only until the callback returns: a client that needs a text later
// copies it.
#include <cstddef>
#include <cstdint>

#include "mdns/core/Core.h"

struct ServiceBrowser;
struct ServiceResolver;

// Event codes.
enum : uint32_t {
  ServiceEvent_Released = 1,
  BrowserEvent_DomainAdded = 10,
  BrowserEvent_OtherDomainAdded = 11,
  BrowserEvent_DomainRemoved = 12,
  BrowserEvent_InstanceAdded = 20,
  BrowserEvent_InstanceRemoved = 21,
  BrowserEvent_InstanceResolved = 30,
  ResolverEvent_Resolved = 10,
};

// Resolver creation flags.
enum : uint32_t {
  kServiceResolverFlag_ReleaseAfterResult = 1,
  kServiceResolverFlag_OnlyIfUnique = 2,
  kServiceResolverFlag_ReleaseWhenRemoved = 4,
};
// Search flag: resolve every instance found.
constexpr uint32_t kServiceBrowserFlag_AutoResolve = 2;

// The interface index reported for the local-only interface.
constexpr uint32_t kServiceInterfaceIndexLocalOnly = 0xFFFFFFFF;

// Ports are in network byte order.
struct ServiceAddress {
  uint32_t type;  // 4 IPv4, 6 IPv6, 0 none
  union {
    struct {
      uint8_t addr[4];
      uint16_t port;
    } ipv4;
    struct {
      uint8_t addr[16];
      uint16_t port;
    } ipv6;
  } u;
};

// Events 20 and 21 (and the domain events 10 to 12, where instanceName holds
// the domain and serviceType is NULL).
struct BrowserInstanceEventData {
  uint32_t interfaceIndex;
  mDNSInterfaceID interfaceID;
  const char* interfaceName;
  ServiceAddress interfaceAddress;
  const char* instanceName;  // the label's bytes, unescaped
  const char* serviceType;   // escaped
  const char* domain;        // escaped
  uint32_t flags;
};

// Resolver event 10.
struct ResolverResolvedEventData {
  const char* instanceName;
  const char* serviceType;
  const char* domain;
  uint32_t interfaceIndex;
  mDNSInterfaceID interfaceID;
  const char* interfaceName;
  ServiceAddress interfaceAddress;
  ServiceAddress host;         // host address with the service port
  const char* flattenedText;   // strings joined by 0x01, "" when empty
  uint32_t reserved;
  const void* rawText;
  uint32_t rawTextLength;
  const char* hostName;        // the SRV target, escaped
  // The host's current addresses, one of each family, with the service
  // port; `host` is the first. A withdrawn address is reported by an event
  // that no longer lists it.
  const ServiceAddress* hostAddresses;
  uint32_t hostAddressCount;
  // 1 when the host was heard again after its first word (it answered our
  // question or repeated itself), 0 while all we have is one packet: what
  // tells a running station from a one-shot advertisement. A station first
  // reported with 0 is reported again with 1 once it answers.
  uint32_t answering;
};

struct ServiceEvent {
  uint32_t code;
  union {
    BrowserInstanceEventData browse;            // 10, 11, 12, 20, 21 from a browser
    const ResolverResolvedEventData* resolved;  // 30 from a browser
    ResolverResolvedEventData resolve;          // 10 from a resolver
  } data;
};

// object is the browser or resolver the event belongs to; status is always 0;
// the result is ignored.
typedef StatusCode (*ServiceEventCallback)(void* context, void* object, StatusCode status,
                                           const ServiceEvent* event);

struct ServiceBrowser {
  ServiceBrowser* next;
  uint32_t serial;  // tells a live object from a new one at a freed address
  ServiceEventCallback callback;
  void* context;
  bool domainSearching;
  MulticastQuestion domainQuestions[2];
  bool serviceSearching;
  MulticastQuestion serviceQuestion;
  uint32_t searchFlags;
  char domain[256];
  char type[256];
};

struct ServiceResolver {
  ServiceResolver* next;
  uint32_t serial;
  uint32_t flags;
  ServiceEventCallback callback;
  void* context;
  ServiceBrowser* owner;
  ServiceInfoQuery query;
  ServiceInfo info;
  bool resolving;
  bool resolved;     // delivered a result
  bool answered;     // delivered one from a host that answers
  int32_t created;   // core time
  char name[256];
  char type[256];
  char domain[256];
};

// An instance a browser found while too many of its resolves were still
// pending: it is resolved when one of them ends.
struct ServiceInstanceWaiting {
  ServiceBrowser* browser;
  uint32_t browserSerial;
  mDNSInterfaceID interfaceID;
  bool uncached;
  DomainName name;
};

// Anyone on the link can announce any number of names, and a name that
// never resolves would otherwise keep its questions going: a browser's
// automatic resolves are bounded, the pending ones more tightly, and the
// instances that wait for one too (the newest are served first, the oldest
// dropped).
constexpr uint32_t kMaxAutoResolvers = 128;
constexpr uint32_t kMaxPendingAutoResolvers = 32;
constexpr uint32_t kMaxWaitingInstances = 256;
// A pending resolve with no answer at all after this long makes way for a
// new instance (and waits for another turn): a station answers its first
// question well within it.
constexpr int32_t kPendingResolvePatience = 500;
// Nor may one that heard something but never completes (its host's answers
// keep contradicting each other) hold its place for longer than this.
constexpr int32_t kPendingResolveLimit = 5000;
// A new instance that comes after a pause this long (a station starting, not
// one more name of a flood) does not wait for the patience to run out.
constexpr int32_t kNewInstancePause = 250;

struct ServiceLayer {
  mDNS* core;  // set exactly while the layer is initialised
  CacheEntity* cacheStorage;
  uint32_t cacheCount;
  ServiceBrowser* browsers;
  ServiceResolver* resolvers;
  uint32_t lastSerial;
  ServiceInstanceWaiting* waiting;  // kMaxWaitingInstances, oldest first
  uint32_t waitingCount;
  bool startingWaiting;
  bool instanceSeen;
  int32_t lastInstanceSeen;  // when a browser last reported a new instance
};

// What the layer and its core hold, for tests and benchmarks.
struct ServiceLayerCounts {
  uint32_t browsers;
  uint32_t resolvers;
  uint32_t pendingResolvers;
  uint32_t waitingInstances;
  uint32_t questions;
  uint32_t cacheSlotsUsed;
};
StatusCode ServiceLayer_GetCounts(ServiceLayerCounts* out);

// Process-wide state; the platform thread reaches the core through it.
extern ServiceLayer gServiceLayer;

// flags: 0, or 1 to advertise the local addresses. 0 entries means 64.
StatusCode ServiceLayer_Initialize(uint32_t flags, uint32_t cacheEntries);
void ServiceLayer_Finalize();

StatusCode ServiceBrowser_Create(uint32_t flags, ServiceEventCallback callback, void* context,
                                 ServiceBrowser** outRef);
StatusCode ServiceBrowser_StartServiceSearch(ServiceBrowser* browser, uint32_t flags, const char* type,
                                             const char* domain);
StatusCode ServiceBrowser_StopServiceSearch(ServiceBrowser* browser, uint32_t flags);
StatusCode ServiceBrowser_StopDomainSearch(ServiceBrowser* browser, uint32_t flags);
StatusCode ServiceBrowser_Release(ServiceBrowser* browser, uint32_t flags);

StatusCode ServiceResolver_Create(uint32_t flags, const char* name, const char* type, const char* domain,
                                  ServiceEventCallback callback, void* context, ServiceBrowser* owner,
                                  ServiceResolver** outRef);
StatusCode ServiceResolver_Release(ServiceResolver* resolver, uint32_t flags);

// Writes a Winsock socket address (family 2 or 23) into buffer; takes no lock.
StatusCode ServiceAddress_ToSockaddr(const ServiceAddress* address, uint32_t scopeID, void* buffer,
                                     size_t bufferSize, size_t* outLength);

// Internal, exposed for tests.
StatusCode ServiceText_Flatten(const uint8_t* txt, size_t length, char** outText);
// The length of ServiceText_Flatten's text without its terminator: a text
// may hold NUL bytes of its own.
size_t ServiceText_FlattenedLength(const uint8_t* txt, size_t length);
void ServiceAddress_FromMDNSAddress(const CoreAddress* address, uint16_t port, ServiceAddress* out);
