/*
 * Drives the wizard's node state machine. NextFromNode picks the next node from the current one,
 * the current station's flags and the pages' answers, and calls IWizardActions for the long steps.
 * GoToNextNode and GoBack wrap it under the m_inTransition guard and keep the page path, the
 * active index and a per-activation ticket in step with the host. Each forward step pushes two
 * history entries, which GoBack pops to put the station state back.
 */
#include "setup-assistant/lib/WizardEngine.h"

#include <algorithm>

#include "setup-assistant/lib/UiNodes.h"

using namespace uinode;

namespace {

// Clears itself on every way out of a transition.
class TransitionMark {
 public:
  // Sets the flag for the scope's lifetime, so a return from any point of GoToNextNode or GoBack
  // ends the transition.
  explicit TransitionMark(bool& flag) : m_flag(flag) { m_flag = true; }
  ~TransitionMark() { m_flag = false; }
  TransitionMark(const TransitionMark&) = delete;
  TransitionMark& operator=(const TransitionMark&) = delete;

 private:
  bool& m_flag;
};

bool Is(const std::wstring& node, const wchar_t* name) { return node == name; }

bool IsAnyOf(const std::wstring& node, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* n : names)
    if (node == n) return true;
  return false;
}

}  // namespace

bool IsPublicIPAddress(uint32_t a) {
  if (a == 0) return false;
  if ((a & 0xFF000000u) == 0x0A000000u) return false;  // 10/8
  if ((a & 0xFFF00000u) == 0xAC100000u) return false;  // 172.16/12
  if ((a & 0xFFFF0000u) == 0xC0A80000u) return false;  // 192.168/16
  if ((a & 0xFFFF0000u) == 0xA9FE0000u) return false;  // 169.254/16
  return true;
}

WizardEngine::WizardEngine(IWizardStations& stations, IWizardActions& actions, IWizardPageHost& host)
    : m_stations(stations),
      m_actions(actions),
      m_host(host),
      m_currentNode(AppLaunch),
      m_currentStation(nullptr),
      m_skipWelcomeBack(true),
      m_activeIndex(-1),
      m_ticket(0),
      m_inTransition(false) {}

void WizardEngine::SetCurrentStation(CBaseStation* station) {
  m_currentStation = station;
  m_host.StationChanged(station);
}

std::u16string& WizardEngine::PasswordSentTo(const uint8_t mac[6]) {
  // operator[] adds an empty password for a MAC not seen yet, so callers read empty for none; the
  // returned reference stays valid as the map grows.
  std::array<uint8_t, 6> key;
  std::copy(mac, mac + 6, key.begin());
  return m_passwordsSent[key];
}

// --------------------------------------------------------------- history

void WizardEngine::PushHistory(const std::wstring& node) {
  HistoryEntry entry;
  entry.node = node;
  entry.hasStation = m_currentStation != nullptr;
  if (m_currentStation != nullptr) entry.station = *m_currentStation;
  m_history.push_front(std::move(entry));
}

void WizardEngine::RestoreHistoryUpTo(const std::wstring& node) {
  while (!m_history.empty()) {
    HistoryEntry& entry = m_history.front();
    // Every popped entry writes its copy back, newest first, so the matching entry, popped last,
    // leaves the station as it was when that node was left. With no match the whole history is
    // emptied.
    const bool matched = entry.node == node;
    // A state recorded without a station restores none: its default copy
    // must not overwrite a listed station that happens to have the
    // all-zero MAC address (a dummy station has it).
    CBaseStation* listed = entry.hasStation ? m_stations.FindBaseStationByMAC(entry.station.m_macAddress) : nullptr;
    if (listed != nullptr) *listed = entry.station;
    // An entry whose MAC is no longer listed also leaves no current station.
    m_currentStation = listed;
    m_history.pop_front();
    if (matched) break;
  }
  m_host.StationChanged(m_currentStation);
}

// --------------------------------------------------------------- pages

