#pragma once
// NetworkPage: the "Network" tab. Whether the base station hands out
// addresses by DHCP, sharing one address by NAT (over one of three private
// networks or a custom one) or handing out a range; the lease, the DHCP
// message and LDAP server; and the default host that receives what NAT
// cannot map elsewhere.
//
// Port mappings only mean something while the station distributes addresses,
// so this tab sets the Port Mapping tab's sync flag whenever its distribution
// box changes.
#include <windows.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConnectionSettings.h"
#include "admin-utility/ui/FilteredEditText.h"

class NetworkPage : public ConfigPage {
 public:
  NetworkPage();

  BOOL OnInitDialog() override;
  BOOL ValidatePage() override;
  BOOL UpdateBaseStationFromPage() override;
  void UpdatePageFromBaseStation() override;
  // The explanation below the fields, for the way addresses are shared.
  virtual void UpdateExplanation();

  // ---- Handlers (public so that tests can drive them as clicks do) ----
  void OnDistributeClick();
  void OnShareClick();
  void OnLeaseUnitChange();
  void OnRangeChange();

  uint32_t RangeBase() const { return m_rangeBase; }
  uint32_t RangeCount() const { return m_rangeCount; }

  static constexpr int kTextLimit = 253;

 private:
  bool Distributing() const;
  bool RangeMode() const;
  // Enabling by the distribution and sharing choices; `portMapping`: also
  // tell the Port Mapping tab.
  void RefreshEnabling(bool portMapping);
  // The lease in seconds as the page shows it; false when the text is no
  // whole number.
  bool LeaseSeconds(uint32_t* seconds) const;
  // The lease's number and unit are as the page was filled.
  bool LeaseUntouched() const;
  // The page was filled sharing a range of addresses (no NAT).
  bool LoadedSharingRange() const;
  // What the station has on this tab, as the page was last filled from
  // it (the window opened, a profile chosen, a revert, an import) rather
  // than refilled with the user's own edits: the checks leave alone only
  // what still equals it.
  struct StationHas {
    bool known = false;
    uint8_t raDS = 0, raNA = 0;
    uint32_t laIP = 0, dhBg = 0, dhEn = 0, dhLe = 0, nDMZ = 0;
  };
  StationHas m_stationHas;
  // The range as it would be stored, when the user changed it; a fault is
  // said and the keyboard put on its field.
  bool RangeAcceptable(const BaseStation& stored);

  // What decides the addresses the page stores. While it is as the page
  // was filled, the record's own addresses are kept: a new configuration
  // whose addresses were never set is not given some by being looked at.
  struct Addressing {
    bool distribute, nat;
    int row;
    uint32_t base, count, begin, end;
    bool operator==(const Addressing& o) const {
      return distribute == o.distribute && nat == o.nat && row == o.row && base == o.base && count == o.count &&
             begin == o.begin && end == o.end;
    }
  };
  Addressing CurrentAddressing() const;
  Addressing m_loadedAddressing;

  // A range handed out without NAT is usually the provider's block: sharing
  // one address over its network would put NAT on public addresses, which
  // the range list can never choose. Switching to sharing one address from
  // such a range takes the default network instead, shown at once; switching
  // back brings the range's own choice back. A station that already shares
  // one address keeps its network, whatever it is.
  // Every control that shows the network follows: the range fields (dimmed
  // while one address is shared) and the Default Host line's prefix.
  void FollowSharingChoice();
  struct RangeChoice {
    int row;
    uint32_t base, count;
    uint32_t begin, end;     // the range fields
    std::wstring hostPrefix;
  };
  bool m_rangeSetAside;
  RangeChoice m_setAsideRange;
  uint32_t m_loadedAddresses[4];  // laIP, laSM, dhBg, dhEn

  uint32_t m_rangeBase;
  uint32_t m_rangeCount;
  int m_rangeRow;
  int m_leaseUnit;
  // The lease as loaded: a stored lease that is no whole number of the unit
  // it shows in is kept while the user leaves the lease alone.
  uint32_t m_loadedLease;
  std::wstring m_loadedLeaseText;
  int m_loadedLeaseUnit;
  bool m_filling;
  FilteredEditText m_message;
  FilteredEditText m_ldap;
  std::string m_loadedMessage;
  std::wstring m_loadedMessageShown;
  std::string m_loadedLdap;
  std::wstring m_loadedLdapShown;
  // Values that follow from the distribution choices and the default host
  // row, kept while those are as filled: "raWB" (the bridge that goes with
  // no distribution), "raNA" of a station that does not distribute, and
  // "nDMZ" (a host outside the network, or one the station cannot show).
  KeptChoice<uint8_t, std::pair<int, int>> m_bridge, m_nat;
  using HostShown = std::tuple<int, int, std::wstring, uint32_t>;  // distribute, default host, byte, network
  HostShown DefaultHostShown() const;
  KeptChoice<uint32_t, HostShown> m_defaultHost;
};
