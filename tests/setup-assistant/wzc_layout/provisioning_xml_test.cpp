// The profile document for the provisioning service: texts per network
// kind, keys as hexadecimal digits, network names as character references,
// and a document an XML parser reads back to the same values.
#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "basestation/core/TextConversion.h"
#include "setup-assistant/lib/ProvisioningXml.h"
#include "setup-assistant/lib/WirelessNetworks.h"

namespace {

// Narrows a UTF-16 result to UTF-8 for comparison with narrow literals and for Expat.
std::string U8(const std::u16string& s) { return Utf16ToUtf8(s.data(), s.size()); }

TEST(ProvisioningXmlTest, TextsPerNetworkKind) {
  // Only the first five bytes are set; the cases take 5, 2, 3 or 1 of them, so the hexadecimal
  // text's length follows keyLength, two digits per byte.
  const uint8_t wpaKey[32] = {0x00, 0x01, 0x1f, 0xab, 0xff};
  const uint8_t wep40[5] = {0x00, 0x0a, 0x1f, 0x20, 0xfe};  // NUL and controls: not XML characters
  const uint8_t wep104[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // Ten hexadecimal digits in mixed case: a WEP key already written as text, which is expected
  // verbatim with its case kept.
  const uint8_t hexText[10] = {'0', '1', 'A', 'b', 'c', 'D', 'e', 'f', '9', '8'};
  // The same length with a 'g' in it is not hexadecimal, so it is rejected instead of being
  // encoded as raw bytes.
  const uint8_t notHex[10] = {'0', '1', 'g', 'b', 'c', 'D', 'e', 'f', '9', '8'};
  const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The expected texts are empty for failing cases; only the unchanged marker is checked there.
  struct Case {
    const char* what;
    uint32_t auth, privacy;
    const uint8_t* key;
    size_t keyLength;
    StatusCode status;
    const char* authentication;
    const char* encryption;
    const char* keyIndex;
    const char* networkKey;
  } cases[] = {
      {"WPA personal", kWzcAuthWpaPsk, kWzcPrivacyTkip, wpaKey, 5, kNoErr, "WPAPSK", "TKIP", "",
       "<wp:networkKey>00011fabff</wp:networkKey>"},
      {"WPA", kWzcAuthWpa, kWzcPrivacyTkip, wpaKey, 2, kNoErr, "WPAPSK", "TKIP", "",
       "<wp:networkKey>0001</wp:networkKey>"},
      {"WPA2 personal", kWzcAuthWpa2Psk, kWzcPrivacyAes, wpaKey, 3, kNoErr, "WPA2PSK", "AES", "",
       "<wp:networkKey>00011f</wp:networkKey>"},
      {"WPA2", kWzcAuthWpa2, kWzcPrivacyAes, wpaKey, 1, kNoErr, "WPA2PSK", "AES", "",
       "<wp:networkKey>00</wp:networkKey>"},
      {"open", kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0, kNoErr, "Open", "None", "", ""},
      {"40-bit WEP, shared", kWzcAuthShared, kWzcPrivacyWep, wep40, 5, kNoErr, "Shared", "WEP",
       "<wp:keyIndex>1</wp:keyIndex>", "<wp:networkKey>000a1f20fe</wp:networkKey>"},
      {"104-bit WEP, open authentication", kWzcAuthOpen, kWzcPrivacyWep, wep104, 13, kNoErr, "Shared", "WEP",
       "<wp:keyIndex>1</wp:keyIndex>", "<wp:networkKey>0102030405060708090a0b0c0d</wp:networkKey>"},
      {"WEP key already in hex", kWzcAuthShared, kWzcPrivacyWep, hexText, 10, kNoErr, "Shared", "WEP",
       "<wp:keyIndex>1</wp:keyIndex>", "<wp:networkKey>01AbcDef98</wp:networkKey>"},
      // Keys that WEP does not have are reported, never replaced.
      {"WEP key of ten non-hex bytes", kWzcAuthShared, kWzcPrivacyWep, notHex, 10, kWzcErrBadData, "", "", "", ""},
      {"WEP key of eight bytes", kWzcAuthShared, kWzcPrivacyNone, eight, 8, kWzcErrBadData, "", "", "", ""},
      {"WEP without a key", kWzcAuthOpen, kWzcPrivacyWep, nullptr, 0, kWzcErrBadData, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProvisioningTexts t;
    // A marker is preset so that a failed build can be shown to leave the texts untouched.
    t.authentication = u"unchanged";
    ASSERT_EQ(c.status, BuildProvisioningTexts(c.auth, c.privacy, c.key, c.keyLength, &t));
    if (c.status != kNoErr) {
      EXPECT_EQ(u"unchanged", t.authentication);
      continue;
    }
    EXPECT_EQ(c.authentication, U8(t.authentication));
    EXPECT_EQ(c.encryption, U8(t.encryption));
    EXPECT_EQ(c.keyIndex, U8(t.keyIndexElement));
    EXPECT_EQ(c.networkKey, U8(t.networkKeyElement));
  }
}

// Every character, plain letters included, becomes a lowercase hexadecimal reference; controls
// other than tab, newline and return, lone surrogate halves, U+FFFE and U+FFFF are rejected.
TEST(ProvisioningXmlTest, NetworkNameEscaping) {
  struct Case {
    std::u16string name;
    StatusCode status;
    const char* escaped;
  } cases[] = {
      {u"Ab", kNoErr, "&#x41;&#x62;"},
      {u"<&>\"'", kNoErr, "&#x3c;&#x26;&#x3e;&#x22;&#x27;"},
      {u"\u00e9\u4e2d", kNoErr, "&#xe9;&#x4e2d;"},
      {u"\U0001F600", kNoErr, "&#x1f600;"},  // one reference for the pair of halves
      {u"\t\n\r", kNoErr, "&#x9;&#xa;&#xd;"},
      {u"", kNoErr, ""},
      {std::u16string(1, u'\0'), kWzcErrBadData, nullptr},
      {u"a\x01", kWzcErrBadData, nullptr},
      {u"\x1f", kWzcErrBadData, nullptr},
      {std::u16string(1, char16_t(0xD800)), kWzcErrBadData, nullptr},
      {std::u16string{u'a', char16_t(0xDC00), u'b'}, kWzcErrBadData, nullptr},
      {u"\uFFFE", kWzcErrBadData, nullptr},
      {u"\uFFFF", kWzcErrBadData, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    // `out` is preset so that a rejected name can be shown to leave it as it was.
    std::u16string out = u"unchanged";
    ASSERT_EQ(c.status, EscapeNetworkNameForXml(c.name, &out));
    EXPECT_EQ(c.escaped ? std::string(c.escaped) : std::string("unchanged"), U8(out));
  }
}

// Reads a document back: each element's text by name, and the root's
// attributes.
struct Parsed {
  // Character data of each element, keyed by its prefixed name, since the parser runs without
  // namespace processing.
  std::map<std::string, std::string> text;
  // Attributes of the first element only.
  std::map<std::string, std::string> rootAttributes;
  // The element whose text is being collected; it is empty after any end tag, so text after a
  // child inside its parent is dropped.
  std::string current;
  // Number of start tags seen, used to pick out the root.
  int elements = 0;
};

// A parse error is recorded as a test failure, but whatever was collected is still returned.
Parsed Parse(const std::string& document) {
  Parsed p;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &p);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        Parsed* p = static_cast<Parsed*>(data);
        if (p->elements++ == 0) {
          // Expat passes attributes as a null-terminated array of name and value pairs.
          for (int i = 0; attributes[i]; i += 2) p->rootAttributes[attributes[i]] = attributes[i + 1];
        }
        p->current = name;
        // operator[] creates an empty entry, so an element with no text still shows up in count().
        p->text[name];
      },
      [](void* data, const XML_Char*) { static_cast<Parsed*>(data)->current.clear(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int n) {
    Parsed* p = static_cast<Parsed*>(data);
    // Expat may deliver one text in several pieces, so the pieces are appended.
    if (!p->current.empty()) p->text[p->current].append(s, static_cast<size_t>(n));
  });
  // The whole document is given in a single final call.
  EXPECT_EQ(XML_STATUS_OK, XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1))
      << XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return p;
}

TEST(ProvisioningXmlTest, WpaDocument) {
  // Only four bytes are set and the length is 32, so the key text is "deadbeef" followed by 28
  // zero bytes, which make 56 zero digits, 64 characters in all.
  const uint8_t key[32] = {0xde, 0xad, 0xbe, 0xef};
  ProvisioningTexts t;
  ASSERT_EQ(kNoErr, BuildProvisioningTexts(kWzcAuthWpa2Psk, kWzcPrivacyAes, key, 32, &t));
  std::u16string doc;
  // The name mixes a non-ASCII letter, markup characters and a character written as a pair of
  // surrogate halves.
  ASSERT_EQ(kNoErr, BuildProvisioningXml(u"Caf\u00e9 <&> \U0001F600", t, &doc));
  std::string ns = U8(kWirelessProfileNamespace);
  // Both the default namespace and the wp prefix point at the same namespace; the elements come in
  // a fixed order, with no keyIndex for WPA.
  std::string want = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><wp:WirelessProfile xmlns=\"" + ns +
                     "\" xmlns:wp=\"" + ns +
                     "\"><wp:version>1</wp:version><wp:ssid>&#x43;&#x61;&#x66;&#xe9;&#x20;&#x3c;&#x26;&#x3e;&#x20;"
                     "&#x1f600;</wp:ssid><wp:connectionType>ESS</wp:connectionType>"
                     "<wp:authentication>WPA2PSK</wp:authentication><wp:encryption>AES</wp:encryption>"
                     "<wp:networkKey>deadbeef" +
                     std::string(56, '0') +
                     "</wp:networkKey><wp:keyProvidedAutomatically>false</wp:keyProvidedAutomatically>"
                     "<wp:IEEE802.1XEnabled>false</wp:IEEE802.1XEnabled></wp:WirelessProfile>";
  EXPECT_EQ(want, U8(doc));

  Parsed p = Parse(U8(doc));
  // Parsing resolves every reference back to the name's UTF-8 bytes, the surrogate pair as one
  // four-byte character.
  EXPECT_EQ("Caf\xc3\xa9 <&> \xf0\x9f\x98\x80", p.text["wp:ssid"]);
  EXPECT_EQ(ns, p.rootAttributes["xmlns:wp"]);
  EXPECT_EQ(64u, p.text["wp:networkKey"].size());
  EXPECT_EQ(0u, p.text.count("wp:keyIndex"));
}

TEST(ProvisioningXmlTest, WepAndOpenDocumentsParse) {
  const uint8_t key[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ProvisioningTexts wep;
  // Thirteen bytes of WEP key become 26 hexadecimal digits.
  ASSERT_EQ(kNoErr, BuildProvisioningTexts(kWzcAuthShared, kWzcPrivacyWep, key, 13, &wep));
  std::u16string doc;
  ASSERT_EQ(kNoErr, BuildProvisioningXml(u"Shop", wep, &doc));
  Parsed p = Parse(U8(doc));
  EXPECT_EQ("Shop", p.text["wp:ssid"]);
  EXPECT_EQ("Shared", p.text["wp:authentication"]);
  EXPECT_EQ("WEP", p.text["wp:encryption"]);
  EXPECT_EQ("1", p.text["wp:keyIndex"]);
  EXPECT_EQ("000102030405060708090a0b0c", p.text["wp:networkKey"]);

  ProvisioningTexts open;
  ASSERT_EQ(kNoErr, BuildProvisioningTexts(kWzcAuthOpen, kWzcPrivacyNone, nullptr, 0, &open));
  ASSERT_EQ(kNoErr, BuildProvisioningXml(u"Library", open, &doc));
  p = Parse(U8(doc));
  EXPECT_EQ("Open", p.text["wp:authentication"]);
  EXPECT_EQ("None", p.text["wp:encryption"]);
  // An open network gets no networkKey element at all.
  EXPECT_EQ(0u, p.text.count("wp:networkKey"));
  EXPECT_EQ("ESS", p.text["wp:connectionType"]);
  EXPECT_EQ("false", p.text["wp:IEEE802.1XEnabled"]);

  // A name containing a control character makes the whole document fail, not only the escaping
  // step.
  EXPECT_EQ(kWzcErrBadData, BuildProvisioningXml(std::u16string(1, u'\x02'), open, &doc));
}

}  // namespace
