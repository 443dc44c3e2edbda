/*
 * Drives Windows' wireless zero-configuration client through wzcsapi.dll, which is bound at run
 * time; the DLL's file version picks the record layout that CWZCSupport applies to its fixed byte
 * buffer. Query, set and refresh all go through CallInterfaceFunction, which points the record at
 * the cached interface GUID, calls the service under a fault guard and notes when the record holds
 * service allocations. Those allocations go back through DeleteIntfObj before the record is
 * reused, so readers copy their data out first. The interface is found once by enumeration and
 * kept until the DLL is freed. Preferred-list edits read the whole list, change it and write it
 * back in one SetInterface call.
 */
#include "setup-assistant/wireless/C802_11Network.h"

#include <iphlpapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "basestation/core/TextConversion.h"
#include "setup-assistant/wireless/GuardedCall.h"

namespace {

// No list or name from the service is anywhere near this; a length beyond
// it is a fault of the DLL, not a reason to allocate.
const DWORD kMaxRawDataLength = 4u << 20;
// Attempts for a call that keeps returning kWzcErrRetry (success with no flags handled). The
// attempts follow one another with no pause.
const int kRetries = 5;

// A null pointer gives an empty string. The cast holds because wchar_t is 16 bits on Windows.
std::u16string Wide16(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text.data(), text.size()); }
std::string Utf8(const wchar_t* text) { return Utf8(Wide16(text)); }

const char16_t* AsChar16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

// GetProcAddress gives null for a missing export; the null passes through the casts and LoadWZC
// checks it. The detour through void* converts between function-pointer types.
template <class Function>
Function Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// ---------------------------------------------------------------------------
// CWZCSupport

CWZCSupport::CWZCSupport() : m_kind(0), m_wpa2Supported(FALSE), m_pRecord(m_storage) {
  // The layout must be set before Clear, Layout or EntrySize are used. The record starts as a
  // zeroed buffer in the original layout.
  std::memset(m_storage, 0, sizeof m_storage);
  SetKind(kWzcLayoutOriginal);
}

// An unknown kind is ignored: the previous kind and layout stay in place.
void CWZCSupport::SetKind(uint32_t kind) {
  const WzcRecordLayout* layout = WzcLayoutFor(kind);
  if (!layout) return;
  m_kind = kind;
  m_layout = layout;
}

// Only the current layout's recordSize bytes are zeroed. The GUID field receives the pointer
// itself, not a copy of the text, so the buffer it points at (m_interfaceGuid in every call in
// this file) must stay as it is while the service reads the record. memcpy writes the pointer
// without assuming that the offset is aligned.
void CWZCSupport::Clear(const wchar_t* guidText) {
  std::memset(m_pRecord, 0, m_layout->recordSize);
  const wchar_t* text = guidText;
  std::memcpy(m_pRecord + m_layout->guidOffset, &text, sizeof text);
}

DWORD CWZCSupport::GetU32(size_t offset) const { return WzcGetU32(m_pRecord + offset); }

void CWZCSupport::SetU32(size_t offset, DWORD value) { WzcPutU32(m_pRecord + offset, value); }

// A raw-data field is a 32-bit length followed four bytes later by a pointer. Both are copied out
// with memcpy, so no alignment of the offset is assumed. The pointer leads into the service's
// memory, which is read only under a guard.
void CWZCSupport::GetRawData(size_t offset, DWORD* length, const BYTE** data) const {
  std::memcpy(length, m_pRecord + offset, sizeof *length);
  std::memcpy(data, m_pRecord + offset + 4, sizeof *data);
}

void CWZCSupport::SetRawData(size_t offset, DWORD length, BYTE* data) {
  std::memcpy(m_pRecord + offset, &length, sizeof length);
  std::memcpy(m_pRecord + offset + 4, &data, sizeof data);
}

// Only the capabilities layout carries the list; the other kinds return the flag as it stands.
// This method never clears the flag, so callers reset it first, as GetInterfaceGUID does. The list
// is copied out under a guard, and its pairs, even those from a partly malformed list, are logged
// and checked.
BOOL CWZCSupport::GetWPA2IsSupportedOnInterface(const WirelessLogFunction& log) {
  auto say = [&](const char* line) {
    if (log) log(line);
  };
  if (m_kind != kWzcLayoutCapabilities) return m_wpa2Supported;
  DWORD length = 0;
  const BYTE* data = nullptr;
  GetRawData(m_layout->capabilityOffset, &length, &data);
  std::vector<uint8_t> bytes;
  // A null pointer, a zero length or a length above 4 MiB leaves the byte list empty.
  if (data && length && length <= kMaxRawDataLength) {
    bytes.resize(length);
    if (!CopyGuarded(bytes.data(), data, length)) {
      say("CWZCSupport::GetWPA2IsSupportedOnInterface(): ERROR: reading the capability list raised an exception");
      bytes.clear();
    }
  }
  WzcCapabilityList pairs;
  // With no bytes, a parse error is not reported, since an empty list is no fault here.
  if (WzcParseCapabilities(bytes.data(), bytes.size(), &pairs) != kNoErr && !bytes.empty()) {
    say("CWZCSupport::GetWPA2IsSupportedOnInterface(): ERROR: the capability list is malformed");
  }
  for (const auto& pair : pairs) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "CWZCSupport::GetWPA2IsSupportedOnInterface(): authModeSupported: %d, encryptModeSupported: %d\n",
                  static_cast<int>(pair.first), static_cast<int>(pair.second));
    say(line);
  }
  // When pairs are present but none of them is WPA2, nothing is logged and the flag keeps its
  // value.
  if (WzcCapabilitiesHaveWpa2(pairs)) {
    m_wpa2Supported = TRUE;
    say("This interface supports WPA2");
  } else if (pairs.empty()) {
    say("This interface apparently doesn't support WPA2");
  }
  return m_wpa2Supported;
}

