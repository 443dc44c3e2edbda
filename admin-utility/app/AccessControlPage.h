#pragma once
// AccessControlPage: the "Access Control" tab. The MAC addresses of the
// computers allowed on the wireless network, with descriptions, up to the
// station's maximum ("maAl"); imported from and exported to tab-delimited
// text files; and the AOL parental control box. A station that joins
// another network (a wireless client) keeps no list of its own.
#include <windows.h>

#include <string>
#include <vector>

#include "admin-utility/app/ConfigPage.h"
#include "basestation/core/BaseStation.h"

class AccessControlPage : public ConfigPage {
 public:
  AccessControlPage();

  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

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

  const std::vector<MacListEntry>& Entries() const { return m_entries; }
  int ChangeCount() const { return m_changes; }

 private:
  bool Editable() const;
  size_t Limit() const;
  void AddOrReplace(const MacListEntry* key, const MacListEntry& entry);
  void WriteRow(int row, const MacListEntry& entry, bool insert);
  void RefreshButtons();

  std::vector<MacListEntry> m_entries;
  int m_changes;
};
