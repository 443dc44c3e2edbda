// The wizard's facade over the operation runner, against the simulated
// station: each path once through the runner, the operations beside them,
// and what is refused before anything reaches the station.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <memory>

#include "WizardStationSupport.h"
#include "basestation/core/BaseStationDetector.h"
#include "basestation/core/NetworkKey.h"
#include "basestation/core/WizardConverters.h"
#include "basestation/net/UnusedAddress.h"
#include "basestation/win32/CBaseStationAccess.h"

using namespace wizard_station;

namespace {

// Keeps the reports and log lines instead of writing files.
class TestAccess : public CBaseStationAccess {
 public:
  // Holds the new name of each station whose report the facade saved, in call order; the tests
  // count these to see how many reports a path produced.
  std::vector<std::u16string> snapshotNames;
  // Holds the log lines the facade wrote; it stays empty after a write whose report succeeded.
  std::vector<std::string> lines;
  // Exposes the base class's detector so a test can add, remove and copy the entries that
  // GetDetectedBaseStations converts.
  CBaseStationDetector* Detector() { return m_detector; }

 protected:
  // Keeps only the station's new name and drops the byte payload, so nothing reaches disk.
  void SaveSnapshot(const CBaseStation& station, const std::vector<uint8_t>&) override {
    snapshotNames.push_back(station.m_newName);
  }
  void Log(const char* line) override { lines.push_back(line); }
};

// Collects the "code" field of every action event the simulated station logged, in order; one
// unedited write yields {"acFN", "acRB"}.
std::vector<std::string> Actions() {
  std::vector<std::string> codes;
  for (const StationEvent& e : StationControl::Log("action")) codes.push_back(e.Field("code"));
  return codes;
}

// Counts both plain connections and key exchanges on the simulated station, so zero means the
// station was never contacted.
size_t Connections() { return StationControl::Log("connect").size() + StationControl::Log("kx").size(); }

// Stands in for the ARP probe and reports no reply for every address, so each candidate the remote
// path tries counts as free.
uint32_t NoOwner(uint32_t) { return kArpNoReply; }

}  // namespace

// Reads the reset station and writes the result back unedited. The store must match the snapshot
// taken beforehand, the only actions are the two this write produces, one report is saved and
// nothing is logged. The new password equals the read one, because the read copies it over.
TEST(WizardAccess, ReadAndWriteWithoutEditsLeaveTheStationAsItWas) {
  ResetStation();
  const Store before = StationControl::Store();
  TestAccess access;
  CBaseStation s = AddressedStation();
  ASSERT_EQ(access.ReadConfiguration(&s), kNoErr);
  EXPECT_EQ(s.m_name, u"Garden");
  EXPECT_EQ(s.m_securityLevel, kSecLevelWPA2);
  EXPECT_EQ(s.m_newPassword, u"sesame");
  ASSERT_EQ(access.WriteNewConfiguration(&s), kNoErr);
  EXPECT_EQ(ChangedCodes(before, StationControl::Store()), std::set<std::string>());
  EXPECT_EQ(Actions(), (std::vector<std::string>{"acFN", "acRB"}));
  EXPECT_EQ(access.snapshotNames.size(), 1u);
  EXPECT_TRUE(access.lines.empty());
}

