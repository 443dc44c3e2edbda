// The legacy probe's request bytes and the checks every reply goes through
// before it becomes a station record. Nothing here touches the network.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "admin-utility/lib/StationProbe.h"
#include "basestation/net/SocketDatagram.h"

namespace {

// A reply as a station sends it, fields at their offsets, big-endian.
std::vector<uint8_t> WireReply(const std::string& name = "Attic", const std::string& description = "Loft") {
  // The buffer is exactly kStationQuerySize bytes, the only length the parser accepts (one byte
  // short and one byte long are both refused), and the zero fill leaves each text field terminated
  // unless a caller fills it.
  std::vector<uint8_t> b(kStationQuerySize, 0);
  // Byte 0 is the version (2 is refused as unknown) and byte 1 the kind; with byte 1 set to 0 the
  // datagram reads as a request and is refused.
  b[0] = 1;
  b[1] = 0x81;
  b[2] = 0x40;  // state flags 0x4001
  b[3] = 0x01;
  // Each MAC gets its own pattern so a swapped field shows: offset 24 lands in m_radioMac, 30 in
  // m_lanMac and 36 in m_wanMac, as the field test checks.
  for (int i = 0; i < 6; ++i) {
    b[24 + i] = uint8_t(0xA0 + i);
    b[30 + i] = uint8_t(0xB0 + i);
    b[36 + i] = uint8_t(0xC0 + i);
  }
  // These bytes differ from kSender, so the test can tell that the parsed address comes from the
  // sender and not from the datagram.
  b[44] = 10, b[45] = 9, b[46] = 8, b[47] = 7;  // the station's own claim
  // At most 32 bytes are copied, so a 40-character name fills its field with no terminator and
  // stops at its end.
  std::memcpy(&b[48], name.data(), std::min<size_t>(name.size(), 32));
  // Uptime is big-endian: bytes 01 02 03 04 read as 0x01020304.
  b[80] = 0x01, b[81] = 0x02, b[82] = 0x03, b[83] = 0x04;
  std::memcpy(&b[84], description.data(), std::min<size_t>(description.size(), 32));
  return b;
}

const uint32_t kSender = 0xC0A80105;  // 192.168.1.5

TEST(StationQuery, RequestIsOneFollowedByZeros) {
  StationQueryRecord request;
  // Filling with 0xEE first shows whether BuildStationQuery writes every byte and not only byte 0.
  std::memset(&request, 0xEE, sizeof request);
  BuildStationQuery(&request);
  std::vector<uint8_t> bytes(kStationQuerySize);
  // The record is compared byte for byte over kStationQuerySize bytes, the size of the datagram
  // that goes out.
  std::memcpy(bytes.data(), &request, bytes.size());
  std::vector<uint8_t> expected(kStationQuerySize, 0);
  expected[0] = 1;
  EXPECT_EQ(bytes, expected);
}

TEST(StationQuery, ReplyFieldsLandWhereTheLayoutPutsThem) {
  std::vector<uint8_t> wire = WireReply();
  StationQueryRecord reply;
  // kSender is given as a host-order integer; the parsed record holds it as the bytes 192, 168, 1,
  // 5.
  ASSERT_EQ(ParseStationQueryReply(wire.data(), wire.size(), kSender, &reply), kNoErr);
  // Bytes 2 and 3 (0x40, 0x01) read big-endian give 0x4001.
  EXPECT_EQ(reply.stateFlags, 0x4001);
  EXPECT_EQ(reply.uptime, 0x01020304u);
  // The sender's address, not the one the station wrote.
  EXPECT_EQ(std::vector<uint8_t>(reply.address, reply.address + 4), (std::vector<uint8_t>{192, 168, 1, 5}));

  BaseStation station;
  // Parsing only checks and copies the raw fields; this second step turns them into the name
  // strings, MACs and address list.
  ASSERT_EQ(StationQueryReplyToBaseStation(reply, &station), kNoErr);
  EXPECT_EQ(station.syNm, "Attic");
  EXPECT_EQ(station.syDs, "Loft");
  EXPECT_EQ(station.m_stateFlags, 0x4001);
  EXPECT_EQ(station.m_uptime, 0x01020304u);
  EXPECT_EQ(station.m_discoveryFlags, 0u);
  const uint8_t radio[6] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
  const uint8_t lan[6] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
  const uint8_t wan[6] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5};
  EXPECT_EQ(std::memcmp(station.m_radioMac, radio, 6), 0);
  EXPECT_EQ(std::memcmp(station.m_lanMac, lan, 6), 0);
  EXPECT_EQ(std::memcmp(station.m_wanMac, wan, 6), 0);

