// The socket layer against a peer thread on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "basestation/net/Sockets.h"

namespace {

using Clock = std::chrono::steady_clock;

class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SocketsInitialize(), kNoErr); }
  void TearDown() override {
    release_ = true;
    if (client_ != nullptr) SocketClose(client_, 0);
    peer_.Join();
  }
  // Serves the script and connects a client object to it.
  void Connect(std::function<void(OsSocket)> script) {
    peer_.Serve(std::move(script));
    ASSERT_EQ(OpenTcpConnection("127.0.0.1", peer_.PortText().c_str(), &client_), kNoErr);
    ASSERT_NE(client_, nullptr);
    EXPECT_EQ(client_->familySelector, 0u);
    EXPECT_EQ(client_->socketType, kSocketTypeStream);
  }

  // Keeps a peer connected until the test ends (even when it fails early).
  void HoldUntilReleased() {
    while (!release_) SleepMs(10);
  }

  LoopbackPeer peer_;
  SocketObject* client_ = nullptr;
  std::atomic<bool> release_{false};
};

// A request's header and body are separate writes; with Nagle's algorithm
// the body would wait for the peer's delayed acknowledgement of the header.
TEST_F(SocketTest, ConnectionsSendSmallWritesAtOnce) {
  Connect([&](OsSocket) { HoldUntilReleased(); });
  int value = 0;
  OsSockLen length = sizeof value;
  ASSERT_EQ(getsockopt(OsFromHandle(client_->handle), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&value),
                       &length),
            0);
  EXPECT_NE(value, 0);
}

TEST_F(SocketTest, ExchangesBytesBothWaysWithAndWithoutTimeOuts) {
  std::string received;
  Connect([&](OsSocket s) {
    PeerSendAll(s, "hello world", 11);
    char buffer[8] = {};
    received.assign(buffer, PeerRecvAll(s, buffer, 8));
  });
  char buffer[16];
  size_t count = 0;
  ASSERT_EQ(SocketReadExact(client_, 5, 5, buffer, &count, 0, 2000), kNoErr);
  EXPECT_EQ(std::string(buffer, count), "hello");
  ASSERT_EQ(SocketReadExact(client_, 6, 6, buffer, &count, 2, kSocketNoTimeout), kNoErr);
  EXPECT_EQ(std::string(buffer, count), " world");
  ASSERT_EQ(SocketWriteAll(client_, 4, "ping", &count, 0, 2000), kNoErr);
  EXPECT_EQ(count, 4u);
  ASSERT_EQ(SocketWriteAll(client_, 4, "pong", &count, 0, kSocketNoTimeout), kNoErr);
  peer_.Join();
  EXPECT_EQ(received, "pingpong");
}

TEST_F(SocketTest, ReadNeverTakesMoreThanTheMaximum) {
  Connect([](OsSocket s) {
    std::string flood(100, 'z');
    PeerSendAll(s, flood.data(), flood.size());
  });
  char buffer[20];
  std::memset(buffer, '#', sizeof buffer);
  size_t count = 0;
  ASSERT_EQ(SocketReadExact(client_, 10, 10, buffer, &count, 0, 2000), kNoErr);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(std::string(buffer, 10), std::string(10, 'z'));
  EXPECT_EQ(std::string(buffer + 10, 10), std::string(10, '#'));
}

TEST_F(SocketTest, MinimumGathersPiecesAndZeroReturnsAfterTheFirst) {
  std::atomic<bool> first_read{false};
  Connect([&](OsSocket s) {
    PeerSendAll(s, "ab", 2);
    SleepMs(100);
    PeerSendAll(s, "cde", 3);
    // Sent only once the first read is over: on a busy machine the reader
    // may wake after any delay, and would then rightly take these too.
    while (!first_read && !release_) SleepMs(10);
    PeerSendAll(s, "xyz", 3);
    HoldUntilReleased();
  });
  char buffer[64];
  size_t count = 0;
  const StatusCode first = SocketReadExact(client_, 5, sizeof buffer, buffer, &count, 0, 2000);
  first_read = true;
  ASSERT_EQ(first, kNoErr);
  EXPECT_EQ(std::string(buffer, count), "abcde");

  // With a minimum of 0 the first piece ends the read, long before the
  // time-out, although the peer stays connected.
  auto start = Clock::now();
  ASSERT_EQ(SocketReadExact(client_, 0, sizeof buffer, buffer, &count, 0, 5000), kNoErr);
  EXPECT_LT(SecondsSince(start), 2.0);
  EXPECT_EQ(std::string(buffer, count), "xyz");
}

