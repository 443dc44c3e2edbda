#pragma once
// The wizard's only access to the PC's wireless interface: the client side
// of Windows' wireless zero-configuration service (wzcsapi.dll, bound at run
// time), and on the newer layouts the wireless provisioning object.
//
// Statuses are Windows error numbers: 10 the DLL is not usable (missing,
// not the wireless service's, or it faulted inside a call), 87 a bad
// argument, 1237 make the call again, 1058 no interface that the service
// manages, 1205 no preferred profile of that name, 13 a malformed list.
// Every call comes from one thread (the wizard's UI thread).
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup-assistant/lib/WirelessNetworks.h"
#include "setup-assistant/lib/WzcLayout.h"

// The interface list that the service's enumeration hands out: a count and
// an array of entries, each holding one interface's GUID text. The array
// and the texts are the caller's to free with LocalFree.
struct WzcInterfaceKey {
  LPWSTR guidText;
};
struct WzcInterfaceTable {
  DWORD count;
  WzcInterfaceKey* keys;
};

typedef DWORD(WINAPI* WZCEnumInterfacesFunction)(LPWSTR server, WzcInterfaceTable* interfaces);
// Query, set and refresh: the flags asked for, the interface record, and the
// flags the service handled.
typedef DWORD(WINAPI* WZCInterfaceFunction)(LPWSTR server, DWORD flags, void* record,
                                            DWORD* handledFlags);
typedef void(WINAPI* WZCDeleteIntfObjFunction)(void* record);

// Log lines (UTF-8, no line break) and pauses, so that the wizard routes
// them through its logger and tests take the pauses in no time.
typedef std::function<void(const std::string& line)> WirelessLogFunction;
typedef std::function<void(DWORD milliseconds)> WirelessSleepFunction;

// The service's interface record in whichever of its three layouts the DLL
// speaks.
class CWZCSupport {
 public:
  CWZCSupport();

  void SetKind(uint32_t kind);
  uint32_t GetKind() const { return m_kind; }
  const WzcRecordLayout& Layout() const { return *m_layout; }
  size_t EntrySize() const { return m_layout->entrySize; }

  // Zeroes the record of the current kind and points it at the GUID text.
  void Clear(const wchar_t* guidText);
  void* Record() { return m_pRecord; }

  DWORD GetU32(size_t offset) const;
  void SetU32(size_t offset, DWORD value);
  // A raw-data field: its length and pointer.
  void GetRawData(size_t offset, DWORD* length, const BYTE** data) const;
  void SetRawData(size_t offset, DWORD length, BYTE* data);

  // Layout 3 only: reads the capability pairs of the last query and sets
  // the WPA2 flag when WPA2 with AES is among them.
  BOOL GetWPA2IsSupportedOnInterface(const WirelessLogFunction& log);
  BOOL IsWPA2Supported() const { return m_wpa2Supported; }
  void SetWPA2Supported(BOOL supported) { m_wpa2Supported = supported; }

 private:
  uint32_t m_kind;
  BOOL m_wpa2Supported;
  BYTE* m_pRecord;
  const WzcRecordLayout* m_layout;
  alignas(8) BYTE m_storage[kWzcRecordMaxSize];
};

class C802_11Network {
 public:
  // Binds the DLL (LoadWZC).
  C802_11Network();
  ~C802_11Network();
  C802_11Network(const C802_11Network&) = delete;
  C802_11Network& operator=(const C802_11Network&) = delete;

  void SetLog(WirelessLogFunction log) { m_log = std::move(log); }
  void SetSleep(WirelessSleepFunction sleep) { m_sleep = std::move(sleep); }

  // Loads wzcsapi.dll when no module is held and reads its version; with
  // the module held, reads the version again and logs the system's wireless
  // details. 0, or 10 when the DLL cannot be used.
  DWORD LoadWZC();
  bool IsLoaded() const { return m_hModule != nullptr; }
  uint32_t GetLayoutKind() const { return m_hModule ? m_support.GetKind() : kWzcLayoutNone; }
  BOOL IsNewestLayout() const { return m_newestLayout; }
  BOOL IsWPA2Supported() const { return m_support.IsWPA2Supported(); }

  // Whether the PC has a wireless interface to work with: false when the
  // DLL cannot be used (10) or no interface is managed by the service
  // (1058), so that the wizard takes its wired paths.
  bool IsWirelessAvailable();

  // Finds the first interface the service manages. 0 once one is known.
  DWORD GetInterfaceGUID();
  // The interface's GUID text with its braces; 10 while none is known.
  DWORD GetInterfaceGUIDText(std::wstring* guidText) const;

