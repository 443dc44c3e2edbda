// The Network, Port Mapping and Access Control tabs against crafted records,
// with no station: what their controls store, what they refuse (with the
// record untouched), that filling and saving them untouched changes nothing,
// and their list files read from files written by hand and written to places
// that cannot take them. A driver thread plays the user in the modal dialogs
// while the test's thread pumps.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "tests/support/KeyboardConventions.h"
#include "admin-utility/app/AccessControlPage.h"
#include "admin-utility/app/GatherwellPortMappingDialog.h"
#include "admin-utility/app/NetworkPage.h"
#include "admin-utility/app/PortMappingPage.h"
#include "admin-utility/lib/ListFiles.h"
#include "tests/support/TextFit.h"

using namespace configtest;

namespace {

class NetworkPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareProcess(); }
};

constexpr uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

// The simulated station's kind of record, sharing 10.0.1.x by NAT.
BaseStation Record() {
  BaseStation r = StationRecord();
  r.raDS = 1;
  r.raNA = 1;
  r.raWB = 0;
  r.laIP = Address(10, 0, 1, 1);
  r.laSM = Address(255, 255, 255, 0);
  r.dhBg = Address(10, 0, 1, 2);
  r.dhEn = Address(10, 0, 1, 200);
  r.dhLe = 14400;
  r.dhMg = "Welcome";
  return r;
}

MacListEntry Access(uint8_t last, const char* text) {
  MacListEntry e{};
  const uint8_t mac[6] = {0x00, 0x0A, 0x95, 0x01, 0x02, last};
  std::memcpy(e.mac, mac, 6);
  std::strncpy(e.text, text, sizeof e.text - 1);
  return e;
}

PortMappingPage* Ports(ConfigWindow& w) { return dynamic_cast<PortMappingPage*>(w.Page(kConfigPagePortMapping)); }
AccessControlPage* Acl(ConfigWindow& w) { return dynamic_cast<AccessControlPage*>(w.Page(kConfigPageAccessControl)); }

bool IsEnabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
void SelectRow(HWND page, int listId, int row) {
  CListCtrl(GetDlgItem(page, listId)).SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  PumpPending();
}

void ClearSelection(HWND page, int listId) {
  CListCtrl(GetDlgItem(page, listId)).SetItemState(-1, 0, LVIS_SELECTED);
  PumpPending();
}

// What the Network tab says of a range or a lease it refuses.
const wchar_t kRangeReversed[] =
    L"The beginning address of the range comes after its ending address. Enter a beginning address that is not "
    L"after the ending address and try again.";
const wchar_t kLeaseTooShort[] =
    L"The DHCP lease time cannot be less than 10 minutes. Check your configuration and try again.";

// A refusal: one message, the page active, the focus on `focus` (or in it:
// an address control passes it to its first part), the record as it was.
void ExpectRefusal(ConfigWindow& w, ConfigPageSlot tab, const std::wstring& message, int focus) {
  const BaseStation before = w->Edited();
  BOOL valid = TRUE;
  EXPECT_EQ(MessagesOf([&] { valid = w.Page(tab)->ValidatePage(); }, IDOK), (std::vector<std::wstring>{message}));
  EXPECT_FALSE(valid);
  EXPECT_EQ(w->Sheet().GetActivePage(), w.Page(tab));
  HWND focused = GetFocus();
  if (focused != w.Item(tab, focus) && IsChild(w.Item(tab, focus), focused)) focused = w.Item(tab, focus);
  EXPECT_EQ(focused, w.Item(tab, focus));
  EXPECT_EQ(w->Edited().CompareSettings(before, nullptr), kNoErr);
}

// ---- Files ----
std::wstring TempFolder() {
  wchar_t path[MAX_PATH];
  GetTempPathW(MAX_PATH, path);
  return path;
}
std::wstring WriteTemp(const wchar_t* name, const std::string& bytes) {
  const std::wstring path = TempFolder() + name;
  std::ofstream out(path.c_str(), std::ios::binary);
  out << bytes;
  return path;
}
std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// A folder the test's script prepared (a full or a read-only file system),
// in Windows form; empty when the test runs without it.
std::wstring PreparedFolder(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != 0 ? fw::Utf8ToWide(value) : std::wstring();
}

// ===========================================================================
// The Network page

struct NetworkCase {
  const char* name;
  std::function<void(BaseStation&)> setup;
  std::function<void(HWND page, ConfigWindow& w)> act;
  std::function<void(const BaseStation&)> check;
};

TEST_F(NetworkPages, NetworkPageStoresItsControls) {
  const NetworkCase cases[] = {
      {"sharing a range", nullptr,
       [](HWND page, ConfigWindow&) {
         ShareRange(page, Address(10, 0, 1, 50), Address(10, 0, 1, 90));
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.raDS, 1);
         EXPECT_EQ(r.raNA, 0);
         EXPECT_EQ(r.dhBg, Address(10, 0, 1, 50));
         EXPECT_EQ(r.dhEn, Address(10, 0, 1, 90));
         EXPECT_EQ(r.laIP, Address(10, 0, 1, 1));
         EXPECT_EQ(r.nDMZ, 0u);
       }},
      {"not distributing stores the fixed addressing",
       [](BaseStation& r) {
         r.dhBg = Address(192, 168, 1, 2);
         r.dhEn = Address(192, 168, 1, 200);
         r.nDMZ = Address(192, 168, 1, 220);
       },
       [](HWND page, ConfigWindow&) { ClickCheck(page, IDC_NET_DISTRIBUTE, false); },
       [](const BaseStation& r) {
         EXPECT_EQ(r.raDS, 0);
         EXPECT_EQ(r.raWB, 1);
         EXPECT_EQ(r.raNA, 0);
         EXPECT_EQ(r.laIP, Address(10, 0, 1, 1));
         EXPECT_EQ(r.laSM, Address(255, 255, 255, 0));
         EXPECT_EQ(r.dhBg, Address(10, 0, 1, 2));
         EXPECT_EQ(r.dhEn, Address(10, 0, 1, 200));
         EXPECT_EQ(r.nDMZ, 0u);
       }},
      {"the 172.16 range", nullptr,
       [](HWND page, ConfigWindow&) { ChooseRow(page, IDC_NET_RANGE_LIST, 1); },
       [](const BaseStation& r) {
         EXPECT_EQ(r.laIP, Address(172, 16, 1, 1));
         EXPECT_EQ(r.dhBg, Address(172, 16, 1, 2));
         EXPECT_EQ(r.dhEn, Address(172, 16, 1, 200));
       }},
      {"a lease of 3 days", nullptr,
       [](HWND page, ConfigWindow&) {
         ChooseRow(page, IDC_NET_LEASE_UNIT, 3);
         TypeText(page, IDC_NET_LEASE, L"3");
       },
       [](const BaseStation& r) { EXPECT_EQ(r.dhLe, 3u * 86400); }},
      {"a default host", nullptr,
       [](HWND page, ConfigWindow&) {
         ClickCheck(page, IDC_NET_DEFAULT_HOST, true);
         TypeText(page, IDC_NET_HOST_BYTE, L"220");
       },
       [](const BaseStation& r) { EXPECT_EQ(r.nDMZ, Address(10, 0, 1, 220)); }},
      {"DHCP message and LDAP server", [](BaseStation& r) { r.AddCapability(FourCC("dh95")); },
       [](HWND page, ConfigWindow&) {
         EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_NET_LDAP)));
         TypeText(page, IDC_NET_MESSAGE, L"Gr\u00fc\u00dfe");
         TypeText(page, IDC_NET_LDAP, L"ldap.example.net");
       },
       [](const BaseStation& r) {
         EXPECT_EQ(r.dhMg, "Gr\xC3\xBC\xC3\x9F" "e");
         EXPECT_EQ(r.dh95, "ldap.example.net");
       }},
  };
  for (const NetworkCase& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    if (c.setup) c.setup(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    w->Sheet().SetActivePage(w.Page(kConfigPageNetwork));
    PumpPending();
    c.act(w.PageWindow(kConfigPageNetwork), w);
    EXPECT_TRUE(w->ValidatePages());
    c.check(w->Edited());
  }
}

