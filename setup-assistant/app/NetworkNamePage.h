#pragma once
// CNetworkNamePage: the new wireless network's name and the base station's
// own name. Next needs both; a network name outside plain ASCII is asked
// about, since some computers cannot join such a network.
#include <string>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/ui/AEdit.h"

class CNetworkNamePage : public CConfigPage {
 public:
  CNetworkNamePage();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

 private:
  void ReadFields();
  void UpdateNext();

  CAEdit m_networkNameEdit;
  CAEdit m_baseNameEdit;
  std::wstring m_networkName;
  std::wstring m_baseName;
  BOOL m_firstVisit;
};
