// The stand-in wireless service (see WzcStandin.h). WZC_STANDIN_LAYOUT
// (1, 2 or 3) selects the record layout this build speaks; its version
// resource says the matching file version.
#include "WzcStandin.h"

#include <winsock2.h>
#include <iphlpapi.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#ifndef WZC_STANDIN_LAYOUT
#error "WZC_STANDIN_LAYOUT must be 1, 2 or 3"
#endif

#ifdef WZC_STANDIN_WITHOUT_REFRESH
#define REFRESH_EXPORT
#else
// WZC_STANDIN_WITHOUT_REFRESH builds WZCRefreshInterface without the export, so a lookup by name
// finds nothing.
#define REFRESH_EXPORT __declspec(dllexport)
#endif

namespace {

// In records from WZCQueryInterface, data comes from LocalAlloc through Hand and is freed through
// Take in WZCDeleteIntfObj.
struct RawData {
  DWORD length;
  BYTE* data;
};

// The interface records, field by field from their tables.
struct Record1 {
  LPWSTR guid;
  DWORD unused0[5];
  LONG authenticationMode;
  DWORD unused1;
  DWORD controlFlags;
  DWORD unused2;
  RawData ssid;
  RawData unused3;
  RawData scanList;
  RawData preferredList;
  RawData unused4;
};
// These offsets hold only with 4-byte pointers: guid plus five DWORDs gives 24, and each RawData
// is 8 bytes. A 64-bit build stops here.
static_assert(offsetof(Record1, authenticationMode) == 24, "");
static_assert(offsetof(Record1, controlFlags) == 32, "");
static_assert(offsetof(Record1, ssid) == 40, "");
static_assert(offsetof(Record1, scanList) == 56, "");
static_assert(offsetof(Record1, preferredList) == 64, "");
static_assert(sizeof(Record1) == 80, "");

// Two DWORDs sit on each side of controlFlags instead of one, so controlFlags moves by 4 and
// everything from ssid on moves by 8.
struct Record2 {
  LPWSTR guid;
  DWORD unused0[5];
  LONG authenticationMode;
  DWORD unused1[2];
  DWORD controlFlags;
  DWORD unused2[2];
  RawData ssid;
  RawData unused3;
  RawData scanList;
  RawData preferredList;
  RawData unused4;
};
static_assert(offsetof(Record2, controlFlags) == 36, "");
static_assert(offsetof(Record2, ssid) == 48, "");
static_assert(offsetof(Record2, scanList) == 64, "");
static_assert(offsetof(Record2, preferredList) == 72, "");
static_assert(sizeof(Record2) == 88, "");

// Record3 is Record2 with a capabilities RawData before ssid, which moves ssid and the lists after
// it by 8.
struct Record3 {
  LPWSTR guid;
  DWORD unused0[5];
  LONG authenticationMode;
  DWORD unused1[2];
  DWORD controlFlags;
  DWORD unused2[2];
  RawData capabilities;
  RawData ssid;
  RawData unused3;
  RawData scanList;
  RawData preferredList;
  RawData unused4;
};
static_assert(offsetof(Record3, capabilities) == 48, "");
static_assert(offsetof(Record3, ssid) == 56, "");
static_assert(offsetof(Record3, scanList) == 72, "");
static_assert(offsetof(Record3, preferredList) == 80, "");
static_assert(sizeof(Record3) == 96, "");

// The leading 160 bytes of a network-configuration entry.
struct Entry {
  DWORD length;
  DWORD ctlFlags;
  BYTE macAddress[6];
  BYTE unused0[2];
  DWORD ssidLength;
  BYTE ssid[32];
  DWORD privacy;
  LONG rssi;
  BYTE unused1[36];
  DWORD infrastructureMode;
  BYTE unused2[8];
  DWORD keyIndex;
  DWORD keyLength;
  BYTE keyMaterial[32];
  DWORD authenticationMode;
  BYTE unused3[8];
};
static_assert(offsetof(Entry, ssid) == 20, "");
static_assert(offsetof(Entry, privacy) == 52, "");
static_assert(offsetof(Entry, infrastructureMode) == 96, "");
static_assert(offsetof(Entry, keyIndex) == 108, "");
static_assert(offsetof(Entry, keyMaterial) == 116, "");
static_assert(offsetof(Entry, authenticationMode) == 148, "");
static_assert(sizeof(Entry) == 160, "");

#if WZC_STANDIN_LAYOUT == 1
typedef Record1 Record;
// kEntrySize is the stride between entries in scan and preferred lists. Each list begins with an
// 8-byte header: count, then index.
const DWORD kEntrySize = 160;
#elif WZC_STANDIN_LAYOUT == 2
typedef Record2 Record;
// Only the leading 160 bytes of each 712-byte entry are read or written. For example, two entries
// take 8 + 2*712 = 1432 bytes.
const DWORD kEntrySize = 712;
#else
typedef Record3 Record;
const DWORD kEntrySize = 712;
#endif

const DWORD kManaged = 0x8000;
// These are bits of the flags argument and of *handled. Each one selects a record field to fill or
// read.
const DWORD kFlagManaged = 0x8000, kFlagPreferred = 0x40000, kFlagCapabilities = 0x80000,
            kFlagSsid = 0x1000000, kFlagScan = 0x4000000, kFlagRescan = 0x8000000;

struct InterfaceState {
  std::wstring guid;
  BOOL managed;
};

// There is one Script per entry point, indexed the same way as calls. Each nonzero count drops by
// one per call until it reaches zero.
struct Script {
  DWORD status = 0, statusTimes = 0;
  DWORD unhandledTimes = 0;
  DWORD faultTimes = 0;
};

class Standin : public WzcStandinControl {
 public:
  Standin() { Reset(); }