// One TestAccess serves every path below, so snapshotNames accumulates across them, and the final
// check counts four.
TEST(WizardAccess, JoinMasterRemoteAndRollback) {
  TestAccess access;
  {
    ResetStation();
    CBaseStation s = AddressedStation();
    ASSERT_EQ(access.ReadConfiguration(&s), kNoErr);
    s.m_clientMode = 1;
    s.m_networkName = u"Neighbour";
    s.m_securityLevel = kSecLevelNone;
    ASSERT_EQ(access.WriteJoinConfiguration(&s), kNoErr);
    const Store after = StationControl::Store();
    EXPECT_EQ(StoreU32(after, "raSt"), 1u);
    EXPECT_EQ(StoreText(after, "raNm"), "Neighbour");
    EXPECT_EQ(StoreU32(after, "raWM"), 0u);
    // Without the client capability nothing is written.
    ResetStation();
    // Overwriting fe01 and feat leaves "WPA-" as the only feature text, so the join path refuses
    // with kWinNotSupported and WriteRequests stays zero.
    StationControl::Set("fe01", U32(0x1800));
    StationControl::Set("feat", Bytes("WPA-"));
    EXPECT_EQ(access.WriteJoinConfiguration(&s), kWinNotSupported);
    EXPECT_EQ(WriteRequests(), 0u);
  }

  ResetStation();
  const Store original = StationControl::Store();
  CBaseStation master = AddressedStation();
  ASSERT_EQ(access.ReadConfiguration(&master), kNoErr);
  CBaseStation remote = AddressedStation();
  const uint8_t remoteMac[6] = {0x00, 0x16, 0xCB, 0x00, 0x00, 0x99};
  std::memcpy(remote.m_macAddress, remoteMac, 6);
  remote.m_name = u"Shed";
  BaseStation* info = nullptr;
  // The master path hands back a record in info. That record later goes to the rollback and remote
  // paths and is released only at the end with FreeMasterInfo.
  ASSERT_EQ(access.WriteMasterConfiguration(&master, &remote, &info), kNoErr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(StoreU32(StationControl::Store(), "wdFl"), 1u);
  // Rollback uses info to restore the master exactly, which ChangedCodes against the original
  // store confirms by coming back empty.
  ASSERT_EQ(access.RollbackMasterConfiguration(&master, info), kNoErr);
  EXPECT_EQ(ChangedCodes(original, StationControl::Store()), std::set<std::string>());

  ResetStation();
  // The reset station now plays the remote. Its radio MAC is the one given to the master, and its
  // network name differs, so the remote write must replace raNm with the master's network name.
  StationControl::Set("raMA", std::vector<uint8_t>(remoteMac, remoteMac + 6));
  StationControl::Set("raNm", Bytes("Shed Net"));
  // The fake probe is installed before the remote write, which probes for a free manual WAN
  // address. It is removed straight afterwards so that later tests use the real probe.
  SetArpProbe(NoOwner);
  ASSERT_EQ(access.ReadConfiguration(&remote), kNoErr);
  EXPECT_EQ(access.WriteRemoteConfiguration(&remote, info), kNoErr);
  SetArpProbe(nullptr);
  const Store after = StationControl::Store();
  EXPECT_EQ(StoreText(after, "raNm"), "Home Net");
  EXPECT_EQ(StoreU32(after, "wdFl"), 2u);
  EXPECT_EQ(StoreU32(after, "waCV"), 0x400u);
  const uint32_t address = StoreU32(after, "waIP");
  EXPECT_TRUE(address > IPv4(10, 0, 1, 200) && address < IPv4(10, 0, 1, 255)) << std::hex << address;
  CBaseStationAccess::FreeMasterInfo(info);
  // FreeMasterInfo is static and accepts nullptr without failing.
  CBaseStationAccess::FreeMasterInfo(nullptr);
  EXPECT_EQ(access.snapshotNames.size(), 4u);
}

TEST(WizardAccess, WrongPasswordWritesNothing) {
  ResetStation();
  TestAccess access;
  CBaseStation s = AddressedStation(u"guess");
  // A wrong password fails read, write and blink alike with -16. The station sees no write request
  // and no action.
  EXPECT_EQ(access.ReadConfiguration(&s), -16);
  EXPECT_EQ(access.WriteNewConfiguration(&s), -16);
  EXPECT_EQ(access.SetBlinking(&s, true), -16);
  EXPECT_EQ(WriteRequests(), 0u);
  EXPECT_TRUE(Actions().empty());
}

TEST(WizardAccess, AFailedReportIsLoggedAndTheWriteStands) {
  ResetStation();
  // A device description ending in the control byte 0x07 makes the change report fail. The write
  // still returns kNoErr with both actions, no snapshot is saved, and exactly one line is logged.
  StationControl::Set("syDs", Bytes("bell\x07"));
  TestAccess access;
  CBaseStation s = AddressedStation();
  ASSERT_EQ(access.ReadConfiguration(&s), kNoErr);
  EXPECT_EQ(access.WriteNewConfiguration(&s), kNoErr);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"acFN", "acRB"}));
  EXPECT_TRUE(access.snapshotNames.empty());
  ASSERT_EQ(access.lines.size(), 1u);
  EXPECT_NE(access.lines[0].find("change report failed"), std::string::npos) << access.lines[0];
}

TEST(WizardAccess, IdentifyAndFirmware) {
  ResetStation();
  TestAccess access;
  CBaseStation s = AddressedStation();
  // Blinking on, then off, sends the actions lebl and lebs in that order.
  ASSERT_EQ(access.SetBlinking(&s, true), kNoErr);
  ASSERT_EQ(access.SetBlinking(&s, false), kNoErr);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"lebl", "lebs"}));
  // An archive goes out as it is.
  const std::vector<uint8_t> image = {'P', 'K', 3, 4, 1, 2, 3, 4, 5, 6};
  // The archive image produces a single upload event with command field 3 and a size of the full
  // 10 bytes.
  ASSERT_EQ(access.UploadFirmware(&s, image.data(), uint32_t(image.size())), kNoErr);
  std::vector<StationEvent> uploads = StationControl::Log("upload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].Field("command"), "3");
  EXPECT_EQ(uploads[0].Field("size"), "10");
}

