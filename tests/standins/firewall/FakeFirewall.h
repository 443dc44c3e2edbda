#pragma once
// A firewall of our own for tests: Wine's firewall objects are stubs (always
// off, every port enabled), so the paths that depend on a real answer run
// against these. Every object lives in the test and counts its references
// instead of freeing itself, so a test can see that the helpers release
// exactly what they took.
#include <windows.h>
#include <ole2.h>
#include <netfw.h>

#include <memory>
#include <string>
#include <vector>

template <class Interface>
class FakeDispatch : public Interface {
 public:
  virtual ~FakeDispatch() = default;

  // Starts at one: the reference its owner (the test, or whoever the factory
  // handed it to) holds.
  LONG references = 1;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, __uuidof(Interface))) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
};

class FakeOpenPort : public FakeDispatch<INetFwOpenPort> {
 public:
  std::wstring name;
  LONG port = 0;
  NET_FW_IP_PROTOCOL protocol = NET_FW_IP_PROTOCOL_TCP;
  VARIANT_BOOL enabled = VARIANT_TRUE;
  HRESULT enabledResult = S_OK;  // what reading Enabled answers
  HRESULT putPortResult = S_OK;  // what setting the port number answers

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override;
  HRESULT STDMETHODCALLTYPE get_IpVersion(NET_FW_IP_VERSION* out) override;
  HRESULT STDMETHODCALLTYPE put_IpVersion(NET_FW_IP_VERSION) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Protocol(NET_FW_IP_PROTOCOL* out) override;
  HRESULT STDMETHODCALLTYPE put_Protocol(NET_FW_IP_PROTOCOL value) override;
  HRESULT STDMETHODCALLTYPE get_Port(LONG* out) override;
  HRESULT STDMETHODCALLTYPE put_Port(LONG value) override;
  HRESULT STDMETHODCALLTYPE get_Scope(NET_FW_SCOPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Scope(NET_FW_SCOPE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_BuiltIn(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

class FakeOpenPorts : public FakeDispatch<INetFwOpenPorts> {
 public:
  std::vector<std::unique_ptr<FakeOpenPort>> entries;
  HRESULT addResult = S_OK;  // a failure here leaves the list unchanged
  int addCalls = 0;

  // Puts a port into the list as the firewall would hold it.
  FakeOpenPort& Open(LONG port, NET_FW_IP_PROTOCOL protocol, bool enabled);

  HRESULT STDMETHODCALLTYPE get_Count(LONG* out) override;
  // Copies what the given port says into a new entry, as the firewall keeps
  // its own record of an added port.
  HRESULT STDMETHODCALLTYPE Add(INetFwOpenPort* port) override;
  HRESULT STDMETHODCALLTYPE Remove(LONG, NET_FW_IP_PROTOCOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Item(LONG port, NET_FW_IP_PROTOCOL protocol,
                                 INetFwOpenPort** out) override;
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
};

class FakeProfile : public FakeDispatch<INetFwProfile> {
 public:
  VARIANT_BOOL firewallEnabled = VARIANT_FALSE;
  HRESULT firewallEnabledResult = S_OK;
  VARIANT_BOOL exceptionsNotAllowed = VARIANT_FALSE;
  HRESULT exceptionsNotAllowedResult = S_OK;
  HRESULT openPortsResult = S_OK;
  FakeOpenPorts openPorts;

  HRESULT STDMETHODCALLTYPE get_Type(NET_FW_PROFILE_TYPE* out) override;
  HRESULT STDMETHODCALLTYPE get_FirewallEnabled(VARIANT_BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_FirewallEnabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ExceptionsNotAllowed(VARIANT_BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_ExceptionsNotAllowed(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NotificationsDisabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_NotificationsDisabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_RemoteAdminSettings(INetFwRemoteAdminSettings**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_IcmpSettings(INetFwIcmpSettings**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_GloballyOpenPorts(INetFwOpenPorts** out) override;
  HRESULT STDMETHODCALLTYPE get_Services(INetFwServices**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AuthorizedApplications(INetFwAuthorizedApplications**) override {
    return E_NOTIMPL;
  }
};

class FakePolicy : public FakeDispatch<INetFwPolicy> {
 public:
  HRESULT currentProfileResult = S_OK;
  FakeProfile* profile = nullptr;

  HRESULT STDMETHODCALLTYPE get_CurrentProfile(INetFwProfile** out) override;
  HRESULT STDMETHODCALLTYPE GetProfileByType(NET_FW_PROFILE_TYPE, INetFwProfile**) override {
    return E_NOTIMPL;
  }
};

class FakeManager : public FakeDispatch<INetFwMgr> {
 public:
  HRESULT localPolicyResult = S_OK;
  FakePolicy* policy = nullptr;

  HRESULT STDMETHODCALLTYPE get_LocalPolicy(INetFwPolicy** out) override;
  HRESULT STDMETHODCALLTYPE get_CurrentProfileType(NET_FW_PROFILE_TYPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RestoreDefaults() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsPortAllowed(BSTR, NET_FW_IP_VERSION, LONG, BSTR, NET_FW_IP_PROTOCOL,
                                          VARIANT*, VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE IsIcmpTypeAllowed(NET_FW_IP_VERSION, BSTR, BYTE, VARIANT*, VARIANT*) override {
    return E_NOTIMPL;
  }
};

// The whole fake firewall: manager, policy and current profile wired
// together, and the open-port objects the helpers create. While installed it
// is what FirewallInitialize and FirewallAddPort create their objects from.
class FakeFirewall {
 public:
  FakeFirewall();
  ~FakeFirewall();  // uninstalls
  FakeFirewall(const FakeFirewall&) = delete;
  FakeFirewall& operator=(const FakeFirewall&) = delete;

  FakeManager manager;
  FakePolicy policy;
  FakeProfile profile;

  HRESULT createManagerResult = S_OK;
  HRESULT createOpenPortResult = S_OK;
  // Open-port objects handed out by the factory, in order; each starts with
  // the one reference that the caller receives.
  std::vector<std::unique_ptr<FakeOpenPort>> createdOpenPorts;
  int createManagerCalls = 0;

 private:
  static HRESULT Create(REFCLSID clsid, REFIID iid, void** out);
  static FakeFirewall* sInstalled;
};