  // scriptApplied goes back to false, so the next entry point reads the script file again.
  void Reset() override {
    scriptApplied = false;
    interfaces.clear();
    capabilities.clear();
    networks.clear();
    scanBytes.clear();
    useScanBytes = false;
    preferred.clear();
    given.clear();
    givenIndex.clear();
    associated.clear();
    pending = -1;
    pendingCount = 0;
    lie = FALSE;
    for (auto& s : scripts) s = Script();
    for (auto& c : calls) c = 0;
    flagQueries.clear();
    outstanding = 0;
  }
  DWORD LayoutKind() override { return WZC_STANDIN_LAYOUT; }
  void AddInterface(const wchar_t* guid, BOOL managed) override { interfaces.push_back({guid, managed}); }
  // pairs holds count pairs, that is 2*count DWORDs, and they are stored flat.
  void SetCapabilities(const DWORD* pairs, DWORD count) override { capabilities.assign(pairs, pairs + 2 * count); }
  void AddNetwork(const WzcStandinNetwork& network) override { networks.push_back(network); }
  void SetScanListBytes(const BYTE* bytes, DWORD length) override {
    // A null bytes pointer goes back to building the scan list from networks. A non-null pointer,
    // even with length 0, serves those bytes exactly.
    useScanBytes = bytes != nullptr;
    scanBytes.assign(bytes, bytes ? bytes + length : bytes);
  }
  void SetPreferredListBytes(const BYTE* bytes, DWORD length) override { preferred.assign(bytes, bytes + length); }
  // Copies min(size, capacity) bytes and returns the full size.
  DWORD GetPreferredListBytes(BYTE* out, DWORD capacity) override {
    DWORD n = static_cast<DWORD>(preferred.size());
    if (out) std::memcpy(out, preferred.data(), n < capacity ? n : capacity);
    return n;
  }
  // Any pending delayed association is dropped.
  void Associate(const char* ssid) override {
    associated = ssid ? ssid : "";
    pending = -1;
  }
  void GetAssociated(char (&ssid)[33]) override {
    // The result is cut to 32 characters plus a terminator.
    std::snprintf(ssid, sizeof ssid, "%s", associated.c_str());
  }
  // f is not range-checked here; it must be below kStandinFunctionCount.
  void FailNext(DWORD f, DWORD status, DWORD times) override {
    scripts[f].status = status;
    scripts[f].statusTimes = times;
  }
  void HandleNothing(DWORD f, DWORD times) override { scripts[f].unhandledTimes = times; }
  void FaultNext(DWORD f, DWORD times) override { scripts[f].faultTimes = times; }
  void LieAboutScanListLength(BOOL l) override { lie = l; }
  DWORD Calls(DWORD f) override { return calls[f]; }
  DWORD QueriesOf(DWORD flag) override {
    DWORD n = 0;
    for (DWORD f : flagQueries) n += (f & flag) ? 1 : 0;
    return n;
  }
  LONG Outstanding() override { return outstanding; }
  DWORD ListsGiven() override { return static_cast<DWORD>(given.size()); }
  DWORD GivenList(DWORD i, WzcStandinGivenEntry* entries, DWORD capacity, DWORD* index) override {
    if (i >= given.size()) return 0;
    if (index) *index = givenIndex[i];
    DWORD n = static_cast<DWORD>(given[i].size());
    for (DWORD k = 0; k < n && k < capacity; ++k) entries[k] = given[i][k];
    return n;
  }

