// Windows Firewall helpers over the firewall's COM interfaces.
#include "basestation/win32/Firewall.h"

#include <oleauto.h>

// {304CE942-6E39-40D8-943A-B913C40C9CD4} HNetCfg.FwMgr
const CLSID CLSID_NetFwMgr = {0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
// {0CA545C6-37AD-4A6C-BF92-9F7610067EF5} HNetCfg.FwOpenPort
const CLSID CLSID_NetFwOpenPort = {0x0ca545c6, 0x37ad, 0x4a6c, {0xbf, 0x92, 0x9f, 0x76, 0x10, 0x06, 0x7e, 0xf5}};

namespace {

// Set between a successful FirewallInitialize and FirewallCleanup. UI thread
// only, like every caller.
uint8_t gFirewallInitialized = 0;
// Whether our CoInitializeEx took effect and so must be balanced. When the
// thread already runs in another apartment (RPC_E_CHANGED_MODE) the call
// added nothing, and an uninitialise would tear down the caller's COM.
uint8_t gFirewallOwnsCOM = 0;

HRESULT CreateInProcess(REFCLSID clsid, REFIID iid, void** out) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
}

FirewallObjectFactory gCreateObject = CreateInProcess;

// VARIANT_BOOL is true only as all ones; anything else a component hands us
// is not a yes.
bool IsTrue(VARIANT_BOOL value) { return static_cast<uint16_t>(value) == 0xFFFF; }
bool IsFalse(VARIANT_BOOL value) { return static_cast<uint16_t>(value) == 0; }

template <class T>
void ReleaseIfAny(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

}  // namespace

void FirewallSetObjectFactory(FirewallObjectFactory factory) {
  gCreateObject = factory ? factory : CreateInProcess;
}

StatusCode FirewallInitialize(INetFwProfile** outProfile) {
  if (!outProfile) return kParamErr;
  // The first call's COM initialisation stays as it is: its cleanup will
  // undo it.
  if (gFirewallInitialized) return kAlreadyInitializedErr;

  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (hr != S_OK && hr != S_FALSE && hr != RPC_E_CHANGED_MODE) return hr;
  gFirewallOwnsCOM = (hr != RPC_E_CHANGED_MODE);
  gFirewallInitialized = 1;

  INetFwMgr* manager = nullptr;
  INetFwPolicy* policy = nullptr;
  INetFwProfile* profile = nullptr;
  hr = gCreateObject(CLSID_NetFwMgr, __uuidof(INetFwMgr), reinterpret_cast<void**>(&manager));
  if (SUCCEEDED(hr) && !manager) hr = E_POINTER;
  if (SUCCEEDED(hr)) {
    hr = manager->get_LocalPolicy(&policy);
    if (SUCCEEDED(hr) && !policy) hr = E_POINTER;
  }
  if (SUCCEEDED(hr)) {
    hr = policy->get_CurrentProfile(&profile);
    if (SUCCEEDED(hr) && !profile) hr = E_POINTER;
  }
  ReleaseIfAny(policy);
  ReleaseIfAny(manager);

  if (FAILED(hr)) {
    ReleaseIfAny(profile);
    if (gFirewallOwnsCOM) CoUninitialize();
    gFirewallOwnsCOM = 0;
    gFirewallInitialized = 0;
    return hr;
  }
  *outProfile = profile;
  return kNoErr;
}

void FirewallCleanup(INetFwProfile* profile) {
  if (profile) profile->Release();
  if (gFirewallInitialized) {
    if (gFirewallOwnsCOM) CoUninitialize();
    gFirewallOwnsCOM = 0;
    gFirewallInitialized = 0;
  }
}

StatusCode FirewallIsOn(INetFwProfile* profile, uint8_t* outIsOn, uint8_t* outExceptionsAllowed) {
  if (!profile) return kParamErr;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  VARIANT_BOOL notAllowed = VARIANT_FALSE;
  if (outIsOn) {
    HRESULT hr = profile->get_FirewallEnabled(&enabled);
    if (FAILED(hr)) return hr;
  }
  if (outExceptionsAllowed) {
    HRESULT hr = profile->get_ExceptionsNotAllowed(&notAllowed);
    if (FAILED(hr)) return hr;
  }
  if (outIsOn) *outIsOn = IsTrue(enabled) ? 1 : 0;
  if (outExceptionsAllowed) *outExceptionsAllowed = IsFalse(notAllowed) ? 1 : 0;
  return kNoErr;
}

StatusCode FirewallIsPortEnabled(INetFwProfile* profile, LONG port, NET_FW_IP_PROTOCOL protocol,
                                 uint8_t* outEnabled) {
  if (!profile || !outEnabled) return kParamErr;
  INetFwOpenPorts* openPorts = nullptr;
  HRESULT hr = profile->get_GloballyOpenPorts(&openPorts);
  if (FAILED(hr)) return hr;
  if (!openPorts) return E_POINTER;

  // The list answers a port it does not hold with a failure; that only means
  // the port is not open.
  INetFwOpenPort* openPort = nullptr;
  bool enabled = false;
  if (SUCCEEDED(openPorts->Item(port, protocol, &openPort)) && openPort) {
    VARIANT_BOOL value = VARIANT_FALSE;
    hr = openPort->get_Enabled(&value);
    enabled = SUCCEEDED(hr) && IsTrue(value);
  } else {
    hr = S_OK;
  }
  ReleaseIfAny(openPort);
  ReleaseIfAny(openPorts);
  if (FAILED(hr)) return hr;
  *outEnabled = enabled ? 1 : 0;
  return kNoErr;
}

StatusCode FirewallAddPort(INetFwProfile* profile, LONG port, NET_FW_IP_PROTOCOL protocol,
                           const wchar_t* name) {
  uint8_t enabled = 0;
  StatusCode status = FirewallIsPortEnabled(profile, port, protocol, &enabled);
  if (status != kNoErr) return status;
  if (enabled) return kNoErr;

  INetFwOpenPorts* openPorts = nullptr;
  INetFwOpenPort* openPort = nullptr;
  BSTR portName = nullptr;
  HRESULT hr = profile->get_GloballyOpenPorts(&openPorts);
  if (SUCCEEDED(hr) && !openPorts) hr = E_POINTER;
  if (SUCCEEDED(hr)) {
    hr = gCreateObject(CLSID_NetFwOpenPort, __uuidof(INetFwOpenPort), reinterpret_cast<void**>(&openPort));
    if (SUCCEEDED(hr) && !openPort) hr = E_POINTER;
  }
  if (SUCCEEDED(hr)) hr = openPort->put_Port(port);
  if (SUCCEEDED(hr)) hr = openPort->put_Protocol(protocol);
  if (SUCCEEDED(hr)) {
    portName = SysAllocString(name);
    if (!portName) hr = kNoMemoryErr;
  }
  if (SUCCEEDED(hr)) hr = openPort->put_Name(portName);
  if (SUCCEEDED(hr)) hr = openPorts->Add(openPort);

  if (portName) SysFreeString(portName);
  ReleaseIfAny(openPort);
  ReleaseIfAny(openPorts);
  return SUCCEEDED(hr) ? static_cast<StatusCode>(kNoErr) : hr;
}
