// The core's formatter and the display form of records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mdns/core/DNSCommon.h"

namespace {

// Formats into a 600-byte buffer and checks that the returned count equals strlen, so every
// expectation also checks the count.
template <typename... Args>
std::string F(const char* format, Args... args) {
  char buf[600];
  const size_t n = mDNS_FormatText(buf, sizeof(buf), format, args...);
  EXPECT_EQ(n, strlen(buf));
  return buf;
}

TEST(FormatText, NumbersAndFlags) {
  EXPECT_EQ(F("%d|%i|%u", -42, 7, 4000000000u), "-42|7|4000000000");
  // The sign goes before the zero padding: -0042 fills the width of 5.
  EXPECT_EQ(F("%+d|% d|%05d|%-5d|%5d", 3, 3, -42, 42, 42), "+3| 3|-0042|42   |   42");
  // The # flag prefixes a 0 only to nonzero octal values, so 0 stays "0".
  EXPECT_EQ(F("%x|%X|%o|%#o|%#o", 0xbeefu, 0xbeefu, 8u, 8u, 0u), "beef|BEEF|10|010|0");
  // A negative width from * left-justifies. A precision from .* zero-pads 7 to 007.
  EXPECT_EQ(F("%*d|%*d|%.*d", 4, 1, -4, 1, 3, 7), "   1|1   |007");
  // h narrows to 16 bits: 70000 minus 65536 gives 4464.
  EXPECT_EQ(F("%hd|%hu|%ld|%lu", 70000, 70000u, -5L, 5UL), "4464|4464|-5|5");
  EXPECT_EQ(F("%c%c|%%|%s", 'o', 'k', "text"), "ok|%|text");
  EXPECT_EQ(F("%.3s|%5s|%-5s|", "abcdef", "ab", "ab"), "abc|   ab|ab   |");
  // Hex digits are printed with no 0x prefix.
  EXPECT_EQ(F("%p", reinterpret_cast<void*>(uintptr_t(0x1234abcd))), "1234abcd");
  // An unknown conversion is written out as a marker rather than skipped.
  EXPECT_EQ(F("%q"), "<<UNKNOWN FORMAT CONVERSION CODE %q>>");
  const std::string wide = F("%.500d", 1);  // precision is capped at 299
  // 298 zeros followed by the digit 1.
  EXPECT_EQ(wide.size(), 299u);
  int count = 0;
  short hcount = 0;
  // %n stores the count so far (3) into an int, and %hn into a short.
  EXPECT_EQ(F("abc%n%hn", &count, &hcount), "abc");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(hcount, 3);
}

// %##s prints a whole wire name as dotted text, with the root as ".". %#s prints only the first
// label. Null pointers print <<NULL>>. A label length of 70 is reported. Three hundred bytes of
// length 20 never reach a terminating zero, which gives NAME TOO LONG.
TEST(FormatText, NamesLabelsAndNull) {
  DomainName name;
  NameFromDottedText(&name, "Ventora Base._ventora._tcp.local.");
  DomainName root;
  root.c[0] = 0;
  EXPECT_EQ(F("%##s", name.c), "Ventora Base._ventora._tcp.local.");
  EXPECT_EQ(F("%##s", root.c), ".");
  EXPECT_EQ(F("%#s", name.c), "Ventora Base");
  EXPECT_EQ(F("%s|%##s|%a", static_cast<const char*>(nullptr), static_cast<const uint8_t*>(nullptr),
              static_cast<const void*>(nullptr)),
            "<<NULL>>|<<NULL>>|<<NULL>>");
  const uint8_t badLabel[] = {70, 'x', 0};
  EXPECT_EQ(F("%#s", badLabel), "<<INVALID LABEL LENGTH 70>>");
  EXPECT_EQ(F("%##s", badLabel), "<<INVALID LABEL LENGTH 70>>");
  uint8_t endless[300];
  memset(endless, 20, sizeof(endless));
  EXPECT_EQ(F("%##s", endless), "<<NAME TOO LONG>>");
}

TEST(FormatText, Addresses) {
  const uint8_t v4[4] = {192, 0, 2, 17};
  const uint8_t mac[6] = {0x00, 0x11, 0x22, 0xaa, 0xbb, 0xcc};
  const uint8_t v6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xff, 0xfe, 0xaa, 0xbb, 0xcc};
  // The precision picks the form: 4 gives dotted decimal, 6 colon-separated uppercase hex, 16
  // eight groups of four hex digits. Any other size yields the error text.
  EXPECT_EQ(F("%.4a", v4), "192.0.2.17");
  EXPECT_EQ(F("%.6a", mac), "00:11:22:AA:BB:CC");
  EXPECT_EQ(F("%.16a", v6), "FE80:0000:0000:0000:0211:22FF:FEAA:BBCC");
  EXPECT_EQ(F("%.5a", v4), "<< ERROR: Must specify address size (i.e. %.4a=IPv4, %.6a=Ethernet, %.16a=IPv6) >>");
  CoreAddress a{kCoreAddrType_IPv4, {10, 77, 0, 2}};
  // %#a takes a CoreAddress and formats it by its type. Width and the - flag still apply, padding
  // 9 characters out to 12.
  EXPECT_EQ(F("%#a", &a), "10.77.0.2");
  EXPECT_EQ(F("%#-12a|", &a), "10.77.0.2   |");
}

