// Each way the new station can reach the Internet, answered on the wizard's
// Internet pages and written: what the station stores afterwards is what the
// user chose, down to the modem's country and the PPPoE account.
#include <gtest/gtest.h>

#include "NewStationSteps.h"

#include <commctrl.h>

#include <functional>

#include "framework/Strings.h"

using namespace flowtest;
using managertest::Number;
using managertest::Store;
using managertest::Text;
namespace n = uinode;

namespace {

// Declared ahead because InternetCase holds a pointer to one of this fixture's member functions,
// while the fixture is in turn parameterised on InternetCase.
class InternetFlow;

// The station's WAN port as read: it gets its address by DHCP, so the
// wizard first offers to keep that; it has a fixed address, so the wizard
// asks for the kind at once; or nothing is plugged into it, so the wizard
// asks for the kind without a word about the port's settings.
enum class Wan { kDhcp, kFixed, kNotInUse };

// One run of the wizard: the starting WAN state, the member that answers the Internet pages, the
// pages those answers pass through, and the checks on what the station stored.
struct InternetCase {
  const char* name;
  Wan wan;
  // Called on the running fixture between ThroughNameAndSecurity and ThroughPasswordAndWrite, so
  // it must leave the wizard on the password page.
  void (InternetFlow::*answer)();
  // Spliced between the fixed opening and closing nodes to form the full expected path.
  std::vector<std::wstring> path;  // between the security page and the password page
  // Runs after the wizard has finished, on the store read back from the simulated station.
  std::function<void(const Store&)> check;
};

class InternetFlow : public NewStationSteps, public testing::WithParamInterface<InternetCase> {
 public:
  void Modem() {
    ConnectVia(IDC_VIA_MODEM);
    ASSERT_TRUE(WaitForPage(n::InternetSettings));
    Click(IDC_MODEM_OTHER_ISP);
    EXPECT_FALSE(NextEnabled()) << "another provider needs an account and a phone number";
    Type(IDC_MODEM_USER, L"dial-up user");
    Type(IDC_MODEM_PASSWORD, L"dial-up secret");
    Type(IDC_MODEM_PHONE, L"5550100");
    HWND countries = GetDlgItem(Page(), IDC_MODEM_COUNTRY);
    // The country is looked up by its text rather than by position, so the list's order does not
    // matter; a wParam of -1 searches the whole list, and a result of -1 means the country is
    // missing.
    const int germany = static_cast<int>(SendMessageW(countries, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(L"Germany")));
    ASSERT_GE(germany, 0);
    Choose(IDC_MODEM_COUNTRY, germany);
    Choose(IDC_MODEM_DIALING, 1);     // Pulse
    Choose(IDC_MODEM_DISCONNECT, 3);  // 5 minutes
    Click(IDC_MODEM_AUTO_DIAL);
    Next();
  }

  // The secondary number is typed first, so Next can be checked while only the primary number is
  // still missing.
  void ModemAol() {
    ConnectVia(IDC_VIA_MODEM);
    ASSERT_TRUE(WaitForPage(n::InternetSettings));
    Click(IDC_MODEM_AOL);
    Type(IDC_MODEM_SECONDARY, L"5550199");
    EXPECT_FALSE(NextEnabled()) << "America Online needs the primary phone";
    Type(IDC_MODEM_PRIMARY, L"5550198");
    Choose(IDC_MODEM_DISCONNECT, 8);  // Never
    Next();
  }

  void Manual() {
    ConnectVia(IDC_VIA_DSL);
    ASSERT_TRUE(WaitForPage(n::InternetTcpIp));
    Choose(IDC_TCPIP_CONFIGURE, 1);
    // The mask is typed as 0 on purpose: with an address and a router filled in, Next stays off
    // until the mask 0xFFFFFFF0 is typed.
    Address(IDC_TCPIP_ADDRESS, 0xCB007105);
    Address(IDC_TCPIP_MASK, 0);
    Address(IDC_TCPIP_ROUTER, 0xCB007101);
    EXPECT_FALSE(NextEnabled()) << "a manual address needs a mask";
    Address(IDC_TCPIP_MASK, 0xFFFFFFF0);
    Address(IDC_TCPIP_DNS, 0xCB007102);
    Type(IDC_TCPIP_DOMAIN, L"harbour.test");
    Next();
  }

