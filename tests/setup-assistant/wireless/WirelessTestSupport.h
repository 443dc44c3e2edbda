#pragma once
// The 802.11 layer against the stand-in wireless service: each test loads
// one variant of the stand-in DLL (by pointing the DLL search at its
// folder, so the layer loads "wzcsapi.dll" as it does on Windows), scripts
// it, and runs a layer whose log and pauses it records.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "provisioning/ProvisioningStandin.h"
#include "setup-assistant/wireless/C802_11Network.h"
#include "wzcsapi/WzcStandin.h"

// The adapter names Wine gives the namespace's two links (see
// with-wireless-link.sh): one with an address, one without.
std::wstring AdapterGuid(const char* address);
inline std::wstring AddressedAdapter() { return AdapterGuid("10.99.0.2"); }
inline std::wstring UnaddressedAdapter() { return AdapterGuid("0.0.0.0"); }

// One variant of the stand-in, loaded for the test's lifetime.
class StandinDll {
 public:
  // Null: no stand-in at all (the DLL search finds no wzcsapi.dll).
  explicit StandinDll(const char* variant);
  ~StandinDll();
  WzcStandinControl* operator->() const { return m_control; }
  WzcStandinControl* control() const { return m_control; }

 private:
  HMODULE m_module = nullptr;
  WzcStandinControl* m_control = nullptr;
};

// The stand-in provisioning object, registered in this prefix under the
// platform's class id.
class ProvisioningServer {
 public:
  ProvisioningServer();
  ~ProvisioningServer();
  ProvisioningStandinControl* operator->() const { return m_control; }
  std::string Document(DWORD i) const;

 private:
  HMODULE m_module = nullptr;
  ProvisioningStandinControl* m_control = nullptr;
};

// A network in the air.
WzcStandinNetwork AirNetwork(const char* ssid, DWORD authenticationMode, DWORD privacy, const BYTE* key,
                             DWORD keyLength, DWORD queriesToAssociate = 0);

// An entry of the layout's size with a recognisable pattern in the fields
// the layer does not know.
std::vector<uint8_t> PatternedEntry(size_t entrySize, const char* ssid, DWORD authenticationMode,
                                    DWORD privacy, const BYTE* key, DWORD keyLength);
std::vector<uint8_t> ListOf(uint32_t index, const std::vector<std::vector<uint8_t>>& entries,
                            uint32_t count = 0xFFFFFFFF);

WLAN_PROFILE Profile(const wchar_t* ssid, DWORD authenticationMode, DWORD privacy, const BYTE* key,
                     DWORD keyLength);

// Loads the variant, scripts one managed interface (on the addressed
// adapter unless told otherwise) and makes a layer that logs into `log`.
class WirelessTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads a stand-in variant (null: none) and builds the layer over it.
  void Load(const char* variant, bool withInterface = true);
  bool Logged(const std::string& text) const;
  std::string LogText() const;
  std::vector<WzcStandinGivenEntry> GivenList(DWORD i, DWORD* index = nullptr) const;

  std::unique_ptr<StandinDll> standin;
  std::unique_ptr<C802_11Network> layer;
  std::vector<std::string> log;
  std::vector<DWORD> sleeps;
  std::wstring guid;
};
