#pragma once
// The two list pages of the network choice:
//   CSelectBaseStationPage  the base stations found (on a network, or the
//                           main station of a network to extend);
//   CSelectNetworkPage      the Ventora networks found.
// Both scan again and identify a station on request, and hand the rules the
// station of the selected row.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "setup-assistant/app/ConfigPage.h"

class IStationManager;
// The row the user chose when leaving a list page, found again (by the
// station's MAC address) when the page is filled anew.
class ChosenRow {
 public:
  void Remember(const CBaseStation* station);
  // Selects the row of the remembered station; false when there is none.
  bool SelectIn(CListCtrl& list) const;

 private:
  bool m_known = false;
  uint8_t m_mac[6] = {};
};

class CSelectBaseStationPage : public CConfigPage {
 public:
  CSelectBaseStationPage(const std::wstring& node, bool mainStation, IStationManager* manager,
                         const std::u16string& networkName, bool unconfiguredOnly);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  CBaseStation* GetSelectedStation() const override;

 private:
  void UpdateButtons();
  void ScanAgain();
  void Identify();

  IStationManager* m_manager;
  std::u16string m_networkName;
  bool m_unconfiguredOnly;
  bool m_mainStation;
  CListCtrl m_list;
  ChosenRow m_chosen;
};

class CSelectNetworkPage : public CConfigPage {
 public:
  // notAskWhichNetwork: the node is not AskWhichNetwork (only networks of
  // new base stations are listed).
  CSelectNetworkPage(const std::wstring& node, IStationManager* manager, bool notAskWhichNetwork);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  CBaseStation* GetSelectedStation() const override;

 private:
  void UpdateButtons();
  void ScanAgain();
  void Identify();
  // The network the PC is on, asked again while the service says so.
  int32_t CurrentNetwork(std::u16string* network);

  IStationManager* m_manager;
  bool m_unconfiguredOnly;
  bool m_askBeforeSwitching;
  CListCtrl m_list;
  ChosenRow m_chosen;
};

// The station of a list row.
CBaseStation* StationOfSelectedRow(const CListCtrl& list);