TEST_F(NetworkPages, NetworkPageShowsLeasesAndRangesInTheirUnitsAndRows) {
  struct Case {
    uint32_t lease;
    std::wstring number;
    int unit;
    int switchTo;
    std::wstring switched;
  } cases[] = {
      {172800, L"2", 3, 1, L"2880"},  // 2 days in minutes
      {30, L"30", 0, 3, L"1"},        // 30 seconds is less than a day: 1
      {119, L"119", 0, 0, L"119"},
      {120, L"2", 1, 2, L"1"},
      {100000, L"27", 2, 2, L"27"},   // not whole hours: shown cut, kept when untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lease);
    BaseStation record = Record();
    record.dhLe = c.lease;
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageNetwork);
    EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_LEASE), c.number);
    EXPECT_EQ(w.Selection(kConfigPageNetwork, IDC_NET_LEASE_UNIT), c.unit);
    EXPECT_TRUE(SavedChanges(w).empty());
    ChooseRow(page, IDC_NET_LEASE_UNIT, c.switchTo);
    EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_LEASE), c.switched);
  }

  // A range that is no fixed network opens as "Custom...".
  BaseStation record = Record();
  record.dhBg = Address(172, 16, 1, 2);
  record.dhEn = Address(172, 16, 1, 150);
  record.laIP = Address(172, 16, 1, 1);
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  EXPECT_EQ(w.Selection(kConfigPageNetwork, IDC_NET_RANGE_LIST), 3);
  EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_HOST_PREFIX), L"172.16.1.");
  EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_HOST_BYTE), L"253");
  EXPECT_TRUE(SavedChanges(w).empty());
}

TEST_F(NetworkPages, NetworkPageRefusesShortLeasesLettersAndADefaultHostInTheRange) {
  struct Case {
    const char* name;
    int unit;
    std::wstring lease;
    std::wstring host;  // empty: no default host
    std::wstring message;
    int focus;
  } cases[] = {
      {"9 minutes", 1, L"9", L"", kLeaseTooShort, IDC_NET_LEASE},
      {"a letter", 2, L"4h", L"", Res(IDS_LEASE_NOT_NUMBER), IDC_NET_LEASE},
      {"empty", 2, L"", L"", Res(IDS_LEASE_NOT_NUMBER), IDC_NET_LEASE},
      {"default host inside the range", 2, L"4", L"200",
       L"The Default Host address must be in the range of 10.0.1.201 to 10.0.1.254. Check your configuration and "
       L"try again.",
       IDC_NET_HOST_BYTE},
      {"default host 255", 2, L"4", L"255",
       L"The Default Host address must be in the range of 10.0.1.201 to 10.0.1.254. Check your configuration and "
       L"try again.",
       IDC_NET_HOST_BYTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = Record();
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageNetwork);
    w->Sheet().SetActivePage(w.Page(kConfigPageSummary));
    ChooseRow(page, IDC_NET_LEASE_UNIT, c.unit);
    TypeText(page, IDC_NET_LEASE, c.lease);
    if (!c.host.empty()) {
      ClickCheck(page, IDC_NET_DEFAULT_HOST, true);
      TypeText(page, IDC_NET_HOST_BYTE, c.host);
    }
    ExpectRefusal(w, kConfigPageNetwork, c.message, c.focus);
  }
  // 10 minutes, and default hosts 201 and 254, pass.
  for (const wchar_t* host : {L"201", L"254"}) {
    BaseStation record = Record();
    ConfigWindow w(&record);
    HWND page = w.PageWindow(kConfigPageNetwork);
    ChooseRow(page, IDC_NET_LEASE_UNIT, 1);
    TypeText(page, IDC_NET_LEASE, L"10");
    ClickCheck(page, IDC_NET_DEFAULT_HOST, true);
    TypeText(page, IDC_NET_HOST_BYTE, host);
    EXPECT_TRUE(w.Page(kConfigPageNetwork)->ValidatePage()) << fw::WideToUtf8(host);
  }
}

// A station with a static Ethernet connection, which sharing a range needs.
BaseStation StaticRecord() {
  BaseStation r = Record();
  r.waIn = 16;
  r.waCV = 0x400;
  return r;
}

// A station sharing one address by NAT over `network`, handing out its
// hosts 2 to `last`.
BaseStation SharingOneAddressOver(uint32_t network, uint32_t last = 200) {
  BaseStation r = StaticRecord();
  r.laIP = network + 1;
  r.dhBg = network + 2;
  r.dhEn = network + last;
  return r;
}

// A station sharing a range of addresses without NAT, as such stations are
// stored: the provider's block beside the station's own 10.0.1.1.
BaseStation SharingProvidersBlock() {
  BaseStation r = StaticRecord();
  r.raNA = 0;
  r.dhBg = Address(17, 203, 4, 10);
  r.dhEn = Address(17, 203, 4, 50);
  return r;
}

