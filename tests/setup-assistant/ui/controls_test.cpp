// The wizard's controls: what the filtering edit lets through when typed,
// pasted or set; the tagged combo box; the pictures and the progress strip.
#include <gtest/gtest.h>

#include <string>

#include "framework/Dialog.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/ui/AEdit.h"
#include "setup-assistant/ui/BitmapStatic.h"
#include "setup-assistant/ui/BmpProgressCtrl.h"
#include "setup-assistant/ui/WizardControls.h"
#include "tests/support/GuiTestSupport.h"
#include "ui_test_resource.h"

namespace {

class CountingEdit : public CAEdit {
 public:
  int beeps = 0;

 protected:
  void Beep() override { ++beeps; }
};

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Create(IDD_TEST_PAGE_HOST));
    ASSERT_TRUE(page.Create(IDD_TEST_PAGE, &host));
    host.ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEST_EDIT, page.m_hWnd));
    // Every wizard use: "%" and "\" refused, the limit in UTF-8 bytes.
    edit.SetUp(32, L"%\\", TRUE);
  }
  void TearDown() override { host.DestroyWindow(); }

  // Types `text` at the caret, one WM_CHAR per UTF-16 unit.
  void Type(const std::wstring& text) {
    for (wchar_t c : text) edit.SendMessage(WM_CHAR, c, 1);
  }
  void TypeAtEnd(const std::wstring& text) {
    for (wchar_t c : text) {
      int end = static_cast<int>(edit.GetWindowText().size());
      edit.SetSel(end, end);
      edit.SendMessage(WM_CHAR, c, 1);
    }
  }
  void Paste(const std::wstring& text) {
    ASSERT_TRUE(guitest::PutOnClipboard(page.m_hWnd, text));
    edit.SendMessage(WM_PASTE);
  }

  CDialog host;
  CDialog page;
  CountingEdit edit;
};

}  // namespace

TEST_F(PageTest, ForbiddenCharactersAreRefusedWithABeep) {
  TypeAtEnd(L"ab");
  TypeAtEnd(L"%");
  TypeAtEnd(L"\\");
  EXPECT_EQ(edit.GetWindowText(), L"ab");
  EXPECT_EQ(edit.beeps, 2);
  TypeAtEnd(L"c");
  EXPECT_EQ(edit.GetWindowText(), L"abc");
  EXPECT_EQ(edit.beeps, 2);
}

TEST_F(PageTest, TheLimitCountsUtf8Bytes) {
  // Three bytes each: ten fit in 32 bytes, the eleventh does not.
  TypeAtEnd(std::wstring(11, L'\u20AC'));
  EXPECT_EQ(edit.GetWindowText(), std::wstring(10, L'\u20AC'));
  EXPECT_EQ(edit.beeps, 1);
  // Two more bytes fit; a character beyond 16 bits (four bytes) goes in
  // whole or not at all.
  TypeAtEnd(L"x");
  TypeAtEnd(L"\U0001F511");
  EXPECT_EQ(edit.GetWindowText(), std::wstring(10, L'\u20AC') + L"x");
  TypeAtEnd(L"y");
  EXPECT_EQ(edit.GetWindowText(), std::wstring(10, L'\u20AC') + L"xy");
  EXPECT_EQ(edit.beeps, 2);
  // A typed character replaces the selection, so it fits again.
  edit.SetSel(0, 1);
  Type(L"z");
  EXPECT_EQ(edit.GetWindowText(), L"z" + std::wstring(9, L'\u20AC') + L"xy");
}

TEST_F(PageTest, PastedTextLosesForbiddenCharactersAndIsCutToFit) {
  Paste(L"a%b");
  EXPECT_EQ(edit.GetWindowText(), L"ab");
  EXPECT_EQ(edit.beeps, 0);

  edit.SetUp(5, L"%\\", FALSE);
  edit.SetSel(1, 1);
  Paste(L"12345");
  EXPECT_EQ(edit.GetWindowText(), L"a123b");
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);

  // Nothing fits any more: a beep and no change.
  Paste(L"z");
  EXPECT_EQ(edit.GetWindowText(), L"a123b");
  EXPECT_EQ(edit.beeps, 1);
  // The selection makes room.
  edit.SetSel(0, 5);
  Paste(L"\\new\\");
  EXPECT_EQ(edit.GetWindowText(), L"new");
}

