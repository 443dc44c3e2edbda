// The session against the simulated station: key exchange and the
// encryption policy, value-less writes, reply checks and failing stations.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "StationControl.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/PropertyCode.h"
#include "basestation/net/Sockets.h"

namespace {

const char kPassword[] = "sesame";
class Session {
 public:
  explicit Session(uint32_t flags = 0) { EXPECT_EQ(ConfigSessionCreate(kConfigSessionStream, flags, &s), 0); }
  ~Session() { ConfigSessionDestroy(s); }
  ConfigSession* s = nullptr;
};

std::vector<std::string> Kinds(const std::vector<StationEvent>& events) {
  std::vector<std::string> kinds;
  for (const StationEvent& e : events)
    if (e.kind != "stall") kinds.push_back(e.kind + (e.kind == "kx" ? e.Field("status") : ""));
  return kinds;
}

StatusCode Blink(ConfigSession* session, const char* password = kPassword, int32_t timeout = 30000) {
  ConfigElementHeader lebl = {FourCC("lebl"), 0, 0};
  return ConfigSessionWriteProperties(session, 0, timeout, StationControl::Host().c_str(), password, 1, &lebl);
}

TEST(StationSession, EncryptionPolicy) {
  struct Case {
    const char* switches;
    uint32_t flags;
    StatusCode connect;
    bool encrypted;
    std::vector<std::string> events;  // what the station saw while connecting
  } cases[] = {
      {"", 0, 0, true, {"connect", "kx0"}},
      // Stations that do not take the exchange get one plain reconnect.
      {"kx_status=-7", 0, 0, false, {"connect", "kx-7", "connect"}},
      {"kx_status=-16", 0, 0, false, {"connect", "kx-16", "connect"}},
      // ... unless encryption is required; the plain connection stays.
      {"kx_status=-7", kConfigSessionRequireEncryption, kEncryptionRefusedErr, false, {"connect", "kx-7"}},
      // Any other answer is the connect's failure.
      {"kx_status=-8", 0, -8, false, {"connect", "kx-8"}},
      {"corrupt_checksum=[23]", 0, kProtocolBadChecksumErr, false, {"connect", "kx0"}},
      {"", kConfigSessionNeverEncrypt, 0, false, {"connect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.switches) + " flags " + std::to_string(c.flags));
    StationControl::Reset(c.switches);
    Session session(c.flags);
    ASSERT_EQ(ConfigSessionConnect(session.s, StationControl::Host().c_str(), 0), c.connect);
    EXPECT_EQ(session.s->encrypted, c.encrypted ? 1 : 0);
    EXPECT_EQ(session.s->connected, 1);
    if (c.connect != 0) continue;
    // The connection carries a request in whichever form it took.
    EXPECT_EQ(ConfigSessionSendRequest(session.s, 0, kPassword, kConfigCommandWriteProperties,
                                       kConfigStreamedBody, nullptr), 0);
    EXPECT_EQ(ConfigSessionReadHeader(session.s, 0, 5000, nullptr), 0);
    std::vector<std::string> expected = c.events;
    expected.push_back("request");
    EXPECT_EQ(Kinds(StationControl::Log()), expected);
  }
}

TEST(StationSession, ValueLessWritesAndTheirReplies) {
  StationControl::Reset();
  Session session;
  ConfigElementHeader both[2] = {{FourCC("acRN"), 0, 0}, {FourCC("lebs"), 0, 0}};
  ASSERT_EQ(ConfigSessionWriteProperties(session.s, 0, 30000, StationControl::Host().c_str(), kPassword, 2, both), 0);
  EXPECT_EQ(session.s->socket, nullptr);  // closed after the call
  EXPECT_EQ(session.s->connected, 0);
  std::vector<StationEvent> actions = StationControl::Log("action");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Field("code"), "acRN");
  EXPECT_EQ(actions[1].Field("code"), "lebs");

  // A nonzero element status in the reply is the result.
  StationControl::Reset("element_status={\"" + StationControl::Hex({'l', 'e', 'b', 's'}) + "\":-22}");
  EXPECT_EQ(ConfigSessionWriteProperties(session.s, 0, 30000, StationControl::Host().c_str(), kPassword, 2, both),
            kProtocolUnsupportedErr);

  // Option 4 keeps the (encrypted) connection for the next call.
  StationControl::Reset();
  ASSERT_EQ(ConfigSessionWriteProperties(session.s, kConfigOptionKeepOpen, 30000, StationControl::Host().c_str(),
                                         kPassword, 1, both),
            0);
  EXPECT_EQ(session.s->encrypted, 1);
  ASSERT_EQ(Blink(session.s), 0);
  EXPECT_EQ(Kinds(StationControl::Log()),
            (std::vector<std::string>{"connect", "kx0", "request", "write-done", "action", "request", "write-done",
                                      "action"}));

  // A value in the list is refused before anything is sent.
  StationControl::Reset();
  ConfigElementHeader withValue[2] = {{FourCC("lebl"), 0, 0}, {FourCC("syNm"), 2, 3}};
  EXPECT_EQ(ConfigSessionWriteProperties(session.s, 0, 30000, StationControl::Host().c_str(), kPassword, 2,
                                         withValue),
            kProtocolBadSizeErr);
  EXPECT_TRUE(StationControl::Log().empty());
}

TEST(StationSession, StationStatusesAndBrokenReplies) {
  struct Case {
    const char* switches;
    const char* password;
    StatusCode expected;
  } cases[] = {
      {"", "not-the-password", kProtocolBadPasswordErr},
      {"corrupt_checksum=[21]", kPassword, kProtocolBadChecksumErr},
      // The station drops the connection after the request's first element.
      {"close_mid_write=0", kPassword, kSocketClosedErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    StationControl::Reset(c.switches);
    Session session;
    StatusCode err = Blink(session.s, c.password);
    if (c.expected == kSocketClosedErr)
      EXPECT_NE(err, 0);  // a reset or an orderly close, depending on timing
    else
      EXPECT_EQ(err, c.expected);
    EXPECT_TRUE(StationControl::Log("action").empty());
  }
}

TEST(StationSession, StalledStationTimesOut) {
  StationControl::Reset("stall=[21] stall_seconds=30");
  Session session;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Blink(session.s, kPassword, 1000), kSocketWaitErr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Reads the named codes through the element reader, collecting what arrives.
struct Collected {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> values;
  std::vector<std::pair<uint32_t, uint32_t>> dropped;  // code, size
  static void Sink(void* context, uint32_t code, const uint8_t* bytes, size_t length) {
    static_cast<Collected*>(context)->values.emplace_back(code, std::vector<uint8_t>(bytes, bytes + length));
  }
  static void Dropped(void* context, uint32_t code, uint32_t size) {
    static_cast<Collected*>(context)->dropped.emplace_back(code, size);
  }
};

StatusCode ReadCodes(ConfigSession* session, const std::vector<uint32_t>& codes, Collected& out,
                     int32_t timeoutMs = 5000) {
  std::vector<uint32_t> triples;
  for (uint32_t c : codes) triples.insert(triples.end(), {c, 2u, 0u});
  StatusCode err = ConfigSessionConnect(session, StationControl::Host().c_str(), 0);
  if (err == 0) err = ConfigSessionRequestProperties(session, 0, kPassword, uint32_t(codes.size()), triples.data());
  if (err == 0) err = ConfigSessionReadHeader(session, 0, timeoutMs, nullptr);
  if (err == 0)
    err = ConfigSessionReadPropertyElements(session, timeoutMs, uint32_t(codes.size()), Collected::Sink,
                                            Collected::Dropped, &out);
  return err;
}

TEST(StationSession, ReadRepliesSkipStatusElements) {
  StationControl::Reset("read_terminator_status=-5");
  StationControl::Set("syLo", {});
  Session session;
  Collected got;
  ASSERT_EQ(ReadCodes(session.s, {FourCC("syNm"), FourCC("zzzz"), FourCC("syLo"), FourCC("syCt")}, got), 0);
  std::map<std::string, std::vector<uint8_t>> store = StationControl::Store();
  ASSERT_EQ(got.values.size(), 3u);
  EXPECT_EQ(got.values[0].first, FourCC("syNm"));
  EXPECT_EQ(got.values[0].second, store["syNm"]);
  EXPECT_EQ(got.values[1].first, FourCC("syLo"));
  EXPECT_TRUE(got.values[1].second.empty());
  EXPECT_EQ(got.values[2].second, store["syCt"]);
}

// A value one byte too large to keep is read past, not held, and the reply
// read on: the values after it arrive intact, so the encrypted stream was cut
// as the station cut it.
TEST(StationSession, AValueTooLargeToKeepIsReadPast) {
  const std::vector<uint8_t> big(kConfigMaxValueSize + 1, 'L');
  for (uint32_t flags : {0u, uint32_t(kConfigSessionNeverEncrypt)}) {
    SCOPED_TRACE(flags == 0 ? "encrypted" : "plain");
    StationControl::Reset();
    StationControl::Set("syDs", big);
    Session session(flags);
    Collected got;
    ASSERT_EQ(ReadCodes(session.s, {FourCC("syCt"), FourCC("syDs"), FourCC("syNm")}, got), 0);
    EXPECT_EQ(session.s->encrypted, flags == 0 ? 1 : 0);
    std::map<std::string, std::vector<uint8_t>> store = StationControl::Store();
    ASSERT_EQ(got.values.size(), 2u);
    EXPECT_EQ(got.values[0].first, FourCC("syCt"));
    EXPECT_EQ(got.values[0].second, store["syCt"]);
    EXPECT_EQ(got.values[1].first, FourCC("syNm"));
    EXPECT_EQ(got.values[1].second, store["syNm"]);
    EXPECT_EQ(got.dropped, (std::vector<std::pair<uint32_t, uint32_t>>{{FourCC("syDs"), kConfigMaxValueSize + 1}}));
  }
}

// A value no reply may hold is refused before any of it is read.
TEST(StationSession, AValueTooLargeForAnyReplyIsRefusedBeforeItIsRead) {
  StationControl::Reset("announce_size={\"" + StationControl::Hex({'s', 'y', 'N', 'm'}) +
                        "\":2147483647} stall_seconds=30");
  Session session;
  Collected got;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadCodes(session.s, {FourCC("syCt"), FourCC("syNm")}, got), kSizeErr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(got.dropped.empty());
}

// The station announces a value that never comes, then falls silent or
// hangs up: the values before it arrived in the same burst and are given,
// and the read ends with the transport's status within its time-out.
TEST(StationSession, AReplyCutShortEndsTheRead) {
  struct Case {
    const char* name;
    const char* switches;
    StatusCode expected;
  } cases[] = {
      {"silent", "stall_seconds=30", kSocketWaitErr},
      {"hangs up", "stall_seconds=0", kSocketClosedErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("announce_size={\"" + StationControl::Hex({'s', 'y', 'N', 'm'}) + "\":400} " +
                          c.switches);
    Session session;
    Collected got;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadCodes(session.s, {FourCC("syCt"), FourCC("syNm"), FourCC("syLo")}, got, 500), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(got.values.size(), 1u);
    EXPECT_EQ(got.values[0].first, FourCC("syCt"));
    EXPECT_EQ(got.values[0].second, StationControl::Store()["syCt"]);
  }
}

}  // namespace