  // One IPv4 socket address, port 0, in the record's Windows layout.
  ASSERT_EQ(station.Addresses().size(), 1u);
  // The storage follows sockaddr_in: bytes 2 and 3 are the port (0 here), 4 to 7 the address, and
  // the rest stays zero.
  const AddressEntry& entry = station.Addresses()[0];
  EXPECT_EQ(entry.kind, kAddressKindSockAddr);
  EXPECT_EQ(entry.Family(), kAddressFamilyIPv4);
  EXPECT_EQ(entry.storage[2], 0);
  EXPECT_EQ(entry.storage[3], 0);
  EXPECT_EQ(std::vector<uint8_t>(entry.storage + 4, entry.storage + 16),
            (std::vector<uint8_t>{192, 168, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Searched, not compared, since the joined text may hold more than the one address.
  EXPECT_NE(station.JoinedAddressText().find("192.168.1.5"), std::string::npos);
}

// Replies come from anyone on the LAN: every one of these must be refused
// or cut to its field, never read past.
TEST(StationQuery, RepliesAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    StatusCode status;
    const char* name;         // when accepted
    const char* description;  // when accepted
  };
  const std::vector<uint8_t> valid = WireReply();
  std::vector<uint8_t> longer = valid;
  longer.push_back(0);
  std::vector<uint8_t> wrongKind = WireReply();
  // Byte 1 as 0 is the request kind, so a station hearing our own broadcast back is refused.
  wrongKind[1] = 0;  // our own request, heard back
  std::vector<uint8_t> wrongVersion = WireReply();
  wrongVersion[0] = 2;
  // Forty characters overflow both 32-byte fields, so neither has a terminator in the datagram.
  std::vector<uint8_t> fullName = WireReply(std::string(40, 'N'), std::string(40, 'D'));
  // Every byte is 0xFF except the two header bytes, so the checks pass and each other field holds
  // its largest value.
  std::vector<uint8_t> garbage(kStationQuerySize, 0xFF);
  garbage[0] = 1;
  garbage[1] = 0x81;
  // Starting from empty texts, both fields are then overwritten to their full 32 bytes, so the
  // parser finds no NUL in either.
  std::vector<uint8_t> noTerminators = WireReply("", "");
  std::memset(&noTerminators[48], 'x', 32);
  std::memset(&noTerminators[84], 'y', 32);

  const std::vector<Case> cases = {
      {"valid", valid, kNoErr, "Attic", "Loft"},
      {"empty", {}, kSizeErr, nullptr, nullptr},
      {"header only", std::vector<uint8_t>(valid.begin(), valid.begin() + 2), kSizeErr, nullptr,
       nullptr},
      {"one byte short", std::vector<uint8_t>(valid.begin(), valid.end() - 1), kSizeErr, nullptr,
       nullptr},
      {"one byte long", longer, kSizeErr, nullptr, nullptr},
      {"request, not reply", wrongKind, kMalformedErr, nullptr, nullptr},
      {"unknown version", wrongVersion, kMalformedErr, nullptr, nullptr},
      {"texts fill their fields", fullName, kNoErr, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
       "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},
      {"no terminators at all", noTerminators, kNoErr, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
       "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy on the heap of exactly the datagram's size, so a read past it
    // shows under the sanitizers.
    std::vector<uint8_t> datagram(c.bytes);
    StationQueryRecord reply;
    // The 0x5A pattern and the copy beside it show any byte a refused parse writes.
    std::memset(&reply, 0x5A, sizeof reply);
    StationQueryRecord before = reply;
    // An empty vector passes nullptr, which is a parameter error, so that case expects kParamErr
    // instead of the table's kSizeErr.
    ASSERT_EQ(ParseStationQueryReply(datagram.empty() ? nullptr : datagram.data(), datagram.size(), kSender,
                                     &reply),
              datagram.empty() ? kParamErr : c.status);
    // Refused cases must leave the record as it was; only accepted ones go on to conversion.
    if (c.status != kNoErr) {
      EXPECT_EQ(std::memcmp(&reply, &before, sizeof reply), 0) << "written on failure";
      continue;
    }
    BaseStation station;
    ASSERT_EQ(StationQueryReplyToBaseStation(reply, &station), kNoErr);
    // A full 32-byte field keeps 31 characters, the last byte going to the forced terminator.
    EXPECT_EQ(station.syNm, c.name);
    EXPECT_EQ(station.syDs, c.description);
  }

  // Garbage in every other field is carried, not interpreted.
  StationQueryRecord reply;
  ASSERT_EQ(ParseStationQueryReply(garbage.data(), garbage.size(), kSender, &reply), kNoErr);
  // The all-0xFF fields come through as 0xFFFF and 0xFFFFFFFF, unchanged.
  EXPECT_EQ(reply.stateFlags, 0xFFFF);
  EXPECT_EQ(reply.uptime, 0xFFFFFFFFu);
  BaseStation station;
  ASSERT_EQ(StationQueryReplyToBaseStation(reply, &station), kNoErr);
  // The name field is 32 bytes of 0xFF with no terminator, so the name is cut to 31 bytes like any
  // full field.
  EXPECT_EQ(station.syNm.size(), 31u);
  // The address list still holds exactly the sender's address.
  EXPECT_EQ(station.Addresses().size(), 1u);
}

TEST(StationQuery, AddressTexts) {
  struct Case {
    const char* text;
    StatusCode status;
    uint32_t address;
    // On success with no port in the text, the port must still be 7 afterwards.
    uint16_t port;  // 7 stands for "left alone"
  };
  const Case cases[] = {
      {"255.255.255.255", kNoErr, 0xFFFFFFFF, 7},
      {"127.255.255.255:192", kNoErr, 0x7FFFFFFF, 192},
      {"10.0.0.1:65535", kNoErr, 0x0A000001, 65535},
      {"10.0.0.256", kMalformedErr, 0, 7},
      {"10.0.0", kMalformedErr, 0, 7},
      {"10.0.0.1.2", kMalformedErr, 0, 7},
      {"10.0.0.1:65536", kMalformedErr, 0, 7},
      {"10.0.0.1:", kMalformedErr, 0, 7},
      {"10..0.1", kMalformedErr, 0, 7},
      {"-1.0.0.1", kMalformedErr, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Address and port are reset on each pass; on failure only the status is checked.
    uint32_t address = 0;
    uint16_t port = 7;
    // The last argument is given as nullptr.
    ASSERT_EQ(ParseIPv4AndPort(c.text, &address, &port, nullptr), c.status);
    if (c.status == kNoErr) {
      EXPECT_EQ(address, c.address);
      EXPECT_EQ(port, c.port);
    }
  }
  uint32_t address = 0;
  uint16_t port = 7;
  // A host name is resolved as well: localhost gives 0x7F000001 and the text after the colon gives
  // the port.
  ASSERT_EQ(ResolveIPv4HostPort("localhost:99", &address, &port), kNoErr);
  EXPECT_EQ(address, 0x7F000001u);
  EXPECT_EQ(port, 99);
}

TEST(StationQuery, SocketArgumentsAreChecked) {
  char buffer[4];
  SocketAddressRecord sender;
  size_t length;
  // With no socket object, both receive and send return kSocketBadArgErr before anything else is
  // looked at.
  EXPECT_EQ(SocketReceiveDatagram(nullptr, 0, 1, sizeof buffer, buffer, &sender, &length), kSocketBadArgErr);
  EXPECT_EQ(SocketSendDatagram(nullptr, 0, 1, "127.0.0.1", 192, 1, buffer, &length), kSocketBadArgErr);
  SocketObject* object = nullptr;
  ASSERT_EQ(SocketCreate(kSocketFamilySelector, kSocketTypeDatagram, 0, &object), kNoErr);
  // On a real socket, 1 as the second argument is refused with kSocketBadOptionErr by both receive
  // and send.
  EXPECT_EQ(SocketReceiveDatagram(object, 1, 1, sizeof buffer, buffer, &sender, &length), kSocketBadOptionErr);
  EXPECT_EQ(SocketSendDatagram(object, 1, 1, "127.0.0.1", 192, 1, buffer, &length), kSocketBadOptionErr);
  // Nothing has arrived: the wait ends with the socket family's time-out.
  EXPECT_EQ(SocketReceiveDatagram(object, 0, -1, sizeof buffer, buffer, &sender, &length), kSocketWaitErr);
  // Closing the handle a second time returns kSocketBadArgErr, and so does receiving on it
  // afterwards.
  EXPECT_EQ(SocketCloseHandle(object, 0), kNoErr);
  EXPECT_EQ(SocketCloseHandle(object, 0), kSocketBadArgErr);
  EXPECT_EQ(SocketReceiveDatagram(object, 0, 1, sizeof buffer, buffer, &sender, &length), kSocketBadArgErr);
  // SocketClose on the object still returns kNoErr after its handle has been closed.
  EXPECT_EQ(SocketClose(object, 0), kNoErr);
}

}  // namespace
