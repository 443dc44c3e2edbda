#pragma once
// SummaryPage: the first tab, a read-only overview of the edited record:
// model, names, firmware (with the built-in software's upgrade), wireless
// mode, channel and security, the Internet connection, antenna and printers
// or power.
#include <windows.h>

#include <string>

#include "admin-utility/app/ConfigPage.h"
#include "common/StatusCode.h"

class SummaryPage : public ConfigPage {
 public:
  SummaryPage();
  ~SummaryPage() override;

  // Set by the window while it fills its pages, so that the page does not
  // ask for a reload while one runs.
  void SetReloadFlag(bool reloading) { m_reloadFlag = reloading ? 1 : 0; }

  BOOL OnInitDialog() override;
  // Saves and refills every page, so the summary shows what the other
  // pages hold now.
  BOOL OnSetActive() override;
  void UpdatePageFromBaseStation() override;

  // "Upgrade...": the window's upload of the built-in software. A page
  // outside a configuration window reports kGenericErr and shows it.
  StatusCode OnUpgrade();

 private:
  void SetPicture(UINT iconId);
  std::wstring ConnectionText() const;

  BYTE m_reloadFlag;
  HICON m_picture;
  std::wstring m_printersLabel;  // the template's label, put back after "Power:"
};