// A reply arrives as one burst and is read in the protocol's small pieces,
// with a piece bigger than anything read ahead among them and more bytes
// arriving later: every byte comes out once, in order.
TEST_F(SocketTest, PiecesOfOneBurstComeOutInOrder) {
  std::string burst;
  for (int i = 0; burst.size() < 70000; ++i) burst += std::to_string(i) + ",";
  Connect([&](OsSocket s) {
    PeerSendAll(s, burst.data(), burst.size());
    SleepMs(200);
    PeerSendAll(s, "late", 4);
    HoldUntilReleased();
  });
  std::string read;
  std::vector<char> buffer(burst.size());
  size_t count = 0;
  size_t pieces[] = {128, 12, 5, 12, 1, 40000, 12, 3};
  for (size_t n : pieces) {
    ASSERT_EQ(SocketReadExact(client_, n, n, buffer.data(), &count, 0, 2000), kNoErr) << n;
    ASSERT_EQ(count, n);
    read.append(buffer.data(), count);
  }
  size_t rest = burst.size() - read.size();
  ASSERT_EQ(SocketReadExact(client_, rest, rest, buffer.data(), &count, 0, 2000), kNoErr);
  read.append(buffer.data(), count);
  EXPECT_TRUE(read == burst);
  // Nothing is left over: the next read waits for the bytes sent later.
  ASSERT_EQ(SocketReadExact(client_, 0, buffer.size(), buffer.data(), &count, 0, 2000), kNoErr);
  EXPECT_EQ(std::string(buffer.data(), count), "late");
}

// A reply cut short at any byte: each piece before the cut comes out whole
// and in order, the piece the cut falls in reports the close with what did
// arrive, and nothing is made up past it. Half the peers send in two bursts,
// so that the cut also falls after bytes that were read ahead.
TEST_F(SocketTest, AReplyCutAtEveryByteEndsAtTheCut) {
  const size_t pieces[] = {128, 12, 5, 12, 4, 12, 100, 12, 4};
  std::string reply;
  for (size_t n : pieces)
    for (size_t i = 0; i < n; ++i) reply += char(reply.size() * 7 % 251);
  for (size_t cut = 0; cut <= reply.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    LoopbackPeer peer;
    peer.Serve([&](OsSocket s) {
      const size_t first = cut % 2 ? cut / 3 : cut;
      PeerSendAll(s, reply.data(), first);
      if (first < cut) {
        SleepMs(1);
        PeerSendAll(s, reply.data() + first, cut - first);
      }
    });
    SocketObject* client = nullptr;
    ASSERT_EQ(OpenTcpConnection("127.0.0.1", peer.PortText().c_str(), &client), kNoErr);
    size_t offset = 0;
    for (size_t n : pieces) {
      char buffer[128];
      size_t count = 999;
      const StatusCode err = SocketReadExact(client, n, n, buffer, &count, 0, 2000);
      const size_t arrived = offset >= cut ? 0 : std::min(n, cut - offset);
      ASSERT_EQ(count, arrived) << "piece at " << offset;
      EXPECT_EQ(std::string(buffer, count), reply.substr(offset, count)) << "piece at " << offset;
      if (arrived < n) {
        EXPECT_EQ(err, kSocketClosedErr) << "piece at " << offset;
        break;
      }
      EXPECT_EQ(err, kNoErr) << "piece at " << offset;
      offset += n;
    }
    SocketClose(client, 0);
    peer.Join();
  }
}

