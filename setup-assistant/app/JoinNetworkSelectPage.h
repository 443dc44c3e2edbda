#pragma once
// CJoinNetworkSelectPage: the network a station is to join or extend, the
// station's name, and (when joining a network whose saved profile is not
// used) the network's password typed twice. "Other..." asks for a network
// that is not in the list.
#include <cstdint>
#include <string>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/ui/AEdit.h"
#include "setup-assistant/ui/WizardControls.h"

class IStationManager;

class CJoinNetworkSelectPage : public CConfigPage {
 public:
  CJoinNetworkSelectPage(const std::wstring& node, IStationManager* manager);

  BOOL OnInitDialog() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

  uint32_t GetSecurityLevel() const { return m_securityLevel; }
  bool UsesSavedProfile() const { return m_useSavedProfile; }

 private:
  bool IsJoin() const;
  void OnSelectionChanged();
  void ChooseOtherNetwork();
  void ShowPasswordFields();
  bool ReadyForNext();
  void UpdateNext();
  // The selected network's name; empty for none or "Other...".
  std::wstring SelectedName() const;

  IStationManager* m_manager;
  CAEdit m_nameEdit;
  CAEdit m_passwordEdit;
  CAEdit m_verifyEdit;
  std::wstring m_otherNetwork;
  uint32_t m_securityLevel;
  bool m_useSavedProfile;
  int m_lastSelection;
};
