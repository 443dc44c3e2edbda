#pragma once
// CNavigationErrorPage: the page of a node that has no page of its own (the
// empty node, which no rule leads to on purpose, among them). It names the
// node and offers only Back.
#include <string>

#include "setup-assistant/app/ConfigPage.h"

class CNavigationErrorPage : public CConfigPage {
 public:
  explicit CNavigationErrorPage(const std::wstring& requestedNode);

  const std::wstring& GetRequestedNode() const { return m_requestedNode; }
  BOOL OnSetActive() override;

 private:
  std::wstring m_requestedNode;
};
