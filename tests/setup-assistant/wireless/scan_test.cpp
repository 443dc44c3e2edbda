// Scanning through the stand-in: visible networks in every layout, lists
// the DLL gets wrong, and faults inside the DLL.
#include "WirelessTestSupport.h"

#include "basestation/core/TextConversion.h"

namespace {

// Turns an entry's SSID into UTF-8 through NetworkName, so the tests can compare it with narrow
// UTF-8 literals.
std::string Name(const WirelessNetworkEntry& n) {
  std::u16string name = NetworkName(n.ssid);
  return Utf16ToUtf8(name.data(), name.size());
}

// One key is shared by the secured networks: the WPA2 network takes all 32 bytes and the WEP
// network only the first 5.
const BYTE kPsk[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                       17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

TEST_F(WirelessTest, ScanInEveryLayout) {
  // Each layout variant is loaded in turn and given the same three networks, so the list read back
  // must match whatever the entry layout.
  for (const char* variant : {"original", "long-entries", "capabilities"}) {
    SCOPED_TRACE(variant);
    // Load creates `layer` and `standin` for the variant; both are reset at the end of each pass,
    // before the next Load.
    Load(variant);
    (*standin)->AddNetwork(AirNetwork("Orbel Network 102030", kWzcAuthWpa2Psk, kWzcPrivacyAes, kPsk, 32));
    (*standin)->AddNetwork(AirNetwork("Library", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0));
    WzcStandinNetwork adHoc = AirNetwork("Caf\xc3\xa9", kWzcAuthShared, kWzcPrivacyWep, kPsk, 5);
    // Mode 0 and a weak signal differ from the first network, which reads back as mode 1, so these
    // fields are shown to carry over per entry.
    adHoc.infrastructureMode = 0;
    adHoc.rssi = -81;
    (*standin)->AddNetwork(adHoc);

    DWORD count = 0;
    const WirelessNetworkEntry* networks = nullptr;
    // On success GetNetworkList returns 0 and points `networks` at `count` entries, in the order
    // they were added.
    ASSERT_EQ(0u, layer->GetNetworkList(&count, &networks));
    ASSERT_EQ(3u, count);
    EXPECT_EQ("Orbel Network 102030", Name(networks[0]));
    EXPECT_EQ(kWzcAuthWpa2Psk, networks[0].authenticationMode);
    EXPECT_EQ(kWzcPrivacyAes, networks[0].privacy);
    EXPECT_EQ(1u, networks[0].infrastructureMode);
    EXPECT_EQ(20, networks[0].bssid[5]);
    EXPECT_EQ("Library", Name(networks[1]));
    EXPECT_EQ(kWzcPrivacyNone, networks[1].privacy);
    EXPECT_EQ("Caf\xc3\xa9", Name(networks[2]));
    EXPECT_EQ(kWzcAuthShared, networks[2].authenticationMode);
    EXPECT_EQ(0u, networks[2].infrastructureMode);
    EXPECT_EQ(-81, networks[2].rssi);
    // `reserved` must come back as zero in every layout.
    EXPECT_EQ(0u, networks[2].reserved);
    // The layer is released first, while the standin it calls still exists.
    layer.reset();
    standin.reset();
  }
}

// Lists whose count, lengths or names are wrong are read within their
// bytes; what cannot be read whole is an error, never a fault or a hang.
TEST_F(WirelessTest, MalformedScanLists) {
  for (const char* variant : {"original", "capabilities"}) {
    SCOPED_TRACE(variant);
    Load(variant);
    // LayoutKind 1 selects the short entry size and any other kind the long one, so the built
    // entries match what the loaded variant parses.
    size_t size = (*standin)->LayoutKind() == 1 ? kWzcShortEntrySize : kWzcLongEntrySize;
    auto a = PatternedEntry(size, "alpha", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
    auto b = PatternedEntry(size, "beta", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
    // zeroLength and hugeLength overwrite only the leading 32-bit length field, with 0 and
    // 0xFFFFFFF0, so their names still read back as alpha and beta.
    auto zeroLength = a;
    WzcPutU32(&zeroLength[0], 0);
    auto hugeLength = b;
    WzcPutU32(&hugeLength[0], 0xFFFFFFF0);
    auto longName = b;
    // An SSID length of 33 is one past the 32-byte limit.
    WzcPutU32(&longName[WzcEntryOffset::kSsidLength], 33);
    auto cut = ListOf(0, {a, b});
    // Dropping the last 4 bytes leaves the final entry incomplete.
    cut.resize(cut.size() - 4);
    // Each case gives the raw list, the status GetNetworkList must return, the count expected on
    // success and a log fragment to find, or null where none is checked; every unreadable list
    // gives 13.
    struct Case {
      const char* what;
      std::vector<uint8_t> bytes;
      DWORD status;
      DWORD count;
      const char* logged;
    } cases[] = {
        {"count beyond the data", ListOf(0, {a, b}, 5), 13, 0, "802_11.MapToNetworkList(): ERROR: The list is malformed"},
        {"last entry cut", cut, 13, 0, "802_11.MapToNetworkList(): ERROR: The list is malformed"},
        {"count of four billion", ListOf(0, {a}, 0xFFFFFFFF - 1), 13, 0, "The list is malformed"},
        {"half a header", std::vector<uint8_t>{1, 0, 0, 0}, 13, 0, "The list is malformed"},
        {"entries whose own length is wrong", ListOf(0, {zeroLength, hugeLength}), 0, 2, nullptr},
        {"a name longer than 32 bytes", ListOf(0, {a, longName}), 0, 2, "802_11.MapToNetworkList(): Wrong Ssid"},
        {"empty list", ListOf(0, {}), 0, 0, "802_11.MapToNetworkList(): The list is empty"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      log.clear();
      (*standin)->SetScanListBytes(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
      // The count starts at 0xDEAD so that a failing call can be shown to leave it unwritten.
      DWORD count = 0xDEAD;
      const WirelessNetworkEntry* networks = nullptr;
      EXPECT_EQ(c.status, layer->GetNetworkList(&count, &networks));
      if (c.status == 0) {
        EXPECT_EQ(c.count, count);
        if (c.count == 2) {
          EXPECT_EQ("alpha", Name(networks[0]));
          // The only two-entry case that logs is the over-long name: the entry is kept but its
          // name reads back empty, while in the bad-length case the second name stays "beta".
          EXPECT_EQ(c.logged ? "" : "beta", Name(networks[1]));
        }
      } else {
        EXPECT_EQ(0xDEADu, count);
      }
      if (c.logged) {
        EXPECT_TRUE(Logged(c.logged)) << LogText();
      }
    }

    // A length far beyond anything real is not followed.
    (*standin)->SetScanListBytes(nullptr, 0);
    (*standin)->LieAboutScanListLength(TRUE);
    DWORD count = 0;
    const WirelessNetworkEntry* networks = nullptr;
    // A length that is not backed by data gives the same 13 as a malformed list.
    EXPECT_EQ(13u, layer->GetNetworkList(&count, &networks));
    (*standin)->LieAboutScanListLength(FALSE);
    (*standin)->AddNetwork(AirNetwork("Library", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0));
    // With the lie turned off, an ordinary scan succeeds again, so the refused list left nothing
    // behind.
    ASSERT_EQ(0u, layer->GetNetworkList(&count, &networks));
    EXPECT_EQ(1u, count);
    layer.reset();
    standin.reset();
  }
}

TEST_F(WirelessTest, ScanStatusesAndRetries) {
  Load("long-entries");
  // The interface is found before any scan or refresh is tried.
  ASSERT_EQ(0u, layer->GetInterfaceGUID());
  DWORD count = 0;
  const WirelessNetworkEntry* networks = nullptr;
  (*standin)->FailNext(kStandinQueryInterface, 1717, 1);
  // The error code from the failed query is passed through unchanged.
  EXPECT_EQ(1717u, layer->GetNetworkList(&count, &networks));
  (*standin)->HandleNothing(kStandinQueryInterface, 1);
  // When the next query is left unhandled, the status is 1237; the call after it, with nothing
  // scripted, succeeds.
  EXPECT_EQ(1237u, layer->GetNetworkList(&count, &networks));
  EXPECT_EQ(0u, layer->GetNetworkList(&count, &networks));

  EXPECT_EQ(0u, layer->RefreshNetworkList());
  // One successful refresh reaches the refresh entry point exactly once.
  EXPECT_EQ(1u, (*standin)->Calls(kStandinRefreshInterface));
  (*standin)->FailNext(kStandinRefreshInterface, 1717, 1);
  EXPECT_EQ(1717u, layer->RefreshNetworkList());
  EXPECT_TRUE(Logged("802_11.RefreshNetworkList(): ERROR: WZCQueryInterface returned error 1717"));
  (*standin)->HandleNothing(kStandinRefreshInterface, 1);
  EXPECT_EQ(1237u, layer->RefreshNetworkList());
}

// A fault inside any entry point of the DLL is status 10 and a log line;
// the program goes on and the next call works.
TEST_F(WirelessTest, FaultInsideTheDllIsAStatus) {
  Load("capabilities");
  (*standin)->FaultNext(kStandinEnumInterfaces, 1);
  // The exception raised inside the enumeration is caught by the layer and turned into status 10.
  EXPECT_EQ(10u, layer->GetInterfaceGUID());
  EXPECT_TRUE(Logged("802_11.EnumInterfaces(): ERROR: WZCEnumInterfaces raised an exception")) << LogText();
  // The retry must succeed, because every later call in this test needs the interface.
  ASSERT_EQ(0u, layer->GetInterfaceGUID());

  DWORD count = 0;
  const WirelessNetworkEntry* networks = nullptr;
  (*standin)->FaultNext(kStandinQueryInterface, 1);
  EXPECT_EQ(10u, layer->GetNetworkList(&count, &networks));
  EXPECT_TRUE(Logged("802_11.QueryInterface(): ERROR: WZCQueryInterface raised an exception"));
  EXPECT_EQ(0u, layer->GetNetworkList(&count, &networks));

  (*standin)->FaultNext(kStandinRefreshInterface, 1);
  EXPECT_EQ(10u, layer->RefreshNetworkList());
  EXPECT_TRUE(Logged("802_11.RefreshInterface(): ERROR: WZCRefreshInterface raised an exception"));

  // The profile is an open one without a key, for the network "Library".
  WLAN_PROFILE p = Profile(L"Library", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
  (*standin)->FaultNext(kStandinSetInterface, 1);
  EXPECT_EQ(10u, layer->SetNetworkProfile(L"Library", &p));
  EXPECT_TRUE(Logged("802_11.SetInterface(): ERROR: WZCSetInterface raised an exception"));
  EXPECT_EQ(0u, layer->SetNetworkProfile(L"Library", &p));

  (*standin)->FaultNext(kStandinDeleteIntfObj, 1);
  // A fault while the scan list is being released still lets the scan itself return 0; only the
  // log records it.
  EXPECT_EQ(0u, layer->GetNetworkList(&count, &networks));
  EXPECT_TRUE(Logged("802_11.DeleteIntfObj(): ERROR: WZCDeleteIntfObj raised an exception"));
  EXPECT_EQ(0u, layer->GetNetworkList(&count, &networks));
  // The faulting call never gave the scan list back; nothing else is lost.
  EXPECT_EQ(1, (*standin)->Outstanding());
  (*standin)->Reset();
}

}  // namespace