// A range shared by DHCP alone is usually the provider's block, on no
// network of the station's: it is written as typed, and switching to it
// gives the station the usual LAN address. Only a range no station can
// serve is refused, each fault at its field.
TEST_F(NetworkPages, ASharedRangeIsWrittenAsTypedOnAnyNetwork) {
  // A station sharing 172.16.1.x by NAT switched to the provider's block.
  BaseStation nat = SharingOneAddressOver(Address(172, 16, 1, 0));
  {
    ConfigWindow w(&nat);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageNetwork);
    ShareRange(page, Address(17, 203, 4, 10), Address(17, 203, 4, 50));
    EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w->ValidatePages()); }, IDOK), std::vector<std::wstring>{});
    const BaseStation& r = w->Edited();
    EXPECT_EQ(r.raNA, 0);
    EXPECT_EQ(r.laIP, Address(10, 0, 1, 1));
    EXPECT_EQ(r.laSM, Address(255, 255, 255, 0));
    EXPECT_EQ(r.dhBg, Address(17, 203, 4, 10));
    EXPECT_EQ(r.dhEn, Address(17, 203, 4, 50));
  }

  // A station that shares a range already keeps its own LAN address when
  // the range changes.
  BaseStation own = SharingProvidersBlock();
  own.laIP = Address(17, 203, 4, 1);
  own.laSM = Address(255, 255, 255, 192);
  {
    ConfigWindow w(&own);
    ASSERT_TRUE(w.Alive());
    SetAddress(w.PageWindow(kConfigPageNetwork), IDC_NET_RANGE_END, Address(17, 203, 4, 60));
    EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w->ValidatePages()); }, IDOK), std::vector<std::wstring>{});
    EXPECT_EQ(w->Edited().laIP, Address(17, 203, 4, 1));
    EXPECT_EQ(w->Edited().laSM, Address(255, 255, 255, 192));
    EXPECT_EQ(w->Edited().dhEn, Address(17, 203, 4, 60));
  }

  struct Case {
    const char* name;
    uint32_t begin, end;
    std::wstring message;
    int focus;
  } cases[] = {
      {"reversed", Address(17, 203, 4, 50), Address(17, 203, 4, 10), kRangeReversed, IDC_NET_RANGE_BEGIN},
      {"a loopback beginning", Address(127, 0, 0, 2), Address(127, 0, 0, 9),
       L"The beginning address of the range, 127.0.0.2, is not one a computer can have. Enter an address below "
       L"224.0.0.0 that does not begin with 0 or 127, and try again.",
       IDC_NET_RANGE_BEGIN},
      {"a multicast ending", Address(17, 203, 4, 10), Address(224, 0, 0, 9),
       L"The ending address of the range, 224.0.0.9, is not one a computer can have. Enter an address below "
       L"224.0.0.0 that does not begin with 0 or 127, and try again.",
       IDC_NET_RANGE_END},
      {"the station's own address", Address(10, 0, 1, 1), Address(10, 0, 1, 90),
       L"The range includes the base station's own address, 10.0.1.1. Enter a range that leaves it out and try "
       L"again.",
       IDC_NET_RANGE_BEGIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = StaticRecord();
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageNetwork);
    w->Sheet().SetActivePage(w.Page(kConfigPageSummary));
    ShareRange(page, c.begin, c.end);
    ExpectRefusal(w, kConfigPageNetwork, c.message, c.focus);
  }
}

// Sharing one address by NAT is for a private network. Switched to it from a
// range on no private network (the provider's block), the tab takes the
// default network and shows it at once; switched back, nothing is changed.
// A range on a private network keeps its network, and a station that
// already shares one address keeps its own, whatever it is.
TEST_F(NetworkPages, SharingOneAddressNeverPutsTheNetworkOnTheProvidersBlock) {
  auto shareOne = [](HWND page) {
    ClickCheck(page, IDC_NET_SHARE_RANGE, false);
    ClickCheck(page, IDC_NET_SHARE_ADDRESS, true);
  };
  auto shareRange = [](HWND page) { ShareRange(page); };
  auto distribute = [](HWND page) { ClickCheck(page, IDC_NET_DISTRIBUTE, true); };
  auto stopDistributing = [](HWND page) { ClickCheck(page, IDC_NET_DISTRIBUTE, false); };
  const struct {
    const char* name;
    std::function<void(BaseStation&)> station;
    std::function<void(HWND)> toOne, back;
    const wchar_t* row;
    uint32_t network;  // what NAT then shares
    uint32_t last;     // the range's last host
    const wchar_t* hostPrefix;  // the Default Host line's, on that network
  } cases[] = {
      {"the provider's block", [](BaseStation&) {}, shareOne, shareRange, L"Use 10.0.1.1/24 addressing",
       Address(10, 0, 1, 0), 200, L"10.0.1."},
      {"the provider's block, left from when the station handed it out",
       [](BaseStation& r) {
         r.raDS = 0;
         r.raWB = 1;
       },
       distribute, stopDistributing, L"Use 10.0.1.1/24 addressing", Address(10, 0, 1, 0), 200, L"10.0.1."},
      {"a private range", [](BaseStation& r) {
         r.dhBg = Address(10, 0, 5, 10);
         r.dhEn = Address(10, 0, 5, 50);
       },
       shareOne, shareRange, L"Custom...", Address(10, 0, 5, 0), 50, L"10.0.5."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = SharingProvidersBlock();
    c.station(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageNetwork);
    w->Sheet().SetActivePage(w.Page(kConfigPageNetwork));
    const std::wstring prefix = w.ItemText(kConfigPageNetwork, IDC_NET_HOST_PREFIX);
    const uint32_t begin = GetDlgItemIPAddress(page, IDC_NET_RANGE_BEGIN), end = GetDlgItemIPAddress(page, IDC_NET_RANGE_END);
    c.toOne(page);
    EXPECT_EQ(w.Rows(kConfigPageNetwork, IDC_NET_RANGE_LIST).at(w.Selection(kConfigPageNetwork, IDC_NET_RANGE_LIST)),
              c.row);
    EXPECT_TRUE(IsEnabled(page, IDC_NET_RANGE_LIST));
    // Every control that shows the network shows the one now shared: the
    // Default Host line, and the range fields (dimmed) as the list's row
    // would fill them.
    EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_HOST_PREFIX), c.hostPrefix);
    EXPECT_EQ(GetDlgItemIPAddress(page, IDC_NET_RANGE_BEGIN), std::wstring(c.row) == L"Custom..." ? begin : c.network + 2);
    EXPECT_EQ(GetDlgItemIPAddress(page, IDC_NET_RANGE_END), std::wstring(c.row) == L"Custom..." ? end : c.network + c.last);
    ASSERT_TRUE(w->SavePages());
    const BaseStation& r = w->Edited();
    EXPECT_EQ(r.raNA, 1);
    EXPECT_EQ(r.laIP, c.network + 1);
    EXPECT_EQ(r.laSM, Address(255, 255, 255, 0));
    EXPECT_EQ(r.dhBg, c.network + 2);
    EXPECT_EQ(r.dhEn, c.network + c.last);
    c.back(page);
    EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_HOST_PREFIX), prefix);
    EXPECT_EQ(GetDlgItemIPAddress(page, IDC_NET_RANGE_BEGIN), begin);
    EXPECT_EQ(GetDlgItemIPAddress(page, IDC_NET_RANGE_END), end);
    EXPECT_EQ(SavedChanges(w), std::vector<std::string>{});
  }

  // The Default Host line then takes a host of the network shown, and
  // refuses one inside its range naming the range it shows.
  {
    BaseStation record = SharingProvidersBlock();
    record.AddCapability(FourCC("NDeH"));
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageNetwork);
    w->Sheet().SetActivePage(w.Page(kConfigPageNetwork));
    EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_HOST_PREFIX), L"17.203.4.");
    shareOne(page);
    EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_HOST_PREFIX), L"10.0.1.");
    EXPECT_TRUE(IsEnabled(page, IDC_NET_HOST_BYTE));
    ClickCheck(page, IDC_NET_DEFAULT_HOST, true);
    TypeText(page, IDC_NET_HOST_BYTE, L"200");
    ExpectRefusal(w, kConfigPageNetwork,
                  L"The Default Host address must be in the range of 10.0.1.201 to 10.0.1.254. Check your "
                  L"configuration and try again.",
                  IDC_NET_HOST_BYTE);
    TypeText(page, IDC_NET_HOST_BYTE, L"201");
    EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w->ValidatePages()); }, IDOK), std::vector<std::wstring>{});
    EXPECT_EQ(w->Edited().nDMZ, Address(10, 0, 1, 201));
  }

  // Sharing one address over a public network already: left alone, and
  // after a look at sharing a range, the same.
  BaseStation record = SharingOneAddressOver(Address(17, 203, 4, 0), 50);
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  HWND page = w.PageWindow(kConfigPageNetwork);
  EXPECT_EQ(SavedChanges(w), std::vector<std::string>{});
  shareRange(page);
  shareOne(page);
  EXPECT_EQ(w.Selection(kConfigPageNetwork, IDC_NET_RANGE_LIST), 3);
  EXPECT_EQ(SavedChanges(w), std::vector<std::string>{});
}

