// Preferred-network profiles, joining and the provisioning object, through
// the stand-ins.
#include "WirelessTestSupport.h"

#include <rpc.h>

namespace {

// Thirty-two bytes is the most that Profile copies into KeyMaterial.
const BYTE kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                       17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
// Differs from kKey in its first byte; the remaining bytes are zero.
const BYTE kWrongKey[32] = {9, 9, 9};

// The entry's name is not terminated, so ssidLength bounds it.
std::string Ssid(const WzcStandinGivenEntry& e) { return std::string(e.ssid, e.ssidLength); }

// Layout kind 1 uses the short entry size and every other kind the long one.
size_t EntrySize(WzcStandinControl* s) { return s->LayoutKind() == 1 ? kWzcShortEntrySize : kWzcLongEntrySize; }

// The first call with no buffer gives the size; the second fills the buffer.
std::vector<uint8_t> Preferred(WzcStandinControl* s) {
  std::vector<uint8_t> bytes(s->GetPreferredListBytes(nullptr, 0));
  s->GetPreferredListBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
  return bytes;
}

// The provisioning class is removed from both roots, so on the newer layouts the layer fails to
// create the object and goes on with the preferred list alone. InprocServer32 is deleted first
// because RegDeleteKeyW does not remove a key that still has subkeys.
void ForgetProvisioningServer() {
  const wchar_t* key = L"Software\\Classes\\CLSID\\{2AA2B5FE-B846-4D07-810C-B21EE45320E3}";
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    RegDeleteKeyW(root, (std::wstring(key) + L"\\InprocServer32").c_str());
    RegDeleteKeyW(root, key);
  }
}

