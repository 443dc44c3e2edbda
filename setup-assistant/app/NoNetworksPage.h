#pragma once
// CNoNetworksPage: the page of every failure node. It says what went wrong
// (with the station's status where there is one) and offers Back, or only
// Finish once the station was written but could not be found again.
#include <cstdint>
#include <string>

#include "setup-assistant/app/ConfigPage.h"

class CNoNetworksPage : public CConfigPage {
 public:
  CNoNetworksPage(const std::wstring& node, int32_t status);

  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;

  // The text the node shows, formatted with the status.
  static std::wstring MessageFor(const std::wstring& node, int32_t status);

 private:
  int32_t m_status;
};
