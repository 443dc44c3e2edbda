// Reading a station into a record and writing a record back, against the
// simulated station.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ProtocolClock.h"
#include "StationControl.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/LibraryLog.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListPrivate.h"
#include "basestation/core/PropertyListXML.h"
#include "basestation/core/PropertyTables.h"
#include "basestation/net/Sockets.h"

namespace {

class Session {
 public:
  explicit Session(uint32_t flags = 0) { EXPECT_EQ(ConfigSessionCreate(kConfigSessionStream, flags, &s), 0); }
  ~Session() { ConfigSessionDestroy(s); }
  ConfigSession* s = nullptr;
};

void Address(BaseStation& record, const char* password = "sesame") {
  record.m_accessPassword = password;
  ASSERT_EQ(record.AddAddressText("127.0.0.1", StationControl::Port()), 0);
}

PropertyCode CodeOf(const std::string& text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
         uint32_t(uint8_t(text[3]));
}

// Reads the station into a fresh record.
StatusCode Read(BaseStation& record, uint32_t flags = 0) {
  Session session(flags);
  StatusCode err = ConfigSessionReadConfiguration(session.s, &record);
  if (err == 0) { EXPECT_EQ(session.s->connected, 0); }
  return err;
}

// Every value the station holds that the record can hold equals the record's.
size_t ExpectRecordEqualsStore(const BaseStation& record) {
  size_t compared = 0;
  for (const auto& entry : StationControl::Store()) {
    std::vector<uint8_t> value;
    if (record.GetPropertyBytes(CodeOf(entry.first), value) != 0) continue;
    EXPECT_EQ(StationControl::Hex(value), StationControl::Hex(entry.second)) << entry.first;
    ++compared;
  }
  return compared;
}

TEST(StationRecord, ReadGivesTheStationsValues) {
  for (const char* switches : {"", "kx_status=-7"}) {
    SCOPED_TRACE(switches);
    StationControl::Reset(switches);
    BaseStation record;
    Address(record);
    ASSERT_EQ(Read(record), 0);
    EXPECT_GT(ExpectRecordEqualsStore(record), 50u);
    // Codes the record has no member for are dropped, not misfiled.
    for (const char* code : {"ntpC", "slfl", "prnM", "Adet", "prop"}) {
      std::vector<uint8_t> v;
      EXPECT_NE(record.GetPropertyBytes(CodeOf(code), v), 0) << code;
    }
    // What the station did not send keeps the record's default.
    EXPECT_EQ(record.moID, 600u);
    EXPECT_EQ(record.GetRefusedProperties().size(), 0u);
    std::vector<StationEvent> kx = StationControl::Log("kx");
    ASSERT_EQ(kx.size(), 1u);
    EXPECT_EQ(kx[0].Field("status"), std::string(switches).empty() ? "0" : "-7");
  }
}

TEST(StationRecord, WriteLeavesTheStoreEqualToTheRecord) {
  StationControl::Reset();
  BaseStation record;
  Address(record);
  ASSERT_EQ(Read(record), 0);
  record.syNm = "Porch Station";
  record.raCh = 11;
  record.syLo.clear();
  record.isAC = 0;  // never written, whatever the record says
  StationControl::Reset("refuse_after_restart=0");
  {
    Session session;
    ASSERT_EQ(ConfigSessionWriteConfiguration(session.s, &record), 0);
    EXPECT_EQ(session.s->connected, 0);
  }

  std::map<std::string, std::vector<uint8_t>> store = StationControl::Store();
  // Every element the write should carry, in request-list order.
  std::vector<std::string> expected;
  for (uint32_t i = 0; i < kPropertyRequestListCount; ++i) {
    const PropertyRequestRow& row = kPropertyRequestList[i];
    std::string code = PropertyCodeText(row.code);
    std::vector<uint8_t> value;
    if (code == "isAC" || record.GetPropertyBytes(row.code, value) != 0) continue;
    expected.push_back(code);
    EXPECT_EQ(StationControl::Hex(store[code]), StationControl::Hex(value)) << code;
  }
  EXPECT_EQ(store["isAC"], std::vector<uint8_t>{1});
  EXPECT_EQ(store["syNm"], std::vector<uint8_t>(record.syNm.begin(), record.syNm.end()));
  EXPECT_TRUE(store["syLo"].empty());

  std::vector<std::string> sent;
  for (const StationEvent& e : StationControl::Log()) {
    std::vector<uint8_t> c = StationControl::Unhex(e.Field("code_hex"));
    std::string code(c.begin(), c.end());
    if (e.kind == "set") {
      sent.push_back(code);
      // Flags as the request list gives them: scrambled or not.
      bool scrambled = e.Field("code") != "syAP";
      if (e.Field("code") == "syNm" || e.Field("code") == "syAP") {
        EXPECT_EQ(e.Field("flags"), scrambled ? "2" : "0") << e.Field("code");
      }
      if (e.Field("code") == "syLo") { EXPECT_EQ(e.Field("size"), "0"); }
    } else if (e.kind == "action") {
      sent.push_back(code);
    } else if (e.kind == "write-done") {
      // The whole request came in one send.
      EXPECT_EQ(e.Field("recv_calls"), "1");
    }
  }
  expected.push_back("acFN");
  expected.push_back("acRB");
  EXPECT_EQ(sent, expected);
}

TEST(StationRecord, ValuesTheRecordRefusedAreNotWrittenBack) {
  StationControl::Reset("refuse_after_restart=0");
  StationControl::Set("raKT", {0x0E, 0x10});  // two bytes for a four-byte setting
  BaseStation record;
  Address(record);
  ASSERT_EQ(Read(record), 0);
  EXPECT_TRUE(record.WasPropertyRefused(FourCC("raKT")));
  EXPECT_EQ(record.raKT, 3600u);
  {
    Session session;
    ASSERT_EQ(ConfigSessionWriteConfiguration(session.s, &record), 0);
  }
  for (const StationEvent& e : StationControl::Log("set")) EXPECT_NE(e.Field("code"), "raKT");
  EXPECT_EQ(StationControl::Store()["raKT"], (std::vector<uint8_t>{0x0E, 0x10}));
  EXPECT_FALSE(StationControl::Log("set").empty());

  // A value given to the record since then is the caller's and goes out.
  StationControl::Reset("refuse_after_restart=0");
  StationControl::Set("raKT", {0x0E, 0x10});
  BaseStation copy(record);
  copy.raKT = 1200;
  {
    Session session;
    ASSERT_EQ(ConfigSessionWriteConfiguration(session.s, &copy), 0);
  }
  EXPECT_EQ(StationControl::Store()["raKT"], (std::vector<uint8_t>{0, 0, 0x04, 0xB0}));
}

// The capability word and list that the model fills in after a read, and the
// link codes a model may set, are the library's view of the station: a write
// hands back what the station reported, whatever the record holds by then.
TEST(StationRecord, ModelDerivedCodesGoBackAsRead) {
  StationControl::Reset("refuse_after_restart=0");
  StationControl::Set("feat", {'O', 'M', 'A', 'C', 'W', 'P', 'A', '-'});
  StationControl::Set("LLnk", {0, 0, 0, 0});
  StationControl::Set("WLnk", {0, 0, 0, 2});
  const std::map<std::string, std::vector<uint8_t>> before = StationControl::Store();
  BaseStation record;
  Address(record);
  ASSERT_EQ(Read(record), 0);
  const uint32_t readWord = record.fe01;
  ASSERT_EQ(record.ApplyModelCapabilities(1), 0);
  // The model widened the word and the list, and took "OMAC" away.
  ASSERT_NE(record.fe01, readWord);
  ASSERT_FALSE(record.HasCapability(FourCC("OMAC")));
  record.LLnk = 1;
  record.WLnk = 4;
  record.syNm = "Porch Station";
  {
    Session session;
    ASSERT_EQ(ConfigSessionWriteConfiguration(session.s, &record), 0);
  }
  std::map<std::string, std::vector<uint8_t>> after = StationControl::Store();
  for (const char* code : {"fe01", "feat", "hw01", "LLnk", "WLnk"})
    EXPECT_EQ(StationControl::Hex(after[code]), StationControl::Hex(before.at(code))) << code;
  // The rest of the record went out as it stands.
  EXPECT_EQ(after["syNm"], std::vector<uint8_t>(record.syNm.begin(), record.syNm.end()));
  // The record itself keeps what the model gave it.
  EXPECT_TRUE(record.HasCapability(FourCC("WDS-")));

  // A record that was never read has nothing to hand back: it sends its own.
  BaseStation fresh;
  Address(fresh);
  fresh.syAP = 102;
  ASSERT_EQ(fresh.ApplyModelCapabilities(1), 0);
  StationControl::Reset("refuse_after_restart=0");
  {
    Session session;
    ASSERT_EQ(ConfigSessionWriteConfiguration(session.s, &fresh), 0);
  }
  std::vector<uint8_t> feat;
  fresh.GetPropertyBytes(FourCC("feat"), feat);
  EXPECT_EQ(StationControl::Hex(StationControl::Store()["feat"]), StationControl::Hex(feat));
}

// A settings list comes compressed: a kilobyte or two may stand for
// hundreds of kilobytes of text. A reply that gives it over and over must not have it
// read over and over: the read does the work of one list.
TEST(StationRecord, ASettingsListSentAgainIsNotReadAgain) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>more</key><array>";
  while (text.size() + 64 < kPLXMaxContainedLength / 2) text += "<dict/>";
  text += "</array></dict></plist>\n";
  uint8_t* packed = nullptr;
  size_t packedLength = 0;
  ASSERT_EQ(PLXCompressData(text.data(), text.size(), &packed, &packedLength), 0);
  const std::vector<uint8_t> list(packed, packed + packedLength);
  std::free(packed);
  ASSERT_LT(list.size(), 8192u);