// ---------------------------------------------------------------------------
// Binding

C802_11Network::C802_11Network() { LoadWZC(); }

// FreeWZC gives back any record the service still owns before the DLL is unloaded.
C802_11Network::~C802_11Network() { FreeWZC(); }

// Formatting is skipped when no logger is set. A line longer than 1023 bytes is cut short by
// vsnprintf.
void C802_11Network::Log(const char* format, ...) {
  if (!m_log) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  m_log(line);
}

// When an injected function is set, it takes the place of the Win32 pause.
void C802_11Network::Sleep(DWORD milliseconds) {
  if (m_sleep) {
    m_sleep(milliseconds);
  } else {
    ::Sleep(milliseconds);
  }
}

// DeleteIntfObj must run first because it calls into the DLL that is about to be unloaded.
// Clearing every entry point makes later calls return kWzcErrNotLoaded. Resetting m_interfaceFound
// matters because GetInterfaceGUID checks that flag before the module, so a stale 1 would report
// success with nothing loaded. A failed FreeLibrary is logged, but the handle is dropped anyway.
void C802_11Network::FreeWZC() {
  if (!m_hModule) return;
  DeleteIntfObj();
  if (!FreeLibrary(m_hModule)) {
    Log("C802_11Network: ERROR: Free wzcsapi.dll. Error code %ld", GetLastError());
  }
  m_hModule = nullptr;
  m_pEnumInterfaces = nullptr;
  m_pQueryInterface = m_pSetInterface = m_pRefreshInterface = nullptr;
  m_pDeleteIntfObj = nullptr;
  m_interfaceFound = 0;
}

// Reads the fixed file-version block of the loaded module. On failure, *error gets the Windows
// error and *version is left untouched.
bool C802_11Network::GetVersionInfo(WzcFileVersion* version, DWORD* error) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(m_hModule, path, MAX_PATH);
  // A return equal to MAX_PATH means the path was cut short and is reported as
  // ERROR_INSUFFICIENT_BUFFER; a return of 0 carries GetLastError.
  if (n == 0 || n >= MAX_PATH) {
    *error = n ? ERROR_INSUFFICIENT_BUFFER : GetLastError();
    return false;
  }
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (!size) {
    *error = GetLastError();
    return false;
  }
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path, 0, size, block.data())) {
    *error = GetLastError();
    return false;
  }
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  // The root query yields the VS_FIXEDFILEINFO block. A missing or short block is reported as
  // ERROR_RESOURCE_TYPE_NOT_FOUND.
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
      infoSize < sizeof *info) {
    *error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    return false;
  }
  *version = WzcFileVersion::FromWords(info->dwFileVersionMS, info->dwFileVersionLS);
  return true;
}

