#pragma once
// VentoraPage: the second tab. It names the base station and sets up its
// wireless network (mode, network name, channel, density, multicast rate,
// radio mode, closed network, robustness, transmitter power), and opens the
// password, wireless-security and base-station-options dialogs.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"

class VentoraPage : public ConfigPage {
 public:
  VentoraPage();

  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

  // A row of a multicast-rate table: list index, label string, rate code
  // (the rate in Mb/s written as hexadecimal digits: 5.5 is 0x55).
  struct RateRow {
    int index;
    UINT labelId;
    uint32_t code;
  };
  // The table for a Mode list index (2: 802.11g, else 802.11b), ended by a
  // row with a negative index.
  static const RateRow* RateTable(int modeIndex);
  // The rate code of a list index in a table, or -1.
  static int RateCode(int modeIndex, int listIndex);

  // The handlers (public so that tests can drive them as clicks do).
  void OnChangePassword();
  void OnWirelessModeChange();
  void OnWirelessSecurity();
  void OnBaseStationOptions();
  void OnClosedNetwork();
  void OnRobustness();
  void OnDensityChange();
  void OnMulticastRateChange();
  void RebuildMulticastList();

  const std::string& NewPassword() const { return m_newPassword; }

 private:
  int SelectedChannel() const;  // as UpdateBaseStationFromPage reads it
  uint32_t StoredRadioState() const;  // raSt as UpdateBaseStationFromPage stores it
  // Asks before a check box is turned on; unchecks it unless the user agrees.
  void ConfirmCheck(int id, UINT messageId);
  // A WPA Personal key is made from its pass phrase and the network name:
  // when the name shown is not the one the record's key was made with, the
  // record gets the new name and the key the stored phrase makes with it.
  // FALSE when the phrase makes no key.
  bool RenewWpaKey();
  void NoteWrittenKey();

  std::string m_newPassword;        // UTF-8
  // The network name the record's WPA key was made with. It outlives a
  // reload that only brings back what this page stored (a renamed network
  // whose key is still the old one), and follows a key from anywhere else
  // (the station, a file, a revert, the security dialog).
  std::wstring m_keyNetworkName;
  bool m_keyWritten = false;        // the name and key this page last left in the record:
  std::string m_writtenName;
  std::vector<uint8_t> m_writtenKey;
  int m_radioModeIndex;             // the Mode the multicast list was built for
  int m_wirelessModeIndex;
  // Texts and boxes as filled: a text the edit cannot hold as stored (bytes
  // that are no UTF-8) and a flag stored as neither 0 nor 1 go back as
  // they were unless the user changes them.
  KeptChoice<std::string, std::wstring> m_name, m_contact, m_location, m_network;
  KeptChoice<uint8_t> m_closed, m_robust;

  // What the controls showed when the page was filled, and the record's
  // values behind them: a control the user left alone gives its value back
  // unchanged, even where the control cannot show it exactly (a power of
  // 90 %, a channel the list lacks, a rate of no table).
  struct Loaded {
    int wirelessMode = -1, channel = -1, density = -1, multicast = -1, radioMode = -1, power = -1;
    uint32_t raSt = 0, raCh = 0, raDe = 0, raMu = 0;
    uint8_t raCA = 0;
    uint16_t raMd = 0, raPo = 0;
  } m_loaded;
};
