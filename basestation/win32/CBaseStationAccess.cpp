// The wizard's facade: its paths run over the operation runner.
#include "basestation/win32/CBaseStationAccess.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "basestation/core/BaseStationDetector.h"
#include "basestation/core/TextConversion.h"
#include "basestation/core/WizardConverters.h"
#include "basestation/core/WizardStationPaths.h"
#include "basestation/win32/BaseStationManager.h"
#include "basestation/win32/SnapshotFile.h"

namespace {

typedef ULONG(WINAPI* GetAdaptersAddressesProc)(ULONG family, ULONG flags, PVOID reserved,
                                                PIP_ADAPTER_ADDRESSES addresses, PULONG size);

// The adapter name (its GUID text) of each interface index, which is how
// the wireless layer names the PC's wireless interface. Looked up at run
// time, as the multicast-DNS layer does, for systems that lack it.
class InterfaceNames {
 public:
  // Index 0 stands for no interface and gives an empty name without reading the adapter list. Any
  // other index loads the list on first use, then takes the first entry with that index. An index
  // not in the list also gives an empty name.
  std::u16string NameOf(uint32_t index) {
    if (index == 0) return std::u16string();
    if (!m_loaded) Load();
    for (const auto& entry : m_names)
      if (entry.first == index) return entry.second;
    return std::u16string();
  }

 private:
  void Load() {
    // Set before anything can fail, so a failed load is never retried: later lookups search an
    // empty list and return empty names.
    m_loaded = true;
    HMODULE module = GetModuleHandleW(L"iphlpapi.dll");
    if (!module) module = LoadLibraryW(L"iphlpapi.dll");
    if (!module) return;
    auto get = reinterpret_cast<GetAdaptersAddressesProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetAdaptersAddresses")));
    if (!get) return;
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    // When the buffer is too small, GetAdaptersAddresses writes the size it needs into size, so
    // the next attempt allocates that much. For example, a first call that reports 20000 bytes is
    // retried with a 20000-byte buffer. Three attempts allow for adapters appearing between calls.
    ULONG size = 16384;
    std::unique_ptr<uint8_t[]> buffer;
    ULONG err = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 3 && err == ERROR_BUFFER_OVERFLOW; ++attempt) {
      // A failed allocation leaves the list empty instead of throwing.
      buffer.reset(new (std::nothrow) uint8_t[size]);
      if (!buffer) return;
      err = get(AF_UNSPEC, flags, nullptr, reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.get()), &size);
    }
    // Any other error, or a buffer still too small after three attempts, leaves every name
    // unknown.
    if (err != ERROR_SUCCESS) return;
    for (auto a = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.get()); a; a = a->Next) {
      if (!a->AdapterName) continue;
      std::u16string name = Utf8ToUtf16(a->AdapterName, std::strlen(a->AdapterName));
      // An adapter can carry both an IPv4 and an IPv6 index, and both map to the same name. Zero
      // indexes are skipped, just as NameOf treats 0 as no interface, and an index equal to the
      // IPv4 one is not added twice.
      if (a->IfIndex != 0) m_names.emplace_back(a->IfIndex, name);
      if (a->Ipv6IfIndex != 0 && a->Ipv6IfIndex != a->IfIndex) m_names.emplace_back(a->Ipv6IfIndex, name);
    }
  }

  bool m_loaded = false;
  std::vector<std::pair<uint32_t, std::u16string>> m_names;
};

}  // namespace

// Gives the wizard path functions their station operations for one call: reads and writes go
// through the runner, while snapshots and after-write notes go to this object's virtual
// SaveSnapshot and Log. It keeps only a reference, so it must not outlive the call.
class CBaseStationAccess::RunnerOperations : public WizardStationOperations {
 public:
  explicit RunnerOperations(CBaseStationAccess& access) : m_access(access) {}
  StatusCode ReadStation(BaseStation* record) override {
    return m_access.m_runner->BaseStationReadConfiguration(record);
  }
  StatusCode WriteStation(BaseStation* record) override {
    return m_access.m_runner->BaseStationWriteConfiguration(record);
  }
  void SaveSnapshot(const CBaseStation& station, const std::vector<uint8_t>& report) override {
    m_access.SaveSnapshot(station, report);
  }
  void NoteAfterWrite(const char* step, StatusCode status) override {
    // snprintf cuts a longer line short to fit the 160 bytes, terminator included.
    char line[160];
    std::snprintf(line, sizeof line,
                  "CBaseStationAccess: the configuration was written, but its %s failed with %ld", step,
                  long(status));
    m_access.Log(line);
  }

 private:
  CBaseStationAccess& m_access;
};

// Allocated without throwing, so either pointer may be null. Ready turns a null runner into 8, and
// detection copes with a null detector by returning an empty list.
CBaseStationAccess::CBaseStationAccess()
    : m_runner(new (std::nothrow) BaseStationManager()), m_detector(new (std::nothrow) CBaseStationDetector()) {}

CBaseStationAccess::~CBaseStationAccess() {
  delete m_detector;
  delete m_runner;
}

void CBaseStationAccess::SaveSnapshot(const CBaseStation& station, const std::vector<uint8_t>& report) {
  SaveConfigurationSnapshot(station.m_newName, station.m_macAddress, report);
}

void CBaseStationAccess::Log(const char* line) {
  if (m_logSink) m_logSink(line);
}

StatusCode CBaseStationAccess::StartBaseStationsDetection() { return ::StartBaseStationsDetection(m_detector); }