DWORD C802_11Network::LoadWZC() {
  // With the module already held, a failed version read keeps the earlier version and the call
  // still returns 0. Beyond that, the only effect is the system log.
  if (m_hModule) {
    WzcFileVersion version;
    DWORD error = 0;
    if (GetVersionInfo(&version, &error)) m_version = version;
    LogSystemDetails();
    return 0;
  }
  // An interface from an earlier binding must not be reused with a freshly loaded DLL.
  m_interfaceGuid[0] = 0;
  m_interfaceFound = 0;
  HMODULE module = LoadLibraryW(L"wzcsapi.dll");
  if (!module) {
    Log("C802_11Network: ERROR: Cannot load wzcsapi.dll");
    return kWzcErrNotLoaded;
  }
  m_hModule = module;
  m_pEnumInterfaces = Bind<WZCEnumInterfacesFunction>(module, "WZCEnumInterfaces");
  m_pQueryInterface = Bind<WZCInterfaceFunction>(module, "WZCQueryInterface");
  m_pSetInterface = Bind<WZCInterfaceFunction>(module, "WZCSetInterface");
  m_pDeleteIntfObj = Bind<WZCDeleteIntfObjFunction>(module, "WZCDeleteIntfObj");
  m_pRefreshInterface = Bind<WZCInterfaceFunction>(module, "WZCRefreshInterface");
  // All five entry points are required. One missing export frees the whole module, so no
  // half-bound state remains.
  if (!m_pEnumInterfaces || !m_pQueryInterface || !m_pSetInterface || !m_pDeleteIntfObj ||
      !m_pRefreshInterface) {
    Log("C802_11Network: ERROR: Cannot get address for all wzcsapi.dll functions we are using");
    FreeWZC();
    return kWzcErrNotLoaded;
  }
  WzcFileVersion version;
  DWORD error = 0;
  if (!GetVersionInfo(&version, &error)) {
    Log("C802_11Network: ERROR: Cannot read the version of wzcsapi.dll. Error code %ld", error);
    FreeWZC();
    return kWzcErrNotLoaded;
  }
  // The version alone decides the layout. The rest of the class reads the record only through the
  // offsets that layout gives.
  uint32_t kind = WzcLayoutKindForVersion(version);
  if (kind == kWzcLayoutNone) {
    // Later systems keep a wzcsapi.dll that belongs to another service; its
    // records are not the ones read here.
    Log("C802_11Network: ERROR: wzcsapi.dll %d.%d.%d.%d is not the Wireless Zero Configuration client",
        version.major, version.minor, version.build, version.revision);
    FreeWZC();
    return kWzcErrNotLoaded;
  }
  m_version = version;
  m_newestLayout = WzcIsNewestLayout(version) ? TRUE : FALSE;
  m_support.SetKind(kind);
  // WPA2 stays unknown until GetInterfaceGUID probes an interface.
  m_support.SetWPA2Supported(FALSE);
  return 0;
}

// Logs nothing when the system's version cannot be read. WPA counts as enabled on the newest
// layout even when the update check says no.
void C802_11Network::LogSystemDetails() {
  OSVERSIONINFOW os;
  BOOL wpa = FALSE, wpa2 = FALSE, running = FALSE, reserved = FALSE;
  if (!CheckWindowsWirelessSupport(&os, &wpa, &wpa2, &running, &reserved)) return;
  Log("OS Details:");
  Log("Version: %d.%d %s", static_cast<int>(os.dwMajorVersion), static_cast<int>(os.dwMinorVersion),
      Utf8(os.szCSDVersion).c_str());
  Log("WPA enabled? %s", m_newestLayout || wpa ? "Yes" : "No");
  Log("WZC Running? %s", running ? "Yes" : "No");
  Log("WZC version %d.%d.%d.%d", m_version.major, m_version.minor, m_version.build, m_version.revision);
}

// Runs the interface search and caches its result. Only the not-loaded and no-interface statuses
// mean no wireless; any other enumeration error still answers true.
bool C802_11Network::IsWirelessAvailable() {
  DWORD status = GetInterfaceGUID();
  return status != kWzcErrNotLoaded && status != kWzcErrNoInterface;
}

// ---------------------------------------------------------------------------
// The service's entry points

DWORD C802_11Network::CallInterfaceFunction(const char* wrapper, const char* entryName,
                                            WZCInterfaceFunction function, DWORD flags,
                                            const std::vector<uint8_t>* preferredList) {
  // All entry points share this path: free the last query's allocations, reset the record to the
  // interface, attach the caller's list when one is given, call under a guard, then detach the
  // list. A missing entry point gives kWzcErrNotLoaded and an empty GUID gives kWzcErrBadArgument,
  // both before the record is touched.
  if (!function) return kWzcErrNotLoaded;
  if (!m_interfaceGuid[0]) return kWzcErrBadArgument;
  // Must come before Clear, because clearing first would drop the service's pointers without
  // giving them back.
  DeleteIntfObj();
  m_support.Clear(m_interfaceGuid);

  HLOCAL list = nullptr;
  if (preferredList) {
    // LPTR zero-fills the block. The copy lives in LocalAlloc memory, and the record's
    // preferred-list field points at it, which is where the service reads the list.
    list = LocalAlloc(LPTR, preferredList->size());
    if (!list) return kWzcErrNoMemory;
    std::memcpy(list, preferredList->data(), preferredList->size());
    m_support.SetRawData(m_support.Layout().preferredListOffset, static_cast<DWORD>(preferredList->size()),
                         static_cast<BYTE*>(list));
  }

  DWORD status = 0, handled = 0;
  void* record = m_support.Record();
  auto call = [&] { status = function(nullptr, flags, record, &handled); };
  bool completed = RunGuarded(call, nullptr);
  // Detaching runs whether or not the call faulted, so the block is freed on both paths.
  if (list) {
    // Ours, not the service's: it must not reach WZCDeleteIntfObj.
    m_support.SetRawData(m_support.Layout().preferredListOffset, 0, nullptr);
    LocalFree(list);
  }
  if (!completed) {
    Log("802_11.%s(): ERROR: %s raised an exception", wrapper, entryName);
    // What the record holds now is unknown; giving it back could fault again.
    m_support.Clear(m_interfaceGuid);
    // The give-back flag was already cleared by DeleteIntfObj at the top, so nothing of this
    // record reaches WZCDeleteIntfObj.
    return kWzcErrNotLoaded;
  }
  // A call that carries our list is a set, and its record holds nothing of the service's. Every
  // other completed call marks the record for giving back, even when its status is an error.
  m_recordHoldsServiceData = !preferredList;
  // A negative mode is the service's "none".
  size_t auth = m_support.Layout().authModeOffset;
  // Applied after every completed call, failing ones included. For example, a stored 0xFFFFFFFF
  // reads as -1 and becomes 0.
  if (static_cast<int32_t>(m_support.GetU32(auth)) < 0) m_support.SetU32(auth, 0);
  if (status) return status;
  // A zero status with no handled flags becomes kWzcErrRetry, which QueryRetrying and ConnectTo
  // treat as a request to call again.
  if (!handled) return kWzcErrRetry;
  return 0;
}

