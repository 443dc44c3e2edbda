// Property access by code: every kind and list form through bytes, and the
// statuses of malformed values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Appends v most significant byte first, the wire order every list and scalar here uses.
void PutBE32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// Builds a 16-byte list head: a tag word, a count word and eight zero bytes.
Bytes Head16(uint32_t tag, uint32_t count) {
  Bytes b;
  PutBE32(b, tag);
  PutBE32(b, count);
  b.insert(b.end(), 8, 0);
  return b;
}

// A non-kNoErr status fails the test but still returns whatever out holds, so later comparisons
// report too.
Bytes Get(const BaseStation& s, PropertyCode code) {
  Bytes out;
  EXPECT_EQ(s.GetPropertyBytes(code, out), kNoErr) << PropertyCodeText(code);
  return out;
}

}  // namespace

// Bytes after the first NUL are dropped, and reading back gives no terminator. A zero length with
// a null pointer empties the text.
TEST(PropertyBytes, TextStopsAtFirstNul) {
  BaseStation s;
  const uint8_t in[] = {'a', 'b', 0, 'c', 'd'};
  ASSERT_EQ(s.SetPropertyBytes(FourCC("syNm"), sizeof in, in), kNoErr);
  EXPECT_EQ(s.syNm, "ab");
  EXPECT_EQ(Get(s, FourCC("syNm")), (Bytes{'a', 'b'}));
  ASSERT_EQ(s.SetPropertyBytes(FourCC("syNm"), 0, nullptr), kNoErr);
  EXPECT_TRUE(s.syNm.empty());
}

// The defaults read back as 100 in two bytes for raPo and 3600 in four bytes for raKT. A value of
// the wrong size is refused and the member keeps 3600. The code "VAU " maps to the member VAU_.
TEST(PropertyBytes, ScalarsAreBigEndianOnTheWire) {
  BaseStation s;
  EXPECT_EQ(Get(s, FourCC("raPo")), (Bytes{0x00, 0x64}));
  EXPECT_EQ(Get(s, FourCC("raKT")), (Bytes{0x00, 0x00, 0x0E, 0x10}));
  const uint8_t two[] = {0x01, 0x02};
  EXPECT_EQ(s.SetPropertyBytes(FourCC("raKT"), sizeof two, two), kBadSizeErr);
  EXPECT_EQ(s.raKT, 3600u);
  const uint8_t four[] = {0x12, 0x34, 0x56, 0x78};
  ASSERT_EQ(s.SetPropertyBytes(FourCC("slCl"), sizeof four, four), kNoErr);
  EXPECT_EQ(s.slCl, 0x12345678u);
  const uint8_t one[] = {1};
  ASSERT_EQ(s.SetPropertyBytes(FourCC("VAU "), sizeof one, one), kNoErr);
  EXPECT_EQ(s.VAU_, 1);
}

// raWE is stored byte for byte. feat is a run of four-byte big-endian codes that reads back in the
// order written.
TEST(PropertyBytes, BytesAndCodeLists) {
  BaseStation s;
  const Bytes key = {1, 2, 3, 4, 5};
  ASSERT_EQ(s.SetPropertyBytes(FourCC("raWE"), key.size(), key.data()), kNoErr);
  EXPECT_EQ(Get(s, FourCC("raWE")), key);
  Bytes feat;
  PutBE32(feat, FourCC("WPA-"));
  PutBE32(feat, FourCC("AES-"));
  ASSERT_EQ(s.SetPropertyBytes(FourCC("feat"), feat.size(), feat.data()), kNoErr);
  EXPECT_TRUE(s.HasCapability(FourCC("AES-")));
  EXPECT_EQ(Get(s, FourCC("feat")), feat);
}