TEST(WizardAccess, WirelessProfileKeys) {
  TestAccess access;
  const struct {
    uint32_t level;
    bool aes;
    const char16_t* network;
    const char16_t* key;
    const char* hex;
  } cases[] = {
      {kSecLevelWPA, true, u"IEEE", u"password", "f4283b8e6940bc1d97d04814799eeff98ed1b904ac01079fbff2591de6862e91"},
      {kSecLevelWPA2, false, u"IEEE", u"password", "f4283b8e6940bc1d97d04814799eeff98ed1b904ac01079fbff2591de6862e91"},
      {kSecLevelWEP40, true, u"any", u"0123456789", "0123456789"},
      {kSecLevelWEP128, true, u"any", u"abcdefghijklm", "6162636465666768696a6b6c6d"},
      {kSecLevelWEP128, true, u"any", u"0102030405060708090A0B0C0D", "0102030405060708090a0b0c0d"},
      // The key the station makes of the same 26 letters, as the PC joins it.
      {kSecLevelWEP128, true, u"any", u"abcdefghijklmnopqrstuvwxyz", "a0048b16fd214b17fc5e22e3d3"},
      {kSecLevelNone, true, u"any", u"ignored", ""},
  };
  // Each case seeds key with a stray 0xEE byte, so the expected hex shows the profile replaces the
  // vector rather than appending to it. The WPA cases expect the same 32-byte key whether the
  // level is WPA or WPA2 without AES, and no security gives an empty key.
  for (const auto& c : cases) {
    CBaseStation s;
    s.m_securityLevel = c.level;
    s.m_aesAvailable = c.aes;
    s.m_networkName = c.network;
    s.m_networkKey = c.key;
    std::vector<uint8_t> key = {0xEE};
    ASSERT_EQ(access.MakeWirelessProfile(&s, key), kNoErr) << c.level;
    EXPECT_EQ(StationControl::Hex(key), c.hex) << c.level;
  }
  // A WPA pass phrase of only five characters fails with kBadKeyTextErr.
  CBaseStation bad;
  bad.m_securityLevel = kSecLevelWPA;
  bad.m_networkKey = u"short";
  std::vector<uint8_t> key;
  EXPECT_EQ(access.MakeWirelessProfile(&bad, key), kBadKeyTextErr);
}

TEST(WizardAccess, MissingAndDummyStationsReachNothing) {
  ResetStation();
  TestAccess access;
  // info starts as a non-null sentinel, so the check that follows shows the master path sets it to
  // nullptr even when it refuses a null station.
  BaseStation* info = reinterpret_cast<BaseStation*>(1);
  std::vector<uint8_t> key;
  EXPECT_EQ(access.ReadConfiguration(nullptr), kWinInvalidParameter);
  EXPECT_EQ(access.WriteNewConfiguration(nullptr), kWinInvalidParameter);
  EXPECT_EQ(access.WriteJoinConfiguration(nullptr), kWinInvalidParameter);
  EXPECT_EQ(access.WriteMasterConfiguration(nullptr, nullptr, &info), kWinInvalidParameter);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(access.WriteRemoteConfiguration(nullptr, nullptr), kWinInvalidParameter);
  EXPECT_EQ(access.RollbackMasterConfiguration(nullptr, nullptr), kWinInvalidParameter);
  EXPECT_EQ(access.UploadFirmware(nullptr, "PK", 2), kWinInvalidParameter);
  EXPECT_EQ(access.SetBlinking(nullptr, true), kWinInvalidParameter);
  EXPECT_EQ(access.MakeWirelessProfile(nullptr, key), kWinInvalidParameter);

  // The dummy has a real host address and the right password, yet it still reaches nothing. Every
  // call returns kNoErr, Connections stays zero and the read leaves m_name empty.
  CBaseStation dummy(true);
  dummy.m_addressText = StationControl::Host();
  dummy.m_accessPassword = u"sesame";
  dummy.m_newName = u"Never";
  BaseStation record;
  EXPECT_EQ(access.ReadConfiguration(&dummy), kNoErr);
  EXPECT_EQ(access.WriteNewConfiguration(&dummy), kNoErr);
  dummy.m_clientMode = 1;
  EXPECT_EQ(access.WriteJoinConfiguration(&dummy), kNoErr);
  EXPECT_EQ(access.WriteRemoteConfiguration(&dummy, &record), kNoErr);
  EXPECT_EQ(access.RollbackMasterConfiguration(&dummy, &record), kNoErr);
  EXPECT_EQ(access.SetBlinking(&dummy, true), kNoErr);
  EXPECT_EQ(access.UploadFirmware(&dummy, "PK\3\4", 4), kNoErr);
  EXPECT_EQ(Connections(), 0u);
  EXPECT_EQ(dummy.m_name, u"");
}

