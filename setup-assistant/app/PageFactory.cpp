#include "setup-assistant/app/PageFactory.h"

#include <initializer_list>

#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/InternetPages.h"
#include "setup-assistant/app/NavigationErrorPage.h"
#include "setup-assistant/lib/UiNodes.h"

namespace {

typedef CConfigPage* (*PageMaker)(const std::wstring& node, CConfigSheet& sheet);

struct PageRow {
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
    // ---- Internet connection pages
    {{uinode::ConnectVia}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CConnectViaPage; }},
    {{uinode::InternetSettings},
     [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CConnectionSettingsPage; }},
    {{uinode::InternetTcpIp}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CInternetTcpIpPage; }},
    {{uinode::InternetPPPoe}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CInternetPPPoEPage; }},
    {{uinode::PPPoESettings}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CPppoeSettingsPage; }},
    {{uinode::DHCPSettings}, [](const std::wstring&, CConfigSheet&) -> CConfigPage* { return new CDhcpSettingsPage; }},
    // ---- end of the Internet connection pages
};

PageFactoryOverride gOverride = nullptr;

}  // namespace

void SetPageFactoryOverride(PageFactoryOverride factory) { gOverride = factory; }

CConfigPage* CreatePageForNode(const std::wstring& node, CConfigSheet& sheet) {
  if (gOverride != nullptr) {
    if (CConfigPage* page = gOverride(node, sheet)) return page;
  }
  for (const PageRow& row : kPageRows) {
    for (const wchar_t* served : row.nodes)
      if (node == served) return row.make(node, sheet);
  }
  // Any other name, the empty one included.
  return new CNavigationErrorPage(node);
}
