// Record <-> wizard station object: what a read shows the wizard, what a
// write takes from it, and that nothing else moves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "WizardTestSupport.h"
#include "basestation/core/WizardConverters.h"

using namespace wizard_test;

namespace {

typedef std::set<std::string> Codes;

CBaseStation Read(const BaseStation& record) {
  CBaseStation s;
  EXPECT_EQ(ConvertRecordToCBaseStation(&s, record), kNoErr);
  s.m_newPassword = s.m_accessPassword;  // as the facade's read leaves it
  return s;
}

// Converts the object back into a copy of the record and lists what moved.
Codes WrittenCodes(CBaseStation& s, const BaseStation& read, StatusCode expected = kNoErr) {
  BaseStation written = read;
  EXPECT_EQ(ConvertCBaseStationToRecord(&s, written), expected);
  return DifferingCodes(written, read);
}

BaseStation Variant(const std::function<void(BaseStation&)>& change) {
  BaseStation r = FilledRecord();
  change(r);
  return r;
}

}  // namespace

TEST(WizardConverters, ReadShowsEveryArea) {
  const BaseStation r = FilledRecord();
  CBaseStation s = Read(r);
  EXPECT_EQ(s.m_configurationKnown, 1u);
  EXPECT_EQ(s.m_adminWritten, 1u);
  EXPECT_EQ(s.m_firmwareVersion, u"6.3");
  EXPECT_EQ(s.m_minimumFirmware, u"6.2");
  EXPECT_EQ(s.m_firmwareNewEnough, 1u);
  EXPECT_EQ(s.m_addressText, "10.0.1.1:5009");
  EXPECT_EQ(s.m_hostName, u"garden.local.");
  EXPECT_EQ(s.m_modemPresent, 1u);
  EXPECT_EQ(s.m_name, u"Garden");
  EXPECT_EQ(s.m_accessPassword, u"sesame");
  EXPECT_EQ(s.m_networkName, u"Home Net");
  EXPECT_EQ(s.m_networkKey, u"correct horse battery");
  EXPECT_EQ(s.m_wpaAvailable, 1u);
  EXPECT_EQ(s.m_aesAvailable, 1u);
  EXPECT_EQ(s.m_securityLevel, kSecLevelWPA2);
  EXPECT_EQ(s.m_clientMode, 0u);
  EXPECT_EQ(s.m_wdsInUse, 0u);
  EXPECT_EQ(s.m_wpaOverWds, 1u);
  EXPECT_EQ(s.m_useDhcp, 1u);
  EXPECT_EQ(s.m_wanAddress, IPv4(192, 168, 7, 20));
  EXPECT_EQ(s.m_subnetMask, IPv4(255, 255, 255, 0));
  EXPECT_EQ(s.m_router, IPv4(192, 168, 7, 1));
  EXPECT_EQ(s.m_dnsServer1, IPv4(192, 168, 7, 1));
  EXPECT_EQ(s.m_dnsServer2, IPv4(9, 9, 9, 9));
  EXPECT_EQ(s.m_domainName, u"example.test");
  EXPECT_EQ(s.m_dhcpClientId, u"client-7");
  EXPECT_EQ(s.m_bridging, 0u);
  EXPECT_EQ(s.m_enInternetConnectVia, kenConnectViaDslNoPpoe);
  EXPECT_EQ(s.m_pppoeInUse, 0u);
  EXPECT_TRUE(s.m_pppoeUserName.empty());
  EXPECT_EQ(s.m_productId, 102u);
  EXPECT_EQ(s.m_wanInUse, 1u);  // WLnk 4
  EXPECT_EQ(s.m_configured, 1u);
  EXPECT_EQ(s.m_wanOption, 1u);

  // The other connection kinds and their accounts.
  CBaseStation modem = Read(Variant([](BaseStation& x) { x.waIn = 4, x.waCV = 0x900; }));
  EXPECT_EQ(modem.m_enInternetConnectVia, kenConnectViaTelephoneModem);
  EXPECT_EQ(modem.m_modemUserName, u"dialer");
  EXPECT_EQ(modem.m_modemPassword, u"dialpw");
  EXPECT_EQ(modem.m_phoneNumber, u"5551234");
  EXPECT_EQ(modem.m_altPhoneNumber, u"5554321");
  EXPECT_EQ(modem.m_pulseDial, 1u);
  EXPECT_EQ(modem.m_idleTime, 300u);
  EXPECT_EQ(modem.m_autoDial, 1u);
  EXPECT_EQ(modem.m_ignoreDialTone, 0u);
  EXPECT_EQ(modem.m_dialMode, 1u);
  EXPECT_EQ(modem.m_enIsp, kenIspOther);
  EXPECT_EQ(modem.m_modemCountry, 1u);
  EXPECT_EQ(modem.m_redialSetting, 30u);

  CBaseStation pppoe = Read(Variant([](BaseStation& x) { x.waCV = 0x900; }));
  EXPECT_EQ(pppoe.m_enInternetConnectVia, kenConnectViaDslUsingPpoe);
  EXPECT_EQ(pppoe.m_pppoeInUse, 1u);
  EXPECT_EQ(pppoe.m_pppoeUserName, u"pppuser");
  EXPECT_EQ(pppoe.m_pppoePassword, u"ppppw");
  EXPECT_EQ(pppoe.m_pppoeServiceName, u"isp");

  // A client: no network name of its own.
  CBaseStation client = Read(Variant([](BaseStation& x) { x.raSt = 1; }));
  EXPECT_EQ(client.m_clientMode, 1u);
  EXPECT_TRUE(client.m_networkName.empty());
  // A WDS remote is a client too.
  CBaseStation remote = Read(Variant([](BaseStation& x) { x.wdFl = 2; }));
  EXPECT_EQ(remote.m_wdsRemote, 1u);
  EXPECT_EQ(remote.m_wdsMain, 0u);
  EXPECT_EQ(remote.m_wdsInUse, 1u);
  EXPECT_EQ(remote.m_clientMode, 1u);
  EXPECT_TRUE(remote.m_networkName.empty());
  CBaseStation bridge = Read(Variant([](BaseStation& x) { x.raNA = 0; }));
  EXPECT_EQ(bridge.m_bridging, 1u);
}

