#include "setup-assistant/lib/WizardSteps.h"

#include <algorithm>
#include <functional>

#include "common/StatusCode.h"
#include "setup-assistant/lib/UiNodes.h"

using namespace uinode;

namespace {

const int32_t kBadPassword = -16;
const int kReconnectAttempts = 5;

bool IsAnyOf(const std::wstring& node, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* n : names)
    if (node == n) return true;
  return false;
}

std::wstring Quoted(const std::u16string& text) { return L"\"" + WideText(text) + L"\""; }

std::wstring Number(int64_t value) { return std::to_wstring(value); }

// The names of a station that is about to join or extend another network,
// as they were before the step gave it that network's: put back when the
// user is left on the page the step began on, so that the next try takes
// the station's own network for the one it leaves only once.
class NamesBefore {
 public:
  explicit NamesBefore(const CBaseStation& s)
      : savedNetworkName_(s.m_savedNetworkName),
        networkName_(s.m_networkName),
        savedName_(s.m_savedName),
        constructedNetworkName_(s.m_constructedNetworkName) {}
  void PutBack(CBaseStation* s) const {
    s->m_savedNetworkName = savedNetworkName_;
    s->m_networkName = networkName_;
    s->m_savedName = savedName_;
    s->m_constructedNetworkName = constructedNetworkName_;
  }

 private:
  std::u16string savedNetworkName_, networkName_, savedName_, constructedNetworkName_;
};

// The station keeps its own names and takes the network it is to join.
void TakeNetworkToJoin(CBaseStation* s) {
  s->m_savedNetworkName = s->m_networkName;
  s->m_networkName = s->m_networkToJoin;
  s->m_savedName = s->m_name;
}

}  // namespace

