// Aborting a session from another thread than the one that runs it: the
// blocked call fails at once, the socket stays its owner's to close, no later
// connect succeeds, and an abort that meets the session's own close is safe.
// Also the restart element.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "StationControl.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/PropertyCode.h"
#include "basestation/net/Sockets.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kPassword[] = "sesame";

class Session {
 public:
  Session() { EXPECT_EQ(ConfigSessionCreate(kConfigSessionStream, 0, &s), 0); }
  ~Session() { ConfigSessionDestroy(s); }
  ConfigSession* s = nullptr;
};

StatusCode Blink(ConfigSession* session) {
  ConfigElementHeader lebl = {FourCC("lebl"), 0, 0};
  return ConfigSessionWriteProperties(session, 0, 30000, StationControl::Host().c_str(), kPassword, 1, &lebl);
}

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

size_t Connections() { return StationControl::Log("connect").size(); }

TEST(StationAbort, BlockedCallsFailAtOnce) {
  // The station answers the write only after half a minute, never takes in
  // the upload's body, takes half a minute to write its flash, or sends a
  // read's or a restart's reply a byte at a time: the worker waits in a
  // receive, in a send, for the upload's reply, or between the bytes of a
  // reply.
  std::vector<uint8_t> image(32 * 1024 * 1024, 0x5A);
  struct Case {
    const char* name;
    const char* switches;
    StatusCode (*call)(ConfigSession*, const std::vector<uint8_t>&);
    bool restarts;  // the station restarts before its reply: the abort comes after that
  } cases[] = {
      {"receive", "reply_delay={\"21\":30}",
       [](ConfigSession* s, const std::vector<uint8_t>&) { return Blink(s); }, false},
      {"send", "hold_body=[4] stall_seconds=30",
       [](ConfigSession* s, const std::vector<uint8_t>& bytes) {
         return ConfigSessionUploadImage(s, 0, 30000, StationControl::Host().c_str(), kPassword,
                                         uint32_t(bytes.size()), bytes.data());
       },
       false},
      {"flash write", "reply_delay={\"3\":30}",
       [](ConfigSession* s, const std::vector<uint8_t>&) {
         std::vector<uint8_t> archive = {'P', 'K', 3, 4};
         archive.resize(4096, 0x5A);
         return ConfigSessionUploadFirmware(s, kConfigOptionRestart, 30000, StationControl::Host().c_str(),
                                            kPassword, uint32_t(archive.size()), archive.data());
       },
       false},
      {"trickled reply", "trickle={\"20\":0.05}",
       [](ConfigSession* s, const std::vector<uint8_t>&) {
         BaseStation record;
         record.m_accessPassword = kPassword;
         record.AddAddressText("127.0.0.1", StationControl::Port());
         return ConfigSessionReadConfiguration(s, &record);
       },
       false},
      {"trickled restart reply", "refuse_after_restart=0 trickle={\"21\":0.5}",
       [](ConfigSession* s, const std::vector<uint8_t>&) {
         return ConfigSessionSendRestart(s, 0, 5000, StationControl::Host().c_str(), kPassword);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset(c.switches);
    Session session;
    std::atomic<StatusCode> result{1};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      result = c.call(session.s, image);
      finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_FALSE(finished.load());
    Clock::time_point aborted = Clock::now();
    EXPECT_EQ(ConfigSessionAbort(session.s), 0);
    worker.join();
    EXPECT_LT(MillisecondsSince(aborted), 2000);
    EXPECT_NE(result.load(), 0);
    EXPECT_NE(result.load(), 1);
    EXPECT_TRUE(ConfigSessionIsAborted(session.s));
    if (!c.restarts) {
      EXPECT_TRUE(StationControl::Log("action").empty());  // no restart after a cancelled upload
    }
    // Nothing connects again on an aborted session.
    size_t before = Connections();
    EXPECT_EQ(ConfigSessionConnect(session.s, StationControl::Host().c_str(), 0), kCanceledErr);
    EXPECT_EQ(Blink(session.s), kCanceledErr);
    EXPECT_EQ(Connections(), before);
  }
}

TEST(StationAbort, TheSocketStaysTheOwnersToClose) {
  StationControl::Reset();
  Session session;
  EXPECT_EQ(ConfigSessionAbort(nullptr), kProtocolBadParamErr);
  ASSERT_EQ(ConfigSessionConnect(session.s, StationControl::Host().c_str(), 0), 0);
  SocketObject* socket = session.s->socket;
  ASSERT_NE(socket, nullptr);
  SocketHandle handle = socket->handle;
  std::thread other([&] { EXPECT_EQ(ConfigSessionAbort(session.s), 0); });
  other.join();
  // Shut down, not closed: the handle number cannot have gone to anyone else.
  EXPECT_EQ(session.s->socket, socket);
  EXPECT_EQ(socket->handle, handle);
  Clock::time_point start = Clock::now();
  EXPECT_NE(ConfigSessionReadHeader(session.s, 0, 10000, nullptr), 0);
  EXPECT_LT(MillisecondsSince(start), 2000);
  EXPECT_EQ(ConfigSessionClose(session.s), 0);
  EXPECT_EQ(session.s->socket, nullptr);
  // A second abort finds nothing to shut down.
  EXPECT_EQ(ConfigSessionAbort(session.s), 0);
}

TEST(StationAbort, AbortWithoutAConnectionStopsTheNextConnect) {
  StationControl::Reset();
  Session session;
  EXPECT_EQ(ConfigSessionAbort(session.s), 0);
  EXPECT_EQ(ConfigSessionConnect(session.s, StationControl::Host().c_str(), 0), kCanceledErr);
  EXPECT_EQ(Connections(), 0u);
}

TEST(StationAbort, AbortRacingTheSessionsOwnClose) {
  // The worker runs whole exchanges (connect, key exchange, request, reply,
  // close) while the abort lands at a different moment each round; under
  // the sanitizers any use of a freed socket shows.
  StationControl::Reset();
  int completed = 0;
  int cut = 0;
  for (int round = 0; round < 40; ++round) {
    Session session;
    std::atomic<StatusCode> result{1};
    std::thread worker([&] {
      StatusCode err = Blink(session.s);
      if (err == kNoErr) err = Blink(session.s);  // a second connection on the same session
      result = err;
    });
    std::this_thread::sleep_for(std::chrono::microseconds(round * 700));
    ConfigSessionAbort(session.s);
    worker.join();
    if (result.load() == kNoErr) ++completed; else ++cut;
    EXPECT_NE(result.load(), 1);
  }
  // Both outcomes occur; neither is required of any single round.
  RecordProperty("completed", completed);
  RecordProperty("cut", cut);
}

TEST(StationRestart, OneValueLessRestartElement) {
  StationControl::Reset("refuse_after_restart=0");
  Session session;
  const std::string host = StationControl::Host();
  EXPECT_EQ(ConfigSessionSendRestart(session.s, 0, 5000, nullptr, kPassword), kProtocolBadParamErr);
  EXPECT_EQ(ConfigSessionSendRestart(session.s, 0, 5000, host.c_str(), nullptr), kProtocolBadParamErr);
  EXPECT_EQ(Connections(), 0u);
  EXPECT_EQ(ConfigSessionSendRestart(session.s, 0, 5000, host.c_str(), "wrong"), kProtocolBadPasswordErr);
  ASSERT_EQ(ConfigSessionSendRestart(session.s, 0, 5000, host.c_str(), kPassword), 0);
  std::vector<StationEvent> actions = StationControl::Log("action");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].Field("code"), "acRB");
  EXPECT_EQ(session.s->socket, nullptr);
}

}  // namespace
