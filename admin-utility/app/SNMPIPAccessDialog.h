#pragma once
// Edits one entry of the SNMP access list: an address and whether it may
// reach the station's SNMP service from the WAN side, the LAN side or both.
#include <windows.h>

#include "admin-utility/lib/SNMPAccessList.h"
#include "framework/Dialog.h"

class SNMPIPAccessDialog : public CDialog {
 public:
  // `editing`: the controls start from `entry`; else they start blank.
  SNMPIPAccessDialog(CWnd* parent, const SNMPAccessEntry& entry, bool editing);

  // A new entry: TRUE on OK with it in `out`; `out` is untouched otherwise.
  static BOOL Run(CWnd* parent, SNMPAccessEntry& out);
  // An existing entry, shown and handed back changed on OK.
  static BOOL Edit(CWnd* parent, SNMPAccessEntry& entry);

  BOOL OnInitDialog() override;
  void OnOK() override;
  const SNMPAccessEntry& Entry() const { return m_entry; }

 private:
  SNMPAccessEntry m_entry;
  bool m_editing;
};
