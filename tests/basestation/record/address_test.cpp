// The record's address list and the three texts built from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "basestation/core/BaseStation.h"

// Two IPv4 addresses leave only the later one. The joined text puts the IPv6 address first, in
// brackets with its port. The primary text is the bare IPv4 host. The summary lists the IPv4 host,
// then the IPv6 host after ", ".
TEST(Addresses, OneSocketAddressPerFamilyAndIPv6First) {
  BaseStation s;
  ASSERT_EQ(s.AddAddressText("10.0.1.1", 5009), kNoErr);
  ASSERT_EQ(s.AddAddressText("10.0.1.2", 5009), kNoErr);
  EXPECT_EQ(s.Addresses().size(), 1u);
  EXPECT_EQ(s.JoinedAddressText(), "10.0.1.2:5009");
  // The scope suffix "%4" is kept in every text form of the IPv6 address.
  ASSERT_EQ(s.AddAddressText("fe80::20a:95ff:fe9d:6816%4", 5009), kNoErr);
  EXPECT_EQ(s.JoinedAddressText(), "[fe80::20a:95ff:fe9d:6816%4]:5009,10.0.1.2:5009");
  EXPECT_EQ(s.PrimaryAddressText(), "10.0.1.2");
  EXPECT_EQ(s.AddressSummaryText(), "10.0.1.2, fe80::20a:95ff:fe9d:6816%4");
  ASSERT_EQ(s.AddAddressText("base.local", 5009), kNoErr);
  // A host name goes into the summary with its port, after a comma with no space.
  EXPECT_EQ(s.AddressSummaryText(), "10.0.1.2, fe80::20a:95ff:fe9d:6816%4,base.local:5009");
}

// Each case gives the text, the port argument, and the expected joined and primary texts.
TEST(Addresses, TextForms) {
  struct Case {
    const char* text;
    uint16_t port;
    const char* joined;
    const char* primary;
  } cases[] = {
      {"base.local", 5009, "base.local:5009", "base.local:5009"},
      {"base.local", 0, "base.local", "base.local"},
      {"base.local:80", 5009, "base.local:80", "base.local:80"},
      {"192.168.1.1:80", 5009, "192.168.1.1:80", "192.168.1.1"},
      {"192.168.1.1", 0, "192.168.1.1", "192.168.1.1"},
      {"::1", 5009, "[::1]:5009", "::1"},
      {"[2001:db8::1]:443", 5009, "[2001:db8::1]:443", "2001:db8::1"},
      {"2001:db8:0:0:1:0:0:1", 0, "2001:db8::1:0:0:1", "2001:db8::1:0:0:1"},
      {"::ffff:10.0.0.1", 0, "::ffff:10.0.0.1", "::ffff:10.0.0.1"},
      {"300.1.1.1", 0, "300.1.1.1", "300.1.1.1"},
  };
  for (const Case& c : cases) {
    BaseStation s;
    ASSERT_EQ(s.AddAddressText(c.text, c.port), kNoErr) << c.text;
    EXPECT_EQ(s.JoinedAddressText(), c.joined) << c.text;
    EXPECT_EQ(s.PrimaryAddressText(), c.primary) << c.text;
  }
}

// A 400-character name without a port is cut to kAddressStorageSize - 1 characters, leaving room
// for the terminator. With a port, the name is cut to 255 characters before ":5009".
TEST(Addresses, LongHostNameKeepsItsTerminator) {
  BaseStation s;
  std::string name(400, 'h');
  ASSERT_EQ(s.AddAddressText(name, 0), kNoErr);
  ASSERT_EQ(s.Addresses().size(), 1u);
  EXPECT_EQ(s.JoinedAddressText(), std::string(kAddressStorageSize - 1, 'h'));
  BaseStation t;
  ASSERT_EQ(t.AddAddressText(name, 5009), kNoErr);
  EXPECT_EQ(t.JoinedAddressText(), std::string(255, 'h') + ":5009");
}

// The buffer is laid out like a socket address. The family goes in the first two bytes, in host
// order. Then comes the port, big-endian 0x13 0x91 = 5009, then the IPv4 address 10.0.1.1.
TEST(Addresses, SockAddrAndCopy) {
  uint8_t v4[16] = {};
  uint16_t family = kAddressFamilyIPv4;
  std::memcpy(v4, &family, 2);
  v4[2] = 0x13, v4[3] = 0x91;  // 5009
  v4[4] = 10, v4[5] = 0, v4[6] = 1, v4[7] = 1;
  BaseStation s;
  ASSERT_EQ(s.AddSockAddr(v4, sizeof v4), kNoErr);
  EXPECT_EQ(s.JoinedAddressText(), "10.0.1.1:5009");
  // A length of 8 bytes is refused with kParamErr and adds nothing.
  EXPECT_EQ(s.AddSockAddr(v4, 8), kParamErr);
  // Copy construction and assignment both carry the address list.
  BaseStation copy(s);
  EXPECT_EQ(copy.JoinedAddressText(), "10.0.1.1:5009");
  EXPECT_EQ(copy.PrimaryAddressText(), "10.0.1.1");
  BaseStation assigned;
  assigned.AddAddressText("other", 0);
  // Assignment replaces the earlier "other" entry rather than adding to it, so one address
  // remains.
  assigned = s;
  EXPECT_EQ(assigned.Addresses().size(), 1u);
  EXPECT_EQ(assigned.AddressSummaryText(), "10.0.1.1");
}