// What a station already has in effect on the Network tab, however odd, is
// not refused while the user leaves it alone: a lease under ten minutes, a
// default host inside the range, a range around the station's address.
TEST_F(NetworkPages, WhatTheStationHasIsNotRefusedUntouched) {
  const std::function<void(BaseStation&)> stations[] = {
      [](BaseStation&) {},
      [](BaseStation& r) { r.dhLe = 120; },
      [](BaseStation& r) {
        r.AddCapability(FourCC("NDeH"));
        r.nDMZ = Address(10, 0, 1, 150);
      },
  };
  for (const auto& setup : stations) {
    for (bool range : {false, true}) {
      BaseStation record = range ? SharingProvidersBlock() : StaticRecord();
      if (range) record.dhEn = Address(17, 203, 4, 9);  // reversed
      if (range) record.laIP = Address(17, 203, 4, 5);   // and around the station
      setup(record);
      ConfigWindow w(&record);
      ASSERT_TRUE(w.Alive());
      EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w->ValidatePages()); }, IDOK), std::vector<std::wstring>{});
      EXPECT_EQ(SavedChanges(w), std::vector<std::string>{});
    }
  }
  // A profile of the station's own holding such a lease, chosen and left
  // alone: not refused either.
  {
    BaseStation record = Record();
    record.AddCapability(FourCC("Prof"));
    record.maPr = 5;
    int32_t away = -1;
    ASSERT_EQ(record.AddProfileFromCurrentSettings("Away", &away), kNoErr);
    ASSERT_EQ(record.SelectProfile(away, false), kNoErr);
    record.dhLe = 120;
    ASSERT_EQ(record.SelectProfile(0, false), kNoErr);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    ChooseRow(w.hwnd, IDC_PROFILE, away);
    ASSERT_EQ(w->Edited().dhLe, 120u);
    EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(w->ValidatePages()); }, IDOK), std::vector<std::wstring>{});
  }
  // Changed, the same lease is checked.
  BaseStation record = Record();
  record.dhLe = 120;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  ChooseRow(w.PageWindow(kConfigPageNetwork), IDC_NET_LEASE_UNIT, 0);
  ExpectRefusal(w, kConfigPageNetwork, kLeaseTooShort, IDC_NET_LEASE);
}

// What the user typed is still checked after the window fills its tabs
// again, as it does when the base station options close or the wireless
// mode changes: only what the station itself has goes unchecked.
TEST_F(NetworkPages, WhatTheUserTypedIsCheckedAfterTheTabsFillAgain) {
  const std::wstring hostOutside =
      L"The Default Host address must be in the range of 10.0.1.201 to 10.0.1.254. Check your configuration and "
      L"try again.";
  const struct {
    const char* name;
    BaseStation (*record)();
    std::function<void(HWND page)> edit;
    std::wstring message;
    int focus;
  } cases[] = {
      {"a lease of 30 seconds", Record,
       [](HWND page) {
         ChooseRow(page, IDC_NET_LEASE_UNIT, 0);
         TypeText(page, IDC_NET_LEASE, L"30");
       },
       kLeaseTooShort, IDC_NET_LEASE},
      {"a reversed range", SharingProvidersBlock,
       [](HWND page) { SetAddress(page, IDC_NET_RANGE_END, Address(17, 203, 4, 5)); }, kRangeReversed,
       IDC_NET_RANGE_BEGIN},
      {"a default host inside the range",
       [] {
         BaseStation r = Record();
         r.AddCapability(FourCC("NDeH"));
         return r;
       },
       [](HWND page) {
         ClickCheck(page, IDC_NET_DEFAULT_HOST, true);
         TypeText(page, IDC_NET_HOST_BYTE, L"150");
       },
       hostOutside, IDC_NET_HOST_BYTE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation record = c.record();
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND page = w.PageWindow(kConfigPageNetwork);
    c.edit(page);
    w->Sheet().SetActivePage(w.Page(kConfigPageVentora));
    w.Page(kConfigPageVentora)->NotifyConfigurationChanged();
    ExpectRefusal(w, kConfigPageNetwork, c.message, c.focus);
  }
}

TEST_F(NetworkPages, ExplanationAndEnablingFollowTheChoicesAndThePortMappingTab) {
  BaseStation record = Record();
  record.pmTa = {PortMappingEntry{Address(10, 0, 1, 9), 80, 8080}};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  HWND network = w.PageWindow(kConfigPageNetwork);
  HWND ports = w.PageWindow(kConfigPagePortMapping);
  EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_EXPLANATION), Res(IDS_NET_EXPLAIN_NAT));
  EXPECT_TRUE(IsEnabled(ports, IDC_PMP_ADD));
  EXPECT_TRUE(IsEnabled(ports, IDC_PMP_EXPORT));

  ShareRange(network);
  EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_EXPLANATION), Res(IDS_NET_EXPLAIN_RANGE));
  EXPECT_TRUE(IsEnabled(network, IDC_NET_RANGE_BEGIN));
  EXPECT_FALSE(IsEnabled(network, IDC_NET_RANGE_LIST));
  EXPECT_FALSE(IsEnabled(network, IDC_NET_DEFAULT_HOST));

  // Unchecking "Distribute IP addresses" disables every port-mapping button.
  ClickCheck(network, IDC_NET_DISTRIBUTE, false);
  EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_EXPLANATION), Res(IDS_NET_EXPLAIN_BRIDGE));
  EXPECT_FALSE(IsEnabled(network, IDC_NET_LEASE));
  SelectRow(ports, IDC_PMP_LIST, 0);
  for (int id : {IDC_PMP_ADD, IDC_PMP_EDIT, IDC_PMP_REMOVE, IDC_PMP_IMPORT, IDC_PMP_EXPORT, IDC_PMP_REVERT})
    EXPECT_FALSE(IsEnabled(ports, id)) << id;
  ClickCheck(network, IDC_NET_DISTRIBUTE, true);
  EXPECT_TRUE(IsEnabled(ports, IDC_PMP_EDIT));

  // A wireless client distributes nothing and explains nothing.
  BaseStation client = Record();
  client.raSt = 1;
  ConfigWindow c(&client);
  ASSERT_TRUE(c.Alive());
  EXPECT_FALSE(c.Checked(kConfigPageNetwork, IDC_NET_DISTRIBUTE));
  EXPECT_FALSE(c.Enabled(kConfigPageNetwork, IDC_NET_DISTRIBUTE));
  EXPECT_EQ(c.ItemText(kConfigPageNetwork, IDC_NET_EXPLANATION), L"");
}

