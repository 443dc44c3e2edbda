// The wireless provisioning object: on the newer layouts the service keeps
// its keys in a profile that this object creates from an XML document.
#include <ole2.h>
#include <oleauto.h>
#include <rpc.h>

#include <cstring>
#include <string>

#include "basestation/core/TextConversion.h"
#include "setup-assistant/lib/ProvisioningXml.h"
#include "setup-assistant/wireless/C802_11Network.h"
#include "setup-assistant/wireless/GuardedCall.h"
#include "setup-assistant/wireless/ProvisioningObject.h"

const CLSID kCLSID_WirelessProvisioning = {
    0x2AA2B5FE, 0xB846, 0x4D07, {0x81, 0x0C, 0xB2, 0x1E, 0xE4, 0x53, 0x20, 0xE3}};
const IID kIID_IProvisioningProfileWireless = {
    0xC96FBD51, 0x24DD, 0x11D8, {0x89, 0xFB, 0x00, 0x90, 0x4B, 0x2E, 0xA9, 0xC6}};

namespace {

// A failed creation as a Windows error number: the object's own status
// when it gave one, else the result's.
DWORD ProvisioningStatus(HRESULT hr, ULONG specific) {
  // The object's own status wins: a failure with hr E_FAIL and specific 5 gives 5.
  if (specific) return specific;
  // A Win32-facility result carries the Windows error in its low 16 bits, so 0x80070005 gives 5.
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return HRESULT_CODE(hr);
  // Any other result, E_FAIL among them, has no Windows number to hand on.
  return ERROR_GEN_FAILURE;
}

}  // namespace

// Reads the adapter's GUID and makes a profile from the entry's SSID and key, then lists the entry
// only if the profile was made; without the provisioning object it lists the entry alone and
// reports success.
DWORD C802_11Network::AddPreferredNetworkSP2(WzcConfigList* list, const std::vector<uint8_t>& listEntry,
                                             const WzcConfigEntry& entry) {
  // UuidFromStringW takes the GUID without braces, so text wrapped in both braces loses its first
  // and last characters; any other text is passed as it is.
  std::wstring guidText = m_interfaceGuid;
  if (guidText.size() >= 2 && guidText.front() == L'{' && guidText.back() == L'}') {
    guidText = guidText.substr(1, guidText.size() - 2);
  }
  GUID adapter;
  RPC_STATUS uuidStatus = UuidFromStringW(reinterpret_cast<RPC_WSTR>(&guidText[0]), &adapter);
  if (uuidStatus != RPC_S_OK) {
    Log("802_11.AddPreferredNetwork(SP2): ERROR: The interface GUID is not a GUID. Error %ld",
        static_cast<long>(uuidStatus));
    return kWzcErrBadData;
  }

  IProvisioningProfileWireless* provisioning = nullptr;
  HRESULT hr = CoCreateInstance(kCLSID_WirelessProvisioning, nullptr, CLSCTX_INPROC_SERVER,
                                kIID_IProvisioningProfileWireless, reinterpret_cast<void**>(&provisioning));
  // A failed result and a null pointer both count as no object; the caller then gets 0 though no
  // profile was made.
  if (FAILED(hr) || !provisioning) {
    // Without the object the preferred list alone carries the network.
    Log("802_11.AddPreferredNetwork(SP2): failed to instanciate WPS. error: %x, %ld",
        static_cast<unsigned>(hr), static_cast<long>(HRESULT_CODE(hr)));
    AddPreferredNetwork(list, listEntry);
    return 0;
  }

  ProvisioningTexts texts;
  std::u16string xml;
  std::u16string name;
  WzcEntrySsid(entry, &name);
  // Each step runs only when the one before left status 0, so the first failure's code is what the
  // caller gets.
  DWORD status = BuildProvisioningTexts(entry.authenticationMode, entry.privacy, entry.keyMaterial,
                                        entry.keyLength, &texts);
  if (status) {
    Log("802_11.AddPreferredNetwork(SP2): ERROR: A key of %lu bytes cannot be written into the profile",
        static_cast<unsigned long>(entry.keyLength));
  } else if ((status = BuildProvisioningXml(name, texts, &xml)) != 0) {
    Log("802_11.AddPreferredNetwork(SP2): ERROR: The network name cannot be written into the profile");
  } else {
    status = CreateProfile(provisioning, xml, &adapter);
  }
  // The object is released whatever the outcome; an exception in Release is only logged and leaves
  // status as it was.
  auto release = [&] { provisioning->Release(); };
  if (!RunGuarded(release, nullptr)) {
    Log("802_11.AddPreferredNetwork(SP2): ERROR: Release raised an exception");
  }
  // A network the service could not be given whole is not listed either.
  if (status == 0) AddPreferredNetwork(list, listEntry);
  return status;
}

DWORD C802_11Network::CreateProfile(void* object, const std::u16string& xml, GUID* adapter) {
  auto* provisioning = static_cast<IProvisioningProfileWireless*>(object);
  Log("802_11.CreateProfile(SP2): Provisioning xml: %s", Utf16ToUtf8(xml.data(), xml.size()).c_str());
  // The length is passed explicitly, so the UTF-16 text is copied without relying on a terminating
  // null.
  BSTR document = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(xml.data()), static_cast<UINT>(xml.size()));
  if (!document) return kWzcErrNoMemory;
  HRESULT hr = E_FAIL;
  // Left 0 so that, when the object sets no status of its own, ProvisioningStatus falls back to
  // hr.
  ULONG specific = 0;
  auto call = [&] { hr = provisioning->CreateProfile(document, nullptr, adapter, &specific); };
  bool completed = RunGuarded(call, nullptr);
  // The document is freed whether or not the call raised, before either outcome is reported.
  SysFreeString(document);
  if (!completed) {
    Log("802_11.CreateProfile(SP2): ERROR: CreateProfile raised an exception");
    return kWzcErrNotLoaded;
  }
  if (FAILED(hr)) {
    Log("802_11.AddPreferredNetwork(SP2): CreateProfile error: hr= %X, specifc error= %ld",
        static_cast<unsigned>(hr), static_cast<long>(specific));
    return ProvisioningStatus(hr, specific);
  }
  return 0;
}
