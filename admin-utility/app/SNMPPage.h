#pragma once
// SNMPPage: who may use the station's SNMP service. The WAN and LAN sides
// each have a switch and read and write passwords; one access list names
// the addresses allowed on either side, and is read from and written to
// tab-delimited text files. The configuration window makes the page but
// shows it nowhere.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/SNMPAccessList.h"

class SNMPPage : public ConfigPage {
 public:
  SNMPPage();

  BOOL OnInitDialog() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnImport();
  void OnExport();
  // The file halves of Import and Export, after the file dialog: each shows
  // its message when the file cannot be read or written.
  void ImportFromFile(const std::wstring& path);
  void ExportToFile(const std::wstring& path);

  const std::vector<SNMPAccessEntry>& AccessList() const { return m_list; }
  int32_t ChangeCount() const { return m_changes; }

 private:
  void UpdateButtons();
  void UpdateWanControls();
  void UpdateLanControls();
  void UpdateSelectionButtons();
  void SetRow(int row, const SNMPAccessEntry& entry);
  void ShowAllRows();
  void AddOrUpdate(uint32_t key, const SNMPAccessEntry& entry);

  std::vector<SNMPAccessEntry> m_list;
  int32_t m_changes = 0;
};