// Any isAC write, even of 0, sets m_isACSeen.
TEST(PropertyBytes, IsACMarksSeen) {
  BaseStation s;
  const uint8_t zero[] = {0};
  EXPECT_EQ(s.m_isACSeen, 0);
  ASSERT_EQ(s.SetPropertyBytes(FourCC("isAC"), 1, zero), kNoErr);
  EXPECT_EQ(s.m_isACSeen, 1);
}

// Unknown codes fail both ways with kUnknownPropertyErr and are not recorded as refused
// properties.
TEST(PropertyBytes, UnknownCodes) {
  BaseStation s;
  Bytes out;
  const uint8_t v[] = {0, 0, 0, 1};
  for (PropertyCode code : {FourCC("ntpC"), FourCC("syUT"), FourCC("zzzz"), PropertyCode(0)}) {
    EXPECT_EQ(s.GetPropertyBytes(code, out), kUnknownPropertyErr);
    EXPECT_EQ(s.SetPropertyBytes(code, sizeof v, v), kUnknownPropertyErr);
  }
  EXPECT_TRUE(s.GetRefusedProperties().empty());
}

// Each list form read back gives the bytes that were written.
TEST(PropertyBytes, ListFormsRoundTrip) {
  // snLW has an 8-byte head whose second word is the count, then four bytes per entry. pmTa
  // entries are 8 bytes and acTa and wdLs entries are 40: a 6-byte MAC plus 34 text bytes. prnR
  // uses tag 3 and 720-byte entries.
  Bytes snLW = {0, 0, 0, 0, 0, 0, 0, 2, 0xC0, 0xA8, 0, 1, 0, 0, 0, 7};
  Bytes pmTa = Head16(0, 2);
  for (uint8_t b : {10, 0, 1, 5, 0x13, 0x88, 0x00, 0x50, 10, 0, 1, 6, 0x00, 0x16, 0x00, 0x16}) pmTa.push_back(b);
  Bytes acTa = Head16(0, 2);
  for (int e = 0; e < 2; ++e) {
    const uint8_t mac[6] = {0x00, 0x0A, 0x95, 0x9D, 0x68, uint8_t(0x16 + e)};
    acTa.insert(acTa.end(), mac, mac + 6);
    Bytes text(34, 0);
    std::memcpy(text.data(), e ? "laptop" : "printer", e ? 6 : 7);
    text[20] = 0xEE;  // bytes after the terminator are carried too
    acTa.insert(acTa.end(), text.begin(), text.end());
  }
  Bytes prnR = Head16(3, 1);
  for (int i = 0; i < 720; ++i) prnR.push_back(uint8_t(i * 7));
  struct Case {
    const char* code;
    Bytes bytes;
  } cases[] = {
      {"snLW", snLW},
      {"snLL", snLW},
      {"pmTa", pmTa},
      {"acTa", acTa},
      {"wdLs", acTa},
      {"prnR", prnR},
      {"snLW", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"pmTa", Head16(0, 0)},
      {"acTa", Head16(0, 0)},
      {"wdLs", Head16(0, 0)},
      {"prnR", Head16(3, 0)},
  };
  // A fresh station per case keeps one list's value from leaking into the next.
  for (const Case& c : cases) {
    BaseStation s;
    PropertyCode code = PropertyCodeFromText(c.code);
    ASSERT_EQ(s.SetPropertyBytes(code, c.bytes.size(), c.bytes.data()), kNoErr) << c.code;
    EXPECT_EQ(Get(s, code), c.bytes) << c.code;
  }
}

