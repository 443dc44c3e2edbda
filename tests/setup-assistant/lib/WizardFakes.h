// Stand-ins for the engine's three parties: a station list, the long steps
// and the sheet, each recording what the engine asked of it.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "setup-assistant/lib/WizardEngine.h"

namespace wizardtest {

// Each station added is owned by `list`, so the pointers handed to the engine stay valid for the
// fake's lifetime even as more stations are added.
class FakeStations : public IWizardStations {
 public:
  bool wireless = true;
  // Insertion order is the search order of every lookup below, so the earliest added station wins
  // any tie.
  std::vector<std::unique_ptr<CBaseStation>> list;

  // Only the last MAC byte, the name and the configured flag are set; every other field,
  // m_isBaseStation included, keeps the value CBaseStation gives it.
  CBaseStation* Add(uint8_t lastMacByte, const std::u16string& networkName = u"", bool configured = true) {
    list.push_back(std::make_unique<CBaseStation>());
    CBaseStation* s = list.back().get();
    // FindBaseStationByMAC compares all six bytes, so tests tell stations apart by this byte
    // alone; two stations added with the same last byte resolve to the earlier one.
    s->m_macAddress[5] = lastMacByte;
    s->m_networkName = networkName;
    s->m_configured = configured ? 1 : 0;
    return s;
  }

  bool IsWirelessAvailable() override { return wireless; }
  uint32_t GetUnconfiguredCount() override {
    uint32_t n = 0;
    // Counts only entries with m_isBaseStation set and m_configured zero, the same test
    // GetBaseStations applies when unconfiguredOnly is true.
    for (auto& s : list) n += (s->m_isBaseStation && !s->m_configured) ? 1 : 0;
    return n;
  }
  void GetBaseStations(bool unconfiguredOnly, std::vector<CBaseStation*>* out) override {
    // Cleared first so the result holds just this call's stations; with unconfiguredOnly false
    // every listed station is returned.
    out->clear();
    for (auto& s : list)
      if (!unconfiguredOnly || (s->m_isBaseStation && !s->m_configured)) out->push_back(s.get());
  }
  CBaseStation* FindBaseStationByMAC(const uint8_t mac[6]) override {
    for (auto& s : list)
      if (std::equal(mac, mac + 6, s->m_macAddress)) return s.get();
    return nullptr;
  }
  // Exact comparison, so a search for u"" finds the first station added without a name.
  CBaseStation* FindBaseStationByNetworkName(const std::u16string& name) override {
    for (auto& s : list)
      if (s->m_networkName == name) return s.get();
    return nullptr;
  }
};

// Every step answers what the test put in `answers` under its name (the
// empty node otherwise) and records its call as "Name(arguments)".
class FakeActions : public IWizardActions {
 public:
  // Keyed by method name, not by the recorded call, so one answer serves every call of that step
  // whatever its arguments.
  std::map<std::string, std::wstring> answers;
  // Each entry embeds the node argument, e.g. ProceedFromIntro(L"X") records
  // L"ProceedFromIntro(X)".
  std::vector<std::wstring> calls;
  std::vector<CBaseStation*> stations;  // the station argument of each call

