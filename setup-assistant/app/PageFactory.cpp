/*
 * Maps each UI node name to a newly allocated wizard page. CreatePageForNode first asks the test
 * override installed by SetPageFactoryOverride. If that answers null, it walks kPageRows, compares
 * the name with each row's node list, and calls the first matching row's maker with the node and
 * the sheet. Makers that need them take the station manager, the selected network name or the
 * manager's last status from the sheet when the page is created.
 */
#include "setup-assistant/app/PageFactory.h"

#include <initializer_list>

#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/InternetPages.h"
#include "setup-assistant/app/NavigationErrorPage.h"
// network choice, name, security and password pages
#include "setup-assistant/app/BasePasswordPage.h"
#include "setup-assistant/app/JoinNetworkSelectPage.h"
#include "setup-assistant/app/NetworkNamePage.h"
#include "setup-assistant/app/NoNetworksPage.h"
#include "setup-assistant/app/StationListPages.h"
#include "setup-assistant/app/TwoChoicePages.h"
#include "setup-assistant/app/WirelessSecurityPage.h"
// end of network choice, name, security and password pages
#include "setup-assistant/app/CurrentSettingsPage.h"
#include "setup-assistant/app/NavigationErrorPage.h"
#include "setup-assistant/app/ResultPages.h"
#include "setup-assistant/app/WelcomePages.h"
#include "setup-assistant/lib/UiNodes.h"