TEST(WizardConverters, ReadFlagRules) {
  // WAN in use: a read finding it clear decides from waIn, WDS remote and
  // WLnk; one already set by detection stays set.
  struct Case {
    uint32_t before, waIn, wlnk, wdFl, after;
  } cases[] = {
      {0, 16, 0, 0, 0}, {0, 16, 4, 0, 1}, {0, 4, 0, 0, 1}, {0, 16, 0, 2, 1}, {1, 16, 0, 0, 1},
  };
  for (const Case& c : cases) {
    CBaseStation s;
    s.m_wanInUse = c.before;
    BaseStation r = Variant([&](BaseStation& x) { x.waIn = c.waIn, x.WLnk = c.wlnk, x.wdFl = c.wdFl; });
    ASSERT_EQ(ConvertRecordToCBaseStation(&s, r), kNoErr);
    EXPECT_EQ(s.m_wanInUse, c.after) << c.before << " " << c.waIn << " " << c.wlnk << " " << c.wdFl;
  }
  // Configured: only a clear flag is decided by syFl 0x40.
  for (uint32_t before : {0u, 1u}) {
    for (uint32_t syFl : {0u, 0x40u}) {
      CBaseStation s;
      s.m_configured = before;
      ASSERT_EQ(ConvertRecordToCBaseStation(&s, Variant([&](BaseStation& x) { x.syFl = syFl; })), kNoErr);
      EXPECT_EQ(s.m_configured, before ? 1u : (syFl ? 0u : 1u));
    }
  }
  // A modem connection of a station without a modem is left undecided.
  CBaseStation noModem = Read(Variant([](BaseStation& x) { x.waIn = 4, x.hw01 = 1; }));
  EXPECT_EQ(noModem.m_modemPresent, 0u);
  EXPECT_EQ(noModem.m_enInternetConnectVia, kenConnectViaUndefined);
  EXPECT_TRUE(noModem.m_modemUserName.empty());
  // Old firmware, and a model without a minimum.
  EXPECT_EQ(Read(Variant([](BaseStation& x) { x.syVs = "6.1.9"; })).m_firmwareNewEnough, 0u);
  CBaseStation other = Read(Variant([](BaseStation& x) { x.syAP = 2; }));
  EXPECT_TRUE(other.m_minimumFirmware.empty());
  EXPECT_EQ(ConvertRecordToCBaseStation(nullptr, FilledRecord()), kWinInvalidParameter);
}