  void Dhcp() {
    ConnectVia(IDC_VIA_DSL);
    ASSERT_TRUE(WaitForPage(n::InternetTcpIp));
    // In this case the station starts with a fixed address, so the configure list opens on index
    // 1, the same entry Manual chooses; index 0 is then picked.
    EXPECT_EQ(SendMessageW(GetDlgItem(Page(), IDC_TCPIP_CONFIGURE), CB_GETCURSEL, 0, 0), 1);
    Choose(IDC_TCPIP_CONFIGURE, 0);
    Type(IDC_TCPIP_CLIENT_ID, L"lamp-room");
    Next();
  }

  // Keeping DHCP skips the ConnectVia page, so ConnectVia is not called here and this answer only
  // fits a kDhcp station.
  void DhcpKept() {
    ASSERT_TRUE(WaitForPage(n::DHCPSettings));
    Click(IDC_DHCP_USE);
    Type(IDC_DHCP_DOMAIN, L"harbour.test");
    Next();
  }

  void Pppoe() {
    ConnectVia(IDC_VIA_PPPOE);
    ASSERT_TRUE(WaitForPage(n::InternetPPPoe));
    Type(IDC_PPPOE_USER, L"harbour-master");
    Type(IDC_PPPOE_SERVICE, L"fibre");
    Type(IDC_PPPOE_PASSWORD, L"tide tables");
    Type(IDC_PPPOE_VERIFY, L"tide tables");
    Next();
  }

  // ConnectVia's own Next already leaves the choice page, and the path ends there.
  void NoInternet() { ConnectVia(IDC_VIA_NONE); }

 private:
  // Answers the DHCP question, when asked, with "no", then chooses a kind.
  void ConnectVia(UINT radio) {
    // Only a station read as using DHCP shows the DHCP page first; the kFixed and kNotInUse cases
    // start their paths at ConnectVia.
    if (GetParam().wan == Wan::kDhcp) {
      ASSERT_TRUE(WaitForPage(n::DHCPSettings));
      Click(IDC_DHCP_DONT_USE);
      Next();
    }
    ASSERT_TRUE(WaitForPage(n::ConnectVia));
    Click(radio);
    Next();
  }
};

// The fixture's WAN side: DHCP, client id "client-7", domain "example.test".
const InternetCase kCases[] = {
    {"ModemWithCountry", Wan::kDhcp, &InternetFlow::Modem, {n::DHCPSettings, n::ConnectVia, n::InternetSettings},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 4u);
       EXPECT_EQ(Number(s, "waCV"), 0x900u);
       EXPECT_EQ(Text(s, "moUN"), "dial-up user");
       EXPECT_EQ(Text(s, "moPW"), "dial-up secret");
       EXPECT_EQ(Text(s, "moPN"), "5550100");
       // The low bit is clear after choosing another provider and set after choosing America
       // Online (see the AOL case).
       EXPECT_EQ(Number(s, "moMF") & 1, 0u);
       // Germany, in the table of this station's modem kind.
       EXPECT_EQ(Number(s, "moCI"), 14u);
       EXPECT_EQ(Number(s, "moCC"), 14u);
       EXPECT_EQ(Number(s, "moPD"), 1u);
       // Index 3, labelled 5 minutes, is stored as 300; the AOL case's Never (index 8) is stored
       // as 0.
       EXPECT_EQ(Number(s, "moID"), 300u);
       EXPECT_EQ(Number(s, "moAD"), 1u);
     }},
    {"ModemAmericaOnline", Wan::kFixed, &InternetFlow::ModemAol, {n::ConnectVia, n::InternetSettings},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 4u);
       // America Online's primary number goes into the same moPN field that holds another
       // provider's phone; the secondary number goes into moAP.
       EXPECT_EQ(Text(s, "moPN"), "5550198");
       EXPECT_EQ(Text(s, "moAP"), "5550199");
       EXPECT_EQ(Number(s, "moMF") & 1, 1u);
       EXPECT_EQ(Number(s, "moID"), 0u);
       // The first country of the list: the United States.
       EXPECT_EQ(Number(s, "moCI"), 0u);
       // Unlike the Germany case, the index and the code differ here, which is why both are
       // checked.
       EXPECT_EQ(Number(s, "moCC"), 22u);
     }},
    {"TcpIpManual", Wan::kDhcp, &InternetFlow::Manual, {n::DHCPSettings, n::ConnectVia, n::InternetTcpIp},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 16u);
       EXPECT_EQ(Number(s, "waCV"), 0x400u);
       // The raw stored bytes are compared against Be32 of the same value that was typed into the
       // address control.
       EXPECT_EQ(s.at("waIP"), Be32(0xCB007105));
       EXPECT_EQ(s.at("waSM"), Be32(0xFFFFFFF0));
       EXPECT_EQ(s.at("waRA"), Be32(0xCB007101));
       EXPECT_EQ(s.at("waD1"), Be32(0xCB007102));
       EXPECT_EQ(Text(s, "waDN"), "harbour.test");
     }},
    {"TcpIpDhcp", Wan::kFixed, &InternetFlow::Dhcp, {n::ConnectVia, n::InternetTcpIp},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 16u);
       EXPECT_EQ(Number(s, "waCV"), 0x300u);
       EXPECT_EQ(Text(s, "waDC"), "lamp-room");
     }},
    {"DhcpKept", Wan::kDhcp, &InternetFlow::DhcpKept, {n::DHCPSettings},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 16u);
       EXPECT_EQ(Number(s, "waCV"), 0x300u);
       // No client id was typed, so the one read from the fixture's station is kept, while the
       // domain is the one the user typed.
       EXPECT_EQ(Text(s, "waDC"), "client-7");
       EXPECT_EQ(Text(s, "waDN"), "harbour.test");
     }},
    {"Pppoe", Wan::kDhcp, &InternetFlow::Pppoe, {n::DHCPSettings, n::ConnectVia, n::InternetPPPoe},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 16u);
       EXPECT_EQ(Number(s, "waCV"), 0x900u);
       EXPECT_EQ(Text(s, "peUN"), "harbour-master");
       EXPECT_EQ(Text(s, "pePW"), "tide tables");
       EXPECT_EQ(Text(s, "peSN"), "fibre");
     }},
    {"None", Wan::kFixed, &InternetFlow::NoInternet, {n::ConnectVia},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 16u);
       EXPECT_EQ(Number(s, "waCV"), 0x300u);
     }},
    {"WanPortNotInUse", Wan::kNotInUse, &InternetFlow::Pppoe, {n::ConnectVia, n::InternetPPPoe},
     [](const Store& s) {
       EXPECT_EQ(Number(s, "waIn"), 16u);
       EXPECT_EQ(Number(s, "waCV"), 0x900u);
       EXPECT_EQ(Text(s, "peUN"), "harbour-master");
       EXPECT_EQ(Text(s, "pePW"), "tide tables");
     }},
};

