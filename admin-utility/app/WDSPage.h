#pragma once
// WDSPage: the "WDS" tab (stations with the capability "WDS-"). It sets the
// station's role in a wireless distribution system (main, remote, relay),
// whether wireless clients may join it, its main station (remote and relay)
// and its own peers (main and relay, at most four added here).
//
// A remote or relay reaches the Internet through its main station, so the
// Internet tab's "Ventora (WDS)" kind and this tab keep each other in step:
// while this tab is the active one it moves the Internet tab's choice and
// copies its main station and "allow clients" box into the WDS sub-page;
// the Internet tab calls JoinAsRemote / LeaveWDS and the Mirror functions the
// other way. Each side clears the other's sync flag while it writes.
#include <windows.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/ui/FilteredEditText.h"
#include "basestation/core/BaseStation.h"

class InternetPage;

class WDSPage : public ConfigPage {
 public:
  WDSPage();

  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;

  // The switch's rules run as a click on "Enable ..." would run them, except
  // that "Allow wireless clients" is left as it is.
  virtual void RefreshEnabling();

  // ---- Asked by the Internet tab ----
  // WDS on, a main station becoming a remote; false when the station's
  // security refused WDS (the box is off again).
  bool JoinAsRemote();
  // WDS off.
  void LeaveWDS();
  void MirrorMainStation(const std::wstring& text);
  void MirrorClients(bool allow);

  // ---- Handlers (public so that tests can drive them as clicks do) ----
  void OnEnableClick();
  void OnRoleChange();
  void OnClientsClick();
  void OnMainStationChange();
  void OnAdd();
  void OnEdit();
  void OnRemove();

  const std::vector<MacListEntry>& Peers() const { return m_peers; }
  int ChangeCount() const { return m_changes; }

  // Peers a main station can be given here.
  static constexpr int kMaxPeers = 4;

 private:
  int Role() const;
  bool Enabled() const;
  // The WDS switch: the security check, "allow clients" on a fresh switch,
  // the enabling, the Internet tab.
  void SwitchWDS();
  void UpdateEnabling();
  void LayOutRole();
  void SyncInternetPage();
  bool IsActivePage() const;
  void AddOrReplace(const MacListEntry& key, const MacListEntry& entry);
  void WriteRow(int row, const MacListEntry& entry, bool insert);
  void UpdateRowButtons();

  std::vector<MacListEntry> m_peers;
  int m_changes;
  bool m_listMoved;  // the list stands below the main-station row
  int m_nesting;
  bool m_filling;
  int m_listOffset;  // pixels between the main-station row and the list
  FilteredEditText m_mainStation;
  // The main station as the record had it: its description stays with it.
  bool m_hasLoadedMain;
  MacListEntry m_loadedMain;
  // The page as filled, and the record behind it: a page left alone hands
  // back the flags and list it was given (bits and entries it cannot show
  // included).
  using Shown = std::tuple<int, int, int, std::wstring>;  // switch, role, clients, main station
  Shown ShownNow() const;
  Shown m_loadedShown;
  uint32_t m_loadedFlags = 0;
  std::vector<MacListEntry> m_loadedList;
  uint32_t m_loadedRadio = 0;  // raSt as filled
};