bool WizardEngine::GoToNextNode() {
  // A Next or Back queued during a step's modal loop arrives while a transition runs and is
  // refused rather than nested.
  if (m_inTransition) return false;
  TransitionMark mark(m_inTransition);
  PushHistory(m_currentNode);
  m_currentNode = NextFromNode(m_currentNode, m_currentStation);

  int index = -1;
  // Keeps the last matching index; a node already on the path reuses its page instead of making a
  // second one.
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == m_currentNode) index = static_cast<int>(i);
  if (index < 0) {
    if (!m_host.CreatePage(m_currentNode)) return false;
    m_pages.push_back(m_currentNode);
    index = static_cast<int>(m_pages.size()) - 1;
  }
  // The empty-named entry records the station as the step left it; the next GoBack pops it
  // together with the node entry pushed above.
  PushHistory(L"");
  m_activeIndex = index;
  m_host.ActivatePage(static_cast<size_t>(index), ++m_ticket);
  m_host.RefreshHeader();
  // A step that came back to an earlier page of the path (a cancelled
  // password prompt) leaves the pages after it: they are no longer on the
  // path, and Back always leaves the last page.
  while (static_cast<int>(m_pages.size()) - 1 > index) {
    // Example: pages A, B, C shown at index 2 and a step back to B activates index 1 and destroys
    // C, leaving A, B.
    m_host.DestroyPage(m_pages.size() - 1);
    m_pages.pop_back();
  }
  return true;
}

bool WizardEngine::GoBack() {
  if (m_inTransition) return false;
  TransitionMark mark(m_inTransition);
  const int index = m_activeIndex;
  if (index <= 0) return false;
  if (index == 1) SetCurrentStation(nullptr);
  const size_t previous = static_cast<size_t>(index - 1);
  m_host.SetWizardButtons(kWizardButtonBack | kWizardButtonNext);
  m_currentNode = m_pages[previous];
  // Pops the entries of the undone step, so the station is as it was when the page being returned
  // to was left.
  RestoreHistoryUpTo(m_currentNode);
  m_activeIndex = static_cast<int>(previous);
  m_host.ActivatePage(previous, ++m_ticket);
  m_host.RefreshHeader();
  // GoToNextNode trims the pages after the active one, so the page being left is the last on the
  // path.
  m_host.DestroyPage(m_pages.size() - 1);
  m_pages.pop_back();
  return true;
}

// --------------------------------------------------------------- rules

std::wstring WizardEngine::Chosen(const std::wstring& node) {
  m_host.LogLine(L"New UI Node: " + node + L"\n");
  return node;
}

std::wstring WizardEngine::AfterStep(const std::wstring& from, const std::wstring& result) {
  // The firmware check learns where the user came from, so that it can
  // choose the current-settings page and return to that page's node.
  if (result == CheckBSFirmwareVersion) return m_actions.CheckBaseStationFWCurrent(from, m_currentStation);
  return result;
}

std::wstring WizardEngine::PickNetworkNode(bool unconfiguredOnly, const std::wstring& one, const std::wstring& none,
                                           const std::wstring& several) {
  // Cleared first so that any outcome but exactly one station leaves none selected.
  SetCurrentStation(nullptr);
  std::vector<CBaseStation*> stations;
  m_stations.GetBaseStations(unconfiguredOnly, &stations);
  // Example: 0 stations give `none`, 1 gives `one` with its network name kept, 3 give `several`; a
  // single null entry also gives `several`.
  if (stations.size() == 1 && stations[0] != nullptr) {
    SetCurrentStation(stations[0]);
    m_selectedNetworkName = stations[0]->m_networkName;
    return Chosen(one);
  }
  return Chosen(stations.empty() ? none : several);
}

