#pragma once
// The pages that ask one question with two answers:
//   CCreateJoinNetworkPage  create a new network, or join (or extend) one;
//   CJoinExtendNetworkPage  join a network as a client, or extend it;
//   CGenericTwoRadioPage    a compact station behind a home router, or on a
//                           modem (the transition rules store its choice).
// Each answers the rules' GetChoice with 1 for its first option.
#include <cstdint>
#include <string>

#include "setup-assistant/app/ConfigPage.h"

class CCreateJoinNetworkPage : public CConfigPage {
 public:
  explicit CCreateJoinNetworkPage(const std::wstring& node);

  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  BOOL GetChoice() const override { return m_choice != 0; }

 private:
  void ShowChoice();
  uint32_t m_choice;
};

class CJoinExtendNetworkPage : public CConfigPage {
 public:
  explicit CJoinExtendNetworkPage(const std::wstring& node);

  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL UpdateBaseStationFromPage() override;
  BOOL GetChoice() const override { return m_choice != 0; }

 private:
  void ShowChoice();
  uint32_t m_choice;
};

class CGenericTwoRadioPage : public CConfigPage {
 public:
  explicit CGenericTwoRadioPage(const std::wstring& node);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL UpdatePageFromBaseStation() override;
  BOOL GetChoice() const override { return m_choice != 0; }

 private:
  void ShowChoice();
  uint32_t m_choice;
};
