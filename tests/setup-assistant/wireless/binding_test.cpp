// Binding the wireless service's DLL: the layout its version selects, DLLs
// that cannot be used, and the choice of the managed interface.
#include "WirelessTestSupport.h"

namespace {

// Each variant's version makes the layer choose one layout. That choice must match the kind the
// loaded DLL reports, and only the two later layouts count as newest.
TEST_F(WirelessTest, VersionSelectsTheLayout) {
  struct Case {
    const char* variant;
    uint32_t kind;
    BOOL newest;
  } cases[] = {
      {"original", kWzcLayoutOriginal, FALSE},
      {"long-entries", kWzcLayoutLongEntries, TRUE},
      {"capabilities", kWzcLayoutCapabilities, TRUE},
  };
  // The layer and then the DLL are reset at the end of each case. The layer thus lets go of the
  // DLL first, and StandinDll's destructor finds no wzcsapi.dll loaded before the next Load.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    Load(c.variant);
    EXPECT_TRUE(layer->IsLoaded());
    EXPECT_EQ(c.kind, layer->GetLayoutKind());
    EXPECT_EQ((*standin)->LayoutKind(), layer->GetLayoutKind());
    EXPECT_EQ(c.newest, layer->IsNewestLayout());
    // GetInterfaceGUID returns 0 once it has found the managed interface that Load added on the
    // addressed adapter. GetInterfaceGUIDText then gives that adapter's name.
    EXPECT_EQ(0u, layer->GetInterfaceGUID());
    EXPECT_TRUE(layer->IsWirelessAvailable());
    std::wstring text;
    EXPECT_EQ(0u, layer->GetInterfaceGUIDText(&text));
    EXPECT_EQ(guid, text);
    layer.reset();
    standin.reset();
  }
}

