// The steps most runs share: the welcome pages once discovery lists the
// stations a run needs, a station picked from a list and read, then a
// network name and security of the user's own, the password and the write.
#pragma once

#include "FlowSupport.h"

#include <initializer_list>

#include "resources/setup-assistant/resource.h"
#include "setup-assistant/lib/UiNodes.h"

namespace flowtest {

const wchar_t kNewStationMacText[] = L"00:16:CB:0A:0B:0C";
const wchar_t kHomeStationMacText[] = L"00:16:CB:00:00:B1";

class NewStationSteps : public FlowTest {
 protected:
  // Welcome, then the welcome-back page once discovery lists every station
  // of `macs`.
  void ToWelcomeBack(std::initializer_list<const uint8_t*> macs = {managertest::kNewStationMac}) {
    ASSERT_TRUE(WaitForPage(uinode::WelcomeScreen));
    // A press that reaches the sheet while it is still starting up can be
    // lost under load; a user would press again, and so does this.
    for (int attempt = 0; attempt < 3 && CurrentNode() == uinode::WelcomeScreen; ++attempt) {
      Next(false);
      for (int i = 0; i < 100 && CurrentNode() == uinode::WelcomeScreen; ++i) Sleep(50);
    }
    ASSERT_TRUE(WaitForPage(uinode::WelcomeBack));
    for (const uint8_t* mac : macs) {
      CBaseStation* found = nullptr;
      for (int i = 0; i < 200 && found == nullptr; ++i) {
        OnUi([&] {
          SheetObject().GetStationManager()->RefreshBaseStations();
          found = SheetObject().GetStationManager()->FindBaseStationByMAC(mac);
        });
        if (found == nullptr) Sleep(100);
      }
      ASSERT_NE(found, nullptr) << "discovery never listed the station";
    }
  }

  // Welcome, then "set up a new base station" (the page's own choice).
  void ThroughTheWelcome(std::initializer_list<const uint8_t*> macs = {managertest::kNewStationMac}) {
    ToWelcomeBack(macs);
    if (HasFatalFailure()) return;
    EXPECT_EQ(IsDlgButtonChecked(Page(), IDC_CHOICE_NEW_STATION), BST_CHECKED);
    Next();
  }

  // "Change settings on an existing base station" on the welcome-back page.
  void ChangeSettingsOnAnExistingStation() {
    OnUi([&] {
      CheckRadioButton(Page(), IDC_CHOICE_NEW_STATION, IDC_CHOICE_EXISTING_STATION, IDC_CHOICE_EXISTING_STATION);
    });
    Next();
  }

  // That choice, then the station of `macText` chosen in the list of all
  // stations.
  void ChooseExistingStation(const wchar_t* macText) {
    ChangeSettingsOnAnExistingStation();
    ASSERT_TRUE(WaitForPage(uinode::AskWhichVentoraBaseStation));
    ASSERT_TRUE(SelectRow(IDC_SB_LIST, macText));
  }

  // The new station picked from the list of stations found.
  void PickFromTheList() {
    ASSERT_TRUE(WaitForPage(uinode::AskWhichUnconfVentoraBaseStation, 60000));
    ASSERT_TRUE(SelectRow(IDC_SB_LIST, kNewStationMacText));
    Next();
  }

  // The station's name and a WPA2 network (or the security of `kind`, with
  // `password`).
  void ThroughNameAndSecurity(UINT kind = IDC_SEC_WPA, const wchar_t* password = L"keep the light on") {
    ASSERT_TRUE(WaitForPage(uinode::NetworkNameSetup, 60000));
    Type(IDC_NN_NETWORK_NAME, L"Lighthouse");
    Type(IDC_NN_BASE_NAME, L"Lamp Room");
    Next();
    ASSERT_TRUE(WaitForPage(uinode::WirelessSecuritySetup));
    Click(kind);
    Type(IDC_SEC_PASSWORD, password);
    Type(IDC_SEC_VERIFY, password);
    Next();
  }

  // A new base-station password, then the summary and the write, which
  // ends on the page of `last`.
  void ThroughPasswordToTheWrite(const std::wstring& last) {
    ASSERT_TRUE(WaitForPage(uinode::BasePWSetup));
    Type(IDC_BPW_PASSWORD, L"open sesame");
    Type(IDC_BPW_VERIFY, L"open sesame");
    Next();
    ASSERT_TRUE(WaitForPage(uinode::ConfirmEntireConfig));
    Next();
    ASSERT_TRUE(WaitForPage(last, 120000));
  }

  // The same, and Finish.
  void ThroughPasswordAndWrite(const std::wstring& last = uinode::Congrats) {
    ThroughPasswordToTheWrite(last);
    if (HasFatalFailure()) return;
    Finish();
  }

  std::wstring CurrentNode() {
    std::wstring node;
    OnUi([&] { node = SheetObject().GetCurrentNode(); });
    return node;
  }

  // Next's state on the shown page.
  bool NextEnabled() {
    // Pages decide their buttons by a posted message: let it arrive.
    Sleep(100);
    return IsWindowEnabled(GetDlgItem(Sheet(), ID_WIZNEXT)) != FALSE;
  }
};

inline std::vector<uint8_t> Be32(uint32_t a) {
  return {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
}

}  // namespace flowtest