DWORD C802_11Network::QueryInterface(DWORD flags) {
  return CallInterfaceFunction("QueryInterface", "WZCQueryInterface", m_pQueryInterface, flags, nullptr);
}

// The half-second pause follows only a successful set. It goes through Sleep, so an injected
// function can replace it.
DWORD C802_11Network::SetInterface(DWORD flags, const std::vector<uint8_t>* preferredList) {
  DWORD status = CallInterfaceFunction("SetInterface", "WZCSetInterface", m_pSetInterface, flags, preferredList);
  // The service takes a moment to act on a new list.
  if (status == 0) Sleep(500);
  return status;
}

DWORD C802_11Network::RefreshInterface(DWORD flags) {
  return CallInterfaceFunction("RefreshInterface", "WZCRefreshInterface", m_pRefreshInterface, flags, nullptr);
}

// The table is zeroed before the call and again after a fault, so the caller never sees pointers
// from an interrupted call. On a plain error status, the table holds whatever the service wrote.
DWORD C802_11Network::EnumInterfaces(WzcInterfaceTable* interfaces) {
  if (!m_pEnumInterfaces) return kWzcErrNotLoaded;
  if (!interfaces) return kWzcErrBadArgument;
  std::memset(interfaces, 0, sizeof *interfaces);
  DWORD status = 0;
  auto call = [&] { status = m_pEnumInterfaces(nullptr, interfaces); };
  if (!RunGuarded(call, nullptr)) {
    Log("802_11.EnumInterfaces(): ERROR: WZCEnumInterfaces raised an exception");
    std::memset(interfaces, 0, sizeof *interfaces);
    return kWzcErrNotLoaded;
  }
  return status;
}

// The flag is cleared before the call, so a record is given back at most once, even if the call
// faults. Without the entry point, the record is left as it is. Otherwise it is reset to the
// interface, so no pointer into freed memory remains.
void C802_11Network::DeleteIntfObj() {
  if (!m_recordHoldsServiceData) return;
  m_recordHoldsServiceData = false;
  if (!m_pDeleteIntfObj) return;
  void* record = m_support.Record();
  auto call = [&] { m_pDeleteIntfObj(record); };
  if (!RunGuarded(call, nullptr)) {
    Log("802_11.DeleteIntfObj(): ERROR: WZCDeleteIntfObj raised an exception");
  }
  m_support.Clear(m_interfaceGuid);
}

// Stops at the first status other than kWzcErrRetry. With tries at 5 and five calls that handle
// nothing, the result is still kWzcErrRetry; tries at 0 also gives kWzcErrRetry. Each attempt
// frees the previous attempt's record first.
DWORD C802_11Network::QueryRetrying(DWORD flags, int tries) {
  DWORD status = kWzcErrRetry;
  for (int i = 0; i < tries && status == kWzcErrRetry; ++i) status = QueryInterface(flags);
  return status;
}

