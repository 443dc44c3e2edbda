// Stand-ins for the long steps' two parties: a station manager whose every
// operation the test scripts and records, and a sheet whose user answers as
// the test says. Each records what it was asked, in order.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "setup-assistant/lib/WizardSteps.h"

namespace steptest {

inline std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class FakeStepStations : public IStepStations {
 public:
  // --- the list
  std::vector<std::unique_ptr<CBaseStation>> list;
  bool wireless = true;

  // A compact-model station of the list, found by discovery over the wire
  // unless the test says otherwise.
  CBaseStation* Add(uint8_t lastMac, const char16_t* name, const char16_t* network = u"") {
    list.push_back(std::make_unique<CBaseStation>());
    CBaseStation* s = list.back().get();
    s->m_macAddress[5] = lastMac;
    s->m_name = name;
    s->m_networkName = network;
    s->m_networkToJoin = network;
    s->m_productId = 102;
    s->m_canJoin = s->m_canExtend = s->m_canIdentify = 1;
    s->m_foundByDiscovery = 1;
    s->m_firmwareNewEnough = 1;
    s->m_wpaOverWds = 1;
    return s;
  }

  // --- scripts
  int32_t prepareStatus = 0;
  // ConnectTo's answers per network, in order; afterwards true.
  std::map<std::u16string, std::deque<bool>> connectAnswers;
  // What a detection finds: the target's configuration is known again
  // unless this is false.
  bool detectionFindsTarget = true;
  // GetBaseStationsOnNetwork's answer (null: every listed station).
  std::vector<CBaseStation*>* onNetwork = nullptr;
  // Read: the password that opens each station (by name); any other gives
  // -16. unreachable: every read of that station gives this status.
  std::map<std::u16string, std::u16string> passwords;
  std::map<std::u16string, int32_t> readStatus;
  // A read with this password gives this status, whatever the station.
  std::map<std::u16string, int32_t> passwordStatus;
  int32_t writeStatus = 0, masterStatus = 0, remoteStatus = 0, rollbackStatus = 0, uploadStatus = 0;
  // Write: when not empty, the password the station takes a write with;
  // any other gives -16. Likewise for the extended network's two writes.
  std::u16string writePassword, masterPassword, remotePassword;

  // --- records
  std::vector<std::string> calls;   // one line per call, in order
  std::vector<std::u16string> reads;  // the password of each read
  std::vector<std::u16string> writes;  // what each write was sent with (see Sent)
  // The password each extended-network write and roll-back was sent with
  // and, for a write, the new one it carried (see Sent).
  std::vector<std::u16string> masterWrites, remoteWrites, rollbacks;
  int liveMasterInfos = 0;
  int32_t lastStatus = 0;

  // The user ends the wizard during the first call that begins with
  // `endDuring`, as a close answered Yes arrives while it waits: `ended` is
  // the host's flag.
  std::string endDuring;
  bool* ended = nullptr;
  void Record(const std::string& call) {
    calls.push_back(call);
    if (ended != nullptr && !endDuring.empty() && call.compare(0, endDuring.size(), endDuring) == 0) *ended = true;
  }

  bool IsWirelessAvailable() override { return wireless; }
  uint32_t GetUnconfiguredCount() override { return 0; }
  void GetBaseStations(bool, std::vector<CBaseStation*>* out) override {
    out->clear();
    for (auto& s : list) out->push_back(s.get());
  }
  CBaseStation* FindBaseStationByMAC(const uint8_t mac[6]) override {
    for (auto& s : list)
      if (std::memcmp(mac, s->m_macAddress, 6) == 0) return s.get();
    return nullptr;
  }
  CBaseStation* FindBaseStationByNetworkName(const std::u16string& name) override {
    for (auto& s : list)
      if (s->m_networkName == name) return s.get();
    return nullptr;
  }

  int32_t GetLastStatus() override { return lastStatus; }
  int32_t PrepareWirelessProfile(CBaseStation* s) override {
    Record("Prepare " + Narrow(s->m_name));
    return prepareStatus;
  }
  bool ConnectTo(bool wirelessJoin, const std::u16string& network, const std::u16string& key, bool skip,
                 bool showProgress) override {
    Record(std::string("ConnectTo ") + (wirelessJoin ? "wireless " : "wired ") + Narrow(network) +
                    (key.empty() ? "" : " key " + Narrow(key)) + (skip ? " skip" : "") +
                    (showProgress ? "" : " quietly"));
    auto it = connectAnswers.find(network);
    if (it == connectAnswers.end() || it->second.empty()) return true;
    const bool answer = it->second.front();
    it->second.pop_front();
    return answer;
  }
  bool DetectBaseStations(bool showProgress, CBaseStation* target) override {
    Record("Detect " + (target ? Narrow(target->m_name) : std::string("any")) +
                    (showProgress ? "" : " quietly"));
    if (target && detectionFindsTarget) target->m_configurationKnown = 1;
    return true;
  }
  void GetBaseStationsOnNetwork(const std::u16string& network, std::vector<CBaseStation*>* out, bool) override {
    Record("OnNetwork " + Narrow(network));
    if (onNetwork) *out = *onNetwork;
    else GetBaseStations(false, out);
  }
  int32_t ReadBaseStation(CBaseStation* s) override {
    reads.push_back(s->m_accessPassword);
    auto unreachable = readStatus.find(s->m_name);
    if (unreachable != readStatus.end()) return lastStatus = unreachable->second;
    auto forced = passwordStatus.find(s->m_accessPassword);
    if (forced != passwordStatus.end()) return lastStatus = forced->second;
    auto it = passwords.find(s->m_name);
    lastStatus = (it != passwords.end() && it->second == s->m_accessPassword) ? 0 : -16;
    if (lastStatus == 0) s->m_networkToJoin = s->m_networkName;
    return lastStatus;
  }
  int32_t WriteConfiguration(bool join, CBaseStation* s) override {
    Record(std::string(join ? "WriteJoin " : "Write ") + Narrow(s->m_name) + " as " +
                    Narrow(s->m_networkName));
    writes.push_back(Sent(*s));
    if (!writePassword.empty() && s->m_accessPassword != writePassword) return lastStatus = -16;
    return lastStatus = writeStatus;
  }
  int32_t WriteMasterConfiguration(CBaseStation* master, const CBaseStation* remote, BaseStation** info) override {
    Record("WriteMaster " + Narrow(master->m_name) + " for " + Narrow(remote->m_name));
    masterWrites.push_back(Sent(*master));
    *info = nullptr;
    if (!masterPassword.empty() && master->m_accessPassword != masterPassword) return lastStatus = -16;
    if (masterStatus) return lastStatus = masterStatus;
    *info = new BaseStation;
    ++liveMasterInfos;
    return lastStatus = 0;
  }
  int32_t WriteRemoteConfiguration(CBaseStation* remote, const BaseStation* info) override {
    Record(std::string("WriteRemote ") + Narrow(remote->m_name) + (info ? "" : " without the master"));
    remoteWrites.push_back(Sent(*remote));
    if (!remotePassword.empty() && remote->m_accessPassword != remotePassword) return lastStatus = -16;
    return lastStatus = remoteStatus;
  }
  int32_t RollbackMasterConfiguration(CBaseStation* master, const BaseStation* info) override {
    Record(std::string("Rollback ") + Narrow(master->m_name) + (info ? "" : " without the master"));
    rollbacks.push_back(master->m_accessPassword);
    return rollbackStatus;
  }
  void FreeMasterInfo(BaseStation* info) override {
    if (info) {
      --liveMasterInfos;
      delete info;
    }
  }
  // "opened with > new one it carries", or the first alone when it carries
  // none.
  static std::u16string Sent(const CBaseStation& s) {
    if (s.m_newPassword.empty() || s.m_newPassword == s.m_accessPassword) return s.m_accessPassword;
    return s.m_accessPassword + u" > " + s.m_newPassword;
  }
  int32_t UploadDefaultFirmware(CBaseStation* s) override {
    Record("Upload " + Narrow(s->m_name));
    return uploadStatus;
  }
  int32_t SetStationNetworkProfile(CBaseStation* s) override {
    Record("Profile " + Narrow(s->m_networkName));
    return 0;
  }
  int32_t SetProfileForNewNetworkName(CBaseStation* s) override {
    Record("NewNameProfile " + Narrow(s->m_networkName));
    return 0;
  }
};

class FakeStepHost : public IStepHost {
 public:
  std::map<std::wstring, CBaseStation*> selected;
  bool rescan = false;
  std::u16string stored;
  std::deque<std::u16string> typed;  // the password dialog's answers; none left: Cancel
  std::deque<bool> tryAgain;          // answers to "try again?"; none left: No
  bool installFirmware = true;

