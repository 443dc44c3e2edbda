// The filtered edit: what typing, pasting and setting text let through, and
// when it beeps.
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "admin-utility/ui/FilteredEditText.h"
#include "framework/Dialog.h"
#include "ui_test_resource.h"

namespace {

// Replaces the audible refusal with a counter, so each test can check exactly how many inputs were
// turned away.
class CountingEdit : public FilteredEditText {
 public:
  // Counts Beep calls; tests read it after each step, and the surrogate-pair test resets it to 0
  // for every case.
  int beeps = 0;

 protected:
  void Beep() override { ++beeps; }
};

using guitest::PutOnClipboard;

class FilteredEditTest : public ::testing::Test {
 protected:
  // Creates the dialog from the test template and subclasses its edit item, so messages sent to
  // that control reach the CountingEdit overrides; ASSERT ends the test if either step fails.
  void SetUp() override {
    ASSERT_TRUE(dialog.Create(IDD_TEST_CONTROLS));
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEST_EDIT, dialog.m_hWnd));
  }
  void TearDown() override { dialog.DestroyWindow(); }

  // Types `text` at the end of the field, one WM_CHAR per UTF-16 unit.
  void Type(const std::wstring& text) {
    for (wchar_t c : text) {
      // The caret is moved to the current end before every unit, so typed text always appends even
      // after an earlier unit was refused or filtered; the lParam of 1 is the repeat count.
      int end = static_cast<int>(edit.GetWindowText().size());
      edit.SetSel(end, end);
      edit.SendMessage(WM_CHAR, c, 1);
    }
  }

  CDialog dialog;
  CountingEdit edit;
};

TEST_F(FilteredEditTest, HostNameFilterRefusesOtherCharactersWithABeep) {
  edit.SetFilter(FilteredEditText::kHostNameFilter);
  Type(L"base-1.local");
  EXPECT_EQ(edit.GetWindowText(), L"base-1.local");
  EXPECT_EQ(edit.beeps, 0);
  Type(L"_");
  Type(L" ");
  EXPECT_EQ(edit.GetWindowText(), L"base-1.local");
  // The underscore and the space are each refused on their own, so the count goes from 0 to 2.
  EXPECT_EQ(edit.beeps, 2);
  // Control characters are not the filter's business: backspace still works.
  Type(L"\b");
  EXPECT_EQ(edit.GetWindowText(), L"base-1.loca");
  EXPECT_EQ(edit.beeps, 2);

  // Set text is filtered too.
  edit.SetWindowText(L"my station_1");
  // Setting the text drops both the space and the underscore, but the whole call beeps once,
  // taking the count from 2 to 3, not 4.
  EXPECT_EQ(edit.GetWindowText(), L"mystation1");
  EXPECT_EQ(edit.beeps, 3);

  edit.SetFilter(FilteredEditText::kNoFilter);
  Type(L"_");
  EXPECT_EQ(edit.GetWindowText(), L"mystation1_");
}

TEST_F(FilteredEditTest, OwnFilterFunctionGetsItsContext) {
  // A lambda with no captures is needed here so it can pass as a plain filter function, which is
  // why the context is recorded in a static.
  static LPARAM seenContext = 0;
  edit.SetFilter(
      [](std::wstring& text, LPARAM context) -> BOOL {
        seenContext = context;
        std::wstring kept;
        for (wchar_t c : text)
          if (c >= L'0' && c <= L'9') kept += c;
        bool same = kept == text;
        text = kept;
        // Returning whether the text came through unchanged is what drives the beep: in "1a2" only
        // the 'a' unit fails, giving exactly one beep.
        return same;
      },
      77);
  Type(L"1a2");
  EXPECT_EQ(edit.GetWindowText(), L"12");
  EXPECT_EQ(seenContext, 77);
  EXPECT_EQ(edit.beeps, 1);
}

// The limit is 32 UTF-8 bytes and U+00E9 takes 2 bytes in UTF-8, so sixteen of them fill it
// exactly (32 bytes), while a seventeenth would need 34.
TEST_F(FilteredEditTest, Utf8ByteLimitTakesSixteenTwoByteCharactersAndRefusesTheSeventeenth) {
  edit.SetLengthLimit(32, TRUE);
  Type(std::wstring(16, L'\u00E9'));
  EXPECT_EQ(edit.GetWindowText(), std::wstring(16, L'\u00E9'));
  EXPECT_EQ(edit.beeps, 0);
  Type(L"\u00E9");
  EXPECT_EQ(edit.GetWindowText().size(), 16u);
  EXPECT_EQ(edit.beeps, 1);
  Type(L"a");
  // The 'a' needs only 1 byte but none are left, so it is refused too, and that is the second beep
  // seen below.
  EXPECT_EQ(edit.GetWindowText().size(), 16u) << "not even one byte is left";
  // Replacing a selection frees its bytes first.
  edit.SetSel(0, 1);
  // Selection 0..1 holds one 2-byte character, so the text becomes 30 + 1 = 31 bytes, which fits
  // without a further beep.
  edit.SendMessage(WM_CHAR, L'x', 1);
  EXPECT_EQ(edit.GetWindowText(), L"x" + std::wstring(15, L'\u00E9'));
  EXPECT_EQ(edit.beeps, 2);
}

