#pragma once
// The page factory: the page of each UI node. The sheet makes one page per
// node on the current path and asks here for it.
//
// A page plugs in with one row of kPageRows in PageFactory.cpp: the nodes it
// serves and a function that makes it (the node and the sheet are at hand
// for the pages that need the station manager, the sheet's selected network
// name or the manager's last status). A node without a row gets the
// navigation-error page, which names the node and offers only Back.
#include <string>

class CConfigPage;
class CConfigSheet;

// A new page (the sheet owns it), or null when it cannot be made.
CConfigPage* CreatePageForNode(const std::wstring& node, CConfigSheet& sheet);

// Tests put pages of their own in front of the rows: a function answering
// null leaves the node to the rows. Null removes it.
typedef CConfigPage* (*PageFactoryOverride)(const std::wstring& node, CConfigSheet& sheet);
void SetPageFactoryOverride(PageFactoryOverride factory);