// The first entry's 0A 00 01 05 becomes address 0x0A000105, and the port bytes 0x1388 and 0x0050
// become 5000 and 80. For prnR, word0, word2 and word718 come from byte offsets 0, 2 and 718 of
// the 720-byte entry.
TEST(PropertyBytes, ListsDecodeIntoHostOrder) {
  BaseStation s;
  Bytes pmTa = Head16(0, 1);
  for (uint8_t b : {10, 0, 1, 5, 0x13, 0x88, 0x00, 0x50}) pmTa.push_back(b);
  ASSERT_EQ(s.SetPropertyBytes(FourCC("pmTa"), pmTa.size(), pmTa.data()), kNoErr);
  ASSERT_EQ(s.pmTa.size(), 1u);
  EXPECT_EQ(s.pmTa[0].address, 0x0A000105u);
  EXPECT_EQ(s.pmTa[0].publicPort, 5000);
  EXPECT_EQ(s.pmTa[0].privatePort, 80);

  Bytes prnR = Head16(3, 1);
  prnR.resize(16 + 720);
  prnR[16] = 0x12, prnR[17] = 0x34, prnR[18] = 0x56, prnR[19] = 0x78;
  prnR[16 + 718] = 0xAB, prnR[16 + 719] = 0xCD;
  ASSERT_EQ(s.SetPropertyBytes(FourCC("prnR"), prnR.size(), prnR.data()), kNoErr);
  EXPECT_EQ(s.prnR[0].word0, 0x1234);
  EXPECT_EQ(s.prnR[0].word2, 0x5678);
  EXPECT_EQ(s.prnR[0].word718, 0xABCD);
}

// An empty list reads as a zeroed head: 16 bytes for acTa, 8 for snLL. Writing such a head clears
// any existing entries.
TEST(PropertyBytes, EmptyListReadsAsHeadAndWritesBackEmpty) {
  BaseStation s;
  EXPECT_EQ(Get(s, FourCC("acTa")), Bytes(16, 0));
  EXPECT_EQ(Get(s, FourCC("snLL")), Bytes(8, 0));
  s.acTa.resize(3);
  Bytes empty(16, 0);
  ASSERT_EQ(s.SetPropertyBytes(FourCC("acTa"), empty.size(), empty.data()), kNoErr);
  EXPECT_TRUE(s.acTa.empty());
}

// Malformed list values are refused with their status and leave the member
// as it was.
TEST(PropertyBytes, MalformedListsAreRefused) {
  // With a count of 2, acTa needs 80 entry bytes and this gives 79.
  Bytes shortAcTa = Head16(0, 2);
  shortAcTa.resize(16 + 40 + 39);
  Bytes prnRWrongTag = Head16(2, 0);
  Bytes prnRLonger = Head16(3, 0);
  prnRLonger.push_back(0);
  // Counts whose byte size wraps a 32-bit product to something small.
  Bytes prnRWrap = Head16(3, (1u << 28) + 1);
  prnRWrap.resize(16 + 720);
  Bytes acTaWrap = Head16(0, 1u << 29);
  Bytes pmTaWrap = Head16(0, 1u << 29);
  Bytes snLWWrap = {0, 0, 0, 0, 0x40, 0, 0, 0};
  Bytes snLWShort = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1};
  struct Case {
    const char* code;
    Bytes bytes;
    StatusCode status;
  } cases[] = {
      {"snLW", {0, 0, 0, 0, 0, 0, 0}, kBadSizeErr},
      {"snLW", snLWShort, kBadSizeErr},
      {"snLL", snLWWrap, kBadSizeErr},
      {"pmTa", Bytes(15, 0), kBadSizeErr},
      {"pmTa", pmTaWrap, kBadSizeErr},
      {"acTa", shortAcTa, kBadSizeErr},
      {"wdLs", acTaWrap, kBadSizeErr},
      {"prnR", Bytes(15, 0), kPrinterListShortErr},
      {"prnR", prnRWrongTag, kPrinterListTagErr},
      {"prnR", prnRLonger, kSizeErr},
      {"prnR", prnRWrap, kSizeErr},
      {"evtL", {'<', 'x'}, kMalformedErr},
  };
  // One preloaded entry per list makes the old value read back longer than 8 bytes, so a refused
  // write can be told apart from one that emptied the list.
  for (const Case& c : cases) {
    BaseStation s;
    s.snLW = {1};
    s.snLL = {1};
    s.pmTa.resize(1);
    s.acTa.resize(1);
    s.wdLs.resize(1);
    s.prnR.resize(1);
    PropertyCode code = PropertyCodeFromText(c.code);
    EXPECT_EQ(s.SetPropertyBytes(code, c.bytes.size(), c.bytes.data()), c.status) << c.code;
    // evtL is skipped because it has no byte form to read back.
    if (code != FourCC("evtL")) {
      Bytes out;
      ASSERT_EQ(s.GetPropertyBytes(code, out), kNoErr);
      EXPECT_GT(out.size(), 8u) << c.code << ": the old value must survive";
    }
    EXPECT_TRUE(s.WasPropertyRefused(code)) << c.code;
  }
}

