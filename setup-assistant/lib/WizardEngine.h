#pragma once
// The wizard's UI-node state machine, kept apart from any window so that
// every rule can be driven and checked without one.
//
// The engine holds the current node, the current station, the path of pages
// (one per node, in creation order) and the history of station states. It
// talks to three parties through the interfaces below:
//
//   IWizardStations  the station manager, as far as the rules ask it;
//   IWizardActions   the long steps (reading, writing, firmware update,
//                    joining and extending networks), which run inside a
//                    transition and answer with the next node;
//   IWizardPageHost  the sheet: the pages' answers, the pages' windows, the
//                    wizard buttons, the debug window and the log.
//
// Nodes are names (UiNodes.h), compared exactly; the empty name is the node
// that no rule leads to on purpose, and its page says so.
//
// Stations handed to the engine belong to the station manager. When the
// manager deletes listed stations (a rescan), whoever asked for it sets the
// current station to none first (SetCurrentStation(nullptr)).
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "basestation/core/CBaseStation.h"

// Wizard buttons, as PSM_SETWIZBUTTONS takes them.
enum : uint32_t {
  kWizardButtonBack = 1,
  kWizardButtonNext = 2,
};

class IWizardStations {
 public:
  virtual ~IWizardStations() = default;
  // False when the PC's wireless service is disabled.
  virtual bool IsWirelessAvailable() = 0;
  // Unconfigured base stations among the listed entries that pass the
  // debug window's filter.
  virtual uint32_t GetUnconfiguredCount() = 0;
  // The detected stations (only unconfigured base stations with the flag).
  virtual void GetBaseStations(bool unconfiguredOnly, std::vector<CBaseStation*>* out) = 0;
  // First listed entry with that MAC address / network name, or none.
  virtual CBaseStation* FindBaseStationByMAC(const uint8_t mac[6]) = 0;
  virtual CBaseStation* FindBaseStationByNetworkName(const std::u16string& name) = 0;
};

// The long steps. Each answers with the next node; nodes it chose itself are
// logged by the step, not by the engine. `calling` is the node the step was
// reached from: a step that is cancelled returns to it.
class IWizardActions {
 public:
  virtual ~IWizardActions() = default;
  virtual std::wstring CheckBaseStationFWCurrent(const std::wstring& calling, CBaseStation* station) = 0;
  virtual std::wstring ProceedFromIntro(const std::wstring& node) = 0;
  virtual std::wstring ProceedFromNetworkChoice(const std::wstring& node) = 0;
  virtual std::wstring ReadSelectedBaseStation(const std::wstring& node) = 0;
  virtual std::wstring ExtendFromMainBaseStation(const std::wstring& calling, CBaseStation* main,
                                                 CBaseStation* remote) = 0;
  virtual std::wstring WriteAndProceed(CBaseStation* station, bool join, const std::wstring& calling,
                                       const std::wstring& next) = 0;
  virtual std::wstring WriteJoinAndProceed(CBaseStation* station) = 0;
  virtual std::wstring ConnectToNetworkToExtend(CBaseStation* station) = 0;
};

class IWizardPageHost {
 public:
  virtual ~IWizardPageHost() = default;

  // --- what the pages of the path answer (false / none without the page)
  // The choice of the welcome-back page (set up a new station), the
  // create-or-join pages (join or extend), the join-or-extend pages
  // (extend) and the bridge-mode page (the first choice).
  virtual bool PageChoice(const std::wstring& node) = 0;
  // The current-settings page's start-again request, and clearing it.
  virtual bool StartAgainRequested(const std::wstring& node) = 0;
  virtual void ClearStartAgainRequest(const std::wstring& node) = 0;
  // The station selected on a list page.
  virtual CBaseStation* SelectedStation(const std::wstring& node) = 0;

  // --- effects
  virtual void SetWizardButtons(uint32_t flags) = 0;
  // The current station changed (the debug window shows it).
  virtual void StationChanged(CBaseStation* station) = 0;
  // One log line, its line break included.
  virtual void LogLine(const std::wstring& line) = 0;

  // --- the pages' windows, in the order of the engine's path
  // Makes the page of `node` and puts it at the end of the sheet; false
  // when it cannot be made.
  virtual bool CreatePage(const std::wstring& node) = 0;
  // Makes the page at `index` the shown one. `ticket` is new for every
  // activation: the page hands it back with its Next and Back, so that a
  // message from an earlier activation is recognised.
  virtual void ActivatePage(size_t index, uint32_t ticket) = 0;
  // Takes the page at `index` out of the sheet and deletes it.
  virtual void DestroyPage(size_t index) = 0;
  // Sets the sheet's header picture again.
  virtual void RefreshHeader() = 0;
};

