#pragma once
// The setup wizard's reads and writes, apart from how an operation reaches
// the station: each write reads the station, copies the record, applies the
// wizard's station object and the path's own settings to the copy, prepares
// and writes it, and leaves a change report behind. CBaseStationAccess
// runs these over the operation runner; tests run them over a direct
// session, in both builds.
#include <cstdint>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/CBaseStation.h"
#include "common/StatusCode.h"

// How the paths reach a station and where their reports go.
class WizardStationOperations {
 public:
  virtual ~WizardStationOperations() {}
  // Reads every requested property of the station the record addresses.
  virtual StatusCode ReadStation(BaseStation* record) = 0;
  // Writes the record; the station stores it and restarts.
  virtual StatusCode WriteStation(BaseStation* record) = 0;
  // The change report of a successful write, for the snapshot file.
  virtual void SaveSnapshot(const CBaseStation& station, const std::vector<uint8_t>& report) = 0;
  // A step after a successful write failed. The write stands and its
  // status is the path's result, so that the wizard goes on to remember
  // the password and reconnect; this only tells.
  virtual void NoteAfterWrite(const char* step, StatusCode status) = 0;
};

// A WDS list holds at most this many peers.
enum : size_t { kMaxWdsPeers = 4 };

// Read (model 0 read as model 1), capabilities, conversion; the object's
// new password := its access password.
StatusCode ReadWizardStation(WizardStationOperations& ops, CBaseStation* station);

// A new configuration: unless the station is in client mode, its own
// network (raSt 0), and unless it is a WDS main station, automatic channel
// and no WDS; DHCP and NAT unless bridging; the LAN address just below the
// DHCP range.
StatusCode WriteWizardNewConfiguration(WizardStationOperations& ops, CBaseStation* station);

// The station joins another network as a wireless client. 87 for an object
// not in client mode or a WDS remote; 50 (and nothing written) for a station
// without the client capability (BSTA).
StatusCode WriteWizardJoinConfiguration(WizardStationOperations& ops, CBaseStation* station);

// The main station of an extended network, with the remote's radio MAC in
// its WDS list. On success *outMasterInfo is a copy of the record as read
// before the write (for WriteWizardRemoteConfiguration and the rollback;
// free it with delete); on failure it is null. kRangeErr when the WDS list
// is full.
StatusCode WriteWizardMasterConfiguration(WizardStationOperations& ops, CBaseStation* master,
                                          const CBaseStation* remote, BaseStation** outMasterInfo);

// The remote of an extended network: the master's network name, channel,
// mode and key, the master's radio MAC first in its WDS list, bridging, and
// a manual address in the master's subnet outside its DHCP pool that no
// host claims. kNotFoundErr (and nothing written) when no address is known
// to be free: a probe that cannot run does not count as free.
StatusCode WriteWizardRemoteConfiguration(WizardStationOperations& ops, CBaseStation* remote,
                                          const BaseStation* masterInfo);

// Writes the master's record as it was read before the master write.
StatusCode RollbackWizardMasterConfiguration(WizardStationOperations& ops, CBaseStation* master,
                                             const BaseStation* masterInfo);

// Puts an entry into a WDS (or access) list by its MAC. With front set the
// entry ends up first: a listed entry is moved there and replaced, a new one
// is inserted before the others. Without it a listed entry is replaced and
// a new one appended. 87 for a null list, 8 when memory runs out.
StatusCode UpdateMacList(std::vector<MacListEntry>* list, const MacListEntry& entry, bool front);

// The LAN address just below the DHCP range (dhBg - 1), or 0 when that is
// not a host address of the range's subnet (dhSN): a range that starts at
// the subnet's first host would otherwise make the station take the network
// address.
uint32_t LanAddressBelowPool(const BaseStation& record);

// A host-order address for the remote, inside the master's DHCP subnet and
// outside its pool, that got no ARP reply (PickUnusedAddress, whose probe
// tests replace). False when none did.
bool PickRemoteAddress(const BaseStation& master, uint32_t* outAddress);