  // What reading the list once costs.
  PLXStartCountingBytes();
  PLXObject* once = nullptr;
  ASSERT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, list.data(), list.size(), &once), 0);
  PLXRelease(once);
  PLXStopCountingBytes();
  const int64_t single = PLXCountedBytesInAll();

  StationControl::Reset("repeat_value={\"" + StationControl::Hex({'P', 'r', 'o', 'f'}) + "\":12}");
  StationControl::Set("Prof", list);
  BaseStation record;
  Address(record);
  PLXStartCountingBytes();
  ASSERT_EQ(Read(record), 0);
  PLXStopCountingBytes();
  EXPECT_LT(PLXCountedBytesInAll(), 2 * single);
  // The record holds the station's list, and the rest of the reply as usual.
  std::vector<uint8_t> settings;
  ASSERT_EQ(record.GetSettingsPlistBytes(settings), 0);
  PLXObject* root = nullptr;
  ASSERT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, settings.data(), settings.size(), &root), 0);
  PLXObject* more = nullptr;
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(root, "more", -1, &more), 0);
  PLXRelease(root);
  const std::vector<uint8_t> name = StationControl::Store()["syNm"];
  EXPECT_EQ(record.syNm, std::string(name.begin(), name.end()));
}

TEST(StationRecord, Identify) {
  StationControl::Reset();
  BaseStation record;
  Address(record);
  for (bool on : {true, false}) {
    Session session;
    ASSERT_EQ(ConfigSessionSetBlinking(session.s, &record, on), 0);
  }
  std::vector<StationEvent> actions = StationControl::Log("action");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Field("code"), "lebl");
  EXPECT_EQ(actions[1].Field("code"), "lebs");
  EXPECT_EQ(StationControl::Log("connect").size(), 2u);
}