  std::vector<std::pair<const CBaseStation*, std::u16string>> remembered;
  int prompts = 0;
  std::vector<std::u16string> promptedFor;  // the station each prompt named
  int tryAgainQuestions = 0;
  int firmwareQuestions = 0;
  std::vector<const CBaseStation*> restarts;
  std::vector<std::wstring> log;

  CBaseStation* SelectedStation(const std::wstring& node) override {
    auto it = selected.find(node);
    return it == selected.end() ? nullptr : it->second;
  }
  bool RescanRequested(const std::wstring&) override { return rescan; }
  bool GetStoredPassword(const CBaseStation*, std::u16string* password) override {
    if (stored.empty()) return false;
    *password = stored;
    return true;
  }
  bool RememberPassword(const CBaseStation* s, const std::u16string& password) override {
    remembered.emplace_back(s, password);
    return true;
  }
  bool AskBaseStationPassword(const CBaseStation& s, std::u16string* password) override {
    ++prompts;
    promptedFor.push_back(s.m_name);
    if (typed.empty()) return false;
    *password = typed.front();
    typed.pop_front();
    return true;
  }
  bool AskTryPasswordAgain() override {
    ++tryAgainQuestions;
    if (tryAgain.empty()) return false;
    const bool answer = tryAgain.front();
    tryAgain.pop_front();
    return answer;
  }
  bool AskInstallFirmware(const CBaseStation&) override {
    ++firmwareQuestions;
    return installFirmware;
  }
  void WaitForRestart(CBaseStation* s) override { restarts.push_back(s); }
  void LogLine(const std::wstring& line) override { log.push_back(line); }
  // The user has ended the wizard (a test may set it from a fake station
  // operation, as the user's close arrives during its wait).
  bool ended = false;
  bool RunEnded() override { return ended; }
  // What the user was told, in order: "write <name> <status>" for a write
  // the end came during, "kept <name>" for a station that keeps its new
  // settings.
  std::vector<std::string> told;
  void TellWriteEnded(const CBaseStation& s, int32_t status) override {
    told.push_back("write " + Narrow(s.m_name) + " " + std::to_string(status));
  }
  void TellSettingsKept(const CBaseStation& s) override { told.push_back("kept " + Narrow(s.m_name)); }

  bool Logged(const std::wstring& line) const {
    for (const std::wstring& l : log)
      if (l == line) return true;
    return false;
  }
};

}  // namespace steptest