std::wstring WizardEngine::NextFromNode(const std::wstring& node, CBaseStation* station) {
  m_host.LogLine(L"Next from node: " + node + L"\n");

  if (Is(node, AppLaunch)) return Chosen(WelcomeScreen);
  if (Is(node, WelcomeScreen)) {
    m_host.SetWizardButtons(kWizardButtonBack | kWizardButtonNext);
    return NextFromNode(HowManyNetworks, station);
  }
  if (Is(node, HowManyNetworks)) {
    // With the skip flag set and at least one unconfigured station, the welcome-back page is
    // passed and the firmware check follows, which then gets HowManyNetworks' successor node
    // itself as `calling`.
    if (m_skipWelcomeBack && m_stations.GetUnconfiguredCount() >= 1) return Chosen(CheckBSFirmwareVersion);
    return Chosen(WelcomeBack);
  }
  if (Is(node, WelcomeBack)) {
    const bool newStation = m_host.PageChoice(node);
    const bool wireless = m_stations.IsWirelessAvailable();
    if (newStation) {
      if (wireless) return PickNetworkNode(true, UnconfEZIntro, AskWhichUnonfNetwork, AskWhichUnonfNetwork);
      return Chosen(AskWhichUnconfVentoraBaseStation);
    }
    if (wireless) return PickNetworkNode(false, ConfiguredEZIntro, AskWhichNetwork, AskWhichNetwork);
    return Chosen(AskWhichVentoraBaseStation);
  }
  if (Is(node, CheckBSFirmwareVersion)) return m_actions.CheckBaseStationFWCurrent(node, m_currentStation);
  if (IsAnyOf(node, {UnconfEZIntro, ConfiguredEZIntro, JoinEZIntro, ExtendEZIntro}))
    return AfterStep(node, m_actions.ProceedFromIntro(node));
  if (IsAnyOf(node, {AskWhichNetwork, AskWhichUnonfNetwork, AskWhichNetworkWhenJoin, AskWhichNetworkWhenExtend}))
    return AfterStep(node, m_actions.ProceedFromNetworkChoice(node));
  if (IsAnyOf(node, {AskWhichVentoraBaseStation, AskWhichUnconfVentoraBaseStation,
                     AskWhichVentoraBaseStationWhenJoin, AskWhichVentoraBaseStationWhenExtend}))
    return AfterStep(node, m_actions.ReadSelectedBaseStation(node));
  if (Is(node, ExtendSelectMainBaseStation))
    return m_actions.ExtendFromMainBaseStation(node, m_host.SelectedStation(node), m_currentStation);
  if (Is(node, CongratsWhenExtend) || Is(node, CongratsWhenJoin) || Is(node, Congrats)) return Chosen(Congrats);
  if (Is(node, JoinOrExtendNetwork)) return Chosen(m_host.PageChoice(node) ? SelectNetworkToExtend : SelectNetworkToJoin);
  if (Is(node, BasePWSetup)) return Chosen(ConfirmEntireConfig);
  if (IsAnyOf(node, {InternetPPPoe, InternetSettings, InternetTcpIp})) return Chosen(BasePWSetup);

  // The rules below work on the station; without one none of them applies.
  if (station == nullptr) {
    if (Is(node, SelectNetworkToExtend)) return Chosen(BasePWSetup);
    return Chosen(L"");
  }
  CBaseStation& s = *station;

  if (Is(node, CreateOrJoinNetwork)) return FromCreateOrJoinNetwork(station);
  if (Is(node, CreateOrJoinNetworkOnStartAgain)) {
    s.m_clientMode = 0;
    if (!m_host.PageChoice(node)) return Chosen(NetworkNameSetup);
    if (s.m_canJoin) {
      s.m_clientMode = 1;
      return Chosen(JoinOrExtendNetwork);
    }
    return Chosen(SelectNetworkToExtend);
  }
  if (Is(node, JoinOrExtendNetworkOnStartAgain)) {
    s.m_wdsRemote = 0;
    if (m_host.PageChoice(node)) {
      s.m_wdsRemote = 1;
      return Chosen(SelectNetworkToExtend);
    }
    return Chosen(SelectNetworkToJoin);
  }
  if (Is(node, CurrentSettings)) return FromCurrentSettings(station);
  if (Is(node, NetworkNameSetup)) {
    s.m_clientMode = 0;
    // The WEP128 default goes only to a fresh station; a configured one or a start-again keeps its
    // level.
    if (!s.m_configured && !s.m_startAgain) s.m_securityLevel = kSecLevelWEP128;
    return Chosen(WirelessSecuritySetup);
  }
  if (Is(node, BridgeModeOnOff)) {
    s.m_bridging = m_host.PageChoice(node) ? 1 : 0;
    return Chosen(NetworkNameSetup);
  }
  if (Is(node, WirelessSecuritySetup)) {
    if (!s.m_wanInUse) return Chosen(ConnectVia);
    if (s.m_pppoeStatus) {
      s.m_enInternetConnectVia = kenConnectViaDslUsingPpoe;
      return Chosen(PPPoESettings);
    }
    if (s.m_useDhcp) {
      s.m_enInternetConnectVia = kenConnectViaDslNoPpoe;
      return Chosen(DHCPSettings);
    }
    return Chosen(ConnectVia);
  }
  if (Is(node, PPPoESettings)) return Chosen(s.m_pppoeInUse ? BasePWSetup : ConnectVia);
  if (Is(node, DHCPSettings)) return Chosen(s.m_useDhcp ? BasePWSetup : ConnectVia);
  if (Is(node, ConnectVia)) {
    // Modem, no internet and PPPoE each have their own page; every other way, DSL without PPPoE
    // included, lands on the TCP/IP page.
    switch (s.m_enInternetConnectVia) {
      case kenConnectViaTelephoneModem: return Chosen(InternetSettings);
      case kenConnectViaNoInternet: return Chosen(BasePWSetup);
      case kenConnectViaDslUsingPpoe: return Chosen(InternetPPPoe);
      default: return Chosen(InternetTcpIp);
    }
  }
  if (Is(node, ConfirmEntireConfig)) {
    // Only a client-mode station whose write is confirmed writes as a join; FromCurrentSettings
    // clears the confirmation when no start-again was asked.
    if (s.m_clientMode && s.m_writeConfirmed) return m_actions.WriteJoinAndProceed(station);
    return m_actions.WriteAndProceed(station, false, node, Congrats);
  }
  if (Is(node, SelectNetworkToJoin)) {
    s.m_writeConfirmed = 1;
    return Chosen(BasePWSetup);
  }
  if (Is(node, ExtendNetworkPassword)) {
    if (s.m_clientMode && s.m_writeConfirmed && s.m_wdsRemote) return m_actions.ConnectToNetworkToExtend(station);
    return Chosen(L"");
  }
  if (Is(node, SelectNetworkToExtend)) return FromSelectNetworkToExtend(station);
  return Chosen(L"");
}

