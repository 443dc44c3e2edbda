#pragma once
// The pages that close a run: the summary before the write
// (CConfirmEntireConfig) and the final page (CCongratsPage).
#include <string>

#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/ui/BitmapStatic.h"

class CConfirmEntireConfig : public CConfigPage {
 public:
  explicit CConfirmEntireConfig(const std::wstring& node);

  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;

 private:
  void OnShowPasswords();
  void FollowTheShownRows(bool networkRowsShown);
  RECT RectInPage(UINT id) const;

  // The template's places of the button and the closing text, and the
  // height of the rows of a network of its own (known once laid out).
  bool m_layoutKnown = false;
  int m_buttonTop = 0;
  int m_closingTop = 0;
  int m_networkRowsHeight = 0;
};

class CCongratsPage : public CConfigPage {
 public:
  explicit CCongratsPage(const std::wstring& node);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;

  // What the pictures do, for the user's click and for tests.
  void OpenProductPage();
  void StartMusicPlayer();
  void OpenPrinters();

 private:
  CBitmapStatic m_pictures[3];
};
