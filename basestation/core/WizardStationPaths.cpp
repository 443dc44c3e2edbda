// The wizard's read and write paths over a station's record.
#include "basestation/core/WizardStationPaths.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "basestation/core/TextConversion.h"
#include "basestation/core/WizardConverters.h"
#include "basestation/net/UnusedAddress.h"

namespace {

// Applies the model's capabilities; a station that reports no model code
// is taken as the oldest model, as the read shows it to the wizard, without
// changing the code the record carries.
StatusCode ApplyCapabilities(BaseStation& record) {
  if (record.syAP != 0) return record.ApplyModelCapabilities(1);
  record.syAP = 1;
  StatusCode err = record.ApplyModelCapabilities(1);
  record.syAP = 0;
  return err;
}

// Reads the station into `read` and makes `edited` a copy of it with the
// model's capabilities: what every write path starts from.
StatusCode ReadForWrite(WizardStationOperations& ops, const CBaseStation& station, BaseStation& read,
                        BaseStation& edited) {
  StatusCode err = SetRecordIdentity(&station, read);
  if (err != kNoErr) return err;
  if ((err = ops.ReadStation(&read)) != kNoErr) return err;
  try {
    edited = read;
  } catch (StatusCode status) {
    return status;
  } catch (const std::bad_alloc&) {
    return kWinNotEnoughMemory;
  }
  return ApplyCapabilities(edited);
}

// Prepares and writes the edited record, then reports what changed against
// the record read before. Only the write decides the result.
StatusCode WriteAndReport(WizardStationOperations& ops, const CBaseStation& station, BaseStation& edited,
                          const BaseStation& read) {
  // The capability word and list that the model added to are the library's
  // view of the station, not settings: the station gets back what it
  // reported.
  try {
    edited.fe01 = read.fe01;
    edited.feat = read.feat;
  } catch (const std::bad_alloc&) {
    return kWinNotEnoughMemory;
  }
  StatusCode err = edited.PrepareForWrite();
  if (err != kNoErr) return err;
  if ((err = ops.WriteStation(&edited)) != kNoErr) return err;
  std::vector<uint8_t> report;
  StatusCode reportErr = edited.BuildChangeReport(report, &read);
  if (reportErr == kNoErr) {
    ops.SaveSnapshot(station, report);
  } else {
    ops.NoteAfterWrite("change report", reportErr);
  }
  return kNoErr;
}

uint32_t HostOrder(uint32_t networkOrder) {
  uint8_t b[4];
  std::memcpy(b, &networkOrder, 4);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// A mask of contiguous leading ones that leaves room for at least two hosts.
bool UsableMask(uint32_t mask) {
  const uint32_t hosts = ~mask;
  return mask != 0 && (hosts & (hosts + 1)) == 0 && hosts >= 3;
}

bool IsHostOf(uint32_t address, uint32_t network, uint32_t mask) {
  if (!UsableMask(mask) || (address & mask) != (network & mask)) return false;
  const uint32_t host = address & ~mask;
  return host != 0 && host != ~mask;
}

// A list entry: the MAC and the peer's name, cut to the field without
// splitting a character.
MacListEntry PeerEntry(const uint8_t mac[6], const std::string& name) {
  MacListEntry entry;
  std::memset(&entry, 0, sizeof entry);
  std::memcpy(entry.mac, mac, 6);
  size_t n = std::min(name.size(), sizeof entry.text - 1);
  if (n < name.size()) {
    while (n > 0 && (uint8_t(name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(entry.text, name.data(), n);
  return entry;
}

// The LAN side in front of the DHCP range, unless the range leaves no host
// address there; then the station keeps the LAN address it has.
void SetLanAddress(BaseStation& record) {
  const uint32_t lan = LanAddressBelowPool(record);
  if (lan == 0) return;
  record.laIP = lan;
  record.laSM = record.dhSN;
}

}  // namespace

uint32_t LanAddressBelowPool(const BaseStation& record) {
  const uint32_t candidate = record.dhBg - 1;
  if (record.dhBg == 0 || !IsHostOf(candidate, record.dhBg, record.dhSN)) return 0;
  return candidate;
}

bool PickRemoteAddress(const BaseStation& master, uint32_t* outAddress) {
  const uint32_t mask = master.dhSN;
  if (!outAddress || !IsHostOf(master.dhBg, master.dhBg, mask)) return false;
  const uint32_t network = master.dhBg & mask;
  const uint32_t first = network + 1;
  const uint32_t last = (network | ~mask) - 1;
  uint32_t poolLow = std::min(master.dhBg, master.dhEn);
  uint32_t poolHigh = std::max(master.dhBg, master.dhEn);
  if (!IsHostOf(master.dhEn, network, mask)) poolLow = poolHigh = master.dhBg;
  // The master keeps its own LAN address; the remote must not take it.
  uint32_t masterLan = LanAddressBelowPool(master);
  if (masterLan == 0) masterLan = master.laIP;

  // Address runs of the subnet outside the pool, the one above it first
  // (the one below usually holds little more than the master). Each run is
  // cut to the addresses nearest the pool: every probe of a free address
  // waits for its time-out, and a few hundred candidates are plenty.
  const uint32_t kMaxRun = 254;
  struct Run {
    uint32_t low, high;
  };
  std::vector<Run> runs;
  if (poolHigh < last) runs.push_back({poolHigh + 1, std::min(last, poolHigh + kMaxRun)});
  if (poolLow > first) runs.push_back({poolLow - 1 - std::min(poolLow - 1 - first, kMaxRun - 1), poolLow - 1});
  for (const Run& run : runs) {
    std::vector<Run> parts;
    if (masterLan >= run.low && masterLan <= run.high) {
      if (masterLan > run.low) parts.push_back({run.low, masterLan - 1});
      if (masterLan < run.high) parts.push_back({masterLan + 1, run.high});
    } else {
      parts.push_back(run);
    }
    for (const Run& part : parts) {
      const uint32_t picked = PickUnusedAddress(part.low, part.high);
      if (picked != 0) {
        *outAddress = HostOrder(picked);
        return true;
      }
    }
  }
  return false;
}

StatusCode UpdateMacList(std::vector<MacListEntry>* list, const MacListEntry& entry, bool front) {
  if (!list) return kWinInvalidParameter;
  auto found = std::find_if(list->begin(), list->end(), [&](const MacListEntry& e) {
    return std::memcmp(e.mac, entry.mac, 6) == 0;
  });
  try {
    if (!front) {
      if (found != list->end()) {
        *found = entry;
      } else {
        list->push_back(entry);
      }
    } else if (found != list->end()) {
      std::rotate(list->begin(), found, found + 1);
      list->front() = entry;
    } else {
      // The peers already listed stay: the new one goes before them.
      list->insert(list->begin(), entry);
    }
  } catch (const std::bad_alloc&) {
    return kWinNotEnoughMemory;
  }
  return kNoErr;
}

StatusCode ReadWizardStation(WizardStationOperations& ops, CBaseStation* station) {
  if (!station) return kWinInvalidParameter;
  if (station->m_isDummy) return kNoErr;
  BaseStation record;
  StatusCode err = SetRecordIdentity(station, record);
  if (err != kNoErr) return err;
  if ((err = ops.ReadStation(&record)) != kNoErr) return err;
  if (record.syAP == 0) record.syAP = 1;
  if ((err = record.ApplyModelCapabilities(1)) != kNoErr) return err;
  if ((err = ConvertRecordToCBaseStation(station, record)) != kNoErr) return err;
  station->m_newPassword = station->m_accessPassword;
  return kNoErr;
}

StatusCode WriteWizardNewConfiguration(WizardStationOperations& ops, CBaseStation* station) {
  if (!station) return kWinInvalidParameter;
  if (station->m_isDummy) return kNoErr;
  BaseStation read, edited;
  StatusCode err = ReadForWrite(ops, *station, read, edited);
  if (err == kNoErr) err = ConvertCBaseStationToRecord(station, edited);
  if (err != kNoErr) return err;
  if (!station->m_clientMode) {
    edited.raSt = 0;
    if (!station->m_wdsMain) {
      edited.raCA = 1;
      edited.wdFl = 0;
      edited.wdLs.clear();
    }
    const uint8_t serving = station->m_bridging ? 0 : 1;
    edited.raDS = serving;
    edited.raNA = serving;
    SetLanAddress(edited);
  }
  return WriteAndReport(ops, *station, edited, read);
}

StatusCode WriteWizardJoinConfiguration(WizardStationOperations& ops, CBaseStation* station) {
  if (!station || !station->m_clientMode || station->m_wdsRemote) return kWinInvalidParameter;
  if (station->m_isDummy) return kNoErr;
  BaseStation read, edited;
  StatusCode err = ReadForWrite(ops, *station, read, edited);
  if (err != kNoErr) return err;
  if (!edited.HasCapability(FourCC("BSTA"))) return kWinNotSupported;
  edited.raSt = 1;
  edited.raCA = 1;
  if ((err = ApplyStationNameAndPassword(*station, edited)) != kNoErr) return err;
  if ((err = ApplyWirelessSettings(*station, edited)) != kNoErr) return err;
  edited.waIn = kWanInterfaceEthernet;
  edited.waCV = kWanConfigDhcpValue;
  edited.raDS = 0;
  edited.raNA = 0;
  edited.wdFl = 0;
  edited.wdLs.clear();
  edited.raFl &= ~1u;
  edited.raF2 &= ~1u;
  return WriteAndReport(ops, *station, edited, read);
}

StatusCode WriteWizardMasterConfiguration(WizardStationOperations& ops, CBaseStation* master,
                                          const CBaseStation* remote, BaseStation** outMasterInfo) {
  if (!outMasterInfo) return kWinInvalidParameter;
  *outMasterInfo = nullptr;
  if (!master || !remote) return kWinInvalidParameter;
  if (master->m_isDummy) return kNoErr;
  master->m_newName = master->m_name;
  BaseStation read, edited;
  StatusCode err = ReadForWrite(ops, *master, read, edited);
  if (err == kNoErr) err = ConvertCBaseStationToRecord(master, edited);
  if (err != kNoErr) return err;

  std::string remoteName;
  if ((err = CStringToUtf8(remote->m_newName.empty() ? remote->m_name : remote->m_newName, remoteName)) != kNoErr) {
    return err;
  }
  const MacListEntry peer = PeerEntry(remote->m_macAddress, remoteName);
  const bool listed = std::any_of(edited.wdLs.begin(), edited.wdLs.end(), [&](const MacListEntry& e) {
    return std::memcmp(e.mac, peer.mac, 6) == 0;
  });
  if (!listed && edited.wdLs.size() >= kMaxWdsPeers) return kRangeErr;
  edited.raCA = 0;
  // Main; a station that is itself a remote becomes a relay.
  edited.wdFl |= 1;
  if ((err = UpdateMacList(&edited.wdLs, peer, false)) != kNoErr) return err;
  edited.raSt = 0;
  edited.raDS = 1;
  edited.raNA = 1;
  SetLanAddress(edited);

  // Made before the write, so that a copy that cannot be made stops the
  // path while the station is still as it was.
  std::unique_ptr<BaseStation> info(new (std::nothrow) BaseStation());
  if (!info) return kWinNotEnoughMemory;
  try {
    *info = read;
  } catch (StatusCode status) {
    return status;
  } catch (const std::bad_alloc&) {
    return kWinNotEnoughMemory;
  }
  if ((err = WriteAndReport(ops, *master, edited, read)) != kNoErr) return err;
  *outMasterInfo = info.release();
  return kNoErr;
}

StatusCode WriteWizardRemoteConfiguration(WizardStationOperations& ops, CBaseStation* remote,
                                          const BaseStation* masterInfo) {
  if (!remote || !masterInfo) return kWinInvalidParameter;
  if (remote->m_isDummy) return kNoErr;
  const BaseStation& m = *masterInfo;
  uint32_t address = 0;
  if (!PickRemoteAddress(m, &address)) return kNotFoundErr;

  BaseStation read, edited;
  StatusCode err = ReadForWrite(ops, *remote, read, edited);
  if (err == kNoErr) err = ApplyStationNameAndPassword(*remote, edited);
  if (err != kNoErr) return err;
  edited.raCh = m.raCh;
  edited.SetWepKey(m.raWE, m.raWM);
  edited.raCr = m.raCr;
  edited.raNm = m.raNm;
  edited.raCA = 0;
  uint8_t masterMac[6];
  RadioMacOf(m, masterMac);
  if ((err = UpdateMacList(&edited.wdLs, PeerEntry(masterMac, m.syNm), true)) != kNoErr) return err;
  // Remote, keeping whether it lets wireless clients in.
  edited.wdFl = (edited.wdFl & 4u) | 2u;
  edited.raDS = 0;
  edited.raNA = 0;
  // The remote reaches the network over the WDS link, not as a client of
  // another network, and its address is a manual one on the Ethernet side.
  edited.raSt = 0;
  edited.waIn = kWanInterfaceEthernet;
  edited.waCV = kWanConfigManualValue;
  uint32_t masterLan = LanAddressBelowPool(m);
  if (masterLan == 0) masterLan = m.laIP;
  edited.waIP = address;
  edited.waSM = m.dhSN;
  edited.waRA = masterLan;
  edited.waD1 = m.waD1 != 0 ? m.waD1 : masterLan;
  edited.waD2 = m.waD1 != 0 ? m.waD2 : 0;
  return WriteAndReport(ops, *remote, edited, read);
}

StatusCode RollbackWizardMasterConfiguration(WizardStationOperations& ops, CBaseStation* master,
                                             const BaseStation* masterInfo) {
  if (!master || !masterInfo) return kWinInvalidParameter;
  if (master->m_isDummy) return kNoErr;
  BaseStation current;
  StatusCode err = SetRecordIdentity(master, current);
  if (err != kNoErr) return err;
  if ((err = ops.ReadStation(&current)) != kNoErr) return err;
  BaseStation saved;
  try {
    saved = *masterInfo;
  } catch (StatusCode status) {
    return status;
  } catch (const std::bad_alloc&) {
    return kWinNotEnoughMemory;
  }
  // Addressed as the station is now: the saved record keeps the addresses
  // it was read with, the password is the one the wizard uses.
  saved.m_accessPassword = current.m_accessPassword;
  if ((err = ops.WriteStation(&saved)) != kNoErr) return err;
  std::vector<uint8_t> report;
  StatusCode reportErr = saved.BuildChangeReport(report, &current);
  if (reportErr == kNoErr) {
    ops.SaveSnapshot(*master, report);
  } else {
    ops.NoteAfterWrite("change report", reportErr);
  }
  return kNoErr;
}
