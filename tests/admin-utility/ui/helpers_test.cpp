// Control helpers, the clipboard and file helpers.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "UiTestSupport.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/SystemHelpers.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/PropertySheet.h"
#include "ui_test_resource.h"

namespace {

// Registers the IP address, list view and tab control classes before the test dialog is created,
// since the tests use its address control, its row list and a property sheet.
class HelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_INTERNET_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES;
    InitCommonControlsEx(&icc);
    ASSERT_TRUE(dialog.Create(IDD_TEST_CONTROLS));
  }
  void TearDown() override { dialog.DestroyWindow(); }
  HWND d() { return dialog.m_hWnd; }
  CDialog dialog;
};

// A control ID that the tests expect to find nowhere in the dialog.
const int kMissing = 4242;

TEST_F(HelpersTest, Utf8TextInControlsAndMissingControls) {
  // The UTF-8 form of the wide text checked just below, with 2-, 3- and 4-byte sequences; the last
  // one becomes a surrogate pair in the control.
  const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  SetDlgItemTextUtf8(d(), IDC_TEST_EDIT, text);
  EXPECT_EQ(dialog.GetDlgItemText(IDC_TEST_EDIT), L"Caf\u00E9 \u20AC \U0001F600");
  EXPECT_EQ(GetDlgItemTextUtf8(d(), IDC_TEST_EDIT), text);

  SetDlgItemNumber(d(), IDC_TEST_EDIT, -42);
  EXPECT_EQ(dialog.GetDlgItemText(IDC_TEST_EDIT), L"-42");
  EXPECT_EQ(ReadDlgItemNumber(d(), IDC_TEST_EDIT), -42);

  // The strict reading takes one whole number and nothing else.
  const struct {
    const wchar_t* text;
    BOOL whole;
    long value;
  } numbers[] = {{L" 12 ", TRUE, 12}, {L"-3", TRUE, -3}, {L"+7", TRUE, 7}, {L"10a", FALSE, 0},
                 {L"", FALSE, 0},     {L"-", FALSE, 0},  {L"99999999999", FALSE, 0}};
  for (const auto& n : numbers) {
    dialog.SetDlgItemText(IDC_TEST_EDIT, n.text);
    // The sentinel shows that a rejected reading leaves the output untouched.
    long value = 555;
    EXPECT_EQ(ReadDlgItemWholeNumber(d(), IDC_TEST_EDIT, &value), n.whole) << n.text;
    EXPECT_EQ(value, n.whole ? n.value : 555) << n.text;
  }

  // A missing control does nothing and reads as nothing.
  SetDlgItemTextUtf8(d(), kMissing, "x");
  SetDlgItemNumber(d(), kMissing, 1);
  MoveDlgItemTo(d(), kMissing, 1, 1);
  EXPECT_EQ(GetDlgItemTextUtf8(d(), kMissing), "");
  EXPECT_EQ(GetComboSelection(d(), kMissing), -1);
  EXPECT_EQ(GetFirstSelectedListRow(d(), kMissing), -1);
  EXPECT_EQ(AddComboStringUtf8(d(), kMissing, "x"), -1);
}

TEST_F(HelpersTest, WindowTextUtf8LimitedCutsFromTheEnd) {
  std::wstring text(17, L'\u00E9');
  // 17 two-byte characters make 34 bytes, so one character is cut to reach 32 and the call returns
  // 1; on text that already fits it returns 0.
  EXPECT_EQ(GetWindowTextUtf8Limited(text, 32), 1);
  EXPECT_EQ(text, std::wstring(16, L'\u00E9'));
  EXPECT_EQ(GetWindowTextUtf8Limited(text, 32), 0);
}

