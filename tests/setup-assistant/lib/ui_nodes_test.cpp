// The node names: other units keep their own copies of them, so the names,
// not their positions, must be exactly these.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "setup-assistant/lib/UiNodes.h"

TEST(UiNodes, SixtyTwoDistinctNamesInDeclarationOrder) {
  ASSERT_EQ(uinode::kCount, 62u);
  std::set<std::wstring> names(uinode::kAll, uinode::kAll + uinode::kCount);
  EXPECT_EQ(names.size(), 62u);
  EXPECT_EQ(std::wstring(uinode::kAll[0]), L"AppLaunch");
  EXPECT_EQ(std::wstring(uinode::kAll[7]), L"AskWhichUnonfNetwork");
  EXPECT_EQ(std::wstring(uinode::kAll[5]), L"1PlusOtherAnd1Unconf");
  EXPECT_EQ(std::wstring(uinode::kAll[60]), L"CheckBSFirmwareVersion");
  EXPECT_EQ(std::wstring(uinode::kAll[61]), L"NavigationError");
}

TEST(UiNodes, NamesCompareExactly) {
  EXPECT_TRUE(uinode::IsKnown(L"WelcomeBack"));
  EXPECT_FALSE(uinode::IsKnown(L"welcomeback"));
  EXPECT_FALSE(uinode::IsKnown(L""));
  EXPECT_FALSE(uinode::IsKnown(L"AskWhichUnconfNetwork"));
}
