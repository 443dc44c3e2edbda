#pragma once
// The platform layer's list of usable addresses, one InterfaceRecord each,
// and their registration with the core. Several addresses of one adapter
// (same index) share one InterfaceID: the address of the first present
// record of that index, its primary, which also owns the adapter's multicast
// sockets. The sockets themselves are the platform's; it reaches them through
// InterfaceSockets.
//
// A network change runs, under the core's lock: MarkInterfacesAbsent,
// RefreshInterfaceRecords (from a new enumeration), ClearInterfaceList,
// BuildInterfaceList. Records live until absent for 60 seconds with nothing
// cached on their InterfaceID.
#include <cstdint>
#include <string>

#include "mdns/core/Core.h"
#include "mdns/core/PlatformRules.h"

enum : uint8_t {
  kInterfaceAbsent = 0,
  kInterfacePresent = 1,
  kInterfacePresentChanged = 2,  // present, with a changed multicast flag
};

struct InterfaceRecord {
  NetworkInterfaceInfo ifinfo;  // the core's view; InterfaceID 0 while not registered
  InterfaceRecord* next = nullptr;
  uint8_t state = kInterfaceAbsent;
  uint32_t lastSeen = 0;        // UTC seconds
  uint32_t index = 0;
  uint32_t ipv4Index = 0;
  int32_t family = 0;           // kFamilyIPv4 or kFamilyIPv6
  void* sockets = nullptr;      // the platform's socket set, opaque here
  std::string friendly;

  InterfaceRecord() : ifinfo() {}
};

// What the list needs of the platform's sockets.
class InterfaceSockets {
 public:
  virtual ~InterfaceSockets() = default;
  // Whether the primary already has its multicast socket of this family.
  virtual bool HasSocket(const InterfaceRecord* primary, int32_t family) = 0;
  // Opens the primary's multicast socket of record's family, joined on
  // record's address; a failure leaves the primary without one.
  virtual void OpenSocket(InterfaceRecord* primary, const InterfaceRecord* record) = 0;
  virtual void CloseSockets(InterfaceRecord* record) = 0;
};

// Every present record becomes absent, last seen now.
void MarkInterfacesAbsent(InterfaceRecord* list, uint32_t now);

// Adds the selected entries (marking known ones present again) and sets each
// present record's multicast flag: IPv4 always, IPv6 only on an adapter
// without a routable IPv4 address. False when a record could not be made.
bool RefreshInterfaceRecords(mDNS* m, InterfaceRecord** list, const InterfaceSelection& selection, uint32_t now);

// The first present record with this index, or null.
InterfaceRecord* PrimaryInterfaceRecord(InterfaceRecord* list, uint32_t index);

// Registers every present record not yet registered under its primary, with
// the flap delay, and opens the primary's sockets. Returns how many routable
// IPv4 records it registered.
int BuildInterfaceList(mDNS* m, InterfaceRecord* list, uint32_t now, InterfaceSockets* sockets);

// Deregisters records that are absent, changed or no longer under their
// primary; closes every socket; frees absent records that have run out their
// time (all of them when all is set). Returns how many routable IPv4 records
// it deregistered.
int ClearInterfaceList(mDNS* m, InterfaceRecord** list, uint32_t now, bool all, InterfaceSockets* sockets);

// Stores labels that changed in the platform's copies and the core. True
// when the host label changed, so the host's name is to be set again.
bool StoreHostLabels(mDNS* m, DomainLabel* descriptionCopy, DomainLabel* labelCopy, const HostLabels& labels);