std::wstring WizardEngine::FromCreateOrJoinNetwork(CBaseStation* station) {
  CBaseStation& s = *station;
  // Choosing join or extend goes to the join-or-extend page only for a station that can join; the
  // others go straight to extending.
  if (m_host.PageChoice(CreateOrJoinNetwork)) return Chosen(s.m_canJoin ? JoinOrExtendNetwork : SelectNetworkToExtend);
  // A new network: a station that bridges, or whose settings the Admin
  // Utility wrote, or whose WAN port sits behind a private address, is
  // asked about bridge mode first.
  if (s.m_bridging || s.m_adminWritten) return Chosen(BridgeModeOnOff);
  if (!s.m_wanInUse) return Chosen(NetworkNameSetup);
  if (IsPublicIPAddress(s.m_wanAddress)) return Chosen(NetworkNameSetup);
  return Chosen(BridgeModeOnOff);
}

std::wstring WizardEngine::FromCurrentSettings(CBaseStation* station) {
  CBaseStation& s = *station;
  if (!m_host.StartAgainRequested(CurrentSettings)) {
    if (s.m_clientMode) s.m_writeConfirmed = 0;
    return Chosen(ConfirmEntireConfig);
  }
  m_host.LogLine(L"Start again request was detected");
  s.m_startAgain = 1;
  // Cleared so that the same request is not seen again on the next pass through this page.
  m_host.ClearStartAgainRequest(CurrentSettings);
  // Start again takes the constructed network name and the access password as the new ones.
  s.m_networkName = s.m_constructedNetworkName;
  s.m_newPassword = s.m_accessPassword;
  if (s.m_clientMode) {
    s.m_bridging = 0;
    s.m_dhcpStatus = 0;
    s.m_wanInUse = 0;
    s.m_useDhcp = 1;
  }
  s.m_writeConfirmed = 1;
  return Chosen(m_stations.IsWirelessAvailable() ? CreateOrJoinNetworkOnStartAgain : NetworkNameSetup);
}

std::wstring WizardEngine::FromSelectNetworkToExtend(CBaseStation* station) {
  CBaseStation& s = *station;
  s.m_wdsRemote = 1;
  s.m_clientMode = 1;
  s.m_writeConfirmed = 1;
  // The main station is looked up by the name of the network to join; with none listed the wizard
  // goes on to the password page.
  CBaseStation* main = m_stations.FindBaseStationByNetworkName(s.m_networkToJoin);
  if (main == nullptr) return Chosen(BasePWSetup);
  const bool mainUsesWpa = main->m_securityLevel == kSecLevelWPA || main->m_securityLevel == kSecLevelWPA2;
  // A WPA or WPA2 main can be extended only by a remote that supports WPA over WDS; the product ID
  // picks which refusal page is shown.
  if (mainUsesWpa && !s.m_wpaOverWds)
    return Chosen(s.m_productId == 102 ? ExtendNotAllowedOnWPAT38Remote : ExtendNotAllowedOnWPAK47Remote);
  m_extendedNetworkKey = s.m_networkKey;
  // An open main network makes the remote open too: its key and security level are cleared, after
  // its key was saved above.
  if (main->m_securityLevel == kSecLevelNone) {
    s.m_networkKey.clear();
    s.m_securityLevel = kSecLevelNone;
  }
  if (s.m_clientMode && s.m_writeConfirmed && s.m_wdsRemote) return m_actions.ConnectToNetworkToExtend(station);
  return Chosen(BasePWSetup);
}