namespace {

// A maker is a plain function pointer, so the row lambdas capture nothing and receive everything
// through their two arguments.
typedef CConfigPage* (*PageMaker)(const std::wstring& node, CConfigSheet& sheet);

struct PageRow {
  // The node names are C strings, and one row may serve several nodes. A node should appear in
  // only one row, because the search stops at the first match.
  std::initializer_list<const wchar_t*> nodes;
  PageMaker make;
};

// One row per page class, with the nodes it serves. The failure nodes show
// CNoNetworksPage (the status of CannotReadFromVentora and
// CannotWriteToVentora is sheet.GetStationManager()->GetLastStatus()); the
// congratulations pages hide the sheet's buttons (the sheet does that).
const PageRow kPageRows[] = {
    {{uinode::NavigationError},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CNavigationErrorPage(node); }},
    // ---- network choice, name, security and password pages
    {{uinode::AskWhichUnonfNetwork, uinode::AskWhichNetwork, uinode::AskWhichNetworkWhenJoin,
      uinode::AskWhichNetworkWhenExtend},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       // Every node of this row except AskWhichNetwork passes true as the third argument.
       return new CSelectNetworkPage(node, sheet.GetStationManager(), node != uinode::AskWhichNetwork);
     }},
    {{uinode::AskWhichVentoraBaseStation, uinode::AskWhichVentoraBaseStationWhenJoin,
      uinode::AskWhichVentoraBaseStationWhenExtend, uinode::AskWhichUnconfVentoraBaseStation,
      uinode::ExtendSelectMainBaseStation},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       // ExtendSelectMainBaseStation gives main true and unconfiguredOnly false.
       // AskWhichVentoraBaseStation gives both false. The three other nodes give main false and
       // unconfiguredOnly true.
       const bool main = node == uinode::ExtendSelectMainBaseStation;
       const bool unconfiguredOnly = node != uinode::AskWhichVentoraBaseStation && !main;
       return new CSelectBaseStationPage(node, main, sheet.GetStationManager(), sheet.SelectedNetworkName(),
                                         unconfiguredOnly);
     }},
    {{uinode::CreateOrJoinNetwork, uinode::CreateOrJoinNetworkOnStartAgain},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CCreateJoinNetworkPage(node); }},
    {{uinode::JoinOrExtendNetwork, uinode::JoinOrExtendNetworkOnStartAgain},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CJoinExtendNetworkPage(node); }},
    {{uinode::JoinNetworkPassword, uinode::ExtendNetworkPassword},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       // Join and extend share one password page class; the node it receives is the only
       // difference between the two.
       return new CJoinNetworkPasswordPage(node, sheet.GetStationManager());
     }},
    {{uinode::SelectNetworkToJoin, uinode::SelectNetworkToExtend},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       return new CJoinNetworkSelectPage(node, sheet.GetStationManager());
     }},
    {{uinode::NetworkNameSetup},
     [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CNetworkNamePage(); }},
    {{uinode::WirelessSecuritySetup},
     [](const std::wstring&, CConfigSheet& sheet) -> CConfigPage* {
       // The security page gets the station manager, while the network name and base password
       // pages are built without the node or the sheet.
       return new CWirelessSecurityPage(sheet.GetStationManager());
     }},
    {{uinode::BasePWSetup}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CBasePasswordPage(); }},
    {{uinode::BridgeModeOnOff},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CGenericTwoRadioPage(node); }},
    {{uinode::CannotConnectToNetwork, uinode::CannotConnectToNetworkAfterWrite, uinode::ErrJoinNotAllowed,
      uinode::ExtendNotAllowed, uinode::ExtendNotAllowedOnWPAK47Main, uinode::ExtendNotAllowedOnWPAT38Main,
      uinode::ExtendNotAllowedOnWPAK47Remote, uinode::ExtendNotAllowedOnWPAT38Remote,
      uinode::ErrUnsupportedBaseStation},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CNoNetworksPage(node, 0); }},
    {{uinode::CannotReadFromVentora, uinode::CannotWriteToVentora},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       IStationManager* manager = sheet.GetStationManager();
       // A sheet without a station manager gives status 0, the same status the other failure nodes
       // get.
       return new CNoNetworksPage(node, manager != nullptr ? manager->GetLastStatus() : 0);
     }},
    // ---- end of network choice, name, security and password pages
    // ---- Internet connection pages
    {{uinode::ConnectVia}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CConnectViaPage; }},
    {{uinode::InternetSettings},
     [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CConnectionSettingsPage; }},
    {{uinode::InternetTcpIp}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CInternetTcpIpPage; }},
    {{uinode::InternetPPPoe}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CInternetPPPoEPage; }},
    {{uinode::PPPoESettings}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CPppoeSettingsPage; }},
    {{uinode::DHCPSettings}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CDhcpSettingsPage; }},
    // ---- end of the Internet connection pages

    // --- the pages that open, summarise and close a run
    {{uinode::WelcomeScreen},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       // In this group, only the welcome, summary and current-settings pages take the station
       // manager.
       return new CWelcomePage(node, sheet.GetStationManager());
     }},
    {{uinode::WelcomeBack},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CWelcomeBackPage(node); }},
    {{uinode::UnconfEZIntro, uinode::ConfiguredEZIntro, uinode::JoinEZIntro, uinode::ExtendEZIntro},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       // One summary class serves all four intro nodes, which it tells apart by the node name it
       // receives.
       return new CSummarizeAPSetup(node, sheet.GetStationManager());
     }},
    {{uinode::CurrentSettings},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       return new CCurrentSettingsPage(node, sheet.GetStationManager());
     }},
    {{uinode::ConfirmEntireConfig},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CConfirmEntireConfig(node); }},
    {{uinode::Congrats, uinode::CongratsWhenJoin, uinode::CongratsWhenExtend},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CCongratsPage(node); }},
    // --- end of the opening and closing pages
};

// There is one override for the whole program; each SetPageFactoryOverride call replaces the
// previous one.
PageFactoryOverride gOverride = nullptr;

}  // namespace

void SetPageFactoryOverride(PageFactoryOverride factory) { gOverride = factory; }

CConfigPage* CreatePageForNode(const std::wstring& node, CConfigSheet& sheet) {
  // The override runs before the rows, so it can replace even a node that a row serves.
  if (gOverride != nullptr) {
    if (CConfigPage* page = gOverride(node, sheet)) return page;
  }
  for (const PageRow& row : kPageRows) {
    // Compares by content, a std::wstring against each C string, in row order and then node order
    // within the row.
    for (const wchar_t* served : row.nodes)
      if (node == served) return row.make(node, sheet);
  }
  // Any other name, the empty one included.
  return new CNavigationErrorPage(node);
}