// One state the wizard passed through: the node it left (or the empty name
// for the state right after a step) and a full copy of the current station.
struct HistoryEntry {
  std::wstring node;
  bool hasStation = false;  // there was a current station to copy
  CBaseStation station;
};

class WizardEngine {
 public:
  WizardEngine(IWizardStations& stations, IWizardActions& actions, IWizardPageHost& host);

  // --- state
  const std::wstring& CurrentNode() const { return m_currentNode; }
  CBaseStation* CurrentStation() const { return m_currentStation; }
  // Makes `station` current and tells the host.
  void SetCurrentStation(CBaseStation* station);
  // The wireless network picked for this run, and the key kept when the
  // user extends an existing network.
  std::u16string& SelectedNetworkName() { return m_selectedNetworkName; }
  std::u16string& ExtendedNetworkKey() { return m_extendedNetworkKey; }
  // The new password the run's last write carried to the station with this
  // MAC address (empty: none). A write is one stream: a station that refused
  // one setting may have taken the rest, that password among them, and Back,
  // which puts the station's settings as they were, cannot take it back.
  std::u16string& PasswordSentTo(const uint8_t mac[6]);
  // Set while the wizard shows its first pages; nothing sets it after the
  // sheet's start (see HowManyNetworks).
  bool SkipWelcomeBack() const { return m_skipWelcomeBack; }
  void SetSkipWelcomeBack(bool skip) { m_skipWelcomeBack = skip; }

  // --- the path of pages (node names, one page per node)
  const std::vector<std::wstring>& Pages() const { return m_pages; }
  // -1 before the first page.
  int ActiveIndex() const { return m_activeIndex; }
  // The ticket of the shown page's activation.
  uint32_t ActiveTicket() const { return m_ticket; }
  // A transition (GoToNextNode or GoBack) is running; the steps inside it
  // may run modal loops in which queued Next and Back messages arrive.
  bool InTransition() const { return m_inTransition; }

  // --- transitions
  // Leaves the current node for the next one and shows its page. False when
  // the page could not be made, or when a transition is already running.
  bool GoToNextNode();
  // Back to the page before the shown one, with the station state recorded
  // when that page was left. False when nothing changed.
  bool GoBack();
  // The next node after `node`, with `station` the current station (or
  // none). May run the long steps.
  std::wstring NextFromNode(const std::wstring& node, CBaseStation* station);
  // Chooses among the detected stations: exactly one becomes the current
  // station and gives `one`; none gives `none`; more give `several`.
  std::wstring PickNetworkNode(bool unconfiguredOnly, const std::wstring& one, const std::wstring& none,
                               const std::wstring& several);

  // --- history (newest first)
  void PushHistory(const std::wstring& node);
  // Undoes every later step: entries are taken off the front until the one
  // named `node` (inclusive); each puts its station copy back into the
  // listed station of the same MAC address, which becomes current.
  void RestoreHistoryUpTo(const std::wstring& node);
  const std::list<HistoryEntry>& History() const { return m_history; }

 private:
  std::wstring Chosen(const std::wstring& node);
  std::wstring AfterStep(const std::wstring& from, const std::wstring& result);
  std::wstring FromSelectNetworkToExtend(CBaseStation* station);
  std::wstring FromCreateOrJoinNetwork(CBaseStation* station);
  std::wstring FromCurrentSettings(CBaseStation* station);

  IWizardStations& m_stations;
  IWizardActions& m_actions;
  IWizardPageHost& m_host;

  std::wstring m_currentNode;
  CBaseStation* m_currentStation;
  std::u16string m_selectedNetworkName;
  std::u16string m_extendedNetworkKey;
  std::map<std::array<uint8_t, 6>, std::u16string> m_passwordsSent;
  bool m_skipWelcomeBack;

  std::vector<std::wstring> m_pages;
  int m_activeIndex;
  uint32_t m_ticket;
  bool m_inTransition;
  std::list<HistoryEntry> m_history;
};

// False for 0, 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16 and 169.254.0.0/16
// (an address in host order).
bool IsPublicIPAddress(uint32_t address);
