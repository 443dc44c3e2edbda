#pragma once
// The pages that open a run: the welcome page, which waits while the
// stations are detected (CWelcomePage); the choice between a new and an
// existing station (CWelcomeBackPage); the "base station found" page
// (CSummarizeAPSetup).
#include <string>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/ui/BitmapStatic.h"

class IStationManager;

class CWelcomePage : public CConfigPage {
 public:
  CWelcomePage(const std::wstring& node, IStationManager* manager);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  int GetTicks() const { return m_ticks; }

 private:
  void OnTimer(UINT_PTR id);

  IStationManager* m_manager;
  int m_ticks;
  // The question about the wireless service comes once a run.
  BOOL m_checkWirelessOnce;
  CBitmapStatic m_leftPicture;
  CBitmapStatic m_rightPicture;
};

class CWelcomeBackPage : public CConfigPage {
 public:
  explicit CWelcomeBackPage(const std::wstring& node);

  BOOL OnSetActive() override;
  BOOL UpdateBaseStationFromPage() override;
  // Set up a new station (TRUE) or change an existing one.
  BOOL GetChoice() const override { return m_choice; }

 private:
  BOOL m_choice;
};

class CSummarizeAPSetup : public CConfigPage {
 public:
  CSummarizeAPSetup(const std::wstring& node, IStationManager* manager);

  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL GetRescanRequest() const override { return m_tryAgain; }

 private:
  void OnTryAgain();

  IStationManager* m_manager;
  std::wstring m_text;
  BOOL m_tryAgain;
};

// The model's name (string 189 or 190) by the product id: 102 is the
// compact model, any other the larger one.
std::wstring ModelName(uint32_t productId);
