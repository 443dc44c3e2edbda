// Names and labels: text to wire form and back, escapes, length limits,
// service names, host labels and conflict renaming.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mdns/core/DNSCommon.h"

namespace {

// NameLength reports 256 for malformed names, and the cap keeps the copy at most 256 bytes.
std::string Wire(const DomainName& n) {
  const uint16_t len = NameLength(&n);
  return std::string(reinterpret_cast<const char*>(n.c), len > 256 ? 256 : len);
}

// On refusal this records a failure that names the text, but still returns n.
DomainName Dotted(const char* text) {
  DomainName n;
  EXPECT_NE(NameFromDottedText(&n, text), nullptr) << text;
  return n;
}

// Stable storage for names built inline in expectations.
const DomainName* N(const char* text) {
  // Each call adds a name kept until exit. unique_ptr keeps earlier addresses valid when the
  // vector reallocates.
  static std::vector<std::unique_ptr<DomainName>> names;
  names.push_back(std::make_unique<DomainName>(Dotted(text)));
  return names.back().get();
}

// An escape of 0 writes bytes unescaped, as the My Station case shows.
std::string Text(const DomainName& n, char escape = '\\') {
  char buf[kMaxEscapedNameText];
  EXPECT_NE(NameToText(&n, buf, sizeof(buf), escape), nullptr);
  return buf;
}

// Lines go to one function-local static list. The constructor clears it and installs the sink; the
// destructor removes the sink. Overlapping instances therefore share the list, and the first to be
// destroyed stops capture for both.
struct LogCapture {
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Sink(const char* m) { Lines().push_back(m); }
  LogCapture() {
    Lines().clear();
    mDNS_SetLogSink(&Sink);
  }
  ~LogCapture() { mDNS_SetLogSink(nullptr); }
  bool Contains(const std::string& s) const {
    for (const auto& l : Lines())
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
};

TEST(DottedText, ParsesToWireForm) {
  struct Case {
    const char* text;
    std::string wire;
  } cases[] = {
      {"", std::string("\0", 1)},
      {"local.", std::string("\x05local\0", 7)},
      {"local", std::string("\x05local\0", 7)},
      {"_ventora._tcp.local.", std::string("\x08_ventora\x04_tcp\x05local\0", 21)},
      {"a\\.b.c", std::string("\x03" "a.b\x01" "c\0", 7)},       // escaped dot stays in the label
      {"a\\032b.", std::string("\x03" "a b\0", 5)},               // decimal escape
      {"x\\\\y.", std::string("\x03x\\y\0", 5)},                  // escaped backslash
      {"\\255\\000.", std::string("\x02\xff\x00\0", 4)},          // any byte value
      {"\\256.", std::string("\x03" "256\0", 5)},                 // not below 256: the digit itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wire(Dotted(c.text)), c.wire) << c.text;
  }
}

// Empty labels are refused. The empty string parses as the root, but "." alone is refused.
TEST(DottedText, RefusesEmptyLabelsAndOverlongParts) {
  LogCapture log;
  DomainName n;
  for (const char* bad : {"a..b", ".a", "."}) {
    EXPECT_EQ(NameFromDottedText(&n, bad), nullptr) << bad;
  }
  EXPECT_TRUE(log.Contains("AppendDNSNameString: Illegal empty label in name \"a..b\""));

  const std::string l63(63, 'x'), l64(64, 'x');
  EXPECT_NE(NameFromDottedText(&n, l63.c_str()), nullptr);
  // 1 length byte + 63 + the final zero = 65.
  EXPECT_EQ(NameLength(&n), 65);
  EXPECT_EQ(NameFromDottedText(&n, l64.c_str()), nullptr);

  // 255 bytes in all: three 63-byte labels and one of 61, plus length bytes
  // and the final zero. One more byte is too long.
  const std::string max = l63 + "." + l63 + "." + l63 + "." + std::string(61, 'y');
  // 3*(1+63) + (1+61) + 1 = 255.
  ASSERT_NE(NameFromDottedText(&n, max.c_str()), nullptr);
  EXPECT_EQ(NameLength(&n), 255);
  EXPECT_EQ(NameFromDottedText(&n, (max + "y").c_str()), nullptr);
  EXPECT_EQ(NameFromDottedText(&n, (max + ".z").c_str()), nullptr);
}

TEST(NameText, EscapesAndRoundTrips) {
  EXPECT_EQ(Text(Dotted("")), ".");
  EXPECT_EQ(Text(Dotted("_ventora._tcp.local.")), "_ventora._tcp.local.");
  // In text form a dot inside a label becomes \., a space \032 and a backslash \\.
  EXPECT_EQ(Text(Dotted("a\\.b.c")), "a\\.b.c.");
  EXPECT_EQ(Text(Dotted("My Station\\\\1.local")), "My\\032Station\\\\1.local.");
  EXPECT_EQ(Text(Dotted("My Station.local"), 0), "My Station.local.");

  // Every byte value survives text and back (half of them per name).
  for (int half = 0; half < 256; half += 128) {
    DomainName all;
    all.c[0] = 0;
    // Each 128-byte half is split into labels of 60, 60 and 8 bytes.
    for (int start = half; start < half + 128; start += 60) {
      DomainLabel l;
      l.c[0] = 0;
      // l.c[0] is the running length, and each byte is stored just after it.
      for (int b = start; b < start + 60 && b < half + 128; b++) l.c[++l.c[0]] = uint8_t(b);
      ASSERT_NE(AppendLabel(&all, &l), nullptr);
    }
    const std::string text = Text(all);
    DomainName back = Dotted(text.c_str());
    EXPECT_EQ(Wire(back), Wire(all));
  }
}

TEST(NameText, FourTimesGrowthFitsOrIsRefused) {
  // A 63-byte label of control bytes escapes to 252 characters.
  DomainLabel l;
  l.c[0] = 63;
  memset(l.c + 1, 0x01, 63);
  // The buffer holds all 252 characters plus the terminator. A 252-byte buffer is refused and left
  // holding an empty string.
  char exact[kMaxEscapedLabelText];
  ASSERT_NE(LabelToText(&l, exact, sizeof(exact), '\\'), nullptr);
  EXPECT_EQ(strlen(exact), 252u);
  char small[252];
  EXPECT_EQ(LabelToText(&l, small, sizeof(small), '\\'), nullptr);
  EXPECT_STREQ(small, "");

  // The largest name of such bytes fits kMaxEscapedNameText.
  DomainName n;
  n.c[0] = 0;
  // 63-byte labels are appended until the next would pass 255: three fit, giving 193 bytes. rest
  // then takes 255-193-1 = 61 spaces, each escaping to \032.
  while (AppendLabel(&n, &l)) {
  }
  DomainLabel rest;
  rest.c[0] = uint8_t(255 - NameLength(&n) - 1);
  memset(rest.c + 1, ' ', rest.c[0]);
  ASSERT_NE(AppendLabel(&n, &rest), nullptr);
  ASSERT_EQ(NameLength(&n), 255);
  char big[kMaxEscapedNameText];
  // The returned pointer is at the terminating NUL.
  char* end = NameToText(&n, big, sizeof(big), '\\');
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(size_t(end - big), strlen(big));
  // This name needs about 1000 characters (3*252 + 61*4 plus dots), so 800 is refused.
  char tooSmall[800];
  EXPECT_EQ(NameToText(&n, tooSmall, sizeof(tooSmall), '\\'), nullptr);
}

TEST(Names, CompareIgnoringOnlyAsciiCase) {
  EXPECT_TRUE(NamesEqual(N("Ventora._TCP.Local"), N("ventora._tcp.local")));
  EXPECT_FALSE(NamesEqual(N("ventora.local"), N("ventora.local.x")));
  // Only A-Z are folded; bytes 196 and 228 differ by 32 but are not ASCII letters.
  EXPECT_FALSE(NamesEqual(N("\\196.local"), N("\\228.local")));  // not A-Z
  DomainLabel a, b;
  LabelFromText(&a, "Station");
  LabelFromText(&b, "sTATION");
  EXPECT_TRUE(LabelsEqual(&a, &b));
  // Labels with the out-of-range length 64 never compare equal, even with the same bytes.
  a.c[0] = 64;
  b.c[0] = 64;
  EXPECT_FALSE(LabelsEqual(&a, &b));
  EXPECT_EQ(NameHash(N("Ventora.LOCAL")), NameHash(N("ventora.local")));
}

TEST(Names, LengthsOfMalformedNames) {
  DomainName n;
  memset(n.c, 0, sizeof(n.c));
  // Both a label over 63 and a name with no end within bounds report length 256, and CountLabels
  // returns -1.
  n.c[0] = 64;  // label length out of range
  EXPECT_EQ(NameLength(&n), 256);
  memset(n.c, 10, sizeof(n.c));  // never ends
  EXPECT_EQ(NameLength(&n), 256);
  EXPECT_EQ(CountLabels(&n), -1);

  DomainName inst = Dotted("Ventora Base Station._ventora._tcp.local");
  DomainName parent = Dotted("_ventora._tcp.local");
  // The instance label takes 1+20 bytes, plus a 2-byte pointer to the parent. With no parent, the
  // full length is used.
  EXPECT_EQ(CompressedNameLength(&inst, &parent), 1 + 20 + 2);
  EXPECT_EQ(CompressedNameLength(&inst, nullptr), NameLength(&inst));
}

TEST(Names, AppendLabelTextCutsAtLimits) {
  DomainName n;
  n.c[0] = 0;
  const std::string longText(100, 'a');
  // AppendLabelText cuts 100 characters to 63. Later calls shorten the last label (to 61) so the
  // name ends at exactly 255.
  ASSERT_NE(AppendLabelText(&n, longText.c_str()), nullptr);
  EXPECT_EQ(n.c[0], 63);
  while (NameLength(&n) < 255) ASSERT_NE(AppendLabelText(&n, longText.c_str()), nullptr);
  EXPECT_EQ(NameLength(&n), 255);
  EXPECT_EQ(AppendName(&n, N("x")), nullptr);
  DomainLabel l;
  LabelFromText(&l, "x");
  EXPECT_EQ(AppendLabel(&n, &l), nullptr);
  // LabelFromText refuses overlong text rather than cutting it.
  EXPECT_FALSE(LabelFromText(&l, longText.c_str()));
}

// The instance, dot and space included, stays one label, and SplitServiceName gives back the same
// three parts. A null instance yields type.domain. A three-label type gets _sub inserted after its
// first label, but _services._dns-sd._udp is kept whole.
TEST(ServiceNames, ConstructAndSplit) {
  DomainName fqdn, type = Dotted("_ventora._tcp"), domain = Dotted("local.");
  DomainLabel inst;
  ASSERT_TRUE(LabelFromText(&inst, "Ventora Base.Station"));
  uint8_t* end = ConstructServiceName(&fqdn, &inst, &type, &domain);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(*end, 0);
  EXPECT_EQ(Text(fqdn), "Ventora\\032Base\\.Station._ventora._tcp.local.");

  DomainLabel i2;
  DomainName t2, d2;
  ASSERT_TRUE(SplitServiceName(&fqdn, &i2, &t2, &d2));
  EXPECT_TRUE(LabelsEqual(&i2, &inst));
  EXPECT_EQ(Text(t2), "_ventora._tcp.");
  EXPECT_EQ(Text(d2), "local.");

  ASSERT_NE(ConstructServiceName(&fqdn, nullptr, &type, &domain), nullptr);
  EXPECT_EQ(Text(fqdn), "_ventora._tcp.local.");

  DomainName sub = Dotted("_color._printer._tcp");
  ASSERT_NE(ConstructServiceName(&fqdn, nullptr, &sub, &domain), nullptr);
  EXPECT_EQ(Text(fqdn), "_color._sub._printer._tcp.local.");
  DomainName enumeration = Dotted("_services._dns-sd._udp");
  ASSERT_NE(ConstructServiceName(&fqdn, nullptr, &enumeration, &domain), nullptr);
  EXPECT_EQ(Text(fqdn), "_services._dns-sd._udp.local.");
}

TEST(ServiceNames, ConstructRefusesBadParts) {
  struct Case {
    const char* type;
    const char* domain;
    const char* message;
  } cases[] = {
      {"ventora._tcp", "local.", "Application protocol name must begin with underscore"},
      {"_._tcp", "local.", "Application protocol name must be underscore plus 1-14 characters"},
      {"_averyverylongname._tcp", "example.com.", "Application protocol name must be underscore plus"},
      {"_vent$ora._tcp", "local.", "Application protocol name must contain only letters, digits, and hyphens"},
      {"_ventora._sctp", "local.", "Transport protocol name must be _udp or _tcp"},
      {"_ventora", "local.", "Transport protocol name must be _udp or _tcp"},
      {"_ventora._tcp.x.y", "local.", "Service type must have only two labels"},
      {"_ventora._tcp", "", "Service domain must be non-empty"},
      {"_ventora._tcp", "local.arpa.", "Illegal domain \"local.arpa.\""},
      {"", "local.", "Application protocol name must be underscore plus"},
  };
  // Every refusal logs a message starting with "ConstructServiceName: ".
  for (const auto& c : cases) {
    LogCapture log;
    DomainName fqdn, type = Dotted(c.type), domain = Dotted(c.domain);
    DomainLabel inst;
    LabelFromText(&inst, "x");
    EXPECT_EQ(ConstructServiceName(&fqdn, &inst, &type, &domain), nullptr) << c.type << " " << c.domain;
    EXPECT_TRUE(log.Contains(std::string("ConstructServiceName: ") + c.message)) << c.message;
  }
  // Long application protocol names are fine in "local." only.
  DomainName fqdn, type = Dotted("_averyverylongname._tcp"), domain = Dotted("local.");
  EXPECT_NE(ConstructServiceName(&fqdn, nullptr, &type, &domain), nullptr);

  // A domain that does not fit after the type.
  std::string longDomain;
  // Four 60-byte labels take 245 bytes, leaving too little room after the type.
  for (int i = 0; i < 4; i++) longDomain += std::string(60, 'd') + ".";
  DomainName big = Dotted(longDomain.c_str());
  type = Dotted("_ventora._tcp");
  LogCapture log;
  EXPECT_EQ(ConstructServiceName(&fqdn, nullptr, &type, &big), nullptr);
  EXPECT_TRUE(log.Contains("Service domain too long"));
}

TEST(ServiceNames, SplitRefusesShortAndMalformedNames) {
  DomainLabel inst;
  DomainName type, domain;
  inst.c[0] = 7;
  // Names with too few parts, or x._tcp.local., are refused.
  for (const char* text : {"", "local.", "_tcp.local.", "x._tcp.local."}) {
    EXPECT_FALSE(SplitServiceName(N(text), &inst, &type, &domain)) << text;
  }
  EXPECT_EQ(inst.c[0], 7);  // untouched on failure
  DomainName bad;
  // With every byte 63, the labels never end within 255 bytes.
  memset(bad.c, 63, sizeof(bad.c));  // runs past 255 bytes
  EXPECT_FALSE(SplitServiceName(&bad, &inst, &type, &domain));
}

TEST(HostLabels, FromText) {
  struct Case {
    const char* text;
    const char* label;
  } cases[] = {
      {"Bob's PC", "Bobs-PC"},
      {"Bob\xE2\x80\x99s PC", "Bobs-PC"},
      {"  --Windows--PC--  ", "Windows-PC"},
      {"00:11:22:AA:BB:CC", "00-11-22-AA-BB-CC"},
      {"B\xC3\xBCro 2", "B-ro-2"},
      {"''", ""},
  };
  for (const auto& c : cases) {
    DomainLabel l;
    TextToHostLabel(c.text, &l);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(l.c + 1), l.c[0]), c.label) << c.text;
  }
  DomainLabel l;
  const std::string longText = std::string(62, 'a') + " b";
  TextToHostLabel(longText.c_str(), &l);
  // 62 a's, a hyphen and b would exceed 63 bytes. The result is the 62 a's alone, with no trailing
  // hyphen.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(l.c + 1), l.c[0]), std::string(62, 'a'));
}

