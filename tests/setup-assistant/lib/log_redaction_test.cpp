// Secrets never reach the log: the provisioning document's key, and fields
// named like a key or password, are masked; everything else is left as it
// was, line breaks included.
#include <gtest/gtest.h>

#include <string>

#include "setup-assistant/lib/LogRedaction.h"
#include "setup-assistant/lib/ProvisioningXml.h"

using logredact::RedactSecrets;

TEST(LogRedaction, MasksSecretsAndLeavesTheRest) {
  // Each case pairs a raw log line with the exact text RedactSecrets must return.
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  // The cases mask element contents, including a line cut inside the key, keep empty and
  // self-closing elements, stop a field's mask at a space, comma or semicolon, keep a quoted
  // password value, and leave lines that only mention a key or password unchanged.
  const Case cases[] = {
      // The provisioning document as the 802.11 layer logs it.
      {L"802_11.CreateProfile(SP2): Provisioning xml: <?xml version=\"1.0\"?><wp:wireless><wp:ssid>Home</wp:ssid>"
       L"<wp:keyIndex>1</wp:keyIndex><wp:networkKey>&#x61;&#x62;</wp:networkKey>"
       L"<wp:keyProvidedAutomatically>false</wp:keyProvidedAutomatically></wp:wireless>\r\n",
       L"802_11.CreateProfile(SP2): Provisioning xml: <?xml version=\"1.0\"?><wp:wireless><wp:ssid>Home</wp:ssid>"
       L"<wp:keyIndex>1</wp:keyIndex><wp:networkKey>********</wp:networkKey>"
       L"<wp:keyProvidedAutomatically>false</wp:keyProvidedAutomatically></wp:wireless>\r\n"},
      {L"<networkKey>0123456789abcdef0123456789abcdef</networkKey>", L"<networkKey>********</networkKey>"},
      {L"<KeyMaterial>secret</KeyMaterial><Password>x</Password>",
       L"<KeyMaterial>********</KeyMaterial><Password>********</Password>"},
      // A line cut at its length limit inside the key.
      {L"<wp:networkKey>0123456789\r\n", L"<wp:networkKey>********\r\n"},
      {L"<wp:networkKey></wp:networkKey>", L"<wp:networkKey></wp:networkKey>"},
      {L"<wp:networkKey/>tail", L"<wp:networkKey/>tail"},
      // Fields.
      {L"password=hunter2 next", L"password=******** next"},
      {L"Network key: 0x0102, level 2", L"Network key: ********, level 2"},
      {L"PPPoE Password:\"quoted\"", L"PPPoE Password:\"quoted\""},
      {L"passphrase = a;b", L"passphrase = ********;b"},
      // Not secrets.
      {L"CConfigSheet::RememberPassword: saving failed", L"CConfigSheet::RememberPassword: saving failed"},
      {L"Trying to read from base station with password from storage",
       L"Trying to read from base station with password from storage"},
      {L"Next from node: WelcomeBack\n", L"Next from node: WelcomeBack\n"},
      {L"CBaseStationManager::ConnectTo: ssid= Home, isConnectWirelessly = 1",
       L"CBaseStationManager::ConnectTo: ssid= Home, isConnectWirelessly = 1"},
      {L"a < b and key", L"a < b and key"},
      {L"", L""},
  };
  // Streaming the input names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.in), c.out) << c.in;
}

TEST(LogRedaction, TheProvisioningDocumentsKeyNeverReachesTheLog) {
  // The eight listed bytes are followed by 24 zero bytes, since the rest of the array is
  // value-initialised.
  const uint8_t wpaKey[32] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04};
  const uint8_t wepKey[13] = {'s', 'e', 'c', 'r', 'e', 't', 'w', 'e', 'p', 'k', 'e', 'y', '1'};
  struct Case {
    uint32_t authentication, privacy;
    const uint8_t* key;
    size_t length;
  };
  // Two authentication and privacy pairs with keys of 32 and 13 bytes, so both key lengths pass
  // through the real builders.
  for (const Case& c : {Case{4, 4, wpaKey, sizeof(wpaKey)}, Case{1, 0, wepKey, sizeof(wepKey)}}) {
    ProvisioningTexts texts;
    ASSERT_EQ(BuildProvisioningTexts(c.authentication, c.privacy, c.key, c.length, &texts), 0);
    std::u16string xml;
    ASSERT_EQ(BuildProvisioningXml(u"Home", texts, &xml), 0);
    // Widens each char16_t unit into a wchar_t, so the line carries the document's text as built.
    const std::wstring line = L"802_11.CreateProfile(SP2): Provisioning xml: " + std::wstring(xml.begin(), xml.end());
    const std::wstring logged = RedactSecrets(line);
    const std::wstring element(texts.networkKeyElement.begin(), texts.networkKeyElement.end());
    // Takes the text between the element's first '>' and last '<': for
    // <wp:networkKey>AB</wp:networkKey>, '>' is at 14 and '<' at 17, giving substr(15, 2) = AB.
    const std::wstring key = element.substr(element.find(L'>') + 1, element.rfind(L'<') - element.find(L'>') - 1);
    // A short or empty key could turn up elsewhere in the line by chance, which would make the
    // absence check below meaningless.
    ASSERT_GE(key.size(), 10u);
    EXPECT_EQ(logged.find(key), std::wstring::npos);
    EXPECT_NE(logged.find(L"<wp:networkKey>********</wp:networkKey>"), std::wstring::npos);
    // The mask is eight asterisks, so any other masking or insertion that changes the line's
    // length fails this check.
    EXPECT_EQ(logged.size(), line.size() - key.size() + 8);  // nothing else changed
  }
}