TEST_F(NetworkPages, CustomRangeRunsThePrivateAddressingDialogAndCancelKeepsTheRow) {
  BaseStation record = Record();
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  HWND page = w.PageWindow(kConfigPageNetwork);
  auto custom = [&](bool ok) {
    Acting([&] { ChooseRow(page, IDC_NET_RANGE_LIST, 3); },
           [&](DWORD thread) {
             HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_PA_THIRD_BYTE));
             ASSERT_NE(dialog, nullptr);
             TypeText(dialog, IDC_PA_THIRD_BYTE, L"7");
             TypeText(dialog, IDC_PA_COUNT, L"99");
             Press(dialog, ok ? IDOK : IDCANCEL);
           });
  };
  custom(false);
  EXPECT_EQ(w.Selection(kConfigPageNetwork, IDC_NET_RANGE_LIST), 0);
  EXPECT_EQ(w->Edited().dhBg, Address(10, 0, 1, 2));
  custom(true);
  EXPECT_EQ(w.Selection(kConfigPageNetwork, IDC_NET_RANGE_LIST), 3);
  EXPECT_EQ(w->Edited().dhBg, Address(10, 0, 7, 2));
  EXPECT_EQ(w->Edited().dhEn, Address(10, 0, 7, 100));
  EXPECT_EQ(w->Edited().laIP, Address(10, 0, 7, 1));
  EXPECT_EQ(w.ItemText(kConfigPageNetwork, IDC_NET_HOST_PREFIX), L"10.0.7.");

  // A station sharing its address over a network that begins otherwise:
  // the dialog shows that beginning, and OK without a change keeps it.
  for (uint32_t network : {Address(10, 5, 3, 0), Address(17, 203, 4, 0)}) {
    BaseStation other = SharingOneAddressOver(network, 120);
    ConfigWindow ow(&other);
    ASSERT_TRUE(ow.Alive());
    std::vector<std::wstring> shown;
    Acting([&] { ChooseRow(ow.PageWindow(kConfigPageNetwork), IDC_NET_RANGE_LIST, 3); },
           [&](DWORD thread) {
             HWND dialog = FindDialog(thread, ow.hwnd, WithControl(IDC_PA_THIRD_BYTE));
             ASSERT_NE(dialog, nullptr);
             for (int id : {IDC_PA_RANGE, IDC_PA_THIRD_BYTE, IDC_PA_COUNT}) shown.push_back(Text(GetDlgItem(dialog, id)));
             Press(dialog, IDOK);
           });
    const std::wstring beginning = fw::FormatString(L"%u.%u", network >> 24, (network >> 16) & 0xFF);
    EXPECT_EQ(shown, (std::vector<std::wstring>{beginning, fw::FormatString(L"%u", (network >> 8) & 0xFF), L"119"}));
    EXPECT_EQ(SavedChanges(ow), std::vector<std::string>{});
  }
}

// ===========================================================================
// The Port Mapping page

// The edit dialog of a list button, answered with the texts given.
void EditMapping(ConfigWindow& w, int button, const std::wstring& publicPort, const std::wstring& host,
                 const std::wstring& privatePort) {
  Command(w.PageWindow(kConfigPagePortMapping), button, [&](DWORD thread) {
    HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_PM_LAST_BYTE));
    ASSERT_NE(dialog, nullptr);
    TypeText(dialog, IDC_PM_PUBLIC_PORT, publicPort);
    TypeText(dialog, IDC_PM_LAST_BYTE, host);
    TypeText(dialog, IDC_PM_PRIVATE_PORT, privatePort);
    Press(dialog, IDOK);
  });
}

TEST_F(NetworkPages, PortMappingsAreAddedEditedRemovedAndRevertedUpToTwenty) {
  BaseStation record = Record();
  // Stored outside the DHCP network: shown as stored.
  record.pmTa = {PortMappingEntry{Address(192, 168, 7, 9), 80, 8080}};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPagePortMapping));
  PumpPending();
  HWND page = w.PageWindow(kConfigPagePortMapping);
  CListCtrl list(GetDlgItem(page, IDC_PMP_LIST));
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemText(0, 0), L"80");
  EXPECT_EQ(list.GetItemText(0, 1), L"192.168.7.9");
  EXPECT_EQ(list.GetItemText(0, 2), L"8080");
  EXPECT_FALSE(IsEnabled(page, IDC_PMP_REVERT));

  EditMapping(w, IDC_PMP_ADD, L"22", L"5", L"2222");
  ASSERT_EQ(Ports(w)->Entries().size(), 2u);
  EXPECT_EQ(list.GetItemText(1, 1), L"10.0.1.5");
  EXPECT_TRUE(IsEnabled(page, IDC_PMP_REVERT));

  SelectRow(page, IDC_PMP_LIST, 0);
  EditMapping(w, IDC_PMP_EDIT, L"8000", L"10", L"80");  // a new public port for the same row
  ASSERT_EQ(Ports(w)->Entries().size(), 2u);
  EXPECT_EQ(list.GetItemText(0, 0), L"8000");
  EXPECT_EQ(list.GetItemText(0, 1), L"192.168.7.10");

  for (int port = 100; Ports(w)->Entries().size() < kMaxPortMappings; ++port)
    EditMapping(w, IDC_PMP_ADD, std::to_wstring(port), L"3", L"1");
  EXPECT_EQ(list.GetItemCount(), 20);
  EXPECT_FALSE(IsEnabled(page, IDC_PMP_ADD));
  EXPECT_FALSE(IsEnabled(page, IDC_PMP_IMPORT));

  ClearSelection(page, IDC_PMP_LIST);
  SelectRow(page, IDC_PMP_LIST, 1);
  SelectRow(page, IDC_PMP_LIST, 2);
  Command(page, IDC_PMP_REMOVE, [](DWORD) {});
  EXPECT_EQ(Ports(w)->Entries().size(), 18u);
  EXPECT_TRUE(IsEnabled(page, IDC_PMP_ADD));
  ASSERT_TRUE(w->SavePages());
  EXPECT_EQ(w->Edited().pmTa.size(), 18u);
  EXPECT_EQ(w->Edited().pmTa[0].publicPort, 8000);
  EXPECT_EQ(w->Edited().pmTa[1].publicPort, 101);

  // Revert goes back to the list the record holds (saved above).
  ClearSelection(page, IDC_PMP_LIST);
  SelectRow(page, IDC_PMP_LIST, 0);
  Command(page, IDC_PMP_REMOVE, [](DWORD) {});
  EXPECT_EQ(Ports(w)->Entries().size(), 17u);
  Command(page, IDC_PMP_REVERT, [](DWORD) {});
  ASSERT_EQ(Ports(w)->Entries().size(), 18u);
  EXPECT_EQ(Ports(w)->Entries()[0].publicPort, 8000);
  EXPECT_EQ(Ports(w)->ChangeCount(), 0);
  EXPECT_FALSE(IsEnabled(page, IDC_PMP_REVERT));
}

