#pragma once
// PortMappingPage: the "Port Mapping" tab. Public ports of the base station
// mapped to a port of a computer on its network, at most twenty, keyed by
// the public port; imported from and exported to tab-delimited text files.
//
// The list is editable only while the Network tab distributes addresses: it
// sets this page's sync flag.
#include <windows.h>

#include <string>
#include <vector>

#include "admin-utility/app/ConfigPage.h"
#include "basestation/core/BaseStation.h"

class PortMappingPage : public ConfigPage {
 public:
  PortMappingPage();

  BOOL OnInitDialog() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  void SetSyncEnabled(BOOL enabled) override;
  BOOL OnSetActive() override;

  // ---- Handlers (public so that tests can drive them as clicks do) ----
  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnImport();
  void OnExport();
  void OnRevert();
  // The file work behind Import and Export, without the file dialogs. Each
  // shows its own message when it fails.
  void ImportFrom(const std::wstring& path);
  void ExportTo(const std::wstring& path);

  const std::vector<PortMappingEntry>& Entries() const { return m_entries; }
  int ChangeCount() const { return m_changes; }

 private:
  bool Editable() const { return IsSyncEnabled(); }
  void AddOrReplace(const PortMappingEntry& key, const PortMappingEntry& entry);
  void WriteRow(int row, const PortMappingEntry& entry, bool insert);
  void RefreshButtons();

  std::vector<PortMappingEntry> m_entries;
  int m_changes;
  // The network the hosts follow now.
  uint32_t HostNetwork() const;
  // Fills the list with the entries as the record had them.
  void ShowLoadedEntries();
  // Moves the hosts into the record's DHCP network when it is no longer the
  // one the list shows.
  void FollowNetwork();

  // The record's list as filled, with its DHCP network then and the one
  // the rows follow now: a list the user left alone is written back as the
  // station has it (two mappings of one public port, a host outside the
  // network) until the network itself changes, which takes every host along.
  std::vector<PortMappingEntry> m_loadedEntries;
  uint32_t m_loadedNetwork = 0;
  uint32_t m_shownNetwork = 0;
};