// Without a usable DLL every path reports 10 and wireless is unavailable,
// so the wizard takes its wired paths instead of failing in each wireless
// one.
TEST_F(WirelessTest, UnusableDllMeansNoWireless) {
  // There are three refusals: no DLL on the search path, a DLL whose version marks it as a
  // different client, and a DLL missing one of the exports the layer uses.
  struct Case {
    const char* variant;
    const char* logged;
  } cases[] = {
      {nullptr, "C802_11Network: ERROR: Cannot load wzcsapi.dll"},
      {"later-system", "C802_11Network: ERROR: wzcsapi.dll 6.0.6002.18005 is not the Wireless Zero Configuration client"},
      {"incomplete", "C802_11Network: ERROR: Cannot get address for all wzcsapi.dll functions we are using"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant ? c.variant : "no DLL");
    // The log is cleared for each case because Logged searches every line recorded so far.
    log.clear();
    Load(c.variant);
    EXPECT_TRUE(Logged(c.logged)) << LogText();
    EXPECT_FALSE(layer->IsLoaded());
    EXPECT_EQ(kWzcLayoutNone, layer->GetLayoutKind());
    EXPECT_FALSE(layer->IsWirelessAvailable());
    EXPECT_EQ(10u, layer->GetInterfaceGUID());
    DWORD count = 0;
    const WirelessNetworkEntry* networks = nullptr;
    EXPECT_EQ(10u, layer->GetNetworkList(&count, &networks));
    std::wstring name;
    EXPECT_EQ(10u, layer->GetConnected(&name));
    EXPECT_EQ(10u, layer->ConnectTo(L"Home"));
    WLAN_PROFILE p = Profile(L"Home", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
    EXPECT_EQ(10u, layer->SetNetworkProfile(L"Home", &p));
    EXPECT_EQ(10u, layer->RefreshNetworkList());
    EXPECT_EQ(10u, layer->GetInterfaceGUIDText(&name));
    // A refused DLL is never asked anything: neither the interface query nor the enumeration is
    // called. In the no-DLL case there is no control to ask.
    if (c.variant) {
      EXPECT_EQ(0u, (*standin)->Calls(kStandinQueryInterface));
      EXPECT_EQ(0u, (*standin)->Calls(kStandinEnumInterfaces));
    }
    layer.reset();
    standin.reset();
  }
}

TEST_F(WirelessTest, FirstManagedInterfaceIsKept) {
  // Loaded with no interface; three are then added in order: an unmanaged one, the managed one
  // without an address, and the managed one with an address.
  Load("capabilities", false);
  (*standin)->AddInterface(L"{11111111-2222-3333-4444-555555555555}", FALSE);
  (*standin)->AddInterface(UnaddressedAdapter().c_str(), TRUE);
  (*standin)->AddInterface(guid.c_str(), TRUE);
  EXPECT_EQ(0u, layer->GetInterfaceGUID());
  std::wstring text;
  ASSERT_EQ(0u, layer->GetInterfaceGUIDText(&text));
  // The first managed interface wins even though it has no address, so the address plays no part
  // in the choice.
  EXPECT_EQ(UnaddressedAdapter(), text);
  // Known from now on: no further enumeration.
  EXPECT_EQ(0u, layer->GetInterfaceGUID());
  // The second GetInterfaceGUID uses the kept interface, so enumeration ran only once.
  EXPECT_EQ(1u, (*standin)->Calls(kStandinEnumInterfaces));
}

TEST_F(WirelessTest, NoManagedInterface) {
  struct Case {
    const char* what;
    BOOL addUnmanaged;
  } cases[] = {{"no interface", FALSE}, {"only an unmanaged one", TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Load("original", false);
    if (c.addUnmanaged) (*standin)->AddInterface(guid.c_str(), FALSE);
    // Without a managed interface, GetInterfaceGUID and ConnectTo return 1058, while
    // GetInterfaceGUIDText returns 10.
    EXPECT_EQ(1058u, layer->GetInterfaceGUID());
    EXPECT_TRUE(Logged("802_11.GetInterfaceGUID(): WARNING: There is no interface available.")) << LogText();
    EXPECT_FALSE(layer->IsWirelessAvailable());
    std::wstring text;
    EXPECT_EQ(10u, layer->GetInterfaceGUIDText(&text));
    EXPECT_EQ(1058u, layer->ConnectTo(L"Home"));
    layer.reset();
    standin.reset();
  }
}

TEST_F(WirelessTest, EnumerationFailureIsReturned) {
  Load("original");
  (*standin)->FailNext(kStandinEnumInterfaces, 1717, 1);
  // FailNext with a count of 1 fails only the next enumeration, and the service's own error comes
  // back unchanged. Nothing is kept, so the next call enumerates again and succeeds.
  EXPECT_EQ(1717u, layer->GetInterfaceGUID());
  EXPECT_TRUE(Logged("802_11.GetInterfaceGUID(): ERROR: Cannot enumerate interfaces. Error code 1717"));
  // A service that comes back is used.
  EXPECT_EQ(0u, layer->GetInterfaceGUID());
}

// In both cases the managed-state flag is queried exactly five times. Four unhandled answers
// followed by a handled fifth succeed. Five unhandled answers make the layer stop with 1058.
TEST_F(WirelessTest, ManagedStateIsAskedUpToFiveTimes) {
  struct Case {
    DWORD unhandled;
    DWORD status;
  } cases[] = {{4, 0}, {5, 1058}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unhandled);
    Load("original");
    (*standin)->HandleNothing(kStandinQueryInterface, c.unhandled);
    EXPECT_EQ(c.status, layer->GetInterfaceGUID());
    EXPECT_EQ(5u, (*standin)->QueriesOf(kWzcFlagManagedState));
    layer.reset();
    standin.reset();
  }
}

// The capabilities are pairs counted as size / 2, each an authentication mode then an encryption
// mode. A list with (6, 6) makes the interface WPA2-capable; (4, 4) alone or an empty list does
// not. The long-entries layout ignores any list it is given.
TEST_F(WirelessTest, Wpa2SupportComesFromTheCapabilityList) {
  struct Case {
    const char* variant;
    std::vector<DWORD> pairs;
    BOOL wpa2;
    const char* logged;
  } cases[] = {
      {"capabilities", {0, 1, 4, 4, 6, 6}, TRUE, "This interface supports WPA2"},
      {"capabilities", {0, 1, 4, 4}, FALSE, "authModeSupported: 4, encryptModeSupported: 4"},
      {"capabilities", {}, FALSE, "This interface apparently doesn't support WPA2"},
      // Only the third layout carries the list.
      {"long-entries", {6, 6}, FALSE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    log.clear();
    Load(c.variant);
    (*standin)->SetCapabilities(c.pairs.data(), static_cast<DWORD>(c.pairs.size() / 2));
    ASSERT_EQ(0u, layer->GetInterfaceGUID());
    EXPECT_EQ(c.wpa2, layer->IsWPA2Supported());
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << LogText();
    }
    layer.reset();
    standin.reset();
  }
}

TEST_F(WirelessTest, SecondLoadLogsTheSystemsWirelessDetails) {
  Load("capabilities");
  EXPECT_TRUE(Logged("OS Details:")) << LogText();
  EXPECT_TRUE(Logged("WPA enabled? Yes"));
  EXPECT_TRUE(Logged("WZC Running? No"));
  EXPECT_TRUE(Logged("WZC version 5.1.2600.5512"));

  // All four flags start TRUE, so the expectation below that they all end FALSE shows that the
  // function writes each of them. 276 is sizeof(OSVERSIONINFOW): five DWORDs plus 128 wide
  // characters.
  OSVERSIONINFOW version;
  BOOL wpa = TRUE, wpa2 = TRUE, running = TRUE, reserved = TRUE;
  ASSERT_TRUE(CheckWindowsWirelessSupport(&version, &wpa, &wpa2, &running, &reserved));
  EXPECT_EQ(276u, version.dwOSVersionInfoSize);
  // Wine reports a later system than XP: nothing else is looked at.
  EXPECT_FALSE(wpa || wpa2 || running || reserved);
}

}  // namespace