TEST_F(WirelessTest, ProfileReplacesTheNamedEntryAndKeepsTheOthers) {
  ForgetProvisioningServer();
  for (const char* variant : {"original", "long-entries", "capabilities"}) {
    SCOPED_TRACE(variant);
    Load(variant);
    size_t size = EntrySize(standin->control());
    auto home = PatternedEntry(size, "Home", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
    auto office = PatternedEntry(size, "Office", kWzcAuthShared, kWzcPrivacyWep, kKey, 5);
    // The header holds index 1 and two patterned entries. Pauses recorded during Load are cleared
    // so that only this call's pauses are counted.
    auto before = ListOf(1, {home, office});
    (*standin)->SetPreferredListBytes(before.data(), static_cast<DWORD>(before.size()));
    sleeps.clear();

    WLAN_PROFILE p = Profile(L"Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, kKey, 32);
    ASSERT_EQ(0u, layer->SetNetworkProfile(L"Home", &p));
    // One SetNetworkProfile hands exactly one list to the service. Its index comes back as 0,
    // whatever index the list held before.
    ASSERT_EQ(1u, (*standin)->ListsGiven());
    DWORD index = 99;
    auto given = GivenList(0, &index);
    ASSERT_EQ(2u, given.size());
    EXPECT_EQ(0u, index);
    EXPECT_EQ("Home", Ssid(given[0]));
    EXPECT_EQ(size, given[0].length);
    EXPECT_EQ(3u, given[0].ctlFlags);
    EXPECT_EQ(kWzcAuthWpaPsk, given[0].authenticationMode);
    EXPECT_EQ(kWzcPrivacyTkip, given[0].privacy);
    EXPECT_EQ(1u, given[0].infrastructureMode);
    EXPECT_EQ(32u, given[0].keyLength);
    EXPECT_EQ(0, std::memcmp(kKey, given[0].key, 32));
    // The other entry goes back to the service byte for byte.
    auto after = Preferred(standin->control());
    ASSERT_EQ(8 + 2 * size, after.size());
    EXPECT_TRUE(std::equal(office.begin(), office.end(), after.begin() + 8 + size));
    // Writing the list records exactly one pause of 500 ms.
    EXPECT_EQ(std::vector<DWORD>{500}, sleeps);

    // A name that is not listed yet goes first, before all others.
    WLAN_PROFILE guest = Profile(L"Guest", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
    // A new name goes in front of the existing entries. Its ctlFlags is 0 because the profile has
    // no key.
    ASSERT_EQ(0u, layer->SetNetworkProfile(L"Guest", &guest));
    given = GivenList(1);
    ASSERT_EQ(3u, given.size());
    EXPECT_EQ("Guest", Ssid(given[0]));
    EXPECT_EQ(0u, given[0].ctlFlags);
    EXPECT_EQ("Home", Ssid(given[1]));
    EXPECT_EQ("Office", Ssid(given[2]));
    // On the newer layouts, provisioning is tried first. The class was removed, so that failure is
    // logged and the call still returns 0 through the preferred list.
    if ((*standin)->LayoutKind() != 1) {
      EXPECT_TRUE(Logged("802_11.AddPreferredNetwork(SP2): failed to instanciate WPS"));
    }

    std::unique_ptr<WLAN_PROFILE> saved;
    ASSERT_EQ(0u, layer->GetNetworkProfile(L"Home", &saved));
    ASSERT_TRUE(saved);
    EXPECT_EQ(136u, saved->Length);
    EXPECT_EQ(kWzcAuthWpaPsk, saved->AuthenticationMode);
    EXPECT_EQ(0, std::memcmp(kKey, saved->KeyMaterial, 32));
    // The name match is case-sensitive: "home" returns 0 but leaves saved empty.
    ASSERT_EQ(0u, layer->GetNetworkProfile(L"home", &saved));
    EXPECT_FALSE(saved);

    // Removing the entry keeps the others in their order.
    ASSERT_EQ(0u, layer->RemoveNetworkProfile(L"Home"));
    given = GivenList(2);
    ASSERT_EQ(2u, given.size());
    EXPECT_EQ("Guest", Ssid(given[0]));
    EXPECT_EQ("Office", Ssid(given[1]));
    layer.reset();
    standin.reset();
  }
}

// Every failure on the way is returned (the station manager retries 1237
// and reports the rest) and leaves the service's list as it was.
TEST_F(WirelessTest, ProfileFailuresAreReturnedAndChangeNothing) {
  Load("original");
  auto home = PatternedEntry(kWzcShortEntrySize, "Home", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
  auto list = ListOf(0, {home});
  // The header says 3, but the list holds one entry, which is what makes it malformed.
  auto malformed = ListOf(0, {home}, 3);
  WLAN_PROFILE good = Profile(L"Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, kKey, 32);
  WLAN_PROFILE longKey = good;
  // The field holds 32 bytes, so a length of 33 cannot be mapped; only 32 bytes were copied into
  // the profile.
  longKey.KeyLength = 33;
  // Seventeen characters, 34 bytes in UTF-8.
  WLAN_PROFILE longName = Profile(L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                  L"\u00e9\u00e9\u00e9\u00e9\u00e9",
                                  kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
  struct Case {
    const char* what;
    std::function<void()> script;
    const std::vector<uint8_t>* preferred;
    const WLAN_PROFILE* profile;
    const wchar_t* name;
    DWORD status;
    const char* logged;
  } cases[] = {
      {"reading the list fails", [&] { (*standin)->FailNext(kStandinQueryInterface, 1717, 1); }, &list, &good,
       L"Home", 1717, "802_11.ConnectTo(): ERROR: Cannot get the Preferred Networks. Error 1717"},
      {"reading the list handles nothing", [&] { (*standin)->HandleNothing(kStandinQueryInterface, 1); }, &list,
       &good, L"Home", 1237, "Cannot get the Preferred Networks. Error 1237"},
      {"the list is malformed", [] {}, &malformed, &good, L"Home", 13,
       "802_11.GetPreferredNetworks(): ERROR: The list is malformed"},
      {"key longer than its field", [] {}, &list, &longKey, L"Home", 10,
       "802_11.SetNetworkProfile(): ERROR: Cannot map to Network Profile. Error 10"},
      {"name longer than 32 bytes", [] {}, &list, &longName, L"Home", 87,
       "802_11.SetNetworkProfile(): ERROR: Cannot map to Network Profile. Error 87"},
      {"writing the list fails", [&] { (*standin)->FailNext(kStandinSetInterface, 1717, 1); }, &list, &good,
       L"Home", 1717, nullptr},
      {"writing the list handles nothing", [&] { (*standin)->HandleNothing(kStandinSetInterface, 1); }, &list,
       &good, L"Home", 1237, nullptr},
      {"no profile", [] {}, &list, nullptr, L"Home", 87, nullptr},
      {"no name", [] {}, &list, &good, L"", 87, nullptr},
  };
  // The interface is found once beforehand, so no case's count or status involves enumeration.
  ASSERT_EQ(0u, layer->GetInterfaceGUID());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    sleeps.clear();
    (*standin)->SetPreferredListBytes(c.preferred->data(), static_cast<DWORD>(c.preferred->size()));
    // Each case must leave the number of lists given, the list's bytes and the recorded pauses
    // exactly as they were before the call.
    DWORD given = (*standin)->ListsGiven();
    c.script();
    // For example, a list whose count disagrees with its entries gives 13 before anything is
    // written. An unhandled read gives 1237 even though the service reported no error.
    EXPECT_EQ(c.status, layer->SetNetworkProfile(c.name, c.profile));
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << LogText();
    }
    EXPECT_EQ(given, (*standin)->ListsGiven());
    EXPECT_EQ(*c.preferred, Preferred(standin->control()));
    EXPECT_TRUE(sleeps.empty());
  }
}

// Polls the association as the station manager's join wait does; true once
// the PC is on the named network.
bool Joined(C802_11Network& layer, const wchar_t* network, int polls) {
  // Each poll is one GetConnected call with no pause in between, so 20 polls means 20 queries of
  // the association.
  for (int i = 0; i < polls; ++i) {
    std::wstring name;
    if (layer.GetConnected(&name) == 0 && name == network) return true;
  }
  return false;
}

TEST_F(WirelessTest, JoinWithTheRightKeyAndAWrongOne) {
  struct Case {
    const char* what;
    const BYTE* key;
    bool joins;
  } cases[] = {{"right key", kKey, true}, {"wrong key", kWrongKey, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Load("original");
    (*standin)->AddNetwork(AirNetwork("Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, kKey, 32, 8));
    (*standin)->AddNetwork(AirNetwork("Office", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0));
    auto office = PatternedEntry(kWzcShortEntrySize, "Office", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
    auto list = ListOf(0, {office});
    (*standin)->SetPreferredListBytes(list.data(), static_cast<DWORD>(list.size()));
    (*standin)->Associate("Office");

    WLAN_PROFILE p = Profile(L"Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, c.key, 32);
    // SetNetworkProfile gives the first list. ConnectTo, finding the PC not yet on Home, gives the
    // second, which GivenList(1) reads back.
    ASSERT_EQ(0u, layer->SetNetworkProfile(L"Home", &p));
    EXPECT_EQ(0u, layer->ConnectTo(L"Home"));
    EXPECT_TRUE(Logged("802_11.ConnectTo(): Connect to Home"));
    // Not associated yet: the list went to the service again, Home first.
    ASSERT_EQ(2u, (*standin)->ListsGiven());
    DWORD index = 9;
    auto given = GivenList(1, &index);
    ASSERT_EQ(2u, given.size());
    EXPECT_EQ("Home", Ssid(given[0]));
    EXPECT_EQ(0u, index);
    // The key the service receives is the profile's key, right or wrong. Only the association
    // result below differs between the two cases.
    EXPECT_EQ(0, std::memcmp(c.key, given[0].key, 32));

    EXPECT_EQ(c.joins, Joined(*layer, L"Home", 20));
    EXPECT_EQ(c.joins, Logged("802_11.GetConnected(): Associated with Home"));
    layer.reset();
    standin.reset();
  }
}

TEST_F(WirelessTest, ConnectToPutsTheNetworkFirst) {
  Load("long-entries");
  size_t size = kWzcLongEntrySize;
  auto a = PatternedEntry(size, "A", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
  auto b = PatternedEntry(size, "B", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
  auto c = PatternedEntry(size, "C", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0);
  auto list = ListOf(2, {a, b, c});
  (*standin)->SetPreferredListBytes(list.data(), static_cast<DWORD>(list.size()));

  // C moves to the front, the others keep their order and the index becomes 0: {a, b, c} at index
  // 2 becomes {c, a, b} at index 0.
  ASSERT_EQ(0u, layer->ConnectTo(L"C"));
  auto after = Preferred(standin->control());
  EXPECT_EQ(ListOf(0, {c, a, b}), after);

  // C is already first, so the list read back is the same as before.
  ASSERT_EQ(0u, layer->ConnectTo(L"C"));
  EXPECT_EQ(ListOf(0, {c, a, b}), Preferred(standin->control()));

  // A name missing from the list gives 1205, and an empty name gives 87.
  EXPECT_EQ(1205u, layer->ConnectTo(L"Z"));
  EXPECT_TRUE(Logged("802_11.ConnectTo(): ERROR: Cannot find a Preferred Network profile for the \"Z\"")) << LogText();
  EXPECT_EQ(87u, layer->ConnectTo(L""));

  (*standin)->FailNext(kStandinQueryInterface, 1717, 2);
  // FailNext with a count of 2 fails the next two queries. The failure is reported as the
  // discovered networks not being readable.
  EXPECT_EQ(1717u, layer->ConnectTo(L"A"));
  EXPECT_TRUE(Logged("802_11.ConnectTo(): ERROR: Cannot get the discovered networks. Error 1717"));

  // Header count 7 for two entries: the layer returns 13 and hands no list to the service.
  auto malformed = ListOf(0, {a, b}, 7);
  (*standin)->SetPreferredListBytes(malformed.data(), static_cast<DWORD>(malformed.size()));
  DWORD given = (*standin)->ListsGiven();
  EXPECT_EQ(13u, layer->ConnectTo(L"B"));
  EXPECT_EQ(given, (*standin)->ListsGiven());
}

TEST_F(WirelessTest, ConnectToTheCurrentNetworkChangesNothing) {
  Load("original");
  (*standin)->AddNetwork(AirNetwork("Home", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0));
  auto list = ListOf(0, {PatternedEntry(kWzcShortEntrySize, "Home", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0)});
  (*standin)->SetPreferredListBytes(list.data(), static_cast<DWORD>(list.size()));
  (*standin)->Associate("Home");
  // Asking for the network the PC is already on returns 0 at once. No list is given and no scan
  // list is queried.
  EXPECT_EQ(0u, layer->ConnectTo(L"Home"));
  EXPECT_EQ(0u, (*standin)->ListsGiven());
  EXPECT_EQ(0u, (*standin)->QueriesOf(kWzcFlagScanList));
}

TEST_F(WirelessTest, AssociationCountsOnlyWithAnAddress) {
  Load("original", false);
  (*standin)->AddInterface(UnaddressedAdapter().c_str(), TRUE);
  (*standin)->Associate("Home");
  std::wstring name;
  // The association is logged, but without a valid address GetConnected asks for a retry with 1237
  // and leaves the name empty.
  EXPECT_EQ(1237u, layer->GetConnected(&name));
  EXPECT_TRUE(Logged("802_11.GetConnected(): Associated with Home"));
  EXPECT_TRUE(Logged("802_11.GetConnected(): IP address is not valid. Asking for retry")) << LogText();
  EXPECT_TRUE(Logged("\tIP Address. . . . . . . . . . . . : 0.0.0.0"));
  EXPECT_TRUE(name.empty());
  layer.reset();
  standin.reset();

  log.clear();
  Load("original");
  (*standin)->Associate("Home");
  // On the adapter with an address, GetConnected returns the name and logs the current address
  // settings.
  EXPECT_EQ(0u, layer->GetConnected(&name));
  EXPECT_EQ(L"Home", name);
  EXPECT_TRUE(Logged("802_11.GetCurrentIPAddress(): The current IP settings:"));
  EXPECT_TRUE(Logged("\tIP Address. . . . . . . . . . . . : 10.99.0.2")) << LogText();
  EXPECT_TRUE(Logged("\tSubnet Mask . . . . . . . . . . . : 255.255.255.0"));
  std::string address;
  EXPECT_EQ(0u, layer->GetCurrentIPAddress(&address));
  EXPECT_EQ("10.99.0.2", address);

  (*standin)->Associate("");
  // An empty association name gives 1237. A 36-character name, longer than 32, gives 13.
  EXPECT_EQ(1237u, layer->GetConnected(&name));
  (*standin)->Associate("abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_EQ(13u, layer->GetConnected(&name));
}

class ProvisioningTest : public WirelessTest {
 protected:
  // The base TearDown first destroys the layer, checks and unloads the DLL and uninitialises COM.
  // Only then is the server freed, so its LiveObjects check sees what the destroyed layer left
  // behind.
  void TearDown() override {
    WirelessTest::TearDown();
    server.reset();
  }
  std::unique_ptr<ProvisioningServer> server;
};

TEST_F(ProvisioningTest, ProfilesGoToTheProvisioningObjectOnTheNewerLayouts) {
  server.reset(new ProvisioningServer);
  for (const char* variant : {"long-entries", "capabilities"}) {
    SCOPED_TRACE(variant);
    (*server)->Reset();
    Load(variant);
    // The name contains a space and angle brackets. The expected document writes every character
    // as a hexadecimal character reference, for example "H" as &#x48;, so the brackets cannot
    // break the XML.
    WLAN_PROFILE p = Profile(L"Home <1>", kWzcAuthWpa2Psk, kWzcPrivacyAes, kKey, 32);
    ASSERT_EQ(0u, layer->SetNetworkProfile(L"Home <1>", &p));
    ASSERT_EQ(1u, (*server)->Calls());
    std::string doc = server->Document(0);
    EXPECT_NE(std::string::npos, doc.find("<wp:ssid>&#x48;&#x6f;&#x6d;&#x65;&#x20;&#x3c;&#x31;&#x3e;</wp:ssid>")) << doc;
    // The key is written as 64 lowercase hexadecimal digits, two per byte.
    EXPECT_NE(std::string::npos,
              doc.find("<wp:authentication>WPA2PSK</wp:authentication><wp:encryption>AES</wp:encryption>"
                       "<wp:networkKey>0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20"
                       "</wp:networkKey>"));
    EXPECT_FALSE((*server)->HadConnectionDocument(0));
    // The adapter name is wrapped in braces, which UuidFromStringW does not accept, so they are
    // stripped before parsing. The result is compared with the adapter the layer passed to the
    // object.
    std::wstring text = guid.substr(1, guid.size() - 2);
    GUID adapter;
    ASSERT_EQ(RPC_S_OK, UuidFromStringW(reinterpret_cast<RPC_WSTR>(&text[0]), &adapter));
    EXPECT_TRUE(IsEqualGUID(adapter, (*server)->Adapter(0)));
    EXPECT_TRUE(Logged("802_11.CreateProfile(SP2): Provisioning xml: <?xml version=\"1.0\""));
    // Besides the provisioning call, the preferred list is still written once.
    EXPECT_EQ(1u, (*standin)->ListsGiven());
    layer.reset();
    standin.reset();
  }

  // The original layout has no provisioning.
  (*server)->Reset();
  Load("original");
  WLAN_PROFILE p = Profile(L"Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, kKey, 32);
  ASSERT_EQ(0u, layer->SetNetworkProfile(L"Home", &p));
  // On the original layout the object is never called, yet the profile still succeeds.
  EXPECT_EQ(0u, (*server)->Calls());
}

// WEP keys go in as hexadecimal digits; a key that cannot be written, or a
// profile the object refuses, is reported: never a second try with a key
// of our own making, and the preferred list stays as it was.
TEST_F(ProvisioningTest, WepKeysAndRefusedProfiles) {
  server.reset(new ProvisioningServer);
  Load("capabilities");
  ASSERT_EQ(0u, layer->GetInterfaceGUID());
  // Control bytes are written as plain hex digits, giving 000a1f20fe.
  const BYTE controls[5] = {0x00, 0x0a, 0x1f, 0x20, 0xfe};
  // An 8-byte key is not written at all. The result is 13 with no call to the object.
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* what;
    std::function<void()> script;
    WLAN_PROFILE profile;
    DWORD status;
    DWORD calls;
    const char* document;
    const char* logged;
  } cases[] = {
      {"40-bit WEP key with control bytes", [] {}, Profile(L"Shop", kWzcAuthShared, kWzcPrivacyWep, controls, 5), 0,
       1,
       "<wp:authentication>Shared</wp:authentication><wp:encryption>WEP</wp:encryption>"
       "<wp:keyIndex>1</wp:keyIndex><wp:networkKey>000a1f20fe</wp:networkKey>",
       nullptr},
      {"refused with a status of its own", [&] { (*server)->QueueResult(E_FAIL, 1234); },
       Profile(L"Shop", kWzcAuthShared, kWzcPrivacyWep, controls, 5), 1234, 1, nullptr,
       "802_11.AddPreferredNetwork(SP2): CreateProfile error: hr= 80004005, specifc error= 1234"},
      {"refused without one", [&] { (*server)->QueueResult(E_UNEXPECTED, 0); },
       Profile(L"Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, kKey, 32), 31, 1, nullptr,
       "CreateProfile error: hr= 8000FFFF, specifc error= 0"},
      {"refused with a Windows error", [&] { (*server)->QueueResult(HRESULT_FROM_WIN32(1237), 0); },
       Profile(L"Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, kKey, 32), 1237, 1, nullptr, nullptr},
      {"WEP key of eight bytes", [] {}, Profile(L"Shop", kWzcAuthShared, kWzcPrivacyWep, eight, 8), 13, 0, nullptr,
       "802_11.AddPreferredNetwork(SP2): ERROR: A key of 8 bytes cannot be written into the profile"},
      {"fault inside the object", [&] { (*server)->FaultNext(); },
       Profile(L"Home", kWzcAuthWpaPsk, kWzcPrivacyTkip, kKey, 32), 10, 0, nullptr,
       "802_11.CreateProfile(SP2): ERROR: CreateProfile raised an exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    (*server)->Reset();
    c.script();
    DWORD given = (*standin)->ListsGiven();
    // Picks the name that matches the case's profile from its first character.
    EXPECT_EQ(c.status, layer->SetNetworkProfile(c.profile.Ssid[0] == u'S' ? L"Shop" : L"Home", &c.profile));
    // The status mapping is as follows. E_FAIL with its own status 1234 returns 1234. E_UNEXPECTED
    // with status 0 returns 31. HRESULT_FROM_WIN32(1237) returns 1237. A fault inside the object
    // returns 10 and counts no call.
    EXPECT_EQ(c.calls, (*server)->Calls());
    // Only a successful case hands the preferred list to the service.
    EXPECT_EQ(given + (c.status == 0 ? 1 : 0), (*standin)->ListsGiven());
    if (c.document) {
      EXPECT_NE(std::string::npos, server->Document(0).find(c.document)) << server->Document(0);
    }
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << LogText();
    }
    EXPECT_FALSE(Logged("5820917364058"));
  }
}

}  // namespace
