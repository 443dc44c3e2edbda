#pragma once
// CDbgBaseStationProp: the debug window's "Base Station Properties" dialog,
// every field of the current station object for a tester to read and
// change. "Refresh" reads the station again, "Update Base Station" writes
// the fields back into it.
#include <windows.h>

#include "framework/Dialog.h"

class CBaseStation;

class CDbgBaseStationProp : public CDialog {
 public:
  CDbgBaseStationProp(CBaseStation* station, CWnd* parent);

  BOOL OnInitDialog() override;
  // No button is drawn as default: Enter in a field neither closes the
  // dialog nor drops what was typed.
  void OnOK() override {}
  // Station to controls, and back.
  void ShowStation();
  void StoreStation();

 private:
  CBaseStation* m_station;
};