  // Called at the start of every entry point: counts it and plays the
  // script. Returns true when the call is to end with *status.
  bool Begin(DWORD f, DWORD* status, bool* unhandled) {
    // The script file is read lazily, on the first call to any entry point after construction or
    // Reset.
    if (!scriptApplied) ApplyScriptFile();
    ++calls[f];
    Script& s = scripts[f];
    // Checks run in this order: fault, then forced status, then unhandled. For example,
    // FailNext(f, 5, 2) makes the next two calls of f return 5 before any argument is checked, and
    // the third runs normally.
    if (s.faultTimes) {
      --s.faultTimes;
      *static_cast<volatile int*>(nullptr) = 0;
    }
    if (s.statusTimes) {
      --s.statusTimes;
      *status = s.status;
      return true;
    }
    *unhandled = false;
    if (s.unhandledTimes) {
      --s.unhandledTimes;
      *unhandled = true;
    }
    return false;
  }

  // The GUID text must match exactly, case included. A null guid never matches.
  bool KnownInterface(const wchar_t* guid) {
    if (!guid) return false;
    for (const InterfaceState& i : interfaces) {
      if (i.guid == guid) return true;
    }
    return false;
  }
  BOOL Managed(const wchar_t* guid) {
    for (const InterfaceState& i : interfaces) {
      if (i.guid == guid) return i.managed;
    }
    return FALSE;
  }

  // At least one byte is allocated, so a zero-length field still gets a non-null block to free.
  // outstanding counts the blocks handed out and not yet freed through Take.
  BYTE* Hand(const void* bytes, DWORD length) {
    BYTE* p = static_cast<BYTE*>(LocalAlloc(LPTR, length ? length : 1));
    if (!p) return nullptr;
    if (length) std::memcpy(p, bytes, length);
    ++outstanding;
    return p;
  }
  // Nulling the field means a second Take on the same record neither frees the block again nor
  // lowers outstanding again.
  void Take(RawData& raw) {
    if (!raw.data) return;
    LocalFree(raw.data);
    --outstanding;
    raw.data = nullptr;
    raw.length = 0;
  }

  // The built list has the count, 4 zero bytes, then one kEntrySize entry per network. For
  // example, three networks under layout 1 take 8 + 3*160 = 488 bytes.
  std::vector<BYTE> ScanList() {
    if (useScanBytes) return scanBytes;
    std::vector<BYTE> out(8 + networks.size() * kEntrySize, 0);
    DWORD count = static_cast<DWORD>(networks.size());
    std::memcpy(out.data(), &count, 4);
    for (size_t i = 0; i < networks.size(); ++i) {
      const WzcStandinNetwork& n = networks[i];
      Entry e;
      std::memset(&e, 0, sizeof e);
      e.length = kEntrySize;
      std::memcpy(e.macAddress, n.bssid, 6);
      // The SSID is cut at 32 bytes and stored without a terminator.
      e.ssidLength = static_cast<DWORD>(strnlen(n.ssid, 32));
      std::memcpy(e.ssid, n.ssid, e.ssidLength);
      e.privacy = n.privacy;
      e.rssi = n.rssi;
      e.infrastructureMode = n.infrastructureMode;
      e.authenticationMode = n.authenticationMode;
      std::memcpy(out.data() + 8 + i * kEntrySize, &e, sizeof e);
    }
    return out;
  }

