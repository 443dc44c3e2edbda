// The wizard's read and write paths against the simulated station, checked
// in the station's own store: what each path writes, and that a write with
// nothing edited leaves the station as it was.
#include <gtest/gtest.h>

#include <memory>

#include "WizardStationSupport.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/WizardConverters.h"
#include "basestation/core/WizardStationPaths.h"
#include "basestation/net/UnusedAddress.h"

using namespace wizard_station;

namespace {

// Each operation on a session of its own, as the runner makes them.
class SessionOperations : public WizardStationOperations {
 public:
  // Each call gets its own stream session through Run, so the status is either the
  // session-creation error or the status of the configuration read itself.
  StatusCode ReadStation(BaseStation* record) override {
    return Run([&](ConfigSession* s) { return ConfigSessionReadConfiguration(s, record); });
  }
  // Like ReadStation, but runs the configuration write on a fresh session.
  StatusCode WriteStation(BaseStation* record) override {
    return Run([&](ConfigSession* s) { return ConfigSessionWriteConfiguration(s, record); });
  }
  // Keeps the station's new name and the report text, one entry per snapshot, so tests can count
  // reports and check the name. After the edit test's write, snapshotNames[0] is u"Shed".
  void SaveSnapshot(const CBaseStation& station, const std::vector<uint8_t>& report) override {
    snapshotNames.push_back(station.m_newName);
    reports.push_back(std::string(report.begin(), report.end()));
  }
  // Stores "<step> <status>". A failed change report shows up here with the prefix "change report
  // ".
  void NoteAfterWrite(const char* step, StatusCode status) override {
    notes.push_back(std::string(step) + " " + std::to_string(status));
  }

  // The three lists build up over every operation on one SessionOperations and are never cleared,
  // so a test that reuses ops must read back() or count from the start of that test.
  std::vector<std::u16string> snapshotNames;
  std::vector<std::string> reports;
  std::vector<std::string> notes;

 private:
  template <typename F>
  StatusCode Run(F body) {
    ConfigSession* session = nullptr;
    StatusCode err = ConfigSessionCreate(kConfigSessionStream, 0, &session);
    if (err != kNoErr) return err;
    err = body(session);
    ConfigSessionDestroy(session);
    return err;
  }
};

// A station object read from the simulated station.
CBaseStation ReadStation(SessionOperations& ops) {
  // EXPECT rather than ASSERT, so a failed read still returns the half-filled object and the test
  // goes on to report its own mismatches.
  CBaseStation s = AddressedStation();
  EXPECT_EQ(ReadWizardStation(ops, &s), kNoErr);
  return s;
}

// ARP answers for the remote's address: a probe that cannot run, or one
// that hears an owner for some addresses.
std::set<uint32_t> gTaken;
uint32_t ProbeTaken(uint32_t networkOrder) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&networkOrder);
  const uint32_t host = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  return gTaken.count(host) ? 0 : kArpNoReply;
}
// Answers every probe with 50. With this probe, the extended-network test expects the remote write
// to return kNotFoundErr and send no write.
uint32_t ProbeCannotRun(uint32_t) { return 50; }

// Installs the probe for one scope. The destructor sets nullptr rather than the earlier probe, so
// a nested scope leaves no probe installed once it ends, even while an outer scope object is still
// alive.
struct ProbeScope {
  explicit ProbeScope(ArpProbeFunction probe) { SetArpProbe(probe); }
  ~ProbeScope() { SetArpProbe(nullptr); }
};

// Differs from kStationMac, so RemoteStation reaches the same simulated host while presenting
// another MAC, and BecomeRemote gives the station this MAC.
const std::vector<uint8_t> kRemoteMac = {0x00, 0x16, 0xCB, 0x00, 0x00, 0x99};

// Makes the simulated station look like the remote of an extended network.
void BecomeRemote() {
  // Sets up a remote whose settings the remote write must replace: WPA mode 0, empty key and
  // credential, channel 1, wdFl 4. It also lists one unrelated peer, which the remote write must
  // keep behind the master's entry.
  StationControl::Set("syNm", Bytes("Shed"));
  StationControl::Set("raMA", kRemoteMac);
  StationControl::Set("raNm", Bytes("Shed Net"));
  StationControl::Set("raWM", U32(0));
  StationControl::Set("raWE", {});
  StationControl::Set("raCr", {});
  StationControl::Set("raCh", U32(1));
  StationControl::Set("wdFl", U32(4));
  StationControl::Set("wdLs", ListValue({MacEntry({0, 0x16, 0xCB, 1, 1, 1}, "Other")}));
}