TEST_F(NetworkPages, PortMappingImportTakesHandWrittenFilesUnderTheDialogsRules) {
  BaseStation record = Record();
  record.pmTa = {PortMappingEntry{Address(10, 0, 1, 9), 80, 8080}};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  PortMappingPage* ports = Ports(w);
  const std::string file = std::string("\xEF\xBB\xBF") +
                           "80\t192.168.7.20\t8081\r\n"   // a known public port: replaced
                           "21\t10.0.1.3\t21\n"
                           "65616\t10.0.1.4\t80\n"        // no wrapping to 80
                           "23\t10.0.1.0\t23\n"           // host 0
                           "24\t10.0.1.255\t24\r\n"       // broadcast host
                           "0\t10.0.1.4\t25\n"            // port 0
                           + std::string(300, '7') + "\t10.0.1.6\t7\n"  // over-long: never a piece of it
                           "no numbers here\n"
                           "443\t10.0.1.7\t443";
  const std::wstring path = WriteTemp(L"ports-hand.txt", file);
  EXPECT_TRUE(MessagesOf([&] { ports->ImportFrom(path); }, IDOK).empty());
  ASSERT_EQ(ports->Entries().size(), 3u);
  EXPECT_EQ(ports->Entries()[0].address, Address(10, 0, 1, 20));
  EXPECT_EQ(ports->Entries()[0].privatePort, 8081);
  EXPECT_EQ(ports->Entries()[1].publicPort, 21);
  EXPECT_EQ(ports->Entries()[2].publicPort, 443);

  // More than the list can take: asked first; Cancel imports nothing, OK the
  // first ones that fit.
  std::string many;
  for (int port = 1000; port < 1030; ++port) many += std::to_string(port) + "\t10.0.1.8\t" + std::to_string(port) + "\n";
  many += "21\t10.0.1.99\t2121\n";
  const std::wstring manyPath = WriteTemp(L"ports-many.txt", many);
  const std::wstring question = fw::FormatResString(IDS_PM_IMPORT_CAP, 17);
  EXPECT_EQ(MessagesOf([&] { ports->ImportFrom(manyPath); }, IDCANCEL), (std::vector<std::wstring>{question}));
  EXPECT_EQ(ports->Entries().size(), 3u);
  EXPECT_EQ(MessagesOf([&] { ports->ImportFrom(manyPath); }, IDOK), (std::vector<std::wstring>{question}));
  ASSERT_EQ(ports->Entries().size(), kMaxPortMappings);
  EXPECT_EQ(ports->Entries()[19].publicPort, 1016);
  // A full list still takes the entries it knows, without a question.
  EXPECT_TRUE(MessagesOf([&] { ports->ImportFrom(manyPath); }, IDOK).empty());
  EXPECT_EQ(ports->Entries()[1].address, Address(10, 0, 1, 99));

  EXPECT_EQ(MessagesOf([&] { ports->ImportFrom(TempFolder() + L"no such list.txt"); }, IDOK),
            (std::vector<std::wstring>{Res(IDS_PM_READ_FAILED)}));
}

TEST_F(NetworkPages, PortMappingExportWritesTheListOrSaysWhyNot) {
  BaseStation record = Record();
  record.pmTa = {PortMappingEntry{Address(10, 0, 1, 9), 80, 8080}, PortMappingEntry{Address(10, 0, 1, 3), 21, 21}};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  const std::wstring path = TempFolder() + L"ports-out.txt";
  EXPECT_TRUE(MessagesOf([&] { Ports(w)->ExportTo(path); }, IDOK).empty());
  EXPECT_EQ(ReadFile(path), "80\t10.0.1.9\t8080\r\n21\t10.0.1.3\t21\r\n");

  const std::vector<std::wstring> failed = {Res(IDS_PM_WRITE_FAILED)};
  EXPECT_EQ(MessagesOf([&] { Ports(w)->ExportTo(TempFolder() + L"no such folder\\list.txt"); }, IDOK), failed);
  const std::wstring full = PreparedFolder("VENTORA_FULL_DIR");
  const std::wstring readOnly = PreparedFolder("VENTORA_READONLY_DIR");
  if (full.empty() || readOnly.empty()) GTEST_SKIP() << "no full or read-only folder prepared";
  // The list that was there before stays whole.
  const std::string before = ReadFile(full + L"\\kept.txt");
  EXPECT_EQ(MessagesOf([&] { Ports(w)->ExportTo(full + L"\\kept.txt"); }, IDOK), failed);
  EXPECT_EQ(ReadFile(full + L"\\kept.txt"), before);
  EXPECT_EQ(MessagesOf([&] { Ports(w)->ExportTo(readOnly + L"\\list.txt"); }, IDOK), failed);
}

// ===========================================================================
// The Access Control page