  // Whether a preferred entry carries what the network takes.
  static bool Fits(const Entry& e, const WzcStandinNetwork& n) {
    size_t length = strnlen(n.ssid, 32);
    if (e.ssidLength != length || std::memcmp(e.ssid, n.ssid, length) != 0) return false;
    if (n.privacy == 1) return e.privacy == 1;
    if (e.keyLength != n.keyLength || std::memcmp(e.keyMaterial, n.key, n.keyLength) != 0) return false;
    if (n.authenticationMode >= 3) return e.authenticationMode >= 3 && e.privacy != 1;
    return e.privacy == 0;
  }

  // The service tries the list's entries from its index on.
  void Choose(const std::vector<Entry>& entries, DWORD index) {
    std::string before = associated;
    associated.clear();
    pending = -1;
    size_t count = entries.size();
    for (size_t k = 0; k < count; ++k) {
      const Entry& e = entries[(index + k) % count];
      for (size_t n = 0; n < networks.size(); ++n) {
        if (!Fits(e, networks[n])) continue;
        if (before == networks[n].ssid || networks[n].queriesToAssociate == 0) {
          associated = networks[n].ssid;
        } else {
          pending = static_cast<long>(n);
          pendingCount = networks[n].queriesToAssociate;
        }
        return;
      }
    }
  }

  // Only lists that passed ListIsWhole reach this. Each entry is recorded for GivenList and logged
  // if a log path is set. The whole list becomes what later preferred queries return, and then a
  // network is chosen.
  void Given(const BYTE* list, DWORD length) {
    DWORD count = 0, index = 0;
    std::memcpy(&count, list, 4);
    std::memcpy(&index, list + 4, 4);
    std::vector<WzcStandinGivenEntry> logged;
    std::vector<Entry> entries;
    FILE* log = nullptr;
    if (const char* path = std::getenv("VENTORA_WZC_LOG")) log = std::fopen(path, "a");
    if (log) std::fprintf(log, "preferred list: %lu entries, index %lu\n", count, index);
    for (DWORD i = 0; i < count; ++i) {
      Entry e;
      std::memcpy(&e, list + 8 + i * kEntrySize, sizeof e);
      entries.push_back(e);
      WzcStandinGivenEntry g;
      std::memset(&g, 0, sizeof g);
      g.ssidLength = e.ssidLength;
      std::memcpy(g.ssid, e.ssid, e.ssidLength <= 32 ? e.ssidLength : 32);
      g.length = e.length;
      g.ctlFlags = e.ctlFlags;
      g.authenticationMode = e.authenticationMode;
      g.privacy = e.privacy;
      g.infrastructureMode = e.infrastructureMode;
      g.keyIndex = e.keyIndex;
      g.keyLength = e.keyLength;
      std::memcpy(g.key, e.keyMaterial, 32);
      logged.push_back(g);
      if (log) {
        std::fprintf(log, "  ssid \"%s\" authentication %lu privacy %lu key ", g.ssid, g.authenticationMode,
                     g.privacy);
        for (DWORD k = 0; k < g.keyLength && k < 32; ++k) std::fprintf(log, "%02x", g.key[k]);
        std::fprintf(log, "\n");
      }
    }
    if (log) std::fclose(log);
    given.push_back(logged);
    givenIndex.push_back(index);
    preferred.assign(list, list + length);
    // An index past the end wraps round; for example, index 5 with 3 entries starts at 2. A count
    // of 0 leaves nothing associated.
    Choose(entries, count ? index % count : 0);
  }