// Same host and password as AddressedStation; only the MAC is swapped for the remote's.
CBaseStation RemoteStation() {
  CBaseStation s = AddressedStation();
  std::memcpy(s.m_macAddress, kRemoteMac.data(), 6);
  return s;
}

}  // namespace

// Everything checked here comes from the fixture's store as ResetStation leaves it.
TEST(WizardPaths, ReadShowsTheStation) {
  ResetStation();
  SessionOperations ops;
  CBaseStation s = ReadStation(ops);
  EXPECT_EQ(s.m_name, u"Garden");
  EXPECT_EQ(s.m_networkName, u"Home Net");
  EXPECT_EQ(s.m_securityLevel, kSecLevelWPA2);
  EXPECT_EQ(s.m_networkKey, u"correct horse battery");
  EXPECT_EQ(s.m_newPassword, u"sesame");
  EXPECT_EQ(s.m_productId, 102u);
  EXPECT_EQ(s.m_enInternetConnectVia, kenConnectViaDslNoPpoe);
  EXPECT_EQ(s.m_wpaOverWds, 1u);
  EXPECT_EQ(s.m_firmwareNewEnough, 1u);

  // A station that reports no model code is read as the oldest model.
  StationControl::Remove("syAP");
  // The same ops object is reused; only the store changed. Without syAP the read reports product
  // 1, whose minimum firmware is "4.0.9".
  CBaseStation old = ReadStation(ops);
  EXPECT_EQ(old.m_productId, 1u);
  EXPECT_EQ(old.m_minimumFirmware, u"4.0.9");
  // Reads alone must leave the count of accepted write requests (command 21, status 0) at zero
  // since the reset.
  EXPECT_EQ(WriteRequests(), 0u);
}

TEST(WizardPaths, WriteWithoutEditsLeavesTheStationAsItWas) {
  // Each case sets one code before the read. Writing back with no edits must still leave every
  // stored value byte-for-byte unchanged.
  const struct {
    const char* what;
    const char* code;
    std::vector<uint8_t> value;
  } cases[] = {
      {"as delivered", nullptr, {}},
      {"a security mode the wizard has no level for", "raWM", U32(8)},
      {"manual WAN address", "waCV", U32(0x400)},
      {"a name that is not UTF-8", "syNm", {'C', 'a', 'f', 0xE9}},
      {"WDS main with a peer", "wdFl", U32(1)},
  };
  // Each case starts from a reset store, so no case sees another's changes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStation();
    if (c.code) StationControl::Set(c.code, c.value);
    // A WDS main needs its peer list and raCA 0 too. These match what the master write itself
    // produces (wdFl 1, raCA 0, one peer).
    if (c.code && std::string(c.code) == "wdFl") {
      StationControl::Set("wdLs", ListValue({MacEntry(kRemoteMac, "Shed")}));
      StationControl::Set("raCA", {0});
    }
    // The snapshot is taken after the case's change, so only the wizard's write can differ.
    // ChangedCodes looks only at codes present here, so a code the write adds is not reported.
    const Store before = StationControl::Store();
    SessionOperations ops;
    CBaseStation s = ReadStation(ops);
    // ASSERT ends the whole loop on a failed write, since later checks would be meaningless.
    ASSERT_EQ(WriteWizardNewConfiguration(ops, &s), kNoErr);
    // Even with nothing edited, exactly one write request goes out.
    EXPECT_EQ(WriteRequests(), 1u);
    EXPECT_EQ(ChangedCodes(before, StationControl::Store()), std::set<std::string>());
    // A name that is not UTF-8 cannot go into the XML report; that is
    // noted, and the write stands.
    if (c.code && std::string(c.code) == "syNm") {
      EXPECT_TRUE(ops.reports.empty());
      EXPECT_EQ(ops.notes.size(), 1u);
      continue;
    }
    // Every case except the non-UTF-8 name must produce one XML report containing the Unchanged
    // key and no note.
    ASSERT_EQ(ops.reports.size(), 1u);
    EXPECT_NE(ops.reports[0].find("<key>Unchanged</key>"), std::string::npos);
    EXPECT_TRUE(ops.notes.empty());
  }
}