TEST_F(SocketTest, ReadTimesOutWhenThePeerIsSilent) {
  Connect([&](OsSocket s) {
    PeerSendAll(s, "ab", 2);
    HoldUntilReleased();
  });
  char buffer[8];
  size_t count = 99;
  auto start = Clock::now();
  EXPECT_EQ(SocketReadExact(client_, 4, 4, buffer, &count, 0, 300), kSocketWaitErr);
  double elapsed = SecondsSince(start);
  EXPECT_GE(elapsed, 0.25);
  EXPECT_LT(elapsed, 3.0);
  EXPECT_EQ(count, 2u);
}

TEST_F(SocketTest, PeerClosingBeforeTheMinimumIsReported) {
  Connect([](OsSocket s) { PeerSendAll(s, "abc", 3); });
  char buffer[16];
  size_t count = 0;
  EXPECT_EQ(SocketReadExact(client_, 10, 16, buffer, &count, 0, 2000), kSocketClosedErr);
  EXPECT_EQ(count, 3u);
  // Once the minimum has arrived, a close is an ordinary end.
  EXPECT_EQ(SocketReadExact(client_, 0, 16, buffer, &count, 0, 2000), kNoErr);
  EXPECT_EQ(count, 0u);
}

TEST_F(SocketTest, WritesEverythingToASlowReader) {
  const size_t total = 4 << 20;
  std::vector<unsigned char> data(total);
  for (size_t i = 0; i < total; ++i) data[i] = static_cast<unsigned char>(i * 7 + (i >> 13));
  std::vector<unsigned char> got;
  Connect([&](OsSocket s) {
    std::vector<unsigned char> piece(64 << 10);
    for (;;) {
      int n = recv(s, reinterpret_cast<char*>(piece.data()), static_cast<int>(piece.size()), 0);
      if (n <= 0) break;
      got.insert(got.end(), piece.begin(), piece.begin() + n);
      SleepMs(1);
    }
  });
  size_t count = 0;
  ASSERT_EQ(SocketWriteAll(client_, total, data.data(), &count, 0, 5000), kNoErr);
  EXPECT_EQ(count, total);
  SocketClose(client_, 0);
  client_ = nullptr;
  peer_.Join();
  ASSERT_EQ(got.size(), total);
  EXPECT_TRUE(got == data);
}

TEST_F(SocketTest, WriteToAPeerThatNeverReadsTimesOutWithTheCountSent) {
  Connect([&](OsSocket) { HoldUntilReleased(); });
  const size_t total = 64 << 20;
  std::vector<char> data(total, 'q');
  size_t count = 0;
  auto start = Clock::now();
  EXPECT_EQ(SocketWriteAll(client_, total, data.data(), &count, 0, 300), kSocketWaitErr);
  EXPECT_LT(SecondsSince(start), 5.0);
  EXPECT_GT(count, 0u);
  EXPECT_LT(count, total);
}

TEST_F(SocketTest, RefusedConnectIsReportedAtOnceWithTheRefusal) {
  const unsigned short closed = ClosedLoopbackPort();
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(closed);
  OsSocket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(s, kOsInvalidSocket);
  auto start = Clock::now();
  EXPECT_EQ(SocketConnectTimeout(HandleFromOs(s), reinterpret_cast<sockaddr*>(&address), sizeof address, 5),
            kOsConnectRefused);
  EXPECT_LT(SecondsSince(start), 3.0);
  OsCloseSocket(s);

  SocketObject* object = reinterpret_cast<SocketObject*>(0x1);
  start = Clock::now();
  EXPECT_EQ(OpenTcpConnection("127.0.0.1", std::to_string(closed).c_str(), &object), kNotConnectedErr);
  EXPECT_LT(SecondsSince(start), 3.0);
  EXPECT_EQ(object, reinterpret_cast<SocketObject*>(0x1));
}

