// Helpers of the configuration window's tests: records shaped like the
// simulated station's, opening a window over one, finding its pages and
// controls, answering its questions from another thread, and pictures of
// windows for a look at their layout.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "admin-utility/app/ConfigDialog.h"
#include "StationControl.h"
#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/PropertyCode.h"
#include "basestation/win32/BaseStationManager.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"
#include "tests/admin-utility/chooser/ChooserTestSupport.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowCapture.h"

namespace configtest {

using namespace choosertest;

// The application object of the test process (the main-window role lives
// there), made once.
inline CWinApp& App() {
  static CWinApp* app = new CWinApp(L"Configuration Window Test");
  return *app;
}

// What the program sets up before any window: common controls, the
// application object, the library's writer mark and first profile name.
inline void PrepareProcess() {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                            ICC_TAB_CLASSES | ICC_INTERNET_CLASSES};
  InitCommonControlsEx(&icc);
  App();
  gWrittenByAdminUtility = 1;
  gDefaultProfileName = "untitled";
}

// A station record as a read of the simulated station leaves it: model 102,
// a WPA2 network, no modem, capabilities applied.
inline BaseStation StationRecord() {
  BaseStation r;
  r.syNm = "Garden Station";
  r.syCt = "Ada Lovelace";
  r.syLo = "Attic";
  r.syPW = "sesame";
  r.syVs = "6.2";
  r.syAP = 102;
  r.raNm = "Ventora Net";
  r.raCr = "correct horse";
  r.raWM = 4;
  r.raCh = 6;
  r.raLC = 2047;
  r.raMd = 3;
  r.raPo = 90;
  r.waIP = 0x11000002;  // 17.0.0.2: a public address asks nothing as the window opens
  // Sharing 10.0.1.x by NAT, as the simulated station does.
  r.laIP = 0x0A000101;
  r.laSM = 0xFFFFFF00;
  r.dhBg = 0x0A000102;
  r.dhEn = 0x0A0001C8;
  r.hw01 = 7;
  r.ctim = 1700000000;  // configured once: a station just reset to factory settings has 0
  r.m_accessPassword = "sesame";
  AddIPv4(r, "127.0.0.1", 5009);
  SetMac(r.m_wanMac, 0x10);
  r.ApplyModelCapabilities(1);
  return r;
}

// The simulated station (with-station.sh) as the chooser reads it with its
// password, ready for a window.
inline BaseStation ReadSimulatedStation() {
  BaseStation record;
  record.m_accessPassword = "sesame";
  record.AddAddressText("127.0.0.1", StationControl::Port());
  BaseStationManager manager;
  EXPECT_EQ(manager.BaseStationReadConfiguration(&record), kNoErr);
  record.ApplyModelCapabilities(1);
  return record;
}

// Gives the simulated station profiles: its own settings stay current, in
// the first profile (named "untitled", as a station without profiles gets
// it), and each of `others` is named and changes a copy of them. The
// station is marked configured: one reset to its factory settings asks
// about its profiles as its window opens.
using ProfileEdit = std::pair<std::string, std::function<void(BaseStation&)>>;
inline void GiveStationProfiles(const std::vector<ProfileEdit>& others) {
  std::vector<uint8_t> feat = StationControl::Store().at("feat");
  for (char c : std::string("Prof")) feat.push_back(static_cast<uint8_t>(c));
  StationControl::Set("feat", feat);
  StationControl::Set("ctim", {0x2C, 0x00, 0x00, 0x01});
  BaseStation r = ReadSimulatedStation();
  for (const ProfileEdit& other : others) {
    int32_t index = -1;
    ASSERT_EQ(r.AddProfileFromCurrentSettings(other.first.c_str(), &index), kNoErr);
    ASSERT_EQ(r.SelectProfile(index, false), kNoErr);
    other.second(r);
    ASSERT_EQ(r.SelectProfile(0, false), kNoErr);
  }
  std::vector<uint8_t> profiles;
  ASSERT_EQ(r.GetPropertyBytes(PropertyCodeFromText("Prof"), profiles), kNoErr);
  StationControl::Set("Prof", profiles);
}

