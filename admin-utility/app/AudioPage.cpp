#include "admin-utility/app/AudioPage.h"

#include "admin-utility/app/ChangePasswordDialog.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "resources/admin-utility/resource.h"

namespace {
constexpr uint32_t kRadioOff = 3;  // raSt
constexpr int kNoPasswordLimit = -1;
}  // namespace

AudioPage::AudioPage() : ConfigPage(IDD_AUDIO_PAGE) {
  BindCommand(IDC_AUDIO_ENABLE, [this] { OnEnableClick(); });
  BindCommand(IDC_AUDIO_PASSWORD, [this] { OnPassword(); });
}

void AudioPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  SetDlgItemCheck(m_hWnd, IDC_AUDIO_ENABLE, r.auRR == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_enabled.Load(GetDlgItemCheck(m_hWnd, IDC_AUDIO_ENABLE), r.auRR);
  // With the radio off music can only come over Ethernet.
  SetDlgItemCheck(m_hWnd, IDC_AUDIO_ETHERNET, r.raSt == kRadioOff || r.aWan != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_overEthernet.Load(GetDlgItemCheck(m_hWnd, IDC_AUDIO_ETHERNET), r.aWan);
  m_loadedRadio = r.raSt;
  SetDlgItemTextUtf8(m_hWnd, IDC_AUDIO_NAME, r.auNN);
  m_speakerPassword = r.auNP;
  OnEnableClick();
}

void AudioPage::OnEnableClick() {
  const bool on = GetDlgItemCheck(m_hWnd, IDC_AUDIO_ENABLE) == BST_CHECKED;
  for (int id : {IDC_AUDIO_TEXT, IDC_AUDIO_NAME_LABEL, IDC_AUDIO_NAME, IDC_AUDIO_EXAMPLE, IDC_AUDIO_PASSWORD_TEXT,
                 IDC_AUDIO_PASSWORD})
    EnableDlgItem(m_hWnd, id, on);
  EnableDlgItem(m_hWnd, IDC_AUDIO_ETHERNET, on && (m_record == nullptr || m_record->raSt != kRadioOff));
}

void AudioPage::OnPassword() {
  ChangePasswordDialog dialog(this, kNoPasswordLimit, IDS_TITLE_SPEAKER_PASSWORD);
  std::string password;
  if (dialog.Run(TRUE, password)) m_speakerPassword = password;
}

BOOL AudioPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  const int enabled = GetDlgItemCheck(m_hWnd, IDC_AUDIO_ENABLE);
  r.auRR = m_enabled.Save(enabled, enabled == BST_CHECKED ? 1 : 0);
  const int overEthernet = GetDlgItemCheck(m_hWnd, IDC_AUDIO_ETHERNET);
  if (r.raSt == kRadioOff && r.raSt != m_loadedRadio) {
    r.aWan = 1;  // the user has just turned the radio off: music comes over Ethernet
  } else if (m_loadedRadio != kRadioOff) {
    r.aWan = m_overEthernet.Save(overEthernet, overEthernet == BST_CHECKED ? 1 : 0);
  }
  // With the radio off as filled, the box showed that, not a choice: the
  // setting stays for the day the radio is on again.
  r.auNN = GetDlgItemTextUtf8(m_hWnd, IDC_AUDIO_NAME);
  r.auNP = m_speakerPassword;
  return TRUE;
}
