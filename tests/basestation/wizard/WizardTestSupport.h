#pragma once
// Records for the wizard's tests: one with every area the wizard reads
// filled in, and a comparison of two records code by code.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/NetworkKey.h"
#include "basestation/core/PropertyTables.h"

namespace wizard_test {

inline uint32_t IPv4(int a, int b, int c, int d) { return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d); }

// The codes whose bytes differ between two records.
inline std::set<std::string> DifferingCodes(const BaseStation& a, const BaseStation& b) {
  std::set<std::string> out;
  for (size_t i = 0; i < kPropertyDescriptorCount; ++i) {
    const PropertyCode code = kPropertyDescriptors[i].code;
    std::vector<uint8_t> x, y;
    const StatusCode ex = a.GetPropertyBytes(code, x);
    const StatusCode ey = b.GetPropertyBytes(code, y);
    if (ex != ey || x != y) out.insert(PropertyCodeText(code));
  }
  return out;
}

inline MacListEntry Peer(uint8_t last, const char* text) {
  MacListEntry e = {};
  const uint8_t mac[6] = {0x00, 0x16, 0xCB, 0x00, 0x00, last};
  std::copy(mac, mac + 6, e.mac);
  std::snprintf(e.text, sizeof e.text, "%s", text);
  return e;
}

// A compact station (model 102, client and WDS capable, WPA2) on its own
// WPA network, DHCP on the WAN side, serving DHCP and NAT with its LAN
// address just below the pool, and with every other area the wizard reads
// filled in too (modem account, PPPoE account), plus settings the wizard
// never touches. Capabilities are applied, as after a read.
inline BaseStation FilledRecord() {
  BaseStation r;
  r.m_accessPassword = "sesame";
  r.AddAddressText("10.0.1.1", 5009);
  r.m_hostName = "garden.local.";
  r.syAP = 102;
  r.fe01 = (1u << 11) | (1u << 12) | (1u << 16);  // WPA-, AES-, BSTA
  r.hw01 = 0;                                     // a modem is installed
  r.raMA = {0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x0C};
  r.ApplyModelCapabilities(1);
  r.AddCapability(FourCC("WPAW"));

  r.syNm = "Garden";
  r.syPW = "sesame";
  r.syVs = "6.3";
  r.syCt = "Ada";
  r.syLo = "Attic";
  r.syFl = 0x04;
  r.VAU_ = 1;
  r.raNm = "Home Net";
  r.raWM = 4;
  r.raCr = "correct horse battery";
  ParseWpaKeyText(r.raCr, r.raNm, r.raWE);
  r.raKT = 3600;
  r.raEA = 0;
  r.raCh = 11;
  r.raCA = 1;
  r.raSt = 0;
  r.raDS = 1;
  r.raNA = 1;
  r.raLC = 2047;
  r.wdFl = 0;
  r.waIn = 16;
  r.waCV = 0x300;
  r.waIP = IPv4(192, 168, 7, 20);
  r.waSM = IPv4(255, 255, 255, 0);
  r.waRA = IPv4(192, 168, 7, 1);
  r.waD1 = IPv4(192, 168, 7, 1);
  r.waD2 = IPv4(9, 9, 9, 9);
  r.waDC = "client-7";
  r.waDN = "example.test";
  r.waRO = 1;
  r.WLnk = 4;
  r.moUN = "dialer";
  r.moPW = "dialpw";
  r.moPN = "5551234";
  r.moAP = "5554321";
  r.moPD = 1;
  r.moID = 300;
  r.moAD = 1;
  r.moDT = 0;
  r.moMP = 1;
  r.moMF = 0;
  r.moCI = 5;
  r.moCC = 40;
  r.peUN = "pppuser";
  r.pePW = "ppppw";
  r.peSN = "isp";
  r.laIP = IPv4(10, 0, 1, 1);
  r.laSM = IPv4(255, 255, 255, 0);
  r.dhBg = IPv4(10, 0, 1, 2);
  r.dhEn = IPv4(10, 0, 1, 200);
  r.dhSN = IPv4(255, 255, 255, 0);
  r.dhLe = 7200;
  r.ntSV = "time.example.test";
  r.slvl = 3;
  r.acEn = 1;
  r.acTa = {Peer(0x33, "Ada's laptop")};
  r.pmTa = {{IPv4(10, 0, 1, 10), 8080, 80}};
  return r;
}

}  // namespace wizard_test
