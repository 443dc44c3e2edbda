#pragma once
// The "Network Security" dialog of the Ventora page: the wireless security
// choice, its key, WPA's encryption type and group key timeout, and the
// RADIUS servers of WPA Enterprise. The window grows and shrinks with the
// choice so that only the controls it needs are shown.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/ui/FilteredEditText.h"
#include "basestation/core/BaseStation.h"
#include "framework/Dialog.h"

// Choices of the security list (1261) and the encryption list (1263).
enum : int {
  kSecurityOff = 0,
  kSecurityWep40 = 1,
  kSecurityWep128 = 2,
  kSecurityWpaPersonal = 3,
  kSecurityWpaEnterprise = 4,
};
enum : int { kEncryptionBoth = 0, kEncryptionWpa2 = 1, kEncryptionWpa = 2 };

// The key mode ("raWM") that the two lists choose: 0 none, 1 40-bit WEP,
// 2 128-bit WEP, 3 WPA only, 4 WPA and WPA2, 5 WPA2 only.
uint32_t SecurityKeyModeFromControls(int security, int encryption);

class SecuritySettingsDialog : public CDialog {
 public:
  // `wds`: the station takes part in a WDS, which WPA cannot serve.
  // `held`: what the station itself holds, whose values OK never refuses;
  // nullptr: the record as the dialog opens on it.
  SecuritySettingsDialog(CWnd* parent, BaseStation& record, bool wds, const BaseStation* held = nullptr);

  // Modal on the edited record; TRUE on OK, with the record changed. On
  // Cancel, or while OK refuses, the record is as it was.
  static BOOL Run(CWnd* parent, BaseStation& record, bool wds, const BaseStation* held = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void UpdateSecurityLayout();
  void UpdateEncryptionExplanation();
  void RelabelWpaChoices(bool aesSupported, bool wpaOnly);
  void OnSetKey();

  // What the dialog would store (for a look from tests).
  const std::vector<uint8_t>& HeldKey() const { return m_key; }
  uint32_t HeldKeyMode() const { return m_keyMode; }

 private:
  bool EnterpriseOffered() const;

  BaseStation& m_record;
  bool m_wds;
  const BaseStation m_held;
  std::vector<uint8_t> m_key;
  uint32_t m_keyMode = 0;
  std::string m_password;
  FilteredEditText m_primarySecret;
  FilteredEditText m_secondarySecret;
  bool m_firstLayout = true;

  // What the dialog opened with. While the two lists show what they opened
  // on and no key was set, OK keeps the record's own security: its mode
  // ("raWM", a value no choice stands for included), "raEA", key and pass
  // phrase. A field left as it opened keeps the value behind it (a group
  // key timeout or port that the field could not show), unless the
  // station does not hold it and the field would refuse it typed: then
  // what the field shows counts (a timeout from a file shown as an hour).
  KeptChoice<uint32_t, std::pair<int, int>> m_choice;
  uint8_t m_loadedEnterprise = 0;
  bool m_keySet = false;
  KeptChoice<uint32_t, std::wstring> m_timeout, m_primaryPort, m_secondaryPort;
  KeptChoice<std::string, std::wstring> m_primarySecretText, m_secondarySecretText;
};
