#pragma once
// The pages of the "Base Station Options" dialog. Each works directly on the
// configuration window's edited record, as every configuration page does;
// the dialog saves them only on OK.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"

// "WAN Ethernet Port": the port itself and what computers may reach through
// it.
class GeneralPage : public ConfigPage {
 public:
  GeneralPage();
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void UpdateEnabling();

 private:
  // Boxes as filled, with the record's values behind them: the WAN port box
  // shows what a client or a station with its radio off does, whatever the
  // port's stored speed; "usbF" and "waNM" may hold more than a box says.
  KeptChoice<uint32_t> m_wanPort;  // the low bits of waSD
  KeptChoice<uint32_t> m_printing;  // usbF
  KeptChoice<uint8_t> m_remoteConfig;  // waNM
};

// "Logging/NTP": where the station sends its log, how much, and the time
// server it sets its clock from.
class LoggingNTPPage : public ConfigPage {
 public:
  LoggingNTPPage();
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void UpdateEnabling();
};

// "Status Light": always on, or flashing with traffic.
class StatusLEDPage : public ConfigPage {
 public:
  StatusLEDPage();
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

 private:
  KeptChoice<uint32_t> m_light;  // leAc: a value of neither row stays until a row is chosen
};

// "MAC Address Override": addresses the station uses in place of its own on
// the wireless side and on the WAN port.
class MACAddressPage : public ConfigPage {
 public:
  MACAddressPage();
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void UpdateEnabling();

 private:
  // An override as filled (box and text) keeps the bytes the station sent,
  // however many: the field shows six.
  KeptChoice<std::vector<uint8_t>, std::pair<int, std::wstring>> m_wireless, m_wan;
};

// A valid override: six bytes, the first even (no group address), neither
// all 0x00 nor all 0xFF.
bool IsValidOverrideMac(const std::string& text, uint8_t mac[6]);

// "USB Printers": the printers the station shares, renamed in place.
class USBPrinterPage : public ConfigPage {
 public:
  USBPrinterPage();
  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

 private:
  std::wstring RowName(int row) const;
};