TEST(StationRecord, FailuresLeaveTheStationAsItWas) {
  struct Case {
    const char* switches;
    const char* password;
    uint32_t flags;
    StatusCode read;   // 1: expect any failure
    StatusCode write;
  } cases[] = {
      {"", "wrong", 0, kProtocolBadPasswordErr, kProtocolBadPasswordErr},
      {"corrupt_checksum=[20,21]", "sesame", 0, kProtocolBadChecksumErr, kProtocolBadChecksumErr},
      {"kx_status=-7", "sesame", kConfigSessionRequireEncryption, kEncryptionRefusedErr, kEncryptionRefusedErr},
      {"close_mid_write=5", "sesame", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    StationControl::Reset(c.switches);
    std::map<std::string, std::vector<uint8_t>> before = StationControl::Store();
    BaseStation record;
    Address(record, c.password);
    EXPECT_EQ(Read(record, c.flags), c.read);
    record.syNm = "Changed";
    Session session(c.flags);
    StatusCode err = ConfigSessionWriteConfiguration(session.s, &record);
    if (c.write == 1)
      EXPECT_NE(err, 0);
    else
      EXPECT_EQ(err, c.write);
    EXPECT_EQ(StationControl::Store(), before);
    EXPECT_TRUE(StationControl::Log("action").empty());
  }
}

// The library's log lines while it lives.
class LogCapture {
 public:
  LogCapture() { SetLibraryLogSink(&LogCapture::Add, this); }
  ~LogCapture() { SetLibraryLogSink(nullptr, nullptr); }
  std::string All() const {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }
  std::vector<std::string> lines;

 private:
  static void Add(void* context, const char* line) { static_cast<LogCapture*>(context)->lines.push_back(line); }
};

std::string Refuse(const char* code, int status) {
  return "element_status={\"" + StationControl::Hex(std::vector<uint8_t>(code, code + 4)) + "\":" +
         std::to_string(status) + "}";
}

TEST(StationRecord, RefusalsOfChangesFailTheWrite) {
  struct Case {
    const char* name;
    const char* refused;
    int status;       // the station's status for the refused element
    bool read;        // the record was read from the station first
    bool changeName;  // the network name differs from the station's
    StatusCode expected;
    const char* logged;
  } cases[] = {
      // A refused setting is told as one, also where the number is one the
      // socket layer returns for a lost connection.
      {"changed property", "raNm", -5, true, true, SettingRefusedStatus(-5), "refused raNm (-5)"},
      {"changed property, a socket's number", "raNm", -11, true, true, SettingRefusedStatus(-11),
       "refused raNm (-11)"},
      {"changed property, no protocol status", "raNm", -6727, true, true, kSettingRefusedErr,
       "refused raNm (-6727)"},
      // A station may decline a value it is handed back untouched.
      {"property as read", "raNm", -5, true, false, 0, "declined values that were not changed: raNm (-5)"},
      {"finish", "acFN", -5, true, false, kProtocolNotFoundErr, "refused acFN (-5)"},
      {"restart", "acRB", -5, true, true, kProtocolNotFoundErr, "refused acRB (-5)"},
      // A number of the library's own range for refused settings, given for
      // a closing element, is no refused setting.
      {"finish, a number of the refusal range", "acFN", -6950, true, false, kStationStatusClashErr,
       "refused acFN (-6950)"},
      {"restart, a number of the refusal range", "acRB", -6950, true, true, kStationStatusClashErr,
       "refused acRB (-6950)"},
      // Without a read every value is the caller's.
      {"property of a record never read", "raNm", -5, false, false, SettingRefusedStatus(-5),
       "refused raNm (-5)"},
  };
  StationControl::Reset();
  BaseStation read;
  Address(read);
  ASSERT_EQ(Read(read), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0 " + Refuse(c.refused, c.status));
    BaseStation record;
    if (c.read) {
      record = read;
    } else {
      Address(record);
      record.raNm = "Ventora Net";
    }
    if (c.changeName) record.raNm = "Another Net";
    LogCapture log;
    Session session;
    EXPECT_EQ(ConfigSessionWriteConfiguration(session.s, &record), c.expected);
    EXPECT_EQ(session.s->connected, 0);
    EXPECT_NE(log.All().find(c.logged), std::string::npos) << log.All();
    // The refused element took no effect; the rest did.
    const std::string name = std::string(c.refused) == "raNm" ? "Ventora Net" : record.raNm;
    EXPECT_EQ(StationControl::Store()["raNm"], std::vector<uint8_t>(name.begin(), name.end()));
    EXPECT_EQ(StationControl::Log("restart").empty(), std::string(c.refused) == "acRB");
  }

  // Capabilities the record derives from the model after a read are the
  // station's own description, not a setting: declining them costs nothing.
  StationControl::Reset("refuse_after_restart=0 " + Refuse("feat", -11));
  BaseStation derived(read);
  ASSERT_EQ(derived.ApplyModelCapabilities(1), 0);
  std::vector<uint8_t> asRead, now;
  read.GetPropertyBytes(FourCC("feat"), asRead);
  derived.GetPropertyBytes(FourCC("feat"), now);
  ASSERT_NE(asRead, now);
  LogCapture log;
  Session session;
  EXPECT_EQ(ConfigSessionWriteConfiguration(session.s, &derived), 0);
  EXPECT_NE(log.All().find("declined values that were not changed: feat (-11)"), std::string::npos) << log.All();
}

// What a write's reply says the station kept: the settings but for some it
// named (and a restart), the settings without the restart, or nothing
// certain. A status the station gave for the whole request, or for the
// closing "acFN", names no setting, whatever its number: a plain failure,
// also where the number is one of the library's own (a refused setting, a
// cancel).
TEST(StationRecord, WhatAWriteTookIsToldByTheElementsItsReplyRefused) {
  const RefusedElement name = {FourCC("raNm"), -13};
  const struct {
    const char* name;
    std::string switches;
    StatusCode expected;
    std::vector<RefusedElement> refused;
    bool tookAllButSettings;
    bool storedNotRestarted;
    int32_t restartStatus;
    std::vector<std::string> actions;
    bool nameStored;
  } cases[] = {
      {"the whole request, a number of the refusal range", "header_status={\"21\":-6950}",
       kStationStatusClashErr, {}, false, false, 0, {}, false},
      {"the whole request, the library's number for a cancel", "header_status={\"21\":-6723}",
       kStationStatusClashErr, {}, false, false, 0, {}, false},
      {"the whole request", "header_status={\"21\":-13}", kProtocolNoResourcesErr, {}, false, false, 0, {}, false},
      {"the closing element, a number of the refusal range", Refuse("acFN", -6950),
       kStationStatusClashErr, {{FourCC("acFN"), -6950}}, false, false, 0, {"acRB"}, true},
      {"a setting", Refuse("raNm", -13), SettingRefusedStatus(-13), {name}, true, false, 0, {"acFN", "acRB"}, false},
      {"the restart", Refuse("acRB", -13), kProtocolNoResourcesErr, {{FourCC("acRB"), -13}}, false, true, -13,
       {"acFN"}, true},
      {"the restart, a number of the refusal range", Refuse("acRB", -6950), kStationStatusClashErr,
       {{FourCC("acRB"), -6950}}, false, true, -6950, {"acFN"}, true},
      {"a setting and the restart",
       "element_status={\"72614e6d\":-13,\"61635242\":-22}", SettingRefusedStatus(-13),
       {name, {FourCC("acRB"), -22}}, false, true, -22, {"acFN"}, false},
  };
  StationControl::Reset();
  BaseStation read;
  Address(read);
  ASSERT_EQ(Read(read), 0);
  const std::vector<uint8_t> before = StationControl::Store()["raNm"];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0 " + c.switches);
    BaseStation record(read);
    record.raNm = "Another Net";
    std::vector<RefusedElement> refused = {{1, 1}};  // what a caller's list held before is gone
    Session session;
    const StatusCode status = ConfigSessionWriteConfigurationNotingRefusals(session.s, &record, &refused);
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(WriteTookAllButSettings(status, refused), c.tookAllButSettings);
    int32_t restartStatus = 0;
    EXPECT_EQ(WriteStoredButNotRestarted(status, refused, &restartStatus), c.storedNotRestarted);
    EXPECT_EQ(restartStatus, c.restartStatus);
    std::vector<std::string> actions;
    for (const StationEvent& e : StationControl::Log("action")) actions.push_back(e.Field("code"));
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(StationControl::Store()["raNm"] != before, c.nameStored);
  }
}

