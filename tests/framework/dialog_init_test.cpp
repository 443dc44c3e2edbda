// Dialog-init data: the parser's bounds, and combo and list boxes filled
// from a template's data when the dialog starts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/DialogInit.h"
#include "test_resource.h"

namespace {

// Appends one record in the layout the parser reads: a two-byte control id, a two-byte message, a
// four-byte length, then textBytes bytes of text. The declared length and the bytes written are
// separate arguments so a case can make them disagree, e.g. a length of 4000 over 4 real bytes.
// memcpy writes each field in the machine's own byte order.
void Entry(std::vector<BYTE>& data, WORD id, WORD message, DWORD length, const char* text,
           size_t textBytes) {
  BYTE header[8];
  std::memcpy(header, &id, 2);
  std::memcpy(header + 2, &message, 2);
  std::memcpy(header + 4, &length, 4);
  data.insert(data.end(), header, header + 8);
  data.insert(data.end(), text, text + textBytes);
}

// The usual record: a combo add-string message whose length counts the text and its NUL, so
// "Alpha" declares 6 and writes 6 bytes.
void Entry(std::vector<BYTE>& data, WORD id, const char* text) {
  size_t n = std::strlen(text) + 1;
  Entry(data, id, fw::kDialogInitComboAddString, static_cast<DWORD>(n), text, n);
}

void Terminator(std::vector<BYTE>& data) { data.push_back(0), data.push_back(0); }

// The record after the two zero bytes must not be returned, so the parser stops at the terminator.
// The list record "ab\0" also shows that the trailing NUL is not kept in the text.
TEST(ParseDialogInit, ReadsEntriesUpToTheTerminator) {
  std::vector<BYTE> data;
  Entry(data, 1001, "Alpha");
  Entry(data, 1002, fw::kDialogInitListAddString, 3, "ab\0", 3);
  Terminator(data);
  Entry(data, 1003, "after the end");
  std::vector<fw::DialogInitEntry> entries;
  ASSERT_TRUE(fw::ParseDialogInit(data.data(), data.size(), &entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].controlId, 1001);
  EXPECT_EQ(entries[0].message, fw::kDialogInitComboAddString);
  EXPECT_EQ(entries[0].text, L"Alpha");
  EXPECT_EQ(entries[1].message, fw::kDialogInitListAddString);
  EXPECT_EQ(entries[1].text, L"ab");
}

// Each case gives the data, the expected return value and the texts parsed. Failing cases still
// expect the records read before the bad one, so a failure keeps what was already parsed.
TEST(ParseDialogInit, StaysInsideTheData) {
  struct Case {
    const char* name;
    std::vector<BYTE> data;
    bool ok;
    std::vector<std::wstring> texts;
  };
  std::vector<Case> cases;
  {
    // The data may end straight after a record, with no terminator, and parsing still succeeds.
    Case c{"no terminator at the very end", {}, true, {L"One", L"Two"}};
    Entry(c.data, 5, "One");
    Entry(c.data, 5, "Two");
    cases.push_back(c);
  }
  {
    // A declared length of 4000 with only 4 bytes left must fail rather than read past the data.
    // The earlier "One" is still returned.
    Case c{"length past the end", {}, false, {L"One"}};
    Entry(c.data, 5, "One");
    Entry(c.data, 5, fw::kDialogInitComboAddString, 4000, "Two\0", 4);
    cases.push_back(c);
  }
  {
    Case c{"header cut short", {}, false, {L"One"}};
    Entry(c.data, 5, "One");
    // These four bytes start a new header, but the header needs eight, so it is cut short.
    c.data.insert(c.data.end(), {5, 0, 3, 4});
    cases.push_back(c);
  }
  {
    Case c{"text without its NUL keeps its length", {}, true, {L"Abc", L"Z"}};
    // A declared length of 3 with no NUL gives exactly "Abc", and the next record is read straight
    // after those 3 bytes.
    Entry(c.data, 5, fw::kDialogInitComboAddString, 3, "Abc", 3);
    Entry(c.data, 5, "Z");
    Terminator(c.data);
    cases.push_back(c);
  }
  {
    Case c{"bytes after the NUL are skipped", {}, true, {L"Ab", L"Next"}};
    // The text ends at the first NUL, giving "Ab", but the next record starts after all 6 declared
    // bytes, so "xyz" is skipped.
    Entry(c.data, 5, fw::kDialogInitComboAddString, 6, "Ab\0xyz", 6);
    Entry(c.data, 5, "Next");
    Terminator(c.data);
    cases.push_back(c);
  }
  {
    Case c{"empty data", {}, true, {}};
    cases.push_back(c);
  }
  {
    Case c{"UTF-8 text", {}, true, {L"Espa\u00f1a"}};
    // The text bytes are read as UTF-8: the two-byte sequence becomes the single wide character
    // U+00F1.
    Entry(c.data, 5, "Espa\xc3\xb1" "a");
    Terminator(c.data);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    std::vector<fw::DialogInitEntry> entries;
    EXPECT_EQ(fw::ParseDialogInit(c.data.data(), c.data.size(), &entries), c.ok) << c.name;
    std::vector<std::wstring> texts;
    for (const auto& e : entries) texts.push_back(e.text);
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

// Copies the items of the IDC_MODE combo box and the IDC_RATES list box inside OnInitDialog, then
// ends at once, so the test sees what the template's init data put there before any program code
// ran.
class ComboDialog : public CDialog {
 public:
  ComboDialog() : CDialog(IDD_COMBO) {}
  std::vector<std::wstring> modes;
  std::vector<std::wstring> rates;
  BOOL OnInitDialog() override {
    // What OnInitDialog sees is what the program's code can rely on.
    CComboBox combo(GetDlgItem(IDC_MODE));
    for (int i = 0; i < combo.GetCount(); ++i) modes.push_back(combo.GetLBText(i));
    CListBox list(GetDlgItem(IDC_RATES));
    for (int i = 0; i < list.GetCount(); ++i) rates.push_back(list.GetText(i));
    // Ending inside OnInitDialog finishes the modal run without input, and DoModal returns IDOK.
    EndDialog(IDOK);
    return TRUE;
  }
};

TEST(DialogInit, FillsComboAndListBoxesBeforeOnInitDialog) {
  ComboDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The items must come back in the order the data lists them.
  EXPECT_EQ(dialog.modes, (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
  EXPECT_EQ(dialog.rates, (std::vector<std::wstring>{L"11 Mbps"}));
}

TEST(DialogInit, ADialogWithoutDataStartsEmpty) {
  struct Plain : CDialog {
    Plain() : CDialog(IDD_BUTTONS) {}
    std::wstring text = L"unset";
    // The "unset" default shows that OnInitDialog ran and read the edit box. An empty result means
    // no data filled it.
    BOOL OnInitDialog() override {
      text = GetDlgItemText(IDC_EDIT);
      EndDialog(IDOK);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.text, L"");
}

}  // namespace