TEST_F(HelpersTest, ComboRowsAddInsertAndReplaceKeepingTheSelection) {
  const int combo = IDC_TEST_COMBO;
  EXPECT_EQ(AddComboStringUtf8(d(), combo, "one"), 0);
  EXPECT_EQ(AddComboStringUtf8(d(), combo, "three"), 1);
  // Inserting at row 1 pushes "three" down to row 2, so the resource string is appended as row 3.
  EXPECT_EQ(AddComboStringUtf8(d(), combo, "two", 1), 1);
  EXPECT_EQ(AddComboStringResource(d(), combo, IDS_TEST_PLAIN), 3);
  EXPECT_EQ(GetComboCount(d(), combo), 4);
  SetComboSelection(d(), combo, 2);
  ReplaceComboString(d(), combo, 2, L"THREE");
  ReplaceComboString(d(), combo, 0, L"ONE");
  // Replacing the selected row and another row leaves the selection on row 2.
  EXPECT_EQ(GetComboSelection(d(), combo), 2);
  CComboBox box(dialog.GetDlgItem(combo));
  EXPECT_EQ(box.GetLBText(0), L"ONE");
  EXPECT_EQ(box.GetLBText(1), L"two");
  EXPECT_EQ(box.GetLBText(2), L"THREE");
  EXPECT_EQ(box.GetLBText(3), L"Plain entry");
  DeleteComboString(d(), combo, 0);
  EXPECT_EQ(GetComboCount(d(), combo), 3);
  ResetCombo(d(), combo);
  EXPECT_EQ(GetComboCount(d(), combo), 0);
}

TEST_F(HelpersTest, ChecksVisibilityAndPlacement) {
  SetDlgItemCheck(d(), IDC_TEST_CHECK, BST_CHECKED);
  EXPECT_EQ(GetDlgItemCheck(d(), IDC_TEST_CHECK), BST_CHECKED);
  EnableDlgItem(d(), IDC_TEST_BUTTON, FALSE);
  EXPECT_FALSE(IsDlgItemEnabled(d(), IDC_TEST_BUTTON));
  // IsWindowVisible is also false while the parent is hidden, so the dialog is shown to make the
  // hidden-button check meaningful.
  dialog.ShowWindow(SW_SHOW);
  ShowDlgItem(d(), IDC_TEST_BUTTON, FALSE);
  EXPECT_FALSE(IsWindowVisible(dialog.GetDlgItem(IDC_TEST_BUTTON)));

  HWND button = dialog.GetDlgItem(IDC_TEST_BUTTON);
  RECT before = CWnd(button).GetRectInParent();
  MoveDlgItemTo(d(), IDC_TEST_BUTTON, 30, -1);
  RECT moved = CWnd(button).GetRectInParent();
  EXPECT_EQ(moved.left, 30);
  EXPECT_EQ(moved.top, before.top) << "a negative coordinate keeps the current one";
  EXPECT_EQ(moved.right - moved.left, before.right - before.left);
  MoveDlgItemBy(d(), IDC_TEST_BUTTON, 5, 7);
  ResizeDlgItemBy(d(), IDC_TEST_BUTTON, 10, 2);
  RECT grown = CWnd(button).GetRectInParent();
  // 30 + 5 = 35; the resize that follows changes only the size, not the position.
  EXPECT_EQ(grown.left, 35);
  EXPECT_EQ(grown.top, before.top + 7);
  EXPECT_EQ(grown.right - grown.left, before.right - before.left + 10);
  EXPECT_EQ(grown.bottom - grown.top, before.bottom - before.top + 2);
}