TEST_F(NetworkPages, AccessListIsEditedImportedAndExported) {
  BaseStation record = Record();
  record.maAl = 4;
  record.acTa = {Access(1, "Ada's laptop")};
  record.naAF = 0x10;
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPageAccessControl));
  PumpPending();
  HWND page = w.PageWindow(kConfigPageAccessControl);
  AccessControlPage* acl = Acl(w);
  EXPECT_FALSE(IsEnabled(page, IDC_ACL_EDIT));

  Command(page, IDC_ACL_ADD, [&](DWORD thread) {
    HWND dialog = FindDialog(thread, w.hwnd, WithControl(IDC_AC_MAC));
    ASSERT_NE(dialog, nullptr);
    TypeText(dialog, IDC_AC_MAC, L"00:0A:95:01:02:02");
    TypeText(dialog, IDC_AC_DESCRIPTION, L"den");
    Press(dialog, IDOK);
  });
  ASSERT_EQ(acl->Entries().size(), 2u);

  // Hand-written: a byte-order mark, LF and CRLF, a line without an address,
  // an over-long line, a description past 33 bytes cut at a character.
  std::string file = "\xEF\xBB\xBF" "00:0A:95:01:02:01\tAda's new laptop\r\n"
                     "not an address\n" "00-0a-95-01-02-03\tporch\n" "00:0A:95:01:02:04\t" +
                     std::string(300, 'x') + "\n" "00:0A:95:01:02:05\t";
  for (int i = 0; i < 20; ++i) file += "\xC3\xA9";
  file += "\n00:0A:95:01:02:06\tone too many\n";
  const std::wstring path = WriteTemp(L"acl-hand.txt", file);
  // 2 in the list, 3 new in the file, room for 2.
  const std::wstring question = fw::FormatResString(IDS_AC_IMPORT_CAP, 2);
  EXPECT_EQ(MessagesOf([&] { acl->ImportFrom(path); }, IDOK), (std::vector<std::wstring>{question}));
  ASSERT_EQ(acl->Entries().size(), 4u);
  EXPECT_STREQ(acl->Entries()[0].text, "Ada's new laptop");
  EXPECT_EQ(acl->Entries()[2].mac[5], 3);
  EXPECT_EQ(acl->Entries()[3].mac[5], 5);
  EXPECT_EQ(std::strlen(acl->Entries()[3].text), 32u);  // 16 two-byte characters
  EXPECT_FALSE(IsEnabled(page, IDC_ACL_ADD));

  const std::wstring out = TempFolder() + L"acl-out.txt";
  EXPECT_TRUE(MessagesOf([&] { acl->ExportTo(out); }, IDOK).empty());
  const std::string written = ReadFile(out);
  EXPECT_EQ(written.compare(0, 35, "00:0A:95:01:02:01\tAda's new laptop\r"), 0) << written;
  EXPECT_EQ(ReadAccessControlList(written).size(), 4u);

  ClearSelection(page, IDC_ACL_LIST);
  SelectRow(page, IDC_ACL_LIST, 1);
  Command(page, IDC_ACL_REMOVE, [](DWORD) {});
  ClickCheck(page, IDC_ACL_PARENTAL, true);
  ASSERT_TRUE(w->SavePages());
  ASSERT_EQ(w->Edited().acTa.size(), 3u);
  EXPECT_EQ(w->Edited().acTa[1].mac[5], 3);
  EXPECT_EQ(w->Edited().naAF, 0x11u);

  EXPECT_EQ(MessagesOf([&] { acl->ImportFrom(TempFolder() + L"no such list.txt"); }, IDOK),
            (std::vector<std::wstring>{Res(IDS_AC_READ_FAILED)}));
  const std::vector<std::wstring> failed = {Res(IDS_AC_WRITE_FAILED)};
  EXPECT_EQ(MessagesOf([&] { acl->ExportTo(TempFolder() + L"no such folder\\acl.txt"); }, IDOK), failed);
  const std::wstring full = PreparedFolder("VENTORA_FULL_DIR");
  const std::wstring readOnly = PreparedFolder("VENTORA_READONLY_DIR");
  if (full.empty() || readOnly.empty()) GTEST_SKIP() << "no full or read-only folder prepared";
  EXPECT_EQ(MessagesOf([&] { acl->ExportTo(full + L"\\acl.txt"); }, IDOK), failed);
  EXPECT_EQ(MessagesOf([&] { acl->ExportTo(readOnly + L"\\acl.txt"); }, IDOK), failed);
}

TEST_F(NetworkPages, AccessListOverTheMaximumIsRefusedAndAClientHasNone) {
  BaseStation record = Record();
  record.maAl = 2;
  record.acTa = {Access(1, "a"), Access(2, "b"), Access(3, "c"), Access(4, "d")};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  w->Sheet().SetActivePage(w.Page(kConfigPageSummary));
  ExpectRefusal(w, kConfigPageAccessControl, fw::FormatResString(IDS_AC_TOO_MANY, 2, 2), IDC_ACL_LIST);

  BaseStation client = Record();
  client.raSt = 1;
  client.naAF = 1;
  client.acTa = {Access(1, "a")};
  ConfigWindow c(&client);
  ASSERT_TRUE(c.Alive());
  for (int id : {IDC_ACL_LIST, IDC_ACL_PARENTAL, IDC_ACL_ADD, IDC_ACL_IMPORT, IDC_ACL_EXPORT, IDC_ACL_REVERT})
    EXPECT_FALSE(c.Enabled(kConfigPageAccessControl, id)) << id;
  EXPECT_FALSE(c.Checked(kConfigPageAccessControl, IDC_ACL_PARENTAL));
  // The filter bit and the list are the station's, not the disabled box's.
  ASSERT_TRUE(c->SavePages());
  EXPECT_EQ(c->Edited().naAF, 1u);
  EXPECT_EQ(c->Edited().acTa.size(), 1u);
}

// ===========================================================================
// All three

TEST_F(NetworkPages, TabsFilledAndSavedUntouchedChangeNothing) {
  const std::function<void(BaseStation&)> records[] = {
      [](BaseStation&) {},
      [](BaseStation& r) {
        r.dhLe = 100000;
        r.nDMZ = Address(10, 0, 1, 230);
        r.AddCapability(FourCC("dh95"));
        r.dh95 = "ldap.example.net";
        r.pmTa = {PortMappingEntry{Address(10, 0, 1, 9), 80, 8080}, PortMappingEntry{Address(10, 0, 1, 3), 21, 21}};
        r.acTa = {Access(1, "Ada's laptop"), Access(2, "")};
        r.naAF = 3;
      },
      [](BaseStation& r) {
        r.raNA = 0;
        r.dhBg = Address(10, 0, 1, 40);
        r.dhEn = Address(10, 0, 1, 80);
      },
      [](BaseStation& r) {
        r.dhBg = Address(192, 168, 9, 2);
        r.dhEn = Address(192, 168, 9, 120);
        r.laIP = Address(192, 168, 9, 1);
      },
      [](BaseStation& r) {
        // Longer than the edits show: written back whole, not cut.
        r.dhMg = std::string(300, 'm');
        r.AddCapability(FourCC("dh95"));
        r.dh95 = std::string(280, 'l');
      },
      [](BaseStation& r) {
        // Hosts outside the DHCP network (shown inside it), a default host
        // in another network, a bridge flag beside distribution, two
        // mappings of one public port.
        r.pmTa = {PortMappingEntry{Address(192, 168, 7, 9), 80, 8080}, PortMappingEntry{Address(10, 0, 1, 3), 21, 21},
                  PortMappingEntry{Address(10, 0, 1, 4), 21, 2121}};
        r.nDMZ = Address(172, 16, 1, 230);
        r.raWB = 1;
      },
      [](BaseStation& r) {
        // Not distributing, with NAT, a default host and no bridge flag.
        r.raDS = 0;
        r.raNA = 1;
        r.raWB = 0;
        r.nDMZ = Address(10, 0, 1, 230);
      },
  };
  for (const auto& setup : records) {
    BaseStation record = Record();
    setup(record);
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    ExpectNoChangeAfterLooking(w, {kConfigPageNetwork, kConfigPagePortMapping, kConfigPageAccessControl});
  }
}