  // Scripts the service from the file that VENTORA_WZC_SCRIPT names, for
  // runs of whole programs with no test inside the process. One directive
  // a line:
  //   interface {GUID} [unmanaged]
  //   interface adapter 10.99.0.2 [unmanaged]   (the adapter with that address)
  //   capabilities 0 1 4 4 6 6
  //   network auth=7 privacy=6 key=0102... after=3 ssid=the rest of the line
  //   associated the rest of the line
  void ApplyScriptFile() {
    // The flag is set first, so a missing or unreadable file is tried only once per Reset.
    scriptApplied = true;
    const char* path = std::getenv("VENTORA_WZC_SCRIPT");
    FILE* file = path && *path ? std::fopen(path, "r") : nullptr;
    if (!file) return;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file)) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      std::istringstream in(line);
      std::string word;
      in >> word;
      if (word == "interface") {
        std::string guid, flag;
        in >> guid;
        if (guid == "adapter") {
          std::string address;
          in >> address;
          // An address that no adapter has yields an empty name.
          guid = AdapterName(address);
        }
        in >> flag;
        // Characters are widened one by one, so only ASCII text survives intact. Any flag other
        // than "unmanaged", including none, makes the interface managed.
        AddInterface(std::wstring(guid.begin(), guid.end()).c_str(), flag != "unmanaged");
      } else if (word == "capabilities") {
        DWORD value;
        while (in >> value) capabilities.push_back(value);
      } else if (word == "network") {
        WzcStandinNetwork n;
        std::memset(&n, 0, sizeof n);
        // Defaults apply unless overridden. The BSSID's last byte counts networks from 1, so each
        // BSSID differs.
        n.privacy = 1;
        n.infrastructureMode = 1;
        n.rssi = -50;
        n.bssid[0] = 0x02;
        n.bssid[5] = static_cast<BYTE>(networks.size() + 1);
        // Only text before "ssid=" is split into fields. The SSID is everything after it, spaces
        // and '=' included, cut to fit n.ssid.
        size_t at = line.find("ssid=");
        std::istringstream fields(line.substr(0, at));
        std::string field;
        while (fields >> field) {
          size_t eq = field.find('=');
          if (eq == std::string::npos) continue;
          std::string name = field.substr(0, eq), value = field.substr(eq + 1);
          // Base 0 accepts decimal, 0x hex, or octal with a leading 0.
          if (name == "auth") n.authenticationMode = std::strtoul(value.c_str(), nullptr, 0);
          if (name == "privacy") n.privacy = std::strtoul(value.c_str(), nullptr, 0);
          if (name == "after") n.queriesToAssociate = std::strtoul(value.c_str(), nullptr, 0);
          if (name == "key") {
            // The key is read as hex digit pairs, up to 32 bytes; an odd trailing digit is
            // dropped.
            for (size_t i = 0; i + 1 < value.size() && n.keyLength < 32; i += 2) {
              n.key[n.keyLength++] = static_cast<BYTE>(std::strtoul(value.substr(i, 2).c_str(), nullptr, 16));
            }
          }
        }
        if (at != std::string::npos) std::snprintf(n.ssid, sizeof n.ssid, "%s", line.c_str() + at + 5);
        networks.push_back(n);
      } else if (word == "associated") {
        // 11 is the length of "associated ", so the SSID is the rest of the line.
        associated = line.size() > 11 ? line.substr(11) : "";
      }
    }
    std::fclose(file);
  }

  // The first call only learns the buffer size. Only each adapter's first IP address is compared.
  static std::string AdapterName(const std::string& address) {
    ULONG size = 0;
    GetAdaptersInfo(nullptr, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size) != 0) return "";
    for (auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
      if (address == a->IpAddressList.IpAddress.String) return a->AdapterName;
    }
    return "";
  }

  bool scriptApplied = false;
  std::vector<InterfaceState> interfaces;
  std::vector<DWORD> capabilities;
  std::vector<WzcStandinNetwork> networks;
  std::vector<BYTE> scanBytes;
  bool useScanBytes = false;
  std::vector<BYTE> preferred;
  std::vector<std::vector<WzcStandinGivenEntry>> given;
  std::vector<DWORD> givenIndex;
  std::string associated;
  // pending is an index into networks waiting for association, or -1. pendingCount is how many
  // SSID queries remain.
  long pending = -1;
  DWORD pendingCount = 0;
  BOOL lie = FALSE;
  Script scripts[kStandinFunctionCount];
  DWORD calls[kStandinFunctionCount] = {};
  // This holds the flags of every query that got past the interface check, and QueriesOf counts
  // over it.
  std::vector<DWORD> flagQueries;
  LONG outstanding = 0;
};