TEST(WizardPaths, NewConfigurationWritesTheEdits) {
  ResetStation();
  SessionOperations ops;
  CBaseStation s = ReadStation(ops);
  s.m_newName = u"Shed";
  s.m_newPassword = u"open sesame";
  s.m_networkName = u"Garden Net";
  // WEP128 with 26 hex digits gives raWM 2. raWE holds the 13 raw bytes, whose hex matches the
  // key, and raCr holds the key with a 0x prefix.
  s.m_securityLevel = kSecLevelWEP128;
  s.m_networkKey = u"0102030405060708090a0b0c0d";
  // PPPoE gives waCV 0x900. The join test, which keeps the read's DSL-without-PPPoE choice,
  // expects 0x300.
  s.m_enInternetConnectVia = kenConnectViaDslUsingPpoe;
  s.m_pppoeUserName = u"u";
  s.m_pppoePassword = u"p";
  s.m_pppoeServiceName = u"";
  // With bridging set, both raDS and raNA end at 0.
  s.m_bridging = 1;
  ASSERT_EQ(WriteWizardNewConfiguration(ops, &s), kNoErr);
  const Store after = StationControl::Store();
  EXPECT_EQ(StoreText(after, "syNm"), "Shed");
  EXPECT_EQ(StoreText(after, "syPW"), "open sesame");
  EXPECT_EQ(StoreText(after, "raNm"), "Garden Net");
  EXPECT_EQ(StoreU32(after, "raWM"), 2u);
  // raWE holds raw bytes, so it is compared as hex text rather than through StoreText.
  EXPECT_EQ(StationControl::Hex(after.at("raWE")), "0102030405060708090a0b0c0d");
  EXPECT_EQ(StoreText(after, "raCr"), "0x0102030405060708090a0b0c0d");
  EXPECT_EQ(StoreU32(after, "waIn"), 16u);
  EXPECT_EQ(StoreU32(after, "waCV"), 0x900u);
  EXPECT_EQ(StoreText(after, "peUN"), "u");
  EXPECT_EQ(StoreText(after, "pePW"), "p");
  EXPECT_EQ(StoreText(after, "peSN"), "");
  EXPECT_EQ(StoreU32(after, "raDS"), 0u);
  EXPECT_EQ(StoreU32(after, "raNA"), 0u);
  // One write, one snapshot, carrying the edited name rather than the old one.
  ASSERT_EQ(ops.snapshotNames.size(), 1u);
  EXPECT_EQ(ops.snapshotNames[0], u"Shed");

  // A station that was a WDS remote becomes a station of its own.
  ResetStation();
  // wdFl 2 with a peer list and raCA 0 is read back as a client (asserted below). Clearing
  // clientMode and wdsRemote must then undo the WDS setup: wdFl 0, an empty list, raCA 1, raSt 0.
  StationControl::Set("wdFl", U32(2));
  StationControl::Set("wdLs", ListValue({MacEntry(kRemoteMac, "Main")}));
  StationControl::Set("raCA", {0});
  CBaseStation remote = ReadStation(ops);
  ASSERT_EQ(remote.m_clientMode, 1u);
  remote.m_clientMode = 0;  // the user chose to create a network
  remote.m_wdsRemote = 0;
  remote.m_networkName = u"Own Net";
  ASSERT_EQ(WriteWizardNewConfiguration(ops, &remote), kNoErr);
  const Store own = StationControl::Store();
  EXPECT_EQ(StoreU32(own, "wdFl"), 0u);
  EXPECT_TRUE(ListEntries(own, "wdLs").empty());
  EXPECT_EQ(StoreU32(own, "raCA"), 1u);
  EXPECT_EQ(StoreU32(own, "raSt"), 0u);
  EXPECT_EQ(StoreText(own, "raNm"), "Own Net");
}

TEST(WizardPaths, LanAddressStaysAHostAddress) {
  const struct {
    uint32_t dhBg;
    uint32_t dhSN;
    uint32_t laIP;
    uint32_t laSM;
  } cases[] = {
      {IPv4(10, 0, 1, 2), IPv4(255, 255, 255, 0), IPv4(10, 0, 1, 1), IPv4(255, 255, 255, 0)},
      {IPv4(10, 0, 2, 100), IPv4(255, 255, 0, 0), IPv4(10, 0, 2, 99), IPv4(255, 255, 0, 0)},
      // The pool starts at the subnet's first host: the station keeps its
      // address rather than taking the network address.
      {IPv4(10, 0, 1, 1), IPv4(255, 255, 255, 0), IPv4(10, 0, 1, 254), IPv4(255, 255, 255, 252)},
      // No usable mask: nothing to place the address in.
      {IPv4(10, 0, 1, 2), 0, IPv4(10, 0, 1, 254), IPv4(255, 255, 255, 252)},
  };
  for (const auto& c : cases) {
    ResetStation();
    StationControl::Set("laIP", U32(IPv4(10, 0, 1, 254)));
    StationControl::Set("laSM", U32(IPv4(255, 255, 255, 252)));
    StationControl::Set("dhBg", U32(c.dhBg));
    StationControl::Set("dhSN", U32(c.dhSN));
    SessionOperations ops;
    CBaseStation s = ReadStation(ops);
    ASSERT_EQ(WriteWizardNewConfiguration(ops, &s), kNoErr);
    const Store after = StationControl::Store();
    // There is no SCOPED_TRACE here, so the pool start is printed in hex to tell which case
    // failed.
    EXPECT_EQ(StoreU32(after, "laIP"), c.laIP) << std::hex << c.dhBg;
    EXPECT_EQ(StoreU32(after, "laSM"), c.laSM) << std::hex << c.dhBg;
  }
}