TEST(PropertyBytes, EventLogHasNoByteForm) {
  BaseStation s;
  Bytes out;
  EXPECT_EQ(s.GetPropertyBytes(FourCC("evtL"), out), kNoBinaryFormErr);
}

// Refused codes are listed in the order they were refused and carry over into copies. A successful
// set clears only its own code, and ClearRefusedProperties empties the list.
TEST(PropertyBytes, RefusedCodesAreRememberedUntilSetAgain) {
  BaseStation s;
  const uint8_t two[] = {0, 1};
  const uint8_t four[] = {0, 0, 0, 9};
  EXPECT_EQ(s.SetPropertyBytes(FourCC("raKT"), 2, two), kBadSizeErr);
  EXPECT_EQ(s.SetPropertyBytes(FourCC("raCh"), 2, two), kBadSizeErr);
  EXPECT_EQ(s.GetRefusedProperties(), (std::vector<PropertyCode>{FourCC("raKT"), FourCC("raCh")}));
  BaseStation copy(s);
  EXPECT_TRUE(copy.WasPropertyRefused(FourCC("raKT")));
  ASSERT_EQ(s.SetPropertyBytes(FourCC("raKT"), 4, four), kNoErr);
  EXPECT_FALSE(s.WasPropertyRefused(FourCC("raKT")));
  EXPECT_TRUE(s.WasPropertyRefused(FourCC("raCh")));
  s.ClearRefusedProperties();
  EXPECT_TRUE(s.GetRefusedProperties().empty());
}

// Every plain descriptor row reaches a member of its own: values written to
// all of them read back unchanged, so no two codes share a member.
TEST(PropertyBytes, EveryPlainCodeHasItsOwnMember) {
  BaseStation s;
  // Value size follows the kind: the scalar size, two codes (8 bytes) for a code list, and 3 bytes
  // otherwise. Bytes run from 1 to 255 and depend on the row, so text is never cut short and each
  // row's value differs.
  auto valueFor = [](const PropertyDescriptor& d, size_t row) {
    Bytes v;
    size_t n = d.kind == kPropertyKindScalar ? d.size : d.kind == kPropertyKindCodeList ? 8 : 3;
    for (size_t i = 0; i < n; ++i) v.push_back(uint8_t(1 + (row * 7 + i) % 255));  // never a NUL
    return v;
  };
  // List rows are skipped because they need a head. Every value is written before any is read
  // back, so two codes sharing a member would show the later row's value.
  for (size_t row = 0; row < kPropertyDescriptorCount; ++row) {
    const PropertyDescriptor& d = kPropertyDescriptors[row];
    if (d.kind == kPropertyKindList) continue;
    Bytes v = valueFor(d, row);
    ASSERT_EQ(s.SetPropertyBytes(d.code, v.size(), v.data()), kNoErr) << PropertyCodeText(d.code);
  }
  for (size_t row = 0; row < kPropertyDescriptorCount; ++row) {
    const PropertyDescriptor& d = kPropertyDescriptors[row];
    if (d.kind == kPropertyKindList) continue;
    EXPECT_EQ(Get(s, d.code), valueFor(d, row)) << PropertyCodeText(d.code);
  }
}
