#pragma once
// The About box: the program's name in a large serif face and its version.
#include <windows.h>

#include "framework/Dialog.h"

class AboutDialog : public CDialog {
 public:
  explicit AboutDialog(CWnd* parent = nullptr);
  ~AboutDialog() override;

  BOOL OnInitDialog() override;

  HFONT GetTitleFont() const { return m_titleFont; }

 private:
  HFONT m_titleFont = nullptr;
};
