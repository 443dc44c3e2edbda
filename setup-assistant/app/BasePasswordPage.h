#pragma once
// CBasePasswordPage: the password that protects the base station's
// settings, typed twice, and whether the PC remembers it. The factory
// password is refused.
//
// CJoinNetworkPasswordPage builds on it: the password of the network the
// station is to join.
#include <string>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/ui/AEdit.h"
#include "setup-assistant/ui/WizardControls.h"

class IStationManager;

class CBasePasswordPage : public CConfigPage {
 public:
  CBasePasswordPage();

  BOOL OnInitDialog() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

 protected:
  CBasePasswordPage(UINT templateId, const std::wstring& node, UINT stepTitleId, UINT helpContextId);
  // Next follows the fields.
  virtual void UpdateNext();

  std::wstring m_password;

 private:
  std::wstring m_verify;
  int m_remember;
  CAEdit m_passwordEdit;
  CAEdit m_verifyEdit;
  CFocusFixButton m_rememberButton;
};

class CJoinNetworkPasswordPage : public CBasePasswordPage {
 public:
  CJoinNetworkPasswordPage(const std::wstring& node, IStationManager* manager);

  BOOL OnInitDialog() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

  uint32_t GetSecurityLevel() const { return m_securityLevel; }

 protected:
  void UpdateNext() override;

 private:
  IStationManager* m_manager;
  uint32_t m_securityLevel;
  std::wstring m_promptFormat;
  CAEdit m_passwordEdit;
};
