#pragma once
// DialInPage: the "Dial-In" tab (stations with a modem): whether a computer
// may dial in to the station, with which account, and when the station
// answers and hangs up. A wireless client cannot take calls.
#include <windows.h>

#include <cstdint>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/ui/FilteredEditText.h"

class DialInPage : public ConfigPage {
 public:
  DialInPage();

  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

  void OnEnableClick();

 private:
  FilteredEditText m_password;
  KeptChoice<uint32_t> m_rings;
  KeptChoice<uint32_t> m_idle;
  KeptChoice<uint32_t> m_maxTime;
  uint32_t m_loadedRadio = 0;  // raSt as filled
};