TEST(TruncateUTF8, NeverCutsASequence) {
  // é takes bytes 2-3 and € bytes 5-7. A limit that falls inside either one backs up to the
  // sequence's start.
  const uint8_t text[] = "ab\xC3\xA9" "c\xE2\x82\xAC" "d";  // a b é c € d
  EXPECT_EQ(TruncateUTF8(text, 9, 20), 9u);
  EXPECT_EQ(TruncateUTF8(text, 9, 3), 2u);   // inside é
  EXPECT_EQ(TruncateUTF8(text, 9, 4), 4u);
  EXPECT_EQ(TruncateUTF8(text, 9, 6), 5u);   // inside €
  // Surrogate halves written as two 3-byte sequences are kept together, so a cut inside them backs
  // up to 1.
  const uint8_t pair[] = "x\xED\xA0\xBD\xED\xB8\x80y";  // surrogate halves
  EXPECT_EQ(TruncateUTF8(pair, 8, 4), 1u);
  const uint8_t blanks[] = "ab  \x01";
  // Trailing spaces and control bytes are trimmed as well.
  EXPECT_EQ(TruncateUTF8(blanks, 5, 10), 2u);
}

// Returns the label's bytes without its length byte.
std::string LabelString(const DomainLabel& l) { return std::string(reinterpret_cast<const char*>(l.c + 1), l.c[0]); }