TEST_F(HelpersTest, AddressControlListSelectionAndSheetPlacement) {
  SetDlgItemIPAddress(d(), IDC_TEST_ADDRESS, MAKEIPADDRESS(192, 168, 1, 20));
  EXPECT_EQ(GetDlgItemIPAddress(d(), IDC_TEST_ADDRESS), DWORD(MAKEIPADDRESS(192, 168, 1, 20)));

  CListCtrl rows(dialog.GetDlgItem(IDC_TEST_ROWS));
  rows.InsertColumn(0, L"Name", 60);
  for (int i = 0; i < 4; ++i) rows.InsertItem(i, L"row");
  EXPECT_EQ(GetFirstSelectedListRow(d(), IDC_TEST_ROWS), -1);
  rows.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  rows.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  // Rows 3 and 2 are selected in that order, and the result is 2, so "first" means the lowest row
  // index, not the earliest selection.
  EXPECT_EQ(GetFirstSelectedListRow(d(), IDC_TEST_ROWS), 2);

  CPropertySheet sheet;
  CPropertyPage page(IDD_TEST_PAGE);
  sheet.AddPage(&page);
  ASSERT_TRUE(PlaceSheetInControl(sheet, &dialog, IDC_TEST_PLACEHOLDER));
  EXPECT_EQ(GetParent(sheet.m_hWnd), d());
  const RECT placeholder = CWnd(dialog.GetDlgItem(IDC_TEST_PLACEHOLDER)).GetRectInParent();
  const RECT placed = sheet.GetRectInParent();
  EXPECT_EQ(placed.left, placeholder.left);
  EXPECT_EQ(placed.top, placeholder.top);
  sheet.DestroyWindow();
}

TEST_F(HelpersTest, ResizeWindowAnimatedEndsAtTheAskedSize) {
  RECT r = dialog.GetWindowRect();
  // A height of -1 keeps the current height, and even with animation on, the window ends at
  // exactly the asked width with its left edge in place.
  ResizeWindowAnimated(d(), r.right - r.left + 40, -1, TRUE);
  RECT after = dialog.GetWindowRect();
  EXPECT_EQ(after.right - after.left, r.right - r.left + 40);
  EXPECT_EQ(after.bottom - after.top, r.bottom - r.top);
  EXPECT_EQ(after.left, r.left);
}

TEST(Clipboard, TextComesAsUtf8AndAnEmptyClipboardIsNotFound) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  std::string text = "unchanged";
  EXPECT_EQ(GetClipboardTextUtf8(text), kNotFoundErr);
  EXPECT_EQ(text, "unchanged");

  const std::wstring wide = L"na\u00EFve \u20AC";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Builds a null-terminated CF_UNICODETEXT block in moveable memory; after a successful
  // SetClipboardData the clipboard owns it, so the block is not freed here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  wchar_t* p = static_cast<wchar_t*>(GlobalLock(block));
  wide.copy(p, wide.size());
  p[wide.size()] = 0;
  GlobalUnlock(block);
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  CloseClipboard();
  EXPECT_EQ(GetClipboardTextUtf8(text), kNoErr);
  EXPECT_EQ(text, "na\xC3\xAFve \xE2\x82\xAC");
}

TEST(OpenFileLength, MeasuresAndKeepsThePosition) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  char bytes[100] = {};
  ASSERT_EQ(fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
  // The position is set to 10 before measuring, so the test can check that measuring restores it.
  fseek(file, 10, SEEK_SET);
  size_t length = 0;
  EXPECT_EQ(GetOpenFileLength(file, &length), kNoErr);
  EXPECT_EQ(length, 100u);
  EXPECT_EQ(ftell(file), 10);
  fclose(file);
  EXPECT_EQ(GetOpenFileLength(nullptr, &length), kRangeErr);
}

TEST(ProductVersion, ReadsTheProgramsOwnVersionResource) {
  std::wstring version = L"unchanged";
  StatusCode status = GetProductVersionString(version);
  // Resource 1 of type RT_VERSION may be absent from the test program, so both outcomes are
  // accepted; on failure the string must stay unchanged.
  if (FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_VERSION) == nullptr) {
    EXPECT_EQ(status, kGenericErr);
    EXPECT_EQ(version, L"unchanged");
  } else {
    EXPECT_EQ(status, kNoErr);
    EXPECT_FALSE(version.empty());
  }
}

}  // namespace