  std::wstring CheckBaseStationFWCurrent(const std::wstring& calling, CBaseStation* s) override {
    return Call("CheckBaseStationFWCurrent", L"CheckBaseStationFWCurrent(" + calling + L")", s);
  }
  std::wstring ProceedFromIntro(const std::wstring& node) override {
    return Call("ProceedFromIntro", L"ProceedFromIntro(" + node + L")", nullptr);
  }
  std::wstring ProceedFromNetworkChoice(const std::wstring& node) override {
    return Call("ProceedFromNetworkChoice", L"ProceedFromNetworkChoice(" + node + L")", nullptr);
  }
  std::wstring ReadSelectedBaseStation(const std::wstring& node) override {
    return Call("ReadSelectedBaseStation", L"ReadSelectedBaseStation(" + node + L")", nullptr);
  }
  std::wstring ExtendFromMainBaseStation(const std::wstring& calling, CBaseStation* main,
                                         CBaseStation* remote) override {
    // This call adds two entries to `stations`, main here and remote through Call, so after it the
    // indexes of `stations` and `calls` no longer line up.
    stations.push_back(main);
    return Call("ExtendFromMainBaseStation", L"ExtendFromMainBaseStation(" + calling + L")", remote);
  }
  std::wstring WriteAndProceed(CBaseStation* s, bool join, const std::wstring& calling,
                               const std::wstring& next) override {
    // WriteAndProceed(s, true, L"A", L"B") is recorded as L"WriteAndProceed(join,A,B)"; false
    // gives "plain," instead.
    return Call("WriteAndProceed",
                L"WriteAndProceed(" + std::wstring(join ? L"join," : L"plain,") + calling + L"," + next + L")", s);
  }
  std::wstring WriteJoinAndProceed(CBaseStation* s) override {
    return Call("WriteJoinAndProceed", L"WriteJoinAndProceed()", s);
  }
  std::wstring ConnectToNetworkToExtend(CBaseStation* s) override {
    return Call("ConnectToNetworkToExtend", L"ConnectToNetworkToExtend()", s);
  }

 private:
  // Records before answering, so a call is logged even when no answer was set and the empty node
  // comes back.
  std::wstring Call(const std::string& name, const std::wstring& call, CBaseStation* s) {
    calls.push_back(call);
    stations.push_back(s);
    auto it = answers.find(name);
    return it == answers.end() ? L"" : it->second;
  }
};

class FakeHost : public IWizardPageHost {
 public:
  // Per-node answers of PageChoice; nodes missing here fall back to anyChoice.
  std::map<std::wstring, bool> choices;
  bool anyChoice = false;  // the answer of pages not in `choices`
  // Returned for any node; ClearStartAgainRequest resets it and leaves startAgainCleared set so a
  // test can see the engine cleared it.
  bool startAgain = false;
  bool startAgainCleared = false;
  // Returned by SelectedStation whatever node asks.
  CBaseStation* selected = nullptr;
  // Every flag set in order; tests read back() for the latest.
  std::vector<uint32_t> buttons;
  std::vector<CBaseStation*> stationChanges;
  std::vector<std::wstring> log;
  // The sheet's pages as the host holds them, by node.
  std::vector<std::wstring> pages;
  // -1 means no page active, as at the start and after the active page is destroyed.
  int active = -1;
  // The ticket of the latest ActivatePage call, compared against the engine's own ticket.
  uint32_t ticket = 0;
  std::vector<std::wstring> destroyed;
  // When set, CreatePage refuses without touching `pages`.
  bool failCreate = false;
  int headerRefreshes = 0;

  bool PageChoice(const std::wstring& node) override {
    auto it = choices.find(node);
    return it != choices.end() ? it->second : anyChoice;
  }
  bool StartAgainRequested(const std::wstring&) override { return startAgain; }
  void ClearStartAgainRequest(const std::wstring&) override {
    startAgain = false;
    startAgainCleared = true;
  }
  CBaseStation* SelectedStation(const std::wstring&) override { return selected; }
  void SetWizardButtons(uint32_t flags) override { buttons.push_back(flags); }
  void StationChanged(CBaseStation* s) override { stationChanges.push_back(s); }
  void LogLine(const std::wstring& line) override { log.push_back(line); }
  bool CreatePage(const std::wstring& node) override {
    if (failCreate) return false;
    pages.push_back(node);
    return true;
  }
  void ActivatePage(size_t index, uint32_t t) override {
    active = static_cast<int>(index);
    ticket = t;
  }
  void DestroyPage(size_t index) override {
    // pages.at throws std::out_of_range for a bad index before anything is recorded or erased.
    destroyed.push_back(pages.at(index));
    pages.erase(pages.begin() + static_cast<long>(index));
    // Resets only when `active` now points past the end, e.g. with three pages and active 2,
    // destroying index 2 leaves active -1.
    if (active >= static_cast<int>(pages.size())) active = -1;
  }
  void RefreshHeader() override { ++headerRefreshes; }
};

}  // namespace wizardtest