// The settings of a model 102 station's store that differ between two
// reads of it (the codes that describe the hardware, which the program
// restates from the model, are no settings).
inline std::set<std::string> ChangedSettings(const std::map<std::string, std::vector<uint8_t>>& before,
                                             const std::map<std::string, std::vector<uint8_t>>& after) {
  BaseStation model;
  model.syAP = 102;
  std::set<std::string> changed;
  for (const auto& entry : before) {
    if (!IsTransferableProperty(model, PropertyCodeFromText(entry.first.c_str()))) continue;
    auto it = after.find(entry.first);
    if (it == after.end() || it->second != entry.second) changed.insert(entry.first);
  }
  return changed;
}

// Working a control of any page or dialog as the user does, with the
// notification its page gets: typing a text, choosing a row of a combo box,
// clicking a check box into a state.
inline void TypeText(HWND page, int id, const std::wstring& text) {
  SendMessageW(GetDlgItem(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
inline void ChooseRow(HWND page, int id, int row) {
  HWND combo = GetDlgItem(page, id);
  SendMessageW(combo, CB_SETCURSEL, row, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
inline void ClickCheck(HWND page, int id, bool on) {
  HWND box = GetDlgItem(page, id);
  SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}
// Typing an address (a.b.c.d as a << 24 | ... | d) into an address control.
inline void SetAddress(HWND page, int id, uint32_t address) {
  SendMessageW(GetDlgItem(page, id), IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}

// The user switches the Network tab from sharing one address to sharing a
// range, and types the range's first and last addresses where given (else
// the range shown stays).
inline void ShareRange(HWND network) {
  ClickCheck(network, IDC_NET_SHARE_ADDRESS, false);
  ClickCheck(network, IDC_NET_SHARE_RANGE, true);
}
inline void ShareRange(HWND network, uint32_t first, uint32_t last) {
  ShareRange(network);
  SetAddress(network, IDC_NET_RANGE_BEGIN, first);
  SetAddress(network, IDC_NET_RANGE_END, last);
}

// A key posted to `target` as if typed with the keys `held` down: posted
// keys leave the keyboard state alone, so the modifiers go into this (the
// UI) thread's state while the key is handled.
inline void PressKey(HWND target, UINT key, const std::vector<BYTE>& held = {}) {
  BYTE saved[256], state[256];
  GetKeyboardState(saved);
  std::memcpy(state, saved, sizeof state);
  for (BYTE k : held) state[k] |= 0x80;
  SetKeyboardState(state);
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PumpPending();
  SetKeyboardState(saved);
}

// The first window under `parent`, at any depth, with the control id `id`.
struct DescendantSearch {
  int id;
  HWND found;
};
inline BOOL CALLBACK SearchDescendant(HWND h, LPARAM p) {
  DescendantSearch* s = reinterpret_cast<DescendantSearch*>(p);
  if (GetDlgCtrlID(h) != s->id) return TRUE;
  s->found = h;
  return FALSE;
}
inline HWND FindDescendant(HWND parent, int id) {
  DescendantSearch search{id, nullptr};
  EnumChildWindows(parent, &SearchDescendant, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The report lists under `root` whose columns together are wider than the
// list (which then scrolls sideways before it holds a single row), by id.
inline BOOL CALLBACK NoteOverfullList(HWND h, LPARAM p) {
  wchar_t cls[32] = {};
  GetClassNameW(h, cls, 32);
  if (lstrcmpiW(cls, L"SysListView32") != 0 || (GetWindowLongW(h, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT)
    return TRUE;
  HWND header = reinterpret_cast<HWND>(SendMessageW(h, LVM_GETHEADER, 0, 0));
  const int count = header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  int width = 0;
  for (int i = 0; i < count; ++i) width += static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, i, 0));
  RECT client = {};
  GetClientRect(h, &client);
  if (width > client.right) reinterpret_cast<std::vector<int>*>(p)->push_back(GetDlgCtrlID(h));
  return TRUE;
}
inline std::vector<int> OverfullLists(HWND root) {
  std::vector<int> ids;
  EnumChildWindows(root, &NoteOverfullList, reinterpret_cast<LPARAM>(&ids));
  return ids;
}

// The controls of `dialog` that Tab stops at, in the order it visits them,
// whose place is not after the one before it in reading order (top to
// bottom, and left to right within a row): each as "previous -> next" ids.
// Controls that overlap vertically count as one row.
inline std::vector<std::string> TabOrderJumps(HWND dialog) {
  std::vector<std::pair<int, RECT>> stops;
  for (HWND h = GetWindow(dialog, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(h, GWL_STYLE);
    if (!(style & WS_TABSTOP) || !(style & WS_VISIBLE)) continue;
    RECT r = {};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    stops.emplace_back(GetDlgCtrlID(h), r);
  }
  std::vector<std::string> jumps;
  for (size_t i = 1; i < stops.size(); ++i) {
    const RECT& a = stops[i - 1].second;
    const RECT& b = stops[i].second;
    const bool sameRow = b.top < a.bottom && a.top < b.bottom;
    const bool after = sameRow ? b.left >= a.left : b.top >= a.top;
    if (!after) jumps.push_back(std::to_string(stops[i - 1].first) + " -> " + std::to_string(stops[i].first));
  }
  return jumps;
}

// A dialog of the program's one message box, with its text.
inline bool IsMessage(HWND h) { return GetDlgItem(h, IDC_ERROR_MESSAGE) != nullptr; }
inline std::wstring MessageText(HWND h) { return Text(GetDlgItem(h, IDC_ERROR_MESSAGE)); }

// A modal dialog (one with an owner) other than the program's message and
// the configuration window itself.
inline bool IsOtherModalDialog(HWND h) {
  return GetWindow(h, GW_OWNER) != nullptr && !IsMessage(h) && GetDlgItem(h, IDC_PROFILE) == nullptr;
}

// Cancels, one after another, the modal dialogs other than messages that
// the UI thread shows, each within `waitMs` of the one before: a dialog no
// driver answers would hold the test in its modal loop for good.
// `afterEach` runs after each cancel, to take what that brings up. Their
// titles.
inline std::vector<std::wstring> CancelOtherDialogs(DWORD thread, DWORD waitMs,
                                                    const std::function<void()>& afterEach = nullptr) {
  std::vector<std::wstring> titles;
  while (HWND other = FindDialog(thread, nullptr, &IsOtherModalDialog, waitMs)) {
    titles.push_back(Text(other));
    Press(other, IDCANCEL);
    if (afterEach) afterEach();
  }
  return titles;
}

// The messages that the UI thread shows until none comes within `quietMs`,
// each answered with `button` (OK where the message has no such button).
// With `settled`, the wait for the next one also ends as soon as it is set
// and no message is up: the UI thread sets it once it has done what could
// show one.
inline std::vector<std::wstring> TakeMessages(DWORD thread, HWND except, int button, DWORD firstMs = 5000,
                                              DWORD quietMs = 500, const std::atomic<bool>* settled = nullptr) {
  std::vector<std::wstring> texts;
  for (DWORD wait = firstMs;; wait = quietMs) {
    HWND box = nullptr;
    for (const DWORD start = GetTickCount();; Sleep(10)) {
      // Read before the look: a message shown before it was set is still
      // up, waiting for its answer.
      const bool done = settled != nullptr && settled->load();
      box = FindDialog(thread, except, IsMessage, 0);
      if (box != nullptr || done || GetTickCount() - start >= wait) break;
    }
    if (box == nullptr) break;
    texts.push_back(MessageText(box));
    Press(box, IsWindowVisible(GetDlgItem(box, button)) ? button : IDOK);
  }
  return texts;
}

// The configuration window made over a copy of a record, and the pieces of
// it the tests look at.
class ConfigWindow {
 public:
  explicit ConfigWindow(const BaseStation* record) {
    dialog = ConfigDialog::Open(record);
    if (dialog == nullptr) return;
    hwnd = dialog->m_hWnd;
    PumpPending();
  }
  // Opens the window while a driver thread answers the questions it asks
  // as it opens (its texts go to `questions`, each answered with `button`).
  // Any other dialog it shows is none the driver can answer: it is
  // cancelled and fails the test by its title, rather than holding the test
  // in its modal loop for good.
  // The questions are answered for as long as the window takes to open: a
  // loaded machine can take many seconds to build its tabs before it asks
  // the first one, and a question nobody answers would hold the opening in
  // its modal loop for good.
  ConfigWindow(const BaseStation* record, int button, std::vector<std::wstring>* questions) {
    const DWORD thread = GetCurrentThreadId();
    std::vector<std::wstring> unanswered;
    std::atomic<bool> opening{true};
    Driver driver([&] {
      std::vector<std::wstring> texts;
      const auto answer = [&](DWORD firstMs) {
        for (const std::wstring& text : TakeMessages(thread, nullptr, button, firstMs)) texts.push_back(text);
        for (const std::wstring& title : CancelOtherDialogs(thread, 0, [&] {
               for (const std::wstring& text : TakeMessages(thread, nullptr, button, 1000)) texts.push_back(text);
             }))
          unanswered.push_back(title);
      };
      while (opening.load()) answer(50);
      answer(1000);
      if (questions != nullptr) *questions = texts;
    });
    dialog = ConfigDialog::Open(record);
    // What the opening posted is served while the driver still answers.
    PumpPending();
    opening = false;
    PumpUntil([&] { return driver.Done(); }, 30000);
    PumpPending();
    if (dialog != nullptr) hwnd = dialog->m_hWnd;
    for (const std::wstring& title : unanswered)
      ADD_FAILURE() << "the window opened with a dialog nobody answered: \"" << fw::WideToUtf8(title) << "\"";
  }
  ~ConfigWindow() {
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
    PumpPending();
  }
  bool Alive() const { return hwnd != nullptr && IsWindow(hwnd) != FALSE; }
  ConfigDialog* operator->() const { return dialog; }

  ConfigPage* Page(ConfigPageSlot slot) const { return dialog->GetPage(slot); }
  HWND PageWindow(ConfigPageSlot slot) const { return Page(slot) ? Page(slot)->m_hWnd : nullptr; }
  HWND Item(ConfigPageSlot slot, int id) const { return GetDlgItem(PageWindow(slot), id); }
  std::wstring ItemText(ConfigPageSlot slot, int id) const { return Text(Item(slot, id)); }
  void SetItem(ConfigPageSlot slot, int id, const std::wstring& text) {
    SendMessageW(Item(slot, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Chooses a row of a combo box as the user does, with its notification.
  void Choose(ConfigPageSlot slot, int id, int row) {
    HWND combo = Item(slot, id);
    SendMessageW(combo, CB_SETCURSEL, row, 0);
    SendMessageW(PageWindow(slot), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  int Selection(ConfigPageSlot slot, int id) const {
    return static_cast<int>(SendMessageW(Item(slot, id), CB_GETCURSEL, 0, 0));
  }
  std::vector<std::wstring> Rows(ConfigPageSlot slot, int id) const {
    std::vector<std::wstring> rows;
    CComboBox combo(Item(slot, id));
    for (int i = 0; i < combo.GetCount(); ++i) rows.push_back(combo.GetLBText(i));
    return rows;
  }
  void Check(ConfigPageSlot slot, int id, bool on) {
    SendMessageW(Item(slot, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  bool Checked(ConfigPageSlot slot, int id) const {
    return SendMessageW(Item(slot, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  bool Enabled(ConfigPageSlot slot, int id) const { return IsWindowEnabled(Item(slot, id)) != FALSE; }
  bool Visible(ConfigPageSlot slot, int id) const { return IsWindowVisible(Item(slot, id)) != FALSE; }
  // The titles of the sheet's tabs, in order.
  std::vector<std::wstring> Tabs() const {
    std::vector<std::wstring> titles;
    CPropertySheet& sheet = dialog->Sheet();
    for (int i = 0; i < sheet.GetPageCount(); ++i) titles.push_back(Text(sheet.GetPage(i)->m_hWnd));
    return titles;
  }

  ConfigDialog* dialog = nullptr;
  HWND hwnd = nullptr;
};

// Saves every page; the codes whose values differ from the record the
// window was opened with.
inline std::vector<std::string> SavedChanges(ConfigWindow& w) {
  EXPECT_TRUE(w->SavePages());
  std::vector<PropertyCode> codes;
  w->Edited().CompareSettings(w->Unedited(), &codes);
  std::vector<std::string> texts;
  for (PropertyCode code : codes) texts.push_back(PropertyCodeText(code));
  return texts;
}

// A user who only looks: each of `tabs` shown as a click shows it, then the
// pages saved, filled again and saved once more change nothing.
inline void ExpectNoChangeAfterLooking(ConfigWindow& w, std::initializer_list<ConfigPageSlot> tabs) {
  for (ConfigPageSlot slot : tabs) {
    ASSERT_TRUE(w->IsPageShown(slot)) << slot;
    w->Sheet().SetActivePage(w.Page(slot));
    PumpPending();
  }
  EXPECT_EQ(SavedChanges(w), std::vector<std::string>{});
  w->ReloadPages();
  EXPECT_EQ(SavedChanges(w), std::vector<std::string>{});
}

// Runs `answer` on a driver thread while this (the UI) thread sends
// `message` to `window` and then pumps until the driver is done.
inline void Answering(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      const std::function<void(DWORD thread)>& answer, DWORD timeoutMs = 30000) {
  const DWORD thread = GetCurrentThreadId();
  Driver driver([&] { answer(thread); });
  PostMessageW(window, message, wParam, lParam);
  PumpUntil([&] { return driver.Done(); }, timeoutMs);
  PumpPending();
}

// Runs `act` on this (the UI) thread while a driver answers what it shows.
inline void Acting(const std::function<void()>& act, const std::function<void(DWORD thread)>& answer,
                   DWORD timeoutMs = 30000) {
  const DWORD thread = GetCurrentThreadId();
  Driver driver([&] { answer(thread); });
  act();
  PumpUntil([&] { return driver.Done(); }, timeoutMs);
  PumpPending();
}

// The messages `act` shows, each answered with `button`. A message is
// modal: one that `act` shows, or that what it posted shows, comes before
// `act` and the serving of what it posted end, so the wait for messages
// ends there.
inline std::vector<std::wstring> MessagesOf(const std::function<void()>& act, int button) {
  std::vector<std::wstring> texts;
  std::atomic<bool> acted{false};
  Acting(
      [&] {
        act();
        PumpPending();
        acted = true;
      },
      [&](DWORD thread) { texts = TakeMessages(thread, nullptr, button, 1000, 500, &acted); });
  return texts;
}

// A command of a window (a menu item, a button), answered as above.
inline void Command(HWND window, UINT id, const std::function<void(DWORD thread)>& answer) {
  Answering(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0, answer);
}

inline std::wstring Res(UINT id) { return fw::LoadResString(id); }

// Keeps a picture of the window for a person to look at (in the folder
// VENTORA_PICTURE_DIR names; nothing when it is not set).
inline void SaveWindowPicture(HWND window, const wchar_t* name) {
  guitest::SettlePainting(window);
  guitest::KeepPicture(guitest::CaptureWindow(window), name);
}

// Why a visible label's or button's text does not fit it, or empty. Values
// drawn with an ellipsis are cut on purpose.
inline std::wstring Clipped(HWND control) {
  if (!IsWindowVisible(control)) return L"";
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  if (lstrcmpiW(cls, L"Static") == 0 && (style & SS_ELLIPSISMASK) != 0) return L"";
  if (lstrcmpiW(cls, L"Static") != 0 && lstrcmpiW(cls, L"Button") != 0) return L"";
  const guitest::TextFit fit = guitest::MeasureTextFit(control);
  if (fit.fits) return L"";
  return L"\"" + Text(control) + L"\" " + fw::Utf8ToWide(guitest::Describe(fit));
}

inline BOOL CALLBACK CollectClipped(HWND child, LPARAM found) {
  const std::wstring why = Clipped(child);
  if (!why.empty()) reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(why);
  return TRUE;
}

// Every clipped text among the dialog's controls, each said why.
inline std::vector<std::wstring> ClippedTexts(HWND dialog) {
  std::vector<std::wstring> found;
  EnumChildWindows(dialog, &CollectClipped, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace configtest
