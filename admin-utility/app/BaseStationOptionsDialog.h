#pragma once
// "Base Station Options": the option pages a station offers, in a sheet of
// their own, over the configuration window's edited record. OK validates
// and saves the pages into the record; Cancel leaves it as it was.
#include <windows.h>

#include "admin-utility/app/OptionPages.h"
#include "framework/Dialog.h"
#include "framework/PropertySheet.h"

class BaseStation;

class BaseStationOptionsDialog : public CDialog {
 public:
  BaseStationOptionsDialog(CWnd* parent, BaseStation& record);

  // Modal; TRUE when OK saved the pages.
  static BOOL Run(CWnd* parent, BaseStation& record);

  // Whether a page is offered for the record, by the page's place in the
  // order General, Logging/NTP, Status Light, MAC Address, USB Printers.
  static bool IsPageShown(int index, const BaseStation& record);

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Ctrl+Tab and its kin switch the tabs from OK and Cancel as well.
  BOOL PreTranslateMessage(MSG* msg) override;

  CPropertySheet& Sheet() { return m_sheet; }
  ConfigPage* Page(int index);

  static constexpr int kPageCount = 5;

 private:
  BaseStation& m_record;
  CPropertySheet m_sheet;
  GeneralPage m_general;
  LoggingNTPPage m_logging;
  StatusLEDPage m_statusLight;
  MACAddressPage m_macAddress;
  USBPrinterPage m_printers;
  bool m_shown[kPageCount] = {};
};
