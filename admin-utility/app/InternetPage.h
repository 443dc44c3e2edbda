#pragma once
// InternetPage: the "Internet" tab. Its "Connect using:" list chooses one of
// nine sub-pages (InternetSubPages.h) that live in a sheet of the page's
// own, without tabs; only the chosen sub-page is validated and saved, every
// sub-page is filled. The list offers the kinds the station can use (no
// dial-up without a modem, WDS only with the capability, only "Wireless
// Network" for a wireless client).
//
// Choosing the WDS kind or leaving it keeps the WDS tab in step; choosing a
// modem, PPPoE or America Online kind turns on "Distribute IP addresses" on
// the Network tab, which such connections need.
#include <windows.h>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/app/InternetSubPages.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "framework/PropertySheet.h"


class InternetPage : public ConfigPage {
 public:
  InternetPage();
  ~InternetPage() override;

  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  // Hands the record to every sub-page as well.
  void SetBaseStation(BaseStation* record) override;
  // Selects the list entry of the sub-page that became active.
  void OnSubPageActivated(int index) override;

  // The sub-page of the selected list entry, or -1.
  virtual int GetSelectedSubPage();
  // Fills the list with the kinds the record's station offers.
  virtual void FillConnectionList();

  // The list's selection changed (also run after filling).
  void OnConnectionChange();

  ConfigPage* SubPage(int index);
  CPropertySheet& SubSheet() { return m_sheet; }
  // The build offers the America Online kinds.
  bool IsUSBuild() const { return m_us; }
  // The kind that saves is the one the record was on when the page was
  // filled: the sub-page hands back what marks the kind (waIn, waCV, moMF,
  // peAO, an account of its own) as the record has it.
  bool IsKindAsFilled();

 private:
  // The sub-page that saves: the selected one, else (the record names a kind
  // the list does not offer) the one the record is on, which the page shows.
  int SavingSubPage();
  void TurnOnAddressDistribution();

  CPropertySheet m_sheet;
  EthernetPage m_ethernet;
  ModemPage m_modemV90;
  ModemPage m_modemV34;
  PPPoEPage m_pppoe;
  AOLPage m_aolV90;
  AOLPage m_aolV34;
  AOLviaPPPoEPage m_aolDsl;
  WDSInternetPage m_wds;
  WirelessInternetPage m_wireless;
  bool m_initialised;
  int m_listToPage[kInternetSubPageCount];
  int m_pageToList[kInternetSubPageCount];
  bool m_us;
  int m_recordSubPage;  // the kind the record was on when the page was filled
  bool m_filling;
};
