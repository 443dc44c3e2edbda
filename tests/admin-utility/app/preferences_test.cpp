// The preferences store: string lists of MAC texts and the chooser's window
// placement, each test under a registry key of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "admin-utility/app/Preferences.h"
#include "basestation/core/BaseStation.h"

namespace {

using List = std::vector<std::wstring>;
const wchar_t kList[] = L"list";

List ReadList() {
  List list;
  EXPECT_EQ(PrefsReadStringList(kList, list), 0);
  return list;
}

// Opening with a name puts the key under the current user's Software branch, in the company
// folder, under that name. The direct RegOpenKeyExW checks that the key really exists, not only
// that the path string is right.
TEST(PrefsKey, OpensUnderTheCompanyKeyAndClosesOnFailure) {
  ASSERT_EQ(PrefsOpenKey(nullptr, L"Ventora"), 0);
  EXPECT_EQ(PrefsKeyPath(), L"Software\\Orbel Computer, Inc.\\Ventora");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Orbel Computer, Inc.\\Ventora", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // A failed open leaves no key open: the functions then answer -6718.
  EXPECT_EQ(PrefsOpenKey(nullptr, nullptr), kParamErr);
  // Besides failing with kParamErr, the null-name open drops the key opened above, so the path
  // reads as empty afterwards.
  EXPECT_EQ(PrefsKeyPath(), L"");
  // With no key open, each writer fails with kNotPreparedErr instead of touching the registry. The
  // contains query has no status to return, so it just answers false.
  EXPECT_EQ(PrefsWriteStringList(kList, {L"x"}), kNotPreparedErr);
  EXPECT_EQ(PrefsStringListUpdate(kList, 0, L"x"), kNotPreparedErr);
  EXPECT_FALSE(PrefsStringListContains(kList, 0, L"x"));
  // The desktop window serves only as some valid handle; the call has to fail before it uses it.
  EXPECT_EQ(PrefsSaveWindowPlacement(kPrefsChooserWindowMetrics, GetDesktopWindow()), kNotPreparedErr);
  EXPECT_EQ(PrefsRestoreWindowPlacement(kPrefsChooserWindowMetrics, GetDesktopWindow()), kNotPreparedErr);
  PrefsCloseKey();  // harmless with nothing open
}

// Empty strings are skipped on write because REG_MULTI_SZ ends at an empty string. The non-ASCII
// entry checks that UTF-16 text round-trips unchanged.
TEST(PrefsStringList, WritesNonEmptyEntriesAndReadsUpToTheFirstEmptyOne) {
  apptest::TestKey key(L"StringListRoundTrip");
  ASSERT_EQ(key.status(), 0);
  ASSERT_EQ(PrefsWriteStringList(kList, {L"00:0A:95:00:00:01", L"", L"Kitchen \u00e9"}), 0);
  EXPECT_EQ(ReadList(), (List{L"00:0A:95:00:00:01", L"Kitchen \u00e9"}));

  // Entries after an empty one are not part of the list.
  const wchar_t stored[] = L"one\0two\0\0three\0";
  // SetRaw writes bytes straight into the registry, past the writer, so the reader can be fed data
  // the writer never produces. sizeof counts the literal's own final null, so the data ends in
  // "three" followed by two nulls.
  key.SetRaw(kList, REG_MULTI_SZ, stored, sizeof(stored));
  EXPECT_EQ(ReadList(), (List{L"one", L"two"}));

  // Missing terminator inside the data; wrong value type; missing value.
  const wchar_t cut[] = {L'o', L'n', L'e', L'\0', L't', L'w', L'o'};
  // Seven wide characters with no final null: the second string runs off the end of the data,
  // which the reader reports as kMalformedErr.
  key.SetRaw(kList, REG_MULTI_SZ, cut, sizeof(cut));
  // Prefilled so the test can see that every failing read leaves its output unchanged rather than
  // clearing it.
  List untouched{L"kept"};
  EXPECT_EQ(PrefsReadStringList(kList, untouched), kMalformedErr);
  EXPECT_EQ(untouched, List{L"kept"});
  // 8 bytes is L"one" with its null. REG_SZ is not a list type, so the read fails with
  // kUnknownTypeErr.
  key.SetRaw(kList, REG_SZ, L"one", 8);
  EXPECT_EQ(PrefsReadStringList(kList, untouched), kUnknownTypeErr);
  // A missing value reports the registry's own ERROR_FILE_NOT_FOUND, not a store code, and the
  // output is still untouched.
  EXPECT_EQ(PrefsReadStringList(L"missing", untouched), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(untouched, List{L"kept"});
}

// Judged by the cases, the flags act as bits: 1 compares without case, 2 removes matching entries,
// 4 inserts at the front instead of appending, and 8 suppresses the insert. Any other bit fails
// with kFlagErr and leaves the list as it was.
TEST(PrefsStringList, UpdateFlags) {
  struct Case {
    uint32_t flags;
    const wchar_t* text;
    StatusCode status;
    List after;
  };
  // Duplicates and mixed case let the cases tell exact removal from case-blind removal. Flag 2
  // with "b" drops both "b" entries but keeps "B", and then appends "b". Flag 3 drops all three,
  // leaving {A, b} after the append.
  const List before{L"A", L"b", L"B", L"b"};
  const Case cases[] = {
      {0, L"b", 0, {L"A", L"b", L"B", L"b", L"b"}},       // append
      {2, L"b", 0, {L"A", L"B", L"b"}},                   // drop exact copies, append
      {3, L"b", 0, {L"A", L"b"}},                         // drop in any case, append
      {6, L"b", 0, {L"b", L"A", L"B"}},                   // drop, insert at the front
      {4, L"z", 0, {L"z", L"A", L"b", L"B", L"b"}},       // insert at the front
      {10, L"b", 0, {L"A", L"B"}},                        // drop only
      {11, L"B", 0, {L"A"}},                              // drop in any case only
      {8, L"z", 0, {L"A", L"b", L"B", L"b"}},             // nothing at all
      {16, L"z", kFlagErr, {L"A", L"b", L"B", L"b"}},     // unknown flag
      {0xFFFFFFFF, L"z", kFlagErr, {L"A", L"b", L"B", L"b"}},
  };
  apptest::TestKey key(L"StringListUpdate");
  ASSERT_EQ(key.status(), 0);
  for (const Case& c : cases) {
    // The cases share one loop, so each failure is tagged with its flag value.
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    // Rewritten on every pass so each case starts from `before`, not from the previous case's
    // result.
    ASSERT_EQ(PrefsWriteStringList(kList, before), 0);
    EXPECT_EQ(PrefsStringListUpdate(kList, c.flags, c.text), c.status);
    EXPECT_EQ(ReadList(), c.after);
  }
  // A missing value is an empty list.
  EXPECT_EQ(PrefsStringListUpdate(L"fresh", 2, L"x"), 0);
  // Flag 2 on a value that does not exist yet removes nothing and appends, creating a one-entry
  // list.
  List fresh;
  EXPECT_EQ(PrefsReadStringList(L"fresh", fresh), 0);
  EXPECT_EQ(fresh, List{L"x"});
}

// Flag 0 matches exactly and flag 1 ignores case. Any other flag, 2 here, answers false even for
// an exact match. Partial text, a missing value and a REG_SZ value also answer false.
TEST(PrefsStringList, ContainsComparesAsTheFlagsSay) {
  apptest::TestKey key(L"StringListContains");
  ASSERT_EQ(key.status(), 0);
  ASSERT_EQ(PrefsWriteStringList(kList, {L"00:0a:95:00:00:01", L"Other"}), 0);
  EXPECT_TRUE(PrefsStringListContains(kList, 0, L"Other"));
  EXPECT_FALSE(PrefsStringListContains(kList, 0, L"OTHER"));
  EXPECT_TRUE(PrefsStringListContains(kList, 1, L"OTHER"));
  EXPECT_TRUE(PrefsStringListContains(kList, 1, L"00:0A:95:00:00:01"));
  EXPECT_FALSE(PrefsStringListContains(kList, 2, L"Other"));  // any other flag
  EXPECT_FALSE(PrefsStringListContains(kList, 0, L"Oth"));
  EXPECT_FALSE(PrefsStringListContains(L"missing", 0, L"Other"));
  // 12 bytes is L"Other" plus its null.
  key.SetRaw(L"text", REG_SZ, L"Other", 12);
  EXPECT_FALSE(PrefsStringListContains(L"text", 0, L"Other"));
}

// IsBaseStationInPrefsList answers true while the station's text is absent from the list. Updating
// with FALSE adds the text, and updating with TRUE removes it, so the answer turns false only once
// the text is stored.
TEST(PrefsStationList, WarnsUntilTheStationIsListedOnce) {
  apptest::TestKey key(L"StationList");
  ASSERT_EQ(key.status(), 0);
  BaseStation station;
  const uint8_t radio[6] = {0x00, 0x0a, 0x95, 0xab, 0xcd, 0xef};
  std::memcpy(station.m_radioMac, radio, 6);
  std::memset(station.m_wanMac, 0x11, 6);  // only the wireless MAC counts
  // Upper-case hex pairs joined by colons; a stored lower-case text of the same MAC therefore does
  // not count as listed.
  EXPECT_EQ(PrefsMacText(station), L"00:0A:95:AB:CD:EF");
  const wchar_t* list = kPrefsNoInternetWarning;

  // True on an empty list.
  EXPECT_TRUE(IsBaseStationInPrefsList(list, station));
  ASSERT_EQ(PrefsWriteStringList(list, {L"00:0a:95:ab:cd:ef", L"11:11:11:11:11:11"}), 0);
  EXPECT_TRUE(IsBaseStationInPrefsList(list, station));  // the comparison is exact

  // Called twice to show that adding does not duplicate: exactly one upper-case copy ends up after
  // the two existing entries.
  EXPECT_EQ(UpdateBaseStationInPrefsList(list, station, FALSE), 0);
  EXPECT_EQ(UpdateBaseStationInPrefsList(list, station, FALSE), 0);
  EXPECT_FALSE(IsBaseStationInPrefsList(list, station));
  List stored;
  EXPECT_EQ(PrefsReadStringList(list, stored), 0);
  EXPECT_EQ(stored, (List{L"00:0a:95:ab:cd:ef", L"11:11:11:11:11:11", L"00:0A:95:AB:CD:EF"}));

  // TRUE removes only the exact upper-case text; the lower-case entry for the same MAC stays.
  EXPECT_EQ(UpdateBaseStationInPrefsList(list, station, TRUE), 0);
  EXPECT_TRUE(IsBaseStationInPrefsList(list, station));
  EXPECT_EQ(PrefsReadStringList(list, stored), 0);
  EXPECT_EQ(stored, (List{L"00:0a:95:ab:cd:ef", L"11:11:11:11:11:11"}));
}

// A top-level window to place, made and destroyed by each test.
class PlacedWindow {
 public:
  // Created at 100,120 with size 300x200 and shown normally, so each restore starts from a known,
  // visible, non-minimised rectangle.
  PlacedWindow() {
    m_hwnd = CreateWindowExW(0, L"STATIC", L"placed", WS_OVERLAPPEDWINDOW, 100, 120, 300, 200, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
  }
  ~PlacedWindow() { DestroyWindow(m_hwnd); }
  HWND hwnd() const { return m_hwnd; }
  // Screen coordinates; all zero if the call fails.
  RECT Rect() const {
    RECT r = {};
    GetWindowRect(m_hwnd, &r);
    return r;
  }

 private:
  HWND m_hwnd;
};

// RECT has no operator==, so this compares all four edges.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Builds a raw stored placement. The -1 minimised and maximised positions leave those positions to
// the system, so the cases differ only in showCmd and the normal rectangle.
WINDOWPLACEMENT Placement(UINT showCmd, RECT normal) {
  WINDOWPLACEMENT p = {};
  p.length = sizeof(p);
  p.showCmd = showCmd;
  p.ptMinPosition = {-1, -1};
  p.ptMaxPosition = {-1, -1};
  p.rcNormalPosition = normal;
  return p;
}

// Saves after moving the window to a known rectangle, then checks the raw registry value. It then
// moves the window elsewhere and expects restore to bring back the saved rectangle exactly, with
// the window still shown.
TEST(PrefsPlacement, RoundTrip) {
  apptest::TestKey key(L"PlacementRoundTrip");
  ASSERT_EQ(key.status(), 0);
  PlacedWindow window;
  SetWindowPos(window.hwnd(), nullptr, 210, 230, 320, 240, SWP_NOZORDER);
  RECT saved = window.Rect();
  ASSERT_EQ(PrefsSaveWindowPlacement(kPrefsChooserWindowMetrics, window.hwnd()), 0);

  HKEY raw = nullptr;
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.Path().c_str(), 0, KEY_READ, &raw), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(raw, kPrefsChooserWindowMetrics, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(raw);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // 44 is sizeof(WINDOWPLACEMENT): length, flags and showCmd at 4 bytes each, two POINTs at 8
  // each, and a RECT at 16.
  EXPECT_EQ(size, 44u);

  // A different rectangle, so a restore that did nothing would fail the comparison.
  SetWindowPos(window.hwnd(), nullptr, 20, 30, 200, 100, SWP_NOZORDER);
  EXPECT_EQ(PrefsRestoreWindowPlacement(kPrefsChooserWindowMetrics, window.hwnd()), 0);
  EXPECT_TRUE(SameRect(window.Rect(), saved));
  EXPECT_TRUE(IsWindowVisible(window.hwnd()));
}

// A stored value is refused with a status when it has the wrong registry type or size, a bad
// length field, a show command that would hide or minimise the window, or a zero-area rectangle.
// In every case the window keeps its rectangle, stays visible and stays unminimised.
TEST(PrefsPlacement, ValuesThatWouldHideTheWindowAreIgnored) {
  apptest::TestKey key(L"PlacementIgnored");
  ASSERT_EQ(key.status(), 0);
  const RECT normal = {400, 300, 700, 500};
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    DWORD type;
    StatusCode status;
  };
  // Copies a placement into a zero-filled buffer of the requested size: 40 bytes cuts the struct
  // short, and 48 bytes gives the 44-byte struct followed by 4 zero bytes.
  auto bytesOf = [](const WINDOWPLACEMENT& p, size_t size) {
    std::vector<BYTE> b(size, 0);
    std::memcpy(b.data(), &p, size < sizeof(p) ? size : sizeof(p));
    return b;
  };
  WINDOWPLACEMENT wrongLength = Placement(SW_SHOWNORMAL, normal);
  // A length of 0 is the only defect here; the rest is a valid normal placement.
  wrongLength.length = 0;
  const Case cases[] = {
      {"another registry type", bytesOf(Placement(SW_SHOWNORMAL, normal), 44), REG_SZ, kUnknownTypeErr},
      {"cut short", bytesOf(Placement(SW_SHOWNORMAL, normal), 40), REG_BINARY, kSizeErr},
      {"too long", bytesOf(Placement(SW_SHOWNORMAL, normal), 48), REG_BINARY, kSizeErr},
      {"empty", {}, REG_BINARY, kSizeErr},
      {"wrong length field", bytesOf(wrongLength, 44), REG_BINARY, kMalformedErr},
      {"hidden", bytesOf(Placement(SW_HIDE, normal), 44), REG_BINARY, kMalformedErr},
      {"minimised", bytesOf(Placement(SW_SHOWMINIMIZED, normal), 44), REG_BINARY, kMalformedErr},
      {"minimised, inactive", bytesOf(Placement(SW_SHOWMINNOACTIVE, normal), 44), REG_BINARY, kMalformedErr},
      {"empty rectangle", bytesOf(Placement(SW_SHOWNORMAL, RECT{400, 300, 400, 300}), 44), REG_BINARY,
       kMalformedErr},
  };
  // Each case gets a new window, so one case's restore attempt cannot change the next case's
  // starting rectangle.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacedWindow window;
    RECT before = window.Rect();
    key.SetRaw(kPrefsChooserWindowMetrics, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    EXPECT_EQ(PrefsRestoreWindowPlacement(kPrefsChooserWindowMetrics, window.hwnd()), c.status);
    EXPECT_TRUE(SameRect(window.Rect(), before));
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    EXPECT_FALSE(IsIconic(window.hwnd()));
  }
  PlacedWindow window;
  // As with string lists, a missing value reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(PrefsRestoreWindowPlacement(L"missing", window.hwnd()), ERROR_FILE_NOT_FOUND);
}

// The stored rectangle at 5000,4000 lies on no monitor in the test display. Restore still
// succeeds, but it brings the window onto a monitor, centred in the work area at the stored
// 300x200 size.
TEST(PrefsPlacement, AWindowOnNoMonitorIsCentred) {
  apptest::TestKey key(L"PlacementOffMonitor");
  ASSERT_EQ(key.status(), 0);
  WINDOWPLACEMENT p = Placement(SW_SHOWNORMAL, RECT{5000, 4000, 5300, 4200});
  key.SetRaw(kPrefsChooserWindowMetrics, REG_BINARY, &p, sizeof(p));
  PlacedWindow window;
  EXPECT_EQ(PrefsRestoreWindowPlacement(kPrefsChooserWindowMetrics, window.hwnd()), 0);
  EXPECT_NE(MonitorFromWindow(window.hwnd(), MONITOR_DEFAULTTONULL), nullptr);
  RECT r = window.Rect();
  EXPECT_EQ(r.right - r.left, 300);  // the stored size is kept
  EXPECT_EQ(r.bottom - r.top, 200);
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Midpoints are compared with a tolerance of 1, because halving an odd sum in integers can land
  // one pixel off.
  EXPECT_NEAR((r.left + r.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

}  // namespace
