#pragma once
// The sub-pages of the Internet page, one per way of reaching the Internet.
// They live in the Internet page's own sheet; only the one its "Connect
// using:" list chooses is validated and saved (InternetPage.h). Each fills
// itself from the whole record, so that switching kinds shows what the
// station last had for that kind.
#include <windows.h>

#include <cstdint>
#include <string>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/app/ConnectionControls.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/ui/FilteredEditText.h"

// Ethernet: addresses by hand or by DHCP, and the WAN port's speed.
class EthernetPage : public ConfigPage {
 public:
  EthernetPage();
  BOOL OnInitDialog() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void OnConfigureChange();

 private:
  KeptChoice<uint32_t> m_portSpeed;  // the low bits of waSD
};

// A telephone modem with an Internet service provider's account (V.90 and
// V.34 share the page).
class ModemPage : public ConfigPage {
 public:
  ModemPage();
  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void OnChangePassword();
  const std::string& Password() const { return m_password; }

 private:
  std::string m_password;  // UTF-8
  ModemCountryList m_countries;
  KeptChoice<uint32_t> m_idle;
  KeptChoice<uint64_t> m_country;  // moCI and moCC
};

// PPP over Ethernet with an account.
class PPPoEPage : public ConfigPage {
 public:
  PPPoEPage();
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void OnAlwaysConnectedChange();
  void OnChangePassword();
  const std::string& Password() const { return m_password; }

 private:
  std::string m_password;  // UTF-8
  KeptChoice<uint32_t> m_idle;
};

// America Online through the modem (V.90 and V.34 share the page).
class AOLPage : public ConfigPage {
 public:
  AOLPage();
  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

 private:
  ModemCountryList m_countries;
  KeptChoice<uint32_t> m_idle;
  KeptChoice<uint64_t> m_country;
};

// America Online over DSL: PPPoE with the account America Online supplies.
class AOLviaPPPoEPage : public ConfigPage {
 public:
  AOLviaPPPoEPage();
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void OnAlwaysConnectedChange();

  // The account name that stands for "supplied by America Online".
  static const char kAccountName[];

 private:
  KeptChoice<uint32_t> m_idle;
};

// A remote base station of a WDS, reaching the Internet through its main
// station. Kept in step with the WDS tab (WDSPage.h).
class WDSInternetPage : public ConfigPage {
 public:
  WDSInternetPage();
  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void OnConfigureChange();

 private:
  void OnMacChange();
  void OnClientsClick();

  FilteredEditText m_mac;
};

// A wireless client: the station joins another network, which it reaches
// the Internet through.
class WirelessInternetPage : public ConfigPage {
 public:
  WirelessInternetPage();
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void OnConfigureChange();
};