TEST_P(InternetFlow, TheChosenConnectionIsWhatTheStationStores) {
  const InternetCase& c = GetParam();
  // Overrides the fixture's DHCP WAN side so the wizard reads the port as fixed; 0x400 is also
  // what TcpIpManual expects to be stored.
  if (c.wan == Wan::kFixed) newStation.Set("waCV", Be32(0x400));
  if (c.wan == Wan::kNotInUse) newStation.Set("WLnk", Be32(0));
  RunWizard([&] {
    ThroughTheWelcome();
    // An ASSERT inside a helper only returns from that helper, so each step checks for a fatal
    // failure before driving pages the wizard never reached.
    if (HasFatalFailure()) return;
    PickFromTheList();
    if (HasFatalFailure()) return;
    ThroughNameAndSecurity();
    if (HasFatalFailure()) return;
    (this->*c.answer)();
    if (HasFatalFailure()) return;
    ThroughPasswordAndWrite();
  });

  std::vector<std::wstring> expected{n::WelcomeScreen, n::WelcomeBack, n::AskWhichUnconfVentoraBaseStation,
                                     n::CheckBSFirmwareVersion, n::NetworkNameSetup, n::WirelessSecuritySetup};
  // The fixed opening covers the welcome pages through the security page; the case's own pages
  // follow it, then the password, summary and closing pages.
  expected.insert(expected.end(), c.path.begin(), c.path.end());
  expected.insert(expected.end(), {n::BasePWSetup, n::ConfirmEntireConfig, n::Congrats});
  ExpectPath(expected);

  const Store store = newStation.GetStore();
  // Every case also writes the station name typed on the earlier pages.
  EXPECT_EQ(Text(store, "syNm"), "Lamp Room");
  c.check(store);
}

// Each entry's name becomes the test's suffix, so it must stay unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Kinds, InternetFlow, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<InternetCase>& info) { return info.param.name; });

}  // namespace