// A mapping's host is shown and written where the station has it (an
// edited one on its own network too) until the user changes the network
// that NAT shares: a new one, chosen from the list or by turning NAT on,
// takes every host into it, in the list as in what is written; back on the
// first network the hosts are as the station has them. A range handed out
// without NAT is the provider's block and leaves the hosts alone.
TEST_F(NetworkPages, PortMappingHostsMoveOnlyWithANewNetwork) {
  BaseStation record = StaticRecord();
  record.pmTa = {PortMappingEntry{Address(192, 168, 7, 9), 80, 8080}, PortMappingEntry{Address(192, 168, 7, 3), 21, 21}};
  // The hosts the list shows, and those the record receives.
  auto shownAndWritten = [](ConfigWindow& w) {
    w->Sheet().SetActivePage(w.Page(kConfigPagePortMapping));
    PumpPending();
    CListCtrl list(w.Item(kConfigPagePortMapping, IDC_PMP_LIST));
    std::vector<std::wstring> shown, written;
    for (int row = 0; row < list.GetItemCount(); ++row) shown.push_back(list.GetItemText(row, 1));
    EXPECT_TRUE(w->SavePages());
    for (const PortMappingEntry& e : w->Edited().pmTa)
      written.push_back(fw::FormatString(L"%u.%u.%u.%u", e.address >> 24, (e.address >> 16) & 0xFF,
                                         (e.address >> 8) & 0xFF, e.address & 0xFF));
    EXPECT_EQ(shown, written);
    return shown;
  };
  {
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    w->Sheet().SetActivePage(w.Page(kConfigPagePortMapping));
    SelectRow(w.PageWindow(kConfigPagePortMapping), IDC_PMP_LIST, 1);
    EditMapping(w, IDC_PMP_EDIT, L"21", L"4", L"21");
    EXPECT_EQ(shownAndWritten(w), (std::vector<std::wstring>{L"192.168.7.9", L"192.168.7.4"}));
  }
  {
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    ChooseRow(w.PageWindow(kConfigPageNetwork), IDC_NET_RANGE_LIST, 1);
    EXPECT_EQ(shownAndWritten(w), (std::vector<std::wstring>{L"172.16.1.9", L"172.16.1.3"}));
  }
  {
    ConfigWindow w(&record);
    ASSERT_TRUE(w.Alive());
    HWND network = w.PageWindow(kConfigPageNetwork);
    w->Sheet().SetActivePage(w.Page(kConfigPageNetwork));
    ShareRange(network, Address(17, 203, 4, 10), Address(17, 203, 4, 50));
    EXPECT_EQ(shownAndWritten(w), (std::vector<std::wstring>{L"192.168.7.9", L"192.168.7.3"}));
  }
  // A station handing out the provider's block, with no list of private
  // networks: NAT turned on shares 10.0.1.x.
  BaseStation block = SharingProvidersBlock();
  block.RemoveCapability(FourCC("NPrA"));
  block.pmTa = record.pmTa;
  ConfigWindow w(&block);
  ASSERT_TRUE(w.Alive());
  HWND network = w.PageWindow(kConfigPageNetwork);
  w->Sheet().SetActivePage(w.Page(kConfigPageNetwork));
  ClickCheck(network, IDC_NET_SHARE_RANGE, false);
  ClickCheck(network, IDC_NET_SHARE_ADDRESS, true);
  EXPECT_EQ(shownAndWritten(w), (std::vector<std::wstring>{L"10.0.1.9", L"10.0.1.3"}));
  w->Sheet().SetActivePage(w.Page(kConfigPageNetwork));
  ShareRange(network);
  EXPECT_EQ(shownAndWritten(w), (std::vector<std::wstring>{L"192.168.7.9", L"192.168.7.3"}));
}

// Every control of the three tabs lies inside its page and shows its whole
// text, at the DPI the test runs at; pictures of each for a look.
TEST_F(NetworkPages, EveryControlFitsItsPage) {
  BaseStation record = Record();
  record.AddCapability(FourCC("dh95"));
  record.pmTa = {PortMappingEntry{Address(10, 0, 1, 9), 80, 8080}};
  record.acTa = {Access(1, "Ada's laptop")};
  ConfigWindow w(&record);
  ASSERT_TRUE(w.Alive());
  if (const char* dpi = std::getenv("VENTORA_DPI")) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(dpi));
    ReleaseDC(nullptr, screen);
  }
  const std::pair<ConfigPageSlot, const wchar_t*> tabs[] = {{kConfigPageNetwork, L"network"},
                                                            {kConfigPagePortMapping, L"port-mapping"},
                                                            {kConfigPageAccessControl, L"access-control"}};
  for (const auto& tab : tabs) {
    HWND page = w.PageWindow(tab.first);
    RECT client;
    GetClientRect(page, &client);
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r = CWnd(child).GetRectInParent();
      EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                  r.bottom <= client.bottom)
          << fw::WideToUtf8(tab.second) << " control " << GetDlgCtrlID(child);
      const guitest::TextFit fit = guitest::MeasureTextFit(child);
      EXPECT_TRUE(fit.fits) << fw::WideToUtf8(tab.second) << " control " << GetDlgCtrlID(child) << " \""
                            << fw::WideToUtf8(Text(child)) << "\" " << guitest::Describe(fit);
    }
    w->Sheet().SetActivePage(w.Page(tab.first));
    PumpPending();
    EXPECT_EQ(guitest::KeyboardFaults(w.hwnd), std::vector<std::string>{}) << fw::WideToUtf8(tab.second);
    SaveWindowPicture(w.hwnd, (std::wstring(L"config-") + tab.second).c_str());
  }

  // The service browser, shown on its own (no DNS-SD here: it stays empty).
  GatherwellPortMappingDialog browser(nullptr, 5);
  ASSERT_TRUE(browser.Create(IDD_SERVICE_BROWSER));
  browser.ShowWindow(SW_SHOW);
  PumpPending();
  for (HWND child = GetWindow(browser.m_hWnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const guitest::TextFit fit = guitest::MeasureTextFit(child);
    EXPECT_TRUE(fit.fits) << "browser control " << GetDlgCtrlID(child) << " \"" << fw::WideToUtf8(Text(child))
                          << "\" " << guitest::Describe(fit);
  }
  EXPECT_EQ(guitest::KeyboardFaults(browser.m_hWnd), std::vector<std::string>{});
  SaveWindowPicture(browser.m_hWnd, L"service-browser");
  browser.DestroyWindow();
  PumpPending();
}

}  // namespace