// The decision stands on the status and the list together: a list that the
// status does not end (a cancel, a reply cut short, none at all) tells
// nothing.
TEST(StationRecord, AWriteWithoutNamedRefusalsTookNothingButAsAWhole) {
  const RefusedElement channel = {FourCC("raCh"), -13};
  const RefusedElement restart = {FourCC("acRB"), -13};
  const struct {
    StatusCode status;
    std::vector<RefusedElement> refused;
    bool tookAllButSettings;
    bool storedNotRestarted;
  } cases[] = {
      {SettingRefusedStatus(-13), {channel}, true, false},
      {kProtocolNoResourcesErr, {restart}, false, true},
      {SettingRefusedStatus(-13), {channel, restart}, false, true},
      // Nothing named: the station's own number, even one of the range.
      {-6950, {}, false, false},
      {SettingRefusedStatus(-50), {}, false, false},
      {kStationStatusClashErr, {}, false, false},
      // A list the status does not end.
      {kCanceledErr, {channel}, false, false},
      {kCanceledErr, {restart}, false, false},
      {kSocketWaitErr, {restart}, false, false},
      {SettingRefusedStatus(-12), {channel}, false, false},
      // The closing element or the terminator refused: nothing certain kept.
      {kProtocolNoResourcesErr, {{FourCC("acFN"), -13}, restart}, false, false},
      {SettingRefusedStatus(-13), {channel, {0, -13}}, false, false},
      {SettingRefusedStatus(-13), {channel, restart, {0, -13}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "status " << c.status << ", " << c.refused.size() << " refused");
    EXPECT_EQ(WriteTookAllButSettings(c.status, c.refused), c.tookAllButSettings);
    EXPECT_EQ(WriteStoredButNotRestarted(c.status, c.refused), c.storedNotRestarted);
  }
  EXPECT_EQ(RefusedSettingsAmong({channel, {FourCC("acFN"), -1}, restart, {0, -2}}),
            std::vector<RefusedElement>{channel});
}

TEST(StationRecord, ARefusedIdentifyIsNoSuccess) {
  BaseStation record;
  Address(record);
  for (const char* code : {"lebl", "lebs"}) {
    SCOPED_TRACE(code);
    StationControl::Reset(Refuse(code, -5));
    LogCapture log;
    Session session;
    EXPECT_EQ(ConfigSessionSetBlinking(session.s, &record, code[3] == 'l'), kProtocolNotFoundErr);
    EXPECT_EQ(session.s->connected, 0);
    EXPECT_NE(log.All().find(std::string("refused ") + code + " (-5)"), std::string::npos) << log.All();
    EXPECT_TRUE(StationControl::Log("action").empty());
  }
  // A number of the library's own range for refused settings is no refused
  // setting, refusing the element or the whole request; the log keeps it.
  for (const std::string& switches : {Refuse("lebl", -6950), std::string("header_status={\"21\":-6950}")}) {
    SCOPED_TRACE(switches);
    StationControl::Reset(switches);
    LogCapture log;
    Session session;
    EXPECT_EQ(ConfigSessionSetBlinking(session.s, &record, true), kStationStatusClashErr);
    EXPECT_NE(log.All().find("-6950"), std::string::npos) << log.All();
    EXPECT_TRUE(StationControl::Log("action").empty());
  }
  // So is a read refused with one.
  StationControl::Reset("header_status={\"20\":-6950}");
  BaseStation read;
  Address(read);
  EXPECT_EQ(Read(read), kStationStatusClashErr);
}

// A station whose reply would not end, or never finishes arriving, ends the
// read with its status within the read's bounds, and the record keeps
// nothing of that reply. The trickle runs on a clock sped up 90 times, on
// which the three minutes of a whole read last two seconds: a byte every
// 20 ms would take minutes to bring the whole reply. The others keep the
// real clock, so that only the bounds in elements and bytes end them,
// however slowly a loaded machine moves their megabytes.
TEST(StationRecord, AReadEndsWithinItsBoundsAndAFailedOneKeepsNothing) {
  struct Case {
    const char* name;
    const char* switches;
    const char* started;  // what the station logs as it begins
    StatusCode expected;
    uint32_t clock;  // how many times faster the protocol's clock runs
  } cases[] = {
      {"endless", "endless_reply=true", "endless", kSizeErr, 1},
      {"oversized", "oversized_reply=33", "oversized", kSizeErr, 1},
      {"trickle", "trickle={\"20\":0.02}", "trickle", kSocketWaitErr, 90},
      // A few values more than were asked for, within the bounds: read.
      {"a few more", "oversized_reply=2", "oversized", 0, 1},
      // A value too large to keep is not kept, yet its bytes count: here
      // they take the reply past its bound.
      {"a few more after a value read past", "oversized_reply=3 event_log=10000", "oversized", kSizeErr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolClock clock(c.clock);
    StationControl::Reset(c.switches);
    StationControl::Set("syNm", {'S', 'h', 'e', 'd'});
    BaseStation record;
    Address(record);
    record.syNm = "Before";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(record), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(StationControl::Log(c.started).size(), 1u);
    EXPECT_EQ(record.syNm, c.expected == 0 ? "Shed" : "Before");
    EXPECT_EQ(record.HasReadValues(), c.expected == 0);
  }
}

// The same for a write's reply, and a restart's: one that trickles ends at
// the bound of the whole command, one that never ends once it is far longer
// than what was sent. The restart's reply is two elements: a byte every
// half second would bring it in 16 s, each byte well within the 5 s that
// each wait of a restart allows.
TEST(StationRecord, AWriteWhoseReplyTricklesOrNeverEndsEndsWithinItsBounds) {
  StationControl::Reset();
  BaseStation record;
  Address(record);
  ASSERT_EQ(Read(record), 0);
  record.syNm = "Porch Station";
  const std::string host = StationControl::Host();
  const std::function<StatusCode(ConfigSession*)> write = [&](ConfigSession* s) {
    return ConfigSessionWriteConfiguration(s, &record);
  };
  const std::function<StatusCode(ConfigSession*)> restart = [&](ConfigSession* s) {
    return ConfigSessionSendRestart(s, 0, 5000, host.c_str(), "sesame");
  };
  const struct {
    const char* name;
    const std::function<StatusCode(ConfigSession*)>& command;
    const char* switches;
    const char* started;
    StatusCode expected;
    uint32_t clock;
  } cases[] = {
      {"write, trickle", write, "trickle={\"21\":0.02}", "trickle", kSocketWaitErr, 90},
      {"write, endless", write, "endless_reply=true", "endless", kSizeErr, 1},
      {"restart, trickle", restart, "trickle={\"21\":0.5}", "trickle", kSocketWaitErr, 90},
      {"restart, endless", restart, "endless_reply=true", "endless", kSizeErr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolClock clock(c.clock);
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    const auto start = std::chrono::steady_clock::now();
    {
      Session session;
      EXPECT_EQ(c.command(session.s), c.expected);
      EXPECT_EQ(session.s->deadline, 0);  // the command's bound ends with it
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(StationControl::Log(c.started).size(), 1u);
  }
}

// A printer list of `count` entries, each filled with its own number.
std::vector<uint8_t> PrinterList(uint32_t count) {
  std::vector<uint8_t> list = {0, 0, 0, 3};  // the list's tag
  for (int shift = 24; shift >= 0; shift -= 8) list.push_back(uint8_t(count >> shift));
  list.resize(16, 0);
  for (uint32_t i = 0; i < count; ++i) list.insert(list.end(), sizeof(PrinterEntry), uint8_t(i));
  return list;
}

// An event log past the bound of one value (10,000 entries, 1.09 MB) is read
// past and left out, and the rest of the read succeeds; one just under it
// (9,500 entries) is read whole. A printer list past the bound shows what
// leaving a value out means for a write: the record holds none of it, not
// even what an earlier read gave, and a write leaves the station's own alone.
TEST(StationRecord, AValueTooLargeToKeepIsLeftOutAndTheRestRead) {
  const std::vector<uint8_t> printers = PrinterList(1457);
  ASSERT_GT(printers.size(), kConfigMaxValueSize);
  const struct {
    const char* name;
    const char* switches;
    const char* code;
    bool dropped;
  } cases[] = {
      {"event log under the bound", "event_log=9500", "evtL", false},
      {"event log past the bound", "event_log=10000", "evtL", true},
      {"printer list past the bound", "", "prnR", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool printerCase = std::string(c.code) == "prnR";
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    StationControl::Set("syNm", {'S', 'h', 'e', 'd'});
    StationControl::Set("prnR", PrinterList(1));
    BaseStation record;
    Address(record);
    ASSERT_EQ(Read(record), 0);
    ASSERT_EQ(record.prnR.size(), 1u);
    if (printerCase) StationControl::Set("prnR", printers);
    const std::vector<uint8_t> stored = StationControl::Store()[c.code];
    LogCapture log;
    ASSERT_EQ(Read(record), 0);
    EXPECT_EQ(record.syNm, "Shed");
    EXPECT_EQ(record.WasPropertyRefused(CodeOf(c.code)), c.dropped);
    EXPECT_EQ(record.prnR.size(), printerCase ? 0u : 1u);
    EXPECT_EQ(record.evtL.size(), c.dropped ? 0u : 9500u);
    if (!record.evtL.empty()) {
      EXPECT_STREQ(record.evtL.back().text, "Wireless client 02:00:00:00:25:1B joined Po");
    }
    const std::string told = std::string("the station's ") + c.code + " holds " + std::to_string(stored.size()) +
                             " bytes, more than the library keeps of one value; it was left out";
    EXPECT_EQ(log.All().find(told) != std::string::npos, c.dropped) << log.All();

    record.syNm = "Porch Station";
    {
      Session session;
      ASSERT_EQ(ConfigSessionWriteConfiguration(session.s, &record), 0);
    }
    for (const StationEvent& e : StationControl::Log("set")) EXPECT_NE(e.Field("code"), c.code);
    std::map<std::string, std::vector<uint8_t>> after = StationControl::Store();
    EXPECT_EQ(after[c.code], stored);
    EXPECT_EQ(after["syNm"], std::vector<uint8_t>(record.syNm.begin(), record.syNm.end()));
  }
}

// A settings list as another program may store it, without line breaks or
// indentation: `padding` values ahead of two profiles, "Home" (current) and
// "Away". The record writes its lists a line to a value, so 70,000 of them
// fit a container as the station holds them but no longer once read.
std::vector<uint8_t> CompactSettingsList(size_t padding) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>pad</key><array>";
  for (size_t i = 0; i < padding; ++i) text += "<true/>";
  text +=
      "</array><key>profiles</key><array><dict><key>name</key><string>Home</string></dict><dict><key>name</key>"
      "<string>Away</string></dict></array><key>currentProfile</key><integer>0</integer></dict></plist>";
  uint8_t* packed = nullptr;
  size_t length = 0;
  EXPECT_EQ(PLXCompressData(text.data(), text.size(), &packed, &length), 0);
  std::vector<uint8_t> list(packed, packed + length);
  std::free(packed);
  return list;
}

// A settings list too large to send is never left out in silence when the
// user changed it: the write fails before anything goes out. One the user
// left alone stays out, and the station keeps its own, while the rest is
// written; the current profile's values, which follow the settings, do not
// count as a change.
TEST(StationRecord, AChangedSettingsListTooLargeToSendFailsTheWrite) {
  const std::vector<uint8_t> small = CompactSettingsList(0);
  const std::vector<uint8_t> compact = CompactSettingsList(70000);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& stored;
    std::function<void(BaseStation&)> edit;
    StatusCode expected;
  } cases[] = {
      {"profiles added past the bound", small,
       [](BaseStation& r) {
         std::vector<uint8_t> bytes;
         for (int added = 0; added < 1000 && r.GetSettingsPlistBytes(bytes) != kSizeErr; ++added)
           ASSERT_EQ(r.AddProfileFromCurrentSettings(("Visit " + std::to_string(added)).c_str(), nullptr), 0);
       },
       kProfilesTooLargeErr},
      {"a profile renamed", compact, [](BaseStation& r) { ASSERT_EQ(r.RenameProfile(1, "Travel"), 0); },
       kProfilesTooLargeErr},
      {"another profile chosen", compact, [](BaseStation& r) { ASSERT_EQ(r.SelectProfile(1, false), 0); },
       kProfilesTooLargeErr},
      {"profiles untouched", compact, [](BaseStation& r) { r.syNm = "Porch Station"; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("refuse_after_restart=0");
    StationControl::Set("Prof", c.stored);
    BaseStation record;
    Address(record);
    ASSERT_EQ(Read(record), 0);
    c.edit(record);
    ASSERT_EQ(record.PrepareForWrite(), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(record.GetSettingsPlistBytes(bytes), kSizeErr);
    const std::map<std::string, std::vector<uint8_t>> before = StationControl::Store();
    StationControl::Reset("refuse_after_restart=0");
    StationControl::Set("Prof", c.stored);
    LogCapture log;
    {
      Session session;
      EXPECT_EQ(ConfigSessionWriteConfiguration(session.s, &record), c.expected);
    }
    std::map<std::string, std::vector<uint8_t>> after = StationControl::Store();
    EXPECT_EQ(after["Prof"], c.stored);
    if (c.expected != 0) {
      EXPECT_TRUE(StationControl::Log("connect").empty());
      EXPECT_EQ(after, before);
      EXPECT_NE(log.All().find("settings list is too large"), std::string::npos) << log.All();
    } else {
      EXPECT_EQ(after["syNm"], std::vector<uint8_t>(record.syNm.begin(), record.syNm.end()));
      for (const StationEvent& e : StationControl::Log("set")) EXPECT_NE(e.Field("code"), "Prof");
    }
  }
}

}  // namespace