TEST(SocketConnect, TimesOutWhenThePeerDoesNotAnswer) {
  ASSERT_EQ(SocketsInitialize(), kNoErr);
  // A listener whose queue is full drops further connection requests, which
  // then go unanswered.
  LoopbackPeer peer(0);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(peer.Port());
  std::vector<OsSocket> queued;
  StatusCode last = kNoErr;
  double elapsed = 0;
  for (int i = 0; i < 16 && last == kNoErr; ++i) {
    OsSocket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    auto start = Clock::now();
    last = SocketConnectTimeout(HandleFromOs(s), reinterpret_cast<sockaddr*>(&address), sizeof address, 1);
    elapsed = SecondsSince(start);
    queued.push_back(s);
  }
  for (OsSocket s : queued) OsCloseSocket(s);
  EXPECT_EQ(last, kTimeoutErr);
  EXPECT_GE(elapsed, 0.9);
  EXPECT_LT(elapsed, 3.0);
}

TEST(SocketConnect, HostListsAreTriedInOrder) {
  ASSERT_EQ(SocketsInitialize(), kNoErr);
  LoopbackPeer peer;
  peer.Serve([](OsSocket s) { PeerSendAll(s, "!", 1); });
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
  SocketObject* object = nullptr;
  // A refused entry, an empty one and a name without a port come first;
  // the last entry takes the service's port.
  const std::string list = closed + ",,station:0,127.0.0.1";
  ASSERT_EQ(OpenTcpConnection(list.c_str(), peer.PortText().c_str(), &object), kNoErr);
  char c = 0;
  size_t count = 0;
  EXPECT_EQ(SocketReadExact(object, 1, 1, &c, &count, 0, 2000), kNoErr);
  EXPECT_EQ(c, '!');
  SocketClose(object, 0);
  peer.Join();

  SocketHandle handle = kInvalidSocketHandle;
  EXPECT_EQ(SocketConnectToHost((closed + "," + closed).c_str(), "0", 5, &handle), kNotConnectedErr);
  EXPECT_EQ(handle, kInvalidSocketHandle);
}

// The name is looked up only when the hosts file answers for it, so that
// the test never asks a name server.
bool HostsFileHasLocalhost() {
#ifdef _WIN32
  FILE* f = std::fopen("Z:\\etc\\hosts", "r");
#else
  FILE* f = std::fopen("/etc/hosts", "r");
#endif
  if (f == nullptr) return false;
  char line[256];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f) != nullptr) {
    char address[64], name[128];
    found = std::sscanf(line, "%63s %127s", address, name) == 2 && std::strcmp(address, "127.0.0.1") == 0 &&
            std::strcmp(name, "localhost") == 0;
  }
  std::fclose(f);
  return found;
}

TEST(SocketConnect, NamesAreResolvedWithTheirOwnOrTheDefaultPort) {
  if (!HostsFileHasLocalhost()) GTEST_SKIP() << "localhost is not in the hosts file";
  ASSERT_EQ(SocketsInitialize(), kNoErr);
  for (bool ownPort : {true, false}) {
    LoopbackPeer peer;
    peer.Serve([](OsSocket s) { PeerSendAll(s, "!", 1); });
    // Every address of the name is tried: ::1, when listed, is refused.
    const std::string host = ownPort ? "localhost:" + peer.PortText() : "localhost";
    const std::string service = ownPort ? "1" : peer.PortText();
    SocketObject* object = nullptr;
    ASSERT_EQ(OpenTcpConnection(host.c_str(), service.c_str(), &object), kNoErr) << host;
    char c = 0;
    EXPECT_EQ(SocketReadExact(object, 1, 1, &c, nullptr, 0, 2000), kNoErr);
    EXPECT_EQ(c, '!');
    SocketClose(object, 0);
  }
}

TEST(SocketConnect, HostEntriesOf272CharactersAreRefused) {
  ASSERT_EQ(SocketsInitialize(), kNoErr);
  // Names without a usable port are skipped before any lookup.
  const std::string longest = std::string(269, 'h') + ":0";  // 271 characters
  const std::string tooLong = std::string(270, 'h') + ":0";  // 272 characters
  SocketHandle handle = kInvalidSocketHandle;
  EXPECT_EQ(SocketConnectToHost(longest.c_str(), "0", 1, &handle), kNotConnectedErr);
  EXPECT_EQ(SocketConnectToHost(tooLong.c_str(), "0", 1, &handle), kSizeErr);
  EXPECT_EQ(SocketConnectToHost(("a:0," + tooLong).c_str(), "0", 1, &handle), kSizeErr);
}

