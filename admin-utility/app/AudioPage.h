#pragma once
// AudioPage: the "Music" tab (stations that can play audio): Lyrecast on the
// station, over Ethernet too, the speaker name that Sonvia shows and the
// speaker password.
#include <windows.h>

#include <cstdint>
#include <string>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"

class AudioPage : public ConfigPage {
 public:
  AudioPage();

  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

  void OnEnableClick();
  void OnPassword();
  const std::string& SpeakerPassword() const { return m_speakerPassword; }

 private:
  std::string m_speakerPassword;  // UTF-8
  KeptChoice<uint16_t> m_enabled;  // auRR
  KeptChoice<uint8_t> m_overEthernet;  // aWan
  uint32_t m_loadedRadio = 0;  // raSt as filled
};
