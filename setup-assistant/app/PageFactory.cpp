#include "setup-assistant/app/PageFactory.h"

#include <initializer_list>

#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/CurrentSettingsPage.h"
#include "setup-assistant/app/NavigationErrorPage.h"
#include "setup-assistant/app/ResultPages.h"
#include "setup-assistant/app/WelcomePages.h"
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

    // --- the pages that open, summarise and close a run
    {{uinode::WelcomeScreen},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
       return new CWelcomePage(node, sheet.GetStationManager());
     }},
    {{uinode::WelcomeBack},
     [](const std::wstring& node, CConfigSheet&) -> CConfigPage* { return new CWelcomeBackPage(node); }},
    {{uinode::UnconfEZIntro, uinode::ConfiguredEZIntro, uinode::JoinEZIntro, uinode::ExtendEZIntro},
     [](const std::wstring& node, CConfigSheet& sheet) -> CConfigPage* {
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