TEST(WizardConverters, RoundTripWithoutEditsChangesNothing) {
  const struct {
    const char* what;
    std::function<void(BaseStation&)> change;
  } cases[] = {
      {"DHCP", [](BaseStation&) {}},
      {"manual", [](BaseStation& x) { x.waCV = 0x400; }},
      {"PPPoE", [](BaseStation& x) { x.waCV = 0x900, x.peAC = 1, x.peSC = 1, x.peID = 0; }},
      {"modem", [](BaseStation& x) { x.waIn = 4, x.waCV = 0x900; }},
      {"WEP 40", [](BaseStation& x) { x.raWM = 1, x.raWE = {1, 2, 3, 4, 5}, x.raCr = "anything"; }},
      {"WEP 128", [](BaseStation& x) { x.raWM = 2, x.raWE.assign(13, 7); }},
      {"open", [](BaseStation& x) { x.raWM = 0, x.raWE.clear(), x.raCr.clear(); }},
      // Modes the wizard has no level for, and a stale key beside them.
      {"mode 5", [](BaseStation& x) { x.raWM = 5, x.raKT = 900; }},
      {"mode 8", [](BaseStation& x) { x.raWM = 8, x.raEA = 1; }},
      {"WPA key without pass phrase", [](BaseStation& x) { x.raCr.clear(); }},
      {"client", [](BaseStation& x) { x.raSt = 1; }},
      {"WDS remote", [](BaseStation& x) { x.wdFl = 2, x.wdLs = {Peer(1, "main")}; }},
      {"no Internet kind", [](BaseStation& x) { x.waIn = 2; }},
      {"name not in UTF-8", [](BaseStation& x) { x.syNm = "Caf\xE9"; }},
      {"auPr", [](BaseStation& x) { x.auPr = 1, x.auNN = "Garden"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BaseStation r = Variant(c.change);
    CBaseStation s = Read(r);
    EXPECT_EQ(WrittenCodes(s, r), Codes());
  }
}

TEST(WizardConverters, EachEditWritesItsOwnCodes) {
  const BaseStation r = FilledRecord();
  const struct {
    const char* what;
    std::function<void(CBaseStation&)> edit;
    Codes codes;
  } cases[] = {
      {"new name", [](CBaseStation& s) { s.m_newName = u"Shed"; }, {"syNm"}},
      {"new password", [](CBaseStation& s) { s.m_newPassword = u"new secret"; }, {"syPW"}},
      {"empty new password", [](CBaseStation& s) { s.m_newPassword.clear(); }, {}},
      // The WPA key is salted with the network name.
      {"network name", [](CBaseStation& s) { s.m_networkName = u"Other"; }, {"raNm", "raWE"}},
      {"pass phrase", [](CBaseStation& s) { s.m_networkKey = u"a new phrase"; }, {"raWE", "raCr"}},
      {"WEP 128", [](CBaseStation& s) { s.m_securityLevel = kSecLevelWEP128, s.m_networkKey = u"abcdefghijklm"; },
       {"raWM", "raWE", "raCr"}},
      {"none", [](CBaseStation& s) { s.m_securityLevel = kSecLevelNone; }, {"raWM", "raWE"}},
      {"manual WAN", [](CBaseStation& s) { s.m_useDhcp = 0, s.m_wanAddress = IPv4(192, 168, 7, 30); },
       {"waCV", "waIP"}},
      {"DNS and domain", [](CBaseStation& s) { s.m_dnsServer2 = 0, s.m_domainName = u"other.test"; }, {"waD2", "waDN"}},
      // The account was not read (PPPoE was not in use): the pages fill it.
      {"PPPoE", [](CBaseStation& s) { s.m_enInternetConnectVia = kenConnectViaDslUsingPpoe; },
       {"waCV", "peUN", "pePW", "peSN"}},
      {"LAN", [](CBaseStation& s) { s.m_enInternetConnectVia = kenConnectViaLan, s.m_dhcpClientId = u"x"; }, {"waDC"}},
      {"no Internet", [](CBaseStation& s) { s.m_enInternetConnectVia = kenConnectViaNoInternet, s.m_useDhcp = 0; }, {}},
      {"undefined kind", [](CBaseStation& s) { s.m_enInternetConnectVia = kenConnectViaUndefined, s.m_useDhcp = 0; }, {}},
      // A client writes its names and password only.
      {"client", [](CBaseStation& s) { s.m_clientMode = 1, s.m_networkName = u"X", s.m_newName = u"Shed", s.m_useDhcp = 0; },
       {"syNm"}},
      {"dummy", [](CBaseStation& s) { s.m_isDummy = 1, s.m_newName = u"Shed"; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBaseStation s = Read(r);
    c.edit(s);
    EXPECT_EQ(WrittenCodes(s, r), c.codes);
  }
}

TEST(WizardConverters, WriteValues) {
  const BaseStation r = FilledRecord();
  {  // A manual WAN setup with address 0 gets the fallback address.
    CBaseStation s = Read(r);
    s.m_useDhcp = 0;
    s.m_wanAddress = 0;
    BaseStation w = r;
    ASSERT_EQ(ConvertCBaseStationToRecord(&s, w), kNoErr);
    EXPECT_EQ(w.waCV, 0x400u);
    EXPECT_EQ(w.waIP, IPv4(192, 42, 249, 12));
    EXPECT_EQ(w.waSM, IPv4(255, 255, 255, 0));
  }
  {  // No Internet writes DHCP and sets the object's flag.
    CBaseStation s = Read(Variant([](BaseStation& x) { x.waCV = 0x400, x.waIn = 2; }));
    s.m_enInternetConnectVia = kenConnectViaNoInternet;
    BaseStation w = r;
    ASSERT_EQ(ConvertCBaseStationToRecord(&s, w), kNoErr);
    EXPECT_EQ(s.m_useDhcp, 1u);
    EXPECT_EQ(w.waCV, 0x300u);
    EXPECT_EQ(w.waIn, 16u);
  }
  {  // PPPoE.
    CBaseStation s = Read(r);
    s.m_enInternetConnectVia = kenConnectViaDslUsingPpoe;
    s.m_pppoeUserName = u"u2";
    s.m_pppoePassword = u"p2";
    s.m_pppoeServiceName = u"s2";
    BaseStation w = Variant([](BaseStation& x) { x.peAC = 0, x.peSC = 0, x.peID = 60; });
    ASSERT_EQ(ConvertCBaseStationToRecord(&s, w), kNoErr);
    EXPECT_EQ(w.waCV, 0x900u);
    EXPECT_EQ(w.peUN, "u2");
    EXPECT_EQ(w.pePW, "p2");
    EXPECT_EQ(w.peSN, "s2");
    EXPECT_EQ(w.peAC, 1);
    EXPECT_EQ(w.peSC, 1);
    EXPECT_EQ(w.peID, 0u);
  }
  {  // Modem: the whole account, the dial mode and the country's row.
    CBaseStation s = Read(r);
    s.m_enInternetConnectVia = kenConnectViaTelephoneModem;
    s.m_modemUserName = u"u3";
    s.m_phoneNumber = u"555";
    s.m_dialMode = kDialModeSecond;
    s.m_ignoreDialTone = 1;
    s.m_modemCountry = 2;
    s.m_dnsServer1 = IPv4(1, 1, 1, 1);
    BaseStation w = Variant([](BaseStation& x) { x.moMF = 6; });
    ASSERT_EQ(ConvertCBaseStationToRecord(&s, w), kNoErr);
    EXPECT_EQ(w.waIn, 4u);
    EXPECT_EQ(w.waCV, 0x900u);
    EXPECT_EQ(w.moUN, "u3");
    EXPECT_EQ(w.moPN, "555");
    EXPECT_EQ(w.moMP, 2u);
    EXPECT_EQ(w.moDT, 1);
    EXPECT_EQ(w.moMF, 6u);  // the provider bit is clear for another provider; the rest stays
    EXPECT_EQ(w.moCI, 6u);
    EXPECT_EQ(w.moCC, 1u);
    EXPECT_EQ(w.waD1, IPv4(1, 1, 1, 1));
    // Without a modem nothing of it is written.
    BaseStation noModem = Variant([](BaseStation& x) { x.hw01 = 1; });
    BaseStation w2 = noModem;
    ASSERT_EQ(ConvertCBaseStationToRecord(&s, w2), kNoErr);
    EXPECT_EQ(DifferingCodes(w2, noModem), Codes());
  }
  {  // WPA2 on a station without AES becomes WPA.
    CBaseStation s = Read(r);
    s.m_aesAvailable = 0;
    s.m_networkKey = u"another phrase";
    BaseStation w = r;
    ASSERT_EQ(ConvertCBaseStationToRecord(&s, w), kNoErr);
    EXPECT_EQ(w.raWM, 3u);
  }
  {  // auNN follows the name when auPr is set.
    CBaseStation s = Read(Variant([](BaseStation& x) { x.auPr = 1; }));
    s.m_newName = u"Shed";
    BaseStation w = Variant([](BaseStation& x) { x.auPr = 1; });
    ASSERT_EQ(ConvertCBaseStationToRecord(&s, w), kNoErr);
    EXPECT_EQ(w.auNN, "Shed");
  }
  BaseStation any;
  EXPECT_EQ(ConvertCBaseStationToRecord(nullptr, any), kWinInvalidParameter);
}

TEST(WizardConverters, AKeyThatDoesNotParseStopsTheWrite) {
  const BaseStation r = FilledRecord();
  CBaseStation s = Read(r);
  s.m_networkName = u"Renamed";
  s.m_networkKey = u"short";  // WPA needs 8 characters
  s.m_enInternetConnectVia = kenConnectViaLan;
  s.m_useDhcp = 0;
  BaseStation w = r;
  EXPECT_EQ(ConvertCBaseStationToRecord(&s, w), kBadKeyTextErr);
  // The key was not half applied, and the Internet settings were left alone.
  EXPECT_EQ(w.raWE, r.raWE);
  EXPECT_EQ(w.raWM, r.raWM);
  EXPECT_EQ(w.waCV, r.waCV);
}

TEST(WizardConverters, SecurityModesAndLevels) {
  const uint32_t modeToLevel[][2] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}, {4, 4}, {5, 4}, {6, 0}, {8, 0}, {0xFFFFFFFF, 0}};
  for (const auto& c : modeToLevel) EXPECT_EQ(SecurityModeToLevel(c[0]), c[1]) << c[0];
  const uint32_t levelToMode[][3] = {// aes, level, mode
                                     {1, 0, 0}, {1, 1, 3}, {1, 2, 2}, {1, 3, 1}, {1, 4, 4}, {0, 4, 3}, {0, 1, 3}, {1, 5, 0}};
  for (const auto& c : levelToMode) EXPECT_EQ(SecurityLevelToMode(c[0] != 0, c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(WizardConverters, NetworkKeyTextAndApplication) {
  // Key text of a record: WPA shows the pass phrase (hexadecimal key when
  // there is none, or without WPA-), every other mode the key bytes.
  struct Shown {
    uint32_t mode;
    const char* passPhrase;
    bool wpaCapable;
    const char16_t* text;
  } shown[] = {
      {3, "phrase one", true, u"phrase one"},
      {5, "phrase one", true, u"phrase one"},
      {3, "", true, u"0a0bff"},
      {3, "phrase one", false, u"0a0bff"},
      {1, "phrase one", true, u"0a0bff"},
      {0, "", true, u"0a0bff"},
  };
  for (const Shown& c : shown) {
    BaseStation r;
    if (c.wpaCapable) r.AddCapability(FourCC("WPA-"));
    r.raWM = c.mode;
    r.raCr = c.passPhrase;
    r.raWE = {0x0A, 0x0B, 0xFF};
    std::u16string text;
    uint32_t mode = 99;
    ASSERT_EQ(GetNetworkKeyText(text, &mode, r), kNoErr);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(mode, c.mode);
  }

  // Applying a text: the key it makes, and the text kept with it.
  struct Applied {
    const char* what;
    const char16_t* text;
    uint32_t mode;
    const char* key;  // hexadecimal
    const char* stored;
  } applied[] = {
      // A WEP key typed as its hexadecimal digits, either case, is kept
      // with "0x" in front, as stations set up before hold it.
      {"10 digits", u"0123456789", 1, "0123456789", "0x0123456789"},
      {"26 digits", u"0102030405060708090a0b0c0d", 2, "0102030405060708090a0b0c0d", "0x0102030405060708090a0b0c0d"},
      {"26 upper-case digits", u"0102030405060708090A0B0C0D", 2, "0102030405060708090a0b0c0d",
       "0x0102030405060708090A0B0C0D"},
      // Every other text is kept as typed, and a pass phrase makes its key
      // of exactly what was typed: 26 letters are no key in hexadecimal.
      {"26 letters", u"abcdefghijklmnopqrstuvwxyz", 2, "a0048b16fd214b17fc5e22e3d3", "abcdefghijklmnopqrstuvwxyz"},
      {"26 with one letter past f", u"0123456789abcdef012345678g", 2, "ccede384d486e5d9510d553fe6",
       "0123456789abcdef012345678g"},
      {"25 digits", u"0123456789abcdef012345678", 2, "2ef97df96cd9e6b1345c3159b6", "0123456789abcdef012345678"},
      {"27 digits", u"0123456789abcdef01234567890", 2, "d5ed5be655078715238d32a6eb", "0123456789abcdef01234567890"},
      {"10 digits for 128-bit", u"0123456789", 2, "4101e2a6f72641bbba522551b5", "0123456789"},
      {"26 digits for 40-bit", u"0123456789abcdef0123456789", 1, "98f00936ed", "0123456789abcdef0123456789"},
      {"5 characters", u"abcde", 1, "6162636465", "abcde"},
      {"13 characters", u"abcdefghijklm", 2, "6162636465666768696a6b6c6d", "abcdefghijklm"},
      {"typed with its own prefix", u"$0123456789", 1, "0123456789", "$0123456789"},
      {"WPA", u"password", 3, "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e", "password"},
      {"none", u"whatever", 0, "", "whatever"},
  };
  for (const Applied& c : applied) {
    SCOPED_TRACE(c.what);
    BaseStation r;
    r.raNm = "IEEE";
    r.raKT = 60;
    r.raEA = 1;
    ASSERT_EQ(ApplyNetworkKey(c.text, c.mode, r), kNoErr);
    std::string hex;
    for (uint8_t b : r.raWE) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    EXPECT_EQ(hex, c.key);
    EXPECT_EQ(r.raCr, c.stored);
    EXPECT_EQ(r.raWM, c.mode);
    EXPECT_EQ(r.raKT, 3600u);
    EXPECT_EQ(r.raEA, 0);
  }
  BaseStation untouched;
  untouched.raWE = {1};
  EXPECT_EQ(ApplyNetworkKey(u"", 2, untouched), kBadKeyTextErr);
  EXPECT_EQ(ApplyNetworkKey(u"seven77", 4, untouched), kBadKeyTextErr);
  EXPECT_EQ(untouched.raWE, std::vector<uint8_t>{1});
  EXPECT_EQ(untouched.raKT, 3600u);
}

TEST(WizardConverters, DetectedEntryAndIdentity) {
  BaseStation r;
  r.syNm = "Kitchen";
  r.syAP = 3;
  r.m_serviceFlags = 0x0244;
  r.m_hostName = "kitchen.local.";
  const uint8_t mac[6] = {0, 0x0a, 0x95, 0x9d, 0x68, 0x16};
  std::memcpy(r.m_radioMac, mac, 6);
  r.AddAddressText("10.0.1.9", 5009);
  CBaseStation s;
  ASSERT_EQ(ConvertRecordToDetectedEntry(&s, r), kNoErr);
  EXPECT_EQ(s.m_configurationKnown, 1u);
  EXPECT_EQ(s.m_addressText, "10.0.1.9:5009");
  EXPECT_EQ(s.m_hostName, u"kitchen.local.");
  EXPECT_EQ(std::memcmp(s.m_macAddress, mac, 6), 0);
  EXPECT_EQ(s.m_name, u"Kitchen");
  EXPECT_EQ(s.m_productId, 3u);
  EXPECT_EQ(s.m_serviceFlags, 0x0244u);
  EXPECT_EQ(s.m_configured, 0u);
  EXPECT_EQ(ConvertRecordToDetectedEntry(nullptr, r), kWinInvalidParameter);

  // The identity addresses the same station again.
  s.m_accessPassword = u"p\u00e4ss";
  BaseStation target;
  ASSERT_EQ(SetRecordIdentity(&s, target), kNoErr);
  EXPECT_EQ(target.m_accessPassword, "p\xC3\xA4ss");
  EXPECT_EQ(target.JoinedAddressText(), "10.0.1.9:5009");
  EXPECT_EQ(std::memcmp(target.m_radioMac, mac, 6), 0);
  // A dummy addresses nothing.
  CBaseStation dummy(true);
  BaseStation none;
  ASSERT_EQ(SetRecordIdentity(&dummy, none), kNoErr);
  EXPECT_TRUE(none.Addresses().empty());
  EXPECT_EQ(SetRecordIdentity(nullptr, none), kWinInvalidParameter);
}