TEST(WizardPaths, JoinWritesTheClientSettings) {
  ResetStation();
  SessionOperations ops;
  CBaseStation s = ReadStation(ops);
  // As the wizard leaves it after the user picked a network to join.
  s.m_clientMode = 1;
  s.m_savedNetworkName = s.m_networkName;
  s.m_networkName = u"Neighbour";
  s.m_securityLevel = kSecLevelWPA;
  s.m_networkKey = u"neighbour secret";
  s.m_newName = u"Kitchen";
  // The join writes client mode (raSt 1, raCA 1), WPA as raWM 3, and the passphrase as text in
  // raCr. Only raWE's length (32) is checked. WDS and both raFl codes end at 0, and syPW keeps the
  // unedited "sesame".
  ASSERT_EQ(WriteWizardJoinConfiguration(ops, &s), kNoErr);
  const Store after = StationControl::Store();
  EXPECT_EQ(StoreU32(after, "raSt"), 1u);
  EXPECT_EQ(StoreU32(after, "raCA"), 1u);
  EXPECT_EQ(StoreText(after, "raNm"), "Neighbour");
  EXPECT_EQ(StoreU32(after, "raWM"), 3u);
  EXPECT_EQ(StoreText(after, "raCr"), "neighbour secret");
  EXPECT_EQ(after.at("raWE").size(), 32u);
  EXPECT_EQ(StoreText(after, "syNm"), "Kitchen");
  EXPECT_EQ(StoreU32(after, "waIn"), 16u);
  EXPECT_EQ(StoreU32(after, "waCV"), 0x300u);
  EXPECT_EQ(StoreU32(after, "raDS"), 0u);
  EXPECT_EQ(StoreU32(after, "raNA"), 0u);
  EXPECT_EQ(StoreU32(after, "wdFl"), 0u);
  EXPECT_EQ(StoreU32(after, "raFl"), 0u);
  EXPECT_EQ(StoreU32(after, "raF2"), 0u);
  EXPECT_EQ(StoreText(after, "syPW"), "sesame");

  // Refused before anything is written.
  ResetStation();
  CBaseStation notClient = ReadStation(ops);
  // The read leaves clientMode 0, so the join is refused. A client that is also a WDS remote is
  // refused the same way.
  EXPECT_EQ(WriteWizardJoinConfiguration(ops, &notClient), kWinInvalidParameter);
  notClient.m_clientMode = 1;
  notClient.m_wdsRemote = 1;
  EXPECT_EQ(WriteWizardJoinConfiguration(ops, &notClient), kWinInvalidParameter);
  // A station without the client capability.
  StationControl::Set("fe01", U32(0x1800));
  StationControl::Set("feat", Bytes("WPA-AES-"));
  CBaseStation noClient = ReadStation(ops);
  noClient.m_clientMode = 1;
  noClient.m_networkName = u"Neighbour";
  EXPECT_EQ(WriteWizardJoinConfiguration(ops, &noClient), kWinNotSupported);
  // None of the three refusals reached the station as a write.
  EXPECT_EQ(WriteRequests(), 0u);
}

