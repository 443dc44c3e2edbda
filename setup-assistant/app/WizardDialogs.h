#pragma once
// The wizard's small modal dialogs: the base-station password prompt
// (CBaseStationPasswordDlg), the passwords about to be written
// (CShowPasswordDlg) and the OK-or-Cancel question with the caller's
// captions (CGenericConfirmDialog).
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/Dialog.h"
#include "setup-assistant/ui/AEdit.h"

class CBaseStation;

class CBaseStationPasswordDlg : public CDialog {
 public:
  // `station` names the station asked about (the template's general text
  // stays when it is empty); `password` is shown first, unless it is the
  // factory default.
  CBaseStationPasswordDlg(const std::wstring& station, const std::wstring& password, CWnd* parent);

  const std::wstring& GetPassword() const { return m_password; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void UpdateOkButton();

  CAEdit m_edit;
  std::wstring m_station;
  std::wstring m_password;
};

class CShowPasswordDlg : public CDialog {
 public:
  CShowPasswordDlg(const CBaseStation& station, uint32_t productId, CWnd* parent);
  BOOL OnInitDialog() override;

 private:
  const CBaseStation& m_station;
  uint32_t m_productId;
};

class CGenericConfirmDialog : public CDialog {
 public:
  // Empty captions mean "OK" and "Cancel".
  CGenericConfirmDialog(const std::wstring& text, const std::wstring& cancelCaption,
                        const std::wstring& okCaption, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  std::wstring m_text;
  std::wstring m_cancelCaption;
  std::wstring m_okCaption;
};

// Puts the dialogs behind the wizard's prompts (WizardPrompts.h) and its
// waits (WaitDialog.h); the program does it once at start-up.
void InstallWizardDialogs();
