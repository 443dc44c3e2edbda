/*
 * Sets up the wireless tests' world. It finds adapter names by address and loads one wzcsapi.dll
 * variant from its own folder through the DLL search directory, reaching its control object
 * through an exported function. It loads and registers the provisioning library, and it builds air
 * networks, preferred-list entries, whole lists and profiles field by field. WirelessTest ties
 * these together: SetUp starts COM, and Load builds a StandinDll and then a C802_11Network whose
 * log and sleep callbacks fill the fixture's vectors. TearDown destroys the layer before it checks
 * and unloads the DLL.
 */
#include "WirelessTestSupport.h"

#include "basestation/core/TextConversion.h"
#include "setup-assistant/lib/WzcLayout.h"

std::wstring AdapterGuid(const char* address) {
  // The first call with a null buffer only reports the size needed. A size of 0 still gets a
  // one-byte buffer so data() is valid; the second call then fails and an empty name is returned.
  ULONG size = 0;
  GetAdaptersInfo(nullptr, &size);
  std::vector<BYTE> buffer(size ? size : 1);
  if (GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size) != 0) return L"";
  for (auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
    // Only the first address of each adapter is compared. The adapter name is ASCII, so widening
    // it byte for byte is enough.
    if (std::strcmp(a->IpAddressList.IpAddress.String, address) == 0) {
      return std::wstring(a->AdapterName, a->AdapterName + std::strlen(a->AdapterName));
    }
  }
  return L"";
}

StandinDll::StandinDll(const char* variant) {
  if (!variant) {
    SetDllDirectoryW(nullptr);
    return;
  }
  // The directory is set before LoadLibraryW so the plain name resolves to this variant's folder.
  // The ASCII path is widened byte for byte.
  std::string dir = std::string(VENTORA_WZC_STANDIN_DIR) + "/" + variant;
  std::wstring wide(dir.begin(), dir.end());
  EXPECT_TRUE(SetDllDirectoryW(wide.c_str()));
  m_module = LoadLibraryW(L"wzcsapi.dll");
  EXPECT_NE(nullptr, m_module) << "cannot load the stand-in from " << dir;
  if (!m_module) return;
  auto control = reinterpret_cast<WzcStandinFunctionPointer>(
      reinterpret_cast<void*>(GetProcAddress(m_module, "WzcStandin")));
  EXPECT_NE(nullptr, control);
  if (control) m_control = control();
  if (m_control) m_control->Reset();
}

StandinDll::~StandinDll() {
  if (m_module) FreeLibrary(m_module);
  SetDllDirectoryW(nullptr);
  // Every variant is named wzcsapi.dll: the next test must not find this one.
  EXPECT_EQ(nullptr, GetModuleHandleW(L"wzcsapi.dll"));
}

ProvisioningServer::ProvisioningServer() {
  m_module = LoadLibraryA(VENTORA_PROVISIONING_STANDIN);
  EXPECT_NE(nullptr, m_module) << VENTORA_PROVISIONING_STANDIN;
  if (!m_module) return;
  auto control = reinterpret_cast<ProvisioningStandinFunctionPointer>(
      reinterpret_cast<void*>(GetProcAddress(m_module, "ProvisioningStandin")));
  // Without the exported function, m_control stays null and the check below fails. Register is
  // attempted only once a control exists.
  if (control) m_control = control();
  EXPECT_NE(nullptr, m_control);
  if (!m_control) return;
  m_control->Reset();
  EXPECT_EQ(S_OK, m_control->Register());
}

ProvisioningServer::~ProvisioningServer() {
  // Checked before FreeLibrary, while the control pointer into the module is still valid.
  if (m_control) {
    EXPECT_EQ(0, m_control->LiveObjects()) << "the layer kept a provisioning object";
  }
  if (m_module) FreeLibrary(m_module);
}

std::string ProvisioningServer::Document(DWORD i) const {
  // This is the usual two-call pattern. The first call with no buffer gives the length, one
  // element is added for the terminator, and the conversion leaves that last element out.
  std::vector<wchar_t> text(m_control->Document(i, nullptr, 0) + 1);
  m_control->Document(i, text.data(), static_cast<DWORD>(text.size()));
  return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text.data()), text.size() - 1);
}

WzcStandinNetwork AirNetwork(const char* ssid, DWORD auth, DWORD privacy, const BYTE* key, DWORD keyLength,
                             DWORD queriesToAssociate) {
  WzcStandinNetwork n;
  // Zeroing first leaves every field not set here at zero. strncpy copies at most 32 bytes of the
  // name.
  std::memset(&n, 0, sizeof n);
  std::strncpy(n.ssid, ssid, 32);
  // The last bssid byte is the name's length, so names of different lengths get different
  // addresses; for example, "Home" ends in 4 and "Office" in 6.
  const BYTE bssid[6] = {0x00, 0x0a, 0x95, 0x10, 0x20, static_cast<BYTE>(std::strlen(ssid))};
  std::memcpy(n.bssid, bssid, 6);
  n.authenticationMode = auth;
  n.privacy = privacy;
  n.rssi = -50;
  n.infrastructureMode = 1;
  if (key) std::memcpy(n.key, key, keyLength);
  n.keyLength = keyLength;
  n.queriesToAssociate = queriesToAssociate;
  return n;
}