TEST(WizardPaths, WrongPasswordWritesNothing) {
  ResetStation();
  SessionOperations ops;
  CBaseStation master = ReadStation(ops);
  CBaseStation wrong = AddressedStation(u"not it");
  // Every path returns -16 when the station rejects the password.
  EXPECT_EQ(ReadWizardStation(ops, &wrong), -16);
  // Copying the good read keeps every other field valid, so only the password can make the writes
  // fail.
  wrong = master;
  wrong.m_accessPassword = u"not it";
  EXPECT_EQ(WriteWizardNewConfiguration(ops, &wrong), -16);
  // clientMode is set so the join is not refused as a non-client before it reaches the station.
  wrong.m_clientMode = 1;
  EXPECT_EQ(WriteWizardJoinConfiguration(ops, &wrong), -16);
  wrong.m_clientMode = 0;
  // A non-null junk value, never dereferenced, so the check below proves the failing master write
  // sets the out-pointer to nullptr.
  BaseStation* info = reinterpret_cast<BaseStation*>(1);
  CBaseStation remote = RemoteStation();
  EXPECT_EQ(WriteWizardMasterConfiguration(ops, &wrong, &remote, &info), -16);
  EXPECT_EQ(info, nullptr);
  // On success the caller owns *info; the unique_ptr releases it at the end of the test.
  ASSERT_EQ(WriteWizardMasterConfiguration(ops, &master, &remote, &info), kNoErr);
  std::unique_ptr<BaseStation> saved(info);
  // The reset drops the master write. gTaken is empty, so every probe gets kArpNoReply and only
  // the password can stop the remote write.
  ResetStation();
  gTaken.clear();
  ProbeScope probe(ProbeTaken);
  EXPECT_EQ(WriteWizardRemoteConfiguration(ops, &wrong, saved.get()), -16);
  EXPECT_EQ(RollbackWizardMasterConfiguration(ops, &wrong, saved.get()), -16);
  // Counts from the reset above: neither the remote write nor the rollback was accepted.
  EXPECT_EQ(WriteRequests(), 0u);
}

TEST(WizardPaths, ExtendedNetworkAndRollback) {
  ResetStation();
  // Taken right after the reset; the rollback must restore every code in it.
  const Store original = StationControl::Store();
  SessionOperations ops;
  CBaseStation master = ReadStation(ops);
  CBaseStation remote = RemoteStation();
  remote.m_name = u"Shed";
  BaseStation* info = nullptr;
  ASSERT_EQ(WriteWizardMasterConfiguration(ops, &master, &remote, &info), kNoErr);
  std::unique_ptr<BaseStation> saved(info);
  ASSERT_NE(saved, nullptr);
  Store mainStore = StationControl::Store();
  EXPECT_EQ(StoreU32(mainStore, "raCA"), 0u);
  EXPECT_EQ(StoreU32(mainStore, "wdFl"), 1u);
  auto peers = ListEntries(mainStore, "wdLs");
  ASSERT_EQ(peers.size(), 1u);
  EXPECT_EQ(peers[0], MacEntry(kRemoteMac, "Shed"));
  EXPECT_EQ(StoreU32(mainStore, "raSt"), 0u);
  EXPECT_EQ(StoreU32(mainStore, "raDS"), 1u);
  EXPECT_EQ(StoreU32(mainStore, "raNA"), 1u);
  EXPECT_EQ(StoreU32(mainStore, "laIP"), IPv4(10, 0, 1, 1));
  EXPECT_EQ(StoreText(mainStore, "raNm"), "Home Net");
  EXPECT_EQ(StoreText(mainStore, "syNm"), "Garden");
  EXPECT_EQ(ops.snapshotNames.back(), u"Garden");

  // The rollback puts back what the master write changed.
  ASSERT_EQ(RollbackWizardMasterConfiguration(ops, &master, saved.get()), kNoErr);
  EXPECT_EQ(ChangedCodes(original, StationControl::Store()), std::set<std::string>());
  EXPECT_EQ(WriteRequests(), 2u);

  // The remote joins the master's network over WDS, at a free address of
  // the master's subnet outside its DHCP pool.
  ResetStation();
  BecomeRemote();
  gTaken = {IPv4(10, 0, 1, 201), IPv4(10, 0, 1, 202)};
  ProbeScope probe(ProbeTaken);
  CBaseStation r = RemoteStation();
  // The remote is read first so its own fields, such as the name "Shed", are filled before the
  // write.
  ASSERT_EQ(ReadWizardStation(ops, &r), kNoErr);
  ASSERT_EQ(WriteWizardRemoteConfiguration(ops, &r, saved.get()), kNoErr);
  const Store after = StationControl::Store();
  EXPECT_EQ(StoreText(after, "raNm"), "Home Net");
  EXPECT_EQ(StoreU32(after, "raWM"), 4u);
  EXPECT_EQ(after.at("raWE"), original.at("raWE"));
  EXPECT_EQ(StoreText(after, "raCr"), "correct horse battery");
  EXPECT_EQ(StoreU32(after, "raCh"), 11u);
  EXPECT_EQ(StoreU32(after, "raCA"), 0u);
  EXPECT_EQ(StoreU32(after, "wdFl"), 6u);  // remote; wireless clients still let in
  peers = ListEntries(after, "wdLs");
  ASSERT_EQ(peers.size(), 2u);
  EXPECT_EQ(peers[0], MacEntry({0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x0C}, "Garden"));
  EXPECT_EQ(peers[1], MacEntry({0, 0x16, 0xCB, 1, 1, 1}, "Other"));
  EXPECT_EQ(StoreU32(after, "raDS"), 0u);
  EXPECT_EQ(StoreU32(after, "raNA"), 0u);
  EXPECT_EQ(StoreU32(after, "raSt"), 0u);
  EXPECT_EQ(StoreU32(after, "waIn"), 16u);
  EXPECT_EQ(StoreU32(after, "waCV"), 0x400u);
  const uint32_t address = StoreU32(after, "waIP");
  EXPECT_GE(address, IPv4(10, 0, 1, 203));
  EXPECT_LE(address, IPv4(10, 0, 1, 254));
  EXPECT_EQ(StoreU32(after, "waSM"), IPv4(255, 255, 255, 0));
  EXPECT_EQ(StoreU32(after, "waRA"), IPv4(10, 0, 1, 1));
  EXPECT_EQ(StoreU32(after, "waD1"), IPv4(192, 168, 7, 1));
  EXPECT_EQ(StoreText(after, "syNm"), "Shed");

  // No address is known to be free when the probe cannot run: nothing is
  // written rather than an address a client may already hold.
  ResetStation();
  BecomeRemote();
  {
    ProbeScope cannotRun(ProbeCannotRun);
    CBaseStation again = RemoteStation();
    // This object was never read, and with the probe unable to run no address counts as free, so
    // the write gives kNotFoundErr before sending anything.
    EXPECT_EQ(WriteWizardRemoteConfiguration(ops, &again, saved.get()), kNotFoundErr);
  }
  EXPECT_EQ(WriteRequests(), 0u);
}