TEST(WizardAccess, DetectedStationsAreCopiesWithTheirTick) {
  TestAccess access;
  // found starts with one nullptr entry. With no stations detected it comes back empty, so the
  // call replaces the list rather than appending to it.
  std::vector<CBaseStation*> found = {nullptr};
  ASSERT_EQ(access.GetDetectedBaseStations(found), kNoErr);
  EXPECT_TRUE(found.empty());

  BaseStation record;
  record.m_discoveryFlags = kDiscoveryFlagDNSSD;
  record.syNm = "Kitchen";
  record.syAP = 102;
  record.m_serviceFlags = 0x40;
  const uint8_t mac[6] = {0, 0x16, 0xCB, 1, 2, 3};
  std::memcpy(record.m_radioMac, mac, 6);
  record.AddAddressText("10.0.1.9", 5009);
  // After AddOrReplace, GetDetectedBaseStations returns a newly allocated copy that the caller
  // owns, which is why it is wrapped in a unique_ptr.
  ASSERT_EQ(access.Detector()->AddOrReplace(record), kNoErr);
  const uint32_t before = GetTickCount();
  ASSERT_EQ(access.GetDetectedBaseStations(found), kNoErr);
  ASSERT_EQ(found.size(), 1u);
  std::unique_ptr<CBaseStation> s(found[0]);
  EXPECT_EQ(s->m_name, u"Kitchen");
  EXPECT_EQ(s->m_productId, 102u);
  EXPECT_EQ(s->m_configured, 0u);
  EXPECT_EQ(s->m_addressText, "10.0.1.9:5009");
  EXPECT_EQ(std::memcmp(s->m_macAddress, mac, 6), 0);
  EXPECT_EQ(s->m_isDummy, 0u);
  // The subtraction is unsigned, so the tick recorded on conversion must fall within one second
  // after before; an earlier tick would wrap to a huge value and fail.
  EXPECT_LE(s->m_detectionTime - before, 1000u);
  // The interface a station was found on is named as the PC's adapters
  // name it (the wireless layer names its interface the same way).
  ULONG size = 0;
  // The first call, with a null buffer, only reports the size needed. The block below is skipped
  // when there are no adapters or the first one has index 0.
  GetAdaptersInfo(nullptr, &size);
  std::vector<uint8_t> buffer(size ? size : 1);
  auto adapters = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
  if (size != 0 && GetAdaptersInfo(adapters, &size) == ERROR_SUCCESS && adapters->Index != 0) {
    record.syNm = "Hall";
    record.m_interfaceIndex = adapters->Index;
    ASSERT_EQ(access.Detector()->AddOrReplace(record), kNoErr);
    ASSERT_EQ(access.GetDetectedBaseStations(found), kNoErr);
    ASSERT_EQ(found.size(), 2u);
    // The order of found is not relied on, so the entries are matched by name, and both are owned
    // and freed here.
    std::unique_ptr<CBaseStation> hall(found[0]->m_name == u"Hall" ? found[0] : found[1]);
    std::unique_ptr<CBaseStation> kitchen(found[0]->m_name == u"Hall" ? found[1] : found[0]);
    const std::string name = adapters->AdapterName;
    // The ASCII adapter name is widened character by character for comparison. The Kitchen record,
    // added without an interface index, gets an empty discovery text.
    EXPECT_EQ(hall->m_discoveryText, std::u16string(name.begin(), name.end()));
    EXPECT_TRUE(kitchen->m_discoveryText.empty());
    // Removing Hall leaves only Kitchen, so the copy below has one entry, showing that the copies
    // handed out left the detector's list as it was.
    access.Detector()->RemoveEntry(record);
  }
  // The list itself is left as it was.
  std::vector<BaseStation> copies;
  ASSERT_EQ(access.Detector()->CopyList(copies), kNoErr);
  EXPECT_EQ(copies.size(), 1u);
}