TEST(ConflictLabels, NextLabel) {
  struct Case {
    const char* before;
    bool rich;
    const char* after;
  } cases[] = {
      {"Ventora", true, "Ventora (2)"},
      {"Ventora (2)", true, "Ventora (3)"},
      {"Ventora   ", true, "Ventora (2)"},
      {"Ventora(2)", true, "Ventora(2) (2)"},
      {"host", false, "host-2"},
      {"host-2", false, "host-3"},
      {"host-9", false, "host-10"},
      {"-2", false, "-3"},
  };
  for (const auto& c : cases) {
    DomainLabel l;
    LabelFromText(&l, c.before);
    NextConflictLabel(&l, c.rich);
    EXPECT_EQ(LabelString(l), c.after) << c.before;
  }
  // From "(10)", the next number is not simply 11; over 50 tries it is only bounded to 12..111.
  for (int i = 0; i < 50; i++) {
    DomainLabel l;
    LabelFromText(&l, "Ventora (10)");
    NextConflictLabel(&l, true);
    DomainLabel copy = l;
    ASSERT_TRUE(LabelHasNumberSuffix(&copy, true));
    const uint32_t n = StripNumberSuffix(&copy, true);
    EXPECT_GE(n, 12u);
    EXPECT_LE(n, 111u);
    EXPECT_EQ(LabelString(copy), "Ventora");
  }
}