  DWORD RefreshNetworkList();
  BOOL IsZeroConfigurationAllowed();
  BOOL IsWPA2SupportedByInterface();
  DWORD RetrieveNetworkList();
  // The visible networks of a fresh scan, owned by the layer and valid until
  // the next scan.
  DWORD GetNetworkList(DWORD* count, const WirelessNetworkEntry** networks);
  DWORD GetPreferredNetworks(WzcConfigList* list);
  BOOL GetIndexOfNetworkProfile(const wchar_t* name, const WzcConfigList& list, long* index);
  // The saved profile for a network; *profile is null when there is none.
  DWORD GetNetworkProfile(const wchar_t* name, std::unique_ptr<WLAN_PROFILE>* profile);
  DWORD RemoveNetworkProfile(const wchar_t* name);
  // Puts the profile at the head of the preferred list, in place of the
  // entry named nameToReplace when there is one.
  DWORD SetNetworkProfile(const wchar_t* nameToReplace, const WLAN_PROFILE* profile);
  // Makes the service try the named preferred network first.
  DWORD ConnectTo(const wchar_t* name);
  // The network the PC is associated with; 1237 while it has no usable
  // address on it yet.
  DWORD GetConnected(std::wstring* name);
  DWORD IsIPAddressValid(BOOL* valid);
  DWORD GetCurrentIPAddress(std::string* address);

  // The service's entry points, each guarded: 10 when the entry point is
  // missing or faulted, 87 without an interface, 1237 when the call
  // succeeded but handled none of the flags.
  DWORD QueryInterface(DWORD flags);
  DWORD SetInterface(DWORD flags, const std::vector<uint8_t>* preferredList = nullptr);
  DWORD RefreshInterface(DWORD flags);
  DWORD EnumInterfaces(WzcInterfaceTable* interfaces);
  void DeleteIntfObj();

 private:
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Sleep(DWORD milliseconds);
  void FreeWZC();
  bool GetVersionInfo(WzcFileVersion* version, DWORD* error);
  void LogSystemDetails();
  DWORD CallInterfaceFunction(const char* wrapper, const char* entryName, WZCInterfaceFunction function,
                              DWORD flags, const std::vector<uint8_t>* preferredList);
  DWORD QueryRetrying(DWORD flags, int tries);
  // Copies a raw-data field of the last query's record; *present is false
  // when the service left it empty.
  DWORD CopyRawData(const char* method, size_t offset, std::vector<uint8_t>* bytes, bool* present);
  DWORD MapToNetworkList(const std::vector<uint8_t>& scanList);
  // The preferred list and the named entry's index in it (-1: none).
  DWORD FindNetworkProfile(const wchar_t* name, WzcConfigList* list, long* index);
  // Puts the entry at the head of the list, which the service tries first.
  void AddPreferredNetwork(WzcConfigList* list, const std::vector<uint8_t>& entry);
  // The same on the newer layouts, after handing the network to the
  // provisioning object.
  DWORD AddPreferredNetworkSP2(WzcConfigList* list, const std::vector<uint8_t>& entry,
                               const WzcConfigEntry& fields);
  DWORD CreateProfile(void* provisioning, const std::u16string& xml, GUID* adapter);

  WZCEnumInterfacesFunction m_pEnumInterfaces = nullptr;
  WZCInterfaceFunction m_pQueryInterface = nullptr;
  WZCInterfaceFunction m_pSetInterface = nullptr;
  WZCInterfaceFunction m_pRefreshInterface = nullptr;
  WZCDeleteIntfObjFunction m_pDeleteIntfObj = nullptr;
  DWORD m_interfaceFound = 0;
  BOOL m_newestLayout = FALSE;
  CWZCSupport m_support;
  HMODULE m_hModule = nullptr;
  std::vector<WirelessNetworkEntry> m_pWirelessNetworks;
  wchar_t m_interfaceGuid[128] = {};

  // The record holds what the service allocated in the last query, to be
  // given back through WZCDeleteIntfObj before the record is reused.
  bool m_recordHoldsServiceData = false;
  WzcFileVersion m_version;
  WirelessLogFunction m_log;
  WirelessSleepFunction m_sleep;
};

// The system's wireless support. Fills the version block (an
// OSVERSIONINFOW); on Windows XP also whether the WPA and WPA2 updates are
// installed and whether the wireless service runs. The fifth flag is only
// cleared. FALSE when the system's version cannot be read.
BOOL CheckWindowsWirelessSupport(OSVERSIONINFOW* version, BOOL* wpaUpdate, BOOL* wpa2Update,
                                 BOOL* serviceRunning, BOOL* reserved);
