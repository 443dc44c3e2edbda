#pragma once
// CCurrentSettingsPage: a configured station's current settings on one
// page, to change in place, with Start Again to go through the questions
// instead.
#include <cstdint>
#include <string>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/ui/AEdit.h"
#include "setup-assistant/ui/WizardControls.h"

class IStationManager;

class CCurrentSettingsPage : public CConfigPage {
 public:
  CCurrentSettingsPage(const std::wstring& node, IStationManager* manager);

  BOOL OnInitDialog() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  void DoDataExchange(CDataExchange* dx) override;

  BOOL GetStartAgainRequest() const override { return m_startAgain; }
  void ClearStartAgainRequest() override { m_startAgain = FALSE; }

  // The combo's entries carry these tags.
  enum : uint32_t { kTagNone = 0, kTagWep128 = 1, kTagWpa = 2, kTagWep40 = 3, kTagWpa2 = 4 };

 private:
  void FillSecurityChoices(uint32_t level);
  void ShowNetworkPasswordRows();
  // The first change on a station that others depend on asks first; FALSE
  // when the user cancelled it.
  bool ConfirmChange();
  void OnSecurityChanged();
  void OnNetworkPasswordChanged(UINT id);
  void OnStartAgain();
  // Validation with a message for the first fault; the field is selected.
  bool Validate();
  bool Refuse(UINT id, const std::wstring& text, UINT type = MB_OK | MB_ICONWARNING);
  void SelectField(UINT id);

  IStationManager* m_manager;
  CAEdit m_networkNameEdit;
  CTaggedComboBox m_securityCombo;
  CDrawFixEdit m_networkPasswordEdit;
  CDrawFixEdit m_networkVerifyEdit;
  CAEdit m_stationNameEdit;
  CAEdit m_stationPasswordEdit;
  CAEdit m_stationVerifyEdit;

  std::wstring m_networkName;
  std::wstring m_networkPassword;
  std::wstring m_networkVerify;
  std::wstring m_stationName;
  std::wstring m_stationPassword;
  std::wstring m_stationVerify;

  BOOL m_compactModel;
  std::wstring m_modelName;
  BOOL m_startAgain;
  BOOL m_warningShown;
  // What the user's change is undone to when a question is cancelled.
  uint32_t m_previousTag;
  std::wstring m_previousPassword[2];
  bool m_restoring;
};
