#pragma once
// The two small dialogs of the network choice:
//   CNetworkPasswordDlg  the password of a protected network (the station
//                        manager asks through RunNetworkPasswordDialog);
//   COtherNetworkDialog  a network that is not in the list: its name and
//                        its security.
#include <cstdint>
#include <string>

#include "framework/Dialog.h"
#include "setup-assistant/ui/AEdit.h"

class CBaseStation;

class CNetworkPasswordDlg : public CDialog {
 public:
  CNetworkPasswordDlg(const std::wstring& network, uint32_t securityLevel, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::wstring m_password;  // comes in as the text to show first

  // What WizardPrompts runs for the station manager.
  static INT_PTR Run(HWND parent, const std::wstring& network, uint32_t securityLevel, std::wstring* password);

 private:
  void UpdateOk();

  std::wstring m_network;
  uint32_t m_securityLevel;
  CAEdit m_passwordEdit;
};

class COtherNetworkDialog : public CDialog {
 public:
  explicit COtherNetworkDialog(const CBaseStation* station, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::wstring m_networkName;
  uint32_t m_securityLevel;

 private:
  void UpdateOk();
  void OnSecurityChanged();

  const CBaseStation* m_station;
  CAEdit m_nameEdit;
};
