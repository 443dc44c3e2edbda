// Numeric address texts, ports, and the pick of an unused address.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "basestation/net/SocketPlatform.h"
#include "basestation/net/Sockets.h"
#include "basestation/net/UnusedAddress.h"

namespace {

// For IPv6 the portless form drops the brackets, and a scope suffix such as %4 is kept in both
// forms.
TEST(SockAddr, ParsesNumericTextsAndFormatsThemBack) {
  ASSERT_EQ(SocketsInitialize(), kNoErr);
  struct Case {
    const char* text;
    int family;
    int port;
    const char* formatted;
    const char* withoutPort;
  } cases[] = {
      {"10.0.1.1:5009", AF_INET, 5009, "10.0.1.1:5009", "10.0.1.1"},
      {"192.168.1.254", AF_INET, 0, "192.168.1.254", "192.168.1.254"},
      {"::1", AF_INET6, 0, "::1", "::1"},
      {"[fe80::21e:c2ff:fe00:1]:5009", AF_INET6, 5009, "[fe80::21e:c2ff:fe00:1]:5009", "fe80::21e:c2ff:fe00:1"},
      {"fe80::1%4", AF_INET6, 0, "fe80::1%4", "fe80::1%4"},
  };
  for (const Case& c : cases) {
    sockaddr_storage storage;
    int length = 0;
    sockaddr* address = reinterpret_cast<sockaddr*>(&storage);
    ASSERT_EQ(ParseSockAddr(c.text, address, sizeof storage, &length), kNoErr) << c.text;
    EXPECT_EQ(address->sa_family, c.family) << c.text;
    EXPECT_EQ(length, c.family == AF_INET ? int(sizeof(sockaddr_in)) : int(sizeof(sockaddr_in6)));
    EXPECT_EQ(SockAddrGetPort(address), c.port) << c.text;
    char text[kSockAddrTextSize];
    ASSERT_EQ(SockAddrToText(address, length, 0, text, sizeof text), kNoErr) << c.text;
    EXPECT_STREQ(text, c.formatted);
    ASSERT_EQ(SockAddrToText(address, length, kSockAddrTextNoPort, text, sizeof text), kNoErr);
    EXPECT_STREQ(text, c.withoutPort);
    EXPECT_EQ(SockAddrGetPort(address), c.port) << "the caller's address changed";

    SockAddrSetPort(address, 65535);
    EXPECT_EQ(SockAddrGetPort(address), 65535);
  }
}

TEST(SockAddr, TextIsCutToTheCallersBuffer) {
  ASSERT_EQ(SocketsInitialize(), kNoErr);
  sockaddr_storage storage;
  int length = 0;
  ASSERT_EQ(ParseSockAddr("10.0.1.1:5009", reinterpret_cast<sockaddr*>(&storage), sizeof storage, &length), kNoErr);
  char text[8];
  std::memset(text, '#', sizeof text);
  // The buffer holds 8 bytes but 5 is passed as its size, so the text is cut to 4 characters plus
  // a terminator; text[5] keeping its '#' shows nothing was written past the stated size.
  ASSERT_EQ(SockAddrToText(reinterpret_cast<sockaddr*>(&storage), length, 0, text, 5), kNoErr);
  EXPECT_STREQ(text, "10.0");
  EXPECT_EQ(text[5], '#');
}

TEST(SockAddr, RefusesWhatIsNotANumericAddress) {
  ASSERT_EQ(SocketsInitialize(), kNoErr);
  // Covers a name, an octet above 255, an empty text, two '::' gaps and a port above 65535; length
  // starts at -1 so that a failed parse is seen to leave it unset.
  const char* bad[] = {"station.local", "10.0.1.256", "", "fe80::1::2", "1.2.3.4:99999"};
  for (const char* text : bad) {
    sockaddr_storage storage;
    int length = -1;
    EXPECT_NE(ParseSockAddr(text, reinterpret_cast<sockaddr*>(&storage), sizeof storage, &length), kNoErr)
        << text;
    EXPECT_EQ(length, -1) << text;
  }
  // Too long to be an address, and too little room for one.
  sockaddr_storage storage;
  // 8 + 264 = 272 characters, which ParseSockAddr reports as kSizeErr; the call after it offers an
  // IPv6 address only the room of a sockaddr_in.
  std::string longText = "10.0.1.1" + std::string(264, ' ');
  EXPECT_EQ(ParseSockAddr(longText.c_str(), reinterpret_cast<sockaddr*>(&storage), sizeof storage, nullptr),
            kSizeErr);
  EXPECT_NE(ParseSockAddr("::1", reinterpret_cast<sockaddr*>(&storage), sizeof(sockaddr_in), nullptr), kNoErr);
}

TEST(SockAddr, PortsOfOtherFamiliesAreLeftAlone) {
  sockaddr_storage storage;
  std::memset(&storage, 0, sizeof storage);
  sockaddr* address = reinterpret_cast<sockaddr*>(&storage);
  // AF_UNIX has no port here: getting one returns -1, and setting one must change no byte, which
  // the comparison with a zeroed AF_UNIX storage checks.
  address->sa_family = AF_UNIX;
  EXPECT_EQ(SockAddrGetPort(address), -1);
  SockAddrSetPort(address, 80);
  sockaddr_storage zero;
  std::memset(&zero, 0, sizeof zero);
  reinterpret_cast<sockaddr*>(&zero)->sa_family = AF_UNIX;
  EXPECT_EQ(std::memcmp(&storage, &zero, sizeof zero), 0);
}

// A fake probe: addresses in `gAnswering` answer, others do not; every call
// is recorded.
std::set<uint32_t> gAnswering;
std::multiset<uint32_t> gProbed;
uint32_t gFailure = kArpNoReply;
uint32_t FakeProbe(uint32_t address) {
  gProbed.insert(address);
  // An answering address returns 0 while gFailure is kArpNoReply and gFailure otherwise; every
  // other address returns kArpNoReply.
  return gAnswering.count(address) ? (gFailure == kArpNoReply ? 0 : gFailure) : kArpNoReply;
}

class PickUnusedAddressTest : public ::testing::Test {
 protected:
  // Each test starts with no answers, an empty record and the fake installed; TearDown clears the
  // hook with nullptr.
  void SetUp() override {
    gAnswering.clear();
    gProbed.clear();
    gFailure = kArpNoReply;
    SetArpProbe(FakeProbe);
  }
  void TearDown() override { SetArpProbe(nullptr); }
};

// Builds a host-order IPv4 value, e.g. Ip(10, 0, 1, 13) is 0x0A00010D; tests pass it through htonl
// wherever the probe sees it.
uint32_t Ip(int a, int b, int c, int d) { return uint32_t(a) << 24 | b << 16 | c << 8 | d; }

TEST_F(PickUnusedAddressTest, ReturnsTheOneAddressNobodyAnswersFor) {
  for (int d = 1; d <= 20; ++d)
    if (d != 13) gAnswering.insert(htonl(Ip(10, 0, 1, d)));
  // Ends in either order; the result is in network order as ARP takes it.
  EXPECT_EQ(PickUnusedAddress(Ip(10, 0, 1, 20), Ip(10, 0, 1, 1)), htonl(Ip(10, 0, 1, 13)));
  for (uint32_t a : gProbed) EXPECT_EQ(gProbed.count(a), 1u) << "probed twice";
}

TEST_F(PickUnusedAddressTest, ExhaustedRangesAndFailuresGiveZero) {
  for (int d = 0; d <= 9; ++d) gAnswering.insert(htonl(Ip(10, 0, 1, d)));
  EXPECT_EQ(PickUnusedAddress(Ip(10, 0, 1, 0), Ip(10, 0, 1, 9)), 0u);
  EXPECT_EQ(gProbed.size(), 10u);

  // A probe that fails (as it does under Wine) is not a free address.
  gProbed.clear();
  gFailure = 50;
  EXPECT_EQ(PickUnusedAddress(Ip(10, 0, 1, 0), Ip(10, 0, 1, 9)), 0u);
  EXPECT_EQ(gProbed.size(), 10u);

  gProbed.clear();
  EXPECT_EQ(PickUnusedAddress(0, 0), 0u);
  EXPECT_TRUE(gProbed.empty());
}

TEST_F(PickUnusedAddressTest, NeverProbesTheAllZeroOrAllOnesAddress) {
  EXPECT_EQ(PickUnusedAddress(0, 0), 0u);
  gAnswering.insert(htonl(1));
  // Address 0 is skipped, so range 0..1 probes only 1; the range given high-first as
  // 0xFFFFFFFF..0xFFFFFFFE probes only 0xFFFFFFFE, making two probes in all.
  EXPECT_EQ(PickUnusedAddress(0, 1), 0u);
  EXPECT_EQ(gProbed.count(0), 0u);
  gAnswering.insert(htonl(0xFFFFFFFEu));
  EXPECT_EQ(PickUnusedAddress(0xFFFFFFFFu, 0xFFFFFFFEu), 0u);
  EXPECT_EQ(gProbed.count(0xFFFFFFFFu), 0u);
  EXPECT_EQ(gProbed.size(), 2u);
}

}  // namespace
