#pragma once
// AuthenticationPage: the "Authentication" tab. Wireless clients can be let
// in by a RADIUS server that knows their MAC addresses; the page chooses the
// form in which the address is sent and the two servers. A station that uses
// WPA Enterprise has its servers set by the wireless security dialog, and
// then the page leaves them alone.
#include <windows.h>

#include <cstdint>
#include <string>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/ui/FilteredEditText.h"

class AuthenticationPage : public ConfigPage {
 public:
  AuthenticationPage();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

  void OnMethodChange();
  // The method list can be changed: the station makes its own network and
  // does not use WPA Enterprise.
  bool IsMethodEditable() const;

  // The shared secrets, set whole (by the wireless security dialog).
  static void SetPrimarySecret(BaseStation& record, const std::string& secret);
  static void SetSecondarySecret(BaseStation& record, const std::string& secret);

 private:
  FilteredEditText m_primarySecret;
  FilteredEditText m_secondarySecret;
  // The method as the record had it: raFl, raF2 and raCi stay as they were
  // until the user picks another.
  KeptChoice<int> m_method;
  uint32_t m_loadedFl = 0, m_loadedF2 = 0;
  uint8_t m_loadedCi = 0;
  uint32_t m_loadedRadio = 0;  // raSt as filled
};
