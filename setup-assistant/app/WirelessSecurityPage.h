#pragma once
// CWirelessSecurityPage: how the wireless network is protected (WPA, WEP or
// not at all) and its password. WPA means WPA2 on a station that can do it;
// a PC whose card cannot do WPA2 is warned once before WPA is chosen. A new
// station's network starts with the strongest security it offers.
#include <string>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/lib/NetworkChoiceRules.h"
#include "setup-assistant/ui/AEdit.h"
#include "setup-assistant/ui/WizardControls.h"

class IStationManager;

class CWirelessSecurityPage : public CConfigPage {
 public:
  // The manager answers for the PC's wireless card.
  explicit CWirelessSecurityPage(IStationManager* manager);

  BOOL OnInitDialog() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

  // The timer that shows the WPA2 warning once the click is over.
  static const UINT_PTR kWarningTimer = 2001;

  SecurityChoice GetSecurityChoice() const { return m_choice; }

 private:
  void SetMode(uint32_t level);
  void ApplyChoice(SecurityChoice choice, uint32_t level);
  void ShowPasswordFields();
  void UpdateNextButton();
  void ReadFields();
  bool IsInputValid(bool withMessages);
  void OnWpaClicked();
  // The PC's card cannot do the station's WPA2, and the user was not told.
  bool CardWarningDue() const;
  void PreselectStrongest();
  void OnTimer(UINT_PTR id);
  bool StationSupportsWpa() const;
  bool StationSupportsWpa2() const;

  IStationManager* m_manager;
  CAEdit m_passwordEdit;
  CAEdit m_verifyEdit;
  CFocusFixButton m_wpaButton;
  CFocusFixButton m_wepButton;
  CFocusFixButton m_noneButton;
  std::wstring m_password;
  std::wstring m_verify;
  SecurityChoice m_choice;
  uint32_t m_previousLevel;
  BOOL m_wpa2WarningShown;
  // The user chose a kind (or kept one with Next): no preselection since.
  bool m_userChose;
};