// When the suffix does not fit in 63 bytes, the base is shortened without splitting é. " (12)"
// needs 5 bytes, leaving 58 a's; "-7" leaves all 61 a's.
TEST(ConflictLabels, SuffixFitsIn63Bytes) {
  DomainLabel l;
  const std::string text = std::string(61, 'a') + "\xC3\xA9";  // 63 bytes ending in é
  ASSERT_TRUE(LabelFromText(&l, text.c_str()));
  AddNumberSuffix(&l, 12, true);
  EXPECT_EQ(LabelString(l), std::string(58, 'a') + " (12)");
  ASSERT_TRUE(LabelFromText(&l, text.c_str()));
  AddNumberSuffix(&l, 7, false);
  EXPECT_EQ(LabelString(l), std::string(61, 'a') + "-7");
  EXPECT_FALSE(LabelHasNumberSuffix(&l, true));
  EXPECT_EQ(StripNumberSuffix(&l, false), 7u);

  DomainLabel n;
  // Letters in the parentheses do not form a rich suffix, and "x2" lacks the hyphen of the plain
  // one.
  LabelFromText(&n, "x (a)");
  EXPECT_FALSE(LabelHasNumberSuffix(&n, true));
  LabelFromText(&n, "x2");
  EXPECT_FALSE(LabelHasNumberSuffix(&n, false));
}

}  // namespace