// Output is cut to size-1 characters plus a NUL, and the count written is returned (7 for 8
// bytes). Size 0 writes nothing; size 1 writes only the terminator.
TEST(FormatText, BoundsTheBuffer) {
  char buf[8];
  memset(buf, 'z', sizeof(buf));
  EXPECT_EQ(mDNS_FormatText(buf, sizeof(buf), "%s", "0123456789"), 7u);
  EXPECT_STREQ(buf, "0123456");
  memset(buf, 'z', sizeof(buf));
  EXPECT_EQ(mDNS_FormatText(buf, 0, "%s", "abc"), 0u);
  EXPECT_EQ(buf[0], 'z');
  EXPECT_EQ(mDNS_FormatText(buf, 1, "%s", "abc"), 0u);
  EXPECT_EQ(buf[0], 0);
}

// The display starts with rdlength right-aligned in 4 columns, then the owner name, the type name
// and the rdata.
TEST(RecordDisplay, ByType) {
  DomainName name;
  NameFromDottedText(&name, "ventora-ab12.local.");
  RData rd;
  rd.MaxRDLength = sizeof(rd.u);
  ResourceRecord rr{};
  rr.name = &name;
  rr.rdata = &rd;
  char buf[kRecordDisplayTextSize];

  rr.rrtype = kDNSType_A;
  rr.rdlength = 4;
  memcpy(rd.u.ipv4, "\x0a\x4d\x00\x02", 4);
  EXPECT_STREQ(RecordToDisplayText(&rr, &rd, buf), "   4 ventora-ab12.local. Addr 10.77.0.2");

  rr.rrtype = kDNSType_SRV;
  rd.u.srv.priority = 1;
  rd.u.srv.weight = 2;
  const uint8_t port[2] = {0x13, 0x91};
  memcpy(&rd.u.srv.port, port, 2);
  NameFromDottedText(&rd.u.srv.target, "ventora-ab12.local.");
  // 6 fixed SRV bytes plus 20 for the target's wire form (1+12+1+5+1) give 26.
  rr.rdlength = RDataWireLength(&rr, false);
  EXPECT_STREQ(RecordToDisplayText(&rr, &rd, buf),
               "  26 ventora-ab12.local. SRV ventora-ab12.local. port=5009 pri=1 w=2");

  // A TXT record whose first string claims more than the record holds, and
  // raw data with control bytes and no terminating NUL.
  rr.rrtype = kDNSType_TXT;
  // The first TXT length byte claims 255, but rdlength 5 leaves only 4 bytes, so display stops at
  // the record's end.
  rr.rdlength = 5;
  memcpy(rd.u.data, "\xffsyAPXXXXXXXX", 13);
  EXPECT_STREQ(RecordToDisplayText(&rr, &rd, buf), "   5 ventora-ab12.local. TXT syAP");
  rr.rrtype = 99;
  // An unknown type dumps rdlength bytes, showing control byte 0x01 as a dot.
  rr.rdlength = 3;
  memcpy(rd.u.data, "a\x01" "bcdef", 7);
  EXPECT_STREQ(RecordToDisplayText(&rr, &rd, buf), "   3 ventora-ab12.local. (99) RDLen 3: a.b");

  // Long results are cut to the buffer.
  rr.rrtype = 99;
  // 400 bytes of q overflow the 40-byte buffer, so the output fills 39 characters plus the
  // terminator.
  rr.rdlength = 400;
  memset(rd.u.data, 'q', sizeof(rd.u.data));
  char small[40];
  RecordToDisplayText(&rr, &rd, small, sizeof(small));
  EXPECT_EQ(strlen(small), sizeof(small) - 1);
}

}  // namespace
