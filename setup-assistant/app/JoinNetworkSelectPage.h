#pragma once
// CJoinNetworkSelectPage: the network a station is to join or extend, the
// station's name, and (when joining a network whose saved profile is not
// used) the network's password typed twice. Nothing is chosen that the
// user did not choose. "Other..." asks for a network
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
  // Looks the selected network up: its level, and whether the PC's saved
  // profile gives its key. False when the page went away meanwhile.
  bool LookUpNetwork();
  // The user has to type the network's key.
  bool PasswordNeeded() const;
  void ShowPasswordFields();
  bool ReadyForNext();
  // The typed key is one the station can use; else tells why, with the
  // keyboard in the field to mend.
  bool PasswordAccepted();
  void UpdateNext();
  // The selected network's name; empty for none or "Other...".
  std::wstring SelectedName() const;

  IStationManager* m_manager;
  CAEdit m_nameEdit;
  CAEdit m_passwordEdit;
  CAEdit m_verifyEdit;
  std::wstring m_otherNetwork;
  uint32_t m_securityLevel;
  // The PC's saved profile of the selected network gives its key.
  bool m_useSavedProfile;
  std::u16string m_savedKey;
  int m_lastSelection;
};