StatusCode CBaseStationAccess::GetDetectedBaseStations(std::vector<CBaseStation*>& out) {
  // Emptied first: pointers already in the vector are dropped here without being freed.
  out.clear();
  if (!m_detector) return kNoErr;
  std::vector<BaseStation> records;
  StatusCode err = m_detector->CopyList(records);
  if (err != kNoErr) return err;
  // Made fresh for each call, so the adapter list is read at most once per call and reflects the
  // interfaces as they are now.
  InterfaceNames interfaces;
  for (const BaseStation& record : records) {
    std::unique_ptr<CBaseStation> station(new (std::nothrow) CBaseStation(false));
    if (!station) return kWinNotEnoughMemory;
    // A record that cannot be converted is skipped, and the call still succeeds.
    if (ConvertRecordToDetectedEntry(station.get(), record) != kNoErr) continue;
    station->m_detectionTime = GetTickCount();
    try {
      // The object is released only after push_back succeeds. On bad_alloc the unique_ptr frees
      // it, while the stations already pushed stay in out for the caller to free.
      station->m_discoveryText = interfaces.NameOf(record.m_interfaceIndex);
      out.push_back(station.get());
    } catch (const std::bad_alloc&) {
      return kWinNotEnoughMemory;
    }
    station.release();
  }
  return kNoErr;
}

StatusCode CBaseStationAccess::Ready(const CBaseStation* station) const {
  if (!station) return kWinInvalidParameter;
  if (!m_runner) return kWinNotEnoughMemory;
  return kNoErr;
}

StatusCode CBaseStationAccess::ReadConfiguration(CBaseStation* station) {
  // A nonzero status from Ready ends the call before any operation is started.
  if (StatusCode err = Ready(station)) return err;
  RunnerOperations ops(*this);
  return ReadWizardStation(ops, station);
}

StatusCode CBaseStationAccess::WriteNewConfiguration(CBaseStation* station) {
  if (StatusCode err = Ready(station)) return err;
  RunnerOperations ops(*this);
  return WriteWizardNewConfiguration(ops, station);
}

StatusCode CBaseStationAccess::WriteJoinConfiguration(CBaseStation* station) {
  if (StatusCode err = Ready(station)) return err;
  RunnerOperations ops(*this);
  return WriteWizardJoinConfiguration(ops, station);
}

StatusCode CBaseStationAccess::WriteMasterConfiguration(CBaseStation* master, const CBaseStation* remote,
                                                        BaseStation** outMasterInfo) {
  // Cleared before any check, so no failure path leaves an old pointer in the caller's variable.
  if (outMasterInfo) *outMasterInfo = nullptr;
  if (StatusCode err = Ready(master)) return err;
  RunnerOperations ops(*this);
  return WriteWizardMasterConfiguration(ops, master, remote, outMasterInfo);
}

StatusCode CBaseStationAccess::WriteRemoteConfiguration(CBaseStation* remote, const BaseStation* masterInfo) {
  if (StatusCode err = Ready(remote)) return err;
  RunnerOperations ops(*this);
  return WriteWizardRemoteConfiguration(ops, remote, masterInfo);
}

StatusCode CBaseStationAccess::RollbackMasterConfiguration(CBaseStation* master, const BaseStation* masterInfo) {
  if (StatusCode err = Ready(master)) return err;
  RunnerOperations ops(*this);
  return RollbackWizardMasterConfiguration(ops, master, masterInfo);
}

void CBaseStationAccess::FreeMasterInfo(BaseStation* masterInfo) { delete masterInfo; }

void CBaseStationAccess::CancelOperations() {
  // The runner may be null if its allocation failed.
  if (m_runner != nullptr) m_runner->CancelOperations();
}

StatusCode CBaseStationAccess::UploadFirmware(CBaseStation* station, const void* bytes, uint32_t length) {
  // The runner returns only after the worker has finished or was never started, so this stack
  // record outlives every use of it.
  BaseStation record;
  if (StatusCode err = AddressedRecord(station, record)) return err;
  // Checked after Ready and SetRecordIdentity, so a dummy still reports a missing object or a bad
  // identity.
  if (station->m_isDummy) return kNoErr;
  return m_runner->BaseStationUploadFirmware(&record, length, bytes, 0);
}

StatusCode CBaseStationAccess::SetBlinking(CBaseStation* station, bool on) {
  BaseStation record;
  if (StatusCode err = AddressedRecord(station, record)) return err;
  if (station->m_isDummy) return kNoErr;
  return m_runner->BaseStationSetBlinking(&record, on);
}

StatusCode CBaseStationAccess::AddressedRecord(const CBaseStation* station, BaseStation& record) const {
  if (StatusCode err = Ready(station)) return err;
  return SetRecordIdentity(station, record);
}

StatusCode CBaseStationAccess::MakeWirelessProfile(CBaseStation* station, std::vector<uint8_t>& outKey) {
  if (!station) return kWinInvalidParameter;
  // A scratch record that only carries the name and key through ApplyNetworkKey; the name is
  // stored first so the key can be salted with it.
  BaseStation scratch;
  std::string name;
  StatusCode err = CStringToUtf8(station->m_networkName, name);
  if (err != kNoErr) return err;
  scratch.raNm = name;
  err = ApplyNetworkKey(station->m_networkKey,
                        SecurityLevelToMode(station->m_aesAvailable != 0, station->m_securityLevel), scratch);
  if (err != kNoErr) return err;
  // The swap hands the key bytes over without a copy; whatever outKey held goes out with scratch.
  outKey.swap(scratch.raWE);
  return kNoErr;
}