// With four peers already listed, the master write returns kRangeErr, leaves info null and writes
// nothing.
TEST(WizardPaths, AFullWdsListStopsTheMasterWrite) {
  ResetStation();
  std::vector<std::vector<uint8_t>> four;
  for (uint8_t i = 1; i <= 4; ++i) four.push_back(MacEntry({0, 0x16, 0xCB, 2, 2, i}, "peer"));
  StationControl::Set("wdFl", U32(1));
  StationControl::Set("wdLs", ListValue(four));
  SessionOperations ops;
  CBaseStation master = ReadStation(ops);
  CBaseStation remote = RemoteStation();
  BaseStation* info = nullptr;
  EXPECT_EQ(WriteWizardMasterConfiguration(ops, &master, &remote, &info), kRangeErr);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(WriteRequests(), 0u);
  // A remote already listed takes no new place.
  four[2] = MacEntry(kRemoteMac, "old name");
  StationControl::Set("wdLs", ListValue(four));
  remote.m_name = u"Shed";
  ASSERT_EQ(WriteWizardMasterConfiguration(ops, &master, &remote, &info), kNoErr);
  // Not held in a unique_ptr here, so it is freed by hand.
  delete info;
  four[2] = MacEntry(kRemoteMac, "Shed");
  EXPECT_EQ(ListEntries(StationControl::Store(), "wdLs"), four);
}

TEST(WizardPaths, AReportThatCannotBeMadeLeavesTheWriteStanding) {
  // A name XML cannot carry makes the change report fail; the write itself
  // went through and is reported as done.
  ResetStation();
  // A BEL control character in syDs cannot go into the XML report. The write is accepted anyway,
  // no report is saved, and one note with the "change report " prefix is recorded.
  StationControl::Set("syDs", Bytes("bell\x07"));
  SessionOperations ops;
  CBaseStation s = ReadStation(ops);
  s.m_newName = u"Shed";
  ASSERT_EQ(WriteWizardNewConfiguration(ops, &s), kNoErr);
  EXPECT_EQ(WriteRequests(), 1u);
  EXPECT_EQ(StoreText(StationControl::Store(), "syNm"), "Shed");
  EXPECT_TRUE(ops.reports.empty());
  ASSERT_EQ(ops.notes.size(), 1u);
  EXPECT_EQ(ops.notes[0].rfind("change report ", 0), 0u);
}