TEST(SocketObjects, CreateChecksArgumentsAndOptions) {
  struct Case {
    uint32_t selector, type, options;
    StatusCode result;
    bool handle;
  } cases[] = {
      {1, kSocketTypeStream, 0, kNoErr, true},
      {1, kSocketTypeDatagram, kSocketOptionReuseAddress | kSocketOptionBroadcast | kSocketOptionKeep, kNoErr, true},
      {1, kSocketTypeRaw, 0, kNoErr, false},
      {1, kSocketTypeStream, kSocketOptionNoOsSocket, kNoErr, false},
      {1, kSocketTypeStream, 2, kSocketBadOptionErr, false},
      {1, kSocketTypeStream, 0x20000, kSocketBadOptionErr, false},
      {2, kSocketTypeStream, 0, kSocketBadArgErr, false},
      {0, kSocketTypeStream, 0, kSocketBadArgErr, false},
      {1, 0, 0, kSocketBadArgErr, false},
      {1, 4, 0, kSocketBadArgErr, false},
  };
  for (const Case& c : cases) {
    SocketObject* object = nullptr;
    ASSERT_EQ(SocketCreate(c.selector, c.type, c.options, &object), c.result) << c.type << " " << c.options;
    if (c.result != kNoErr) {
      EXPECT_EQ(object, nullptr);
      continue;
    }
    EXPECT_EQ(object->familySelector, 1u);
    EXPECT_EQ(object->socketType, c.type);
    EXPECT_EQ(object->options, c.options);
    EXPECT_EQ(object->handle != kInvalidSocketHandle, c.handle);
    EXPECT_EQ(SocketClose(object, 0), kNoErr);
  }
  EXPECT_EQ(SocketCreate(1, kSocketTypeStream, 0, nullptr), kSocketBadArgErr);
}

TEST(SocketObjects, ReadAndWriteCheckArguments) {
  SocketObject* unopened = nullptr;
  ASSERT_EQ(SocketCreate(1, kSocketTypeStream, kSocketOptionNoOsSocket, &unopened), kNoErr);
  SocketObject* datagram = nullptr;
  ASSERT_EQ(SocketCreate(1, kSocketTypeDatagram, 0, &datagram), kNoErr);
  char buffer[4];
  size_t count = 0;
  EXPECT_EQ(SocketReadExact(nullptr, 1, 4, buffer, &count, 0, 100), kSocketBadArgErr);
  EXPECT_EQ(SocketReadExact(unopened, 1, 4, buffer, &count, 0, 100), kSocketBadArgErr);
  EXPECT_EQ(SocketReadExact(datagram, 4, 2, buffer, &count, 0, 100), kSocketBadArgErr);
  EXPECT_EQ(SocketReadExact(datagram, 1, 4, nullptr, &count, 0, 100), kSocketBadArgErr);
  EXPECT_EQ(SocketReadExact(datagram, 1, 4, buffer, &count, 1, 100), kSocketBadOptionErr);
  EXPECT_EQ(SocketWriteAll(nullptr, 1, "x", &count, 0, 100), kSocketBadArgErr);
  EXPECT_EQ(SocketWriteAll(unopened, 1, "x", &count, 0, 100), kSocketBadArgErr);
  EXPECT_EQ(SocketWriteAll(datagram, 1, "x", &count, 2, 100), kSocketBadOptionErr);
  EXPECT_EQ(SocketClose(datagram, 1), kSocketBadOptionErr);
  EXPECT_EQ(SocketClose(nullptr, 0), kSocketBadArgErr);
  EXPECT_EQ(SocketClose(datagram, 0), kNoErr);
  EXPECT_EQ(SocketClose(unopened, 0), kNoErr);
  SocketObject* untouched = reinterpret_cast<SocketObject*>(0x1);
  EXPECT_EQ(OpenTcpConnection("127.0.0.1", "1", nullptr), kSocketBadArgErr);
  EXPECT_EQ(untouched, reinterpret_cast<SocketObject*>(0x1));
}

}  // namespace
