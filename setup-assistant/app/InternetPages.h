#pragma once
// The pages that ask how the base station reaches the Internet: the kind of
// connection, then the account or addressing of that kind, and two pages
// that confirm a connection the station already uses (PPPoE or DHCP).
//
// Each page fills itself from the current station on every activation and
// stores into it on Next; none refuses Next once the button is enabled: the
// Next button is the page's validation, re-decided as the user types. The
// transition rules pick the next page from what they store
// (m_enInternetConnectVia, m_useDhcp, m_pppoeInUse).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/ui/AEdit.h"
#include "setup-assistant/ui/WizardControls.h"

// The kind of connection (m_enInternetConnectVia): modem, DSL or cable
// modem with static addressing or DHCP, with PPPoE, local network, none.
class CConnectViaPage : public CConfigPage {
 public:
  CConnectViaPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

  uint32_t GetConnectKind() const { return m_choice; }

 private:
  void OnChoice(uint32_t kind);
  void SelectChoice();

  CFocusFixButton m_radios[5];
  uint32_t m_choice;
  uint32_t m_modemInstalled;
};

// The telephone-modem account: America Online (two phone numbers) or
// another provider (user name, password, phone number, name server, domain
// name), then country, dialing and disconnect time.
class CConnectionSettingsPage : public CConfigPage {
 public:
  CConnectionSettingsPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  virtual void OnFieldChanged(UINT id);

  // The seconds of each disconnect entry, and the entry of a number of
  // seconds ("Never" for any other number).
  static uint32_t DisconnectSecondsOfIndex(int index);
  static int DisconnectIndexOfSeconds(uint32_t seconds);

 private:
  void ArrangeControls();
  void UpdateNextButton();
  void FillCountryList();
  bool CountryOffered(uint32_t code) const;
  std::wstring Text(UINT id) const { return GetDlgItemText(static_cast<int>(id)); }

  BOOL m_isAol;
  CAEdit m_user, m_password, m_phone, m_primary, m_secondary, m_domain;
  // The country list as the template gives it ("code:name"); the list box
  // is filled from it on every visit.
  std::vector<std::wstring> m_countryItems;
  std::vector<uint32_t> m_indexToCode;
  std::vector<int> m_codeToIndex;
  // Row slots of another provider's layout, top to bottom (page
  // coordinates), taken from the template.
  std::vector<int> m_slotTops;
};

// Addressing of the Internet side: DHCP, or a manual address, mask, router
// and DNS server.
class CInternetTcpIpPage : public CConfigPage {
 public:
  CInternetTcpIpPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  virtual void OnFieldChanged(UINT id);

 private:
  void OnConfigureChanged();
  void ArrangeControls();
  void UpdateNextButton();

  BOOL m_useDhcp;
  CAEdit m_domain, m_clientId;
};

// A PPP over Ethernet account: user name, password twice, service name.
class CInternetPPPoEPage : public CConfigPage {
 public:
  CInternetPPPoEPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  virtual void OnFieldChanged(UINT id);

 private:
  void UpdateNextButton();

  CAEdit m_user, m_password, m_service, m_verify;
};

// Shown when the station already connects with PPPoE: keep it (confirming
// the account) or choose another kind.
class CPppoeSettingsPage : public CConfigPage {
 public:
  CPppoeSettingsPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  virtual void OnFieldChanged(UINT id);

 private:
  void UpdateNextButton();
  void SetUsesPppoe(BOOL uses);

  BOOL m_usesPppoe;
  CFocusFixButton m_use, m_dontUse;
  CAEdit m_user, m_password, m_service, m_verify;
};

// Shown when the station already gets its Internet address by DHCP: keep it
// (with its DNS servers, domain name and client ID) or choose another kind.
class CDhcpSettingsPage : public CConfigPage {
 public:
  CDhcpSettingsPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

 private:
  // The texts and rows of the choice: addresses provided automatically
  // only while DHCP is used.
  void ShowChoice();

  BOOL m_usesDhcp;
  std::wstring m_model;
  CFocusFixButton m_use, m_dontUse;
  CAEdit m_domain, m_clientId;
};

// Whether an account allows Next: its user name and password filled in (a
// repetition that differs is told when Next is pressed).
bool PppoeAccountComplete(const std::wstring& user, const std::wstring& password);