TEST_F(PageTest, TextThatTheProgramSetsIsShownAsItIs) {
  // A station's existing name may hold anything; it must not be changed
  // behind the user's back and written back.
  const std::wstring name = L"100% Office\\Lab " + std::wstring(12, L'\u20AC');
  edit.SetWindowText(name);
  EXPECT_EQ(edit.GetWindowText(), name);
  EXPECT_EQ(edit.beeps, 0);
  // Typing into it is still judged: no room left.
  TypeAtEnd(L"x");
  EXPECT_EQ(edit.GetWindowText(), name);
}

TEST_F(PageTest, TaggedComboFindsAndSelectsByTag) {
  CTaggedComboBox combo;
  ASSERT_TRUE(combo.SubclassDlgItem(IDC_TEST_COMBO, page.m_hWnd));
  EXPECT_EQ(combo.GetSelectedTag(), CTaggedComboBox::kNoTag);
  combo.AddItem(L"None", 0);
  combo.AddItem(L"128-bit WEP", 1);
  combo.AddItem(L"WPA2 Personal", 4);
  combo.InsertItem(1, L"40-bit WEP", 3);
  EXPECT_EQ(combo.GetLBText(1), L"40-bit WEP");
  EXPECT_EQ(combo.FindTag(4), 3);
  EXPECT_EQ(combo.FindTag(2), -1);
  EXPECT_TRUE(combo.SelectTag(3));
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.GetSelectedTag(), 3u);
  EXPECT_FALSE(combo.SelectTag(2));
  EXPECT_EQ(combo.GetSelectedTag(), 3u);
}

TEST_F(PageTest, PictureTakesItsBitmapsSizeAtItsCorner) {
  CBitmapStatic picture;
  ASSERT_TRUE(picture.SubclassDlgItem(IDC_TEST_PICTURE, page.m_hWnd));
  const RECT before = picture.GetRectInParent();
  ASSERT_TRUE(picture.SetBitmap(IDB_WELCOME, RGB(255, 0, 255)));
  const RECT after = picture.GetRectInParent();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(after.right - after.left, MulDiv(64, dpi, 96));
  EXPECT_EQ(after.bottom - after.top, MulDiv(64, dpi, 96));
  // It takes the mouse (and so shows the hand and reports clicks).
  EXPECT_NE(GetWindowLongW(picture.m_hWnd, GWL_STYLE) & SS_NOTIFY, 0);
  POINT centre = {(after.left + after.right) / 2, (after.top + after.bottom) / 2};
  ClientToScreen(page.m_hWnd, &centre);
  EXPECT_EQ(SendMessageW(picture.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTCLIENT);
  EXPECT_FALSE(picture.SetBitmap(9999, 0));
  RECT target = {30, 40, 0, 0};
  picture.MoveTo(target);
  EXPECT_EQ(picture.GetRectInParent().left, 30);
  EXPECT_EQ(picture.GetRectInParent().top, 40);
  UpdateWindow(page.m_hWnd);  // paints over the page's background without trouble
}

TEST_F(PageTest, ProgressStripStepsThroughItsFramesInACircle) {
  CBmpProgressCtrl strip;
  ASSERT_TRUE(strip.Create(host.m_hWnd, RECT{10, 10, 30, 30}, 0xFFFF));
  for (UINT id = IDB_PROGRESS_FIRST; id <= IDB_PROGRESS_LAST; ++id) strip.AddFrame(id);
  EXPECT_EQ(strip.GetFrameCount(), 12u);
  EXPECT_EQ(strip.GetCurrentFrameId(), static_cast<UINT>(IDB_PROGRESS_FIRST));
  strip.Show(TRUE);
  EXPECT_TRUE(strip.IsWindowVisible());
  for (int i = 0; i < 11; ++i) strip.Step();
  EXPECT_EQ(strip.GetCurrentFrameId(), static_cast<UINT>(IDB_PROGRESS_LAST));
  UpdateWindow(strip.m_hWnd);
  strip.Step();
  EXPECT_EQ(strip.GetCurrentFrame(), 0u);
  strip.Step();
  strip.Reset();
  EXPECT_EQ(strip.GetFrameCount(), 0u);
  EXPECT_EQ(strip.GetCurrentFrame(), 0u);
  strip.Step();  // nothing to step through
  strip.Show(FALSE);
  EXPECT_FALSE(strip.IsWindowVisible());
  strip.DestroyWindow();
}
