/*
 * Fake firewall COM objects: FakeManager hands out the local policy, FakePolicy the current
 * profile, FakeProfile its globally open ports, and FakeOpenPorts looks up its entries; each
 * getter that returns an object adds a reference to one the test owns. Constructing a FakeFirewall
 * wires manager to policy to profile and registers Create through FirewallSetObjectFactory, so the
 * code under test gets its manager and new open-port objects from it; the destructor removes it
 * again. Each *Result field makes one call fail, and counters record calls to Add and to manager
 * creation.
 */
#include "tests/standins/firewall/FakeFirewall.h"

#include <oleauto.h>

#include "basestation/win32/Firewall.h"

HRESULT FakeOpenPort::get_Name(BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
  // An empty name still yields a zero-length string, so only a failed allocation gives
  // E_OUTOFMEMORY; the caller frees the string.
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT FakeOpenPort::put_Name(BSTR value) {
  if (!value) return E_INVALIDARG;
  // The length comes from the BSTR's own prefix, so embedded nulls are kept.
  name.assign(value, SysStringLen(value));
  return S_OK;
}

HRESULT FakeOpenPort::get_IpVersion(NET_FW_IP_VERSION* out) {
  if (!out) return E_POINTER;
  *out = NET_FW_IP_VERSION_ANY;
  return S_OK;
}

HRESULT FakeOpenPort::get_Protocol(NET_FW_IP_PROTOCOL* out) {
  if (!out) return E_POINTER;
  *out = protocol;
  return S_OK;
}

HRESULT FakeOpenPort::put_Protocol(NET_FW_IP_PROTOCOL value) {
  protocol = value;
  return S_OK;
}

HRESULT FakeOpenPort::get_Port(LONG* out) {
  if (!out) return E_POINTER;
  *out = port;
  return S_OK;
}

HRESULT FakeOpenPort::put_Port(LONG value) {
  // A failure set in putPortResult is returned before the port changes.
  if (FAILED(putPortResult)) return putPortResult;
  port = value;
  return S_OK;
}

HRESULT FakeOpenPort::get_Enabled(VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  if (FAILED(enabledResult)) return enabledResult;
  *out = enabled;
  return S_OK;
}

HRESULT FakeOpenPort::put_Enabled(VARIANT_BOOL value) {
  enabled = value;
  return S_OK;
}

FakeOpenPort& FakeOpenPorts::Open(LONG port, NET_FW_IP_PROTOCOL protocol, bool enabled) {
  // Each entry is a separate heap object, so the returned reference survives later pushes; it
  // starts with one reference, its owner's.
  entries.push_back(std::make_unique<FakeOpenPort>());
  FakeOpenPort& entry = *entries.back();
  entry.port = port;
  entry.protocol = protocol;
  entry.enabled = enabled ? VARIANT_TRUE : VARIANT_FALSE;
  return entry;
}

HRESULT FakeOpenPorts::get_Count(LONG* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LONG>(entries.size());
  return S_OK;
}

HRESULT FakeOpenPorts::Add(INetFwOpenPort* port) {
  // Counted before any check, so null and failing calls count too.
  ++addCalls;
  if (!port) return E_POINTER;
  if (FAILED(addResult)) return addResult;
  auto entry = std::make_unique<FakeOpenPort>();
  BSTR name = nullptr;
  HRESULT hr = port->get_Port(&entry->port);
  if (SUCCEEDED(hr)) hr = port->get_Protocol(&entry->protocol);
  if (SUCCEEDED(hr)) hr = port->get_Name(&name);
  // A failing getter returns before the entry joins the list, so the list is unchanged.
  if (FAILED(hr)) return hr;
  if (name) entry->name.assign(name, SysStringLen(name));
  SysFreeString(name);
  // The new entry is enabled whatever the given port says.
  entry->enabled = VARIANT_TRUE;
  entries.push_back(std::move(entry));
  return S_OK;
}

HRESULT FakeOpenPorts::Item(LONG port, NET_FW_IP_PROTOCOL protocol, INetFwOpenPort** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (auto& entry : entries) {
    if (entry->port == port && entry->protocol == protocol) {
      // The caller receives its own reference on top of the owner's.
      entry->AddRef();
      *out = entry.get();
      return S_OK;
    }
  }
  // Not found leaves out null and answers this error.
  return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

HRESULT FakeProfile::get_Type(NET_FW_PROFILE_TYPE* out) {
  if (!out) return E_POINTER;
  *out = NET_FW_PROFILE_STANDARD;
  return S_OK;
}

HRESULT FakeProfile::get_FirewallEnabled(VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  if (FAILED(firewallEnabledResult)) return firewallEnabledResult;
  *out = firewallEnabled;
  return S_OK;
}

HRESULT FakeProfile::get_ExceptionsNotAllowed(VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  if (FAILED(exceptionsNotAllowedResult)) return exceptionsNotAllowedResult;
  *out = exceptionsNotAllowed;
  return S_OK;
}

HRESULT FakeProfile::get_GloballyOpenPorts(INetFwOpenPorts** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // out is cleared before the failure check, so a failing call never leaves a stale pointer
  // behind.
  if (FAILED(openPortsResult)) return openPortsResult;
  openPorts.AddRef();
  *out = &openPorts;
  return S_OK;
}

HRESULT FakePolicy::get_CurrentProfile(INetFwProfile** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (FAILED(currentProfileResult)) return currentProfileResult;
  profile->AddRef();
  *out = profile;
  return S_OK;
}

HRESULT FakeManager::get_LocalPolicy(INetFwPolicy** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (FAILED(localPolicyResult)) return localPolicyResult;
  policy->AddRef();
  *out = policy;
  return S_OK;
}

// The fake that Create reaches; a later FakeFirewall replaces an earlier one.
FakeFirewall* FakeFirewall::sInstalled = nullptr;

FakeFirewall::FakeFirewall() {
  manager.policy = &policy;
  policy.profile = &profile;
  sInstalled = this;
  // Registered last, after the objects are wired, so a created manager already leads to policy,
  // profile and ports.
  FirewallSetObjectFactory(&FakeFirewall::Create);
}

FakeFirewall::~FakeFirewall() {
  FirewallSetObjectFactory(nullptr);
  sInstalled = nullptr;
}

HRESULT FakeFirewall::Create(REFCLSID clsid, REFIID iid, void** out) {
  FakeFirewall* self = sInstalled;
  if (!out) return E_POINTER;
  *out = nullptr;
  // With no fake installed the answer is E_UNEXPECTED, after out is cleared.
  if (!self) return E_UNEXPECTED;
  if (IsEqualCLSID(clsid, CLSID_NetFwMgr)) {
    ++self->createManagerCalls;
    // The call is counted before the failure check, so failed creations count too.
    if (FAILED(self->createManagerResult)) return self->createManagerResult;
    return self->manager.QueryInterface(iid, out);
  }
  if (IsEqualCLSID(clsid, CLSID_NetFwOpenPort)) {
    if (FAILED(self->createOpenPortResult)) return self->createOpenPortResult;
    self->createdOpenPorts.push_back(std::make_unique<FakeOpenPort>());
    FakeOpenPort& port = *self->createdOpenPorts.back();
    // The caller's reference is the one the object starts with.
    HRESULT hr = port.QueryInterface(iid, out);
    // QueryInterface raised the count to 2; Release brings it back to 1, the caller's, and the
    // object stays in createdOpenPorts so a test can see the caller drop it to 0.
    port.Release();
    return hr;
  }
  // Any other class is answered as not registered.
  return REGDB_E_CLASSNOTREG;
}
