#pragma once
// The sub-pages of the Internet page, one per way of reaching the Internet.
// They live in the Internet page's own sheet; only the one its "Connect
// using:" list chooses is validated and saved (InternetPage.h). Each fills
// itself from the whole record, so that switching kinds shows what the
// station last had for that kind.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/app/ConnectionControls.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/ui/FilteredEditText.h"

// Whether a sub-page saves the kind that its Internet page was filled with
// (InternetPage::IsKindAsFilled); a sub-page without an owner saves a kind
// of its own.
bool KeepsConnectionKind(ConfigPage& subPage);

// The name servers and domain of a sub-page as filled, and the record's
// values behind them. A provider's kind shows them only while it is in use:
// blank fields on the record's own kind are no wish to clear them, so they
// stay while the kind and the fields stay.
struct KeptNameServers {
  int dns1, dns2, domain;  // control ids
  KeptChoice<uint32_t, uint32_t> first, second;
  KeptChoice<std::string, std::wstring> domainName;
  void Load(HWND page, const BaseStation& r);
  void Store(HWND page, bool keepKind, BaseStation& r) const;
};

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
  KeptChoice<uint32_t> m_configure;  // waCV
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
  KeptNameServers m_nameServers;
};

// "Always stay connected", "Automatically connect" and the idle time of
// the PPP over Ethernet kinds as filled, with the record's values behind
// them: always connected shows the other two forced, which says nothing
// of what the station keeps for them.
struct PPPTimes {
  int always, automatic, idle;  // control ids
  KeptChoice<uint8_t> alwaysConnected;                      // peSC
  KeptChoice<uint8_t, std::pair<int, int>> connect;         // peAC
  KeptChoice<uint32_t, std::pair<int, int>> idleTime;       // peID
  void Load(HWND page, const BaseStation& r);
  void Store(HWND page, BaseStation& r) const;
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
  KeptChoice<std::string, std::wstring> m_account;  // peUN, shown blank for America Online's own
  PPPTimes m_times;
  KeptNameServers m_nameServers;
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
  PPPTimes m_times;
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
  KeptChoice<int, std::pair<std::wstring, int>> m_link;  // main station and clients box as filled
  KeptChoice<uint32_t> m_configure;                      // waCV
};

// A wireless client: the station joins another network, which it reaches
// the Internet through.
class WirelessInternetPage : public ConfigPage {
 public:
  WirelessInternetPage();
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void OnConfigureChange();

 private:
  KeptChoice<uint32_t> m_configure;  // waCV
};