Standin& State() {
  static Standin standin;
  return standin;
}

// Checks a list the caller hands over: its count must match its length.
bool ListIsWhole(const RawData& raw) {
  if (!raw.data || raw.length < 8) return false;
  DWORD count = 0;
  std::memcpy(&count, raw.data, 4);
  // Checking count against the room for entries first keeps count * kEntrySize from overflowing
  // before the exact-length test. For example, under layout 1 a 328-byte list must say 2.
  return count <= (raw.length - 8) / kEntrySize && raw.length == 8 + count * kEntrySize;
}

}  // namespace

// The enumeration's table: a count and an array of GUID-text pointers, the
// array and the texts allocated for the caller to free.
struct InterfaceKey {
  LPWSTR guidText;
};
struct InterfaceTable {
  DWORD count;
  InterfaceKey* keys;
};

extern "C" {

__declspec(dllexport) WzcStandinControl* WINAPI WzcStandin() { return &State(); }

__declspec(dllexport) DWORD WINAPI WZCEnumInterfaces(LPWSTR server, InterfaceTable* table) {
  Standin& s = State();
  DWORD status = 0;
  bool unhandled = false;
  if (s.Begin(kStandinEnumInterfaces, &status, &unhandled)) return status;
  // Only local calls, with a null server, are accepted.
  if (server || !table) return ERROR_INVALID_PARAMETER;
  table->count = 0;
  table->keys = nullptr;
  // With no interfaces the call still succeeds, with count 0 and null keys.
  if (s.interfaces.empty()) return 0;
  table->keys = static_cast<InterfaceKey*>(LocalAlloc(LPTR, s.interfaces.size() * sizeof(InterfaceKey)));
  if (!table->keys) return ERROR_NOT_ENOUGH_MEMORY;
  for (const InterfaceState& i : s.interfaces) {
    size_t bytes = (i.guid.size() + 1) * sizeof(wchar_t);
    LPWSTR text = static_cast<LPWSTR>(LocalAlloc(LPTR, bytes));
    if (!text) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(text, i.guid.c_str(), bytes);
    table->keys[table->count++].guidText = text;
  }
  return 0;
}

__declspec(dllexport) DWORD WINAPI WZCQueryInterface(LPWSTR server, DWORD flags, Record* record, DWORD* handled) {
  Standin& s = State();
  DWORD status = 0;
  bool unhandled = false;
  if (s.Begin(kStandinQueryInterface, &status, &unhandled)) return status;
  if (server || !record || !handled) return ERROR_INVALID_PARAMETER;
  // Unknown interfaces are refused before their flags are recorded.
  if (!s.KnownInterface(record->guid)) return ERROR_FILE_NOT_FOUND;
  s.flagQueries.push_back(flags);
  *handled = 0;
  // An unhandled call succeeds, with nothing handled and the record untouched.
  if (unhandled) return 0;
  if (flags & kFlagManaged) {
    record->controlFlags = s.Managed(record->guid) ? kManaged : 0;
    *handled |= kFlagManaged;
  }
#if WZC_STANDIN_LAYOUT == 3
  if (flags & kFlagCapabilities) {
    std::vector<DWORD> list(2 + s.capabilities.size(), 0);
    // The block holds its own byte length, the pair count, then the pairs. For example, three
    // pairs give 8 DWORDs, so list[0] is 32 and list[1] is 3.
    list[0] = static_cast<DWORD>(list.size() * 4);
    list[1] = static_cast<DWORD>(s.capabilities.size() / 2);
    std::copy(s.capabilities.begin(), s.capabilities.end(), list.begin() + 2);
    record->capabilities.length = static_cast<DWORD>(list.size() * 4);
    record->capabilities.data = s.Hand(list.data(), record->capabilities.length);
    *handled |= kFlagCapabilities;
  }
#endif
  if (flags & kFlagSsid) {
    // Each SSID query counts down a pending association. With after=3, the first two queries
    // return no SSID and the third returns it.
    if (s.pending >= 0 && s.pendingCount && --s.pendingCount == 0) {
      s.associated = s.networks[s.pending].ssid;
      s.pending = -1;
    }
    // With nothing associated, the ssid field is left as the caller set it but is still marked
    // handled.
    if (!s.associated.empty()) {
      record->ssid.length = static_cast<DWORD>(s.associated.size());
      record->ssid.data = s.Hand(s.associated.data(), record->ssid.length);
    }
    *handled |= kFlagSsid;
  }
  if (flags & kFlagScan) {
    std::vector<BYTE> list = s.ScanList();
    record->scanList.length = static_cast<DWORD>(list.size());
    record->scanList.data = s.Hand(list.data(), record->scanList.length);
    // The reported length becomes 64 MiB while the block holds only the real bytes;
    // WZCDeleteIntfObj sets it back to 0.
    if (s.lie) record->scanList.length = 64u << 20;
    *handled |= kFlagScan;
  }
  if (flags & kFlagPreferred) {
    if (!s.preferred.empty()) {
      record->preferredList.length = static_cast<DWORD>(s.preferred.size());
      record->preferredList.data = s.Hand(s.preferred.data(), record->preferredList.length);
    }
    *handled |= kFlagPreferred;
  }
  return 0;
}

__declspec(dllexport) DWORD WINAPI WZCSetInterface(LPWSTR server, DWORD flags, Record* record, DWORD* handled) {
  Standin& s = State();
  DWORD status = 0;
  bool unhandled = false;
  if (s.Begin(kStandinSetInterface, &status, &unhandled)) return status;
  if (server || !record || !handled) return ERROR_INVALID_PARAMETER;
  if (!s.KnownInterface(record->guid)) return ERROR_FILE_NOT_FOUND;
  *handled = 0;
  if (unhandled) return 0;
  // Only the preferred list can be set, so other bits are never reported as handled.
  if (flags & kFlagPreferred) {
    // A list that fails the check is rejected before anything is recorded or chosen.
    if (!ListIsWhole(record->preferredList)) return ERROR_INVALID_PARAMETER;
    s.Given(record->preferredList.data, record->preferredList.length);
    *handled |= kFlagPreferred;
  }
  return 0;
}

REFRESH_EXPORT DWORD WINAPI WZCRefreshInterface(LPWSTR server, DWORD flags, Record* record, DWORD* handled) {
  Standin& s = State();
  DWORD status = 0;
  bool unhandled = false;
  if (s.Begin(kStandinRefreshInterface, &status, &unhandled)) return status;
  if (server || !record || !handled) return ERROR_INVALID_PARAMETER;
  if (!s.KnownInterface(record->guid)) return ERROR_FILE_NOT_FOUND;
  *handled = unhandled ? 0 : (flags & kFlagRescan);
  return 0;
}

__declspec(dllexport) void WINAPI WZCDeleteIntfObj(Record* record) {
  Standin& s = State();
  DWORD status = 0;
  bool unhandled = false;
  // A forced status or a null record returns without freeing anything, so outstanding stays as it
  // was.
  if (s.Begin(kStandinDeleteIntfObj, &status, &unhandled) || !record) return;
#if WZC_STANDIN_LAYOUT == 3
  s.Take(record->capabilities);
#endif
  s.Take(record->ssid);
  if (s.lie) record->scanList.length = 0;
  s.Take(record->scanList);
  s.Take(record->preferredList);
}

}  // extern "C"