std::vector<uint8_t> PatternedEntry(size_t entrySize, const char* ssid, DWORD auth, DWORD privacy,
                                    const BYTE* key, DWORD keyLength) {
  std::vector<uint8_t> bytes(entrySize);
  // Every byte starts as (i * 13 + 5) mod 256, so bytes 0, 1, 2 are 5, 18, 31. Decoding,
  // overwriting the known fields and encoding again leaves that pattern only where the layout does
  // not describe a field. A test can then check that those bytes come back unchanged.
  for (size_t i = 0; i < entrySize; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  WzcConfigEntry e = WzcDecodeEntry(bytes.data());
  e.ssidLength = static_cast<uint32_t>(std::strlen(ssid));
  std::memset(e.ssid, 0, sizeof e.ssid);
  std::memcpy(e.ssid, ssid, e.ssidLength);
  e.authenticationMode = auth;
  e.privacy = privacy;
  e.infrastructureMode = 1;
  e.keyLength = keyLength;
  std::memset(e.keyMaterial, 0, sizeof e.keyMaterial);
  if (key) std::memcpy(e.keyMaterial, key, keyLength);
  WzcEncodeEntry(e, entrySize, bytes.data());
  return bytes;
}

std::vector<uint8_t> ListOf(uint32_t index, const std::vector<std::vector<uint8_t>>& entries, uint32_t count) {
  std::vector<uint8_t> out(8);
  // The 8-byte header is the count, then the index. The default 0xFFFFFFFF means "the real number
  // of entries"; any other value writes a count that disagrees with the entries, as the
  // malformed-list cases need.
  WzcPutU32(&out[0], count == 0xFFFFFFFF ? static_cast<uint32_t>(entries.size()) : count);
  WzcPutU32(&out[4], index);
  for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

WLAN_PROFILE Profile(const wchar_t* ssid, DWORD auth, DWORD privacy, const BYTE* key, DWORD keyLength) {
  WLAN_PROFILE p;
  std::memset(&p, 0, sizeof p);
  p.Length = sizeof p;
  // ctlFlags is 3 with a key and 0 without; the tests expect these values in the entries given to
  // the service. KeyLength keeps the caller's value while at most 32 bytes are copied.
  p.dwCtlFlags = keyLength ? 3 : 0;
  p.Privacy = privacy;
  p.InfrastructureMode = 1;
  p.AuthenticationMode = auth;
  p.KeyLength = keyLength;
  if (key) std::memcpy(p.KeyMaterial, key, keyLength < 32 ? keyLength : 32);
  CopyNetworkName(std::u16string(reinterpret_cast<const char16_t*>(ssid)), p.Ssid);
  return p;
}

void WirelessTest::SetUp() { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }

void WirelessTest::TearDown() {
  // The layer goes first so that it has given back every buffer before Outstanding is read, and it
  // no longer calls into the DLL when that DLL is unloaded.
  layer.reset();
  if (standin && standin->control()) {
    EXPECT_EQ(0, (*standin)->Outstanding()) << "buffers the service handed out were not given back";
  }
  standin.reset();
  CoUninitialize();
}

void WirelessTest::Load(const char* variant, bool withInterface) {
  standin.reset(new StandinDll(variant));
  guid = AddressedAdapter();
  ASSERT_FALSE(guid.empty()) << "no adapter 10.99.0.2: run under with-wireless-link.sh";
  if (variant && withInterface) (*standin)->AddInterface(guid.c_str(), TRUE);
  layer.reset(new C802_11Network);
  // The callbacks capture this. They are attached before LoadWZC so its messages and pauses are
  // recorded, and the layer is reset in TearDown while the vectors still exist.
  layer->SetLog([this](const std::string& line) { log.push_back(line); });
  layer->SetSleep([this](DWORD ms) { sleeps.push_back(ms); });
  // As the station manager does once its logging is set up.
  layer->LoadWZC();
}

bool WirelessTest::Logged(const std::string& text) const {
  // This is a substring match against any single line, so a test can check part of a message.
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string WirelessTest::LogText() const {
  std::string all;
  for (const std::string& line : log) all += line + "\n";
  return all;
}

std::vector<WzcStandinGivenEntry> WirelessTest::GivenList(DWORD i, DWORD* index) const {
  // At most 16 entries are fetched. n can exceed 16, so the vector is cut to the smaller of the
  // two.
  std::vector<WzcStandinGivenEntry> entries(16);
  DWORD n = (*standin)->GivenList(i, entries.data(), 16, index);
  entries.resize(std::min<DWORD>(n, 16));
  return entries;
}