TEST_F(FilteredEditTest, CharacterLimitCountsTheTextLessTheSelection) {
  edit.SetLengthLimit(5);
  Type(L"abcdef");
  EXPECT_EQ(edit.GetWindowText(), L"abcde");
  EXPECT_EQ(edit.beeps, 1);
  // With "bc" selected, the text less the selection is 3 characters, so the 'Z' makes 4, within
  // the limit of 5.
  edit.SetSel(1, 3);
  edit.SendMessage(WM_CHAR, L'Z', 1);
  EXPECT_EQ(edit.GetWindowText(), L"aZde");
  edit.SetWindowText(L"0123456789");
  EXPECT_EQ(edit.GetWindowText(), L"01234");
  EXPECT_EQ(edit.beeps, 2);
  // A limit of -1 lifts the restriction, as the uncut ten-character text and the unchanged beep
  // count show.
  edit.SetLengthLimit(-1);
  edit.SetWindowText(L"0123456789");
  EXPECT_EQ(edit.GetWindowText(), L"0123456789");
  EXPECT_EQ(edit.beeps, 2);
}

// A character beyond the 16-bit range comes as two WM_CHARs: both halves go
// in, or (with a beep) neither, never half of it at the end of the room.
TEST_F(FilteredEditTest, ACharacterTypedAsTwoHalvesFitsWholeOrNotAtAll) {
  const std::wstring face = L"\xD83D\xDE00";  // U+1F600, 4 bytes in UTF-8
  struct Case {
    const char* what;
    int limit;
    BOOL utf8;
    std::wstring before;
    bool fits;
  } cases[] = {
      {"two units in a room of two", 5, FALSE, L"abc", true},
      {"two units in a room of one", 5, FALSE, L"abcd", false},
      {"four bytes in a room of four", 7, TRUE, L"abc", true},
      {"four bytes in a room of three", 7, TRUE, L"abcd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit is lifted first so the starting text can always be set, then the case's limit is
    // applied; with a limit of 5, "abc" leaves room for two units, and with a UTF-8 limit of 7,
    // "abc" uses 3 bytes and leaves 4.
    edit.SetLengthLimit(-1);
    edit.SetWindowText(c.before.c_str());
    edit.SetLengthLimit(c.limit, c.utf8);
    edit.beeps = 0;
    Type(face);
    EXPECT_EQ(edit.GetWindowText(), c.fits ? c.before + face : c.before);
    EXPECT_EQ(edit.beeps, c.fits ? 0 : 1);
  }
}

TEST_F(FilteredEditTest, SetTextIsCutToTheByteLimitByWholeCharacters) {
  edit.SetLengthLimit(5, TRUE);
  edit.SetWindowText(L"ab\u20AC\u20AC");  // 2 + 3 + 3 bytes
  // The first euro sign brings the total to 5 bytes; the second would make 8, so it is dropped
  // whole and a single beep results.
  EXPECT_EQ(edit.GetWindowText(), L"ab\u20AC");
  EXPECT_EQ(edit.beeps, 1);
}

TEST_F(FilteredEditTest, PasteInsertsOnlyWhatFitsAndPutsTheCaretAfterIt) {
  edit.SetLengthLimit(8);
  edit.SetFilter(FilteredEditText::kHostNameFilter);
  edit.SetWindowText(L"abXYcd");
  edit.SetSel(2, 4);  // "XY" is replaced
  ASSERT_TRUE(PutOnClipboard(dialog.m_hWnd, L"12_345678"));
  edit.SendMessage(WM_PASTE);
  // Four characters remain outside the selection, leaving room for 4 of the 8; the host name
  // filter removes '_' from "12_345678", and the cut keeps "1234", all for one beep.
  EXPECT_EQ(edit.GetWindowText(), L"ab1234cd");
  int start = -1, end = -1;
  edit.GetSel(start, end);
  // The caret lands after the inserted text: 2 + 4 = 6.
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(edit.beeps, 1);

  // A text that fits goes in whole, without a beep.
  edit.SetLengthLimit(32, TRUE);
  edit.SetWindowText(L"");
  ASSERT_TRUE(PutOnClipboard(dialog.m_hWnd, L"host.example"));
  edit.SendMessage(WM_PASTE);
  EXPECT_EQ(edit.GetWindowText(), L"host.example");
  EXPECT_EQ(edit.beeps, 1);

  // Cut to the UTF-8 room left.
  edit.SetFilter(FilteredEditText::kNoFilter);
  // 28 of the 32 bytes are used, so only two of the three pasted 2-byte characters fit.
  edit.SetWindowText(std::wstring(14, L'\u00E9'));  // 28 bytes
  edit.SetSel(14, 14);
  ASSERT_TRUE(PutOnClipboard(dialog.m_hWnd, L"\u00E9\u00E9\u00E9"));
  edit.SendMessage(WM_PASTE);
  EXPECT_EQ(edit.GetWindowText(), std::wstring(16, L'\u00E9'));
  EXPECT_EQ(edit.beeps, 2);
}

TEST_F(FilteredEditTest, ReadOnlyFieldTakesNoPaste) {
  edit.SetReadOnly(TRUE);
  ASSERT_TRUE(PutOnClipboard(dialog.m_hWnd, L"text"));
  edit.SendMessage(WM_PASTE);
  // The field keeps its empty text after the paste.
  EXPECT_EQ(edit.GetWindowText(), L"");
}

}  // namespace
