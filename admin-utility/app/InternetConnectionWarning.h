#pragma once
// Tells the user that nothing seems connected to the station's Internet
// port, unless they asked not to be told again for this station.
#include <windows.h>

#include <string>

#include "framework/Dialog.h"

class InternetConnectionWarning : public CDialog {
 public:
  InternetConnectionWarning(CWnd* parent, bool twoConnectors);

  // Shown only when `macText` (the station's "%02X:...:%02X" text) is not in
  // the preferences list "no-internet-connection-warning"; ticking "No
  // longer warn me" adds it. `twoConnectors`: the station has a WAN and a
  // LAN port (the pictures as drawn), else one Ethernet port. TRUE when the
  // dialog was shown.
  static BOOL Run(CWnd* parent, const std::wstring& macText, bool twoConnectors);

  BOOL OnInitDialog() override;
  void OnOK() override;
  bool NoLongerWarn() const { return m_noLongerWarn; }

 private:
  bool m_twoConnectors;
  bool m_noLongerWarn;
};