std::wstring WideText(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring WizardActionSteps::Chosen(const std::wstring& node) {
  Log(L"New UI Node: " + node + L"\n");
  return node;
}

std::u16string WizardActionSteps::CurrentNetworkOf(const CBaseStation& s) {
  if (!s.m_savedNetworkName.empty()) return s.m_savedNetworkName;
  return s.m_networkToJoin.empty() ? s.m_networkName : s.m_networkToJoin;
}

bool WizardActionSteps::JoinsWirelessly(const CBaseStation* station, const std::u16string& network) {
  if (network.empty() || !m_stations.IsWirelessAvailable()) return false;
  // A station that answers over the wire is reached without leaving the
  // network the PC is on.
  return station == nullptr || !(station->m_foundByDiscovery && !station->m_resolvedOverWireless);
}

// ------------------------------------------------------------------ joining

bool WizardActionSteps::ConnectAndDetect(CBaseStation* station, const std::u16string& network,
                                         const std::u16string& key, bool showProgress) {
  Log(L"ConnectAndDetect was called");
  if (!m_stations.ConnectTo(JoinsWirelessly(station, network), network, key, false, showProgress)) {
    Log(L"CConfigSheet::ConnectAndDetect(): Cannot connect to the network " + Quoted(network));
    return false;
  }
  if (station != nullptr) {
    Log(L"CConfigSheet::ConnectAndDetect(): Calling DetectBaseStations() for the base station " +
        Quoted(station->m_name));
  } else {
    Log(L"CConfigSheet::ConnectAndDetect(): Calling DetectBaseStations() for any");
  }
  m_stations.DetectBaseStations(showProgress, station);
  return true;
}

std::wstring WizardActionSteps::ConnectDetectReadAndProceed(CBaseStation* station, bool showProgress,
                                                            const std::wstring& calling, const std::wstring& one,
                                                            const std::wstring& none, const std::wstring& several) {
  Log(L"ConnectDetectReadAndProceed was called from " + calling);
  if (station == nullptr) return Chosen(none);
  if (!ConnectAndDetect(station, station->m_networkName, station->m_networkKey, showProgress))
    return Chosen(CannotConnectToNetwork);
  station->m_configurationKnown = 1;
  std::u16string& selected = m_engine.SelectedNetworkName();
  selected = station->m_networkName;
  // A station being made a remote of another network: the user looks for
  // its main station, never the station itself.
  const bool extending = station->m_clientMode && station->m_wdsRemote;
  if (extending && !station->m_savedNetworkName.empty()) selected = station->m_savedNetworkName;
  std::vector<CBaseStation*> found;
  m_stations.GetBaseStationsOnNetwork(selected, &found, false);
  if (extending) found.erase(std::remove(found.begin(), found.end(), station), found.end());
  if (found.empty()) return Chosen(none);
  if (found.size() > 1) return Chosen(several);
  m_engine.SetCurrentStation(found[0]);
  return ReadAndProceed(found[0], calling, one);
}

// ------------------------------------------------------------------ reading

std::wstring WizardActionSteps::ReadAndProceed(CBaseStation* station, const std::wstring& calling,
                                               const std::wstring& next) {
  Log(L"ReadAndProceed was called from " + calling);
  if (station == nullptr) {
    Log(L"reading from base station failed: no base station");
    return Chosen(CannotReadFromVentora);
  }
  if (station->m_productId != 102 && station->m_productId != 3) return Chosen(ErrUnsupportedBaseStation);
  if (!station->m_canJoin &&
      IsAnyOf(calling, {AskWhichNetworkWhenJoin, JoinEZIntro, AskWhichVentoraBaseStationWhenJoin}))
    return Chosen(ErrJoinNotAllowed);
  if (!station->m_canExtend &&
      IsAnyOf(calling, {AskWhichNetworkWhenExtend, ExtendEZIntro, AskWhichVentoraBaseStationWhenExtend}))
    return Chosen(ExtendNotAllowed);

  // The passwords the user need not type, in order. Only a refused
  // password moves on to the next: a station that cannot be reached is not
  // reached with another password either.
  int32_t status = kBadPassword;
  bool done = false;
  auto attempt = [&](const wchar_t* line) {
    Log(line);
    status = m_stations.ReadBaseStation(station);
    done = status != kBadPassword;
  };
  if (!station->m_accessPassword.empty())
    attempt(L"Trying to read from base station with currentBaseStationPassword");
  // A write of this run that the station took in part may have left it on
  // the new password the user chose: read again (Back to the station list),
  // it opens with that one, and the user is not asked for it.
  const std::u16string sent = m_engine.PasswordSentTo(station->m_macAddress);
  if (!done && !sent.empty() && sent != station->m_accessPassword) {
    station->m_accessPassword = sent;
    station->m_passwordFromStore = 0;
    attempt(L"Trying to read from base station with the new password");
  }
  std::u16string stored;
  if (!done && m_host.GetStoredPassword(station, &stored) && !stored.empty()) {
    station->m_accessPassword = stored;
    station->m_passwordFromStore = 1;
    attempt(L"Trying to read from base station with password from storage");
  }
  if (!done) {
    station->m_accessPassword = kDefaultStationPassword;
    station->m_passwordFromStore = 0;
    attempt(L"Trying to read from base station with default password");
  }
  const std::wstring failed = L"reading from base station failed with error ";
  if (!AskForPassword(station, [&] { return m_stations.ReadBaseStation(station); }, failed,
                      L"Trying to read from base station with new password", &status))
    return Chosen(calling);
  if (status != 0) {
    Log(failed + Number(status));
    return Chosen(CannotReadFromVentora);
  }
  if (!station->m_savedName.empty()) station->m_name = station->m_savedName;
  m_engine.SetCurrentStation(station);
  return Chosen(next);
}

bool WizardActionSteps::AskForPassword(CBaseStation* station, const std::function<int32_t()>& attempt,
                                       const std::wstring& failed, const wchar_t* trying, int32_t* status) {
  while (*status == kBadPassword) {
    Log(failed + Number(*status));
    // A user who has ended the wizard is asked nothing more.
    if (m_host.RunEnded()) return false;
    std::u16string typed = station->m_accessPassword;
    if (!m_host.AskBaseStationPassword(*station, &typed)) {
      Log(L"User canceled from entering base station password");
      return false;
    }
    station->m_accessPassword = typed;
    station->m_passwordFromStore = 0;
    Log(trying);
    *status = attempt();
    if (*status == kBadPassword && !m_host.AskTryPasswordAgain()) {
      Log(L"User said they don't want to try entering a password again.");
      return false;
    }
  }
  return true;
}

int32_t WizardActionSteps::Write(const CBaseStation& station, const std::function<int32_t()>& write) {
  if (m_host.RunEnded()) return kCanceledErr;
  if (!station.m_newPassword.empty() && station.m_newPassword != station.m_accessPassword)
    m_engine.PasswordSentTo(station.m_macAddress) = station.m_newPassword;
  const int32_t status = write();
  if (m_host.RunEnded()) {
    Log(L"The run was ended while writing to base station " + WideText(station.m_name) + L"; the write ended with " +
        Number(status));
    m_host.TellWriteEnded(station, status);
  }
  return status;
}

void WizardActionSteps::RememberNewPassword(CBaseStation* station) {
  // Kept only when the user asked for it; otherwise an older entry would
  // be tried, and fail, next time.
  m_host.RememberPassword(station, station->m_rememberPassword ? station->m_newPassword : std::u16string());
}

bool WizardActionSteps::RetryRefusedWrite(CBaseStation* station, const std::function<int32_t()>& write,
                                          const std::wstring& failed, int32_t* status) {
  if (*status != kBadPassword) return true;
  // Without a new password of its own the write sends the password it read
  // from the station: written now, that would undo the one the user has
  // just given for the station, and leave the station on an old one.
  const bool keeps = station->m_newPassword == station->m_accessPassword;
  auto attempt = [&] {
    if (keeps) station->m_newPassword = station->m_accessPassword;
    return Write(*station, write);
  };
  const std::u16string sent = m_engine.PasswordSentTo(station->m_macAddress);
  if (!sent.empty() && sent != station->m_accessPassword) {
    Log(failed + Number(*status));
    const std::u16string tried = station->m_accessPassword;
    const std::u16string meant = station->m_newPassword;
    const uint32_t fromStore = station->m_passwordFromStore;
    station->m_accessPassword = sent;
    station->m_passwordFromStore = 0;
    Log(L"Trying to write to base station with the new password");
    *status = attempt();
    if (*status == kBadPassword) {
      // The prompt offers the password the station was read with.
      station->m_accessPassword = tried;
      station->m_newPassword = meant;
      station->m_passwordFromStore = fromStore;
    }
  }
  return AskForPassword(station, attempt, failed, L"Trying to write to base station with new password", status);
}

std::wstring WizardActionSteps::ReadSelectedBaseStation(const std::wstring& node) {
  std::wstring next = CheckBSFirmwareVersion;
  if (node == AskWhichVentoraBaseStationWhenJoin) next = SelectNetworkToJoin;
  if (node == AskWhichVentoraBaseStationWhenExtend) next = SelectNetworkToExtend;
  CBaseStation* selected = m_host.SelectedStation(node);
  // Nothing selected: the list page again, not a failed read.
  if (selected == nullptr) return Chosen(node);
  m_engine.SetCurrentStation(nullptr);
  return ReadAndProceed(selected, node, next);
}

std::wstring WizardActionSteps::ProceedFromIntro(const std::wstring& node) {
  const bool configured = node == ConfiguredEZIntro;
  const std::wstring networkChoice = configured ? AskWhichNetwork : AskWhichUnonfNetwork;
  const std::wstring stationChoice = configured ? AskWhichVentoraBaseStation : AskWhichUnconfVentoraBaseStation;
  CBaseStation* station = m_engine.CurrentStation();
  if (station == nullptr || m_host.RescanRequested(node)) return Chosen(networkChoice);
  if (m_stations.PrepareWirelessProfile(station) != 0) return Chosen(CannotConnectToNetwork);
  return ConnectDetectReadAndProceed(station, true, node, CheckBSFirmwareVersion, stationChoice, stationChoice);
}

std::wstring WizardActionSteps::ProceedFromNetworkChoice(const std::wstring& node) {
  const std::wstring stationChoice = node == AskWhichNetwork ? AskWhichVentoraBaseStation
                                                             : AskWhichUnconfVentoraBaseStation;
  m_engine.SetCurrentStation(nullptr);
  CBaseStation* selected = m_host.SelectedStation(node);
  if (selected == nullptr) {
    // No network picked: the stations on the networks the PC is on.
    m_stations.DetectBaseStations(true, nullptr);
    return Chosen(stationChoice);
  }
  m_engine.SelectedNetworkName() = selected->m_networkName;
  if (m_stations.PrepareWirelessProfile(selected) != 0) return Chosen(CannotConnectToNetwork);
  return ConnectDetectReadAndProceed(selected, true, node, CheckBSFirmwareVersion, stationChoice, stationChoice);
}

// ------------------------------------------------------------------ firmware

std::wstring WizardActionSteps::CheckBaseStationFWCurrent(const std::wstring& calling, CBaseStation* station) {
  const bool wireless = m_stations.IsWirelessAvailable();
  std::wstring next;
  if (IsAnyOf(calling, {AskWhichNetwork, AskWhichVentoraBaseStation, ConfiguredEZIntro})) next = CurrentSettings;
  else next = wireless ? CreateOrJoinNetwork : NetworkNameSetup;
  if (station == nullptr || station->m_firmwareNewEnough) return Chosen(next);
  if (!m_host.AskInstallFirmware(*station)) return Chosen(next);
  if (m_stations.UploadDefaultFirmware(station) != 0) return Chosen(next);
  // The update's own message has told the user how it went.
  if (m_host.RunEnded()) return Chosen(next);

  station->m_configurationKnown = 0;
  m_host.WaitForRestart(station);
  m_stations.SetStationNetworkProfile(station);
  std::wstring result;
  if (!wireless) {
    m_stations.DetectBaseStations(true, station);
    if (!station->m_configurationKnown)
      Log(L"CConfigSheet::CheckBaseStationFWCurrent(): Could not detect the base station " + Quoted(station->m_name));
    result = ReadAndProceed(station, calling, next);
  } else {
    bool connected = false;
    for (int i = 0; i < kReconnectAttempts && !connected; ++i)
      connected = ConnectAndDetect(station, station->m_networkName, u"", true);
    if (!connected) {
      Log(L"Can't reconnect to network " + WideText(station->m_networkName));
      return Chosen(CannotConnectToNetwork);
    }
    result = ReadAndProceed(station, calling, next);
  }
  return result;
}

// ------------------------------------------------------------------ writing

std::wstring WizardActionSteps::WriteAndProceed(CBaseStation* station, bool join, const std::wstring& calling,
                                                const std::wstring& next) {
  Log(L"WriteAndProceed was called");
  if (station == nullptr) return Chosen(CannotWriteToVentora);
  const std::u16string current = CurrentNetworkOf(*station);
  if (!m_stations.ConnectTo(JoinsWirelessly(station, current), current, u"", false, true)) {
    Log(L"WriteAndProceed, can't connect to network " + WideText(current));
    return Chosen(CannotConnectToNetwork);
  }
  Log(L"Starting to write to base station " + WideText(station->m_name));
  auto write = [&] { return m_stations.WriteConfiguration(join, station); };
  int32_t status = Write(*station, write);
  const bool answered = RetryRefusedWrite(station, write, L"Writing to base station failed with ", &status);
  // Ended during the write (which told the user) or at one of its password
  // prompts: the step goes no further. A write that completed keeps what
  // any completed write keeps.
  if (m_host.RunEnded()) {
    if (status == 0) RememberNewPassword(station);
    return Chosen(calling);
  }
  if (!answered) return Chosen(calling);
  if (status != 0) {
    Log(L"Writing to base station failed with " + Number(status));
    return Chosen(CannotWriteToVentora);
  }
  Log(L"Finished writing to base station ok");
  RememberNewPassword(station);

  if (station->m_clientMode || station->m_wdsRemote) m_stations.SetProfileForNewNetworkName(station);
  else m_stations.SetStationNetworkProfile(station);

  station->m_configurationKnown = 0;
  m_host.WaitForRestart(station);
  // Ended while the station restarts or is looked for: it has its settings.
  auto ended = [&] {
    if (!m_host.RunEnded()) return false;
    m_host.TellSettingsKept(*station);
    return true;
  };
  if (ended()) return Chosen(calling);
  bool detected = false;
  if (m_stations.IsWirelessAvailable()) detected = ConnectAndDetect(station, station->m_networkName, u"", true);
  if (ended()) return Chosen(calling);
  if (!detected) {
    Log(L"CConfigSheet::WriteAndProceed(): Calling DetectBaseStations() for the base station " +
        Quoted(station->m_name));
    m_stations.DetectBaseStations(true, station);
    if (ended()) return Chosen(calling);
  }
  if (station->m_configurationKnown) return Chosen(next);
  Log(L"CConfigSheet::WriteAndProceed(): Could not detect the base station " + Quoted(station->m_name));
  Log(L"Can't reconnect to network " + WideText(station->m_networkName));
  return Chosen(CannotConnectToNetworkAfterWrite);
}

std::wstring WizardActionSteps::WriteJoinAndProceed(CBaseStation* station) {
  if (station == nullptr) return Chosen(CannotWriteToVentora);
  const std::wstring calling = m_engine.CurrentNode();
  const NamesBefore before(*station);
  TakeNetworkToJoin(station);
  const std::wstring next = WriteAndProceed(station, true, calling, CongratsWhenJoin);
  // Back on the summary without a write.
  if (next == calling) before.PutBack(station);
  return next;
}

// ------------------------------------------------------------------ extending

std::wstring WizardActionSteps::ConnectToNetworkToExtend(CBaseStation* station) {
  if (station == nullptr) return Chosen(CannotConnectToNetwork);
  const std::wstring calling = m_engine.CurrentNode();
  const NamesBefore before(*station);
  TakeNetworkToJoin(station);
  station->m_constructedNetworkName = station->m_networkName;
  if (m_stations.PrepareWirelessProfile(station) != 0) return Chosen(CannotConnectToNetwork);
  std::wstring r = ConnectDetectReadAndProceed(station, false, calling, ExtendOneMainBaseStation,
                                               ExtendSelectMainBaseStation, ExtendSelectMainBaseStation);
  if (r == ExtendOneMainBaseStation)
    r = ExtendFromMainBaseStation(ExtendOneMainBaseStation, m_engine.CurrentStation(), station);
  // Back on this page after a cancelled prompt.
  if (r == calling) before.PutBack(station);
  return r;
}

std::wstring WizardActionSteps::ExtendFromMainBaseStation(const std::wstring& calling, CBaseStation* main,
                                                          CBaseStation* remote) {
  if (main == nullptr && calling == ExtendSelectMainBaseStation) return Chosen(calling);
  const std::wstring r = ReadAndProceed(main, calling, L"");
  m_engine.PushHistory(L"");
  m_engine.SetCurrentStation(remote);
  if (!r.empty()) return r;
  if (main == nullptr || remote == nullptr) return Chosen(L"");
  if (!main->m_wpaOverWds)
    return Chosen(main->m_productId == 102 ? ExtendNotAllowedOnWPAT38Main : ExtendNotAllowedOnWPAK47Main);
  return CreateExtendedNetwork(main, remote);
}

void WizardActionSteps::RollBackMaster(CBaseStation* main, const BaseStation* masterInfo) {
  Log(L"Rollback starts. Connecting to master network");
  if (!ConnectAndDetect(main, main->m_networkName, main->m_networkKey, true)) {
    Log(L"Rollback failed: cannot connect to master network.");
    return;
  }
  Log(L"Rollback: Connected to master network.");
  const int32_t status = m_stations.RollbackMasterConfiguration(main, masterInfo);
  Log(L"Rollback: Finished with error code " + Number(status));
}

std::wstring WizardActionSteps::CreateExtendedNetwork(CBaseStation* main, CBaseStation* remote) {
  Log(L"CreateExtendedNetwork was called, main = " + WideText(main->m_networkName) +
      L", remote= " + WideText(remote->m_savedNetworkName) + L" ");
  // A cancelled password prompt leaves the user on the page they pressed
  // Next on, to go Back or try again.
  const std::wstring here = m_engine.CurrentNode();
  BaseStation* masterInfo = nullptr;
  auto writeMaster = [&] { return m_stations.WriteMasterConfiguration(main, remote, &masterInfo); };
  int32_t status = Write(*main, writeMaster);
  const bool masterAnswered = RetryRefusedWrite(main, writeMaster, L"WriteMasterConfiguration failed with ", &status);
  if (!masterAnswered || m_host.RunEnded()) {
    m_stations.FreeMasterInfo(masterInfo);
    return Chosen(here);
  }
  if (status != 0) {
    Log(L"WriteMasterConfiguration failed with " + Number(status));
    m_stations.FreeMasterInfo(masterInfo);
    return Chosen(CannotWriteToVentora);
  }
  // The roll-back reaches the main station by the password it takes now.
  if (!main->m_newPassword.empty()) main->m_accessPassword = main->m_newPassword;

  // From here on the main station carries the extended network's settings:
  // any failure before the remote has its part takes them back, so that
  // no half-built network is left behind. A user who ends the wizard
  // meanwhile is told that it keeps them: nothing more is sent to take
  // them back.
  auto ended = [&] {
    if (!m_host.RunEnded()) return false;
    m_host.TellSettingsKept(*main);
    m_stations.FreeMasterInfo(masterInfo);
    return true;
  };
  Log(L"Starting to wait for master to wake up.");
  m_host.WaitForRestart(main);
  if (ended()) return Chosen(here);
  const bool mainFound = ConnectAndDetect(main, main->m_networkName, main->m_networkKey, true);
  if (ended()) return Chosen(here);
  if (!mainFound) {
    // The main station cannot be reached: nothing can be taken back.
    Log(L"Rollback failed: cannot connect to master network.");
    m_stations.FreeMasterInfo(masterInfo);
    Log(L"cannot connect to main network");
    return Chosen(CannotConnectToNetwork);
  }
  Log(L"master is up.");

  Log(L"connecting to remote network.");
  const bool remoteFound = ConnectAndDetect(remote, CurrentNetworkOf(*remote), u"", true);
  if (ended()) return Chosen(here);
  if (!remoteFound) {
    RollBackMaster(main, masterInfo);
    m_stations.FreeMasterInfo(masterInfo);
    Log(L"cannot connect to remote network");
    return Chosen(CannotConnectToNetwork);
  }

  Log(L"Starting to write to remote");
  auto writeRemote = [&] { return m_stations.WriteRemoteConfiguration(remote, masterInfo); };
  status = Write(*remote, writeRemote);
  const bool answered = RetryRefusedWrite(remote, writeRemote, L"writing to remote failed with ", &status);
  if (ended()) return Chosen(here);
  if (!answered || status != 0) {
    if (answered) Log(L"writing to remote failed with " + Number(status));
    RollBackMaster(main, masterInfo);
    m_stations.FreeMasterInfo(masterInfo);
    return Chosen(answered ? CannotWriteToVentora : here);
  }

  m_stations.FreeMasterInfo(masterInfo);
  Log(L"Starting to wait for master to wake up.");
  m_host.WaitForRestart(main);
  // Ended now, the extended network is built: both stations keep it.
  auto endedBuilt = [&] {
    if (!m_host.RunEnded()) return false;
    m_host.TellSettingsKept(*main);
    m_host.TellSettingsKept(*remote);
    return true;
  };
  if (endedBuilt()) return Chosen(here);
  const bool found = ConnectAndDetect(main, main->m_networkName, main->m_networkKey, true);
  if (endedBuilt()) return Chosen(here);
  return Chosen(found ? Congrats : CannotConnectToNetwork);
}