// The output is emptied first, so every failure leaves it empty. A null pointer or a zero length
// counts as success with no bytes, and *present tells the two apart. More than 4 MiB gives
// kWzcErrBadData, a failed allocation gives kWzcErrNoMemory, and a fault while copying gives
// kWzcErrNotLoaded.
DWORD C802_11Network::CopyRawData(const char* method, size_t offset, std::vector<uint8_t>* bytes,
                                  bool* present) {
  bytes->clear();
  DWORD length = 0;
  const BYTE* data = nullptr;
  m_support.GetRawData(offset, &length, &data);
  *present = data != nullptr;
  if (!data || !length) return 0;
  if (length > kMaxRawDataLength) {
    Log("802_11.%s(): ERROR: The service handed out %lu bytes", method, length);
    return kWzcErrBadData;
  }
  try {
    bytes->resize(length);
  } catch (const std::bad_alloc&) {
    return kWzcErrNoMemory;
  }
  if (!CopyGuarded(bytes->data(), data, length)) {
    Log("802_11.%s(): ERROR: Reading the service's data raised an exception", method);
    bytes->clear();
    return kWzcErrNotLoaded;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Interface

DWORD C802_11Network::GetInterfaceGUID() {
  // Once an interface is found, the search is not repeated; only FreeWZC resets the flag.
  if (m_interfaceFound) return 0;
  if (!m_hModule) return kWzcErrNotLoaded;
  WzcInterfaceTable table;
  DWORD status = EnumInterfaces(&table);
  if (status) {
    Log("802_11.GetInterfaceGUID(): ERROR: Cannot enumerate interfaces. Error code %ld", status);
    return status;
  }
  // The table is the service's memory: copy the texts out under the guard
  // before anything is asked of it again.
  std::vector<std::wstring> guids;
  // Every entry's pointer is kept, nulls included, so the texts can be freed after the guarded
  // read.
  std::vector<HLOCAL> texts;
  auto copy = [&] {
    // A null key array reads as no entries, whatever the count says.
    for (DWORD i = 0; i < table.count && table.keys; ++i) {
      LPWSTR text = table.keys[i].guidText;
      texts.push_back(text);
      if (!text) continue;
      size_t n = 0;
      while (n < 128 && text[n]) ++n;
      // A text that does not fit the buffer is no interface's GUID.
      guids.push_back(n < 128 ? std::wstring(text, n) : std::wstring());
    }
  };
  // More than 64 entries is treated as malformed, and none of them is read. The guard turns a
  // fault while reading keys or texts into the same case. The texts are freed only after a
  // complete read; the key array is freed in both cases.
  bool readable = table.count <= 64 && RunGuarded(copy, nullptr);
  if (!readable) {
    Log("802_11.GetInterfaceGUID(): ERROR: The interface list is malformed (%lu entries)", table.count);
    guids.clear();
  } else {
    for (HLOCAL text : texts) {
      if (text) LocalFree(text);
    }
  }
  if (table.keys) LocalFree(table.keys);

  // The first GUID in table order whose interface the service manages is kept; empty strings, from
  // null or overlong texts, are skipped. The GUID has at most 127 characters, so it fits the
  // 128-element buffer with its terminator. It must be in place before the check, because every
  // query points the record at it.
  for (const std::wstring& guid : guids) {
    if (guid.empty()) continue;
    wcscpy(m_interfaceGuid, guid.c_str());
    if (IsZeroConfigurationAllowed()) {
      // The WPA2 probe runs on the chosen interface but does not affect the choice.
      m_support.SetWPA2Supported(FALSE);
      IsWPA2SupportedByInterface();
      m_interfaceFound = 1;
      return status;
    }
    // A rejected GUID is cleared so that no later call queries it.
    m_interfaceGuid[0] = 0;
  }
  Log("802_11.GetInterfaceGUID(): WARNING: There is no interface available.");
  return kWzcErrNoInterface;
}

// Does not search: until GetInterfaceGUID has succeeded, this returns kWzcErrNotLoaded.
DWORD C802_11Network::GetInterfaceGUIDText(std::wstring* guidText) const {
  if (!m_interfaceFound || !m_interfaceGuid[0]) return kWzcErrNotLoaded;
  *guidText = m_interfaceGuid;
  return 0;
}

// The control flags are read before DeleteIntfObj clears the record. Any query failure, including
// kWzcErrRetry after all retries, counts as not managed.
BOOL C802_11Network::IsZeroConfigurationAllowed() {
  DWORD status = QueryRetrying(kWzcFlagManagedState, kRetries);
  BOOL managed = status == 0 && (m_support.GetU32(m_support.Layout().controlFlagsOffset) & kWzcManagedFlag);
  DeleteIntfObj();
  return managed;
}

// The query's status is ignored. The probe reads whatever the record holds, and it must do so
// before DeleteIntfObj clears it.
BOOL C802_11Network::IsWPA2SupportedByInterface() {
  QueryRetrying(kWzcFlagCapabilities, kRetries);
  BOOL supported = m_support.GetWPA2IsSupportedOnInterface(m_log);
  DeleteIntfObj();
  return supported;
}

// The refresh record is not given back here. The next entry-point call, or DeleteIntfObj, returns
// it to the service.
DWORD C802_11Network::RefreshNetworkList() {
  DWORD status = RefreshInterface(kWzcFlagRescan);
  if (status) Log("802_11.RefreshNetworkList(): ERROR: WZCQueryInterface returned error %ld", status);
  return status;
}

// ---------------------------------------------------------------------------
// Scan

DWORD C802_11Network::MapToNetworkList(const std::vector<uint8_t>& scanList) {
  // Clearing invalidates any pointer that GetNetworkList handed out earlier. A list that fails to
  // parse still yields its readable entries, but the call then returns kWzcErrBadData.
  m_pWirelessNetworks.clear();
  WzcConfigList list(m_support.EntrySize());
  StatusCode parsed = list.Parse(scanList.data(), scanList.size());
  if (parsed != kNoErr) {
    Log("802_11.MapToNetworkList(): ERROR: The list is malformed: %lu bytes, %lu entries readable",
        static_cast<unsigned long>(scanList.size()), static_cast<unsigned long>(list.count()));
  } else if (list.count() == 0) {
    Log("802_11.MapToNetworkList(): The list is empty");
  }
  try {
    m_pWirelessNetworks.reserve(list.count());
  } catch (const std::bad_alloc&) {
    Log("802_11.MapToNetworkList(): Not enough memory for m_pWirelessNetworks");
    return kWzcErrNoMemory;
  }
  for (size_t i = 0; i < list.count(); ++i) {
    bool ssidValid = false;
    // An entry whose SSID fails to map is still added; only a log line marks it.
    m_pWirelessNetworks.push_back(MapToNetworkEntry(list.Decoded(i), &ssidValid));
    if (!ssidValid) Log("802_11.MapToNetworkList(): Wrong Ssid");
  }
  return parsed == kNoErr ? 0 : kWzcErrBadData;
}

// The list is copied out before DeleteIntfObj gives the record back. When the service hands out no
// list at all, the previous scan's networks stay and the call returns 0.
DWORD C802_11Network::RetrieveNetworkList() {
  DWORD status = QueryInterface(kWzcFlagScanList);
  if (status == 0) {
    std::vector<uint8_t> bytes;
    bool present = false;
    status = CopyRawData("RetrieveNetworkList", m_support.Layout().scanListOffset, &bytes, &present);
    if (status == 0 && present) status = MapToNetworkList(bytes);
  }
  DeleteIntfObj();
  return status;
}

// On any failure, *count and *networks are left untouched. On success, an empty scan gives 0 and
// null.
DWORD C802_11Network::GetNetworkList(DWORD* count, const WirelessNetworkEntry** networks) {
  if (!count || !networks) return kWzcErrBadArgument;
  DWORD status = GetInterfaceGUID();
  if (status) return status;
  status = RetrieveNetworkList();
  if (status) return status;
  *count = static_cast<DWORD>(m_pWirelessNetworks.size());
  *networks = m_pWirelessNetworks.empty() ? nullptr : m_pWirelessNetworks.data();
  return 0;
}

// ---------------------------------------------------------------------------
// Preferred networks

DWORD C802_11Network::GetPreferredNetworks(WzcConfigList* list) {
  // *list is replaced only on success. The bytes are parsed with the current layout's entry size,
  // and the record is given back on every path.
  DWORD status = QueryInterface(kWzcFlagPreferredList);
  if (status == 0) {
    std::vector<uint8_t> bytes;
    bool present = false;
    status = CopyRawData("GetPreferredNetworks", m_support.Layout().preferredListOffset, &bytes, &present);
    if (status == 0) {
      WzcConfigList parsed(m_support.EntrySize());
      // No list at all is an empty one; a list we cannot read whole is
      // never written back, or the entries we could not read would be lost.
      if (present && parsed.Parse(bytes.data(), bytes.size()) != kNoErr) {
        Log("802_11.GetPreferredNetworks(): ERROR: The list is malformed: %lu bytes",
            static_cast<unsigned long>(bytes.size()));
        status = kWzcErrBadData;
      } else {
        *list = parsed;
      }
    }
  }
  DeleteIntfObj();
  return status;
}

// *index is -1 on every miss. A null name or an empty list returns FALSE without searching. The
// name is compared as UTF-16 through FindByName.
BOOL C802_11Network::GetIndexOfNetworkProfile(const wchar_t* name, const WzcConfigList& list, long* index) {
  *index = -1;
  if (!name || list.count() == 0) return FALSE;
  *index = list.FindByName(Wide16(name));
  return *index >= 0;
}

// A missing profile is no error: the call returns 0 with *index at -1, and the caller decides.
DWORD C802_11Network::FindNetworkProfile(const wchar_t* name, WzcConfigList* list, long* index) {
  DWORD status = GetInterfaceGUID();
  if (status) return status;
  status = GetPreferredNetworks(list);
  if (status) return status;
  GetIndexOfNetworkProfile(name, *list, index);
  return 0;
}

// The output is reset first, so it is null after any failure and also when no profile has the
// name; the latter returns 0. A mapping failure is logged as a key longer than the profile's key
// buffer.
DWORD C802_11Network::GetNetworkProfile(const wchar_t* name, std::unique_ptr<WLAN_PROFILE>* profile) {
  if (!name || !profile) return kWzcErrBadArgument;
  profile->reset();
  WzcConfigList list;
  long index = -1;
  DWORD status = FindNetworkProfile(name, &list, &index);
  if (status || index < 0) return status;
  std::unique_ptr<WLAN_PROFILE> found(new (std::nothrow) WLAN_PROFILE);
  if (!found) return kWzcErrNoMemory;
  status = MapToNetworkProfile(list.Decoded(static_cast<size_t>(index)), found.get());
  if (status) {
    Log("802_11.MapToNetworkProfile(): ERROR: sizeof(pProfile->KeyMaterial) < pConfig->KeyLength");
    return status;
  }
  *profile = std::move(found);
  return 0;
}

// An unknown name returns 0 without writing anything. The rest of the list is written back whole,
// so the other entries keep their order.
DWORD C802_11Network::RemoveNetworkProfile(const wchar_t* name) {
  if (!name || !*name) return kWzcErrBadArgument;
  WzcConfigList list;
  long index = -1;
  DWORD status = FindNetworkProfile(name, &list, &index);
  if (status || index < 0) return status;
  list.Remove(static_cast<size_t>(index));
  std::vector<uint8_t> bytes = list.Serialize();
  return SetInterface(kWzcFlagPreferredList, &bytes);
}

// The checks run in order: interface, module, arguments, then the current list. None of them
// writes the preferred list.
DWORD C802_11Network::SetNetworkProfile(const wchar_t* nameToReplace, const WLAN_PROFILE* profile) {
  DWORD status = GetInterfaceGUID();
  if (status) return status;
  if (!m_hModule) return kWzcErrNotLoaded;
  if (!profile || !nameToReplace || !*nameToReplace) return kWzcErrBadArgument;

  // Sized to the current layout's entries, like the encoded entry below.
  WzcConfigList list(m_support.EntrySize());
  status = GetPreferredNetworks(&list);
  if (status) {
    Log("802_11.ConnectTo(): ERROR: Cannot get the Preferred Networks. Error %ld", status);
    return status;
  }
  // The old entry goes in the same write that brings the new one, so that
  // a failure on the way leaves the saved profile where it was.
  long index = -1;
  if (GetIndexOfNetworkProfile(nameToReplace, list, &index)) {
    Log("802_11.ConnectTo(): Remove the existing profile");
    list.Remove(static_cast<size_t>(index));
  }

  WzcConfigEntry fields;
  status = MapFromNetworkProfile(*profile, &fields);
  if (status) {
    // MapFromNetworkProfile signals a key longer than the entry can hold with kWzcErrNotLoaded,
    // which gets its own log line. Every mapping failure returns before the write.
    if (status == kWzcErrNotLoaded) {
      Log("802_11.MapFromNetworkProfile(): ERROR: sizeof(pConfig->KeyMaterial) < pProfile->KeyLength");
    }
    Log("802_11.SetNetworkProfile(): ERROR: Cannot map to Network Profile. Error %ld", status);
    return status;
  }
  std::vector<uint8_t> entry;
  try {
    // Zero-filled so that any field WzcEncodeEntry does not set is zero.
    entry.assign(m_support.EntrySize(), 0);
  } catch (const std::bad_alloc&) {
    Log("802_11.SetNetworkProfile(): ERROR: Not enough memory for the new copy of the Config");
    return kWzcErrNoMemory;
  }
  WzcEncodeEntry(fields, entry.size(), entry.data());

  // The original layout only inserts the entry at the head. The newer layouts go through
  // AddPreferredNetworkSP2, whose failure stops the call before anything is written.
  if (m_support.GetKind() == kWzcLayoutOriginal) {
    AddPreferredNetwork(&list, entry);
  } else {
    status = AddPreferredNetworkSP2(&list, entry, fields);
    if (status) return status;
  }
  std::vector<uint8_t> bytes = list.Serialize();
  return SetInterface(kWzcFlagPreferredList, &bytes);
}

// The new entry takes position 0, and the list's index is set to that position.
void C802_11Network::AddPreferredNetwork(WzcConfigList* list, const std::vector<uint8_t>& entry) {
  list->InsertFirst(entry.data());
  list->setIndex(0);
}

// Returns at once when the PC is already associated with the name and holds a valid address.
// Otherwise it rereads the scan and the preferred list, retrying each stage while it returns
// kWzcErrRetry. It then moves the named profile to the head of the list.
DWORD C802_11Network::ConnectTo(const wchar_t* name) {
  DWORD status = GetInterfaceGUID();
  if (status) return status;
  if (!m_hModule) return kWzcErrNotLoaded;
  if (!name || !*name) return kWzcErrBadArgument;
  Log("802_11.ConnectTo(): Connect to %s", Utf8(name).c_str());

  std::wstring current;
  status = kWzcErrRetry;
  // GetConnected gives kWzcErrRetry while the PC is unassociated or has no valid address. After
  // five such answers, or any other failure, the call goes on to rewrite the list, since only
  // success with the same name ends it here.
  for (int i = 0; i < kRetries && status == kWzcErrRetry; ++i) status = GetConnected(&current);
  // The names must match exactly, character by character.
  if (status == 0 && current == name) return status;

  status = kWzcErrRetry;
  for (int i = 0; i < kRetries && status == kWzcErrRetry; ++i) status = RetrieveNetworkList();
  if (status) {
    Log("802_11.ConnectTo(): ERROR: Cannot get the discovered networks. Error %ld", status);
    return status;
  }
  WzcConfigList list(m_support.EntrySize());
  status = kWzcErrRetry;
  for (int i = 0; i < kRetries && status == kWzcErrRetry; ++i) status = GetPreferredNetworks(&list);
  if (status) {
    Log("802_11.ConnectTo(): ERROR: Cannot get the Preferred Networks. Error %ld", status);
    return status;
  }
  long index = -1;
  // Only a saved profile can be connected to; a network that is merely visible gives
  // kWzcErrNoProfile.
  if (!GetIndexOfNetworkProfile(name, list, &index)) {
    Log("802_11.ConnectTo(): ERROR: Cannot find a Preferred Network profile for the \"%s\"", Utf8(name).c_str());
    return kWzcErrNoProfile;
  }
  // For example, the profile at index 3 is moved to position 0 and the index is set to 0. At index
  // 0 the order stays as it is, but the list is still written back.
  list.setIndex(static_cast<uint32_t>(index));
  if (index > 0) {
    list.MakeItFirst(static_cast<size_t>(index));
    list.setIndex(0);
  }
  std::vector<uint8_t> bytes = list.Serialize();
  return SetInterface(kWzcFlagPreferredList, &bytes);
}

// ---------------------------------------------------------------------------
// Association and address

DWORD C802_11Network::GetConnected(std::wstring* name) {
  // The SSID is copied out, and the record is given back, before the SSID is checked. No SSID
  // means not associated yet (kWzcErrRetry); more than kWzcSsidMax bytes gives kWzcErrBadData. The
  // bytes are decoded as UTF-8, and *name is set only when the interface has a valid address.
  if (!name) return kWzcErrBadArgument;
  DWORD status = GetInterfaceGUID();
  if (status) return status;
  status = QueryInterface(kWzcFlagSsid);
  std::vector<uint8_t> ssid;
  bool present = false;
  if (status == 0) status = CopyRawData("GetConnected", m_support.Layout().ssidOffset, &ssid, &present);
  DeleteIntfObj();
  if (status) return status;
  if (!present || ssid.empty()) return kWzcErrRetry;
  if (ssid.size() > kWzcSsidMax) {
    Log("802_11.GetConnected(): ERROR: The associated Ssid has %lu bytes", static_cast<unsigned long>(ssid.size()));
    return kWzcErrBadData;
  }
  std::u16string associated = Utf8ToUtf16(reinterpret_cast<const char*>(ssid.data()), ssid.size());
  Log("802_11.GetConnected(): Associated with %s", Utf8(associated).c_str());
  BOOL valid = FALSE;
  status = IsIPAddressValid(&valid);
  if (status == 0 && !valid) {
    Log("802_11.GetConnected(): IP address is not valid. Asking for retry");
    status = kWzcErrRetry;
  }
  if (status == 0) name->assign(reinterpret_cast<const wchar_t*>(associated.c_str()));
  return status;
}

// An address counts only when the lookup succeeded, found the interface's adapter (otherwise the
// string stays empty) and is not 0.0.0.0.
DWORD C802_11Network::IsIPAddressValid(BOOL* valid) {
  std::string address;
  DWORD status = GetCurrentIPAddress(&address);
  *valid = status == 0 && !address.empty() && address != "0.0.0.0";
  return status;
}

// GetAdaptersInfo is called at most twice: first with 640 bytes, then with the size it reported on
// ERROR_BUFFER_OVERFLOW. Returns 0 with *address untouched when no adapter matches the interface.
DWORD C802_11Network::GetCurrentIPAddress(std::string* address) {
  ULONG size = 640;
  std::vector<BYTE> buffer;
  DWORD status;
  try {
    buffer.resize(size);
    status = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    if (status == ERROR_BUFFER_OVERFLOW) {
      buffer.resize(size);
      status = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
      if (status) Log("802_11.GetCurrentIPAddress(): ERROR: GetAdaptersInfo (2) returned error %ld", status);
    } else if (status) {
      Log("802_11.GetCurrentIPAddress(): ERROR: GetAdaptersInfo (1) returned error %ld", status);
    }
  } catch (const std::bad_alloc&) {
    return kWzcErrNoMemory;
  }
  if (status) return status;
  // The adapters form a list linked through Next, all of it inside the buffer.
  for (auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
    // AdapterName is bounded by its array size in case it fills the array without a terminator. It
    // is then compared with the stored GUID text as UTF-16.
    std::u16string name = Utf8ToUtf16(a->AdapterName, strnlen(a->AdapterName, sizeof a->AdapterName));
    if (name != AsChar16(m_interfaceGuid)) continue;
    Log("802_11.GetCurrentIPAddress(): The current IP settings:");
    Log("\tIP Address. . . . . . . . . . . . : %s", a->IpAddressList.IpAddress.String);
    Log("\tSubnet Mask . . . . . . . . . . . : %s", a->IpAddressList.IpMask.String);
    Log("\tDefault Gateway . . . . . . . . . : %s", a->GatewayList.IpAddress.String);
    if (a->DhcpEnabled) {
      Log("\tDHCP Enabled. . . . . . . . . . . : Yes");
      Log("\tDHCP Server . . . . . . . . . . . : %s", a->DhcpServer.IpAddress.String);
    } else {
      Log("\tDHCP Enabled. . . . . . . . . . . : No");
    }
    *address = a->IpAddressList.IpAddress.String;
    break;
  }
  return 0;
}
