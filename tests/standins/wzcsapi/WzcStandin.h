#pragma once
// A wireless zero-configuration service of our own for tests (Wine has
// none). It is built as wzcsapi.dll in several variants whose version
// resources select the three record layouts (see CMakeLists.txt), and is
// scripted from inside the test process through WzcStandin(): interfaces,
// the networks in the air and the keys they take, the scan list, the
// preferred list, failures, calls that handle no flags, and faults.
//
// Its reading of the records is its own, written from the record tables
// and not from the wizard's layout code, so that a wrong offset on either
// side shows.
#include <windows.h>

enum WzcStandinFunction : DWORD {
  kStandinEnumInterfaces,
  kStandinQueryInterface,
  kStandinSetInterface,
  kStandinRefreshInterface,
  kStandinDeleteIntfObj,
  kStandinFunctionCount,
};

// A network in the air.
struct WzcStandinNetwork {
  char ssid[33];  // UTF-8, up to 32 bytes
  BYTE bssid[6];
  DWORD authenticationMode;
  DWORD privacy;
  LONG rssi;
  DWORD infrastructureMode;
  // What a preferred entry must carry for the PC to join it.
  BYTE key[32];
  DWORD keyLength;
  // SSID queries, after the service was told to try this network, before
  // the PC is associated with it.
  DWORD queriesToAssociate;
};

// One entry of a preferred list that the service was given.
struct WzcStandinGivenEntry {
  char ssid[33];
  DWORD ssidLength;
  DWORD length;  // the entry's own Length field
  DWORD ctlFlags;
  DWORD authenticationMode;
  DWORD privacy;
  DWORD infrastructureMode;
  DWORD keyIndex;
  DWORD keyLength;
  BYTE key[32];
};

class WzcStandinControl {
 public:
  virtual void Reset() = 0;
  // The layout kind this variant speaks (1, 2 or 3).
  virtual DWORD LayoutKind() = 0;

  virtual void AddInterface(const wchar_t* guidText, BOOL managed) = 0;
  // Layout 3: the (authentication, encryption) pairs the adapter supports.
  virtual void SetCapabilities(const DWORD* pairs, DWORD pairCount) = 0;
  virtual void AddNetwork(const WzcStandinNetwork& network) = 0;
  // Hands these bytes out as the scan list instead of the networks in the
  // air (for malformed lists); a null pointer returns to the networks.
  virtual void SetScanListBytes(const BYTE* bytes, DWORD length) = 0;
  // The service's preferred list as it stands, and as it was last set.
  virtual void SetPreferredListBytes(const BYTE* bytes, DWORD length) = 0;
  virtual DWORD GetPreferredListBytes(BYTE* out, DWORD capacity) = 0;
  virtual void Associate(const char* ssid) = 0;
  virtual void GetAssociated(char (&ssid)[33]) = 0;

  // The next `times` calls of the function return `status`.
  virtual void FailNext(DWORD function, DWORD status, DWORD times) = 0;
  // The next `times` calls succeed but report no handled flags.
  virtual void HandleNothing(DWORD function, DWORD times) = 0;
  // The next `times` calls fault inside the DLL (an access violation).
  virtual void FaultNext(DWORD function, DWORD times) = 0;
  // Hands out a length far beyond the scan list's real buffer.
  virtual void LieAboutScanListLength(BOOL lie) = 0;

  virtual DWORD Calls(DWORD function) = 0;
  virtual DWORD QueriesOf(DWORD flag) = 0;
  // Buffers handed out and not yet given back.
  virtual LONG Outstanding() = 0;
  // Preferred lists given through WZCSetInterface, oldest first.
  virtual DWORD ListsGiven() = 0;
  // Entries of list i (up to capacity); returns the entry count.
  virtual DWORD GivenList(DWORD i, WzcStandinGivenEntry* entries, DWORD capacity, DWORD* index) = 0;
};

typedef WzcStandinControl*(WINAPI* WzcStandinFunctionPointer)();
